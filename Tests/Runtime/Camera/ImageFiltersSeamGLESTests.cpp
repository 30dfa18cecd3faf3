// The stand-in blit on the OpenGL ES device: a texture copied onto a render
// texture, read back pixel for pixel.
#include "Runtime/Camera/ImageFiltersSeam.h"

#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

namespace
{
// Needs only the texture, shader and mapper classes. As there is no pool and no pass context here,
// the blit under test has to work without them.
class ImageFiltersSeamGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<RenderTexture>(), ClassOf<TextAsset>(), ClassOf<Shader>(),
                            ClassOf<ScriptMapper>()});
        mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
        SetGameManager(kScriptMapper, mapper);
    }
    void TearDown() override
    {
        // The active target is dropped before the object model that owns it goes down, and the
        // device is unset only after that.
        RenderTexture::SetActive(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }
    // The shader is registered by name but gets no script text. The copy test still expects exact
    // pixels, so the blit must draw with something other than text supplied here.
    void AddCopyShader()
    {
        Shader* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        shader->Reset();
        mapper->AddShader(shader, "Hidden/BlitCopy");
    }
    static Texture2D* MakeTexture(int side, TextureFormat format = kTexFormatRGBA32)
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
        texture->InitTexture(side, side, format);
        return texture;
    }
    static RenderTexture* MakeTarget(int side)
    {
        auto* target =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
        target->Reset();
        target->WakeAfterLoad(kAwakeMadeInCode);
        target->SetWidth(side);
        target->SetHeight(side);
        return target;
    }

    ScriptMapper* mapper = nullptr;
};

// The source is red in columns 0 and 1 and blue in columns 2 and 3, and both sides are 4 by 4, so
// the pixels can be compared exactly.
TEST_F(ImageFiltersSeamGLESTest, CopiesTheSourceOntoTheDestination)
{
    Texture2D* source = MakeTexture(4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source->SetPixel(0, x, y, x < 2 ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(0, 0, 1, 1));
    source->Apply(false, false);
    source->SetFilterMode(0);
    RenderTexture* target = MakeTarget(4);
    AddCopyShader();

    ImageFiltersBlit(source, target);
    ASSERT_EQ(RenderTexture::GetActive(), target) << "the destination stays active";
    Texture2D* readBack = MakeTexture(4, kTexFormatARGB32);
    readBack->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    ColorRGBA32 pixels[16];
    ASSERT_TRUE(readBack->GetPixels32(0, 0, 4, 4, 0, pixels));
    // Index y * 4 + x gives (0,0) for 0, (3,0) for 3 and (1,3) for 13. Together they cover both
    // halves in the bottom row and the red half in the top row.
    EXPECT_EQ(pixels[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(pixels[3], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(pixels[13], ColorRGBA32(255, 0, 0, 255));
}

TEST_F(ImageFiltersSeamGLESTest, WithoutTheCopyShaderNothingIsDrawn)
{
    RenderTexture* target = MakeTarget(4);
    ConsoleCapture console;
    ImageFiltersBlit(MakeTexture(4), target);
    EXPECT_EQ(console.CountOf("Unable to use Blit. Shader is not yet initialized!"), 1u);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "not even activated";
    // The count stays at 1 after the second blit: once the shader is registered, the earlier
    // failure is not remembered and nothing more is logged.
    AddCopyShader();
    ImageFiltersBlit(MakeTexture(4), target);
    EXPECT_EQ(console.CountOf("Unable to use Blit"), 1u);
}
} // namespace
