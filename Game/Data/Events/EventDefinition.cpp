/*
 * Reads event definitions from JSON, writes them back as dictionaries, and supplies their notice
 * texts and reward tiers. Text passes through LoadFromJson to FromDictionary, which reads the
 * nested theme, goal, bundles and time tiers in turn. Ctor() makes the nested objects that reading
 * then fills in place, so it has to run before a read. Notices and delays that equal their
 * defaults are left out when writing, and the same defaults apply again after reading.
 */
#include "Game/Data/Events/EventDefinition.h"

#include <string>

#include "Game/Data/Challenges/ChallengeInfo.h"

#include "Game/Data/Config/RunSettings.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Application.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::TimeKind, "", "TimeKind", "Game")
{
    using Quenmoor::TimeKind;
    b.Value("Unspecified", TimeKind::Unspecified);
    b.Value("Utc", TimeKind::Utc);
    b.Value("Local", TimeKind::Local);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventTheme, "", "EventTheme", "Game")
{
    using Quenmoor::EventTheme;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(colour1, Public);
    ZELKOR_FIELD(colour2, Public);
    ZELKOR_FIELD(colour3, Public);
    ZELKOR_FIELD(colour4, Public);
    ZELKOR_FIELD(colour5, Public);
    ZELKOR_FIELD(colour6, Public);
    ZELKOR_FIELD(colour7, Public);
    ZELKOR_FIELD(colour8, Public);
    ZELKOR_FIELD(colour9, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventRewardTier, "", "EventRewardTier", "Game")
{
    using Quenmoor::EventRewardTier;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(threshold, Public);
    ZELKOR_FIELD(rewardId, Public);
    ZELKOR_FIELD(thresholdText, Public);
    ZELKOR_FIELD(extra, Public);
    ZELKOR_FIELD(index, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventTimeTier, "", "EventTimeTier", "Game")
{
    using Quenmoor::EventTimeTier;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(seconds, Public);
    ZELKOR_FIELD(rewardTiers, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventDefinition, "", "EventDefinition", "Game")
{
    using Quenmoor::EventDefinition;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(version, Public);
    ZELKOR_FIELD(entryName, Public);
    ZELKOR_FIELD(timeKind, Public);
    ZELKOR_FIELD(announceTime, Public);
    ZELKOR_FIELD(startTime, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(theme, Public);
    ZELKOR_FIELD(runParameters, Public);
    ZELKOR_FIELD(displayName, Public);
    ZELKOR_FIELD(caption, Public);
    ZELKOR_FIELD(rewardBundles, Public);
    ZELKOR_FIELD(participationTier, Public);
    ZELKOR_FIELD(timeTiers, Public);
    ZELKOR_FIELD(goal, Public);
    ZELKOR_FIELD(runSettings, Public);
    ZELKOR_FIELD(requirement, Public);
    ZELKOR_FIELD(requirementMet, Public);
    ZELKOR_FIELD(entryMemoryOk, Public);
    ZELKOR_FIELD(noticeTexts, Public);
    ZELKOR_FIELD(noticeDelaySeconds, Public);
    ZELKOR_FIELD(endingSoonSeconds, Public);
    ZELKOR_FIELD(noticeMinSeconds, Public);
    ZELKOR_FIELD(reminderSeconds, Public);
    ZELKOR_FIELD(offerIntervalSeconds, Public);
    // FromDictionary does not read this list and ToDictionary does not write it; it starts empty.
    ZELKOR_FIELD(activeTiers, Public).NotSerialized();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using OrvexEngine::Color;
using System::DateTime;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

// Theme -------------------------------------------------------------------

Color& EventTheme::Colour(int32_t index)
{
    // Member pointers let the separate fields be walked by number, so reset, copy, read and write
    // share one order. A further colour needs a slot here and a key in ColourKey.
    static constexpr Color EventTheme::*kSlots[kColourCount] = {
        &EventTheme::colour1, &EventTheme::colour2, &EventTheme::colour3, &EventTheme::colour4, &EventTheme::colour5,
        &EventTheme::colour6, &EventTheme::colour7, &EventTheme::colour8, &EventTheme::colour9};
    // An index outside the slots goes to the nearest one: -1 gives colour1 and 12 gives colour9.
    return this->*kSlots[std::clamp(index, 0, kColourCount - 1)];
}

void EventTheme::Ctor()
{
    Object::Ctor();
    for (int32_t i = 0; i < kColourCount; ++i)
        Colour(i) = Color(0.0f, 0.0f, 0.0f, 0.0f);
}

// A null source leaves the theme as Ctor() made it, with cleared colours.
void EventTheme::Ctor(EventTheme* other)
{
    Ctor();
    if (other)
        for (int32_t i = 0; i < kColourCount; ++i)
            Colour(i) = other->Colour(i);
}

String* EventTheme::ColourKey(int32_t index)
{
    // The fifth colour shares the goal's and the tiers' colour key.
    switch (index)
    {
    case 0:
        return ZSTR("colour1");
    case 1:
        return ZSTR("colour2");
    case 2:
        return ZSTR("colour3");
    case 3:
        return ZSTR("colour4");
    case 4:
        // An entry named "colour5" is not looked up.
        return ZSTR("colour");
    case 5:
        return ZSTR("colour6");
    case 6:
        return ZSTR("colour7");
    case 7:
        return ZSTR("colour8");
    default:
        return ZSTR("colour9");
    }
}

bool EventTheme::FromDictionary(JsonObject* dictionary)
{
    for (int32_t i = 0; i < kColourCount; ++i)
    {
        bool found = false;
        // found is not used: a missing entry takes the fallback, opaque black, in place of the
        // colour held before. A theme that is never read keeps the transparent black of Ctor().
        Colour(i) = JsonDict::TryGetHtmlColor(dictionary, ColourKey(i), found, Color(0.0f, 0.0f, 0.0f, 1.0f));
    }
    return true;
}

JsonObject* EventTheme::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    for (int32_t i = 0; i < kColourCount; ++i)
        JsonDict::PutColor(dictionary, ColourKey(i), Colour(i));
    return dictionary;
}

// Tiers -------------------------------------------------------------------

void EventRewardTier::Ctor()
{
    Object::Ctor();
    rewardId = String::Empty();
    extra = 0;
    // -1 means that no position has been given. EventTimeTier::FromDictionary numbers the tiers in
    // its list; the participation tier is not in one and keeps -1.
    index = -1;
    // The default text is shared: every tier is made with it and most are
    // read over it at once.
    threshold = 1;
    thresholdText = ZSTR("1");
}

// The text is copied with the number and not formed again, since the participation tier's text is
// read separately and need not match its threshold. index stays -1, because it is a place in one
// particular list.
void EventRewardTier::Ctor(EventRewardTier* other)
{
    Ctor();
    if (!other)
        return;
    threshold = other->threshold;
    rewardId = other->rewardId;
    thresholdText = other->thresholdText;
    extra = other->extra;
}

// Makes a tier between a and b, neither of which may be null. The threshold moves by the given
// fraction, while the reward and extra come from a alone. With thresholds 10 and 25 and a fraction
// of 0.5, the step of 7.5 rounds to the even 8 in the default rounding mode, giving 18.
void EventRewardTier::Ctor(EventRewardTier* a, EventRewardTier* b, float fraction)
{
    Ctor();
    // Taken in double because the difference of two distant thresholds, such as -2,000,000,000 and
    // 2,000,000,000, does not fit an int32.
    const double span = static_cast<double>(b->threshold) - static_cast<double>(a->threshold);
    int64_t value = static_cast<int64_t>(a->threshold) + static_cast<int64_t>(std::nearbyint(fraction * span));
    // A fraction outside 0 to 1 can carry the sum past either threshold, so it is clamped before
    // the narrowing cast.
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    int32_t result = static_cast<int32_t>(value);
    // Values up to 100 stay exact. Rounding comes before SetThreshold so that the number and its
    // text agree.
    if (result > 100)
        result = EventTierSchedule::RoundReadable(result, false);
    SetThreshold(result);
    rewardId = a->rewardId;
    extra = a->extra;
}

// Sets the number and its text together; code that writes threshold directly has to see to
// thresholdText itself. The text is built from its end: 1234 puts down 4, 3, 2, a comma and then
// 1, giving "1,234".
void EventRewardTier::SetThreshold(int32_t value)
{
    threshold = value;
    // The "N0" text (groups of three joined by ","), written directly: the
    // general formatter is a tenth of loading the definitions.
    char16_t buffer[16];
    // Sixteen units are enough, as the longest text, "-2,147,483,648", takes fourteen.
    char16_t* end = buffer + std::size(buffer);
    char16_t* at = end;
    // Unsigned negation gives INT32_MIN its magnitude of 2147483648, which an int32 cannot hold.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    int32_t digits = 0;
    // The body runs before the test, so zero still writes one digit.
    do
    {
        // The separator is written just before a further digit, so it never leads the text: 999
        // gets none.
        if (digits && digits % 3 == 0)
            *--at = u',';
        *--at = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude);
    if (value < 0)
        *--at = u'-';
    // Digits and separators only: the units are written as they are, with
    // no decoding.
    thresholdText = String::FromUtf16(at, static_cast<int32_t>(end - at));
}

bool EventRewardTier::FromDictionary(JsonObject* dictionary)
{
    // Goes through SetThreshold so that the text follows the number read.
    SetThreshold(JsonDict::GetInt(dictionary, ThresholdKey(), 1));
    rewardId = JsonDict::GetString(dictionary, RewardIdKey(), String::Empty());
    extra = JsonDict::GetInt(dictionary, ExtraKey(), 0);
    return true;
}

JsonObject* EventRewardTier::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(ThresholdKey(), zelkor::Box(threshold));
    dictionary->Add(RewardIdKey(), rewardId ? rewardId : String::Empty());
    dictionary->Add(ExtraKey(), zelkor::Box(extra));
    return dictionary;
}

void EventTimeTier::Ctor()
{
    Object::Ctor();
    seconds = 0;
    // FromDictionary counts and walks this list after the read, whether or not tiers were present,
    // so it has to exist from the start.
    rewardTiers = List<EventRewardTier*>::New();
}

// Reads the tiers, orders them by CompareByLeadingInt and numbers them from 0. Null entries keep a
// place and use up a number, so a tier's index equals its position in rewardTiers.
bool EventTimeTier::FromDictionary(JsonObject* dictionary)
{
    seconds = JsonDict::GetInt(dictionary, SecondsKey(), 0);
    GenericJson::TryGetList(dictionary, TiersKey(), rewardTiers);
    // Strictly less, as the standard sorting functions require.
    const auto before = [](EventRewardTier* a, EventRewardTier* b) { return EventRules::CompareByLeadingInt(a, b) < 0; };
    std::vector<EventRewardTier*> sorted;
    sorted.reserve(static_cast<size_t>(rewardTiers->get_Count()));
    for (EventRewardTier* tier : *rewardTiers)
        sorted.push_back(tier);
    // Tiers are written in order: a list already in order keeps its
    // storage and only takes its indices.
    if (std::is_sorted(sorted.begin(), sorted.end(), before))
    {
        for (size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i])
                sorted[i]->SetIndex(static_cast<int32_t>(i));
        return true;
    }
    // Stable, so tiers that compare equal stay in the order they were written.
    std::stable_sort(sorted.begin(), sorted.end(), before);
    // The same list object is refilled, so whoever holds rewardTiers sees the new order.
    rewardTiers->Clear();
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (sorted[i])
            sorted[i]->SetIndex(static_cast<int32_t>(i));
        rewardTiers->Add(sorted[i]);
    }
    return true;
}

JsonObject* EventTimeTier::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(SecondsKey(), zelkor::Box(seconds));
    GenericJson::PutList(TiersKey(), rewardTiers, dictionary);
    return dictionary;
}

