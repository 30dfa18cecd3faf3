// The mouse-event dispatch over a faked world (cameras with fixed picks, a
// journal of the messages sent) and the engine's input manager for the mouse.
#include "ScriptingAPI/Input/SendMouseEvents.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Rect.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace OrvexEngine;

// The answers the faked engine calls give for one camera. The defaults describe a camera that
// takes part in the dispatch but hits nothing: its 100 by 100 rectangle holds the mouse at (50,
// 50) and its event mask has each bit set, so a test sets only what it needs to differ.
struct FakeCamera
{
    Rect pixelRect{0, 0, 100, 100};
    int32_t eventMask = -1;
    int32_t clearFlags = 1;
    bool rendersToTexture = false;
    Vector3 rayDirection{0, 0, 1};
    GameObject* hit3D = nullptr;
    GameObject* hit2D = nullptr;
    // Written by Raycast3D, not by the tests: the length of the last 3D ray cast through this
    // camera.
    float lastDistance = 0;
};

// Maps are keyed by object address, so a fake can go from the bare pointer it is handed to the
// camera's state or to the name written in the journal.
struct World
{
    std::vector<Camera*> cameras;
    std::map<const void*, FakeCamera> cameraState;
    std::map<const void*, std::string> names;
    std::vector<std::string> journal;
    RenderTexture* texture = nullptr;
    GameObject* cameraObject = nullptr;
};
// The faked calls are plain functions with no context argument, so they reach the running test's
// world through this pointer. It is set only between SetUp and TearDown.
World* s_World = nullptr;

// A camera that AddCamera did not register makes at() throw instead of silently gaining a default
// state.
FakeCamera& State(Camera* camera)
{
    return s_World->cameraState.at(camera);
}

int32_t CameraCount()
{
    return int32_t(s_World->cameras.size());
}
// Fills from index 0 and does not check the length, so the array needs room for CameraCount()
// entries.
int32_t AllCameras(System::Array<Camera*>* out)
{
    for (size_t i = 0; i < s_World->cameras.size(); ++i)
        (*out)[int32_t(i)] = s_World->cameras[i];
    return int32_t(s_World->cameras.size());
}
void PixelRect(Camera* camera, Rect& out)
{
    out = State(camera).pixelRect;
}
RenderTexture* TargetTexture(Camera* camera)
{
    return State(camera).rendersToTexture ? s_World->texture : nullptr;
}
int32_t EventMask(Camera* camera)
{
    return State(camera).eventMask;
}
int32_t CullingMask(Camera*)
{
    return -1;
}
CameraClearFlags ClearFlags(Camera* camera)
{
    return CameraClearFlags(State(camera).clearFlags);
}
float NearClip(Camera*)
{
    return 1.0f;
}
// With the near plane at 1 this leaves a depth of 10, the ray length expected below for a
// direction whose z is 1.
float FarClip(Camera*)
{
    return 11.0f;
}
// The origin is the screen position unchanged, as the faked picks do not depend on it; only the
// direction affects the distance the dispatch computes.
void PointToRay(Camera* camera, Vector3& position, Ray& out)
{
    out.origin = position;
    out.direction = State(camera).rayDirection;
}
GameObject* Raycast3D(Camera* camera, Ray&, float distance, int32_t, int32_t)
{
    State(camera).lastDistance = distance;
    return State(camera).hit3D;
}
GameObject* Raycast2D(Camera* camera, Ray&, float, int32_t)
{
    return State(camera).hit2D;
}
GameObject* ComponentGameObject(Component*)
{
    return s_World->cameraObject;
}
// Every component lookup finds nothing, so hits can come only from the two raycast fakes.
System::Object* NoComponent(GameObject*, System::Type*, void*)
{
    return nullptr;
}
// Journals a message as "name:message", for example "box:OnMouseEnter", and checks that each one
// is sent with option 1.
void SendMessage(GameObject* target, System::String* name, System::Object*, int32_t options)
{
    EXPECT_EQ(options, 1);
    s_World->journal.push_back(s_World->names[target] + ":" + name->ToUtf8());
}

// Makes a script object that the engine's equality takes for a live one, and names it for the
// journal. The ID counter is a static of the template, so IDs are distinct among objects of one T
// and keep rising from test to test. Needs s_World to be set.
template <class T> T* Alive(const char* name)
{
    auto* object = static_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
    static int32_t s_NextID = 0;
    object->m_InstanceID = ++s_NextID; // engine equality compares IDs
    object->m_CachedPtr = object;      // any non-null native pointer
    s_World->names[object] = name;
    return object;
}

