#include "Runtime/Serialization/AssetBundle.h"

#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
std::string LowerCaseWithSlashes(const std::string& name)
{
    std::string result = name;
    for (char& c : result)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return result;
}

std::string AfterLastSlash(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The "." and what follows, only when that "." is in the last component.
std::string WithoutExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return path;
    return path.substr(0, dot);
}
} // namespace

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(61);
}

AssetBundle::~AssetBundle()
{
    // A bundle destroyed without unloading must not stay in the registry.
    AssetBundleManager::Get().Forget(*this);
    if (m_ArchiveSource != nullptr)
        m_ArchiveSource->Release();
    if (m_CachedFolder != nullptr)
    {
        GetCachingManager().GetCurrentCache().MarkFolderUnused(m_CachedFolder->folder);
        ORVEX_DELETE(kMemFile, m_CachedFolder);
    }
}

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        m_RuntimeCompatibility = 0;
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Old bundles: plain references, no slices and no main slice.
        std::map<std::string, PPtr<Object>> references;
        PPtr<Object> mainAsset;
        transfer.Transfer(references, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        m_Container.clear();
        for (const auto& [path, asset] : references)
            m_Container.insert(m_Container.end(), {path, AssetInfo{0, 0, asset}});
        m_MainAsset = AssetInfo{0, 0, mainAsset};
        return;
    }
    TRANSFER(m_PreloadTable);
    TRANSFER(m_Container);
    TRANSFER(m_MainAsset);
    if (!transfer.IsVersionSmallerOrEqual(2))
        TRANSFER(m_RuntimeCompatibility);
    TransferConstantString(transfer, m_AssetBundleName, "m_AssetBundleName", kNoTransferMetaFlags, GetMemoryLabel());
    TRANSFER(m_Dependencies);
    TRANSFER(m_IsStreamedSceneAssetBundle);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(AssetBundle)

AssetBundle::Range AssetBundle::GetPathRange(const std::string& query)
{
    std::string name = LowerCaseWithSlashes(query);
    if (name.find('/') == std::string::npos)
    {
        const bool hasExtension = name.find('.') != std::string::npos;
        for (const auto& entry : m_Container)
        {
            const std::string& key = entry.first;
            if (AfterLastSlash(hasExtension ? key : WithoutExtension(key)) == name)
            {
                name = key;
                break;
            }
        }
    }
    return m_Container.equal_range(name);
}

bool AssetBundle::IsSliceValid(const AssetInfo& info) const
{
    return info.preloadIndex >= 0 && info.preloadSize >= 0 &&
           int64_t(info.preloadIndex) + int64_t(info.preloadSize) <= int64_t(m_PreloadTable.size());
}

bool AssetBundle::AppendPreloadSlicesForAsset(int instanceID, std::vector<int>& out) const
{
    bool found = false;
    for (const auto& [key, info] : m_Container)
    {
        if (info.asset.GetInstanceID() != instanceID)
            continue;
        found = true;
        if (!IsSliceValid(info))
            continue;
        for (int i = 0; i < info.preloadSize; ++i)
            out.push_back(m_PreloadTable[size_t(info.preloadIndex + i)].GetInstanceID());
    }
    return found;
}

void AssetBundle::LoadSlice(const AssetInfo& info, bool scriptsOnly)
{
    // A slice past the table is data damage: nothing of it loads.
    if (!IsSliceValid(info) || info.preloadSize == 0)
        return;
    dynamic_array<int> ids(kMemSerialization);
    for (int i = 0; i < info.preloadSize; ++i)
        ids.push_back(m_PreloadTable[size_t(info.preloadIndex + i)].GetInstanceID());
    AssetBundleManager::Get().OrderPreloadList(m_Dependencies, ids, scriptsOnly);
    for (int id : ids)
        LookupObjectByInstanceID(id);
}

void AssetBundle::LoadPreloadSlice(const AssetInfo& info, bool scriptsOnly)
{
    LoadSlice(info, scriptsOnly);
}

int AssetBundle::LoadMainAssetID()
{
    if (m_MainAsset.preloadSize == 0)
        return 0;
    const int id = m_MainAsset.asset.GetInstanceID();
    if (FindLiveObject(id) != nullptr)
        return id;
    LoadSlice(m_MainAsset, false);
    return id;
}

Object* AssetBundle::GetMainAsset()
{
    LoadPreloadSlice(m_MainAsset, true);
    const int id = LoadMainAssetID();
    return id != 0 ? LookupObjectByInstanceID(id) : nullptr;
}

Object* AssetBundle::LoadAsset(const std::string& name, int classID)
{
    const Range range = GetPathRange(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        LoadPreloadSlice(it->second, true);
        Object* asset = LookupObjectByInstanceID(it->second.asset.GetInstanceID());
        if (asset == nullptr || !asset->IsDerivedFromClass(classID))
            continue;
        LoadPreloadSlice(it->second, false);
        return asset;
    }
    return nullptr;
}

std::vector<Object*> AssetBundle::LoadAssetWithSubAssets(const std::string& name, int classID)
{
    std::vector<Object*> result;
    const Range range = name.empty() ? GetAllRange() : GetPathRange(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        LoadPreloadSlice(it->second, true);
        Object* asset = LookupObjectByInstanceID(it->second.asset.GetInstanceID());
        if (asset == nullptr || !asset->IsDerivedFromClass(classID))
            continue;
        LoadPreloadSlice(it->second, false);
        result.push_back(asset);
    }
    return result;
}

void AssetBundle::CollectSceneNames(std::vector<std::string>& names) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        names.push_back(WithoutExtension(AfterLastSlash(entry.first)));
}

void AssetBundle::SetArchiveSource(WebStream* archive)
{
    if (archive != nullptr)
        archive->Retain();
    if (m_ArchiveSource != nullptr)
        m_ArchiveSource->Release();
    m_ArchiveSource = archive;
}

void AssetBundle::SetCachedFolder(CachedFolderRecord* record)
{
    if (m_CachedFolder != nullptr)
    {
        GetCachingManager().GetCurrentCache().MarkFolderUnused(m_CachedFolder->folder);
        ORVEX_DELETE(kMemFile, m_CachedFolder);
    }
    m_CachedFolder = record;
}
