// A 1,000-score list reply: the plug-in writes the envelope from the
// layer's scores and the binding's reader turns it into records, beside
// Json::Serialize of the same dictionaries (each score's, nested as text in
// the envelope's) and Json::Deserialize of the texts that makes.
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/SocialScore/SocialScoreRecords.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <gc/gc_allocator.h>

#include <string>
#include <vector>

using Dravik::Json;
using Dravik::JsonObject;
using System::String;

namespace
{

// Sets the input size, the count written in the envelope and the count both benchmarks check after
// reading back.
constexpr int kScores = 1000;

// Safe to call from each benchmark: the static's initialiser runs on the first call only, with the
// collector started before the runtime.
void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        zelkor_init("SocialScoreBenchmarks");
        return true;
    }();
    (void)s_Ready;
}

// Values fall as ranks rise, as in a sorted leaderboard: entry 0 is 1000000 at rank 1, entry 999
// is 963037 at rank 1000 with player "G:100999". The formatted text is made from the value, so the
// value has to be set first.
std::vector<gamekit::Score> Scores()
{
    std::vector<gamekit::Score> scores(kScores);
    for (int i = 0; i < kScores; ++i)
    {
        gamekit::Score& score = scores[size_t(i)];
        score.category = "Quenmoor2HighScores";
        score.value = 1000000 - i * 37;
        score.date = 1766000000 + i;
        score.formattedValue = std::to_string(score.value);
        score.playerID = "G:" + std::to_string(100000 + i);
        score.rank = i + 1;
    }
    return scores;
}

void SocialScore_PluginEnvelopeToRecords(benchmark::State& state)
{
    EnsureRuntime();
    const std::vector<gamekit::Score> scores = Scores();
    String* prefix = ZSTR("Score");
    for (auto _ : state)
    {
        // The records are rebuilt in every pass, so writing each score is timed along with joining
        // them and reading them back. The reserve keeps vector growth out of the figure.
        std::vector<std::string> records;
        records.reserve(scores.size());
        for (const gamekit::Score& score : scores)
            records.push_back(DravikPlugins::WriteScoreInfo(score));
        const std::string payload = DravikPlugins::WriteRecordList(DravikPlugins::kScoreList, records);
        // Null is tested before the count, so a failed read is reported instead of dereferenced.
        // SkipWithError does not leave the loop body; it marks the run as failed.
        auto* list = Dravik::SocialScoreRecordList::Read<Dravik::SocialScoreScoreInfo>(String::New(payload), prefix);
        if (!list || list->get_Count() != kScores)
            state.SkipWithError("the envelope did not read back whole");
        benchmark::DoNotOptimize(list);
    }
    // Counts scores rather than passes, so the reported rate is per score and can be compared
    // between the two benchmarks.
    state.SetItemsProcessed(state.iterations() * kScores);
}
BENCHMARK(SocialScore_PluginEnvelopeToRecords)->Unit(benchmark::kMillisecond);

// The same dictionaries through the services' own writer and reader.
void SocialScore_JsonSerializeDeserialize(benchmark::State& state)
{
    EnsureRuntime();
    const std::vector<gamekit::Score> scores = Scores();
    // The collector does not scan the ordinary C++ heap. With the default allocator these pointers
    // would be invisible to it and the dictionaries could be freed during the loop; gc_allocator
    // puts the vector's storage where it is scanned.
    std::vector<JsonObject*, gc_allocator<JsonObject*>> dictionaries;
    for (const gamekit::Score& score : scores)
    {
        // Going through the plug-in's own record text gives the dictionaries the same fields as
        // the other benchmark. This happens before timing starts.
        auto* record = zelkor::New<Dravik::SocialScoreScoreInfo>(String::New(DravikPlugins::WriteScoreInfo(score)));
        dictionaries.push_back(record->ToDictionary());
    }
    for (auto _ : state)
    {
        JsonObject* envelope = JsonObject::New();
        envelope->Set(ZSTR("Count"), zelkor::Box(int32_t(kScores)));
        // Each dictionary is serialized first and stored as a string under "Score0" to "Score999",
        // so the outer Serialize below has to escape text that is already JSON.
        for (int i = 0; i < kScores; ++i)
            envelope->Set(String::New("Score" + std::to_string(i)), Json::Serialize(dictionaries[size_t(i)], false));
        String* text = Json::Serialize(envelope, false);
        JsonObject* read = Json::DeserializeDictionary(text);
        int32_t count = 0;
        // Every nested text is parsed again by its key. A missing or unreadable one yields null
        // and is not counted, so a single loss leaves 999 and fails the check.
        for (int i = 0; i < kScores; ++i)
            if (Json::Deserialize(Dravik::JsonDict::GetString(read, String::New("Score" + std::to_string(i)))))
                ++count;
        if (count != kScores)
            state.SkipWithError("the envelope did not read back whole");
    }
    state.SetItemsProcessed(state.iterations() * kScores);
}
BENCHMARK(SocialScore_JsonSerializeDeserialize)->Unit(benchmark::kMillisecond);

} // namespace
