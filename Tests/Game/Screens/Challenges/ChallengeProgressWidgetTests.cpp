// The in-run challenge widget over the stand-in scene: goal markers along a
// 400-wide bar, the fill and the moving marker, the value label, goal
// changes with their banner and completion, the handler kept once across
// runs and dropped with the widget, an event's tiers with its participation
// tier first, and goal lists from a download that fall back.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Screens/Challenges/ChallengeProgressWidget.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::ChallengeProgressWidget;
using Quenmoor::EventDefinition;
using Quenmoor::EventManager;

// Assembles the widget by hand from the parts a scene would give it, and puts an event service in
// the registry. No challenge runs until a test calls Run, and the widget takes it up when the test
// calls Setup.
class ChallengeWidgetTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        service = zelkor::New<EventManager>();
        Quenmoor::GameRegistry::eventService = service;
        GameObject* root = fakehierarchy::Make("Widget");
        widget = root->AddComponent<ChallengeProgressWidget>();
        widget->contentRoot = fakehierarchy::Make("Content", root);
        GameObject* barObject = fakehierarchy::Make("Bar", root);
        bar = barObject->AddComponent<Quenmoor::UIFillBar>();
        auto* fill = fakehierarchy::Make("Fill", barObject)->AddComponent<Quenmoor::UIAtlasSprite>();
        // The width of 400 is the length every expected position is worked out from: a goal of 100
        // out of 500 sits at 100 / 500 * 400 = 80.
        fill->set_width(400);
        bar->set_fillWidget(fill);
        marker = fakehierarchy::Make("Marker", root)->AddComponent<Quenmoor::UIAtlasSprite>();
        // Deliberately not the 30 x 30 that the widget gives the marker, so the size checks prove
        // that it was resized.
        marker->SetSize(20, 40);
        widget->progressMarker = marker;
        widget->progressBar = bar;
        widget->valueLabel = MakeLabel("Value", root);
        widget->stateIcon = fakehierarchy::Make("State", root)->AddComponent<Quenmoor::UIAtlasSprite>();
        GameObject* prefab = fakehierarchy::Make("MarkerPrefab");
        // The tests read each goal marker's colour through its sprite, so the prefab has to carry
        // one.
        prefab->AddComponent<Quenmoor::UIAtlasSprite>();
        widget->goalMarkerPrefab = prefab;
        widget->goalMarkerParent = fakehierarchy::Make("Markers", root);
        GameObject* bannerObject = fakehierarchy::Make("Banner", root);
        banner = bannerObject->AddComponent<Quenmoor::ChallengeGoalBanner>();
        tween = bannerObject->AddComponent<Quenmoor::TweenAlpha>();
        banner->showTween = tween;
        // The banner starts hidden; otherwise a test could not tell a banner that was raised from
        // one that was there all along.
        bannerObject->SetActive(false);
        widget->banner = banner;
    }
    void TearDown() override
    {
        Quenmoor::GameRegistry::eventService = nullptr;
        PopupTest::TearDown();
    }

    // Makes a new challenge the service's current one, replacing the last. The event and its id
    // are set together, as the tests that end a run also clear both, to null and -1. The widget is
    // not told: Setup or UpdateProgress has to follow.
    EventDefinition* Run(const std::vector<int32_t>& goals, int32_t value)
    {
        auto* challenge = zelkor::New<EventDefinition>();
        challenge->id = 41;
        challenge->displayName = ZSTR("Dash");
        for (int32_t threshold : goals)
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            tier->threshold = threshold;
            challenge->activeTiers->Add(tier);
        }
        challenge->goal->shownProgress = value;
        service->currentEvent = challenge;
        service->currentEventId = challenge->id;
        return challenge;
    }
    // Raises the service's own event, so it reaches the widget only while Setup has it subscribed.
    // The arguments are tier indices, not thresholds.
    void RaiseGoal(int32_t previous, int32_t next)
    {
        service->TierProgressChanged.Raise(service->currentEvent, previous, next);
    }
    int32_t Handlers()
    {
        auto* handlers = service->TierProgressChanged.Get();
        // An event without handlers yields null here, which counts as 0.
        return handlers ? handlers->GetInvocationCount() : 0;
    }
    float MarkerX(int32_t i) { return (*widget->goalMarkers)[i]->get_transform()->get_localPosition().x; }
    bool MarkerShown(int32_t i) { return (*widget->goalMarkers)[i]->get_gameObject()->get_activeSelf(); }

    EventManager* service = nullptr;
    ChallengeProgressWidget* widget = nullptr;
    Quenmoor::UIFillBar* bar = nullptr;
    Quenmoor::UIAtlasSprite* marker = nullptr;
    Quenmoor::ChallengeGoalBanner* banner = nullptr;
    Quenmoor::TweenAlpha* tween = nullptr;
};

