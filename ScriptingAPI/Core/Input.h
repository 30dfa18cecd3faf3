// OrvexEngine.Input: keys, buttons, axes, the mouse, the accelerometer,
// touches and the text-input composition, all read from the engine (the
// native side checks codes and indices). OrvexEngine.Touch is one touch as
// the engine publishes it.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace OrvexEngine
{

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// The engine's touch record, word for word; filled and copied whole.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase; // 2 stationary, 3 ended, 4 canceled
    float m_Pressure;
    float m_MaximumPossiblePressure;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    int32_t get_tapCount() const { return m_TapCount; }
    int32_t get_phase() const { return m_Phase; }
};

static_assert(sizeof(Touch) == 48, "twelve 32-bit words");

class Input final : public System::Object
{
    ZELKOR_CLASS(Input, System::Object)

    static void Cctor() {}

    // Key code 0 is false; codes outside 1 to 569 raise ArgumentException.
    static bool GetKey(int32_t key) { return GetKeyInt(key); }
    static bool GetKeyDown(int32_t key) { return GetKeyDownInt(key); }
    static bool GetKeyUp(int32_t key) { return GetKeyUpInt(key); }

    static float GetAxis(System::String* axisName);
    static float GetAxisRaw(System::String* axisName);
    static bool GetButton(System::String* buttonName);
    static bool GetButtonDown(System::String* buttonName);
    static bool GetButtonUp(System::String* buttonName);

    // Buttons 0 to 6; others raise ArgumentException.
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);

    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static System::String* get_inputString();
    static Vector3 get_acceleration();

    // Index 0 to touchCount - 1; others raise ArgumentException. The table
    // changes only between frames, so indices stay valid within one.
    static Touch GetTouch(int32_t index);
    static int32_t get_touchCount();
    static bool get_touchAvailable() { return true; }

    static void set_imeCompositionMode(IMECompositionMode mode);
    static System::String* get_compositionString();
    static void set_compositionCursorPos(const Vector2& position);

private:
    static bool GetKeyInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    static bool GetKeyUpInt(int32_t key);
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::IMECompositionMode);
ZELKOR_VALUE_TYPE(OrvexEngine::Touch);
