// Image-buffer textures through the selected API's texture cache: the
// failure messages, the readable target's pixel buffer, the API checks and
// an off-screen display target backed by a pixel buffer.
#include "Classes/Orvex/CVTextureCache.h"
#include "Platform/Media/TextureCache.h"
#include "Platform/OS/AssertionHandler.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

namespace
{
// Read back as the bytes 255, 0, 0 in the presentation test.
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// On leaving, back to the override it was made within (none by default).
struct APIOverride
{
    explicit APIOverride(int api, int outer = -1) : m_Outer(outer) { SetSelectedRenderingAPIOverride(api); }
    // The destructor also runs when an assertion returns early or a failure is thrown, so no later
    // test starts under the wrong API.
    ~APIOverride() { SetSelectedRenderingAPIOverride(m_Outer); }
    int m_Outer;
};
} // namespace

TEST(CVTextureCacheTest, AFailedCacheCreationNamesTheESCallOnEitherAPI)
{
    // ES without a main display has no context; Metal's creation is made to
    // fail.
    const struct
    {
        int api;
        int failures;
        int32_t status;
    } cases[] = {{3, 0, media::kMediaErrorNoContext}, {4, 1, media::kMediaErrorAllocationFailed}};
    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so the second case does not start under the first one's
        // API.
        APIOverride api(c.api);
        LogCapture log;
        media::FailNextTextureCacheCreations(c.failures);
        EXPECT_EQ(CreateCVTextureCache(), nullptr) << c.api;
        // The ES name is expected in the message even under Metal; only the status tells the two
        // failures apart.
        EXPECT_EQ(log.Count("Error at CVOpenGLESTextureCacheCreate: " + std::to_string(c.status) + "\n"), 1)
            << c.api << ": " << log.Text();
    }
}

TEST(CVTextureCacheTest, TheReadableTargetHandsOverItsPixelBufferAlsoWhenTheTextureFails)
{
    for (int api : {3, 4})
    {
        APIOverride selected(api);
        LogCapture log;
        // Starts as null, so a value afterwards proves that the call filled it in although it
        // returned no texture.
        void* buffer = nullptr;
        // No cache: the texture cannot be made.
        EXPECT_EQ(CreateReadableRTFromCVTextureCache(nullptr, 48, 16, &buffer), nullptr);
        ASSERT_NE(buffer, nullptr) << api;
        auto* pixels = static_cast<media::PixelBuffer*>(buffer);
        EXPECT_EQ(pixels->Width(), 48);
        EXPECT_EQ(pixels->Height(), 16);
        EXPECT_EQ(pixels->PixelFormat(), media::kPixelFormatBGRA);
        // The attributes in their order, with the API's compatibility key.
        std::vector<std::string> keys;
        // Compared as an ordered list, so an attribute that is moved, added or left out makes the
        // test fail.
        for (const media::PixelBufferAttribute& attribute : pixels->Attributes())
            keys.push_back(attribute.key);
        const std::vector<std::string> expected = {
            media::kPixelBufferPixelFormatTypeKey, media::kPixelBufferWidthKey, media::kPixelBufferHeightKey,
            api == 4 ? media::kPixelBufferMetalCompatibilityKey : media::kPixelBufferGLESCompatibilityKey,
            media::kPixelBufferSurfacePropertiesKey};
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(pixels->Attribute(media::kPixelBufferWidthKey), 48);
        // The surface properties come last, and their value is a dictionary rather than a number.
        EXPECT_TRUE(pixels->Attributes().back().dictionary);
        EXPECT_EQ(log.Count("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661\n"), 1) << log.Text();
        // The buffer belongs to the caller even when the texture could not be made, so it is
        // released here.
        media::MediaRelease(buffer);
    }
}

