/*
 * Keeps the list of timed challenge slots (daily, weekly and external), counts stat events into
 * them, lets finished ones be claimed with a daily streak, and books the two reminder
 * notifications. All state is static and comes into being on the first GetSlots call, so methods
 * that use it go through that call first. Slots enter through DefineSlot, LoadSlots or
 * AddOrUpdateExternalSlot, OnStatEvent advances the daily and weekly ones while they are active,
 * and Claim marks them and updates the streak in the local profile. Queries over active slots
 * mostly call the daily objective dealer first, so the day's set is in place before they look.
 */
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Challenges/DailyObjectiveDealer.h"

#include "Game/Data/Commands/ConfigScriptCommand.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Random.h"

#include <algorithm>

ZELKOR_REGISTER_ENUM(Quenmoor::ChallengeSlotType, "", "ChallengeSlotType", "Game")
{
    using Quenmoor::ChallengeSlotType;
    b.Value("Daily", ChallengeSlotType::Daily);
    b.Value("Weekly", ChallengeSlotType::Weekly);
    b.Value("External", ChallengeSlotType::External);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeTag, "", "ChallengeTag", "Game")
{
    using Quenmoor::ChallengeTag;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(threshold, Public);
    ZELKOR_FIELD(text, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeSlot, "", "ChallengeSlot", "Game")
{
    using Quenmoor::ChallengeSlot;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(challenge, Public);
    ZELKOR_FIELD(type, Public);
    ZELKOR_FIELD(rewardType, Public);
    ZELKOR_FIELD(rewardAmount, Public);
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(end, Public);
    ZELKOR_FIELD(claimed, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeSchedule, "", "ChallengeSchedule", "Game")
{
    using Quenmoor::ChallengeSchedule;
    b.Sealed();
    ZELKOR_STATIC_FIELD(tags, Public);
    ZELKOR_STATIC_FIELD(slots, Public);
    ZELKOR_STATIC_FIELD(firstReminderKey, Public);
    ZELKOR_STATIC_FIELD(firstReminderDays, Public);
    ZELKOR_STATIC_FIELD(firstReminderText, Public);
    ZELKOR_STATIC_FIELD(secondReminderKey, Public);
    ZELKOR_STATIC_FIELD(secondReminderHours, Public);
    ZELKOR_STATIC_FIELD(secondReminderText, Public);
    ZELKOR_STATIC_FIELD(fixedRandomSeconds, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::DateTime;
using System::String;
using System::TimeSpan;

ChallengeSchedule::TagList* ChallengeSchedule::tags = nullptr;
ChallengeSchedule::SlotList* ChallengeSchedule::slots = nullptr;
String* ChallengeSchedule::firstReminderKey = nullptr;
int32_t ChallengeSchedule::firstReminderDays = 5;
String* ChallengeSchedule::firstReminderText = nullptr;
String* ChallengeSchedule::secondReminderKey = nullptr;
int32_t ChallengeSchedule::secondReminderHours = 6;
String* ChallengeSchedule::secondReminderText = nullptr;
int32_t ChallengeSchedule::fixedRandomSeconds = -1;

namespace
{
String* K(const char* key)
{
    return String::New(key);
}
String* DefaultTagText()
{
    return ZSTR("tag");
}
String* SlotChallengeId()
{
    return ZSTR("slot");
}
String* DefaultWeeklyText()
{
    return ZSTR("This week");
}

// ToBinary packs the ticks and the date's kind into one 64-bit number; ReadDate undoes it. It is
// written as text, so it passes through JSON without any rounding of large numbers.
String* DateText(DateTime date)
{
    return System::Int64::ToString(date.ToBinary());
}

// Missing, non-numeric or out-of-range text gives the default date instead of an error. FromBinary
// throws on invalid ticks, hence the catch. A slot whose end reads that way lies in the far past,
// so RemoveExpired drops it.
DateTime ReadDate(JsonObject* d, const char* key)
{
    String* text = JsonDict::GetString(d, K(key), nullptr);
    int64_t binary = 0;
    if (!text || !System::Int64::TryParse(text, binary))
        return DateTime();
    try
    {
        return DateTime::FromBinary(binary);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return DateTime();
    }
}

// Walks from the end, dropping null entries.
template <class F> void WalkBack(ChallengeSchedule::SlotList* list, F&& visit)
{
    // Going backwards lets the visitor remove the entry it is given: only entries already visited
    // shift down. The visitor returns true to stop the walk.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
    {
        // The count is read again because a visitor may have shortened the list by more than its
        // own entry.
        if (i >= list->get_Count())
            continue;
        ChallengeSlot* slot = list->get_Item(i);
        if (!slot)
        {
            list->RemoveAt(i);
            continue;
        }
        if (visit(i, slot))
            return;
    }
}

ServicesConfig* Config()
{
    return ServicesConfig::GetInstance();
}

// The session configuration's counter names (0 first, 1 second, 2 third);
// null while it has none, so an unloaded configuration names no counter.
String* SessionCounterName(int32_t index)
{
    SessionConfig* config = SessionController::config;
    if (!config)
        return nullptr;
    String* name = index == 0 ? config->textA : index == 1 ? config->textB : config->textC;
    return String::IsNullOrEmpty(name) ? nullptr : name;
}

// The stat reports of a claimable slot, under every counting rule, with the
// selected item passed along.
void ReportSlotStat(PlayerProfile* profile, int32_t stat)
{
    PlayerProfile::ReportProgressAllPeriods(stat, 0, 1, -1, -1, profile->selectedItemId, 0);
}
} // namespace

// ---- Tags and slots -------------------------------------------------------

void ChallengeTag::Ctor()
{
    Object::Ctor();
    text = DefaultTagText();
}

void ChallengeTag::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

// Current values serve as fallbacks, so a missing key keeps what the constructor set. A null
// dictionary changes nothing and still counts as read.
bool ChallengeTag::FromDictionary(JsonObject* d)
{
    if (!d)
        return true;
    threshold = JsonDict::GetInt(d, K("threshold"), threshold);
    text = JsonDict::GetString(d, K("text"), text);
    return true;
}

JsonObject* ChallengeTag::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    d->Add(K("threshold"), zelkor::Box(threshold));
    d->Add(K("text"), text);
    return d;
}

void ChallengeSlot::Ctor()
{
    Object::Ctor();
    challenge = zelkor::New<ChallengeInfo>(SlotChallengeId());
    type = ChallengeSlotType::Daily;
    rewardType = ChallengeRewardType::Type0;
    rewardAmount = 0;
    claimed = false;
}

// A deep copy: the challenge goes through its dictionary form, so progress on the copy does not
// touch the original. What that form leaves out, such as shownProgress, starts from its default in
// the copy.
void ChallengeSlot::Ctor(ChallengeSlot* other)
{
    Object::Ctor();
    challenge = other->challenge ? zelkor::New<ChallengeInfo>(other->challenge->ToDictionary()) : nullptr;
    type = other->type;
    rewardType = other->rewardType;
    rewardAmount = other->rewardAmount;
    start = DateTime::FromTicks(other->start.get_Ticks());
    end = DateTime::FromTicks(other->end.get_Ticks());
    claimed = other->claimed;
}

void ChallengeSlot::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

bool ChallengeSlot::FromDictionary(JsonObject* d)
{
    if (!d)
        return true;
    type = GenericJson::GetEnum(d, K("kind"), ChallengeSlotType::Daily);
    rewardType = GenericJson::GetEnum(d, K("rewardType"), ChallengeRewardType::Type0);
    rewardAmount = JsonDict::GetInt(d, K("rewardAmount"), 0);
    start = ReadDate(d, "start");
    end = ReadDate(d, "end");
    claimed = JsonDict::GetBool(d, K("claimed"), false);
    System::Object* value = nullptr;
    // An absent key keeps the challenge the constructor made, while a key holding null or
    // something other than a dictionary leaves the slot without one. Code that walks the slots
    // therefore has to allow for a null challenge.
    if (d->TryGetValue(K("challenge"), value))
    {
        auto* nested = zelkor::As<JsonObject>(value);
        challenge = nested ? zelkor::New<ChallengeInfo>(nested) : nullptr;
    }
    return true;
}

JsonObject* ChallengeSlot::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    // The slot's type is stored under the key "kind"; the challenge's own kind sits in the nested
    // dictionary, so the two do not clash.
    d->Add(K("kind"), ConfigScriptCommand::EnumName(type));
    // A slot read without a challenge writes null, so it reads back so.
    d->Add(K("challenge"), challenge ? static_cast<System::Object*>(challenge->ToDictionary()) : nullptr);
    d->Add(K("rewardType"), ConfigScriptCommand::EnumName(rewardType));
    d->Add(K("rewardAmount"), zelkor::Box(rewardAmount));
    d->Add(K("start"), DateText(start));
    d->Add(K("end"), DateText(end));
    d->Add(K("claimed"), zelkor::Box(claimed));
    return d;
}

// ---- The schedule ---------------------------------------------------------

void ChallengeSchedule::ResetForTests()
{
    // Also the first-use initialiser, through GetSlots, and not only a test helper. It makes tags
    // and slots together, which is why a check of slots alone vouches for tags too. Calling it
    // later throws away slots, tags and any reminder settings.
    DailyObjectiveDealer::ResetForTests();
    tags = zelkor::New<TagList>();
    slots = zelkor::New<SlotList>();
    firstReminderKey = ZSTR("challenge.reminder.weekly");
    firstReminderDays = 5;
    firstReminderText = ZSTR("Your weekly challenges are waiting.");
    secondReminderKey = ZSTR("challenge.reminder.streak");
    secondReminderHours = 6;
    secondReminderText = ZSTR("Keep your daily streak going!");
    fixedRandomSeconds = -1;
}

// Never returns null. Several methods call it and ignore the result, because the first call also
// fills the tags and the reminder keys and texts. Values put into the static fields before that
// first call are overwritten by the defaults.
ChallengeSchedule::SlotList* ChallengeSchedule::GetSlots()
{
    if (!slots)
        ResetForTests();
    return slots;
}

DateTime ChallengeSchedule::Now()
{
    return GameDataManager::GetTrustedNow();
}

// Accepts exactly 16 characters in the fixed layout and gives a local time with zero seconds. On
// failure date is left as it was.
bool ChallengeSchedule::TryParseDate(String* text, DateTime& date)
{
    // yyyy-MM-dd HH:mm
    if (!text || text->get_Length() != 16)
        return false;
    std::u16string_view v = text->View();
    // Reads n plain digits at a position, building the number from the left: "07" goes 0, then 0 *
    // 10 + 7 = 7. Signs and blanks are refused, which a general integer parser might let through.
    auto digits = [&](size_t at, size_t n, int32_t& out)
    {
        out = 0;
        for (size_t i = at; i < at + n; ++i)
        {
            if (v[i] < u'0' || v[i] > u'9')
                return false;
            out = out * 10 + (v[i] - u'0');
        }
        return true;
    };
    int32_t year, month, day, hour, minute;
    if (!digits(0, 4, year) || v[4] != u'-' || !digits(5, 2, month) || v[7] != u'-' || !digits(8, 2, day) ||
        v[10] != u' ' || !digits(11, 2, hour) || v[13] != u':' || !digits(14, 2, minute))
        return false;
    // Year and month are tested before DaysInMonth is called, since that throws for a month
    // outside 1 to 12. It is what refuses day 30 in month 2.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month) || hour > 23 ||
        minute > 59)
        return false;
    date = DateTime::Make(year, month, day, hour, minute, 0, 0, System::DateTimeKind::Local);
    return true;
}

// Takes a line of exactly three fields, the last being JSON with a "tags" list. The old tags are
// cleared before anything is checked, so a line that is malformed or outside the version range
// leaves no tags at all rather than the previous ones.
void ChallengeSchedule::LoadTags(Fields* fields)
{
    GetSlots();
    tags->Clear();
    if (!fields || fields->get_Length() != 3)
        return;
    if (!RewardManager::IsDownloadInVersionRange((*fields)[2]))
        return;
    JsonObject* read = nullptr;
    try
    {
        read = zelkor::As<JsonObject>(Dravik::Json::Deserialize((*fields)[2]));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        read = nullptr;
    }
    Dravik::JsonList* list = read ? JsonDict::GetList(read, K("tags")) : nullptr;
    if (!list)
        return;
    for (System::Object* element : *list)
        if (auto* nested = zelkor::As<JsonObject>(element))
            tags->Add(zelkor::New<ChallengeTag>(nested));
}

// Creates the slot for a challenge key or updates the one that has it. The fields are 0 key, 2
// mode, 3 kind, 4 target, 5 subject, 6 reward type, 7 reward amount, 8 start, 9 id and 10 text;
// field 1 is not used. The end follows from the start: one day later for a daily slot, seven for a
// weekly one.
bool ChallengeSchedule::DefineSlot(Fields* fields, bool daily)
{
    SlotList* list = GetSlots();
    // Fields 0 to 9 are read, field 10 is optional.
    if (!fields || fields->get_Length() < 10)
    {
        ConfigScriptCommand::LogLineError("Challenge slot line is too short", fields);
        return false;
    }
    int32_t key = 0;
    int32_t target = 0;
    int32_t amount = 0;
    ChallengeMode mode{};
    ChallengeKind kind{};
    ChallengeSubject subject{};
    ChallengeRewardType reward{};
    DateTime start;
    // All values are parsed into locals before any slot is touched, so a bad line returns false
    // and leaves an existing slot as it was.
    if (!ConfigScriptCommand::TryInt((*fields)[0], key) || !ConfigScriptCommand::TryInt((*fields)[4], target) ||
        !ConfigScriptCommand::TryInt((*fields)[7], amount) ||
        !ConfigScriptCommand::TryEnumByName((*fields)[2], true, mode) ||
        !ConfigScriptCommand::TryEnumByName((*fields)[3], true, kind) ||
        !ConfigScriptCommand::TryEnumByName((*fields)[5], true, subject) ||
        !ConfigScriptCommand::TryEnumByName((*fields)[6], true, reward))
    {
        ConfigScriptCommand::LogLineError("Challenge slot line does not read", fields);
        return false;
    }
    if (!TryParseDate((*fields)[8], start))
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Challenge slot start does not read: {0}"), (*fields)[8]);
        return false;
    }
    ChallengeSlot* slot = nullptr;
    for (ChallengeSlot* each : *list)
        if (each && each->challenge && each->challenge->key == key)
        {
            slot = each;
            break;
        }
    bool created = slot == nullptr;
    if (created)
        slot = zelkor::New<ChallengeSlot>();
    // A slot found by key has a challenge and a new one gets it from its constructor; this guards
    // the writes below in any case.
    if (!slot->challenge)
        slot->challenge = zelkor::New<ChallengeInfo>(SlotChallengeId());
    ChallengeInfo* challenge = slot->challenge;
    slot->start = start;
    slot->end = start.AddDays(daily ? 1.0 : 7.0);
    challenge->key = key;
    slot->type = daily ? ChallengeSlotType::Daily : ChallengeSlotType::Weekly;
    challenge->mode = mode;
    challenge->kind = kind;
    challenge->target = target;
    challenge->subject = subject;
    // Only a new slot starts from zero. Reading the same line again keeps the progress of the
    // slot, and its claimed flag, so a player does not lose them when the configuration is loaded
    // anew.
    if (created)
        challenge->progress = 0;
    slot->rewardType = reward;
    slot->rewardAmount = amount;
    challenge->id = (*fields)[9];
    bool hasText = fields->get_Length() > 10;
    if (daily)
        challenge->text3 = hasText ? (*fields)[10] : nullptr;
    else
    {
        challenge->text2 = hasText ? (*fields)[10] : DefaultWeeklyText();
        challenge->text3 = nullptr;
    }
    if (created)
        list->Add(slot);
    return true;
}

