#pragma once
// The folder under which everything the player writes lives: documents,
// library, caches and preferences. One setting decides it for the process.
//
// Default: $ORVEX_DATA_ROOT when set, else $XDG_DATA_HOME/orvex/<app>, else
// $HOME/.local/share/orvex/<app>. Tests point it at a temporary folder.
#include <string>

// Application name used in the default data root ("Quenmoor2" unless set).
const std::string& PlatformGetApplicationName();
void PlatformSetApplicationName(const std::string& name);

// The data root, without a trailing "/". Not created by these calls.
std::string PlatformGetDataRoot();
// Overrides the default for the rest of the process; an empty text restores it.
void PlatformSetDataRoot(const std::string& path);

// Creates the data root (and its parents) with mode 0700 when missing.
bool PlatformEnsureDataRoot();
