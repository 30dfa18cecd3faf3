// 10,000 rate-app events counted by the plug-in (version check, first-use
// date, count, one synchronisation each) beside the same seven keys written
// through the preferences store directly, each event synchronised once. The
// data root is in memory (/dev/shm when there is one), so the file
// replacement's cost is the store's own and not the disk's.
#include "Libraries/Plugins/iOS/DravikUtilities/DravikRateApp.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/OS/PreferencesStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

constexpr int kEvents = 10000;

struct RateAppRoot
{
    RateAppRoot()
    {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/orvex-bench-rateapp-XXXXXX";
        if (const char* made = ::mkdtemp(pattern.data()))
            folder = made;
        PlatformSetDataRoot(folder + "/root");
        DravikPlugins::SetSystemLogEcho(false);
        DravikRateApp::SetAppVersionForTests("1.0");
    }
    ~RateAppRoot()
    {
        PlatformSetDataRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

void Fresh()
{
    GetStandardUserDefaults().DeleteAll();
    GetStandardUserDefaults().Synchronize();
    DravikRateApp::ResetForTests();
    DravikRateApp::SetAppVersionForTests("1.0");
}

void RateApp_EventsThroughThePlugIn(benchmark::State& state)
{
    RateAppRoot root;
    for (auto _ : state)
    {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        // A count never reached: every event is counted, none prompts.
        for (int i = 0; i < kEvents; ++i)
            DravikRateApp_AskForReview("Rate", "Enjoying it?", "123456", 1000000, 24);
    }
    benchmark::DoNotOptimize(GetStandardUserDefaults().GetInt(DravikRateApp::kEventCountKey));
}
BENCHMARK(RateApp_EventsThroughThePlugIn)->Unit(benchmark::kMillisecond)->UseRealTime();

void RateApp_KeysWrittenDirectly(benchmark::State& state)
{
    RateAppRoot root;
    for (auto _ : state)
    {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        PreferencesStore& defaults = GetStandardUserDefaults();
        for (int i = 0; i < kEvents; ++i)
        {
            defaults.SetString(DravikRateApp::kCurrentVersionKey, "1.0");
            defaults.SetString(DravikRateApp::kFirstUseDateKey, "1700000000");
            defaults.SetInt(DravikRateApp::kUseCountKey, 0);
            defaults.SetInt(DravikRateApp::kEventCountKey, i + 1);
            defaults.SetInt(DravikRateApp::kDeclinedToRateKey, 0);
            defaults.SetInt(DravikRateApp::kRatedCurrentVersionKey, 0);
            defaults.SetString(DravikRateApp::kReminderRequestDateKey, "0");
            defaults.Synchronize();
        }
    }
    benchmark::DoNotOptimize(GetStandardUserDefaults().GetInt(DravikRateApp::kEventCountKey));
}
BENCHMARK(RateApp_KeysWrittenDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
