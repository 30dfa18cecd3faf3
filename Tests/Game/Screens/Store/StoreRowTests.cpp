// The store's rows: the standard row (fill, currency icon, purchased look,
// countdown), the catalogue row, the cooldown row, the product and featured
// rows; and rows pooled or destroyed never answer the store's events.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Store/PurchaseLimit.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"

namespace
{

using namespace storecelltests;
using Quenmoor::CatalogueItemCell;
using Quenmoor::CooldownOfferCell;
using Quenmoor::FeaturedDealCell;
using Quenmoor::OfferItemCell;
using Quenmoor::ProductItemCell;
using Quenmoor::StoreController;
using System::DateTime;

using StoreRowTest = StoreCellTest;

int32_t PurchaseHandlers()
{
    return Quenmoor::StoreItemCell::CountPurchaseListeners();
}

// With no subscriber the callback is a null delegate, not one holding an empty list, so null has
// to count as zero here.
int32_t UsedHandlers()
{
    return StoreController::ItemUsedCallback ? StoreController::ItemUsedCallback->GetInvocationCount() : 0;
}

// Offer is not called, so the item has no event. SetItem still stores the item and shows its icon,
// but it leaves the title empty, wires no click and subscribes to nothing, so a purchase cannot
// start from such a row.
TEST_F(StoreRowTest, AnItemWithoutACurrentEventShowsOnlyWhatTheBaseFilled)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 10);
    OfferItemCell* row = OfferRow();
    row->SetItem(item);
    EXPECT_EQ(row->item, item);
    EXPECT_EQ(Text(row->titleLabel.Get()), "");
    EXPECT_EQ(row->buyButton->onClick->Count(), 0);
    EXPECT_EQ(PurchaseHandlers(), 0);
    EXPECT_TRUE(Active(row->icon.Get()));
    EXPECT_FALSE(Active(row->loadingBar.Get()));
}

TEST_F(StoreRowTest, TheStandardRowFillsFromItsEventAndFallsBackToTheProduct)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind1, 120);
    StoreItemEvent* offer = Offer(item, 1);
    offer->detailText = ZSTR("Half price today");
    offer->flagC = true;
    OfferItemCell* row = OfferRow();
    row->currencyIcon->set_width(24);
    row->SetItem(item);
    EXPECT_EQ(Text(row->titleLabel.Get()), "Item a");
    EXPECT_EQ(Text(row->descriptionLabel.Get()), "About a");
    EXPECT_EQ(Text(row->saleDescriptionLabel.Get()), "Half price today");
    EXPECT_TRUE(Active(row->saleBadge.Get()));
    EXPECT_FLOAT_EQ(row->descriptionLabel->get_color().r, 0.557f);
    EXPECT_EQ(Text(row->priceLabel.Get()), "120");
    EXPECT_EQ(row->currencyIcon->get_spriteName()->ToUtf8(), "icon_gem");
    EXPECT_EQ(row->icon->get_spriteName()->ToUtf8(), "sprite_a");
    EXPECT_FALSE(Active(row->altPriceLabel.Get()));
    EXPECT_EQ(PurchaseHandlers(), 1);
    // Filled again without a Clear: still one handler.
    row->SetItem(item);
    EXPECT_EQ(PurchaseHandlers(), 1);
}

TEST_F(StoreRowTest, TheCurrencyIconIsAnchoredRightAfterThePrintedPrice)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 120);
    Offer(item, 1);
    OfferItemCell* row = OfferRow();
    row->currencyIcon->set_width(24);
    // What the font lays "120" out as.
    row->priceLabel->set_text(ZSTR("120"));
    // The getter is called for its side effect: it measures the text now, so a later read finds
    // nothing pending and keeps the size planted in the next line. The text has to match the price
    // of 120, or the fill would change it and have it measured again.
    row->priceLabel->get_measuredSize();
    row->priceLabel->measuredSize = OrvexEngine::Vector2(40.0f, 20.0f);
    row->SetItem(item);
    // Both edges hang from the middle of the price label (0.5), which suits centred text. The
    // price is 40 wide, so half of it is 20. A gap of 3 puts the left edge at 23, and the icon's
    // own width of 24 puts the right edge at 47.
    EXPECT_FLOAT_EQ(row->currencyIcon->leftEdge->fraction, 0.5f);
    EXPECT_FLOAT_EQ(row->currencyIcon->rightEdge->fraction, 0.5f);
    EXPECT_EQ(row->currencyIcon->leftEdge->offset, 23);
    EXPECT_EQ(row->currencyIcon->rightEdge->offset, 47);
}

