#pragma once

// Reads of a regular file by position, which leave the descriptor's own
// offset alone (so two readers may share one file), and the stream offsets
// that go with them. Where the system has none, every call fails and the
// callers read the stream in turn.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Descriptor of stream for ReadAt, -1 when it has none or reads by position
// are not available.
int PositionalDescriptor(std::FILE* stream);

// Up to size bytes at offset of fd (fewer only at the end of the file);
// -1 on an error.
std::int64_t ReadAt(int fd, void* to, std::size_t size, std::int64_t offset);

// stream's byte offset, -1 when unknown.
std::int64_t StreamOffset(std::FILE* stream);

// Size in bytes of the regular file fd reads; false when unknown.
bool FileSizeOf(int fd, std::int64_t& size);

// A stream of its own that reads fd from offset on by position, leaving the
// descriptor's offset alone (close it with fclose; fd stays open); null where
// reads by position are not available.
std::FILE* OpenStreamAt(int fd, std::int64_t offset);

// Moves stream to byte offset; false when it cannot.
bool SeekStream(std::FILE* stream, std::int64_t offset);
