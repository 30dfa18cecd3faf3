#pragma once
// The bundle manager as scene loading needs it: the order in which preload
// lists load. No bundle is registered in this build, so dependency names
// find nothing and the list keeps its own objects only.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <string>
#include <vector>

class AssetBundleManager
{
public:
    static AssetBundleManager& Get();
    // Scripts first, then file by file in stored order; with scriptsOnly
    // only scripts stay.
    void OrderPreloadList(const std::vector<std::string>& dependencies, dynamic_array<int>& instanceIDs,
                          bool scriptsOnly);
};
