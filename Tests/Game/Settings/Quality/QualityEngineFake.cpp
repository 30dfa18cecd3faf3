/*
 * Stands in for the engine's preferences, quality settings, shader globals, materials and object
 * searches. Install registers the functions under the engine's internal call names, so script API
 * calls by the code under test land here. They read and write the single State behind Get(), where
 * a test places its input beforehand and reads values and recorded calls afterwards. Reset has to
 * run before a test relies on any of it, since it both installs the calls and restores the default
 * State.
 */
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Shader.h"

#include <cmath>
#include <functional>

namespace qualityfake
{

namespace
{

using System::String;

// The cast drops the function's type, so nothing checks the signature at registration. Parameters
// and return type have to match by hand what the caller of that name expects.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// A null string becomes an empty one, so a null key and an empty key share the same entry.
std::string Text(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

// A refused write leaves everything as it was. A successful one also removes the key from
// otherKinds, so a key holds one kind of value at a time.
bool TrySetInt(String* key, int32_t value)
{
    if (Get().refuseWrites)
        return false;
    Get().preferences[Text(key)] = value;
    Get().otherKinds.erase(Text(key));
    return true;
}

// A key held in otherKinds is not an integer and gives the fallback, although HasKey reports it as
// present.
int32_t GetInt(String* key, int32_t fallback)
{
    auto found = Get().preferences.find(Text(key));
    return found == Get().preferences.end() ? fallback : found->second;
}

bool HasKey(String* key)
{
    return Get().preferences.count(Text(key)) != 0 || Get().otherKinds.count(Text(key)) != 0;
}

// Deleting works even while refuseWrites is set.
void DeleteKey(String* key)
{
    Get().preferences.erase(Text(key));
    Get().otherKinds.erase(Text(key));
}

void Save()
{
    ++Get().preferenceSaves;
}

void SetPixelLightCount(int32_t value)
{
    Get().pixelLightCount = value;
    Get().qualityCalls.push_back("set_pixelLightCount " + std::to_string(value));
}

void SetMasterTextureLimit(int32_t value)
{
    Get().masterTextureLimit = value;
    Get().qualityCalls.push_back("set_masterTextureLimit " + std::to_string(value));
}

void SetAnisotropicFiltering(OrvexEngine::AnisotropicFiltering value)
{
    Get().anisotropicFiltering = static_cast<int32_t>(value);
    Get().qualityCalls.push_back("set_anisotropicFiltering " + std::to_string(static_cast<int32_t>(value)));
}

// The call is logged without its value, so a test compares the number with lodBias, which holds
// the last one set.
void SetLodBias(float value)
{
    Get().lodBias = value;
    Get().qualityCalls.push_back("set_lodBias");
}

void SetBlendWeights(OrvexEngine::BlendWeights value)
{
    Get().blendWeights = static_cast<int32_t>(value);
    Get().qualityCalls.push_back("set_blendWeights " + std::to_string(static_cast<int32_t>(value)));
}

// The set holds the current state and the list the history: enabling A twice and disabling it once
// leaves the set empty and the list with +A, +A, -A.
void EnableKeyword(String* keyword)
{
    Get().keywords.insert(Text(keyword));
    Get().keywordCalls.push_back("+" + Text(keyword));
}

void DisableKeyword(String* keyword)
{
    Get().keywords.erase(Text(keyword));
    Get().keywordCalls.push_back("-" + Text(keyword));
}

// Kept outside State so that the names outlast Reset: an id that code cached earlier can still be
// turned back into its name.
std::map<int32_t, std::string>& PropertyNames()
{
    static std::map<int32_t, std::string> s_Names;
    return s_Names;
}

int32_t PropertyToID(String* name)
{
    // Ids from PropertyID are never negative, so -1 cannot be mistaken for a real property.
    if (!name)
        return -1;
    const int32_t id = PropertyID(Text(name));
    PropertyNames()[id] = Text(name);
    return id;
}

void SetGlobalFloat(int32_t id, float value)
{
    Get().globalFloats[id] = value;
}

void SetGlobalColor(int32_t id, OrvexEngine::Color& value)
{
    Get().globalColors[id] = value;
}

String* GetDeviceModel()
{
    return String::New(Get().deviceModel);
}

bool IsWarmedUp(OrvexEngine::ShaderVariantCollection* collection)
{
    return Get().warm.count(collection->m_InstanceID) != 0;
}

// Each call is listed, repeats included, so a test can tell a needless second warm-up from a
// single one.
void WarmUp(OrvexEngine::ShaderVariantCollection* collection)
{
    Get().warmUps.push_back(collection->m_InstanceID);
    Get().warm.insert(collection->m_InstanceID);
}

void SetMaterial(OrvexEngine::Object* renderer, OrvexEngine::Object* material)
{
    // A null material is recorded as 0, so clearing a renderer's material shows up as a call too.
    Get().materialsSet[renderer->m_InstanceID].push_back(material ? material->m_InstanceID : 0);
}

String* GetTag(OrvexEngine::Object* material, String* tag, bool, String* fallback)
{
    auto& tags = Get().materialTags[material->m_InstanceID];
    auto found = tags.find(Text(tag));
    // A missing tag returns the caller's own fallback object, which may be null.
    return found == tags.end() ? fallback : String::New(found->second);
}

// Objects are looked up by the exact full name of the type, so those stored under a derived type's
// name are not returned. An unknown type gives an empty array, not null.
System::Array<OrvexEngine::Object*>* FindObjectsOfTypeAll(System::Type* type)
{
    const std::vector<OrvexEngine::Object*>& objects = Get().found[Text(type->get_FullName())];
    auto* array = System::Array<OrvexEngine::Object*>::New(static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = objects[i];
    return array;
}

} // namespace

int32_t PropertyID(const std::string& name)
{
    // The mask clears the sign bit, which keeps the result from 0 up to 0x7fffffff after the cast.
    return static_cast<int32_t>(std::hash<std::string>()(name) & 0x7fffffff);
}

std::string PropertyName(int32_t id)
{
    auto found = PropertyNames().find(id);
    return found == PropertyNames().end() ? std::string() : found->second;
}

float GlobalFloat(const std::string& name)
{
    auto found = Get().globalFloats.find(PropertyID(name));
    // NaN marks a value that was never set. It equals nothing, itself included, so a comparison
    // with an expected number fails, whereas 0 could pass by chance.
    return found == Get().globalFloats.end() ? NAN : found->second;
}

OrvexEngine::Color GlobalColor(const std::string& name)
{
    auto found = Get().globalColors.find(PropertyID(name));
    return found == Get().globalColors.end() ? OrvexEngine::Color(NAN, NAN, NAN, NAN) : found->second;
}

State& Get()
{
    static State s_State;
    return s_State;
}

void Install()
{
    static bool s_Installed = false;
    // The registrations last for the whole process, so repeated calls from Reset do nothing.
    if (s_Installed)
        return;
    s_Installed = true;
    Add("OrvexEngine.PlayerPrefs::TrySetInt", &TrySetInt);
    Add("OrvexEngine.PlayerPrefs::GetInt", &GetInt);
    Add("OrvexEngine.PlayerPrefs::HasKey", &HasKey);
    Add("OrvexEngine.PlayerPrefs::DeleteKey", &DeleteKey);
    Add("OrvexEngine.PlayerPrefs::Save", &Save);
    Add("OrvexEngine.QualitySettings::set_pixelLightCount", &SetPixelLightCount);
    Add("OrvexEngine.QualitySettings::set_masterTextureLimit", &SetMasterTextureLimit);
    Add("OrvexEngine.QualitySettings::set_anisotropicFiltering", &SetAnisotropicFiltering);
    Add("OrvexEngine.QualitySettings::set_lodBias", &SetLodBias);
    Add("OrvexEngine.QualitySettings::set_blendWeights", &SetBlendWeights);
    Add("OrvexEngine.Shader::EnableKeyword", &EnableKeyword);
    Add("OrvexEngine.Shader::DisableKeyword", &DisableKeyword);
    Add("OrvexEngine.Shader::PropertyToID", &PropertyToID);
    Add("OrvexEngine.Shader::SetGlobalFloat", &SetGlobalFloat);
    Add("OrvexEngine.Shader::INTERNAL_CALL_SetGlobalColor", &SetGlobalColor);
    Add("OrvexEngine.SystemInfo::get_deviceModel", &GetDeviceModel);
    Add("OrvexEngine.ShaderVariantCollection::get_isWarmedUp", &IsWarmedUp);
    Add("OrvexEngine.ShaderVariantCollection::WarmUp", &WarmUp);
    Add("OrvexEngine.Resources::FindObjectsOfTypeAll", &FindObjectsOfTypeAll);
    // The same function serves both searches, so the fake makes no difference between loaded
    // objects and those in the scene.
    Add("OrvexEngine.Object::FindObjectsOfType", &FindObjectsOfTypeAll);
    Add("OrvexEngine.Renderer::set_material", &SetMaterial);
    Add("OrvexEngine.Material::GetTag", &GetTag);
}

void Reset()
{
    Install();
    // Assigns over the existing object, so references to the State stay valid while everything
    // recorded in it is dropped.
    Get() = State();
}

} // namespace qualityfake
