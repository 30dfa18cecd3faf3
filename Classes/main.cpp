// Stands in for the application shell: starts the engine from a Data
// folder, loads the first scene and drives frames headless on a virtual
// clock of 1/60 s until the frame count or a quit request, printing one
// line per virtual second (Classes/SampleReport.h).
//   orvex_player [--frames N] [--data DIR] [--audio-out FILE] [--steps]
//                [--renderer gles2|gles3|null] [--capture DIR] [--size WxH] [--window]
// Audio mixes on the same clock: into nothing, or with --audio-out into a
// WAV file, so a machine without a sound device runs the same. --steps
// starts the engine, prints its step table and stops. Frames draw on the
// OpenGL ES device (ES 3 unless --renderer says otherwise) into a display
// framebuffer of --size (1280x720 by default), headless unless --window
// opens an SDL window to present it on; --capture writes each frame as a
// PNG file (Classes/FrameOutput.h).
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Classes/SampleReport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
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

// "WxH", both positive and without anything around them.
bool ParseSize(const char* text, int& width, int& height)
{
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr || cross == text || cross[1] == '\0')
        return false;
    const std::string first(text, size_t(cross - text));
    int w = 0, h = 0;
    if (first.find_first_not_of("0123456789") != std::string::npos ||
        std::string(cross + 1).find_first_not_of("0123456789") != std::string::npos || !ParseCount(first.c_str(), w) ||
        !ParseCount(cross + 1, h) || w == 0 || h == 0)
        return false;
    width = w;
    height = h;
    return true;
}

bool IsRendererName(const char* text)
{
    return std::strcmp(text, "gles2") == 0 || std::strcmp(text, "gles3") == 0 || std::strcmp(text, "null") == 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: orvex_player [--frames N] [--data DIR] [--audio-out FILE] [--steps] "
                         "[--renderer gles2|gles3|null] [--capture DIR] [--size WxH] [--window]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    StoreCommandLine(argc, const_cast<const char**>(argv));

    int frames = 300;
    bool printSteps = false;
    const std::string applicationFolder = ExecutableFolder();
    std::string dataFolder = applicationFolder + "/Data";
    std::string audioOut;
    std::string captureFolder;
    PlayerDisplayOptions display;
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
        // GetSelectedRenderingAPI reads the name from the command line.
        else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc && IsRendererName(argv[i + 1]))
            ++i;
        else if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc && argv[i + 1][0] != '\0')
            captureFolder = argv[++i];
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
                 ParseSize(argv[i + 1], display.width, display.height))
            ++i;
        else if (std::strcmp(argv[i], "--window") == 0)
            display.window = true;
        else
            return Usage();
    }

    RuntimeInitialize();
    RegisterEngineSubsystems(dataFolder.c_str(), argc, argv);
    SetTimeSinceStartupSource(&VirtualClock);
    AudioManager::SetDefaultOutputType(audioOut.empty() ? AudioKit::OUTPUT_NOSOUND : AudioKit::OUTPUT_WAVWRITER);
    AudioManager::SetDefaultWavOutputPath(audioOut);
    AudioManager::SetDefaultOutputClock(&VirtualClock);
    // A test's stand-in for a driver without contexts of one level.
    if (const char* refused = std::getenv("ORVEX_REFUSE_GL_LEVEL"))
        SetRefusedGLContextLevel(std::atoi(refused));
    const bool nullRenderer = GetSelectedRenderingAPI() == 0;
    if (!captureFolder.empty() && (nullRenderer || !OpenFrameCapture(captureFolder)))
    {
        if (nullRenderer)
            LogError("Frames cannot be captured from the null graphics device");
        std::fflush(stdout);
        return 1;
    }
    if (!PlayerInitEngineNoGraphics(dataFolder, applicationFolder) || !CreatePlayerGraphicsDevice(display))
    {
        DestroyPlayerGraphicsDevice();
        std::fflush(stdout);
        return 1;
    }
    // The display framebuffer is the largest render target there is.
    const int largest = GetGraphicsCaps().maxRenderTextureSize;
    if (!nullRenderer && largest > 0 && (display.width > largest || display.height > largest))
    {
        DestroyPlayerGraphicsDevice();
        return Usage();
    }
    if (!PlayerInitEngineGraphics())
    {
        DestroyPlayerGraphicsDevice();
        std::fflush(stdout);
        return 1;
    }
    InstallFramePresent();
    PrintConsole("Graphics device: renderer %d\n", GetUncheckedGfxDevice()->GetRenderer());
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
        PrintConsole("%s\n", SampleReport::SampleClip().c_str());
    }

    // A test's stand-in for a device lost during one frame and restored for
    // the next.
    const char* lostText = std::getenv("ORVEX_DEVICE_LOST_FRAME");
    const int lostFrame = lostText != nullptr ? std::atoi(lostText) : 0;
    SampleReport report;
    int exitStatus = 0;
    for (int frame = 1; frame <= frames; ++frame)
    {
        s_VirtualNow = frame / 60.0;
        if (frame == lostFrame)
            SimulateGfxDeviceLost(true, false);
        PlayerLoop(false, true, nullptr);
        if (frame == lostFrame)
            SimulateGfxDeviceLost(false, true);
        if (!CaptureFrame(frame))
        {
            exitStatus = 1;
            break;
        }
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
    RemoveFramePresent();
    DestroyPlayerGraphicsDevice();
    SetTimeSinceStartupSource(nullptr);
    RuntimeCleanup();
    return exitStatus;
}
