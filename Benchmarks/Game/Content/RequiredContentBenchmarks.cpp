// The missing files of 2,000 required region ids, half of them in a cache
// folder on disk, beside a plain loop asking the content manager the same
// 2,000 cache questions.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

namespace fs = std::filesystem;
using Dravik::ContentManager;
using Quenmoor::RegionContentDescriptor;
using Quenmoor::RequiredContent;
using System::String;

constexpr int32_t kIds = 2000;

struct Rig
{
    zelkor::Handle<RequiredContent> content;
    zelkor::Handle<RequiredContent::IdSet> ids;
    // Parallel to baseNames: index i in both belongs to the region whose Id is i.
    std::vector<zelkor::Handle<RegionContentDescriptor>> regions;
    std::vector<zelkor::Handle<String>> baseNames;
};

// Builds the cache folder and the regions once for both benchmarks. A null from a failed engine
// start is kept, so later calls return it too.
Rig* EnsureRig()
{
    static Rig* s_Rig = []() -> Rig*
    {
        if (!benchgame::EnsureTrackEngine())
            return nullptr;
        Quenmoor::SeamJournal::SetRecording(false);
        // The process id keeps runs going on at the same time out of each other's folder. The
        // remove_all clears what an earlier process with the same id may have left, as stray files
        // would change the missing count.
        const fs::path root = fs::temp_directory_path() / ("orvex_bench_required_" + std::to_string(getpid()));
        fs::remove_all(root);
        ContentManager::GetInstance();
        // Points the manager at the same root the files below are written under; with any other
        // root the even regions would not be found.
        ContentManager::set_CacheRoot(String::New(root.string()));
        auto* regions = zelkor::New<OrvexEngine::GameObject>(ZSTR("Regions"))->AddComponent<Quenmoor::RegionManager>();
        regions->Awake();
        // Replaces the list after Awake, so the manager holds just the regions added in the loop
        // below.
        regions->RegionEntries = Quenmoor::RegionManager::DescriptorList::New();
        auto* rig = new Rig();
        RequiredContent::Create();
        // Create returns nothing used here; the object is picked up from the static Instance, so
        // this line must come after it.
        rig->content = zelkor::Handle<RequiredContent>(RequiredContent::Instance);
        auto* ids = RequiredContent::IdSet::New();
        for (int32_t i = 0; i < kIds; ++i)
        {
            auto* region = zelkor::New<RegionContentDescriptor>();
            region->Name = String::New("region" + std::to_string(i));
            region->name = region->Name;
            region->Folder = ZSTR("Regions");
            // The same i goes into the composed id below, which keeps each required id in step
            // with its descriptor.
            region->Id = i;
            // An empty array, not null, so code that walks the zones finds none.
            region->Zones = RegionContentDescriptor::ZoneArray::New(0);
            regions->RegionEntries->Add(region);
            ids->Set(RequiredContent::ComposeId(RequiredContent::kRegionCategory * RequiredContent::kCategoryScale, i),
                     true);
            rig->regions.emplace_back(region);
            rig->baseNames.emplace_back(region->Name);
            // Even indexes 0, 2, up to 1998 get a file and odd ones do not: 1,000 cached and 1,000
            // missing.
            if (i % 2 == 0)
            {
                // The path is put together as root, the location's relative path, the region's
                // folder, then name plus bundle suffix. It has to agree with where the manager
                // looks, or the missing counts checked in both benchmarks come out wrong.
                String* relative = System::IO::Path::Combine(zelkor::New<Dravik::ContentLocation>()->GetRelativePath(),
                                                             region->GetFolderPath());
                fs::path folder = root / relative->ToUtf8();
                fs::create_directories(folder);
                // The unnamed stream is destroyed at the end of the statement, which flushes and
                // closes the file before the next region.
                std::ofstream(folder / (region->Name->ToUtf8() + ContentManager::GetBundleFileSuffix()->ToUtf8()))
                    << "bundle";
            }
        }
        rig->ids = zelkor::Handle<RequiredContent::IdSet>(ids);
        return rig;
    }();
    return s_Rig;
}

void RequiredContent_FindMissingBundles2000Ids(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    int32_t missing = 0;
    for (auto _ : state)
        missing += rig->content.Get()->FindMissingBundles(rig->ids.Get())->get_Count();
    // The count adds up over all iterations, so three iterations must give 3 * 1,000 = 3,000. A
    // wrong total means the cache folder or the lookup is off and the timing would not describe
    // the intended work.
    if (missing != kIds / 2 * static_cast<int32_t>(state.iterations()))
        state.SkipWithError("unexpected number of missing files");
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(RequiredContent_FindMissingBundles2000Ids)->Unit(benchmark::kMillisecond);

void RequiredContent_PlainLoopOfTheSame2000CacheQueries(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    int32_t missing = 0;
    // Asks about each region directly by name and descriptor, with no id set and no result list,
    // which leaves the cache queries as the baseline.
    for (auto _ : state)
        for (size_t i = 0; i < rig->regions.size(); ++i)
            missing += ContentManager::IsBundleCached(rig->baseNames[i].Get(), rig->regions[i].Get()) ? 0 : 1;
    // The same expected total as the other benchmark, which shows that both reached the same
    // answer for the 2,000 regions.
    if (missing != kIds / 2 * static_cast<int32_t>(state.iterations()))
        state.SkipWithError("unexpected number of missing files");
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(RequiredContent_PlainLoopOfTheSame2000CacheQueries)->Unit(benchmark::kMillisecond);

} // namespace
