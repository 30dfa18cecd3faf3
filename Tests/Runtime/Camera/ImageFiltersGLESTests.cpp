// The image filters and the blit on the OpenGL ES device: copies read back
// pixel for pixel, bad passes leave the destination alone, and a chain runs
// its filters in component order into the real target.
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Sources, targets and the pool's camera-size temporaries all share this side, so a copy maps one
// source pixel to one target pixel and the tests can compare exact values.
constexpr int kSide = 4;

// The copy shader with its pass twice.
std::string TwoPassShaderText()
{
    std::string text(FindBuiltinShaderText(kBlitCopyShaderFileName));
    // The cut runs from the first pass up to the brace that closes the subshader, and goes back in
    // just before that brace, so the subshader ends up with two equal passes. If the built-in text
    // ever loses either marker, find returns npos and the string calls throw std::out_of_range.
    const size_t pass = text.find(" Pass {");
    const size_t subShaderEnd = text.rfind("}\nFallback");
    text.insert(subShaderEnd, text.substr(pass, subShaderEnd - pass));
    return text;
}

// Builds the object model, the script mapper, the pass context and the temporary pool afresh for
// each test. The copy shader is left out on purpose: a test that needs it calls AddCopyShader, and
// one that doesn't sees the failure path.
class ImageFiltersGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        for (const ExtraClass& extra : {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                                        ClassOf<Texture2D>(), ClassOf<RenderTexture>(), ClassOf<TextAsset>(),
                                        ClassOf<Shader>(), ClassOf<Material>(), ClassOf<ScriptMapper>()})
            classes.push_back(extra);
        BringUpObjectModel(classes);
        // TearDown leaves these names in place, so they are made by the first test that finds none
        // and reused by the later ones.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        CreateShaderPassContext();
        mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
        SetGameManager(kScriptMapper, mapper);
        // GetBlitCopyMaterial keeps the material it made. One kept from an earlier test would
        // belong to an object model that is already gone, and would also hide the case of a
        // missing shader.
        ImageFilters::ForgetBlitCopyMaterial();
        CreateTempRenderTexturePool();
        // There is no camera in these tests, so this callback supplies the size for temporaries
        // that follow the camera: 4 by 4, which matches what ReadActive reads.
        SetTempRenderTextureCameraSizeSource(
            [](float& width, float& height)
            {
                width = kSide;
                height = kSide;
                return true;
            });
    }
    void TearDown() override
    {
        // The kept material and the active target are let go while their objects still exist. The
        // temporaries return to the pool before the pool is destroyed, and the device stays set
        // until the object model is down.
        ImageFilters::ForgetBlitCopyMaterial();
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseAll();
        DestroyTempRenderTexturePool();
        SetTempRenderTextureCameraSizeSource(nullptr);
        SetGameManager(kScriptMapper, nullptr);
        DestroyShaderPassContext();
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }
    // The shader is only produced and given its text here. It can't be found by name until the
    // caller hands it to the mapper, though a material can be built on it directly.
    static Shader* ShaderFromText(std::string_view text)
    {
        Shader* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        shader->Reset();
        shader->SetScriptText(text.data(), text.size());
        return shader;
    }
    void AddCopyShader()
    {
        mapper->AddShader(ShaderFromText(FindBuiltinShaderText(kBlitCopyShaderFileName)), "Hidden/BlitCopy");
    }
    static Texture2D* MakeTexture(int side, TextureFormat format = kTexFormatRGBA32)
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
        texture->InitTexture(side, side, format);
        return texture;
    }
    // Left half red, right half blue, one green pixel to catch flips.
    static Texture2D* MakePattern()
    {
        Texture2D* source = MakeTexture(kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                source->SetPixel(0, x, y, x < 2 ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(0, 0, 1, 1));
        // The halves alone would look the same upside down. With green at (3,3), a vertical flip
        // moves it to (3,0) and a horizontal flip to (0,3), so either one fails the comparison.
        source->SetPixel(0, 3, 3, ColorRGBAf(0, 1, 0, 1));
        source->Apply(false, false);
        source->SetFilterMode(0);
        return source;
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
    // The active target's pixels, row 0 at the bottom.
    static std::vector<ColorRGBA32> ReadActive()
    {
        // Reads whatever target is active, so callers activate theirs first. GetPixels32 hands
        // back ColorRGBA32 values whatever the texture's own channel order, and pixel (x, y) lands
        // at index y * kSide + x.
        Texture2D* readBack = MakeTexture(kSide, kTexFormatARGB32);
        readBack->ReadPixels(0, 0, 0, kSide, kSide, 0, 0, false, false);
        std::vector<ColorRGBA32> pixels(kSide * kSide);
        EXPECT_TRUE(readBack->GetPixels32(0, 0, kSide, kSide, 0, pixels.data()));
        return pixels;
    }
    // Also acts on the active target, and always with alpha 1, so a cleared pixel reads back with
    // 255 in its last channel.
    void ClearActive(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1.0f};
        device->Clear(kGfxClearColor, color, 1.0f, 0);
    }

    ScriptMapper* mapper = nullptr;
};

