#include "Game/Screens/Menus/HomeMenuNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::HomeMenuNeeds, "", "HomeMenuNeeds", "Game")
{
    using Quenmoor::HomeMenuNeeds;
    b.Sealed();
    ZELKOR_STATIC_FIELD(unfinishedSets, Public);
    ZELKOR_STATIC_FIELD(activeOffersNow, Public);
    ZELKOR_STATIC_FIELD(modeEntryOpen, Public);
    ZELKOR_STATIC_FIELD(modeEntryFlagged, Public);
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

System::Event<void()> HomeMenuNeeds::offersChanged;
int32_t HomeMenuNeeds::unfinishedSets = 0;
int32_t HomeMenuNeeds::activeOffersNow = 0;
bool HomeMenuNeeds::modeEntryOpen = false;
bool HomeMenuNeeds::modeEntryFlagged = false;
bool HomeMenuNeeds::goalManager = true;
HomeMenuNeeds::Names* HomeMenuNeeds::eventGoals = nullptr;
bool HomeMenuNeeds::eventFeatured = false;
HomeMenuNeeds::Names* HomeMenuNeeds::challengeGoals = nullptr;
bool HomeMenuNeeds::challengeFeatured = false;
bool HomeMenuNeeds::secondSpecialAvailable = false;
HomeMenuNeeds::Names* HomeMenuNeeds::finishedGoals = nullptr;

SeamJournal& HomeMenuJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void HomeMenuNeeds::RefreshOffers()
{
    HomeMenuJournal().Record("OfferSchedule.Refresh");
}

void HomeMenuNeeds::RefreshOffersIfDue()
{
    HomeMenuJournal().Record("OfferSchedule.RefreshIfDue");
}

void HomeMenuNeeds::OpenCurrentOffer()
{
    HomeMenuJournal().Record("OfferSchedule.OpenCurrentOffer");
}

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
    offersChanged.Set(nullptr);
    unfinishedSets = 0;
    activeOffersNow = 0;
    modeEntryOpen = false;
    modeEntryFlagged = false;
    goalManager = true;
    eventGoals = nullptr;
    eventFeatured = false;
    challengeGoals = nullptr;
    challengeFeatured = false;
    secondSpecialAvailable = false;
    finishedGoals = nullptr;
    HomeMenuJournal().Clear();
}

} // namespace Quenmoor
