#include "Runtime/Player/AssetBundleLoading.h"

#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Player/AssetBundleUnloading.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <cstring>

namespace
{
constexpr uint32_t kOpenArchiveFileOptions = 256;

std::string WithName(const char* format, const std::string& name)
{
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

bool ContainsText(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool IsBundleArchive(const std::vector<FileStreamEntry>& entries)
{
    if (entries.empty())
        return false;
    const std::string first = GetLastPathNameComponent(entries[0].name);
    if (ContainsText(first, "BuildPlayer-"))
        return true;
    if (entries.size() >= 2 && ContainsText(GetLastPathNameComponent(entries[1].name), "BuildPlayer-"))
        return true;
    return ContainsText(first, "CustomAssetBundle") || ContainsText(first, "CAB");
}

Hash128 HashFromWords(const uint32_t words[4])
{
    Hash128 hash;
    std::memcpy(hash.hashData.bytes, words, sizeof(hash.hashData.bytes));
    return hash;
}
} // namespace

bool CheckRuntimeCompatibility(const AssetBundle& bundle, const std::string& displayName, std::string& message)
{
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    message = WithName("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version "
                       "of the Orvex runtime. Rebuild the AssetBundle to fix this error.",
                       displayName);
    return false;
}

bool CheckTypeHashes(const std::string& path, const std::string& displayName, std::string& message)
{
    SerializedFileView* file = GetPersistentManager()->GetFileAtPath(path);
    if (file == nullptr || file->GetTypeTreeFlag() != 0)
        return true;
    const BuildSettings* settings = GetBuildSettingsIfExists();
    for (const auto& [key, stored] : file->GetStoredTypes())
    {
        const Hash128 actual = HashFromWords(stored.typeHash);
        Hash128 expected;
        if (settings != nullptr)
            expected = key < 0 ? settings->GetScriptHash(HashFromWords(stored.scriptIdentityHash))
                               : settings->GetRuntimeClassHash(key);
        if (expected == actual)
            continue;
        message = WithName(key < 0 ? "The AssetBundle '%s' could not be loaded because it references scripts that are "
                                     "not compatible with the currently loaded ones. Rebuild the AssetBundle to fix "
                                     "this error."
                                   : "The AssetBundle '%s' could not be loaded because it contains run-time classes "
                                     "of incompatible version. Rebuild the AssetBundle to fix this error.",
                           displayName);
        return false;
    }
    return true;
}

AssetBundle* LoadBundleFromArchive(WebStream* archive, const std::string& displayName, bool checkCompatibility)
{
    if (archive == nullptr || archive->GetFileStream() == nullptr)
        return nullptr;
    std::vector<FileStreamEntry> entries;
    {
        FileStream* files = archive->GetFileStream();
        MutexAutoLock lock(files->GetEntriesMutex());
        entries = files->GetEntries();
    }
    if (!entries.empty())
    {
        Object* existing = LookupObjectByInstanceID(archive->m_OwnerInstanceID);
        if (existing != nullptr && existing->IsDerivedFromClass(kClassIDAssetBundle))
            return static_cast<AssetBundle*>(existing);
    }
    if (!IsBundleArchive(entries))
    {
        ORVEX_LOG_ERROR("The orvex3d file is not a valid AssetBundle.");
        return nullptr;
    }

    PersistentManager& persistent = *GetPersistentManager();
    persistent.Lock();
    const std::string prefix = GetArchivePathPrefix(entries[0].name);
    for (const FileStreamEntry& entry : entries)
    {
        if (persistent.IsFileOpen(prefix + entry.name))
        {
            persistent.Unlock();
            ORVEX_LOG_ERROR(WithName("The AssetBundle '%s' can't be loaded because another AssetBundle with the same "
                                     "files are already loaded",
                                     displayName));
            return nullptr;
        }
    }
    std::vector<std::string> opened;
    auto closeOpened = [&]
    {
        for (const std::string& path : opened)
            persistent.CloseFile(path, true);
    };
    for (const FileStreamEntry& entry : entries)
    {
        const std::string path = prefix + entry.name;
        if (!IsSerializedFileName(path))
            continue;
        if (!persistent.OpenExternalFile(path, entry.path, kOpenArchiveFileOptions, 0, -1))
        {
            persistent.Unlock();
            ORVEX_LOG_ERROR(WithName("The AssetBundle '%s' can't be loaded because it was not built with the right "
                                     "version or build target.",
                                     displayName));
            closeOpened();
            return nullptr;
        }
        opened.push_back(path);
    }
    if (checkCompatibility)
    {
        for (const std::string& path : opened)
        {
            std::string message;
            if (!CheckTypeHashes(path, displayName, message))
            {
                persistent.Unlock();
                ORVEX_LOG_ERROR(message);
                closeOpened();
                return nullptr;
            }
        }
    }
    persistent.Unlock();
    return CreateOrReuseAssetBundleObject(displayName, prefix + entries[0].name, nullptr, archive, checkCompatibility);
}

AssetBundle* CreateOrReuseAssetBundleObject(const std::string& displayName, const std::string& mainPath,
                                            FileSystemHandler* mount, WebStream* archive, bool checkCompatibility)
{
    PersistentManager& persistent = *GetPersistentManager();
    int64_t localID = 0;
    if (persistent.StoredClassIDForPathAndLocalID(mainPath, 1) == kClassIDAssetBundle)
        localID = 1;
    else if (persistent.StoredClassIDForPathAndLocalID(mainPath, 2) == kClassIDAssetBundle)
        localID = 2;
    AssetBundle* bundle = nullptr;
    if (localID != 0)
    {
        Object* stored = LookupObjectByInstanceID(persistent.InstanceIDForPathAndLocalID(mainPath, localID));
        if (stored != nullptr && stored->IsDerivedFromClass(kClassIDAssetBundle))
            bundle = static_cast<AssetBundle*>(stored);
    }
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemFile, kCreateObjectInsertLocked));
        bundle->Reset();
        bundle->WakeAfterLoad(AwakeFromLoadMode(4));
        bundle->m_RuntimeCompatibility = 0;
    }
    if (FileSystemHandler* previous = bundle->GetResourceMount())
    {
        DestroyResourceMount(previous);
        bundle->SetResourceMount(nullptr);
    }
    if (mount != nullptr)
        bundle->SetResourceMount(mount);
    if (archive != nullptr)
    {
        bundle->SetArchiveSource(archive);
        archive->m_OwnerInstanceID = bundle->GetInstanceID();
    }
    std::string message;
    if (checkCompatibility && !CheckRuntimeCompatibility(*bundle, displayName, message))
    {
        ORVEX_LOG_ERROR(message);
        UnloadAssetBundle(*bundle, true);
        return nullptr;
    }
    AssetBundleManager::Get().Register(*bundle);
    return bundle;
}

AssetBundle* ExtractAssetBundleFromWWW(WWW* request)
{
    if (request == nullptr || !request->IsDone())
        return nullptr;
    request->WaitForWebStream();
    WebStream* archive = request->GetWebStream();
    if (archive == nullptr)
    {
        if (request->GetError() == nullptr)
            ORVEX_LOG_ERROR("The orvex3d file is not a valid AssetBundle.");
        return nullptr;
    }
    if (archive->HasError())
        return nullptr;
    return LoadBundleFromArchive(archive, request->GetUrl(), true);
}
