/*
 * Keeps a GI update manager in step with the loaded scenes. LoadGI asks the scene mapping and the
 * light probes which data is wanted, fills m_DataStore, and registers the difference with the
 * update manager. Update then runs once per frame: it sends queued albedo, environment, lights and
 * settings, steps the kit, and uploads changed atlas textures. Two hashes run through the code:
 * the data key finds data in the store, the GUID names an object in the kit, and m_DataKeyOfGuid
 * leads from the second to the first. Data handed to the kit may be unloaded or resized only after
 * its removal has been flushed.
 */
#include "Runtime/GI/GIRuntimeManager.h"

#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIAtlas.h"
#include "Runtime/GI/GILightTracking.h"
#include "Runtime/GI/GILightingInputs.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/GISystemDebugView.h"
#include "Runtime/Camera/CameraRenderedHook.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GI/GIWorkerThreadGroup.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace
{
// Owned by the module functions at the end of the file. It is null before InitializeGIModule and
// after CleanupGIModule, so callers of GetGIRuntimeManager must expect null.
GIRuntimeManager* s_Manager = nullptr;

// LoadGI stores this as the environment hash. It differs from the default hash that
// ClearEverything and RecreateUpdateManager store there.
Hash128 AllOnes()
{
    Hash128 hash;
    hash.hashData.u64[0] = ~std::uint64_t(0);
    hash.hashData.u64[1] = ~std::uint64_t(0);
    return hash;
}

std::string HashDigits(const Hash128& hash)
{
    return Hash128ToString(hash);
}
} // namespace

GIKit::Guid GIHashToGuid(const Hash128& hash)
{
    return GIKit::Guid{hash.hashData.u64[0], hash.hashData.u64[1]};
}

Hash128 GIGuidToHash(const GIKit::Guid& guid)
{
    Hash128 hash;
    hash.hashData.u64[0] = guid.a;
    hash.hashData.u64[1] = guid.b;
    return hash;
}

// Truncation makes small machines fall to the lower bound: 25 percent of 16 processors gives 4
// threads, but 25 percent of 2 gives 0.5, truncated to 0 and raised to 1. The outer max also
// yields 1 for a processor count of 0.
int GIWorkerThreadCountFor(float usage, int processors)
{
    const float fraction = std::clamp(usage / 100.0f, 0.0f, 1.0f);
    const int threads = int(float(processors) * fraction);
    return std::max(1, std::min(threads, processors));
}

// For example "Levels/Town.scene" splits into "Levels" and "Town.scene" and gives
// "Levels/GI/Town". A path without a slash has an empty folder part.
std::string GetSceneGIFolder(const std::string& scenePath)
{
    const std::size_t slash = scenePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : scenePath.substr(0, slash);
    std::string name = slash == std::string::npos ? scenePath : scenePath.substr(slash + 1);
    // The dot is looked for after the folder has been cut off, so a dot in a folder name is not
    // mistaken for the extension. The last dot counts: "a.b.scene" becomes "a.b".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return AppendPathName(AppendPathName(folder, "GI"), name);
}

// ---------------------------------------------------------------- construction

GIRuntimeManager::GIRuntimeManager(int processorCount) : m_ProcessorCount(processorCount) {}

// The order matters. The light probes were given the address of m_ProbeOutput, so they are cleared
// first. Then the systems and probe sets leave the kit, and the update manager is released before
// the memory it may have worked with is freed.
GIRuntimeManager::~GIRuntimeManager()
{
    if (LightProbes* probes = GetLightProbes())
        probes->ClearRealtimeProbeData();
    ClearEverything();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // What remains here are records that ReleaseAtlasRecord declined in ClearEverything. The
    // update manager is gone by now, so they are deleted without asking again.
    for (auto& [key, record] : m_AtlasRecords)
        ORVEX_DELETE(kMemGI, record);
    if (m_FalloffTable != nullptr)
        ORVEX_DELETE(kMemGI, m_FalloffTable);
    if (m_EnvironmentBuffer != nullptr)
        ORVEX_FREE(kMemGI, m_EnvironmentBuffer);
}

