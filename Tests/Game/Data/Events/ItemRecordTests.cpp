// The profile's per-event records: reading with its defaults and its
// completeness answer, the write/read round trip, the lookups by 64-bit id,
// and the merge of two copies of one profile.
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Dravik::DeviceRequirement;
using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::ItemRecord;
using Quenmoor::ItemRecordList;
using System::DateTime;
using System::String;

// Pushes event records through JSON text, id lookups and merges, then compares the results with
// values set by hand. Record and ListOf build the inputs, while Text and Parsed carry a dictionary
// through real JSON text, so a round trip tests the parser's number types too. The text of a
// written dictionary also serves as a deep comparison and as a snapshot. A merge writes into its
// first list in place, so the merge tests keep pointers to their records and read the outcome from
// those.
class ItemRecordTest : public gameworld::GameTest
{
protected:
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    static std::string Text(JsonObject* dictionary) { return Json::Serialize(dictionary, false)->ToUtf8(); }
    // The end time is the same for all records, so a test about dates must change one itself. Each
    // record gets its own requirement, which a test can edit without touching another record.
    static ItemRecord* Record(int64_t id, int32_t value, int32_t flags)
    {
        auto* record = zelkor::New<ItemRecord>(id, DateTime::Make(2026, 3, 1, 12, 0, 0, 0, System::DateTimeKind::Utc),
                                               zelkor::New<DeviceRequirement>());
        record->value = value;
        record->flags = flags;
        return record;
    }
    // The list holds the given pointers, not copies, so changes made through the list show in the
    // test's own records.
    static ItemRecordList* ListOf(std::initializer_list<ItemRecord*> records)
    {
        auto* list = zelkor::New<ItemRecordList>();
        for (ItemRecord* record : records)
            list->records->Add(record);
        return list;
    }
};

TEST_F(ItemRecordTest, AnObjectLackingEveryKeyGivesTheReaderDefaultsAndReportsIncomplete)
{
    auto* record = zelkor::New<ItemRecord>();
    // False is only the completeness answer. The fields are still filled, as the checks below
    // show.
    EXPECT_FALSE(record->FromDictionary(Parsed("{}")));
    EXPECT_EQ(record->id, -1);
    EXPECT_EQ(record->value, 0);
    EXPECT_EQ(record->tierIndex, -1);
    // A missing total reads as -1, while a missing value or flags reads as 0, so a stored total of
    // 0 stays distinct from an absent one.
    for (int32_t counter : {record->coinsTotal, record->currencyTotal, record->scoreTotal, record->runCount})
        EXPECT_EQ(counter, -1);
    EXPECT_EQ(record->distanceTotal, -1.0f);
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(record->endTime, DateTime::MinValue());
    EXPECT_EQ(record->nextOfferTime, DateTime::MinValue());
}

TEST_F(ItemRecordTest, AnObjectLackingOnlyTheTwoTimesIsCompleteAndKeepsTheTimes)
{
    auto* written = Record(7, 10, 0)->ToDictionary();
    // Starting from a fully written dictionary makes the two times the only missing keys, so a
    // true answer shows that they do not count towards completeness.
    written->Remove(ItemRecord::EndTimeKey());
    written->Remove(ItemRecord::NextOfferKey());
    auto* record = zelkor::New<ItemRecord>();
    const DateTime kept = DateTime::Make(2025, 1, 2, 3, 4, 5, 0, System::DateTimeKind::Utc);
    // A time other than DateTime::MinValue, so that keeping it can be told from resetting it.
    record->endTime = kept;
    EXPECT_TRUE(record->FromDictionary(written));
    EXPECT_EQ(record->id, 7);
    EXPECT_EQ(record->endTime, kept);
}

