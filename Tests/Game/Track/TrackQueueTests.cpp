// Track queues: the current JSON form both ways, the old forms read, the
// reserved no-variant name, bad elements and values, copies and the list
// operations, and placement hints.
#include "Game/Track/TrackQueue.h"

#include "Game/Services/Core/Json.h"
#include "Game/Track/TrackManager.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::PieceKey;
using Quenmoor::QueuePlacement;
using Quenmoor::TrackQueue;
using Quenmoor::TrackQueueEntry;
using System::String;

JsonObject* Parsed(const char* text)
{
    return Json::DeserializeDictionary(String::New(text));
}

// The result is compared as text, so the order of the keys is part of what the tests hold fixed.
std::string Written(TrackQueue* queue)
{
    return Json::Serialize(queue->ToJson(), false)->ToUtf8();
}

// A null variant is passed on as null and not turned into an empty string, because the two mean
// different things in a queue and are written differently.
TrackQueueEntry* Entry(int32_t region, int32_t zone, int32_t piece, const char* variant)
{
    return zelkor::New<TrackQueueEntry>(PieceKey::New(region, zone, piece), variant ? String::New(variant) : nullptr);
}

class TrackQueueTest : public gameworld::GameTest
{
};

TEST_F(TrackQueueTest, TheCurrentFormWritesAndReadsBackTheSameQueue)
{
    auto* queue = zelkor::New<TrackQueue>(4);
    queue->Add(Entry(0, 1, 2, "left"));
    queue->Add(Entry(0, 1, 3, nullptr));
    (*queue->Entries)[1]->Placement = QueuePlacement::Alone;
    queue->Add(Entry(0, 1, 4, ""));
    queue->Flag = true;
    const std::string text = Written(queue);
    EXPECT_EQ(text, R"({"entries":[{"key":{"region":0,"zone":1,"piece":2},"variant":"left","placement":0},)"
                    R"({"key":{"region":0,"zone":1,"piece":3},"variant":"<none>","placement":1},)"
                    R"({"key":{"region":0,"zone":1,"piece":4},"variant":"","placement":0}],"flag":true})");
    auto* read = zelkor::New<TrackQueue>();
    // Reading replaces what the queue held. If it appended, the count below would be 4 and not 3.
    read->Add(Entry(9, 9, 9, "stale"));
    EXPECT_TRUE(read->FromJson(Parsed(text.c_str())));
    ASSERT_EQ(read->get_Count(), 3);
    EXPECT_TRUE(read->get_Item(0)->Key->Equals(PieceKey::New(0, 1, 2)));
    EXPECT_EQ(read->get_Item(0)->VariantName->ToUtf8(), "left");
    EXPECT_EQ(read->get_Item(1)->VariantName, nullptr);
    EXPECT_EQ(read->get_Item(1)->Placement, QueuePlacement::Alone);
    EXPECT_EQ(read->get_Item(2)->VariantName->ToUtf8(), "");
    EXPECT_TRUE(read->Flag);
    // Writing the queue that was read gives the same text again, which also covers the fields not
    // compared one by one.
    EXPECT_EQ(Written(read), text);
}

TEST_F(TrackQueueTest, BadElementsAreSkippedAndBadValuesReadAsDefaults)
{
    auto* queue = zelkor::New<TrackQueue>();
    // The flag starts out true, so finding it false at the end shows that a value of the wrong
    // kind resets it and does not leave it alone.
    queue->Flag = true;
    EXPECT_TRUE(queue->FromJson(Parsed(R"({"entries":[7,"x",null,[1],)"
                                       R"({"key":{"zone":3},"variant":12,"placement":5},)"
                                       R"({"key":"nope","placement":-1},{}],"flag":"yes"})")));
    // Of the seven elements, the number, the string, the null and the list are dropped. The three
    // dictionaries stay, even the empty one, since an entry without a key is still an entry.
    ASSERT_EQ(queue->get_Count(), 3);
    TrackQueueEntry* first = queue->get_Item(0);
    // Each part of a key falls back on its own: the zone 3 is kept while the missing region and
    // piece read as -1. The variant 12 is not text and reads as empty, and the placement 5 is out
    // of range and reads as WithLists.
    EXPECT_TRUE(first->Key->Equals(PieceKey::New(-1, 3, -1)));
    EXPECT_EQ(first->VariantName->ToUtf8(), "");
    EXPECT_EQ(first->Placement, QueuePlacement::WithLists);
    EXPECT_FALSE(queue->get_Item(1)->Key->IsValid());
    EXPECT_EQ(queue->get_Item(1)->Placement, QueuePlacement::WithLists);
    EXPECT_FALSE(queue->Flag);
    // Entries of another kind, or none: an empty queue.
    EXPECT_TRUE(queue->FromJson(Parsed(R"({"entries":{"a":1}})")));
    EXPECT_EQ(queue->get_Count(), 0);
    // The answer tells whether there was a dictionary to read, not whether its content was good:
    // the damaged ones above answer true, and only null answers false.
    EXPECT_FALSE(queue->FromJson(nullptr));
}

