/*
 * Turns parsed passes into device state and GPU programs and binds them for each draw. Parsed
 * sub-programs become variants owned by one Program per stage slot, and a variant's GPU program is
 * made at the latest when a keyword set first selects it. Apply selects a variant for each slot,
 * falls back on the error shader when that fails, then binds the shaders, their values and the
 * state record that belongs to the key. A keyword set that fails in one slot is dropped from the
 * others too. The error shader, queue hooks and stencil switch are file-level state without
 * locking.
 */
#include "Runtime/Shaders/Shading/PassState.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace Shading
{
namespace
{
constexpr uint32_t kHashSeed = 0x9747B28C;
// Covers the two top bits, so IsPropertyID accepts only 0 to 0x3FFFFFFF.
constexpr int kBuiltinTagMask = ~0x3FFFFFFF;
// Bounds the restarts in SelectSubPrograms, so that a draw ends even if variant after variant
// fails.
constexpr int kMaxSelectionRetries = 10;
constexpr int kShadowsNativeKeyword = 11;

// Not owned: whoever installs the error shader keeps it alive, or sets null before destroying it.
const RuntimeShader* s_ErrorShader = nullptr;
ShaderAssetQueueHook s_QueueForRelink = nullptr;
ShaderAssetQueueHook s_QueueForDefaultShader = nullptr;
bool s_StencilSwitch = true;

// Per-apply value buffers; main thread only, grown once and reused so a
// draw allocates nothing.
std::vector<uint8_t>& ScratchValues()
{
    static std::vector<uint8_t> s_Scratch;
    return s_Scratch;
}

bool IsPropertyID(int id)
{
    return id != -1 && (id & kBuiltinTagMask) == 0;
}

// A fixed value needs no lookup. A property is looked up again on each call, so the result can
// change from draw to draw.
float Resolve(const StateValue& value, const PropertySheet* sheet, const ShaderPassContext* context)
{
    if (value.IsFixed())
        return value.value;
    PropertyLookupResult result;
    return LookupFloatProperty(sheet, context, value.property.index, result);
}

// Truncation toward zero that saturates at the int range; NaN gives 0.
int32_t TruncateSaturate(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this literal is 2147483648, so whatever passes both range tests fits an int32_t
    // and the final cast is defined.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

// True for comparison 8 with three zero operations, all of them fixed. A property-driven value
// makes the group non-default whatever it would resolve to, because no sheet is consulted here.
bool IsDefaultGroup(const StateValue (&group)[4])
{
    for (const StateValue& value : group)
        if (!value.IsFixed())
            return false;
    return group[0].value == 8.0f && group[1].value == 0.0f && group[2].value == 0.0f && group[3].value == 0.0f;
}

void AddUnique(std::vector<ShaderKeywordSet>& list, const ShaderKeywordSet& set)
{
    if (std::find(list.begin(), list.end(), set) == list.end())
        list.push_back(set);
}

int Popcount(const ShaderKeywordSet& set)
{
    return std::popcount(set.bits[0]) + std::popcount(set.bits[1]) + std::popcount(set.bits[2]) +
           std::popcount(set.bits[3]);
}

// Keyword i goes to word i / 32, bit i % 32: keyword 37 becomes bit 5 of bits[1]. The 128 parsed
// bits fill the four words exactly.
ShaderKeywordSet FromParsed(const ParserKeywordSet& parsed)
{
    ShaderKeywordSet set;
    for (size_t i = 0; i < parsed.size(); ++i)
        if (parsed.test(i))
            set.bits[i / 32] |= 1u << (i % 32);
    return set;
}

void DestroySubProgramNow(SubProgram* subProgram)
{
    // The device's own DestroySubProgram is a no-op on every back end here,
    // so the program and its GPU program are released directly.
    delete subProgram;
}
} // namespace

// --- API filter and channel bindings

bool IsApiExcluded(int renderer, const char* apiList)
{
    // A null list excludes nothing. Otherwise a renderer with a case below is excluded unless its
    // name occurs in the text: "d3d9 opengl" keeps renderers 0 and 1 and excludes 2. Numbers
    // without a case are kept.
    if (apiList == nullptr)
        return false;
    const std::string_view list(apiList);
    const auto contains = [&](const char* name) { return list.find(name) != std::string_view::npos; };
    switch (renderer)
    {
    case 0:
        return !contains("opengl");
    case 1:
        return !contains("d3d9");
    case 2:
        return !contains("d3d11");
    case 3:
        return !contains("ps3");
    case 6:
        return !contains("xbox360");
    case 8:
    case 11:
    case 17:
    {
        // These renderers have no fixed name. The device caps supply the tags, and finding one of
        // them in the list is enough. The count is clamped before it bounds the array index.
        const GlesCaps& caps = GetGraphicsCaps().gles;
        const int count = std::clamp(caps.shaderTagCount, 0, 10);
        for (int i = 0; i < count; ++i)
            if (caps.shaderTags[i] != nullptr && contains(caps.shaderTags[i]))
                return false;
        return true;
    }
    case 12:
        return !contains("psp2");
    case 13:
        return !contains("ps4");
    case 14:
        return !contains("xboxone");
    default:
        return false;
    }
}

// Allowed are source 0 to target 0, 1 to 2, 2 to 1, sources 3 to 7 to targets 3 to 11, and
// whatever source to targets 12 to 27 or -1. So 1 to 2 passes and 1 to 1 does not. A null errors
// silences the message but does not change the result.
bool ValidateChannelBinding(int source, int target, ShaderErrors* errors)
{
    const bool valid = (source == 0 && target == 0) || target == -1 || (target >= 12 && target <= 27) ||
                       (source == 1 && target == 2) || (source == 2 && target == 1) ||
                       (source >= 3 && source <= 7 && target >= 3 && target <= 11);
    if (!valid && errors != nullptr)
        errors->Add("Invalid channel binding (" + std::to_string(source) + " to " + std::to_string(target) + ")", 0,
                    false);
    return valid;
}

// A pair that fails validation changes nothing. Target -1 is valid but has no table entry, so it
// only marks the source in sourceMask.
void BindChannel(ParserChannelBindings& table, int source, int target, bool validate, ShaderErrors* errors)
{
    if (validate && !ValidateChannelBinding(source, target, errors))
        return;
    if (target >= 0 && target < ParserChannelBindings::kTargetCount)
    {
        table.source[size_t(target)] = source;
        table.targetMask |= 1u << target;
    }
    if (source >= 0 && source < 32)
        table.sourceMask |= 1u << source;
}

void MergeChannelBindings(ParserChannelBindings& destination, const ParserChannelBindings& source)
{
    for (int target = 0; target < ParserChannelBindings::kTargetCount; ++target)
    {
        const int channel = source.source[size_t(target)];
        // An unset channel leaves the destination's binding alone; a set one replaces it.
        if (channel == -1)
            continue;
        destination.source[size_t(target)] = channel;
        destination.targetMask |= 1u << target;
        if (channel >= 0 && channel < 32)
            destination.sourceMask |= 1u << channel;
    }
}

// --- Sub-programs

SubProgram* SubProgram::CreateFromParsed(const ParserSubProgram& parsed, ShaderUsedProperties* usedProperties)
{
    // No GPU program is made here. The text, the shader name and the usedProperties pointer are
    // kept for EnsureGpuProgram, so usedProperties must still exist when that runs. The name is
    // copied now because another shader may be current by then. The caller owns the result.
    SubProgram* sub = new SubProgram();
    sub->m_Source = parsed.source;
    sub->m_Name = GetCurrentShaderName();
    sub->m_Keywords = FromParsed(parsed.keywords);
    sub->m_UsedProperties = usedProperties;

    bool bound = false;
    for (int target = 0; target < ParserChannelBindings::kTargetCount; ++target)
    {
        const int source = parsed.channels.source[size_t(target)];
        if (source >= 0 && source < 128)
        {
            sub->m_Channels.Bind(source, target);
            bound = true;
        }
    }
    // Without a binding in range, source 0 goes to target 0, so the table is never left empty.
    if (!bound)
        sub->m_Channels.Bind(0, 0);

    GpuProgramParameters& params = sub->m_Parameters;
    for (const ParserVectorParam& param : parsed.vectorParams)
        params.AddVectorParam(param.index, param.type, param.dimension, param.name.c_str(), -1, usedProperties);
    for (const ParserMatrixParam& param : parsed.matrixParams)
        params.AddMatrixParam(param.index, param.type, param.name.c_str(), param.rows, 4, -1, usedProperties);
    GfxDevice* device = GetUncheckedGfxDevice();
    for (const ParserConstantBuffer& buffer : parsed.constantBuffers)
    {
        const int nameID = GetFastPropertyNameID(buffer.name.c_str());
        // Rounds up to whole 16-byte units: 20 gives (20 + 15) / 16 * 16 = 32, and a negative size
        // gives 0. The sum is 64-bit so that it cannot overflow, and the cap is the largest
        // multiple of 16 that fits an int.
        const int64_t rounded = (int64_t(std::max(buffer.size, 0)) + 15) / 16 * 16;
        const int size = int(std::min<int64_t>(rounded, INT_MAX & ~15));
        int bindPoint = -1;
        // The first binding with the buffer's name decides. With no match the bind point stays -1.
        for (const ParserConstantBufferBinding& binding : parsed.constantBufferBindings)
            if (binding.name == buffer.name)
            {
                bindPoint = binding.bindIndex;
                break;
            }
        const int index = params.AddConstantBuffer(nameID, size, bindPoint);
        if (device != nullptr)
            device->RegisterConstantBuffer(nameID, size);
        // The index ties these parameters to the buffer just added; the loose ones above pass -1
        // instead.
        for (const ParserVectorParam& param : buffer.vectorParams)
            params.AddVectorParam(param.index, param.type, param.dimension, param.name.c_str(), index, usedProperties);
        for (const ParserMatrixParam& param : buffer.matrixParams)
            params.AddMatrixParam(param.index, param.type, param.name.c_str(), param.rows, 4, index, usedProperties);
    }
    params.Prepare();
    for (const ParserTextureParam& param : parsed.textureParams)
        params.AddTextureParam(param.index, param.samplerIndex, param.name.c_str(), param.dimension, usedProperties);
    for (const ParserBufferParam& param : parsed.bufferParams)
        params.AddBufferParam(param.index, param.name.c_str(), usedProperties, -1, -1);
    return sub;
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram == nullptr)
        return;
    // A GPU program is handed to the device that made it. The plain delete serves the case where
    // the device is already gone.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DestroyGpuProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
}

// The result says that a GPU program exists, not that it is supported, so callers test IsSupported
// as well. After a failed creation the source text is kept and the next call tries again.
bool SubProgram::EnsureGpuProgram()
{
    if (m_GpuProgram != nullptr)
        return true;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    CreateGpuProgramOutput output;
    output.usedProperties = m_UsedProperties;
    output.shaderName = m_Name.c_str();
    m_GpuProgram = device->CreateGpuProgram(m_Source.c_str(), &output);
    if (m_GpuProgram != nullptr)
        device->SetResourceName(m_GpuProgram, m_Name.c_str());
    // What the device reports replaces the parameters and channels taken from the parsed text.
    // Value sizes read before this call may therefore no longer hold.
    if (output.params != nullptr)
        m_Parameters = *output.params;
    if (output.channels != nullptr)
        m_Channels = *output.channels;
    if (m_GpuProgram != nullptr)
    {
        // Swapping with a temporary gives the memory back, which clear() need not do. Neither
        // string is read again, because the check at the top returns early from now on.
        std::string().swap(m_Source);
        std::string().swap(m_Name);
    }
    return m_GpuProgram != nullptr;
}

// --- Variant cache

uint32_t VariantCache::Hash(const ShaderKeywordSet& set)
{
    // Only the two low words are hashed. Sets that differ just in bits[2] or bits[3] start at the
    // same bucket and are told apart by the full key comparison in Find and Insert.
    const uint64_t x = uint64_t(set.bits[0]) | (uint64_t(set.bits[1]) << 32);
    const uint64_t y = x * 4097u + 0x7ED55D16u;
    const uint32_t h = (uint32_t(y) ^ uint32_t(y >> 19) ^ 0xC761C23Cu) * 33u + 0x165667B1u;
    return h;
}

// This pattern marks a free bucket, so a real keyword set equal to it can't be stored: Insert
// ignores it and Find reports a miss, which leaves the full search to Program::GetSubProgram.
bool VariantCache::IsEmptyKey(const ShaderKeywordSet& set)
{
    return set.bits[0] == 0xFFFFFFFFu && set.bits[1] == 0xFFFFFFFFu && set.bits[2] == 0 && set.bits[3] == 0;
}

// The bucket count must be a power of two, since Find and Insert mask the hash with the size minus
// one. Growing doubles it and keeps that true.
void VariantCache::Clear()
{
    ShaderKeywordSet empty;
    empty.bits[0] = empty.bits[1] = 0xFFFFFFFFu;
    m_Buckets.assign(32, Entry{empty, nullptr});
    m_Count = 0;
}

// True with a null result means the set is known to match no variant. False means only that
// nothing is cached for it.
bool VariantCache::Find(const ShaderKeywordSet& wanted, SubProgram*& result) const
{
    if (IsEmptyKey(wanted))
        return false;
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = Hash(wanted) & mask;
    // The step grows by one each time, so the offsets from the start are 0, 1, 3, 6, 10. In a
    // power-of-two table that reaches each bucket once. A free bucket ends the search, which holds
    // because single entries are never removed.
    for (size_t step = 1; step <= m_Buckets.size(); ++step)
    {
        const Entry& entry = m_Buckets[bucket];
        if (entry.key == wanted)
        {
            result = entry.value;
            return true;
        }
        if (IsEmptyKey(entry.key))
            return false;
        bucket = (bucket + step) & mask;
    }
    return false;
}

void VariantCache::Grow()
{
    std::vector<Entry> old;
    old.swap(m_Buckets);
    ShaderKeywordSet empty;
    empty.bits[0] = empty.bits[1] = 0xFFFFFFFFu;
    m_Buckets.assign(old.size() * 2, Entry{empty, nullptr});
    // Insert counts the entries again, so the count restarts at zero. In a table of twice the size
    // they stay below the growth limit, and Insert does not call back into Grow.
    m_Count = 0;
    for (const Entry& entry : old)
        if (!IsEmptyKey(entry.key))
            Insert(entry.key, entry.value);
}

void VariantCache::Insert(const ShaderKeywordSet& wanted, SubProgram* result)
{
    if (IsEmptyKey(wanted))
        return;
    // Keeps the table less than half full: with 32 buckets and 15 entries, (15 + 1) * 2 reaches 32
    // and the table grows to 64. The probe loop below has no bound of its own and relies on
    // finding a free bucket.
    if ((m_Count + 1) * 2 >= m_Buckets.size())
        Grow();
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = Hash(wanted) & mask;
    for (size_t step = 1;; ++step)
    {
        Entry& entry = m_Buckets[bucket];
        if (entry.key == wanted)
        {
            entry.value = result;
            return;
        }
        if (IsEmptyKey(entry.key))
        {
            entry = Entry{wanted, result};
            ++m_Count;
            return;
        }
        bucket = (bucket + step) & mask;
    }
}

// --- Programs

Program::Program(int slot, size_t capacity) : ThreadSharedObject(kMemShader), m_StageSlot(slot)
{
    m_SubPrograms.reserve(capacity);
    m_KeywordSets.reserve(capacity);
}

Program::~Program()
{
    for (SubProgram* sub : m_SubPrograms)
        DestroySubProgramNow(sub);
}

// Drops variants this device cannot use: those with keyword 11 when shadow samplers are missing,
// and those whose text is unsupported. The program can therefore end up empty, which
// PassState::SetProgram treats as a broken pass.
Program* Program::CreateFromParsed(const ParserProgram& parsed, int slot, ShaderUsedProperties* usedProperties,
                                   const Object* /*shaderAsset*/)
{
    Program* program = ORVEX_NEW(kMemShader, Program, slot, parsed.subPrograms.size());
    const bool shadowSamplers = GetGraphicsCaps().hasShadowSamplers != 0;
    for (size_t i = 0; i < parsed.subPrograms.size(); ++i)
    {
        const ParserSubProgram* source = parsed.subPrograms[i].get();
        if (source == nullptr)
            continue;
        if (source->keywords.test(kShadowsNativeKeyword) && !shadowSamplers)
            continue;
        if (IsProgramTextUnsupported(source->source))
            continue;
        SubProgram* sub = SubProgram::CreateFromParsed(*source, usedProperties);
        // Only the variant at index 0 gets its GPU program now, so that AddSubProgram can judge it
        // at once. The others wait until they are selected.
        if (i == 0)
            sub->EnsureGpuProgram();
        program->AddSubProgram(sub);
    }
    return program;
}

// Takes ownership. A variant whose GPU program is unsupported is deleted here, and just its
// keyword set survives in the failed list. One without a GPU program is accepted and judged later
// by GetSubProgram.
void Program::AddSubProgram(SubProgram* subProgram)
{
    m_HasVariants = true;
    if (subProgram->GetGpuProgram() != nullptr && !subProgram->GetGpuProgram()->IsSupported())
    {
        AddUnique(m_FailedKeywordSets, subProgram->GetKeywords());
        DestroySubProgramNow(subProgram);
        return;
    }
    // The two lists run in parallel: the same index names a variant and its keywords, so they must
    // change together.
    m_SubPrograms.push_back(subProgram);
    m_KeywordSets.push_back(subProgram->GetKeywords());
}

// Each keyword in common adds 1 and each keyword the caller did not ask for costs 16. For wanted
// A, B, C a variant with A, B scores 2, one with A, B, C, D scores 3 - 16 = -13, and one without
// keywords scores 0, so the first wins. On a tie the earlier variant stays. The result is -1 when
// the list is empty or each set in it has failed.
int Program::FindBestMatch(const ShaderKeywordSet& wanted, const std::vector<ShaderKeywordSet>& keywordSets,
                           const std::vector<ShaderKeywordSet>& failed)
{
    int best = -1;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < keywordSets.size(); ++i)
    {
        const ShaderKeywordSet& k = keywordSets[i];
        ShaderKeywordSet common, extra;
        for (int w = 0; w < 4; ++w)
        {
            common.bits[w] = k.bits[w] & wanted.bits[w];
            extra.bits[w] = k.bits[w] & ~wanted.bits[w];
        }
        const int score = Popcount(common) - 16 * Popcount(extra);
        if (score > bestScore && std::find(failed.begin(), failed.end(), k) == failed.end())
        {
            bestScore = score;
            best = int(i);
        }
    }
    return best;
}

