#pragma once
// A normal pass's render state and GPU programs. Each state value is a
// literal or a float property, so one pass makes different device states for
// different materials: one state record per distinct combination of the
// referenced values, keyed by their hash. Each stage program holds one
// variant per keyword set and picks the best fit for the active keywords.
// Main thread only.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;
class GpuProgram;
struct ShaderPassContext;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

namespace Shading
{
class Pass;
class PropertySheet;
class RuntimeShader;
class ShaderErrors;

constexpr int kProgramSlotCount = 6;

// True when a sub-program block's API list is not for the renderer.
bool IsApiExcluded(int renderer, const char* apiList);

// Channel bindings as the parser checks and merges them.
bool ValidateChannelBinding(int source, int target, ShaderErrors* errors);
void BindChannel(ParserChannelBindings& table, int source, int target, bool validate, ShaderErrors* errors);
void MergeChannelBindings(ParserChannelBindings& destination, const ParserChannelBindings& source);

// One keyword variant of a stage program.
class SubProgram
{
public:
    static SubProgram* CreateFromParsed(const ParserSubProgram& parsed, ShaderUsedProperties* usedProperties);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Creates the GPU program on first use; false when there is none.
    bool EnsureGpuProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }
    GpuProgramParameters& GetParameters() { return m_Parameters; }
    const VertexChannelBindings& GetChannelBindings() const { return m_Channels; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    const std::string& GetSource() const { return m_Source; }

private:
    SubProgram() = default;

    GpuProgramParameters m_Parameters;
    VertexChannelBindings m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    ShaderKeywordSet m_Keywords;
    std::string m_Source;
    std::string m_Name;
    ShaderUsedProperties* m_UsedProperties = nullptr;
};

// The wanted-set -> chosen sub-program cache of a program: open addressing,
// 32 buckets to start, doubled before half are used.
class VariantCache
{
public:
    VariantCache() { Clear(); }
    // Found: true, with the cached sub-program (null included).
    bool Find(const ShaderKeywordSet& wanted, SubProgram*& result) const;
    void Insert(const ShaderKeywordSet& wanted, SubProgram* result);
    void Clear();
    size_t GetBucketCount() const { return m_Buckets.size(); }
    size_t GetCount() const { return m_Count; }
    static uint32_t Hash(const ShaderKeywordSet& set);
    static bool IsEmptyKey(const ShaderKeywordSet& set);

private:
    struct Entry
    {
        ShaderKeywordSet key;
        SubProgram* value;
    };
    void Grow();
    std::vector<Entry> m_Buckets;
    size_t m_Count = 0;
};

// One stage's program: its variants and what failed of them.
class Program : public ThreadSharedObject
{
public:
    enum Status
    {
        kStatusOk = 0,
        kStatusFailed = 2,
    };

    static Program* CreateFromParsed(const ParserProgram& parsed, int slot, ShaderUsedProperties* usedProperties,
                                     const Object* shaderAsset);
    Program(int slot, size_t capacity);
    ~Program() override;

    void AddSubProgram(SubProgram* subProgram);
    SubProgram* GetSubProgram(const ShaderKeywordSet& wanted, ShaderKeywordSet& chosen, int& status);
    static int FindBestMatch(const ShaderKeywordSet& wanted, const std::vector<ShaderKeywordSet>& keywordSets,
                             const std::vector<ShaderKeywordSet>& failed);
    void AddFailedKeywords(const ShaderKeywordSet& set);
    void RemoveSubProgramsWithKeywords(const std::vector<ShaderKeywordSet>& failed);
    bool HasSubPrograms() const { return !m_SubPrograms.empty(); }
    void UpdateUsesShadowKeywords();

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgramAt(int index) const { return m_SubPrograms[size_t(index)]; }
    const std::vector<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    const std::vector<ShaderKeywordSet>& GetFailedKeywordSets() const { return m_FailedKeywordSets; }
    const VariantCache& GetVariantCache() const { return m_Cache; }
    int GetStageSlot() const { return m_StageSlot; }
    bool HasVariants() const { return m_HasVariants; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    VariantCache m_Cache;
    int32_t m_StageSlot;
    std::vector<ShaderKeywordSet> m_FailedKeywordSets;
    bool m_HasVariants = false;
    bool m_UsesShadowKeywords = false;
};

// The render state of a pass and its programs.
class PassState
{
public:
    struct StateObjects
    {
        int32_t key;
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
        const DeviceStencilState* stencil;
        // The descriptors the handles were made from.
        BlendStateDesc blendDesc;
        uint8_t alphaToMask;
        DepthStateDesc depthDesc;
        RasterStateDesc rasterDesc;
        StencilStateDesc stencilDesc;
    };
    enum BlendValue
    {
        kSrcColor,
        kDstColor,
        kSrcAlpha,
        kDstAlpha,
        kColorOp,
        kAlphaOp,
        kColorMask,
        kAlphaToMask,
        kBlendValueCount
    };
    enum StencilGroupValue
    {
        kStencilComp,
        kStencilPass,
        kStencilFail,
        kStencilZFail,
    };

