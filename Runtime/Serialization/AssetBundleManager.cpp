/*
 * Maps bundle names and scene names to loaded bundles, points archive paths at the places where
 * their files are kept, and puts preload lists in loading order. Register fills both tables and
 * adds the path redirects; Unregister looks entries up by the bundle's current name and scenes,
 * while Forget searches by pointer. OrderPreloadList uses the name table to follow assets into
 * dependency bundles, so a dependency contributes only while it is registered.
 */
#include "Runtime/Serialization/AssetBundleManager.h"

#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>

namespace
{
// The sort keys of one object, fetched once so that the comparison never has to ask the persistent
// manager.
struct PreloadRecord
{
    int instanceID;
    FileObjectKey key;
    // -1 for a script and 0 for anything else, so an ascending sort puts scripts first.
    int scriptFlag;
};

// compare clamps the count to the text's length, so a text shorter than the prefix is unequal
// rather than an error: "CA" does not start with "CAB".
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The text after the last "." when no "/" follows it.
std::string ExtensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    // A dot inside a folder name is no extension: "a.b/c" gives an empty string.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return std::string();
    return name.substr(dot + 1);
}
} // namespace

// "CAB-1" gives "CAB-1/", and "BuildPlayer-Main.sharedAssets" gives "BuildPlayer-Main/".
std::string GetArchiveFolderName(const std::string& firstFileName)
{
    if (StartsWith(firstFileName, "CustomAssetBundle") || StartsWith(firstFileName, "CAB"))
        return firstFileName + "/";
    if (StartsWith(firstFileName, "BuildPlayer"))
    {
        std::string last = GetLastPathNameComponent(firstFileName);
        const size_t dot = last.rfind('.');
        if (dot != std::string::npos)
            last.erase(dot);
        return last + "/";
    }
    return std::string();
}

// An unrecognised name leaves just "archive:/", so a file name can be appended to the result in
// either case.
std::string GetArchivePathPrefix(const std::string& firstFileName)
{
    return "archive:/" + GetArchiveFolderName(firstFileName);
}

bool IsSerializedFileName(const std::string& name)
{
    // The dot is tested here because ExtensionOf returns an empty string both without a dot and
    // after a final one: "data" counts as a serialized file, "data." does not.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return true;
    const std::string extension = ExtensionOf(name);
    return extension == "assets" || extension == "sharedAssets";
}

std::vector<std::string> ArchiveFileNames(const WebStream& archive)
{
    std::vector<std::string> names;
    if (FileStream* files = archive.GetFileStream())
    {
        // The names are copied under the lock, so the result stays valid when the entry list
        // changes later.
        MutexAutoLock lock(files->GetEntriesMutex());
        for (const FileStreamEntry& entry : files->GetEntries())
            names.push_back(entry.name);
    }
    return names;
}

bool IsInMemoryArchive(const WebStream& archive)
{
    const FileStream* files = archive.GetFileStream();
    return files != nullptr &&
           (files->GetKind() == kFileStreamCompressedMemory || files->GetKind() == kFileStreamUncompressedMemory);
}

AssetBundleManager& AssetBundleManager::Get()
{
    static AssetBundleManager manager;
    return manager;
}

void AssetBundleManager::Register(AssetBundle& bundle)
{
    const std::string name = bundle.m_AssetBundleName.c_str();
    if (!name.empty())
    {
        // lower_bound finds the first name not less than this one. Inserting there keeps the order
        // that each binary search in this class depends on. A name already present is pointed at
        // the newer bundle.
        auto found = std::lower_bound(m_Names.begin(), m_Names.end(), name,
                                      [](const auto& entry, const std::string& key) { return entry.first < key; });
        if (found != m_Names.end() && found->first == name)
            found->second = &bundle;
        else
            m_Names.insert(found, {name, &bundle});
    }

    AssetBundleFileSystem& archives = GetAssetBundleFileSystem();
    WebStream* archive = bundle.GetArchiveSource();
    if (archive != nullptr && IsInMemoryArchive(*archive))
    {
        FileStream* files = archive->GetFileStream();
        MutexAutoLock lock(files->GetEntriesMutex());
        const std::vector<FileStreamEntry>& entries = files->GetEntries();
        if (!entries.empty())
        {
            // The first entry names the folder for the whole archive: with "CAB-1" first,
            // "CAB-1.resource" is reached as "archive:/CAB-1/CAB-1.resource".
            const std::string prefix = GetArchivePathPrefix(entries.front().name);
            for (const FileStreamEntry& entry : entries)
                archives.AddRedirect(prefix + entry.name, entry.path);
        }
    }
    else if (const CachedFolderRecord* record = bundle.GetCachedFolder(); record != nullptr && !record->names.empty())
    {
        // Cached files get the same kind of archive path, but redirect to the record's folder on
        // disk. An in-memory archive takes precedence over this record.
        const std::string prefix = GetArchivePathPrefix(record->names.front());
        for (const std::string& name : record->names)
            archives.AddRedirect(prefix + name, AppendPathName(record->folder, name));
    }

    std::vector<std::string> scenes;
    bundle.CollectSceneNames(scenes);
    for (const std::string& scene : scenes)
    {
        // emplace leaves an existing entry alone, so the first bundle keeps a disputed scene,
        // unlike a disputed bundle name.
        if (!m_Scenes.emplace(scene, &bundle).second)
            LogMessage(("Level '" + scene + "' is already registered with another AssetBundle").c_str(), 0, __FILE__,
                       __LINE__, kLogModeWarning);
    }
}

