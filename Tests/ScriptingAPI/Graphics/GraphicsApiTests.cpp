// The wrappers of Shader, Material, Renderer and the sprite classes over
// recording internal calls, each registered under the full name its cell
// must ask for: by-name forms resolve the name on every call, vectors and
// integers take the colour and float paths, value results start zeroed.
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvexEngine;
using System::String;

namespace
{
// Allocates from the class alone instead of going through zelkor::New and a constructor. The fakes
// that receive such an object ignore it, so it needs no native counterpart.
template <class T> T* Unbound()
{
    return reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
}

// The cast drops the function's type, so the compiler can't compare it with the name. A fake's
// parameters must match what the wrapper passes, including the object as first argument of an
// instance method: "Material::GetColor(System.Int32)" is served by a function taking Material* and
// int32_t.
template <class F> void Register(const char* fullName, F* function)
{
    zelkor_add_internal_call(fullName, reinterpret_cast<const void*>(function));
}

// Names asked for, in order; "<null>" for a null name. IDs are the position
// of the name in a small table, -1 for null.
std::vector<std::string> s_Asked;
// Known names give 100 plus their index, so "_Tint" at index 2 gives 102. Any other name gives 99.
// The offset keeps these IDs apart from the 0 of a fresh record, the -1 of a null name and the
// literal 7 used in a test.
int32_t FakePropertyToID(String* name)
{
    const std::string text = name != nullptr ? name->ToUtf8() : "<null>";
    s_Asked.push_back(text);
    if (name == nullptr)
        return -1;
    static const char* const kNames[] = {"_Color", "_MainTex", "_Tint", "_Wind", "_Glossy"};
    for (int32_t i = 0; i < 5; ++i)
        if (text == kNames[i])
            return 100 + i;
    return 99;
}

// One record shared by the setter and getter fakes. Each writes only the members it has arguments
// for, so within a test the other members still hold values from earlier calls.
struct Recorded
{
    int32_t id = 0;
    Color color;
    float value = 0;
    std::string text;
    bool nullText = false;
};
Recorded s_Last;

void FakeSetGlobalColor(int32_t id, Color& color)
{
    s_Last.id = id;
    s_Last.color = color;
}
void FakeSetGlobalFloat(int32_t id, float value)
{
    s_Last.id = id;
    s_Last.value = value;
}
void FakeMaterialSetColor(Material*, int32_t id, Color& color)
{
    s_Last.id = id;
    s_Last.color = color;
}
// Returns the colour by value, where the setter takes a reference. The four channels differ, so a
// swapped channel would show.
Color FakeMaterialGetColor(Material*, int32_t id)
{
    s_Last.id = id;
    return Color(0.5f, 0.25f, 0.125f, 1.0f);
}
void FakeMaterialSetFloat(Material*, int32_t id, float value)
{
    s_Last.id = id;
    s_Last.value = value;
}
// Both components go into one number: (0.25, 0.5) is recorded as 0.75, which a float holds
// exactly. A null name has its own flag, since the text alone would look the same as for an empty
// name.
void FakeSetTextureOffset(Material*, String* name, Vector2& offset)
{
    s_Last.text = name != nullptr ? name->ToUtf8() : "";
    s_Last.nullText = name == nullptr;
    s_Last.value = offset.x + offset.y;
}
// Hands the default straight back, so a test can inspect the string the wrapper supplied. The tag
// is dereferenced unchecked and must not be null.
String* FakeGetTag(Material*, String* tag, bool, String* defaultValue)
{
    s_Last.text = tag->ToUtf8();
    s_Last.nullText = defaultValue == nullptr;
    return defaultValue;
}
Texture* FakeGetTexture(Material*, int32_t id)
{
    s_Last.id = id;
    return nullptr;
}

Bounds s_BoundsIn;
// Keeps the incoming value before changing it, which lets the test see what the wrapper passed in.
// Only the centre is written, so the extents go back as they came.
void FakeGetBounds(Renderer*, Bounds& value)
{
    s_BoundsIn = value;
    value.center = Vector3(1, 2, 3);
}
// Starts at -1 in each channel, so a 0 read later can only have come from the wrapper's call.
Color s_ColorIn(-1, -1, -1, -1);
void FakeSpriteRendererGetColor(SpriteRenderer*, Color& value)
{
    s_ColorIn = value;
    value = Color(0.75f, 0.5f, 0.25f, 1.0f);
}
// Adds to the incoming value instead of replacing it. The result is (6, 8) only if the wrapper
// handed over a zeroed vector.
void FakeGetMinSize(Sprite*, Vector2& value)
{
    value = Vector2(value.x + 6, value.y + 8);
}

class GraphicsApiTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The fakes keep no state of their own beyond
    // the globals above, so they needn't be registered again for each test.
    static void SetUpTestSuite()
    {
        Register("OrvexEngine.Shader::PropertyToID(System.String)", &FakePropertyToID);
        Register("OrvexEngine.Shader::INTERNAL_CALL_SetGlobalColor(System.Int32,OrvexEngine.Color&)",
                 &FakeSetGlobalColor);
        Register("OrvexEngine.Shader::SetGlobalFloat(System.Int32,System.Single)", &FakeSetGlobalFloat);
        Register("OrvexEngine.Material::INTERNAL_CALL_SetColor(OrvexEngine.Material,System.Int32,OrvexEngine.Color&)",
                 &FakeMaterialSetColor);
        Register("OrvexEngine.Material::GetColor(System.Int32)", &FakeMaterialGetColor);
        Register("OrvexEngine.Material::SetFloat(System.Int32,System.Single)", &FakeMaterialSetFloat);
        Register("OrvexEngine.Material::INTERNAL_CALL_SetTextureOffset(OrvexEngine.Material,System.String,"
                 "OrvexEngine.Vector2&)",
                 &FakeSetTextureOffset);
        Register("OrvexEngine.Material::GetTag(System.String,System.Boolean,System.String)", &FakeGetTag);
        Register("OrvexEngine.Material::GetTexture(System.Int32)", &FakeGetTexture);
        Register("OrvexEngine.Renderer::INTERNAL_get_bounds(OrvexEngine.Bounds&)", &FakeGetBounds);
        Register("OrvexEngine.SpriteRenderer::INTERNAL_get_color(OrvexEngine.Color&)", &FakeSpriteRendererGetColor);
        Register("OrvexEngine.Sprites.DataUtility::Internal_GetMinSize(OrvexEngine.Sprite,OrvexEngine.Vector2&)",
                 &FakeGetMinSize);
    }
    // Clears the name log and the last record only. s_BoundsIn and s_ColorIn keep their values,
    // which does no harm while a single test reads them.
    void SetUp() override
    {
        s_Asked.clear();
        s_Last = Recorded();
    }
};
} // namespace

