#pragma once
#include <string>

// Moves a file or folder; an existing destination is set aside as a backup
// during the move and restored when it fails. Refuses a destination whose
// parent folder is missing, and an existing folder as destination unless
// only the letter case of the path changes.
bool MovePath(const std::string& from, const std::string& to);

// The folder that holds the "Data" folder, from the local handler; empty
// without a file system.
std::string GetApplicationContentsPath();
