#pragma once
// A real OpenGL ES device whose start prepared the main display (window,
// view and record of the main screen's size), with the object model up for
// the blit texture; torn down in order. Each test runs it in a child
// process.
#include "Classes/Orvex/DisplayManager.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Platform/OS/Screen.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Common/MainScreenWindow.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

struct DisplayFixture
{
    GfxDeviceGLES* device = nullptr;
    View* view = nullptr;

    DisplayFixture(int api, float width, float height)
    {
        BringUpObjectModel(cameratest::CameraTestClasses());
        InitializeRenderManager();
        Screen::MainScreen()->SetBounds(width, height);
        Screen::MainScreen()->SetScale(1.0f);
        SetMainDisplayRenderingInitializer(&InitMainDisplayWithOwnWindow);
        device = MakeGLESDevice(api, api == 2 ? 1 : 4);
        EXPECT_NE(device, nullptr);
        SetGfxDevice(device);
        view = DisplayManager::Instance().mainDisplay()->view();
    }
    ~DisplayFixture()
    {
        ShutdownMainDisplay();
        SetMainDisplayRenderingInitializer(nullptr);
        SetGfxDevice(nullptr);
        DestroyGLESDevice(device);
        CleanupRenderManager();
    }
    OrvexDisplaySurfaceGLES* Surface() const { return DisplayManager::Instance().mainDisplay()->surfaceGLES(); }
    // What the engine draws in a frame: its target cleared to the colour.
    void ClearEngineTarget(const float color[4])
    {
        OrvexDisplaySurfaceGLES* s = Surface();
        BeginMainDisplayFrame(s->renderColorBuffer, s->renderDepthBuffer);
        BindDisplayRenderTarget(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
        device->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
    }
};

// An active camera on a game object of its own.
inline Camera* NewDisplayTestCamera(const char* name)
{
    GameObject* gameObject = objecttest::NewGameObject(name, false);
    auto* camera = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
    gameObject->Activate();
    return camera;
}

// Every console text while it lives (and still printed).
class LogCapture
{
public:
    LogCapture()
    {
        Texts().clear();
        SetConsoleHandler(&Handle);
    }
    ~LogCapture() { SetConsoleHandler(nullptr); }
    std::string Text() const
    {
        std::string all;
        for (const std::string& text : Texts())
            all += text;
        return all;
    }
    int Count(const std::string& needle) const
    {
        int count = 0;
        for (const std::string& text : Texts())
            count += text.find(needle) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static int Handle(int, const char* format, va_list arguments)
    {
        char buffer[2048];
        va_list copy;
        va_copy(copy, arguments);
        std::vsnprintf(buffer, sizeof(buffer), format, copy);
        va_end(copy);
        Texts().push_back(buffer);
        return 1;
    }
};