// Definition --------------------------------------------------------------

namespace
{

// Reads epoch seconds as a UTC time. A missing entry returns kept, so reading over a filled
// definition leaves alone the times that the new dictionary does not name.
DateTime ReadTime(JsonObject* dictionary, String* key, DateTime kept)
{
    bool found = false;
    const int64_t seconds = JsonDict::TryGetLong(dictionary, key, found, 0);
    if (!found)
        return kept;
    // Out of the calendar's range: the time stays as it was.
    constexpr int64_t kFirst = -DateTime::kUnixEpochTicks / System::TimeSpan::kTicksPerSecond;
    constexpr int64_t kLast = (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / System::TimeSpan::kTicksPerSecond;
    // Checked in seconds, before the conversion to ticks multiplies the number.
    if (seconds < kFirst || seconds > kLast)
        return kept;
    // The kind is set to Utc so that the later ToLocalTime and ToUniversalTime calls know which
    // way to convert.
    return DateTime::FromTicks(JsonDict::FromEpochSeconds(seconds).get_Ticks(), System::DateTimeKind::Utc);
}

// A local event holds local times after reading, so they are turned back to UTC before the seconds
// are taken.
void PutTime(JsonObject* dictionary, String* key, DateTime date)
{
    dictionary->Add(key, zelkor::Box(JsonDict::ToEpochSeconds(date.ToUniversalTime())));
}

// Clamps where a plain cast would wrap: 3,000,000,000 becomes 2,147,483,647 and not a negative
// number.
int32_t ToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

void EventDefinition::Ctor()
{
    Object::Ctor();
    // Stays -1 until an id is given or a dictionary is read; a dictionary with no id entry sets 0.
    id = -1;
    version = 0;
    entryName = nullptr;
    timeKind = TimeKind::Utc;
    announceTime = startTime = endTime = DateTime::MinValue();
    theme = zelkor::New<EventTheme>();
    runParameters = nullptr;
    displayName = caption = nullptr;
    rewardBundles = List<RewardBundle*>::New();
    participationTier = zelkor::New<EventRewardTier>();
    timeTiers = List<EventTimeTier*>::New();
    goal = zelkor::New<ChallengeInfo>(String::Empty());
    runSettings = zelkor::New<RunSettings>();
    requirement = zelkor::New<DeviceRequirement>();
    requirementMet = false;
    entryMemoryOk = false;
    // The entries start as null, for which NoticeText uses the default text.
    noticeTexts = System::Array<String*>::New(kNoticeCount);
    noticeDelaySeconds = kDefaultNoticeDelay;
    endingSoonSeconds = kDefaultEndingSoon;
    noticeMinSeconds = kDefaultNoticeMin;
    reminderSeconds = kDefaultReminder;
    offerIntervalSeconds = kDefaultOfferInterval;
    activeTiers = List<EventRewardTier*>::New();
}

void EventDefinition::Ctor(int64_t eventId)
{
    Ctor();
    id = eventId;
}

void EventDefinition::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

// The result of LoadFromJson is dropped: empty or unparsable text leaves a definition with the
// defaults and an id of -1.
void EventDefinition::Ctor(String* json)
{
    Ctor();
    LoadFromJson(json);
}

Dravik::VersionNumber* EventDefinition::MinimumVersion()
{
    return zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
}

// Returns false for empty text, a parse failure or a null dictionary, and leaves the definition
// unchanged in these cases. True means that the text was parsed, not that any particular entry was
// in it.
bool EventDefinition::LoadFromJson(String* text)
{
    if (String::IsNullOrEmpty(text))
        return false;
    JsonObject* dictionary = nullptr;
    // Only the parsing is guarded, and no field has changed by then. An exception from
    // FromDictionary goes on to the caller.
    try
    {
        dictionary = Dravik::Json::DeserializeDictionary(text);
    }
    catch (const zelkor::Thrown<System::Exception>& failure)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("An event definition does not parse: {0}"),
                                    failure.Exception()->get_Message());
        return false;
    }
    if (!dictionary)
        return false;
    FromDictionary(dictionary);
    return true;
}