// Field 2 is the number of days and field 3 an optional text. If the number does not parse, both
// settings stay. GetSlots comes first on purpose: were it first called later, its defaults would
// overwrite what is set here.
bool ChallengeSchedule::SetFirstReminder(Fields* fields)
{
    GetSlots();
    int32_t days = 0;
    if (!fields || fields->get_Length() < 3 || !ConfigScriptCommand::TryInt((*fields)[2], days))
        return false;
    firstReminderDays = days;
    if (fields->get_Length() > 3 && (*fields)[3])
        firstReminderText = (*fields)[3];
    return true;
}

// Same layout as the first reminder, with field 2 as hours. ScheduleReminders counts them back
// from midnight, so 6 means 18:00.
bool ChallengeSchedule::SetSecondReminder(Fields* fields)
{
    GetSlots();
    int32_t hours = 0;
    if (!fields || fields->get_Length() < 3 || !ConfigScriptCommand::TryInt((*fields)[2], hours))
        return false;
    secondReminderHours = hours;
    if (fields->get_Length() > 3 && (*fields)[3])
        secondReminderText = (*fields)[3];
    return true;
}

// Replaces the slots with those in the save. The list is emptied before the save is looked at, so
// a save without slots, or none at all, ends with an empty list and not with the previous player's
// slots.
void ChallengeSchedule::LoadSlots(JsonObject* saveDictionary)
{
    SlotList* list = GetSlots();
    list->Clear();
    if (!saveDictionary)
        return;
    System::Object* value = nullptr;
    if (!saveDictionary->TryGetValue(SlotsKey(), value))
        return;
    auto* saved = zelkor::As<Dravik::JsonList>(value);
    if (!saved)
        return;
    try
    {
        GenericJson::FromJsonList<ChallengeSlot>(saved, slots);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // The exception may come after some slots were added; clearing avoids keeping a partial
        // set.
        slots->Clear();
        DravikLog::LogError(LogTag(), ZSTR("The saved challenge slots do not read"));
    }
}

