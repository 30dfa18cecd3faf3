#pragma once
// The stream readers: fields back to back in the current layout, native byte
// order (StreamReadTransfer) or the opposite one (SwappedStreamReadTransfer).
// Reading past the data zero-fills through the cache reader; every count
// read from data is checked against the bytes left before anything grows.
#include "Runtime/Serialization/Transfer/CacheReader.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"
#include "Runtime/Serialization/Transfer/StoredLayout.h"
#include "Runtime/Serialization/Transfer/SwapEndianBytes.h"
#include "Runtime/Serialization/Transfer/TransferBase.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

// Converts a stored reference to an instance ID (StreamTransfers.cpp).
int StreamReadReferenceToInstanceID(int32_t fileID, int64_t pathID);

template <class Kind, bool kSwap> class StreamReadTransferBase : public TransferBase
{
public:
    StreamReadTransferBase(uint32_t options, MemoryLabel label) : TransferBase(options), m_Label(label) {}

    static constexpr bool IsReading() { return true; }
    static constexpr bool ConvertEndianess() { return kSwap; }

    BlockCachedReader& GetCachedReader() { return m_Cache; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    bool DidReadFail() const { return m_Cache.HasError(); }
    // What a caller hands to the routines it drives (a block allocator).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    template <class T>
    [[gnu::always_inline]] void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        // A basic field is read in place: its traits only forward here, and
        // the call they cost was a large share of reading small records.
        if constexpr (SerializeTraits<T>::kIsBasicType)
            static_cast<Kind&>(*this).TransferBasicData(data);
        else
            SerializeTraits<T>::Transfer(data, static_cast<Kind&>(*this));
    }

    template <class T> [[gnu::always_inline]] void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Stored bytes are outside input: anything but 0 reads as true,
            // never as an invalid bool.
            unsigned char byte = 0;
            m_Cache.ReadFixed<1>(&byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.ReadFixed<sizeof(T)>(&data);
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }

    void ReadDirect(void* buffer, size_t size) { m_Cache.Read(buffer, size); }
    void Align() { m_Cache.Align(); }

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        uint32_t count;
        TransferBasicData(count);
        SetTransferArrayLabel(data, m_Label);
        if constexpr (SerializeTraits<Element>::kIsBasicType && requires { data.data(); })
        {
            if (m_Cache.HasActiveResourceImage())
            {
                ReadFromResourceImage(data, count);
                return;
            }
            if (!m_Cache.CanRead(uint64_t(count) * sizeof(Element)))
                count = 0;
            ResizeForRead(data, count);
            if (count != 0)
            {
                m_Cache.Read(static_cast<void*>(data.data()), size_t(count) * sizeof(Element));
                if constexpr (std::is_same_v<Element, bool>)
                    NormalizeBoolBytes(data.data(), count);
                else if constexpr (kSwap && sizeof(Element) > 1)
                {
                    for (Element& element : data)
                        SwapEndianBytes(element);
                }
            }
        }
        else if constexpr (!kSwap && RequestsStoredAsMemory<Element>() && requires { data.data(); })
        {
            // Structures stored as their memory: one copy, then the bools.
            const StoredLayout& layout = StoredLayoutOf<Element>();
            if (!layout.asMemory)
            {
                ReadElements(data, count);
                return;
            }
            if (!m_Cache.CanRead(uint64_t(count) * sizeof(Element)))
                count = 0;
            ResizeForRead(data, count);
            if (count != 0)
            {
                m_Cache.Read(static_cast<void*>(data.data()), size_t(count) * sizeof(Element));
                NormalizeStoredBools(data.data(), count, sizeof(Element), layout);
            }
        }
        else
        {
            ReadElements(data, count);
        }
    }

    // The byte count of typeless data; a count beyond the data fails the read
    // and gives 0.
    void TransferTypelessData(uint32_t& size, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        TransferBasicData(size);
        if (!m_Cache.CanRead(size))
            size = 0;
    }

    // Reads the bytes into buffer, or skips them when it is null, then
    // aligns, also after an empty block: the writer pads there too.
    void TransferTypelessDataBytes(uint32_t size, void* buffer)
    {
        if (size != 0)
        {
            if (buffer != nullptr)
                m_Cache.Read(buffer, size);
            else
                m_Cache.Skip(size);
        }
        m_Cache.Align();
    }

    // A stored reference: 4-byte file ID, 8-byte path ID.
    void TransferObjectReference(int& instanceID)
    {
        int32_t fileID;
        int64_t pathID;
        TransferBasicData(fileID);
        TransferBasicData(pathID);
        instanceID = HasOption(OptionFileReferences) ? StreamReadReferenceToInstanceID(fileID, pathID) : fileID;
    }