    PassState() = default;
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    void CreateFromParsed(const ParserRenderState& parsed, const ParserTagMap& tags,
                          ShaderUsedProperties& usedProperties);
    void CollectPropertyDependencies(const PropertySheet* defaultProperties, std::vector<int32_t>& shaderStateIDs);
    static uint32_t HashStateProperties(const std::vector<int32_t>& ids, const PropertySheet* sheet,
                                        const ShaderPassContext* context);
    const StateObjects& GetStateObjects(int key, const PropertySheet* sheet, const ShaderPassContext* context);
    bool IsSupportedByDevice() const;
    // The vertex sub-program's channel bindings, or null (nothing drawn).
    const VertexChannelBindings* Apply(int key, const PropertySheet* sheet, const ShaderPassContext* context,
                                       const Object* shaderAsset, const Pass& pass);
    uint32_t ComputeParameterHash(const Pass& pass, const ShaderKeywordSet& keywords, const PropertySheet* sheet,
                                  const ShaderPassContext* context, const Object* shaderAsset);

    void SetProgram(int slot, Program* program);
    void PropagateFailedKeywords();
    // False when nothing can be drawn (no selection and no error shader).
    bool SelectSubPrograms(const Object* shaderAsset, const Pass& pass, SubProgram* selected[kProgramSlotCount]);

    Program* GetProgram(int slot) const { return m_Programs[slot]; }
    bool IsBroken() const { return m_Broken; }
    bool NeedsPerApplyKey() const { return m_NeedsPerApplyKey; }
    const std::vector<int32_t>& GetStatePropertyIDs() const { return m_StatePropertyIDs; }
    const std::vector<ShaderKeywordSet>& GetFailedKeywordSets() const { return m_FailedKeywordSets; }
    int GetStateObjectCount() const { return int(m_StateObjects.size()); }
    const StateObjects& GetStateObjectsAt(int index) const { return m_StateObjects[size_t(index)]; }
    const StateValue& GetBlendValue(int index) const { return m_Blend[index]; }
    const StateValue& GetRasterValue(int index) const { return m_Raster[index]; }

private:
    void BuildDescriptors(StateObjects& record, const PropertySheet* sheet, const ShaderPassContext* context) const;

    std::vector<StateObjects> m_StateObjects;
    StateValue m_StencilRef{0.0f};
    Program* m_Programs[kProgramSlotCount] = {};
    std::vector<ShaderKeywordSet> m_FailedKeywordSets;
    bool m_Broken = false;
    bool m_ReportedNoErrorShader = false;
    std::vector<int32_t> m_StatePropertyIDs;
    bool m_NeedsPerApplyKey = false;
    StateValue m_Blend[kBlendValueCount] = {};
    StateValue m_Depth[2] = {};  // write, compare
    StateValue m_Raster[3] = {}; // cull, depth bias, slope-scaled depth bias
    StateValue m_StencilMasks[2] = {StateValue{255.0f}, StateValue{255.0f}}; // read, write
    // Both faces, front, back.
    StateValue m_StencilGroups[3][4] = {
        {StateValue{8.0f}, {}, {}, {}}, {StateValue{8.0f}, {}, {}, {}}, {StateValue{8.0f}, {}, {}, {}}};
};

// A pass whose variant selection fails draws the error shader's first pass.
// The shader asset that owns the error shader sets it; null: nothing drawn.
void SetErrorShaderRuntime(const RuntimeShader* errorShader);
const RuntimeShader* GetErrorShaderRuntime();
// What a failed selection asks of the shader asset: relink it (variants were
// removed) or fall back to the default runtime shader.
using ShaderAssetQueueHook = void (*)(const Object* shaderAsset);
void SetShaderAssetQueueHooks(ShaderAssetQueueHook queueForRelink, ShaderAssetQueueHook queueForDefaultShader);

// On while stencil state is applied; render steps that own the stencil
// buffer turn it off, and passes then set only the reference.
void SetStencilSwitch(bool on);
bool GetStencilSwitch();

// The state value converted as the descriptors take it (resolved first).
int ConvertStateValue(float value, int low, int high);
} // namespace Shading
