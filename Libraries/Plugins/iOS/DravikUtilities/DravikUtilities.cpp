/*
 * Sends plug-in log entries to standard error and to an optional in-memory capture, and answers
 * device, screen and badge queries from the platform layer. One mutex guards the two log switches
 * and the captured entries. The badge calls share one permission check, which logs its own line,
 * so none of them may run while that mutex is held. Screen queries treat a missing main screen as
 * zero size and zero scale.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikAppController.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/Screen.h"
#include "Platform/SystemUI/SystemUI.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{

// A function-local static is built on first use, so a log call made during another file's static
// initialisation still finds a constructed mutex. The captured list is built the same way.
std::mutex& LogMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

bool s_Capture = false;
bool s_Echo = true;

std::vector<std::string>& Captured()
{
    static std::vector<std::string> s_Entries;
    return s_Entries;
}

} // namespace

// Every plug-in logs through this file: the reference links the launch
// hooks' class load into any program that holds a plug-in.
extern const bool* const g_DravikAppControllerLink;
// A const at namespace scope has internal linkage by default; the extern declaration above makes
// this one visible to the linker.
const bool* const g_DravikAppControllerLink = &g_DravikAppControllerLoaded;

extern "C" void DravikUtilities_Log(const char* message)
{
    const char* text = message ? message : "";
    std::lock_guard<std::mutex> lock(LogMutex());
    // One write per entry so entries from several threads never interleave.
    std::string entry(text);
    entry += '\n';
    if (s_Echo)
        std::fwrite(entry.data(), 1, entry.size(), stderr);
    // Capture and echo are independent, and a captured entry leaves out the newline that the
    // echoed one ends with.
    if (s_Capture)
        Captured().emplace_back(text);
}

namespace
{

ScreenBounds MainScreenBounds()
{
    const Screen* screen = Screen::MainScreen();
    return screen ? screen->GetBounds() : ScreenBounds{};
}

float MainScreenScale()
{
    const Screen* screen = Screen::MainScreen();
    return screen ? screen->GetScale() : 0.0f;
}

// The fraction of a point is dropped before scaling, so pixels match the whole-point getters:
// 375.5 points at scale 2 give 750, not 751.
int32_t Pixels(float points)
{
    const int32_t whole = static_cast<int32_t>(points);
    return static_cast<int32_t>(static_cast<float>(whole) * MainScreenScale());
}

} // namespace

extern "C" bool DravikUtilities_IsRetina()
{
    if (!GetApplicationDelegate())
        return false;
    return MainScreenScale() > 1.1f;
}

extern "C" bool DravikUtilities_IsPad()
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "iPad4,1" passes, "iPhone7,2" does not.
    return OSDeviceModelIdentifier().rfind("iPad", 0) == 0;
}

extern "C" char* DravikUtilities_GetMachine()
{
    return DravikPlugins::CopyResult(OSDeviceModelIdentifier());
}

extern "C" int32_t DravikUtilities_GetScreenWidthPoints()
{
    return static_cast<int32_t>(MainScreenBounds().width);
}

extern "C" int32_t DravikUtilities_GetScreenHeightPoints()
{
    return static_cast<int32_t>(MainScreenBounds().height);
}

extern "C" int32_t DravikUtilities_GetScreenWidthPixels()
{
    return Pixels(MainScreenBounds().width);
}

extern "C" int32_t DravikUtilities_GetScreenHeightPixels()
{
    return Pixels(MainScreenBounds().height);
}

extern "C" int32_t DravikUtilities_GetBadgeNumber()
{
    return DravikPlugins::CanApplicationBadge() ? systemui::GetBadgeNumber() : 0;
}

extern "C" void DravikUtilities_SetBadgeNumber(int32_t number)
{
    if (!DravikPlugins::CanApplicationBadge())
    {
        DravikUtilities_Log("Application can NOT badge!!!");
        return;
    }
    DravikUtilities_Log("Application can badge!!!");
    systemui::SetBadgeNumber(number);
}

extern "C" bool DravikUtilities_CanBadge(int32_t value)
{
    systemui::CanBadge(value);
    return DravikPlugins::CanApplicationBadge();
}

namespace DravikPlugins
{

// The version is compared by its leading number, so "10.3.1" counts as 10.3 and takes the newer
// wording. The version changes only the log line; the answer is the badge bit alone.
bool CanApplicationBadge()
{
    const unsigned long mask = systemui::GetNotificationTypes();
    const unsigned long badge = systemui::kNotificationTypeBadge;
    // Systems from 8.0 keep the types in the user-notification settings,
    // older ones in the remote-notification types.
    const bool userSettings = std::atof(OSDeviceSystemVersion().c_str()) >= 8.0;
    // The older line has two blanks before the ampersand.
    const char* const prefix = userSettings ? "currentUserNotificationSettings: " : "enabledRemoteNotificationTypes: ";
    const char* const ampersand = userSettings ? " & " : "  & ";
    const std::string line =
        prefix + std::to_string(mask) + ampersand + std::to_string(badge) + " == " + std::to_string(mask & badge);
    DravikUtilities_Log(line.c_str());
    return (mask & badge) != 0;
}

void SetSystemLogCapture(bool on)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    // Switching off also discards entries nobody has taken, so take them first.
    s_Capture = on;
    if (!on)
        Captured().clear();
}

void SetSystemLogEcho(bool on)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    s_Echo = on;
}

std::vector<std::string> TakeSystemLogEntries()
{
    std::lock_guard<std::mutex> lock(LogMutex());
    std::vector<std::string> entries;
    // The swap empties the capture while the lock is held, so an entry is handed out once and none
    // is lost between copying and clearing.
    entries.swap(Captured());
    return entries;
}

} // namespace DravikPlugins