// Null with kStatusOk means that nothing matches. With kStatusFailed the returned variant has no
// supported GPU program and must not be drawn with. chosen receives the variant's own keywords, or
// stays equal to wanted when there is none.
SubProgram* Program::GetSubProgram(const ShaderKeywordSet& wanted, ShaderKeywordSet& chosen, int& status)
{
    status = kStatusOk;
    chosen = wanted;
    if (m_SubPrograms.empty())
        return nullptr;
    SubProgram* cached = nullptr;
    // A variant enters the cache only after its GPU program was found supported, so a hit skips
    // that check.
    if (m_Cache.Find(wanted, cached))
    {
        if (cached != nullptr)
            chosen = cached->GetKeywords();
        return cached;
    }
    const int match = FindBestMatch(wanted, m_KeywordSets, m_FailedKeywordSets);
    SubProgram* result = nullptr;
    if (match >= 0)
    {
        result = m_SubPrograms[size_t(match)];
        chosen = result->GetKeywords();
        result->EnsureGpuProgram();
        if (result->GetGpuProgram() == nullptr || !result->GetGpuProgram()->IsSupported())
        {
            // Listing the chosen set makes the next search pass over this variant. The failure is
            // not cached, so the next call with the same keywords searches again and can settle on
            // another variant.
            AddFailedKeywords(wanted);
            AddFailedKeywords(chosen);
            status = kStatusFailed;
            return result;
        }
    }
    // A null result is stored as well, so a set without a match is searched for only once.
    m_Cache.Insert(wanted, result);
    return result;
}

