/*
 * Keeps the loaded objects in two maps by data key and owns them until they are unloaded. A load
 * method reads a file first and touches the maps only on success. System cores and probe sets also
 * enter a "new" set, which CommitLoaded merges into the loaded set; the Retain methods compare
 * only that loaded set with what is wanted. Albedo and emission buffers belong to the system's
 * record, are made in pairs on demand and are freed with it.
 */
#include "Runtime/GI/GIDataStore.h"

#include <cstring>

namespace
{
// Every read names its platform as -1 and reports its failures.
constexpr int kPlatformIndex = -1;
// The load methods rely on this being false: a quiet reader can return true with a null object,
// which they would store as loaded.
constexpr bool kQuiet = false;
} // namespace

GISystemRecord& GIDataStore::RecordFor(const Hash128& key)
{
    // Creates an empty record for an unknown key, which is why the load methods call it only after
    // a successful read.
    return m_Systems[key];
}

bool GIDataStore::LoadInputWorkspace(const std::string& directory, const Hash128& key)
{
    GIKit::SystemInput* workspace = nullptr;
    if (!ReadInputWorkspaceFile(workspace, directory, key, kPlatformIndex, kQuiet))
        return false;
    // Fills one slot only. The key is not marked as new by this, by the visibility or by the
    // albedo workspace; LoadSystemCore does that.
    RecordFor(key).inputWorkspace = workspace;
    return true;
}

bool GIDataStore::LoadVisibility(const std::string& directory, const Hash128& key)
{
    void* visibility = nullptr;
    if (!ReadVisibilityFile(visibility, directory, key, kPlatformIndex, kQuiet))
        return false;
    RecordFor(key).visibility = visibility;
    return true;
}

bool GIDataStore::LoadAlbedoWorkspace(const std::string& directory, const Hash128& key)
{
    GIKit::AlbedoMaterialData* workspace = nullptr;
    if (!ReadAlbedoWorkspaceFile(workspace, directory, key, kPlatformIndex, kQuiet))
        return false;
    RecordFor(key).albedoWorkspace = workspace;
    return true;
}

bool GIDataStore::LoadSystemCore(const std::string& directory, const Hash128& key)
{
    GIKit::SystemCore* core = nullptr;
    if (!ReadSystemCoreFile(core, directory, key, kPlatformIndex, kQuiet))
        return false;
    // Stored at once, as the normal texture is below, so that UnloadSystem can release them if a
    // later file fails.
    RecordFor(key).systemCore = core;

    GINormalTexture* normals = nullptr;
    GIChartMap* charts = nullptr;
    const bool haveNormals = ReadNormalTextureFile(normals, directory, key, kPlatformIndex, kQuiet);
    if (haveNormals)
        RecordFor(key).normalTexture = normals;
    // Without normals the chart map is not even tried. The unload also drops any workspace, albedo
    // data and visibility loaded earlier under this key.
    if (!haveNormals || !ReadChartMapFile(charts, directory, key, kPlatformIndex, kQuiet))
    {
        UnloadSystem(key);
        return false;
    }
    RecordFor(key).chartMap = charts;
    // Reached only with the core, normal texture and chart map all in the record.
    m_NewSystems.Insert(key);
    return true;
}

bool GIDataStore::LoadProbeSet(const std::string& directory, const Hash128& key)
{
    GIKit::ProbeSetCore* core = nullptr;
    if (!ReadProbeSetCoreFile(core, directory, key, kPlatformIndex, kQuiet))
        return false;
    m_ProbeSets[key] = core;
    m_NewProbeSets.Insert(key);
    return true;
}

void GIDataStore::UnloadSystem(const Hash128& key)
{
    const auto found = m_Systems.find(key);
    if (found != m_Systems.end())
    {
        // Each pointer goes back through the release call that matches its allocator. Pointers
        // from FindSystem and the buffer getters are dead after this.
        GISystemRecord& record = found->second;
        GIKit::ReleaseSystemInput(record.inputWorkspace);
        GIKit::AlignedFree(record.visibility);
        GIKit::ReleaseSystemCore(record.systemCore);
        GIKit::ReleaseAlbedoMaterialData(record.albedoWorkspace);
        ReleaseNormalTexture(record.normalTexture);
        ReleaseChartMap(record.chartMap);
        GIKit::AlignedFree(record.albedoBuffer);
        GIKit::AlignedFree(record.emissionBuffer);
        record = GISystemRecord();
        m_Systems.erase(found);
    }
    // A key may be committed or still new, so it leaves both sets, even when no record was found.
    m_LoadedSystems.Remove(key);
    m_NewSystems.Remove(key);
}

