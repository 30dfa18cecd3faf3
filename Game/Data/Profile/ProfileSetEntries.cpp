// The set entries the player owns: unlocking one, the new-entry marks and
// counts, and cycling through what an item can wear at one attach point.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <string>
#include <vector>

namespace Quenmoor
{

using Dravik::JsonObject;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

constexpr int32_t kSetEntryUnlockedStat = 46;

template <class T> bool IsLive(T* object)
{
    // Uses the engine's own conversion to bool in place of a comparison with null.
    return OrvexEngine::Object::op_Implicit(object);
}

// The item's own live entries, or null.
List<SetEntry*>* OwnEntries(int32_t itemId)
{
    // An id of -1 means no item, so the catalogue is not asked.
    CatalogueObject* object = itemId == -1 ? nullptr : GameDataManager::FindCatalogObject(itemId);
    return IsLive(object) ? object->setEntries : nullptr;
}

} // namespace

// The single entry has index -1, so the list is never empty at the start, yet
// CountSelectableSetEntries does not count it.
List<OwnedSetEntry*>* PlayerProfile::CreateDefaultSetEntries()
{
    auto* list = List<OwnedSetEntry*>::New();
    list->Add(zelkor::New<OwnedSetEntry>());
    return list;
}

// Does nothing for an entry already owned or unknown to the set manager. Both tests come before
// the report and the analytics event, so each is sent once per entry and not on repeated calls.
void PlayerProfile::UnlockSetEntry(int32_t entryIndex)
{
    if (!ownedSetEntries)
        ownedSetEntries = List<OwnedSetEntry*>::New();
    for (OwnedSetEntry* entry : *ownedSetEntries)
        if (entry && entry->GetIndex() == entryIndex)
            return;
    PrefabSetManager* manager = PrefabSetManager::Instance();
    if (!manager || !manager->FindEntry(entryIndex))
        return;
    ReportProgressAllPeriods(kSetEntryUnlockedStat, 0, 1, progressArg, progressArg, selectedItemId, 0);
    ownedSetEntries->Add(zelkor::New<OwnedSetEntry>(entryIndex));
    auto* parameters = GameAnalytics::Parameters::New();
    parameters->Set(ZSTR("setIndex"), String::New(std::to_string(entryIndex)));
    GameAnalytics::LogEvent(setEntryUnlockedEvent(), parameters, 2);
}

// An entry is available if the profile owns it or if the given item carries it. Passing -1 as the
// item limits the question to the profile's own list.
bool PlayerProfile::HasUnlocked(int32_t entryIndex, int32_t itemId)
{
    if (ownedSetEntries)
        for (OwnedSetEntry* entry : *ownedSetEntries)
            if (entry && entry->GetIndex() == entryIndex)
                return true;
    if (itemId == -1)
        return false;
    CatalogueObject* object = GameDataManager::FindCatalogObject(itemId);
    return IsLive(object) && object->ContainsSetEntry(entryIndex);
}

bool PlayerProfile::IsSetEntryNew(int32_t entryIndex)
{
    if (ownedSetEntries)
        for (OwnedSetEntry* entry : *ownedSetEntries)
            if (entry && entry->GetIndex() == entryIndex && entry->IsNew())
                return true;
    return false;
}

// Stops at the first match, which is enough because UnlockSetEntry does not add a second record
// for an index.
void PlayerProfile::MarkSetEntrySeen(int32_t entryIndex)
{
    if (ownedSetEntries)
        for (OwnedSetEntry* entry : *ownedSetEntries)
            if (entry && entry->GetIndex() == entryIndex)
            {
                entry->MarkSeen();
                return;
            }
}

int32_t PlayerProfile::CountNewSetEntries()
{
    int32_t count = 0;
    if (ownedSetEntries)
        for (OwnedSetEntry* entry : *ownedSetEntries)
            if (entry && entry->GetIndex() != SetEntry::GetSlotDefault() && entry->IsNew())
                ++count;
    return count;
}

// Adds the owned entries with a real index to the item's own ones, leaving out the item's default.
// With owned indexes -1 and 4, and an item carrying 7 and 8 with 7 as its default, the result is
// 2.
int32_t PlayerProfile::CountSelectableSetEntries(int32_t itemId)
{
    int32_t count = 0;
    if (ownedSetEntries)
        for (OwnedSetEntry* entry : *ownedSetEntries)
            if (entry && entry->GetIndex() >= 0)
                ++count;
    CatalogueObject* object = itemId == -1 ? nullptr : GameDataManager::FindCatalogObject(itemId);
    if (!IsLive(object) || !object->setEntries)
        return count;
    SetEntry* fallback = IsLive(object->defaultSetEntry) ? object->defaultSetEntry : nullptr;
    for (SetEntry* own : *object->setEntries)
        if (IsLive(own) && own->placementSetId >= 0 && (!fallback || own->placementSetId != fallback->placementSetId))
            ++count;
    return count;
}

