#pragma once
// PrefabSetManager: the known prefab sets and the set entries by set entry
// index (0: the manager's none entry; a set with record id k owns index k).
// Every set first gets a hidden placeholder; the real entry comes from the
// set's bundle, downloaded and put in place only while the selection wears
// it, and released again (placeholder restored, bundle unloaded) once it is
// no longer worn. Main thread only.
#include "Game/Content/Sets/PrefabSet.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class PrefabSetManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PrefabSetManager, OrvexEngine::ZelkorBehaviour)

    using String = System::String;
    using IdList = System::Collections::Generic::List<int32_t>;
    using SetList = System::Collections::Generic::List<PrefabSet*>;
    using EntryList = System::Collections::Generic::List<SetEntry*>;
    using Arguments = System::Array<String*>;
    using LoadedHandler = System::Delegate<void(int32_t)>;
    using FailedHandler = System::Delegate<void(int32_t)>;
    using ProgressHandler = System::Delegate<void(int32_t, float)>;

    void Ctor();
    void Awake();

    // The live manager, else null.
    static PrefabSetManager* Instance();
    // The entry at the index, or the catalogue object's own entry of that
    // index for the item when the generic one is missing.
    static SetEntry* GetForProfileSelection(int32_t index, int32_t itemId);

    // The set entry indexes the group's catalogue object lists for its
    // owners (its idList); empty without a live object.
    static IdList* GetItemIdsOfGroup(int32_t group);

    // -1 gives the none entry; an index not below the count gives null.
    SetEntry* GetEntryAt(int32_t index);
    // The first set whose record id is the index, else null.
    PrefabSet* FindEntry(int32_t index);
    // The item's own entries first, then the sets worn at the point that
    // suit it.
    IdList* GetIndexesForAttachPoint(AttachPoint point, int32_t itemId);

    void Refresh();
    void SelectOwnedItems(IdList* itemIds);
    void SelectIndexes(IdList* indexes);
    void SelectIndex(int32_t index, bool focus, bool release);
    void ClearSelection();
    void RebuildEntries();
    void RebuildAndApplyPrices();
    // Each takes (x, kind, set JSON); false for another count or a record
    // id below 0 or beyond kMaxRecordId (logged), leaving everything as it was.
    bool OnCommonSetDownloaded(Arguments* arguments);
    bool OnSetDownloaded(Arguments* arguments);
    void ReplaceEntry(SetEntry* entry);
    void AddChangedListener(LoadedHandler* loaded, FailedHandler* failed, ProgressHandler* progress);
    void RemoveChangedListener(LoadedHandler* loaded, FailedHandler* failed, ProgressHandler* progress);
    void add_EntryLoaded(LoadedHandler* handler) { EntryLoaded += handler; }
    void remove_EntryLoaded(LoadedHandler* handler) { EntryLoaded -= handler; }
    void add_EntryFailed(FailedHandler* handler) { EntryFailed += handler; }
    void remove_EntryFailed(FailedHandler* handler) { EntryFailed -= handler; }
    void add_EntryProgress(ProgressHandler* handler) { EntryProgress += handler; }
    void remove_EntryProgress(ProgressHandler* handler) { EntryProgress -= handler; }

    // The content manager's answers for a set's bundle (by its file name).
    void OnBundleProgress(String* bundleName, float fraction);
    void OnBundleLoaded(String* bundleName);
    void OnBundleFailed(String* bundleName, String* failure);
    // Installs the prefab's entry at the index when its own set entry index
    // is that index; otherwise the load fails and the placeholder stays.
    void InstallEntry(int32_t index, OrvexEngine::GameObject* prefab);
    void FailEntry(int32_t index);
    void ApplyPriceRows();
    void ApplyPriceRowsFor(int32_t index);

    static String* noneEntryName();
    static String* placeholderPrefix();
    static String* placeholderSuffix();
    static String* setEntryPriceKind();
    static String* logTag();

    // Record ids index a list that grows with empty slots: a huge one would
    // exhaust memory, so ids past this are refused.
    static constexpr int32_t kMaxRecordId = 4096;
    static constexpr int32_t kArgumentCount = 3;
    static constexpr int32_t kJsonArgument = 2;
    static void ResetForTests();

    SetList* sets;
    EntryList* entries;
    PrefabSet* commonSet;
    bool commonSetRequested;
    IdList* selectedIndexes;
    System::Event<void(int32_t)> EntryLoaded;
    System::Event<void(int32_t)> EntryFailed;
    System::Event<void(int32_t, float)> EntryProgress;

    static zelkor::EngineRef<PrefabSetManager> instance;

private:
    SetEntry* CreateEntry(PrefabSet* set);
    void ReloadSelection();
    void UpdateEntries(int32_t focusIndex, bool release);
    void LoadEntry(int32_t index, bool focus);
    void RequestSetBundle(PrefabSet* set, bool focus);
    int32_t IndexOfBundle(String* bundleName);
    SetEntry* LiveEntryAt(int32_t index);
    static void DestroyEntry(SetEntry* entry);
    PrefabSet* ReadSet(Arguments* arguments);
    void ApplyPriceRowsWhere(int32_t onlyIndex);
};

} // namespace Quenmoor
