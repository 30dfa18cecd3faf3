#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"

#include <cctype>
#include <vector>

namespace
{
bool IsMarkerSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

void ExtractShaderSection(std::string& section, std::string_view name, std::string_view text, std::string* rest)
{
    section.clear();
    if (rest != nullptr)
        rest->clear();
    std::string marker = "#ifdef ";
    marker.append(name);
    constexpr std::string_view kEndif = "#endif";
    constexpr std::string_view kIf = "#if";

    bool found = false;
    size_t restStart = 0; // after the previous section's #endif
    size_t search = 0;
    // The next "#if" at or after the scan position; kept across sections so
    // the whole extraction stays linear in the text.
    size_t nextIf = text.find(kIf);
    for (;;)
    {
        size_t open = text.find(marker, search);
        while (open != std::string_view::npos &&
               (open + marker.size() >= text.size() || !IsMarkerSpace(text[open + marker.size()])))
            open = text.find(marker, open + 1);
        if (open == std::string_view::npos)
            break;
        const size_t bodyStart = open + marker.size();
        size_t position = bodyStart;
        int depth = 1;
        size_t close = std::string_view::npos;
        if (nextIf != std::string_view::npos && nextIf < position)
            nextIf = text.find(kIf, position);
        while (depth > 0)
        {
            const size_t nextEndif = text.find(kEndif, position);
            if (nextEndif == std::string_view::npos)
                break;
            if (nextIf != std::string_view::npos && nextIf < nextEndif)
            {
                ++depth;
                position = nextIf + kIf.size();
                nextIf = text.find(kIf, position);
                continue;
            }
            --depth;
            position = nextEndif + kEndif.size();
            if (depth == 0)
                close = nextEndif;
        }
        // A block that never closes ends the extraction; the text from it
        // on stays in the rest.
        if (close == std::string_view::npos)
            break;
        section.append(text.substr(bodyStart, close - bodyStart));
        if (rest != nullptr)
            rest->append(text.substr(restStart, open - restStart));
        found = true;
        restStart = close + kEndif.size();
        search = close;
    }
    if (rest != nullptr)
    {
        if (!found)
            rest->assign(text);
        else
            rest->append(text.substr(restStart));
    }
}

bool IsArrayUniform(const char* name, size_t length, int arraySize, bool* endsWithZero)
{
    const bool zero = length >= 4 && name[length - 3] == '[' && name[length - 2] == '0' && name[length - 1] == ']';
    if (endsWithZero != nullptr)
        *endsWithZero = zero;
    return arraySize > 1 || zero;
}

int ShaderChannelFromName(std::string_view name)
{
    static const char* const kNames[] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                         "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    std::string upper(name);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 8; ++i)
        if (upper == kNames[i])
            return i;
    return -1;
}

GpuProgramTag FindGpuProgramTag(std::string_view text, size_t* tagLength)
{
    struct TagEntry
    {
        const char* text;
        GpuProgramTag tag;
    };
    static const TagEntry kTags[] = {
        {"!!GLSL", kGpuProgramTagGLSL},          {"!!GLES31AEP", kGpuProgramTagGLES31AEP},
        {"!!GLES31", kGpuProgramTagGLES31},      {"!!GLES3", kGpuProgramTagGLES3},
        {"!!GLES", kGpuProgramTagGLES},          {"!!GL3x", kGpuProgramTagGL3x},
        {"!!GL4x", kGpuProgramTagGL4x},          {"vs_2_0", kGpuProgramTagOther},
        {"vs_3_0", kGpuProgramTagOther},         {"ps_2_0", kGpuProgramTagOther},
        {"ps_3_0", kGpuProgramTagOther},         {"vs_4_0_level_9", kGpuProgramTagOther},
        {"ps_4_0_level_9", kGpuProgramTagOther}, {"vs_dx11", kGpuProgramTagOther},
        {"ps_dx11", kGpuProgramTagOther},        {"vs_4_0", kGpuProgramTagOther},
        {"vs_5_0", kGpuProgramTagOther},         {"ps_4_0", kGpuProgramTagOther},
        {"ps_5_0", kGpuProgramTagOther},         {"gs_4_0", kGpuProgramTagOther},
        {"gs_5_0", kGpuProgramTagOther},         {"hs_5_0", kGpuProgramTagOther},
        {"ds_5_0", kGpuProgramTagOther},         {"agal_vs", kGpuProgramTagOther},
        {"agal_ps", kGpuProgramTagOther},        {"metal_vs", kGpuProgramTagMetal},
        {"metal_fs", kGpuProgramTagMetal},
    };
    for (const TagEntry& entry : kTags)
    {
        const std::string_view tag(entry.text);
        if (text.substr(0, tag.size()) == tag)
        {
            if (tagLength != nullptr)
                *tagLength = tag.size();
            return entry.tag;
        }
    }
    if (tagLength != nullptr)
        *tagLength = 0;
    return kGpuProgramTagNone;
}

bool IsGpuProgramTagUsable(GpuProgramTag tag, int rendererCode, int apiLevel)
{
    const bool gles = rendererCode == kGfxRendererOpenGLES20 || rendererCode == kGfxRendererOpenGLES3x ||
                      rendererCode == kGfxRendererOpenGLCore;
    switch (tag)
    {
    case kGpuProgramTagGLES31AEP:
        return gles && apiLevel == 4;
    case kGpuProgramTagGLES31:
        return gles && (apiLevel == 3 || apiLevel == 4);
    case kGpuProgramTagGLES3:
        return gles && apiLevel >= 2 && apiLevel <= 4;
    case kGpuProgramTagGLES:
        return gles && apiLevel >= 1 && apiLevel <= 4;
    case kGpuProgramTagGL3x:
        return gles && apiLevel >= 6 && apiLevel <= 13;
    case kGpuProgramTagGL4x:
        return gles && apiLevel >= 11 && apiLevel <= 13;
    case kGpuProgramTagMetal:
        return rendererCode == kGfxRendererMetal;
    default:
        return false;
    }
}
