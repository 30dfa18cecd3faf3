// Set entries: attach-point names, matching and resolving through the
// table, and their own placements sorted with the gaps filled.
#include "Game/Content/Sets/SetEntry.h"

#include "Game/Content/Sets/SetPlacementTable.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::AttachPoint;
using Quenmoor::SetEntry;
using Quenmoor::SetPlacement;
using Quenmoor::SetPlacementTable;

class SetEntryTest : public gameworld::GameTest
{
protected:
    // Each test gets its own entry on its own object, so a set id or a local list changed in one
    // test does not reach the next.
    void SetUp() override
    {
        GameTest::SetUp();
        entry = fakehierarchy::Make("Entry")->AddComponent<SetEntry>();
    }
    // Gives the ids in list order with duplicates kept, so a comparison checks order and count as
    // well as content. Entries are read without a null check.
    std::vector<int32_t> LocalIds()
    {
        std::vector<int32_t> ids;
        for (SetPlacement* p : *entry->localPlacements)
            ids.push_back(p->characterId);
        return ids;
    }
    // Adds straight to the list and so keeps the given order and duplicates. The scale of 1 tells
    // these placements from the blanks the sort adds, which have scale 0.
    void SetLocal(std::initializer_list<int32_t> ids)
    {
        entry->localPlacements->Clear();
        for (int32_t id : ids)
        {
            auto* p = zelkor::New<SetPlacement>(id);
            p->scale = 1.0f;
            entry->localPlacements->Add(p);
        }
    }
    SetEntry* entry = nullptr;
};

TEST_F(SetEntryTest, AttachPointsNameTheirChildAndPointsAAndBShareOne)
{
    EXPECT_EQ(SetEntry::GetAttachPointName(AttachPoint::PointA)->ToUtf8(),
              SetEntry::GetAttachPointName(AttachPoint::PointB)->ToUtf8());
    EXPECT_NE(SetEntry::GetAttachPointName(AttachPoint::PointC)->ToUtf8(),
              SetEntry::GetAttachPointName(AttachPoint::PointA)->ToUtf8());
    EXPECT_NE(SetEntry::GetAttachPointName(AttachPoint::PointD)->ToUtf8(),
              SetEntry::GetAttachPointName(AttachPoint::PointC)->ToUtf8());
    // The values -1 and 4 lie directly on either side of the four named points; the OrEmpty form
    // answers them with an empty string.
    for (int32_t outside : {-1, 4, 1000})
        EXPECT_EQ(SetEntry::GetAttachPointNameOrEmpty(static_cast<AttachPoint>(outside))->get_Length(), 0);
}

TEST_F(SetEntryTest, AnEntryWithNoSetMatchesEveryCharacterAndOneWithASetAsksTheTable)
{
    EXPECT_EQ(entry->placementSetId, SetEntry::GetSlotDefault());
    EXPECT_TRUE(entry->Matches(3));
    entry->placementSetId = 6;
    EXPECT_FALSE(entry->Matches(3));
    // Without the create flag a miss has no side effect: set 6 is still missing from the table
    // afterwards.
    EXPECT_EQ(entry->Resolve(3, false), nullptr);
    EXPECT_EQ(SetPlacementTable::GetPlacements(6), nullptr);

    // Resolve with create stores a blank placement, which is not worn.
    SetPlacement* made = entry->Resolve(3, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->scale, 0.0f);
    EXPECT_EQ(SetPlacementTable::Find(6, 3), made);
    EXPECT_FALSE(entry->Matches(3));
    made->scale = 1.0f;
    EXPECT_TRUE(entry->Matches(3));
    // A second request with create returns the object already stored, so repeated calls do not
    // pile up placements; the count stays 1.
    EXPECT_EQ(entry->Resolve(3, true), made);
    EXPECT_EQ(SetPlacementTable::GetPlacements(6)->get_Count(), 1);
}

TEST_F(SetEntryTest, LocalPlacementsAreFoundOrMadeOnRequest)
{
    // The local list follows the same rule as the table: a miss gives null unless creation is
    // asked for, and a second request finds the first one's object.
    EXPECT_EQ(entry->GetOrCreateLocalPlacement(4, false), nullptr);
    SetPlacement* made = entry->GetOrCreateLocalPlacement(4, true);
    EXPECT_EQ(made->characterId, 4);
    EXPECT_EQ(made->scale, 0.0f);
    EXPECT_EQ(entry->GetOrCreateLocalPlacement(4, true), made);
    EXPECT_EQ(LocalIds(), std::vector<int32_t>{4});
}

TEST_F(SetEntryTest, SortingLocalPlacementsOrdersThemAndFillsTheGapsWithBlanks)
{
    struct Case
    {
        std::initializer_list<int32_t> ids;
        std::vector<int32_t> sorted;
    };
    // Gaps are filled only between the lowest and the highest id: 5 and 2 gain 3 and 4, while a
    // single 9 gains nothing. Duplicates both stay, an empty list stays empty, and the order is by
    // signed value, so -2 comes first and -1 is filled in like any other id.
    for (const Case& c : std::vector<Case>{
             {{5, 2}, {2, 3, 4, 5}},
             {{4, 4}, {4, 4}},
             {{9}, {9}},
             {{}, {}},
             {{3, -2, 0}, {-2, -1, 0, 1, 2, 3}},
         })
    {
        SetLocal(c.ids);
        entry->SortLocalPlacements();
        EXPECT_EQ(LocalIds(), c.sorted);
    }
    // The filled ones are blank; the kept ones are the same objects.
    SetLocal({5, 2});
    // Taken before the sort, while 5 is still at index 0. Sorted, the list is 2, 3, 4, 5, so the
    // same object must be at index 3 with the two blanks at 1 and 2.
    SetPlacement* five = (*entry->localPlacements)[0];
    entry->SortLocalPlacements();
    EXPECT_EQ((*entry->localPlacements)[3], five);
    EXPECT_EQ((*entry->localPlacements)[1]->scale, 0.0f);
    EXPECT_EQ((*entry->localPlacements)[2]->scale, 0.0f);
}

TEST_F(SetEntryTest, SortingIdsFarApartLeavesTheGapOpenWithOneLogLine)
{
    // Filling from -1 to the top of the range would make two billion blanks.
    SetLocal({2147483647, -1, 1});
    // The result is dropped on purpose: the count at the end is about what the sort logs.
    LogLines();
    entry->SortLocalPlacements();
    // The decision is made for each gap and not for the whole list: 0 is still filled in between
    // -1 and 1, and only the stretch from 1 up to 2147483647 stays open.
    EXPECT_EQ(LocalIds(), (std::vector<int32_t>{-1, 0, 1, 2147483647}));
    EXPECT_EQ(LogLines().size(), 1u);
}

} // namespace