// Two conditions must hold together: the bought product is the row's own, and its event is
// one-time. The first raise misses the first condition and the second raise misses the other, so
// the buy button stays.
TEST_F(StoreRowTest, OnlyThisProductsPurchaseOfAnEventThatHidesTurnsTheRowPurchased)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 10);
    StoreItemEvent* offer = Offer(item, 1);
    OfferItemCell* row = OfferRow();
    row->SetItem(item);
    StoreController::PurchaseSucceeded.Raise(Purchased(Item("b", PaymentKind::CurrencyKind0, 1)));
    StoreController::PurchaseSucceeded.Raise(Purchased(item));
    EXPECT_FALSE(row->purchased);
    EXPECT_TRUE(Active(row->buyButton.Get()));

    // The flag changes after the fill and the row is not filled again, so this also shows that the
    // handler looks at the live event when a purchase arrives, not at a value kept from SetItem.
    offer->oneTime = true;
    StoreController::PurchaseSucceeded.Raise(Purchased(item));
    EXPECT_TRUE(row->purchased);
    EXPECT_FALSE(Active(row->buyButton.Get()));
    EXPECT_TRUE(Active(row->purchasedLabel.Get()));
    EXPECT_EQ(Text(row->purchasedLabel.Get()), "Purchased");

    // A pooled row is reused for another item, so Clear has to undo the purchased look. A leftover
    // flag would carry over to the next item, and a leftover handler would answer purchases for a
    // row nobody sees.
    row->Clear();
    EXPECT_FALSE(row->purchased);
    EXPECT_EQ(PurchaseHandlers(), 0);
    EXPECT_FALSE(Active(row->purchasedLabel.Get()));
    EXPECT_FALSE(row->get_gameObject()->get_activeSelf());
}

// An offer far from its end counts down only in its last week: before that
// it shows its status alone, not hundreds of days.
TEST_F(StoreRowTest, TheCountdownShowsStatusSeparatorAndTimeOrTheStatusAloneAtZero)
{
    struct Case
    {
        const char* name;
        bool end;
        bool ended;
        bool farEnd;
        const char* shown;
    };
    const Case cases[] = {
        {"counting down", true, false, false, "Status 1:30"},
        {"at zero past the end", true, true, false, "Status 0s"},
        {"at zero without an end", false, false, false, "Status"},
        {"far from its end, before its last week", true, false, true, "Status"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 10);
        StoreItemEvent* offer = Offer(item, 1);
        offer->showFrom = DateTime::get_Now().AddMinutes(-1);
        // The extra 30 seconds keep the text stable. With 1 h 30 min 30 s left the row prints
        // 1:30, while exactly 90 minutes would already have slipped to 1:29 by the time Update
        // runs.
        if (c.end)
            offer->end = DateTime::get_Now().AddMinutes(90).AddSeconds(30);
        if (c.farEnd)
        {
            offer->end = DateTime::get_Now().AddDays(300);
            offer->showFrom = offer->end.AddDays(-7);
        }
        OfferItemCell* row = OfferRow();
        row->SetItem(item);
        // Once past its end the event is no longer current; the row keeps
        // the one it took.
        if (c.ended)
            offer->end = DateTime::get_Now().AddSeconds(-1);
        row->Update();
        EXPECT_EQ(Text(row->timerLabel.Get()), c.shown);
    }
}

// ---- The catalogue row ----

class CatalogueRowTest : public StoreCellTest
{
protected:
    // The row takes its catalogue id from the product id, so the number is written out as the
    // item's id text: 3 becomes "3" and is read back as catalogueId 3. The CatalogItem kind is
    // needed as well, or the row stays at -1.
    StoreItemInfo* CatalogueItem(int32_t id)
    {
        StoreItemInfo* item =
            Item(std::to_string(id).c_str(), PaymentKind::CurrencyKind0, 100, StoreProductKind::CatalogItem);
        Offer(item, 1);
        return item;
    }
    static int32_t PictureHandlers()
    {
        auto* handlers = Quenmoor::CatalogueObject::imageLoaded.Get();
        return handlers ? handlers->GetInvocationCount() : 0;
    }
};

