/*
 * Carries store requests from game code to the platform and turns the plug-in's text messages into
 * typed events. A static request fetches the component, checks that it is alive and calls its
 * virtual Impl, which StoreKitBinding overrides; the bodies here serve a platform without a store.
 * Answers arrive later at the On methods, which parse the JSON text into products or transactions
 * and raise the static handler lists. Failed and cancelled transactions are closed here, while
 * successful ones are left for the listener or the plug-in to finish.
 */
#include "Game/Services/Store/StoreKitManager.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Game/Services/Store/StoreKitBinding.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_ENUM(StoreKitTransactionState, "", "StoreKitTransactionState", "Game")
{
    // None is registered here but has no row in kStateNames, where it serves as the answer for
    // everything unmatched.
    b.Value("None", StoreKitTransactionState::None)
        .Value("Purchasing", StoreKitTransactionState::Purchasing)
        .Value("Purchased", StoreKitTransactionState::Purchased)
        .Value("Failed", StoreKitTransactionState::Failed)
        .Value("Restored", StoreKitTransactionState::Restored)
        .Value("Deferred", StoreKitTransactionState::Deferred);
}

ZELKOR_REGISTER_CLASS(Dravik::StoreKitProduct, "Dravik", "StoreKitProduct", "Game")
{
    ZELKOR_FIELD(productIdentifier, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(price, Public);
    ZELKOR_FIELD(currencySymbol, Public);
    ZELKOR_FIELD(currencyCode, Public);
    ZELKOR_FIELD(formattedPrice, Public);
    ZELKOR_FIELD(countryCode, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::StoreKitTransaction, "Dravik", "StoreKitTransaction", "Game")
{
    ZELKOR_FIELD(productIdentifier, Public);
    ZELKOR_FIELD(transactionIdentifier, Public);
    ZELKOR_FIELD(state, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::StoreKitManager, "Dravik", "StoreKitManager", "Game")
{
    ZELKOR_STATIC_FIELD(logTag, Public);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(loggingEnabled, Private);
    ZELKOR_STATIC_FIELD(onProductListReceived, Public);
    ZELKOR_STATIC_FIELD(onProductListRequestFailed, Public);
    ZELKOR_STATIC_FIELD(onTransactionUpdated, Public);
    ZELKOR_STATIC_FIELD(onPurchasing, Public);
    ZELKOR_STATIC_FIELD(onTransactionNotice, Public);
    ZELKOR_STATIC_FIELD(onPurchaseSucceeded, Public);
    ZELKOR_STATIC_FIELD(onPurchaseFailed, Public);
    ZELKOR_STATIC_FIELD(onPurchaseCancelled, Public);
    ZELKOR_STATIC_FIELD(onRestoreTransactionsFinished, Public);
    ZELKOR_STATIC_FIELD(onRestoreTransactionsFailed, Public);
    // The plug-in's messages, delivered by name.
    ZELKOR_METHOD(OnProductListReceived);
    // The method name is part of the protocol with the plug-in: renaming one here also changes the
    // name the plug-in has to send.
    ZELKOR_METHOD(OnProductListRequestFailed);
    ZELKOR_METHOD(OnTransactionUpdated);
    ZELKOR_METHOD(OnTransactionNotice);
    ZELKOR_METHOD(OnPurchaseFailed);
    ZELKOR_METHOD(OnPurchaseCancelled);
    ZELKOR_METHOD(OnRestoreTransactionsFinished);
    ZELKOR_METHOD(OnRestoreTransactionsFailed);
}

using System::String;

namespace Dravik
{

String* StoreKitManager::logTag = ZSTR("StoreKitManager");
zelkor::EngineRef<StoreKitManager> StoreKitManager::instance;
zelkor::EngineRef<OrvexEngine::GameObject> StoreKitManager::instanceObject;
// A static copy of the last requested setting, so it can be answered even when no component
// exists.
bool StoreKitManager::loggingEnabled = false;
StoreKitManager::ProductListHandler* StoreKitManager::onProductListReceived;
StoreKitManager::MessageHandler* StoreKitManager::onProductListRequestFailed;
StoreKitManager::TransactionHandler* StoreKitManager::onTransactionUpdated;
StoreKitManager::TransactionHandler* StoreKitManager::onPurchasing;
StoreKitManager::TransactionHandler* StoreKitManager::onTransactionNotice;
StoreKitManager::TransactionHandler* StoreKitManager::onPurchaseSucceeded;
StoreKitManager::MessageHandler* StoreKitManager::onPurchaseFailed;
StoreKitManager::TransactionHandler* StoreKitManager::onPurchaseCancelled;
StoreKitManager::SimpleHandler* StoreKitManager::onRestoreTransactionsFinished;
StoreKitManager::MessageHandler* StoreKitManager::onRestoreTransactionsFailed;

namespace
{
bool Exists(StoreKitManager* manager)
{
    // Goes through EngineRef because a pointer to an engine object can be non-null after the
    // engine has destroyed it; a plain null test would let such a manager through.
    return zelkor::EngineRef<StoreKitManager>(manager).IsAlive();
}

// Plug-in texts are outside data: one that does not parse (the reader
// raises on an empty or cut text) is null here.
System::Object* TryParse(String* text)
{
    if (!text)
        return nullptr;
    // Only script exceptions become null; other C++ exceptions pass through. Without the catch, a
    // bad text would leave the On method before it could raise any event.
    try
    {
        return Json::Parse(text);
    }
    catch (const zelkor::ScriptException&)
    {
        return nullptr;
    }
}

struct StateEntry
{
    const char16_t* name;
    StoreKitTransactionState state;
};
// One table serves both directions, ParseState and StateName, so a new state needs a single row
// here to be readable and writable. Names and states must each stay unique, since both searches
// stop at the first match.
constexpr StateEntry kStateNames[] = {
    {u"Purchasing", StoreKitTransactionState::Purchasing}, {u"Purchased", StoreKitTransactionState::Purchased},
    {u"Failed", StoreKitTransactionState::Failed},         {u"Restored", StoreKitTransactionState::Restored},
    {u"Deferred", StoreKitTransactionState::Deferred},
};
} // namespace

void StoreKitProduct::Ctor(StoreList<String*>* list)
{
    System::Object::Ctor();
    // The result is not passed on: after a refused list the object exists with its fields
    // untouched. Callers that need to know have to call FromList themselves.
    FromList(list);
}

bool StoreKitProduct::FromList(StoreList<String*>* list)
{
    // The count is checked before the first assignment, so a refused list never leaves a
    // half-filled product. The position alone gives each text its meaning; the order has to match
    // ToList and the plug-in's reply.
    if (!list || list->Count() != 8)
        return false;
    productIdentifier = (*list)[0];
    title = (*list)[1];
    description = (*list)[2];
    price = (*list)[3];
    currencySymbol = (*list)[4];
    currencyCode = (*list)[5];
    formattedPrice = (*list)[6];
    countryCode = (*list)[7];
    return true;
}

StoreList<String*>* StoreKitProduct::ToList()
{
    // The inverse of FromList: eight entries in the same order, with unset fields kept as null
    // entries so that the count still matches.
    auto* list = StoreList<String*>::New();
    for (String* field :
         {productIdentifier, title, description, price, currencySymbol, currencyCode, formattedPrice, countryCode})
        list->Add(field);
    return list;
}

void StoreKitTransaction::Ctor()
{
    System::Object::Ctor();
    // These values remain when the list is refused. An unreadable transaction therefore has empty
    // identifiers and the state Purchasing, which OnTransactionUpdated reports as neither a
    // success nor a failure.
    productIdentifier = String::Empty();
    transactionIdentifier = String::Empty();
    state = StoreKitTransactionState::Purchasing;
}

void StoreKitTransaction::Ctor(StoreList<String*>* list)
{
    // Sets the defaults first, because FromList writes nothing when it refuses the list.
    Ctor();
    FromList(list);
}

StoreKitTransactionState StoreKitTransaction::ParseState(String* text)
{
    // The match is exact, including case: "Purchased" gives Purchased, while "purchased", an
    // unknown word or null gives None.
    if (text)
        for (const StateEntry& entry : kStateNames)
            if (text->View() == entry.name)
                return entry.state;
    return StoreKitTransactionState::None;
}

String* StoreKitTransaction::StateName(StoreKitTransactionState state)
{
    // Any value without a row, None included, becomes "None", which ParseState reads back as None,
    // so the round trip holds.
    for (const auto& entry : kStateNames)
        if (entry.state == state)
            return String::FromUtf16(entry.name);
    return ZSTR("None");
}

bool StoreKitTransaction::FromList(StoreList<String*>* list)
{
    // Needs exactly three texts. ["gems", "1001", "Failed"] gives product gems, transaction 1001
    // and the state Failed; a list of two changes nothing.
    if (!list || list->Count() != 3)
        return false;
    productIdentifier = (*list)[0];
    transactionIdentifier = (*list)[1];
    state = ParseState((*list)[2]);
    return true;
}

StoreList<String*>* StoreKitTransaction::ToList()
{
    auto* list = StoreList<String*>::New();
    list->Add(productIdentifier);
    list->Add(transactionIdentifier);
    list->Add(StateName(state));
    return list;
}

void StoreKitManager::SetLoggingEnabledImpl(bool) {}

bool StoreKitManager::GetLoggingEnabledImpl()
{
    return loggingEnabled;
}

void StoreKitManager::SetAutoFinishTransactionsImpl(bool) {}

bool StoreKitManager::GetAutoFinishTransactionsImpl()
{
    return false;
}

void StoreKitManager::InitImpl(bool) {}

bool StoreKitManager::CanMakePaymentsImpl()
{
    return false;
}

void StoreKitManager::RequestProductDataImpl(StoreList<String*>*)
{
    // Without a store the request is still answered, with a failure, so a caller waiting for one
    // of the two product events is not left hanging. The answer is raised from inside the request,
    // so callers must have their own state ready before they ask.
    RaiseList(onProductListRequestFailed, StoreManager::GeneralNotSupportedText());
}

void StoreKitManager::PurchaseProductImpl(String* productIdentifier, int32_t)
{
    RaiseList(onPurchaseFailed, productIdentifier);
}

void StoreKitManager::FinishPendingTransactionsImpl() {}

void StoreKitManager::FinishTransactionImpl(String*) {}

void StoreKitManager::RestoreCompletedTransactionsImpl()
{
    RaiseList(onRestoreTransactionsFailed, StoreManager::GeneralNotSupportedText());
}

void StoreKitManager::NoOpImpl(String*) {}

StoreKitManager* StoreKitManager::GetInstance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikStoreKitManager");
    // StoreKitManager is the type callers see, StoreKitBinding the concrete component type given
    // to the helper. Both static references are handed over with it, so they have to be cleared
    // together, as ResetForTests does.
    return GetServiceInstance<StoreKitManager, StoreKitBinding>(instance, &instanceObject, steps);
}

void StoreKitManager::SetLoggingEnabled(bool on)
{
    // Stored before the lookup, so the setting is kept even if there is no live manager to pass it
    // to.
    loggingEnabled = on;
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->SetLoggingEnabledImpl(on);
}

bool StoreKitManager::GetLoggingEnabled()
{
    StoreKitManager* manager = GetInstance();
    // A live manager has the last word, which on this platform is the plug-in's own value; the
    // static copy answers only in its absence.
    return Exists(manager) ? manager->GetLoggingEnabledImpl() : loggingEnabled;
}

void StoreKitManager::SetAutoFinishTransactions(bool on)
{
    StoreKitManager* manager = GetInstance();
    // Unlike logging, this setting has no static copy: without a live manager the value is
    // dropped, and the getter then answers false.
    if (Exists(manager))
        manager->SetAutoFinishTransactionsImpl(on);
}

bool StoreKitManager::GetAutoFinishTransactions()
{
    StoreKitManager* manager = GetInstance();
    return Exists(manager) && manager->GetAutoFinishTransactionsImpl();
}

void StoreKitManager::Init(bool logging)
{
    loggingEnabled = logging;
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->InitImpl(logging);
}

bool StoreKitManager::CanMakePayments()
{
    StoreKitManager* manager = GetInstance();
    // The liveness test has to come first: the short circuit keeps the virtual call from running
    // on a missing manager, and the answer is then false.
    return Exists(manager) && manager->CanMakePaymentsImpl();
}

void StoreKitManager::RequestProductData(StoreList<String*>* identifiers)
{
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->RequestProductDataImpl(identifiers);
}

void StoreKitManager::PurchaseProduct(String* productIdentifier, int32_t quantity)
{
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->PurchaseProductImpl(productIdentifier, quantity);
}

void StoreKitManager::FinishPendingTransactions()
{
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->FinishPendingTransactionsImpl();
}

void StoreKitManager::FinishTransaction(String* transactionIdentifier)
{
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->FinishTransactionImpl(transactionIdentifier);
}

void StoreKitManager::RestoreCompletedTransactions()
{
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->RestoreCompletedTransactionsImpl();
}

void StoreKitManager::NoOp(String* text)
{
    StoreKitManager* manager = GetInstance();
    if (Exists(manager))
        manager->NoOpImpl(text);
}

StoreKitTransaction* StoreKitManager::ParseTransaction(String* text)
{
    // Created before parsing so that the result is never null; the On methods read its fields
    // without a check.
    auto* transaction = zelkor::New<StoreKitTransaction>();
    System::Object* parsed = TryParse(text);
    auto* list = zelkor::As<JsonList>(parsed);
    if (!list)
    {
        // Logs only a text that parsed to something other than a list. A text TryParse could not
        // read, or a null one, returns the default transaction with no log entry.
        if (parsed)
            DravikLog::LogError(logTag, ZSTR("A transaction is no list: {0}"), text);
        return transaction;
    }
    auto* texts = StoreList<String*>::New();
    // An element that is no string is added as null rather than skipped, which keeps count and
    // positions intact: ["gems", 1001, "Failed"] still has three entries, with a null transaction
    // identifier.
    for (System::Object* element : *list)
        texts->Add(zelkor::As<String>(element));
    transaction->FromList(texts);
    return transaction;
}

String* StoreKitManager::FailureSuffix()
{
    // Appended to the product identifier, so listeners to a failed purchase of gems receive "gems:
    // the purchase failed". Code that takes the product out of that text depends on this exact
    // wording.
    return ZSTR(": the purchase failed");
}

String* StoreKitManager::ProductReplyPrefix()
{
    return ZSTR("Unreadable product reply: ");
}

void StoreKitManager::OnProductListReceived(String* text)
{
    // Skips the parsing when nobody listens for products.
    if (!onProductListReceived)
        return;
    auto* products = StoreList<StoreKitProduct*>::New();
    auto* invalid = StoreList<String*>::New();
    // An unreadable reply answers the request with a failure: a raise would
    // leave the request at the head of the queue for good.
    String* detail = nullptr;
    System::Object* parsed = TryParse(text);
    auto* reply = zelkor::As<JsonObject>(parsed);
    System::Object* listed = nullptr;
    System::Object* invalidListed = nullptr;
    // The order matters: each test relies on the ones before it, and the first that fails names
    // the reason. P is required and must be a list, while IP may be absent; if present, it must be
    // a list too.
    if (!parsed)
        detail = ZSTR("the text does not parse");
    else if (!reply)
        detail = ZSTR("the reply is no object");
    else if (!reply->TryGetValue(ZSTR("P"), listed))
        detail = ZSTR("the reply lists no products");
    else if (!zelkor::Is<JsonList>(listed))
        detail = ZSTR("the products are no array");
    else if (reply->TryGetValue(ZSTR("IP"), invalidListed) && !zelkor::Is<JsonList>(invalidListed))
        detail = ZSTR("the invalid identifiers are no array");
    if (detail)
    {
        RaiseList(onProductListRequestFailed, String::Concat(ProductReplyPrefix(), detail));
        return;
    }
    // Each entry of P is itself a list of eight texts in the order StoreKitProduct::FromList
    // expects.
    for (StoreList<String*>* fields : *JsonDict::ToStringListList(listed))
        products->Add(zelkor::New<StoreKitProduct>(fields));
    // The chain above has already established that a non-null value is a JsonList, which the
    // static_cast relies on. Elements that are not strings are kept in text form, and null stays
    // null.
    if (invalidListed)
        for (System::Object* element : *static_cast<JsonList*>(invalidListed))
            invalid->Add(element ? element->ToString() : nullptr);
    RaiseList(onProductListReceived, products, invalid);
}

void StoreKitManager::OnProductListRequestFailed(String* text)
{
    RaiseList(onProductListRequestFailed, text);
}

void StoreKitManager::FinishClosed(StoreKitTransaction* transaction)
{
    // Closes the transaction only if it has an identifier and the plug-in does not finish
    // transactions by itself; otherwise it would be finished twice. The default transaction of an
    // unreadable text has an empty identifier and stops at the first test.
    if (!String::IsNullOrEmpty(transaction->transactionIdentifier) && !GetAutoFinishTransactions())
        FinishTransaction(transaction->transactionIdentifier);
}

void StoreKitManager::OnTransactionUpdated(String* text)
{
    StoreKitTransaction* transaction = ParseTransaction(text);
    // General listeners hear every update, before the specific ones. They receive the same object
    // whose state the switch reads afterwards, so a listener that changes the state also changes
    // the branch taken.
    RaiseList(onTransactionUpdated, transaction);
    switch (transaction->state)
    {
    case StoreKitTransactionState::Purchasing:
        RaiseList(onPurchasing, transaction);
        break;
    case StoreKitTransactionState::Purchased:
    // Neither state is finished here. StoreKit keeps an unfinished transaction in its queue, so
    // the listener can grant the goods first and call FinishTransaction afterwards, unless
    // automatic finishing is on.
    case StoreKitTransactionState::Restored:
        RaiseList(onPurchaseSucceeded, transaction);
        break;
    case StoreKitTransactionState::Failed:
        // Finished before the event, so an exception from a listener cannot keep the failed
        // transaction open.
        FinishClosed(transaction);
        RaiseList(onPurchaseFailed, String::Concat(transaction->productIdentifier, FailureSuffix()));
        break;
    default:
        break; // deferred, or a state this layer does not know
    }
}

void StoreKitManager::OnTransactionNotice(String* text)
{
    // Only informs: there is no branch on the state, and nothing is finished.
    RaiseList(onTransactionNotice, ParseTransaction(text));
}

void StoreKitManager::OnPurchaseFailed(String* text)
{
    if (!onPurchaseFailed)
        return;
    // Parsed only for the product identifier; listeners get the same text form as from a Failed
    // update.
    StoreKitTransaction* transaction = ParseTransaction(text);
    RaiseList(onPurchaseFailed, String::Concat(transaction->productIdentifier, FailureSuffix()));
}

void StoreKitManager::OnPurchaseCancelled(String* text)
{
    StoreKitTransaction* transaction = ParseTransaction(text);
    // A cancelled purchase is closed like a failed one, before listeners hear of it, but they
    // receive the transaction itself instead of a text.
    FinishClosed(transaction);
    RaiseList(onPurchaseCancelled, transaction);
}

void StoreKitManager::OnRestoreTransactionsFinished(String*)
{
    // The message text is ignored; its arrival alone is the signal. The restored purchases
    // themselves come one by one through OnTransactionUpdated.
    RaiseList(onRestoreTransactionsFinished);
}

void StoreKitManager::OnRestoreTransactionsFailed(String* text)
{
    RaiseList(onRestoreTransactionsFailed, text);
}

void StoreKitManager::ResetForTests()
{
    // Drops the references without destroying the component. The handler lists below are static as
    // well, so any left set would still be raised in the next test.
    instance = nullptr;
    instanceObject = nullptr;
    loggingEnabled = false;
    onProductListReceived = nullptr;
    onProductListRequestFailed = nullptr;
    onTransactionUpdated = nullptr;
    onPurchasing = nullptr;
    onTransactionNotice = nullptr;
    onPurchaseSucceeded = nullptr;
    onPurchaseFailed = nullptr;
    onPurchaseCancelled = nullptr;
    onRestoreTransactionsFinished = nullptr;
    onRestoreTransactionsFailed = nullptr;
}

} // namespace Dravik
