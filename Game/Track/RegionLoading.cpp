// RegionManager: choosing a region, loading its records from content bundles
// or local resources, and the bundle callbacks.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/ZoneRecord.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

namespace Quenmoor
{

using Dravik::ContentManager;
using System::String;

namespace
{
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

OrvexEngine::GameObject* Instantiated(OrvexEngine::GameObject* prefab)
{
    return zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
}

String* FileOf(String* bundleName)
{
    // The bundle callbacks carry this string and no descriptor, so it has to be built the same way
    // for a request and for the search that matches the answer to it.
    return String::Concat(bundleName, ContentManager::GetBundleFileSuffix());
}

// A zone's definitions are prepared as the zone arrives: the variant weights
// the pieces are picked by exist before the first piece is placed, whether
// or not the pools are made.
void PrepareDefinitions(ZoneRecord* record)
{
    if (record->Definitions)
        for (PieceDefinition* definition : *record->Definitions)
            if (definition)
                definition->Prepare(nullptr);
}
} // namespace

bool RegionManager::PassesContentCheck(ContentCatalogEntry* entry)
{
    return entry && entry->PassesContentCheck();
}

// An unknown name returns before anything is touched, so the region in play stays loaded. For a
// known one the order matters: listeners hear whether a download is needed, then the old region
// goes, and then the new descriptor is loaded. UnloadRegion clears the Requested and Progress
// marks, so it must not come after LoadDescriptor.
void RegionManager::LoadNamedRegion(String* name)
{
    if (RegionEntries->get_Count() == 0)
    {
        LogError(ZSTR("There are no regions to load {0} from"), name);
        return;
    }
    RegionContentDescriptor* chosen = nullptr;
    for (RegionContentDescriptor* descriptor : *RegionEntries)
        if (descriptor && String::Equals(descriptor->Name, name))
        {
            chosen = descriptor;
            break;
        }
    if (!chosen)
        return;
    DownloadRequired.Raise(!IsRegionContentReady(chosen));
    UnloadRegion();
    LoadDescriptor(chosen);
    // Local loading is finished on return, so its environment is applied here. RequestBundles
    // leaves Ready false on its way out, and for bundles the callbacks apply it.
    if (Ready)
        ApplyEnvironment();
}

void RegionManager::LoadDefaultRegion()
{
    if (RegionEntries->get_Count() > 0)
        LoadNamedRegion(GameTextKeys::GetDefaultKey());
    else
        LogError(ZSTR("There are no regions to load the default one from"));
}

void RegionManager::LoadDescriptor(RegionContentDescriptor* descriptor)
{
    if (ContentSource == kSourceBundles)
        RequestBundles(descriptor);
    else
        LoadLocal(descriptor);
}

void RegionManager::RequestBundle(Dravik::RemoteDataTable* table, String* file, bool download, bool zone)
{
    // Counted before the request: a request the content manager refuses at
    // once answers inside it.
    ++PendingBundles;
    // FinishLoading and UnloadRegion walk this list to release the bundles, so a file is listed
    // even if its request then fails.
    RequestedBundles->Add(file);
    using Progress = ContentManager::BundleProgressHandler;
    using Ready = ContentManager::BundleReadyHandler;
    using Failed = ContentManager::BundleFailedHandler;
    // The two sets of callbacks differ in where they look the file up, among the regions or among
    // the zones, and in the record type they take out of the bundle.
    if (zone)
        ContentManager::RequestBundle(file, table, download ? 1 : 0, false,
                                      Progress::Bind<&RegionManager::OnZoneBundleProgress>(this),
                                      Ready::Bind<&RegionManager::OnZoneBundleLoaded>(this),
                                      Failed::Bind<&RegionManager::OnZoneBundleFailed>(this));
    else
        ContentManager::RequestBundle(file, table, download ? 1 : 0, false,
                                      Progress::Bind<&RegionManager::OnRegionBundleProgress>(this),
                                      Ready::Bind<&RegionManager::OnRegionBundleLoaded>(this),
                                      Failed::Bind<&RegionManager::OnRegionBundleFailed>(this));
}

void RegionManager::RequestBundles(RegionContentDescriptor* descriptor)
{
    Progress = 0.0f;
    Ready = false;
    String* file = FileOf(descriptor->GetBundleName());
    if (!descriptor->IsIncluded())
    {
        // Its names never reach the content manager.
        LogError(ZSTR("Region bundle {0} is not included"), file);
        // No request was made, so no callback will end this load. The failure is counted and
        // raised here, and ApplyEnvironment starts the coroutine in which FinishLoading raises
        // RegionLoaded with success false.
        LastFailure = ExcludedReason();
        ++FailedBundles;
        String* detail = nullptr;
        BundleFailed.Raise(static_cast<int32_t>(ContentManager::ClassifyFailure(LastFailure, detail)));
        ApplyEnvironment();
        return;
    }
    if (!RegionContentDescriptor::IsLoadable(descriptor->LoadMode))
    {
        LogError(ZSTR("Region bundle {0} has load mode {1}, which cannot be loaded"), file,
                 static_cast<int32_t>(descriptor->LoadMode));
        return;
    }
    if (OverrideContentFlag)
    {
        // ApplyEnvironment puts this value back when the load ends.
        SavedContentFlag = ContentManager::GetLoadSwitch();
        ContentManager::SetLoadSwitch(true);
    }
    const bool download = descriptor->LoadMode == RegionLoadMode::Download;
    // Set before the request, because FindRegionByFile skips descriptors that are not requested
    // and an answer may come inside RequestBundle.
    descriptor->Requested = true;
    RequestBundle(descriptor, file, download, false);
    if (descriptor->Zones)
        for (ZoneContentDescriptor* zone : *descriptor->Zones)
        {
            if (!zone)
                continue;
            // A zone left out here is not counted as pending or failed, so the region can still
            // load with its other zones.
            if (!zone->IsIncluded())
            {
                LogError(ZSTR("Zone {0} of region {1} is not included"), zone->Id, descriptor->Name);
                continue;
            }
            zone->Requested = true;
            RequestBundle(zone, FileOf(zone->GetBundleName()), download, true);
        }
    Ready = false;
}

OrvexEngine::GameObject* RegionManager::LoadLocalPrefab(String* folder, String* name)
{
    if (ContentSource != kSourceLocal)
    {
        LogError(ZSTR("Content source {0} cannot load local prefabs"), ContentSource);
        return nullptr;
    }
    String* root = LocalContentRoot ? LocalContentRoot : ZSTR("");
    String* path = System::IO::Path::Combine(root, folder ? folder : ZSTR(""), name ? name : ZSTR(""));
    auto* prefab = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::LoadByPath(path));
    return Alive(prefab) ? prefab : nullptr;
}

