// The cube filters on a device that keeps every quad: which face, level and
// "_Level" each draw has, and what the filters leave behind.
#include "Runtime/Camera/CubemapFilter.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// One immediate-mode batch, with the target and level in force when it began. ImmediateBegin fills
// it by position, so the order of the members matters. A value of -1 means that nothing had been
// set, which no real mip, face or level can be mistaken for.
struct Quad
{
    int mip = -1, face = -1;
    float level = -1.0f;
    std::vector<Vector3f> directions;
    std::vector<float> depths;
};

// The state of a draw reaches a device in separate calls: SetRenderTargets brings mip and face,
// SetShaderProperties brings the level. Both are held in the private members until ImmediateBegin
// copies them into a new Quad, so a later change of target cannot alter quads already recorded.
class QuadRecordingDevice : public GfxDeviceNull
{
public:
    QuadRecordingDevice()
    {
        RenderSurfaceBase back{};
        back.width = 64;
        back.height = 64;
        back.samples = 1;
        back.isColor = 1;
        back.isBackBuffer = 1;
        SetBackBufferColorSurface(&back);
    }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        GfxDeviceNull::SetRenderTargets(setup);
        m_Mip = setup.mipLevel;
        m_Face = setup.cubemapFace;
    }
    // A null block, or one without "_Level", puts the level back to -1, so a quad drawn without
    // the property cannot pass with the value of the draw before it.
    void SetShaderProperties(const ShaderPropertyBlock* properties) override
    {
        const float* level = properties != nullptr ? properties->FindFloat(GetFastPropertyNameID("_Level")) : nullptr;
        m_Level = level != nullptr ? *level : -1.0f;
    }
    // Has to come before any coordinate or vertex, because both are appended to quads.back(),
    // which does not exist while the list is empty.
    void ImmediateBegin(int, const ShaderInputMap*) override { quads.push_back(Quad{m_Mip, m_Face, m_Level, {}, {}}); }
    void ImmediateTexCoordAll(float s, float t, float r) override
    {
        quads.back().directions.push_back(Vector3f(s, t, r));
    }
    // Only the depth is kept, as the tests check how it steps from quad to quad and not where the
    // corners lie.
    void ImmediateVertex(float, float, float z) override { quads.back().depths.push_back(z); }
    void ImmediateEnd() override {}
    // The base call has to stay: IsInsideFrame() is not overridden here, so its answer depends on
    // the base having seen the frame begin.
    void BeginFrame() override
    {
        ++frames;
        GfxDeviceNull::BeginFrame();
    }

    std::vector<Quad> quads;
    int frames = 0;

private:
    int m_Mip = -1, m_Face = -1;
    float m_Level = -1.0f;
};

class CubemapFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is installed before anything that may ask for the current one, and TearDown
        // removes it last for the same reason.
        device = new QuadRecordingDevice();
        SetGfxDevice(device);
        renderTextures = std::make_unique<ScopedRenderTextureSupport>();
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<RenderTexture>(), ClassOf<TextAsset>(), ClassOf<Shader>(), ClassOf<Material>(),
                            ClassOf<ScriptMapper>()});
        // The property name table outlives a single test, and TearDown leaves it alone, so it is
        // made only by the first fixture that finds none.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        CreateShaderPassContext();
        mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
        SetGameManager(kScriptMapper, mapper);
        // Done at both ends of a test: a material kept by the filters would otherwise point into
        // an object model already torn down, or hide that the shaders are missing.
        ForgetCubemapFilterMaterials();
    }
    void TearDown() override
    {
        ForgetCubemapFilterMaterials();
        // The active texture is let go while its object still exists; the object model goes next,
        // and the device is deleted only once it is no longer the current one.
        RenderTexture::SetActive(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        DestroyShaderPassContext();
        TearDownObjectModel();
        renderTextures.reset();
        SetGfxDevice(nullptr);
        delete device;
    }
    // The shaders are registered by name and stay empty, which is enough for a device that records
    // calls and runs no program. This is kept out of SetUp so that a test can also run without
    // them.
    void AddShaders()
    {
        for (const char* name : {"Hidden/CubeBlur", "Hidden/CubeCopy", "Hidden/CubeBlend"})
        {
            Shader* shader =
                static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
            shader->Reset();
            mapper->AddShader(shader, name);
        }
    }
    // With mipmaps on, the side sets the length of the chain: 8 gives levels 8, 4, 2 and 1, so
    // mips 0 to 3, while 1 gives mip 0 alone.
    static RenderTexture* MakeCube(int side)
    {
        auto* cube =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
        cube->Reset();
        cube->WakeAfterLoad(kAwakeMadeInCode);
        cube->SetWidth(side);
        cube->SetHeight(side);
        cube->SetDimension(Shading::kTexDimCube);
        cube->SetMipMap(true);
        return cube;
    }

    QuadRecordingDevice* device = nullptr;
    std::unique_ptr<ScopedRenderTextureSupport> renderTextures;
    ScriptMapper* mapper = nullptr;
};

TEST_F(CubemapFilterTest, MissingShadersDrawNothing)
{
    RenderTexture* cube = MakeCube(8);
    RenderTexture* work = MakeCube(8);
    EXPECT_FALSE(BlendCubemap(cube, cube, 1.0f, work));
    EXPECT_EQ(ConvolveCubemap(cube, work, true, 63, 1, -1, true), -1);
    EXPECT_EQ(ConvolveCubemap(nullptr, work, true, 63, 1, -1, true), -1);
    EXPECT_TRUE(device->quads.empty());
}

