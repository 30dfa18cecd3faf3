// Render textures on the null device: settings, loading, the capability
// checks of Create, the surfaces handed to the device, and activation.
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// One surface creation as the device saw it. `color` tells which of the two calls it was, and
// `format` is a colour or a depth format accordingly.
struct SurfaceCall
{
    bool color;
    int textureID, width, height, samples, dimension, format;
    uint32_t flags;
};

struct GrabCall
{
    RenderSurfaceBase* destination;
    int x, y, width, height;
};

// Notes what render textures ask of the device. Surface creations are passed on to the null
// device, so the textures get usable surfaces; resolves and grabs end here as records.
class RecordingDevice : public GfxDeviceNull
{
public:
    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int format, uint32_t flags) override
    {
        calls.push_back({true, textureID, width, height, samples, dimension, format, flags});
        return GfxDeviceNull::CreateRenderColorSurface(textureID, width, height, samples, depth, dimension, format,
                                                       flags);
    }
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
                                                int depthFormat, uint32_t flags) override
    {
        calls.push_back({false, textureID, width, height, samples, dimension, depthFormat, flags});
        return GfxDeviceNull::CreateRenderDepthSurface(textureID, width, height, samples, dimension, depthFormat,
                                                       flags);
    }
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override
    {
        // The source is first and the destination second.
        resolves.push_back({source, destination});
    }
    void GrabIntoRenderTexture(RenderSurfaceBase* destination, RenderSurfaceBase*, int x, int y, int width,
                               int height) override
    {
        grabs.push_back({destination, x, y, width, height});
    }
    // The two defaults differ, so a test can tell which was picked: colour format 7 becomes 4 and
    // 9 becomes 13.
    int GetDefaultRTFormat() const override { return 4; }
    int GetDefaultHDRRTFormat() const override { return 13; }

    std::vector<SurfaceCall> calls;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    std::vector<GrabCall> grabs;
};

class RenderTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>()});
    }
    void TearDown() override
    {
        // Deactivates before the objects are destroyed. The device is uninstalled last, as it is a
        // member of the fixture and would otherwise stay installed after its end.
        RenderTexture::SetActive(nullptr);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
    }
    // Gives a texture with its settings made but no surfaces on the device yet, so tests can still
    // change it; after Create the setters refuse.
    static RenderTexture* Make(int width = 256, int height = 256)
    {
        auto* texture =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
        texture->Reset();
        texture->WakeAfterLoad(kAwakeMadeInCode);
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
    static Bytes Write(RenderTexture& texture) { return WriteObjectBytes(texture); }
    static void Read(RenderTexture& texture, Bytes& bytes) { ReadObjectBytes(texture, bytes); }
    // The stored ints end the form: width, height, anti-aliasing, depth
    // format, colour format, three bools, alignment, four settings.
    static void PatchStoredInt(Bytes& bytes, int index, int32_t value)
    {
        // The 40 bytes are five ints (20), three bools with one byte of alignment (4) and four
        // settings (16). Index 2, anti-aliasing, therefore starts 32 bytes before the end. Indices
        // 0 to 4 reach the leading ints; 5 would overwrite the bools.
        std::memcpy(bytes.data() + bytes.size() - 40 + index * 4, &value, 4);
    }
    // Searches from the newest call back and returns null when there is none of that kind. The
    // pointer goes into `calls`, so it must not be kept across another surface creation.
    const SurfaceCall* LastCall(bool color) const
    {
        for (auto call = device.calls.rbegin(); call != device.calls.rend(); ++call)
            if (call->color == color)
                return &*call;
        return nullptr;
    }

    // The order of these members matters: the device is built first, then installed, and `support`
    // then finds it and makes none of its own. Destruction runs the other way, so `support` ends
    // while the device is still alive.
    RecordingDevice device;
    bool installed = (SetGfxDevice(&device), true);
    ScopedRenderTextureSupport support;
};
} // namespace

