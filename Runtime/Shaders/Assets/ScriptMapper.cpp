/*
 * Finds shaders by name, for callers at run time and for shader builds that name other shaders as
 * dependencies. The saved map goes from shader to name, and a name index is rebuilt from it after
 * a load or a change; a name that misses is tried once more under its legacy replacement. Builds
 * come in through FindForBuild to FindShaderForDependency, which searches the shader's own
 * dependency list when baked and the mapper otherwise. That lookup may parse the shader it finds,
 * so the current shader name is saved and restored around it.
 */
#include "Runtime/Shaders/Assets/ScriptMapper.h"

#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kHiddenShaderFlags = 61;

struct AlternateName
{
    const char* requested;
    const char* alternate;
};

// Names that gained the "Legacy Shaders/" prefix unchanged.
constexpr const char* kLegacyPrefixed[] = {
    "Diffuse",
    "Bumped Specular",
    "Bumped Diffuse",
    "VertexLit",
    "Parallax Specular",
    "Parallax Diffuse",
    "Specular",
    "Diffuse Detail",
    "Decal",
    "Reflective/Bumped Diffuse",
    "Reflective/VertexLit",
    "Reflective/Parallax Specular",
    "Reflective/Parallax Diffuse",
    "Reflective/Specular",
    "Reflective/Diffuse",
    "Reflective/Bumped VertexLit",
    "Reflective/Bumped Specular",
    "Reflective/Bumped Unlit",
    "Self-Illumin/Bumped Diffuse",
    "Self-Illumin/Parallax Specular",
    "Self-Illumin/Parallax Diffuse",
    "Self-Illumin/Specular",
    "Self-Illumin/Diffuse",
    "Self-Illumin/Bumped Specular",
    "Self-Illumin/VertexLit",
    "Transparent/Bumped Diffuse",
    "Transparent/VertexLit",
    "Transparent/Parallax Specular",
    "Transparent/Parallax Diffuse",
    "Transparent/Specular",
    "Transparent/Diffuse",
    "Transparent/Bumped Specular",
    "Transparent/Cutout/VertexLit",
    "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular",
    "Transparent/Cutout/Diffuse",
    "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse",
    "Lightmapped/VertexLit",
    "Lightmapped/Diffuse",
    "Lightmapped/Specular",
    "Lightmapped/Bumped Diffuse",
    "Lightmapped/Bumped Specular",
    "Diffuse Fast",
};
static_assert(std::size(kLegacyPrefixed) == 44);

// The leading space in names such as " Diffuse" is part of the key; plain "Diffuse" is matched by
// the table above instead. Comparison is exact and case-sensitive.
constexpr AlternateName kRenamed[] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
static_assert(std::size(kRenamed) == 34);

// Backs the pointer returned for prefixed names, so such a result lasts only until the next
// prefixed hit; the names in kRenamed are constants and stay valid.
std::string s_AlternateScratch;

Shading::FoundShader FindForBuild(const std::string& name, Shading::ShaderDependencies& dependencies, bool baked)
{
    Shader* shader = ScriptMapper::FindShaderForDependency(name, dependencies, baked);
    return Shading::FoundShader{shader, shader != nullptr ? shader->GetRuntimeShader() : nullptr};
}
} // namespace

// Gives the replacement for an old name without checking that such a shader exists: "Decal" gives
// "Legacy Shaders/Decal", while null or a name in neither table gives null.
const char* FindAlternateShaderName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const char* legacy : kLegacyPrefixed)
        if (std::strcmp(legacy, name) == 0)
        {
            s_AlternateScratch = std::string("Legacy Shaders/") + legacy;
            return s_AlternateScratch.c_str();
        }
    for (const AlternateName& renamed : kRenamed)
        if (std::strcmp(renamed.requested, name) == 0)
            return renamed.alternate;
    return nullptr;
}

// --- NameToObjectMap

Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* result = nullptr;
    auto [begin, end] = m_NameToObject.equal_range(name);
    for (auto it = begin; it != end; ++it)
    {
        Shader* shader = it->second.Dereference();
        if (shader == nullptr)
            continue;
        // All bits of 61 have to be set: a shader with flags 1 alone still counts as visible.
        const bool hidden = (shader->GetHideFlags() & kHiddenShaderFlags) == kHiddenShaderFlags;
        // A hidden shader is taken only while nothing has been found. Hidden H then visible A
        // gives A, visible A then hidden H also gives A, and visible A then visible B gives B.
        if (result == nullptr || !hidden)
            result = shader;
    }
    return result;
}

