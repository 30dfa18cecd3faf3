// Shaders, the shader name map, variant collections and the graphics
// settings read from files in every read kind, then woken and used: a
// shader builds its runtime shader and sets its passes, the name map finds
// names, a collection warms up, the settings warm up their collections.
// Input = selector byte (object kind in the low two bits, read kind in the
// next two), then for the converting kinds a blob-form type tree, then the
// object's data. Unknown tags, names and keywords cost at most their bytes.
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ShaderAssetFuzzing.h"

#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"

namespace
{
using namespace fuzzobjects;
using namespace fuzzshaders;

// Reads one shader-related object per input, uses it as its class would be used, writes it out
// again and destroys it. The low two selector bits index this table, so its order is part of the
// input format. Make, Fill and ObjectSeed build the seeds, while Make, ReadObjectWithKind, Use and
// WriteAgain handle an input. Fill and Use switch on the class, with the graphics settings as
// their default case.
constexpr int kKindClassIDs[] = {kClassIDShader, kClassIDScriptMapper, kClassIDShaderVariantCollection,
                                 kClassIDGraphicsSettings};

// The two manager classes come from CreateGameManager. The others are produced directly and must
// be reset here, and a null from Produce is passed on to the caller.
Object* Make(int classID)
{
    if (classID == kClassIDScriptMapper || classID == kClassIDGraphicsSettings)
        return CreateGameManager(classID);
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object != nullptr)
        object->Reset();
    return object;
}

// Small, but with many kinds of element for mutations to reach: a property, tags at two levels, a
// state that names a property instead of a value, a keyword, two programs and a fallback.
const std::string kLitText =
    "Shader \"Fuzz/Lit\" { Properties { _Color (\"Main\", Color) = (1, 1, 1, 1) } SubShader { Tags { "
    "\"RenderType\" = \"Opaque\" } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } ZWrite [_Color] Program "
    "\"vp\" { SubProgram \"gles \" { Keywords { \"FUZZ_A\" } \"!!GLES\" } } Program \"fp\" { SubProgram "
    "\"gles \" { \"!!GLES\" } } } } Fallback \"Hidden/InternalErrorShader\" }";

void Fill(Object& object)
{
    Shader* error = Shader::GetErrorShader();
    switch (object.GetClassID())
    {
    case kClassIDShader:
    {
        Shader& shader = static_cast<Shader&>(object);
        // The qualified name calls TextAsset's own setter, even if Shader declares one with the
        // same name.
        shader.TextAsset::SetScriptText(kLitText.data(), kLitText.size());
        if (error != nullptr)
            shader.GetDependencies().push_back(PPtr<Shader>(error));
        break;
    }
    case kClassIDScriptMapper:
        if (error != nullptr)
            static_cast<ScriptMapper&>(object).AddShader(error, "Hidden/InternalErrorShader");
        break;
    case kClassIDShaderVariantCollection:
    {
        ShaderKeywordSet keywords;
        keywords.FromString("FUZZ_A FUZZ_B");
        // Two variants of the same shader, one with two keywords and one with none, so the seed
        // has both a filled and an empty keyword set.
        static_cast<ShaderVariantCollection&>(object).AddVariant(error, keywords, 0);
        static_cast<ShaderVariantCollection&>(object).AddVariant(error, ShaderKeywordSet(), 8);
        break;
    }
    default:
    {
        GraphicsSettings& settings = static_cast<GraphicsSettings&>(object);
        settings.GetDeferred().m_Shader = PPtr<Shader>(error);
        settings.GetAlwaysIncludedShaders().push_back(PPtr<Shader>(error));
        settings.GetPreloadedShaders().resize(2);
        break;
    }
    }
}

void Use(Object& object)
{
    switch (object.GetClassID())
    {
    case kClassIDShader:
    {
        Shader& shader = static_cast<Shader&>(object);
        shader.WakeAfterLoad(kAwakeFromLoader);
        int index = 0;
        // The seed text has one sub-shader, so 1 and 2 ask for sub-shaders it does not have.
        for (int subShader = 0; subShader < 3; ++subShader)
            shader.GetShadowCasterPassToUse(subShader, index);
        shader.IsBatchingDisabled(0.5f);
        Material* material = Material::CreateMaterial(&shader, 0);
        if (material != nullptr)
        {
            UseMaterial(*material);
            // The material was created on this shader, so it is destroyed before the shader's own
            // cleanup below.
            DestroyOneObject(material);
        }
        shader.MainThreadCleanup();
        break;
    }
    case kClassIDScriptMapper:
    {
        ScriptMapper& mapper = static_cast<ScriptMapper&>(object);
        mapper.FindShader("Hidden/InternalErrorShader");
        // Fill adds only the name looked up above, so in the unchanged seed this one is not among
        // the added names.
        mapper.FindShader("Diffuse");
        break;
    }
    case kClassIDShaderVariantCollection:
        static_cast<ShaderVariantCollection&>(object).WarmUp();
        break;
    default:
        static_cast<GraphicsSettings&>(object).WarmUpPreloadedShaders();
        break;
    }
}

// Object kind 2 with read kind 3 gives 2 | 12 = 14, which the test splits back into 14 & 3 = 2 and
// (14 >> 2) & 3 = 3.
std::vector<uint8_t> Seed(int objectKind, int readKind)
{
    Object* object = Make(kKindClassIDs[objectKind]);
    Fill(*object);
    std::vector<uint8_t> input = ObjectSeed(*object, uint8_t(objectKind | (readKind << 2)), readKind);
    DestroyOneObject(object);
    return input;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartShaderAssets();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The 4 must follow the size of the class table. With four read kinds this makes 16 seeds.
    for (int objectKind = 0; objectKind < 4; ++objectKind)
        for (int readKind : {kStream, kSwappedStream, kConverting, kConvertingSwapped})
            OrvexFuzzAddSeed(corpus, Seed(objectKind, readKind));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Two bits give exactly the table's four indices, so no range check is needed. A fifth class
    // would need a wider mask here and a larger shift for the read kind, in Seed as well.
    const int objectKind = data[0] & 3;
    const int readKind = (data[0] >> 2) & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    if (!SplitObjectInput(data, size, readKind, tree, bytes))
        return 0;
    Object* object = Make(kKindClassIDs[objectKind]);
    if (object == nullptr)
        return 0;
    ReadObjectWithKind(*object, readKind, tree, bytes);
    Use(*object);
    // Writes the object as Use left it, not as it was read. A shader has already been through
    // MainThreadCleanup by then.
    WriteAgain(*object);
    DestroyOneObject(object);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 20000;
}
