#pragma once
// The native side of OrvexEngine.Input: the input manager's keys, buttons,
// axes, mouse and text, the published touch table and the accelerometer.
// Main thread only; the state changes between frames, never while scripts
// run. Without an input manager every query reads as nothing pressed.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

// Key codes 1 to 569; 0 is false; anything else raises ArgumentException
// "Invalid KeyCode enum.".
bool Input_CUSTOM_GetKeyInt(int key);
bool Input_CUSTOM_GetKeyDownInt(int key);
bool Input_CUSTOM_GetKeyUpInt(int key);

// Buttons 0 to 6 (key codes 323 to 329); anything else raises
// ArgumentException "Invalid mouse button index.".
bool Input_CUSTOM_GetMouseButton(int button);
bool Input_CUSTOM_GetMouseButtonDown(int button);
bool Input_CUSTOM_GetMouseButtonUp(int button);

// The named virtual axes and buttons; a null name reads as "".
float Input_CUSTOM_GetAxis(ScriptingStringPtr name);
float Input_CUSTOM_GetAxisRaw(ScriptingStringPtr name);
bool Input_CUSTOM_GetButton(ScriptingStringPtr name);
bool Input_CUSTOM_GetButtonDown(ScriptingStringPtr name);
bool Input_CUSTOM_GetButtonUp(ScriptingStringPtr name);

void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f& result);
void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2f& result);
bool Input_Get_Custom_PropMousePresent();
ScriptingStringPtr Input_Get_Custom_PropInputString();
void Input_CUSTOM_INTERNAL_get_acceleration(Vector3f& result);

// The record at index of the published table; ArgumentException "Index out
// of bounds." outside it.
TouchRecord Input_CUSTOM_GetTouch(int index);
int Input_Get_Custom_PropTouchCount();

void Input_Set_Custom_PropImeCompositionMode(int mode);
ScriptingStringPtr Input_Get_Custom_PropCompositionString();
void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f& position);

void RegisterInputBindings();
