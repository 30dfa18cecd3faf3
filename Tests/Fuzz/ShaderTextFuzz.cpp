// Shader texts come from assets: the scanner, the parser and the runtime
// build take any bytes and end in a runtime shader or a reported error.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderParser.h"
#include "Runtime/Shaders/Shading/ShaderScanner.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Fixed IDs: the harness's registries must not grow with the inputs.
int TagID(const char* name)
{
    // The first byte of the name is its ID, so results run from 0 to 255 and names with the same
    // first letter share one: "Queue" and "Quality" both give 81. The unsigned cast keeps bytes
    // above 127 from turning negative.
    return int(name[0] != 0 ? static_cast<unsigned char>(name[0]) : 0);
}

int KeywordIndex(const char* name)
{
    // The length picks the index, from -1 to 128. "DIRECTIONAL" has 11 characters and gives 10; an
    // empty name, or one of 130 characters, gives -1.
    return int(std::string(name).size() % 130) - 1;
}

bool IsApiExcluded(const char* name, int)
{
    // Only the exact lower-case text matches, and the second argument plays no part. The seed's
    // SubProgram "metal" is there to meet this answer.
    return std::string(name) == "metal";
}

// Every program text builds a program, so passes select variants, fill
// value buffers and set state; texts holding "bad" build unsupported ones.
class FuzzProgram : public GpuProgram
{
public:
    // The base holds the flag the other way round, so a supported program stores 0.
    explicit FuzzProgram(bool supported) { m_NotSupported = supported ? 0 : 1; }
    void ApplyGpuProgram(const GpuProgramParameters*, const uint8_t*) override {}
};

class FuzzDevice : public GfxDeviceNull
{
public:
    GpuProgram* CreateGpuProgram(const char* source, void*) override
    {
        // The match is case-sensitive and may sit anywhere in the text: "v bad" gives an
        // unsupported program, "v ab" a supported one. The device keeps no pointer to what it
        // creates, so the program belongs to the caller.
        return new FuzzProgram(std::string(source).find("bad") == std::string::npos);
    }
};

// Set once before the first input and kept for the whole run, because each shader build asks it
// for its renderer.
FuzzDevice* s_Device = nullptr;

