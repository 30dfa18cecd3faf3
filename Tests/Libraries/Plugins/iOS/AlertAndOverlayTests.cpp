#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSActivityView.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSAlert.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/ViewControllers.h"
#include "Platform/OS/Views.h"
#include "Platform/SystemUI/SystemUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using Items = std::vector<std::string>;

class AlertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        systemui::Reset();
        DravikOSAlert::ResetForTests();
        DravikPlugins::SetReplySink(
            [this](const std::string& object, const std::string& method, const std::string& argument)
            { replies.push_back(object + " " + method + " " + argument); });
    }
    void TearDown() override
    {
        DravikPlugins::SetReplySink(nullptr);
        DravikOSAlert::ResetForTests();
        systemui::Reset();
    }
    // Shows the alert and picks the button with that title on the host.
    std::string Tap(const char* buttons, const std::string& title)
    {
        DravikOSAlert_Show("T", "M", buttons);
        const Items shown = systemui::OpenAlertButtons();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == title)
            {
                replies.clear();
                EXPECT_TRUE(systemui::PickAlertButton(static_cast<int32_t>(i)));
                return replies.size() == 1 ? replies[0] : "<" + std::to_string(replies.size()) + " replies>";
            }
        return "<no button " + title + ">";
    }
    Items replies;
};

TEST_F(AlertTest, TheLastItemIsTheCancelButtonAndEachTapNamesItsListIndex)
{
    const struct
    {
        const char* buttons;
        Items platform; // cancel first
        const char* tap;
        const char* reply;
    } cases[] = {
        {"Yes<!--!>No", {"No", "Yes"}, "Yes", "DravikOSAlertManager DismissAlert 0<!--!>Yes"},
        {"Yes<!--!>No", {"No", "Yes"}, "No", "DravikOSAlertManager DismissAlert 1<!--!>No"},
        {"", {"OK"}, "OK", "DravikOSAlertManager DismissAlert 0<!--!>"},
        {"A<!--!>B<!--!>", {"OK", "A", "B"}, "OK", "DravikOSAlertManager DismissAlert 2<!--!>"},
        {"A<!--!>B<!--!>", {"OK", "A", "B"}, "B", "DravikOSAlertManager DismissAlert 1<!--!>B"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DravikOSAlert::PlatformButtons(DravikPlugins::SplitPluginList(c.buttons)), c.platform) << c.buttons;
        EXPECT_EQ(Tap(c.buttons, c.tap), c.reply) << c.buttons << " / " << c.tap;
    }
}

TEST_F(AlertTest, ADismissalOutsideTheLastListReportsMinusOneAndTellsTheListener)
{
    struct Listener : DravikOSAlertDelegate
    {
        Items calls;
        void AlertViewClickedButtonAtIndexWithTitle(int32_t index, const std::string& title) override
        {
            calls.push_back(std::to_string(index) + " " + title);
        }
    } listener;
    DravikOSAlert::SetSharedDelegate(&listener);
    DravikOSAlert_Show("T", "M", "Yes<!--!>No");
    DravikOSAlert& alert = DravikOSAlert::SharedInstance();
    alert.DidDismissWithButtonIndex(1);
    alert.DidDismissWithButtonIndex(2);
    alert.DidDismissWithButtonIndex(-1);
    EXPECT_EQ(listener.calls, (Items{"0 Yes", "-1 ", "-1 "}));
    EXPECT_EQ(replies, (Items{"DravikOSAlertManager DismissAlert 0<!--!>Yes", "DravikOSAlertManager DismissAlert -1",
                              "DravikOSAlertManager DismissAlert -1"}));
}

class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        systemui::Reset();
        rootView.SetFrame(0.0f, 0.0f, 320.0f, 568.0f);
        root.setView(&rootView);
        SetWindowRootViewControllerQuietly(&root);
    }
    void TearDown() override
    {
        DravikOSActivityView::RemoveActivityView();
        SetWindowRootViewControllerQuietly(nullptr);
        RunLoop::Reset();
        systemui::Reset();
    }
    static void FinishAnimations() { RunLoop::RunOneTurn(); }

    View rootView{0.0f, 0.0f, false};
    ViewController root;
};

TEST_F(OverlayTest, BackgroundAlphaIsClampedToZeroAndOne)
{
    const struct
    {
        float given, drawn;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}, {0.35f, 0.35f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        DravikOSActivityView_Show("t", "m", c.given, false);
        ASSERT_NE(DravikOSActivityView::Current(), nullptr);
        EXPECT_EQ(DravikOSActivityView::Current()->GetBackgroundAlpha(), c.drawn) << c.given;
    }
}

