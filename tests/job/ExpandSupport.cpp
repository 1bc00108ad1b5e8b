/*
 * Builds small drawings entity by entity and turns an expansion's result into lines of text that
 * tests can compare. The makers such as Line and Insert only return an entity; Put stores it in
 * model space or a block. They change the drawing all the same, since Name adds unknown names to
 * the shared table and Poly appends to the shared vertices.
 */
#include "tests/job/ExpandSupport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "dxf/ErrorLog.h"
#include "platform/Files.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

// Compares case and all, so "A" and "a" get two indices; a known name gives its old index back.
std::uint32_t DrawingBuilder::Name(const std::string& s)
{
    for (std::uint32_t i = 0; i < d.names.size(); ++i) {
        if (d.names[i] == s)
            return i;
    }
    d.names.push_back(s);
    return static_cast<std::uint32_t>(d.names.size() - 1);
}

int DrawingBuilder::Block(const std::string& name, Point base, bool paperSpace)
{
    dxf_full::BlockDefinition b;
    b.name = Name(name);
    b.base = base;
    b.paperSpace = paperSpace;
    d.blocks.push_back(std::move(b));
    return static_cast<int>(d.blocks.size() - 1);
}

// where is kModel or an index from Block. The returned reference lets a test change the stored
// entity, but another Put into the same place may move it.
RawEntity& DrawingBuilder::Put(int where, RawEntity e)
{
    std::vector<RawEntity>& into = where == kModel ? d.modelSpace : d.blocks[static_cast<std::size_t>(where)].entities;
    // Line numbers run 100, 110, 120 and so on, separately in each block and in model space.
    e.line = static_cast<std::int64_t>(100 + into.size() * 10);
    into.push_back(e);
    return into.back();
}

RawEntity DrawingBuilder::Line(double x1, double y1, double x2, double y2, const std::string& layer)
{
    RawEntity e;
    e.kind = RawKind::Line;
    e.layer = Name(layer);
    e.a = Point(x1, y1);
    e.b = Point(x2, y2);
    return e;
}

RawEntity DrawingBuilder::Circle(double x, double y, double r, const std::string& layer)
{
    RawEntity e;
    e.kind = RawKind::Circle;
    e.layer = Name(layer);
    e.a = Point(x, y);
    e.radius = r;
    return e;
}

RawEntity DrawingBuilder::Arc(double x, double y, double r, double start, double end, const std::string& layer)
{
    RawEntity e = Circle(x, y, r, layer);
    e.kind = RawKind::Arc;
    e.startAngle = start;
    e.endAngle = end;
    return e;
}

RawEntity DrawingBuilder::Text(double x, double y, const std::string& layer)
{
    RawEntity e;
    e.kind = RawKind::Text;
    e.layer = Name(layer);
    e.a = Point(x, y);
    return e;
}

// The block need not be defined yet; its name simply enters the table, so a test can refer ahead
// or to a block that never exists.
RawEntity DrawingBuilder::Insert(const std::string& block, double x, double y, double rotation, double sx, double sy,
                                 const std::string& layer)
{
    RawEntity e;
    e.kind = RawKind::Insert;
    e.layer = Name(layer);
    e.name = Name(block);
    e.a = Point(x, y);
    e.rotation = rotation;
    e.scaleX = sx;
    e.scaleY = sy;
    return e;
}

// The vertices enter the pool at once, so firstVertex has to be taken before they are appended:
// after a polyline of 4, the next one starts at 4.
RawEntity DrawingBuilder::Poly(RawKind kind, const std::vector<RawVertex>& vertices, int flags)
{
    RawEntity e;
    e.kind = kind;
    e.layer = Name("0");
    e.firstVertex = static_cast<std::uint32_t>(d.vertices.size());
    e.vertexCount = static_cast<std::uint32_t>(vertices.size());
    e.polylineFlags = flags;
    d.vertices.insert(d.vertices.end(), vertices.begin(), vertices.end());
    return e;
}

void DrawingBuilder::Crosshair(int where, double x, double y, const std::string& layer)
{
    Put(where, Line(x - 1, y, x + 1, y, layer));
    Put(where, Line(x, y - 1, x, y + 1, layer));
    Put(where, Circle(x, y, 0.5, layer));
}

namespace {

std::string Num(double v)
{
    // The cut to zero also turns -0.0 into 0, which %g would print as -0.
    if (std::fabs(v) < 1e-9)
        v = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

std::vector<std::string> Trace(const ExpandResult& r)
{
    std::vector<std::string> out;
    for (const Entity* e = r.loose.head; e != nullptr; e = e->next) {
        if (const auto* l = dynamic_cast<const LineEntity*>(e))
            out.push_back("L " + Num(l->start.x) + " " + Num(l->start.y) + " " + Num(l->end.x) + " " + Num(l->end.y));
        else if (const auto* a = dynamic_cast<const ArcEntity*>(e))
            out.push_back("A " + Num(a->centre.x) + " " + Num(a->centre.y) + " " + Num(a->radius) + " " +
                          Num(a->start_angle) + " " + Num(a->end_angle));
        else if (const auto* c = dynamic_cast<const CircleEntity*>(e))
            out.push_back("C " + Num(c->centre.x) + " " + Num(c->centre.y) + " " + Num(c->radius));
        else
            out.push_back("T");
    }
    for (const Point& m : r.blockMarks)
        out.push_back("M " + Num(m.x) + " " + Num(m.y));
    return out;
}

std::vector<std::string> ExpandLog::Errors() const
{
    std::vector<std::string> errors;
    for (const std::string& body : Boxes()) {
        const std::string first = body.substr(0, body.find('\n'));
        // "ERROR in File.cpp line N: text" -> "text"
        const std::size_t colon = first.find(": ");
        // Only the first ": " is cut at, so a message with a colon of its own stays whole; a line
        // without one is kept as it is.
        errors.push_back(colon == std::string::npos ? first : first.substr(colon + 2));
    }
    return errors;
}