// A call with the same size returns the same memory with its old contents. A different size frees
// the block first, so pointers from earlier calls become invalid and nothing is carried over.
float* GIRuntimeManager::GetEnvironmentBuffer(std::size_t bytes)
{
    if (m_EnvironmentBuffer != nullptr && m_EnvironmentBufferSize == bytes)
        return m_EnvironmentBuffer;
    if (m_EnvironmentBuffer != nullptr)
        ORVEX_FREE(kMemGI, m_EnvironmentBuffer);
    m_EnvironmentBuffer = static_cast<float*>(ORVEX_MALLOC_ALIGNED(kMemGI, bytes, 16));
    // A failed allocation records size 0 together with the null pointer, so the next call tries
    // again.
    m_EnvironmentBufferSize = m_EnvironmentBuffer != nullptr ? bytes : 0;
    return m_EnvironmentBuffer;
}

// On false, key keeps the value the caller gave it.
bool GIRuntimeManager::FindDataKey(const Hash128& guid, Hash128& key) const
{
    const auto it = m_DataKeyOfGuid.find(guid);
    if (it == m_DataKeyOfGuid.end())
        return false;
    key = it->second;
    return true;
}

// Empties the manager but leaves the update manager itself alive. Data is unloaded in a fixed
// sequence: remove from the kit, run the kit's update, flush, and only then unload, because the
// kit was given pointers into that data.
void GIRuntimeManager::ClearEverything()
{
    if (m_UpdateManager != nullptr)
    {
        // The entries are copied because RemoveSystemEntry and RemoveProbeSetEntry take them out
        // of the very sets being walked. The copies also keep the data keys for the unloading
        // below.
        dynamic_array<GuidSetPairEntry> systems(kMemGI), probeSets(kMemGI);
        for (const GuidSetPairEntry& entry : m_RegisteredSystems)
            systems.push_back(entry);
        for (const GuidSetPairEntry& entry : m_RegisteredProbeSets)
            probeSets.push_back(entry);
        for (const GuidSetPairEntry& entry : systems)
            RemoveSystemEntry(entry);
        for (const GuidSetPairEntry& entry : probeSets)
            RemoveProbeSetEntry(entry);
        m_UpdateManager->Update();
        Flush();
        for (const GuidSetPairEntry& entry : systems)
            m_DataStore.UnloadSystem(entry.key);
        for (const GuidSetPairEntry& entry : probeSets)
            m_DataStore.UnloadProbeSet(entry.key);
    }
    // Retaining an empty set drops whatever the store still holds. It runs outside the block
    // above, so it also covers data loaded while there was no update manager.
    GIDataStore::KeySet none;
    m_DataStore.RetainSystems(none);
    m_DataStore.RetainProbeSets(none);
    m_AlbedoRequests.clear();
    m_AlbedoUploads.clear();
    for (auto it = m_AtlasRecords.begin(); it != m_AtlasRecords.end();)
    {
        // A record that cannot be released yet stays in the map, to be tried again by
        // UploadAndReleaseAtlases or deleted by the destructor.
        if (ReleaseAtlasRecord(*it->second))
        {
            ORVEX_DELETE(kMemGI, it->second);
            it = m_AtlasRecords.erase(it);
        }
        else
            ++it;
    }
    m_InputLights.Clear();
    m_EnvironmentHash = Hash128();
}

// ---------------------------------------------------------------- IRealtimeGI

int GIRuntimeManager::QueueRendererAlbedoUpdate(BaseRenderer* renderer, const ColorRGBAf&)
{
    // The colour reaches the kit through the system's emission image, which
    // the lighting inputs write; until they exist nothing is queued.
    (void)renderer;
    return 0;
}

// Returns the number of requests queued, 1 or 0. The work itself waits for the next Update that
// gets as far as the request list. Requests are not merged, so asking twice for one system queues
// it twice.
int GIRuntimeManager::QueueObjectAlbedoUpdate(int instanceID)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return 0;
    const Hash128 system = settings->GetSceneMapping().GetRendererSystemHash(instanceID);
    // The default hash stands for a renderer that belongs to no system.
    if (system == Hash128())
        return 0;
    m_AlbedoRequests.push_back(system);
    return 1;
}

// The scene handle decides only the folder. LoadGI itself works from the whole scene mapping, so
// it also covers the systems of other loaded scenes. With an unknown handle the path is empty and
// the load still runs.
void GIRuntimeManager::LoadSceneGI(int sceneHandle)
{
    SceneRegistry* registry = GetSceneRegistry();
    const SceneRecord* scene = registry != nullptr ? registry->FindScene(sceneHandle) : nullptr;
    const std::string path = scene != nullptr ? std::string(scene->scenePath.c_str()) : std::string();
    LoadGI(GetSceneGIFolder(path).c_str());
}

