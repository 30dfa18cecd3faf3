#pragma once
// OrvexEngine.Shader (shaders by name, the global keywords and properties,
// property IDs) and OrvexEngine.ShaderVariantCollection (warm-up). No ID is
// cached here: every by-name form asks PropertyToID anew.
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace OrvexEngine
{

class Shader : public Object
{
    ZELKOR_CLASS(Shader, Object)

    static Shader* Find(System::String* name);
    bool get_isSupported();
    static void EnableKeyword(System::String* keyword);
    static void DisableKeyword(System::String* keyword);
    // -1 for null.
    static int32_t PropertyToID(System::String* name);

    // Global values: no colour-space conversion, a vector is stored as a
    // colour of the same four floats.
    static void SetGlobalColor(int32_t nameID, const Color& color);
    static void SetGlobalColorByName(System::String* name, const Color& color);
    static void SetGlobalVectorByName(System::String* name, const Vector4& vector);
    static void SetGlobalFloat(int32_t nameID, float value);
    static void SetGlobalFloatByName(System::String* name, float value);
};

class ShaderVariantCollection : public Object
{
    ZELKOR_CLASS(ShaderVariantCollection, Object)

    bool get_isWarmedUp();
    void WarmUp();
};

} // namespace OrvexEngine
