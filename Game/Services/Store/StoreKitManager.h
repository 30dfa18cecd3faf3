#pragma once
// StoreKitManager: the component on "DravikStoreKitManager" that receives the
// store plug-in's messages, parses them into records and raises its static
// events. Its static functions forward requests to the platform subclass
// (StoreKitBinding), which calls the plug-in.
#include "Game/Services/Store/StoreManager.h"

enum class StoreKitTransactionState : int32_t
{
    None = -1, // a state text the plug-in layer does not know
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
    Deferred = 4,
};
ZELKOR_ENUM(StoreKitTransactionState);

namespace Dravik
{

class StoreKitProduct final : public System::Object
{
    ZELKOR_CLASS(StoreKitProduct, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(StoreList<System::String*>* list);
    // Exactly eight elements, else nothing changes.
    bool FromList(StoreList<System::String*>* list);
    StoreList<System::String*>* ToList();

    System::String* productIdentifier;
    System::String* title;
    System::String* description;
    System::String* price;
    System::String* currencySymbol;
    System::String* currencyCode;
    System::String* formattedPrice;
    System::String* countryCode;
};

class StoreKitTransaction final : public System::Object
{
    ZELKOR_CLASS(StoreKitTransaction, System::Object)

    void Ctor();
    void Ctor(StoreList<System::String*>* list);
    // Exactly three elements, else nothing changes. A state text that names
    // no member gives None.
    bool FromList(StoreList<System::String*>* list);
    StoreList<System::String*>* ToList();

    static StoreKitTransactionState ParseState(System::String* text);
    static System::String* StateName(StoreKitTransactionState state);

    System::String* productIdentifier;
    System::String* transactionIdentifier;
    StoreKitTransactionState state;
};

class StoreKitManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(StoreKitManager, OrvexEngine::ZelkorBehaviour)

    using ProductListHandler = System::Delegate<void(StoreList<StoreKitProduct*>*, StoreList<System::String*>*)>;
    using MessageHandler = System::Delegate<void(System::String*)>;
    using TransactionHandler = System::Delegate<void(StoreKitTransaction*)>;
    using SimpleHandler = System::Delegate<void()>;

    void Ctor() { ZelkorBehaviour::Ctor(); }

    virtual void SetLoggingEnabledImpl(bool on);
    virtual bool GetLoggingEnabledImpl();
    virtual void SetAutoFinishTransactionsImpl(bool on);
    virtual bool GetAutoFinishTransactionsImpl();
    virtual void InitImpl(bool logging);
    virtual bool CanMakePaymentsImpl();
    virtual void RequestProductDataImpl(StoreList<System::String*>* identifiers);
    virtual void PurchaseProductImpl(System::String* productIdentifier, int32_t quantity);
    virtual void FinishPendingTransactionsImpl();
    virtual void FinishTransactionImpl(System::String* transactionIdentifier);
    virtual void RestoreCompletedTransactionsImpl();
    virtual void NoOpImpl(System::String* text);

    static StoreKitManager* GetInstance();
    static void SetLoggingEnabled(bool on);
    static bool GetLoggingEnabled();
    static void SetAutoFinishTransactions(bool on);
    static bool GetAutoFinishTransactions();
    static void Init(bool logging);
    static bool CanMakePayments();
    static void RequestProductData(StoreList<System::String*>* identifiers);
    static void PurchaseProduct(System::String* productIdentifier, int32_t quantity);
    static void FinishPendingTransactions();
    static void FinishTransaction(System::String* transactionIdentifier);
    static void RestoreCompletedTransactions();
    static void NoOp(System::String* text);
    // A text that does not parse, or no list, leaves the new transaction as
    // it is made.
    static StoreKitTransaction* ParseTransaction(System::String* text);

    // The plug-in's messages.
    void OnProductListReceived(System::String* text);
    void OnProductListRequestFailed(System::String* text);
    void OnTransactionUpdated(System::String* text);
    void OnTransactionNotice(System::String* text);
    void OnPurchaseFailed(System::String* text);
    void OnPurchaseCancelled(System::String* text);
    void OnRestoreTransactionsFinished(System::String* text);
    void OnRestoreTransactionsFailed(System::String* text);

    static System::String* FailureSuffix();
    static System::String* ProductReplyPrefix();

    static void ResetForTests();

    static System::String* logTag;
    static zelkor::EngineRef<StoreKitManager> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool loggingEnabled;
    static ProductListHandler* onProductListReceived;
    static MessageHandler* onProductListRequestFailed;
    static TransactionHandler* onTransactionUpdated;
    static TransactionHandler* onPurchasing;
    static TransactionHandler* onTransactionNotice;
    static TransactionHandler* onPurchaseSucceeded;
    static MessageHandler* onPurchaseFailed;
    static TransactionHandler* onPurchaseCancelled;
    static SimpleHandler* onRestoreTransactionsFinished;
    static MessageHandler* onRestoreTransactionsFailed;

private:
    // Failed and cancelled transactions have nothing to credit: they are
    // finished at once when the plug-in keeps them.
    static void FinishClosed(StoreKitTransaction* transaction);
};

} // namespace Dravik
