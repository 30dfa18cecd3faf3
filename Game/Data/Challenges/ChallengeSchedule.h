#pragma once
// The time-limited challenge slots: daily slots last a day, weekly slots a
// week (both defined by configuration script lines), external slots a year.
// Claiming a daily slot builds the daily streak, whose length may replace
// the slot's reward from the configured streak table. Tags label values by
// threshold. The slots are saved with the save data (SaveSlots / LoadSlots).
// The queries of what is active now and the stat events first let the
// daily objective dealer deal the day's set when it is due.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Stats/GameStats.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Quenmoor
{

enum class ChallengeSlotType : int32_t
{
    Daily = 0,
    Weekly = 1,
    External = 2,
};

class ChallengeTag final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ChallengeTag, System::Object)

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    int32_t threshold;
    System::String* text;
};

class ChallengeSlot final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ChallengeSlot, System::Object)

    void Ctor();
    void Ctor(ChallengeSlot* other);
    void Ctor(Dravik::JsonObject* dictionary);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    bool IsActive(System::DateTime time) const
    {
        return start.get_Ticks() <= time.get_Ticks() && end.get_Ticks() >= time.get_Ticks();
    }
    bool IsComplete() const { return challenge && challenge->progress >= challenge->target; }
    bool IsClaimed() const { return claimed; }

    ChallengeInfo* challenge;
    ChallengeSlotType type;
    ChallengeRewardType rewardType;
    int32_t rewardAmount;
    System::DateTime start;
    System::DateTime end;
    bool claimed;
};

class ChallengeSchedule final : public System::Object
{
    ZELKOR_CLASS(ChallengeSchedule, System::Object)

    using Fields = System::Array<System::String*>;
    using SlotList = System::Collections::Generic::List<ChallengeSlot*>;
    using TagList = System::Collections::Generic::List<ChallengeTag*>;

    static void LoadTags(Fields* fields);
    static bool DefineSlot(Fields* fields, bool daily);
    static bool SetFirstReminder(Fields* fields);
    static bool SetSecondReminder(Fields* fields);
    static void LoadSlots(Dravik::JsonObject* saveDictionary);
    static void SaveSlots(Dravik::JsonObject* saveDictionary);
    static SlotList* GetSlots();

    static int32_t CollectClaimable(SlotList* list);
    static int32_t CountUnclaimedActive();
    static int32_t CollectActive(SlotList* list);
    static int32_t CollectByType(SlotList* list, ChallengeSlotType type);
    static int32_t CollectActiveByType(SlotList* list, ChallengeSlotType type);
    static int32_t CollectClaimed(SlotList* list);
    static bool RemoveSlot(ChallengeSlot* slot);
    static void RemoveFinished(ChallengeSlotType type);
    static void RemoveExpired();
    static void ClaimAll();
    static bool CanClaim(ChallengeSlot* slot, bool isClaimed);
    static void Claim(ChallengeSlot* slot);
    static void ClaimList(SlotList* list);
    static void ApplyStreakReward(int32_t streak, ChallengeSlot* slot);
    static System::String* GetTagText(int32_t value);
    static bool HasClaimableOfType(ChallengeSlotType type);
    static bool StreakClaimedToday();
    static bool AnyWeeklyComplete();
    static bool AllWeeklyComplete();
    static void RemoveExternalSlots();
    static void OnStatEvent(ChallengeKind kind, ChallengeMode mode, ChallengeSubject subject, int32_t amount,
                            System::DateTime time, bool inRun);
    static void ResetProgressOfKind(ChallengeKind kind);
    // At a run's start: more than a day since the last streak claim resets
    // the progress of kind 15 here and in the challenge catalogue.
    static void CheckStreakBroken();
    // An external slot (a year from now) for externalId, or its target set
    // when one exists. A null counter name stores the default counter name.
    static bool AddOrUpdateExternalSlot(int32_t target, uint64_t externalId, System::String* counterName);
    // Mode 0: the challenge's text3; else the value (shown or stored) and
    // its noun through "{0} {1}".
    static System::String* GetSlotLabel(ChallengeSlot* slot, bool shown);
    static System::String* DefaultCounterName() { return ZSTR("distance"); }
    // The external slots' progress from the run record: a slot counting the
    // session configuration's second text takes the first counter (left as
    // it is with keepFirst), one counting its third text the second counter,
    // any other the first counter. A null record changes nothing.
    static void UpdateExternalProgress(GameStats* source, bool keepFirst);
    // The run record's two counters the external slots count.
    static int32_t FirstCounter(GameStats* source) { return source->score; }
    static int32_t SecondCounter(GameStats* source) { return source->coins; }
    // Each active, complete, unclaimed slot reported to the local profile's
    // progress: a weekly one as stat 16 (and 17 once all weekly slots are
    // complete), a daily one as stats 15 and 14. Nothing without a profile.
    static void ReportClaimable();
    // Allows the two reminder kinds and puts ScheduleReminders on the local
    // notifications' schedule-now event; subscribing again keeps one
    // subscription.
    static void SubscribeReminders();
    // Books the two reminders (the notification kinds 4 and 6); the random
    // part of each fire time is fixedRandomSeconds when tests set it.
    static void ScheduleReminders();
    static constexpr int32_t kFirstReminderKind = 4;
    static constexpr int32_t kSecondReminderKind = 6;
    static System::String* ReminderTypeKey() { return ZSTR("reminderType"); }
    // The reminders' sound, kept in the request's entries under this key.
    static System::String* ReminderSoundKey() { return ZSTR("sound"); }
    static System::String* ReminderSound() { return ZSTR("reminder"); }

    // "yyyy-MM-dd HH:mm", read as local time; false when it does not read.
    static bool TryParseDate(System::String* text, System::DateTime& date);
    // The schedule time: the data manager's now.
    static System::DateTime Now();
    static System::String* SlotsKey() { return ZSTR("challenges"); }
    static System::String* LogTag() { return ZSTR("ChallengeSchedule"); }
    static void ResetForTests();

    static TagList* tags;
    static SlotList* slots;
    static System::String* firstReminderKey;
    static int32_t firstReminderDays;
    static System::String* firstReminderText;
    static System::String* secondReminderKey;
    static int32_t secondReminderHours;
    static System::String* secondReminderText;
    // The random seconds of the last booked reminders (tests set a fixed
    // value: -1 draws).
    static int32_t fixedRandomSeconds;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ChallengeSlotType);
