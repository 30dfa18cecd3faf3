// The walk from a run's end into the card sequence headless: the runner dies
// with its resurrections used up, the UI manager loads the sequence from its
// screen list under the name the flow opens, a due gift is collected, and
// every card is stepped through to the final card and back; the trace is
// pinned. Left by play, the next run's end with nothing due shows the final
// card and the final panel. The screen's clone gets its prefabs and markers as its prefab
// holds them.
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Screens/Cards/RewardCards.h"
#include "Game/Screens/Cards/RunSummaryCard.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Screens/Cards/CardsFixture.h"

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using Quenmoor::CardSequenceScreen;
using Quenmoor::GiftItem;
using Quenmoor::GiftSchedule;
using Quenmoor::SlideCard;
using Lines = std::vector<std::string>;

const char* const kScreenPath = "UI/Cards/CardSequenceScreen";

OrvexEngine::Transform* Marker(const char* name, GameObject* parent, OrvexEngine::Transform* original)
{
    GameObject* marker = fakehierarchy::Make(name, parent);
    marker->get_transform()->set_localPosition(original->get_localPosition());
    return marker->get_transform();
}

void WireClone(GameObject* original, GameObject* clone)
{
    popuptests::CopyComponentKinds(original, clone);
    auto* from = original->GetComponent<CardSequenceScreen>();
    auto* screen = clone->GetComponent<CardSequenceScreen>();
    if (!from || !screen)
        return;
    screen->finalCardPrefab = from->finalCardPrefab;
    screen->tierCardPrefab = from->tierCardPrefab;
    screen->giftCardPrefabKind0 = from->giftCardPrefabKind0;
    screen->giftCardPrefabKind1 = from->giftCardPrefabKind1;
    screen->giftCardPrefabKind2 = from->giftCardPrefabKind2;
    screen->sessionCardPrefab = from->sessionCardPrefab;
    screen->eventCardPrefab = from->eventCardPrefab;
    GameObject* panel = fakehierarchy::Make("FinalPanel", clone);
    panel->SetActive(false);
    screen->finalPanel = panel->get_transform();
    screen->entryMarker = Marker("Entry", clone, from->entryMarker.Get());
    screen->exitMarker = Marker("Exit", clone, from->exitMarker.Get());
    screen->sourceMarker = Marker("Source", clone, from->sourceMarker.Get());
}

class CardWalkTest : public cardtests::CardsTest
{
protected:
    void SetUp() override
    {
        CardsTest::SetUp();
        fakehierarchy::SetCloneHook(&WireClone);
        // The screen prefab enters from (600, 0, -5): not where a test left
        // the shared positions, so a sequence built before they are taken shows.
        CardSequenceScreen::cardEntryPosition = Vector3();
        CardSequenceScreen::cardExitPosition = Vector3();
        CardSequenceScreen* prefab = MakeScreen();
        prefab->entryMarker->set_localPosition(Vector3(600.0f, 0.0f, -5.0f));
        prefab->exitMarker->set_localPosition(Vector3(-600.0f, 0.0f, -5.0f));
        prefab->get_gameObject()->SetActive(false);
        CardSequenceScreen::cardEntryPosition = Vector3();
        CardSequenceScreen::cardExitPosition = Vector3();
        fakehierarchy::AddResource(kScreenPath, prefab->get_gameObject());

        ui = Quenmoor::GameUIManager::Current().Get();
        ui->uiRoot = fakehierarchy::Make("Root");
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(1);
        (*definitions)[0] = zelkor::New<Quenmoor::ScreenDefinition>();
        (*definitions)[0]->name = Quenmoor::QMGameRunner::ResultsScreenName();
        (*definitions)[0]->prefabPath = String(kScreenPath);
        ui->screenDefinitions = definitions;
        ui->Awake();
        Quenmoor::ClearSeamJournals();
    }

    static System::String* String(const char* text) { return System::String::New(text); }

    // The runner down with its resurrections used up, a frame past the wait.
    void DieForGood()
    {
        ProvideCharacterPrefabs();
        cataloguetest::SelectItemWithVariant(0);
        auto* settings = zelkor::New<Quenmoor::RunSettings>();
        settings->maxResurrections = 1;
        game->currentSettings = settings;
        game->GetRunStats()->resurrections = 1;
        game->ClearRunEnding();
        game->nextState = nullptr;
        game->currentState = game->dyingState;
        game->stateEnteredTime = 0.0f;
        game->runActive = true;
        FrameAt(2.0f);
    }

    Quenmoor::GameUIManager* ui = nullptr;
};

