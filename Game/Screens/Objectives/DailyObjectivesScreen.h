#pragma once
// DailyObjectivesScreen: the menu screen of the day's objectives. It holds
// one DailyObjectivePage (the current objective or the daily bonus, the four
// day slots and the streak footer), built once when the screen is loaded and
// refreshed on every showing, and a collect button shown while a daily
// objective of today is complete and not yet claimed. Collecting claims it
// (the streak moves on, which may set the reward) and pays its reward into
// the local profile's balance.
#include "Game/Screens/Menus/MenuScreenBase.h"

namespace Quenmoor
{

class ChallengeSlot;
class DailyObjectivePage;
class UIPressButton;

class DailyObjectivesScreen : public MenuScreenBase
{
    ZELKOR_CLASS(DailyObjectivesScreen, MenuScreenBase)

    // The content's contract: the screen's name in the interface's list, its
    // texts and the collect button's method.
    static System::String* ScreenName() { return ZSTR("DailyObjectives"); }
    static System::String* ScreenTitle() { return ZSTR("Daily Objectives"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* CollectMethodName() { return ZSTR("Collect"); }
    static System::String* RewardSource() { return ZSTR("challenge:daily"); }
    static System::String* LogTag() { return ZSTR("DailyObjectivesScreen"); }

    void Ctor();

    void Build() override;
    // Every showing (opened by name or entered from the stack): the base's,
    // then the page and the collect button.
    void Show() override;
    // The back key leaves as the back button does.
    void OnBack() override { LeaveCurrentScreen(); }

    void Refresh();
    // The collect button's press: claims the first claimable daily objective
    // and pays its reward; nothing when none is claimable.
    void Collect();

    // The first daily slot that is active, complete and not claimed (null
    // when none is).
    static ChallengeSlot* FindClaimable();
    // Pays a claimed slot's reward: coins (type 0) or gems (type 1) to the
    // local profile. Other reward types pay no currency; false then, and
    // false without a profile or with an amount below 1.
    static bool PayReward(ChallengeSlot* slot);

    zelkor::EngineRef<DailyObjectivePage> page;
    zelkor::EngineRef<UIPressButton> collectButton;
};

} // namespace Quenmoor
