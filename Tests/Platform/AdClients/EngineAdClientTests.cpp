#include "Platform/AdClients/EngineAdClient.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

namespace engineads = adclients::engineads;

struct Recorder : engineads::Listener
{
    std::vector<std::string> heard;
    std::thread::id thread;
    void Ready(const std::string& placement) override { heard.push_back("ready " + placement); }
    void Error(int64_t code, const std::string& message) override
    {
        heard.push_back("error " + std::to_string(code) + " " + message);
    }
    void Started(const std::string& placement) override
    {
        thread = std::this_thread::get_id();
        heard.push_back("started " + placement);
    }
    void Finished(const std::string& placement, int64_t state) override
    {
        heard.push_back("finished " + placement + " " + std::to_string(state));
    }
};

class EngineAdClientTest : public ::testing::Test
{
protected:
    void SetUp() override { engineads::Reset(); }
    void TearDown() override { engineads::Reset(); }
};

TEST_F(EngineAdClientTest, AShowItCannotServeFailsAndAReadyOnePlaysOnTheWorker)
{
    Recorder recorder;
    engineads::Show("video", "root"); // before Initialize: nobody to tell
    EXPECT_TRUE(recorder.heard.empty());
    engineads::Initialize("top-secret", true, &recorder);
    engineads::Initialize("other", false, &recorder);
    EXPECT_EQ(engineads::control::Initializations(), 2);
    EXPECT_EQ(engineads::control::InitializedGameId(), "top-secret") << "the first call counts";
    // An empty placement is served as defaultZone. That zone is not ready, so the listener hears
    // error 2 and then a finish with state 0, without a start.
    engineads::Show("", "root");
    engineads::control::SetReady("video", true);
    engineads::Show("video", "root");
    engineads::control::Play(engineads::kFinishCompleted);
    engineads::control::Play(engineads::kFinishCompleted); // nothing on screen any more
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"error 2 placement not ready", "finished defaultZone 0",
                                                        "started video", "finished video 2"}));
    EXPECT_NE(recorder.thread, std::this_thread::get_id());
    // The first entry is the show made before Initialize: it was recorded although no listener
    // heard it.
    EXPECT_EQ(engineads::control::Shows(), (std::vector<std::string>{"video", "defaultZone", "video"}));
    for (const std::string& line : engineads::Journal())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(EngineAdClientTest, MetadataOfACategoryJoinsAndAKeyGivenAgainIsReplaced)
{
    engineads::Value one;
    one.kind = engineads::Value::Kind::Number;
    one.text = "1";
    // Copying keeps the Number kind, so the two values differ in their text alone.
    engineads::Value two = one;
    two.text = "2";
    engineads::SetMetadata("c", {{"a", one}, {"b", one}});
    engineads::SetMetadata("c", {{"a", two}});
    EXPECT_EQ(engineads::control::MetadataRecords(), 2);
    // The second call names only "a", so "a" becomes 2 while "b" keeps 1 from the first call.
    EXPECT_EQ(engineads::control::Metadata("c"), (engineads::Entries{{"a", two}, {"b", one}}));
    EXPECT_TRUE(engineads::control::Metadata("other").empty());
}

// The stand-in network of the player setting, over the run loop's clock.
class StandInTest : public EngineAdClientTest
{
protected:
    void SetUp() override
    {
        EngineAdClientTest::SetUp();
        RunLoop::Reset();
    }
    // The fixture's members are destroyed after TearDown, so the client is reset while the
    // recorder still exists, and the preferences are cleared while the temporary root is still in
    // place.
    void TearDown() override
    {
        EngineAdClientTest::TearDown();
        GetStandardUserDefaults().DeleteAll();
        RunLoop::Reset();
    }
    // Advancing the clock only makes work due; the turn that follows runs it. Frames(0) therefore
    // still runs work scheduled with no delay.
    static void Frames(int n)
    {
        RunLoop::AdvanceVirtualRefreshes(n);
        RunLoop::RunOneTurn();
    }
    TemporaryDataRoot root;
    Recorder recorder;
};

TEST_F(StandInTest, FillsAfterItsFramesCompletesAShowAfterItsOwnAndFillsAgain)
{
    // The first number is the frames until a fill, the second the frames a show lasts.
    GetStandardUserDefaults().SetString(engineads::kStandInSetting, "30,90");
    engineads::Initialize("game", false, &recorder);
    Frames(29);
    EXPECT_FALSE(engineads::IsReady("video"));
    Frames(1);
    EXPECT_TRUE(engineads::IsReady("video"));
    EXPECT_TRUE(engineads::IsReady("")) << "every placement fills";
    engineads::Show("video", "root");
    EXPECT_FALSE(engineads::IsReady("video")) << "the shown ad is used up";
    Frames(89);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"ready defaultZone", "started video"}));
    Frames(1);
    EXPECT_EQ(recorder.heard.back(), "finished video 2");
    // The refill is counted from the finish, not from the show: 29 frames after the finish nothing
    // is ready, and one more fills it.
    Frames(29);
    EXPECT_FALSE(engineads::IsReady("video"));
    Frames(1);
    EXPECT_TRUE(engineads::IsReady("video"));
    // A reset drops what the stand-in had scheduled.
    engineads::Show("video", "root");
    engineads::Reset();
    // 200 frames run well past the 90 a show takes, so a completion that survived the reset would
    // have been heard.
    Frames(200);
    EXPECT_EQ(recorder.heard.back(), "started video");
    EXPECT_TRUE(engineads::Journal().empty());
}

TEST_F(StandInTest, AnAbsentOrMalformedSettingLeavesTheNetworkEmpty)
{
    // The empty entry means the key is absent. The others break the form of two plain counts from
    // 0 to 36000, for example by a missing part, a sign, a space or a third number.
    for (const char* setting : {"", "30", "30,", ",30", "-1,5", "3 ,5", "36001,1", "1,36001", "1,2,3", "0x1,2"})
    {
        SCOPED_TRACE(setting);
        engineads::Reset();
        if (*setting)
            GetStandardUserDefaults().SetString(engineads::kStandInSetting, setting);
        else
            GetStandardUserDefaults().DeleteKey(engineads::kStandInSetting);
        engineads::Initialize("game", false, &recorder);
        // 40000 frames pass even the refused 36001, so a setting taken by mistake would show up as
        // a fill.
        Frames(40000);
        EXPECT_FALSE(engineads::IsReady("video"));
        const std::vector<std::string> journal = engineads::Journal();
        // The last line tells the two cases apart: a refused setting is reported after Initialize,
        // while an absent one leaves the initialize line as the newest.
        EXPECT_EQ(journal.back(),
                  *setting ? "engineads stand-in setting refused" : "engineads initialize gameId=*** test=0");
    }
    engineads::Reset();
    GetStandardUserDefaults().SetString(engineads::kStandInSetting, "0,36000");
    engineads::Initialize("game", false, &recorder);
    Frames(0);
    EXPECT_TRUE(engineads::IsReady("video")) << "the bounds are frame counts the setting may hold";
}

} // namespace
