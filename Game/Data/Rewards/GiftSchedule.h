#pragma once
// Stands in for the gift schedule that the card sequence between runs reads:
// the gift definitions, the due gifts with their claims, and the daily
// entries. What comes due is the shipped gift ladder's ("Gifts", a text of
// the game's resources): a day's reward while the profile's daily streak was
// extended today, and a gift for each count of days played (the save's
// launch dates) that has been reached. Claims are kept in the preferences,
// so a collected gift or day never comes due again. Calls are journaled
// (CardSequenceJournal(), which the card sequence's other neighbours write
// too: "GiftSchedule.RemoveGift 7").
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

// A gift that has come due: its card kind (0 currency, 1 reward box, 2 the
// day's reward), currency kind and amount.
class GiftItem final : public System::Object
{
    ZELKOR_CLASS(GiftItem, System::Object)

    static GiftItem* Make(int32_t kind, int32_t currencyKind, int32_t amount, int32_t id);

    GiftDefinition* definition;
    int32_t kind;
    int32_t currencyKind;
    int32_t amount;
};

// One gift of the ladder: due once the player has played on daysPlayed days.
class LadderGift final : public System::Object
{
    ZELKOR_CLASS(LadderGift, System::Object)

    int32_t daysPlayed;
    GiftItem* gift;
};

class GiftSchedule final : public System::Object
{
    ZELKOR_CLASS(GiftSchedule, System::Object)

    using Gifts = System::Collections::Generic::List<GiftItem*>;
    using Ids = System::Collections::Generic::List<int32_t>;
    using Names = System::Collections::Generic::List<System::String*>;

    static constexpr int32_t kDailyKind = 2;
    static constexpr int32_t kRewardBoxKind = 1;
    static System::String* LadderResource() { return ZSTR("Gifts"); }
    // A claimed gift's preference is this key with its id.
    static System::String* ClaimedGiftsKey() { return ZSTR("GiftClaimed"); }
    static System::String* ClaimedDayKey() { return ZSTR("GiftsDayClaimed"); }
    static System::String* LogTag() { return ZSTR("GiftSchedule"); }

    // Fills the due gifts from the ladder against the local profile and the
    // save (the shipped ladder is read on the first refresh).
    static void Refresh();
    // The due gifts in order, in a new list.
    static Gifts* CollectDueGifts();
    static void RemoveGift(GiftItem* gift);
    static void RemoveGiftEntry(GiftItem* gift);
    // The gift (or the day) is claimed: never due again.
    static void MarkClaimed(GiftItem* gift);
    static bool IsClaimed(GiftItem* gift);
    static void ExpireDailyEntries();
    // The reward set of the day: the first ladder entry whose day is not
    // below it, else the last.
    static System::String* GetDayRewardContext(int32_t day);
    // Reads a ladder text; false (logged, the ladder left empty) when it is
    // not a ladder.
    static bool LoadLadder(System::String* text);
    // The day's amount (a 0-based index past the list takes its last).
    static int32_t AmountForDay(int32_t dayIndex);
    static void ResetForTests();

    static Gifts* dueGifts;
    // The ladder: the days' amounts, icons (may be null) and icon mode, the
    // days' currency and name, the reward sets by day and the gifts.
    static int32_t dailyMode;
    static Ids* dailyAmounts;
    static Names* dailyIcons;
    static int32_t dailyCurrency;
    static System::String* dailyName;
    static Ids* rewardSetDays;
    static Names* rewardSets;
    static System::Collections::Generic::List<LadderGift*>* gifts;
    static bool ladderRead;

private:
    static GiftItem* DailyGiftDueToday();
    static bool IsGiftClaimed(int32_t id);
};

} // namespace Quenmoor
