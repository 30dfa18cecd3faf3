#include "Runtime/FilesThreadsJobs/Utilities/FileMoveHelpers.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"

namespace
{
// Sets an overwritten destination aside for the duration of the move.
constexpr int kMoveWithBackup = 2;
} // namespace

bool MovePath(const std::string& from, const std::string& to)
{
    const size_t slash = to.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : to.substr(0, slash);
    if (!parent.empty() && !IsDirectoryCreated(parent))
        return false;
    // A change of letter case alone may rename even a folder.
    if (ToLower(from) != ToLower(to) && IsDirectoryCreated(to))
        return false;
    FileSystemEntry source(from);
    FileSystemEntry destination(to);
    return FileSystemEntry::Move(source, destination, kMoveWithBackup);
}

std::string GetApplicationContentsPath()
{
    FileSystem* fileSystem = GetFileSystemPointer();
    return fileSystem != nullptr ? fileSystem->GetApplicationContentsPath() : std::string();
}