String* EventDefinition::NoticeKey(int32_t index)
{
    switch (index)
    {
    case 0:
        return ZSTR("notice1");
    case 1:
        return ZSTR("notice2");
    case 2:
        return ZSTR("notice3");
    case 3:
        return ZSTR("notice4");
    case 4:
        return ZSTR("notice5");
    case 5:
        return ZSTR("notice6");
    // Index 6 and any index without a case of its own end here. A notice added to the array needs
    // its own case here and in DefaultNoticeText, or two notices would share one key.
    default:
        return ZSTR("notice7");
    }
}

String* EventDefinition::DefaultNoticeText(int32_t index)
{
    switch (index)
    {
    case 0:
        return ZSTR("You can climb to the next reward in {0}!");
    case 1:
        return ZSTR("Only {0} left in {1}!");
    case 2:
        return ZSTR("Your reward in {0} is slipping away: play now to keep it!");
    case 3:
        return ZSTR("{0} has ended: claim your rewards!");
    case 4:
        return ZSTR("{0} starts soon!");
    default:
        return ZSTR("{0} left: play the event now!");
    }
}

// Fills {0} with first and {1} with second, a null one counting as empty. The default text at
// index 1, with "2h" and "Cup", gives "Only 2h left in Cup!". index must be a valid place in
// noticeTexts, since the array is read before any default applies.
String* EventDefinition::NoticeText(int32_t index, String* first, String* second)
{
    String* stored = (*noticeTexts)[index];
    String* format = String::IsNullOrEmpty(stored) ? DefaultNoticeText(index) : stored;
    if (format != DefaultNoticeText(index) && format->IndexOf(ZSTR("{0}")) < 0)
        return format;
    // Downloaded texts: only the two markers are filled, any other brace
    // stays as written (a format of them could fail).
    String* a = first ? first : String::Empty();
    String* b = second ? second : String::Empty();
    // Scanning by byte is enough, because no byte of a longer UTF-8 character equals a brace or a
    // digit.
    const std::string text = format->ToUtf8();
    const std::string fills[2] = {a->ToUtf8(), b->ToUtf8()};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '{' && i + 2 < text.size() && (text[i + 1] == '0' || text[i + 1] == '1') && text[i + 2] == '}')
        {
            // The fill goes straight to the output and is not scanned again, so a name containing
            // "{1}" appears as written.
            out += fills[text[i + 1] - '0'];
            // Steps over the digit and the closing brace; the loop's own increment passes the
            // opening one.
            i += 2;
        }
        else
            out += text[i];
    return String::New(out);
}

