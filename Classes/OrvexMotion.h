#pragma once
// The motion sensors, location updates and game controllers in the
// engine's input state. The accelerometer runs on the motion source's
// queue into the acceleration events; the gyroscope and device motion are
// read once a frame; controllers are polled at the end of every touch frame
// into joystick keys and axes. Vectors follow the content orientation.
#include <string>

struct AccelerometerData;
class GameController;

// Graphics start-up: the queue and the manager, the accelerometer at the
// player's frequency (not at all below 1 Hz), the gyroscope only when the
// build enables it.
void MotionStart();
void MotionStop();
void MotionReadAccelerometer(const AccelerometerData* data, bool error);
// Per running frame, before the touch frame.
void MotionReadGyro();
// The gyroscope and device motion's update interval (seconds).
void SetGyroUpdateInterval(float seconds);

// Once at start-up; the controllers are read only when it found them.
void LoadGameControllerFramework();
void GameControllersUpdate();
void ControllerPauseHandler(GameController* controller);
// Tests: framework not looked for, pause flags clear.
void ResetGameControllerState();

// Input-manager glue.
void SetJoystickAxis(int joystick, int axis, float value);
void SetJoystickKey(int keyCode, bool pressed);
int GetJoystickKeyCode(const std::string& name);

// Location updates: statuses 0 stopped, 1 initializing, 2 running, 3 failed.
struct LocationFix
{
    double timestamp = 0.0; // seconds since 1970
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};

struct HeadingFix
{
    float magneticHeading = 0.0f;
    float trueHeading = 0.0f;
    float raw[3] = {};
    double timestamp = 0.0;
};

class LocationServiceDelegate
{
public:
    static LocationServiceDelegate& Instance();
    void didUpdateLocations(const LocationFix* locations, int count);
    void didUpdateHeading(const HeadingFix& heading);
    bool shouldDisplayHeadingCalibration() const { return false; }
    void didFailWithError();

    int locationStatus = 0;
    int headingStatus = 0;
    float desiredAccuracy = 1000.0f;
    float distanceFilter = 500.0f;
    LocationFix lastLocation;
    HeadingFix lastHeading;
};
