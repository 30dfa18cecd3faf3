/*
 * Loads images by key and keeps their textures in memory. A request becomes an entry in pending
 * with its key in queue; Update moves one entry at a time into current, where it is read from a
 * local folder or downloaded by a coroutine, and ends in cached or in a failure. Static methods
 * reach the shared instance through GetInstance, which creates it on first use; the roots have to
 * be set before the requests that need them start. Results go to the handlers on the entry and to
 * class-wide events. Downloads are also stored under cacheRoot for later requests.
 */
#include "Game/Services/Images/RemoteImageCache.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/WWW.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

ZELKOR_REGISTER_CLASS(Dravik::RemoteImageCache, "Dravik", "RemoteImageCache", "Game")
{
    ZELKOR_FIELD(remoteRoot, Private);
    ZELKOR_FIELD(cacheRoot, Private);
    ZELKOR_FIELD(builtInRoot, Private);
    ZELKOR_FIELD(engineFolder, Private);
    ZELKOR_FIELD(diagnostics, Private);
    ZELKOR_FIELD(onImageProgress, Private);
    ZELKOR_FIELD(onImageLoaded, Private);
    ZELKOR_FIELD(onImageFailed, Private);
    ZELKOR_FIELD(pending, Private);
    ZELKOR_FIELD(cached, Private);
    ZELKOR_FIELD(current, Private);
    ZELKOR_FIELD(queue, Private);
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(reserved, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(DestroyInstance);
    ZELKOR_METHOD(RequestImage);
    ZELKOR_METHOD(RequestFile);
    ZELKOR_METHOD(GetCached);
    ZELKOR_METHOD(UnloadAll);
    ZELKOR_METHOD(DeleteCacheFolder);
    ZELKOR_METHOD(DeleteCachedFile);
    ZELKOR_METHOD(EngineFolderForVersion);
    ZELKOR_METHOD(SetCacheDirectory);
    ZELKOR_METHOD(SetServerUrl);
    ZELKOR_METHOD(SetShippedDirectory);
    ZELKOR_METHOD(Update);
}
ZELKOR_REGISTER_CLASS(Dravik::RemoteImageEntry, "Dravik", "RemoteImageEntry", "Game")
{
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(onProgress, Public);
    ZELKOR_FIELD(onLoaded, Public);
    ZELKOR_FIELD(onFailed, Public);
    ZELKOR_FIELD(builtInOnly, Public);
    ZELKOR_FIELD(noDownload, Public);
    ZELKOR_FIELD(skipCacheLookup, Public);
    ZELKOR_FIELD(texture, Public);
    ZELKOR_FIELD(cancelled, Public);
}

namespace Dravik
{

using System::String;
using System::Collections::IEnumerator;
using EntryMap = System::Collections::Generic::Dictionary<String*, RemoteImageEntry*>;
namespace fs = std::filesystem;

String* RemoteImageCache::logTag = nullptr;
System::Object* RemoteImageCache::reserved = nullptr;
zelkor::EngineRef<RemoteImageCache> RemoteImageCache::instance;
zelkor::EngineRef<OrvexEngine::GameObject> RemoteImageCache::instanceObject;

namespace
{

String* CacheTag()
{
    // Made at the first call and then kept, so no script string is created during static
    // initialisation.
    if (!RemoteImageCache::logTag)
        RemoteImageCache::logTag = ZSTR("RemoteImageCache");
    return RemoteImageCache::logTag;
}

std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

// The class's fixed texts, made once each.
String* Said(const char* text)
{
    return String::Intern(String::New(text));
}

String* OrEmpty(String* text)
{
    return text ? text : String::Empty();
}

bool IsFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// A key names a file below a root, checked as every server path is; a
// colon is refused too, so no key can name a drive or a stream.
bool IsSafeKey(String* key)
{
    return PathUtil::IsSafeRelativePath(key, true) && key->View().find(u':') == std::u16string_view::npos;
}

// The key as it is, else its lower-cased name; empty when neither exists.
fs::path FindInFolder(const fs::path& folder, String* key)
{
    const fs::path exact = folder / Utf8(key);
    if (IsFile(exact))
        return exact;
    // A key Hats/Red.png is looked for as it stands, then as hats/red.png, folder part included.
    const fs::path lower = folder / Utf8(PathUtil::ToLowerAscii(key));
    if (IsFile(lower))
        return lower;
    return {};
}

System::Array<uint8_t>* ReadAll(const fs::path& path)
{
    // Opened at its end so that tellg gives the size; the read below first has to go back to the
    // start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return nullptr;
    const std::streamoff size = in.tellg();
    // The array length is an int32_t, so a file of more than 2147483647 bytes is refused.
    if (size < 0 || size > INT32_MAX)
        return nullptr;
    auto* bytes = System::Array<uint8_t>::New(static_cast<int32_t>(size));
    in.seekg(0);
    // An empty file gives an empty array and not null. LoadLocal therefore reports kReadFailedText
    // only for a file that could not be read, while an empty one goes on to MakeTexture and ends
    // as kNotAnImageText.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->Data()), size))
        return nullptr;
    return bytes;
}

// Written beside the target and renamed over it, so a failed write never
// leaves a half file that a later lookup would take for the image.
bool WriteAll(const fs::path& path, System::Array<uint8_t>* bytes)
{
    std::error_code error;
    // A key may contain folders, as hats/red.png does, so the parent is created for each write;
    // one that exists already is no error.
    fs::create_directories(path.parent_path(), error);
    if (error)
        return false;
    fs::path partial = path;
    partial += ".part";
    {
        // The enclosing block ends the stream's life before the rename, since some platforms
        // refuse to rename a file that is still open.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        const int32_t length = bytes ? bytes->get_Length() : 0;
        if (length > 0)
            out.write(reinterpret_cast<const char*>(bytes->Data()), length);
        // A write may fail only when the buffered bytes go out, so the flush has to come before
        // the stream is tested.
        out.flush();
        if (!out)
        {
            // Closed before the removal for the same reason as above: an open file cannot be
            // deleted on every platform.
            out.close();
            fs::remove(partial, error);
            return false;
        }
    }
    // The rename replaces an existing target, which is how a request with skipCacheLookup renews a
    // file already in the cache.
    fs::rename(partial, path, error);
    if (error)
    {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

// The engine's decoder reads a PNG (first byte 0x89) or a JPEG (0xFF) and
// answers any other bytes with its question-mark picture, reporting success:
// an error page or a text under an image's name would be shown as that
// picture and heard as loaded.
bool ReadsAsImage(System::Array<uint8_t>* bytes)
{
    // Needs at least one byte; MakeTexture tests the length before it calls this.
    const uint8_t first = bytes->Data()[0];
    return first == 0x89 || first == 0xFF;
}

OrvexEngine::Texture2D* MakeTexture(System::Array<uint8_t>* bytes)
{
    if (!bytes || bytes->get_Length() == 0 || !ReadsAsImage(bytes))
        return nullptr;
    // The 2 by 2 texture is just an object for LoadImage to fill.
    auto* texture = zelkor::New<OrvexEngine::Texture2D>(2, 2);
    if (!OrvexEngine::Object::op_Implicit(texture) || !texture->LoadImage(bytes))
        return nullptr;
    return texture;
}

} // namespace

// RemoteImageEntry

void RemoteImageEntry::Ctor()
{
    Object::Ctor();
    key = String::Empty();
    // With all three flags false a request takes the full route: the cache folder first, then the
    // server.
    builtInOnly = false;
    noDownload = false;
    skipCacheLookup = false;
    texture = nullptr;
    cancelled = false;
}

// RemoteImageCache

void RemoteImageCache::Ctor()
{
    ZelkorBehaviour::Ctor();
    remoteRoot = String::Empty();
    cacheRoot = String::Empty();
    builtInRoot = String::Empty();
    // Starts from the running engine's version; set_EngineFolder can choose again later.
    engineFolder = EngineFolderForVersion(OrvexEngine::Application::get_orvexVersion());
    diagnostics = false;
    // pending finds a waiting entry by its key, while queue keeps the order of arrival.
    // RequestImageOn adds to both, and ProcessQueue takes from both.
    pending = zelkor::New<EntryMap>();
    cached = zelkor::New<EntryMap>();
    current = nullptr;
    queue = zelkor::New<System::Collections::Generic::List<String*>>();
}

RemoteImageCache* RemoteImageCache::GetInstance()
{
    // The short way out for every call after the first; the steps below matter only while the
    // object is being created.
    if (instance)
        return instance.Get();
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikRemoteImageCache");
    steps.logTag = CacheTag();
    steps.creatingText = ZSTR("Creating the remote image cache");
    steps.createdText = ZSTR("Remote image cache object created");
    steps.hidden = true;
    return GetServiceInstance<RemoteImageCache, RemoteImageCache>(instance, &instanceObject, steps);
}

void RemoteImageCache::DestroyInstance()
{
    // Tests the reference directly, because GetInstance would create a cache just to destroy it.
    if (!instance)
        return;
    DravikLog::LogInfo(CacheTag(), ZSTR("Destroying the remote image cache"));
    DestroyServiceObject(instanceObject.Get());
    // Cleared so that the next GetInstance builds a new cache.
    instance = nullptr;
}

String* RemoteImageCache::EngineFolderForVersion(String* version)
{
    // An unreadable version text (null, "garbage") keeps the older folder
    // rather than raising out of a property setter.
    try
    {
        VersionNumber* number = VersionNumber::CreateLenient(version);
        // Version 5.3 gives kEngineFolderNewer, 5.2 gives kEngineFolder5.
        if (number->get_Major() == 5 && number->get_Minor() > 2)
            return Said(kEngineFolderNewer);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
    return Said(kEngineFolder5);
}

// Defines the getter and setter for one root. Both go through GetInstance, so merely reading a
// root creates the cache. The setter stores null as empty text, which keeps nulls out of the path
// joins. StartRequest reads the roots when a request starts, and Download reads cacheRoot again
// once the bytes have arrived.
#define ORVEX_IMAGE_ROOT(Name, field)                                                                                  \
    String* RemoteImageCache::get_##Name()                                                                             \
    {                                                                                                                  \
        RemoteImageCache* cache = GetInstance();                                                                       \
        return cache ? cache->field : nullptr;                                                                         \
    }                                                                                                                  \
    void RemoteImageCache::set_##Name(String* value)                                                                   \
    {                                                                                                                  \
        if (RemoteImageCache* cache = GetInstance())                                                                   \
            cache->field = OrEmpty(value);                                                                             \
    }
ORVEX_IMAGE_ROOT(RemoteRoot, remoteRoot)
ORVEX_IMAGE_ROOT(CacheRoot, cacheRoot)
ORVEX_IMAGE_ROOT(BuiltInRoot, builtInRoot)
#undef ORVEX_IMAGE_ROOT

void RemoteImageCache::SetCacheDirectory(String* folder)
{
    set_CacheRoot(folder);
}

void RemoteImageCache::SetServerUrl(String* url)
{
    set_RemoteRoot(url);
}

void RemoteImageCache::SetShippedDirectory(String* folder)
{
    set_BuiltInRoot(folder);
}

String* RemoteImageCache::get_EngineFolder()
{
    RemoteImageCache* cache = GetInstance();
    return cache ? cache->engineFolder : nullptr;
}

void RemoteImageCache::set_EngineFolder(String* version)
{
    // Takes a version text and stores the folder chosen for it, so the getter does not give back
    // what was set.
    if (RemoteImageCache* cache = GetInstance())
        cache->engineFolder = EngineFolderForVersion(version);
}

String* RemoteImageCache::get_EngineVersion()
{
    // Gives the chosen folder name, not a version number.
    return get_EngineFolder();
}

void RemoteImageCache::set_EngineVersion(String* version)
{
    set_EngineFolder(version);
}

String* RemoteImageCache::GetLocalFolder(bool builtIn)
{
    RemoteImageCache* cache = GetInstance();
    if (!cache)
        return nullptr;
    // The same root and engine folder that StartRequest searches: the shipped images for true, the
    // downloaded ones for false.
    return System::IO::Path::Combine(builtIn ? cache->builtInRoot : cache->cacheRoot, cache->engineFolder);
}

String* RemoteImageCache::GetRemoteFolder()
{
    RemoteImageCache* cache = GetInstance();
    if (!cache)
        return nullptr;
    return System::IO::Path::Combine(cache->remoteRoot, cache->engineFolder);
}

// The handler types do not follow the event names: ResultHandler takes a key and a progress
// fraction, ProgressHandler a key and a failure text, LoadedHandler the key alone.
void RemoteImageCache::add_ImageProgress(ResultHandler* handler)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->onImageProgress += handler;
}
void RemoteImageCache::remove_ImageProgress(ResultHandler* handler)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->onImageProgress -= handler;
}
void RemoteImageCache::add_ImageLoaded(LoadedHandler* handler)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->onImageLoaded += handler;
}
void RemoteImageCache::remove_ImageLoaded(LoadedHandler* handler)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->onImageLoaded -= handler;
}
void RemoteImageCache::add_ImageFailed(ProgressHandler* handler)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->onImageFailed += handler;
}
void RemoteImageCache::remove_ImageFailed(ProgressHandler* handler)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->onImageFailed -= handler;
}

