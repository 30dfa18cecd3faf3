// Renderers, sorting layers and sprite renderers through the scripting API
// over the engine's renderer classes.
#include "Tests/Runtime/Zelkor/GraphicsBindingTestSupport.h"

#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace
{
using graphicstest::RaisedBy;
using objecttest::AddComponent;
using objecttest::NewGameObject;
namespace Api = OrvexEngine;

// Fixture with one mesh renderer, its script object, and a shader with one material. The material
// is not assigned to the renderer; each test sets up the material list it needs.
class RendererBindingTest : public graphicstest::GraphicsBindingTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the objects and shader below are created in the
        // environment it prepares.
        GraphicsBindingTest::SetUp();
        renderer = AddComponent<MeshRenderer>(*NewGameObject("Box"));
        ASSERT_NE(renderer, nullptr);
        // The renderer is held as the base API type, so the calls in the tests go through the
        // members that all renderers share.
        script = ScriptOf<Api::Renderer>(renderer);
        ASSERT_NE(script, nullptr);
        shader = MakeShader("Test/Lit", "_Color (\"Main\", Color) = (1, 1, 1, 1)");
        material = Material::CreateMaterial(shader, 0);
    }

    Api::Material* ScriptMaterial(Material* engine) { return ScriptOf<Api::Material>(engine); }

    MeshRenderer* renderer = nullptr;
    Api::Renderer* script = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
};

// Reading the material property makes a private copy and puts it in the renderer's list, while
// reading the shared property returns what is there without copying.
TEST_F(RendererBindingTest, MaterialIsTheRenderersOwnCopyOfTheSharedOne)
{
    EXPECT_EQ(script->GetClass(), zelkor::ClassOf<Api::MeshRenderer>()) << "a mesh renderer has its own class";
    script->set_sharedMaterial(ScriptMaterial(material));
    EXPECT_EQ(script->get_sharedMaterial(), ScriptMaterial(material));

    Api::Material* copy = script->get_material();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, ScriptMaterial(material));
    // The copy takes the source's name with " (Instance)" added; a material made straight from the
    // shader carries the shader's name, "Test/Lit".
    EXPECT_EQ(copy->get_name()->ToUtf8(), "Test/Lit (Instance)");
    // The second read finds that the entry is already the renderer's own copy and returns it.
    // Copying on each read would create a new material every time.
    EXPECT_EQ(script->get_material(), copy) << "made once";
    // The copy has taken the place of the shared material in slot 0, so both properties now give
    // the same object and the list has not grown.
    EXPECT_EQ(script->get_sharedMaterial(), copy);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);

    // Neither setter copies; an empty list is made one long.
    renderer->SetMaterialCount(0);
    EXPECT_EQ(script->get_sharedMaterial(), nullptr);
    script->set_material(ScriptMaterial(material));
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    // The slot holds the ID of the original material, which shows that assigning through
    // set_material stored it as it was.
    EXPECT_EQ(renderer->GetMaterial(0), material->GetInstanceID());
}

// With no entry to copy, the property falls back to the default material. It copies that and
// stores the result, so the list grows from 0 to 1.
TEST_F(RendererBindingTest, MaterialOfAnEmptyListIsACopyOfTheDefault)
{
    renderer->SetMaterialCount(0);
    Api::Material* copy = script->get_material();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), copy->GetInstanceID());
    EXPECT_NE(copy->GetInstanceID(), material->GetInstanceID());
}

TEST_F(RendererBindingTest, SharedMaterialsInOrderWithDeadEntriesNull)
{
    Material* second = Material::CreateMaterial(shader, 0);
    Material* doomed = Material::CreateMaterial(shader, 0);
    auto* array = System::Array<Api::Material*>::New(4);
    (*array)[0] = ScriptMaterial(material);
    (*array)[1] = ScriptMaterial(doomed);
    (*array)[2] = nullptr;
    (*array)[3] = ScriptMaterial(second);
    // Destroyed after its script object went into the array, so entry 1 is a non-null script
    // reference to a dead engine object. Entry 2 is a real null; both must end up as no material.
    DestroyObjectHighLevel(doomed);
    script->set_sharedMaterials(array);
    // Dead and null entries keep their slots. Dropping them would shift later materials onto the
    // wrong parts of the renderer.
    ASSERT_EQ(renderer->GetMaterialCount(), 4);
    EXPECT_EQ(renderer->GetMaterial(1), 0) << "a dead material is stored as none";

    System::Array<Api::Material*>* read = script->get_sharedMaterials();
    ASSERT_NE(read, nullptr);
    // The array's element class has to be Material itself, as a script would see it, and not some
    // base object type.
    EXPECT_EQ(zelkor_object_get_class(read), zelkor_array_class_get(zelkor::ClassOf<Api::Material>(), 1));
    ASSERT_EQ(read->Length(), 4);
    EXPECT_EQ((*read)[0], ScriptMaterial(material));
    EXPECT_EQ((*read)[1], nullptr);
    EXPECT_EQ((*read)[2], nullptr);
    EXPECT_EQ((*read)[3], ScriptMaterial(second));

    script->set_sharedMaterials(System::Array<Api::Material*>::New(0));
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    EXPECT_EQ(script->get_sharedMaterial(), nullptr);
    EXPECT_EQ(script->get_sharedMaterials()->Length(), 0);

    // Gives the list a known length of 2, so a setter that cleared it before raising would be
    // noticed.
    renderer->SetMaterialCount(2);
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([&] { script->set_sharedMaterials(nullptr); }),
              "material array is null");
    EXPECT_EQ(renderer->GetMaterialCount(), 2) << "refused before anything changed";
}

