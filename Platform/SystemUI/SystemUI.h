#pragma once
// The system presentation layer: what the plug-ins show (alerts, the web
// view, the activity overlay, the rate-the-app prompt) and the device facts
// they read (badge, locale, storage). Nothing is drawn: every call is one
// journal entry; the alert host keeps the alert until the control picks a
// button. All calls are safe from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace systemui
{

// Entries such as "WebView.Show url=... controls=1"; in call order.
std::vector<std::string> TakeJournal();
void ClearJournal();

// The web view, the activity overlay and the rate-the-app prompt.
void ShowWebView(const std::string& url, bool showControls);
void ShowActivityOverlay(const std::string& title, const std::string& message, float alpha, bool animated);
void HideActivityOverlay(bool animated);
void AskForReviewNow(const std::string& title, const std::string& message, const std::string& appId);
void AskForReview(const std::string& title, const std::string& message, const std::string& appId, int32_t eventCount,
                  int32_t hoursBetween);

// The alert host: one alert at a time; a new one replaces an open one
// without answering it (the system does the same with a replaced alert).
using AlertClosed = std::function<void(int32_t index, const std::string& title)>;
void ShowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertClosed closed);
bool IsAlertOpen();
std::vector<std::string> OpenAlertButtons();
// Control: closes the open alert with that button; false when no alert is
// open or the index is out of range.
bool PickAlertButton(int32_t index);

// The icon badge: the number the application shows and whether badges are
// allowed (the notification settings the user chose).
int32_t GetBadgeNumber();
void SetBadgeNumber(int32_t value);
// Journals the check; whether the badge bit is in the notification types.
bool CanBadge(int32_t value);
void SetBadgesAllowed(bool allowed);
// The notification types the user allowed: badge 1, sound 2, alert 4 (all
// three at start).
constexpr uint32_t kNotificationTypeBadge = 1;
uint32_t GetNotificationTypes();
void SetNotificationTypes(uint32_t mask);

// The current locale: "ORVEX_LOCALE" (e.g. "en_GB") when set, else the
// control's value, else the process locale from LANG; "en_US" when none.
std::string GetLocaleIdentifier();
void SetLocaleIdentifier(const std::string& identifier); // empty: back to the default

// Storage of the file system holding the documents folder (under the data
// root): false when it cannot be read, with the system's error text.
bool GetStorageBytes(int64_t& total, int64_t& free, std::string& error);

// Back to the start state (tests).
void Reset();

} // namespace systemui