TEST_F(RenderTextureTest, ANewTextureHasTheDefaultSettings)
{
    RenderTexture* texture = Make();
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetDimension(), 2);
    EXPECT_EQ(texture->GetAntiAliasing(), 1);
    EXPECT_FALSE(texture->GetMipMap());
    EXPECT_TRUE(texture->GetGenerateMips());
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    EXPECT_FALSE(texture->IsCreated());
    // The texel size is one over the width.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 256.0f);
}

TEST_F(RenderTextureTest, SettersRefuseInvalidValuesAndCreatedTextures)
{
    RenderTexture* texture = Make();
    // One value between the valid ones, one above them and one below. The setter refuses them all
    // and keeps 1, whereas loading moves a stored value into range.
    for (int samples : {3, 16, 0})
    {
        ConsoleCapture console;
        texture->SetAntiAliasing(samples);
        EXPECT_EQ(console.CountOf("Invalid antiAliasing value (must be 1, 2, 4 or 8)"), 1u) << samples;
        EXPECT_EQ(texture->GetAntiAliasing(), 1);
    }
    {
        ConsoleCapture console;
        texture->SetDepthFormat(3);
        texture->SetColorFormat(22);
        texture->SetColorFormat(-1);
        EXPECT_EQ(console.CountOf("Invalid DepthBufferFormat!"), 1u);
        // Two messages, one for 22 and one for -1.
        EXPECT_EQ(console.CountOf("Invalid RenderTextureFormat!"), 2u);
        EXPECT_EQ(texture->GetDepthFormat(), 2);
        EXPECT_EQ(texture->GetColorFormat(), 0);
    }
    // 7 is the device's default at once; 9 stays and is resolved at Create.
    texture->SetColorFormat(7);
    EXPECT_EQ(texture->GetColorFormat(), 4);
    texture->SetColorFormat(9);
    EXPECT_EQ(texture->GetColorFormat(), 9);
    ASSERT_TRUE(texture->Create());
    // The device is given the resolved format 13, while the texture's own setting stays 9.
    EXPECT_EQ(LastCall(true)->format, 13);
    EXPECT_EQ(texture->GetColorFormat(), 9);

    // A new capture, so the counts below cover the setters called after Create alone. Each logs
    // its message and leaves the value as it was.
    ConsoleCapture console;
    texture->SetWidth(64);
    texture->SetColorFormat(0);
    texture->SetAntiAliasing(2);
    EXPECT_EQ(console.CountOf("Setting width of already created render texture is not supported!"), 1u);
    EXPECT_EQ(console.CountOf("Setting color format of already created render texture is not supported!"), 1u);
    EXPECT_EQ(console.CountOf("Setting anti-aliasing of already created render texture is not supported!"), 1u);
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetColorFormat(), 9);
}

TEST_F(RenderTextureTest, LoadingRepairsStoredValues)
{
    struct Case
    {
        int index;
        int32_t stored;
        int expectedSamples, expectedDepth, expectedFormat;
        const char* message;
    };
    // Anti-aliasing is brought into range without a message: 16 becomes 8 and 0 becomes 1. A bad
    // depth format becomes 2 and a bad colour format 0, each with one message.
    const Case cases[] = {
        {2, 16, 8, 2, 0, nullptr},
        {2, 0, 1, 2, 0, nullptr},
        {3, 7, 1, 2, 0, "Invalid DepthBufferFormat!"},
        {4, 40, 1, 2, 0, "Invalid RenderTextureFormat!"},
        {4, -3, 1, 2, 0, "Invalid RenderTextureFormat!"},
    };
    RenderTexture* source = Make(64, 32);
    for (const Case& c : cases)
    {
        // Written anew for each case, so one patch does not carry over into the next.
        Bytes bytes = Write(*source);
        PatchStoredInt(bytes, c.index, c.stored);
        // The copy starts at 256 x 256, so the width of 64 checked below shows that the stored
        // values were really read.
        RenderTexture* copy = Make();
        ConsoleCapture console;
        Read(*copy, bytes);
        copy->WakeAfterLoad(kAwakeMadeInCode);
        EXPECT_EQ(copy->GetAntiAliasing(), c.expectedSamples) << c.stored;
        EXPECT_EQ(copy->GetDepthFormat(), c.expectedDepth) << c.stored;
        EXPECT_EQ(copy->GetColorFormat(), c.expectedFormat) << c.stored;
        EXPECT_EQ(copy->GetWidth(), 64);
        if (c.message != nullptr)
        {
            EXPECT_EQ(console.CountOf(c.message), 1u) << c.stored;
        }
        DestroyOneObject(copy);
    }

    // A cube takes its width as height.
    RenderTexture* cube = Make(128, 64);
    cube->SetDimension(4);
    {
        ConsoleCapture console;
        EXPECT_FALSE(cube->Create());
        EXPECT_EQ(
            console.CountOf("RenderTexture.Create failed: cube maps must be power of two and width must match height"),
            1u);
    }
    Bytes bytes = Write(*cube);
    RenderTexture* loaded = Make();
    // The dimension is set before the read and the wake-up, so the size is repaired as a cube's:
    // the stored 128 x 64 becomes 128 x 128, and the Create that failed for the source now
    // succeeds.
    loaded->SetDimension(4);
    Read(*loaded, bytes);
    loaded->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_EQ(loaded->GetHeight(), 128);
    EXPECT_TRUE(loaded->Create());
}

