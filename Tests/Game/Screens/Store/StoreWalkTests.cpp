// The menu walk into the store: the store screen opened through the UI
// manager, rows filled from a small test catalogue as a store list fills
// them, and buy pressed into both popups (the confirmation, then the
// not-enough popup with its get-more button); the whole trace is pinned.
// Then the walk from the main screen to the store, its region list and the
// bank, and back by the back buttons.
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Screens/Menus/BankScreen.h"
#include "Game/Screens/Menus/BankTabButton.h"
#include "Game/Screens/Regions/RegionCard.h"
#include "Game/Screens/Regions/RegionListScreen.h"
#include "Game/Screens/Store/StorePanelBase.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"

namespace
{

using namespace storecelltests;

// Clones get their original's component kinds; the bank and the region
// list get the parts their prefabs would give them.
void DressClone(GameObject* original, GameObject* clone)
{
    // The kinds that need parts are tested first and return early, because the plain copy at the
    // end brings over component kinds and not their fields. Tabs and the card prefab are shared
    // with the original, while the containers are made anew under the clone, so two clones do not
    // fill the same object.
    if (auto* bank = original->GetComponent<Quenmoor::BankScreen>())
    {
        auto* copy = clone->AddComponent<Quenmoor::BankScreen>();
        copy->tabs = bank->tabs;
        copy->tabBar = fakehierarchy::Make("TabBar", clone);
        copy->contentContainer = fakehierarchy::Make("Contents", clone);
        copy->loadingIndicator = fakehierarchy::Make("Loading", clone);
        return;
    }
    if (auto* list = original->GetComponent<Quenmoor::RegionListScreen>())
    {
        clone->AddComponent<Quenmoor::UIPanel>();
        auto* copy = clone->AddComponent<Quenmoor::RegionListScreen>();
        copy->cardPrefab = list->cardPrefab;
        copy->grid = fakehierarchy::Make("Grid", clone)->AddComponent<Quenmoor::UIGridLayout>();
        return;
    }
    if (original->GetComponent<Quenmoor::RegionCard>())
    {
        clone->AddComponent<Quenmoor::RegionCard>()->titleLabel = MakeLabel("Title", clone);
        return;
    }
    CopyComponentKinds(original, clone);
}

// Runs the UI manager over three small screens and the fixture's popup. The longer walks write one
// line per step and compare the whole list at the end, so a missing, extra or reordered step fails
// as surely as a wrong one.
class StoreWalkTest : public StoreCellTest
{
protected:
    void SetUp() override
    {
        StoreCellTest::SetUp();
        ui->uiRoot = fakehierarchy::Make("Root");
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(3);
        const char* names[] = {"MainMenu", "Store", "BankScreen"};
        for (int32_t i = 0; i < 3; ++i)
        {
            GameObject* prefab = fakehierarchy::Make(names[i]);
            if (i == 2)
                prefab->AddComponent<Quenmoor::BankScreen>()->tabs = BankTabs();
            else
                prefab->AddComponent<Quenmoor::ManagedScreen>();
            // The prefab is registered under the very path that the definition names below, since
            // that path is the link between the two. If they differed, the manager would have no
            // prefab to open for that screen.
            fakehierarchy::AddResource((std::string("Screens/") + names[i]).c_str(), prefab);
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(std::string("Screens/") + names[i]);
        }
        ui->screenDefinitions = definitions;
        // The popup is kept across Awake and put back afterwards, so whatever Awake does to the
        // field, the tests go on reading and tapping the popup the fixture built.
        Quenmoor::MessagePopup* popup = ui->messagePopup.Get();
        ui->Awake();
        ui->messagePopup = popup;
        Quenmoor::ScreensOneJournal().Clear();
    }
    static System::Array<Quenmoor::BankTabDefinition*>* BankTabs()
    {
        auto* tabs = System::Array<Quenmoor::BankTabDefinition*>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* definition = zelkor::New<Quenmoor::BankTabDefinition>();
            // Tab numbers start at 1, not 0, and the bank walk expects tab 1 to be selected on
            // opening, with one button for each of the two definitions.
            definition->tab = i + 1;
            definition->buttonPrefab = fakehierarchy::Make("TabPrefab");
            definition->buttonPrefab->AddComponent<Quenmoor::BankTabButton>();
            definition->contentPrefab = fakehierarchy::Make("ContentPrefab");
            definition->contentPrefab->AddComponent<Quenmoor::StorePanelBase>();
            (*tabs)[i] = definition;
        }
        return tabs;
    }
    std::string Stack() { return "[" + ui->DescribeScreenStack()->ToUtf8() + "]"; }
    // Records one step as text, read from the live labels and the profile, so a press that changes
    // a price or a balance shows up in the next line. The popup part is added only while the popup
    // is visible, as in "hat pressed: ... coins 150 gems 20 +popup Confirm purchase".
    void Look(const char* step, const std::vector<Quenmoor::OfferItemCell*>& rows)
    {
        std::string line = std::string(step) + ":";
        for (Quenmoor::OfferItemCell* row : rows)
            line += " [" + Text(row->titleLabel.Get()) + " " + Text(row->priceLabel.Get()) + "]";
        line += " coins " + std::to_string(profile->currency0) + " gems " + std::to_string(profile->currency1);
        if (Shown(ui->messagePopup.Get()))
            line += " +popup " + Text(ui->messagePopup->titleLabel.Get());
        calls.push_back(line);
    }
};

