/*
 * Looks after the track's current region around the loading itself: it turns the catalogue into
 * the list of regions, sets up scenery, fog and lighting, reports the outcome and clears it all
 * away. Awake puts the manager in a shared slot, and the class-wide methods find it there. Once a
 * load has ended ApplyEnvironment runs, and FinishLoading follows at the end of the frame and
 * raises RegionLoaded. SetUpTrack needs the region record in place before it is called. A
 * catalogue that arrives during a load waits in RefreshPending until FinishLoading rebuilds the
 * list.
 */
#include "Game/Track/RegionManager.h"

#include "Game/Track/Pickup.h"

#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/RegionFog.h"
#include "Game/Track/RegionLightMode.h"
#include "Game/Track/TrackManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RegionManager, "", "RegionManager", "Game")
{
    using Quenmoor::RegionManager;
    ZELKOR_FIELD(DownloadRequired, Private);
    ZELKOR_FIELD(LoadProgress, Private);
    ZELKOR_FIELD(RegionLoaded, Private);
    ZELKOR_FIELD(BundleFailed, Private);
    ZELKOR_FIELD(Catalog, Private).NotSerialized();
    ZELKOR_FIELD(RegionEntries, Private).NotSerialized();
    ZELKOR_FIELD(RegionRecords, Private).NotSerialized();
    ZELKOR_FIELD(ZoneRecords, Private).NotSerialized();
    ZELKOR_FIELD(SceneryRoot, Private).NotSerialized();
    ZELKOR_FIELD(SceneryRenderer, Private).NotSerialized();
    ZELKOR_FIELD(Progress, Private).NotSerialized();
    ZELKOR_FIELD(PendingBundles, Private).NotSerialized();
    ZELKOR_FIELD(FailedBundles, Private).NotSerialized();
    ZELKOR_FIELD(RequestedBundles, Private).NotSerialized();
    ZELKOR_FIELD(Ready, Private).NotSerialized();
    ZELKOR_FIELD(AbortOnFailure, Public);
    ZELKOR_FIELD(Source, Public);
    ZELKOR_FIELD(LastFailure, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(LocalContentRoot, Public);
    ZELKOR_STATIC_FIELD(ContentSource, Public);
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_STATIC_FIELD(trackManager, Public);
    // The track's generator lives with the data that draws from it.
    b.StaticField("random", &TrackRandom::generator, zelkor::Public);
    ZELKOR_STATIC_FIELD(OverrideContentFlag, Public);
    ZELKOR_STATIC_FIELD(SavedContentFlag, Public);
    ZELKOR_STATIC_FIELD(DefaultPacing, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(GetTrackManager);
    ZELKOR_METHOD(GetRandom);
    ZELKOR_METHOD(GetScenery);
    ZELKOR_METHOD(GetSceneryRenderer);
    ZELKOR_METHOD(GetShadowTint);
    ZELKOR_METHOD(IsReady);
    ZELKOR_METHOD(IsRegionContentReady);
    ZELKOR_METHOD(PassesContentCheck);
    ZELKOR_METHOD(SetCatalog);
    ZELKOR_METHOD(SetUpTrack);
    ZELKOR_METHOD(LoadRegion);
    ZELKOR_METHOD(GetRegionEntries);
    ZELKOR_METHOD(FindRegionById);
    ZELKOR_METHOD(CollectDescendants);
    ZELKOR_METHOD(CreatePools);
    ZELKOR_METHOD(AddListeners);
    ZELKOR_METHOD(RemoveListeners);
    ZELKOR_METHOD(LoadDefaultRegion);
    ZELKOR_METHOD(UnloadRegion);
    ZELKOR_METHOD(OnRegionBundleLoaded);
    ZELKOR_METHOD(OnRegionBundleFailed);
    ZELKOR_METHOD(OnZoneBundleLoaded);
    ZELKOR_METHOD(OnZoneBundleFailed);
    ZELKOR_METHOD(OnRegionBundleProgress);
    ZELKOR_METHOD(OnZoneBundleProgress);
    ZELKOR_METHOD(GetLastFailure);
    ZELKOR_METHOD(ApplyEnvironment);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PropPoolList, "", "PropPoolList", "Game")
{
    using Quenmoor::PropPoolList;
    ZELKOR_FIELD(Prefabs, Public);
}

namespace Quenmoor
{

using System::String;

String* RegionManager::LocalContentRoot = nullptr;
// Shared by the whole class. Awake may replace it from the component's Source, and a content
// server setting then forces it back to bundles.
int32_t RegionManager::ContentSource = RegionManager::kSourceBundles;
bool RegionManager::OverrideContentFlag = false;
// Holds the content manager's load switch from RequestBundles until ApplyEnvironment puts it back;
// it has a use just while OverrideContentFlag is set.
bool RegionManager::SavedContentFlag = false;
// Made once by TakeCatalog and kept from region to region; UnloadRegion leaves it alone.
zelkor::EngineRef<PacingController> RegionManager::DefaultPacing;
std::atomic<bool> RegionManager::RefreshPending{false};

namespace
{
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

RegionManager* LiveInstance()
{
    // The slot holds the manager by the face the data sees; this is the one
    // place that takes it back to the track's own class.
    return zelkor::As<RegionManager>(RegionManagerBase::Live());
}

// No preset on the region: mode 0, the game's default lighting.
int32_t Classify(String* text)
{
    String* detail = nullptr;
    return static_cast<int32_t>(Dravik::ContentManager::ClassifyFailure(text ? text : ZSTR(""), detail));
}
} // namespace

void PropPoolList::Ctor()
{
    ZelkorBehaviour::Ctor();
    Prefabs = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>::New();
}

// The lists are made once and afterwards cleared, not replaced, so a list handed out by
// GetRegionEntries shows later rebuilds.
void RegionManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    RegionEntries = DescriptorList::New();
    RegionRecords = RegionList::New();
    ZoneRecords = ZoneList::New();
    RequestedBundles = List<String*>::New();
    AbortOnFailure = true;
    Source = -1;
    LastFailure = ZSTR("");
}

void RegionManager::Awake()
{
    // A second manager leaves before it touches the slot, the content source or the registry, so
    // the first one's set-up stands.
    if (RegionManager* existing = LiveInstance(); existing && existing != this)
    {
        LogError(ZSTR("A second region manager woke up; {0} is the region manager"),
                 existing->get_gameObject()->get_name());
        return;
    }
    Instance = this;
    trackManager = GetComponent<TrackManager>();
    if (Source == kSourceBundles || Source == kSourceLocal)
        ContentSource = Source;
    // Comes after Source is read, so a content server in the player's settings wins over a local
    // source.
    UseContentServer();
    if (!Alive(GameRegistry::regionManager.Get()))
        GameRegistry::regionManager = this;
}

// The player's content server setting (empty: none). With a server the
// regions come as bundles: the shipped ones built in, the downloaded ones
// fetched from it into the cache under the player's data.
void RegionManager::UseContentServer()
{
    String* url = OrvexEngine::PlayerPrefs::GetString(RequiredContent::ContentServerKey(), String::Empty());
    if (String::IsNullOrEmpty(url))
        return;
    Dravik::ContentManager::set_RemoteRoot(url);
    // Roots that are already set are kept; the defaults fill just the empty ones.
    if (String::IsNullOrEmpty(Dravik::ContentManager::get_CacheRoot()))
        Dravik::ContentManager::set_CacheRoot(
            System::IO::Path::Combine(OrvexEngine::Application::get_persistentDataPath(), RequiredContent::ContentCacheFolder()));
    if (String::IsNullOrEmpty(Dravik::ContentManager::get_BuiltInRoot()))
        Dravik::ContentManager::set_BuiltInRoot(OrvexEngine::Application::get_streamingAssetsPath());
    ContentSource = kSourceBundles;
}

void RegionManager::OnDestroy()
{
    // A manager turned away in Awake does not own the slot, and its end must not empty it.
    if (Instance.Get() == this)
        Instance = nullptr;
}

// ---- Class-wide access ---------------------------------------------------------------

zelkor::EngineRef<RegionManager> RegionManager::Registered()
{
    // The registry holds the manager by the face the data sees.
    return zelkor::EngineRef<RegionManager>(zelkor::As<RegionManager>(GameRegistry::regionManager.Get()));
}

TrackManager* RegionManager::GetTrackManager()
{
    // TrackManager is the one class of the track's face.
    return static_cast<TrackManager*>(trackManager.Get());
}

RandomUtil* RegionManager::GetRandom()
{
    return TrackRandom::Get();
}

OrvexEngine::Transform* RegionManager::GetScenery()
{
    RegionManager* instance = LiveInstance();
    return instance ? instance->SceneryRoot.Get() : nullptr;
}

// The renderer is searched for on first use and kept until UnloadRegion clears it with the
// scenery. If the search finds none, the next call searches again.
OrvexEngine::Renderer* RegionManager::GetSceneryRenderer()
{
    RegionManager* instance = LiveInstance();
    if (!instance || !instance->SceneryRoot)
        return nullptr;
    if (!instance->SceneryRenderer)
        instance->SceneryRenderer = instance->SceneryRoot->GetComponentInChildren<OrvexEngine::Renderer>();
    return instance->SceneryRenderer.Get();
}

OrvexEngine::Color RegionManager::GetShadowTint()
{
    TrackManager* manager = GetTrackManager();
    if (!Alive(manager))
        return OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    RegionRecord* region = manager->GetRegion();
    return Alive(region) ? region->ShadowTint : OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f);
}

bool RegionManager::IsReady()
{
    RegionManager* instance = LiveInstance();
    if (!instance)
    {
        LogError(ZSTR("There is no region manager to ask whether the region is ready"));
        return false;
    }
    return instance->Ready;
}

bool RegionManager::IsRegionContentReady(RegionContentDescriptor* descriptor)
{
    return RegionContentDescriptor::IsContentReady(descriptor);
}

// While a region or zone is marked requested the catalogue is stored but the list stays as it is,
// because the bundle callbacks find their descriptors through that list and would lose track of
// their progress without it. Otherwise the list is rebuilt at once, and the default pacing is made
// if there is none yet.
void RegionManager::TakeCatalog(ContentCatalog* catalog)
{
    RegionManager* instance = this;
    instance->Catalog = catalog;
    if (instance->AnyRequested())
    {
        // Loading goes on over the old list; the new one follows its end.
        RefreshPending.store(true);
        return;
    }
    instance->RebuildRegionList();
    if (Alive(DefaultPacing.Get()))
        return;
    String* path = String::Concat(LogTag(), ZSTR("/"), DefaultPacingName());
    auto* prefab = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::LoadByPath(path));
    if (!Alive(prefab))
    {
        LogError(ZSTR("The default pacing {0} is missing"), path);
        return;
    }
    auto* made = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
    PacingController* pacing = Alive(made) ? made->GetComponent<PacingController>() : nullptr;
    if (!Alive(pacing))
    {
        LogError(ZSTR("The default pacing {0} could not be made"), path);
        return;
    }
    DefaultPacing = pacing;
}