void Program::AddFailedKeywords(const ShaderKeywordSet& set)
{
    AddUnique(m_FailedKeywordSets, set);
}

void Program::RemoveSubProgramsWithKeywords(const std::vector<ShaderKeywordSet>& failed)
{
    // The cache holds raw pointers to the variants, so it has to be emptied before they are
    // deleted below.
    m_Cache.Clear();
    for (const ShaderKeywordSet& set : failed)
    {
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            if (!(m_KeywordSets[i] == set))
            {
                ++i;
                continue;
            }
            DestroySubProgramNow(m_SubPrograms[i]);
            // The last variant fills the gap, and i stays put so that the moved one is tested too.
            // This changes the order of the variants, which decides ties in FindBestMatch.
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
    }
}

void Program::UpdateUsesShadowKeywords()
{
    // True when at least one variant uses keyword 6, 7 or 8. The flag is computed from the present
    // list, so it has to be refreshed when variants change.
    m_UsesShadowKeywords = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
        if ((set.bits[0] & ((1u << 6) | (1u << 7) | (1u << 8))) != 0)
            m_UsesShadowKeywords = true;
}

// --- Pass state

PassState::~PassState()
{
    // Programs are reference counted and may have other holders, so the pass gives up its
    // reference instead of deleting them.
    for (Program*& program : m_Programs)
        if (program != nullptr)
        {
            program->Release();
            program = nullptr;
        }
}

