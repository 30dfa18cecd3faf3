// The whole camera path on the real device: a cube under flat ambient light,
// culled, sorted, lit and drawn through the forward loop into the display
// framebuffer, read back and compared with what the Diffuse shader's formula
// gives. Each level runs in a fresh process, since the display framebuffer
// takes its size when the first context is made.
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ScreenHull.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Pixels this close to a projected edge may be either colour.
constexpr float kEdgeMargin = 2.0f;
constexpr int kTolerance = 2;

using namespace screenhull;

// The Diffuse shader's ambient term at a normal, from the probe's 27
// coefficients as the render loop packs them.
float AmbientAt(const SphericalHarmonicsL2& probe, int channel, const Vector3f& n)
{
    const float* k = probe.sh + channel * 9;
    const float value = k[3] * n.x + k[1] * n.y + k[2] * n.z + (k[0] - k[6]) + k[4] * n.x * n.y + k[5] * n.y * n.z +
                        3.0f * k[6] * n.z * n.z + k[7] * n.z * n.x + k[8] * (n.x * n.x - n.y * n.y);
    return std::max(0.0f, value);
}

uint8_t ToByte(float value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void WriteFailureImages(const std::vector<uint8_t>& image, const std::vector<uint8_t>& expected,
                        const std::vector<bool>& compared, const std::string& name)
{
    std::vector<uint8_t> difference(image.size(), 0);
    for (size_t i = 0; i < image.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
            difference[i + c] =
                compared[i / 4] ? uint8_t(std::min(255, 16 * std::abs(int(image[i + c]) - int(expected[i + c])))) : 0;
        difference[i + 3] = 255;
    }
    // The writer stores the last row first: read-back rows come out upright.
    std::vector<uint8_t> copy = image;
    ImageReference frame(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, copy.data());
    ImageReference diff(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, difference.data());
    SaveImageToPNGFile(frame, name + ".png");
    SaveImageToPNGFile(diff, name + "-difference.png");
    std::fprintf(stderr, "golden image: wrote %s.png and %s-difference.png\n", name.c_str(), name.c_str());
}

// The scene of the golden image, drawn and checked at one level.
void DrawAndCompareCube(int api)
{
    // The device's start-up report stays out of the test's output.
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(api, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready()) << "no OpenGL ES " << api << " device";
    const ColorRGBAf background(51.0f / 255.0f, 102.0f / 255.0f, 153.0f / 255.0f, 1.0f);
    const ColorRGBAf albedo(0.8f, 0.5f, 0.25f, 1.0f);
    scene.SetFlatAmbient(ColorRGBAf(0.4f, 0.4f, 0.4f, 1.0f));
    Camera& camera = scene.NewCamera(Vector3f(0, 0, -4), 60.0f, background);
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, albedo);
    ASSERT_NE(material, nullptr);
    Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
    const float half = 15.0f * 3.14159265358979f / 180.0f;
    const Quaternionf turn(0.0f, std::sin(half), 0.0f, std::cos(half));
    scene.NewMeshObject("Cube", *cube, material, Vector3f(0, 0, 0), turn);

    scene.RenderFrame();
    std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
    ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
    ASSERT_TRUE(scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));

    // The silhouette: the hull of the projected corners, in read-back pixels
    // (row 0 at the bottom, as the device reads).
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    Matrix4x4f objectToWorld;
    objectToWorld.SetTRS(Vector3f(0, 0, 0), turn, Vector3f(1, 1, 1));
    std::vector<Point> corners;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const Vector3f world = objectToWorld.MultiplyPoint3(local);
        const float* m = worldToClip.GetPtr();
        const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
        const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
        const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
        corners.push_back(Point{(x / w + 1.0f) * 0.5f * kWidth, (y / w + 1.0f) * 0.5f * kHeight});
    }
    const std::vector<Point> hull = ConvexHull(corners);

    // Flat ambient lights every face alike; the formula is checked at the
    // two faces the camera sees.
    const SphericalHarmonicsL2& probe = scene.Settings().GetAmbientProbe();
    uint8_t cubeColor[3];
    for (int c = 0; c < 3; ++c)
    {
        const float front = AmbientAt(probe, c, objectToWorld.MultiplyVector3(Vector3f(0, 0, -1)));
        const float side = AmbientAt(probe, c, objectToWorld.MultiplyVector3(Vector3f(-1, 0, 0)));
        ASSERT_FLOAT_EQ(front, side);
        cubeColor[c] = ToByte((&albedo.r)[c] * front);
    }
    const uint8_t clearColor[3] = {51, 102, 153};

    std::vector<uint8_t> expected(image.size(), 0);
    std::vector<bool> compared(size_t(kWidth) * kHeight, false);
    int worst = 0, worstX = -1, worstY = -1, insideCount = 0, outsideCount = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const Point centre{float(x) + 0.5f, float(y) + 0.5f};
            float nearest = 1e9f;
            for (size_t i = 0; i < hull.size(); ++i)
                nearest = std::min(nearest, DistanceToSegment(centre, hull[i], hull[(i + 1) % hull.size()]));
            if (nearest < kEdgeMargin)
                continue;
            const bool inside = Inside(hull, centre);
            (inside ? insideCount : outsideCount) += 1;
            const uint8_t* want = inside ? cubeColor : clearColor;
            const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
            compared[at / 4] = true;
            for (int c = 0; c < 3; ++c)
            {
                expected[at + size_t(c)] = want[c];
                const int error = std::abs(int(image[at + size_t(c)]) - int(want[c]));
                if (error > worst)
                {
                    worst = error;
                    worstX = x;
                    worstY = y;
                }
            }
        }
    EXPECT_GT(insideCount, 500) << "the cube covers a good part of the frame";
    EXPECT_GT(outsideCount, 1000);
    EXPECT_LE(worst, kTolerance) << "worst pixel (" << worstX << ", " << worstY << ") at level "
                                 << scene.Device().GetApiLevel();
    if (worst > kTolerance)
        WriteFailureImages(image, expected, compared, "golden-cube-es" + std::to_string(api));
}
// A camera with a target texture draws into it, not into the display: the
// texture holds the cube at its centre and the clear colour at its corners,
// and the display keeps what it held.
void DrawCubeIntoTargetTexture()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    GfxDeviceGLES& device = scene.Device();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(7, black, 1.0f, 0);
    scene.SetFlatAmbient(ColorRGBAf(0.4f, 0.4f, 0.4f, 1.0f));
    Camera& camera =
        scene.NewCamera(Vector3f(0, 0, -2), 60.0f, ColorRGBAf(51.0f / 255.0f, 102.0f / 255.0f, 153.0f / 255.0f, 1));
    auto* target =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
    target->SetWidth(64);
    target->SetHeight(64);
    ASSERT_TRUE(target->Create());
    camera.SetTargetTexture(target);
    Material* material =
        devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(0.8f, 0.5f, 0.25f, 1.0f));
    ASSERT_NE(material, nullptr);
    scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), material, Vector3f(0, 0, 0), Quaternionf::identity);
    GetRenderManager().RenderTargetCameras();

    auto pixelAt = [&](int x, int y)
    {
        uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(device.ReadbackImage(one, x, y, 1, 1, 0, 0));
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    ASSERT_TRUE(RenderTexture::SetActive(target));
    const std::vector<int> centre = pixelAt(32, 32);
    EXPECT_NEAR(centre[0], 82, kTolerance);
    EXPECT_NEAR(centre[1], 51, kTolerance);
    EXPECT_NEAR(centre[2], 26, kTolerance);
    EXPECT_EQ(pixelAt(0, 0), (std::vector<int>{51, 102, 153}));
    EXPECT_EQ(pixelAt(63, 63), (std::vector<int>{51, 102, 153}));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(pixelAt(kWidth / 2, kHeight / 2), (std::vector<int>{0, 0, 0}));
}
} // namespace

TEST(GoldenImage, ACameraWithATargetTextureDrawsIntoIt)
{
    RunInChildProcess([] { DrawCubeIntoTargetTexture(); });
}

TEST(GoldenImage, AmbientLitCubeAtLevel2)
{
    RunInChildProcess([] { DrawAndCompareCube(3); });
}

TEST(GoldenImage, AmbientLitCubeAtLevel1)
{
    RunInChildProcess([] { DrawAndCompareCube(2); });
}
