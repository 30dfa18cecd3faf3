#pragma once
// The small questions the engine asks the platform (reachability, system
// strings, memory, the launch storyboard), the platform hooks that have fixed
// answers here (no mouse, one display, no ads service), and the engine
// settings the shell reads back. The settings readers need the player's
// settings, so they are defined above the player (iOS/Engine/).
#include <cstddef>
#include <cstdint>
#include <string>

class BundleInfo;

// The main bundle's information dictionary (Platform/OS/BundleInfo.h),
// read once per bundle folder.
const BundleInfo& GetMainBundleInfo();
// Tests: read the dictionary (and the launch storyboard) again.
void ResetSystemQueriesForTests();

// Reachability flags as the device reports them.
constexpr unsigned kReachabilityReachable = 0x2;
constexpr unsigned kReachabilityConnectionRequired = 0x4;
constexpr unsigned kReachabilityCarrierNetwork = 0x40000;
// 0 not reachable, 1 through the carrier network, 2 through a local network.
int InternetReachabilityFromFlags(bool flagsRead, unsigned flags);
// The reachability of the zero address. Without a reachability service the
// setting "network.mode" (ORVEX_NETWORK_MODE: "lan" by default, "carrier",
// "none") decides the flags; any other text reads as flags that cannot be
// read.
int GetInternetReachability();
// Overrides the setting for the rest of the process; an empty text restores it.
void PlatformSetNetworkMode(const std::string& mode);

// "<system name> <system version>".
std::string GetOperatingSystemString();
// The machine's architecture name ("x86_64"), "UNKNOWN" when not known.
const std::string& GetProcessorTypeString();
// Physical memory in megabytes: the device's setting when one is made
// (OSDeviceSetPhysicalMemoryMB, read at each call), else found once: the
// system's total, else the page statistics' sum, else 0.
int GetPhysicalMemoryMB();
// The information dictionary's "UILaunchStoryboardName", looked up once;
// null when absent.
const char* GetLaunchStoryboardName();
bool GetMousePresent();
// Asks the platform application to open the URL (UTF-8). The request goes
// to the platform journal ("OpenURL <url>") until the application layer
// takes it.
void OpenURLWithPlatform(const char* url);

// The file code's backup flags: bit 0 or bit 3 asks for the backup mark.
constexpr unsigned kNoBackupFlagMask = 9;
// When flags has a bit of the mask, sets the mark (wanted has one too) or
// clears it and answers whether that worked; otherwise true, file untouched.
bool ApplyNoBackupFlag(const char* path, unsigned flags, unsigned wanted);

// The MD5 digest of the bytes into out (16 bytes); 1.
int ComputeMD5(const uint8_t* bytes, size_t length, uint8_t out[16]);

// Settings the shell reads from the engine (iOS/Engine/).
bool GetDisableDepthAndStencilBuffers();
bool GetUseOSAutorotation();
int GetTargetResolutionSetting();
int GetAccelerometerFrequency();
int GetAppInBackgroundBehavior();
// The quality level's anti-aliasing sample count clamped to 0..4;
// defaultSamples without quality settings.
int GetSurfaceMSAASamples(int defaultSamples);
bool IsLinearColorSpace();
// The target frame rate as the display link takes it: 30 at 0 or below, at
// most 60.
int GetDisplayLinkFrameRate();
int DisplayLinkFrameRateFor(int targetFrameRate);

// Engine hooks with fixed answers: one display, no mouse on a display.
int ActivateAdditionalDisplay(int displayIndex);
int SetAdditionalDisplayParameters(int displayIndex, int width, int height);
int GetMousePositionRelativeToDisplay(int displayIndex, float& x, float& y);
void* GetTargetDisplayRenderSurface(int displayIndex);
bool IsTargetDisplayActive(int displayIndex);
