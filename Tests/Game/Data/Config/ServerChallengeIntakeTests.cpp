// The server's challenge list: read and checked whole, then the challenge
// schedule's outside-driven slots follow it (progress kept for ids still
// listed) and new ids or the server's announce post the notice to the
// game's item store.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Config/ServerChallengeIntake.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

using Quenmoor::ChallengeSchedule;
using Quenmoor::ChallengeSlot;
using Quenmoor::GameDataManager;
using Quenmoor::PopupItemKind;
using Quenmoor::ServerChallengeIntake;

namespace
{

// Fixture for driving the intake with raw JSON and judging it by two effects: the External slots
// in the schedule and the notice in the store. Hints start enabled here, so a test that needs them
// off must switch them off itself.
class ServerChallengeIntakeTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        GameDataManager::instance->saveData->pieceHintsEnabled = true;
        store = fakehierarchy::Make("Inbox")->AddComponent<Quenmoor::CategorizedItemStore>();
        store->Init();
    }
    void TearDown() override
    {
        // The registry pointer is static, so it is cleared here to keep this test's store from
        // being reached by a later one.
        Quenmoor::GameRegistry::storeItemsComponent = nullptr;
        GameTest::TearDown();
    }
    static bool Receive(const std::string& json) { return ServerChallengeIntake::Receive(System::String::New(json)); }
    // Builds a new list on each call, so it shows the schedule as it stands now. The slots in it
    // are the schedule's own: progress written through one list is seen through the next.
    static ChallengeSchedule::SlotList* Slots()
    {
        auto* slots = ChallengeSchedule::SlotList::New();
        ChallengeSchedule::CollectByType(slots, Quenmoor::ChallengeSlotType::External);
        return slots;
    }
    // "id:target/progress" per challenge, in schedule order.
    static std::vector<std::string> Challenges()
    {
        std::vector<std::string> out;
        for (ChallengeSlot* slot : *Slots())
            out.push_back(std::to_string(slot->challenge->number3) + ":" + std::to_string(slot->challenge->target) +
                          "/" + std::to_string(slot->challenge->progress));
        return out;
    }
    // Taken from the intake's own constant, so the lookup follows if that number changes.
    static constexpr auto kNotice = static_cast<PopupItemKind>(ServerChallengeIntake::kNoticeKind);
    // Whether a notice was posted since the last look (taken out again).
    bool Posted()
    {
        // Looking consumes the notice, so a second call without a new post returns false. Only one
        // notice is removed per call.
        Quenmoor::QueuedPopupItem* notice = store->FindItemOfKind(kNotice);
        if (!notice)
            return false;
        EXPECT_EQ(notice->title->ToUtf8(), "New challenges");
        store->RemoveItem(kNotice);
        return true;
    }
    static void SetProgress(uint64_t id, int32_t progress)
    {
        for (ChallengeSlot* slot : *Slots())
            if (slot->challenge->number3 == id)
                slot->challenge->progress = progress;
    }

    Quenmoor::CategorizedItemStore* store = nullptr;
};

TEST_F(ServerChallengeIntakeTest, WithoutAListOrAnnounceEveryServerChallengeGoesAndNothingIsPosted)
{
    ChallengeSchedule::AddOrUpdateExternalSlot(5, 1, nullptr);
    EXPECT_TRUE(Receive("{}"));
    EXPECT_TRUE(Challenges().empty());
    EXPECT_FALSE(Posted());
}

