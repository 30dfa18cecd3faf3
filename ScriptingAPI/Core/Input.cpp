/*
 * Carries script questions about keys, axes, buttons, the mouse, touches and text input to the
 * engine, and two input-method settings the other way. The functions here keep no input state;
 * their local statics hold just the bound engine calls. Numbers, flags and strings come back as
 * return values, vectors through a reference that the engine fills, and a touch as a whole record.
 */
#include "ScriptingAPI/Core/Input.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::IMECompositionMode, "OrvexEngine", "IMECompositionMode", "OrvexEngine")
{
    using OrvexEngine::IMECompositionMode;
    b.Value("Auto", IMECompositionMode::Auto).Value("On", IMECompositionMode::On).Value("Off", IMECompositionMode::Off);
}

// Nine fields are registered but only four getters. The engine writes a Touch as one record, so
// the order and types of its fields have to agree with the engine's.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Touch, "OrvexEngine", "Touch", "OrvexEngine")
{
    ZELKOR_FIELD(m_FingerId, Private);
    ZELKOR_FIELD(m_Position, Private);
    ZELKOR_FIELD(m_RawPosition, Private);
    ZELKOR_FIELD(m_PositionDelta, Private);
    ZELKOR_FIELD(m_TimeDelta, Private);
    ZELKOR_FIELD(m_TapCount, Private);
    ZELKOR_FIELD(m_Phase, Private);
    ZELKOR_FIELD(m_Pressure, Private);
    ZELKOR_FIELD(m_MaximumPossiblePressure, Private);
    ZELKOR_METHOD(get_fingerId);
    ZELKOR_METHOD(get_position);
    ZELKOR_METHOD(get_tapCount);
    ZELKOR_METHOD(get_phase);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Input, "OrvexEngine", "Input", "OrvexEngine")
{
    // Goes in through its own call and not through the method list, because it is the class's
    // static constructor.
    b.StaticConstructor<&Input::Cctor>();
    // Scripts see the names GetKey, GetKeyDown and GetKeyUp; the Int forms defined below are not
    // registered.
    ZELKOR_METHOD(GetKey);
    ZELKOR_METHOD(GetKeyDown);
    ZELKOR_METHOD(GetKeyUp);
    ZELKOR_METHOD(GetAxis);
    ZELKOR_METHOD(GetAxisRaw);
    ZELKOR_METHOD(GetButton);
    ZELKOR_METHOD(GetButtonDown);
    ZELKOR_METHOD(GetButtonUp);
    ZELKOR_METHOD(GetMouseButton);
    ZELKOR_METHOD(GetMouseButtonDown);
    ZELKOR_METHOD(GetMouseButtonUp);
    ZELKOR_METHOD(get_mousePosition);
    ZELKOR_METHOD(get_mouseScrollDelta);
    ZELKOR_METHOD(get_mousePresent);
    ZELKOR_METHOD(get_inputString);
    ZELKOR_METHOD(get_acceleration);
    ZELKOR_METHOD(GetTouch);
    ZELKOR_METHOD(get_touchCount);
    ZELKOR_METHOD(get_touchAvailable);
    ZELKOR_METHOD(set_imeCompositionMode);
    ZELKOR_METHOD(get_compositionString);
    ZELKOR_METHOD(set_compositionCursorPos);
}