// A bundle lives in the folder of the revision the game's data version
// takes; left unselected, every bundle is looked for in revision 0.
void RegionManager::SelectRevisions(RegionContentDescriptor* descriptor)
{
    Dravik::VersionNumber* dataVersion = GameDataManager::GetDataContext();
    if (!dataVersion)
        return;
    // A zone is a data table of its own with its own bundle, so selecting the region's revision
    // does not cover its zones.
    Dravik::RemoteDataTable::Initialize(descriptor, dataVersion);
    if (descriptor->Zones)
        for (ZoneContentDescriptor* zone : *descriptor->Zones)
            if (zone)
                Dravik::RemoteDataTable::Initialize(zone, dataVersion);
}

// Entries without a descriptor are left out, so the list may be shorter than the catalogue. With
// no catalogue it ends up empty, and LoadNamedRegion then logs an error instead of loading.
void RegionManager::RebuildRegionList()
{
    RegionEntries->Clear();
    if (Catalog)
        if (auto* entries = Catalog->GetEntries())
        {
            RegionEntries->set_Capacity(entries->get_Count());
            for (ContentCatalogEntry* entry : *entries)
                if (entry && entry->descriptor)
                {
                    SelectRevisions(entry->descriptor);
                    RegionEntries->Add(entry->descriptor);
                }
        }
    RefreshPending.store(false);
}

