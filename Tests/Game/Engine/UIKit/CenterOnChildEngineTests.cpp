// Centring a scroll view on a child over the real engine: a carousel of five
// 400-unit pages, sorted by name in a grid, under a clipped scroll view at
// the screen's centre, swiped through the event camera's scripted touches.
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/WrapContent.h"
#include "Game/UIKit/Internal/SpringPanel.h"
#include "Tests/Game/Engine/UIKit/DragEngineSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::CenterScrollViewOnChild;
using Quenmoor::UIScroller;

// Lays out five named pages in a clipped scroll view and checks which page the centring component
// picks after swipes, clicks and direct snaps. Input goes through scripted touches: a drag moves
// the scroll view, its end triggers a snap, and a spring then carries the panel to the chosen
// page. Tests therefore idle long enough for the spring to settle before the next gesture. Most of
// them start the carousel through Carousel(), while the rest use the bare fixture.
class CenterTest : public dragengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        cam->touchDragPixels = 10.0f;
        viewObject = Make("Carousel", panelObject);
        viewObject->set_layer(dragengine::kUiLayer);
        view = viewObject->AddComponent<Quenmoor::UIPanel>();
        view->set_clipping(Quenmoor::UIPanel::ClipMode::SoftEdge);
        // The window is as wide as one grid cell, so a centred page fills the view and its
        // neighbours start right at the edges.
        view->set_baseClipRegion(api::Vector4(0, 0, 400, 300));
        scroller = viewObject->AddComponent<UIScroller>();
        pagesObject = Make("Pages", viewObject);
        auto* grid = pagesObject->AddComponent<Quenmoor::UIGridLayout>();
        // Sorted by name, P0 to P4 run from left to right, so pages[i] is centred 400 * i units
        // from the first page.
        grid->order = Quenmoor::GridOrder::ByName;
        grid->cellSizeX = 400;
        for (int i = 0; i < 5; ++i)
        {
            // Every page starts at the same spot. They spread out only when the grid lays them
            // out, which needs a frame.
            api::GameObject* page = Touchable(("P" + std::to_string(i)).c_str(), 0, 0, 300, pagesObject);
            page->AddComponent<Quenmoor::DragScrollView>();
            pages.push_back(page);
        }
    }
    CenterScrollViewOnChild* Carousel(float flickThreshold)
    {
        auto* centre = pagesObject->AddComponent<CenterScrollViewOnChild>();
        centre->flickThreshold = flickThreshold;
        // Lets the grid place the pages and the component start up. From here on the first page is
        // centred.
        Frame();
        return centre;
    }
    // A quick swipe along x through the view's centre, three frames.
    void SwipeX(float pixels) { Swipe(Vector2(512, 384), Vector2(512 + pixels, 384), 3); }
    // Gives 0 when there is no spring as well as when the spring aims at 0, so a zero alone does
    // not prove that one is running.
    float SpringTargetX()
    {
        auto* spring = viewObject->GetComponent<Quenmoor::SpringPanel>();
        return spring ? spring->target.x : 0.0f;
    }

    api::GameObject* viewObject = nullptr;
    Quenmoor::UIPanel* view = nullptr;
    UIScroller* scroller = nullptr;
    api::GameObject* pagesObject = nullptr;
    std::vector<api::GameObject*> pages;
};

TEST_F(CenterTest, AQuickSwipePastTheFlickThresholdMovesOnePageAndAShorterOneSettlesBack)
{
    CenterScrollViewOnChild* centre = Carousel(50);
    EXPECT_EQ(centre->get_centeredObject(), pages[0]);
    EXPECT_EQ(scroller->pageSnapper.Get(), centre);
    // 40 pixels is below the threshold of 50 and far less than half a page, so the first page
    // stays nearest and is chosen again.
    SwipeX(-40);
    EXPECT_EQ(centre->get_centeredObject(), pages[0]);
    EXPECT_FLOAT_EQ(SpringTargetX(), 0.0f);
    Idle(120);
    // 60 pixels passes the threshold, so the carousel turns one page although the first is still
    // nearest. The panel has to move left by one cell, to -400.
    SwipeX(-60);
    EXPECT_EQ(centre->get_centeredObject(), pages[1]);
    EXPECT_FLOAT_EQ(SpringTargetX(), -400.0f);
    Idle(240);
    EXPECT_NEAR(viewObject->get_transform()->get_localPosition().x, -400.0f, 0.5f);
    // The clip region moved the other way: the window stayed put.
    EXPECT_NEAR(view->get_clipScroll().x, 400.0f, 0.5f);
    SwipeX(-60);
    EXPECT_EQ(centre->get_centeredObject(), pages[2]);
    Idle(240);
    SwipeX(60);
    EXPECT_EQ(centre->get_centeredObject(), pages[1]);
}

TEST_F(CenterTest, OnTheFirstPageASwipeBackStaysUnlessTheCarouselWraps)
{
    CenterScrollViewOnChild* centre = Carousel(50);
    SwipeX(60);
    EXPECT_EQ(centre->get_centeredObject(), pages[0]);
    Idle(240);
    auto* wrap = pagesObject->AddComponent<Quenmoor::WrapContent>();
    // Switched off so that it does not rearrange pages itself. Its presence alone makes the swipe
    // back from the first page go round to the last.
    wrap->set_enabled(false);
    SwipeX(60);
    EXPECT_EQ(centre->get_centeredObject(), pages[4]);
}

