#pragma once
// Stand-ins for what the home menu and its screens read that is not in the
// tree: the offer schedule's change event and refresh calls, the counts
// behind the home badges (the unfinished sets, the offers running now, the
// goal lists and their special entries). Tests set the values; the calls are journaled
// (HomeMenuJournal()).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& HomeMenuJournal();

class HomeMenuNeeds final : public System::Object
{
    ZELKOR_CLASS(HomeMenuNeeds, System::Object)

    using Handler = System::Delegate<void()>;
    using Names = System::Collections::Generic::List<System::String*>;

    // The offer schedule: its change event and "OfferSchedule.Refresh",
    // "OfferSchedule.RefreshIfDue", "OfferSchedule.OpenCurrentOffer".
    static void AddOffersChanged(Handler* handler) { offersChanged += handler; }
    static void RemoveOffersChanged(Handler* handler) { offersChanged -= handler; }
    static void RaiseOffersChanged() { offersChanged.Raise(); }
    static void RefreshOffers();
    static void RefreshOffersIfDue();
    static void OpenCurrentOffer();

    // The profile's sets not finished yet.
    static int32_t CountUnfinishedSets() { return unfinishedSets; }
    // The timed entries running now, and whether the mode's current entry
    // is flagged and its record not completed.
    static int32_t CountActiveOffersNow() { return activeOffersNow; }
    static bool IsModeEntryOpen() { return modeEntryOpen; }
    // Whether the mode's current entry (or the one the schedule supplies
    // without it) is flagged for the challenges screen's events tab.
    static bool IsModeEntryFlagged() { return modeEntryFlagged; }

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

    static System::Event<void()> offersChanged;
    static int32_t unfinishedSets;
    static int32_t activeOffersNow;
    static bool modeEntryOpen;
    static bool modeEntryFlagged;
    static bool goalManager;
    static Names* eventGoals;
    static bool eventFeatured;
    static Names* challengeGoals;
    static bool challengeFeatured;
    static bool secondSpecialAvailable;
    static Names* finishedGoals;
};

} // namespace Quenmoor
