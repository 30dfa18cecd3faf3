// The profile's bonus counters (stacks of a bonus per kind and owner, up to
// a template's maximum) and its tallies of recorded amounts.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Seams/TallyStatsSupport.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace Quenmoor
{

using Dravik::JsonObject;
using System::String;

namespace
{

template <class T> bool IsKind(System::Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

struct Member
{
    std::string name;
    int32_t value;
};
using Members = std::vector<Member>;

const Members& KindMembers()
{
    static const Members s_Members{{"Plain", static_cast<int32_t>(PlayerProfile::BonusCounterKind::Plain)},
                                   {"Perk", static_cast<int32_t>(PlayerProfile::BonusCounterKind::Perk)}};
    return s_Members;
}

const Members& ModeMembers()
{
    static const Members s_Members = []
    {
        Members members;
        for (const auto& entry : zelkor::ClassOf<BonusMode>()->m_EnumValues)
            members.push_back({entry.m_Name, static_cast<int32_t>(entry.m_Value)});
        return members;
    }();
    return s_Members;
}

// The member name of value; its number when it names none.
String* MemberName(const Members& members, int32_t value)
{
    for (const Member& member : members)
        if (member.value == value)
            return String::New(member.name);
    return String::New(std::to_string(value));
}

// Only a member name sets the value: a number or another type keeps it.
void ReadMember(const Members& members, JsonObject* dictionary, const char* key, int32_t& value)
{
    System::Object* stored = nullptr;
    if (!dictionary->TryGetValue(String::New(key), stored) || !IsKind<String>(stored))
        return;
    const std::string text = static_cast<String*>(stored)->ToUtf8();
    for (const Member& member : members)
        if (text == member.name)
        {
            value = member.value;
            return;
        }
}

void ReadInt(JsonObject* dictionary, const char* key, int32_t& value)
{
    System::Object* stored = nullptr;
    if (dictionary->TryGetValue(String::New(key), stored))
        value = Dravik::JsonDict::ToInt(stored);
}

PlayerProfile::BonusCounterFields TemplateFields(BonusCounter* counterTemplate)
{
    return counterTemplate ? PlayerProfile::ReadBonusCounter(counterTemplate) : PlayerProfile::BonusCounterFields{};
}

} // namespace

PlayerProfile::BonusCounterFields PlayerProfile::ReadBonusCounter(BonusCounter* counter)
{
    BonusCounterFields fields;
    JsonObject* dictionary = counter ? counter->dictionary : nullptr;
    System::Object* version = nullptr;
    if (!dictionary || !dictionary->TryGetValue(ZSTR("formatVersion"), version) || Dravik::JsonDict::ToInt(version) < 1)
        return fields;
    ReadInt(dictionary, "baseValue", fields.baseValue);
    ReadMember(KindMembers(), dictionary, "kind", fields.kind);
    ReadInt(dictionary, "ownerId", fields.ownerId);
    ReadInt(dictionary, "stackCount", fields.stackCount);
    ReadMember(ModeMembers(), dictionary, "mode", fields.mode);
    System::Object* value = nullptr;
    if (dictionary->TryGetValue(ZSTR("value"), value))
    {
        if (IsKind<int64_t>(value))
            fields.value = static_cast<double>(zelkor::Unbox<int64_t>(value));
        else if (IsKind<int32_t>(value))
            fields.value = zelkor::Unbox<int32_t>(value);
        else if (IsKind<double>(value))
            fields.value = zelkor::Unbox<double>(value);
    }
    return fields;
}

void PlayerProfile::WriteBonusCounter(BonusCounter* counter, const BonusCounterFields& fields)
{
    auto* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("formatVersion"), zelkor::Box(kBonusFormatVersion));
    dictionary->Set(ZSTR("baseValue"), zelkor::Box(fields.baseValue));
    dictionary->Set(ZSTR("kind"), MemberName(KindMembers(), fields.kind));
    dictionary->Set(ZSTR("ownerId"), zelkor::Box(fields.ownerId));
    dictionary->Set(ZSTR("stackCount"), zelkor::Box(fields.stackCount));
    dictionary->Set(ZSTR("mode"), MemberName(ModeMembers(), fields.mode));
    dictionary->Set(ZSTR("value"), zelkor::Box(fields.value));
    counter->dictionary = dictionary;
}

BonusCounter* PlayerProfile::NewBonusCounter()
{
    auto* counter = zelkor::New<BonusCounter>();
    BonusCounterFields fields;
    fields.baseValue = kBonusDefaultBaseValue;
    fields.ownerId = -1;
    fields.stackCount = kBonusDefaultCount;
    fields.value = 1.0;
    WriteBonusCounter(counter, fields);
    return counter;
}

bool PlayerProfile::MergeBonusCounter(BonusCounter* local, BonusCounter* other)
{
    BonusCounterFields mine = ReadBonusCounter(zelkor::NotNull(local));
    const BonusCounterFields theirs = ReadBonusCounter(zelkor::NotNull(other));
    if (mine.kind != 1 || theirs.kind != 1 || mine.ownerId != theirs.ownerId || mine.mode != theirs.mode)
        return false;
    mine.baseValue = std::max(mine.baseValue, theirs.baseValue);
    mine.stackCount = std::max(mine.stackCount, theirs.stackCount);
    mine.value = static_cast<double>(std::max(static_cast<float>(mine.value), static_cast<float>(theirs.value)));
    WriteBonusCounter(local, mine);
    return true;
}

BonusCounter* PlayerProfile::FindBonusCounter(int32_t kind, int32_t ownerId)
{
    if (bonusCounters)
        for (BonusCounter* counter : *bonusCounters)
        {
            const BonusCounterFields fields = ReadBonusCounter(counter);
            if (counter && fields.kind == kind && fields.ownerId == ownerId)
                return counter;
        }
    return nullptr;
}

bool PlayerProfile::IncrementBonusCounter(int32_t kind, int32_t ownerId, BonusCounter* counterTemplate)
{
    const int32_t most = TemplateFields(counterTemplate).stackCount;
    if (BonusCounter* counter = FindBonusCounter(kind, ownerId))
    {
        BonusCounterFields fields = ReadBonusCounter(counter);
        const int32_t held = fields.stackCount;
        fields.stackCount = held < most ? held + 1 : most;
        WriteBonusCounter(counter, fields);
        return held < most;
    }
    if (!bonusCounters)
        bonusCounters = System::Collections::Generic::List<BonusCounter*>::New();
    BonusCounterFields fields = TemplateFields(counterTemplate);
    fields.ownerId = ownerId;
    fields.kind = kind;
    fields.stackCount = 1;
    auto* counter = zelkor::New<BonusCounter>();
    WriteBonusCounter(counter, fields);
    bonusCounters->Add(counter);
    return true;
}

void PlayerProfile::DecrementBonusCounter(int32_t kind, int32_t ownerId)
{
    BonusCounter* counter = FindBonusCounter(kind, ownerId);
    if (!counter)
        return;
    BonusCounterFields fields = ReadBonusCounter(counter);
    if (fields.stackCount == 1)
    {
        bonusCounters->Remove(counter);
        return;
    }
    fields.stackCount -= 1;
    WriteBonusCounter(counter, fields);
}

int32_t PlayerProfile::GetBonusBaseValue(int32_t, int32_t, BonusCounter* counterTemplate)
{
    return counterTemplate ? ReadBonusCounter(counterTemplate).baseValue : kBonusDefaultBaseValue;
}

float PlayerProfile::GetBonusCounterFraction(int32_t kind, int32_t ownerId, BonusCounter* counterTemplate)
{
    BonusCounter* counter = FindBonusCounter(kind, ownerId);
    if (!counter)
        return 0.0f;
    const int32_t most = TemplateFields(counterTemplate).stackCount;
    // A template without a maximum has no fraction to give.
    if (most <= 0)
        return 0.0f;
    return static_cast<float>(ReadBonusCounter(counter).stackCount) / static_cast<float>(most);
}

bool PlayerProfile::AddTally(int32_t amount)
{
    const bool first = tallyCount <= 0 && tallyTotal <= 0;
    tallyCount += 1;
    // Saturates rather than wrapping into a negative total.
    tallyTotal =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(tallyTotal) + amount, INT32_MIN, INT32_MAX));
    if (!tallyStats)
        tallyStats = zelkor::New<TallyStats>();
    TallyStatsSupport::Add(tallyStats, amount);
    return first;
}

