#pragma once
// Every piece of precomputed GI data in memory, by the data key of its
// system or probe set: loads through the GI data file readers, remembers
// what is loaded, releases what the scenes no longer list, and makes each
// system's albedo and emission buffers on first request. Main thread only;
// the kit must be done with data before it is unloaded.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GuidSet.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"

#include <cstdint>
#include <map>
#include <string>

struct GISystemRecord
{
    GIKit::SystemInput* inputWorkspace = nullptr;
    void* visibility = nullptr;
    GIKit::SystemCore* systemCore = nullptr;
    GIKit::AlbedoMaterialData* albedoWorkspace = nullptr;
    GINormalTexture* normalTexture = nullptr;
    GIChartMap* chartMap = nullptr;
    // Output width x height RGBA8 texels each, zero-filled when made.
    std::uint8_t* albedoBuffer = nullptr;
    std::uint8_t* emissionBuffer = nullptr;
};

struct GIHash128Less
{
    bool operator()(const Hash128& a, const Hash128& b) const { return GuidSetKeyLess(a, b); }
};

class GIDataStore
{
public:
    using KeySet = GuidSet<Hash128>;

    GIDataStore() = default;
    // Frees the maps and sets only: everything is unloaded before.
    ~GIDataStore() = default;
    GIDataStore(const GIDataStore&) = delete;
    GIDataStore& operator=(const GIDataStore&) = delete;

    bool LoadInputWorkspace(const std::string& directory, const Hash128& key);
    bool LoadVisibility(const std::string& directory, const Hash128& key);
    bool LoadAlbedoWorkspace(const std::string& directory, const Hash128& key);
    // The system core with its normal texture and chart map, or nothing of
    // the system at all.
    bool LoadSystemCore(const std::string& directory, const Hash128& key);
    bool LoadProbeSet(const std::string& directory, const Hash128& key);

    void UnloadSystem(const Hash128& key);
    void UnloadProbeSet(const Hash128& key);
    // Moves what was loaded since the last commit into the loaded sets.
    void CommitLoaded();
    // Unloads every loaded system (probe set) that wanted does not hold.
    void RetainSystems(KeySet& wanted);
    void RetainProbeSets(KeySet& wanted);

    GISystemRecord* FindSystem(const Hash128& key);
    GIKit::ProbeSetCore* FindProbeSet(const Hash128& key);

    // Makes both buffers when the one asked for is still null; null when
    // there is no system core or memory.
    std::uint8_t* GetAlbedoBuffer(GISystemRecord& record);
    std::uint8_t* GetEmissionBuffer(GISystemRecord& record);
    static bool GetOutputSize(const GISystemRecord& record, int& width, int& height);

    KeySet& GetLoadedSystems() { return m_LoadedSystems; }
    KeySet& GetSystemsLoadedSinceCommit() { return m_NewSystems; }
    KeySet& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    KeySet& GetProbeSetsLoadedSinceCommit() { return m_NewProbeSets; }
    std::size_t GetSystemRecordCount() const { return m_Systems.size(); }
    std::size_t GetProbeSetCount() const { return m_ProbeSets.size(); }

private:
    GISystemRecord& RecordFor(const Hash128& key);
    bool MakeBuffers(GISystemRecord& record);

    template <class T>
    using Map = std::map<Hash128, T, GIHash128Less, LabelledAllocator<std::pair<const Hash128, T>, kMemGI, 16>>;

    KeySet m_LoadedSystems;
    KeySet m_NewSystems;
    Map<GISystemRecord> m_Systems;
    KeySet m_LoadedProbeSets;
    KeySet m_NewProbeSets;
    Map<GIKit::ProbeSetCore*> m_ProbeSets;
};
