#pragma once
// StoreManager: the in-app store service game logic talks to. Every answer
// comes back later through one of its static callback lists. Product-data
// requests wait in a queue so that one at a time is with the platform store;
// onProductRequestStarted hears each one as it goes to the platform.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace System::Collections::Generic
{
template <class T> class List;
}

enum class StoreTransactionState : int32_t
{
    None = -1,
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
};
ZELKOR_ENUM(StoreTransactionState);

namespace DravikStore
{

class DravikStoreTransaction final : public System::Object
{
    ZELKOR_CLASS(DravikStoreTransaction, System::Object)

    void Ctor();

    System::String* productIdentifier;
    System::String* transactionIdentifier;
    StoreTransactionState state;
};

} // namespace DravikStore

namespace Dravik
{

template <class T> using StoreList = System::Collections::Generic::List<T>;

class StoreProduct final : public System::Object
{
    ZELKOR_CLASS(StoreProduct, System::Object)

    void Ctor();
    System::String* ToString() override;

    System::String* productIdentifier;
    System::String* title;
    System::String* description;
    System::String* formattedPrice;
};

class ProductRequest final : public System::Object
{
    ZELKOR_CLASS(ProductRequest, System::Object)

    // ArgumentNullException for a null sequence.
    void Ctor(int32_t requestId, StoreList<System::String*>* identifiers);

    int32_t id;
    StoreList<System::String*>* productIdentifiers;
};

class StoreManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(StoreManager, OrvexEngine::ZelkorBehaviour)

    using SimpleHandler = System::Delegate<void()>;
    using ResultHandler = System::Delegate<void(System::String*, int32_t)>;
    using FourArgHandler = System::Delegate<void(int32_t, StoreList<StoreProduct*>*, StoreList<System::Object*>*,
                                                 StoreList<System::String*>*)>;
    using ThreeArgHandler = System::Delegate<void(int32_t, System::String*, int32_t)>;
    using TransactionHandler = System::Delegate<void(DravikStore::DravikStoreTransaction*)>;
    using ProductTransactionHandler = System::Delegate<void(System::String*, DravikStore::DravikStoreTransaction*)>;
    using ProductErrorHandler = System::Delegate<void(System::String*, System::String*, int32_t)>;
    // (request id, number of product identifiers)
    using RequestStartedHandler = System::Delegate<void(int32_t, int32_t)>;

    void Ctor();

    // Virtual operations; the base answers every request with a failure, as
    // on a platform without a store.
    virtual void SetLoggingEnabledImpl(bool on);
    virtual bool GetLoggingEnabledImpl();
    virtual void SetAutoFinishTransactionsImpl(bool on);
    virtual bool GetAutoFinishTransactionsImpl();
    virtual void InitImpl(System::String* configuration);
    virtual bool HasStoreServiceImpl();
    virtual void RequestProductDataImpl(StoreList<System::String*>* identifiers);
    virtual void PurchaseProductImpl(System::String* productIdentifier, int32_t quantity);
    virtual void ConsumeProductImpl(System::String* productIdentifier);
    virtual void RestoreCompletedTransactionsImpl();

    static StoreManager* GetInstance();
    static void SetLoggingEnabled(bool on);
    // Kept for the next instance and handed to the live one (its logging
    // switch); never makes an instance.
    static void SetOption(bool on);
    static bool GetLoggingEnabled();
    static void SetAutoFinishTransactions(bool on);
    static bool GetAutoFinishTransactions();
    static void Init(System::String* configuration);
    static bool HasStoreService();
    static int32_t RequestProductData(StoreList<System::String*>* identifiers);
    static void PurchaseProduct(System::String* productIdentifier, int32_t quantity);
    static void ConsumeProduct(System::String* productIdentifier);
    static void RestoreCompletedTransactions();
    static bool HasPendingProductRequests();
    static int32_t GetLastRequestId();
    static int32_t PeekNextRequestId();
    static void RaiseStoreSignal();
    // Forwards to the live instance a product-data request for the value
    // (none for an empty value, as a restore uses it); nothing without one.
    static void ForwardIntToInstance(System::String* value);

    int32_t NextRequestId();
    void ReportProductData(StoreList<StoreProduct*>* products, StoreList<System::Object*>* records,
                           StoreList<System::String*>* invalidIdentifiers);
    void ReportProductDataFailure(System::String* message, int32_t code);

    static System::String* NotSupportedText();
    static System::String* GeneralNotSupportedText();

    // Instance and callback lists cleared, logging back on.
    static void ResetForTests();

    static System::String* logTag;
    static SimpleHandler* onStoreReady;
    static ResultHandler* onStoreUnavailable;
    static FourArgHandler* onProductDataReceived;
    static ThreeArgHandler* onProductDataFailed;
    static TransactionHandler* onPurchaseSucceeded;
    static TransactionHandler* onPurchaseCancelled;
    static TransactionHandler* onPurchaseDeferred;
    static RequestStartedHandler* onProductRequestStarted;
    static ResultHandler* onPurchaseFailed;
    static SimpleHandler* onRestoreFinished;
    static ResultHandler* onRestoreFailed;
    static ProductTransactionHandler* onConsumeSucceeded;
    static ProductErrorHandler* onConsumeFailed;
    static SimpleHandler* onStoreSignal;
    static zelkor::EngineRef<StoreManager> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool loggingEnabled;
    static bool option;

    int32_t lastRequestId;
    StoreList<ProductRequest*>* pendingRequests;

private:
    // Answers the head request and hands on the next, also when a handler
    // raised: a stuck head would starve every later request.
    template <class Raise> void AnswerHead(const Raise& raise);
    // Hands a request to the platform store, after telling the listeners.
    void SendRequest(ProductRequest* request);
};

// Calls the list when it is not empty.
template <class D, class... A> void RaiseList(D* list, A... arguments)
{
    if (list)
        list->Invoke(arguments...);
}

} // namespace Dravik
