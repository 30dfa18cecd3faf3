// The content manager's coroutines: find a bundle in the cache, install the
// copy shipped with the application, download it, check its CRC-32, keep it
// in the cache, load it with its assets, and release it again.
#include "Game/Services/Content/ContentLogText.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/WWW.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Shader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace Dravik
{

using System::String;
using System::Collections::IEnumerator;
using System::IO::Path;

namespace
{

using ContentLogText::Said;
using ContentLogText::Tag;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// A bundle's game objects and components go with the bundle's own unload;
// the engine refuses them one by one (a character's prefab is its main asset).
void UnloadLooseAsset(OrvexEngine::Object* asset)
{
    if (Alive(asset) && !zelkor::As<OrvexEngine::GameObject>(asset) && !zelkor::As<OrvexEngine::Component>(asset))
        OrvexEngine::Resources::UnloadAsset(asset);
}

String* IntegrityFormat()
{
    return ZSTR("Bundle CRC-32 mismatch: expected {0}, computed {1}");
}

// The whole file into one array, its CRC-32 computed piece by piece as the
// pieces come in (while they are still in the processor's cache; zlib's
// crc32 is the same CRC as Crc32::Compute). Null when the file cannot be
// read or does not fit in one array.
System::Array<uint8_t>* ReadWholeFile(const std::string& path, uint32_t& crc)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    struct stat info;
    System::Array<uint8_t>* bytes = nullptr;
    uLong sum = crc32(0L, Z_NULL, 0);
    // Only a regular file whose size fits the array's 32-bit length is read; a directory or a file
    // over INT32_MAX bytes leaves bytes null.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= INT32_MAX)
    {
        bytes = System::Array<uint8_t>::New(static_cast<int32_t>(info.st_size));
        // Pieces of 256 << 10 = 262,144 bytes: a file of 600,000 bytes comes in as 262,144,
        // 262,144 and 75,712 if each read is filled. A short read is fine too, because done moves
        // on by what was really read. An empty file skips the loop and gives an empty array with
        // CRC 0.
        constexpr size_t kPiece = size_t{256} << 10;
        size_t done = 0;
        const size_t length = static_cast<size_t>(info.st_size);
        while (done < length)
        {
            const ssize_t got = ::read(fd, bytes->Data() + done, std::min(kPiece, length - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            sum = crc32(sum, bytes->Data() + done, static_cast<uInt>(got));
            done += static_cast<size_t>(got);
        }
        // A file that shrank while it was read is not the file that was asked for.
        if (done != length)
            bytes = nullptr;
    }
    ::close(fd);
    crc = static_cast<uint32_t>(sum);
    return bytes;
}

// Accepts plain decimal names of up to 10 digits, whose largest value, 9,999,999,999, fits in 64
// bits. "0" and "42" pass (4, then 4 * 10 + 2); "007", "-1" and "12a" don't. A name refused at a
// later character leaves a partial number in value, so value counts only after a true result.
bool IsDecimalName(const std::string& name, int64_t& value)
{
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0'))
        return false;
    value = 0;
    for (char c : name)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Deletes the folders of parent named by a number below bound. Only folders
// that are there are looked at, so a bound from a server costs nothing.
void DeleteNumberedFoldersBelow(String* parent, int64_t bound)
{
    if (bound <= 0 || !parent || !FileUtil::DirectoryExists(parent))
        return;
    const std::filesystem::path folder = PathUtil::NormalizePath(parent)->ToUtf8();
    // Names are gathered first and deleted after the walk, since changing a directory while
    // iterating over it makes the results unpredictable. With a bound of 12 the folders 9 and 11
    // go, while 12, 13 and 012 stay, as do plain files.
    std::vector<std::string> doomed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        int64_t number = 0;
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        if (IsDecimalName(name, number) && number < bound && it->is_directory(kindError))
            doomed.push_back(name);
    }
    for (const std::string& name : doomed)
        FileUtil::DeleteDirectory(Path::Combine(parent, String::New(name)));
}

} // namespace

// Works out the paths of one entry, and returns false with paths unfilled when the entry has no
// table or its name or folder fails the path check. For a name "Hero.bin" the file paths and the
// address end in hero.bin; addressAsGiven keeps the capitals and is used only in a log line. The
// roots themselves may be empty, so callers test the root they need before using its path.
bool ContentManager::BuildPaths(ContentBundleEntry* e, BundlePaths& paths)
{
    if (!e->table || !PathUtil::IsSafeRelativePath(e->name, true))
        return false;
    String* relative = TableFolder(e->table);
    if (!PathUtil::IsSafeRelativePath(relative, true))
        return false;
    // One lower-casing for every place that writes, finds or asks for the file.
    String* fileName = PathUtil::ToLowerAscii(e->name);
    paths.cacheFolder = Path::Combine(cacheRoot, relative);
    paths.cachePath = Path::Combine(paths.cacheFolder, fileName);
    paths.builtInPath = Path::Combine(builtInRoot, relative, fileName);
    paths.address = Path::Combine(remoteRoot, relative, fileName);
    paths.addressAsGiven = Path::Combine(remoteRoot, relative, e->name);
    return true;
}

// Clears out older cached data before a load. It looks in the parent folder of the table's base
// path for numbers below the format version, and in the parent of its folder path for numbers
// below the revision; the current numbers and higher ones are kept.
void ContentManager::RemoveStaleRevisions(ContentBundleEntry* e)
{
    if (String::IsNullOrEmpty(cacheRoot) || !e->table)
        return;
    RemoteDataTable* t = e->table;
    String* root = Path::Combine(cacheRoot, location->GetRelativePath());
    DeleteNumberedFoldersBelow(Path::GetDirectoryName(Path::Combine(root, t->GetBasePath())), t->GetFormatVersion());
    DeleteNumberedFoldersBelow(Path::GetDirectoryName(Path::Combine(root, t->GetFolderPath())), t->revision);
}

// Returns the file's bytes, or null when it is missing, unreadable or fails the CRC check; only
// the last is logged. An expected CRC of 0 turns the comparison off. The file stays where it is,
// and null simply sends the load on to its next source.
System::Array<uint8_t>* ContentManager::ReadVerified(String* path, RemoteDataTable* table)
{
    if (!FileUtil::FileExists(path))
        return nullptr;
    uint32_t computed = 0;
    System::Array<uint8_t>* bytes = ReadWholeFile(PathUtil::NormalizePath(path)->ToUtf8(), computed);
    if (!bytes)
        return nullptr;
    const uint32_t expected = table->mainFileCrc;
    if (expected == 0 || computed == expected)
        return bytes;
    DravikLog::LogError(Tag(), IntegrityFormat(), expected, computed);
    return nullptr;
}

// Serves one load by trying the cache, then the shipped copy, then the server. The first two give
// up silently, leaving lastLoadSucceeded and answered false, and that is the signal to go on; the
// download answers the request itself. Nested routines are stepped by hand and each value they
// yield is passed on, so their waits become waits of this routine.
IEnumerator* ContentManager::LoadRoutine(ContentManager* self, ContentBundleEntry* e)
{
    BundlePaths paths;
    if (!self->BuildPaths(e, paths))
    {
        self->Answer(e, Said(kUnsafeNameText), true);
        // ProcessQueue starts no other load while currentLoad is set, so it has to be cleared here
        // as well as at the normal end.
        if (self->currentLoad == e)
            self->currentLoad = nullptr;
        co_return;
    }
    self->RemoveStaleRevisions(e);
    self->lastLoadSucceeded = false;
    // Without a cache root there is no cache to look in (nor to write to).
    if (!String::IsNullOrEmpty(self->cacheRoot))
    {
        IEnumerator* step = FileLoadRoutine(self, paths.cachePath, e);
        while (step->MoveNext())
            co_yield step->get_Current();
    }
    if (!self->lastLoadSucceeded && !e->answered)
    {
        IEnumerator* step = InstallRoutine(self, e);
        while (step->MoveNext())
            co_yield step->get_Current();
    }
    self->downloadRetries = 0;
    // A cancelled load was answered by the attempt that met the flag; it
    // tries nothing further.
    if (!self->lastLoadSucceeded && !e->answered)
    {
        IEnumerator* step = DownloadRoutine(self, e, false);
        while (step->MoveNext())
            co_yield step->get_Current();
    }
    if (self->currentLoad == e)
        self->currentLoad = nullptr;
}

// Holds currentDownload, not currentLoad, so a download of this kind and a load can be in progress
// together.
IEnumerator* ContentManager::DownloadOnlyRoutine(ContentManager* self, ContentBundleEntry* e)
{
    IEnumerator* step = DownloadRoutine(self, e, true);
    while (step->MoveNext())
        co_yield step->get_Current();
    if (self->currentDownload == e)
        self->currentDownload = nullptr;
}

// Turns a file into a loaded bundle. Each failure (bad file, no request, a stall, no bundle) ends
// the routine without answering the entry, so LoadRoutine can still try another source; only
// OnBundleReady answers.
IEnumerator* ContentManager::FileLoadRoutine(ContentManager* self, String* path, ContentBundleEntry* e)
{
    System::Array<uint8_t>* bytes = ReadVerified(path, e->table);
    if (!bytes)
        co_return;
    float stall = 0.0f;
    float last = 0.0f;
    OrvexEngine::AssetBundleCreateRequest* request = OrvexEngine::AssetBundle::CreateFromMemory(bytes);
    if (!request)
        co_return;
    // Time counts as stalled only while progress stands still below 1. At 0.4 for two frames the
    // second frame's time is added; a move to 0.5 sets the sum back to 0. A frame adds at most
    // kLongestFrame, so one long pause isn't counted in full, and unscaled time keeps the count
    // going when game time is slowed or stopped.
    while (!request->get_isDone() && stall < kStallSeconds)
    {
        const float progress = request->get_progress();
        if (progress < 1.0f && progress == last)
            stall += std::min(OrvexEngine::Time::get_unscaledDeltaTime(), kLongestFrame);
        else
        {
            last = progress;
            stall = 0.0f;
        }
        co_yield nullptr;
    }
    if (stall >= kStallSeconds)
        co_return;
    OrvexEngine::AssetBundle* bundle = request->get_assetBundle();
    if (Alive(bundle))
        self->OnBundleReady(bundle, e);
}

// Without a built-in root or a shipped file this ends without an answer, which leaves the request
// to the download.
IEnumerator* ContentManager::InstallRoutine(ContentManager* self, ContentBundleEntry* e)
{
    BundlePaths paths;
    if (String::IsNullOrEmpty(self->builtInRoot) || !self->BuildPaths(e, paths) ||
        !FileUtil::FileExists(paths.builtInPath))
        co_return;
    // CopyFile takes the target first, then the source. A failed copy doesn't fail the load: the
    // bundle is then read straight from the shipped file.
    const bool copied = !String::IsNullOrEmpty(self->cacheRoot) &&
                        FileUtil::CopyFile(paths.cachePath, paths.builtInPath) == FileResult::Ok;
    String* from = paths.builtInPath;
    if (copied)
    {
        OrvexEngine::iOS::Device::SetNoBackupFlag(paths.cachePath);
        from = paths.cachePath;
    }
    IEnumerator* step = FileLoadRoutine(self, from, e);
    while (step->MoveNext())
        co_yield step->get_Current();
}

// Downloads one bundle, checks it, caches it and, unless downloadOnly is set, hands it to
// OnBundleReady. Each way out answers the entry, either directly or through OnBundleReady or the
// repeated attempt, and once the web request exists each way out also disposes of it.
IEnumerator* ContentManager::DownloadRoutine(ContentManager* self, ContentBundleEntry* e, bool downloadOnly)
{
    BundlePaths paths;
    if (!self->BuildPaths(e, paths))
    {
        self->Answer(e, Said(kUnsafeNameText), true);
        co_return;
    }
    RemoteDataTable* t = e->table;
    if (!FileUtil::HasFreeSpace(t->mainFileSize))
    {
        self->Answer(e, FileUtil::FileResultName(FileResult::StorageFull), true);
        co_return;
    }
    if (!self->downloadsEnabled)
    {
        self->Answer(e, Said(kDownloadsDisabledText), true);
        co_return;
    }
    if (String::IsNullOrEmpty(self->remoteRoot))
    {
        self->Answer(e, Said(kNoServerText), true);
        co_return;
    }
    float stall = 0.0f;
    float last = 0.0f;
    auto* www = zelkor::New<OrvexEngine::WWW>(paths.address);
    self->onDownloadStarted.Raise(e->name);
    while (!www->get_isDone() && stall < kStallSeconds)
    {
        const float progress = www->get_progress();
        if (e->onProgress)
            e->onProgress->Invoke(e->name, progress);
        self->onDownloadProgress.Raise(e->name, progress);
        if (progress < 1.0f && progress == last)
            stall += std::min(OrvexEngine::Time::get_unscaledDeltaTime(), kLongestFrame);
        else
        {
            last = progress;
            stall = 0.0f;
        }
        co_yield nullptr;
    }
    // The error is read only from a finished request. After a stall it stays null and the timeout
    // text takes its place, the same text ClassifyFailure looks for.
    String* error = www->get_isDone() ? www->get_error() : nullptr;
    if (!String::IsNullOrEmpty(error) || stall >= kStallSeconds)
    {
        www->Dispose();
        if (!String::IsNullOrEmpty(error) && error->Contains(Said(kSilentAbortText)))
        {
            // Called off on purpose: no warnings, but the request still hears it.
            DravikLog::LogInfo(Tag(), ZSTR("Download called off: {0}"), paths.address);
            self->Answer(e, error, false);
            co_return;
        }
        if (String::IsNullOrEmpty(error))
            error = Said(RemoteImageCache::kTimeoutText);
        DravikLog::LogWarning(Tag(), ZSTR("Bundle download failed: {0}"), error);
        DravikLog::LogWarning(Tag(), ZSTR("Bundle address: {0}"), paths.addressAsGiven);
        DravikLog::LogWarning(Tag(), ZSTR("Bundle address: {0}"), paths.address);
        self->Answer(e, error, true);
        co_return;
    }
    // A finished request with no data is treated as an empty file, so the checks below need no
    // null case. A file shorter than the table states passes the size check and is left to the
    // CRC.
    System::Array<uint8_t>* bytes = www->get_bytes();
    if (!bytes)
        bytes = System::Array<uint8_t>::New(0);
    // The table says how large the file is; more than that is not the file.
    if (t->mainFileSize > 0 && bytes->get_Length() > t->mainFileSize)
    {
        www->Dispose();
        DravikLog::LogError(Tag(), ZSTR("Bundle download of {0} bytes, {1} expected"), bytes->get_Length(),
                            t->mainFileSize);
        self->Answer(e, Said(kTooLargeText), true);
        co_return;
    }
    const uint32_t computed = Crc32::Compute(bytes);
    if (t->mainFileCrc != 0 && computed != t->mainFileCrc)
    {
        DravikLog::LogError(Tag(), IntegrityFormat(), t->mainFileCrc, computed);
        www->Dispose();
        // Starting from 0, a first mismatch raises the counter to 1 and runs the whole download
        // again through a nested routine; a mismatch there finds 1 and answers with the integrity
        // text. The nested run answers the entry, so this one just returns.
        if (self->downloadRetries < 1)
        {
            ++self->downloadRetries;
            IEnumerator* retry = DownloadRoutine(self, e, downloadOnly);
            while (retry->MoveNext())
                co_yield retry->get_Current();
            co_return;
        }
        self->Answer(e, Said(kDownloadIntegrityText), true);
        co_return;
    }
    bool written = false;
    if (!String::IsNullOrEmpty(self->cacheRoot))
    {
        // Written beside the cache path and renamed over it, so a failed
        // write never leaves a half file where a later lookup would find it.
        String* partial = String::Concat(paths.cachePath, ZSTR(".part"));
        // The rename stays inside one folder, so the file appears under its final name in a single
        // step and replaces an earlier copy. The write and the rename share one result, and a
        // failure of either removes the partial file.
        FileResult result = FileUtil::WriteBytes(partial, bytes);
        if (result == FileResult::Ok && std::rename(PathUtil::NormalizePath(partial)->ToUtf8().c_str(),
                                                    PathUtil::NormalizePath(paths.cachePath)->ToUtf8().c_str()) != 0)
            result = FileResult::Failed;
        if (result != FileResult::Ok)
        {
            FileUtil::DeleteFile(partial);
            www->Dispose();
            String* resultName = FileUtil::FileResultName(result);
            if (result == FileResult::StorageFull)
            {
                // A full device turns downloads off for the whole manager: later ones are answered
                // with the disabled text until the switch is set again. Loading from the cache
                // goes on.
                self->downloadsEnabled = false;
                self->Answer(e, resultName, true);
                DravikLog::LogError(Tag(), ZSTR("Bundle cache write failed: {0}"), resultName);
                co_return;
            }
            DravikLog::LogError(Tag(), ZSTR("The bundle could not be written to {0}"), paths.cachePath);
            DravikLog::LogError(Tag(), ZSTR("Bundle cache write failed: {0}"), resultName);
            self->Answer(e, Said(kWriteFailedText), true);
            co_return;
        }
        written = true;
        OrvexEngine::iOS::Device::SetNoBackupFlag(paths.cachePath);
        co_yield nullptr;
    }
    OrvexEngine::AssetBundle* bundle = www->get_assetBundle();
    // Here the bundle was opened only to show that the file is one. It is unloaded again at once
    // and nothing enters loadedBundles, so using it takes a separate load request.
    if (downloadOnly)
    {
        if (!written || !Alive(bundle))
        {
            // Not kept, or not a bundle: the request did not get its file.
            if (written)
                FileUtil::DeleteFile(paths.cachePath);
            www->Dispose();
            self->Answer(e, Said(written ? kNotABundleText : kWriteFailedText), true);
            co_return;
        }
        UnloadLooseAsset(bundle->get_mainAsset());
        bundle->Unload(true);
        www->Dispose();
        self->Answer(e, nullptr, true);
        co_return;
    }
    if (!Alive(bundle))
    {
        www->Dispose();
        self->Answer(e, Said(kNotABundleText), true);
        co_return;
    }
    self->OnBundleReady(bundle, e);
    www->Dispose();
}

// Finishes a load for both FileLoadRoutine and DownloadRoutine. The assets are filled in and the
// entry is in loadedBundles before Answer runs, so a ready callback can already call GetBundle or
// GetBundleAssets.
void ContentManager::OnBundleReady(OrvexEngine::AssetBundle* bundle, ContentBundleEntry* e)
{
    e->bundle = bundle;
    if (!Alive(bundle))
        return;
    // UnloadBundle can only set a flag on a running load; this is where the flag takes effect.
    // lastLoadSucceeded stays false here, and the answered flag ends the search for another
    // source.
    if (e->cancelled)
    {
        ReleaseEntry(e, true);
        loadedBundles->Remove(e->name);
        Answer(e, Said(kCancelledText), false);
        return;
    }
    e->mainAsset = bundle->get_mainAsset();
    OnBundleLoaded(bundle, e);
    lastLoadSucceeded = true;
    // Another entry of the name already serves it; this request still hears
    // that its bundle is there.
    if (!loadedBundles->ContainsKey(e->name))
        loadedBundles->set_Item(e->name, e);
    Answer(e, nullptr, true);
}

// Loads the bundle's assets into the entry, points materials at the application's own shaders and
// raises the asset event for each live asset. The text report and the optional listing are built
// in the same pass.
void ContentManager::OnBundleLoaded(OrvexEngine::AssetBundle* bundle, ContentBundleEntry* e)
{
    std::u16string report(String::Format(ZSTR("Loaded bundle {0} as {1}"), bundle->get_name(), e->name)->View());
    e->assets = bundle->LoadAssetWithSubAssets_Internal(String::Empty(), System::Type::Of<OrvexEngine::Object>());
    const int32_t count = e->assets ? e->assets->get_Length() : 0;
    report += String::Format(ZSTR("\n{0} assets"), count)->View();
    std::u16string listing;
    const bool listed = writeAssetListing;
    for (int32_t i = 0; i < count; ++i)
    {
        OrvexEngine::Object* asset = (*e->assets)[i];
        if (!Alive(asset))
            continue;
        String* typeName = asset->GetType()->get_Name();
        String* assetName = asset->get_name();
        if (logAssetDetails)
            report += String::Format(ZSTR("\n{0} {1}"), typeName, assetName)->View();
        if (listed)
            listing += String::Format(ZSTR("{0}\t{1}\t{2}\n"), asset->GetInstanceID(), typeName, assetName)->View();
        if (auto* material = zelkor::As<OrvexEngine::Material>(asset))
        {
            // The application's shader of the same name replaces the one the material came with.
            // If there is none, the material keeps what it had and a warning is logged.
            OrvexEngine::Shader* current = material->get_shader();
            if (Alive(current))
            {
                String* shaderName = current->get_name();
                OrvexEngine::Shader* found = OrvexEngine::Shader::Find(shaderName);
                if (Alive(found))
                {
                    material->set_shader(found);
                    if (logAssetDetails)
                        report += String::Format(ZSTR("\nshader {0} for {1}"), shaderName, assetName)->View();
                }
                else
                    DravikLog::LogWarning(Tag(), ZSTR("Shader {0} of material {1} is not in the application"),
                                          shaderName, assetName);
            }
        }
        // Raised after the shader change, so handlers get the material in its final state.
        onAssetLoaded.Raise(asset);
        // Sends the report in pieces, so a bundle with very many assets doesn't build one huge
        // text; what is left goes out after the loop.
        if (report.size() > static_cast<size_t>(kReportPiece))
        {
            DiagnosticOutput(String::FromUtf16(report));
            report.clear();
        }
    }
    DiagnosticOutput(String::FromUtf16(report));
    if (listed)
        FileUtil::WriteFile(Path::Combine(OrvexEngine::Application::get_persistentDataPath(),
                                          String::Concat(e->name, Said(kListingSuffix))),
                            String::FromUtf16(listing));
}

// With unloadAll the assets, the bundle and the entry's place in loadedBundles all go. Without it
// only the bundle is unloaded: the entry stays in the map and keeps serving its assets, and
// StillLoaded later decides whether they are still usable. Loose assets are unloaded first, while
// the bundle is still there.
void ContentManager::ReleaseEntry(ContentBundleEntry* e, bool unloadAll)
{
    if (unloadAll)
    {
        if (e->assets)
            for (OrvexEngine::Object* asset : *e->assets)
                UnloadLooseAsset(asset);
        e->assets = nullptr;
        UnloadLooseAsset(e->mainAsset);
        e->mainAsset = nullptr;
        loadedBundles->Remove(e->name);
    }
    if (Alive(e->bundle))
        e->bundle->Unload(unloadAll);
}

} // namespace Dravik
