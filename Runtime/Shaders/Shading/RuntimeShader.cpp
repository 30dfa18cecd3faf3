/*
 * Builds runtime shaders from shader text and chooses which subshader serves each render path.
 * CreateShaderFromText parses the text; RuntimeShader::CreateFromParsed then fills the default
 * property sheet, builds the subshaders and their passes, appends clones of the fallback's
 * subshaders and drops what the device cannot run. PostLoad is a separate step that has to follow,
 * because it sets the active subshader, the render path table and the queue. Passes are reference
 * counted, since use-passes and cloned subshaders share them between shaders. The current shader
 * name, the global LOD limit and the dependency finder are state common to all shaders.
 */
#include "Runtime/Shaders/Shading/RuntimeShader.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Shading/GrabPass.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderParser.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Shading
{
namespace
{
struct LightModeEntry
{
    const char* name;
    int renderPath;
};

// The position in the table is the light mode's number: ReadTags stores the index of the match, so
// the order must agree with the kLightMode constants. Several modes can share a path, as
// FORWARDBASE and FORWARDADD share path 2.
constexpr LightModeEntry kLightModes[kLightModeCount] = {
    {"ALWAYS", kRenderPathNone},
    {"VERTEX", 0},
    {"VERTEXLM", 1},
    {"VERTEXLMRGBM", 1},
    {"FORWARDBASE", 2},
    {"FORWARDADD", 2},
    {"PREPASSBASE", 3},
    {"PREPASSFINAL", 3},
    {"SHADOWCASTER", kRenderPathNone},
    {"SHADOWCOLLECTOR", kRenderPathNone},
    {"DEFERRED", 4},
    {"META", kRenderPathNone},
};

struct QueueEntry
{
    const char* name;
    int queue;
};

// Names are in upper case because ParseRenderQueue compares them with upper-cased text. They match
// as prefixes, so a new name must not begin with an existing one.
constexpr QueueEntry kQueues[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

// Set by ParseShaderText and kept after it, so the messages of the later build steps can name the
// shader.
std::string s_CurrentShaderName;
// Applies to shaders whose own maximum LOD is -1.
int s_GlobalMaximumLOD = INT_MAX;
bool s_RuntimeInitialized = false;

// Both are tag-value IDs: the registry folds case, so "True" is "true".
bool TagHasValue(const ParserTagMap& tags, int tag, int value)
{
    const int found = tags.Find(tag);
    return found >= 0 && found == value;
}

// Compares the text without regard to case instead of comparing IDs, so the caller needs only the
// value's name.
bool TagValueIs(const ParserTagMap& tags, int tag, const char* value)
{
    const int found = tags.Find(tag);
    return found >= 0 && StrICmp(ShaderTagIDToName(found).c_str(), value) == 0;
}

// The queue named by the QUEUE tag, or fallback; a value that names none is logged.
int ReadQueueTag(const ParserTagMap& tags, int fallback)
{
    const int value = tags.Find(kTagQueue);
    // A missing tag is normal and gives the fallback silently; only text that is present but
    // unreadable is logged.
    if (value < 0)
        return fallback;
    const std::string& text = ShaderTagIDToName(value);
    int queue = 0;
    if (ParseRenderQueue(text, queue))
        return queue;
    ORVEX_LOG_ERROR("Undefined Queue: '" + text + "'");
    return fallback;
}

int GetParserTagID(const char* name)
{
    return GetShaderTagID(name);
}

int GetParserKeywordIndex(const char* name)
{
    return GetShaderKeywordIndex(name);
}

// Swaps the arguments: the parser's callback passes the API list first, while IsApiExcluded takes
// the renderer first.
bool IsApiExcludedForParser(const char* apiList, int renderer)
{
    return IsApiExcluded(renderer, apiList);
}
} // namespace

// Modes out of range give kRenderPathNone, so the result can index an array of kRenderPathNone + 1
// entries.
int LightModeRenderPath(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModes[lightMode].renderPath : kRenderPathNone;
}

// --- Pass

Pass* Pass::CreateFromParsed(const ParserPass& parsed, const Object* shaderAsset)
{
    // Deferred passes live only where the device runs deferred shading.
    if (TagHasValue(parsed.tags, kTagLightMode, GetDeferredTagID()) && GetGraphicsCaps().hasDeferredRenderPath == 0)
        return nullptr;
    Pass* pass = new Pass(kPassNormal);
    pass->m_State.CreateFromParsed(parsed.state, parsed.tags, pass->m_UsedProperties);
    pass->m_Tags = parsed.tags;
    // Without this, ReadTags would treat a lit pass that names no light mode as kLightModeAlways.
    // A mode the shader states itself is left alone.
    if (parsed.state.lighting && pass->m_Tags.Find(kTagLightMode) < 0)
        pass->m_Tags.InsertAbsent({{kTagLightMode, kTagVertex}});
    pass->m_Name = parsed.name.str();
    for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
        if (parsed.programs[size_t(slot)])
        {
            Program* program =
                Program::CreateFromParsed(*parsed.programs[size_t(slot)], slot, &pass->m_UsedProperties, shaderAsset);
            pass->m_State.SetProgram(slot, program);
            // Drops the reference that creation returned, so the pass state has to hold its own
            // from SetProgram on.
            program->Release();
        }
    pass->m_State.PropagateFailedKeywords();
    return pass;
}

// Null does not by itself mean failure: a grab pass does its work here and has no vertex channel
// bindings to return.
const VertexChannelBindings* Pass::ApplyPass(int key, const PropertySheet* sheet, const ShaderPassContext* context,
                                             const Object* shaderAsset)
{
    if (m_Kind == kPassGrab)
    {
        ApplyGrabPass(*this);
        return nullptr;
    }
    if (m_Kind != kPassNormal)
        return nullptr;
    return m_State.Apply(key, sheet, context, shaderAsset, *this);
}

Pass* Pass::CreateGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->m_Name = parsed.name.str();
    pass->m_Tags = parsed.tags;
    // With no texture name, m_GrabTextureName keeps its initial value.
    if (!parsed.textureName.empty())
        pass->m_GrabTextureName = FastPropertyName(parsed.textureName.c_str()).index;
    return pass;
}

// Gives up one reference, and the last one deletes the pass. The caller must not use its pointer
// afterwards unless it holds another reference.
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

// Caches what the tags say, and has to run before the light mode is used. A missing mode counts as
// kLightModeAlways, and so does an unknown one after an error is logged.
void Pass::ReadTags()
{
    m_LightMode = kLightModeAlways;
    const int lightMode = m_Tags.Find(kTagLightMode);
    if (lightMode >= 0)
    {
        const std::string& value = ShaderTagIDToName(lightMode);
        const auto* end = kLightModes + kLightModeCount;
        const auto* match = std::find_if(
            kLightModes, end, [&](const LightModeEntry& entry) { return StrICmp(entry.name, value.c_str()) == 0; });
        if (match != end)
            m_LightMode = int(match - kLightModes);
        else
            ORVEX_LOG_ERROR("Invalid lightMode: " + value);
    }
    // Searched as a substring in upper case, so the value can list several options in any letter
    // case.
    const int options = m_Tags.Find(kTagRequireOptions);
    m_RequiresSoftVegetation =
        options >= 0 && ToUpperCopy(ShaderTagIDToName(options)).find("SOFTVEGETATION") != std::string::npos;
}

bool Pass::IsSupported() const
{
    // Grab passes need nothing of the device yet; the pass state proper adds
    // the device's own test.
    if (m_Kind == kPassGrab)
        return true;
    if (m_Kind != kPassNormal)
        return false;
    // Slots 1 and 2 are the vertex and fragment programs. Both must be present before the device's
    // own test is asked, and a missing one is reported by pass name.
    if (m_State.GetProgram(1) == nullptr)
    {
        PrintConsole("WARNING: Shader Unsupported: '%s' - Pass '%s' has no vertex shader\n",
                     s_CurrentShaderName.c_str(), m_Name.c_str());
        return false;
    }
    if (m_State.GetProgram(2) == nullptr)
    {
        PrintConsole("WARNING: Shader Unsupported: '%s' - Pass '%s' has no fragment shader\n",
                     s_CurrentShaderName.c_str(), m_Name.c_str());
        return false;
    }
    return m_State.IsSupportedByDevice();
}

// One match is enough: any of the keywords, in any keyword set of any program slot. An empty
// keyword list gives false.
bool Pass::HasProgramKeyword(std::initializer_list<int> keywords) const
{
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        if (const Program* program = m_State.GetProgram(slot))
            for (const ShaderKeywordSet& set : program->GetKeywordSets())
                for (int keyword : keywords)
                    if (set.IsEnabled(keyword))
                        return true;
    return false;
}

namespace
{
ShaderDependencyFinder s_DependencyFinder = nullptr;
}

// Until a finder is set, the result is empty, so use-passes and fallbacks are handled as not
// found.
FoundShader FindShaderForDependency(const std::string& name, ShaderDependencies& dependencies, bool baked)
{
    return s_DependencyFinder != nullptr ? s_DependencyFinder(name, dependencies, baked) : FoundShader{};
}

void SetShaderDependencyFinder(ShaderDependencyFinder finder)
{
    s_DependencyFinder = finder;
}

// --- SubShader

SubShader::~SubShader()
{
    // Each entry holds one reference, so a pass shared with another subshader outlives this one.
    for (Pass* pass : m_Passes)
        pass->Release();
}

// Null drops the whole subshader, and the passes gathered so far are released with it. That
// happens when a use-pass cannot be resolved. A name that cannot be split also records an error,
// while a shader or pass that is not found does not.
std::unique_ptr<SubShader> SubShader::CreateFromParsed(const ParserSubShader& parsed, ShaderErrors& errors,
                                                       ShaderDependencies& dependencies, bool baked,
                                                       const Object* shaderAsset)
{
    std::unique_ptr<SubShader> subShader(new SubShader());
    for (const std::unique_ptr<ParserBasePass>& base : parsed.passes)
    {
        if (base->kind == kParserNormalPass)
        {
            // A null pass is one left out for this device, such as a deferred pass, and the
            // subshader goes on without it. The list takes over the reference the pass was created
            // with, hence no Retain.
            if (Pass* pass = Pass::CreateFromParsed(static_cast<const ParserPass&>(*base), shaderAsset))
                subShader->m_Passes.push_back(pass);
        }
        else if (base->kind == kParserGrabPass)
            subShader->m_Passes.push_back(Pass::CreateGrabPass(static_cast<const ParserGrabPass&>(*base)));
        else if (base->kind == kParserUsePass)
        {
            const std::string& name = base->name.str();
            // Splits at the last slash, because a shader name may itself contain slashes:
            // "Foo/Bar/SHADOW" is pass "SHADOW" of shader "Foo/Bar". A slash at position 0 would
            // leave the shader name empty.
            const size_t slash = name.rfind('/');
            if (slash == std::string::npos || slash == 0)
            {
                errors.Add("UsePass: unable to separate shader/passname part in '" + name + "'", -1, false);
                return nullptr;
            }
            // A shader-name part too long for any shader name is not found;
            // it is never cut into another name.
            const std::string shaderName = name.substr(0, slash);
            const std::string passName = name.substr(slash + 1);
            FoundShader found;
            if (shaderName.size() <= 255)
                found = FindShaderForDependency(shaderName, dependencies, baked);
            const size_t before = subShader->m_Passes.size();
            // Only the first subshader of the named shader is searched. All its passes with
            // exactly this name are taken, and case matters.
            if (found.runtime != nullptr && found.runtime->GetSubShaderCount() > 0)
                for (Pass* pass : found.runtime->GetSubShader(0).GetPasses())
                    if (pass->GetName() == passName)
                    {
                        // The pass is shared with the other shader, not copied, so this list needs
                        // its own reference.
                        pass->Retain();
                        subShader->m_Passes.push_back(pass);
                    }
            // Nothing was added for this use-pass. Dropping the subshader leaves the choice to the
            // remaining subshaders or the fallback.
            if (subShader->m_Passes.size() == before)
                return nullptr;
        }
    }
    subShader->m_Tags = parsed.tags;
    subShader->m_LOD = parsed.lod;
    return subShader;
}

// Copies the list but shares the passes, so removing a pass from the clone leaves the original's
// list intact. The path mask, the lit and forward-add flags and the queue are not copied;
// PostBuild works them out for the clone.
std::unique_ptr<SubShader> SubShader::Clone() const
{
    std::unique_ptr<SubShader> copy(new SubShader());
    copy->m_Passes = m_Passes;
    for (Pass* pass : copy->m_Passes)
        pass->Retain();
    copy->m_Tags = m_Tags;
    copy->m_LOD = m_LOD;
    copy->m_CastsShadows = m_CastsShadows;
    copy->m_ShadowCasterPass = m_ShadowCasterPass;
    return copy;
}

// The index must be in range. Later passes move down by one, so a loop must not advance after a
// removal, and a stored shadow caster index has to be looked up again.
void SubShader::RemovePass(size_t index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(index));
}

