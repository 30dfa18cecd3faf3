/*
 * Connects the platform store to the player's profile: it starts purchases and restores, receives
 * the store's answers and turns them into granted items, currency and events. BuyItem either
 * spends coins or gems on the spot or hands a product to StoreManager, whose answer comes back
 * later through the handlers attached by WireStoreEvents. A successful answer passes through
 * OnPurchaseSucceeded, GrantProduct and RecordPurchase, and listeners hear of it through the
 * static events. The flags purchasePending, restoring and restoreWithOverlay tell the handlers
 * which action an answer belongs to, so they must be set before the store is called and cleared
 * once it has answered. Request ids play the same part for product requests, with -1 meaning that
 * nothing is awaited.
 */
#include "Game/Store/StoreController.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/HeldHeadStarts.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Store/OfferCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Services/Reports/RestoreReport.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RestoredItem, "", "RestoredItem", "Game")
{
    using Quenmoor::RestoredItem;
    b.Sealed();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(productId, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StorePair, "", "StorePair", "Game")
{
    using Quenmoor::StorePair;
    b.Sealed();
    ZELKOR_FIELD(first, Public);
    ZELKOR_FIELD(second, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StoreController, "", "StoreController", "Game")
{
    using Quenmoor::StoreController;
    ZELKOR_FIELD(specialEntry, Private);
    ZELKOR_FIELD(pendingRequestId, Private);
    ZELKOR_FIELD(storeReady, Private);
    ZELKOR_FIELD(restartRequestId, Private);
    ZELKOR_FIELD(ownedProductIds, Private);
    ZELKOR_FIELD(pendingDeliveries, Private);
    ZELKOR_FIELD(currentProductId, Private);
    ZELKOR_FIELD(purchasePending, Private);
    ZELKOR_FIELD(restoreWithOverlay, Private);
    ZELKOR_FIELD(restoring, Private);
    ZELKOR_FIELD(restoredItems, Private);
    ZELKOR_FIELD(storeOrder, Private);
    ZELKOR_FIELD(offerOrder, Private);
    ZELKOR_FIELD(eventList, Private);
    ZELKOR_FIELD(productRequestsEnabled, Private);
    ZELKOR_FIELD(pairs, Private);
    ZELKOR_STATIC_FIELD(RefreshCallback, Public);
    ZELKOR_FIELD(offerCatalog, Public);
    ZELKOR_FIELD(rewardedVideoOffer, Public);
    ZELKOR_STATIC_FIELD(ItemUsedCallback, Public);
    ZELKOR_FIELD(items, Public);
    ZELKOR_FIELD(productIds, Public);
    ZELKOR_FIELD(offerIds, Public);
    ZELKOR_FIELD(selectedRequestId, Public);
    ZELKOR_FIELD(lastRequestId, Public);
    ZELKOR_FIELD(pendingRequests, Public);
    ZELKOR_FIELD(activeRequestId, Public);
    ZELKOR_FIELD(purchaseQueue, Public);
    ZELKOR_FIELD(currentPurchaseId, Public);
    ZELKOR_FIELD(purchaseBusy, Public);
    ZELKOR_METHOD(BuildCatalogue);
    ZELKOR_METHOD(Initialize);
    ZELKOR_STATIC_FIELD(StoreOption, Public);
    ZELKOR_METHOD(RetireProduct);
    ZELKOR_METHOD(GetStorePurchaseIds);
    ZELKOR_METHOD(RequestProductInfo);
    ZELKOR_METHOD(WireStoreEvents);
    ZELKOR_METHOD(UnwireStoreEvents);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(IsProductRequestsEnabled);
    ZELKOR_METHOD(GetEmptyText);
    ZELKOR_METHOD(CallStoreWithEmptyText);
    ZELKOR_STATIC_FIELD(StoreReady, Private);
    ZELKOR_STATIC_FIELD(ProductRequestStarted, Private);
    ZELKOR_STATIC_FIELD(ProductRequestRejected, Private);
    ZELKOR_STATIC_FIELD(ProductsReceived, Private);
    ZELKOR_STATIC_FIELD(ProductRequestFailed, Private);
    ZELKOR_STATIC_FIELD(PurchaseSucceeded, Private);
    ZELKOR_STATIC_FIELD(PurchaseFailed, Private);
    ZELKOR_STATIC_FIELD(PurchaseCancelled, Private);
    ZELKOR_STATIC_FIELD(RestoreCompleted, Private);
    ZELKOR_STATIC_FIELD(RestoreFailed, Private);
    ZELKOR_STATIC_FIELD(DeliveryFinished, Private);
    ZELKOR_STATIC_FIELD(DeliveryFailed, Private);
    ZELKOR_STATIC_FIELD(StoreChanged, Private);
    ZELKOR_METHOD(BuyItem);
    ZELKOR_METHOD(StartRestore);
    ZELKOR_METHOD(RestorePurchases);
    ZELKOR_METHOD(RaiseStoreChanged);
    ZELKOR_METHOD(FindProduct);
    ZELKOR_METHOD(ItemPurchaseValue);
    ZELKOR_METHOD(OwnsSpecialProduct);
    ZELKOR_METHOD(OnStoreReady);
    ZELKOR_METHOD(OnProductRequestStarted);
    ZELKOR_METHOD(OnProductsReceived);
    ZELKOR_METHOD(OnProductRequestFailed);
    ZELKOR_METHOD(OnPurchaseSucceeded);
    ZELKOR_METHOD(OnPurchaseFailed);
    ZELKOR_METHOD(OnPurchaseCancelled);
    ZELKOR_METHOD(OnRestoreCompleted);
    ZELKOR_METHOD(OnRestoreFailed);
    ZELKOR_METHOD(OnDeliveryFinished);
    ZELKOR_METHOD(OnDeliveryFailed);
    ZELKOR_METHOD(StoreItems);
    ZELKOR_METHOD(LimitedOffers);
    ZELKOR_METHOD(FindSaleEvent);
    ZELKOR_METHOD(MarkOfferShown);
    ZELKOR_METHOD(AddTimedEvent);
    ZELKOR_METHOD(AddOfferFromFields);
    ZELKOR_METHOD(AddDefinitionFromFields);
    ZELKOR_METHOD(SaveOrderLists);
    ZELKOR_METHOD(LoadOrderLists);
    ZELKOR_METHOD(SaveStoreData);
    ZELKOR_METHOD(LoadStoreData);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::StoreManager;
using System::String;
using StringMap = System::Collections::Generic::Dictionary<String*, String*>;

// These events are static, so all controllers share them and a listener needs no controller
// instance to subscribe. Listeners stay attached until they are removed, which is why
// ResetForTests has to empty them between tests.
System::Event<void()> StoreController::StoreReady;
System::Event<void(int32_t, int32_t)> StoreController::ProductRequestStarted;
System::Event<void(int32_t, int32_t)> StoreController::ProductRequestRejected;
System::Event<void(int32_t, StoreController::ProductList*, StoreController::List<System::Object*>*,
                   StoreController::List<String*>*)>
    StoreController::ProductsReceived;
System::Event<void(int32_t, String*, int32_t)> StoreController::ProductRequestFailed;
System::Event<void(StoreController::Transaction*)> StoreController::PurchaseSucceeded;
System::Event<void(String*, int32_t)> StoreController::PurchaseFailed;
System::Event<void(StoreController::Transaction*)> StoreController::PurchaseCancelled;
System::Event<void()> StoreController::RestoreCompleted;
System::Event<void(String*, int32_t)> StoreController::RestoreFailed;
System::Event<void(String*, StoreController::Transaction*)> StoreController::DeliveryFinished;
System::Event<void(String*, String*, int32_t)> StoreController::DeliveryFailed;
System::Event<void()> StoreController::StoreChanged;

namespace
{
String* Text(const char* text)
{
    return String::New(text);
}

// A null value is stored as an empty string, so callers can pass an id that may be missing without
// putting a null into the analytics map.
StringMap* OneEntry(const char* key, String* value)
{
    auto* map = StringMap::New();
    map->Set(Text(key), value ? value : String::Empty());
    return map;
}

// A product that a content item's feature key names.
bool IsFeatureProduct(String* productId)
{
    // The id is tested before the collection is asked, so a null or empty id gives false. Without
    // a data manager no product counts as a feature, and OwnsProduct then reports nothing as
    // owned.
    GameDataManager* data = GameDataManager::instance;
    return !String::IsNullOrEmpty(productId) && data && data->CollectStoreProductIds()->Contains(productId);
}
} // namespace

// The name may be null, because ItemName finds none for a product that has neither a store item
// nor a catalogue object. OnRestoreCompleted tests for that before using it.
void RestoredItem::Ctor(String* itemName, String* itemProductId)
{
    Object::Ctor();
    name = itemName;
    productId = itemProductId;
}

// The pairs kept by KeepPlatformPrice hold a product id in first and the store's formatted price
// in second.
void StorePair::Ctor(String* firstValue, String* secondValue)
{
    Object::Ctor();
    first = firstValue;
    second = secondValue;
}

// The lists and maps are created here because the store handlers use them without null checks.
void StoreController::Ctor()
{
    ZelkorBehaviour::Ctor();
    // -1 stands for no request. OnProductsReceived and OnProductRequestFailed put it back once the
    // awaited answer has come, and EndRestart reads it as no restart under way.
    pendingRequestId = -1;
    storeReady = false;
    restartRequestId = -1;
    ownedProductIds = List<String*>::New();
    pendingDeliveries = List<String*>::New();
    currentProductId = String::Empty();
    restoredItems = List<RestoredItem*>::New();
    storeOrder = List<String*>::New();
    offerOrder = List<String*>::New();
    eventList = EventList::New();
    pairs = List<StorePair*>::New();
    productRequestsEnabled = false;
    items = InfoMap::New();
    productIds = List<String*>::New();
    offerIds = List<String*>::New();
    selectedRequestId = lastRequestId = activeRequestId = -1;
    pendingRequests = List<Dravik::ProductRequest*>::New();
    purchaseQueue = List<String*>::New();
    currentPurchaseId = String::Empty();
    purchaseBusy = false;
}

void StoreController::ResetForTests()
{
    // These three can share a loop because they have the same signature. The others differ in
    // their argument types and are cleared one by one.
    for (auto* event : {&StoreReady, &RestoreCompleted, &StoreChanged})
        event->Set(nullptr);
    ProductRequestStarted.Set(nullptr);
    ProductRequestRejected.Set(nullptr);
    ProductsReceived.Set(nullptr);
    ProductRequestFailed.Set(nullptr);
    PurchaseSucceeded.Set(nullptr);
    PurchaseFailed.Set(nullptr);
    PurchaseCancelled.Set(nullptr);
    RestoreFailed.Set(nullptr);
    DeliveryFinished.Set(nullptr);
    DeliveryFailed.Set(nullptr);
    ItemUsedCallback = nullptr;
    RefreshCallback = nullptr;
}

// Does nothing when no UI manager exists, so purchase code can call it without checking. BuyItem
// opens the overlay, and for a store purchase it is a later store answer that closes it.
void StoreController::ShowOverlay()
{
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->ShowModalOverlay();
}

void StoreController::HideOverlay()
{
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->HideModalOverlay();
}

// Combine adds to whatever is already attached, so other subscribers of StoreManager are kept. A
// handler added here needs its counterpart in UnwireStoreEvents, or it stays attached after the
// controller is destroyed and is attached twice by a second wiring.
void StoreController::WireStoreEvents()
{
    // Removing first keeps a second wiring from attaching the handlers twice.
    UnwireStoreEvents();
    StoreManager::onStoreReady = StoreManager::SimpleHandler::Combine(
        StoreManager::onStoreReady, StoreManager::SimpleHandler::Bind<&StoreController::OnStoreReady>(this));
    StoreManager::onProductRequestStarted = StoreManager::RequestStartedHandler::Combine(
        StoreManager::onProductRequestStarted,
        StoreManager::RequestStartedHandler::Bind<&StoreController::OnProductRequestStarted>(this));
    StoreManager::onStoreUnavailable = StoreManager::ResultHandler::Combine(
        StoreManager::onStoreUnavailable, StoreManager::ResultHandler::Bind<&StoreController::OnStoreUnavailable>(this));
    StoreManager::onProductDataReceived = StoreManager::FourArgHandler::Combine(
        StoreManager::onProductDataReceived,
        StoreManager::FourArgHandler::Bind<&StoreController::OnProductsReceived>(this));
    StoreManager::onProductDataFailed = StoreManager::ThreeArgHandler::Combine(
        StoreManager::onProductDataFailed,
        StoreManager::ThreeArgHandler::Bind<&StoreController::OnProductRequestFailed>(this));
    StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Combine(
        StoreManager::onPurchaseSucceeded,
        StoreManager::TransactionHandler::Bind<&StoreController::OnPurchaseSucceeded>(this));
    StoreManager::onPurchaseFailed = StoreManager::ResultHandler::Combine(
        StoreManager::onPurchaseFailed, StoreManager::ResultHandler::Bind<&StoreController::OnPurchaseFailed>(this));
    StoreManager::onPurchaseCancelled = StoreManager::TransactionHandler::Combine(
        StoreManager::onPurchaseCancelled,
        StoreManager::TransactionHandler::Bind<&StoreController::OnPurchaseCancelled>(this));
    // A deferred purchase uses the cancel handler: the player gets the screen back and
    // purchasePending is cleared. If the purchase is approved later, its success arrives with no
    // purchase pending, and OnPurchaseSucceeded still grants it.
    StoreManager::onPurchaseDeferred = StoreManager::TransactionHandler::Combine(
        StoreManager::onPurchaseDeferred,
        StoreManager::TransactionHandler::Bind<&StoreController::OnPurchaseCancelled>(this));
    StoreManager::onRestoreFinished = StoreManager::SimpleHandler::Combine(
        StoreManager::onRestoreFinished, StoreManager::SimpleHandler::Bind<&StoreController::OnRestoreCompleted>(this));
    StoreManager::onRestoreFailed = StoreManager::ResultHandler::Combine(
        StoreManager::onRestoreFailed, StoreManager::ResultHandler::Bind<&StoreController::OnRestoreFailed>(this));
    StoreManager::onConsumeSucceeded = StoreManager::ProductTransactionHandler::Combine(
        StoreManager::onConsumeSucceeded,
        StoreManager::ProductTransactionHandler::Bind<&StoreController::OnDeliveryFinished>(this));
    StoreManager::onConsumeFailed = StoreManager::ProductErrorHandler::Combine(
        StoreManager::onConsumeFailed,
        StoreManager::ProductErrorHandler::Bind<&StoreController::OnDeliveryFailed>(this));
}

// Removal builds a new delegate from the same method and the same controller, and it is this pair
// that identifies the handler to take out. The list must mirror WireStoreEvents, including the
// cancel handler that is attached to two events.
void StoreController::UnwireStoreEvents()
{
    StoreManager::onStoreReady = StoreManager::SimpleHandler::Remove(
        StoreManager::onStoreReady, StoreManager::SimpleHandler::Bind<&StoreController::OnStoreReady>(this));
    StoreManager::onProductRequestStarted = StoreManager::RequestStartedHandler::Remove(
        StoreManager::onProductRequestStarted,
        StoreManager::RequestStartedHandler::Bind<&StoreController::OnProductRequestStarted>(this));
    StoreManager::onStoreUnavailable = StoreManager::ResultHandler::Remove(
        StoreManager::onStoreUnavailable, StoreManager::ResultHandler::Bind<&StoreController::OnStoreUnavailable>(this));
    StoreManager::onProductDataReceived = StoreManager::FourArgHandler::Remove(
        StoreManager::onProductDataReceived,
        StoreManager::FourArgHandler::Bind<&StoreController::OnProductsReceived>(this));
    StoreManager::onProductDataFailed = StoreManager::ThreeArgHandler::Remove(
        StoreManager::onProductDataFailed,
        StoreManager::ThreeArgHandler::Bind<&StoreController::OnProductRequestFailed>(this));
    StoreManager::onPurchaseSucceeded = StoreManager::TransactionHandler::Remove(
        StoreManager::onPurchaseSucceeded,
        StoreManager::TransactionHandler::Bind<&StoreController::OnPurchaseSucceeded>(this));
    StoreManager::onPurchaseFailed = StoreManager::ResultHandler::Remove(
        StoreManager::onPurchaseFailed, StoreManager::ResultHandler::Bind<&StoreController::OnPurchaseFailed>(this));
    StoreManager::onPurchaseCancelled = StoreManager::TransactionHandler::Remove(
        StoreManager::onPurchaseCancelled,
        StoreManager::TransactionHandler::Bind<&StoreController::OnPurchaseCancelled>(this));
    StoreManager::onPurchaseDeferred = StoreManager::TransactionHandler::Remove(
        StoreManager::onPurchaseDeferred,
        StoreManager::TransactionHandler::Bind<&StoreController::OnPurchaseCancelled>(this));
    StoreManager::onRestoreFinished = StoreManager::SimpleHandler::Remove(
        StoreManager::onRestoreFinished, StoreManager::SimpleHandler::Bind<&StoreController::OnRestoreCompleted>(this));
    StoreManager::onRestoreFailed = StoreManager::ResultHandler::Remove(
        StoreManager::onRestoreFailed, StoreManager::ResultHandler::Bind<&StoreController::OnRestoreFailed>(this));
    StoreManager::onConsumeSucceeded = StoreManager::ProductTransactionHandler::Remove(
        StoreManager::onConsumeSucceeded,
        StoreManager::ProductTransactionHandler::Bind<&StoreController::OnDeliveryFinished>(this));
    StoreManager::onConsumeFailed = StoreManager::ProductErrorHandler::Remove(
        StoreManager::onConsumeFailed,
        StoreManager::ProductErrorHandler::Bind<&StoreController::OnDeliveryFailed>(this));
}

// StoreManager's delegates are static and hold a pointer to this controller, so they would go on
// calling it after its destruction if they were left attached.
void StoreController::OnDestroy()
{
    UnwireStoreEvents();
}

void StoreController::RaiseStoreChanged()
{
    StoreChanged.Raise();
}

// Gives null both for an id with no item and for an item without a product, so callers need just
// one check.
StoreProduct* StoreController::FindProduct(String* productId)
{
    StoreItemInfo* item = ItemFor(productId);
    return item ? item->product : nullptr;
}

// The purchase value recorded with a real-money purchase is the item's
// price level.
int32_t StoreController::ItemPurchaseValue(String* productId)
{
    // An id with no item is worth 0, and GrantProduct still records the purchase with that value.
    StoreItemInfo* item = ItemFor(productId);
    return item ? item->priceLevel : 0;
}

// A null or empty id is turned away before the map is asked, because a null key is not valid for a
// dictionary lookup. The result is null when nothing is found, and callers have to test for it.
StoreItemInfo* StoreController::ItemFor(String* productId)
{
    StoreItemInfo* item = nullptr;
    if (productId && productId->Length() > 0)
        items->TryGetValue(productId, item);
    return item;
}

// A pack is recognised by its id beginning with the content product's id, provided that no
// catalogue object uses the whole id as its feature key. If the content id were "content", then
// "content_2" would be a pack until a catalogue object claimed that key. Without a data manager
// the prefix alone decides.
bool StoreController::IsContentPackProduct(String* productId)
{
    if (!productId || !productId->StartsWith(ContentProductId()))
        return false;
    return !GameDataManager::GetInstance() || !GameDataManager::FindCatalogueObjectByFeatureKey(productId);
}

// Ownership is stored in two ways: the content product as an index in the profile, other products
// as owned catalogue objects. OnPurchaseSucceeded relies on this during a restore to pass over
// what the player already has.
bool StoreController::ProfileOwnsProduct(String* productId)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return false;
    if (String::Equals(productId, ContentProductId()))
    {
        CatalogueEntry* entry = GameDataManager::CatalogueEntryOfKind(kContentUnlockKind);
        return entry && profile->HasIndex(entry->index);
    }
    CatalogueObject* object = GameDataManager::FindCatalogueObjectByFeatureKey(productId);
    return object && profile->OwnsItem(object->catalogueId);
}

// Besides answering, this looks the entry up again and stores it in specialEntry, so the field
// follows the current catalogue data.
bool StoreController::OwnsSpecialProduct()
{
    specialEntry = GameDataManager::CatalogueEntryOfKind(kContentUnlockKind);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return specialEntry && profile && profile->HasIndex(specialEntry->index);
}

// The store item's title wins over the catalogue's display name. Null means that neither exists,
// and the restore report then leaves the product out.
String* StoreController::ItemName(String* productId)
{
    if (StoreProduct* product = FindProduct(productId))
        return product->title;
    if (CatalogueObject* object = GameDataManager::FindCatalogueObjectByFeatureKey(productId))
        return object->displayName;
    return nullptr;
}

// Starts the restore that has no activity indicator. It runs in two steps: a product request goes
// out first, and OnProductsReceived calls RestorePurchases when the answer with the remembered id
// arrives.
void StoreController::StartRestore()
{
    restoring = true;
    restoredItems->Clear();
    // The restore waits on a product request that carries no product.
    pendingRequestId = StoreManager::PeekNextRequestId();
    CallStoreWithEmptyText();
}

// With the indicator, restoreWithOverlay stays set until the store reports the restore as
// completed or failed. In the meantime it keeps OnPurchaseSucceeded from raising PurchaseSucceeded
// for the restored products. StartRestore's path passes false and relies on the restoring flag
// instead.
void StoreController::RestorePurchases(bool showIndicator)
{
    if (showIndicator)
    {
        restoreWithOverlay = true;
        Dravik::ActivityViewService::Show(String::Empty(), ZSTR("Restoring your purchases"), true, false);
    }
    StoreManager::RestoreCompletedTransactions();
}

// Returns true once the price has been taken from the profile, and false with nothing spent. The
// item must have a product, which BuyItem checks beforehand.
bool StoreController::BuyWithCurrency(StoreItemInfo* storeItem)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // The reason names the item behind the change in currency, for example "store:boost" for an
    // item with the id "boost". GrantPackContents uses the same form for currency it adds.
    String* reason = String::Format(ZSTR("store:{0}"), storeItem->id);
    const PaymentKind kind = storeItem->product->paymentKind;
    // The price for this payment kind: the current event's, else the product's.
    int32_t price = 0;
    PriceMap* prices = storeItem->GetPrices();
    // A missing or negative price becomes 0, so SpendCurrency is not handed a negative amount that
    // could raise the balance.
    if (!prices || !prices->TryGetValue(kind, price) || price < 0)
        price = 0;
    const bool coins = kind == PaymentKind::CurrencyKind0;
    const int32_t held = profile ? (coins ? profile->GetCurrencyKind0() : profile->GetCurrencyKind1()) : 0;
    // With a price of 500 and 300 coins held, the message appears and nothing is spent; with
    // exactly 500 held the purchase goes through. A missing profile is treated like an empty
    // purse.
    if (!profile || held < price)
    {
        if (GameRegistry::uiManager)
            GameRegistry::uiManager->ShowMessagePopup(coins ? ZSTR("Not enough coins") : ZSTR("Not enough gems"),
                                                      coins ? ZSTR("Run on to collect more coins.")
                                                            : ZSTR("Gems can be found on the track or bought."),
                                                      ZSTR("OK"), nullptr, true);
        // BuyItem returns at once on a refusal, so the overlay it opened has to be closed here.
        HideOverlay();
        return false;
    }
    profile->SpendCurrency(static_cast<int32_t>(kind), price, reason);
    return true;
}

// The item's id must be the catalogue object's number written as text: "1203" looks up object
// 1203, while an id such as "boost" or a number too large for 32 bits gives false. Nothing is
// granted or saved when it returns false.
bool StoreController::GrantCatalogObject(StoreItemInfo* storeItem)
{
    int32_t objectId = 0;
    if (!System::Int32::TryParse(storeItem->id, objectId))
        return false;
    CatalogueObject* object = GameDataManager::FindCatalogObject(objectId);
    if (!object)
        return false;
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        profile->AddOwnedItem(object->catalogueId, true, true, true);
    GameAnalytics::LogEvent(ZSTR("store_item_granted"),
                            OneEntry("value", String::Format(ZSTR("{0}"), object->catalogueId)));
    GameDataManager::SaveNow();
    return true;
}

// The payment kind picks the path. Store purchases end here with a request, and their grant
// follows in OnPurchaseSucceeded. Coin and gem purchases are paid, granted and announced before
// this method returns. The quantity is passed on to the platform store.
void StoreController::BuyItem(StoreItemInfo* storeItem, int32_t quantity)
{
    if (!storeItem || !storeItem->product)
        return;
    StoreProduct* product = storeItem->product;
    String* productId = storeItem->id;
    ShowOverlay();
    const PaymentKind payment = product->paymentKind;
    if (payment == PaymentKind::ControllerAction)
    {
        // The controller's own action: restoring earlier purchases.
        if (String::Equals(productId, ActionProductId()))
            RestorePurchases(true);
        return;
    }
    if (payment == PaymentKind::StorePurchase)
    {
        String* toBuy = productId;
        // A catalogue item is listed under its object's number, but the platform store knows it by
        // its feature key. An item "1203" whose object has the feature key "red_hat" is therefore
        // requested as "red_hat".
        if (product->kind == StoreProductKind::CatalogItem)
        {
            int32_t objectId = 0;
            CatalogueObject* object =
                System::Int32::TryParse(productId, objectId) ? GameDataManager::FindCatalogObject(objectId) : nullptr;
            if (!object)
            {
                DravikLog::LogError(LogTag(), ZSTR("The store item {0} names no catalogue object"), productId);
                HideOverlay();
                return;
            }
            toBuy = object->featureKey;
        }
        GameAnalytics::LogEvent(ZSTR("store_purchase_started"), OneEntry("product", toBuy));
        // Set before the store is called, because an answer could arrive during the call.
        // OnPurchaseSucceeded would then take it for a purchase nobody asked for and leave the
        // overlay open.
        purchasePending = true;
        StoreManager::PurchaseProduct(toBuy, quantity);
        return;
    }
    if (payment != PaymentKind::CurrencyKind0 && payment != PaymentKind::CurrencyKind1)
        return;
    if (!BuyWithCurrency(storeItem))
        return;
    bool granted = false;
    if (product->kind == StoreProductKind::CatalogItem)
    {
        granted = GrantCatalogObject(storeItem);
        if (!granted)
        {
            HideOverlay();
            return;
        }
    }
    // A head start bought with coins or gems waits in the profile for a run.
    if (product->kind == StoreProductKind::Kind0)
        HeldHeadStarts::GrantProduct(productId);
    HideOverlay();
    if (!granted)
        return;
    // No platform transaction exists for a coin or gem purchase, so one is made for the listeners,
    // who can then handle both kinds of purchase alike. It does not pass through
    // OnPurchaseSucceeded, so nothing is granted twice or recorded as real money.
    auto* transaction = zelkor::New<Transaction>();
    transaction->state = StoreTransactionState::Purchased;
    transaction->productIdentifier = productId;
    // The check keeps an id from being queued twice. The id is queued before the event goes out,
    // so listeners already find it among the pending deliveries.
    if (IsContentPackProduct(productId) && !pendingDeliveries->Contains(productId))
        pendingDeliveries->Add(productId);
    PurchaseSucceeded.Raise(transaction);
    // This may retire a one-time product, so it comes after the listeners have been told about the
    // purchase.
    RecordPurchase(productId);
    GameAnalytics::LogEvent(ZSTR("store_purchase"), OneEntry("product", productId));
}

// For an item sold for real money, the coin and gem entries of its price map are what the pack
// contains, not what it costs. Entries of 500 for CurrencyKind0 and 0 for CurrencyKind1 add 500 of
// the first and leave the second alone. An unknown item or a missing profile gives nothing.
void StoreController::GrantPackContents(StoreItemInfo* item, PlayerProfile* profile)
{
    if (!item || !item->product || item->product->paymentKind != PaymentKind::StorePurchase || !profile)
        return;
    PriceMap* prices = item->GetPrices();
    if (!prices)
        return;
    String* reason = String::Format(ZSTR("store:{0}"), item->id);
    for (auto entry : *prices)
        if ((entry.Key == PaymentKind::CurrencyKind0 || entry.Key == PaymentKind::CurrencyKind1) && entry.Value > 0)
            profile->AddCurrency(static_cast<int32_t>(entry.Key), entry.Value, reason);
}

// Counts the sale against the running event, if there is one, and withdraws one-time products.
// Products that have no store item are passed over.
void StoreController::RecordPurchase(String* productId)
{
    StoreItemInfo* item = ItemFor(productId);
    if (!item)
        return;
    StoreItemEvent* event = item->GetCurrentEvent();
    if (event)
        event->RegisterLimitedPurchase();
    // Either the event or the product itself can make an offer one-time, so a product that is
    // normally repeatable is retired after one sale under a one-time event.
    if ((event && event->oneTime) || (item->product && item->product->oneTime))
        RetireProduct(productId);
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->MarkDirty();
}

// Gives the player everything a paid product stands for and records it as a real-money purchase.
// OnPurchaseSucceeded calls it for new, late and restored purchases alike, so filtering out what
// is already owned has to happen there. The steps work without a profile, but then nothing is
// credited.
void StoreController::GrantProduct(String* productId, Transaction* transaction)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    GrantPackContents(ItemFor(productId), profile);
    specialEntry = GameDataManager::CatalogueEntryOfKind(kContentUnlockKind);
    // When the catalogue has no entry for the content unlock, the content product falls through to
    // the search by feature key like any other product.
    if (String::Equals(productId, ContentProductId()) && specialEntry)
    {
        if (profile)
            profile->GrantIndexedEntry(specialEntry->index, specialEntry);
    }
    else if (CatalogueObject* object = GameDataManager::FindCatalogueObjectByFeatureKey(productId))
    {
        if (profile)
            profile->AddOwnedItem(object->catalogueId, true, true, true);
        GameDataManager::SaveNow();
    }
    // A bought feature reaches the owned keys through the store's answer.
    if (IsFeatureProduct(productId))
        GameDataManager::instance->RefreshStoreProducts();
    const int32_t value = ItemPurchaseValue(productId);
    if (profile)
    {
        // Packs are recorded together with their id, other products by value alone.
        if (IsContentPackProduct(productId))
            profile->RecordRealMoneyPurchase(productId, value);
        else
            profile->RecordRealMoneyPurchase(value);
    }
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->MarkDirty();
    auto* details = StringMap::New();
    details->Set(Text("product"), productId ? productId : String::Empty());
    details->Set(Text("transaction"), transaction && transaction->transactionIdentifier
                                          ? transaction->transactionIdentifier
                                          : String::Empty());
    // A state of -1 in the analytics marks a grant that came without a transaction.
    details->Set(Text("state"),
                 String::Format(ZSTR("{0}"), transaction ? static_cast<int32_t>(transaction->state) : -1));
    details->Set(Text("value"), String::Format(ZSTR("{0}"), value));
    GameAnalytics::LogEvent(ZSTR("store_purchase_granted"), details);
}

