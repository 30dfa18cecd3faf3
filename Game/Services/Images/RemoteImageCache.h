#pragma once
// RemoteImageCache: images kept on a web server, found in the cache folder or
// the folder shipped with the application, downloaded when missing, turned
// into textures and kept in memory by key until released. One request is
// served at a time, in queue order; requests for a waiting key are merged.
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <string>

namespace OrvexEngine
{
class Texture2D;
class GameObject;
} // namespace OrvexEngine

namespace System::Collections
{
class IEnumerator;
}

namespace Dravik
{

class RemoteImageEntry;

class RemoteImageCache : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RemoteImageCache, OrvexEngine::ZelkorBehaviour)

    using ResultHandler = System::Delegate<void(System::String*, float)>;
    using LoadedHandler = System::Delegate<void(System::String*)>;
    using ProgressHandler = System::Delegate<void(System::String*, System::String*)>;

    // Shared with the content manager's downloads.
    static constexpr const char* kTimeoutText = "The download made no progress for 20 seconds.";
    static constexpr const char* kEngineFolder5 = "Orvex5";
    static constexpr const char* kEngineFolderNewer = "Orvex53";

    static constexpr const char* kStartFailedText = "The image is not on this device and may not be downloaded.";
    static constexpr const char* kMissingEntryText = "The queued image has no request.";
    static constexpr const char* kNotPendingText = "The queued image is no longer waiting.";
    static constexpr const char* kCancelledText = "The image request was released.";
    static constexpr const char* kBadKeyText = "The image key is not a safe relative file name.";
    static constexpr const char* kNotAnImageText = "The image data could not be read as an image.";
    static constexpr const char* kWriteFailedText = "The downloaded image could not be written to the cache.";
    static constexpr const char* kReadFailedText = "The image file could not be read.";
    static constexpr float kStallSeconds = 20.0f;
    static constexpr float kLongestFrame = 0.033f;

    void Ctor();

    static RemoteImageCache* GetInstance();
    static void DestroyInstance();

    static System::String* get_RemoteRoot();
    static void set_RemoteRoot(System::String* value);
    static System::String* get_CacheRoot();
    static void set_CacheRoot(System::String* value);
    static System::String* get_BuiltInRoot();
    static void set_BuiltInRoot(System::String* value);
    // The start-up's names for the three roots: the downloaded images'
    // folder, the server's address and the folder shipped with the game.
    static void SetCacheDirectory(System::String* folder);
    static void SetServerUrl(System::String* url);
    static void SetShippedDirectory(System::String* folder);
    static System::String* get_EngineFolder();
    static void set_EngineFolder(System::String* version);
    static System::String* get_EngineVersion();
    static void set_EngineVersion(System::String* version);
    static System::String* GetLocalFolder(bool builtIn);
    static System::String* GetRemoteFolder();
    static System::String* EngineFolderForVersion(System::String* version);

    static void add_ImageProgress(ResultHandler* handler);
    static void remove_ImageProgress(ResultHandler* handler);
    static void add_ImageLoaded(LoadedHandler* handler);
    static void remove_ImageLoaded(LoadedHandler* handler);
    static void add_ImageFailed(ProgressHandler* handler);
    static void remove_ImageFailed(ProgressHandler* handler);

    static void RequestImage(System::String* key, bool builtInOnly, bool noDownload, bool skipCacheLookup,
                             ResultHandler* onProgress, LoadedHandler* onLoaded, ProgressHandler* onFailed);
    static void RequestFile(System::String* key, ResultHandler* onProgress, LoadedHandler* onLoaded,
                            ProgressHandler* onFailed);
    static OrvexEngine::Texture2D* GetCached(System::String* key);
    static void UnloadAll();
    // Drops the images held in memory; requests queued or in flight go on.
    static void ClearMemory();
    static void DeleteCacheFolder();
    static bool DeleteCachedFile(System::String* name);
    static System::String* GetReservedTextA();
    static System::String* GetReservedTextB();

    void Update();
    void ProcessQueue();

    System::String* remoteRoot;
    System::String* cacheRoot;
    System::String* builtInRoot;
    System::String* engineFolder;
    bool diagnostics;
    System::Event<void(System::String*, float)> onImageProgress;
    System::Event<void(System::String*)> onImageLoaded;
    System::Event<void(System::String*, System::String*)> onImageFailed;
    System::Collections::Generic::Dictionary<System::String*, RemoteImageEntry*>* pending;
    System::Collections::Generic::Dictionary<System::String*, RemoteImageEntry*>* cached;
    RemoteImageEntry* current;
    System::Collections::Generic::List<System::String*>* queue;

    static System::String* logTag;
    static System::Object* reserved;
    static zelkor::EngineRef<RemoteImageCache> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;

private:
    void RequestImageOn(System::String* key, bool builtInOnly, bool noDownload, bool skipCacheLookup,
                        ResultHandler* onProgress, LoadedHandler* onLoaded, ProgressHandler* onFailed);
    void RequestFileOn(System::String* key, ResultHandler* onProgress, LoadedHandler* onLoaded,
                       ProgressHandler* onFailed);
    void UnloadAllOn();
    bool StartRequest(RemoteImageEntry* entry);
    void OnTextureReady(OrvexEngine::Texture2D* texture, RemoteImageEntry* entry);
    void RemoveCached(RemoteImageEntry* entry);
    void Fail(RemoteImageEntry* entry, System::String* text);
    bool QueueContains(System::String* key);
    static System::Collections::IEnumerator* Download(RemoteImageCache* self, System::String* address,
                                                      RemoteImageEntry* entry, bool fromServer);
    void LoadLocal(System::String* path, RemoteImageEntry* entry);
};

class RemoteImageEntry final : public System::Object
{
    ZELKOR_CLASS(RemoteImageEntry, System::Object)

    void Ctor();

    System::String* key;
    System::Event<void(System::String*, float)> onProgress;
    System::Event<void(System::String*)> onLoaded;
    System::Event<void(System::String*, System::String*)> onFailed;
    bool builtInOnly;
    bool noDownload;
    bool skipCacheLookup;
    OrvexEngine::Texture2D* texture;
    bool cancelled;
};

} // namespace Dravik