TEST_F(ItemRecordTest, AWrittenRecordReadsBackEqualWithBothTimesAsUtcInstants)
{
    // The id is 1099511627781, which needs more than 32 bits; cut to 32 it would be 5. The flags
    // are 18, bits 1 and 4.
    ItemRecord* original = Record(int64_t{1} << 40 | 5, 1234, 2 | 16);
    original->tierIndex = 3;
    // Each counter gets a different value, so a reader that took one counter from another's key
    // would change the text compared below.
    original->coinsTotal = 11;
    original->currencyTotal = 12;
    original->runCount = 13;
    original->scoreTotal = 14;
    original->distanceTotal = 15.5f;
    original->nextOfferTime = DateTime::Make(2026, 4, 5, 6, 7, 8, 0, System::DateTimeKind::Utc);
    original->requirement->MinMemoryMB = 512;

    auto* read = zelkor::New<ItemRecord>();
    EXPECT_TRUE(read->FromDictionary(Parsed(Text(original->ToDictionary()))));
    // Covers the fields that are not checked one by one. The id and times are compared with the
    // original as well, because a writer that lost part of them would lose it in both texts.
    EXPECT_EQ(Text(read->ToDictionary()), Text(original->ToDictionary()));
    EXPECT_EQ(read->id, original->id);
    // The original is already UTC. Converting the read time first makes equal ticks mean the same
    // instant, whatever kind the reader gave it.
    EXPECT_EQ(read->endTime.ToUniversalTime().get_Ticks(), original->endTime.get_Ticks());
    EXPECT_EQ(read->nextOfferTime.ToUniversalTime().get_Ticks(), original->nextOfferTime.get_Ticks());
    EXPECT_EQ(read->requirement->MinMemoryMB, 512);
}

TEST_F(ItemRecordTest, ADateOutsideTheDateRangeIsThatRecordsBadValueNotTheListsEnd)
{
    // Before year 1, past year 9999, and no number: each record keeps its
    // default dates and the rest of it, and the next record still reads.
    for (const char* date : {"-62315596800", "253402300800", "1.0e308"})
    {
        SCOPED_TRACE(date);
        auto* list = zelkor::New<ItemRecordList>();
        // Counted in seconds from 1970, year 1 starts at -62135596800, so the first date is
        // 180000000 seconds too early. Year 10000 starts at 253402300800, so the second is the
        // first value past the end.
        const std::string text = std::string(R"({"records":[{"id":1,"value":4,"nextOffer":)") + date +
                                 R"(,"endTime":)" + date + R"(},{"id":2,"value":6}]})";
        // An exception that left the list's read would also lose record 2, which follows the bad
        // one.
        EXPECT_NO_THROW(list->FromDictionary(Parsed(text)));
        ASSERT_EQ(list->records->get_Count(), 2);
        ItemRecord* first = (*list->records)[0];
        EXPECT_EQ(first->id, 1);
        EXPECT_EQ(first->value, 4);
        EXPECT_EQ(first->nextOfferTime, DateTime::MinValue());
        EXPECT_EQ(first->endTime, DateTime::MinValue());
        EXPECT_EQ((*list->records)[1]->value, 6);
    }
}

TEST_F(ItemRecordTest, ListRoundTripSkipsElementsThatAreNoObjects)
{
    auto* list = ListOf({Record(1, 5, 0), Record(2, 6, 32)});
    JsonObject* written = Parsed(Text(list->ToDictionary()));
    // The boxed 3 is a third element that is no dictionary. It must neither add a record nor turn
    // the list's answer to false.
    zelkor::As<Dravik::JsonList>(written->get_Item(ItemRecordList::RecordsKey()))->Add(zelkor::Box(3));
    auto* read = zelkor::New<ItemRecordList>();
    // A record present before the read, to show that reading replaces the old contents instead of
    // adding to them.
    read->records->Add(Record(99, 0, 0));
    EXPECT_TRUE(read->FromDictionary(written));
    ASSERT_EQ(read->records->get_Count(), 2);
    EXPECT_EQ(read->GetValue(2, -1), 6);
    // Flag 32 is the claimed bit. The fallback is false, so a record that was not found could not
    // pass here.
    EXPECT_TRUE(read->IsClaimed(2, false));
    EXPECT_FALSE(read->Contains(99));
    // A list without its records key still counts as complete, unlike a single record without its
    // keys.
    EXPECT_TRUE(zelkor::New<ItemRecordList>()->FromDictionary(Parsed("{}")));
}

