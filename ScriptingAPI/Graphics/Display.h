#pragma once
// OrvexEngine.Display: the device's displays (the built-in screen first),
// their rendering and system sizes and buffers, and requests to activate
// one or change its resolution. The engine keeps the list current through
// RecreateDisplayList and tells scripts through FireDisplaysUpdated.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace OrvexEngine
{

struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID;
    void* m_BufferPtr;
};

class Display final : public System::Object
{
    ZELKOR_CLASS(Display, System::Object)

    using DisplaysUpdatedCallback = System::Delegate<void()>;

    void Ctor();
    void Ctor(void* nativeDisplayHandle);
    static void Cctor();

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    void Activate();
    void Activate(int32_t width, int32_t height, int32_t refreshRate);
    void SetParams(int32_t width, int32_t height, int32_t x, int32_t y);
    void SetRenderingResolution(int32_t width, int32_t height);

    static Display* get_main();
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);
    static void add_onDisplaysUpdated(DisplaysUpdatedCallback* handler);
    static void remove_onDisplaysUpdated(DisplaysUpdatedCallback* handler);
    // Called by the engine by name.
    static void RecreateDisplayList(System::Array<void*>* nativeDisplay);
    static void FireDisplaysUpdated();

    void* nativeDisplay;

    static System::Array<Display*>* displays;
    static Display* mainDisplay;
    static DisplaysUpdatedCallback* onDisplaysUpdated;
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::RenderBuffer);
