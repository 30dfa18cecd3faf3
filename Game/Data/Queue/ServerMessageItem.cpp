/*
 * Turns a server's JSON text into a popup item, decides whether the player should get it, shows it
 * and carries out its action and rewards. FromDictionary fills the fields with defaults for bad
 * values, and ToDictionary writes back only what differs from them. IsEligible is the test for
 * entering the queue; CanShow repeats it and adds the version rule and the start time. Show leads,
 * through popup callbacks or system alert events, to OnAccept or OnDecline, which finish in the
 * base class's answer.
 */
#include "Game/Data/Queue/ServerMessageItem.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Data/Queue/AudienceAndLinks.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/QueryBuilder.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Services/Platform/ServiceHook.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/Application.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ServerMessageItem, "", "ServerMessageItem", "Game")
{
    using Quenmoor::ServerMessageItem;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(active, Public);
    ZELKOR_FIELD(audience, Public);
    ZELKOR_FIELD(messageText, Public);
    ZELKOR_FIELD(acceptText, Public);
    ZELKOR_FIELD(declineText, Public);
    ZELKOR_FIELD(linkBase, Public);
    ZELKOR_FIELD(linkParameters, Public);
    ZELKOR_FIELD(rewardCurrency0, Public);
    ZELKOR_FIELD(rewardCurrency1, Public);
    ZELKOR_FIELD(versionText, Public);
    ZELKOR_FIELD(version, Public);
    ZELKOR_FIELD(versionRule, Public);
    ZELKOR_FIELD(action, Public);
    ZELKOR_FIELD(actionParameters, Public);
    ZELKOR_FIELD(useSystemAlert, Public);
    ZELKOR_FIELD(secondText, Public);
    ZELKOR_FIELD(popupStyle, Public);
    ZELKOR_FIELD(imageName, Public);
    ZELKOR_FIELD(imageFlagA, Public);
    ZELKOR_FIELD(imageFlagB, Public);
    ZELKOR_FIELD(datesAsLocalClock, Public);
    ZELKOR_FIELD(startSeconds, Public);
    ZELKOR_FIELD(endSeconds, Public);
    ZELKOR_FIELD(hasStart, Public);
    ZELKOR_FIELD(hasEnd, Public);
    ZELKOR_FIELD(checkObsolete, Public);
    ZELKOR_FIELD(conditions, Public);
    ZELKOR_FIELD(rewardItems, Public);
    ZELKOR_FIELD(rewardTitle, Public);
    // The two alert delegates exist only while this item listens to a system alert, so they are
    // kept out of serialization.
    ZELKOR_FIELD(alertChosen, Private).NotSerialized();
    ZELKOR_FIELD(alertOther, Private).NotSerialized();
    ZELKOR_METHOD(IsEligible);
    ZELKOR_METHOD(BuildMessageLink);
    ZELKOR_METHOD(PerformAction);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonList;
using Dravik::JsonObject;
using Dravik::VersionNumber;
using System::DateTime;
using System::Object;
using System::String;

namespace
{
// Outside data: a value of the wrong type takes the default.
Object* ValueOf(JsonObject* dictionary, const char* key)
{
    // An absent key and a stored null both come back as null, so the readers below treat them
    // alike.
    Object* value = nullptr;
    dictionary->TryGetValue(String::New(key), value);
    return value;
}

Object* Lookup(JsonObject* dictionary, String* key)
{
    Object* value = nullptr;
    dictionary->TryGetValue(key, value);
    return value;
}

// Both boxed widths count as integers, because PutInt writes 64-bit boxes while other sources may
// hold 32-bit ones. Text such as "5" and floating-point numbers do not count.
bool IsInteger(Object* value)
{
    return value &&
           (value->GetClass() == zelkor::ClassOf<int64_t>() || value->GetClass() == zelkor::ClassOf<int32_t>());
}

// Call only after IsInteger has accepted the value: null would crash, and anything but a 64-bit
// box is unboxed as 32-bit.
int64_t IntegerOf(Object* value)
{
    return value->GetClass() == zelkor::ClassOf<int64_t>() ? zelkor::Unbox<int64_t>(value)
                                                           : static_cast<int64_t>(zelkor::Unbox<int32_t>(value));
}

int32_t ReadInt(JsonObject* dictionary, const char* key, int32_t fallback)
{
    Object* value = ValueOf(dictionary, key);
    if (!IsInteger(value))
        return fallback;
    const int64_t number = IntegerOf(value);
    // A number too large for 32 bits takes the fallback instead of wrapping: 3000000000 in "id"
    // reads as 0.
    return number < INT32_MIN || number > INT32_MAX ? fallback : static_cast<int32_t>(number);
}

bool ReadBool(JsonObject* dictionary, const char* key)
{
    Object* value = ValueOf(dictionary, key);
    // Only a real JSON boolean counts, so 1 or "true" reads as false.
    return value && value->GetClass() == zelkor::ClassOf<bool>() && zelkor::Unbox<bool>(value);
}

String* ReadString(JsonObject* dictionary, const char* key)
{
    auto* text = zelkor::As<String>(ValueOf(dictionary, key));
    return text ? text : String::Empty();
}

JsonObject* ReadObject(JsonObject* dictionary, const char* key)
{
    return zelkor::As<JsonObject>(ValueOf(dictionary, key));
}

// A currency amount outside 1..1,000,000 grants nothing.
int32_t ReadAmount(JsonObject* dictionary, const char* key)
{
    Object* value = ValueOf(dictionary, key);
    // An absent amount is normal and stays silent; a present one that is refused gets logged. So
    // 1000000 is accepted, while 1000001, 0 and "50" are logged and read as 0.
    if (!value)
        return 0;
    if (IsInteger(value))
    {
        const int64_t amount = IntegerOf(value);
        if (amount >= 1 && amount <= ServerMessageItem::kMaxCurrencyReward)
            return static_cast<int32_t>(amount);
    }
    DravikLog::LogError(GameRegistry::LogTag(), ZSTR("Server message reward {0} refused"), value);
    return 0;
}

void Put(JsonObject* dictionary, const char* key, Object* value)
{
    dictionary->Add(String::New(key), value);
}

void PutText(JsonObject* dictionary, const char* key, String* text)
{
    // Empty text is left out, and ReadString gives empty text for the absent key, so the round
    // trip keeps the value.
    if (!String::IsNullOrEmpty(text))
        Put(dictionary, key, text);
}

void PutFlag(JsonObject* dictionary, const char* key, bool flag)
{
    if (flag)
        Put(dictionary, key, zelkor::Box(true));
}

void PutInt(JsonObject* dictionary, const char* key, int64_t number, int64_t fallback)
{
    // The fallback must be the same one FromDictionary uses for this key; otherwise an omitted
    // value would come back changed.
    if (number != fallback)
        Put(dictionary, key, zelkor::Box(number));
}

bool IsWebLink(String* link)
{
    if (!link)
        return false;
    const std::string text = link->ToUtf8();
    auto startsWith = [&text](const char* scheme)
    {
        const size_t length = std::char_traits<char>::length(scheme);
        if (text.size() < length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}
} // namespace

String* ServerMessageItem::attributeKey()
{
    return ZSTR("attribute");
}
String* ServerMessageItem::operatorKey()
{
    return ZSTR("operator");
}
String* ServerMessageItem::valuesKey()
{
    return ZSTR("values");
}
String* ServerMessageItem::ownedItemKey()
{
    return ZSTR("ownedItem");
}
String* ServerMessageItem::specialItemKey()
{
    return ZSTR("specialItem");
}
String* ServerMessageItem::selectedItemAttribute()
{
    return ZSTR("selectedItem");
}
String* ServerMessageItem::contentAttribute()
{
    return ZSTR("content");
}
String* ServerMessageItem::includeOperator()
{
    return ZSTR("in");
}
String* ServerMessageItem::excludeOperator()
{
    return ZSTR("notIn");
}
String* ServerMessageItem::hookAction()
{
    return ZSTR("page");
}
String* ServerMessageItem::hookWithControlsAction()
{
    return ZSTR("pageWithControls");
}
String* ServerMessageItem::openLinkAction()
{
    return ZSTR("openLink");
}
String* ServerMessageItem::rewardSource()
{
    return ZSTR("serverMessage");
}

void ServerMessageItem::Ctor()
{
    // The base constructor comes first because it sets kind to None, which the next line replaces.
    QueuedPopupItem::Ctor();
    kind = PopupItemKind::ServerMessage;
    category = PopupCategory::Normal;
    active = false;
    audience = nullptr;
    messageText = acceptText = declineText = linkBase = versionText = action = secondText = imageName = rewardTitle =
        String::Empty();
    linkParameters = zelkor::New<Strings>();
    rewardCurrency0 = rewardCurrency1 = 0;
    version = zelkor::New<VersionNumber>();
    versionRule = kNoRule;
    actionParameters = nullptr;
    useSystemAlert = imageFlagA = imageFlagB = datesAsLocalClock = checkObsolete = false;
    popupStyle = kTextStyle;
    startSeconds = endSeconds = 0;
    hasStart = hasEnd = false;
    conditions = nullptr;
    rewardItems = zelkor::New<JsonList>();
}

void ServerMessageItem::Ctor(String* text)
{
    // Defaults are set before parsing, so text that is not a JSON object leaves a complete but
    // inactive item that IsEligible refuses.
    Ctor();
    if (JsonObject* dictionary = Dravik::JsonDict::ParseObject(text))
        FromDictionary(dictionary);
}

bool ServerMessageItem::FromDictionary(JsonObject* d)
{
    if (!d)
        return false;
    // Each key is read with its default, so filling an item a second time carries over no server
    // value from the first. Audience, conditions and actionParameters point at the objects inside
    // the given dictionary and are not copied.
    id = ReadInt(d, "id", 0);
    active = ReadBool(d, "active");
    title = ReadString(d, "title");
    acceptText = ReadString(d, "acceptText");
    audience = ReadObject(d, "audience");
    messageText = ReadString(d, "messageText");
    const int32_t readCategory = ReadInt(d, "category", static_cast<int32_t>(PopupCategory::Normal));
    // The range test precedes the cast, so no undeclared category can arise: 0 to 2 are taken,
    // while 7 or -1 becomes Normal.
    category = readCategory >= 0 && readCategory <= static_cast<int32_t>(PopupCategory::Normal)
                   ? static_cast<PopupCategory>(readCategory)
                   : PopupCategory::Normal;
    declineText = ReadString(d, "declineText");
    linkBase = ReadString(d, "linkBase");
    linkParameters = zelkor::New<Strings>();
    // Entries that are not strings are dropped one by one; the rest keep their order, which is
    // also the order of the link's parameters.
    if (auto* names = zelkor::As<JsonList>(ValueOf(d, "linkParameters")))
        for (Object* name : *names)
            if (auto* text = zelkor::As<String>(name))
                linkParameters->Add(text);
    rewardCurrency0 = ReadAmount(d, "rewardCurrency0");
    rewardCurrency1 = ReadAmount(d, "rewardCurrency1");
    versionText = ReadString(d, "versionText");
    // The parsed version is derived from versionText and is not written by ToDictionary. With no
    // text it stays a default VersionNumber.
    version = zelkor::New<VersionNumber>();
    if (!String::IsNullOrEmpty(versionText))
        version->Parse(versionText);
    versionRule = ReadInt(d, "versionRule", kNoRule);
    action = ReadString(d, "action");
    actionParameters = ReadObject(d, "actionParameters");
    useSystemAlert = ReadBool(d, "useSystemAlert");
    secondText = ReadString(d, "secondText");
    popupStyle = ReadInt(d, "popupStyle", kTextStyle);
    imageName = ReadString(d, "imageName");
    imageFlagA = ReadBool(d, "imageFlagA");
    imageFlagB = ReadBool(d, "imageFlagB");
    datesAsLocalClock = ReadBool(d, "datesAsLocalClock");
    Object* start = ValueOf(d, "startTime");
    // The flag tells an absent time from a real 0, which means the start of 1970. A time that is
    // not an integer counts as absent, so the message is then unlimited on that side.
    hasStart = IsInteger(start);
    startSeconds = hasStart ? IntegerOf(start) : 0;
    Object* end = ValueOf(d, "endTime");
    hasEnd = IsInteger(end);
    endSeconds = hasEnd ? IntegerOf(end) : 0;
    checkObsolete = ReadBool(d, "checkObsolete");
    conditions = ReadObject(d, "conditions");
    rewardItems = zelkor::New<JsonList>();
    // Only JSON objects are kept as reward entries; a stray number or text in the list is skipped.
    if (auto* rewards = zelkor::As<JsonList>(ValueOf(d, "rewardItems")))
        for (Object* reward : *rewards)
            if (zelkor::As<JsonObject>(reward))
                rewardItems->Add(reward);
    rewardTitle = ReadString(d, "rewardTitle");
    return true;
}

// Mirrors FromDictionary key by key, so a new field has to be added to both. The audience,
// conditions, actionParameters and rewardItems objects are shared with the result, and changing
// them there changes this item.
JsonObject* ServerMessageItem::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    PutInt(d, "id", id, 0);
    PutFlag(d, "active", active);
    PutText(d, "title", title);
    PutText(d, "acceptText", acceptText);
    if (audience)
        Put(d, "audience", audience);
    PutText(d, "messageText", messageText);
    PutInt(d, "category", static_cast<int32_t>(category), static_cast<int32_t>(PopupCategory::Normal));
    PutText(d, "declineText", declineText);
    PutText(d, "linkBase", linkBase);
    if (linkParameters->Count() > 0)
    {
        // The typed string list is copied into a JsonList, the type FromDictionary looks for under
        // this key.
        auto* names = zelkor::New<JsonList>();
        for (String* name : *linkParameters)
            names->Add(name);
        Put(d, "linkParameters", names);
    }
    PutInt(d, "rewardCurrency0", rewardCurrency0, 0);
    PutInt(d, "rewardCurrency1", rewardCurrency1, 0);
    PutText(d, "versionText", versionText);
    PutInt(d, "versionRule", versionRule, kNoRule);
    PutText(d, "action", action);
    if (actionParameters)
        Put(d, "actionParameters", actionParameters);
    PutFlag(d, "useSystemAlert", useSystemAlert);
    PutText(d, "secondText", secondText);
    PutInt(d, "popupStyle", popupStyle, kTextStyle);
    PutText(d, "imageName", imageName);
    PutFlag(d, "imageFlagA", imageFlagA);
    PutFlag(d, "imageFlagB", imageFlagB);
    PutFlag(d, "datesAsLocalClock", datesAsLocalClock);
    // Written whenever the flag is set, even for 0 seconds, so that an explicit time is not lost
    // as a default.
    if (hasStart)
        Put(d, "startTime", zelkor::Box(startSeconds));
    if (hasEnd)
        Put(d, "endTime", zelkor::Box(endSeconds));
    PutFlag(d, "checkObsolete", checkObsolete);
    if (conditions)
        Put(d, "conditions", conditions);
    if (rewardItems->Count() > 0)
        Put(d, "rewardItems", rewardItems);
    PutText(d, "rewardTitle", rewardTitle);
    return d;
}

String* ServerMessageItem::ToJsonText()
{
    return Dravik::Json::Serialize(ToDictionary(), false);
}

// ---- Times ----------------------------------------------------------------

DateTime ServerMessageItem::ToLocal(int64_t seconds)
{
    // Out-of-range seconds clamp to the date range's ends.
    constexpr int64_t kMaxSeconds = 250000000000LL;
    if (seconds < -kMaxSeconds)
        seconds = -kMaxSeconds;
    if (seconds > kMaxSeconds)
        seconds = kMaxSeconds;
    // The clamp above keeps the multiplication within 64 bits: at ten million ticks a second,
    // 250000000000 seconds make 2.5e18 ticks. The negative end falls below tick 0 even after the
    // epoch is added, so it is raised to 0.
    int64_t ticks = DateTime::kUnixEpochTicks + seconds * System::TimeSpan::kTicksPerSecond;
    if (ticks < 0)
        ticks = 0;
    // Here the seconds name a wall-clock time, not an instant. For example 1700000000 is 22:13:20
    // on 14 November 2023 on every player's own clock; without the flag it is that moment in UTC,
    // shifted to the local zone.
    if (datesAsLocalClock)
        return DateTime::FromTicks(ticks, System::DateTimeKind::Local);
    return DateTime::FromTicks(ticks, System::DateTimeKind::Utc).ToLocalTime();
}

DateTime ServerMessageItem::StartTime()
{
    // Without a start the earliest date is returned, so the comparison in CanShow passes at once.
    return hasStart ? ToLocal(startSeconds) : DateTime::MinValue();
}

DateTime ServerMessageItem::EndTime()
{
    return hasEnd ? ToLocal(endSeconds) : DateTime::MinValue();
}

// ---- Eligibility ----------------------------------------------------------

bool ServerMessageItem::IsEligible()
{
    // The start time and version rule are left out on purpose of queuing: a message that begins
    // tomorrow can be queued today and wait for CanShow.
    return active && !IsExpired() && !IsObsolete() && MatchesConditions() && AudienceFilter::Matches(audience);
}

bool ServerMessageItem::MatchesConditions()
{
    if (!conditions)
        return true;
    String* attribute = zelkor::As<String>(Lookup(conditions, attributeKey()));
    String* op = zelkor::As<String>(Lookup(conditions, operatorKey()));
    // Conditions without a usable attribute do not restrict the message. They may still carry the
    // owned item that IsObsolete reads.
    if (String::IsNullOrEmpty(attribute))
        return true;
    int32_t value = -1;
    if (String::Equals(attribute, selectedItemAttribute()))
    {
        PlayerProfile* profile = GameDataManager::GetLocalProfile();
        value = profile ? profile->selectedItemId : -1;
    }
    // The value -1 stands for unknown and lets the message through. It results from another
    // attribute, a missing profile or a selected id of -1.
    if (value == -1)
        return true;
    // With item 7 selected and values 3 and 7, "in" passes and "notIn" fails. With no values list
    // nothing is listed, so "in" fails and "notIn" passes; an unknown operator passes either way.
    bool listed = false;
    if (auto* values = zelkor::As<JsonList>(Lookup(conditions, valuesKey())))
        for (Object* each : *values)
            if (IsInteger(each) && IntegerOf(each) == value)
                listed = true;
    if (op && String::Equals(op, includeOperator()))
        return listed;
    if (op && String::Equals(op, excludeOperator()))
        return !listed;
    return true;
}

bool ServerMessageItem::VersionRuleHolds()
{
    VersionNumber* game = GameDataManager::GetDataContext();
    // With no game version available the rule is still evaluated, against a default VersionNumber.
    if (!game)
        game = zelkor::New<VersionNumber>();
    // The game's version is the left side of each comparison. With game 2.1 and message 2.3, the
    // at-most rule holds and the at-least rule does not.
    switch (versionRule)
    {
    case kSameVersion:
        return game->IsEqual(version);
    case kOtherVersion:
        return !game->IsEqual(version);
    case kAtMostVersion:
        return game->IsLessOrEqual(version);
    case kAtLeastVersion:
        return game->IsGreaterOrEqual(version);
    // A rule number outside the four cases above does not hold the message back.
    default:
        return true;
    }
}

bool ServerMessageItem::CanShow()
{
    // Eligibility is tested again because the clock, the selected item and the owned items can
    // change while the message waits.
    return IsEligible() && VersionRuleHolds() && DateTime::get_Now().get_Ticks() >= StartTime().get_Ticks();
}

bool ServerMessageItem::IsExpired()
{
    // The end is exclusive: at exactly the end time the message has expired. The hasEnd test comes
    // first because EndTime returns the earliest date when there is no end, which would count as
    // expired.
    return hasEnd && DateTime::get_Now().get_Ticks() >= EndTime().get_Ticks();
}

bool ServerMessageItem::IsObsolete()
{
    // Obsolescence is opt-in: an owned item named in the conditions has no effect here unless
    // checkObsolete is set.
    if (!checkObsolete || !conditions)
        return false;
    Object* owned = Lookup(conditions, ownedItemKey());
    if (IsInteger(owned))
    {
        const int64_t item = IntegerOf(owned);
        PlayerProfile* profile = GameDataManager::GetLocalProfile();
        // The range is checked before narrowing, because 4294967301 would otherwise wrap to item 5
        // and could match something the player owns. An item of -1 means none is named.
        if (item != -1 && profile && item >= INT32_MIN && item <= INT32_MAX &&
            profile->OwnsItem(static_cast<int32_t>(item)))
            return true;
    }
    return false;
}

// ---- Showing and answers --------------------------------------------------

void ServerMessageItem::Show()
{
    // Both styles need these three texts. The decline text is optional, and its absence selects
    // the one-button form.
    if (String::IsNullOrEmpty(acceptText) || String::IsNullOrEmpty(title) || String::IsNullOrEmpty(messageText))
        return;
    ScreenManagerBase* ui = GameRegistry::uiManager ? GameRegistry::uiManager.Get() : nullptr;
    const bool oneButton = String::IsNullOrEmpty(declineText);
    if (popupStyle == kTextStyle)
    {
        // The system alert does not go through the UI manager, so it is tried before the manager
        // is tested for null.
        if (useSystemAlert)
            ShowSystemAlert();
        else if (ui && oneButton)
            ui->ShowMessagePopup(title, messageText, acceptText, AcceptCallback(), true);
        else if (ui)
            ui->ShowChoicePopup(title, messageText, declineText, DeclineCallback(), acceptText, AcceptCallback(), true);
        return;
    }
    // The picture style has no system alert form, and a style number that is neither of the two
    // shows nothing.
    if (popupStyle != kPictureStyle || !ui)
        return;
    if (oneButton)
        ui->ShowRemotePicturePopup(title, imageName, imageFlagA, messageText, secondText, acceptText, AcceptCallback(),
                                   imageFlagB);
    else
        ui->ShowRemotePictureChoicePopup(title, imageName, imageFlagA, messageText, secondText, declineText,
                                         DeclineCallback(), acceptText, AcceptCallback(), imageFlagB, 1);
}

void ServerMessageItem::ShowSystemAlert()
{
    ServerMessageItem* self = this;
    // The delegates are stored because Unsubscribe must hand back the same objects that were
    // added. Both capture this item by plain pointer, so it must outlive the subscription.
    alertChosen = Dravik::OSAlertService::DismissedCallback::Create([self](int32_t index, String* buttonTitle)
                                                                    { self->OnAlertButton(index, buttonTitle); });
    alertOther = Dravik::OSAlertService::ButtonCallback::Create([self](String* buttonTitle)
                                                                { self->OnAlertOther(buttonTitle); });
    // Listening starts before the alert is requested, so an answer cannot arrive unheard.
    Dravik::OSAlertService::add_AlertDismissed(alertChosen);
    Dravik::OSAlertService::add_SecondButtonChosen(alertOther);
    auto* buttons = zelkor::New<Strings>();
    buttons->Add(acceptText);
    // The decline button goes second, matching the second-button event that OnAlertOther handles.
    if (!String::IsNullOrEmpty(declineText))
        buttons->Add(declineText);
    Dravik::OSAlertService::Show(title, messageText, buttons);
}

void ServerMessageItem::Unsubscribe()
{
    Dravik::OSAlertService::remove_AlertDismissed(alertChosen);
    Dravik::OSAlertService::remove_SecondButtonChosen(alertOther);
}

void ServerMessageItem::OnAlertButton(int32_t, String* buttonTitle)
{
    // The declining button waits for the alert's own report of it.
    if (!buttonTitle || !String::Equals(buttonTitle, acceptText))
        return;
    // Listening must stop before the answer runs. The alert events belong to the service, not to
    // one alert, and the answer can make the store show its next item, whose alert this one would
    // otherwise hear.
    Unsubscribe();
    OnAccept();
}

void ServerMessageItem::OnAlertOther(String*)
{
    Unsubscribe();
    OnDecline();
}

void ServerMessageItem::MarkAnswered()
{
    // The answered message has left the queue the save keeps. The seen
    // number is the script's highest applied line, not raised here: a
    // message's id above it would otherwise skip the script's later gifts.
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->MarkDirty();
}

void ServerMessageItem::OnAccept()
{
    // The action and rewards run before the base answer, the reverse of the built-in items. The
    // base call comes last because it clears the store's current item and may request the next
    // one.
    PerformAction();
    MarkAnswered();
    QueuedPopupItem::OnAccept();
}

void ServerMessageItem::OnDecline()
{
    // Declining runs no action and grants nothing; it only marks the session dirty and gives the
    // base answer.
    MarkAnswered();
    QueuedPopupItem::OnDecline();
}

String* ServerMessageItem::BuildMessageLink()
{
    auto* builder = zelkor::New<Dravik::QueryBuilder>();
    builder->set_BaseAddress(linkBase ? linkBase : String::Empty());
    // A parameter the provider has no value for is left out of the link entirely.
    // LinkParameterProvider is asked at build time, so the link carries the values current at the
    // answer.
    for (String* name : *linkParameters)
        if (String* value = LinkParameterProvider::ValueOf(name))
            builder->AddParameter(name, value);
    return builder->ToString();
}

void ServerMessageItem::GrantCurrencies()
{
    // With neither amount positive there is no sound either. Amounts of 50 and 0 make one
    // AddCurrency call and one sound; two positive amounts make two calls but still one sound.
    if (rewardCurrency0 < 1 && rewardCurrency1 < 1)
        return;
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
    {
        if (rewardCurrency0 > 0)
            profile->AddCurrency(0, rewardCurrency0, rewardSource(), true);
        if (rewardCurrency1 > 0)
            profile->AddCurrency(1, rewardCurrency1, rewardSource(), true);
    }
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->PlaySound(kRewardSound, 1.0f, 1.0f, nullptr);
}

void ServerMessageItem::PerformAction()
{
    if (!String::IsNullOrEmpty(action))
    {
        // The link serves the three reserved action words. Any other action is taken as a screen
        // name and opened with actionParameters, which may be null, and the link goes unused.
        String* link = BuildMessageLink();
        if (String::Equals(action, hookAction()))
            Dravik::ServiceHook::Notify(link, false);
        else if (String::Equals(action, hookWithControlsAction()))
            Dravik::ServiceHook::Notify(link, true);
        else if (String::Equals(action, openLinkAction()))
        {
            // Only http and https links are opened. Another scheme is logged and skipped, and an
            // empty link is skipped without a log entry.
            if (IsWebLink(link))
                OrvexEngine::Application::OpenURL(link);
            else if (!String::IsNullOrEmpty(link))
                DravikLog::LogError(GameRegistry::LogTag(), ZSTR("Server message link skipped: {0}"), link);
        }
        else if (GameRegistry::uiManager)
            GameRegistry::uiManager->OpenScreen(action, actionParameters);
    }
    // Rewards do not depend on the action: a message without one, or with a skipped link, still
    // reaches this step.
    GrantCurrencies();
    // Requested last, so the reward prompt comes after any screen the action opened.
    if (rewardItems->Count() > 0 && GameRegistry::uiManager)
        GameRegistry::uiManager->OpenPromptScreen(rewardTitle, rewardItems, nullptr, false);
}

} // namespace Quenmoor