// The old form names its fields differently and puts the three ids directly into the entry instead
// of under a key. The marker queueVersion1 selects it. The rules for damaged content are the same:
// the 5 is skipped and missing ids read as -1.
TEST_F(TrackQueueTest, TheOldFormsAreReadByTheirMarkerOrAsAPlainList)
{
    auto* queue = zelkor::New<TrackQueue>();
    EXPECT_TRUE(queue->FromJson(Parsed(R"({"queueVersion1":1,"Flag":true,"Entries":[)"
                                       R"({"RegionId":1,"ZoneId":2,"PieceId":3,"VariantName":"arch","Placement":1},)"
                                       R"({"ZoneId":2,"VariantName":"<none>"},5]})")));
    ASSERT_EQ(queue->get_Count(), 2);
    EXPECT_TRUE(queue->get_Item(0)->Key->Equals(PieceKey::New(1, 2, 3)));
    EXPECT_EQ(queue->get_Item(0)->VariantName->ToUtf8(), "arch");
    EXPECT_EQ(queue->get_Item(0)->Placement, QueuePlacement::Alone);
    EXPECT_TRUE(queue->get_Item(1)->Key->Equals(PieceKey::New(-1, 2, -1)));
    EXPECT_EQ(queue->get_Item(1)->VariantName, nullptr);
    EXPECT_TRUE(queue->Flag);

    // Here there is no marker, since a bare list has no place for one. Being a list is enough to
    // have its elements read in the old form.
    TrackQueue* fromList = nullptr;
    EXPECT_TRUE(Quenmoor::TrackManager::ReadTrackQueue(
        Parsed(R"({"trackQueue":[{"RegionId":4,"ZoneId":5,"PieceId":6},{"key":{"region":1}}]})"), fromList));
    ASSERT_NE(fromList, nullptr);
    ASSERT_EQ(fromList->get_Count(), 2);
    EXPECT_TRUE(fromList->get_Item(0)->Key->Equals(PieceKey::New(4, 5, 6)));
    EXPECT_FALSE(fromList->get_Item(1)->Key->IsValid()); // the current key form means nothing in the old one
}

TEST_F(TrackQueueTest, AQueueUnderTheQueueKeyIsReadWhenItIsADictionaryOrAList)
{
    TrackQueue* queue = nullptr;
    EXPECT_TRUE(TrackQueue::ReadQueueUnderKey(
        Parsed(R"({"trackQueue":{"entries":[{"key":{"region":1,"zone":1,"piece":1}}]}})"), queue));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->get_Count(), 1);
    // A missing key, a number and a string all answer false and leave the caller's queue as it
    // was. The pointer starts with a real queue so that a reset to null would show.
    for (const char* nothing : {R"({})", R"({"trackQueue":3})", R"({"trackQueue":"entries"})"})
    {
        TrackQueue* kept = queue;
        EXPECT_FALSE(TrackQueue::ReadQueueUnderKey(Parsed(nothing), kept)) << nothing;
        EXPECT_EQ(kept, queue);
    }
    EXPECT_FALSE(TrackQueue::ReadQueueUnderKey(nullptr, queue));
}

