// StoreController: the built-in catalogue of store item infos, retiring used
// one-time products and the queue that sends product requests and purchases
// to the store manager one at a time.
#include "Game/Store/StoreController.h"

#include "Game/Services/Notifications/LocalNotifications.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Store/OfferCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

// One row of the built-in table. BuildCatalogue turns it into a StoreProduct wrapped in a
// StoreItemInfo, using product as the number that ProductId maps to a store id.
struct PaidItem
{
    int32_t product;
    PaymentKind payment;
    int32_t coins;
    int32_t gems;
    int32_t priceLevel;
    bool oneTime;
    bool flagG;
    // What the store's rows call the item: each pack by what it grants, so
    // the bank's rows can be told apart.
    const char* title;
};

// Product 0 is the action product. A pack paid through the platform store
// lists the currency it grants as its prices.
constexpr PaidItem kPaidItems[] = {
    {9, PaymentKind::StorePurchase, 5000, 5, 5, true, true, "Starter Pack"},
    {10, PaymentKind::StorePurchase, 0, 0, 5, true, false, "Special Pack"},
    {1, PaymentKind::StorePurchase, 5000, 0, 1, false, false, "5,000 Coins"},
    {2, PaymentKind::StorePurchase, 50000, 0, 5, false, false, "50,000 Coins"},
    {3, PaymentKind::StorePurchase, 240000, 0, 20, false, false, "240,000 Coins"},
    {4, PaymentKind::StorePurchase, 650000, 0, 50, false, false, "650,000 Coins"},
    {5, PaymentKind::StorePurchase, 0, 5, 1, false, false, "5 Gems"},
    {6, PaymentKind::StorePurchase, 0, 50, 5, false, false, "50 Gems"},
    {7, PaymentKind::StorePurchase, 0, 110, 10, false, false, "110 Gems"},
    {8, PaymentKind::StorePurchase, 0, 240, 20, false, false, "240 Gems"},
    {0, PaymentKind::ControllerAction, 0, 0, 0, false, false, "Restore purchases"},
};

} // namespace

StoreController::ItemCallback* StoreController::ItemUsedCallback = nullptr;
bool StoreController::StoreOption = false;
Dravik::StoreManager::SimpleHandler* StoreController::RefreshCallback = nullptr;

// The option is set even for a null controller; everything after it needs one. Both offer
// components are added before BuildCatalogue because it hands them to the builders of their items.
void StoreController::Initialize(StoreController* controller)
{
    Dravik::StoreManager::SetOption(StoreOption);
    if (!controller)
        return;
    controller->AddOfferCatalog();
    controller->AddRewardedVideoOffer();
    controller->BuildCatalogue();
    controller->WireStoreEvents();
    // The sale notices are booked whenever the notification service asks
    // for its notifications; a second start-up does not book them twice.
    using Notifications = Dravik::LocalNotifications;
    auto* handler = Notifications::ScheduleHandler::Bind<&StoreController::ScheduleNotifications>(controller);
    // Removing before combining keeps a single entry: on a second start-up Remove takes out the
    // equal handler that Combine then puts back, and on the first there is nothing to take out.
    Notifications::ScheduleCallback = Notifications::ScheduleHandler::Remove(Notifications::ScheduleCallback, handler);
    Notifications::ScheduleCallback = Notifications::ScheduleHandler::Combine(Notifications::ScheduleCallback, handler);
    // The store service starts once, now that its ready notice has a
    // listener; the store screens wait for that notice.
    Dravik::StoreManager::Init(String::Empty());
}

String* StoreController::LinkOfferId()
{
    return OfferCatalog::LinkOfferItemId();
}

void StoreController::AddOfferCatalog()
{
    offerCatalog = get_gameObject()->AddComponent<OfferCatalog>();
    // A failed component is only logged and start-up goes on, so later users have to check IsAlive
    // first, as EnableRewardedVideo and DisableRewardedVideo do.
    if (!offerCatalog.IsAlive())
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The offer catalogue could not be added"));
}

void StoreController::AddRewardedVideoOffer()
{
    rewardedVideoOffer = get_gameObject()->AddComponent<RewardedVideoOffer>();
    if (!rewardedVideoOffer.IsAlive())
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The rewarded video offer could not be added"));
}

