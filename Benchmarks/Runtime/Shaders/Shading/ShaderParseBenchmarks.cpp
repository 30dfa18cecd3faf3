// Scanning and parsing a 64 KiB shader text beside a plain loop that splits
// the same text into words. Target: within 5x.
//
// Figures (taskset -c 0, Release, median of 5, a host at load 7-17), 64 KiB text:
//   BM_SplitWords        58-74 us
//   BM_ScanShaderText    95-110 us  (about 1.6x)
//   BM_ParseShaderText  210-295 us  (3.2-4.5x; scan, parse and destroy the
//                                   parsed form. The form's nodes and lists
//                                   reuse cached blocks: some 260 blocks of
//                                   the engine heap per parse, 1,262 before)
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderParser.h"
#include "Runtime/Shaders/Shading/ShaderScanner.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
int TagID(const char* name)
{
    return int(static_cast<unsigned char>(name[0]));
}

int KeywordIndex(const char* name)
{
    return int(static_cast<unsigned char>(name[0])) % 128;
}

// A shader of the usual shape: properties, then subshaders of passes with
// render state and programs whose sub-programs carry their program texts.
const std::string& ShaderText()
{
    static const std::string text = []
    {
        std::string out = "Shader \"Bench/Lit\" {\nProperties {\n"
                          "  _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                          "  _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n"
                          "  _Gloss (\"Gloss\", Range (0.01, 1)) = 0.5\n}\n";
        int pass = 0;
        while (out.size() < 64 * 1024 - 2048)
        {
            out += "SubShader {\n  Tags { \"Queue\" = \"Geometry\" \"RenderType\" = \"Opaque\" }\n  LOD 200\n";
            for (int i = 0; i < 4; ++i, ++pass)
            {
                out += "  Pass {\n    Name \"P" + std::to_string(pass) +
                       "\"\n    Tags { \"LightMode\" = \"ForwardBase\" }\n"
                       "    ZWrite On ZTest LEqual Cull Back Blend SrcAlpha OneMinusSrcAlpha ColorMask RGB\n"
                       "    Program \"vp\" {\n      SubProgram \"gles\" {\n"
                       "        Keywords { \"DIRECTIONAL\" \"SHADOWS_OFF\" }\n"
                       "        Bind \"vertex\" Vertex Bind \"normal\" Normal\n"
                       "        Matrix 0 [glstate_matrix_mvp] Vector 4 [_Color] Vector 5 [_MainTex_ST]\n"
                       "        \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 mvp;\n"
                       "void main() { gl_Position = mvp * _glesVertex; }\n#endif\n\"\n      }\n    }\n"
                       "    Program \"fp\" {\n      SubProgram \"gles\" {\n"
                       "        Vector 0 [_Color] SetTexture 0 [_MainTex] 2D 0\n"
                       "        \"!!GLES\n#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\n"
                       "void main() { gl_FragColor = texture2D(_MainTex, vec2(0.5)) * _Color; }\n#endif\n\"\n"
                       "      }\n    }\n  }\n";
            }
            out += "}\n";
        }
        out += "Fallback \"Diffuse\"\n}\n";
        return out;
    }();
    return text;
}

void BM_SplitWords(benchmark::State& state)
{
    const std::string& text = ShaderText();
    for (auto _ : state)
    {
        std::size_t words = 0;
        bool inWord = false;
        for (const char c : text)
        {
            const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
            words += !space && !inWord;
            inWord = !space;
        }
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SplitWords);

void BM_ScanShaderText(benchmark::State& state)
{
    const std::string& text = ShaderText();
    for (auto _ : state)
    {
        Shading::ShaderErrors errors;
        Shading::ShaderScanner scanner(text.data(), text.size(), errors);
        std::size_t tokens = 0;
        while (scanner.Next().kind != Shading::kTokenEnd)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScanShaderText);

void BM_ParseShaderText(benchmark::State& state)
{
    if (!FastPropertyNamesExist())
        InitializeFastPropertyNames(nullptr);
    const std::string& text = ShaderText();
    const Shading::ShaderParserSetup setup{&TagID, &KeywordIndex, nullptr, 11};
    for (auto _ : state)
    {
        Shading::ShaderErrors errors;
        Shading::ParserShader shader;
        if (Shading::RunShaderParser(text.data(), text.size(), setup, errors, shader) != 0)
        {
            state.SkipWithError("the benchmark's text did not parse");
            break;
        }
        benchmark::DoNotOptimize(shader.subShaders.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseShaderText);
} // namespace
