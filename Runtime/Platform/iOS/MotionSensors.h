#pragma once
// The accelerometer's latest reading (in g, already turned to the screen's
// axes). The sensor delivers on a queue of its own, so reads and writes are
// locked. Until the platform's motion sensors feed it, readings arrive
// through SetLastAcceleration (tests and replays act as the sensor).

struct AccelerationReading
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

AccelerationReading GetLastAcceleration();
void SetLastAcceleration(const AccelerationReading& reading);
