/*
 * Follows calls from the static AnalyticsAgent methods through the plug-in to the analytics
 * client, and the client's replies back to the agent's events. Outgoing calls are checked against
 * the client's journal and settings. Replies are caught by a sink and queued in the fixture until
 * DeliverPosted passes them to the agent's methods, whose callbacks write to Heard. The agent, the
 * client and the log are shared by the whole process, so the fixture resets the agent around each
 * test and detaches the sink before it goes away.
 */
#include "Game/Services/Analytics/AnalyticsAgent.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/PluginText.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using Dravik::AnalyticsAgent;
using System::String;
using Lines = std::vector<std::string>;
using Parameters = AnalyticsAgent::Parameters;

// The tests rely on the entries keeping their order, as the joined text and the journal list them
// in sequence. A repeated key would overwrite the earlier value.
Parameters* Dict(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    auto* parameters = zelkor::New<Parameters>();
    for (const auto& [key, value] : entries)
        parameters->set_Item(String::New(key), String::New(value));
    return parameters;
}

// What the callbacks of the ad events heard, in order.
Lines& Heard()
{
    // Static, so the recording callbacks need no pointer to the fixture; SetUp empties it.
    static Lines heard;
    return heard;
}

class AnalyticsAgentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        AnalyticsAgent::ResetForTests();
        Dravik::DravikLog::ResetForTests();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        // The sink captures the fixture, so it must not outlive it; TearDown removes it first.
        DravikPlugins::SetReplySink(
            [this](const std::string&, const std::string& method, const std::string& text) {
                // Only queued, so no handler runs inside the client call that caused the reply.
                // The name of the receiving object is ignored.
                posted.push_back({method, text});
            });
        Heard().clear();
    }
    void TearDown() override
    {
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        AnalyticsAgent::ResetForTests();
    }
    // Takes the whole journal and keeps the lines that start with the prefix. The others are lost
    // too, so a second call sees only what was journalled since. An empty prefix keeps every line.
    static Lines Client(const std::string& prefix)
    {
        Lines out;
        for (const std::string& line : analytics::TakeJournal())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    // Hands what the plug-in posted to the component's method of that name,
    // as the engine's send-message queue does in the next frame.
    void DeliverPosted()
    {
        using Handler = void (AnalyticsAgent::*)(String*);
        // Pairs the method names the plug-in posts with the agent's members. A name that is not
        // listed here is dropped without a failure.
        static const std::pair<const char*, Handler> kHandlers[] = {
            {"SpaceDidReceiveAd", &AnalyticsAgent::SpaceDidReceiveAd},
            {"SpaceDidFailToReceiveAd", &AnalyticsAgent::SpaceDidFailToReceiveAd},
            {"OnRendered", &AnalyticsAgent::OnRendered},
            {"OnRenderFailed", &AnalyticsAgent::OnRenderFailed},
            {"OnAdClosed", &AnalyticsAgent::OnAdClosed},
            {"OnVideoCompleted", &AnalyticsAgent::OnVideoCompleted},
            {"OnApplicationExit", &AnalyticsAgent::OnApplicationExit},
            {"OnAdClicked", &AnalyticsAgent::OnAdClicked},
        };
        std::vector<std::pair<std::string, std::string>> messages;
        // Emptied before the handlers run, so a reply posted by a handler waits for the next
        // delivery and does not disturb the loop.
        messages.swap(posted);
        for (const auto& [method, text] : messages)
            for (const auto& [name, handler] : kHandlers)
                if (method == name)
                    (AnalyticsAgent::get_Instance()->*handler)(String::New(text));
    }
    static AnalyticsAgent::TextCallback* Recorder(const char* label)
    {
        // The lambda keeps the label's pointer, not its text, so pass a literal.
        return AnalyticsAgent::TextCallback::Create([label](String* text)
                                                    { Heard().push_back(std::string(label) + " " + text->ToUtf8()); });
    }
    std::vector<std::pair<std::string, std::string>> posted;
    // A member, so the directory exists before SetUp runs and is removed after TearDown.
    TemporaryDataRoot root;
};

TEST_F(AnalyticsAgentTest, InitReachesThePlugInWithLoggingOnAndStartsOneSession)
{
    AnalyticsAgent::LogEvent(ZSTR("early")); // before Init: not held back
    EXPECT_FALSE(AnalyticsAgent::IsInitialized());
    AnalyticsAgent::Init(ZSTR("key-1"), false);
    EXPECT_TRUE(AnalyticsAgent::IsInitialized());
    EXPECT_TRUE(analytics::CurrentSettings().debugLog); // LoggingDefault stood in for false
    AnalyticsAgent::SetDebugLogEnabled(false);
    AnalyticsAgent::Init(ZSTR("key-1"), true);
    EXPECT_FALSE(analytics::CurrentSettings().debugLog); // the second Init leaves it
    // Neither the event logged before Init nor the second Init opened another session.
    EXPECT_EQ(analytics::SessionCount(), 1);
    EXPECT_EQ(analytics::control::LastSessionKey(), "key-1");
    // The early event reached the client once, and at once, though IsInitialized was still false.
    EXPECT_EQ(Client("logEvent"), (Lines{"logEvent early"}));

    AnalyticsAgent::LoggingDefault = false;
    AnalyticsAgent::Init(ZSTR("key-1"), true);
    // Passing true is remembered in LoggingDefault, even by an Init that comes after the first.
    EXPECT_TRUE(AnalyticsAgent::LoggingDefault);
    // The session key must not show up in the system log.
    for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
        EXPECT_EQ(line.find("key-1"), std::string::npos) << line;
}

