#pragma once
// Read-only files for the named data assets of the bundle: "<prefix>name"
// (slashes after the prefix are skipped) reads the asset of that name. The
// shell mounts one instance with "res:" at start-up.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"

#include <string>

class AssetCatalogFileSystemHandler final : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* prefix);
    ~AssetCatalogFileSystemHandler() override;

    // The asset name a path names: what follows the matched prefix and the
    // slashes after it.
    std::string AssetNameOf(const char* path) const;

    bool Open(FileSystemEntry& entry, int mode, int flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, int origin) override;
    int64_t GetPosition(const FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t GetLength(const FileSystemEntry& entry) override;

    bool CanHandlePath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return CanHandlePath(path); }
    void InitEntry(FileSystemEntry& entry) override;
    // An entry dropped while open gives its asset back.
    void ReleaseEntry(FileSystemEntry& entry) override { Close(entry); }
    const char* GetName() const override { return "AssetCatalog"; }
    bool IsDirectory(const FileSystemEntry&) override { return false; }
    bool CreateDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool ReservedQuery3(const FileSystemEntry&) override { return true; }
    bool Enumerate(const FileSystemEntry&, FileEntryList&, bool, void*, uint32_t) override { return false; }
    bool Exists(const FileSystemEntry& entry) override;

private:
    std::string m_Prefix;
};