void PassState::CreateFromParsed(const ParserRenderState& parsed, const ParserTagMap& tags,
                                 ShaderUsedProperties& usedProperties)
{
    // A property-driven value has its number set to 0, so only the property ID carries meaning.
    const auto copy = [](const StateValue& value)
    {
        StateValue result;
        result.property = value.property;
        result.value = value.IsFixed() ? value.value : 0.0f;
        return result;
    };
    m_Blend[kSrcColor] = copy(parsed.blendSrcRGB);
    m_Blend[kDstColor] = copy(parsed.blendDstRGB);
    m_Blend[kSrcAlpha] = copy(parsed.blendSrcAlpha);
    m_Blend[kDstAlpha] = copy(parsed.blendDstAlpha);
    m_Blend[kColorOp] = copy(parsed.blendOpRGB);
    m_Blend[kAlphaOp] = copy(parsed.blendOpAlpha);
    m_Blend[kColorMask] = copy(parsed.colorMask);
    m_Blend[kAlphaToMask] = copy(parsed.alphaToMask);
    m_Depth[0] = copy(parsed.zWrite);
    m_Depth[1] = copy(parsed.zTest);
    m_Raster[0] = copy(parsed.cull);
    m_Raster[1] = copy(parsed.offsetUnits);
    m_Raster[2] = copy(parsed.offsetFactor);
    m_StencilMasks[0] = copy(parsed.stencilReadMask);
    m_StencilMasks[1] = copy(parsed.stencilWriteMask);
    // Each row is in the order comparison, pass, fail, z-fail. IsDefaultGroup and the fill step in
    // BuildDescriptors index the groups by the same order.
    const StateValue* groups[3][4] = {
        {&parsed.stencilComp, &parsed.stencilPass, &parsed.stencilFail, &parsed.stencilZFail},
        {&parsed.stencilCompFront, &parsed.stencilPassFront, &parsed.stencilFailFront, &parsed.stencilZFailFront},
        {&parsed.stencilCompBack, &parsed.stencilPassBack, &parsed.stencilFailBack, &parsed.stencilZFailBack},
    };
    for (int g = 0; g < 3; ++g)
        for (int v = 0; v < 4; ++v)
            m_StencilGroups[g][v] = copy(*groups[g][v]);
    m_StencilRef = copy(parsed.stencilRef);

    // Shadow casters get their bias from the light; a literal Offset 1, 1
    // there is the default text and means none.
    const StateValue& slope = m_Raster[2];
    const StateValue& bias = m_Raster[1];
    if (slope.IsFixed() && bias.IsFixed() && slope.value == 1.0f && bias.value == 1.0f)
    {
        const int lightMode = tags.Find(kTagLightMode);
        if (lightMode >= 0 && StrICmp(ShaderTagIDToName(lightMode).c_str(), "SHADOWCASTER") == 0)
        {
            m_Raster[1].value = 0.0f;
            m_Raster[2].value = 0.0f;
        }
    }
    // The stencil reference is not part of a state record: Apply resolves it on each draw. Its
    // property is registered here because CollectPropertyDependencies leaves it out.
    if (IsPropertyID(m_StencilRef.property.index) && !usedProperties.Contains(m_StencilRef.property.index))
        usedProperties.Add(m_StencilRef.property.index, 4);

    // Builds the record for key 0 now, from whatever properties the context holds.
    // IsSupportedByDevice judges the pass by the first record, and Apply falls back on it.
    ShaderPassContext* context = GetShaderPassContext();
    GetStateObjects(0, context != nullptr ? &context->properties : nullptr, context);
}

