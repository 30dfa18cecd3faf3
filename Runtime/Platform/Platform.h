#pragma once
// What the engine asks of the device, answered over the project's own OS
// layer (Platform/OS): the processor count, the device folders, the backup
// mark and the per-install identifier. The one header through which engine
// code below the device's own layer (Runtime/Platform/iOS/) reaches the
// platform.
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
// <data root>/Library, created likewise; empty when it cannot be had.
std::string GetLibraryPath();

// Marks the file as excluded from the user's backup (a user extended
// attribute) or clears the mark. False when the file system refuses
// extended attributes or the file is missing.
bool SetExcludedFromBackup(const char* path, bool exclude);
// The attribute that carries the mark.
extern const char* const kExcludedFromBackupAttribute;

// Creates the folder and its missing parents with the given mode; true when
// it exists as a folder afterwards.
bool CreateFolderWithParents(const std::string& path, unsigned mode);

// The per-install identifier and random bytes. The device's other facts are
// answered by the device's own layer (Runtime/Platform/iOS/DeviceInfo.h).
// A random identifier made once per install and kept under the data root
// (32 lowercase hexadecimal digits). It is not derived from any hardware
// address, so nobody can compute it from outside; never log it.
const std::string& GetDeviceIdentifier();
// Fills the bytes from the kernel's random source.
void PlatformFillRandom(unsigned char* bytes, size_t count);
// Tests: forget the kept identifier so the next call reads it again.
void ResetDeviceFactsForTests();

// Requests to the shell. Until the shell's start-up work takes them they
// are written to the platform journal, which tests read: "FramerateChange",
// "UnhandledManagedException", and the device layer's ("OpenURL <url>").
void PlatformJournalAppend(const std::string& entry);
// Scripts changed the target frame rate: the shell's handler (its display
// link takes the rate) once installed, else the journal. Main thread.
using FramerateChangeHandler = void (*)(int rate);
void SetFramerateChangeHandler(FramerateChangeHandler handler);
void NotifyFramerateChange(int rate);
void OnUnhandledManagedException();
std::vector<std::string> GetPlatformJournal();
void ClearPlatformJournal();
