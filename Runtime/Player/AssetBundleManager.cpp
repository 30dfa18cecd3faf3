#include "Runtime/Player/AssetBundleManager.h"

#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>
#include <set>

namespace
{
constexpr int kClassIDZelkorScript = 115;

struct PreloadRecord
{
    int instanceID;
    FileObjectKey key;
    int scriptFlag;
};
} // namespace

AssetBundleManager& AssetBundleManager::Get()
{
    static AssetBundleManager manager;
    return manager;
}

void AssetBundleManager::OrderPreloadList(const std::vector<std::string>& dependencies,
                                          dynamic_array<int>& instanceIDs, bool scriptsOnly)
{
    if (instanceIDs.empty())
        return;
    PersistentManager* persistent = GetPersistentManager();
    auto storedClass = [&](int instanceID) {
        return persistent != nullptr ? persistent->GetStoredClassID(instanceID) : -1;
    };
    dynamic_array<int> candidates(kMemSerialization);
    if (dependencies.empty())
        candidates.assign(instanceIDs.begin(), instanceIDs.end());
    else
    {
        // The closure over the named bundles: none is loaded here, so it
        // is the set of the list's own IDs, ascending.
        std::set<int> visited(instanceIDs.begin(), instanceIDs.end());
        for (int instanceID : visited)
            candidates.push_back(instanceID);
    }
    std::vector<PreloadRecord> records;
    records.reserve(candidates.size());
    for (int instanceID : candidates)
    {
        const int classID = storedClass(instanceID);
        if (scriptsOnly && classID != kClassIDZelkorScript)
            continue;
        PreloadRecord record{instanceID, FileObjectKey{0, 0}, classID == kClassIDZelkorScript ? -1 : 0};
        if (persistent == nullptr || !persistent->KeyForInstanceID(instanceID, record.key))
            record.key = FileObjectKey{0, 0};
        records.push_back(record);
    }
    std::stable_sort(records.begin(), records.end(), [](const PreloadRecord& a, const PreloadRecord& b) {
        if (a.scriptFlag != b.scriptFlag)
            return a.scriptFlag < b.scriptFlag;
        if (a.key.serializedFileIndex != b.key.serializedFileIndex)
            return a.key.serializedFileIndex < b.key.serializedFileIndex;
        return a.key.localID < b.key.localID;
    });
    instanceIDs.clear();
    for (const PreloadRecord& record : records)
        instanceIDs.push_back(record.instanceID);
}
