/*
 * Callers hand static methods a bundle name, a RemoteDataTable and three callbacks, while the
 * state of the work lives in one ContentManager instance. A request is held as a
 * ContentBundleEntry in a pending map while its name waits in a queue. One ProcessQueue serves
 * both pipelines: it is handed a queue, the matching map and the matching current slot. Coroutines
 * then carry the entry through its sources, using the paths that BuildPaths derives from the
 * table's folder and the ContentLocation. Failures travel as text, which ClassifyFailure turns
 * into a ContentFailureKind.
 */
#pragma once
// ContentManager: the game's downloadable content bundles. Two pipelines run
// one request each at a time: loads (cache, then the copy shipped with the
// application, then the server; the bundle and its assets end in memory)
// and downloads (the bundle file ends in the cache). Every request queued
// here is answered exactly once, by its ready or its failed callback.
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AssetBundle;
class GameObject;
} // namespace OrvexEngine

namespace System::Collections
{
class IEnumerator;
}

namespace Dravik
{

// Named here only through pointers, so this header does not need the table's full definition.
class RemoteDataTable;

// Numbering starts at 1, so a zero-filled value matches no kind. BuiltInCorrupt and
// DownloadCorrupt keep apart which copy of a bundle was bad, as the two integrity texts of
// ContentManager do.
enum class ContentFailureKind : int32_t
{
    Other = 1,
    ConnectionFailed = 2,
    HostNotFound = 3,
    TimedOut = 4,
    SecureChannel = 5,
    HttpStatus = 6,
    DownloadsDisabled = 7,
    NotEnoughSpace = 8,
    BuiltInCorrupt = 9,
    DownloadCorrupt = 10,
};

// The two folders that stand between a root and a table's own folder. With "iOS" and "Orvex5" the
// relative path is iOS/Orvex5, and the result of the table's GetFolderPath follows it.
class ContentLocation final : public System::Object
{
    ZELKOR_CLASS(ContentLocation, System::Object)

    void Ctor();
    void Ctor(System::String* platform, System::String* engine);

    // platformFolder / engineFolder
    System::String* GetRelativePath();
    static System::String* FolderForVersion(System::String* versionText);
    static System::String* FolderForCurrentEngine();
    static System::String* GetPlatformFolderText();

    // These are path segments: a changed spelling leads to a different folder below the roots,
    // where files stored under the old name are not found.
    static constexpr const char* kEngineFolder5 = "Orvex5";
    static constexpr const char* kEngineFolder46 = "Orvex46";
    static constexpr const char* kEngineFolderOlder = "Orvex4";

    System::String* platformFolder;
    System::String* engineFolder;
};

// State of one request. The same type fills pendingLoads, loadedBundles and pendingDownloads, so
// bundle, mainAsset and assets matter only for loads: a download ends as a file in the cache and
// leaves nothing in memory.
class ContentBundleEntry final : public System::Object
{
    ZELKOR_CLASS(ContentBundleEntry, System::Object)

    using ProgressHandler = System::Delegate<void(System::String*, float)>;
    using ReadyHandler = System::Delegate<void(System::String*)>;
    using FailedHandler = System::Delegate<void(System::String*, System::String*)>;

    void Ctor();

