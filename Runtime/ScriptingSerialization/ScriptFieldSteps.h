#pragma once
// The command steps of every transfer kind (included by the list builder
// only). Typed steps are templates over the element type, so steps of the
// same element type are shared by every field of that type.
#include "Runtime/ScriptingSerialization/ScriptFieldElements.h"
#include "Runtime/ScriptingSerialization/ScriptFieldQueries.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

#include <cstring>
#include <string>
#include <type_traits>

template <class TransferFunction> struct ScriptTransferKindOf;
template <> struct ScriptTransferKindOf<StreamReadTransfer>
{
    static constexpr uint8_t kKind = kScriptKindStreamRead, kReferencesOnly = 0;
};
template <> struct ScriptTransferKindOf<SwappedStreamReadTransfer>
{
    static constexpr uint8_t kKind = kScriptKindSwappedStreamRead, kReferencesOnly = 0;
};
template <> struct ScriptTransferKindOf<StreamWriteTransfer>
{
    static constexpr uint8_t kKind = kScriptKindStreamWrite, kReferencesOnly = 0;
};
template <> struct ScriptTransferKindOf<TypeCheckedReadTransfer>
{
    static constexpr uint8_t kKind = kScriptKindTypeCheckedRead, kReferencesOnly = 0;
};
template <> struct ScriptTransferKindOf<TypeTreeTransfer>
{
    static constexpr uint8_t kKind = kScriptKindTypeTree, kReferencesOnly = 0;
};
template <> struct ScriptTransferKindOf<PPtrRemapTransfer>
{
    static constexpr uint8_t kKind = kScriptKindPPtrRemap, kReferencesOnly = 1;
};

namespace scriptsteps
{
template <class T>
constexpr bool kIsStreamRead = std::is_same_v<T, StreamReadTransfer> || std::is_same_v<T, SwappedStreamReadTransfer>;
template <class T> constexpr bool kSwaps = std::is_same_v<T, SwappedStreamReadTransfer>;

// The elements of a nested class that may store nothing, at most.
constexpr uint32_t kMaxEmptyElements = 1048576;

inline char* FieldAddress(const SerializationCommand& command, const SerializationCommandContext& context)
{
    return context.location.pointer != nullptr ? context.location.FieldAddress(command.fieldOffset) : nullptr;
}

inline void SwapUnits(uint8_t* bytes, size_t size, size_t unit)
{
    for (size_t at = 0; at + unit <= size; at += unit)
        std::reverse(bytes + at, bytes + at + unit);
}

// ---- Values in the stream kinds --------------------------------------------

template <ScriptElement E> inline void WriteElement(StreamWriteTransfer& transfer, const char* address)
{
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    if constexpr (E == ScriptElement::String)
    {
        const std::string text = ScriptStringToUtf8(
            address != nullptr ? reinterpret_cast<ScriptingStringPtr>(LoadObjectField(address)) : nullptr);
        const uint32_t count = uint32_t(text.size());
        transfer.Write(&count, 4);
        if (count != 0)
            transfer.Write(text.data(), count);
        transfer.Align();
    }
    else
    {
        uint8_t zero[info.size > 0 ? info.size : 1] = {};
        const char* value = address != nullptr ? address : reinterpret_cast<const char*>(zero);
        if constexpr (info.permuted)
        {
            for (uint8_t i = 0; i < info.childCount; ++i)
                transfer.Write(value + info.children[i].offset, 4);
        }
        else
            transfer.Write(value, info.size);
        if constexpr (info.alignAfter)
            transfer.Align();
    }
}

// Reads one value's stored bytes into value (info.size bytes).
template <bool kSwap, ScriptElement E> inline void ReadElementBytes(BlockCachedReader& reader, char* value)
{
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    if constexpr (!info.permuted && !(kSwap && info.swapUnit > 1))
    {
        reader.Read(value, info.size);
    }
    else
    {
        uint8_t bytes[info.size];
        reader.Read(bytes, info.size);
        if constexpr (kSwap && info.swapUnit > 1)
            SwapUnits(bytes, info.size, info.swapUnit);
        if constexpr (info.permuted)
        {
            for (uint8_t i = 0; i < info.childCount; ++i)
                std::memcpy(value + info.children[i].offset, bytes + 4 * i, 4);
        }
        else
            std::memcpy(value, bytes, info.size);
    }
}

template <class T> inline ScriptingStringPtr ReadScriptString(T& transfer)
{
    uint32_t count = 0;
    transfer.TransferBasicData(count);
    BlockCachedReader& reader = transfer.GetCachedReader();
    if (!reader.CanRead(count))
        count = 0;
    std::string text(count, '\0');
    if (count != 0)
        reader.Read(text.data(), count);
    reader.Align();
    return ScriptStringFromUtf8(text);
}

template <class T, ScriptElement E>
void StreamValueStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    char* address = FieldAddress(command, context);
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        WriteElement<E>(transfer, address);
    }
    else if constexpr (E == ScriptElement::String)
    {
        ScriptingStringPtr string = ReadScriptString(transfer);
        if (address != nullptr)
            StoreObjectField(address, reinterpret_cast<ScriptingObjectPtr>(string));
    }
    else
    {
        constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
        char scratch[info.size];
        char* value = address != nullptr ? address : scratch;
        ReadElementBytes<kSwaps<T>, E>(transfer.GetCachedReader(), value);
        // Stored bytes are outside input: a bool is 0 or 1.
        if (command.valueTypeCode == ZELKOR_TYPE_BOOLEAN)
            value[0] = value[0] != 0 ? 1 : 0;
        if constexpr (info.alignAfter)
            transfer.Align();
    }
}

