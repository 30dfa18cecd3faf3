/*
 * Connects shader lookup, keywords, global property values and variant warm-up to the script
 * runtime. The registration blocks expose the methods, and each body either makes one engine call
 * or forwards to a method that does. An engine call goes through a function-local static
 * InternalCall, constructed the first time its method runs and reused afterwards. The by-name
 * setters work in two steps: PropertyToID turns the string into an ID, then the setter that takes
 * an ID passes it on with the value.
 */
#include "ScriptingAPI/Graphics/Shader.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Shader, "OrvexEngine", "Shader", "OrvexEngine")
{
    ZELKOR_METHOD(Find);
    ZELKOR_METHOD(get_isSupported);
    ZELKOR_METHOD(EnableKeyword);
    ZELKOR_METHOD(DisableKeyword);
    ZELKOR_METHOD(PropertyToID);
    ZELKOR_METHOD(SetGlobalColor);
    ZELKOR_METHOD(SetGlobalColorByName);
    ZELKOR_METHOD(SetGlobalVectorByName);
    ZELKOR_METHOD(SetGlobalFloat);
    ZELKOR_METHOD(SetGlobalFloatByName);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ShaderVariantCollection, "OrvexEngine", "ShaderVariantCollection", "OrvexEngine")
{
    ZELKOR_METHOD(get_isWarmedUp);
    ZELKOR_METHOD(WarmUp);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

Shader* Shader::Find(String* name)
{
    static InternalCall<Shader*(String*)> s_Call("OrvexEngine.Shader::Find", kStaticCall);
    return s_Call(name);
}

bool Shader::get_isSupported()
{
    // An instance call lists the object as the first parameter of its signature and is given this;
    // Find, a static call, passes just its own argument.
    static InternalCall<bool(Shader*)> s_Call("OrvexEngine.Shader::get_isSupported", kInstanceCall);
    return s_Call(this);
}

void Shader::EnableKeyword(String* keyword)
{
    static InternalCall<void(String*)> s_Call("OrvexEngine.Shader::EnableKeyword", kStaticCall);
    s_Call(keyword);
}

void Shader::DisableKeyword(String* keyword)
{
    static InternalCall<void(String*)> s_Call("OrvexEngine.Shader::DisableKeyword", kStaticCall);
    s_Call(keyword);
}

int32_t Shader::PropertyToID(String* name)
{
    static InternalCall<int32_t(String*)> s_Call("OrvexEngine.Shader::PropertyToID", kStaticCall);
    return s_Call(name);
}

void Shader::SetGlobalColor(int32_t nameID, const Color& color)
{
    static InternalCall<void(int32_t, Color&)> s_Call("OrvexEngine.Shader::INTERNAL_CALL_SetGlobalColor", kStaticCall);
    // The binding's signature has a non-const Color&, so the const argument has to go through
    // detail::ByRef.
    s_Call(nameID, detail::ByRef(color));
}

void Shader::SetGlobalColorByName(String* name, const Color& color)
{
    // Costs an extra engine call each time; code that sets one property often can keep the ID and
    // call SetGlobalColor itself.
    SetGlobalColor(PropertyToID(name), color);
}

void Shader::SetGlobalVectorByName(String* name, const Vector4& vector)
{
    // Vectors share the colour binding: x, y, z and w fill the four Color arguments in that order,
    // so (1, 2, 3, 4) goes on as Color(1, 2, 3, 4).
    SetGlobalColor(PropertyToID(name), Color(vector.x, vector.y, vector.z, vector.w));
}

void Shader::SetGlobalFloat(int32_t nameID, float value)
{
    static InternalCall<void(int32_t, float)> s_Call("OrvexEngine.Shader::SetGlobalFloat", kStaticCall);
    s_Call(nameID, value);
}

void Shader::SetGlobalFloatByName(String* name, float value)
{
    SetGlobalFloat(PropertyToID(name), value);
}

bool ShaderVariantCollection::get_isWarmedUp()
{
    static InternalCall<bool(ShaderVariantCollection*)> s_Call("OrvexEngine.ShaderVariantCollection::get_isWarmedUp",
                                                               kInstanceCall);
    return s_Call(this);
}

void ShaderVariantCollection::WarmUp()
{
    static InternalCall<void(ShaderVariantCollection*)> s_Call("OrvexEngine.ShaderVariantCollection::WarmUp",
                                                               kInstanceCall);
    s_Call(this);
}

} // namespace OrvexEngine
