/*
 * Keeps one slot per set entry index and swaps what stands in it: a hidden placeholder at first, a
 * copy of the bundle's entry once the index is selected and loaded, and a placeholder again after
 * release. The selecting calls change selectedIndexes and end in UpdateEntries, which releases
 * first and then starts loads. The content manager answers by bundle name; IndexOfBundle turns
 * that into an index, and InstallEntry or FailEntry ends the load and raises the event. A newly
 * downloaded set gets its slot only in RebuildEntries, so that has to run afterwards.
 */
#include "Game/Content/Sets/PrefabSetManager.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PrefabSetManager, "", "PrefabSetManager", "Game")
{
    using Quenmoor::PrefabSetManager;
    ZELKOR_FIELD(sets, Public);
    ZELKOR_FIELD(entries, Public);
    ZELKOR_FIELD(commonSet, Public);
    ZELKOR_FIELD(commonSetRequested, Public);
    ZELKOR_FIELD(selectedIndexes, Public);
    ZELKOR_FIELD(EntryLoaded, Private);
    ZELKOR_FIELD(EntryFailed, Private);
    ZELKOR_FIELD(EntryProgress, Private);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(GetForProfileSelection);
    ZELKOR_METHOD(GetEntryAt);
    ZELKOR_METHOD(FindEntry);
    ZELKOR_METHOD(GetIndexesForAttachPoint);
    ZELKOR_METHOD(GetItemIdsOfGroup);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(SelectOwnedItems);
    ZELKOR_METHOD(SelectIndexes);
    ZELKOR_METHOD(SelectIndex);
    ZELKOR_METHOD(ClearSelection);
    ZELKOR_METHOD(RebuildEntries);
    ZELKOR_METHOD(RebuildAndApplyPrices);
    ZELKOR_METHOD(OnCommonSetDownloaded);
    ZELKOR_METHOD(OnSetDownloaded);
    ZELKOR_METHOD(ReplaceEntry);
    ZELKOR_METHOD(OnBundleProgress);
    ZELKOR_METHOD(OnBundleLoaded);
    ZELKOR_METHOD(OnBundleFailed);
}

namespace Quenmoor
{

using Dravik::ContentManager;
using Dravik::DravikLog;
using OrvexEngine::GameObject;
using System::String;

zelkor::EngineRef<PrefabSetManager> PrefabSetManager::instance;

String* PrefabSetManager::noneEntryName()
{
    return ZSTR("SetEntryNone");
}

String* PrefabSetManager::placeholderPrefix()
{
    return ZSTR("SetEntry[");
}

String* PrefabSetManager::placeholderSuffix()
{
    return ZSTR("]");
}

String* PrefabSetManager::setEntryPriceKind()
{
    return ZSTR("setEntryPrice");
}

String* PrefabSetManager::logTag()
{
    return ZSTR("PrefabSets");
}

void PrefabSetManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    sets = SetList::New();
    entries = EntryList::New();
    // An empty record holds the place until OnCommonSetDownloaded brings the real one.
    commonSet = zelkor::New<PrefabSet>();
    commonSetRequested = false;
    selectedIndexes = IdList::New();
}

void PrefabSetManager::Awake()
{
    // The manager that woke last is the one the static calls use.
    instance = this;
}

PrefabSetManager* PrefabSetManager::Instance()
{
    return instance.Get();
}

void PrefabSetManager::ResetForTests()
{
    instance = nullptr;
}

// Filters out empty slots and entries whose object is destroyed, so callers need only a null test.
// Unlike GetEntryAt, it gives null for -1 instead of the none entry.
SetEntry* PrefabSetManager::LiveEntryAt(int32_t index)
{
    if (index < 0 || index >= entries->Count())
        return nullptr;
    SetEntry* entry = (*entries)[index];
    return OrvexEngine::Object::op_Implicit(entry) ? entry : nullptr;
}