template <class T, ScriptElement E>
void StreamArrayStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    ScriptArrayView& view = context.view;
    const int32_t stride = command.elementSize;
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        const uint32_t count = view.count > 0 ? uint32_t(view.count) : 0;
        transfer.Write(&count, 4);
        if (count != 0)
        {
            if constexpr (E == ScriptElement::String)
            {
                for (uint32_t i = 0; i < count; ++i)
                {
                    ScriptingObjectPtr element = ScriptArrayGetRef(view.array, i);
                    WriteElement<E>(transfer, element != nullptr ? reinterpret_cast<const char*>(&element) : nullptr);
                }
            }
            else
            {
                const char* data = ScriptArrayData(view.array, stride);
                if (!info.permuted && stride == info.size)
                    transfer.Write(data, size_t(count) * info.size);
                else
                {
                    for (uint32_t i = 0; i < count; ++i)
                    {
                        if constexpr (info.permuted)
                        {
                            for (uint8_t c = 0; c < info.childCount; ++c)
                                transfer.Write(data + size_t(i) * stride + info.children[c].offset, 4);
                        }
                        else
                            transfer.Write(data + size_t(i) * stride, info.size);
                    }
                }
            }
        }
        if constexpr (info.size <= 2)
            transfer.Align();
    }
    else
    {
        BlockCachedReader& reader = transfer.GetCachedReader();
        uint32_t count = 0;
        transfer.TransferBasicData(count);
        if (!reader.CanRead(uint64_t(count) * info.size))
            count = 0;
        ResizeArrayView(view, command.valueClass, count);
        if (view.array == nullptr)
            return;
        if constexpr (E == ScriptElement::String)
        {
            for (uint32_t i = 0; i < count; ++i)
                ScriptingArraySetRef(view.array, i, reinterpret_cast<ScriptingObjectPtr>(ReadScriptString(transfer)));
        }
        else
        {
            char* data = ScriptArrayData(view.array, stride);
            if (!kSwaps<T> && !info.permuted && stride == info.size)
            {
                if (count != 0)
                    reader.Read(data, size_t(count) * info.size);
            }
            else
            {
                for (uint32_t i = 0; i < count; ++i)
                    ReadElementBytes<kSwaps<T>, E>(reader, data + size_t(i) * stride);
            }
            if (command.valueTypeCode == ZELKOR_TYPE_BOOLEAN)
                for (uint32_t i = 0; i < count; ++i)
                    data[i] = data[i] != 0 ? 1 : 0;
            if constexpr (info.size <= 2)
                transfer.Align();
        }
    }
}

