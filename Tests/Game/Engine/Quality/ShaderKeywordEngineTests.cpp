// The shader keywords and the warm-up over the real engine (the OpenGL ES 3
// device, headless): the mode sets in the engine's global keywords and in
// what the fixture's keyword shader draws, and the scene's warm-up drawing
// each listed variant once before a run.
#include "Game/GameRegistration.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Quality/ShaderWarmup.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Shader.h"

#include "Tests/Game/Engine/Quality/QualityEngineSuite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ShaderKeywordController;

// Looks the keyword up by name in the shared pass context, the same set that KeywordDraw hands to
// SetPass, so what is read here is what a draw would use.
bool GlobalOn(System::String* keyword)
{
    return GetShaderPassContext()->keywords.IsEnabled(GetShaderKeywordIndex(keyword->ToUtf8()));
}

// A collection of the error shader with the variant of the keywords.
ShaderVariantCollection* MakeCollection(const char* keywords)
{
    // Made as a native object, because the tests read its warm-up state and draw count directly;
    // ScriptOf gives the script object that the component's list takes.
    auto* collection = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ShaderKeywordSet set;
    // The string may name several keywords, parted by spaces. They form one variant together:
    // "QM_LIGHT_MODE_DAY QM_RIM_LIGHT" is warmed with a single draw.
    set.FromString(keywords);
    collection->AddVariant(Shader::GetErrorShader(), set, Shading::kLightModeAlways);
    return collection;
}
// Wraps the native collection in its script object, made on the first request, so that the
// component and the test work on the same collection.
api::ShaderVariantCollection* ScriptOf(ShaderVariantCollection* collection)
{
    return static_cast<api::ShaderVariantCollection*>(ToZelkor(GetOrCreateScriptObjectOf(collection)));
}

using qualityengine::QualityEngineTest;

TEST_F(QualityEngineTest, KeywordsTheModeSetsSwitchTheEnginesGlobalKeywords)
{
    // Keyword 1 is switched apart from the mode: it is set before mode 5 and has to survive both
    // that change and the later one to mode 0.
    ShaderKeywordController::SetKeyword1(true);
    ShaderKeywordController::SetMode(5);
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword1()));
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword2()));
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword5()));
    EXPECT_FALSE(GlobalOn(ShaderKeywordController::Keyword3()));
    EXPECT_FALSE(GlobalOn(ShaderKeywordController::Keyword4()));

    // Switched on through the engine, behind the controller's back. Mode 0 must still clear it, so
    // SetMode has to write the keywords the mode leaves off and not just undo those it switched on
    // itself.
    api::Shader::EnableKeyword(ShaderKeywordController::Keyword3());
    ShaderKeywordController::SetMode(0);
    for (System::String* keyword : {ShaderKeywordController::Keyword2(), ShaderKeywordController::Keyword3(),
                                    ShaderKeywordController::Keyword4(), ShaderKeywordController::Keyword5()})
        EXPECT_FALSE(GlobalOn(keyword)) << keyword->ToUtf8();
    EXPECT_TRUE(GlobalOn(ShaderKeywordController::Keyword1()));
    ShaderKeywordController::SetKeyword1(false);
    EXPECT_FALSE(GlobalOn(ShaderKeywordController::Keyword1()));

    // The enumerator's own spelling is the keyword the engine sees.
    ShaderKeywordController::SetKeyword(Quenmoor::ShaderKeywordName::QM_LIGHTNING_ON, true);
    EXPECT_TRUE(GlobalOn(ZSTR("QM_LIGHTNING_ON")));
    ShaderKeywordController::SetKeyword(Quenmoor::ShaderKeywordName::QM_LIGHTNING_ON, false);
    EXPECT_FALSE(GlobalOn(ZSTR("QM_LIGHTNING_ON")));
}

