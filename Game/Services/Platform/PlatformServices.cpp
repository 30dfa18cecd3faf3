/*
 * Forwards the static calls of the platform fronts to a service object and registers the classes
 * with the script runtime. A call such as ActivityViewService::Show fetches the object through
 * GetInstance and runs its virtual On operation, so the class of that object decides what happens.
 * The references to the objects are static, and even a setter such as set_Enabled goes through
 * GetInstance. News from the platform side enters through DismissAlert and OnLocaleChanged, which
 * raise static events. Those events belong to the class, so their handlers stay subscribed
 * whatever becomes of the object.
 */
#include "Game/Services/Platform/PlatformServices.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/LocaleInfo.h"
#include "Game/Services/Platform/PlatformBindings.h"
#include "Game/Services/Platform/PluginMessage.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

// The access given here is what the runtime is told, not what C++ enforces: instance is listed as
// Private, yet ResetPlatformServicesForTests assigns it directly.
ZELKOR_REGISTER_CLASS(Dravik::ActivityViewService, "Dravik", "ActivityViewService", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(reserved, Private);
    ZELKOR_STATIC_FIELD(defaultAlpha, Public);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(ShowWithAlpha);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(OnShow);
    ZELKOR_METHOD(OnHide);
}
// The four events are listed as fields; their add and remove accessors, ObjectName and
// ResetForTests are not in the list.
ZELKOR_REGISTER_CLASS(Dravik::OSAlertService, "Dravik", "OSAlertService", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(reserved, Private);
    ZELKOR_STATIC_FIELD(alertDismissed, Private);
    ZELKOR_STATIC_FIELD(firstButtonChosen, Private);
    ZELKOR_STATIC_FIELD(secondButtonChosen, Private);
    ZELKOR_STATIC_FIELD(thirdButtonChosen, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(DismissAlert);
    ZELKOR_METHOD(OnShow);
}
ZELKOR_REGISTER_CLASS(Dravik::RateAppService, "Dravik", "RateAppService", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(AskForReviewNow);
    ZELKOR_METHOD(AskForReview);
    ZELKOR_METHOD(OnAskForReviewNow);
    ZELKOR_METHOD(OnAskForReview);
}
ZELKOR_REGISTER_CLASS(Dravik::LocaleService, "Dravik", "LocaleService", "Game")
{
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(localeChanged, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(GetLocaleInfo);
    ZELKOR_METHOD(OnGetLocaleInfo);
    ZELKOR_METHOD(OnLocaleChanged);
}
ZELKOR_REGISTER_CLASS(Dravik::PlatformTriggerService, "Dravik", "PlatformTriggerService", "Game")
{
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(Trigger);
    ZELKOR_METHOD(OnTrigger);
}
ZELKOR_REGISTER_CLASS(Dravik::TextReportService, "Dravik", "TextReportService", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(Report);
    ZELKOR_METHOD(OnReport);
}
ZELKOR_REGISTER_CLASS(Dravik::ReplyRequestService, "Dravik", "ReplyRequestService", "Game")
{
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(enabled, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(DestroyInstance);
    ZELKOR_METHOD(get_Enabled);
    ZELKOR_METHOD(set_Enabled);
    ZELKOR_METHOD(Request);
    ZELKOR_METHOD(RequestWithOption);
    ZELKOR_METHOD(OnSetEnabled);
    ZELKOR_METHOD(OnRequest);
    ZELKOR_METHOD(OnRequestWithOption);
}
ZELKOR_REGISTER_CLASS(Dravik::NotificationSettingsService, "Dravik", "NotificationSettingsService", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(GetBadgeNumber);
    ZELKOR_METHOD(CheckBadgeSetting);
    ZELKOR_METHOD(OnGetBadgeNumber);
    ZELKOR_METHOD(OnCheckBadgeSetting);
}
// The bodies are empty because the Generic subclasses declare no members of their own. GetInstance
// names the Generic class for the trigger, text report and reply request fronts; the other four
// component fronts name a Binding class instead.
ZELKOR_REGISTER_CLASS(Dravik::ActivityViewServiceGeneric, "Dravik", "ActivityViewServiceGeneric", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::OSAlertServiceGeneric, "Dravik", "OSAlertServiceGeneric", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::RateAppServiceGeneric, "Dravik", "RateAppServiceGeneric", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::LocaleServiceGeneric, "Dravik", "LocaleServiceGeneric", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::PlatformTriggerServiceGeneric, "Dravik", "PlatformTriggerServiceGeneric", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::TextReportServiceGeneric, "Dravik", "TextReportServiceGeneric", "Game") {}
ZELKOR_REGISTER_CLASS(Dravik::ReplyRequestServiceGeneric, "Dravik", "ReplyRequestServiceGeneric", "Game") {}

namespace Dravik
{

using System::String;
using StringList = System::Collections::Generic::List<String*>;

namespace
{
// Sets the object name alone and leaves the log tag and the creation texts at their defaults.
// ReplyRequestService::GetInstance starts from this and fills in the rest itself.
ServiceSingletonSteps Plain(String* objectName)
{
    ServiceSingletonSteps steps;
    steps.objectName = objectName;
    return steps;
}
} // namespace

// ActivityViewService

zelkor::EngineRef<ActivityViewService> ActivityViewService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> ActivityViewService::instanceObject;
System::Object* ActivityViewService::reserved;
// The same 0.35 is written again in ResetPlatformServicesForTests, so the two have to change
// together.
float ActivityViewService::defaultAlpha = 0.35f;

// The second template argument is the class that does the work, here ActivityViewBinding, whose
// overrides replace the empty bodies below. The helper is given both references so that it can
// store the component and its game object.
ActivityViewService* ActivityViewService::GetInstance()
{
    return GetServiceInstance<ActivityViewService, ActivityViewBinding>(instance, &instanceObject,
                                                                        Plain(ZSTR("DravikActivityView")));
}

// Reads defaultAlpha at the moment of the call: with the starting value, Show(t, m, true, false)
// becomes ShowWithAlpha(t, m, 0.35, true, false).
void ActivityViewService::Show(String* title, String* message, bool animated, bool extra)
{
    ShowWithAlpha(title, message, defaultAlpha, animated, extra);
}

void ActivityViewService::ShowWithAlpha(String* title, String* message, float alpha, bool animated, bool extra)
{
    // Held in an EngineRef so that the test below is the engine reference's own and not a bare
    // pointer comparison. Without a service the call is dropped silently; the other component
    // fronts follow the same pattern.
    zelkor::EngineRef<ActivityViewService> service = GetInstance();
    if (service)
        service->OnShow(title, message, alpha, animated, extra);
}

// Also goes through GetInstance, so a Hide with nothing shown yet still asks for the service.
void ActivityViewService::Hide(bool animated)
{
    zelkor::EngineRef<ActivityViewService> service = GetInstance();
    if (service)
        service->OnHide(animated);
}

void ActivityViewService::OnShow(String*, String*, float, bool, bool) {}
void ActivityViewService::OnHide(bool) {}

// OSAlertService

zelkor::EngineRef<OSAlertService> OSAlertService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> OSAlertService::instanceObject;
System::Object* OSAlertService::reserved;
// Static, so a handler stays subscribed when the service object goes away, until its owner removes
// it or a reset clears the list.
System::Event<void(int32_t, String*)> OSAlertService::alertDismissed;
System::Event<void(String*)> OSAlertService::firstButtonChosen;
System::Event<void(String*)> OSAlertService::secondButtonChosen;
System::Event<void(String*)> OSAlertService::thirdButtonChosen;

String* OSAlertService::ObjectName()
{
    return ZSTR("DravikOSAlertManager");
}

OSAlertService* OSAlertService::GetInstance()
{
    return GetServiceInstance<OSAlertService, OSAlertBinding>(instance, &instanceObject, Plain(ObjectName()));
}

// The user's choice is not returned here; it arrives through DismissAlert and the events.
void OSAlertService::Show(String* title, String* message, StringList* buttons)
{
    zelkor::EngineRef<OSAlertService> service = GetInstance();
    if (service)
        service->OnShow(title, message, buttons);
}

void OSAlertService::OnShow(String*, String*, StringList*) {}

// Takes the reply apart and raises the events. For "1<!--!>Later" the index is 1 and the text
// "Later": alertDismissed gets (1, "Later"), then secondButtonChosen gets "Later". Parts after the
// second are ignored.
void OSAlertService::DismissAlert(String* message)
{
    System::Array<String*>* parts = PluginMessage::Split(message);
    // Split gives null for a null message, and the length test guards the read of part 0. An empty
    // message gets past this point, since it splits into one empty part, and is stopped by the
    // parse below.
    if (!parts || parts->Length() == 0)
        return;
    int32_t index = 0;
    // A reply whose first part is not a number raises no event at all.
    if (!System::Int32::TryParse((*parts)[0], index))
        return;
    // A reply of just "2" is accepted; handlers then get the empty string as the title, not null.
    String* text = parts->Length() > 1 ? (*parts)[1] : String::Empty();
    // The general event goes first and is raised for any index that parses. The chain below covers
    // only 0 to 2, so an index of 3 or -1 reaches the alertDismissed handlers alone.
    alertDismissed.Raise(index, text);
    if (index == 0)
        firstButtonChosen.Raise(text);
    else if (index == 1)
        secondButtonChosen.Raise(text);
    else if (index == 2)
        thirdButtonChosen.Raise(text);
}

// Forgets the references without destroying the objects behind them, unlike
// ReplyRequestService::DestroyInstance.
void OSAlertService::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    alertDismissed.Set(nullptr);
    firstButtonChosen.Set(nullptr);
    secondButtonChosen.Set(nullptr);
    thirdButtonChosen.Set(nullptr);
}

// RateAppService

zelkor::EngineRef<RateAppService> RateAppService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> RateAppService::instanceObject;

RateAppService* RateAppService::GetInstance()
{
    return GetServiceInstance<RateAppService, RateAppBinding>(instance, &instanceObject, Plain(ZSTR("DravikRateApp")));
}

void RateAppService::AskForReviewNow(String* title, String* message, String* appId)
{
    zelkor::EngineRef<RateAppService> service = GetInstance();
    if (service)
        service->OnAskForReviewNow(title, message, appId);
}

// The event count and the hours are only handed on. No threshold is checked and nothing is counted
// here, so whether a prompt appears is up to the override.
void RateAppService::AskForReview(int32_t eventCount, int32_t hoursBetween, String* title, String* message,
                                  String* appId)
{
    zelkor::EngineRef<RateAppService> service = GetInstance();
    if (service)
        service->OnAskForReview(eventCount, hoursBetween, title, message, appId);
}

void RateAppService::OnAskForReviewNow(String*, String*, String*) {}
void RateAppService::OnAskForReview(int32_t, int32_t, String*, String*, String*) {}

// LocaleService

String* LocaleService::logTag = nullptr;
zelkor::EngineRef<LocaleService> LocaleService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> LocaleService::instanceObject;
System::Event<void()> LocaleService::localeChanged;

LocaleService* LocaleService::GetInstance()
{
    return GetServiceInstance<LocaleService, LocaleBinding>(instance, &instanceObject, Plain(ZSTR("DravikLocale")));
}

// Null has two causes: no service could be had, or the service has no locale information to give,
// as with the base body below.
LocaleInfo* LocaleService::GetLocaleInfo(bool refresh)
{
    zelkor::EngineRef<LocaleService> service = GetInstance();
    return service ? service->OnGetLocaleInfo(refresh) : nullptr;
}

LocaleInfo* LocaleService::OnGetLocaleInfo(bool)
{
    // logTag may still be null here. The fallback tag is passed along without being stored, unlike
    // in ReplyRequestService::GetInstance.
    DravikLog::LogError(logTag ? logTag : ZSTR("Locale"), ZSTR("Locale information is not supported here"));
    return nullptr;
}

// The event carries no data, so a handler that wants the new locale has to call GetLocaleInfo.
void LocaleService::OnLocaleChanged()
{
    localeChanged.Raise();
}

// PlatformTriggerService

String* PlatformTriggerService::logTag = nullptr;
zelkor::EngineRef<PlatformTriggerService> PlatformTriggerService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> PlatformTriggerService::instanceObject;

// Names the Generic class, which overrides nothing, so Trigger ends in the empty OnTrigger below.
PlatformTriggerService* PlatformTriggerService::GetInstance()
{
    return GetServiceInstance<PlatformTriggerService, PlatformTriggerServiceGeneric>(
        instance, &instanceObject, Plain(ZSTR("DravikPlatformTrigger")));
}

void PlatformTriggerService::Trigger()
{
    zelkor::EngineRef<PlatformTriggerService> service = GetInstance();
    if (service)
        service->OnTrigger();
}

void PlatformTriggerService::OnTrigger() {}

// TextReportService

zelkor::EngineRef<TextReportService> TextReportService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> TextReportService::instanceObject;

// Names the Generic class too, so Report ends in the base OnReport and its error line.
TextReportService* TextReportService::GetInstance()
{
    return GetServiceInstance<TextReportService, TextReportServiceGeneric>(instance, &instanceObject,
                                                                           Plain(ZSTR("DravikTextReport")));
}

void TextReportService::Report(String* text, bool flag)
{
    zelkor::EngineRef<TextReportService> service = GetInstance();
    if (service)
        service->OnReport(text, flag);
}

void TextReportService::OnReport(String*, bool)
{
    DravikLog::LogError(ZSTR("TextReport"), ZSTR("Text reports are not supported here"));
}

// ReplyRequestService

String* ReplyRequestService::logTag = nullptr;
zelkor::EngineRef<ReplyRequestService> ReplyRequestService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> ReplyRequestService::instanceObject;
bool ReplyRequestService::enabled;

String* ReplyRequestService::UnavailableText()
{
    return ZSTR("The request service is not available");
}

ReplyRequestService* ReplyRequestService::GetInstance()
{
    ServiceSingletonSteps steps = Plain(ZSTR("DravikReplyRequest"));
    // The first call stores the tag in logTag and later calls reuse it; either way the value of
    // the expression is what the steps get.
    steps.logTag = logTag ? logTag : (logTag = ZSTR("ReplyRequest"));
    steps.creatingText = ZSTR("Creating the request service");
    steps.createdText = ZSTR("Request service object created");
    // No platform implementation here: the subclass that adds nothing.
    return GetServiceInstance<ReplyRequestService, ReplyRequestServiceGeneric>(instance, &instanceObject, steps);
}

// Does nothing when no instance is held. The enabled flag is not touched and keeps its value for
// the next instance.
void ReplyRequestService::DestroyInstance()
{
    if (!instance)
        return;
    // Has to come first, because the object is reached through instanceObject, which is cleared
    // below. Clearing both references afterwards keeps a later GetInstance from finding the
    // destroyed service.
    DestroyServiceObject(instanceObject.Get());
    instance = nullptr;
    instanceObject = nullptr;
}

void ReplyRequestService::set_Enabled(bool value)
{
    // Stored before the service is fetched, so get_Enabled gives the new value even when there is
    // no service to pass it to.
    enabled = value;
    zelkor::EngineRef<ReplyRequestService> service = GetInstance();
    if (service)
        service->OnSetEnabled(value);
}

void ReplyRequestService::Request(int32_t a, int32_t b, ReplyCallback* callback)
{
    zelkor::EngineRef<ReplyRequestService> service = GetInstance();
    // Without a service the caller still gets an answer: the callback runs at once, before Request
    // returns, with -1, an empty text and UnavailableText. A null callback simply gets no answer.
    if (service)
        service->OnRequest(a, b, callback);
    else if (callback)
        callback->Invoke(-1, String::Empty(), UnavailableText());
}

// Takes the same path as Request with one more number. The reply for a missing service is the same
// in both, so callers can handle it in one place; keep the two alike.
void ReplyRequestService::RequestWithOption(int32_t a, int32_t b, int32_t c, ReplyCallback* callback)
{
    zelkor::EngineRef<ReplyRequestService> service = GetInstance();
    if (service)
        service->OnRequestWithOption(a, b, c, callback);
    else if (callback)
        callback->Invoke(-1, String::Empty(), UnavailableText());
}

void ReplyRequestService::OnSetEnabled(bool) {}
void ReplyRequestService::OnRequest(int32_t, int32_t, ReplyCallback*) {}
void ReplyRequestService::OnRequestWithOption(int32_t, int32_t, int32_t, ReplyCallback*) {}

// NotificationSettingsService

NotificationSettingsService* NotificationSettingsService::instance;

// Creates the object directly, without GetServiceInstance: this class is not a component, so there
// is no game object to name or keep.
NotificationSettingsService* NotificationSettingsService::GetInstance()
{
    if (!instance)
        instance = zelkor::New<NotificationSettingsBinding>();
    return instance;
}

// The base OnGetBadgeNumber gives 0 as well, so 0 can mean that no number is known as well as that
// the badge is clear.
int32_t NotificationSettingsService::GetBadgeNumber()
{
    NotificationSettingsService* service = GetInstance();
    return service ? service->OnGetBadgeNumber() : 0;
}

void NotificationSettingsService::CheckBadgeSetting(int32_t value)
{
    if (NotificationSettingsService* service = GetInstance())
        service->OnCheckBadgeSetting(value);
}

int32_t NotificationSettingsService::OnGetBadgeNumber()
{
    return 0;
}

void NotificationSettingsService::OnCheckBadgeSetting(int32_t) {}

// Puts the static state back between tests. References are dropped, not destroyed, so engine
// objects made by a test are not removed here. Nothing finds the fronts automatically: a new
// front, event or setting has to be added by hand. The log tags are left as they are.
void ResetPlatformServicesForTests()
{
    ActivityViewService::instance = nullptr;
    ActivityViewService::instanceObject = nullptr;
    ActivityViewService::defaultAlpha = 0.35f;
    // Clears its two references and its four events itself, which is why none of them appear here.
    OSAlertService::ResetForTests();
    RateAppService::instance = nullptr;
    RateAppService::instanceObject = nullptr;
    LocaleService::instance = nullptr;
    LocaleService::instanceObject = nullptr;
    LocaleService::localeChanged.Set(nullptr);
    PlatformTriggerService::instance = nullptr;
    PlatformTriggerService::instanceObject = nullptr;
    TextReportService::instance = nullptr;
    TextReportService::instanceObject = nullptr;
    ReplyRequestService::instance = nullptr;
    ReplyRequestService::instanceObject = nullptr;
    ReplyRequestService::enabled = false;
    NotificationSettingsService::instance = nullptr;
}

} // namespace Dravik