// ---- Runs of plain values ------------------------------------------------------

template <class T>
constexpr bool kMergesPlainRuns = std::is_same_v<T, StreamReadTransfer> || std::is_same_v<T, StreamWriteTransfer>;

// The copies of a run are a few to some dozens of bytes: inline moves that
// may overlap inside the target instead of a library call.
inline void CopyRunBytes(void* to, const void* from, size_t size)
{
    char* out = static_cast<char*>(to);
    const char* in = static_cast<const char*>(from);
    if (size <= 16)
        CopyCachedBytes(out, in, size);
    else if (size <= 32)
    {
        std::memcpy(out, in, 16);
        std::memcpy(out + size - 16, in + size - 16, 16);
    }
    else
    {
        // 32 bytes at a time, the last 32 ending at the end; no call, so
        // the run step stays free of spills.
        for (size_t at = 0; at + 32 < size; at += 32)
            std::memcpy(out + at, in + at, 32);
        std::memcpy(out + size - 32, in + size - 32, 32);
    }
}

// Each command of the run through its own step, as if there were no run.
[[gnu::noinline]] inline void RunFieldByField(const SerializationCommand& first, SerializationCommandContext& context)
{
    const SerializationCommand* end = &first + first.runCount;
    first.fieldStep(first, context);
    for (const SerializationCommand* command = &first + 1; command != end; ++command)
        command->step(*command, context);
    context.current = end;
}

// A run in one piece when it lies inside the locked block and starts where
// its layout was worked out for (a multiple of 4, if it aligns at all):
// then every value's own read or write would have taken its fast path, so
// the copies give the same bytes. Anything else (block edges, data too
// short, no object to fill) goes field by field and fails where it did.
template <class T> void StreamRunStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    T& transfer = context.Transfer<T>();
    char* base = context.location.pointer;
    uint8_t* cursor;
    bool inOnePiece;
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
    {
        const BlockCachedWriter::BlockSpan span = transfer.GetCachedWriter().GetBlockSpan();
        cursor = span.cursor;
        // Room for the zeros stored past a padded value too; the cursor
        // never rests on the block end.
        inOnePiece = span.end - span.cursor > ptrdiff_t(command.runStoredSize) + 4 &&
                     (command.runAligns == 0 || ((span.cursor - span.begin) & 3) == 0);
    }
    else
    {
        const BlockCachedReader::BlockSpan span = transfer.GetCachedReader().GetBlockSpan();
        cursor = span.cursor;
        // Signed: the cursor may stand past the block end after an alignment.
        inOnePiece = span.end - span.cursor >= ptrdiff_t(command.runReadSize) &&
                     (command.runAligns == 0 || ((span.cursor - span.begin) & 3) == 0);
    }
    if (base == nullptr || !inOnePiece)
    {
        RunFieldByField(command, context);
        return;
    }
    if (!context.location.isObject)
        base -= ZELKOR_OBJECT_HEADER_SIZE;
    const SerializationCommand* slot = &command;
    for (int32_t i = 0; i < command.runCopies; ++i, ++slot)
    {
        char* value = base + slot->copyFieldOffset;
        uint8_t* stored = cursor + slot->copyStreamOffset;
        if constexpr (std::is_same_v<T, StreamWriteTransfer>)
        {
            CopyRunBytes(stored, value, size_t(slot->copySize));
            // The padding after a short value is zeros, as Align stores
            // them; the next copy writes over what runs into it.
            if (((slot->copyStreamOffset + slot->copySize) & 3) != 0)
                std::memset(stored + slot->copySize, 0, 4);
        }
        else
            CopyRunBytes(value, stored, size_t(slot->copySize));
    }
    slot = &command;
    for (int32_t i = 0; i < command.runBytes; ++i, ++slot)
    {
        char* value = base + slot->byteFieldOffset;
        uint8_t* stored = cursor + slot->byteStreamOffset;
        if constexpr (std::is_same_v<T, StreamWriteTransfer>)
        {
            // The value, then zeros to the next multiple of 4.
            const uint32_t word = uint8_t(*value);
            std::memcpy(stored, &word, 4);
        }
        else
        {
            // Stored bytes are outside input: a bool is 0 or 1.
            const uint8_t byte = *stored;
            *value = char(slot->byteIsBool != 0 ? uint8_t(byte != 0) : byte);
        }
    }
    if constexpr (std::is_same_v<T, StreamWriteTransfer>)
        transfer.GetCachedWriter().SetCursorInBlock(cursor + command.runStoredSize);
    else
        transfer.GetCachedReader().SetCursorInBlock(cursor + command.runStoredSize);
    context.current = &command + command.runCount;
}

