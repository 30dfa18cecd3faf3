// The profile's collected pack parts: adding copies with their progress
// reports, folding in the parts that waited for the catalogue, and the
// one-time compaction of duplicate records.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Seams/ProfileMergeSeams.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>
#include <string>

namespace Quenmoor
{

using Dravik::JsonObject;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

constexpr int32_t kNewState = 1;
constexpr int32_t kPartCollectedStat = 18;
constexpr int32_t kPartFirstCopyStat = 19;

void SetValue(PackPart* part, const char* key, int32_t value)
{
    if (!part->dictionary)
        part->dictionary = JsonObject::New();
    part->dictionary->Set(String::New(key), zelkor::Box(value));
}

PackPart* NewPart(int32_t partId)
{
    auto* part = zelkor::New<PackPart>();
    SetValue(part, "partId", partId);
    SetValue(part, "count", 1);
    SetValue(part, "claimedCount", 0);
    SetValue(part, "state", kNewState);
    return part;
}

// Into kept: count, claimedCount and state each the larger; only records of
// one part id merge.
bool MergePart(PackPart* kept, PackPart* other)
{
    const int32_t id = PlayerProfile::PackPartValue(kept, ZSTR("partId"), -1);
    if (!other || PlayerProfile::PackPartValue(other, ZSTR("partId"), -1) != id)
        return false;
    for (const char* key : {"count", "claimedCount", "state"})
    {
        String* name = String::New(key);
        SetValue(kept, key,
                 std::max(PlayerProfile::PackPartValue(kept, name, 0), PlayerProfile::PackPartValue(other, name, 0)));
    }
    return true;
}

} // namespace

int32_t PlayerProfile::PackPartValue(PackPart* part, String* key, int32_t fallback)
{
    System::Object* value = nullptr;
    if (!part || !part->dictionary || !part->dictionary->TryGetValue(key, value))
        return fallback;
    return Dravik::JsonDict::ToInt(value);
}

PackPart* PlayerProfile::FindPackPart(int32_t partId)
{
    if (packParts)
        for (PackPart* part : *packParts)
            if (part && PackPartValue(part, ZSTR("partId"), -1) == partId)
                return part;
    return nullptr;
}

bool PlayerProfile::IncrementPackPart(int32_t partId)
{
    PackPart* part = FindPackPart(partId);
    if (!part)
        return false;
    SetValue(part, "count", PackPartValue(part, ZSTR("count"), 0) + 1);
    return true;
}

void PlayerProfile::AddPackPart(int32_t partId, int32_t context)
{
    if (!packParts)
        return;
    if (!IncrementPackPart(partId))
    {
        packParts->Add(NewPart(partId));
        ReportPackPartProgress(partId, context, progressArg, selectedItemId);
    }
    for (int32_t period = 0; period < 3; ++period)
        ProfileMergeSupport::ReportProgress(this, kPartCollectedStat, 1, period, context, progressArg, selectedItemId);
    RequestSaveSync(true);
    lastPackPartId = partId;
}

void PlayerProfile::ReportPackPartProgress(int32_t partId, int32_t contextA, int32_t contextB, int32_t itemId)
{
    for (int32_t period = 0; period < 3; ++period)
        ProfileMergeSupport::ReportProgress(this, kPartFirstCopyStat, 1, period, contextA, contextB, itemId);
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PartDefinition* definition = catalog ? catalog->FindByKey(partId) : nullptr;
    PackDefinition* pack = definition ? catalog->FindById(definition->packId) : nullptr;
    if (!pack)
        return;
    for (int32_t period = 0; period < 3; ++period)
        ProfileMergeSupport::ReportProgress(this, static_cast<int32_t>(pack->kind), 1, period, contextA, contextB,
                                            itemId);
}

int32_t PlayerProfile::CountNewParts()
{
    int32_t count = 0;
    if (packParts)
        for (PackPart* part : *packParts)
            count += PackPartValue(part, ZSTR("state"), 0) == kNewState ? 1 : 0;
    return count;
}

void PlayerProfile::ApplyPendingPackParts()
{
    if (!pendingPartsApplied && pendingPackParts && pendingPackParts->get_Count() > 0)
    {
        if (!packParts)
            packParts = List<PackPart*>::New();
        for (int32_t i = pendingPackParts->get_Count() - 1; i >= 0; --i)
        {
            PackPart* pending = (*pendingPackParts)[i];
            pendingPackParts->RemoveAt(i);
            if (!pending)
                continue;
            const int32_t id = PackPartValue(pending, ZSTR("partId"), -1);
            if (PackPart* kept = FindPackPart(id))
                MergePart(kept, pending);
            else
            {
                packParts->Add(pending);
                ReportPackPartProgress(id, progressArg, progressArg, selectedItemId);
            }
        }
        pendingPackParts->Clear();
        UpdateMissions(false);
        ProfileMergeSupport::GrantEarnedPerks(this);
        pendingPartsApplied = true;
    }
    if (!packPartsFlag && packParts)
        CompactPackParts();
}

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
            const int32_t id = PackPartValue(part, ZSTR("partId"), -1);
            PackPart* first = nullptr;
            if (kept->TryGetValue(id, first))
                MergePart(first, part);
            else
            {
                kept->Add(id, part);
                order->Add(part);
            }
        }
    packParts = order;
    packPartsFlag = true;
    GameRegistry::MarkSessionDirty();
    RequestSaveSync(true);
}

} // namespace Quenmoor
