// The textures behind the player's service and steps: the quality level's
// values, lightmaps bound to real 2D textures, supersized screenshots and
// their PNG files.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/TileReadBack.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
struct Upload
{
    int textureID, width, mips;
};
struct Params
{
    int textureID, aniso;
    float mipBias;
};

// The null device (it keeps which textures hold data) that also notes
// uploads and sampling settings.
class NotingDevice : public GfxDeviceNull
{
public:
    int UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                        int format, int mips, uint32_t flags, int usage, int colorSpace) override
    {
        // Noted first, then forwarded, because IsTextureUploaded answers from the base class's
        // record; noting alone would leave each texture looking empty.
        uploads.push_back({textureID, width, mips});
        return GfxDeviceNull::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mips, flags,
                                              usage, colorSpace);
    }
    void SetTextureParams(int textureID, int, int, int, int aniso, float mipBias, bool, int) override
    {
        params.push_back({textureID, aniso, mipBias});
    }
    // Keeps the order of arrival, so index 0 is the earliest call for this ID since params was
    // last cleared.
    std::vector<Params> ParamsOf(int textureID) const
    {
        std::vector<Params> found;
        for (const Params& p : params)
            if (p.textureID == textureID)
                found.push_back(p);
        return found;
    }
    std::vector<Upload> uploads;
    std::vector<Params> params;
};

class TexturesPlayerServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global. They are saved whole and put back in TearDown, so a test may change
        // them freely, as the lightmap test does.
        m_SavedCaps = GetGraphicsCaps();
        // Tests start with non-power-of-two support; one that wants a padded copy sets this to 0
        // before it makes the texture.
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 16384;
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisotropicFilteringModeForced(kAnisoPerTexture, true);
        RegisterTexturesModule();
    }
    void TearDown() override
    {
        // The installed service and the filled step are global, so both are taken out before the
        // objects they work on disappear.
        SetPlayerTextures(nullptr, nullptr);
        GetPlayerSteps().Empty(PlayerStep::kTextureUploads);
        TearDownObjectModel();
        // The device is a member and still alive here; the global pointer must be cleared before
        // the fixture is destroyed with it.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        // These static values outlive the fixture. Without the reset, a limit of 1 or a forced
        // anisotropy mode set by one test would carry over into the next.
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisotropicFilteringModeForced(kAnisoPerTexture, true);
    }
    // An uploaded RGBA texture.
    Texture2D* MakeUploaded(int width, int height, bool mipMaps)
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, mipMaps ? kTextureCreateMipMaps : 0));
        texture->UpdateImageData();
        return texture;
    }

    GraphicsCaps m_SavedCaps;
    NotingDevice device;
};

TEST_F(TexturesPlayerServiceTest, TheModuleInstallsTheServiceAndFillsTheUploadStep)
{
    EXPECT_STREQ(GetPlayerServiceInstaller(PlayerService::kTextures), "orvex_textures");
    EXPECT_EQ(GetPlayerSteps().Get(PlayerStep::kTextureUploads), &Texture2D::ProcessPendingUploads);
    EXPECT_STREQ(GetPlayerSteps().GetFilledBy(PlayerStep::kTextureUploads),
                 GetPlayerStepInfo(PlayerStep::kTextureUploads).owner);

    // The step uploads what a loading thread queued.
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    // This only queues the upload: the device holds no data for the ID until the step runs, which
    // the two checks around the step call prove.
    texture->WakeAfterLoadThreaded();
    EXPECT_FALSE(device.IsTextureUploaded(texture->GetTextureID()));
    CallPlayerStep(PlayerStep::kTextureUploads);
    EXPECT_TRUE(device.IsTextureUploaded(texture->GetTextureID()));
}

