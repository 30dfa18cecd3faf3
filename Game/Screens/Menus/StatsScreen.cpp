/*
 * Shows the player's totals on a menu screen and refreshes them on every Enter. Ctor supplies the
 * header prefab and title, Build sets up the three buttons, and Enter fills the labels, decides
 * whether the share button is visible and scrolls back to the start. The stat labels and
 * kShownStats are matched by position, so a change to one order must be made in the other.
 */
#include "Game/Screens/Menus/StatsScreen.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Cards/ScoreSharing.h"
#include "Game/Screens/Menus/StatsScreenNeeds.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StatsScreen, "", "StatsScreen", "Game")
{
    using Quenmoor::StatsScreen;
    ZELKOR_FIELD(headlineLabel, Public);
    ZELKOR_FIELD(scroller, Public);
    ZELKOR_FIELD(statLabel1, Public);
    ZELKOR_FIELD(statLabel2, Public);
    ZELKOR_FIELD(statLabel3, Public);
    ZELKOR_FIELD(statLabel4, Public);
    ZELKOR_FIELD(statLabel5, Public);
    ZELKOR_FIELD(statLabel6, Public);
    ZELKOR_FIELD(statLabel7, Public);
    ZELKOR_FIELD(statLabel8, Public);
    ZELKOR_FIELD(statLabel9, Public);
    ZELKOR_FIELD(extraStatLabel, Public);
    ZELKOR_FIELD(gameDataTextLabel, Public);
    ZELKOR_FIELD(spareLabel, Public);
    ZELKOR_METHOD(FillStats);
    ZELKOR_METHOD(ShareBest);
    ZELKOR_METHOD(FormatStat);
}

namespace Quenmoor
{

using System::String;

void StatsScreen::Ctor()
{
    // The base sets its own defaults: this screen's come after.
    MenuScreenBase::Ctor();
    headerPrefabPath = HeaderPrefabPath();
    screenTitle = ScreenTitle();
}

void StatsScreen::Build()
{
    MenuScreenBase::Build();
    // The handlers are passed as method names, so renaming a method also means changing the string
    // its name function returns.
    SetupButton(headerButton1.Get(), BackLabel(), LeaveMethodName(), kContentText);
    SetupButton(playButton.Get(), PlayLabel(), PlayMethodName(), kContentText);
    SetupButton(headerButton2.Get(), ShareLabel(), ShareMethodName(), kContentText);
}

void StatsScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    ShowPlayButton();
    FillStats();
    // Evaluated on every entry rather than once in Build, so the button follows the current answer
    // from ScoreSharing.
    if (headerButton2)
        headerButton2->get_gameObject()->SetActive(ScoreSharing::ShowShareButton());
    if (scroller)
        scroller->ResetPosition();
}

UILabel* StatsScreen::StatLabel(int32_t index)
{
    // Holds the addresses of the label fields so that they can be reached by number: index 0 is
    // statLabel1 and index 8 is statLabel9. An index out of range gives null, which FillStats
    // turns into a null-reference error.
    zelkor::EngineRef<UILabel>* labels[kStatCount] = {&statLabel1, &statLabel2, &statLabel3, &statLabel4, &statLabel5,
                                                      &statLabel6, &statLabel7, &statLabel8, &statLabel9};
    return index >= 0 && index < kStatCount ? labels[index]->Get() : nullptr;
}

void StatsScreen::FillStats()
{
    // The headline is optional and comes first, so it is already written when a missing profile
    // stops the rest.
    if (headlineLabel)
        headlineLabel->set_text(String::Concat(
            HeadlinePrefix(), System::Int32::ToString(zelkor::FloatToInt(GameDataManager::GetBoostedStat5())),
            HeadlineSuffix()));
    // Everything below needs the profile, its totals and the labels: a
    // missing one stops here with the runtime's null-reference error.
    StatTotals* totals = zelkor::NotNull(zelkor::NotNull(GameDataManager::GetLocalProfile())->GetStatTotals());
    // kShownStats selects which total each label shows, so the label number is not the stat's own
    // number.
    for (int32_t i = 0; i < kStatCount; ++i)
        zelkor::NotNull(StatLabel(i))->set_text(FormatStat(totals->GetTotal(kShownStats[i])));
    zelkor::NotNull(extraStatLabel.Get())->set_text(FormatStat(StatsScreenNeeds::extraCounter));
    zelkor::NotNull(gameDataTextLabel.Get())->set_text(StatsScreenNeeds::statsScreenText);
    zelkor::NotNull(spareLabel.Get())->set_text(String::Empty());
    // The check just above has already stopped a missing spare label, so it is used directly here.
    spareLabel->set_enabled(false);
}

void StatsScreen::ShareBest()
{
    // Only the text format and the mode are passed; the score itself is not supplied by this
    // screen.
    ScoreSharing::ShareScore(StatsScreenNeeds::statsShareFormat, kShareMode);
}

String* StatsScreen::FormatStat(int32_t value)
{
    // The nine totals and the extra counter all pass through here, so they share one format.
    return String::Format(StatFormat(), value);
}

} // namespace Quenmoor