    System::String* name;
    // Supplies the folder and the CRC-32 that the bytes are checked against, so a request cannot
    // be served without it; kNoTableText is the failure text for that case.
    RemoteDataTable* table;
    int32_t requestFlag;
    // These three handlers belong to this request alone. The manager's events with the same
    // signatures are subscribed to separately and are not tied to one request.
    ProgressHandler* onProgress;
    ReadyHandler* onReady;
    FailedHandler* onFailed;
    OrvexEngine::AssetBundle* bundle;
    OrvexEngine::Object* mainAsset;
    System::Array<OrvexEngine::Object*>* assets;
    // A coroutine runs over several frames, so an unload can come between two of its steps. The
    // flag sits on the entry, which the coroutine itself holds, and so does not depend on the
    // entry still being in a map.
    bool cancelled;
    // Set once the request's ready or failed callback was called: the load
    // tries nothing more after that.
    bool answered;
};

class ContentManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ContentManager, OrvexEngine::ZelkorBehaviour)

    using BundleStartedHandler = System::Delegate<void(System::String*)>;
    using BundleProgressHandler = ContentBundleEntry::ProgressHandler;
    using BundleReadyHandler = ContentBundleEntry::ReadyHandler;
    using BundleFailedHandler = ContentBundleEntry::FailedHandler;
    using AssetLoadedHandler = System::Delegate<void(OrvexEngine::Object*)>;
    using EntryMap = System::Collections::Generic::Dictionary<System::String*, ContentBundleEntry*>;
    using NameList = System::Collections::Generic::List<System::String*>;

    // Failure texts are more than wording for a log: ClassifyFailure receives only the text, so
    // the kind has to be recognisable from it. Check that method when rewording one.
    static constexpr const char* kDownloadsDisabledText = "Downloads are disabled: the device ran out of space.";
    static constexpr const char* kDownloadIntegrityText = "The downloaded bundle failed its integrity check.";
    static constexpr const char* kBuiltInIntegrityText = "The built-in bundle failed its integrity check.";
    static constexpr const char* kCancelledText = "The bundle was unloaded before it finished loading.";
    static constexpr const char* kNoEntryText = "The queued bundle has no request.";
    static constexpr const char* kNotPendingText = "The queued bundle is no longer waiting.";
    static constexpr const char* kUnsafeNameText = "The bundle name or its folder is not a safe relative path.";
    static constexpr const char* kNoTableText = "The bundle request has no data table.";
    static constexpr const char* kNoServerText = "No content server is set.";
    static constexpr const char* kTooLargeText = "The download is larger than the bundle's recorded size.";
    static constexpr const char* kNotABundleText = "The bundle bytes could not be read as a bundle.";
    static constexpr const char* kWriteFailedText = "The bundle could not be written to the cache.";
    // Web errors a request reports when it was called off on purpose.
    static constexpr const char* kSilentAbortText = "aborted";
    // Markers are fragments, not whole messages. A web error such as "The requested URL returned
    // error: 404" contains kMarkerHttpStatus with the status code after it, so comparing for
    // equality would miss it.
    static constexpr const char* kMarkerHostNotFound = "Couldn't resolve host";
    static constexpr const char* kMarkerConnectFailed = "Couldn't connect";
    static constexpr const char* kMarkerSecureChannel = "SSL";
    static constexpr const char* kMarkerHttpStatus = "returned error";
    static constexpr const char* kBundleSuffix = ".bundle";
    static constexpr const char* kListingSuffix = ".txt";
    static constexpr float kStallSeconds = 20.0f;
    static constexpr float kLongestFrame = 0.033f;
    static constexpr int32_t kReportPiece = 14336;

    void Ctor();

    static ContentManager* GetInstance();
    static void DestroyInstance();

    // The accessors are static, but the values they stand for are instance fields further down, so
    // they last no longer than the instance does.
    static System::String* get_RemoteRoot();
    static void set_RemoteRoot(System::String* value);
    static System::String* get_CacheRoot();
    static void set_CacheRoot(System::String* value);
    static System::String* get_BuiltInRoot();
    static void set_BuiltInRoot(System::String* value);
    static System::String* get_PlatformFolder();
    static void set_PlatformFolder(System::String* value);
    static System::String* get_EngineFolder();
    static void set_EngineFolder(System::String* value);
    static System::String* get_EngineVersion();
    // Takes a version text, while set_EngineFolder takes a folder name;
    // ContentLocation::FolderForVersion is the step from the one to the other.
    static void set_EngineVersion(System::String* versionText);
    static bool get_VerboseLogging();
    static void set_VerboseLogging(bool value);
    static bool get_LogAssetDetails();
    static void set_LogAssetDetails(bool value);

    static void add_DownloadStarted(BundleStartedHandler* handler);
    static void remove_DownloadStarted(BundleStartedHandler* handler);
    static void add_DownloadProgress(BundleProgressHandler* handler);
    static void remove_DownloadProgress(BundleProgressHandler* handler);
    static void add_BundleReady(BundleReadyHandler* handler);
    static void remove_BundleReady(BundleReadyHandler* handler);
    static void add_BundleFailed(BundleFailedHandler* handler);
    static void remove_BundleFailed(BundleFailedHandler* handler);
    static void add_AssetLoaded(AssetLoadedHandler* handler);
    static void remove_AssetLoaded(AssetLoadedHandler* handler);

    static System::String* GetBundleFileSuffix();
    // Whether downloads may start (off after the cache ran out of space). A
    // caller may force it on for a set of loads and restore it afterwards.
    static bool GetLoadSwitch();
    static void SetLoadSwitch(bool value);
    static void RequestBundle(System::String* name, RemoteDataTable* table, int32_t requestFlag, bool atFront,
                              BundleProgressHandler* onProgress, BundleReadyHandler* onReady,
                              BundleFailedHandler* onFailed);
    // A finished download does not by itself put a bundle in memory. That takes a RequestBundle,
    // which looks in the cache first and so can use the downloaded file.
    static void RequestDownload(System::String* name, RemoteDataTable* table, bool atFront,
                                BundleProgressHandler* onProgress, BundleReadyHandler* onReady,
                                BundleFailedHandler* onFailed);
    static void UnloadBundle(System::String* name, bool unloadAll);
    static void UnloadAllBundles();
    static OrvexEngine::AssetBundle* GetBundle(System::String* name);
    static OrvexEngine::Object* GetMainAsset(System::String* name);
    static System::Array<OrvexEngine::Object*>* GetBundleAssets(System::String* name);
    static void ClearCache();
    // Neither creates the instance.
    static System::String* GetCacheDirectory();
    // The table is needed because its revision is part of the folder: revision 3 may lie in the
    // cache while revision 4 of the same bundle does not.
    static bool IsBundleCached(System::String* baseName, RemoteDataTable* table);
    // Gives two results: the kind is returned and detail is set through the reference, so the
    // caller has to pass a variable for it.
    static ContentFailureKind ClassifyFailure(System::String* failureText, System::String*& detail);
    static void LogLoadQueue(System::String* header);
    static void LogLoadedBundles(System::String* header);
    static void LogInfoFormat(System::String* format, System::Array<System::Object*>* arguments);
    static void LogWarningFormat(System::String* format, System::Array<System::Object*>* arguments);

    void Update();
    void ProcessLoadQueue();
    void ProcessDownloadQueue();

    static System::String* logTag;
    // Both references are static and shared by the static entry points: one for the component, one
    // for the game object kept beside it.
    static zelkor::EngineRef<ContentManager> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;

    // One switch for the whole manager, not for a single request. Loads from the cache or the
    // built-in copy need no server, so only work that has to download depends on it.
    bool downloadsEnabled;
    bool lastLoadSucceeded;
    System::String* remoteRoot;
    System::String* cacheRoot;
    System::String* builtInRoot;
    ContentLocation* location;
    bool verboseLogging;
    bool logAssetDetails;
    bool writeAssetListing;
    int32_t downloadRetries;
    System::Event<void(System::String*)> onDownloadStarted;
    System::Event<void(System::String*, float)> onDownloadProgress;
    System::Event<void(System::String*)> onBundleReady;
    System::Event<void(System::String*, System::String*)> onBundleFailed;
    System::Event<void(OrvexEngine::Object*)> onAssetLoaded;
    // Each map holds at most one entry per name, but the maps are separate, so a name may be
    // loaded and also have a download pending.
    EntryMap* pendingLoads;
    EntryMap* loadedBundles;
    EntryMap* pendingDownloads;
    ContentBundleEntry* currentLoad;
    ContentBundleEntry* currentDownload;
    // The queues hold the order, which a dictionary does not promise and atFront needs. They store
    // names only, so a queued name must have its entry in the matching pending map; kNoEntryText
    // is the failure text when it has none.
    NameList* loadQueue;
    NameList* downloadQueue;

    // The coroutines' own steps, public for the tests and the benchmark.
    struct BundlePaths
    {
        // The members start as null and are filled by BuildPaths, so use them only after it has
        // returned true.
        System::String* cacheFolder = nullptr;
        System::String* cachePath = nullptr;
        System::String* builtInPath = nullptr;
        System::String* address = nullptr;
        // The address before its file name was lower-cased.
        System::String* addressAsGiven = nullptr;
    };
    // False when a name or a folder from the table is not a safe relative path.
    bool BuildPaths(ContentBundleEntry* e, BundlePaths& paths);
    // Each revision has a folder of its own, so a new one does not overwrite the last. Going from
    // revision 3 to 4 leaves folder 3 on the device until it is removed.
    void RemoveStaleRevisions(ContentBundleEntry* e);
    void OnBundleReady(OrvexEngine::AssetBundle* bundle, ContentBundleEntry* e);
    void OnBundleLoaded(OrvexEngine::AssetBundle* bundle, ContentBundleEntry* e);
    void ReleaseEntry(ContentBundleEntry* e, bool unloadAll);
    // The bytes of a cached or built-in file when they pass the table's
    // CRC-32, else null (an error line for a mismatch).
    static System::Array<uint8_t>* ReadVerified(System::String* path, RemoteDataTable* table);
    // The table's folder below a root (location / GetFolderPath), or null
    // when the table cannot name one.
    System::String* TableFolder(RemoteDataTable* table);
    // Writes nothing; where the diagnostic texts go.
    void DiagnosticOutput(System::String* text);

