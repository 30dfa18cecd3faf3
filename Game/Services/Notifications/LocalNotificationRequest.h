#pragma once
// The records of a local notification: the request the game schedules
// (alert text, fire date in UTC, badge, repeat, kind and text entries) and
// the received notification that carries its texts, kind and entries back
// when the player opens the game from it. Both read and write the same JSON
// keys, so the request's JSON, stored in the platform notification, rebuilds
// the received record.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Dravik
{

enum class NotificationRepeat : int32_t
{
    None = 0,
    Minute = 1,
    Hour = 2,
    Day = 3,
    Week = 4,
    Month = 5,
    Year = 6,
};

class NotificationKeys final
{
public:
    static System::String* NameKey();
    static System::String* BodyKey();
    static System::String* TagKey();
    static System::String* BadgeNumberKey();
    static System::String* FireDateKey();
    static System::String* UserInfoKey();
    static System::String* RepeatKey();
    static System::String* KindKey();
};

class LocalNotificationRequest final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(LocalNotificationRequest, System::Object)

    using String = System::String;
    using DateTime = System::DateTime;
    using TextDictionary = System::Collections::Generic::Dictionary<String*, String*>;

    void Ctor();
    // A local fire date (an unspecified one taken as local).
    static LocalNotificationRequest* Create(DateTime fireDate, String* body, int32_t kind, String* tag);
    // A UTC fire date (an unspecified one taken as UTC).
    static LocalNotificationRequest* CreateUtc(DateTime fireDate, String* body, int32_t kind, String* tag);
    void SetFireDate(DateTime date);
    void SetFireDateUtc(DateTime date);

    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;
    bool FromJson(JsonObject* dictionary) { return FromDictionary(dictionary); }
    JsonObject* ToJson() { return ToDictionary(); }

    String* Name;
    String* Body;
    String* Tag;
    int32_t BadgeNumber;
    TextDictionary* UserInfo;
    DateTime FireDateUtc;
    int32_t Repeat;
    int32_t Kind;
};

// Also the payload of the notification manager (Text1 to Text3 are Name,
// Body and Tag; Id is Kind; UserData is UserInfo).
class ReceivedNotification final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(ReceivedNotification, System::Object)

    using String = System::String;
    using TextDictionary = System::Collections::Generic::Dictionary<String*, String*>;

    void Ctor();

    // Absent texts read empty, an absent kind 0; absent entries are kept.
    // Entries that are no JSON object read as none, with a warning.
    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;
    bool FromJson(JsonObject* dictionary) { return FromDictionary(dictionary); }
    JsonObject* ToJson() { return ToDictionary(); }

    // False and null for a null dictionary.
    static bool TryCreate(JsonObject* dictionary, ReceivedNotification*& notification);
    // Adds the entries, replacing equal keys; false for null.
    bool SetUserData(TextDictionary* entries);

    static String* LogTag();

    String* Name;
    String* Body;
    String* Tag;
    int32_t Kind;
    TextDictionary* UserInfo;
};

using LocalNotificationPayload = ReceivedNotification;

} // namespace Dravik

ZELKOR_ENUM(Dravik::NotificationRepeat);
