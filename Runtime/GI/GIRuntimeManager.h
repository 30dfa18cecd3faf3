#pragma once
// The real-time GI module's manager: it owns the kit's update manager and
// keeps it holding exactly the systems and probe sets of the loaded scenes,
// loads what a scene needs from its GI folder, gives every system its block
// in the shared atlas textures, advances the kit once per frame, uploads
// and publishes the atlases as the realtime lightmaps, and hands the light
// probes their coefficients. Main thread; the kit's solve runs on its
// worker and the "GIWorker" threads.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GIGpuTexture.h"
#include "Runtime/GI/GIUpdateManager.h"
#include "Runtime/GI/GuidSet.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"

#include <cstdint>
#include <map>
#include <string>

class AtlasedSystem;
class Light;
struct GIAtlasRecord;

// An input light: the light's content hash (its GUID in the kit) and the
// light.
struct GIInputLightEntry
{
    Hash128 key;
    Light* light = nullptr;
};

// A system's kit GUID is its input-system hash; the two convert bytewise.
GIKit::Guid GIHashToGuid(const Hash128& hash);
Hash128 GIGuidToHash(const GIKit::Guid& guid);

// usage / 100 clamped to [0, 1] times the processors, truncated, then kept
// within 1 .. processors.
int GIWorkerThreadCountFor(float usage, int processors);
// "<scene folder>/GI/<scene file name without extension>".
std::string GetSceneGIFolder(const std::string& scenePath);

class GIRuntimeManager : public IRealtimeGI
{
public:
    explicit GIRuntimeManager(int processorCount);
    ~GIRuntimeManager() override;
    GIRuntimeManager(const GIRuntimeManager&) = delete;
    GIRuntimeManager& operator=(const GIRuntimeManager&) = delete;

    int QueueRendererAlbedoUpdate(BaseRenderer* renderer, const ColorRGBAf& color) override;
    int QueueObjectAlbedoUpdate(int instanceID) override;
    void LoadSceneGI(int sceneHandle) override;
    void LoadGI(const char* folder) override;
    void QueueAllAlbedoUpdates() override;

    // One frame of the kit.
    void Update();

    // From the scene's m_RuntimeCPUUsage (25 without lightmap settings).
    int ComputeWorkerThreadCount(int processors) const;
    void PushGISettings(bool force);
    void ResizeProbeOutput(int probeCount);

    GIDataStore& GetDataStore() { return m_DataStore; }
    GIUpdateManager* GetUpdateManager() { return m_UpdateManager; }
    GIGpuTextureAllocator& GetTextureAllocator() { return m_TextureAllocator; }
    const GIKit::RuntimeProperties& GetProperties() const { return m_Properties; }
    int GetWorkerThreadCount() const { return m_WorkerThreads; }
    std::uint32_t GetAlbedoGeneration() const { return m_AlbedoGeneration; }
    std::uint32_t GetOutputGeneration() const { return m_OutputGeneration; }
    std::uint64_t GetUpdateCount() const { return m_UpdateCount; }
    const dynamic_array<Hash128>& GetAlbedoRequests() const { return m_AlbedoRequests; }
    const dynamic_array<Hash128>& GetAlbedoUploads() const { return m_AlbedoUploads; }
    const dynamic_array<RealtimeProbeOutput>& GetProbeOutput() const { return m_ProbeOutput; }
    const Hash128& GetEnvironmentHash() const { return m_EnvironmentHash; }
    void SetEnvironmentHash(const Hash128& hash) { m_EnvironmentHash = hash; }
    int GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    const GIKit::Guid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    // The environment buffer of that many bytes (16-byte aligned, reused
    // when it has the size); null without memory.
    float* GetEnvironmentBuffer(std::size_t bytes);
    GuidSet<GIInputLightEntry>& GetInputLights() { return m_InputLights; }
    // Where the shared light falloff table is kept (made on first use).
    GIKit::LightFalloffTable*& FalloffTableSlot() { return m_FalloffTable; }
    // The data key of a registered system or probe set's GUID.
    bool FindDataKey(const Hash128& guid, Hash128& key) const;
    GuidSet<GuidSetPairEntry>& GetRegisteredSystems() { return m_RegisteredSystems; }
    GuidSet<GuidSetPairEntry>& GetRegisteredProbeSets() { return m_RegisteredProbeSets; }

