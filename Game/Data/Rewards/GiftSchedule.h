#pragma once
// Stands in for the gift schedule that the card sequence between runs reads:
// the gift definitions, the due gifts with their claims, and the daily
// entries. Calls are journaled (CardSequenceJournal(), which the card
// sequence's other neighbours write too: "GiftSchedule.RemoveGift 7");
// tests set the due gifts.
#include "Game/Data/SeamJournal.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& CardSequenceJournal();

// A gift's definition: its name, icon and id; a score challenge's gift also
// carries a leaderboard, a score and a value.
class GiftDefinition final : public System::Object
{
    ZELKOR_CLASS(GiftDefinition, System::Object)

    System::String* name;
    System::String* spriteName;
    int32_t id;
    System::String* leaderboardId;
    int64_t score;
    int32_t value;
};

// A gift that has come due: its card kind (0, 1, 2), currency kind and amount.
class GiftItem final : public System::Object
{
    ZELKOR_CLASS(GiftItem, System::Object)

    static GiftItem* Make(int32_t kind, int32_t currencyKind, int32_t amount, int32_t id);

    GiftDefinition* definition;
    int32_t kind;
    int32_t currencyKind;
    int32_t amount;
};

class GiftSchedule final : public System::Object
{
    ZELKOR_CLASS(GiftSchedule, System::Object)

    using Gifts = System::Collections::Generic::List<GiftItem*>;

    static void Refresh();
    // The due gifts in order, in a new list.
    static Gifts* CollectDueGifts();
    static void RemoveGift(GiftItem* gift);
    static void RemoveGiftEntry(GiftItem* gift);
    // The gift (or the day) is claimed: never due again.
    static void MarkClaimed(GiftItem* gift);
    static bool IsClaimed(GiftItem* gift);
    static void ExpireDailyEntries();
    static System::String* GetDayRewardContext(int32_t day);
    static System::String* GetTierRewardContext(int32_t tier);
    static void ResetForTests();

    static Gifts* dueGifts;
    static Gifts* claimedGifts;
};

} // namespace Quenmoor
