#pragma once
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

#include <cstdint>

class MemoryFileData;

// An open file's operations.
class IFile
{
public:
    IFile() = default;
    virtual ~IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;

    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t length, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t offset, uint64_t length, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t length, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t GetLength() const = 0;
    virtual bool ReservedQuery() const { return true; }
};

// A file of the memory file system, over shared data (its own growing data
// when given none). Modes as FileOpenMode.
class MemoryFile : public IFile
{
public:
    MemoryFile(MemoryLabel label, MemoryFileData* data, int mode);
    ~MemoryFile() override;

    bool IsOpen() const override { return m_Data != nullptr; }
    bool Close() override;
    bool ReadAt(uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t length, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t offset, uint64_t length, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t length, const void* data, uint64_t* bytesWritten) override;
    // Origin 3 counts back from the end; a result past the end fails.
    bool Seek(int64_t offset, int origin) override;
    int64_t GetPosition() const override { return int64_t(m_Position); }
    bool SetLength(uint64_t length) override;
    uint64_t GetLength() const override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    int m_Mode;
    MemoryLabel m_Label;
    uint64_t m_Position;
};
