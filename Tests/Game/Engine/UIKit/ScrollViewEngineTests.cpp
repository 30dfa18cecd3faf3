// The scroll view over the real engine: an orthographic event camera whose
// world units are the screen's pixels, a clipped 200 x 200 view at the
// screen's centre, content widgets with colliders and drag forwarding, and
// touches from a scripted table on the suite's virtual clock. Positions,
// clip offsets, bar values and alphas are read back.
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/SpringPanel.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Quenmoor::DragScrollView;
using Quenmoor::ScrollAxisMode;
using Quenmoor::ScrollBarVisibility;
using Quenmoor::ScrollReleaseMode;
using Quenmoor::UICamera;
using Quenmoor::UIElement;
using Quenmoor::UIPanel;
using Quenmoor::UIScroller;
using Quenmoor::UIScrollerBar;
using Touch = Quenmoor::UICamera::Touch;

constexpr int32_t kUiLayer = 29;
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

std::vector<Touch> g_Touches;

int32_t ScriptedCount()
{
    return int32_t(g_Touches.size());
}
Touch ScriptedTouch(int32_t i)
{
    return g_Touches[size_t(i)];
}
bool NoKey(int32_t)
{
    return false;
}

class ScrollViewTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        const int32_t count = api::Camera::get_allCamerasCount();
        auto* cameras = System::Array<api::Camera*>::New(count > 0 ? count : 1);
        const int32_t found = count > 0 ? api::Camera::GetAllCameras(cameras) : 0;
        for (int32_t i = 0; i < found; ++i)
        {
            api::Camera* camera = (*cameras)[i];
            m_Masks.emplace_back(camera, camera->get_cullingMask());
            camera->set_cullingMask(camera->get_cullingMask() & ~(1 << kUiLayer));
        }
        g_Touches.clear();
        m_ScreenW = GetScreenManager().GetWidth();
        m_ScreenH = GetScreenManager().GetHeight();
        SetCurrentRenderingSize(int(kWidth), int(kHeight));
        api::GameObject* camObject = Make("EventCamera");
        camObject->set_layer(kUiLayer);
        auto* camera = camObject->AddComponent<api::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(kHeight * 0.5f);
        camera->set_nearClipPlane(0.1f);
        camera->set_farClipPlane(100.0f);
        camera->set_cullingMask(1 << kUiLayer);
        camObject->get_transform()->set_position(Vector3(0, 0, -50));
        cam = camObject->AddComponent<UICamera>();
        cam->acceptTouch = true;
        cam->acceptMouse = false;
        UICamera::touchCountSource = UICamera::TouchCountQuery::Bind(&ScriptedCount);
        UICamera::touchSource = UICamera::TouchQuery::Bind(&ScriptedTouch);
        UICamera::keyDownQuery = UICamera::KeyStateQuery::Bind(&NoKey);
        UICamera::keyUpQuery = UICamera::KeyStateQuery::Bind(&NoKey);
        UICamera::keyHeldQuery = UICamera::KeyStateQuery::Bind(&NoKey);
        root = Make("Root");
        root->set_layer(kUiLayer);
        root->AddComponent<UIPanel>();
        Frame();
    }
    void TearDown() override
    {
        for (auto& [camera, mask] : m_Masks)
            if (api::Object::op_Implicit(camera.Get()))
                camera->set_cullingMask(mask);
        m_Masks.clear();
        UICamera::touchSource = nullptr;
        UICamera::touchCountSource = nullptr;
        SetCurrentRenderingSize(m_ScreenW, m_ScreenH);
        uikitengine::Suite::TearDown();
    }
    // A soft-clipped view of 200 x 200 (no soft edge) centred on screen.
    UIScroller* View(const char* name, ScrollAxisMode mode, float x = 0.0f)
    {
        api::GameObject* object = Make(name, root);
        object->set_layer(kUiLayer);
        object->get_transform()->set_localPosition(Vector3(x, 0, 0));
        auto* panel = object->AddComponent<UIPanel>();
        panel->set_clipping(Quenmoor::UIClipMode::SoftEdge);
        panel->set_softEdge(Vector2(0, 0));
        panel->set_baseClipRegion(Vector4(0, 0, 200, 200));
        auto* view = object->AddComponent<UIScroller>();
        view->axisMode = mode;
        return view;
    }
    // A widget of w x h whose centre sits at (x, y) of the view, which
    // forwards touches to the view.
    UIElement* Item(UIScroller* view, const char* name, float x, float y, int32_t w, int32_t h)
    {
        api::GameObject* object = Make(name, view->get_gameObject());
        object->set_layer(kUiLayer);
        object->get_transform()->set_localPosition(Vector3(x, y, 0));
        auto* widget = object->AddComponent<UIElement>();
        widget->SetSize(w, h);
        object->AddComponent<api::BoxCollider>()->set_size(Vector3(float(w), float(h), 1));
        object->AddComponent<DragScrollView>();
        return widget;
    }
    template <class Bar> Bar* MakeBar(const char* name)
    {
        api::GameObject* object = Make(name, root);
        auto* bar = object->AddComponent<Bar>();
        auto* fill = Make("Fill", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        fill->set_width(100);
        bar->set_fillWidget(fill);
        return bar;
    }
    void Step(std::vector<Touch> touches, double seconds = 1.0 / 60.0)
    {
        g_Touches = std::move(touches);
        s_Now += seconds - 1.0 / 60.0;
        Frame();
    }
    void Idle(int frames, double seconds = 1.0 / 60.0)
    {
        for (int i = 0; i < frames; ++i)
            Step({}, seconds);
    }
    // Screen point of a world point (the screen's centre is the origin).
    static Touch At(int32_t phase, float x, float y)
    {
        Touch t;
        t.touchId = 1;
        t.touchPhase = phase;
        t.screenPosition = Vector2(x + kWidth * 0.5f, y + kHeight * 0.5f);
        return t;
    }
    // Pressed at (x, y) in world units, moved by dx in steps, held there.
    void DragBy(float x, float y, float dx, float dy, int steps)
    {
        Step({At(0, x, y)});
        for (int i = 1; i <= steps; ++i)
            Step({At(1, x + dx * float(i) / float(steps), y + dy * float(i) / float(steps))});
    }
    void Release(float x, float y) { Step({At(3, x, y)}); }
    static Vector3 Local(UIScroller* view) { return view->get_transform()->get_localPosition(); }
    static Vector2 Clip(UIScroller* view) { return view->get_ownerPanel()->get_clipScroll(); }

    UICamera* cam = nullptr;
    api::GameObject* root = nullptr;
    int m_ScreenW = 0;
    int m_ScreenH = 0;
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> m_Masks;
};