SetEntry* PrefabSetManager::GetEntryAt(int32_t index)
{
    if (index == -1)
        index = 0;
    if (index < 0 || index >= entries->Count())
        return nullptr;
    // Slots between record ids are null, and the slot is returned without a live test, so callers
    // have to test it themselves.
    return (*entries)[index];
}

namespace
{
// The set entries that come with the item's catalogue object; null without one.
PrefabSetManager::EntryList* OwnEntriesOf(int32_t itemId)
{
    CatalogueObject* object = itemId == -1 ? nullptr : GameDataManager::FindCatalogObject(itemId);
    return OrvexEngine::Object::op_Implicit(object) ? object->setEntries : nullptr;
}
} // namespace

SetEntry* PrefabSetManager::GetForProfileSelection(int32_t index, int32_t itemId)
{
    PrefabSetManager* manager = Instance();
    SetEntry* entry = manager ? manager->GetEntryAt(index) : nullptr;
    // The shared entry wins; the item's own entries are searched only when it is missing or
    // destroyed. Item id -1 names no catalogue object, so the slot's content is returned as it is.
    if (OrvexEngine::Object::op_Implicit(entry) || itemId == -1)
        return entry;
    if (EntryList* own = OwnEntriesOf(itemId))
        for (SetEntry* candidate : *own)
            if (OrvexEngine::Object::op_Implicit(candidate) && candidate->placementSetId == index)
                return candidate;
    return entry;
}

PrefabSetManager::IdList* PrefabSetManager::GetItemIdsOfGroup(int32_t group)
{
    CatalogueObject* object = group == -1 ? nullptr : GameDataManager::FindCatalogObject(group);
    // A fresh list each time, so a caller may change it without touching the catalogue object's
    // idList.
    IdList* ids = IdList::New();
    if (OrvexEngine::Object::op_Implicit(object) && object->idList)
        ids->AddRange(object->idList);
    return ids;
}

PrefabSet* PrefabSetManager::FindEntry(int32_t index)
{
    // sets is in order of arrival, so the record id has to be searched for and cannot serve as a
    // position.
    for (PrefabSet* set : *sets)
        if (set && set->recordId == index)
            return set;
    return nullptr;
}

PrefabSetManager::IdList* PrefabSetManager::GetIndexesForAttachPoint(AttachPoint point, int32_t itemId)
{
    IdList* indexes = IdList::New();
    // The item's own entries are listed whatever their attach point; only the downloaded sets are
    // filtered by point.
    if (EntryList* own = OwnEntriesOf(itemId))
        for (SetEntry* entry : *own)
            if (OrvexEngine::Object::op_Implicit(entry))
                indexes->Add(entry->placementSetId);
    for (PrefabSet* set : *sets)
        if (set && set->attachPoint == point && set->IsCompatible(itemId))
            indexes->Add(set->recordId);
    return indexes;
}

// Starts again from the profile alone: indexes added by the Select calls are dropped, and their
// entries are released.
void PrefabSetManager::Refresh()
{
    ReloadSelection();
    UpdateEntries(-1, true);
}

// Adds what the given items wear to what the selected item wears. Nothing is released here, so
// entries loaded earlier stay until a call that releases.
void PrefabSetManager::SelectOwnedItems(IdList* itemIds)
{
    ReloadSelection();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (profile && itemIds)
        for (int32_t itemId : *itemIds)
        {
            OwnedItem* owned = profile->FindOwnedItem(itemId);
            if (!owned || !owned->slotEntries)
                continue;
            for (int32_t point = 0; point < SetEntry::kAttachPointCount; ++point)
            {
                int32_t index = -1;
                // Index 0 is the none entry and needs no bundle, and an index without a slot
                // cannot be loaded. With 6 slots, 0 and 6 are skipped and 5 is added once, however
                // many items wear it.
                if (owned->slotEntries->TryGetValue(point, index) && index > 0 && index < entries->Count() &&
                    !selectedIndexes->Contains(index))
                    selectedIndexes->Add(index);
            }
        }
    UpdateEntries(-1, false);
}

