#pragma once
// The runtime form of a shader: subshaders of passes built from the parsed
// form, trimmed to what the device runs, extended by the fallback, with the
// shader-wide choices that materials and render loops ask for. Main thread
// only.
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/PassState.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Object;

namespace Shading
{
class PropertySheet;
class RuntimeShader;
class ShaderErrors;

// Light modes, indices into the light-mode table.
enum LightMode : int32_t
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrePassBase = 6,
    kLightModePrePassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeDeferred = 10,
    kLightModeMeta = 11,
    kLightModeCount = 12,
};

constexpr int kRenderPathCount = 5;
// The render path of a light mode that serves none.
constexpr int kRenderPathNone = 5;
int LightModeRenderPath(int lightMode);

enum PassKind : int32_t
{
    kPassNormal = 0,
    kPassGrab = 2,
};

class Pass
{
public:
    static Pass* CreateFromParsed(const ParserPass& parsed, const Object* shaderAsset = nullptr);
    static Pass* CreateGrabPass(const ParserGrabPass& parsed);

    void Retain() { ++m_RefCount; }
    // Destroys the pass when this was the last reference.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // Light mode and soft vegetation from the tags.
    void ReadTags();
    bool IsSupported() const;

    int32_t GetKind() const { return m_Kind; }
    const std::string& GetName() const { return m_Name; }
    const ParserTagMap& GetTags() const { return m_Tags; }
    int GetLightMode() const { return m_LightMode; }
    bool RequiresSoftVegetation() const { return m_RequiresSoftVegetation; }
    int GetGrabTextureName() const { return m_GrabTextureName; }
    const PassState& GetState() const { return m_State; }
    PassState& GetState() { return m_State; }
    const ShaderUsedProperties& GetUsedProperties() const { return m_UsedProperties; }
    // Sets the pass's programs and state on the device; the vertex program's
    // channel bindings, or null when nothing is to be drawn.
    const VertexChannelBindings* ApplyPass(int key, const PropertySheet* sheet, const ShaderPassContext* context,
                                           const Object* shaderAsset);
    // A sub-program of one of the programs holds one of these keywords.
    bool HasProgramKeyword(std::initializer_list<int> keywords) const;

private:
    explicit Pass(int32_t kind) : m_Kind(kind) {}
    ~Pass() = default;

    int32_t m_Kind;
    int32_t m_RefCount = 1;
    PassState m_State;
    ShaderUsedProperties m_UsedProperties;
    std::string m_Name;
    int32_t m_LightMode = kLightModeAlways;
    bool m_RequiresSoftVegetation = false;
    ParserTagMap m_Tags;
    int32_t m_GrabTextureName = -1;
};

// The names a build could not look up stay dependencies of the asset; the
// name map fills this with the instance IDs of the shaders it found.
using ShaderDependencies = std::vector<int32_t>;

// What a look-up by shader name finds: the shader asset and its runtime shader.
struct FoundShader
{
    const Object* shader = nullptr;
    const RuntimeShader* runtime = nullptr;
};

// The look-up by name while a shader is built. The name map sits above this
// library and installs its own; without one every name is not found.
FoundShader FindShaderForDependency(const std::string& name, ShaderDependencies& dependencies, bool baked);
using ShaderDependencyFinder = FoundShader (*)(const std::string& name, ShaderDependencies& dependencies, bool baked);
void SetShaderDependencyFinder(ShaderDependencyFinder finder);

class SubShader
{
public:
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // Null when a use-pass brings no pass.
    static std::unique_ptr<SubShader> CreateFromParsed(const ParserSubShader& parsed, ShaderErrors& errors,
                                                       ShaderDependencies& dependencies, bool baked,
                                                       const Object* shaderAsset = nullptr);
    // Shares the passes; tags, LOD, casts-shadows and shadow-caster pass copied.
    std::unique_ptr<SubShader> Clone() const;

    // False when the subshader has to go.
    bool RemoveUnsupportedPasses();
    void PostBuild();

    const std::vector<Pass*>& GetPasses() const { return m_Passes; }
    Pass* GetPass(int index) const { return m_Passes[size_t(index)]; }
    int GetPassCount() const { return int(m_Passes.size()); }
    const ParserTagMap& GetTags() const { return m_Tags; }
    int GetLOD() const { return m_LOD; }
    uint32_t GetRenderPathMask() const { return m_RenderPathMask; }
    bool HasForwardAddPass() const { return m_HasForwardAddPass; }
    bool GetForwardAddShadows() const { return m_ForwardAddShadows; }
    bool HasLitPasses() const { return m_HasLitPasses; }
    bool GetCastsShadows() const { return m_CastsShadows; }
    int GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetRenderQueue() const { return m_RenderQueue; }

private:
    SubShader() = default;
    void RemovePass(size_t index);
    int FindShadowCasterPass() const;

