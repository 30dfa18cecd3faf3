// The store row base through the standard row: the purchase request (popup
// by currency and balance, or straight to the store), the offer analytics
// event, the remote picture, and the one price rule with the rows that
// refuse to sell.
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"

namespace
{

using namespace storecelltests;
using Quenmoor::OfferAction;
using Quenmoor::OfferItemCell;
using Quenmoor::StoreItemCell;

// Tests bind an item to a pooled-style row with SetItem, press its buy button with Tap, and then
// read what happened from the journals, the error log and the balances in profile. Item prepares
// the product side and Offer adds an event to it, so a test decides which of the two supplies the
// price. Journals keep growing during a test, so a test that compares whole lists empties them
// just before the press it measures. A popup is answered with TapChoice, and only then does money
// move.
class StoreItemCellTest : public StoreCellTest
{
protected:
    // Fills one currency and zeroes the other, so a row that compares with the wrong balance finds
    // 0 and fails the cases where the player can pay. With a kind outside these two, both balances
    // become 0.
    void Hold(PaymentKind kind, int32_t amount)
    {
        profile->currency0 = kind == PaymentKind::CurrencyKind0 ? amount : 0;
        profile->currency1 = kind == PaymentKind::CurrencyKind1 ? amount : 0;
    }
};

TEST_F(StoreItemCellTest, APressOpensTheConfirmationAtTheBalanceAndTheNotEnoughPopupOneUnitShort)
{
    struct Case
    {
        PaymentKind kind;
        // Distance below the price of 120: 0 leaves a balance of 120, which is still enough, and 1
        // leaves 119, which is not.
        int32_t shortBy;
        const char* popup;
        // Expected action in the offer event, or null where the press must not report anything
        // because the player has yet to answer.
        const char* event;
    };
    // Both sides of the limit for each currency. The popup text is the journal entry as written:
    // the call, the title, a colon and the message.
    const Case cases[] = {
        {PaymentKind::CurrencyKind0, 0, "GameUIManager.ShowChoicePopup Confirm purchase: Buy Item a?", nullptr},
        {PaymentKind::CurrencyKind0, 1,
         "GameUIManager.ShowChoicePopup Not enough coins: You need more coins for this item.", "NotEnoughCoins"},
        {PaymentKind::CurrencyKind1, 0, "GameUIManager.ShowChoicePopup Confirm purchase: Buy Item a?", nullptr},
        {PaymentKind::CurrencyKind1, 1,
         "GameUIManager.ShowChoicePopup Not enough gems: You need more gems for this item.", "NotEnoughGems"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " short by " + std::to_string(c.shortBy));
        StoreItemInfo* item = Item("a", c.kind, 120);
        Offer(item, 9)->announceTitle = ZSTR("sale");
        OfferItemCell* row = OfferRow();
        row->SetItem(item);
        // The balance is set after the row is bound, so the row has to read it at the press and
        // not remember it from SetItem.
        Hold(c.kind, 120 - c.shortBy);
        // The comparisons below are exact, so entries left by the setup or by an earlier case
        // would make them fail.
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::DataManagerJournal().Clear();
        Tap(row->buyButton.Get());
        EXPECT_EQ(Popups(), std::vector<std::string>{c.popup});
        const std::vector<std::string> events = OfferEvents();
        if (c.event)
        {
            // Stops the test here if there is no event, because the next line reads the first
            // element.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_NE(events[0].find(std::string("action=") + c.event), std::string::npos) << events[0];
            EXPECT_EQ(LabelOf(ui->messagePopup->leftButton.Get()), "Cancel");
            EXPECT_EQ(LabelOf(ui->messagePopup->rightButton.Get()), "Get more");
            TapChoice(true);
            // The whole list is compared: accepting asks for more currency exactly once.
            EXPECT_EQ(Quenmoor::StoreCellJournal().With("StoreCellNeeds"),
                      std::vector<std::string>{"StoreCellNeeds.GetMoreCurrency"});
            // The second not-enough case compares the whole list again and would otherwise also
            // find this entry.
            Quenmoor::StoreCellJournal().Clear();
        }
        else
            EXPECT_TRUE(events.empty());
        // The confirmation cases never answer their popup, so it is closed by hand before the next
        // case begins.
        ui->messagePopup->get_gameObject()->SetActive(false);
        NextFrame();
    }
}

TEST_F(StoreItemCellTest, ConfirmingBuysThroughTheStoreAndReportsItWhileDecliningOnlyReports)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 100);
    Offer(item, 4);
    OfferItemCell* row = OfferRow();
    row->SetItem(item);
    profile->currency0 = 250;

    // The same row is pressed twice. Declining must leave the balance at 250 and the row ready to
    // ask again; accepting then takes 100 and leaves 150.
    Tap(row->buyButton.Get());
    TapChoice(false);
    EXPECT_EQ(profile->currency0, 250);
    Tap(row->buyButton.Get());
    TapChoice(true);
    EXPECT_EQ(profile->currency0, 150);
    const std::vector<std::string> events = OfferEvents();
    // Two answers give two events in the order of the answers. The opening of the confirmation
    // adds none, otherwise there would be four.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find("action=PurchaseDeclined"), std::string::npos);
    EXPECT_NE(events[1].find("action=PurchaseConfirmed"), std::string::npos);
}

