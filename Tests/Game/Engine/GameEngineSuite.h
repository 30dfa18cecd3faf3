#pragma once
// A suite of game tests over the real engine: one engine a program, started
// before the suite's first test over a compiled content fixture (the game's
// statics reset, the first scene loaded and one frame run, the system log
// captured and kept quiet) and stopped after its last. Frame() runs one
// player frame of a virtual clock at 60 frames a second.
#include "Classes/EngineRegistration.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Game/GameRegistration.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Screen.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/MainScreenWindow.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <new>

#include <string>

namespace gameengine
{

// For a program that draws: the compile's engine goes and the player starts
// over the compiled folder as the shell starts it, on the OpenGL ES 3 device,
// headless, its main screen (the display framebuffer) width x height; the
// system log captured and kept quiet, the graphics started. The scene is the
// caller's to load.
inline ::testing::AssertionResult StartPlayerOnGles3(const compiledengine::Engine& engine, int width, int height)
{
    CleanupEngine();
    DestroyPersistentManager();
    SetSelectedRenderingAPIOverride(3);
    PlayerDisplayOptions display;
    display.width = width;
    display.height = height;
    const std::string data = engine.data.string();
    if (!PlayerInitEngineNoGraphics(data, data))
        return ::testing::AssertionFailure() << "the player did not start over " << data;
    Screen::MainScreen()->SetBounds(float(width), float(height));
    AttachMainScreenWindow();
    if (!CreatePlayerGraphicsDevice(display))
        return ::testing::AssertionFailure() << "no OpenGL ES 3 device";
    RecreateMainDisplaySurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
    DravikPlugins::SetSystemLogCapture(true);
    DravikPlugins::SetSystemLogEcho(false);
    if (!PlayerInitEngineGraphics())
        return ::testing::AssertionFailure() << "the graphics did not start";
    return ::testing::AssertionSuccess();
}

class Suite : public ::testing::Test
{
public:
    // The fixture lives in memory the collector scans: its members are often
    // the only holders of what a test set up.
    static void* operator new(size_t size)
    {
        if (void* memory = GC_MALLOC_UNCOLLECTABLE(size))
            return memory;
        throw std::bad_alloc();
    }
    static void operator delete(void* memory) { GC_FREE(memory); }

protected:
    struct Options
    {
        // Off: the suite's tests make what they need; no scene, no frame.
        bool loadFirstScene = true;
        compiledengine::SourceEdit edit;
    };
    // Called from the suite's SetUpTestSuite; failures are fatal there.
    static void StartSuite(const char* fixture, const char* program, const Options& options)
    {
        ConsoleCapture quiet;
        compiledengine::Start(
            s_Engine, fixture, program, [] { return s_Now; }, options.edit);
        if (::testing::Test::HasFatalFailure())
            return;
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        ASSERT_TRUE(PlayerInitEngineGraphics()) << quiet.Text();
        if (options.loadFirstScene)
        {
            Quenmoor::ResetGameStatics();
            LoadFirstScene();
            Frame();
        }
        else
        {
            PreloadFirstSceneAssets();
        }
        s_Started = true;
    }
    // The scripts (and the scene's preload list) come with the first scene's
    // load; a suite that loads no scene takes them itself, or a prefab read
    // before them gets script behaviours with no class and no fields.
    static void PreloadFirstSceneAssets()
    {
        PersistentManager& persistent = *GetPersistentManager();
        const int preloadID = persistent.InstanceIDForPathAndLocalID(kFirstSceneAssetsFileName, 1);
        persistent.Lock();
        Object* object = persistent.LoadAndReadObject(preloadID);
        persistent.Unlock();
        ASSERT_TRUE(object != nullptr && object->IsDerivedFromClass(kClassIDPreloadData));
        for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->m_Assets)
            ASSERT_NE(static_cast<Object*>(asset), nullptr);
    }
    static void StartSuite(const char* fixture, const char* program) { StartSuite(fixture, program, Options{}); }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        Quenmoor::ResetGameStatics();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        compiledengine::Stop(s_Engine);
    }
    static void Frame()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
    }

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
};

} // namespace gameengine
