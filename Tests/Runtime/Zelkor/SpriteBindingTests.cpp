/*
 * Tests the sprite bindings that scripts call, against a sprite set up directly on the engine
 * side. The fixture produces one sprite and its script object; each test writes engine fields,
 * calls a binding with the script object and compares what comes back through the reference
 * argument or the return value. Rectangle getters raise an OrvexException when the sprite's
 * packing does not allow an answer.
 */
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/SpriteBindings.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The bridge test with the texture and sprite classes registered.
class SpriteBindingTest : public bridgetest::BridgeTest
{
protected:
    // Sprite and its textures are needed on top of the classes the base fixture registers; without
    // them the objects these tests make could not be produced.
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass));
        classes.push_back(ClassOf<Texture2D>());
        classes.push_back(ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass));
    }
    // The base set-up has to run first, because producing the sprite needs the registered classes
    // and its script object needs the bridge.
    void SetUp() override
    {
        BridgeTest::SetUp();
        sprite = static_cast<Sprite*>(Produce(Sprite::kClassID, 0, kMemSprites, kCreateObjectInsertLocked));
        sprite->Reset();
        script = GetOrCreateScriptObjectOf(sprite);
        ASSERT_NE(script, nullptr);
    }

    Sprite* sprite = nullptr;
    ScriptingObjectPtr script = nullptr;
};

// Only OrvexException is caught. An exception of another class leaves this function and fails the
// test, so a matching message also proves the class.
template <class F> std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<OrvexEngine::OrvexException>& raised)
    {
        return raised.Exception()->get_Message()->ToUtf8();
    }
    return "<nothing raised>";
}

TEST_F(SpriteBindingTest, TheTextureRectangleRaisesForATightlyPackedSprite)
{
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.textureRect = Rectf(1.0f, 2.0f, 3.0f, 4.0f);
    rd.textureRectOffset = Vector2f(5.0f, 6.0f);
    Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f offset(0.0f, 0.0f);
    // The values 3 and 1 differ only in the bit worth 2. With it set both getters answer; with it
    // clear both raise, although the rectangle and offset stay stored.
    rd.settingsRaw = 3;
    Sprite_CUSTOM_INTERNAL_get_textureRect(script, rect);
    Sprite_CUSTOM_Internal_GetTextureRectOffset(script, offset);
    EXPECT_EQ(rect, Rectf(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(offset, Vector2f(5.0f, 6.0f));

    rd.settingsRaw = 1;
    EXPECT_EQ(RaisedBy([&] { Sprite_CUSTOM_INTERNAL_get_textureRect(script, rect); }),
              "Sprite is not rectangle-packed. TextureRect is invalid.");
    EXPECT_EQ(RaisedBy([&] { Sprite_CUSTOM_Internal_GetTextureRectOffset(script, offset); }),
              "Sprite is not rectangle-packed. TextureRectOffset is invalid.");
}

TEST_F(SpriteBindingTest, RectanglesBorderAndSizes)
{
    sprite->SetRect(Rectf(0.0f, 0.0f, 50.0f, 40.0f));
    sprite->SetBorder(Vector4f(10.0f, 8.0f, 12.0f, 9.0f));
    sprite->SetPixelsToUnits(64.0f);
    Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    Sprite_CUSTOM_INTERNAL_get_rect(script, rect);
    EXPECT_EQ(rect, Rectf(0.0f, 0.0f, 50.0f, 40.0f));
    EXPECT_EQ(Sprite_Get_Custom_PropPixelsPerUnit(script), 64.0f);
    Vector4f border(0.0f, 0.0f, 0.0f, 0.0f);
    Sprite_CUSTOM_INTERNAL_get_border(script, border);
    EXPECT_EQ(border, Vector4f(10.0f, 8.0f, 12.0f, 9.0f));
    Vector2f minSize(0.0f, 0.0f);
    DataUtility_CUSTOM_Internal_GetMinSize(script, minSize);
    // The minimum size is the sum of opposite borders: 10 + 12 = 22 across and 8 + 9 = 17 down.
    EXPECT_EQ(minSize, Vector2f(22.0f, 17.0f));
    EXPECT_EQ(DataUtility_CUSTOM_GetOuterUV(script), Vector4f(0.0f, 0.0f, 1.0f, 1.0f)) << "no texture";
    EXPECT_EQ(DataUtility_CUSTOM_GetInnerUV(script), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    // Without a texture the padding has zeros in front and the sprite's width and height, 50 and
    // 40, in the last two places.
    EXPECT_EQ(DataUtility_CUSTOM_GetPadding(script), Vector4f(0.0f, 0.0f, 50.0f, 40.0f));
    EXPECT_EQ(Sprite_Get_Custom_PropTexture(script), nullptr);

    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    // Set straight in the render data; the getter then hands out a script object whose engine
    // pointer is this texture.
    sprite->GetRenderData().texture = texture;
    EXPECT_EQ(ScriptingObjectGetCachedPtr(Sprite_Get_Custom_PropTexture(script)), texture);
}
} // namespace
