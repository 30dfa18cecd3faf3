/*
 * Sends zone requests to the plug-in through one shared component and turns the plug-in's messages
 * into static events. The static methods fetch the component and call its virtual Platform
 * methods, most of which the device subclass overrides. Availability travels the other way:
 * OnAdAvailabilityChange stores a flag per zone, and later queries read that table. Multi-part
 * messages pass through Items, which rejects a wrong number of parts before a handler indexes into
 * them.
 */
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"

#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/PluginText.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::VideoZoneBinding, "Dravik", "VideoZoneBinding", "Game")
{
    ZELKOR_FIELD(zoneAvailability, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(loggingEnabled, Private);
    ZELKOR_STATIC_FIELD(AdInitializationCompleteEvent, Public);
    ZELKOR_STATIC_FIELD(AdStartedInZoneEvent, Public);
    ZELKOR_STATIC_FIELD(AdAttemptFinishedEvent, Public);
    ZELKOR_STATIC_FIELD(ZoneRewardEvent, Public);
    ZELKOR_STATIC_FIELD(AdAvailabilityChangeEvent, Public);
    // The plug-in's messages, delivered by name.
    ZELKOR_METHOD(OnAdInitializationComplete);
    ZELKOR_METHOD(OnAdAvailabilityChange);
    ZELKOR_METHOD(OnZoneReward);
    ZELKOR_METHOD(OnAdStartedInZone);
    ZELKOR_METHOD(OnAdAttemptFinished);
}

ZELKOR_REGISTER_CLASS(Dravik::VideoZoneBindingDevice, "Dravik", "VideoZoneBindingDevice", "Game") {}

using System::String;

namespace Dravik
{

zelkor::EngineRef<VideoZoneBinding> VideoZoneBinding::instance;
zelkor::EngineRef<OrvexEngine::GameObject> VideoZoneBinding::instanceObject;
bool VideoZoneBinding::loggingEnabled = false;
System::Event<void(bool)> VideoZoneBinding::AdInitializationCompleteEvent;
System::Event<void(String*)> VideoZoneBinding::AdStartedInZoneEvent;
System::Event<void(String*, bool)> VideoZoneBinding::AdAttemptFinishedEvent;
System::Event<void(String*, bool, String*, int32_t)> VideoZoneBinding::ZoneRewardEvent;
System::Event<void(String*, bool)> VideoZoneBinding::AdAvailabilityChangeEvent;

namespace
{
std::string Utf8(String* text)
{
    // A null id or app id reaches the plug-in as empty text, not as a null pointer.
    return text ? text->ToUtf8() : std::string();
}

bool Alive(VideoZoneBinding* binding)
{
    return zelkor::EngineRef<VideoZoneBinding>(binding).IsAlive();
}

// The items of a payload when there are exactly count of them.
System::Array<String*>* Items(String* text, int32_t count)
{
    // An exact count lets the handlers index up to count - 1 with no further test. Extra parts are
    // refused just like missing ones, and a null split result is caught before Length is read.
    System::Array<String*>* items = PluginText::SplitMessageList(text);
    return items && items->Length() == count ? items : nullptr;
}
} // namespace

void VideoZoneBinding::Ctor()
{
    ZelkorBehaviour::Ctor();
    // The table belongs to the component, not to the class, so a newly made component knows no
    // zones until the plug-in reports them again.
    zoneAvailability = ZoneTable::New();
}

String* VideoZoneBinding::MinimumOSVersion()
{
    return ZSTR("6.0");
}

bool VideoZoneBinding::ReadFlag(String* text)
{
    // Only the word itself counts, so "1" or "yes" reads as false. The ordinal comparison keeps
    // the result independent of the device's language settings.
    return String::Equals(text, ZSTR("true"), System::StringComparison::OrdinalIgnoreCase);
}

VideoZoneBinding* VideoZoneBinding::get_Instance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikVideoZonesManager");
    return GetServiceInstance<VideoZoneBinding, VideoZoneBindingDevice>(instance, &instanceObject, steps);
}

bool VideoZoneBinding::IsSupported()
{
    VersionNumber* os = zelkor::New<VersionNumber>();
    // An unreadable OS version means unsupported here, the opposite of
    // VideoAdvertBinding::IsSupported, which lets it pass.
    if (!DeviceInfo::GetOSVersion(os))
        return false;
    return os->IsGreaterOrEqual(zelkor::New<VersionNumber>(MinimumOSVersion()));
}

void VideoZoneBinding::SetLoggingEnabled(bool enabled)
{
    // Stored before the component is fetched, so the choice is kept even when no live component
    // can take it.
    loggingEnabled = enabled;
    VideoZoneBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformSetLoggingEnabled(enabled);
}

void VideoZoneBinding::Configure(String* appId, System::Array<String*>* zoneIds, bool logging)
{
    VideoZoneBinding* binding = get_Instance();
    // The logging argument goes to the plug-in with the configuration; the static loggingEnabled
    // is changed only by SetLoggingEnabled and the test reset.
    if (Alive(binding))
        binding->PlatformConfigure(appId, zoneIds, logging);
}

void VideoZoneBinding::FetchVideoAdForZone(String* zoneId)
{
    VideoZoneBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformFetchVideoAdForZone(zoneId);
}

bool VideoZoneBinding::IsVideoAvailableForZone(String* zoneId)
{
    VideoZoneBinding* binding = get_Instance();
    return Alive(binding) && binding->PlatformIsVideoAvailableForZone(zoneId);
}

void VideoZoneBinding::PlayVideoForZone(String* zoneId)
{
    VideoZoneBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformPlayVideoForZone(zoneId);
}

void VideoZoneBinding::PlatformSetLoggingEnabled(bool) {}
void VideoZoneBinding::PlatformConfigure(String*, System::Array<String*>*, bool) {}
void VideoZoneBinding::PlatformFetchVideoAdForZone(String*) {}

bool VideoZoneBinding::PlatformIsVideoAvailableForZone(String* zoneId)
{
    bool available = false;
    // The null tests come before the lookup, and available is read only after the lookup succeeds.
    // A zone that was never reported therefore gives false, the same as one reported unavailable.
    return zoneId && zoneAvailability && zoneAvailability->TryGetValue(zoneId, available) && available;
}

void VideoZoneBinding::PlatformPlayVideoForZone(String*) {}

void VideoZoneBinding::OnAdInitializationComplete(String* text)
{
    // The whole text is the flag, with no list to split. The event is raised for failure too, with
    // false.
    AdInitializationCompleteEvent.Raise(ReadFlag(text));
}

void VideoZoneBinding::OnAdAvailabilityChange(String* text)
{
    System::Array<String*>* items = Items(text, 2);
    if (!items)
        return;
    String* zone = (*items)[0];
    const bool available = ReadFlag((*items)[1]);
    // Ctor normally makes the table; this covers a component whose table is still null, so the
    // report is not lost.
    if (!zoneAvailability)
        zoneAvailability = ZoneTable::New();
    // Stored before the event is raised, so a listener that calls IsVideoAvailableForZone from its
    // handler sees the new value. There is no early exit for a missing listener here, because the
    // table must be kept up to date regardless.
    zoneAvailability->set_Item(zone, available);
    AdAvailabilityChangeEvent.Raise(zone, available);
}

void VideoZoneBinding::OnZoneReward(String* text)
{
    // Without a listener the parsing can be skipped, since this handler stores nothing.
    if (!ZoneRewardEvent)
        return;
    System::Array<String*>* items = Items(text, 4);
    if (!items)
        return;
    int32_t amount = 0;
    // An unreadable amount becomes 0 and the event is still raised: the parts "z1", "true",
    // "coins", "x" give ("z1", true, "coins", 0).
    if (!System::Int32::TryParse((*items)[3], amount))
        amount = 0;
    ZoneRewardEvent.Raise((*items)[0], ReadFlag((*items)[1]), (*items)[2], amount);
}

void VideoZoneBinding::OnAdStartedInZone(String* text)
{
    // The text is passed on whole as the zone, without splitting or checking.
    AdStartedInZoneEvent.Raise(text);
}

void VideoZoneBinding::OnAdAttemptFinished(String* text)
{
    if (!AdAttemptFinishedEvent)
        return;
    System::Array<String*>* items = Items(text, 2);
    if (!items)
        return;
    AdAttemptFinishedEvent.Raise((*items)[0], ReadFlag((*items)[1]));
}

// zoneAvailability is not touched, as it lives in the component; dropping the instance reference
// is what separates the next test from it.
void VideoZoneBinding::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    loggingEnabled = false;
    AdInitializationCompleteEvent.Set(nullptr);
    AdStartedInZoneEvent.Set(nullptr);
    AdAttemptFinishedEvent.Set(nullptr);
    ZoneRewardEvent.Set(nullptr);
    AdAvailabilityChangeEvent.Set(nullptr);
}

// VideoZoneBindingDevice

void VideoZoneBindingDevice::PlatformSetLoggingEnabled(bool enabled)
{
    // No platform test is made in these overrides, unlike in VideoAdvertBindingDevice, so whether
    // the plug-in is called rests on the component's class alone. The plug-in takes its flags as 1
    // or 0.
    VideoZones_SetLoggingEnabled(enabled ? 1 : 0);
}

void VideoZoneBindingDevice::PlatformConfigure(String* appId, System::Array<String*>* zoneIds, bool logging)
{
    // The zone ids are packed into a single text in the PluginText list form. Both temporary
    // strings live until the end of this statement, so their pointers stay valid throughout the
    // call.
    VideoZones_ConfigureWithAppID(Utf8(appId).c_str(), Utf8(PluginText::JoinMessageList(zoneIds)).c_str(),
                                  logging ? 1 : 0);
}

void VideoZoneBindingDevice::PlatformFetchVideoAdForZone(String* zoneId)
{
    VideoZones_FetchVideoAdForZone(Utf8(zoneId).c_str());
}

void VideoZoneBindingDevice::PlatformPlayVideoForZone(String* zoneId)
{
    VideoZones_PlayVideoForZone(Utf8(zoneId).c_str());
}

} // namespace Dravik
