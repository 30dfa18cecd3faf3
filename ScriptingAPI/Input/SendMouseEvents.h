#pragma once
// OrvexEngine.SendMouseEvents: once a frame the engine calls
// DoSendMouseEvents by name; what each camera's GUI layer, 3D ray and 2D ray
// find under the mouse becomes mouse messages to the game objects hit.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace System
{
template <class T> class Array;
class String;
} // namespace System

namespace OrvexEngine
{
class Camera;
class GameObject;

struct MouseHitRecord
{
    zelkor::EngineRef<GameObject> target;
    zelkor::EngineRef<Camera> camera;

    // Both ends alive.
    bool IsValid() const;
    void SendMessage(System::String* name) const;
    static bool Compare(const MouseHitRecord& a, const MouseHitRecord& b);
};

class SendMouseEvents final : public System::Object
{
    ZELKOR_CLASS(SendMouseEvents, System::Object)

    static constexpr int kSlotCount = 3; // GUI layer, 3D ray, 2D ray

    static void SetMouseMoved();
    // skipRTCameras non-zero: cameras that render into a texture are not asked.
    static void DoSendMouseEvents(int32_t skipRTCameras);
    static void SendEventsForHit(int32_t slot, MouseHitRecord hit);
    // Back to the state before the first dispatch (tests).
    static void Reset();

    static bool s_MouseUsed;
    static System::Array<MouseHitRecord>* m_LastHit;
    static System::Array<MouseHitRecord>* m_MouseDownHit;
    static System::Array<MouseHitRecord>* m_CurrentHit;
    static System::Array<Camera*>* m_Cameras;

private:
    static void EnsureHitArrays();
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::MouseHitRecord);
