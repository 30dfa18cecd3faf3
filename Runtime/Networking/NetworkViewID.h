#pragma once
// A network view's identifier: fixed in a scene (with the level prefix) or
// allocated at run time from a batch. 12 bytes in memory; on the wire one
// of four packed forms of 16 or 32 bits.
#include <cstdint>
#include <string>

namespace netkit
{
class BitStream;
}

struct NetworkViewID
{
    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t isSceneId = 0;

    static NetworkViewID Allocated(uint32_t id) { return NetworkViewID{0, id, 0}; }
    static NetworkViewID Scene(uint32_t levelPrefix, uint32_t id) { return NetworkViewID{levelPrefix, id, 1}; }
    bool IsNone() const { return levelPrefix == 0 && id == 0 && isSceneId == 0; }
    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;

    friend bool operator==(const NetworkViewID& a, const NetworkViewID& b)
    {
        return a.levelPrefix == b.levelPrefix && a.id == b.id && a.isSceneId == b.isSceneId;
    }
    friend bool operator!=(const NetworkViewID& a, const NetworkViewID& b) { return !(a == b); }
};
static_assert(sizeof(NetworkViewID) == 12, "three 32-bit words");

// The largest allocated ID the wire form carries.
constexpr uint32_t kMaxAllocatedViewId = 536870911u;

// Fields too wide for the longest form lose their high bits.
void WriteViewId(netkit::BitStream& stream, const NetworkViewID& viewId);
// False (and the ID all zero) when the stream is too short for the form.
bool ReadViewId(netkit::BitStream& stream, NetworkViewID& viewId);
