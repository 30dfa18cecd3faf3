/*
 * Takes a picture of what one camera sees, spread over several frames by a coroutine. Update,
 * which polls the request flag, and Capture both start CaptureRoutine; it lends the camera a
 * texture if it has no target, renders, waits for the end of the frame, reads the pixels back and
 * writes the PNG. Once the camera's target is settled, each way out goes through Restore, and a
 * new exit must do the same.
 */
#include "Game/Data/Capture/ScreenshotCapture.h"

#include "Game/Services/Core/FileUtil.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Rect.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenshotCapture, "", "ScreenshotCapture", "Game")
{
    using Quenmoor::ScreenshotCapture;
    ZELKOR_FIELD(fileName, Public);
    ZELKOR_FIELD(captureRequested, Public);
    ZELKOR_FIELD(targetCamera, Public).NotSerialized();
    ZELKOR_FIELD(finishedCaptures, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(Capture);
    ZELKOR_METHOD(CaptureRoutine);
}

namespace Quenmoor
{

using OrvexEngine::Camera;
using OrvexEngine::RenderTexture;
using OrvexEngine::Texture2D;
using System::String;

namespace
{

constexpr int32_t kRenderTextureColourFormat = 4;

// Asks the engine's own conversion instead of testing the pointer, since a destroyed object can
// still have a non-null reference.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

void LogCapture(String* text)
{
    OrvexEngine::Debug::Log(String::Concat(ZSTR("Screenshot: "), text));
}

} // namespace

void ScreenshotCapture::Ctor()
{
    ZelkorBehaviour::Ctor();
    fileName = ZSTR("screenshot.png");
}

void ScreenshotCapture::Awake()
{
    targetCamera = GetComponent<Camera>();
}

void ScreenshotCapture::Update()
{
    if (!captureRequested)
        return;
    // Cleared before the start, so one request gives one capture; left set, it would start another
    // routine on each Update.
    captureRequested = false;
    StartCoroutine(ZSTR("CaptureRoutine"));
}

void ScreenshotCapture::Capture()
{
    StartCoroutine(ZSTR("CaptureRoutine"));
}

String* ScreenshotCapture::OutputPath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), fileName ? fileName : ZSTR(""));
}

void ScreenshotCapture::Restore(Camera* camera, RenderTexture* previousTarget, RenderTexture* made, Texture2D* readable)
{
    // The camera goes back to what it drew into (the screen when the capture
    // made its texture), so it keeps drawing after the capture.
    if (Alive(camera))
        camera->set_targetTexture(previousTarget);
    // The camera has let go of this texture by now. If the camera came with its own target, made
    // is null and that target is not destroyed.
    if (Alive(made))
        OrvexEngine::Object::DestroyNow(made);
    if (Alive(readable))
        OrvexEngine::Object::DestroyNow(readable);
}

System::Collections::IEnumerator* ScreenshotCapture::CaptureRoutine()
{
    Camera* camera = targetCamera.Get();
    if (!Alive(camera))
    {
        // Nothing has been changed yet, so there is nothing to restore. finishedCaptures does not
        // advance here, nor when no render texture can be made.
        LogCapture(ZSTR("no camera on the object"));
        co_return;
    }
    // Read before the target is swapped, so that the render texture, the readable texture and the
    // rectangle read back share one size.
    const int32_t width = camera->get_pixelWidth();
    const int32_t height = camera->get_pixelHeight();
    // What was active and what the camera drew into before the capture: both
    // come back at its end.
    RenderTexture* previousActive = RenderTexture::get_active();
    RenderTexture* previousTarget = camera->get_targetTexture();
    RenderTexture* made = nullptr;
    if (!Alive(previousTarget))
    {
        // A reference to a destroyed target becomes a plain null, which is what Restore later
        // hands back to the camera.
        previousTarget = nullptr;
        try
        {
            made = zelkor::New<RenderTexture>(width, height, 0,
                                              static_cast<OrvexEngine::RenderTextureFormat>(kRenderTextureColourFormat),
                                              OrvexEngine::RenderTextureReadWrite::Default);
        }
        catch (const zelkor::ScriptException&)
        {
            made = nullptr;
        }
        if (!Alive(made))
        {
            LogCapture(ZSTR("no render texture could be made"));
            co_return;
        }
        camera->set_targetTexture(made);
    }
    if (Alive(camera->get_targetTexture()))
        co_yield nullptr;

    Texture2D* readable = nullptr;
    try
    {
        readable = zelkor::New<Texture2D>(width, height, OrvexEngine::TextureFormat::RGB24, false);
    }
    catch (const zelkor::ScriptException&)
    {
        readable = nullptr;
    }
    if (!Alive(readable) || !Alive(camera))
    {
        LogCapture(ZSTR("no readable texture could be made"));
        Restore(camera, previousTarget, made, readable);
        ++finishedCaptures;
        co_return;
    }

    camera->Render();
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    // The camera may have been destroyed while the routine was suspended, so it is tested again
    // before its target is used.
    if (!Alive(camera))
    {
        Restore(camera, previousTarget, made, readable);
        ++finishedCaptures;
        co_return;
    }

    // ReadPixels copies from the active render target, so the camera's target has to be made
    // active first.
    RenderTexture::set_active(camera->get_targetTexture());
    readable->ReadPixels(OrvexEngine::Rect(0.0f, 0.0f, float(width), float(height)), 0, 0);
    readable->ApplyOverload2();
    System::Array<uint8_t>* png = readable->EncodeToPNG();
    // This reference was taken frames ago, and its texture may be gone by now; null is set in that
    // case.
    RenderTexture::set_active(Alive(previousActive) ? previousActive : nullptr);

    // A folder that is missing, full or read-only costs the file, not the game.
    if (png && Dravik::FileUtil::WriteBytes(OutputPath(), png) != Dravik::FileResult::Ok)
        LogCapture(String::Concat(ZSTR("the file could not be written: "), OutputPath()));

    Restore(camera, previousTarget, made, readable);
    ++finishedCaptures;
    co_yield nullptr;
}

} // namespace Quenmoor
