#include "Game/Data/Challenges/DailyObjectiveDealer.h"

#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DailyObjectiveEntry, "", "DailyObjectiveEntry", "Game")
{
    using Quenmoor::DailyObjectiveEntry;
    b.Sealed();
    ZELKOR_FIELD(definition, Public);
    ZELKOR_FIELD(rewardType, Public);
    ZELKOR_FIELD(rewardAmount, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DailyObjectiveDealer, "", "DailyObjectiveDealer", "Game")
{
    using Quenmoor::DailyObjectiveDealer;
    b.Sealed();
    ZELKOR_STATIC_FIELD(entries, Public);
    ZELKOR_STATIC_FIELD(dealing, Public);
}

namespace Quenmoor
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::DateTime;
using System::String;

DailyObjectiveDealer::EntryList* DailyObjectiveDealer::entries = nullptr;
bool DailyObjectiveDealer::dealing = false;

void DailyObjectiveEntry::Ctor(ChallengeInfo* challenge, ChallengeRewardType type, int32_t amount)
{
    Object::Ctor();
    definition = challenge;
    rewardType = type;
    rewardAmount = amount;
}

DailyObjectiveDealer::EntryList* DailyObjectiveDealer::ReadSet(String* text)
{
    return ReadSet(text ? JsonDict::ParseObject(text) : nullptr);
}

DailyObjectiveDealer::EntryList* DailyObjectiveDealer::ReadSet(JsonObject* root)
{
    auto* read = EntryList::New();
    JsonList* list = nullptr;
    if (!root || !JsonDict::TryGetList(root, SetKey(), list) || !list)
        return read;
    for (System::Object* element : *list)
    {
        auto* entry = zelkor::As<JsonObject>(element);
        if (!entry)
            continue;
        const int32_t key = JsonDict::GetInt(entry, ZSTR("key"), -1);
        // Only a currency pays out when the day's objective is collected.
        const auto reward = GenericJson::GetEnum(entry, ZSTR("rewardType"), ChallengeRewardType::ProfileBonus);
        const int32_t amount = JsonDict::GetInt(entry, ZSTR("rewardAmount"), 0);
        ChallengeInfo* definition = ChallengeCatalog::FindById(key);
        if (!definition)
            Dravik::DravikLog::LogError(LogTag(), ZSTR("The daily set names challenge {0}, which is not defined"), key);
        else if ((reward != ChallengeRewardType::Type0 && reward != ChallengeRewardType::Type1) || amount < 1)
            Dravik::DravikLog::LogError(LogTag(), ZSTR("Daily challenge {0} pays no currency"), key);
        else
            read->Add(zelkor::New<DailyObjectiveEntry>(definition, reward, amount));
    }
    return read;
}

void DailyObjectiveDealer::LoadSet()
{
    // Loading the table reads the set with it; loaded definitions are not
    // read again (they hold the permanent challenges' progress).
    if (!ChallengeCatalog::HasDefinitions())
        ChallengeCatalog::LoadCatalog();
    if (entries)
        return;
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::Load(ChallengeCatalog::ResourcePath()));
    entries = ReadSet(OrvexEngine::Object::op_Implicit(asset) ? asset->get_text() : nullptr);
}

int32_t DailyObjectiveDealer::DealIfDue()
{
    // Expiry below walks the slots; a query it makes must not deal again.
    if (dealing)
        return 0;
    // The schedule's first use starts its statics over, this set among them:
    // it happens before the set is read, never in the middle of a deal.
    ChallengeSchedule::SlotList* slots = ChallengeSchedule::GetSlots();
    if (!entries)
        LoadSet();
    if (entries->get_Count() == 0)
        return 0;
    dealing = true;
    ChallengeSchedule::RemoveExpired();
    const DateTime now = ChallengeSchedule::Now();
    auto holds = [slots](int32_t key)
    {
        for (ChallengeSlot* slot : *slots)
            if (slot && slot->challenge && slot->challenge->key == key)
                return true;
        return false;
    };
    bool due = true;
    for (ChallengeSlot* slot : *slots)
        if (slot && slot->type == ChallengeSlotType::Daily && slot->IsActive(now))
            due = false;
    int32_t dealt = 0;
    // A key still held (a weekly or external slot) is not turned into a
    // daily one.
    for (DailyObjectiveEntry* entry : *entries)
    {
        if (!due || holds(entry->definition->key))
            continue;
        auto* slot = zelkor::New<ChallengeSlot>();
        slot->challenge = zelkor::New<ChallengeInfo>(entry->definition->ToDictionary());
        slot->challenge->progress = slot->challenge->shownProgress = 0;
        // The copy names what the slot pays, not the table's own reward.
        slot->challenge->rewardType = entry->rewardType;
        slot->challenge->rewardAmount = entry->rewardAmount;
        slot->type = ChallengeSlotType::Daily;
        slot->rewardType = entry->rewardType;
        slot->rewardAmount = entry->rewardAmount;
        slot->start = now.get_Date();
        slot->end = slot->start.AddDays(1.0);
        slot->claimed = false;
        slots->Add(slot);
        ++dealt;
    }
    dealing = false;
    return dealt;
}

void DailyObjectiveDealer::ResetForTests()
{
    entries = nullptr;
    dealing = false;
}

} // namespace Quenmoor
