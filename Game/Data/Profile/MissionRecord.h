#pragma once
// One mission: the game's definitions and the profile's active missions are
// the same record. Its dictionary keys are the field names; an absent key
// keeps the starting value, so older saves (which kept only some keys)
// still read.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

// The kinds of the mission analytics event (written by member name).
enum class MissionEventKind : int32_t
{
    Assigned = 1,
    Completed = 2,
    Replaced = 3,
};

class MissionRecord final : public System::Object
{
    ZELKOR_CLASS(MissionRecord, System::Object)

    // What rewardType means: a currency kind, none, or paid by other code.
    static constexpr int32_t kNoReward = -1;
    static constexpr int32_t kFirstCurrencyReward = 0;
    static constexpr int32_t kSecondCurrencyReward = 1;
    static constexpr int32_t kRewardPaidElsewhere = 8;

    void Ctor();
    // Null reads as a new record.
    void FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    // Takes every value of the definition but the progress and the progress
    // shown, which are the player's; null changes nothing.
    void RefreshDefinition(MissionRecord* definition);
    // A record of its own with every value of this one.
    MissionRecord* Copy();
    // Negative when a is preferred (lower order), 0 when equal.
    static int32_t CompareByOrder(MissionRecord* a, MissionRecord* b);
    // The score service's achievement of the mission; null when it has none.
    static System::String* GetAchievementId(MissionRecord* record, int32_t missionId);
    bool IsComplete() { return progress >= target; }

    System::String* title;
    System::String* subtitle;
    int32_t order;
    int32_t missionId;
    int32_t locationIndex;
    // Matched against a progress report's second context; -1 any.
    int32_t contextB;
    int32_t requiredItemId;
    int32_t type;
    int32_t mode;
    // Matched against a progress report's detail.
    int32_t detail;
    int32_t target;
    int32_t progress;
    bool replaceable;
    int32_t shownProgress;
    bool notifies;
    int32_t rewardType;
    int32_t rewardAmount;
    System::String* achievementId;
};

} // namespace Quenmoor
