// Halos through the built-in halo shader on a real OpenGL ES device.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <memory>

namespace
{
constexpr int kSize = 8;

// The parameter is the OpenGL ES level, 2 or 3, and each test runs once on both.
class HaloDrawTest : public GLESDeviceTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The device is made here for the level under test, so the SetUp of the base class is not
        // called.
        device = MakeGLESDevice(GetParam(), 4);
        ASSERT_NE(device, nullptr);
        env = std::make_unique<ShaderAssetEnvironment>(device);
        ASSERT_TRUE(env->LoadBuiltins());
        InitializeBuiltinTextures();
        static FastPropertyName falloff("_HaloFalloff");
        const Shading::SheetTexture texture = GetHaloTexture()->GetSheetTexture();
        // The falloff texture is put into the shared pass properties, which RenderHalos is given,
        // and so has to be set before the first draw.
        GetShaderPassContext()->properties.SetTexture(falloff, &texture);
        SetTarget(MakeColor(kSize, kSize));
        device->SetViewport(RectInt{0, 0, kSize, kSize});
        ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetWorldMatrix(identity);
        device->SetViewMatrix(identity);
        // View space straight to clip space, shrunk so a halo at depth 18
        // fills most of the target.
        Matrix4x4f projection = identity;
        // At depth 18 and size 9 the square reaches 9 * 0.1 = 0.9 of the way to each edge, and its
        // depth of -18 * 0.05 = -0.9 is still inside the clip range.
        projection.Get(0, 0) = 0.1f;
        projection.Get(1, 1) = 0.1f;
        projection.Get(2, 2) = 0.05f;
        device->SetProjectionMatrix(projection);
        halos = std::make_unique<HaloManager>();
    }
    void TearDown() override
    {
        // The halos go first, then the shader environment, and the device they both use last.
        halos.reset();
        env.reset();
        GLESDeviceTest::TearDown();
    }

    void AddHalo(float z, float size)
    {
        const int handle = halos->AddHalo();
        halos->UpdateHalo(handle, Vector3f(0.0f, 0.0f, z), ColorRGBA32(200, 100, 0, 255), size, 1u);
    }
    void Render()
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        halos->RenderHalos(identity, ~0u, false, *GetShaderPassContext());
    }
    // Four bytes per pixel, row by row: pixel (4, 4) starts at (4 * 8 + 4) * 4 = 144.
    const uint8_t* Pixel(const std::vector<uint8_t>& bytes, int x, int y) { return &bytes[size_t(y * kSize + x) * 4]; }

    std::unique_ptr<ShaderAssetEnvironment> env;
    std::unique_ptr<HaloManager> halos;
};
} // namespace

TEST_P(HaloDrawTest, AHaloGlowsInItsColourFallingOffToNothingAtItsRim)
{
    // A distance of exactly twice the size is where the fade has ended, so the colour arrives
    // undimmed.
    AddHalo(-18.0f, 9.0f);
    Render();
    const std::vector<uint8_t> bytes = Read(kSize, kSize);
    const uint8_t* centre = Pixel(bytes, kSize / 2, kSize / 2);
    // Next to the middle the falloff is a little below 1.
    EXPECT_GE(centre[0], 180);
    EXPECT_LE(centre[0], 200);
    EXPECT_NEAR(centre[1], centre[0] / 2, 2);
    EXPECT_EQ(centre[2], 0);
    const uint8_t* corner = Pixel(bytes, 0, 0);
    // The middle of this pixel lies 8.75 units from the centre along each axis, about 12.4 in all,
    // well past the radius of 9.
    EXPECT_LE(corner[0], 8) << "the square's corner is outside the disc";
}

TEST_P(HaloDrawTest, AHaloNearerThanItsSizeDrawsNothing)
{
    AddHalo(-8.0f, 9.0f);
    Render();
    EXPECT_TRUE(AllPixels(Read(kSize, kSize), 0, 0, 0, 0));
    // Checked although nothing was drawn: the view has to be the identity it was before.
    EXPECT_EQ(device->GetViewMatrix().Get(0, 0), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(BothLevels, HaloDrawTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Api" + std::to_string(info.param); });