private:
    // Element by element through the element's routine. Each element takes
    // at least one byte. Growth follows what was actually read, so a count
    // that passes the check still cannot make the array larger than the
    // data behind it.
    template <class Container> void ReadElements(Container& data, uint32_t count)
    {
        if (!m_Cache.CanRead(count))
            count = 0;
        size_t done = 0;
        if (count == 0)
            data.resize(0);
        while (done < count)
        {
            const size_t next = std::min<size_t>(count, std::max<size_t>({done * 2, 64, data.size()}));
            data.resize(next);
            auto element = data.begin() + ptrdiff_t(done);
            if constexpr (kIsCharString<typename Container::value_type>)
                ReadStringsInBlock(element, next - done);
            else
            {
                for (size_t i = done; i < next; ++i, ++element)
                    Transfer(*element, "data");
            }
            done = next;
            if (m_Cache.HasError())
                break;
        }
    }

    // count strings from element on, each its count, its bytes and the
    // alignment, exactly as their routine reads them; while a string lies
    // inside the locked block the cursor stays in a local, and anything
    // else (block edges, bad counts, resource-image mode) goes through the
    // routine.
    template <class Iterator> void ReadStringsInBlock(Iterator element, size_t count)
    {
        // Blocks start at multiples of 4 of the source; on a block whose
        // address is a multiple of 4 too the cursor aligns as a pointer.
        if ((reinterpret_cast<uintptr_t>(m_Cache.GetBlockSpan().begin) & 3) == 0)
            ReadStringsInBlock<true>(element, count);
        else
            ReadStringsInBlock<false>(element, count);
    }

    // Each string's position hangs on the length before it, so the step from
    // one string to the next is kept to an add and a mask.
    template <bool kAlignedBlock, class Iterator> void ReadStringsInBlock(Iterator element, size_t count)
    {
        BlockCachedReader::BlockSpan span = m_Cache.GetBlockSpan();
        bool imageMode = m_Cache.HasActiveResourceImage();
        for (size_t i = 0; i < count; ++i, ++element)
        {
            const ptrdiff_t room = span.end - span.cursor;
            uint32_t length;
            if (kSwap || room < 4 || imageMode || (std::memcpy(&length, span.cursor, 4), length > size_t(room - 4)))
            {
                m_Cache.SetCursorInBlock(span.cursor);
                Transfer(*element, "data");
                span = m_Cache.GetBlockSpan();
                if constexpr (kAlignedBlock)
                {
                    // The fallback may have locked another block.
                    if ((reinterpret_cast<uintptr_t>(span.begin) & 3) != 0)
                        return ReadStringsInBlock<false>(++element, count - i - 1);
                }
                imageMode = m_Cache.HasActiveResourceImage();
                continue;
            }
            // Same length (a reload): the bytes go over the old ones inline;
            // otherwise straight in, with no zero-fill before the copy.
            if (element->size() == length)
                CopyCachedBytes(element->data(), span.cursor + 4, length);
            else
                element->assign(reinterpret_cast<const char*>(span.cursor + 4), length);
            if constexpr (kAlignedBlock)
            {
                const uintptr_t next = (reinterpret_cast<uintptr_t>(span.cursor) + 7 + length) & ~uintptr_t(3);
                span.cursor = reinterpret_cast<uint8_t*>(next);
            }
            else
            {
                const size_t offset = size_t(span.cursor - span.begin) + 7 + length;
                span.cursor = span.begin + (offset & ~size_t(3));
            }
        }
        m_Cache.SetCursorInBlock(span.cursor);
    }

    // Bulk-copied bools hold whatever bytes were stored; each becomes 0 or 1
    // before anything reads it as a bool.
    static void NormalizeBoolBytes(bool* values, size_t count)
    {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(values);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = bytes[i] != 0 ? 1 : 0;
    }

    template <class Container> static void ResizeForRead(Container& data, uint32_t count)
    {
        // Reading into an array of the same length (a reload, a copy's
        // target) skips the container's resize.
        if (data.size() == count)
            return;
        if constexpr (requires { data.resize_uninitialized(count); })
            data.resize_uninitialized(count);
        else
            data.resize(count);
    }

    // The array's contents come from the active resource image: the stored
    // count and a byte offset into the image.
    template <class Container> void ReadFromResourceImage(Container& data, uint32_t count)
    {
        using Element = typename Container::value_type;
        uint32_t offset;
        TransferBasicData(offset);
        const uint8_t* source = m_Cache.FetchResourceImageData(offset, size_t(count) * sizeof(Element));
        m_Cache.ClearActiveResourceImage();
        if (source == nullptr)
        {
            data.resize(0);
            return;
        }
        ResizeForRead(data, count);
        if (count != 0)
        {
            std::memcpy(static_cast<void*>(data.data()), source, size_t(count) * sizeof(Element));
            if constexpr (std::is_same_v<Element, bool>)
                NormalizeBoolBytes(data.data(), count);
        }
    }

    MemoryLabel m_Label;
    void* m_UserData = nullptr;
    BlockCachedReader m_Cache;
};

class StreamReadTransfer : public StreamReadTransferBase<StreamReadTransfer, false>
{
public:
    explicit StreamReadTransfer(uint32_t options, MemoryLabel label = kMemDefault)
        : StreamReadTransferBase(options, label)
    {
    }
};

class SwappedStreamReadTransfer : public StreamReadTransferBase<SwappedStreamReadTransfer, true>
{
public:
    explicit SwappedStreamReadTransfer(uint32_t options, MemoryLabel label = kMemDefault)
        : StreamReadTransferBase(options, label)
    {
    }
};
