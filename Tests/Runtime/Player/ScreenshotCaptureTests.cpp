/*
 * Follows a screenshot request from the queue to the written file, over a fake screen, device and
 * textures. QueueScreenshot keeps the request, CaptureScreenshotNow reads the tiles back, and a
 * writer thread hands the image to the textures; WaitForScreenshotWriter has to return before a
 * test looks at the written files. Above supersize 1 the camera steps run once per tile, and
 * supersize n interleaves n times n tiles into an image n times as wide and high. The steps are
 * callbacks without captures, so they reach the running fixture through s_Test.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/TileReadBack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The capture as the player does it, over the services it is given: a
// screen, a device whose read-back numbers its tiles, and textures that
// keep what they are asked (the textures' own tests encode real files).
namespace
{
struct TestScreen : PlayerScreen
{
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int width = 0, height = 0;
};

// Tile n fills red with n, green and blue with the pixel's x and y.
struct TileDevice : TileReadBack
{
    TileDevice() : TileReadBack(200) {}
};

struct WrittenFile
{
    std::string path;
    int width, height, channels;
    std::vector<std::uint8_t> pixels; // bottom row first
};

struct RecordingTextures : PlayerTextures
{
    void GetGlobalAnisoLimits(int& minimum, int& maximum) override
    {
        minimum = anisoMin;
        maximum = anisoMax;
    }
    void SetGlobalAnisoLimits(int minimum, int maximum) override
    {
        anisoMin = minimum;
        anisoMax = maximum;
    }
    void LowerMipBiasesForCapture(float drop) override
    {
        lowered = drop;
        // Keeps the limit in force at the moment of the drop, which shows whether the limits were
        // raised first.
        loweredAtAniso = anisoMin;
    }
    void RestoreMipBiasesAfterCapture() override { lowered = 0.0f; }
    // On the writer thread; read after the writer is joined.
    bool WritePNGFile(const std::uint8_t* pixels, int width, int height, int channels, const char* path) override
    {
        // Copies the pixels, since the test reads them long after this call has returned. Widening
        // the width first keeps the size product out of int range limits.
        written.push_back(WrittenFile{path, width, height, channels,
                                      std::vector<std::uint8_t>(pixels, pixels + size_t(width) * height * channels)});
        // A failing write is recorded all the same, so a test can tell a refused write from one
        // that was never tried.
        return !failWrites;
    }
    int anisoMin = 1, anisoMax = 16;
    float lowered = 0.0f;
    int loweredAtAniso = 0;
    bool failWrites = false;
    std::vector<WrittenFile> written;
};

struct ScreenshotTest;
ScreenshotTest* s_Test = nullptr;

// Used by TearDown to empty each step that SetUp filled; a step added there belongs here too.
constexpr PlayerStep kCameraSteps[] = {PlayerStep::kCanvasPlaceInFrontOfCamera,
                                       PlayerStep::kCanvasWillRender,
                                       PlayerStep::kCanvasCullCamera,
                                       PlayerStep::kRenderCameras,
                                       PlayerStep::kIMGUIDraw,
                                       PlayerStep::kCanvasDrawOverlay};

struct ScreenshotTest : ::testing::Test
{
    void SetUp() override
    {
        CreateFileSystem();
        s_Test = this;
        SetPlayerScreen(&screen, "test");
        SetPlayerGraphicsDevice(&device, "test");
        SetPlayerTextures(&textures, "test");
        // Each step appends its own label, so the string gives the order in which the steps ran.
        GetPlayerSteps().Fill(
            PlayerStep::kCanvasPlaceInFrontOfCamera, [] { s_Test->steps += "15 "; }, "test");
        GetPlayerSteps().Fill(
            PlayerStep::kCanvasWillRender, [] { s_Test->steps += "16 "; }, "test");
        GetPlayerSteps().Fill(
            PlayerStep::kCanvasCullCamera, [] { s_Test->steps += "12 "; }, "test");
        GetPlayerSteps().Fill(PlayerStep::kRenderCameras, &Render, "test");
        GetPlayerSteps().Fill(
            PlayerStep::kIMGUIDraw, [] { s_Test->steps += "40 "; }, "test");
        GetPlayerSteps().Fill(
            PlayerStep::kCanvasDrawOverlay, [] { s_Test->steps += "13 "; }, "test");
    }
    void TearDown() override
    {
        // The writer thread uses the textures fake, a member of this fixture, so it must finish
        // before anything is unregistered or destroyed.
        WaitForScreenshotWriter();
        // The list holds a pointer to a camera local to the test body, which is already gone by
        // now.
        GetScreenshotCameras().clear();
        for (PlayerStep step : kCameraSteps)
            GetPlayerSteps().Empty(step);
        SetPlayerTextures(nullptr, nullptr);
        SetPlayerGraphicsDevice(nullptr, nullptr);
        SetPlayerScreen(nullptr, nullptr);
        s_Test = nullptr;
        DestroyFileSystem();
    }
    static void Render()
    {
        ++s_Test->renders;
        s_Test->steps += "render ";
        // Both values are put back once the capture ends, so they have to be sampled while a tile
        // renders.
        s_Test->biasDuringRender = s_Test->textures.lowered;
        s_Test->anisoDuringRender = s_Test->textures.anisoMin;
    }
    // Runs the whole sequence, so the written files may be read as soon as it returns.
    void Capture(const char* name, int supersize, int width, int height)
    {
        screen.width = width;
        screen.height = height;
        QueueScreenshot(name, supersize);
        CaptureScreenshotNow();
        WaitForScreenshotWriter();
    }

    TemporaryDataRoot root;
    TestScreen screen;
    TileDevice device;
    RecordingTextures textures;
    std::string steps;
    int renders = 0;
    float biasDuringRender = 0.0f;
    int anisoDuringRender = 0;
};
} // namespace

TEST_F(ScreenshotTest, SupersizeThreeInterleavesNineTilesIntoAnRGBImage)
{
    CameraStandIn camera;
    camera.pixelWidth = 320;
    camera.pixelHeight = 480;
    camera.projection.SetIdentity();
    GetScreenshotCameras().push_back(&camera);

    screen.width = 320;
    screen.height = 480;
    QueueScreenshot("shot.png", 3);
    ASSERT_TRUE(IsScreenshotPending());
    CaptureScreenshotNow();
    EXPECT_FALSE(IsScreenshotPending());
    WaitForScreenshotWriter();
    // Three by three tiles, each rendered once.
    EXPECT_EQ(renders, 9);
    EXPECT_TRUE(camera.implicitProjection);

    ASSERT_EQ(textures.written.size(), 1u);
    const WrittenFile& file = textures.written[0];
    EXPECT_EQ(file.path, GetDocumentsPath() + "/shot.png");
    ASSERT_EQ(file.width, 960);
    ASSERT_EQ(file.height, 1440);
    EXPECT_EQ(file.channels, 3) << "the file has no alpha";
    // Pixel (3x + M, 3y + K), counted from the bottom row, comes from tile
    // K * 3 + M at (x, y).
    for (int K = 0; K < 3; ++K)
        for (int M = 0; M < 3; ++M)
            for (int x : {0, 7, 200})
                for (int y : {0, 5, 100})
                {
                    // Rows are 960 pixels of 3 bytes. For K = 1, M = 2, x = 7, y = 5 the pixel is
                    // (23, 16), at byte (16 * 960 + 23) * 3 = 46149, and must hold tile 5 with x 7
                    // and y 5.
                    const std::uint8_t* p = &file.pixels[(size_t(3 * y + K) * 960 + size_t(3 * x + M)) * 3];
                    EXPECT_EQ(p[0], K * 3 + M);
                    EXPECT_EQ(p[1], std::uint8_t(x));
                    EXPECT_EQ(p[2], std::uint8_t(y));
                }
}

TEST_F(ScreenshotTest, EachTileRunsTheCameraStepsInOrderWithTexturesSharpenedMeanwhile)
{
    Capture("steps.png", 2, 8, 4);
    std::string fourTiles;
    for (int i = 0; i < 4; ++i)
        fourTiles += "15 16 12 render 40 13 ";
    EXPECT_EQ(steps, fourTiles);
    // The limits rise to 16 before the biases drop by 1 + log2(2), and both
    // come back afterwards.
    EXPECT_EQ(biasDuringRender, 2.0f);
    EXPECT_EQ(textures.loweredAtAniso, 16);
    EXPECT_EQ(anisoDuringRender, 16);
    // Zero shows that the biases were restored, since the restore call is what clears this field.
    EXPECT_EQ(textures.lowered, 0.0f);
    EXPECT_EQ(textures.anisoMin, 1);
    EXPECT_EQ(textures.anisoMax, 16);

    // Supersize 4 lowers by 3; a plain capture reads once and renders
    // nothing.
    Capture("four.png", 4, 8, 4);
    // 1 + log2(4) gives 3.
    EXPECT_EQ(biasDuringRender, 3.0f);
    // The counters add up over captures, so they are cleared before the plain one.
    renders = 0;
    steps.clear();
    Capture("plain.png", 1, 8, 4);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(steps, "");
    ASSERT_EQ(textures.written.size(), 3u);
    // Entry 0 is steps.png. A screen 8 wide gives 32 at supersize 4 and 8 at supersize 1.
    EXPECT_EQ(textures.written[1].width, 32);
    EXPECT_EQ(textures.written[2].width, 8);
}

TEST_F(ScreenshotTest, OnlyTheLastRequestIsWritten)
{
    screen.width = 8;
    screen.height = 4;
    QueueScreenshot("first.png", 1);
    // Replaces the name and the supersize together: the 8 by 4 screen comes out as 32 by 16.
    QueueScreenshot("second.png", 4);
    CaptureScreenshotNow();
    WaitForScreenshotWriter();
    ASSERT_EQ(textures.written.size(), 1u);
    EXPECT_EQ(textures.written[0].path, GetDocumentsPath() + "/second.png");
    EXPECT_EQ(textures.written[0].width, 32);
    EXPECT_EQ(textures.written[0].height, 16);
}

TEST_F(ScreenshotTest, UnsafeNamesFailedReadBacksFailedWritesAndHugeCapturesAreReported)
{
    ConsoleCapture console;
    // The last name enters one folder and climbs two, so it ends above the starting folder. All
    // four are refused when queued, before any capture.
    for (const char* name : {"../escape.png", "/tmp/abs.png", "", "a/../../b.png"})
    {
        QueueScreenshot(name, 1);
        EXPECT_FALSE(IsScreenshotPending()) << name;
    }
    EXPECT_EQ(console.CountOf("Failed to store screen shot"), 4u);

    device.fail = true;
    Capture("failed.png", 1, 4, 4);
    // A failed read-back uses up the request and does not leave it pending for another try.
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_EQ(console.CountOf("Failed to capture screen shot"), 1u);
    device.fail = false;

    // Each side would be 16384 * 16 = 262144 pixels, about 69 billion pixels in all. The read-back
    // works again by now, so the size alone makes this capture fail.
    Capture("huge.png", 16, 16384, 16384);
    EXPECT_EQ(console.CountOf("Failed to capture screen shot"), 2u);
    EXPECT_TRUE(textures.written.empty());

    // The writer's failure is reported from its thread.
    textures.failWrites = true;
    Capture("unwritable.png", 1, 4, 4);
    // The one recorded file is this failed write; the captures before it never reached the
    // textures.
    EXPECT_EQ(textures.written.size(), 1u);
    EXPECT_EQ(console.CountOf("Failed to store screen shot"), 5u);

    // Without textures nothing can be written.
    SetPlayerTextures(nullptr, nullptr);
    Capture("nothing.png", 1, 4, 4);
    // The store messages add up: four refused names, one failed write and this one.
    EXPECT_EQ(console.CountOf("Failed to store screen shot"), 6u);
}
