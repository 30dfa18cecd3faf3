// The store's built-in free offers: which are built, their price texts, the
// one-time offers taken once with their reward, and the link offer followed
// by its event (refused links and failed grants leave the offer unused);
// the service page through the service hook.
#include "Game/Data/Store/OfferCatalog.h"

#include "Game/Data/Store/RewardedVideoOffer.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Services/Platform/ServiceHook.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Store/StoreController.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>
#include <vector>

namespace OfferTests
{
// Links passed to the hook, in order. The fixture does not clear this list, so a test that uses it
// has to do so first.
std::vector<std::string> g_Notified;

// Stands in for the service hook and only notes what it is asked to open, so no page is shown
// during a test.
class HeardHook final : public Dravik::ServiceHook
{
    ZELKOR_CLASS(HeardHook, Dravik::ServiceHook)

    void OnNotify(System::String* url, bool showControls) override
    {
        // The suffix keeps the second argument: " +" when controls were asked for and " -" when
        // not.
        g_Notified.push_back(url->ToUtf8() + (showControls ? " +" : " -"));
    }
};
} // namespace OfferTests

ZELKOR_REGISTER_CLASS(OfferTests::HeardHook, "OfferTests", "HeardHook", "Game") {}

namespace
{

using namespace Quenmoor;
using System::String;

// Ids of the items reported as used through the store's callback. An offer that was refused or
// could not be granted must leave no entry here.
std::vector<std::string> g_Used;

// Wires up by hand the objects an offer touches: the UI for its popups, the data manager for save
// and profile, the session that notes a pending save, and the store that holds the catalogue. They
// reach each other through static pointers, so SetUp fills those and TearDown clears them.
class OfferCatalogTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The store's start begins a routine: the binding must not depend on
        // which test ran before.
        routinestepper::Reset();
        g_Used.clear();
        ScreensOneJournal().Clear();
        StoreController::ResetForTests();
        fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
        ui = fakehierarchy::Make("UI")->AddComponent<GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        ui->popupLayerParent = fakehierarchy::Make("Popups");
        ui->screenLayerParent = fakehierarchy::Make("Screens");
        OrvexEngine::GameObject* prefab = fakehierarchy::Make("Message");
        prefab->AddComponent<MessagePopup>();
        // Only the prefab is given here. The messagePopup that the press helpers use is left for
        // GameUIManager to fill.
        ui->messagePopupPrefab = prefab;
        // Called by hand, and only after the parents and the prefab are set, so that it finds them
        // in place.
        ui->Awake();
        GameRegistry::uiManager = ui;
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
        GameDataManager::instance->saveData = zelkor::New<SaveData>();
        profile = zelkor::New<PlayerProfile>();
        GameDataManager::localProfile = profile;
        OrvexEngine::GameObject* services = fakehierarchy::Make("Services");
        session = services->AddComponent<SessionController>();
        GameRegistry::sessionController = session;
        OrvexEngine::GameObject* storeObject = fakehierarchy::Make("Store");
        store = storeObject->AddComponent<StoreController>();
        GameRegistry::storeComponent = store;
        // Adds just the catalogue component, not the full start that StoreController::Initialize
        // makes. Tests that need built items call BuildCatalogue themselves.
        store->AddOfferCatalog();
        offers = store->offerCatalog.Get();
        StoreController::ItemUsedCallback =
            StoreController::ItemCallback::Create([](StoreItemInfo* item) { g_Used.push_back(item->id->ToUtf8()); });
    }
    void TearDown() override
    {
        // Also drops the used-item callback set in SetUp, which is static like the pointers below.
        StoreController::ResetForTests();
        fakehierarchy::SetCloneHook(nullptr);
        GameRegistry::uiManager = nullptr;
        GameRegistry::storeComponent = nullptr;
        GameRegistry::sessionController = nullptr;
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    // Looks the save up on each call instead of keeping a pointer, so it follows a test that puts
    // a reloaded save in place.
    SaveData* Save() { return GameDataManager::instance->saveData; }
    // Gives null when the id is not in the store's current catalogue, as for an offer that was
    // already taken before the build.
    StoreItemInfo* Built(String* id)
    {
        StoreItemInfo* item = nullptr;
        store->items->TryGetValue(id, item);
        return item;
    }
    // The built link offer with its current event set up.
    StoreItemInfo* LinkOffer(const char* link, LinkAction action, bool oneTime)
    {
        // Builds the catalogue afresh, so the offers in it depend on the save flags at the time of
        // the call.
        store->BuildCatalogue();
        StoreItemInfo* item = Built(OfferCatalog::LinkOfferItemId());
        // The settings go on the item's first event, not on its product; following the link reads
        // them from there.
        StoreItemEvent* event = item->events->get_Item(0);
        event->link = String::New(link);
        event->linkAction = action;
        event->oneTime = oneTime;
        // With this off the link is followed without asking, so the confirm text below is never
        // shown.
        event->confirmLink = false;
        event->confirmText = ZSTR("Get {0}?");
        // For a free offer the price is what the player receives: following the link adds these 3
        // to currency1.
        event->prices->Set(PaymentKind::CurrencyKind1, 3);
        return item;
    }
    static std::vector<std::string> Ids(System::Collections::Generic::List<String*>* list)
    {
        std::vector<std::string> ids;
        for (String* id : *list)
            ids.push_back(id->ToUtf8());
        return ids;
    }

    // The choice popup's two buttons as the last fill left them.
    void PressFirst() { ui->messagePopup->leftCallback->Invoke(); }
    // The right button accepts an offer and the left one declines it.
    void PressSecond() { ui->messagePopup->rightCallback->Invoke(); }
    std::vector<std::string> Choices() { return ScreensOneJournal().With("GameUIManager.ShowChoicePopup"); }

    GameUIManager* ui = nullptr;
    PlayerProfile* profile = nullptr;
    SessionController* session = nullptr;
    StoreController* store = nullptr;
    OfferCatalog* offers = nullptr;
};

