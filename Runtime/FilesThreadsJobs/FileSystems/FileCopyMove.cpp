#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
enum
{
    kCopyDeleteDestination = 1,
    kCopySkipExisting = 4,
    kMoveKeepBackupMask = 3,
    kMoveKeepBackup = 2,
};

// Flags that exclude the backup from the platform backup on the device.
constexpr uint32_t kBackupFlagMask = 11;
constexpr uint32_t kBackupFlags = 3;

void LogFileError(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogFileError(int mode, const char* format, ...)
{
    char text[4 * kFileSystemPathBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    LogMessage(text, 0, "", 0, mode);
}

// Removes what a failed copy left at the destination.
void CleanUpDestination(FileSystemEntry& source, FileSystemEntry& destination, bool recursive)
{
    FileSystemHandler* handler = destination.GetHandler();
    // Nothing was created when there is nothing there.
    if (handler == nullptr || !handler->Exists(destination))
        return;
    if (!handler->Delete(destination, recursive))
        LogFileError(kLogModeError, "Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                     source.GetPath(), destination.GetPath());
}

void LogRollbackFailure(const FileSystemEntry& source, const FileSystemEntry& destination, const char* backupPath)
{
    LogFileError(kLogModeFatal | kLogModeError,
                 "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is "
                 "located at '%s'",
                 source.GetPath(), destination.GetPath(), backupPath);
}
} // namespace

bool FileSystemEntry::Copy(FileSystemEntry& source, FileSystemEntry& destination, int flags)
{
    FileSystemHandler* sourceHandler = source.GetHandler();
    FileSystemHandler* destinationHandler = destination.GetHandler();
    if (sourceHandler == nullptr || destinationHandler == nullptr)
        return false;
    if ((flags & kCopyDeleteDestination) != 0)
        destinationHandler->Delete(destination, true);

    if (sourceHandler->IsDirectory(source))
    {
        destinationHandler->CreateDirectory(destination);
        FileEntryList items(kMemDynamicArray);
        sourceHandler->Enumerate(source, items, false, nullptr, 0);
        for (const FileEnumerationEntry& item : items)
        {
            FileSystemEntry itemSource(item.path);
            FileSystemEntry itemDestination(AppendPathName(destination.GetPath(), GetLastPathComponentOf(item.path)));
            if (!Copy(itemSource, itemDestination, kCopyDeleteDestination))
                return false;
        }
        return true;
    }

    if ((flags & kCopySkipExisting) != 0 && destinationHandler->Exists(destination))
        return true;
    if (source.SameHandlersAs(destination))
        return sourceHandler->Copy(source, destination);

    FileAccessor reader;
    if (!reader.Open(source, kFileRead))
        return false;
    FileAccessor writer;
    if (!writer.Open(destination, kFileWrite))
        return false;
    return CopyFileContents(reader, writer);
}

bool FileSystemEntry::Move(FileSystemEntry& source, FileSystemEntry& destination, int flags)
{
    if (source.SameHandlersAs(destination) && source.GetHandler() != nullptr)
    {
        if (source.GetHandler()->Move(source, destination))
            return true;
        // Only a rename across devices turns into copy and delete.
        if (source.GetErrorCode() != kFileErrorDifferentDevice)
            return false;
    }
    else
    {
        source.SetErrorCode(kFileErrorDifferentDevice);
    }

    FileSystemEntry backup;
    bool haveBackup = false;
    if ((flags & kMoveKeepBackupMask) == kMoveKeepBackup && destination.Exists())
    {
        backup.Set(AppendPathNameExtension(destination.GetPath(), "bak"));
        if (!backup.SameHandlersAs(destination))
        {
            destination.SetErrorCode(kFileErrorDifferentDevice);
            return false;
        }
        if (!destination.GetHandler()->Move(destination, backup))
            return false;
        backup.SetFileFlags(kBackupFlagMask, kBackupFlags);
        haveBackup = true;
    }

    if (MoveByCopy(source, destination, flags))
    {
        if (haveBackup && !backup.GetHandler()->Delete(backup, true))
            LogFileError(kLogModeError, "Unable to delete backup after file move operation from '%s' to '%s'.",
                         source.GetPath(), destination.GetPath());
        return true;
    }

    if (haveBackup)
    {
        if (backup.SameHandlersAs(destination) && backup.GetHandler()->Move(backup, destination))
            return false;
        if (!backup.SameHandlersAs(destination))
            backup.SetErrorCode(kFileErrorDifferentDevice);
        LogRollbackFailure(source, destination, backup.GetPath());
    }
    return false;
}

bool FileSystemEntry::MoveByCopy(FileSystemEntry& source, FileSystemEntry& destination, int flags)
{
    if (!Copy(source, destination, flags))
    {
        CleanUpDestination(source, destination, true);
        return false;
    }

    FileSystemHandler* sourceHandler = source.GetHandler();
    if (sourceHandler->IsDirectory(source))
    {
        FileSystemEntry temporary(AppendPathNameExtension(source.GetPath(), "tmp"));
        if (!temporary.SameHandlersAs(source))
        {
            source.SetErrorCode(kFileErrorDifferentDevice);
            CleanUpDestination(source, destination, true);
            return false;
        }
        if (!sourceHandler->Move(source, temporary))
        {
            CleanUpDestination(source, destination, true);
            return false;
        }
        if (sourceHandler->Delete(temporary, true))
            return true;
        // The source is half gone: bring it back from the copy.
        if (!Copy(destination, source, kCopySkipExisting))
            LogRollbackFailure(source, destination, destination.GetPath());
        return false;
    }

    if (sourceHandler->Delete(source, false))
        return true;
    CleanUpDestination(source, destination, false);
    return false;
}
