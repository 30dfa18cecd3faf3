// Shader assets on the null device: building from text with its fallbacks
// to the default runtime shader, the shadow-caster search, the name map.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/BuiltinTextures.h"

namespace
{
// Each test gets an environment of its own, built as a member before SetUp runs. The assertion is
// fatal, so a test body is not entered when the built-in resources fail to load.
class ShaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(env.LoadBuiltins()); }
    ShaderAssetEnvironment env;
};
} // namespace

TEST_F(ShaderTest, BuiltinErrorShaderBecomesTheDefault)
{
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->GetName(), "Hidden/InternalErrorShader");
    EXPECT_EQ(error->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    ASSERT_NE(Shader::GetDefaultRuntimeShader(), nullptr);
    EXPECT_EQ(Shader::GetDefaultRuntimeShader()->GetSubShaderCount(), 1);
    Shader* clear = Shader::GetClearShader();
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(clear->GetRuntimeShader(), nullptr);
    EXPECT_EQ(clear->GetRuntimeShader()->GetSubShader(0).GetPassCount(), 8);
    EXPECT_TRUE(clear->IsSupported());
}

TEST_F(ShaderTest, TextWithoutSubShaderRunsOnTheDefaultAndSaysSo)
{
    ConsoleCapture console;
    Shader* shader = ShaderAssetEnvironment::MakeShader("Shader \"Empty/One\" { Properties { } }");
    // Falling back leaves a runtime shader in place, so a null check says nothing about success:
    // IsSupported has to be asked. The name still comes from the shader's own text.
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Empty/One");
    EXPECT_EQ(console.CountOf("ERROR: Shader "), 1u);
    EXPECT_EQ(console.CountOf("Empty/One - Has No SubShaders - Setting to default shader.\n"), 1u);
    EXPECT_EQ(console.CountOf("No valid subshaders in 'Empty/One'.shader"), 1u);
}

TEST_F(ShaderTest, LongNameIsCutInTheLogNeverOverflowing)
{
    // The message opens with 24 characters up to and including the quote, so a limit of 254 leaves
    // room for 230 of the 400 letters. The closing quote and ".shader" fall past the cut, which
    // the last check confirms.
    const std::string name(400, 'n');
    ConsoleCapture console;
    ShaderAssetEnvironment::MakeShader("Shader \"" + name + "\" { }");
    const std::string text = console.Text();
    const size_t at = text.find("No valid subshaders in '");
    ASSERT_NE(at, std::string::npos);
    // 254 characters of message, then whatever the log appends.
    const std::string logged = text.substr(at, 254);
    EXPECT_EQ(logged, ("No valid subshaders in '" + name).substr(0, 254));
    EXPECT_EQ(text.find("'.shader"), std::string::npos);
}

