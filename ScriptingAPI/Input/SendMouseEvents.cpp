/*
 * Turns the mouse state into OnMouse messages on the game objects under the pointer.
 * DoSendMouseEvents asks each usable camera what the pointer hits and keeps one result per slot: 0
 * for GUI elements, 1 for 3D and 2 for 2D objects. SendEventsForHit then compares each slot with
 * the hit of the previous call and with the object the button was pressed on, and sends the
 * messages that follow. That memory lives in static arrays, so the messages depend on calls being
 * made in sequence.
 */
#include "ScriptingAPI/Input/SendMouseEvents.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Rect.h"

#include <limits>

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::MouseHitRecord, "OrvexEngine", "HitInfo", "OrvexEngine")
{
    // Scripts know this type as HitInfo nested in SendMouseEvents; the C++ name differs.
    b.NestedIn<OrvexEngine::SendMouseEvents>();
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(camera, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SendMouseEvents, "OrvexEngine", "SendMouseEvents", "OrvexEngine")
{
    ZELKOR_STATIC_FIELD(s_MouseUsed, Private);
    ZELKOR_STATIC_FIELD(m_LastHit, Private);
    ZELKOR_STATIC_FIELD(m_MouseDownHit, Private);
    ZELKOR_STATIC_FIELD(m_CurrentHit, Private);
    ZELKOR_STATIC_FIELD(m_Cameras, Private);
    ZELKOR_METHOD(SetMouseMoved);
    ZELKOR_METHOD(DoSendMouseEvents);
}

namespace OrvexEngine
{

using System::Array;

namespace
{
const char* const kMouseDown = "OnMouseDown";
const char* const kMouseUp = "OnMouseUp";
const char* const kMouseUpAsButton = "OnMouseUpAsButton";
const char* const kMouseDrag = "OnMouseDrag";
const char* const kMouseEnter = "OnMouseEnter";
const char* const kMouseExit = "OnMouseExit";
const char* const kMouseOver = "OnMouseOver";

// Does not check the hit; callers test IsValid first, as SendMessage goes through target.
void Send(const MouseHitRecord& hit, const char* name)
{
    hit.SendMessage(System::String::New(name));
}
} // namespace

bool MouseHitRecord::IsValid() const
{
    // A default record fails this test, which is how "nothing hit" is stored.
    return target != nullptr && camera != nullptr;
}

void MouseHitRecord::SendMessage(System::String* name) const
{
    // Objects without a handler for the message are normal, so a missing receiver is not reported.
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

bool MouseHitRecord::Compare(const MouseHitRecord& a, const MouseHitRecord& b)
{
    // Two empty records are equal, so callers still need IsValid after a match. The same object
    // seen through another camera counts as a different hit.
    return a.target == b.target && a.camera == b.camera;
}

bool SendMouseEvents::s_MouseUsed = false;
Array<MouseHitRecord>* SendMouseEvents::m_LastHit = nullptr;
Array<MouseHitRecord>* SendMouseEvents::m_MouseDownHit = nullptr;
Array<MouseHitRecord>* SendMouseEvents::m_CurrentHit = nullptr;
Array<Camera*>* SendMouseEvents::m_Cameras = nullptr;

void SendMouseEvents::EnsureHitArrays()
{
    // One test stands for all three arrays, because they are created together here and dropped
    // together in Reset.
    if (m_LastHit == nullptr)
    {
        m_LastHit = Array<MouseHitRecord>::New(kSlotCount);
        m_MouseDownHit = Array<MouseHitRecord>::New(kSlotCount);
        m_CurrentHit = Array<MouseHitRecord>::New(kSlotCount);
    }
}

// Forgets the pressed and last hits without sending their up or exit messages; the next call
// builds empty arrays.
void SendMouseEvents::Reset()
{
    s_MouseUsed = false;
    m_LastHit = m_MouseDownHit = m_CurrentHit = nullptr;
    m_Cameras = nullptr;
}

// Suppresses picking for the next DoSendMouseEvents, which clears the flag when it finishes.
void SendMouseEvents::SetMouseMoved()
{
    s_MouseUsed = true;
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipRTCameras)
{
    EnsureHitArrays();
    const Vector3 mousePosition = Input::get_mousePosition();
    const int32_t count = Camera::get_allCamerasCount();
    // Reallocated just when the camera count changes, which avoids a new array on each call.
    if (m_Cameras == nullptr || m_Cameras->get_Length() != count)
        m_Cameras = Array<Camera*>::New(count);
    Camera::GetAllCameras(m_Cameras);

    // With s_MouseUsed set the slots stay empty, so objects hit last time get OnMouseExit.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        (*m_CurrentHit)[slot] = MouseHitRecord{};

    if (!s_MouseUsed)
    {
        for (int32_t i = 0; i < m_Cameras->get_Length(); ++i)
        {
            zelkor::EngineRef<Camera> camera = (*m_Cameras)[i];
            if (camera == nullptr)
                continue;
            if (skipRTCameras != 0 && zelkor::EngineRef<RenderTexture>(camera->get_targetTexture()) != nullptr)
                continue;
            // Cameras whose screen area does not contain the pointer add nothing and clear
            // nothing.
            if (!camera->get_pixelRect().Contains(Vector2(mousePosition.x, mousePosition.y)))
                continue;

            zelkor::EngineRef<GameObject> cameraObject = camera->get_gameObject();
            zelkor::EngineRef<GUILayer> layer = cameraObject->GetComponent<GUILayer>();
            // A GUI miss empties slot 0 whatever the camera's clear flags, unlike the raycast
            // slots below.
            if (layer != nullptr)
            {
                zelkor::EngineRef<Behaviour> element = layer->HitTest(mousePosition);
                if (element != nullptr)
                    (*m_CurrentHit)[0] = MouseHitRecord{element->get_gameObject(), camera};
                else
                    (*m_CurrentHit)[0] = MouseHitRecord{};
            }

            const int32_t eventMask = camera->get_eventMask();
            // Comes after the GUI test, so an event mask of 0 turns off just the raycasts.
            if (eventMask == 0)
                continue;

            const Ray ray = camera->ScreenPointToRay(mousePosition);
            const float directionZ = ray.direction.z;
            // Length at which the ray has covered the depth between the clip planes. With planes
            // at 1 and 101 and direction z of 0.5 it is 100 / 0.5 = 200; a z near 0 would divide
            // by zero, so the ray is unlimited.
            const float distance =
                Mathf::Approximately(0.0f, directionZ)
                    ? std::numeric_limits<float>::infinity()
                    : Mathf::Abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / directionZ);
            // A layer must be in both masks: 6 & 3 leaves 2.
            const int32_t mask = camera->get_cullingMask() & eventMask;
            // A miss clears an earlier camera's hit only where this camera
            // clears the screen (skybox or solid colour).
            const CameraClearFlags clearFlags = camera->get_clearFlags();
            const bool missClears = int32_t(clearFlags) == 1 || int32_t(clearFlags) == 2;

            // Later cameras overwrite earlier hits, so the last camera to hit something owns the
            // slot.
            zelkor::EngineRef<GameObject> hit3D = camera->RaycastTry(ray, distance, mask);
            if (hit3D != nullptr)
                (*m_CurrentHit)[1] = MouseHitRecord{hit3D, camera};
            else if (missClears)
                (*m_CurrentHit)[1] = MouseHitRecord{};

            zelkor::EngineRef<GameObject> hit2D = camera->RaycastTry2D(ray, distance, mask);
            if (hit2D != nullptr)
                (*m_CurrentHit)[2] = MouseHitRecord{hit2D, camera};
            else if (missClears)
                (*m_CurrentHit)[2] = MouseHitRecord{};
        }
    }

    // Runs even when picking was skipped, so releases, drags and exits are still sent.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        SendEventsForHit(slot, (*m_CurrentHit)[slot]);
    s_MouseUsed = false;
}

void SendMouseEvents::SendEventsForHit(int32_t slot, MouseHitRecord hit)
{
    EnsureHitArrays();
    const bool wentDown = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    // References into the static arrays, so assigning to them is what carries state to the next
    // call.
    MouseHitRecord& pressed = (*m_MouseDownHit)[slot];
    MouseHitRecord& last = (*m_LastHit)[slot];

    if (wentDown)
    {
        if (hit.IsValid())
        {
            pressed = hit;
            Send(pressed, kMouseDown);
        }
    }
    else if (!held)
    {
        if (pressed.IsValid())
        {
            // A click counts as a button press when released on the object and camera it began on.
            // OnMouseUp follows either way, even if the pointer has moved off.
            if (MouseHitRecord::Compare(hit, pressed))
                Send(pressed, kMouseUpAsButton);
            Send(pressed, kMouseUp);
            // Cleared so that OnMouseUp is sent once per press.
            pressed = MouseHitRecord{};
        }
    }
    else if (pressed.IsValid())
    {
        // Goes to the object that was pressed, wherever the pointer is now.
        Send(pressed, kMouseDrag);
    }

    if (MouseHitRecord::Compare(hit, last))
    {
        if (hit.IsValid())
            Send(hit, kMouseOver);
    }
    else
    {
        // Exit is sent before enter: moving from one object to another gives the old one
        // OnMouseExit, then the new one OnMouseEnter and OnMouseOver.
        if (last.IsValid())
            Send(last, kMouseExit);
        if (hit.IsValid())
        {
            Send(hit, kMouseEnter);
            Send(hit, kMouseOver);
        }
    }
    // Stored even when empty, so that coming back to the same object counts as entering again.
    last = hit;
}

} // namespace OrvexEngine