// The marks are set by RequestBundles and cleared by UnloadRegion, so this can still be true after
// the last bundle has arrived. A region loaded from local prefabs does not set them.
bool RegionManager::AnyRequested()
{
    for (RegionContentDescriptor* descriptor : *RegionEntries)
    {
        if (!descriptor)
            continue;
        if (descriptor->Requested)
            return true;
        if (descriptor->Zones)
            for (ZoneContentDescriptor* zone : *descriptor->Zones)
                if (zone && zone->Requested)
                    return true;
    }
    return false;
}

void RegionManager::SetUpTrack()
{
    // A new generator is made at each set-up, before Init, so a draw made during Init already
    // comes from it.
    TrackRandom::generator = zelkor::New<RandomUtil>();
    TrackManager* manager = GetTrackManager();
    RegionManager* instance = LiveInstance();
    if (!Alive(manager) || !instance)
    {
        LogError(ZSTR("There is no track manager to set the region up on"));
        return;
    }
    if (instance->RegionRecords->get_Count() == 0)
    {
        LogError(ZSTR("There is no region to set the track up with"));
        return;
    }
    // The first record is the region in play, and the zone list goes over as it stands.
    // DefaultPacing may still be null here if its prefab was missing.
    manager->Init((*instance->RegionRecords)[0].Get(), instance->ZoneRecords, DefaultPacing.Get());
}

