#include "platform/PositionalRead.h"

// A drawing is read by one thread here: no reads by position.
int PositionalDescriptor(std::FILE*)
{
    return -1;
}

std::int64_t ReadAt(int, void*, std::size_t, std::int64_t)
{
    return -1;
}

std::int64_t StreamOffset(std::FILE*)
{
    return -1;
}

bool FileSizeOf(int, std::int64_t&)
{
    return false;
}

std::FILE* OpenStreamAt(int, std::int64_t)
{
    return nullptr;
}

bool SeekStream(std::FILE*, std::int64_t)
{
    return false;
}