void RemoteImageCache::RequestImage(String* key, bool builtInOnly, bool noDownload, bool skipCacheLookup,
                                    ResultHandler* onProgress, LoadedHandler* onLoaded, ProgressHandler* onFailed)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->RequestImageOn(key, builtInOnly, noDownload, skipCacheLookup, onProgress, onLoaded, onFailed);
}

bool RemoteImageCache::QueueContains(String* key)
{
    return queue->Contains(key);
}

// Checks the places a key can be in, and makes a new entry only if it is in none of them. Joining
// an entry adds the handlers but leaves its flags, so the first request for a key decides whether
// it may be downloaded. A key that is already cached is answered before this call returns.
void RemoteImageCache::RequestImageOn(String* key, bool builtInOnly, bool noDownload, bool skipCacheLookup,
                                      ResultHandler* onProgress, LoadedHandler* onLoaded, ProgressHandler* onFailed)
{
    // Keys come from servers and become file names: refuse any that could
    // leave the image folders before anything is queued, read or written.
    if (!IsSafeKey(key))
    {
        // Gives a null key a text that the log and the callbacks can show.
        String* shown = OrEmpty(key);
        DravikLog::LogWarning(CacheTag(), ZSTR("Refused image key \"{0}\""), shown);
        if (onFailed)
            onFailed->Invoke(shown, Said(kBadKeyText));
        onImageFailed.Raise(shown, Said(kBadKeyText));
        return;
    }
    RemoteImageEntry* entry = nullptr;
    if (QueueContains(key))
    {
        if (pending->TryGetValue(key, entry) && entry)
        {
            entry->onProgress += onProgress;
            entry->onLoaded += onLoaded;
            entry->onFailed += onFailed;
        }
        return;
    }
    if (cached->TryGetValue(key, entry))
    {
        // A cached key is reported as fully progressed and then loaded, the same order a local
        // file gives.
        if (onProgress)
            onProgress->Invoke(key, 1.0f);
        if (onLoaded)
            onLoaded->Invoke(key);
        onImageLoaded.Raise(key);
        return;
    }
    if (current && String::Equals(current->key, key))
    {
        // Takes back an earlier RequestFileOn for the image now loading, so its texture is kept
        // after all.
        current->cancelled = false;
        current->onProgress += onProgress;
        current->onLoaded += onLoaded;
        current->onFailed += onFailed;
        return;
    }
    if (pending->TryGetValue(key, entry) && entry)
    {
        entry->onProgress += onProgress;
        entry->onLoaded += onLoaded;
        entry->onFailed += onFailed;
        return;
    }
    entry = zelkor::New<RemoteImageEntry>();
    entry->key = key;
    entry->builtInOnly = builtInOnly;
    entry->noDownload = noDownload;
    entry->skipCacheLookup = skipCacheLookup;
    entry->onProgress += onProgress;
    entry->onLoaded += onLoaded;
    entry->onFailed += onFailed;
    // Stored under the key before the key is queued: ProcessQueue looks up a queued key here and
    // reports a failure if it finds nothing.
    pending->set_Item(key, entry);
    queue->Add(key);
}

