/*
 * Builds the application folder paths and wraps common file operations into single calls on plain
 * strings. The existence tests go through AbsoluteEntry, which has the FileSystem object make the
 * path absolute first, while deleting and listing hand the path to that object as given. Reading
 * and writing each open a FileAccessor of their own for the length of one call.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/FileMoveHelpers.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Platform/Platform.h"

namespace
{
// An entry for the path in its absolute form.
FileSystemEntry AbsoluteEntry(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystemPointer();
    // Without a FileSystem object a default entry comes back; IsFileCreated tests the handler for
    // null before asking such an entry anything.
    if (fileSystem == nullptr)
        return FileSystemEntry();
    return FileSystemEntry(fileSystem->ToAbsolutePath(path.c_str()));
}
} // namespace

std::string GetDataFolder()
{
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

std::string GetStreamingAssetsFolder()
{
    return AppendPathName(GetDataFolder(), "Raw");
}

std::string GetPersistentDataFolder()
{
    const std::string documents = GetDocumentsPath();
    // The empty test has to come first, since CreateDirectoryRecursive reports an empty path as
    // success.
    if (documents.empty() || !CreateDirectoryRecursive(documents))
        return std::string();
    return documents;
}

bool IsDirectoryCreated(const std::string& path)
{
    return AbsoluteEntry(path).IsExistingDirectory();
}

bool IsFileCreated(const std::string& path)
{
    const FileSystemEntry entry = AbsoluteEntry(path);
    // Whatever exists and is not a directory counts as a file here.
    return entry.GetHandler() != nullptr && !entry.IsDirectory() && entry.Exists();
}

bool IsAbsoluteFilePath(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystemPointer();
    return fileSystem != nullptr && fileSystem->IsAbsolutePath(path.c_str());
}

bool CreateDirectoryRecursive(const std::string& path)
{
    // The empty path ends the recursion: for "/a" the part before the last "/" is "", which must
    // not count as a failure.
    if (path.empty() || IsDirectoryCreated(path))
        return true;
    // With only "/a" present, "/a/b/c" finds no "/a/b" in the first pass and creates it by
    // recursion; the second pass then finds the parent and makes "c".
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const std::string parent = DeleteLastPathNameComponent(path);
        if (IsDirectoryCreated(parent))
        {
            // A file that already has this name blocks the folder.
            if (IsFileCreated(path))
                return false;
            return CreateDirectoryAtPath(path.c_str());
        }
        const size_t slash = path.rfind('/');
        // Success only when the folder is really there.
        if (slash == std::string::npos || attempt == 1)
            return IsDirectoryCreated(path);
        // Create the part before the last "/", then try once more.
        if (!CreateDirectoryRecursive(path.substr(0, slash)))
            return false;
    }
    return false;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystemPointer();
    return fileSystem != nullptr && fileSystem->DeletePath(path.c_str(), true);
}

bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths)
{
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem == nullptr)
        return true;
    FileEntryList items(kMemDynamicArray);
    // Filter 0 drops nothing, and the listing is not recursive. Paths already in the caller's set
    // stay there.
    fileSystem->Enumerate(path.c_str(), items, false, 0);
    for (const FileEnumerationEntry& item : items)
        paths.insert(item.path);
    return true;
}

bool ReadStringFromFile(std::string& text, const std::string& path)
{
    text.clear();
    FileSystemEntry entry(path);
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileRead))
        return false;
    const uint64_t length = entry.GetLength();
    text.resize(size_t(length));
    uint64_t bytesRead = 0;
    // An empty file skips the read, because the local handler's Read answers false when it
    // delivers no bytes. A short read, say 80 of 100 bytes, counts as a failure.
    if (length != 0 && (!accessor.Read(length, text.data(), &bytesRead) || bytesRead < length))
    {
        text.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* bytes, size_t length, const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileWrite))
        return false;
    uint64_t bytesWritten = 0;
    const bool written = accessor.Write(length, bytes, &bytesWritten);
    // Close runs even after a failed write, and its answer counts: buffered bytes may reach the
    // disk only then.
    const bool closed = accessor.Close();
    return written && closed && bytesWritten == length;
}
