#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "dxf/CodeTable.h"

class Entity;
class EntityArena;
struct DxfEntityKind;  // the accepted codes of one entity kind (entites.cpp)

// One group code / value pair. The value's type follows from the code alone.
struct DxfToken {
    std::int32_t code = 0;
    union {
        double real;
        std::int32_t integer;
        char text[20];  // at most 19 characters and a NUL
    } value{};
};

enum class DxfValueType { Text, Real, Integer, Invalid };
DxfValueType ValueTypeOf(std::int32_t code);

// Reads an ASCII DXF drawing: the preamble on construction, then one entity
// per NextEntity. State (push-back slot, line counter) lives in the reader.
class DxfReader {
public:
    explicit DxfReader(const char* path);
    // Reads from an already open stream ("-" for standard input in the
    // converter, memory in the fuzzers); the reader does not close it unless owns.
    DxfReader(std::FILE* stream, bool owns);
    // The same with a read buffer of bufferSize bytes (at least 200 are
    // used): tests put line ends and numbers on the buffer's boundaries.
    DxfReader(std::FILE* stream, bool owns, std::size_t bufferSize);
    DxfReader(const DxfReader&) = delete;
    DxfReader& operator=(const DxfReader&) = delete;
    ~DxfReader();

    bool IsOpen() const;
    void Close();

    int ReadToken(DxfToken& token);  // 0 delivered, -1 none
    void PushBack(const DxfToken& token);

    Entity* NextEntity();  // caller owns the result; null ends reading
    // The same made in arena (for the list that owns it): no allocation of
    // its own.
    Entity* NextEntity(EntityArena& arena);

    std::int64_t LinesRead() const { return lines_; }
    // Bytes of the file read so far (through the last pair delivered, or
    // kept for the next NextEntity).
    std::int64_t BytesRead() const { return fileOffset_ + static_cast<std::int64_t>(bufPos_); }
    // True once NextEntity has met the ENDSEC that closes the ENTITIES
    // section: every entity of the drawing was read. The desktop program
    // tells the operator where reading stopped when it is false.
    bool EntitiesComplete() const { return entitiesComplete_; }
    // EntitiesComplete, and the section it read was found by its heading: not
    // the ENDSEC of another section that a broken preamble left the reader in.
    // The reading mode auto lets the basic reader's result stand only then.
    bool EntitiesSectionRead() const { return entitiesComplete_ && entitiesHeadingFound_; }

    // Section steps: 0 success, -1 failure.
    int ReadHeader();
    int ReadTables();
    int ReadTable();
    int ReadBlocks();
    int ReadEntitiesStart();

private:
    friend class EntitySplit;  // EntitySplit.cpp: a big drawing read in two halves
    struct SideReading {};
    // A reader of the ENTITIES section from stream on, which publishes no
    // line count (it runs on a thread of its own).
    DxfReader(std::FILE* stream, SideReading);
    void Open(std::FILE* stream, bool owns);
    void ReadPreamble();
    // ReadEntitiesStart, remembering whether it found the heading.
    bool FindEntitiesHeading();
    // One line as fgets reads it into a 200-byte buffer: at most 199 bytes,
    // the line end included. [data, data + length) is the line as a C string
    // sees it (up to an embedded NUL). False at end of file.
    bool ReadLine(const char*& data, std::size_t& length);
    bool ReadLineNearEnd(const char*& data, std::size_t& length);
    bool FillBuffer();
    // ReadToken's two quick ways (token.cpp): the pushed-back token, and a
    // pair of the usual forms read in one pass. False: not taken, nothing read.
    bool TakePushed(DxfToken& token)
    {
        if (!pushedFull_)
            return false;
        token = pushed_;
        pushedFull_ = false;
        return true;
    }
    inline bool ReadPlainPair(DxfToken& token);
    // ReadKind's quick way (token.cpp): the usual pairs of an entity's body
    // straight into fields by the kind's table, up to the first pair of another
    // form, which is left unread. True: the code-0 pair that ends the entity
    // was read too and kept for the next NextEntity.
    bool ReadPlainFields(const CodeTable& table, double* fields);
    // PushBack into the empty slot, which never reports.
    void KeepForNext(const DxfToken& token)
    {
        pushed_ = token;
        pushedFull_ = true;
    }
    Entity* ReadLineEntity();
    Entity* ReadArc();
    Entity* ReadCircle();
    Entity* ReadText();
    Entity* ReadKind(const DxfEntityKind& kind);

    std::FILE* file_ = nullptr;
    bool owns_ = false;
    bool openedByPath_ = false;    // file_ starts at the file's first byte
    std::int64_t fileOffset_ = 0;  // file byte of buf_[0]
    std::int64_t lines_ = 0;
    DxfToken pushed_{};
    bool pushedFull_ = false;
    // A drawing without a BLOCKS section: ReadBlocks met the ENTITIES heading.
    bool entitiesHeadingRead_ = false;
    // Input buffer over fread, so a line costs no call into the C library;
    // see token.cpp.
    std::unique_ptr<char[]> buf_;
    std::size_t bufSize_ = 0;
    std::size_t bufPos_ = 0;
    std::size_t bufLen_ = 0;
    bool eof_ = false;
    bool entitiesComplete_ = false;
    bool entitiesHeadingFound_ = false;
    EntityArena* arena_ = nullptr;  // where NextEntity makes entities; null: the heap
};
