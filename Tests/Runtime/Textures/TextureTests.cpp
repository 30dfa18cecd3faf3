/*
 * Checks the texture base class against a null device that records each sampling-parameter call.
 * The fixture installs that device before it brings up the object model, and the probe texture
 * counts its own uploads and unloads, so a test changes a setting and then reads the recorded
 * calls or the counters. Anisotropy mode and master limit are static state of the texture class,
 * which is why the set-up gives both a known value before each test. The format queries at the end
 * need neither device nor objects.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ParamsCall
{
    int textureID, filter, wrap, aniso, colorSpace;
};

class RecordingDevice : public GfxDeviceNull
{
public:
    void SetTextureParams(int textureID, int, int filter, int wrap, int anisoLevel, float, bool,
                          int colorSpace) override
    {
        calls.push_back({textureID, filter, wrap, anisoLevel, colorSpace});
    }
    std::vector<ParamsCall> calls;
};

class ProbeTexture : public Texture
{
    ORVEX_OBJECT_CLASS(ProbeTexture, Texture, 1999)
public:
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 4; }
    // Both overrides only count, so a reload can be measured without any pixel data.
    void UnloadFromGfxDevice(bool) override { ++unloads; }
    void UploadToGfxDevice() override { ++uploads; }
    int unloads = 0;
    int uploads = 0;
};

class TextureTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = new RecordingDevice();
        SetGfxDevice(m_Device);
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<ProbeTexture>()});
        Texture::SetAnisotropicFilteringModeForced(kAnisoPerTexture, true);
        Texture::SetMasterTextureLimit(0, false);
    }
    void TearDown() override
    {
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        // Deleted last, once the objects are gone and the global pointer is cleared, so nothing in
        // the tear-down can reach a freed device.
        delete m_Device;
    }
    ProbeTexture* Make()
    {
        return static_cast<ProbeTexture*>(Produce(ProbeTexture::kClassID, 0, kMemTexture, kCreateObjectInsertLocked));
    }
    RecordingDevice* m_Device = nullptr;
};

TEST_F(TextureTests, EffectiveAnisotropy)
{
    struct Case
    {
        int mode, filter, aniso, expected;
    };
    // Filter 0 or a level of 0 gives 1. Mode 0 gives 1 even for a request of 32, mode 2 lifts a
    // request of 1 to 9 where mode 1 leaves it, and both cap 32 at 16.
    const Case cases[] = {
        {1, 0, 8, 1}, {1, 1, 0, 1},   {2, 1, 0, 1},   {0, 1, 1, 1},  {1, 1, 1, 1},
        {2, 1, 1, 9}, {1, 1, 32, 16}, {2, 1, 32, 16}, {0, 1, 32, 1},
    };
    for (const Case& c : cases)
    {
        Texture::SetAnisotropicFilteringModeForced(c.mode, true);
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        EXPECT_EQ(settings.EffectiveAniso(), c.expected) << c.mode << " " << c.filter << " " << c.aniso;
    }
}

TEST_F(TextureTests, SettersApplyOnlyChanges)
{
    ProbeTexture* texture = Make();
    ASSERT_NE(texture, nullptr);
    // Calls made during creation are dropped, so the counts below belong to the setters alone.
    m_Device->calls.clear();
    // A new texture already has filter mode 1, so nothing is sent; 2 differs and costs exactly one
    // call.
    texture->SetFilterMode(1);
    EXPECT_TRUE(m_Device->calls.empty());
    texture->SetFilterMode(2);
    ASSERT_EQ(m_Device->calls.size(), 1u);
    EXPECT_EQ(m_Device->calls[0].textureID, texture->GetTextureID());
    EXPECT_EQ(m_Device->calls[0].filter, 2);
    texture->SetMipMapBias(0.0f);
    texture->SetWrapMode(0);
    EXPECT_EQ(m_Device->calls.size(), 1u);

    // The stored colour space reaches the device only in linear space.
    texture->SetStoredColorSpace(1);
    EXPECT_EQ(m_Device->calls.back().colorSpace, 0);
    {
        LinearColorSpace linear;
        ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 1);
        // The changed wrap mode is what makes the texture send its parameters again, this time
        // with the stored colour space.
        texture->SetWrapMode(1);
        EXPECT_EQ(m_Device->calls.back().colorSpace, 1);
    }
    texture->SetWrapMode(0);
    EXPECT_EQ(m_Device->calls.back().colorSpace, 0);

    // Mode changes re-apply every texture; an unchanged mode does nothing.
    m_Device->calls.clear();
    Texture::SetAnisotropicFilteringMode(kAnisoPerTexture);
    EXPECT_TRUE(m_Device->calls.empty());
    Texture::SetAnisotropicFilteringMode(kAnisoForceEnable);
    // One texture is alive, so one call arrives, with its level raised to 9.
    ASSERT_EQ(m_Device->calls.size(), 1u);
    EXPECT_EQ(m_Device->calls[0].aniso, 9);
}

TEST_F(TextureTests, ConsistencyAndLimits)
{
    ProbeTexture* texture = Make();
    // Writing through the settings reference goes round the setters, so out-of-range values can be
    // stored. The check then clamps them: filter 5 becomes 2, wrap 7 becomes 1, filter -1 becomes
    // 0.
    texture->GetSettingsForWrite().m_FilterMode = 5;
    texture->GetSettingsForWrite().m_WrapMode = 7;
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    texture->GetSettingsForWrite().m_FilterMode = -1;
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);

    ConsoleCapture console;
    // Limits outside 1 to 16 are reported on the console but still stored: 0 and 17 come back
    // unchanged.
    SetGlobalAnisoLimits(0, 17);
    EXPECT_EQ(console.CountOf("gUserMinAniso < 1"), 1u);
    EXPECT_EQ(console.CountOf("gUserMaxAniso > 16"), 1u);
    int minimum = 0, maximum = 0;
    GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 17);
}

TEST_F(TextureTests, MasterLimitReloadsOnlyOnChange)
{
    ProbeTexture* texture = Make();
    // The set-up left the limit at 0, so this request changes nothing although it allows a reload.
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_EQ(texture->uploads, 0);
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(texture->unloads, 1);
    EXPECT_EQ(texture->uploads, 1);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    Texture::ReloadAll(true, true, false);
    EXPECT_EQ(texture->uploads, 2);

    Texture::RegisterTextureID(texture->GetTextureID(), texture);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);
    // Kept beforehand, because the cleanup resets the texture's own ID to 0 and the lookup needs
    // the old one.
    const int id = texture->GetTextureID();
    texture->MainThreadCleanup();
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    EXPECT_EQ(texture->GetTextureID(), 0);
}

TEST(TextureFormatQueryTests, Table)
{
    // Validity and classification are separate questions: 23 is refused here, yet the last check
    // still counts it as a 32-bit float format.
    EXPECT_TRUE(IsValidTextureFormat(22));
    EXPECT_FALSE(IsValidTextureFormat(23));
    EXPECT_FALSE(IsValidTextureFormat(1000));
    EXPECT_EQ(GetTextureFormatBlockSize(48), 1);
    EXPECT_EQ(GetTextureFormatBlockSize(11), 4);
    EXPECT_EQ(GetTextureFormatMinimumMipSize(30), 16);
    EXPECT_EQ(GetTextureFormatMinimumMipSize(33), 8);
    EXPECT_TRUE(IsFloat32TextureFormat(23));
}
} // namespace
