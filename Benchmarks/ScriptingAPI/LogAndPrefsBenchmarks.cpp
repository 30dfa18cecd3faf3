// Debug.Log with one script log handler beside the same LogMessage calls
// with a C++ entry handler (100,000 messages each), and PlayerPrefs.GetInt
// beside PreferencesStore::GetInt. Both sides go through the same log (the
// bridge's preprocessor installed, the console quiet).
//
// Figures (Release; CPU time, median of 3; taskset -c 5; targets: the
// script path at most 1.5x and 2x of the C++ one):
//   first build: Debug.Log 59.2 ms against LogMessage 33.6 ms (1.78x): each
//   message made three texts through the engine allocator (its lock was 40%
//   of the time): the binding's UTF-8 copy and the runtime's UTF-16
//   temporaries for the two strings handed to CallLogCallback.
//   now (short texts converted on the stack both ways): Debug.Log 41.3 ms
//   against 32.6 ms (1.27x); PlayerPrefs.GetInt 389 ns against
//   PreferencesStore::GetInt 290 ns (1.34x).
// Both log sides spend about a third in the bridge's stack-trace
// preprocessor, which looks its script class up by name for every message.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/OS/PreferencesStore.h"
#include "Runtime/Zelkor/ApplicationBindings.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace Bench
{
class LogCounter final : public System::Object
{
    ZELKOR_CLASS(LogCounter, System::Object)
    void OnLog(System::String*, System::String*, int32_t type) { count += type; }
    int64_t count;
};
} // namespace Bench

ZELKOR_REGISTER_CLASS(Bench::LogCounter, "Bench", "LogCounter", "Bench")
{
    ZELKOR_FIELD(count, Public);
}

namespace
{
constexpr int kMessages = 100000;
int64_t s_CppCount = 0;

void CountEntry(const char*, const char*, int type)
{
    s_CppCount += type;
}

void BM_DebugLogWithScriptHandler(benchmark::State& state)
{
    scriptingapibench::EnsureRig();
    SetConsoleHandler(&scriptingapibench::Quiet);
    auto* counter = zelkor::New<Bench::LogCounter>();
    auto* handler = OrvexEngine::Application::LogHandler::Bind<&Bench::LogCounter::OnLog>(counter);
    OrvexEngine::Application::AddLogHandler(handler);
    System::String* message = ZSTR("A message from the game");
    for (auto _ : state)
        for (int i = 0; i < kMessages; ++i)
            OrvexEngine::Debug::Log(message);
    benchmark::DoNotOptimize(counter->count);
    OrvexEngine::Application::RemoveLogHandler(handler);
    SetLogEntryHandler(nullptr, false);
    SetConsoleHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DebugLogWithScriptHandler)->Unit(benchmark::kMillisecond);

void BM_LogMessageWithCppHandler(benchmark::State& state)
{
    scriptingapibench::EnsureRig();
    SetConsoleHandler(&scriptingapibench::Quiet);
    SetLogEntryHandler(&CountEntry, false);
    const int mode = DebugLogModeForLevel(0);
    for (auto _ : state)
        for (int i = 0; i < kMessages; ++i)
            LogMessage("A message from the game", 0, kDebugBindingsFile, kDebugBindingsLine, mode);
    benchmark::DoNotOptimize(s_CppCount);
    SetLogEntryHandler(nullptr, false);
    SetConsoleHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_LogMessageWithCppHandler)->Unit(benchmark::kMillisecond);

struct PrefsRoot
{
    PrefsRoot()
    {
        char pattern[] = "/tmp/orvex-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        PlatformSetDataRoot(folder + "/root");
        GetStandardUserDefaults().SetInt("best_run", 1234);
    }
    ~PrefsRoot()
    {
        PlatformSetDataRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

PrefsRoot& EnsurePrefs()
{
    static PrefsRoot s_Root;
    return s_Root;
}

void BM_PlayerPrefsGetInt(benchmark::State& state)
{
    scriptingapibench::EnsureRig();
    EnsurePrefs();
    System::String* key = ZSTR("best@run");
    int64_t sum = 0;
    for (auto _ : state)
        sum += OrvexEngine::PlayerPrefs::GetInt(key, 0);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlayerPrefsGetInt);

void BM_PreferencesStoreGetInt(benchmark::State& state)
{
    EnsurePrefs();
    PreferencesStore& store = GetStandardUserDefaults();
    const std::string key = "best_run";
    int64_t sum = 0;
    for (auto _ : state)
        sum += store.GetInt(key, 0);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PreferencesStoreGetInt);
} // namespace