void GIRuntimeManager::QueueAllAlbedoUpdates()
{
    for (const auto& [guid, system] : m_Systems)
        m_AlbedoRequests.push_back(guid);
}

// ---------------------------------------------------------------- loading

void GIRuntimeManager::LoadGI(const char* folderText)
{
    // A null folder is treated like an empty one. The folder matters only for data the store
    // lacks.
    const std::string folder = folderText != nullptr ? folderText : "";
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    LightProbes* probes = GetLightProbes();

    KeyList wantedSystems(kMemGI), wantedProbeSets(kMemGI);
    if (settings != nullptr)
        settings->GetSceneMapping().CollectRadiositySystemHashes(wantedSystems);
    // The order is rebuilt on each load because FindFirstProbe derives every set's offset into
    // m_ProbeOutput from it. It has to be in place before RegisterLoadedData adds probe sets.
    m_ProbeSetOrder.clear();
    if (probes != nullptr)
    {
        for (const Hash128& hash : probes->GetProbeSetHashes())
            wantedProbeSets.push_back(hash);
        probes->RebuildProbeSetMap();
        m_ProbeSetOrder = wantedProbeSets;
    }

    LoadMissingSystemData(folder, wantedSystems);
    LoadMissingProbeSetData(folder, wantedProbeSets);

    GIDataStore::KeySet wantedSystemSet, wantedProbeSetSet;
    for (const Hash128& key : wantedSystems)
        wantedSystemSet.Insert(key);
    for (const Hash128& key : wantedProbeSets)
        wantedProbeSetSet.Insert(key);

    // An equal probe count is not enough to keep the output array. Sets of 10 and 20 probes
    // replaced by sets of 20 and 10 still total 30, but the second set now starts at 20 instead of
    // 10, so the sets must be registered again at new offsets.
    const int probeCount = probes != nullptr ? probes->GetPositionCount() : 0;
    if (std::size_t(probeCount) != m_ProbeOutput.size())
        ResizeProbeOutput(probeCount);
    else if (m_DataStore.GetLoadedProbeSets().GetHash() != wantedProbeSetSet.GetHash())
        ResizeProbeOutput(probeCount);

    m_DataStore.CommitLoaded();
    // What the store is about to drop leaves the kit first.
    {
        EntryList dropped(kMemGI);
        for (const GuidSetPairEntry& entry : m_RegisteredSystems)
            if (!wantedSystemSet.Contains(entry.key))
                dropped.push_back(entry);
        for (const GuidSetPairEntry& entry : dropped)
            RemoveSystemEntry(entry);
        EntryList droppedProbeSets(kMemGI);
        for (const GuidSetPairEntry& entry : m_RegisteredProbeSets)
            if (!wantedProbeSetSet.Contains(entry.key))
                droppedProbeSets.push_back(entry);
        for (const GuidSetPairEntry& entry : droppedProbeSets)
            RemoveProbeSetEntry(entry);
        // The removals have to be carried out before RetainSystems and RetainProbeSets drop the
        // data that the removed objects were created from.
        if (!dropped.empty() || !droppedProbeSets.empty())
            Flush();
    }
    m_DataStore.RetainSystems(wantedSystemSet);
    m_DataStore.RetainProbeSets(wantedProbeSetSet);

    // Comes after the resize and the drops, so the difference it finds includes the probe sets
    // that ResizeProbeOutput took out, and they are added again over the new array.
    RegisterLoadedData();

    // The address is passed on after each load because the resize above may have moved the array.
    // An empty array is passed as null with a count of 0.
    if (probes != nullptr)
        probes->SetRealtimeProbeData(m_ProbeOutput.empty() ? nullptr : m_ProbeOutput.data(), int(m_ProbeOutput.size()));
    // Set last, since RegisterLoadedData may have gone through RecreateUpdateManager, which resets
    // the hash too. No environment hash remembered from before the load survives it.
    m_EnvironmentHash = AllOnes();
    PublishAtlasTextures(*this);
}

