/*
 * Feeds the kit's event camera from one shared table of touches and answers its key and axis
 * queries with nothing, so that a drag plays out from the script alone. Step replaces the table
 * and runs a frame, in which the camera reads the touches through the bound queries; Swipe and
 * Idle are built on Step. The table stays until the next Step, so a bare Frame shows the same
 * touches again. SetUp changes engine state that outlives a test, namely camera masks and the
 * rendering size, and TearDown restores it, so a derived fixture must call both.
 */
#pragma once
// What the drag, centring and drag-and-drop tests share: an orthographic
// event camera whose world units are the screen's pixels (the screen's
// centre at the origin, seeing only the test layer), a panel of the test's
// own, touchable widgets, and touches from a scripted table, one frame per
// step at 1/60 s or a given time.
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace dragengine
{

namespace api = OrvexEngine;
using Touch = Quenmoor::UICamera::Touch;

constexpr int32_t kUiLayer = 29;
constexpr float kScreenW = 1024.0f;
constexpr float kScreenH = 768.0f;

inline std::vector<Touch>& ScriptedTouches()
{
    // A static inside an inline function is one object for the whole program, so the fixture and
    // the bound queries work on the same table.
    static std::vector<Touch> touches;
    return touches;
}
inline int32_t ScriptedCount()
{
    return int32_t(ScriptedTouches().size());
}
inline Touch ScriptedTouch(int32_t i)
{
    // i must be at least 0 and below ScriptedCount(), as the index is not checked.
    return ScriptedTouches()[size_t(i)];
}
inline bool NoKey(int32_t)
{
    return false;
}
inline float NoAxis(System::String*)
{
    return 0.0f;
}

class Suite : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        const int32_t count = api::Camera::get_allCamerasCount();
        // Has at least one slot even with no cameras. The loop runs to found, so a spare slot is
        // not read.
        auto* cameras = System::Array<api::Camera*>::New(count > 0 ? count : 1);
        const int32_t found = count > 0 ? api::Camera::GetAllCameras(cameras) : 0;
        for (int32_t i = 0; i < found; ++i)
        {
            api::Camera* camera = (*cameras)[i];
            // The old mask is kept before the layer's bit is cleared, since TearDown needs it
            // whole.
            m_Masks.emplace_back(camera, camera->get_cullingMask());
            camera->set_cullingMask(camera->get_cullingMask() & ~(1 << kUiLayer));
        }
        ScriptedTouches().clear();
        m_ScreenW = GetScreenManager().GetWidth();
        m_ScreenH = GetScreenManager().GetHeight();
        SetCurrentRenderingSize(int(kScreenW), int(kScreenH));
        // Made after the loop above, which would otherwise clear the one layer this camera sees.
        cam = EventCamera();
        using Q = Quenmoor::UICamera;
        Q::touchCountSource = Q::TouchCountQuery::Bind(&ScriptedCount);
        Q::touchSource = Q::TouchQuery::Bind(&ScriptedTouch);
        Q::keyDownQuery = Q::KeyStateQuery::Bind(&NoKey);
        Q::keyUpQuery = Q::KeyStateQuery::Bind(&NoKey);
        Q::keyHeldQuery = Q::KeyStateQuery::Bind(&NoKey);
        Q::axisQuery = Q::AxisQuery::Bind(&NoAxis);
        panelObject = Make("DragPanel");
        panelObject->set_layer(kUiLayer);
        panel = panelObject->AddComponent<Quenmoor::UIPanel>();
        Frame();
    }
    void TearDown() override
    {
        // A test may end with a finger still down. An empty table and one frame let the camera see
        // it gone while the test's objects still exist.
        ScriptedTouches().clear();
        Frame();
        api::Time::set_timeScale(1.0f);
        // A camera destroyed during the test is passed over.
        for (auto& [camera, mask] : m_Masks)
            if (api::Object::op_Implicit(camera.Get()))
                camera->set_cullingMask(mask);
        m_Masks.clear();
        SetCurrentRenderingSize(m_ScreenW, m_ScreenH);
        uikitengine::Suite::TearDown();
    }
    Quenmoor::UICamera* EventCamera()
    {
        api::GameObject* object = Make("DragEventCamera");
        object->set_layer(kUiLayer);
        auto* camera = object->AddComponent<api::Camera>();
        camera->set_orthographic(true);
        // Half the view's height: 384 units up and 384 down over 768 pixels make one unit per
        // pixel.
        camera->set_orthographicSize(kScreenH * 0.5f);
        camera->set_nearClipPlane(0.1f);
        camera->set_farClipPlane(100.0f);
        camera->set_cullingMask(1 << kUiLayer);
        // Widgets lie at z = 0, which is 50 units away and between the clip planes.
        object->get_transform()->set_position(api::Vector3(0, 0, -50));
        auto* ui = object->AddComponent<Quenmoor::UICamera>();
        ui->acceptTouch = true;
        ui->acceptMouse = false;
        ui->acceptKeyboard = false;
        ui->acceptController = false;
        return ui;
    }
    // A widget of size x size with a fitted box collider centred on screen
    // point (x, y).
    api::GameObject* Touchable(const char* name, float x, float y, int32_t size, api::GameObject* parent = nullptr,
                               int32_t depth = 1)
    {
        api::GameObject* object = Make(name, parent ? parent : panelObject);
        object->set_layer(kUiLayer);
        object->get_transform()->set_position(World(x, y));
        auto* widget = object->AddComponent<Quenmoor::UIElement>();
        widget->SetSize(size, size);
        widget->set_depth(depth);
        object->AddComponent<api::BoxCollider>()->set_size(api::Vector3(float(size), float(size), 1));
        return object;
    }
    // Moves the origin to the centre: (512, 384) becomes (0, 0) and (200, 600) becomes (-312,
    // 216).
    static api::Vector3 World(float x, float y) { return api::Vector3(x - kScreenW * 0.5f, y - kScreenH * 0.5f, 0); }
    // The phases used by the tests are 0 for a press, 1 for a move, 2 for a finger held still and
    // 3 for a release.
    static Touch At(int32_t id, int32_t phase, float x, float y)
    {
        Touch t;
        t.touchId = id;
        t.touchPhase = phase;
        t.screenPosition = api::Vector2(x, y);
        return t;
    }
    // One frame with these touches.
    void Step(std::vector<Touch> touches, double seconds = 1.0 / 60.0)
    {
        ScriptedTouches() = std::move(touches);
        // Frame adds its own 1/60 s, so just the difference goes in here. At the default it is
        // zero.
        s_Now += seconds - 1.0 / 60.0;
        Frame();
    }
    void Idle(int frames, double seconds = 1.0 / 60.0)
    {
        for (int i = 0; i < frames; ++i)
            Step({}, seconds);
    }
    // Pressed at `from`, moved in `steps` equal frames to `to`, optionally
    // released there.
    void Swipe(api::Vector2 from, api::Vector2 to, int steps, bool release = true, int32_t id = 1)
    {
        Step({At(id, 0, from.x, from.y)});
        for (int i = 1; i <= steps; ++i)
        {
            // The last step has f = 1 and lands on `to`. With steps = 0 there is no move at all.
            // From x = 350 to 600 in 4 steps the finger visits 412.5, 475, 537.5 and 600.
            const float f = float(i) / float(steps);
            Step({At(id, 1, from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f)});
        }
        if (release)
            Step({At(id, 3, to.x, to.y)});
    }

    int m_ScreenW = 0;
    int m_ScreenH = 0;
    Quenmoor::UICamera* cam = nullptr;
    api::GameObject* panelObject = nullptr;
    Quenmoor::UIPanel* panel = nullptr;
    // Held through EngineRef and not as plain pointers, so that TearDown can tell whether a camera
    // still exists.
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> m_Masks;
};

} // namespace dragengine
