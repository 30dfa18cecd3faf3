/*
 * Turns requests for system dialogs into text lines in a journal and answers queries about the
 * badge, locale and storage. The calls share one State object guarded by one mutex. An alert takes
 * two steps: ShowAlert stores its buttons and handler, and PickAlertButton later takes them out
 * and runs the handler. The locale and storage queries ask the OS device functions first and use
 * their own fallbacks only when those give no answer.
 */
#include "Platform/SystemUI/SystemUI.h"

#include "Platform/OS/DataRoot.h"
#include "Platform/OS/Device.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace systemui
{
namespace
{

// The functions below lock the mutex before they touch any other field. It is not recursive, so
// code that holds it must not call another function here that locks.
struct State
{
    std::mutex mutex;
    std::vector<std::string> journal;
    bool alertOpen = false;
    std::vector<std::string> alertButtons;
    AlertClosed alertClosed;
    int32_t badge = 0;
    // Reset repeats this start value, so the two have to change together.
    uint32_t notificationTypes = 7;
    std::string locale;
};

State& Get()
{
    // A function-local static is built on first use, and the language makes that thread-safe, so
    // no start-up order is needed.
    static State s_State;
    return s_State;
}

// Takes the lock itself, so code that already holds the mutex pushes to the journal directly
// instead.
void Note(std::string entry)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.push_back(std::move(entry));
}

std::string Flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

std::vector<std::string> TakeJournal()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<std::string> entries;
    // The swap hands over the entries and leaves the stored journal empty in one locked step, so
    // no entry is lost or returned twice.
    entries.swap(state.journal);
    return entries;
}

void ClearJournal()
{
    TakeJournal();
}

void ShowWebView(const std::string& url, bool showControls)
{
    Note("WebView.Show url=" + url + " controls=" + Flag(showControls));
}

void ShowActivityOverlay(const std::string& title, const std::string& message, float alpha, bool animated)
{
    // std::to_string writes six decimals, so an alpha of 0.5 is journaled as "alpha=0.500000".
    Note("ActivityOverlay.Show title=" + title + " message=" + message + " alpha=" + std::to_string(alpha) +
         " animated=" + Flag(animated));
}

void HideActivityOverlay(bool animated)
{
    Note("ActivityOverlay.Hide animated=" + Flag(animated));
}

void AskForReviewNow(const std::string& title, const std::string& message, const std::string& appId)
{
    Note("RateApp.AskNow title=" + title + " message=" + message + " app=" + appId);
}

void AskForReview(const std::string& title, const std::string& message, const std::string& appId, int32_t eventCount,
                  int32_t hoursBetween)
{
    Note("RateApp.Ask title=" + title + " message=" + message + " app=" + appId +
         " events=" + std::to_string(eventCount) + " hours=" + std::to_string(hoursBetween));
}

void ShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertClosed closed)
{
    std::string entry = "Alert.Show title=" + title + " message=" + message + " buttons=";
    // Separators go only between names: "OK" and "Cancel" give "OK|Cancel", and an empty list
    // gives nothing.
    for (size_t i = 0; i < buttons.size(); ++i)
        entry += (i ? "|" : "") + buttons[i];
    // Has to come before the lock below, because Note locks the same mutex.
    Note(entry);
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.alertOpen = true;
    state.alertButtons = buttons;
    state.alertClosed = std::move(closed);
}

bool IsAlertOpen()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.alertOpen;
}

std::vector<std::string> OpenAlertButtons()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.alertOpen ? state.alertButtons : std::vector<std::string>();
}

// A refused index changes nothing: the alert stays open and its handler is kept. With two buttons,
// 0 and 1 are accepted, while -1 and 2 return false.
bool PickAlertButton(int32_t index)
{
    State& state = Get();
    AlertClosed closed;
    std::string title;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.alertOpen || index < 0 || static_cast<size_t>(index) >= state.alertButtons.size())
            return false;
        title = state.alertButtons[static_cast<size_t>(index)];
        closed = std::move(state.alertClosed);
        state.alertOpen = false;
        state.alertButtons.clear();
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        state.alertClosed = nullptr;
        state.journal.push_back("Alert.Closed index=" + std::to_string(index));
    }
    // Outside the lock: the handler may show the next alert.
    if (closed)
        closed(index, title);
    return true;
}

int32_t GetBadgeNumber()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.badge;
}

void SetBadgeNumber(int32_t value)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.badge = value;
}

bool CanBadge(int32_t value)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The value is only journaled; the answer depends on the badge bit alone.
    state.journal.push_back("Badge.Check value=" + std::to_string(value));
    return (state.notificationTypes & kNotificationTypeBadge) != 0;
}

void SetBadgesAllowed(bool allowed)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Changes the badge bit and keeps the others: 7 becomes 6 when badges are refused, and 7 again
    // when allowed.
    state.notificationTypes = allowed ? (state.notificationTypes | kNotificationTypeBadge)
                                      : (state.notificationTypes & ~kNotificationTypeBadge);
}

uint32_t GetNotificationTypes()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.notificationTypes;
}

void SetNotificationTypes(uint32_t mask)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.notificationTypes = mask;
}

// The first source with a non-empty answer wins: the device locale, ORVEX_LOCALE, the value from
// SetLocaleIdentifier, LANG, then "en_US".
std::string GetLocaleIdentifier()
{
    if (std::string pinned = OSDeviceLocale(); !pinned.empty())
        return pinned;
    if (const char* setting = std::getenv("ORVEX_LOCALE"); setting && *setting)
        return setting;
    {
        State& state = Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.locale.empty())
            return state.locale;
    }
    if (const char* lang = std::getenv("LANG");
        lang && *lang && std::strcmp(lang, "C") != 0 && std::strcmp(lang, "POSIX") != 0)
    {
        std::string identifier(lang);
        // "de_DE.UTF-8@euro" names the locale "de_DE".
        identifier = identifier.substr(0, identifier.find_first_of(".@"));
        // A LANG such as ".UTF-8" has nothing before the dot and falls through to the default.
        if (!identifier.empty())
            return identifier;
    }
    return "en_US";
}

void SetLocaleIdentifier(const std::string& identifier)
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.locale = identifier;
}

bool GetStorageBytes(int64_t& total, int64_t& free, std::string& error)
{
    if (OSDeviceStorageBytes(total, free))
        return true;
    // The documents folder may not exist yet: its file system is the data
    // root's, or the nearest existing parent's.
    std::string path = PlatformGetDataRoot();
    struct statvfs info = {};
    for (;;)
    {
        // Each ENOENT drops the last path component: "/a/b/c" is followed by "/a/b", "/a" and "/".
        // Any other error ends the search at once.
        if (statvfs(path.c_str(), &info) == 0)
            break;
        // Saved right away, since later library calls may overwrite errno.
        const int code = errno;
        const size_t slash = path.find_last_of('/');
        if (code != ENOENT || slash == std::string::npos || path.empty())
        {
            error = std::strerror(code);
            total = free = -1;
            return false;
        }
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    // Both counts are in units of f_frsize. Widening before the multiplication keeps large disks
    // from overflowing a 32-bit type. f_bavail leaves out blocks reserved for privileged users.
    total = static_cast<int64_t>(info.f_blocks) * static_cast<int64_t>(info.f_frsize);
    free = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
    return true;
}

// An open alert is dropped without calling its handler.
void Reset()
{
    State& state = Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.journal.clear();
    state.alertOpen = false;
    state.alertButtons.clear();
    state.alertClosed = nullptr;
    state.badge = 0;
    state.notificationTypes = 7;
    state.locale.clear();
}

} // namespace systemui
