/*
 * Builds the two notification records, fills them from JSON objects and writes them back through
 * one set of keys. A request starts from its constructor's defaults, then takes its values from
 * Create, CreateUtc or FromDictionary; its fire date is turned into UTC on the way in, so the
 * writer never has to ask which zone it is in. The received record reads a subset of the request's
 * keys and leaves the rest alone. Both readers overwrite plain fields with defaults when a key is
 * absent, but treat the text entries differently when these are unreadable.
 */
#include "Game/Services/Notifications/LocalNotificationRequest.h"

#include "Game/Services/Conditions/ScheduleCondition.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

// The records hold Repeat as a plain integer, so a number outside these seven values can be
// stored; LocalNotifications::ToCalendarUnit treats such a number as no repeat.
ZELKOR_REGISTER_ENUM(Dravik::NotificationRepeat, "Dravik", "NotificationRepeat", "Game")
{
    b.Value("None", Dravik::NotificationRepeat::None);
    b.Value("Minute", Dravik::NotificationRepeat::Minute);
    b.Value("Hour", Dravik::NotificationRepeat::Hour);
    b.Value("Day", Dravik::NotificationRepeat::Day);
    b.Value("Week", Dravik::NotificationRepeat::Week);
    b.Value("Month", Dravik::NotificationRepeat::Month);
    b.Value("Year", Dravik::NotificationRepeat::Year);
}

ZELKOR_REGISTER_CLASS(Dravik::LocalNotificationRequest, "Dravik", "LocalNotificationRequest", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Body, Public);
    ZELKOR_FIELD(Tag, Public);
    ZELKOR_FIELD(BadgeNumber, Public);
    ZELKOR_FIELD(UserInfo, Public);
    ZELKOR_FIELD(FireDateUtc, Public);
    ZELKOR_FIELD(Repeat, Public);
    ZELKOR_FIELD(Kind, Public);
    ZELKOR_METHOD(Create);
    ZELKOR_METHOD(CreateUtc);
    ZELKOR_METHOD(SetFireDate);
    ZELKOR_METHOD(SetFireDateUtc);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Dravik::ReceivedNotification, "Dravik", "ReceivedNotification", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Body, Public);
    ZELKOR_FIELD(Tag, Public);
    ZELKOR_FIELD(Kind, Public);
    ZELKOR_FIELD(UserInfo, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(SetUserData);
}

