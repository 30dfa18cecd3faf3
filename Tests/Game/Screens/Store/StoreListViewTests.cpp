// The store list views over the stand-in scene: rows chosen by kind, pools
// that refill without new objects, the separator and status line, and the
// redirected offer that must not call a screen that is gone.
#include "Game/Screens/Store/StoreItemListView.h"
#include "Game/Data/Store/OfferCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

namespace storecelltests
{
// The hosting screen's redirected action.
class ListHost final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ListHost, OrvexEngine::ZelkorBehaviour)
    void Ctor() { ZelkorBehaviour::Ctor(); }
    void OnOfferAction() { ++calls; }
    // Static, so a test can still read the count after the host object has been destroyed. SetUp
    // puts it back to 0.
    static int32_t calls;
};
int32_t ListHost::calls = 0;

namespace
{

using Quenmoor::OfferItemListView;
using Quenmoor::StoreItemListView;
using Quenmoor::StoreRowKind;

// Raised by DressRow for each clone. Init already clones rows, so tests compare differences and
// not the total.
int g_Clones = 0;

// A clone is a row of its original's kind, wired as the row prefabs are.
void DressRow(GameObject* original, GameObject* clone)
{
    ++g_Clones;
    // The clone first gets the same component types as its original; the checks below then
    // recognise the kind of row by its cell and create the labels, buttons and sprites under the
    // clone itself.
    CopyComponentKinds(original, clone);
    // Catalogue rows take the same parts as offer rows plus two labels. They are asked for first,
    // since a catalogue row wired only as an offer row would lack those labels.
    if (auto* cell = clone->GetComponent<Quenmoor::CatalogueItemCell>())
    {
        WireOfferParts(cell, clone);
        cell->subtitleLabel = MakeLabel("Subtitle", clone);
        cell->singleLineTitleLabel = MakeLabel("SingleTitle", clone);
    }
    else if (auto* offer = clone->GetComponent<Quenmoor::OfferItemCell>())
        WireOfferParts(offer, clone);
    else if (auto* cooldown = clone->GetComponent<Quenmoor::CooldownOfferCell>())
    {
        WirePicture(cooldown, clone);
        cooldown->titleLabel = MakeLabel("Title", clone);
        cooldown->descriptionLabel = MakeLabel("Description", clone);
        cooldown->actionButton = MakeButton("Action", clone);
        cooldown->statusLabel = MakeLabel("Status", clone);
        // This is a setting and not a part, so it has to be carried over from the original;
        // otherwise a clone would not follow the prefab's style.
        cooldown->compactStyle = original->GetComponent<Quenmoor::CooldownOfferCell>()->compactStyle;
    }
    else if (auto* product = clone->GetComponent<Quenmoor::ProductItemCell>())
    {
        WirePicture(product, clone);
        product->titleLabel = MakeLabel("Title", clone);
        product->descriptionLabel = MakeLabel("Description", clone);
        product->buyButton = MakeButton("Buy", clone);
        product->priceLabel = MakeLabel("Price", clone);
    }
    else if (auto* featured = clone->GetComponent<Quenmoor::FeaturedDealCell>())
    {
        WirePicture(featured, clone);
        featured->timerRoot = Part<Quenmoor::UIAtlasSprite>("TimerRoot", clone);
        featured->timerLabel = MakeLabel("Timer", clone);
        featured->buyButton = MakeButton("Buy", clone);
        featured->secondButton = MakeButton("Second", clone);
        featured->priceLabel = MakeLabel("Price", clone);
        featured->currencyIcon = Part<Quenmoor::UIAtlasSprite>("CurrencyIcon", clone);
        featured->altPriceLabel = MakeLabel("AltPrice", clone);
    }
}

// A prefab here is an object with nothing but its cell component. The parts a row needs are added
// to each clone by DressRow, so the prefab itself cannot serve as a row.
template <class Cell> GameObject* Prefab(const char* name)
{
    GameObject* prefab = fakehierarchy::Make(name);
    prefab->AddComponent<Cell>();
    // The original stays inactive, because it is only a source for clones and must not appear as a
    // row.
    prefab->SetActive(false);
    return prefab;
}

class StoreListViewTest : public StoreCellTest
{
protected:
    void SetUp() override
    {
        StoreCellTest::SetUp();
        // The hook has to be in place before a test calls MakeView, because Init already clones
        // rows for the pools and they would come out without parts.
        fakehierarchy::SetCloneHook(&DressRow);
        // 1 stands for a working connection; the offline test sets 0 and expects the no-connection
        // text.
        fakescene::Get().reachability = 1;
        ListHost::calls = 0;
        host = fakehierarchy::Make("Host")->AddComponent<ListHost>();
    }
    void TearDown() override
    {
        g_Clones = 0;
        StoreCellTest::TearDown();
    }
    // Works for both list views. Everything the view refers to is assigned first and Init runs
    // last, so a new prefab or part belongs above that call.
    template <class View> View* MakeView(bool compactCooldowns = false)
    {
        GameObject* object = fakehierarchy::Make("List");
        auto* view = object->AddComponent<View>();
        view->offerPrefab = Prefab<Quenmoor::OfferItemCell>("OfferRow");
        view->cooldownPrefab = Prefab<Quenmoor::CooldownOfferCell>("CooldownRow");
        // Set on the prefab before Init, so that the rows cloned for the pool carry the style as
        // well as those cloned later.
        view->cooldownPrefab->template GetComponent<Quenmoor::CooldownOfferCell>()->compactStyle = compactCooldowns;
        view->cataloguePrefab = Prefab<Quenmoor::CatalogueItemCell>("CatalogueRow");
        view->featuredPrefab = Prefab<Quenmoor::FeaturedDealCell>("FeaturedRow");
        // The offer view is left without a product prefab, so it has nothing to clone a product
        // row from.
        if (!zelkor::As<OfferItemListView>(view))
            view->productPrefab = Prefab<Quenmoor::ProductItemCell>("ProductRow");
        GameObject* root = fakehierarchy::Make("Rows", object);
        root->AddComponent<Quenmoor::UIGridLayout>();
        view->listRoot = root;
        view->scrollView = fakehierarchy::Make("Scroll", object)->AddComponent<Quenmoor::UIScroller>();
        view->separator = Part<Quenmoor::UIAtlasSprite>("Separator", object);
        view->statusLabel = MakeLabel("Status", object);
        // Init fills the pools from the prefabs above. The host passed here is the object that
        // redirected rows will call.
        view->Init(nullptr, host);
        return view;
    }
    // A store item that the store lists (and the offer list, from the
    // offer ids): visible, its event listed unless told otherwise.
    StoreItemInfo* Listed(const char* id, int32_t kind, PaymentKind payment, bool listed = true)
    {
        StoreItemInfo* item = Item(id, payment, 10, static_cast<StoreProductKind>(kind));
        item->storeFlag = true;
        // The number follows the count of products already listed: the first item gets event 1,
        // the second event 2. It must be taken before the id is added below.
        StoreItemEvent* event = Offer(item, static_cast<int32_t>(store->productIds->get_Count()) + 1);
        event->seen = true;
        event->showFrom = event->start;
        // The end lies half an hour ahead of the current time, so the event is still running when
        // the view reads it.
        event->end = System::DateTime::get_Now().AddMinutes(30);
        // Decides whether the store view gives the item a row. The offer view does not ask for it.
        event->flagE = listed;
        // The two id lists hold only ids, so the item also has to be in the map under the same id
        // for a view to find it.
        store->items->Set(item->id, item);
        store->productIds->Add(item->id);
        store->offerIds->Add(item->id);
        return item;
    }
    // The item goes into the map but into neither id list. Both ordinary sections therefore stay
    // empty, and a row that appears can only be the featured one.
    StoreItemInfo* Featured()
    {
        StoreItemInfo* item = Item("deal", PaymentKind::CurrencyKind1, 5);
        StoreItemEvent* event = Offer(item, 90, 2);
        event->showFrom = event->start;
        event->end = System::DateTime::get_Now().AddMinutes(30);
        event->flagE = true;
        store->items->Set(item->id, item);
        return item;
    }
    static int32_t ChildCount(GameObject* object) { return object->get_transform()->get_childCount(); }

