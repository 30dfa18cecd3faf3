#pragma once
// Arrays of structures whose stored bytes are their memory move through the
// stream kinds as one copy. A structure asks for it with
//     static constexpr bool kStoredAsMemory = true;
// which promises that its routine only transfers its own fields, always the
// same ones and nothing else (no fix-ups on reading, no fields that depend
// on values or options). Whether the bytes really are its memory is then
// found once, by running the routine over a probe: every field a basic
// value, in declaration order, back to back from offset 0 to the end, with
// no alignment, array, reference or typeless data in between. A structure
// that fails the probe keeps the element-by-element transfer.
#include "Runtime/Serialization/Transfer/SerializeTraits.h"
#include "Runtime/Serialization/Transfer/TransferBase.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct StoredLayout
{
    static constexpr int kMaxBools = 16;
    bool asMemory = false;
    // Offsets of bool fields, whose bytes a reader makes 0 or 1.
    uint8_t boolCount = 0;
    uint16_t boolOffsets[kMaxBools] = {};
};

// A kind that reads and writes nothing: it only follows where the fields lie.
class StoredLayoutProbe : public TransferBase
{
public:
    StoredLayoutProbe(const void* base, size_t size)
        : TransferBase(0), m_Base(static_cast<const char*>(base)), m_Size(size)
    {
    }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferBasicData(T& data)
    {
        const char* address = reinterpret_cast<const char*>(&data);
        if (address != m_Base + m_Next || m_Next + sizeof(T) > m_Size)
        {
            m_AsMemory = false;
            return;
        }
        if constexpr (std::is_same_v<T, bool>)
        {
            if (m_Layout.boolCount == StoredLayout::kMaxBools || m_Next > 0xFFFF)
                m_AsMemory = false;
            else
                m_Layout.boolOffsets[m_Layout.boolCount++] = uint16_t(m_Next);
        }
        m_Next += sizeof(T);
    }

    template <class Container> void TransferSTLStyleArray(Container&) { m_AsMemory = false; }
    void TransferTypelessData(uint32_t&, const char*, TransferMetaFlags = kNoTransferMetaFlags) { m_AsMemory = false; }
    void TransferTypelessDataBytes(uint32_t, const void*) { m_AsMemory = false; }
    void TransferObjectReference(int&) { m_AsMemory = false; }
    // Alignment depends on where an element lands in the stream.
    void Align() { m_AsMemory = false; }

    StoredLayout Result() const
    {
        StoredLayout layout = m_Layout;
        layout.asMemory = m_AsMemory && m_Next == m_Size;
        return layout;
    }

private:
    const char* m_Base;
    size_t m_Size;
    size_t m_Next = 0;
    bool m_AsMemory = true;
    StoredLayout m_Layout;
};

// Whether T asks for the bulk copy and can be copied as bytes at all.
template <class T> constexpr bool RequestsStoredAsMemory()
{
    if constexpr (requires { T::kStoredAsMemory; })
        return T::kStoredAsMemory && std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>;
    else
        return false;
}

// The probe's answer for T, found on first use.
template <class T> const StoredLayout& StoredLayoutOf()
{
    static_assert(RequestsStoredAsMemory<T>());
    static const StoredLayout layout = []
    {
        T probe{};
        StoredLayoutProbe transfer(&probe, sizeof(T));
        SerializeTraits<T>::Transfer(probe, transfer);
        return transfer.Result();
    }();
    return layout;
}

// Makes the bool fields of count structures 0 or 1 after a bulk copy.
inline void NormalizeStoredBools(void* elements, size_t count, size_t elementSize, const StoredLayout& layout)
{
    if (layout.boolCount == 0)
        return;
    unsigned char* bytes = static_cast<unsigned char*>(elements);
    for (size_t i = 0; i < count; ++i, bytes += elementSize)
        for (int field = 0; field < layout.boolCount; ++field)
            bytes[layout.boolOffsets[field]] = bytes[layout.boolOffsets[field]] != 0 ? 1 : 0;
}
