/*
 * Gives game code static calls over one shared object per class. Callers use the static
 * operations, while platform classes override the virtual ones whose names begin with On. Answers
 * come back in three ways: as return values for the locale and the badge number, through a
 * callback passed with a request, or through static events that game code subscribes to. The
 * static operations cope with a missing service object, but code that calls GetInstance itself has
 * to test the result.
 */
#pragma once
// The platform service fronts: activity overlay, system alert, rate-the-app
// prompt, locale, icon badge, a request service with reply callbacks, and
// two fronts with no implementation on this platform. Each front's static
// operations fetch the singleton (ServiceSingleton.h) and call its virtual
// operation; the base bodies do nothing (or log that the service is not
// supported); the iOS subclasses (PlatformBindings.h) reach the plug-ins.
// For every component front a Generic subclass adds nothing.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

// A forward declaration is enough, since the type appears here only behind a pointer.
class LocaleInfo;

// Show is ShowWithAlpha with defaultAlpha filled in, so a platform class covers both by overriding
// OnShow alone.
class ActivityViewService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ActivityViewService, OrvexEngine::ZelkorBehaviour)

    static ActivityViewService* GetInstance();
    static void Show(System::String* title, System::String* message, bool animated, bool extra);
    // The last two parameters are both bool, so a swapped pair compiles without complaint.
    static void ShowWithAlpha(System::String* title, System::String* message, float alpha, bool animated, bool extra);
    static void Hide(bool animated);

    virtual void OnShow(System::String* title, System::String* message, float alpha, bool animated, bool extra);
    virtual void OnHide(bool animated);

    // The component, with its game object in the next member. Code that clears one clears the
    // other, so that the pair never points at two different services.
    static zelkor::EngineRef<ActivityViewService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static System::Object* reserved;
    // A setting shared by all callers; a change affects later Show calls and not an overlay
    // already on screen.
    static float defaultAlpha;
};

// Show sends an alert out and DismissAlert brings the answer back as events. Events are not
// replayed, so a handler has to be subscribed before the reply arrives.
class OSAlertService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(OSAlertService, OrvexEngine::ZelkorBehaviour)

    using DismissedCallback = System::Delegate<void(int32_t, System::String*)>;
    using ButtonCallback = System::Delegate<void(System::String*)>;

    static OSAlertService* GetInstance();
    static void Show(System::String* title, System::String* message,
                     System::Collections::Generic::List<System::String*>* buttons);
    // The native alert's reply: index, separator, button title.
    void DismissAlert(System::String* message);

    // The accessors work on static events, so subscribing neither needs nor creates the service
    // object, unlike the accessors of ReachabilityMonitor.
    static void add_AlertDismissed(DismissedCallback* callback) { alertDismissed += callback; }
    static void remove_AlertDismissed(DismissedCallback* callback) { alertDismissed -= callback; }
    static void add_FirstButtonChosen(ButtonCallback* callback) { firstButtonChosen += callback; }
    static void remove_FirstButtonChosen(ButtonCallback* callback) { firstButtonChosen -= callback; }
    static void add_SecondButtonChosen(ButtonCallback* callback) { secondButtonChosen += callback; }
    static void remove_SecondButtonChosen(ButtonCallback* callback) { secondButtonChosen -= callback; }
    static void add_ThirdButtonChosen(ButtonCallback* callback) { thirdButtonChosen += callback; }
    static void remove_ThirdButtonChosen(ButtonCallback* callback) { thirdButtonChosen -= callback; }

    virtual void OnShow(System::String* title, System::String* message,
                        System::Collections::Generic::List<System::String*>* buttons);

    static System::String* ObjectName(); // "DravikOSAlertManager"
    // ResetPlatformServicesForTests calls this and leaves the references and events of this class
    // to it.
    static void ResetForTests();

    static zelkor::EngineRef<OSAlertService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static System::Object* reserved;
    // Raised for every reply whose index parses, ahead of the button events. The three below are
    // raised for index 0, 1 and 2 in that order.
    static System::Event<void(int32_t, System::String*)> alertDismissed;
    static System::Event<void(System::String*)> firstButtonChosen;
    static System::Event<void(System::String*)> secondButtonChosen;
    static System::Event<void(System::String*)> thirdButtonChosen;
};

// Keeps no record of earlier prompts; each call is passed straight to the matching virtual
// operation.
class RateAppService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RateAppService, OrvexEngine::ZelkorBehaviour)

    static RateAppService* GetInstance();
    static void AskForReviewNow(System::String* title, System::String* message, System::String* appId);
    // The two counts are both int32_t and the three texts are all String pointers, so only their
    // order tells them apart.
    static void AskForReview(int32_t eventCount, int32_t hoursBetween, System::String* title, System::String* message,
                             System::String* appId);

    virtual void OnAskForReviewNow(System::String* title, System::String* message, System::String* appId);
    virtual void OnAskForReview(int32_t eventCount, int32_t hoursBetween, System::String* title,
                                System::String* message, System::String* appId);
    void Reserved() {}

    static zelkor::EngineRef<RateAppService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
};

