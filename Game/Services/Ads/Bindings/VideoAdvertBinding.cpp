/*
 * Routes static advert calls through one shared component to virtual Platform methods, and turns
 * the plug-in's text report back into an event. The static operations fetch the component with
 * get_Instance and test that it is alive before dispatching; OnPaused instead reads the stored
 * reference. The base Platform methods do nothing or answer false, while the device subclass
 * forwards to the plug-in's functions on the iPhone player. Reports come the other way, through
 * OnVideoAdvertView, which checks and parses them before raising VideoAdvertViewEvent. The
 * component references, the logging flag and the event are static, so ResetForTests has to clear
 * them by hand.
 */
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikVideoAdverts/DravikVideoAdverts.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::VideoAdvertBinding, "Dravik", "VideoAdvertBinding", "Game")
{
    ZELKOR_STATIC_FIELD(LogTag, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(LoggingEnabled, Private);
    ZELKOR_STATIC_FIELD(VideoAdvertViewEvent, Public);
    // The plug-in's view report, delivered by name.
    ZELKOR_METHOD(OnVideoAdvertView);
}

ZELKOR_REGISTER_CLASS(Dravik::VideoAdvertBindingDevice, "Dravik", "VideoAdvertBindingDevice", "Game") {}

using System::String;

namespace Dravik
{

String* VideoAdvertBinding::LogTag = ZSTR("VideoAdvertBinding");
zelkor::EngineRef<VideoAdvertBinding> VideoAdvertBinding::instance;
zelkor::EngineRef<OrvexEngine::GameObject> VideoAdvertBinding::instanceObject;
bool VideoAdvertBinding::LoggingEnabled = false;
System::Event<void(float, float)> VideoAdvertBinding::VideoAdvertViewEvent;

namespace
{
// The player code of the iPhone player; the oldest devices (generation 9
// and below, and unknown ones) never start the network.
constexpr int32_t kIPhonePlayer = 8;
// PlatformInit compares with a strict greater-than, so generation 9 is refused and 10 is the first
// value that starts the network.
constexpr int32_t kLastRefusedGeneration = 9;

// Null becomes an empty string, so the plug-in gets a valid pointer from c_str(). Callers use the
// returned temporary inside the call expression itself, which keeps the buffer alive until the
// plug-in function returns.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

bool OnIPhone()
{
    return static_cast<int32_t>(OrvexEngine::Application::get_platform()) == kIPhonePlayer;
}

// Asks a temporary EngineRef instead of comparing the pointer with null, so the engine reference's
// own notion of alive decides.
bool Alive(VideoAdvertBinding* binding)
{
    return zelkor::EngineRef<VideoAdvertBinding>(binding).IsAlive();
}
} // namespace

String* VideoAdvertBinding::MinimumOSVersion()
{
    return ZSTR("6.0");
}

// Compares up to four version components from index 0 upwards, and the first difference decides.
// With first components 5 (device) and 6 (minimum), 5 < 6 refuses at once; a version equal in all
// four is accepted.
bool VideoAdvertBinding::IsSupported()
{
    VersionNumber* os = zelkor::New<VersionNumber>();
    // An unreadable version does not refuse the network.
    if (!DeviceInfo::GetOSVersion(os))
        return true;
    VersionNumber* minimum = zelkor::New<VersionNumber>(MinimumOSVersion());
    // A minimum that is not valid refuses outright: the loop condition then fails on entry and no
    // component is compared.
    bool refused = !minimum->IsValid();
    for (int32_t i = 0; i < 4 && !refused; ++i)
    {
        const int32_t have = os->GetComponent(i);
        const int32_t need = minimum->GetComponent(i);
        if (have != need)
        {
            refused = have < need;
            // Later components must not overturn the first difference: 7.0 against 6.1 is accepted
            // at index 0, although 0 < 1 at index 1.
            break;
        }
    }
    if (!refused)
        return true;
    DravikLog::LogInfo(LogTag, ZSTR("Video adverts need a newer OS than {0}"), os);
    return false;
}

// Both the base and the device type go to GetServiceInstance, together with the static references
// that hold the component and its object between calls.
VideoAdvertBinding* VideoAdvertBinding::get_Instance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikVideoAdvertsManager");
    steps.logTag = LogTag;
    steps.creatingText = ZSTR("Creating the video advert manager object");
    steps.createdText = ZSTR("Adding the video advert component");
    return GetServiceInstance<VideoAdvertBinding, VideoAdvertBindingDevice>(instance, &instanceObject, steps);
}

void VideoAdvertBinding::OnPaused(bool paused)
{
    if (instance)
        instance->PlatformOnPaused(paused);
}

void VideoAdvertBinding::Init(String* appId, int32_t flag)
{
    // This can be the first use, in which case the component is made here. If no live component
    // comes back, the call is dropped without a log line; the other operations follow the same
    // pattern.
    VideoAdvertBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformInit(appId, flag);
}

void VideoAdvertBinding::SetSdkLoggingEnabled(bool enabled)
{
    VideoAdvertBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformSetSdkLoggingEnabled(enabled);
}

bool VideoAdvertBinding::IsAdAvailable()
{
    VideoAdvertBinding* binding = get_Instance();
    // False covers several cases that a caller cannot tell apart: no live component, a player
    // other than the iPhone, or a plug-in with no advert ready.
    return Alive(binding) && binding->PlatformIsAdAvailable();
}

void VideoAdvertBinding::SetSoundEnabled(bool enabled)
{
    VideoAdvertBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformSetSoundEnabled(enabled);
}

bool VideoAdvertBinding::GetSoundEnabled()
{
    VideoAdvertBinding* binding = get_Instance();
    // False does not prove that sound was switched off; it is also the answer without a live
    // component or off the iPhone player.
    return Alive(binding) && binding->PlatformGetSoundEnabled();
}

void VideoAdvertBinding::SetAutoRotation(bool autoRotation)
{
    VideoAdvertBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformSetAutoRotation(autoRotation);
}

void VideoAdvertBinding::DisplayAdvert()
{
    VideoAdvertBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformDisplayAdvert();
}

void VideoAdvertBinding::DisplayAdvertWithClose(bool showClose)
{
    VideoAdvertBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformDisplayAdvertWithClose(showClose);
}

void VideoAdvertBinding::NoOp(String* text, int32_t value)
{
    VideoAdvertBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformNoOp(text, value);
}

// These base versions run when the component is not the device subclass. They accept the call and
// have no effect, so callers need no platform test of their own.
void VideoAdvertBinding::PlatformOnPaused(bool) {}
void VideoAdvertBinding::PlatformInit(String*, int32_t) {}
void VideoAdvertBinding::PlatformSetSdkLoggingEnabled(bool) {}
bool VideoAdvertBinding::PlatformIsAdAvailable()
{
    return false;
}
void VideoAdvertBinding::PlatformSetSoundEnabled(bool) {}
bool VideoAdvertBinding::PlatformGetSoundEnabled()
{
    return false;
}
void VideoAdvertBinding::PlatformSetAutoRotation(bool) {}
void VideoAdvertBinding::PlatformDisplayAdvert() {}
void VideoAdvertBinding::PlatformDisplayAdvertWithClose(bool) {}
void VideoAdvertBinding::PlatformNoOp(String*, int32_t) {}

// A report of "1:12.5:30" raises the event with 12.5 and 30, while "0:12.5:30" raises it with 0
// and 30.
void VideoAdvertBinding::OnVideoAdvertView(String* report)
{
    // A null report leaves fields null and shares the exit for a wrong number of parts. Both are
    // dropped silently; only a three-part report with an unreadable field is logged.
    System::Array<String*>* fields = report ? report->Split(u':') : nullptr;
    if (!fields || fields->Length() != 3)
        return;
    int32_t completed = 0;
    float watched = 0.0f;
    float length = 0.0f;
    // Outside text: a field that does not read drops the report with a line
    // instead of raising out of the handler.
    if (!System::Int32::TryParse((*fields)[0], completed) || !System::Single::TryParse((*fields)[1], watched) ||
        !System::Single::TryParse((*fields)[2], length))
    {
        DravikLog::LogError(LogTag, ZSTR("The view report does not read: {0}"), report);
        return;
    }
    // Zero marks a view that was not completed, so its watched time is cleared while the length is
    // still passed on. Any other number, even a negative one, counts as completed.
    if (completed == 0)
        watched = 0.0f;
    VideoAdvertViewEvent.Raise(watched, length);
}

// Clears the component references, the flag and the subscribers, so that one test's state does not
// reach the next. LogTag is a constant text and stays.
void VideoAdvertBinding::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    LoggingEnabled = false;
    VideoAdvertViewEvent.Set(nullptr);
}

