#pragma once
// StoreKitStoreManager: the store service of this platform. It forwards to
// the plug-in layer (StoreKitManager), listens to its events and turns its
// records into those game logic sees. A purchase is finished only once game
// logic took it: a crash in between brings it back at the next start.
#include "Game/Services/Store/StoreKitManager.h"

namespace Dravik
{

class StoreKitStoreManager final : public StoreManager
{
    ZELKOR_CLASS(StoreKitStoreManager, StoreManager)

    void Ctor();

    void SetLoggingEnabledImpl(bool on) override;
    bool GetLoggingEnabledImpl() override;
    void SetAutoFinishTransactionsImpl(bool on) override;
    bool GetAutoFinishTransactionsImpl() override;
    void InitImpl(System::String* configuration) override;
    bool HasStoreServiceImpl() override;
    void RequestProductDataImpl(StoreList<System::String*>* identifiers) override;
    void PurchaseProductImpl(System::String* productIdentifier, int32_t quantity) override;
    void ConsumeProductImpl(System::String* productIdentifier) override;
    void RestoreCompletedTransactionsImpl() override;

    bool Subscribe();
    bool Unsubscribe();

    void HandleProductList(StoreList<StoreKitProduct*>* products, StoreList<System::String*>* invalidIdentifiers);
    void HandleProductListFailed(System::String* message);
    void HandleRestoreFinished();
    void HandleRestoreFailed(System::String* message);
    void HandlePurchaseSucceeded(StoreKitTransaction* transaction);
    void HandlePurchaseCancelled(StoreKitTransaction* transaction);
    // A purchase waiting for someone's approval reaches game logic as deferred.
    void HandleTransactionUpdated(StoreKitTransaction* transaction);
    void HandlePurchaseFailed(System::String* message);

    static DravikStore::DravikStoreTransaction* ToStoreTransaction(StoreKitTransaction* transaction);
    static int32_t MapState(int32_t state);

    static System::String* PaymentsDisabledText();
    static System::String* NotDeliveredText();
    // Forgets the transactions of this run (tests).
    static void ResetForTests();

    // This run's transactions that reached game logic, and the purchases
    // delivered and not consumed yet; they outlive the component.
    static StoreList<System::String*>* deliveredTransactions;
    static StoreList<DravikStore::DravikStoreTransaction*>* unconsumedPurchases;

    bool subscribed;
};

} // namespace Dravik