// Systems already in the store are skipped, which is why a load with an empty folder works when a
// scene is unloaded.
void GIRuntimeManager::LoadMissingSystemData(const std::string& folder, const KeyList& wanted)
{
    for (const Hash128& key : wanted)
    {
        if (m_DataStore.FindSystem(key) != nullptr)
            continue;
        // Each load call stands to the left of "&& ok", so all four parts are attempted even after
        // one fails, and a system with several failed parts gives one error line.
        bool ok = m_DataStore.LoadInputWorkspace(folder, key);
        ok = m_DataStore.LoadVisibility(folder, key) && ok;
        ok = m_DataStore.LoadSystemCore(folder, key) && ok;
        ok = m_DataStore.LoadAlbedoWorkspace(folder, key) && ok;
        if (!ok)
            LogError(Format("Failed loading system data for hash: 0x%s", HashDigits(key).c_str()));
    }
}

void GIRuntimeManager::LoadMissingProbeSetData(const std::string& folder, const KeyList& wanted)
{
    for (const Hash128& key : wanted)
        if (m_DataStore.FindProbeSet(key) == nullptr)
            m_DataStore.LoadProbeSet(folder, key);
}

// Leaves the probe sets unregistered: whoever calls this must see that RegisterLoadedData runs
// afterwards, as LoadGI does. A negative count gives an empty array.
void GIRuntimeManager::ResizeProbeOutput(int probeCount)
{
    Flush();
    // The kit's probe sets write through the old array: they leave the kit
    // and are registered again over the new one.
    if (m_UpdateManager != nullptr && !m_RegisteredProbeSets.empty())
    {
        EntryList entries(kMemGI);
        for (const GuidSetPairEntry& entry : m_RegisteredProbeSets)
            entries.push_back(entry);
        for (const GuidSetPairEntry& entry : entries)
            RemoveProbeSetEntry(entry);
        Flush();
    }
    m_ProbeOutput.resize_initialized(std::size_t(std::max(probeCount, 0)));
    // Entries that survive the resize are cleared as well, because after a change of sets they may
    // belong to different probes.
    if (!m_ProbeOutput.empty())
        std::memset(m_ProbeOutput.data(), 0, m_ProbeOutput.size() * sizeof(RealtimeProbeOutput));
}

// ---------------------------------------------------------------- registration

void GIRuntimeManager::Flush()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();
}

// Compares what is registered with what the store has loaded: keys only in the store are added,
// entries only in the registered set are removed. Calling it again without a change does nothing.
void GIRuntimeManager::RegisterLoadedData()
{
    if (m_UpdateManager == nullptr)
    {
        // RecreateUpdateManager calls back into this method once it has a manager. If creation
        // fails it returns without doing so, which ends the mutual calls.
        RecreateUpdateManager();
        return;
    }
    {
        KeyList added(kMemGI);
        EntryList removed(kMemGI);
        if (RegisteredSet::Diff(m_RegisteredSystems, m_DataStore.GetLoadedSystems(), added, removed) != 0)
        {
            ApplySystemChange(added, removed);
            for (const GuidSetPairEntry& entry : removed)
            {
                // The removal must have left the command queue before the data behind it is
                // unloaded.
                Flush();
                m_DataStore.UnloadSystem(entry.key);
            }
        }
    }
    {
        KeyList added(kMemGI);
        EntryList removed(kMemGI);
        if (RegisteredSet::Diff(m_RegisteredProbeSets, m_DataStore.GetLoadedProbeSets(), added, removed) != 0)
        {
            ApplyProbeSetChange(added, removed);
            for (const GuidSetPairEntry& entry : removed)
            {
                Flush();
                m_DataStore.UnloadProbeSet(entry.key);
            }
        }
    }
}

// Takes one system out of the kit and out of the three lookups that know it. The data stays in the
// store, and the caller must flush before unloading it. The entry must be a copy, not a reference
// into m_RegisteredSystems, since that set is changed here.
void GIRuntimeManager::RemoveSystemEntry(const GuidSetPairEntry& entry)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->RemoveSystem(GIHashToGuid(entry.second));
    m_DataKeyOfGuid.erase(entry.second);
    m_Systems.erase(entry.second);
    m_RegisteredSystems.Remove(entry.key);
}