TEST_F(AnalyticsAgentTest, ParametersTravelAsOneSeparatedTextAndTheEmptySetArrives)
{
    // Keys and values alternate with the same separator between them, so two pairs make four
    // pieces.
    EXPECT_EQ(Dravik::PluginText::JoinDictionary(Dict({{"x", "1"}, {"y", "2"}}))->ToUtf8(), "x<!--!>1<!--!>y<!--!>2");
    EXPECT_EQ(Dravik::PluginText::JoinDictionary(Dict({}))->ToUtf8(), "");
    AnalyticsAgent::LogEventWithParameters(ZSTR("run"), Dict({{"x", "1"}, {"y", "2"}}));
    AnalyticsAgent::LogEventWithParameters(ZSTR("bare"), Dict({}));
    AnalyticsAgent::LogEventTimed(ZSTR("level"), true);
    AnalyticsAgent::EndTimedEvent(ZSTR("level"));
    AnalyticsAgent::LogEventWithParametersTimed(ZSTR("boss"), Dict({{"k", "v"}}), true);
    AnalyticsAgent::EndTimedEventWithParameters(ZSTR("boss"), Dict({{"won", "1"}}));
    // The separator inside the key gives three pieces, "a", "b" and "1". An odd number cannot be
    // split into pairs, so the event is not sent and is missing from the journal below.
    AnalyticsAgent::LogEventWithParameters(ZSTR("broken"), Dict({{"a<!--!>b", "1"}})); // cannot pair up
    // The "bare" line shows that an empty set still sends its event, just without parameters.
    EXPECT_EQ(Client(""), (Lines{"logEvent run x=1 y=2", "logEvent bare", "logEvent level timed", "endTimedEvent level",
                                 "logEvent boss timed k=v", "endTimedEvent boss won=1"}));
}

TEST_F(AnalyticsAgentTest, TheDeviceImplementationTurnsValuesIntoTheBridgesArguments)
{
    struct Case
    {
        int64_t seconds;
        int32_t passed;
    };
    // Seconds are multiplied by 1000, and 0 or less becomes 1. The last case is 2 to the power of
    // 32 plus 2: only the low 32 bits count, so 2 seconds give 2000.
    for (const Case c : {Case{0, 1}, Case{30, 30000}, Case{-5, 1}, Case{int64_t(1) << 32 | 2, 2000}})
    {
        AnalyticsAgent::SetSessionContinueSeconds(c.seconds);
        EXPECT_EQ(analytics::CurrentSettings().sessionContinueSeconds, c.passed) << c.seconds;
    }
    AnalyticsAgent::SetLocation(51.5f, -0.25f);
    analytics::Settings s = analytics::CurrentSettings();
    // Both coordinates are exact in a float, so widening them to double allows an exact
    // comparison.
    EXPECT_EQ(s.latitude, 51.5);
    EXPECT_EQ(s.longitude, -0.25);
    // The caller gives no accuracy; the agent fills in 1 for both.
    EXPECT_EQ(s.horizontalAccuracy, 1.0f);
    EXPECT_EQ(s.verticalAccuracy, 1.0f);
    // Clears the line of the first SetLocation, so the one expected below can only come from the
    // alias.
    analytics::control::Reset();
    AnalyticsAgent::SetLocationAlias(51.5f, -0.25f);
    EXPECT_EQ(Client("setLocation"), (Lines{"setLocation 51.5 -0.25 1 1"}));

    AnalyticsAgent::SetGender(static_cast<AnalyticsGender>(2));
    EXPECT_EQ(analytics::CurrentSettings().gender, "f");
    AnalyticsAgent::SetGender(AnalyticsGender::Male);
    EXPECT_EQ(analytics::CurrentSettings().gender, "m");

    analytics::control::SetAgentVersion(std::string("149"));
    // The number is given only when the whole text is an integer. "6.4.0" yields -1, and its text
    // has to be read instead.
    EXPECT_EQ(AnalyticsAgent::GetAgentVersion(), 149);
    analytics::control::SetAgentVersion(std::string("6.4.0"));
    EXPECT_EQ(AnalyticsAgent::GetAgentVersion(), -1);
    EXPECT_EQ(AnalyticsAgent::GetAgentVersionText()->ToUtf8(), "6.4.0");
    analytics::control::SetAgentVersion(std::nullopt);
    EXPECT_EQ(AnalyticsAgent::GetAgentVersionText(), nullptr);
    // The base implementation: a platform without the plug-in.
    auto* base = zelkor::New<OrvexEngine::GameObject>(ZSTR("plain"))->AddComponent<AnalyticsAgent>();
    // The base gives an empty text where the plug-in without a version gives null, so callers have
    // to expect both.
    EXPECT_EQ(base->GetAgentVersionTextImpl()->ToUtf8(), "");
    EXPECT_EQ(base->GetAgentVersionImpl(), -1);
}