int SubShader::FindShadowCasterPass() const
{
    for (size_t i = 0; i < m_Passes.size(); ++i)
        if (TagValueIs(m_Passes[i]->GetTags(), kTagLightMode, "SHADOWCASTER"))
            return int(i);
    return -1;
}

// False tells the caller to discard the subshader. The first scan removes unsupported passes and
// notes their render paths; the second removes the other passes of those paths, so no path is left
// half complete. If a FORWARDADD pass is unsupported, for example, FORWARDBASE goes too, as both
// are path 2.
bool SubShader::RemoveUnsupportedPasses()
{
    // The extra slot is for kRenderPathNone, shared by the modes without a path such as
    // SHADOWCASTER and META.
    bool removedPath[kRenderPathNone + 1] = {};
    bool removed = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        // Read for supported passes too, because the second scan and PostBuild use their light
        // modes.
        pass->ReadTags();
        if (pass->IsSupported())
        {
            ++i;
            continue;
        }
        const int lightMode = pass->GetTags().Find(kTagLightMode);
        // An unsupported pass with no light mode or with a vertex-lit one makes the whole
        // subshader unfit, so the scan stops here and leaves the rest of the list as it is.
        if (lightMode < 0 || lightMode == kTagVertex || lightMode == kTagVertexLM || lightMode == kTagVertexLMRGBM)
            return false;
        removedPath[LightModeRenderPath(pass->GetLightMode())] = true;
        removed = true;
        RemovePass(i);
    }
    if (removed)
    {
        for (size_t i = 0; i < m_Passes.size();)
            if (removedPath[LightModeRenderPath(m_Passes[i]->GetLightMode())])
                RemovePass(i);
            else
                ++i;
        // The removals may have shifted the passes or taken the shadow caster itself.
        if (m_ShadowCasterPass >= 0)
            m_ShadowCasterPass = FindShadowCasterPass();
    }
    if (!m_Passes.empty())
        return true;
    PrintConsole("WARNING: Shader Unsupported: '%s' - All passes removed\n", s_CurrentShaderName.c_str());
    return false;
}

