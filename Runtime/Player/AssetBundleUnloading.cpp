#include "Runtime/Player/AssetBundleUnloading.h"

#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/IDCollector.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
void DestroyBundleObject(AssetBundle& bundle)
{
    GetPersistentManager()->DetachObjectFromFile(bundle.GetInstanceID(), false);
    // The checked destruction refuses bundles: unloading is their only way out.
    DestroyOneObject(&bundle);
}

void CloseSerializedFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
    {
        if (IsSerializedFileName(path))
            GetPersistentManager()->CloseFile(path, true);
    }
}
} // namespace

namespace
{
// The bundle itself lives in its main file; it is destroyed last, on its own.
void UnloadObjectsOfFileExcept(const std::string& path, int keptInstanceID)
{
    PersistentManager& persistent = *GetPersistentManager();
    InstanceIDSet ids;
    persistent.CollectLoadedInstanceIDs(path, ids);
    {
        ObjectCreationLock lock;
        for (int id : ids)
        {
            if (id == keptInstanceID)
                continue;
            if (Object* object = FindLiveObject(id))
                DestroyObjectLocked(object);
        }
    }
    persistent.ForgetFileIDs(path);
}
} // namespace

void UnloadObjectsOfFile(const std::string& path)
{
    UnloadObjectsOfFileExcept(path, 0);
}

void DestroyResourceMount(FileSystemHandler* mount)
{
    // The archive file system serves bundle files through redirects only:
    // a mount is never registered with it, so freeing it detaches it.
    ORVEX_DELETE(kMemFile, mount);
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    AssetBundleManager::Get().Unregister(bundle);
    PersistentManager& persistent = *GetPersistentManager();

    std::vector<std::string> names;
    WebStream* archive = bundle.GetArchiveSource();
    if (archive != nullptr && IsInMemoryArchive(*archive) && archive->GetFileStream() != nullptr)
        names = ArchiveFileNames(*archive);
    else if (const CachedFolderRecord* record = bundle.GetCachedFolder())
        names = record->names;
    else if (bundle.GetResourceMount() == nullptr)
    {
        LogMessage("Resource file has already been unloaded.", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }

    if (FileSystemHandler* mount = bundle.GetResourceMount(); mount != nullptr && names.empty())
    {
        // No file list of its own: nothing is known to be served through it.
        DestroyBundleObject(bundle);
        DestroyResourceMount(mount);
        return;
    }

    const std::string prefix = names.empty() ? std::string() : GetArchivePathPrefix(names.front());
    std::vector<std::string> paths;
    for (const std::string& name : names)
    {
        const std::string path = prefix + name;
        paths.push_back(path);
        if (unloadAllLoadedObjects)
            UnloadObjectsOfFileExcept(path, bundle.GetInstanceID());
        else
            persistent.ForgetFileIDs(path);
        GetAssetBundleFileSystem().RemoveRedirect(path);
    }
    FileSystemHandler* mount = bundle.GetResourceMount();
    bundle.SetResourceMount(nullptr);
    DestroyBundleObject(bundle);
    CloseSerializedFiles(paths);
    if (mount != nullptr)
        DestroyResourceMount(mount);
}