void RemoteImageCache::RequestFile(String* key, ResultHandler* onProgress, LoadedHandler* onLoaded,
                                   ProgressHandler* onFailed)
{
    if (RemoteImageCache* cache = GetInstance())
        cache->RequestFileOn(key, onProgress, onLoaded, onFailed);
}

// Lets go of a key instead of fetching it. A cached image is dropped from memory, a waiting one
// leaves the queue without any callback, and one being loaded is marked as cancelled.
void RemoteImageCache::RequestFileOn(String* key, ResultHandler* onProgress, LoadedHandler* onLoaded,
                                     ProgressHandler* onFailed)
{
    if (!key)
        return;
    RemoteImageEntry* entry = nullptr;
    if (cached->TryGetValue(key, entry))
    {
        RemoveCached(entry);
        return;
    }
    if (QueueContains(key))
    {
        // Both have to go together, or ProcessQueue would meet a key without an entry and raise a
        // failure. The entry takes all handlers joined to it along.
        queue->Remove(key);
        pending->Remove(key);
    }
    if (current && String::Equals(current->key, key))
    {
        // The load itself is not stopped: a download runs on and its file is still stored.
        // OnTextureReady sees the flag, drops the texture and tells the handlers that remain
        // kCancelledText.
        current->cancelled = true;
        current->onProgress -= onProgress;
        current->onLoaded -= onLoaded;
        current->onFailed -= onFailed;
    }
}

