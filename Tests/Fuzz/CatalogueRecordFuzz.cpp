// Price rows, content item lines and pack manifests are downloaded; price
// lists come back from the save. The first byte picks the reader: a price
// row (comma-separated fields) applied to an item, a price dictionary, a
// content item text or a pack text. What is read is written, read again and
// written again; both writes must be equal. No crash, no failure out of the
// readers.
#include "Game/Content/Catalogue/CatalogueItem.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Catalogue/PriceInfo.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Dravik::Json;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using Quenmoor::CatalogueItem;
using Quenmoor::ContentItem;
using Quenmoor::ContentPack;
using Quenmoor::PriceInfo;
using System::String;

namespace
{

// Feeds one text to one of four catalogue readers and demands that the written form settles, so
// that reading it back and writing it again changes nothing. Run resets the game world and
// statics, takes the first byte as the choice and passes the rest on as a script string. Results
// are compared as serialised text, and a difference aborts. Nothing is caught here, so an
// exception that leaves a reader ends the run too.
std::string Text(System::Object* value)
{
    return Json::Serialize(value, false)->ToUtf8();
}

// Writes each price back as a dictionary, in list order. The list and its entries are dereferenced
// unchecked, so neither may be null.
JsonList* Rewritten(PriceInfo::PriceList* prices)
{
    JsonList* list = JsonList::New();
    for (PriceInfo* p : *prices)
        list->Add(p->ToDictionary());
    return list;
}

void Check(bool same)
{
    if (!same)
        std::abort();
}

void PriceRow(String* text)
{
    auto* item = fakehierarchy::Make("Item")->AddComponent<CatalogueItem>();
    auto* row = CatalogueItem::Row::New();
    auto* fields = text->Split(u',');
    for (int32_t i = 0; i < fields->Length(); ++i)
        row->Add((*fields)[i]);
    // The row is applied twice so that the second pass meets an item that already has prices. The
    // tier limit below has to hold after both.
    item->ApplyPriceRow(row);
    item->ApplyPriceRow(row);
    Check(item->prices->Count() <= CatalogueItem::kMaxNewTiers);
    // The answers of these four calls are dropped; they only have to cope with whatever dates and
    // flags the row left behind.
    item->IsOnSale();
    item->GetSaleTimeLeft(true);
    item->IsWithinAvailability();
    item->GetAvailabilityTimeLeft(false);
    JsonList* written = item->PricesToList();
    JsonList* again = Rewritten(PriceInfo::ListFromJson(written));
    // The first list written is compared with nothing, because reading it back may still normalise
    // values. From the second list on, the text has to stay the same.
    Check(Text(Rewritten(PriceInfo::ListFromJson(again))) == Text(again));
}

void PriceDictionary(String* text)
{
    // A list is tried first, then a single object, which is wrapped as a list of one. Text that is
    // neither ends the input.
    JsonList* list = JsonDict::ParseList(text);
    if (!list)
    {
        JsonObject* d = JsonDict::ParseObject(text);
        if (!d)
            return;
        list = JsonList::New();
        list->Add(d);
    }
    JsonList* written = Rewritten(PriceInfo::ListFromJson(list));
    // Unlike PriceRow, each round goes through serialised text, so number and string formatting is
    // part of what has to settle.
    JsonList* again = Rewritten(PriceInfo::ListFromJson(Json::DeserializeList(Json::Serialize(written, false))));
    JsonList* third = Rewritten(PriceInfo::ListFromJson(Json::DeserializeList(Json::Serialize(again, false))));
    Check(Text(third) == Text(again));
}

void ContentItemText(String* text)
{
    auto* item = zelkor::New<ContentItem>(text);
    item->IsValid();
    item->IsUsable(true);
    String* written = item->ToJson();
    String* again = zelkor::New<ContentItem>(written)->ToJson();
    // Stricter than the price checks: the very first write already has to equal the second.
    Check(String::Equals(written, again));
}

void PackText(String* text)
{
    auto* pack = zelkor::New<ContentPack>();
    // A refused text is a normal outcome here, but the pack's own output must be accepted when it
    // is read back below.
    if (!ContentPack::FromJson(pack, text))
        return;
    if (pack->manifests)
        for (Dravik::ContentManifest* manifest : *pack->manifests)
            if (manifest)
                for (const auto& entry : *manifest->files)
                    if (entry.Value)
                    {
                        entry.Value->GetCrc();
                        entry.Value->GetSize();
                    }
    String* written = pack->ToJson();
    auto* again = zelkor::New<ContentPack>();
    Check(ContentPack::FromJson(again, written));
    Check(String::Equals(written, again->ToJson()));
}

void Run(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    // An input of one byte gives an empty text, which still goes to the chosen reader.
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    // Any byte picks a reader: 7 % 4 is 3, a pack text.
    switch (data[0] % 4)
    {
    case 0:
        PriceRow(text);
        break;
    case 1:
        PriceDictionary(text);
        break;
    case 2:
        ContentItemText(text);
        break;
    default:
        PackText(text);
        break;
    }
}

void Seed(OrvexFuzzCorpus* corpus, char kind, const std::string& text)
{
    // For kind 0 the seed begins with a NUL character, so it is passed on with its size and not as
    // a C string.
    const std::string seed = std::string(1, kind) + text;
    OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("CatalogueRecordFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Seeds may be asked for before the initialiser has run, and the runtime is started only if no
    // domain exists yet.
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Seed(corpus, 0,
         "p,i,1,0,Premium,120,true,80,2026-05-01 10:00,2026-05-02 10:00,2026-05-03 10:00,true,"
         "2026-06-01 00:00,x,2026-06-03 00:00,4");
    Seed(corpus, 0, "p,i,1,2,coins,5");
    Seed(corpus, 0, "p,i,1,99999999,Coins,5");
    Seed(corpus, 0, "p,i,1,0,gold,x,maybe");
    // The sale window is 86400 seconds, one day. The 5 and the null put entries that aren't
    // objects into the list.
    Seed(corpus, 1,
         R"([{"timed":true,"priceCurrency":"SecondCurrency","number":7,"ios":true,"salePrice":3,)"
         R"("saleStart":1767225600,"saleEnd":1767312000,"utc":true,"extra":2},5,null])");
    // A bare object takes the wrapping path, and 1e300 is far beyond any 64-bit integer.
    Seed(corpus, 1, R"({"saleStart":1e300,"availableFrom":"soon","priceCurrency":9,"number":"x"})");
    Seed(corpus, 2,
         R"({"recordId":4,"id":2,"cost":250,"costCurrency":"SecondCurrency","title":"T","linkedIds":[3,5],)"
         R"("imageFile":"a.png","name":"bundle","kind":1})");
    Seed(corpus, 2, R"({"legacyItemId":7,"legacyBundleName":"hero","altTitle":"Hero","legacyKind":"Remote"})");
    // The manifests value is itself JSON held in a string, hence the escaped quotes.
    Seed(corpus, 3,
         R"({"recordId":3,"name":"pack_a","kind":1,"manifests":"{\"count\":1,\"item0\":)"
         R"({\"version\":\"1.0\",\"revision\":2,\"files\":{\"iOS\":{\"crc\":7,\"size\":9,)"
         R"(\"reducedChecksum\":5,\"reducedSize\":3}}}}"})");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Run(data, size);
    // Takes the log entries after each input so that they don't pile up over a long run.
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
