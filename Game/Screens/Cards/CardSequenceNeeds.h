#pragma once
// What the card sequence between runs reads of parts the tree has no home for: the
// rate prompt's flag and share texts of the save data, the data manager's
// intro and placement flags, the tier challenges
// with their progress and unlocked ids, the session's return, and the
// refresh calls of the track's timed events and the tuning (the offer
// schedule's are OfferSchedule's). Calls are journaled (CardSequenceJournal(), beside the gift
// schedule: "SessionController.SetMode true"); tests set the values. The
// gift schedule and the global challenge service are in the data's rewards
// and challenges.
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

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
    static int32_t CountNewItems() { return newItemCount; }
    // Refresh calls of other parts.
    static void TouchTimedEvents();
    static void RefreshTuning(bool force);
    // The score service's challenge state (0 no connection, 1 not signed
    // in, 2 unavailable or off, 3 ready) and its sign-in retry handlers.
    static int32_t GetChallengeState() { return challengeState; }
    static void RemoveAuthenticationHandlers();
    static void ResetForTests();

    static bool challengeProgressToShow;
    static int32_t newItemCount;
    static int32_t challengeState;
    static Challenges* challenges;
    static Challenges* replacements;
    // Save data: the rate prompt's flag and the share texts.
    static bool rateAppPromptArmed;
    static System::String* shareMessageFormat;
    static System::String* shareText;
    // Data manager flags.
    static bool newItemIntroPending;
    static bool useAltPlacement;
};

} // namespace Quenmoor