OrvexEngine::Texture2D* RemoteImageCache::GetCached(String* key)
{
    RemoteImageCache* cache = GetInstance();
    RemoteImageEntry* entry = nullptr;
    // Only looks up memory and never starts a load, so the result is null until the request for
    // this key has succeeded.
    if (!cache || !key || !cache->cached->TryGetValue(key, entry) || !entry)
        return nullptr;
    return entry->texture;
}

void RemoteImageCache::UnloadAll()
{
    if (RemoteImageCache* cache = GetInstance())
        cache->UnloadAllOn();
}

void RemoteImageCache::ClearMemory()
{
    // Forgets the loaded images only; waiting requests, the running one and the files on disk
    // stay.
    if (RemoteImageCache* cache = GetInstance())
        cache->cached->Clear();
}

void RemoteImageCache::UnloadAllOn()
{
    if (current)
    {
        // The running load goes on to its end, so it is marked as cancelled and loses its
        // handlers; its callers hear nothing more of it.
        current->cancelled = true;
        current->onProgress.Set(nullptr);
        current->onLoaded.Set(nullptr);
        current->onFailed.Set(nullptr);
    }
    cached->Clear();
    pending->Clear();
    // Comes after the maps are cleared, as textures still held by cached entries would count as
    // used.
    OrvexEngine::Resources::UnloadUnusedAssets();
}