TEST_F(RendererBindingTest, LightmapShadowAndProbeSettings)
{
    struct Case
    {
        int32_t index;
        uint16_t stored;
        bool logged;
    };
    // -1 and 65535 both mean 0xFFFF and pass without a message. 65536 and -2 also store 0xFFFF but
    // log an error; plain truncation to 16 bits would have given 0 and 65534 instead.
    for (const Case& c : {Case{-1, 0xFFFF, false}, Case{0, 0, false}, Case{65535, 0xFFFF, false},
                          Case{1234, 1234, false}, Case{65536, 0xFFFF, true}, Case{-2, 0xFFFF, true}})
    {
        // 7 is none of the expected results, so a setter that left the field alone would fail in
        // each case.
        renderer->m_LightmapIndex = 7;
        ConsoleCapture console;
        script->set_lightmapIndex(c.index);
        EXPECT_EQ(renderer->m_LightmapIndex, c.stored) << c.index;
        EXPECT_EQ(console.CountOf("Lightmap index must be less than 65535"), c.logged ? 1u : 0u) << c.index;
    }

    script->set_lightmapScaleOffset(Api::Vector4(2.0f, 3.0f, 0.25f, 0.5f));
    EXPECT_EQ(renderer->m_LightmapTilingOffset, Vector4f(2.0f, 3.0f, 0.25f, 0.5f));
    // The dynamic lightmap's value must keep its (1, 1, 0, 0), meaning scale one and no offset.
    EXPECT_EQ(renderer->m_LightmapTilingOffsetDynamic, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)) << "slot 0 only";

    script->set_shadowCastingMode(Api::Rendering::ShadowCastingMode::ShadowsOnly);
    EXPECT_EQ(renderer->m_CastShadows, 3);
    EXPECT_EQ(script->get_shadowCastingMode(), Api::Rendering::ShadowCastingMode::ShadowsOnly);
    script->set_receiveShadows(false);
    EXPECT_FALSE(renderer->m_ReceiveShadows);
    EXPECT_FALSE(script->get_receiveShadows());

    script->set_useLightProbes(true);
    EXPECT_EQ(renderer->m_UseLightProbes, 1);
    // The stored field is a number while the property is a bool. A value of 2 reads as off, so the
    // getter compares with 1 and does not test for non-zero.
    renderer->m_UseLightProbes = 2;
    EXPECT_FALSE(script->get_useLightProbes()) << "only 1 means on";
    script->set_reflectionProbeUsage(Api::Rendering::ReflectionProbeUsage::BlendProbesAndSkybox);
    EXPECT_EQ(renderer->m_ReflectionProbeUsage, 2);
    // The getter passes an unknown number straight through, without clamping it or replacing it
    // with a named value.
    renderer->m_ReflectionProbeUsage = 77;
    EXPECT_EQ(int32_t(script->get_reflectionProbeUsage()), 77) << "stored unchanged";

    script->set_enabled(false);
    EXPECT_FALSE(renderer->GetEnabled());
}

// A tag manager read from its stored form with the sorting layers Back (5),
// Default (0) and Front (9), in that order.
TagManager* TagManagerWithSortingLayers()
{
    transfertest::ByteBuilder bytes(false);
    bytes.U32(0);
    bytes.U32(uint32_t(TagManager::kLayerCount));
    // The layer names come as a fixed count of strings, so each slot needs an entry even when it
    // is empty.
    for (int i = 0; i < TagManager::kLayerCount; ++i)
        bytes.Text("");
    bytes.U32(3);
    // Each sorting layer is its name followed by its unique ID. The order in the list, not the ID,
    // decides how layers sort.
    bytes.Text("Back").U32(5).Text("Default").U32(0).Text("Front").U32(9);
    TagManager* tags = static_cast<TagManager*>(CreateGameManager(kClassIDTagManager));
    if (transfertest::ReadEntry(*tags, bytes.bytes) != bytes.bytes.size())
        return nullptr;
    SetGameManager(kTagManager, tags);
    return tags;
}

