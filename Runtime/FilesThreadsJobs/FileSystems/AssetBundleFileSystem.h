#pragma once
// Paths beginning with "archive:/" name files of loaded archives: the handler
// serves nothing itself and hands each entry to the handler of the real path
// its redirect names, or, without a redirect, to the local handler.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"

#include <string>

class AssetBundleRedirectTable;

class alignas(16) AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* prefix);
    ~AssetBundleFileSystem() override;
    AssetBundleFileSystem(const AssetBundleFileSystem&) = delete;
    AssetBundleFileSystem& operator=(const AssetBundleFileSystem&) = delete;

    // Registers the handler on first use, then maps the name's key to the
    // target (replacing an earlier one). A target that would not fit an
    // entry's path buffer is refused (a cut path could name another file), as
    // is one under the prefix.
    bool AddRedirect(const std::string& name, const std::string& target);
    void RemoveRedirect(const std::string& name);
    // The key a name is stored under: the text after the prefix (or the whole
    // path), leading "/" skipped.
    std::string KeyOf(const char* path) const;
    bool GetRedirect(const std::string& name, std::string& target);

    bool Open(FileSystemEntry&, int, int) override { return false; }
    // Nothing is opened here, so nothing moves: the count says so.
    bool ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t* count) override { return Refuse(count); }
    bool Read(FileSystemEntry&, uint64_t, void*, uint64_t* count) override { return Refuse(count); }
    bool WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* count) override { return Refuse(count); }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t* count) override { return Refuse(count); }
    bool Close(FileSystemEntry&) override { return false; }
    bool Seek(FileSystemEntry&, int64_t, int) override { return false; }
    int64_t GetPosition(const FileSystemEntry&) override { return 0; }
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t GetLength(const FileSystemEntry&) override { return 0; }

    bool CanHandlePath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return CanHandlePath(path); }
    void InitEntry(FileSystemEntry& entry) override;
    void ReleaseEntry(FileSystemEntry&) override {}
    const char* GetName() const override { return "ArchiveRedirect"; }
    bool IsDirectory(const FileSystemEntry&) override { return false; }
    bool CreateDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool ReservedQuery3(const FileSystemEntry&) override { return false; }
    bool Enumerate(const FileSystemEntry&, FileEntryList&, bool, void*, uint32_t) override { return false; }
    bool Exists(const FileSystemEntry&) override { return false; }

    const std::string& GetPrefix() const { return m_Prefix; }
    bool IsRegistered() const { return m_Registered; }

private:
    static bool Refuse(uint64_t* count)
    {
        *count = 0;
        return false;
    }

    std::string m_Prefix;
    bool m_Registered;
    // Loading threads bind entries while the main thread adds and removes.
    Mutex m_Mutex;
    AssetBundleRedirectTable* m_Table;
};

// The one instance, created on first use with the prefix "archive:/";
// destroyed by the start-up table's clean-up pass.
AssetBundleFileSystem& GetAssetBundleFileSystem();
