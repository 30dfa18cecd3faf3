/*
 * Passes a light's colour and intensities between script code and the engine. The script object
 * stores none of them, so a read asks the engine again. Each accessor keeps its InternalCall in a
 * function-local static, built on the first call and reused afterwards.
 */
#include "ScriptingAPI/Core/Light.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Light, "OrvexEngine", "Light", "OrvexEngine")
{
    ZELKOR_METHOD(get_color);
    ZELKOR_METHOD(set_color);
    ZELKOR_METHOD(set_intensity);
    ZELKOR_METHOD(set_bounceIntensity);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;

Color Light::get_color()
{
    // The colour comes back through the reference parameter, not as a return value.
    static InternalCall<void(Light*, Color&)> s_Call("OrvexEngine.Light::INTERNAL_get_color", kInstanceCall);
    Color value;
    s_Call(this, value);
    return value;
}

void Light::set_color(const Color& value)
{
    static InternalCall<void(Light*, Color&)> s_Call("OrvexEngine.Light::INTERNAL_set_color", kInstanceCall);
    // The signature wants a non-const Color&, which a const reference cannot bind to directly.
    s_Call(this, detail::ByRef(value));
}

void Light::set_intensity(float value)
{
    static InternalCall<void(Light*, float)> s_Call("OrvexEngine.Light::set_intensity", kInstanceCall);
    s_Call(this, value);
}

void Light::set_bounceIntensity(float value)
{
    static InternalCall<void(Light*, float)> s_Call("OrvexEngine.Light::set_bounceIntensity", kInstanceCall);
    s_Call(this, value);
}

} // namespace OrvexEngine