void NameToObjectMap::Add(Shader* shader, const std::string& name)
{
    if (shader == nullptr)
        return;
    // One name per shader: adding it again replaces the old name, and the rebuilt index stops
    // finding it under that name.
    m_ObjectToName[PPtr<Shader>(shader)] = name;
    Rebuild();
}

void NameToObjectMap::Rebuild()
{
    m_NameToObject.clear();
    // The source map runs in instance ID order and a multimap keeps equal keys in insertion order,
    // so the last candidate Find sees has the highest instance ID.
    for (const auto& [shader, name] : m_ObjectToName)
        m_NameToObject.emplace(name, shader);
}

template <class TransferFunction> void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    // Only the shader-to-name map is stored. The index is rebuilt after reading, and after a remap
    // because the references it copied may have changed.
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    transfer.Align();
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        Rebuild();
}

// --- ScriptMapper

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (!transfer.HasOption(kOptionSkipUnpreloadedShaders) || m_PreloadShaders)
        transfer.Transfer(m_Shaders, "m_Shaders");
    TRANSFER(m_PreloadShaders);
}
ORVEX_IMPLEMENT_TRANSFER(ScriptMapper)

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    // An exact name beats its legacy replacement, and the replacement is looked up just once, not
    // replaced in turn.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    if (const char* alternate = FindAlternateShaderName(name.c_str()))
        return m_Shaders.Find(alternate);
    return nullptr;
}

// Resolves a name used by a shader being built. A baked shader can use just the shaders already on
// its list; otherwise the mapper is asked and the result joins the list, which Shader::Parse
// writes back to m_Dependencies.
Shader* ScriptMapper::FindShaderForDependency(const std::string& name, std::vector<int>& dependencies, bool baked)
{
    // Parsing a dependency changes the current shader name, which the outer build still needs, so
    // it is restored after each stage that can parse.
    const std::string savedName = Shading::GetCurrentShaderName();
    Shader* result = nullptr;
    if (baked)
    {
        const char* alternateText = FindAlternateShaderName(name.c_str());
        // Copied into a string because a nested build can run this lookup again and overwrite the
        // shared scratch text.
        const std::string alternate = alternateText != nullptr ? alternateText : "";
        // A copy: a parse below may change the list.
        const std::vector<int> list = dependencies;
        for (int instanceID : list)
        {
            Shader* shader = PPtr<Shader>::FromInstanceID(instanceID).Dereference();
            if (shader == nullptr)
                continue;
            // The name is set by the parse, so a shader still waiting for one could be compared
            // under a stale name.
            shader->ParseIfNeeded();
            const std::string shaderName = shader->GetShaderName().c_str();
            if (shaderName == name || (!alternate.empty() && shaderName == alternate))
            {
                result = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapper())
        result = mapper->FindShader(name);
    Shading::SetCurrentShaderName(savedName);
    if (result == nullptr)
        return nullptr;
    result->ParseIfNeeded();
    Shading::SetCurrentShaderName(savedName);
    if (!baked && std::find(dependencies.begin(), dependencies.end(), result->GetInstanceID()) == dependencies.end())
        dependencies.push_back(result->GetInstanceID());
    return result;
}

ScriptMapper* GetScriptMapper()
{
    GameManager* manager = GetGameManager(kScriptMapper);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDScriptMapper) ? static_cast<ScriptMapper*>(manager)
                                                                                   : nullptr;
}

// A filled slot is returned without comparing shaderName, so each slot must serve one name. A
// failed lookup leaves the slot null and is tried again on the next call.
Material* GetHiddenShaderMaterial(Material*& slot, const char* shaderName)
{
    if (slot != nullptr)
        return slot;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    constexpr int kHideAndDontSave = 61;
    slot = Material::CreateMaterial(shader, kHideAndDontSave);
    return slot;
}

void InstallShaderNameLookup()
{
    Shading::SetShaderDependencyFinder(&FindForBuild);
}
