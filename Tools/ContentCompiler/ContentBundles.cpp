/*
 * Makes the AssetBundle object of a compiled bundle and later fills its tables. The two steps are
 * apart because the object needs a place in its file before path IDs are known, while the tables
 * need those IDs: where has to cover the bundle's members before FillContentBundleTable runs. The
 * filling walks references from each member through live objects and records what must be loaded
 * with it.
 */
#include "Tools/ContentCompiler/ContentBundles.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <set>

namespace
{
// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}
} // namespace

Object* MakeContentBundleObject(const std::string& name)
{
    auto* bundle = static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (bundle == nullptr)
        return nullptr;
    bundle->Reset();
    bundle->SetName(name.c_str());
    bundle->m_AssetBundleName.assign(Lower(name).c_str(), kMemBaseObject);
    bundle->m_RuntimeCompatibility = 1;
    return bundle;
}

void FillContentBundleTable(Object& object, const std::vector<std::pair<std::string, Object*>>& members,
                            const std::string& mainAsset, const std::map<int, std::pair<size_t, int64_t>>& where,
                            size_t file)
{
    auto& bundle = static_cast<AssetBundle&>(object);
    // Sorting by lower-case path makes the table independent of the order in which members are
    // declared.
    std::map<std::string, std::pair<std::string, Object*>> sorted;
    for (const auto& member : members)
        sorted[Lower(member.first)] = member;
    for (const auto& [key, member] : sorted)
    {
        // Everything the member reaches inside the bundle, scripts and
        // shared assets included: loading the slice loads what it needs.
        std::set<int> reached{member.second->GetInstanceID()};
        std::vector<Object*> waiting{member.second};
        while (!waiting.empty())
        {
            Object* next = waiting.back();
            waiting.pop_back();
            for (int id : CollectReferencedInstanceIDs(*next))
            {
                auto found = where.find(id);
                // insert comes last, so only objects of this file are marked. An ID seen before is
                // skipped, which also ends reference cycles.
                if (found == where.end() || found->second.first != file || !reached.insert(id).second)
                    continue;
                if (Object* target = FindLiveObject(id))
                    waiting.push_back(target);
            }
        }
        std::vector<std::pair<int64_t, int>> slice;
        for (int id : reached)
            slice.push_back({where.at(id).second, id});
        std::sort(slice.begin(), slice.end());
        AssetInfo info;
        // Slices lie one after another in one table: if the first member reaches 3 objects and the
        // second 2, they get (0, 3) and (3, 2). An object both reach is listed in both slices.
        info.preloadIndex = int(bundle.m_PreloadTable.size());
        info.preloadSize = int(slice.size());
        info.asset = PPtr<Object>::FromInstanceID(member.second->GetInstanceID());
        for (const auto& entry : slice)
            bundle.m_PreloadTable.push_back(PPtr<Object>::FromInstanceID(entry.second));
        bundle.m_Container.insert({key, info});
        // Compares the path as the source spells it, not the lower-case key.
        if (member.first == mainAsset)
            bundle.m_MainAsset = info;
    }
}
