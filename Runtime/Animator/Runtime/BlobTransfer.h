#pragma once
// How block fields go through the transfer kinds. Only the sources that
// define block records' routines include this (it brings every kind).
// Reads place new pieces in the Allocator carried in the transfer's user
// data; a count is checked against the bytes left before anything is
// allocated, and every refusal is noted in that allocator so the owner can
// drop the block.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Animator/Runtime/BlobData.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

namespace animrt
{
// The stored size of a block element, and whether its stored form is the
// first kStoredSize bytes of its memory (then the native stream kinds copy
// it as bytes: the whole array at once when there is no padding).
template <class T> struct BlobElementTraits
{
    static constexpr uint32_t kStoredSize = 1;
    static constexpr bool kPlain = false;
};
template <> struct BlobElementTraits<int32_t>
{
    static constexpr uint32_t kStoredSize = 4;
    static constexpr bool kPlain = true;
};
template <> struct BlobElementTraits<uint32_t>
{
    static constexpr uint32_t kStoredSize = 4;
    static constexpr bool kPlain = true;
};
template <> struct BlobElementTraits<float>
{
    static constexpr uint32_t kStoredSize = 4;
    static constexpr bool kPlain = true;
};
template <> struct BlobElementTraits<float4>
{
    static constexpr uint32_t kStoredSize = 16;
    static constexpr bool kPlain = true;
};
template <> struct BlobElementTraits<xform>
{
    static constexpr uint32_t kStoredSize = 48;
    static constexpr bool kPlain = true;
};

template <class TransferFunction> constexpr bool kIsTypeTree = std::is_same_v<TransferFunction, TypeTreeTransfer>;
template <class TransferFunction>
constexpr bool kIsCheckedRead = std::is_same_v<TransferFunction, TypeCheckedReadTransfer>;
template <class TransferFunction>
constexpr bool kIsStreamRead =
    std::is_same_v<TransferFunction, StreamReadTransfer> || std::is_same_v<TransferFunction, SwappedStreamReadTransfer>;
template <class TransferFunction> constexpr bool kIsStreamWrite = std::is_same_v<TransferFunction, StreamWriteTransfer>;

template <class TransferFunction> Allocator* BlobAllocatorOf(TransferFunction& transfer)
{
    if constexpr (kIsTypeTree<TransferFunction>)
        return nullptr;
    else
        return static_cast<Allocator*>(transfer.GetUserData());
}

// The bytes left for the stream kinds; the converting read bounds counts
// through its own check.
template <class TransferFunction> bool CanReadStored(TransferFunction& transfer, uint64_t bytes)
{
    return transfer.GetCachedReader().CanRead(bytes);
}

// "OffsetPtr" with one child "data".
template <class T> struct OffsetPtrField
{
    OffsetPtr<T>& pointer;
    const char* error;
    static const char* GetTypeString() { return "OffsetPtr"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (kIsTypeTree<TransferFunction>)
        {
            T model;
            transfer.Transfer(model, "data");
        }
        else
        {
            T* target = pointer.Get();
            if (target == nullptr)
            {
                Allocator* allocator = BlobAllocatorOf(transfer);
                if (allocator != nullptr)
                    target = allocator->Construct<T>();
                if (target == nullptr)
                {
                    if constexpr (kIsStreamWrite<TransferFunction>)
                    {
                        // Nothing to place it in: the stream still holds a
                        // default record, as it never encodes null.
                        T model;
                        transfer.Transfer(model, "data");
                    }
                    else if (allocator != nullptr)
                        allocator->NoteBlockError(error);
                    return;
                }
                pointer.Set(target);
            }
            transfer.Transfer(*target, "data");
        }
    }
};

template <class T, class TransferFunction>
void TransferOffsetPtr(OffsetPtr<T>& pointer, const char* name, const char* error, TransferFunction& transfer)
{
    OffsetPtrField<T> field{pointer, error};
    transfer.Transfer(field, name);
}

// A block array, "vector" with its "Array". With sharedCount set the array
// shares its count word with one read before it: a different stored count
// is refused.
template <class E> struct BlockArrayField
{
    uint32_t& count;
    OffsetPtr<E>& pointer;
    const char* error;
    bool sharedCount;
    static const char* GetTypeString() { return "vector"; }

    bool Accept(Allocator* allocator, uint32_t stored)
    {
        if (sharedCount && stored != count)
        {
            if (allocator != nullptr)
                allocator->NoteBlockError(error);
            return false;
        }
        return true;
    }

    // Allocates stored elements, constructed unless the read overwrites
    // every stored byte anyway; false when that fails.
    bool Place(Allocator* allocator, uint32_t stored, bool construct = true)
    {
        if (stored == 0)
        {
            count = 0;
            pointer.Set(nullptr);
            return true;
        }
        E* elements = nullptr;
        if (allocator != nullptr && construct)
            elements = allocator->ConstructArray<E>(stored);
        else if (allocator != nullptr && uint64_t(stored) * sizeof(E) <= UINT32_MAX)
            elements = static_cast<E*>(allocator->AllocatePiece(uint32_t(stored * sizeof(E)), uint32_t(alignof(E))));
        if (elements == nullptr)
        {
            if (allocator != nullptr)
                allocator->NoteBlockError(error);
            count = 0;
            pointer.Set(nullptr);
            return false;
        }
        count = stored;
        pointer.Set(elements);
        return true;
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (kIsTypeTree<TransferFunction>)
        {
            int32_t none = 0;
            transfer.BeginArrayTransfer("Array", "Array", none, kNoTransferMetaFlags);
            E model{};
            transfer.Transfer(model, "data");
            transfer.EndArrayTransfer();
        }
        else if constexpr (kIsStreamWrite<TransferFunction>)
        {
            uint32_t written = pointer.IsNull() ? 0 : count;
            transfer.TransferBasicData(written);
            E* elements = pointer.Get();
            if constexpr (BlobElementTraits<E>::kPlain && BlobElementTraits<E>::kStoredSize == sizeof(E))
            {
                if (written != 0)
                    transfer.Write(elements, size_t(written) * sizeof(E));
            }
            else if constexpr (BlobElementTraits<E>::kPlain)
            {
                for (uint32_t i = 0; i < written; ++i)
                    transfer.Write(elements + i, BlobElementTraits<E>::kStoredSize);
            }
            else
            {
                for (uint32_t i = 0; i < written; ++i)
                    transfer.Transfer(elements[i], "data");
            }
        }
        else if constexpr (kIsStreamRead<TransferFunction>)
        {
            Allocator* allocator = BlobAllocatorOf(transfer);
            uint32_t stored = 0;
            transfer.TransferBasicData(stored);
            if (!CanReadStored(transfer, uint64_t(stored) * BlobElementTraits<E>::kStoredSize))
            {
                if (allocator != nullptr)
                    allocator->NoteBlockError(error);
                stored = 0;
            }
            constexpr bool kCopied = BlobElementTraits<E>::kPlain && !TransferFunction::ConvertEndianess() &&
                                     std::is_trivially_destructible_v<E>;
            if (!Accept(allocator, stored) || !Place(allocator, stored, !kCopied))
                return;
            E* elements = pointer.Get();
            if constexpr (BlobElementTraits<E>::kPlain && BlobElementTraits<E>::kStoredSize == sizeof(E) &&
                          !TransferFunction::ConvertEndianess())
            {
                if (stored != 0)
                    transfer.ReadDirect(elements, size_t(stored) * sizeof(E));
            }
            else if constexpr (BlobElementTraits<E>::kPlain && !TransferFunction::ConvertEndianess())
            {
                for (uint32_t i = 0; i < stored; ++i)
                    transfer.ReadDirect(elements + i, BlobElementTraits<E>::kStoredSize);
            }
            else
            {
                for (uint32_t i = 0; i < stored; ++i)
                    transfer.Transfer(elements[i], "data");
            }
        }
        else
        {
            static_assert(kIsCheckedRead<TransferFunction>);
            Allocator* allocator = BlobAllocatorOf(transfer);
            int32_t stored = int32_t(count);
            if (transfer.BeginArrayTransfer("Array", "Array", stored) == TypeCheckedReadTransfer::kAbsent)
                return;
            const uint32_t checked = transfer.CheckedElementCount(uint32_t(stored));
            if (checked != uint32_t(stored) && allocator != nullptr)
                allocator->NoteBlockError(error);
            if (Accept(allocator, checked) && Place(allocator, checked))
            {
                E* elements = pointer.Get();
                for (uint32_t i = 0; i < checked; ++i)
                    transfer.Transfer(elements[i], "data");
            }
            transfer.EndArrayTransfer();
        }
    }
};

template <class E, class TransferFunction>
void TransferBlockArray(uint32_t& count, OffsetPtr<E>& pointer, const char* name, const char* error,
                        TransferFunction& transfer, bool sharedCount = false)
{
    BlockArrayField<E> field{count, pointer, error, sharedCount};
    transfer.Transfer(field, name);
}
// What a block read reserves in its chained allocator for a stored size:
// nothing beyond kLargestReservation (the pieces then take chunks as they
// come, and outside data cannot ask for a huge reservation) or beyond what
// the bytes left could hold.
constexpr uint32_t kLargestReservation = 16u << 20;

template <class TransferFunction> uint32_t ReservationFor(TransferFunction& transfer, uint32_t stored)
{
    if (stored > kLargestReservation)
        return 0;
    if constexpr (kIsStreamRead<TransferFunction>)
    {
        // No record takes more than a few times its stored bytes.
        if (uint64_t(stored) > uint64_t(transfer.GetCachedReader().GetBytesLeft()) * 8 + 4096)
            return 0;
    }
    return stored;
}

// Follows the chained allocator's arithmetic from an aligned start, with
// real memory behind each piece.
class MeasuringAllocator : public Allocator
{
public:
    ~MeasuringAllocator() override
    {
        for (void* piece : m_Pieces)
            std::free(piece);
    }
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        m_Position = (m_Position + alignment - 1) & ~uint64_t(alignment - 1);
        m_Position += size;
        const size_t rounded = (size_t(size) + alignment - 1) / alignment * alignment;
        void* piece =
            std::aligned_alloc(alignment < 16 ? 16 : alignment, rounded < 16 ? 16 : (rounded + 15) & ~size_t(15));
        if (piece != nullptr)
            m_Pieces.push_back(piece);
        return piece;
    }
    void Deallocate(void*) override {}
    uint64_t GetPosition() const { return m_Position; }

private:
    uint64_t m_Position = 0;
    std::vector<void*> m_Pieces;
};