TEST_F(OfferCatalogTest, TakenOneTimeOffersAreNotBuiltAgain)
{
    OfferCatalog::ItemList* all = OfferCatalog::BuildItems(offers);
    // With neither flag set all three are built, in the order first offer, second offer, link
    // offer.
    ASSERT_EQ(all->get_Count(), 3);
    EXPECT_EQ(all->get_Item(0)->product->prices->get_Item(PaymentKind::CurrencyKind0), 250);
    EXPECT_EQ(all->get_Item(1)->product->prices->get_Item(PaymentKind::CurrencyKind1), 1);
    // The one-time mark stands on the product and on its event, and both have to agree.
    EXPECT_TRUE(all->get_Item(0)->product->oneTime && all->get_Item(0)->events->get_Item(0)->oneTime);
    // The link offer is built even while its product is disabled, so being listed does not mean
    // that it can be taken.
    EXPECT_FALSE(all->get_Item(2)->product->enabled);
    EXPECT_EQ(all->get_Item(2)->handler, offers);

    // The flags run crosswise to the offers: offerFlag2 belongs to the first offer and offerFlag1
    // to the second.
    Save()->offerFlag1 = Save()->offerFlag2 = true;
    store->BuildCatalogue();
    EXPECT_EQ(Ids(store->offerIds), (std::vector<std::string>{OfferCatalog::LinkOfferItemId()->ToUtf8(),
                                                              RewardedVideoOffer::ItemId()->ToUtf8()}));
    // The 11 product ids are the same as in a store with no offer taken; the flags act only on the
    // offers.
    EXPECT_EQ(store->productIds->get_Count(), 11);
}

TEST_F(OfferCatalogTest, StartingTheStoreAddsBothOfferComponentsAndBuildsTheCatalogue)
{
    // A second store beside the fixture's, because that one never went through Initialize and has
    // no rewarded-video component from it.
    StoreController* fresh = fakehierarchy::Make("Store2")->AddComponent<StoreController>();
    StoreController::Initialize(fresh);
    EXPECT_TRUE(fresh->offerCatalog.IsAlive());
    EXPECT_TRUE(fresh->rewardedVideoOffer.IsAlive());
    // Three built-in offers and the rewarded video.
    EXPECT_EQ(fresh->offerIds->get_Count(), 4);
    EXPECT_EQ(fresh->productIds->get_Count(), 11);
    StoreItemInfo* video = nullptr;
    ASSERT_TRUE(fresh->items->TryGetValue(RewardedVideoOffer::ItemId(), video));
    EXPECT_EQ(video->handler, fresh->rewardedVideoOffer.Get());
    // The store's sale notices answer the notification service's call to book.
    ASSERT_NE(Dravik::LocalNotifications::ScheduleCallback, nullptr);
    // Exactly one handler: a second one would book the same notices twice.
    EXPECT_EQ(Dravik::LocalNotifications::ScheduleCallback->GetInvocationCount(), 1);

    // The store screens attach the rewarded video while they show.
    fresh->EnableRewardedVideo();
    EXPECT_TRUE(fresh->rewardedVideoOffer->subscribed);
    fresh->DisableRewardedVideo();
    EXPECT_FALSE(fresh->rewardedVideoOffer->subscribed);
}