TEST_F(ScrollViewTest, FittingContentStaysStillWhenLockedAndOtherwiseMovesAndSpringsBack)
{
    for (bool locked : {true, false})
    {
        UIScroller* view = View(locked ? "Locked" : "Loose", ScrollAxisMode::XOnly);
        view->lockWhenFitting = locked;
        Item(view, "Small", 0, 0, 100, 100);
        Frame();
        DragBy(0, 0, 150, 0, 10);
        if (locked)
        {
            EXPECT_FALSE(view->isMoving);
            EXPECT_EQ(Local(view), Vector3(0, 0, 0));
        }
        else
        {
            EXPECT_TRUE(view->isMoving);
            // The first 45 pixels only start the drag.
            EXPECT_NEAR(Local(view).x, 105.0f, 1e-3f);
            EXPECT_NEAR(Clip(view).x, -105.0f, 1e-3f);
        }
        Release(150, 0);
        Idle(120);
        // Back inside: its right edge on the view's.
        const float rest = locked ? 0.0f : 50.0f;
        EXPECT_NEAR(Local(view).x, rest, 0.01f) << locked;
        EXPECT_NEAR(Clip(view).x, -Local(view).x, 0.01f) << locked;
        EXPECT_FALSE(view->isMoving) << locked;
        view->get_gameObject()->SetActive(false);
    }
}

TEST_F(ScrollViewTest, HalvedOverscrollFollowsAtHalfSpeedPastOneUnitAndSpringsBackWithStrengthEight)
{
    UIScroller* view = View("Strip", ScrollAxisMode::XOnly);
    view->halveOverscroll = true;
    view->easeDragStart = false;
    // 400 wide, its left edge on the view's left edge.
    Item(view, "Wide", 100, 0, 400, 100);
    Frame();
    // Pulled right, past the left edge: 10 in full, then every step halved.
    Step({At(0, 0, 0)});
    Step({At(1, 10, 0)});
    EXPECT_NEAR(Local(view).x, 0.0f, 1e-3f) << "still under the drag threshold";
    Step({At(1, 50, 0)});
    const float first = Local(view).x;
    EXPECT_NEAR(first, 50.0f, 1e-3f);
    Step({At(1, 60, 0)});
    EXPECT_NEAR(Local(view).x, first + 5.0f, 1e-3f);
    Step({At(1, 70, 0)});
    EXPECT_NEAR(Local(view).x, first + 10.0f, 1e-3f);
    Release(70, 0);
    auto* spring = view->GetComponent<Quenmoor::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_FLOAT_EQ(spring->strength, 8.0f);
    EXPECT_EQ(spring->target, Vector3(0, 0, 0));
    Idle(120);
    EXPECT_NEAR(Local(view).x, 0.0f, 0.01f);
    EXPECT_FALSE(view->isMoving);
}

