// Material.SetColor by property ID through the scripting API beside the
// material's own SetColor, on a material of a shader with that colour.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Shader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace scriptingapibench;

// Times one colour write by integer property ID through the script material against the same write
// on the engine material behind it. Both benchmarks take their pointers and ID from one rig, built
// on first use, so they write the same property of the same object and differ only in the path
// taken. Whichever runs first pays for the set-up, before its timed loop begins.
struct MaterialRig
{
    Material* engine = nullptr;
    OrvexEngine::Material* script = nullptr;
    int32_t colorID = -1;
};

MaterialRig& EnsureMaterialRig()
{
    static MaterialRig s_Rig = []
    {
        EnsureRig();
        SetGfxDevice(ORVEX_NEW(kMemGfxDevice, GfxDeviceNull));
        // The name table is shared by the whole process and may already exist by now, so it is
        // made only when missing.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        Shading::InitShaderTags();
        CreateShaderPassContext();
        Shading::InitShaderRuntime();
        const std::string text = "Shader \"Bench/Tinted\" { Properties { _Color (\"Main\", Color) = (1, 1, 1, 1) "
                                 "_Glossy (\"Glossy\", Float) = 0.5 } SubShader { Pass { Program \"vp\" { SubProgram "
                                 "{ \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } } } }";
        Shader* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        shader->Reset();
        shader->SetScriptText(text.data(), text.size());
        auto* scriptShader = static_cast<OrvexEngine::Shader*>(ToZelkor(GetOrCreateScriptObject(shader)));
        MaterialRig rig;
        rig.script = zelkor::New<OrvexEngine::Material>(scriptShader);
        // Borrowed from the script material, which was built just above, so both pointers lead to
        // one material.
        rig.engine = static_cast<Material*>(rig.script->GetCachedPtr());
        rig.colorID = OrvexEngine::Shader::PropertyToID(System::String::New("_Color"));
        return rig;
    }();
    return s_Rig;
}

void MaterialSetColorByID_Script(benchmark::State& state)
{
    MaterialRig& rig = EnsureMaterialRig();
    float r = 0.0f;
    for (auto _ : state)
    {
        // Both sides start at zero and step by the same eighth, so they write the same run of
        // colours: 0.125, 0.25, 0.375 and so on.
        r += 0.125f;
        rig.script->SetColor(rig.colorID, OrvexEngine::Color(r, 0.5f, 0.25f, 1.0f));
    }
}
BENCHMARK(MaterialSetColorByID_Script);

void MaterialSetColorByID_Engine(benchmark::State& state)
{
    MaterialRig& rig = EnsureMaterialRig();
    FastPropertyName name;
    // The integer the script API answers for a property is used directly as the engine name's
    // index, so no string lookup is left for the loop.
    name.index = rig.colorID;
    float r = 0.0f;
    for (auto _ : state)
    {
        r += 0.125f;
        rig.engine->SetColor(name, ColorRGBAf(r, 0.5f, 0.25f, 1.0f));
    }
}
BENCHMARK(MaterialSetColorByID_Engine);
} // namespace
