// Store records come from the downloaded catalogue and the saved store
// state: any JSON text is read as an item's product, its events (with their
// limits and requirements) and an indexed product list, the item asked for
// its current event, prices and windows, and everything written back; what
// is written reads back to the same text. No crash, no failure out of a
// reader.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cstdlib>
#include <string>

using namespace Quenmoor;
using Dravik::Json;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

// The writer-made text of an item: {"product": ..., "events": [...], "list": {...}}.
std::string WriterText()
{
    auto* product = zelkor::New<StoreProduct>();
    product->id = ZSTR("17");
    product->kind = StoreProductKind::CatalogItem;
    product->prices->Add(PaymentKind::CurrencyKind1, 40);
    auto* event = zelkor::New<StoreItemEvent>();
    event->eventId = 3;
    event->enabled = true;
    event->slot = StoreEventSlot::Slot1;
    event->durationMinutes = 15;
    event->start = System::DateTime::get_Now().AddDays(-1);
    event->prices->Add(PaymentKind::CurrencyKind0, 500);
    event->requirements->Add(ItemRequirement::Create(ItemRequirementKind::Stat5, 2, 90));
    auto* limit = zelkor::New<PurchaseLimit>();
    limit->maxPurchases = 2;
    limit->cooldownSeconds = 60;
    limit->message = ZSTR("Back in {0}");
    event->limits->Add(limit);
    auto* list = StoreProductList::New();
    list->Add(product);
    JsonObject* root = JsonObject::New();
    root->Add(ZSTR("product"), product->ToDictionary());
    auto* events = Dravik::JsonList::New();
    events->Add(event->ToDictionary());
    root->Add(ZSTR("events"), events);
    root->Add(ZSTR("list"), StoreProduct::ListToIndexedDictionary(list));
    return Json::Serialize(root, false)->ToUtf8();
}

std::string Written(StoreItemInfo* item)
{
    JsonObject* root = JsonObject::New();
    root->Add(ZSTR("product"), item->product->ToDictionary());
    auto* events = Dravik::JsonList::New();
    for (StoreItemEvent* event : *item->events)
        events->Add(event->ToDictionary());
    root->Add(ZSTR("events"), events);
    return Json::Serialize(root, false)->ToUtf8();
}

StoreItemInfo* Read(JsonObject* root)
{
    // A product is always read (a new one holds other values than a read one).
    auto* product = zelkor::New<StoreProduct>();
    JsonObject* nested = JsonDict::GetDictionary(root, ZSTR("product"));
    product->FromDictionary(nested ? nested : JsonObject::New());
    auto* item = zelkor::New<StoreItemInfo>(product);
    if (Dravik::JsonList* events = JsonDict::GetList(root, ZSTR("events")))
        for (System::Object* element : *events)
            if (auto* dictionary = zelkor::As<JsonObject>(element))
            {
                auto* event = zelkor::New<StoreItemEvent>();
                event->FromDictionary(dictionary);
                item->events->Add(event);
            }
    return item;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("StoreRecordsFuzz");
    }
    static zelkor::Handle<PlayerProfile> s_Profile(zelkor::New<PlayerProfile>());
    if (!s_Profile.Get()->stats)
        s_Profile.Get()->stats = zelkor::New<StatTotals>();
    GameDataManager::localProfile = s_Profile.Get();
    static zelkor::Handle<GameDataManager> s_Manager(zelkor::New<GameDataManager>());
    s_Manager.Get()->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
    GameDataManager::instance = s_Manager.Get();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Seed(corpus, WriterText());
    for (const char* text :
         {"{}", R"({"product":{"kind":"CatalogItem","id":"x"},"events":[{"eventId":1,"enabled":true}]})",
          R"({"events":[{"start":1e300,"prices":{"CurrencyKind0":1e40},"requirements":[7,{"title":9}]}]})",
          R"({"list":{"count":3,"product0":{},"product2":[]}})",
          R"({"events":[{"limits":[{"maxPurchases":-1,"resetTime":-9e18,"message":"{0}{1}{"}]}]})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    JsonObject* root = JsonDict::ParseObject(String::New(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!root)
        return 0;
    if (JsonObject* list = JsonDict::GetDictionary(root, ZSTR("list")))
        if (StoreProductList* products = StoreProduct::ListFromIndexedDictionary(list))
            StoreProduct::ListToIndexedDictionary(products);
    StoreItemInfo* item = Read(root);
    // What the catalogue id conversion makes of a text that is no number is
    // its own failure; the rest must hold for any text.
    item->GetCurrentEvent();
    item->GetPrices();
    for (int32_t slot = -1; slot <= 3; ++slot)
    {
        item->IsCurrentActive(slot);
        item->IsCurrentShowing(slot);
        item->GetCurrentRemaining(slot);
    }
    for (StoreItemEvent* event : *item->events)
    {
        event->IsLimitReached();
        event->GetLimitText(0);
        event->GetLimitText(1);
        event->FormatPlaceholderText(ZSTR("x"));
        event->IsExpired();
        for (ItemRequirement* requirement : *event->requirements)
            requirement->ToString();
    }
    // Dates keep whole milliseconds once written: from the first text read
    // back on, the texts are the same.
    JsonObject* first = JsonDict::ParseObject(String::New(Written(item)));
    if (!first)
        std::abort();
    std::string written = Written(Read(first));
    JsonObject* again = JsonDict::ParseObject(String::New(written));
    if (!again || Written(Read(again)) != written)
        std::abort();
    return 0;
}
