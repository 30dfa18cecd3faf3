// The character store over the stand-in scene: the list built from the
// listed characters (one card per list key), the scroll one frame after
// the build, the selection of owned characters only, the intro panel, the
// once-a-second timers, and the purchase flow with both currencies and
// with real money through a recording store service.
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Characters/CharacterStoreScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Store/StoreManager.h"
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/Characters/CharacterWorld.h"
#include "Tests/Game/Screens/RevealClock.h"

#include <gtest/gtest.h>

namespace storetests
{
// The centring recorded and made at once, as the carousel settles.
class TestStoreScreen : public Quenmoor::CharacterStoreScreen
{
    // The macro names this class and its base, and the pair is registered further down. The screen
    // is then added by AddComponent like any other component, so OnEnter and Update run the real
    // store code with only the scroll replaced.
    ZELKOR_CLASS(TestStoreScreen, Quenmoor::CharacterStoreScreen)

    void CenterOn(OrvexEngine::Transform* target) override
    {
        // The name goes into the list in call order, so a test can check both which card the
        // screen scrolled to and that it asked only once.
        centred.push_back(fakehierarchy::NameOf(target->get_gameObject()));
        // The focus moves in the same call, so the next Update already takes this card as the
        // centred one, with no animation to wait for.
        childCenterer->focusedObject = target->get_gameObject();
    }

    std::vector<std::string> centred;
};

// The store service's purchase requests, kept for the test to answer.
class RecordingStore : public Dravik::StoreManager
{
    ZELKOR_CLASS(RecordingStore, Dravik::StoreManager)

    void PurchaseProductImpl(System::String* productIdentifier, int32_t quantity) override
    {
        // A request is written as product and quantity, for example "char.one x1", so one string
        // comparison checks both. Nothing is answered here: the purchase stays open until the test
        // invokes one of the store's static delegates.
        requests.push_back(productIdentifier->ToUtf8() + " x" + std::to_string(quantity));
    }
    void RequestProductDataImpl(Dravik::StoreList<System::String*>*) override {}

    std::vector<std::string> requests;
};
} // namespace storetests

ZELKOR_REGISTER_CLASS(storetests::TestStoreScreen, "StoreTests", "TestStoreScreen", "Game")
{
    b.Hidden(&storetests::TestStoreScreen::centred);
}
ZELKOR_REGISTER_CLASS(storetests::RecordingStore, "StoreTests", "RecordingStore", "Game")
{
    b.Hidden(&storetests::RecordingStore::requests);
}

namespace
{

using namespace characterworld;
using Quenmoor::CharacterStoreScreen;
using Quenmoor::GameUIManager;
using storetests::RecordingStore;
using storetests::TestStoreScreen;
using Transaction = DravikStore::DravikStoreTransaction;
using Lines = std::vector<std::string>;

// A card prefab's clone wired as the shipped card is: its countdown, its
// buy button with a click message, its preview parent.
void WireCardClones(GameObject* original, GameObject* clone)
{
    // Only the kinds of components are carried over, so the clone's fields are still unset and are
    // wired below from new child objects.
    popuptests::CopyComponentKinds(original, clone);
    // The hook runs for clones of other prefabs too, and those without a card need nothing more.
    auto* card = clone->GetComponent<CharacterCard>();
    if (!card)
        return;
    card->countdownLabel = popuptests::MakeLabel("Countdown", clone);
    Quenmoor::UIPressButton* buy = popuptests::MakeButton("Buy", clone);
    buy->get_gameObject()->AddComponent<Quenmoor::ButtonMessage>();
    card->buyButton = buy;
    card->previewParent = fakehierarchy::Make("PreviewParent", clone)->get_transform();
}

// Fixture for a store screen that is built and wired but not yet opened. A test lists its
// characters and sets the profile first, then calls OpenStore, because the cards are built from
// what is listed at that moment.
class CharacterStoreTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // Calls left queued by an earlier test would spoil the checks on the number of pending
        // ticks.
        revealclock::Reset();
        // The hook has to be in place before OpenStore, since a card cloned without it would have
        // no buy button for PressBuy to use.
        fakehierarchy::SetCloneHook(&WireCardClones);
        GameObject* prefab = fakehierarchy::Make("CardPrefab");
        prefab->AddComponent<CharacterCard>();
        fakehierarchy::AddResource("UI/CharacterCard", prefab);
        gameworld::InstallErrorUi();
        // Read after InstallErrorUi, so that the overlay checks look at the manager installed for
        // this test.
        ui = Quenmoor::GameUIManager::Current().Get();
        store = fakehierarchy::Make("DravikStoreManager")->AddComponent<RecordingStore>();
        // Real-money requests go through this static instance, so they end up in the recorder's
        // list.
        Dravik::StoreManager::instance = store;
        // With this value a real-money purchase is sent to the store service; the local grant test
        // sets 7 and gets the character without a request.
        fakescene::Get().platform = 8;
        // The offline test changes this to 0 and gets an error popup in place of a request.
        fakescene::Get().reachability = 2;
        CharacterStoreScreen::ResetForTests();