RegionManager::DescriptorList* RegionManager::GetRegionEntries()
{
    RegionManager* instance = LiveInstance();
    return instance ? instance->RegionEntries : nullptr;
}

RegionContentDescriptor* RegionManager::FindRegion(int32_t id)
{
    for (RegionContentDescriptor* descriptor : *RegionEntries)
        if (descriptor && descriptor->Id == id)
            return descriptor;
    return nullptr;
}

// Adds to the list without clearing it, parents before their children, and leaves the starting
// transform out. For a root with children left and right, where left has a child leaf, the list
// gets left, leaf, right. A dead transform or a null list ends the walk quietly.
void RegionManager::CollectDescendants(OrvexEngine::Transform* transform, List<OrvexEngine::Transform*>* list)
{
    if (!Alive(transform) || !list)
        return;
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        OrvexEngine::Transform* child = transform->GetChild(i);
        list->Add(child);
        CollectDescendants(child, list);
    }
}

// ---- Listeners ---------------------------------------------------------------------

void RegionManager::AddListeners(DownloadRequiredHandler* downloadRequired, ProgressHandler* progress,
                                 LoadedHandler* loaded, FailedHandler* failed)
{
    if (downloadRequired)
        DownloadRequired += downloadRequired;
    if (progress)
        LoadProgress += progress;
    if (loaded)
        RegionLoaded += loaded;
    if (failed)
        BundleFailed += failed;
}

void RegionManager::RemoveListeners(DownloadRequiredHandler* downloadRequired, ProgressHandler* progress,
                                    LoadedHandler* loaded, FailedHandler* failed)
{
    if (downloadRequired)
        DownloadRequired -= downloadRequired;
    if (progress)
        LoadProgress -= progress;
    if (loaded)
        RegionLoaded -= loaded;
    if (failed)
        BundleFailed -= failed;
}

