#pragma once
// The callbacks native plug-ins hand the engine: a render event the
// graphics device dispatches and the audio effects the audio module asks
// for. Process-wide, in registration order.
#include <vector>

struct NativePluginCallbacks
{
    using RenderEventCallback = void (*)(int eventID);
    // Answers the number of definitions it wrote to the out list.
    using AudioEffectDefinitionsCallback = int (*)(void* outList);

    RenderEventCallback renderEvent = nullptr;
    AudioEffectDefinitionsCallback audioEffectDefinitions = nullptr;
};

void RegisterNativePluginCallbacks(const NativePluginCallbacks& callbacks);
// For tests and clean-up.
void ClearNativePluginCallbacks();

// Only while a graphics device exists: every plug-in with a render-event
// callback, in order, inside the device's native-callback bracket.
void DispatchPluginRenderEvent(int eventID);
int GetPluginCount();
// 0 for an index out of range or a plug-in without audio effects.
int GetPluginAudioEffectDefinitions(int index, void* outList);
