#pragma once
// The per-class script cache record. The script manager's work fills in the
// method slots, the script type and the reference count; the script-field
// serializer hangs its command cache on the one word below and reaches the
// record only through it.
#include <atomic>

struct SerializationCommandCache;

struct ZelkorScriptCache
{
    // Null until the first script-field transfer of an object of the class;
    // published once by compare-and-swap, never changed after. Freed with the
    // record through GetScriptFieldTransferHooks().freeCommandCache.
    std::atomic<SerializationCommandCache*> serializationCommandCache{nullptr};
};
