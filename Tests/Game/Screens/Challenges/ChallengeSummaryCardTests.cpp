// The upcoming challenge's summary card over the stand-in scene: its texts
// always, the caption and the icon only when the top tier has a reward list.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Challenges/ChallengeSummaryCard.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::ChallengeSummaryCard;
using Quenmoor::EventDefinition;

// Each test builds a challenge with Coming, hands it to the card through Show, and reads the
// result from the card's own parts. SetUp creates the data manager and the local profile first,
// then wires the card by hand, since no prefab supplies its labels. What decides the outcome is
// how the number of reward bundles compares with the number of tiers. One card serves a whole
// test, so later calls to Show also have to replace what earlier ones left.
class SummaryCardTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>(1);
        OrvexEngine::GameObject* root = fakehierarchy::Make("Card");
        card = root->AddComponent<ChallengeSummaryCard>();
        card->titleLabel = MakeLabel("Title", root);
        card->descriptionLabel = MakeLabel("Description", root);
        // The caption widget is added to the object that already holds the label, so both can be
        // reached from that one object.
        card->caption = MakeLabel("Caption", root)->get_gameObject()->AddComponent<Quenmoor::CaptionWidget>();
        card->captionObject = fakehierarchy::Make("CaptionObject", root);
        // Starts inactive, so finding it active later proves that Show switched it on.
        card->captionObject->SetActive(false);
        card->rewardIcon = fakehierarchy::Make("Icon", root)->AddComponent<Quenmoor::ItemIcon>();
    }
    void TearDown() override
    {
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        PopupTest::TearDown();
    }
    // Builds a challenge whose tiers have thresholds 10, 20, 30 and so on, and whose bundles each
    // hold one reward of 100, 200 and so on. The rewards share the same texts and kind.
    EventDefinition* Coming(int32_t tiers, int32_t bundles, const char* secondary, const char* title = "Coins",
                            int32_t kind = 0)
    {
        auto* challenge = zelkor::New<EventDefinition>();
        challenge->displayName = ZSTR("Sprint");
        challenge->caption = ZSTR("Run far");
        challenge->theme->colour3 = OrvexEngine::Color(1, 0, 0, 1);
        for (int32_t i = 0; i < tiers; ++i)
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            tier->threshold = 10 * (i + 1);
            challenge->activeTiers->Add(tier);
        }
        for (int32_t i = 0; i < bundles; ++i)
        {
            auto* bundle = zelkor::New<Quenmoor::RewardBundle>();
            auto* reward = zelkor::New<Quenmoor::RewardDefinition>(Quenmoor::RewardKind(kind), 100 * (i + 1));
            reward->text1 = System::String::New(title);
            reward->text2 = System::String::New(secondary);
            bundle->rewards->Add(reward);
            challenge->rewardBundles->Add(bundle);
        }
        return challenge;
    }

    ChallengeSummaryCard* card = nullptr;
};

TEST_F(SummaryCardTest, WithoutARewardListPerTierOnlyTheTextsChange)
{
    // No tiers at all, and three tiers with two bundles: in both cases the top tier has no bundle,
    // so the kind shown stays -1.
    for (auto [tiers, bundles] : {std::pair{0, 0}, std::pair{3, 2}})
    {
        card->Show(Coming(tiers, bundles, "for the top"));
        EXPECT_EQ(card->titleLabel->get_text()->ToUtf8(), "Sprint");
        // The theme colour from Coming is pure red, so its green part is zero.
        EXPECT_EQ(card->titleLabel->get_color().g, 0.0f);
        EXPECT_EQ(card->descriptionLabel->get_text()->ToUtf8(), "Run far");
        EXPECT_FALSE(card->caption->shown);
        EXPECT_FALSE(card->captionObject->get_activeSelf());
        EXPECT_EQ(card->shownKind, -1) << tiers << "/" << bundles;
    }
}

TEST_F(SummaryCardTest, TheTopRewardFillsTheCaptionAndAnEmptySecondTextLeavesItsObject)
{
    card->Show(Coming(2, 2, "for the top"));
    EXPECT_TRUE(card->caption->shown);
    EXPECT_EQ(card->caption->secondary->ToUtf8(), "for the top");
    EXPECT_TRUE(card->captionObject->get_activeSelf());
    EXPECT_EQ(card->shownKind, 0);

    // Switched off by hand because the first Show left it on; an empty second text must not bring
    // it back.
    card->captionObject->SetActive(false);
    card->Show(Coming(2, 2, ""));
    EXPECT_FALSE(card->caption->shown);
    EXPECT_FALSE(card->captionObject->get_activeSelf());
}

TEST_F(SummaryCardTest, TheCaptionReadsTitleSeparatorAndSecondTextAndAnEmptyTitleGivesTheKindsName)
{
    Quenmoor::UILabel* label = card->caption->get_gameObject()->GetComponent<Quenmoor::UILabel>();
    struct Case
    {
        const char* title;
        int32_t kind;
        const char* shown;
    };
    // An empty title falls back on the reward kind: kind 1 reads "Gems" and kind 0 reads "Coins",
    // while a given title wins over the kind.
    for (const Case& c : {Case{"Top prize", 1, "Top prize - 10 gems"}, Case{"", 1, "Gems - 10 gems"},
                          Case{"", 0, "Coins - 10 gems"}})
    {
        card->Show(Coming(2, 2, "10 gems", c.title, c.kind));
        EXPECT_EQ(card->caption->title->ToUtf8() + card->caption->separator->ToUtf8() +
                      card->caption->secondary->ToUtf8(),
                  c.shown);
        // The label on the widget's object must carry the three parts already joined, for example
        // "Top prize", " - " and "10 gems".
        EXPECT_EQ(label->get_text()->ToUtf8(), c.shown);
    }
}

} // namespace