namespace Dravik
{

using System::DateTime;
using System::DateTimeKind;
using System::String;
using TextDictionary = System::Collections::Generic::Dictionary<String*, String*>;

// These keys end up in the JSON kept inside scheduled notifications. After a key changes, a
// notification scheduled earlier still carries the old one, and its value reads as absent.
String* NotificationKeys::NameKey()
{
    return ZSTR("n");
}
// Shared with the support e-mail's JSON.
String* NotificationKeys::BodyKey()
{
    return ZSTR("Body");
}
String* NotificationKeys::TagKey()
{
    return ZSTR("t");
}
String* NotificationKeys::BadgeNumberKey()
{
    return ZSTR("b");
}
String* NotificationKeys::FireDateKey()
{
    return ZSTR("f");
}
String* NotificationKeys::UserInfoKey()
{
    return ZSTR("u");
}
String* NotificationKeys::RepeatKey()
{
    return ZSTR("r");
}
String* NotificationKeys::KindKey()
{
    return ZSTR("k");
}

namespace
{

// A null source gives an empty object, so the written JSON has an object under the entries key
// even when the record has no entries.
JsonObject* ToJsonObject(TextDictionary* source)
{
    JsonObject* out = JsonObject::New();
    if (source)
        for (const auto& entry : *source)
            out->Set(entry.Key, entry.Value);
    return out;
}

// The nested object's values as texts (JSON null as the empty text); null
// when the value is no object.
TextDictionary* ReadTexts(System::Object* value)
{
    auto* nested = zelkor::As<JsonObject>(value);
    if (!nested)
        return nullptr;
    auto* texts = zelkor::New<TextDictionary>();
    // Every value is flattened to text: a number 5 becomes "5". The original kind of the value is
    // lost, so writing the entries out again gives texts only.
    for (JsonObject::Member member : *nested)
        texts->set_Item(member.Key, member.Value ? member.Value->ToString() : String::Empty());
    return texts;
}

// The second test covers a null coming back from GetString in spite of the default, so the text
// fields read through here are not null.
String* Text(JsonObject* dictionary, String* key)
{
    String* text = JsonDict::GetString(dictionary, key, String::Empty());
    return text ? text : String::Empty();
}

} // namespace

// LocalNotificationRequest ----------------------------------------------

void LocalNotificationRequest::Ctor()
{
    Name = String::Empty();
    Body = String::Empty();
    Tag = String::Empty();
    BadgeNumber = 0;
    UserInfo = zelkor::New<TextDictionary>();
    // MinValue stands for "no date yet"; FromDictionary compares against the same value to
    // recognise a failed read.
    FireDateUtc = DateTime::MinValue();
    Repeat = 0;
    Kind = -1;
}

// Name, badge, repeat and entries keep the constructor's defaults. Nothing is checked here: a null
// body or an unknown kind is stored as given and is refused only by LocalNotifications::Schedule.
LocalNotificationRequest* LocalNotificationRequest::Create(DateTime fireDate, String* body, int32_t kind, String* tag)
{
    auto* request = zelkor::New<LocalNotificationRequest>();
    request->SetFireDate(fireDate);
    request->Body = body;
    request->Kind = kind;
    request->Tag = tag;
    return request;
}

LocalNotificationRequest* LocalNotificationRequest::CreateUtc(DateTime fireDate, String* body, int32_t kind,
                                                              String* tag)
{
    auto* request = zelkor::New<LocalNotificationRequest>();
    request->SetFireDateUtc(fireDate);
    request->Body = body;
    request->Kind = kind;
    request->Tag = tag;
    return request;
}

void LocalNotificationRequest::SetFireDate(DateTime date)
{
    // SpecifyKind changes the label and not the clock time; the conversion below does the
    // shifting. In a zone two hours ahead of UTC, an unlabelled 10:00 is stored as 08:00 UTC.
    if (date.get_Kind() == DateTimeKind::Unspecified)
        date = DateTime::SpecifyKind(date, DateTimeKind::Local);
    FireDateUtc = date.ToUniversalTime();
}

void LocalNotificationRequest::SetFireDateUtc(DateTime date)
{
    // An unlabelled date must not reach ToUniversalTime, which would take it for local time and
    // shift it. In a zone two hours ahead of UTC, an unlabelled 10:00 stays 10:00, while one
    // marked local becomes 08:00.
    FireDateUtc = date.get_Kind() == DateTimeKind::Unspecified ? DateTime::SpecifyKind(date, DateTimeKind::Utc)
                                                               : date.ToUniversalTime();
}

// The dictionary must not be null. Reading into a used record resets texts, badge, repeat and kind
// when their keys are absent, while the date and the entries survive. An absent kind becomes 0,
// not the constructor's -1.
bool LocalNotificationRequest::FromDictionary(JsonObject* dictionary)
{
    Name = Text(dictionary, NotificationKeys::NameKey());
    Body = Text(dictionary, NotificationKeys::BodyKey());
    Tag = Text(dictionary, NotificationKeys::TagKey());
    BadgeNumber = JsonDict::GetInt(dictionary, NotificationKeys::BadgeNumberKey(), 0);
    // A date off the calendar keeps the one before.
    if (dictionary->ContainsKey(NotificationKeys::FireDateKey()))
    {
        const DateTime read = ScheduleCondition::ReadDate(dictionary, NotificationKeys::FireDateKey(), true);
        if (read.get_Ticks() != DateTime::MinValue().get_Ticks())
            FireDateUtc = read;
    }
    // Runs even when no date was read, so the constructor's unlabelled MinValue also leaves here
    // marked as UTC. The clock time does not move.
    FireDateUtc = DateTime::SpecifyKind(FireDateUtc, DateTimeKind::Utc);
    System::Object* entries = nullptr;
    if (dictionary->TryGetValue(NotificationKeys::UserInfoKey(), entries))
        if (TextDictionary* texts = ReadTexts(entries))
            UserInfo = texts;
    Repeat = JsonDict::GetInt(dictionary, NotificationKeys::RepeatKey(), 0);
    Kind = JsonDict::GetInt(dictionary, NotificationKeys::KindKey(), 0);
    return true;
}

// Numbers are boxed as 64-bit integers, so code that unboxes them from this object must expect
// that width and not the fields' 32 bits.
JsonObject* LocalNotificationRequest::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(NotificationKeys::NameKey(), Name);
    dictionary->Set(NotificationKeys::BodyKey(), Body);
    dictionary->Set(NotificationKeys::TagKey(), Tag);
    dictionary->Set(NotificationKeys::BadgeNumberKey(), zelkor::Box(static_cast<int64_t>(BadgeNumber)));
    JsonDict::PutDateTime(NotificationKeys::FireDateKey(), FireDateUtc, dictionary, false);
    dictionary->Set(NotificationKeys::UserInfoKey(), ToJsonObject(UserInfo));
    dictionary->Set(NotificationKeys::RepeatKey(), zelkor::Box(static_cast<int64_t>(Repeat)));
    dictionary->Set(NotificationKeys::KindKey(), zelkor::Box(static_cast<int64_t>(Kind)));
    return dictionary;
}