TEST(CVTextureCacheTest, MetalTexturesComeFromTheLayerAndAskingTheOtherAPIsHandleStops)
{
    APIOverride metal(4);
    void* cache = CreateCVTextureCache();
    ASSERT_NE(cache, nullptr);
    void* buffer = CreatePixelBufferForCVTextureCache(8, 4);
    void* texture = CreateTextureFromCVTextureCache(cache, buffer, 8, 4);
    ASSERT_NE(texture, nullptr);
    auto* layerTexture = static_cast<gpu::Texture*>(GetMetalTextureFromCVTextureCache(texture));
    ASSERT_NE(layerTexture, nullptr);
    EXPECT_EQ(layerTexture->Format(), gpu::PixelFormat::BGRA8Unorm);
    // The general handle is the Metal texture's pointer as an integer.
    EXPECT_EQ(GetTextureFromCVTextureCache(texture), reinterpret_cast<uintptr_t>(layerTexture));
    try
    {
        // Has to throw, so the next line is reached only when the check did not stop the call. The
        // catch is written out because the message is compared, which EXPECT_THROW does not do.
        GetGLTextureFromCVTextureCache(texture);
        ADD_FAILURE() << "a GL name under Metal";
    }
    catch (const AssertionFailure& failure)
    {
        EXPECT_EQ(failure.GetRecord().message, "OrvexSelectedRenderingAPI() != apiMetal");
    }
    {
        // The outer value 4 brings Metal back at the end of the block. With the default of -1 the
        // override would be gone, and the flush and the releases below would run without Metal
        // being selected.
        APIOverride es(3, 4);
        EXPECT_THROW(GetMetalTextureFromCVTextureCache(texture), AssertionFailure);
    }
    FlushCVTextureCache(cache);
    media::MediaRelease(texture);
    media::MediaRelease(buffer);
    media::MediaRelease(cache);
}

TEST(CVTextureCacheTest, AnOffScreenTargetBackedByAPixelBufferIsDrawnAndPresented)
{
    // Through the cache; and with a failed cache, a plain texture.
    for (int failures : {0, 1})
    {
        // A child process keeps the display set up here out of the parent, where the
        // failed-creation test relies on ES having no main display. It also gives each of the two
        // passes a fresh start.
        RunInChildProcess(
            [failures]
            {
                DisplayFixture fixture(3, 64, 32);
                // Has to come before the surface is recreated, because that is when the cache gets
                // created.
                media::FailNextTextureCacheCreations(failures);
                RenderingSurfaceParams params{};
                // With -1 for both sizes the target takes the display's own, as the buffer width
                // of 64 below shows.
                params.renderW = params.renderH = -1;
                params.useCVTextureCache = 1;
                RecreateMainDisplaySurface(params);
                OrvexDisplaySurfaceGLES* s = fixture.Surface();
                ASSERT_NE(s->targetFB, 0u);
                ASSERT_NE(s->targetColorRT, 0u);
                EXPECT_EQ(s->incompleteFramebuffer, 0);
                // The target must be complete either way; the cache objects exist only when the
                // cache could be made.
                EXPECT_EQ(s->cvTextureCache != nullptr, failures == 0);
                EXPECT_EQ(s->cvPixelBuffer != nullptr, failures == 0);
                if (failures == 0)
                {
                    // The framebuffer draws straight into the cache's texture: the colour target
                    // is the same GL name, not a copy.
                    EXPECT_EQ(s->targetColorRT, GetGLTextureFromCVTextureCache(s->cvTextureCacheTexture));
                    EXPECT_EQ(static_cast<media::PixelBuffer*>(s->cvPixelBuffer)->Width(), 64);
                }
                fixture.ClearEngineTarget(kRed);
                DisplayManager::Instance().present();
                std::vector<uint8_t> rgba;
                int width = 0, height = 0;
                ASSERT_TRUE(ReadMainDisplayPixels(rgba, width, height));
                // Offsets of the first, the middle and the last pixel. At 64 by 32 with four bytes
                // each there are 8192 bytes, so these are 0, 4096 and 8188, each the start of a
                // pixel.
                for (size_t at : {size_t(0), rgba.size() / 2, rgba.size() - 4})
                {
                    EXPECT_EQ(rgba[at], 255) << failures;
                    EXPECT_EQ(rgba[at + 1], 0) << failures;
                    EXPECT_EQ(rgba[at + 2], 0) << failures;
                }
                // Without the wish the cache objects go with the target.
                params.useCVTextureCache = 0;
                // The surface object is kept across the recreation, so the pointer fetched earlier
                // is still used for the checks. In the pass with the failed cache its pointers
                // were null already, and the framebuffer going back to 0 is what shows the change.
                RecreateMainDisplaySurface(params);
                EXPECT_EQ(s->cvTextureCache, nullptr);
                EXPECT_EQ(s->cvTextureCacheTexture, nullptr);
                EXPECT_EQ(s->cvPixelBuffer, nullptr);
                EXPECT_EQ(s->targetFB, 0u);
            });
    }
}
