// Parameter texts reach the analytics plug-in from script data, and its ad
// replies reach the wrapper as message texts: any text is taken by every
// bridge without a crash, and each of the eleven ad replies hands its text
// to its event unchanged.
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Libraries/Plugins/iOS/DravikAnalytics/DravikAnalytics.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/OS/DataRoot.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

using Dravik::AnalyticsAgent;
using System::String;

// Only its address is used, to give the agent's m_CachedPtr a value that is not null.
int s_EngineStandIn = 0;
// Also marks the set-up as done: once it is set, Setup returns early.
AnalyticsAgent* s_Agent = nullptr;
// The very object the last event handed over, kept so that it can be compared by address.
String* s_Heard = nullptr;
int s_Calls = 0;

void Setup()
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("AnalyticsPluginFuzz");
    if (s_Agent)
        return;
    // The batches and the store's state go to a folder of the harness's own.
    static std::string s_Folder;
    char pattern[] = "/tmp/orvex-fuzz-analytics-XXXXXX";
    // mkdtemp writes the chosen name over the X letters, hence the writable array. If it fails,
    // the data root is left as it was.
    if (const char* made = ::mkdtemp(pattern))
    {
        s_Folder = made;
        PlatformSetDataRoot(s_Folder + "/root");
        // The handler cannot capture, so the folder's name is static. It was constructed before
        // this registration, so it is destroyed only after the handler has run. The error code
        // keeps a failed removal from throwing during exit.
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(s_Folder, ignored);
            });
    }
    DravikPlugins::SetSystemLogEcho(false);
    // Posts from the bridges are dropped; the ad replies are tested by calling the agent's
    // handlers directly.
    DravikPlugins::SetReplySink([](const std::string&, const std::string&, const std::string&) {});
    s_Agent = zelkor::New<Dravik::AnalyticsAgentIOS>();
    s_Agent->m_CachedPtr = &s_EngineStandIn;
    // Holds the agent for the life of the process, as s_Agent is only a plain pointer.
    static zelkor::Handle<AnalyticsAgent> s_Keep(s_Agent);
    AnalyticsAgent::Instance = s_Agent;
    // Event numbers start at 1 and include the last. All share one callback, so the counter shows
    // how many events fired but not which.
    for (int32_t n = 1; n <= AnalyticsAgent::kAdEventCount; ++n)
        AnalyticsAgent::AddAdEvent(n, AnalyticsAgent::TextCallback::Create(
                                          [](String* text)
                                          {
                                              s_Heard = text;
                                              ++s_Calls;
                                          }));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    add("");
    add(DravikPlugins::JoinPluginList({"level", "3", "mode", "classic"}));
    // An odd number of items leaves the last name without a value.
    add(DravikPlugins::JoinPluginList({"odd", "list", "here"}));
    add(DravikPlugins::JoinPluginList({"space", "The ad network's error"}));
    // Empty names and values, with one real name among them.
    add(DravikPlugins::JoinPluginList({"", "", "k", ""}));
    add("menu");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end()); // bridges take C strings
    const char* c = text.c_str();
    // One text serves as every string argument, so each bridge meets it as a name, a list or an
    // identifier alike.
    DravikAnalytics_Init(c, true);
    DravikAnalytics_LogEventWithParameters(c, c);
    DravikAnalytics_LogEventWithParametersTimed(c, c, true);
    DravikAnalytics_EndTimedEvent(c, c);
    DravikAnalytics_AddOriginWithParameters(c, c, c);
    DravikAnalytics_StartSessionWithOptions(c, c);
    DravikAnalytics_SetUserCookies(c);
    DravikAnalytics_SetTargetingKeywords(c);
    DravikAnalytics_InitAds(false, false);
    DravikAnalytics_FetchAd(c, static_cast<int32_t>(size));
    // The fill comes between the fetch and the display, and the video and dismissal follow, so the
    // calls run in the order of an ad's life.
    analytics::control::Fill(text);
    DravikAnalytics_DisplayAd(c);
    analytics::control::FinishVideo(text);
    analytics::control::Dismiss(text);

    // Built from the raw input, zero bytes included, because a reply does not pass through a C
    // string here.
    String* reply = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    void (AnalyticsAgent::*const handlers[])(String*) = {
        &AnalyticsAgent::SpaceDidReceiveAd, &AnalyticsAgent::SpaceDidFailToReceiveAd, &AnalyticsAgent::AdReplyHandler3,
        &AnalyticsAgent::OnRendered,        &AnalyticsAgent::OnRenderFailed,          &AnalyticsAgent::OnAdClosed,
        &AnalyticsAgent::OnVideoCompleted,  &AnalyticsAgent::OnApplicationExit,       &AnalyticsAgent::OnAdClicked,
        &AnalyticsAgent::AdReplyHandler10,  &AnalyticsAgent::AdReplyHandler11};
    for (auto handler : handlers)
    {
        s_Heard = nullptr;
        const int before = s_Calls;
        (s_Agent->*handler)(reply);
        // The count catches an event that stayed silent or fired twice; the address catches a
        // replaced text, even a copy with equal contents.
        if (s_Calls != before + 1 || s_Heard != reply)
            std::abort();
    }
    // Each input starts from a fresh client and plug-in.
    analytics::control::Reset();
    // The agent and its callbacks stay in place, as Setup makes them only once.
    DravikPlugins::ResetAnalyticsForTests();
    return 0;
}