TEST_F(ItemRecordTest, LookupsCompareAllSixtyFourBitsOfTheId)
{
    const int64_t low = 5;
    // This is 4294967301, whose low 32 bits are 5. A comparison cut to 32 bits would find this
    // record under the id low.
    const int64_t high = (int64_t{1} << 32) + 5;
    auto* list = ListOf({Record(high, 20, 0)});
    EXPECT_EQ(list->Find(low), nullptr);
    EXPECT_EQ(list->GetValue(low, -7), -7);
    EXPECT_EQ(list->GetValue(high, -7), 20);
    // Setting a tier on an unknown id answers null and adds nothing; the next line shows that the
    // record sharing the low half was not changed.
    EXPECT_EQ(list->SetTierIndex(low, 4), nullptr);
    EXPECT_EQ(list->GetTierIndex(high, -1), -1);
    list->SetTierIndex(high, 4);
    EXPECT_EQ(list->GetTierIndex(high, -1), 4);
    list->SetTierLost(high, true);
    list->SetDiscarded(high, true);
    // The tier-lost bit is 16 and the discarded bit 64, so flags is exactly 80 and no other bit
    // was set.
    EXPECT_EQ(list->Find(high)->flags, 16 | 64);
    list->Remove(low);
    EXPECT_TRUE(list->Contains(high));
    list->Remove(high);
    EXPECT_FALSE(list->Contains(high));
}

TEST_F(ItemRecordTest, GetOrAddTwiceReturnsOneRecord)
{
    auto* list = zelkor::New<ItemRecordList>();
    ItemRecord* first = list->GetOrAdd(9, DateTime::MinValue(), nullptr);
    // The second call's end time is ignored: an existing record is returned as it is, and its date
    // is not updated.
    EXPECT_EQ(list->GetOrAdd(9, DateTime::MaxValue(), nullptr), first);
    EXPECT_EQ(list->records->get_Count(), 1);
    EXPECT_EQ(first->endTime, DateTime::MinValue());
}

TEST_F(ItemRecordTest, FlagBitsAreTakenModuloThirtyTwo)
{
    ItemRecord* record = Record(1, 0, 0);
    // 33 modulo 32 is 1, so this sets the mask 2, which is the seen bit.
    record->SetFlag(33, true);
    EXPECT_TRUE(record->IsSeen());
    EXPECT_TRUE(record->HasFlag(1));
    record->SetSeen(false);
    // Clearing the seen bit leaves 0, so setting bit 33 touched no other bit.
    EXPECT_EQ(record->flags, 0);
}

TEST_F(ItemRecordTest, MergeTakesMaximaOrsTheSharedBitsAndKeepsTheOwnBitsAndDates)
{
    ItemRecord* a = Record(1, 10, 8);
    a->tierIndex = 1;
    a->coinsTotal = 50;
    a->distanceTotal = 2.0f;
    ItemRecord* b = Record(1, 30, 2 | 4 | 16 | 32 | 64);
    b->tierIndex = 3;
    // Lower than a's 50, so a merge that simply copied b over a would fail.
    b->coinsTotal = 40;
    b->currencyTotal = 7;
    b->scoreTotal = 9;
    b->runCount = 4;
    b->distanceTotal = 8.5f;
    // The latest possible date, to show that a later end time does not win.
    b->endTime = DateTime::MaxValue();
    const DateTime end = a->endTime;
    ASSERT_TRUE(ItemRecordList::Merge(ListOf({a}), ListOf({b})));
    EXPECT_EQ(a->value, 30);
    EXPECT_EQ(a->tierIndex, 3);
    EXPECT_EQ(a->coinsTotal, 50);
    EXPECT_EQ(a->currencyTotal, 7);
    EXPECT_EQ(a->scoreTotal, 9);
    EXPECT_EQ(a->runCount, 4);
    EXPECT_EQ(a->distanceTotal, 8.5f);
    // From b come 2, 4, 16 and 32, and a keeps its 8, which gives 62. The discarded bit 64 stays
    // with b.
    EXPECT_EQ(a->flags, 8 | 2 | 4 | 16 | 32);
    EXPECT_EQ(a->endTime, end);
}