// Holds one price per product id. If the store first answers "1.99" and later "2.19" for the same
// id, the existing pair is changed to "2.19" instead of a second one being added, which a search
// from the front would not reach.
void StoreController::KeepPlatformPrice(String* productId, String* price)
{
    for (StorePair* kept : *pairs)
        if (String::Equals(kept->first, productId))
        {
            kept->second = price;
            return;
        }
    pairs->Add(zelkor::New<StorePair>(productId, price));
}

// Uses every product in the store's answer, whether the player owns it or not, because the shop
// needs prices for what is still for sale. Products that are neither a store item nor a feature
// are ignored.
void StoreController::UpdateDisplayState(ProductList* products)
{
    if (!products)
        return;
    for (Dravik::StoreProduct* product : *products)
    {
        if (!product)
            continue;
        if (StoreItemInfo* item = ItemFor(product->productIdentifier))
        {
            // Marks the item as known to the platform store, since the store has just returned it.
            item->storeFlag = true;
            KeepPlatformPrice(item->id, product->formattedPrice);
        }
        else if (IsFeatureProduct(product->productIdentifier))
        {
            // A feature's price, for the card that sells it.
            KeepPlatformPrice(product->productIdentifier, product->formattedPrice);
        }
    }
}

// Reached from StoreManager's own event and also from the product handlers when EndRestart
// recognises the answer to a restart. The flags change before the event is raised, so listeners
// see the store as ready.
void StoreController::OnStoreReady()
{
    // A restart left the store busy until now.
    purchaseBusy = false;
    storeReady = true;
    StoreReady.Raise();
    Refresh();
}

