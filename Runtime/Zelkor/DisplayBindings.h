#pragma once
// The native side of OrvexEngine.Display: each binding hands the display's
// native handle and its arguments to the device's display manager
// (Runtime/Platform/iOS/DisplayManager.h). A handle the manager does not
// know writes zeros and makes nothing.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

// The script side's RenderBuffer: only the handle word is written here.
struct ScriptRenderBuffer
{
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

void Display_CUSTOM_GetRenderingExtImpl(void* nativeDisplay, int* width, int* height);
void Display_CUSTOM_GetRenderingBuffersImpl(void* nativeDisplay, ScriptRenderBuffer* color, ScriptRenderBuffer* depth);
int Display_CUSTOM_RelativeMouseAtImpl(int x, int y, int* relativeX, int* relativeY);

// Hands the manager's display handles to Display.RecreateDisplayList.
void UpdateDisplayListInScripts();
// The display part of the shell's deferred platform events (its step
// DeliverDeferredPlatformEvents calls it once per frame): the first call
// sends the list; a recorded display change sends it again and raises
// Display.FireDisplaysUpdated.
void DeliverDeferredDisplayEvents();
// Tests: the next step sends the list again.
void ResetDisplayListDelivery();

void RegisterDisplayBindings();
