// The server's challenge list: read and checked whole, then the tracker's
// server challenges follow it (progress kept for ids still listed) and new
// ids or the server's announce post the notice.
#include "Game/Data/Config/ServerChallengeIntake.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Seams/ServerChallengeSeams.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

using Quenmoor::GameDataManager;
using Quenmoor::ItemStoreSeam;
using Quenmoor::ServerChallengeIntake;
using Quenmoor::ServerChallengeTrackerSeam;

namespace
{

class ServerChallengeIntakeTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        GameDataManager::instance->saveData->pieceHintsEnabled = true;
    }
    static bool Receive(const std::string& json) { return ServerChallengeIntake::Receive(System::String::New(json)); }
    // "id:target/progress" per challenge, in tracker order.
    static std::vector<std::string> Challenges()
    {
        std::vector<std::string> out;
        for (const Quenmoor::ServerChallenge& c : ServerChallengeTrackerSeam::Challenges())
            out.push_back(std::to_string(c.id) + ":" + std::to_string(c.target) + "/" + std::to_string(c.progress));
        return out;
    }
    static size_t Notices()
    {
        return Quenmoor::ServerChallengeJournal().With("CategorizedItemStore.AddItem 4 ").size();
    }
    static void SetProgress(uint64_t id, int32_t progress)
    {
        for (Quenmoor::ServerChallenge& c : ServerChallengeTrackerSeam::Challenges())
            if (c.id == id)
                c.progress = progress;
    }
};

TEST_F(ServerChallengeIntakeTest, WithoutAListOrAnnounceEveryServerChallengeGoesAndNothingIsPosted)
{
    ServerChallengeTrackerSeam::AddOrUpdateServerChallenge(5, 1, nullptr);
    EXPECT_TRUE(Receive("{}"));
    EXPECT_TRUE(Challenges().empty());
    EXPECT_EQ(Notices(), 0u);
}

TEST_F(ServerChallengeIntakeTest, AnnounceIsReadByItsPresenceAndOnlyNewHashesPostANotice)
{
    EXPECT_TRUE(Receive(R"({"serverChallenges":[],"announce":false})"));
    EXPECT_EQ(Notices(), 1u);
    const std::string list = R"({"serverChallenges":[{"goalAmount":"10","hash":"11","text":"a"},)"
                             R"({"goalAmount":"20","hash":"22","text":"b"}]})";
    EXPECT_TRUE(Receive(list));
    EXPECT_EQ(Notices(), 2u);
    EXPECT_TRUE(Receive(list));
    EXPECT_EQ(Notices(), 2u);
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"10","hash":"11"},{"goalAmount":"20","hash":"22"},)"
                        R"({"goalAmount":"30","hash":"33"}]})"));
    EXPECT_EQ(Notices(), 3u);
}

TEST_F(ServerChallengeIntakeTest, WithHintsOffAndANoticeInTheStoreOnlyAnnouncePosts)
{
    GameDataManager::instance->saveData->pieceHintsEnabled = false;
    ItemStoreSeam::AddItem(ServerChallengeIntake::kNoticeKind, {"a", "b", "c", "d"});
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"1","hash":"5"}]})"));
    EXPECT_EQ(Notices(), 1u);
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"1","hash":"6"}],"announce":null})"));
    EXPECT_EQ(Notices(), 2u);
}

TEST_F(ServerChallengeIntakeTest, AResendKeepsTheProgressOfListedIdsAndRemovesOnlyTheUnlisted)
{
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"10","hash":"1"},{"goalAmount":"20","hash":"2"}]})"));
    SetProgress(1, 4);
    SetProgress(2, 7);
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"12","hash":"1"},{"goalAmount":"30","hash":"3"}]})"));
    EXPECT_EQ(Challenges(), (std::vector<std::string>{"1:12/4", "3:30/0"}));
}

TEST_F(ServerChallengeIntakeTest, AnyBadDocumentChangesNothingAndPostsNothing)
{
    const char* bad[] = {
        "not json",
        "[]",
        R"({"serverChallenges":{}})",
        R"({"serverChallenges":[{"goalAmount":"5","hash":"9"},7],"announce":1})",
        R"({"serverChallenges":[{"goalAmount":"5","hash":"9"},{"goalAmount":"five","hash":"8"}]})",
        R"({"serverChallenges":[{"goalAmount":"5","hash":"-8"}]})",
        R"({"serverChallenges":[{"goalAmount":"5","hash":"18446744073709551616"}]})",
        R"({"serverChallenges":[{"goalAmount":"99999999999999999999","hash":"8"}]})",
        R"({"serverChallenges":[],"text":"\uZZZZ"})",
    };
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"10","hash":"1"}]})"));
    SetProgress(1, 4);
    const size_t notices = Notices();
    for (const char* text : bad)
    {
        EXPECT_FALSE(Receive(text)) << text;
        EXPECT_EQ(Challenges(), (std::vector<std::string>{"1:10/4"})) << text;
        EXPECT_EQ(Notices(), notices) << text;
    }
    GameDataManager::instance = nullptr;
    EXPECT_FALSE(Receive(R"({"announce":1})"));
    EXPECT_EQ(Notices(), notices);
}

TEST_F(ServerChallengeIntakeTest, GoalsAndHashesReadAsTextsWithOtherKindsAsZeroAndGoalsClampedTo32Bits)
{
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":25,"hash":"1"},)"
                        R"({"goalAmount":"8589934592","hash":" +2 "},)"
                        R"({"goalAmount":"-8589934592","hash":"18446744073709551615"},)"
                        R"({"goalAmount":" -3 ","hash":4}]})"));
    EXPECT_EQ(Challenges(),
              (std::vector<std::string>{"1:0/0", "2:2147483647/0", "18446744073709551615:-2147483648/0", "0:-3/0"}));
}

} // namespace