TEST_F(GraphicsApiTest, GlobalValuesByNameResolveTheNameOnEveryCall)
{
    // The same name twice, with different colours. Two entries in the log rule out a cached ID,
    // and the blue of 0.7 shows that the second colour got through.
    Shader::SetGlobalColorByName(String::New("_Tint"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    Shader::SetGlobalColorByName(String::New("_Tint"), Color(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(s_Asked, (std::vector<std::string>{"_Tint", "_Tint"}));
    EXPECT_EQ(s_Last.id, 102);
    EXPECT_EQ(s_Last.color.b, 0.7f);

    // x, y and w arrive as r, g and a. The negative components come through unchanged, so nothing
    // clamps them to a colour's usual range.
    Shader::SetGlobalVectorByName(String::New("_Wind"), Vector4(1.0f, -2.0f, 3.0f, -4.0f));
    EXPECT_EQ(s_Last.id, 103);
    EXPECT_EQ(s_Last.color.r, 1.0f);
    EXPECT_EQ(s_Last.color.g, -2.0f);
    EXPECT_EQ(s_Last.color.a, -4.0f) << "a vector is a colour of the same floats";

    // The null name isn't stopped in the wrapper: it is looked up like any other, and the setter
    // still runs with the -1 that comes back.
    Shader::SetGlobalFloatByName(nullptr, 2.5f);
    EXPECT_EQ(s_Asked.back(), "<null>");
    EXPECT_EQ(s_Last.id, -1) << "a null name sets property -1";
    EXPECT_EQ(s_Last.value, 2.5f);
}

TEST_F(GraphicsApiTest, MaterialNamedFormsAndFixedNames)
{
    auto* material = Unbound<Material>();
    // Takes no name from the caller. The getter asks for "_Color" itself, at index 0 of the fake
    // table, hence ID 100.
    const Color main = material->get_color();
    EXPECT_EQ(s_Asked, (std::vector<std::string>{"_Color"}));
    EXPECT_EQ(s_Last.id, 100);
    EXPECT_EQ(main.g, 0.25f);
    material->set_color(Color(1, 0, 0, 1));
    EXPECT_EQ(s_Asked.size(), 2u) << "the fixed name is looked up anew too";

    // Here the caller gives the ID, so 7 must arrive as it is. The vector again travels as a
    // colour, x as r and w as a.
    material->SetColorOverload2(7, Vector4(4.0f, 3.0f, 2.0f, 1.0f));
    EXPECT_EQ(s_Last.id, 7);
    EXPECT_EQ(s_Last.color.r, 4.0f);
    EXPECT_EQ(s_Last.color.a, 1.0f);

    // There is no integer fake: 3 is converted and reaches the float setter as 3.0f, under ID 104
    // for index 4.
    material->SetIntByName(String::New("_Glossy"), 3);
    EXPECT_EQ(s_Last.id, 104);
    EXPECT_EQ(s_Last.value, 3.0f);

    // The main texture's placement passes the name itself, not its ID.
    const size_t asked = s_Asked.size();
    material->SetTextureOffset(Vector2(0.25f, 0.5f));
    EXPECT_EQ(s_Last.text, "_MainTex");
    EXPECT_EQ(s_Last.value, 0.75f);
    // An unchanged count shows that no ID was looked up for the offset.
    EXPECT_EQ(s_Asked.size(), asked);
    // A null name reaches the native side as null. The wrapper neither raises nor puts another
    // name in its place.
    material->SetTextureOffsetOverload2(nullptr, Vector2(1.0f, 1.0f));
    EXPECT_TRUE(s_Last.nullText);

    // The null comes from the fake and is passed on as it is. ID 101 shows that the getter asked
    // for "_MainTex", at index 1.
    EXPECT_EQ(material->get_mainTexture(), nullptr);
    EXPECT_EQ(s_Last.id, 101);

    // This form leaves out the default value. As the fake returns the default it was given, the
    // result is the very string the wrapper filled in.
    String* tag = material->GetTagOverload2(String::New("RenderType"), true);
    EXPECT_EQ(s_Last.text, "RenderType");
    EXPECT_FALSE(s_Last.nullText) << "the default is the empty string, not null";
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Length(), 0);
}

TEST_F(GraphicsApiTest, ValueResultsStartZeroed)
{
    const Bounds bounds = Unbound<Renderer>()->get_bounds();
    EXPECT_EQ(s_BoundsIn.center.x, 0.0f);
    EXPECT_EQ(s_BoundsIn.extents.z, 0.0f);
    EXPECT_EQ(bounds.center.y, 2.0f);

    const Color color = Unbound<SpriteRenderer>()->get_color();
    // These started at -1, so the zeros prove that the wrapper cleared its local before the call.
    EXPECT_EQ(s_ColorIn.r, 0.0f);
    EXPECT_EQ(s_ColorIn.a, 0.0f);
    EXPECT_EQ(color.r, 0.75f);

    // 0 + 6 and 0 + 8. A leftover value in the wrapper's local would show up in the sums.
    const Vector2 minSize = Sprites::DataUtility::GetMinSize(Unbound<Sprite>());
    EXPECT_EQ(minSize.x, 6.0f);
    EXPECT_EQ(minSize.y, 8.0f);
}

TEST(GraphicsApiClasses, HierarchyAndNamespaces)
{
    // Compares with the direct parent only, so an extra class in between would fail the check even
    // though the inheritance still held.
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<SpriteRenderer>()), zelkor::ClassOf<Renderer>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<Renderer>()), zelkor::ClassOf<Component>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<Material>()), zelkor::ClassOf<Object>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<Sprite>()), zelkor::ClassOf<Object>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<ShaderVariantCollection>()), zelkor::ClassOf<Object>());
    EXPECT_STREQ(zelkor_class_get_namespace(zelkor::ClassOf<Sprites::DataUtility>()), "OrvexEngine.Sprites");
    EXPECT_STREQ(zelkor_class_get_namespace(zelkor::ClassOf<Rendering::ShadowCastingMode>()), "OrvexEngine.Rendering");
    EXPECT_STREQ(zelkor_class_get_namespace(zelkor::ClassOf<Rendering::ReflectionProbeUsage>()),
                 "OrvexEngine.Rendering");
    // Only the two constructors that bind: no parameterless one.
    EXPECT_NE(zelkor_class_get_method_from_name(zelkor::ClassOf<Material>(), ".ctor", 1, ZELKOR_FIND_NO_BASES),
              nullptr);
    // The lookup is limited to Material itself. A parameterless constructor inherited from a base
    // class would otherwise count as a match.
    EXPECT_EQ(zelkor_class_get_method_from_name(zelkor::ClassOf<Material>(), ".ctor", 0, ZELKOR_FIND_NO_BASES),
              nullptr);
}
