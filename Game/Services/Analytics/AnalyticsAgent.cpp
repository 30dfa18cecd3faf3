/*
 * Gives the game static analytics and ad-space calls and passes them to the platform's plug-in. A
 * forwarded call gets the component from get_Instance and runs the matching Impl method on it: the
 * base bodies do nothing, log, or return a neutral value, while the iOS ones convert text to UTF-8
 * and call the C bridge. Init has to come before InitAds, because the device's InitImpl sets the
 * flag that InitAds tests. Replies travel the other way, through AdReplyHandler into numbered
 * static callback slots. The component reference, the logging default and the slots are shared
 * static state with no lock around them.
 */
#include "Game/Services/Analytics/AnalyticsAgent.h"

#include "Game/Services/Platform/PluginText.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikAnalytics/DravikAnalytics.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

ZELKOR_REGISTER_ENUM(AnalyticsGender, "", "AnalyticsGender", "Game")
{
    b.Value("Male", AnalyticsGender::Male).Value("Female", AnalyticsGender::Female);
}

ZELKOR_REGISTER_ENUM(AdSpaceKind, "", "AdSpaceKind", "Game")
{
    b.Value("Banner", AdSpaceKind::Banner)
        .Value("Interstitial", AdSpaceKind::Interstitial)
        .Value("Video", AdSpaceKind::Video);
}

// The methods registered at the end are found by their names, so renaming one also changes which
// reply can reach it.
ZELKOR_REGISTER_CLASS(Dravik::AnalyticsAgent, "Dravik", "AnalyticsAgent", "Game")
{
    ZELKOR_FIELD(IsInitializedFlag, Private);
    ZELKOR_STATIC_FIELD(LogTag, Public);
    ZELKOR_STATIC_FIELD(Instance, Private);
    ZELKOR_STATIC_FIELD(ManagerObject, Private);
    ZELKOR_STATIC_FIELD(LoggingDefault, Public);
    ZELKOR_STATIC_FIELD(AdEvent1, Private);
    ZELKOR_STATIC_FIELD(AdEvent2, Private);
    ZELKOR_STATIC_FIELD(AdEvent3, Private);
    ZELKOR_STATIC_FIELD(AdEvent4, Private);
    ZELKOR_STATIC_FIELD(AdEvent5, Private);
    ZELKOR_STATIC_FIELD(AdEvent6, Private);
    ZELKOR_STATIC_FIELD(AdEvent7, Private);
    ZELKOR_STATIC_FIELD(AdEvent8, Private);
    ZELKOR_STATIC_FIELD(AdEvent9, Private);
    ZELKOR_STATIC_FIELD(AdEvent10, Private);
    ZELKOR_STATIC_FIELD(AdEvent11, Private);
    // The plug-in's replies, delivered by name.
    ZELKOR_METHOD(SpaceDidReceiveAd);
    ZELKOR_METHOD(SpaceDidFailToReceiveAd);
    ZELKOR_METHOD(AdReplyHandler3);
    ZELKOR_METHOD(OnRendered);
    ZELKOR_METHOD(OnRenderFailed);
    ZELKOR_METHOD(OnAdClosed);
    ZELKOR_METHOD(OnVideoCompleted);
    ZELKOR_METHOD(OnApplicationExit);
    ZELKOR_METHOD(OnAdClicked);
    ZELKOR_METHOD(AdReplyHandler10);
    ZELKOR_METHOD(AdReplyHandler11);
}

ZELKOR_REGISTER_CLASS(Dravik::AnalyticsAgentIOS, "Dravik", "AnalyticsAgentIOS", "Game") {}