TEST_F(StoreWalkTest, TheStoresRowsFillFromTheCatalogueAndBuyPressesIntoBothPopups)
{
    ui->OpenMainScreen(true);
    ui->OpenScreen(ZSTR("Store"));
    const struct
    {
        const char* id;
        PaymentKind kind;
        int32_t price;
    } catalogue[] = {{"hat", PaymentKind::CurrencyKind0, 100}, {"boots", PaymentKind::CurrencyKind1, 30}};
    std::vector<Quenmoor::OfferItemCell*> rows;
    for (const auto& entry : catalogue)
    {
        StoreItemInfo* item = Item(entry.id, entry.kind, entry.price);
        // The row is pushed after this line, so the list size plus one numbers the events 1 and 2.
        // Those numbers come back as offerId in the analytics lines, and the title "store" comes
        // back as their kind.
        Offer(item, static_cast<int32_t>(rows.size()) + 1)->announceTitle = ZSTR("store");
        Quenmoor::OfferItemCell* row = OfferRow();
        row->get_gameObject()->SetActive(true);
        row->SetItem(item);
        rows.push_back(row);
    }
    // The balances are chosen to reach both popups. The hat costs 100 of 150 coins, so it is
    // confirmed and leaves 50. The boots cost 30 gems and only 20 are held, so that press goes
    // straight to the shortage popup.
    profile->currency0 = 150;
    profile->currency1 = 20;
    Look("filled", rows);

    Tap(rows[0]->buyButton.Get());
    Look("hat pressed", rows);
    TapChoice(true);
    Look("hat bought", rows);

    Tap(rows[1]->buyButton.Get());
    Look("boots pressed", rows);
    // Accepting here means asking for more gems, not buying: the balances stay at 50 and 20, and
    // the request appears as the GetMoreCurrency entry, which is appended after the "get more"
    // line.
    TapChoice(true);
    Look("get more", rows);
    for (const std::string& line : Quenmoor::StoreCellJournal().Entries())
        calls.push_back(line);

    ui->CloseTopScreen(nullptr);
    for (Quenmoor::OfferItemCell* row : rows)
        row->Clear();
    calls.push_back("store closed: stack [" + ui->DescribeScreenStack()->ToUtf8() + "]");

    EXPECT_EQ(calls, (Calls{
                         "filled: [Item hat 100] [Item boots 30] coins 150 gems 20",
                         "hat pressed: [Item hat 100] [Item boots 30] coins 150 gems 20 +popup Confirm purchase",
                         "hat bought: [Item hat 100] [Item boots 30] coins 50 gems 20",
                         "boots pressed: [Item hat 100] [Item boots 30] coins 50 gems 20 +popup Not enough gems",
                         "get more: [Item hat 100] [Item boots 30] coins 50 gems 20",
                         "StoreCellNeeds.GetMoreCurrency",
                         "store closed: stack [MainMenu]",
                     }));
    // Screen calls and offer events are kept in separate journals and joined here one after the
    // other. The order within each part is pinned, but the analytics lines standing last does not
    // mean that they happened last.
    std::vector<std::string> trace = Quenmoor::ScreensOneJournal().Entries();
    for (const std::string& line : OfferEvents())
        trace.push_back(line);
    EXPECT_EQ(trace, (Calls{
                         "GameUIManager.OpenScreen MainMenu",
                         "GameUIManager.OpenScreen Store",
                         "GameUIManager.ShowChoicePopup Confirm purchase: Buy Item hat?",
                         "GameUIManager.ShowModalOverlay",
                         "GameUIManager.RefreshCurrencyDisplays",
                         "GameUIManager.HideModalOverlay",
                         "GameUIManager.ShowChoicePopup Not enough gems: You need more gems for this item.",
                         "GameAnalytics.LogEvent store_offer_action 2 offerId=1 kind=store description= "
                         "action=PurchaseConfirmed",
                         "GameAnalytics.LogEvent store_offer_action 2 offerId=2 kind=store description= "
                         "action=NotEnoughGems",
                     }));
}