// Applies every pass as materials do: the shader's defaults as the sheet,
// a keyword set taken from the input.
void ApplyPasses(Shading::RuntimeShader& runtime, const uint8_t* data, size_t size)
{
    ShaderPassContext* context = GetShaderPassContext();
    // The context is shared by all inputs. Without the reset, keywords enabled for an earlier text
    // would still select variants here, and a failing input would not repeat on its own.
    context->keywords.Reset();
    // At most the first four bytes choose keywords, each masked to 0 to 127. A text starting with
    // "Shad" enables 83, 104, 97 and 100; a shorter text enables fewer.
    for (size_t i = 0; i < size && i < 4; ++i)
        context->keywords.Enable(data[i] & 127);
    const Shading::PropertySheet* sheet = runtime.GetDefaultProperties();
    // Computed after the keywords are set, from the same sheet and context that the passes get.
    // One key serves both CreateStateObjects and ApplyPass, so the three must not be given
    // different values.
    const int key = int(Shading::PassState::HashStateProperties(runtime.GetStatePropertyIDs(), sheet, context));
    runtime.CreateStateObjects(key, sheet, context);
    // Walks the passes of every sub-shader, not just the active one. The second round repeats the
    // call with equal arguments, so a pass is also applied on top of whatever its first round left
    // behind.
    for (int sub = 0; sub < runtime.GetSubShaderCount(); ++sub)
        for (Shading::Pass* pass : runtime.GetSubShader(sub).GetPasses())
            for (int round = 0; round < 2; ++round)
                pass->ApplyPass(key, sheet, context, nullptr);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Names, device and pass context are all in place before the shader runtime starts. The two
    // checks leave alone a name table or context that already exists.
    if (!FastPropertyNamesExist())
        InitializeFastPropertyNames(nullptr);
    s_Device = new FuzzDevice();
    SetGfxDevice(s_Device);
    if (GetShaderPassContext() == nullptr)
        CreateShaderPassContext();
    Shading::InitShaderRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same bytes go through three stages: the scanner alone, the parser alone, then the full
    // build with its passes applied. Each stage has its own error list, so an error from one
    // cannot excuse another. A rejected text is a normal result; only a broken rule aborts.
    const char* text = reinterpret_cast<const char*>(data);
    {
        Shading::ShaderErrors errors;
        Shading::ShaderScanner scanner(text, size, errors);
        // Every token consumes at least one byte.
        size_t tokens = 0;
        // The bound turns a scanner that stops advancing into an abort instead of an endless loop.
        // Three bytes may give three tokens before the end token, and a fourth aborts; an empty
        // text must give the end token at once.
        while (scanner.Next().kind != Shading::kTokenEnd)
            if (++tokens > size)
                std::abort();
    }
    Shading::ShaderErrors errors;
    Shading::ParserShader shader;
    const Shading::ShaderParserSetup setup{&TagID, &KeywordIndex, &IsApiExcluded, 11};
    const int result = Shading::RunShaderParser(text, size, setup, errors, shader);
    // A non-zero result must come with a reported error. The reverse is not demanded: result 0
    // with errors in the list passes.
    if (result < 0 || result > 2 || (result != 0 && !errors.HasErrors()))
        std::abort();

    // The tag registry grows with the text: a fresh one per input keeps the
    // harness's memory bounded.
    Shading::CleanupShaderTags();
    // Must come before the build below. The shader of the previous input is already gone, since
    // its unique_ptr ended with that call, so no shader built here outlives the registry it was
    // built with.
    Shading::InitShaderTags();
    Shading::ShaderErrors buildErrors;
    Shading::ShaderDependencies dependencies;
    std::unique_ptr<Shading::ParserShader> parsed;
    std::unique_ptr<Shading::RuntimeShader> runtime = Shading::CreateShaderFromText(
        text, size, dependencies, false, parsed, buildErrors, s_Device->GetRenderer(), nullptr);
    // A missing shader is accepted when the text did not parse, when it turned its fallback off,
    // or when the build list has an entry. A parsed text with none of these has lost its shader
    // without a word, and aborts.
    if (runtime)
    {
        if (runtime->GetSubShaderCount() == 0 || buildErrors.HasErrors())
            std::abort();
        runtime->PostLoad();
        const int active = runtime->GetActiveSubShaderIndex();
        // The count is known to be above zero by now, so a valid index must exist. With three
        // sub-shaders 0 to 2 pass, while -1 and 3 abort.
        if (active < 0 || active >= runtime->GetSubShaderCount())
            std::abort();
        // Only the upper bound is checked, so a negative index for a render path is accepted,
        // unlike the active index above.
        for (int path = 0; path < Shading::kRenderPathCount; ++path)
            if (runtime->GetRenderPathSubShader(path) >= runtime->GetSubShaderCount())
                std::abort();
        ApplyPasses(*runtime, data, size);
    }
    else if (parsed && !parsed->fallbackOff && buildErrors.Empty())
        std::abort();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The array holds std::string because one text contains a null byte. Its length, 16, is given
    // by hand, since a plain literal would end at that byte.
    const std::string seeds[] = {
        "Shader \"Seed/Empty\" { }",
        R"seed(Shader "Seed/Lit" {
Properties {
  _Color ("Main Color", Color) = (1,1,1,1)
  [NoScaleOffset] _MainTex ("Base (RGB)", 2D) = "white" { TexGen ObjectLinear }
  _Gloss ("Gloss", Range (0, 1)) = 0.5
  _Vec ("Vec", Float) = (1, 2, 3, 4)
}
Category {
  Tags { "Queue" = "Transparent+1" "RenderType" = "Transparent" }
  ZWrite Off Blend SrcAlpha OneMinusSrcAlpha, One Zero ColorMask RGB Cull Front
  SubShader {
    LOD 300
    Pass {
      Name "BASE" Tags { "LightMode" = "ForwardBase" }
      ZTest LEqual AlphaTest Greater [_Cutoff] Offset -1, -1 Lighting On SeparateSpecular On
      Material { Diffuse [_Color] Ambient (1, 1, 1) Shininess [_Gloss] }
      Fog { Mode Linear Color (0, 0, 0, 0) Range 1, 100 Density 0.5 }
      Stencil { Ref 1 ReadMask 255 Comp Always Pass Replace ZFailBack Keep }
      BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord0 Bind "normal", normal }
      ColorMaterial AmbientAndDiffuse
      Program "vp" { SubProgram "gles" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" }
        Bind "vertex" Vertex Matrix 0 [glstate_matrix_mvp] Vector 4 [_Color] ConstBuffer "G" 32 VectorInt 5 [_I] 2
        BindCB "G" 0 SetBuffer 1 [_Buf] "!!GLES
#ifdef VERTEX
void main() {}
#endif
" SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_Bump] 2D 1 } SubProgram "metal" { "skipped" } }
      Program "fp" { SubProgram { "!!GLES3 fp" } }
      SetTexture [_MainTex] { constantColor (1,1,1,1) combine texture * primary double, texture alpha }
      SetTexture [_Detail] { combine previous lerp(texture) constant Matrix [orvex_LightmapMatrix] }
    }
    UsePass "Seed/Other/SHADOWCASTER"
    GrabPass { "_GrabTexture" Name "grab" }
  }
}
/* a /* nested */ comment */
#line 200
#warning seeded
SubShader { Pass { ZTest Off Blend Off } }
Fallback "Seed/Empty", 1
Dependency "Add" = "Seed/Add"
CustomEditor "Editor"
})seed",        std::string("Shader \"N\" { \0 }", 16),
        R"seed(Shader "Seed/Runtime" {