// Serves the locale on request and tells subscribers of a change. The two are separate: a change
// notice does not carry the new LocaleInfo.
class LocaleService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LocaleService, OrvexEngine::ZelkorBehaviour)

    using ChangedCallback = System::Delegate<void()>;

    static LocaleService* GetInstance();
    // Can return null, so test the result before reading from it.
    static LocaleInfo* GetLocaleInfo(bool refresh);
    static void add_LocaleChanged(ChangedCallback* callback) { localeChanged += callback; }
    static void remove_LocaleChanged(ChangedCallback* callback) { localeChanged -= callback; }

    virtual LocaleInfo* OnGetLocaleInfo(bool refresh);
    // The base body is what raises localeChanged, so an override that should still notify
    // subscribers has to call it.
    virtual void OnLocaleChanged();

    // May be null; the error path then logs under "Locale".
    static System::String* logTag;
    static zelkor::EngineRef<LocaleService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static System::Event<void()> localeChanged;
};

// Trigger takes nothing and returns nothing, so a caller cannot tell whether anything was done.
class PlatformTriggerService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlatformTriggerService, OrvexEngine::ZelkorBehaviour)

    static PlatformTriggerService* GetInstance();
    static void Trigger();
    virtual void OnTrigger();

    static System::String* logTag;
    static zelkor::EngineRef<PlatformTriggerService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
};

// Report has no result, so the logged error is the only sign that a text went nowhere.
class TextReportService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TextReportService, OrvexEngine::ZelkorBehaviour)

    static TextReportService* GetInstance();
    static void Report(System::String* text, bool flag);
    virtual void OnReport(System::String* text, bool flag);

    static zelkor::EngineRef<TextReportService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
};

// The one front that can be taken down on purpose: DestroyInstance destroys the object, and the
// next operation that needs a service asks for a new one. get_Enabled reads a static flag and
// touches no object.
class ReplyRequestService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ReplyRequestService, OrvexEngine::ZelkorBehaviour)

    using ReplyCallback = System::Delegate<void(int32_t, System::String*, System::String*)>;

    static ReplyRequestService* GetInstance();
    static void DestroyInstance();
    static bool get_Enabled() { return enabled; }
    static void set_Enabled(bool value);
    // A callback number of -1, with UnavailableText as the last argument, is the reply for a
    // missing service.
    static void Request(int32_t a, int32_t b, ReplyCallback* callback);
    static void RequestWithOption(int32_t a, int32_t b, int32_t c, ReplyCallback* callback);

    virtual void OnSetEnabled(bool value);
    virtual void OnRequest(int32_t a, int32_t b, ReplyCallback* callback);
    virtual void OnRequestWithOption(int32_t a, int32_t b, int32_t c, ReplyCallback* callback);

    static System::String* UnavailableText();

    // Filled by the first GetInstance and kept by the test reset.
    static System::String* logTag;
    static zelkor::EngineRef<ReplyRequestService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool enabled;
};

// The one front that is no component: a plain object of its platform class.
class NotificationSettingsService : public System::Object
{
    ZELKOR_CLASS(NotificationSettingsService, System::Object)

    static NotificationSettingsService* GetInstance();
    static int32_t GetBadgeNumber();
    static void CheckBadgeSetting(int32_t value);

    virtual int32_t OnGetBadgeNumber();
    virtual void OnCheckBadgeSetting(int32_t value);
    void Reserved() {}

    // A plain pointer, as there is no engine object whose lifetime it would have to follow.
    static NotificationSettingsService* instance;
};

// Inherits the empty OnShow and OnHide, so showing and hiding have no effect on an object of this
// class.
class ActivityViewServiceGeneric : public ActivityViewService
{
    ZELKOR_CLASS(ActivityViewServiceGeneric, ActivityViewService)
};
// Show has no effect here either, yet DismissAlert is inherited whole and still raises the events.
class OSAlertServiceGeneric : public OSAlertService
{
    ZELKOR_CLASS(OSAlertServiceGeneric, OSAlertService)
};
class RateAppServiceGeneric : public RateAppService
{
    ZELKOR_CLASS(RateAppServiceGeneric, RateAppService)
};
// Keeps the base OnGetLocaleInfo, so a request logs an error and gives null.
class LocaleServiceGeneric : public LocaleService
{
    ZELKOR_CLASS(LocaleServiceGeneric, LocaleService)
};
class PlatformTriggerServiceGeneric : public PlatformTriggerService
{
    ZELKOR_CLASS(PlatformTriggerServiceGeneric, PlatformTriggerService)
};
class TextReportServiceGeneric : public TextReportService
{
    ZELKOR_CLASS(TextReportServiceGeneric, TextReportService)
};
// The class GetInstance names for this front; its virtual operations are the empty base ones.
class ReplyRequestServiceGeneric : public ReplyRequestService
{
    ZELKOR_CLASS(ReplyRequestServiceGeneric, ReplyRequestService)
};

// Forgets every front's instance and callback lists (tests).
void ResetPlatformServicesForTests();

} // namespace Dravik
