// The services' JSON reader and writer beside nlohmann-json on the same
// texts: a 1 MiB save-like document (profiles with texts, counters,
// fractions, flags and item lists) and a 16 MiB table of numbers and
// strings. Each reader parses from its own text form (the engine's UTF-16
// script string, the reference's UTF-8 bytes); each writer writes what its
// reader made.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::Object;
using System::String;

namespace
{

// Safe to call repeatedly, since the work sits in a static's initialiser. It has to run before any
// script string, list or JSON object is made.
void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        zelkor_init("ServicesJsonBenchmarks");
        return true;
    }();
    (void)s_Ready;
}

// Interning makes every use of a key share one string, so the thousands of repeated item keys do
// not each keep their own copy while a document is built.
String* Key(const char* text)
{
    return String::Intern(String::New(text));
}

// A save: profiles until the text passes the size.
std::string SaveLike(size_t bytes)
{
    // The fixed seed makes the document identical in every run, so figures from different runs
    // describe the same text.
    std::mt19937 random(14);
    JsonObject* save = JsonObject::New();
    JsonList* profiles = JsonList::New();
    save->Set(Key("version"), zelkor::Box(int64_t{7}));
    save->Set(Key("profiles"), profiles);
    size_t approximate = 0;
    for (int64_t id = 1; approximate < bytes; ++id)
    {
        JsonObject* profile = JsonObject::New();
        profile->Set(Key("userId"), String::New("player-" + std::to_string(random())));
        profile->Set(Key("id"), zelkor::Box(id));
        profile->Set(Key("coins"), zelkor::Box(int64_t(random() % 1000000)));
        profile->Set(Key("gems"), zelkor::Box(int64_t(random() % 5000)));
        profile->Set(Key("bestDistance"), zelkor::Box(double(random()) / 1000.0));
        profile->Set(Key("tutorialDone"), zelkor::Box(random() % 2 == 0));
        JsonList* items = JsonList::New();
        for (int i = 0; i < 12; ++i)
        {
            JsonObject* item = JsonObject::New();
            item->Set(Key("name"), String::New("item_" + std::to_string(random() % 300)));
            item->Set(Key("count"), zelkor::Box(int64_t(random() % 99)));
            item->Set(Key("level"), zelkor::Box(double(random() % 1000) / 8.0));
            items->Add(item);
        }
        profile->Set(Key("items"), items);
        profiles->Add(profile);
        // A flat estimate per profile, not a measured length. For 1 MiB the loop stops after 1,498
        // profiles, as 1,498 * 700 = 1,048,600 is the first multiple to reach 1,048,576; the real
        // text size can differ.
        approximate += 700;
    }
    return Json::Serialize(save, false)->ToUtf8();
}

// Rows of numbers and strings.
std::string Table(size_t bytes)
{
    std::mt19937 random(16);
    JsonList* rows = JsonList::New();
    size_t approximate = 0;
    while (approximate < bytes)
    {
        JsonList* row = JsonList::New();
        row->Add(zelkor::Box(int64_t(random())));
        // Dividing by 977 usually gives a long run of digits, while the division by 4 below gives
        // at most two decimals, such as 9 / 4 = 2.25. Each row thus holds both long and short
        // fractions.
        row->Add(zelkor::Box(double(random()) / 977.0));
        row->Add(String::New("cell " + std::to_string(random() % 100000)));
        row->Add(zelkor::Box(int64_t(random() % 100)));
        row->Add(zelkor::Box(double(random() % 10000) / 4.0));
        rows->Add(row);
        // Also an estimate: 16 MiB at 64 bytes a row gives 262,144 rows of five cells.
        approximate += 64;
    }
    return Json::Serialize(rows, false)->ToUtf8();
}

const std::string& Text(int which)
{
    // The comma operator starts the runtime before the text is built, because the reference
    // benchmarks come here without calling EnsureRuntime themselves. The first call builds both
    // texts, whichever one is asked for.
    static const std::string s_Save = (EnsureRuntime(), SaveLike(1 << 20));
    static const std::string s_Table = (EnsureRuntime(), Table(16 << 20));
    return which == 0 ? s_Save : s_Table;
}

void Json_Parse(benchmark::State& state)
{
    EnsureRuntime();
    const std::string& utf8 = Text(int(state.range(0)));
    // The conversion to a script string happens once, outside the timed loop.
    String* text = String::New(utf8);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Parse(text));
    // Counts the UTF-8 size although the parser reads UTF-16, so both readers' rates refer to the
    // same number of bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}
// Argument 0 selects the save-like text and 1 the table, as in Text.
BENCHMARK(Json_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Json_Parse_Reference(benchmark::State& state)
{
    const std::string& utf8 = Text(int(state.range(0)));
    // The parsed value is a temporary destroyed within the iteration, so freeing its tree is timed
    // as well; the engine's tree is left to the collector.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(utf8));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}
BENCHMARK(Json_Parse_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Json_Write(benchmark::State& state)
{
    EnsureRuntime();
    const std::string& utf8 = Text(int(state.range(0)));
    // Parsed once before timing, so the loop measures writing alone. The result stays a script
    // string; no conversion to UTF-8 is included.
    Object* value = Json::Parse(String::New(utf8));
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Serialize(value, false));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}
BENCHMARK(Json_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Json_Write_Reference(benchmark::State& state)
{
    const std::string& utf8 = Text(int(state.range(0)));
    const nlohmann::json value = nlohmann::json::parse(utf8);
    // Called without an indent, dump gives the compact form with no line breaks. The rate below is
    // based on the source text's size, not on the length written.
    for (auto _ : state)
        benchmark::DoNotOptimize(value.dump());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}
BENCHMARK(Json_Write_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