// The bytes a block takes in a chained allocator: it is written under
// `name` and read back into a measuring allocator, the root made by `make`.
template <class T, class Make> uint32_t MeasureBlock(T& constant, const char* name, Make make)
{
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(constant, name);
        write.GetCachedWriter().CompleteWriting();
    }
    MeasuringAllocator measure;
    T* copy = make(measure);
    if (copy == nullptr)
        return 0;
    MemoryCacheReader source(bytes);
    StreamReadTransfer read(0);
    read.SetUserData(static_cast<Allocator*>(&measure));
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    read.Transfer(*copy, name);
    read.GetCachedReader().EndRead();
    return uint32_t(measure.GetPosition());
}
} // namespace animrt

namespace animrt
{
// An array stored as a "staticvector": its count, always the capacity, then
// the elements, each through `element(transfer, value)`. The stream reads
// serve data of exactly this layout and refuse any other count; the
// converting read clamps a longer stored count and leaves the entries past
// a shorter one as they were.
template <uint32_t N, class T, class TransferFunction, class Element>
void TransferCapacityArray(TransferFunction& transfer, T* data, Element element)
{
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        int32_t none = 0;
        transfer.BeginArrayTransfer("Array", "Array", none, kNoTransferMetaFlags);
        T model{};
        element(transfer, model);
        transfer.EndArrayTransfer();
    }
    else if constexpr (kIsStreamWrite<TransferFunction>)
    {
        uint32_t count = N;
        transfer.TransferBasicData(count);
        for (uint32_t i = 0; i < N; ++i)
            element(transfer, data[i]);
    }
    else if constexpr (kIsStreamRead<TransferFunction>)
    {
        uint32_t count = 0;
        transfer.TransferBasicData(count);
        if (count != N)
        {
            if (Allocator* allocator = BlobAllocatorOf(transfer))
                allocator->NoteBlockError("staticvector count is not its capacity");
            transfer.GetCachedReader().CanRead(UINT64_MAX);
            return;
        }
        for (uint32_t i = 0; i < N; ++i)
            element(transfer, data[i]);
    }
    else
    {
        int32_t stored = int32_t(N);
        if (transfer.BeginArrayTransfer("Array", "Array", stored) == TypeCheckedReadTransfer::kAbsent)
            return;
        const uint32_t count = std::min(transfer.CheckedElementCount(uint32_t(stored)), N);
        for (uint32_t i = 0; i < count; ++i)
            element(transfer, data[i]);
        transfer.EndArrayTransfer();
    }
}
} // namespace animrt

template <class T, uint32_t N>
template <class TransferFunction>
void animrt::staticvector<T, N>::Transfer(TransferFunction& transfer)
{
    animrt::TransferCapacityArray<N>(transfer, m_Data,
                                     [](TransferFunction& t, T& value) { t.Transfer(value, "data"); });
}

template <class TransferFunction> void animrt::float4::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(w);
}

template <class TransferFunction> void animrt::xform::Transfer(TransferFunction& transfer)
{
    TRANSFER(t);
    TRANSFER(q);
    TRANSFER(s);
}
