#pragma once
// The OS layer's motion source: an accelerometer that hands its samples to
// a handler on an operation queue of its own (a worker thread), and a
// gyroscope and device motion read on demand. Headless, samples come from
// the replay file; each delivery waits until the queue's handler has run,
// so a run stays the same from one time to the next. Availability is on
// unless a test turns it off.
#include <functional>

struct MotionVector;
void OSMotionDeliverAcceleration(const MotionVector& acceleration, double timestamp);

struct MotionVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct AccelerometerData
{
    MotionVector acceleration;
    double timestamp = 0.0;
};

struct DeviceMotionData
{
    MotionVector rotationRate;
    MotionVector userAcceleration;
    MotionVector gravity;
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, w
};

class MotionManager
{
public:
    using AccelerometerHandler = std::function<void(const AccelerometerData* data, bool error)>;

    MotionManager();
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const;
    bool IsGyroAvailable() const;
    bool IsDeviceMotionAvailable() const;
    // Starts the worker queue; the handler runs there for every sample.
    void StartAccelerometerUpdates(double interval, AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const;
    double GetAccelerometerUpdateInterval() const { return m_Interval; }
    void StartGyroUpdates(double interval);
    void StartDeviceMotionUpdates(double interval);
    void StopGyroUpdates();
    void StopDeviceMotionUpdates();
    bool IsGyroActive() const { return m_Gyro; }
    bool IsDeviceMotionActive() const { return m_DeviceMotion; }
    MotionVector GetGyroRotationRate() const;
    DeviceMotionData GetDeviceMotion() const;

    // The manager of the process while one exists (the layer's controls
    // reach it there).
    static MotionManager* Current();

private:
    friend void OSMotionDeliverAcceleration(const MotionVector& acceleration, double timestamp);
    struct Queue;
    Queue* m_Queue = nullptr;
    double m_Interval = 0.0;
    bool m_Gyro = false;
    bool m_DeviceMotion = false;
};

// Controls: a sample for the running accelerometer (nothing without one),
// the gyroscope's and device motion's readings, and availability.
void OSMotionDeliverAcceleration(const MotionVector& acceleration, double timestamp);
void OSMotionSetGyro(const MotionVector& rotationRate);
void OSMotionSetDeviceMotion(const DeviceMotionData& motion);
void OSMotionSetAvailable(bool accelerometer, bool gyro, bool deviceMotion);
void OSResetMotion();
