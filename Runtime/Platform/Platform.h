#pragma once
// What the engine asks of the device, answered over the project's own OS
// layer (Platform/OS): the processor count, the device folders and the user
// defaults. The one header through which engine code below the platform
// layer reaches the platform.
#include <cstddef>
#include <string>
#include <vector>

// The number of processors online, read once and cached. The job queue
// starts one worker fewer than this.
int GetProcessorCount();
// Tests fix the count (and with it the number of job workers); a count of 0
// or less returns to the device's own.
void SetProcessorCountOverride(int count);

// The device folders, mapped onto this machine: the application bundle is a
// folder (next to the executable unless set), the user folders live under
// the data root.

// The application bundle folder, without a trailing "/".
std::string GetBundlePath();
// Set from the command line; an empty text restores the default.
void SetBundlePath(const std::string& path);

// <data root>/Library/Caches, created (mode 0700) when missing; empty when
// it cannot be had.
std::string GetCachesPath();
// <data root>/Documents, created likewise; empty when it cannot be had.
std::string GetDocumentsPath();

// Marks the file as excluded from the user's backup (a user extended
// attribute) or clears the mark. False when the file system refuses
// extended attributes or the file is missing.
bool SetExcludedFromBackup(const char* path, bool exclude);
// The attribute that carries the mark.
extern const char* const kExcludedFromBackupAttribute;

// Creates the folder and its missing parents with the given mode; true when
// it exists as a folder afterwards.
bool CreateFolderWithParents(const std::string& path, unsigned mode);

// The platform user preferences as the engine sees them: string values over
// the standard user defaults of the OS layer.
// The value's text when it is a string, else defaultValue (a null key too).
std::string GetUserDefaultString(const char* key, const std::string& defaultValue = std::string());
// Stores and writes the value at once; a null key is ignored.
void SetUserDefaultString(const char* key, const std::string& value);

// The player's preferences over the standard user defaults, typed. These
// stand in for the shell's own preference functions until its start-up
// work brings them. Keys are stored with every "@" replaced by "_".
std::string PlayerPrefsStoreKey(const std::string& key);
// Each stores at once in memory and answers true: the store refuses no
// write; a failed flush shows only in PlayerPrefsSynchronize.
bool PlayerPrefsSetInt(const std::string& key, int value);
bool PlayerPrefsSetFloat(const std::string& key, float value);
bool PlayerPrefsSetString(const std::string& key, const std::string& value);
// The stored value when it is of the asked kind, else defaultValue.
int PlayerPrefsGetInt(const std::string& key, int defaultValue);
float PlayerPrefsGetFloat(const std::string& key, float defaultValue);
std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue);
bool PlayerPrefsHasKey(const std::string& key);
void PlayerPrefsDeleteKey(const std::string& key);
// Writes pending changes; false when the file could not be replaced (the
// changes then stay pending).
bool PlayerPrefsSynchronize();
// The store's file, for reports.
std::string PlayerPrefsFilePath();

// Device facts, found once and kept. They stand in for the shell's device
// queries until its start-up work brings them.
// The kernel's name and release ("Linux", "6.1.0-18-amd64").
const std::string& GetSystemName();
const std::string& GetSystemVersion();
// The hardware model name: the machine name unless the setting
// "device.model" (ORVEX_DEVICE_MODEL) names one.
const std::string& GetDeviceModel();
// The generation code of a model name by its prefix table (0: unknown).
int DeviceGenerationFromModel(const std::string& model);
int GetDeviceGeneration();
// A random identifier made once per install and kept under the data root
// (32 lowercase hexadecimal digits). It is not derived from any hardware
// address, so nobody can compute it from outside; never log it.
const std::string& GetDeviceIdentifier();
// Fills the bytes from the kernel's random source.
void PlatformFillRandom(unsigned char* bytes, size_t count);
// Tests: forget the kept facts so the next calls find them again.
void ResetDeviceFactsForTests();

// Network reachability. The flags as the device reports them; without a
// reachability service the setting "network.mode" (ORVEX_NETWORK_MODE:
// "lan" by default, "carrier", "none") decides them, and any other text
// reads as flags that cannot be read.
constexpr unsigned kReachabilityReachable = 0x2;
constexpr unsigned kReachabilityConnectionRequired = 0x4;
constexpr unsigned kReachabilityCarrierNetwork = 0x40000;
// 0 not reachable, 1 through the carrier network, 2 through a local network.
int InternetReachabilityFromFlags(bool flagsRead, unsigned flags);
int GetInternetReachability();
// Overrides the setting for the rest of the process; an empty text restores it.
void PlatformSetNetworkMode(const std::string& mode);

// Requests to the shell. Until the shell's start-up work takes them they
// are written to the platform journal, which tests read: "OpenURL <url>",
// "FramerateChange", "UnhandledManagedException".
void PlatformOpenURL(const std::string& url);
void NotifyFramerateChange();
void OnUnhandledManagedException();
std::vector<std::string> GetPlatformJournal();
void ClearPlatformJournal();
