/*
 * Implements the native functions behind the script class OrvexEngine.Material and registers them
 * under their script names. Apart from the two creation calls, each resolves the script object to
 * its native Material through Self, turns IDs, strings and wrapped objects into engine types, and
 * forwards to the material. Results go back as plain values, script strings or script objects.
 * Material_CUSTOM_SetPass also writes shared state, recording the shader and channels of the pass
 * in the script pass memory. RegisterMaterialBindings ties the functions to the script side.
 */
#include "Runtime/Zelkor/MaterialBindings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <string>
#include <vector>

namespace
{
// Does not return for a null or dead object, since the lookup raises, so callers use the result
// without testing it.
Material* Self(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Material>(self);
}

// Wraps an ID the script already holds. Nothing is looked up or checked here, so an unknown ID
// reaches the material as it is.
FastPropertyName PropertyName(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name;
}

// The texture-placement calls take the name: a null one is ID -1, as
// PropertyToID gives for it.
FastPropertyName PropertyNameOf(ScriptingStringPtr name)
{
    FastPropertyName property;
    if (name != nullptr)
        property.index = GetFastPropertyNameID(ScriptingStringToCpp(name).c_str());
    return property;
}

// A null object becomes the script null, so an unset shader or texture reads as null in script and
// no script object is requested for it.
ScriptingObjectPtr ScriptObjectOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptObjectOf(object) : ScriptingNullObject();
}

ScriptingClassPtr StringClass()
{
    // The manager's class table is tried first; the lookup by name in the core library covers a
    // manager that does not exist yet or has no entry for the class.
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->CommonClass("System", "String") : nullptr;
    return klass != nullptr ? klass : zelkor_class_from_name(ScriptingGetCorlib(), "System", "String");
}

// Pass p of subshader 0 as the quality level sees it; a pass that is not
// there is left for Material::SetPass to refuse.
bool IsPassAllowed(const Material& material, int pass)
{
    const Shader* shader = material.GetShader();
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // True means "no objection from the quality level", not "the pass exists". With no shader or
    // no subshader there is nothing to judge, and the decision stays with the material.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return true;
    const Shading::SubShader& subShader = runtime->GetSubShader(0);
    // Only the upper end is tested, so a negative pass would go on to GetPass. The caller has to
    // rule it out first, as Material_CUSTOM_SetPass does.
    if (pass >= subShader.GetPassCount())
        return true;
    return IsPassAllowedByQuality(*subShader.GetPass(pass));
}
} // namespace

ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self)
{
    return ScriptObjectOf(Self(self)->GetShader());
}

void Material_Set_Custom_PropShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    Material* material = Self(self);
    // Only self goes through the raising lookup; the shader is taken by its cached pointer. The
    // cast is unchecked and relies on the script declaration admitting nothing but shaders.
    material->SetShader(static_cast<Shader*>(ScriptingObjectGetCachedPtr(shader)));
}

void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, const ColorRGBAf& color)
{
    Self(self)->SetColor(PropertyName(nameID), color);
}

ColorRGBAf Material_CUSTOM_GetColor(ScriptingObjectPtr self, int32_t nameID)
{
    return Self(self)->GetColor(PropertyName(nameID));
}

void Material_CUSTOM_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    // Self has its own statement so that a bad material raises before the texture argument is
    // touched.
    Material* material = Self(self);
    material->SetTexture(PropertyName(nameID), static_cast<Texture*>(ScriptingObjectGetCachedPtr(texture)));
}

ScriptingObjectPtr Material_CUSTOM_GetTexture(ScriptingObjectPtr self, int32_t nameID)
{
    return ScriptObjectOf(Self(self)->GetTexture(PropertyName(nameID)));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                    const Vector2f& offset)
{
    // Resolving the material first means a dead one raises before the name is converted and looked
    // up. The lookup by name is repeated on each call, unlike the calls that take an ID.
    Material* material = Self(self);
    material->SetTextureOffset(PropertyNameOf(name), offset.x, offset.y);
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                   const Vector2f& scale)
{
    Material* material = Self(self);
    material->SetTextureScale(PropertyNameOf(name), scale.x, scale.y);
}