TEST_F(CatalogueRowTest, AnItemOfAnotherKindHasNoCatalogueIdPictureOrSubtitle)
{
    // The id is numeric and object 7 really exists, but the item keeps the default product kind. A
    // row that went by the id text alone would find the object, so -1 shows that the kind decides.
    StoreItemInfo* item = Item("7", PaymentKind::CurrencyKind0, 100);
    Offer(item, 1);
    cataloguetest::AddCatalogueObject(7, "store.hero");
    CatalogueItemCell* row = CatalogueRow();
    row->SetItem(item);
    EXPECT_EQ(row->catalogueId, -1);
    EXPECT_EQ(PictureHandlers(), 0);
    EXPECT_FALSE(Active(row->loadingBar.Get()));
    EXPECT_FALSE(Active(row->subtitleLabel.Get()));
    EXPECT_TRUE(Active(row->singleLineTitleLabel.Get()));
    EXPECT_EQ(Text(row->singleLineTitleLabel.Get()), "Item 7");
}

TEST_F(CatalogueRowTest, APictureAlreadyThereShowsAtOnceAndAnotherIdsLoadLeavesTheRowLoading)
{
    Quenmoor::CatalogueObject* ready = cataloguetest::AddCatalogueObject(3, "store.a");
    ready->image = zelkor::New<OrvexEngine::Texture2D>(4, 4);
    CatalogueItemCell* row = CatalogueRow();
    row->SetItem(CatalogueItem(3));
    EXPECT_EQ(row->catalogueId, 3);
    EXPECT_EQ(row->remoteImage->get_mainTexture(), ready->image);
    EXPECT_FALSE(Active(row->loadingBar.Get()));
    EXPECT_EQ(PictureHandlers(), 0);

    cataloguetest::AddCatalogueObject(5, "store.b")->imageName = ZSTR("b.png");
    CatalogueItemCell* loading = CatalogueRow();
    loading->SetItem(CatalogueItem(5));
    EXPECT_EQ(PictureHandlers(), 1);
    EXPECT_TRUE(Active(loading->loadingBar.Get()));
    // The notice is shared by the waiting rows and carries the id of the loaded object, so a row
    // has to compare. Id 3 must change nothing for the row waiting on 5, not even its
    // subscription. Id 5 ends the loading and removes the handler.
    Quenmoor::CatalogueObject::imageLoaded.Raise(3);
    EXPECT_TRUE(Active(loading->loadingBar.Get()));
    EXPECT_EQ(PictureHandlers(), 1);
    Quenmoor::CatalogueObject::imageLoaded.Raise(5);
    EXPECT_FALSE(Active(loading->loadingBar.Get()));
    EXPECT_EQ(PictureHandlers(), 0);
}

TEST_F(CatalogueRowTest, AnUnownedPrerequisiteRefusesThePurchaseNamingItOnlyWhenTheDataKnowsIt)
{
    // The same tap is tried in three states: item 11 unowned and unnamed, then unowned but named
    // in the saved data, then owned. The prerequisite comes before the confirmation, so the first
    // two taps end in a message and the third reaches the choice popup.
    Quenmoor::CatalogueObject* object = cataloguetest::AddCatalogueObject(3, "store.a");
    object->requiredItemId = 11;
    CatalogueItemCell* row = CatalogueRow();
    row->SetItem(CatalogueItem(3));
    // Holding 500 against a price of 100 rules out a shortage, so the refusal can only come from
    // the prerequisite.
    profile->currency0 = 500;
    Tap(row->buyButton.Get());
    EXPECT_EQ(Popups(),
              std::vector<std::string>{"GameUIManager.ShowMessagePopup Not yet: You need another item first."});

    auto* entry = zelkor::New<Quenmoor::ContentItem>();
    entry->contentId = 11;
    entry->title = ZSTR("Red Cap");
    Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
    Quenmoor::GameDataManager::instance->saveData->keyedEntries =
        System::Collections::Generic::List<System::Object*>::New();
    Quenmoor::GameDataManager::instance->saveData->keyedEntries->Add(entry);
    Quenmoor::ScreensOneJournal().Clear();
    Tap(row->buyButton.Get());
    EXPECT_EQ(Popups(), std::vector<std::string>{"GameUIManager.ShowMessagePopup Not yet: You need another item first. "
                                                 "Get this one first: Red Cap"});

    cataloguetest::SelectItemWithVariant(11);
    Quenmoor::ScreensOneJournal().Clear();
    Tap(row->buyButton.Get());
    EXPECT_EQ(Popups(), std::vector<std::string>{"GameUIManager.ShowChoicePopup Confirm purchase: Buy Item 3?"});
}