TEST_F(ShaderTest, RejectedTextIsUnsupported)
{
    ConsoleCapture console;
    // Sideways is no depth test mode, so the whole text is refused. That is logged as a warning,
    // while a text without any subshader is logged as an error.
    Shader* shader = ShaderAssetEnvironment::MakeShader("Shader \"Broken\" { SubShader { Pass { ZTest Sideways } } }");
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    EXPECT_EQ(console.CountOf("WARNING: Shader "), 1u);
    EXPECT_EQ(console.CountOf("Unsupported: 'Broken' - Setting to default shader.\n"), 1u);

    // New text replaces the default with a runtime shader of its own.
    const std::string good = SimpleShader("Fixed");
    // The Shader object stays the same, but its runtime shader and name change, so a runtime
    // shader pointer must be fetched again after SetScriptText.
    EXPECT_TRUE(shader->SetScriptText(good.data(), good.size()));
    EXPECT_NE(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    EXPECT_STREQ(shader->GetName(), "Fixed");
}

TEST_F(ShaderTest, ShadowCasterFoundInAnyCaseAcrossSubShaders)
{
    // The caster is the second pass of the second subshader, behind an untagged pass. Its index
    // counts within that subshader: 1, where counting over the whole shader would give 2.
    const std::string text =
        "Shader \"Casting\" { SubShader { " +
        std::string("Pass { Tags { \"LightMode\" = "
                    "\"Always\" } Program \"vp\" { "
                    "SubProgram { \"!!GLES3\" } } Program \"fp\" "
                    "{ SubProgram { \"!!GLES3\" } } } } ") +
        "SubShader { Pass { Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { "
        "SubProgram { \"!!GLES3\" } } } Pass { Tags { \"LightMode\" = \"sHaDoWcAsTeR\" } Program "
        "\"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } } } }";
    Shader* shader = ShaderAssetEnvironment::MakeShader(text);
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_NE(shader->GetShadowCasterPass(), nullptr);
    EXPECT_EQ(shader->GetShadowCasterPassIndex(), 1);
    EXPECT_EQ(shader->GetShadowCasterPass(), shader->GetRuntimeShader()->GetSubShader(1).GetPass(1));

    // The first subshader has no caster of its own: the shader-wide one.
    int index = -1;
    const Shading::SubShader& first = shader->GetRuntimeShader()->GetSubShader(0);
    // The checks inside apply to a subshader that casts shadows but has no caster pass of its own.
    // The index comes back through the reference argument, and its start value of -1 shows whether
    // the call wrote it.
    if (first.GetCastsShadows() && first.GetShadowCasterPass() < 0)
    {
        EXPECT_EQ(shader->GetShadowCasterPassToUse(0, index), shader->GetShadowCasterPass());
        EXPECT_EQ(index, 1);
    }
    EXPECT_EQ(shader->GetShadowCasterPassToUse(1, index), shader->GetShadowCasterPass());
    EXPECT_EQ(index, 1);
}

TEST_F(ShaderTest, BatchingModesAndTagValues)
{
    Shader* lodFading = ShaderAssetEnvironment::MakeShader(
        SimpleShader("Fading", "", "", "Tags { \"DisableBatching\" = \"LodFading\" \"RenderType\" = \"Opaque\" }"));
    // LodFading depends on the value passed in: 0 still allows batching and 0.5 turns it off. True
    // turns it off even at 0.
    EXPECT_FALSE(lodFading->IsBatchingDisabled(0.0f));
    EXPECT_TRUE(lodFading->IsBatchingDisabled(0.5f));
    Shader* never =
        ShaderAssetEnvironment::MakeShader(SimpleShader("Never", "", "", "Tags { \"DisableBatching\" = \"True\" }"));
    EXPECT_TRUE(never->IsBatchingDisabled(0.0f));
    const int renderType = Shading::GetShaderTagID("RenderType");
    // The tag was written as Opaque and is found as opaque, so tag IDs ignore case. The result is
    // a subshader index: 0 is a match, -1 means none.
    EXPECT_EQ(lodFading->GetSubShaderWithTagValue(renderType, Shading::GetShaderTagID("opaque")), 0);
    EXPECT_EQ(lodFading->GetSubShaderWithTagValue(renderType, Shading::GetShaderTagID("Transparent")), -1);
}

TEST_F(ShaderTest, QueuedShadersFallBackAndDestroyedErrorShaderIsLookedUpAgain)
{
    Shader* shader = ShaderAssetEnvironment::MakeShader(SimpleShader("Queued"));
    ASSERT_TRUE(shader->IsSupported());
    Shader::ProcessQueuedShaders(); // both empty: nothing
    EXPECT_TRUE(shader->IsSupported());
    Shader::QueueForDefaultShader(shader);
    Shader::QueueForDefaultShader(nullptr);
    Shader::ProcessQueuedShaders();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());

    Shader::UnloadAllRuntimeShaders();
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader()) << "on the default: kept";
    Shader* own = ShaderAssetEnvironment::MakeShader(SimpleShader("Own"));
    // A shader with a runtime shader of its own loses it here and is marked for another parse.
    // Until ReloadAllShaders builds it again, GetRuntimeShader gives null.
    Shader::UnloadAllRuntimeShaders();
    EXPECT_EQ(own->GetRuntimeShader(), nullptr);
    EXPECT_TRUE(own->NeedsReparse());
    Shader::ReloadAllShaders();
    EXPECT_TRUE(own->IsSupported());
}

