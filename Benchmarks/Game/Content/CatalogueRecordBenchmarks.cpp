// Downloaded price rows applied to a catalogue item beside splitting and
// integer-parsing the same fields alone; content items read and written
// beside the typed getters and plain sets over the same keys.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Catalogue/CatalogueItem.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using Quenmoor::CatalogueItem;
using Quenmoor::ContentItem;
using System::String;
using StringList = System::Collections::Generic::List<String*>;
using ObjectList = System::Collections::Generic::List<JsonObject*>;

// Times two kinds of record handling, each beside a baseline doing the bare field access on the
// same input. The price pair starts from text lines and shares the Split helper, so the two sides
// differ in what happens to a row once it is split. The content pair starts from dictionaries that
// ContentItem wrote itself and builds a new dictionary per record on both sides. EnsureRig
// prepares all input once, outside the timed loops.
constexpr int32_t kRows = 10000;
constexpr int32_t kItems = 1000;

// The item is a single target for all price rows, while items holds written dictionaries and not
// ContentItem objects.
struct Rig
{
    zelkor::Handle<StringList> lines;
    zelkor::Handle<CatalogueItem> item;
    zelkor::Handle<ObjectList> items;
};

Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        // Switched off before any row is applied, so that recording is no part of the measured
        // cost.
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new Rig();
        auto* lines = StringList::New();
        // Builds sixteen comma-separated fields. For i = 9 the varying ones are 9 at index 2, tier
        // 1 at 3, price 109 at 5, sale price 59 at 7 and extra 2 at 15. The baseline reads its
        // integers by these positions, so a field added or moved here must be followed there. The
        // dates hold no comma.
        for (int32_t i = 0; i < kRows; ++i)
            lines->Add(String::New("price,item," + std::to_string(i) + "," + std::to_string(i % 4) + ",Premium," +
                                   std::to_string(100 + i) + ",true," + std::to_string(50 + i) +
                                   ",2026-05-01 10:00,2026-05-02 10:00,2026-05-03 10:00,true,2026-06-01 00:00,"
                                   "2026-06-02 00:00,2026-06-03 00:00," +
                                   std::to_string(i % 7)));
        rig->lines = zelkor::Handle<StringList>(lines);
        rig->item = zelkor::Handle<CatalogueItem>(zelkor::New<CatalogueItem>());
        auto* items = ObjectList::New();
        // The records vary by index: every third has requiredId -1 and every even one an empty
        // featureKey, so 0, 6 and 12 have both.
        for (int32_t i = 0; i < kItems; ++i)
        {
            auto* item = zelkor::New<ContentItem>();
            item->contentId = i;
            item->requiredId = i % 3 == 0 ? -1 : i;
            item->cost = 10 * i;
            item->subFolder = String::New("folder" + std::to_string(i));
            item->extraText = ZSTR("extra");
            item->featureKey = i % 2 ? String::New("feature." + std::to_string(i)) : String::Empty();
            item->title = String::New("Title " + std::to_string(i));
            item->details = ZSTR("Some details of the item");
            item->imageFile = String::New("image" + std::to_string(i) + ".png");
            item->name = String::New("bundle" + std::to_string(i));
            // Storing the written form means the timed read meets exactly the keys that
            // ToDictionary produces.
            items->Add(item->ToDictionary());
        }
        rig->items = zelkor::Handle<ObjectList>(items);
        return rig;
    }();
    return *s_Rig;
}

// Copies the split array into a list, the form ApplyPriceRow is given. The baseline calls this
// too, so both sides pay for the array, the strings and the list.
StringList* Split(String* line)
{
    auto* parts = line->Split(u',');
    auto* row = StringList::New();
    for (int32_t i = 0; i < parts->Length(); ++i)
        row->Add((*parts)[i]);
    return row;
}

