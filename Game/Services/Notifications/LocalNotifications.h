#pragma once
// LocalNotifications: the facade through which the game schedules its local
// notifications and hears of the one that opened it. Its static operations
// reach one component on a hidden game object named after the log tag: on
// the device LocalNotificationsDevice, which works through the engine's
// notification services; elsewhere this base, whose defaults answer. Only
// kinds the game allowed are scheduled; a request's JSON travels inside the
// platform notification under PayloadKey.
#include "Game/Services/Notifications/LocalNotificationRequest.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/LocalNotification.h"

namespace Dravik
{

class LocalNotifications : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LocalNotifications, OrvexEngine::ZelkorBehaviour)

    using String = System::String;
    using ReceivedHandler = System::Delegate<void(ReceivedNotification*)>;
    using ScheduleHandler = System::Delegate<void()>;
    using Completion = System::Delegate<void()>;

    void Ctor();

    static String* LogTag();
    static String* PayloadKey();
    static String* DefaultName();
    static String* NoRequestText();
    static String* KindNotAllowedText();
    static String* NoFireDateText();
    static String* NoAlertText();
    static String* SeveralNotificationsText();
    static String* NoNotificationText();
    static String* ReceivedEventName();

    // Made on first use, with Init run once on it.
    static LocalNotifications* get_Instance();
    static LocalNotifications* Instance() { return get_Instance(); }

    template <class... V> static void Log(String* format, const V&... values);
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void AllowKind(int32_t kind);
    static void HandleLaunchNotification();
    static void ClearDelivered();
    static void CancelAll();
    // Refuses, with an error line, a null request, a kind never allowed, an
    // unset fire date and an empty alert text.
    static bool Schedule(LocalNotificationRequest* request);
    static void RequestSchedule();

    // The platform's work; the base's defaults answer off the device.
    virtual void Init() {}
    virtual void CheckLaunchNotification() {}
    virtual void ClearDeliveredNotifications() {}
    virtual void CancelAllNotifications() {}
    virtual bool ScheduleRequest(LocalNotificationRequest*) { return true; }
    virtual void SetEnabledImpl(bool value) { enabled = value; }
    virtual bool IsEnabledImpl() { return enabled; }
    void SkipOperation(String* operation, Completion* completion);

    // The engine's calendar unit of a repeat, false for none and out of range.
    static bool ToCalendarUnit(int32_t repeat, OrvexEngine::iOS::CalendarUnit& unit);

    static ReceivedHandler* NotificationReceived;
    static ScheduleHandler* ScheduleCallback;
    static zelkor::EngineRef<LocalNotifications> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool enabled;
    static bool VerboseLogging;
    static System::Collections::Generic::List<int32_t>* allowedKinds;

    static void ResetForTests();
};

class LocalNotificationsDevice final : public LocalNotifications
{
    ZELKOR_CLASS(LocalNotificationsDevice, LocalNotifications)

    void Ctor();

    void Init() override {}
    // The last delivered notification's request, rebuilt, to
    // NotificationReceived (null when there is none or it cannot be read).
    void CheckLaunchNotification() override;
    void ClearDeliveredNotifications() override;
    void CancelAllNotifications() override;
    bool ScheduleRequest(LocalNotificationRequest* request) override;

    // The request rebuilt from a platform notification's user information.
    static ReceivedNotification* ReadPayload(OrvexEngine::iOS::LocalNotification* notification);
};

// The notification manager of the game's older code is this facade.
using LocalNotificationManager = LocalNotifications;
using LocalNotificationManagerPlatform = LocalNotificationsDevice;

} // namespace Dravik

#include "Game/Services/Core/DravikLog.h"

namespace Dravik
{
template <class... V> void LocalNotifications::Log(String* format, const V&... values)
{
    DravikLog::LogInfo(LogTag(), format, values...);
}
} // namespace Dravik
