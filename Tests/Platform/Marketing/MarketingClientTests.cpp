/*
 * Checks a client whose enabled state is stored in the preferences, while its running state lasts
 * only until a restart. Content for a scope goes from ready to presented to dismissed, and a
 * listener hears each change. The control resets the client's shared state, sets when content
 * becomes ready and plays the part of the user who dismisses it.
 */
#include "Platform/Marketing/MarketingClient.h"
#include "Platform/OS/PreferencesStore.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

namespace
{

TEST(MarketingClientTest, TheEnabledStateIsWrittenAtOnceAndReadBackAfterARestart)
{
    TemporaryDataRoot root;
    marketing::control::Reset();
    EXPECT_FALSE(marketing::IsEnabled());
    marketing::Start();
    EXPECT_TRUE(marketing::IsRunning());
    // Written to the file, not only held: a fresh read of the defaults sees it.
    GetStandardUserDefaults().Reload();
    // The fallback -1 can't be mistaken for a stored 0 or 1, so a key that was never written shows
    // up as such.
    EXPECT_EQ(GetStandardUserDefaults().GetInt(marketing::kEnabledKey, -1), 1);
    marketing::control::Restart();
    EXPECT_FALSE(marketing::IsRunning());
    EXPECT_TRUE(marketing::IsEnabled());
    marketing::Stop();
    marketing::control::Restart();
    EXPECT_FALSE(marketing::IsEnabled());
    // The journal holds the calls to the client in order, but not IsRunning and not what the
    // control does.
    EXPECT_EQ(marketing::TakeJournal(),
              (std::vector<std::string>{"IsEnabled", "Start", "IsEnabled", "Stop", "IsEnabled"}));
    marketing::control::Reset();
}

struct ContentRecorder : marketing::ContentListener
{
    std::vector<std::string> heard;
    void ContentAppeared(const std::string& scope) override { heard.push_back("appeared " + scope); }
    void ContentDismissed(const std::string& scope) override { heard.push_back("dismissed " + scope); }
    void RewardReceived(const marketing::ContentReward& reward) override
    {
        heard.push_back("reward " + reward.name + " " + std::to_string(reward.quantity) + " " + reward.data);
    }
};

TEST(MarketingClientTest, ContentIsReadyFromItsNthQueryWhileTheClientRunsAndDismissedWithOrWithoutAReward)
{
    TemporaryDataRoot root;
    marketing::control::Reset();
    ContentRecorder recorder;
    marketing::SetContentListener(&recorder);
    marketing::control::ReadyAfterQueries("s", 2);
    EXPECT_FALSE(marketing::IsContentReady("s")) << "not running";
    marketing::Start();
    // The count is set again once the client runs, so the refused query above has no say in it:
    // the first query from here says no, the second yes.
    marketing::control::ReadyAfterQueries("s", 2);
    EXPECT_FALSE(marketing::IsContentReady("s"));
    // Presenting is refused until a query has found the content ready.
    EXPECT_FALSE(marketing::PresentContent("s"));
    EXPECT_TRUE(marketing::IsContentReady("s"));
    EXPECT_FALSE(marketing::IsContentReady("never"));
    EXPECT_FALSE(marketing::control::DismissContent("s", nullptr)) << "not shown";
    EXPECT_TRUE(marketing::PresentContent("s"));
    EXPECT_FALSE(marketing::PresentContent("s")) << "already on screen";
    const marketing::ContentReward reward{"coins", 5, "x"};
    // The reward is told before the dismissal, as the recorded order below shows. A null reward
    // gives the dismissal alone.
    EXPECT_TRUE(marketing::control::DismissContent("s", &reward));
    marketing::control::ReadyAfterQueries("t", 1);
    EXPECT_TRUE(marketing::IsContentReady("t"));
    EXPECT_TRUE(marketing::PresentContent("t"));
    EXPECT_TRUE(marketing::control::DismissContent("t", nullptr));
    marketing::DestroyContent("s");
    EXPECT_FALSE(marketing::IsContentReady("s")) << "destroyed";
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"appeared s", "reward coins 5 x", "dismissed s", "appeared t", "dismissed t"}));
    // The recorder is a local, so the client must let go of its pointer before the test ends.
    marketing::SetContentListener(nullptr);
    marketing::control::Reset();
}

} // namespace