TEST_F(ChallengeWidgetTest, GoalMarkersSitAlongTheBarTheFirstHiddenAndNoneForTheLastGoal)
{
    Run({100, 250, 500}, 0);
    widget->Setup();
    // Three goals make two markers, since the last goal is the end of the bar itself.
    ASSERT_EQ(widget->goalMarkers->get_Count(), 2);
    // The first marker is placed even though it is hidden: 100 / 500 * 400 = 80, and the second
    // lands at 250 / 500 * 400 = 200.
    EXPECT_FLOAT_EQ(MarkerX(0), 80.0f);
    EXPECT_FLOAT_EQ(MarkerX(1), 200.0f);
    EXPECT_FALSE(MarkerShown(0));
    EXPECT_TRUE(MarkerShown(1));

    // A later run with fewer goals hides the surplus marker and reuses the rest.
    Run({300, 600}, 0);
    widget->Setup();
    // The surplus marker stays in the list for a later run with more goals, so the count is still
    // 2. The first now stands for 300 of 600, which is 200.
    EXPECT_EQ(widget->goalMarkers->get_Count(), 2);
    EXPECT_FALSE(MarkerShown(1));
    EXPECT_FLOAT_EQ(MarkerX(0), 200.0f);
}

TEST_F(ChallengeWidgetTest, AnEventsParticipationGoalAtZeroKeepsEachMarkerAtItsTierIndex)
{
    // An event's tiers: its participation tier (0), then 100, 500 and 1500,
    // on the 400 bar; 120 has reached tier 1.
    Run({0, 100, 500, 1500}, 120);
    LogLines();
    widget->Setup();
    // A first goal of 0 is a valid list: it must not be reported as a fallback.
    EXPECT_TRUE(ErrorLines().empty());
    ASSERT_EQ(widget->goalMarkers->get_Count(), 3);
    EXPECT_FALSE(MarkerShown(0));
    EXPECT_TRUE(MarkerShown(1));
    // The scale runs from 0 to the last goal: 100 of 1500 is about 26.7 along the bar and 500 is
    // about 133.3.
    EXPECT_FLOAT_EQ(MarkerX(1), 100.0f / 1500.0f * 400.0f);
    EXPECT_FLOAT_EQ(MarkerX(2), 500.0f / 1500.0f * 400.0f);
    // A red channel of 0.5 marks a reached goal and 1 an open one. The value 120 is past 100 but
    // short of 500.
    EXPECT_EQ((*widget->goalMarkers)[1]->get_color().r, 0.5f);
    EXPECT_EQ((*widget->goalMarkers)[2]->get_color().r, 1.0f);

    // The service's tier indices are the markers': tier 2 turns the 500
    // marker and slides the banner in; only tier 3 completes the event.
    RaiseGoal(1, 2);
    EXPECT_EQ((*widget->goalMarkers)[2]->get_color().r, 0.5f);
    EXPECT_TRUE(widget->IsBannerVisible());
    EXPECT_EQ(widget->stateIcon->get_spriteName()->ToUtf8(), ChallengeProgressWidget::RunningSprite()->ToUtf8());
    // With four tiers the last index is 3, so this step completes the event where the one to 2 did
    // not.
    RaiseGoal(2, 3);
    EXPECT_EQ(widget->stateIcon->get_spriteName()->ToUtf8(), ChallengeProgressWidget::CompletedSprite()->ToUtf8());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(ChallengeWidgetTest, DownloadedGoalsThatFallBackAreLoggedAndDrawnWithinTheBar)
{
    Run({250, 0, 100, -5, 500}, 0);
    LogLines();
    widget->Setup();
    // Two of the goals are out of order, 0 after 250 and -5 after 100, yet the whole list is
    // reported once.
    EXPECT_EQ(ErrorLines().size(), 1u);
    ASSERT_EQ(widget->goalMarkers->get_Count(), 4);
    // Goals of 0 and -5 both land at the bar's start, so a negative one cannot push its marker off
    // the left end; 100 of 500 is 80 as usual.
    for (auto [i, x] : {std::pair{1, 0.0f}, {2, 80.0f}, {3, 0.0f}})
        EXPECT_FLOAT_EQ(MarkerX(i), x) << i;

    // A last goal below 1: no markers, the bar left empty, nothing past the list.
    Run({5, 0}, 10);
    widget->Setup();
    // A value other than 0 is set first, so the check shows that the update emptied the bar rather
    // than found it empty.
    bar->set_value(0.25f);
    widget->UpdateProgress();
    EXPECT_FLOAT_EQ(bar->get_value(), 0.0f);
    // Index 5 lies beyond the two goals. The call has no expectation after it: returning without
    // reading past the list is the check.
    widget->OnGoalChanged(service->currentEvent, 0, 5);
}

TEST_F(ChallengeWidgetTest, TheBarAndTheMarkerFollowTheValue)
{
    struct Case
    {
        int32_t value;
        float fill;
        int32_t left, right;
    };
    // The marker's centre sits at the fill fraction of the 400 bar: offsets
    // from the right end, with the marker grown to 30 x 30.
    for (const Case& c : {Case{0, 0.0f, -415, -385}, Case{250, 0.5f, -215, -185}, Case{600, 1.0f, -15, 15}})
    {
        // Each case brings a new challenge, but only the first runs Setup. The later ones pass
        // only if UpdateProgress reads the service's current challenge afresh.
        EventDefinition* challenge = Run({100, 250, 500}, c.value);
        if (c.value == 0)
            widget->Setup();
        challenge->goal->shownProgress = c.value;
        widget->UpdateProgress();
        EXPECT_FLOAT_EQ(bar->get_value(), c.fill) << c.value;
        EXPECT_EQ(marker->get_width(), 30);
        EXPECT_EQ(marker->get_height(), 30);
        // At 250 of 500 the centre is 200 along the bar, or -200 from its right end, and half the
        // marker's 30 on either side gives -215 and -185. A value of 600 is past the last goal and
        // stays at the full bar: -15 and 15.
        EXPECT_EQ(marker->leftEdge->offset, c.left) << c.value;
        EXPECT_EQ(marker->rightEdge->offset, c.right) << c.value;
    }
}

TEST_F(ChallengeWidgetTest, TheValueLabelIsWrittenOnlyWhenTheValueChanges)
{
    EventDefinition* challenge = Run({100, 500}, 40);
    widget->Setup();
    EXPECT_EQ(widget->valueLabel->get_text()->ToUtf8(), "40");
    // A text the widget would never write itself: if it survives an update at the same value, the
    // label was left alone.
    widget->valueLabel->set_text(ZSTR("kept"));
    widget->UpdateProgress();
    EXPECT_EQ(widget->valueLabel->get_text()->ToUtf8(), "kept");
    challenge->goal->shownProgress = 41;
    widget->UpdateProgress();
    EXPECT_EQ(widget->valueLabel->get_text()->ToUtf8(), "41");
}

TEST_F(ChallengeWidgetTest, GoalChangesShowTheBannerOnlyWhenAGoalIsGainedAndMarkTheLastAsComplete)
{
    Run({100, 250, 500}, 0);
    widget->Setup();
    EXPECT_EQ(widget->stateIcon->get_spriteName()->ToUtf8(), ChallengeProgressWidget::RunningSprite()->ToUtf8());
    struct Case
    {
        int32_t previous, next;
        bool banner;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 1, false}, Case{0, 1, true}})
    {
        // Hidden before each case, so a banner left up by one case cannot pass for the next one's.
        banner->Hide();
        RaiseGoal(c.previous, c.next);
        EXPECT_EQ(widget->IsBannerVisible(), c.banner) << c.previous << " -> " << c.next;
    }
    // The last case reached index 1, so that marker is dimmed. The challenge keeps its running
    // icon, because the last of the three goals has index 2.
    EXPECT_EQ((*widget->goalMarkers)[1]->get_color().r, 0.5f);
    EXPECT_EQ(widget->stateIcon->get_spriteName()->ToUtf8(), ChallengeProgressWidget::RunningSprite()->ToUtf8());

    // A new goal of 0 above nothing shows no banner, yet the last goal reached
    // through a non-increase still completes the challenge.
    banner->Hide();
    RaiseGoal(2, 2);
    EXPECT_FALSE(widget->IsBannerVisible());
    EXPECT_EQ(widget->stateIcon->get_spriteName()->ToUtf8(), ChallengeProgressWidget::CompletedSprite()->ToUtf8());
}

