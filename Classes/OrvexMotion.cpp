/*
 * Moves motion sensor, game controller and location data into the engine's input state.
 * MotionStart creates one shared motion manager and MotionStop deletes it; in between, the
 * accelerometer arrives by callback while MotionReadGyro fetches the other readings when called.
 * GameControllersUpdate does nothing until LoadGameControllerFramework has found the framework.
 * Pause presses arrive separately through ControllerPauseHandler, which leaves a flag per
 * controller for the next update to use up. The location delegate is a single object that keeps
 * the last fix, the last heading and a status for each.
 */
#include "Classes/OrvexMotion.h"

#include "Classes/OrvexView.h"
#include "Platform/OS/GameControllers.h"
#include "Platform/OS/Motion.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/InputManager.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// Stopped by MotionStop; never torn down at exit, when its lock may be gone.
MotionManager* s_Motion = nullptr;
// Seconds between samples, handed over when MotionStart starts the gyroscope and device motion.
float s_GyroInterval = 1.0f / 60.0f;
bool s_ControllerLookupDone = false;
bool s_ControllersFound = false;
// Indexed by the controller's place in the connected list, so each access has to stay below
// kMaxControllers.
bool s_PauseFlags[kMaxControllers] = {};

struct ButtonElement
{
    ControllerElement element;
    // Serves twice: as the button number in the key names and as the axis index that gets the
    // element's value.
    int number;
    // False for the triggers, which are skipped on a controller that is not extended.
    bool basic;
};

// The numbers cover 4 to 15 once each. Axes 0 to 3 belong to the sticks and button 0 to pause, so
// a new entry must avoid those.
constexpr ButtonElement kButtons[] = {
    {ControllerElement::kDpadUp, 4, true},       {ControllerElement::kDpadRight, 5, true},
    {ControllerElement::kDpadDown, 6, true},     {ControllerElement::kDpadLeft, 7, true},
    {ControllerElement::kButtonA, 14, true},     {ControllerElement::kButtonB, 13, true},
    {ControllerElement::kButtonY, 12, true},     {ControllerElement::kButtonX, 15, true},
    {ControllerElement::kLeftShoulder, 8, true}, {ControllerElement::kRightShoulder, 9, true},
    {ControllerElement::kLeftTrigger, 10, false}, {ControllerElement::kRightTrigger, 11, false},
};

// Sets two keys for one button: for joystick 2 and button 14 they are "joystick 2 button 14" and
// "joystick button 14".
void SetButtonKeys(int joystick, int number, bool pressed)
{
    // Two ints of full length make at most 39 characters and the terminator, so neither name is
    // cut off.
    char name[48];
    std::snprintf(name, sizeof name, "joystick %d button %d", joystick, number);
    SetJoystickKey(GetJoystickKeyCode(name), pressed);
    std::snprintf(name, sizeof name, "joystick button %d", number);
    SetJoystickKey(GetJoystickKeyCode(name), pressed);
}

// Copies first because the rotation works in place on the three output values.
void Rotated(const MotionVector& v, float out[3])
{
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
    RotateVectorForOrientation(GetContentOrientation(), out[0], out[1], out[2]);
}
} // namespace

// May be called again while running: the gyroscope and device motion are then started with the
// current interval, and the accelerometer is left as it was.
void MotionStart()
{
    // Taken before the manager is made, since afterwards the pointer can no longer tell a first
    // start from a repeated one.
    const bool existed = s_Motion != nullptr;
    if (!existed)
        s_Motion = new MotionManager();
    if (GetGyroscopeUsedFlag())
    {
        if (s_Motion->IsGyroAvailable())
            s_Motion->StartGyroUpdates(s_GyroInterval);
        if (s_Motion->IsDeviceMotionAvailable())
            s_Motion->StartDeviceMotionUpdates(s_GyroInterval);
    }
    if (existed)
        return;
    // The lower bound of 1 also keeps the division away from zero. At 60 Hz the interval is 1.0 /
    // 60, about 0.0167 s.
    const int frequency = GetAccelerometerFrequency();
    if (s_Motion->IsAccelerometerAvailable() && frequency >= 1)
        s_Motion->StartAccelerometerUpdates(1.0 / frequency, &MotionReadAccelerometer);
}

void MotionStop()
{
    // Stopping twice, or without a start, does nothing.
    if (s_Motion == nullptr)
        return;
    s_Motion->StopGyroUpdates();
    s_Motion->StopDeviceMotionUpdates();
    s_Motion->StopAccelerometerUpdates();
    delete s_Motion;
    // Null makes MotionReadGyro publish default readings and lets the next MotionStart build a new
    // manager, accelerometer included.
    s_Motion = nullptr;
}

// Without data an event is still added, with zero acceleration at time 0. The error argument is
// not looked at.
void MotionReadAccelerometer(const AccelerometerData* data, bool)
{
    float a[3] = {};
    double timestamp = 0.0;
    if (data != nullptr)
    {
        Rotated(data->acceleration, a);
        timestamp = data->timestamp;
    }
    AddAccelerationEvent(a[0], a[1], a[2], timestamp);
}

