// The shell's hooks in the ad network plug-ins: the video-zone plug-in
// resumes the player through the shell's switch once an ad closes or pays.
#include "Classes/Ads/AdPause.h"
#include "Classes/Ads/AdPluginHooks.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"
#include "Platform/AdClients/AdClients.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace vz = adclients::videozones;

// Plays scripted ad answers through the video-zone plug-in's entry points and compares two
// records: the values handed to the shell's pause switch and the replies the plug-in posts. The
// fixture sets the recording switch, then installs the hooks, and empties both records before each
// test. Both live at namespace scope because the switch is a plain function pointer and its lambda
// can capture nothing.
std::vector<bool> s_Switched;
std::vector<std::string> s_Posted;

class AdPluginHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adclients::Reset();
        DravikPlugins::ResetVideoZonesForTests();
        DravikPlugins::SetReplySink([](const std::string&, const std::string& method, const std::string& argument)
                                    { s_Posted.push_back(method + " " + argument); });
        DravikPlugins::SetSystemLogEcho(false);
        s_Switched.clear();
        s_Posted.clear();
        SetAdPauseSwitch(+[](bool paused) { s_Switched.push_back(paused); });
        InstallAdPluginHooks();
    }
    void TearDown() override
    {
        // The plug-in holds a switch of its own beside the shell's, so both are cleared.
        DravikPlugins::SetVideoZonesPauseSwitch(nullptr);
        SetAdPauseSwitch(nullptr);
        DravikPlugins::SetSystemLogEcho(true);
        DravikPlugins::SetReplySink(nullptr);
        adclients::Reset();
    }
    static void FetchZone(const char* zone)
    {
        // Queued before the fetch, so the answer is waiting when the plug-in asks for an ad.
        vz::control::QueueAnswer(zone, {});
        VideoZones_FetchVideoAdForZone(zone);
    }
};

TEST_F(AdPluginHooksTest, ShowLeavesThePauseToItsCallerCloseAndRewardResume)
{
    VideoZones_ConfigureWithAppID("app", "z1", 0);
    FetchZone("z1");
    VideoZones_PlayVideoForZone("z1");
    vz::control::Open("z1");
    EXPECT_TRUE(s_Switched.empty()) << "the show does not touch the player";
    vz::control::GrantReward("z1", true, "coins", 25);
    EXPECT_EQ(s_Switched, std::vector<bool>{false});
    vz::control::Close("z1");
    // The close switches again although the reward already resumed: repeated resumes are passed
    // on, not merged.
    EXPECT_EQ(s_Switched, (std::vector<bool>{false, false}));
    EXPECT_EQ(s_Posted.back(), "OnAdAttemptFinished z1<!--!>true");
}

TEST_F(AdPluginHooksTest, AFailedRewardAndAnEarlyCloseStillResume)
{
    VideoZones_ConfigureWithAppID("app", "z1", 0);
    FetchZone("z1");
    VideoZones_PlayVideoForZone("z1");
    vz::control::Open("z1");
    vz::control::Close("z1");
    EXPECT_EQ(s_Switched, std::vector<bool>{false}) << "closed before the end";
    // Here the reward comes after the close, and its failure flag still adds a second resume.
    vz::control::GrantReward("z1", false, "coins", 25);
    EXPECT_EQ(s_Switched, (std::vector<bool>{false, false})) << "a reward that failed";
}

TEST_F(AdPluginHooksTest, ARefusedShowNeverSwitches)
{
    VideoZones_ConfigureWithAppID("app", "z1", 0);
    VideoZones_PlayVideoForZone("z1"); // no ad yet
    FetchZone("z1");
    vz::control::RefuseShows(true);
    VideoZones_PlayVideoForZone("z1");
    // Covers both plays, the one without an ad and the refused one.
    EXPECT_TRUE(s_Switched.empty());
    EXPECT_EQ(s_Posted.back(), "OnAdAttemptFinished z1<!--!>false");
}
} // namespace