TEST_F(ImageFiltersGLESTest, ABlitCopyReadsBackItsSourceExactly)
{
    Texture2D* source = MakePattern();
    RenderTexture* target = MakeTarget(kSide);
    AddCopyShader();
    Material* copy = ImageFilters::GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ImageFilters::GetBlitCopyMaterial(), copy) << "made once";

    // Pass -1 is accepted although it is no index into the passes; the test for invalid passes
    // below shows that -2 is refused.
    ImageFilters::Blit(source, target, copy, -1, true, -1);
    ASSERT_EQ(RenderTexture::GetActive(), target) << "the destination stays active";
    const std::vector<ColorRGBA32> pixels = ReadActive();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // The green pixel is tested first because x = 3 would otherwise fall through to the
            // blue half.
            const ColorRGBA32 expected = x == 3 && y == 3 ? ColorRGBA32(0, 255, 0, 255)
                                         : x < 2          ? ColorRGBA32(255, 0, 0, 255)
                                                          : ColorRGBA32(0, 0, 255, 255);
            EXPECT_EQ(pixels[y * kSide + x], expected) << x << "," << y;
        }
}

TEST_F(ImageFiltersGLESTest, WithoutTheCopyShaderNothingIsDrawn)
{
    ConsoleCapture console;
    EXPECT_EQ(ImageFilters::GetBlitCopyMaterial(), nullptr);
    EXPECT_EQ(console.CountOf("Unable to use Blit. Shader is not yet initialized!"), 1u);
    RenderTexture* target = MakeTarget(kSide);
    ImageFilters::CopyTexture(MakeTexture(kSide), target);
    // The shorter text matches the message from the direct call as well as the one from
    // CopyTexture, and the capture keeps counting, hence 2 and not 1.
    EXPECT_EQ(console.CountOf("Unable to use Blit"), 2u);
    // SetUp leaves no target active, so a null here means that the blit gave up before it touched
    // the active target.
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "not even activated";
}

TEST_F(ImageFiltersGLESTest, AnInvalidPassLogsAndLeavesTheDestination)
{
    // The material is built straight on the shader, so this test works without the mapper and
    // without AddCopyShader.
    Material* material = Material::CreateMaterial(ShaderFromText(TwoPassShaderText()), 61);
    material->SetName("Two");
    ASSERT_EQ(material->GetPassCount(), 2);
    RenderTexture* target = MakeTarget(kSide);
    RenderTexture::SetActive(target);
    // The pattern holds no black, so a draw that slips through with a bad pass would change at
    // least one of the pixels checked below.
    ClearActive(0.0f, 0.0f, 0.0f);

    ConsoleCapture console;
    // With two passes the valid indices are 0 and 1. So 2 is the first one too high, 5 is well
    // beyond, and -2 lies just below the accepted -1.
    for (int pass : {5, 2, -2})
        ImageFilters::Blit(MakePattern(), target, material, pass, true, -1);
    EXPECT_EQ(console.CountOf("Invalid pass number (5) for Graphics.Blit. Material=Two, npasses=2"), 1u);
    EXPECT_EQ(console.CountOf("Invalid pass number (2) for Graphics.Blit"), 1u);
    EXPECT_EQ(console.CountOf("Invalid pass number (-2) for Graphics.Blit"), 1u);
    for (const ColorRGBA32& pixel : ReadActive())
        EXPECT_EQ(pixel, ColorRGBA32(0, 0, 0, 255));

    // Index 1 is the pass that TwoPassShaderText added. The same target now takes the image, which
    // shows that the black above came from the refusals and not from a material that can't draw.
    // Pixel 0 is (0,0), in the red half.
    ImageFilters::Blit(MakePattern(), target, material, 1, true, -1);
    EXPECT_EQ(ReadActive()[0], ColorRGBA32(255, 0, 0, 255)) << "a valid pass draws";
}

