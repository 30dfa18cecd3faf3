/*
 * Writes the local profile's totals into the labels of a tab's stat lines. The lines are looked up
 * under the tab's own object on every fill, so no list of them has to be kept in step with the
 * content.
 */
#include "Game/Screens/Menus/ProfileTabs.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Menus/StatsScreen.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ProfileStatLine, "", "ProfileStatLine", "Game")
{
    using Quenmoor::ProfileStatLine;
    ZELKOR_FIELD(stat, Public);
    ZELKOR_FIELD(valueLabel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ProfileStatsTab, "", "ProfileStatsTab", "Game") {}

namespace Quenmoor
{

void ProfileStatLine::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void ProfileStatsTab::Ctor()
{
    TabContent::Ctor();
}

void ProfileStatsTab::Fill()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    StatTotals* totals = profile ? profile->GetStatTotals() : nullptr;
    if (!totals)
        return;
    // The true argument takes in lines on inactive objects too. A line without a label is passed
    // over and the rest are still written.
    for (ProfileStatLine* line : *get_gameObject()->GetComponentsInChildren<ProfileStatLine>(true))
        if (line && line->valueLabel)
            line->valueLabel->set_text(StatsScreen::FormatStat(totals->GetTotal(line->stat)));
}

} // namespace Quenmoor
