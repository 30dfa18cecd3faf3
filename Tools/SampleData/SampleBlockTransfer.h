#pragma once
// Writing and reading a sample block's owner (an object whose transfer
// carries one relocatable block) as the loaders do: its type tree, its
// stream bytes, and a read back through the type-checked, swapped or plain
// stream read.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

#include <cstdint>
#include <vector>

template <class Owner> std::vector<uint8_t> WriteSampleBlockOwner(Owner& owner, TypeTree* tree)
{
    if (tree != nullptr)
    {
        TypeTreeTransfer describe(*tree, 0);
        describe.Transfer(owner, "Base");
    }
    dynamic_array<uint8_t> data;
    {
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(owner, "Base");
        write.GetCachedWriter().CompleteWriting();
    }
    return std::vector<uint8_t>(data.begin(), data.end());
}

// True when the owner accepted what it read.
template <class Owner>
bool ReadSampleBlockOwner(Owner& owner, const std::vector<uint8_t>& bytes, const TypeTree* tree, bool swapped)
{
    dynamic_array<uint8_t> data;
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader source(data);
    if (tree != nullptr)
    {
        const uint32_t options = swapped ? uint32_t(OptionSwapBytes) : 0u;
        TypeCheckedReadTransfer read(options);
        read.SetupRead(tree->Root(), 0, data.size(), options, kMemDefault);
        read.GetCachedReader().InitRead(source, 0, data.size());
        read.Transfer(owner, "Base");
        read.GetCachedReader().EndRead();
    }
    else if (swapped)
    {
        SwappedStreamReadTransfer read(0);
        read.GetCachedReader().InitRead(source, 0, data.size());
        read.Transfer(owner, "Base");
        read.GetCachedReader().EndRead();
    }
    else
    {
        StreamReadTransfer read(0);
        read.GetCachedReader().InitRead(source, 0, data.size());
        read.Transfer(owner, "Base");
        read.GetCachedReader().EndRead();
    }
    return owner.lastReadAccepted;
}
