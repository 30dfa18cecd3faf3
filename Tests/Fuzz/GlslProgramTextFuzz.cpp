// Program texts come from shader assets and cache files from disk: stage
// splitting, the precision line, the cube-LOD rewrite and the cache-file
// reader take any bytes and never read past them.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/GraphicsDevices/OpenGLES/GlslTextGLES.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The harness holds its own copy so that reading past it is caught by
    // the sanitizers rather than hidden by a larger buffer.
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t tagLength = 0;
    FindGpuProgramTag(text, &tagLength);
    if (tagLength > text.size())
        std::abort();
    const GlslStageSources sources = SplitGlslStages(std::string_view(text).substr(tagLength));
    size_t total = 0;
    for (const std::string& stage : sources.stages)
        total += stage.size();
    // Each stage is at most the common code plus its section.
    if (total > 6 * text.size())
        std::abort();
    for (const std::string& stage : sources.stages)
    {
        const std::string withPrecision = InsertDefaultPrecision(stage, true);
        if (withPrecision.size() != stage.size() && withPrecision.size() != stage.size() + 23)
            std::abort();
        std::string rewritten = stage;
        ApplyCubeLodWorkaround(rewritten);
        if (rewritten.size() != stage.size())
            std::abort();
    }
    // The same bytes as a program cache file, named by their own first 16
    // bytes so that both hits and misses are reached: at worst a miss.
    const std::vector<uint8_t> file(data, data + size);
    Hash128 digest;
    std::memcpy(digest.hashData.bytes, data, std::min<size_t>(size, 16));
    GLenum format = 0;
    size_t length = 0;
    if (const uint8_t* binary = FindProgramBinary(file, digest, &format, &length))
        if (binary < file.data() || binary + length > file.data() + file.size())
            std::abort();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const std::string seeds[] = {
        "!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = "
        "in_POSITION0; }\n#endif\n#ifdef FRAGMENT\n#version 300 es\nuniform highp vec4 _Color;\nout highp vec4 c;\n"
        "void main() { c = _Color; }\n#endif\n",
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n#if A\n#ifdef B\n#endif\n#endif\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nvoid main(){ gl_FragColor = textureCubeLodEXT(s, v, 0.0) + "
        "textureCubeGradEXT(s, v, a, b); }\n#endif\n#ifdef HULL\nh#endif\n#ifdef DOMAIN x\n",
        std::string("#ifdef VERTEX\0\n#endif", 21),
        std::string(4096, '#'),
    };
    for (const std::string& seed : seeds)
        OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += "#ifdef VERTEX\n#if\n";
    OrvexFuzzAddSeed(corpus, lines.data(), lines.size());
}