// Null entries are not written. The save dictionary must not be null here, unlike in LoadSlots.
void ChallengeSchedule::SaveSlots(JsonObject* saveDictionary)
{
    SlotList* list = GetSlots();
    auto* written = zelkor::New<Dravik::JsonList>(list->get_Count());
    for (ChallengeSlot* slot : *list)
        if (slot)
            written->Add(slot->ToDictionary());
    saveDictionary->Set(SlotsKey(), written);
}

// Counts active slots that are complete and not yet claimed, and adds them to the list if one is
// given; null just asks for the number. Dealing comes before the walk, so the day's slots are part
// of the result.
int32_t ChallengeSchedule::CollectClaimable(SlotList* list)
{
    DailyObjectiveDealer::DealIfDue();
    int32_t count = 0;
    DateTime now = Now();
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && slot->IsActive(now) && slot->IsComplete() && !slot->claimed)
        {
            if (list)
                list->Add(slot);
            ++count;
        }
    return count;
}

// Completion is not asked for, so slots still in progress count as well. This is the difference
// from CollectClaimable.
int32_t ChallengeSchedule::CountUnclaimedActive()
{
    DailyObjectiveDealer::DealIfDue();
    int32_t count = 0;
    DateTime now = Now();
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && slot->IsActive(now) && !slot->claimed)
            ++count;
    return count;
}