TEST_F(StoreItemCellTest, AnItemPaidOtherwiseGoesStraightToTheStoreWithoutPopupOrOfferEvent)
{
    // A price of -1 makes a currency row inert, but with this payment kind the row does not charge
    // a balance, so it stays pressable.
    StoreItemInfo* item = Item("store.coins.small", PaymentKind::StorePurchase, -1);
    Offer(item, 2);
    OfferItemCell* row = OfferRow();
    row->SetItem(item);
    Quenmoor::DataManagerJournal().Clear();
    Tap(row->buyButton.Get());
    EXPECT_TRUE(Popups().empty());
    EXPECT_TRUE(OfferEvents().empty());
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent store_purchase_started").size(), 1u);
    // The two price labels exclude each other: a row paid through the store uses the alternative
    // one.
    EXPECT_TRUE(Active(row->altPriceLabel.Get()));
    EXPECT_FALSE(Active(row->priceLabel.Get()));
}

TEST_F(StoreItemCellTest, TheOfferEventSendsItsFourParametersInOrderAndNothingWithoutAnOffer)
{
    // A null offer is accepted and simply produces no event, so callers need no check of their
    // own.
    StoreItemEvent::LogOfferEvent(nullptr, OfferAction::PurchaseConfirmed);
    EXPECT_TRUE(OfferEvents().empty());

    auto* offer = zelkor::New<StoreItemEvent>();
    offer->eventId = 42;
    offer->announceTitle = ZSTR("weekend");
    offer->detailText = ZSTR("Two for one");
    StoreItemEvent::LogOfferEvent(offer, OfferAction::NotEnoughGems);
    // The entry is compared as a whole, so a renamed, missing or reordered parameter fails. The
    // fields change names on the way: eventId is sent as offerId, announceTitle as kind and
    // detailText as description.
    EXPECT_EQ(OfferEvents(), std::vector<std::string>{"GameAnalytics.LogEvent store_offer_action 2 offerId=42 "
                                                      "kind=weekend description=Two for one action=NotEnoughGems"});
}

TEST_F(StoreItemCellTest, TheRemotePictureFollowsOnlyItsOwnAddressAndForgetsItAtClear)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 10);
    Offer(item, 1)->spriteName2 = ZSTR("pics/a.png");
    OfferItemCell* row = OfferRow();
    row->get_gameObject()->SetActive(true);
    row->SetItem(item);
    // SetItem takes the address from the event's spriteName2 and remembers it as pending. The
    // callbacks are matched against this value.
    ASSERT_EQ(row->pendingImageUrl->ToUtf8(), "pics/a.png");
    EXPECT_TRUE(Active(row->loadingBar.Get()));
    EXPECT_FALSE(Active(row->icon.Get()));
    // The bar does not start empty but at 0.01.
    EXPECT_FLOAT_EQ(row->loadingBar->get_value(), 0.01f);

    // That start is also the lower bound: 0.005 is raised to 0.01, while 0.5 below passes
    // unchanged.
    row->OnImageProgress(ZSTR("pics/a.png"), 0.005f);
    EXPECT_FLOAT_EQ(row->loadingBar->get_value(), 0.01f);
    row->OnImageProgress(ZSTR("pics/a.png"), 0.5f);
    EXPECT_FLOAT_EQ(row->loadingBar->get_value(), 0.5f);
    // None of the three callbacks may touch the row for an address it is not waiting for. The bar
    // stays at 0.5, not 0.9, and the picture still counts as loading.
    row->OnImageProgress(ZSTR("pics/b.png"), 0.9f);
    row->OnImageLoaded(ZSTR("pics/b.png"));
    row->OnImageFailed(ZSTR("pics/b.png"), ZSTR("no"));
    EXPECT_FLOAT_EQ(row->loadingBar->get_value(), 0.5f);
    EXPECT_TRUE(Active(row->loadingBar.Get()));
    EXPECT_FALSE(Active(row->icon.Get()));

    row->Clear();
    EXPECT_EQ(row->pendingImageUrl, nullptr);
    // The bar is switched on by hand after the clearing, then the answer for the old address
    // arrives late. With no pending address left it matches nothing, so the value stays 0.5 and
    // the icon stays visible.
    row->loadingBar->get_gameObject()->SetActive(true);
    row->OnImageLoaded(ZSTR("pics/a.png"));
    EXPECT_FLOAT_EQ(row->loadingBar->get_value(), 0.5f);
    EXPECT_TRUE(Active(row->icon.Get()));
}