// ---- Type trees -------------------------------------------------------------

inline void EmitComposite(TypeTreeTransfer& transfer, const char* name, const ScriptElementInfo& info,
                          const char* address, uint32_t metaFlags)
{
    transfer.BeginTransfer(name, info.typeName, address, metaFlags);
    if (info.nodeMetaFlag != 0)
        transfer.AddMetaFlag(info.nodeMetaFlag);
    if (info.version != 1)
        transfer.SetVersion(info.version);
    for (uint8_t i = 0; i < info.childCount; ++i)
    {
        const ScriptElementChild& child = info.children[i];
        const char* childAddress = address != nullptr ? address + child.offset : nullptr;
        if (child.composite != nullptr)
        {
            EmitComposite(transfer, child.name, *child.composite, childAddress, child.metaFlags);
            continue;
        }
        transfer.BeginTransfer(child.name, child.typeName, childAddress, child.metaFlags);
        transfer.SetByteSize(child.size);
        transfer.EndTransfer();
    }
    transfer.EndTransfer();
}

inline void EmitStringNode(TypeTreeTransfer& transfer, const char* name, const char* address, uint32_t metaFlags)
{
    transfer.BeginTransfer(name, "string", address, metaFlags);
    int32_t count = 0;
    transfer.BeginArrayTransfer("Array", "Array", count, 1);
    transfer.BeginTransfer("data", "char", nullptr, 0);
    transfer.SetByteSize(1);
    transfer.EndTransfer();
    transfer.EndArrayTransfer();
    transfer.Align();
    transfer.EndTransfer();
}

// One value's node; an array's "data" node is never marked aligned.
template <ScriptElement E>
void EmitElementNode(TypeTreeTransfer& transfer, const char* name, const char* address, uint32_t metaFlags,
                     bool arrayElement)
{
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    if constexpr (E == ScriptElement::String)
        EmitStringNode(transfer, name, address, metaFlags);
    else if constexpr (info.composite)
        EmitComposite(transfer, name, info, address, metaFlags);
    else
    {
        transfer.BeginTransfer(name, info.typeName, address, metaFlags);
        transfer.SetByteSize(info.size);
        transfer.EndTransfer();
        if (info.alignAfter && !arrayElement)
            transfer.Align();
    }
}

template <ScriptElement E>
void TypeTreeValueStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    EmitElementNode<E>(context.Transfer<TypeTreeTransfer>(), command.fieldName, FieldAddress(command, context),
                       command.metaFlags, false);
}

// "vector" holding "Array" with "size" and one "data" element node.
template <class Body>
void EmitVectorNode(TypeTreeTransfer& transfer, const SerializationCommand& command,
                    const SerializationCommandContext& context, const char* typeName, Body body)
{
    transfer.BeginTransfer(command.fieldName, typeName, FieldAddress(command, context), command.metaFlags);
    int32_t count = 0;
    transfer.BeginArrayTransfer("Array", "Array", count, 0);
    body();
    transfer.EndArrayTransfer();
}

