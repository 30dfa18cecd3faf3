#pragma once
// The application folders and one-call file helpers over the handlers.
#include <cstddef>
#include <set>
#include <string>

// The application contents folder + "Data".
std::string GetDataFolder();
// GetDataFolder() + "Raw".
std::string GetStreamingAssetsFolder();
// The platform's documents folder, created; empty when there is none or it
// cannot be created.
std::string GetPersistentDataFolder();

bool IsDirectoryCreated(const std::string& path);
bool IsFileCreated(const std::string& path);
bool IsAbsoluteFilePath(const std::string& path);
// True when the folder exists afterwards.
bool CreateDirectoryRecursive(const std::string& path);
// The file, or the folder with its contents.
bool DeleteFileOrDirectory(const std::string& path);
// Adds the path of every item directly in the folder.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths);
// The whole file; false with the text emptied when it cannot all be read.
bool ReadStringFromFile(std::string& text, const std::string& path);
bool WriteBytesToFile(const void* bytes, size_t length, const std::string& path);
