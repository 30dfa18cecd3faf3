// Materials on the null device: saved and runtime values, colour space
// conversion, keywords, tags, copies and instances, the stored form.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <cmath>
#include <cstring>

namespace
{
// One property each of colour, float and texture, because the tests look at each kind. The
// defaults matter: 0.25 for _Glossy is compared directly, and _MainTex brings the derived
// _MainTex_ST vector.
const char kProperties[] = "_Color (\"Main\", Color) = (1, 1, 1, 1) _Glossy (\"Glossy\", Float) = 0.25 "
                           "_MainTex (\"Base\", 2D) = \"white\" { }";

// Each test gets a new fixture, and with it a new environment, shader and material, so a test may
// change them freely. The two raw pointers are not deleted by the fixture.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may use shader
        // and material without null checks.
        ASSERT_TRUE(env.LoadBuiltins());
        shader = ShaderAssetEnvironment::MakeShader(SimpleShader("Test/Lit", kProperties));
        ASSERT_TRUE(shader->IsSupported());
        material = Material::CreateMaterial(shader, 0);
        ASSERT_NE(material, nullptr);
    }

    // Reads the value as the sheet holds it, past the conversion GetColor may do. A name that is
    // not there gives -1 in each component, which matches none of the values the tests expect.
    Vector4f SheetVector(const char* name) const
    {
        const Shading::PropertySheet* sheet = material->GetPropertySheet();
        const int offset = sheet->FindOffset(FastPropertyName(name), Shading::kPropertyVector);
        // Offset 0 is a valid place in the sheet, so absence is tested by sign and not by zero.
        return offset >= 0 ? sheet->GetVector(offset) : Vector4f(-1, -1, -1, -1);
    }

    ShaderAssetEnvironment env;
    Shader* shader = nullptr;
    Material* material = nullptr;
};
} // namespace

TEST(MaterialColorSpace, ConversionBranches)
{
    // 0.04045 is the end of the straight segment and still belongs to it, so the result is a plain
    // division, about 0.00313.
    EXPECT_EQ(GammaToLinearSpace(0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);
    // Above 1 the curve is a bare power without the offset and scale used below 1: 2 becomes about
    // 4.59.
    EXPECT_EQ(GammaToLinearSpace(2.0f), std::pow(2.0f, 2.2f));
    EXPECT_EQ(LinearToGammaSpace(0.0f), 0.0f);
    // Negative input is clamped to 0 and not mirrored, and it does not reach the power function.
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
    EXPECT_EQ(LinearToGammaSpace(0.002f), 0.002f * 12.92f);
    EXPECT_EQ(LinearToGammaSpace(1.0f), 1.0f);
    EXPECT_EQ(LinearToGammaSpace(4.0f), std::pow(4.0f, 0.45454547f));
    // Covers both segments: 0.01 lies on the straight part and the other three on the curve. The
    // tolerance allows for rounding in the two power calls.
    for (float value : {0.01f, 0.2f, 0.5f, 0.9f})
        EXPECT_NEAR(LinearToGammaSpace(GammaToLinearSpace(value)), value, 1e-5f) << value;
}

TEST_F(MaterialTest, BuiltFromShaderDefaultsNamedAfterTheShader)
{
    EXPECT_STREQ(material->GetName(), "Test/Lit");
    EXPECT_EQ(material->GetShader(), shader);
    const OrvexPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(FastPropertyName("_Glossy")), 0.25f);
    EXPECT_EQ(saved.m_Colors.count(FastPropertyName("_Color")), 1u);
    EXPECT_EQ(saved.m_Colors.count(FastPropertyName("_MainTex_ST")), 0u) << "texture-derived vectors are not saved";
    ASSERT_EQ(saved.m_TexEnvs.count(FastPropertyName("_MainTex")), 1u);
    // The texture entry is saved even though no texture was assigned, with a scale of 1 so that
    // coordinates pass unchanged.
    EXPECT_EQ(saved.m_TexEnvs.at(FastPropertyName("_MainTex")).m_Scale.x, 1.0f);
    EXPECT_TRUE(material->HasProperty(FastPropertyName("_Glossy")));
    EXPECT_FALSE(material->HasProperty(FastPropertyName("_Missing")));
    EXPECT_EQ(material->GetActualRenderQueue(), 2000);
    EXPECT_EQ(material->GetPassCount(), 1);
}

