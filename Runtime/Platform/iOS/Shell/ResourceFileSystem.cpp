#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"

// Stands in for the asset-catalog file system: no "res:" assets here yet.
void MountResourceFileSystemHandler() {}