// Looks first at the ids collected from successful purchases and then at the profile, so a feature
// counts as owned even if its id is missing from that list.
bool StoreController::OwnsProduct(String* productId)
{
    // Packs are used up when bought: only features stay owned.
    if (!IsFeatureProduct(productId))
        return false;
    if (ownedProductIds->Contains(productId))
        return true;
    // A purchase of an earlier run left its catalogue object with the profile.
    CatalogueObject* object = GameDataManager::FindCatalogueObjectByFeatureKey(productId);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return object && profile && profile->OwnsItem(object->catalogueId);
}

// Builds a new list and leaves the store's own one unchanged. The result may be empty but is not
// null, even when the input is.
StoreController::ProductList* StoreController::OwnedProducts(ProductList* products)
{
    auto* owned = ProductList::New();
    if (products)
        for (Dravik::StoreProduct* product : *products)
            if (product && OwnsProduct(product->productIdentifier))
                owned->Add(product);
    return owned;
}

// The answer to Restart's start request: the store is there again.
bool StoreController::EndRestart(int32_t request)
{
    if (restartRequestId == -1 || request != restartRequestId)
        return false;
    restartRequestId = -1;
    return true;
}

void StoreController::OnStoreUnavailable(String*, int32_t code)
{
    storeReady = false;
    // The store names no request here, so the event carries the one in flight, or -1 if there is
    // none.
    ProductRequestRejected.Raise(activeRequestId, code);
}