// Reads over the present state and returns true whatever the dictionary holds. Absent texts,
// numbers and notices go back to their fallbacks, while absent times, theme, bundles and run
// parameters keep what they held.
bool EventDefinition::FromDictionary(JsonObject* dictionary)
{
    JsonObject* nested = nullptr;
    // requirementMet is worked out only when a requirement is present and reads successfully;
    // otherwise it keeps its earlier value, which is false after Ctor().
    if (JsonDict::TryGetDictionary(dictionary, RequirementKey(), nested) && nested &&
        requirement->FromDictionary(nested))
    {
        // The replacement comes before IsMet, so that while the application is playing the check
        // does not run against an invalid minimum.
        if (OrvexEngine::Application::get_isPlaying() && requirement->AppVersions &&
            !zelkor::NotNull(requirement->AppVersions->minimum)->IsValid())
            requirement->AppVersions->minimum = MinimumVersion();
        requirementMet = requirement->IsMet(GameDataManager::GetDataContext());
    }
    id = JsonDict::GetLong(dictionary, IdKey(), 0);
    version = JsonDict::GetInt(dictionary, VersionKey(), 0);
    entryName = JsonDict::GetString(dictionary, EntryNameKey(), String::Empty());
    displayName = JsonDict::GetString(dictionary, DisplayNameKey(), String::Empty());
    caption = JsonDict::GetString(dictionary, CaptionKey(), String::Empty());
    timeKind = GenericJson::GetEnum(dictionary, TimeKindKey(), TimeKind::Utc);

    startTime = ReadTime(dictionary, StartKey(), startTime);
    announceTime = ReadTime(dictionary, AnnounceKey(), announceTime);
    endTime = ReadTime(dictionary, EndKey(), endTime);
    // Only Local is converted; Utc and Unspecified keep the times as ReadTime gave them. timeKind
    // therefore has to be read before this point.
    if (timeKind == TimeKind::Local)
    {
        startTime = startTime.ToLocalTime();
        announceTime = announceTime.ToLocalTime();
        endTime = endTime.ToLocalTime();
    }

    // Each read makes a new goal, after displayName because it is given that name. The fallbacks
    // 1, 0 and 3 below match what ToDictionary writes for a null goal.
    goal = zelkor::New<ChallengeInfo>(displayName);
    goal->mode = static_cast<ChallengeMode>(JsonDict::GetInt(dictionary, GoalModeKey(), 1));
    goal->subject = static_cast<ChallengeSubject>(JsonDict::GetInt(dictionary, GoalSubjectKey(), 0));
    goal->kind = static_cast<ChallengeKind>(JsonDict::GetInt(dictionary, GoalKindKey(), 3));

    JsonList* bundles = nullptr;
    if (JsonDict::TryGetList(dictionary, BundlesKey(), bundles) && bundles)
    {
        // Cleared only when the dictionary brings a list, so a second read replaces the bundles
        // and does not append to them. Elements that are not objects are skipped and do not count
        // in BuildTierList's comparison.
        rewardBundles->Clear();
        for (System::Object* element : *bundles)
            if (auto* object = zelkor::As<JsonObject>(element))
            {
                auto* bundle = zelkor::New<RewardBundle>();
                bundle->FromDictionary(object);
                rewardBundles->Add(bundle);
            }
    }
    participationTier->rewardId = JsonDict::GetString(dictionary, ParticipationRewardKey(), String::Empty());
    // Set directly and not through SetThreshold, so the text is independent of the participation
    // tier's number, which is not read here.
    participationTier->thresholdText = JsonDict::GetString(dictionary, ParticipationTextKey(), String::Empty());
    GenericJson::TryGetList(dictionary, TimeTiersKey(), timeTiers);
    if (JsonDict::TryGetDictionary(dictionary, ThemeKey(), nested) && nested)
        theme->FromDictionary(nested);
    if (JsonDict::TryGetDictionary(dictionary, RunSettingsKey(), nested) && nested)
        runSettings->FromDictionary(nested);

    // An absent notice is kept as null and not as its default text, leaving the choice to
    // NoticeText.
    for (int32_t i = 0; i < kNoticeCount - 1; ++i)
        (*noticeTexts)[i] = JsonDict::GetString(dictionary, NoticeKey(i), nullptr);
    // Read as 64-bit numbers and then clamped, so an oversized delay stops at the int32 limit.
    noticeDelaySeconds = ToInt32(JsonDict::GetLong(dictionary, NoticeDelayKey(), kDefaultNoticeDelay));
    endingSoonSeconds = ToInt32(JsonDict::GetLong(dictionary, EndingSoonKey(), kDefaultEndingSoon));
    noticeMinSeconds = ToInt32(JsonDict::GetLong(dictionary, NoticeMinKey(), kDefaultNoticeMin));
    reminderSeconds = ToInt32(JsonDict::GetLong(dictionary, ReminderKey(), kDefaultReminder));
    (*noticeTexts)[kNoticeCount - 1] = JsonDict::GetString(dictionary, NoticeKey(kNoticeCount - 1), nullptr);
    offerIntervalSeconds = ToInt32(JsonDict::GetLong(dictionary, OfferIntervalKey(), kDefaultOfferInterval));
    if (!runParameters)
        runParameters = JsonObject::New();
    // Merged key by key: with a=1 and b=2 held, reading b=3 and c=4 leaves a=1, b=3 and c=4.
    if (JsonDict::TryGetDictionary(dictionary, RunParametersKey(), nested) && nested)
        for (JsonObject::Member member : *nested)
            runParameters->Set(member.Key, member.Value);
    return true;
}