TEST_F(TexturesPlayerServiceTest, AQualityLevelsTextureValuesReachEveryTexture)
{
    // The pair differs only in mip maps. A texture limit works by leaving out the largest levels,
    // so a texture with a single level cannot shrink.
    Texture2D* mipmapped = MakeUploaded(64, 64, true);
    Texture2D* plain = MakeUploaded(64, 64, false);
    PlayerTextures& textures = GetPlayerTextures();

    device.uploads.clear();
    textures.SetGlobalTextureLimit(0, true);
    EXPECT_TRUE(device.uploads.empty()) << "an unchanged limit reloads nothing";
    textures.SetGlobalTextureLimit(2, true);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    // Both textures are reloaded, even the one whose size cannot change.
    ASSERT_EQ(device.uploads.size(), 2u);
    // The reload order is left open, so each upload is matched by its ID. Limit 2 halves the
    // mipmapped width twice, 64 to 32 to 16, while the plain texture stays at 64.
    for (const Upload& upload : device.uploads)
        EXPECT_EQ(upload.width, upload.textureID == mipmapped->GetTextureID() ? 16 : 64) << upload.textureID;
    EXPECT_TRUE(device.IsTextureUploaded(mipmapped->GetTextureID()));
    EXPECT_TRUE(device.IsTextureUploaded(plain->GetTextureID()));
    device.uploads.clear();
    textures.SetGlobalTextureLimit(1, false);
    EXPECT_TRUE(device.uploads.empty()) << "without reload the limit waits for the next upload";

    device.params.clear();
    textures.SetGlobalAnisotropyMode(kAnisoForceEnable);
    EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), kAnisoForceEnable);
    // One call for each of the two textures; setting the same mode again below must leave the
    // count at two.
    ASSERT_EQ(device.params.size(), 2u);
    EXPECT_EQ(device.params[0].aniso, 9);
    EXPECT_EQ(device.params[1].aniso, 9);
    textures.SetGlobalAnisotropyMode(kAnisoForceEnable);
    EXPECT_EQ(device.params.size(), 2u);
}

// Both decode vectors use only x and y, so z and w are held to zero here. The comparison is exact,
// with no tolerance.
void ExpectVector(const Vector4f& v, float x, float y)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 0.0f);
}

TEST_F(TexturesPlayerServiceTest, LightmapsBindTheTexturesDeviceIDsAndDecodeByTheirUsage)
{
    Texture2D* lightmap = MakeUploaded(4, 4, false);
    // Usage mode and stored colour space of this first lightmap select the decode values checked
    // further down, so both are set before the list is handed over.
    lightmap->SetUsageMode(2);
    lightmap->SetStoredColorSpace(1);
    Texture2D* indirect = MakeUploaded(4, 4, false);
    // Without non-power-of-two support a 5 x 5 texture binds its padded copy.
    GetGraphicsCaps().npotTextureSupport = 0;
    Texture2D* padded = MakeUploaded(5, 5, false);
    ASSERT_TRUE(padded->IsPaddedCopyUploaded());
    // The qualified call skips the override and gives the base class's ID. The two can differ only
    // because the override answers with the ID of the padded copy.
    ASSERT_NE(padded->GetTextureID(), padded->Texture::GetTextureID());

    auto* settings = static_cast<LightmapSettings*>(CreateGameManager(kClassIDLightmapSettings));
    ASSERT_NE(settings, nullptr);
    dynamic_array<LightmapData> lightmaps;
    LightmapData pair;
    pair.m_Lightmap = lightmap;
    pair.m_IndirectLightmap = indirect;
    lightmaps.push_back(pair);
    pair.m_Lightmap = padded;
    // A reference to an object that is no 2D texture.
    pair.m_IndirectLightmap.SetInstanceID(settings->GetInstanceID());
    lightmaps.push_back(pair);
    // The texture IDs are ready as soon as this returns. Destroying a texture later does not
    // refresh them, hence the explicit rebuild near the end.
    settings->ReplaceLightmaps(lightmaps);

    // Fatal, because the lines below index both entries.
    ASSERT_EQ(settings->lightmapTextureIDs.size(), 2u);
    EXPECT_EQ(settings->GetLightmapTextureIDs(0).lightmap, lightmap->GetTextureID());
    EXPECT_EQ(settings->GetLightmapTextureIDs(0).indirect, indirect->GetTextureID());
    EXPECT_EQ(settings->GetLightmapTextureIDs(1).lightmap, padded->GetTextureID());
    EXPECT_EQ(settings->GetLightmapTextureIDs(1).indirect, 0) << "no built-in black texture exists yet";

    // The first lightmap's usage mode 2 in sRGB: its encoding in gamma, the
    // linear decode once the player renders linearly.
    ExpectVector(settings->GetBakedLightmapDecodeValues(), 5.0f, 1.0f);
    {
        LinearColorSpace linear;
        // 34.493244 is 5 raised to the power 2.2, so x carries the gamma-space factor into linear
        // space and y the exponent.
        ExpectVector(settings->GetBakedLightmapDecodeValues(), 34.493244f, 2.2f);
    }

    // A destroyed lightmap binds nothing after the next rebuild.
    DestroyObjectHighLevel(lightmap);
    // The slot stays in the list with ID 0, and the decode values no longer follow usage mode 2:
    // they become 1 and 0.01.
    settings->RebuildLightmapTextureIDs();
    EXPECT_EQ(settings->GetLightmapTextureIDs(0).lightmap, 0);
    ExpectVector(settings->GetBakedLightmapDecodeValues(), 1.0f, 0.01f);
    DestroyOneObject(settings);
}

