// The sprite renderer over a null device that keeps its buffers: defaults,
// the tint as drawn, the sprite's texture properties, how runs of sprites
// are cut into batches.
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Meshes/BatchTestSupport.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// The object model is brought up with just the classes a sprite renderer needs, and draws go to a
// device that records them, so a test can read back batches, ranges and colours without a GPU.
class SpriteRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global, so they are saved here and put back in TearDown; otherwise the
        // values set below would leak into later tests.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass),
                            ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
                            ClassOf<SpriteRenderer>(&SpriteRenderer::InitializeClass, &SpriteRenderer::CleanupClass)});
        // Position, colour and texture coordinate are the three channels of the 24-byte sprite
        // vertex.
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelColor, 1);
        channels.Bind(kShaderChannelTexCoord0, 2);
    }
    void TearDown() override
    {
        // Pending scene registrations are worked off while the object model is still up, and the
        // device is taken away only after the objects are gone.
        Renderer::ProcessPendingSceneRegistrations(true);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    SpriteRenderer* MakeRenderer()
    {
        // The null pointer ends the variable list of component names and must stay last.
        GameObject* object = CreateGameObjectWithComponents("Sprite", "Transform", "SpriteRenderer", nullptr);
        return static_cast<SpriteRenderer*>(object->FindComponent(kClassIDSpriteRenderer));
    }
    // A sprite of indexCount / 6 quads.
    static Sprite* MakeSprite(int indexCount, Texture2D* texture = nullptr)
    {
        Sprite* sprite = static_cast<Sprite*>(Produce(Sprite::kClassID, 0, kMemSprites, kCreateObjectInsertLocked));
        sprite->Reset();
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = texture;
        // The division rounds down, so a count that is no multiple of 6 loses its remainder. 600
        // indices give 100 quads with 400 vertices.
        for (int q = 0; q < indexCount / 6; ++q)
        {
            const uint16_t base = uint16_t(rd.vertices.size());
            for (int v = 0; v < 4; ++v)
            {
                SpriteVertex vertex;
                // The two bits of v pick the corner: 0 is (0, 0), 1 is (1, 0), 2 is (0, 1) and 3
                // is (1, 1). The triangles 0-1-2 and 2-1-3 below share the edge from 1 to 2.
                vertex.pos = Vector3f(float(v & 1), float(v >> 1), 0.0f);
                rd.vertices.push_back(vertex);
            }
            for (uint16_t i : {0, 1, 2, 2, 1, 3})
                rd.indices.push_back(uint16_t(base + i));
        }
        return sprite;
    }
    // Instances made here differ in nothing but their renderer, so the sprite and tint of that
    // renderer are what set them apart in a batch.
    BatchInstance At(SpriteRenderer* renderer)
    {
        BatchInstance instance;
        instance.worldMatrix.SetIdentity();
        instance.renderer = renderer;
        instance.subsetIndex = 0;
        instance.transformType = 2;
        return instance;
    }
    // Splitting the colour in memory order lets the expectations be written as red, green, blue,
    // alpha.
    static std::vector<uint8_t> Bytes(uint32_t color)
    {
        std::vector<uint8_t> out(4);
        std::memcpy(out.data(), &color, 4);
        return out;
    }

    BatchRecordingDevice device;
    VertexChannelBindings channels;
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(SpriteRendererTest, NewRendererIsWhiteFlatAndCastsNoShadows)
{
    SpriteRenderer* renderer = MakeRenderer();
    const ColorRGBAf& color = renderer->GetColor();
    EXPECT_EQ(std::vector<float>({color.r, color.g, color.b, color.a}), std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(renderer->m_CastShadows, 0);
    EXPECT_FALSE(renderer->m_ReceiveShadows);
    EXPECT_EQ(renderer->m_UseLightProbes, 0);
    EXPECT_EQ(renderer->m_ReflectionProbeUsage, 0);
    EXPECT_EQ(renderer->GetRendererType(), kRendererSprite);
    EXPECT_TRUE(renderer->SupportsDynamicBatching());
    EXPECT_EQ(renderer->GetMaterialCount(), 1) << "reset gives one slot";
}

TEST_F(SpriteRendererTest, TintPacksToBytesInGammaAndLinearSpace)
{
    SpriteRenderer* renderer = MakeRenderer();
    // 0.5 * 255 = 127.5, which rounds up to 128.
    renderer->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Bytes(renderer->GetDrawColor()), (std::vector<uint8_t>{128, 128, 128, 128}));
    // Values outside 0 to 1 are clamped. A NaN fails every ordered comparison, so a clamp has to
    // be arranged so that it ends at 0 and not in the integer conversion.
    renderer->SetColor(ColorRGBAf(1.5f, -0.2f, std::nanf(""), 1.0f));
    EXPECT_EQ(Bytes(renderer->GetDrawColor()), (std::vector<uint8_t>{255, 0, 0, 255}));
    {
        // The linear setting is meant to last for this block only, hence the extra braces.
        LinearColorSpace linear;
        ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 1);
        renderer->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        // The sRGB curve takes 0.5 to about 0.214, and 0.214 * 255 is about 54.6, so 55. Alpha is
        // not a colour and stays at 128.
        EXPECT_EQ(Bytes(renderer->GetDrawColor()), (std::vector<uint8_t>{55, 55, 55, 128})) << "alpha stays";
    }
}