int32_t ChallengeSchedule::CollectActive(SlotList* list)
{
    if (!list)
        return 0;
    DailyObjectiveDealer::DealIfDue();
    int32_t count = 0;
    DateTime now = Now();
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && slot->IsActive(now))
            list->Add(slot), ++count;
    return count;
}

// Takes slots of the type whether active or expired, in list order, and does not deal the day's
// set. The list must be given, as in CollectActiveByType; only CollectClaimable and CollectActive
// allow for null.
int32_t ChallengeSchedule::CollectByType(SlotList* list, ChallengeSlotType type)
{
    int32_t count = 0;
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && slot->type == type)
            list->Add(slot), ++count;
    return count;
}

int32_t ChallengeSchedule::CollectActiveByType(SlotList* list, ChallengeSlotType type)
{
    DailyObjectiveDealer::DealIfDue();
    int32_t count = 0;
    DateTime now = Now();
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && slot->type == type && slot->IsActive(now))
            list->Add(slot), ++count;
    return count;
}

// Walks from the end, so the result is in reverse order, and null entries in the slot list are
// removed on the way.
int32_t ChallengeSchedule::CollectClaimed(SlotList* list)
{
    int32_t count = 0;
    WalkBack(GetSlots(),
             [&](int32_t, ChallengeSlot* slot)
             {
                 if (slot->claimed)
                     list->Add(slot), ++count;
                 return false;
             });
    return count;
}