TEST_F(AnalyticsAgentTest, AdsStartOnlyAfterInitAndFetchAndKeywordsReachTheirBridges)
{
    AnalyticsAgent::InitAds(true, false);
    // The early call is not held back for a later Init; it leaves just one log line.
    EXPECT_FALSE(analytics::ads::IsInitialized());
    Lines log = DravikPlugins::TakeSystemLogEntries();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("InitAds: Init has not been called") != l.npos; }),
              1);
    EXPECT_EQ(log.size(), 1u);

    AnalyticsAgent::Init(ZSTR("k"), false);
    // Throws away the lines Init itself produced, so the exact list below covers InitAds alone.
    analytics::TakeJournal();
    AnalyticsAgent::InitAds(true, false);
    // The second argument was false, yet debug logging is switched on, as with Init.
    EXPECT_EQ(Client(""),
              (Lines{"ads.initialize rootViewController", "ads.enableTestAds true", "setDebugLogEnabled true"}));
    AnalyticsAgent::FetchAd(ZSTR("menu"), AdSpaceKind::Video);
    AnalyticsAgent::FetchAd(ZSTR("menu"), AdSpaceKind::Banner);
    // Space and screen size are the same for both kinds; only the last number tells video from
    // banner.
    EXPECT_EQ(Client("ads.fetch"), (Lines{"ads.fetch menu 320x480 size 3", "ads.fetch menu 320x480 size 1"}));
    // A fetch only asks for an ad; the space is ready once the client has filled it.
    EXPECT_FALSE(AnalyticsAgent::IsAdReady(ZSTR("menu")));
    analytics::control::Fill("menu");
    EXPECT_TRUE(AnalyticsAgent::IsAdReady(ZSTR("menu")));

    AnalyticsAgent::SetTargetingKeywords(Dict({{"k", "v"}}));
    EXPECT_EQ(analytics::ads::TargetingKeywords(), (analytics::Parameters{{"k", "v"}}));
    // Keywords and cookies are separate sets: setting or clearing one leaves the other alone.
    EXPECT_TRUE(analytics::ads::UserCookies().empty());
    AnalyticsAgent::SetUserCookies(Dict({{"c", "1"}}));
    AnalyticsAgent::ClearTargetingKeywords();
    EXPECT_TRUE(analytics::ads::TargetingKeywords().empty());
    EXPECT_EQ(analytics::ads::UserCookies(), (analytics::Parameters{{"c", "1"}}));
}

TEST_F(AnalyticsAgentTest, TheAdRepliesReachTheirEventsUnchanged)
{
    AnalyticsAgent::Init(ZSTR("k"), false);
    AnalyticsAgent::InitAds(false, false);
    AnalyticsAgent::TextCallback* closed = Recorder("closed");
    AnalyticsAgent::AddAdEvent(6, closed);
    // Adding the same callback twice is kept as two entries, so each close is heard twice.
    AnalyticsAgent::AddAdEvent(6, closed);
    AnalyticsAgent::AddAdEvent(7, Recorder("completed"));
    AnalyticsAgent::AddAdEvent(2, Recorder("failed"));
    // Event 1 takes a delegate of another type. The mismatch throws before anything is stored, so
    // the event stays null.
    EXPECT_THROW(AnalyticsAgent::AddAdEvent(1, System::Delegate<void()>::Create([] {})),
                 zelkor::Thrown<System::ArgumentException>);
    EXPECT_EQ(AnalyticsAgent::AdEvent1, nullptr);

    AnalyticsAgent::FetchAd(ZSTR("reward"), AdSpaceKind::Video);
    analytics::control::Fill("reward"); // no callback on event 1: ignored
    AnalyticsAgent::DisplayAd(ZSTR("reward"));
    analytics::control::FinishVideo("reward");
    analytics::control::Dismiss("reward");
    AnalyticsAgent::FetchAd(ZSTR("other"), AdSpaceKind::Interstitial);
    analytics::control::FailFetch("other", "no fill");
    // Nothing has been heard until here; all the queued replies are handed over now, in the order
    // they were posted.
    DeliverPosted();
    // The close is heard before the completion although the video was finished first, so a
    // listener must not wait for completion before close. The failure arrives as one text, with
    // space and reason still joined by the separator.
    EXPECT_EQ(Heard(), (Lines{"closed reward", "closed reward", "completed reward", "failed other<!--!>no fill"}));

    Heard().clear();
    // Removes one of the two entries, so the next close is heard once.
    AnalyticsAgent::RemoveAdEvent(6, closed);
    AnalyticsAgent::get_Instance()->OnAdClosed(ZSTR("reward"));
    EXPECT_EQ(Heard(), (Lines{"closed reward"}));
}

} // namespace
