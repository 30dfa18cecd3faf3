#include "Runtime/Platform/iOS/MotionSensors.h"

#include <mutex>

namespace
{
std::mutex g_AccelerationLock;
AccelerationReading g_LastAcceleration;
} // namespace

AccelerationReading GetLastAcceleration()
{
    std::lock_guard<std::mutex> lock(g_AccelerationLock);
    return g_LastAcceleration;
}

void SetLastAcceleration(const AccelerationReading& reading)
{
    std::lock_guard<std::mutex> lock(g_AccelerationLock);
    g_LastAcceleration = reading;
}