TEST_F(RenderTextureTest, SizeIsReducedOrRefusedOnASmallDevice)
{
    support.SetLargestSide(256);
    // 1024 is a power of two and is brought down to the limit of 256 without a message; 1000 is
    // not, and is refused below.
    RenderTexture* large = Make(1024, 1024);
    {
        ConsoleCapture console;
        ASSERT_TRUE(large->Create());
        EXPECT_EQ(console.Text(), "");
    }
    EXPECT_EQ(large->GetWidth(), 256);
    EXPECT_EQ(large->GetHeight(), 256);
    // The device is asked for the reduced size, not the requested one.
    EXPECT_EQ(LastCall(true)->width, 256);

    RenderTexture* odd = Make(1000, 1000);
    ConsoleCapture console;
    EXPECT_FALSE(odd->Create());
    EXPECT_EQ(console.CountOf("RenderTexture.Create failed: requested size is too large."), 1u);
    EXPECT_FALSE(odd->IsCreated());

    // With a limit of 2 even a power of two is refused, and under a message of its own. The
    // capture opened above is still running, but that text has not occurred before.
    support.SetLargestSide(2);
    RenderTexture* any = Make(64, 64);
    EXPECT_FALSE(any->Create());
    EXPECT_EQ(console.CountOf("RenderTexture.Create failed: maxRenderTextureSize is too small"), 1u);
}

TEST_F(RenderTextureTest, MemoryIsCountedIn64BitsAndOversizedTexturesRefused)
{
    RenderTexture* texture = Make(64, 32);
    ASSERT_TRUE(texture->Create());
    // 2048 pixels with 4 bytes of colour and 4 of depth each: 16384 bytes.
    EXPECT_EQ(texture->GetMemorySize(), 64 * 32 * (4 + 4));
    EXPECT_EQ(RenderTexture::GetTotalMemorySize(), texture->GetMemorySize());
    texture->Release();
    // The total follows creation and release, so it has to come back to exactly zero.
    EXPECT_EQ(RenderTexture::GetTotalMemorySize(), 0);

    // 16384 x 16384, 16 bytes a pixel, 8 samples: 2^35 bytes.
    support.SetLargestSide(16384);
    RenderTexture* huge = Make(16384, 16384);
    huge->SetColorFormat(11);
    huge->SetDepthFormat(0);
    huge->SetAntiAliasing(8);
    // The size is worked out from the settings, before any surface exists. In 32 bits, 2^35 would
    // wrap to 0 and the texture would pass as a tiny one.
    EXPECT_EQ(huge->GetRuntimeMemorySize(), int64_t(1) << 35);
    ConsoleCapture console;
    EXPECT_FALSE(huge->Create());
    EXPECT_EQ(console.CountOf("RenderTexture.Create failed: requested size is too large."), 1u);
    // The two calls are the colour and depth surfaces of the first texture; the refused one
    // reached the device with none.
    EXPECT_TRUE(device.calls.size() == 2u);
    EXPECT_EQ(RenderTexture::GetTotalMemorySize(), 0);
}

