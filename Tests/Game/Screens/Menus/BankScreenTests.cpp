// The bank over the stand-in scene: tabs from the context (forced gems-only
// lock, default tab), the offers tab without the content container and its
// two-screen back, the nine store notifications as a table, a product
// request still running when the bank closes, and the bank's own product
// request answered by the scripted platform store.
#include "Game/Screens/Manager/BusyIndicator.h"
#include "Game/Screens/Menus/BankScreen.h"
#include "Game/Screens/Menus/BankTabButton.h"
#include "Game/Screens/Store/StorePanelBase.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Store/StoreManager.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"
#include "Tests/Game/Services/Store/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace banktests
{
// A tab content that counts what the bank tells it.
class CountingContent : public Quenmoor::StorePanelBase
{
    ZELKOR_CLASS(CountingContent, Quenmoor::StorePanelBase)

    void Ctor() { StorePanelBase::Ctor(); }
    void OnShown() override { ++shown; }
    void OnHidden() override { ++hidden; }
    void OnStoreChanged() override { ++ready; }
    // Keeps the last text as well as the count, so a test can tell which status reached the tab.
    void ShowStatus(System::String* text) override
    {
        ++messages;
        lastMessage = text;
    }
    void OnBack() override { ++closing; }

    int32_t shown;
    int32_t hidden;
    int32_t ready;
    int32_t messages;
    int32_t closing;
    System::String* lastMessage;
};

// A manager that counts its closes of the top screen.
class CountingUi : public Quenmoor::GameUIManager
{
    ZELKOR_CLASS(CountingUi, Quenmoor::GameUIManager)

    void Ctor() { GameUIManager::Ctor(); }
    // Nothing is really closed: the current screen and the open stack stay as they were, so two
    // closes in one call are simply counted as two.
    void CloseTopScreen(Dravik::JsonObject*) override { ++closes; }

    int32_t closes;
};

// An ad mediation that writes down the rewarded videos asked for.
class RecordingAds : public Dravik::AdMediationManager
{
    ZELKOR_CLASS(RecordingAds, Dravik::AdMediationManager)

    void Ctor() { AdMediationManager::Ctor(); }
    // Noted as placement and option with a space between, as in "video_default 2". The base is not
    // called, so the request ends here.
    void RequestRewardedVideo(System::String* placement, int32_t option) override
    {
        asked.push_back(placement->ToUtf8() + " " + std::to_string(option));
    }

    std::vector<std::string> asked;
};
} // namespace banktests

ZELKOR_REGISTER_CLASS(banktests::RecordingAds, "BankTests", "RecordingAds", "Game")
{
    b.Hidden(&banktests::RecordingAds::asked);
}

ZELKOR_REGISTER_CLASS(banktests::CountingUi, "BankTests", "CountingUi", "Game")
{
    using banktests::CountingUi;
    ZELKOR_FIELD(closes, Public);
}