TEST_F(CenterTest, InactivePagesAreNeverChosenAndOnCenteredHearsEveryCentring)
{
    CenterScrollViewOnChild* centre = Carousel(0);
    std::vector<api::GameObject*> heard;
    // Set after the start-up frame, so the first automatic centring is not in the list.
    centre->onCentered =
        CenterScrollViewOnChild::CenteredCallback::Create([&](api::GameObject* o) { heard.push_back(o); });
    pages[0]->SetActive(false);
    centre->SnapToNearest();
    EXPECT_EQ(centre->get_centeredObject(), pages[1]);
    EXPECT_EQ(heard, std::vector<api::GameObject*>{pages[1]});
    for (api::GameObject* page : pages)
        page->SetActive(false);
    centre->SnapToNearest();
    // No active page: nothing is centred, and the callback hears none.
    EXPECT_EQ(centre->get_centeredObject(), nullptr);
    EXPECT_EQ(heard, (std::vector<api::GameObject*>{pages[1], nullptr}));
}

TEST_F(CenterTest, ItsDragEndHandlerJoinsTheScrollViewOnceHoweverOftenItSnaps)
{
    CenterScrollViewOnChild* centre = Carousel(0);
    int centrings = 0;
    centre->onCentered = CenterScrollViewOnChild::CenteredCallback::Create([&](api::GameObject*) { ++centrings; });
    // If every snap added the handler again, the single drag end below would centre several times.
    for (int i = 0; i < 3; ++i)
        centre->SnapToNearest();
    centrings = 0;
    ASSERT_NE(scroller->onDragEnded, nullptr);
    // Raises the drag end directly, with no touches, so exactly one centring is due.
    scroller->onDragEnded->Invoke();
    EXPECT_EQ(centrings, 1);
    // Once disabled, the component must no longer react to the scroll view's event, and the count
    // stays at 1.
    centre->set_enabled(false);
    scroller->onDragEnded->Invoke();
    EXPECT_EQ(centrings, 1);
}

TEST_F(CenterTest, WithoutAPanelOnCenteredReceivesNone)
{
    api::GameObject* bare = Make("Bare");
    auto* plain = bare->AddComponent<UIScroller>();
    api::GameObject* holder = Make("Holder", bare);
    auto* centre = holder->AddComponent<CenterScrollViewOnChild>();
    centre->scroller = plain;
    int calls = 0;
    // Starts as a real page, so a null at the end can only have come from the callback.
    api::GameObject* last = pages[0];
    centre->onCentered = CenterScrollViewOnChild::CenteredCallback::Create(
        [&](api::GameObject* o)
        {
            ++calls;
            last = o;
        });
    centre->SnapTo(Make("Page", holder)->get_transform());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(centre->get_centeredObject(), nullptr);
}

TEST_F(CenterTest, AClickCentresItsPageOnlyWhileTheCarouselIsEnabled)
{
    CenterScrollViewOnChild* centre = Carousel(50);
    pages[1]->AddComponent<Quenmoor::CenterScrollViewOnClick>();
    Idle(2);
    // P1 peeks in at the view's right edge.
    scroller->MoveBy(Vector3(-150, 0, 0));
    Idle(2);
    centre->set_enabled(false);
    auto* spring = viewObject->GetComponent<Quenmoor::SpringPanel>();
    // Recorded beforehand because a spring may or may not be active already. The click must leave
    // that as it was.
    const bool running = spring && spring->get_enabled();
    Step({At(1, 0, 650, 384)});
    Step({At(1, 3, 650, 384)});
    EXPECT_EQ(centre->get_centeredObject(), pages[0]);
    spring = viewObject->GetComponent<Quenmoor::SpringPanel>();
    EXPECT_EQ(spring && spring->get_enabled(), running);
    centre->set_enabled(true);
    // Gives any spring time to finish, so that it does not pull against the next move.
    Idle(240);
    scroller->MoveBy(Vector3(-150, 0, 0));
    Idle(2);
    Step({At(1, 0, 650, 384)});
    Step({At(1, 3, 650, 384)});
    EXPECT_EQ(centre->get_centeredObject(), pages[1]);
    EXPECT_FLOAT_EQ(SpringTargetX(), -400.0f);
}

TEST_F(CenterTest, WithoutACarouselAClickSpringsTheClippingPanelOnlyAlongTheScrollViewsAxis)
{
    pages[1]->AddComponent<Quenmoor::CenterScrollViewOnClick>();
    // Raises the view by 30, which is why the taps below use y = 384 + 30.
    viewObject->get_transform()->set_localPosition(Vector3(0, 30, 0));
    Frame();
    scroller->MoveBy(Vector3(-150, 0, 0));
    Idle(2);
    Step({At(1, 0, 650, 414)});
    Step({At(1, 3, 650, 414)});
    auto* spring = viewObject->GetComponent<Quenmoor::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_FLOAT_EQ(spring->target.x, -400.0f);
    // The view scrolls sideways only, so the goal keeps the current height of 30 instead of
    // pulling the panel back to 0.
    EXPECT_FLOAT_EQ(spring->target.y, 30.0f);
    EXPECT_FLOAT_EQ(spring->strength, 6.0f);
}

TEST_F(CenterTest, ASnapperWithoutAScrollViewWarnsAndSwitchesItselfOff)
{
    api::GameObject* lone = Make("Lone");
    auto* centre = lone->AddComponent<CenterScrollViewOnChild>();
    // The search for a scroll view happens during this frame. Finding none, the component logs a
    // single warning and disables itself.
    Frame();
    EXPECT_EQ(CountLogLines("CenterScrollViewOnChild needs a UIScroller"), 1);
    EXPECT_FALSE(centre->get_enabled());
}

} // namespace