TEST_F(ScrollViewTest, AWheelTurnedTheOtherWayDropsWhatIsLeftFirst)
{
    UIScroller* view = View("Wheel", ScrollAxisMode::XOnly);
    Item(view, "Wide", 100, 0, 400, 100);
    struct Case
    {
        float first;
        float second;
        float pending;
    };
    for (const Case& c : {Case{2, 1, 0.75f}, Case{2, -1, -0.25f}, Case{-2, 1, 0.25f}, Case{0, -1, -0.25f}})
    {
        view->pendingWheel = 0.0f;
        view->HandleWheel(c.first);
        view->HandleWheel(c.second);
        EXPECT_FLOAT_EQ(view->pendingWheel, c.pending) << c.first << " then " << c.second;
    }
    view->wheelSensitivity = 0.0f;
    view->HandleWheel(1.0f);
    EXPECT_FLOAT_EQ(view->pendingWheel, -0.25f);
}

TEST_F(ScrollViewTest, ResetWithTheTopLeftAnchorPutsTheContentsCornerOnTheViewsAndBothBarsReadZero)
{
    UIScroller* view = View("Sheet", ScrollAxisMode::XAndY);
    auto* across = MakeBar<UIScrollerBar>("Across");
    auto* down = MakeBar<UIScrollerBar>("Down");
    across->set_value(0.5f);
    down->set_value(0.5f);
    view->horizontalBar = across;
    view->verticalBar = down;
    // 400 x 400 around (50, -30): its top-left corner at (-150, 170).
    Item(view, "Sheet", 50, -30, 400, 400);
    Frame();
    view->ResetPosition();
    // The view's top-left corner is (-100, 100) in its own space.
    const Vector3 local = Local(view);
    EXPECT_NEAR(local.x, 50.0f, 1e-3f);
    EXPECT_NEAR(local.y, -70.0f, 1e-3f);
    EXPECT_NEAR(Clip(view).x, -50.0f, 1e-3f);
    EXPECT_NEAR(Clip(view).y, 70.0f, 1e-3f);
    EXPECT_FLOAT_EQ(across->get_value(), 0.0f);
    EXPECT_FLOAT_EQ(down->get_value(), 0.0f);
    EXPECT_FLOAT_EQ(across->get_spanFraction(), 0.5f);
    EXPECT_FLOAT_EQ(down->get_spanFraction(), 0.5f);

    // The bar drives the view back: the far end shows the content's right.
    across->set_value(1.0f);
    EXPECT_NEAR(Local(view).x, -150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(across->get_value(), 1.0f);
}

TEST_F(ScrollViewTest, WhileScrollingBarsFadeInAtSixAPerSecondAndOutAtThree)
{
    UIScroller* view = View("Fading", ScrollAxisMode::XOnly);
    view->barVisibility = ScrollBarVisibility::WhileScrolling;
    auto* bar = MakeBar<UIScrollerBar>("Bar");
    view->horizontalBar = bar;
    Item(view, "Wide", 100, 0, 400, 100);
    Frame();
    // Attached while the content overflows: shown, then fading at rest.
    EXPECT_LT(bar->get_alpha(), 1.0f);
    bar->set_alpha(1.0f);
    Idle(10);
    EXPECT_NEAR(bar->get_alpha(), 0.5f, 1e-4f);
    DragBy(0, 0, -60, 0, 3);
    const float held = bar->get_alpha();
    Step({At(1, -60, 0)});
    EXPECT_NEAR(bar->get_alpha(), std::fmin(held + 0.1f, 1.0f), 1e-4f);
    Release(-60, 0);
    Idle(60);
    EXPECT_FLOAT_EQ(bar->get_alpha(), 0.0f);
}

TEST_F(ScrollViewTest, OneGlideEndsInThePlaceWhateverTheFrameTimes)
{
    struct Case
    {
        const char* name;
        std::vector<double> frames;
    };
    std::vector<double> uneven;
    for (int i = 0; i < 50; ++i)
    {
        uneven.push_back(0.004);
        uneven.push_back(0.016);
    }
    const std::vector<Case> cases = {
        {"100 x 10 ms", std::vector<double>(100, 0.010)},
        {"50 x 20 ms", std::vector<double>(50, 0.020)},
        {"4 ms and 16 ms in turn", uneven},
    };
    std::vector<float> ends;
    for (const Case& c : cases)
    {
        UIScroller* view = View(c.name, ScrollAxisMode::XOnly);
        view->keepInView = false;
        Item(view, "Wide", 100, 0, 4000, 100);
        Frame();
        view->set_glideVelocity(Vector3(-40, 0, 0));
        for (double seconds : c.frames)
            Step({}, seconds);
        ends.push_back(Local(view).x);
        EXPECT_NEAR(Clip(view).x, -ends.back(), 1e-3f) << c.name;
        view->get_gameObject()->SetActive(false);
    }
    EXPECT_LT(ends[0], -100.0f);
    EXPECT_NEAR(ends[1], ends[0], 1e-3f);
    EXPECT_NEAR(ends[2], ends[0], 1e-3f);
}

TEST_F(ScrollViewTest, ContentWithoutWidgetsNeitherMovesNorGivesAFraction)
{
    UIScroller* view = View("Empty", ScrollAxisMode::XAndY);
    auto* bar = MakeBar<UIScrollerBar>("Bar");
    bar->set_value(0.25f);
    view->horizontalBar = bar;
    Item(view, "Holder", 0, 0, 100, 100)->set_enabled(false);
    Frame();
    DragBy(0, 0, 300, 0, 6);
    Release(300, 0);
    Idle(60);
    view->ResetPosition();
    view->RefreshBars(true);
    view->HandleWheel(1.0f);
    Idle(60);
    EXPECT_EQ(Local(view), Vector3(0, 0, 0));
    EXPECT_EQ(Clip(view), Vector2(0, 0));
    EXPECT_FLOAT_EQ(bar->get_value(), 0.25f);
}

TEST_F(ScrollViewTest, AForwarderWhoseItemMovedListsPassesTheNextPressToTheNewList)
{
    UIScroller* first = View("First", ScrollAxisMode::XOnly);
    UIScroller* second = View("Second", ScrollAxisMode::XOnly, 300);
    UIElement* item = Item(first, "Item", 0, 0, 100, 100);
    Item(second, "Other", 0, 0, 50, 50);
    Frame();
    auto* forward = item->GetComponent<DragScrollView>();
    EXPECT_EQ(forward->scrollView.Get(), first);
    Step({At(0, 0, 0)});
    EXPECT_TRUE(first->isPressed);
    // Dropped into the second list while held.
    item->get_transform()->SetParent(second->get_transform(), false);
    item->get_transform()->set_localPosition(Vector3(0, 0, 0));
    Release(0, 0);
    EXPECT_FALSE(first->isPressed);
    EXPECT_EQ(forward->scrollView.Get(), second);
    Step({At(0, 300, 0)});
    EXPECT_TRUE(second->isPressed);
    EXPECT_FALSE(first->isPressed);
    Release(300, 0);

    // A scroll view set by hand is kept.
    forward->scrollView = first;
    Step({At(0, 300, 0)});
    Release(300, 0);
    EXPECT_EQ(forward->scrollView.Get(), first);
}

TEST_F(ScrollViewTest, ControllerInputIsIgnoredAndTheListHoldsEnabledViewsOnly)
{
    UIScroller* view = View("Listed", ScrollAxisMode::XOnly);
    Item(view, "Wide", 100, 0, 400, 100);
    Frame();
    EXPECT_TRUE(UIScroller::get_enabledScrollers()->Contains(view));
    UICamera::inputScheme = Quenmoor::InputScheme::ControllerInput;
    view->HandlePress(true);
    EXPECT_FALSE(view->isPressed);
    UICamera::inputScheme = Quenmoor::InputScheme::TouchInput;
    view->set_enabled(false);
    EXPECT_FALSE(UIScroller::get_enabledScrollers()->Contains(view));
}

TEST_F(ScrollViewTest, OldAxisScalesAndResetPointsAreConvertedOnce)
{
    struct Case
    {
        Vector3 scale;
        ScrollAxisMode mode;
    };
    for (const Case& c : {Case{Vector3(1, 0, 0), ScrollAxisMode::XOnly}, Case{Vector3(0, 1, 0), ScrollAxisMode::YOnly},
                          Case{Vector3(1, 1, 0), ScrollAxisMode::XAndY},
                          Case{Vector3(0.5f, 2, 0), ScrollAxisMode::Weighted}})
    {
        api::GameObject* object = Make("Old", root);
        object->AddComponent<UIPanel>();
        auto* view = object->AddComponent<UIScroller>();
        view->axisMode = ScrollAxisMode::XAndY;
        view->legacyAxisScale = c.scale;
        view->legacyResetPoint = Vector2(1, 0.5f);
        view->Awake();
        EXPECT_EQ(view->axisMode, c.mode);
        EXPECT_EQ(view->legacyAxisScale, Vector3(0, 0, 0));
        EXPECT_EQ(view->contentAnchor, Quenmoor::PivotPoint::Right);
        if (c.mode == ScrollAxisMode::Weighted)
            EXPECT_EQ(view->axisWeights, Vector2(0.5f, 2));
        EXPECT_EQ(object->GetComponent<UIPanel>()->get_clipping(), Quenmoor::UIClipMode::ConstrainOnly);
    }
}

} // namespace