void StoreController::OnProductRequestStarted(int32_t request, int32_t code)
{
    ProductRequestStarted.Raise(request, code);
    Refresh();
}

// Handles the answers to ordinary requests, to the request that opens a restore and to the one
// that ends a restart; the request id tells them apart. Prices are stored before listeners are
// told, so they can read the new ones.
void StoreController::OnProductsReceived(int32_t request, ProductList* products, List<System::Object*>* records,
                                         List<String*>* invalidIds)
{
    if (restoring && request == pendingRequestId)
    {
        // Cleared before the restore begins, so a repeated answer with the same id cannot start it
        // again.
        pendingRequestId = -1;
        RestorePurchases(false);
    }
    else if (!restoring && request == pendingRequestId)
        DravikLog::LogError(LogTag(), ZSTR("Products arrived for the restore's request outside a restore"));
    UpdateDisplayState(products);
    // The request in flight has ended: the queue may send the next one.
    activeRequestId = -1;
    // The store prices whatever it is asked about: the listeners hear the
    // products the player owns.
    ProductsReceived.Raise(request, OwnedProducts(products), records, invalidIds);
    // OnStoreReady refreshes by itself, so the restart case needs no Refresh of its own. During a
    // restore the refresh is left to the handlers that follow.
    if (EndRestart(request))
        OnStoreReady();
    else if (!restoring)
        Refresh();
}

