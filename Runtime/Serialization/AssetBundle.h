#pragma once
// The table of contents of a loaded asset bundle (class 142): asset paths to
// assets, the objects each asset needs loaded with it (its slice of the
// preload table), the main asset, the compatibility stamp, the bundle's name
// and the names of the bundles it depends on.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class WebStream;
class FileSystemHandler;

struct AssetInfo
{
    int preloadIndex = 0;
    int preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(preloadIndex);
        TRANSFER(preloadSize);
        TRANSFER(asset);
    }
};

// A download-cache folder that holds a bundle's files.
struct CachedFolderRecord
{
    std::string folder;
    std::vector<std::string> names;
};

class AssetBundle : public NamedObject
{
    ORVEX_OBJECT_CLASS(AssetBundle, NamedObject, 142)
public:
    using Container = std::multimap<std::string, AssetInfo>;
    using Range = std::pair<Container::iterator, Container::iterator>;

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Lower-cased, "\" made "/"; a name without "/" may stand for the first
    // key (in key order) whose last component matches it, with or without
    // extension as the name has one or not.
    Range GetPathRange(const std::string& name);
    Range GetAllRange() { return Range(m_Container.begin(), m_Container.end()); }
    // False (and nothing appended) when no entry holds the asset.
    bool AppendPreloadSlicesForAsset(int instanceID, std::vector<int>& out) const;
    // False for a slice that does not lie inside the preload table.
    bool IsSliceValid(const AssetInfo& info) const;
    void LoadPreloadSlice(const AssetInfo& info, bool scriptsOnly);
    int LoadMainAssetID();
    Object* GetMainAsset();
    // The first (or every) entry's asset of the class or one derived from it.
    Object* LoadAsset(const std::string& name, int classID);
    std::vector<Object*> LoadAssetWithSubAssets(const std::string& name, int classID);
    void CollectSceneNames(std::vector<std::string>& names) const;

    // Takes one reference; the previous source is released.
    void SetArchiveSource(WebStream* archive);
    WebStream* GetArchiveSource() const { return m_ArchiveSource; }
    // Takes ownership.
    void SetCachedFolder(CachedFolderRecord* record);
    const CachedFolderRecord* GetCachedFolder() const { return m_CachedFolder; }
    // Owned; the caller detaches and destroys the previous one first.
    void SetResourceMount(FileSystemHandler* mount) { m_ResourceMount = mount; }
    FileSystemHandler* GetResourceMount() const { return m_ResourceMount; }

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    ConstantString m_AssetBundleName;
    std::vector<std::string> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

private:
    // The slice's IDs, ordered by the bundle manager and resolved in order.
    void LoadSlice(const AssetInfo& info, bool scriptsOnly);
    WebStream* m_ArchiveSource = nullptr;
    CachedFolderRecord* m_CachedFolder = nullptr;
    FileSystemHandler* m_ResourceMount = nullptr;
};

constexpr int kClassIDAssetBundle = 142;
constexpr int kClassIDZelkorScript = 115;