TEST_F(MaterialTest, LinearSpaceConvertsTheSheetNotTheSavedColour)
{
    // The switch to linear comes after SetUp has built the material, so the conversion seen below
    // is done by SetColor itself. The ASSERT makes sure the switch took effect.
    LinearColorSpace linear;
    ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 1);
    const FastPropertyName color("_Color");
    material->SetColor(color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    const Vector4f stored = SheetVector("_Color");
    // On the sRGB curve 0.5 becomes ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214.
    EXPECT_NEAR(stored.x, 0.214f, 0.001f);
    EXPECT_NEAR(stored.y, 0.214f, 0.001f);
    EXPECT_NEAR(stored.z, 0.214f, 0.001f);
    EXPECT_EQ(stored.w, 0.5f) << "alpha is never converted";
    // The saved colour stays as it was given. It is the source for rebuilds, so storing the
    // converted value would darken the colour again each time.
    const ColorRGBAf saved = material->GetSavedProperties().m_Colors.at(color);
    EXPECT_EQ(saved.r, 0.5f);
    EXPECT_EQ(saved.a, 0.5f);
    const ColorRGBAf back = material->GetColor(color);
    EXPECT_NEAR(back.r, 0.5f, 1e-5f);
    EXPECT_EQ(back.a, 0.5f);

    // A component converts whatever its index; an unknown name goes in raw.
    material->SetColorComponent(color, 3, 0.5f);
    // SetColor above left alpha at 0.5, but the same 0.5 set through component 3 arrives as 0.214.
    // The two ways of setting alpha are not interchangeable in linear space.
    EXPECT_NEAR(SheetVector("_Color").w, 0.214f, 0.001f);
    material->SetColor(FastPropertyName("_Undeclared"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(SheetVector("_Undeclared").x, 0.5f);

    // Rebuilding the sheet converts the saved values the same way.
    material->BuildProperties();
    // Still 0.214 and so converted once. A second conversion of the sheet's own value would give
    // about 0.038.
    EXPECT_NEAR(SheetVector("_Color").x, 0.214f, 0.001f);
}

// The counterpart of the linear test: without the LinearColorSpace object the sheet and the saved
// value agree.
TEST_F(MaterialTest, GammaSpaceStoresColoursUnconverted)
{
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(SheetVector("_Color").x, 0.5f);
}

TEST_F(MaterialTest, UndeclaredFloatLivesInTheSheetUntilRebuilt)
{
    const FastPropertyName extra("_Extra");
    material->SetFloat(extra, 3.0f);
    EXPECT_EQ(material->GetFloat(extra), 3.0f);
    // A name the shader does not declare is readable from the sheet but adds nothing to the saved
    // properties. The declared _Glossy below is written to both.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(extra), 0u);
    material->SetFloat(FastPropertyName("_Glossy"), 0.75f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(FastPropertyName("_Glossy")), 0.75f);
    EXPECT_TRUE(material->ArePassCachesStale());

    material->SetCustomRenderQueue(3100);
    // Setting the same shader again is not a shortcut: it still rebuilds the sheet from the saved
    // values and takes the queue from the shader, replacing 3100.
    material->SetShader(shader);
    EXPECT_EQ(material->GetFloat(extra), 0.0f) << "lost with the rebuild";
    EXPECT_EQ(material->GetFloat(FastPropertyName("_Glossy")), 0.75f);
    EXPECT_EQ(material->GetCustomRenderQueue(), 2000) << "the shader's queue again";
}

TEST_F(MaterialTest, NullShaderMakesAMaterialWithoutOne)
{
    Material* bare = Material::CreateMaterial(nullptr, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetShaderInstanceID(), 0);
    EXPECT_STREQ(bare->GetName(), "");
    // The instance ID tells whether a shader is assigned. GetShader does not, since it falls back
    // to the error shader instead of returning null.
    EXPECT_EQ(bare->GetShader(), Shader::GetErrorShader()) << "look-ups use the error shader";

    // Clearing the shader resets the ID but leaves the existing sheet in place, so code that reads
    // the sheet still finds one.
    material->SetShader(nullptr);
    EXPECT_EQ(material->GetShaderInstanceID(), 0);
    EXPECT_NE(material->GetPropertySheet(), nullptr) << "nothing rebuilt";
    // Two calls give the same object, so a change made to the default material is seen by each of
    // its users.
    EXPECT_EQ(Material::GetDefaultMaterial(), Material::GetDefaultMaterial());
    EXPECT_EQ(Material::GetDefaultMaterial()->GetHideFlags(), 61);
}

TEST_F(MaterialTest, KeywordsStaySortedAndEnablingTwiceChangesNothing)
{
    material->SetShaderKeywordString("ZED ALPHA");
    // Brings the cached state up to date, so the stale flag checked next can come from
    // EnableKeyword alone.
    material->UpdateCachedState();
    material->EnableKeyword("ZED");
    EXPECT_FALSE(material->IsStateStale()) << "already set";
    // The string is kept in the order it was given, and enabling a keyword that is already there
    // does not sort it. The first real change, adding MIDDLE, puts the whole list in order.
    EXPECT_STREQ(material->GetShaderKeywordString().c_str(), "ZED ALPHA");
    material->EnableKeyword("MIDDLE");
    EXPECT_TRUE(material->IsStateStale());
    EXPECT_STREQ(material->GetShaderKeywordString().c_str(), "ALPHA MIDDLE ZED");
    std::vector<std::string> names;
    material->GetShaderKeywords(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "MIDDLE", "ZED"}));
}