    ListHost* host = nullptr;
};

TEST_F(StoreListViewTest, RowsAreChosenByProductKindThenPaymentKind)
{
    struct Case
    {
        int32_t kind;
        PaymentKind payment;
        bool offerView;
        StoreRowKind row;
        // Whether the row's press should be handed to the hosting screen.
        bool redirect;
    };
    // The pairs show where one input alone does not decide. Kind 4 becomes a cooldown row with
    // ControllerAction but an offer row with a currency. Kind 3 with ControllerAction is an offer
    // row in both views, yet only the offer view redirects it.
    const Case cases[] = {
        {2, PaymentKind::ControllerAction, true, StoreRowKind::Cooldown, false},
        {4, PaymentKind::ControllerAction, false, StoreRowKind::Cooldown, false},
        {4, PaymentKind::CurrencyKind0, false, StoreRowKind::Offer, false},
        {3, PaymentKind::ControllerAction, true, StoreRowKind::Offer, true},
        {3, PaymentKind::ControllerAction, false, StoreRowKind::Offer, false},
        {1, PaymentKind::CurrencyKind1, true, StoreRowKind::Catalogue, false},
        {0, PaymentKind::StorePurchase, false, StoreRowKind::Offer, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected value, so SelectRow has to write it in both
        // directions. A case that expects false begins with true and would fail if the output were
        // left alone.
        bool redirect = !c.redirect;
        StoreItemInfo* item = Item("x", c.payment, 1, static_cast<StoreProductKind>(c.kind));
        EXPECT_EQ(StoreItemListView::SelectRow(item, c.offerView, redirect), c.row) << c.kind;
        EXPECT_EQ(redirect, c.redirect) << c.kind;
    }
}

TEST_F(StoreListViewTest, ThreeCooldownRowsOverAPoolOfTwoMakeOneAndAllReturnToThePool)
{
    auto* view = MakeView<StoreItemListView>();
    // Init has already put two rows into the pool, before any item is shown.
    EXPECT_EQ(view->freeCooldowns->get_Count(), 2);
    for (const char* id : {"c1", "c2", "c3"})
        Listed(id, 2, PaymentKind::CurrencyKind0);
    // Taken after Init, so the clones that filled the pools do not count.
    const int32_t before = g_Clones;
    view->Refresh();
    // Three items meet two pooled rows: two are reused and one is cloned.
    EXPECT_EQ(g_Clones - before, 1);
    EXPECT_EQ(view->activeCooldowns->get_Count(), 3);
    EXPECT_EQ(view->freeCooldowns->get_Count(), 0);
    EXPECT_EQ(ChildCount(view->listRoot.Get()), 4); // three rows and the separator
    EXPECT_FALSE(Shown(view->statusLabel.Get()));
    view->ReturnAll();
    // The extra row joins the pool instead of being destroyed, so the pool has grown from two to
    // three.
    EXPECT_EQ(view->freeCooldowns->get_Count(), 3);
    EXPECT_EQ(view->activeCooldowns->get_Count(), 0);
    // The separator leaves the list root together with the rows, otherwise one child would remain.
    EXPECT_EQ(ChildCount(view->listRoot.Get()), 0);
    // Warm pools: refreshing again creates nothing.
    view->Refresh();
    view->ReturnAll();
    view->Refresh();
    EXPECT_EQ(g_Clones - before, 1);
}

// The hosting screen only says that the store changed: the view builds its
// rows again, without keeping the old ones.
TEST_F(StoreListViewTest, AStoreChangeRebuildsTheRowsFromTheCurrentLists)
{
    auto* view = MakeView<StoreItemListView>();
    Listed("c1", 2, PaymentKind::CurrencyKind0);
    view->OnStoreChanged();
    EXPECT_EQ(view->activeCooldowns->get_Count(), 1);
    Listed("c2", 2, PaymentKind::CurrencyKind0);
    view->OnStoreChanged();
    EXPECT_EQ(view->activeCooldowns->get_Count(), 2);
    // If the row of the first build were kept, there would be four children: one old row, two new
    // ones and the separator.
    EXPECT_EQ(ChildCount(view->listRoot.Get()), 3); // two rows and the separator
}

TEST_F(StoreListViewTest, OfflineShowsTheNoConnectionTextAndKeepsTheRows)
{
    auto* view = MakeView<StoreItemListView>();
    Listed("a", 0, PaymentKind::CurrencyKind0);
    view->Refresh();
    ASSERT_EQ(view->activeOffers->get_Count(), 1);
    // The rows were built while online; only the second refresh runs without a connection.
    fakescene::Get().reachability = 0;
    view->Refresh();
    EXPECT_TRUE(Shown(view->statusLabel.Get()));
    EXPECT_EQ(Text(view->statusLabel.Get()), "No connection. Try again later.");
    // An offline refresh adds the status text but neither empties nor hides the rows already
    // there.
    EXPECT_EQ(view->activeOffers->get_Count(), 1);
    EXPECT_TRUE(Shown((*view->activeOffers)[0]));
}

TEST_F(StoreListViewTest, TheSeparatorShowsOnlyBetweenTwoFilledSections)
{
    struct Case
    {
        bool main;
        bool products;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}})
    {
        // Each case needs a store without the items of the case before. The new store goes into
        // the fixture's pointer, through which Listed writes, and into the registry as the current
        // store.
        Quenmoor::StoreController::ResetForTests();
        store = fakehierarchy::Make("Store")->AddComponent<Quenmoor::StoreController>();
        Quenmoor::GameRegistry::storeComponent = store;
        auto* view = MakeView<StoreItemListView>();
        if (c.main)
            Listed("m", 0, PaymentKind::CurrencyKind0);
        // StorePurchase places the item in the products section, while the currency item above
        // belongs to the main one. Both have product kind 0, so the payment kind makes the
        // difference.
        if (c.products)
            Listed("p", 0, PaymentKind::StorePurchase);
        view->Refresh();
        EXPECT_EQ(view->activeProducts->get_Count(), c.products ? 1 : 0);
        EXPECT_EQ(Shown(view->separator.Get()), c.main && c.products) << c.main << c.products;
        view->ReturnAll();
        // Returning the rows hides the separator too, even in the case where it was visible.
        EXPECT_FALSE(Shown(view->separator.Get()));
    }
}

