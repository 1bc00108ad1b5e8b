// The ENTITIES section: one LINE, ARC, CIRCLE or TEXT per call.
#include <cstring>

#include "dxf/CodeTable.h"
#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "dxf/SectionHeading.h"
#include "dxf/TokenMatch.h"
#include "geometry/EntityArena.h"

namespace {

constexpr int kIgnored = kIgnoredCode, kRejected = kRejectedCode;
constexpr int kMaxFields = 5;

// One accepted group code of a kind: the field its real value goes to, or
// kIgnored for a code that is read and dropped.
struct CodeRule {
    std::int32_t code;
    int field;
};
// clang-format off
// LINE fields: start x, start y, end x, end y.
constexpr CodeRule kLineCodes[] = {
    {10, 0}, {20, 1}, {11, 2}, {21, 3},
    {5, kIgnored}, {6, kIgnored}, {8, kIgnored}, {30, kIgnored}, {31, kIgnored}, {39, kIgnored},
};
// ARC fields: centre x, centre y, radius, start angle, end angle.
constexpr CodeRule kArcCodes[] = {
    {10, 0}, {20, 1}, {40, 2}, {50, 3}, {51, 4},
    {6, kIgnored}, {8, kIgnored}, {30, kIgnored}, {39, kIgnored},
};
// CIRCLE fields: centre x, centre y, radius.
constexpr CodeRule kCircleCodes[] = {
    {10, 0}, {20, 1}, {40, 2},
    {6, kIgnored}, {8, kIgnored}, {30, kIgnored}, {39, kIgnored},
};
// TEXT keeps nothing, not even its text.
constexpr CodeRule kTextCodes[] = {
    {1, kIgnored}, {6, kIgnored}, {7, kIgnored}, {8, kIgnored}, {10, kIgnored}, {20, kIgnored},
    {30, kIgnored}, {11, kIgnored}, {21, kIgnored}, {31, kIgnored}, {40, kIgnored}, {41, kIgnored},
    {50, kIgnored}, {51, kIgnored}, {71, kIgnored}, {72, kIgnored}, {73, kIgnored},
};
// clang-format on
Entity* MakeLine(const double* f, EntityArena* arena)
{
    return MakeEntity<LineEntity>(arena, Point(f[0], f[1]), Point(f[2], f[3]));
}

Entity* MakeArc(const double* f, EntityArena* arena)
{
    auto* arc = MakeEntity<ArcEntity>(arena);
    arc->centre = Point(f[0], f[1]);
    arc->radius = f[2];
    arc->start_angle = f[3];
    arc->end_angle = f[4];
    return arc;
}

Entity* MakeCircle(const double* f, EntityArena* arena)
{
    auto* circle = MakeEntity<CircleEntity>(arena);
    circle->centre = Point(f[0], f[1]);
    circle->radius = f[2];
    return circle;
}

Entity* MakeText(const double*, EntityArena* arena)
{
    return MakeEntity<Entity>(arena);
}

}  // namespace

// Everything the reader knows of one kind; a new kind is one more entry.
struct DxfEntityKind {
    const char* name;       // text of the kind's code-0 token
    const char* badEntity;  // warning for a code the kind does not accept
    CodeTable fields;       // field of each code, kIgnored or kRejected
    Entity* (*make)(const double* fields, EntityArena* arena);
};

namespace {

const DxfEntityKind kLine{"LINE", "Bad LINE entity", MakeCodeTable(kLineCodes, kRejected), MakeLine};
const DxfEntityKind kArc{"ARC", "Bad ARC entity", MakeCodeTable(kArcCodes, kRejected), MakeArc};
const DxfEntityKind kText{"TEXT", "Bad TEXT entity", MakeCodeTable(kTextCodes, kRejected), MakeText};
const DxfEntityKind kCircle{"CIRCLE", "Bad CIRCLE entity", MakeCodeTable(kCircleCodes, kRejected), MakeCircle};

// Kind names in the order they are compared.
struct KindEntry {
    const DxfEntityKind* kind;
    Entity* (DxfReader::*read)();
};

}  // namespace

int DxfReader::ReadEntitiesStart()
{
    if (entitiesHeadingRead_) {
        // ReadBlocks found the heading in place of a BLOCKS section.
        entitiesHeadingRead_ = false;
        return 0;
    }
    DxfToken token;
    const SectionHeading heading = ReadSectionHeading(*this, "ENTITIES", token);
    if (heading == SectionHeading::NotSection) {
        LOG_PROBLEM(0, "Bad Section");
        return -1;
    }
    if (heading == SectionHeading::ReadFailed)
        return -1;
    if (heading == SectionHeading::OtherName) {
        LOG_PROBLEM(0, "Bad ENTITIES");
        return -1;
    }
    return 0;
}

Entity* DxfReader::NextEntity()
{
    static const KindEntry kKinds[] = {
        {&kLine, &DxfReader::ReadLineEntity},
        {&kArc, &DxfReader::ReadArc},
        {&kText, &DxfReader::ReadText},
        {&kCircle, &DxfReader::ReadCircle},
    };

    DxfToken token;
    if (ReadToken(token) != 0)
        return nullptr;
    if (token.code != 0) {
        LOG_PROBLEM(0, "Bad object type %d", token.code);
        return nullptr;
    }
    for (const KindEntry& entry : kKinds) {
        if (token.value.text[0] == entry.kind->name[0] && std::strcmp(token.value.text, entry.kind->name) == 0)
            return (this->*entry.read)();
    }
    if (std::strcmp(token.value.text, "ENDSEC") == 0) {
        entitiesComplete_ = true;
        return nullptr;  // the section is over; nothing after it is read
    }
    LOG_PROBLEM(0, "Unsupported type \"%s\"", token.value.text);
    return nullptr;
}

Entity* DxfReader::ReadLineEntity()
{
    return ReadKind(kLine);
}

Entity* DxfReader::ReadArc()
{
    return ReadKind(kArc);
}

Entity* DxfReader::ReadText()
{
    return ReadKind(kText);
}

Entity* DxfReader::ReadCircle()
{
    return ReadKind(kCircle);
}

// An entity ends where the next code-0 token begins, pushed back for the next
// NextEntity (the slot is empty here, so that never reports). Anything the kind
// does not know drops the entity and ends the reading. A code given twice keeps
// its last value; a field whose code never came stays 0. The usual pairs first.
Entity* DxfReader::ReadKind(const DxfEntityKind& kind)
{
    double fields[kMaxFields] = {};
    if (ReadPlainFields(kind.fields, fields))
        return kind.make(fields, arena_);
    for (;;) {
        DxfToken token;
        if (ReadToken(token) != 0)
            return nullptr;
        if (token.code == 0) {
            KeepForNext(token);
            return kind.make(fields, arena_);
        }
        // Negative codes wrap round to large ones: rejected like any other
        // code beyond the table.
        const std::uint32_t code = static_cast<std::uint32_t>(token.code);
        const int field = code < kCodeTableSize ? kind.fields[code] : kRejected;
        if (field == kRejected) {
            LOG_PROBLEM(0, "%s", kind.badEntity);
            return nullptr;
        }
        if (field != kIgnored)
            fields[field] = token.value.real;
    }
}

Entity* DxfReader::NextEntity(EntityArena& arena)
{
    arena_ = &arena;
    Entity* e = NextEntity();
    arena_ = nullptr;
    return e;
}