namespace OrvexEngine
{

using zelkor::InternalCall;

// The key crosses to the engine as a plain int32_t, and the engine entry carries the same Int
// suffix. The down and up forms below follow the same pattern, each with an entry of its own.
bool Input::GetKeyInt(int32_t key)
{
    static InternalCall<bool(int32_t)> s_Call("OrvexEngine.Input::GetKeyInt", zelkor::kStaticCall);
    return s_Call(key);
}

bool Input::GetKeyDownInt(int32_t key)
{
    static InternalCall<bool(int32_t)> s_Call("OrvexEngine.Input::GetKeyDownInt", zelkor::kStaticCall);
    return s_Call(key);
}

bool Input::GetKeyUpInt(int32_t key)
{
    static InternalCall<bool(int32_t)> s_Call("OrvexEngine.Input::GetKeyUpInt", zelkor::kStaticCall);
    return s_Call(key);
}

float Input::GetAxis(System::String* axisName)
{
    static InternalCall<float(System::String*)> s_Call("OrvexEngine.Input::GetAxis", zelkor::kStaticCall);
    return s_Call(axisName);
}

// A separate engine entry: the raw value is not derived from GetAxis, nor the other way round.
float Input::GetAxisRaw(System::String* axisName)
{
    static InternalCall<float(System::String*)> s_Call("OrvexEngine.Input::GetAxisRaw", zelkor::kStaticCall);
    return s_Call(axisName);
}

// These three find a button by its name, the mouse forms below by a number. The string is passed
// on as it comes.
bool Input::GetButton(System::String* buttonName)
{
    static InternalCall<bool(System::String*)> s_Call("OrvexEngine.Input::GetButton", zelkor::kStaticCall);
    return s_Call(buttonName);
}

bool Input::GetButtonDown(System::String* buttonName)
{
    static InternalCall<bool(System::String*)> s_Call("OrvexEngine.Input::GetButtonDown", zelkor::kStaticCall);
    return s_Call(buttonName);
}

bool Input::GetButtonUp(System::String* buttonName)
{
    static InternalCall<bool(System::String*)> s_Call("OrvexEngine.Input::GetButtonUp", zelkor::kStaticCall);
    return s_Call(buttonName);
}

bool Input::GetMouseButton(int32_t button)
{
    static InternalCall<bool(int32_t)> s_Call("OrvexEngine.Input::GetMouseButton", zelkor::kStaticCall);
    return s_Call(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    static InternalCall<bool(int32_t)> s_Call("OrvexEngine.Input::GetMouseButtonDown", zelkor::kStaticCall);
    return s_Call(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    static InternalCall<bool(int32_t)> s_Call("OrvexEngine.Input::GetMouseButtonUp", zelkor::kStaticCall);
    return s_Call(button);
}

// The engine entry has the INTERNAL_ prefix and returns nothing: it fills the vector through the
// reference. The result is therefore a local that is read only after the call. The name and the
// void signature belong together; binding the plain getter's name or a returned Vector3 would not
// match this entry.
Vector3 Input::get_mousePosition()
{
    static InternalCall<void(Vector3&)> s_Call("OrvexEngine.Input::INTERNAL_get_mousePosition", zelkor::kStaticCall);
    Vector3 result;
    s_Call(result);
    return result;
}

// The same pattern as get_mousePosition, with a vector of two components.
Vector2 Input::get_mouseScrollDelta()
{
    static InternalCall<void(Vector2&)> s_Call("OrvexEngine.Input::INTERNAL_get_mouseScrollDelta", zelkor::kStaticCall);
    Vector2 result;
    s_Call(result);
    return result;
}

bool Input::get_mousePresent()
{
    static InternalCall<bool()> s_Call("OrvexEngine.Input::get_mousePresent", zelkor::kStaticCall);
    return s_Call();
}

System::String* Input::get_inputString()
{
    static InternalCall<System::String*()> s_Call("OrvexEngine.Input::get_inputString", zelkor::kStaticCall);
    return s_Call();
}

// Also filled through a reference, so the call has to come before the return reads the result.
Vector3 Input::get_acceleration()
{
    static InternalCall<void(Vector3&)> s_Call("OrvexEngine.Input::INTERNAL_get_acceleration", zelkor::kStaticCall);
    Vector3 result;
    s_Call(result);
    return result;
}

// Unlike the vector getters, this is declared as returning its value, and no local is needed. The
// index is passed on without being compared with get_touchCount.
Touch Input::GetTouch(int32_t index)
{
    // The engine writes the whole record through the result address.
    static InternalCall<Touch(int32_t)> s_Call("OrvexEngine.Input::GetTouch", zelkor::kStaticCall);
    return s_Call(index);
}

int32_t Input::get_touchCount()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.Input::get_touchCount", zelkor::kStaticCall);
    return s_Call();
}

// The enum itself is part of the call's signature, so its underlying type has to agree with what
// the engine reads.
void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    static InternalCall<void(IMECompositionMode)> s_Call("OrvexEngine.Input::set_imeCompositionMode",
                                                         zelkor::kStaticCall);
    s_Call(mode);
}

System::String* Input::get_compositionString()
{
    static InternalCall<System::String*()> s_Call("OrvexEngine.Input::get_compositionString", zelkor::kStaticCall);
    return s_Call();
}

// The position arrives as a const reference, but the engine signature takes a plain Vector2&, to
// which a const object does not bind. ByRef supplies the argument in the form the call accepts.
void Input::set_compositionCursorPos(const Vector2& position)
{
    static InternalCall<void(Vector2&)> s_Call("OrvexEngine.Input::INTERNAL_set_compositionCursorPos",
                                               zelkor::kStaticCall);
    s_Call(detail::ByRef(position));
}

} // namespace OrvexEngine
