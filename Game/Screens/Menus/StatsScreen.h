#pragma once
// StatsScreen: the player's lifetime statistics from the local profile's
// totals, with a share button that shows only where the platform can share.
#include "Game/Screens/Menus/MenuScreenBase.h"

namespace Quenmoor
{

class UIScroller;

class StatsScreen : public MenuScreenBase
{
    ZELKOR_CLASS(StatsScreen, MenuScreenBase)

    static constexpr int32_t kStatCount = 9;
    // The totals the nine statistic labels show, in field order.
    static constexpr int32_t kShownStats[kStatCount] = {12, 13, 16, 14, 15, 3, 5, 6, 7};
    static constexpr int32_t kShareMode = 0;

    static System::String* ScreenTitle() { return ZSTR("Statistics"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* ShareLabel() { return ZSTR("Share"); }
    static System::String* ShareMethodName() { return ZSTR("ShareBest"); }
    static System::String* HeadlinePrefix() { return ZSTR("Score multiplier x"); }
    static System::String* HeadlineSuffix() { return ZSTR(""); }
    static System::String* StatFormat() { return ZSTR("{0:N0}"); }

    void Ctor();

    void Build() override;
    // Showing: the base's, the play button, the statistics, the share button
    // by the platform, the scroll back to the start.
    void Enter(Dravik::JsonObject* context) override;
    // The back key leaves as the back button does.
    void OnBack() override { LeaveCurrentScreen(); }

    void FillStats();
    void ShareBest();
    static System::String* FormatStat(int32_t value);
    // The statistic label of field i (0..8).
    UILabel* StatLabel(int32_t index);

    zelkor::EngineRef<UILabel> headlineLabel;
    zelkor::EngineRef<UIScroller> scroller;
    zelkor::EngineRef<UILabel> statLabel1;
    zelkor::EngineRef<UILabel> statLabel2;
    zelkor::EngineRef<UILabel> statLabel3;
    zelkor::EngineRef<UILabel> statLabel4;
    zelkor::EngineRef<UILabel> statLabel5;
    zelkor::EngineRef<UILabel> statLabel6;
    zelkor::EngineRef<UILabel> statLabel7;
    zelkor::EngineRef<UILabel> statLabel8;
    zelkor::EngineRef<UILabel> statLabel9;
    zelkor::EngineRef<UILabel> extraStatLabel;
    zelkor::EngineRef<UILabel> gameDataTextLabel;
    zelkor::EngineRef<UILabel> spareLabel;
};

} // namespace Quenmoor
