#pragma once
// ScreenshotCapture: on the object of a camera, renders that camera once into
// an off-screen texture, reads the pixels back and writes them as a PNG file
// into the persistent data folder. A capture takes three frames: the request,
// one for the render target and the end of the next for the read-back. The
// camera and the active render target are left as they were found.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace OrvexEngine
{
class Camera;
class RenderTexture;
class Texture2D;
} // namespace OrvexEngine

namespace Quenmoor
{

class ScreenshotCapture : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenshotCapture, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void Awake();
    void Update();
    // Starts a capture now; reached by name (a UI binding).
    void Capture();
    System::Collections::IEnumerator* CaptureRoutine();
    // The file a capture writes: the persistent data folder joined with
    // fileName (a rooted name stands alone).
    System::String* OutputPath();

    System::String* fileName;
    bool captureRequested;
    zelkor::EngineRef<OrvexEngine::Camera> targetCamera;
    // Captures that ran to their end, written or not; for the tests and tools.
    int32_t finishedCaptures;

private:
    void Restore(OrvexEngine::Camera* camera, OrvexEngine::RenderTexture* previousTarget,
                 OrvexEngine::RenderTexture* made, OrvexEngine::Texture2D* readable);
};

} // namespace Quenmoor
