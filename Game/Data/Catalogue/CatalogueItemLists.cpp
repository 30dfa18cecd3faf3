// Which catalogue items the game offers and in which order, which are usable
// without owning them, how variants of one base item group, and the
// downloaded rows that replace the lists and set save and pack values.
#include "Game/Data/Manager/GameDataManager.h"

#include "Game/Data/Catalogue/CatalogueSupport.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/Number.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;

namespace
{
using catalogue::Live;
using catalogue::Profile1;

GameDataManager::IdList* IdsOf(std::initializer_list<int32_t> values)
{
    auto* list = GameDataManager::IdList::New();
    for (int32_t value : values)
        list->Add(value);
    return list;
}

// The kind text of an item-list row: cut before its first number sign, else
// before its first colon.
String* RowKind(String* text)
{
    // The number sign wins even when a colon stands before it: "enabledItems:v2#b" gives
    // "enabledItems:v2", which matches no known kind, while "enabledItems:v2" gives
    // "enabledItems". A text with neither sign is returned whole.
    if (!text)
        return nullptr;
    int32_t cut = text->IndexOf(u'#');
    if (cut < 0)
        cut = text->IndexOf(u':');
    return cut < 0 ? text : text->Substring(0, cut);
}

void LogBadRow(GameDataManager::Row* row, String* text)
{
    DravikLog::LogWarning(GameDataManager::dataManagerTag(), GameDataManager::badRowMessage(),
                          row->Count() > 0 && (*row)[0] ? (*row)[0] : String::Empty(), text ? text : String::Empty());
}

// Every text from first on as an int; false (logged once) when one fails.
bool ParseIds(GameDataManager::Row* row, int32_t first, GameDataManager::IdList*& ids)
{
    // The caller's pointer is set before any parsing, so after a false answer it holds the ids
    // read up to the bad text and must be discarded. A row that ends before first gives an empty
    // list and true.
    ids = GameDataManager::IdList::New();
    for (int32_t i = first; i < row->Count(); ++i)
    {
        int32_t value = 0;
        if (!System::Int32::TryParse((*row)[i], value))
        {
            LogBadRow(row, (*row)[i]);
            return false;
        }
        ids->Add(value);
    }
    return true;
}

// Pairs from first on, the first of each an int; the second is checked by
// parse. False (logged once) when any text fails; nothing is applied then.
template <class V, class Parse>
bool ParsePairs(GameDataManager::Row* row, int32_t first, Parse parse,
                System::Collections::Generic::List<int32_t>* keys, std::vector<V>& values)
{
    // The bound i + 1 leaves out a last key without a value: with first 4 and seven texts, 4 and 5
    // form a pair and 6 is ignored.
    for (int32_t i = first; i + 1 < row->Count(); i += 2)
    {
        int32_t key = 0;
        V value{};
        if (!System::Int32::TryParse((*row)[i], key))
        {
            LogBadRow(row, (*row)[i]);
            return false;
        }
        if (!parse((*row)[i + 1], value))
        {
            LogBadRow(row, (*row)[i + 1]);
            return false;
        }
        // Added after both texts have parsed, so keys and values stay the same length and share
        // their indexes, which the callers' apply loops rely on.
        keys->Add(key);
        values.push_back(value);
    }
    return true;
}

RemoteConfigData* ConfigData()
{
    RemoteConfig* config = RemoteConfig::GetInstance();
    return config ? config->configData : nullptr;
}
} // namespace

GameDataManager::IdList* GameDataManager::DefaultListedItemIds()
{
    return IdsOf({0, 1, 2, 3, 5, 6, 4, 7, 8, 9});
}