// Truncates first and clamps second: with a range of 0 to 10, 10.9 gives 10, -3 gives 0 and 400
// gives 10. NaN becomes 0 before the clamp.
int ConvertStateValue(float value, int low, int high)
{
    return std::clamp(TruncateSaturate(value), low, high);
}

void PassState::BuildDescriptors(StateObjects& record, const PropertySheet* sheet,
                                 const ShaderPassContext* context) const
{
    const auto value = [&](const StateValue& v) { return Resolve(v, sheet, context); };
    BlendStateDesc& blend = record.blendDesc;
    std::memset(&blend, 0, sizeof(blend));
    blend.writeMask = uint32_t(ConvertStateValue(value(m_Blend[kColorMask]), 0, 15));
    blend.srcBlend = uint8_t(ConvertStateValue(value(m_Blend[kSrcColor]), 0, 10));
    blend.dstBlend = uint8_t(ConvertStateValue(value(m_Blend[kDstColor]), 0, 10));
    blend.srcBlendAlpha = uint8_t(ConvertStateValue(value(m_Blend[kSrcAlpha]), 0, 10));
    blend.dstBlendAlpha = uint8_t(ConvertStateValue(value(m_Blend[kDstAlpha]), 0, 10));
    blend.blendOp = uint8_t(ConvertStateValue(value(m_Blend[kColorOp]), 0, 35));
    blend.blendOpAlpha = uint8_t(ConvertStateValue(value(m_Blend[kAlphaOp]), 0, 35));
    record.alphaToMask = value(m_Blend[kAlphaToMask]) != 0.0f ? 1 : 0;
    blend.unused[0] = record.alphaToMask;

    record.depthDesc.depthWrite = value(m_Depth[0]) != 0.0f ? 1 : 0;
    record.depthDesc.depthFunc = uint8_t(ConvertStateValue(value(m_Depth[1]), 0, 8));

    // The cull mode must be known before the stencil part below, which uses it to choose the
    // faces.
    record.rasterDesc.cullMode = ConvertStateValue(value(m_Raster[0]), 0, 2);
    record.rasterDesc.depthBias = TruncateSaturate(value(m_Raster[1]));
    record.rasterDesc.slopeScaledDepthBias = value(m_Raster[2]);

    StencilStateDesc& stencil = record.stencilDesc;
    std::memset(&stencil, 0, sizeof(stencil));
    // The masks wrap instead of saturating: 255 stays 255, 256 becomes 0 and -1 becomes 255.
    stencil.readMask = uint8_t(TruncateSaturate(value(m_StencilMasks[0])) & 0xFF);
    stencil.writeMask = uint8_t(TruncateSaturate(value(m_StencilMasks[1])) & 0xFF);
    // A face that gets no group below keeps a comparison that always passes.
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncAlways;
    // Writes four consecutive bytes starting at the given field, so the descriptor must keep
    // comparison, pass, fail and z-fail adjacent and in this order for each face.
    const auto fill = [&](const StateValue(&group)[4], uint8_t* out)
    {
        out[0] = uint8_t(ConvertStateValue(value(group[kStencilComp]), 0, 8));
        out[1] = uint8_t(ConvertStateValue(value(group[kStencilPass]), 0, 7));
        out[2] = uint8_t(ConvertStateValue(value(group[kStencilFail]), 0, 7));
        out[3] = uint8_t(ConvertStateValue(value(group[kStencilZFail]), 0, 7));
    };
    const StateValue(*front)[4] = IsDefaultGroup(m_StencilGroups[1]) ? nullptr : &m_StencilGroups[1];
    const StateValue(*back)[4] = IsDefaultGroup(m_StencilGroups[2]) ? nullptr : &m_StencilGroups[2];
    // A non-default general group overrides the face groups, but only on the faces the cull mode
    // leaves: the front for 2, the back for 1, both for 0. With cull 2 a non-default back group
    // therefore still fills the back face. If all three groups are default, stencil stays
    // disabled.
    if (!IsDefaultGroup(m_StencilGroups[0]))
    {
        const int cull = record.rasterDesc.cullMode;
        if (cull == 2 || cull == 0)
            front = &m_StencilGroups[0];
        if (cull == 1 || cull == 0)
            back = &m_StencilGroups[0];
    }
    if (front != nullptr)
    {
        fill(*front, &stencil.stencilFuncFront);
        stencil.stencilEnable = 1;
    }
    if (back != nullptr)
    {
        fill(*back, &stencil.stencilFuncBack);
        stencil.stencilEnable = 1;
    }
}

const PassState::StateObjects& PassState::GetStateObjects(int key, const PropertySheet* sheet,
                                                          const ShaderPassContext* context)
{
    // A record is reused on its key alone, without comparing values. The key must therefore stand
    // for the resolved values, or a draw gets the state of other ones.
    for (const StateObjects& record : m_StateObjects)
        if (record.key == key)
            return record;
    StateObjects record{};
    record.key = key;
    BuildDescriptors(record, sheet, context);
    // Without a device the descriptors are still filled and stored, which is all that
    // IsSupportedByDevice reads.
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        record.blend = device->CreateBlendState(record.blendDesc);
        record.depth = device->CreateDepthState(record.depthDesc);
        record.raster = device->CreateRasterState(record.rasterDesc);
        record.stencil = device->CreateStencilState(record.stencilDesc);
    }
    m_StateObjects.push_back(record);
    return m_StateObjects.back();
}