void AssetBundleManager::Unregister(AssetBundle& bundle)
{
    const std::string name = bundle.m_AssetBundleName.c_str();
    if (!name.empty())
    {
        auto found = std::lower_bound(m_Names.begin(), m_Names.end(), name,
                                      [](const auto& entry, const std::string& key) { return entry.first < key; });
        if (found != m_Names.end() && found->first == name)
            m_Names.erase(found);
    }
    std::vector<std::string> scenes;
    bundle.CollectSceneNames(scenes);
    for (const std::string& scene : scenes)
    {
        auto found = m_Scenes.find(scene);
        // The scene may belong to another bundle that registered it first; that entry has to stay.
        if (found != m_Scenes.end() && found->second == &bundle)
            m_Scenes.erase(found);
    }
}

// Matching by pointer works even if the bundle's name or scene list has changed since it was
// registered.
void AssetBundleManager::Forget(AssetBundle& bundle)
{
    std::erase_if(m_Names, [&](const auto& entry) { return entry.second == &bundle; });
    std::erase_if(m_Scenes, [&](const auto& entry) { return entry.second == &bundle; });
}

AssetBundle* AssetBundleManager::FindBundleByName(const std::string& name) const
{
    auto found = std::lower_bound(m_Names.begin(), m_Names.end(), name,
                                  [](const auto& entry, const std::string& key) { return entry.first < key; });
    return found != m_Names.end() && found->first == name ? found->second : nullptr;
}

AssetBundle* AssetBundleManager::FindBundleForScene(const std::string& scene) const
{
    auto found = m_Scenes.find(scene);
    return found != m_Scenes.end() ? found->second : nullptr;
}

// Walks depth first and adds each ID of the list to visited, whether or not a dependency holds it.
// An ID that is held brings its slices, which are then followed through the holding bundle's own
// dependencies.
void AssetBundleManager::CollectDependencyPreloads(const std::vector<std::string>& dependencies,
                                                   const std::vector<int>& list, std::set<int>& visited)
{
    std::vector<int> slices;
    for (int instanceID : list)
    {
        if (!visited.insert(instanceID).second)
            continue;
        for (const std::string& name : dependencies)
        {
            // The first dependency in list order that holds the asset supplies its slices; later
            // ones are not asked.
            AssetBundle* bundle = FindBundleByName(name);
            if (bundle == nullptr || !bundle->AppendPreloadSlicesForAsset(instanceID, slices))
                continue;
            // Already visited IDs stop the walk, so a cycle of bundles ends.
            CollectDependencyPreloads(bundle->m_Dependencies, slices, visited);
            // The vector is reused, so without this the next ID would carry along the slices of
            // the one before.
            slices.clear();
            break;
        }
    }
}

void AssetBundleManager::OrderPreloadList(const std::vector<std::string>& dependencies, dynamic_array<int>& instanceIDs,
                                          bool scriptsOnly)
{
    if (instanceIDs.empty())
        return;
    PersistentManager* persistent = GetPersistentManager();
    auto storedClass = [&](int instanceID)
    { return persistent != nullptr ? persistent->GetStoredClassID(instanceID) : -1; };
    std::vector<int> candidates;
    // Without dependencies the list is taken as it stands, duplicates included. Otherwise the set
    // removes duplicates and hands the IDs over in ascending order.
    if (dependencies.empty())
        candidates.assign(instanceIDs.begin(), instanceIDs.end());
    else
    {
        std::set<int> visited;
        CollectDependencyPreloads(dependencies, std::vector<int>(instanceIDs.begin(), instanceIDs.end()), visited);
        candidates.assign(visited.begin(), visited.end());
    }
    std::vector<PreloadRecord> records;
    records.reserve(candidates.size());
    for (int instanceID : candidates)
    {
        // Without a persistent manager the class is -1, so a scriptsOnly request then ends with an
        // empty list.
        const int classID = storedClass(instanceID);
        if (scriptsOnly && classID != kClassIDZelkorScript)
            continue;
        PreloadRecord record{instanceID, FileObjectKey{0, 0}, classID == kClassIDZelkorScript ? -1 : 0};
        // An ID without a stored location sorts as file 0, local ID 0, whatever the failed lookup
        // left in the key.
        if (persistent == nullptr || !persistent->KeyForInstanceID(instanceID, record.key))
            record.key = FileObjectKey{0, 0};
        records.push_back(record);
    }
    // Given as file and local ID, a script at 2/5 and other objects at 1/9 and 1/3 come out as
    // 2/5, 1/3, 1/9. Records with equal keys keep their candidate order.
    std::stable_sort(records.begin(), records.end(),
                     [](const PreloadRecord& a, const PreloadRecord& b)
                     {
                         if (a.scriptFlag != b.scriptFlag)
                             return a.scriptFlag < b.scriptFlag;
                         if (a.key.serializedFileIndex != b.key.serializedFileIndex)
                             return a.key.serializedFileIndex < b.key.serializedFileIndex;
                         return a.key.localID < b.key.localID;
                     });
    // The result replaces the caller's list, which may grow through dependency slices or shrink
    // through scriptsOnly.
    instanceIDs.clear();
    for (const PreloadRecord& record : records)
        instanceIDs.push_back(record.instanceID);
}