// Works through in one go, without callbacks or pending counts, and does not set the Requested
// marks. A missing prefab or record is logged and passed over, so the remaining zones still get
// their turn.
void RegionManager::LoadLocal(RegionContentDescriptor* descriptor)
{
    if (!descriptor->IsIncluded())
        LogError(ZSTR("Region prefab {0} of {1} is missing (content source {2})"), descriptor->Name,
                 descriptor->GetBundleName(), ContentSource);
    else if (OrvexEngine::GameObject* prefab = LoadLocalPrefab(descriptor->Folder, descriptor->GetPrefabName()))
    {
        OrvexEngine::GameObject* made = Instantiated(prefab);
        RegionRecord* record = Alive(made) ? made->GetComponent<RegionRecord>() : nullptr;
        if (Alive(record))
            RegionRecords->Add(record);
        else
            LogError(ZSTR("Region prefab {0} has no region record"), prefab->get_name());
    }
    else
        LogError(ZSTR("Region prefab {0} of {1} is missing (content source {2})"), descriptor->GetPrefabName(),
                 descriptor->Name, ContentSource);
    if (descriptor->Zones)
        for (ZoneContentDescriptor* zone : *descriptor->Zones)
        {
            if (!zone)
                continue;
            if (!zone->IsIncluded())
            {
                LogError(ZSTR("Zone {0} of region {1} is not included"), zone->Id, descriptor->Name);
                continue;
            }
            OrvexEngine::GameObject* prefab = LoadLocalPrefab(zone->Folder, zone->GetPrefabName());
            if (!prefab)
            {
                LogError(ZSTR("Zone prefab {0} of {1} is missing (content source {2})"), zone->GetPrefabName(),
                         descriptor->Name, ContentSource);
                continue;
            }
            OrvexEngine::GameObject* made = Instantiated(prefab);
            ZoneRecord* record = Alive(made) ? made->GetComponent<ZoneRecord>() : nullptr;
            if (Alive(record))
            {
                PrepareDefinitions(record);
                ZoneRecords->Add(record);
            }
            else
                LogError(ZSTR("Zone prefab {0} has no zone record"), prefab->get_name());
        }
    // One region record and one zone record are enough: with two zones found out of three, 1 > 0
    // and 2 > 0 make the region ready.
    Ready = RegionRecords->get_Count() > 0 && ZoneRecords->get_Count() > 0;
    Progress = 1.0f;
}