TEST_F(ShaderTest, NameMapFindsByExactNameAndLegacyAlternates)
{
    ScriptMapper* mapper = env.MakeScriptMapper();
    Shader* diffuse = ShaderAssetEnvironment::MakeShader(SimpleShader("Legacy Shaders/Diffuse"));
    mapper->AddShader(diffuse);
    // Only the full name was added, so the short one must be reached through the alternate names.
    // A leading space is tolerated, a trailing one is not, and case has to match.
    EXPECT_EQ(mapper->FindShader("Diffuse"), diffuse);
    EXPECT_EQ(mapper->FindShader(" Diffuse"), diffuse);
    EXPECT_EQ(mapper->FindShader("Legacy Shaders/Diffuse"), diffuse);
    for (const char* miss : {"diffuse", "Diffuse ", "legacy shaders/diffuse", ""})
        EXPECT_EQ(mapper->FindShader(miss), nullptr) << miss;
    // This maps one name to another without asking whether such a shader exists: no skybox shader
    // was added here. Null means that the name has no alternate.
    EXPECT_STREQ(FindAlternateShaderName("RenderFX/Skybox"), "Skybox/6 Sided");
    EXPECT_STREQ(FindAlternateShaderName("Diffuse Fast"), "Legacy Shaders/Diffuse Fast");
    EXPECT_EQ(FindAlternateShaderName("Legacy Shaders/Diffuse"), nullptr);
}

TEST_F(ShaderTest, NameMapPrefersTheLastVisibleAndSkipsUnloaded)
{
    ScriptMapper* mapper = env.MakeScriptMapper();
    Shader* first = ShaderAssetEnvironment::MakeShader(SimpleShader("Same"));
    Shader* second = ShaderAssetEnvironment::MakeShader(SimpleShader("Same"));
    mapper->AddShader(first);
    mapper->AddShader(second);
    second->SetHideFlags(61);
    // The hide flags are read at lookup time: they change after AddShader and still decide the
    // result.
    EXPECT_EQ(mapper->FindShader("Same"), first) << "a hidden later one is passed by";
    second->SetHideFlags(0);
    first->SetHideFlags(61);
    EXPECT_EQ(mapper->FindShader("Same"), second) << "a hidden first one gives way to a visible one";
    // With the second gone, only the hidden first is left, and it is returned. Being hidden lowers
    // an entry's rank but does not take it out of the search.
    DestroyObjectHighLevel(second);
    EXPECT_EQ(mapper->FindShader("Same"), first) << "unloaded entries are skipped";
}

TEST_F(ShaderTest, FallbacksAndDependenciesResolveThroughTheNameMap)
{
    ScriptMapper* mapper = env.MakeScriptMapper();
    Shader* base = ShaderAssetEnvironment::MakeShader(SimpleShader("Base/Lit"));
    // The base shader must be in the map before the derived text is parsed, since fallbacks and
    // dependencies are looked up by name at that point.
    mapper->AddShader(base);
    const std::string derivedText =
        "Shader \"Derived\" { SubShader { Pass { Tags { \"LightMode\" = \"Deferred\" } "
        "Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } } "
        "} Dependency \"Helper\" = \"Base/Lit\" Fallback \"Base/Lit\" }";
    Shader* derived = ShaderAssetEnvironment::MakeShader(derivedText);
    ASSERT_TRUE(derived->IsSupported()) << "the deferred subshader goes, the fallback's stays";
    // The count is 1 because the derived shader's only subshader is dropped and one comes from
    // Base/Lit.
    EXPECT_EQ(derived->GetRuntimeShader()->GetSubShaderCount(), 1);
    ASSERT_EQ(derived->GetDependencies().size(), 1u) << "found twice, recorded once";
    EXPECT_EQ(derived->GetDependencies()[0].GetInstanceID(), base->GetInstanceID());

    // A baked shader finds only its own list.
    Shader* baked = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    baked->Reset();
    // The baked flag has to be set before the text, which rules out MakeShader: it parses at once.
    // Base/Lit is still in the mapper, yet it is reported as not found until it is entered in the
    // shader's own dependencies.
    baked->SetShaderIsBaked(true);
    ConsoleCapture console;
    baked->SetScriptText(derivedText.data(), derivedText.size());
    EXPECT_FALSE(baked->IsSupported());
    EXPECT_EQ(console.CountOf("fallback shader 'Base/Lit' not found"), 1u);
    baked->GetDependencies().push_back(PPtr<Shader>(base));
    baked->SetScriptText(derivedText.data(), derivedText.size());
    EXPECT_TRUE(baked->IsSupported());
}

