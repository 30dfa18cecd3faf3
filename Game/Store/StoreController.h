#pragma once
// StoreController: the game's store, between the store screens and the
// services' store manager. Purchases with the two currencies and for real
// money, grants, restores and the answers of the store manager
// (StoreControllerPurchases.cpp); the lists the screens show, the offers,
// the timed sale events, the saved store state and the sale notifications
// (StoreControllerLists.cpp). Every store-manager answer updates the
// controller and the profile, is raised again as one of the class's events,
// and starts the refresh.
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Store/StoreManager.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CatalogueEntry;
class DataTableRegistry;
class OfferCatalog;
class RewardedVideoOffer;
class PlayerProfile;

// A product reported during a restore, with its item's name.
class RestoredItem final : public System::Object
{
    ZELKOR_CLASS(RestoredItem, System::Object)

    void Ctor(System::String* itemName, System::String* itemProductId);

    System::String* name;
    System::String* productId;
};

// Two values the purchase flow keeps together: here a product id and the
// price text the platform store gave for it.
class StorePair final : public System::Object
{
    ZELKOR_CLASS(StorePair, System::Object)

    void Ctor(System::String* firstValue, System::String* secondValue);

    System::String* first;
    System::String* second;
};

class StoreController : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(StoreController, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using InfoMap = System::Collections::Generic::Dictionary<System::String*, StoreItemInfo*>;
    using Transaction = DravikStore::DravikStoreTransaction;
    using ProductList = List<Dravik::StoreProduct*>;
    using ItemList = List<StoreItemInfo*>;
    using EventList = List<StoreItemEvent*>;

    static constexpr int32_t kContentUnlockKind = 4;
    static constexpr int32_t kRestoreReportFlag = 1;
    static constexpr int32_t kOfferFieldCount = 3;
    static constexpr int64_t kSecondsPerHour = 3600;
    static constexpr int32_t kCatalogueNoticeLeadHours = 24;
    static constexpr int32_t kPurchaseSoundId = 6;
    static constexpr float kPurchaseSoundDelay = 0.25f;

    void Ctor();

    // Purchases started by the screens.
    void BuyItem(StoreItemInfo* storeItem, int32_t quantity);
    void StartRestore();
    void RestorePurchases(bool showIndicator);
    static void RaiseStoreChanged();
    StoreProduct* FindProduct(System::String* productId);
    int32_t ItemPurchaseValue(System::String* productId);
    bool IsContentPackProduct(System::String* productId);
    void GrantProduct(System::String* productId, Transaction* transaction);
    // Looks up the content unlock entry into specialEntry; whether the
    // local profile holds it.
    bool OwnsSpecialProduct();

    // The store manager's answers.
    void OnStoreReady();
    void OnProductRequestStarted(int32_t request, int32_t code);
    void OnStoreUnavailable(System::String* message, int32_t code);
    void OnProductsReceived(int32_t request, ProductList* products, List<System::Object*>* records,
                            List<System::String*>* invalidIds);
    void OnProductRequestFailed(int32_t request, System::String* error, int32_t code);
    void OnPurchaseSucceeded(Transaction* transaction);
    void OnPurchaseFailed(System::String* error, int32_t code);
    void OnPurchaseCancelled(Transaction* transaction);
    void OnRestoreCompleted();
    void OnRestoreFailed(System::String* error, int32_t code);
    void OnDeliveryFinished(System::String* productId, Transaction* data);
    void OnDeliveryFailed(System::String* productId, System::String* request, int32_t code);

    // Lists for the screens.
    static StoreItemEvent* CurrentOffer(StoreItemInfo* item, PlayerProfile* profile, bool includeUnpriced);
    ItemList* StoreItems(bool includeUnpriced, bool onlyVisible);
    ItemList* StoreItemsWithTag(int32_t tagMask, bool includeUnpriced, bool onlyVisible);
    ItemList* LimitedOffers(bool includeUnpriced);
    StoreItemInfo* FirstOfferItem(bool includeUnpriced, bool requireVisible);
    StoreItemEvent* FindSaleEvent(int32_t targetId);
    void MarkOfferShown(int32_t eventId);
    void AnnounceOffers();
    // The platform store's price text of a product; null before it arrived.
    System::String* PlatformPrice(System::String* productId);

    // Timed events and items.
    bool AddTimedEvent(StoreItemEvent* event);
    // An offer row: id, key, the event's JSON. False when the row does not
    // read or its event finds no item; an offer for another version is
    // left out and succeeds.
    bool AddOfferFromFields(System::Array<System::String*>* fields);
    void AddDefinitionFromFields(System::Array<System::String*>* fields);
    // After the event definition changed: the screens that list the
    // store's items and events build them again.
    void RefreshEventItems() { RaiseStoreChanged(); }
    // The store rows of the loaded data text (table "StoreOffers"): every
    // item definition, then every offer.
    void ReadStoreRows(DataTableRegistry* registry);
    static System::String* StoreTableName() { return ZSTR("StoreOffers"); }
    static System::String* DefinitionRowKey() { return ZSTR("definition"); }
    static System::String* OfferRowKey() { return ZSTR("offer"); }
    bool AddProduct(StoreProduct* product);
    void RebuildStoreOrder();
    void RebuildOfferOrder();
    void RefreshSpecialItemTexts();
    void RefreshSecondSpecialItem();

    // Saved and remote state.
    Dravik::JsonObject* SaveOrderLists();
    void LoadOrderLists(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* SaveStoreData();
    void LoadStoreData(Dravik::JsonObject* dictionary);

    // Notifications.
    void ScheduleSaleNotifications();
    void ScheduleNotifications();

    // The built-in catalogue and the product request queue
    // (StoreControllerCatalogue.cpp). Product ids 1 to 10: the tenth is the
    // content product, which sells the content unlock.
    static System::String* ProductId(int32_t number);
    static System::String* ActionProductId() { return ZSTR("store.action"); }
    // Once at start-up: the store option to the store manager, the offer
    // components, the catalogue and the store manager's handlers.
    static void Initialize(StoreController* controller);
    static bool StoreOption;
    // Add the offer components (an error line when the engine gives none).
    void AddOfferCatalog();
    void AddRewardedVideoOffer();
    // The store screens' opening and closing.
    void EnableRewardedVideo();
    void DisableRewardedVideo();
    void BuildCatalogue();
    void AddCatalogueItem(StoreItemInfo* item, List<System::String*>* ids);
    // A used one-time offer leaves the store: its one-time events, and its
    // one-time product unless it is the content product.
    void RetireProduct(System::String* productId);
    List<System::String*>* GetStorePurchaseIds();
    int32_t RequestProductInfo(bool includeOwned, bool select);
    void StartQueuePump();
    // One pass of the queue: a product request or the next purchase.
    void RunQueuePass();
    static System::Collections::IEnumerator* QueuePump(StoreController* controller);

    using ItemCallback = System::Delegate<void(StoreItemInfo*)>;
    // Told whenever an offer was used or its reward granted.
    static ItemCallback* ItemUsedCallback;
    static System::String* LinkOfferId();

    zelkor::EngineRef<OfferCatalog> offerCatalog;
    zelkor::EngineRef<RewardedVideoOffer> rewardedVideoOffer;
    InfoMap* items;
    // The store's listing order: the built-in paid items, then what events
    // add.
    List<System::String*>* productIds;
    // The free offers, the rewarded video and the limited offers.
    List<System::String*>* offerIds;
    CatalogueEntry* specialEntry;
    int32_t selectedRequestId;
    int32_t lastRequestId;
    List<Dravik::ProductRequest*>* pendingRequests;
    int32_t activeRequestId;
    List<System::String*>* purchaseQueue;
    System::String* currentPurchaseId;
    bool purchaseBusy;
    // The order in which offers and products arrived in the data tables.
    List<System::String*>* storeOrder;
    List<System::String*>* offerOrder;
    // The sale events of catalogue objects, held apart from the items.
    EventList* eventList;
    bool productRequestsEnabled;
    List<StorePair*>* pairs;

    // The purchase-flow handlers on the store manager's twelve events; wiring
    // again attaches each once. Unwired when the component is destroyed.
    void WireStoreEvents();
    void UnwireStoreEvents();
    void OnDestroy();
    // The refresh: the refresh callback, product information when requests
    // are enabled, and a queue pass.
    void Refresh();
    bool IsProductRequestsEnabled() { return productRequestsEnabled; }
    static System::String* GetEmptyText() { return System::String::Empty(); }
    // The store manager's instance operation, given the empty text.
    static void CallStoreWithEmptyText();
    // Starts the store over: busy until it is ready again, with no request
    // left waiting. The answer to its start request means the store is up.
    void Restart();
    // Whether the store manager said it is ready since the last start, so a
    // late listener of StoreReady can act at once.
    bool IsStoreReady() { return storeReady; }
    // A feature product (a content item's feature key) the player owns:
    // bought or restored in this run, or the feature of a catalogue object
    // the local profile holds from a purchase.
    bool OwnsProduct(System::String* productId);
    // The products of an answer the player owns, in the answer's order.
    ProductList* OwnedProducts(ProductList* products);
    // Whether the request answers Restart's start request (which it ends).
    bool EndRestart(int32_t request);
    // After a purchase: 0.25 s of unscaled time, the purchase sound, a queue
    // pass.
    void StartPurchaseSound();
    static System::Collections::IEnumerator* PurchaseSoundPump(StoreController* controller);
    static Dravik::StoreManager::SimpleHandler* RefreshCallback;

    int32_t pendingRequestId;
    bool storeReady;
    // The id of Restart's start request while its answer is awaited, else -1.
    int32_t restartRequestId;
    // Products whose purchase or restore succeeded in this run.
    List<System::String*>* ownedProductIds;
    List<System::String*>* pendingDeliveries;
    System::String* currentProductId;
    bool purchasePending;
    bool restoreWithOverlay;
    bool restoring;
    List<RestoredItem*>* restoredItems;

    // The class's events, one per store-manager answer, and the refresh event.
    static System::Event<void()> StoreReady;
    static System::Event<void(int32_t, int32_t)> ProductRequestStarted;
    // A product query the store cannot take (it is unavailable): the request
    // in flight and the store's code. The data manager's rejected notice.
    static System::Event<void(int32_t, int32_t)> ProductRequestRejected;
    static System::Event<void(int32_t, ProductList*, List<System::Object*>*, List<System::String*>*)> ProductsReceived;
    static System::Event<void(int32_t, System::String*, int32_t)> ProductRequestFailed;
    static System::Event<void(Transaction*)> PurchaseSucceeded;
    static System::Event<void(System::String*, int32_t)> PurchaseFailed;
    static System::Event<void(Transaction*)> PurchaseCancelled;
    static System::Event<void()> RestoreCompleted;
    static System::Event<void(System::String*, int32_t)> RestoreFailed;
    static System::Event<void(System::String*, Transaction*)> DeliveryFinished;
    static System::Event<void(System::String*, System::String*, int32_t)> DeliveryFailed;
    static System::Event<void()> StoreChanged;
    static void ResetForTests();

    static System::String* LogTag() { return ZSTR("Store"); }
    static System::String* ContentProductId() { return ZSTR("store.content"); }
    static System::String* DefinitionsKey() { return ZSTR("definitions"); }
    static System::String* EventsKey() { return ZSTR("events"); }
    static System::String* SaleCategory() { return ZSTR("sale"); }
    static System::String* SpecialProductId() { return ZSTR("store.special.runs"); }
    static System::String* SecondSpecialProductId() { return ZSTR("store.special.values"); }
    static System::String* NotificationSound() { return ZSTR("sale.caf"); }
    // Kept in the notification requests' entries under these keys.
    static System::String* NotificationSoundKey() { return ZSTR("sound"); }
    static System::String* NotificationRepeatsKey() { return ZSTR("repeats"); }
    // The default kind, which the session controller allows.
    static constexpr int32_t kNotificationKind = 0;

private:
    void ShowOverlay();
    void HideOverlay();
    bool ProfileOwnsProduct(System::String* productId);
    System::String* ItemName(System::String* productId);
    StoreItemInfo* ItemFor(System::String* productId);
    void UpdateDisplayState(ProductList* products);
    void KeepPlatformPrice(System::String* productId, System::String* price);
    void EndDelivery(System::String* productId);
    bool BuyWithCurrency(StoreItemInfo* storeItem);
    bool GrantCatalogObject(StoreItemInfo* storeItem);
    // What a bought pack adds: its current prices, for a platform purchase.
    void GrantPackContents(StoreItemInfo* item, PlayerProfile* profile);
    // The purchase counts against the current event's limit; a one-time
    // product or event retires.
    void RecordPurchase(System::String* productId);
    static void Announce(StoreItemEvent* event);
    static bool IsBuiltIn(StoreItemInfo* item);
    void ReadEventsTwoPasses(Dravik::JsonList* events);
};

} // namespace Quenmoor
