// Reading and writing 10,000 records of ten fields (six enumerations, two
// integers, a nested record and a list of records) through GenericJson,
// beside the same fields through JsonDict's typed getters and putters and
// the runtime's enumeration parsing written out by hand. The ratio of the
// two is what the generic rules cost a save or a download.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

namespace GenericJsonBench
{

// The values run from 0 to 3 without a gap, since EnsureRig casts (i + field) % 4 straight to a
// Tier and asks for its name.
enum class Tier : int32_t
{
    Low = 0,
    Mid = 1,
    High = 2,
    Top = 3,
};

// The one serializable type of the benchmark: it serves both as the record's nested object and as
// the element of its list, so both routes end in the same two methods.
class Part final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(Part, System::Object)

    bool FromDictionary(Dravik::JsonObject* dictionary) override
    {
        // A dictionary without the key sets count to the default 0, replacing what the part held
        // before.
        count = Dravik::JsonDict::GetInt(dictionary, ZSTR("count"), 0);
        return true;
    }
    Dravik::JsonObject* ToDictionary() override
    {
        auto* dictionary = Dravik::JsonObject::New();
        Dravik::JsonDict::PutIntIfChanged(dictionary, ZSTR("count"), count, 0, false);
        return dictionary;
    }

    int32_t count;
};

} // namespace GenericJsonBench

ZELKOR_ENUM(GenericJsonBench::Tier);

ZELKOR_REGISTER_ENUM(GenericJsonBench::Tier, "GenericJsonBench", "Tier", "GenericJsonBench")
{
    using GenericJsonBench::Tier;
    // The records carry these names as text, and the hand-written route parses them back to the
    // values paired with them here.
    b.Value("Low", Tier::Low).Value("Mid", Tier::Mid).Value("High", Tier::High).Value("Top", Tier::Top);
}

ZELKOR_REGISTER_CLASS(GenericJsonBench::Part, "GenericJsonBench", "Part", "GenericJsonBench")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(count, Public);
}

namespace
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using GenericJsonBench::Part;
using GenericJsonBench::Tier;
using System::String;
using Parts = System::Collections::Generic::List<Part*>;

constexpr int32_t kRecords = 10000;
// This must match the number of keys in EnumKey: a smaller value does not compile there, and a
// larger one leaves null keys at the end of the array.
constexpr int32_t kEnumFields = 6;

String* EnumKey(int32_t field)
{
    // The table is filled at the first call, which comes from EnsureRig once the script runtime
    // has started. The index is not checked, so field must stay within 0 to 5.
    static String* const s_Keys[kEnumFields] = {ZSTR("a"), ZSTR("b"), ZSTR("c"), ZSTR("d"), ZSTR("e"), ZSTR("f")};
    return s_Keys[field];
}

// One decoded record. Nothing here has an initial value, so each route assigns every member before
// it writes the record back. The structs live on the stack, where the collector finds the two
// pointers.
struct Fields
{
    Tier tiers[kEnumFields];
    int32_t level;
    int32_t score;
    Part* nested;
    Parts* parts;
};

struct Rig
{
    // The rig itself is on the C++ heap, which the collector does not scan, so a handle rather
    // than a bare pointer keeps the records alive.
    zelkor::Handle<JsonList> records;
};

// Builds the input once, at the first call, and keeps it for the whole process. Both benchmarks
// read the same records and neither route changes them, so their times compare like with like.
Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        // The runtime has to be up before the first list, object or boxed number is made.
        gamebench::StartScriptRuntime();
        auto* rig = new Rig();
        JsonList* records = JsonList::New();
        for (int32_t i = 0; i < kRecords; ++i)
        {
            JsonObject* record = JsonObject::New();
            // Record 5 gets Mid, High, Top, Low, Mid, High. Six consecutive steps modulo 4 cover
            // all four names, so every record has at least one field equal to the default Low.
            for (int32_t field = 0; field < kEnumFields; ++field)
                record->Add(EnumKey(field), System::Enum::GetName(static_cast<Tier>((i + field) % 4)));
            record->Add(ZSTR("level"), zelkor::Box(int64_t{i % 90}));
            record->Add(ZSTR("score"), zelkor::Box(int64_t{i * 13}));
            JsonObject* nested = JsonObject::New();
            // Every seventh record, from record 0 on, holds a nested count of 0, the same value as
            // the default.
            nested->Add(ZSTR("count"), zelkor::Box(int64_t{i % 7}));
            record->Add(ZSTR("nested"), nested);
            JsonList* parts = JsonList::New();
            for (int32_t p = 0; p < 2; ++p)
            {
                JsonObject* part = JsonObject::New();
                part->Add(ZSTR("count"), zelkor::Box(int64_t{p + 1}));
                parts->Add(part);
            }
            record->Add(ZSTR("parts"), parts);
            records->Add(record);
        }
        rig->records = zelkor::Handle<JsonList>(records);
        return rig;
    }();
    return *s_Rig;
}