TEST_F(OfferCatalogTest, PriceTextsAreSingularBelowTwo)
{
    auto* item = zelkor::New<StoreItemInfo>(zelkor::New<StoreProduct>());
    // The singular covers 0 as well as 1, so nothing reads as "0 coin" and not "0 coins".
    const std::pair<int32_t, const char*> cases[] = {{1, "1 coin"}, {250, "250 coins"}, {0, "0 coin"}};
    for (const auto& [amount, text] : cases)
    {
        item->product->prices->Clear();
        item->product->prices->Set(PaymentKind::CurrencyKind0, amount);
        EXPECT_EQ(OfferCatalog::FormatPrices(item)->ToUtf8(), text);
    }
    // The 0 coins of the last case are still set. This shows that several kinds are joined by a
    // comma and that a price of 0 is not left out.
    item->product->prices->Set(PaymentKind::CurrencyKind1, 2);
    EXPECT_EQ(OfferCatalog::FormatPrices(item)->ToUtf8(), "0 coin, 2 gems");
    item->product->prices->Clear();
    EXPECT_EQ(OfferCatalog::FormatPrices(item)->ToUtf8(), "");
}

TEST_F(OfferCatalogTest, AcceptingAnOneTimeOfferGrantsItAndSavesItsFlagTogether)
{
    store->BuildCatalogue();
    StoreItemInfo* first = Built(OfferCatalog::FirstOfferItemId());
    offers->AskFirstOffer(first);
    EXPECT_EQ(Choices(),
              (std::vector<std::string>{"GameUIManager.ShowChoicePopup Visit us: Visit our page and get 250 coins?"}));

    // No profile to grant to: nothing is taken and nothing saved.
    GameDataManager::localProfile = nullptr;
    // The grant is tried before anything is marked. With no profile it fails, and flag, item,
    // pending save and callback all stay untouched, so the player loses nothing.
    PressSecond();
    EXPECT_FALSE(Save()->offerFlag2);
    EXPECT_TRUE(first->product->enabled);
    EXPECT_FALSE(session->savePending);
    EXPECT_TRUE(g_Used.empty());

    GameDataManager::localProfile = profile;
    // The same popup callback is pressed again, now with a profile; the failed try did not use the
    // offer up.
    PressSecond();
    EXPECT_EQ(profile->currency0, 250);
    EXPECT_TRUE(Save()->offerFlag2);
    EXPECT_FALSE(Save()->offerFlag1);
    // The item already in the catalogue is switched off as well. The flag alone takes effect only
    // at the next build, and until then the offer could be taken twice.
    EXPECT_FALSE(first->product->enabled);
    // The grant only asks for a save. Coins and flag are both changed by then, so one write holds
    // the two together.
    EXPECT_TRUE(session->savePending);
    EXPECT_EQ(g_Used, (std::vector<std::string>{OfferCatalog::FirstOfferItemId()->ToUtf8()}));

    // The flag is written with the save: read back, as after a restart, the
    // taken offer is not built again and the other still is.
    auto* reloaded = zelkor::New<SaveData>();
    String* message = nullptr;
    ASSERT_TRUE(SaveData::Load(reloaded, Dravik::Json::DeserializeDictionary(Save()->ToJsonText()), nullptr, message))
        << (message ? message->ToUtf8() : "");
    EXPECT_TRUE(reloaded->offerFlag2);
    EXPECT_FALSE(reloaded->offerFlag1);
    // BuildItems reads the flags from the data manager's save, so the reloaded one has to be in
    // place first.
    GameDataManager::instance->saveData = reloaded;
    OfferCatalog::ItemList* rebuilt = OfferCatalog::BuildItems(offers);
    ASSERT_EQ(rebuilt->get_Count(), 2);
    EXPECT_TRUE(String::Equals(rebuilt->get_Item(0)->id, OfferCatalog::SecondOfferItemId()));

    // This item comes from the catalogue built at the start of the test; the rebuilt list above
    // was never put into the store.
    offers->AskSecondOffer(Built(OfferCatalog::SecondOfferItemId()));
    PressFirst();
    EXPECT_FALSE(Save()->offerFlag1);
    // Declining sets no flag but is still reported, so the analytics tell a refusal from a popup
    // that was never answered.
    EXPECT_EQ(DataManagerJournal().With("GameAnalytics.LogEvent store_offer_action").back(),
              "GameAnalytics.LogEvent store_offer_action 2 offerId=0 kind= description= action=PurchaseDeclined");
}

