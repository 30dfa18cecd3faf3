/*
 * Splits each advert operation into a static method for callers and a virtual Platform method run
 * by the component, so the behaviour depends on which class the component has. The base class
 * supplies the do-nothing answers and VideoAdvertBindingDevice replaces them with plug-in calls.
 * The event is static, so listeners can subscribe before any component exists.
 */
#pragma once
// VideoAdvertBinding: the static facade over the video-advert network. The
// component on "DravikVideoAdvertsManager" turns the plug-in's view report
// "completed:watched:length" into VideoAdvertViewEvent(watched, length).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

class VideoAdvertBinding : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(VideoAdvertBinding, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;

    void Ctor() { ZelkorBehaviour::Ctor(); }

    // None of the operations below consults this, so a caller that wants to respect the minimum
    // version has to ask before Init.
    static bool IsSupported();
    static VideoAdvertBinding* get_Instance();
    // Changes the script-side flag and nothing else. SetSdkLoggingEnabled is the one that goes
    // through the component to the plug-in.
    static void set_LoggingEnabled(bool enabled) { LoggingEnabled = enabled; }
    // Never makes the component: a pause before first use is dropped.
    static void OnPaused(bool paused);
    static void Init(String* appId, int32_t flag);
    static void SetSdkLoggingEnabled(bool enabled);
    static bool IsAdAvailable();
    static void SetSoundEnabled(bool enabled);
    static bool GetSoundEnabled();
    static void SetAutoRotation(bool autoRotation);
    static void DisplayAdvert();
    static void DisplayAdvertWithClose(bool showClose);
    static void NoOp(String* text, int32_t value);

    // These have bodies in the base class instead of being pure virtual, so the base class can
    // itself serve as the component.
    virtual void PlatformOnPaused(bool paused);
    virtual void PlatformInit(String* appId, int32_t flag);
    virtual void PlatformSetSdkLoggingEnabled(bool enabled);
    virtual bool PlatformIsAdAvailable();
    virtual void PlatformSetSoundEnabled(bool enabled);
    virtual bool PlatformGetSoundEnabled();
    virtual void PlatformSetAutoRotation(bool autoRotation);
    virtual void PlatformDisplayAdvert();
    virtual void PlatformDisplayAdvertWithClose(bool showClose);
    virtual void PlatformNoOp(String* text, int32_t value);

    // The plug-in's view report.
    void OnVideoAdvertView(String* report);

    static String* MinimumOSVersion();
    static void ResetForTests();

    static String* LogTag;
    static zelkor::EngineRef<VideoAdvertBinding> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool LoggingEnabled;
    // Listeners get no separate completed flag: an uncompleted view arrives with a watched time of
    // 0.
    static System::Event<void(float, float)> VideoAdvertViewEvent;
};

// Off the iPhone player every operation returns at once.
class VideoAdvertBindingDevice final : public VideoAdvertBinding
{
    ZELKOR_CLASS(VideoAdvertBindingDevice, VideoAdvertBinding)

public:
    // Ctor is not virtual, so each level calls its base's version by name to run the whole chain.
    void Ctor() { VideoAdvertBinding::Ctor(); }

    // All ten Platform methods are overridden. A new one added to the base must be overridden here
    // too, or it falls back to the base behaviour on the device without any error.
    void PlatformOnPaused(bool paused) override;
    void PlatformInit(String* appId, int32_t flag) override;
    void PlatformSetSdkLoggingEnabled(bool enabled) override;
    bool PlatformIsAdAvailable() override;
    void PlatformSetSoundEnabled(bool enabled) override;
    bool PlatformGetSoundEnabled() override;
    void PlatformSetAutoRotation(bool autoRotation) override;
    void PlatformDisplayAdvert() override;
    void PlatformDisplayAdvertWithClose(bool showClose) override;
    void PlatformNoOp(String* text, int32_t value) override;
};

} // namespace Dravik
