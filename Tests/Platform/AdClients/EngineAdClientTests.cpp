#include "Platform/AdClients/EngineAdClient.h"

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
    engineads::Show("", "root");
    engineads::control::SetReady("video", true);
    engineads::Show("video", "root");
    engineads::control::Play(engineads::kFinishCompleted);
    engineads::control::Play(engineads::kFinishCompleted); // nothing on screen any more
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"error 2 placement not ready", "finished defaultZone 0",
                                                        "started video", "finished video 2"}));
    EXPECT_NE(recorder.thread, std::this_thread::get_id());
    EXPECT_EQ(engineads::control::Shows(), (std::vector<std::string>{"video", "defaultZone", "video"}));
    for (const std::string& line : engineads::Journal())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(EngineAdClientTest, MetadataOfACategoryJoinsAndAKeyGivenAgainIsReplaced)
{
    engineads::Value one;
    one.kind = engineads::Value::Kind::Number;
    one.text = "1";
    engineads::Value two = one;
    two.text = "2";
    engineads::SetMetadata("c", {{"a", one}, {"b", one}});
    engineads::SetMetadata("c", {{"a", two}});
    EXPECT_EQ(engineads::control::MetadataRecords(), 2);
    EXPECT_EQ(engineads::control::Metadata("c"), (engineads::Entries{{"a", two}, {"b", one}}));
    EXPECT_TRUE(engineads::control::Metadata("other").empty());
}

} // namespace
