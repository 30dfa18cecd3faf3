#pragma once
// Files and folders in memory under paths that contain "mem:". Keys ignore
// ASCII case and one trailing "/"; the root folder has the empty key.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"

#include <map>
#include <string>

class MemoryFileData;

struct MemoryFileNode
{
    enum State
    {
        kOpenForReading = 1,
        kOpenForWriting = 2,
        kIdle = 8,
    };

    MemoryFileData* data;      // null for a folder
    DateTime modificationTime; // always zero
    int state;
};

class MemoryFileSystem : public FileSystemHandler
{
public:
    using Key = std::basic_string<char, std::char_traits<char>, LabelledAllocator<char, kMemFile, 16>>;

    // The prefix loses one trailing "/" ("mem:/" becomes "mem:").
    explicit MemoryFileSystem(const char* prefix = "mem:/");
    ~MemoryFileSystem() override;

    bool Open(FileSystemEntry& entry, int mode, int flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t length, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, int origin) override;
    int64_t GetPosition(const FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t GetLength(const FileSystemEntry& entry) override;

    bool CanHandlePath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    const char* GetName() const override { return "Memory"; }
    bool GetParentPath(const char* path, std::string& parent) override;
    const char* GetLastPathComponent(const char* path) override { return GetLastPathComponentOf(path); }
    bool IsDirectory(const FileSystemEntry& entry) override;
    DateTime GetModificationTime(const FileSystemEntry& entry) override;
    bool IsFileLocked(const FileSystemEntry& entry) override;
    bool CreateEmptyFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool ReservedQuery3(const FileSystemEntry&) override { return false; }
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override;
    bool Enumerate(const FileSystemEntry& entry, FileEntryList& list, bool recursive, void* reserved,
                   uint32_t filter) override;
    bool Exists(const FileSystemEntry& entry) override;

    // Gives the file at path new contents without copying: over the caller's
    // bytes (freed under "File" later only with takeOwnership), or, without
    // bytes, empty with length bytes reserved.
    bool CreateFileWithData(const char* path, void* bytes, uint64_t length, bool takeOwnership);
    bool HoldsOnlyRoot();

    static Key MakeKey(const char* path);
    const std::string& GetPrefix() const { return m_Prefix; }

private:
    using NodeMap = std::map<Key, MemoryFileNode*, std::less<Key>,
                             LabelledAllocator<std::pair<const Key, MemoryFileNode*>, kMemFile, 16>>;

    MemoryFileNode* FindNode(const Key& key);
    MemoryFileNode* GetOrCreateNode(const Key& key, bool asFolder);
    void EraseNode(NodeMap::iterator it);

    NodeMap m_Nodes;
    Mutex m_Mutex;
    std::string m_Prefix;
};
