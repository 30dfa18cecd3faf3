#include "Runtime/Zelkor/InputBindings.h"

#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <string>

namespace
{
constexpr int kFirstMouseButtonKey = 323;
constexpr unsigned kMouseButtonCount = 7;

// False for code 0, which names no key.
bool CheckKeyCode(int key)
{
    if (key == 0)
        return false;
    if (key < 1 || key >= kKeyCodeCount)
        RaiseArgumentException("Invalid KeyCode enum.");
    return true;
}

int MouseButtonKey(int button)
{
    if (static_cast<unsigned>(button) >= kMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
    return kFirstMouseButtonKey + button;
}

ScriptingStringPtr NewString(const std::string& text)
{
    return ScriptingStringNewLength(text.data(), static_cast<uint32_t>(text.size()));
}
} // namespace

bool Input_CUSTOM_GetKeyInt(int key)
{
    const InputManager* input = GetInputManager();
    return CheckKeyCode(key) && input && input->GetKey(key);
}

bool Input_CUSTOM_GetKeyDownInt(int key)
{
    const InputManager* input = GetInputManager();
    return CheckKeyCode(key) && input && input->GetKeyDown(key);
}

bool Input_CUSTOM_GetKeyUpInt(int key)
{
    const InputManager* input = GetInputManager();
    return CheckKeyCode(key) && input && input->GetKeyUp(key);
}

bool Input_CUSTOM_GetMouseButton(int button)
{
    const int key = MouseButtonKey(button);
    const InputManager* input = GetInputManager();
    return input && input->GetKey(key);
}

bool Input_CUSTOM_GetMouseButtonDown(int button)
{
    const int key = MouseButtonKey(button);
    const InputManager* input = GetInputManager();
    return input && input->GetKeyDown(key);
}

bool Input_CUSTOM_GetMouseButtonUp(int button)
{
    const int key = MouseButtonKey(button);
    const InputManager* input = GetInputManager();
    return input && input->GetKeyUp(key);
}

float Input_CUSTOM_GetAxis(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input ? input->GetAxis(ScriptingStringToCppFromArgument(name)) : 0.0f;
}

float Input_CUSTOM_GetAxisRaw(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input ? input->GetAxisRaw(ScriptingStringToCppFromArgument(name)) : 0.0f;
}

bool Input_CUSTOM_GetButton(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input && input->GetButton(ScriptingStringToCppFromArgument(name));
}

bool Input_CUSTOM_GetButtonDown(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input && input->GetButtonDown(ScriptingStringToCppFromArgument(name));
}

bool Input_CUSTOM_GetButtonUp(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManager();
    return input && input->GetButtonUp(ScriptingStringToCppFromArgument(name));
}

void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f& result)
{
    const InputManager* input = GetInputManager();
    result = input ? Vector3f(input->mousePosition[0], input->mousePosition[1], 0.0f) : Vector3f(0, 0, 0);
}

void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2f& result)
{
    const InputManager* input = GetInputManager();
    result = input ? Vector2f(input->scrollDelta[0], input->scrollDelta[1]) : Vector2f(0, 0);
}

bool Input_Get_Custom_PropMousePresent()
{
    return IsMousePresent();
}

ScriptingStringPtr Input_Get_Custom_PropInputString()
{
    const InputManager* input = GetInputManager();
    return NewString(input ? input->inputString : std::string());
}

void Input_CUSTOM_INTERNAL_get_acceleration(Vector3f& result)
{
    const AccelerationReading reading = GetLastAcceleration();
    result = Vector3f(reading.x, reading.y, reading.z);
}

TouchRecord Input_CUSTOM_GetTouch(int index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    TouchRecord touch;
    if (!GetTouch(static_cast<uint32_t>(index), touch))
        RaiseOrvexException("Internal error.");
    return touch;
}

int Input_Get_Custom_PropTouchCount()
{
    return static_cast<int>(GetTouchCount());
}

void Input_Set_Custom_PropImeCompositionMode(int mode)
{
    if (InputManager* input = GetInputManager())
        input->imeCompositionMode = mode;
}

ScriptingStringPtr Input_Get_Custom_PropCompositionString()
{
    const InputManager* input = GetInputManager();
    return NewString(input ? input->compositionString : std::string());
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f& position)
{
    if (InputManager* input = GetInputManager())
    {
        input->compositionCursorPos[0] = position.x;
        input->compositionCursorPos[1] = position.y;
    }
}

void RegisterInputBindings()
{
    RegisterInternalCall("OrvexEngine.Input::GetKeyInt", &Input_CUSTOM_GetKeyInt);
    RegisterInternalCall("OrvexEngine.Input::GetKeyDownInt", &Input_CUSTOM_GetKeyDownInt);
    RegisterInternalCall("OrvexEngine.Input::GetKeyUpInt", &Input_CUSTOM_GetKeyUpInt);
    RegisterInternalCall("OrvexEngine.Input::GetMouseButton", &Input_CUSTOM_GetMouseButton);
    RegisterInternalCall("OrvexEngine.Input::GetMouseButtonDown", &Input_CUSTOM_GetMouseButtonDown);
    RegisterInternalCall("OrvexEngine.Input::GetMouseButtonUp", &Input_CUSTOM_GetMouseButtonUp);
    RegisterInternalCall("OrvexEngine.Input::GetAxis", &Input_CUSTOM_GetAxis);
    RegisterInternalCall("OrvexEngine.Input::GetAxisRaw", &Input_CUSTOM_GetAxisRaw);
    RegisterInternalCall("OrvexEngine.Input::GetButton", &Input_CUSTOM_GetButton);
    RegisterInternalCall("OrvexEngine.Input::GetButtonDown", &Input_CUSTOM_GetButtonDown);
    RegisterInternalCall("OrvexEngine.Input::GetButtonUp", &Input_CUSTOM_GetButtonUp);
    RegisterInternalCall("OrvexEngine.Input::INTERNAL_get_mousePosition", &Input_CUSTOM_INTERNAL_get_mousePosition);
    RegisterInternalCall("OrvexEngine.Input::INTERNAL_get_mouseScrollDelta",
                         &Input_CUSTOM_INTERNAL_get_mouseScrollDelta);
    RegisterInternalCall("OrvexEngine.Input::get_mousePresent", &Input_Get_Custom_PropMousePresent);
    RegisterInternalCall("OrvexEngine.Input::get_inputString", &Input_Get_Custom_PropInputString);
    RegisterInternalCall("OrvexEngine.Input::INTERNAL_get_acceleration", &Input_CUSTOM_INTERNAL_get_acceleration);
    RegisterInternalCall("OrvexEngine.Input::GetTouch", &Input_CUSTOM_GetTouch);
    RegisterInternalCall("OrvexEngine.Input::get_touchCount", &Input_Get_Custom_PropTouchCount);
    RegisterInternalCall("OrvexEngine.Input::set_imeCompositionMode", &Input_Set_Custom_PropImeCompositionMode);
    RegisterInternalCall("OrvexEngine.Input::get_compositionString", &Input_Get_Custom_PropCompositionString);
    RegisterInternalCall("OrvexEngine.Input::INTERNAL_set_compositionCursorPos",
                         &Input_CUSTOM_INTERNAL_set_compositionCursorPos);
}