void PriceRow_ApplyTenThousandSixteenFieldRows(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    StringList* lines = rig.lines.Get();
    CatalogueItem* item = rig.item.Get();
    // Rows go to the one item in order, so each is applied over the state its predecessor left.
    for (auto _ : state)
        for (String* line : *lines)
            item->ApplyPriceRow(Split(line));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(PriceRow_ApplyTenThousandSixteenFieldRows)->Unit(benchmark::kMillisecond);

void PriceRow_SplitAndParseTheSameFieldsAlone(benchmark::State& state)
{
    StringList* lines = EnsureRig().lines.Get();
    for (auto _ : state)
        for (String* line : *lines)
        {
            StringList* row = Split(line);
            // The row for i = 9 adds up to 1 + 109 + 59 + 2 = 171. The largest sum, at i = 9999,
            // is 20154, far inside the int32 range.
            int32_t sum = 0;
            // The row's integer fields: tier, price, sale price and extra.
            for (int32_t i : {3, 5, 7, 15})
            {
                int32_t value = 0;
                // A field that does not parse is left out of the sum instead of ending the row.
                if (System::Int32::TryParse((*row)[i], value))
                    sum += value;
            }
            benchmark::DoNotOptimize(sum);
        }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(PriceRow_SplitAndParseTheSameFieldsAlone)->Unit(benchmark::kMillisecond);

void ContentItem_ReadAndWriteAThousandRecords(benchmark::State& state)
{
    ObjectList* items = EnsureRig().items.Get();
    for (auto _ : state)
        for (JsonObject* d : *items)
        {
            // One full round trip: the constructor reads the dictionary and ToDictionary builds
            // another. The result is dropped, so the rig's records stay the input of every
            // iteration.
            auto* item = zelkor::New<ContentItem>(d);
            benchmark::DoNotOptimize(item->ToDictionary());
        }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(ContentItem_ReadAndWriteAThousandRecords)->Unit(benchmark::kMillisecond);

void ContentItem_TypedGettersAndSetsOverTheSameKeys(benchmark::State& state)
{
    ObjectList* items = EnsureRig().items.Get();
    // These three keys, the eight text keys and the four set by hand below make fifteen reads and
    // fifteen sets a record.
    static const char16_t* const kIntKeys[] = {u"recordId", u"id", u"cost"};
    static const char16_t* const kTextKeys[] = {u"subFolder", u"extraText", u"featureKey", u"title",
                                                u"details",   u"auxText",   u"imageFile",  u"name"};
    for (auto _ : state)
        for (JsonObject* d : *items)
        {
            JsonObject* out = JsonObject::New();
            for (const char16_t* key : kIntKeys)
            {
                // The key string is made anew for each record and then used for both the read and
                // the set, so this side includes the cost of building keys.
                String* k = String::FromUtf16(key);
                // Dictionary values are objects, hence the boxing. A missing key gives -1 and is
                // still set, so the output does not depend on which keys the record has.
                out->Set(k, zelkor::Box(JsonDict::GetInt(d, k, -1)));
            }
            for (const char16_t* key : kTextKeys)
            {
                String* k = String::FromUtf16(key);
                // A missing text is passed on as null, not skipped.
                out->Set(k, JsonDict::GetString(d, k, nullptr));
            }
            // The flags fall back to true and kind to 1 when the record lacks them, unlike the -1
            // used for the integer keys above.
            out->Set(ZSTR("enabled"), zelkor::Box(JsonDict::GetBool(d, ZSTR("enabled"), true)));
            out->Set(ZSTR("listed"), zelkor::Box(JsonDict::GetBool(d, ZSTR("listed"), true)));
            out->Set(ZSTR("costCurrency"), JsonDict::GetString(d, ZSTR("costCurrency"), nullptr));
            out->Set(ZSTR("kind"), zelkor::Box(JsonDict::GetInt(d, ZSTR("kind"), 1)));
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(ContentItem_TypedGettersAndSetsOverTheSameKeys)->Unit(benchmark::kMillisecond);

} // namespace