bool PlayerProfile::AddTallyForKey(String* key, int32_t amount)
{
    const bool first = AddTally(amount);
    TallyStatsSupport::Add(GetOrCreateKeyTally(key), amount);
    return first;
}

TallyStats* PlayerProfile::GetOrCreateKeyTally(String* key)
{
    if (!key)
    {
        Dravik::DravikLog::LogError(profileLogTag(), missingKeyTallyMessage(), ZSTR("(none)"));
        return nullptr;
    }
    if (!tallyStatsByKey)
        tallyStatsByKey = System::Collections::Generic::Dictionary<String*, TallyStats*>::New();
    TallyStats* tally = nullptr;
    if (!tallyStatsByKey->TryGetValue(key, tally) || !tally)
    {
        tally = zelkor::New<TallyStats>();
        tallyStatsByKey->Set(key, tally);
    }
    return tally;
}

int64_t PlayerProfile::GetKeyTallyQueryA(String* key)
{
    TallyStatsSupport::QueryA(tallyStats);
    return TallyStatsSupport::QueryA(GetOrCreateKeyTally(key));
}

int64_t PlayerProfile::GetKeyTallyQueryB(String* key)
{
    TallyStatsSupport::QueryB(tallyStats);
    return TallyStatsSupport::QueryB(GetOrCreateKeyTally(key));
}

int64_t PlayerProfile::GetTallyQueryA()
{
    return TallyStatsSupport::QueryA(tallyStats);
}

int64_t PlayerProfile::GetTallyQueryB()
{
    return TallyStatsSupport::QueryB(tallyStats);
}

} // namespace Quenmoor