void StoreController::OnProductRequestFailed(int32_t request, String* error, int32_t code)
{
    // Without this answer RestorePurchases would not be called and no completion would follow, so
    // the restore has to be ended here. Failures of other requests leave it running.
    if (restoring && request == pendingRequestId)
    {
        restoring = false;
        pendingRequestId = -1;
    }
    // The request in flight has ended: the queue may send the next one.
    activeRequestId = -1;
    ProductRequestFailed.Raise(request, error, code);
    // Even a refused start request shows the store answering again.
    if (EndRestart(request))
        OnStoreReady();
    else
        Refresh();
}

// The single way in for paid products, whether just bought, restored or delivered late. The order
// matters: the flags are read before they are cleared, the product is granted before listeners
// hear of it, and it is recorded last because that may retire it.
void StoreController::OnPurchaseSucceeded(Transaction* transaction)
{
    if (!transaction)
        return;
    String* productId = transaction->productIdentifier;
    const bool contentPack = IsContentPackProduct(productId);
    // A success nobody here asked for: a purchase finished after a restart or
    // whose answer was lost. The player paid, so it is granted like any other.
    const bool unsolicited = !restoring && !purchasePending && !restoreWithOverlay;
    // A restore reports products the player may still have, and granting them again would repeat
    // their currency and purchase records. Packs are exempt from this check and go on to be
    // granted.
    if (!contentPack && restoring && ProfileOwnsProduct(productId))
        return;
    if (unsolicited)
        DravikLog::LogInfo(LogTag(), ZSTR("Granting {0}, bought without a purchase of this run"), productId);
    if (restoring)
        restoredItems->Add(zelkor::New<RestoredItem>(ItemName(productId), productId));
    purchasePending = false;
    if (productId && !ownedProductIds->Contains(productId))
        ownedProductIds->Add(productId);
    GrantProduct(productId, transaction);
    // An unsolicited success opened no overlay, so one that is showing belongs to something else
    // and is left alone.
    if (!unsolicited)
        HideOverlay();
    // During a restore started by StartRestore the packs are queued by OnRestoreCompleted instead,
    // from the collected items.
    if (contentPack && !restoring && !pendingDeliveries->Contains(productId))
        pendingDeliveries->Add(productId);
    // A restore with the indicator stays silent for single products and is announced once, through
    // RestoreCompleted.
    if (!restoreWithOverlay)
        PurchaseSucceeded.Raise(transaction);
    RecordPurchase(productId);
    StartPurchaseSound();
    Refresh();
}