void RemoteImageCache::DeleteCacheFolder()
{
    RemoteImageCache* cache = GetInstance();
    // An empty root means that no cache folder was set, so there is nothing to delete.
    if (!cache || String::IsNullOrEmpty(cache->cacheRoot))
        return;
    const fs::path root = Utf8(cache->cacheRoot);
    if (!IsFolder(root))
        return;
    std::error_code error;
    // Removes the whole root with the folders of all engine versions. Images in memory and the
    // shipped ones are not touched.
    fs::remove_all(root, error);
    if (error)
        DravikLog::LogWarning(CacheTag(), ZSTR("The image cache folder could not be deleted"));
}

bool RemoteImageCache::DeleteCachedFile(String* name)
{
    RemoteImageCache* cache = GetInstance();
    // The name becomes part of a path to delete, so it has to pass the same key test as a request.
    if (!cache || String::IsNullOrEmpty(name) || !IsSafeKey(name) || String::IsNullOrEmpty(cache->cacheRoot))
        return false;
    // Searches only the current engine folder, and finds a lower-cased file as StartRequest would.
    // A texture already in memory stays there.
    const fs::path found = FindInFolder(fs::path(Utf8(cache->cacheRoot)) / Utf8(cache->engineFolder), name);
    if (found.empty())
        return false;
    std::error_code error;
    // Gives false on a file system error too, since this form of remove reports through the code
    // and does not throw.
    return fs::remove(found, error);
}

String* RemoteImageCache::GetReservedTextA()
{
    return String::Empty();
}

String* RemoteImageCache::GetReservedTextB()
{
    return String::Empty();
}

