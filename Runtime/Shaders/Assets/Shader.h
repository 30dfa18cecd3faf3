#pragma once
// The shader asset: shader-language text and the runtime shader built from
// it. A shader whose text builds nothing shares the default runtime shader
// (the error shader's), so callers never test for null once the error shader
// is loaded. Main thread only.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"

#include <cstddef>
#include <vector>

namespace Shading
{
class Pass;
class PropertySheet;
class RuntimeShader;
} // namespace Shading

constexpr int kClassIDShader = 48;

class Shader : public TextAsset
{
    ORVEX_OBJECT_CLASS(Shader, TextAsset, kClassIDShader)
public:
    static constexpr const char* kErrorShaderName = "Internal-ErrorShader.shader";
    static constexpr const char* kClearShaderName = "Internal-Clear.shader";

    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // The name inside the text, not the object's name.
    const char* GetName() const override { return m_ShaderName.c_str(); }
    int64_t GetRuntimeMemorySize() const override { return int64_t(sizeof(Shader)); }
    bool SetScriptText(const char* text, size_t length) override;

    void Parse(const char* text, size_t length);
    void ParseIfNeeded();
    void ForgetDefaultRuntimeShader();
    void FindShadowCasterPass();

    const EngineString& GetShaderName() const { return m_ShaderName; }
    Shading::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    bool IsSupported() const;
    bool IsOnDefaultRuntimeShader() const;
    int GetActiveSubShaderIndex() const;
    Shading::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    Shading::Pass* GetShadowCasterPassToUse(int subShaderIndex, int& passIndex) const;
    int GetSubShaderWithTagValue(int tag, int value) const;
    bool IsBatchingDisabled(float lodFade) const;
    Shading::PropertySheet* MakeProperties(MemoryLabel label) const;
    bool NeedsReparse() const { return m_NeedsReparse; }

    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }

    static int GetGlobalMaximumLOD();
    static Shader* GetErrorShader();
    static Shader* GetClearShader();
    static Shading::RuntimeShader* GetDefaultRuntimeShader();
    static void DeleteDefaultRuntimeShader();
    static void CleanupShaderSystem();
    static void UnloadAllRuntimeShaders();
    static void ReparseAllShaders(const std::vector<Shader*>& shaders);
    static void ReloadAllShaders();
    static void QueueForDefaultShader(Shader* shader);
    static void QueueForRelink(Shader* shader);
    static void ProcessQueuedShaders();

private:
    void DropOwnRuntimeShader();

    Shading::RuntimeShader* m_RuntimeShader = nullptr;
    Shading::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    EngineString m_ShaderName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsReparse = false;
};

// What the scripting side's pass call remembers: the shader and the channel
// bindings its pass returned; a shader losing its runtime shader forgets them.
struct ScriptPassMemory
{
    int shaderInstanceID = 0;
    const void* channels = nullptr;
};
ScriptPassMemory& GetScriptPassMemory();

// Shader, Material, ScriptMapper and ShaderVariantCollection, and the name
// map's look-up for shader builds.
void RegisterShaderAssetClasses();
// The player steps (queued shaders each frame, materials and the shader
// system at quit) and the error shader's look-up at graphics start.
void RegisterShaderAssetsModule();
