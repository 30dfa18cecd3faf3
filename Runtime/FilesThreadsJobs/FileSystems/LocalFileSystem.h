/*
 * Declares handlers that serve ordinary files through POSIX calls and also tell where the
 * application's folders are. The abstract base derives the data, managed and user data folders
 * from a few platform answers; the POSIX class supplies those answers and the file operations, and
 * the device class replaces only the folders and file flags that differ. Per-file state, such as
 * the open stream and the last error, lives in the FileSystemEntry passed to each call, so one
 * handler can serve many entries.
 */
#pragma once
// The catch-all handler over POSIX files, and the platform folders.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"

#include <string>

// A platform must supply the application, contents, cache and config folders; the other folders
// are built from these unless overridden.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual std::string GetApplicationPath() = 0;
    // The folder that holds the "Data" folder.
    virtual std::string GetApplicationContentsPath() = 0;
    virtual std::string GetManagedPath();
    // The folder given to SetLocalDataPathOverride, if not empty, else "Data" in the contents
    // folder.
    virtual std::string GetDataPath();
    virtual std::string GetTemporaryCachePath() = 0;
    // The same folder as GetUserConfigPath, so asking for it can create that folder.
    virtual std::string GetUserDataPath();
    // "~/.config/orvex3d", created when missing.
    virtual std::string GetUserConfigPath() = 0;
    // This and GetLastErrorCode report no error unless a subclass overrides them; errors of single
    // operations are kept in the entry.
    virtual std::string GetLastErrorText() { return std::string(); }
    virtual int GetLastErrorCode() { return 0; }
};

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileSystemEntry& entry, int mode, int flags) override;
    // True with 0 bytes read at the end of the file, where Read answers false.
    bool ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t length, const void* data, uint64_t* bytesWritten) override;
    // Must be called to learn whether buffered writes reached the file.
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, int origin) override;
    int64_t GetPosition(const FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t GetLength(const FileSystemEntry& entry) override;

    // Accepts every path, so a handler that is asked after this one would never get its turn.
    bool CanHandlePath(const char*) override { return true; }
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return path != nullptr && path[0] == '/'; }
    const char* GetName() const override { return "Local"; }
    bool GetParentPath(const char* path, std::string& parent) override;
    const char* GetLastPathComponent(const char* path) override { return GetLastPathComponentOf(path); }
    bool IsDirectory(const FileSystemEntry& entry) override;
    bool IsSymbolicLink(const FileSystemEntry& entry) override;
    DateTime GetModificationTime(const FileSystemEntry& entry) override;
    bool IsFileLocked(const FileSystemEntry& entry) override;
    // Flags are accepted and ignored here, and the answer is still true.
    bool SetFileFlags(FileSystemEntry&, uint32_t, uint32_t) override { return true; }
    bool CreateEmptyFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool ResolveSymbolicLink(const FileSystemEntry& entry, FileSystemEntry& target) override;
    bool ReservedQuery3(const FileSystemEntry&) override { return true; }
    bool Copy(FileSystemEntry& source, FileSystemEntry& destination) override;
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override;
    // Flag 0 asks whether the entry exists; any other flag gives false.
    bool ReservedQuery5(const FileSystemEntry& entry, int flag) override { return flag == 0 && Exists(entry); }
    bool Enumerate(const FileSystemEntry& entry, FileEntryList& list, bool recursive, void* reserved,
                   uint32_t filter) override;
    bool Exists(const FileSystemEntry& entry) override;

    // An application-folder text kept for the process (empty unless set).
    std::string GetApplicationPath() override;
    std::string GetApplicationContentsPath() override;
    std::string GetTemporaryCachePath() override;
    std::string GetUserConfigPath() override;

    // HOME, else the user database's home folder; cached once found.
    const std::string& GetHomeDirectory();

    // errno to the entry error codes.
    static int ErrorCodeFromErrno(int error);

private:
    // Empty until GetHomeDirectory finds a home. That method returns a reference to this string,
    // so the reference is valid only while the handler lives.
    std::string m_HomeDirectory;
};

// The device's handler: the application folder is the bundle, the cache
// folder the platform's caches folder, and file flags 1 and 8 mark a file
// as excluded from backup.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t flags) override;
    std::string GetApplicationPath() override;
    std::string GetApplicationContentsPath() override;
    std::string GetTemporaryCachePath() override;
};
