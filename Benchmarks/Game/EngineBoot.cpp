/*
 * Prepares what the game benchmarks run on, either the script runtime alone or the whole engine on
 * freshly compiled content, and lets a benchmark drive work in a forked child. StartEngineChild
 * joins the two processes by a pair of pipes. The child sends one ready byte, then answers each
 * command byte with one fixed-size binary record, so the parent's RunPassesInChild must face
 * ServePasses, and RunTimedCommands must face ServeTimedCommands. Each side blocks until the other
 * has spoken, and a short read or write ends the exchange.
 */
#include "Benchmarks/Game/EngineBoot.h"

#include "Classes/EngineRegistration.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>

namespace gamebench
{
namespace
{
// Takes the engine's console messages and drops them, so they do not mix with the benchmark
// report.
int Quiet(int, const char*, va_list)
{
    return 0;
}
} // namespace

// Each benchmark can call this first, because the domain check lets the start-up steps run only
// while no domain exists. The two log settings are applied on every call.
void StartScriptRuntime()
{
    if (!zelkor_domain_get())
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("GameBenchmarks");
    }
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(false);
}

// Returns the compiled content's folder, or an empty string when a step fails. The name in what is
// used only in the error message.
std::string BootEngineOnContent(const std::string& tree, const char* what, double (*clock)())
{
    namespace fs = std::filesystem;
    GC_INIT();
    GC_allow_register_threads();
    char pattern[] = "/tmp/bench_game-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        return {};
    const fs::path root = made;
    PlatformSetDataRoot((root / "root").string());
    // Static, so the argument array outlives this call in case the engine keeps the pointer.
    static const char* argv[] = {"bench_game"};
    SetConsoleHandler(&Quiet);
    RuntimeInitialize();
    RegisterEngineSubsystems(root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    ContentFiles sources;
    std::map<std::string, std::string> output;
    std::string error;
    const fs::path data = root / "Data";
    // The steps stop at the first failure, so the message printed is that step's own.
    if (!ReadContentTree(tree, sources, &error) || !CompileContent(sources, {}, output, &error) ||
        !WriteContentFolder(output, data.string(), &error))
    {
        std::fprintf(stderr, "bench_game: %s did not compile: %s\n", what, error.c_str());
        return {};
    }
    SetCurrentDirectory(data.string());
    SetTimeSinceStartupSource(clock);
    if (!PlayerInitEngineGraphics())
        return {};
    return data.string();
}

// Returns only once the child has reported or gone. On any failure, including a child that ends
// before its ready byte, ready does not become true, so callers test that one field.
EngineChild StartEngineChild(void (*serve)(int commands, int answers))
{
    EngineChild child;
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0)
        return child;
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return child;
    // The child drops the pipe ends it does not use. If it kept its own copy of the command pipe's
    // write end, its read would never see end of file after the parent has gone.
    if (pid == 0)
    {
        ::close(down[1]);
        ::close(up[0]);
        serve(down[0], up[1]);
        // _exit skips the exit handlers inherited from the parent and does not flush, hence the
        // explicit flush.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    child.commands = down[1];
    child.answers = up[0];
    char ready = 0;
    child.ready = ::read(child.answers, &ready, 1) == 1 && ready == '1';
    return child;
}

PassAnswer TimePass(void (*pass)())
{
    // The collector's running total is read outside the timed stretch. It counts bytes allocated,
    // so memory freed during the pass is not subtracted.
    const size_t before = GC_get_total_bytes();
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count(),
            int64_t(GC_get_total_bytes() - before)};
}

void ServePasses(int commands, int answers, bool (*start)(), void (*(*pick)(char command))())
{
    const char ready = start() ? '1' : '0';
    if (::write(answers, &ready, 1) != 1 || ready != '1')
        return;
    char command = 0;
    while (::read(commands, &command, 1) == 1)
    {
        // pick returns before TimePass starts the clock, so choosing the pass is not timed.
        const PassAnswer answer = TimePass(pick(command));
        if (::write(answers, &answer, sizeof answer) != sizeof answer)
            return;
    }
}

void RunPassesInChild(benchmark::State& state, const EngineChild& child, char command, const char* rig)
{
    if (!child.ready)
    {
        state.SkipWithError((std::string("the ") + rig + " rig did not start").c_str());
        return;
    }
    int64_t bytes = 0;
    for (auto _ : state)
    {
        PassAnswer answer{};
        if (::write(child.commands, &command, 1) != 1 || ::read(child.answers, &answer, sizeof answer) != sizeof answer)
        {
            state.SkipWithError((std::string("the ") + rig + " process stopped").c_str());
            return;
        }
        bytes += answer.bytes;
        // The time measured in the child replaces the parent's, which would include the pipe
        // traffic. This takes effect only for benchmarks registered with UseManualTime.
        state.SetIterationTime(static_cast<double>(answer.nanoseconds) * 1e-9);
    }
    // An average: two passes allocating 300 and 500 bytes report 400. The inner test avoids
    // dividing by zero.
    state.counters["bytes_allocated_per_frame"] =
        benchmark::Counter(double(bytes) / double(state.iterations() ? state.iterations() : 1));
}

// Unlike ServePasses, the callback does its own timing, so it can leave its preparation out of the
// figure.
void ServeTimedCommands(int commands, int answers, bool (*start)(), int64_t (*timed)(char command))
{
    const char ready = start() ? '1' : '0';
    if (::write(answers, &ready, 1) != 1 || ready != '1')
        return;
    char command = 0;
    while (::read(commands, &command, 1) == 1)
    {
        const int64_t nanoseconds = timed(command);
        if (::write(answers, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
            return;
    }
}

// Returns true only when the loop ran to its end, so a caller knows whether results exist. When
// refused is given, a negative time means the child declined the command, and that text becomes
// the error.
bool RunTimedCommands(benchmark::State& state, const EngineChild& child, char command, const char* rig,
                      const char* refused)
{
    if (!child.ready)
    {
        state.SkipWithError((std::string("the ") + rig + " rig did not start").c_str());
        return false;
    }
    for (auto _ : state)
    {
        int64_t nanoseconds = 0;
        if (::write(child.commands, &command, 1) != 1 ||
            ::read(child.answers, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
        {
            state.SkipWithError((std::string("the ") + rig + " process stopped").c_str());
            return false;
        }
        if (nanoseconds < 0 && refused != nullptr)
        {
            state.SkipWithError(refused);
            return false;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
    return true;
}

} // namespace gamebench
