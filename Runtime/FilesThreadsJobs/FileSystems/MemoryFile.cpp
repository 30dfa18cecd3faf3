#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFile.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileData.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

MemoryFile::MemoryFile(MemoryLabel label, MemoryFileData* data, int mode)
    : m_Data(data), m_Mode(mode), m_Label(label), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = ORVEX_NEW(label, MultiBlocksMemoryFileData, label);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

// Every answer, a refusal too, leaves the count set: callers add it up.
bool MemoryFile::ReadAt(uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_Data == nullptr || m_Mode == kFileWrite || m_Mode == kFileAppend)
        return false;
    if (offset >= m_Data->GetLength())
        return true;
    *bytesRead = m_Data->Read(offset, length, buffer);
    m_Position = offset + *bytesRead;
    return true;
}

bool MemoryFile::Read(uint64_t length, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, length, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t offset, uint64_t length, const void* data, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    // The position must stay what a signed seek offset can reach.
    if (offset > uint64_t(INT64_MAX) || length > uint64_t(INT64_MAX) - offset)
        return false;
    *bytesWritten = m_Data->Write(offset, length, data);
    m_Position = offset + *bytesWritten;
    return true;
}

bool MemoryFile::Write(uint64_t length, const void* data, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, length, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, int origin)
{
    // Wide enough that no offset near the 64-bit limits can wrap.
    using Wide = __int128;
    const Wide length = Wide(GetLength());
    Wide target;
    if (origin == kFileSeekEnd)
        target = length - offset;
    else if (origin == kFileSeekCurrent)
        target = Wide(m_Position) + offset;
    else
        target = offset;
    // Neither past the end nor before the start.
    if (target > length || target < 0)
        return false;
    m_Position = uint64_t(target);
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::GetLength() const
{
    return m_Data != nullptr ? m_Data->GetLength() : 0;
}
