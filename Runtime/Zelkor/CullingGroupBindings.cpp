/*
 * Connects three script classes to native state held through a pointer field of the script object.
 * Init or the constructor helper fills the field, and Dispose, Cleanup or Destroy empties it
 * before freeing what it pointed to, so later calls find null. Culling groups also work in the
 * other direction: the registered delivery function calls a script method with the group's events.
 * The keyboard functions forward to one keyboard shared by the platform, and a script object's
 * record merely decides whether its calls get through. RegisterCullingGroupBindings has to run
 * before scripts can reach any of this.
 */
#include "Runtime/Zelkor/CullingGroupBindings.h"

#include "Runtime/Platform/iOS/Keyboard.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/RenderLoops/CullingGroup.h"
#include "Runtime/Zelkor/NativeHandleField.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <memory>

// Stops the build when a change to Gradient alters its size.
static_assert(sizeof(Gradient) == 68);

// ---- CullingGroup ----

void CullingGroup_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    // A second Init keeps the existing group and its state, unlike Gradient's, which starts
    // afresh.
    if (NativeHandleField(self) != nullptr)
        return;
    CullingGroup* group = ORVEX_NEW(kMemCulling, CullingGroup);
    // The back pointer is what SendCullingGroupEventsToScript uses to find the script side; a
    // group without one delivers nothing.
    group->SetScriptObject(self);
    NativeHandleField(self) = group;
}

void CullingGroup_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    CullingGroup* group = NativeHandleOf<CullingGroup>(self);
    if (group == nullptr)
        return;
    // Cleared first: a second call finds nothing, and no event reaches a freed group.
    NativeHandleField(self) = nullptr;
    group->SetScriptObject(nullptr);
    // Has to name the same memory label as the ORVEX_NEW in Init.
    ORVEX_DELETE(kMemCulling, group);
}

void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObjectPtr self)
{
    LogError("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will "
             "likely result in a crash.");
    // The group is still freed after the message. If Dispose had already run, the field is null
    // and this does nothing more.
    CullingGroup_CUSTOM_Dispose(self);
}

// Events are dropped silently while the group has no script object, the scripting manager is
// absent or the script method can't be found.
void SendCullingGroupEventsToScript(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    ScriptingObjectPtr script = group.GetScriptObject();
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (script == nullptr || manager == nullptr)
        return;
    ScriptingMethodPtr method = manager->CommonMethod("CullingGroup", "SendEvents");
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.AddObject(script);
    // The events go as a bare address with a count, and nothing here copies them, so the script
    // must read them before the invocation returns. The cast only fits the parameter type.
    invocation.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.AddInt(count);
    invocation.Invoke();
}

// ---- Gradient ----

void Gradient_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    // A second Init replaces the gradient instead of leaking it.
    delete static_cast<Gradient*>(NativeHandleField(self));
    NativeHandleField(self) = new Gradient();
}

void Gradient_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    Gradient* gradient = NativeHandleOf<Gradient>(self);
    if (gradient == nullptr)
        return;
    // Cleared first, so a second call frees nothing.
    NativeHandleField(self) = nullptr;
    delete gradient;
}

// ---- TouchScreenKeyboard ----

namespace
{
// Tells whether this script object has opened the keyboard and not been destroyed since. The
// record's contents don't matter here: two objects with records both see the same platform
// keyboard.
bool HasRecord(ScriptingObjectPtr self)
{
    return NativeHandleOf<TouchScreenKeyboardRecord>(self) != nullptr;
}
} // namespace