TEST_F(MaterialTest, TagsOverrideTheShaderAndMinusOneFallsThrough)
{
    Shader* tagged =
        ShaderAssetEnvironment::MakeShader(SimpleShader("Tagged", "", "", "Tags { \"RenderType\" = \"Opaque\" }"));
    material->SetShader(tagged);
    EXPECT_EQ(material->GetTag("RenderType", false, "none"), "Opaque");
    EXPECT_EQ(material->GetTag("Other", false, "none"), "none");
    const int renderType = Shading::GetShaderTagID("RenderType");
    // An override of -1 counts as no override, so the look-up goes on to the shader's tag and
    // finds "Opaque".
    material->SetOverrideTag(renderType, -1);
    EXPECT_EQ(material->GetTag("RenderType", false, "none"), "Opaque");
    // Tag names and tag values are numbered by the same GetShaderTagID, so an override is a pair
    // of IDs and the text is looked up when GetTag is called.
    material->SetOverrideTag(renderType, Shading::GetShaderTagID("Transparent"));
    EXPECT_EQ(material->GetTag("RenderType", false, "none"), "Transparent");
    EXPECT_EQ(material->GetOverrideTagValueID(renderType), Shading::GetShaderTagID("Transparent"));
}

TEST_F(MaterialTest, InstanceIsNamedAndReturnedAgainForItsOwner)
{
    material->SetName("Shared");
    material->SetFloat(FastPropertyName("_Glossy"), 0.5f);
    // A shader stands in as the owner here; what ties the instance to it is its instance ID.
    Shader* owner = ShaderAssetEnvironment::MakeShader(SimpleShader("Owner"));
    // Has to exist before the calls below, as it counts the messages logged while it is alive.
    ConsoleCapture console;
    Material* instance = Material::GetInstantiatedMaterial(material, *owner, true);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance, material);
    EXPECT_STREQ(instance->GetName(), "Shared (Instance)");
    EXPECT_EQ(instance->GetInstanceOwner(), owner->GetInstanceID());
    EXPECT_EQ(instance->GetShader(), shader);
    EXPECT_EQ(instance->GetFloat(FastPropertyName("_Glossy")), 0.5f);
    EXPECT_NE(instance->GetPropertySheet(), material->GetPropertySheet()) << "a sheet of its own";
    // An instance passed in with its own owner comes back unchanged. Passing the shared material
    // again, as the next call does, makes another instance even for the same owner, so callers
    // must keep the first result.
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, *owner, true), instance);
    Material* another = Material::GetInstantiatedMaterial(material, *owner, true);
    EXPECT_NE(another, instance);
    // The player always plays: never the edit-mode message.
    EXPECT_NE(Material::GetInstantiatedMaterial(material, *owner, false), nullptr);
    EXPECT_EQ(console.CountOf("Instantiating material"), 0u);
}

