// The menu walk into the store: the store screen opened through the UI
// manager, rows filled from a small test catalogue as a store list fills
// them, and buy pressed into both popups (the confirmation, then the
// not-enough popup with its get-more button); the whole trace is pinned.
#include "Tests/Game/Screens/Store/StoreCellFixture.h"

namespace
{

using namespace storecelltests;

class StoreWalkTest : public StoreCellTest
{
protected:
    void SetUp() override
    {
        StoreCellTest::SetUp();
        ui->uiRoot = fakehierarchy::Make("Root");
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(2);
        const char* names[] = {"MainMenu", "Store"};
        for (int32_t i = 0; i < 2; ++i)
        {
            GameObject* prefab = fakehierarchy::Make(names[i]);
            prefab->AddComponent<Quenmoor::ManagedScreen>();
            fakehierarchy::AddResource((std::string("Screens/") + names[i]).c_str(), prefab);
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(std::string("Screens/") + names[i]);
        }
        ui->screenDefinitions = definitions;
        Quenmoor::MessagePopup* popup = ui->messagePopup.Get();
        ui->Awake();
        ui->messagePopup = popup;
        Quenmoor::ScreensOneJournal().Clear();
    }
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
        Offer(item, static_cast<int32_t>(rows.size()) + 1)->announceTitle = ZSTR("store");
        Quenmoor::OfferItemCell* row = OfferRow();
        row->get_gameObject()->SetActive(true);
        row->SetItem(item);
        rows.push_back(row);
    }
    profile->currency0 = 150;
    profile->currency1 = 20;
    Look("filled", rows);

    Tap(rows[0]->buyButton.Get());
    Look("hat pressed", rows);
    TapChoice(true);
    Look("hat bought", rows);

    Tap(rows[1]->buyButton.Get());
    Look("boots pressed", rows);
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

} // namespace
