/*
 * Passes file operations to the handler an entry is bound to, and builds on that a file object
 * which retries opens, tracks a position and logs failed closes. A FileAccessor holds its entry by
 * value and hands it to the handler with every call, so the state of an open file travels in the
 * entry. A File owns an entry and an accessor on the heap from Open until Close; without them its
 * reads return 0 and its writes fail. CopyFileContents works one level lower, on two accessors the
 * caller has already opened.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>

FileAccessor::FileAccessor() : m_Opened(false) {}

FileAccessor::~FileAccessor()
{
    // The handler's result is dropped here; a caller who must know whether closing worked calls
    // Close.
    if (m_Opened && m_Entry.GetAccessorHandler() != nullptr)
        m_Entry.GetAccessorHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const FileSystemEntry& entry, int mode, int flags)
{
    // Reopening must not leak the stream held so far.
    if (m_Opened && m_Entry.GetAccessorHandler() != nullptr && m_Entry.GetFileHandle() != nullptr)
        m_Entry.GetAccessorHandler()->Close(m_Entry);
    m_Entry = entry;
    return OpenBound(mode, flags);
}

bool FileAccessor::Open(const char* path, int mode, int flags)
{
    if (m_Opened && m_Entry.GetAccessorHandler() != nullptr && m_Entry.GetFileHandle() != nullptr)
        m_Entry.GetAccessorHandler()->Close(m_Entry);
    m_Entry.Set(path);
    return OpenBound(mode, flags);
}

bool FileAccessor::OpenBound(int mode, int flags)
{
    // The entry may still carry a handle from an earlier open or from the entry it was assigned
    // from; this open must not start with it.
    m_Entry.SetFileHandle(nullptr);
    // Set before the handler tries, so Close goes to the handler even after a failed open.
    m_Opened = true;
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->Open(m_Entry, mode, flags);
}

bool FileAccessor::Close()
{
    if (!m_Opened)
        return true;
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->Close(m_Entry);
}

bool FileAccessor::ReadAt(uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    // The count is written on this path too, so callers can use it whatever the result.
    if (handler == nullptr)
    {
        *bytesRead = 0;
        return false;
    }
    return handler->ReadAt(m_Entry, offset, length, buffer, bytesRead);
}

bool FileAccessor::Read(uint64_t length, void* buffer, uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    if (handler == nullptr)
    {
        *bytesRead = 0;
        return false;
    }
    return handler->Read(m_Entry, length, buffer, bytesRead);
}

bool FileAccessor::WriteAt(uint64_t offset, uint64_t length, const void* data, uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    if (handler == nullptr)
    {
        *bytesWritten = 0;
        return false;
    }
    return handler->WriteAt(m_Entry, offset, length, data, bytesWritten);
}

bool FileAccessor::Write(uint64_t length, const void* data, uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    if (handler == nullptr)
    {
        *bytesWritten = 0;
        return false;
    }
    return handler->Write(m_Entry, length, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, int origin)
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::GetLength()
{
    FileAccessorHandler* handler = m_Entry.GetAccessorHandler();
    // Zero means an empty file or no bound handler alike.
    return handler != nullptr ? handler->GetLength(m_Entry) : 0;
}

// The source must stand at its start: the length is that of the whole file, while Read goes on
// from the current position. The source stays open; the destination is closed here unless the
// buffer cannot be had or a write fails.
bool CopyFileContents(FileAccessor& source, FileAccessor& destination)
{
    const uint64_t length = source.GetLength();
    if (length == 0)
        return destination.Close();
    // A 10-byte file gets a 10-byte buffer; one of 150000 bytes is copied in full reads of 65536,
    // 65536 and 18928.
    const uint64_t chunk = std::min<uint64_t>(length, 65536);
    void* buffer = AllocateMemory(size_t(chunk), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (buffer == nullptr)
        return false;
    bool copied = true;
    uint64_t done = 0;
    while (done < length)
    {
        uint64_t bytesRead = 0;
        // A successful read of no bytes also ends the loop, which would otherwise spin for ever on
        // a source that has become shorter than its stated length.
        if (!source.Read(chunk, buffer, &bytesRead) || bytesRead == 0)
        {
            copied = false;
            break;
        }
        uint64_t bytesWritten = 0;
        // A short write would silently drop bytes from the copy.
        if (!destination.Write(bytesRead, buffer, &bytesWritten) || bytesWritten != bytesRead)
        {
            FreeMemory(buffer, kMemTempAlloc);
            return false;
        }
        done += bytesWritten;
    }
    FreeMemory(buffer, kMemTempAlloc);
    // Close stands first so that it runs even when the copy was cut short.
    return destination.Close() && copied;
}

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0), m_State(0) {}

File::~File()
{
    Close();
}

void File::Release()
{
    ORVEX_DELETE(kMemResource, m_Accessor);
    ORVEX_DELETE(kMemResource, m_Entry);
    // A null accessor is how the other methods recognise a closed file.
    m_Accessor = nullptr;
    m_Entry = nullptr;
}

bool File::Open(const FileSystemEntry& entry, int mode, int flags)
{
    if (m_Accessor != nullptr)
        m_Accessor->Close();
    Release();
    m_Position = 0;
    m_Path = entry.GetPath();
    m_Entry = ORVEX_NEW(kMemResource, FileSystemEntry, entry);
    m_Accessor = ORVEX_NEW(kMemResource, FileAccessor);
    if (m_Entry == nullptr || m_Accessor == nullptr)
    {
        Close();
        return false;
    }
    // The count is of tries, not repeats: with 1 the loop ends after the first failure without
    // sleeping.
    int attempts = (flags & kFileOpenRetry) != 0 ? kRetryAttempts : 1;
    for (;;)
    {
        if (m_Accessor->Open(*m_Entry, mode, flags))
        {
            m_State = 1;
            return true;
        }
        if (--attempts == 0)
            break;
        Thread::Sleep(kRetryDelaySeconds);
    }
    Close();
    return false;
}

bool File::Open(const char* path, int mode, int flags)
{
    FileSystemEntry entry(path);
    // The local entry may go afterwards, since the other Open builds its own from it.
    return Open(entry, mode, flags);
}

bool File::Close()
{
    bool closed = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        const std::string message = "Closing file " + m_Path;
        LogError(message.c_str());
        closed = false;
    }
    // Runs even when closing failed, so the object is always empty afterwards and can be opened
    // again.
    Release();
    m_State = 0;
    return closed;
}

uint64_t File::ReadAt(uint64_t offset, void* buffer, uint64_t length)
{
    uint64_t bytesRead = 0;
    if (m_Accessor != nullptr)
        m_Accessor->ReadAt(offset, length, buffer, &bytesRead);
    // Follows what arrived, not what was asked: 20 of 50 bytes read at offset 100 give 120. The
    // handler's result is ignored, so callers detect a short read by comparing the count with the
    // length.
    m_Position = offset + bytesRead;
    return bytesRead;
}

uint64_t File::Read(void* buffer, uint64_t length)
{
    uint64_t bytesRead = 0;
    if (m_Accessor != nullptr)
        m_Accessor->Read(length, buffer, &bytesRead);
    m_Position += bytesRead;
    return bytesRead;
}

bool File::Write(const void* buffer, uint64_t length)
{
    uint64_t bytesWritten = 0;
    const bool written = m_Accessor != nullptr && m_Accessor->Write(length, buffer, &bytesWritten);
    m_Position += bytesWritten;
    // Without an accessor even a write of zero bytes fails, though the counts match.
    return written && bytesWritten == length;
}

bool File::WriteAt(uint64_t offset, const void* buffer, uint64_t length)
{
    uint64_t bytesWritten = 0;
    const bool written = m_Accessor != nullptr && m_Accessor->WriteAt(offset, length, buffer, &bytesWritten);
    m_Position = offset + bytesWritten;
    return written && bytesWritten == length;
}
