#pragma once
// The device and its folders as the engine asks for them. Each answer is
// found on the first call and kept for the life of the process (an answer
// that comes out empty is looked for again next time). Strings are engine
// strings owned here; callers keep references, never free them.
//
// The folders, the processor count, the backup mark and the per-install
// identifier are answered below the core (Runtime/Platform/Platform.h),
// whose file code needs them; they are listed here with the rest.
#include "Runtime/Platform/Platform.h"

#include <string>

// GetBundlePath, GetDocumentsPath, GetLibraryPath, GetCachesPath,
// GetProcessorCount, SetExcludedFromBackup: Platform.h.

// "iOS", and the version the device runs ("9.3" unless set,
// Platform/OS/Device.h).
const std::string& GetSystemName();
const std::string& GetSystemVersion();
// The hardware model identifier ("iPhone8,1" unless set).
const std::string& GetDeviceModel();
// The per-install identifier in the vendor identifier's form
// (8-4-4-4-12 upper-case hexadecimal digits). Never log it.
const std::string& GetVendorIdentifier();
// The device identifier: the per-install random identifier kept under the
// data root (GetDeviceIdentifier, 32 lower-case hexadecimal digits), on
// every system version. Never log it.
const std::string& GetMacAddressHashId();

// Device generation codes: 3, 8 to 28, 10001 unknown iPhone, 10002 unknown
// iPad, 10003 unknown iPod touch; 0 an unknown device.
constexpr int kDeviceGenerationUnknown = 0;
constexpr int kDeviceGenerationUnknownIPhone = 10001;
constexpr int kDeviceGenerationUnknownIPad = 10002;
constexpr int kDeviceGenerationUnknownIPod = 10003;
// The generation of a hardware model identifier by the prefix table.
int DeviceGenerationFromModel(const std::string& model);
// Of GetDeviceModel; 0 is not kept.
int GetDeviceGeneration();

// Dots per inch of a generation; -1 for one the table does not know.
float DeviceDPIFromGeneration(int generation);
// Of GetDeviceGeneration; -1 is not kept.
float GetDeviceDPI();

// The rendering size the player settings' target resolution asks for, from
// the main display's size; 0 x 0 renders at the native size. Reads the
// player settings, so it is defined above the player (iOS/Engine/).
void QueryTargetResolution(int& width, int& height);
// The arithmetic of QueryTargetResolution.
void TargetResolutionFor(int setting, int generation, int screenWidth, int screenHeight, int& width, int& height);
// Where QueryTargetResolution reads the main display's size (the shell's
// main display); without one, the GLES display framebuffer's size.
using MainDisplaySizeSource = bool (*)(int& width, int& height);
void SetMainDisplaySizeSource(MainDisplaySizeSource source);
// The main display's size in whole pixels; 0 x 0 without a display.
void GetMainDisplaySize(int& width, int& height);

// The system's fallback font names, null-terminated (nine names).
const char* const* GetFallbackFontNameList();

// The build switch the motion start-up reads: true until the process entry
// clears it, so the accelerometer starts alone.
void SetGyroscopeEnabledFlag();
bool GetGyroscopeUsedFlag();
// Tests set it back.
void ResetGyroscopeUsedFlagForTests();

// No advertising engine is bound: show and can-show answer false, the rest
// do nothing.
void AdsEngineInit(const char* gameId, bool testMode);
bool AdsEngineShow(const char* zoneId, const char* rewardItemKey, const char* options);
bool AdsEngineCanShowAds(const char* zoneId);
void AdsEngineSetLogLevel(int level);
void AdsEngineSetCampaignDataURL(const char* url);

// Tests: forget every kept answer (the settings of Platform/OS/Device.h may
// have changed).
void ResetDeviceInfoForTests();
