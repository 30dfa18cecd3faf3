#pragma once
// The time manager's stored settings read the way a data file gives them
// (fixed step, maximum step, time scale), then woken and its clocks reset.
// No test framework here: the fuzz harnesses use it too.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"

#include <cstdint>
#include <cstring>

namespace physics2dtest
{
inline void LoadTimeSettings(TimeManager& time, float fixedTimestep, float maximumTimestep = 1.0f / 3.0f,
                             float timeScale = 1.0f)
{
    const float stored[] = {fixedTimestep, maximumTimestep, timeScale};
    dynamic_array<uint8_t> bytes(sizeof(stored), 0);
    std::memcpy(bytes.data(), stored, sizeof(stored));
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    time.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
    time.WakeAfterLoad(kAwakeMadeInCode);
    time.ResetTime();
}
} // namespace physics2dtest
