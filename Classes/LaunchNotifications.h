#pragma once
// The notifications a launch carries. A headless launch has no system to
// hand them over, so they come from a launch-options file (--launch-options
// FILE) or the replay file's "launchoptions" line, a JSON object:
//   {"UIApplicationLaunchOptionsLocalNotificationKey":
//        {"alertBody": "...", "badge": 1, "fireDate": 0.0,
//         "repeatInterval": 0, "userInfo": {...}},
//    "UIApplicationLaunchOptionsRemoteNotificationKey": {"aps": {...}, ...}}
// Both keys are optional, other keys are ignored. The text comes from
// outside: what cannot be used is refused with one message naming the file,
// and the launch goes on without that notification.
#include "Platform/OS/LocalNotifications.h"

#include <string>
#include <vector>

constexpr const char* kLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
// Larger files are refused unread.
constexpr size_t kLaunchOptionsSizeLimit = 1 << 20;

struct LaunchOptions
{
    bool hasLocalNotification = false;
    OSLocalNotification localNotification;
    bool hasRemoteNotification = false;
    OSNotificationValue remoteNotification; // a dictionary
};

// `messages` gets one line for each refusal, each starting with `path`.
LaunchOptions ParseLaunchOptions(const std::string& text, const std::string& path, std::vector<std::string>& messages);
LaunchOptions LoadLaunchOptions(const std::string& path, std::vector<std::string>& messages);
// The JSON text that parses back into the options (the fuzz seeds and the
// tests write theirs with it).
std::string FormatLaunchOptions(const LaunchOptions& options);

// At launch, before the engine: the options of the file, else of the replay
// file's line (either path may be empty), handed to the received local and
// remote notifications; each refusal printed on standard error.
void AddLaunchNotifications(const std::string& launchOptionsPath, const std::string& replayPath);
