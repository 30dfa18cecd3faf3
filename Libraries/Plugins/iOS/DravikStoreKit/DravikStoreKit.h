#pragma once
// The store plug-in's bridge functions over the in-app purchase layer
// (Platform/Store). Answers go to the object "DravikStoreKitManager" as
// messages with one string argument. Strings cross as zero-terminated UTF-8.
#include <functional>
#include <string>

extern "C"
{

    bool DravikStoreKit_CanMakePayments();
    void DravikStoreKit_FinishPendingTransactions();
    void DravikStoreKit_FinishTransaction(const char* transactionIdentifier);
    bool DravikStoreKit_GetAutoFinishTransactions();
    bool DravikStoreKit_GetLoggingEnabled();
    void DravikStoreKit_Init(bool logging);
    const char* DravikStoreKit_NoOp(const char* text);
    void DravikStoreKit_PurchaseProduct(const char* productIdentifier, int quantity);
    void DravikStoreKit_RequestProductData(const char* identifiersJson);
    void DravikStoreKit_RestoreCompletedTransactions();
    void DravikStoreKit_SetAutoFinishTransactions(bool on);
    void DravikStoreKit_SetLoggingEnabled(bool on);
}

namespace DravikPlugins
{

// Where the plug-in's messages go: the engine's send-message queue unless a
// test takes them (object name, method name, argument). Called on the store
// layer's worker thread and on the caller's.
using StoreKitMessageSink = std::function<void(const char*, const char*, const char*)>;
void SetStoreKitMessageSink(StoreKitMessageSink sink);

// The transactions the plug-in keeps while auto-finish is off.
size_t StoreKitPendingCount();

// Back to a process that never called Init: flags as at start, no products,
// no pending transactions; the observer leaves the store layer.
void ResetStoreKitForTests();

} // namespace DravikPlugins