void StoreController::OnPurchaseFailed(String* error, int32_t code)
{
    // A failure that no purchase or indicated restore was waiting for is neither logged to
    // analytics nor allowed to close the overlay. Listeners are told in either case.
    if (purchasePending || restoreWithOverlay)
    {
        purchasePending = false;
        GameAnalytics::LogEvent(ZSTR("store_purchase_failed"), nullptr);
        HideOverlay();
    }
    PurchaseFailed.Raise(error, code);
    Refresh();
}

// Serves cancelled and deferred purchases alike. A missing transaction is logged and recorded with
// an empty product id.
void StoreController::OnPurchaseCancelled(Transaction* transaction)
{
    if (purchasePending || restoreWithOverlay)
    {
        purchasePending = false;
        String* productId = transaction ? transaction->productIdentifier : String::Empty();
        GameAnalytics::LogEvent(ZSTR("store_purchase_cancelled"), OneEntry("product", productId));
        if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
            profile->RecordCancelledPurchase(productId);
        HideOverlay();
    }
    PurchaseCancelled.Raise(transaction);
    Refresh();
}

// A completion is accepted for a restore with the indicator or for one begun by StartRestore, and
// ignored if neither is under way. Just the second kind builds a report.
void StoreController::OnRestoreCompleted()
{
    if (restoreWithOverlay)
    {
        restoreWithOverlay = false;
        HideOverlay();
        Dravik::ActivityViewService::Hide(true);
    }
    else if (!restoring)
        return;
    // Raised while restoring is still set and the restored items are still listed; both are
    // cleared further down, after the report.
    RestoreCompleted.Raise();
    if (restoring)
    {
        DravikLog::LogInfo(LogTag(), ZSTR("The restore of purchases completed"));
        if (restoredItems->Count() > 0)
        {
            auto* text = zelkor::New<System::Text::StringBuilder>();
            text->Append(ZSTR("Restored:"));
            for (RestoredItem* entry : *restoredItems)
            {
                if (!entry->name || entry->name->Length() == 0)
                    continue;
                // The separator goes before each name, so two items named "Red Hat" and "Cape"
                // give "Restored: / Red Hat / Cape".
                text->Append(ZSTR(" / "));
                text->Append(entry->name);
                // The product decides whether a delivery follows, not the item's name.
                if (IsContentPackProduct(entry->productId) && !pendingDeliveries->Contains(entry->productId))
                    pendingDeliveries->Add(entry->productId);
            }
            String* report = text->ToString();
            // The report is passed as an argument and not as the format itself, so braces in a
            // product's name are not read as placeholders.
            DravikLog::LogInfo(LogTag(), ZSTR("{0}"), report);
            Dravik::RestoreReport::Report(report, kRestoreReportFlag);
        }
        DravikLog::LogInfo(LogTag(), ZSTR("The restore of purchases ended"));
        restoring = false;
        restoredItems->Clear();
    }
    Refresh();
}