void RemoteImageCache::Update()
{
    ProcessQueue();
}

// Starts at most one request per call, and none while current is set, so images load one after
// another in queue order.
void RemoteImageCache::ProcessQueue()
{
    if (current || queue->get_Count() == 0)
        return;
    String* key = queue->get_Item(0);
    RemoteImageEntry* entry = nullptr;
    if (pending->TryGetValue(key, entry))
    {
        // Taken out before the start, so that an entry is either waiting or current, not both.
        pending->Remove(key);
        if (entry)
        {
            // Set before StartRequest: a local file finishes inside that call and clears current.
            // Set afterwards, it would hold a finished entry and block the queue.
            current = entry;
            // The request may finish inside StartRequest (a local file) and
            // clear current, or the next one may already have been made.
            if (!StartRequest(entry))
            {
                // Said once in the log: a picture the game ships and cannot
                // find is otherwise only a callback's failure text.
                DravikLog::LogWarning(CacheTag(), ZSTR("Image not found on this device: {0}"), key);
                // Fail also clears current, which lets the next Update go on with the queue.
                Fail(entry, Said(kStartFailedText));
            }
        }
        else
            onImageFailed.Raise(key, Said(kMissingEntryText));
    }
    else
        onImageFailed.Raise(key, Said(kNotPendingText));
    // The key may have been taken out by a callback already.
    if (queue->get_Count() > 0 && String::Equals(queue->get_Item(0), key))
        queue->RemoveAt(0);
}

// Gives false only when there is neither a local file nor leave to download, and then nothing has
// been reported yet. True means that the request reports its own end, even if reading the file
// fails.
bool RemoteImageCache::StartRequest(RemoteImageEntry* entry)
{
    // A builtInOnly request always searches the shipped folder and ignores skipCacheLookup; other
    // requests search the cache folder unless that flag is set.
    if (entry->builtInOnly || !entry->skipCacheLookup)
    {
        String* rootText = entry->builtInOnly ? builtInRoot : cacheRoot;
        if (!String::IsNullOrEmpty(rootText))
        {
            const fs::path folder = fs::path(Utf8(rootText)) / Utf8(engineFolder);
            const fs::path file = IsFolder(folder) ? FindInFolder(folder, entry->key) : fs::path();
            if (!file.empty())
            {
                String* path = String::New(file.string());
                // Only downloaded files get the flag that keeps them out of the device backup;
                // shipped ones are left as they are.
                if (!entry->builtInOnly)
                    OrvexEngine::iOS::Device::SetNoBackupFlag(path);
                LoadLocal(path, entry);
                return true;
            }
        }
    }
    // For builtInOnly the shipped folder is the only source, so a miss there ends the request.
    if (entry->noDownload || entry->builtInOnly || String::IsNullOrEmpty(remoteRoot))
        return false;
    StartCoroutine(Download(this, System::IO::Path::Combine(GetRemoteFolder(), entry->key), entry, true));
    return true;
}

void RemoteImageCache::Fail(RemoteImageEntry* entry, String* text)
{
    // The callers of this request hear first, then the class-wide listeners. The slot is freed
    // last.
    entry->onFailed.Raise(entry->key, text);
    onImageFailed.Raise(entry->key, text);
    if (current == entry)
        current = nullptr;
}

// The web layer reads only from servers, so a file found on the device is
// read here; it counts as done at once.
void RemoteImageCache::LoadLocal(String* path, RemoteImageEntry* entry)
{
    // Null means unreadable; any bytes at all, even none, go on to the image test.
    System::Array<uint8_t>* bytes = ReadAll(fs::path(Utf8(path)));
    if (!bytes)
    {
        Fail(entry, Said(kReadFailedText));
        return;
    }
    // Reported before decoding, so listeners may see full progress and then a failure.
    entry->onProgress.Raise(entry->key, 1.0f);
    onImageProgress.Raise(entry->key, 1.0f);
    OnTextureReady(MakeTexture(bytes), entry);
}

