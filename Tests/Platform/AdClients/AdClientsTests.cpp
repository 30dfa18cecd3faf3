/*
 * Drives two scripted ad clients and checks when their callbacks arrive and what they carry. The
 * cross-promo test queues outcomes first and lets later requests use them up, while the video zone
 * test makes its request first and answers it afterwards. Both clients keep their state outside
 * the test objects, so the fixture resets it before and after each test.
 */
#include "Platform/AdClients/AdClients.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

namespace cp = adclients::crosspromo;
namespace vz = adclients::videozones;

struct Recorder : cp::Delegate
{
    std::vector<std::string> heard;
    std::thread::id thread;
    void DidCache(cp::Kind, const std::string& location) override
    {
        thread = std::this_thread::get_id();
        heard.push_back("cache " + location);
    }
    void DidFailToLoad(cp::Kind, const std::string& location, int code) override
    {
        heard.push_back("fail " + location + " " + std::to_string(code));
    }
};

class AdClientsTest : public ::testing::Test
{
protected:
    void SetUp() override { adclients::Reset(); }
    void TearDown() override { adclients::Reset(); }
};

TEST_F(AdClientsTest, CrossPromoAnswersInOrderHeldOnesOnReleaseOnTheWorker)
{
    Recorder recorder;
    cp::Start("app-secret", "sig-secret", &recorder);
    // Requests take answers in queue order: "a" gets the held success, "b" the failure with code
    // 6. Because "a" is held, "b" is heard first.
    cp::control::QueueAnswer(cp::Kind::Interstitial, {-1, true});
    cp::control::QueueAnswer(cp::Kind::Interstitial, {6, false});
    cp::Cache(cp::Kind::Interstitial, "a");
    cp::Cache(cp::Kind::Interstitial, "b");
    cp::Cache(cp::Kind::Interstitial, "c"); // no answer scripted: stays open
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"fail b 6"});
    EXPECT_FALSE(cp::Has(cp::Kind::Interstitial, "a"));
    cp::control::ReleaseHeld();
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"fail b 6", "cache a"}));
    EXPECT_TRUE(cp::Has(cp::Kind::Interstitial, "a"));
    // Only DidCache stores the thread, so this checks the released answer and not the failure of
    // "b".
    EXPECT_NE(recorder.thread, std::this_thread::get_id());
    for (const std::string& line : adclients::Journal())
        EXPECT_TRUE(line.find("secret") == std::string::npos) << line;
}

TEST_F(AdClientsTest, VideoZoneRequestWaitsForItsAnswerAndAnAdShowsOnce)
{
    std::shared_ptr<vz::Ad> delivered;
    vz::RequestInterstitial(
        "z1", [&](std::shared_ptr<vz::Ad> ad) { delivered = ad; }, nullptr);
    EXPECT_EQ(delivered, nullptr);
    vz::control::QueueAnswer("z1", {});
    ASSERT_NE(delivered, nullptr);
    EXPECT_TRUE(vz::Show(delivered, "root"));
    EXPECT_FALSE(vz::Show(delivered, "root"));
    std::weak_ptr<vz::Ad> watch = delivered;
    // The weak_ptr owns nothing, so from here the client alone can keep the ad alive until Close.
    delivered.reset();
    vz::control::Close("z1");
    EXPECT_TRUE(watch.expired()) << "the client lets the closed ad go";
}

} // namespace