TEST_F(ItemRecordTest, MergeCopiesUnknownRecordsExceptClaimedOnes)
{
    auto* into = ListOf({Record(1, 1, 0)});
    ItemRecord* open = Record(2, 5, 8);
    auto* from = ListOf({Record(3, 1, 32), open});
    ASSERT_TRUE(ItemRecordList::Merge(into, from));
    EXPECT_FALSE(into->Contains(3));
    ASSERT_TRUE(into->Contains(2));
    // The new entry must be a separate record, or later changes in one profile would appear in the
    // other.
    EXPECT_NE(into->Find(2), open);
    EXPECT_EQ(into->GetValue(2, 0), 5);
    EXPECT_EQ(into->records->get_Count(), 2);
}

TEST_F(ItemRecordTest, MergeOfAListWithItselfChangesNothing)
{
    // A repeated id too: the second record must not take the first's values.
    auto* list = ListOf({Record(1, 3, 2), Record(int64_t{1} << 33, 4, 32), Record(1, 9, 16)});
    const std::string before = Text(list->ToDictionary());
    // Pairing records by id alone would join the first and third, and raise the first from value 3
    // and flags 2 to value 9 and flags 18.
    ASSERT_TRUE(ItemRecordList::Merge(list, list));
    EXPECT_EQ(Text(list->ToDictionary()), before);
}

TEST_F(ItemRecordTest, MergeWithANullListIsFalseAndChangesNothing)
{
    auto* list = ListOf({Record(1, 3, 2)});
    EXPECT_FALSE(ItemRecordList::Merge(list, nullptr));
    EXPECT_FALSE(ItemRecordList::Merge(nullptr, list));
    EXPECT_EQ(list->records->get_Count(), 1);
}

TEST_F(ItemRecordTest, MergeTakesTheOtherRequirementOnlyWhenItsMinimumVersionIsNotLower)
{
    struct Case
    {
        const char* mine;
        const char* theirs;
        bool takesTheirs;
    };
    // The text is minimum, colon, maximum, and only the minimum varies. Equal minimums count as
    // not lower, so the third case takes the other side's. An empty range of one's own is kept
    // even against a minimum of 2.0.0.0.
    for (const Case& c :
         {Case{"2.0.0.0:9.0.0.0", "1.0.0.0:9.0.0.0", false}, Case{"1.0.0.0:9.0.0.0", "2.0.0.0:9.0.0.0", true},
          Case{"1.0.0.0:9.0.0.0", "1.0.0.0:9.0.0.0", true}, Case{"", "2.0.0.0:9.0.0.0", false}})
    {
        ItemRecord* a = Record(1, 0, 0);
        ItemRecord* b = Record(1, 0, 0);
        a->requirement->AppVersions->Parse(String::New(c.mine));
        b->requirement->AppVersions->Parse(String::New(c.theirs));
        // Kept before the merge, because the check compares pointers: taking the requirement means
        // a ends up with b's very object.
        DeviceRequirement* theirs = b->requirement;
        ItemRecordList::Merge(ListOf({a}), ListOf({b}));
        EXPECT_EQ(a->requirement == theirs, c.takesTheirs) << c.mine << " / " << c.theirs;
    }
}

} // namespace
