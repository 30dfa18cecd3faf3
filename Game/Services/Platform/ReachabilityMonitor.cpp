/*
 * Watches the engine's reachability value for subscribers and answers questions about the device.
 * The first subscriber switches the monitor component on and the last one to leave switches it
 * off. In between, Update checks about once a second, compares the value with lastReachability and
 * raises the event with the old and the new one. DeviceInfo is separate and caches no answers:
 * each query asks the engine or the native utilities again.
 */
#include "Game/Services/Platform/ReachabilityMonitor.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSServices.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Time.h"

#include <cstdlib>

ZELKOR_REGISTER_CLASS(Dravik::ReachabilityMonitor, "Dravik", "ReachabilityMonitor", "Game")
{
    ZELKOR_FIELD(checkTimer, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(reserved, Private);
    ZELKOR_STATIC_FIELD(lastReachability, Private);
    ZELKOR_STATIC_FIELD(reachabilityChanged, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(IsInternetReachable);
    ZELKOR_METHOD(UpdateLastReachability);
    ZELKOR_METHOD(Log);
    ZELKOR_METHOD(add_ReachabilityChanged);
    ZELKOR_METHOD(remove_ReachabilityChanged);
    ZELKOR_METHOD(EnsureInitialized);
}
ZELKOR_REGISTER_CLASS(Dravik::DeviceInfo, "Dravik", "DeviceInfo", "Game")
{
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_METHOD(GetOSVersion);
    ZELKOR_METHOD(GetTotalStorageBytes);
    ZELKOR_METHOD(GetFreeStorageBytes);
    ZELKOR_METHOD(GetIdentifierForVendor);
    ZELKOR_METHOD(GetDeviceGenerationNames);
    ZELKOR_METHOD(GetDeviceGeneration);
}

namespace Dravik
{

using System::String;

zelkor::EngineRef<ReachabilityMonitor> ReachabilityMonitor::instance;
String* ReachabilityMonitor::logTag = nullptr;
System::Object* ReachabilityMonitor::reserved;
// The baseline that changes are measured against. It is taken when GetInstance first gets the
// monitor and moved on after each reported change.
int32_t ReachabilityMonitor::lastReachability;
System::Event<void(int32_t, int32_t)> ReachabilityMonitor::reachabilityChanged;

namespace
{
// Fills the shared tag on first use, so the log calls below need no null test.
String* MonitorTag()
{
    if (!ReachabilityMonitor::logTag)
        ReachabilityMonitor::logTag = ZSTR("Reachability");
    return ReachabilityMonitor::logTag;
}
} // namespace

void ReachabilityMonitor::Ctor()
{
    ZelkorBehaviour::Ctor();
    checkTimer = 0.0f;
}

ReachabilityMonitor* ReachabilityMonitor::GetInstance()
{
    // This early return matters: falling through would run UpdateLastReachability on every call
    // and swallow a change that Update has not reported yet.
    if (instance)
        return instance.Get();
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikReachabilityMonitor");
    // The monitor is its own implementation, so both template arguments are the same class. The
    // null means that no reference to the game object is kept.
    GetServiceInstance<ReachabilityMonitor, ReachabilityMonitor>(instance, nullptr, steps);
    // Takes the present state as the baseline, so creating the monitor does not itself count as a
    // change.
    if (instance)
        UpdateLastReachability();
    return instance.Get();
}

bool ReachabilityMonitor::IsInternetReachable()
{
    // Any value other than 0 counts as reachable, whatever kind of connection it stands for.
    return OrvexEngine::Application::get_internetReachability() != 0;
}

void ReachabilityMonitor::UpdateLastReachability()
{
    lastReachability = OrvexEngine::Application::get_internetReachability();
}

void ReachabilityMonitor::Log(String* format, System::Array<System::Object*>* args)
{
    DravikLog::LogInfo(MonitorTag(), format, args);
}

void ReachabilityMonitor::add_ReachabilityChanged(ChangedCallback* callback)
{
    zelkor::EngineRef<ReachabilityMonitor> monitor = GetInstance();
    // Tested before the callback is added, because an empty event is how the first subscriber is
    // recognised. Later subscribers leave the running timer alone.
    if (!reachabilityChanged && monitor)
    {
        DravikLog::LogInfo(MonitorTag(), ZSTR("Watching reachability"));
        monitor->set_enabled(true);
        monitor->checkTimer = 1.0f; // the first check in the next update
    }
    reachabilityChanged += callback;
}

void ReachabilityMonitor::remove_ReachabilityChanged(ChangedCallback* callback)
{
    zelkor::EngineRef<ReachabilityMonitor> monitor = GetInstance();
    // Removed before the test, so that the event is already empty when the last subscriber leaves
    // and the component is switched off.
    reachabilityChanged -= callback;
    if (!reachabilityChanged && monitor)
    {
        DravikLog::LogInfo(MonitorTag(), ZSTR("No longer watching reachability"));
        monitor->set_enabled(false);
    }
}

void ReachabilityMonitor::Update()
{
    if (!reachabilityChanged)
        return;
    // Unscaled time keeps the checks running while the game is paused by a time scale of 0. At
    // 0.25 seconds a frame, the fourth frame after a reset reaches 1.0 and checks.
    checkTimer += OrvexEngine::Time::get_unscaledDeltaTime();
    if (checkTimer < 1.0f)
        return;
    // Read once: a value read again could differ from the one compared, and
    // the change reported would not be the one stored.
    const int32_t current = OrvexEngine::Application::get_internetReachability();
    if (current != lastReachability)
    {
        const int32_t previous = lastReachability;
        DravikLog::LogInfo(MonitorTag(), ZSTR("Reachability changed from {0} to {1}"), previous, current);
        // Handlers run before the new value is stored, so one that reads lastReachability still
        // sees the previous value; the new one is its second argument.
        reachabilityChanged.Raise(previous, current);
        lastReachability = current;
    }
    // Set to 0 rather than reduced by 1, so any overshoot is dropped and checks are never less
    // than a second apart in unscaled time.
    checkTimer = 0.0f;
}

void ReachabilityMonitor::ResetForTests()
{
    instance = nullptr;
    lastReachability = 0;
    reachabilityChanged.Set(nullptr);
}

// DeviceInfo

String* DeviceInfo::logTag = nullptr;

// Takes the text after the last space of the system name: for "iOS 17.2" the space is at 3 and
// "17.2" is parsed. False means that v holds no usable version, either because there was no space
// or because the parse gave an invalid one.
bool DeviceInfo::GetOSVersion(VersionNumber* v)
{
    zelkor::NotNull(v);
    String* system = OrvexEngine::SystemInfo::get_operatingSystem();
    const int32_t space = system ? system->LastIndexOf(u' ') : -1;
    if (space < 0)
        return false;
    v->Parse(system->Substring(space + 1));
    return v->IsValid();
}

// The return value says whether the system version is known and result holds the answer, so a
// false result means "not below" only when the call returned true. An equal version is not below.
bool DeviceInfo::IsOSVersionBelow(VersionNumber* v, bool& result)
{
    VersionNumber* os = zelkor::New<VersionNumber>();
    if (!GetOSVersion(os))
    {
        result = false;
        return false;
    }
    result = os->IsLessThan(v);
    return true;
}

// The mirror of IsOSVersionBelow, with the same split between return value and result. It is not
// its negation: for an equal version both results are false.
bool DeviceInfo::IsOSVersionAbove(VersionNumber* v, bool& result)
{
    VersionNumber* os = zelkor::New<VersionNumber>();
    if (!GetOSVersion(os))
    {
        result = false;
        return false;
    }
    result = os->IsGreaterThan(v);
    return true;
}

int64_t DeviceInfo::GetTotalStorageBytes()
{
    return DravikUtilities_GetTotalStorageMiB();
}

int64_t DeviceInfo::GetFreeStorageBytes()
{
    return DravikUtilities_GetFreeStorageMiB();
}

String* DeviceInfo::GetIdentifierForVendor()
{
    char* identifier = DravikUtilities_GetIdentifierForVendor();
    // A null identifier becomes the empty text. The string is made before the buffer is released,
    // as the native call hands over memory that this method has to free.
    String* text = String::New(identifier ? identifier : "");
    std::free(identifier);
    return text;
}

namespace
{

struct Generation
{
    int32_t code;
    const char* name;
};

// The engine's device-generation codes and their names, in declaration order.
constexpr Generation kGenerations[] = {
    {0, "Unknown"},         {1, "iPhone"},
    {2, "iPhone3G"},        {3, "iPhone3GS"},
    {4, "iPodTouch1Gen"},   {5, "iPodTouch2Gen"},
    {6, "iPodTouch3Gen"},   {7, "iPad1Gen"},
    {8, "iPhone4"},         {9, "iPodTouch4Gen"},
    {10, "iPad2Gen"},       {11, "iPhone4S"},
    {12, "iPad3Gen"},       {13, "iPhone5"},
    {14, "iPodTouch5Gen"},  {15, "iPadMini1Gen"},
    {16, "iPad4Gen"},       {17, "iPhone5C"},
    {18, "iPhone5S"},       {19, "iPadAir1"},
    {20, "iPadMini2Gen"},   {21, "iPhone6"},
    {22, "iPhone6Plus"},    {23, "iPadMini3Gen"},
    {24, "iPadMini4Gen"},   {25, "iPhone6S"},
    {26, "iPhone6SPlus"},   {27, "iPadPro1Gen"},
    {28, "iPadAir2"},       {10001, "iPhoneUnknown"},
    {10002, "iPadUnknown"}, {10003, "iPodTouchUnknown"},
};

} // namespace

// Lists the names in table order, without their codes. A list position is not a code: the entry
// after "iPadAir2" is at position 29 but has code 10001.
System::Collections::Generic::List<String*>* DeviceInfo::GetDeviceGenerationNames(int32_t platform)
{
    if (platform != 8)
        return nullptr;
    auto* names = System::Collections::Generic::List<String*>::New();
    for (const Generation& generation : kGenerations)
        names->Add(String::New(generation.name));
    return names;
}

String* DeviceInfo::GetDeviceGeneration(int32_t platform)
{
    // Gives the empty text here, where GetDeviceGenerationNames gives null for the same platform
    // values.
    if (platform != 8)
        return String::Empty();
    const int32_t code = OrvexEngine::iOS::Device::get_generation();
    // Searches by code instead of indexing, because the codes jump from 28 to 10001. Code 21 gives
    // "iPhone6"; code 29 is not in the table and comes out as "29".
    for (const Generation& generation : kGenerations)
        if (generation.code == code)
            return String::New(generation.name);
    return String::Format(ZSTR("{0}"), code); // an enumeration value without a name prints as its number
}

} // namespace Dravik
