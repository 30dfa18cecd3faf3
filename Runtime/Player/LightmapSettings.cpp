/*
 * Holds a scene's baked and realtime lightmap references and turns them into the texture IDs and
 * decode values that rendering needs. Loading reads the stored settings, upgrades old versions,
 * checks the realtime GI mapping and rebuilds the ID table. A scene callback then records which
 * index ranges belong to the scene and starts its realtime GI load. The ID getters check their
 * index and fall back to zeros, and a helper computes barycentric weights in a triangle.
 */
#include "Runtime/Player/LightmapSettings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/BuildSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
// Has static lifetime because GetLightmapTextureIDs returns a reference to it.
const LightmapTextureIDPair kZeroPair{0, 0};

StartupCallbackRegistration s_SceneCallbacks(&RegisterLightmapSceneCallbacks, &UnregisterLightmapSceneCallbacks, 0);
} // namespace

template <> const char* PPtr<Texture2D>::GetTypeString()
{
    return "PPtr<Texture2D>";
}

template <class TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Lightmap);
    TRANSFER(m_IndirectLightmap);
}

template <class TransferFunction> void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_BounceScale);
    TRANSFER(m_IndirectOutputScale);
    TRANSFER(m_AlbedoBoost);
    TRANSFER(m_TemporalCoherenceThreshold);
    TRANSFER(m_EnvironmentLightingMode);
    TRANSFER(m_EnableBakedLightmaps);
    TRANSFER(m_EnableRealtimeLightmaps);
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Older settings only said whether the environment lighting changes.
        bool dynamicEnv = true;
        // A stored true, or no stored field at all, becomes mode 0; a stored false becomes mode 1.
        transfer.Transfer(dynamicEnv, "m_DynamicEnv");
        const bool present = transfer.DidReadLastField();
        m_EnvironmentLightingMode = (!present || dynamicEnv) ? 0u : 1u;
    }
}

template <class TransferFunction> void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(renderer);
    TRANSFER(dynamicLightmapSTInSystem);
    TRANSFER(systemId);
    TRANSFER(instanceHash);
}

template <class TransferFunction> void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(rendererIndex);
    TRANSFER(rendererSize);
    TRANSFER(atlasIndex);
    TRANSFER(atlasOffsetX);
    TRANSFER(atlasOffsetY);
    TRANSFER(inputSystemHash);
    TRANSFER(radiositySystemHash);
}

template <class TransferFunction> void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(atlasSize);
    TRANSFER(atlasHash);
    TRANSFER(firstSystemId);
}

template <class TransferFunction> void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(firstSystemId);
    TRANSFER(numChunksInX);
    TRANSFER(numChunksInY);
}

template <class TransferFunction> void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Renderers);
    TRANSFER(m_Systems);
    TRANSFER(m_SystemAtlases);
    TRANSFER(m_TerrainChunks);
    // The lookup isn't stored, so each read checks the indices and builds it again.
    if constexpr (TransferFunction::IsReading())
        ValidateAndRebuildLookup();
}

// Gives the black texture's ID for an unset reference as well as for one that can't be resolved,
// so each lightmap slot has an ID.
int LightmapTextureIDOrBlack(const PPtr<Texture2D>& texture)
{
    PlayerTextures& textures = GetPlayerTextures();
    int textureID, usage, colorSpace;
    if (texture.GetInstanceID() != 0 &&
        textures.ResolveTexture2D(texture.GetInstanceID(), textureID, usage, colorSpace))
        return textureID;
    return textures.GetBlackTextureID();
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    rendererLookup.clear();
}

// Checks that each stored index and range lies inside the array it refers to, then builds the
// sorted renderer lookup. One bad entry drops the whole mapping, because the arrays refer to each
// other. An empty mapping passes.
bool EnlightenSceneMapping::ValidateAndRebuildLookup()
{
    const std::uint64_t renderers = m_Renderers.size(), systems = m_Systems.size(), atlases = m_SystemAtlases.size();
    bool ok = true;
    for (const EnlightenRendererInformation& r : m_Renderers)
        ok = ok && r.systemId >= 0 && std::uint64_t(r.systemId) < systems;
    // The sum is formed in 64 bits, so a large index plus a large size can't wrap around to a
    // small number and pass.
    for (const EnlightenSystemInformation& s : m_Systems)
        ok = ok && std::uint64_t(s.rendererIndex) + s.rendererSize <= renderers && s.atlasIndex >= 0 &&
             std::uint64_t(s.atlasIndex) < atlases;
    for (const EnlightenSystemAtlasInformation& a : m_SystemAtlases)
        ok = ok && a.firstSystemId >= 0 && std::uint64_t(a.firstSystemId) < systems;
    // The chunks of a terrain take consecutive systems, X times Y of them. In 32 bits, 65536 by
    // 65536 would wrap to 0 and look valid.
    for (const EnlightenTerrainChunksInformation& t : m_TerrainChunks)
        ok = ok && t.firstSystemId >= 0 && t.numChunksInX >= 0 && t.numChunksInY >= 0 &&
             std::uint64_t(t.firstSystemId) + std::uint64_t(t.numChunksInX) * std::uint64_t(t.numChunksInY) <= systems;
    if (!ok)
    {
        LogError("The realtime GI scene mapping refers outside its arrays; it is dropped.");
        Clear();
        return false;
    }
    rendererLookup.clear();
    rendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        rendererLookup.push_back(LookupEntry{m_Renderers[i].renderer.GetInstanceID(), int(i)});
    // Sorted for the binary search in FindRendererIndex. Being stable, the sort keeps entries with
    // the same ID in array order, so the search finds the one with the lowest index.
    std::stable_sort(rendererLookup.begin(), rendererLookup.end(),
                     [](const LookupEntry& a, const LookupEntry& b)
                     { return a.rendererInstanceID < b.rendererInstanceID; });
    return true;
}