TEST_F(RenderTextureTest, StoredSizesPastSixtyFourBitsCountAsTheLargestSize)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    struct Case
    {
        int width, height, depth, dimension, antiAliasing;
    };
    // Each overflows at a different step: colour bytes, the volume, the
    // cube's faces, the samples.
    const Case cases[] = {
        {kMax, kMax, 1, 2, 1}, {65536, 65536, kMax, 3, 1}, {1 << 30, 1 << 30, 1, 4, 1}, {1 << 20, 1 << 20, 1, 2, kMax}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth << " aa " << c.antiAliasing);
        // In the first case kMax squared is about 2^62 and 16 bytes a pixel make it 2^66. In the
        // second, 2^32 pixels of 16 bytes times about 2^31 slices give 2^67. Both pass 2^63 - 1,
        // so the result stays at that limit instead of wrapping to a small or negative size.
        EXPECT_EQ(
            CalculateRenderTextureMemorySize(c.width, c.height, c.depth, c.dimension, 11, 2, c.antiAliasing, true),
            kLargest);
    }
    // The same limit reached through a texture's own settings. Create is not called, as the size
    // alone is asked for.
    RenderTexture* stored = Make(kMax, kMax);
    stored->SetColorFormat(11);
    stored->SetAntiAliasing(8);
    EXPECT_EQ(stored->GetRuntimeMemorySize(), kLargest);
    // Just below the top nothing saturates: 2^20 x 2^20 x 16 bytes x 8 samples.
    EXPECT_EQ(CalculateRenderTextureMemorySize(1 << 20, 1 << 20, 1, 2, 11, 0, 8, false), int64_t(1) << 47);
}

TEST_F(RenderTextureTest, DepthFormatsWithoutADepthBufferGetOne)
{
    // With both capabilities on, the depth buffer itself can serve as the texture, which the
    // surface checks below rely on.
    support.Caps().hasNativeDepthTexture = true;
    support.Caps().hasNativeShadowMap = true;
    support.Apply();
    // Format 1 is the depth texture and 3 the shadow map; the 0x8 flag is expected on the depth
    // surface of 3 alone.
    for (int format : {1, 3})
    {
        RenderTexture* texture = Make(64, 64);
        texture->SetColorFormat(format);
        texture->SetDepthFormat(0);
        ConsoleCapture console;
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(console.CountOf("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth "
                                  "buffer. Changing to a 16 bit depth buffer."),
                  1u);
        EXPECT_EQ(texture->GetDepthFormat(), 1);
        const SurfaceCall* color = LastCall(true);
        const SurfaceCall* depth = LastCall(false);
        // The texture's id goes to the depth surface and the colour surface gets 0, so sampling
        // the texture reads depth.
        EXPECT_EQ(color->textureID, 0);
        EXPECT_NE(color->flags & 0x40u, 0u);
        EXPECT_EQ(depth->textureID, texture->GetTextureID());
        EXPECT_EQ(depth->format, 1);
        EXPECT_EQ(depth->flags & 0x8u, format == 3 ? 0x8u : 0u);
        // A true depth texture holds no colour bytes.
        EXPECT_EQ(texture->GetMemorySize(), 64 * 64 * 2);
    }
}