// Comparing the pointers shows that each level was copied anew, the entry as well as its key and
// its hint. The values have to arrive all the same, which the two flags show.
TEST_F(TrackQueueTest, ADeepCopySharesNoEntryKeyOrHint)
{
    auto* queue = zelkor::New<TrackQueue>();
    queue->Add(Entry(1, 1, 1, "a"));
    queue->get_Item(0)->Hint->ForceCoins = true;
    queue->Flag = true;
    TrackQueue* copy = queue->DeepCopy();
    ASSERT_EQ(copy->get_Count(), 1);
    EXPECT_NE(copy->get_Item(0), queue->get_Item(0));
    EXPECT_NE(copy->get_Item(0)->Key, queue->get_Item(0)->Key);
    EXPECT_NE(copy->get_Item(0)->Hint, queue->get_Item(0)->Hint);
    EXPECT_TRUE(copy->get_Item(0)->Hint->ForceCoins);
    EXPECT_TRUE(copy->Flag);
    // Writing through the copy is the practical side of it: with a shared key the original's piece
    // id would become 9 too.
    copy->get_Item(0)->Key->PieceId = 9;
    EXPECT_EQ(queue->get_Item(0)->Key->PieceId, 1);
}

TEST_F(TrackQueueTest, TheListOperationsWorkInPlace)
{
    auto* queue = zelkor::New<TrackQueue>();
    auto* other = zelkor::New<TrackQueue>();
    other->Add(Entry(0, 0, 1, "b"));
    other->Add(Entry(0, 0, 2, "c"));
    queue->Add(Entry(0, 0, 0, "a"));
    queue->AddRange(other);
    EXPECT_EQ(queue->get_Count(), 3);
    // Both queues now hold the same entry, so a change to it through one is seen through the
    // other. DeepCopy is there for when that is not wanted.
    EXPECT_EQ(queue->get_Item(1), other->get_Item(0)); // appended, not copied
    // By piece ids the queue goes from 0, 1, 2 to 7, 0, 1, 2 with the insertion, to 7, 0, 2 with
    // the removal at index 2, and to 7, 8, 2 with the replacement at index 1.
    queue->Insert(0, Entry(0, 0, 7, "z"));
    queue->RemoveAt(2);
    queue->set_Item(1, Entry(0, 0, 8, "y"));
    std::vector<int32_t> pieces;
    for (int32_t i = 0; i < queue->get_Count(); ++i)
        pieces.push_back(queue->get_Item(i)->Key->PieceId);
    EXPECT_EQ(pieces, (std::vector<int32_t>{7, 8, 2}));
    queue->Clear();
    EXPECT_EQ(queue->get_Count(), 0);
}

TEST_F(TrackQueueTest, AHintAsksForSomethingOnlyThroughItsFlagsAndText)
{
    auto* hint = zelkor::New<Quenmoor::PlacementHint>();
    // The new hint starts with lane code 7, which leaves a coin run in the lane it has, and with
    // pick-up kind -1 for none.
    EXPECT_EQ(hint->CoinLane, 7);
    EXPECT_EQ(hint->get_PickupKind(), -1);
    EXPECT_FALSE(hint->HasAny());
    hint->CoinLane = 1;
    hint->Value = 4;
    hint->set_PickupKind(3);
    EXPECT_FALSE(hint->HasAny()); // the integers are not consulted
    // Pointers to the members let one loop try each flag alone on a new hint, so a flag that
    // HasAny leaves out cannot hide behind another one.
    bool Quenmoor::PlacementHint::*flags[] = {&Quenmoor::PlacementHint::FlagA, &Quenmoor::PlacementHint::FlagB,
                                              &Quenmoor::PlacementHint::ForceCoins, &Quenmoor::PlacementHint::FlagC,
                                              &Quenmoor::PlacementHint::ForcePickup};
    for (auto flag : flags)
    {
        auto* one = zelkor::New<Quenmoor::PlacementHint>();
        one->*flag = true;
        EXPECT_TRUE(one->HasAny());
    }
    // This hint still has no flag set, so the text alone turns the answer to true.
    hint->Text = ZSTR("coins here");
    EXPECT_TRUE(hint->HasAny());
    EXPECT_TRUE(zelkor::New<TrackQueueEntry>()->Key->Equals(PieceKey::New()));
    // A new entry has an empty variant name and not null, so by default it does not ask for the
    // reserved no-variant case.
    EXPECT_EQ(zelkor::New<TrackQueueEntry>()->VariantName->ToUtf8(), "");
}

} // namespace