// Matches the very object, not its key, so a copy of a slot removes nothing. The walk stops at the
// first match.
bool ChallengeSchedule::RemoveSlot(ChallengeSlot* target)
{
    bool removed = false;
    WalkBack(GetSlots(),
             [&](int32_t i, ChallengeSlot* slot)
             {
                 if (slot != target)
                     return false;
                 slots->RemoveAt(i);
                 removed = true;
                 return true;
             });
    return removed;
}

// A slot has to be both complete and claimed to go, so a reward not yet collected is not thrown
// away here.
void ChallengeSchedule::RemoveFinished(ChallengeSlotType type)
{
    WalkBack(GetSlots(),
             [&](int32_t i, ChallengeSlot* slot)
             {
                 if (slot->type == type && slot->IsComplete() && slot->claimed)
                     slots->RemoveAt(i);
                 return false;
             });
}

void ChallengeSchedule::RemoveExpired()
{
    DateTime now = Now();
    WalkBack(GetSlots(),
             [&](int32_t i, ChallengeSlot* slot)
             {
                 // Strictly earlier: a slot ending at this very tick stays. Neither completion nor
                 // the claimed flag matters, so an unclaimed reward goes with its slot, and
                 // external slots expire the same way.
                 if (slot->end.get_Ticks() < now.get_Ticks())
                     slots->RemoveAt(i);
                 return false;
             });
}

// Several daily slots may be claimed in one pass. The first moves the streak on, and the later
// ones find today's date already stored, so they leave the count alone and take their reward from
// the same streak.
void ChallengeSchedule::ClaimAll()
{
    WalkBack(GetSlots(),
             [&](int32_t, ChallengeSlot* slot)
             {
                 if (CanClaim(slot, false))
                     Claim(slot);
                 return false;
             });
}

// isClaimed chooses the question: false asks whether the slot can be claimed now, true whether it
// has been claimed and is still active. External slots give false and log an error, so test the
// type first where they may occur. The slot must not be null.
bool ChallengeSchedule::CanClaim(ChallengeSlot* slot, bool isClaimed)
{
    if (slot->type != ChallengeSlotType::Daily && slot->type != ChallengeSlotType::Weekly)
    {
        DravikLog::LogError(LogTag(), ZSTR("Slots of type {0} are not claimed here"), static_cast<int32_t>(slot->type));
        return false;
    }
    return slot->IsActive(DateTime::get_Now()) && slot->IsComplete() && slot->claimed == isClaimed;
}