TEST_F(RenderTextureTest, SamplesFallBackToWhatTheFormatSupports)
{
    struct Case
    {
        int32_t mask;
        int expectedSamples;
        bool resolveSurface;
    };
    // Bit n of a mask means that n samples are supported. Each case asks for 4: the first mask has
    // bit 4, the second falls back to 2, and the last leaves 1, which needs no resolve surface.
    const Case cases[] = {
        {(1 << 1) | (1 << 2) | (1 << 4), 4, true},
        {(1 << 1) | (1 << 2), 2, true},
        {1 << 1, 1, false},
    };
    for (const Case& c : cases)
    {
        for (int32_t& mask : support.Caps().colorSampleCountMask)
            mask = c.mask;
        support.Apply();
        RenderTexture* texture = Make(64, 64);
        texture->SetAntiAliasing(4);
        texture->SetMipMap(true);
        // Emptied for each case, so that calls[0] is the first surface of this texture.
        device.calls.clear();
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(device.calls[0].samples, c.expectedSamples) << c.mask;
        EXPECT_EQ(texture->GetResolveSurface() != nullptr, c.resolveSurface) << c.mask;
        if (c.resolveSurface)
        {
            // Rendering goes to the samples; the texture is the resolve.
            EXPECT_EQ(device.calls[0].textureID, 0);
            EXPECT_EQ(device.calls[1].textureID, texture->GetTextureID());
            EXPECT_NE(device.calls[1].flags & 0x200u, 0u);
            // A mip chain was asked for, but the texture has none while it is multisampled.
            EXPECT_FALSE(texture->HasMipMap());
        }
        else
        {
            // A single sample makes the mip chain possible again.
            EXPECT_NE(device.calls[0].flags & 0x2u, 0u);
            // 64, 32, 16, 8, 4, 2 and 1 make seven levels.
            EXPECT_EQ(texture->CountMipmaps(), 7);
        }
    }
}

TEST_F(RenderTextureTest, ActivationBindsTheSurfacesAndResolvesOnTheWayOut)
{
    RenderTexture* texture = Make(64, 32);
    texture->SetAntiAliasing(4);
    // Nothing called Create before this; activation makes the surfaces itself.
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), texture->GetColorSurface());
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), texture->GetDepthSurface());
    EXPECT_EQ(device.GetViewport(), (RectInt{0, 0, 64, 32}));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    // The samples are not resolved while the texture is the target, but when it is left, as the
    // single record below shows.
    EXPECT_TRUE(device.resolves.empty());

    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    ASSERT_EQ(device.resolves.size(), 1u);
    EXPECT_EQ(device.resolves[0].second, texture->GetResolveSurface());
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureLeavesNoneActive)
{
    RenderTexture* texture = Make(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ConsoleCapture console;
    // The active texture can be released: a message is logged, and the active texture becomes null
    // so that it does not name one without surfaces.
    texture->Release();
    EXPECT_EQ(console.CountOf("Releasing render texture that is set to be RenderTexture.active!"), 1u);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture->IsCreated());
    // Still usable: the next activation makes it again.
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());

    RenderTexture* other = Make(16, 16);
    ASSERT_TRUE(other->Create());
    // At this point one texture is active again and the other merely created, so both kinds are
    // released here.
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(other->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(RenderTexture::GetTotalMemorySize(), 0);
}

TEST_F(RenderTextureTest, GrabPixelsClampsTheRectangleToTheTexture)
{
    RenderTexture* texture = Make(64, 64);
    // Read beforehand because the counter may not start at zero; the check at the end compares the
    // difference.
    const int changes = device.GetFrameStats().m_Device.renderTargetChanges;
    // The rectangle runs from -10 to 90 on both axes. Cut to the texture it runs from 0 to 64, so
    // the width is 64, not 100. The texture was not created yet, and the grab does that too.
    texture->GrabPixels(-10, -10, 100, 100);
    ASSERT_EQ(device.grabs.size(), 1u);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(device.grabs[0].destination, texture->GetColorSurface());
    EXPECT_EQ(device.grabs[0].x, 0);
    EXPECT_EQ(device.grabs[0].y, 0);
    EXPECT_EQ(device.grabs[0].width, 64);
    EXPECT_EQ(device.grabs[0].height, 64);
    EXPECT_EQ(device.GetFrameStats().m_Device.renderTargetChanges, changes + 1);
}