TEST_F(QualityEngineTest, KeywordsTheWarmUpDrawsEachColdVariantOnceAndLeavesTheGlobalKeywords)
{
    ShaderVariantCollection* night = MakeCollection("QM_LIGHT_MODE_NIGHT");
    ShaderVariantCollection* day = MakeCollection("QM_LIGHT_MODE_DAY QM_RIM_LIGHT");
    ShaderKeywordController::SetMode(5);
    // A copy, not a reference: the warm-up switches keywords to draw its variants, and the
    // comparison after it needs the state from before. Mode 5 makes sure that this state is not
    // empty.
    const ShaderKeywordSet before = GetShaderPassContext()->keywords;

    auto* object = zelkor::New<api::GameObject>(ZSTR("Warmup"));
    auto* warmup = object->AddComponent<Quenmoor::ShaderWarmup>();
    warmup->collections->Add(ScriptOf(night));
    // An empty place in the list is passed over: the collection after it is still warmed, and the
    // log stays empty.
    warmup->collections->Add(nullptr);
    warmup->collections->Add(ScriptOf(day));
    warmup->Start();
    EXPECT_TRUE(night->IsWarmedUp());
    EXPECT_TRUE(day->IsWarmedUp());
    // The count is of draws, one for each variant in the collection, and this collection has one.
    EXPECT_EQ(night->GetWarmUpDrawCount(), 1);
    EXPECT_EQ(day->GetWarmUpDrawCount(), 1);
    EXPECT_EQ(GetShaderPassContext()->keywords, before);

    ShaderVariantCollection* later = MakeCollection("QM_SOFT_SHADOW");
    auto* off = zelkor::New<api::GameObject>(ZSTR("Off"))->AddComponent<Quenmoor::ShaderWarmup>();
    // Set before Start, which reads it: with the flag off, the listed collection stays cold.
    off->warmUpOnStart = false;
    off->collections->Add(ScriptOf(later));
    off->Start();
    EXPECT_FALSE(later->IsWarmedUp());
    // The same component starts again with one cold collection among warm ones. Only the cold one
    // is drawn, so night keeps its count of 1.
    warmup->collections->Add(ScriptOf(later));
    warmup->Start();
    EXPECT_TRUE(later->IsWarmedUp());
    EXPECT_EQ(night->GetWarmUpDrawCount(), 1);
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
}

} // namespace

namespace
{

// The fixture's keyword shader, drawn over the lower-left half of a 64 x 64
// colour target cleared to blue: the colour of pixel (4, 4).
class KeywordDraw
{
public:
    // Binds a colour target of its own on the engine's shared device. With all three matrices at
    // identity, the vertex positions are clip-space coordinates as they stand.
    KeywordDraw() : device(GetGfxDevice())
    {
        colour = device.CreateRenderColorSurface(device.CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = colour;
        setup.depth = nullptr;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device.SetRenderTargets(setup);
        device.SetViewport(RectInt{0, 0, 64, 64});
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);
        device.SetViewMatrix(identity);
        device.SetProjectionMatrix(identity);
    }
    // The back buffer is bound again before the colour surface is destroyed, so the device is not
    // left with a destroyed surface as its target.
    ~KeywordDraw()
    {
        if (buffer != nullptr)
            device.DeleteVertexBuffer(buffer);
        GfxRenderTargetSetup setup;
        setup.color[0] = device.GetBackBufferColorSurface();
        setup.depth = device.GetBackBufferDepthSurface();
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device.SetRenderTargets(setup);
        device.DestroyRenderSurface(colour);
    }
    // Draws with the global keywords of the moment and returns four bytes, RGBA. The result is
    // empty if the pass cannot be set, which matches no expected colour.
    std::vector<uint8_t> Draw(Material* material)
    {
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        // Cleared on every call, so a draw that covers nothing shows blue and not the colour of
        // the draw before.
        device.Clear(kGfxClearColor, blue, 1.0f, 0);
        // Here the mode takes effect: the pass picks its variant from the keywords in the shared
        // context.
        const VertexChannelBindings* bindings = material->SetPass(0, *GetShaderPassContext());
        if (bindings == nullptr)
            return {};
        // Corners (-1, -1), (1, -1) and (-1, 1). The centre of pixel (4, 4) lies at 4.5 / 64 * 2 -
        // 1 = -0.86 on both axes, well inside the triangle.
        const float positions[] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
        // The buffer is filled on the first draw and kept for the later ones; the destructor frees
        // it.
        if (buffer == nullptr)
        {
            buffer = device.CreateVertexBuffer();
            device.UpdateVertexBuffer(buffer, 0, 0, int(sizeof(positions)), positions, 0);
        }
        ChannelInfoLayout layout;
        std::memset(&layout, 0, sizeof(layout));
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        // The stride is 12 bytes: three floats of four bytes to a vertex.
        const VertexStreamSource stream{buffer, 12};
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, device.GetVertexDeclaration(layout), bindings->ToInputMap());
        // Filled with a value that is no expected colour, so a readback that writes nothing cannot
        // pass for a draw.
        std::vector<uint8_t> bytes(64 * 64 * 4, 0xCD);
        ImageReference image(64, 64, 64 * 4, kTexFormatRGBA32, bytes.data());
        device.ReadbackImage(image, 0, 0, 64, 64, 0, 0);
        // Row 4, column 4, four bytes a pixel: the colour starts at byte (4 * 64 + 4) * 4 = 1040.
        return {bytes.begin() + (4 * 64 + 4) * 4, bytes.begin() + (4 * 64 + 4) * 4 + 4};
    }

private:
    GfxDevice& device;
    RenderSurfaceBase* colour = nullptr;
    VertexBuffer* buffer = nullptr;
};

