#pragma once
// The GI kit's stream over an open engine file: reads through a 4096-byte
// page cache, writes through a one-page buffer. The accessor stays the
// caller's; the stream never opens or closes it.
#include "Kits/GIKit/GIKit.h"

#include <cstddef>
#include <cstdint>

class FileAccessor;

class GIDataStream : public GIKit::IStream
{
public:
    static constexpr std::uint64_t kPageSize = 4096;

    explicit GIDataStream(FileAccessor& accessor) : m_Accessor(accessor) {}
    // Buffered bytes are not flushed: nothing writes GI files through here.
    ~GIDataStream() override = default;

    std::size_t Write(const void* data, std::size_t size, std::size_t count) override;
    std::size_t Read(void* data, std::size_t size, std::size_t count) override;
    std::uint64_t Tell() const override { return m_Position; }
    // Moves nothing in the file; a position past the end fails the next read.
    bool Seek(std::uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return m_Eof; }
    // Cleared by the first failed transfer, for good.
    bool IsOk() const override { return m_Ok; }

    std::uint64_t GetWindowStart() const { return m_WindowStart; }
    std::uint64_t GetWindowLength() const { return m_WindowLength; }

private:
    FileAccessor& m_Accessor;
    bool m_Ok = true;
    bool m_Eof = false;
    std::uint64_t m_Position = 0;
    std::uint64_t m_WindowStart = 0;
    std::uint64_t m_WindowLength = 0;
    std::uint8_t m_Page[kPageSize];
};