// What a taken offer gave is told in the picture popup, once per grant; a
// grant that fails tells nothing.
TEST_F(OfferCatalogTest, ATakenOfferTellsWhatItGaveInThePicturePopup)
{
    // Reads the journal anew on each call, so the sizes below are running totals.
    auto pictures = [] { return ScreensOneJournal().With("GameUIManager.ShowAtlasPicturePopup"); };
    store->BuildCatalogue();
    offers->AskFirstOffer(Built(OfferCatalog::FirstOfferItemId()));
    GameDataManager::localProfile = nullptr;
    PressSecond();
    EXPECT_TRUE(pictures().empty());

    GameDataManager::localProfile = profile;
    PressSecond();
    EXPECT_EQ(pictures(), (std::vector<std::string>{"GameUIManager.ShowAtlasPicturePopup Thank you!"}));

    // A followed link offer tells its gems the same way.
    offers->AskLinkOffer(LinkOffer("https://example.org/offer", LinkAction::NotifyTrue, true));
    EXPECT_EQ(profile->currency1, 3);
    // One popup for the first offer and one for the link offer; the failed try added none.
    EXPECT_EQ(pictures().size(), 2u);
}

TEST_F(OfferCatalogTest, ALinkOfferWithoutConfirmationIsFollowedAtOnceAndRetiresWhenOneTime)
{
    StoreItemInfo* link = LinkOffer("https://example.org/offer", LinkAction::NotifyTrue, true);
    offers->AskLinkOffer(link);
    EXPECT_TRUE(Choices().empty());
    EXPECT_EQ(profile->currency1, 3);
    EXPECT_EQ(g_Used, (std::vector<std::string>{OfferCatalog::LinkOfferItemId()->ToUtf8()}));
    // Retiring switches off the event and not the product, and an offer without a current event
    // cannot be followed.
    EXPECT_FALSE(link->events->get_Item(0)->enabled);

    // Retired: the next ask finds no current event and grants nothing.
    offers->AskLinkOffer(link);
    EXPECT_EQ(profile->currency1, 3);
}

TEST_F(OfferCatalogTest, EmptyAndUnopenableLinksGrantNothingAndLeaveTheOfferUnused)
{
    // Besides the empty link these are the file scheme in both letter cases, a text with no
    // scheme, an empty scheme, and a scheme that starts with a digit, which a URL scheme may not.
    for (const char* bad : {"", "file:///etc/passwd", "FILE:x", "no-scheme.example.org", ":x", "1http://a"})
    {
        StoreItemInfo* link = LinkOffer(bad, LinkAction::OpenUrl, true);
        offers->AskLinkOffer(link);
        EXPECT_EQ(profile->currency1, 0) << bad;
        EXPECT_TRUE(link->events->get_Item(0)->enabled) << bad;
        // The direct call reports the refusal as false, while AskLinkOffer shows it only by
        // leaving everything unchanged.
        EXPECT_FALSE(offers->FollowLink()) << bad;
    }
    // Checked after the loop, so a single link that counted as used would fail the test.
    EXPECT_TRUE(g_Used.empty());
    EXPECT_TRUE(DataManagerJournal().With("GameAnalytics.LogEvent store_offer_action").empty());
    EXPECT_TRUE(OfferCatalog::IsOpenableLink(ZSTR("https://example.org")));
    // Schemes of other apps pass too: the check looks at the form of the scheme and is not limited
    // to web addresses.
    EXPECT_TRUE(OfferCatalog::IsOpenableLink(ZSTR("itms-apps://x")));
}

TEST_F(OfferCatalogTest, TheServicePageOpensItsPreparedLinkThroughTheServiceHookWithControls)
{
    OfferTests::g_Notified.clear();
    Dravik::ServiceHook::instance = fakehierarchy::Make("DravikServiceHook")->AddComponent<OfferTests::HeardHook>();
    // Cleared so that the prepare line looked for below can only come from the call that follows.
    DataManagerJournal().Clear();
    OfferCatalog::OpenServicePage();
    // Without a prepared link the first call only asks for one and opens nothing; the page opens
    // on a later call, once serviceLink is filled.
    EXPECT_TRUE(OfferTests::g_Notified.empty());
    EXPECT_TRUE(DataManagerJournal().Contains("GameDataManager.PrepareServiceLink"));
    GameDataManager::instance->serviceLink = ZSTR("https://example.org/help");
    OfferCatalog::OpenServicePage();
    EXPECT_EQ(OfferTests::g_Notified, (std::vector<std::string>{"https://example.org/help +"}));
    // The hook instance is static and the fixture's TearDown does not touch it.
    Dravik::ServiceHook::ResetForTests();
}

} // namespace
