// The store plug-in's messages and the alert's reply are texts from outside
// the script side: every handler takes any text without crashing or hanging,
// and an answer to a product request always moves the request queue on.
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Services/Store/StoreKitStoreManager.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

namespace StoreFuzz
{

// The plug-in layer without the plug-in: requests stay with it until the
// harness answers them.
class QuietStoreKit final : public Dravik::StoreKitManager
{
    ZELKOR_CLASS(QuietStoreKit, Dravik::StoreKitManager)

    void Ctor() { StoreKitManager::Ctor(); }
    // The body is empty, so a request never answers itself. The counts checked for each input then
    // depend only on the two product handlers the harness calls.
    void RequestProductDataImpl(Dravik::StoreList<System::String*>*) override {}
};

} // namespace StoreFuzz

ZELKOR_REGISTER_CLASS(StoreFuzz::QuietStoreKit, "StoreFuzz", "QuietStoreKit", "StoreFuzz") {}

namespace
{

using Dravik::StoreKitManager;
using Dravik::StoreKitStoreManager;
using Dravik::StoreManager;
using System::String;

// Only the address matters; the value is never read here.
int s_EngineStandIn = 0;

template <class T> T* MakeAlive()
{
    T* component = zelkor::New<T>();
    // All three components get the same non-null address, so this pointer cannot tell them apart.
    component->m_CachedPtr = &s_EngineStandIn;
    return component;
}

StoreKitStoreManager* s_Store = nullptr;
StoreKitManager* s_Layer = nullptr;
Dravik::OSAlertService* s_Alert = nullptr;

// Runs from the initializer, the seeds and each input, so none of them relies on another having
// run first. The runtime must be up before the first New.
void Setup()
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("StoreKitMessageFuzz");
    // The store pointer doubles as the "already set up" flag, so one set of objects and listeners
    // serves the whole run.
    if (s_Store)
        return;
    DravikPlugins::SetSystemLogEcho(false);
    // Both resets come before the instances and handlers are assigned, so whatever they clear, the
    // assignments below stand.
    StoreManager::ResetForTests();
    StoreKitManager::ResetForTests();
    s_Store = MakeAlive<StoreKitStoreManager>();
    s_Layer = MakeAlive<StoreFuzz::QuietStoreKit>();
    s_Alert = MakeAlive<Dravik::OSAlertService>();
    StoreManager::instance = s_Store;
    StoreKitManager::instance = s_Layer;
    s_Store->Subscribe();
    // Game logic that listens to every list.
    StoreManager::onPurchaseSucceeded =
        StoreManager::TransactionHandler::Create([](DravikStore::DravikStoreTransaction*) {});
    StoreManager::onPurchaseCancelled =
        StoreManager::TransactionHandler::Create([](DravikStore::DravikStoreTransaction*) {});
    StoreManager::onPurchaseFailed = StoreManager::ResultHandler::Create([](String*, int32_t) {});
    StoreManager::onProductDataReceived =
        StoreManager::FourArgHandler::Create([](int32_t, Dravik::StoreList<Dravik::StoreProduct*>*,
                                                Dravik::StoreList<System::Object*>*, Dravik::StoreList<String*>*) {});
    StoreManager::onProductDataFailed = StoreManager::ThreeArgHandler::Create([](int32_t, String*, int32_t) {});
    StoreKitManager::onTransactionUpdated =
        StoreKitManager::TransactionHandler::Create([](Dravik::StoreKitTransaction*) {});
}

void Seed(OrvexFuzzCorpus* corpus, const char* text)
{
    // The length stops at the first zero byte, so a seed cannot hold one; the empty text gives a
    // seed of size 0.
    OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Setup();
    // Every seed reaches every handler, so a text shaped for one is a malformed text for others.
    // In "1\x1fOK" the hex escape ends before the O, which is no hex digit, leaving four bytes:
    // '1', 0x1f, 'O', 'K'.
    for (const char* text :
         {"{\"P\":[[\"coins\",\"Coins\",\"A bag\",\"0.99\",\"$\",\"USD\",\"$0.99\",\"US\"]],\"IP\":[\"ghost\"]}",
          "{\"P\":[[\"a\",\"b\"],7,null],\"IP\":[1,null,{}]}", "{\"IP\":[]}", "[\"coins\",\"T1\",\"Purchased\"]",
          "[\"coins\",\"T2\",\"Restored\"]", "[\"coins\",\"T3\",\"Deferred\"]",
          "[\"coins\",\"T4\",\"*** UNKNOWN STATE ***\"]", "[\"coins\",\"\",\"Failed\"]", "[null,5,\"Purchasing\"]",
          "1\x1fOK", "0\x1f", "x", ""})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    // Built with an explicit size, so zero bytes inside the input are kept, and an empty input is
    // run as empty text.
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    // Two requests wait; each product answer takes exactly the head.
    s_Store->pendingRequests->Clear();
    auto* ids = Dravik::StoreList<String*>::New();
    ids->Add(String::New("coins"));
    // The same list is requested twice, so two equal requests must still count as two entries.
    StoreManager::RequestProductData(ids);
    StoreManager::RequestProductData(ids);
    // The queue goes from 2 to 1 even when the text is no product list. A count of 2 would mean
    // the answer was dropped, 0 that it took both requests.
    s_Layer->OnProductListReceived(text);
    if (s_Store->pendingRequests->Count() != 1)
        std::abort();
    // Needs the one request left by the answer above, and takes the queue from 1 to 0.
    s_Layer->OnProductListRequestFailed(text);
    if (s_Store->pendingRequests->Count() != 0)
        std::abort();
    // From here on no result is checked; only a crash, a hang or an escaping failure ends the run.
    s_Layer->OnTransactionUpdated(text);
    s_Layer->OnTransactionNotice(text);
    s_Layer->OnPurchaseFailed(text);
    s_Layer->OnPurchaseCancelled(text);
    s_Layer->OnRestoreTransactionsFinished(text);
    s_Layer->OnRestoreTransactionsFailed(text);
    s_Alert->DismissAlert(text);
    // The run's record of delivered transactions must not grow without end.
    StoreKitStoreManager::ResetForTests();
    return 0;
}
