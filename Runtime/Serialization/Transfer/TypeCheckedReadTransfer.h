#pragma once
// The converting read: stored data laid out by a stored type tree, read
// into the current layout by field name. The class routine drives; each
// field is looked up among the stored children of the open stored node,
// its bytes are read at their computed position, converted from another
// basic type, or left alone when the field is not stored. Positions are
// absolute in the cache reader's source.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/Transfer/CacheReader.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"
#include "Runtime/Serialization/Transfer/SwapEndianBytes.h"
#include "Runtime/Serialization/Transfer/TransferBase.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

class TypeCheckedReadTransfer;

// Reads the current field's stored value, converts it into the field at
// data and answers true.
using ConversionFunction = bool (*)(void* data, TypeCheckedReadTransfer& transfer);

// The process-wide table of conversions between basic types, keyed by
// (stored type name, requested type name); filled once before loading.
void RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction converter);
ConversionFunction FindConverter(const char* storedType, const char* requestedType);
void ClearConverters();
size_t GetConverterCount();

// Converts a stored reference to an instance ID relative to the file being
// loaded (TypeCheckedReadTransfer.cpp).
int TypeCheckedReadReferenceToInstanceID(int32_t fileID, int64_t pathID);

class TypeCheckedReadTransfer : public TransferBase
{
public:
    static constexpr int kAbsent = 0;
    static constexpr int kFound = 1;
    static constexpr int kFoundFixedLayout = 2;
    static constexpr int kOtherBasicType = -1;

    explicit TypeCheckedReadTransfer(uint32_t options = 0, MemoryLabel label = kMemDefault);

    // Before the cache reader is opened on [start, start + length).
    void SetupRead(TypeTreeIterator storedRoot, size_t start, size_t length, uint32_t options, MemoryLabel label);

    static constexpr bool IsReading() { return true; }
    static constexpr bool ConvertEndianess() { return false; }

