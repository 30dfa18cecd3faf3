/*
 * Declares a static facade, the virtual operations behind it and the device class that overrides
 * them. A call enters through a static method and reaches the matching Impl on the shared
 * component, so the platform is chosen by which class that component has. Ad replies travel the
 * other way: a message method adds its event number, and AdReplyHandler passes the text on to that
 * event's callbacks. Callback lists, log tag and component reference are static, while the
 * initialised flag belongs to the component.
 */
#pragma once
// AnalyticsAgent: the one road of the game's analytics events and of the
// analytics service's ad spaces. A static facade over one component on the
// hidden object "DravikAnalyticsManager" (made on first use); each static
// operation calls its virtual ...Impl, whose base versions are the
// behaviour of a platform without the plug-in and whose AnalyticsAgentIOS
// versions call the plug-in's bridges. The plug-in's ad replies arrive as
// messages to that object and are handed, unchanged, to the ad events.
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cstdint>

// 0 is male; every other value is female.
enum class AnalyticsGender : int32_t
{
    // Zero is also what a value-initialised AnalyticsGender holds, so a gender nobody chose reads
    // as Male.
    Male = 0,
    Female = 1,
};
ZELKOR_ENUM(AnalyticsGender);

// The kind of ad a space is fetched for; the plug-in turns it into the
// client's size code (0 -> 1, 1 -> 2, else 3).
enum class AdSpaceKind : int32_t
{
    // The size code is picked from these numbers, so they must keep their values; reordering the
    // names alone would request another ad size.
    Banner = 0,
    Interstitial = 1,
    Video = 2,
};
ZELKOR_ENUM(AdSpaceKind);

namespace Dravik
{

// An operation exists in up to three places: the static method, the virtual Impl with its base
// body, and the device override. A new one needs all three, and a changed signature must change in
// each; the override keyword turns a missed device version into a compile error.
class AnalyticsAgent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AnalyticsAgent, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;
    using Parameters = System::Collections::Generic::Dictionary<String*, String*>;
    using TextCallback = System::Delegate<void(String*)>;
    // Event numbers run from 1 to this count, not from 0. Raising it also takes a new AdEvent
    // field and a new message method that passes the new number.
    static constexpr int32_t kAdEventCount = 11;

    // Ctor is an ordinary method that hides the base one, so the base must be called by name or
    // its setup is skipped.
    void Ctor() { ZelkorBehaviour::Ctor(); }

