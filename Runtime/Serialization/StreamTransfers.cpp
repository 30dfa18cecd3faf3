/*
 * Converts object references between instance IDs in memory and the pairs of file ID and path ID
 * found in streams, asking the persistent manager for the mapping.
 */
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

int StreamReadReferenceToInstanceID(int32_t fileID, int64_t pathID)
{
    FileAndPathID stored;
    stored.fileID = fileID;
    stored.pathID = pathID;
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->FileAndLocalIDToInstanceID(stored) : 0;
}

void StreamWriteReference(BlockCachedWriter& writer, uint32_t options, int instanceID)
{
    // Without OptionFileReferences the instance ID itself fills the file ID slot and the path ID
    // is 0, so a reference takes 12 bytes in both forms.
    int32_t fileID = instanceID;
    int64_t pathID = 0;
    if ((options & OptionFileReferences) != 0)
    {
        PersistentManager* manager = GetPersistentManager();
        const FileAndPathID stored =
            manager != nullptr ? manager->InstanceIDToFileAndLocalID(instanceID) : FileAndPathID{};
        fileID = stored.fileID;
        pathID = stored.pathID;
    }
    writer.Write(&fileID, sizeof(fileID));
    writer.Write(&pathID, sizeof(pathID));
}
