// The kit's event system over the real engine: an orthographic event camera
// whose world units are the screen's pixels, widgets with box colliders under
// stand-in panels, touches and keys from scripted tables (the real touch road
// once, through the touch pool), and the messages and static callbacks read
// back from one ordered journal.
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UIEventRelay.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TouchFeed.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace EventCameraTests
{

namespace api = OrvexEngine;

// One list for messages, static callbacks and relay handlers, so that a test can check the order
// among them. Tests empty it through Journal().
std::vector<std::string> g_Journal;

// A null or destroyed object reads as none, so an entry or a failed lookup does not touch a dead
// object's name.
std::string NameOf(api::GameObject* o)
{
    return o && o->IsAlive() ? o->get_name()->ToUtf8() : std::string("none");
}

// Writes every kit message its object receives into the journal.
class EventJournal final : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(EventJournal, api::ZelkorBehaviour)

    void Note(const char* message, const std::string& argument = "")
    {
        // Entries read like B.OnDropped(A): receiver, message, argument. The expectations compare
        // these strings exactly, so a change in the format breaks them.
        g_Journal.push_back(NameOf(get_gameObject()) + "." + message + "(" + argument + ")");
    }
    void OnTouchPressed(bool v) { Note("OnTouchPressed", v ? "true" : "false"); }
    void OnHovered(bool v) { Note("OnHovered", v ? "true" : "false"); }
    void OnClicked() { Note("OnClicked"); }
    void OnDoubleClicked() { Note("OnDoubleClicked"); }
    void OnSelected(bool v) { Note("OnSelected", v ? "true" : "false"); }
    // The cast cuts off fractions, so a movement of 41.0 is written as 41 and the expected strings
    // stay free of float formatting.
    void OnDragged(api::Vector2 d) { Note("OnDragged", std::to_string(int(d.x)) + "," + std::to_string(int(d.y))); }
    void OnDropped(api::GameObject* o) { Note("OnDropped", NameOf(o)); }
    void OnKeyPressed(api::KeyCode k) { Note("OnKeyPressed", std::to_string(int(k))); }
    void OnDragStart() { Note("OnDragStart"); }
    void OnDragOver(api::GameObject* o) { Note("OnDragOver", NameOf(o)); }
    void OnDragOut(api::GameObject* o) { Note("OnDragOut", NameOf(o)); }
    void OnDragEnd() { Note("OnDragEnd"); }
    void OnLongPressed() { Note("OnLongPressed"); }
};

// Sends its own click again from its click handler.
class Echo final : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(Echo, api::ZelkorBehaviour)

    void OnClicked()
    {
        // Counts before sending, so a send that is dropped leaves no mark. Nothing here ends the
        // recursion; it stops when SendEvent refuses to go deeper.
        ++heard;
        Quenmoor::UICamera::SendEvent(get_gameObject(), ZSTR("OnClicked"), nullptr);
    }
    int32_t heard;
};

} // namespace EventCameraTests

// Messages are sent by name, as in SendEvent with OnClicked, and this block names the handlers. A
// handler added to the class needs its line here as well.
ZELKOR_REGISTER_CLASS(EventCameraTests::EventJournal, "EventCameraTests", "EventJournal", "Game")
{
    using EventCameraTests::EventJournal;
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(OnDoubleClicked);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnDropped);
    ZELKOR_METHOD(OnKeyPressed);
    ZELKOR_METHOD(OnDragStart);
    ZELKOR_METHOD(OnDragOver);
    ZELKOR_METHOD(OnDragOut);
    ZELKOR_METHOD(OnDragEnd);
    ZELKOR_METHOD(OnLongPressed);
}

ZELKOR_REGISTER_CLASS(EventCameraTests::Echo, "EventCameraTests", "Echo", "Game")
{
    using EventCameraTests::Echo;
    ZELKOR_FIELD(heard, Public);
    ZELKOR_METHOD(OnClicked);
}

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using EventCameraTests::g_Journal;
using EventCameraTests::NameOf;
using Quenmoor::UICamera;
using Quenmoor::UIElement;
using Quenmoor::UIEventRelay;
using Quenmoor::UIPanel;
using Touch = Quenmoor::UICamera::Touch;
using Strings = std::vector<std::string>;

// Layer kept for the tests' widgets and panels. SetUp takes it out of the cameras already present,
// so that the tests' event cameras are the ones that see it.
constexpr int32_t kUiLayer = 29;