template <ScriptElement E>
void TypeTreeArrayStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    TypeTreeTransfer& transfer = context.Transfer<TypeTreeTransfer>();
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    EmitVectorNode(transfer, command, context, "vector",
                   [&] { EmitElementNode<E>(transfer, "data", nullptr, 0, true); });
    if constexpr (E == ScriptElement::UInt8)
        transfer.Align();
    transfer.EndTransfer();
    if constexpr (info.size <= 2 && E != ScriptElement::String)
        transfer.Align();
}

// ---- The converting read ------------------------------------------------------

inline void ReadStoredLeaf(TypeCheckedReadTransfer& transfer, char* address, uint8_t size, bool keepByteOrder)
{
    if (keepByteOrder)
        transfer.GetCachedReader().ReadUInt32At(*reinterpret_cast<uint32_t*>(address), transfer.GetCurrentPosition());
    else
        transfer.ReadStoredValue(address, size);
}

// A leaf looked up by name: read where stored, converted, or left alone.
inline void ConvertLeaf(TypeCheckedReadTransfer& transfer, const char* name, const char* typeName, char* address,
                        uint8_t size, bool keepByteOrder)
{
    ConversionFunction converter = nullptr;
    const int found = transfer.BeginTransfer(name, typeName, &converter, false);
    if (found == TypeCheckedReadTransfer::kAbsent)
        return;
    if (found > 0)
        ReadStoredLeaf(transfer, address, size, keepByteOrder);
    else if (converter != nullptr)
        converter(address, transfer);
    transfer.EndTransfer();
}

inline void ConvertCompositeChildren(TypeCheckedReadTransfer& transfer, const ScriptElementInfo& info, char* address)
{
    if (info.version != 1)
        transfer.SetVersion(info.version);
    for (uint8_t i = 0; i < info.childCount; ++i)
    {
        const ScriptElementChild& child = info.children[i];
        if (child.composite != nullptr)
        {
            if (transfer.BeginTransfer(child.name, child.composite->typeName, nullptr, true) ==
                TypeCheckedReadTransfer::kAbsent)
                continue;
            ConvertCompositeChildren(transfer, *child.composite, address + child.offset);
            transfer.EndTransfer();
            continue;
        }
        // Colour bytes stay in stored order whatever the file's byte order.
        ConvertLeaf(transfer, child.name, child.typeName, address + child.offset, child.size, info.swapUnit == 1);
    }
}

// One value, opened under name; false when it is not stored.
template <ScriptElement E> bool ConvertElement(TypeCheckedReadTransfer& transfer, const char* name, char* address)
{
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    if constexpr (E == ScriptElement::String)
    {
        std::string text;
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(name, "string", &converter, false);
        if (found == TypeCheckedReadTransfer::kAbsent)
            return false;
        if (found > 0)
            SerializeTraits<std::string>::Transfer(text, transfer);
        else if (converter != nullptr)
            converter(&text, transfer);
        transfer.EndTransfer();
        StoreObjectField(address, reinterpret_cast<ScriptingObjectPtr>(ScriptStringFromUtf8(text)));
        return true;
    }
    else if constexpr (info.composite)
    {
        if (transfer.BeginTransfer(name, info.typeName, nullptr, true) == TypeCheckedReadTransfer::kAbsent)
            return false;
        const bool oldBits = E == ScriptElement::LayerMask && transfer.IsVersion(1);
        ConvertCompositeChildren(transfer, info, address);
        if (oldBits)
        {
            // Masks stored before the layer count grew kept the upper layers
            // in bit 5.
            uint32_t mask;
            std::memcpy(&mask, address, 4);
            if ((mask & 0x20) != 0)
                mask |= 0xFFFF0000u;
            std::memcpy(address, &mask, 4);
        }
        transfer.EndTransfer();
        return true;
    }
    else
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(name, info.typeName, &converter, false);
        if (found == TypeCheckedReadTransfer::kAbsent)
            return false;
        if (found > 0)
            transfer.ReadStoredValue(address, info.size);
        else if (converter != nullptr)
            converter(address, transfer);
        transfer.EndTransfer();
        return true;
    }
}

