/*
 * Turns shader text into a runtime shader and keeps track of who owns it. A shader either owns the
 * one it built or shares the default, taken from the built-in error shader, when its text gives
 * nothing usable; comparing the pointer with the default decides whether it may be destroyed.
 * Loading, new text and a pending reparse all go through Parse and then FindShadowCasterPass,
 * because the cached pass points into the runtime shader. Other calls unload, reparse or move many
 * shaders at once, and materials then have to drop or renew what they derived from the old ones.
 */
#include "Runtime/Shaders/Assets/Shader.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"

#include <cstdio>
#include <memory>

namespace
{
Shading::RuntimeShader* s_DefaultRuntimeShader = nullptr;
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
// Instance IDs rather than pointers, so a shader destroyed before ProcessQueuedShaders runs
// resolves to null and is skipped.
std::vector<int> s_DefaultShaderQueue;
std::vector<int> s_RelinkQueue;

// The remembered channels are dropped only when they belong to this shader, whose passes are about
// to be destroyed or replaced.
void ForgetScriptPassOf(const Shader& shader)
{
    ScriptPassMemory& memory = GetScriptPassMemory();
    if (memory.shaderInstanceID == shader.GetInstanceID())
        memory.channels = nullptr;
}

void DestroyRuntimeShader(Shading::RuntimeShader* shader)
{
    std::unique_ptr<Shading::RuntimeShader> owned(shader);
}

Shader* FindBuiltinShader(const char* name)
{
    Object* object = GetBuiltInResourceTable().Find(kClassIDShader, name);
    return object != nullptr && object->IsDerivedFromClass(kClassIDShader) ? static_cast<Shader*>(object) : nullptr;
}

int CurrentRenderer()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetRenderer() : 0;
}
} // namespace

ScriptPassMemory& GetScriptPassMemory()
{
    static ScriptPassMemory memory;
    return memory;
}

Shader::Shader(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    if (s_DefaultRuntimeShader == nullptr)
        Shading::InitShaderRuntime();
    // A new shader starts on the shared default, which stays null until GetErrorShader supplies
    // one.
    m_RuntimeShader = s_DefaultRuntimeShader;
    if (mode != kCreateObjectCallerInserts)
        FindShadowCasterPass();
}

Shader::~Shader()
{
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
    // Made in code and never cleaned up on the main thread: the runtime
    // shader would leak otherwise.
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader)
        DestroyRuntimeShader(m_RuntimeShader);
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Dependencies);
    TRANSFER(m_ShaderIsBaked);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Shader)

void Shader::MainThreadCleanup()
{
    ForgetScriptPassOf(*this);
    DropOwnRuntimeShader();
}

// Destroys just a runtime shader this object owns; the shared default and null are left alone. The
// cached shadow-caster pass lives inside the destroyed one, so it is cleared with it.
void Shader::DropOwnRuntimeShader()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader)
    {
        DestroyRuntimeShader(m_RuntimeShader);
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
    }
}

void Shader::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    Parse(m_Script.c_str(), m_Script.size());
    FindShadowCasterPass();
}

bool Shader::SetScriptText(const char* text, size_t length)
{
    // Cleared while the old runtime shader still exists, before Parse destroys it.
    Material::ClearAllPassCaches();
    Super::SetScriptText(text, length);
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    Parse(m_Script.c_str(), m_Script.size());
    FindShadowCasterPass();
    // Success means the shader got a runtime shader of its own; falling back to the default gives
    // false.
    return !IsOnDefaultRuntimeShader();
}

// Builds the runtime shader from text and leaves the object on either its own result or the
// default. The old one is destroyed before the build, so a failed build cannot fall back to it,
// and callers run FindShadowCasterPass afterwards to refill the cached pass.
void Shader::Parse(const char* text, size_t length)
{
    m_NeedsReparse = false;
    if (m_RuntimeShader != s_DefaultRuntimeShader)
    {
        ForgetScriptPassOf(*this);
        DropOwnRuntimeShader();
    }

    // The build works on a plain ID list and may add shaders it looked up, so the list is written
    // back whatever the outcome.
    Shading::ShaderDependencies dependencies;
    dependencies.reserve(m_Dependencies.size());
    for (const PPtr<Shader>& dependency : m_Dependencies)
        dependencies.push_back(dependency.GetInstanceID());
    std::unique_ptr<Shading::ParserShader> parsed;
    Shading::ShaderErrors errors;
    std::unique_ptr<Shading::RuntimeShader> built =
        Shading::CreateShaderFromText(text != nullptr ? text : "", text != nullptr ? length : 0, dependencies,
                                      m_ShaderIsBaked, parsed, errors, CurrentRenderer(), this);
    m_Dependencies.clear();
    for (int instanceID : dependencies)
        m_Dependencies.push_back(PPtr<Shader>::FromInstanceID(instanceID));

    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    // Read right after the build, since a later parse replaces the current shader name; the
    // messages below use this copy.
    m_ShaderName = Shading::GetCurrentShaderName().c_str();

    // A text that names no subshader at all builds nothing: that is its own
    // report, not an unsupported device.
    const bool namesNoSubShader = built == nullptr && parsed != nullptr && parsed->subShaders.empty();
    if (built == nullptr && !namesNoSubShader)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        m_RuntimeShader = s_DefaultRuntimeShader;
        return;
    }
    // Here built is null only when namesNoSubShader is set, so the short circuit keeps the second
    // test from dereferencing null. That second test catches a runtime shader that was built but
    // has a subshader count of 0.
    if (namesNoSubShader || built->GetSubShaderCount() == 0)
    {
        PrintConsole("ERROR: Shader ");
        PrintConsole("%s - Has No SubShaders - Setting to default shader.\n", m_ShaderName.c_str());
        // Cut to the buffer: a long name shortens the message, never overflows.
        char message[255];
        std::snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        LogMessage(message, 0, "", 399, kLogModeError, this);
        built.reset();
        m_RuntimeShader = s_DefaultRuntimeShader;
        return;
    }
    m_RuntimeShader = built.release();
}

