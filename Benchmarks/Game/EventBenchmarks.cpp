// LoadDefinitions over 500 definition files, beside reading the same files
// and parsing them with the JSON reader alone; target within 1.3x. Writing
// and reading an item record list of 1,000 records, beside the same twelve
// fields put and read through the dictionary helpers directly; target
// within 1.5x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/JsonDict.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using Quenmoor::EventDefinition;
using Quenmoor::EventManager;
using Quenmoor::ItemRecord;
using Quenmoor::ItemRecordList;
using System::String;

// One rig size for all four benchmarks: both sides of a comparison work through the same 500 files
// or the same 1,000 records, and items processed is counted in these units.
constexpr int32_t kFiles = 500;
constexpr int32_t kRecords = 1000;

// Held in a function-local static, so the handle is first constructed when EnsureRig calls this,
// after the script runtime has started.
zelkor::Handle<System::String>& DataPath()
{
    static zelkor::Handle<System::String> s_Path;
    return s_Path;
}

System::String* PersistentDataPath()
{
    // Stands in for the engine's own getter. EnsureRig fills the handle before it registers this
    // function, so a call through the binding finds the path already set.
    return DataPath().Get();
}

// The rig lives in ordinary heap memory, so its record list is held through a handle and not as a
// bare pointer. The paths are plain strings that the baseline turns back into script strings.
struct Rig
{
    std::filesystem::path root;
    std::vector<std::string> paths;
    zelkor::Handle<ItemRecordList> records;
};

Rig& EnsureRig()
{
    // Built once, by whichever benchmark runs first, and kept for the rest of the process. Each
    // benchmark calls EnsureRig before its timed loop, so any one of them can be run by itself
    // with a filter.
    static Rig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        // Switched off before the first definition is saved, and not switched on again in this
        // file, so the timed loops run without it too.
        Quenmoor::SeamJournal::SetRecording(false);
        auto* rig = new Rig();
        // The process id keeps two runs at the same time out of each other's files. Clearing the
        // folder first matters because ids are reused: stale definitions would push the loaded
        // count past kFiles.
        rig->root = std::filesystem::temp_directory_path() / ("orvex_event_bench_" + std::to_string(getpid()));
        std::filesystem::remove_all(rig->root);
        std::filesystem::create_directories(rig->root / "events");
        DataPath() = zelkor::Handle<System::String>(String::New(rig->root.string()));
        // Must come before the saving loop below, so that the saves, the collected paths and the
        // later loads agree on one root folder.
        zelkor_add_internal_call("OrvexEngine.Application::get_persistentDataPath",
                                 reinterpret_cast<const void*>(&PersistentDataPath));
        for (int32_t i = 0; i < kFiles; ++i)
        {
            // Ids run from 1000 to 1499, one to a definition, so no two definitions share an id.
            auto* definition = zelkor::New<EventDefinition>(int64_t{1000} + i);
            definition->version = 1;
            definition->displayName = String::New("Event " + std::to_string(i));
            definition->startTime = System::DateTime::Make(2026, 3, 1, System::DateTimeKind::Utc);
            definition->endTime = System::DateTime::Make(2026, 3, 8, System::DateTimeKind::Utc);
            // Three time tiers of five reward tiers give 15 reward tiers a definition, 7,500 over
            // the whole set.
            for (int32_t seconds : {0, 86400, 172800})
            {
                auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
                timeTier->seconds = seconds;
                for (int32_t k = 1; k <= 5; ++k)
                {
                    auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
                    // Thresholds rise within each time tier and shift up between them: seconds /
                    // 100 adds 0, 864 or 1728, so the tiers run 1000 to 5000, 1864 to 5864 and
                    // 2728 to 6728.
                    tier->SetThreshold(k * 1000 + seconds / 100);
                    timeTier->rewardTiers->Add(tier);
                }
                definition->timeTiers->Add(timeTier);
            }
            EventManager::SaveDefinition(definition);
            // The path is asked of EventManager rather than built here, so the baseline reads the
            // very files that were saved.
            rig->paths.push_back(EventManager::GetFilePath(definition)->ToUtf8());
        }
        auto* list = zelkor::New<ItemRecordList>();
        for (int32_t i = 0; i < kRecords; ++i)
        {
            // Ids start at 2^33 (8,589,934,592), too large for 32 bits, so the records exercise
            // 64-bit ids. The shift has to be made on an int64_t; on a 32-bit int it would be
            // undefined.
            ItemRecord* record =
                list->GetOrAdd((int64_t{1} << 33) + i, System::DateTime::Make(2026, 3, 8, System::DateTimeKind::Utc),
                               zelkor::New<Quenmoor::DeviceRequirement>());
            // Values run from 0 to 2997, tier indexes cycle through 0 to 4, and every record
            // carries the flags value 10 (2 | 8).
            record->value = i * 3;
            record->tierIndex = i % 5;
            record->flags = 2 | 8;
        }
        rig->records = zelkor::Handle<ItemRecordList>(list);
        return rig;
    }();
    return *s_Rig;
}