// Indexes are not checked against the slots here: UpdateEntries finds no live entry for one out of
// range and passes over it.
void PrefabSetManager::SelectIndexes(IdList* indexes)
{
    ReloadSelection();
    if (indexes)
        for (int32_t index : *indexes)
            if (!selectedIndexes->Contains(index))
                selectedIndexes->Add(index);
    UpdateEntries(-1, false);
}

// Builds on the current selection without reading the profile again. The focus is passed on for
// this index only; other selected entries that still need loading are requested without it.
void PrefabSetManager::SelectIndex(int32_t index, bool focus, bool release)
{
    if (!selectedIndexes->Contains(index))
        selectedIndexes->Add(index);
    UpdateEntries(focus ? index : -1, release);
}

// The profile is left alone, so the next ReloadSelection brings the worn indexes back.
void PrefabSetManager::ClearSelection()
{
    selectedIndexes->Clear();
    UpdateEntries(-1, true);
}

void PrefabSetManager::DestroyEntry(SetEntry* entry)
{
    // Empty slots and already destroyed entries end here, so callers may pass a slot's content
    // untested.
    if (!OrvexEngine::Object::op_Implicit(entry))
        return;
    if (OrvexEngine::Application::get_isPlaying())
        OrvexEngine::Object::Destroy(entry->get_gameObject(), 0.0f);
    else
        OrvexEngine::Object::DestroyImmediate(entry->get_gameObject(), false);
}

// Destroys every entry and builds the list anew, padding with null so that position equals record
// id. Sets with ids 2 and 5 give 6 slots: the none entry at 0, placeholders at 2 and 5, and null
// at 1, 3 and 4.
void PrefabSetManager::RebuildEntries()
{
    for (SetEntry* entry : *entries)
        DestroyEntry(entry);
    entries = EntryList::New();
    auto* none = zelkor::New<GameObject>(noneEntryName())->AddComponent<SetEntry>();
    none->placementSetId = SetEntry::GetSlotDefault();
    entries->Add(none);
    for (PrefabSet* set : *sets)
    {
        if (!set || set->recordId < 0 || set->recordId > kMaxRecordId)
            continue;
        while (entries->Count() <= set->recordId)
            entries->Add(nullptr);
        CreateEntry(set);
    }
    // Must follow the loop: ReloadSelection drops indexes not below the slot count, and with only
    // the none entry in the list it would drop every worn one.
    ReloadSelection();
    UpdateEntries(-1, true);
}

void PrefabSetManager::RebuildAndApplyPrices()
{
    RebuildEntries();
    // Prices are written into the entries themselves, so a rebuild loses them and the rows have to
    // be applied again.
    ApplyPriceRows();
}

SetEntry* PrefabSetManager::CreateEntry(PrefabSet* set)
{
    // A set named hat gets a placeholder object named SetEntry[hat].
    String* objectName = String::Concat(placeholderPrefix(), set->name, placeholderSuffix());
    auto* placeholder = zelkor::New<GameObject>(objectName)->AddComponent<SetEntry>();
    placeholder->placementSetId = set->recordId;
    // This flag decides what UpdateEntries does with the slot: it loads only hidden entries and
    // releases only those that are not hidden.
    placeholder->hidden = true;
    placeholder->notCached = !ContentManager::IsBundleCached(set->name, set);
    if (set->recordId >= 0 && set->recordId < entries->Count())
    {
        // The old entry's object goes before its slot is overwritten; afterwards the list would no
        // longer lead to it.
        DestroyEntry((*entries)[set->recordId]);
        entries->set_Item(set->recordId, placeholder);
    }
    return placeholder;
}

// Replaces the selection with what the profile's selected item wears. Without a profile, a
// selected item or its slot table, the selection ends up empty.
void PrefabSetManager::ReloadSelection()
{
    selectedIndexes->Clear();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    OwnedItem* selected = profile ? profile->GetSelectedItem() : nullptr;
    if (!selected || !selected->slotEntries)
        return;
    for (int32_t point = 0; point < SetEntry::kAttachPointCount; ++point)
    {
        int32_t index = -1;
        if (selected->slotEntries->TryGetValue(point, index) && index > 0 && index < entries->Count())
            selectedIndexes->Add(index);
    }
}

