// Texture records and uploads, render surfaces, resolves and read-back.
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestSupport.h"

namespace
{
const gpu::Texture* TextureOf(GfxDeviceMetal& device, int id)
{
    return reinterpret_cast<const gpu::Texture*>(device.GetNativeTexturePointer(id));
}
} // namespace

TEST_F(MetalDeviceTest, CompressedUploadsSkipLevelsBelowTheMinimumSize)
{
    std::vector<uint8_t> data(CalculateImageSizeWithMipMaps(256, 256, kTexFormatPVRTC_RGB4) * 6 + 4096, 7);
    const int id = device->CreateTextureID();
    ASSERT_EQ(device->UploadTexture2D(id, 2, data.data(), int(data.size()), 256, 256, kTexFormatPVRTC_RGB4, 9, 0, 0, 0),
              1);
    ASSERT_NE(TextureOf(*device, id), nullptr);
    EXPECT_EQ(TextureOf(*device, id)->MipmapLevelCount(), 6) << "256 down to 8";
    const int cube = device->CreateTextureID();
    const size_t face = CalculateImageSizeWithMipMaps(256, 256, kTexFormatPVRTC_RGB4);
    device->UploadTextureCube(cube, data.data(), int(face * 6), int(face), 256, kTexFormatPVRTC_RGB4, 9, 0, 0);
    EXPECT_EQ(TextureOf(*device, cube)->MipmapLevelCount(), 5);
    const int etc = device->CreateTextureID();
    device->UploadTexture2D(etc, 2, data.data(), int(data.size()), 64, 64, kTexFormatETC2_RGB, 1, 0, 0, 0);
    EXPECT_EQ(TextureOf(*device, etc)->MipmapLevelCount(), 1);
    for (int t : {id, cube, etc})
        device->DeleteTexture(t);
}

TEST_F(MetalDeviceTest, FormatsMetalLacksAreConvertedFirst)
{
    const int id = device->CreateTextureID();
    const uint8_t rgb[2 * 2 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    ASSERT_EQ(device->UploadTexture2D(id, 2, rgb, sizeof(rgb), 2, 2, kTexFormatRGB24, 1, 0, 0, 0), 1);
    const gpu::Texture* texture = TextureOf(*device, id);
    EXPECT_EQ(texture->Format(), gpu::PixelFormat::RGBA8Unorm);
    const uint8_t* pixels = texture->LevelData(0, 0);
    EXPECT_EQ(pixels[4], 40);
    EXPECT_EQ(pixels[7], 255) << "opaque alpha";
    EXPECT_EQ(GetTexturePixelFormatMetal(kTexFormatARGB4444, false).uploadFormat, kTexFormatRGBA4444);
    EXPECT_EQ(GetTexturePixelFormatMetal(kTexFormatRGBA32, true).format, gpu::PixelFormat::RGBA8Unorm_sRGB);
    EXPECT_EQ(GetTexturePixelFormatMetal(kTexFormatDXT1, false).format, gpu::PixelFormat::Invalid);
    // Nothing for an empty size, and short data stops the upload.
    const int empty = device->CreateTextureID();
    EXPECT_EQ(device->UploadTexture2D(empty, 2, rgb, sizeof(rgb), 0, 2, kTexFormatRGB24, 1, 0, 0, 0), 0);
    EXPECT_EQ(FindMetalTexture(empty), nullptr);
    const int shortData = device->CreateTextureID();
    device->UploadTexture2D(shortData, 2, rgb, 4, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(TextureOf(*device, shortData)->LevelData(0, 0)[0], 0) << "nothing read past the data";
    device->DeleteTexture(id);
    device->DeleteTexture(shortData);
}

TEST_F(MetalDeviceTest, SurfacesGetResolveAndStencilTextures)
{
    RenderSurfaceBase* msaa = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 4, 1, 2, 7, 0);
    auto* metal = static_cast<RenderSurfaceMetal*>(msaa);
    ASSERT_NE(metal->texture, nullptr);
    EXPECT_EQ(metal->texture->SampleCount(), 4);
    EXPECT_EQ(metal->texture->Type(), gpu::TextureType::Type2DMultisample);
    ASSERT_NE(metal->secondTexture, nullptr);
    EXPECT_EQ(metal->secondTexture->SampleCount(), 1);
    RenderSurfaceBase* target = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 7, 0);
    device->ResolveColorSurface(msaa, target);
    EXPECT_EQ(TextureOf(*device, target->textureID), metal->secondTexture.get());

    RenderSurfaceBase* withStencil = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 2, 0);
    RenderSurfaceBase* depthOnly = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 1, 0);
    RenderSurfaceBase* none = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 0, 0);
    ASSERT_NE(static_cast<RenderSurfaceMetal*>(withStencil)->secondTexture, nullptr);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(withStencil)->secondTexture->Format(), gpu::PixelFormat::Stencil8);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(depthOnly)->secondTexture, nullptr);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(depthOnly)->texture->Format(), gpu::PixelFormat::Depth32Float);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(none)->texture, nullptr);
    const int id = msaa->textureID;
    for (RenderSurfaceBase* s : {msaa, target, withStencil, depthOnly, none})
        device->DestroyRenderSurface(s);
    EXPECT_EQ(FindMetalTexture(id), nullptr);
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    device->DestroyRenderSurface(back);
    EXPECT_NE(back, nullptr) << "back-buffer surfaces are kept";
}