GameDataManager::IdList* GameDataManager::DefaultEnabledItemIds()
{
    return IdsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

String* GameDataManager::listedRowKind()
{
    return ZSTR("listedItems");
}

String* GameDataManager::enabledRowKind()
{
    return ZSTR("enabledItems");
}

String* GameDataManager::saveListRowKind()
{
    return ZSTR("valuePool");
}

String* GameDataManager::partWeightRowKind()
{
    return ZSTR("partWeights");
}

String* GameDataManager::packFlagRowKind()
{
    return ZSTR("packDrawable");
}

String* GameDataManager::curveRowKind()
{
    return ZSTR("ownershipCurve");
}

String* GameDataManager::variantMarker()
{
    return ZSTR("A");
}

String* GameDataManager::badRowMessage()
{
    return ZSTR("The configuration row {0} has the unreadable value '{1}' and is skipped");
}

GameDataManager::IdList* GameDataManager::GetEnabledItemIds()
{
    if (!enabledItemIds)
        enabledItemIds = DefaultEnabledItemIds();
    return enabledItemIds;
}

GameDataManager::IdList* GameDataManager::GetListedItemIds()
{
    if (!listedItemIds)
        listedItemIds = DefaultListedItemIds();
    return listedItemIds;
}

// Takes over the list itself. Null or the list already in use changes nothing and requests
// nothing; any other list, even one with equal ids, requests the selected content again.
void GameDataManager::SetListedItemIds(IdList* ids)
{
    if (!ids || ids == listedItemIds)
        return;
    listedItemIds = ids;
    RequestSelectedContent();
}

void GameDataManager::SetEnabledItemIds(IdList* ids)
{
    if (!ids)
        return;
    // The profile is looked up before the assignment, so without it the old list stays in force
    // instead of one that lacks the owned items.
    PlayerProfile* profile = Profile1(this);
    if (!profile)
    {
        DravikLog::LogError(dataManagerTag(), ZSTR("No profile 1 to enable the owned items of"));
        return;
    }
    enabledItemIds = ids;
    // Owned ids are added to the caller's own list: {0, 1} with owned items 1 and 7 becomes {0, 1,
    // 7}. Contains keeps an owned id from being added twice.
    if (profile->ownedItems)
        for (OwnedItem* record : *profile->ownedItems)
            if (record && !ids->Contains(record->itemId))
                ids->Add(record->itemId);
}

void GameDataManager::ResetItemLists()
{
    // Assigned directly instead of through the setters, so no owned ids are added and no content
    // is requested by them; owned items still pass IsItemUsable, which asks the profile first.
    enabledItemIds = DefaultEnabledItemIds();
    listedItemIds = DefaultListedItemIds();
    BuildCatalogue();
}

bool GameDataManager::IsItemUsable(CatalogueObject* object)
{
    PlayerProfile* profile = Profile1(this);
    if (!profile || !Live(object))
        return false;
    if (profile->OwnsItem(object->catalogueId))
        return true;
    return GetEnabledItemIds()->Contains(object->catalogueId) && object->IsAvailable();
}

bool GameDataManager::IsFeatureForSale(int32_t id)
{
    CatalogueObject* object = FindCatalogObject(id);
    ContentItem* record = object ? FindEntryByKey(id) : nullptr;
    PlayerProfile* profile = Profile1(this);
    if (!record || !profile || String::IsNullOrEmpty(record->featureKey) || record->HasRequiredFeature() ||
        profile->OwnsItem(id))
        return false;
    // Only its own feature key keeps it from being usable.
    return GetListedItemIds()->Contains(id) && GetEnabledItemIds()->Contains(id) && record->IsUsable(false) &&
           object->IsWithinAvailability();
}

bool GameDataManager::IsSelectable(int32_t id)
{
    CatalogueObject* object = FindCatalogObject(id);
    if (!object)
        return false;
    // Whichever listed entry answers first, the answer is the object's own:
    // listed itself, or a member of a listed group.
    IdList* listed = GetListedItemIds();
    // A listed id is settled here, so group membership matters just for ids that the list leaves
    // out: with 4 listed and group 4 holding {4, 12}, item 12 is selectable if usable although it
    // is not listed.
    if (listed->Contains(id))
        return IsItemUsable(object);
    if (groupMembers)
        for (auto pair : *groupMembers)
            if (pair.Value && pair.Value->Contains(id) && listed->Contains(pair.Key))
                return IsItemUsable(object);
    return false;
}

// Works in three passes: gather the usable variants under their base, put them in the base's order
// and drop those that are not selectable, then move the selections to suit the selected item. It
// reads the listed and enabled ids through IsSelectable, so those lists must be set first. With
// reset false the groups gathered earlier are kept and added to.
void GameDataManager::RebuildGroups(bool reset)
{
    if (reset || !groupMembers)
        groupMembers = GroupMap::New();
    if (!groupSelection)
        groupSelection = SelectionMap::New();
    for (ContentItem* item : *ContentItems())
    {
        if (item->requiredId == -1 || !item->IsUsable(true))
            continue;
        IdList* members = nullptr;
        if (groupMembers->TryGetValue(item->requiredId, members) && members)
        {
            if (!members->Contains(item->contentId))
                members->Add(item->contentId);
            continue;
        }
        // The first variant found creates the group with its base in front: variants 12 and 13
        // that require item 4 give {4, 12}, then {4, 12, 13}.
        groupMembers->set_Item(item->requiredId, IdsOf({item->requiredId, item->contentId}));
        if (!groupSelection->ContainsKey(item->requiredId))
            groupSelection->set_Item(item->requiredId, item->requiredId);
    }
    // Keys to drop are gathered here and removed after the loop, so the map does not lose entries
    // while it is walked.
    auto* removed = IdList::New();
    for (auto pair : *groupMembers)
    {
        const int32_t key = pair.Key;
        IdList* members = pair.Value;
        if (!members)
            continue;
        ContentItem* base = FindEntryByKey(key);
        if (!base)
        {
            removed->Add(key);
            continue;
        }
        IdList* order = base->linkedIds;
        if (!order)
            continue;
        if (order->Count() == 0)
        {
            removed->Add(key);
            continue;
        }
        // Built as a separate list because IsSelectable, called below, still looks for the id in
        // the group's current members. With members {4, 12, 13} and the order {13, -1, 4, 13} it
        // becomes {13, 4}; 12 falls out because the order does not name it.
        auto* ordered = IdList::New();
        for (int32_t id : *order)
            if (id != -1 && members->Contains(id) && !ordered->Contains(id))
                ordered->Add(id);
        // Runs from the back so that RemoveAt does not shift an entry still to be visited.
        for (int32_t i = ordered->Count() - 1; i >= 0; --i)
        {
            const int32_t id = (*ordered)[i];
            if (!IsSelectable(id))
            {
                ordered->RemoveAt(i);
                if (ordered->Count() < 2 && !removed->Contains(key))
                    removed->Add(key);
                continue;
            }
            ContentItem* memberItem = id == key ? nullptr : FindEntryByKey(id);
            if (memberItem && memberItem->requiredId != key)
                ordered->RemoveAt(i);
        }
        members->Clear();
        members->AddRange(ordered);
    }
    for (int32_t key : *removed)
        groupMembers->Remove(key);
    PlayerProfile* profile = Profile1(this);
    ContentItem* selected = profile ? FindEntryByKey(profile->selectedItemId) : nullptr;
    if (!selected)
    {
        // Without profile 1 or its selected item every selection stays.
        if (groupMembers->Count() > 0)
            DravikLog::LogError(dataManagerTag(), ZSTR("No selected item to rebuild the group selections from"));
        return;
    }
    for (auto pair : *groupMembers)
    {
        IdList* members = pair.Value;
        if (pair.Key == selected->contentId || !members || members->Count() == 0)
        {
            // For a null or empty group this changes nothing, since SetGroupSelection refuses a
            // key that is not among the members.
            SetGroupSelection(pair.Key, pair.Key);
            continue;
        }
        // With item 12 selected, group 4 {4, 12, 13} gets 12, while group 7 {7, 20} does not hold
        // it and falls back to its first member, 7.
        const int32_t at = members->IndexOf(selected->contentId);
        SetGroupSelection(pair.Key, (*members)[at < 0 ? 0 : at]);
    }
}

GameDataManager::IdList* GameDataManager::GetGroupMembers(int32_t key)
{
    IdList* members = nullptr;
    if (groupMembers && groupMembers->TryGetValue(key, members))
        return members;
    return nullptr;
}

int32_t GameDataManager::GetGroupSize(int32_t key)
{
    IdList* members = GetGroupMembers(key);
    return members ? members->Count() : 0;
}

bool GameDataManager::IsGroupMember(int32_t key, int32_t member)
{
    IdList* members = GetGroupMembers(key);
    return members && members->Contains(member);
}

bool GameDataManager::IsGroupedItem(int32_t id)
{
    if (groupMembers && groupMembers->ContainsKey(id))
        return true;
    CatalogueObject* object = FindCatalogObject(id);
    return object && object->requiredItemId != -1 && groupMembers && groupMembers->ContainsKey(object->requiredItemId);
}

int32_t GameDataManager::ResolveGroupSelection(int32_t key)
{
    int32_t member = 0;
    if (groupSelection && groupSelection->TryGetValue(key, member))
        return member;
    return key;
}

bool GameDataManager::SetGroupSelection(int32_t key, int32_t member)
{
    if (!groupSelection || !IsGroupMember(key, member))
        return false;
    groupSelection->set_Item(key, member);
    return true;
}

int32_t GameDataManager::NextInGroup(int32_t key, bool commit)
{
    IdList* members = GetGroupMembers(key);
    if (!members)
        return key;
    if (!groupSelection)
        groupSelection = SelectionMap::New();
    // The choice is seeded with the base even when commit is false; commit governs just the step
    // made below.
    if (members->Count() > 0 && !groupSelection->ContainsKey(key))
        groupSelection->set_Item(key, key);
    int32_t current = 0;
    if (!groupSelection->TryGetValue(key, current))
        return key;
    // A current item that is no longer a member gives -1, so i + 1 is 0 and the first member comes
    // next. In {4, 12, 13} the step from 12 gives 13, and from 13 it wraps to 4.
    const int32_t i = members->IndexOf(current);
    if (members->Count() == 0)
        return key;
    const int32_t next = i + 1 < members->Count() ? (*members)[i + 1] : (*members)[0];
    if (next == -1)
        return key;
    if (commit)
        groupSelection->set_Item(key, next);
    return next;
}

bool GameDataManager::ReloadItemConfiguration()
{
    // A run in progress leaves the lists alone and still answers true. A caller that needs the
    // reload later has to remember it, as OnStoreProductsReceived does with itemReloadPending.
    if (GameControllerBase* runner = GameRegistry::gameController.Get(); runner && runner->IsRunActive())
        return true;
    // The order counts: the defaults come first so that a kind without a readable row falls back
    // to them, the rows replace them, and the groups are built last from the final lists.
    ResetItemLists();
    ApplyItemListRows();
    RebuildGroups(true);
    // The rebuilt catalogue holds placeholders: the characters beside the
    // selected one load again, as after the configuration's first load, or
    // the character store's cards would lose their models.
    if (FindProfileById(1))
        PreloadAroundSelected(false);
    return CommandRowRegistry::Refresh();
}

void GameDataManager::ApplyItemListRows()
{
    RemoteConfigData* data = ConfigData();
    if (!data || !data->itemListRows)
        return;
    for (Row* row : *data->itemListRows)
    {
        if (!row || row->Count() < 2)
            continue;
        // Text 0 names the row in the log, text 1 holds the kind and the ids follow: {"r1",
        // "enabledItems#b", "0", "5"} enables 0 and 5 plus the owned items.
        String* kind = RowKind((*row)[1]);
        const bool listed = String::Equals(kind, listedRowKind());
        if (!listed && !String::Equals(kind, enabledRowKind()))
            continue;
        IdList* ids = nullptr;
        // An unreadable row is skipped whole and keeps what an earlier row of its kind set; of
        // several readable listed rows the last one stays.
        if (!ParseIds(row, 2, ids))
            continue;
        if (listed)
            SetListedItemIds(ids);
        else
            SetEnabledItemIds(ids);
    }
}

void GameDataManager::ApplyConfigurationRows()
{
    RemoteConfigData* data = ConfigData();
    if (!data || !data->configurationRows)
        return;
    for (Row* row : *data->configurationRows)
    {
        if (!row || row->Count() < 3)
            continue;
        // Here the kind is text 2, compared whole, without the cut that RowKind makes. Text 3
        // chooses the A values or, with another text or none, the second set. The pack flag rows
        // have no such mark: their pairs begin at 3.
        String* kind = (*row)[2];
        const bool variantA = row->Count() > 3 && String::Equals((*row)[3], variantMarker());
        ContentPackCatalog* packs = ContentPackCatalog::GetInstance();
        // An engine object can be gone while its pointer is not null, so such a catalogue is
        // treated as missing.
        if (packs && !OrvexEngine::Object::op_Implicit(packs))
            packs = nullptr;
        if (String::Equals(kind, saveListRowKind()))
        {
            if (!instance || !instance->saveData)
                continue;
            IdList* values = nullptr;
            if (!ParseIds(row, 4, values))
                continue;
            (variantA ? instance->saveData->valuePoolA : instance->saveData->valuePoolB) = values;
        }
        else if (String::Equals(kind, partWeightRowKind()))
        {
            if (!instance || row->Count() < 6)
                continue;
            auto* keys = IdList::New();
            std::vector<int32_t> values;
            if (!ParsePairs<int32_t>(
                    row, 4, [](String* text, int32_t& value) { return System::Int32::TryParse(text, value); }, keys,
                    values))
                continue;
            for (int32_t i = 0; i < keys->Count(); ++i)
                if (PartDefinition* part = packs ? packs->FindByKey((*keys)[i]) : nullptr)
                    (variantA ? part->weight : part->featuredWeight) = values[i];
        }
        else if (String::Equals(kind, packFlagRowKind()))
        {
            if (!instance || !packs)
                continue;
            auto* keys = IdList::New();
            std::vector<bool> values;
            if (!ParsePairs<bool>(
                    row, 3, [](String* text, bool& value) { return System::Boolean::TryParse(text, value); }, keys,
                    values))
                continue;
            for (int32_t i = 0; i < keys->Count(); ++i)
                if (PackDefinition* pack = packs->FindById((*keys)[i]))
                    pack->drawable = values[i];
        }
        else if (String::Equals(kind, curveRowKind()))
        {
            if (!packs)
                continue;
            auto* keys = IdList::New();
            std::vector<double> values;
            if (!ParsePairs<double>(
                    row, 4, [](String* text, double& value) { return System::Double::TryParse(text, value); }, keys,
                    values))
                continue;
            WeightCurve*& curve = variantA ? packs->ownershipCurve : packs->featuredOwnershipCurve;
            if (!curve)
                curve = zelkor::New<WeightCurve>();
            // The points are replaced within the existing curve object, in the row's order, so a
            // holder of that curve sees the new ones. A row with no pairs leaves it empty.
            curve->points->Clear();
            for (int32_t i = 0; i < keys->Count(); ++i)
                curve->points->Add(zelkor::New<WeightPoint>((*keys)[i], static_cast<float>(values[i])));
        }
    }
}

} // namespace Quenmoor
