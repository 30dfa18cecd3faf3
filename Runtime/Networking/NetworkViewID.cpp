#include "Runtime/Networking/NetworkViewID.h"

#include "Kits/NetKit/BitStream.h"

#include <cstdio>

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (isSceneId != 0)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", id);
    return text;
}

void WriteViewId(netkit::BitStream& stream, const NetworkViewID& viewId)
{
    if (viewId.isSceneId != 0)
    {
        if (viewId.id < 1024 && viewId.levelPrefix <= 15)
        {
            stream.WriteBits(0, 2);
            stream.WriteBits(viewId.levelPrefix, 4);
            stream.WriteBits(viewId.id, 10);
            return;
        }
        stream.WriteBits(0x4, 3); // 1, 0, 0
        stream.WriteBits(viewId.levelPrefix & 0x7FFFu, 15);
        stream.WriteBits(viewId.id & 0x3FFFu, 14);
        return;
    }
    if (viewId.id <= 16383)
    {
        stream.WriteBits(0x1, 2); // 0, 1
        stream.WriteBits(viewId.id, 14);
        return;
    }
    stream.WriteBits(0x5, 3); // 1, 0, 1
    stream.WriteBits(viewId.id & kMaxAllocatedViewId, 29);
}

bool ReadViewId(netkit::BitStream& stream, NetworkViewID& viewId)
{
    viewId = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool first = false, selector = false;
    stream.ReadBit(first);
    uint32_t prefix = 0, id = 0;
    if (!first)
    {
        stream.ReadBit(selector);
        if (selector)
            stream.ReadBits(id, 14);
        else
        {
            stream.ReadBits(prefix, 4);
            stream.ReadBits(id, 10);
        }
    }
    else
    {
        bool second = false;
        stream.ReadBit(second);
        if (stream.GetNumberOfUnreadBits() < (second ? 62u : 30u))
            return false;
        stream.ReadBit(selector);
        if (second)
        {
            // The reserved form: nothing more is read.
            viewId.isSceneId = selector ? 0 : 1;
            return true;
        }
        if (selector)
            stream.ReadBits(id, 29);
        else
        {
            stream.ReadBits(prefix, 15);
            stream.ReadBits(id, 14);
        }
    }
    viewId.levelPrefix = prefix;
    viewId.id = id;
    viewId.isSceneId = selector ? 0 : 1;
    return true;
}
