#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/Entity.h"
#include "geometry/EntityArena.h"

namespace {

enum class Kind { Line, Arc, Circle, Text };

std::unique_ptr<Entity> Make(Kind kind)
{
    switch (kind) {
    case Kind::Line:
        return std::make_unique<LineEntity>(Point(-1, 0), Point(1, 0));
    case Kind::Arc: {
        auto arc = std::make_unique<ArcEntity>();
        arc->centre = Point(0, 0);
        arc->radius = 1;
        return arc;
    }
    case Kind::Circle: {
        auto circle = std::make_unique<CircleEntity>();
        circle->centre = Point(0, 0);
        circle->radius = 1;
        return circle;
    }
    case Kind::Text:
        break;
    }
    return std::make_unique<Entity>();
}

}  // namespace

TEST(Entity, CrossingLinesGiveMidpointOfArgument)
{
    // a: (-2,1)-(2,-1), b: (-1,-2)-(1,2); both halve each other at (0,0).
    const LineEntity a({-2, 1}, {2, -1});
    const LineEntity b({-1, -2}, {1, 2});
    Point p(9, 9);
    ASSERT_EQ(a.CrossingPointWith(b, p), 1);
    EXPECT_EQ(p, Point(0, 0));
    Point q(9, 9);
    ASSERT_EQ(b.CrossingPointWith(a, q), 1);
    EXPECT_EQ(q, Point(0, 0));
}

TEST(Entity, MidpointComesFromArgumentLine)
{
    // A crosshair whose two computed midpoints differ by a rounding, which
    // shows whose is used.
    const LineEntity a({100000.6875 - 0.14515138642667577, 0}, {100000.6875 + 0.14515138642667577, 0});
    const LineEntity b({100000.72461194971, -0.085177460012774153}, {100000.65038805029, 0.085177460012745732});
    const Point midA((a.start.x + a.end.x) * 0.5, (a.start.y + a.end.y) * 0.5);
    const Point midB((b.start.x + b.end.x) * 0.5, (b.start.y + b.end.y) * 0.5);
    ASSERT_NE(midA, midB);
    Point p;
    ASSERT_EQ(a.CrossingPointWith(b, p), 1);
    EXPECT_EQ(p, midB);
    ASSERT_EQ(b.CrossingPointWith(a, p), 1);
    EXPECT_EQ(p, midA);
    ASSERT_EQ(a.CrossingPointWithLine(b, p), 1);
    EXPECT_EQ(p, midA);  // receiver first: midpoint of a
}

TEST(Entity, OnlyLinePairsCross)
{
    const Kind kinds[] = {Kind::Line, Kind::Arc, Kind::Circle, Kind::Text};
    for (Kind ka : kinds) {
        for (Kind kb : kinds) {
            if (ka == Kind::Line && kb == Kind::Line)
                continue;
            const auto a = Make(ka);
            const auto b = Make(kb);
            const Point untouched(7, 8);
            Point p = untouched;
            EXPECT_EQ(a->CrossingPointWith(*b, p), 0) << int(ka) << " with " << int(kb);
            EXPECT_EQ(p, untouched);
        }
    }
    // A line and a vertical line through its middle do cross: the control.
    const auto a = Make(Kind::Line);
    const LineEntity b({0, -1}, {0, 1});
    Point p;
    EXPECT_EQ(a->CrossingPointWith(b, p), 1);
}

TEST(Entity, NonLinesAnswerTheLineQuestionWithZero)
{
    const LineEntity line({0, -1}, {0, 1});
    for (Kind k : {Kind::Arc, Kind::Circle, Kind::Text}) {
        const auto e = Make(k);
        Point p(5, 5);
        EXPECT_EQ(e->CrossingPointWithLine(line, p), 0);
        EXPECT_EQ(p, Point(5, 5));
    }
}