// ---- Bundle callbacks ------------------------------------------------------------------

RegionContentDescriptor* RegionManager::FindRegionByFile(String* file)
{
    // Descriptors without the Requested mark are passed over. On null the callers go on without
    // storing a progress for the file.
    for (RegionContentDescriptor* descriptor : *RegionEntries)
        if (descriptor && descriptor->Requested && String::Equals(FileOf(descriptor->GetBundleName()), file))
            return descriptor;
    return nullptr;
}

ZoneContentDescriptor* RegionManager::FindZoneByFile(String* file)
{
    for (RegionContentDescriptor* descriptor : *RegionEntries)
        if (descriptor && descriptor->Zones)
            for (ZoneContentDescriptor* zone : *descriptor->Zones)
                if (zone && zone->Requested && String::Equals(FileOf(zone->GetBundleName()), file))
                    return zone;
    return nullptr;
}

// The total is the plain mean over the requested regions and zones, whatever their sizes. A region
// at 1.0 with zones at 0.5 and 0.0 gives 1.5 / 3 = 0.5. With nothing requested the divisor is held
// at 1, so the result is 0 rather than a division by zero.
void RegionManager::RecomputeProgress()
{
    float sum = 0.0f;
    int32_t count = 0;
    for (RegionContentDescriptor* descriptor : *RegionEntries)
    {
        if (!descriptor)
            continue;
        if (descriptor->Requested)
        {
            sum += descriptor->Progress;
            ++count;
        }
        if (descriptor->Zones)
            for (ZoneContentDescriptor* zone : *descriptor->Zones)
                if (zone && zone->Requested)
                {
                    sum += zone->Progress;
                    ++count;
                }
    }
    Progress = sum / static_cast<float>(count > 1 ? count : 1);
    LoadProgress.Raise(Progress);
}

// The main asset is tried first; if it is not a prefab carrying the record, the bundle's assets
// are searched and the first that does is taken. What is returned sits on a fresh copy, not on the
// prefab, because UnloadRegion later destroys the record's game object. Null means no asset had
// the record or the copy could not be made.
template <class Record> Record* RegionManager::TakeBundleRecord(String* file)
{
    OrvexEngine::GameObject* prefab = zelkor::As<OrvexEngine::GameObject>(ContentManager::GetMainAsset(file));
    if (!Alive(prefab) || !Alive(prefab->GetComponent<Record>()))
    {
        prefab = nullptr;
        if (auto* assets = ContentManager::GetBundleAssets(file))
            for (OrvexEngine::Object* asset : *assets)
                if (auto* candidate = zelkor::As<OrvexEngine::GameObject>(asset);
                    Alive(candidate) && Alive(candidate->GetComponent<Record>()))
                {
                    prefab = candidate;
                    break;
                }
    }
    if (!prefab)
        return nullptr;
    OrvexEngine::GameObject* made = Instantiated(prefab);
    Record* record = Alive(made) ? made->GetComponent<Record>() : nullptr;
    return Alive(record) ? record : nullptr;
}

void RegionManager::OnRegionBundleLoaded(String* file)
{
    if (RegionContentDescriptor* descriptor = FindRegionByFile(file))
        descriptor->Progress = 1.0f;
    RecomputeProgress();
    --PendingBundles;
    if (RegionRecord* record = TakeBundleRecord<RegionRecord>(file))
        RegionRecords->Add(record);
    else
        LogError(ZSTR("Region bundle {0} holds no region record"), file);
    // With a region and two zones requested, the first two answers leave PendingBundles at 2 and
    // 1, and the third brings it to 0 with a progress of 3.0 / 3 = 1.0. Whole ones add up and
    // divide exactly, so comparing the float with 1.0 holds.
    Ready = PendingBundles <= 0 && Progress >= 1.0f;
    if (Ready)
        ApplyEnvironment();
}

