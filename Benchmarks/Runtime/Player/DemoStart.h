#pragma once
// How the player benchmarks start: the collector, a quiet console, the
// demo's Data folder written into a fresh temporary folder, and the engine
// up to the point where the shell picks its graphics device. Each program
// then starts the player on the folder with the device it measures.
#include "Classes/EngineRegistration.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/OS/DataRoot.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/SampleData.h"

#include <gc/gc.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace demostart
{
inline int Quiet(int, const char*, va_list)
{
    return 0;
}

// Writes the demo's Data folder and makes the player's clock the given
// virtual one; false (folder untouched) when the folder cannot be made or
// written.
inline bool WriteDemoData(std::string& folder, double (*clock)())
{
    GC_INIT();
    GC_allow_register_threads();
    SetConsoleHandler(&Quiet);
    char pattern[] = "/tmp/orvex-playerbench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        return false;
    // What the sample writes (preferences, scheduled notifications) stays
    // out of the host user's own data folder.
    char rootPattern[] = "/tmp/orvex-playerbench-root-XXXXXX";
    const char* root = ::mkdtemp(rootPattern);
    if (root == nullptr)
        return false;
    PlatformSetDataRoot(root);

    RuntimeInitialize();
    RegisterEngineSubsystems(made, 0, nullptr);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    SampleDataOptions options;
    options.contentFolder = EngineContentFolder();
    const bool written = WriteSampleData(made, options);
    CleanupEngine();
    DestroyPersistentManager();
    if (!written)
        return false;
    folder = made;

    SetTimeSinceStartupSource(clock);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_NOSOUND);
    AudioManager::SetDefaultOutputClock(clock);
    return true;
}

// Writes the demo's Data folder and starts the player on it without
// drawing (the null device), its first scene loaded; beforeStart runs once
// the device is chosen (a caller's own screen manager). False when either
// fails.
inline bool StartDemoWithoutDrawing(double (*clock)(), void (*beforeStart)() = nullptr)
{
    std::string folder;
    if (!WriteDemoData(folder, clock))
        return false;
    SetSelectedRenderingAPIOverride(0);
    if (beforeStart != nullptr)
        beforeStart();
    if (!PlayerInitEngineNoGraphics(folder, folder) || !CreatePlayerGraphicsDevice() || !PlayerInitEngineGraphics())
        return false;
    LoadFirstScene();
    return true;
}
} // namespace demostart
