#pragma once
// A position pulled to a destination by a frame-rate independent spring;
// it stops when the remaining squared distance has shrunk to a small part
// of the one it started with, measured once per run.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIScroller;

class SpringPosition final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpringPosition, OrvexEngine::ZelkorBehaviour)

    using ArrivedCallback = System::Delegate<void()>;

    void Ctor();

    static SpringPosition* Begin(OrvexEngine::GameObject* target, OrvexEngine::Vector3 destination, float stiffness);
    // The spring whose arrival notifications run, none otherwise.
    static SpringPosition* get_current() { return s_Current; }

    void Start();
    void Update();

    OrvexEngine::Vector3 destination;
    float stiffness;
    bool worldSpace;
    bool useUnscaledTime;
    bool driveScrollView;
    ArrivedCallback* arrivedCallback;
    zelkor::EngineRef<OrvexEngine::GameObject> arriveReceiver;
    System::String* arriveMessage;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    float arriveThreshold;
    zelkor::EngineRef<UIScroller> scrollView;

private:
    void NotifyArrived();

    static SpringPosition* s_Current;
};

} // namespace Quenmoor
