#pragma once
// A replay file of life-cycle events for headless runs: one event a line,
// "<refresh> <event>", delivered to the application delegate at the start
// of that refresh of the run loop, before its display-link ticks. Blank
// lines and lines starting with "#" are skipped. Events:
//   willResignActive, didBecomeActive, didEnterBackground,
//   willEnterForeground, didReceiveMemoryWarning, willTerminate
// The whole file is read at start; an unknown event or a malformed line
// refuses it, naming the line.
#include <cstdint>
#include <string>
#include <vector>

enum class LifecycleEvent
{
    kWillResignActive,
    kDidBecomeActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kDidReceiveMemoryWarning,
    kWillTerminate,
};

struct LifecycleReplayEntry
{
    uint64_t refresh = 0;
    LifecycleEvent event = LifecycleEvent::kDidBecomeActive;
};

// Entries in file order, stable-sorted by refresh. False with error set
// ("<path> line N: ...") when the text cannot be used.
bool ParseLifecycleReplay(const std::string& text, const std::string& path, std::vector<LifecycleReplayEntry>& out,
                          std::string& error);
bool LoadLifecycleReplay(const std::string& path, std::vector<LifecycleReplayEntry>& out, std::string& error);
const char* LifecycleEventName(LifecycleEvent event);