// A screen whose read-back numbers its tiles.
struct TileScreen : PlayerScreen, TileReadBack
{
    TileScreen() : TileReadBack(77) {}
    // At supersize 4 this 8 x 4 screen is rendered as 4 x 4 = 16 tiles, which together make an
    // image of 32 x 16.
    int GetWidth() override { return 8; }
    int GetHeight() override { return 4; }
};

// The render step takes a plain function pointer that cannot carry data along, so the observed
// texture and the results are static. TearDown resets both so that nothing leaks into the next
// test.
Texture2D* s_Observed = nullptr;
std::vector<float> s_BiasWhileRendering;

// Runs as the camera step, once for each tile. s_Observed must be set before the capture, since it
// is used without a null check.
void NoteBias()
{
    s_BiasWhileRendering.push_back(s_Observed->GetSettings().m_MipBias);
}

// A file that cannot be opened gives an empty vector, which PNGColorType turns into -1, so a
// missing file shows up as a failed comparison.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The colour type of a PNG's header: 2 RGB, 6 RGBA.
int PNGColorType(const std::vector<uint8_t>& png)
{
    // The signature takes 8 bytes, the first chunk's length and name 8, width and height 4 each
    // and the bit depth 1, which puts the colour type at index 25.
    return png.size() > 25 ? png[25] : -1;
}

// With a file system and a screen for the screenshots.
class TexturesFilesTest : public TexturesPlayerServiceTest
{
protected:
    void SetUp() override
    {
        TexturesPlayerServiceTest::SetUp();
        CreateFileSystem();
        SetPlayerScreen(&screen, "test");
        SetPlayerGraphicsDevice(&screen, "test");
    }
    void TearDown() override
    {
        // A screenshot may still be on its way to disk, so the writer has to finish before the
        // screen and the file system are taken away.
        WaitForScreenshotWriter();
        GetPlayerSteps().Empty(PlayerStep::kRenderCameras);
        SetPlayerGraphicsDevice(nullptr, nullptr);
        SetPlayerScreen(nullptr, nullptr);
        s_Observed = nullptr;
        s_BiasWhileRendering.clear();
        DestroyFileSystem();
        // The base part goes last, in reverse of the set-up, because it destroys the textures that
        // the steps above may still refer to.
        TexturesPlayerServiceTest::TearDown();
    }
    // Built before SetUp and destroyed after TearDown, so it outlasts the file system created in
    // between.
    TemporaryDataRoot root;
    TileScreen screen;
};