// Derives the flags, path mask and queue from the passes that are left. It relies on light modes
// already read by ReadTags, which RemoveUnsupportedPasses calls for each pass it examines.
void SubShader::PostBuild()
{
    m_RenderPathMask = 0;
    m_HasLitPasses = false;
    m_HasForwardAddPass = false;
    m_ForwardAddShadows = false;
    bool hasAlwaysPass = false;
    for (const Pass* pass : m_Passes)
    {
        const int mode = pass->GetLightMode();
        const int path = LightModeRenderPath(mode);
        // One bit for each path: FORWARDBASE is path 2 and sets bit value 4. Modes without a path
        // add nothing.
        if (path < kRenderPathCount)
            m_RenderPathMask |= 1u << path;
        // 0xD is bits 0, 2 and 3, the paths of VERTEX, the forward modes and the prepass modes.
        // Paths 1 and 4 alone do not set the flag.
        if ((m_RenderPathMask & 0xDu) != 0)
            m_HasLitPasses = true;
        if (mode == kLightModeAlways)
            hasAlwaysPass = true;
        if (mode == kLightModeForwardAdd)
        {
            m_HasForwardAddPass = true;
            // The tag counts by its presence, whatever its value.
            if (pass->HasProgramKeyword({6, 7, 8}) || pass->GetTags().Find(kTagShadowSupport) >= 0)
                m_ForwardAddShadows = true;
        }
    }
    // 5 is bits 0 and 2, so a subshader with an ALWAYS pass and no pass tied to a path serves the
    // vertex and forward paths. The lit flag was settled in the loop and stays false.
    if (m_RenderPathMask == 0 && hasAlwaysPass)
        m_RenderPathMask = 5;
    m_ShadowCasterPass = FindShadowCasterPass();
    if (TagHasValue(m_Tags, kTagForceNoShadowCasting, kTagTrue))
        m_CastsShadows = false;
    // -1 stands for no queue of its own, and GetSubShaderRenderQueue then gives the shader's
    // queue.
    m_RenderQueue = ReadQueueTag(m_Tags, -1);
}