void GIDataStore::UnloadProbeSet(const Hash128& key)
{
    const auto found = m_ProbeSets.find(key);
    if (found != m_ProbeSets.end())
    {
        GIKit::ReleaseProbeSetCore(found->second);
        m_ProbeSets.erase(found);
    }
    m_LoadedProbeSets.Remove(key);
    m_NewProbeSets.Remove(key);
}

void GIDataStore::CommitLoaded()
{
    // With A loaded and B new, the loaded set becomes A and B and the new set empty. Appending has
    // to come before clearing.
    m_LoadedSystems.Append(m_NewSystems);
    m_NewSystems.Clear();
    m_LoadedProbeSets.Append(m_NewProbeSets);
    m_NewProbeSets.Clear();
}

void GIDataStore::RetainSystems(KeySet& wanted)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    // Keys loaded since the last commit are not compared: with A and B loaded, C new and only B
    // wanted, A goes and C stays. The added keys are not loaded here.
    if (KeySet::Diff(m_LoadedSystems, wanted, added, removed) == 0)
        return;
    // Walks the separate removed list, because UnloadSystem changes m_LoadedSystems.
    for (const Hash128& key : removed)
        UnloadSystem(key);
}

void GIDataStore::RetainProbeSets(KeySet& wanted)
{
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    if (KeySet::Diff(m_LoadedProbeSets, wanted, added, removed) == 0)
        return;
    for (const Hash128& key : removed)
        UnloadProbeSet(key);
}

GISystemRecord* GIDataStore::FindSystem(const Hash128& key)
{
    // The lookup never creates a record. The address stays valid while other keys are loaded,
    // since map nodes do not move, and ends with this key's unload.
    const auto found = m_Systems.find(key);
    return found != m_Systems.end() ? &found->second : nullptr;
}

GIKit::ProbeSetCore* GIDataStore::FindProbeSet(const Hash128& key)
{
    const auto found = m_ProbeSets.find(key);
    return found != m_ProbeSets.end() ? found->second : nullptr;
}

bool GIDataStore::GetOutputSize(const GISystemRecord& record, int& width, int& height)
{
    return GIKit::GetOutputSize(record.systemCore, width, height);
}

bool GIDataStore::MakeBuffers(GISystemRecord& record)
{
    // Both are dropped first and both are made below, so a record holds either the pair or
    // neither.
    GIKit::AlignedFree(record.albedoBuffer);
    GIKit::AlignedFree(record.emissionBuffer);
    record.albedoBuffer = record.emissionBuffer = nullptr;
    int width = 0, height = 0;
    if (!GetOutputSize(record, width, height))
        return false;
    // Four bytes per texel: a 64 x 32 output needs 8192 bytes in each buffer.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    record.albedoBuffer = static_cast<std::uint8_t*>(GIKIT_ALLOC(bytes, 16, "AlbedoBuffer"));
    record.emissionBuffer = static_cast<std::uint8_t*>(GIKIT_ALLOC(bytes, 16, "EmissionBuffer"));
    if (record.albedoBuffer == nullptr || record.emissionBuffer == nullptr)
    {
        GIKit::AlignedFree(record.albedoBuffer);
        GIKit::AlignedFree(record.emissionBuffer);
        record.albedoBuffer = record.emissionBuffer = nullptr;
        return false;
    }
    std::memset(record.albedoBuffer, 0, bytes);
    std::memset(record.emissionBuffer, 0, bytes);
    return true;
}

std::uint8_t* GIDataStore::GetAlbedoBuffer(GISystemRecord& record)
{
    if (record.albedoBuffer == nullptr && !MakeBuffers(record))
        return nullptr;
    return record.albedoBuffer;
}

std::uint8_t* GIDataStore::GetEmissionBuffer(GISystemRecord& record)
{
    // After an albedo request the emission buffer already exists, so this does not rebuild the
    // pair.
    if (record.emissionBuffer == nullptr && !MakeBuffers(record))
        return nullptr;
    return record.emissionBuffer;
}
