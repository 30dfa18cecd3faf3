// Store data arrives with store updates and from the save: any JSON object
// is loaded as store data (products as an indexed list, events as a list,
// either also as its JSON text) and as offer and product rows, then listed
// and saved again.
// Unknown kinds and ids are skipped; nothing raises out of the store.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Store/StoreController.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <string>

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::GameDataManager;
using Quenmoor::StoreController;
using System::String;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("StoreDataFuzz");
    }
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(false);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    for (const char* text : {
             R"({"definitions":{"count":2,"product0":{"id":"a","kind":"Kind0","payment":"StorePurchase",)"
             R"("productPrices":{"CurrencyKind0":500}},"product1":{"id":"7","kind":"CatalogItem"}},)"
             R"("events":[{"eventId":3,"productKind":"Kind0","id":"a","slot":"Slot1","enabled":true,"start":1},)"
             R"({"eventId":4,"productKind":"CatalogItem","id":"7","prices":{"CurrencyKind1":5}},)"
             R"({"eventId":5,"productKind":"Kind2","id":"a","payment":"ControllerAction","announce":true,)"
             R"("limits":[{"maxPurchases":1}],"requirements":[{"kind":"Tier","min":2}]}]})",
             R"({"events":"[{\"eventId\":9,\"productKind\":\"Kind2\",\"id\":\"a\"}]","definitions":"not json"})",
             R"({"definitions":{"count":3,"product0":{"id":"b","kind":"None"}},"events":[{"productKind":-1},7,"x"]})",
         })
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    JsonObject* dictionary = nullptr;
    try
    {
        dictionary = zelkor::As<JsonObject>(Json::Parse(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return 0; // not JSON: the reader's own failures
    }
    // The catalogue object is a component: it lives on the stand-in scene.
    gameworld::Reset();
    GameDataManager::instance = zelkor::New<GameDataManager>();
    cataloguetest::AddCatalogueObject(7, "store.seven");
    auto* store = zelkor::New<StoreController>();
    if (dictionary)
    {
        store->LoadStoreData(dictionary);
        store->LoadOrderLists(dictionary);
    }
    auto* fields = System::Array<String*>::New(3);
    (*fields)[0] = ZSTR("1");
    (*fields)[1] = ZSTR("offer");
    (*fields)[2] = text;
    store->AddOfferFromFields(fields);
    store->AddDefinitionFromFields(fields);
    store->RebuildStoreOrder();
    store->RebuildOfferOrder();
    store->StoreItems(true, false);
    store->LimitedOffers(true);
    store->FirstOfferItem(true, true);
    store->AnnounceOffers();
    store->ScheduleSaleNotifications();
    Json::Serialize(store->SaveStoreData(), false);
    Json::Serialize(store->SaveOrderLists(), false);
    GameDataManager::ResetForTests();
    return 0;
}