// Writes under the same keys that FromDictionary reads, with null strings as empty ones.
// requirementMet is not written, since a read works it out again from the requirement.
JsonObject* EventDefinition::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(IdKey(), zelkor::Box(id));
    dictionary->Add(VersionKey(), zelkor::Box(version));
    dictionary->Add(EntryNameKey(), entryName ? entryName : String::Empty());
    dictionary->Add(DisplayNameKey(), displayName ? displayName : String::Empty());
    dictionary->Add(CaptionKey(), caption ? caption : String::Empty());
    dictionary->Add(TimeKindKey(), zelkor::Box(timeKind));
    PutTime(dictionary, StartKey(), startTime);
    PutTime(dictionary, AnnounceKey(), announceTime);
    PutTime(dictionary, EndKey(), endTime);
    dictionary->Add(GoalModeKey(), zelkor::Box(goal ? static_cast<int32_t>(goal->mode) : 1));
    dictionary->Add(GoalSubjectKey(), zelkor::Box(goal ? static_cast<int32_t>(goal->subject) : 0));
    dictionary->Add(GoalKindKey(), zelkor::Box(goal ? static_cast<int32_t>(goal->kind) : 3));
    GenericJson::PutList(BundlesKey(), rewardBundles, dictionary);
    dictionary->Add(ParticipationRewardKey(),
                    participationTier->rewardId ? participationTier->rewardId : String::Empty());
    dictionary->Add(ParticipationTextKey(),
                    participationTier->thresholdText ? participationTier->thresholdText : String::Empty());
    GenericJson::PutList(TimeTiersKey(), timeTiers, dictionary);
    dictionary->Add(ThemeKey(), theme->ToDictionary());
    dictionary->Add(RunSettingsKey(), runSettings->ToDictionary());
    dictionary->Add(RequirementKey(), requirement->ToDictionary());
    dictionary->Add(RunParametersKey(), runParameters ? runParameters : JsonObject::New());
    for (int32_t i = 0; i < kNoticeCount - 1; ++i)
    {
        String* text = (*noticeTexts)[i];
        // A notice equal to its default is left out; it reads back as null and NoticeText then
        // gives the same words.
        if (!String::IsNullOrEmpty(text) && !String::Equals(text, DefaultNoticeText(i)))
            dictionary->Add(NoticeKey(i), text);
    }
    // The fallbacks have to be the constants that FromDictionary uses, or a value left out here
    // would read back as a different one.
    for (auto [key, value, fallback] : {std::tuple{NoticeDelayKey(), noticeDelaySeconds, kDefaultNoticeDelay},
                                        std::tuple{EndingSoonKey(), endingSoonSeconds, kDefaultEndingSoon},
                                        std::tuple{NoticeMinKey(), noticeMinSeconds, kDefaultNoticeMin},
                                        std::tuple{ReminderKey(), reminderSeconds, kDefaultReminder}})
        if (value != fallback)
            dictionary->Add(key, zelkor::Box(value));
    String* seventh = (*noticeTexts)[kNoticeCount - 1];
    if (!String::IsNullOrEmpty(seventh) && !String::Equals(seventh, DefaultNoticeText(kNoticeCount - 1)))
        dictionary->Add(NoticeKey(kNoticeCount - 1), seventh);
    if (offerIntervalSeconds != kDefaultOfferInterval)
        dictionary->Add(OfferIntervalKey(), zelkor::Box(offerIntervalSeconds));
    return dictionary;
}

// Fills tiers with the participation tier, then the chosen time tier's tiers in their sorted
// order. They are the definition's own objects, so changing one changes the definition. The list
// passed in must not be a time tier's own rewardTiers, which the Clear would empty before it is
// read.
bool EventDefinition::BuildTierList(int32_t timeTierIndex, List<EventRewardTier*>* tiers)
{
    zelkor::NotNull(tiers)->Clear();
    tiers->Add(participationTier);
    // An index out of range or a null time tier leaves the participation tier alone in the list.
    if (timeTierIndex >= 0 && timeTierIndex < timeTiers->get_Count())
        if (EventTimeTier* timeTier = (*timeTiers)[timeTierIndex])
            for (EventRewardTier* tier : *timeTier->rewardTiers)
                tiers->Add(tier);
    // True when there is one bundle for each tier: four reward tiers and the participation tier
    // need five bundles. The list stays filled when the result is false.
    return tiers->get_Count() == rewardBundles->get_Count();
}

} // namespace Quenmoor
