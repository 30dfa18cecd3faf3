#pragma once
// The input form of harnesses that read one engine object in every read
// kind: a header byte chosen by the harness, then (converting kinds) the
// stored type tree as a blob, then the object's stream bytes (byte-swapped
// for the swapped kinds). Seeds are made from live objects by the engine's
// own writers.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdint>
#include <vector>

namespace fuzzobjects
{
enum ReadKind
{
    kStream = 0,
    kSwappedStream = 1,
    kConverting = 2,
    kConvertingSwapped = 3,
};

inline bool IsConverting(int kind)
{
    return kind == kConverting || kind == kConvertingSwapped;
}

// The object's stream bytes as the engine writes them.
inline dynamic_array<uint8_t> StreamWriteObject(Object& object)
{
    dynamic_array<uint8_t> data;
    MemoryCacheWriter sink(data);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(write);
    write.GetCachedWriter().CompleteWriting();
    return data;
}

inline std::vector<uint8_t> ObjectSeed(Object& object, uint8_t header, int kind)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    dynamic_array<uint8_t> data = StreamWriteObject(object);
    if (kind == kSwappedStream || kind == kConvertingSwapped)
        SwapStreamDataBytes(tree, data.data(), data.size());
    dynamic_array<uint8_t, 1> bytes;
    bytes.push_back(header);
    if (IsConverting(kind))
        WriteTypeTreeBlob(tree, bytes, false);
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    input.insert(input.end(), data.begin(), data.end());
    return input;
}

// The part after the header byte: the stored tree for the converting kinds
// and the object's bytes. False when the tree does not read.
inline bool SplitObjectInput(const uint8_t* data, size_t size, int kind, TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    const uint8_t* cursor = data + 1;
    const uint8_t* end = data + size;
    if (IsConverting(kind) && !ReadTypeTreeBlob(tree, cursor, end, false))
        return false;
    bytes.assign(cursor, end);
    return true;
}

template <class Reader> void StreamReadObject(Object& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    object.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

inline void ReadObjectWithKind(Object& object, int kind, const TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    if (kind == kStream)
        StreamReadObject<StreamReadTransfer>(object, bytes);
    else if (kind == kSwappedStream)
        StreamReadObject<SwappedStreamReadTransfer>(object, bytes);
    else
    {
        const uint32_t options = kind == kConvertingSwapped ? uint32_t(OptionSwapBytes) : 0u;
        MemoryCacheReader source(bytes);
        TypeCheckedReadTransfer transfer(options);
        transfer.SetupRead(tree.Root(), 0, bytes.size(), options, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
}

// The converting read of bytes stored under the object's own current layout.
inline void ConvertingReadObject(Object& object, dynamic_array<uint8_t>& bytes)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    ReadObjectWithKind(object, kConverting, tree, bytes);
}
} // namespace fuzzobjects
