/*
 * Takes bundle requests from the game, queues them and answers their callbacks. A request becomes
 * an entry in a pending map plus its name in a queue; Update starts the front of the load queue
 * and of the download queue, one coroutine each at a time, and a finished load lands in
 * loadedBundles, where the getters and unload calls find it. Name and entry have to be added and
 * removed together, because a queued name without an entry ends in a failure event. The static
 * calls work on one shared manager, whose roots are empty until the properties set them.
 */
#include "Game/Services/Content/ContentManager.h"

#include "Game/Services/Content/ContentLogText.h"
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/AsyncOperation.h"

#include <filesystem>
#include <string>
#include <system_error>

ZELKOR_REGISTER_ENUM(Dravik::ContentFailureKind, "Dravik", "ContentFailureKind", "Game")
{
    b.Value("Other", Dravik::ContentFailureKind::Other);
    b.Value("ConnectionFailed", Dravik::ContentFailureKind::ConnectionFailed);
    b.Value("HostNotFound", Dravik::ContentFailureKind::HostNotFound);
    b.Value("TimedOut", Dravik::ContentFailureKind::TimedOut);
    b.Value("SecureChannel", Dravik::ContentFailureKind::SecureChannel);
    b.Value("HttpStatus", Dravik::ContentFailureKind::HttpStatus);
    b.Value("DownloadsDisabled", Dravik::ContentFailureKind::DownloadsDisabled);
    b.Value("NotEnoughSpace", Dravik::ContentFailureKind::NotEnoughSpace);
    b.Value("BuiltInCorrupt", Dravik::ContentFailureKind::BuiltInCorrupt);
    b.Value("DownloadCorrupt", Dravik::ContentFailureKind::DownloadCorrupt);
}

ZELKOR_REGISTER_CLASS(Dravik::ContentLocation, "Dravik", "ContentLocation", "Game")
{
    ZELKOR_FIELD(platformFolder, Public);
    ZELKOR_FIELD(engineFolder, Public);
    ZELKOR_METHOD(GetRelativePath);
    ZELKOR_METHOD(FolderForVersion);
    ZELKOR_METHOD(FolderForCurrentEngine);
}