// --- RuntimeShader

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
}

// Returns a shader even when errors were added, so the caller has to check errors. The shader's
// own subshaders go in before the fallback's, which gives them precedence in PostLoad's
// first-match searches.
std::unique_ptr<RuntimeShader> RuntimeShader::CreateFromParsed(const ParserShader& parsed,
                                                               ShaderDependencies& dependencies, bool baked,
                                                               ShaderErrors& errors, const Object* shaderAsset)
{
    std::unique_ptr<RuntimeShader> shader(new RuntimeShader());
    // A baked build keeps the dependencies passed in; any other build starts from an empty list.
    if (!baked)
        dependencies.clear();
    // A shader naming itself as fallback is reported, and m_FallbackName stays empty, so
    // ResolveFallback returns at once.
    if (!parsed.fallback.empty() && parsed.fallback == parsed.name)
        errors.Add(Format("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0, true);
    else
        shader->m_FallbackName = parsed.fallback;
    shader->m_CustomEditorName = parsed.customEditor;
    for (const ParserDependency& dependency : parsed.dependencies)
        shader->m_Dependencies.emplace_back(dependency.name, dependency.shaderName);

    PropertySheet* sheet = new PropertySheet(kMemShader);
    shader->m_DefaultProperties = sheet;
    for (const ParserProperty& property : parsed.properties)
    {
        const FastPropertyName name(property.name.c_str());
        const float* value = property.defaultValue;
        switch (property.type)
        {
        case kParserPropTexture:
        {
            // The default texture is kept as a name ID, not as a texture. The texture look-up
            // resolves it if the slot is empty and the ID is a built-in one; -1 means no default.
            const int defaultTexture =
                property.defaultTexture.empty() ? -1 : FastPropertyName(property.defaultTexture.c_str()).index;
            sheet->AddTexEnvProperty(name, TexEnv(defaultTexture, property.textureDimension));
            break;
        }
        case kParserPropFloat:
        case kParserPropRange:
            sheet->SetFloat(name, value[0]);
            break;
        case kParserPropColor:
        case kParserPropVector:
            sheet->SetVector(name, Vector4f(value[0], value[1], value[2], value[3]));
            break;
        default:
            // Continues the property loop, not just the switch: no value was stored, so there is
            // nothing to flag for gamma.
            continue;
        }
        // Colours are flagged without asking, other types only when the property carries the gamma
        // flag. This comes after the switch because the flag is set by index, which needs the
        // property to be in the sheet.
        if (property.type == kParserPropColor || (property.flags & kParserPropGamma) != 0)
        {
            const int index = sheet->IndexOf(name);
            if (index >= 0)
                sheet->SetGammaFlag(index);
        }
    }

    // A subshader that came back null is left out and the others are still built.
    for (const std::unique_ptr<ParserSubShader>& parsedSubShader : parsed.subShaders)
        if (std::unique_ptr<SubShader> subShader =
                SubShader::CreateFromParsed(*parsedSubShader, errors, dependencies, baked, shaderAsset))
            shader->m_SubShaders.push_back(std::move(subShader));
    // The fallback's subshaders must be in the list before LinkDependencies, which filters
    // unsupported subshaders and collects the property IDs of the passes.
    shader->ResolveFallback(dependencies, baked);
    shader->LinkDependencies(dependencies, baked);
    return shader;
}

// A fallback that cannot be used is logged and not added to the errors, so the shader carries on
// with its own subshaders. The two messages tell a shader that was not found from one found
// without a runtime shader.
void RuntimeShader::ResolveFallback(ShaderDependencies& dependencies, bool baked)
{
    if (m_FallbackName.empty())
        return;
    const FoundShader found = FindShaderForDependency(m_FallbackName, dependencies, baked);
    if (found.shader == nullptr)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", s_CurrentShaderName.c_str(),
                     m_FallbackName.c_str());
        return;
    }
    if (found.runtime == nullptr)
    {
        PrintConsole("Shader '%s': failed to set fallback shader '%s'\n", s_CurrentShaderName.c_str(),
                     m_FallbackName.c_str());
        return;
    }
    // Cloned because this shader will remove passes from its list, which must not change the
    // fallback shader's own list.
    for (const std::unique_ptr<SubShader>& subShader : found.runtime->GetSubShaders())
        m_SubShaders.push_back(subShader->Clone());
}

