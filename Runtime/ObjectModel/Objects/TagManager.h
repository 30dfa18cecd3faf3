#pragma once
// The names behind the numbers a game object carries: its tag and its layer
// (0 to 31, a bit index in culling, raycast and collision masks), and the
// ordered sorting layers renderers and canvases draw by. Global manager of
// slot 2; the built-in tags and layers are always there.
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int kClassIDTagManager = 78;

struct SortingLayerEntry
{
    std::string name;
    // 0 is always the layer named "Default".
    uint32_t uniqueID = 1;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
    }
};

class TagManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(TagManager, GlobalGameManager, kClassIDTagManager)
public:
    // Tags 20000 and up are the project's own; only those up to 30000 are
    // stored.
    static constexpr int kFirstUserTag = 20000;
    static constexpr int kLastStoredUserTag = 30000;
    static constexpr int kLayerCount = 32;
    // Layers below this are built in and never taken from data.
    static constexpr int kFirstUserLayer = 8;

    TagManager(MemoryLabel label, ObjectCreationMode mode);

    // The built-in tags and layers, and "Default" as the only sorting layer.
    void Reset() override;
    // Nothing it references needs a further walk.
    bool IsDependencyLeaf() const override { return true; }

    // -1 for a name that is not registered.
    int TagFromName(const std::string& name) const;
    // Empty for a tag that is not registered.
    const std::string& NameFromTag(int tag) const;
    int LayerFromName(const std::string& name) const;
    // Possibly empty; 32 and above log "Layer index out of bounds".
    const std::string& NameFromLayer(unsigned layer) const;

    // A layer's position relative to "Default": layers listed before it are
    // negative. 0 for ID 0 and for IDs no layer has.
    int SortingLayerValueFromID(unsigned uniqueID) const;
    bool IsValidSortingLayerID(unsigned uniqueID) const;
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }

    // The first registration of a name and of a number wins; the others are
    // reported as plain messages.
    void RegisterTag(int tag, const std::string& name);
    void RegisterLayer(int layer, const std::string& name);

    // Reading starts from the built-in state (TagManagerTransfer.h).
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    using StringList = std::vector<std::string>;
    // Pieces of the routine that need no transfer kind.
    void CollectStoredTags(StringList& tags) const;
    void RegisterStoredTags(const StringList& tags);
    void RegisterStoredLayers(const StringList& layers);
    void EnsureDefaultSortingLayer();

    template <class Key, class Value>
    using PermanentMap =
        std::map<Key, Value, std::less<Key>, LabelledAllocator<std::pair<const Key, Value>, kMemPermanent, 16>>;

    PermanentMap<std::string, int> m_StringToTag;
    PermanentMap<int, std::string> m_TagToString;
    PermanentMap<std::string, int> m_StringToLayer;
    std::string m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

// The manager of slot 2; start-up fills it with the global managers. Null
// while the slot is empty (or holds another class).
TagManager* GetTagManager();