// The touches of the current frame. The list stays until the next Step replaces it, so a bare
// Frame() after a Tap polls the release again.
std::vector<Touch> g_Touches;
// A key counts as going down on each poll while it is listed; a test has to clear the list itself,
// or the key goes down again next frame.
std::vector<int32_t> g_KeysDown;
std::vector<int32_t> g_KeysUp;
float g_Axis = 0.0f;

int32_t ScriptedCount()
{
    return int32_t(g_Touches.size());
}
Touch ScriptedTouch(int32_t i)
{
    return g_Touches[size_t(i)];
}
bool ScriptedKeyDown(int32_t key)
{
    for (int32_t k : g_KeysDown)
        if (k == key)
            return true;
    return false;
}
bool ScriptedKeyUp(int32_t key)
{
    for (int32_t k : g_KeysUp)
        if (k == key)
            return true;
    return false;
}
// Bound as the held-key query, so that no test sees a key as held; key input comes from the two
// lists alone.
bool NoKey(int32_t)
{
    return false;
}
float ScriptedAxis(System::String* name)
{
    return name->ToUtf8() == "Vertical" ? g_Axis : 0.0f;
}
// Writes a form of its own, onClick A, to tell the static callback from the message A.OnClicked().
void NoteClick(api::GameObject* o)
{
    g_Journal.push_back("onClick " + EventCameraTests::NameOf(o));
}