// ---- The cooldown row ----

class CooldownRowTest : public StoreCellTest
{
protected:
    // An event with one purchase limit of the given size, used up when spent.
    StoreItemInfo* LimitedItem(const char* id, int32_t maxPurchases, bool spent)
    {
        // A size of zero adds no limit at all, which gives an event without a cooldown. A spent
        // limit has two parts: its count stands at the maximum, and its cooldown is running,
        // started after the length of 600 seconds is set.
        StoreItemInfo* item = Item(id, PaymentKind::ControllerAction, -1, StoreProductKind::Kind2);
        StoreItemEvent* offer = Offer(item, 1);
        if (maxPurchases > 0)
        {
            auto* limit = zelkor::New<Quenmoor::PurchaseLimit>();
            limit->maxPurchases = maxPurchases;
            limit->cooldownSeconds = 600;
            limit->localClock = true;
            limit->message = ZSTR("Back in {0}");
            if (spent)
            {
                limit->count = maxPurchases;
                limit->StartCooldown();
            }
            offer->limits->Add(limit);
        }
        return item;
    }
    static void Frame(CooldownOfferCell* row, float seconds)
    {
        fakescene::Get().unscaledDeltaTime = seconds;
        row->Update();
    }
};

TEST_F(CooldownRowTest, ACoolingRowRefreshesOnTheThirdFrameOfPointFourSecondsAndRestartsFromZero)
{
    CooldownOfferCell* row = CooldownRow();
    // The colour is set before SetItem because a cooling row saves the colour it finds and paints
    // over it. The green part tells the two apart: 0.85 while cooling, and 0.2 again once the
    // cooldown is over.
    row->statusLabel->set_color(OrvexEngine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    row->SetItem(LimitedItem("v", 1, true));
    ASSERT_TRUE(row->counting);
    EXPECT_FALSE(row->actionButton->get_enabled());
    EXPECT_FLOAT_EQ(row->statusLabel->get_color().g, 0.85f);
    EXPECT_EQ(Text(row->statusLabel.Get()).rfind("Back in ", 0), 0u);

    // A refresh rewrites the text, so the marker reveals whether one has run. Two frames add up to
    // 0.8 and leave it alone; the third makes 1.2 and replaces it. The timer then reads 0 and not
    // 0.2, so the overshoot is dropped rather than carried into the next interval.
    row->statusLabel->set_text(ZSTR("marked"));
    Frame(row, 0.4f);
    Frame(row, 0.4f);
    EXPECT_EQ(Text(row->statusLabel.Get()), "marked");
    Frame(row, 0.4f);
    EXPECT_NE(Text(row->statusLabel.Get()), "marked");
    EXPECT_FLOAT_EQ(row->tickTimer, 0.0f);

    // The lock passes: the next refresh ends the cooldown in the saved colour.
    row->CurrentOffer()->limits->get_Item(0)->resetTime = DateTime::get_Now().AddSeconds(-1);
    Frame(row, 0.6f);
    Frame(row, 0.6f);
    EXPECT_FALSE(row->counting);
    EXPECT_TRUE(row->actionButton->get_enabled());
    EXPECT_EQ(Text(row->statusLabel.Get()), "Status");
    EXPECT_FLOAT_EQ(row->statusLabel->get_color().g, 0.2f);
}

TEST_F(CooldownRowTest, AnEventWithoutLimitsNeverCoolsAndIsWiredToTheRowsOwnAction)
{
    CooldownOfferCell* row = CooldownRow();
    row->SetItem(LimitedItem("v", 0, false));
    EXPECT_FALSE(row->counting);
    EXPECT_TRUE(row->actionButton->get_enabled());
    EXPECT_EQ(Text(row->statusLabel.Get()), "Status");
    int activated = 0;
    row->onActivated = CooldownOfferCell::ActivatedHandler::Create([&activated] { ++activated; });
    Tap(row->actionButton.Get());
    EXPECT_EQ(activated, 1);
}

TEST_F(CooldownRowTest, TheOfferUsedNoticeFillsEverySubscribedRowOnceAndOnItemUsedSavesAlways)
{
    CooldownOfferCell* first = CooldownRow();
    CooldownOfferCell* second = CooldownRow();
    first->SetItem(LimitedItem("v", 0, false));
    second->SetItem(LimitedItem("w", 0, false));
    EXPECT_EQ(UsedHandlers(), 2);
    // The used item belongs to neither row, yet both take it over. They are already subscribed
    // when this refill happens, and the count staying at 2 instead of growing to 4 shows that no
    // second handler is added.
    StoreItemInfo* used = LimitedItem("x", 0, false);
    StoreController::ItemUsedCallback->Invoke(used);
    EXPECT_EQ(first->item, used);
    EXPECT_EQ(second->item, used);
    EXPECT_EQ(UsedHandlers(), 2);

    session->savePending = false;
    // An item the row does not show still asks for a save, but it must not start this row's
    // cooldown, even though that item has a limit of one. The flag is lowered first so that the
    // call itself has to raise it.
    first->OnItemUsed(LimitedItem("other", 1, false));
    EXPECT_TRUE(session->savePending);
    EXPECT_FALSE(first->counting);

    // Its own item with a limit of one: used up, so it cools down.
    StoreItemInfo* own = LimitedItem("own", 1, false);
    first->SetItem(own);
    first->OnItemUsed(own);
    EXPECT_TRUE(first->counting);
}

// ---- The product and featured rows ----

TEST_F(StoreRowTest, TheOwnedSpecialItemShowsPurchasedAtFillWithoutAnEvent)
{
    // Ownership takes two matching records: a catalogue entry of the unlock kind with index 3, and
    // the same 3 among the profile's owned upgrades. Both must be in place before SetItem, because
    // this item gets its purchased look during the fill and not from a purchase notice.
    auto* entry = zelkor::New<Quenmoor::CatalogueEntry>();
    entry->index = 3;
    entry->kind = StoreController::kContentUnlockKind;
    Quenmoor::GameDataManager::instance->catalogueEntries =
        System::Collections::Generic::List<Quenmoor::CatalogueEntry*>::New();
    Quenmoor::GameDataManager::instance->catalogueEntries->Add(entry);
    profile->ownedUpgradeIds->Add(3);
    StoreItemInfo* special = Item("store.special.runs", PaymentKind::StorePurchase, -1);
    special->product->doneText = ZSTR("Owned");
    ProductItemCell* row = ProductRow();
    row->SetItem(special);
    EXPECT_FALSE(row->buyButton->get_enabled());
    EXPECT_FALSE(row->buyButton->GetComponent<Quenmoor::UIAtlasSprite>()->get_enabled());
    EXPECT_EQ(Text(row->priceLabel.Get()), "Owned");

    // An ordinary one-time product turns purchased on its purchase only.
    StoreItemInfo* pack = Item("pack", PaymentKind::CurrencyKind0, 40);
    pack->product->oneTime = true;
    pack->product->doneText = ZSTR("Thank you!");
    ProductItemCell* other = ProductRow();
    other->SetItem(pack);
    EXPECT_EQ(Text(other->priceLabel.Get()), "40");
    StoreController::PurchaseSucceeded.Raise(Purchased(pack));
    EXPECT_FALSE(other->buyButton->get_enabled());
    EXPECT_EQ(Text(other->priceLabel.Get()), "Thank you!");
}

TEST_F(StoreRowTest, TheFeaturedCountdownKeepsZeroPastItsEndAndHidesAtZeroWithoutOne)
{
    StoreItemInfo* ended = Item("a", PaymentKind::CurrencyKind0, 10);
    StoreItemEvent* offer = Offer(ended, 1, 2);
    offer->showFrom = DateTime::get_Now().AddMinutes(-2);
    // The half second covers the time between setting the end and filling the row, so the text is
    // 10:00 and not 9:59. Update has not run yet at that check: SetItem draws the first countdown
    // itself.
    offer->end = DateTime::get_Now().AddMinutes(10).AddSeconds(0.5);
    FeaturedDealCell* row = FeaturedRow();
    row->SetItem(ended);
    EXPECT_TRUE(Active(row->timerRoot.Get()));
    EXPECT_EQ(Text(row->timerLabel.Get()), "10:00");
    // Running out and having no end both leave zero time, but they look different. Once the end
    // has passed the timer stays in view at 0s, while the second row, whose event has no end,
    // hides both the timer root and its label.
    offer->end = DateTime::get_Now().AddSeconds(-1);
    row->Update();
    EXPECT_TRUE(Active(row->timerRoot.Get()));
    EXPECT_EQ(Text(row->timerLabel.Get()), "0s");

    StoreItemInfo* open = Item("b", PaymentKind::CurrencyKind0, 10);
    Offer(open, 1, 2);
    FeaturedDealCell* plain = FeaturedRow();
    plain->SetItem(open);
    EXPECT_FALSE(Active(plain->timerRoot.Get()));
    EXPECT_FALSE(Active(plain->timerLabel.Get()));
}

TEST_F(StoreRowTest, BothFeaturedButtonsRunTheSameAction)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 10);
    Offer(item, 1, 2);
    FeaturedDealCell* row = FeaturedRow();
    row->SetItem(item);
    EXPECT_EQ(row->pressButton.Get(), row->buyButton.Get());
    profile->currency0 = 50;
    Tap(row->secondButton.Get());
    // The popup is hidden without an answer, so the first press buys nothing and the second one
    // starts from the same 50 coins.
    ui->messagePopup->get_gameObject()->SetActive(false);
    Tap(row->buyButton.Get());
    const std::vector<std::string> shown = Popups();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], "GameUIManager.ShowChoicePopup Confirm purchase: Buy Item a?");
}

