/*
 * Declares both directions of the zone traffic: static calls go down through virtual Platform
 * methods, and plug-in messages come up through the handlers to static events. Events and
 * component references belong to the class, so subscriptions outlast a component, while the
 * availability table is a member and starts empty with each new one.
 */
#pragma once
// VideoZoneBinding: the static facade over the video-zone network. The
// component on "DravikVideoZonesManager" receives the plug-in's messages,
// raises the static events and keeps the last availability reported per
// zone, so availability is answered without asking the plug-in.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

class VideoZoneBinding : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(VideoZoneBinding, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;
    using ZoneTable = System::Collections::Generic::Dictionary<String*, bool>;

    void Ctor();

    static VideoZoneBinding* get_Instance();
    // Not consulted by the other methods, so the caller has to ask before Configure.
    static bool IsSupported();
    static void SetLoggingEnabled(bool enabled);
    static void Configure(String* appId, System::Array<String*>* zoneIds, bool logging);
    // Gives no result, and does not itself change what IsVideoAvailableForZone answers; that
    // changes when an availability message arrives.
    static void FetchVideoAdForZone(String* zoneId);
    static bool IsVideoAvailableForZone(String* zoneId);
    static void PlayVideoForZone(String* zoneId);

    virtual void PlatformSetLoggingEnabled(bool enabled);
    virtual void PlatformConfigure(String* appId, System::Array<String*>* zoneIds, bool logging);
    virtual void PlatformFetchVideoAdForZone(String* zoneId);
    virtual bool PlatformIsVideoAvailableForZone(String* zoneId);
    virtual void PlatformPlayVideoForZone(String* zoneId);

    // The plug-in's messages.
    void OnAdInitializationComplete(String* text);
    // Two items: the zone and its flag. Any other number of items leaves the table unchanged and
    // raises nothing.
    void OnAdAvailabilityChange(String* text);
    // Four items, in the order of ZoneRewardEvent's arguments, the last being a whole number.
    void OnZoneReward(String* text);
    void OnAdStartedInZone(String* text);
    void OnAdAttemptFinished(String* text);

    // Any capitalisation of "true".
    static bool ReadFlag(String* text);
    static String* MinimumOSVersion();
    static void ResetForTests();

    // A zone missing from the table counts as unavailable. The null default lets the query and the
    // handler test for a table that has not been made yet.
    ZoneTable* zoneAvailability = nullptr;

    static zelkor::EngineRef<VideoZoneBinding> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool loggingEnabled;
    static System::Event<void(bool)> AdInitializationCompleteEvent;
    static System::Event<void(String*)> AdStartedInZoneEvent;
    static System::Event<void(String*, bool)> AdAttemptFinishedEvent;
    // An amount of 0 can mean a reported zero or a number that could not be read.
    static System::Event<void(String*, bool, String*, int32_t)> ZoneRewardEvent;
    static System::Event<void(String*, bool)> AdAvailabilityChangeEvent;
};

class VideoZoneBindingDevice final : public VideoZoneBinding
{
    ZELKOR_CLASS(VideoZoneBindingDevice, VideoZoneBinding)

public:
    void Ctor() { VideoZoneBinding::Ctor(); }

    // PlatformIsVideoAvailableForZone is left to the base class on purpose of the table: messages
    // fill it on the device as well, so the base lookup already gives the answer.
    void PlatformSetLoggingEnabled(bool enabled) override;
    void PlatformConfigure(String* appId, System::Array<String*>* zoneIds, bool logging) override;
    void PlatformFetchVideoAdForZone(String* zoneId) override;
    void PlatformPlayVideoForZone(String* zoneId) override;
};

} // namespace Dravik