void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, int32_t nameID, const Matrix4x4f& matrix)
{
    Self(self)->SetMatrix(PropertyName(nameID), matrix.m_Data);
}

void Material_CUSTOM_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value)
{
    Self(self)->SetFloat(PropertyName(nameID), value);
}

float Material_CUSTOM_GetFloat(ScriptingObjectPtr self, int32_t nameID)
{
    return Self(self)->GetFloat(PropertyName(nameID));
}

bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID)
{
    return Self(self)->HasProperty(PropertyName(nameID));
}

ScriptingStringPtr Material_CUSTOM_GetTag(ScriptingObjectPtr self, ScriptingStringPtr tag, bool searchFallbacks,
                                          ScriptingStringPtr defaultValue)
{
    Material* material = Self(self);
    // The material's flag has the opposite sense to the script's: searchFallbacks true is passed
    // as false, and false as true.
    const std::string value =
        material->GetTag(ScriptingStringToCpp(tag), !searchFallbacks, ScriptingStringToCpp(defaultValue));
    // The length is passed explicitly, so the script string covers the whole value and does not
    // depend on a terminator.
    return ScriptingStringNewLength(value.data(), uint32_t(value.size()));
}

int32_t Material_Get_Custom_PropPassCount(ScriptingObjectPtr self)
{
    return Self(self)->GetPassCount();
}

bool Material_CUSTOM_SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material* material = Self(self);
    const int passCount = material->GetPassCount();
    // With 2 passes, 0 and 1 go on; -1 and 2 log and return false. The return comes before the
    // pass memory is touched, so the pass recorded earlier stays in place.
    if (pass < 0 || pass >= passCount)
    {
        LogError(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                        material->GetName(), passCount),
                 material);
        return false;
    }
    // Also ahead of the pass memory, so a pass refused for quality leaves the earlier record as it
    // was.
    if (!IsPassAllowed(*material, pass))
        return false;
    ScriptPassMemory& memory = GetScriptPassMemory();
    // Written before the outcome is known: if the pass then fails, the memory holds this shader's
    // ID together with null channels.
    memory.shaderInstanceID = material->GetShaderInstanceID();
    ShaderPassContext* context = GetShaderPassContext();
    // Without a pass context the material is not asked at all. The channels become null, which is
    // also how a failed SetPass shows, and the call returns false.
    memory.channels = context != nullptr ? material->SetPass(pass, *context, 0) : nullptr;
    return memory.channels != nullptr;
}

int32_t Material_Get_Custom_PropRenderQueue(ScriptingObjectPtr self)
{
    return Self(self)->GetActualRenderQueue();
}

void Material_Set_Custom_PropRenderQueue(ScriptingObjectPtr self, int32_t queue)
{
    Material* material = Self(self);
    // The comparison is with the custom queue, while the getter returns the actual one. If the
    // actual queue is 2000 but the custom value is something else, assigning 2000 still stores it;
    // assigning the stored custom value again does nothing.
    if (material->GetCustomRenderQueue() != queue)
        material->SetCustomRenderQueue(queue);
}

void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // A null or dead shader raises here, before a material is created, so nothing is left over to
    // clean up.
    Shader* source = GetEngineObjectOrRaise<Shader>(shader);
    // If creation gives null, self stays unbound and no error is reported from here.
    if (Material* material = Material::CreateMaterial(source, 0))
        BindScriptObject(self, material);
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    // The source must be a live material, because the copy is made from a reference to it.
    Material* original = GetEngineObjectOrRaise<Material>(source);
    if (Material* material = Material::CreateMaterialCopy(*original, 0))
        BindScriptObject(self, material);
}

void Material_CUSTOM_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material* from = static_cast<Material*>(ScriptingObjectGetCachedPtr(source));
    if (from == nullptr)
    {
        LogError("Trying to copy properties from null material.");
        return;
    }
    Self(self)->CopyPropertiesFromMaterial(*from);
}

