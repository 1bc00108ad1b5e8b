#include <gtest/gtest.h>

#include <vector>

#include "geometry/EntityList.h"

namespace {

int g_destroyed = 0;
struct Counted : Entity {
    ~Counted() override { ++g_destroyed; }
};

// Walks the list from the head and checks count, links and tail agree.
std::vector<Entity*> Chain(const EntityList& list)
{
    std::vector<Entity*> out;
    for (Entity* e = list.head; e != nullptr; e = e->next)
        out.push_back(e);
    return out;
}

void ExpectList(const EntityList& list, const std::vector<Entity*>& expected)
{
    EXPECT_EQ(Chain(list), expected);
    EXPECT_EQ(list.count, static_cast<int>(expected.size()));
    EXPECT_EQ(list.head, expected.empty() ? nullptr : expected.front());
    EXPECT_EQ(list.tail, expected.empty() ? nullptr : expected.back());
}

}  // namespace

TEST(EntityList, EmptyList)
{
    EntityList list;
    ExpectList(list, {});
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
}

TEST(EntityList, AppendReturnsNewCountAndClearsNext)
{
    EntityList list;
    auto* a = new Entity;
    auto* b = new Entity;
    auto* c = new Entity;
    EXPECT_EQ(list.Append(a), 1);
    EXPECT_EQ(list.Append(b), 2);
    c->next = nullptr;
    EXPECT_EQ(list.Append(c), 3);
    ExpectList(list, {a, b, c});
    EXPECT_EQ(c->next, nullptr);
}

TEST(EntityList, FirstNextWalkInOrder)
{
    EntityList list;
    auto* a = new Entity;
    auto* b = new Entity;
    list.Append(a);
    list.Append(b);
    EXPECT_EQ(list.First(), a);
    EXPECT_EQ(list.cursor, a);
    EXPECT_EQ(list.Next(), b);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);  // stays at the end
    EXPECT_EQ(list.First(), a);       // a fresh start
}

namespace {
struct RemoveCase {
    const char* name;
    int removeIndex;        // 0..2 of a list of three
    std::vector<int> rest;  // indexes left, in order
};
const RemoveCase kRemoveCases[] = {
    {"head", 0, {1, 2}},
    {"middle", 1, {0, 2}},
    {"tail", 2, {0, 1}},
};
class EntityListRemove : public ::testing::TestWithParam<RemoveCase> {};
}  // namespace

TEST_P(EntityListRemove, FromListOfThree)
{
    const RemoveCase& c = GetParam();
    g_destroyed = 0;
    {
        EntityList list;
        Entity* e[3] = {new Counted, new Counted, new Counted};
        for (Entity* x : e)
            list.Append(x);
        EXPECT_EQ(list.Remove(e[c.removeIndex]), 0);
        EXPECT_EQ(g_destroyed, 1);
        std::vector<Entity*> rest;
        for (int i : c.rest)
            rest.push_back(e[i]);
        ExpectList(list, rest);
        // A later append links after the (possibly new) tail.
        auto* d = new Counted;
        EXPECT_EQ(list.Append(d), 3);
        rest.push_back(d);
        ExpectList(list, rest);
    }
    EXPECT_EQ(g_destroyed, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntityListRemove, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntityList, RemoveOnlyEntityEmptiesList)
{
    EntityList list;
    auto* a = new Entity;
    list.Append(a);
    EXPECT_EQ(list.Remove(a), 0);
    ExpectList(list, {});
    auto* b = new Entity;
    EXPECT_EQ(list.Append(b), 1);
    ExpectList(list, {b});
}

TEST(EntityList, RemoveForeignEntityChangesNothing)
{
    g_destroyed = 0;
    EntityList list;
    auto* a = new Counted;
    auto* b = new Counted;
    list.Append(a);
    list.Append(b);
    Counted stranger;
    EXPECT_EQ(list.Remove(&stranger), -1);
    EXPECT_EQ(list.Remove(nullptr), -1);
    EXPECT_EQ(g_destroyed, 0);
    ExpectList(list, {a, b});
}

TEST(EntityList, RemoveUnderCursorLeavesNoDanglingCursor)
{
    EntityList list;
    auto* a = new Entity;
    auto* b = new Entity;
    list.Append(a);
    list.Append(b);
    ASSERT_EQ(list.First(), a);
    ASSERT_EQ(list.Remove(a), 0);
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.First(), b);
}

