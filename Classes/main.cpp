// Stands in for the application shell: starts the engine from a Data
// folder, loads the first scene and drives frames headless on a virtual
// clock of 1/60 s until the frame count or a quit request, printing one
// line per virtual second (Classes/SampleReport.h).
//   orvex_player [--frames N] [--data DIR] [--audio-out FILE] [--steps]
// Audio mixes on the same clock: into nothing, or with --audio-out into a
// WAV file, so a machine without a sound device runs the same. --steps
// starts the engine, prints its step table and stops.
#include "Classes/EngineRegistration.h"
#include "Classes/SampleReport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Textures/ScreenManager.h"

#include <gc/gc.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
double s_VirtualNow = 0.0;

double VirtualClock()
{
    return s_VirtualNow;
}

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    std::string text(path, size_t(length));
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

bool ParseCount(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > INT_MAX)
        return false;
    value = int(parsed);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();

    int frames = 300;
    bool printSteps = false;
    const std::string applicationFolder = ExecutableFolder();
    std::string dataFolder = applicationFolder + "/Data";
    std::string audioOut;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc && ParseCount(argv[i + 1], frames))
            ++i;
        else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            dataFolder = argv[++i];
        else if (std::strcmp(argv[i], "--audio-out") == 0 && i + 1 < argc && argv[i + 1][0] != '\0')
            audioOut = argv[++i];
        else if (std::strcmp(argv[i], "--steps") == 0)
            printSteps = true;
        else
        {
            std::fprintf(stderr, "usage: orvex_player [--frames N] [--data DIR] [--audio-out FILE] [--steps]\n");
            return 2;
        }
    }

    RuntimeInitialize();
    RegisterEngineSubsystems(dataFolder.c_str(), argc, argv);
    SetTimeSinceStartupSource(&VirtualClock);
    AudioManager::SetDefaultOutputType(audioOut.empty() ? AudioKit::OUTPUT_NOSOUND : AudioKit::OUTPUT_WAVWRITER);
    AudioManager::SetDefaultWavOutputPath(audioOut);
    AudioManager::SetDefaultOutputClock(&VirtualClock);
    if (!PlayerInitEngineNoGraphics(dataFolder, applicationFolder) || !CreatePlayerGraphicsDevice() ||
        !PlayerInitEngineGraphics())
    {
        std::fflush(stdout);
        return 1;
    }
    // As the shell starts: the orientations the player settings allow, then
    // the one they ask for (4 is automatic rotation).
    ScreenManager& screen = GetScreenManager();
    screen.EnableOrientationsFromPlayerSettings();
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    const int orientation = settings != nullptr ? settings->defaultScreenOrientation : 0;
    if (orientation == 4)
        screen.RequestOrientation(kAutoRotation);
    else
        screen.RequestDefaultOrientation(orientation);
    if (printSteps)
    {
        std::fputs(DescribePlayerSteps().c_str(), stdout);
        frames = 0;
    }
    else
    {
        LoadFirstScene();
        LogPreloadFilesThatDidNotOpen();
        PrintConsole("First scene loaded: %d objects\n", CountLiveObjects());
        PrintConsole("%s\n", SampleReport::SampleMaterial().c_str());
        PrintConsole("%s\n", SampleReport::SceneRenderSettings().c_str());
    }

    SampleReport report;
    for (int frame = 1; frame <= frames; ++frame)
    {
        s_VirtualNow = frame / 60.0;
        PlayerLoop(false, true, nullptr);
        if (frame == 1)
        {
            PrintConsole("After frame 1: %s\n", SampleReport::TexturesOnDevice().c_str());
            PrintConsole("After frame 1: %s\n", SampleReport::SampleCamera().c_str());
        }
        if (frame % 60 == 0)
            PrintConsole("%s\n", report.Line(frame / 60).c_str());
        InputManager* input = GetInputManager();
        if (input != nullptr && input->quitRequested)
            break;
    }
    PlayerCleanup(true);
    ReleaseScreenManager();
    DestroyPlayerGraphicsDevice();
    SetTimeSinceStartupSource(nullptr);
    RuntimeCleanup();
    return 0;
}
