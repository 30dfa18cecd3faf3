// Shaders, global shader state and materials through the scripting API over
// the engine's shader and material assets on the null device.
#include "Tests/Runtime/Zelkor/GraphicsBindingTestSupport.h"

#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Zelkor/MaterialBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace
{
using graphicstest::RaisedBy;
using System::String;
namespace Api = OrvexEngine;

// The tests rely on these defaults: _Color reads as 1 in its components, _Glossy is 0.25, and
// _MainTex is the property behind the main texture calls.
const char kProperties[] = "_Color (\"Main\", Color) = (1, 1, 1, 1) _Glossy (\"Glossy\", Float) = 0.25 "
                           "_MainTex (\"Base\", 2D) = \"white\" { }";

// Gives each test one shader and one material made from it, both held from the engine side and
// from the script side, so a test can write through one and check the other.
class MaterialBindingTest : public graphicstest::GraphicsBindingTest
{
protected:
    void SetUp() override
    {
        GraphicsBindingTest::SetUp();
        // The tags and the pass count are read back later: the Transparent queue gives 3000, and
        // the last argument gives two passes, so 0 and 1 are the valid pass numbers.
        shader =
            MakeShader("Test/Lit", kProperties, "Tags { \"RenderType\" = \"Opaque\" \"Queue\" = \"Transparent\" }", 2);
        ASSERT_TRUE(shader->IsSupported());
        scriptShader = ScriptOf<Api::Shader>(shader);
        script = zelkor::New<Api::Material>(scriptShader);
        // The script constructor creates the engine material; the pointer cached in the script
        // object leads to it.
        material = static_cast<Material*>(ScriptingObjectGetCachedPtr(ToScripting(script)));
        ASSERT_NE(material, nullptr);
    }
    void TearDown() override
    {
        GraphicsBindingTest::TearDown();
        // Tests fill the keyword table; the next one starts from the built-in names.
        CleanupShaderKeywords();
    }

    static String* S(const char* text) { return String::New(text); }
    // Reads a global vector from the pass context. A name that was never set gives -1 in all four
    // components, which none of the expected values match, so a lost write fails the comparison.
    static Vector4f GlobalVector(const char* name)
    {
        const Shading::PropertySheet& sheet = GetShaderPassContext()->properties;
        const int offset = sheet.FindOffset(FastPropertyName(name), Shading::kPropertyVector);
        return offset >= 0 ? sheet.GetVector(offset) : Vector4f(-1, -1, -1, -1);
    }

    Shader* shader = nullptr;
    Api::Shader* scriptShader = nullptr;
    Api::Material* script = nullptr;
    Material* material = nullptr;
};

TEST_F(MaterialBindingTest, PropertyIDsAndShaderLookup)
{
    // A null name gives -1 instead of raising.
    EXPECT_EQ(Api::Shader::PropertyToID(nullptr), -1);
    const int32_t id = Api::Shader::PropertyToID(S("_Color"));
    EXPECT_EQ(id, GetFastPropertyNameID("_Color"));
    EXPECT_EQ(Api::Shader::PropertyToID(S("_Color")), id);
    EXPECT_NE(Api::Shader::PropertyToID(S("_Other")), id);

    EXPECT_EQ(Api::Shader::Find(S("Test/Lit")), nullptr) << "no name map yet";
    MakeScriptMapper()->AddShader(shader);
    // The lookup returns the script object already bound to the shader, not a second wrapper, so
    // scripts can compare shaders by reference.
    EXPECT_EQ(Api::Shader::Find(S("Test/Lit")), scriptShader);
    EXPECT_EQ(Api::Shader::Find(S("Test/None")), nullptr);
    EXPECT_TRUE(scriptShader->get_isSupported());
}

TEST_F(MaterialBindingTest, GlobalKeywordsAndProperties)
{
    ShaderKeywordSet& global = GetShaderPassContext()->keywords;
    // The keyword set belongs to the shared pass context, so it is emptied before anything is
    // counted.
    global.Reset();
    const int fog = GetShaderKeywordIndex("FOG_EXP");
    Api::Shader::EnableKeyword(S("FOG_EXP"));
    // Enabling twice sets the same bit, so the count stays at 1 and a single disable below clears
    // it.
    Api::Shader::EnableKeyword(S("FOG_EXP"));
    EXPECT_TRUE(global.IsEnabled(fog));
    EXPECT_EQ(global.Count(), 1);
    // Disabling a keyword that is not enabled leaves the others alone.
    Api::Shader::DisableKeyword(S("NEVER_ENABLED"));
    EXPECT_EQ(global.Count(), 1);
    Api::Shader::DisableKeyword(S("FOG_EXP"));
    EXPECT_EQ(global.Count(), 0);

    // Colours and vectors go in unconverted, by name resolved on each call.
    Api::Shader::SetGlobalColorByName(S("_Tint"), Api::Color(0.5f, 0.25f, 0.125f, 1.0f));
    // The second write must replace the first under the same name. An alpha of 0 also shows that
    // the fourth component is carried over.
    Api::Shader::SetGlobalColorByName(S("_Tint"), Api::Color(0.75f, 0.5f, 0.25f, 0.0f));
    EXPECT_EQ(GlobalVector("_Tint"), Vector4f(0.75f, 0.5f, 0.25f, 0.0f));
    Api::Shader::SetGlobalVectorByName(S("_Wind"), Api::Vector4(1.0f, -2.0f, 3.5f, 4.0f));
    EXPECT_EQ(GlobalVector("_Wind"), Vector4f(1.0f, -2.0f, 3.5f, 4.0f));
    Api::Shader::SetGlobalFloatByName(S("_Fade"), 0.5f);
    const Shading::PropertySheet& sheet = GetShaderPassContext()->properties;
    // Floats are looked up under their own property type, separate from the vectors above.
    const int offset = sheet.FindOffset(FastPropertyName("_Fade"), Shading::kPropertyFloat);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(sheet.GetFloat(offset), 0.5f);
}

TEST_F(MaterialBindingTest, KeywordsPastTheTableLimitSetNoBit)
{
    ShaderKeywordSet& global = GetShaderPassContext()->keywords;
    global.Reset();
    // Filling starts at the current count because some names are already registered. Registering a
    // new name for each free slot brings the table exactly to its limit of 128.
    for (int i = GetShaderKeywordCount(); i < kMaxShaderKeywords; ++i)
        GetShaderKeywordIndex("FILLER_" + std::to_string(i));
    ASSERT_EQ(GetShaderKeywordCount(), kMaxShaderKeywords);
    ConsoleCapture console;
    Api::Shader::EnableKeyword(S("ONE_TOO_MANY"));
    Api::Shader::EnableKeyword(S("ONE_TOO_MANY"));
    script->EnableKeyword(S("ONE_TOO_MANY"));
    // Once per run in the player; this test runs without the log's once-set.
    EXPECT_GE(
        console.CountOf("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored."), 1u);
    // A name that gets no slot must not fall back on the last one, or enabling it would switch on
    // an unrelated keyword.
    EXPECT_EQ(global.Count(), 0) << "keyword 127 belongs to another name";
    EXPECT_EQ(script->get_shaderKeywords()->Length(), 0);
}

TEST_F(MaterialBindingTest, CreatedFromAShaderOrAsAnIndependentCopy)
{
    // The new material takes its name from the shader.
    EXPECT_EQ(script->get_name()->ToUtf8(), "Test/Lit");
    EXPECT_EQ(script->get_shader(), scriptShader);
    EXPECT_EQ(script->GetColorByName(S("_Color")).g, 1.0f);

    // The property, the queue and the keyword are changed before the copy is made, so a copy
    // rebuilt from shader defaults would fail: _Glossy would read 0.25 and the queue 3000.
    script->SetFloatByName(S("_Glossy"), 0.5f);
    script->set_renderQueue(2100);
    script->EnableKeyword(S("_EMISSION"));
    auto* copy = zelkor::New<Api::Material>(script);
    ASSERT_NE(copy->GetCachedPtr(), nullptr);
    EXPECT_NE(copy->GetInstanceID(), script->GetInstanceID());
    EXPECT_EQ(copy->get_name()->ToUtf8(), "Test/Lit");
    EXPECT_EQ(copy->get_shader(), scriptShader);
    EXPECT_EQ(copy->GetFloatByName(S("_Glossy")), 0.5f);
    EXPECT_EQ(copy->get_renderQueue(), 2100);
    EXPECT_EQ(copy->get_shaderKeywords()->Length(), 1);

    // Writing to the copy and reading the source shows that the two do not share property storage.
    copy->SetFloatByName(S("_Glossy"), 0.9f);
    EXPECT_EQ(script->GetFloatByName(S("_Glossy")), 0.5f) << "independent after the copy";

    // The casts choose between the shader and the material constructor, which a bare nullptr would
    // leave ambiguous. Both raise a null reference with an empty message.
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([] { zelkor::New<Api::Material>((Api::Shader*)nullptr); }), "");
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([] { zelkor::New<Api::Material>((Api::Material*)nullptr); }),
              "");
}