void GIRuntimeManager::RemoveProbeSetEntry(const GuidSetPairEntry& entry)
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->RemoveProbeSet(GIHashToGuid(entry.second));
    m_DataKeyOfGuid.erase(entry.second);
    m_ProbeSets.erase(entry.second);
    m_RegisteredProbeSets.Remove(entry.key);
}

// Needs an update manager. Removals come first because the lookups are keyed by GUID: if a
// system's data key changes from K1 to K2 while its GUID stays G, adding first would let the
// removal of K1 erase the new entry for G.
void GIRuntimeManager::ApplySystemChange(const KeyList& added, const EntryList& removed)
{
    for (const GuidSetPairEntry& entry : removed)
        RemoveSystemEntry(entry);
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    for (const Hash128& key : added)
    {
        GISystemRecord* record = m_DataStore.FindSystem(key);
        if (record == nullptr)
            continue;
        // The kit knows the system by its input-system hash.
        Hash128 guid = key;
        // The first mapping entry with this data key supplies the GUID. Without settings or a
        // matching entry, the data key itself serves as the GUID.
        if (settings != nullptr)
            for (const EnlightenSystemInformation& system : settings->GetSceneMapping().m_Systems)
                if (system.radiositySystemHash == key)
                {
                    guid = system.inputSystemHash;
                    break;
                }
        GIKit::BaseSystem* system = m_UpdateManager->AddSystem(GIHashToGuid(guid), record->systemCore);
        // A system that could not be added is left out of m_RegisteredSystems, so the next
        // RegisterLoadedData finds it as added and tries again.
        if (system == nullptr)
        {
            LogError("Error adding system: Failed to allocate system.");
            continue;
        }
        EnqueueSetParameter(*m_UpdateManager, GIHashToGuid(guid), &GIKit::BaseSystem::SetInputLightingGuid,
                            m_EnvironmentGuid);
        m_RegisteredSystems.Insert(GuidSetPairEntry{key, guid});
        // The cast relies on the update manager creating its systems as AtlasedSystem objects. If
        // that changes, this line must change with it.
        m_Systems[guid] = static_cast<AtlasedSystem*>(system);
        m_DataKeyOfGuid[guid] = key;
        // A new system has not been sent its albedo yet, so it is queued for the next Update.
        m_AlbedoRequests.push_back(guid);
    }
    if (!added.empty() || !removed.empty())
        m_UpdateManager->SetUpdateCount(-1);
}

// With sets of 10, 20 and 5 probes in m_ProbeSetOrder, the third one starts at 10 + 20 = 30. A key
// that is not in the order returns false and leaves first unchanged.
bool GIRuntimeManager::FindFirstProbe(const Hash128& key, int& first) const
{
    int sum = 0;
    for (const Hash128& hash : m_ProbeSetOrder)
    {
        if (hash == key)
        {
            first = sum;
            return true;
        }
        sum += GIKit::GetProbeCount(const_cast<GIDataStore&>(m_DataStore).FindProbeSet(hash));
    }
    return false;
}

// Works like ApplySystemChange, but a probe set's data key is also its GUID, so both halves of its
// registered entry are the same.
void GIRuntimeManager::ApplyProbeSetChange(const KeyList& added, const EntryList& removed)
{
    for (const GuidSetPairEntry& entry : removed)
        RemoveProbeSetEntry(entry);
    for (const Hash128& key : added)
    {
        int first = 0;
        if (!FindFirstProbe(key, first))
            continue;
        GIKit::ProbeSetCore* core = m_DataStore.FindProbeSet(key);
        // The room runs from the set's first probe to the end of the whole array: with 35 records
        // and a first probe of 30, it is 5. The kit keeps writing to this address, so
        // m_ProbeOutput may be resized only through ResizeProbeOutput.
        const int capacity = int(m_ProbeOutput.size()) - first;
        if (core == nullptr || capacity <= 0)
            continue;
        // The probe set writes its four coefficients per channel straight
        // into its probes' records.
        GIKit::BaseProbeSet* probeSet =
            m_UpdateManager->AddProbeSet(GIHashToGuid(key), core, m_ProbeOutput[std::size_t(first)].l1, 4, capacity);
        if (probeSet == nullptr)
        {
            LogError("Error adding probe set: Failed to allocate probe set.");
            continue;
        }
        EnqueueSetParameter(*m_UpdateManager, GIHashToGuid(key), &GIKit::BaseProbeSet::SetEnvironmentGuid,
                            m_EnvironmentGuid);
        m_ProbeSets[key] = probeSet;
        m_DataKeyOfGuid[key] = key;
        m_RegisteredProbeSets.Insert(GuidSetPairEntry{key, key});
    }
    if (!added.empty() || !removed.empty())
        m_UpdateManager->SetUpdateCount(-1);
}