// ---- Rows that no longer show an item ----

TEST_F(StoreRowTest, PooledAndDestroyedRowsNeverAnswerTheStoresEvents)
{
    StoreItemInfo* item = Item("a", PaymentKind::CurrencyKind0, 10);
    // The event is one-time so that a purchase would visibly mark a listening row. Without this,
    // the last check on the pooled row would pass even if that row were still subscribed.
    Offer(item, 1)->oneTime = true;
    OfferItemCell* pooled = OfferRow();
    pooled->SetItem(item);
    pooled->Clear();
    OfferItemCell* gone = OfferRow();
    gone->SetItem(item);
    FeaturedDealCell* featured = FeaturedRow();
    featured->SetItem(item);
    ProductItemCell* product = ProductRow();
    product->SetItem(item);
    CooldownOfferCell* cooling = CooldownRow();
    cooling->SetItem(item);
    CatalogueItemCell* catalogue = CatalogueRow();
    cataloguetest::AddCatalogueObject(4, "store.c")->imageName = ZSTR("c.png");
    StoreItemInfo* catalogueItem = Item("4", PaymentKind::CurrencyKind0, 10, StoreProductKind::CatalogItem);
    Offer(catalogueItem, 1);
    catalogue->SetItem(catalogueItem);
    // The pooled row has already let go in Clear. Of the five others, four make up the purchase
    // count, and the cooldown row is the one on the used notice. Asserting this first gives the
    // zeros below a meaning: destroying the rows removed real handlers.
    ASSERT_EQ(PurchaseHandlers(), 4);
    ASSERT_EQ(UsedHandlers(), 1);

    for (Quenmoor::StoreItemCell* row :
         std::vector<Quenmoor::StoreItemCell*>{gone, featured, product, cooling, catalogue})
        DestroyRow(row);
    EXPECT_EQ(PurchaseHandlers(), 0);
    EXPECT_EQ(UsedHandlers(), 0);
    EXPECT_EQ(Quenmoor::CatalogueObject::imageLoaded.Get(), nullptr);
    LogLines();
    StoreController::PurchaseSucceeded.Raise(Purchased(item));
    // After the last handler is gone the delegate is null and cannot be invoked, whereas Raise on
    // the purchase event copes with having no listeners.
    if (StoreController::ItemUsedCallback)
        StoreController::ItemUsedCallback->Invoke(item);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_FALSE(pooled->purchased);
}

} // namespace