TEST_F(MetalDeviceTest, ReadbackTakesRowsFromTheBottomAndFlipsThem)
{
    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 100, 100, 1, 1, 2, 7, 0);
    auto* metal = static_cast<RenderSurfaceMetal*>(color);
    std::vector<uint8_t> rows(100 * 100 * 4);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            rows[(size_t(y) * 100 + x) * 4] = uint8_t(y);
    metal->texture->ReplaceRegion(gpu::Region{{0, 0, 0}, {100, 100, 1}}, 0, rows.data(), 400);
    StartFrame();
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    Image image(10, 10, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 10, 10, 0, 0));
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(image.GetRowPtr(row)[0], 99 - row) << row;
    // The caller's rectangle must lie inside the target and the image.
    EXPECT_FALSE(device->ReadbackImage(image, 95, 0, 10, 10, 0, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, -1, 10, 10, 0, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 10, 10, 5, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 0, 10, 0, 0));
    FinishFrame();
    device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, GrabCopiesOnlyInsideAPass)
{
    RenderSurfaceBase* source = device->CreateRenderColorSurface(0, 32, 32, 1, 1, 2, 7, 0);
    RenderSurfaceBase* destination = device->CreateRenderColorSurface(0, 32, 32, 1, 1, 2, 7, 0);
    StartFrame();
    GfxRenderTargetSetup setup;
    setup.color[0] = source;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    gpu::CommandBuffer* buffer = device->GetCommandBuffer();
    const size_t steps = buffer->GetJournal().size();
    device->GrabIntoRenderTexture(destination, nullptr, 0, 0, 8, 8);
    EXPECT_EQ(buffer->GetJournal().size(), steps) << "no pass open: nothing happens";
    const float c[4] = {0, 0, 1, 1};
    device->Clear(kGfxClearColor, c, 1, 0);
    device->GrabIntoRenderTexture(destination, nullptr, 0, 0, 8, 8);
    EXPECT_EQ(buffer->GetJournal().back(), "NewBlitCommandEncoder");
    EXPECT_EQ(device->GetPassState(), kRenderPassPending);
    FinishFrame();
    display.queue->WaitUntilIdle();
    float pixel[4];
    ASSERT_TRUE(gpu::ReadPixel(*static_cast<RenderSurfaceMetal*>(destination)->texture, 7, 7, pixel));
    EXPECT_FLOAT_EQ(pixel[2], 1.0f);
    ASSERT_TRUE(gpu::ReadPixel(*static_cast<RenderSurfaceMetal*>(destination)->texture, 9, 9, pixel));
    EXPECT_FLOAT_EQ(pixel[2], 0.0f);
    device->DestroyRenderSurface(source);
    device->DestroyRenderSurface(destination);
}

TEST(MetalTexturePool, TheTwoHundredAndFiftySixthRecordStartsASecondBlock)
{
    MetalTexturePool pool;
    std::vector<MetalTexture*> records;
    for (int i = 0; i < 255; ++i)
        records.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 1);
    records.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 2);
    // A freed record of the first block is found once the second is full.
    for (int i = 0; i < 254; ++i)
        records.push_back(pool.Allocate());
    pool.Free(records[3]);
    records[3] = pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 2);
    for (MetalTexture* record : records)
        pool.Free(record);
    EXPECT_EQ(pool.BlockCount(), 2);
}