void GIRuntimeManager::RemoveAllFromUpdateManager()
{
    EntryList systems(kMemGI), probeSets(kMemGI);
    for (const GuidSetPairEntry& entry : m_RegisteredSystems)
        systems.push_back(entry);
    for (const GuidSetPairEntry& entry : m_RegisteredProbeSets)
        probeSets.push_back(entry);
    for (const GuidSetPairEntry& entry : systems)
        RemoveSystemEntry(entry);
    for (const GuidSetPairEntry& entry : probeSets)
        RemoveProbeSetEntry(entry);
}

// Replaces the update manager, for instance when the worker count changes. The data store is left
// alone, so the closing RegisterLoadedData finds everything loaded as new and adds it to the fresh
// manager.
void GIRuntimeManager::RecreateUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        RemoveAllFromUpdateManager();
        m_UpdateManager->FlushCommands();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The remembered lights and environment describe what the old manager had been given, and the
    // new one starts without them.
    m_InputLights.Clear();
    m_EnvironmentHash = Hash128();

    // Stored before the creation is attempted, because Update compares against it to decide
    // whether to rebuild.
    m_WorkerThreads = ComputeWorkerThreadCount(m_ProcessorCount);
    GIKit::UpdateManagerProperties properties;
    properties.m_TextureAllocator = &m_TextureAllocator;
    properties.m_ThreadCreation = GIKit::GetDefaultThreadCreation();
    properties.m_ThreadGroup = CreateGIWorkerThreadGroup(m_WorkerThreads);
    m_UpdateManager = CreateGIUpdateManager(properties);
    // When no manager was made, nothing has taken over the thread group, so it is released here.
    // m_UpdateManager stays null and Update returns early until a later load tries again.
    if (m_UpdateManager == nullptr)
    {
        if (properties.m_ThreadGroup != nullptr)
            properties.m_ThreadGroup->Release();
        return;
    }
    // Forced, because m_Properties may already equal the scene's settings although the new manager
    // has not received them.
    PushGISettings(true);
    RegisterLoadedData();
}

int GIRuntimeManager::ComputeWorkerThreadCount(int processors) const
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    // Stored data: a negative usage counts as none.
    const float usage = settings != nullptr ? float(std::max(settings->m_RuntimeCPUUsage, 0)) : 25.0f;
    return GIWorkerThreadCountFor(usage, processors);
}

// Sends the scene's scales and threshold to the kit when they differ from the last values stored
// in m_Properties, or whenever force is set. Without lightmap settings all three are 1.
void GIRuntimeManager::PushGISettings(bool force)
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    const float bounce = settings != nullptr ? settings->m_GISettings.m_BounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->m_GISettings.m_IndirectOutputScale : 1.0f;
    const float coherence = settings != nullptr ? settings->m_GISettings.m_TemporalCoherenceThreshold : 1.0f;
    if (!force && bounce == m_Properties.bounceScale && indirect == m_Properties.indirectOutputScale &&
        coherence == m_Properties.temporalCoherenceThreshold && m_Properties.forcePush == 0 && m_Properties.mode == 2)
        return;
    m_Properties.kitValue1 = 0.2f;
    m_Properties.kitFlags[0] = 0;
    m_Properties.forcePush = 0;
    m_Properties.bounceScale = bounce;
    m_Properties.indirectOutputScale = indirect;
    m_Properties.temporalCoherenceThreshold = coherence;
    m_Properties.mode = 2;
    // The values are stored even without an update manager. They are not lost to a later one,
    // since RecreateUpdateManager pushes with force.
    if (m_UpdateManager == nullptr)
        return;
    m_UpdateManager->SetProperties(m_Properties);
    m_UpdateManager->SetUpdateCount(-1);
}

// ---------------------------------------------------------------- frame

