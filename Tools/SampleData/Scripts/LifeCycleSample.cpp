/*
 * Plants one local notification an hour ahead, then records what the platform reports back in
 * three fields. Start resets the frame fields and schedules, Update copies the current
 * notification count on each frame, and the pause callback stamps frame numbers.
 */
#include "Tools/SampleData/Scripts/LifeCycleSample.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/LocalNotification.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(OrvexSample::LifeCycleSampler, "OrvexSample", "LifeCycleSampler", "OrvexSampleScripts")
{
    ZELKOR_FIELD(pauseFrame, Private).NotSerialized();
    ZELKOR_FIELD(resumeFrame, Private).NotSerialized();
    ZELKOR_FIELD(notificationsReceived, Private).NotSerialized();
}

namespace OrvexSample
{
using OrvexEngine::iOS::LocalNotification;
using OrvexEngine::iOS::NotificationServices;

void LifeCycleSampler::Start()
{
    // A frame count is not negative, so -1 stays distinct from a callback heard in frame 0.
    pauseFrame = -1;
    resumeFrame = -1;
    // Scheduled notifications outlive the run: a rerun on the same data
    // root starts from none.
    NotificationServices::CancelAllLocalNotifications();
    NotificationServices::ClearLocalNotifications();
    LocalNotification* notification = zelkor::New<LocalNotification>();
    notification->set_alertBody(System::String::New(kLifeCycleNotificationBody));
    notification->SetFireDateTime(System::DateTime::get_UtcNow().AddHours(1.0));
    NotificationServices::ScheduleLocalNotification(notification);
    notification->Destroy();
}

void LifeCycleSampler::Update()
{
    notificationsReceived = NotificationServices::get_localNotificationCount();
}

// One callback serves both directions: a pause in frame 90 stores 90 in pauseFrame and leaves
// resumeFrame alone. A later pause overwrites the earlier one.
void LifeCycleSampler::OnApplicationPause(bool paused)
{
    (paused ? pauseFrame : resumeFrame) = OrvexEngine::Time::get_frameCount();
}
} // namespace OrvexSample