// ---- Environment ---------------------------------------------------------------------

void RegionManager::ApplyEnvironment()
{
    // This also runs after a failed load, perhaps with no region record. Then region is null, the
    // fog goes off, the light mode is reset and the lightmaps are emptied, and the coroutine still
    // runs so that the listeners get their answer.
    RegionRecord* region = RegionRecords->get_Count() > 0 ? (*RegionRecords)[0].Get() : nullptr;
    if (!Alive(region))
        region = nullptr;
    if (region)
    {
        if (OrvexEngine::GameObject* skybox = region->SkyboxPrefab.Get(); Alive(skybox))
        {
            auto* made =
                zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(skybox));
            if (Alive(made))
                SceneryRoot = made->get_transform();
        }
        OrvexEngine::RenderSettings::set_ambientLight(region->AmbientColor);
    }
    RegionFog* fog = region ? region->GetComponent<RegionFog>() : nullptr;
    if (Alive(fog))
    {
        GameSettings::SetFogEnabled(true);
        fog->Apply();
        fog->Register();
    }
    else
    {
        // Both the game's setting and the engine's own switch are turned off, so the last region's
        // fog does not stay on.
        GameSettings::SetFogEnabled(false);
        OrvexEngine::RenderSettings::set_fog(false);
    }
    RegionLightMode* lightMode = region ? region->GetComponent<RegionLightMode>() : nullptr;
    if (Alive(lightMode))
        lightMode->Apply();
    else
        RegionLightMode::Reset();
    // A region without lightmaps gives an empty array, which replaces the array set for the region
    // before.
    const int32_t lightmapCount = region && region->Lightmaps ? region->Lightmaps->get_Count() : 0;
    auto* lightmaps = System::Array<OrvexEngine::LightmapData*>::New(lightmapCount);
    for (int32_t i = 0; i < lightmapCount; ++i)
    {
        auto* entry = zelkor::New<OrvexEngine::LightmapData>();
        entry->SetLightmap((*region->Lightmaps)[i].Get());
        (*lightmaps)[i] = entry;
    }
    OrvexEngine::LightmapSettings::set_lightmaps(lightmaps);
    // The counterpart of the step in RequestBundles that saved the switch and turned it on.
    if (OverrideContentFlag)
        Dravik::ContentManager::SetLoadSwitch(SavedContentFlag);
    StartCoroutine(FinishAfterFrame(this));
}

System::Collections::IEnumerator* RegionManager::FinishAfterFrame(RegionManager* self)
{
    // Control goes back to the caller here. The bundles are released and the listeners called once
    // the frame is over, so RegionLoaded does not arrive inside the LoadNamedRegion call that
    // caused it.
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    self->FinishLoading();
}

void RegionManager::FinishLoading()
{
    // With no failed bundles, one region record and three zone records this is true. One failed
    // bundle makes it false even if the same records arrived.
    const bool success = FailedBundles < 1 && RegionRecords->get_Count() > 0 && ZoneRecords->get_Count() > 0;
    if (!success)
    {
        RegionRecord* region = RegionRecords->get_Count() > 0 ? (*RegionRecords)[0].Get() : nullptr;
        LogError(ZSTR("Region {0} did not load: {1} failed bundles, {2} region and {3} zone records"),
                 Alive(region) && region->Name ? region->Name : ZSTR("(no region)"), FailedBundles,
                 RegionRecords->get_Count(), ZoneRecords->get_Count());
    }
    // The flag is false after a good load and true after a failed one. The names stay listed after
    // a good load, so UnloadRegion can go over the same files again with true.
    for (String* file : *RequestedBundles)
        Dravik::ContentManager::UnloadBundle(file, !success);
    if (!success)
        RequestedBundles->Clear();
    // The collection comes first, so assets held by nothing but dead script objects count as
    // unused in the next call.
    System::GC::Collect();
    OrvexEngine::Resources::UnloadUnusedAssets();
    RegionLoaded.Raise(success, Classify(LastFailure));
    // Rebuilt after the listeners have run, so descriptors they look up during RegionLoaded are
    // still those of the list this load used.
    if (RefreshPending.load())
        RebuildRegionList();
}

