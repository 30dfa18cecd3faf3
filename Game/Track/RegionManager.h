#pragma once
// RegionManager: the scene's one keeper of the regions: it knows the regions
// of the content catalogue, loads one region's region and zone prefabs (from
// content bundles or from local resources), applies the region's environment
// (ambient light, fog, light mode, lightmaps, scenery), fills the piece pool
// and the prop pool from the zones' definitions, hands the region to the
// track manager and tells its listeners through four events. It is also the
// class-wide access point for the track manager, the track's one random
// generator and the track's log tag. Loading is in RegionLoading.cpp, the
// pools in RegionPools.cpp.
#include "Game/Content/Downloads/RegionManagerBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/ZoneRecord.h"

#include "Platform/ScriptRuntime/System/Delegate.h"

#include <atomic>

namespace OrvexEngine
{
class Renderer;
class Transform;
} // namespace OrvexEngine

namespace Dravik
{
class RemoteDataTable;
class SpawnPool;
} // namespace Dravik

namespace Quenmoor
{

class ContentCatalog;
class ContentCatalogEntry;
class PacingController;
class RandomUtil;
class RegionContentDescriptor;
class TrackManager;
class ZoneContentDescriptor;

class RegionManager : public RegionManagerBase
{
    ZELKOR_CLASS(RegionManager, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using DescriptorList = List<RegionContentDescriptor*>;
    using RegionList = List<zelkor::EngineRef<RegionRecord>>;
    using ZoneList = List<zelkor::EngineRef<ZoneRecord>>;

    static constexpr int32_t kSourceBundles = 0;
    static constexpr int32_t kSourceLocal = 1;
    // A piece variant's preload count by its definition, when its own is 1.
    static int32_t PreloadCountFor(PieceDefinition* definition, int32_t ownCount);

    void Ctor();
    void Awake();
    void OnDestroy();

    // ---- Class-wide access ----
    // The manager in the registry's slot (null when none is there).
    static zelkor::EngineRef<RegionManager> Registered();
    // The track in the slot (the data's face of it taken back to the run's class).
    static TrackManager* GetTrackManager();
    // The track's one random generator (TrackRandom), for scripts.
    static RandomUtil* GetRandom();
    static OrvexEngine::Transform* GetScenery();
    // The first renderer under the scenery, looked up once.
    static OrvexEngine::Renderer* GetSceneryRenderer();
    static OrvexEngine::Color GetShadowTint();
    static bool IsReady();
    static bool IsRegionContentReady(RegionContentDescriptor* descriptor);
    // A catalogue entry's region can be chosen: it describes a region that
    // is in this build and whose load mode can be loaded.
    static bool PassesContentCheck(ContentCatalogEntry* entry);
    static void SetUpTrack();
    static DescriptorList* GetRegionEntries();
    // Every descendant of transform, each child before its own children.
    static void CollectDescendants(OrvexEngine::Transform* transform, List<OrvexEngine::Transform*>* list);
    static void CreatePools();

    // ---- The instance ----
    void AddListeners(DownloadRequiredHandler* downloadRequired, ProgressHandler* progress, LoadedHandler* loaded,
                      FailedHandler* failed) override;
    void RemoveListeners(DownloadRequiredHandler* downloadRequired, ProgressHandler* progress, LoadedHandler* loaded,
                         FailedHandler* failed) override;
    void LoadDefaultRegion();
    void UnloadRegion();
    void OnRegionBundleLoaded(System::String* file);
    void OnRegionBundleFailed(System::String* file, System::String* reason);
    void OnZoneBundleLoaded(System::String* file);
    void OnZoneBundleFailed(System::String* file, System::String* reason);
    void OnRegionBundleProgress(System::String* file, float value);
    void OnZoneBundleProgress(System::String* file, float value);
    System::String* GetLastFailure() { return LastFailure; }
    // The region's environment onto the renderer, then RegionLoaded a frame
    // later.
    void ApplyEnvironment();
    // The end-of-load step ApplyEnvironment's routine runs after its frame.
    void FinishLoading();

    System::Event<void(bool)> DownloadRequired;
    System::Event<void(float)> LoadProgress;
    System::Event<void(bool, int32_t)> RegionLoaded;
    System::Event<void(int32_t)> BundleFailed;
    ContentCatalog* Catalog;
    DescriptorList* RegionEntries;
    RegionList* RegionRecords;
    ZoneList* ZoneRecords;
    zelkor::EngineRef<OrvexEngine::Transform> SceneryRoot;
    zelkor::EngineRef<OrvexEngine::Renderer> SceneryRenderer;
    float Progress;
    int32_t PendingBundles;
    int32_t FailedBundles;
    List<System::String*>* RequestedBundles;
    bool Ready;
    bool AbortOnFailure;
    // Where regions load from, as the scene sets it (kSourceBundles or
    // kSourceLocal; -1 keeps the class-wide ContentSource as it is).
    int32_t Source;
    System::String* LastFailure;

    static System::String* LocalContentRoot;
    static int32_t ContentSource;
    static bool OverrideContentFlag;
    static bool SavedContentFlag;
    static zelkor::EngineRef<PacingController> DefaultPacing;
    // Written when a catalogue arrives during loading.
    static std::atomic<bool> RefreshPending;

    static System::String* DefaultPacingName() { return ZSTR("DefaultPacing"); }
    static System::String* PiecePoolName() { return ZSTR("TrackPieces"); }
    static System::String* PropPoolName() { return ZSTR("TrackProps"); }
    // The player setting of the region the first run starts in (empty: the
    // catalogue's choice); the content server's and the cache folder's are
    // the content downloads' (RequiredContent).
    static System::String* StartRegionKey() { return ZSTR("StartRegion"); }
    static void UseContentServer();
    static System::String* ExcludedReason() { return ZSTR("The region's content is not included in this build."); }
    static void ResetForTests();

protected:
    void TakeCatalog(ContentCatalog* catalog) override;
    void LoadNamedRegion(System::String* name) override;
    RegionContentDescriptor* FindRegion(int32_t id) override;

private:
    void RebuildRegionList();
    void LoadDescriptor(RegionContentDescriptor* descriptor);
    void RequestBundles(RegionContentDescriptor* descriptor);
    void LoadLocal(RegionContentDescriptor* descriptor);
    OrvexEngine::GameObject* LoadLocalPrefab(System::String* folder, System::String* name);
    void RequestBundle(Dravik::RemoteDataTable* table, System::String* file, bool download, bool zone);
    void RecomputeProgress();
    void Abort();
    bool AnyRequested();
    RegionContentDescriptor* FindRegionByFile(System::String* file);
    ZoneContentDescriptor* FindZoneByFile(System::String* file);
    template <class Record> Record* TakeBundleRecord(System::String* file);
    void BundleFailedCommon(System::String* file, System::String* reason, bool zone);
    void UnregisterPieces(Dravik::SpawnPool* piecePool);
    static void SelectRevisions(RegionContentDescriptor* descriptor);
    static System::Collections::IEnumerator* FinishAfterFrame(RegionManager* self);
};

} // namespace Quenmoor

namespace Quenmoor
{

// The props of a region or zone prefab that go into the prop pool.
class PropPoolList : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PropPoolList, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>* Prefabs;
};

} // namespace Quenmoor
