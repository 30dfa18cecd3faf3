// The challenge-list message for 1,000 received challenges: each challenge
// hashed and checked against the list, then the message written, beside
// Json::Serialize of the same list of three-text dictionaries.
#include "Game/Services/Core/Json.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <string>
#include <vector>

using Dravik::Json;
using Dravik::JsonObject;
using System::String;

namespace
{

// The count of challenges in one message; both benchmarks below build their input from it, so
// their times stay comparable when it changes.
constexpr int kChallenges = 1000;

// The static's initialiser runs once per process, so later calls cost only a check. The collector
// is set up before the runtime that allocates from it, and only the serializer benchmark asks for
// either.
void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        zelkor_init("ChallengeListBenchmarks");
        return true;
    }();
    (void)s_Ready;
}

// The input is the same on every call. Issuers repeat every 50 entries while dates rise by one, so
// no two challenges are equal: entries 0 and 50 share "G:100000" but differ in date and score.
// Scores fall by 37 a step, from 1000000 to 963037 at entry 999.
std::vector<gamekit::Challenge> Challenges()
{
    std::vector<gamekit::Challenge> challenges(kChallenges);
    for (int i = 0; i < kChallenges; ++i)
    {
        gamekit::Challenge& c = challenges[size_t(i)];
        c.issuingPlayerID = "G:" + std::to_string(100000 + i % 50);
        c.receivingPlayerID = "G:1";
        c.issueDate = 1766000000.0 + i;
        c.score.category = i % 2 ? "Quenmoor2HighScores" : "Quenmoor2HighScoresNoResurrection";
        c.score.value = 1000000 - i * 37;
    }
    return challenges;
}

void Challenges_ListMessage(benchmark::State& state)
{
    const std::vector<gamekit::Challenge> challenges = Challenges();
    for (auto _ : state)
    {
        // A new list each pass, so every pass starts its checks from empty; one kept outside the
        // loop would carry the previous pass's entries into the next.
        DravikPlugins::ReceivedChallengeList list;
        for (const gamekit::Challenge& c : challenges)
            list.Add(c);
        std::string message = DravikPlugins::ChallengeListMessage(list.entries, true);
        benchmark::DoNotOptimize(message.data());
    }
}
BENCHMARK(Challenges_ListMessage)->Unit(benchmark::kMicrosecond);

void Challenges_JsonSerialize(benchmark::State& state)
{
    EnsureRuntime();
    const std::vector<gamekit::Challenge> challenges = Challenges();
    // The dictionaries, with their hashes and number texts, are built once before the timed loop.
    // Only the walk over them and the writing of the text are measured here, while the message
    // benchmark also times its hashing.
    auto* entries = Dravik::JsonList::New();
    for (const gamekit::Challenge& c : challenges)
    {
        JsonObject* entry = JsonObject::New();
        entry->Set(ZSTR("score"), String::New(std::to_string(c.score.value)));
        entry->Set(ZSTR("category"), String::New(c.score.category));
        entry->Set(ZSTR("hash"), String::New(std::to_string(DravikPlugins::ChallengeHash(c))));
        entries->Add(entry);
    }
    JsonObject* message = JsonObject::New();
    message->Set(ZSTR("challenges"), entries);
    for (auto _ : state)
    {
        String* text = Json::Serialize(message, false);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Challenges_JsonSerialize)->Unit(benchmark::kMicrosecond);

} // namespace
