#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFile.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileData.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstring>

namespace
{
const char kMarker[] = "mem:";
constexpr size_t kMarkerLength = sizeof(kMarker) - 1;

MemoryFile* FileOf(const FileSystemEntry& entry)
{
    return static_cast<MemoryFile*>(entry.GetFileHandle());
}

bool IsBelow(const MemoryFileSystem::Key& key, const MemoryFileSystem::Key& folder)
{
    if (folder.empty())
        return !key.empty();
    return key.size() > folder.size() + 1 && key.compare(0, folder.size(), folder) == 0 && key[folder.size()] == '/';
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    GetOrCreateNode(Key(), true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto it = m_Nodes.begin(); it != m_Nodes.end();)
        EraseNode(it++);
}

MemoryFileSystem::Key MemoryFileSystem::MakeKey(const char* path)
{
    const char* start = std::strstr(path, kMarker) != nullptr
                            ? SkipPathPrefix(path, kMarker, kMarkerLength, kSkipFirstOccurrence)
                            : SkipPathPrefix(path, "", 0, kSkipLeadingPrefix);
    Key key(start);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

MemoryFileNode* MemoryFileSystem::FindNode(const Key& key)
{
    const auto it = m_Nodes.find(key);
    return it != m_Nodes.end() ? it->second : nullptr;
}

MemoryFileNode* MemoryFileSystem::GetOrCreateNode(const Key& key, bool asFolder)
{
    if (MemoryFileNode* node = FindNode(key))
        return node;
    MemoryFileNode* node = ORVEX_NEW(kMemFile, MemoryFileNode);
    node->data = asFolder ? nullptr : ORVEX_NEW(kMemFile, MultiBlocksMemoryFileData, kMemFile);
    node->modificationTime.Clear();
    node->state = MemoryFileNode::kIdle;
    m_Nodes.emplace(key, node);
    return node;
}

void MemoryFileSystem::EraseNode(NodeMap::iterator it)
{
    MemoryFileNode* node = it->second;
    if (node->data != nullptr)
        node->data->Release();
    ORVEX_DELETE(kMemFile, node);
    m_Nodes.erase(it);
}

bool MemoryFileSystem::Open(FileSystemEntry& entry, int mode, int)
{
    MutexAutoLock lock(m_Mutex);
    const Key key = MakeKey(entry.GetPath());
    MemoryFile* file = nullptr;
    if (mode == kFileRead)
    {
        MemoryFileNode* node = FindNode(key);
        if (node == nullptr || node->state == MemoryFileNode::kOpenForWriting)
            return false;
        node->state = MemoryFileNode::kOpenForReading;
        file = ORVEX_NEW(kMemFile, MemoryFile, kMemFile, node->data, mode);
    }
    else if (mode >= kFileWrite && mode <= kFileAppend)
    {
        MemoryFileNode* node = GetOrCreateNode(key, false);
        if (node->data == nullptr || node->state == MemoryFileNode::kOpenForWriting)
            return false;
        node->state = MemoryFileNode::kOpenForWriting;
        file = ORVEX_NEW(kMemFile, MemoryFile, kMemFile, node->data, mode);
        if (mode == kFileWrite)
            file->SetLength(0);
        else if (mode == kFileAppend && !file->Seek(0, kFileSeekEnd))
            file->Close();
    }
    if (file == nullptr)
        return false;
    if (!file->IsOpen())
    {
        ORVEX_DELETE(kMemFile, file);
        entry.SetErrorCode(kFileErrorOther);
        return false;
    }
    InitEntry(entry);
    entry.SetFileHandle(file);
    return true;
}

bool MemoryFileSystem::ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer,
                              uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
    {
        *bytesRead = 0;
        return false;
    }
    return file->ReadAt(offset, length, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
    {
        *bytesRead = 0;
        return false;
    }
    return file->Read(length, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, const void* data,
                               uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
    {
        *bytesWritten = 0;
        return false;
    }
    return file->WriteAt(offset, length, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t length, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
    {
        *bytesWritten = 0;
        return false;
    }
    return file->Write(length, data, bytesWritten);
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, int origin)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

int64_t MemoryFileSystem::GetPosition(const FileSystemEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(length);
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    MutexAutoLock lock(m_Mutex);
    ORVEX_DELETE(kMemFile, file);
    entry.SetFileHandle(nullptr);
    entry.SetErrorCode(kFileErrorNone);
    if (MemoryFileNode* node = FindNode(MakeKey(entry.GetPath())))
    {
        if (node->data == nullptr || node->data->GetRefCount() == 1)
            node->state = MemoryFileNode::kIdle;
    }
    return true;
}

uint64_t MemoryFileSystem::GetLength(const FileSystemEntry& entry)
{
    if (MemoryFile* file = FileOf(entry))
        return file->GetLength();
    MutexAutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(MakeKey(entry.GetPath()));
    return node != nullptr && node->data != nullptr ? node->data->GetLength() : 0;
}

bool MemoryFileSystem::CanHandlePath(const char* path)
{
    return std::strstr(path, kMarker) != nullptr;
}

std::string MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, path);
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::GetParentPath(const char* path, std::string& parent)
{
    parent = DeleteLastPathNameComponent(path);
    MutexAutoLock lock(m_Mutex);
    return FindNode(MakeKey(parent.c_str())) != nullptr;
}

bool MemoryFileSystem::IsDirectory(const FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(MakeKey(entry.GetPath()));
    return node != nullptr && node->data == nullptr;
}

DateTime MemoryFileSystem::GetModificationTime(const FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Mutex);
    if (MemoryFileNode* node = FindNode(MakeKey(entry.GetPath())))
        return node->modificationTime;
    DateTime time;
    time.Clear();
    return time;
}

bool MemoryFileSystem::IsFileLocked(const FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Mutex);
    MemoryFileNode* node = FindNode(MakeKey(entry.GetPath()));
    return node != nullptr && node->data != nullptr && node->state == MemoryFileNode::kOpenForWriting;
}

bool MemoryFileSystem::CreateEmptyFile(FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Mutex);
    const Key key = MakeKey(entry.GetPath());
    if (FindNode(key) != nullptr)
        return false;
    GetOrCreateNode(key, false);
    return true;
}

