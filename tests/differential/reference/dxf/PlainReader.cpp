/*
 * Reads a drawing exchange file into a list of plain figures plus a text log, so that another
 * reader's results can be compared with it. Run goes through the section headings and then takes
 * entities one by one; everything it learns comes through ReadToken, which turns two pieces of
 * input, a group code and its value, into one token. One token can be put back, because an entity
 * ends where the next code 0 begins. FigureOf brings an Entity into the same form, and figures are
 * then compared bit for bit.
 */
#include "tests/differential/reference/dxf/PlainReader.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "dxf/DxfReader.h"
#include "geometry/Entity.h"

namespace {

// A token whose value is not text has an empty string, since ReadToken clears it, so it cannot
// match a keyword left from an earlier read.
bool Is(const PlainToken& t, int code, const char* text)
{
    return t.code == code && t.text == text;
}

bool In(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

// The field a stored code fills, in PlainFigure's order for that kind.
int Slot(char kind, int code)
{
    switch (kind) {
    case 'L':
        return code == 10 ? 0 : code == 20 ? 1 : code == 11 ? 2 : code == 21 ? 3 : -1;
    case 'A':
        return code == 10 ? 0 : code == 20 ? 1 : code == 40 ? 2 : code == 50 ? 3 : code == 51 ? 4 : -1;
    case 'C':
        return code == 10 ? 0 : code == 20 ? 1 : code == 40 ? 2 : -1;
    default:
        return -1;
    }
}

}  // namespace

PlainFigure FigureOf(const Entity& e)
{
    PlainFigure f;
    if (const auto* l = dynamic_cast<const LineEntity*>(&e)) {
        f.kind = 'L';
        f.v[0] = l->start.x, f.v[1] = l->start.y, f.v[2] = l->end.x, f.v[3] = l->end.y;
    } else if (const auto* a = dynamic_cast<const ArcEntity*>(&e)) {
        f.kind = 'A';
        f.v[0] = a->centre.x, f.v[1] = a->centre.y, f.v[2] = a->radius;
        f.v[3] = a->start_angle, f.v[4] = a->end_angle;
    } else if (const auto* c = dynamic_cast<const CircleEntity*>(&e)) {
        f.kind = 'C';
        f.v[0] = c->centre.x, f.v[1] = c->centre.y, f.v[2] = c->radius;
    } else {
        // Whatever is not a line, arc or circle counts as text and keeps its fields at zero, as
        // NextEntity stores none for TEXT either.
        f.kind = 'T';
    }
    return f;
}

bool PlainFigure::operator==(const PlainFigure& o) const
{
    // Comparing bytes tells 0.0 from -0.0 and lets a NaN equal the same NaN, which == on doubles
    // would not. Unused fields stay zero and so never cause a difference.
    return kind == o.kind && std::memcmp(v, o.v, sizeof v) == 0;
}

void PlainReader::Run()
{
    // A failed section is logged but does not stop the run: entities are then read from wherever
    // the input stands. An entity that breaks off is not stored and ends the list.
    ReadSections();
    for (;;) {
        PlainFigure f;
        if (!NextEntity(f))
            break;
        figures.push_back(f);
    }
}

void PlainReader::ReadSections()
{
    if (ReadHeader() != 0)
        Report(1, "dxf", "Bad Header Section");
    if (ReadTables() != 0)
        Report(1, "dxf", "Bad Tables Section");
    if (ReadBlocks() != 0)
        Report(1, "dxf", "Bad Blocks Section");
    if (ReadEntitiesStart() != 0)
        Report(1, "dxf", "Bad Entities Section");
}

void PlainReader::Report(int level, const char* module, const char* format, ...)
{
    char message[600];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    log += std::string(level == 0 ? "WARNING" : "ERROR") + " in " + module + ".cpp line 0: " + message + "\n";
}

namespace {

// fgets into 200 bytes, except that a piece whose 199th byte is the CR of a
// CR LF takes the LF too: text-mode reading sees CR LF as one character, and
// the reader counts it so.
bool Piece(char (&line)[201], std::FILE* in)
{
    const long before = std::ftell(in);
    if (std::fgets(line, 200, in) == nullptr)
        return false;
    // 199 bytes is the most that fgets stores here, so the CR may have been cut off from its LF.
    // Left in the input, that LF would be read as a line of its own and shift the pairing of codes
    // and values.
    if (std::ftell(in) - before == 199 && line[198] == '\r') {
        const int next = std::fgetc(in);
        // The length falls short of 199 when the piece holds a zero byte; the LF is then consumed
        // but not appended.
        if (next == '\n' && std::strlen(line) == 199) {
            line[199] = '\n';
            line[200] = '\0';
        } else if (next != '\n' && next != EOF) {
            std::ungetc(next, in);
        }
    }
    return true;
}

}  // namespace

int PlainReader::ReadToken(PlainToken& t)
{
    // A token put back was counted in lines when it was first read, so it is not counted again.
    if (pushedFull_) {
        t = pushed_;
        pushedFull_ = false;
        return 0;
    }
    char line[201];
    if (!Piece(line, in_))
        return -1;
    ++lines;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(line, &end, 10);
    if (end == line) {
        Report(0, "token", "Invalid Group number <%s>", line);
        return -1;
    }
    // strtoull accepts a minus sign and wraps the value, so the sign has to be found by skipping
    // the same white space. For "-5" v is 2^64 - 5 and the magnitude 5, which passes the 32-bit
    // test and gives code -5; 4294967296 is too large and gives -1.
    const char* p = line;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const unsigned long long magnitude = *p == '-' ? 0ull - v : v;
    t.code =
        errno == ERANGE || magnitude > 0xFFFFFFFFull ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    if (!Piece(line, in_))
        return -1;
    ++lines;
    t.text.clear();
    switch (ValueTypeOf(t.code)) {
    case DxfValueType::Text: {
        // The line end goes before the cut to 19 bytes, LF first and then CR, so both kinds of
        // line end leave the same text.
        std::size_t n = std::strlen(line);
        if (n > 0 && line[n - 1] == '\n')
            --n;
        if (n > 0 && line[n - 1] == '\r')
            --n;
        t.text.assign(line, n < 19 ? n : 19);
        return 0;
    }
    case DxfValueType::Real:
        t.real = std::strtod(line, &end);
        if (end == line) {
            Report(0, "token", "Invalid floating <%s>", line);
            return -1;
        }
        return 0;
    case DxfValueType::Integer: {
        const long long i = std::strtoll(line, &end, 10);
        if (end == line) {
            Report(0, "token", "Invalid integer <%s>", line);
            return -1;
        }
        // strtoll already stops at the 64-bit limits, so this second clamp is enough for input of
        // any length: 3000000000 becomes 2147483647.
        t.integer = i < INT32_MIN ? INT32_MIN : i > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(i);
        return 0;
    }
    case DxfValueType::Invalid:
        break;
    }
    Report(0, "token", "Invalid group number %d", t.code);
    return -1;
}

void PlainReader::PushBack(const PlainToken& t)
{
    // A second token put back is logged as an error and replaces the first.
    if (pushedFull_)
        Report(1, "token", "Token already Pushed!!");
    pushed_ = t;
    pushedFull_ = true;
}

int PlainReader::ReadHeader()
{
    PlainToken t;
    if (ReadToken(t) != 0)
        return -1;
    if (!Is(t, 0, "SECTION")) {
        Report(0, "header", "Bad Section");
        return -1;
    }
    if (ReadToken(t) != 0)
        return -1;
    if (!Is(t, 2, "HEADER")) {
        Report(0, "header", "Bad Section");
        return -1;
    }
    // Skips the header variables, whose codes are not 0. The first code 0 must be the ENDSEC.
    do {
        if (ReadToken(t) != 0)
            return -1;
    } while (t.code != 0);
    if (t.text != "ENDSEC") {
        Report(0, "header", "Bad token <%s>", t.text.c_str());
        return -1;
    }
    return 0;
}

int PlainReader::ReadTables()
{
    PlainToken t;
    if (ReadToken(t) != 0)
        return -1;
    if (!Is(t, 0, "SECTION")) {
        Report(0, "tables", "Bad Table Section");
        return -1;
    }
    if (ReadToken(t) != 0)
        return -1;
    if (!Is(t, 2, "TABLES")) {
        Report(0, "tables", "Bad Tables SEction");
        return -1;
    }
    // The first token that does not open a table ends the loop and is used up; in a well-formed
    // file that is the section's ENDSEC.
    while (ReadTable() == 0) {
    }
    return 0;
}

int PlainReader::ReadTable()
{
    PlainToken t;
    if (ReadToken(t) != 0 || !Is(t, 0, "TABLE"))
        return -1;
    do {
        if (ReadToken(t) != 0)
            return -1;
    } while (!Is(t, 0, "ENDTAB"));
    return 0;
}

// The section body is skipped up to its ENDSEC, block definitions and all;
// a drawing without the section has the ENTITIES heading here.
int PlainReader::ReadBlocks()
{
    PlainToken t;
    if (ReadToken(t) != 0)
        return -1;
    if (!Is(t, 0, "SECTION")) {
        Report(0, "blocks", "Bad Sectioin Name");
        return -1;
    }
    if (ReadToken(t) != 0)
        return -1;
    if (Is(t, 2, "ENTITIES")) {
        entitiesHeadingRead_ = true;
        return 0;
    }
    while (!Is(t, 0, "ENDSEC"))
        if (ReadToken(t) != 0)
            return -1;
    return 0;
}

int PlainReader::ReadEntitiesStart()
{
    // ReadBlocks has already consumed the heading when the file has no blocks section, so reading
    // it again would swallow the first entity.
    if (entitiesHeadingRead_)
        return 0;
    PlainToken t;
    if (ReadToken(t) != 0)
        return -1;
    if (!Is(t, 0, "SECTION")) {
        Report(0, "entites", "Bad Section");
        return -1;
    }
    if (ReadToken(t) != 0)
        return -1;
    if (!Is(t, 2, "ENTITIES")) {
        Report(0, "entites", "Bad ENTITIES");
        return -1;
    }
    return 0;
}

bool PlainReader::NextEntity(PlainFigure& f)
{
    PlainToken t;
    if (ReadToken(t) != 0)
        return false;
    if (t.code != 0) {
        Report(0, "entites", "Bad object type %d", t.code);
        return false;
    }
    f = PlainFigure{};
    if (t.text == "LINE")
        return ReadKind(f, 'L', {10, 20, 11, 21}, {5, 6, 8, 30, 31, 39}, "Bad LINE entity");
    if (t.text == "ARC")
        return ReadKind(f, 'A', {10, 20, 40, 50, 51}, {6, 8, 30, 39}, "Bad ARC entity");
    if (t.text == "TEXT")
        return ReadKind(f, 'T', {}, {1, 6, 7, 8, 10, 20, 30, 11, 21, 31, 40, 41, 50, 51, 71, 72, 73},
                        "Bad TEXT entity");
    if (t.text == "CIRCLE")
        return ReadKind(f, 'C', {10, 20, 40}, {6, 8, 30, 39}, "Bad CIRCLE entity");
    // The regular end of the drawing, which is why it returns without a log entry, unlike an
    // unknown type.
    if (t.text == "ENDSEC")
        return false;
    Report(0, "entites", "Unsupported type \"%s\"", t.text.c_str());
    return false;
}

bool PlainReader::ReadKind(PlainFigure& f, char kind, std::initializer_list<int> stored,
                           std::initializer_list<int> ignored, const char* bad)
{
    f.kind = kind;
    for (;;) {
        PlainToken t;
        if (ReadToken(t) != 0)
            return false;
        // Code 0 belongs to the next entity or to ENDSEC, so it goes back for NextEntity. Without
        // a following code 0 the entity is not delivered, even if its fields were complete.
        if (t.code == 0) {
            PushBack(t);
            return true;
        }
        // Fields may come in any order; a repeated code keeps its last value and a missing one
        // stays 0.
        if (In(t.code, stored))
            f.v[Slot(kind, t.code)] = t.real;
        else if (!In(t.code, ignored)) {
            Report(0, "entites", "%s", bad);
            return false;
        }
    }
}
