#pragma once
// Takes a loaded bundle out of the engine: out of the bundle manager, its
// objects detached (kept as run-time objects) or destroyed, its paths
// unmounted, the bundle object destroyed and its serialized files closed.
#include <string>

class AssetBundle;
class FileSystemHandler;

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
// Destroys every live object loaded from the file, then forgets its IDs.
void UnloadObjectsOfFile(const std::string& path);
// Detaches a bundle's resource-file mount from the archive file system and
// frees it.
void DestroyResourceMount(FileSystemHandler* mount);
