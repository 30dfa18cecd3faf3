// What the shell itself puts on the screen, each run in a child process of
// its own on the sample data: the splash before the first engine frame (read
// from its capture), and the last frame behind the paused player in an SDL
// window under the offscreen driver, which a resignation that pauses keeps
// on the window at every present, whatever happens to the display's own
// surface, until the application is active again.
#include "Classes/FrameOutput.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/OrvexAppController.h"
#include "Classes/OrvexView.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Pixel = std::array<uint8_t, 4>;

int Quiet(int, const char*, va_list)
{
    return 0;
}

// The window's centre as the last present left it; all zero when that
// present read nothing.
Pixel WindowCentre()
{
    Pixel pixel{};
    const ShellOptions& options = GetShellOptions();
    GetLastWindowPixel(options.display.width / 2, options.display.height / 2, pixel.data());
    return pixel;
}

// The window's centre at each present of the next turns (the link ticks on
// every second refresh: turns without a tick present nothing).
std::vector<Pixel> CentresPresentedIn(int turns)
{
    std::vector<Pixel> presented;
    for (int turn = 0; turn < turns; ++turn)
    {
        RemoveFramePresent();
        RunLoop::RunOneTurn();
        Pixel pixel{};
        const ShellOptions& options = GetShellOptions();
        if (GetLastWindowPixel(options.display.width / 2, options.display.height / 2, pixel.data()))
            presented.push_back(pixel);
    }
    return presented;
}

// The display's own presented surface painted over, as a rebuild that
// leaves other pixels would.
void PaintOverMainDisplay()
{
    RunOnDisplayDevice(
        []
        {
            GfxDeviceGLES* device = GetCurrentGLESDevice();
            ASSERT_NE(device, nullptr);
            ASSERT_TRUE(BindMainDisplayForReading());
            GLApiGLES& api = device->GetApi();
            api.BindGLFramebuffer(0, api.GetBoundFramebuffer(1));
            api.gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
            api.gl.glClear(GL_COLOR_BUFFER_BIT);
            device->GetFrameBuffer().InvalidateState();
        });
}

void StartController(TemporaryDataRoot& root, bool window, OrvexAppController*& controller)
{
    const std::string data = root.Folder() + "/Data";
    const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + data + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ShellOptions& options = GetShellOptions();
    options = ShellOptions();
    options.renderer = "gles3";
    options.bundleFolder = root.Folder();
    options.dataFolder = data;
    options.frames = 1000000;
    options.display.width = 320;
    options.display.height = 180;
    options.display.window = window;
    // The window is read back at each present only when capturing.
    options.captureFolder = root.Folder() + "/frames";
    static char name[] = "test_classes";
    static char* argv[] = {name, nullptr};
    InitRuntimeFromCommandLine(1, argv);
    ASSERT_TRUE(InstallPlayerShell());
    // System 9.3, as the player reports (the snapshot comes with 8.0, the
    // launch image's "-700" with 7.0), without the console forwarding.
    for (bool& flag : SystemVersionFlags)
        flag = true;
    // The launch picture and Info.json are the bundle's.
    SetBundlePath(root.Folder());
    RunLoop::Reset();
    controller = new OrvexAppController();
    ASSERT_TRUE(controller->DidFinishLaunching());
    controller->DidBecomeActive();
    RunLoop::RunOneTurn();
    ASSERT_TRUE(controller->IsEngineStarted());
    for (int turn = 0; turn < 8; ++turn)
        RunLoop::RunOneTurn();
}
} // namespace

TEST(SnapshotWindowTest, APausingResignKeepsTheLastFrameOnTheWindowThroughARebuildUntilActiveAgain)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    RunInChildProcess(
        []
        {
            TemporaryDataRoot root;
            if (std::getenv("ORVEX_TEST_CONSOLE") == nullptr)
                SetConsoleHandler(&Quiet);
            OrvexAppController* controller = nullptr;
            StartController(root, true, controller);
            ASSERT_NE(controller, nullptr);
            GetPlayerSettings()->iosAppInBackgroundBehavior = 0;

            // The extra frame is presented, then the player pauses under the
            // snapshot of that frame.
            const int frames = GetShellFrameCount();
            RemoveFramePresent();
            controller->WillResignActive();
            EXPECT_EQ(GetShellFrameCount(), frames + 1);
            EXPECT_TRUE(IsPlayerPausedRendering());
            ASSERT_NE(controller->snapshotView(), nullptr);
            ASSERT_TRUE(HasMainDisplaySnapshot());
            const Pixel last = WindowCentre();
            ASSERT_NE(last, Pixel{}) << "the extra frame's present read the window";
            EXPECT_EQ(CentresPresentedIn(4), std::vector<Pixel>(2, last));

            // The display's surface rebuilt at another size and painted
            // over: the window still shows the snapshot.
            SetMainDisplayRenderingSize(160, 90);
            GetMainView()->recreateGLESSurface();
            PaintOverMainDisplay();
            controller->WillEnterForeground();
            EXPECT_EQ(CentresPresentedIn(4), std::vector<Pixel>(2, last)) << "after the rebuild";
            EXPECT_EQ(GetShellFrameCount(), frames + 1) << "no engine frame while paused";

            // Active again: the snapshot goes and the engine draws the next
            // frame (over the painted surface, so its centre is the scene's).
            controller->DidBecomeActive();
            EXPECT_EQ(controller->snapshotView(), nullptr);
            EXPECT_FALSE(HasMainDisplaySnapshot());
            RemoveFramePresent();
            for (int turn = 0; turn < 4 && GetShellFrameCount() == frames + 1; ++turn)
                RunLoop::RunOneTurn();
            EXPECT_GT(GetShellFrameCount(), frames + 1);
            EXPECT_NE(WindowCentre(), (Pixel{255, 0, 255, 255}));

            // A behaviour that keeps running: no extra frame, no pause, no
            // snapshot.
            GetPlayerSettings()->iosAppInBackgroundBehavior = -1;
            const int before = GetShellFrameCount();
            controller->WillResignActive();
            EXPECT_EQ(GetShellFrameCount(), before);
            EXPECT_FALSE(IsPlayerPausedRendering());
            EXPECT_EQ(controller->snapshotView(), nullptr);
            EXPECT_FALSE(HasMainDisplaySnapshot());
            controller->DidBecomeActive();
            controller->WillTerminate();
        });
    unsetenv("SDL_VIDEODRIVER");
}

