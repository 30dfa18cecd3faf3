#pragma once
// What a game benchmark runs on: the script runtime alone, or the engine,
// started once a process, headless on the null device, on a content tree
// compiled into a fresh temporary folder, its clock the benchmark's own and
// its console quiet.
#include <cstdint>
#include <string>

namespace benchmark
{
class State;
}

namespace gamebench
{

// The script runtime alone, for benchmarks of the game's records: the
// collector and every engine call as in the player, started once a
// process; the services' log neither kept nor shown.
void StartScriptRuntime();

// The compiled Data folder, the working directory from now on; empty, with
// the reason on standard error (what names the tree), when a step failed.
std::string BootEngineOnContent(const std::string& tree, const char* what, double (*clock)());

// A rig whose engine runs in a child process, so its frames never share the
// benchmark's own heap: one byte down per pass asked, the answer back.
struct EngineChild
{
    int commands = -1;
    int answers = -1;
    bool ready = false;
};

// Forks once; the child runs serve(commands, answers), which writes '1' to
// answers when its rig stands, then answers each command until the pipe
// closes. ready is false when the fork, the pipes or the rig failed.
EngineChild StartEngineChild(void (*serve)(int commands, int answers));

// A pass timed in the child, with the collected bytes it allocated.
struct PassAnswer
{
    int64_t nanoseconds;
    int64_t bytes;
};
PassAnswer TimePass(void (*pass)());

// In the child: runs start (the rig and a first frame of each pass), reports
// '1' or '0' for it, then answers each command byte with its pass (pick)
// timed, until the pipe closes or an answer cannot be written.
void ServePasses(int commands, int answers, bool (*start)(), void (*(*pick)(char command))());

// The benchmark's iterations as passes of command in the child, with manual
// times and the bytes allocated per frame as a counter; rig names the rig in
// the skip messages.
void RunPassesInChild(benchmark::State& state, const EngineChild& child, char command, const char* rig);

// In the child: runs start, reports '1' or '0' for it, then answers each
// command byte with the nanoseconds timed(command) gives, until the pipe
// closes or an answer cannot be written.
void ServeTimedCommands(int commands, int answers, bool (*start)(), int64_t (*timed)(char command));

// The benchmark's iterations as commands answered in the child with their
// nanoseconds, as manual times; rig names the rig in the skip messages, and
// with refused set a negative answer skips with it. False when skipped.
bool RunTimedCommands(benchmark::State& state, const EngineChild& child, char command, const char* rig,
                      const char* refused = nullptr);

} // namespace gamebench
