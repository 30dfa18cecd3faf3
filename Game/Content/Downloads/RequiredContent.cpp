/*
 * Turns a set of required content ids into the bundle files absent from the cache, requests them
 * from the content manager and reports one combined progress. Ids enter through AddRequiredId;
 * DownloadMissing resolves them with FindMissingBundles and binds the content manager's callbacks
 * to one MissingBundle per file, which passes its answers through owner to OnBundleProgress and
 * OnBundleDone. A non-empty pendingBundles means a download is running, and completedCount counts
 * its answered files. The last answer empties the list, keeps only the ids of failed files and
 * raises DownloadFinished, after which TakeFailureFlag tells whether a file failed.
 */
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Data/Manager/StartupTrace.h"

#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Downloads/RegionManagerBase.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSet.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MissingBundle, "", "MissingBundle", "Game")
{
    using Quenmoor::MissingBundle;
    b.Sealed();
    ZELKOR_FIELD(bundleName, Public);
    ZELKOR_FIELD(record, Public);
    ZELKOR_FIELD(contentId, Public);
    ZELKOR_FIELD(finished, Public);
    ZELKOR_FIELD(failed, Public);
    ZELKOR_FIELD(owner, Public);
    ZELKOR_METHOD(OnProgress);
    ZELKOR_METHOD(OnCompleted);
    ZELKOR_METHOD(OnFailed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RequiredContent, "", "RequiredContent", "Game")
{
    using Quenmoor::RequiredContent;
    b.Sealed();
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_FIELD(requiredIds, Public);
    ZELKOR_FIELD(pendingBundles, Public);
    ZELKOR_FIELD(completedCount, Public);
    ZELKOR_FIELD(downloadFailed, Public);
    ZELKOR_FIELD(DownloadStarted, Public);
    ZELKOR_FIELD(DownloadProgress, Public);
    ZELKOR_FIELD(DownloadFinished, Public);
    ZELKOR_METHOD(Create);
    ZELKOR_METHOD(ComposeId);
    ZELKOR_METHOD(SplitId);
    ZELKOR_METHOD(AddRequiredId);
    ZELKOR_METHOD(FindMissingBundles);
    ZELKOR_METHOD(IsContentPresent);
    ZELKOR_METHOD(DownloadMissing);
    ZELKOR_METHOD(TakeFailureFlag);
    ZELKOR_METHOD(AddListeners);
    ZELKOR_METHOD(RemoveListeners);
    ZELKOR_METHOD(add_DownloadStarted);
    ZELKOR_METHOD(remove_DownloadStarted);
    ZELKOR_METHOD(add_DownloadProgress);
    ZELKOR_METHOD(remove_DownloadProgress);
    ZELKOR_METHOD(add_DownloadFinished);
    ZELKOR_METHOD(remove_DownloadFinished);
    ZELKOR_METHOD(Reset);
}

namespace Quenmoor
{

using Dravik::ContentManager;
using Dravik::RemoteDataTable;
using System::String;

RequiredContent* RequiredContent::Instance = nullptr;

namespace
{

using NameSet = System::Collections::Generic::Dictionary<String*, bool>;

// Appends the file when it is not cached and not listed already: the
// content manager keeps one request a name, so a second entry of the same
// file would never be answered.
void AddWhenMissing(RequiredContent::BundleList* result, NameSet* listed, int32_t id, String* bundleName,
                    RemoteDataTable* record)
{
    if (!bundleName || !record || listed->ContainsKey(bundleName))
        return;
    // The cache is asked by the name without its extension, while the listed set and the later
    // download request use the full file name.
    if (ContentManager::IsBundleCached(System::IO::Path::GetFileNameWithoutExtension(bundleName), record))
        return;
    listed->Add(bundleName, true);
    // The entry carries the first id that led to this file; a later id sharing the file adds no
    // entry of its own.
    auto* bundle = zelkor::New<MissingBundle>();
    bundle->bundleName = bundleName;
    bundle->record = record;
    bundle->contentId = id;
    result->Add(bundle);
}

// A null name stays null instead of becoming a bare suffix, and AddWhenMissing then skips it.
String* WithSuffix(String* name)
{
    return name ? String::Concat(name, ContentManager::GetBundleFileSuffix()) : nullptr;
}

} // namespace

void MissingBundle::Ctor()
{
    bundleName = String::Empty();
    record = nullptr;
    contentId = 0;
    finished = false;
    failed = false;
    owner = nullptr;
}

// owner stays null until DownloadMissing starts the file, so entries made only for a presence
// check report nothing.
void MissingBundle::OnProgress(String*, float fraction)
{
    if (owner)
        owner->OnBundleProgress(this, fraction);
}

void MissingBundle::OnCompleted(String*)
{
    if (owner)
        owner->OnBundleDone(this, false);
}

void MissingBundle::OnFailed(String*, String*)
{
    if (owner)
        owner->OnBundleDone(this, true);
}

// Both containers exist from here on and are later cleared or replaced, never set to null, so the
// other methods use them without a null check.
void RequiredContent::Ctor()
{
    requiredIds = IdSet::New();
    pendingBundles = BundleList::New();
    completedCount = 0;
    downloadFailed = false;
}

void RequiredContent::Create()
{
    Instance = zelkor::New<RequiredContent>();
}

// For 3000042 the remainder gives index 42 and categoryBase 3000000, which ComposeId adds back to
// the same id.
void RequiredContent::SplitId(int32_t id, int32_t& categoryBase, int32_t& index)
{
    index = id % kCategoryScale;
    categoryBase = id - index;
}

bool RequiredContent::AddRequiredId(int32_t id)
{
    if (requiredIds->ContainsKey(id))
        return false;
    requiredIds->Add(id, true);
    return true;
}

// Builds a fresh list and changes no member, so it can be asked about other ids while a download
// runs. An id whose record or catalogue is not found adds no file and therefore counts as present.
RequiredContent::BundleList* RequiredContent::FindMissingBundles(IdSet* ids)
{
    BundleList* result = BundleList::New();
    if (!ids)
        return result;
    NameSet* listed = NameSet::New();
    for (int32_t id : ids->Keys())
    {
        int32_t categoryBase = 0;
        int32_t index = 0;
        SplitId(id, categoryBase, index);
        // categoryBase is a whole multiple of the scale, so the division is exact: id 2000015
        // gives 2000000, then category 2, and index 15 is the key of the content item.
        switch (categoryBase / kCategoryScale)
        {
        case kRegionCategory:
            if (RegionContentDescriptor* region = RegionManagerBase::FindRegionById(index))
            {
                // The region file and its zone files all carry the region's id, so one failed zone
                // makes the whole region required again; the next search leaves out whatever is
                // cached by then.
                AddWhenMissing(result, listed, id, WithSuffix(region->GetBundleName()), region);
                // Each dependent counts on its own, cached region file or not.
                if (region->Zones)
                    for (ZoneContentDescriptor* zone : *region->Zones)
                        if (zone)
                            AddWhenMissing(result, listed, id, WithSuffix(zone->GetBundleName()), zone);
            }
            break;
        case kContentItemCategory:
            if (GameDataManager* manager = GameDataManager::GetInstance())
                if (ContentItem* item = manager->FindEntryByKey(index))
                    AddWhenMissing(result, listed, id, WithSuffix(item->name), item);
            break;
        case kContentPackCategory:
            // Names of packs and prefab sets are used as they are returned, while region, zone and
            // item names first get the suffix from WithSuffix.
            if (ContentPackCatalog* catalog = ContentPackCatalog::GetInstance())
                if (ContentPack* pack = catalog->FindPackInfo(index))
                    AddWhenMissing(result, listed, id, catalog->GetBundleName(pack, true), pack);
            break;
        case kPrefabSetCategory:
            if (PrefabSetManager* sets = PrefabSetManager::Instance())
                if (PrefabSet* set = sets->FindEntry(index))
                    AddWhenMissing(result, listed, id, set->GetBundleFileName(), set);
            break;
        // An id outside the four categories adds no file; 42, for example, has category 0 and ends
        // here.
        default:
            break;
        }
    }
    return result;
}

// A null or empty set gives an empty list and so counts as present.
bool RequiredContent::IsContentPresent(IdSet* ids)
{
    return FindMissingBundles(ids)->get_Count() == 0;
}

int32_t RequiredContent::DownloadMissing()
{
    // Answered files stay in the list until the last one is done, so a call during a download
    // returns the full size of that download and starts nothing new.
    if (pendingBundles->get_Count() > 0)
        return pendingBundles->get_Count();
    // The new list and the zero count must be in place before the first request, because IsCurrent
    // checks answers against pendingBundles and OnBundleDone counts on from completedCount.
    pendingBundles = FindMissingBundles(requiredIds);
    completedCount = 0;
    downloadFailed = false;
    const int32_t count = pendingBundles->get_Count();
    if (count > 0)
    {
        if (Dravik::ReachabilityMonitor::IsInternetReachable())
        {
            StartupTrace::Record("RequiredContent.DownloadStarted " + std::to_string(count));
            // Raised before the requests, so listeners hear the start before any progress or
            // finish that a request causes inside its own call.
            DownloadStarted.Raise();
            // A request can be answered inside the call (a cached or refused
            // file), and the last answer empties the list: walk a copy.
            System::Array<MissingBundle*>* started = pendingBundles->ToArray();
            // Owners are set before the first request; an answer arriving inside the call would
            // otherwise meet a null owner and be dropped, and the download would never reach its
            // full count.
            for (MissingBundle* bundle : *started)
                bundle->owner = this;
            for (MissingBundle* bundle : *started)
                ContentManager::RequestDownload(
                    bundle->bundleName, bundle->record, false,
                    ContentManager::BundleProgressHandler::Bind<&MissingBundle::OnProgress>(bundle),
                    ContentManager::BundleReadyHandler::Bind<&MissingBundle::OnCompleted>(bundle),
                    ContentManager::BundleFailedHandler::Bind<&MissingBundle::OnFailed>(bundle));
            // This is the count taken before the requests, since pendingBundles may already have
            // been emptied by answers given inside the loop.
            return count;
        }
        // Nothing was started: a later call must be able to try again.
        downloadFailed = true;
        // requiredIds is left untouched, so the next attempt resolves the same ids again.
        pendingBundles = BundleList::New();
    }
    // Reached both when no file is missing and when the internet is not reachable; downloadFailed
    // is what tells the two apart for a finish handler.
    StartupTrace::Record("RequiredContent.DownloadFinished");
    DownloadFinished.Raise();
    return 0;
}

// Reading clears the flag, so one failure is reported to one caller; a new download also clears it
// when it begins.
bool RequiredContent::TakeFailureFlag()
{
    const bool failed = downloadFailed;
    downloadFailed = false;
    return failed;
}

void RequiredContent::AddListeners(Handler* started, ProgressHandler* progress, Handler* finished)
{
    if (started)
        DownloadStarted += started;
    if (progress)
        DownloadProgress += progress;
    if (finished)
        DownloadFinished += finished;
}

void RequiredContent::RemoveListeners(Handler* started, ProgressHandler* progress, Handler* finished)
{
    if (started)
        DownloadStarted -= started;
    if (progress)
        DownloadProgress -= progress;
    if (finished)
        DownloadFinished -= finished;
}

// Running requests are not cancelled; replacing the list is what makes IsCurrent refuse their late
// answers. No event is raised, and downloadFailed keeps its value.
void RequiredContent::Reset()
{
    requiredIds->Clear();
    pendingBundles = BundleList::New();
    completedCount = 0;
}

bool RequiredContent::IsCurrent(MissingBundle* bundle)
{
    // Answers for a download that Reset dropped, or a second answer for the
    // same file, count for nothing.
    return bundle && !bundle->finished && pendingBundles->Contains(bundle);
}

void RequiredContent::OnBundleProgress(MissingBundle* bundle, float fraction)
{
    if (!IsCurrent(bundle))
        return;
    // IsCurrent has found the bundle in the list, so total is at least 1. With 4 files, 1 answered
    // and this one at 0.5, the progress is 1.5 / 4 = 0.375; other unfinished files count as zero.
    const float total = static_cast<float>(pendingBundles->get_Count());
    DownloadProgress.Raise((fraction + static_cast<float>(completedCount)) / total);
}

void RequiredContent::OnBundleDone(MissingBundle* bundle, bool failed)
{
    if (!IsCurrent(bundle))
        return;
    // Marked before any event is raised, so a repeated answer for this file is refused by
    // IsCurrent and cannot raise the count twice.
    bundle->finished = true;
    if (failed)
    {
        bundle->failed = true;
        downloadFailed = true;
    }
    ++completedCount;
    const int32_t count = pendingBundles->get_Count();
    // With 2 of 5 files answered this raises 0.4. The last answer skips the branch, so the end is
    // told by DownloadFinished and not by a progress of 1 from here.
    if (completedCount < count)
    {
        DownloadProgress.Raise(static_cast<float>(completedCount) / static_cast<float>(count));
        return;
    }
    // Idle before the finish is told, so its handler may start again; the
    // ids whose files failed stay required for that next download.
    BundleList* done = pendingBundles;
    requiredIds->Clear();
    // Several failed files can share one id, such as two zones of a region; AddRequiredId keeps
    // that id once.
    for (MissingBundle* entry : *done)
        if (entry->failed)
            AddRequiredId(entry->contentId);
    completedCount = 0;
    pendingBundles = BundleList::New();
    StartupTrace::Record("RequiredContent.DownloadFinished");
    DownloadFinished.Raise();
}

} // namespace Quenmoor