namespace Dravik
{

using System::String;

String* AnalyticsAgent::LogTag = ZSTR("AnalyticsAgent");
zelkor::EngineRef<AnalyticsAgent> AnalyticsAgent::Instance;
zelkor::EngineRef<OrvexEngine::GameObject> AnalyticsAgent::ManagerObject;
// Init and InitAds combine their logging argument with this value and only ever raise it to true.
// While it is true, passing false to either still requests logging.
bool AnalyticsAgent::LoggingDefault = true;
// The slots start out null, which AdReplyHandler reads as having no listeners.
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent1;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent2;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent3;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent4;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent5;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent6;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent7;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent8;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent9;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent10;
AnalyticsAgent::TextCallback* AnalyticsAgent::AdEvent11;

namespace
{

String* BoolText(bool value)
{
    return value ? ZSTR("True") : ZSTR("False");
}

// Used for the log lines of the base class. The device class builds its text with
// ParameterTextUtf8, so a change to the joined format has to be made in both places.
String* ParameterText(AnalyticsAgent::Parameters* parameters)
{
    return PluginText::JoinDictionary(parameters);
}

// A temporary UTF-8 copy for the call; null crosses as the empty text.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

void AppendUtf8(std::string& out, String* text)
{
    if (!text)
        return;
    // A UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair takes 4 bytes for its 2
    // units, so 3 bytes per unit is always enough room. With 5 bytes in out and a text of 2 units
    // that encodes to 3 bytes, out grows to 11 and is then cut to 8.
    const size_t at = out.size();
    out.resize(at + 3 * static_cast<size_t>(text->get_Length()));
    // The conversion runs while the argument is being worked out, so it writes into the enlarged
    // buffer before this second resize trims it to the bytes written. The first resize must stay
    // ahead of out.data(), since growing may move the buffer.
    out.resize(at + zelkor_utf16_to_utf8(text->Chars(), static_cast<size_t>(text->get_Length()), out.data() + at));
}

// The parameter text as the bridge takes it, straight to UTF-8: what
// PluginText::JoinDictionary gives, without the script string between
// (every event of the game crosses here).
std::string ParameterTextUtf8(AnalyticsAgent::Parameters* parameters)
{
    std::string out;
    // A null dictionary gives the same empty text as one with no entries.
    if (!parameters)
        return out;
    for (const auto& entry : *parameters)
    {
        // The same separator stands between pairs and between a key and its value, so the result
        // is a flat list. Writing | for the separator, a=1 and b=2 become a|1|b|2.
        if (!out.empty())
            AppendUtf8(out, PluginText::PluginListSeparator());
        AppendUtf8(out, entry.Key);
        AppendUtf8(out, PluginText::PluginListSeparator());
        AppendUtf8(out, entry.Value);
    }
    return out;
}

} // namespace

// Base implementations: a platform without the plug-in.

void AnalyticsAgent::InitImpl(String*, bool) {}
// The empty bodies let game code call the facade without first asking which platform it is on.
void AnalyticsAgent::InitAdsImpl(bool, bool) {}
void AnalyticsAgent::Reserved1Impl(int32_t, int32_t, int32_t, int32_t) {}
void AnalyticsAgent::Reserved2Impl() {}
void AnalyticsAgent::SetLocationImpl(float, float) {}
void AnalyticsAgent::Reserved3Impl() {}
void AnalyticsAgent::NoOpImpl(String*) {}
int32_t AnalyticsAgent::GetAgentVersionImpl()
{
    // The same answer GetAgentVersion gives when there is no component, so callers have one value
    // to test for.
    return -1;
}
String* AnalyticsAgent::GetAgentVersionTextImpl()
{
    return String::Empty();
}
void AnalyticsAgent::Reserved4Impl(bool) {}
void AnalyticsAgent::SetLocationAliasImpl(float, float) {}
void AnalyticsAgent::Reserved5Impl() {}
void AnalyticsAgent::SetDebugLogEnabledImpl(bool) {}
void AnalyticsAgent::SetLogLevelImpl(int32_t) {}
void AnalyticsAgent::SetSessionContinueSecondsImpl(int64_t) {}
void AnalyticsAgent::SetEventLoggingEnabledImpl(bool) {}
void AnalyticsAgent::SetSecureTransportEnabledImpl(bool) {}
void AnalyticsAgent::SetShowErrorInLogEnabledImpl(bool) {}
void AnalyticsAgent::AddOriginImpl(String*, String*) {}
void AnalyticsAgent::AddOriginWithParametersImpl(String*, String*, Parameters*) {}
void AnalyticsAgent::LogEventImpl(String* name)
{
    // The four event operations write to the log here instead of staying silent, so events can
    // still be followed where there is no plug-in.
    Log(ZSTR("LogEvent: {0}"), name);
}
void AnalyticsAgent::LogEventWithParametersImpl(String* name, Parameters* parameters)
{
    Log(ZSTR("LogEvent: {0} -- {1}"), name, ParameterText(parameters));
}
void AnalyticsAgent::LogEventTimedImpl(String* name, bool timed)
{
    Log(ZSTR("LogEvent: {0} -- {1}"), name, BoolText(timed));
}
void AnalyticsAgent::LogEventWithParametersTimedImpl(String* name, Parameters* parameters, bool timed)
{
    Log(ZSTR("LogEvent: {0} -- {1} -- {2}"), name, ParameterText(parameters), BoolText(timed));
}
void AnalyticsAgent::EndTimedEventImpl(String*) {}
void AnalyticsAgent::EndTimedEventWithParametersImpl(String*, Parameters*) {}
void AnalyticsAgent::Reserved6Impl() {}
void AnalyticsAgent::SetAgeImpl(int32_t) {}
void AnalyticsAgent::SetGenderImpl(AnalyticsGender) {}
void AnalyticsAgent::SetUserIDImpl(String*) {}
void AnalyticsAgent::EnableTestAdsImpl(bool) {}
int32_t AnalyticsAgent::Reserved7Impl(int32_t, int32_t, int32_t, int32_t)
{
    // Matches what the facade answers without a component; the same goes for the false results
    // below.
    return 0;
}
void AnalyticsAgent::Reserved8Impl() {}
bool AnalyticsAgent::Reserved9Impl(String*, AdSpaceKind, int64_t)
{
    return false;
}
bool AnalyticsAgent::IsAdReadyImpl(String*)
{
    return false;
}
void AnalyticsAgent::FetchAdImpl(String*, AdSpaceKind) {}
void AnalyticsAgent::DisplayAdImpl(String*) {}
void AnalyticsAgent::RemoveAdImpl(String*) {}
void AnalyticsAgent::Reserved10Impl(float, float) {}
void AnalyticsAgent::Reserved11Impl() {}
void AnalyticsAgent::SetUserCookiesImpl(Parameters*) {}
void AnalyticsAgent::ClearUserCookiesImpl() {}
void AnalyticsAgent::SetTargetingKeywordsImpl(Parameters*) {}
void AnalyticsAgent::ClearTargetingKeywordsImpl() {}

// The facade.

AnalyticsAgent* AnalyticsAgent::get_Instance()
{
    // Callers must allow for a null result: the facade functions test it and then skip the call or
    // return their fallback. The two static references are handed to the helper along with the
    // object name.
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikAnalyticsManager"); // the plug-in's replies are addressed to it
    return GetServiceInstance<AnalyticsAgent, AnalyticsAgentIOS>(Instance, &ManagerObject, steps);
}

bool AnalyticsAgent::IsSupported()
{
    return true;
}

bool AnalyticsAgent::IsInitialized()
{
    AnalyticsAgent* agent = get_Instance();
    // False has two meanings: there is no component, or InitImpl has not set the flag. The base
    // InitImpl is empty and leaves the flag alone.
    return agent && agent->IsInitializedFlag;
}

// Each static operation: the component, then its platform operation; the
// fallback without one.
#define ANALYTICS_FORWARD(call)                                                                                        \
    if (AnalyticsAgent* agent = get_Instance())                                                                        \
    agent->call

void AnalyticsAgent::Init(String* apiKey, bool logging)
{
    // The macro expands to an if without braces, so only this call depends on the component. The
    // lines after it run either way, and a true logging argument is remembered even when there was
    // nothing to initialise.
    ANALYTICS_FORWARD(InitImpl(apiKey, logging || LoggingDefault));
    if (logging)
        LoggingDefault = true;
}

void AnalyticsAgent::SetLocation(float latitude, float longitude)
{
    ANALYTICS_FORWARD(SetLocationImpl(latitude, longitude));
}

void AnalyticsAgent::SetLocationAlias(float latitude, float longitude)
{
    // On the device this passes through the facade twice: SetLocationAliasImpl calls the static
    // SetLocation, which ends in SetLocationImpl.
    ANALYTICS_FORWARD(SetLocationAliasImpl(latitude, longitude));
}

void AnalyticsAgent::NoOp(String* text)
{
    ANALYTICS_FORWARD(NoOpImpl(text));
}

int32_t AnalyticsAgent::GetAgentVersion()
{
    AnalyticsAgent* agent = get_Instance();
    // -1 covers a missing component, a missing version and a version text that is not a plain
    // integer.
    return agent ? agent->GetAgentVersionImpl() : -1;
}

String* AnalyticsAgent::GetAgentVersionText()
{
    AnalyticsAgent* agent = get_Instance();
    // Callers should expect both null and empty: the fallback here is the empty text, but the
    // device method returns null when the plug-in has no version.
    return agent ? agent->GetAgentVersionTextImpl() : String::Empty();
}

void AnalyticsAgent::SetDebugLogEnabled(bool on)
{
    ANALYTICS_FORWARD(SetDebugLogEnabledImpl(on));
}

void AnalyticsAgent::SetLogLevel(int32_t level)
{
    ANALYTICS_FORWARD(SetLogLevelImpl(level));
}

void AnalyticsAgent::SetSessionContinueSeconds(int64_t seconds)
{
    // The full 64-bit value is passed on; narrowing and conversion to milliseconds happen in the
    // device method.
    ANALYTICS_FORWARD(SetSessionContinueSecondsImpl(seconds));
}

void AnalyticsAgent::SetEventLoggingEnabled(bool on)
{
    ANALYTICS_FORWARD(SetEventLoggingEnabledImpl(on));
}

void AnalyticsAgent::SetSecureTransportEnabled(bool on)
{
    ANALYTICS_FORWARD(SetSecureTransportEnabledImpl(on));
}

void AnalyticsAgent::SetShowErrorInLogEnabled(bool on)
{
    ANALYTICS_FORWARD(SetShowErrorInLogEnabledImpl(on));
}

void AnalyticsAgent::AddOrigin(String* name, String* version)
{
    ANALYTICS_FORWARD(AddOriginImpl(name, version));
}

void AnalyticsAgent::AddOriginWithParameters(String* name, String* version, Parameters* parameters)
{
    ANALYTICS_FORWARD(AddOriginWithParametersImpl(name, version, parameters));
}

void AnalyticsAgent::LogEvent(String* name)
{
    // The name is not checked here. A null name reaches the device method, where Utf8 turns it
    // into empty text.
    ANALYTICS_FORWARD(LogEventImpl(name));
}

void AnalyticsAgent::LogEventWithParameters(String* name, Parameters* parameters)
{
    ANALYTICS_FORWARD(LogEventWithParametersImpl(name, parameters));
}

void AnalyticsAgent::LogEventTimed(String* name, bool timed)
{
    ANALYTICS_FORWARD(LogEventTimedImpl(name, timed));
}

void AnalyticsAgent::LogEventWithParametersTimed(String* name, Parameters* parameters, bool timed)
{
    ANALYTICS_FORWARD(LogEventWithParametersTimedImpl(name, parameters, timed));
}

void AnalyticsAgent::EndTimedEvent(String* name)
{
    ANALYTICS_FORWARD(EndTimedEventImpl(name));
}

void AnalyticsAgent::EndTimedEventWithParameters(String* name, Parameters* parameters)
{
    ANALYTICS_FORWARD(EndTimedEventWithParametersImpl(name, parameters));
}

void AnalyticsAgent::SetAge(int32_t age)
{
    ANALYTICS_FORWARD(SetAgeImpl(age));
}

void AnalyticsAgent::SetGender(AnalyticsGender gender)
{
    ANALYTICS_FORWARD(SetGenderImpl(gender));
}

void AnalyticsAgent::SetUserID(String* userId)
{
    ANALYTICS_FORWARD(SetUserIDImpl(userId));
}

void AnalyticsAgent::Reserved1(int32_t a, int32_t b, int32_t c, int32_t d)
{
    // The reserved operations take the same route as the others, and their base bodies ignore the
    // arguments.
    ANALYTICS_FORWARD(Reserved1Impl(a, b, c, d));
}

void AnalyticsAgent::Reserved2()
{
    ANALYTICS_FORWARD(Reserved2Impl());
}

void AnalyticsAgent::Reserved3()
{
    ANALYTICS_FORWARD(Reserved3Impl());
}

void AnalyticsAgent::Reserved4(bool value)
{
    ANALYTICS_FORWARD(Reserved4Impl(value));
}

void AnalyticsAgent::Reserved5()
{
    ANALYTICS_FORWARD(Reserved5Impl());
}

void AnalyticsAgent::Reserved6()
{
    ANALYTICS_FORWARD(Reserved6Impl());
}

void AnalyticsAgent::InitAds(bool testAds, bool logging)
{
    // Written out without the macro, because the flag has to be read from the component before the
    // call is allowed.
    AnalyticsAgent* agent = get_Instance();
    if (!agent)
        return;
    if (!agent->IsInitializedFlag)
    {
        // Calling too early is logged and otherwise ignored: nothing is kept for later, so the
        // caller must call InitAds again after Init.
        Log(ZSTR("InitAds: Init has not been called"));
        return;
    }
    agent->InitAdsImpl(testAds, logging || LoggingDefault);
    // Unlike in Init, this is reached only after the ads call was made. An InitAds that returned
    // early leaves LoggingDefault unchanged.
    if (logging)
        LoggingDefault = true;
}

void AnalyticsAgent::EnableTestAds(bool on)
{
    ANALYTICS_FORWARD(EnableTestAdsImpl(on));
}

bool AnalyticsAgent::IsAdReady(String* space)
{
    AnalyticsAgent* agent = get_Instance();
    // Without a component no ad is ready, so a caller that tests this first never goes on to
    // display one.
    return agent && agent->IsAdReadyImpl(space);
}

void AnalyticsAgent::FetchAd(String* space, AdSpaceKind kind)
{
    ANALYTICS_FORWARD(FetchAdImpl(space, kind));
}

void AnalyticsAgent::DisplayAd(String* space)
{
    ANALYTICS_FORWARD(DisplayAdImpl(space));
}

void AnalyticsAgent::RemoveAd(String* space)
{
    ANALYTICS_FORWARD(RemoveAdImpl(space));
}

void AnalyticsAgent::SetUserCookies(Parameters* cookies)
{
    ANALYTICS_FORWARD(SetUserCookiesImpl(cookies));
}

void AnalyticsAgent::ClearUserCookies()
{
    ANALYTICS_FORWARD(ClearUserCookiesImpl());
}

void AnalyticsAgent::SetTargetingKeywords(Parameters* keywords)
{
    ANALYTICS_FORWARD(SetTargetingKeywordsImpl(keywords));
}

void AnalyticsAgent::ClearTargetingKeywords()
{
    ANALYTICS_FORWARD(ClearTargetingKeywordsImpl());
}

int32_t AnalyticsAgent::Reserved7(int32_t a, int32_t b, int32_t c, int32_t d)
{
    AnalyticsAgent* agent = get_Instance();
    // Zero without a component, the same as the base body returns.
    return agent ? agent->Reserved7Impl(a, b, c, d) : 0;
}

void AnalyticsAgent::Reserved8()
{
    ANALYTICS_FORWARD(Reserved8Impl());
}

bool AnalyticsAgent::Reserved9(String* space, AdSpaceKind kind, int64_t value)
{
    AnalyticsAgent* agent = get_Instance();
    return agent && agent->Reserved9Impl(space, kind, value);
}

void AnalyticsAgent::Reserved10(float a, float b)
{
    ANALYTICS_FORWARD(Reserved10Impl(a, b));
}

void AnalyticsAgent::Reserved11()
{
    ANALYTICS_FORWARD(Reserved11Impl());
}

#undef ANALYTICS_FORWARD

// Ad events

AnalyticsAgent::TextCallback** AnalyticsAgent::AdEventSlot(int32_t n)
{
    // The order of the table is the numbering: event n sits at index n - 1, so AdEvent1 is
    // slots[0]. It holds the addresses of the static fields, which lets callers replace a field's
    // delegate through the returned pointer.
    static TextCallback** const slots[kAdEventCount] = {&AdEvent1, &AdEvent2,  &AdEvent3, &AdEvent4,
                                                        &AdEvent5, &AdEvent6,  &AdEvent7, &AdEvent8,
                                                        &AdEvent9, &AdEvent10, &AdEvent11};
    // Event numbers start at 1, so 0 is rejected just like kAdEventCount + 1. Without the check, n
    // - 1 would index outside the table.
    if (n < 1 || n > kAdEventCount)
        zelkor::Raise<System::ArgumentOutOfRangeException>("n");
    return slots[n - 1];
}

void AnalyticsAgent::AddAdEvent(int32_t n, System::MulticastDelegate* callback)
{
    // The number is checked before the callback, so a bad n raises even when the callback is null.
    // A null callback with a valid n does nothing.
    TextCallback** slot = AdEventSlot(n);
    if (!callback)
        return;
    // The parameter is the general delegate type, so the real type is checked at run time. A
    // callback of another shape raises here and never enters the slot, where it would later be
    // invoked with one text.
    auto* typed = zelkor::As<TextCallback>(callback);
    if (!typed)
        zelkor::Raise<System::ArgumentException>("the ad events take a callback of one text");
    *slot = TextCallback::Combine(*slot, typed);
}

void AnalyticsAgent::RemoveAdEvent(int32_t n, System::MulticastDelegate* callback)
{
    // The checks and their order are those of AddAdEvent. Whatever Remove returns, null included,
    // becomes the new content of the slot.
    TextCallback** slot = AdEventSlot(n);
    if (!callback)
        return;
    auto* typed = zelkor::As<TextCallback>(callback);
    if (!typed)
        zelkor::Raise<System::ArgumentException>("the ad events take a callback of one text");
    *slot = TextCallback::Remove(*slot, typed);
}

void AnalyticsAgent::AdReplyHandler(int32_t n, String* text)
{
    // The delegate is read once into a local, so a callback that adds or removes listeners changes
    // the slot but not the pointer being invoked. A reply with no listeners is dropped; it is not
    // stored for a later one.
    if (TextCallback* callbacks = *AdEventSlot(n))
        callbacks->Invoke(text);
}

void AnalyticsAgent::ResetForTests()
{
    // Only the references are dropped here; the component and its object are not destroyed by
    // these two lines.
    Instance = nullptr;
    ManagerObject = nullptr;
    LoggingDefault = true;
    // Going through AdEventSlot covers the whole table, so the loop needs no change when an event
    // is added to it.
    for (int32_t n = 1; n <= kAdEventCount; ++n)
        *AdEventSlot(n) = nullptr;
    DravikPlugins::ResetAnalyticsForTests();
    analytics::control::Reset();
}

// The device implementation

void AnalyticsAgentIOS::InitImpl(String* apiKey, bool logging)
{
    DravikAnalytics_Init(Utf8(apiKey).c_str(), logging);
    // The bridge reports no result that is looked at, so the flag means that the plug-in was asked
    // to start, not that it succeeded.
    IsInitializedFlag = true;
}

void AnalyticsAgentIOS::InitAdsImpl(bool testAds, bool logging)
{
    // InitAds already tests the flag; this second test covers a direct call of the Impl method.
    if (!IsInitializedFlag)
    {
        Log(ZSTR("InitAdsImpl: the analytics session was not started"));
        return;
    }
    DravikAnalytics_InitAds(testAds, logging);
}

void AnalyticsAgentIOS::SetLocationImpl(float latitude, float longitude)
{
    // Longitude is widened to double for the bridge, which adds no precision to the float it came
    // from. The caller has no say in the last two arguments, which are fixed at 1.
    DravikAnalytics_SetLocation(latitude, static_cast<double>(longitude), 1.0f, 1.0f);
}

void AnalyticsAgentIOS::NoOpImpl(String* text)
{
    DravikAnalytics_NoOp(Utf8(text).c_str());
}

int32_t AnalyticsAgentIOS::GetAgentVersionImpl()
{
    // The bridge gives its version as text that this method owns, so it must be freed on each path
    // where it is not null.
    char* version = DravikAnalytics_GetAgentVersion();
    if (!version)
        return -1;
    // Only a plain decimal integer reads; any other text is -1.
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number look bad.
    errno = 0;
    const long value = std::strtol(version, &end, 10);
    // "12" passes. "1.2" stops at the dot and an empty text has no digits, so both fail. strtol
    // would also accept " 12" and "+12", which the test of the first character rejects. The range
    // test matters where long is 64 bits wide: 3000000000 parses without an error but does not fit
    // the result.
    const bool plain = *version && *end == '\0' && errno == 0 && value >= INT32_MIN && value <= INT32_MAX &&
                       (*version == '-' || (*version >= '0' && *version <= '9'));
    // Freed only after plain has been worked out, because both version and end point into this
    // text.
    std::free(version);
    return plain ? static_cast<int32_t>(value) : -1;
}

String* AnalyticsAgentIOS::GetAgentVersionTextImpl()
{
    char* version = DravikAnalytics_GetAgentVersion();
    // No version is passed on as null, so it stays distinct from a version that is an empty text.
    if (!version)
        return nullptr;
    String* text = String::New(version);
    std::free(version);
    return text;
}

void AnalyticsAgentIOS::SetLocationAliasImpl(float latitude, float longitude)
{
    // Calls the static function rather than SetLocationImpl, so the component is looked up again
    // on the way.
    AnalyticsAgent::SetLocation(latitude, longitude);
}

void AnalyticsAgentIOS::SetDebugLogEnabledImpl(bool on)
{
    DravikAnalytics_SetDebugLogEnabled(on);
}

void AnalyticsAgentIOS::SetLogLevelImpl(int32_t level)
{
    DravikAnalytics_SetLogLevel(level);
}

void AnalyticsAgentIOS::SetSessionContinueSecondsImpl(int64_t seconds)
{
    // The low 32 bits times 1000, wrapping as 32-bit arithmetic does, at least 1.
    const uint32_t product = static_cast<uint32_t>(seconds) * 1000u;
    // The bridge receives milliseconds. 10 gives 10000, and 0 is raised to 1. 2147483 is the
    // largest count that keeps its true value; 2147484 gives a product above the signed range,
    // which turns negative and so becomes 1. The multiplication is unsigned because signed
    // overflow is undefined in C++.
    const int32_t milliseconds = static_cast<int32_t>(product);
    DravikAnalytics_SetSessionContinueSeconds(milliseconds < 1 ? 1 : milliseconds);
}

void AnalyticsAgentIOS::SetEventLoggingEnabledImpl(bool on)
{
    DravikAnalytics_SetEventLoggingEnabled(on);
}

void AnalyticsAgentIOS::SetSecureTransportEnabledImpl(bool on)
{
    DravikAnalytics_SetSecureTransportEnabled(on);
}

void AnalyticsAgentIOS::SetShowErrorInLogEnabledImpl(bool on)
{
    DravikAnalytics_SetShowErrorInLogEnabled(on);
}

void AnalyticsAgentIOS::AddOriginImpl(String* name, String* version)
{
    // Both temporaries last until the call has returned, so the two pointers are valid together.
    DravikAnalytics_AddOrigin(Utf8(name).c_str(), Utf8(version).c_str());
}

void AnalyticsAgentIOS::AddOriginWithParametersImpl(String* name, String* version, Parameters* parameters)
{
    DravikAnalytics_AddOriginWithParameters(Utf8(name).c_str(), Utf8(version).c_str(),
                                            ParameterTextUtf8(parameters).c_str());
}

void AnalyticsAgentIOS::LogEventImpl(String* name)
{
    DravikAnalytics_LogEvent(Utf8(name).c_str());
}

void AnalyticsAgentIOS::LogEventWithParametersImpl(String* name, Parameters* parameters)
{
    // Null parameters don't turn this into LogEvent: the call still uses the entry with parameters
    // and gives it an empty text.
    DravikAnalytics_LogEventWithParameters(Utf8(name).c_str(), ParameterTextUtf8(parameters).c_str());
}

void AnalyticsAgentIOS::LogEventTimedImpl(String* name, bool timed)
{
    DravikAnalytics_LogEventTimed(Utf8(name).c_str(), timed);
}

void AnalyticsAgentIOS::LogEventWithParametersTimedImpl(String* name, Parameters* parameters, bool timed)
{
    DravikAnalytics_LogEventWithParametersTimed(Utf8(name).c_str(), ParameterTextUtf8(parameters).c_str(), timed);
}

void AnalyticsAgentIOS::EndTimedEventImpl(String* name)
{
    // Both ways of ending a timed event share this one bridge entry; this one supplies a constant
    // in place of the joined parameters.
    DravikAnalytics_EndTimedEvent(Utf8(name).c_str(), "");
}

void AnalyticsAgentIOS::EndTimedEventWithParametersImpl(String* name, Parameters* parameters)
{
    DravikAnalytics_EndTimedEvent(Utf8(name).c_str(), ParameterTextUtf8(parameters).c_str());
}

void AnalyticsAgentIOS::SetAgeImpl(int32_t age)
{
    DravikAnalytics_SetAge(age);
}

void AnalyticsAgentIOS::SetGenderImpl(AnalyticsGender gender)
{
    // The enumerator's number is what crosses the bridge, so renumbering AnalyticsGender would
    // change what the plug-in receives.
    DravikAnalytics_SetGender(static_cast<int32_t>(gender));
}

void AnalyticsAgentIOS::SetUserIDImpl(String* userId)
{
    DravikAnalytics_SetUserID(Utf8(userId).c_str());
}

void AnalyticsAgentIOS::EnableTestAdsImpl(bool on)
{
    DravikAnalytics_EnableTestAds(on);
}

bool AnalyticsAgentIOS::IsAdReadyImpl(String* space)
{
    // A null space name asks about the empty name; the question still goes to the plug-in.
    return DravikAnalytics_IsAdReady(Utf8(space).c_str());
}

void AnalyticsAgentIOS::FetchAdImpl(String* space, AdSpaceKind kind)
{
    // As with the gender, the kind crosses as its number, so the values of AdSpaceKind are part of
    // the agreement with the plug-in.
    DravikAnalytics_FetchAd(Utf8(space).c_str(), static_cast<int32_t>(kind));
}

void AnalyticsAgentIOS::DisplayAdImpl(String* space)
{
    DravikAnalytics_DisplayAd(Utf8(space).c_str());
}

void AnalyticsAgentIOS::RemoveAdImpl(String* space)
{
    DravikAnalytics_RemoveAd(Utf8(space).c_str());
}

void AnalyticsAgentIOS::SetUserCookiesImpl(Parameters* cookies)
{
    // Cookies cross in the same flat key and value list as event parameters. A null dictionary
    // still makes the call, with an empty text; clearing has its own bridge entry.
    DravikAnalytics_SetUserCookies(ParameterTextUtf8(cookies).c_str());
}

void AnalyticsAgentIOS::ClearUserCookiesImpl()
{
    DravikAnalytics_ClearUserCookies();
}

void AnalyticsAgentIOS::SetTargetingKeywordsImpl(Parameters* keywords)
{
    // Takes the same joined form as the cookies, so keyword order follows the dictionary's
    // enumeration order.
    DravikAnalytics_SetTargetingKeywords(ParameterTextUtf8(keywords).c_str());
}

void AnalyticsAgentIOS::ClearTargetingKeywordsImpl()
{
    DravikAnalytics_ClearTargetingKeywords();
}

} // namespace Dravik
