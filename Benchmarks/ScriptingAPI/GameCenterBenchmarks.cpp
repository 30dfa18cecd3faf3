// A frame's Game Center delivery: 100 queued score-list answers of 10
// records each, made into script record arrays and invoked by name on the
// platform class, which converts them and calls the stored callback; beside
// the same arrays built in C++ and handed to the result method directly.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/Platform/iOS/GameCenter/GameCenter.h"
#include "Runtime/Zelkor/GameCenterBindings.h"
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace OrvexEngine::SocialPlatforms;
using namespace OrvexEngine::SocialPlatforms::GameCenter;

constexpr int kAnswers = 100;
constexpr int kScores = 10;
// Grows by the length of each delivered array, so one pass of either benchmark adds 1000. It is
// not reset between runs and serves only to make the callback's work observable.
int64_t s_Received = 0;

std::vector<gamekit::Score> Scores()
{
    std::vector<gamekit::Score> scores;
    for (int i = 0; i < kScores; ++i)
    {
        // Values fall as ranks rise: the first record has value 1000, player "G:0" and rank 1, the
        // last has 991, "G:9" and rank 10.
        gamekit::Score score;
        score.category = "board";
        score.value = 1000 - i;
        score.date = 86400 + i;
        score.formattedValue = std::to_string(score.value);
        score.playerID = "G:" + std::to_string(i);
        score.rank = i + 1;
        scores.push_back(score);
    }
    return scores;
}

void Prepare()
{
    scriptingapibench::EnsureRig();
    // The reset comes before the callback is stored, so it cannot undo that assignment. The rig
    // comes before both, since creating the delegate needs the script runtime.
    GameCenterPlatform::ResetForTests();
    GameCenterPlatform::s_ScoreLoaderCallback = GameCenterPlatform::ScoresCallback::Create(
        [](System::Array<SocialScore*>* scores) { s_Received += scores->get_Length(); });
}

void BM_GameCenterDeliverScoreAnswers(benchmark::State& state)
{
    Prepare();
    const std::vector<gamekit::Score> scores = Scores();
    for (auto _ : state)
    {
        for (int i = 0; i < kAnswers; ++i)
        {
            GameCenterAnswer answer;
            // The target is found by this string, so it must match the name of the method that the
            // direct benchmark calls.
            answer.method = "ScoreLoaderCallbackWrapper";
            // This kScores is the tag of GameCenterAnswer that says which payload is carried, not
            // the record count of the same name above.
            answer.argument = GameCenterAnswer::kScores;
            answer.scores = scores;
            QueueGameCenterAnswer(std::move(answer));
        }
        // Runs once per pass, after all 100 answers are queued, so a pass corresponds to one frame
        // with a full queue.
        DeliverGameCenterCallbacks();
    }
    benchmark::DoNotOptimize(s_Received);
    state.SetItemsProcessed(state.iterations() * kAnswers);
}
BENCHMARK(BM_GameCenterDeliverScoreAnswers)->Unit(benchmark::kMicrosecond);

void BM_GameCenterDirectScoreResults(benchmark::State& state)
{
    Prepare();
    const std::vector<gamekit::Score> scores = Scores();
    for (auto _ : state)
    {
        for (int i = 0; i < kAnswers; ++i)
        {
            // The same copy of the service's records the queue makes.
            std::vector<gamekit::Score> copy = scores;
            auto* records = System::Array<GcScoreData>::New(kScores);
            for (int j = 0; j < kScores; ++j)
            {
                // The 64-bit value travels as two 32-bit halves, low half first. 1000 becomes 1000
                // and 0, while 5,000,000,000 would become 705,032,704 and 1. Going through
                // unsigned types makes the shift fill with zeros and keeps the bits of a negative
                // value: -1 gives -1 in both halves.
                const gamekit::Score& score = copy[size_t(j)];
                (*records)[j] = GcScoreData{System::String::New(score.category),
                                            int32_t(uint32_t(uint64_t(score.value))),
                                            int32_t(uint32_t(uint64_t(score.value) >> 32)),
                                            int32_t(score.date),
                                            System::String::New(score.formattedValue),
                                            System::String::New(score.playerID),
                                            score.rank};
            }
            // Calls the method directly, leaving out the queue and the lookup by name, but ends in
            // the same stored callback.
            GameCenterPlatform::ScoreLoaderCallbackWrapper(records);
        }
    }
    benchmark::DoNotOptimize(s_Received);
    // Items are answers, not records, as in the queued benchmark, so the two rates can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * kAnswers);
}
BENCHMARK(BM_GameCenterDirectScoreResults)->Unit(benchmark::kMicrosecond);
} // namespace
