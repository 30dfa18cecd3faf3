#include "Runtime/Platform/iOS/MotionSensors.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex g_AccelerationLock;
AccelerationReading g_LastAcceleration;
std::vector<AccelerationEvent> g_Events;
double g_PreviousTimestamp = 0.0;
uint32_t g_SampleFrame = 0;
std::atomic<uint32_t> g_InputFrame{1};
MotionReadings g_Readings;
} // namespace

void AddAccelerationEvent(float x, float y, float z, double timestamp)
{
    const uint32_t frame = g_InputFrame.load(std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(g_AccelerationLock);
    if (frame != g_SampleFrame)
    {
        g_Events.clear();
        g_LastAcceleration = {};
    }
    if (g_Events.size() < kMaxAccelerationEvents)
    {
        if (g_Events.capacity() < kMaxAccelerationEvents)
            g_Events.reserve(kMaxAccelerationEvents);
        const float delta = g_PreviousTimestamp > 0.0 ? float(timestamp - g_PreviousTimestamp) : 0.0f;
        g_Events.push_back(AccelerationEvent{x, y, z, delta});
    }
    g_LastAcceleration = AccelerationReading{x, y, z};
    g_PreviousTimestamp = timestamp;
    g_SampleFrame = frame;
}

void ClearAccelerationEvents()
{
    std::lock_guard<std::mutex> lock(g_AccelerationLock);
    g_Events.clear();
    g_LastAcceleration = {};
}

AccelerationReading GetLastAcceleration()
{
    std::lock_guard<std::mutex> lock(g_AccelerationLock);
    return g_LastAcceleration;
}

std::vector<AccelerationEvent> GetAccelerationEvents()
{
    std::lock_guard<std::mutex> lock(g_AccelerationLock);
    return g_Events;
}

uint32_t GetInputFrameCounter()
{
    return g_InputFrame.load(std::memory_order_relaxed);
}

void SetInputFrameCounter(uint32_t frame)
{
    g_InputFrame.store(frame, std::memory_order_relaxed);
}

void RotateVectorForOrientation(int orientation, float& x, float& y, float& z)
{
    const float dx = x, dy = y;
    switch (orientation)
    {
    case 2:
        x = -dx;
        y = -dy;
        break;
    case 3:
        x = -dy;
        y = dx;
        break;
    case 4:
        x = dy;
        y = -dx;
        break;
    default:
        break;
    }
    (void)z;
}

void RotateQuaternionForOrientation(int orientation, float q[4])
{
    constexpr float kHalf = 0.70710677f;
    float r[4];
    switch (orientation)
    {
    case 2:
        r[0] = 0.0f, r[1] = 0.0f, r[2] = 1.0f, r[3] = 0.0f;
        break;
    case 3:
        r[0] = 0.0f, r[1] = 0.0f, r[2] = kHalf, r[3] = -kHalf;
        break;
    case 4:
        r[0] = 0.0f, r[1] = 0.0f, r[2] = -kHalf, r[3] = -kHalf;
        break;
    default:
        return;
    }
    // Hamilton product q x r, components (x, y, z, w).
    const float x = q[3] * r[0] + q[0] * r[3] + q[1] * r[2] - q[2] * r[1];
    const float y = q[3] * r[1] - q[0] * r[2] + q[1] * r[3] + q[2] * r[0];
    const float z = q[3] * r[2] + q[0] * r[1] - q[1] * r[0] + q[2] * r[3];
    const float w = q[3] * r[3] - q[0] * r[0] - q[1] * r[1] - q[2] * r[2];
    q[0] = x, q[1] = y, q[2] = z, q[3] = w;
}

void SetMotionReadings(const MotionReadings& readings)
{
    g_Readings = readings;
}

MotionReadings GetMotionReadings()
{
    return g_Readings;
}
