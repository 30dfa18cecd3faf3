#pragma once
// What the engine asks of the device, answered over the project's own OS
// layer (Platform/OS): the processor count, the device folders and the user
// defaults. The one header through which engine code below the platform
// layer reaches the platform.
#include <string>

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
