/*
 * Holds static values that the home menu's screens read through the getters, and puts them back to
 * their start state for tests. They are shared by the whole process, so a value a test sets stays
 * until it is overwritten or ResetForTests runs.
 */
#include "Game/Screens/Menus/HomeMenuNeeds.h"

#include "Game/Data/Modes/GameModeObject.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::HomeMenuNeeds, "", "HomeMenuNeeds", "Game")
{
    using Quenmoor::HomeMenuNeeds;
    b.Sealed();
    ZELKOR_STATIC_FIELD(activeOffersNow, Public);
    ZELKOR_STATIC_FIELD(lookedUpEntry, Public);
    ZELKOR_STATIC_FIELD(goalManager, Public);
    ZELKOR_STATIC_FIELD(eventGoals, Public);
    ZELKOR_STATIC_FIELD(eventFeatured, Public);
    ZELKOR_STATIC_FIELD(challengeGoals, Public);
    ZELKOR_STATIC_FIELD(challengeFeatured, Public);
    ZELKOR_STATIC_FIELD(secondSpecialAvailable, Public);
    ZELKOR_STATIC_FIELD(finishedGoals, Public);
}

namespace Quenmoor
{

int32_t HomeMenuNeeds::activeOffersNow = 0;
GameModeEntry* HomeMenuNeeds::lookedUpEntry = nullptr;
bool HomeMenuNeeds::goalManager = true;
HomeMenuNeeds::Names* HomeMenuNeeds::eventGoals = nullptr;
bool HomeMenuNeeds::eventFeatured = false;
HomeMenuNeeds::Names* HomeMenuNeeds::challengeGoals = nullptr;
bool HomeMenuNeeds::challengeFeatured = false;
bool HomeMenuNeeds::secondSpecialAvailable = false;
HomeMenuNeeds::Names* HomeMenuNeeds::finishedGoals = nullptr;

// Compares by text, so another String object with the same characters matches. A missing or empty
// list gives false; a list holding "daily" gives true for "daily".
bool HomeMenuNeeds::IsGoalEventFinished(System::String* name)
{
    if (!finishedGoals)
        return false;
    for (System::String* each : *finishedGoals)
        if (System::String::Equals(each, name))
            return true;
    return false;
}

void HomeMenuNeeds::ResetForTests()
{
    activeOffersNow = 0;
    lookedUpEntry = nullptr;
    // True, unlike the other flags, to match its initial value above; a new field needs its start
    // value in both places.
    goalManager = true;
    eventGoals = nullptr;
    eventFeatured = false;
    challengeGoals = nullptr;
    challengeFeatured = false;
    secondSpecialAvailable = false;
    finishedGoals = nullptr;
}

} // namespace Quenmoor
