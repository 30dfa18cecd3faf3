#pragma once
// The engine's callback lists: modules hook engine events by appending a
// plain function to a list, and the code that owns the event calls the
// list's functions in registration order (at most 32 per list).
#include "Runtime/ObjectModel/Containers/CallbackList.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"

class WakeAfterLoadQueue;
class Camera;
class BaseRenderer;
struct CameraCullOutput;

template <class Callback> using CallbackArray = CallbackList<Callback>;

struct EngineCallbackLists
{
    using PlainCallback = void (*)();
    using SceneCallback = void (*)(int sceneHandle);
    // The queue goes by pointer: CallbackList passes its arguments by value.
    using SceneWakeCallback = void (*)(int sceneHandle, WakeAfterLoadQueue* queue, AwakeFromLoadMode mode);

    CallbackArray<PlainCallback> initializedEngineNoGraphics;
    CallbackArray<PlainCallback> initializedEngineGraphics;
    CallbackArray<PlainCallback> playerCleanup;
    CallbackArray<PlainCallback> beforeObjectsDestroyed;
    // Fired on the preload thread.
    CallbackArray<PlainCallback> preloadThreadWake;
    CallbackArray<SceneWakeCallback> objectsWillWake;
    CallbackArray<SceneWakeCallback> objectsDidWake;
    CallbackArray<PlainCallback> rendererSceneCleanup;
    // The scene registry calls these when a scene is unloaded.
    CallbackArray<SceneCallback> sceneUnloaded;
    // Scene resets: the player fires them once at engine start and again
    // after the objects of an unloaded scene were destroyed.
    CallbackArray<PlainCallback> sceneReset;
    // Fired by the graphics start-up before the device is created.
    CallbackArray<PlainCallback> gfxDeviceCreation;

    // Rendering hooks (lists 21 to 35).
    using CameraCallback = void (*)(Camera* camera);
    using CullResultsCallback = void (*)(CameraCullOutput* results);
    using VisibleRenderersCallback = void (*)(BaseRenderer** renderers, int count, Camera* camera);
    static constexpr int kRendererTypeCount = 11;

    // 21: a camera became current in its render.
    CallbackArray<CameraCallback> beginCameraRender;
    // 22: a camera renders outside the render manager's pass.
    CallbackArray<CameraCallback> renderOutsideManager;
    // 23: after the culling jobs, with the visible lists; also after a
    // light's shadow-caster culling.
    CallbackArray<CullResultsCallback> afterCull;
    // 24 to 34: the visible renderers of one renderer type, by type code.
    CallbackArray<VisibleRenderersCallback> visibleRenderersOfType[kRendererTypeCount];
    // 35: reserved for native plug-ins; never fired.
    CallbackArray<PlainCallback> nativePlugins;

    static EngineCallbackLists& Get();
};