TEST_F(MaterialBindingTest, PropertiesByIDAndByName)
{
    const int32_t colorID = Api::Shader::PropertyToID(S("_Color"));
    script->SetColor(colorID, Api::Color(0.2f, 0.4f, 0.6f, 0.8f));
    // Written by ID and found by name in the engine's saved properties, so the two ways of
    // addressing agree.
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(FastPropertyName("_Color")).b, 0.6f);
    const Api::Color main = script->get_color();
    EXPECT_EQ(main.r, 0.2f);
    EXPECT_EQ(main.a, 0.8f);
    script->SetVectorByName(S("_Color"), Api::Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    // A value written as a vector is read back as a colour through the ID, with 3 in z arriving as
    // 3 in blue.
    EXPECT_EQ(script->GetColor(colorID).b, 3.0f) << "vectors take the colour path";

    // Reading an unknown property gives zeros or null rather than an error; HasPropertyByName is
    // what tells a missing property from one that holds zero.
    const Api::Color missing = script->GetColorByName(S("_Missing"));
    EXPECT_EQ(missing.r, 0.0f);
    EXPECT_EQ(missing.a, 0.0f);
    EXPECT_EQ(script->GetTextureByName(S("_Missing")), nullptr);
    EXPECT_EQ(script->GetFloatByName(S("_Missing")), 0.0f);
    EXPECT_FALSE(script->HasPropertyByName(S("_Missing")));
    EXPECT_TRUE(script->HasPropertyByName(S("_Glossy")));

    // _Glossy is declared as a float, so the integer 3 is stored as 3.0.
    script->SetIntByName(S("_Glossy"), 3);
    EXPECT_EQ(script->GetFloatByName(S("_Glossy")), 3.0f);

    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    auto* scriptTexture = ScriptOf<Api::Texture>(texture);
    // The main texture is an alias for _MainTex: it is set through the alias and read back both
    // ways.
    script->set_mainTexture(scriptTexture);
    EXPECT_EQ(script->get_mainTexture(), scriptTexture);
    EXPECT_EQ(script->GetTextureByName(S("_MainTex")), scriptTexture);
    // This form takes no property name and acts on the main texture, while the next call names
    // _MainTex. Both must land in the same texture entry, the offset as (0.25, 0.5) and the scale
    // as (2, 3).
    script->SetTextureOffset(Api::Vector2(0.25f, 0.5f));
    script->SetTextureScaleOverload2(S("_MainTex"), Api::Vector2(2.0f, 3.0f));
    const OrvexTexEnv& texEnv = material->GetSavedProperties().m_TexEnvs.at(FastPropertyName("_MainTex"));
    EXPECT_EQ(texEnv.m_Offset, Vector2f(0.25f, 0.5f)) << "the main texture's own property";
    EXPECT_EQ(texEnv.m_Scale, Vector2f(2.0f, 3.0f));
    // Null is accepted and clears the texture, unlike the null constructor arguments that raise.
    script->SetTexture(Api::Shader::PropertyToID(S("_MainTex")), nullptr);
    EXPECT_EQ(script->get_mainTexture(), nullptr);

    Api::Matrix4x4 matrix;
    // Fills the sixteen floats in memory order so that element i holds i. Finding 7 at index 7 on
    // the engine side shows that the matrix is neither transposed nor reordered.
    for (int i = 0; i < 16; ++i)
        (&matrix.m00)[i] = float(i);
    script->SetMatrixByName(S("_Placement"), matrix);
    const Shading::PropertySheet* sheet = material->GetPropertySheet();
    const int offset = sheet->FindOffset(FastPropertyName("_Placement"), Shading::kPropertyMatrix);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(sheet->GetValueData(offset)[7], 7.0f);
}

