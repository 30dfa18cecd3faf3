// The challenge wrapper: bridges only on the iPhone player, neutral
// answers elsewhere.
#include "Game/Services/SocialScore/SocialScoreChallenges.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/GameKit/GameKit.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

namespace
{

using Dravik::SocialScoreChallenges;
using DravikPlugins::ScoreChallengeViewController;
namespace control = gamekit::control;

class SocialScoreChallengesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        control::Reset();
        SocialScoreChallenges::ResetForTests();
        // Replies are swallowed, because these tests look only at return values and at the state
        // of the fake framework.
        DravikPlugins::SetReplySink([](const std::string&, const std::string&, const std::string&) {});
    }
    void TearDown() override
    {
        // Work still running has to finish before the reset; otherwise it could write into the
        // state the next test starts from.
        control::WaitIdle();
        control::Reset();
        SocialScoreChallenges::ResetForTests();
        DravikPlugins::SetReplySink(nullptr);
    }
};

TEST_F(SocialScoreChallengesTest, OffTheIPhonePlayerNothingReachesThePlugIn)
{
    fakescene::Get().platform = 11;
    EXPECT_FALSE(SocialScoreChallenges::AreChallengesAvailable(true));
    // Away from the iPhone player the answer is an empty string, not null. On it, null means that
    // no challenge has the given hash, so callers can tell the two apart.
    System::String* photos = SocialScoreChallenges::ShowEndPhotos(true, 0.0f, 0.0f, 1.0f, 5);
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->ToUtf8(), "");
    SocialScoreChallenges::ShowChallenges(1, 0.0f, 0.0f);
    SocialScoreChallenges::ShowEndRunChallengeList(true, 1, 0.0f, 0.0f, nullptr);
    // An empty journal shows that none of the four calls above made a request to the framework.
    EXPECT_TRUE(control::Journal().empty());
    EXPECT_FALSE(ScoreChallengeViewController::sharedViewController().IsListShown());
}

TEST_F(SocialScoreChallengesTest, OnTheIPhonePlayerTheBridgesAnswer)
{
    EXPECT_TRUE(SocialScoreChallenges::AreChallengesAvailable(true));
    gamekit::Challenge challenge;
    challenge.issuingPlayerID = "G:1";
    challenge.score.category = "Quenmoor2HighScores";
    challenge.score.value = 1200;
    challenge.score.formattedValue = "1,200";
    gamekit::Answer answer;
    answer.challenges = {challenge};
    control::QueueAnswer(gamekit::Request::kLoadChallenges, answer);
    // The queued answer has to be delivered before the lookups below, which search the loaded
    // challenges by hash.
    control::WaitIdle();
    const uint64_t hash = DravikPlugins::ChallengeHash(challenge);
    // One more than the real hash matches no loaded challenge and gives null; the exact hash gives
    // the formatted score "1,200", not the raw 1200.
    EXPECT_EQ(SocialScoreChallenges::ShowEndPhotos(true, 0.0f, 0.0f, 1.0f, hash + 1), nullptr);
    System::String* score = SocialScoreChallenges::ShowEndPhotos(true, 0.0f, 0.0f, 1.0f, hash);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->ToUtf8(), "1,200");

    SocialScoreChallenges::ShowEndRunChallengeList(true, 1, 0.0f, 100.0f, nullptr);
    // The list was opened without a further object, as the last argument is null, and still ends
    // up with the leaderboard named like the challenge's category.
    EXPECT_EQ(ScoreChallengeViewController::sharedViewController().Send().leaderboard, "Quenmoor2HighScores");
}

} // namespace
