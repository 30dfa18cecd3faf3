#pragma once
// Stand-ins for what the home menu and its screens read that is not in the
// tree: the timed entries running now (the offer badge), the game data's
// current entry when the mode object has none (the challenges screen), and
// the goal manager's lists with their special entries (the events and
// challenges badges). Tests set the values.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class GameModeEntry;

class HomeMenuNeeds final : public System::Object
{
    ZELKOR_CLASS(HomeMenuNeeds, System::Object)

    using Names = System::Collections::Generic::List<System::String*>;

    // The game's timed entries whose start and end contain now.
    static int32_t CountActiveOffersNow() { return activeOffersNow; }
    // The game data's current entry, asked when the mode object has none.
    static GameModeEntry* LookUpCurrentEntry() { return lookedUpEntry; }

    // The goal manager: its lists for the events badge (flags false, false)
    // and the challenges badge (true, true) with their featured entries;
    // the two special entry names and whether a goal's event has finished.
    static bool HasGoalManager() { return goalManager; }
    static Names* GetEventGoals() { return eventGoals; }
    static bool HasEventFeatured() { return eventFeatured; }
    static Names* GetChallengeGoals() { return challengeGoals; }
    static bool HasChallengeFeatured() { return challengeFeatured; }
    static System::String* FirstSpecialName() { return ZSTR("daily"); }
    static System::String* SecondSpecialName() { return ZSTR("weekly"); }
    static bool IsSecondSpecialAvailable() { return secondSpecialAvailable; }
    static bool IsGoalEventFinished(System::String* name);

    static void ResetForTests();

    static int32_t activeOffersNow;
    static GameModeEntry* lookedUpEntry;
    static bool goalManager;
    static Names* eventGoals;
    static bool eventFeatured;
    static Names* challengeGoals;
    static bool challengeFeatured;
    static bool secondSpecialAvailable;
    static Names* finishedGoals;
};

} // namespace Quenmoor
