/*
 * Holds event data as plain fields and moves it between memory and JSON, each serializable type
 * reading itself through FromDictionary and writing itself through ToDictionary. The clock queries
 * take the current time from the caller and compare it with startTime and endTime, so that time
 * must come from the clock that timeKind names. Playability is a separate question, answered by
 * two flags and not by the dates. The notice getters share one private function, which receives an
 * index and up to two values.
 */
#pragma once
// EventDefinition: one timed event (its clock, goal, reward tiers by time,
// colour theme, run settings, notice texts and device requirement) with its
// JSON form; EventTheme: its nine colours; EventRewardTier and EventTimeTier:
// the tiers and the tier tables that take effect after the start.
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Math/Color.h"

namespace Dravik
{
class DeviceRequirement;
}

namespace Quenmoor
{

using Dravik::DeviceRequirement;
class ChallengeInfo;
class RewardBundle;
class RunSettings;

// Has the same members and numbers as System::DateTimeKind, though the downloader still translates
// between the two name by name. It tells which clock an event's times are to be read against.
enum class TimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

class EventTheme final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EventTheme, System::Object)

    static constexpr int32_t kColourCount = 9;

    void Ctor();
    void Ctor(EventTheme* other);
    // Always true; a missing or unreadable colour is opaque black.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static System::String* ColourKey(int32_t index);

    // Colours 1 to 9 at 0 to 8.
    OrvexEngine::Color& Colour(int32_t index);

    OrvexEngine::Color colour1;
    OrvexEngine::Color colour2;
    OrvexEngine::Color colour3;
    OrvexEngine::Color colour4;
    OrvexEngine::Color colour5;
    OrvexEngine::Color colour6;
    OrvexEngine::Color colour7;
    OrvexEngine::Color colour8;
    OrvexEngine::Color colour9;
};

class EventRewardTier final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EventRewardTier, System::Object)

    void Ctor();
    // Copies all but the index.
    void Ctor(EventRewardTier* other);
    // Between a and b at the fraction; above 100 rounded down readably.
    void Ctor(EventRewardTier* a, EventRewardTier* b, float fraction);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    int32_t GetIndex() { return index; }
    void SetIndex(int32_t value) { index = value; }
    // thresholdText is a separate field, so writing threshold directly leaves that text as it was.
    void SetThreshold(int32_t value);

    static System::String* ThresholdKey() { return ZSTR("threshold"); }
    static System::String* RewardIdKey() { return ZSTR("rewardId"); }
    static System::String* ExtraKey() { return ZSTR("extra"); }

    int32_t threshold;
    System::String* rewardId;
    System::String* thresholdText;
    int32_t extra;
    // Position in the sorted tier list, given by EventTimeTier::FromDictionary. It has no JSON key
    // here, so a tier read on its own has to be numbered by its owner.
    int32_t index;
};

class EventTimeTier final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EventTimeTier, System::Object)

    void Ctor();
    // Sorts the tiers by threshold (nulls last) and numbers them.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static System::String* SecondsKey() { return ZSTR("seconds"); }
    static System::String* TiersKey() { return ZSTR("tiers"); }

    int32_t seconds;
    // After FromDictionary the list may hold nulls at its end, so check an entry before using it.
    System::Collections::Generic::List<EventRewardTier*>* rewardTiers;
};