TEST_F(ShaderTest, NameMapStoredFormAndItsPreloadOption)
{
    ScriptMapper* mapper = env.MakeScriptMapper();
    Shader* shader = ShaderAssetEnvironment::MakeShader(SimpleShader("Stored"));
    mapper->AddShader(shader);
    const std::string dump = DescribeObjectTree(*mapper);
    EXPECT_NE(dump.find("m_Shaders NameToObjectMap"), std::string::npos) << dump;
    EXPECT_NE(dump.find("m_ObjectToName map"), std::string::npos) << dump;
    EXPECT_NE(dump.find("m_PreloadShaders bool"), std::string::npos) << dump;

    Bytes all = WriteStored(*mapper);
    // The option leaves shaders out only while the preload flag is off. Once the flag is set, the
    // same option gives the full size again.
    Bytes skipped = WriteStored(*mapper, ScriptMapper::kOptionSkipUnpreloadedShaders);
    EXPECT_LT(skipped.size(), all.size());
    mapper->SetPreloadShaders(true);
    EXPECT_EQ(WriteStored(*mapper, ScriptMapper::kOptionSkipUnpreloadedShaders).size(), all.size());

    // This mapper is not installed as the game manager; it only receives the stored bytes. Finding
    // the very same pointer shows that entries are stored as references to shaders, not as copies.
    ScriptMapper* read = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
    ASSERT_NE(ReadStored(*read, all), size_t(-1));
    EXPECT_EQ(read->FindShader("Stored"), shader);
}

TEST_F(ShaderTest, BuiltinTextureRecordsFilledByTheBuiltinTextures)
{
    InitializeBuiltinTextures();
    const BuiltinShaderParamValues& values = env.Device().GetBuiltinParamValues();
    for (const char* record : {"white", "black", "grey", "gray", "bump", "red"})
    {
        const int index = FindBuiltinTexture(record);
        ASSERT_GE(index, 0) << record;
        EXPECT_NE(values.texEnvs[index].textureID, 0) << record;
        EXPECT_NE(GetBuiltinTextureInstanceID(record), 0) << record;
    }
    EXPECT_EQ(values.texEnvs[FindBuiltinTexture("grey")].textureID,
              values.texEnvs[FindBuiltinTexture("gray")].textureID);
    EXPECT_NE(GetDefaultTextureID(2), 0);
    EXPECT_EQ(GetDefaultTextureID(3), 0) << "no 3D default without 3D textures";
    EXPECT_EQ(GetDefaultTextureID(5), GetDefaultTextureID(2));
    // A texture value without a texture binds the built-in default.
    Shading::TexEnv empty(-1, Shading::kTexDim2D);
    GfxTextureBinding binding{};
    Shading::GetTextureBinding(&empty, 0, 0, binding);
    EXPECT_EQ(binding.textureID, GetDefaultTextureID(2));
    // A repeated call is not counted, so the single cleanup that follows clears the records. The
    // environment's destructor runs the cleanup once more.
    InitializeBuiltinTextures(); // once
    CleanupBuiltinTextures();
    EXPECT_EQ(values.texEnvs[FindBuiltinTexture("white")].textureID, 0);
    EXPECT_EQ(GetDefaultTextureID(2), 0);
}

TEST_F(ShaderTest, NullTextIsAnEmptyShader)
{
    Shader* shader = ShaderAssetEnvironment::MakeShader(SimpleShader("Before"));
    ASSERT_TRUE(shader->IsSupported());
    ConsoleCapture console;
    // The length of 12 does not matter when the pointer is null: the stored text ends up empty and
    // the working runtime shader gives way to the default.
    EXPECT_FALSE(shader->SetScriptText(nullptr, 12));
    EXPECT_EQ(shader->GetScriptText().size(), 0u);
    EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
}