// Looks through the owned entries first, then those the item brings itself. In both lists the
// entry must sit at the attach point and match the item; among the item's own, the slot default
// does not count.
bool PlayerProfile::HasSetEntryForSlot(int32_t attachPoint, int32_t itemId)
{
    if (ownedSetEntries)
        for (OwnedSetEntry* record : *ownedSetEntries)
        {
            SetEntry* entry = PrefabSetManager::GetForProfileSelection(record->GetIndex(), -1);
            if (IsLive(entry) && static_cast<int32_t>(entry->attachPoint) == attachPoint && entry->Matches(itemId))
                return true;
        }
    if (auto* own = OwnEntries(itemId))
        for (SetEntry* entry : *own)
            if (IsLive(entry) && entry->placementSetId != SetEntry::GetSlotDefault() &&
                static_cast<int32_t>(entry->attachPoint) == attachPoint && entry->Matches(itemId))
                return true;
    return false;
}

namespace
{

// Three parallel vectors: one position describes the same candidate in all of them, so they may
// grow only through Add. position is where the current entry stands, or -1 if it was not found.
struct Candidates
{
    std::vector<int32_t> indexes;
    std::vector<SetEntry*> entries;
    std::vector<bool> itemOwn;
    int32_t position = -1;

    bool Has(int32_t index) const
    {
        for (int32_t held : indexes)
            if (held == index)
                return true;
        return false;
    }
    void Add(int32_t index, SetEntry* entry, bool own, int32_t currentIndex)
    {
        // Has to run before the push, while the size is still the slot the new candidate will
        // take: with two already held, the third gets position 2.
        if (index == currentIndex)
            position = static_cast<int32_t>(indexes.size());
        indexes.push_back(index);
        entries.push_back(entry);
        itemOwn.push_back(own);
    }
};

// The item's own entries at the point, then the owned ones shown on it.
Candidates Gather(List<OwnedSetEntry*>* owned, int32_t currentIndex, int32_t attachPoint, int32_t itemId)
{
    Candidates found;
    // The item's entries go in first, so an index that is also owned by the profile is kept once
    // and marked as the item's own.
    if (auto* own = OwnEntries(itemId))
        for (SetEntry* entry : *own)
            if (IsLive(entry) && static_cast<int32_t>(entry->attachPoint) == attachPoint &&
                !found.Has(entry->placementSetId))
                found.Add(entry->placementSetId, entry, true, currentIndex);
    if (owned)
        for (OwnedSetEntry* record : *owned)
        {
            const int32_t index = record->GetIndex();
            SetEntry* entry = PrefabSetManager::GetForProfileSelection(index, -1);
            if (!IsLive(entry) || static_cast<int32_t>(entry->attachPoint) != attachPoint)
                continue;
            SetPlacement* placement = entry->Resolve(itemId, false);
            // An owned entry is offered only if it has a placement on this item. A scale of 0
            // hides it, except for the slot default, which stays so that the player can cycle back
            // to it.
            if (placement && (index == SetEntry::GetSlotDefault() || placement->scale != 0.0f) && !found.Has(index))
                found.Add(index, entry, false, currentIndex);
        }
    return found;
}

} // namespace

// Moves one step on and wraps at the end: with candidates 7, 2 and 5, the one after 5 is position
// (2 + 1) % 3 = 0, so 7. A lone candidate is its own successor. If the current entry is not among
// them, the result is -1 and isItemOwn is left untouched, so callers should check the result
// first.
int32_t PlayerProfile::GetNextSetEntryIndex(int32_t currentIndex, int32_t attachPoint, int32_t itemId, bool& isItemOwn)
{
    const Candidates found = Gather(ownedSetEntries, currentIndex, attachPoint, itemId);
    if (found.position == -1 || found.indexes.empty())
        return -1;
    const size_t next = (static_cast<size_t>(found.position) + 1) % found.indexes.size();
    isItemOwn = found.itemOwn[next];
    return found.indexes[next];
}

SetEntry* PlayerProfile::GetNextSetEntry(int32_t currentIndex, int32_t attachPoint, int32_t itemId)
{
    const Candidates found = Gather(ownedSetEntries, currentIndex, attachPoint, itemId);
    if (found.position == -1 || found.entries.empty())
        return nullptr;
    const size_t count = found.entries.size();
    // Starts after the current entry and ends on it: from position 1 of 3 the order is 2, 0, 1.
    // The current entry is thus returned when it alone matches. Unlike GetNextSetEntryIndex, this
    // skips candidates that do not match the item.
    for (size_t step = 1; step <= count; ++step)
    {
        SetEntry* entry = found.entries[(static_cast<size_t>(found.position) + step) % count];
        if (IsLive(entry) && entry->Matches(itemId) && static_cast<int32_t>(entry->attachPoint) == attachPoint)
            return entry;
    }
    return nullptr;
}

} // namespace Quenmoor
