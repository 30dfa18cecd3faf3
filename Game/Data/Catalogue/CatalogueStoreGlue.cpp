// The game data manager's use of the store: learning which feature keys the
// player owns, and the two catalogue lookups the store screens use.
#include "Game/Data/Manager/GameDataManager.h"

#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Store/StoreManager.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;

String* GameDataManager::storeSubscribeFormat()
{
    return ZSTR("Store events subscribed (count was {0})");
}

String* GameDataManager::storeUnsubscribeFormat()
{
    return ZSTR("Store events unsubscribed (count was {0})");
}

// Counts its subscribers: the handlers are attached when the count leaves 0, so a second caller
// does not make events arrive twice. Two subscribes need two unsubscribes before the handlers come
// off.
void GameDataManager::SubscribeStoreEvents()
{
    DravikLog::LogInfo(dataManagerTag(), storeSubscribeFormat(), storeCounter);
    if (storeCounter == 0)
    {
        // The delegates are kept in fields because UnsubscribeStoreEvents has to hand the same
        // ones back.
        storeReadyHandler = System::Delegate<void()>::Bind<&GameDataManager::OnStoreReady>(this);
        storeRejectedHandler =
            System::Delegate<void(int32_t, int32_t)>::Bind<&GameDataManager::OnStoreRequestRejected>(this);
        storeProductsHandler =
            std::remove_pointer_t<decltype(storeProductsHandler)>::Bind<&GameDataManager::OnStoreProductsReceived>(
                this);
        storeFailedHandler =
            std::remove_pointer_t<decltype(storeFailedHandler)>::Bind<&GameDataManager::OnStoreRequestFailed>(this);
        StoreController::StoreReady += storeReadyHandler;
        StoreController::ProductRequestRejected += storeRejectedHandler;
        StoreController::ProductsReceived += storeProductsHandler;
        StoreController::ProductRequestFailed += storeFailedHandler;
    }
    ++storeCounter;
}

void GameDataManager::UnsubscribeStoreEvents()
{
    DravikLog::LogInfo(dataManagerTag(), storeUnsubscribeFormat(), storeCounter);
    // Below 0 a later subscribe would never attach again.
    if (storeCounter <= 0)
        return;
    if (--storeCounter > 0)
        return;
    StoreController::StoreReady -= storeReadyHandler;
    StoreController::ProductRequestRejected -= storeRejectedHandler;
    StoreController::ProductsReceived -= storeProductsHandler;
    StoreController::ProductRequestFailed -= storeFailedHandler;
}

GameDataManager::TextList* GameDataManager::CollectStoreProductIds()
{
    auto* ids = TextList::New();
    for (ContentItem* item : *ContentItems())
        if (!String::IsNullOrEmpty(item->featureKey))
            ids->Add(item->featureKey);
    return ids;
}

void GameDataManager::RefreshStoreProducts()
{
    storeProductIds = CollectStoreProductIds();
    if (storeProductIds->Count() > 0)
        RequestStoreProducts();
}

void GameDataManager::RequestStoreProducts()
{
    // Set before the ready test, as OnStoreReady returns at once without it. When the store is not
    // ready yet, the flag stays set and the StoreReady event sends the query later.
    storeRequestPending = true;
    // The store's ready notice comes once, when it starts: a request made
    // after it goes out at once.
    StoreController* store = GameRegistry::storeComponent.Get();
    if (store && store->IsStoreReady())
        OnStoreReady();
    else
        StoreController::CallStoreWithEmptyText();
}

// storeRequestResult is the number of the query in flight, and -1 means none. One query runs at a
// time: a notice during it sends nothing and leaves the pending flag set for a later one.
void GameDataManager::OnStoreReady()
{
    if (!storeRequestPending || storeRequestResult != -1)
        return;
    storeRequestPending = false;
    // The owned-feature query: the store's product request with the owned
    // products' ids.
    StoreController* store = GameRegistry::storeComponent.Get();
    storeRequestResult = store ? store->RequestProductInfo(true, false) : -1;
}

void GameDataManager::OnStoreRequestRejected(int32_t, int32_t)
{
    // Without a query in flight there is nothing to give up, and a waiting request keeps its
    // pending flag.
    if (storeRequestResult == -1)
        return;
    storeRequestPending = false;
    storeRequestResult = -1;
}

void GameDataManager::OnStoreProductsReceived(int32_t requestId,
                                              System::Collections::Generic::List<Dravik::StoreProduct*>* owned,
                                              System::Collections::Generic::List<System::Object*>* second, TextList*)
{
    // Answers to other requests are ignored; the number has to match the one OnStoreReady kept.
    if (requestId != storeRequestResult)
        return;
    if (!ownedFeatureKeys)
        ownedFeatureKeys = TextList::New();
    // Set when a key is new, so an answer that repeats known keys causes no reload. Keys are added
    // here and not taken away.
    bool added = false;
    if (owned)
        for (Dravik::StoreProduct* product : *owned)
            if (product && product->productIdentifier && !ownedFeatureKeys->Contains(product->productIdentifier))
            {
                ownedFeatureKeys->Add(product->productIdentifier);
                added = true;
            }
    if (added)
    {
        // Lists never change during a run: the reload waits for its end.
        GameControllerBase* runner = GameRegistry::gameController.Get();
        if (runner && runner->IsRunActive())
        {
            itemReloadPending = true;
            // A handler that is already set means the run's end is awaited, so a second answer in
            // the same run does not attach it twice.
            if (!runEndedHandler)
            {
                runEndedHandler = System::Delegate<void()>::Bind<&GameDataManager::OnRunEnded>(this);
                runner->add_RunEnded(runEndedHandler);
            }
        }
        else
        {
            ReloadItemConfiguration();
        }
    }
    StoreController* store = GameRegistry::storeComponent.Get();
    if (second && second->Count() > 0 && store)
        store->Restart();
    // Cleared last, so that OnStoreReady sends no new query while this answer is still being
    // handled.
    storeRequestResult = -1;
}

void GameDataManager::OnStoreRequestFailed(int32_t requestId, String*, int32_t)
{
    // A failed query is given up, not repeated; clearing the number lets a later request go out.
    if (requestId == storeRequestResult)
        storeRequestResult = -1;
}

void GameDataManager::OnRunEnded()
{
    // Detached before the field is cleared, since the removal needs the delegate; the null field
    // then lets a later run attach anew.
    if (GameControllerBase* runner = GameRegistry::gameController.Get())
        runner->remove_RunEnded(runEndedHandler);
    runEndedHandler = nullptr;
    if (!itemReloadPending)
        return;
    itemReloadPending = false;
    // Takes effect if IsRunActive is already false when the event arrives, because
    // ReloadItemConfiguration returns early during a run.
    ReloadItemConfiguration();
}

CatalogueObject* GameDataManager::FindCatalogueObjectByFeatureKey(String* key)
{
    if (!instance || !key)
        return nullptr;
    // Objects the engine has destroyed are passed over, and the first one with the key wins.
    for (CatalogueObject* object : *instance->GetCatalogueObjects())
        if (OrvexEngine::Object::op_Implicit(object) && String::Equals(object->featureKey, key))
            return object;
    return nullptr;
}

bool GameDataManager::HasCatalogObject(int32_t id)
{
    return FindCatalogObject(id) != nullptr;
}

} // namespace Quenmoor
