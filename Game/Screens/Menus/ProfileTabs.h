#pragma once
// The profile screen's tab contents: each tab holds lines of the local
// profile's statistics (a line names its statistic and has a label for its
// value), written in the statistics screen's format whenever the tab shows
// or the screen opens on it. The shipped profile has the records tab (the
// bests of a run) and the stats tab (the lifetime totals).
#include "Game/Screens/Menus/TabbedScreen.h"

namespace Quenmoor
{

class UILabel;

class ProfileStatLine : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ProfileStatLine, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    int32_t stat;
    zelkor::EngineRef<UILabel> valueLabel;
};

class ProfileStatsTab : public TabContent
{
    ZELKOR_CLASS(ProfileStatsTab, TabContent)

    void Ctor();
    void OnShown() override { Fill(); }
    void OnScreenOpened() override { Fill(); }
    // Without a local profile the lines keep what they show.
    void Fill();
};

} // namespace Quenmoor
