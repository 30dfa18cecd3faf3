/*
 * C-callable entry points that turn raw strings, flags and numbers into calls on the analytics
 * client and its ad part, logging many of them on the way. Text parameter lists are split into a
 * map first, and a list that cannot be split ends the call before the client is reached. Events
 * travel the other way through one process-wide delegate, which posts them as replies to a named
 * manager object. DravikAnalytics_Init creates that delegate and starts the session, so it has to
 * run before DravikAnalytics_InitAds, which refuses to go on without it. The delegate also
 * remembers the last finished video, and the display calls clear that memory before they ask for a
 * new ad.
 */
#include "Libraries/Plugins/iOS/DravikAnalytics/DravikAnalytics.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Analytics/AnalyticsClient.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace
{

// The receiver of the delegate's posted replies; the method name and the text vary per event.
const char kManagerObject[] = "DravikAnalyticsManager";

// Null becomes the empty string, because building a std::string from a null pointer is undefined.
std::string Text(const char* text)
{
    return text ? text : "";
}

const char* Flag(bool on)
{
    return on ? "true" : "false";
}

// The plug-in's log is always verbose.
void Log(const std::string& line)
{
    DravikUtilities_Log(line.c_str());
}

// One line of pieces, built in one buffer (the event bridges log every call).
void Log(std::initializer_list<std::string_view> pieces)
{
    // The sizes are summed first so that reserve makes room for the whole line and the appends
    // below never reallocate.
    size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    std::string line;
    line.reserve(size);
    for (std::string_view piece : pieces)
        line += piece;
    DravikUtilities_Log(line.c_str());
}

// The non-owning counterpart of Text, with the same null rule. The view points into the caller's
// characters, so it must not be kept past the call that supplied them.
std::string_view View(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// The empty text is the empty parameter set; only a non-empty odd list is
// refused (then the caller logs its failure line and stops).
std::optional<analytics::Parameters> Parameters(const char* text)
{
    // Null counts as empty here too. The result holds an empty map, which callers must tell apart
    // from nullopt: the first goes on to the client, the second stops the call.
    if (!text || !*text)
        return analytics::Parameters{};
    std::optional<DravikPlugins::PluginDictionary> split = DravikPlugins::SplitPluginDictionary(text);
    if (!split)
        return std::nullopt;
    return std::move(*split); // the same map type: no copy
}

analytics::ads::Frame RootViewFrame()
{
    // The root view of the headless player: the reference screen.
    return analytics::ads::Frame{0, 0, 320, 480};
}

// The ad client's delegate: posts its events to the manager object and
// pairs a finished video with the dismissal of the same space.
class AdDelegate final : public analytics::ads::Delegate
{
public:
    // Forgets an earlier finished video, so that dismissing the next ad is not reported as a
    // completed video left over from the previous one.
    void ClearFinishedVideo()
    {
        std::lock_guard lock(m_Mutex);
        m_VideoFinished = false;
        m_CompletedVideoSpace.clear();
    }

    void SpaceDidReceiveAd(const std::string& space) override
    {
        Log("SpaceDidReceiveAd: " + space);
        DravikPlugins::PostReply(kManagerObject, "SpaceDidReceiveAd", space);
    }
    void SpaceDidFailToReceiveAd(const std::string& space, const std::string& error) override
    {
        Log("SpaceDidFailToReceiveAd: " + space + " -- " + error);
        // A reply carries a single text, so the space and the error are joined with the plug-in
        // list separator, space first.
        DravikPlugins::PostReply(kManagerObject, "SpaceDidFailToReceiveAd",
                                 space + DravikPlugins::kPluginListSeparator + error);
    }
    // Answers yes for any space; the question is logged but not passed on to the manager object.
    bool SpaceShouldDisplay(const std::string& space) override
    {
        Log("SpaceShouldDisplay: " + space);
        return true;
    }
    void SpaceDidRender(const std::string& space) override
    {
        Log("SpaceDidRender: " + space);
        DravikPlugins::PostReply(kManagerObject, "OnRendered", space);
    }
    void SpaceDidFailToRender(const std::string& space, const std::string& error) override
    {
        Log("SpaceDidFailToRender: " + space + " -- " + error);
        DravikPlugins::PostReply(kManagerObject, "OnRenderFailed", space + DravikPlugins::kPluginListSeparator + error);
    }
    void SpaceWillDismiss(const std::string& space) override { Log("SpaceWillDismiss: " + space); }
    void SpaceDidDismiss(const std::string& space) override
    {
        Log("SpaceDidDismiss: " + space);
        // Posted for any dismissal and ahead of the video check, so the manager object hears
        // OnAdClosed before a possible OnVideoCompleted.
        DravikPlugins::PostReply(kManagerObject, "OnAdClosed", space);
        bool finished = false;
        std::string expected;
        {
            // Both fields are copied under one lock so that they belong together, and the lock is
            // dropped before posting or logging, so neither runs while other callbacks wait.
            std::lock_guard lock(m_Mutex);
            finished = m_VideoFinished;
            expected = m_CompletedVideoSpace;
        }
        if (!finished)
            return;
        // If the video finished for "A", dismissing "A" posts OnVideoCompleted, while dismissing
        // "B" posts only OnAdClosed and logs the mismatch.
        if (space == expected)
            DravikPlugins::PostReply(kManagerObject, "OnVideoCompleted", space);
        else
            Log("SpaceDidDismiss: video finished for " + expected + " but " + space + " was dismissed - FAILED!");
    }
    void SpaceWillLeaveApplication(const std::string& space) override
    {
        Log("SpaceWillLeaveApplication: " + space);
        DravikPlugins::PostReply(kManagerObject, "OnApplicationExit", space);
    }
    void SpaceDidReceiveClick(const std::string& space) override
    {
        Log("SpaceDidReceiveClick: " + space);
        DravikPlugins::PostReply(kManagerObject, "OnAdClicked", space);
    }
    // Posts nothing itself: the completion is held back until SpaceDidDismiss reports the same
    // space. Only one space is remembered, so a second finish replaces the first.
    void VideoDidFinish(const std::string& space) override
    {
        Log("VideoDidFinish: " + space);
        std::lock_guard lock(m_Mutex);
        m_VideoFinished = true;
        m_CompletedVideoSpace = space;
    }
    void SpaceWillExpand(const std::string& space) override { Log("SpaceWillExpand: " + space); }
    void SpaceWillCollapse(const std::string& space) override { Log("SpaceWillCollapse: " + space); }
    void SpaceDidCollapse(const std::string& space) override { Log("SpaceDidCollapse: " + space); }

private:
    std::mutex m_Mutex; // the client's callbacks may come on any thread
    // Guarded by m_Mutex together with the name below, which has meaning only while this flag is
    // true.
    bool m_VideoFinished = false;
    std::string m_CompletedVideoSpace;
};

// The mutex covers the pointer only; the delegate guards its own fields with its own mutex.
struct PluginState
{
    std::mutex mutex;
    AdDelegate* delegate = nullptr; // made by the first Init, kept for the process
};

PluginState& State()
{
    // Allocated once and not deleted, so the state stays usable for calls that arrive during
    // process exit. C++ makes the first initialisation of a local static thread-safe.
    static PluginState* state = new PluginState;
    return *state;
}

// Null until Init has run. The pointer may be used after the lock is released, because the
// delegate object is not deleted.
AdDelegate* TheDelegate()
{
    std::lock_guard lock(State().mutex);
    return State().delegate;
}

void DisplayAd(const char* bridge, const char* space)
{
    Log(std::string(bridge) + ": " + Text(space));
    // The clearing comes before the request, since callbacks may come on another thread and a
    // later clear could wipe out a finish belonging to this ad. Without a delegate the request is
    // still made.
    if (AdDelegate* delegate = TheDelegate())
        delegate->ClearFinishedVideo();
    analytics::ads::DisplayAd(Text(space));
}

} // namespace

// Only the call that installs the delegate starts a session and sets debug logging; a repeated
// call logs its two lines and returns. The key is logged in masked form only.
extern "C" void DravikAnalytics_Init(const char* apiKey, bool logging)
{
    const std::optional<std::string> version = analytics::AgentVersion();
    Log("Analytics version " + version.value_or("(none)"));
    Log(std::string("DravikAnalytics_Init: ") + DravikPlugins::kMaskedSecret + " -- Logging " + Flag(logging));
    {
        // The lock ends with this block, so the client calls below run without it and a callback
        // that needs the state cannot block on it.
        std::lock_guard lock(State().mutex);
        if (State().delegate)
            return;
        // A local static is initialised once. If ResetAnalyticsForTests has nulled the pointer,
        // the next Init installs this same object again, which is why its video memory is cleared
        // below.
        static AdDelegate* s_Delegate = new AdDelegate; // lives for the process, as the client may call it
        State().delegate = s_Delegate;
        s_Delegate->ClearFinishedVideo();
    }
    Log(std::string("DravikAnalytics_StartSession: ") + DravikPlugins::kMaskedSecret);
    analytics::StartSession(Text(apiKey));
    Log(std::string("DravikAnalytics_SetDebugLogEnabled: ") + Flag(logging));
    analytics::SetDebugLogEnabled(logging);
}

// Starts a session without installing a delegate, so it does not replace Init as the step needed
// before InitAds.
extern "C" void DravikAnalytics_StartSession(const char* apiKey)
{
    Log(std::string("DravikAnalytics_StartSession: ") + DravikPlugins::kMaskedSecret);
    analytics::StartSession(Text(apiKey));
}

extern "C" void DravikAnalytics_StartSessionWithOptions(const char* apiKey, const char* options)
{
    Log(std::string("DravikAnalytics_StartSessionWithOptions: ") + DravikPlugins::kMaskedSecret +
        "\n\tOptions: " + Text(options));
    // The split comes before the session starts: a refused list means no session at all, not one
    // without options.
    std::optional<analytics::Parameters> dictionary = Parameters(options);
    if (!dictionary)
    {
        Log("\tStartSession: Failed to create dictionary from options: " + Text(options));
        return;
    }
    analytics::StartSession(Text(apiKey), *dictionary);
}

extern "C" void DravikAnalytics_PauseBackgroundSession()
{
    Log("DravikAnalytics_PauseBackgroundSession: ");
    analytics::PauseBackgroundSession();
}

extern "C" void DravikAnalytics_SetDebugLogEnabled(bool on)
{
    analytics::SetDebugLogEnabled(on);
}

extern "C" void DravikAnalytics_SetShowErrorInLogEnabled(bool on)
{
    analytics::SetShowErrorInLogEnabled(on);
}

extern "C" void DravikAnalytics_SetLogLevel(int32_t level)
{
    Log("DravikAnalytics_SetLogLevel: " + std::to_string(level));
    // The unsigned cast checks both ends at once: 2 stays 2, 7 becomes 0, and -1 turns into
    // 4294967295 and so also becomes 0.
    analytics::SetLogLevel(static_cast<uint32_t>(level) <= 3u ? level : 0);
}

extern "C" void DravikAnalytics_SetSessionContinueSeconds(int32_t seconds)
{
    analytics::SetSessionContinueSeconds(seconds);
}

// The argument is unnamed and ignored; the call only writes a log line.
extern "C" void DravikAnalytics_SetSecureTransportEnabled(bool)
{
    Log("DravikAnalytics_SetSecureTransportEnabled: DEPRECATED?");
}

extern "C" void DravikAnalytics_SetCrashReportingEnabled(bool on)
{
    analytics::SetCrashReportingEnabled(on);
}

extern "C" void DravikAnalytics_SetSessionReportsOnClosedEnabled(bool on)
{
    analytics::SetSessionReportsOnCloseEnabled(on);
}

extern "C" void DravikAnalytics_SetSessionReportsOnPauseEnabled(bool on)
{
    analytics::SetSessionReportsOnPauseEnabled(on);
}

extern "C" void DravikAnalytics_SetBackgroundSessionEnabled(bool on)
{
    analytics::SetBackgroundSessionEnabled(on);
}

extern "C" void DravikAnalytics_SetEventLoggingEnabled(bool on)
{
    analytics::SetEventLoggingEnabled(on);
}

extern "C" void DravikAnalytics_AddOrigin(const char* name, const char* version)
{
    Log("DravikAnalytics_AddOrigin: " + Text(name) + " -- " + Text(version));
    analytics::AddOrigin(Text(name), Text(version));
}

extern "C" void DravikAnalytics_AddOriginWithParameters(const char* name, const char* version, const char* parameters)
{
    Log("DravikAnalytics_AddOriginWithParameters: " + Text(name) + " -- " + Text(version) + "\n\t" + Text(parameters));
    std::optional<analytics::Parameters> dictionary = Parameters(parameters);
    if (!dictionary)
    {
        Log("\tAddOrigin: Failed to create dictionary from parameters: " + Text(parameters));
        return;
    }
    analytics::AddOrigin(Text(name), Text(version), *dictionary);
}

extern "C" char* DravikAnalytics_GetAgentVersion()
{
    Log("DravikAnalytics_GetAgentVersion:");
    // The version is optional, and the optional is handed over as it is, so the absent case is
    // decided in CopyToCString.
    return DravikPlugins::CopyToCString(analytics::AgentVersion());
}

extern "C" void DravikAnalytics_LogEvent(const char* name)
{
    // Passes views instead of building temporary strings, so the log line needs just its one
    // buffer.
    Log({"DravikAnalytics_LogEvent: ", View(name)});
    analytics::LogEvent(Text(name));
}

extern "C" void DravikAnalytics_LogEventWithParameters(const char* name, const char* parameters)
{
    Log({"DravikAnalytics_LogEventWithParameters: ", View(name), "\n\t", View(parameters)});
    std::optional<analytics::Parameters> dictionary = Parameters(parameters);
    if (!dictionary)
    {
        Log("\tLogEvent: Failed to create dictionary from parameters: " + Text(parameters));
        return;
    }
    analytics::LogEvent(Text(name), *dictionary);
}

extern "C" void DravikAnalytics_LogEventTimed(const char* name, bool timed)
{
    Log("DravikAnalytics_LogEventTimed: " + Text(name) + " -- " + Flag(timed));
    // Timed events share the client's LogEvent, with an empty parameter set in the middle
    // position.
    analytics::LogEvent(Text(name), {}, timed);
}

extern "C" void DravikAnalytics_LogEventWithParametersTimed(const char* name, const char* parameters, bool timed)
{
    Log("DravikAnalytics_LogEventWithParameters: " + Text(name) + " -- " + Flag(timed) + "\n\t" + Text(parameters));
    std::optional<analytics::Parameters> dictionary = Parameters(parameters);
    if (!dictionary)
    {
        Log("\tLogEvent: Failed to create dictionary from parameters: " + Text(parameters));
        return;
    }
    analytics::LogEvent(Text(name), *dictionary, timed);
}

extern "C" void DravikAnalytics_EndTimedEvent(const char* name, const char* parameters)
{
    Log("DravikAnalytics_EndTimedEvent: " + Text(name) + " - " + Text(parameters));
    std::optional<analytics::Parameters> dictionary = Parameters(parameters);
    if (!dictionary)
    {
        Log("\tEndTimedEvent: Failed to create dictionary from parameters: " + Text(parameters));
        return;
    }
    // Null or empty parameters still end the event, with an empty set; only a refused list leaves
    // EndTimedEvent uncalled.
    analytics::EndTimedEvent(Text(name), *dictionary);
}

extern "C" void DravikAnalytics_SetUserID(const char* userId)
{
    analytics::SetUserID(Text(userId));
}

extern "C" void DravikAnalytics_SetAge(int32_t age)
{
    analytics::SetAge(age);
}

extern "C" void DravikAnalytics_SetGender(int32_t gender)
{
    Log("DravikAnalytics_SetGender: " + std::to_string(gender));
    // 0 gives "m" and any other value, negative ones included, gives "f".
    analytics::SetGender(gender != 0 ? "f" : "m");
}

extern "C" void DravikAnalytics_SetLocation(double latitude, double longitude, float horizontalAccuracy,
                                            float verticalAccuracy)
{
    char line[96];
    // snprintf cuts the text to the buffer and terminates it, so very large values cannot overrun
    // it. For 48.5 and 2.25 the line ends in "48.500000, 2.250000". The accuracies go to the
    // client but not to the log.
    std::snprintf(line, sizeof line, "DravikAnalytics_SetLocation: %f, %f", latitude, longitude);
    Log(line);
    analytics::SetLocation(latitude, longitude, horizontalAccuracy, verticalAccuracy);
}

// Does nothing with its argument and does not log.
extern "C" void DravikAnalytics_NoOp(const char*) {}

extern "C" void DravikAnalytics_InitAds(bool testAds, bool logging)
{
    Log(std::string("DravikAnalytics_InitAds: Test ") + Flag(testAds) + " -- Logging " + Flag(logging));
    AdDelegate* delegate = TheDelegate();
    if (!delegate)
    {
        Log("DravikAnalytics_InitAds: Analytics not intiialized - FAILED!");
        return;
    }
    // The delegate is set before Initialize, so it is already in place for events that
    // initialising may raise.
    analytics::ads::SetDelegate(delegate);
    analytics::ads::Initialize(true);
    Log(std::string("DravikAnalytics_EnableTestAds: ") + Flag(testAds));
    analytics::ads::EnableTestAds(testAds);
    Log(std::string("DravikAnalytics_SetDebugLogEnabled: ") + Flag(logging));
    analytics::SetDebugLogEnabled(logging);
}

extern "C" void DravikAnalytics_Initialize()
{
    Log("DravikAnalytics_Initialize");
    // Passes false where InitAds passes true, and neither checks for a delegate nor sets one.
    analytics::ads::Initialize(false);
}

extern "C" void DravikAnalytics_EnableTestAds(bool on)
{
    analytics::ads::EnableTestAds(on);
}

extern "C" void DravikAnalytics_FetchAd(const char* space, int32_t size)
{
    Log("DravikAnalytics_FetchAd: " + Text(space) + " -- " + std::to_string(size));
    // The caller's size number is translated to the client's code first, and the frame is the
    // fixed 320 by 480 root view.
    analytics::ads::FetchAd(Text(space), RootViewFrame(), DravikPlugins::AnalyticsAdSizeCode(size));
}

extern "C" bool DravikAnalytics_IsAdReady(const char* space)
{
    return analytics::ads::IsAdReady(Text(space));
}

extern "C" void DravikAnalytics_DisplayAd(const char* space)
{
    DisplayAd("DravikAnalytics_DisplayAd", space);
}

// Takes the same path as DravikAnalytics_DisplayAd, including the clearing of the finished video.
extern "C" void DravikAnalytics_DisplayAdInView(const char* space)
{
    DisplayAd("DravikAnalytics_DisplayAd", space);
}

extern "C" void DravikAnalytics_FetchAndDisplayAd(const char* space, int32_t size)
{
    Log("DravikAnalytics_FetchAndDisplayAd: " + Text(space) + " -- " + std::to_string(size));
    // This call also displays, so it needs the same clearing as DisplayAd, again ahead of the
    // request.
    if (AdDelegate* delegate = TheDelegate())
        delegate->ClearFinishedVideo();
    analytics::ads::FetchAndDisplayAd(Text(space), RootViewFrame(), DravikPlugins::AnalyticsAdSizeCode(size));
}

extern "C" void DravikAnalytics_RemoveAd(const char* space)
{
    Log("DravikAnalytics_RemoveAd: " + Text(space));
    analytics::ads::RemoveAd(Text(space));
}

extern "C" void DravikAnalytics_SetUserCookies(const char* cookies)
{
    // Empty or null text is passed on as an empty set; a refused list leaves the client's cookies
    // untouched.
    std::optional<analytics::Parameters> dictionary = Parameters(cookies);
    if (!dictionary)
    {
        Log("\tSetUserCookies: Failed to create dictionary from UserCookies: " + Text(cookies));
        return;
    }
    analytics::ads::SetUserCookies(*dictionary);
}

extern "C" void DravikAnalytics_ClearUserCookies()
{
    analytics::ads::ClearUserCookies();
}

extern "C" void DravikAnalytics_SetTargetingKeywords(const char* keywords)
{
    // Same rule as for the cookies: a refused list is logged and the client is not called.
    std::optional<analytics::Parameters> dictionary = Parameters(keywords);
    if (!dictionary)
    {
        Log("\tSetTargetingKeywords: Failed to create dictionary from TargetingKeywords: " + Text(keywords));
        return;
    }
    analytics::ads::SetTargetingKeywords(*dictionary);
}

extern "C" void DravikAnalytics_ClearTargetingKeywords()
{
    analytics::ads::ClearTargetingKeywords();
}

namespace DravikPlugins
{

int32_t AnalyticsAdSizeCode(int32_t size)
{
    // 0 gives 1, 1 gives 2, and everything else gives 3, so 2 and -1 both end up as 3.
    return size == 0 ? 1 : size == 1 ? 2 : 3;
}

void ResetAnalyticsForTests()
{
    // The state's mutex is taken first and the delegate's inside it, the same order as in Init;
    // reversing it in one place could deadlock.
    std::lock_guard lock(State().mutex);
    if (State().delegate)
        State().delegate->ClearFinishedVideo();
    // Only the pointer is dropped, not the object, which a client may still hold. The next Init
    // then runs in full again.
    State().delegate = nullptr;
}

} // namespace DravikPlugins
