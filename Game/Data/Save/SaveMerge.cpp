// Merging a second copy of the save (the cloud's) into the one in use: lists
// of ids are united, counters take the larger value, missing items and parts
// are copied over and one-time flags set in either copy stay set. What
// describes the device or the state of play stays local.
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Seams/ProfileMergeSeams.h"
#include "Game/Seams/SaveRecordSeams.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>

namespace Quenmoor
{

namespace
{

using Dravik::JsonDict;
using Dravik::JsonObject;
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

int32_t IntOf(KeptRecord* record, const char* key, int32_t fallback)
{
    return JsonDict::GetInt(record->dictionary, System::String::New(key), fallback);
}

// A copy through the record's dictionary, so the two saves share nothing.
template <class T> T* CopyOf(KeptRecord* record)
{
    auto* copy = zelkor::New<T>();
    auto* dictionary = JsonObject::New();
    for (const auto& member : *record->dictionary)
        dictionary->Set(member.Key, member.Value);
    copy->FromDictionary(dictionary);
    return copy;
}

PackPart* FindPart(List<PackPart*>* parts, int32_t partId)
{
    if (parts)
        for (PackPart* part : *parts)
            if (part && IntOf(part, "partId", -1) == partId)
                return part;
    return nullptr;
}

// count, claimedCount and state each take the larger value.
void MergePart(PackPart* local, PackPart* other)
{
    for (const char* key : {"count", "claimedCount", "state"})
        local->dictionary->Set(System::String::New(key),
                               zelkor::Box(std::max(IntOf(local, key, 0), IntOf(other, key, 0))));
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
            // The kind is saved as its member name.
            if (!counter || ReadBonusCounter(counter).kind != 1)
                continue;
            const int32_t ownerId = ReadBonusCounter(counter).ownerId;
            BonusCounter* match = nullptr;
            for (BonusCounter* mine : *local->bonusCounters)
                if (mine && ReadBonusCounter(mine).kind == 1 && ReadBonusCounter(mine).ownerId == ownerId)
                {
                    match = mine;
                    break;
                }
            if (match)
                MergeBonusCounter(match, counter);
            else
                local->bonusCounters->Add(CopyOf<BonusCounter>(counter));
        }

    local->tallyCount = std::max(local->tallyCount, other->tallyCount);
    local->tallyTotal = std::max(local->tallyTotal, other->tallyTotal);
    local->counterA = std::max(local->counterA, other->counterA);
    local->counterB = std::max(local->counterB, other->counterB);

    // Owned items: a record both hold keeps the local one whole.
    UniteIds(local->ownedItems, other->ownedItems);
    if (other->ownedRecords)
        for (const auto& entry : *other->ownedRecords)
            if (entry.Value && !local->ownedRecords->ContainsKey(entry.Key))
            {
                auto* copy = zelkor::New<OwnedItem>();
                copy->FromDictionary(entry.Value->ToDictionary());
                local->ownedRecords->Set(entry.Key, copy);
            }

    ProfileMergeSupport::MergeStatTotals(local, other->stats);

    if (other->ownedSetEntries)
        for (OwnedSetEntry* entry : *other->ownedSetEntries)
        {
            const int32_t index = entry ? GetSetEntryIndex(entry) : -1;
            if (index != -1)
                local->UnlockSetEntry(index);
        }

    if (other->packParts)
        for (PackPart* part : *other->packParts)
        {
            if (!part)
                continue;
            const int32_t partId = IntOf(part, "partId", -1);
            if (PackPart* mine = FindPart(local->packParts, partId))
            {
                const int32_t gained = IntOf(part, "count", 0) - IntOf(mine, "count", 0);
                MergePart(mine, part);
                if (gained > 0)
                    for (int32_t period = 0; period < 3; ++period)
                        ProfileMergeSupport::ReportProgress(local, 18, gained, period, local->progressArg,
                                                            local->progressArg, local->selectedItemId);
            }
            else
                local->pendingPackParts->Add(CopyOf<PackPart>(part));
        }
    if (other->pendingPackParts)
        for (PackPart* part : *other->pendingPackParts)
        {
            if (!part)
                continue;
            if (PackPart* mine = FindPart(local->pendingPackParts, IntOf(part, "partId", -1)))
                MergePart(mine, part);
            else
                local->pendingPackParts->Add(CopyOf<PackPart>(part));
        }
    if (ContentPackCatalogSeam::GetInstance())
        ProfileMergeSupport::ApplyPendingPackParts(local);

    ProfileMergeSupport::UpdateMissions(local, false);
    ProfileMergeSupport::GrantEarnedPerks(local);
    return true;
}

} // namespace Quenmoor