// What each filter saw, in call order.
struct FilterCall
{
    int order;
    RenderTexture* source;
    RenderTexture* destination;
};
// Filters are plain functions with no room for a test's own state, so they record into this shared
// list. It outlives each test, and a test must clear it before it runs a chain.
std::vector<FilterCall>& Calls()
{
    static std::vector<FilterCall> calls;
    return calls;
}
// Besides recording, the filter copies source to destination, so the image really travels along
// the chain. That copy needs the shader from AddCopyShader.
void RecordFilter(Behaviour* behaviour, RenderTexture* source, RenderTexture* destination)
{
    Calls().push_back({objecttest::ExecutionOrderOf(behaviour), source, destination});
    EXPECT_TRUE(IsInsideImageFilter());
    ImageFilters::CopyTexture(source, destination);
}

TEST_F(ImageFiltersGLESTest, FiltersRunInComponentOrderAndTheLastWritesTheRealTarget)
{
    AddCopyShader();
    GameObject* gameObject = objecttest::NewGameObject("camera");
    auto* upper = objecttest::AddComponent<objecttest::ZelkorBehaviour>(*gameObject);
    auto* lower = objecttest::AddComponent<objecttest::ZelkorBehaviour>(*gameObject);
    auto* lowest = objecttest::AddComponent<objecttest::ZelkorBehaviour>(*gameObject);
    // The numbers rise with the position of the component, and RecordFilter writes them down, so
    // 1, 2 and 3 in the call list stand for upper, lower and lowest.
    upper->executionOrder = 1;
    lower->executionOrder = 2;
    lowest->executionOrder = 3;

    ImageEffectChain chain;
    // Enabled bottom first: the chain still runs top to bottom.
    chain.Add({lowest, &RecordFilter, 0, 0});
    chain.Add({upper, &RecordFilter, 0, 0});
    chain.Add({lower, &RecordFilter, 0, 0});
    ASSERT_EQ(chain.GetFinalFilters().size(), 3u);
    EXPECT_TRUE(chain.GetOpaqueFilters().empty());

    // Prepare has to come before GetFirstTarget, since it picks the target that the camera's image
    // goes into.
    chain.Prepare(true, false, 1);
    RenderTexture* first = chain.GetFirstTarget();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "ImageEffects Temp");
    EXPECT_EQ(chain.GetTargetAfterOpaque(false, 1), first) << "no opaque filters";
    RenderTexture::SetActive(first);
    // Red takes the place of a rendered scene: it is the image the first filter should receive.
    ClearActive(1.0f, 0.0f, 0.0f);

    RenderTexture* real = MakeTarget(kSide);
    Calls().clear();
    chain.DoImageFilters(real, false, false, false, false);
    EXPECT_FALSE(IsInsideImageFilter());
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].order, 1);
    EXPECT_EQ(Calls()[1].order, 2);
    EXPECT_EQ(Calls()[2].order, 3);
    // The path is first, temporary, temporary, real: each destination becomes the next source, and
    // only the last filter gets the target passed in.
    EXPECT_EQ(Calls()[0].source, first);
    EXPECT_EQ(Calls()[1].source, Calls()[0].destination) << "each reads the one before";
    EXPECT_EQ(Calls()[2].source, Calls()[1].destination);
    EXPECT_EQ(Calls()[2].destination, real) << "never a temporary";
    EXPECT_NE(Calls()[0].destination, real);
    EXPECT_EQ(chain.GetLastDestination(), real);
    EXPECT_EQ(chain.GetFirstTarget(), nullptr) << "the final chain gives its targets back";
    EXPECT_EQ(GetTempRenderTexturePool()->handedOut.size(), 0u) << "every temporary went back";
    RenderTexture::SetActive(real);
    // Index 5 is pixel (1,1). Red there has survived three copies, as the real target itself was
    // never cleared to red.
    EXPECT_EQ(ReadActive()[5], ColorRGBA32(255, 0, 0, 255)) << "the image went through the chain";

    // Removal names both the behaviour and the function, and the two filters that remain keep
    // their order.
    chain.Remove(lower, &RecordFilter);
    ASSERT_EQ(chain.GetFinalFilters().size(), 2u);
    EXPECT_EQ(chain.GetFinalFilters()[0].behaviour, upper);
    EXPECT_EQ(chain.GetFinalFilters()[1].behaviour, lowest);
}

