/*
 * Carries script calls about shaders, keywords, global properties and variant collections to the
 * engine. Script strings become engine text first; a keyword is then turned into an index and a
 * property name into an ID. Keyword and property changes land in the one pass context that
 * GetShaderPassContext returns. RegisterShaderBindings ties the functions to the names scripts
 * call them by.
 */
#include "Runtime/Zelkor/ShaderBindings.h"

#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringPtr name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    // A missing mapper and an unknown name look the same to the script: both give the null object.
    Shader* shader = mapper != nullptr ? mapper->FindShader(ScriptingStringToCpp(name)) : nullptr;
    return shader != nullptr ? GetOrCreateScriptObjectOf(shader) : ScriptingNullObject();
}

bool Shader_Get_Custom_PropIsSupported(ScriptingObjectPtr self)
{
    // The result is used without a null test, which relies on GetEngineObjectOrRaise not returning
    // when there is no engine object.
    return GetEngineObjectOrRaise<Shader>(self)->IsSupported();
}

void Shader_CUSTOM_EnableKeyword(ScriptingStringPtr keyword)
{
    // The name is looked up even when there is no pass context; then only the change of the
    // keyword set is dropped.
    const int index = GetShaderKeywordIndex(ScriptingStringToCpp(keyword));
    if (ShaderPassContext* context = GetShaderPassContext())
        context->keywords.Enable(index);
}

void Shader_CUSTOM_DisableKeyword(ScriptingStringPtr keyword)
{
    // Uses the same lookup as enabling, so both act on the same index for a given name.
    const int index = GetShaderKeywordIndex(ScriptingStringToCpp(keyword));
    if (ShaderPassContext* context = GetShaderPassContext())
        context->keywords.Disable(index);
}

void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int32_t nameID, const ColorRGBAf& color)
{
    FastPropertyName name;
    // The ID is stored directly as the name's index, with no string lookup. It is meant to come
    // from Shader_CUSTOM_PropertyToID.
    name.index = nameID;
    if (ShaderPassContext* context = GetShaderPassContext())
        context->properties.SetVector(name, Vector4f(color.r, color.g, color.b, color.a));
}

void Shader_CUSTOM_SetGlobalFloat(int32_t nameID, float value)
{
    FastPropertyName name;
    name.index = nameID;
    // Without a pass context the value is dropped, not kept for later.
    if (ShaderPassContext* context = GetShaderPassContext())
        context->properties.SetFloat(name, value);
}

int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name)
{
    // Null has to be caught before the conversion, which would turn it into "" and have that
    // looked up as a name.
    if (name == nullptr)
        return -1;
    return GetFastPropertyNameID(ScriptingStringToCpp(name).c_str());
}

bool ShaderVariantCollection_Get_Custom_PropIsWarmedUp(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<ShaderVariantCollection>(self)->IsWarmedUp();
}

void ShaderVariantCollection_CUSTOM_WarmUp(ScriptingObjectPtr self)
{
    GetEngineObjectOrRaise<ShaderVariantCollection>(self)->WarmUp();
}

void RegisterShaderBindings()
{
    // The string must match the script side exactly: namespace and class, "::", then the method.
    // The parameter types are not part of it, so a changed signature has to be changed on both
    // sides.
    RegisterInternalCall("OrvexEngine.Shader::Find", &Shader_CUSTOM_Find);
    RegisterInternalCall("OrvexEngine.Shader::get_isSupported", &Shader_Get_Custom_PropIsSupported);
    RegisterInternalCall("OrvexEngine.Shader::EnableKeyword", &Shader_CUSTOM_EnableKeyword);
    RegisterInternalCall("OrvexEngine.Shader::DisableKeyword", &Shader_CUSTOM_DisableKeyword);
    RegisterInternalCall("OrvexEngine.Shader::INTERNAL_CALL_SetGlobalColor",
                         &Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor);
    RegisterInternalCall("OrvexEngine.Shader::SetGlobalFloat", &Shader_CUSTOM_SetGlobalFloat);
    RegisterInternalCall("OrvexEngine.Shader::PropertyToID", &Shader_CUSTOM_PropertyToID);
    RegisterInternalCall("OrvexEngine.ShaderVariantCollection::get_isWarmedUp",
                         &ShaderVariantCollection_Get_Custom_PropIsWarmedUp);
    RegisterInternalCall("OrvexEngine.ShaderVariantCollection::WarmUp", &ShaderVariantCollection_CUSTOM_WarmUp);
}
