/*
 * Serializes objects into byte buffers and back by handing a write or read transfer to the
 * object's own VirtualTransfer. Copying chains the two through a temporary buffer, so both halves
 * must use the same options and the same field layout. Errors are logged; nothing is returned to
 * the caller.
 */
#include "Runtime/Serialization/ObjectBuffers.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

void WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t options)
{
    buffer.clear();
    MemoryCacheWriter sink(buffer);
    StreamWriteTransfer transfer(options, -2, nullptr);
    transfer.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(transfer);
    // The position is read before completing because CompleteWriting resets the cursor; it must
    // match the size the buffer ended up with.
    const size_t written = transfer.GetCachedWriter().GetPosition();
    if (!transfer.GetCachedWriter().CompleteWriting() || written != buffer.size())
        LogError("Error while writing serialized data.");
}

void ReadObjectFromBuffer(Object& object, dynamic_array<uint8_t>& buffer, uint32_t options)
{
    MemoryCacheReader source(buffer);
    StreamReadTransfer transfer(options, object.GetMemoryLabel());
    transfer.GetCachedReader().InitRead(source, 0, buffer.size());
    object.VirtualTransfer(transfer);
    if (transfer.GetCachedReader().EndRead() > buffer.size())
        LogError("Error while reading serialized data.");
}

void CopyObjectThroughBuffer(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        LogError("Source and Destination Types do not match");
        return;
    }
    // Objects of one class can still differ in layout here, and bytes written in one layout would
    // land in the wrong fields of the other, so the trees are compared before destination is
    // touched.
    if (source.HasInstanceDependentTypeTree())
    {
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        GenerateTypeTree(source, sourceTree, OptionNoGameObjectLink);
        GenerateTypeTree(destination, destinationTree, OptionNoGameObjectLink);
        if (!IsSameLayout(sourceTree.Root(), destinationTree.Root()))
        {
            LogError("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToBuffer(source, buffer, OptionNoGameObjectLink);
    ReadObjectFromBuffer(destination, buffer, OptionNoGameObjectLink);
    // Runs last, once the fields have been read in.
    destination.WakeAfterLoad(kAwakeAfterClone);
}

void CollectReferencedIDs(Object& object, InstanceIDSet& ids)
{
    CollectIDs(object, ids);
}
