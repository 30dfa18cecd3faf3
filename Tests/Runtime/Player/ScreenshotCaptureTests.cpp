#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
int g_Width = 0, g_Height = 0;
int g_Tile = 0;
int g_Renders = 0;
float g_BiasDuringRender = 99.0f;
TextureStandIn* g_Mipmapped = nullptr;

int Width()
{
    return g_Width;
}
int Height()
{
    return g_Height;
}

void Render()
{
    ++g_Renders;
    if (g_Mipmapped != nullptr)
        g_BiasDuringRender = g_Mipmapped->mipmapBias;
}

// Tile n fills red with n, green and blue with the pixel's x and y.
bool ReadBack(int, int, int w, int h, std::uint8_t* rgba)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t* p = rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = std::uint8_t(g_Tile);
            p[1] = std::uint8_t(x);
            p[2] = std::uint8_t(y);
            p[3] = 200;
        }
    ++g_Tile;
    return true;
}

bool FailingReadBack(int, int, int, int, std::uint8_t*)
{
    return false;
}

struct DecodedPNG
{
    int width = 0, height = 0, colorType = -1;
    std::vector<std::uint8_t> rgb; // top row first
};

DecodedPNG ReadPNG(const std::string& path)
{
    DecodedPNG result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    result.width = int(image.width);
    result.height = int(image.height);
    result.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 1 : 0;
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr);
    return result;
}

struct ScreenshotTest : ::testing::Test
{
    void SetUp() override
    {
        CreateFileSystem();
        ScreenshotHost& host = GetScreenshotHost();
        host = ScreenshotHost();
        host.screenWidth = &Width;
        host.screenHeight = &Height;
        host.readBack = &ReadBack;
        host.renderAllCameras = &Render;
        g_Tile = 0;
        g_Renders = 0;
        g_Mipmapped = nullptr;
    }
    void TearDown() override
    {
        WaitForScreenshotWriter();
        GetScreenshotHost() = ScreenshotHost();
        DestroyFileSystem();
    }
    TemporaryDataRoot root;
};
} // namespace

TEST_F(ScreenshotTest, SupersizeThreeInterleavesNineTilesIntoAnOpaquePNG)
{
    g_Width = 320;
    g_Height = 480;
    CameraStandIn camera;
    camera.pixelWidth = 320;
    camera.pixelHeight = 480;
    camera.projection.SetIdentity();
    GetScreenshotHost().cameras.push_back(&camera);

    QueueScreenshot("shot.png", 3);
    ASSERT_TRUE(IsScreenshotPending());
    CaptureScreenshotNow();
    EXPECT_FALSE(IsScreenshotPending());
    WaitForScreenshotWriter();
    EXPECT_EQ(g_Renders, 9);
    EXPECT_TRUE(camera.implicitProjection);

    const DecodedPNG png = ReadPNG(GetDocumentsPath() + "/shot.png");
    ASSERT_EQ(png.width, 960);
    ASSERT_EQ(png.height, 1440);
    EXPECT_EQ(png.colorType, 0);
    // Image pixel (3x + M, 3y + K), counted from the bottom row, comes from
    // tile K * 3 + M at (x, y).
    const auto pixel = [&](int px, int py)
    {
        const int row = png.height - 1 - py;
        return &png.rgb[(size_t(row) * size_t(png.width) + size_t(px)) * 3];
    };
    for (int K = 0; K < 3; ++K)
        for (int M = 0; M < 3; ++M)
            for (int x : {0, 7, 200})
                for (int y : {0, 5, 100})
                {
                    const std::uint8_t* p = pixel(3 * x + M, 3 * y + K);
                    EXPECT_EQ(p[0], K * 3 + M);
                    EXPECT_EQ(p[1], std::uint8_t(x));
                    EXPECT_EQ(p[2], std::uint8_t(y));
                }
}

TEST_F(ScreenshotTest, OnlyTheLastRequestIsWrittenAndTexturesGetTheirBiasBack)
{
    g_Width = 8;
    g_Height = 4;
    TextureStandIn mipmapped, plain;
    mipmapped.hasMipmaps = true;
    GetScreenshotHost().textures = {&mipmapped, &plain};
    g_Mipmapped = &mipmapped;

    QueueScreenshot("first.png", 1);
    QueueScreenshot("second.png", 4);
    CaptureScreenshotNow();
    WaitForScreenshotWriter();
    EXPECT_FALSE(std::filesystem::exists(GetDocumentsPath() + "/first.png"));
    const DecodedPNG png = ReadPNG(GetDocumentsPath() + "/second.png");
    EXPECT_EQ(png.width, 32);
    EXPECT_EQ(png.height, 16);
    EXPECT_EQ(g_BiasDuringRender, -3.0f);
    EXPECT_EQ(mipmapped.mipmapBias, 0.0f);
    EXPECT_EQ(plain.mipmapBias, 0.0f);
    EXPECT_EQ(plain.appliedCount, 1);

    // A plain capture reads once and renders nothing.
    g_Renders = 0;
    QueueScreenshot("plain.png", 0);
    CaptureScreenshotNow();
    WaitForScreenshotWriter();
    EXPECT_EQ(g_Renders, 0);
    EXPECT_EQ(ReadPNG(GetDocumentsPath() + "/plain.png").width, 8);
}

TEST_F(ScreenshotTest, UnsafeNamesFailedReadBacksAndHugeCapturesWriteNothing)
{
    ConsoleCapture console;
    for (const char* name : {"../escape.png", "/tmp/abs.png", "", "a/../../b.png"})
    {
        QueueScreenshot(name, 1);
        EXPECT_FALSE(IsScreenshotPending()) << name;
    }
    EXPECT_EQ(console.CountOf("Failed to store screen shot"), 4u);
    EXPECT_FALSE(std::filesystem::exists(root.Folder() + "/escape.png"));

    g_Width = 4;
    g_Height = 4;
    GetScreenshotHost().readBack = &FailingReadBack;
    QueueScreenshot("failed.png", 1);
    CaptureScreenshotNow();
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_EQ(console.CountOf("Failed to capture screen shot"), 1u);

    GetScreenshotHost().readBack = &ReadBack;
    g_Width = 16384;
    g_Height = 16384;
    QueueScreenshot("huge.png", 16);
    CaptureScreenshotNow();
    EXPECT_EQ(console.CountOf("Failed to capture screen shot"), 2u);
    WaitForScreenshotWriter();
    EXPECT_FALSE(std::filesystem::exists(GetDocumentsPath() + "/failed.png"));
    EXPECT_FALSE(std::filesystem::exists(GetDocumentsPath() + "/huge.png"));
}