// Fixture with one event camera, one panel and scripted input on a 1024 by 768 screen. A test
// places widgets, lets a frame pass so they start, then drives input with Step or Tap and reads
// Journal().
class EventCameraTest : public uikitengine::Suite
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
            // The mask is saved before the layer is taken out; the other way round TearDown would
            // restore the reduced mask.
            m_Masks.emplace_back(camera, camera->get_cullingMask());
            camera->set_cullingMask(camera->get_cullingMask() & ~(1 << kUiLayer));
        }
        g_Journal.clear();
        g_Touches.clear();
        g_KeysDown.clear();
        g_KeysUp.clear();
        g_Axis = 0.0f;
        m_ScreenW = GetScreenManager().GetWidth();
        m_ScreenH = GetScreenManager().GetHeight();
        // The size comes before EventCamera, which sizes its view from height. width and height
        // have to match it, since World() turns screen points into positions with them.
        SetCurrentRenderingSize(1024, 768);
        width = 1024.0f;
        height = 768.0f;
        // Created after the loop above, so its mask is neither reduced nor put back later.
        cam = EventCamera("EventCamera", 0);
        UICamera::touchCountSource = UICamera::TouchCountQuery::Bind(&ScriptedCount);
        UICamera::touchSource = UICamera::TouchQuery::Bind(&ScriptedTouch);
        UICamera::keyDownQuery = UICamera::KeyStateQuery::Bind(&ScriptedKeyDown);
        UICamera::keyUpQuery = UICamera::KeyStateQuery::Bind(&ScriptedKeyUp);
        UICamera::keyHeldQuery = UICamera::KeyStateQuery::Bind(&NoKey);
        UICamera::axisQuery = UICamera::AxisQuery::Bind(&ScriptedAxis);
        panelObject = Make("Panel");
        panelObject->set_layer(kUiLayer);
        panel = panelObject->AddComponent<UIPanel>();
        Frame();
    }
    void TearDown() override
    {
        // A camera may have been destroyed during the test; the live ones get their mask back.
        for (auto& [camera, mask] : m_Masks)
            if (api::Object::op_Implicit(camera.Get()))
                camera->set_cullingMask(mask);
        m_Masks.clear();
        SetCurrentRenderingSize(m_ScreenW, m_ScreenH);
        uikitengine::Suite::TearDown();
    }
    // An orthographic event camera whose world units are screen pixels,
    // the screen's centre at the origin; it sees only the test layer.
    UICamera* EventCamera(const char* name, float depth)
    {
        api::GameObject* object = Make(name);
        object->set_layer(kUiLayer);
        auto* camera = object->AddComponent<api::Camera>();
        camera->set_orthographic(true);
        // Half the view's height: 384 units up and down make 768 in all, one unit for each pixel.
        camera->set_orthographicSize(height * 0.5f);
        // With the camera at z -50 the view runs from -49.9 to 50, which takes in the z values of
        // -5 to 8 that the tests give their widgets.
        camera->set_nearClipPlane(0.1f);
        camera->set_farClipPlane(100.0f);
        camera->set_depth(depth);
        camera->set_cullingMask(1 << kUiLayer);
        object->get_transform()->set_position(Vector3(0, 0, -50));
        auto* ui = object->AddComponent<UICamera>();
        ui->acceptTouch = true;
        // The mouse is off unless a test turns it on, so pointer movement adds no hover or press
        // to the journal.
        ui->acceptMouse = false;
        ui->acceptKeyboard = true;
        ui->acceptController = true;
        return ui;
    }
    // A widget with a fitted box collider, centred on screen point (x, y),
    // at world depth z.
    UIElement* Widget(const char* name, float x, float y, int32_t size, int32_t depth,
                      api::GameObject* parent = nullptr, float z = 0.0f)
    {
        api::GameObject* object = Make(name, parent ? parent : panelObject);
        object->set_layer(kUiLayer);
        object->get_transform()->set_position(World(x, y, z));
        auto* widget = object->AddComponent<UIElement>();
        widget->SetSize(size, size);
        widget->set_depth(depth);
        // The box has the widget's size, so a widget of 60 at x 100 is hit from 70 to 130.
        object->AddComponent<api::BoxCollider>()->set_size(Vector3(float(size), float(size), 1));
        object->AddComponent<EventCameraTests::EventJournal>();
        return widget;
    }
    // Screen points count from the lower left corner, world points from the centre: (100, 100)
    // becomes (-412, -284).
    Vector3 World(float x, float y, float z = 0.0f) const { return Vector3(x - width * 0.5f, y - height * 0.5f, z); }
    api::GameObject* HitAt(float x, float y)
    {
        // Cleared first so that a target left by an earlier cast cannot pass for this one's
        // result.
        UICamera::pointerTarget = nullptr;
        return UICamera::RaycastScreenPoint(Vector3(x, y, 0)) ? UICamera::pointerTarget : nullptr;
    }
    // One frame with these touches.
    void Step(std::vector<Touch> touches, float seconds = 1.0f / 60.0f)
    {
        g_Touches = std::move(touches);
        // Frame itself accounts for a sixtieth of a second, so just the excess is added here: a
        // step of 0.6 adds about 0.583, and the default adds practically nothing.
        s_Now += seconds - 1.0 / 60.0;
        Frame();
    }
    // In these tests phase 0 is the press, 1 a move, 2 a rest and 3 the release. The tap count is
    // passed in by hand, not worked out from earlier touches.
    static Touch At(int32_t id, int32_t phase, float x, float y, int32_t taps = 1)
    {
        Touch t;
        t.touchId = id;
        t.touchPhase = phase;
        t.screenPosition = Vector2(x, y);
        t.taps = taps;
        return t;
    }
    // Pressed at (x, y), then released there.
    void Tap(float x, float y, int32_t taps = 1)
    {
        Step({At(1, 0, x, y, taps)});
        Step({At(1, 3, x, y, taps)});
    }
    // Hands over the lines and leaves the journal empty, so each check covers what happened since
    // the last one. A bare call discards what the setup caused.
    Strings Journal()
    {
        Strings out;
        out.swap(g_Journal);
        return out;
    }

    int m_ScreenW = 0;
    int m_ScreenH = 0;
    float width = 0;
    float height = 0;
    UICamera* cam = nullptr;
    api::GameObject* panelObject = nullptr;
    UIPanel* panel = nullptr;
    // Held by engine reference, not by pointer, since a camera can vanish while a test runs.
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> m_Masks;
};

// ---- ray casting ----

TEST_F(EventCameraTest, WithNoEnabledEventCameraNothingIsHitAndNothingPolls)
{
    Widget("A", 100, 100, 50, 0);
    Frame();
    cam->set_enabled(false);
    EXPECT_EQ(UICamera::get_primaryEventCamera(), nullptr);
    EXPECT_FALSE(UICamera::RaycastScreenPoint(Vector3(100, 100, 0)));
    // The touches are scripted as usual, but no enabled event camera is there to ask for them.
    Tap(100, 100);
    EXPECT_EQ(Journal(), Strings{});
    cam->set_enabled(true);
    EXPECT_EQ(UICamera::get_primaryEventCamera(), cam);
    EXPECT_NE(HitAt(100, 100), nullptr);
}