void StoreController::EnableRewardedVideo()
{
    if (rewardedVideoOffer.IsAlive())
        rewardedVideoOffer->Subscribe();
}

void StoreController::DisableRewardedVideo()
{
    if (rewardedVideoOffer.IsAlive())
        rewardedVideoOffer->Unsubscribe();
}

// Numbers 1 to 10 name products; 0 and anything else give the empty string. IsBuiltIn loops over
// the same range, so a product added here needs that loop widened too, or its item is treated as
// downloaded and saved.
String* StoreController::ProductId(int32_t number)
{
    switch (number)
    {
    case 1:
        return ZSTR("store.coins.small");
    case 2:
        return ZSTR("store.coins.medium");
    case 3:
        return ZSTR("store.coins.large");
    case 4:
        return ZSTR("store.coins.huge");
    case 5:
        return ZSTR("store.gems.small");
    case 6:
        return ZSTR("store.gems.medium");
    case 7:
        return ZSTR("store.gems.large");
    case 8:
        return ZSTR("store.gems.huge");
    case 9:
        return ZSTR("store.starter");
    case 10:
        return ContentProductId();
    default:
        return String::Empty();
    }
}

// Files an item under its id and lists that id once, so an id already in the list keeps its place.
// A null item, such as a builder with nothing to offer might return, is skipped.
void StoreController::AddCatalogueItem(StoreItemInfo* item, List<String*>* ids)
{
    if (!item)
        return;
    items->Set(item->id, item);
    if (!ids->Contains(item->id))
        ids->Add(item->id);
}

void StoreController::BuildCatalogue()
{
    for (StoreItemInfo* offer : *OfferCatalog::BuildItems(offerCatalog.Get()))
        AddCatalogueItem(offer, offerIds);
    AddCatalogueItem(RewardedVideoOffer::BuildStoreItemInfo(rewardedVideoOffer.Get()), offerIds);
    for (const PaidItem& paid : kPaidItems)
    {
        // ProductId(0) would give the empty string, so the action product takes its id from
        // ActionProductId instead.
        String* id = paid.product == 0 ? ActionProductId() : ProductId(paid.product);
        auto* product = zelkor::New<StoreProduct>();
        product->id = id;
        product->enabled = true;
        product->kind = StoreProductKind::Kind0;
        product->paymentKind = paid.payment;
        product->spriteName = ZSTR("store_pack");
        product->title = String::New(paid.title);
        product->subtitle = ZSTR("More to spend in the store");
        product->detailText = paid.product == 0 ? product->title : ZSTR("Added to your balance at once.");
        // Only amounts above zero become entries: the 5,000 Coins row gets CurrencyKind0 alone,
        // and the restore row gets no prices at all.
        if (paid.coins > 0)
            product->prices->Set(PaymentKind::CurrencyKind0, paid.coins);
        if (paid.gems > 0)
            product->prices->Set(PaymentKind::CurrencyKind1, paid.gems);
        product->oneTime = paid.oneTime;
        product->flagG = paid.flagG;
        auto* item = zelkor::New<StoreItemInfo>(product);
        item->id = id;
        item->priceLevel = paid.priceLevel;
        items->Set(id, item);
        productIds->Add(id);
    }
}

void StoreController::RetireProduct(String* productId)
{
    StoreItemInfo* item = nullptr;
    if (!productId || !items->TryGetValue(productId, item) || !item)
        return;
    for (StoreItemEvent* event : *item->events)
        if (event && event->oneTime)
            event->enabled = false;
    // The content product stays: only the unlock it sells is owned once.
    if (item->product && item->product->oneTime && !String::Equals(productId, ContentProductId()))
        item->product->enabled = false;
}

// Walks the whole item map, not the id lists, so a product that is currently unlisted is asked for
// too. The restore row drops out because its payment kind is ControllerAction.
List<String*>* StoreController::GetStorePurchaseIds()
{
    auto* ids = List<String*>::New();
    for (auto entry : *items)
        if (entry.Value && entry.Value->product && entry.Value->product->paymentKind == PaymentKind::StorePurchase)
            ids->Add(entry.Key);
    return ids;
}