// Decodes every field into typed values first and encodes them afterwards into a new object, so an
// item is a full round trip and the source stays as it was.
JsonObject* ThroughGenericJson(JsonObject* source)
{
    Fields fields;
    for (int32_t field = 0; field < kEnumFields; ++field)
        fields.tiers[field] = GenericJson::GetEnum(source, EnumKey(field), Tier::Low);
    fields.level = GenericJson::GetConverted<int32_t>(source, ZSTR("level"), 0);
    fields.score = GenericJson::GetConverted<int32_t>(source, ZSTR("score"), 0);
    fields.nested = zelkor::New<Part>();
    GenericJson::TryGetSerializable(source, ZSTR("nested"), fields.nested);
    // Fields leaves the pointer unset, so it gets a defined value before it is handed to the call.
    fields.parts = nullptr;
    GenericJson::TryGetList(source, ZSTR("parts"), fields.parts);

    JsonObject* written = JsonObject::New();
    for (int32_t field = 0; field < kEnumFields; ++field)
        GenericJson::PutEnumIfChanged(written, EnumKey(field), fields.tiers[field], Tier::Low, false);
    // Both routes write the two integers with this same call, so on the writing side they differ
    // only in the enumerations, the nested part and the list.
    JsonDict::PutIntIfChanged(written, ZSTR("level"), fields.level, 0, false);
    JsonDict::PutIntIfChanged(written, ZSTR("score"), fields.score, 0, false);
    GenericJson::PutSerializable(ZSTR("nested"), fields.nested, written);
    GenericJson::PutList(ZSTR("parts"), fields.parts, written);
    return written;
}

// The baseline: the same round trip with each rule spelled out at its place, using the same
// defaults as the generic route.
JsonObject* ThroughJsonDict(JsonObject* source)
{
    Fields fields;
    for (int32_t field = 0; field < kEnumFields; ++field)
    {
        int64_t value = 0;
        String* name = JsonDict::GetString(source, EnumKey(field), nullptr);
        // TryParse reports through value: "Top" gives 3 and so Tier::Top. A name that does not
        // parse falls back to Low, whatever value holds.
        fields.tiers[field] =
            System::Enum::TryParse(zelkor::ClassOf<Tier>(), name, value) ? static_cast<Tier>(value) : Tier::Low;
    }
    fields.level = JsonDict::GetInt(source, ZSTR("level"), 0);
    fields.score = JsonDict::GetInt(source, ZSTR("score"), 0);
    fields.nested = zelkor::New<Part>();
    JsonObject* nested = nullptr;
    // Without a nested dictionary the new part is kept as made, so the writing half can call
    // ToDictionary without a null check.
    if (JsonDict::TryGetDictionary(source, ZSTR("nested"), nested) && nested)
        fields.nested->FromDictionary(nested);
    fields.parts = Parts::New();
    JsonList* parts = nullptr;
    if (JsonDict::TryGetList(source, ZSTR("parts"), parts) && parts)
        for (System::Object* element : *parts)
            if (auto* partDictionary = zelkor::As<JsonObject>(element))
            {
                Part* part = zelkor::New<Part>();
                part->FromDictionary(partDictionary);
                fields.parts->Add(part);
            }

    JsonObject* written = JsonObject::New();
    for (int32_t field = 0; field < kEnumFields; ++field)
        JsonDict::PutStringIfChanged(written, EnumKey(field), System::Enum::GetName(fields.tiers[field]),
                                     System::Enum::GetName(Tier::Low), false);
    JsonDict::PutIntIfChanged(written, ZSTR("level"), fields.level, 0, false);
    JsonDict::PutIntIfChanged(written, ZSTR("score"), fields.score, 0, false);
    JsonObject* nestedWritten = fields.nested->ToDictionary();
    // An empty nested dictionary is left out of the result, whereas the parts below are added even
    // when empty, and so is their list.
    if (nestedWritten->Count() > 0)
        written->Add(ZSTR("nested"), nestedWritten);
    JsonList* partsWritten = JsonList::New();
    for (Part* part : *fields.parts)
        partsWritten->Add(part->ToDictionary());
    written->Add(ZSTR("parts"), partsWritten);
    return written;
}

// The route is a template argument, so both benchmarks share one loop and the call target is fixed
// at compile time.
template <JsonObject* (*Through)(JsonObject*)> void Run(benchmark::State& state)
{
    // Fetched before the loop, so starting the runtime and building the records are not timed.
    JsonList* records = EnsureRig().records.Get();
    // One iteration is a pass over all 10,000 records. The cast is unchecked and relies on
    // EnsureRig adding nothing but JsonObjects.
    for (auto _ : state)
        for (System::Object* record : *records)
            benchmark::DoNotOptimize(Through(static_cast<JsonObject*>(record)));
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void GenericJson_TenThousandRecordsOfTenFields(benchmark::State& state)
{
    Run<&ThroughGenericJson>(state);
}
BENCHMARK(GenericJson_TenThousandRecordsOfTenFields)->Unit(benchmark::kMillisecond);

void GenericJson_TheSameFieldsThroughJsonDictDirectly(benchmark::State& state)
{
    Run<&ThroughJsonDict>(state);
}
BENCHMARK(GenericJson_TheSameFieldsThroughJsonDictDirectly)->Unit(benchmark::kMillisecond);

} // namespace
