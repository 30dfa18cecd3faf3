/*
 * Passes the script Display class's calls on to the native display functions and sends the list of
 * displays back to the scripts. Scripts identify a display by its native handle carried as a
 * pointer-sized value, which they receive in the delivered list and hand back in later calls.
 * DeliverDeferredDisplayEvents sends the list if it has not gone out yet or the displays changed,
 * and after a change also fires the script event. One flag remembers whether the list was
 * delivered, and ResetDisplayListDelivery clears it to force another delivery.
 */
#include "Runtime/Zelkor/DisplayBindings.h"

#include "Runtime/Platform/iOS/DisplayManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"

namespace
{
// Becomes true only after the list was handed to the script method, so a delivery that found no
// method or class is tried again next time.
bool s_ListSent = false;

// Undoes the cast made when the list was built. The value is not looked up or checked here.
NativeDisplayHandle Handle(void* nativeDisplay)
{
    return reinterpret_cast<NativeDisplayHandle>(nativeDisplay);
}

void Display_CUSTOM_GetSystemExtImpl(void* nativeDisplay, int* width, int* height)
{
    GetDisplayExtents(Handle(nativeDisplay), width, height);
}

void Display_CUSTOM_SetRenderingResolutionImpl(void* nativeDisplay, int width, int height)
{
    SetDisplayRenderingResolution(Handle(nativeDisplay), width, height);
}

int Display_CUSTOM_ActivateDisplayImpl(void* nativeDisplay, int width, int height, int refreshRate)
{
    return DisplayActivate(Handle(nativeDisplay), width, height, refreshRate);
}

int Display_CUSTOM_SetParamsImpl(void* nativeDisplay, int width, int height, int x, int y)
{
    return DisplaySetParams(Handle(nativeDisplay), width, height, x, y);
}

ScriptingMethodPtr CommonDisplayMethod(const char* name)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->CommonMethod("Display", name) : nullptr;
}
} // namespace

void Display_CUSTOM_GetRenderingExtImpl(void* nativeDisplay, int* width, int* height)
{
    // The rendering size is the system size on this device.
    GetDisplayExtents(Handle(nativeDisplay), width, height);
}

void Display_CUSTOM_GetRenderingBuffersImpl(void* nativeDisplay, ScriptRenderBuffer* color, ScriptRenderBuffer* depth)
{
    // Both start at 0, so a handle that the call leaves unset reaches the script as a null buffer
    // pointer.
    std::uintptr_t colorHandle = 0, depthHandle = 0;
    GetDisplayRenderingBuffers(Handle(nativeDisplay), &colorHandle, &depthHandle);
    // Either output may be null, and the other one is still filled.
    if (color != nullptr)
        color->bufferPtr = reinterpret_cast<void*>(colorHandle);
    if (depth != nullptr)
        depth->bufferPtr = reinterpret_cast<void*>(depthHandle);
}

int Display_CUSTOM_RelativeMouseAtImpl(int x, int y, int* relativeX, int* relativeY)
{
    return DisplayRelativeMouseAt(x, y, relativeX, relativeY);
}

// Builds a script array with one IntPtr per display, in the manager's order, and passes it to the
// script class. With no displays an empty array is still sent and counts as delivered.
void UpdateDisplayListInScripts()
{
    ScriptingMethodPtr method = CommonDisplayMethod("RecreateDisplayList");
    ScriptingClassPtr intPtr = ScriptingClassFromName(ScriptingGetCorlib(), "System", "IntPtr");
    if (method == nullptr || intPtr == nullptr)
        return;
    const std::vector<NativeDisplayHandle>& handles = GetDisplayManager().GetDisplayHandles();
    ScriptingArrayPtr array = ScriptingArrayNew(intPtr, intptr_t(handles.size()));
    // Elements are written in place as raw pointers, which fits because IntPtr is pointer-sized.
    // Two displays fill elements 0 and 1.
    for (size_t i = 0; i < handles.size(); ++i)
        *static_cast<void**>(ScriptingArrayElementAddress(array, intptr_t(i), sizeof(void*))) =
            reinterpret_cast<void*>(handles[i]);
    ScriptingInvocation invocation(method);
    invocation.AddArray(array);
    invocation.Invoke();
    s_ListSent = true;
}

void DeliverDeferredDisplayEvents()
{
    // Taken into a variable first: inside the condition below, a list not yet sent would skip the
    // call and the change would go unnoticed in this round.
    const bool changed = GetDisplayManager().TakeDisplayChange();
    // The list goes before the event, so that script handlers already see the new displays. On a
    // first delivery without a change the list is sent and no event follows.
    if (!s_ListSent || changed)
        UpdateDisplayListInScripts();
    if (!changed)
        return;
    if (ScriptingMethodPtr method = CommonDisplayMethod("FireDisplaysUpdated"))
        ScriptingInvocation(method).Invoke();
}

void ResetDisplayListDelivery()
{
    // Affects only the list: the next delivery sends it again, but the event still needs a display
    // change.
    s_ListSent = false;
}

void RegisterDisplayBindings()
{
    RegisterInternalCall("OrvexEngine.Display::GetSystemExtImpl", &Display_CUSTOM_GetSystemExtImpl);
    RegisterInternalCall("OrvexEngine.Display::GetRenderingExtImpl", &Display_CUSTOM_GetRenderingExtImpl);
    RegisterInternalCall("OrvexEngine.Display::GetRenderingBuffersImpl", &Display_CUSTOM_GetRenderingBuffersImpl);
    RegisterInternalCall("OrvexEngine.Display::SetRenderingResolutionImpl", &Display_CUSTOM_SetRenderingResolutionImpl);
    RegisterInternalCall("OrvexEngine.Display::ActivateDisplayImpl", &Display_CUSTOM_ActivateDisplayImpl);
    RegisterInternalCall("OrvexEngine.Display::SetParamsImpl", &Display_CUSTOM_SetParamsImpl);
    RegisterInternalCall("OrvexEngine.Display::RelativeMouseAtImpl", &Display_CUSTOM_RelativeMouseAtImpl);
}
