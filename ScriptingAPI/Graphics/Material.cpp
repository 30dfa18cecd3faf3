/*
 * Gives scripts access to native materials: creation, property reads and writes, tags, passes,
 * render queue and keywords. Properties are addressed by integer ID, and most ByName methods turn
 * the name into an ID with Shader::PropertyToID and then call the ID version. Texture offset and
 * scale are the exception, as their engine functions take the name itself. Nothing is cached in
 * the script object, so every read and write goes to the engine. Values passed by reference go
 * through detail::ByRef.
 */
#include "ScriptingAPI/Graphics/Material.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Material, "OrvexEngine", "Material", "OrvexEngine")
{
    // The two constructors are told apart by parameter type alone, so a bare null argument in C++
    // is ambiguous and has to be cast to Shader* or Material*.
    b.Constructor<OrvexEngine::Shader*>();
    b.Constructor<OrvexEngine::Material*>();
    ZELKOR_METHOD(Internal_CreateWithShader);
    ZELKOR_METHOD(Internal_CreateWithMaterial);
    ZELKOR_METHOD(get_shader);
    ZELKOR_METHOD(set_shader);
    ZELKOR_METHOD(get_color);
    ZELKOR_METHOD(set_color);
    ZELKOR_METHOD(GetColor);
    ZELKOR_METHOD(GetColorByName);
    ZELKOR_METHOD(SetColor);
    ZELKOR_METHOD(SetColorByName);
    ZELKOR_METHOD(SetColorOverload2);
    ZELKOR_METHOD(SetVectorByName);
    ZELKOR_METHOD(get_mainTexture);
    ZELKOR_METHOD(set_mainTexture);
    ZELKOR_METHOD(GetTexture);
    ZELKOR_METHOD(GetTextureByName);
    ZELKOR_METHOD(SetTexture);
    ZELKOR_METHOD(SetTextureByName);
    ZELKOR_METHOD(SetTextureOffset);
    ZELKOR_METHOD(SetTextureOffsetOverload2);
    ZELKOR_METHOD(SetTextureScale);
    ZELKOR_METHOD(SetTextureScaleOverload2);
    ZELKOR_METHOD(SetMatrix);
    ZELKOR_METHOD(SetMatrixByName);
    ZELKOR_METHOD(GetFloat);
    ZELKOR_METHOD(GetFloatByName);
    ZELKOR_METHOD(SetFloat);
    ZELKOR_METHOD(SetFloatByName);
    ZELKOR_METHOD(SetIntByName);
    ZELKOR_METHOD(HasProperty);
    ZELKOR_METHOD(HasPropertyByName);
    ZELKOR_METHOD(GetTag);
    ZELKOR_METHOD(GetTagOverload2);
    ZELKOR_METHOD(get_passCount);
    ZELKOR_METHOD(SetPass);
    ZELKOR_METHOD(get_renderQueue);
    ZELKOR_METHOD(set_renderQueue);
    ZELKOR_METHOD(CopyPropertiesFromMaterial);
    ZELKOR_METHOD(EnableKeyword);
    ZELKOR_METHOD(get_shaderKeywords);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// The base constructor runs first, then the engine attaches a native material to this object.
// Until that second call returns, the other methods have no native material to work on.
void Material::Ctor(Shader* shader)
{
    Object::Ctor();
    Internal_CreateWithShader(this, shader);
}

void Material::Ctor(Material* source)
{
    Object::Ctor();
    Internal_CreateWithMaterial(this, source);
}

// Static, with the new object as an explicit argument, to match how the engine function is bound.
// The shader is passed on without a null test.
void Material::Internal_CreateWithShader(Material* self, Shader* shader)
{
    static InternalCall<void(Material*, Shader*)> s_Call("OrvexEngine.Material::Internal_CreateWithShader",
                                                         kStaticCall);
    s_Call(self, shader);
}

void Material::Internal_CreateWithMaterial(Material* self, Material* source)
{
    static InternalCall<void(Material*, Material*)> s_Call("OrvexEngine.Material::Internal_CreateWithMaterial",
                                                           kStaticCall);
    s_Call(self, source);
}

// Interned literals: made on first use and kept.
String* Material::MainColorName()
{
    return ZSTR("_Color");
}

String* Material::MainTextureName()
{
    return ZSTR("_MainTex");
}

// The ID is looked up again on each call; only the name string is kept.
int32_t Material::MainColorID()
{
    return Shader::PropertyToID(MainColorName());
}

int32_t Material::MainTextureID()
{
    return Shader::PropertyToID(MainTextureName());
}

// The instance is passed explicitly as the first argument, as in all the instance calls below.
Shader* Material::get_shader()
{
    static InternalCall<Shader*(Material*)> s_Call("OrvexEngine.Material::get_shader", kInstanceCall);
    return s_Call(this);
}

void Material::set_shader(Shader* value)
{
    static InternalCall<void(Material*, Shader*)> s_Call("OrvexEngine.Material::set_shader", kInstanceCall);
    s_Call(this, value);
}

Color Material::GetColor(int32_t nameID)
{
    static InternalCall<Color(Material*, int32_t)> s_Call("OrvexEngine.Material::GetColor", kInstanceCall);
    return s_Call(this, nameID);
}

// Costs a name lookup on every call. Code that runs often can get the ID once from
// Shader::PropertyToID and use GetColor.
Color Material::GetColorByName(String* name)
{
    return GetColor(Shader::PropertyToID(name));
}

// Calls the engine's INTERNAL_CALL_ function, which takes the color by non-const reference; ByRef
// makes the const argument fit that signature. SetMatrix works the same way.
void Material::SetColor(int32_t nameID, const Color& color)
{
    static InternalCall<void(Material*, int32_t, Color&)> s_Call("OrvexEngine.Material::INTERNAL_CALL_SetColor",
                                                                 kStaticCall);
    s_Call(this, nameID, detail::ByRef(color));
}

void Material::SetColorByName(String* name, const Color& color)
{
    SetColor(Shader::PropertyToID(name), color);
}

// Vectors share the color path: x, y, z and w become the four Color components in that order. A
// vector (1, 2, 3, 4) is sent as Color(1, 2, 3, 4), with no clamping on this side.
void Material::SetColorOverload2(int32_t nameID, const Vector4& vector)
{
    SetColor(nameID, Color(vector.x, vector.y, vector.z, vector.w));
}

// Goes through two steps, name to ID here and vector to color in SetColorOverload2, and ends in
// the same engine call as SetColor.
void Material::SetVectorByName(String* name, const Vector4& vector)
{
    SetColorOverload2(Shader::PropertyToID(name), vector);
}

Texture* Material::GetTexture(int32_t nameID)
{
    static InternalCall<Texture*(Material*, int32_t)> s_Call("OrvexEngine.Material::GetTexture", kInstanceCall);
    return s_Call(this, nameID);
}

Texture* Material::GetTextureByName(String* name)
{
    return GetTexture(Shader::PropertyToID(name));
}

// The texture pointer is passed on as it is, null included.
void Material::SetTexture(int32_t nameID, Texture* texture)
{
    static InternalCall<void(Material*, int32_t, Texture*)> s_Call("OrvexEngine.Material::SetTexture", kInstanceCall);
    s_Call(this, nameID, texture);
}

void Material::SetTextureByName(String* name, Texture* texture)
{
    SetTexture(Shader::PropertyToID(name), texture);
}

// Takes the property name all the way to the engine, so no ID is looked up here. The name is that
// of the texture property whose offset is set.
void Material::SetTextureOffsetOverload2(String* name, const Vector2& offset)
{
    static InternalCall<void(Material*, String*, Vector2&)> s_Call(
        "OrvexEngine.Material::INTERNAL_CALL_SetTextureOffset", kStaticCall);
    s_Call(this, name, detail::ByRef(offset));
}

void Material::SetTextureScaleOverload2(String* name, const Vector2& scale)
{
    static InternalCall<void(Material*, String*, Vector2&)> s_Call(
        "OrvexEngine.Material::INTERNAL_CALL_SetTextureScale", kStaticCall);
    s_Call(this, name, detail::ByRef(scale));
}

void Material::SetMatrix(int32_t nameID, const Matrix4x4& matrix)
{
    static InternalCall<void(Material*, int32_t, Matrix4x4&)> s_Call("OrvexEngine.Material::INTERNAL_CALL_SetMatrix",
                                                                     kStaticCall);
    s_Call(this, nameID, detail::ByRef(matrix));
}

void Material::SetMatrixByName(String* name, const Matrix4x4& matrix)
{
    SetMatrix(Shader::PropertyToID(name), matrix);
}

// Reads back what SetIntByName wrote as well, since integers are stored through the float path.
float Material::GetFloat(int32_t nameID)
{
    static InternalCall<float(Material*, int32_t)> s_Call("OrvexEngine.Material::GetFloat", kInstanceCall);
    return s_Call(this, nameID);
}

float Material::GetFloatByName(String* name)
{
    return GetFloat(Shader::PropertyToID(name));
}

void Material::SetFloat(int32_t nameID, float value)
{
    static InternalCall<void(Material*, int32_t, float)> s_Call("OrvexEngine.Material::SetFloat", kInstanceCall);
    s_Call(this, nameID, value);
}

void Material::SetFloatByName(String* name, float value)
{
    SetFloat(Shader::PropertyToID(name), value);
}

// There is no separate integer path: the value is converted to float and stored with SetFloat.
// Whole numbers are exact up to 16777216 in magnitude; beyond that some are rounded, so 16777217
// is stored as 16777216.
void Material::SetIntByName(String* name, int32_t value)
{
    SetFloat(Shader::PropertyToID(name), static_cast<float>(value));
}

// The getters here do not test for the property themselves, so a caller unsure of the shader can
// ask this first.
bool Material::HasProperty(int32_t nameID)
{
    static InternalCall<bool(Material*, int32_t)> s_Call("OrvexEngine.Material::HasProperty", kInstanceCall);
    return s_Call(this, nameID);
}

bool Material::HasPropertyByName(String* name)
{
    return HasProperty(Shader::PropertyToID(name));
}

// All three arguments go to the engine unchanged, so the fallback search and the choice of the
// default happen there.
String* Material::GetTag(String* tag, bool searchFallbacks, String* defaultValue)
{
    static InternalCall<String*(Material*, String*, bool, String*)> s_Call("OrvexEngine.Material::GetTag",
                                                                           kInstanceCall);
    return s_Call(this, tag, searchFallbacks, defaultValue);
}

String* Material::GetTagOverload2(String* tag, bool searchFallbacks)
{
    // The default passed on is String::Empty() and not null; a caller wanting another default uses
    // GetTag.
    return GetTag(tag, searchFallbacks, String::Empty());
}

int32_t Material::get_passCount()
{
    static InternalCall<int32_t(Material*)> s_Call("OrvexEngine.Material::get_passCount", kInstanceCall);
    return s_Call(this);
}

// Makes the given pass current for drawing that follows, such as GL calls. The index is not
// compared with get_passCount here, and the result is the engine's own answer, which callers
// should test before drawing.
bool Material::SetPass(int32_t pass)
{
    static InternalCall<bool(Material*, int32_t)> s_Call("OrvexEngine.Material::SetPass", kInstanceCall);
    return s_Call(this, pass);
}

int32_t Material::get_renderQueue()
{
    static InternalCall<int32_t(Material*)> s_Call("OrvexEngine.Material::get_renderQueue", kInstanceCall);
    return s_Call(this);
}

void Material::set_renderQueue(int32_t value)
{
    static InternalCall<void(Material*, int32_t)> s_Call("OrvexEngine.Material::set_renderQueue", kInstanceCall);
    s_Call(this, value);
}

// This object is the destination and the argument is the source; swapping them would overwrite the
// wrong material. Unlike the copying constructor, it works on a material that already exists.
void Material::CopyPropertiesFromMaterial(Material* source)
{
    static InternalCall<void(Material*, Material*)> s_Call("OrvexEngine.Material::CopyPropertiesFromMaterial",
                                                           kInstanceCall);
    s_Call(this, source);
}

// Keywords are passed as strings, with no ID step as for properties.
void Material::EnableKeyword(String* keyword)
{
    static InternalCall<void(Material*, String*)> s_Call("OrvexEngine.Material::EnableKeyword", kInstanceCall);
    s_Call(this, keyword);
}

// Returns the array the engine hands back for this call; no copy of it is kept in the object.
System::Array<String*>* Material::get_shaderKeywords()
{
    static InternalCall<System::Array<String*>*(Material*)> s_Call("OrvexEngine.Material::get_shaderKeywords",
                                                                   kInstanceCall);
    return s_Call(this);
}

} // namespace OrvexEngine
