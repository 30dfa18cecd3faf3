// Product lists and identifiers reach the store plug-in from the scripts'
// data: any text as a product request is answered by exactly one message,
// any text as a product to buy by at least one, and nothing crashes.
#include "Libraries/Plugins/iOS/DravikStoreKit/DravikStoreKit.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/Store/StoreKit.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

std::atomic<int> s_Messages{0};
bool s_Ready = false;

void Setup()
{
    if (s_Ready)
        return;
    s_Ready = true;
    // The batches and the store's state go to a folder of the harness's own.
    static std::string s_Folder;
    char pattern[] = "/tmp/orvex-fuzz-storekit-XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
    {
        s_Folder = made;
        PlatformSetDataRoot(s_Folder + "/root");
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(s_Folder, ignored);
            });
    }
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetStoreKitMessageSink([](const char*, const char*, const char*) { ++s_Messages; });
}

storekit::Product MakeProduct(const std::string& id)
{
    return {id, "Title", "About", "0.99", "$", "USD", "$0.99", "US"};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (const char* text : {"[\"coins\",\"noads\"]", "[\"coins\"]", "[]", "[\"co\\u0069ns\",\"a\\\"b\"]", "coins",
                             "[1,null]", "{\"P\":[]}", ""})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    storekit::control::Reset();
    DravikPlugins::ResetStoreKitForTests();
    storekit::control::SetCatalogue({MakeProduct("coins"), MakeProduct(text)});
    DravikStoreKit_Init(false);
    storekit::control::WaitIdle();

    int before = s_Messages;
    DravikStoreKit_RequestProductData(text.c_str());
    storekit::control::WaitIdle();
    if (s_Messages != before + 1)
        std::abort();
    before = s_Messages;
    DravikStoreKit_PurchaseProduct(text.c_str(), static_cast<int>(size));
    storekit::control::WaitIdle();
    if (s_Messages <= before)
        std::abort();
    DravikStoreKit_FinishTransaction(text.c_str());
    DravikStoreKit_FinishPendingTransactions();
    storekit::control::WaitIdle();
    return 0;
}
