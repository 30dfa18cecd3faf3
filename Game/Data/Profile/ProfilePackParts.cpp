// The profile's collected pack parts: adding copies with their progress
// reports, folding in the parts that waited for the catalogue, and the
// one-time compaction of duplicate records.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Settings/Session/GameRegistry.h"

#include <string>

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

// These two share their numbers with the mission types that AssignMission starts from the sum of
// copies (18) and the number of records (19).
constexpr int32_t kPartCollectedStat = 18;
constexpr int32_t kPartFirstCopyStat = 19;

// A first copy starts in the New state, which is what CountNewParts looks for.
PackPart* NewPart(int32_t partId)
{
    auto* part = zelkor::New<PackPart>(partId);
    part->count = 1;
    part->state = PackPartState::New;
    return part;
}

} // namespace

// Returns the first match, so while duplicate records exist the earliest one takes the new copies.
PackPart* PlayerProfile::FindPackPart(int32_t partId)
{
    if (packParts)
        for (PackPart* part : *packParts)
            if (part && part->partId == partId)
                return part;
    return nullptr;
}

// False means there is no record yet and nothing was changed; AddPackPart then creates one.
bool PlayerProfile::IncrementPackPart(int32_t partId)
{
    PackPart* part = FindPackPart(partId);
    if (!part)
        return false;
    part->count += 1;
    return true;
}

// The first copy of a part reports the first-copy stat, its pack's kind and the collected stat;
// later copies report only the last. Without a parts list nothing is added or reported.
void PlayerProfile::AddPackPart(int32_t partId, int32_t context)
{
    if (!packParts)
        return;
    if (!IncrementPackPart(partId))
    {
        packParts->Add(NewPart(partId));
        ReportPackPartProgress(partId, context, progressArg, selectedItemId);
    }
    ReportProgressAllPeriods(kPartCollectedStat, 0, 1, context, progressArg, selectedItemId, 0);
    RequestSaveSync(true);
    lastPackPartId = partId;
}

void PlayerProfile::ReportPackPartProgress(int32_t partId, int32_t contextA, int32_t contextB, int32_t itemId)
{
    ReportProgressAllPeriods(kPartFirstCopyStat, 0, 1, contextA, contextB, itemId, 0);
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PartDefinition* definition = catalog ? catalog->FindByKey(partId) : nullptr;
    PackDefinition* pack = definition ? catalog->FindById(definition->packId) : nullptr;
    // The first-copy report above has already gone out; only the pack's own report needs the
    // catalogue to know both the part and its pack.
    if (!pack)
        return;
    ReportProgressAllPeriods(static_cast<int32_t>(pack->kind), 0, 1, contextA, contextB, itemId, 0);
}

int32_t PlayerProfile::CountNewParts()
{
    int32_t count = 0;
    if (packParts)
        for (PackPart* part : *packParts)
            count += part && part->IsNew() ? 1 : 0;
    return count;
}

int32_t PlayerProfile::CountOwnedParts(int32_t packId)
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PackDefinition* pack = catalog ? catalog->FindById(packId) : nullptr;
    if (!pack || !pack->partIds || !packParts)
        return 0;
    int32_t owned = 0;
    for (int32_t i = 0; i < pack->partIds->get_Count(); ++i)
    {
        // With the list 4, 4, 7 and both parts owned the result is 2: the second 4 is skipped
        // because IndexOf finds the first.
        const int32_t id = (*pack->partIds)[i];
        // An id the pack lists twice counts once.
        if (pack->partIds->IndexOf(id) == i && FindPackPart(id))
            ++owned;
    }
    return owned;
}

// The fold runs once, guarded by pendingPartsApplied. An empty waiting list leaves that flag
// unset, so parts that arrive later can still be folded in.
void PlayerProfile::ApplyPendingPackParts()
{
    if (!pendingPartsApplied && pendingPackParts && pendingPackParts->get_Count() > 0)
    {
        if (!packParts)
            packParts = List<PackPart*>::New();
        // Going backwards, each removal takes the last entry and shifts no others.
        for (int32_t i = pendingPackParts->get_Count() - 1; i >= 0; --i)
        {
            PackPart* pending = (*pendingPackParts)[i];
            pendingPackParts->RemoveAt(i);
            if (!pending)
                continue;
            const int32_t id = pending->partId;
            if (PackPart* kept = FindPackPart(id))
                kept->Merge(pending);
            else
            {
                // The waiting record itself moves into the profile, so a second one with the same
                // id is merged into it and not reported again.
                packParts->Add(pending);
                ReportPackPartProgress(id, progressArg, progressArg, selectedItemId);
            }
        }
        pendingPackParts->Clear();
        // Runs after the fold so that pack missions count the new parts.
        UpdateMissions(false);
        GrantEarnedPerks();
        pendingPartsApplied = true;
    }
    // Has its own flag and runs even if nothing was waiting. Coming after the fold, it covers the
    // parts just added.
    if (!packPartsFlag && packParts)
        CompactPackParts();
}

// Keeps one record per part id and merges the others into it. The walk starts at the end, so the
// last record survives and the order is reversed: ids 5, 7, 5, 9 become 9, 5, 7. Null entries are
// dropped.
void PlayerProfile::CompactPackParts()
{
    auto* kept = System::Collections::Generic::Dictionary<int32_t, PackPart*>::New();
    auto* order = List<PackPart*>::New();
    if (packParts)
        for (int32_t i = packParts->get_Count() - 1; i >= 0; --i)
        {
            PackPart* part = (*packParts)[i];
            if (!part)
                continue;
            const int32_t id = part->partId;
            PackPart* first = nullptr;
            if (kept->TryGetValue(id, first))
                first->Merge(part);
            else
            {
                kept->Add(id, part);
                order->Add(part);
            }
        }
    packParts = order;
    // Set before the save is requested, and it keeps ApplyPendingPackParts from compacting again.
    packPartsFlag = true;
    GameRegistry::MarkSessionDirty();
    RequestSaveSync(true);
}

} // namespace Quenmoor
