// The kit's growable list: growth and trimming, the slots a removal or a
// clear leaves, the storage ToArray hands out and the stable exchange sort.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::UiKitList;

// Filled and Elements look at the list from two sides: elements end at count, while an index may
// reach any slot of the storage behind them.
class UiKitListTest : public uikitengine::Suite
{
protected:
    // Each value equals its index, so a wrong shift or copy shows in the value itself.
    static UiKitList<int32_t>* Filled(int32_t n)
    {
        auto* list = UiKitList<int32_t>::New();
        for (int32_t i = 0; i < n; ++i)
            list->Add(i);
        return list;
    }
    // Stops at count, so leftovers in the slots behind it do not appear.
    static std::vector<int32_t> Elements(UiKitList<int32_t>* list)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list->count; ++i)
            out.push_back((*list)[i]);
        return out;
    }
};

TEST_F(UiKitListTest, GrowsTo32ThenDoublesAndATrimmedListGrowsFromItsOwnLength)
{
    auto* list = UiKitList<int32_t>::New();
    EXPECT_EQ(list->items, nullptr);
    list->Add(7);
    EXPECT_EQ(list->Capacity(), 32);
    // 33 elements in all: the last one finds 32 slots full and doubles them to 64.
    for (int32_t i = 1; i < 33; ++i)
        list->Add(i);
    EXPECT_EQ(list->Capacity(), 64);
    EXPECT_EQ((*list)[32], 32);

    const struct
    {
        int32_t trimmedTo;
        int32_t grownTo;
    } cases[] = {{5, 32}, {40, 80}};
    for (const auto& c : cases)
    {
        auto* trimmed = Filled(c.trimmedTo);
        // Called for its side effect, cutting the storage to exactly the element count, so the
        // next Add must grow.
        trimmed->ToArray();
        EXPECT_EQ(trimmed->Capacity(), c.trimmedTo);
        trimmed->Add(99);
        EXPECT_EQ(trimmed->Capacity(), c.grownTo) << c.trimmedTo;
        EXPECT_EQ((*trimmed)[c.trimmedTo - 1], c.trimmedTo - 1);
    }
}

// The Add that grows writes its element after the growth: an element of the
// full list itself, or of a list refilled after a clear, lands whole.
TEST_F(UiKitListTest, AnAddThatGrowsKeepsItsElementEvenOneReadFromTheFullList)
{
    auto* list = UiKitList<Vector3>::New();
    for (int32_t i = 0; i < 32; ++i)
        list->Add(Vector3(float(i), 1.0f, 2.0f));
    // The argument lies in the storage that this very call replaces, so it must still be readable
    // after the copy.
    list->Add((*list)[31]);
    ASSERT_EQ(list->count, 33);
    EXPECT_EQ(list->Capacity(), 64);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ((*list)[i].x, float(i)) << i;
    EXPECT_EQ((*list)[32].x, 31.0f);
    EXPECT_EQ((*list)[32].z, 2.0f);

    list->Clear();
    // The 65th element passes 64 slots: element 64 is written after the growth and 63 is the last
    // one copied.
    for (int32_t i = 0; i < 65; ++i)
        list->Add(Vector3(float(-i), 0.0f, 0.0f));
    EXPECT_EQ(list->Capacity(), 128);
    EXPECT_EQ(list->count, 65);
    EXPECT_EQ((*list)[64].x, -64.0f);
    EXPECT_EQ((*list)[63].x, -63.0f);
}

TEST_F(UiKitListTest, InsertOutsideTheElementsAppendsAndInsideShiftsTheRest)
{
    // From 0, 1, 2 the index 3 equals the count and appends 10, -1 appends 11, and 1 pushes
    // everything from the second element on by one.
    auto* list = Filled(3);
    list->Insert(3, 10);
    list->Insert(-1, 11);
    list->Insert(1, 12);
    EXPECT_EQ(Elements(list), (std::vector<int32_t>{0, 12, 1, 2, 10, 11}));

    auto* full = Filled(32);
    // A full list grows first, then shifts, so the old last element 31 lands in slot 32.
    full->Insert(0, 5);
    EXPECT_EQ(full->Capacity(), 64);
    EXPECT_EQ((*full)[0], 5);
    EXPECT_EQ((*full)[32], 31);
}

