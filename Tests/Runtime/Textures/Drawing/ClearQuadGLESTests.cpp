// The clear quad on the real OpenGL ES device: a clear over part of the
// target colours exactly that part, with the built-in clear shader.
#include "Runtime/Textures/Drawing/GraphicsHelper.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include <memory>

TEST_F(GLESDeviceTest, ClearOverPartOfTheTargetDrawsTheQuadThereOnly)
{
    // The environment gives the clear its shader, so the built-ins have to load before the first
    // Clear.
    auto env = std::make_unique<ShaderAssetEnvironment>(device);
    ASSERT_TRUE(env->LoadBuiltins());
    constexpr int kWidth = 32, kHeight = 16;
    SetTarget(MakeColor(kWidth, kHeight), MakeDepth(kWidth, kHeight));
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    const float black[4] = {0, 0, 0, 1};
    // A first clear under the full viewport makes the whole target black, so columns the second
    // clear leaves alone have a known value.
    GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepth, black, 1.0f, 0);

    // The viewport begins at x = 8 and is 24 wide, which ends it exactly at the right edge of the
    // 32 columns.
    device->SetViewport(RectInt{8, 0, kWidth - 8, kHeight});
    const float color[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    GraphicsHelper::Clear(kGfxClearColor, color, 1.0f, 0);
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});

    bool ok = false;
    const std::vector<uint8_t> pixels = Read(kWidth, kHeight, &ok);
    ASSERT_TRUE(ok);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* p = Pixel(pixels, kWidth, x, y);
            // Column 7 must still be black and column 8 magenta; green is 0 in both colours, so
            // its check needs no choice.
            const bool inside = x >= 8;
            ASSERT_EQ(p[0], inside ? 255 : 0) << x << "," << y;
            ASSERT_EQ(p[1], 0) << x << "," << y;
            ASSERT_EQ(p[2], inside ? 255 : 0) << x << "," << y;
        }
    // The environment was built on the fixture's device, so it is destroyed while that device
    // still exists.
    env.reset();
}
