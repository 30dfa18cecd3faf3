/*
 * Exercises the pool of temporary render textures on the null device: how a request is matched to
 * an idle texture, how sizes and settings are checked, and when idle textures are destroyed. The
 * fixture sets up graphics caps, object model, pool and camera size source, then takes them down
 * in reverse order. A texture moves from handed out to idle on release, and a collection destroys
 * it once it has been idle too long. Tests keep instance IDs to ask whether a texture still
 * exists, since its pointer is no use after destruction. The last test swaps the fixture's pool
 * for the one module registration creates.
 */
#include "Runtime/RenderLoops/TempRenderTextures.h"

#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// The size source is a plain function, so tests steer it through this global; SetUp turns it back
// on.
bool g_HasCamera = true;

bool CameraOf1024By768(float& width, float& height)
{
    // False means there is no camera size, and both outputs stay untouched.
    if (!g_HasCamera)
        return false;
    width = 1024.0f;
    height = 768.0f;
    return true;
}

class TempRenderTexturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        // A known limit for the size cases below: 4096 is accepted, 4097 refused.
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<RenderTexture>()});
        CreateTempRenderTexturePool();
        g_HasCamera = true;
        SetTempRenderTextureCameraSizeSource(&CameraOf1024By768);
    }
    void TearDown() override
    {
        SetTempRenderTextureCameraSizeSource(nullptr);
        // PlayerStepsCollectAndCleanUp ends with the pool already destroyed, so it can be null
        // here.
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseAll();
        DestroyTempRenderTexturePool();
        TearDownObjectModel();
        GetGraphicsCaps() = m_SavedCaps;
    }

    static TempRenderTexturePool& Pool() { return *GetTempRenderTexturePool(); }
    // Looks the ID up instead of touching the texture, which may be gone.
    static bool Exists(int instanceID) { return PPtrDereference(instanceID) != nullptr; }

    // Textures are created on the null device.
    ScopedRenderTextureSupport m_RenderTextures;
    GraphicsCaps m_SavedCaps;
};

TEST_F(TempRenderTexturesTest, ReleasedTextureIsLentAgainOnlyForTheSameRequest)
{
    RenderTexture* first = Pool().Acquire(64, 32, 1, 0);
    ASSERT_NE(first, nullptr);
    // The 1 in the name is the third argument of the request.
    EXPECT_EQ(first->GetName(), std::string("TempBuffer 1 64x32"));
    EXPECT_EQ(first->GetHideFlags(), 61);
    EXPECT_TRUE(first->IsCreated());
    Pool().Release(first);
    EXPECT_EQ(Pool().Acquire(64, 32, 1, 0), first);
    EXPECT_EQ(Pool().createdCount, 1);
    Pool().Release(first);

    // Any setting that differs makes a new texture and leaves the old idle.
    RenderTexture* other = Pool().Acquire(64, 32, 0, 0);
    EXPECT_NE(other, first);
    EXPECT_NE(Pool().Acquire(64, 32, 1, 0, 0, 0, 2), first);
    EXPECT_NE(Pool().Acquire(64, 32, 1, 0, 4), first);
    // The first texture plus three misses: another third argument, 2 samples, and flag 4.
    EXPECT_EQ(Pool().createdCount, 4);
    EXPECT_EQ(Pool().Acquire(64, 32, 1, 0), first);

    // Asked for without its device resources: discarded contents.
    Pool().Release(other);
    // Flag 2 takes no part in the match: this texture was made with flags 0 and is still found.
    EXPECT_EQ(Pool().Acquire(64, 32, 0, 0, 2), other);
    EXPECT_EQ(other->GetColorSurface()->loadAction, 2);
    RenderTexture* lazy = Pool().Acquire(16, 16, 0, 0, 2);
    ASSERT_NE(lazy, nullptr);
    EXPECT_FALSE(lazy->IsCreated());
}

TEST_F(TempRenderTexturesTest, DefaultFormatsAndColourSpaceDecideTheMatch)
{
    // Without a device the defaults are format 0 and HDR format 2; an sRGB
    // request does not hold on the HDR format.
    RenderTexture* hdr = Pool().Acquire(8, 8, 0, 9, 0, 2);
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(hdr->GetColorFormat(), 2);
    EXPECT_FALSE(hdr->GetSRGBReadWrite());
    Pool().Release(hdr);
    // The match uses the settings a texture ended up with, not those first asked for: 9 became
    // format 2 and sRGB was dropped, so a linear request for format 2 finds it.
    EXPECT_EQ(Pool().Acquire(8, 8, 0, 2, 0, 1), hdr);

    RenderTexture* plain = Pool().Acquire(8, 8, 0, 7, 0, 2);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetColorFormat(), 0);
    // In gamma space an sRGB request is a linear one.
    EXPECT_FALSE(plain->GetSRGBReadWrite());
    Pool().Release(plain);
    EXPECT_EQ(Pool().Acquire(8, 8, 0, 0, 0, 1), plain);
}

