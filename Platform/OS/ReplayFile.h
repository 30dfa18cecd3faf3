#pragma once
// The headless run's replay file: one event a line, its frame first.
// Life-cycle lines ("<refresh> <event>", Platform/OS/LifecycleReplay.h)
// and input lines share the file; input lines are delivered before the
// engine frame of their number runs:
//   <frame> touch <finger> began|moved|ended|cancelled <x> <y>
//       finger 0..127; x and y in the engine view's points, origin top-left
//   <frame> type <text>        typed into the open keyboard (UTF-8, the
//                              rest of the line, at most kReplayTextLimit)
//   <frame> done | cancel      the keyboard's Done or Cancel
//   <frame> accel <t> <x> <y> <z>   accelerometer sample at t seconds (g)
//   <frame> gyro <x> <y> <z>        gyroscope rotation rate (rad/s)
//   <frame> controller <index> connect extended|basic | disconnect
//   <frame> controller <index> <element> <value>   element of the table in
//       Platform/OS/GameControllers.h, value 0..1 (sticks -1..1)
//   <frame> orientation <1..4>      the device turned (Platform/OS/ViewControllers.h)
//   <frame> audioroute <reason>     the audio route changed, reason 0..8
//       (2: the old device, such as headphones, went away)
//   <frame> notification open  the user opens the local notification that
//                              fires first (Platform/OS/LocalNotifications.h)
//   <frame> notification remote <payload>   a remote notification arrives;
//       the payload is a JSON object (the rest of the line, at most
//       kReplayTextLimit)
//   <frame> window mouse down|move|up <x> <y>   the window's left mouse
//       button and pointer, x and y in window pixels (finite, 0..65535)
//   <frame> window key left|right|up|down|escape   an arrow key (a swipe)
//       or Escape (the back key) pressed and released in the window
//       Window lines go into the window's event queue before the frame of
//       their number (Classes/ShellInput.h); a run without a window hands
//       them to the same input handling directly.
// One line may carry the launch's options (Classes/LaunchNotifications.h),
// which come with the launch, before frame 1:
//   1 launchoptions <options>  a JSON object, the rest of the line, at most
//                              kReplayTextLimit
// and one each the device and the clock the replay was made on, which hold
// from the start unless the command line pins them:
//   1 deviceprofile <profile>  a device profile (Platform/OS/Device.h), the
//                              rest of the line, at most kReplayTextLimit
//   1 starttime <instant>      the player's clock's start
//                              ("2026-12-21T09:00:00Z", Platform/OS/PlayerClock.h)
// A replay may say, before its first event line, the size of the view it
// was recorded on; the player then maps its touch points onto the view it
// runs on, each axis by the ratio of the two sizes, as a touch screen's
// points follow the screen (window lines stay window pixels):
//   view <width> <height>      whole points, 1..65535
// Without it touch points are the running view's own.
// Blank lines and lines starting with "#" are skipped. Input lines never
// go back in frame; a line that cannot be used refuses the whole file with
// "<path> line N: ...".
#include "Platform/OS/LifecycleReplay.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kReplayTextLimit = 4096;

enum class ReplayInputKind
{
    kTouch,
    kType,
    kDone,
    kCancel,
    kAcceleration,
    kGyro,
    kControllerConnect,
    kControllerDisconnect,
    kControllerElement,
    kDeviceOrientation,
    kAudioRouteChange,
    kNotificationOpen,
    kRemoteNotification, // the payload's JSON text in `text`
    kWindowMouse,        // phase 0 down, 1 move, 3 up; values x, y
    kWindowKey,          // index: ReplayWindowKey
};

enum class ReplayWindowKey
{
    kLeft = 0,
    kRight = 1,
    kUp = 2,
    kDown = 3,
    kEscape = 4,
};

struct ReplayInputEvent
{
    uint64_t frame = 0;
    ReplayInputKind kind = ReplayInputKind::kTouch;
    // Touch: finger and phase (0 began, 1 moved, 3 ended, 4 cancelled).
    // Controller: index, and element index or 1 for an extended gamepad.
    // Device orientation: index 1..4; audio route: index the reason.
    int index = 0;
    int phase = 0;
    float values[4] = {};
    std::string text;
};

// The "view" line's size; zero without the line.
struct ReplayViewSize
{
    float width = 0.0f;
    float height = 0.0f;
};

struct ReplayPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

struct ReplayFile
{
    ReplayViewSize view;
    std::vector<LifecycleReplayEntry> lifecycle; // stable-sorted by refresh
    std::vector<ReplayInputEvent> input;         // file order
    std::string launchOptions;                   // the JSON text; empty without the line
    std::string deviceProfile;                   // the JSON text; empty without the line
    bool hasStartTime = false;
    int64_t startTime = 0; // Unix seconds
};

bool ParseReplayFile(const std::string& text, const std::string& path, ReplayFile& out, std::string& error);
bool LoadReplayFile(const std::string& path, ReplayFile& out, std::string& error);
// The line that parses back into the event.
std::string FormatReplayInputEvent(const ReplayInputEvent& event);
// A touch line's point on a running view of that size in points: scaled by
// the ratio of the sizes, or as it stands without a view line (or without a
// view to run on).
ReplayPoint MapReplayPoint(const ReplayViewSize& recorded, float viewWidth, float viewHeight, ReplayPoint at);
