// The sample scene's shadow on the real device, through the whole camera
// path (caster culling, the map's job, its drawing and the receivers): the
// cube on the plane under the sun, drawn with hard shadows, without them
// and without the sun. Inside the cube's shadow (its corners projected
// along the light onto the plane, the hull shrunk by the edge margin) the
// plane reads what the ambient alone gives; everywhere else the frame is the
// unshadowed one.
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ScreenHull.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Frames are small enough to read back whole, three times over: 320 x 180 gives 57600 pixels, of
// which the first test wants over 20000 clear of both cube and shadow.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Two pixels for the rasterisation of the edges, one more for the bias.
constexpr float kEdgeMargin = 3.0f;
// Largest difference allowed per 8-bit channel, in steps of 255, when two frames are to count as
// equal.
constexpr int kTolerance = 2;

using namespace screenhull;

// The axis must have unit length, or the result is no rotation. Dividing by 360 instead of 180
// gives the half angle in radians at once: 30 degrees become 0.2618, so w is 0.966 and the axis is
// scaled by 0.259.
Quaternionf AboutAxis(const Vector3f& axis, float degrees)
{
    const float half = degrees * 3.14159265358979f / 360.0f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

// The matrix is stored by columns, so m[12] to m[15] hold the translation. Points must lie in
// front of the camera, where w is positive. Row 0 is the bottom of the picture, as in the
// read-back, so y is not flipped; clip (0, 0) lands on (160, 90).
Point ToPixels(const Matrix4x4f& worldToClip, const Vector3f& world)
{
    const float* m = worldToClip.GetPtr();
    const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
    const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
    const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
    return Point{(x / w + 1.0f) * 0.5f * kWidth, (y / w + 1.0f) * 0.5f * kHeight};
}

void DrawTheSampleSceneShadow()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    RegisterShadowsModule();
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    SetGameManager(kQualitySettings, quality);
    QualitySetting& level = quality->GetCurrentLevel();
    level.shadows = 1;
    level.shadowDistance = 40.0f;
    level.shadowCascades = 1;
    level.shadowResolution = 2;
    level.pixelLightCount = 2;

    using namespace SampleDemo;
    scene.SetFlatAmbient(ColorRGBAf(kAmbientLevel, kAmbientLevel, kAmbientLevel, 1.0f));
    Camera& camera = scene.NewCamera(Vector3f(0, kCameraY, kCameraZ), kCameraFieldOfView,
                                     ColorRGBAf(kBackgroundR, kBackgroundG, kBackgroundB, 1.0f));
    // Tilts the camera down so that it looks at the origin, where the cube stands: a height of 3
    // at z -4 would give 36.9 degrees.
    const float pitch = std::atan2(kCameraY, -kCameraZ) * 180.0f / 3.14159265358979f;
    camera.GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), pitch));
    // The right factor applies first: the sun is pitched about X, then turned about the vertical.
    const Quaternionf sunRotation =
        AboutAxis(Vector3f(0, 1, 0), kSunYawDegrees) * AboutAxis(Vector3f(1, 0, 0), kSunPitchDegrees);
    Light& sun = scene.NewLight(kLightDirectional, Vector3f(0, 3, 0), sunRotation,
                                ColorRGBAf(kSunColor[0], kSunColor[1], kSunColor[2], 1.0f), kSunIntensity);
    Material* cubeMaterial = devicescene::DeviceScene::NewMaterial(
        kDiffuseShaderLocalID, ColorRGBAf(kCubeColor[0], kCubeColor[1], kCubeColor[2], 1));
    Material* planeMaterial = devicescene::DeviceScene::NewMaterial(
        kDiffuseShaderLocalID, ColorRGBAf(kPlaneColor[0], kPlaneColor[1], kPlaneColor[2], 1));
    ASSERT_NE(cubeMaterial, nullptr);
    // As the sample's cube stands a moment into its turn.
    const Quaternionf turn = AboutAxis(Vector3f(0, 1, 0), 30.0f);
    scene.NewMeshObject("Cube", *MakeCubeMesh("Cube"), cubeMaterial, Vector3f(0, 0, 0), turn);
    MeshRenderer& plane = scene.NewMeshObject("Plane", *MakePlaneMesh("Plane", 10, 10.0f), planeMaterial,
                                              Vector3f(0, kPlaneY, 0), Quaternionf::identity);
    plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(kPlaneScale, kPlaneScale, kPlaneScale));

    // Draws with the light's current settings and returns a copy as tightly packed RGBA rows. The
    // lambda returns a value, so it can only use EXPECT, as a failed ASSERT returns nothing.
    auto frame = [&]
    {
        scene.RenderFrame();
        std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
        ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
        EXPECT_TRUE(scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
        return image;
    };
    // The changes to the sun add up and are not undone, so the order counts: the intensity goes to
    // zero last, after both frames that need sunlight.
    sun.SetShadows(1);
    const std::vector<uint8_t> shadowed = frame();
    sun.SetShadows(0);
    const std::vector<uint8_t> unshadowed = frame();
    sun.SetIntensity(0.0f);
    const std::vector<uint8_t> ambientOnly = frame();

    // The cube's silhouette and its shadow's, in read-back pixels.
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    // Must match the transform the cube was drawn with, or the hulls below miss the picture.
    Matrix4x4f objectToWorld;
    objectToWorld.SetTRS(Vector3f(0, 0, 0), turn, Vector3f(1, 1, 1));
    const Vector3f towards = sun.GetForward();
    std::vector<Point> cubeCorners, shadowCorners;
    // Bits 0, 1 and 2 of i pick the side on x, y and z: i = 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const Vector3f world = objectToWorld.MultiplyPoint3(local);
        cubeCorners.push_back(ToPixels(worldToClip, world));
        // The way along the light until y reaches the plane; the light must point downwards, so
        // towards.y is negative. From y 0.5 to a plane at -0.5 with towards.y at -0.5, it is 1.0 /
        // 0.5 = 2.
        const float along = (world.y - kPlaneY) / -towards.y;
        shadowCorners.push_back(ToPixels(worldToClip, world + towards * along));
    }
    // The cube is convex and stays so under projection, so its eight corners are enough to outline
    // both the cube and its shadow.
    const std::vector<Point> cubeHull = ConvexHull(cubeCorners);
    const std::vector<Point> shadowHull = ConvexHull(shadowCorners);

    int inShadow = 0, elsewhere = 0, worstIn = 0, worstOut = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const Point centre{float(x) + 0.5f, float(y) + 0.5f};
            // Distances are in pixels, positive inside the hull and negative outside.
            const float cube = SignedDistance(cubeHull, centre);
            const float shade = SignedDistance(shadowHull, centre);
            if (cube > -kEdgeMargin)
                continue; // the cube itself and its edges
            const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
            // Pixels between -3 and 3 from the shadow's edge fall in neither group, since
            // rasterisation and bias decide them.
            if (shade >= kEdgeMargin)
            {
                ++inShadow;
                for (int c = 0; c < 3; ++c)
                    worstIn = std::max(worstIn, std::abs(int(shadowed[at + c]) - int(ambientOnly[at + c])));
            }
            else if (shade <= -kEdgeMargin)
            {
                ++elsewhere;
                for (int c = 0; c < 3; ++c)
                    worstOut = std::max(worstOut, std::abs(int(shadowed[at + c]) - int(unshadowed[at + c])));
            }
        }
    // Without these minimum counts an empty group would pass, its worst difference still being 0.
    EXPECT_GT(inShadow, 30) << "the shadow shows beside the cube";
    EXPECT_GT(elsewhere, 20000);
    EXPECT_LE(worstIn, kTolerance) << "the shadow reads the ambient alone";
    EXPECT_LE(worstOut, kTolerance) << "outside the shadow nothing changes";
    // The shadow darkens what the sun lit.
    int darker = 0;
    // Green must drop by more than 4, twice the tolerance: 60 against 65 counts, 61 does not. If
    // the sun never lit the plane, all three frames would agree and the comparisons above would
    // pass; this count would not.
    for (size_t i = 0; i < shadowed.size(); i += 4)
        darker += shadowed[i + 1] + 4 < unshadowed[i + 1] ? 1 : 0;
    EXPECT_GE(darker, inShadow);
    SetGameManager(kQualitySettings, nullptr);
}
// A point light beside the cube, drawn by the add pass: the plane point
// under the shadow of the cube's top centre gets nothing of the light, a
// point away from the shadow all of it.
void DrawAPointLightShadow()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kWidth, kHeight);
    ASSERT_TRUE(scene.Ready());
    RegisterShadowsModule();
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    SetGameManager(kQualitySettings, quality);
    QualitySetting& level = quality->GetCurrentLevel();
    level.shadows = 1;
    level.shadowDistance = 40.0f;
    level.shadowResolution = 3;
    level.pixelLightCount = 2;

    using namespace SampleDemo;
    scene.SetFlatAmbient(ColorRGBAf(kAmbientLevel, kAmbientLevel, kAmbientLevel, 1.0f));
    Camera& camera = scene.NewCamera(Vector3f(0, kCameraY, kCameraZ), kCameraFieldOfView,
                                     ColorRGBAf(kBackgroundR, kBackgroundG, kBackgroundB, 1.0f));
    const float pitch = std::atan2(kCameraY, -kCameraZ) * 180.0f / 3.14159265358979f;
    camera.GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), pitch));
    const Vector3f position(-1.2f, 1.2f, 0.0f);
    Light& light = scene.NewLight(kLightPoint, position, Quaternionf::identity, ColorRGBAf(1, 1, 1, 1), 1.0f, 6.0f);
    light.SetRenderMode(kLightRenderModeImportant);
    Material* material = devicescene::DeviceScene::NewMaterial(
        kDiffuseShaderLocalID, ColorRGBAf(kPlaneColor[0], kPlaneColor[1], kPlaneColor[2], 1));
    ASSERT_NE(material, nullptr);
    scene.NewMeshObject("Cube", *MakeCubeMesh("Cube"), material, Vector3f(0, 0, 0), Quaternionf::identity);
    MeshRenderer& plane = scene.NewMeshObject("Plane", *MakePlaneMesh("Plane", 10, 10.0f), material,
                                              Vector3f(0, kPlaneY, 0), Quaternionf::identity);
    plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(kPlaneScale, kPlaneScale, kPlaneScale));

    // The top centre's shadow: the light's way from it down to the plane.
    const Vector3f shadowed(1.2f / 0.7f, kPlaneY, 0.0f);
    // The ray to this point leaves the cube's depth range, at z -0.5, a third of the way along,
    // still at y 0.63 and so above the top at 0.5.
    const Vector3f lit(1.2f / 0.7f, kPlaneY, -1.5f);
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    // Reads from the frame drawn last, so it must follow RenderFrame. Truncation picks the pixel
    // that contains the point, which has to be on screen.
    auto pixelAt = [&](const Vector3f& world)
    {
        const Point p = ToPixels(worldToClip, world);
        uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(scene.Device().ReadbackImage(one, int(p.x), int(p.y), 1, 1, 0, 0));
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    // Index 0 is the shadowed point, index 1 the lit one.
    auto frame = [&]
    {
        scene.RenderFrame();
        return std::vector<std::vector<int>>{pixelAt(shadowed), pixelAt(lit)};
    };
    light.SetShadows(1);
    const auto withShadows = frame();
    light.SetShadows(0);
    const auto without = frame();
    light.SetIntensity(0.0f);
    const auto dark = frame();
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(withShadows[0][c], dark[0][c], kTolerance) << "in the shadow, channel " << c;
        EXPECT_NEAR(withShadows[1][c], without[1][c], kTolerance) << "outside it, channel " << c;
    }
    // Rules out a point that is dark anyway, which would match the ambient frame with no shadow at
    // all.
    EXPECT_GT(without[0][1], dark[0][1] + 10) << "the light reaches the shadowed point without shadows";
    SetGameManager(kQualitySettings, nullptr);
}
} // namespace

TEST(ShadowFrame, APointLightsCubeShadowDarkensItsAddPass)
{
    RunInChildProcess([] { DrawAPointLightShadow(); });
}

TEST(ShadowFrame, TheSampleSceneShadowReadsAmbientOnlyAndTheRestAsBefore)
{
    RunInChildProcess([] { DrawTheSampleSceneShadow(); });
}