TEST_F(SpriteRendererTest, SpriteTexturePublishesItsTexelSize)
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    texture->InitTexture(256, 128, kTexFormatRGBA32);
    SpriteRenderer* renderer = MakeRenderer();
    renderer->SetSprite(MakeSprite(6, texture));
    ASSERT_NE(renderer->GetCustomPropertiesIfAny(), nullptr);
    const ShaderPropertyBlock& properties = *renderer->GetCustomPropertiesIfAny();
    const float* texel = properties.FindVector(GetFastPropertyNameID("_MainTex_TexelSize"));
    ASSERT_NE(texel, nullptr);
    // The vector holds 1 / width, 1 / height, width, height. Both sizes are powers of two, so the
    // reciprocals are exact and can be compared with plain equality.
    EXPECT_EQ(texel[0], 1.0f / 256.0f);
    EXPECT_EQ(texel[1], 1.0f / 128.0f);
    EXPECT_EQ(texel[2], 256.0f);
    EXPECT_EQ(texel[3], 128.0f);
    const float* split = properties.FindFloat(GetFastPropertyNameID("_AlphaSplitEnabled"));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(*split, 0.0f);

    // The same sprite again leaves the block alone.
    const int words = properties.GetWordCount();
    const uint32_t hash = properties.GetHash();
    renderer->SetSprite(renderer->GetSprite());
    EXPECT_EQ(properties.GetWordCount(), words);
    EXPECT_EQ(properties.GetHash(), hash);
}

TEST_F(SpriteRendererTest, RunsOfSpritesAreCutAt2048Indices)
{
    // Three of these sprites make 1800 indices and fit under 2048. A fourth would make 2400, so it
    // opens a second batch with its own 600.
    Sprite* sprite = MakeSprite(600);
    std::vector<SpriteRenderer*> renderers;
    std::vector<BatchInstance> instances;
    for (int i = 0; i < 4; ++i)
    {
        renderers.push_back(MakeRenderer());
        renderers.back()->SetSprite(sprite);
        instances.push_back(At(renderers.back()));
    }
    // One renderer draws the whole run; the others are reached through the renderer pointer of
    // each instance.
    renderers[0]->DynamicBatchRender(instances.data(), 3, channels, true);
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].maxIndices, 1800);
    EXPECT_EQ(device.batches[0].appended, 3);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 1800);

    device.batches.clear();
    device.draws.clear();
    renderers[0]->DynamicBatchRender(instances.data(), 4, channels, true);
    ASSERT_EQ(device.batches.size(), 2u);
    EXPECT_EQ(device.batches[0].maxIndices, 1800);
    EXPECT_EQ(device.batches[1].maxIndices, 600);
    EXPECT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.spriteColors[0], 0xFFFFFFFFu);

    // Renderers of different sprites in one run each count their own
    // sprite's geometry, whichever came before them.
    Sprite* other = MakeSprite(12);
    renderers[1]->SetSprite(other);
    device.batches.clear();
    device.draws.clear();
    renderers[0]->DynamicBatchRender(instances.data(), 3, channels, true);
    ASSERT_EQ(device.batches.size(), 1u);
    // The middle sprite has 2 quads: 600 + 12 + 600 = 1212 indices and 400 + 8 + 400 = 808
    // vertices. Taking the first sprite's counts for all three would give 1800 and 1200.
    EXPECT_EQ(device.batches[0].maxIndices, 1212);
    EXPECT_EQ(device.batches[0].maxVertices, 808);
    EXPECT_EQ(device.batches[0].appended, 3);
}

