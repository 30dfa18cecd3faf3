/*
 * Builds the store's scrolling lists out of pooled row objects. A refresh reads items from the
 * store controller, picks a row kind for each, takes a row of that kind from its free list, and
 * fills it through SetItem. Rows in use sit in the matching active list until a return pass clears
 * them and moves them back under the pool root. Refresh only adds rows, so a return pass has to
 * come first or the old rows stay beside the new ones. The offer list shares the pools but chooses
 * its own items, and it writes action targets onto the item objects, which the return pass wipes
 * again.
 */
#include "Game/Screens/Store/StoreItemListView.h"

#include "Game/Data/Store/OfferCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Data/Store/StoreItemEvent.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Screens/Store/CatalogueItemCell.h"
#include "Game/Screens/Store/CooldownOfferCell.h"
#include "Game/Screens/Store/FeaturedDealCell.h"
#include "Game/Screens/Store/OfferItemCell.h"
#include "Game/Screens/Store/ProductItemCell.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreCellNeeds.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_ENUM(Quenmoor::StoreRowKind, "", "StoreRowKind", "Game")
{
    b.Value("Offer", Quenmoor::StoreRowKind::Offer);
    b.Value("Cooldown", Quenmoor::StoreRowKind::Cooldown);
    b.Value("Catalogue", Quenmoor::StoreRowKind::Catalogue);
    b.Value("Product", Quenmoor::StoreRowKind::Product);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StoreItemListView, "", "StoreItemListView", "Game")
{
    using Quenmoor::StoreItemListView;
    ZELKOR_FIELD(productPrefab, Public);
    ZELKOR_FIELD(offerPrefab, Public);
    ZELKOR_FIELD(cooldownPrefab, Public);
    ZELKOR_FIELD(cataloguePrefab, Public);
    ZELKOR_FIELD(featuredPrefab, Public);
    ZELKOR_FIELD(listRoot, Public);
    ZELKOR_FIELD(grid, Private);
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(separator, Public);
    ZELKOR_FIELD(featuredCell, Private);
    ZELKOR_FIELD(poolRoot, Private);
    // The row lists are run-time state, created by the constructor and filled from Init on, so
    // they stay out of serialized data.
    ZELKOR_FIELD(freeOffers, Private).NotSerialized();
    ZELKOR_FIELD(freeProducts, Private).NotSerialized();
    ZELKOR_FIELD(freeCooldowns, Private).NotSerialized();
    ZELKOR_FIELD(freeCatalogue, Private).NotSerialized();
    ZELKOR_FIELD(activeOffers, Private).NotSerialized();
    ZELKOR_FIELD(activeProducts, Private).NotSerialized();
    ZELKOR_FIELD(activeCooldowns, Private).NotSerialized();
    ZELKOR_FIELD(activeCatalogue, Private).NotSerialized();
    ZELKOR_FIELD(offerPoolSize, Public);
    ZELKOR_FIELD(cooldownPoolSize, Public);
    ZELKOR_FIELD(productPoolSize, Public);
    ZELKOR_FIELD(cataloguePoolSize, Public);
    ZELKOR_FIELD(redirected, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(viewName, Public);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(ReturnAll);
    ZELKOR_METHOD(PreWarm);
    ZELKOR_METHOD(TakeRow);
}

ZELKOR_REGISTER_CLASS(Quenmoor::OfferItemListView, "", "OfferItemListView", "Game")
{
    using Quenmoor::OfferItemListView;
    ZELKOR_FIELD(featuredShown, Private);
    ZELKOR_METHOD(OfferItems);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

String* StoreItemListView::viewName = ZSTR("StoreItemList");

namespace
{
// Uses the engine's object-to-bool conversion instead of comparing the pointer with null, so the
// engine decides whether the object still counts as present.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Refresh relies on the product test here: AvailableItems lets items without a product through,
// and SelectRow reads the product unchecked.
bool Listed(StoreItemInfo* item)
{
    return item && item->product && item->IsCurrentFlagESet();
}

// Leaves the component where it is when either side is missing. The active state is not touched,
// so callers switch it themselves.
void Reparent(OrvexEngine::Component* component, GameObject* parent)
{
    if (Live(component) && Live(parent))
        component->get_transform()->set_parent(parent->get_transform());
}
} // namespace

void StoreItemListView::Ctor()
{
    StorePanelBase::Ctor();
    freeOffers = RowList::New();
    freeProducts = RowList::New();
    freeCooldowns = RowList::New();
    freeCatalogue = RowList::New();
    activeOffers = RowList::New();
    activeProducts = RowList::New();
    activeCooldowns = RowList::New();
    activeCatalogue = RowList::New();
    redirected = ItemList::New();
    // Pool sizes are the number of rows made in advance, not a cap: TakeRow creates another row
    // once a free list is empty.
    offerPoolSize = 5;
    cooldownPoolSize = 2;
    productPoolSize = 20;
    cataloguePoolSize = 5;
}

void OfferItemListView::Ctor()
{
    // The base constructor runs first because it creates the lists and sets pool sizes that the
    // lines below replace.
    StoreItemListView::Ctor();
    featuredShown = false;
    offerPoolSize = 10;
    cooldownPoolSize = 15;
    // No product rows are made in advance, since this list's Refresh takes its kinds from
    // SelectRow, which does not return Product.
    productPoolSize = 0;
    cataloguePoolSize = 5;
}

void StoreItemListView::Init(GameObject* container, OrvexEngine::ZelkorBehaviour* hostScreen)
{
    StorePanelBase::Init(container, hostScreen);
    if (listRoot)
        grid = listRoot->GetComponent<UIGridLayout>();
    // The pool root has to exist before PreWarm, which creates the waiting rows as its children.
    poolRoot = UITools::AddChild(get_gameObject());
    if (poolRoot)
        poolRoot->set_name(PoolName());
    PreWarm();
}

// Appends up to count inactive copies of the prefab to the list. A copy without a StoreItemCell is
// not added, so the list can end up shorter than count; a missing prefab adds nothing.
void StoreItemListView::Fill(GameObject* prefab, int32_t count, RowList* list)
{
    if (!Live(prefab))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject* object = UITools::AddChild(poolRoot.Get(), prefab);
        auto* row = Live(object) ? object->GetComponent<StoreItemCell>() : nullptr;
        if (!Live(row))
            continue;
        object->SetActive(false);
        list->Add(row);
    }
}

// Fill appends rather than tops up, so this is meant to run once, from Init: a second run with an
// offer pool size of 5 and 5 rows waiting would leave 10.
void StoreItemListView::PreWarm()
{
    Fill(offerPrefab.Get(), offerPoolSize, freeOffers);
    Fill(cooldownPrefab.Get(), cooldownPoolSize, freeCooldowns);
    Fill(cataloguePrefab.Get(), cataloguePoolSize, freeCatalogue);
    Fill(productPrefab.Get(), productPoolSize, freeProducts);
    if (!featuredPrefab)
        return;
    GameObject* object = UITools::AddChild(poolRoot.Get(), featuredPrefab.Get());
    if (!Live(object))
        return;
    // There is a single featured row, kept in its own field instead of a free and an active list.
    featuredCell = object->GetComponent<FeaturedDealCell>();
    object->SetActive(false);
}

StoreItemListView::RowList* StoreItemListView::FreeList(StoreRowKind kind)
{
    switch (kind)
    {
    case StoreRowKind::Cooldown:
        return freeCooldowns;
    case StoreRowKind::Catalogue:
        return freeCatalogue;
    case StoreRowKind::Product:
        return freeProducts;
    default:
        return freeOffers;
    }
}

// Has to map kinds exactly as FreeList and Prefab do. Otherwise a row would return to the pool of
// another kind and later be handed out for the wrong items.
StoreItemListView::RowList* StoreItemListView::ActiveList(StoreRowKind kind)
{
    switch (kind)
    {
    case StoreRowKind::Cooldown:
        return activeCooldowns;
    case StoreRowKind::Catalogue:
        return activeCatalogue;
    case StoreRowKind::Product:
        return activeProducts;
    default:
        return activeOffers;
    }
}

GameObject* StoreItemListView::Prefab(StoreRowKind kind)
{
    switch (kind)
    {
    case StoreRowKind::Cooldown:
        return cooldownPrefab.Get();
    case StoreRowKind::Catalogue:
        return cataloguePrefab.Get();
    case StoreRowKind::Product:
        return productPrefab.Get();
    default:
        return offerPrefab.Get();
    }
}

// Hands out an active row under the list root, still to be filled by the caller. Null means no
// usable row could be had, and callers then skip the item.
StoreItemCell* StoreItemListView::TakeRow(StoreRowKind kind)
{
    RowList* free = FreeList(kind);
    StoreItemCell* row = nullptr;
    if (free->get_Count() == 0)
    {
        GameObject* object = UITools::AddChild(listRoot.Get(), Prefab(kind));
        row = Live(object) ? object->GetComponent<StoreItemCell>() : nullptr;
    }
    else
    {
        // Rows leave at the front and ReturnRows adds at the back, so the row that has waited
        // longest is used first.
        row = (*free)[0];
        free->RemoveAt(0);
        Reparent(row, listRoot.Get());
    }
    if (!Live(row))
        return nullptr;
    row->get_gameObject()->SetActive(true);
    // Being in the active list is what lets ReturnRows find the row again; the counts in Refresh
    // also come from these lists.
    ActiveList(kind)->Add(row);
    return row;
}

void StoreItemListView::ReturnRows(RowList* active, RowList* free)
{
    while (active->get_Count() > 0)
    {
        StoreItemCell* row = (*active)[0];
        // Removed before the check, so the loop ends even when a row has been destroyed. Such a
        // row then drops out of both lists.
        active->RemoveAt(0);
        if (!Live(row))
            continue;
        row->Clear();
        Reparent(row, poolRoot.Get());
        free->Add(row);
    }
}

void StoreItemListView::ReturnFeatured()
{
    if (!featuredCell)
        return;
    featuredCell->Clear();
    Reparent(featuredCell.Get(), poolRoot.Get());
}

void StoreItemListView::ReturnAll()
{
    ReturnRows(activeProducts, freeProducts);
    ReturnRows(activeOffers, freeOffers);
    ReturnRows(activeCooldowns, freeCooldowns);
    ReturnRows(activeCatalogue, freeCatalogue);
    ReturnFeatured();
    ClearRedirects();
    if (separator)
    {
        // The separator waits under the view itself, outside the list root, until Refresh puts it
        // back among the rows.
        Reparent(separator.Get(), get_gameObject());
        separator->get_gameObject()->SetActive(false);
    }
}

// Does not call the base version, because this list's Refresh uses neither product rows nor the
// separator.
void OfferItemListView::ReturnAll()
{
    ReturnRows(activeOffers, freeOffers);
    ReturnRows(activeCooldowns, freeCooldowns);
    ReturnRows(activeCatalogue, freeCatalogue);
    ReturnFeatured();
    ClearRedirects();
    // Refresh only ever sets this flag to true, so it must be reset here or the empty text could
    // stay hidden after the featured deal has gone.
    featuredShown = false;
}

// The target is written on the item, not on the row, so it would outlast the row. The redirected
// list remembers which items to undo.
void StoreItemListView::Redirect(StoreItemInfo* item)
{
    if (!item)
        return;
    item->actionTarget = owner.Get();
    item->actionName = OfferItemListView::RedirectActionName();
    redirected->Add(item);
}

void StoreItemListView::RedirectToHandler(StoreItemInfo* item)
{
    if (!item)
        return;
    OrvexEngine::ZelkorBehaviour* target = nullptr;
    String* method = nullptr;
    // The handler's type picks the target and method. An item with another handler or none, or one
    // for which no method name comes back, keeps its action fields as they are.
    if (auto* catalog = zelkor::As<OfferCatalog>(item->handler))
    {
        target = catalog;
        method = OfferCatalog::AskMethodName(item);
    }
    else if (auto* video = zelkor::As<RewardedVideoOffer>(item->handler))
    {
        target = video;
        method = RewardedVideoOffer::ShowMethodName();
    }
    if (!Live(target) || !method)
        return;
    item->actionTarget = target;
    item->actionName = method;
    redirected->Add(item);
}

void StoreItemListView::ClearRedirects()
{
    // An item can be listed twice, once as the featured deal and once as a normal row; clearing it
    // again changes nothing.
    for (StoreItemInfo* item : *redirected)
        if (item)
        {
            item->actionTarget = nullptr;
            item->actionName = nullptr;
        }
    redirected->Clear();
}

// The item and its product must not be null. With redirectKind set, type 3 and currency 4 give an
// Offer row with redirect true; without it the same item falls through to a plain Offer row. Type
// 4 gives Cooldown with currency 4 but Offer with any other. Product is never returned, as Refresh
// asks for that kind directly.
StoreRowKind StoreItemListView::SelectRow(StoreItemInfo* item, bool redirectKind, bool& redirect)
{
    redirect = false;
    const auto type = static_cast<int32_t>(item->product->kind);
    const auto currency = static_cast<int32_t>(item->product->paymentKind);
    if (type == 2 || (type == 4 && currency == 4))
        return StoreRowKind::Cooldown;
    if (redirectKind && currency == 4 && type == 3)
    {
        redirect = true;
        return StoreRowKind::Offer;
    }
    if (type == 1)
        return StoreRowKind::Catalogue;
    return StoreRowKind::Offer;
}

// Together with ProductItems this splits the same store list in two: an item goes to one side or
// the other, and one without a product lands here. The list is empty, not null, when the
// controller is gone.
StoreItemListView::ItemList* StoreItemListView::AvailableItems()
{
    auto* result = ItemList::New();
    if (StoreController* store = GameRegistry::storeComponent.Get(); Live(store))
        for (StoreItemInfo* item : *store->StoreItems(false, true))
            if (item && (!item->product || item->product->paymentKind != PaymentKind::StorePurchase))
                result->Add(item);
    return result;
}

StoreItemListView::ItemList* StoreItemListView::ProductItems()
{
    auto* result = ItemList::New();
    if (StoreController* store = GameRegistry::storeComponent.Get(); Live(store))
        for (StoreItemInfo* item : *store->StoreItems(false, true))
            if (item && item->product && item->product->paymentKind == PaymentKind::StorePurchase)
                result->Add(item);
    return result;
}

StoreItemInfo* StoreItemListView::FeaturedItem()
{
    StoreController* store = GameRegistry::storeComponent.Get();
    return Live(store) ? store->FirstOfferItem(false, true) : nullptr;
}

// Both calls are virtual, so the offer list runs its own pair through this same method.
void StoreItemListView::OnStoreChanged()
{
    ReturnAll();
    Refresh();
}

void StoreItemListView::Refresh()
{
    // Without a connection only the status text is set: no rows are taken and no layout is
    // started.
    if (!Dravik::ReachabilityMonitor::IsInternetReachable())
    {
        ShowStatus(NoConnectionText());
        return;
    }
    if (!listRoot)
        return;
    if (featuredPrefab && featuredCell)
    {
        StoreItemInfo* featured = FeaturedItem();
        if (Listed(featured))
        {
            Reparent(featuredCell.Get(), listRoot.Get());
            featuredCell->get_gameObject()->SetActive(true);
            featuredCell->SetItem(featured);
        }
    }
    // All three prefabs are required because SelectRow can answer with any of these kinds, and
    // TakeRow needs the prefab when a pool runs dry.
    if (offerPrefab && cooldownPrefab && cataloguePrefab)
        for (StoreItemInfo* item : *AvailableItems())
        {
            if (!Listed(item))
                continue;
            bool redirect = false;
            if (StoreItemCell* row = TakeRow(SelectRow(item, false, redirect)))
                row->SetItem(item);
        }
    // Moved between the two loops, so it joins the list root after the main rows and before the
    // product rows.
    if (separator)
        Reparent(separator.Get(), listRoot.Get());
    if (productPrefab)
        for (StoreItemInfo* item : *ProductItems())
            if (StoreItemCell* row = TakeRow(StoreRowKind::Product))
                row->SetItem(item);
    // Counts rows, not items, so an item that got no row does not count. With 3 main rows and 0
    // product rows the separator is hidden, and so is the status label.
    const int32_t mainRows = activeOffers->get_Count() + activeCooldowns->get_Count() + activeCatalogue->get_Count();
    const int32_t productRows = activeProducts->get_Count();
    if (separator)
        separator->get_gameObject()->SetActive(mainRows > 0 && productRows > 0);
    if (statusLabel)
    {
        if (mainRows + productRows == 0)
            ShowStatus(EmptyStoreText());
        else
            statusLabel->get_gameObject()->SetActive(false);
    }
    StartReposition();
}

void OfferItemListView::Init(GameObject* container, OrvexEngine::ZelkorBehaviour* hostScreen)
{
    StoreItemListView::Init(container, hostScreen);
    if (!Live(container) || !Live(hostScreen))
        return;
    OrvexEngine::Transform* own = get_transform();
    // The parent changes first because a local position is relative to the parent. The pool root
    // is a child of this object and moves along with it.
    own->set_parent(hostScreen->get_transform());
    own->set_localPosition(container->get_transform()->get_localPosition());
}

OfferItemListView::ItemList* OfferItemListView::OfferItems()
{
    auto* result = ItemList::New();
    StoreController* store = GameRegistry::storeComponent.Get();
    if (!Live(store))
        return result;
    for (String* id : *store->offerIds)
    {
        StoreItemInfo* item = nullptr;
        // Unknown ids and items without a product are skipped, and a repeated item is kept once at
        // its first place: ids a, b, a give the items of a and b.
        if (!store->items->TryGetValue(id, item) || !item || !item->product || result->Contains(item))
            continue;
        if (item->product->enabled && item->product->IsVersionSupported() && item->GetCurrentEvent())
            result->Add(item);
    }
    return result;
}

void OfferItemListView::Refresh()
{
    if (!Dravik::ReachabilityMonitor::IsInternetReachable())
    {
        ShowStatus(NoConnectionText());
        return;
    }
    if (!listRoot)
        return;
    if (featuredPrefab)
    {
        StoreItemInfo* featured = FeaturedItem();
        if (featured && featured->product)
        {
            if (StoreItemEvent* offer = featured->GetCurrentEvent())
                offer->seen = true;
            if (featuredCell)
            {
                Reparent(featuredCell.Get(), listRoot.Get());
                featuredCell->get_gameObject()->SetActive(true);
                bool redirect = false;
                // Only the redirect answer matters here. The returned kind is dropped because the
                // featured deal has its own cell.
                SelectRow(featured, true, redirect);
                // The redirect must come before SetItem, since a row wires its button to the
                // item's action while it is being filled.
                if (redirect)
                    Redirect(featured);
                featuredCell->SetItem(featured);
                featuredShown = true;
            }
        }
    }
    if (offerPrefab && cooldownPrefab && cataloguePrefab)
        for (StoreItemInfo* item : *OfferItems())
        {
            if (!item || !item->product)
                continue;
            if (StoreItemEvent* offer = item->GetCurrentEvent())
                offer->seen = true;
            bool redirect = false;
            // The row is taken before any redirect, so an item that gets no row is not given an
            // action target in this loop.
            StoreItemCell* row = TakeRow(SelectRow(item, true, redirect));
            if (!row)
                continue;
            // The hosting screen wins over the item's own handler; an item gets at most one of the
            // two targets here.
            if (redirect)
                Redirect(item);
            else
                RedirectToHandler(item);
            row->SetItem(item);
        }
    if (statusLabel)
    {
        // The featured deal is in no active list, so the flag speaks for it: 0 rows with the
        // featured deal shown still hides the label.
        if (activeOffers->get_Count() + activeCooldowns->get_Count() + activeCatalogue->get_Count() == 0 &&
            !featuredShown)
            ShowStatus(EmptyOffersText());
        else
            statusLabel->get_gameObject()->SetActive(false);
    }
    StartReposition();
}

void StoreItemListView::StartReposition()
{
    // The coroutine is started only while the view is active in the hierarchy; otherwise the grid
    // and scroll position are left as they are.
    if (get_gameObject()->get_activeInHierarchy())
        StartCoroutine(RepositionNextFrame(this));
}

System::Collections::IEnumerator* StoreItemListView::RepositionNextFrame(StoreItemListView* view)
{
    // Waits before laying out the rows just added. The view may be destroyed in the meantime, so
    // it is checked again before use.
    co_yield nullptr;
    if (!Live(view))
        co_return;
    // The grid is told to lay out before the scroll view is reset, so the reset follows the new
    // row arrangement rather than the old one.
    if (view->grid)
        view->grid->set_layoutNow(true);
    if (view->scrollView)
        view->scrollView->ResetPosition();
}

} // namespace Quenmoor