TEST_F(MaterialTest, CopiesTakePropertiesKeywordsAndQueue)
{
    material->SetFloat(FastPropertyName("_Glossy"), 0.6f);
    material->EnableKeyword("COPIED");
    material->SetCustomRenderQueue(2450);
    Material* copy = Material::CreateMaterialCopy(*material, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFloat(FastPropertyName("_Glossy")), 0.6f);
    EXPECT_STREQ(copy->GetShaderKeywordString().c_str(), "COPIED");
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2450);
    // Equal contents give equal hashes although the objects differ, and changing one float in the
    // copy is enough to part them.
    EXPECT_EQ(copy->ComputeHash(), material->ComputeHash());
    copy->SetFloat(FastPropertyName("_Glossy"), 0.7f);
    EXPECT_NE(copy->ComputeHash(), material->ComputeHash());

    Material* other = Material::CreateMaterial(ShaderAssetEnvironment::MakeShader(SimpleShader("Other")), 0);
    other->CopyPropertiesFromMaterial(*material);
    EXPECT_NE(other->GetShader(), shader) << "the shader stays";
    EXPECT_EQ(other->GetFloat(FastPropertyName("_Glossy")), 0.6f);
    // The copied properties replace what the cached state was built from, so it must be marked for
    // renewal.
    EXPECT_TRUE(other->IsStateStale());
}

