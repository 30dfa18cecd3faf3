/*
 * Implements file access, listing and platform folder lookup over POSIX calls and C streams. Open
 * stores a FILE* in the entry as its file handle; reads, writes, seeks and Close fetch it from
 * there, while queries such as IsDirectory or Exists work from the entry's path and need no open
 * stream. Most failures are turned from errno into the error code kept in the entry. The entry
 * also remembers where the last offset read ended, so that consecutive ReadAt calls can skip the
 * seek; Read, Write and Seek move the stream and therefore reset that position.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"

#include "Runtime/FilesThreadsJobs/FileSystems/DataPathOverride.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <set>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
FILE* StreamOf(const FileSystemEntry& entry)
{
    // Null for an entry that is not open, so callers test the result before using it.
    return static_cast<FILE*>(entry.GetFileHandle());
}

// Any stream error reads as access denied.
int StreamErrorCode(FILE* stream)
{
    // ferror tells only that something failed, not what, so EPERM stands in for the cause.
    // Reaching the end of the file does not count as an error.
    return LocalFileSystemPosix::ErrorCodeFromErrno(std::ferror(stream) != 0 ? EPERM : 0);
}

// Call it straight after the failed system call, before anything else can change errno. It returns
// false so that callers can return its result directly.
bool FailWithErrno(FileSystemEntry& entry)
{
    entry.SetErrorCode(LocalFileSystemPosix::ErrorCodeFromErrno(errno));
    return false;
}

// File times are 64-bit here: the high word takes bits 32 to 47, which for
// any 32-bit count is its sign extension.
DateTime FileTime(int64_t seconds)
{
    DateTime time;
    time.Clear();
    // For -1, one second before the epoch, the low field becomes 0xFFFFFFFF and the high field
    // 0xFFFF, which DateTime::ToSeconds turns back into -1.
    time.lowSeconds = uint32_t(uint64_t(seconds));
    time.highSeconds = uint16_t(uint64_t(seconds) >> 32);
    return time;
}

bool IsDotName(const char* name)
{
    return name[0] == '.';
}

// The filter bits name what to leave out, not what to keep: kFileFilterFiles alone drops visible
// files but keeps folders and hidden files.
bool Dropped(bool isFolder, bool hidden, uint32_t filter)
{
    if (filter == 0)
        return false;
    if (isFolder && ((hidden && (filter & kFileFilterHiddenFolders)) || (!hidden && (filter & kFileFilterFolders))))
        return true;
    if (!isFolder && ((hidden && (filter & kFileFilterHiddenFiles)) || (!hidden && (filter & kFileFilterFiles))))
        return true;
    // This bit drops hidden items of both kinds, whatever the other bits say.
    return hidden && (filter & kFileFilterDotNames) != 0;
}

// Lists one folder into the list; recursion goes depth first after each
// kept folder.
bool EnumerateFolder(const std::string& folder, FileEntryList& list, bool recursive, uint32_t filter)
{
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return false;
    // Makes the base end in exactly one added "/": "/usr" becomes "/usr/", while "/" stays as it
    // is.
    const std::string base = folder.empty() ? std::string("/") : (folder.back() == '/' ? folder : folder + "/");
    // Each way out of the loop is a break, so the directory is closed on failure too. Items listed
    // before a failure stay in the list.
    bool complete = true;
    for (;;)
    {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // must be 0 before each call.
        errno = 0;
        const dirent* item = ::readdir(directory);
        if (item == nullptr)
        {
            complete = errno == 0;
            break;
        }
        const char* name = item->d_name;
        // Following these two would make the recursion list the same folder again or climb out of
        // it.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string path = base + name;
        FileEnumerationEntry entry;
        // An item whose path does not fit is refused, not cut.
        if (!entry.SetPath(path.data(), path.size()))
        {
            complete = false;
            break;
        }
        struct stat linkInfo;
        struct stat info;
        // lstat describes a link itself, stat what it points to. A link to a folder is thus marked
        // both as folder and as symbolic link, and a recursive listing enters it.
        const bool haveLink = ::lstat(path.c_str(), &linkInfo) == 0;
        const bool haveInfo = ::stat(path.c_str(), &info) == 0;
        // For a link whose target is missing only lstat succeeds; the item is then listed as a
        // link that is not a folder, with the link's own time.
        if (!haveInfo && haveLink)
            info = linkInfo;
        // Both calls can fail, for instance when the item was deleted after readdir returned it.
        // info is then unset and must not be read; the item is listed as a file with time 0.
        entry.isFolder = (haveInfo || haveLink) && S_ISDIR(info.st_mode);
        entry.isSymbolicLink = haveLink && S_ISLNK(linkInfo.st_mode);
        entry.isHidden = IsDotName(name);
        entry.modificationTime = FileTime((haveInfo || haveLink) ? int64_t(info.st_mtime) : 0);
        // A dropped folder is skipped before the recursion below, so its contents are left out as
        // well.
        if (Dropped(entry.isFolder, entry.isHidden, filter))
            continue;
        list.push_back(entry);
        // A subfolder that cannot be listed ends the whole listing.
        if (recursive && entry.isFolder && !EnumerateFolder(path, list, recursive, filter))
        {
            complete = false;
            break;
        }
    }
    ::closedir(directory);
    return complete;
}
} // namespace

std::string LocalFileSystemHandler::GetManagedPath()
{
    // Built on GetDataPath, so an override moves this folder too: "/game/Data" gives
    // "/game/Data/Managed".
    return AppendPathName(GetDataPath(), "Managed");
}

namespace
{
// Empty means no override. It is shared by all local handlers in the process.
std::string s_DataPathOverride;
} // namespace

void SetLocalDataPathOverride(const std::string& folder)
{
    s_DataPathOverride = folder;
}

std::string LocalFileSystemHandler::GetDataPath()
{
    return s_DataPathOverride.empty() ? AppendPathName(GetApplicationContentsPath(), "Data") : s_DataPathOverride;
}

std::string LocalFileSystemHandler::GetUserDataPath()
{
    return GetUserConfigPath();
}

int LocalFileSystemPosix::ErrorCodeFromErrno(int error)
{
    // 0 maps to kFileErrorNone, so callers can pass "no error" through the same call. Codes not
    // listed, such as ENOSPC or EEXIST, become kFileErrorOther.
    switch (error)
    {
    case 0:
        return kFileErrorNone;
    case EPERM:
    case EACCES:
        return kFileErrorAccessDenied;
    case ENOENT:
        return kFileErrorNotFound;
    case EXDEV:
        return kFileErrorDifferentDevice;
    default:
        return kFileErrorOther;
    }
}

bool LocalFileSystemPosix::Open(FileSystemEntry& entry, int mode, int)
{
    // Indexed by FileOpenMode, so the order must match that enum; the range check below has to
    // come before the lookup.
    static const char* const kModes[] = {"rb", "wb", "r+b", "ab"};
    InitEntry(entry);
    // Cleared first, so that a failed open leaves no earlier stream in the entry.
    entry.SetFileHandle(nullptr);
    if (mode < kFileRead || mode > kFileAppend)
    {
        entry.SetErrorCode(kFileErrorOther);
        return false;
    }
    // "r+b" keeps the contents but needs an existing file, hence the second try below for
    // kFileReadWrite. "wb" empties an existing file.
    FILE* stream = std::fopen(entry.GetPath(), kModes[mode]);
    // Read-write creates a missing file.
    if (stream == nullptr && mode == kFileReadWrite)
        stream = std::fopen(entry.GetPath(), "w+b");
    if (stream == nullptr)
        return FailWithErrno(entry);
    // Where an append stream first stands is up to the C library; the explicit seek makes
    // GetPosition count from the end of the existing contents.
    if (mode == kFileAppend && ::fseeko(stream, 0, SEEK_END) != 0)
    {
        // Saved because fclose may change errno.
        const int error = errno;
        std::fclose(stream);
        entry.SetErrorCode(ErrorCodeFromErrno(error));
        return false;
    }
    entry.SetFileHandle(stream);
    entry.SetErrorCode(kFileErrorNone);
    return true;
}

namespace
{
// Positions the entry's stream for an offset access; reading or writing
// anywhere else would be worse than failing.
bool SeekFromStart(FileSystemEntry& entry, uint64_t offset)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // Offsets above INT64_MAX would turn negative as off_t, so they are refused before the cast.
    if (offset > uint64_t(INT64_MAX) || ::fseeko(stream, off_t(offset), SEEK_SET) != 0)
        return FailWithErrno(entry);
    return true;
}

// True when the stream shows no error (also at its end).
bool ReadFromStream(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    *bytesRead = std::fread(buffer, 1, size_t(length), stream);
    // Fewer bytes than asked for is still success when the end was reached; the caller sees it in
    // bytesRead.
    entry.SetErrorCode(StreamErrorCode(stream));
    return entry.GetErrorCode() == kFileErrorNone;
}

// Reads of consecutive ranges (block after block) find the stream where they
// start: the seek, a system call, is skipped then. The position is the one
// the last offset read left, kept in the entry, since asking the stream
// (ftello) is a system call of its own after a large read. Not after a write
// (input must not follow output without a seek) nor at the end (the end mark
// must be cleared in case the file grew).
bool AlreadyPositionedForRead(FileSystemEntry& entry, uint64_t offset)
{
    FILE* stream = StreamOf(entry);
    return stream != nullptr && offset <= uint64_t(INT64_MAX) && entry.GetKnownStreamPosition() == offset &&
           __fwriting(stream) == 0 && std::feof(stream) == 0;
}
} // namespace

bool LocalFileSystemPosix::ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer,
                                  uint64_t* bytesRead)
{
    *bytesRead = 0;
    // Must be asked before the next line forgets the position.
    const bool positioned = AlreadyPositionedForRead(entry, offset);
    // Forgotten up front, so that a failed seek or read leaves it unknown instead of stale.
    entry.SetKnownStreamPosition(FileSystemEntry::kUnknownStreamPosition);
    if (!(positioned || SeekFromStart(entry, offset)) || !ReadFromStream(entry, length, buffer, bytesRead))
        return false;
    // After a read of 4096 bytes at offset 0 this holds 4096, and a ReadAt at 4096 goes ahead
    // without a seek. A short read stores where it really stopped.
    entry.SetKnownStreamPosition(offset + *bytesRead);
    return true;
}

bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    entry.SetKnownStreamPosition(FileSystemEntry::kUnknownStreamPosition);
    // Unlike ReadAt, this answers false when no byte was delivered, so a loop of reads ends at the
    // end of the file. A length of 0 therefore also gives false.
    return ReadFromStream(entry, length, buffer, bytesRead) && *bytesRead > 0;
}

bool LocalFileSystemPosix::WriteAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, const void* data,
                                   uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    // The seek is made each time: C streams require one when output follows input, and Write
    // forgets the known position afterwards.
    return SeekFromStart(entry, offset) && Write(entry, length, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t length, const void* data, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    entry.SetKnownStreamPosition(FileSystemEntry::kUnknownStreamPosition);
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    *bytesWritten = std::fwrite(data, 1, size_t(length), stream);
    // fwrite may only have filled the buffer, so a full disk can go unnoticed until a flush or
    // Close.
    entry.SetErrorCode(StreamErrorCode(stream));
    return entry.GetErrorCode() == kFileErrorNone;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    FILE* stream = StreamOf(entry);
    // Closing an entry that has no stream counts as success, so a second Close does no work.
    if (stream == nullptr)
        return true;
    // Removed before fclose, because the stream is gone afterwards even when fclose reports a
    // failure; a later call must not find it.
    entry.SetFileHandle(nullptr);
    entry.SetErrorCode(kFileErrorNone);
    // Buffered bytes are written here, so this can be the first sign that an earlier write failed.
    if (std::fclose(stream) != 0)
        return FailWithErrno(entry);
    return true;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, int64_t offset, int origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    entry.SetKnownStreamPosition(FileSystemEntry::kUnknownStreamPosition);
    // Any origin other than current or end counts as the beginning.
    const int whence = origin == kFileSeekCurrent ? SEEK_CUR : origin == kFileSeekEnd ? SEEK_END : SEEK_SET;
    return ::fseeko(stream, off_t(offset), whence) == 0;
}

int64_t LocalFileSystemPosix::GetPosition(const FileSystemEntry& entry)
{
    FILE* stream = StreamOf(entry);
    // 0 also stands for an entry that is not open, while ftello gives -1 on failure.
    return stream != nullptr ? int64_t(::ftello(stream)) : 0;
}

bool LocalFileSystemPosix::SetLength(FileSystemEntry& entry, uint64_t length)
{
    // Bytes still buffered in an open stream must not land past the new end.
    if (FILE* stream = StreamOf(entry))
        std::fflush(stream);
    // Works on the path, so the entry need not be open. A length beyond the present end grows the
    // file with zero bytes.
    if (length > uint64_t(INT64_MAX) || ::truncate(entry.GetPath(), off_t(length)) != 0)
        return FailWithErrno(entry);
    return true;
}

uint64_t LocalFileSystemPosix::GetLength(const FileSystemEntry& entry)
{
    // The size on disk counts what an open stream still buffers.
    if (FILE* stream = StreamOf(entry))
        std::fflush(stream);
    struct stat info;
    // A missing file and an empty one both give 0.
    if (::stat(entry.GetPath(), &info) != 0)
        return 0;
    return uint64_t(info.st_size);
}

const std::string& LocalFileSystemPosix::GetHomeDirectory()
{
    // An empty result is not kept as an answer: the lookup runs again on the next call. Once
    // found, later changes to HOME have no effect.
    if (m_HomeDirectory.empty())
    {
        if (const char* home = std::getenv("HOME"))
            m_HomeDirectory = home;
        else if (const passwd* user = ::getpwuid(::getuid()))
            m_HomeDirectory = user->pw_dir != nullptr ? user->pw_dir : "";
    }
    return m_HomeDirectory;
}

std::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    // Returned unchanged, so any ".." or link in an absolute path stays in it.
    if (IsAbsolutePath(path))
        return path;
    // The "~" itself is replaced: with the home "/home/u", "~/a" becomes "/home/u/a".
    if (path[0] == '~')
        return GetHomeDirectory() + (path + 1);
    return AppendPathName(GetCurrentDirectory(), path);
}

bool LocalFileSystemPosix::GetParentPath(const char* path, std::string& parent)
{
    std::string text(path);
    ConvertSeparatorsToForward(text);
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    // Trailing slashes are gone by now: "/a/b/" gives "/a", and "/a" gives an empty parent with
    // true. Both "a" and "/" have no slash left and give false.
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    parent = text.substr(0, slash);
    return true;
}

bool LocalFileSystemPosix::IsDirectory(const FileSystemEntry& entry)
{
    struct stat info;
    // stat follows links, so a link to a folder counts as a directory; Delete has to ask
    // IsSymbolicLink as well.
    return ::stat(entry.GetPath(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::IsSymbolicLink(const FileSystemEntry& entry)
{
    struct stat info;
    return ::lstat(entry.GetPath(), &info) == 0 && S_ISLNK(info.st_mode);
}

DateTime LocalFileSystemPosix::GetModificationTime(const FileSystemEntry& entry)
{
    struct stat info;
    // A time of 0, the epoch, stands for a file that cannot be examined.
    return FileTime(::stat(entry.GetPath(), &info) == 0 ? int64_t(info.st_mtime) : 0);
}

bool LocalFileSystemPosix::IsFileLocked(const FileSystemEntry& entry)
{
    const std::string path = entry.GetPath();
    // A folder counts as locked as soon as one item directly in it does. The leading "::" below
    // picks the free function instead of this method.
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> contents;
        GetFolderContentsAtPath(path, contents);
        for (const std::string& item : contents)
        {
            if (::IsFileLocked(item.c_str()))
                return true;
        }
        return false;
    }
    if (!IsFileCreated(path))
        return false;
    // Open replaces the handle and error code of the entry it is given, so the test runs on a copy
    // and the caller's entry keeps its stream.
    FileSystemEntry probe(entry);
    // A file that exists but cannot be opened for reading is reported as locked.
    if (!Open(probe, kFileRead, 0))
        return true;
    const int descriptor = ::fileno(StreamOf(probe));
    // LOCK_NB makes flock fail at once instead of waiting. These locks are advisory: only holders
    // that use flock themselves are noticed.
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(descriptor, LOCK_UN | LOCK_NB);
    Close(probe);
    return locked;
}

bool LocalFileSystemPosix::CreateEmptyFile(FileSystemEntry& entry)
{
    // "w" also empties a file that already exists.
    FILE* stream = std::fopen(entry.GetPath(), "w");
    if (stream == nullptr)
        return FailWithErrno(entry);
    std::fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileSystemEntry& entry)
{
    // Makes one level only. A missing parent gives kFileErrorNotFound, an existing folder
    // kFileErrorOther.
    if (::mkdir(entry.GetPath(), 0755) != 0)
        return FailWithErrno(entry);
    return true;
}

bool LocalFileSystemPosix::Delete(FileSystemEntry& entry, bool recursive)
{
    if (IsDirectory(entry))
    {
        const bool link = IsSymbolicLink(entry);
        // A link to a folder goes, never what it points to.
        if (recursive && !link)
        {
            FileEntryList items(kMemDynamicArray);
            // Only direct items are listed, since each child folder removes its own contents. The
            // list is complete before the first deletion, so the folder does not change while it
            // is being read.
            Enumerate(entry, items, false, nullptr, 0);
            for (const FileEnumerationEntry& item : items)
            {
                FileSystemEntry child(item.path);
                // The answer is not needed here: a child that stays behind makes the rmdir below
                // fail.
                child.Delete(true);
            }
        }
        // rmdir removes only empty folders, so without recursion a folder with contents is
        // refused.
        if (!link)
            return ::rmdir(entry.GetPath()) == 0 || FailWithErrno(entry);
    }
    // Links to folders arrive here too, because rmdir does not accept a link.
    return ::unlink(entry.GetPath()) == 0 || FailWithErrno(entry);
}

bool LocalFileSystemPosix::ResolveSymbolicLink(const FileSystemEntry& entry, FileSystemEntry& target)
{
    if (!IsSymbolicLink(entry))
    {
        // An entry that is no link resolves to its own path.
        target.Set(entry.GetPath());
        return true;
    }
    char buffer[1024];
    const ssize_t length = ::readlink(entry.GetPath(), buffer, sizeof(buffer));
    // readlink cuts a long target without telling, so a full buffer may hold only part of it: 1023
    // bytes are accepted, 1024 are refused.
    if (length < 0 || size_t(length) >= sizeof(buffer))
        return false;
    // The length is passed because readlink adds no terminating NUL.
    target.Set(buffer, size_t(length));
    return true;
}

bool LocalFileSystemPosix::Copy(FileSystemEntry& source, FileSystemEntry& destination)
{
    FileAccessor reader;
    // The source is opened first, so a missing source leaves the destination untouched; opening
    // that for writing would empty it.
    if (!reader.Open(source.GetPath(), kFileRead))
        return false;
    FileAccessor writer;
    if (!writer.Open(destination.GetPath(), kFileWrite))
        return false;
    return CopyFileContents(reader, writer);
}

bool LocalFileSystemPosix::Move(FileSystemEntry& source, FileSystemEntry& destination)
{
    const std::string from = ToAbsolutePath(source.GetPath());
    const std::string to = ToAbsolutePath(destination.GetPath());
    // rename replaces an existing destination file. Between file systems it fails with EXDEV,
    // reported as kFileErrorDifferentDevice, and nothing is copied instead.
    const int result = ::rename(from.c_str(), to.c_str());
    // Only the source entry receives the result; the destination's error code is left alone.
    source.SetErrorCode(ErrorCodeFromErrno(result == 0 ? 0 : errno));
    return source.GetErrorCode() == kFileErrorNone;
}

bool LocalFileSystemPosix::Enumerate(const FileSystemEntry& entry, FileEntryList& list, bool recursive, void*,
                                     uint32_t filter)
{
    return EnumerateFolder(entry.GetPath(), list, recursive, filter);
}

bool LocalFileSystemPosix::Exists(const FileSystemEntry& entry)
{
    // access follows links, so a link with a missing target does not exist here although Enumerate
    // lists it.
    return ::access(entry.GetPath(), F_OK) == 0;
}

namespace
{
// The application folder of a plain POSIX build; nothing sets it here.
std::string& PosixApplicationFolder()
{
    static std::string folder;
    return folder;
}
} // namespace

std::string LocalFileSystemPosix::GetApplicationPath()
{
    return PosixApplicationFolder();
}

std::string LocalFileSystemPosix::GetApplicationContentsPath()
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystemPosix::GetTemporaryCachePath()
{
    const std::string userData = GetUserDataPath();
    const std::string caches = AppendPathName(userData, "Caches");
    // GetUserConfigPath, the source of this path, is empty when HOME is not set; no folder is made
    // then.
    if (!userData.empty())
        CreateDirectoryAtPath(caches.c_str());
    return caches;
}

std::string LocalFileSystemPosix::GetUserConfigPath()
{
    const char* home = std::getenv("HOME");
    // Without a home there is no config folder (not one in the working folder).
    if (home == nullptr || home[0] == '\0')
        return std::string();
    const std::string path = AppendPathName(home, ".config/orvex3d");
    if (!IsDirectoryCreated(path))
    {
        PrintConsole("Creating user config folder: %s\n", path.c_str());
        // Private to the user, missing parents included.
        CreateFolderWithParents(path, 0700);
    }
    // The path is returned whether or not the folder could be created.
    return path;
}

bool LocalFileSystemiPhone::SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t flags)
{
    constexpr uint32_t kExcludeFromBackup = 1 | 8;
    // The mask selects which flags to change. Without bit 1 or 8 there is nothing to do, and that
    // counts as success.
    if ((mask & kExcludeFromBackup) == 0)
        return true;
    // Mask 8 with flags 8 excludes the file from backup; mask 8 with flags 0 includes it again.
    return SetExcludedFromBackup(entry.GetPath(), (flags & kExcludeFromBackup) != 0);
}

std::string LocalFileSystemiPhone::GetApplicationPath()
{
    return GetBundlePath();
}

std::string LocalFileSystemiPhone::GetApplicationContentsPath()
{
    // The bundle itself holds the "Data" folder here, whereas the base class takes the parent of
    // the application path.
    return GetApplicationPath();
}

std::string LocalFileSystemiPhone::GetTemporaryCachePath()
{
    return GetCachesPath();
}
