#pragma once
// The game managers a data file stores, as start-up preloads them.
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <string>

// The global managers stored in a data file, ascending class IDs (read
// under the persistent manager's lock); empty without a persistent manager.
ManagerList CollectGlobalManagersFromFile(const std::string& path);
// PreloadGlobalManagers over the managers of a data file.
std::string PreloadGlobalManagers(const std::string& path);