// ---- Unloading -----------------------------------------------------------------------

void RegionManager::UnloadRegion()
{
    // The track and the pools are emptied first, while the records and prefabs their instances
    // came from still exist.
    if (TrackManager* manager = GetTrackManager(); Alive(manager))
    {
        manager->Reset();
        Dravik::SpawnPool* piecePool = nullptr;
        // The pools forget this region's prefabs too: the next region's
        // CreatePools finds them empty and fills them with its own.
        if (Dravik::PoolKit::AllPools()->TryGetValue(PiecePoolName(), piecePool) && Alive(piecePool))
        {
            UnregisterPieces(piecePool);
            piecePool->ClearPool();
        }
        Dravik::SpawnPool* propPool = nullptr;
        if (Dravik::PoolKit::AllPools()->TryGetValue(PropPoolName(), propPool) && Alive(propPool))
        {
            propPool->DespawnAllInstances();
            propPool->ClearPool();
        }
        // The pickup prefabs are cleared along with the pools, so the next region does not start
        // with this one's.
        for (auto& prefab : Pickup::kindPrefabs)
            prefab = nullptr;
    }
    if (OrvexEngine::Transform* scenery = SceneryRoot.Get(); Alive(scenery))
        OrvexEngine::Object::DestroyNow(scenery->get_gameObject());
    SceneryRoot = nullptr;
    // The cached renderer belonged to the destroyed scenery; left in place, it could keep
    // GetSceneryRenderer from searching the next region's.
    SceneryRenderer = nullptr;
    // The record is a component on the copied prefab, so destroying its game object takes the
    // whole copy with it. The lists are cleared further down, once both loops are done with them.
    for (const zelkor::EngineRef<RegionRecord>& record : *RegionRecords)
        if (record)
            OrvexEngine::Object::DestroyNow(record->get_gameObject());
    for (const zelkor::EngineRef<ZoneRecord>& record : *ZoneRecords)
        if (record)
            OrvexEngine::Object::DestroyNow(record->get_gameObject());
    for (RegionContentDescriptor* descriptor : *RegionEntries)
    {
        if (!descriptor)
            continue;
        // A progress left at 1.0 would make BundleFailedCommon take the next load's failure for
        // one already answered, and a mark left set would hold back TakeCatalog.
        descriptor->Progress = 0.0f;
        descriptor->Requested = false;
        if (descriptor->Zones)
            for (ZoneContentDescriptor* zone : *descriptor->Zones)
                if (zone)
                {
                    zone->Progress = 0.0f;
                    zone->Requested = false;
                }
    }
    // FinishLoading counts a load as failed if this is above 0, so an old failure must not carry
    // over.
    FailedBundles = 0;
    Progress = 0.0f;
    PendingBundles = 0;
    RegionRecords->Clear();
    ZoneRecords->Clear();
    for (String* file : *RequestedBundles)
        Dravik::ContentManager::UnloadBundle(file, true);
    RequestedBundles->Clear();
    System::GC::Collect();
    OrvexEngine::Resources::UnloadUnusedAssets();
    RegionLightMode::Reset();
    Ready = false;
}

// The static fields outlive a manager, so this puts those below back to their starting values. No
// object is destroyed: a live manager loses its slot, and the pacing is made again by a later
// TakeCatalog.
void RegionManager::ResetForTests()
{
    Instance = nullptr;
    trackManager = nullptr;
    TrackRandom::generator = nullptr;
    LocalContentRoot = nullptr;
    ContentSource = kSourceBundles;
    OverrideContentFlag = false;
    SavedContentFlag = false;
    DefaultPacing = nullptr;
    RefreshPending.store(false);
}

} // namespace Quenmoor
