/*
 * Drives the ad plug-in through its C functions and its metadata parser, with a scripted ad client
 * on the other side. The fixture resets client and plug-in around each test and captures the
 * system log, so that a refusal can be read back as a line. The client's control functions stand
 * in for the ad service. What they trigger comes back through the three callbacks below, which
 * write it as text to one shared list.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Libraries/Plugins/iOS/OrvexAds/OrvexAds.h"
#include "Platform/AdClients/EngineAdClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace engineads = adclients::engineads;
using engineads::Value;

// Heard takes this lock because the callbacks arrive on the client's thread and not on the test's.
std::mutex g_Mutex;
std::vector<std::string> g_Heard;
std::thread::id g_Thread;

void Heard(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Heard.push_back(line);
    // Holds the thread of the latest callback; the notification test compares it with its own.
    g_Thread = std::this_thread::get_id();
}
void OnStarted(const char* placement)
{
    Heard(std::string("started ") + placement);
}
void OnFinished(const char* placement, int64_t state)
{
    Heard(std::string("finished ") + placement + " " + std::to_string(state));
}
void OnError(int64_t code, const char* message)
{
    Heard("error " + std::to_string(code) + " " + message);
}

class OrvexAdsPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engineads::Reset();
        OrvexAdsPlugin::ResetForTests();
        g_Heard.clear();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        // Taking the entries also empties the capture, so lines logged by the resets above are not
        // counted in a test.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        OrvexAdsPlugin::ResetForTests();
        engineads::Reset();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
};

// Numbers are compared by their source text, so -1.5e3 has to come through as written and not as
// -1500.
Value Number(const char* text)
{
    Value value;
    value.kind = Value::Kind::Number;
    value.text = text;
    return value;
}

TEST_F(OrvexAdsPluginTest, TheMetadataTextBecomesTheObjectsEntries)
{
    engineads::Entries entries;
    std::string error;
    ASSERT_TRUE(OrvexAdsPlugin::ReadMetadataJson(
        R"( {"s":"a\"\\\u00e9\ud83d\ude00","n":-1.5e3,"z":0,"b":[true,false,null],"o":{},"l":[]} )", entries, error))
        << error;
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].second.text, "a\"\\\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(entries[1].second, Number("-1.5e3"));
    EXPECT_EQ(entries[2].second, Number("0"));
    ASSERT_EQ(entries[3].second.items.size(), 3u);
    EXPECT_TRUE(entries[3].second.items[0].flag);
    EXPECT_EQ(entries[3].second.items[2].kind, Value::Kind::Null);
    EXPECT_EQ(entries[4].second.kind, Value::Kind::Object);
    EXPECT_EQ(entries[5].second.kind, Value::Kind::List);
}

TEST_F(OrvexAdsPluginTest, TextThatIsNoJsonObjectIsRefused)
{
    // The object itself is the first level.
    std::string nested(OrvexAdsPlugin::kMaximumMetadataDepth - 1, '[');
    // With a limit of N, nested holds N - 1 brackets, which together with the object make exactly
    // N levels. The other text has one bracket more and must fail.
    const std::string deepest = "{\"a\":" + nested + std::string(nested.size(), ']') + "}";
    const std::string tooDeep = "{\"a\":[" + nested + std::string(nested.size() + 1, ']') + "}";
    engineads::Entries entries;
    std::string error;
    EXPECT_TRUE(OrvexAdsPlugin::ReadMetadataJson(deepest, entries, error)) << error;
    // Near misses of the grammar, among them a trailing comma, a leading zero, a number ending in
    // its point, a raw control character, half a surrogate pair and text after the object.
    for (const std::string& text :
         {std::string(), std::string("[]"), std::string("\"a\""), std::string("{"), std::string(R"({"a":})"),
          std::string(R"({"a":1,})"), std::string(R"({"a":01})"), std::string(R"({"a":1.})"), std::string(R"({a:1})"),
          std::string(R"({"a":"\x"})"), std::string("{\"a\":\"\x01\"}"), std::string(R"({"a":"\ud800"})"),
          std::string(R"({"a":tru})"), std::string(R"({"a":1} {})"), std::string(R"({"a":"open)"), tooDeep})
        EXPECT_FALSE(OrvexAdsPlugin::ReadMetadataJson(text, entries, error)) << text;
}

TEST_F(OrvexAdsPluginTest, ARefusedRecordIsLoggedOnceAndNeverReachesTheClient)
{
    // This object is never closed, so parsing fails; the null text after it is refused too, which
    // makes one line for each call.
    OrvexAds_SetMetadata("custom", R"({"k":"v")");
    OrvexAds_SetMetadata("custom", nullptr);
    EXPECT_EQ(engineads::control::MetadataRecords(), 0);
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("OrvexAds: metadata for custom refused: ", 0), 0u) << lines[0];
    OrvexAds_SetMetadata("custom", R"({"k":"v","n":5})");
    EXPECT_EQ(engineads::control::Metadata("custom").size(), 2u);
}

TEST_F(OrvexAdsPluginTest, NotificationsReachTheRegisteredCallbacksOnTheClientsThread)
{
    OrvexAds_Initialize("secret-game", false);
    engineads::control::NotifyStarted("dropped"); // nothing registered yet
    OrvexAds_SetStartedCallback(&OnStarted);
    OrvexAds_SetFinishedCallback(&OnFinished);
    OrvexAds_SetErrorCallback(&OnError);
    engineads::control::SetReady("video", true);
    EXPECT_TRUE(OrvexAds_IsReady("video"));
    EXPECT_FALSE(OrvexAds_IsReady(nullptr));
    OrvexAds_Show("video");
    // Play runs the shown ad to its end, and the skipped state reaches the finished callback as 1.
    engineads::control::Play(engineads::kFinishSkipped);
    OrvexAds_Show(nullptr); // the default placement is not ready
    // A failed show gives two calls, the error first and then a finish with state 0, so a caller
    // waiting for the finish still gets one.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"started video", "finished video 1", "error 2 placement not ready",
                                                 "finished defaultZone 0"}));
    EXPECT_NE(g_Thread, std::this_thread::get_id());
    char* version = OrvexAds_GetVersion();
    EXPECT_EQ(std::string(version), engineads::Version());
    std::free(version);
    // The game ID given at initialisation contains "secret", and no journal line may carry it.
    for (const std::string& line : engineads::Journal())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

} // namespace