TEST_F(StoreListViewTest, AnUnlistedOfferHasARowOnlyInTheOfferView)
{
    Listed("hidden", 0, PaymentKind::CurrencyKind0, false);
    // Both views read the same store and the same item, so the different results come from the
    // views alone.
    auto* storeView = MakeView<StoreItemListView>();
    storeView->Refresh();
    EXPECT_EQ(storeView->activeOffers->get_Count(), 0);
    EXPECT_EQ(Text(storeView->statusLabel.Get()), "Nothing in the store right now.");
    auto* offerView = MakeView<OfferItemListView>();
    offerView->Refresh();
    EXPECT_EQ(offerView->activeOffers->get_Count(), 1);
    EXPECT_FALSE(Shown(offerView->statusLabel.Get()));
}

TEST_F(StoreListViewTest, AnEmptyStoreWithAFeaturedItemShowsTheEmptyTextInTheStoreViewOnly)
{
    Featured();
    auto* storeView = MakeView<StoreItemListView>();
    storeView->Refresh();
    // The featured row has a cell of its own and is not counted among the active offers.
    EXPECT_TRUE(Shown(storeView->featuredCell.Get()));
    EXPECT_EQ(ChildCount(storeView->listRoot.Get()), 2); // the featured row and the separator
    // For the store view a featured row does not count as content, so the empty text appears
    // beside it. In the offer view below it does count and the text stays hidden.
    EXPECT_TRUE(Shown(storeView->statusLabel.Get()));
    auto* offerView = MakeView<OfferItemListView>();
    offerView->Refresh();
    EXPECT_TRUE(offerView->featuredShown);
    EXPECT_FALSE(Shown(offerView->statusLabel.Get()));
    offerView->ReturnAll();
    // Returning the rows has to reset the flag as well as hide the cell, since the flag is what
    // records that a featured row is up.
    EXPECT_FALSE(offerView->featuredShown);
    EXPECT_FALSE(Shown(offerView->featuredCell.Get()));
}