// Marks the slot without checking it; callers decide with CanClaim or pass a list they have
// collected. A weekly slot only logs an event, while a daily one also updates the streak, and for
// that it needs a local profile.
void ChallengeSchedule::Claim(ChallengeSlot* slot)
{
    slot->claimed = true;
    if (slot->type != ChallengeSlotType::Daily)
    {
        GameAnalytics::LogEventWithProfileState(ZSTR("ChallengeClaimed"), nullptr);
        return;
    }
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    DateTime today = DateTime::get_Today();
    // Measured from today's midnight back to the last claim, which includes its time of day. After
    // a claim on Monday at 18:00, another on Monday gives -18 hours and leaves the streak, Tuesday
    // gives 6 hours and adds one, and Wednesday gives 30 hours, more than a day, and starts again
    // at 1.
    int64_t since = today.get_Ticks() - profile->lastStreakDate.get_Ticks();
    if (profile->dailyStreak == 0 || since > TimeSpan::kTicksPerDay)
        profile->dailyStreak = 1;
    else if (since > 0)
        profile->dailyStreak += 1;
    // Has to follow the update above, so the reward belongs to the new streak length, and precede
    // the moment anyone reads the slot's reward.
    ApplyStreakReward(profile->dailyStreak, slot);
    profile->bestDailyStreak = std::max(profile->bestDailyStreak, profile->dailyStreak);
    profile->lastStreakDate = DateTime::get_Now();
    auto* parameters = System::Collections::Generic::Dictionary<String*, String*>::New();
    parameters->set_Item(ZSTR("streak"), System::Int32::ToString(profile->dailyStreak));
    GameAnalytics::LogEvent(ZSTR("DailyChallengeClaimed"), parameters);
}

void ChallengeSchedule::ClaimList(SlotList* list)
{
    if (!list)
        return;
    for (ChallengeSlot* slot : *list)
        if (slot)
            Claim(slot);
}

// Overwrites the slot's reward with the configured one for the streak length. Streaks beyond the
// table use its last position, and an empty or missing table leaves the slot's own reward.
void ChallengeSchedule::ApplyStreakReward(int32_t streak, ChallengeSlot* slot)
{
    auto* amounts = Config()->streakRewardAmounts;
    if (streak == 0 || !amounts || amounts->get_Count() == 0)
        return;
    streak = std::min(streak, amounts->get_Count());
    int32_t index = streak < 1 ? 0 : streak - 1;
    // The last position means "keep the slot's own reward". With four amounts, streaks 1, 2 and 3
    // take entries 0, 1 and 2, while 4 and longer ones change nothing.
    if (index == amounts->get_Count() - 1)
        return;
    slot->rewardType = static_cast<ChallengeRewardType>(Config()->streakRewardKind);
    slot->rewardAmount = amounts->get_Item(index);
}

// Returns the text of the first tag whose threshold is not below the value, so the tags have to be
// in ascending order. With thresholds 10 and 20, a value of 10 gets the first text and 12 the
// second; 25 is above both and also gets the last. Null without tags.
String* ChallengeSchedule::GetTagText(int32_t value)
{
    GetSlots();
    if (tags->get_Count() == 0)
        return nullptr;
    for (ChallengeTag* tag : *tags)
        if (tag->threshold >= value)
            return tag->text;
    return tags->get_Item(tags->get_Count() - 1)->text;
}

// Changes the list as well: expired slots are removed first. The type is tested before CanClaim,
// so looking for daily or weekly slots does not log an error for each external one.
bool ChallengeSchedule::HasClaimableOfType(ChallengeSlotType type)
{
    RemoveExpired();
    bool found = false;
    WalkBack(GetSlots(),
             [&](int32_t, ChallengeSlot* slot)
             {
                 found = slot->type == type && CanClaim(slot, false);
                 return found;
             });
    return found;
}

// The stored time minus today's midnight: a claim today at 18:00 gives 18 hours and counts, one
// yesterday at 18:00 gives -6 and does not. The upper bound refuses a date in the future, as after
// the clock was set back.
bool ChallengeSchedule::StreakClaimedToday()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return false;
    int64_t since = profile->lastStreakDate.get_Ticks() - DateTime::get_Today().get_Ticks();
    return since >= 0 && since < TimeSpan::kTicksPerDay;
}

// Claimed slots count too, as long as they are still active.
bool ChallengeSchedule::AnyWeeklyComplete()
{
    DateTime now = Now();
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && slot->type == ChallengeSlotType::Weekly && slot->IsActive(now) && slot->IsComplete())
            return true;
    return false;
}

// False when no weekly slot is active, so an empty week is not taken for a finished one.
// ScheduleReminders relies on this and books the weekly reminder in that case.
bool ChallengeSchedule::AllWeeklyComplete()
{
    DateTime now = Now();
    bool any = false;
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && slot->type == ChallengeSlotType::Weekly && slot->IsActive(now))
        {
            any = true;
            if (!slot->IsComplete())
                return false;
        }
    return any;
}

// Walks backwards so that RemoveAt does not make the loop skip a neighbour. Null entries stay.
void ChallengeSchedule::RemoveExternalSlots()
{
    SlotList* list = GetSlots();
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (ChallengeSlot* slot = list->get_Item(i); slot && slot->type == ChallengeSlotType::External)
            list->RemoveAt(i);
}

