// The null device keeps state and draws nothing; what it keeps of textures
// lets the player and tests see what reached the device.
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"

#include <gtest/gtest.h>

TEST(GfxDeviceNullTextures, UploadsAreRememberedByIDUntilDeleted)
{
    GfxDeviceNull device;
    const uint8_t pixels[6 * 4] = {};
    EXPECT_EQ(device.GetUploadedTextureCount(), 0);
    device.UploadTexture2D(5, 2, pixels, 4, 1, 1, 4, 1, 3, 0, 0);
    device.UploadTexture2D(5, 2, pixels, 4, 1, 1, 4, 1, 1, 0, 0);
    device.UploadTextureCube(6, pixels, 24, 4, 1, 4, 1, 3, 0);
    device.UploadTexture3D(7, pixels, 4, 1, 1, 1, 4, 1, 3);
    // ID 0 names no texture.
    device.UploadTexture2D(0, 2, pixels, 4, 1, 1, 4, 1, 3, 0, 0);
    EXPECT_EQ(device.GetUploadedTextureCount(), 3) << "an upload again is the same texture";
    for (int id : {5, 6, 7})
        EXPECT_TRUE(device.IsTextureUploaded(id)) << id;
    EXPECT_FALSE(device.IsTextureUploaded(0));
    EXPECT_FALSE(device.IsTextureUploaded(8));

    // Partial updates change nothing; deletions forget, unknown IDs too.
    device.UploadTextureSubData2D(9, pixels, 4, 0, 0, 0, 1, 1, 4, 0);
    device.DeleteTexture(6);
    device.DeleteTexture(99);
    EXPECT_FALSE(device.IsTextureUploaded(6));
    EXPECT_FALSE(device.IsTextureUploaded(9));
    EXPECT_EQ(device.GetUploadedTextureCount(), 2);
    device.UploadTextureCube(6, pixels, 24, 4, 1, 4, 1, 3, 0);
    EXPECT_TRUE(device.IsTextureUploaded(6));
}
