/*
 * Binds the script class CullingGroup to its native counterpart and delivers that counterpart's
 * events. Construction calls Init, and the other lifetime methods forward to engine functions that
 * are looked up by name. Events travel the other way: the engine calls SendEvents with a raw
 * block, which is unpacked and passed to the handler one event at a time.
 */
#include "ScriptingAPI/Graphics/CullingGroup.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cstddef>
#include <cstring>

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::CullingGroupEvent, "OrvexEngine", "CullingGroupEvent", "OrvexEngine")
{
    ZELKOR_FIELD(m_Index, Private);
    ZELKOR_FIELD(m_PrevState, Private);
    ZELKOR_FIELD(m_ThisState, Private);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::CullingGroup, "OrvexEngine", "CullingGroup", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_Ptr, Private);
    ZELKOR_FIELD(m_OnStateChanged, Private);
    ZELKOR_METHOD(Dispose);
    ZELKOR_METHOD(FinalizerFailure);
    ZELKOR_METHOD(get_onStateChanged);
    ZELKOR_METHOD(set_onStateChanged);
    ZELKOR_METHOD(SendEvents);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;

void CullingGroup::Ctor()
{
    Object::Ctor();
    Init();
}

void CullingGroup::Finalize()
{
    // The base finalizer runs whatever the release does.
    try
    {
        // A null m_Ptr means there is no native group left to report or free.
        if (m_Ptr != nullptr)
            FinalizerFailure();
    }
    catch (...)
    {
        Object::Finalize();
        throw;
    }
    Object::Finalize();
}

void CullingGroup::Init()
{
    static InternalCall<void(CullingGroup*)> s_Call("OrvexEngine.CullingGroup::Init", kInstanceCall);
    s_Call(this);
}

void CullingGroup::Dispose()
{
    static InternalCall<void(CullingGroup*)> s_Call("OrvexEngine.CullingGroup::Dispose", kInstanceCall);
    s_Call(this);
}

void CullingGroup::FinalizerFailure()
{
    static InternalCall<void(CullingGroup*)> s_Call("OrvexEngine.CullingGroup::FinalizerFailure", kInstanceCall);
    s_Call(this);
}

void CullingGroup::SendEvents(CullingGroup* group, void* events, int32_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(events);
    // The group is checked before the early return, so even a call with no events goes through it.
    zelkor::NotNull(group);
    if (group->m_OnStateChanged == nullptr || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        // Read again before each event: a handler may replace or clear itself.
        StateChanged* handler = zelkor::NotNull(group->m_OnStateChanged);
        CullingGroupEvent event;
        // Events lie 8 bytes apart, so event 2 is read from byte 16. Copying the bytes out puts no
        // alignment demand on the engine's address.
        std::memcpy(&event, bytes + size_t(i) * sizeof(CullingGroupEvent), sizeof(CullingGroupEvent));
        handler->Invoke(event);
    }
}

} // namespace OrvexEngine
