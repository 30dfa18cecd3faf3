// The canvas's default material: on the built-in canvas shader, which
// carries every property the masks and clippers write, and made again once
// the engine that made the last one destroyed it.
#include "Tests/ScriptingAPI/UI/Controls/CanvasGraphicsTestSupport.h"

#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"

#include "ScriptingAPI/UI/Controls/MaskableCanvasGraphic.h"

#include <gtest/gtest.h>

namespace
{
using namespace uigraphicstest;

// Puts a shader built from the built-in text into a script mapper under "UI/Default", so the
// canvas can look its default material's shader up by name. The tests compare against uiShader to
// prove that this shader was the one found.
class CanvasDefaultMaterialTest : public CanvasGraphicsTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        CanvasGraphicsTest::AddMoreClasses(classes);
        classes.push_back(ClassOf<ScriptMapper>());
    }
    void SetUp() override
    {
        CanvasGraphicsTest::SetUp();
        const std::string_view text = FindBuiltinShaderText(kUIDefaultShaderFileName);
        // A failed assert leaves SetUp early with mapper still null; TearDown copes with that, as
        // it only clears the manager slot.
        ASSERT_FALSE(text.empty());
        Shader* shader = objecttest::NewObject<Shader>();
        shader->Reset();
        shader->SetScriptText(text.data(), text.size());
        mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
        SetGameManager(kScriptMapper, mapper);
        mapper->AddShader(shader, "UI/Default");
        uiShader = shader;
    }
    void TearDown() override
    {
        // The slot is global and the mapper belongs to this test's objects, so the slot is cleared
        // before the base takes them down.
        SetGameManager(kScriptMapper, nullptr);
        CanvasGraphicsTest::TearDown();
    }

    ScriptMapper* mapper = nullptr;
    Shader* uiShader = nullptr;
};
} // namespace

TEST_F(CanvasDefaultMaterialTest, IsOnTheCanvasShaderWithTheMaskAndClipProperties)
{
    ASSERT_FALSE(uiShader->GetRuntimeShader() == nullptr);
    EXPECT_EQ(std::string(uiShader->GetShaderName().c_str()), "UI/Default");
    ::Material* material = ::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), uiShader);
    auto* scripted = ScriptOf<api::Material>(material);
    const struct
    {
        const char* name;
        int value;
    } defaults[] = {{"_Stencil", 0},        {"_StencilOp", 0},  {"_StencilComp", 8},    {"_StencilReadMask", 255},
                    {"_StencilWriteMask", 255}, {"_ColorMask", 15}, {"_UseUIAlphaClip", 0}};
    for (const auto& property : defaults)
    {
        EXPECT_TRUE(scripted->HasPropertyByName(System::String::New(property.name))) << property.name;
        EXPECT_EQ(Read(scripted, property.name), property.value) << property.name;
    }
    EXPECT_TRUE(scripted->HasPropertyByName(System::String::New("_MainTex")));
    EXPECT_TRUE(scripted->HasPropertyByName(System::String::New("_Color")));

    // A graphic without a material of its own draws with it; a stencil copy
    // of it is made without the missing-property warning.
    GameObject* canvas = NewCanvas();
    // Calls the UIGraphicsTest version by name: the one in CanvasGraphicsTest sets uiMaterial as
    // the base material, and the default would never be used.
    auto* graphic = UIGraphicsTest::NewGraphic<api::MaskableCanvasGraphic>("graphic", canvas);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(ToScripting(graphic->get_baseMaterial())), material);
    api::Material* copy = StencilMaterialCache::Add(scripted, 1, api::StencilOperation::Replace, api::StencilCompare::Always, 15);
    ASSERT_NE(copy, nullptr);
    // The copy is a material of its own, so the stencil values written to it leave the shared
    // default as it was.
    EXPECT_NE(copy, scripted);
    EXPECT_EQ(Read(copy, "_Stencil"), 1);
    EXPECT_EQ(Read(copy, "_UseUIAlphaClip"), 1) << "replace with write mask 255";
    // Takes the copy that Add returned, not the material it was made from.
    StencilMaterialCache::Remove(copy);
}

TEST_F(CanvasDefaultMaterialTest, IsMadeAgainAfterItWasDestroyed)
{
    ::Material* first = ::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(::Canvas::GetDefaultCanvasMaterial(), first) << "made once while it lives";
    // Kept now because first dangles after the destroy. IDs are compared instead of pointers,
    // since a new material may get the freed address.
    const int firstID = first->GetInstanceID();
    DestroyObjectHighLevel(first);
    ::Material* second = ::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstID);
    // The new material goes through the shader lookup again, so the mapper must still be set at
    // this point.
    EXPECT_EQ(second->GetShader(), uiShader);
}
