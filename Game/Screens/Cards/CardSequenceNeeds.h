#pragma once
// What the card sequence between runs reads of parts the tree has no home for: the
// gift schedule with its due gifts and daily entries, the global challenge
// service, the post-run prompt flags and share texts of the save data, the
// data manager's intro and placement flags, the daily reward tuning, the
// tier challenges with their progress and unlocked ids, the session's
// return, and the refresh calls of the offer schedule, the track's
// timed events and the tuning. Calls are journaled
// (CardSequenceJournal(): "GiftSchedule.RemoveGift 7"); tests set the
// values.
#include "Game/Data/SeamJournal.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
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

// The running global challenge's record.
class GlobalChallengeRecord final : public System::Object
{
    ZELKOR_CLASS(GlobalChallengeRecord, System::Object)

    System::String* name;
    int64_t id;
    System::String* title;
    int32_t kindA;
    int32_t kindB;
    int32_t clockKind;
    System::DateTime endTime;
};

class GlobalChallengeService final : public System::Object
{
    ZELKOR_CLASS(GlobalChallengeService, System::Object)

    static bool IsEventRunning() { return running; }
    static bool IsEventFinished() { return finished; }
    static GlobalChallengeRecord* GetCurrentEvent() { return current; }
    static GlobalChallengeRecord* GetEndedEvent() { return ended; }
    static System::DateTime GetEventEndTime();
    static void ResetForTests();

    static bool running;
    static bool finished;
    static GlobalChallengeRecord* current;
    static GlobalChallengeRecord* ended;
};

// A current challenge of the profile as the tier card shows it; kind 2
// counts towards the tier.
class TierChallenge final : public System::Object
{
    ZELKOR_CLASS(TierChallenge, System::Object)

    static TierChallenge* Make(int32_t kind, int32_t target, int32_t current, int32_t lastShown);

    System::String* title;
    System::String* description;
    int32_t kind;
    int32_t targetCount;
    int32_t currentCount;
    int32_t lastShownCount;
    bool flag;
};

class CardSequenceNeeds final : public System::Object
{
    ZELKOR_CLASS(CardSequenceNeeds, System::Object)

    using Challenges = System::Collections::Generic::List<TierChallenge*>;
    using Ids = System::Collections::Generic::List<int32_t>;
    using Names = System::Collections::Generic::List<System::String*>;

    // The session controller's return.
    static void SetSessionMode(bool returning);
    // The profile's challenges and their progress.
    static bool HasChallengeProgressToShow() { return challengeProgressToShow; }
    static Challenges* GetChallenges() { return challenges; }
    // The challenge that replaces a completed one comes from replacements.
    static void RefreshChallenges(bool force);
    static bool IsTierItemPending() { return tierItemPending; }
    static int32_t CountNewItems() { return newItemCount; }
    // Refresh calls of other parts.
    static void RefreshOfferScheduleIfDue();
    static void RefreshOfferUiState();
    static void TouchTimedEvents();
    static void RefreshTuning(bool force);
    // The score service's challenge state (0 no connection, 1 not signed
    // in, 2 unavailable or off, 3 ready) and its sign-in retry handlers.
    static int32_t GetChallengeState() { return challengeState; }
    static void RemoveAuthenticationHandlers();
    static void ResetForTests();

    static bool challengeProgressToShow;
    static bool tierItemPending;
    static int32_t newItemCount;
    static int32_t challengeState;
    static Challenges* challenges;
    static Challenges* replacements;
    // Save data: the prompt flags and the share texts.
    static bool promptABlocked;
    static bool promptAShown;
    static bool storePromptBlocked;
    static bool storePromptShown;
    static bool gemPromptBlocked;
    static bool gemPromptShown;
    static bool tierPromptPending;
    static bool rateAppPromptArmed;
    static System::String* shareMessageFormat;
    static System::String* shareText;
    // Data manager flags.
    static bool newItemIntroPending;
    static bool useAltPlacement;
    // Daily reward tuning: mode, amounts and icons by day (icons may be null).
    static int32_t dailyMode;
    static Ids* dailyAmounts;
    static Names* dailyIcons;
};

} // namespace Quenmoor
