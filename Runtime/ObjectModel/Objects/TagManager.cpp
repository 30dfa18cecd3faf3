/*
 * Keeps the two-way lookup between names and numbers for tags and layers, and the order of the
 * sorting layers. Reset puts the built-in entries in first; the stored lists are then registered
 * on top through the same RegisterTag and RegisterLayer, where the earlier entry wins, so data
 * cannot rename a built-in. Tags live in two maps, layers in a map and a fixed array, and both
 * halves are updated together. Sorting values are positions relative to the cached index of the
 * entry with ID 0, which has to be recomputed whenever the list changes.
 */
#include "Runtime/ObjectModel/Objects/TagManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/TagManagerTransfer.h"

#include <algorithm>

namespace
{
const std::string& EmptyName()
{
    // Lookups return references, so a miss needs a string that outlives the call.
    static const std::string empty;
    return empty;
}

void LogLayerOutOfBounds()
{
    LogError("Layer index out of bounds");
}

struct BuiltinName
{
    int number;
    const char* name;
};

// In registration order.
constexpr BuiltinName kBuiltinTags[] = {{0, "Untagged"},   {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"},
                                        {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};
// Numbers 3, 6 and 7 stay unnamed, and stored layers start only at 8, so data does not fill them
// either.
constexpr BuiltinName kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
} // namespace

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerIndex(0)
{
}

void TagManager::Reset()
{
    // The containers are emptied before registering: leftovers would win over the built-ins and be
    // reported as duplicates.
    m_StringToTag.clear();
    m_TagToString.clear();
    m_StringToLayer.clear();
    for (std::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0});
    m_DefaultSortingLayerIndex = 0;
    for (const BuiltinName& tag : kBuiltinTags)
        RegisterTag(tag.number, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterLayer(layer.number, layer.name);
}

int TagManager::TagFromName(const std::string& name) const
{
    auto found = m_StringToTag.find(name);
    return found != m_StringToTag.end() ? found->second : -1;
}

const std::string& TagManager::NameFromTag(int tag) const
{
    auto found = m_TagToString.find(tag);
    return found != m_TagToString.end() ? found->second : EmptyName();
}

int TagManager::LayerFromName(const std::string& name) const
{
    auto found = m_StringToLayer.find(name);
    return found != m_StringToLayer.end() ? found->second : -1;
}

const std::string& TagManager::NameFromLayer(unsigned layer) const
{
    // The parameter is unsigned, so one comparison also catches negative numbers: -1 arrives as
    // 4294967295.
    if (layer >= unsigned(kLayerCount))
    {
        LogLayerOutOfBounds();
        return EmptyName();
    }
    return m_LayerNames[layer];
}

int TagManager::SortingLayerValueFromID(unsigned uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        // With the order Back (ID 5), Default (ID 0), Front (ID 9) the default index is 1, so Back
        // gives 0 - 1 = -1 and Front gives 2 - 1 = 1.
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int(i) - m_DefaultSortingLayerIndex;
    }
    // An unknown ID sorts like Default; IsValidSortingLayerID tells the two apart.
    return 0;
}

bool TagManager::IsValidSortingLayerID(unsigned uniqueID) const
{
    return uniqueID == 0 ||
           std::any_of(m_SortingLayers.begin(), m_SortingLayers.end(),
                       [uniqueID](const SortingLayerEntry& entry) { return entry.uniqueID == uniqueID; });
}

void TagManager::RegisterTag(int tag, const std::string& name)
{
    // The two maps are filled independently. Registering "Foo" as tag 1 after the built-ins makes
    // TagFromName("Foo") return 1, while NameFromTag(1) stays "Respawn" and a message is logged.
    if (!m_StringToTag.emplace(name, tag).second && !name.empty())
        LogPlain(("Default GameObject Tag: " + name + " already registered").c_str(), this);
    if (!m_TagToString.emplace(tag, name).second)
        LogPlain(("Default GameObject Tag for name: " + name + " already registered").c_str(), this);
}

void TagManager::RegisterLayer(int layer, const std::string& name)
{
    // The names are a fixed table: a number outside it names nothing.
    if (layer < 0 || layer >= kLayerCount)
    {
        LogLayerOutOfBounds();
        return;
    }
    // Repeated empty names are expected, since a stored list holds one for each unnamed layer, so
    // they are not reported.
    if (!m_StringToLayer.emplace(name, layer).second && !name.empty())
        LogPlain(("Default GameObject BitMask: " + name + " already registered").c_str());
    std::string& stored = m_LayerNames[layer];
    // Tests the text, not whether the number was registered before: a layer registered with an
    // empty name can still be named later.
    if (!stored.empty())
        LogPlain(("Default GameObject BitMask for name: " + name + " already registered").c_str());
    else
        stored = name;
}

void TagManager::CollectStoredTags(StringList& tags) const
{
    // The map is ordered by number, so the names come out in ascending tag order. Only names are
    // collected: tags 20000 and 20002, passed through RegisterStoredTags, come back as 20000 and
    // 20001.
    for (auto entry = m_TagToString.lower_bound(kFirstUserTag);
         entry != m_TagToString.end() && entry->first <= kLastStoredUserTag; ++entry)
        tags.push_back(entry->second);
}

void TagManager::RegisterStoredTags(const StringList& tags)
{
    // Empty names take no number.
    int tag = kFirstUserTag;
    for (const std::string& name : tags)
    {
        // The number advances only for a named entry: "A", "", "B" become A = 20000 and B = 20001.
        if (!name.empty())
            RegisterTag(tag++, name);
    }
}

void TagManager::RegisterStoredLayers(const StringList& layers)
{
    // A shorter list leaves the remaining user layers unnamed; names beyond
    // the 32 layers are ignored.
    const size_t end = std::min(layers.size(), size_t(kLayerCount));
    // The list position is the layer number, so the first eight entries are skipped; a list of 10
    // names supplies layers 8 and 9.
    for (size_t layer = kFirstUserLayer; layer < end; ++layer)
        RegisterLayer(int(layer), layers[layer]);
}

void TagManager::EnsureDefaultSortingLayer()
{
    auto isDefault = [](const SortingLayerEntry& entry) { return entry.uniqueID == 0; };
    auto found = std::find_if(m_SortingLayers.begin(), m_SortingLayers.end(), isDefault);
    if (found == m_SortingLayers.end())
    {
        // Inserted in front, so the other layers keep their order and get positive values. The
        // insert invalidates iterators, which is why found is set again.
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0});
        found = m_SortingLayers.begin();
    }
    m_DefaultSortingLayerIndex = int(found - m_SortingLayers.begin());
}

ORVEX_IMPLEMENT_TRANSFER(TagManager)

TagManager* GetTagManager()
{
    // The slot is typed as the base class and static_cast checks nothing at run time, so the class
    // is tested before the cast.
    GameManager* manager = GetGameManager(kTagManager);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDTagManager) ? static_cast<TagManager*>(manager)
                                                                                 : nullptr;
}
