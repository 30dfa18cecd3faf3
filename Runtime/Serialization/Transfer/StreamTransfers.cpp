#include "Runtime/Serialization/Transfer/FileReferenceTranslation.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"

int StreamReadReferenceToInstanceID(int32_t fileID, int64_t pathID)
{
    FileAndPathID stored;
    stored.fileID = fileID;
    stored.pathID = pathID;
    return GetFileReferenceTranslation().toInstanceID(stored);
}

void StreamWriteReference(BlockCachedWriter& writer, uint32_t options, int instanceID)
{
    int32_t fileID = instanceID;
    int64_t pathID = 0;
    if ((options & OptionFileReferences) != 0)
    {
        const FileAndPathID stored = GetFileReferenceTranslation().toFileReference(instanceID);
        fileID = stored.fileID;
        pathID = stored.pathID;
    }
    writer.Write(&fileID, sizeof(fileID));
    writer.Write(&pathID, sizeof(pathID));
}