ZELKOR_REGISTER_CLASS(banktests::CountingContent, "BankTests", "CountingContent", "Game")
{
    using banktests::CountingContent;
    ZELKOR_FIELD(shown, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(ready, Public);
    ZELKOR_FIELD(messages, Public);
    ZELKOR_FIELD(closing, Public);
    ZELKOR_FIELD(lastMessage, Public);
}

namespace storecelltests
{
namespace
{

using banktests::CountingContent;
using Dravik::StoreManager;
using Quenmoor::BankScreen;
using Quenmoor::BankTabButton;
using Quenmoor::BankTabDefinition;
using Quenmoor::BusyIndicator;

// Null reads as "<null>" and not as an empty string, so a title or message that was not set shows
// up in a failed comparison.
std::string StrText(System::String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

class BankScreenTest : public StoreCellTest
{
protected:
    void SetUp() override
    {
        StoreCellTest::SetUp();
        // The overlay's state is static, so it is reset both before and after each test.
        BusyIndicator::ResetForTests();
        fakescene::Get().reachability = 2;
        GameObject* object = fakehierarchy::Make("Bank");
        screen = object->AddComponent<BankScreen>();
        screen->name = BankScreen::ScreenName();
        screen->tabBar = fakehierarchy::Make("TabBar", object);
        screen->contentContainer = fakehierarchy::Make("Contents", object);
        screen->loadingIndicator = fakehierarchy::Make("Loading", object);
        // Tab numbers are not positions: tab 2 sits at index 1 and tab 5 at index 3. Content() and
        // Button() take the index, SelectTab() and selectedTab the number.
        const int32_t tabs[] = {1, 2, 3, 5};
        screen->tabs = System::Array<BankTabDefinition*>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            auto* definition = zelkor::New<BankTabDefinition>();
            definition->tab = tabs[i];
            definition->buttonPrefab = fakehierarchy::Make("ButtonPrefab");
            definition->buttonPrefab->AddComponent<BankTabButton>();
            definition->contentPrefab = fakehierarchy::Make("ContentPrefab");
            // Each content prefab carries this type, which is what makes the static_cast in
            // Content() hold.
            definition->contentPrefab->AddComponent<CountingContent>();
            (*screen->tabs)[i] = definition;
        }
        // The tests start with a bank that is built but not opened, and building already selects
        // the first tab.
        screen->BuildTabButtons();
        screen->BuildTabContents();
    }
    void TearDown() override
    {
        // The store events are static and outlive the test, so a screen left on them would still
        // be called by later ones.
        if (screen)
            screen->Unsubscribe();
        BusyIndicator::ResetForTests();
        StoreCellTest::TearDown();
    }

    CountingContent* Content(int32_t index) { return static_cast<CountingContent*>((*screen->tabContents)[index]); }
    BankTabButton* Button(int32_t index) { return (*screen->tabButtons)[index]; }

    // A tab of 0 or less leaves the key out, which is how a test asks for the default tab;
    // gemsOnly is put in either way.
    Dravik::JsonObject* Context(int32_t tab, bool gemsOnly)
    {
        Dravik::JsonObject* context = Dravik::JsonObject::New();
        if (tab > 0)
            context->Add(ZSTR("tab"), zelkor::Box(tab));
        context->Add(ZSTR("gemsOnly"), zelkor::Box(gemsOnly));
        return context;
    }

    std::vector<std::string> ErrorPopups()
    {
        return Quenmoor::ScreensOneJournal().With("GameUIManager.ShowErrorPopup");
    }

    BankScreen* screen = nullptr;
};

TEST_F(BankScreenTest, TheContextChoosesTheTabAndGemsOnlyForcesTabTwoAndGreysTheOthers)
{
    EXPECT_EQ(screen->tabButtons->Count(), 4);
    EXPECT_EQ(Button(0)->look, BankTabButton::kSelected);
    EXPECT_EQ(StrText(screen->screenTitle), "COINS"); // built on it, before any open
    EXPECT_TRUE(Content(0)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Content(1)->get_gameObject()->get_activeSelf());

    // Already on tab 2: the gems-only lock still applies the selection.
    screen->selectedTab = 2;
    screen->Open(Context(0, true));
    EXPECT_EQ(screen->selectedTab, 2);
    EXPECT_EQ(Content(1)->shown, 1);
    const int32_t looks[] = {BankTabButton::kDisabled, BankTabButton::kSelected, BankTabButton::kDisabled,
                             BankTabButton::kDisabled};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Button(i)->look, looks[i]) << i;
    EXPECT_EQ(StrText(screen->screenTitle), "GEMS");
    screen->Close();
    EXPECT_FALSE(screen->gemsOnly);

    // A context without the tab key selects tab 1.
    screen->Open(Context(0, false));
    EXPECT_EQ(screen->selectedTab, 1);
    EXPECT_EQ(StrText(screen->screenTitle), "COINS");
}

TEST_F(BankScreenTest, TheOffersTabHidesTheContainerAndItsBackLeavesTwoScreens)
{
    screen->Open(Context(3, false));
    EXPECT_EQ(screen->selectedTab, 3);
    EXPECT_FALSE(screen->contentContainer->get_activeSelf());
    auto* counting = fakehierarchy::Make("CountingUi")->AddComponent<banktests::CountingUi>();
    Quenmoor::GameRegistry::uiManager = counting;
    // Back closes two screens from tab 3 and one from tab 1, so the total goes from 0 to 2 to 3.
    // The counting manager leaves the bank standing, which lets one screen serve for both.
    screen->OnBack();
    EXPECT_EQ(counting->closes, 2);
    screen->SelectTab(1);
    EXPECT_TRUE(screen->contentContainer->get_activeSelf());
    screen->OnBack();
    EXPECT_EQ(counting->closes, 3);
}

TEST_F(BankScreenTest, ATabButtonClosesAStoreScreenOverTheBankButNeverTheBankItself)
{
    auto* counting = fakehierarchy::Make("CountingUi")->AddComponent<banktests::CountingUi>();
    Quenmoor::GameRegistry::uiManager = counting;
    // The game opens the bank itself under the store's name.
    screen->name = Quenmoor::StoreEntryPanel::StoreScreenName();
    // By its name the bank now looks like the store screen that a tab button closes first. As it
    // is the current screen itself, it must stay open.
    counting->current = screen;
    screen->SelectGemsTab();
    EXPECT_EQ(counting->closes, 0);
    EXPECT_EQ(screen->selectedTab, 2);
    EXPECT_TRUE(Content(1)->get_gameObject()->get_activeSelf());

    // A second object with the same name: the name alone cannot tell the two cases apart, so the
    // current screen also has to be compared with the bank itself. Here one close is counted, and
    // the tab still changes.
    auto* over = fakehierarchy::Make("StoreOver")->AddComponent<BankScreen>();
    over->name = Quenmoor::StoreEntryPanel::StoreScreenName();
    counting->current = over;
    screen->SelectCoinsTab();
    EXPECT_EQ(counting->closes, 1);
    EXPECT_EQ(screen->selectedTab, 1);
}

// The sections run on one open bank and build on each other: counts such as ready go on from the
// section before, so their order matters.
TEST_F(BankScreenTest, TheStoreNotificationsAsATable)
{
    screen->Open(nullptr);
    ASSERT_TRUE(BusyIndicator::shown);
    EXPECT_FALSE(screen->contentContainer->get_activeSelf());
    const int32_t id = 41;

    // 3 for the screen's own request shows the contents once; another id is ignored.
    screen->requestId = id;
    StoreManager::onProductDataReceived->Invoke(id + 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(Content(0)->ready, 0);
    EXPECT_TRUE(BusyIndicator::shown);
    StoreManager::onProductDataReceived->Invoke(id, nullptr, nullptr, nullptr);
    // The first answer sets requestId back to -1, so this repeat no longer matches and ready stays
    // at 1.
    StoreManager::onProductDataReceived->Invoke(id, nullptr, nullptr, nullptr);
    EXPECT_EQ(Content(0)->ready, 1);
    EXPECT_FALSE(BusyIndicator::shown);
    EXPECT_TRUE(screen->contentContainer->get_activeSelf());
    EXPECT_EQ(screen->requestId, -1);

    // 4 for the screen's request: the failure text, overlay and indicator off.
    screen->requestId = id;
    // Put back by hand, because the answer above already took the overlay down.
    BusyIndicator::shown = true;
    StoreManager::onProductDataFailed->Invoke(id + 1, ZSTR("x"), 1);
    EXPECT_EQ(Content(0)->messages, 0);
    StoreManager::onProductDataFailed->Invoke(id, ZSTR("x"), 1);
    // Index 2 is not the open tab: the failure text also goes to contents that are hidden.
    EXPECT_EQ(Content(2)->messages, 1);
    EXPECT_EQ(StrText(Content(2)->lastMessage), "The store is not available. Please try again later.");
    EXPECT_FALSE(BusyIndicator::shown);

    // 7: -1011 gives 6001, any other code 6002; 9 answers only -1011.
    Quenmoor::ScreensOneJournal().Clear();
    // Four failures give three popups: 6001 for the cancelled purchase, 6002 for code 5, none for
    // the restore that failed with 5, and 6001 for the cancelled restore.
    StoreManager::onPurchaseFailed->Invoke(ZSTR("cancelled"), -1011);
    StoreManager::onPurchaseFailed->Invoke(ZSTR("failed"), 5);
    StoreManager::onRestoreFailed->Invoke(ZSTR("failed"), 5);
    StoreManager::onRestoreFailed->Invoke(ZSTR("cancelled"), -1011);
    std::vector<std::string> popups = ErrorPopups();
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_NE(popups[0].find("6001"), std::string::npos) << popups[0];
    EXPECT_NE(popups[1].find("6002"), std::string::npos) << popups[1];
    EXPECT_NE(popups[2].find("6001"), std::string::npos) << popups[2];

    // 8: the restore message unless a purchase runs.
    Quenmoor::ScreensOneJournal().Clear();
    // While a purchase is pending a finished restore stays silent; the same event shows one
    // message once the flag is down.
    store->purchasePending = true;
    StoreManager::onRestoreFinished->Invoke();
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowMessagePopup").empty());
    store->purchasePending = false;
    StoreManager::onRestoreFinished->Invoke();
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowMessagePopup").size(), 1u);

    // 2 shows the contents; the store-item notice moves to tab 2 only from another tab.
    StoreManager::onStoreUnavailable->Invoke(ZSTR("down"), 0);
    EXPECT_EQ(Content(0)->ready, 2);
    Quenmoor::StoreController::ItemUsedCallback->Invoke(nullptr);
    EXPECT_EQ(screen->selectedTab, 2);
    const int32_t shownBefore = Content(1)->shown;
    // Tab 2 is already selected, so the repeat must not show its content again. The null argument
    // is accepted both times.
    Quenmoor::StoreController::ItemUsedCallback->Invoke(nullptr);
    EXPECT_EQ(Content(1)->shown, shownBefore);

    // 1 while open starts the screen's own request.
    screen->requestId = -1;
    StoreManager::onStoreReady->Invoke();
    EXPECT_NE(screen->requestId, -1);
}

TEST_F(BankScreenTest, ClosingWithARequestRunningForgetsItAndDropsTheOverlay)
{
    screen->Open(nullptr);
    screen->requestId = 7;
    ASSERT_TRUE(BusyIndicator::shown);
    // Close must forget the id and stop listening, or the answer for 7 would still match and show
    // the contents of a closed bank. The overlay has to go as well, since the bank no longer waits
    // for the answer that would take it down.
    screen->Close();
    EXPECT_FALSE(BusyIndicator::shown);
    EXPECT_EQ(screen->requestId, -1);
    EXPECT_EQ(Content(0)->closing, 1);
    // The late answer finds nobody listening and changes nothing.
    if (StoreManager::onProductDataReceived)
        StoreManager::onProductDataReceived->Invoke(7, nullptr, nullptr, nullptr);
    EXPECT_EQ(Content(0)->ready, 0);
}

TEST_F(BankScreenTest, OfflineShowsTheNoConnectionTextAndAsksNothing)
{
    // Set before Open, which looks at the connection: offline it shows the text, puts up no
    // overlay and leaves no refresh waiting.
    fakescene::Get().reachability = 0;
    screen->Open(nullptr);
    EXPECT_EQ(StrText(Content(0)->lastMessage), "No internet connection.");
    EXPECT_FALSE(BusyIndicator::shown);
    EXPECT_FALSE(screen->refreshPending);
}

// The bank over the platform store layer: the store service, its plug-in and
// the scripted remote side, the store controller asking for its products.
class BankOverStoreTest : public BankScreenTest
{
protected:
    // The store is reset first, then the catalogue and the controller's items get the same two
    // ids, then the service starts and its events are wired. That way the bank's first request
    // finds both sides filled.
    void SetUp() override
    {
        BankScreenTest::SetUp();
        storetest::ResetStore();
        storekit::control::SetCatalogue({storetest::MakeProduct("coins"), storetest::MakeProduct("gems")});
        for (const char* id : {"coins", "gems"})
        {
            StoreItemInfo* item = Item(id, PaymentKind::StorePurchase, 0);
            store->items->Set(item->id, item);
        }
        StoreManager::Init(System::String::Empty());
        store->WireStoreEvents();
        ads = fakehierarchy::Make("Ads")->AddComponent<banktests::RecordingAds>();
        Dravik::AdMediationManager::instance = ads;
    }
    void TearDown() override
    {
        Dravik::AdMediationManager::instance = nullptr;
        store->UnwireStoreEvents();
        // The remote side may still be working on an answer; waiting for it first keeps the answer
        // from arriving after the reset.
        storekit::control::WaitIdle();
        storetest::ResetStore();
        BankScreenTest::TearDown();
    }
    // Frames and the store's answers until both are quiet.
    void Settle()
    {
        // An answer can set off further work, so one round may not be enough. Each round runs a
        // frame, lets the remote side finish and hands its posted messages to the store plug-in's
        // manager.
        for (int i = 0; i < 4; ++i)
        {
            NextFrame();
            storekit::control::WaitIdle();
            for (const storetest::Message& message : storetest::TakePosted())
                storetest::Deliver(Dravik::StoreKitManager::GetInstance(), message);
        }
    }

    banktests::RecordingAds* ads = nullptr;
    TemporaryDataRoot root;
};

TEST_F(BankOverStoreTest, TheBanksOwnRequestShowsTheContentsAndAFailedOneTheFailureText)
{
    screen->Open(nullptr);
    EXPECT_EQ(ads->asked, std::vector<std::string>{"video_default 2"});
    ASSERT_NE(screen->requestId, -1);
    EXPECT_TRUE(BusyIndicator::shown);
    Settle();
    EXPECT_EQ(Content(0)->ready, 1);
    EXPECT_EQ(Content(0)->messages, 0);
    EXPECT_FALSE(BusyIndicator::shown);
    EXPECT_TRUE(screen->contentContainer->get_activeSelf());
    EXPECT_EQ(screen->requestId, -1);
    screen->Hide();

    // Applies to the next request, so it must be set before the bank opens again. The ready count
    // then stays at 1 from the first opening.
    storekit::control::FailNextProductRequest("offline");
    screen->Open(nullptr);
    Settle();
    EXPECT_EQ(Content(0)->ready, 1);
    EXPECT_EQ(StrText(Content(0)->lastMessage), "The store is not available. Please try again later.");
    EXPECT_FALSE(BusyIndicator::shown);
}

// Answers as a downloaded reply may carry them.
TEST_F(BankOverStoreTest, AnAnswerWithAnUnknownProductOrANegativePriceSellsNothing)
{
    // The first reply adds an id that was not asked for; the second has both ids but a negative
    // price for gems. One bad product is enough to refuse the whole reply, the good coins
    // included.
    const std::vector<std::vector<storekit::Product>> catalogues = {
        {storetest::MakeProduct("coins"), storetest::MakeProduct("gems"), storetest::MakeProduct("ghost")},
        {storetest::MakeProduct("coins"), {"gems", "Gems", "About gems", "-0.99", "$", "USD", "-$0.99", "US"}},
    };
    for (const std::vector<storekit::Product>& catalogue : catalogues)
    {
        SCOPED_TRACE(catalogue.back().productIdentifier);
        screen->requestId = 5;
        BusyIndicator::shown = true;
        auto* products = Dravik::StoreList<Dravik::StoreProduct*>::New();
        for (const storekit::Product& p : catalogue)
        {
            auto* product = zelkor::New<Dravik::StoreProduct>();
            product->productIdentifier = System::String::New(p.productIdentifier);
            // The screen gets just the id and the formatted price, so the minus sign in "-$0.99"
            // is what gives the second reply away.
            product->formattedPrice = System::String::New(p.formattedPrice);
            products->Add(product);
        }
        // The answer is compared with these ids, so they are set by hand along with the request
        // id. Subscribe then makes the bank listen without an Open, which would start a request of
        // its own.
        screen->requestedIds = storetest::Ids({"coins", "gems"});
        screen->Subscribe();
        StoreManager::onProductDataReceived->Invoke(5, products, nullptr, nullptr);
        EXPECT_EQ(Content(0)->ready, 0);
        EXPECT_EQ(StrText(Content(0)->lastMessage), "The store is not available. Please try again later.");
        EXPECT_FALSE(BusyIndicator::shown);
        EXPECT_EQ(screen->requestId, -1);
    }
}

// A pack bought for real money over the platform store's stand-in, as a
// headless run buys it: the player setting gives the verdict.
class StandInPurchaseTest : public BankOverStoreTest
{
protected:
    void SetUp() override
    {
        BankOverStoreTest::SetUp();
        RunLoop::Reset();
        pack = Item("store.gems.medium", PaymentKind::StorePurchase, -1);
        // The pack pays out 50 of this currency, so a balance of 10 becomes 60 on approval.
        pack->product->prices->Set(PaymentKind::CurrencyKind1, 50);
        store->items->Set(pack->id, pack);
    }
    void TearDown() override
    {
        // The setting would otherwise stay behind and decide the purchases of later tests.
        GetStandardUserDefaults().DeleteAll();
        RunLoop::Reset();
        BankOverStoreTest::TearDown();
    }
    // A start of the store with the setting, the pack's price asked for.
    void Start(const char* setting)
    {
        // The controller comes off the events before the reset and goes back on after Init. The
        // setting is written before the store starts again, and the price request comes last, so
        // that the pack has its platform price when it is bought.
        store->UnwireStoreEvents();
        GetStandardUserDefaults().SetString(storekit::kStandInSetting, setting);
        storetest::ResetStore();
        StoreManager::Init(System::String::Empty());
        store->WireStoreEvents();
        StoreManager::RequestProductData(storetest::Ids({"store.gems.medium"}));
        Settle();
    }
    void Frames(int n)
    {
        // Moves the virtual display on by n refreshes, lets the run loop act on them in one turn,
        // then delivers what the store posted.
        RunLoop::AdvanceVirtualRefreshes(n);
        RunLoop::RunOneTurn();
        Settle();
    }

    StoreItemInfo* pack = nullptr;
};

// The number after the comma is the wait for the verdict in refreshes. With 20, the balance is
// still 10 after Frames(19), and one more refresh brings the verdict: 60 for approve, 10 for
// cancel and fail.
TEST_F(StandInPurchaseTest, APackIsCreditedOnTheApprovalAndNothingOnACancelOrAFailure)
{
    using Transaction = DravikStore::DravikStoreTransaction;
    struct Case
    {
        const char* setting;
        int32_t gems;
        const char* heard;
    };
    const Case cases[] = {{"approve,20", 60, "succeeded store.gems.medium"},
                          {"cancel,20", 10, "cancelled store.gems.medium"},
                          {"fail,20", 10, "failed"}};
    std::vector<std::string> heard;
    Quenmoor::StoreController::PurchaseSucceeded += System::Delegate<void(Transaction*)>::Create(
        [&heard](Transaction* t) { heard.push_back("succeeded " + StrText(t->productIdentifier)); });
    Quenmoor::StoreController::PurchaseCancelled += System::Delegate<void(Transaction*)>::Create(
        [&heard](Transaction* t) { heard.push_back("cancelled " + StrText(t->productIdentifier)); });
    Quenmoor::StoreController::PurchaseFailed += System::Delegate<void(System::String*, int32_t)>::Create(
        [&heard](System::String*, int32_t) { heard.push_back("failed"); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        Start(c.setting);
        ASSERT_EQ(StrText(store->PlatformPrice(ZSTR("store.gems.medium"))), "$0.99");
        // The profile is kept from one case to the next, so each starts again from 10; the list of
        // heard events is emptied for the same reason.
        profile->currency1 = 10;
        heard.clear();
        store->BuyItem(pack, 1);
        // The frames run in here do not count towards the 20 refreshes, so the purchase is still
        // waiting afterwards.
        Settle();
        EXPECT_TRUE(ui->overlayShown) << "the purchase waits for the store's verdict";
        Frames(19);
        EXPECT_EQ(profile->currency1, 10);
        Frames(1);
        EXPECT_EQ(profile->currency1, c.gems);
        // Comparing the whole list also rules out a second event for the same purchase.
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        EXPECT_FALSE(ui->overlayShown);
        EXPECT_TRUE(storekit::Transactions().empty()) << "every verdict is finished";
    }
}

} // namespace
} // namespace storecelltests