    // Platform operations: the base versions are a platform without the plug-in.
    virtual void InitImpl(String* apiKey, bool logging);
    virtual void InitAdsImpl(bool testAds, bool logging);
    virtual void Reserved1Impl(int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void Reserved2Impl();
    virtual void SetLocationImpl(float latitude, float longitude);
    virtual void Reserved3Impl();
    virtual void NoOpImpl(String* text);
    virtual int32_t GetAgentVersionImpl();
    virtual String* GetAgentVersionTextImpl();
    virtual void Reserved4Impl(bool value);
    virtual void SetLocationAliasImpl(float latitude, float longitude);
    virtual void Reserved5Impl();
    virtual void SetDebugLogEnabledImpl(bool on);
    virtual void SetLogLevelImpl(int32_t level);
    // The unit is whole seconds, so a caller holding milliseconds divides first: 30000 ms is
    // passed as 30.
    virtual void SetSessionContinueSecondsImpl(int64_t seconds);
    virtual void SetEventLoggingEnabledImpl(bool on);
    virtual void SetSecureTransportEnabledImpl(bool on);
    virtual void SetShowErrorInLogEnabledImpl(bool on);
    virtual void AddOriginImpl(String* name, String* version);
    virtual void AddOriginWithParametersImpl(String* name, String* version, Parameters* parameters);
    virtual void LogEventImpl(String* name);
    // Keys and values are both texts, so numbers have to be formatted by the caller: a level of 12
    // goes in as "12".
    virtual void LogEventWithParametersImpl(String* name, Parameters* parameters);
    virtual void LogEventTimedImpl(String* name, bool timed);
    virtual void LogEventWithParametersTimedImpl(String* name, Parameters* parameters, bool timed);
    // No handle comes back from starting a timed event, so the name is all that says which one to
    // end. It has to be the same text that was given to LogEventTimed or
    // LogEventWithParametersTimed.
    virtual void EndTimedEventImpl(String* name);
    virtual void EndTimedEventWithParametersImpl(String* name, Parameters* parameters);
    virtual void Reserved6Impl();
    virtual void SetAgeImpl(int32_t age);
    virtual void SetGenderImpl(AnalyticsGender gender);
    virtual void SetUserIDImpl(String* userId);
    virtual void EnableTestAdsImpl(bool on);
    // The device class does not override this one or Reserved8Impl, so the base body runs there
    // too and a change to it reaches both platforms.
    virtual int32_t Reserved7Impl(int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void Reserved8Impl();
    virtual bool Reserved9Impl(String* space, AdSpaceKind kind, int64_t value);
    virtual bool IsAdReadyImpl(String* space);
    virtual void FetchAdImpl(String* space, AdSpaceKind kind);
    virtual void DisplayAdImpl(String* space);
    virtual void RemoveAdImpl(String* space);
    virtual void Reserved10Impl(float a, float b);
    virtual void Reserved11Impl();
    virtual void SetUserCookiesImpl(Parameters* cookies);
    virtual void ClearUserCookiesImpl();
    virtual void SetTargetingKeywordsImpl(Parameters* keywords);
    virtual void ClearTargetingKeywordsImpl();

    // The facade's way to the component. The static type is the base class, so callers work with
    // either implementation and virtual dispatch picks the body.
    static AnalyticsAgent* get_Instance();
    static bool IsSupported();
    static bool IsInitialized();
    // A template, so its body has to be visible wherever it is called; that is why it is defined
    // at the end of this header and why the log header is included here.
    template <class... V> static void Log(String* format, const V&... values);

    static void Init(String* apiKey, bool logging);
    static void SetLocation(float latitude, float longitude);
    static void SetLocationAlias(float latitude, float longitude);
    static void NoOp(String* text);
    static int32_t GetAgentVersion();
    static String* GetAgentVersionText();
    static void SetDebugLogEnabled(bool on);
    static void SetLogLevel(int32_t level);
    static void SetSessionContinueSeconds(int64_t seconds);
    static void SetEventLoggingEnabled(bool on);
    static void SetSecureTransportEnabled(bool on);
    static void SetShowErrorInLogEnabled(bool on);
    static void AddOrigin(String* name, String* version);
    static void AddOriginWithParameters(String* name, String* version, Parameters* parameters);
    static void LogEvent(String* name);
    static void LogEventWithParameters(String* name, Parameters* parameters);
    static void LogEventTimed(String* name, bool timed);
    static void LogEventWithParametersTimed(String* name, Parameters* parameters, bool timed);
    static void EndTimedEvent(String* name);
    static void EndTimedEventWithParameters(String* name, Parameters* parameters);
    static void SetAge(int32_t age);
    static void SetGender(AnalyticsGender gender);
    static void SetUserID(String* userId);
    // These mirror the Reserved Impl methods. On a device numbers 1 to 6 end in empty overrides,
    // so calling them there has no effect.
    static void Reserved1(int32_t a, int32_t b, int32_t c, int32_t d);
    static void Reserved2();
    static void Reserved3();
    static void Reserved4(bool value);
    static void Reserved5();
    static void Reserved6();

    // Ad spaces.
    static void InitAds(bool testAds, bool logging);
    // Test ads can be chosen at the start through InitAds or switched here on their own, without
    // passing the logging choice again.
    static void EnableTestAds(bool on);
    // The space text is the key shared by the ad calls: fetch, ready check, display and removal
    // must all use the same one. The kind is given to FetchAd alone.
    static bool IsAdReady(String* space);
    static void FetchAd(String* space, AdSpaceKind kind);
    static void DisplayAd(String* space);
    static void RemoveAd(String* space);
    // Takes a whole dictionary, and ClearUserCookies takes no key, so a single cookie cannot be
    // removed by name. The targeting keywords follow the same pattern.
    static void SetUserCookies(Parameters* cookies);
    static void ClearUserCookies();
    static void SetTargetingKeywords(Parameters* keywords);
    static void ClearTargetingKeywords();
    static int32_t Reserved7(int32_t a, int32_t b, int32_t c, int32_t d);
    static void Reserved8();
    static bool Reserved9(String* space, AdSpaceKind kind, int64_t value);
    static void Reserved10(float a, float b);
    static void Reserved11();

    // Ad event N (1 to 11): one-text callbacks, called in the order added.
    // Another delegate type is refused with an ArgumentException.
    static void AddAdEvent(int32_t n, System::MulticastDelegate* callback);
    // Pass the number the callback was added with; the same callback may sit in several events,
    // and n selects the one list to change.
    static void RemoveAdEvent(int32_t n, System::MulticastDelegate* callback);
    // Handler N raises event N with the text unchanged.
    void AdReplyHandler(int32_t n, String* text);

    // The plug-in's messages (handlers 1, 2, 4 to 9); 3, 10 and 11 answer none.
    void SpaceDidReceiveAd(String* text) { AdReplyHandler(1, text); }
    void SpaceDidFailToReceiveAd(String* text) { AdReplyHandler(2, text); }
    void AdReplyHandler3(String* text) { AdReplyHandler(3, text); }
    // The number is the only link between a message and its event: this one passes 4 and so
    // reaches callbacks added with AddAdEvent(4, ...). Swapping two numbers would still compile
    // but would send replies to the wrong subscribers.
    void OnRendered(String* text) { AdReplyHandler(4, text); }
    void OnRenderFailed(String* text) { AdReplyHandler(5, text); }
    void OnAdClosed(String* text) { AdReplyHandler(6, text); }
    void OnVideoCompleted(String* text) { AdReplyHandler(7, text); }
    void OnApplicationExit(String* text) { AdReplyHandler(8, text); }
    void OnAdClicked(String* text) { AdReplyHandler(9, text); }
    void AdReplyHandler10(String* text) { AdReplyHandler(10, text); }
    void AdReplyHandler11(String* text) { AdReplyHandler(11, text); }

    // Script-side state to its start; the plug-in and the client too.
    static void ResetForTests();

    // Held per component, unlike the static members below, so a newly made component starts as not
    // initialised whatever an earlier one had done.
    bool IsInitializedFlag = false;

    // The tag handed to the log with each line written through Log.
    static String* LogTag;
    static zelkor::EngineRef<AnalyticsAgent> Instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> ManagerObject;
    // Starts true; only ever set to true by the facade (Init, InitAds).
    static bool LoggingDefault;
    // The lists are static and so do not go away with the component; a subscriber that is about to
    // disappear should take its callback out with RemoveAdEvent.
    static TextCallback* AdEvent1;
    static TextCallback* AdEvent2;
    static TextCallback* AdEvent3;
    static TextCallback* AdEvent4;
    static TextCallback* AdEvent5;
    static TextCallback* AdEvent6;
    static TextCallback* AdEvent7;
    static TextCallback* AdEvent8;
    static TextCallback* AdEvent9;
    static TextCallback* AdEvent10;
    static TextCallback* AdEvent11;

private:
    // Gives the address of the static field, not the delegate in it, so that a caller can both
    // read the current list and store a changed one.
    static TextCallback** AdEventSlot(int32_t n);
};

// The device implementation: every platform operation but Reserved7 and
// Reserved8 calls its bridge; texts cross as UTF-8 for the call only.
class AnalyticsAgentIOS final : public AnalyticsAgent
{
    ZELKOR_CLASS(AnalyticsAgentIOS, AnalyticsAgent)

public:
    // This class adds no fields, so running the base setup is all there is to do.
    void Ctor() { AnalyticsAgent::Ctor(); }

    void InitImpl(String* apiKey, bool logging) override;
    void InitAdsImpl(bool testAds, bool logging) override;
    // The empty overrides in this class keep the base bodies from running on a device: work added
    // to a base Reserved1Impl would not happen here.
    void Reserved1Impl(int32_t, int32_t, int32_t, int32_t) override {}
    void Reserved2Impl() override {}
    void SetLocationImpl(float latitude, float longitude) override;
    void Reserved3Impl() override {}
    void NoOpImpl(String* text) override;
    int32_t GetAgentVersionImpl() override;
    String* GetAgentVersionTextImpl() override;
    void Reserved4Impl(bool) override {}
    void SetLocationAliasImpl(float latitude, float longitude) override;
    void Reserved5Impl() override {}
    void SetDebugLogEnabledImpl(bool on) override;
    void SetLogLevelImpl(int32_t level) override;
    void SetSessionContinueSecondsImpl(int64_t seconds) override;
    void SetEventLoggingEnabledImpl(bool on) override;
    void SetSecureTransportEnabledImpl(bool on) override;
    void SetShowErrorInLogEnabledImpl(bool on) override;
    void AddOriginImpl(String* name, String* version) override;
    void AddOriginWithParametersImpl(String* name, String* version, Parameters* parameters) override;
    void LogEventImpl(String* name) override;
    void LogEventWithParametersImpl(String* name, Parameters* parameters) override;
    void LogEventTimedImpl(String* name, bool timed) override;
    void LogEventWithParametersTimedImpl(String* name, Parameters* parameters, bool timed) override;
    void EndTimedEventImpl(String* name) override;
    void EndTimedEventWithParametersImpl(String* name, Parameters* parameters) override;
    void Reserved6Impl() override {}
    void SetAgeImpl(int32_t age) override;
    void SetGenderImpl(AnalyticsGender gender) override;
    void SetUserIDImpl(String* userId) override;
    void EnableTestAdsImpl(bool on) override;
    // Ignores its arguments and answers false for each space, kind and value.
    bool Reserved9Impl(String*, AdSpaceKind, int64_t) override { return false; }
    bool IsAdReadyImpl(String* space) override;
    void FetchAdImpl(String* space, AdSpaceKind kind) override;
    void DisplayAdImpl(String* space) override;
    void RemoveAdImpl(String* space) override;
    void Reserved10Impl(float, float) override {}
    void Reserved11Impl() override {}
    void SetUserCookiesImpl(Parameters* cookies) override;
    void ClearUserCookiesImpl() override;
    void SetTargetingKeywordsImpl(Parameters* keywords) override;
    void ClearTargetingKeywordsImpl() override;
};

template <class... V> void AnalyticsAgent::Log(String* format, const V&... values)
{
    // The values are expanded in order, so {0} in the format stands for the first one after it.
    DravikLog::LogInfo(LogTag, format, values...);
}

} // namespace Dravik
