/*
 * Connects the game-facing store interface to the StoreKit plug-in layer in both directions.
 * Requests from StoreManager's static functions arrive in the Impl overrides and go on to
 * StoreKitManager; answers come back through StoreKitManager's static events to the Handle
 * methods, which convert the records and raise StoreManager's events. InitImpl has to run first,
 * because it subscribes those handlers. Two static lists remember which transactions game logic
 * already received and which purchases can still be consumed.
 */
#include "Game/Services/Store/StoreKitStoreManager.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

ZELKOR_REGISTER_CLASS(Dravik::StoreKitStoreManager, "Dravik", "StoreKitStoreManager", "Game")
{
    ZELKOR_FIELD(subscribed, Private);
    ZELKOR_STATIC_FIELD(deliveredTransactions, Private);
    ZELKOR_STATIC_FIELD(unconsumedPurchases, Private);
    ZELKOR_METHOD(Subscribe);
    ZELKOR_METHOD(Unsubscribe);
}

using DravikStore::DravikStoreTransaction;
using System::String;

namespace Dravik
{

StoreList<String*>* StoreKitStoreManager::deliveredTransactions;
StoreList<DravikStoreTransaction*>* StoreKitStoreManager::unconsumedPurchases;

namespace
{
// Made on first use, so the static may be null at start and after ResetForTests; go through this
// accessor instead of reading the static directly.
StoreList<String*>* Delivered()
{
    if (!StoreKitStoreManager::deliveredTransactions)
        StoreKitStoreManager::deliveredTransactions = StoreList<String*>::New();
    return StoreKitStoreManager::deliveredTransactions;
}

StoreList<DravikStoreTransaction*>* Unconsumed()
{
    if (!StoreKitStoreManager::unconsumedPurchases)
        StoreKitStoreManager::unconsumedPurchases = StoreList<DravikStoreTransaction*>::New();
    return StoreKitStoreManager::unconsumedPurchases;
}
} // namespace

void StoreKitStoreManager::Ctor()
{
    StoreManager::Ctor();
    subscribed = false;
}

// Sent with onStoreUnavailable when the plug-in says payments cannot be made.
String* StoreKitStoreManager::PaymentsDisabledText()
{
    return ZSTR("Payments are disabled on this device");
}

// One text for both cases, because ConsumeProductImpl only sees that no entry matches and cannot
// tell a product never delivered from one already consumed.
String* StoreKitStoreManager::NotDeliveredText()
{
    return ZSTR("The product was not delivered in this run, or is consumed already");
}

// The flag lives in StoreKitManager, and the getter reads it back from there. StoreManager's own
// loggingEnabled is just the fallback for when no manager is alive.
void StoreKitStoreManager::SetLoggingEnabledImpl(bool on)
{
    StoreKitManager::SetLoggingEnabled(on);
}

bool StoreKitStoreManager::GetLoggingEnabledImpl()
{
    return StoreKitManager::GetLoggingEnabled();
}

// InitImpl switches this off, so a caller who wants it on must set it after Init. While it is on,
// HandlePurchaseSucceeded leaves finishing to the plug-in layer.
void StoreKitStoreManager::SetAutoFinishTransactionsImpl(bool on)
{
    StoreKitManager::SetAutoFinishTransactions(on);
}

bool StoreKitStoreManager::GetAutoFinishTransactionsImpl()
{
    return StoreKitManager::GetAutoFinishTransactions();
}

// The configuration argument is ignored. Running this again adds no second set of handlers, since
// Subscribe returns early, but it does switch automatic finishing off again and reports ready or
// unavailable once more.
void StoreKitStoreManager::InitImpl(String*)
{
    // Handlers come first: a message that arrives during StoreKitManager::Init would otherwise
    // find no listener here.
    Subscribe();
    // Before the plug-in's observer exists: transactions left from the last
    // run arrive as soon as it does, and must wait for game logic.
    StoreKitManager::SetAutoFinishTransactions(false);
    StoreKitManager::Init(StoreManager::GetLoggingEnabled());
    if (StoreKitManager::CanMakePayments())
        RaiseList(onStoreReady);
    else
        RaiseList(onStoreUnavailable, PaymentsDisabledText(), -1);
}

// Tells that a store exists on this platform, not that the user may pay; disabled payments are
// reported by InitImpl through onStoreUnavailable.
bool StoreKitStoreManager::HasStoreServiceImpl()
{
    return true;
}

// Called by SendRequest for the request at the head of the queue. The answer comes later through
// HandleProductList or HandleProductListFailed, so without a subscription the head is not answered
// and the requests behind it wait.
void StoreKitStoreManager::RequestProductDataImpl(StoreList<String*>* identifiers)
{
    StoreKitManager::RequestProductData(identifiers);
}

void StoreKitStoreManager::PurchaseProductImpl(String* productIdentifier, int32_t quantity)
{
    StoreKitManager::PurchaseProduct(productIdentifier, quantity);
}

// Works on this run's memory only and does not call the plug-in. One call uses up one purchase,
// the oldest that matches: with two deliveries of the same product listed, the first two calls
// succeed and the third raises onConsumeFailed.
void StoreKitStoreManager::ConsumeProductImpl(String* productIdentifier)
{
    StoreList<DravikStoreTransaction*>* purchases = Unconsumed();
    for (int32_t i = 0; i < purchases->Count(); ++i)
    {
        DravikStoreTransaction* purchase = (*purchases)[i];
        if (!String::Equals(purchase->productIdentifier, productIdentifier))
            continue;
        // Taken out before the event is raised, so a handler that consumes the same product again
        // cannot match this entry twice. The return below also matters, as the loop index is stale
        // after the removal.
        purchases->RemoveAt(i);
        auto* consumed = zelkor::New<DravikStoreTransaction>();
        consumed->productIdentifier = productIdentifier;
        consumed->transactionIdentifier = purchase->transactionIdentifier;
        consumed->state = StoreTransactionState::Purchased;
        RaiseList(onConsumeSucceeded, productIdentifier, consumed);
        return;
    }
    RaiseList(onConsumeFailed, productIdentifier, NotDeliveredText(), -1);
}

void StoreKitStoreManager::RestoreCompletedTransactionsImpl()
{
    StoreKitManager::RestoreCompletedTransactions();
}

// Adds this component to StoreKitManager's static events. The flag keeps a second call from
// combining the handlers again, which would make one message arrive twice. A handler added here
// needs its counterpart in Unsubscribe.
bool StoreKitStoreManager::Subscribe()
{
    if (subscribed)
        return true;
    StoreKitManager::onProductListReceived = StoreKitManager::ProductListHandler::Combine(
        StoreKitManager::onProductListReceived,
        StoreKitManager::ProductListHandler::Bind<&StoreKitStoreManager::HandleProductList>(this));
    StoreKitManager::onProductListRequestFailed = StoreKitManager::MessageHandler::Combine(
        StoreKitManager::onProductListRequestFailed,
        StoreKitManager::MessageHandler::Bind<&StoreKitStoreManager::HandleProductListFailed>(this));
    StoreKitManager::onRestoreTransactionsFinished = StoreKitManager::SimpleHandler::Combine(
        StoreKitManager::onRestoreTransactionsFinished,
        StoreKitManager::SimpleHandler::Bind<&StoreKitStoreManager::HandleRestoreFinished>(this));
    StoreKitManager::onRestoreTransactionsFailed = StoreKitManager::MessageHandler::Combine(
        StoreKitManager::onRestoreTransactionsFailed,
        StoreKitManager::MessageHandler::Bind<&StoreKitStoreManager::HandleRestoreFailed>(this));
    StoreKitManager::onPurchaseSucceeded = StoreKitManager::TransactionHandler::Combine(
        StoreKitManager::onPurchaseSucceeded,
        StoreKitManager::TransactionHandler::Bind<&StoreKitStoreManager::HandlePurchaseSucceeded>(this));
    StoreKitManager::onPurchaseCancelled = StoreKitManager::TransactionHandler::Combine(
        StoreKitManager::onPurchaseCancelled,
        StoreKitManager::TransactionHandler::Bind<&StoreKitStoreManager::HandlePurchaseCancelled>(this));
    StoreKitManager::onPurchaseFailed = StoreKitManager::MessageHandler::Combine(
        StoreKitManager::onPurchaseFailed,
        StoreKitManager::MessageHandler::Bind<&StoreKitStoreManager::HandlePurchaseFailed>(this));
    StoreKitManager::onTransactionUpdated = StoreKitManager::TransactionHandler::Combine(
        StoreKitManager::onTransactionUpdated,
        StoreKitManager::TransactionHandler::Bind<&StoreKitStoreManager::HandleTransactionUpdated>(this));
    subscribed = true;
    return true;
}

// Gives false when there was nothing to remove. Each Remove builds a fresh delegate, so it depends
// on delegates comparing equal by target and method, not by identity; both must match those bound
// in Subscribe. The static events refer to this component until this runs.
bool StoreKitStoreManager::Unsubscribe()
{
    if (!subscribed)
        return false;
    StoreKitManager::onProductListReceived = StoreKitManager::ProductListHandler::Remove(
        StoreKitManager::onProductListReceived,
        StoreKitManager::ProductListHandler::Bind<&StoreKitStoreManager::HandleProductList>(this));
    StoreKitManager::onProductListRequestFailed = StoreKitManager::MessageHandler::Remove(
        StoreKitManager::onProductListRequestFailed,
        StoreKitManager::MessageHandler::Bind<&StoreKitStoreManager::HandleProductListFailed>(this));
    StoreKitManager::onRestoreTransactionsFinished = StoreKitManager::SimpleHandler::Remove(
        StoreKitManager::onRestoreTransactionsFinished,
        StoreKitManager::SimpleHandler::Bind<&StoreKitStoreManager::HandleRestoreFinished>(this));
    StoreKitManager::onRestoreTransactionsFailed = StoreKitManager::MessageHandler::Remove(
        StoreKitManager::onRestoreTransactionsFailed,
        StoreKitManager::MessageHandler::Bind<&StoreKitStoreManager::HandleRestoreFailed>(this));
    StoreKitManager::onPurchaseSucceeded = StoreKitManager::TransactionHandler::Remove(
        StoreKitManager::onPurchaseSucceeded,
        StoreKitManager::TransactionHandler::Bind<&StoreKitStoreManager::HandlePurchaseSucceeded>(this));
    StoreKitManager::onPurchaseCancelled = StoreKitManager::TransactionHandler::Remove(
        StoreKitManager::onPurchaseCancelled,
        StoreKitManager::TransactionHandler::Bind<&StoreKitStoreManager::HandlePurchaseCancelled>(this));
    StoreKitManager::onPurchaseFailed = StoreKitManager::MessageHandler::Remove(
        StoreKitManager::onPurchaseFailed,
        StoreKitManager::MessageHandler::Bind<&StoreKitStoreManager::HandlePurchaseFailed>(this));
    StoreKitManager::onTransactionUpdated = StoreKitManager::TransactionHandler::Remove(
        StoreKitManager::onTransactionUpdated,
        StoreKitManager::TransactionHandler::Bind<&StoreKitStoreManager::HandleTransactionUpdated>(this));
    subscribed = false;
    return true;
}

// Only four of the eight product fields go on to game logic; the separate price, currency and
// country texts stop here. The record list is passed empty, and the rejected identifiers go
// through unchanged.
void StoreKitStoreManager::HandleProductList(StoreList<StoreKitProduct*>* products,
                                             StoreList<String*>* invalidIdentifiers)
{
    auto* result = StoreList<StoreProduct*>::New();
    for (StoreKitProduct* product : *products)
    {
        auto* entry = zelkor::New<StoreProduct>();
        entry->productIdentifier = product->productIdentifier;
        entry->title = product->title;
        entry->description = product->description;
        entry->formattedPrice = product->formattedPrice;
        result->Add(entry);
    }
    ReportProductData(result, StoreList<System::Object*>::New(), invalidIdentifiers);
}

// Goes through the queue like a success, so the failed request is removed and the next one is
// sent. The plug-in layer gives only a text, hence the fixed code -1.
void StoreKitStoreManager::HandleProductListFailed(String* message)
{
    ReportProductDataFailure(message, -1);
}

void StoreKitStoreManager::HandleRestoreFinished()
{
    RaiseList(onRestoreFinished);
}

void StoreKitStoreManager::HandleRestoreFailed(String* message)
{
    RaiseList(onRestoreFailed, message, -1);
}

// Delivers a purchase in a fixed order: record its id, let game logic credit it, keep it for
// consumption, then finish it. Finishing must stay last, because a finished transaction is not
// reported again after a crash. A transaction with an empty id skips both the duplicate check and
// the finish. The unqualified onPurchaseSucceeded is StoreManager's event, not the StoreKitManager
// event of the same name that calls this method.
void StoreKitStoreManager::HandlePurchaseSucceeded(StoreKitTransaction* transaction)
{
    DravikStoreTransaction* delivered = ToStoreTransaction(transaction);
    String* id = delivered->transactionIdentifier;
    // The plug-in may report one transaction again (a restore of a purchase
    // still unfinished): game logic credits it once.
    if (!String::IsNullOrEmpty(id))
    {
        if (Delivered()->Contains(id))
        {
            DravikLog::LogWarning(logTag, ZSTR("Transaction {0} was delivered already"), id);
            return;
        }
        // Recorded before the handler runs, so the same transaction reported from within the
        // handler is already seen as a duplicate.
        Delivered()->Add(id);
    }
    // Nobody credited it: it stays unfinished and comes back next start.
    if (!onPurchaseSucceeded)
        return;
    // A raising handler leaves it unfinished as well.
    onPurchaseSucceeded->Invoke(delivered);
    // Other states, such as Restored, are delivered and finished but cannot be consumed.
    if (delivered->state == StoreTransactionState::Purchased)
        Unconsumed()->Add(delivered);
    if (!String::IsNullOrEmpty(id) && !StoreKitManager::GetAutoFinishTransactions())
        StoreKitManager::FinishTransaction(id);
}

// Nothing is recorded or finished here; StoreKitManager finishes cancelled transactions itself.
void StoreKitStoreManager::HandlePurchaseCancelled(StoreKitTransaction* transaction)
{
    RaiseList(onPurchaseCancelled, ToStoreTransaction(transaction));
}

// Passes on deferred transactions only; other states are ignored here, and purchases that succeed,
// fail or are cancelled have their own events.
void StoreKitStoreManager::HandleTransactionUpdated(StoreKitTransaction* transaction)
{
    if (transaction && transaction->state == StoreKitTransactionState::Deferred)
        RaiseList(onPurchaseDeferred, ToStoreTransaction(transaction));
}

void StoreKitStoreManager::HandlePurchaseFailed(String* message)
{
    RaiseList(onPurchaseFailed, message, -1);
}

// The transaction must not be null. The result is a new record, so game logic never holds the
// plug-in layer's own object.
DravikStoreTransaction* StoreKitStoreManager::ToStoreTransaction(StoreKitTransaction* transaction)
{
    auto* result = zelkor::New<DravikStoreTransaction>();
    result->productIdentifier = transaction->productIdentifier;
    result->transactionIdentifier = transaction->transactionIdentifier;
    result->state = static_cast<StoreTransactionState>(MapState(static_cast<int32_t>(transaction->state)));
    return result;
}

// Values 0 to 3 pass unchanged and the rest become -1. Deferred is 4 and so gives -1: listeners
// learn of a deferral from the event onPurchaseDeferred, not from the state.
int32_t StoreKitStoreManager::MapState(int32_t state)
{
    return state >= 0 && state <= 3 ? state : -1;
}

// Clears the two lists only; the subscription and StoreKitManager's state stay as they are.
void StoreKitStoreManager::ResetForTests()
{
    deliveredTransactions = nullptr;
    unconsumedPurchases = nullptr;
}

} // namespace Dravik
