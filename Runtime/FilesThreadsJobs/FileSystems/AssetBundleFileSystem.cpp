/*
 * Redirects names under a path prefix to other files. AddRedirect fills a table guarded by a mutex
 * and mounts this handler when needed; InitEntry then looks up an entry's path and rebinds the
 * entry to the target, or leaves it to the local handler. Names pass through KeyOf before they
 * reach the table, so spellings with and without the prefix meet in one key. A single global
 * instance is made on first use and destroyed by a registered callback.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <sparsehash/dense_hash_map>

#include <cstring>

namespace
{
struct RedirectKeyHash
{
    size_t operator()(const std::string& key) const
    {
        // Multiplies, then mixes in one byte at a time, wrapping at 32 bits. For "a": 5381 * 33 =
        // 177573, xor 97 gives 177604.
        uint32_t h = 5381;
        for (unsigned char c : key)
            h = (h * 33) ^ c;
        return h;
    }
};
} // namespace

class AssetBundleRedirectTable : public google::dense_hash_map<std::string, std::string, RedirectKeyHash>
{
public:
    AssetBundleRedirectTable()
    {
        // Neither can be a key: the empty name and "<>".
        set_empty_key(std::string());
        set_deleted_key(std::string("<>"));
    }
};

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix)
    : m_Prefix(prefix), m_Registered(false), m_Table(ORVEX_NEW(kMemFile, AssetBundleRedirectTable))
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // The file system must not keep a pointer to a destroyed handler; it may itself be gone by
    // now, hence the null check.
    if (m_Registered)
    {
        if (FileSystem* fileSystem = GetFileSystemPointer())
            fileSystem->UnmountHandler(this);
    }
    ORVEX_DELETE(kMemFile, m_Table);
}

std::string AssetBundleFileSystem::KeyOf(const char* path) const
{
    const char* key = path;
    if (std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0)
        key = path + m_Prefix.size();
    while (*key == '/')
        ++key;
    return key;
}

bool AssetBundleFileSystem::AddRedirect(const std::string& name, const std::string& target)
{
    // A target under the prefix would bind back here without end.
    if (target.size() > kMaxPathLength || target.find('\0') != std::string::npos || CanHandlePath(target.c_str()))
        return false;
    const std::string key = KeyOf(name.c_str());
    if (key.empty() || key == "<>")
        return false;
    MutexAutoLock lock(m_Mutex);
    FileSystem* fileSystem = GetFileSystemPointer();
    // Mounted on demand and only once. Adding a name again replaces its target.
    if (fileSystem != nullptr && !fileSystem->IsMounted(this))
        fileSystem->MountHandler(this);
    m_Registered = fileSystem != nullptr;
    (*m_Table)[key] = target;
    return true;
}

void AssetBundleFileSystem::RemoveRedirect(const std::string& name)
{
    const std::string key = KeyOf(name.c_str());
    if (key.empty() || key == "<>")
        return;
    MutexAutoLock lock(m_Mutex);
    // The handler stays mounted even when the last redirect goes; paths without one fall through
    // to the local handler in InitEntry.
    m_Table->erase(key);
}

bool AssetBundleFileSystem::GetRedirect(const std::string& name, std::string& target)
{
    const std::string key = KeyOf(name.c_str());
    if (key.empty() || key == "<>")
        return false;
    MutexAutoLock lock(m_Mutex);
    auto found = m_Table->find(key);
    if (found == m_Table->end())
        return false;
    // Copied under the lock, since another thread may change the table once it is released.
    target = found->second;
    return true;
}

bool AssetBundleFileSystem::CanHandlePath(const char* path)
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

std::string AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    if (IsAbsolutePath(path))
        return path;
    return AppendPathName(m_Prefix, path);
}

void AssetBundleFileSystem::InitEntry(FileSystemEntry& entry)
{
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem == nullptr)
        return;
    std::string target;
    if (!GetRedirect(entry.GetPath(), target))
    {
        fileSystem->GetLocalHandler()->InitEntry(entry);
        return;
    }
    // Set binds the handler that claims the target; targets never exceed the
    // entry's buffer nor come back here (AddRedirect refuses both).
    entry.Set(target);
}

namespace
{
AssetBundleFileSystem* g_AssetBundleFileSystem = nullptr;

void DestroyAssetBundleFileSystem(void*)
{
    ORVEX_DELETE(kMemFile, g_AssetBundleFileSystem);
    g_AssetBundleFileSystem = nullptr;
}

const int g_AssetBundleFileSystemCallbacks = RegisterStartupCallbacks(nullptr, &DestroyAssetBundleFileSystem, 0);
} // namespace

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    (void)g_AssetBundleFileSystemCallbacks;
    // After the destroy callback has reset the pointer, a further call would create a new
    // instance.
    if (g_AssetBundleFileSystem == nullptr)
        g_AssetBundleFileSystem = ORVEX_NEW(kMemFile, AssetBundleFileSystem, "archive:/");
    return *g_AssetBundleFileSystem;
}