// Returns the position in m_Renderers, or -1 for an unknown ID. It relies on the order made by
// ValidateAndRebuildLookup, so a change to m_Renderers needs that call again.
int EnlightenSceneMapping::FindRendererIndex(int rendererInstanceID) const
{
    const auto it = std::lower_bound(rendererLookup.begin(), rendererLookup.end(), rendererInstanceID,
                                     [](const LookupEntry& e, int id) { return e.rendererInstanceID < id; });
    return it != rendererLookup.end() && it->rendererInstanceID == rendererInstanceID ? it->index : -1;
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

void LightmapSettings::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // The texture IDs aren't stored; they are resolved here, once the references have been loaded.
    RebuildLightmapTextureIDs();
}

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // Both version answers are taken before the members transfer, as GISettings sets a version
    // number of its own on the same transfer object.
    const bool beforeVersion4 = transfer.IsVersionSmallerOrEqual(3);
    const bool beforeVersion2 = transfer.IsVersionSmallerOrEqual(1);
    TRANSFER(m_EnlightenSceneMapping);
    TRANSFER(m_LightProbes);
    TRANSFER(m_Lightmaps);
    TRANSFER(m_LightmapsMode);
    transfer.Align();
    TRANSFER(m_GISettings);
    TRANSFER(m_RuntimeCPUUsage);
    // The upgrades come after the fields are transferred, otherwise the values read would
    // overwrite them. Before version 4 the stored mode is read but replaced by 1.
    if (beforeVersion4)
        m_LightmapsMode = 1;
    // Such data ends with baked lightmaps on and realtime ones off, whatever m_GISettings held
    // after the read.
    if (beforeVersion2)
    {
        m_GISettings.m_EnableBakedLightmaps = true;
        m_GISettings.m_EnableRealtimeLightmaps = false;
    }
}

ORVEX_IMPLEMENT_TRANSFER(LightmapSettings)

LightmapSettings* GetLightmapSettingsIfExists()
{
    GameManager* manager = GetGameManagerIfExists(kLightmapSettings);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDLightmapSettings)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

// Also returns null when there is no such manager, so callers have to check.
LightmapSettings* GetLightmapSettings()
{
    return GetLightmapSettingsIfExists();
}

// Keeps lightmapTextureIDs parallel to m_Lightmaps, one pair per entry. It must run after each
// change to that array, or indices would give old textures.
void LightmapSettings::RebuildLightmapTextureIDs()
{
    dynamic_array<LightmapTextureIDPair> ids(kMemDynamicArray);
    // The new elements hold garbage until the loop has written each of them.
    ids.resize_uninitialized(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
        ids[i] = LightmapTextureIDPair{LightmapTextureIDOrBlack(m_Lightmaps[i].m_Lightmap),
                                       LightmapTextureIDOrBlack(m_Lightmaps[i].m_IndirectLightmap)};
    lightmapTextureIDs = std::move(ids);
}

void LightmapSettings::ReplaceLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    // The caller may pass the array obtained from this object, in which case there is nothing to
    // copy.
    if (&lightmaps != &m_Lightmaps)
        m_Lightmaps = lightmaps;
    // The ranges described the previous array. They stay empty until AssignSceneRanges runs again.
    lightmapSceneRanges.clear();
    lightmapSceneRanges.shrink_to_fit();
    RebuildLightmapTextureIDs();
}

// Count is in triples, so 2 reads six integers. A null pointer or a count of 0 or less leaves the
// table empty.
void LightmapSettings::SetRealtimeLightmapTextureIDs(const int* triples, int count)
{
    dynamic_array<int> ids(kMemDynamicArray);
    if (triples != nullptr && count > 0)
        ids.assign(triples, triples + size_t(count) * 3);
    realtimeLightmapTextureIDs = std::move(ids);
}

// An index past the table gives the zero pair. The reference is only good until the table is next
// rebuilt.
const LightmapTextureIDPair& LightmapSettings::GetLightmapTextureIDs(std::uint16_t staticIndex) const
{
    return staticIndex < lightmapTextureIDs.size() ? lightmapTextureIDs[staticIndex] : kZeroPair;
}