// Adds one event to each active, unclaimed daily or weekly slot with the same kind, mode and
// subject. Whether a slot is active is judged by the time passed in, not by the clock. During a
// run only shownProgress moves; the report after it settles progress. External slots are left to
// UpdateExternalProgress.
void ChallengeSchedule::OnStatEvent(ChallengeKind kind, ChallengeMode mode, ChallengeSubject subject, int32_t amount,
                                    DateTime time, bool inRun)
{
    // The day's set is in before its first progress counts.
    DailyObjectiveDealer::DealIfDue();
    for (ChallengeSlot* slot : *GetSlots())
    {
        if (!slot || !slot->challenge || !slot->IsActive(time) || slot->claimed ||
            slot->type == ChallengeSlotType::External)
            continue;
        ChallengeInfo* c = slot->challenge;
        if (c->kind != kind || c->mode != mode || c->subject != subject)
            continue;
        // Mode 0 keeps a result only if it reaches the target. Modes 1 and 2 both add up: unlike
        // the profile's challenges, a slot does not read the stat totals, so FromStats counts just
        // what is reported while the slot is active.
        int32_t m = static_cast<int32_t>(mode);
        if (m == 0)
        {
            if (inRun)
                c->shownProgress = amount;
            else if (amount >= c->target)
                c->progress = c->shownProgress = amount;
        }
        else if (m == 1 || m == 2)
        {
            c->shownProgress = c->progress + amount;
            if (!inRun)
                c->progress += amount;
        }
        // The inner max is needed because std::clamp requires its upper bound not to lie below the
        // lower one, and an unset target is -1; progress is then held at 0. With target 10, a
        // progress of 12 becomes 10.
        c->progress = std::clamp(c->progress, 0, std::max(0, c->target));
        c->shownProgress = std::min(c->shownProgress, c->target);
    }
}

// Claimed slots keep their progress, so they still read as complete after the reset.
void ChallengeSchedule::ResetProgressOfKind(ChallengeKind kind)
{
    for (ChallengeSlot* slot : *GetSlots())
        if (slot && !slot->claimed && slot->challenge && slot->challenge->kind == kind)
            slot->challenge->progress = 0;
}

// Uses the same day arithmetic as Claim: after a claim on Monday evening, Tuesday is still in time
// and Wednesday is not. It then clears Kind15 progress in the slots and in the profile's
// challenges. The profile's dailyStreak is left for Claim to restart.
void ChallengeSchedule::CheckStreakBroken()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    int64_t since = DateTime::get_Today().get_Ticks() - profile->lastStreakDate.get_Ticks();
    if (since <= TimeSpan::kTicksPerDay)
        return;
    ResetProgressOfKind(ChallengeKind::Kind15);
    ChallengeCatalog::ResetProgressOfKind(ChallengeKind::Kind15);
}

// The external id is kept in the challenge's number3 and identifies the slot: a known id only gets
// the new target and keeps its progress and dates. A new slot runs for a year. Its text5 holds the
// name of the counter that feeds it: the given one, else the session's first name, else the
// default.
bool ChallengeSchedule::AddOrUpdateExternalSlot(int32_t target, uint64_t externalId, String* counterName)
{
    SlotList* list = GetSlots();
    for (ChallengeSlot* slot : *list)
        if (slot && slot->challenge && slot->challenge->number3 == externalId)
        {
            slot->challenge->target = target;
            return true;
        }
    auto* slot = zelkor::New<ChallengeSlot>();
    slot->type = ChallengeSlotType::External;
    slot->start = DateTime::get_Now();
    slot->end = slot->start.AddYears(1);
    slot->challenge->progress = 0;
    slot->challenge->target = target;
    slot->challenge->number3 = externalId;
    String* sessionName = SessionCounterName(0);
    slot->challenge->text5 = counterName ? counterName : sessionName ? sessionName : DefaultCounterName();
    list->Add(slot);
    return true;
}

// Sets progress from the source's counters instead of adding to it, so repeating a call does no
// harm. The name in text5 picks the counter: the session's third name takes SecondCounter, all
// others FirstCounter. keepFirst freezes only slots with the session's second name. Without a
// configuration both names are null and every external slot takes FirstCounter.
void ChallengeSchedule::UpdateExternalProgress(GameStats* source, bool keepFirst)
{
    if (!source)
        return;
    String* second = SessionCounterName(1);
    String* third = SessionCounterName(2);
    for (ChallengeSlot* slot : *GetSlots())
    {
        if (!slot || slot->type != ChallengeSlotType::External || !slot->challenge)
            continue;
        ChallengeInfo* c = slot->challenge;
        if (second && String::Equals(c->text5, second))
        {
            if (!keepFirst)
                c->progress = FirstCounter(source);
        }
        else if (third && String::Equals(c->text5, third))
            c->progress = SecondCounter(source);
        else
            c->progress = FirstCounter(source);
    }
}

