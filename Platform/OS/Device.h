#pragma once
// The device the process runs as. There is no handset here: the system
// name is fixed; the system version and the hardware model identifier are
// settings (defaults below, ORVEX_SYSTEM_VERSION and ORVEX_DEVICE_MODEL at
// start, the shell's command line or a test after that); the memory, the
// processor count, the storage and the locale are the machine's own unless
// a device profile pins them. Thread-safe.
//
// The machine's own values can be stood in for, so a test can play on a
// different host without one: ORVEX_HOST_MEMORY_MB, ORVEX_HOST_PROCESSORS,
// ORVEX_HOST_STORAGE_TOTAL_MB and ORVEX_HOST_STORAGE_FREE_MB (whole
// numbers, read at each call) replace what the machine reports.
#include <cstdint>
#include <optional>
#include <string>

// "iOS".
const std::string& OSDeviceSystemName();

// "9.3" unless set. An empty text restores the default.
std::string OSDeviceSystemVersion();
void OSDeviceSetSystemVersion(const std::string& version);

// The hardware model identifier ("iPhone8,1" unless set). An empty text
// restores the default.
std::string OSDeviceModelIdentifier();
void OSDeviceSetModelIdentifier(const std::string& model);

// The memory the device reports, in megabytes: the pinned value, else the
// machine's. Setting 0 (a negative value is taken as 0) unpins it.
int OSDevicePhysicalMemoryMB();
void OSDeviceSetPhysicalMemoryMB(int megabytes);

// The processors the game is told of: the pinned count, else the machine's
// online ones. Setting 0 unpins it. The engine's own workers size
// themselves on the machine (GetProcessorCount), not on this.
int OSDeviceProcessorCount();
void OSDeviceSetProcessorCount(int count);

// The storage of the data root's file system in bytes, when pinned or stood
// in for (ORVEX_HOST_STORAGE_*); false when the file system is to be asked.
bool OSDeviceStorageBytes(int64_t& total, int64_t& free);
// Both in megabytes; total 0 unpins.
void OSDeviceSetStorageMB(int64_t totalMB, int64_t freeMB);

// The locale identifier ("en_US") when pinned; empty when the system's
// settings are to be read. An empty text unpins.
std::string OSDeviceLocale();
void OSDeviceSetLocale(const std::string& identifier);

// A device profile: the values a JSON document pins, each key optional.
//   {"systemVersion": "9.3", "deviceModel": "iPhone8,1",
//    "systemMemoryMB": 1995, "processorCount": 2,
//    "storageTotalMB": 59617, "storageFreeMB": 41233,
//    "locale": "en_GB", "utcOffsetMinutes": 0}
// An unknown key, a value of the wrong kind or out of range refuses the
// whole document.
struct OSDeviceProfile
{
    std::optional<std::string> systemVersion;
    std::optional<std::string> deviceModel;
    std::optional<int> systemMemoryMB;     // 1 .. 1048576
    std::optional<int> processorCount;     // 1 .. 256
    std::optional<int64_t> storageTotalMB; // 1 .. 2^30, with storageFreeMB
    std::optional<int64_t> storageFreeMB;  // 0 .. storageTotalMB
    std::optional<std::string> locale;     // letters, digits, '_' and '-'
    std::optional<int> utcOffsetMinutes;   // -720 .. 840
};

bool OSDeviceParseProfile(const std::string& text, OSDeviceProfile& out, std::string& error);
// Pins what the profile holds (the offset goes to the player's clock).
void OSDeviceApplyProfile(const OSDeviceProfile& profile);
// Tests: every pinned value unpinned (version and model to their defaults).
void OSDeviceResetProfile();

// Digits and dots, as a system version reads.
bool OSDeviceIsVersionText(const std::string& version);
// A model identifier: letters, digits and one comma ("iPad5,1").
bool OSDeviceIsModelText(const std::string& model);

constexpr const char* kOSDeviceDefaultSystemVersion = "9.3";
constexpr const char* kOSDeviceDefaultModelIdentifier = "iPhone8,1";
