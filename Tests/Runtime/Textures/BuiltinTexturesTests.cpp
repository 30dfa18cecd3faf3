/*
 * Builds the engine's built-in textures on a null graphics device and checks their pixels, their
 * settings and the places they are bound to. Each test picks the device's abilities through Start,
 * which also creates the textures, and then reads them by name: the pixels from the texture's own
 * store, the bindings from the device's built-in parameter records. The abilities have to be set
 * before creation, as they decide which textures exist and in which format. Capabilities and
 * device are global, so the fixture puts them back after each test.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Holds the device and the saved capabilities, and brings up the object model with just the
// texture classes these tests create.
class BuiltinTexturesTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved whole before the first change, so that TearDown can undo whatever a test sets.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&m_Device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Texture3D>(), ClassOf<Cubemap>()});
    }
    void TearDown() override
    {
        // The textures go first, while the object model that holds them and the device they are
        // registered with are still there. Tests that already called the cleanup run it a second
        // time here.
        CleanupBuiltinTextures();
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // Sets the two abilities the tests vary, then creates the textures. Calling it again in one
    // test makes new textures only after CleanupBuiltinTextures, since a repeated initialization
    // does nothing.
    void Start(bool volumes, bool format9)
    {
        GetGraphicsCaps().has3DTextures = volumes ? 1 : 0;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatAlphaLum16] = format9 ? 1 : 0;
        InitializeBuiltinTextures();
    }
    // Counts the live objects of Texture and the classes derived from it, so 2D, 3D and cube
    // textures all add to it.
    static size_t TextureCount()
    {
        dynamic_array<Object*> textures;
        Object::FindObjectsOfType(Texture::kClassID, textures, false);
        return textures.size();
    }
    // The bytes of a built-in 2D texture, or null when the name is unknown, the texture is of
    // another kind or it keeps no store. The pointer leads into the texture's store and must not
    // be used after the cleanup.
    static const uint8_t* Pixels(const char* name)
    {
        Texture* texture = FindBuiltinTextureByName(name);
        if (texture == nullptr || !texture->IsDerivedFromClass(Texture2D::kClassID))
            return nullptr;
        SharedTextureData* store = static_cast<Texture2D*>(texture)->GetSharedTextureData();
        return store != nullptr ? store->GetData() : nullptr;
    }
    // The device's record for a shader property name, not for a texture's name. The index is used
    // as found, so the name has to be one of the built-in ones.
    const Shading::TexEnv& Record(const char* name)
    {
        return m_Device.GetBuiltinParamValues().texEnvs[FindBuiltinTexture(name)];
    }

    GraphicsCaps m_SavedCaps;
    GfxDeviceNull m_Device;
};
} // namespace

TEST_F(BuiltinTexturesTests, MadeOnceAndBoundToTheRecordsAndDefaults)
{
    Start(true, true);
    const size_t made = TextureCount();
    EXPECT_EQ(made, 16u);
    InitializeBuiltinTextures();
    EXPECT_EQ(TextureCount(), made) << "a second call makes nothing";

    Texture2D* white = GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetDataWidth(), 4);
    EXPECT_EQ(white->GetStoredColorSpace(), 1);
    EXPECT_EQ(white->GetHideFlags(), 61);
    EXPECT_EQ(white->GetSettings().m_Aniso, 0);
    const uint8_t* whitePixels = Pixels("OrvexWhite");
    ASSERT_NE(whitePixels, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(whitePixels[i], 255) << i;
    EXPECT_EQ(Record("white").textureID, white->GetTextureID());
    EXPECT_EQ(Record("lightmap").textureID, GetBlackTextureID());
    EXPECT_EQ(Record("orvex_DynamicNormal").textureID, GetBlackTextureID());
    // Both spellings lead to the same texture.
    EXPECT_EQ(Record("gray").textureID, Record("grey").textureID);
    EXPECT_EQ(Record("blackCube").textureID, GetBlackCubeTextureID());
    EXPECT_EQ(Record("orvex_SpecCube0").textureID, GetBlackCubeTextureID());
    // Not every record gets a texture: this one and the next stay at 0.
    EXPECT_EQ(Record("orvex_SpecCube1").textureID, 0);
    EXPECT_EQ(Record("_PlanarReflectionTex0").textureID, 0);
    EXPECT_NE(Record("_DitherMaskLOD").textureID, 0);
    EXPECT_EQ(GetBlackCubeTexture()->GetDimension(), 4);
    EXPECT_EQ(GetBlackCubeTexture()->GetSettings().m_WrapMode, 1);
    // Three levels are a full chain for a 4 x 4 texture: 4, 2 and 1.
    EXPECT_EQ(FindBuiltinTextureByName("OrvexRed")->CountMipmaps(), 3);

    // Defaults are looked up by dimension: 2 and 5 share the 2D texture, 3 is the volume, 4 the
    // cube map, and 0 has none.
    const int default2D = FindBuiltinTextureByName("OrvexDefault2D")->GetTextureID();
    EXPECT_EQ(GetDefaultTextureID(2), default2D);
    EXPECT_EQ(GetDefaultTextureID(5), default2D);
    EXPECT_EQ(GetDefaultTextureID(3), FindBuiltinTextureByName("OrvexDefault3D")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(4), FindBuiltinTextureByName("OrvexDefaultCube")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(0), 0);

    CleanupBuiltinTextures();
    // The cleanup must also clear the records and the defaults, or they would keep the IDs of
    // destroyed textures.
    EXPECT_EQ(TextureCount(), 0u);
    EXPECT_EQ(Record("white").textureID, 0);
    EXPECT_EQ(GetDefaultTextureID(2), 0);
}

// Without volume textures the 3D dither mask and the 3D default are left out and their lookups
// give 0 or null, while the 2D dither mask is still there. Without the 16-bit format both lookup
// tables fall back to one byte a texel.
TEST_F(BuiltinTexturesTests, WithoutVolumesOrFormat9)
{
    Start(false, false);
    EXPECT_EQ(GetDefaultTextureID(3), 0);
    EXPECT_EQ(Record("_DitherMaskLOD").textureID, 0);
    EXPECT_EQ(GetBuiltinTextureInstanceID("_DitherMaskLOD"), 0);
    EXPECT_NE(GetBuiltinTextureInstanceID("_DitherMaskLOD2D"), 0);
    EXPECT_EQ(FindBuiltinTextureByName("OrvexDefault3D"), nullptr);

    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(attenuation->GetSettings().m_WrapMode, 1);
    const uint8_t* curve = Pixels("OrvexAttenuation");
    // The curve has 1024 entries, starts at full strength and falls to 0 at the last one.
    EXPECT_EQ(curve[0], 255);
    EXPECT_EQ(curve[1023], 0);
    EXPECT_LT(curve[512], curve[256]);
    EXPECT_EQ(static_cast<Texture2D*>(FindBuiltinTextureByName("OrvexNHxRoughness"))->GetTextureFormat(),
              kTexFormatAlpha8);
}

// The same tables with two bytes a texel, so texel 1023 of the attenuation starts at byte 2046.
// Its value of 7 out of 65535 is too small to show in the 8-bit table, where it is 0.
TEST_F(BuiltinTexturesTests, Format9TablesAreSixteenBit)
{
    Start(true, true);
    Texture2D* attenuation = GetAttenuationTexture();
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlphaLum16);
    uint16_t first, last;
    // Copied out with memcpy because the pixels are handed over as bytes.
    std::memcpy(&first, Pixels("OrvexAttenuation"), 2);
    std::memcpy(&last, Pixels("OrvexAttenuation") + 2046, 2);
    EXPECT_EQ(first, 65535);
    EXPECT_EQ(last, 7);
    // Rough surfaces (the last row) never peak; in the last column the
    // smoothest row fades to 0.
    uint16_t corner;
    // Column 255 of the first row.
    std::memcpy(&corner, Pixels("OrvexNHxRoughness") + 255 * 2, 2);
    EXPECT_EQ(corner, 0);
}

TEST_F(BuiltinTexturesTests, TablePixels)
{
    Start(true, false);
    const uint8_t* halo = Pixels("OrvexHalo");
    ASSERT_NE(halo, nullptr);
    // The middle four texels of the 64 x 64 halo are full, and its corners below are empty.
    for (int y : {31, 32})
        for (int x : {31, 32})
            EXPECT_EQ(halo[y * 64 + x], 255) << x << "," << y;
    for (int corner : {0, 63, 63 * 64, 63 * 64 + 63})
        EXPECT_EQ(halo[corner], 0) << corner;
    EXPECT_EQ(GetHaloTexture()->GetSettings().m_WrapMode, 1);

    const uint8_t* ramp = Pixels("OrvexGrayscaleRamp");
    const uint8_t expected[4] = {200, 200, 200, 200};
    // Column 200 of the second row, four bytes a texel: each channel holds the column number.
    EXPECT_EQ(std::memcmp(ramp + (256 + 200) * 4, expected, 4), 0);

    // Layer 0 all off, layer 15 all on; the levels in between switch on
    // pixel by pixel and the 3D mask holds the same bytes.
    const uint8_t* dither = Pixels("OrvexDitherMask2D");
    ASSERT_NE(dither, nullptr);
    // Starts below any count, so that layer 0 passes the comparison with the layer before.
    int previousOn = -1;
    for (int layer = 0; layer < 16; ++layer)
    {
        int on = 0;
        // Each layer is 16 bytes, and a pixel counts as on only at 255.
        for (int j = 0; j < 16; ++j)
            on += dither[layer * 16 + j] == 255;
        if (layer == 0)
        {
            EXPECT_EQ(on, 0);
        }
        if (layer == 15)
        {
            EXPECT_EQ(on, 16);
        }
        EXPECT_GE(on, previousOn) << layer;
        previousOn = on;
    }
    Texture* mask = FindBuiltinTextureByName("OrvexDitherMask2D");
    EXPECT_EQ(mask->GetSettings().m_FilterMode, 0);
    auto* volume = static_cast<Texture3D*>(FindBuiltinTextureByName("OrvexDitherMask3D"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetDepth(), 16);
    // 16 layers of 16 one-byte pixels.
    ASSERT_EQ(volume->GetImageDataSize(), 256u);
    EXPECT_EQ(std::memcmp(volume->GetImageDataPointer(), dither, 256), 0);
    EXPECT_EQ(volume->GetSettings().m_FilterMode, 0);
}

TEST_F(BuiltinTexturesTests, RandomRotationsAreRotationsAndTheSameOnEveryStart)
{
    Start(false, false);
    const uint8_t* pixels = Pixels("OrvexRandomRotation");
    ASSERT_NE(pixels, nullptr);
    // A copy, because the cleanup below destroys the texture and its pixels with it.
    const std::vector<uint8_t> first(pixels, pixels + 16 * 16 * 4);
    bool varied = false;
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t* p = &first[size_t(i) * 4];
        // (cos, -sin, sin, cos) mapped to 0..1: r = a, g + b = 1.
        EXPECT_EQ(p[0], p[3]) << i;
        // Rounding to bytes may shift the sum by one: for a sine of 0 both channels stand at
        // 127.5, and rounding both the same way gives 254 or 256.
        EXPECT_NEAR(int(p[1]) + int(p[2]), 255, 1) << i;
        varied = varied || p[0] != first[0];
    }
    EXPECT_TRUE(varied);
    // Without this cleanup the second start would keep the existing textures, and the comparison
    // would prove nothing about making them again.
    CleanupBuiltinTextures();
    Start(false, false);
    const uint8_t* again = Pixels("OrvexRandomRotation");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::memcmp(again, first.data(), first.size()), 0);
}