void Shader::ParseIfNeeded()
{
    if (!m_NeedsReparse)
        return;
    // Parse overwrites the current shader name, and this can run in the middle of another shader's
    // build, so the caller's name is put back.
    const std::string saved = Shading::GetCurrentShaderName();
    Parse(m_Script.c_str(), m_Script.size());
    FindShadowCasterPass();
    Shading::SetCurrentShaderName(saved);
}

void Shader::ForgetDefaultRuntimeShader()
{
    if (m_RuntimeShader == nullptr || m_RuntimeShader != s_DefaultRuntimeShader)
        return;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_NeedsReparse = true;
}

// Takes the first pass whose light mode is SHADOWCASTER, in any letter case, searching the
// subshaders in order. The stored index counts within that pass's own subshader: a match in the
// first pass of the second subshader gives 0.
void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->PostLoad();
    for (const auto& subShader : m_RuntimeShader->GetSubShaders())
        for (int i = 0; i < subShader->GetPassCount(); ++i)
        {
            Shading::Pass* pass = subShader->GetPass(i);
            const int value = pass->GetTags().Find(Shading::kTagLightMode);
            if (value >= 0 && StrICmp(Shading::ShaderTagIDToName(value).c_str(), "SHADOWCASTER") == 0)
            {
                m_ShadowCasterPass = pass;
                m_ShadowCasterPassIndex = i;
                return;
            }
        }
}

bool Shader::IsSupported() const
{
    return !IsOnDefaultRuntimeShader();
}

bool Shader::IsOnDefaultRuntimeShader() const
{
    return m_RuntimeShader == s_DefaultRuntimeShader;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

// Null with index 0 comes back for an index out of range or a subshader that casts no shadows. A
// subshader's own valid pass wins; otherwise the shader-wide pass is returned, and its index
// counts in the subshader it was found in, which may not be subShaderIndex.
Shading::Pass* Shader::GetShadowCasterPassToUse(int subShaderIndex, int& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const Shading::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!subShader.GetCastsShadows())
        return nullptr;
    const int own = subShader.GetShadowCasterPass();
    if (own >= 0 && own < subShader.GetPassCount())
    {
        passIndex = own;
        return subShader.GetPass(own);
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int Shader::GetSubShaderWithTagValue(int tag, int value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    // A negative value matches nothing, even where Find returns the same negative number.
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
        if (m_RuntimeShader->GetSubShader(i).GetTags().Find(tag) == value && value >= 0)
            return i;
    return -1;
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    // Mode 1 disables batching outright and mode 2 only while lodFade is nonzero, so 0.5 disables
    // it and 0 does not; other modes leave it on.
    const int mode = m_RuntimeShader != nullptr ? m_RuntimeShader->GetDisableBatching() : 0;
    if (mode == 1)
        return true;
    if (mode == 2)
        return lodFade != 0.0f;
    return false;
}

Shading::PropertySheet* Shader::MakeProperties(MemoryLabel label) const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->CreatePropertySheetCopy(label) : nullptr;
}

int Shader::GetGlobalMaximumLOD()
{
    return Shading::GetGlobalMaximumLOD();
}

Shader* Shader::GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    s_ErrorShader = FindBuiltinShader(kErrorShaderName);
    // The error shader lends its runtime shader as the default. From then on the two pointers are
    // equal, so the error shader no longer counts as its owner and will not destroy it.
    if (s_ErrorShader != nullptr && s_DefaultRuntimeShader == nullptr)
    {
        s_DefaultRuntimeShader = s_ErrorShader->m_RuntimeShader;
        Shading::SetErrorShaderRuntime(s_DefaultRuntimeShader);
    }
    return s_ErrorShader;
}

