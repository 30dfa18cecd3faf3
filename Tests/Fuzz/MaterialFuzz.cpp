// Materials read from files in every read kind, then woken on a shader
// with colour, float and texture properties, their passes set on the null
// device, their values asked for and written again.
// Input = selector byte (read kind in the low two bits), then for the
// converting kinds a blob-form type tree, then the material's data. Unknown
// property names, tags and keywords cost at most their bytes.
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ShaderAssetFuzzing.h"

#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"

namespace
{
using namespace fuzzobjects;
using namespace fuzzshaders;

Shader* s_Shader = nullptr;

const std::string kShaderText =
    "Shader \"Fuzz/Material\" { Properties { _Color (\"Main\", Color) = (1, 1, 1, 1) _Glossy (\"Glossy\", Float) "
    "= 0.5 _MainTex (\"Base\", 2D) = \"white\" { } } SubShader { Pass { Blend [_Glossy] One Program \"vp\" { "
    "SubProgram \"gles \" { \"!!GLES\" } } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";

Material* Make()
{
    return static_cast<Material*>(Produce(kClassIDMaterial, 0, kMemBaseObject, kCreateObjectInsertLocked));
}

std::vector<uint8_t> Seed(int readKind)
{
    Material* material = Material::CreateMaterial(s_Shader, 0);
    material->SetName("Seed");
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    material->SetFloat(FastPropertyName("_Glossy"), 0.75f);
    material->SetTextureScale(FastPropertyName("_MainTex"), 2.0f, 2.0f);
    material->EnableKeyword("FUZZ_ON");
    material->EnableKeyword("FUZZ_OTHER");
    material->SetOverrideTag(Shading::GetShaderTagID("RenderType"), Shading::GetShaderTagID("Opaque"));
    std::vector<uint8_t> input = ObjectSeed(*material, uint8_t(readKind), readKind);
    DestroyOneObject(material);
    return input;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartShaderAssets();
    s_Shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
    s_Shader->Reset();
    s_Shader->SetScriptText(kShaderText.data(), kShaderText.size());
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int readKind : {kStream, kSwappedStream, kConverting, kConvertingSwapped})
        OrvexFuzzAddSeed(corpus, Seed(readKind));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int readKind = data[0] & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    if (!SplitObjectInput(data, size, readKind, tree, bytes))
        return 0;
    Material* material = Make();
    if (material == nullptr)
        return 0;
    ReadObjectWithKind(*material, readKind, tree, bytes);
    // A reference the data names that resolves to nothing: the material
    // takes the test shader, as a load that found it would.
    if (material->GetShaderInstanceID() != 0 && material->GetShaderInstanceID() != s_Shader->GetInstanceID())
        material->SetShader(s_Shader);
    material->WakeAfterLoad(kAwakeFromLoader);
    UseMaterial(*material);
    WriteAgain(*material);
    DestroyOneObject(material);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 20000;
}
