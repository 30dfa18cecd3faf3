// The interstitial plug-in over the ad layer, and the marketing content
// bridges over the marketing client: what each posts, by handle or scope.
#include "Libraries/Plugins/iOS/DravikInterstitials/DravikInterstitials.h"
#include "Libraries/Plugins/iOS/DravikMarketingContent/DravikMarketingContent.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/Ads/Ads.h"
#include "Platform/Marketing/MarketingClient.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

class InterstitialsPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ads::control::Reset();
        marketing::control::Reset();
        DravikPlugins::ResetInterstitialsForTests();
        DravikPlugins::ResetMarketingContentForTests();
        // The sink writes into this fixture, so TearDown removes it first, before the resets and
        // before the object is gone.
        DravikPlugins::SetReplySink(
            [this](const std::string& object, const std::string& method, const std::string& text)
            { posted.push_back(object + " " + method + " " + text); });
    }
    void TearDown() override
    {
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::ResetInterstitialsForTests();
        DravikPlugins::ResetMarketingContentForTests();
        ads::control::Reset();
        marketing::control::Reset();
    }
    Lines posted;
    TemporaryDataRoot root;
};

TEST_F(InterstitialsPluginTest, InterstitialOutcomesArePostedByHandle)
{
    // A null or empty unit gets 0, which is no handle. These refusals use up no number, so the
    // first real interstitial is still 1.
    EXPECT_EQ(DravikInterstitials_Create(nullptr), 0);
    EXPECT_EQ(DravikInterstitials_Create(""), 0);
    const int32_t first = DravikInterstitials_Create("unit-a");
    const int32_t second = DravikInterstitials_Create("unit-b");
    ASSERT_EQ(first, 1);
    EXPECT_FALSE(DravikInterstitials_Load(99, "", ""));
    // The third argument is a <!--!> list of names and values, and "odd" is a name alone. The
    // refusal doesn't mark the handle as loading, so the next Load succeeds.
    EXPECT_FALSE(DravikInterstitials_Load(first, "game", "odd")) << "extras come in pairs";
    EXPECT_TRUE(DravikInterstitials_Load(first, "game", "k<!--!>v"));
    EXPECT_FALSE(DravikInterstitials_Load(first, "", "")) << "a load is under way";
    EXPECT_TRUE(DravikInterstitials_Load(second, "", ""));
    EXPECT_FALSE(DravikInterstitials_Show(first)) << "not loaded";
    // Answers are handed out in the order of the loads: the empty one means success for the first,
    // "No fill" fails the second. Neither is posted before Update runs.
    ads::control::QueueInterstitialAnswer({});
    ads::control::QueueInterstitialAnswer({"No fill"});
    DravikInterstitials_Update();
    EXPECT_TRUE(DravikInterstitials_IsLoaded(first));
    EXPECT_TRUE(DravikInterstitials_Show(first));
    // The ad layer has its own id, separate from the plug-in's handle. It is read while the handle
    // is alive, because the test still needs it after Destroy.
    const int id = DravikPlugins::InterstitialLayerId(first);
    ads::control::TapInterstitial(id, false);
    ads::control::TapInterstitial(id, true);
    ads::control::FinishInterstitialAction(id);
    DravikInterstitials_Destroy(first);
    // A late event for a destroyed interstitial must post nothing: OnInterstitialClosed appears
    // only once below.
    ads::control::FinishInterstitialAction(id);
    EXPECT_FALSE(DravikInterstitials_IsLoaded(first));
    EXPECT_EQ(posted, (Lines{"DravikInterstitialsManager OnInterstitialLoaded 1",
                             "DravikInterstitialsManager OnInterstitialFailedToLoad 2<!--!>No fill",
                             "DravikInterstitialsManager OnInterstitialOpening 1",
                             "DravikInterstitialsManager OnInterstitialLeftApplication 1",
                             "DravikInterstitialsManager OnInterstitialClosed 1"}));
    // The journal holds other lines too, so the load is searched for. It shows the keyword and the
    // k<!--!>v pair arriving as k=v.
    const Lines journal = ads::control::Journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "interstitial 1 load unit=unit-a keyword=game extra k=v"),
              journal.end());
}

TEST_F(InterstitialsPluginTest, MarketingContentIsReadyOnlyAfterStartAndPostsItsEvents)
{
    // This starts the client alone. The content bridge has its own Start, and until that is called
    // it answers not ready for any scope.
    marketing::Start();
    marketing::control::ReadyAfterQueries("s", 1);
    EXPECT_FALSE(DravikMarketingContent_IsContentReady("s")) << "not started";
    DravikMarketingContent_Start();
    // A second Start must change nothing; if it registered twice, the events below would be posted
    // twice.
    DravikMarketingContent_Start();
    EXPECT_TRUE(DravikMarketingContent_IsContentReady("s"));
    DravikMarketingContent_RecordMilestone("s");
    DravikMarketingContent_Present("s");
    const marketing::ContentReward reward{"gems", 3, "spring"};
    // The reward is posted before the dismissal and carries name, amount and the third field
    // joined by <!--!>, without the scope. RecordMilestone posts nothing.
    marketing::control::DismissContent("s", &reward);
    DravikMarketingContent_Destroy("s");
    // A null scope is answered with false.
    EXPECT_FALSE(DravikMarketingContent_IsContentReady(nullptr));
    EXPECT_EQ(posted, (Lines{"DravikMarketingContentManager OnContentAppeared s",
                             "DravikMarketingContentManager OnContentReward gems<!--!>3<!--!>spring",
                             "DravikMarketingContentManager OnContentDismissed s"}));
}

} // namespace
