/*
 * Checks which surfaces the device has bound after an activation, given either bare device
 * surfaces or a render texture. The fixture installs a null device, makes two colour surfaces and
 * a depth surface on it, and the tests compare the device's active surfaces with these or with the
 * back buffer's. The render-texture switch and the installed device are global state, so TearDown
 * puts both back.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/RenderTextureEnabled.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class RenderTargetActivationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>()});
        colors[0] = device.CreateRenderColorSurface(0, 64, 64, 1, 1, 2, 0, 0);
        colors[1] = device.CreateRenderColorSurface(0, 64, 64, 1, 1, 2, 0, 0);
        depth = device.CreateRenderDepthSurface(0, 64, 64, 1, 2, 1, 0);
    }
    void TearDown() override
    {
        // A test may end with the switch off, which would carry over into the next one.
        RenderTextureSetSwitchedOn(true);
        // Unbinds the surfaces before they are destroyed below.
        RenderTexture::SetActive(nullptr);
        for (RenderSurfaceBase*& color : colors)
            device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
        TearDownObjectModel();
        // Comes last because the steps above still use the device, which is a member and dies with
        // the fixture.
        SetGfxDevice(nullptr);
    }
    static RenderTexture* NewTexture(int dimension)
    {
        auto* texture =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
        texture->SetDimension(dimension);
        return texture;
    }
    // The target count matters too: after a two-target activation the first surface alone would
    // not show that the second was dropped.
    bool OnBackBuffer()
    {
        return device.GetActiveRenderTargetCount() == 1 &&
               device.GetActiveRenderColorSurface(0) == device.GetBackBufferColorSurface() &&
               device.GetActiveRenderDepthSurface() == device.GetBackBufferDepthSurface();
    }

    GfxDeviceNull device;
    // Installed before the render-texture support looks for a device.
    bool installed = (SetGfxDevice(&device), true);
    // Finds the device above already installed, so it makes none of its own and just pins the
    // capabilities.
    ScopedRenderTextureSupport renderTextures;
    RenderSurfaceBase* colors[2] = {};
    RenderSurfaceBase* depth = nullptr;
};
} // namespace

TEST_F(RenderTargetActivationTest, DeviceSurfacesAreBoundWhileRenderTexturesCanBeUsed)
{
    ASSERT_TRUE(RenderTexture::IsEnabled());
    RenderTexture::SetActiveMRT(2, colors, depth, nullptr);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 2);
    EXPECT_EQ(device.GetActiveRenderColorSurface(1), colors[1]);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), depth);

    // A missing depth surface is the back buffer's.
    RenderTexture::SetActiveMRT(1, colors, nullptr, nullptr);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), colors[0]);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), device.GetBackBufferDepthSurface());
}

TEST_F(RenderTargetActivationTest, WithoutUsableRenderTexturesActivationFallsBackToTheBackBuffer)
{
    RenderTextureSetSwitchedOn(false);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    RenderTexture::SetActiveMRT(2, colors, depth, nullptr);
    EXPECT_TRUE(OnBackBuffer());
    RenderTexture* texture = NewTexture(2);
    // While switched off, the call neither creates the texture nor hands it back.
    EXPECT_EQ(RenderTexture::GetCreatedOrNull(texture), nullptr);
    EXPECT_FALSE(texture->IsCreated());
    RenderTexture::SetActive(texture);
    EXPECT_TRUE(OnBackBuffer());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    RenderTextureSetSwitchedOn(true);

    // A created texture's own surfaces are bound.
    ASSERT_EQ(RenderTexture::GetCreatedOrNull(texture), texture);
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), texture->GetColorSurface());
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), texture->GetDepthSurface());
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(OnBackBuffer());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTargetActivationTest, AVolumeTextureIsNotBound)
{
    RenderTexture* volume = NewTexture(3);
    ConsoleCapture console;
    // The colour and depth surfaces are valid ones; the volume texture passed along with them is
    // enough to send the activation to the back buffer.
    RenderTexture::SetActiveMRT(1, colors, depth, &volume);
    EXPECT_EQ(console.CountOf("3D RenderTexture cannot be set as active render target"), 1u);
    EXPECT_TRUE(OnBackBuffer());
}