// The redirected row runs the hosting screen's action while it lives, and
// nothing (one error line) once it is gone; returning the rows clears the
// redirection the view wrote.
TEST_F(StoreListViewTest, ARedirectedRowNeverCallsAHostThatIsGone)
{
    // Kind 3 with ControllerAction is the combination that the offer view redirects.
    StoreItemInfo* item = Listed("act", 3, PaymentKind::ControllerAction);
    auto* view = MakeView<OfferItemListView>();
    view->Refresh();
    ASSERT_EQ(view->activeOffers->get_Count(), 1);
    auto* row = zelkor::As<Quenmoor::OfferItemCell>((*view->activeOffers)[0]);
    ASSERT_TRUE(row);
    // The view writes the redirection into the item itself, so the row finds the host through its
    // item at the press.
    EXPECT_EQ(item->actionTarget.Get(), host);
    Tap(row->buyButton.Get());
    EXPECT_EQ(ListHost::calls, 1);
    // Discards earlier lines, so that the count after the second press covers that press only.
    ErrorLines();
    fakescene::Destroy(host->get_gameObject());
    // The row is still bound to an item whose target no longer exists. The press must notice this
    // and log, not call; the count stays at 1.
    Tap(row->buyButton.Get());
    EXPECT_EQ(ListHost::calls, 1);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("action target of the store item act is gone"), std::string::npos) << errors[0];
    view->ReturnAll();
    // The item lives on after its row, so a target and action name left in it would still point to
    // this host when another view shows the item.
    EXPECT_EQ(item->actionTarget.Get(), nullptr);
    EXPECT_EQ(item->actionName, nullptr);
}

