#pragma once
// The device folders the engine asks for, mapped onto this machine: the
// application bundle is a folder (next to the executable unless set), the
// user folders live under the data root.
#include <string>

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