    // Atlas records (GIAtlas.cpp).
    GIAtlasRecord* FindAtlasRecord(const Hash128& atlasKey);
    GIAtlasRecord* AddAtlasRecord(const Hash128& atlasKey);
    std::size_t GetAtlasRecordCount() const { return m_AtlasRecords.size(); }
    // The registered system whose data key that is, or null.
    AtlasedSystem* FindSystemByDataKey(const Hash128& dataKey);
    AtlasedSystem* FindSystem(const Hash128& systemGuid);

private:
    using RegisteredSet = GuidSet<GuidSetPairEntry>;
    using KeyList = dynamic_array<Hash128>;
    using EntryList = dynamic_array<GuidSetPairEntry>;
    template <class T> using GuidMap = std::map<Hash128, T, GIHash128Less>;

    void LoadMissingSystemData(const std::string& folder, const KeyList& wanted);
    void LoadMissingProbeSetData(const std::string& folder, const KeyList& wanted);
    void RegisterLoadedData();
    void RecreateUpdateManager();
    void ApplySystemChange(const KeyList& added, const EntryList& removed);
    void ApplyProbeSetChange(const KeyList& added, const EntryList& removed);
    void RemoveSystemEntry(const GuidSetPairEntry& entry);
    void RemoveProbeSetEntry(const GuidSetPairEntry& entry);
    // Every system and probe set out of the update manager; data kept.
    void RemoveAllFromUpdateManager();
    void Flush();
    // First probe of each probe set: the counts of the sets before it, in
    // the light probes' order.
    bool FindFirstProbe(const Hash128& key, int& first) const;
    // The kit's worker is idle here.
    void UploadAndReleaseAtlases();
    void ClearEverything();

    dynamic_array<Hash128> m_AlbedoRequests{kMemGI};
    dynamic_array<Hash128> m_AlbedoUploads{kMemGI};
    std::uint32_t m_AlbedoGeneration = 0;
    std::uint32_t m_OutputGeneration = 0;
    GIDataStore m_DataStore;
    int m_WorkerThreads = 1;
    GIUpdateManager* m_UpdateManager = nullptr;
    GIKit::RuntimeProperties m_Properties;
    GIGpuTextureAllocator m_TextureAllocator;
    GuidMap<Hash128> m_DataKeyOfGuid;
    GuidMap<AtlasedSystem*> m_Systems;
    GuidMap<GIAtlasRecord*> m_AtlasRecords;
    GuidSet<GIInputLightEntry> m_InputLights;
    GIKit::LightFalloffTable* m_FalloffTable = nullptr;
    float* m_EnvironmentBuffer = nullptr;
    std::size_t m_EnvironmentBufferSize = 0;
    GuidMap<GIKit::BaseProbeSet*> m_ProbeSets;
    dynamic_array<RealtimeProbeOutput> m_ProbeOutput{kMemGI};
    RegisteredSet m_RegisteredSystems;
    RegisteredSet m_RegisteredProbeSets;
    Hash128 m_EnvironmentHash;
    int m_EnvironmentResolution = 8;
    GIKit::Guid m_EnvironmentGuid{0, 8};
    std::uint64_t m_UpdateCount = 0;
    int m_ProcessorCount;
    // The probe sets' first probes, in the light probes' order, as of the
    // last load.
    dynamic_array<Hash128> m_ProbeSetOrder{kMemGI};
};

// Module functions: start-up makes the manager, publishes it as the
// engine's real-time GI interface and fills the player's GI frame step.
void InitializeGIModule();
void CleanupGIModule();
void UpdateGIModule();
// The scene-unloaded callback: the scene's part of the mapping goes, then
// the kit follows with a load from no folder.
void GIOnSceneUnloaded(int sceneHandle);
GIRuntimeManager* GetGIRuntimeManager();
bool HasGIRuntimeManager();
// For tests: a manager made with the processor count, installed as the
// module's (replacing and destroying any earlier one); null uninstalls.
void SetGIRuntimeManagerForTests(GIRuntimeManager* manager);