// The offers tab lists the store's free offers: each row asks its offer's
// question on the offer catalogue, "Yes" takes it (the reward and the save's
// flag), and the list shown again leaves the taken offer out. The link offer
// (disabled until an event of its own) and the rewarded video get no row.
TEST_F(StoreListViewTest, TheOfferListTakesAFreeOfferThroughItsQuestionAndLeavesItOutAfterwards)
{
    // A fresh save has no offer marked as taken. Taking one writes its flag here, and the list
    // leaves that offer out because of it.
    Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
    store->AddOfferCatalog();
    store->AddRewardedVideoOffer();
    store->BuildCatalogue();
    // The data tables order only the offers they name: the built-in ones stay.
    store->offerOrder->Add(ZSTR("table.offer"));
    store->RebuildOfferOrder();
    Quenmoor::OfferCatalog* catalog = store->offerCatalog.Get();
    auto* view = MakeView<OfferItemListView>();
    view->OnShown();
    ASSERT_EQ(view->activeCooldowns->get_Count(), 3);
    auto* row = zelkor::As<Quenmoor::CooldownOfferCell>((*view->activeCooldowns)[0]);
    ASSERT_TRUE(row);
    EXPECT_EQ(Text(row->titleLabel.Get()), "Visit us");
    // The target is the catalogue and not the host: these offers bring their own action, and the
    // view must not overwrite it.
    EXPECT_EQ(row->item->actionTarget.Get(), catalog);
    EXPECT_FALSE(Shown(view->statusLabel.Get()));

    Tap(row->actionButton.Get());
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowChoicePopup"),
              (std::vector<std::string>{"GameUIManager.ShowChoicePopup Visit us: Visit our page and get 250 coins?"}));
    TapChoice(true);
    // The answer pays the reward at once, and the flag checked next is what makes it a one-time
    // offer.
    EXPECT_EQ(profile->currency0, 250);
    EXPECT_TRUE(Quenmoor::GameDataManager::instance->saveData->offerFlag2);

    // Hiding and showing again is what rebuilds the list. One of the three offers is now taken,
    // which leaves two rows.
    view->OnHidden();
    view->OnShown();
    ASSERT_EQ(view->activeCooldowns->get_Count(), 2);
    auto* left = zelkor::As<Quenmoor::CooldownOfferCell>((*view->activeCooldowns)[0]);
    // The second offer has moved up to the first position, so it was the taken one that
    // disappeared.
    EXPECT_TRUE(String::Equals(left->item->id, Quenmoor::OfferCatalog::SecondOfferItemId()));
    EXPECT_EQ(Text(left->titleLabel.Get()), "Follow us");
}

TEST_F(StoreListViewTest, TheOfferListsVideoRowShowsTheRewardedVideoWithTheRowsFlag)
{
    Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
    store->AddOfferCatalog();
    store->AddRewardedVideoOffer();
    store->BuildCatalogue();
    Quenmoor::RewardedVideoOffer* video = store->rewardedVideoOffer.Get();
    for (bool compact : {true, false})
    {
        auto* view = MakeView<OfferItemListView>(compact);
        view->OnShown();
        Quenmoor::CooldownOfferCell* row = nullptr;
        // The row is looked up by item id, so the test does not depend on where the order places
        // the video.
        for (Quenmoor::StoreItemCell* cell : *view->activeCooldowns)
            if (cell && String::Equals(cell->item->id, Quenmoor::RewardedVideoOffer::ItemId()))
                row = zelkor::As<Quenmoor::CooldownOfferCell>(cell);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->item->actionTarget.Get(), video);
        // Set to the opposite of the expected value, so the press has to write the flag in both
        // rounds. With a compact row it goes from false to true, with a normal one from true to
        // false.
        video->fromStore = !compact;
        Tap(row->actionButton.Get());
        EXPECT_EQ(video->pendingItem, row->item);
        EXPECT_EQ(video->fromStore, compact);
        view->OnHidden();
    }
}

} // namespace
} // namespace storecelltests

// Makes the test class known to the script runtime under the names given here.
ZELKOR_REGISTER_CLASS(storecelltests::ListHost, "StoreListTests", "ListHost", "Game")
{
    using storecelltests::ListHost;
    b.Sealed();
    // Registers the method by name. A store item refers to its action through a target and an
    // actionName, so the method has to be reachable by name at run time.
    ZELKOR_METHOD(OnOfferAction);
}