    BlockCachedReader& GetCachedReader() { return m_Cache; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    bool DidReadFail() const { return m_Cache.HasError(); }
    // What a caller hands to the routines it drives (a block allocator).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    // The count limited to what the bytes left in the object can hold.
    uint32_t CheckedElementCount(uint32_t count);

    int BeginTransfer(const char* name, const char* requestedType, ConversionFunction* converter, bool compound);
    void EndTransfer()
    {
        if (!m_Fields.empty())
            m_Fields.pop_back();
        m_DidReadLastField = true;
    }
    int BeginArrayTransfer(const char* name, const char* requestedType, int32_t& count);
    void EndArrayTransfer();

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsVersion(int version) const;
    bool IsVersionSmallerOrEqual(int version) const;
    bool DidReadLastField() const { return m_DidReadLastField; }
    void SetRequestedType(const char* typeName);
    void Align() {}

    // The stored node and data position of the innermost open field.
    TypeTreeIterator GetCurrentStoredNode() const;
    size_t GetCurrentPosition() const { return m_Fields.empty() ? m_Start : m_Fields.back().position; }
    void SetCurrentPosition(size_t position);
    // The furthest position any read reached (for the size check).
    size_t GetFurthestPosition() const { return m_Furthest; }

    // Reads size bytes at the current field's position, swapped under
    // OptionSwapBytes (for converters).
    void ReadStoredValue(void* out, size_t size);
    // count elements of elementSize bytes from the current field's position.
    void ReadStoredArray(void* out, size_t elementSize, uint32_t count);

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags = kNoTransferMetaFlags)
    {
        ConversionFunction converter = nullptr;
        const int found =
            BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &converter, !SerializeTraits<T>::kIsBasicType);
        if (found == kAbsent)
            return;
        if (found > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            ReadStoredValue(&byte, 1);
            data = byte != 0;
        }
        else if constexpr (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)
        {
            // The field's own size, read inline.
            using Bits =
                std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
            const size_t position = GetCurrentPosition();
            Bits bits;
            if constexpr (sizeof(T) == 2)
                m_Cache.ReadUInt16At(bits, position);
            else if constexpr (sizeof(T) == 4)
                m_Cache.ReadUInt32At(bits, position);
            else
                m_Cache.ReadUInt64At(bits, position);
            if (HasOption(OptionSwapBytes))
                SwapEndianBytes(bits);
            std::memcpy(&data, &bits, sizeof(Bits));
            const size_t end = position + sizeof(Bits) < position ? size_t(-1) : position + sizeof(Bits);
            m_Furthest = std::max(m_Furthest, end);
        }
        else
        {
            ReadStoredValue(&data, sizeof(T));
        }
    }

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        int32_t count = int32_t(data.size());
        if (BeginArrayTransfer("Array", "Array", count) == kAbsent)
            return;
        SetTransferArrayLabel(data, m_Label);
        const uint32_t checked = CheckedElementCount(uint32_t(count));
        // Keeps the container's storage for the next object read into it.
        data.resize(0);
        size_t done = 0;
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool> &&
                      requires { data.data(); })
        {
            // Elements of the requested basic type lie at fixed strides: one
            // look-up, one read.
            if (checked != 0)
            {
                ConversionFunction converter = nullptr;
                const int found = BeginTransfer("data", SerializeTraits<Element>::GetTypeString(), &converter, false);
                if (found == kFoundFixedLayout &&
                    GetCurrentStoredNode().GetNode()->m_ByteSize == int32_t(sizeof(Element)))
                {
                    if constexpr (requires { data.resize_uninitialized(checked); })
                        data.resize_uninitialized(checked);
                    else
                        data.resize(checked);
                    ReadStoredArray(data.data(), sizeof(Element), checked);
                    EndTransfer();
                    EndArrayTransfer();
                    return;
                }
                data.resize(1);
                if (found > 0)
                    TransferBasicData(data[0]);
                else if (found < 0 && converter != nullptr)
                    converter(&data[0], *this);
                if (found != kAbsent)
                    EndTransfer();
                done = 1;
            }
        }
        // Grows as elements are read, like the stream readers.
        while (done < checked)
        {
            const size_t next = std::min<size_t>(checked, std::max<size_t>(done * 2, 64));
            data.resize(next);
            auto element = data.begin() + ptrdiff_t(done);
            for (size_t i = done; i < next; ++i, ++element)
                Transfer(*element, "data");
            done = next;
            if (m_Cache.HasError())
                break;
        }
        EndArrayTransfer();
    }

    void TransferTypelessData(uint32_t& size, const char* name, TransferMetaFlags = kNoTransferMetaFlags);
    void TransferTypelessDataBytes(uint32_t size, void* buffer);
    void TransferObjectReference(int& instanceID);

    // A text reused by the string fields read through this transfer (its
    // contents last only until the next such field).
    EngineString& GetScratchText() { return m_ScratchText; }

private:
    struct FieldEntry
    {
        TypeTreeIterator stored;
        const char* requestedType;
        size_t position;
        int expectedVersion;
        TypeTreeIterator nextLookup;
        size_t nextLookupPosition;
        // nextLookup's stored name, once a lookup has resolved it.
        const char* nextLookupName;
        // The array record of an array entry opened by BeginArrayTransfer.
        int arrayRecord;
        bool storedIsArray;
    };
    struct ArrayRecord
    {
        uint32_t counter;
        size_t cachedPosition;
        int64_t cachedIndex;
        size_t elementsStart;
        TypeTreeIterator element;
    };

    // The position after the stored node's bytes.
    size_t SkipNode(TypeTreeIterator node, size_t position);
    size_t SkipNodeQuickly(TypeTreeIterator node, size_t position);
    uint32_t ReadCount(size_t position);
    void PushEntry(TypeTreeIterator stored, bool storedIsArray, const char* requestedType, size_t position);

    MemoryLabel m_Label;
    void* m_UserData = nullptr;
    BlockCachedReader m_Cache;
    TypeTreeIterator m_Root;
    size_t m_Start = 0;
    size_t m_Length = 0;
    size_t m_Furthest = 0;
    dynamic_array<FieldEntry> m_Fields;
    dynamic_array<ArrayRecord> m_Arrays;
    bool m_DidReadLastField = false;
    // The last counts read: skipping a field just read finds its count
    // here instead of going back in the data.
    static constexpr int kRecentCounts = 4;
    size_t m_RecentCountPosition[kRecentCounts];
    uint32_t m_RecentCount[kRecentCounts];
    int m_NextRecentCount = 0;
    EngineString m_ScratchText;
};