TEST_F(MaterialBindingTest, TagsPassesAndRenderQueue)
{
    EXPECT_EQ(script->GetTagOverload2(S("RenderType"), false)->ToUtf8(), "Opaque");
    // With no default given, a missing tag yields an empty string and not null, so scripts can use
    // the result directly.
    String* missing = script->GetTagOverload2(S("Missing"), true);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->ToUtf8(), "");
    EXPECT_EQ(script->GetTag(S("Missing"), false, S("none"))->ToUtf8(), "none");

    EXPECT_EQ(script->get_renderQueue(), 3000);
    script->set_renderQueue(2450);
    EXPECT_EQ(script->get_renderQueue(), 2450);
    // -1 removes the override of 2450, so the value from the shader's Queue tag shows through
    // again.
    script->set_renderQueue(-1);
    EXPECT_EQ(script->get_renderQueue(), 3000) << "the shader's queue again";

    EXPECT_EQ(script->get_passCount(), 2);
    ScriptPassMemory& memory = GetScriptPassMemory();
    // Planted values, distinct from anything a real pass would store, so that a rejected pass can
    // be seen to leave the memory alone.
    memory.shaderInstanceID = 424242;
    int sentinel = 0;
    memory.channels = &sentinel;
    // The two numbers just outside the valid range of 0 to 1.
    for (int32_t pass : {-1, 2})
    {
        ConsoleCapture console;
        EXPECT_FALSE(script->SetPass(pass));
        EXPECT_EQ(console.CountOf("Trying to access pass " + std::to_string(pass) +
                                  ", but material 'Test/Lit' subshader (0) has only 2 valid passes."),
                  1u);
        EXPECT_EQ(memory.shaderInstanceID, 424242) << "the last pass stays";
        EXPECT_EQ(memory.channels, &sentinel);
    }
    const bool applied = script->SetPass(1);
    EXPECT_EQ(memory.shaderInstanceID, shader->GetInstanceID());
    // Whether the pass applies is not fixed here; the test asks only that the return value agrees
    // with the stored channels and that the planted pointer was replaced.
    EXPECT_EQ(applied, memory.channels != nullptr);
    EXPECT_NE(memory.channels, &sentinel);
}

