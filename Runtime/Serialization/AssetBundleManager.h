#pragma once
// The process-wide registry of loaded bundles: by name, and the scenes of
// streamed-scene bundles by scene name. It never owns a bundle. It also orders
// preload lists so that scripts load first, then objects file by file in
// stored order, and assets living in dependency bundles bring their slices.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AssetBundle;
class WebStream;

// "CAB…"/"CustomAssetBundle…": the name and "/"; "BuildPlayer…": its last
// component without extension and "/"; anything else: empty.
std::string GetArchiveFolderName(const std::string& firstFileName);
std::string GetArchivePathPrefix(const std::string& firstFileName);
// No extension, "assets" or "sharedAssets".
bool IsSerializedFileName(const std::string& name);
// The archive's file names in list order (empty without a file list).
std::vector<std::string> ArchiveFileNames(const WebStream& archive);
// The in-memory kinds keep their files inside the archive.
bool IsInMemoryArchive(const WebStream& archive);

class AssetBundleManager
{
public:
    static AssetBundleManager& Get();

    void Register(AssetBundle& bundle);
    void Unregister(AssetBundle& bundle);
    // Drops every entry that still names the bundle (it is being destroyed).
    void Forget(AssetBundle& bundle);
    AssetBundle* FindBundleByName(const std::string& name) const;
    AssetBundle* FindBundleForScene(const std::string& scene) const;

    // Scripts first, then file by file in stored order; with scriptsOnly
    // only scripts stay. With dependency names, every asset of the list that
    // one of those bundles holds brings its slices, recursively.
    void OrderPreloadList(const std::vector<std::string>& dependencies, dynamic_array<int>& instanceIDs,
                          bool scriptsOnly);

private:
    void CollectDependencyPreloads(const std::vector<std::string>& dependencies, const std::vector<int>& list,
                                   std::set<int>& visited);
    std::vector<std::pair<std::string, AssetBundle*>> m_Names; // sorted by name
    std::map<std::string, AssetBundle*> m_Scenes;
};