TEST_F(TexturesFilesTest, SupersizeFourSharpensMipMappedTexturesAndWritesAnRGBFile)
{
    Texture2D* mipmapped = MakeUploaded(16, 16, true);
    Texture2D* plain = MakeUploaded(16, 16, false);
    // A bias of its own shows that the capture neither lowers nor loses the value of a texture
    // without mip maps.
    plain->SetMipMapBias(0.5f);
    s_Observed = mipmapped;
    GetPlayerSteps().Fill(PlayerStep::kRenderCameras, &NoteBias, "test");
    // Cleared after the bias was set, so the single call found later for the plain texture must
    // come from the capture.
    device.params.clear();

    // Queueing only places the request, the capture renders it, and the wait makes sure the file
    // is complete before it is read back below.
    QueueScreenshot("shot.png", 4);
    CaptureScreenshotNow();
    WaitForScreenshotWriter();

    // One entry per tile. The first and the last both show -3, so the lowered bias holds for the
    // whole capture and not just for its first tile.
    ASSERT_EQ(s_BiasWhileRendering.size(), 16u);
    EXPECT_EQ(s_BiasWhileRendering[0], -3.0f);
    EXPECT_EQ(s_BiasWhileRendering[15], -3.0f);
    EXPECT_EQ(mipmapped->GetSettings().m_MipBias, 0.0f);
    EXPECT_EQ(plain->GetSettings().m_MipBias, 0.5f);
    // The device had the lowered bias with the raised anisotropy, then the
    // texture's own; the plain texture was only applied again afterwards.
    const std::vector<Params> applied = device.ParamsOf(mipmapped->GetTextureID());
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].mipBias, -3.0f);
    EXPECT_EQ(applied[0].aniso, 16);
    EXPECT_EQ(applied[1].mipBias, 0.0f);
    EXPECT_EQ(applied[1].aniso, 1);
    const std::vector<Params> plainApplied = device.ParamsOf(plain->GetTextureID());
    ASSERT_EQ(plainApplied.size(), 1u);
    EXPECT_EQ(plainApplied[0].mipBias, 0.5f);
    // The anisotropy limits are global as well; the capture must leave them at 1 and 16, or later
    // textures would get other levels.
    int minimum = 0, maximum = 0;
    GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 16);

    // A 32 x 16 RGB file, its first row the image's top row; pixel
    // (4x + M, 4y + K), counted from the bottom, comes from tile 4K + M.
    const std::vector<uint8_t> png = ReadFileBytes(GetDocumentsPath() + "/shot.png");
    EXPECT_EQ(PNGColorType(png), 2);
    PngDecoder decoder;
    decoder.SetSourceMemory(png.data(), png.size());
    ASSERT_EQ(decoder.GetWidth(), 32);
    ASSERT_EQ(decoder.GetHeight(), 16);
    std::vector<uint8_t> pixels(32 * 16 * 4);
    // Rows arrive bottom first, which the index below relies on, with 32 * 4 = 128 bytes to a row.
    // Asking for RGBA makes the absent alpha read as 255.
    decoder.Decode(pixels.data(), 32 * 4, true, kTexFormatRGBA32);
    ASSERT_FALSE(decoder.HasError());
    // Samples the extremes of the screen in a few tiles. With K = 3, M = 2, x = 7 and y = 3 the
    // pixel is (30, 15), it comes from tile 14, and it must read 14, 7, 3, 255.
    for (int K : {0, 3})
        for (int M : {0, 2})
            for (int x : {0, 7})
                for (int y : {0, 3})
                {
                    const uint8_t* p = &pixels[(size_t(4 * y + K) * 32 + size_t(4 * x + M)) * 4];
                    EXPECT_EQ(p[0], 4 * K + M);
                    EXPECT_EQ(p[1], x);
                    EXPECT_EQ(p[2], y);
                    EXPECT_EQ(p[3], 255) << "alpha is dropped";
                }
}

TEST_F(TexturesFilesTest, PNGFilesAreWrittenFromRGBOrRGBAPixelsOnly)
{
    const std::string folder = root.Folder();
    // 16 bytes serve both calls: four channels use all of them, three channels only the first 12.
    const uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    PlayerTextures& textures = GetPlayerTextures();
    ASSERT_TRUE(textures.WritePNGFile(pixels, 2, 2, 4, (folder + "/rgba.png").c_str()));
    EXPECT_EQ(PNGColorType(ReadFileBytes(folder + "/rgba.png")), 6);
    ASSERT_TRUE(textures.WritePNGFile(pixels, 2, 2, 3, (folder + "/rgb.png").c_str()));
    EXPECT_EQ(PNGColorType(ReadFileBytes(folder + "/rgb.png")), 2);

    // Each row breaks one rule: two channels, zero width, negative height, no pixels.
    const struct
    {
        const uint8_t* pixels;
        int width, height, channels;
    } refused[] = {{pixels, 2, 2, 2}, {pixels, 0, 2, 3}, {pixels, 2, -1, 3}, {nullptr, 2, 2, 3}};
    for (const auto& c : refused)
    {
        EXPECT_FALSE(textures.WritePNGFile(c.pixels, c.width, c.height, c.channels, (folder + "/no.png").c_str()));
        // The return value alone would not show a file left behind, so the disk is checked too.
        EXPECT_FALSE(std::filesystem::exists(folder + "/no.png"));
    }
    EXPECT_FALSE(textures.WritePNGFile(pixels, 2, 2, 3, nullptr));
    // A missing folder is not created on the caller's behalf; the write fails.
    EXPECT_FALSE(textures.WritePNGFile(pixels, 2, 2, 3, (folder + "/missing/folder.png").c_str()));
}
} // namespace