// Lists the properties behind this pass's state and adds them to the shader's list, without
// duplicates in either. The pass's own list is rebuilt on each call, while shaderStateIDs only
// grows, so several passes can share it.
void PassState::CollectPropertyDependencies(const PropertySheet* defaultProperties,
                                            std::vector<int32_t>& shaderStateIDs)
{
    m_StatePropertyIDs.clear();
    m_NeedsPerApplyKey = false;
    const StateValue* values[] = {
        &m_Blend[kSrcColor],
        &m_Blend[kDstColor],
        &m_Blend[kSrcAlpha],
        &m_Blend[kDstAlpha],
        &m_Blend[kColorMask],
        &m_Blend[kAlphaToMask],
        &m_Blend[kColorOp],
        &m_Blend[kAlphaOp],
        &m_Depth[0],
        &m_Depth[1],
        &m_Raster[0],
        &m_Raster[1],
        &m_Raster[2],
        &m_StencilMasks[0],
        &m_StencilMasks[1],
        &m_StencilGroups[0][0],
        &m_StencilGroups[0][1],
        &m_StencilGroups[0][2],
        &m_StencilGroups[0][3],
        &m_StencilGroups[1][0],
        &m_StencilGroups[1][1],
        &m_StencilGroups[1][2],
        &m_StencilGroups[1][3],
        &m_StencilGroups[2][0],
        &m_StencilGroups[2][1],
        &m_StencilGroups[2][2],
        &m_StencilGroups[2][3],
    };
    for (const StateValue* value : values)
    {
        const int id = value->property.index;
        if (!IsPropertyID(id))
            continue;
        if (std::find(m_StatePropertyIDs.begin(), m_StatePropertyIDs.end(), id) == m_StatePropertyIDs.end())
            m_StatePropertyIDs.push_back(id);
        FastPropertyName name;
        name.index = id;
        // If a property has no float in the default sheet, Apply computes the key from the values
        // found for each draw instead of using the one it is handed.
        if (defaultProperties == nullptr || defaultProperties->FindOffset(name, kPropertyFloat) < 0)
            m_NeedsPerApplyKey = true;
    }
    for (int32_t id : m_StatePropertyIDs)
        if (std::find(shaderStateIDs.begin(), shaderStateIDs.end(), id) == shaderStateIDs.end())
            shaderStateIDs.push_back(id);
}

uint32_t PassState::HashStateProperties(const std::vector<int32_t>& ids, const PropertySheet* sheet,
                                        const ShaderPassContext* context)
{
    // No properties means a constant state, and 0 is the key of the record made by
    // CreateFromParsed.
    if (ids.empty())
        return 0;
    // Up to 496 values are hashed from the stack, and only longer lists allocate. The values are
    // laid out in the order of ids, so the same list in another order gives another hash.
    constexpr size_t kOnStack = 496;
    float local[kOnStack];
    std::vector<float> heap;
    float* words = local;
    if (ids.size() > kOnStack)
    {
        heap.resize(ids.size());
        words = heap.data();
    }
    for (size_t i = 0; i < ids.size(); ++i)
    {
        PropertyLookupResult result;
        words[i] = LookupFloatProperty(sheet, context, ids[i], result);
    }
    return MurmurHash2A(words, int(ids.size() * sizeof(float)), kHashSeed);
}

// The verdict rests on the first record, so property-driven blend values count as they were when
// it was built. A pass without records passes unless it is broken.
bool PassState::IsSupportedByDevice() const
{
    if (m_Broken)
        return false;
    if (m_StateObjects.empty())
        return true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const BlendStateDesc& blend = m_StateObjects.front().blendDesc;
    if ((blend.srcBlend == 3 || blend.srcBlend == 6 || blend.dstBlend == 2 || blend.dstBlend == 4) &&
        !caps.hasBlendColorFactorsBothSides)
        return false;
    // Without separate alpha blending the alpha factors and operation must equal the colour ones.
    // Source 1 and destination 0 on both sides pass; a different alpha destination does not.
    if (!caps.hasSeparateAlphaBlend && (blend.srcBlendAlpha != blend.srcBlend ||
                                        blend.dstBlendAlpha != blend.dstBlend || blend.blendOpAlpha != blend.blendOp))
        return false;
    for (int op : {int(blend.blendOp), int(blend.blendOpAlpha)})
    {
        if ((op == 1 || op == 2) && !caps.hasBlendSubtract)
            return false;
        if ((op == 3 || op == 4) && !caps.hasBlendMinMax)
            return false;
    }
    if (blend.blendOp >= 5 && blend.blendOp <= 20 && !caps.hasBlendLogicOps)
        return false;
    if (blend.blendOp >= 21 && blend.blendOp <= 35 && !caps.hasBlendAdvanced)
        return false;
    // An operation from 21 to 35 must be the same for colour and alpha. That is why the capability
    // test above needs to look at the colour operation only.
    const bool advanced =
        (blend.blendOp >= 21 && blend.blendOp <= 35) || (blend.blendOpAlpha >= 21 && blend.blendOpAlpha <= 35);
    if (advanced && blend.blendOp != blend.blendOpAlpha)
        return false;
    return true;
}

// A null program or a slot out of range is ignored. A program without variants is not stored but
// breaks the whole pass, since the remaining stages alone would not draw what was written.
void PassState::SetProgram(int slot, Program* program)
{
    if (program == nullptr || slot < 0 || slot >= kProgramSlotCount)
        return;
    if (!program->HasSubPrograms())
    {
        m_Broken = true;
        return;
    }
    // Sets that failed while the program was built are only collected here. They reach the other
    // slots when PropagateFailedKeywords runs, so that belongs after the slots are filled.
    for (const ShaderKeywordSet& set : program->GetFailedKeywordSets())
        m_FailedKeywordSets.push_back(set);
    if (m_Programs[slot] != nullptr)
        m_Programs[slot]->Release();
    // This reference belongs to the pass. The destructor gives it back, or this method does when
    // another program takes the slot.
    program->Retain();
    m_Programs[slot] = program;
    program->UpdateUsesShadowKeywords();
}