// The first lightmap decides for all of them. Without one, or if it can't be resolved, the values
// for usage 0 are returned.
Vector4f LightmapSettings::GetBakedLightmapDecodeValues() const
{
    int textureID, usage, colorSpace;
    const int first = m_Lightmaps.empty() ? 0 : m_Lightmaps[0].m_Lightmap.GetInstanceID();
    if (first != 0 && GetPlayerTextures().ResolveTexture2D(first, textureID, usage, colorSpace))
        return GetTextureDecodeValues(usage, PlayerSettings::ColorSpaceInUse() == 1 && colorSpace != 0);
    return GetTextureDecodeValues(0, false);
}

LightmapTextureIDTriple LightmapSettings::GetRealtimeLightmapTextureIDs(std::uint16_t dynamicIndex) const
{
    const size_t first = size_t(dynamicIndex) * 3;
    // Needs the complete triple: index 2 uses entries 6 to 8, so the table must hold at least 9.
    if (first + 3 > realtimeLightmapTextureIDs.size())
        return LightmapTextureIDTriple{};
    return LightmapTextureIDTriple{realtimeLightmapTextureIDs[first], realtimeLightmapTextureIDs[first + 1],
                                   realtimeLightmapTextureIDs[first + 2]};
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues()
{
    // Gamma only when the player settings say so: without them (-1) the
    // exponent is 1.
    return Vector4f(5.0f, PlayerSettings::ColorSpaceInUse() == 0 ? float(1.0 / 2.2) : 1.0f, 0.0f, 0.0f);
}

// Gives the scene the whole of both arrays and forgets earlier ranges. An empty array gets no
// range at all.
void LightmapSettings::AssignSceneRanges(int sceneHandle)
{
    dynamic_array<SceneIndexRange>& systems = m_EnlightenSceneMapping.systemSceneRanges;
    systems.clear();
    if (!m_EnlightenSceneMapping.m_Systems.empty())
        systems.push_back(SceneIndexRange{sceneHandle, 0, int(m_EnlightenSceneMapping.m_Systems.size())});
    lightmapSceneRanges.clear();
    if (!m_Lightmaps.empty())
        lightmapSceneRanges.push_back(SceneIndexRange{sceneHandle, 0, int(m_Lightmaps.size())});
}

void LightmapsOnSceneAwake(int sceneHandle, WakeAfterLoadQueue* queue, AwakeFromLoadMode mode)
{
    (void)queue;
    (void)mode;
    // The settings and the GI module are each optional, and either step runs without the other.
    // The ranges are in place before the GI load starts.
    if (LightmapSettings* settings = GetLightmapSettingsIfExists())
        settings->AssignSceneRanges(sceneHandle);
    if (IRealtimeGI* gi = GetRealtimeGIInterface())
        gi->LoadSceneGI(sceneHandle);
}

void RegisterLightmapSceneCallbacks(void*)
{
    EngineCallbackLists::Get().objectsDidWake.Register(&LightmapsOnSceneAwake);
}

void UnregisterLightmapSceneCallbacks(void*)
{
    // Must name the same function that was registered, as that is how the entry is identified.
    EngineCallbackLists::Get().objectsDidWake.Unregister(&LightmapsOnSceneAwake);
}

// Returns the weights of a, b and c, in that order, for p. For a (0,0,0), b (1,0,0), c (0,1,0) and
// p (0.25,0.25,0) they are 0.5, 0.25 and 0.25. The triangle must have a non-zero area.
Vector3f TriangleBarycentrics(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f e1 = b - a, e2 = c - a;
    const Vector3f m(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    const auto area = [](float x1, float y1, float x2, float y2, float x3, float y3)
    { return (x1 - x2) * (y2 - y3) - (x2 - x3) * (y1 - y2); };
    float nu, nv, divisor;
    // Drops the axis along which the normal is longest. That projection has the largest area,
    // which keeps the divisor away from 0 for triangles seen edge-on along another axis.
    if (ax >= ay && ax >= az)
    {
        nu = area(p.y, p.z, b.y, b.z, c.y, c.z);
        nv = area(p.y, p.z, c.y, c.z, a.y, a.z);
        divisor = m.x;
    }
    else if (ay >= ax && ay >= az)
    {
        nu = area(p.x, p.z, b.x, b.z, c.x, c.z);
        nv = area(p.x, p.z, c.x, c.z, a.x, a.z);
        // Negated because the area in x and z, taken in that order, has the opposite sign of the
        // normal's y.
        divisor = -m.y;
    }
    else
    {
        nu = area(p.x, p.y, b.x, b.y, c.x, c.y);
        nv = area(p.x, p.y, c.x, c.y, a.x, a.y);
        divisor = m.z;
    }
    const float u = nu / divisor, v = nv / divisor;
    // The third weight is the remainder, so the three add up to 1 apart from rounding. A point
    // outside the triangle gets at least one negative weight.
    return Vector3f(u, v, 1.0f - u - v);
}
