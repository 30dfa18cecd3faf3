#pragma once
// The storage through which a loaded asset bundle reads its archive: what the
// file layer gives it is its release, in a fixed order, and the listing of its
// nodes by path prefix. Opening the archive and reading it come with the
// bundle loader.
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

// Everything the storage holds is under "File".
using ArchiveString = std::basic_string<char, std::char_traits<char>, LabelledAllocator<char, kMemFile, 16>>;

// An object the storage owns and releases through its virtual destructor.
class ArchiveStorageOwned
{
public:
    virtual ~ArchiveStorageOwned() = default;
};

struct ArchiveStorageDescriptor
{
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint16_t flags;
};

struct ArchiveStorageNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    ArchiveString path; // inside the archive, '/'-separated
};

struct ArchiveStorageBuffers
{
    dynamic_array<uint8_t> first{kMemFile};
    dynamic_array<uint8_t> second{kMemFile};
};

class ArchiveStorage
{
public:
    static constexpr int kObjectSlotCount = 5;

    ArchiveStorage();
    // Releases everything in a fixed order (owned object, slots, buffer
    // records, locks, accessor, arrays, nodes, tables, texts).
    ~ArchiveStorage();
    ArchiveStorage(const ArchiveStorage&) = delete;
    ArchiveStorage& operator=(const ArchiveStorage&) = delete;

    // Appends a record per node whose path begins with the prefix; the nodes
    // of one folder are contiguous, so the first miss after a match ends the
    // listing. Filter 8 drops every record, 0x20 names beginning with '.'.
    // False only for a null output.
    bool EnumerateNodes(const char* prefix, FileEntryList* output, uint32_t filter) const;

    ArchiveString m_Texts[3];
    std::vector<ArchiveStorageDescriptor, LabelledAllocator<ArchiveStorageDescriptor, kMemFile, 16>> m_Descriptors;
    std::vector<ArchiveStorageNode, LabelledAllocator<ArchiveStorageNode, kMemFile, 16>> m_Nodes;
    dynamic_array<uint8_t> m_FirstArray{kMemFile};
    dynamic_array<uint8_t> m_SecondArray{kMemFile};
    ArchiveStorageOwned* m_Owned = nullptr;
    FileAccessor m_Accessor;
    Mutex m_FirstMutex;
    ArchiveString m_Text;
    dynamic_array<ArchiveStorageBuffers*> m_BufferRecords{kMemFile};
    Mutex m_SecondMutex;
    ArchiveStorageOwned* m_Slots[kObjectSlotCount] = {};
};