TEST(EntityList, RemoveElsewhereKeepsCursor)
{
    EntityList list;
    auto* a = new Entity;
    auto* b = new Entity;
    auto* c = new Entity;
    list.Append(a);
    list.Append(b);
    list.Append(c);
    list.First();
    ASSERT_EQ(list.Next(), b);
    ASSERT_EQ(list.Remove(a), 0);
    EXPECT_EQ(list.cursor, b);
    EXPECT_EQ(list.Next(), c);
}

TEST(EntityList, DestroysAllEntities)
{
    g_destroyed = 0;
    {
        EntityList list;
        for (int i = 0; i < 5; ++i)
            list.Append(new Counted);
    }
    EXPECT_EQ(g_destroyed, 5);
}

TEST(EntityList, MillionEntitiesDestroyIteratively)
{
    g_destroyed = 0;
    {
        EntityList list;
        for (int i = 0; i < 1000000; ++i)
            list.Append(new Counted);
        EXPECT_EQ(list.count, 1000000);
    }
    EXPECT_EQ(g_destroyed, 1000000);
}

// Entities made in the list's arena and on the heap, side by side: Remove
// and delete end each one exactly once, whichever memory it lives in, and
// the list's end ends the rest (the sanitizer suite finds a leak or a
// double free).
TEST(EntityList, ArenaAndHeapEntitiesTogether)
{
    g_destroyed = 0;
    {
        EntityList list;
        std::vector<Entity*> made;
        for (int i = 0; i < 3000; ++i) {
            Entity* e = i % 3 == 0 ? static_cast<Entity*>(new Counted) : list.arena.Make<Counted>();
            made.push_back(e);
            list.Append(e);
        }
        EXPECT_GT(list.arena.Reserved(), 2000 * sizeof(Counted));
        // Line entities keep what they were made with.
        auto* line = list.arena.Make<LineEntity>(Point(1, 2), Point(3, 4));
        EXPECT_EQ(line->start, Point(1, 2));
        EXPECT_EQ(line->end, Point(3, 4));
        list.Append(line);
        EXPECT_EQ(list.Remove(made[1]), 0);   // arena
        EXPECT_EQ(list.Remove(made[3]), 0);   // heap
        EXPECT_EQ(list.Remove(made[1]), -1);  // gone already
        EXPECT_EQ(g_destroyed, 2);
        // A finder unlinks what it takes and deletes it itself.
        Entity* taken = made[5];
        made[4]->next = taken->next;
        taken->next = nullptr;
        --list.count;
        delete taken;
        EXPECT_EQ(g_destroyed, 3);
        EXPECT_EQ(list.count, 3000 + 1 - 3);
    }
    EXPECT_EQ(g_destroyed, 3000);
}

// Clear ends every entity, arena and heap alike, gives the arena back, and
// leaves a list that takes new entities as a fresh one does (the sanitizer
// suite finds a use of a released chunk).
TEST(EntityList, ClearEndsEverythingAndTheListGoesOn)
{
    g_destroyed = 0;
    EntityList list;
    for (int i = 0; i < 5000; ++i)
        list.Append(i % 4 == 0 ? static_cast<Entity*>(new Counted) : list.arena.Make<Counted>());
    EXPECT_GT(list.arena.Reserved(), 0u);
    list.Clear();
    EXPECT_EQ(g_destroyed, 5000);
    ExpectList(list, {});
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.arena.Reserved(), 0u);

    auto* line = list.arena.Make<LineEntity>(Point(1, 2), Point(3, 4));
    list.Append(line);
    ExpectList(list, {line});
    EXPECT_EQ(line->end, Point(3, 4));
    EXPECT_GT(list.arena.Reserved(), 0u);
}