TEST_F(UiKitListTest, RemovalsLeaveTheDefaultInTheVacatedSlotAndClearKeepsTheOldElements)
{
    auto* list = Filled(4);
    list->Add(2);
    EXPECT_TRUE(list->Remove(2)); // the first of the two
    EXPECT_EQ(Elements(list), (std::vector<int32_t>{0, 1, 3, 2}));
    // Slot 4 lies past the count but inside the storage, so it can still be read; the removal has
    // set it to 0.
    EXPECT_EQ((*list)[4], 0);
    EXPECT_FALSE(list->Remove(42));
    EXPECT_EQ(list->count, 4);

    // An index equal to the count or below zero is ignored without an exception.
    list->RemoveAt(list->count);
    list->RemoveAt(-1);
    EXPECT_EQ(Elements(list), (std::vector<int32_t>{0, 1, 3, 2}));
    list->RemoveAt(1);
    EXPECT_EQ(Elements(list), (std::vector<int32_t>{0, 3, 2}));
    EXPECT_EQ((*list)[3], 0);

    EXPECT_EQ(list->Pop(), 2);
    EXPECT_EQ((*list)[2], 0);

    auto* cleared = Filled(3);
    (*cleared)[0] = 70;
    cleared->Clear();
    EXPECT_EQ(cleared->count, 0);
    // Clear resets only the count, so 70 stays in its slot; Pop on the empty list still returns
    // the default, and the search does not see it.
    EXPECT_EQ((*cleared)[0], 70);
    EXPECT_EQ(cleared->Pop(), 0);
    EXPECT_EQ(cleared->count, 0);
    EXPECT_FALSE(cleared->Contains(70));
}

TEST_F(UiKitListTest, SlotsAreCheckedAgainstTheCapacity)
{
    auto* list = Filled(1);
    // One element but 32 slots: 31 is the last valid index. A new list has no storage, so even 0
    // throws.
    EXPECT_EQ((*list)[31], 0);
    EXPECT_ANY_THROW((*list)[32]);
    EXPECT_ANY_THROW((*list)[-1]);
    EXPECT_ANY_THROW((*UiKitList<int32_t>::New())[0]);
}

TEST_F(UiKitListTest, ToArrayHandsOutTheStorageItselfAndAnEmptyListDropsIt)
{
    auto* list = Filled(3);
    System::Array<int32_t>* array = list->ToArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->Length(), 3);
    // Being the same array, a write through it changes the list's elements too.
    EXPECT_EQ(array, list->items);
    EXPECT_EQ(list->ToArray(), array); // already that long: no copy

    auto* empty = Filled(2);
    empty->Clear();
    EXPECT_EQ(empty->ToArray(), nullptr);
    EXPECT_EQ(empty->items, nullptr);
    // With the storage already gone, Release and the search must both cope with null.
    empty->Release();
    EXPECT_EQ(empty->IndexOf(0), -1);
}

TEST_F(UiKitListTest, EqualityFindsNaNAndReferencesByIdentity)
{
    auto* vectors = UiKitList<Vector3>::New();
    vectors->Add(Vector3(1.0f, 2.0f, 3.0f));
    vectors->Add(Vector3(NAN, 0.0f, 0.0f));
    // The usual float comparison holds NaN unequal to itself, so finding it shows that the list
    // uses another equality; the next check shows it allows no tolerance.
    EXPECT_EQ(vectors->IndexOf(Vector3(NAN, 0.0f, 0.0f)), 1);
    EXPECT_FALSE(vectors->Contains(Vector3(1.0f, 2.0f, 3.0001f)));

    auto* objects = UiKitList<System::Object*>::New();
    auto* a = zelkor::New<System::Object>();
    objects->Add(a);
    objects->Add(nullptr);
    EXPECT_EQ(objects->IndexOf(nullptr), 1);
    EXPECT_FALSE(objects->Contains(zelkor::New<System::Object>()));
    EXPECT_TRUE(objects->Contains(a));
}

TEST_F(UiKitListTest, SortKeepsEqualElementsInOrderAndSkipsTheComparisonBelowTwo)
{
    // Sorted by tens; the units show the original order.
    auto* list = UiKitList<int32_t>::New();
    for (int32_t v : {31, 10, 22, 11, 30, 20, 12, 0})
        list->Add(v);
    int32_t calls = 0;
    auto byTens = [&calls](int32_t l, int32_t r)
    {
        ++calls;
        return l / 10 - r / 10;
    };
    list->SortWith(byTens);
    // 22 stays before 20 and 31 before 30, as they came in.
    EXPECT_EQ(Elements(list), (std::vector<int32_t>{0, 10, 11, 12, 22, 20, 31, 30}));

    calls = 0;
    UiKitList<int32_t>::New()->SortWith(byTens);
    Filled(1)->SortWith(byTens);
    EXPECT_EQ(calls, 0);

    auto* reversed = UiKitList<int32_t>::New();
    for (int32_t v = 40; v > 0; --v)
        reversed->Add(v);
    // Fully reversed input is the longest case: 40 elements have 40 * 39 / 2 = 780 pairs to
    // exchange.
    reversed->SortWith([](int32_t l, int32_t r) { return l - r; });
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ((*reversed)[i], i + 1);
}

TEST_F(UiKitListTest, AnEnumerationSeesAnElementAppendedWhileItRuns)
{
    auto* list = Filled(2);
    auto walk = list->GetEnumerator();
    std::vector<int32_t> seen;
    while (walk.MoveNext())
    {
        seen.push_back(walk.Current());
        // Appended during the first step; the walk compares with the current count each time, not
        // with the 2 it started from.
        if (seen.size() == 1)
            list->Add(5);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 5}));
    auto none = UiKitList<int32_t>::New()->GetEnumerator();
    EXPECT_FALSE(none.MoveNext());
}

} // namespace
