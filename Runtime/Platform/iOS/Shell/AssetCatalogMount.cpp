/*
 * Owns the one handler that serves "res:" paths: mounting makes it at most once, and only while a
 * file system exists.
 */
#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Platform/iOS/AssetCatalogFileSystemHandler.h"

namespace
{
AssetCatalogFileSystemHandler* s_AssetCatalog = nullptr;
}

void MountResourceFileSystemHandler()
{
    if (s_AssetCatalog != nullptr || GetFileSystemPointer() == nullptr)
        return;
    s_AssetCatalog = new AssetCatalogFileSystemHandler("res:");
    GetFileSystem().MountHandler(s_AssetCatalog);
}

void UnmountResourceFileSystemHandler()
{
    if (s_AssetCatalog == nullptr)
        return;
    // The handler leaves the file system before it is deleted, so no mounted pointer dangles;
    // without a file system it is just deleted.
    if (FileSystem* fs = GetFileSystemPointer())
        fs->UnmountHandler(s_AssetCatalog);
    delete s_AssetCatalog;
    s_AssetCatalog = nullptr;
}