bool Same(Vector3 a, Vector3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(CardWalkTest, TheRunEndsIntoTheSequenceWhichCollectsTheGiftAndStepsThroughEveryCard)
{
    Quenmoor::GameTuningData::interstitialRunInterval = 0;
    GiftSchedule::dueGifts = zelkor::New<GiftSchedule::Gifts>();
    GiftSchedule::dueGifts->Add(GiftItem::Make(0, 0, 25, 4));
    int32_t coins = profile->GetCurrencyKind0();

    DieForGood();
    // The run's end only loads the interstitial; the sequence decides on showing it.
    EXPECT_EQ(ads->shown, 0);
    auto* screen = zelkor::As<CardSequenceScreen>(ui->GetCurrent());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->cards->get_Count(), 3);
    auto* gift = zelkor::As<Quenmoor::GiftRewardCard>((*screen->cards)[0]);
    auto* finalCard = zelkor::As<Quenmoor::RunSummaryCard>((*screen->cards)[1]);
    SlideCard* tier = (*screen->cards)[2];
    ASSERT_NE(gift, nullptr);
    ASSERT_NE(finalCard, nullptr);
    // The first card enters from the loaded screen's entry marker.
    EXPECT_TRUE(Same(SlideOf(gift)->from, Vector3(600.0f, 0.0f, -5.0f)));

    // The gift: in, collected (a second tap pays nothing), dismissed.
    FinishSlide(gift);
    gift->Collect();
    gift->Collect();
    EXPECT_EQ(profile->GetCurrencyKind0(), coins + 25);
    screen->DismissCurrentCard();
    EXPECT_TRUE(Same(SlideOf(gift)->to, Vector3(-600.0f, 0.0f, -5.0f)));
    FinishSlide(gift);

    // The final card: in, it wires the buttons and runs the post-run decision.
    ASSERT_TRUE(finalCard->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(screen->started);
    FinishSlide(finalCard);
    EXPECT_TRUE(screen->started);

    // Past the final card the tier card comes in, and past it the final card again.
    screen->DismissCurrentCard();
    FinishSlide(finalCard);
    ASSERT_TRUE(tier->get_gameObject()->get_activeSelf());
    FinishSlide(tier);
    screen->DismissCurrentCard();
    FinishSlide(tier);
    EXPECT_TRUE(finalCard->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(tier->get_gameObject()->get_activeSelf());
    EXPECT_EQ(GiftSchedule::CollectDueGifts()->get_Count(), 0);

    Lines seen = Seen("GameUIManager.OpenScreen");
    for (const std::string& line : Quenmoor::CardSequenceJournal().Entries())
        seen.push_back(line);
    for (const char* prefix : {"GameAnalytics.LogEvent interstitial", "GameAnalytics.LogEvent gift",
                               "GameAnalytics.LogEvent currencyAdded", "PlayerProfile.AddCurrency"})
        for (const std::string& line : Seen(prefix))
            seen.push_back(line);
    const Lines trace = {
        "GameUIManager.OpenScreen Results",
        "GiftSchedule.Refresh",
        "GiftSchedule.RemoveGift 4",
        "GameTuning.Refresh false",
        "TimedEventSet.TouchCurrentEvents",
        // The flow loads the interstitial under the placement the final card's decision asks for.
        "GameAnalytics.LogEvent interstitial 0 placement=after_run result=not_ready_at_run_end",
        "GameAnalytics.LogEvent interstitial 0 placement=after_run result=not_ready",
        "GameAnalytics.LogEvent gift_collected 2 id=4",
        "GameAnalytics.LogEvent currencyAdded 2 type=FirstCurrency amount=25 source=gift",
        "PlayerProfile.AddCurrency 0 25 gift",
    };
    EXPECT_EQ(seen, trace);

    // Play leaves the screen; the next run ends with nothing due: the final
    // card leads the tier card and the final panel rises from the source marker.
    ui->CloseScreen(false);
    EXPECT_EQ(ui->GetCurrent(), nullptr);
    Quenmoor::ClearSeamJournals();
    DieForGood();
    ASSERT_EQ(ui->GetCurrent(), screen);
    ASSERT_EQ(screen->cards->get_Count(), 2);
    EXPECT_NE(zelkor::As<Quenmoor::RunSummaryCard>((*screen->cards)[0]), nullptr);
    OrvexEngine::Component* panel = screen->finalPanel.Get();
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    ASSERT_NE(SlideOf(panel), nullptr);
    FinishSlide(panel);
    EXPECT_EQ(Seen("GameUIManager.OpenScreen"), Lines{"GameUIManager.OpenScreen Results"});
}

} // namespace