TEST_F(MaterialBindingTest, CopyingPropertiesChecksTheSourceFirst)
{
    // The values differ from those of the target, _Glossy 0.75 against 0.25 and queue 2200 against
    // 3000, so an empty copy cannot pass.
    auto* other = zelkor::New<Api::Material>(scriptShader);
    other->SetFloatByName(S("_Glossy"), 0.75f);
    other->set_renderQueue(2200);
    script->CopyPropertiesFromMaterial(other);
    EXPECT_EQ(script->GetFloatByName(S("_Glossy")), 0.75f);
    EXPECT_EQ(script->get_renderQueue(), 2200);

    ConsoleCapture console;
    script->CopyPropertiesFromMaterial(nullptr);
    // The engine material is destroyed between the two null copies. The second still logs, which
    // shows that the source is checked before the target.
    DestroyObjectHighLevel(material);
    script->CopyPropertiesFromMaterial(nullptr);
    EXPECT_EQ(console.CountOf("Trying to copy properties from null material."), 2u) << "even on a dead target";
    // With a valid source the check reaches the dead target and raises.
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([&] { script->CopyPropertiesFromMaterial(other); }), "");
}

TEST_F(MaterialBindingTest, MaterialKeywordsAndShaderSwap)
{
    script->EnableKeyword(S("_EMISSION"));
    script->EnableKeyword(S("FOG_EXP"));
    script->EnableKeyword(S("FOG_EXP"));
    System::Array<String*>* names = script->get_shaderKeywords();
    // Three calls with two distinct names give two entries. They are not listed in the order of
    // enabling: FOG_EXP was enabled second and comes first.
    ASSERT_EQ(names->Length(), 2);
    EXPECT_EQ((*names)[0]->ToUtf8(), "FOG_EXP");
    EXPECT_EQ((*names)[1]->ToUtf8(), "_EMISSION");
    // Scripts receive a real one-dimensional string array, so its class is checked as well as its
    // contents.
    EXPECT_EQ(zelkor_object_get_class(names), zelkor_array_class_get(zelkor::ClassOf<String>(), 1));

    Shader* plain = MakeShader("Test/Plain");
    script->set_shader(ScriptOf<Api::Shader>(plain));
    EXPECT_EQ(material->GetShader(), plain);
    // Null detaches the shader and leaves 0 as its instance ID.
    script->set_shader(nullptr);
    EXPECT_EQ(material->GetShaderInstanceID(), 0);
}

TEST_F(MaterialBindingTest, VariantCollectionsWarmUpOnce)
{
    ShaderVariantCollection* collection = objecttest::NewObject<ShaderVariantCollection>();
    collection->Reset();
    auto* scriptCollection = ScriptOf<Api::ShaderVariantCollection>(collection);
    EXPECT_FALSE(scriptCollection->get_isWarmedUp());
    scriptCollection->WarmUp();
    EXPECT_TRUE(scriptCollection->get_isWarmedUp());
    // A second warm-up must leave the state as it is; it is read from the engine side as well this
    // time.
    scriptCollection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
}
} // namespace