// The sorting key packs the layer value into the upper 16 bits and the order into the lower 16,
// each shifted up by 32768 so that negative values sort below positive ones as unsigned numbers.
TEST_F(RendererBindingTest, SortingOrderIsSixteenBitsAndKeysTheLayerFirst)
{
    ASSERT_NE(TagManagerWithSortingLayers(), nullptr);
    EXPECT_EQ(script->get_sortingLayerID(), 0);
    // 40000 does not fit in a signed 16-bit field and wraps to 40000 - 65536 = -25536. The lower
    // half of the key is then -25536 + 32768 = 7232.
    script->set_sortingOrder(40000);
    EXPECT_EQ(script->get_sortingOrder(), -25536);
    EXPECT_EQ(renderer->GetSortingKey(), (32768u << 16) | uint32_t(-25536 + 32768));

    // ID 9 is Front, one place after Default, so its layer value is 1 and the upper half becomes 1
    // + 32768 = 32769.
    renderer->SetSortingLayerID(9);
    EXPECT_EQ(script->get_sortingLayerID(), 9);
    // The lowest order gives -32768 + 32768 = 0 in the lower half. This key is still above that of
    // any order in the Default layer, because the upper half decides first.
    script->set_sortingOrder(-32768);
    EXPECT_EQ(renderer->GetSortingKey(), 32769u << 16) << "layer value 1, lowest order";
    script->set_sortingOrder(5);
    EXPECT_EQ(renderer->GetSortingKey(), (32769u << 16) | 32773u);

    struct Case
    {
        int32_t uniqueID;
        int32_t value;
    };
    // A layer's value is its place relative to Default: Back is one before it (-1) and Front one
    // after (1). The unknown ID 12345 gives 0, the same as Default.
    for (const Case& c : {Case{5, -1}, Case{0, 0}, Case{9, 1}, Case{12345, 0}})
        EXPECT_EQ(Api::SortingLayer::GetLayerValueFromID(c.uniqueID), c.value) << c.uniqueID;
    // Uninstalls the manager so that it does not affect later tests, and covers the lookup without
    // one, where ID 9 falls back to 0.
    SetGameManager(kTagManager, nullptr);
    EXPECT_EQ(Api::SortingLayer::GetLayerValueFromID(9), 0) << "no tag manager";
}

// The bounds are read, the object is moved, and they are read again. The second read would return
// the old centre if a cached box were not refreshed when the transform changes.
TEST_F(RendererBindingTest, BoundsFollowTheTransform)
{
    Transform* transform = renderer->GetGameObjectPtr()->GetTransform();
    transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Api::Bounds bounds = script->get_bounds();
    EXPECT_EQ(bounds.center.x, 1.0f);
    EXPECT_EQ(bounds.center.z, 3.0f);
    transform->SetPosition(Vector3f(-4.0f, 0.0f, 8.0f));
    bounds = script->get_bounds();
    EXPECT_EQ(bounds.center.x, -4.0f);
    EXPECT_EQ(bounds.center.z, 8.0f);
    // The renderer was never given a mesh, so the box has no size and its centre is simply the
    // object's position.
    EXPECT_EQ(bounds.extents.x, 0.0f);
}

TEST_F(RendererBindingTest, SpriteRenderersAreRenderersAndDeadRenderersRaiseTheEmptyNullReference)
{
    SpriteRenderer* sprite = AddComponent<SpriteRenderer>(*NewGameObject("Flat"));
    auto* spriteScript = ScriptOf<Api::SpriteRenderer>(sprite);
    ASSERT_NE(spriteScript, nullptr);
    EXPECT_EQ(spriteScript->GetClass(), zelkor::ClassOf<Api::SpriteRenderer>());
    // The call is declared on the base renderer API, so this shows that it reaches a sprite
    // renderer's engine object too.
    spriteScript->set_sortingOrder(3);
    EXPECT_EQ(sprite->GetSortingOrder(), 3);

    // The script object outlives the engine renderer. Later calls on it must raise the
    // null-reference exception with an empty message instead of touching freed memory.
    DestroyObjectHighLevel(renderer);
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([&] { script->get_sortingOrder(); }), "");
    // Both the array and the target are bad here. The message about the array shows which check
    // comes first, and swapping them would change what scripts see.
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([&] { script->set_sharedMaterials(nullptr); }),
              "material array is null")
        << "the array is checked before the target";
}

