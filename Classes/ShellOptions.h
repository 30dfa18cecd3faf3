#pragma once
// The player's command line:
//   orvex_player [--frames N] [--data DIR] [--audio-out FILE] [--steps]
//                [--renderer gles2|gles3|metal|null] [--capture DIR] [--size WxH] [--window]
//                [--replay FILE] [--system-version V] [--device-model M]
//                [--net-server PORT] [--net-connect HOST:PORT] [--render-size WxH]
//                [--launch-options FILE] [--device-profile FILE] [--start-time T]
//                [--web-bytes-per-frame N] [--help]
// --frames ends the run after N engine frames (300 by default); --data is
// the Data folder (default: next to the executable); --audio-out mixes into
// a WAV file; --steps prints the engine's step table and stops; --renderer
// replaces the build's list of graphics APIs (null: the null device);
// --capture writes every frame as a PNG; --size is the display
// framebuffer's; --window presents onto an SDL window; --replay delivers
// the file's life-cycle and input events (Platform/OS/ReplayFile.h; the Data
// folder's replay.txt when not given);
// --system-version and --device-model are what the device reports ("9.3",
// "iPhone8,1" unless given); --net-server starts the sample's network
// manager as a server on the port (0: one the system picks, printed) and
// --net-connect joins one ("a.b.c.d:port"); frames then keep real time;
// --render-size renders the main display off screen at that size, scaled
// onto the display when presented; --launch-options gives the notifications
// the launch carries (Classes/LaunchNotifications.h; the replay file's
// "launchoptions" line when not given); --device-profile pins the device's
// values (a JSON object, Platform/OS/Device.h; the replay file's
// "deviceprofile" line when not given; a key left out keeps the machine's
// value) and --start-time the instant the player's clock starts at
// ("2026-12-21T09:00:00Z", Platform/OS/PlayerClock.h; the replay file's
// "starttime" line when not given, else the machine's clock). A profile
// that cannot be read or is refused prints why before the usage line.
// --web-bytes-per-frame paces what headless web requests show (N bytes a
// frame, Runtime/Meshes/Web/WWW.h), so a download's progress is seen over
// frames; 0 (the default) shows each as it lands.
// --help prints the usage line on standard output and exits 0 when the
// other options parse (2 when not), without starting anything, so a shown
// command line can be checked.
#include "Classes/EngineRegistration.h"
#include "Platform/OS/Device.h"

#include <cstdint>
#include <optional>
#include <string>

struct ShellOptions
{
    int frames = 300;
    bool printSteps = false;
    std::string bundleFolder;
    std::string dataFolder;
    std::string audioOut;
    std::string captureFolder;
    std::string renderer;
    std::string replayFile;
    // Empty: the device settings' own (Platform/OS/Device.h).
    std::string systemVersion;
    std::string deviceModel;
    PlayerDisplayOptions display;
    // -1: the display's own size.
    int renderWidth = -1;
    int renderHeight = -1;
    // -1: no server.
    int netServerPort = -1;
    // Empty: no client.
    std::string netConnectHost;
    int netConnectPort = 0;
    // Empty: the replay file's line, if any.
    std::string launchOptionsFile;
    // Unset: the replay file's line, if any, else the machine's own.
    std::optional<OSDeviceProfile> deviceProfile;
    std::optional<int64_t> startTime; // Unix seconds
    int webBytesPerFrame = 0;
    bool help = false;
};

// False on anything it does not know (then print the usage, status 2).
bool ParseShellOptions(int argc, const char* const* argv, ShellOptions& options);
// The usage line on standard error; status 2.
int PrintShellUsage();
// The usage line on standard output (--help); status 0.
int PrintShellHelp();

// The options of this process (main parses them first).
ShellOptions& GetShellOptions();

// The folder of the running program ("." when unknown).
std::string ExecutableFolder();
// A decimal count 0..INT_MAX and nothing else.
bool ParseCount(const char* text, int& value);
// "WxH", both positive and without anything around them.
bool ParseSize(const char* text, int& width, int& height);
// The device profile in the file (at most kDeviceProfileLimit bytes);
// false with the reason printed.
constexpr size_t kDeviceProfileLimit = 4096;
bool ReadDeviceProfileFile(const char* path, OSDeviceProfile& profile);
// "a.b.c.d:port": a dotted IPv4 address and a port 1..65535.
bool ParseHostAndPort(const char* text, std::string& host, int& port);
