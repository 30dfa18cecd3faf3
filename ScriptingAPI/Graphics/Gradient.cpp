/*
 * Ties the lifetime of a native gradient to its script object: construction calls Init and
 * finalization calls Cleanup, both engine functions looked up by name. The key types are plain
 * values whose layout is fixed here.
 */
#include "ScriptingAPI/Graphics/Gradient.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cstddef>

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::GradientColorKey, "OrvexEngine", "GradientColorKey", "OrvexEngine")
{
    ZELKOR_FIELD(color, Public);
    ZELKOR_FIELD(time, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::GradientAlphaKey, "OrvexEngine", "GradientAlphaKey", "OrvexEngine")
{
    ZELKOR_FIELD(alpha, Public);
    ZELKOR_FIELD(time, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Gradient, "OrvexEngine", "Gradient", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    // The pointer is an address in the running process, so it is kept out of serialized data.
    ZELKOR_FIELD(m_Ptr, Private).NotSerialized();
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Cleanup);
}

namespace OrvexEngine
{

// The keys must stay tightly packed floats, 20 and 8 bytes with 4-byte floats; an added field or
// padding stops the build here.
static_assert(sizeof(GradientColorKey) == 5 * sizeof(float));
static_assert(sizeof(GradientAlphaKey) == 2 * sizeof(float));
using zelkor::InternalCall;
using zelkor::kInstanceCall;

void Gradient::Ctor()
{
    Object::Ctor();
    Init();
}

void Gradient::Finalize()
{
    // The base finalizer runs whatever the release does.
    try
    {
        Cleanup();
    }
    catch (...)
    {
        Object::Finalize();
        throw;
    }
    Object::Finalize();
}

void Gradient::Init()
{
    static InternalCall<void(Gradient*)> s_Call("OrvexEngine.Gradient::Init", kInstanceCall);
    s_Call(this);
}

void Gradient::Cleanup()
{
    static InternalCall<void(Gradient*)> s_Call("OrvexEngine.Gradient::Cleanup", kInstanceCall);
    s_Call(this);
}

} // namespace OrvexEngine