class SendMouseEventsTest : public ::testing::Test
{
protected:
    // Binds the fakes to the script names once for the whole suite. The casts to const void* drop
    // the signatures, so the compiler cannot notice a fake whose parameters differ from what the
    // caller passes.
    static void SetUpTestSuite()
    {
        const std::pair<const char*, const void*> calls[] = {
            {"OrvexEngine.Camera::get_allCamerasCount", reinterpret_cast<const void*>(&CameraCount)},
            {"OrvexEngine.Camera::GetAllCameras", reinterpret_cast<const void*>(&AllCameras)},
            {"OrvexEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<const void*>(&PixelRect)},
            {"OrvexEngine.Camera::get_targetTexture", reinterpret_cast<const void*>(&TargetTexture)},
            {"OrvexEngine.Camera::get_eventMask", reinterpret_cast<const void*>(&EventMask)},
            {"OrvexEngine.Camera::get_cullingMask", reinterpret_cast<const void*>(&CullingMask)},
            {"OrvexEngine.Camera::get_clearFlags", reinterpret_cast<const void*>(&ClearFlags)},
            {"OrvexEngine.Camera::get_nearClipPlane", reinterpret_cast<const void*>(&NearClip)},
            {"OrvexEngine.Camera::get_farClipPlane", reinterpret_cast<const void*>(&FarClip)},
            {"OrvexEngine.Camera::INTERNAL_CALL_ScreenPointToRay", reinterpret_cast<const void*>(&PointToRay)},
            {"OrvexEngine.Camera::INTERNAL_CALL_RaycastTry", reinterpret_cast<const void*>(&Raycast3D)},
            {"OrvexEngine.Camera::INTERNAL_CALL_RaycastTry2D", reinterpret_cast<const void*>(&Raycast2D)},
            {"OrvexEngine.Component::get_gameObject", reinterpret_cast<const void*>(&ComponentGameObject)},
            {"OrvexEngine.GameObject::GetComponentFastPath", reinterpret_cast<const void*>(&NoComponent)},
            {"OrvexEngine.GameObject::SendMessage", reinterpret_cast<const void*>(&SendMessage)},
        };
        for (const auto& [name, function] : calls)
            zelkor_add_internal_call(name, function);
    }
    // The order matters: the object model must exist before the manager and the objects are
    // created, and s_World must be set before Alive, which records names through it. Reset keeps
    // the dispatcher's state from one test from leaking into the next.
    void SetUp() override
    {
        BringUpObjectModel();
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        m_Input = GetInputManager();
        ASSERT_NE(m_Input, nullptr);
        m_Input->mousePosition[0] = 50;
        m_Input->mousePosition[1] = 50;
        s_World = &m_World;
        SendMouseEvents::Reset();
        m_World.texture = Alive<RenderTexture>("texture");
        m_World.cameraObject = Alive<GameObject>("camera object");
    }
    void TearDown() override
    {
        SendMouseEvents::Reset();
        s_World = nullptr;
        TearDownObjectModel();
    }
    // Cameras are handed to the dispatch in the order they were added, which decides whose hit
    // overwrites whose.
    Camera* AddCamera(const char* name, FakeCamera state = {})
    {
        Camera* camera = Alive<Camera>(name);
        m_World.cameras.push_back(camera);
        m_World.cameraState[camera] = state;
        return camera;
    }
    // One frame's dispatch with button 0 going down, held or up; the
    // messages it sent.
    std::vector<std::string> Frame(bool down, bool held, int32_t skip = 1)
    {
        constexpr int kMouse0 = 323;
        // A held frame leaves the key as it is. The release is sent only if the key is down, so
        // Frame(false, false) is a release after a press and an idle frame otherwise.
        if (down)
            m_Input->SetKeyState(kMouse0, true);
        else if (!held && m_Input->GetKey(kMouse0))
            m_Input->SetKeyState(kMouse0, false);
        m_World.journal.clear();
        SendMouseEvents::DoSendMouseEvents(skip);
        // Ends the frame for the input manager, so a press or release is seen by one dispatch only
        // while the held state lives on.
        m_Input->ClearFrameInput();
        return m_World.journal;
    }
    using Log = std::vector<std::string>;
    World m_World;
    InputManager* m_Input = nullptr;
};

// Enter comes once, on the first frame over the box, and OnMouseOver closes each frame's list.
TEST_F(SendMouseEventsTest, PressAndReleaseOverOneObjectSendsTheButtonSequence)
{
    GameObject* box = Alive<GameObject>("box");
    State(AddCamera("main")).hit3D = box;
    EXPECT_EQ(Frame(false, false), (Log{"box:OnMouseEnter", "box:OnMouseOver"}));
    EXPECT_EQ(Frame(true, true), (Log{"box:OnMouseDown", "box:OnMouseOver"}));
    EXPECT_EQ(Frame(false, true), (Log{"box:OnMouseDrag", "box:OnMouseOver"}));
    EXPECT_EQ(Frame(false, false), (Log{"box:OnMouseUpAsButton", "box:OnMouseUp", "box:OnMouseOver"}));
    EXPECT_EQ(Frame(false, false), (Log{"box:OnMouseOver"}));
}

TEST_F(SendMouseEventsTest, ReleaseOverAnotherObjectSendsOnlyUpToThePressedOne)
{
    GameObject* a = Alive<GameObject>("a");
    GameObject* b = Alive<GameObject>("b");
    State(AddCamera("main")).hit3D = a;
    Frame(true, true);
    State(m_World.cameras[0]).hit3D = b;
    // The release belongs to the object that was pressed, so a gets OnMouseUp although the pointer
    // is over b; OnMouseUpAsButton is missing because the two differ.
    EXPECT_EQ(Frame(false, false), (Log{"a:OnMouseUp", "a:OnMouseExit", "b:OnMouseEnter", "b:OnMouseOver"}));

    // A pressed object destroyed before the release gets nothing.
    Frame(true, true);
    // The raycast still returns b, but without a native pointer b counts as destroyed, so it gets
    // no exit or over message either.
    b->m_CachedPtr = nullptr;
    EXPECT_EQ(Frame(false, false), Log{});
}

// With no camera asked there is no hit, which looks like the pointer leaving the box. The box is a
// 2D hit here, so this also covers the second raycast.
TEST_F(SendMouseEventsTest, SetMouseMovedMakesTheNextDispatchAskNoCamera)
{
    GameObject* box = Alive<GameObject>("box");
    State(AddCamera("main")).hit2D = box;
    Frame(false, false);
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ(Frame(false, false), (Log{"box:OnMouseExit"}));
    EXPECT_EQ(Frame(false, false), (Log{"box:OnMouseEnter", "box:OnMouseOver"})); // the flag was cleared
}

// The steps share one dispatcher, so each expected list depends on the object hit in the frame
// before; reordering them changes the enters and exits.
TEST_F(SendMouseEventsTest, CamerasAreFilteredAndLaterOnesOverwrite)
{
    GameObject* near = Alive<GameObject>("near");
    GameObject* far = Alive<GameObject>("far");
    FakeCamera first;
    first.hit3D = near;
    AddCamera("first", first);
    // Clear flags 3 (depth only): a miss keeps the earlier camera's hit.
    FakeCamera overlay;
    overlay.clearFlags = 3;
    Camera* overlayCamera = AddCamera("overlay", overlay);
    EXPECT_EQ(Frame(false, false), (Log{"near:OnMouseEnter", "near:OnMouseOver"}));
    EXPECT_FLOAT_EQ(State(overlayCamera).lastDistance, 10.0f);

    // Clear flags 2: a miss clears it.
    State(overlayCamera).clearFlags = 2;
    EXPECT_EQ(Frame(false, false), (Log{"near:OnMouseExit"}));

    // A hit overwrites; a camera into a texture is skipped only with the flag.
    State(overlayCamera).hit3D = far;
    State(overlayCamera).rendersToTexture = true;
    EXPECT_EQ(Frame(false, false, 1), (Log{"near:OnMouseEnter", "near:OnMouseOver"}));
    EXPECT_EQ(Frame(false, false, 0), (Log{"near:OnMouseExit", "far:OnMouseEnter", "far:OnMouseOver"}));

    // Outside the pixel rectangle, or with event mask 0, no ray is cast.
    State(overlayCamera).pixelRect = Rect{60, 60, 10, 10};
    EXPECT_EQ(Frame(false, false, 0), (Log{"far:OnMouseExit", "near:OnMouseEnter", "near:OnMouseOver"}));
    State(m_World.cameras[0]).eventMask = 0;
    EXPECT_EQ(Frame(false, false, 0), (Log{"near:OnMouseExit"}));

    // A ray parallel to the screen gets an infinite distance; a destroyed
    // camera is passed over.
    State(m_World.cameras[0]).eventMask = -1;
    // The z part is 0, so the depth of 10 cannot be divided by it to give a length.
    State(m_World.cameras[0]).rayDirection = Vector3{1, 0, 0};
    Frame(false, false, 0);
    EXPECT_EQ(State(m_World.cameras[0]).lastDistance, std::numeric_limits<float>::infinity());
    // With its camera gone the last hit is no longer valid: no exit either.
    m_World.cameras[0]->m_CachedPtr = nullptr;
    EXPECT_EQ(Frame(false, false, 0), Log{});
}

} // namespace
