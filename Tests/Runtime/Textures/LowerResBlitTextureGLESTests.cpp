// The blit texture on the OpenGL ES device: its ID names the display's
// colour texture, at the display's size, until the screen manager goes.
#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <memory>

TEST_F(GLESDeviceTest, BlitTextureNamesTheDisplayColourTexture)
{
    SetGfxDevice(device);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass)});
    {
        auto screen = std::make_unique<DisplayScreenManager>();
        LowerResBlitTexture* texture = screen->GetLowerResBlitTexture();
        ASSERT_NE(texture, nullptr);
        const int textureID = texture->GetTextureID();
        ASSERT_NE(textureID, 0);
        EXPECT_EQ(texture->GetDataWidth(), GLESPlatform::GetDisplayWidth());
        EXPECT_EQ(texture->GetDataHeight(), GLESPlatform::GetDisplayHeight());
        EXPECT_EQ(device->GetNativeTexturePointer(textureID), intptr_t(GLESPlatform::GetDisplayColorTexture()));
        // The screen is the display's while nothing else is asked.
        EXPECT_EQ(screen->GetWidth(), GLESPlatform::GetDisplayWidth());
        screen.reset();
        EXPECT_EQ(device->GetNativeTexturePointer(textureID), 0);
    }
    TearDownObjectModel();
    SetGfxDevice(nullptr);
}