namespace
{
const Pixel kLaunchColour{10, 200, 30, 255};

Pixel At(const ImagePixels& image, int x, int y)
{
    const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return Pixel{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], 255};
}

// The bundle's launch picture: one colour with a lighter middle, so its
// centre is told from its edges; its indicator style in Info.json.
void WriteBundle(const std::string& folder, const char* picture, int style)
{
    std::ofstream(folder + "/Info.json") << "{\"Orvex_LoadingActivityIndicatorStyle\": " << style << "}";
    const std::string path = folder + "/LaunchImage-700.png";
    if (std::string(picture) == "damaged")
        std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\nnot a picture";
    if (std::string(picture) != "good")
        return;
    // Before the engine's file layer exists: the PNG written here (RGB,
    // unfiltered rows).
    const int width = 64, height = 36;
    std::string rows;
    for (int y = 0; y < height; ++y)
    {
        rows += '\0';
        for (int x = 0; x < width; ++x)
        {
            const bool middle = x >= 24 && x < 40 && y >= 12 && y < 24;
            rows += char(middle ? 90 : kLaunchColour[0]);
            rows += char(kLaunchColour[1]);
            rows += char(kLaunchColour[2]);
        }
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size())),
              Z_OK);
    packed.resize(packedSize);
    const auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    const auto chunk = [&be32](const char* type, const std::string& data)
    {
        const std::string body = type + data;
        return be32(uint32_t(data.size())) + body +
               be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    const std::string header = be32(width) + be32(height) + std::string{8, 2, 0, 0, 0};
    std::ofstream(path, std::ios::binary)
        << "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}
} // namespace

TEST(SplashPictureTest, TheLaunchPictureAndIndicatorReachTheSurfaceBeforeTheFirstFrameAndGoWithIt)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const struct
    {
        const char* picture; // "good", "missing" or "damaged"
        int style;
        bool indicator;
        const char* line; // said once at the start
    } cases[] = {
        {"good", 0, true, nullptr},
        {"good", -1, false, nullptr},
        {"missing", 0, false, "Splash: launch picture LaunchImage-700.png not found"},
        {"damaged", 0, false, "Launch image LaunchImage-700.png could not be decoded"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.picture) + " style " + std::to_string(c.style));
        RunInChildProcess(
            [&c]
            {
                TemporaryDataRoot root;
                WriteBundle(root.Folder(), c.picture, c.style);
                ConsoleCapture console;
                OrvexAppController* controller = nullptr;
                StartController(root, false, controller);
                ASSERT_NE(controller, nullptr);
                const std::string frames = root.Folder() + "/frames";
                const ImagePixels splash = LoadLaunchImage(frames, "splash");
                const ImagePixels first = LoadLaunchImage(frames, "frame-0001");
                ASSERT_FALSE(first.IsEmpty());
                if (c.line != nullptr)
                {
                    EXPECT_TRUE(splash.IsEmpty()) << "the surface keeps its clear colour: no splash drawn";
                    const std::string text = console.Text();
                    const size_t at = text.find(c.line);
                    EXPECT_NE(at, std::string::npos) << text.substr(0, 2000);
                    EXPECT_EQ(text.find(c.line, at + 1), std::string::npos) << "said once";
                    EXPECT_EQ(text.find("Splash: "), std::string(c.picture) == "missing" ? at : std::string::npos);
                }
                else
                {
                    ASSERT_EQ(splash.width, 320);
                    ASSERT_EQ(splash.height, 180);
                    // The picture's centre pixel at the surface's centre, its
                    // edge colour at the corner.
                    EXPECT_EQ(At(splash, 160, 90), (Pixel{90, 200, 30, 255}));
                    EXPECT_EQ(At(splash, 2, 2), kLaunchColour);
                    // The indicator's spokes around the centre, or none.
                    int spokePixels = 0;
                    for (int y = 70; y < 110; ++y)
                        for (int x = 140; x < 180; ++x)
                            spokePixels += At(splash, x, y) != (Pixel{90, 200, 30, 255});
                    if (c.indicator)
                        EXPECT_GT(spokePixels, 40);
                    else
                        EXPECT_EQ(spokePixels, 0);
                }
                if (c.line == nullptr)
                {
                    // The splash's upload leaves the device's unpack alignment
                    // as it was: one-byte rows (glyphs) go up unskewed after it.
                    GLint alignment = 0;
                    GetCurrentGLESDevice()->GetApi().gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
                    EXPECT_EQ(alignment, 1);
                }
                // The first engine frame draws over the whole splash.
                int splashPixels = 0;
                for (int y = 0; y < first.height; ++y)
                    for (int x = 0; x < first.width; ++x)
                        splashPixels += At(first, x, y) == kLaunchColour || At(first, x, y) == Pixel{90, 200, 30, 255};
                EXPECT_EQ(splashPixels, 0);
                controller->WillTerminate();
            });
    }
}