// The store's own shortage popup (a purchase with less than the price
// held) names no answer: its button closes it, else nothing could.
TEST_F(StoreWalkTest, TheStoresShortagePopupClosesWithItsButton)
{
    ui->OpenMainScreen(true);
    ui->OpenScreen(ZSTR("Store"));
    profile->currency0 = 10;
    // The purchase is started on the store itself and not by a row's button, because a row notices
    // the shortage on its own and puts up a different popup. With 10 coins against a price of 100
    // nothing is bought, so the balance must still be 10 at the end.
    store->BuyItem(Item("hat", PaymentKind::CurrencyKind0, 100), 1);
    ASSERT_TRUE(Shown(ui->messagePopup.Get()));
    EXPECT_EQ(Text(ui->messagePopup->titleLabel.Get()), "Not enough coins");
    Tap(ui->messagePopup->singleButton.Get());
    NextFrame();
    EXPECT_FALSE(Shown(ui->messagePopup.Get()));
    EXPECT_EQ(profile->currency0, 10);
}

// The rewarded video's two popups name no answer either: no video for the
// show the player asked for, and the reward's thanks.
TEST_F(StoreWalkTest, TheRewardedVideosPopupsCloseWithTheirButton)
{
    auto* offer = fakehierarchy::Make("Video")->AddComponent<Quenmoor::RewardedVideoOffer>();
    const struct
    {
        void (Quenmoor::RewardedVideoOffer::*raise)(int32_t, System::String*);
        const char* title;
    } cases[] = {{&Quenmoor::RewardedVideoOffer::OnVideoFailed, "No video"},
                 {&Quenmoor::RewardedVideoOffer::OnRewardEarned, "Thank you!"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // A show has to be requested before the callback is raised: the failure popup answers a
        // player who asked for a video, and without a request a failure stays silent, as the last
        // check confirms. Asking again on each pass keeps the two cases independent.
        offer->Show(nullptr, true);
        (offer->*c.raise)(0, ZSTR("video_default"));
        ASSERT_TRUE(Shown(ui->messagePopup.Get()));
        EXPECT_EQ(Text(ui->messagePopup->titleLabel.Get()), c.title);
        Tap(ui->messagePopup->singleButton.Get());
        NextFrame();
        EXPECT_FALSE(Shown(ui->messagePopup.Get()));
    }
    // Once the watched video closes, a failed cache (no show asked for) puts
    // nothing up.
    offer->OnVideoClosed(0, ZSTR("video_default"));
    offer->OnVideoFailed(0, ZSTR("video_default"));
    EXPECT_FALSE(Shown(ui->messagePopup.Get()));
}

TEST_F(StoreWalkTest, TheStoreItsRegionListAndTheBankAreReachedFromTheMainScreenAndLeftByBack)
{
    // The hook gives cloned objects the components and child containers this walk reads, such as
    // the bank's tab bar and the region list's grid.
    fakehierarchy::SetCloneHook(&DressClone);
    fakescene::Get().reachability = 1;
    // The registry's catalogue is static and outlives the test, so the earlier pointer is kept and
    // put back at the end of the walk.
    Quenmoor::ContentCatalog* savedCatalog = Quenmoor::GameRegistry::contentCatalog;
    auto* catalog = zelkor::New<Quenmoor::ContentCatalog>();
    catalog->entries = Quenmoor::ContentCatalog::EntryList::New();
    for (const char* key : {"home", "shore"})
    {
        auto* item = zelkor::New<Quenmoor::CatalogDataItem>();
        // The display name is the key in capitals, so the trace can tell them apart: HOME on a
        // card proves that the title came from the display name and not from the entry's name.
        item->displayName = String::New(key)->ToUpper();
        auto* entry = zelkor::New<Quenmoor::ContentCatalogEntry>(item, 0);
        entry->name = String::New(key);
        entry->availability = zelkor::New<Quenmoor::ContentAvailability>();
        entry->availability->available = true;
        catalog->entries->Add(entry);
    }
    Quenmoor::GameRegistry::contentCatalog = catalog;
    profile->selectedRegionName = ZSTR("home");

    ui->OpenMainScreen(true);
    calls.push_back("main " + Stack());
    Quenmoor::StoreEntryPanel::OpenStoreScreen(false);
    calls.push_back("store " + Stack());

    // The store embeds the region list through its host panel.
    GameObject* cardPrefab = fakehierarchy::Make("CardPrefab");
    cardPrefab->AddComponent<Quenmoor::RegionCard>();
    GameObject* listPrefab = fakehierarchy::Make("RegionList");
    listPrefab->AddComponent<Quenmoor::RegionListScreen>()->cardPrefab = cardPrefab;
    auto* host = fakehierarchy::Make("RegionHost", ui->GetCurrent()->get_gameObject())
                     ->AddComponent<Quenmoor::RegionListHostPanel>();
    host->regionListPrefab = listPrefab;
    // Showing the host is what builds the region list, so the cards can be read only after this
    // call. Both regions are available; the selected one, home, reports state 3 and shore reports
    // 0.
    host->OnShown();
    std::string regions = "regions";
    for (auto card : *host->regionList->cards)
        regions += " " + Text(card->titleLabel.Get()) + "/" + std::to_string(static_cast<int>(card->state));
    calls.push_back(regions);

    Quenmoor::LinkedScreenEntryPanel::OpenLinkedScreen();
    auto* bank = zelkor::As<Quenmoor::BankScreen>(ui->GetCurrent());
    ASSERT_NE(bank, nullptr);
    calls.push_back("bank " + Stack() + " tab " + std::to_string(bank->selectedTab) + " buttons " +
                    std::to_string(bank->tabButtons->Count()));
    bank->OnBack();
    calls.push_back("bank back " + Stack());
    ui->CloseTopScreen(nullptr);
    calls.push_back("store back " + Stack());

    EXPECT_EQ(calls, (Calls{
                         "main [MainMenu]",
                         "store [MainMenu > Store]",
                         "regions HOME/3 SHORE/0",
                         "bank [MainMenu > Store > BankScreen] tab 1 buttons 2",
                         "bank back [MainMenu > Store]",
                         "store back [MainMenu]",
                     }));
    Quenmoor::GameRegistry::contentCatalog = savedCatalog;
}

// The store and the bank each lead into the other; reached again, the one
// lower on the stack comes up without moving, so a back from it closes the
// one above it. That back must leave a screen up and answering, and further
// backs must reach the main screen.
TEST_F(StoreWalkTest, BackFromAStoreOrBankReachedAgainLeavesAScreenUpAndReachesTheMainScreen)
{
    fakehierarchy::SetCloneHook(&DressClone);
    fakescene::Get().reachability = 1;
    void (*openStore)() = [] { Quenmoor::StoreEntryPanel::OpenStoreScreen(false); };
    // Stack and current screen are written separately because they can disagree: a screen reached
    // again becomes current while another still stands above it on the stack. A null current
    // screen is written as "none", so that failure shows in the comparison instead of crashing.
    auto look = [this](const char* step)
    {
        Quenmoor::ManagedScreen* current = ui->GetCurrent();
        std::string line = std::string(step) + " " + Stack() + " current ";
        line += current ? current->name->ToUtf8() : "none";
        if (current)
            line += std::string(Shown(current) ? " shown" : " hidden") + (current->entered ? " entered" : "");
        return line;
    };
    const struct
    {
        const char* name;
        void (*first)();
        void (*second)();
        Calls expected;
    } walks[] = {
        {"store first", openStore, &Quenmoor::LinkedScreenEntryPanel::OpenLinkedScreen,
         {"again [MainMenu > Store > BankScreen] current Store shown entered",
          "back [MainMenu > Store] current Store shown entered", "back [MainMenu] current MainMenu shown entered"}},
        {"bank first", &Quenmoor::LinkedScreenEntryPanel::OpenLinkedScreen, openStore,
         {"again [MainMenu > BankScreen > Store] current BankScreen shown entered",
          "back [MainMenu > BankScreen] current BankScreen shown entered",
          "back [MainMenu] current MainMenu shown entered"}},
    };
    for (const auto& walk : walks)
    {
        SCOPED_TRACE(walk.name);
        // The stack is emptied first, since the previous walk leaves the main screen open and the
        // expected stacks start from a single MainMenu.
        while (ui->openStack->Count() > 0)
            ui->CloseTopScreen(nullptr);
        ui->OpenMainScreen(true);
        walk.first();
        walk.second();
        // The third opening returns to the first screen without reordering the stack. In the first
        // walk the stack stays MainMenu > Store > BankScreen, yet the current screen is Store.
        walk.first();
        Calls seen{look("again")};
        // The store's header back and the bank's back key.
        for (int i = 0; i < 2; ++i)
        {
            // The way back depends on which screen is current, not on which is on top. In the
            // first walk the store is current both times: the first back removes the bank above
            // it, the second removes the store. The other walk mirrors this through HandleBack.
            if (zelkor::As<Quenmoor::BankScreen>(ui->GetCurrent()))
                ui->HandleBack();
            else
                ui->CloseScreen(false);
            seen.push_back(look("back"));
        }
        EXPECT_EQ(seen, walk.expected);
    }
}

} // namespace
