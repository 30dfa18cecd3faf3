#include "Runtime/Player/UserList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Owners are only compared, never used.
Object* FakeOwner(int n)
{
    return reinterpret_cast<Object*>(std::uintptr_t(0x1000 * n));
}
} // namespace

TEST(UserList, RemovingAnEntryMovesTheLastIntoItsPlace)
{
    UserList list(FakeOwner(1));
    UserListNode a(FakeOwner(2)), b(FakeOwner(3)), c(FakeOwner(4));
    list.AddUser(a);
    list.AddUser(b);
    list.AddUser(c);
    ASSERT_EQ(c.GetIndex(), 2);

    a.Clear();
    EXPECT_FALSE(a.IsInList());
    EXPECT_EQ(a.GetIndex(), -1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].target, &c);
    EXPECT_EQ(c.GetIndex(), 0);
    EXPECT_EQ(b.GetIndex(), 1);

    // Adding a linked node to another list moves it.
    UserList other(FakeOwner(5));
    other.AddUser(b);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(b.GetList(), &other);
    EXPECT_EQ(b.GetIndex(), 0);
}

TEST(UserList, LinkedListsKeepEachOthersPositions)
{
    UserList a(FakeOwner(1)), b(FakeOwner(2)), c(FakeOwner(3));
    UserListNode node(FakeOwner(4));
    a.AddUser(node);
    a.AddList(b);
    c.AddList(b);
    ASSERT_EQ(a[1].index, 0);
    ASSERT_EQ(b[0].index, 1);
    ASSERT_EQ(b[1].index, 0);

    // Removing b's first entry moves its link to c into slot 0; c's entry
    // must now point at slot 0.
    b.RemoveAt(0);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].target, &c);
    EXPECT_EQ(c[0].index, 0);

    // Clearing c removes the reverse entry from b as well.
    c.Clear();
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(c.size(), 0u);

    a.Clear();
    EXPECT_FALSE(node.IsInList());
}

TEST(UserList, WalkRunsFromTheLastEntryAndStopsWhenTheListIsCleared)
{
    UserList list(FakeOwner(1));
    UserListNode a(FakeOwner(2)), b(FakeOwner(3)), c(FakeOwner(4));
    list.AddUser(a);
    list.AddUser(b);
    list.AddUser(c);

    std::vector<Object*> seen;
    list.VisitOwnersFromLast([&](Object* owner) { seen.push_back(owner); });
    EXPECT_EQ(seen, (std::vector<Object*>{FakeOwner(4), FakeOwner(3), FakeOwner(2)}));

    // The handler unlinks its own node: nothing is skipped or seen twice.
    seen.clear();
    list.VisitOwnersFromLast(
        [&](Object* owner)
        {
            seen.push_back(owner);
            if (owner == FakeOwner(4))
                c.Clear();
        });
    EXPECT_EQ(seen, (std::vector<Object*>{FakeOwner(4), FakeOwner(3), FakeOwner(2)}));

    seen.clear();
    list.VisitOwnersFromLast(
        [&](Object* owner)
        {
            seen.push_back(owner);
            list.Clear();
        });
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(a.IsInList());
    EXPECT_FALSE(b.IsInList());
}