TEST_F(ChallengeWidgetTest, TheBannerHoldsBeforeItPlaysOutAndHides)
{
    // No challenge is set up here, so the flag that Setup would raise is raised by hand.
    widget->challengeActive = true;
    widget->ShowBanner();
    ASSERT_TRUE(banner->IsVisible());
    EXPECT_EQ(tween->startDelay, 0.0f);
    Quenmoor::EventDelegate::Execute(tween->finishedCallbacks);
    // The first finish does not hide the banner. It leads to a second play with a start delay of
    // 2.65, which is in place once a frame has passed; the finish of that play hides it.
    NextFrame();
    EXPECT_FLOAT_EQ(tween->startDelay, 2.65f);
    EXPECT_TRUE(banner->IsVisible());
    widget->ShowBanner(); // visible: nothing restarts
    EXPECT_FLOAT_EQ(tween->startDelay, 2.65f);
    Quenmoor::EventDelegate::Execute(tween->finishedCallbacks);
    EXPECT_FALSE(banner->IsVisible());
}

TEST_F(ChallengeWidgetTest, EveryRunKeepsOneGoalHandlerAndTheDestroyedWidgetNone)
{
    Run({100, 250, 500}, 0);
    widget->Setup();
    // A second Setup for the same challenge must not add a second handler, or each goal change
    // would be handled twice.
    widget->Setup();
    Run({100, 500}, 0);
    widget->Setup();
    EXPECT_EQ(Handlers(), 1);

    // A run without a challenge lets go; the next one listens again.
    service->currentEvent = nullptr;
    service->currentEventId = -1;
    // Setup without a current challenge also unsubscribes, so a plain run leaves nothing
    // listening.
    widget->Setup();
    EXPECT_EQ(Handlers(), 0);
    Run({100, 500}, 0);
    widget->Setup();
    EXPECT_EQ(Handlers(), 1);

    // The level unloads: the engine's destroy message drops the handler.
    zelkor::New<Quenmoor::EventDelegate>(widget, ZSTR("OnDestroy"))->Execute();
    // The service outlives the widget, so a handler left behind would be called on a destroyed
    // object.
    EXPECT_EQ(Handlers(), 0);
}