bool MemoryFileSystem::CreateDirectory(FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Mutex);
    const Key key = MakeKey(StripLeadingSlash(entry.GetPath()).c_str());
    if (FindNode(key) != nullptr)
        return false;
    GetOrCreateNode(key, true);
    return true;
}

bool MemoryFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    MutexAutoLock lock(m_Mutex);
    const Key key = MakeKey(entry.GetPath());
    if (key.empty())
        return false;
    const auto found = m_Nodes.find(key);
    if (found == m_Nodes.end())
        return false;
    if (found->second->data == nullptr)
    {
        // Children sort right after "<folder>/".
        const Key childPrefix = key + "/";
        auto child = m_Nodes.lower_bound(childPrefix);
        const bool hasChildren = child != m_Nodes.end() && IsBelow(child->first, key);
        if (hasChildren && !recursive)
            return false;
        while (child != m_Nodes.end() && IsBelow(child->first, key))
            EraseNode(child++);
    }
    EraseNode(m_Nodes.find(key));
    return true;
}

bool MemoryFileSystem::Move(FileSystemEntry& source, FileSystemEntry& destination)
{
    MutexAutoLock lock(m_Mutex);
    const Key from = MakeKey(source.GetPath());
    const Key to = MakeKey(destination.GetPath());
    if (from.empty())
        return false;
    const auto sourceIt = m_Nodes.find(from);
    if (sourceIt == m_Nodes.end() || sourceIt->second->data == nullptr)
        return false;
    MemoryFileNode* target = FindNode(to);
    if (target != nullptr)
    {
        if (target->data == nullptr || target->state == MemoryFileNode::kOpenForWriting || target == sourceIt->second)
            return false;
        target->data->Release();
    }
    else
    {
        target = GetOrCreateNode(to, true);
    }
    target->data = sourceIt->second->data;
    sourceIt->second->data = nullptr;
    EraseNode(sourceIt);
    return true;
}

bool MemoryFileSystem::Enumerate(const FileSystemEntry& entry, FileEntryList& list, bool recursive, void*,
                                 uint32_t filter)
{
    MutexAutoLock lock(m_Mutex);
    const Key folder = MakeKey(entry.GetPath());
    if (!folder.empty() && FindNode(folder) == nullptr)
        return false;
    const bool absolute = std::strncmp(entry.GetPath(), kMarker, kMarkerLength) == 0;
    auto it = folder.empty() ? m_Nodes.begin() : m_Nodes.lower_bound(folder + "/");
    const size_t childStart = folder.empty() ? 0 : folder.size() + 1;
    for (; it != m_Nodes.end(); ++it)
    {
        const Key& key = it->first;
        if (!IsBelow(key, folder))
        {
            if (folder.empty())
                continue; // the root itself
            break;
        }
        if (!recursive && key.find('/', childStart) != Key::npos)
            continue;
        const MemoryFileNode* node = it->second;
        const bool isFolder = node->data == nullptr;
        const char* name = GetLastPathComponentOf(key.c_str());
        if ((isFolder && (filter & kFileFilterFolders)) || (!isFolder && (filter & kFileFilterFiles)) ||
            (name[0] == '.' && (filter & kFileFilterDotNames)))
            continue;
        const std::string path = absolute ? std::string(kMarker) + "/" + key.c_str() : std::string(key.c_str());
        FileEnumerationEntry item;
        // A path that does not fit is refused, not cut.
        if (!item.SetPath(path.data(), path.size()))
            return false;
        item.modificationTime = node->modificationTime;
        item.isFolder = isFolder;
        item.isSymbolicLink = 0;
        item.isHidden = 0;
        list.push_back(item);
    }
    return true;
}

bool MemoryFileSystem::Exists(const FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Mutex);
    return FindNode(MakeKey(entry.GetPath())) != nullptr;
}

bool MemoryFileSystem::CreateFileWithData(const char* path, void* bytes, uint64_t length, bool takeOwnership)
{
    MutexAutoLock lock(m_Mutex);
    MemoryFileNode* node = GetOrCreateNode(MakeKey(path), true);
    if (node->data != nullptr)
        node->data->Release();
    if (bytes != nullptr)
        node->data = ORVEX_NEW(kMemFile, SingleBlockMemoryFileData, kMemFile, bytes, length, takeOwnership);
    else
        node->data = ORVEX_NEW(kMemFile, SingleBlockMemoryFileData, kMemFile, length);
    return node->data != nullptr;
}

bool MemoryFileSystem::HoldsOnlyRoot()
{
    MutexAutoLock lock(m_Mutex);
    return m_Nodes.size() == 1;
}