// A missing dependency is only logged. Unsupported subshaders are removed before the property IDs
// are collected, so the IDs come from surviving normal passes alone.
void RuntimeShader::LinkDependencies(ShaderDependencies& dependencies, bool baked)
{
    for (const Dependency& dependency : m_Dependencies)
        if (FindShaderForDependency(dependency.second, dependencies, baked).shader == nullptr)
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", s_CurrentShaderName.c_str(),
                         dependency.first.c_str(), dependency.second.c_str());
    RemoveUnsupportedSubShaders();
    m_StatePropertyIDs.clear();
    for (const std::unique_ptr<SubShader>& subShader : m_SubShaders)
        for (Pass* pass : subShader->GetPasses())
            if (pass->GetKind() == kPassNormal)
                pass->GetState().CollectPropertyDependencies(m_DefaultProperties, m_StatePropertyIDs);
}

// Covers the normal passes of all subshaders, not just those of the active one.
void RuntimeShader::CreateStateObjects(int key, const PropertySheet* sheet, const ShaderPassContext* context)
{
    for (const std::unique_ptr<SubShader>& subShader : m_SubShaders)
        for (Pass* pass : subShader->GetPasses())
            if (pass->GetKind() == kPassNormal)
                pass->GetState().GetStateObjects(key, sheet, context);
}