void GIRuntimeManager::Update()
{
    if (m_UpdateManager == nullptr)
        return;
    // A changed CPU usage setting takes effect here, through a full rebuild. Creation can fail, so
    // the pointer is tested again right after.
    if (ComputeWorkerThreadCount(m_ProcessorCount) != m_WorkerThreads)
        RecreateUpdateManager();
    // Returning at this point leaves the albedo requests untouched, so they wait for a later
    // frame.
    if (m_UpdateManager == nullptr || m_UpdateManager->QueryStatus() == 1)
        return;

    // Without a device that draws (the null device of tests and batch
    // runs) a request sends the system's current buffers.
    const bool canDraw = IsGfxDevice() && GetGfxDevice().GetRenderer() != kGfxRendererNull;
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    const bool withEmission = settings == nullptr || settings->m_GISettings.m_EnableRealtimeLightmaps;
    const bool emissionMode = settings != nullptr && !settings->m_GISettings.m_EnableBakedLightmaps;
    // When nothing can be drawn, the capture is not called at all and the request goes straight to
    // the uploads. A request whose capture returns false is not kept for the next frame, because
    // the list is cleared below.
    for (const Hash128& guid : m_AlbedoRequests)
        if (!canDraw || CaptureSystemAlbedo(guid, withEmission, emissionMode))
            m_AlbedoUploads.push_back(guid);
    m_AlbedoRequests.clear();

    ::UpdateEnvironment(*this);
    ::UpdateInputLights(*this);
    PushGISettings(false);

    if (!m_AlbedoUploads.empty())
    {
        for (const Hash128& guid : m_AlbedoUploads)
        {
            // Uploads carry GUIDs while the store is searched by data key. A system removed after
            // its request was queued no longer has an entry here and ends in the error below.
            const auto key = m_DataKeyOfGuid.find(guid);
            GISystemRecord* record = key != m_DataKeyOfGuid.end() ? m_DataStore.FindSystem(key->second) : nullptr;
            if (record == nullptr)
            {
                LogError("Failed to issue albedo update.");
                continue;
            }
            GIKit::SystemAlbedoData albedo;
            albedo.flags = 1;
            albedo.albedo = m_DataStore.GetAlbedoBuffer(*record);
            albedo.emission = m_DataStore.GetEmissionBuffer(*record);
            albedo.scale = 97.0f;
            EnqueueSetParameter(*m_UpdateManager, GIHashToGuid(guid), &GIKit::BaseSystem::SetAlbedoData, albedo);
        }
        m_AlbedoUploads.clear();
        // Rises once per batch, however many systems it held.
        ++m_AlbedoGeneration;
    }

    // The kit writes the atlas pixels on its worker: a queued step is waited
    // for before they are read.
    if (m_UpdateManager->Update())
        Flush();
    ++m_UpdateCount;
    UploadAndReleaseAtlases();
}

// Has two passes: changed textures are uploaded first, then unused records are released, so a
// record's last pixels are uploaded before it goes.
void GIRuntimeManager::UploadAndReleaseAtlases()
{
    bool uploaded = false;
    for (auto& [key, record] : m_AtlasRecords)
        for (int slot = 0; slot < 3; ++slot)
        {
            // The plain load skips unchanged slots cheaply, and the exchange then claims the flag.
            // It is cleared before the upload, so a write that comes later marks the slot again
            // instead of being lost.
            if (record->dirty[slot].load() == 0 || record->dirty[slot].exchange(0) == 0)
                continue;
            Texture2D* texture =
                record->textures[slot] != 0 ? PPtr<Texture2D>::FromInstanceID(record->textures[slot]) : nullptr;
            if (texture == nullptr)
                continue;
            texture->UpdateImageDataDontTouchMipmap();
            uploaded = true;
        }
    // Rises at most once per call, and only if a texture was really updated.
    if (uploaded)
        ++m_OutputGeneration;
    for (auto it = m_AtlasRecords.begin(); it != m_AtlasRecords.end();)
    {
        GIAtlasRecord* record = it->second;
        // The order of the tests matters: ReleaseAtlasRecord is reached only when no user and no
        // pending work is left. If it returns false, the record is tried again next frame.
        if (record->users.load() == 0 && record->pending.load() == 0 && ReleaseAtlasRecord(*record))
        {
            ORVEX_DELETE(kMemGI, record);
            it = m_AtlasRecords.erase(it);
        }
        else
            ++it;
    }
}

// ---------------------------------------------------------------- lookups