SubShader { LOD 300 Tags { "Queue" = "AlphaTest+5abc" "IgnoreProjector" = "True" "DisableBatching" = "LodFading" }
  Pass { Tags { "LightMode" = "Vertex" } Program "vp" { SubProgram { "v" } } Program "fp" { SubProgram { "f" } } }
  Pass { Tags { "LightMode" = "ForwardAdd" } Program "vp" { SubProgram { Keywords { "SHADOWS_SCREEN" } "v" } } }
  Pass { Tags { "LightMode" = "Bogus" } Program "vp" { SubProgram { "v" } } Program "fp" { SubProgram { "f" } } }
}
SubShader { LOD 100 Tags { "Queue" = "Foo" }
  Pass { Tags { "LightMode" = "VertexLM" } Program "vp" { SubProgram { "v" } } Program "fp" { SubProgram { "f" } } }
  Pass { Tags { "LightMode" = "Deferred" } }
  UsePass "Seed/Other/BAR"
}
SubShader { UsePass "NOSLASH" Pass { Lighting On } }
Fallback "Seed/Runtime"
Dependency "Base" = "Seed/Base"
})seed",    "Shader \"Open\" { /* never closed",
        "Shader \"Str\" { \"unterminated", "Shader \"E\" { #error",
        R"seed(Shader "Seed/Variants" {
Properties { _Src ("s", Float) = 5 _Ref ("r", Float) = 2 }
SubShader { Pass {
  Tags { "LightMode" = "ShadowCaster" } Offset 1, 1 Blend [_Src] [_Dst] ZTest [_Src]
  Stencil { Ref [_Ref] Comp Equal PassFront Replace }
  Program "vp" { SubProgram { "v" } SubProgram { Keywords { "A" } "v bad" }
                 SubProgram { Keywords { "A" "B" } Vector 0 [_Time] Vector 1 [_Src] Matrix 2 [_M] SetBuffer 1 [_Buf] "v ab" } }
  Program "fp" { SubProgram { "f" } SubProgram { Keywords { "B" } "f bad" } }
} }
})seed",
    };
    for (const std::string& seed : seeds)
        OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
    // None of the 3000 blocks is closed, so 27015 bytes ask for a nesting depth of 3000. This
    // exercises the parser's handling of depth rather than of size.
    std::string deep = "Shader \"Deep\" {";
    for (int i = 0; i < 3000; ++i)
        deep += "Category{";
    OrvexFuzzAddSeed(corpus, deep.data(), deep.size());
}