// Runs from the back, so an erase does not shift the entries still to be visited.
void RuntimeShader::RemoveUnsupportedSubShaders()
{
    for (size_t i = m_SubShaders.size(); i-- > 0;)
        if (!m_SubShaders[i]->RemoveUnsupportedPasses())
            m_SubShaders.erase(m_SubShaders.begin() + std::ptrdiff_t(i));
}

// Works out all its choices afresh, so it can run again after a LOD limit changes. The order
// matters: PostBuild sets the path masks that the search below reads.
void RuntimeShader::PostLoad()
{
    m_HasLitPasses = false;
    for (const std::unique_ptr<SubShader>& subShader : m_SubShaders)
    {
        subShader->PostBuild();
        m_HasLitPasses = m_HasLitPasses || subShader->HasLitPasses();
    }
    const int limit = m_MaximumLOD == -1 ? s_GlobalMaximumLOD : m_MaximumLOD;
    // A subshader qualifies when it has passes and its LOD does not exceed the limit: with a limit
    // of 200, LOD 300 is skipped and LOD 200 accepted.
    const auto usable = [&](const SubShader& subShader)
    { return subShader.GetPassCount() > 0 && subShader.GetLOD() <= limit; };

    // Also the result when no subshader is usable, so 0 does not promise a usable one, or even
    // that the list has an entry.
    m_ActiveSubShader = 0;
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
        if (usable(*m_SubShaders[i]))
        {
            m_ActiveSubShader = int(i);
            break;
        }
    // Each path takes the first usable subshader whose mask has its bit, or -1 if there is none.
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        int& chosen = m_RenderPathSubShader[path];
        chosen = -1;
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
            if (usable(*m_SubShaders[i]) && (m_SubShaders[i]->GetRenderPathMask() & (1u << path)) != 0)
            {
                chosen = int(i);
                break;
            }
        // A later path served only by a later subshader than an earlier path's loses.
        if (path >= 2)
            for (int earlier = 0; earlier < path; ++earlier)
                if (m_RenderPathSubShader[earlier] != -1 && m_RenderPathSubShader[earlier] < chosen)
                {
                    // For example, path 0 chose subshader 0 and path 2 first matches in subshader
                    // 1: 0 is less than 1, so path 2 ends at -1. Paths 0 and 1 are exempt from
                    // this rule.
                    chosen = -1;
                    break;
                }
    }

    // These defaults stand when there are no subshaders; otherwise the active subshader's tags
    // decide.
    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    m_DisableBatching = 0;
    if (m_SubShaders.empty())
        return;
    const ParserTagMap& tags = m_SubShaders[size_t(m_ActiveSubShader)]->GetTags();
    m_RenderQueue = ReadQueueTag(tags, 2000);
    m_IgnoreProjector = TagHasValue(tags, kTagIgnoreProjector, kTagTrue);
    // Gives 1 for true and 2 for the LOD fading value. Any other value, or no tag, leaves 0.
    const int batching = tags.Find(GetDisableBatchingTagID());
    if (batching >= 0 && batching == kTagTrue)
        m_DisableBatching = 1;
    else if (batching >= 0 && batching == GetLodFadingTagID())
        m_DisableBatching = 2;
}

