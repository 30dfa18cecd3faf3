#pragma once
// The stream writer: fields back to back in the current layout, native byte
// order, through a BlockCachedWriter.
#include "Runtime/Serialization/Transfer/CacheWriter.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"
#include "Runtime/Serialization/Transfer/StoredLayout.h"
#include "Runtime/Serialization/Transfer/TransferBase.h"

// The stored form of a reference (StreamTransfers.cpp).
void StreamWriteReference(BlockCachedWriter& writer, uint32_t options, int instanceID);

class StreamWriteTransfer : public TransferBase
{
public:
    // Target platform -2 is the running platform.
    explicit StreamWriteTransfer(uint32_t options, int targetPlatform = -2, void* userData = nullptr)
        : TransferBase(options), m_TargetPlatform(targetPlatform), m_UserData(userData)
    {
    }

    static constexpr bool IsWriting() { return true; }

    BlockCachedWriter& GetCachedWriter() { return m_Cache; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    void* GetUserData() const { return m_UserData; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferBasicData(T& data) { m_Cache.Write(&data, sizeof(T)); }

    void Write(const void* data, size_t size) { m_Cache.Write(data, size); }
    void Align() { m_Cache.Align(); }

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        uint32_t count = uint32_t(data.size());
        m_Cache.Write(&count, sizeof(count));
        if constexpr (SerializeTraits<Element>::kIsBasicType && requires { data.data(); })
        {
            if (count != 0)
                m_Cache.Write(data.data(), size_t(count) * sizeof(Element));
        }
        else if constexpr (kIsCharString<Element>)
        {
            WriteStrings(data);
        }
        else if constexpr (RequestsStoredAsMemory<Element>() && requires { data.data(); })
        {
            // The same bytes the element routine would write, in one copy.
            if (StoredLayoutOf<Element>().asMemory)
            {
                if (count != 0)
                    m_Cache.Write(static_cast<const void*>(data.data()), size_t(count) * sizeof(Element));
            }
            else
            {
                for (auto& element : data)
                    Transfer(element, "data");
            }
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    void TransferTypelessData(uint32_t& size, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        m_Cache.Write(&size, sizeof(size));
    }

    // Writes the bytes and aligns, also for a size of 0.
    void TransferTypelessDataBytes(uint32_t size, const void* buffer)
    {
        if (size != 0 && buffer != nullptr)
            m_Cache.Write(buffer, size);
        m_Cache.Align();
    }

    void TransferObjectReference(int& instanceID) { StreamWriteReference(m_Cache, m_Flags, instanceID); }

private:
    // Each string as its routine writes it: count, bytes, zeros up to a
    // multiple of 4. While a string and four more bytes fit in the locked
    // block the cursor stays in a local; otherwise the routine writes it.
    template <class Container> void WriteStrings(Container& data)
    {
        BlockCachedWriter::BlockSpan span = m_Cache.GetBlockSpan();
        for (auto& text : data)
        {
            const size_t length = text.size();
            if (length + 8 >= size_t(span.end - span.cursor) || length > 0xFFFFFFFFu)
            {
                m_Cache.SetCursorInBlock(span.cursor);
                Transfer(text, "data");
                span = m_Cache.GetBlockSpan();
                continue;
            }
            const uint32_t count = uint32_t(length);
            std::memcpy(span.cursor, &count, 4);
            CopyCachedBytes(span.cursor + 4, text.data(), length);
            const size_t offset = size_t(span.cursor - span.begin) + 4 + length;
            std::memset(span.begin + offset, 0, 4);
            span.cursor = span.begin + ((offset + 3) & ~size_t(3));
        }
        m_Cache.SetCursorInBlock(span.cursor);
    }

    int m_TargetPlatform;
    void* m_UserData;
    BlockCachedWriter m_Cache;
};