TEST_F(EventCameraTest, APointOutsideTheViewportNeverHitsThroughThatCamera)
{
    // The camera draws into the screen's left half; its rays right of it
    // would still meet the wide collider.
    Widget("Wide", width * 0.5f, height * 0.5f, 10000, 0);
    Frame();
    // The viewport ends at x 512. The points at 256 and 768 both lie over the collider, so the
    // viewport alone decides between them.
    cam->get_ownCamera()->set_rect(api::Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(NameOf(HitAt(width * 0.25f, height * 0.5f)), "Wide");
    EXPECT_EQ(HitAt(width * 0.75f, height * 0.5f), nullptr);
    EXPECT_EQ(HitAt(-5, height * 0.5f), nullptr);
}

TEST_F(EventCameraTest, TheHigherHitDepthWinsWhateverTheDistanceAndAClippedWidgetGivesWay)
{
    // Near has the lower depth but lies nearer the camera.
    Widget("Near", 200, 200, 80, 1, nullptr, -5.0f);
    Widget("Far", 200, 200, 80, 5, nullptr, 5.0f);
    Frame();
    EXPECT_EQ(NameOf(HitAt(200, 200)), "Far");
    // Far inside a second, deeper panel that clips it away.
    api::GameObject* clipObject = Make("Clip", panelObject);
    clipObject->set_layer(kUiLayer);
    auto* clip = clipObject->AddComponent<UIPanel>();
    clip->clipping = Quenmoor::UIClipMode::SoftEdge;
    // The region is a 10 by 10 square around (-1000, -1000); the tested point is at (-312, -184)
    // in world units, well outside.
    clip->set_baseClipRegion(api::Vector4(-1000, -1000, 10, 10));
    // Panel depth counts a thousandfold: 3 * 1000 plus the widget's 0 gives the 3000 checked
    // below.
    clip->depth = 3;
    Widget("Clipped", 200, 200, 80, 0, clipObject, 8.0f);
    Frame();
    // 3000 by panel depth outranks Far, but its clip region does not hold the point.
    EXPECT_EQ(Quenmoor::UITools::GetHitDepth(clipObject->get_transform()->GetChild(0)->get_gameObject()), 3000);
    EXPECT_EQ(NameOf(HitAt(200, 200)), "Far");
    clip->set_baseClipRegion(api::Vector4(0, 0, 10000, 10000));
    Frame();
    EXPECT_EQ(NameOf(HitAt(200, 200)), "Clipped");
}

TEST_F(EventCameraTest, AFadedRectangleAndARejectingHitTestPassTheRayOn)
{
    Widget("Below", 300, 300, 80, 0, nullptr, 5.0f);
    // A collider without a widget under a widget faded out.
    UIElement* faded = Widget("Faded", 300, 300, 10, 9);
    faded->set_color(api::Color(1, 1, 1, 0.0005f));
    // The collider has no widget of its own, so the fade has to be found on the widget above it.
    api::GameObject* plain = Make("Plain", faded->get_gameObject());
    plain->set_layer(kUiLayer);
    plain->get_transform()->set_position(World(300, 300, -2));
    plain->AddComponent<api::BoxCollider>()->set_size(Vector3(80, 80, 1));
    UIElement* picky = Widget("Picky", 300, 300, 80, 7, nullptr, -1.0f);
    picky->hitTest = UIElement::HitTestHandler::Create([](Vector3) { return false; });
    Frame();
    EXPECT_EQ(NameOf(HitAt(300, 300)), "Below");
    picky->hitTest = nullptr;
    EXPECT_EQ(NameOf(HitAt(300, 300)), "Picky");
}

TEST_F(EventCameraTest, SceneCollidersReportTheRigidBodyObjectUnlessAPanelLiesBetween)
{
    cam->eventMode = Quenmoor::EventMode::SceneColliders3D;
    api::GameObject* body = Make("Body");
    body->set_layer(kUiLayer);
    body->get_transform()->set_position(World(400, 300));
    auto* rigid = body->AddComponent<api::Rigidbody>();
    // Kinematic and without gravity, so the body stays under the tested point while frames run.
    rigid->set_isKinematic(true);
    rigid->set_useGravity(false);
    api::GameObject* part = Make("Part", body);
    part->set_layer(kUiLayer);
    part->AddComponent<api::BoxCollider>()->set_size(Vector3(40, 40, 1));
    Frame();
    EXPECT_EQ(NameOf(HitAt(400, 300)), "Body");
    // A panel between the collider and the body keeps the collider's object.
    part->AddComponent<UIPanel>();
    EXPECT_EQ(NameOf(HitAt(400, 300)), "Part");
}

TEST_F(EventCameraTest, FlatEventCamerasGiveWidgetsFitted2DBoxesAndPickTheHigherDepthOnThePlane)
{
    // Set before the widgets are made, because AttachWidgetCollider follows the mode: it adds a 2D
    // box here and no 3D one.
    cam->eventMode = Quenmoor::EventMode::Widgets2D;
    auto flatWidget = [&](const char* name, float x, int32_t depth)
    {
        api::GameObject* object = Make(name, panelObject);
        object->set_layer(kUiLayer);
        object->get_transform()->set_position(World(x, 200));
        auto* widget = object->AddComponent<UIElement>();
        widget->SetSize(80, 80);
        widget->set_depth(depth);
        Quenmoor::UITools::AttachWidgetCollider(object);
        object->AddComponent<EventCameraTests::EventJournal>();
        return object;
    };
    api::GameObject* low = flatWidget("Low", 200, 1);
    flatWidget("High", 240, 4);
    EXPECT_EQ(low->GetComponent<api::BoxCollider>(), nullptr);
    ASSERT_NE(low->GetComponent<api::BoxCollider2D>(), nullptr);
    Frame();
    // Low covers x 160 to 240 and High 200 to 280. At 220 both are hit and depth decides; at 170
    // Low is alone.
    EXPECT_EQ(NameOf(HitAt(220, 200)), "High");
    EXPECT_EQ(NameOf(HitAt(170, 200)), "Low");
    EXPECT_EQ(HitAt(600, 200), nullptr);
}

TEST_F(EventCameraTest, EventCamerasAreOrderedByCameraDepthAndFoundByLayer)
{
    // High has the greater depth but does not see the widgets' layer, so the primary camera and
    // the camera for that layer are different ones.
    UICamera* high = EventCamera("High", 5);
    high->get_ownCamera()->set_cullingMask(1 << 3);
    EXPECT_EQ(UICamera::get_primaryEventCamera(), high);
    EXPECT_EQ(UICamera::EventCameraForLayer(kUiLayer), cam);
    EXPECT_EQ(UICamera::EventCameraForLayer(3), high);
    EXPECT_EQ(Quenmoor::UITools::FindCameraSeeingLayer(kUiLayer), cam->get_ownCamera());
    high->set_enabled(false);
    EXPECT_EQ(UICamera::get_primaryEventCamera(), cam);
}

// ---- taps ----

TEST_F(EventCameraTest, ATapPressesReleasesAndClicksAndATapCountAboveOneDoubleClicks)
{
    Widget("A", 100, 100, 60, 0);
    Frame();
    UICamera::onClick = UICamera::ObjectCallback::Bind(&NoteClick);
    Tap(100, 100);
    // Selection comes with the press, and the static callback runs before the message. The later
    // taps bring no second OnSelected, because A is already selected.
    EXPECT_EQ(Journal(), (Strings{"A.OnTouchPressed(true)", "A.OnSelected(true)", "A.OnTouchPressed(false)",
                                  "onClick A", "A.OnClicked()"}));
    // Each touch is a record of its own: only the tap count makes it double.
    Step({}, 0.1f);
    Tap(100, 100);
    EXPECT_EQ(Journal().back(), "A.OnClicked()");
    Step({}, 0.1f);
    Tap(100, 100, 2);
    EXPECT_EQ(Journal(), (Strings{"A.OnTouchPressed(true)", "A.OnTouchPressed(false)", "onClick A", "A.OnClicked()",
                                  "A.OnDoubleClicked()"}));
}

TEST_F(EventCameraTest, TwoSubmitsWithinTheWindowDoubleClickTheSelection)
{
    api::GameObject* a = Widget("A", 100, 100, 60, 0)->get_gameObject();
    Frame();
    UICamera::set_selection(a);
    Journal();
    auto submit = [&](float gap)
    {
        // The gap passes on the frame of the key press, and the release follows on the next. Down
        // and up are not listed together.
        g_KeysDown = {13};
        Step({}, gap);
        g_KeysDown.clear();
        g_KeysUp = {13};
        Step({});
        g_KeysUp.clear();
    };
    submit(1.0f);
    EXPECT_EQ(Journal(), (Strings{"A.OnTouchPressed(true)", "A.OnTouchPressed(false)", "A.OnClicked()"}));
    submit(0.2f);
    EXPECT_EQ(Journal(),
              (Strings{"A.OnTouchPressed(true)", "A.OnTouchPressed(false)", "A.OnClicked()", "A.OnDoubleClicked()"}));
    // A gap of 0.2 seconds makes a double click and 0.5 does not, so the window ends in between.
    submit(0.5f);
    EXPECT_EQ(Journal().back(), "A.OnClicked()");
}

// ---- drags ----

TEST_F(EventCameraTest, ATouchMovedPastTheThresholdDragsWithTheWholeMovementAndDoesNotClick)
{
    Widget("A", 200, 200, 200, 0);
    Frame();
    Step({At(1, 0, 150, 200)});
    Step({At(1, 1, 170, 200)});
    EXPECT_EQ(Journal(), (Strings{"A.OnTouchPressed(true)", "A.OnSelected(true)"}));
    // 20 pixels from the press did not start the drag; 41 do. The first OnDragged carries the full
    // 191 - 150 = 41, not just the last 21, so no movement is lost to the threshold.
    Step({At(1, 1, 191, 200)});
    Step({At(1, 3, 191, 200)});
    EXPECT_EQ(Journal(), (Strings{"A.OnDragStart()", "A.OnDragOver(A)", "A.OnDragged(41,0)", "A.OnDragOut(A)",
                                  "A.OnDragEnd()", "A.OnTouchPressed(false)"}));
}

TEST_F(EventCameraTest, PressedOnAAndReleasedOnBDropsPastTheThresholdAndDoesNothingUnderIt)
{
    Widget("A", 100, 300, 40, 0);
    Widget("B", 140, 300, 40, 0);
    Frame();
    // A covers x 80 to 120 and B 120 to 160. A move to 130 is already over B, so the drag starts
    // on A and passes to B in the same frame.
    Step({At(1, 0, 100, 300)});
    Step({At(1, 1, 130, 300)});
    EXPECT_EQ(Journal(), (Strings{"A.OnTouchPressed(true)", "A.OnSelected(true)", "A.OnDragStart()", "A.OnDragOver(A)",
                                  "A.OnDragOut(A)", "B.OnDragOver(A)", "A.OnDragged(30,0)"}));
    Step({At(1, 1, 145, 300)});
    // 45 pixels in total are enough for a drop. OnDropped goes to B after A has seen the drag end
    // and its release.
    Step({At(1, 3, 145, 300)});
    EXPECT_EQ(Journal(), (Strings{"A.OnDragged(15,0)", "B.OnDragOut(A)", "A.OnDragEnd()", "A.OnTouchPressed(false)",
                                  "B.OnDropped(A)"}));
    // Under the threshold: neither a click nor a drop.
    Step({At(2, 0, 100, 300)});
    Step({At(2, 1, 130, 300)});
    Step({At(2, 3, 130, 300)});
    Strings last = Journal();
    for (const std::string& line : last)
    {
        EXPECT_EQ(line.find("OnClicked"), std::string::npos) << line;
        EXPECT_EQ(line.find("OnDropped"), std::string::npos) << line;
    }
    EXPECT_EQ(last.back(), "A.OnTouchPressed(false)");
}

// ---- holding, sticks, multi-touch and nesting ----

TEST_F(EventCameraTest, HoldingPastTheDelayLongPressesOnceAndSuppressesTheClick)
{
    api::GameObject* a = Widget("A", 100, 100, 60, 0)->get_gameObject();
    Frame();
    Step({At(1, 0, 100, 100)});
    // The three steps make 1.8 seconds in all, and still a single OnLongPressed is expected.
    Step({At(1, 2, 100, 100)}, 0.6f);
    Step({At(1, 2, 100, 100)}, 0.6f);
    Step({At(1, 2, 100, 100)}, 0.6f);
    EXPECT_TRUE(UICamera::IsHeldDown(a));
    EXPECT_EQ(UICamera::CountInputSources(), 1);
    Step({At(1, 3, 100, 100)});
    EXPECT_FALSE(UICamera::IsHeldDown(a));
    EXPECT_EQ(UICamera::CountInputSources(), 0);
    EXPECT_EQ(Journal(), (Strings{"A.OnTouchPressed(true)", "A.OnSelected(true)", "A.OnLongPressed()",
                                  "A.OnTouchPressed(false)"}));
}

TEST_F(EventCameraTest, TheFirstFrameWithoutTouchesReadsNoMouse)
{
    cam->acceptMouse = true;
    Widget("A", 100, 100, 60, 0);
    Frame();
    Tap(100, 100);
    // A mouse far from where it was would turn the scheme to the mouse.
    UICamera::inputScheme = Quenmoor::InputScheme::ControllerInput;
    UICamera::MousePointer(0)->position = Vector2(-999, -999);
    Step({});
    EXPECT_EQ(UICamera::inputScheme, Quenmoor::InputScheme::ControllerInput);
    Step({});
    EXPECT_EQ(UICamera::inputScheme, Quenmoor::InputScheme::MouseInput);
}

TEST_F(EventCameraTest, AStickHeldRepeatsAtMostEveryQuarterSecondWithTheVerticalFirst)
{
    api::GameObject* selected = Widget("A", 100, 100, 60, 0)->get_gameObject();
    Frame();
    UICamera::set_selection(selected);
    Journal();
    g_Axis = 0.7f;
    Step({});
    EXPECT_EQ(Journal(), Strings{});
    g_Axis = 0.9f;
    // 0.7 is too weak and 0.9 counts. Over these four steps, 0.4 seconds, the key comes on the
    // first and again once a quarter second has gone by.
    Step({}, 0.1f);
    Step({}, 0.1f);
    Step({}, 0.1f);
    Step({}, 0.1f);
    EXPECT_EQ(Journal(), (Strings{"A.OnKeyPressed(273)", "A.OnKeyPressed(273)"}));
    g_Axis = 0.0f;
    // A key down with the stick: W gives up, D right, vertical first.
    g_KeysDown = {119, 100};
    // Soon after the last stick repeat both keys still come through: key presses do not wait for
    // the repeat interval.
    Step({});
    EXPECT_EQ(Journal(), (Strings{"A.OnKeyPressed(273)", "A.OnKeyPressed(275)"}));
    g_KeysDown.clear();
}

TEST_F(EventCameraTest, WithMultiTouchOffOnlyTheFirstTouchCountsAsPointerOne)
{
    cam->multiTouch = false;
    Widget("A", 100, 100, 60, 0);
    Widget("B", 300, 100, 60, 0);
    Frame();
    Step({At(7, 0, 100, 100), At(8, 0, 300, 100)});
    // Touch 7 is known as id 1 and touch 8 is ignored.
    EXPECT_EQ(UICamera::touchIds->count, 1);
    EXPECT_EQ((*UICamera::touchIds)[0], 1);
    Step({At(7, 3, 100, 100), At(8, 3, 300, 100)});
    const Strings journal = Journal();
    for (const std::string& line : journal)
        EXPECT_EQ(line.rfind("B.", 0), std::string::npos) << line;
    EXPECT_EQ(journal.back(), "A.OnClicked()");
    EXPECT_EQ(UICamera::touchIds->count, 0);
}

TEST_F(EventCameraTest, MoreThanTenNestedSendsAreDropped)
{
    api::GameObject* loud = Make("Loud");
    auto* echo = loud->AddComponent<EventCameraTests::Echo>();
    UICamera::SendEvent(loud, ZSTR("OnClicked"), nullptr);
    // The first send and ten nested ones arrive, 1 + 10 = 11; the next is dropped. The depth must
    // return to 0, or later sends would start part of the way to the limit.
    EXPECT_EQ(echo->heard, 11);
    EXPECT_EQ(UICamera::sendDepth, 0);
}

// ---- the relay ----

TEST_F(EventCameraTest, TheRelayIsFoundAgainAndPassesOnlyWhatItsCallbacksAskFor)
{
    api::GameObject* a = Widget("A", 100, 100, 60, 0)->get_gameObject();
    UIEventRelay* relay = UIEventRelay::For(a);
    EXPECT_EQ(UIEventRelay::For(a), relay);
    EXPECT_EQ(a->GetComponents<UIEventRelay>()->Length(), 1);
    relay->pressed = UIEventRelay::RelayFlagHandler::Create(
        [](api::GameObject* o, bool v) { g_Journal.push_back("pressed " + NameOf(o) + (v ? " true" : " false")); });
    relay->draggedOver =
        UIEventRelay::RelayHandler::Create([](api::GameObject* o) { g_Journal.push_back("over " + NameOf(o)); });
    Frame();
    Tap(100, 100);
    Strings journal = Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "pressed A true"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "pressed A false"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.OnClicked()"), 1);
    UICamera::SendEvent(a, ZSTR("OnDragOver"), Make("Other"));
    // The relay hands its callback the object it sits on, A, while the message itself carries
    // Other.
    EXPECT_EQ(Journal(), (Strings{"A.OnDragOver(Other)", "over A"}));
}

// ---- the real touch road ----

TEST_F(EventCameraTest, TouchesFromTheTouchPoolReachTheWidgetUnderTheFinger)
{
    ResetTouchPool();
    // With both sources gone the event camera falls back to the engine's own touches, which
    // TouchFeed supplies.
    UICamera::touchCountSource = nullptr;
    UICamera::touchSource = nullptr;
    Widget("A", 100, 120, 60, 0);
    Frame();
    TouchFeed touches{width, height};
    touches.Begin(0, 100, 120);
    // The feed's frame comes first, so that the touch is in the pool when the engine's frame polls
    // it.
    touches.Frame();
    Frame();
    touches.End(0, 100, 120);
    touches.Frame();
    Frame();
    EXPECT_EQ(Journal(),
              (Strings{"A.OnTouchPressed(true)", "A.OnSelected(true)", "A.OnTouchPressed(false)", "A.OnClicked()"}));
}

TEST_F(EventCameraTest, AMouseMovedFivePixelsDragsAndStillClicksOverThePressedObject)
{
    // The touch pool's mouse emulation moves the engine's mouse.
    ResetTouchPool();
    cam->acceptTouch = false;
    cam->acceptMouse = true;
    Widget("A", 100, 120, 60, 0);
    Frame();
    TouchFeed touches{width, height};
    touches.Begin(0, 100, 120);
    touches.Frame();
    Frame();
    // Five pixels are well below what a touch needs, yet the mouse starts to drag, and the release
    // over A still clicks.
    touches.Move(0, 105, 120);
    touches.Frame();
    Frame();
    touches.End(0, 105, 120);
    touches.Frame();
    Frame();
    EXPECT_EQ(Journal(), (Strings{"A.OnTouchPressed(true)", "A.OnSelected(true)", "A.OnDragStart()", "A.OnDragOver(A)",
                                  "A.OnDragged(5,0)", "A.OnDragOut(A)", "A.OnDragEnd()", "A.OnTouchPressed(false)",
                                  "A.OnHovered(true)", "A.OnClicked()"}));
}

TEST_F(EventCameraTest, ASelectionSetFromAScriptGoesThroughTheControllerRecordAndTheLayersEventCamera)
{
    // Other has the greater depth, yet it does not see A; the selection has to go through cam.
    UICamera* other = EventCamera("Other", 3);
    other->get_ownCamera()->set_cullingMask(1 << 3);
    api::GameObject* a = Widget("A", 100, 100, 60, 0)->get_gameObject();
    // Static, so that the callback can be written without captures; they are reset because statics
    // outlive the test.
    static UICamera* s_Seen;
    static Quenmoor::PointerState* s_Pointer;
    s_Seen = nullptr;
    s_Pointer = nullptr;
    UICamera::onSelected = UICamera::ObjectStateCallback::Create(
        [](api::GameObject*, bool on)
        {
            if (on)
            {
                // Noted during the callback, as both read null again once set_selection returns.
                s_Seen = UICamera::activeEventCamera;
                s_Pointer = UICamera::activePointer;
            }
        });
    UICamera::set_selection(a);
    EXPECT_EQ(s_Seen, cam);
    EXPECT_EQ(s_Pointer, UICamera::controllerPointer);
    EXPECT_EQ(UICamera::activePointer, nullptr);
    EXPECT_EQ(UICamera::activeEventCamera, nullptr);
    EXPECT_EQ(UICamera::get_selection(), a);
    // A destroyed selection reads as none.
    api::Object::DestroyNow(a);
    Frame();
    EXPECT_EQ(UICamera::get_selection(), nullptr);
}

TEST_F(EventCameraTest, BroadcastToAllReachesEveryObject)
{
    Widget("A", 100, 100, 60, 0);
    Make("Loose")->AddComponent<EventCameraTests::EventJournal>();
    Quenmoor::UITools::BroadcastToAll(ZSTR("OnDragEnd"));
    Strings journal = Journal();
    // Sorted because the order in which objects are reached is not part of the check.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Strings{"A.OnDragEnd()", "Loose.OnDragEnd()"}));
}

} // namespace
