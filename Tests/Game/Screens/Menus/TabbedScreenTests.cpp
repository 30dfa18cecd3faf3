// The tabbed screen base: tab widths shared by the visible tabs, the
// context's tab, what the contents hear on hide and open, the selected
// tab's own button, and a screen whose tabs all hide.
#include "Game/Services/Core/Json.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"

#include <gtest/gtest.h>

namespace homemenutests
{
namespace
{

using OrvexEngine::GameObject;
using Quenmoor::TabbedScreen;

class TabbedScreenTest : public HomeMenuTest
{
protected:
    void SetUp() override
    {
        HomeMenuTest::SetUp();
        // The width that the expected tab sizes divide: 1000 over four visible tabs gives 250,
        // over five gives 200.
        gameworld::TheDevice().width = 1000;
    }
    // The value is either a tab's name as a string or its place as a boxed number; both go under
    // the same key, and the screen tells them apart.
    Dravik::JsonObject* TabContext(System::Object* value)
    {
        auto* context = Dravik::JsonObject::New();
        context->Add(TabbedScreen::TabKey(), value);
        return context;
    }
};

TEST_F(TabbedScreenTest, TheVisibleTabsShareTheWidthUpToTheFirstButtonsWidth)
{
    struct Case
    {
        // One entry for each tab, in order; false gives the tab a content that reports itself
        // unavailable.
        std::vector<bool> available;
        // TabState's notation: a star marks the selected tab, parentheses a hidden one, and the
        // number is the width.
        std::string state;
    };
    // Two visible tabs would get 1000 / 2 = 500 each but are held to 300. In the third case the
    // two hidden tabs do not count in the division, and they still read 300, as tabs do when
    // nothing is laid out.
    const Case cases[] = {
        {{true, true, true, true}, "A* 250, B 250, C 250, D 250"},
        {{true, true}, "A* 300, B 300"},
        {{true, false, true, false}, "A* 300, (B) 300, C 300, (D) 300"},
        {{true, true, true, true, true}, "A* 200, B 200, C 200, D 200, E 200"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<const char*, GameObject*>> tabs;
        const char* names[] = {"A", "B", "C", "D", "E"};
        for (size_t i = 0; i < c.available.size(); ++i)
            tabs.emplace_back(names[i], c.available[i] ? Panel<ActionPanel>("Panel") : Panel<GonePanel>("Gone"));
        auto* screen = MakeTabbed<TabbedScreen>(tabs);
        // Checked before Enter, so the limit is already known once the screen is built and does
        // not depend on a layout pass.
        EXPECT_EQ(screen->maxTabWidth, 300);
        screen->Enter(nullptr);
        EXPECT_EQ(TabState(screen), c.state) << c.available.size();
    }
}

TEST_F(TabbedScreenTest, TheContextPicksTheTabByNameOrPlaceAndAnUnknownNameKeepsTheSelection)
{
    auto* screen = MakeTabbed<TabbedScreen>({{"A", Panel<ActionPanel>("PanelA")},
                                             {"B", Panel<ActionPanel>("PanelB")},
                                             {"C", Panel<ActionPanel>("PanelC")},
                                             {"D", Panel<ActionPanel>("PanelD")},
                                             {"E", Panel<ActionPanel>("PanelE")}});
    screen->Enter(TabContext(ZSTR("C")));
    EXPECT_EQ(TabState(screen), "A 200, B 200, C* 200, D 200, E 200");
    // Selects B by hand, which is neither the first tab nor the one the last context named. The
    // next Enter can then show that the selection was kept and not reset to A or C.
    popuptests::Tap((*screen->tabButtons)[1]->button.Get());
    // Spoils the widths, so the 200s below prove that entering with an unknown name still lays the
    // tabs out.
    for (const auto& tab : *screen->tabButtons)
        tab->GetComponent<Quenmoor::UIElement>()->set_width(1);
    screen->Enter(TabContext(ZSTR("Nope")));
    EXPECT_EQ(TabState(screen), "A 200, B* 200, C 200, D 200, E 200");
    // A number counts places from one: 4 picks D, the tab at index 3.
    screen->Enter(TabContext(zelkor::Box(4)));
    EXPECT_EQ(TabState(screen), "A 200, B 200, C 200, D* 200, E 200");
    // No context at all differs from an unknown name: the selection goes back to the first tab.
    screen->Enter(nullptr);
    EXPECT_EQ(TabState(screen), "A* 200, B 200, C 200, D 200, E 200");
}

TEST_F(TabbedScreenTest, HidingTellsEveryContentOpeningOnlyTheSelectedOnes)
{
    auto* screen = MakeTabbed<TabbedScreen>(
        {{"A", Panel<ActionPanel>("PanelA")}, {"B", Panel<QuietPanel>("PanelB")}, {"C", Panel<GonePanel>("PanelC")}});
    // Building the screen already initializes the available contents and shows the first. C is
    // unavailable and hears nothing, here or later.
    EXPECT_EQ(Heard(), (Calls{"PanelA(Clone) initialized", "PanelB(Clone) initialized", "PanelA(Clone) shown"}));
    Heard().clear();
    popuptests::Tap((*screen->tabButtons)[1]->button.Get());
    screen->Open(nullptr);
    screen->Hide();
    // The tap sends "shown" to B but no "hidden" to A; Open reaches B alone. "hidden" arrives with
    // Hide, and then for both contents in tab order, including A, which was no longer selected.
    EXPECT_EQ(Heard(),
              (Calls{"PanelB(Clone) shown", "PanelB(Clone) opened", "PanelA(Clone) hidden", "PanelB(Clone) hidden"}));
    // Only the selected tab's content is active; the unavailable tab stays hidden.
    EXPECT_FALSE((*screen->tabButtons)[0]->contentInstance->get_activeSelf());
    EXPECT_TRUE((*screen->tabButtons)[1]->contentInstance->get_activeSelf());
    EXPECT_FALSE((*screen->tabButtons)[2]->get_gameObject()->get_activeSelf());
}

TEST_F(TabbedScreenTest, TheSelectedTabsOwnButtonIsOffAndTheOthersOn)
{
    auto* screen = MakeTabbed<TabbedScreen>({{"A", Panel<ActionPanel>("PanelA")}, {"B", Panel<ActionPanel>("PanelB")}});
    auto buttonOf = [&](int32_t i) { return (*screen->tabButtons)[i]->button.Get(); };
    // The first tab is selected from the start, so its button is already off before any tap.
    // Tapping another tab has to turn this one on again, or there would be no way back to it.
    EXPECT_FALSE(buttonOf(0)->get_enabled());
    EXPECT_EQ(buttonOf(0)->get_tintState(), Quenmoor::TintState::Inactive);
    EXPECT_TRUE(buttonOf(1)->get_enabled());
    popuptests::Tap(buttonOf(1));
    EXPECT_TRUE(buttonOf(0)->get_enabled());
    EXPECT_EQ(buttonOf(0)->get_tintState(), Quenmoor::TintState::Idle);
    EXPECT_FALSE(buttonOf(1)->get_enabled());
    EXPECT_EQ(screen->FindTab(ZSTR("B")), (*screen->tabButtons)[1].Get());
    // An unknown name gives null, so callers of FindTab have to check the result.
    EXPECT_EQ(screen->FindTab(ZSTR("Z")), nullptr);
}

TEST_F(TabbedScreenTest, WithNoVisibleTabNothingIsSelectedOrLaidOut)
{
    auto* screen = MakeTabbed<TabbedScreen>({{"A", Panel<GonePanel>("PanelA")}, {"B", Panel<GonePanel>("PanelB")}});
    screen->Enter(nullptr);
    screen->Open(nullptr);
    // No star and no changed width: with nothing visible there is no tab to select and no count to
    // divide the width by.
    EXPECT_EQ(TabState(screen), "(A) 300, (B) 300");
    EXPECT_TRUE(Heard().empty());

    // With no tabs there is no first button to take a width from, so the limit stays 0. The
    // context names a tab on purpose, to show that the lookup copes with an empty list.
    auto* empty = MakeTabbed<TabbedScreen>({}, "Empty");
    empty->Enter(TabContext(ZSTR("A")));
    EXPECT_EQ(empty->tabButtons->Count(), 0);
    EXPECT_EQ(empty->maxTabWidth, 0);
}

} // namespace
} // namespace homemenutests