template <ScriptElement E>
void ConvertingValueStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    char* address = FieldAddress(command, context);
    if (address == nullptr)
        return;
    if constexpr (E == ScriptElement::String)
    {
        // A missing string keeps its value, null included.
        ScriptingObjectPtr kept = LoadObjectField(address);
        if (!ConvertElement<E>(context.Transfer<TypeCheckedReadTransfer>(), command.fieldName, address))
            StoreObjectField(address, kept);
    }
    else
    {
        char value[info.size];
        std::memcpy(value, address, info.size);
        ConvertElement<E>(context.Transfer<TypeCheckedReadTransfer>(), command.fieldName, value);
        if (command.valueTypeCode == ZELKOR_TYPE_BOOLEAN)
            value[0] = value[0] != 0 ? 1 : 0;
        std::memcpy(address, value, info.size);
    }
}

// A stored "vector" as opened: found at all, its "Array" begun, the stored
// count (not yet checked against the data).
struct StoredVector
{
    bool found = false;
    bool arrayBegun = false;
    uint32_t count = 0;
};

// Opens "vector" and its "Array"; the count is not checked yet.
inline StoredVector OpenStoredVector(TypeCheckedReadTransfer& transfer, const char* name, const char* typeName)
{
    StoredVector vector;
    if (transfer.BeginTransfer(name, typeName, nullptr, true) == TypeCheckedReadTransfer::kAbsent)
        return vector;
    vector.found = true;
    int32_t count = 0;
    vector.arrayBegun = transfer.BeginArrayTransfer("Array", "Array", count) != TypeCheckedReadTransfer::kAbsent;
    vector.count = vector.arrayBegun && count > 0 ? uint32_t(count) : 0;
    return vector;
}

inline void CloseStoredVector(TypeCheckedReadTransfer& transfer, const StoredVector& vector)
{
    if (vector.arrayBegun)
        transfer.EndArrayTransfer();
    transfer.EndTransfer();
}

// After the first element's lookup: the count that the data from the
// element on can hold (minimum bytes per element, 0: cap), failing the read
// otherwise.
inline uint32_t CheckStoredCount(TypeCheckedReadTransfer& transfer, uint32_t count, uint64_t minimum)
{
    if (minimum == 0)
        return count <= kMaxEmptyElements ? count : 0;
    BlockCachedReader& reader = transfer.GetCachedReader();
    reader.SetPosition(transfer.GetCurrentPosition());
    return reader.CanRead(uint64_t(count) * minimum) ? count : 0;
}

// Fails the read with the reader's report of corrupt data (made once).
inline void FailCorruptRead(TypeCheckedReadTransfer& transfer)
{
    transfer.GetCachedReader().CanRead(uint64_t(-1));
}

// A stored count with no "data" element under it: every pass would read
// nothing while walking the stored siblings, as often as the count says.
// The count is still held against the bytes left (from the open "Array");
// either way the read ends as corrupt.
inline void FailMissingStoredElements(TypeCheckedReadTransfer& transfer, uint32_t count)
{
    CheckStoredCount(transfer, count, 1);
    FailCorruptRead(transfer);
}

// The smallest stored size of an element found by the first lookup.
inline uint64_t StoredElementMinimum(TypeCheckedReadTransfer& transfer, uint64_t variableMinimum)
{
    const TypeTreeNode* node = transfer.GetCurrentStoredNode().GetNode();
    if (node == nullptr)
        return variableMinimum;
    if (node->m_ByteSize > 0 && (node->m_MetaFlag & (MetaAlignAfter | MetaChildAligns)) == 0)
        return uint64_t(node->m_ByteSize);
    return variableMinimum;
}