void MotionReadGyro()
{
    // Published even when device motion is inactive, so default readings then replace the previous
    // ones instead of leaving old values standing.
    MotionReadings readings;
    if (s_Motion != nullptr && s_Motion->IsDeviceMotionActive())
    {
        Rotated(s_Motion->GetGyroRotationRate(), readings.gyroRotationRate);
        // One copy supplies all four fields below, so they describe the same sample.
        const DeviceMotionData motion = s_Motion->GetDeviceMotion();
        Rotated(motion.rotationRate, readings.motionRotationRate);
        Rotated(motion.userAcceleration, readings.userAcceleration);
        Rotated(motion.gravity, readings.gravity);
        for (int i = 0; i < 4; ++i)
            readings.attitude[i] = motion.attitude[i];
        RotateQuaternionForOrientation(GetContentOrientation(), readings.attitude);
    }
    SetMotionReadings(readings);
}

void SetGyroUpdateInterval(float seconds)
{
    // Only stored here; the sensors get it at the next MotionStart with the gyroscope flag set.
    s_GyroInterval = seconds;
}

void LoadGameControllerFramework()
{
    // The answer is kept even when it was no, so later calls do not ask again.
    if (s_ControllerLookupDone)
        return;
    s_ControllersFound = IsControllerFrameworkAvailable();
    s_ControllerLookupDone = true;
}

// Finds the slot by comparing pointers and toggles its flag, so two presses between two updates
// cancel each other out.
void ControllerPauseHandler(GameController* controller)
{
    for (int i = 0; i < GetConnectedControllerCount() && i < kMaxControllers; ++i)
        if (GetConnectedController(i) == controller)
            s_PauseFlags[i] = !s_PauseFlags[i];
}

void GameControllersUpdate()
{
    if (!s_ControllersFound)
        return;
    for (int i = 0; i < GetConnectedControllerCount(); ++i)
    {
        GameController* controller = GetConnectedController(i);
        // Joysticks count from 1: the controller at index 0 is joystick 1.
        const int joystick = i + 1;
        // Tested on each poll, so a controller connected later gets its handler the first time it
        // is seen, and a handler already set is kept.
        if (controller->GetPausedHandler() == nullptr)
            controller->SetPausedHandler(&ControllerPauseHandler);
        const bool extended = controller->IsExtended();
        if (extended)
        {
            SetJoystickAxis(joystick, 0, controller->GetValue(ControllerElement::kLeftStickX));
            // The vertical axes change sign: a stick value of 0.5 is stored as -0.5.
            SetJoystickAxis(joystick, 1, -controller->GetValue(ControllerElement::kLeftStickY));
            SetJoystickAxis(joystick, 2, controller->GetValue(ControllerElement::kRightStickX));
            SetJoystickAxis(joystick, 3, -controller->GetValue(ControllerElement::kRightStickY));
        }
        else
        {
            SetJoystickAxis(joystick, 0, controller->GetValue(ControllerElement::kDpadX));
            SetJoystickAxis(joystick, 1, -controller->GetValue(ControllerElement::kDpadY));
        }
        for (const ButtonElement& button : kButtons)
        {
            if (!extended && !button.basic)
                continue;
            SetButtonKeys(joystick, button.number, controller->IsPressed(button.element));
            // Truncated: a half-pressed trigger reads 0.
            SetJoystickAxis(joystick, button.number, std::trunc(controller->GetValue(button.element)));
        }
        // A pause press shows as button 0 held for one update. The flag is cleared right after it
        // is read, so the next update releases the button.
        const bool paused = i < kMaxControllers && s_PauseFlags[i];
        SetButtonKeys(joystick, 0, paused);
        if (i < kMaxControllers)
            s_PauseFlags[i] = false;
    }
}

void ResetGameControllerState()
{
    // GameControllersUpdate returns at once after this, until LoadGameControllerFramework runs
    // again.
    s_ControllerLookupDone = false;
    s_ControllersFound = false;
    for (bool& flag : s_PauseFlags)
        flag = false;
}

void SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManager())
        input->SetJoystickAxisValue(joystick, axis, value);
}

void SetJoystickKey(int keyCode, bool pressed)
{
    if (InputManager* input = GetInputManager())
        input->SetKeyState(keyCode, pressed);
}

int GetJoystickKeyCode(const std::string& name)
{
    return StringToKey(name);
}

LocationServiceDelegate& LocationServiceDelegate::Instance()
{
    static LocationServiceDelegate instance;
    return instance;
}

void LocationServiceDelegate::didUpdateLocations(const LocationFix* locations, int count)
{
    // An empty update leaves both the status and the last fix unchanged.
    if (locations == nullptr || count <= 0)
        return;
    locationStatus = 2;
    // Of several fixes the last in the array is kept: with three, the one at index 2.
    lastLocation = locations[count - 1];
}

void LocationServiceDelegate::didUpdateHeading(const HeadingFix& heading)
{
    const int orientation = GetContentOrientation();
    headingStatus = 2;
    lastHeading = heading;
    RotateVectorForOrientation(orientation, lastHeading.raw[0], lastHeading.raw[1], lastHeading.raw[2]);
    // Turns the heading with the content. A heading of 30 in orientation 3 becomes (30 + 360 -
    // 270) mod 360 = 120. The added 360 keeps the sum positive for headings from 0 up, which
    // matters because fmod keeps the sign of its first argument.
    const float offset = orientation == 2 ? -180.0f : orientation == 3 ? -270.0f : orientation == 4 ? -90.0f : 0.0f;
    lastHeading.magneticHeading = std::fmod(heading.magneticHeading + 360.0f + offset, 360.0f);
    lastHeading.trueHeading = std::fmod(heading.trueHeading + 360.0f + offset, 360.0f);
}

void LocationServiceDelegate::didFailWithError()
{
    // One error marks both services as failed; the last location and heading stay readable.
    locationStatus = 3;
    headingStatus = 3;
}
