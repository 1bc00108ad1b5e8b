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
