/*
 * Gives game logic one static interface to the store and a set of static events for the answers.
 * Each static request function fetches the singleton, checks that it is alive and calls a virtual
 * Impl method, which the platform subclass overrides; the base versions mostly report that the
 * store is not supported. Product requests are queued and sent one at a time, because the answers
 * carry no request id and are matched to the head of the queue. Answering the head removes it and
 * sends the next.
 */
#include "Game/Services/Store/StoreManager.h"

#include "Game/Services/Platform/ServiceSingleton.h"
#include "Game/Services/Store/StoreKitStoreManager.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"

// There is no Deferred member; such a purchase is announced by the separate event
// onPurchaseDeferred.
ZELKOR_REGISTER_ENUM(StoreTransactionState, "", "StoreTransactionState", "Game")
{
    b.Value("None", StoreTransactionState::None)
        .Value("Purchasing", StoreTransactionState::Purchasing)
        .Value("Purchased", StoreTransactionState::Purchased)
        .Value("Failed", StoreTransactionState::Failed)
        .Value("Restored", StoreTransactionState::Restored);
}

ZELKOR_REGISTER_CLASS(DravikStore::DravikStoreTransaction, "DravikStore", "DravikStoreTransaction", "Game")
{
    ZELKOR_FIELD(productIdentifier, Public);
    ZELKOR_FIELD(transactionIdentifier, Public);
    ZELKOR_FIELD(state, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::StoreProduct, "Dravik", "StoreProduct", "Game")
{
    ZELKOR_FIELD(productIdentifier, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(formattedPrice, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::ProductRequest, "Dravik", "ProductRequest", "Game")
{
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(productIdentifiers, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::StoreManager, "Dravik", "StoreManager", "Game")
{
    ZELKOR_FIELD(lastRequestId, Private);
    ZELKOR_FIELD(pendingRequests, Private);
    ZELKOR_STATIC_FIELD(logTag, Public);
    ZELKOR_STATIC_FIELD(onStoreReady, Public);
    ZELKOR_STATIC_FIELD(onStoreUnavailable, Public);
    ZELKOR_STATIC_FIELD(onProductDataReceived, Public);
    ZELKOR_STATIC_FIELD(onProductDataFailed, Public);
    ZELKOR_STATIC_FIELD(onPurchaseSucceeded, Public);
    ZELKOR_STATIC_FIELD(onPurchaseCancelled, Public);
    ZELKOR_STATIC_FIELD(onPurchaseDeferred, Public);
    ZELKOR_STATIC_FIELD(onProductRequestStarted, Public);
    ZELKOR_STATIC_FIELD(onPurchaseFailed, Public);
    ZELKOR_STATIC_FIELD(onRestoreFinished, Public);
    ZELKOR_STATIC_FIELD(onRestoreFailed, Public);
    ZELKOR_STATIC_FIELD(onConsumeSucceeded, Public);
    ZELKOR_STATIC_FIELD(onConsumeFailed, Public);
    ZELKOR_STATIC_FIELD(onStoreSignal, Public);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(loggingEnabled, Private);
    ZELKOR_STATIC_FIELD(option, Public);
    ZELKOR_METHOD(GetInstance);
    ZELKOR_METHOD(RequestProductData);
    ZELKOR_METHOD(PurchaseProduct);
    ZELKOR_METHOD(ConsumeProduct);
    ZELKOR_METHOD(RestoreCompletedTransactions);
}

using System::String;

namespace DravikStore
{

// The texts start empty rather than null, so a record that is only partly filled can still be
// read.
void DravikStoreTransaction::Ctor()
{
    Object::Ctor();
    productIdentifier = String::Empty();
    transactionIdentifier = String::Empty();
    state = StoreTransactionState::None;
}

} // namespace DravikStore

namespace Dravik
{

String* StoreManager::logTag = ZSTR("StoreManager");
StoreManager::SimpleHandler* StoreManager::onStoreReady;
StoreManager::ResultHandler* StoreManager::onStoreUnavailable;
StoreManager::FourArgHandler* StoreManager::onProductDataReceived;
StoreManager::ThreeArgHandler* StoreManager::onProductDataFailed;
StoreManager::TransactionHandler* StoreManager::onPurchaseSucceeded;
StoreManager::TransactionHandler* StoreManager::onPurchaseCancelled;
StoreManager::TransactionHandler* StoreManager::onPurchaseDeferred;
StoreManager::RequestStartedHandler* StoreManager::onProductRequestStarted;
StoreManager::ResultHandler* StoreManager::onPurchaseFailed;
StoreManager::SimpleHandler* StoreManager::onRestoreFinished;
StoreManager::ResultHandler* StoreManager::onRestoreFailed;
StoreManager::ProductTransactionHandler* StoreManager::onConsumeSucceeded;
StoreManager::ProductErrorHandler* StoreManager::onConsumeFailed;
StoreManager::SimpleHandler* StoreManager::onStoreSignal;
zelkor::EngineRef<StoreManager> StoreManager::instance;
zelkor::EngineRef<OrvexEngine::GameObject> StoreManager::instanceObject;
// Used as the answer of GetLoggingEnabled when no manager is alive, and by the base
// GetLoggingEnabledImpl.
bool StoreManager::loggingEnabled = true;
bool StoreManager::option = false;

namespace
{
// Asks the engine whether the component is alive. A plain null test would not notice an object
// that was destroyed while a pointer to it remained.
bool Exists(StoreManager* manager)
{
    return zelkor::EngineRef<StoreManager>(manager).IsAlive();
}
} // namespace

void StoreProduct::Ctor()
{
    Object::Ctor();
    productIdentifier = String::Empty();
    title = String::Empty();
    description = String::Empty();
    formattedPrice = String::Empty();
}

String* StoreProduct::ToString()
{
    return String::Format(ZSTR("StoreProduct {0}: \"{1}\", \"{2}\", {3}"), productIdentifier, title, description,
                          formattedPrice);
}

// Takes its own copy of the list, since the request may wait in the queue while the caller changes
// or reuses the original. A null list raises ArgumentNullException; an empty one is accepted.
void ProductRequest::Ctor(int32_t requestId, StoreList<String*>* identifiers)
{
    Object::Ctor();
    id = -1;
    if (!identifiers)
        zelkor::Raise<System::ArgumentNullException>("collection");
    productIdentifiers = StoreList<String*>::New();
    productIdentifiers->AddRange(identifiers);
    id = requestId;
}

void StoreManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    // NextRequestId increments before it returns, so the first request gets id 0 and -1 stays free
    // to mean no request.
    lastRequestId = -1;
    pendingRequests = StoreList<ProductRequest*>::New();
}

String* StoreManager::NotSupportedText()
{
    return ZSTR("The store is not supported on this platform");
}

String* StoreManager::GeneralNotSupportedText()
{
    return ZSTR("Not supported");
}

void StoreManager::SetLoggingEnabledImpl(bool) {}

bool StoreManager::GetLoggingEnabledImpl()
{
    return loggingEnabled;
}

void StoreManager::SetAutoFinishTransactionsImpl(bool) {}

bool StoreManager::GetAutoFinishTransactionsImpl()
{
    return false;
}

// The base versions answer with a failure event instead of staying silent, so game logic waiting
// for a result gets one.
void StoreManager::InitImpl(String*)
{
    RaiseList(onStoreUnavailable, NotSupportedText(), -1);
}

bool StoreManager::HasStoreServiceImpl()
{
    return true;
}

// Must go through ReportProductDataFailure and not raise onProductDataFailed directly: only
// AnswerHead takes the request off the queue, and a request left there would block those behind
// it.
void StoreManager::RequestProductDataImpl(StoreList<String*>*)
{
    ReportProductDataFailure(NotSupportedText(), -1);
}

void StoreManager::PurchaseProductImpl(String*, int32_t)
{
    RaiseList(onPurchaseFailed, NotSupportedText(), -1);
}

void StoreManager::ConsumeProductImpl(String* productIdentifier)
{
    RaiseList(onConsumeFailed, productIdentifier, GeneralNotSupportedText(), -1);
}

void StoreManager::RestoreCompletedTransactionsImpl()
{
    RaiseList(onRestoreFailed, NotSupportedText(), -1);
}

// The second template argument names the platform subclass, so the concrete store is chosen here.
// The object name differs from that of StoreKitManager, which has its own object for the plug-in's
// messages.
StoreManager* StoreManager::GetInstance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikStoreManager");
    return GetServiceInstance<StoreManager, StoreKitStoreManager>(instance, &instanceObject, steps);
}

// The static flag is set first, so the choice is kept even when no manager is alive to receive it.
void StoreManager::SetLoggingEnabled(bool on)
{
    loggingEnabled = on;
    StoreManager* manager = GetInstance();
    if (Exists(manager))
        manager->SetLoggingEnabledImpl(on);
}

void StoreManager::SetOption(bool on)
{
    option = on;
    StoreManager* manager = instance.Get();
    if (Exists(manager))
        manager->SetLoggingEnabledImpl(on);
}

// Asks the live manager first; a subclass may keep the flag elsewhere, as StoreKitStoreManager
// does.
bool StoreManager::GetLoggingEnabled()
{
    StoreManager* manager = GetInstance();
    return Exists(manager) ? manager->GetLoggingEnabledImpl() : loggingEnabled;
}

void StoreManager::SetAutoFinishTransactions(bool on)
{
    StoreManager* manager = GetInstance();
    if (Exists(manager))
        manager->SetAutoFinishTransactionsImpl(on);
}

bool StoreManager::GetAutoFinishTransactions()
{
    StoreManager* manager = GetInstance();
    return Exists(manager) && manager->GetAutoFinishTransactionsImpl();
}

void StoreManager::Init(String* configuration)
{
    StoreManager* manager = GetInstance();
    if (Exists(manager))
        manager->InitImpl(configuration);
}

bool StoreManager::HasStoreService()
{
    StoreManager* manager = GetInstance();
    return Exists(manager) && manager->HasStoreServiceImpl();
}

// Returns the id that the matching events will carry, or -1 when no manager is alive. The request
// is sent at once only if the queue was empty; otherwise AnswerHead sends it when its turn comes.
int32_t StoreManager::RequestProductData(StoreList<String*>* identifiers)
{
    StoreManager* manager = GetInstance();
    if (!Exists(manager))
        return -1;
    // The id is taken before the request is built, so a null list raises with the id used up and
    // the queue unchanged: ids can have gaps.
    int32_t id = manager->NextRequestId();
    auto* request = zelkor::New<ProductRequest>(id, identifiers);
    manager->pendingRequests->Add(request);
    // The answer can arrive inside this call. With the base RequestProductDataImpl,
    // onProductDataFailed is raised for the new id before that id is returned, so a caller must
    // not count on knowing it first.
    if (manager->pendingRequests->Count() == 1)
        manager->SendRequest(request);
    return id;
}

void StoreManager::PurchaseProduct(String* productIdentifier, int32_t quantity)
{
    StoreManager* manager = GetInstance();
    if (Exists(manager))
        manager->PurchaseProductImpl(productIdentifier, quantity);
}

void StoreManager::ConsumeProduct(String* productIdentifier)
{
    StoreManager* manager = GetInstance();
    if (Exists(manager))
        manager->ConsumeProductImpl(productIdentifier);
}

void StoreManager::RestoreCompletedTransactions()
{
    StoreManager* manager = GetInstance();
    if (Exists(manager))
        manager->RestoreCompletedTransactionsImpl();
}

// Still true inside a handler for the last answer, because AnswerHead removes the request only
// after the handlers return.
bool StoreManager::HasPendingProductRequests()
{
    StoreManager* manager = GetInstance();
    return Exists(manager) && manager->pendingRequests->Count() > 0;
}

// The id handed out most recently, whether or not it was answered; -1 before the first request.
int32_t StoreManager::GetLastRequestId()
{
    StoreManager* manager = GetInstance();
    return Exists(manager) ? manager->lastRequestId : -1;
}

// Reserves nothing: another request made in between takes the id. If the last id is 4 this gives
// 5, and without a manager it gives 0, the first id of a new one.
int32_t StoreManager::PeekNextRequestId()
{
    StoreManager* manager = GetInstance();
    return Exists(manager) ? manager->lastRequestId + 1 : 0;
}

// Announces the start before calling the platform, so listeners hear of the request before its
// answer even if the answer comes at once.
void StoreManager::SendRequest(ProductRequest* request)
{
    RaiseList(onProductRequestStarted, request->id, request->productIdentifiers->Count());
    // The platform method gets a copy, so whatever it does to the list leaves the queued request
    // intact.
    auto* copy = StoreList<String*>::New();
    copy->AddRange(request->productIdentifiers);
    RequestProductDataImpl(copy);
}

// Wraps one text as a product request. A null or empty text still makes a request, with an empty
// list, which takes an id and a place in the queue.
void StoreManager::ForwardIntToInstance(String* value)
{
    StoreManager* manager = GetInstance();
    if (!Exists(manager))
        return;
    auto* identifiers = StoreList<String*>::New();
    if (!String::IsNullOrEmpty(value))
        identifiers->Add(value);
    RequestProductData(identifiers);
}

void StoreManager::RaiseStoreSignal()
{
    RaiseList(onStoreSignal);
}

int32_t StoreManager::NextRequestId()
{
    return ++lastRequestId;
}

// Gives an answer to the oldest request and then moves the queue on. An answer that arrives with
// nothing queued is dropped without an event.
template <class Raise> void StoreManager::AnswerHead(const Raise& raise)
{
    if (pendingRequests->Count() == 0)
        return;
    ProductRequest* head = (*pendingRequests)[0];
    // The head must stay queued while handlers run. If a handler calls RequestProductData with one
    // request queued, the count goes to 2, so the new one is not sent there but here, once the old
    // head is gone. Removing the head first would let it be sent in both places.
    auto advance = [this]
    {
        pendingRequests->RemoveAt(0);
        if (pendingRequests->Count() > 0)
            SendRequest((*pendingRequests)[0]);
    };
    try
    {
        raise(head->id);
    }
    catch (...)
    {
        // A raising handler must not stall the queue: the next request is sent before the
        // exception goes on to the caller.
        advance();
        throw;
    }
    advance();
}

// For subclasses to call once per request sent; a second call for the same request would be taken
// as the answer to the next one in the queue.
void StoreManager::ReportProductData(StoreList<StoreProduct*>* products, StoreList<System::Object*>* records,
                                     StoreList<String*>* invalidIdentifiers)
{
    AnswerHead([&](int32_t id) { RaiseList(onProductDataReceived, id, products, records, invalidIdentifiers); });
}

void StoreManager::ReportProductDataFailure(String* message, int32_t code)
{
    AnswerHead([&](int32_t id) { RaiseList(onProductDataFailed, id, message, code); });
}

// Resets the static state only. The queue and the last id are fields of the component and are not
// touched, and StoreKitStoreManager has its own reset for its lists.
void StoreManager::ResetForTests()
{
    onStoreReady = nullptr;
    onStoreUnavailable = nullptr;
    onProductDataReceived = nullptr;
    onProductDataFailed = nullptr;
    onPurchaseSucceeded = nullptr;
    onPurchaseCancelled = nullptr;
    onPurchaseDeferred = nullptr;
    onProductRequestStarted = nullptr;
    onPurchaseFailed = nullptr;
    onRestoreFinished = nullptr;
    onRestoreFailed = nullptr;
    onConsumeSucceeded = nullptr;
    onConsumeFailed = nullptr;
    onStoreSignal = nullptr;
    instance = nullptr;
    instanceObject = nullptr;
    loggingEnabled = true;
    option = false;
}

} // namespace Dravik