ZELKOR_REGISTER_CLASS(Dravik::ContentBundleEntry, "Dravik", "ContentBundleEntry", "Game")
{
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(table, Public);
    ZELKOR_FIELD(requestFlag, Public);
    ZELKOR_FIELD(onProgress, Public);
    ZELKOR_FIELD(onReady, Public);
    ZELKOR_FIELD(onFailed, Public);
    ZELKOR_FIELD(bundle, Public);
    ZELKOR_FIELD(mainAsset, Public);
    ZELKOR_FIELD(assets, Public);
    ZELKOR_FIELD(cancelled, Public);
    ZELKOR_FIELD(answered, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::ContentManager, "Dravik", "ContentManager", "Game")
{
    ZELKOR_FIELD(downloadsEnabled, Private);
    ZELKOR_FIELD(lastLoadSucceeded, Private);
    ZELKOR_FIELD(remoteRoot, Private);
    ZELKOR_FIELD(cacheRoot, Private);
    ZELKOR_FIELD(builtInRoot, Private);
    ZELKOR_FIELD(location, Private);
    ZELKOR_FIELD(verboseLogging, Private);
    ZELKOR_FIELD(logAssetDetails, Private);
    ZELKOR_FIELD(writeAssetListing, Public);
    ZELKOR_FIELD(downloadRetries, Private);
    ZELKOR_FIELD(onDownloadStarted, Private);
    ZELKOR_FIELD(onDownloadProgress, Private);
    ZELKOR_FIELD(onBundleReady, Private);
    ZELKOR_FIELD(onBundleFailed, Private);
    ZELKOR_FIELD(onAssetLoaded, Private);
    ZELKOR_FIELD(pendingLoads, Private);
    ZELKOR_FIELD(loadedBundles, Private);
    ZELKOR_FIELD(pendingDownloads, Private);
    ZELKOR_FIELD(currentLoad, Private);
    ZELKOR_FIELD(currentDownload, Private);
    ZELKOR_FIELD(loadQueue, Private);
    ZELKOR_FIELD(downloadQueue, Private);
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(DestroyInstance);
    ZELKOR_METHOD(GetBundleFileSuffix);
    ZELKOR_METHOD(RequestBundle);
    ZELKOR_METHOD(RequestDownload);
    ZELKOR_METHOD(UnloadBundle);
    ZELKOR_METHOD(UnloadAllBundles);
    ZELKOR_METHOD(GetBundle);
    ZELKOR_METHOD(GetMainAsset);
    ZELKOR_METHOD(GetBundleAssets);
    ZELKOR_METHOD(ClearCache);
    ZELKOR_METHOD(GetCacheDirectory);
    ZELKOR_METHOD(GetLoadSwitch);
    ZELKOR_METHOD(SetLoadSwitch);
    ZELKOR_METHOD(IsBundleCached);
    ZELKOR_METHOD(LogLoadQueue);
    ZELKOR_METHOD(LogLoadedBundles);
    ZELKOR_METHOD(Update);
}

namespace Dravik
{

using System::String;
using System::IO::Path;

// Null until Tag() first makes it, so read the tag through Tag().
String* ContentManager::logTag = nullptr;
zelkor::EngineRef<ContentManager> ContentManager::instance;
zelkor::EngineRef<OrvexEngine::GameObject> ContentManager::instanceObject;

namespace ContentLogText
{
String* Tag()
{
    if (!ContentManager::logTag)
        ContentManager::logTag = ZSTR("ContentManager");
    return ContentManager::logTag;
}

String* Said(const char* text)
{
    return String::Intern(String::New(text));
}
} // namespace ContentLogText

namespace
{

using ContentLogText::Said;
using ContentLogText::Tag;

String* OrEmpty(String* text)
{
    return text ? text : String::Empty();
}

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// FindBundleFile: the name as given, else its lower-cased form.
bool FindBundleFile(String* folder, String* fileName)
{
    if (!FileUtil::DirectoryExists(folder))
        return false;
    // BuildPaths lower-cases the names it writes, so on a case-sensitive file system a cached
    // Hero.bin is found only by the second test, as hero.bin.
    return FileUtil::FileExists(Path::Combine(folder, fileName)) ||
           FileUtil::FileExists(Path::Combine(folder, PathUtil::ToLowerAscii(fileName)));
}

} // namespace

// ContentLocation

void ContentLocation::Ctor()
{
    Object::Ctor();
    platformFolder = GetPlatformFolderText();
    engineFolder = FolderForCurrentEngine();
}

void ContentLocation::Ctor(String* platform, String* engine)
{
    Object::Ctor();
    platformFolder = platform;
    engineFolder = engine;
}

String* ContentLocation::GetRelativePath()
{
    return Path::Combine(OrEmpty(platformFolder), OrEmpty(engineFolder));
}

String* ContentLocation::GetPlatformFolderText()
{
    return ContentKeys::PlatformFolder();
}

// Picks the folder from the major and minor number: 5.3 gives kEngineFolder5, 4.6 gives
// kEngineFolder46 because 6 > 5, and 4.5 falls through to kEngineFolderOlder. An exception while
// the text is read is caught and ends at that last return too.
String* ContentLocation::FolderForVersion(String* versionText)
{
    // An unreadable version text keeps the oldest folder rather than raising
    // out of a property setter.
    try
    {
        VersionNumber* number = VersionNumber::CreateLenient(versionText);
        if (number->get_Major() == 5)
            return Said(kEngineFolder5);
        if (number->get_Major() == 4 && number->get_Minor() > 5)
            return Said(kEngineFolder46);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
    return Said(kEngineFolderOlder);
}

String* ContentLocation::FolderForCurrentEngine()
{
    return FolderForVersion(OrvexEngine::Application::get_orvexVersion());
}

// ContentBundleEntry

void ContentBundleEntry::Ctor()
{
    Object::Ctor();
    name = String::Empty();
    table = nullptr;
    requestFlag = 0;
    onProgress = nullptr;
    onReady = nullptr;
    onFailed = nullptr;
    bundle = nullptr;
    mainAsset = nullptr;
    assets = nullptr;
    // UnloadBundle sets cancelled on a running load and OnBundleReady acts on it. Answer sets
    // answered, which tells LoadRoutine not to try another source.
    cancelled = false;
    answered = false;
}

// ContentManager

void ContentManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Starts on; SetLoadSwitch changes it, and a cache write that meets full storage turns it off.
    downloadsEnabled = true;
    lastLoadSucceeded = true;
    remoteRoot = String::Empty();
    cacheRoot = String::Empty();
    builtInRoot = String::Empty();
    location = zelkor::New<ContentLocation>();
    verboseLogging = false;
    logAssetDetails = false;
    writeAssetListing = false;
    downloadRetries = 0;
    // Each pending map goes with the queue of the same kind: the queue holds the order, the map
    // the entry for each name. loadedBundles has no queue.
    pendingLoads = zelkor::New<EntryMap>();
    loadedBundles = zelkor::New<EntryMap>();
    pendingDownloads = zelkor::New<EntryMap>();
    currentLoad = nullptr;
    currentDownload = nullptr;
    loadQueue = zelkor::New<NameList>();
    downloadQueue = zelkor::New<NameList>();
}

// Returns the one manager, building its game object on first use. IsBundleCached and
// GetCacheDirectory test instance themselves instead, so asking them creates nothing.
ContentManager* ContentManager::GetInstance()
{
    if (instance)
        return instance.Get();
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikContentManager");
    steps.logTag = Tag();
    steps.creatingText = ZSTR("Creating the content manager");
    steps.createdText = ZSTR("Content manager object created");
    steps.hidden = true;
    return GetServiceInstance<ContentManager, ContentManager>(instance, &instanceObject, steps);
}

// Clearing instance makes the next GetInstance build a new manager with empty roots, maps and
// queues, so its properties must be set again.
void ContentManager::DestroyInstance()
{
    if (!instance)
        return;
    DravikLog::LogInfo(Tag(), ZSTR("Destroying the content manager"));
    DestroyServiceObject(instanceObject.Get());
    instance = nullptr;
}

// Writes the getter and setter for one member of the shared manager. Because both go through
// GetInstance, even a read creates the manager. The setter argument is an expression over value,
// which is how strings get their null replaced and a version text gets turned into a folder.
#define ORVEX_CONTENT_PROPERTY(Type, Name, expression, setter)                                                         \
    Type ContentManager::get_##Name()                                                                                  \
    {                                                                                                                  \
        ContentManager* self = GetInstance();                                                                          \
        return self->expression;                                                                                       \
    }                                                                                                                  \
    void ContentManager::set_##Name(Type value)                                                                        \
    {                                                                                                                  \
        ContentManager* self = GetInstance();                                                                          \
        self->expression = setter;                                                                                     \
    }
// EngineFolder and EngineVersion share location->engineFolder, so the one set last wins, and
// get_EngineVersion returns the folder name, not the version text that was set.
ORVEX_CONTENT_PROPERTY(String*, RemoteRoot, remoteRoot, OrEmpty(value))
ORVEX_CONTENT_PROPERTY(String*, CacheRoot, cacheRoot, OrEmpty(value))
ORVEX_CONTENT_PROPERTY(String*, BuiltInRoot, builtInRoot, OrEmpty(value))
ORVEX_CONTENT_PROPERTY(String*, PlatformFolder, location->platformFolder, OrEmpty(value))
ORVEX_CONTENT_PROPERTY(String*, EngineFolder, location->engineFolder, OrEmpty(value))
ORVEX_CONTENT_PROPERTY(String*, EngineVersion, location->engineFolder, ContentLocation::FolderForVersion(value))
ORVEX_CONTENT_PROPERTY(bool, VerboseLogging, verboseLogging, value)
ORVEX_CONTENT_PROPERTY(bool, LogAssetDetails, logAssetDetails, value)
#undef ORVEX_CONTENT_PROPERTY

#define ORVEX_CONTENT_EVENT(Name, Handler, field)                                                                      \
    void ContentManager::add_##Name(Handler* handler)                                                                  \
    {                                                                                                                  \
        GetInstance()->field += handler;                                                                               \
    }                                                                                                                  \
    void ContentManager::remove_##Name(Handler* handler)                                                               \
    {                                                                                                                  \
        GetInstance()->field -= handler;                                                                               \
    }
ORVEX_CONTENT_EVENT(DownloadStarted, BundleStartedHandler, onDownloadStarted)
ORVEX_CONTENT_EVENT(DownloadProgress, BundleProgressHandler, onDownloadProgress)
ORVEX_CONTENT_EVENT(BundleReady, BundleReadyHandler, onBundleReady)
ORVEX_CONTENT_EVENT(BundleFailed, BundleFailedHandler, onBundleFailed)
ORVEX_CONTENT_EVENT(AssetLoaded, AssetLoadedHandler, onAssetLoaded)
#undef ORVEX_CONTENT_EVENT

String* ContentManager::GetBundleFileSuffix()
{
    return Said(kBundleSuffix);
}

// The switch covers downloads only: with it off, bundles in the cache or shipped with the
// application still load.
bool ContentManager::GetLoadSwitch()
{
    return GetInstance()->downloadsEnabled;
}

void ContentManager::SetLoadSwitch(bool value)
{
    GetInstance()->downloadsEnabled = value;
}

// Names and tables come from servers. A request that would name a file
// outside its root is answered at once and nothing is queued, read or written.
bool ContentManager::RefuseRequest(String* name, RemoteDataTable* table, BundleFailedHandler* onFailed)
{
    // text stays null for an acceptable request. The table is tested for null before TableFolder,
    // which calls into it.
    String* text = nullptr;
    if (!PathUtil::IsSafeRelativePath(name, true))
        text = Said(kUnsafeNameText);
    else if (!table)
        text = Said(kNoTableText);
    else if (!PathUtil::IsSafeRelativePath(TableFolder(table), true))
        text = Said(kUnsafeNameText);
    if (!text)
        return false;
    String* shown = OrEmpty(name);
    DravikLog::LogWarning(Tag(), ZSTR("Refused bundle request \"{0}\": {1}"), shown, text);
    if (onFailed)
        onFailed->Invoke(shown, text);
    onBundleFailed.Raise(shown, text);
    return true;
}

// The result comes from server data and may be null, so callers pass it through IsSafeRelativePath
// before they build a path on it.
String* ContentManager::TableFolder(RemoteDataTable* table)
{
    // A table read from a server may hold no usable name (a number, null):
    // then it names no folder, rather than raising out of a request.
    try
    {
        return Path::Combine(location->GetRelativePath(), table->GetFolderPath());
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

void ContentManager::RequestBundle(String* name, RemoteDataTable* table, int32_t requestFlag, bool atFront,
                                   BundleProgressHandler* onProgress, BundleReadyHandler* onReady,
                                   BundleFailedHandler* onFailed)
{
    GetInstance()->RequestBundleOn(name, table, requestFlag, atFront, onProgress, onReady, onFailed);
}

bool ContentManager::StillLoaded(ContentBundleEntry* e)
{
    // After an unload that kept the assets the bundle is gone but the entry
    // still serves them; once one of them is destroyed too it must load again.
    if (e->mainAsset != nullptr && !Alive(e->mainAsset))
        return false;
    // A null slot says nothing about unloading and is passed over. An array of a live asset, a
    // null and a live asset counts as loaded; one destroyed asset makes the whole bundle load
    // again.
    if (e->assets)
        for (OrvexEngine::Object* asset : *e->assets)
            if (asset != nullptr && !Alive(asset))
                return false;
    return true;
}

// Sorts a load request in this order: refused, already queued, already loaded, loading now, or
// new. Only the last makes an entry, so a name has at most one entry waiting or loading here.
void ContentManager::RequestBundleOn(String* name, RemoteDataTable* table, int32_t requestFlag, bool atFront,
                                     BundleProgressHandler* onProgress, BundleReadyHandler* onReady,
                                     BundleFailedHandler* onFailed)
{
    if (RefuseRequest(name, table, onFailed))
        return;
    if (loadQueue->Contains(name))
    {
        if (atFront)
        {
            // A repeat of a queued name adds no second entry; with atFront it just moves the name
            // ahead: a queue of a, b, c becomes c, a, b for a repeat of c.
            loadQueue->Remove(name);
            loadQueue->Insert(0, name);
        }
        return;
    }
    ContentBundleEntry* loaded = nullptr;
    if (loadedBundles->TryGetValue(name, loaded))
    {
        // Served at once from memory. The request's own callbacks run inside this call, with
        // progress 1, and the manager's ready event isn't raised.
        if (loaded && StillLoaded(loaded))
        {
            if (onProgress)
                onProgress->Invoke(name, 1.0f);
            if (onReady)
                onReady->Invoke(name);
            return;
        }
        // The stale entry has to leave the map: OnBundleReady doesn't replace an entry already
        // stored under the name, so the getters would go on returning the old one.
        loadedBundles->Remove(name);
    }
    if (currentLoad && String::Equals(currentLoad->name, name))
    {
        // An unload during loading only marks the load as cancelled. Asking for the same name
        // again before it finishes takes the mark back, and the running load completes normally.
        currentLoad->cancelled = false;
        return;
    }
    if (pendingLoads->ContainsKey(name))
        return;
    auto* entry = zelkor::New<ContentBundleEntry>();
    entry->name = name;
    entry->table = table;
    entry->requestFlag = requestFlag;
    entry->onProgress = onProgress;
    entry->onReady = onReady;
    entry->onFailed = onFailed;
    pendingLoads->set_Item(name, entry);
    if (atFront)
        loadQueue->Insert(0, name);
    else
        loadQueue->Add(name);
}

void ContentManager::RequestDownload(String* name, RemoteDataTable* table, bool atFront,
                                     BundleProgressHandler* onProgress, BundleReadyHandler* onReady,
                                     BundleFailedHandler* onFailed)
{
    GetInstance()->RequestDownloadOn(name, table, atFront, onProgress, onReady, onFailed);
}

// Queues a bundle for download into the cache. A name already waiting only changes its place, and
// a bundle whose file is already there is answered without a download.
void ContentManager::RequestDownloadOn(String* name, RemoteDataTable* table, bool atFront,
                                       BundleProgressHandler* onProgress, BundleReadyHandler* onReady,
                                       BundleFailedHandler* onFailed)
{
    if (RefuseRequest(name, table, onFailed))
        return;
    if (downloadQueue->Contains(name))
    {
        if (atFront)
        {
            downloadQueue->Remove(name);
            downloadQueue->Insert(0, name);
        }
        return;
    }
    // IsBundleCachedOn adds the bundle suffix itself, so the extension is cut off first. For a
    // built-in table a shipped file counts as well. Unlike a load served from memory, this answer
    // also raises the ready event.
    if (IsBundleCachedOn(Path::GetFileNameWithoutExtension(name), table))
    {
        if (onReady)
            onReady->Invoke(name);
        onBundleReady.Raise(name);
        return;
    }
    auto* entry = zelkor::New<ContentBundleEntry>();
    entry->name = name;
    entry->table = table;
    entry->onProgress = onProgress;
    entry->onReady = onReady;
    entry->onFailed = onFailed;
    pendingDownloads->set_Item(name, entry);
    if (atFront)
        downloadQueue->Insert(0, name);
    else
        downloadQueue->Add(name);
}

void ContentManager::UnloadBundle(String* name, bool unloadAll)
{
    GetInstance()->UnloadBundleOn(name, unloadAll);
}

// What happens depends on how far the bundle has got: a loaded one is released, a queued one is
// dropped and answered as cancelled, and a running load is marked and then released by
// OnBundleReady when it arrives. Downloads asked for with RequestDownload aren't touched.
void ContentManager::UnloadBundleOn(String* name, bool unloadAll)
{
    if (!name)
        return;
    ContentBundleEntry* loaded = nullptr;
    if (loadedBundles->TryGetValue(name, loaded))
    {
        if (loaded)
            ReleaseEntry(loaded, unloadAll);
        return;
    }
    if (loadQueue->Contains(name))
    {
        loadQueue->Remove(name);
        ContentBundleEntry* pending = nullptr;
        if (pendingLoads->TryGetValue(name, pending))
        {
            // Queue and map are cleared before the answer, because the failure callback may ask
            // for the same name again and would otherwise be taken for a repeat.
            pendingLoads->Remove(name);
            // The request was queued, so it hears how it ended.
            if (pending)
                Answer(pending, Said(kCancelledText), false);
        }
    }
    if (currentLoad && String::Equals(currentLoad->name, name))
        currentLoad->cancelled = true;
}

void ContentManager::UnloadAllBundles()
{
    ContentManager* self = GetInstance();
    DravikLog::LogWarning(Tag(), ZSTR("Unloading every content bundle"));
    // The names are copied first: UnloadBundle with true removes each entry from loadedBundles,
    // which must not change while it is being walked. Queued and running loads are left alone.
    auto* names = zelkor::New<NameList>();
    for (const auto& entry : *self->loadedBundles)
        names->Add(entry.Key);
    for (String* name : *names)
    {
        DravikLog::LogError(Tag(), ZSTR("Unloading bundle {0}"), name);
        UnloadBundle(name, true);
    }
}

// A null name gives null without creating the manager. After UnloadBundle(name, false) the entry
// still holds its old bundle pointer, so test the result with the engine's own check for live
// objects, not only for null.
OrvexEngine::AssetBundle* ContentManager::GetBundle(String* name)
{
    ContentBundleEntry* entry = nullptr;
    return name && GetInstance()->loadedBundles->TryGetValue(name, entry) && entry ? entry->bundle : nullptr;
}

OrvexEngine::Object* ContentManager::GetMainAsset(String* name)
{
    ContentBundleEntry* entry = nullptr;
    return name && GetInstance()->loadedBundles->TryGetValue(name, entry) && entry ? entry->mainAsset : nullptr;
}

System::Array<OrvexEngine::Object*>* ContentManager::GetBundleAssets(String* name)
{
    ContentBundleEntry* entry = nullptr;
    return name && GetInstance()->loadedBundles->TryGetValue(name, entry) && entry ? entry->assets : nullptr;
}

void ContentManager::ClearCache()
{
    ContentManager* self = GetInstance();
    // An empty root means no cache was set up; without this test the path handed to remove_all
    // wouldn't name a cache folder.
    if (String::IsNullOrEmpty(self->cacheRoot))
        return;
    DravikLog::LogWarning(Tag(), ZSTR("Clearing the content cache"));
    DravikLog::LogWarning(Tag(), ZSTR("Deleting {0}"), self->cacheRoot);
    const std::string root = PathUtil::NormalizePath(self->cacheRoot)->ToUtf8();
    // A missing root is skipped by is_directory without a warning. In the comma expression
    // remove_all runs first and fills error, which is then tested. The whole root goes, including
    // the folders of other platforms and engine versions; loaded bundles stay in memory.
    std::error_code error;
    // A failure is logged: the platform's failure is no script failure and
    // must not unwind through the caller.
    if (std::filesystem::is_directory(root, error) && (std::filesystem::remove_all(root, error), error))
        DravikLog::LogWarning(Tag(), ZSTR("The content cache could not be deleted: {0}"), String::New(error.message()));
}

String* ContentManager::GetCacheDirectory()
{
    if (!instance)
        return String::Empty();
    ContentManager* self = instance.Get();
    return Path::Combine(self->cacheRoot, self->location->GetRelativePath());
}

bool ContentManager::IsBundleCached(String* baseName, RemoteDataTable* table)
{
    if (!instance)
        return false;
    return instance.Get()->IsBundleCachedOn(baseName, table);
}

// Looks only for the file's presence and reads none of it, so true doesn't mean that the CRC check
// of a later load will pass. The base name comes without the suffix, which is added here.
bool ContentManager::IsBundleCachedOn(String* baseName, RemoteDataTable* table)
{
    String* fileName = String::Concat(OrEmpty(baseName), GetBundleFileSuffix());
    String* relative = TableFolder(zelkor::NotNull(table));
    // Server text names these folders: nothing outside the roots is looked at.
    if (!PathUtil::IsSafeRelativePath(fileName, true) || !PathUtil::IsSafeRelativePath(relative, true))
        return false;
    if (table->kind == RemoteDataKind::BuiltIn && FindBundleFile(Path::Combine(builtInRoot, relative), fileName))
        return true;
    return FindBundleFile(Path::Combine(cacheRoot, relative), fileName);
}

// Sorts a failure text into a kind by searching it for known pieces; the first match in this order
// wins. Answers such as the disabled or timeout text come from the same constants that are
// searched for, so a reworded constant still matches. detail is empty for every kind but
// HttpStatus.
ContentFailureKind ContentManager::ClassifyFailure(String* failureText, String*& detail)
{
    detail = String::Empty();
    if (String::IsNullOrEmpty(failureText))
        return ContentFailureKind::Other;
    auto has = [failureText](const char* marker) { return failureText->Contains(String::New(marker)); };
    if (has(kMarkerHostNotFound))
        return ContentFailureKind::HostNotFound;
    if (has(kMarkerConnectFailed))
        return ContentFailureKind::ConnectionFailed;
    if (has(RemoteImageCache::kTimeoutText))
        return ContentFailureKind::TimedOut;
    if (has(kMarkerSecureChannel))
        return ContentFailureKind::SecureChannel;
    if (has(kMarkerHttpStatus))
    {
        // The detail is whatever stands between the first and last double quote. In HTTP "404"
        // they are at 5 and 9, so Substring(6, 3) gives 404. No quotes, a single one (difference
        // 0) or an empty pair (difference 1) leave detail empty.
        const int32_t first = failureText->IndexOf(u'"');
        const int32_t last = failureText->LastIndexOf(u'"');
        if (first >= 0 && last - first > 1)
            detail = failureText->Substring(first + 1, last - first - 1);
        return ContentFailureKind::HttpStatus;
    }
    if (has(kDownloadsDisabledText))
        return ContentFailureKind::DownloadsDisabled;
    if (failureText->Contains(FileUtil::FileResultName(FileResult::StorageFull)))
        return ContentFailureKind::NotEnoughSpace;
    if (has(kBuiltInIntegrityText))
        return ContentFailureKind::BuiltInCorrupt;
    if (has(kDownloadIntegrityText))
        return ContentFailureKind::DownloadCorrupt;
    return ContentFailureKind::Other;
}

// Builds one line: header Q with a loading and b, c waiting gives "Q current: a queue: b c".
String* ContentManager::ComposeLoadQueue(String* header)
{
    std::u16string text(OrEmpty(header)->View());
    text += u" current: ";
    text += currentLoad ? std::u16string(OrEmpty(currentLoad->name)->View()) : u"(none)";
    text += u" queue:";
    for (String* name : *loadQueue)
    {
        text += u' ';
        text += OrEmpty(name)->View();
    }
    return String::FromUtf16(text);
}

String* ContentManager::ComposeLoadedBundles(String* header)
{
    std::u16string text(OrEmpty(header)->View());
    for (const auto& entry : *loadedBundles)
    {
        text += u'\n';
        text += OrEmpty(entry.Key)->View();
        // One indented line per asset with instance ID, type and name. A null slot leaves just the
        // indent, and a destroyed asset shows an empty name because get_name is called only on
        // live ones.
        for (OrvexEngine::Object* asset : *zelkor::NotNull(entry.Value->assets))
        {
            text += u"\n  ";
            if (!asset)
                continue;
            text += String::New(std::to_string(asset->GetInstanceID()))->View();
            text += u' ';
            text += OrEmpty(asset->GetType()->get_Name())->View();
            text += u' ';
            text += OrEmpty(Alive(asset) ? asset->get_name() : nullptr)->View();
        }
    }
    return String::FromUtf16(text);
}

void ContentManager::LogLoadQueue(String* header)
{
    ContentManager* self = GetInstance();
    self->DiagnosticOutput(self->ComposeLoadQueue(header));
}

void ContentManager::LogLoadedBundles(String* header)
{
    ContentManager* self = GetInstance();
    self->DiagnosticOutput(self->ComposeLoadedBundles(header));
}

void ContentManager::LogInfoFormat(String* format, System::Array<System::Object*>* arguments)
{
    DravikLog::LogInfo(Tag(), format, arguments);
}

void ContentManager::LogWarningFormat(String* format, System::Array<System::Object*>* arguments)
{
    DravikLog::LogWarning(Tag(), format, arguments);
}

void ContentManager::DiagnosticOutput(String*) {}

// Called by the engine once per frame. The two queues are independent, so a RequestDownload in
// progress doesn't hold up the load queue.
void ContentManager::Update()
{
    ProcessLoadQueue();
    ProcessDownloadQueue();
}

void ContentManager::ProcessLoadQueue()
{
    ProcessQueue(loadQueue, pendingLoads, currentLoad, false);
}

void ContentManager::ProcessDownloadQueue()
{
    ProcessQueue(downloadQueue, pendingDownloads, currentDownload, true);
}

// Starts the front request of one queue if nothing of that kind is running. current refers to
// currentLoad or currentDownload itself, so the routine frees the slot by clearing that member and
// a later Update goes on.
void ContentManager::ProcessQueue(NameList* queue, EntryMap* pending, ContentBundleEntry*& current, bool downloadOnly)
{
    if (current || queue->get_Count() == 0)
        return;
    String* name = queue->get_Item(0);
    // Taken off before the request starts: its callbacks may queue the name
    // again, even at the front, and that request must stay queued.
    queue->RemoveAt(0);
    ContentBundleEntry* entry = nullptr;
    if (pending->TryGetValue(name, entry))
    {
        // Removed before the start for the same reason as the name: RequestBundleOn ignores a name
        // that is still in pendingLoads.
        pending->Remove(name);
        if (entry)
        {
            // Set before StartCoroutine, because the routine may finish during that call and clear
            // the slot; setting it afterwards would block the queue with a finished entry.
            current = entry;
            StartCoroutine(downloadOnly ? DownloadOnlyRoutine(this, entry) : LoadRoutine(this, entry));
        }
        else
            onBundleFailed.Raise(name, Said(kNoEntryText));
    }
    else
        onBundleFailed.Raise(name, Said(kNotPendingText));
}

// Ends one request; a null failure means success. raiseEvent is false for requests that were
// called off: their own failure callback hears it, the manager's event doesn't.
void ContentManager::Answer(ContentBundleEntry* e, String* failure, bool raiseEvent)
{
    e->answered = true;
    if (failure)
    {
        if (e->onFailed)
            e->onFailed->Invoke(e->name, failure);
        if (raiseEvent)
            onBundleFailed.Raise(e->name, failure);
        return;
    }
    if (e->onReady)
        e->onReady->Invoke(e->name);
    if (raiseEvent)
        onBundleReady.Raise(e->name);
}

} // namespace Dravik