// Returns the tag's value ID, or -1 when it is absent. Without activeOnly the first subshader that
// has the tag wins, even if it is not the active one.
int RuntimeShader::GetTag(int tag, bool activeOnly) const
{
    if (activeOnly)
        return m_SubShaders.empty() ? -1 : m_SubShaders[size_t(m_ActiveSubShader)]->GetTags().Find(tag);
    for (const std::unique_ptr<SubShader>& subShader : m_SubShaders)
    {
        const int value = subShader->GetTags().Find(tag);
        if (value >= 0)
            return value;
    }
    return -1;
}

// An index out of range is not an error: it gives the shader's own queue.
int RuntimeShader::GetSubShaderRenderQueue(int subShader) const
{
    if (subShader < 0 || size_t(subShader) >= m_SubShaders.size())
        return m_RenderQueue;
    const int own = m_SubShaders[size_t(subShader)]->GetRenderQueue();
    return own == -1 ? m_RenderQueue : own;
}

PropertySheet* RuntimeShader::CreatePropertySheetCopy(int memoryLabel) const
{
    (void)memoryLabel; // the copy takes the label of the sheet it copies
    // Needs m_DefaultProperties to be set, which CreateFromParsed does for each shader it builds.
    return new PropertySheet(*m_DefaultProperties);
}

// --- Free functions

bool ParseRenderQueue(const std::string& text, int& queue)
{
    // Accepts a queue name with an optional offset, in any letter case: "Geometry+10" gives 2010
    // and "Transparent -5" gives 2995. On failure the caller's queue is left unchanged.
    const std::string upper = ToUpperCopy(text);
    for (const QueueEntry& entry : kQueues)
    {
        const size_t nameLength = std::strlen(entry.name);
        if (upper.compare(0, nameLength, entry.name) != 0)
            continue;
        size_t at = nameLength;
        if (at == upper.size())
        {
            queue = entry.queue;
            return true;
        }
        // Space is allowed between the name and the sign but not after the sign, so "Geometry+ 10"
        // is refused. The sign itself is optional: "Geometry 10" gives 2010.
        while (at < upper.size() && (upper[at] == ' ' || (upper[at] >= '\t' && upper[at] <= '\r')))
            ++at;
        bool negative = false;
        if (at < upper.size() && (upper[at] == '+' || upper[at] == '-'))
            negative = upper[at++] == '-';
        // Saturates: a queue text is outside input.
        long long number = 0;
        // Counted apart from the number, so that "+0" is valid while a bare sign or trailing space
        // is not. Text after the digits is ignored.
        size_t digits = 0;
        for (; at < upper.size() && upper[at] >= '0' && upper[at] <= '9'; ++at, ++digits)
            number = std::min<long long>(number * 10 + (upper[at] - '0'), INT_MAX);
        if (digits == 0)
            continue;
        // Added in long long because 4000 plus a saturated offset would overflow an int; the clamp
        // then brings the sum back into range.
        const long long sum = entry.queue + (negative ? -number : number);
        queue = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        return true;
    }
    return false;
}

