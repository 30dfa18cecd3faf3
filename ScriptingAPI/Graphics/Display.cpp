/*
 * Keeps the script-side list of displays and forwards size, buffer, activation and resolution
 * requests to the engine with each object's native handle. The static constructor sets up a
 * one-element placeholder list, and RecreateDisplayList later swaps in a list built from real
 * handles. Members that use the engine or the static fields first run EnsureStatics, directly or
 * through an overload, so that the placeholder exists before anything reads it. Display change
 * callbacks are combined into one static delegate, which FireDisplaysUpdated invokes.
 */
#include "ScriptingAPI/Graphics/Display.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::RenderBuffer, "OrvexEngine", "RenderBuffer", "OrvexEngine")
{
    ZELKOR_FIELD(m_RenderTextureInstanceID, Private);
    ZELKOR_FIELD(m_BufferPtr, Private);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Display, "OrvexEngine", "Display", "OrvexEngine")
{
    b.Sealed();
    // Ties Cctor to class initialization, which EnsureStatics requests; without this line the
    // static fields would keep their null initial values.
    b.StaticConstructor<&OrvexEngine::Display::Cctor>();
    ZELKOR_FIELD(nativeDisplay, Private);
    ZELKOR_STATIC_FIELD(displays, Public);
    ZELKOR_STATIC_FIELD(mainDisplay, Private);
    ZELKOR_STATIC_FIELD(onDisplaysUpdated, Private);
    b.Constructor<void*>();
    ZELKOR_METHOD(get_renderingWidth);
    ZELKOR_METHOD(get_renderingHeight);
    ZELKOR_METHOD(get_systemWidth);
    ZELKOR_METHOD(get_systemHeight);
    ZELKOR_METHOD(get_colorBuffer);
    ZELKOR_METHOD(get_depthBuffer);
    // Activate has two overloads, so each registration spells out its signature to select one.
    ZELKOR_METHOD_OVERLOAD(Activate, void());
    ZELKOR_METHOD_OVERLOAD(Activate, void(int32_t, int32_t, int32_t));
    ZELKOR_METHOD(SetParams);
    ZELKOR_METHOD(SetRenderingResolution);
    ZELKOR_METHOD(get_main);
    ZELKOR_METHOD(RelativeMouseAt);
    ZELKOR_METHOD(add_onDisplaysUpdated);
    ZELKOR_METHOD(remove_onDisplaysUpdated);
    ZELKOR_METHOD(RecreateDisplayList);
    ZELKOR_METHOD(FireDisplaysUpdated);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kStaticCall;

System::Array<Display*>* Display::displays = nullptr;
Display* Display::mainDisplay = nullptr;
Display::DisplaysUpdatedCallback* Display::onDisplaysUpdated = nullptr;

namespace
{
// Every member sees the placeholder list at least.
void EnsureStatics()
{
    // The class pointer is looked up once and kept, while the initialization request below is
    // repeated on every call.
    static ZelkorClass* const s_Class = zelkor::ClassOf<Display>();
    zelkor_runtime_class_init(s_Class);
}

using ExtentCall = InternalCall<void(void*, int32_t&, int32_t&)>;
using BuffersCall = InternalCall<void(void*, RenderBuffer&, RenderBuffer&)>;

void RenderingExtents(void* display, int32_t& width, int32_t& height)
{
    static ExtentCall s_Call("OrvexEngine.Display::GetRenderingExtImpl", kStaticCall);
    s_Call(display, width, height);
}

void SystemExtents(void* display, int32_t& width, int32_t& height)
{
    static ExtentCall s_Call("OrvexEngine.Display::GetSystemExtImpl", kStaticCall);
    s_Call(display, width, height);
}

void Buffers(void* display, RenderBuffer& color, RenderBuffer& depth)
{
    static BuffersCall s_Call("OrvexEngine.Display::GetRenderingBuffersImpl", kStaticCall);
    s_Call(display, color, depth);
}
} // namespace

// Makes the placeholder display, whose native handle is null. Neither constructor calls
// EnsureStatics, so Cctor can create a Display while the class is still being initialized.
void Display::Ctor()
{
    Object::Ctor();
    nativeDisplay = nullptr;
}

void Display::Ctor(void* nativeDisplayHandle)
{
    Object::Ctor();
    nativeDisplay = nativeDisplayHandle;
}

// Order matters: mainDisplay is taken from the new array, so the main display and displays[0] are
// the same object. RecreateDisplayList keeps that rule.
void Display::Cctor()
{
    displays = System::Array<Display*>::New({zelkor::New<Display>()});
    mainDisplay = (*displays)[0];
    onDisplaysUpdated = nullptr;
}

int32_t Display::get_renderingWidth()
{
    EnsureStatics();
    // The engine reports both extents in one call, so each size getter asks for the pair and
    // returns its half. Starting from zero gives a defined result even if a value is left
    // unwritten.
    int32_t width = 0, height = 0;
    RenderingExtents(nativeDisplay, width, height);
    return width;
}

int32_t Display::get_renderingHeight()
{
    EnsureStatics();
    int32_t width = 0, height = 0;
    RenderingExtents(nativeDisplay, width, height);
    return height;
}

int32_t Display::get_systemWidth()
{
    EnsureStatics();
    int32_t width = 0, height = 0;
    SystemExtents(nativeDisplay, width, height);
    return width;
}

int32_t Display::get_systemHeight()
{
    EnsureStatics();
    int32_t width = 0, height = 0;
    SystemExtents(nativeDisplay, width, height);
    return height;
}

RenderBuffer Display::get_colorBuffer()
{
    EnsureStatics();
    // Both buffers are filled by the same call. The empty braces start them with a zero ID and a
    // null pointer.
    RenderBuffer color{}, depth{};
    Buffers(nativeDisplay, color, depth);
    return color;
}

RenderBuffer Display::get_depthBuffer()
{
    EnsureStatics();
    RenderBuffer color{}, depth{};
    Buffers(nativeDisplay, color, depth);
    return depth;
}

void Display::Activate()
{
    // The three-argument overload runs EnsureStatics, so it is not needed here.
    Activate(0, 0, 60);
}

void Display::Activate(int32_t width, int32_t height, int32_t refreshRate)
{
    EnsureStatics();
    static InternalCall<void(void*, int32_t, int32_t, int32_t)> s_Call("OrvexEngine.Display::ActivateDisplayImpl",
                                                                       kStaticCall);
    s_Call(nativeDisplay, width, height, refreshRate);
}

void Display::SetParams(int32_t width, int32_t height, int32_t x, int32_t y)
{
    EnsureStatics();
    static InternalCall<void(void*, int32_t, int32_t, int32_t, int32_t)> s_Call("OrvexEngine.Display::SetParamsImpl",
                                                                                kStaticCall);
    s_Call(nativeDisplay, width, height, x, y);
}

void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    EnsureStatics();
    static InternalCall<void(void*, int32_t, int32_t)> s_Call("OrvexEngine.Display::SetRenderingResolutionImpl",
                                                              kStaticCall);
    s_Call(nativeDisplay, width, height);
}