void Events_LoadFiveHundredDefinitionFiles(benchmark::State& state)
{
    EnsureRig();
    for (auto _ : state)
    {
        // A new manager each iteration, so each load starts from a manager that has loaded nothing
        // and the count below is that of one load.
        auto* service = zelkor::New<EventManager>();
        service->LoadDefinitions();
        // A load that dropped or doubled a file would give a time that cannot be compared with the
        // baseline, so it is reported as an error.
        if (service->definitions->get_Count() != kFiles)
            state.SkipWithError("not every file loaded");
        benchmark::DoNotOptimize(service);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(Events_LoadFiveHundredDefinitionFiles)->Unit(benchmark::kMillisecond);

void Events_ReadAndParseTheSameFilesAlone(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    for (auto _ : state)
        for (const std::string& path : rig.paths)
        {
            String* text = nullptr;
            // The path's script string is made inside the loop, so the baseline's time includes
            // that small allocation as well as the read and the parse.
            Dravik::FileUtil::ReadFile(String::New(path), text);
            benchmark::DoNotOptimize(Dravik::Json::DeserializeDictionary(text));
        }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(Events_ReadAndParseTheSameFilesAlone)->Unit(benchmark::kMillisecond);

void Events_WriteAndReadAThousandRecords(benchmark::State& state)
{
    ItemRecordList* list = EnsureRig().records.Get();
    for (auto _ : state)
    {
        auto* read = zelkor::New<ItemRecordList>();
        // One iteration is the whole round trip: the list is written to dictionaries, then a fresh
        // list is filled from them. The rig's list is only the source, so every iteration writes
        // the same 1,000 records.
        read->FromDictionary(list->ToDictionary());
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(Events_WriteAndReadAThousandRecords)->Unit(benchmark::kMicrosecond);

void Events_TheSameTwelveFieldsThroughJsonDict(benchmark::State& state)
{
    ItemRecordList* list = EnsureRig().records.Get();
    for (auto _ : state)
    {
        auto* array = Dravik::JsonList::New();
        // Writes all records before any is read back, the same two phases as the list's round
        // trip.
        for (ItemRecord* r : *list->records)
        {
            JsonObject* d = JsonObject::New();
            d->Add(ItemRecord::IdKey(), zelkor::Box(r->id));
            JsonDict::PutDateTime(ItemRecord::EndTimeKey(), r->endTime, d, false);
            d->Add(ItemRecord::ValueKey(), zelkor::Box(r->value));
            d->Add(ItemRecord::TierKey(), zelkor::Box(r->tierIndex));
            d->Add(ItemRecord::CoinsKey(), zelkor::Box(r->coinsTotal));
            d->Add(ItemRecord::CurrencyKey(), zelkor::Box(r->currencyTotal));
            d->Add(ItemRecord::ScoreKey(), zelkor::Box(r->scoreTotal));
            d->Add(ItemRecord::DistanceKey(), zelkor::Box(r->distanceTotal));
            d->Add(ItemRecord::RunsKey(), zelkor::Box(r->runCount));
            JsonDict::PutDateTime(ItemRecord::NextOfferKey(), r->nextOfferTime, d, false);
            d->Add(ItemRecord::FlagsKey(), zelkor::Box(r->flags));
            // Dereferenced without a check: this relies on the DeviceRequirement the rig passed to
            // GetOrAdd for every record.
            d->Add(ItemRecord::RequirementKey(), r->requirement->ToDictionary());
            array->Add(d);
        }
        // Gives the reads a result that is used, so they cannot be dropped. It needs 64 bits: the
        // 1,000 ids alone add up to 8,589,935,091,500.
        int64_t sum = 0;
        for (System::Object* element : *array)
        {
            // The cast is unchecked, which holds because the loop above put nothing but JsonObject
            // into the array.
            auto* d = static_cast<JsonObject*>(element);
            // Overwritten by the reads and never looked at, as is the date: only the cost of the
            // lookups matters here.
            bool found = false;
            System::DateTime date;
            sum += JsonDict::TryGetLong(d, ItemRecord::IdKey(), found, -1);
            JsonDict::TryGetDateTime(d, ItemRecord::EndTimeKey(), date, true);
            sum += JsonDict::TryGetInt(d, ItemRecord::ValueKey(), found, 0);
            sum += JsonDict::TryGetInt(d, ItemRecord::TierKey(), found, -1);
            sum += JsonDict::TryGetInt(d, ItemRecord::RunsKey(), found, -1);
            sum += static_cast<int64_t>(JsonDict::TryGetFloat(d, ItemRecord::DistanceKey(), found, -1.0f));
            sum += JsonDict::TryGetInt(d, ItemRecord::ScoreKey(), found, -1);
            sum += JsonDict::TryGetInt(d, ItemRecord::CoinsKey(), found, -1);
            sum += JsonDict::TryGetInt(d, ItemRecord::CurrencyKey(), found, -1);
            JsonDict::TryGetDateTime(d, ItemRecord::NextOfferKey(), date, true);
            sum += JsonDict::TryGetInt(d, ItemRecord::FlagsKey(), found, 0);
            JsonObject* nested = nullptr;
            // The nested requirement is read into a new object that is then dropped, so the
            // baseline also pays for building one requirement a record.
            if (JsonDict::TryGetDictionary(d, ItemRecord::RequirementKey(), nested))
                zelkor::New<Quenmoor::DeviceRequirement>()->FromDictionary(nested);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(Events_TheSameTwelveFieldsThroughJsonDict)->Unit(benchmark::kMicrosecond);

} // namespace
