#pragma once
// The native side of OrvexEngine.CullingGroup, OrvexEngine.Gradient and
// OrvexEngine.TouchScreenKeyboard: script objects that own a native object
// (no engine object) through their first field. A null script object or a
// cleared field makes every call do nothing (the getters answer "" or
// false).
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>
#include <string>

class CullingGroup;
struct CullingGroupEvent;

// Makes the group's native culling group, which knows its script object.
void CullingGroup_CUSTOM_Init(ScriptingObjectPtr self);
void CullingGroup_CUSTOM_Dispose(ScriptingObjectPtr self);
void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObjectPtr self);
// The culling code's delivery: "SendEvents" of the script class through the
// script invocation (which reports an exception the handler raises).
void SendCullingGroupEventsToScript(CullingGroup& group, const CullingGroupEvent* events, int count);

void Gradient_CUSTOM_Init(ScriptingObjectPtr self);
void Gradient_CUSTOM_Cleanup(ScriptingObjectPtr self);

// The script side's opening arguments, by reference: five 32-bit words.
struct TouchScreenKeyboardHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
static_assert(sizeof(TouchScreenKeyboardHelperArguments) == 20);

// What one opening asked for; the keyboard itself is the platform's one.
struct TouchScreenKeyboardRecord
{
    int32_t keyboardType;
    uint8_t autocorrection;
    uint8_t multiline;
    uint8_t secure;
    uint8_t alert;
    std::string placeholder;
};

void TouchScreenKeyboard_CUSTOM_InternalConstructorHelper(ScriptingObjectPtr self,
                                                          TouchScreenKeyboardHelperArguments& arguments,
                                                          ScriptingStringPtr text, ScriptingStringPtr placeholder);
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self);
ScriptingStringPtr TouchScreenKeyboard_Get_Custom_PropText(ScriptingObjectPtr self);
void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringPtr text);
void TouchScreenKeyboard_Set_Custom_PropHideInput(bool hidden);
bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObjectPtr self);
void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObjectPtr self, bool active);
bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObjectPtr self);
bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObjectPtr self);

// Registers the three classes' calls and installs the culling groups'
// delivery.
void RegisterCullingGroupBindings();
