#pragma once
// The "res:" asset-catalog file system (AssetCatalogMount.cpp), mounted
// before the engine reads data and taken down at shutdown.
void MountResourceFileSystemHandler();
void UnmountResourceFileSystemHandler();