// ReceivedNotification --------------------------------------------------

void ReceivedNotification::Ctor()
{
    Name = String::Empty();
    Body = String::Empty();
    Tag = String::Empty();
    Kind = -1;
    UserInfo = zelkor::New<TextDictionary>();
}

String* ReceivedNotification::LogTag()
{
    return ZSTR("ReceivedNotification");
}

bool ReceivedNotification::FromDictionary(JsonObject* dictionary)
{
    Name = Text(dictionary, NotificationKeys::NameKey());
    Body = Text(dictionary, NotificationKeys::BodyKey());
    Tag = Text(dictionary, NotificationKeys::TagKey());
    Kind = JsonDict::GetInt(dictionary, NotificationKeys::KindKey(), 0);
    System::Object* entries = nullptr;
    if (dictionary->TryGetValue(NotificationKeys::UserInfoKey(), entries))
    {
        // A key that is present replaces the former entries even when its value is unreadable;
        // only an absent key keeps them.
        UserInfo = ReadTexts(entries);
        // Kept as none rather than null, so that the notification still
        // writes itself out and reaches the game.
        if (!UserInfo)
        {
            DravikLog::LogWarning(LogTag(), ZSTR("The user data is no object; read as none"));
            UserInfo = zelkor::New<TextDictionary>();
        }
    }
    return true;
}

// Badge, fire date and repeat are not written. A request read from this object would get badge 0
// and repeat 0 and keep its own date.
JsonObject* ReceivedNotification::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(NotificationKeys::NameKey(), Name);
    dictionary->Set(NotificationKeys::BodyKey(), Body);
    dictionary->Set(NotificationKeys::TagKey(), Tag);
    dictionary->Set(NotificationKeys::KindKey(), zelkor::Box(static_cast<int64_t>(Kind)));
    dictionary->Set(NotificationKeys::UserInfoKey(), ToJsonObject(UserInfo));
    return dictionary;
}

bool ReceivedNotification::TryCreate(JsonObject* dictionary, ReceivedNotification*& notification)
{
    // Cleared first, so a caller that passes in a used pointer does not keep an old record after a
    // failure.
    notification = nullptr;
    if (!dictionary)
        return false;
    notification = zelkor::New<ReceivedNotification>();
    return notification->FromDictionary(dictionary);
}

bool ReceivedNotification::SetUserData(TextDictionary* entries)
{
    if (!entries)
        return false;
    if (!UserInfo)
        UserInfo = zelkor::New<TextDictionary>();
    // Merges into the present dictionary: a=1, b=2 given b=3, c=4 becomes a=1, b=3, c=4.
    for (const auto& entry : *entries)
        UserInfo->set_Item(entry.Key, entry.Value);
    return true;
}

} // namespace Dravik
