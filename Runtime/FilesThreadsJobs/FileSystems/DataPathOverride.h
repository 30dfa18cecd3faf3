#pragma once
// A "Data" folder that stands apart from the application's contents (the
// player's --data): the local file system's data path names it instead of
// "<contents>/Data". Empty: the contents' folder again. Set at start-up,
// before any thread asks.
#include <string>

void SetLocalDataPathOverride(const std::string& folder);
