#pragma once
// The utilities plug-in's bridge functions: the system log, the device and
// screen queries and the icon badge. Strings cross as zero-terminated UTF-8;
// string results are the caller's to free. Main thread, but the log, which
// takes lines from any thread.
#include <cstdint>
#include <string>
#include <vector>

extern "C"
{

    // One entry of the system log, written verbatim (never read as a format).
    void DravikUtilities_Log(const char* message);

    // A high-resolution screen: an application delegate and a main screen
    // scale above 1.1.
    bool DravikUtilities_IsRetina();
    // The device uses the pad interface idiom.
    bool DravikUtilities_IsPad();
    // The hardware model text, e.g. "iPhone7,2".
    char* DravikUtilities_GetMachine();
    // The main screen's bounds in whole points, and those points times the
    // scale in whole pixels; 0 without a main screen.
    int32_t DravikUtilities_GetScreenWidthPoints();
    int32_t DravikUtilities_GetScreenHeightPoints();
    int32_t DravikUtilities_GetScreenWidthPixels();
    int32_t DravikUtilities_GetScreenHeightPixels();

    // The icon badge while the notification settings allow badges, else 0
    // (the getter) or unchanged (the setter). Each call logs the check.
    int32_t DravikUtilities_GetBadgeNumber();
    void DravikUtilities_SetBadgeNumber(int32_t number);
    // The badge check of the notification settings service (value: what it
    // would show).
    bool DravikUtilities_CanBadge(int32_t value);
}

namespace DravikPlugins
{

// The badge permission: the badge bit of the notification types, with its log line.
bool CanApplicationBadge();

// The system log here is standard error. Tests turn the capture on to read
// the entries written since; it keeps nothing while off.
void SetSystemLogCapture(bool on);
std::vector<std::string> TakeSystemLogEntries();
// Fuzz runs write thousands of entries: they turn the standard-error copy off.
void SetSystemLogEcho(bool on);

} // namespace DravikPlugins