// A picture that is no image falls back to the icon; the next item the
// pooled row shows gets its picture widget back.
TEST_F(StoreItemCellTest, AFailedPictureShowsTheIconAndTheRowShowsTheNextPictureAgain)
{
    StoreItemInfo* first = Item("a", PaymentKind::CurrencyKind0, 10);
    Offer(first, 1)->spriteName2 = ZSTR("pics/a.png");
    StoreItemInfo* second = Item("b", PaymentKind::CurrencyKind0, 10);
    Offer(second, 2)->spriteName2 = ZSTR("pics/b.png");
    OfferItemCell* row = OfferRow();
    row->SetItem(first);
    // This failure carries the pending address, so it is accepted: the icon takes the place of the
    // picture widget and the bar goes away.
    row->OnImageFailed(ZSTR("pics/a.png"), ZSTR("The image data could not be read as an image."));
    EXPECT_TRUE(Active(row->icon.Get()));
    EXPECT_FALSE(Active(row->remoteImage.Get()));
    EXPECT_FALSE(Active(row->loadingBar.Get()));

    row->Clear();
    // The failure left the picture widget hidden. If binding the next item did not undo that, the
    // second picture would load into a widget nobody sees.
    row->SetItem(second);
    row->OnImageLoaded(ZSTR("pics/b.png"));
    EXPECT_TRUE(Active(row->remoteImage.Get()));
    EXPECT_FALSE(Active(row->icon.Get()));
}

// The row shows, compares and charges one price: the event's for the
// payment kind when the event has prices, else the product's.
TEST_F(StoreItemCellTest, ARowWhoseEventHasNoPriceShowsComparesAndChargesTheProductsPrice)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 300);
    // The event gets no prices of its own, so the product's 300 applies to the label, GetPrice and
    // the charge alike.
    Offer(item, 1);
    OfferItemCell* row = OfferRow();
    row->SetItem(item);
    EXPECT_EQ(Text(row->priceLabel.Get()), "300");
    EXPECT_EQ(row->GetPrice(), 300);

    // One below the price is refused; exactly 300 is accepted below and leaves 0.
    profile->currency0 = 299;
    Tap(row->buyButton.Get());
    EXPECT_EQ(Popups().back(), "GameUIManager.ShowChoicePopup Not enough coins: You need more coins for this item.");
    ui->messagePopup->get_gameObject()->SetActive(false);

    profile->currency0 = 300;
    Tap(row->buyButton.Get());
    TapChoice(true);
    EXPECT_EQ(profile->currency0, 0);
}

// Store data that cannot be sold from: the row stays inert with a line
// saying why, and a press never buys (nothing free, nothing raised).
TEST_F(StoreItemCellTest, AMissingOrNegativePriceAnUnknownKindOrNoDefinitionLeavesTheRowInertWithALogLine)
{
    struct Case
    {
        const char* name;
        PaymentKind kind;
        int32_t price;
        // False removes the definition from the item after it has been built.
        bool product;
        const char* line;
    };
    const Case cases[] = {
        {"no price", PaymentKind::CurrencyKind0, -1, true, "has no price that reads"},
        {"unknown kind", static_cast<PaymentKind>(9), 10, true, "unknown currency kind 9"},
        {"no definition", PaymentKind::CurrencyKind0, 10, false, "has no definition"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoreItemInfo* item = Item("a", c.kind, c.price);
        Offer(item, 1);
        if (!c.product)
            item->product = nullptr;
        OfferItemCell* row = OfferRow();
        // The result is dropped on purpose: reading the log here keeps earlier lines out of the
        // count after SetItem.
        LogLines();
        row->SetItem(item);
        const std::vector<std::string> errors = ErrorLines();
        // The problem is reported while binding, before any press, and only once.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        // 1000 would cover the price of 10, so a refusal cannot come from a lack of coins.
        profile->currency0 = 1000;
        Tap(row->buyButton.Get());
        EXPECT_TRUE(Popups().empty());
        EXPECT_EQ(profile->currency0, 1000);
        // The row counts as inert if the button is missing, disabled or without a click handler.
        // The missing button is tested first because the other two conditions read from it.
        EXPECT_FALSE(OrvexEngine::Behaviour::op_Implicit(row->buyButton.Get()) && row->buyButton->get_enabled() &&
                     row->buyButton->onClick->Count() > 0);
    }
}

// A price that stops reading while the row shows (an event whose prices
// leave out the row's kind took over) is refused at the press.
TEST_F(StoreItemCellTest, APriceThatNoLongerReadsAtThePressIsRefusedAndTheRowTurnsUnavailable)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 50);
    Offer(item, 1);
    OfferItemCell* row = OfferRow();
    row->SetItem(item);
    StoreItemEvent* later = Offer(item, 2);
    // The later event has prices, but only for the other currency. Once an event has prices the
    // product's 50 is no longer a fallback, so the row's own kind has no readable price.
    later->prices->Set(PaymentKind::CurrencyKind1, 5);
    profile->currency0 = 1000;
    LogLines();
    Tap(row->buyButton.Get());
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(profile->currency0, 1000);
    // The refusal also disables the button, so the row does not invite another press.
    EXPECT_FALSE(row->buyButton->get_enabled());
    // One press on such a row writes two error lines, whereas binding an item without a price
    // writes one.
    EXPECT_EQ(ErrorLines().size(), 2u);
}

} // namespace