void Material_CUSTOM_EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material* material = Self(self);
    material->EnableKeyword(ScriptingStringToCpp(keyword));
}

ScriptingArrayPtr Material_Get_Custom_PropShaderKeywords(ScriptingObjectPtr self)
{
    std::vector<std::string> names;
    Self(self)->GetShaderKeywords(names);
    // The array's length comes from the collected names, so the list has to be complete first. A
    // material without keywords gives a zero-length array.
    ScriptingArrayPtr array = ScriptingArrayNew(StringClass(), intptr_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetRef(array, intptr_t(i),
                             ToScripting(reinterpret_cast<ZelkorObject*>(
                                 ScriptingStringNewLength(names[i].data(), uint32_t(names[i].size())))));
    return array;
}

// Each string names the script method and the pointer its native function. Nothing here compares
// the two signatures, so a changed parameter list has to be changed on both sides. The
// INTERNAL_CALL_ entries are the ones whose struct arguments arrive by reference.
void RegisterMaterialBindings()
{
    RegisterInternalCall("OrvexEngine.Material::get_shader", &Material_Get_Custom_PropShader);
    RegisterInternalCall("OrvexEngine.Material::set_shader", &Material_Set_Custom_PropShader);
    RegisterInternalCall("OrvexEngine.Material::INTERNAL_CALL_SetColor", &Material_CUSTOM_INTERNAL_CALL_SetColor);
    RegisterInternalCall("OrvexEngine.Material::GetColor", &Material_CUSTOM_GetColor);
    RegisterInternalCall("OrvexEngine.Material::SetTexture", &Material_CUSTOM_SetTexture);
    RegisterInternalCall("OrvexEngine.Material::GetTexture", &Material_CUSTOM_GetTexture);
    RegisterInternalCall("OrvexEngine.Material::INTERNAL_CALL_SetTextureOffset",
                         &Material_CUSTOM_INTERNAL_CALL_SetTextureOffset);
    RegisterInternalCall("OrvexEngine.Material::INTERNAL_CALL_SetTextureScale",
                         &Material_CUSTOM_INTERNAL_CALL_SetTextureScale);
    RegisterInternalCall("OrvexEngine.Material::INTERNAL_CALL_SetMatrix", &Material_CUSTOM_INTERNAL_CALL_SetMatrix);
    RegisterInternalCall("OrvexEngine.Material::SetFloat", &Material_CUSTOM_SetFloat);
    RegisterInternalCall("OrvexEngine.Material::GetFloat", &Material_CUSTOM_GetFloat);
    RegisterInternalCall("OrvexEngine.Material::HasProperty", &Material_CUSTOM_HasProperty);
    RegisterInternalCall("OrvexEngine.Material::GetTag", &Material_CUSTOM_GetTag);
    RegisterInternalCall("OrvexEngine.Material::get_passCount", &Material_Get_Custom_PropPassCount);
    RegisterInternalCall("OrvexEngine.Material::SetPass", &Material_CUSTOM_SetPass);
    RegisterInternalCall("OrvexEngine.Material::get_renderQueue", &Material_Get_Custom_PropRenderQueue);
    RegisterInternalCall("OrvexEngine.Material::set_renderQueue", &Material_Set_Custom_PropRenderQueue);
    RegisterInternalCall("OrvexEngine.Material::Internal_CreateWithShader", &Material_CUSTOM_Internal_CreateWithShader);
    RegisterInternalCall("OrvexEngine.Material::Internal_CreateWithMaterial",
                         &Material_CUSTOM_Internal_CreateWithMaterial);
    RegisterInternalCall("OrvexEngine.Material::CopyPropertiesFromMaterial",
                         &Material_CUSTOM_CopyPropertiesFromMaterial);
    RegisterInternalCall("OrvexEngine.Material::EnableKeyword", &Material_CUSTOM_EnableKeyword);
    RegisterInternalCall("OrvexEngine.Material::get_shaderKeywords", &Material_Get_Custom_PropShaderKeywords);
}