TEST_F(RenderTextureTest, AVolumeTextureIsRefusedAsTargetOnce)
{
    // The once-only messages need the start-up pass: in a process of its own.
    RunInChildProcess(
        [this]
        {
            RunStartupInitPass();
            RenderTexture* volume = Make(16, 16);
            // Dimension 3 makes it a volume.
            volume->SetDimension(3);
            volume->SetVolumeDepth(4);
            ConsoleCapture console;
            EXPECT_FALSE(RenderTexture::SetActive(volume));
            // The second attempt is refused like the first but logs nothing more, hence one
            // message for two calls.
            EXPECT_FALSE(RenderTexture::SetActive(volume));
            EXPECT_EQ(console.CountOf("3D RenderTexture cannot be set as active render target"), 1u);
            EXPECT_EQ(RenderTexture::GetActive(), nullptr);
            EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
        });
}

TEST_F(RenderTextureTest, CapabilityRefusalsLeaveNoSurfaces)
{
    struct Case
    {
        const char* message;
        // A plain function pointer: the lambdas below capture nothing and get the record and the
        // texture as arguments. Each spoils one thing in a setup that would otherwise be created.
        void (*setup)(RenderTextureCaps& caps, RenderTexture& texture);
    };
    const Case cases[] = {
        {"RenderTexture.Create failed: width & height must be larger than 0",
         [](RenderTextureCaps&, RenderTexture& t) { t.SetWidth(0); }},
        {"RenderTexture.Create failed: format unsupported.",
         [](RenderTextureCaps& c, RenderTexture&) { c.supportsRenderTextureFormat[0] = 0; }},
        {"RenderTexture.Create failed: non-power-of-two sizes not supported.",
         [](RenderTextureCaps& c, RenderTexture& t)
         {
             c.npotRenderTextureSupport = 0;
             // 100 is not a power of two, and the line above turns support for such sizes off.
             t.SetWidth(100);
         }},
        {"RenderTexture.Create failed: cubemap not supported.",
         [](RenderTextureCaps& c, RenderTexture& t)
         {
             c.hasCubeRenderTextures = false;
             t.SetDimension(4);
         }},
        {"RenderTexture.Create failed: volume texture not supported.",
         [](RenderTextureCaps& c, RenderTexture& t)
         {
             c.hasVolumeRenderTextures = false;
             t.SetDimension(3);
         }},
    };
    for (const Case& c : cases)
    {
        // Gives each case a full capability record of its own, so a capability turned off in one
        // case is back on in the next.
        ScopedRenderTextureSupport local;
        RenderTexture* texture = Make(64, 64);
        c.setup(local.Caps(), *texture);
        // Runs after the setup, so that the changed record is the one in force at Create.
        local.Apply();
        device.calls.clear();
        ConsoleCapture console;
        EXPECT_FALSE(texture->Create());
        EXPECT_EQ(console.CountOf(c.message), 1u) << c.message;
        EXPECT_FALSE(texture->IsCreated());
        // The checks run before the device is asked for a surface, so a refusal has nothing to
        // undo.
        EXPECT_TRUE(device.calls.empty());
        // Tries to create the texture again and reports the failure as null. It comes after the
        // message count, which an added message would upset.
        EXPECT_EQ(RenderTexture::EnsureCreated(texture), nullptr);
    }
}

TEST_F(RenderTextureTest, AGlobalShaderPropertyNamesTheTexture)
{
    // The pass context holds the property sheet examined below. This test makes it and destroys it
    // itself, as the fixture does not.
    CreateShaderPassContext();
    RenderTexture* texture = Make(32, 16);
    FastPropertyName name;
    name.index = 7;
    RenderTexture::SetGlobalShaderProperty(texture, name);
    Shading::PropertySheet& sheet = GetShaderPassContext()->properties;
    const int offset = sheet.FindOffset(name, Shading::kPropertyTexture);
    // A negative offset means that the sheet has no such property, so this has to hold before the
    // entry is read.
    ASSERT_GE(offset, 0);
    // The sheet refers to the texture by its id.
    EXPECT_EQ(sheet.GetTexEnvAt(offset)->textureID, texture->GetTextureID());
    DestroyShaderPassContext();
}