TEST_F(OverlayTest, TheBoxIsLaidOutAroundTheIndicatorAndTheTexts)
{
    DravikOSActivityView_Show("", "", 0.5f, false);
    DravikOSActivityView* view = DravikOSActivityView::Current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSuperview(), &rootView);
    const ActivityRect box = DravikOSActivityView::FrameOf(view->AlertView());
    EXPECT_EQ(box.height, 57.0f); // 37 + 20, neither text
    EXPECT_EQ(box.width, 77.0f);  // the empty labels take the indicator's width + 10
    EXPECT_EQ(box.x, std::floor((320.0f - 77.0f) / 2.0f));
    EXPECT_EQ(box.y, std::floor((568.0f - 57.0f) / 2.0f));
    EXPECT_EQ(DravikOSActivityView::FrameOf(view->ActivityIndicator()).y, 10.0f);

    // No title: the indicator 10 below the box's top, the message 47 below the indicator's top.
    DravikOSActivityView_Show("", "Loading the next region", 0.5f, false);
    view = DravikOSActivityView::Current();
    const ActivityRect indicator = DravikOSActivityView::FrameOf(view->ActivityIndicator());
    const ActivityRect message = DravikOSActivityView::FrameOf(view->ActivityMessage());
    EXPECT_EQ(indicator.y, 10.0f);
    EXPECT_EQ(message.y, indicator.y + 47.0f);
    EXPECT_EQ(indicator.width, 37.0f);
    float width = 0.0f, height = 0.0f;
    ActivityLabel::MeasureText("Loading the next region", width, height);
    const ActivityRect withMessage = DravikOSActivityView::FrameOf(view->AlertView());
    EXPECT_EQ(withMessage.height, 57.0f + height + 10.0f);
    EXPECT_EQ(withMessage.width, width + 30.0f);
    EXPECT_EQ(message.x, std::floor((withMessage.width - width) / 2.0f));

    // A title pushes the indicator below it.
    DravikOSActivityView_Show("Wait", "", 0.5f, false);
    view = DravikOSActivityView::Current();
    const ActivityRect title = DravikOSActivityView::FrameOf(view->ActivityTitle());
    EXPECT_EQ(title.y, 10.0f);
    EXPECT_EQ(DravikOSActivityView::FrameOf(view->ActivityIndicator()).y, title.height + 20.0f);
}

TEST_F(OverlayTest, ANewOverlayReplacesTheOldOneAtOnceAndHidingNothingDoesNothing)
{
    DravikOSActivityView_Hide(true);
    DravikOSActivityView_Hide(false);
    EXPECT_TRUE(systemui::TakeJournal().empty());

    DravikOSActivityView_Show("a", "", 0.5f, true);
    DravikOSActivityView* first = DravikOSActivityView::Current();
    EXPECT_EQ(first->GetBoxScale(), 2.5f);
    EXPECT_EQ(first->GetAlpha(), 0.0f);
    DravikOSActivityView_Show("b", "", 0.5f, false);
    DravikOSActivityView* second = DravikOSActivityView::Current();
    EXPECT_EQ(rootView.GetSubviews(), std::vector<View*>{second});
    EXPECT_EQ(second->ActivityTitle().text, "b");
    FinishAnimations(); // the first one's show animation has nothing left to finish
    EXPECT_EQ(DravikOSActivityView::Current(), second);
    EXPECT_EQ(second->GetAlpha(), 1.0f);
}

TEST_F(OverlayTest, AnAnimatedHideKeepsTheOverlayUntilItsAnimationEnds)
{
    DravikOSActivityView_Show("a", "", 0.5f, true);
    FinishAnimations();
    DravikOSActivityView* view = DravikOSActivityView::Current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetBoxScale(), 1.0f);
    EXPECT_EQ(view->GetAlpha(), 1.0f);
    DravikOSActivityView_Hide(true);
    EXPECT_EQ(DravikOSActivityView::Current(), view);
    FinishAnimations();
    EXPECT_EQ(DravikOSActivityView::Current(), nullptr);
    EXPECT_TRUE(rootView.GetSubviews().empty());

    // An overlay shown while the old one shrinks stays when that animation ends.
    DravikOSActivityView_Show("old", "", 0.5f, false);
    DravikOSActivityView_Hide(true);
    DravikOSActivityView_Show("new", "", 0.5f, false);
    FinishAnimations();
    ASSERT_NE(DravikOSActivityView::Current(), nullptr);
    EXPECT_EQ(DravikOSActivityView::Current()->ActivityTitle().text, "new");
}

} // namespace