template <ScriptElement E>
void ConvertingArrayStep(const SerializationCommand& command, SerializationCommandContext& context)
{
    TypeCheckedReadTransfer& transfer = context.Transfer<TypeCheckedReadTransfer>();
    constexpr const ScriptElementInfo& info = ScriptElementInfoOf(E);
    ScriptArrayView& view = context.view;
    const StoredVector vector = OpenStoredVector(transfer, command.fieldName, "vector");
    if (!vector.found)
        return;
    uint32_t count = vector.count;
    if (count == 0)
    {
        ResizeArrayView(view, command.valueClass, 0);
        CloseStoredVector(transfer, vector);
        return;
    }
    const int32_t stride = command.elementSize;
    const char* elementType = E == ScriptElement::String ? "string" : info.typeName;
    ConversionFunction converter = nullptr;
    const int first = transfer.BeginTransfer("data", elementType, &converter, info.composite);
    if (first == TypeCheckedReadTransfer::kAbsent)
    {
        FailMissingStoredElements(transfer, count);
        ResizeArrayView(view, command.valueClass, 0);
        CloseStoredVector(transfer, vector);
        return;
    }
    const uint64_t minimum = StoredElementMinimum(transfer, E == ScriptElement::String ? 4 : 1);
    count = CheckStoredCount(transfer, count, minimum == 0 ? 1 : minimum);
    ResizeArrayView(view, command.valueClass, count);
    if (view.array == nullptr || count == 0)
    {
        transfer.EndTransfer();
        CloseStoredVector(transfer, vector);
        return;
    }
    char* data = ScriptArrayData(view.array, stride);
    const TypeTreeNode* stored = transfer.GetCurrentStoredNode().GetNode();
    if constexpr (!info.composite && E != ScriptElement::String)
    {
        if (first == TypeCheckedReadTransfer::kFoundFixedLayout && stored != nullptr &&
            stored->m_ByteSize == info.size && stride == info.size)
        {
            // Direct path: one look-up, one read at equal distances.
            transfer.ReadStoredArray(data, info.size, count);
            transfer.EndTransfer();
            if (command.valueTypeCode == ZELKOR_TYPE_BOOLEAN)
                for (uint32_t i = 0; i < count; ++i)
                    data[i] = data[i] != 0 ? 1 : 0;
            CloseStoredVector(transfer, vector);
            return;
        }
    }
    // Element by element; the first from the look-up just made.
    auto readFound = [&](int found, ConversionFunction convert, uint32_t index)
    {
        char* element = data + size_t(index) * stride;
        if constexpr (E == ScriptElement::String)
        {
            std::string text;
            if (found > 0)
                SerializeTraits<std::string>::Transfer(text, transfer);
            else if (convert != nullptr)
                convert(&text, transfer);
            ScriptingArraySetRef(view.array, index, reinterpret_cast<ScriptingObjectPtr>(ScriptStringFromUtf8(text)));
        }
        else if constexpr (info.composite)
        {
            ConvertCompositeChildren(transfer, info, element);
        }
        else
        {
            if (found > 0)
                transfer.ReadStoredValue(element, info.size);
            else if (convert != nullptr)
                convert(element, transfer);
        }
        transfer.EndTransfer();
    };
    // Elements that store bytes lie one after another; one that starts where
    // the last one did means stored data the skip could not get past.
    const bool elementsAdvance = stored == nullptr || stored->m_ByteSize != 0;
    size_t previous = transfer.GetCurrentPosition();
    readFound(first, converter, 0);
    for (uint32_t i = 1; i < count && !transfer.DidReadFail(); ++i)
    {
        ConversionFunction convert = nullptr;
        const int found = transfer.BeginTransfer("data", elementType, &convert, info.composite);
        if (found == TypeCheckedReadTransfer::kAbsent)
        {
            FailCorruptRead(transfer);
            break;
        }
        const size_t position = transfer.GetCurrentPosition();
        if (elementsAdvance && position <= previous)
        {
            transfer.EndTransfer();
            FailCorruptRead(transfer);
            break;
        }
        previous = position;
        readFound(found, convert, i);
    }
    if constexpr (!info.composite && E != ScriptElement::String)
    {
        if (command.valueTypeCode == ZELKOR_TYPE_BOOLEAN)
            for (uint32_t i = 0; i < count; ++i)
                data[i] = data[i] != 0 ? 1 : 0;
    }
    CloseStoredVector(transfer, vector);
}
} // namespace scriptsteps