TEST_F(ChallengeWidgetTest, AChallengeRunAfterAPlainOneShowsItsContentAtOnce)
{
    widget->contentRoot->AddComponent<Quenmoor::UIAtlasSprite>();
    auto* fade = widget->contentRoot->AddComponent<Quenmoor::TweenAlpha>();
    widget->fadeTween = fade;
    Run({100, 500}, 0);
    widget->Setup();
    // Leaves the content fully transparent, as it is after a fade. Without a reset in Setup the
    // next challenge would start out invisible.
    fade->set_value(0.0f); // the run's fade played out
    service->currentEvent = nullptr;
    service->currentEventId = -1;
    widget->Setup();

    Run({100, 500}, 40);
    widget->Setup();
    // Checked straight after Setup with no frame run, so the value must have been restored by
    // Setup itself.
    EXPECT_EQ(fade->get_value(), 1.0f) << "shown during the fade's delay";
}

TEST_F(ChallengeWidgetTest, CategoriesMapToTheirIconsAndAnUnknownOneToTheDefault)
{
    // The icons are compared with each other instead of with fixed names, so renaming a sprite
    // does not break the test. Category 2 is the unknown one that gets the default.
    EXPECT_NE(ChallengeProgressWidget::CategorySprite(0)->ToUtf8(),
              ChallengeProgressWidget::CategorySprite(1)->ToUtf8());
    EXPECT_NE(ChallengeProgressWidget::CategorySprite(3)->ToUtf8(),
              ChallengeProgressWidget::CategorySprite(5)->ToUtf8());
    EXPECT_EQ(ChallengeProgressWidget::CategorySprite(2)->ToUtf8(),
              ChallengeProgressWidget::DefaultCategorySprite()->ToUtf8());
}

} // namespace