TEST_F(ImageFiltersGLESTest, OpaqueFiltersFeedTheSecondTargetAndAnEmptyChainCopiesWhenForced)
{
    AddCopyShader();
    GameObject* gameObject = objecttest::NewGameObject("camera");
    auto* opaque = objecttest::AddComponent<objecttest::ZelkorBehaviour>(*gameObject);
    auto* final = objecttest::AddComponent<objecttest::ZelkorBehaviour>(*gameObject);
    ImageEffectChain chain;
    chain.Add({final, &RecordFilter, 0, 0});
    // The last field puts the filter in the opaque list instead of the final one; the field before
    // it is the switch to LDR.
    chain.Add({opaque, &RecordFilter, 1, 1});
    chain.Prepare(true, false, 1);
    // With an opaque filter present, this path gets a second target, so the filter can read the
    // first and write the second.
    RenderTexture* second = chain.GetTargetAfterOpaque(false, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, chain.GetFirstTarget());
    EXPECT_EQ(chain.GetTargetAfterOpaque(false, 1), chain.GetFirstTarget()) << "forward keeps the first";

    Calls().clear();
    // The third argument selects the opaque filters. The null destination isn't used for them: the
    // result goes to the second target.
    chain.DoImageFilters(nullptr, false, true, false, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].source, chain.GetFirstTarget());
    EXPECT_EQ(Calls()[0].destination, second);
    EXPECT_EQ(chain.GetLastDestination(), second);
    // The final filters pick up where the opaque run ended, so their source is the second target
    // and no longer the first.
    chain.DoImageFilters(nullptr, false, false, false, false);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].source, second);
    EXPECT_EQ(Calls()[1].destination, nullptr) << "the back buffer";

    ImageEffectChain empty;
    RenderTexture* first = GetImageFilterTemporary(true, false, 1);
    ASSERT_NE(first, nullptr);
    RenderTexture::SetActive(first);
    ClearActive(0.0f, 0.0f, 1.0f);
    // The pool now holds a used temporary full of blue. The green expected at the end can then
    // only come from the clear made after Prepare.
    GetTempRenderTexturePool()->Release(first);
    empty.Prepare(true, false, 1);
    RenderTexture::SetActive(empty.GetFirstTarget());
    ClearActive(0.0f, 1.0f, 0.0f);
    RenderTexture* real = MakeTarget(kSide);
    // The second argument forces the copy: with no filter to carry the image over, the chain
    // itself brings its first target into the real one.
    empty.DoImageFilters(real, true, false, false, false);
    EXPECT_EQ(empty.GetLastDestination(), real);
    RenderTexture::SetActive(real);
    EXPECT_EQ(ReadActive()[0], ColorRGBA32(0, 255, 0, 255));
}
std::vector<int>& DestinationFormats()
{
    static std::vector<int> formats;
    return formats;
}
// Draws nothing, because the test asks only about formats, so the copy shader isn't needed. A null
// destination has no format and is recorded as -1.
void RecordFormat(Behaviour*, RenderTexture*, RenderTexture* destination)
{
    DestinationFormats().push_back(destination != nullptr ? destination->GetColorFormat() : -1);
}

TEST_F(ImageFiltersGLESTest, AFilterThatTransformsToLDRMakesEveryLaterIntermediateLDR)
{
    GameObject* gameObject = objecttest::NewGameObject("camera");
    ImageEffectChain chain;
    // Only the second of the four filters carries the switch to LDR, so there is one filter before
    // it and two after it.
    for (uint8_t toLDR : {0, 1, 0, 0})
        chain.Add({objecttest::AddComponent<objecttest::ZelkorBehaviour>(*gameObject), &RecordFormat, toLDR, 0});
    chain.Prepare(true, true, 1);
    ASSERT_NE(chain.GetFirstTarget(), nullptr);
    const int hdr = device->GetDefaultHDRRTFormat();
    const int ldr = device->GetDefaultRTFormat();
    // If the device used one format for both, the list at the end would hold even without any
    // switch.
    ASSERT_NE(hdr, ldr);
    EXPECT_EQ(chain.GetFirstTarget()->GetColorFormat(), hdr);
    DestinationFormats().clear();
    RenderTexture* real = MakeTarget(kSide);
    chain.DoImageFilters(real, false, false, false, true);
    // The first filter still writes HDR. The second writes LDR, and the third stays LDR although
    // its own flag is 0. The fourth writes the real target, which keeps the format it was made
    // with.
    EXPECT_EQ(DestinationFormats(), (std::vector<int>{hdr, ldr, ldr, real->GetColorFormat()}));
}
} // namespace
