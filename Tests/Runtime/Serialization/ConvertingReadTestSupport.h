#pragma once
// Old stored layouts for the converting read: a value with a routine of its
// own stands for the old class; its type tree and stream bytes are made
// with the engine's kinds and read back into the current routine.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

namespace convertingtest
{
// The stored tree ("Base" of the value's type) and its stream bytes.
struct StoredSample
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemDefault};
};

template <class Stored> void StoreLayout(Stored& stored, StoredSample& layout)
{
    TypeTreeTransfer describe(layout.tree, 0);
    describe.Transfer(stored, "Base");
    MemoryCacheWriter sink(layout.bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    write.Transfer(stored, "Base");
    write.GetCachedWriter().CompleteWriting();
}

// Reads the stored bytes with the converting read, through read(transfer).
template <class Read> void ReadConverted(StoredSample& layout, Read read, uint32_t options = 0)
{
    MemoryCacheReader source(layout.bytes);
    TypeCheckedReadTransfer transfer(options);
    transfer.SetupRead(layout.tree.Root(), 0, layout.bytes.size(), options, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, layout.bytes.size());
    read(transfer);
    transfer.GetCachedReader().EndRead();
}

// Old data read into a value of the current layout.
template <class Stored, class Current> void ConvertValue(Stored& stored, Current& current, uint32_t options = 0)
{
    StoredSample layout;
    StoreLayout(stored, layout);
    ReadConverted(
        layout, [&](TypeCheckedReadTransfer& transfer) { transfer.Transfer(current, "Base"); }, options);
}

// Old data read into an object through its type-checked entry point.
template <class Stored> void ConvertIntoObject(Stored& stored, Object& object)
{
    StoredSample layout;
    StoreLayout(stored, layout);
    ReadConverted(layout, [&](TypeCheckedReadTransfer& transfer) { object.VirtualTransfer(transfer); });
}
} // namespace convertingtest