TEST_F(TempRenderTexturesTest, IdleTexturesLiveFifteenCollections)
{
    RenderTexture* kept = Pool().Acquire(32, 32, 0, 0);
    RenderTexture* dropped = Pool().Acquire(16, 16, 0, 0);
    const int keptID = kept->GetInstanceID();
    const int droppedID = dropped->GetInstanceID();
    Pool().Release(kept);
    Pool().Release(dropped);
    for (int frame = 1; frame <= 10; ++frame)
        Pool().GarbageCollect(15);
    // Lending and releasing again restarts the idle time: after collection 15 this texture has
    // been idle for 5, the other for 15.
    ASSERT_EQ(Pool().Acquire(32, 32, 0, 0), kept);
    Pool().Release(kept);
    for (int frame = 11; frame <= 15; ++frame)
        Pool().GarbageCollect(15);
    EXPECT_TRUE(Exists(droppedID));
    // The limit is exclusive: an idle age of 15 survives, and the 16th collection destroys the
    // texture.
    Pool().GarbageCollect(15);
    EXPECT_FALSE(Exists(droppedID));
    EXPECT_TRUE(Exists(keptID));
    EXPECT_EQ(Pool().idle.size(), 1u);

    // A frame counter about to wrap still collects.
    Pool().frameCounter = INT_MAX;
    Pool().GarbageCollect(0);
    EXPECT_FALSE(Exists(keptID));
    EXPECT_TRUE(Pool().idle.empty());
}

TEST_F(TempRenderTexturesTest, SizesFromTheCurrentCamera)
{
    struct Case
    {
        int width, height;
        int expectedWidth, expectedHeight; // 0: none
    };
    // A negative size divides the camera's: -2 gives 1024 / 2 = 512 by 768 / 2 = 384, and -1 the
    // full size, as 0 does. With -2000 the width is 1024 / 2000 = 0.512, which is not rounded up
    // to a pixel, so no texture is made.
    const Case cases[] = {
        {-2, -2, 512, 384},
        {0, 100, 1024, 768}, // both follow the camera once one does
        {-1, 0, 1024, 768},
        {INT_MIN, -2, 0, 0}, // less than a pixel wide
        {-2000, -2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        RenderTexture* texture = Pool().Acquire(c.width, c.height, 0, 0);
        if (c.expectedWidth == 0)
        {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
    }
    EXPECT_EQ(Pool().Acquire(0, 0, 0, 0, 1), nullptr); // cube maps never follow the camera
    // With no camera size to divide, a relative request fails instead of falling back to some
    // default.
    g_HasCamera = false;
    EXPECT_EQ(Pool().Acquire(-2, -2, 0, 0), nullptr);
}

TEST_F(TempRenderTexturesTest, UnsupportedRequestsGiveNone)
{
    struct Case
    {
        int width, height, flags, antiAliasing;
        bool made;
    };
    // Sample counts 0, 3 and 16 are refused and 8 is accepted. Flag 1 asks for a cube map, which
    // must be square with a power of two side: 64 x 32 and 48 x 48 fail, 64 x 64 passes.
    const Case cases[] = {
        {64, 64, 0, 3, false}, {64, 64, 0, 0, false},   {64, 64, 0, 16, false}, {64, 64, 0, 8, true},
        {64, 32, 1, 1, false}, {48, 48, 1, 1, false},   {64, 64, 1, 1, true},   {4096, 4096, 0, 1, true},
        {4097, 16, 0, 1, false}, {16, INT_MAX, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " flags " << c.flags << " aa "
                                        << c.antiAliasing);
        RenderTexture* texture = Pool().Acquire(c.width, c.height, 0, 0, c.flags, 0, c.antiAliasing);
        EXPECT_EQ(texture != nullptr, c.made);
        if (texture != nullptr)
        {
            EXPECT_EQ(texture->GetDimension(), (c.flags & 1) != 0 ? 4 : 2);
        }
    }
}

TEST_F(TempRenderTexturesTest, ForeignReleaseIsReportedAndChangesNothing)
{
    RenderTexture* texture = Pool().Acquire(8, 8, 0, 0);
    Pool().Release(texture);
    ConsoleCapture console;
    Pool().Release(texture); // already given back
    Pool().Release(nullptr);
    // The two calls together give one report.
    EXPECT_EQ(console.CountOf("Attempting to release RenderTexture that were not gotten as a temp buffer"), 1u);
    // A second idle entry for the same texture would let two callers borrow it at once.
    EXPECT_EQ(Pool().idle.size(), 1u);
    EXPECT_TRUE(Pool().handedOut.empty());
}

TEST_F(TempRenderTexturesTest, PlayerStepsCollectAndCleanUp)
{
    // Without the fixture's pool, the one found after registration must be the module's own.
    DestroyTempRenderTexturePool();
    GetPlayerSteps().Clear();
    RegisterRenderLoopsModule();
    ASSERT_NE(GetTempRenderTexturePool(), nullptr);
    RenderTexture* idle = Pool().Acquire(8, 8, 0, 0);
    const int idleID = idle->GetInstanceID();
    const int lentID = Pool().Acquire(4, 4, 0, 0)->GetInstanceID();
    Pool().Release(idle);
    // The step collects with the same limit of 15, so the texture goes on the 16th call.
    for (int frame = 0; frame < 15; ++frame)
        CallPlayerStep(PlayerStep::kTemporaryRenderTextures);
    EXPECT_TRUE(Exists(idleID));
    CallPlayerStep(PlayerStep::kTemporaryRenderTextures);
    EXPECT_FALSE(Exists(idleID));

    // This step also destroys textures still lent out, then the pool itself.
    CallPlayerStep(PlayerStep::kReleaseTemporaryRenderTextures);
    EXPECT_FALSE(Exists(lentID));
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
    CallPlayerStep(PlayerStep::kTemporaryRenderTextures); // harmless once the pool is gone
    // The step list outlives the test, so the module's entries are taken out again.
    GetPlayerSteps().Clear();
}
} // namespace