GIAtlasRecord* GIRuntimeManager::FindAtlasRecord(const Hash128& atlasKey)
{
    const auto it = m_AtlasRecords.find(atlasKey);
    return it != m_AtlasRecords.end() ? it->second : nullptr;
}

// The map owns the record. The key must not have one yet, since the assignment would replace the
// earlier pointer; look with FindAtlasRecord first.
GIAtlasRecord* GIRuntimeManager::AddAtlasRecord(const Hash128& atlasKey)
{
    GIAtlasRecord* record = ORVEX_NEW(kMemGI, GIAtlasRecord);
    m_AtlasRecords[atlasKey] = record;
    return record;
}

// Goes from data key to GUID through the registered entries, then from GUID to system. FindSystem
// is the direct way for callers that already have the GUID.
AtlasedSystem* GIRuntimeManager::FindSystemByDataKey(const Hash128& dataKey)
{
    const GuidSetPairEntry* entry = m_RegisteredSystems.Find(dataKey);
    return entry != nullptr ? FindSystem(entry->second) : nullptr;
}

AtlasedSystem* GIRuntimeManager::FindSystem(const Hash128& systemGuid)
{
    const auto it = m_Systems.find(systemGuid);
    return it != m_Systems.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------- module

void GIOnSceneUnloaded(int sceneHandle)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr || s_Manager == nullptr)
        return;
    EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    const int range = mapping.FindSceneRange(sceneHandle);
    // A negative range means the scene has no part in the mapping, so the kit has nothing to drop.
    if (range < 0)
        return;
    // Must come before LoadGI, which reads the wanted systems from the mapping. Systems of the
    // remaining scenes are already in the store, so the empty folder does not hurt them.
    mapping.RemoveSceneRange(range);
    s_Manager->LoadGI("");
}

// A second call while a manager exists does nothing. Every step below is therefore taken once per
// start-up.
void InitializeGIModule()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = ORVEX_NEW(kMemGI, GIRuntimeManager, GetProcessorCount());
    SetRealtimeGIInterface(s_Manager);
    InitializeGIMetaPass();
    InitializeGISystemDebugView();
    SetCameraRenderedHook(&GISystemDebugViewCameraHook);
    GetPlayerSteps().Fill(PlayerStep::kGlobalIllumination, &UpdateGIModule, "orvex_gi");
    EngineCallbackLists& lists = EngineCallbackLists::Get();
    lists.sceneUnloaded.Unregister(&GIOnSceneUnloaded);
    lists.sceneUnloaded.Register(&GIOnSceneUnloaded);
    // CleanupGIModule leaves its own playerCleanup entry registered, so a start-up after a
    // clean-up would add it a second time without this Unregister.
    lists.playerCleanup.Unregister(&CleanupGIModule);
    lists.playerCleanup.Register(&CleanupGIModule);
}

// The interface, the camera hook, the frame step and the scene callback are withdrawn first, so
// none of them leads to the manager while it is taken apart.
void CleanupGIModule()
{
    SetRealtimeGIInterface(nullptr);
    SetCameraRenderedHook(nullptr);
    CleanupGISystemDebugView();
    GetPlayerSteps().Empty(PlayerStep::kGlobalIllumination);
    EngineCallbackLists::Get().sceneUnloaded.Unregister(&GIOnSceneUnloaded);
    GIRuntimeManager* manager = s_Manager;
    if (manager == nullptr)
        return;
    // s_Manager is cleared only after the deletion, because systems being destroyed still reach
    // the manager through it.
    ORVEX_DELETE(kMemGI, manager);
    s_Manager = nullptr;
}

void UpdateGIModule()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

GIRuntimeManager* GetGIRuntimeManager()
{
    return s_Manager;
}

bool HasGIRuntimeManager()
{
    return s_Manager != nullptr;
}

// Takes ownership: the manager is later freed with ORVEX_DELETE under kMemGI and must have been
// allocated to match. Passing the current manager again keeps it. No frame step, hook or callback
// is installed here, so a test calls Update itself.
void SetGIRuntimeManagerForTests(GIRuntimeManager* manager)
{
    if (s_Manager != nullptr && s_Manager != manager)
    {
        GIRuntimeManager* old = s_Manager;
        // Systems reach the manager while it is destroyed.
        ORVEX_DELETE(kMemGI, old);
    }
    s_Manager = manager;
    SetRealtimeGIInterface(manager);
}