// Removes each failed set from all slots, so that one stage does not keep a variant whose partner
// in another stage is gone. The variants are deleted, so pointers from an earlier selection may
// dangle afterwards. A program left without variants breaks the pass.
void PassState::PropagateFailedKeywords()
{
    if (m_FailedKeywordSets.empty())
        return;
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveSubProgramsWithKeywords(m_FailedKeywordSets);
        if (!program->HasSubPrograms())
            m_Broken = true;
    }
}

// True means that selected can be drawn with, be it the pass's own variants or those of the error
// shader. False means that nothing can be drawn, and all entries are null. Slots without a program
// stay null in both cases.
bool PassState::SelectSubPrograms(const Object* shaderAsset, const Pass& pass, SubProgram* selected[kProgramSlotCount])
{
    ShaderPassContext* context = GetShaderPassContext();
    const ShaderKeywordSet wanted = context != nullptr ? context->keywords : ShaderKeywordSet();
    int retries = 0;
    bool failed = false;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        selected[slot] = nullptr;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        Program* program = m_Programs[slot];
        if (program == nullptr)
            continue;
        ShaderKeywordSet chosen;
        int status = Program::kStatusOk;
        selected[slot] = program->GetSubProgram(wanted, chosen, status);
        if (status != Program::kStatusFailed)
            continue;
        // After ten restarts a further failure marks the selection as failed, and the loop merely
        // finishes the remaining slots.
        if (retries >= kMaxSelectionRetries)
        {
            failed = true;
            continue;
        }
        // The failure is announced to each slot and all slots are selected anew, since the stages
        // have to agree on their keywords. A slot may still answer from its cache with a banned
        // variant, which is why the selection is repeated after the clean-up below.
        for (Program* other : m_Programs)
            if (other != nullptr)
            {
                other->AddFailedKeywords(wanted);
                other->AddFailedKeywords(chosen);
            }
        for (int i = 0; i < kProgramSlotCount; ++i)
            selected[i] = nullptr;
        ++retries;
        // The loop increment turns this into 0, which restarts at the first slot.
        slot = -1;
    }
    if (retries > 0)
    {
        // Merges what the programs learned during the restarts, then deletes those variants for
        // good, so later draws do not run into the same failures.
        for (Program* program : m_Programs)
            if (program != nullptr)
                for (const ShaderKeywordSet& set : program->GetFailedKeywordSets())
                    AddUnique(m_FailedKeywordSets, set);
        PropagateFailedKeywords();
        // Removing variants may have freed what was selected: look again
        // over what is left (the caches were emptied).
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
        {
            selected[slot] = nullptr;
            if (m_Broken || m_Programs[slot] == nullptr)
                continue;
            ShaderKeywordSet chosen;
            int status = Program::kStatusOk;
            selected[slot] = m_Programs[slot]->GetSubProgram(wanted, chosen, status);
            if (status == Program::kStatusFailed)
                failed = true;
        }
    }
    // A broken pass stays unusable after the retry that broke it: its
    // empty programs would otherwise draw with no program at all.
    bool usable = !failed && !m_Broken;
    // A slot 2 program of implementation type 6 is not drawn without a program in slot 1.
    if (usable && selected[1] == nullptr && selected[2] != nullptr && selected[2]->GetGpuProgram() != nullptr &&
        selected[2]->GetGpuProgram()->GetImplType() == 6)
        usable = false;
    if (usable)
        return true;

    for (int i = 0; i < kProgramSlotCount; ++i)
        selected[i] = nullptr;
    const RuntimeShader* errorShader = s_ErrorShader;
    const Pass* errorPass = nullptr;
    if (errorShader != nullptr && errorShader->GetSubShaderCount() > 0)
    {
        // The active index is clamped because it need not name an existing sub-shader; the count
        // was checked above, so the range is not empty.
        const int active = std::clamp(errorShader->GetActiveSubShaderIndex(), 0, errorShader->GetSubShaderCount() - 1);
        const SubShader& subShader = errorShader->GetSubShader(active);
        if (subShader.GetPassCount() > 0)
            errorPass = subShader.GetPass(0);
    }
    if (errorPass == nullptr || errorPass->GetKind() != kPassNormal)
    {
        // Reported once per pass state, otherwise each draw would log the message again.
        if (!m_ReportedNoErrorShader)
        {
            m_ReportedNoErrorShader = true;
            LogMessage("No program variant of pass '" + pass.GetName() +
                           "' can be drawn and the error shader is missing: the pass draws nothing",
                       0, __FILE__, __LINE__, kLogModeError, shaderAsset);
        }
        return false;
    }
    const PassState& errorState = errorPass->GetState();
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        Program* program = errorState.GetProgram(slot);
        if (program != nullptr && program->HasSubPrograms())
        {
            // The error pass uses its first variant whatever keywords are set. Its GPU program may
            // not exist yet, so it is created here.
            selected[slot] = program->GetSubProgramAt(0);
            selected[slot]->EnsureGpuProgram();
        }
    }
    // The hook depends on how the pass got here: after a restart the asset is queued for
    // relinking, otherwise for the default shader. Either hook may be unset.
    if (retries > 0)
    {
        if (s_QueueForRelink != nullptr)
            s_QueueForRelink(shaderAsset);
    }
    else if (s_QueueForDefaultShader != nullptr)
        s_QueueForDefaultShader(shaderAsset);
    return true;
}