TEST_F(ServerChallengeIntakeTest, AnnounceIsReadByItsPresenceAndOnlyNewHashesPostANotice)
{
    // The list is empty, so no new id can cause this post. The key alone does it, even with the
    // value false.
    EXPECT_TRUE(Receive(R"({"serverChallenges":[],"announce":false})"));
    EXPECT_TRUE(Posted());
    const std::string list = R"({"serverChallenges":[{"goalAmount":"10","hash":"11","text":"a"},)"
                             R"({"goalAmount":"20","hash":"22","text":"b"}]})";
    EXPECT_TRUE(Receive(list));
    EXPECT_TRUE(Posted());
    EXPECT_TRUE(Receive(list));
    EXPECT_FALSE(Posted());
    // Ids 11 and 22 are already scheduled; the single new id 33 is enough to post.
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"10","hash":"11"},{"goalAmount":"20","hash":"22"},)"
                        R"({"goalAmount":"30","hash":"33"}]})"));
    EXPECT_TRUE(Posted());
}

TEST_F(ServerChallengeIntakeTest, WithHintsOffAndANoticeInTheStoreOnlyAnnouncePosts)
{
    GameDataManager::instance->saveData->pieceHintsEnabled = false;
    auto* held = zelkor::New<Quenmoor::QueuedPopupItem>();
    held->kind = kNotice;
    held->id = 9;
    store->AddItem(held);
    // Id 5 is new, yet nothing joins the held notice.
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"1","hash":"5"}]})"));
    EXPECT_EQ(store->FindItemOfKind(kNotice), held) << "no second notice";
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"1","hash":"6"}],"announce":null})"));
    // The announce key posts despite both conditions, even as null, and the new notice sits beside
    // the held one, making two.
    EXPECT_EQ(store->GetItemCount(), 2);
}

TEST_F(ServerChallengeIntakeTest, AResendKeepsTheProgressOfListedIdsAndRemovesOnlyTheUnlisted)
{
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"10","hash":"1"},{"goalAmount":"20","hash":"2"}]})"));
    SetProgress(1, 4);
    SetProgress(2, 7);
    // Id 1 stays listed, so its goal moves from 10 to 12 while progress 4 survives. Id 2 goes
    // along with its 7, and id 3 starts at 0.
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":"12","hash":"1"},{"goalAmount":"30","hash":"3"}]})"));
    EXPECT_EQ(Challenges(), (std::vector<std::string>{"1:12/4", "3:30/0"}));
}

TEST_F(ServerChallengeIntakeTest, AnyBadDocumentChangesNothingAndPostsNothing)
{
    // Several entries put a valid challenge 9 or an announce next to the fault, so applying items
    // while still reading would show up as a stray slot or notice. 18446744073709551616 is one
    // past the largest unsigned 64-bit value.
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
    // Drains the notice posted for id 1, which would otherwise fail the first check in the loop.
    Posted();
    for (const char* text : bad)
    {
        EXPECT_FALSE(Receive(text)) << text;
        EXPECT_EQ(Challenges(), (std::vector<std::string>{"1:10/4"})) << text;
        EXPECT_FALSE(Posted()) << text;
    }
    // With no manager even a well-formed announce is refused.
    GameDataManager::instance = nullptr;
    EXPECT_FALSE(Receive(R"({"announce":1})"));
    EXPECT_FALSE(Posted());
}

TEST_F(ServerChallengeIntakeTest, GoalsAndHashesReadAsTextsWithOtherKindsAsZeroAndGoalsClampedTo32Bits)
{
    // Unquoted 25 and 4 read as 0, while " +2 " and " -3 " parse despite spaces and sign.
    // 8589934592 fits 64 bits but not 32, so it clamps to 2147483647; a goal too big for 64 bits
    // is refused instead.
    EXPECT_TRUE(Receive(R"({"serverChallenges":[{"goalAmount":25,"hash":"1"},)"
                        R"({"goalAmount":"8589934592","hash":" +2 "},)"
                        R"({"goalAmount":"-8589934592","hash":"18446744073709551615"},)"
                        R"({"goalAmount":" -3 ","hash":4}]})"));
    EXPECT_EQ(Challenges(),
              (std::vector<std::string>{"1:0/0", "2:2147483647/0", "18446744073709551615:-2147483648/0", "0:-3/0"}));
}

} // namespace