Shader* Shader::GetClearShader()
{
    if (s_ClearShader == nullptr)
        s_ClearShader = FindBuiltinShader(kClearShaderName);
    return s_ClearShader;
}

Shading::RuntimeShader* Shader::GetDefaultRuntimeShader()
{
    return s_DefaultRuntimeShader;
}

void Shader::DeleteDefaultRuntimeShader()
{
    if (s_DefaultRuntimeShader == nullptr)
        return;
    // Every shader still sharing it forgets it first, so none keeps a
    // dangling pointer.
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDShader, shaders, false);
    for (Object* object : shaders)
    {
        Shader& shader = *static_cast<Shader*>(object);
        if (shader.m_RuntimeShader == s_DefaultRuntimeShader)
        {
            shader.m_RuntimeShader = nullptr;
            shader.m_ShadowCasterPass = nullptr;
            shader.m_ShadowCasterPassIndex = 0;
            shader.m_NeedsReparse = true;
        }
    }
    // The shading runtime gives up its reference before the object is destroyed, just as the
    // sharing shaders did above.
    Shading::SetErrorShaderRuntime(nullptr);
    DestroyRuntimeShader(s_DefaultRuntimeShader);
    s_DefaultRuntimeShader = nullptr;
    if (s_ErrorShader != nullptr)
        s_ErrorShader->m_RuntimeShader = nullptr;
}

void Shader::CleanupShaderSystem()
{
    // Comes before the built-in pointers are cleared, since the deletion still uses s_ErrorShader.
    DeleteDefaultRuntimeShader();
    s_ErrorShader = nullptr;
    s_ClearShader = nullptr;
    s_DefaultShaderQueue.clear();
    s_RelinkQueue.clear();
    Shading::CleanupShaderRuntime();
}

void Shader::UnloadAllRuntimeShaders()
{
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDShader, shaders, false);
    for (Object* object : shaders)
    {
        Shader& shader = *static_cast<Shader*>(object);
        if (shader.m_RuntimeShader == s_DefaultRuntimeShader)
            continue;
        ForgetScriptPassOf(shader);
        shader.DropOwnRuntimeShader();
        shader.m_RuntimeShader = nullptr;
        shader.m_NeedsReparse = true;
    }
    Material::ClearAllPassCaches();
}

void Shader::ReparseAllShaders(const std::vector<Shader*>& shaders)
{
    Shader* error = s_ErrorShader;
    for (Shader* shader : shaders)
    {
        // Reparsing the error shader would give it a runtime shader apart from the default that
        // others share, so it is skipped.
        if (shader == nullptr || shader == error)
            continue;
        shader->Parse(shader->m_Script.c_str(), shader->m_Script.size());
        shader->FindShadowCasterPass();
    }
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDMaterial, materials, false);
    // The state keys were worked out against the old runtime shaders, and the new ones need their
    // state objects made; a material does both at its next ApplyPass.
    for (Object* object : materials)
        static_cast<Material*>(object)->MarkStateStale();
}

void Shader::ReloadAllShaders()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDShader, objects, false);
    std::vector<Shader*> shaders;
    for (Object* object : objects)
        shaders.push_back(static_cast<Shader*>(object));
    UnloadAllRuntimeShaders();
    ReparseAllShaders(shaders);
}

void Shader::QueueForDefaultShader(Shader* shader)
{
    s_DefaultShaderQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueForRelink(Shader* shader)
{
    s_RelinkQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::ProcessQueuedShaders()
{
    if (s_DefaultShaderQueue.empty() && s_RelinkQueue.empty())
        return;
    // Relinking comes first because a shader that loses its last subshader here joins the default
    // queue handled next.
    for (int instanceID : s_RelinkQueue)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(instanceID).Dereference();
        if (shader == nullptr || shader->m_RuntimeShader == nullptr || shader->IsOnDefaultRuntimeShader())
            continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        if (shader->m_RuntimeShader->GetSubShaderCount() == 0)
            s_DefaultShaderQueue.push_back(instanceID);
    }
    s_RelinkQueue.clear();
    for (size_t i = 0; i < s_DefaultShaderQueue.size(); ++i)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(s_DefaultShaderQueue[i]).Dereference();
        // A shader queued twice is already on the default the second time and is passed over.
        if (shader == nullptr || shader->IsOnDefaultRuntimeShader())
            continue;
        ForgetScriptPassOf(*shader);
        shader->DropOwnRuntimeShader();
        shader->m_RuntimeShader = s_DefaultRuntimeShader;
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCasterPassIndex = 0;
    }
    s_DefaultShaderQueue.clear();
    Material::ClearAllPassCaches();
}