TEST_F(SpriteRendererTest, RenderDrawsOneSpriteAndRefusesASecondMaterial)
{
    SpriteRenderer* renderer = MakeRenderer();
    renderer->Render(0, channels);
    EXPECT_TRUE(device.draws.empty()) << "no sprite";
    renderer->SetSprite(MakeSprite(6));
    renderer->Render(0, channels);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 6);
    EXPECT_EQ(device.draws[0].stream.stride, 24u) << "position, colour, texture coordinate";

    // The capture has to be in place before the call that logs. The refused draw leaves the count
    // at the one from before.
    ConsoleCapture console;
    renderer->Render(1, channels);
    EXPECT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(console.CountOf("Sprite has more than 1 material attached to its SpriteRenderer. Use Debug Inspector "
                              "to reset the SpriteRenderer's material list."),
              1u);
}

TEST_F(SpriteRendererTest, EachSpriteOfABatchCarriesItsOwnTint)
{
    Sprite* sprite = MakeSprite(6);
    // White comes back in third place after another tint, so a packed colour kept from the sprite
    // before would show. The last tint has a negative zero, which must pack to 0 like a positive
    // one.
    const ColorRGBAf tints[4] = {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1),
                                 ColorRGBAf(-0.0f, 0.0f, 0.0f, 1.0f)};
    std::vector<BatchInstance> instances;
    for (const ColorRGBAf& tint : tints)
    {
        SpriteRenderer* renderer = MakeRenderer();
        renderer->SetSprite(sprite);
        renderer->SetColor(tint);
        instances.push_back(At(renderer));
    }
    instances[0].renderer->DynamicBatchRender(instances.data(), 4, channels, true);
    // As integers the colours have alpha in the top byte: opaque black is 0xFF000000.
    EXPECT_EQ(device.spriteColors, (std::vector<uint32_t>{0xFFFFFFFFu, 0x80808080u, 0xFFFFFFFFu, 0xFF000000u}));
    LinearColorSpace linear;
    device.spriteColors.clear();
    // The tints were set before the switch to linear, yet the second one now packs to 0x37 = 55
    // per colour byte. The conversion thus belongs to the draw and not to SetColor.
    instances[0].renderer->DynamicBatchRender(instances.data(), 2, channels, true);
    EXPECT_EQ(device.spriteColors, (std::vector<uint32_t>{0xFFFFFFFFu, 0x80373737u})) << "the batch's colour space";
}

TEST_F(SpriteRendererTest, ALongRunOfSmallSpritesDrawsEveryOneWithItsTint)
{
    // 700 triangles of 3 indices: one run of 2100 > 2048 indices is cut
    // after 682 instances, a run longer than any walk keeps at hand.
    Sprite* triangle = MakeSprite(6);
    // The sprite keeps its four vertices but only its first triangle, so 682 instances make 2046
    // indices and one more would make 2049.
    triangle->GetRenderData().indices.resize(3);
    std::vector<BatchInstance> instances;
    std::vector<uint32_t> expected;
    for (int i = 0; i < 700; ++i)
    {
        SpriteRenderer* renderer = MakeRenderer();
        renderer->SetSprite(triangle);
        // Every third sprite is white and the others are black, so a colour shifted, lost or
        // repeated at the cut between the batches would break the pattern.
        renderer->SetColor(i % 3 == 0 ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0, 0, 0, 1));
        instances.push_back(At(renderer));
        expected.push_back(i % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
    }
    instances[0].renderer->DynamicBatchRender(instances.data(), 700, channels, true);
    ASSERT_EQ(device.batches.size(), 2u);
    EXPECT_EQ(device.batches[0].appended, 682);
    EXPECT_EQ(device.batches[0].maxIndices, 2046);
    EXPECT_EQ(device.batches[1].appended, 18);
    EXPECT_EQ(device.spriteColors, expected);
}