void RegionManager::OnZoneBundleLoaded(String* file)
{
    if (ZoneContentDescriptor* zone = FindZoneByFile(file))
        zone->Progress = 1.0f;
    RecomputeProgress();
    --PendingBundles;
    if (ZoneRecord* record = TakeBundleRecord<ZoneRecord>(file))
    {
        PrepareDefinitions(record);
        ZoneRecords->Add(record);
    }
    else
        LogError(ZSTR("Zone bundle {0} holds no zone record"), file);
    // By now the record has been copied out, so the zone's bundle is released at once; the
    // region's bundle stays until FinishLoading.
    if (ContentManager::GetBundle(file))
        ContentManager::UnloadBundle(file, false);
    Ready = PendingBundles <= 0 && Progress >= 1.0f;
    if (Ready)
        ApplyEnvironment();
}

// Gives up on the bundles that have not answered. Setting a descriptor to 1.0 marks it as
// answered, which is how BundleFailedCommon knows to ignore its cancellation; it is set before
// UnloadBundle in case the cancellation arrives inside that call.
void RegionManager::Abort()
{
    for (RegionContentDescriptor* descriptor : *RegionEntries)
    {
        if (!descriptor)
            continue;
        if (descriptor->Requested && descriptor->Progress < 1.0f)
        {
            descriptor->Progress = 1.0f;
            ContentManager::UnloadBundle(FileOf(descriptor->GetBundleName()), true);
        }
        if (descriptor->Zones)
            for (ZoneContentDescriptor* zone : *descriptor->Zones)
                if (zone && zone->Requested && zone->Progress < 1.0f)
                {
                    zone->Progress = 1.0f;
                    ContentManager::UnloadBundle(FileOf(zone->GetBundleName()), true);
                }
    }
    // If the first of three bundles fails, the caller has left PendingBundles at 2 and
    // FailedBundles at 1, so this makes 3 failed and 0 pending.
    FailedBundles += PendingBundles;
    PendingBundles = 0;
    Progress = 1.0f;
}

void RegionManager::BundleFailedCommon(String* file, String* reason, bool zone)
{
    LogError(ZSTR("Bundle {0} failed: {1}"), file, reason);
    // A bundle the abort already gave up on answers with its cancellation;
    // the first failure stays the reason.
    RegionContentDescriptor* region = zone ? nullptr : FindRegionByFile(file);
    ZoneContentDescriptor* zoneDescriptor = zone ? FindZoneByFile(file) : nullptr;
    const bool answered = region ? region->Progress >= 1.0f : zoneDescriptor && zoneDescriptor->Progress >= 1.0f;
    if (answered)
        return;
    if (AbortOnFailure)
    {
        // The failed one counts itself; the abort counts the others.
        if (region)
            region->Progress = 1.0f;
        if (zoneDescriptor)
            zoneDescriptor->Progress = 1.0f;
        --PendingBundles;
        ++FailedBundles;
        Abort();
    }
    else
    {
        // Without the abort the other bundles go on loading, but FinishLoading will still report a
        // failure, since FailedBundles is now above 0.
        if (region)
            region->Progress = 1.0f;
        if (zoneDescriptor)
            zoneDescriptor->Progress = 1.0f;
        --PendingBundles;
        ++FailedBundles;
    }
    // Without an abort a later failure overwrites this text, so the last one is what FinishLoading
    // classifies for RegionLoaded.
    LastFailure = reason ? reason : ZSTR("");
    String* detail = nullptr;
    const int32_t code = static_cast<int32_t>(ContentManager::ClassifyFailure(LastFailure, detail));
    BundleFailed.Raise(code);
    // An abort has just brought the count to 0, so the load ends here at once; otherwise it ends
    // with whichever bundle answers last. BundleFailed is thus raised before RegionLoaded.
    if (PendingBundles <= 0)
        ApplyEnvironment();
}

void RegionManager::OnRegionBundleFailed(String* file, String* reason)
{
    BundleFailedCommon(file, reason, false);
}

void RegionManager::OnZoneBundleFailed(String* file, String* reason)
{
    BundleFailedCommon(file, reason, true);
}

void RegionManager::OnRegionBundleProgress(String* file, float value)
{
    // Stored on the descriptor first, because RecomputeProgress takes its mean from the
    // descriptors and not from the value passed in.
    if (RegionContentDescriptor* descriptor = FindRegionByFile(file))
        descriptor->Progress = value;
    RecomputeProgress();
}

void RegionManager::OnZoneBundleProgress(String* file, float value)
{
    if (ZoneContentDescriptor* zone = FindZoneByFile(file))
        zone->Progress = value;
    RecomputeProgress();
}

} // namespace Quenmoor
