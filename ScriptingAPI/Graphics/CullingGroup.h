#pragma once
// OrvexEngine.CullingGroup: owns a native culling group (made by the
// constructor) and hands its visibility events to the state-changed
// handler. Free it with Dispose on the main thread; the finalizer frees a
// forgotten one after logging that it was not disposed.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

#include <cstdint>

namespace OrvexEngine
{

// The native culling code's 8-byte event: the sphere's index, its previous
// and current state bytes, two bytes of padding.
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;

    int32_t get_index() const { return m_Index; }
    // Bit 7 is visibility; bits 0 to 6 the distance band.
    bool get_isVisible() const { return (m_ThisState & 0x80) != 0; }
    bool get_wasVisible() const { return (m_PrevState & 0x80) != 0; }
    int32_t get_currentDistance() const { return m_ThisState & 0x7F; }
    int32_t get_previousDistance() const { return m_PrevState & 0x7F; }
};
static_assert(sizeof(CullingGroupEvent) == 8);

class CullingGroup final : public System::Object
{
    ZELKOR_CLASS(CullingGroup, System::Object)

    using StateChanged = System::Delegate<void(CullingGroupEvent)>;

    void Ctor();
    void Finalize() override;
    void Dispose();
    void FinalizerFailure();

    StateChanged* get_onStateChanged() { return m_OnStateChanged; }
    void set_onStateChanged(StateChanged* handler) { m_OnStateChanged = handler; }

    // Called by the engine by name: count events at the address.
    static void SendEvents(CullingGroup* group, void* events, int32_t count);

    void* m_Ptr;
    StateChanged* m_OnStateChanged;

private:
    void Init();
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::CullingGroupEvent);