// Binds programs, values and state for one draw. The result is null without a device, when nothing
// can be drawn, or when slot 1 is empty. Otherwise it points into the selected variant and lasts
// only as long as that variant.
const VertexChannelBindings* PassState::Apply(int key, const PropertySheet* sheet, const ShaderPassContext* context,
                                              const Object* shaderAsset, const Pass& pass)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return nullptr;
    SubProgram* selected[kProgramSlotCount];
    if (!SelectSubPrograms(shaderAsset, pass, selected))
        return nullptr;

    GpuProgram* programs[kShaderStageCount] = {};
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        programs[slot] = selected[slot] != nullptr ? selected[slot]->GetGpuProgram() : nullptr;
    if (device->IsThreadable())
    {
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        size_t offsets[kShaderStageCount] = {};
        size_t total = 0;
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
        {
            // The stages share one buffer, one behind the other. With 64 bytes in slot 1 and 32 in
            // slot 2, their offsets are 0 and 64 and the total is 96. Sizes are read after the
            // selection, because creating a GPU program can replace the parameters.
            offsets[slot] = total;
            if (selected[slot] != nullptr)
                total += size_t(selected[slot]->GetParameters().GetValuesSize());
        }
        std::vector<uint8_t>& scratch = ScratchValues();
        // The buffer is grown before pointers into it are taken, as a resize would move it. The
        // extra byte keeps it non-empty when no stage has values. The next Apply overwrites the
        // contents.
        if (scratch.size() < total + 1)
            scratch.resize(total + 1);
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
        {
            if (selected[slot] == nullptr)
                continue;
            const GpuProgramParameters& params = selected[slot]->GetParameters();
            uint8_t* start = scratch.data() + offsets[slot];
            // While a display list is recorded the values' sources are noted,
            // so its replays can write fresh ones.
            DisplayListPatchNotes* patches = static_cast<GfxThreadableDevice*>(device)->GetDisplayListPatchNotes(slot);
            params.PrepareValues(sheet, context, start, start, nullptr, nullptr, patches);
            parameters[slot] = &params;
            values[slot] = start;
        }
        // The cast is valid only because IsThreadable was tested above.
        static_cast<GfxThreadableDevice*>(device)->SetShadersThreadable(programs, parameters, values);
    }
    else
        device->SetShadersMainThread(programs, sheet, context);

    // The key passed in does not cover these properties, so it is replaced by a hash of the values
    // of this draw. A record for it is made if this combination is new.
    if (m_NeedsPerApplyKey)
    {
        key = int(HashStateProperties(m_StatePropertyIDs, sheet, context));
        GetStateObjects(key, sheet, context);
    }
    const StateObjects* record = nullptr;
    for (const StateObjects& candidate : m_StateObjects)
        if (candidate.key == key)
        {
            record = &candidate;
            break;
        }
    // An unknown key falls back on the first record instead of leaving the previous draw's state
    // bound.
    if (record == nullptr && !m_StateObjects.empty())
        record = &m_StateObjects.front();
    if (record != nullptr)
    {
        device->SetBlendState(record->blend);
        device->SetDepthState(record->depth);
        device->SetRasterState(record->raster);
        // Resolved on each draw, so a changing reference value needs no new state record.
        const int stencilRef = TruncateSaturate(Resolve(m_StencilRef, sheet, context));
        // With the switch off only the reference value is sent, and the record's stencil state is
        // not bound.
        if (s_StencilSwitch)
            device->SetStencilState(record->stencil, stencilRef);
        else
            device->SetStencilRefOnly(stencilRef);
    }
    return selected[1] != nullptr ? &selected[1]->GetChannelBindings() : nullptr;
}

// Hashes what the pass would send to the device: 4 bytes of identity, 16 bytes of keywords, then
// the values of each selected variant in slot order, starting at byte 20. Selecting may create GPU
// programs, so this is more than a read.
uint32_t PassState::ComputeParameterHash(const Pass& pass, const ShaderKeywordSet& keywords, const PropertySheet* sheet,
                                         const ShaderPassContext* context, const Object* /*shaderAsset*/)
{
    SubProgram* subs[kProgramSlotCount] = {};
    size_t total = 20;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if (m_Programs[slot] == nullptr)
            continue;
        ShaderKeywordSet chosen;
        int status = 0;
        subs[slot] = m_Programs[slot]->GetSubProgram(keywords, chosen, status);
        if (subs[slot] != nullptr)
            total += size_t(subs[slot]->GetParameters().GetValuesSize());
    }
    constexpr size_t kOnStack = 1984;
    uint8_t local[kOnStack];
    std::vector<uint8_t> heap;
    uint8_t* buffer = local;
    if (total > kOnStack)
    {
        heap.resize(total);
        buffer = heap.data();
    }
    // Bytes that PrepareValues skips would otherwise hold leftovers from the stack and make equal
    // inputs hash differently.
    std::memset(buffer, 0, total);
    // The pass's identity: its address folded to a word.
    const uintptr_t address = reinterpret_cast<uintptr_t>(&pass);
    // Since the address goes in, the hash means something only in this process and while the pass
    // exists.
    const uint32_t identity = uint32_t(address) ^ uint32_t(uint64_t(address) >> 32);
    std::memcpy(buffer, &identity, 4);
    std::memcpy(buffer + 4, keywords.bits, 16);
    uint8_t* out = buffer + 20;
    // Each call returns where its values end, and the next variant continues there. The order must
    // match the sizes summed above.
    for (SubProgram* sub : subs)
        if (sub != nullptr)
            out = sub->GetParameters().PrepareValues(sheet, context, out, buffer, nullptr, nullptr);
    return MurmurHash2A(buffer, int(total), kHashSeed);
}

void SetErrorShaderRuntime(const RuntimeShader* errorShader)
{
    s_ErrorShader = errorShader;
}

const RuntimeShader* GetErrorShaderRuntime()
{
    return s_ErrorShader;
}

// Both hooks are replaced together, and null turns one off. They are called from SelectSubPrograms
// in the middle of a draw.
void SetShaderAssetQueueHooks(ShaderAssetQueueHook queueForRelink, ShaderAssetQueueHook queueForDefaultShader)
{
    s_QueueForRelink = queueForRelink;
    s_QueueForDefaultShader = queueForDefaultShader;
}

// Takes effect at the next Apply; the state records themselves do not change.
void SetStencilSwitch(bool on)
{
    s_StencilSwitch = on;
}

bool GetStencilSwitch()
{
    return s_StencilSwitch;
}
} // namespace Shading
