// Merging a second copy of the save (the cloud's) into the one in use: lists
// of ids are united, counters take the larger value, missing items and parts
// are copied over and one-time flags set in either copy stay set. What
// describes the device or the state of play stays local.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Stats/StatTotals.h"

#include <algorithm>

namespace Quenmoor
{

namespace
{

using System::Collections::Generic::List;

void UniteIds(List<int32_t>*& local, List<int32_t>* other)
{
    if (!other)
        return;
    if (!local)
        local = List<int32_t>::New();
    for (int32_t id : *other)
        if (!local->Contains(id))
            local->Add(id);
}

PackPart* FindPart(List<PackPart*>* parts, int32_t partId)
{
    if (parts)
        for (PackPart* part : *parts)
            if (part && part->partId == partId)
                return part;
    return nullptr;
}

// A copy through the record's dictionary, so the two saves share nothing.
PackPart* CopyOf(PackPart* part)
{
    return zelkor::New<PackPart>(part->ToDictionary());
}

} // namespace

bool SaveData::Merge(SaveData* local, SaveData* other)
{
    if (!local || !other)
        return false;
    bool merged = true;
    List<PlayerProfile*>* mine = local->profiles;
    List<PlayerProfile*>* theirs = other->profiles;
    // Pairs by position. A copy with fewer profiles merges the pairs it has
    // and leaves the rest local; profiles only the other copy holds are not
    // taken over.
    const int32_t pairs = mine && theirs ? std::min(mine->get_Count(), theirs->get_Count()) : 0;
    for (int32_t i = 0; i < pairs; ++i)
    {
        PlayerProfile* profile = mine->get_Item(i);
        PlayerProfile* partner = theirs->get_Item(i);
        if (!profile || !PlayerProfile::Merge(profile, partner))
            merged = false;
    }
    local->storedFlagB |= other->storedFlagB;
    // An offer taken on either copy is not offered again.
    local->offerFlag1 |= other->offerFlag1;
    local->offerFlag2 |= other->offerFlag2;
    local->eventFlagA |= other->eventFlagA;
    local->eventFlagB |= other->eventFlagB;
    local->configFlag |= other->configFlag;
    local->promptFlagA |= other->promptFlagA;
    local->promptFlagB |= other->promptFlagB;
    local->promptFlagC |= other->promptFlagC;
    local->promptFlagD |= other->promptFlagD;
    local->promptFlagE |= other->promptFlagE;
    local->promptFlagF |= other->promptFlagF;
    local->promptFlagG |= other->promptFlagG;
    local->promptFlagH |= other->promptFlagH;
    local->promptFlagI |= other->promptFlagI;
    return merged;
}

bool PlayerProfile::Merge(PlayerProfile* local, PlayerProfile* other)
{
    if (!local || !other || local->profileId != other->profileId)
        return false;
    if (!local->bonusCounters)
        local->bonusCounters = List<BonusCounter*>::New();
    if (!local->ownedSetEntries)
        local->ownedSetEntries = List<OwnedSetEntry*>::New();
    if (!local->pendingPackParts)
        local->pendingPackParts = List<PackPart*>::New();
    UniteIds(local->ownedUpgradeIds, other->ownedUpgradeIds);
    UniteIds(local->unlockedUpgradeIds, other->unlockedUpgradeIds);
    UniteIds(local->completedMissionIds, other->completedMissionIds);
    UniteIds(local->ownedPerkIds, other->ownedPerkIds);

    if (other->bonusCounters)
        for (BonusCounter* counter : *other->bonusCounters)
        {
            if (!counter || counter->kind != BonusCounterKind::Perk)
                continue;
            BonusCounter* match = nullptr;
            for (BonusCounter* mine : *local->bonusCounters)
                if (mine && mine->kind == BonusCounterKind::Perk && mine->ownerId == counter->ownerId)
                {
                    match = mine;
                    break;
                }
            if (match)
                match->Merge(counter);
            else
                local->bonusCounters->Add(counter->Copy());
        }

    local->tallyCount = std::max(local->tallyCount, other->tallyCount);
    local->tallyTotal = std::max(local->tallyTotal, other->tallyTotal);
    local->counterA = std::max(local->counterA, other->counterA);
    local->counterB = std::max(local->counterB, other->counterB);

    // Owned items: a record both hold keeps the local one whole.
    if (other->ownedItems)
        for (OwnedItem* record : *other->ownedItems)
            if (record && !local->OwnsItem(record->itemId))
            {
                if (!local->ownedItems)
                    local->ownedItems = List<OwnedItem*>::New();
                local->ownedItems->Add(zelkor::New<OwnedItem>(record->ToDictionary()));
            }

    if (local->stats && other->stats)
        local->stats->Merge(other->stats, local->ownedItems);

    if (other->ownedSetEntries)
        for (OwnedSetEntry* entry : *other->ownedSetEntries)
        {
            const int32_t index = entry ? entry->GetIndex() : -1;
            if (index != -1)
                local->UnlockSetEntry(index);
        }

    if (other->packParts)
        for (PackPart* part : *other->packParts)
        {
            if (!part)
                continue;
            if (PackPart* mine = FindPart(local->packParts, part->partId))
            {
                const int32_t gained = part->count - mine->count;
                mine->Merge(part);
                if (gained > 0)
                    PlayerProfile::ReportProgressAllPeriods(18, 0, gained, local->progressArg, local->progressArg,
                                                            local->selectedItemId, 0);
            }
            else
                local->pendingPackParts->Add(CopyOf(part));
        }
    if (other->pendingPackParts)
        for (PackPart* part : *other->pendingPackParts)
        {
            if (!part)
                continue;
            if (PackPart* mine = FindPart(local->pendingPackParts, part->partId))
                mine->Merge(part);
            else
                local->pendingPackParts->Add(CopyOf(part));
        }
    if (ContentPackCatalog::GetInstance())
        local->ApplyPendingPackParts();

    local->UpdateMissions(false);
    local->GrantEarnedPerks();
    return true;
}

} // namespace Quenmoor
