// A 10,000-line configuration script of mixed commands run through the
// runner, beside splitting the same text into lines and fields alone;
// target within 3x. Expanding a bucket group of 1,000 range texts, beside
// parsing the same number pairs with the runtime's integer parsing alone;
// target within 2x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/GameRegistration.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Analytics/SamplingHolder.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Settings/Support/SamplingRecords.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using Quenmoor::BucketRangeGroup;
using Quenmoor::ConfigScriptRunner;
using System::String;

// Times two text-driven workloads, each against a baseline that only takes the same text apart.
// The four benchmarks share one Rig, which EnsureRig builds on first use together with the
// runtime, the data manager and the sampling configuration, so none of that setup is timed. The
// gap between a workload and its baseline is the cost of acting on the text rather than of reading
// it.
constexpr int32_t kLines = 10000;
constexpr int32_t kRanges = 1000;

// Each entry is a line without its leading number: a command name, then fields parted by
// semicolons. EnsureRig picks entries by i % 10 and treats index 4 specially, so the count and the
// place of ChallengeDaily must stay in step with it. The JSON entries contain no semicolon inside
// the braces, which would split them.
const char* const kLineKinds[] = {
    "AdsIntervalA;;3",
    "EventReward;Type0;5000",
    "RewardIds;1;2;3;4",
    "RewardWeighted;2;coins;1.5;150;first;Gems;2;50;second",
    "ChallengeDaily;Accumulate;Kind3;10;Any;Type0;5;2024-05-01 00:00;daily;label",
    "GameDataLimit;12",
    "AnalyticsEvents;{\"on\": [\"a\", \"b\"], \"off\": [\"c\"]}",
    "InboxItem;{\"id\": 1, \"title\": \"t\"}",
    "ChallengeStreakRewards;ProfileBonus;10;a;20;b;30;c",
    "AdsIntervalB;{\"met\": true};4",
};

// Keeps the runtime's objects by handle, not by raw pointer, because they must stay usable across
// the benchmarks while Rig itself is plain C++ memory.
struct Rig
{
    zelkor::Handle<String> script;
    zelkor::Handle<BucketRangeGroup> group;
    zelkor::Handle<System::Collections::Generic::List<String*>> rangeTexts;
};

Rig& EnsureRig()
{
    // The lambda runs once, for whichever benchmark comes first, and the Rig is never freed. The
    // script runtime must be started before the first of its objects is made.
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        auto* rig = new Rig();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        std::string text;
        for (int32_t i = 0; i < kLines; ++i)
        {
            // Daily slots reuse a few keys, so the schedule stays small.
            const int32_t kind = i % 10;
            // Line i = 0 becomes "1;AdsIntervalA;;3". Daily lines have i = 4, 14, 24 and so on, so
            // i % 20 is 4 or 14 and their 1,000 lines share the two numbers 1004 and 1014.
            text += std::to_string(kind == 4 ? 1000 + i % 20 : i + 1) + ";" + kLineKinds[kind] + "\n";
        }
        rig->script = zelkor::Handle<String>(String::New(text));
        Quenmoor::SamplingHolder::SetConfig(zelkor::New<Quenmoor::SamplingConfig>(ZSTR("{\"max\": 100000}")));
        auto* rangeTexts = System::Collections::Generic::List<String*>::New();
        // Even indices give a pair and odd ones a single number: i = 2 makes "20-24", i = 3 makes
        // "30". No two texts overlap, and the largest number is 9990.
        for (int32_t i = 0; i < kRanges; ++i)
            rangeTexts->Add(i % 2 == 0 ? String::New(std::to_string(i * 10) + "-" + std::to_string(i * 10 + 4))
                                       : String::New(std::to_string(i * 10)));
        rig->rangeTexts = zelkor::Handle<System::Collections::Generic::List<String*>>(rangeTexts);
        rig->group = zelkor::Handle<BucketRangeGroup>(zelkor::New<BucketRangeGroup>());
        return rig;
    }();
    return *s_Rig;
}

void ConfigScript_RunTenThousandMixedLines(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    ConfigScriptRunner* runner = ConfigScriptRunner::GetInstance();
    for (auto _ : state)
    {
        // Every run starts from reset services, not from the results of the last one. The reset
        // sits inside the timed loop, so its cost counts for the runner.
        Quenmoor::ServicesConfig::ResetForTests();
        benchmark::DoNotOptimize(runner->RunScript(rig.script.Get()));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ConfigScript_RunTenThousandMixedLines)->Unit(benchmark::kMillisecond);

void ConfigScript_SplitTheSameTextIntoLinesAndFields(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    for (auto _ : state)
    {
        int32_t fields = 0;
        // Adding up the field counts gives each split a result that is used.
        for (String* line : *rig.script.Get()->Split(u'\n'))
            fields += line->Split(u';')->get_Length();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ConfigScript_SplitTheSameTextIntoLinesAndFields)->Unit(benchmark::kMillisecond);

void BucketRanges_ExpandAThousandRanges(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    BucketRangeGroup* group = rig.group.Get();
    for (auto _ : state)
    {
        // One group serves all iterations, so after the first it already holds the outcome of the
        // same texts.
        group->SetRangeTexts(rig.rangeTexts.Get());
        benchmark::DoNotOptimize(group->buckets->get_Count());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BucketRanges_ExpandAThousandRanges)->Unit(benchmark::kMicrosecond);

void BucketRanges_ParseTheSamePairsAlone(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (String* rangeText : *rig.rangeTexts.Get())
        {
            // "20-24" yields two parts and "30" one, so a pass parses 1,500 integers, although the
            // item count below is the 1,000 texts.
            System::Array<String*>* parts = rangeText->Split(u'-');
            for (String* part : *parts)
            {
                int32_t value = 0;
                System::Int32::TryParse(part, value);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BucketRanges_ParseTheSamePairsAlone)->Unit(benchmark::kMicrosecond);

} // namespace
