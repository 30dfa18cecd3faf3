#pragma once
// Delayed named calls for the reveal screens' tests over the stand-in scene:
// each call is queued with its due time and fired in order by the test,
// followed by one update of the screen, so the states a sequence enters can
// be read. Also the transform reads the stand-in hierarchy lacks (local
// values only: a world rotation reads as the local one).
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <algorithm>
#include <string>
#include <vector>

namespace revealclock
{

struct Delayed
{
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> target;
    std::string method;
    double due;
    int order;
};

struct Clock
{
    double now = 0;
    int order = 0;
    std::vector<Delayed> pending;
};

inline Clock& C()
{
    static Clock s_Clock;
    return s_Clock;
}

inline void InvokeLater(OrvexEngine::ZelkorBehaviour* self, System::String* method, float delay)
{
    C().pending.push_back({self, method->ToUtf8(), C().now + delay, C().order++});
}

// Cancelling drops the behaviour's queued calls.
inline void CancelAll(OrvexEngine::ZelkorBehaviour* self)
{
    std::erase_if(C().pending, [self](const Delayed& each) { return each.target.Get() == self; });
}

inline void GetLocalPosition(OrvexEngine::Transform* self, OrvexEngine::Vector3& out)
{
    out = fakehierarchy::NodeOf(self->get_gameObject()).localPosition;
}
inline void GetRotation(OrvexEngine::Transform* self, OrvexEngine::Quaternion& out)
{
    out = fakehierarchy::NodeOf(self->get_gameObject()).localRotation;
}
inline void SetRotation(OrvexEngine::Transform* self, OrvexEngine::Quaternion& value)
{
    fakehierarchy::NodeOf(self->get_gameObject()).localRotation = value;
}

// Installs the bindings once and empties the queue.
inline void Reset()
{
    static bool s_Installed = false;
    if (!s_Installed)
    {
        s_Installed = true;
        zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::Invoke", reinterpret_cast<const void*>(&InvokeLater));
        zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::Internal_CancelInvokeAll",
                                 reinterpret_cast<const void*>(&CancelAll));
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_get_localPosition",
                                 reinterpret_cast<const void*>(&GetLocalPosition));
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_get_rotation",
                                 reinterpret_cast<const void*>(&GetRotation));
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_set_rotation",
                                 reinterpret_cast<const void*>(&SetRotation));
    }
    C() = Clock();
}

// Fires the earliest due call; false when none is queued.
inline bool FireNext()
{
    if (C().pending.empty())
        return false;
    auto earliest = std::min_element(C().pending.begin(), C().pending.end(),
                                     [](const Delayed& a, const Delayed& b)
                                     { return a.due < b.due || (a.due == b.due && a.order < b.order); });
    C().now = earliest->due;
    Delayed call = *earliest;
    C().pending.erase(earliest);
    if (call.target)
        zelkor::New<Quenmoor::EventDelegate>(call.target.Get(), System::String::New(call.method))->Execute();
    return true;
}

// Seconds until the first queued call of the method, or -1.
inline double DueOf(const std::string& method)
{
    for (const Delayed& each : C().pending)
        if (each.method == method)
            return each.due - C().now;
    return -1;
}

inline const char* StateName(int32_t state)
{
    static const char* const kNames[] = {"Intro",   "Settle",          "Arrive", "AwaitOpen", "Open", "ShowReward",
                                         "Advance", "EquipAndAdvance", "Finish", "Reopen",    "Close"};
    return state >= 0 && state < 11 ? kNames[state] : "none";
}

// One update of the screen; the state entered, when one was, is appended.
template <class Screen> void Update(Screen* screen, std::vector<std::string>& entered)
{
    bool pending = screen->pendingState != -1;
    screen->Update();
    if (pending)
        entered.push_back(StateName(screen->currentState));
}

// An update, then the timed steps until the screen waits for the player.
template <class Screen> void RunUntilIdle(Screen* screen, std::vector<std::string>& entered)
{
    Update(screen, entered);
    for (int guard = 0; guard < 200 && FireNext(); ++guard)
        Update(screen, entered);
}

} // namespace revealclock