    std::vector<Pass*> m_Passes;
    ParserTagMap m_Tags;
    int32_t m_LOD = 0;
    uint32_t m_RenderPathMask = 0;
    bool m_HasForwardAddPass = false;
    bool m_ForwardAddShadows = false;
    bool m_HasLitPasses = false;
    bool m_CastsShadows = true;
    int32_t m_ShadowCasterPass = -1;
    int32_t m_RenderQueue = -1;
};

class RuntimeShader
{
public:
    using Dependency = std::pair<std::string, std::string>;

    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    static std::unique_ptr<RuntimeShader> CreateFromParsed(const ParserShader& parsed, ShaderDependencies& dependencies,
                                                           bool baked, ShaderErrors& errors, const Object* shaderAsset);
    // The subshaders' derived facts and the shader-wide choices.
    void PostLoad();
    void RemoveUnsupportedSubShaders();

    // With activeOnly, the active subshader's value; else the first
    // subshader's that has the tag. -1 none.
    int GetTag(int tag, bool activeOnly) const;
    int GetSubShaderRenderQueue(int subShader) const;
    PropertySheet* CreatePropertySheetCopy(int memoryLabel) const;
    // The state record of the key in every pass of every subshader.
    void CreateStateObjects(int key, const PropertySheet* sheet, const ShaderPassContext* context);

    const std::vector<std::unique_ptr<SubShader>>& GetSubShaders() const { return m_SubShaders; }
    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    const SubShader& GetSubShader(int index) const { return *m_SubShaders[size_t(index)]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    int GetRenderPathSubShader(int path) const { return m_RenderPathSubShader[size_t(path)]; }
    int GetRenderQueue() const { return m_RenderQueue; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    int GetDisableBatching() const { return m_DisableBatching; }
    bool HasLitPasses() const { return m_HasLitPasses; }
    const std::vector<int32_t>& GetStatePropertyIDs() const { return m_StatePropertyIDs; }
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    const std::string& GetCustomEditorName() const { return m_CustomEditorName; }
    const std::string& GetFallbackName() const { return m_FallbackName; }
    const std::vector<Dependency>& GetDependencies() const { return m_Dependencies; }

private:
    RuntimeShader();
    void ResolveFallback(ShaderDependencies& dependencies, bool baked);
    void LinkDependencies(ShaderDependencies& dependencies, bool baked);

    std::vector<std::unique_ptr<SubShader>> m_SubShaders;
    int32_t m_RenderPathSubShader[kRenderPathCount] = {-1, -1, -1, -1, -1};
    int32_t m_ActiveSubShader = 0;
    int32_t m_RenderQueue = 2000;
    int32_t m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    int32_t m_DisableBatching = 0;
    bool m_HasLitPasses = false;
    // The float properties the passes' states read, each once.
    std::vector<int32_t> m_StatePropertyIDs;
    PropertySheet* m_DefaultProperties = nullptr;
    std::string m_CustomEditorName;
    std::string m_FallbackName;
    std::vector<Dependency> m_Dependencies;
};

// The queue a tag value names: "Transparent+1" is 3001. False when no name matches.
bool ParseRenderQueue(const std::string& text, int& queue);

// Parses the text for the renderer; null when the parse failed.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, std::size_t length, int renderer, ShaderErrors& errors);

// Parses and builds. The parsed shader comes back through parsed (null when
// parsing failed); the result is null on errors or when nothing is supported.
std::unique_ptr<RuntimeShader> CreateShaderFromText(const char* text, std::size_t length,
                                                    ShaderDependencies& dependencies, bool baked,
                                                    std::unique_ptr<ParserShader>& parsed, ShaderErrors& errors,
                                                    int renderer, const Object* shaderAsset);

// The name every shader message prints: the shader being parsed or built.
const std::string& GetCurrentShaderName();
// A look-up that parses another shader restores the name after it.
void SetCurrentShaderName(const std::string& name);

// Applies where a shader's own maximum LOD is -1.
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);

// Once until cleaned up: the global maximum LOD back to no limit, the
// default texture values.
void InitShaderRuntime();
void CleanupShaderRuntime();
} // namespace Shading