// Converts the script's arguments into a record, creates and shows the keyboard, and only then
// stores the record in the object. The initial text goes to the keyboard alone and is not kept in
// the record, since later reads ask the keyboard itself.
void TouchScreenKeyboard_CUSTOM_InternalConstructorHelper(ScriptingObjectPtr self,
                                                          TouchScreenKeyboardHelperArguments& arguments,
                                                          ScriptingStringPtr text, ScriptingStringPtr placeholder)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    // Owned here until stored: a failing step frees it and leaves the field alone.
    auto record = std::make_unique<TouchScreenKeyboardRecord>();
    const std::string initialText = ScriptingStringToCpp(text);
    record->keyboardType = int32_t(arguments.keyboardType);
    // The flags arrive as 32-bit words and are stored as bytes, so they are compared rather than
    // narrowed: a word of 256 becomes 1 here, while a plain cast to a byte would give 0.
    record->autocorrection = arguments.autocorrection != 0 ? 1 : 0;
    record->multiline = arguments.multiline != 0 ? 1 : 0;
    record->secure = arguments.secure != 0 ? 1 : 0;
    record->alert = arguments.alert != 0 ? 1 : 0;
    record->placeholder = ScriptingStringToCpp(placeholder);
    KeyboardCreate(record->keyboardType, record->autocorrection != 0, record->multiline != 0, record->secure != 0,
                   record->alert != 0, initialText, record->placeholder);
    RequestKeyboardShow();
    // A second opening on one object replaces its record.
    delete static_cast<TouchScreenKeyboardRecord*>(NativeHandleField(self));
    // Ownership passes to the script object; from here Destroy or another opening frees the
    // record.
    NativeHandleField(self) = record.release();
}

// Frees the record only. The keyboard is not hidden by this, but the object's getters then answer
// empty or false and its setters do nothing.
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    auto* record = NativeHandleOf<TouchScreenKeyboardRecord>(self);
    if (record == nullptr)
        return;
    NativeHandleField(self) = nullptr;
    delete record;
}

ScriptingStringPtr TouchScreenKeyboard_Get_Custom_PropText(ScriptingObjectPtr self)
{
    // Kept as one expression so that a string returned by value lives until ScriptingStringNew has
    // read its characters.
    return ScriptingStringNew(HasRecord(self) ? KeyboardGetText().c_str() : "");
}

void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    if (HasRecord(self))
        KeyboardSetText(ScriptingStringToCpp(text));
}

// Takes no script object, so it applies to the shared keyboard whether or not any record exists.
void TouchScreenKeyboard_Set_Custom_PropHideInput(bool hidden)
{
    KeyboardSetInputHidden(hidden);
}

bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObjectPtr self)
{
    return HasRecord(self) && KeyboardIsActive();
}

void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObjectPtr self, bool active)
{
    if (!HasRecord(self))
        return;
    if (active)
        KeyboardShow();
    else
        KeyboardHide();
}

bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObjectPtr self)
{
    return HasRecord(self) && KeyboardIsDone();
}

bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObjectPtr self)
{
    return HasRecord(self) && KeyboardWasCanceled();
}

// The strings must match the script classes' method names exactly, as the calls are bound by name.
void RegisterCullingGroupBindings()
{
    RegisterInternalCall("OrvexEngine.CullingGroup::Init", &CullingGroup_CUSTOM_Init);
    RegisterInternalCall("OrvexEngine.CullingGroup::Dispose", &CullingGroup_CUSTOM_Dispose);
    RegisterInternalCall("OrvexEngine.CullingGroup::FinalizerFailure", &CullingGroup_CUSTOM_FinalizerFailure);
    // Not a call from script but the hook through which the culling code reaches the delivery
    // function above.
    SetCullingGroupSendEvents(&SendCullingGroupEventsToScript);

    RegisterInternalCall("OrvexEngine.Gradient::Init", &Gradient_CUSTOM_Init);
    RegisterInternalCall("OrvexEngine.Gradient::Cleanup", &Gradient_CUSTOM_Cleanup);

    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                         &TouchScreenKeyboard_CUSTOM_InternalConstructorHelper);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::Destroy", &TouchScreenKeyboard_CUSTOM_Destroy);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::get_text", &TouchScreenKeyboard_Get_Custom_PropText);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::set_text", &TouchScreenKeyboard_Set_Custom_PropText);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::set_hideInput",
                         &TouchScreenKeyboard_Set_Custom_PropHideInput);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::get_active", &TouchScreenKeyboard_Get_Custom_PropActive);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::set_active", &TouchScreenKeyboard_Set_Custom_PropActive);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::get_done", &TouchScreenKeyboard_Get_Custom_PropDone);
    RegisterInternalCall("OrvexEngine.TouchScreenKeyboard::get_wasCanceled",
                         &TouchScreenKeyboard_Get_Custom_PropWasCanceled);
}
