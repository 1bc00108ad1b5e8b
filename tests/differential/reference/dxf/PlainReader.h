#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The basic reader written out the simple way, as the reference the real one
// is compared with: the C library's fgets with a 200-byte buffer for every
// line, strtoull for group codes, strtod for reals, strtoll held to 32 bits
// for integers, and the section and entity steps one after the other. It
// writes its log into a string, each line as the reader's log has it but
// with "line 0" for the source line.

// What one entity came to: kind and fields, in the order of the struct.
struct PlainFigure {
    char kind = '?';  // L line, A arc, C circle, T text
    double v[5] = {0, 0, 0, 0, 0};
    bool operator==(const PlainFigure& o) const;  // bit for bit
};

class Entity;
// What the real reader made of an entity, in the same terms.
PlainFigure FigureOf(const Entity& e);

struct PlainToken {
    std::int32_t code = 0;
    double real = 0;
    std::int32_t integer = 0;
    std::string text;  // at most 19 bytes, line end removed
};

class PlainReader {
public:
    explicit PlainReader(std::FILE* in) : in_(in) {}

    // The whole drawing: the four section headings, then every entity.
    void Run();
    // The four steps before the first entity; each logs its own failure.
    void ReadSections();
    // 0 delivered, -1 none (a read failure or bad input, logged).
    int ReadToken(PlainToken& t);

    std::string log;
    std::int64_t lines = 0;
    std::vector<PlainFigure> figures;

private:
    void Report(int level, const char* module, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void PushBack(const PlainToken& t);
    int ReadHeader();
    int ReadTables();
    int ReadTable();
    int ReadBlocks();
    int ReadEntitiesStart();
    bool NextEntity(PlainFigure& f);
    bool ReadKind(PlainFigure& f, char kind, std::initializer_list<int> stored, std::initializer_list<int> ignored,
                  const char* bad);

    std::FILE* in_;
    PlainToken pushed_;
    bool pushedFull_ = false;
    bool entitiesHeadingRead_ = false;
};