void PrefabSetManager::UpdateEntries(int32_t focusIndex, bool release)
{
    if (release && sets->Count() > 0)
        for (PrefabSet* set : *sets)
        {
            if (!set || selectedIndexes->Contains(set->recordId))
                continue;
            SetEntry* entry = LiveEntryAt(set->recordId);
            // A hidden entry counts as a placeholder, loading or not, so there is nothing to
            // release.
            if (!entry || entry->hidden)
                continue;
            // The placeholder takes the slot before the bundle is unloaded, so the list no longer
            // holds an entry made from that bundle.
            CreateEntry(set);
            ContentManager::UnloadBundle(set->GetBundleFileName(), true);
        }
    // A failed load takes its index out of the selection: walk a copy.
    System::Array<int32_t>* selected = selectedIndexes->ToArray();
    for (int32_t i = 0; i < selected->get_Length(); ++i)
    {
        const int32_t index = (*selected)[i];
        SetEntry* entry = LiveEntryAt(index);
        // An entry already loading is passed over, which keeps its bundle from being requested
        // twice. loadFailed is not tested, so selecting a failed index again tries it again.
        if (entry && entry->hidden && !entry->loading)
            LoadEntry(index, index == focusIndex);
    }
}

void PrefabSetManager::LoadEntry(int32_t index, bool focus)
{
    PrefabSet* set = FindEntry(index);
    if (!set)
    {
        DravikLog::LogError(logTag(), ZSTR("No prefab set for entry {0}"), index);
        FailEntry(index);
        return;
    }
    // Marked before the request, so that an answer finds the mark already set and FailEntry can
    // clear it.
    if (SetEntry* entry = LiveEntryAt(set->recordId))
        entry->loading = true;
    RequestSetBundle(set, focus);
    if (!commonSetRequested && commonSet)
    {
        // The flag is set before the request and not cleared afterwards, so only the first entry
        // load asks for the common set.
        commonSetRequested = true;
        RequestSetBundle(commonSet, true);
    }
}

// The answers carry the bundle's file name and no index, which is why each handler starts with
// IndexOfBundle.
void PrefabSetManager::RequestSetBundle(PrefabSet* set, bool focus)
{
    ContentManager::RequestBundle(
        set->GetBundleFileName(), set, 0, focus,
        ContentManager::BundleProgressHandler::Bind<&PrefabSetManager::OnBundleProgress>(this),
        ContentManager::BundleReadyHandler::Bind<&PrefabSetManager::OnBundleLoaded>(this),
        ContentManager::BundleFailedHandler::Bind<&PrefabSetManager::OnBundleFailed>(this));
}

// Strips the extension and looks for a set of that name; the first match counts, so set names need
// to differ. The common set is held outside sets, so its bundle gives -1 unless a listed set has
// the same name, and the handlers then ignore the answer.
int32_t PrefabSetManager::IndexOfBundle(String* bundleName)
{
    if (!bundleName)
        return -1;
    String* baseName = System::IO::Path::GetFileNameWithoutExtension(bundleName);
    for (PrefabSet* set : *sets)
        if (set && String::Equals(set->name, baseName))
            return set->recordId;
    return -1;
}

void PrefabSetManager::OnBundleProgress(String* bundleName, float fraction)
{
    const int32_t index = IndexOfBundle(bundleName);
    if (index == -1)
        return;
    if (SetEntry* entry = LiveEntryAt(index))
        entry->loadProgress = fraction;
    // Listeners hear of the progress even when the slot has no live entry to record it.
    EntryProgress.Raise(index, fraction);
}

void PrefabSetManager::OnBundleFailed(String* bundleName, String*)
{
    const int32_t index = IndexOfBundle(bundleName);
    if (index == -1)
        return;
    FailEntry(index);
}

