/*
 * Registers the yield classes with the script runtime and releases the engine's side of a
 * coroutine handle when that handle is finalized. The wait classes need no code here; they carry
 * at most the seconds their constructor stored.
 */
#include "ScriptingAPI/Core/Coroutine.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::YieldInstruction, "OrvexEngine", "YieldInstruction", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::Coroutine, "OrvexEngine", "Coroutine", "OrvexEngine")
{
    ZELKOR_FIELD(m_Ptr, Private);
    ZELKOR_METHOD(ReleaseCoroutine);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::WaitForSeconds, "OrvexEngine", "WaitForSeconds", "OrvexEngine")
{
    ZELKOR_FIELD(m_Seconds, Private);
    b.Constructor<float>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::WaitForEndOfFrame, "OrvexEngine", "WaitForEndOfFrame", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::WaitForFixedUpdate, "OrvexEngine", "WaitForFixedUpdate", "OrvexEngine") {}

namespace OrvexEngine
{

void Coroutine::ReleaseCoroutine()
{
    static zelkor::InternalCall<void(Coroutine*)> s_Call("OrvexEngine.Coroutine::ReleaseCoroutine",
                                                         zelkor::kInstanceCall);
    s_Call(this);
}

// The release comes before the base finalizer. Only script exceptions are swallowed: a C++
// exception of another kind would leave this function before the base call is reached.
void Coroutine::Finalize()
{
    // A failing release must not keep the base finalizer from running.
    try
    {
        ReleaseCoroutine();
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
    YieldInstruction::Finalize();
}

} // namespace OrvexEngine
