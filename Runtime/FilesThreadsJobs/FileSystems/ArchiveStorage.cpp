#include "Runtime/FilesThreadsJobs/FileSystems/ArchiveStorage.h"

#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstring>

ArchiveStorage::ArchiveStorage() = default;

ArchiveStorage::~ArchiveStorage()
{
    // Owned objects first, while the locks, the accessor and the buffers they
    // may use still exist; the members then go in reverse declaration order.
    ORVEX_DELETE(kMemFile, m_Owned);
    m_Owned = nullptr;
    for (ArchiveStorageOwned*& slot : m_Slots)
    {
        ORVEX_DELETE(kMemFile, slot);
        slot = nullptr;
    }
    for (ArchiveStorageBuffers*& record : m_BufferRecords)
    {
        if (record == nullptr)
            continue;
        record->second.clear();
        record->first.clear();
        ORVEX_DELETE(kMemFile, record);
        record = nullptr;
    }
}

bool ArchiveStorage::EnumerateNodes(const char* prefix, FileEntryList* output, uint32_t filter) const
{
    if (output == nullptr)
        return false;
    const size_t prefixLength = prefix != nullptr ? std::strlen(prefix) : 0;
    bool matchedBefore = false;
    for (const ArchiveStorageNode& node : m_Nodes)
    {
        if (prefixLength != 0 && std::strncmp(node.path.c_str(), prefix, prefixLength) != 0)
        {
            if (matchedBefore)
                break;
            continue;
        }
        matchedBefore = true;
        // A cut path would name another file: such a node is left out.
        if (node.path.size() > kMaxPathLength)
            continue;
        if ((filter & kFileFilterFiles) != 0)
            continue;
        if ((filter & kFileFilterDotNames) != 0 &&
            GetLastPathNameComponent(std::string(node.path.c_str(), node.path.size())).starts_with('.'))
            continue;
        FileEnumerationEntry& record = output->emplace_back();
        record.SetPath(node.path.c_str(), node.path.size());
        record.modificationTime.Clear();
        record.isFolder = 0;
        record.isSymbolicLink = 0;
        record.isHidden = 0;
    }
    return true;
}