// VideoAdvertBindingDevice: the plug-in on the iPhone player only.

void VideoAdvertBindingDevice::PlatformOnPaused(bool paused)
{
    if (OnIPhone())
        DravikVideoAdverts_OnPaused(paused);
}

void VideoAdvertBindingDevice::PlatformInit(String* appId, int32_t)
{
    if (!OnIPhone())
        return;
    // The platform was tested first, so the device generation is read on the iPhone player only.
    // The generation limit applies to this method alone; the other overrides test just the
    // platform.
    if (static_cast<int32_t>(OrvexEngine::iOS::Device::get_generation()) > kLastRefusedGeneration)
        DravikVideoAdverts_Init(Utf8(appId).c_str());
}

void VideoAdvertBindingDevice::PlatformSetSdkLoggingEnabled(bool enabled)
{
    if (OnIPhone())
        DravikVideoAdverts_SetLoggingEnabled(enabled);
}

bool VideoAdvertBindingDevice::PlatformIsAdAvailable()
{
    // The order matters: off the iPhone player the left side is false and the plug-in function is
    // not called.
    return OnIPhone() && DravikVideoAdverts_IsAdAvailable();
}

void VideoAdvertBindingDevice::PlatformSetSoundEnabled(bool enabled)
{
    if (OnIPhone())
        DravikVideoAdverts_SetSoundEnabled(enabled);
}

bool VideoAdvertBindingDevice::PlatformGetSoundEnabled()
{
    return OnIPhone() && DravikVideoAdverts_GetSoundEnabled();
}

void VideoAdvertBindingDevice::PlatformSetAutoRotation(bool autoRotation)
{
    if (OnIPhone())
        DravikVideoAdverts_SetAutoRotation(autoRotation);
}

void VideoAdvertBindingDevice::PlatformDisplayAdvert()
{
    if (OnIPhone())
        DravikVideoAdverts_DisplayAdvert();
}

void VideoAdvertBindingDevice::PlatformDisplayAdvertWithClose(bool showClose)
{
    if (OnIPhone())
        DravikVideoAdverts_DisplayAdvertWithClose(showClose);
}

void VideoAdvertBindingDevice::PlatformNoOp(String* text, int32_t value)
{
    if (OnIPhone())
        DravikVideoAdverts_NoOp(Utf8(text).c_str(), value);
}

} // namespace Dravik