int32_t StoreController::RequestProductInfo(bool includeOwned, bool select)
{
    List<String*>* ids = GetStorePurchaseIds();
    GameDataManager* data = GameDataManager::instance;
    if (includeOwned && data)
        for (String* id : *data->CollectStoreProductIds())
            ids->Add(id);
    // The id is predicted before the request is sent. With nothing numbered yet (-1) it is the
    // store manager's next id; further requests count up from there, so a next id of 7 gives 7, 8
    // and 9. This holds only while the queue is sent in order and no other request takes a number
    // in between.
    lastRequestId = lastRequestId == -1 ? Dravik::StoreManager::PeekNextRequestId() : lastRequestId + 1;
    pendingRequests->Add(zelkor::New<Dravik::ProductRequest>(lastRequestId, ids));
    if (select)
        selectedRequestId = lastRequestId;
    StartQueuePump();
    return lastRequestId;
}

void StoreController::StartQueuePump()
{
    StartCoroutine(QueuePump(this));
}

// Waits one frame before the pass, so calls made in the same frame can all queue their work first.
// Several pumps may be running; RunQueuePass checks the state again for each.
System::Collections::IEnumerator* StoreController::QueuePump(StoreController* controller)
{
    co_yield nullptr;
    controller->RunQueuePass();
}

// Sends at most one thing per pass, so more queued work needs another StartQueuePump. Purchases go
// first: a product request leaves only when the purchase queue is empty and no earlier request is
// active.
void StoreController::RunQueuePass()
{
    if (purchaseBusy)
        return;
    if (purchaseQueue->get_Count() == 0)
    {
        if (pendingRequests->get_Count() == 0 || activeRequestId != -1)
            return;
        Dravik::ProductRequest* request = pendingRequests->get_Item(0);
        pendingRequests->RemoveAt(0);
        // With the queue empty the numbering ends, and the next RequestProductInfo asks the store
        // manager for a fresh id instead of counting on from an old one.
        if (pendingRequests->get_Count() == 0)
            lastRequestId = -1;
        activeRequestId = Dravik::StoreManager::RequestProductData(request->productIdentifiers);
        return;
    }
    // A non-empty currentPurchaseId means a purchase is under way, and the loop is not entered.
    // Null and empty ids are dropped from the front: a queue of an empty id and store.gems.small
    // loses the first and sends the second. The id that was sent stays at the front of the queue.
    while (currentPurchaseId->Length() == 0 && purchaseQueue->get_Count() > 0)
    {
        currentPurchaseId = purchaseQueue->get_Item(0) ? purchaseQueue->get_Item(0) : String::Empty();
        if (currentPurchaseId->Length() > 0)
        {
            Dravik::StoreManager::PurchaseProduct(currentPurchaseId, 1);
            break;
        }
        purchaseQueue->RemoveAt(0);
    }
}

void StoreController::Refresh()
{
    if (RefreshCallback)
        RefreshCallback->Invoke();
    if (productRequestsEnabled)
        RequestProductInfo(true, true);
    // Needed even when product requests are disabled, since purchases may still be waiting in the
    // queue.
    StartQueuePump();
}

void StoreController::Restart()
{
    // While this is set, RunQueuePass returns at once, so neither purchases nor product requests
    // go out during the restart.
    purchaseBusy = true;
    storeReady = false;
    pendingRequests->Clear();
    // The start request's answer, whatever it holds, ends the busy time.
    restartRequestId = Dravik::StoreManager::PeekNextRequestId();
    CallStoreWithEmptyText();
}

void StoreController::CallStoreWithEmptyText()
{
    Dravik::StoreManager::ForwardIntToInstance(GetEmptyText());
}

void StoreController::StartPurchaseSound()
{
    StartCoroutine(PurchaseSoundPump(this));
}

System::Collections::IEnumerator* StoreController::PurchaseSoundPump(StoreController* controller)
{
    // Unscaled: a purchase may finish while the game's time stands still.
    float elapsed = 0.0f;
    // The first yield comes before any time is added, so the frame in which the coroutine was
    // started does not count towards the delay.
    co_yield nullptr;
    for (;;)
    {
        elapsed += OrvexEngine::Time::get_unscaledDeltaTime();
        if (elapsed >= kPurchaseSoundDelay)
            break;
        co_yield nullptr;
    }
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->PlaySound(kPurchaseSoundId, 1.0f, 1.0f, nullptr);
    // The queue moves on only after the delay, and does so even when there is no sound manager to
    // play the sound.
    controller->StartQueuePump();
}

} // namespace Quenmoor