TEST(Entity, OnlyCircleIsCentred)
{
    const Point origin(0, 0);
    EXPECT_EQ(Make(Kind::Circle)->IsCentredOn(origin), 1);
    EXPECT_EQ(Make(Kind::Line)->IsCentredOn(origin), 0);
    EXPECT_EQ(Make(Kind::Arc)->IsCentredOn(origin), 0);
    EXPECT_EQ(Make(Kind::Text)->IsCentredOn(origin), 0);
}

TEST(Entity, CircleCentreComparedExactly)
{
    CircleEntity c;
    c.centre = Point(1.5, -2.25);
    EXPECT_EQ(c.IsCentredOn({1.5, -2.25}), 1);
    EXPECT_EQ(c.IsCentredOn({std::nextafter(1.5, 2.0), -2.25}), 0);
    EXPECT_EQ(c.IsCentredOn({1.5, std::nextafter(-2.25, 0.0)}), 0);
}

TEST(Entity, NewArcAndCircleAreZero)
{
    const ArcEntity arc;
    EXPECT_EQ(arc.centre, Point(0, 0));
    EXPECT_EQ(arc.start_angle, 0.0);
    EXPECT_EQ(arc.end_angle, 0.0);
    EXPECT_EQ(arc.radius, 0.0);
    EXPECT_EQ(arc.next, nullptr);
    const CircleEntity circle;
    EXPECT_EQ(circle.centre, Point(0, 0));
    EXPECT_EQ(circle.radius, 0.0);
}

namespace {
int g_destroyed = 0;
struct CountedEntity : Entity {
    ~CountedEntity() override { ++g_destroyed; }
};
}  // namespace

TEST(Entity, DestroyingAnEntityDestroysItsChain)
{
    g_destroyed = 0;
    auto* first = new CountedEntity;
    first->next = new CountedEntity;
    first->next->next = new CountedEntity;
    delete first;
    EXPECT_EQ(g_destroyed, 3);
}

TEST(Entity, MillionEntityChainDestroysWithoutDeepStack)
{
    g_destroyed = 0;
    auto* head = new CountedEntity;
    Entity* tail = head;
    for (int i = 1; i < 1000000; ++i) {
        tail->next = new CountedEntity;
        tail = tail->next;
    }
    delete head;
    EXPECT_EQ(g_destroyed, 1000000);
}

// A million entities of a drawing are held at once: no field beyond the
// vtable, the link and the figure's own numbers.
TEST(Entity, SizesAreTheFiguresAndTwoWords)
{
    EXPECT_EQ(sizeof(Entity), 2 * sizeof(void*));
    EXPECT_EQ(sizeof(LineEntity), 2 * sizeof(void*) + 4 * sizeof(double));
    EXPECT_EQ(sizeof(CircleEntity), 2 * sizeof(void*) + 3 * sizeof(double));
    EXPECT_EQ(sizeof(ArcEntity), 2 * sizeof(void*) + 5 * sizeof(double));
}

// The link carries the arena mark of the entity that holds it: assigning
// a pointer or another entity's link changes where it leads, never the mark.
TEST(Entity, LinkAssignmentKeepsTheHoldersMark)
{
    EntityArena arena;
    g_destroyed = 0;
    auto* inArena = arena.Make<CountedEntity>();
    auto* onHeap = new CountedEntity;
    auto* last = new CountedEntity;
    onHeap->next = last;
    inArena->next = onHeap->next;  // link to link
    EXPECT_EQ(inArena->next, last);
    EXPECT_EQ(static_cast<Entity*>(inArena->next), static_cast<Entity*>(last));
    inArena->next = nullptr;
    EXPECT_EQ(inArena->next, nullptr);
    EXPECT_TRUE(inArena->next == nullptr);
    onHeap->next = inArena;
    EXPECT_EQ(&*onHeap->next, inArena);
    EXPECT_EQ(static_cast<const CountedEntity*>(onHeap->next), inArena);
    // The heap entity gives its memory back, the arena's keeps it; under
    // the address sanitizer a mark gone wrong shows as a bad free either way.
    onHeap->next = nullptr;
    delete onHeap;
    delete inArena;
    delete last;
    EXPECT_EQ(g_destroyed, 3);
}