void ChallengeSchedule::ReportClaimable()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    // The reports may reach the slots' own progress: walk a snapshot.
    auto* claimable = zelkor::New<SlotList>();
    CollectClaimable(claimable);
    for (ChallengeSlot* slot : *claimable)
    {
        if (slot->type == ChallengeSlotType::Weekly)
        {
            ReportSlotStat(profile, 16);
            // Stat 17 needs every active weekly slot complete. With two of them and one complete,
            // only 16 is reported.
            if (AllWeeklyComplete())
                ReportSlotStat(profile, 17);
        }
        else if (slot->type == ChallengeSlotType::Daily)
        {
            ReportSlotStat(profile, 15);
            ReportSlotStat(profile, 14);
        }
    }
}

void ChallengeSchedule::SubscribeReminders()
{
    using Service = Dravik::LocalNotifications;
    // The service schedules only the kinds the game allowed.
    Service::AllowKind(kFirstReminderKind);
    Service::AllowKind(kSecondReminderKind);
    auto* handler = Service::ScheduleHandler::Bind(&ChallengeSchedule::ScheduleReminders);
    // Removing before combining keeps the handler in the callback once, however often this is
    // called; otherwise each call would book the reminders one more time.
    Service::ScheduleCallback = Service::ScheduleHandler::Remove(Service::ScheduleCallback, handler);
    Service::ScheduleCallback = Service::ScheduleHandler::Combine(Service::ScheduleCallback, handler);
}

// Gives the challenge's own text3 for BestOfRun and a count with its noun for the other modes,
// such as "1 jump" or "3 jumps" for kind 5. Kinds without a noun of their own read "time" or
// "times". A missing slot or challenge gives the empty string.
String* ChallengeSchedule::GetSlotLabel(ChallengeSlot* slot, bool shown)
{
    ChallengeInfo* c = slot ? slot->challenge : nullptr;
    if (!c)
        return String::Empty();
    if (c->mode == ChallengeMode::BestOfRun)
        return c->text3;
    // A claimed slot shows its settled progress even if the live value was asked for.
    int32_t value = shown && !slot->claimed ? c->shownProgress : c->progress;
    bool one = value == 1;
    const char* noun = one ? "time" : "times";
    switch (static_cast<int32_t>(c->kind))
    {
    case 0:
        noun = one ? "run" : "runs";
        break;
    case 3:
        noun = one ? "coin" : "coins";
        break;
    case 4:
        noun = one ? "metre" : "metres";
        break;
    case 5:
        noun = one ? "jump" : "jumps";
        break;
    case 6:
        noun = one ? "roll" : "rolls";
        break;
    case 7:
        noun = one ? "power-up" : "power-ups";
        break;
    case 18:
    case 19:
        noun = one ? "mission" : "missions";
        break;
    default:
        break;
    }
    return String::Format(ZSTR("{0} {1}"), value, String::New(noun));
}

// Books up to two notifications, each time from the current state. The GetSlots call makes sure
// that keys and texts are set, as this may run as a callback before anything else has used the
// schedule.
void ChallengeSchedule::ScheduleReminders()
{
    GetSlots();
    auto draw = [](int32_t range)
    {
        // A value of 0 or more in fixedRandomSeconds makes the times predictable. The remainder
        // keeps it within the range: 4000 gives 400 for a range of 3600.
        if (fixedRandomSeconds >= 0)
            return fixedRandomSeconds % range;
        return zelkor::New<System::Random>()->Next(range);
    };
    // The key carries the fire time, the type key names the reminder; the
    // request has no sound field, so the sound travels in its entries.
    auto book = [](DateTime fireTime, String* text, String* key, int32_t kind)
    {
        auto* request = Dravik::LocalNotificationRequest::Create(fireTime, text, kind, key);
        request->UserInfo->set_Item(key, System::Int64::ToString(fireTime.get_Ticks()));
        request->UserInfo->set_Item(ReminderTypeKey(), key);
        request->UserInfo->set_Item(ReminderSoundKey(), ReminderSound());
        Dravik::LocalNotifications::Schedule(request);
    };
    DateTime today = DateTime::get_Today();
    // With the default of 5 days this falls five days from today, between 16:00:00 and 16:59:59.
    DateTime first = today.AddDays(firstReminderDays).AddHours(16).AddSeconds(draw(3600));
    if (!AllWeeklyComplete())
        book(first, firstReminderText, firstReminderKey, kFirstReminderKind);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Without a running streak there is nothing to keep, so the second reminder is left out.
    if (!profile || profile->dailyStreak < 1)
        return;
    // With the default of 6 hours this is 18:00 today plus up to 299 seconds, or the same time
    // tomorrow if today's claim has been made.
    DateTime second =
        today.AddHours((StreakClaimedToday() ? 24 : 0) + (24 - secondReminderHours)).AddSeconds(draw(300));
    // If that time has already passed today, nothing is booked, instead of a reminder that would
    // be due at once.
    if (DateTime::get_Now().get_Ticks() > second.get_Ticks())
        return;
    book(second, secondReminderText, secondReminderKey, kSecondReminderKind);
}

} // namespace Quenmoor
