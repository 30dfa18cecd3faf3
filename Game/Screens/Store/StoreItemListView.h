#pragma once
// StoreItemListView: the store's scrolling list. Rows are picked by the
// item's product kind and payment kind and come from pools made at Init,
// so refreshing the store creates no objects while the pools last: the
// featured deal, the main list, a separator and the list of platform
// products. The hosting screen calls ReturnAll before each Refresh, or
// OnStoreChanged, which does both.
//
// The store controller's lists, as this view reads them: the available
// items are the visible store items not bought on the platform, the
// product items the visible ones that are, the featured item the first
// visible offer item.
#include "Game/Screens/Store/StorePanelBase.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class CatalogueItemCell;
class CooldownOfferCell;
class FeaturedDealCell;
class OfferItemCell;
class ProductItemCell;
class StoreItemCell;
class StoreItemInfo;
class UIElement;
class UIGridLayout;
class UIScroller;

// The row kinds of the store lists.
enum class StoreRowKind : int32_t
{
    Offer = 0,
    Cooldown = 1,
    Catalogue = 2,
    Product = 3,
};

class StoreItemListView : public StorePanelBase
{
    ZELKOR_CLASS(StoreItemListView, StorePanelBase)

    using RowList = System::Collections::Generic::List<StoreItemCell*>;
    using ItemList = System::Collections::Generic::List<StoreItemInfo*>;

    void Ctor();

    void Init(OrvexEngine::GameObject* container, OrvexEngine::ZelkorBehaviour* hostScreen) override;
    virtual void Refresh();
    virtual void ReturnAll();
    // The hosting screen's word that the store's items changed: the rows are
    // built again from the controller's lists.
    void OnStoreChanged() override;
    void PreWarm();
    StoreItemCell* TakeRow(StoreRowKind kind);
    static System::Collections::IEnumerator* RepositionNextFrame(StoreItemListView* view);

    // The row kind of an item by its product (first match wins); `redirect`
    // tells whether the item's press goes to the hosting screen.
    static StoreRowKind SelectRow(StoreItemInfo* item, bool redirectKind, bool& redirect);
    static ItemList* AvailableItems();
    static ItemList* ProductItems();
    static StoreItemInfo* FeaturedItem();

    static System::String* viewName;
    static System::String* NoConnectionText() { return ZSTR("No connection. Try again later."); }
    static System::String* EmptyStoreText() { return ZSTR("Nothing in the store right now."); }
    static System::String* PoolName() { return ZSTR("RowPool"); }

    zelkor::EngineRef<OrvexEngine::GameObject> productPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> offerPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> cooldownPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> cataloguePrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> featuredPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> listRoot;
    zelkor::EngineRef<UIGridLayout> grid;
    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<UIElement> separator;
    zelkor::EngineRef<FeaturedDealCell> featuredCell;
    zelkor::EngineRef<OrvexEngine::GameObject> poolRoot;
    RowList* freeOffers;
    RowList* freeProducts;
    RowList* freeCooldowns;
    RowList* freeCatalogue;
    RowList* activeOffers;
    RowList* activeProducts;
    RowList* activeCooldowns;
    RowList* activeCatalogue;
    int32_t offerPoolSize;
    int32_t cooldownPoolSize;
    int32_t productPoolSize;
    int32_t cataloguePoolSize;

protected:
    RowList* FreeList(StoreRowKind kind);
    RowList* ActiveList(StoreRowKind kind);
    OrvexEngine::GameObject* Prefab(StoreRowKind kind);
    void Fill(OrvexEngine::GameObject* prefab, int32_t count, RowList* list);
    void ReturnRows(RowList* active, RowList* free);
    void ReturnFeatured();
    // Writes the hosting screen as the item's action target; cleared again
    // when the rows return.
    void Redirect(StoreItemInfo* item);
    // A built-in entry's row runs its handler's own action: the offer
    // catalogue's question for a free offer, the video for the rewarded video.
    void RedirectToHandler(StoreItemInfo* item);
    void ClearRedirects();
    void StartReposition();
    ItemList* redirected;
};

// The offer list (the bank's offers tab): the featured deal and the store's
// free offers and the rewarded video. A built-in entry's row runs its
// handler's action; items bought with the controller's action (product kind 3)
// run the hosting screen's action.
class OfferItemListView : public StoreItemListView
{
    ZELKOR_CLASS(OfferItemListView, StoreItemListView)

    void Ctor();

    // The offers tab is shown without the bank's content container: the
    // list sits beside it, where the container sits, under the hosting
    // screen.
    void Init(OrvexEngine::GameObject* container, OrvexEngine::ZelkorBehaviour* hostScreen) override;
    void Refresh() override;
    void ReturnAll() override;
    // Shown again after an offer was taken: the rows are built anew.
    void OnShown() override { OnStoreChanged(); }
    // The store's free offers now, in the offer ids' order: an enabled
    // product with a current event (a taken one-time offer is disabled).
    // The rewarded video is the bank's own entry, not one of them.
    static ItemList* OfferItems();

    static System::String* EmptyOffersText() { return ZSTR("No offers right now."); }
    static System::String* RedirectActionName() { return ZSTR("OnOfferAction"); }

    bool featuredShown;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::StoreRowKind);
