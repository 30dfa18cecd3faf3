// Grab passes over the temporary pool on the null device: how often they
// copy, what size and format they take, what goes back to the pool.
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Shading/GrabPass.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Counts the grabs that reach the device instead of copying. The null device draws nothing, so
// this call count is the tests' evidence that a copy was asked for.
class GrabCountingDevice : public GfxDeviceNull
{
public:
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) override { ++grabs; }
    int grabs = 0;
};

// The camera query and the pool hooks are plain function pointers that carry no context, so the
// tests steer the answer through globals. SetUp resets both, because they outlast a single test.
GrabPassCameraInfo g_Camera;
bool g_HasCamera = true;

// Fills the output even when it returns false, so a grab has to go by the return value and not by
// the contents.
bool QueryCamera(GrabPassCameraInfo& out)
{
    out = g_Camera;
    return g_HasCamera;
}

// Looks the pool up on each call, so the hooks work only between CreateTempRenderTexturePool and
// DestroyTempRenderTexturePool.
RenderTexture* Acquire(int width, int height, int depthBuffer, int format)
{
    return GetTempRenderTexturePool()->Acquire(width, height, depthBuffer, format);
}

void Release(RenderTexture* texture)
{
    GetTempRenderTexturePool()->Release(texture);
}

class GrabPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The property names last for the whole process, so just the first test to get here
        // creates them.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        SetGfxDevice(&device);
        support = std::make_unique<ScopedRenderTextureSupport>();
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>()});
        CreateTempRenderTexturePool();
        g_Camera = GrabPassCameraInfo{};
        // The fractions lie on either side of one half: rounding to nearest gives 640 by 480,
        // while truncating would give 639 wide and rounding up 481 high.
        g_Camera.screenViewport = Rectf(0.0f, 0.0f, 639.6f, 480.2f);
        g_Camera.grabRect = RectInt{0, 0, 640, 480};
        g_HasCamera = true;
        SetGrabPassCameraQuery(&QueryCamera);
        SetGrabPassTexturePool(GrabPassTexturePool{&Acquire, &Release});
    }
    void TearDown() override
    {
        // Runs first because the held textures go back through the Release hook, which needs both
        // the hook and the pool still in place.
        ReleaseGrabPassTextures();
        SetGrabPassCameraQuery(nullptr);
        SetGrabPassTexturePool(GrabPassTexturePool{nullptr, nullptr});
        // A test may leave a pool texture active, so the active target is dropped before
        // ReleaseAll destroys the textures.
        RenderTexture::SetActive(nullptr);
        GetTempRenderTexturePool()->ReleaseAll();
        DestroyTempRenderTexturePool();
        TearDownObjectModel();
        support.reset();
        SetGfxDevice(nullptr);
    }
    static Shading::Pass* MakeGrab(const char* textureName)
    {
        Shading::ParserGrabPass parsed;
        parsed.textureName = textureName;
        return Shading::Pass::CreateGrabPass(parsed);
    }
    static void Apply(Shading::Pass& pass)
    {
        EXPECT_EQ(pass.ApplyPass(0, nullptr, nullptr, nullptr), nullptr) << "a grab binds no channels";
    }
    static TempRenderTexturePool& Pool() { return *GetTempRenderTexturePool(); }
    // Records a failure when the count is not one, but still returns the first texture or null, so
    // callers check the pointer before using it. The pool stores instance IDs, hence the lookup.
    static RenderTexture* OnlyHandedOut()
    {
        EXPECT_EQ(Pool().handedOut.size(), 1u);
        return Pool().handedOut.empty() ? nullptr
                                        : static_cast<RenderTexture*>(PPtrDereference(*Pool().handedOut.begin()));
    }

    GrabCountingDevice device;
    std::unique_ptr<ScopedRenderTextureSupport> support;
};
} // namespace

TEST_F(GrabPassTest, UnnamedGrabsCopyEveryTimeIntoTheLatestTexture)
{
    Shading::Pass* grab = MakeGrab("");
    Apply(*grab);
    Apply(*grab);
    EXPECT_EQ(device.grabs, 2);
    // The first texture went back before the second was asked for.
    RenderTexture* texture = OnlyHandedOut();
    ASSERT_NE(texture, nullptr);
    // Two copies with one creation show the reuse; asking for the second texture while still
    // holding the first would have made it 2.
    EXPECT_EQ(Pool().createdCount, 1);
    EXPECT_EQ(texture->GetName(), std::string("GrabPass Temp"));
    EXPECT_EQ(texture->GetWidth(), 640) << "639.6 rounds up";
    EXPECT_EQ(texture->GetHeight(), 480) << "480.2 rounds down";
    ReleaseGrabPassTextures();
    EXPECT_TRUE(Pool().handedOut.empty());
    grab->Release();
}

TEST_F(GrabPassTest, NamedGrabsCopyOncePerCameraRender)
{
    // Two separate passes with one name, so the sharing has to go by the name and not by the pass
    // object.
    Shading::Pass* first = MakeGrab("_BehindWater");
    Shading::Pass* second = MakeGrab("_BehindWater");
    Apply(*first);
    Apply(*second);
    EXPECT_EQ(device.grabs, 1) << "the second only republishes";
    EXPECT_NE(OnlyHandedOut(), nullptr);

    ReleaseGrabPassTextures();
    EXPECT_TRUE(Pool().handedOut.empty());
    Apply(*second);
    EXPECT_EQ(device.grabs, 2) << "a new camera render grabs again";
    first->Release();
    second->Release();
}

TEST_F(GrabPassTest, SizeFollowsTheActiveTargetAndFormatTheCamerasHDR)
{
    // The size differs from the camera's 640 by 480, so a grab of 300 by 200 can have taken it
    // from the active target alone. The target stays handed out until TearDown.
    RenderTexture* target = Pool().Acquire(300, 200, 0, 0);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    g_Camera.hdr = true;
    Shading::Pass* grab = MakeGrab("");
    Apply(*grab);
    RenderTexture* texture = nullptr;
    // The target comes from the same pool, so two IDs are handed out and the grab's texture is the
    // one that is not the target.
    for (int id : Pool().handedOut)
        if (PPtrDereference(id) != target)
            texture = static_cast<RenderTexture*>(PPtrDereference(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 300);
    EXPECT_EQ(texture->GetHeight(), 200);
    EXPECT_EQ(texture->GetColorFormat(), 2) << "the default HDR format, half floats";
    grab->Release();
}

TEST_F(GrabPassTest, NoCameraGrabsNothingAndAClearedPoolIsForgotten)
{
    g_HasCamera = false;
    Shading::Pass* grab = MakeGrab("");
    Apply(*grab);
    EXPECT_EQ(device.grabs, 0);
    EXPECT_TRUE(Pool().handedOut.empty());

    g_HasCamera = true;
    Apply(*grab);
    // Destroys the texture while the grab still holds it. Were the stale pointer handed back
    // afterwards, it would turn up in the idle list checked below.
    Pool().ReleaseAll();
    // The pool destroyed the texture; releasing the grabs must not touch it.
    ReleaseGrabPassTextures();
    EXPECT_TRUE(Pool().idle.empty());
    grab->Release();
}
