// Writing a save of four profiles with 200 owned items each: the save
// document written straight from the records and wrapped in its digest
// envelope (what the save file holds), beside writing an equal plain
// dictionary alone. And the game's JSON writer
// beside the services' one over the same 10,000 strings (the categorized
// store's item list).
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Json/GameJson.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/Handle.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::SaveData;
using System::String;
using StringList = System::Collections::Generic::List<String*>;

constexpr int32_t kProfiles = 4;
constexpr int32_t kItemsPerProfile = 200;
constexpr int32_t kStrings = 10000;

// The handles hold the script objects for as long as the rig lives. The rig is reached through a
// function static and not deleted, so raw pointers taken from it hold through a whole benchmark.
struct Rig
{
    zelkor::Handle<GameDataManager> manager;
    zelkor::Handle<JsonObject> plain;
    zelkor::Handle<StringList> strings;
};

// The lambda builds the data once, on the first call from whichever benchmark runs first, so none
// of that work falls inside a timed loop. Later calls only put the manager back in its global
// slot.
Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new Rig();
        auto* manager = zelkor::New<GameDataManager>();
        manager->sharedResource = zelkor::New<System::Object>();
        GameDataManager::instance = manager;
        for (int32_t p = 1; p <= kProfiles; ++p)
        {
            auto* profile = zelkor::New<PlayerProfile>(p);
            profile->currency0 = 1000 * p;
            // Ids run from 0 to 199 in every profile, while counts cycle through 1 to 3 and levels
            // through 0 to 9. Item 14, for example, gets count 3 and level 4.
            for (int32_t i = 0; i < kItemsPerProfile; ++i)
            {
                auto* record = zelkor::New<Quenmoor::OwnedItem>();
                record->itemId = i;
                record->count = 1 + i % 3;
                record->level = i % 10;
                profile->ownedItems->Add(record);
                profile->completedMissionIds->Add(i);
            }
            manager->saveData->profiles->Add(profile);
        }
        // Eight groups of twenty pieces add 160 seen pairs to the save, shared by the profiles
        // rather than repeated in each.
        for (int32_t g = 0; g < 8; ++g)
            for (int32_t piece = 0; piece < 20; ++piece)
                manager->saveData->seenPieces->Add(g, piece);
        // The handle is set before the dictionary is made below, and that must come after the
        // profiles and pieces are in place, or the two save benchmarks would write different
        // content.
        rig->manager = zelkor::Handle<GameDataManager>(manager);
        // The same dictionary once more, read from its text: plain values only.
        rig->plain = zelkor::Handle<JsonObject>(
            Json::DeserializeDictionary(Json::Serialize(manager->saveData->ToDictionary(), false)));
        // Each string is itself JSON text with twelve quotation marks, so both writers must escape
        // inside every element and not just copy it. Entry 501 has price 1, since prices wrap at
        // 500.
        auto* strings = StringList::New();
        for (int32_t i = 0; i < kStrings; ++i)
            strings->Add(String::New("{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) +
                                     "\",\"kind\":\"store\",\"price\":" + std::to_string(i % 500) + "}"));
        rig->strings = zelkor::Handle<StringList>(strings);
        return rig;
    }();
    // The slot is a static that other benchmark rigs also assign, so it is set again on every call
    // and not just when the rig is built.
    GameDataManager::instance = s_Rig->manager.Get();
    return *s_Rig;
}

void SaveData_WriteFourProfilesOfTwoHundredItemsInTheirEnvelope(benchmark::State& state)
{
    SaveData* save = EnsureRig().manager.Get()->saveData;
    for (auto _ : state)
    {
        // The text is built anew in each iteration, so walking the records is timed along with the
        // wrapping.
        benchmark::DoNotOptimize(Quenmoor::DocumentDigest::WrapText(save->ToJsonText()));
    }
}
BENCHMARK(SaveData_WriteFourProfilesOfTwoHundredItemsInTheirEnvelope)->Unit(benchmark::kMillisecond);

void SaveData_TheEqualPlainDictionaryWrittenAlone(benchmark::State& state)
{
    // The dictionary is ready before the loop, so only turning it into text is timed.
    JsonObject* plain = EnsureRig().plain.Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Serialize(plain, false));
}
BENCHMARK(SaveData_TheEqualPlainDictionaryWrittenAlone)->Unit(benchmark::kMillisecond);

void GameJson_WriteTenThousandStrings(benchmark::State& state)
{
    StringList* strings = EnsureRig().strings.Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(Quenmoor::GameJson::Serialize(strings));
    // The rate counts strings, not characters, and the other writer's benchmark counts the same
    // way, so the two can be compared directly.
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(GameJson_WriteTenThousandStrings)->Unit(benchmark::kMillisecond);

void GameJson_TheSameStringsThroughJson(benchmark::State& state)
{
    StringList* strings = EnsureRig().strings.Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Serialize(strings, false));
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(GameJson_TheSameStringsThroughJson)->Unit(benchmark::kMillisecond);

} // namespace