// Goes from the loaded script object to the native shader by instance id, since materials and
// variant collections here take the native one. Null if the resource does not load.
Shader* FixtureShader()
{
    auto* script = zelkor::As<api::Shader>(api::Resources::LoadByPath(ZSTR("Shaders/KeywordTint")));
    return script ? PPtr<Shader>::FromInstanceID(script->GetInstanceID()).Dereference() : nullptr;
}

using qualityengine::QualityEngineTest;

TEST_F(QualityEngineTest, KeywordsTheLightingModeDrawsTheFixtureShadersNightVariantOnlyInModeFive)
{
    Shader* shader = FixtureShader();
    ASSERT_NE(shader, nullptr);
    Material* material = Material::CreateMaterial(shader, 0);
    ASSERT_NE(material, nullptr);
    KeywordDraw draw;
    const std::vector<uint8_t> magenta{255, 0, 255, 255};
    const std::vector<uint8_t> green{0, 255, 0, 255};
    // The material is never touched between draws; the global keywords alone turn its colour from
    // magenta to green and back.
    ShaderKeywordController::SetMode(5);
    EXPECT_EQ(draw.Draw(material), magenta);
    ShaderKeywordController::SetMode(0);
    EXPECT_EQ(draw.Draw(material), green);
    ShaderKeywordController::SetMode(3); // no change: still the day variant
    EXPECT_EQ(draw.Draw(material), green);
    ShaderKeywordController::ApplyModeFive();
    EXPECT_EQ(draw.Draw(material), magenta);
    // The keywords are global to the engine, which the suite's tests share, so the test goes back
    // to mode zero before it ends.
    ShaderKeywordController::ApplyModeZero();
    DestroyObjectHighLevel(material);
}

TEST_F(QualityEngineTest, KeywordsTheWarmUpDrawsBothVariantsOfTheFixtureShader)
{
    Shader* shader = FixtureShader();
    ASSERT_NE(shader, nullptr);
    auto* collection = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ShaderKeywordSet night;
    night.FromString("QM_LIGHT_MODE_NIGHT");
    collection->AddVariant(shader, night, Shading::kLightModeAlways);
    // The empty set is a variant as well, the one drawn when no keyword is on. With the night
    // variant that makes two draws.
    collection->AddVariant(shader, ShaderKeywordSet(), Shading::kLightModeAlways);
    auto* warmup = zelkor::New<api::GameObject>(ZSTR("Warmup"))->AddComponent<Quenmoor::ShaderWarmup>();
    warmup->collections->Add(ScriptOf(collection));
    warmup->Start();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_EQ(collection->GetWarmUpDrawCount(), 2);
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
}

} // namespace
