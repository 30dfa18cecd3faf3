/*
 * Passes accelerometer samples from the caller to a handler on a worker thread, and keeps
 * gyroscope and device motion readings for callers to fetch. OSMotionDeliverAcceleration finds the
 * current manager's queue and blocks in Deliver until the worker has run the handler. The shared
 * readings, the current manager and the queue pointers are guarded by s_Lock, while each queue has
 * a lock of its own for the handover of one sample. Handlers run with neither lock held.
 */
#include "Platform/OS/Motion.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
struct Readings
{
    bool accelerometer = true;
    bool gyro = true;
    bool deviceMotion = true;
    MotionVector gyroRate;
    DeviceMotionData motion;
};

std::mutex s_Lock;
Readings s_Readings;
MotionManager* s_Current = nullptr;
} // namespace

// One worker that runs one sample at a time; the deliverer waits for it.
struct MotionManager::Queue
{
    AccelerometerHandler handler;
    std::mutex lock;
    std::condition_variable wake;
    // True from the moment a sample is stored until its handler has returned, so it marks both a
    // full slot and a busy worker.
    bool pending = false;
    bool stop = false;
    AccelerometerData sample;
    std::thread worker;

    explicit Queue(AccelerometerHandler h) : handler(std::move(h))
    {
        // Started in the body, once the lock, condition and flags that Run uses are constructed.
        worker = std::thread([this] { Run(); });
    }
    ~Queue()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        wake.notify_all();
        // Waits for a handler that is still running; a sample stored but not yet picked up is
        // dropped, since Run tests stop first.
        worker.join();
    }
    void Run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            wake.wait(guard, [this] { return pending || stop; });
            if (stop)
                return;
            const AccelerometerData data = sample;
            // The handler runs unlocked on its own copy, so a slow one does not hold up a thread
            // that only needs the lock to set stop.
            guard.unlock();
            handler(&data, false);
            guard.lock();
            pending = false;
            // Wakes everyone because deliverers and the worker share one condition: one deliverer
            // may be waiting for its result, another for the free slot.
            wake.notify_all();
        }
    }
    void Deliver(const AccelerometerData& data)
    {
        std::unique_lock<std::mutex> guard(lock);
        // With two deliverers, the second waits here until the first one's sample is handled, so
        // no sample overwrites another.
        wake.wait(guard, [this] { return !pending || stop; });
        if (stop)
            return;
        sample = data;
        pending = true;
        wake.notify_all();
        wake.wait(guard, [this] { return !pending || stop; });
    }
};

MotionManager::MotionManager()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    // The newest manager takes over. With A then B constructed, destroying A leaves B current, and
    // destroying B leaves null rather than going back to A.
    s_Current = this;
}

MotionManager::~MotionManager()
{
    // Must come before the guard below: it takes s_Lock itself, and the mutex is not recursive.
    StopAccelerometerUpdates();
    std::lock_guard<std::mutex> guard(s_Lock);
    if (s_Current == this)
        s_Current = nullptr;
}

bool MotionManager::IsAccelerometerAvailable() const
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return s_Readings.accelerometer;
}

bool MotionManager::IsGyroAvailable() const
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return s_Readings.gyro;
}

bool MotionManager::IsDeviceMotionAvailable() const
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return s_Readings.deviceMotion;
}

void MotionManager::StartAccelerometerUpdates(double interval, AccelerometerHandler handler)
{
    // The old worker is joined before the new one starts, so the two handlers never overlap.
    StopAccelerometerUpdates();
    m_Interval = interval;
    Queue* queue = new Queue(std::move(handler));
    std::lock_guard<std::mutex> guard(s_Lock);
    m_Queue = queue;
}

void MotionManager::StopAccelerometerUpdates()
{
    Queue* queue = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_Lock);
        queue = m_Queue;
        m_Queue = nullptr;
    }
    // Deleted outside s_Lock because this joins the worker, whose handler may be calling a method
    // that needs that lock.
    delete queue;
}

bool MotionManager::IsAccelerometerActive() const
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return m_Queue != nullptr;
}

void MotionManager::StartGyroUpdates(double interval)
{
    m_Interval = interval;
    m_Gyro = true;
}

void MotionManager::StartDeviceMotionUpdates(double interval)
{
    m_Interval = interval;
    m_DeviceMotion = true;
}

void MotionManager::StopGyroUpdates()
{
    m_Gyro = false;
}

void MotionManager::StopDeviceMotionUpdates()
{
    m_DeviceMotion = false;
}

MotionVector MotionManager::GetGyroRotationRate() const
{
    std::lock_guard<std::mutex> guard(s_Lock);
    // Reads as zero while the gyro is stopped, whatever rate was set; the stored rate shows again
    // after a start.
    return m_Gyro ? s_Readings.gyroRate : MotionVector{};
}

DeviceMotionData MotionManager::GetDeviceMotion() const
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return m_DeviceMotion ? s_Readings.motion : DeviceMotionData{};
}

MotionManager* MotionManager::Current()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return s_Current;
}

void OSMotionDeliverAcceleration(const MotionVector& acceleration, double timestamp)
{
    MotionManager::Queue* queue = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_Lock);
        queue = s_Current != nullptr ? s_Current->m_Queue : nullptr;
    }
    if (queue != nullptr)
        queue->Deliver(AccelerometerData{acceleration, timestamp});
}

void OSMotionSetGyro(const MotionVector& rotationRate)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Readings.gyroRate = rotationRate;
}

void OSMotionSetDeviceMotion(const DeviceMotionData& motion)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Readings.motion = motion;
}

void OSMotionSetAvailable(bool accelerometer, bool gyro, bool deviceMotion)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Readings.accelerometer = accelerometer;
    s_Readings.gyro = gyro;
    s_Readings.deviceMotion = deviceMotion;
}

void OSResetMotion()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    // Restores availability and zero readings only; the current manager, its queue and its active
    // flags stay as they are.
    s_Readings = Readings{};
}
