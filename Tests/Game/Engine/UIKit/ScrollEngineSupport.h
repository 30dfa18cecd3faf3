/*
 * Turns a list of touches into input for the real event camera: the camera's touch queries are
 * bound to functions that read one shared table, and each step replaces the table and runs a
 * frame. SetUp first takes the test layer away from the cameras that already exist, then fixes the
 * screen size and builds the camera and a root panel. Tests create views below that root, fill
 * them with items, run a frame so that the components can start, and then drive them with steps,
 * drags and releases. The masks, the screen size and the touch queries outlive a single test, so
 * TearDown restores or clears them.
 */
#pragma once
// What the scroll view, table and wrap tests share: an orthographic event
// camera whose world units are the screen's pixels (the screen's centre at
// the origin), touches from a scripted table on the suite's virtual clock,
// clipped 200 x 200 views under a panel of the test's own and content
// widgets with colliders that forward touches to their view.
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIScroller.h"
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

#include <utility>
#include <vector>

namespace scrollengine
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

// Objects that the event camera is to see must be put on this layer; SetUp removes it from the
// masks of the other cameras.
constexpr int32_t kUiLayer = 29;
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

// Kept outside the fixture because the bound queries are plain functions with no fixture to ask.
// Being inline, it is one table for every source file that includes this header.
inline std::vector<Touch> g_Touches;

inline int32_t ScriptedCount()
{
    return int32_t(g_Touches.size());
}
inline Touch ScriptedTouch(int32_t i)
{
    // There is no range check: i has to be below what ScriptedCount returns for the same table.
    return g_Touches[size_t(i)];
}
// Answers for key down, up and held alike, so the state of a real keyboard cannot reach the
// camera.
inline bool NoKey(int32_t)
{
    return false;
}

class Suite : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        const int32_t count = api::Camera::get_allCamerasCount();
        // The array has at least one element even when there are no cameras; in that case nothing
        // is fetched and the loop below does not run.
        auto* cameras = System::Array<api::Camera*>::New(count > 0 ? count : 1);
        const int32_t found = count > 0 ? api::Camera::GetAllCameras(cameras) : 0;
        for (int32_t i = 0; i < found; ++i)
        {
            api::Camera* camera = (*cameras)[i];
            // The whole mask is saved before its one bit is cleared, so TearDown can write it back
            // without knowing what changed.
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
        // 384 is half the screen's height, so the view is 768 units high on 768 pixels and one
        // unit is one pixel.
        camera->set_orthographicSize(kHeight * 0.5f);
        camera->set_nearClipPlane(0.1f);
        camera->set_farClipPlane(100.0f);
        camera->set_cullingMask(1 << kUiLayer);
        // Widgets lie at z = 0, which is 50 units in front of the camera and inside its range of
        // 0.1 to 100.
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
        // The camera and the root panel get one frame before the test body adds its own objects.
        Frame();
    }
    void TearDown() override
    {
        // A camera saved in SetUp may have been destroyed during the test, so each reference is
        // checked before its mask is written.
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
        // Centre first, then size: the view shows -100 to 100 on both axes of its own space.
        panel->set_baseClipRegion(Vector4(0, 0, 200, 200));
        auto* view = object->AddComponent<UIScroller>();
        // Everything else on the view keeps its default, so a test sets any other option itself
        // before its first frame.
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
        // The collider matches the widget's size, so a touch hits exactly where the widget is.
        object->AddComponent<api::BoxCollider>()->set_size(Vector3(float(w), float(h), 1));
        // No view is assigned to the forwarder; it has to find the one above it by itself.
        object->AddComponent<DragScrollView>();
        return widget;
    }
    template <class Bar> Bar* MakeBar(const char* name)
    {
        // The bar hangs below the root and not below the view, so it stays in place while the view
        // scrolls.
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
        // Frame() moves the clock by its own 1/60 s, so just the difference is added here. A step
        // of 0.020 s adds about 0.0033 first, one of 0.004 s takes about 0.0127 away, and the
        // default adds nothing.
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
        // The id is the same for every touch, so successive steps are read as one finger moving.
        // The phases used here are 0 for pressed, 1 for moved and 3 for lifted.
        t.touchId = 1;
        t.touchPhase = phase;
        // Screen points count from the lower left corner, so the world's origin becomes (512,
        // 384).
        t.screenPosition = Vector2(x + kWidth * 0.5f, y + kHeight * 0.5f);
        return t;
    }
    // Pressed at (x, y) in world units, moved by dx in steps, held there.
    void DragBy(float x, float y, float dx, float dy, int steps)
    {
        // The press takes one frame and each move another, so the drag lasts steps + 1 frames and
        // its last move lands on the full distance. The finger stays down until Release is called.
        Step({At(0, x, y)});
        for (int i = 1; i <= steps; ++i)
            Step({At(1, x + dx * float(i) / float(steps), y + dy * float(i) / float(steps))});
    }
    // The lifting touch carries a position too; give it the last held point, or the release adds a
    // movement of its own.
    void Release(float x, float y) { Step({At(3, x, y)}); }
    static Vector3 Local(UIScroller* view) { return view->get_transform()->get_localPosition(); }
    static Vector2 Clip(UIScroller* view) { return view->get_ownerPanel()->get_clipScroll(); }

    UICamera* cam = nullptr;
    api::GameObject* root = nullptr;
    int m_ScreenW = 0;
    int m_ScreenH = 0;
    // References and not plain pointers, because a camera can be destroyed between SetUp and
    // TearDown.
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> m_Masks;
};

} // namespace scrollengine