TEST_F(MaterialTest, StoredFormSortsByNameAndReadingKeepsTheFirstOfARepeat)
{
    // IDs in the reverse of name order: made first, "_Zb" has the lower ID.
    const FastPropertyName zb("_Zb");
    const FastPropertyName ab("_Ab");
    // The order of the IDs is what gives the test its meaning: with _Ab lower, sorting by ID and
    // sorting by name would look the same. No earlier code in the process may make these names in
    // the other order.
    ASSERT_LT(zb.index, ab.index);
    // Writes to the saved maps directly. SetFloat would put these undeclared names in the sheet
    // alone and they would not be stored.
    OrvexPropertySheet& saved = material->GetSavedPropertiesForWrite();
    saved.m_Floats[zb] = 1.0f;
    saved.m_Floats[ab] = 2.0f;
    material->SetOverrideTag(Shading::GetShaderTagID("RenderType"), Shading::GetShaderTagID("Opaque"));
    Bytes bytes = WriteStored(*material);
    // Gives the offset of the first match or -1. It captures bytes by reference and so searches
    // the current contents.
    const auto find = [&](const char* text)
    {
        const auto at = std::search(bytes.begin(), bytes.end(), text, text + std::strlen(text));
        return at == bytes.end() ? -1 : int(at - bytes.begin());
    };
    // Needed before the comparison: a missing _Ab would give -1 and pass the less-than check.
    ASSERT_GE(find("_Ab"), 0);
    EXPECT_LT(find("_Ab"), find("_Zb"));

    Material* read = static_cast<Material*>(Produce(kClassIDMaterial, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // ReadStored reports failure as size_t(-1), so the result is compared with that and not with
    // zero.
    ASSERT_NE(ReadStored(*read, bytes), size_t(-1));
    EXPECT_EQ(read->GetShaderInstanceID(), shader->GetInstanceID());
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(ab), 2.0f);
    EXPECT_EQ(read->GetOverrideTagValueID(Shading::GetShaderTagID("RenderType")), Shading::GetShaderTagID("Opaque"));

    // "_Zb" renamed "_Ab" in the data: the first "_Ab" (2.0) wins.
    const int at = find("_Zb");
    // at + 1 is the letter after the underscore. Changing that single byte keeps the name's
    // length, so the rest of the stored data stays aligned and just the key repeats.
    bytes[size_t(at) + 1] = 'A';
    Material* repeated =
        static_cast<Material*>(Produce(kClassIDMaterial, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ASSERT_NE(ReadStored(*repeated, bytes), size_t(-1));
    EXPECT_EQ(repeated->GetSavedProperties().m_Floats.count(zb), 0u);
    EXPECT_EQ(repeated->GetSavedProperties().m_Floats.at(ab), 2.0f);
}

TEST_F(MaterialTest, TypeTreeNamesTheStoredFields)
{
    const std::string tree = DescribeObjectTree(*material);
    // Each entry is a field name and its type, looked for as a substring anywhere in the tree, so
    // order and nesting are not checked. The "first" and "second" entries are the key and value of
    // the maps' pairs.
    for (const char* line : {"m_Shader PPtr<Shader>", "m_ShaderKeywords string", "m_LightmapFlags unsigned int",
                             "m_CustomRenderQueue int", "stringTagMap map", "m_SavedProperties OrvexPropertySheet",
                             "m_TexEnvs map", "first FastPropertyName", "second OrvexTexEnv", "m_Texture PPtr<Texture>",
                             "m_Scale Vector2f", "m_Floats map", "m_Colors map", "second ColorRGBA"})
        EXPECT_NE(tree.find(line), std::string::npos) << line << "\n" << tree;
}

// Properties copied from a material of another shader lack this shader's
// textures: a declared one is still saved (read back, kept through a
// rebuild); an undeclared one lives in the sheet only.
TEST_F(MaterialTest, ADeclaredTextureIsSavedWhenTheSavedPropertiesLackIt)
{
    auto* texture = static_cast<Texture2D*>(Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    const FastPropertyName mainTex("_MainTex");
    const FastPropertyName extra("_ExtraTex");

    Material* other = Material::CreateMaterial(ShaderAssetEnvironment::MakeShader(SimpleShader("Other")), 0);
    // The other shader has no _MainTex, so this copy removes the entry the fixture's material was
    // created with. The ASSERT confirms that starting point.
    material->CopyPropertiesFromMaterial(*other);
    ASSERT_EQ(material->GetSavedProperties().m_TexEnvs.count(mainTex), 0u);
    material->SetTexture(mainTex, texture);
    EXPECT_EQ(material->GetTexture(mainTex), texture);
    // The entry made by SetTexture starts with scale 1 and offset 0, as one built from the
    // shader's defaults would. at() throws if the entry was not added, which also fails the test.
    const OrvexTexEnv& saved = material->GetSavedProperties().m_TexEnvs.at(mainTex);
    EXPECT_EQ(saved.m_Scale.x, 1.0f);
    EXPECT_EQ(saved.m_Offset.x, 0.0f);

    material->SetTexture(extra, texture);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.count(extra), 0u) << "the stored form gains no undeclared name";
    // The undeclared texture is not readable through GetTexture either, unlike an undeclared
    // float, which GetFloat returns until the next rebuild.
    EXPECT_EQ(material->GetTexture(extra), nullptr);

    // The rebuild fills the sheet from the saved properties, so the texture survives just because
    // SetTexture saved it above.
    material->BuildProperties();
    EXPECT_EQ(material->GetTexture(mainTex), texture);
    EXPECT_GE(material->GetPropertySheet()->FindOffset(mainTex, Shading::kPropertyTexture), 0);
}