class EventDefinition final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EventDefinition, System::Object)

    static constexpr int32_t kDefaultNoticeDelay = 86400;
    // Seconds, like the defaults around it: 172800 is 2 x 86400, two days, while 60 is one minute.
    static constexpr int32_t kDefaultEndingSoon = 172800;
    static constexpr int32_t kDefaultNoticeMin = 60;
    static constexpr int32_t kDefaultReminder = 86400;
    static constexpr int32_t kDefaultOfferInterval = 86400;
    // Must agree with the numbered getters below, which pass indexes 0 to 6.
    static constexpr int32_t kNoticeCount = 7;

    void Ctor();
    void Ctor(int64_t eventId);
    void Ctor(Dravik::JsonObject* dictionary);
    // An unparsable text leaves the defaults.
    void Ctor(System::String* json);

    // False when the text is no JSON object.
    bool LoadFromJson(System::String* text);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    // Both bounds are inclusive: with a start of 100 and an end of 200, the times 100 and 200
    // count as active. At 200 HasEndedAt is true as well, so a caller that tests both decides by
    // the order of its tests.
    bool IsActiveAt(System::DateTime now) { return startTime <= now && endTime >= now; }
    bool HasEndedAt(System::DateTime now) { return endTime <= now; }
    // Strictly before the start: at the very start the event is no longer upcoming.
    bool IsUpcomingAt(System::DateTime now) { return startTime > now; }
    // Ignores the dates, so a playable event may be not yet started or already over; combine it
    // with IsActiveAt where time matters.
    bool IsPlayable() { return requirementMet && entryMemoryOk; }
    bool RequirementMet() { return requirementMet; }
    bool EntryMemoryOk() { return entryMemoryOk; }
    void SetEntryMemoryOk(bool value) { entryMemoryOk = value; }
    // Returns the list itself and not a copy, so changes made by a caller show in the event.
    System::Collections::Generic::List<EventRewardTier*>* ActiveTiers() { return activeTiers; }

    // The participation tier, then the tiers of that time tier; whether the
    // list matches the reward bundles in count.
    bool BuildTierList(int32_t timeTierIndex, System::Collections::Generic::List<EventRewardTier*>* tiers);

    // Stored texts, or the defaults with the event's name.
    System::String* GetNoticeText1() { return NoticeText(0, displayName, nullptr); }
    // The duration goes first and the name second, so a text with two values depends on this
    // order.
    System::String* GetNoticeText2(System::String* duration) { return NoticeText(1, duration, displayName); }
    System::String* GetNoticeText3() { return NoticeText(2, displayName, nullptr); }
    System::String* GetNoticeText4() { return NoticeText(3, displayName, nullptr); }
    System::String* GetNoticeText5() { return NoticeText(4, displayName, nullptr); }
    // Texts 6 and 7 receive the remaining days as ready text and, unlike the others, not the
    // event's name.
    System::String* GetNoticeText6(System::String* daysLeft) { return NoticeText(5, daysLeft, nullptr); }
    System::String* GetNoticeText7(System::String* daysLeft) { return NoticeText(6, daysLeft, nullptr); }
    static System::String* DefaultNoticeText(int32_t index);

    // A fresh copy each call: callers may keep it as their own bound.
    static Dravik::VersionNumber* MinimumVersion();

    static System::String* LogTag() { return ZSTR("EventDefinition"); }
    static System::String* RequirementKey() { return ZSTR("requirement"); }
    // JSON names: changing a literal makes data written under the old name look as if the entry
    // were missing.
    static System::String* IdKey() { return ZSTR("id"); }
    static System::String* VersionKey() { return ZSTR("version"); }
    static System::String* EntryNameKey() { return ZSTR("entry"); }
    static System::String* DisplayNameKey() { return ZSTR("name"); }
    static System::String* CaptionKey() { return ZSTR("caption"); }
    static System::String* TimeKindKey() { return ZSTR("timeKind"); }
    static System::String* StartKey() { return ZSTR("start"); }
    static System::String* AnnounceKey() { return ZSTR("announce"); }
    static System::String* EndKey() { return ZSTR("end"); }
    static System::String* GoalModeKey() { return ZSTR("goalMode"); }
    static System::String* GoalSubjectKey() { return ZSTR("goalSubject"); }
    static System::String* GoalKindKey() { return ZSTR("goalKind"); }
    static System::String* BundlesKey() { return ZSTR("rewards"); }
    static System::String* ParticipationRewardKey() { return ZSTR("participationReward"); }
    static System::String* ParticipationTextKey() { return ZSTR("participationText"); }
    static System::String* TimeTiersKey() { return ZSTR("timeTiers"); }
    static System::String* ThemeKey() { return ZSTR("theme"); }
    static System::String* RunSettingsKey() { return ZSTR("runSettings"); }
    static System::String* NoticeKey(int32_t index);
    static System::String* NoticeDelayKey() { return ZSTR("noticeDelay"); }
    static System::String* EndingSoonKey() { return ZSTR("endingSoon"); }
    static System::String* NoticeMinKey() { return ZSTR("noticeMin"); }
    static System::String* ReminderKey() { return ZSTR("reminder"); }
    static System::String* OfferIntervalKey() { return ZSTR("offerInterval"); }
    static System::String* RunParametersKey() { return ZSTR("runParameters"); }

    int64_t id;
    // The downloader compares this with a request's minVersion and queues the definition again
    // only when it is lower: 3 against 4 is queued, 4 against 4 is not.
    int32_t version;
    System::String* entryName;
    // EventManager::GetNow takes this kind to give the matching time for the clock queries.
    TimeKind timeKind;
    System::DateTime announceTime;
    System::DateTime startTime;
    System::DateTime endTime;
    EventTheme* theme;
    Dravik::JsonObject* runParameters;
    System::String* displayName;
    System::String* caption;
    System::Collections::Generic::List<RewardBundle*>* rewardBundles;
    EventRewardTier* participationTier;
    System::Collections::Generic::List<EventTimeTier*>* timeTiers;
    ChallengeInfo* goal;
    RunSettings* runSettings;
    DeviceRequirement* requirement;
    // IsPlayable needs both flags; neither is among the JSON keys above.
    bool requirementMet;
    bool entryMemoryOk;
    // Notice texts 1 to 7 at 0 to 6.
    System::Array<System::String*>* noticeTexts;
    int32_t noticeDelaySeconds;
    int32_t endingSoonSeconds;
    int32_t noticeMinSeconds;
    int32_t reminderSeconds;
    int32_t offerIntervalSeconds;
    System::Collections::Generic::List<EventRewardTier*>* activeTiers;

private:
    // The index is one below the number in the getter's name; second is null for texts that take
    // one value.
    System::String* NoticeText(int32_t index, System::String* first, System::String* second);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TimeKind);