void StoreController::OnRestoreFailed(String* error, int32_t code)
{
    // Both the modal overlay from BuyItem and the activity view from RestorePurchases have to go,
    // or the player would stay locked out of the shop after a failed restore.
    if (restoreWithOverlay)
    {
        restoreWithOverlay = false;
        HideOverlay();
        Dravik::ActivityViewService::Hide(true);
    }
    RestoreFailed.Raise(error, code);
    Refresh();
}

// Used for finished and failed deliveries, so a failure also takes the product off the pending
// list and frees the current slot. The slot is cleared just when it holds this product, compared
// without regard to case, so an answer about another product does not disturb it. A null id
// changes nothing.
void StoreController::EndDelivery(String* productId)
{
    if (currentProductId && productId &&
        String::Equals(currentProductId, productId, System::StringComparison::OrdinalIgnoreCase))
        currentProductId = String::Empty();
    if (productId)
        pendingDeliveries->Remove(productId);
}

void StoreController::OnDeliveryFinished(String* productId, Transaction* data)
{
    // The bookkeeping comes first, so listeners and Refresh already see the delivery as ended.
    EndDelivery(productId);
    DeliveryFinished.Raise(productId, data);
    Refresh();
}

void StoreController::OnDeliveryFailed(String* productId, String* request, int32_t code)
{
    // The product is off the pending list before the event is raised, so a listener that wants
    // another attempt has to queue it again.
    EndDelivery(productId);
    DeliveryFailed.Raise(productId, request, code);
    Refresh();
}

} // namespace Quenmoor