        GameObject* object = fakehierarchy::Make("CharacterStore");
        screen = object->AddComponent<TestStoreScreen>();
        screen->Ctor();
        screen->itemGrid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
        screen->childCenterer =
            fakehierarchy::Make("Centerer", object)->AddComponent<Quenmoor::CenterScrollViewOnChild>();
        screen->playButton = popuptests::MakeButton("Play", object);
        Quenmoor::CharacterInfoPanel* panel =
            fakehierarchy::Make("Info", object)->AddComponent<Quenmoor::CharacterInfoPanel>();
        // The panel starts hidden, so that finding it active after OpenStore proves the screen
        // itself opened it.
        panel->get_gameObject()->SetActive(false);
        screen->infoPanel = panel;
        screen->infoPanelButton = popuptests::MakeButton("InfoButton", object);
        // Both journals are static and are emptied last, so that building the world leaves no
        // lines in a test's results.
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::CharacterNeedsJournal().Clear();
    }
    void TearDown() override
    {
        // The table-driven test closes its own screens and sets this pointer to null, so there may
        // be nothing left to close.
        if (screen)
            screen->Close();
        CharacterStoreScreen::ResetForTests();
        Dravik::StoreManager::instance = nullptr;
        // A success that arrives after Close still grants its character, so closing does not
        // detach every handler. These delegates are static, and without the reset a handler from
        // this test would answer the next test's purchases.
        Dravik::StoreManager::onPurchaseSucceeded = nullptr;
        Dravik::StoreManager::onPurchaseFailed = nullptr;
        Dravik::StoreManager::onPurchaseCancelled = nullptr;
        CharacterTest::TearDown();
    }
    // Open and shown, as the manager's push does.
    void OpenStore(Dravik::JsonObject* context = nullptr)
    {
        // Open comes first and both calls get the same context. Tests that return to a screen
        // still open call Leave and then only Enter.
        screen->Open(context);
        screen->Enter(context);
    }
    // The id is looked up through its list key, so two ids with one key give the same card.
    // Callers use the result unchecked: the id must be listed and the store opened first.
    CharacterCard* WidgetOf(int32_t id) { return screen->FindWidget(id); }
    // A tap on the card's buy control, the card centred (other fixtures of
    // this program answer the transform's parent for their own worlds).
    void PressBuy(int32_t id)
    {
        Centre(id);
        // The handler gets the button's own object, as a click would pass it, and finds the card
        // from there.
        screen->OnBuyPressed(WidgetOf(id)->buyButton->get_gameObject());
    }
    // Sets the focus without going through CenterOn, so the centred list keeps only the scrolls
    // the screen asked for. The selection does not change until the next Update.
    void Centre(int32_t id) { screen->childCenterer->focusedObject = WidgetOf(id)->get_gameObject(); }
    static Lines Popups()
    {
        // Searching backwards from position 0 is a starts-with test. It keeps the Show and Hide
        // lines in order and drops other manager lines such as OpenScreen.
        Lines lines;
        for (const std::string& line : Quenmoor::ScreensOneJournal().Entries())
            if (line.rfind("GameUIManager.Show", 0) == 0 || line.rfind("GameUIManager.Hide", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    static Lines Events(const char* name)
    {
        // Callers pass the name with a leading space, as in " CharacterBought". The space ends the
        // method name, so LogEventSimple lines are not counted with the LogEvent ones.
        return Quenmoor::DataManagerJournal().With(std::string("GameAnalytics.LogEvent") + name);
    }
    static void Succeed(const char* product, const char* transaction)
    {
        // Only the product and the transaction identifier are filled in. Repeating both plays the
        // same notice a second time.
        auto* record = zelkor::New<Transaction>();
        record->productIdentifier = System::String::New(product);
        record->transactionIdentifier = System::String::New(transaction);
        // With no handler attached the delegate is null and the notice is dropped silently, so a
        // test has to check the outcome and not just call this.
        if (Dravik::StoreManager::onPurchaseSucceeded)
            Dravik::StoreManager::onPurchaseSucceeded->Invoke(record);
    }
    bool BuyControlEnabled(int32_t id)
    {
        return WidgetOf(id)->buyButton->GetComponent<Quenmoor::UIPressButton>()->get_enabled();
    }
    // A real-money character with its product offered by the game data.
    CatalogueObject* PaidCharacter(int32_t id, const char* product, int32_t amount = 199)
    {
        // Kind 2 marks a real-money price, and the character's featureKey holds the product
        // identifier that is sent to the store.
        CatalogueObject* character = Character(id, amount, 2);
        character->featureKey = System::String::New(product);
        // The list is created on first use and then extended, so several paid characters can be
        // offered together. A product missing from it is refused before any request is made.
        if (!manager->storeProductIds)
            manager->storeProductIds = Quenmoor::GameDataManager::TextList::New();
        manager->storeProductIds->Add(System::String::New(product));
        return character;
    }

    TestStoreScreen* screen = nullptr;
    GameUIManager* ui = nullptr;
    RecordingStore* store = nullptr;
};

TEST_F(CharacterStoreTest, IdsSharingAListKeyMakeOneCard)
{
    // Ids 1 and 2 have no entry in the index table and count as their own keys, while 3 maps to 2.
    // The keys are therefore 1, 2 and 2, which makes two cards for three ids.
    Character(1);
    Character(2);
    Character(3);
    manager->characterIndices = System::Collections::Generic::Dictionary<int32_t, int32_t>::New();
    manager->characterIndices->set_Item(3, 2);
    OpenStore();
    ASSERT_EQ(screen->itemWidgets->Count(), 2);
    EXPECT_EQ(fakehierarchy::NameOf((*screen->itemWidgets)[0]->get_gameObject()), "Character_1");
    EXPECT_EQ(fakehierarchy::NameOf((*screen->itemWidgets)[1]->get_gameObject()), "Character_2");
    EXPECT_EQ(WidgetOf(3), WidgetOf(2));
    // A second entry builds the list afresh.
    screen->Leave(true);
    OpenStore();
    // The grid would hold four children if the first build's cards were left beside the new ones.
    EXPECT_EQ(screen->itemGrid->get_transform()->get_childCount(), 2);
}

TEST_F(CharacterStoreTest, AContextCharacterIsScrolledToOneFrameAfterTheBuildElseTheSelectedOne)
{
    Character(1);
    Character(2);
    gameworld::OwnItem(profile, 1);
    // Character 1 is both owned and selected, so a scroll to 2 can only come from the context.
    profile->selectedItemId = 1;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->Add(CharacterStoreScreen::CharacterKey(), zelkor::Box(2));
    OpenStore(context);
    // Nothing is scrolled within the opening call itself; the request comes on the next frame.
    EXPECT_TRUE(screen->centred.empty());
    popuptests::NextFrame();
    EXPECT_EQ(screen->centred, Lines{"Character_2"});

    screen->Leave(true);
    screen->centred.clear();
    // Entering without a context falls back to the selected character, which is still 1 because no
    // Update has run since the focus moved to 2.
    screen->Enter(nullptr);
    popuptests::NextFrame();
    EXPECT_EQ(screen->centred, Lines{"Character_1"});
}

TEST_F(CharacterStoreTest, OnlyAnOwnedCentredCharacterIsSelectedAndShowsPlay)
{
    Character(1);
    Character(2);
    Character(3);
    gameworld::OwnItem(profile, 1);
    gameworld::OwnItem(profile, 3);
    profile->selectedItemId = 1;
    OpenStore();
    Centre(3);
    // Update compares the focused card with the profile: 3 is owned, so the selection moves from 1
    // to 3.
    screen->Update();
    EXPECT_EQ(profile->selectedItemId, 3);
    EXPECT_TRUE(screen->playButton->get_gameObject()->get_activeSelf());

    Centre(2);
    screen->Update();
    // Character 2 is not owned, so the selection stays on the last owned one, 3, while the play
    // button follows the centred card and disappears.
    EXPECT_EQ(profile->selectedItemId, 3);
    EXPECT_FALSE(screen->playButton->get_gameObject()->get_activeSelf());

    Centre(1);
    screen->Update();
    EXPECT_EQ(profile->selectedItemId, 1);
    EXPECT_TRUE(screen->playButton->get_gameObject()->get_activeSelf());
}

TEST_F(CharacterStoreTest, TheFirstVisitOpensTheInfoPanelOnce)
{
    Character(1);
    // The base SetUp resets the intro flag, so this opening counts as the first visit.
    OpenStore();
    GameObject* panel = screen->infoPanel->get_gameObject();
    EXPECT_TRUE(panel->get_activeSelf());
    popuptests::Tap(screen->infoPanelButton.Get());
    EXPECT_FALSE(panel->get_activeSelf());
    // The flag set by the tap is what keeps the panel closed on the second entry below.
    EXPECT_TRUE(Quenmoor::CharacterStoreNeeds::storeIntroSeen);
    // A second tap finds no handler left.
    EXPECT_EQ(screen->infoPanelButton->onClick->Count(), 0);

    screen->Leave(true);
    screen->Enter(nullptr);
    EXPECT_FALSE(panel->get_activeSelf());
}

TEST_F(CharacterStoreTest, TimersTickOnceASecondOnlyWhileOneRuns)
{
    CatalogueObject* character = Character(1, 300, 0);
    Character(2, 300, 0);
    PriceInfo* price = (*character->prices)[0];
    price->onSale = true;
    price->salePrice = 100;
    // The sale runs from one hour before the fixed time to one hour after it, so it is active on
    // opening with exactly 60:00 left.
    price->saleStart = At(-kHour);
    price->saleEnd = At(kHour);
    OpenStore();
    ASSERT_TRUE(WidgetOf(1)->IsCountdownShown());
    EXPECT_FALSE(WidgetOf(2)->IsCountdownShown());
    // One queued call serves the whole screen, whatever the number of cards.
    EXPECT_EQ(revealclock::C().pending.size(), 1u);
    EXPECT_DOUBLE_EQ(revealclock::DueOf("OnTimerTick"), 1.0);
    // More refreshes while one tick waits queue no second one.
    screen->UpdateTimers();
    EXPECT_EQ(revealclock::C().pending.size(), 1u);

    // The wall clock and the queue of delayed calls are separate. The time is moved first, so that
    // the tick fired next writes 59:59, which is 3600 minus 1 seconds.
    fixedclock::Ticks() += System::TimeSpan::kTicksPerSecond;
    ASSERT_TRUE(revealclock::FireNext());
    // The fired tick has left the queue and put its successor there, so the count is again one.
    EXPECT_EQ(revealclock::C().pending.size(), 1u);
    EXPECT_EQ(Text(WidgetOf(1)->countdownLabel.Get()), "Ends in 59:59");

    // The sale over and the cards redrawn: the last tick queues no other.
    fixedclock::Ticks() += 2 * kHour;
    // The clock now stands one hour and one second past the end of the sale. The redraw hides the
    // countdown, so the waiting tick finds none running and does not queue itself again.
    screen->RefreshAllItems();
    ASSERT_TRUE(revealclock::FireNext());
    EXPECT_TRUE(revealclock::C().pending.empty());
}

TEST_F(CharacterStoreTest, ABuyPressTakesThePathItsCharacterAndBalanceCall)
{
    // One row per outcome of a press. Kind 0 is paid in coins (currency0) and kind 1 in gems
    // (currency1); boughtNow means the press alone completes the purchase, and a null popup means
    // that none may appear.
    struct Case
    {
        const char* what;
        int32_t amount;
        int32_t kind;
        bool owned;
        bool prerequisiteMissing;
        int32_t coins;
        int32_t gems;
        bool boughtNow;
        const char* popup;
    };
    const Case cases[] = {
        {"free and affordable", 0, 0, false, false, 0, 0, true, nullptr},
        {"already owned", 50, 0, true, false, 100, 0, false, nullptr},
        {"prerequisite missing, affordable", 50, 0, false, true, 100, 0, false,
         "GameUIManager.ShowMessagePopup Locked: Unlock another character first. You need: Character90"},
        {"affordable, asks first", 50, 0, false, false, 100, 0, false,
         "GameUIManager.ShowChoicePopup Buy character: Buy Character1?"},
        {"gems short", 50, 1, false, false, 100, 10, false,
         "GameUIManager.ShowChoicePopup Not enough gems: Get more gems in the bank?"},
        {"coins short", 50, 0, false, false, 10, 100, false,
         "GameUIManager.ShowChoicePopup Not enough coins: Get more coins in the bank?"},
        {"special kind", 50, 5, false, false, 100, 100, false,
         "GameUIManager.ShowChoicePopup Special character: This character comes with an offer."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets a world of its own. The test framework has already run SetUp once before
        // the loop, and the row's TearDown at the end leaves one TearDown for the framework.
        SetUp();
        CatalogueObject* character = Character(1, c.amount, c.kind);
        // The possible prerequisite is present in every row but is required in only one, and its
        // display name ends the locked message.
        Character(90, 10, 0);
        if (c.prerequisiteMissing)
            character->requiredItemId = 90;
        if (c.owned)
            gameworld::OwnItem(profile, 1);
        profile->currency0 = c.coins;
        profile->currency1 = c.gems;
        OpenStore();
        // Cleared after opening, so the comparison below sees only what the press caused.
        Quenmoor::ScreensOneJournal().Clear();
        PressBuy(1);
        EXPECT_EQ(profile->OwnsItem(1), c.owned || c.boughtNow);
        EXPECT_EQ(Popups(), c.popup ? Lines{c.popup} : Lines{});
        // Asking must not charge: in the row that asks first, the 100 coins are untouched until
        // the question is answered.
        if (!c.boughtNow)
        {
            EXPECT_EQ(profile->currency0, c.coins);
        }
        TearDown();
    }
    // The last row has already closed its screen, and the framework's own TearDown must not close
    // it again.
    screen = nullptr;
}

TEST_F(CharacterStoreTest, TheConfirmationBuysWithCurrencyAndTellsTheStore)
{
    Character(1, 40, 0);
    profile->currency0 = 100;
    OpenStore();
    Centre(1);
    // No buy control was pressed, so no question is open and the answer applies to the centred
    // card. The price of 40 leaves 60 of the 100 coins.
    screen->OnPurchaseConfirmed();
    EXPECT_TRUE(profile->OwnsItem(1));
    EXPECT_EQ(profile->currency0, 60);
    EXPECT_TRUE(Quenmoor::CharacterNeedsJournal().Contains("GameStore.HandleItemUnlocked 1"));
    EXPECT_EQ(Events(" CharacterBought").size(), 1u);
}

// The question names the card whose control was pressed: its answer buys
// that card, not the one centred meanwhile, and a declined one buys nothing.
TEST_F(CharacterStoreTest, TheConfirmationBuysTheCardItAskedAboutWhicheverIsCentred)
{
    Character(1, 40, 0);
    Character(2, 30, 0);
    profile->currency0 = 100;
    OpenStore();
    Centre(1);
    // Card 2 is pressed while card 1 stays centred, which separates the card asked about from the
    // focused one.
    screen->OnBuyPressed(WidgetOf(2)->buyButton->get_gameObject());
    screen->OnPurchaseDeclined();
    screen->OnBuyPressed(WidgetOf(2)->buyButton->get_gameObject());
    screen->OnPurchaseConfirmed();
    EXPECT_TRUE(profile->OwnsItem(2));
    EXPECT_FALSE(profile->OwnsItem(1));
    // Only card 2's price of 30 is gone. Buying the centred card would leave 60, and a declined
    // question that still charged would leave 40.
    EXPECT_EQ(profile->currency0, 70);
}

TEST_F(CharacterStoreTest, OfflineTheRealMoneyPurchaseShowsFiveThousandOneAndAsksNothing)
{
    PaidCharacter(1, "char.one");
    // Set before the store is opened, so the whole visit takes place offline.
    fakescene::Get().reachability = 0;
    OpenStore();
    PressBuy(1);
    EXPECT_TRUE(gameworld::ShowedError("popup 5001"));
    EXPECT_TRUE(store->requests.empty());
    EXPECT_FALSE(profile->OwnsItem(1));
    EXPECT_EQ(profile->tallyCount, 0);
    // The refusal must not leave the overlay up, since no answer will arrive to take it down.
    EXPECT_FALSE(ui->overlayShown);
}

TEST_F(CharacterStoreTest, ARealMoneyPurchaseWaitsDisabledUnderTheOverlayAndEndsOnItsAnswer)
{
    PaidCharacter(1, "char.one");
    OpenStore();
    PressBuy(1);
    EXPECT_EQ(store->requests, Lines{"char.one x1"});
    EXPECT_TRUE(ui->overlayShown);
    // The control stays off while an answer is awaited, so a second tap cannot send a second
    // request.
    EXPECT_FALSE(BuyControlEnabled(1));

    // A success for another product while no purchase runs: labels only.
    Succeed("other.product", "t0");
    // The purchase of char.one is still waiting here. A notice with a different product identifier
    // neither ends that wait nor grants the character.
    EXPECT_TRUE(ui->overlayShown);
    EXPECT_FALSE(profile->OwnsItem(1));

    Succeed("char.one", "t1");
    EXPECT_TRUE(profile->OwnsItem(1));
    EXPECT_EQ(profile->tallyCount, 1);
    // The total grows by the price amount, 199, and the count by one for each purchase.
    EXPECT_EQ(profile->tallyTotal, 199);
    EXPECT_FALSE(ui->overlayShown);
    EXPECT_TRUE(BuyControlEnabled(1));
    EXPECT_EQ(Events(" CharacterProductGranted").size(), 1u);
}

TEST_F(CharacterStoreTest, AFailedOrCancelledPurchaseLogsOnceAndChangesNoProfile)
{
    PaidCharacter(1, "char.one");
    OpenStore();
    for (const char* outcome : {"failed", "cancelled"})
    {
        SCOPED_TRACE(outcome);
        // Both outcomes run on the same open screen, so the journal is emptied to count one log
        // line per pass. The second pass also shows that a failed purchase can be followed by a
        // new one.
        Quenmoor::DataManagerJournal().Clear();
        PressBuy(1);
        // Stops the test if no purchase began, before a delegate is invoked below without a null
        // check.
        ASSERT_TRUE(ui->overlayShown);
        if (std::string(outcome) == "failed")
            Dravik::StoreManager::onPurchaseFailed->Invoke(ZSTR("declined"), 2);
        else
            Dravik::StoreManager::onPurchaseCancelled->Invoke(zelkor::New<Transaction>());
        EXPECT_FALSE(ui->overlayShown);
        EXPECT_TRUE(BuyControlEnabled(1));
        EXPECT_FALSE(profile->OwnsItem(1));
        EXPECT_EQ(profile->tallyCount, 0);
        EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEventSimple CharacterPurchase").size(), 1u);
        EXPECT_TRUE(screen->pendingProductId == nullptr);
    }
}

TEST_F(CharacterStoreTest, APurchaseThatSucceedsAfterTheStoreWasLeftStillGrantsOnce)
{
    PaidCharacter(1, "char.one");
    OpenStore();
    PressBuy(1);
    screen->Leave(true);
    screen->Close();
    // The screen is already closed, so the grant cannot depend on the card or on the screen being
    // shown.
    Succeed("char.one", "t7");
    EXPECT_TRUE(profile->OwnsItem(1));
    EXPECT_EQ(profile->tallyCount, 1);
    // The store repeats its notice: no second grant.
    gameworld::DisownItem(profile, 1);
    // Ownership was taken away just before, because otherwise a second grant could not be told
    // from the first.
    Succeed("char.one", "t7");
    EXPECT_FALSE(profile->OwnsItem(1));
    EXPECT_EQ(profile->tallyCount, 1);
}

TEST_F(CharacterStoreTest, AProductTheGameDataDoesNotOfferGivesTheControlBackAtOnce)
{
    CatalogueObject* character = Character(1, 199, 2);
    character->featureKey = ZSTR("not.offered");
    // The list exists but is empty, which covers a product that is not offered rather than a
    // missing list.
    manager->storeProductIds = Quenmoor::GameDataManager::TextList::New();
    OpenStore();
    LogLines();
    PressBuy(1);
    // No request went out and so no answer will come; the control has to be usable again within
    // the same press.
    EXPECT_TRUE(BuyControlEnabled(1));
    EXPECT_TRUE(store->requests.empty());
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(CharacterStoreTest, TheLocalGrantIsKeptForPlatformsWithoutAStore)
{
    PaidCharacter(1, "char.one");
    // On this platform the press itself grants the character, with no request and no waiting
    // overlay.
    fakescene::Get().platform = 7;
    OpenStore();
    PressBuy(1);
    EXPECT_TRUE(store->requests.empty());
    EXPECT_TRUE(profile->OwnsItem(1));
    EXPECT_FALSE(ui->overlayShown);
    EXPECT_EQ(Events(" CharacterPurchaseStarted").size(), 1u);
    EXPECT_EQ(Events(" CharacterProductGranted").size(), 1u);
    // All three events are expected once each, in no checked order: start, product grant and
    // purchase.
    EXPECT_EQ(Events(" CharacterBought").size(), 1u);
}

TEST_F(CharacterStoreTest, AnEmptyPriceListIsNeverFree)
{
    // With no price given the character's price list is empty. This differs from a price of 0,
    // which is bought at once.
    Character(1);
    profile->currency0 = 100;
    OpenStore();
    LogLines();
    PressBuy(1);
    // The purchase is also called directly, so the rule has to hold behind the button as well as
    // in its handler.
    screen->BuyItem(1);
    EXPECT_FALSE(profile->OwnsItem(1));
    EXPECT_FALSE(ErrorLines().empty());
}

} // namespace
