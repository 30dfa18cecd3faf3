// Loading a data text of 50,000 rows (5 MiB) into the fifteen recording
// tables, beside splitting the same text at its lines and at ';' alone. The
// figure is what the registry's line reader (escapes, comments, the row id,
// key guards, the table lookup, the row record and the highest row id) costs
// over the bare split.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <string>

namespace
{

using Quenmoor::DataTableRegistry;
using Quenmoor::GameDataManager;
using System::String;

constexpr int32_t kRows = 50000;
// 5,242,880 bytes over 50,000 rows gives a whole-number target of 104 bytes a row.
constexpr size_t kTextBytes = size_t{5} << 20;

// The row number modulo 15 picks the key, so a key added or removed here must be matched by that
// divisor in MakeText.
const char* const kKeys[] = {"offer",     "entry",   "content", "reward", "rewardtable", "challenge", "price", "pack",
                             "placement", "message", "event",   "perk",   "upgrade",     "tuning",    "text"};

// Rows of about kTextBytes / kRows bytes; every tenth key carries a version.
std::string MakeText()
{
    std::string text;
    text.reserve(kTextBytes + 4096);
    const size_t rowBytes = kTextBytes / kRows;
    for (int32_t row = 0; row < kRows; ++row)
    {
        const size_t start = text.size();
        text += std::to_string(row + 1);
        text += ';';
        text += kKeys[row % 15];
        if (row % 10 == 0)
            text += ":1.0.0.0";
        // Whole fields are added until the row has at least 103 bytes, one being left for the line
        // end. The last field may overshoot, so rows come out at 104 to 112 bytes.
        for (int32_t field = 0; text.size() - start < rowBytes - 1; ++field)
        {
            text += ';';
            text += "value" + std::to_string((row * 7 + field) % 1000);
        }
        text += '\n';
    }
    return text;
}

struct Rig
{
    zelkor::Handle<String> text;
    zelkor::Handle<DataTableRegistry> registry;
    // Length of the text before it becomes a script string. The text is plain ASCII, so bytes and
    // UTF-16 units agree in number.
    size_t bytes = 0;
};

Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        auto* rig = new Rig();
        const std::string text = MakeText();
        rig->bytes = text.size();
        rig->text = zelkor::Handle<String>(String::New(text));
        rig->registry = zelkor::Handle<DataTableRegistry>(zelkor::New<DataTableRegistry>());
        return rig;
    }();
    return *s_Rig;
}

void DataText_LoadFiftyThousandRowsIntoTheTables(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    DataTableRegistry* registry = rig.registry.Get();
    for (auto _ : state)
    {
        // Each pass starts again from reset tables, so rows do not pile up from one pass to the
        // next. The resets sit inside the loop and count towards the time.
        Quenmoor::GameDataTables::ResetForTests();
        registry->tables->Clear();
        registry->dataText = rig.text.Get();
        benchmark::DoNotOptimize(registry->LoadTextIntoTables());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rig.bytes));
    // Counted after the loop, so it is not timed, and it covers the last pass only. The figure
    // lets a reader of the report see how many rows reached the tables.
    int64_t rows = 0;
    for (Quenmoor::RecordingTable* table : *Quenmoor::GameDataTables::created)
        rows += table->rows->Count();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(DataText_LoadFiftyThousandRowsIntoTheTables)->Unit(benchmark::kMillisecond);

void DataText_SplitFiftyThousandRowsAtLinesAndSeparators(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    String* text = rig.text.Get();
    for (auto _ : state)
    {
        int64_t fields = 0;
        const std::u16string_view units = text->View();
        for (size_t start = 0; start < units.size();)
        {
            // A last line without a line end runs to the end of the text. When the text does end
            // in one, start lands exactly on the size and the loop stops without an empty extra
            // line.
            size_t end = units.find(u'\n', start);
            if (end == std::u16string_view::npos)
                end = units.size();
            String* line = text->Substring(static_cast<int32_t>(start), static_cast<int32_t>(end - start));
            // Adding up the field counts gives each split a result that is used.
            fields += line->Split(u';')->Length();
            start = end + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rig.bytes));
}
BENCHMARK(DataText_SplitFiftyThousandRowsAtLinesAndSeparators)->Unit(benchmark::kMillisecond);

} // namespace