std::unique_ptr<ParserShader> ParseShaderText(const char* text, std::size_t length, int renderer, ShaderErrors& errors)
{
    // Skips a UTF-8 byte order mark, so the parser starts at the shader text itself. The length
    // test comes first to keep the reads inside short input.
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    // Cleared so that messages logged during the parse do not carry the previous shader's name.
    s_CurrentShaderName.clear();
    auto shader = std::make_unique<ParserShader>();
    // The parse stores only the sub-program blocks written for this renderer.
    ShaderParserSetup setup;
    setup.getTagID = &GetParserTagID;
    setup.getKeywordIndex = &GetParserKeywordIndex;
    setup.isApiExcluded = &IsApiExcludedForParser;
    setup.renderer = renderer;
    const int result = RunShaderParser(text, length, setup, errors, *shader);
    // Taken before the result is checked, so a failed parse also leaves the name it got as far as
    // reading.
    s_CurrentShaderName = shader->name;
    if (result != kShaderParseAccepted)
        return nullptr;
    return shader;
}

// Returns null on a parse error, on a build error or when no subshader is left. The parse tree
// goes to the caller through parsed and stays there even if the build after it fails. PostLoad is
// left to the caller.
std::unique_ptr<RuntimeShader> CreateShaderFromText(const char* text, std::size_t length,
                                                    ShaderDependencies& dependencies, bool baked,
                                                    std::unique_ptr<ParserShader>& parsed, ShaderErrors& errors,
                                                    int renderer, const Object* shaderAsset)
{
    errors.KeepCompilerMessages();
    parsed = ParseShaderText(text, length, renderer, errors);
    if (!parsed || errors.HasErrors())
        return nullptr;
    std::unique_ptr<RuntimeShader> shader =
        RuntimeShader::CreateFromParsed(*parsed, dependencies, baked, errors, shaderAsset);
    // A use-pass name that could not be split is an error of the whole build.
    if (errors.HasErrors())
        return nullptr;
    if (shader->GetSubShaderCount() > 0)
        return shader;
    // With the fallback switched off, a shader without subshaders still gives null, but no error
    // is added.
    if (!parsed->fallbackOff)
        errors.Add(shaderAsset != nullptr && !shaderAsset->IsPersistent()
                       ? "Shader is not supported. Are you creating a fixed function shader using Material(string) "
                         "constructor?"
                       : "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)",
                   -1, true);
    return nullptr;
}

const std::string& GetCurrentShaderName()
{
    return s_CurrentShaderName;
}

void SetCurrentShaderName(const std::string& name)
{
    s_CurrentShaderName = name;
}

int GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

// Only stores the limit: existing shaders keep their chosen subshaders until PostLoad runs on them
// again.
void SetGlobalMaximumLOD(int lod)
{
    s_GlobalMaximumLOD = lod;
}

// Repeated calls do nothing until CleanupShaderRuntime, so a LOD limit set in between is not
// reset.
void InitShaderRuntime()
{
    if (s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = true;
    s_GlobalMaximumLOD = INT_MAX;
    CreateDefaultTexEnvs();
    InstallPropertyLookups();
}

// Frees the default texture values and allows a new initialisation. The look-up table stays
// registered, and a later texture look-up would make the defaults again.
void CleanupShaderRuntime()
{
    s_RuntimeInitialized = false;
    s_CurrentShaderName.clear();
    DestroyDefaultTexEnvs();
}
} // namespace Shading
