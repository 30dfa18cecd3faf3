#pragma once
// The accelerometer's samples of the current input frame and its latest
// reading (in g, already turned to the screen's axes), the per-frame
// gyroscope and device-motion readings, and the input frame counter that
// tells a sample of a new frame. The sensor delivers on a queue of its own:
// the sample list and the last reading are only touched under one lock, so
// the main thread never reads them half-written.
#include <cstddef>
#include <cstdint>
#include <vector>

struct AccelerationReading
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct AccelerationEvent
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float deltaTime = 0.0f;
};

constexpr size_t kMaxAccelerationEvents = 120;

// Sensor queue: a sample at a platform timestamp (seconds). The first
// sample of a new input frame empties the list; past 120 samples in a frame
// only the last reading changes.
void AddAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
AccelerationReading GetLastAcceleration();
std::vector<AccelerationEvent> GetAccelerationEvents();

// The touch frames' counter: 1 after the touch start-up, one more per touch
// frame. Read by the sensor queue without a lock: only its change matters.
uint32_t GetInputFrameCounter();
void SetInputFrameCounter(uint32_t frame);

// Device axes (x, y, z) turned to the screen's for a content orientation.
void RotateVectorForOrientation(int orientation, float& x, float& y, float& z);
// The attitude quaternion (x, y, z, w) corrected for a content orientation.
void RotateQuaternionForOrientation(int orientation, float q[4]);

// The per-frame readings (main thread).
struct MotionReadings
{
    float gyroRotationRate[3] = {};
    float motionRotationRate[3] = {};
    float userAcceleration[3] = {};
    float gravity[3] = {};
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
void SetMotionReadings(const MotionReadings& readings);
MotionReadings GetMotionReadings();