// The result 0 sets this case apart from the -1 of a filter that could not run at all.
TEST_F(CubemapFilterTest, AOneByOneCubeHasNothingToBlurAndStateIsRestored)
{
    AddShaders();
    RenderTexture* cube = MakeCube(1);
    RenderTexture* work = MakeCube(1);
    Matrix4x4f world, view, projection;
    world.SetIdentity();
    view.SetIdentity();
    projection.SetIdentity();
    // Each matrix differs from identity in another element (12, 13 and 0), so one restored in the
    // place of another would show.
    world.m_Data[12] = 3.0f;
    view.m_Data[13] = 4.0f;
    projection.m_Data[0] = 2.0f;
    // The view resets the world, as on OpenGL.
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    device->SetProjectionMatrix(projection);

    EXPECT_EQ(ConvolveCubemap(cube, work, false, 63, 1, -1, true), 0);
    EXPECT_TRUE(device->quads.empty());
    EXPECT_EQ(device->GetWorldMatrix().m_Data[12], 3.0f);
    EXPECT_EQ(device->GetViewMatrix().m_Data[13], 4.0f);
    EXPECT_EQ(device->GetProjectionMatrix().m_Data[0], 2.0f);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(device->frames, 1) << "a frame begun for the filter";
    EXPECT_FALSE(device->IsInsideFrame()) << "and ended";
}

TEST_F(CubemapFilterTest, OnlyLevelOneIsBlurredAndCopiedBack)
{
    AddShaders();
    RenderTexture* cube = MakeCube(8);
    RenderTexture* work = MakeCube(8);
    // Here the run stops at level 1, where the other tests pass -1 and go on to the end of the
    // chain.
    ConvolveCubemap(cube, work, true, 63, 1, 1, false);
    ASSERT_EQ(device->quads.size(), 12u) << "six faces blurred, six copied back";
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(device->quads[i].mip, 1);
        EXPECT_EQ(device->quads[i].face, i % 6);
        EXPECT_EQ(device->quads[i].level, i < 6 ? 0.0f : 1.0f) << "the blur reads the level above";
    }
    // Each quad 2^-16 nearer than the one before.
    EXPECT_FLOAT_EQ(device->quads[0].depths[0], 1.0f - 1.0f / 65536.0f);
    EXPECT_FLOAT_EQ(device->quads[1].depths[0], 1.0f - 2.0f / 65536.0f);
    EXPECT_EQ(cube->GetSettings().m_FilterMode, 0) << "the chain did not reach 1 x 1";
}

TEST_F(CubemapFilterTest, TheFinishedChainIsTrilinearOnlyWhenFaceFiveWasFiltered)
{
    AddShaders();
    // 63 has the bits of all six faces; 31 lacks bit 5, the last face.
    for (uint32_t mask : {63u, 31u})
    {
        SCOPED_TRACE(mask);
        RenderTexture* cube = MakeCube(8);
        RenderTexture* work = MakeCube(8);
        // Both rounds share one device, so the quads of the first must not count in the second.
        device->quads.clear();
        ConvolveCubemap(cube, work, true, mask, 1, -1, true);
        EXPECT_EQ(cube->GetSettings().m_FilterMode, mask == 63u ? 2 : 0);
        EXPECT_EQ(work->GetSettings().m_FilterMode, 2);
        // Eight quads per face: 48 for the full mask and 40 without face 5.
        const size_t faces = mask == 63u ? 6 : 5;
        // Three blurred levels, the gather of levels 0 and 2, the remap of 1..3.
        EXPECT_EQ(device->quads.size(), faces * (3 + 2 + 3));
        // The 1 x 1 level reads the fractional source level 7.
        EXPECT_EQ(device->quads.back().mip, 3);
        EXPECT_EQ(device->quads.back().level, 7.0f);
    }
}

TEST_F(CubemapFilterTest, TheBlendDrawsEveryFaceOfEveryLevelWithTheFaceDirections)
{
    AddShaders();
    RenderTexture* source = MakeCube(4);
    RenderTexture* target = MakeCube(4);
    ASSERT_TRUE(BlendCubemap(source, source, 2.0f, target));
    ASSERT_EQ(device->quads.size(), 18u) << "levels 4, 2 and 1, six faces each";
    // Quad 17 is 2 * 6 + 5, the last face of the 1 x 1 level. The blend reads the same level as it
    // draws, and unlike the convolution it keeps one depth for all its quads.
    EXPECT_EQ(device->quads[17].mip, 2);
    EXPECT_EQ(device->quads[17].level, 2.0f);
    for (const Quad& quad : device->quads)
        for (float depth : quad.depths)
            ASSERT_FLOAT_EQ(depth, 1.0f - 1.0f / 65536.0f);
    // Face 2 (+Y): the corners (0,0), (0,1), (1,1), (1,0) in that order.
    const Quad& up = device->quads[2];
    ASSERT_EQ(up.directions.size(), 4u);
    // On this face y stays 1 while x and z are 2 * c - 1 of the two corner coordinates: corner
    // (0,1) gives x = -1 and z = 1.
    EXPECT_EQ(up.directions[0], Vector3f(-1, 1, -1));
    EXPECT_EQ(up.directions[1], Vector3f(-1, 1, 1));
    EXPECT_EQ(up.directions[2], Vector3f(1, 1, 1));
    EXPECT_EQ(up.directions[3], Vector3f(1, 1, -1));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}
} // namespace