TEST_F(RendererBindingTest, SpriteRendererSpriteAndColour)
{
    SpriteRenderer* engine = AddComponent<SpriteRenderer>(*NewGameObject("Flat"));
    auto* spriteRenderer = ScriptOf<Api::SpriteRenderer>(engine);
    Sprite* sprite = objecttest::NewObject<Sprite>();
    sprite->Reset();

    // The renderer keeps a reference by instance ID, so the IDs are compared. Setting null stores
    // ID 0.
    spriteRenderer->SetSprite_INTERNALOverload2(ScriptOf<Api::Sprite>(sprite));
    EXPECT_EQ(engine->GetSprite().GetInstanceID(), sprite->GetInstanceID());
    spriteRenderer->SetSprite_INTERNAL(nullptr);
    EXPECT_EQ(engine->GetSprite().GetInstanceID(), 0);

    // A sprite renderer that nobody has touched is opaque white.
    const Api::Color white = spriteRenderer->get_color();
    EXPECT_EQ(white.r, 1.0f);
    EXPECT_EQ(white.a, 1.0f);
    // Four different values, so swapped channels would show. Exact comparison is fine because the
    // colour is stored as floats; a trip through 8-bit channels would alter 0.1.
    spriteRenderer->set_color(Api::Color(0.1f, 0.2f, 0.3f, 0.4f));
    const Api::Color read = spriteRenderer->get_color();
    EXPECT_EQ(read.r, 0.1f);
    EXPECT_EQ(read.g, 0.2f);
    EXPECT_EQ(read.b, 0.3f);
    EXPECT_EQ(read.a, 0.4f);
    EXPECT_EQ(engine->GetColor().b, 0.3f);
}

TEST_F(RendererBindingTest, SpriteRectanglesThroughTheApi)
{
    Sprite* sprite = objecttest::NewObject<Sprite>();
    sprite->Reset();
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32));
    // The sprite covers the whole 64 by 32 texture, so the outer coordinates run from (0, 0) to
    // (64 / 64, 32 / 32) = (1, 1).
    sprite->SetRect(Rectf(0.0f, 0.0f, 64.0f, 32.0f));
    // The border is left 2, bottom 3, right 4 and top 5. The minimum size adds opposite sides: 2 +
    // 4 = 6 wide and 3 + 5 = 8 high.
    sprite->SetBorder(Vector4f(2.0f, 3.0f, 4.0f, 5.0f));
    SpriteRenderData& rd = sprite->GetRenderData();
    // The render data is filled in by hand, since the texture and texture rectangle getters read
    // from it and not from the sprite's own rectangle.
    rd.texture = texture;
    rd.textureRect = Rectf(0.0f, 0.0f, 64.0f, 32.0f);
    auto* script = ScriptOf<Api::Sprite>(sprite);

    const Api::Vector4 outer = Api::Sprites::DataUtility::GetOuterUV(script);
    EXPECT_EQ(outer.x, 0.0f);
    EXPECT_EQ(outer.y, 0.0f);
    EXPECT_EQ(outer.z, 1.0f);
    EXPECT_EQ(outer.w, 1.0f);
    const Api::Rect rect = script->get_textureRect();
    EXPECT_EQ(rect.width, 64.0f);
    EXPECT_EQ(rect.height, 32.0f);
    const Api::Vector2 minSize = Api::Sprites::DataUtility::GetMinSize(script);
    EXPECT_EQ(minSize.x, 6.0f);
    EXPECT_EQ(minSize.y, 8.0f);
    EXPECT_EQ(script->get_border().w, 5.0f);
    EXPECT_EQ(script->get_texture(), ScriptOf<Api::Texture2D>(texture));

    // Changes the packing settings so that the sprite no longer counts as rectangle-packed. A
    // texture rectangle then has no meaning, and both getters raise, each with its own message,
    // while the sprite's own rectangle does not depend on packing.
    rd.settingsRaw = 1;
    EXPECT_EQ(RaisedBy<Api::OrvexException>([&] { script->get_textureRect(); }),
              "Sprite is not rectangle-packed. TextureRect is invalid.");
    EXPECT_EQ(RaisedBy<Api::OrvexException>([&] { script->GetTextureRectOffset(); }),
              "Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    EXPECT_EQ(script->get_rect().width, 64.0f) << "the rect itself still reads";
}
} // namespace