void PrefabSetManager::OnBundleLoaded(String* bundleName)
{
    const int32_t index = IndexOfBundle(bundleName);
    if (index == -1)
        return;
    if (SetEntry* entry = LiveEntryAt(index))
        entry->loadProgress = 1.0f;
    // Both lookups go by bundle name, so they come before the bundle is unloaded.
    OrvexEngine::Object* main = ContentManager::GetMainAsset(bundleName);
    System::Array<OrvexEngine::Object*>* assets = ContentManager::GetBundleAssets(bundleName);
    if (ContentManager::GetBundle(bundleName))
        ContentManager::UnloadBundle(bundleName, false);
    GameObject* prefab = zelkor::As<GameObject>(main);
    // The asset list is searched only when the main asset is no live game object; the first game
    // object carrying a SetEntry is taken. If none is found, prefab stays null and InstallEntry
    // fails the load.
    if (!OrvexEngine::Object::op_Implicit(prefab))
    {
        prefab = nullptr;
        if (assets)
            for (int32_t i = 0; i < assets->get_Length() && !prefab; ++i)
            {
                auto* candidate = zelkor::As<GameObject>((*assets)[i]);
                if (OrvexEngine::Object::op_Implicit(candidate) &&
                    OrvexEngine::Object::op_Implicit(candidate->GetComponent<SetEntry>()))
                    prefab = candidate;
            }
    }
    InstallEntry(index, prefab);
    // The installed copy is a new entry without the rows applied to the one it replaced, so this
    // index's rows are applied again after each load.
    ApplyPriceRowsFor(index);
}

void PrefabSetManager::InstallEntry(int32_t index, GameObject* prefab)
{
    SetEntry* source = OrvexEngine::Object::op_Implicit(prefab) ? prefab->GetComponent<SetEntry>() : nullptr;
    // Stored under its own index, an entry for another index would leave a
    // hole here and overwrite a slot there.
    if (!OrvexEngine::Object::op_Implicit(source) || source->placementSetId != index || index <= 0 ||
        index >= entries->Count())
    {
        if (OrvexEngine::Object::op_Implicit(source) && source->placementSetId != index)
            DravikLog::LogError(logTag(), ZSTR("Entry {0}'s bundle holds entry {1}"), index, source->placementSetId);
        FailEntry(index);
        return;
    }
    // The entry's game object is the copy's whole: clone it, take its entry.
    auto* copy = zelkor::As<GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
    SetEntry* installed = OrvexEngine::Object::op_Implicit(copy) ? copy->GetComponent<SetEntry>() : nullptr;
    if (!OrvexEngine::Object::op_Implicit(installed))
    {
        FailEntry(index);
        return;
    }
    installed->ParseDates();
    // The old entry is destroyed only once the copy is known to hold a SetEntry; the failures
    // above leave the placeholder in its slot.
    DestroyEntry(LiveEntryAt(index));
    entries->set_Item(index, installed);
    // Raised after the slot is filled, so a listener that asks for the index gets the new entry.
    EntryLoaded.Raise(index);
}

// Ends a load without a result: the placeholder stays hidden and is no longer loading, and the
// index leaves the selection, so UpdateEntries does not retry it until it is selected again.
void PrefabSetManager::FailEntry(int32_t index)
{
    DravikLog::LogError(logTag(), ZSTR("Loading entry {0} failed"), index);
    if (SetEntry* entry = LiveEntryAt(index))
    {
        // -1 cannot be mistaken for a loaded fraction; a finished load sets 1.
        entry->loadProgress = -1.0f;
        entry->loading = false;
        entry->loadFailed = true;
    }
    selectedIndexes->Remove(index);
    EntryFailed.Raise(index);
}

// Puts the entry at the index it names itself and reports it as loaded. Unlike InstallEntry, it
// does not destroy the entry that stood there.
void PrefabSetManager::ReplaceEntry(SetEntry* entry)
{
    const int32_t index = zelkor::NotNull(entry)->placementSetId;
    if (index < 0 || index >= entries->Count())
        return;
    entries->set_Item(index, entry);
    EntryLoaded.Raise(index);
}