Display* Display::get_main()
{
    EnsureStatics();
    return mainDisplay;
}

// Returns the relative position in x and y and the display number in z, all converted from
// integers. The input's z is not read. For example, an input of (100.9, 50.2) is sent to the
// engine as 100 and 50, and if it answers 100, 50 on display 0 the result is (100, 50, 0).
Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
{
    EnsureStatics();
    static InternalCall<int32_t(int32_t, int32_t, int32_t&, int32_t&)> s_Call(
        "OrvexEngine.Display::RelativeMouseAtImpl", kStaticCall);
    // Truncation toward zero, with NaN and out-of-range values defined.
    const int32_t x = zelkor::FloatToInt<int32_t>(inputMouseCoordinates.x);
    const int32_t y = zelkor::FloatToInt<int32_t>(inputMouseCoordinates.y);
    int32_t relativeX = 0, relativeY = 0;
    const int32_t display = s_Call(x, y, relativeX, relativeY);
    return Vector3(float(relativeX), float(relativeY), float(display));
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedCallback* handler)
{
    EnsureStatics();
    // The combined delegate has to be stored back, as the field is what FireDisplaysUpdated reads.
    // With no subscribers yet, the first argument is null.
    onDisplaysUpdated = DisplaysUpdatedCallback::Combine(onDisplaysUpdated, handler);
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedCallback* handler)
{
    EnsureStatics();
    onDisplaysUpdated = DisplaysUpdatedCallback::Remove(onDisplaysUpdated, handler);
}

// Builds a new Display for each handle instead of updating the old objects, so a Display that a
// script kept from before still holds its old handle. Three handles give displays[0] to
// displays[2], with mainDisplay the same object as displays[0]. The parameter shares its name with
// the instance field, but this method is static and works only on the parameter.
void Display::RecreateDisplayList(System::Array<void*>* nativeDisplay)
{
    EnsureStatics();
    System::Array<void*>& handles = *zelkor::NotNull(nativeDisplay);
    displays = System::Array<Display*>::New(handles.Length());
    for (int32_t i = 0; i < handles.Length(); ++i)
        (*displays)[i] = zelkor::New<Display>(handles[i]);
    // An empty list raises here, as indexing an empty array does.
    mainDisplay = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    EnsureStatics();
    // The field is read once into a local, so the null test and the call use the same delegate
    // even if a handler changes the subscription. Null means no subscribers, and nothing happens.
    if (DisplaysUpdatedCallback* handlers = onDisplaysUpdated)
        handlers->Invoke();
}

} // namespace OrvexEngine
