/*
 * Moves a mission between its record and a string-keyed dictionary, and lets a record take over a
 * definition's values without losing the player's progress. A record starts from the values Ctor
 * sets, FromDictionary lays the keys it finds over them, and ToDictionary writes the same keys
 * back. Copy is built on RefreshDefinition and then adds the values that method leaves alone. A
 * field added to the class has to be added on each of these paths, or it is dropped by the one
 * that lacks it.
 */
#include "Game/Data/Profile/MissionRecord.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MissionRecord, "", "MissionRecord", "Game")
{
    using Quenmoor::MissionRecord;
    b.Sealed();
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(subtitle, Public);
    ZELKOR_FIELD(order, Public);
    ZELKOR_FIELD(missionId, Public);
    ZELKOR_FIELD(locationIndex, Public);
    ZELKOR_FIELD(contextB, Public);
    ZELKOR_FIELD(requiredItemId, Public);
    ZELKOR_FIELD(type, Public);
    ZELKOR_FIELD(mode, Public);
    ZELKOR_FIELD(detail, Public);
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(progress, Public);
    ZELKOR_FIELD(replaceable, Public);
    ZELKOR_FIELD(shownProgress, Public);
    ZELKOR_FIELD(notifies, Public);
    ZELKOR_FIELD(rewardType, Public);
    ZELKOR_FIELD(rewardAmount, Public);
    ZELKOR_FIELD(achievementId, Public);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

void MissionRecord::Ctor()
{
    Object::Ctor();
    title = subtitle = String::Empty();
    order = 0;
    missionId = -1;
    locationIndex = contextB = requiredItemId = -1;
    type = mode = detail = 0;
    // A target of 1 keeps a new record incomplete, since IsComplete then tests 0 >= 1; with a
    // target of 0 it would be complete at once.
    target = 1;
    progress = shownProgress = 0;
    replaceable = notifies = false;
    rewardType = kNoReward;
    rewardAmount = 0;
    achievementId = nullptr;
}

// Each getter is handed the field's present value as its fallback, so reading into a used record
// merges: with order at 4 and no "order" key, order stays 4.
void MissionRecord::FromDictionary(JsonObject* d)
{
    if (!d)
        return;
    title = JsonDict::GetString(d, ZSTR("title"), title);
    subtitle = JsonDict::GetString(d, ZSTR("subtitle"), subtitle);
    order = JsonDict::GetInt(d, ZSTR("order"), order);
    missionId = JsonDict::GetInt(d, ZSTR("missionId"), missionId);
    locationIndex = JsonDict::GetInt(d, ZSTR("locationIndex"), locationIndex);
    contextB = JsonDict::GetInt(d, ZSTR("contextB"), contextB);
    requiredItemId = JsonDict::GetInt(d, ZSTR("requiredItemId"), requiredItemId);
    type = JsonDict::GetInt(d, ZSTR("type"), type);
    mode = JsonDict::GetInt(d, ZSTR("mode"), mode);
    detail = JsonDict::GetInt(d, ZSTR("detail"), detail);
    target = JsonDict::GetInt(d, ZSTR("target"), target);
    progress = JsonDict::GetInt(d, ZSTR("progress"), progress);
    replaceable = JsonDict::GetBool(d, ZSTR("replaceable"), replaceable);
    shownProgress = JsonDict::GetInt(d, ZSTR("shownProgress"), shownProgress);
    notifies = JsonDict::GetBool(d, ZSTR("notifies"), notifies);
    rewardType = JsonDict::GetInt(d, ZSTR("rewardType"), rewardType);
    rewardAmount = JsonDict::GetInt(d, ZSTR("rewardAmount"), rewardAmount);
    // The fallback here is null rather than the present id, so the key is tested first; without
    // the test a dictionary lacking it would wipe the id.
    if (d->ContainsKey(ZSTR("achievementId")))
        achievementId = JsonDict::GetString(d, ZSTR("achievementId"), nullptr);
}

JsonObject* MissionRecord::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    d->Add(ZSTR("title"), title);
    d->Add(ZSTR("subtitle"), subtitle);
    d->Add(ZSTR("order"), zelkor::Box(order));
    d->Add(ZSTR("missionId"), zelkor::Box(missionId));
    d->Add(ZSTR("locationIndex"), zelkor::Box(locationIndex));
    d->Add(ZSTR("contextB"), zelkor::Box(contextB));
    d->Add(ZSTR("requiredItemId"), zelkor::Box(requiredItemId));
    d->Add(ZSTR("type"), zelkor::Box(type));
    d->Add(ZSTR("mode"), zelkor::Box(mode));
    d->Add(ZSTR("detail"), zelkor::Box(detail));
    d->Add(ZSTR("target"), zelkor::Box(target));
    d->Add(ZSTR("progress"), zelkor::Box(progress));
    d->Add(ZSTR("replaceable"), zelkor::Box(replaceable));
    d->Add(ZSTR("shownProgress"), zelkor::Box(shownProgress));
    d->Add(ZSTR("notifies"), zelkor::Box(notifies));
    d->Add(ZSTR("rewardType"), zelkor::Box(rewardType));
    d->Add(ZSTR("rewardAmount"), zelkor::Box(rewardAmount));
    // A null id leaves the key out, and FromDictionary then leaves the field alone, so it stays
    // null when read into a new record.
    if (achievementId)
        d->Add(ZSTR("achievementId"), achievementId);
    return d;
}

// missionId is not taken over, so the caller must pair the record with the definition of the same
// mission. Completion can change here: with progress 3 and target 5, a definition whose target is
// 3 makes IsComplete true.
void MissionRecord::RefreshDefinition(MissionRecord* definition)
{
    if (!definition)
        return;
    const int32_t kept = progress;
    const int32_t keptShown = shownProgress;
    title = definition->title;
    subtitle = definition->subtitle;
    order = definition->order;
    locationIndex = definition->locationIndex;
    contextB = definition->contextB;
    requiredItemId = definition->requiredItemId;
    type = definition->type;
    mode = definition->mode;
    detail = definition->detail;
    target = definition->target;
    replaceable = definition->replaceable;
    notifies = definition->notifies;
    rewardType = definition->rewardType;
    rewardAmount = definition->rewardAmount;
    achievementId = definition->achievementId;
    progress = kept;
    shownProgress = keptShown;
}

// RefreshDefinition skips missionId, progress and shownProgress, so these are set by hand. The
// string fields are assigned as pointers, so both records refer to the same strings.
MissionRecord* MissionRecord::Copy()
{
    auto* copy = zelkor::New<MissionRecord>();
    copy->missionId = missionId;
    copy->RefreshDefinition(this);
    copy->progress = progress;
    copy->shownProgress = shownProgress;
    return copy;
}

// Compares instead of subtracting, because a difference of two far-apart orders could overflow.
// Orders 2 and 5 give -1. Both records must be non-null.
int32_t MissionRecord::CompareByOrder(MissionRecord* a, MissionRecord* b)
{
    return a->order < b->order ? -1 : (a->order > b->order ? 1 : 0);
}

// The answer comes from the record alone; the number passed has no effect. An empty id counts as
// none, so callers need to test for null only.
String* MissionRecord::GetAchievementId(MissionRecord* record, int32_t)
{
    return record && !String::IsNullOrEmpty(record->achievementId) ? record->achievementId : nullptr;
}

} // namespace Quenmoor