// Reads only the third argument, the JSON text; any count other than 3 gives null. The new set is
// then tied to the game's data context.
PrefabSet* PrefabSetManager::ReadSet(Arguments* arguments)
{
    if (!arguments || arguments->get_Length() != kArgumentCount)
        return nullptr;
    auto* set = zelkor::New<PrefabSet>((*arguments)[kJsonArgument]);
    Dravik::RemoteDataTable::Initialize(set, GameDataManager::GetDataContext());
    return set;
}

bool PrefabSetManager::OnCommonSetDownloaded(Arguments* arguments)
{
    PrefabSet* set = ReadSet(arguments);
    if (!set)
        return false;
    // Kept apart from sets, so RebuildEntries makes no slot for it.
    commonSet = set;
    return true;
}

bool PrefabSetManager::OnSetDownloaded(Arguments* arguments)
{
    PrefabSet* set = ReadSet(arguments);
    if (!set)
        return false;
    // Text that is no JSON object also ends here, because the PrefabSet constructor then leaves
    // the record id at -1.
    if (set->recordId < 0 || set->recordId > kMaxRecordId)
    {
        DravikLog::LogError(logTag(), ZSTR("Prefab set record id {0} refused"), set->recordId);
        return false;
    }
    // A set downloaded again takes the place of the one with the same record id, so each id occurs
    // once and FindEntry cannot return an outdated record.
    for (int32_t i = 0; i < sets->Count(); ++i)
        if ((*sets)[i] && (*sets)[i]->recordId == set->recordId)
        {
            sets->set_Item(i, set);
            return true;
        }
    sets->Add(set);
    return true;
}

// Any handler may be null and is then skipped, so a listener can subscribe to just the events it
// needs; removal takes the same handlers.
void PrefabSetManager::AddChangedListener(LoadedHandler* loaded, FailedHandler* failed, ProgressHandler* progress)
{
    if (loaded)
        EntryLoaded += loaded;
    if (failed)
        EntryFailed += failed;
    if (progress)
        EntryProgress += progress;
}

void PrefabSetManager::RemoveChangedListener(LoadedHandler* loaded, FailedHandler* failed, ProgressHandler* progress)
{
    if (loaded)
        EntryLoaded -= loaded;
    if (failed)
        EntryFailed -= failed;
    if (progress)
        EntryProgress -= progress;
}

void PrefabSetManager::ApplyPriceRows()
{
    ApplyPriceRowsWhere(-1);
}

void PrefabSetManager::ApplyPriceRowsFor(int32_t index)
{
    ApplyPriceRowsWhere(index);
}

// onlyIndex -1: every row of the price kind.
void PrefabSetManager::ApplyPriceRowsWhere(int32_t onlyIndex)
{
    RemoteConfig* config = RemoteConfig::GetInstance();
    RemoteConfigData* data = config ? config->configData : nullptr;
    if (!data || !data->setEntryPriceRows)
        return;
    for (auto* row : *data->setEntryPriceRows)
    {
        // The second column holds the kind and the third the index, so a shorter row cannot be
        // read.
        if (!row || row->Count() < 3)
            continue;
        if (!String::Equals(SetPlacementTable::KindOf((*row)[1]), setEntryPriceKind()))
            continue;
        int32_t index = 0;
        // With onlyIndex 7, a row whose third column is 7 passes, while 12 or text that is no
        // number is skipped.
        if (!System::Int32::TryParse((*row)[2], index) || (onlyIndex != -1 && index != onlyIndex))
            continue;
        // Item id -1 keeps the search to the manager's own slots, so entries that come with
        // catalogue objects are not priced here.
        if (SetEntry* entry = GetForProfileSelection(index, -1); OrvexEngine::Object::op_Implicit(entry))
            entry->ApplyPriceRow(row);
    }
}

} // namespace Quenmoor