// Waits for the transfer frame by frame, stores the file if there is a cache root, then hands the
// texture to OnTextureReady. Each way out goes through Fail or OnTextureReady, and both free
// current for the next request.
IEnumerator* RemoteImageCache::Download(RemoteImageCache* self, String* address, RemoteImageEntry* entry,
                                        bool fromServer)
{
    auto* www = zelkor::New<OrvexEngine::WWW>(address);
    float stall = 0.0f;
    float last = 0.0f;
    while (!www->get_isDone() && stall < kStallSeconds)
    {
        const float progress = www->get_progress();
        entry->onProgress.Raise(entry->key, progress);
        self->onImageProgress.Raise(entry->key, progress);
        // Only time without progress counts: for readings 0, 0, 0.2 the first two frames add to
        // stall and the third sets it back to 0. Unscaled time keeps the count running in a paused
        // game, and kLongestFrame limits what one long frame can add.
        if (progress < 1.0f && progress == last)
            stall += std::min(OrvexEngine::Time::get_unscaledDeltaTime(), kLongestFrame);
        else
        {
            last = progress;
            stall = 0.0f;
        }
        co_yield nullptr;
    }
    // The error is asked for only once the transfer is done; a stalled one has none and gets
    // kTimeoutText below.
    String* error = www->get_isDone() ? www->get_error() : nullptr;
    if (!String::IsNullOrEmpty(error) || stall >= kStallSeconds)
    {
        www->Dispose();
        self->Fail(entry, String::IsNullOrEmpty(error) ? Said(kTimeoutText) : error);
        co_return;
    }
    // Taken before Dispose, which ends the use of the request object.
    System::Array<uint8_t>* bytes = www->get_bytes();
    www->Dispose();
    // Without a cache root there is nowhere to keep the file: the image
    // still loads, and is downloaded again next time.
    if (fromServer && !entry->builtInOnly && !String::IsNullOrEmpty(self->cacheRoot))
    {
        // The file goes under the key exactly as requested, the first name FindInFolder tries, so
        // the next request finds it without the server.
        const fs::path target = fs::path(Utf8(self->cacheRoot)) / Utf8(self->engineFolder) / Utf8(entry->key);
        if (!WriteAll(target, bytes))
        {
            self->Fail(entry, Said(kWriteFailedText));
            co_return;
        }
        OrvexEngine::iOS::Device::SetNoBackupFlag(String::New(target.string()));
        // Puts the file write and the decoding into different frames.
        co_yield nullptr;
    }
    self->OnTextureReady(MakeTexture(bytes), entry);
}

// The common end of local and downloaded images, called with null if the bytes gave no texture.
// Failure is sorted out first, then cancellation, then a key that is already cached, and last the
// normal case.
void RemoteImageCache::OnTextureReady(OrvexEngine::Texture2D* texture, RemoteImageEntry* entry)
{
    entry->texture = texture;
    if (!OrvexEngine::Object::op_Implicit(texture))
    {
        DravikLog::LogWarning(CacheTag(), ZSTR("Image {0} could not be read as an image"), entry->key);
        entry->texture = nullptr;
        Fail(entry, Said(kNotAnImageText));
        return;
    }
    RemoteImageEntry* existing = nullptr;
    if (entry->cancelled)
    {
        // The cancelled image must not stay in memory. The file on disk remains and can serve a
        // later request.
        RemoveCached(entry);
        cached->Remove(entry->key);
        entry->onFailed.Raise(entry->key, Said(kCancelledText));
    }
    else if (cached->TryGetValue(entry->key, existing))
    {
        // The key was cached meanwhile: the callers still hear that it is
        // there, and the first texture stays the one handed out.
        entry->texture = nullptr;
        entry->onLoaded.Raise(entry->key);
        onImageLoaded.Raise(entry->key);
    }
    else
    {
        // Stored before the handlers run, so that a handler can already fetch the texture with
        // GetCached.
        cached->set_Item(entry->key, entry);
        entry->onLoaded.Raise(entry->key);
        onImageLoaded.Raise(entry->key);
    }
    // Frees the slot after the callbacks; the failure path above has already done so through Fail.
    if (current == entry)
        current = nullptr;
}

void RemoteImageCache::RemoveCached(RemoteImageEntry* entry)
{
    // Clears the entry's own reference too, so code still holding the entry does not keep the
    // texture in use.
    entry->texture = nullptr;
    cached->Remove(entry->key);
}

} // namespace Dravik