private:
    void RequestBundleOn(System::String* name, RemoteDataTable* table, int32_t requestFlag, bool atFront,
                         BundleProgressHandler* onProgress, BundleReadyHandler* onReady, BundleFailedHandler* onFailed);
    void RequestDownloadOn(System::String* name, RemoteDataTable* table, bool atFront,
                           BundleProgressHandler* onProgress, BundleReadyHandler* onReady,
                           BundleFailedHandler* onFailed);
    void UnloadBundleOn(System::String* name, bool unloadAll);
    bool IsBundleCachedOn(System::String* baseName, RemoteDataTable* table);
    // Takes the failed handler itself and not an entry, so a request can be turned down before an
    // entry exists to carry its callbacks.
    bool RefuseRequest(System::String* name, RemoteDataTable* table, BundleFailedHandler* onFailed);
    bool StillLoaded(ContentBundleEntry* e);
    // The three arguments must belong to the same pipeline. current is a reference so that this
    // method can set currentLoad or currentDownload itself; mixing the load queue with the
    // download slot would break the rule of one running request for each pipeline.
    void ProcessQueue(NameList* queue, EntryMap* pending, ContentBundleEntry*& current, bool downloadOnly);
    void Answer(ContentBundleEntry* e, System::String* failure, bool raiseEvent);
    System::String* ComposeLoadQueue(System::String* header);
    System::String* ComposeLoadedBundles(System::String* header);

    // The coroutines are static, so the manager comes in as self. Both self and e are used across
    // frames and have to stay valid until the routine ends.
    static System::Collections::IEnumerator* LoadRoutine(ContentManager* self, ContentBundleEntry* e);
    static System::Collections::IEnumerator* DownloadOnlyRoutine(ContentManager* self, ContentBundleEntry* e);
    static System::Collections::IEnumerator* FileLoadRoutine(ContentManager* self, System::String* path,
                                                             ContentBundleEntry* e);
    static System::Collections::IEnumerator* InstallRoutine(ContentManager* self, ContentBundleEntry* e);
    // The server transfer is shared by loads and plain downloads; downloadOnly tells it which of
    // the two the entry belongs to.
    static System::Collections::IEnumerator* DownloadRoutine(ContentManager* self, ContentBundleEntry* e,
                                                             bool downloadOnly);
};

} // namespace Dravik

ZELKOR_ENUM(Dravik::ContentFailureKind);
