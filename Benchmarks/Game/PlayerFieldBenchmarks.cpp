// Resolving all fifteen player fields through the registry and the game's
// resolver, beside making the same fifteen texts with System::String
// concatenation alone (the same integers as text, the same ids joined). The
// ratio is what the name lookup and the profile's reads cost.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ProfileFieldResolver.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

namespace
{

using namespace Quenmoor;
using System::String;

// Used both to fill the profile and to join the ids by hand, so the two texts cover the same
// items.
constexpr int32_t kOwnedItems = 8;

// Prepares the profile, the catalogue and the field names once, then returns the same array of
// kFieldCount names at every call.
String* const* Names()
{
    static String* s_Names[ProfileFieldResolver::kFieldCount];
    // The flag exists only for its initialiser, which runs the setup at the first call and not
    // again.
    static bool s_Made = []
    {
        gamebench::StartScriptRuntime();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        auto* profile = zelkor::New<PlayerProfile>();
        profile->stats = zelkor::New<StatTotals>();
        profile->userId = ZSTR("player-0001");
        profile->currency0 = 12500;
        profile->currency1 = 40;
        // Stat 3 becomes 1003 and stat 7 becomes 1007. The concatenation benchmark repeats these
        // numbers as literals, so a change here has to be made there too.
        for (int32_t stat : {3, 5, 6, 7})
            profile->stats->AddKeyed(1, 0, stat, 1000 + stat, false);
        for (int32_t i = 0; i < kOwnedItems; ++i)
        {
            auto* record = zelkor::New<OwnedItem>();
            record->itemId = 100 + i;
            profile->ownedItems->Add(record);
        }
        GameDataManager::localProfile = profile;
        GameRegistry::contentCatalog = zelkor::New<ContentCatalog>();
        ProfileFieldResolver::Instance();
        for (int32_t i = 0; i < ProfileFieldResolver::kFieldCount; ++i)
        {
            s_Names[i] = ProfileFieldResolver::FieldName(i);
            // Registers exactly one slot, as the end address is exclusive, so the collector sees
            // the name held in it.
            GC_add_roots(&s_Names[i], &s_Names[i] + 1);
        }
        return true;
    }();
    (void)s_Made;
    return s_Names;
}

void Fields_ResolveAllFifteen(benchmark::State& state)
{
    // Called ahead of the loop, which keeps the setup out of the measured time.
    String* const* names = Names();
    for (auto _ : state)
        for (int32_t i = 0; i < ProfileFieldResolver::kFieldCount; ++i)
            benchmark::DoNotOptimize(Dravik::PlayerFieldRegistry::GetFieldValue(names[i]));
    state.SetItemsProcessed(state.iterations() * ProfileFieldResolver::kFieldCount);
}
BENCHMARK(Fields_ResolveAllFifteen)->Unit(benchmark::kMicrosecond);

void Fields_TheSameTextsByConcatenation(benchmark::State& state)
{
    // The names are not needed here, but the call is: it creates the profile read on the next
    // line, also when this benchmark runs alone.
    Names();
    PlayerProfile* profile = GameDataManager::localProfile;
    String* separator = ProfileFieldResolver::Separator();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(profile->userId);
        // Ten of the fifteen texts. The user id, the placeholder, the joined ids and two uses of
        // the empty string make up the other five.
        for (int32_t value : {1003, 1005, profile->currency1, 1007, profile->currency0, 1006, 1005, 1, 0, 0})
            benchmark::DoNotOptimize(System::Int32::ToString(value));
        benchmark::DoNotOptimize(String::Empty());
        benchmark::DoNotOptimize(ProfileFieldResolver::Placeholder());
        String* joined = String::Empty();
        // The first id starts the text without a separator, and each later one builds a new string
        // from the previous one. Ids 100 to 107 thus take eight conversions and seven
        // concatenations.
        for (int32_t i = 0; i < kOwnedItems; ++i)
            joined = i == 0 ? System::Int32::ToString(100 + i)
                            : String::Concat(joined, separator, System::Int32::ToString(100 + i));
        benchmark::DoNotOptimize(joined);
        benchmark::DoNotOptimize(String::Empty());
    }
    // Counts fifteen texts an iteration, as the resolving benchmark does, so the two item rates
    // can be compared directly.
    state.SetItemsProcessed(state.iterations() * ProfileFieldResolver::kFieldCount);
}
BENCHMARK(Fields_TheSameTextsByConcatenation)->Unit(benchmark::kMicrosecond);

} // namespace
