/*
 * Program texts are recognised by the tag they start with, and that tag decides which renderer may
 * use them and which factory builds the program. FindGpuProgramTag does the recognising for both
 * the support check and creation, and IsTagUsable judges the tag against the renderer, its API
 * level and the capability record. The two factory pointers are shared state that starts null, so
 * a factory has to be registered before creation can return a program for its tags.
 * ExtractDefineBlock and ShaderChannelFromName stand apart: they only parse text and touch no
 * shared state.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"

#include <cctype>
#include <vector>

namespace
{
bool IsMarkerSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

GlslGpuProgramFactory s_GlslFactory = nullptr;
MetalGpuProgramFactory s_MetalFactory = nullptr;

// Desktop GL Core counts as part of the family, so a "!!GLES3" text can pass there when the
// capability record accepts GL ES 3.
bool IsGLESFamily(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Whether a text of the tag runs on the renderer; tags of no renderer here
// never do, texts without a tag are left to creation.
bool IsTagUsable(GpuProgramTag tag, int renderer, int level)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool gles = IsGLESFamily(renderer);
    switch (tag)
    {
    // True here only means not ruled out: creation still returns null for a Flash text or one
    // without a tag.
    case kGpuProgramTagNone:
    case kGpuProgramTagFlash:
        return true;
    // Either the level or the capability flag is enough. At level 3 a "!!GLES31" text passes by
    // its level, while "!!GLES31AEP" still needs acceptsGLES31.
    case kGpuProgramTagGLES31AEP:
        return gles && (level == 4 || caps.acceptsGLES31);
    case kGpuProgramTagGLES31:
        return gles && (level == 3 || level == 4 || caps.acceptsGLES31);
    case kGpuProgramTagGLES3:
        return gles && ((level >= 2 && level <= 4) || caps.acceptsGLES3);
    case kGpuProgramTagGLES:
        return gles && ((level >= 1 && level <= 4) || caps.acceptsGLES2);
    // No capability flag widens the two desktop tags. Their ranges overlap: level 8 takes only
    // "!!GL3x", level 11 takes both.
    case kGpuProgramTagGL3x:
        return gles && level >= 6 && level <= 13;
    case kGpuProgramTagGL4x:
        return gles && level >= 11 && level <= 13;
    case kGpuProgramTagMetal:
        return renderer == kGfxRendererMetal;
    default:
        return false;
    }
}

} // namespace

void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory)
{
    s_GlslFactory = factory;
}

void SetMetalGpuProgramFactory(MetalGpuProgramFactory factory)
{
    s_MetalFactory = factory;
}

bool IsProgramTextUnsupported(std::string_view text, int renderer, int apiLevel)
{
    if (renderer == kGfxRendererNull)
        return false;
    // Assembly tags are asked for here so that such a text is reported as unsupported; otherwise
    // it would count as untagged and pass.
    return !IsTagUsable(FindGpuProgramTag(text, nullptr, true), renderer, apiLevel);
}

bool IsProgramTextUnsupported(std::string_view text)
{
    // The device knows its desktop levels too; the capability record keeps
    // only the GL ES ones.
    GfxDevice* device = GetBackEndGfxDevice();
    if (device == nullptr)
        return IsProgramTextUnsupported(text, kGfxRendererNull, 0);
    return IsProgramTextUnsupported(text, device->GetRenderer(), device->GetApiLevel());
}

GpuProgram* CreateGpuProgramFromSource(const char* source, CreateGpuProgramOutput* output, int renderer, int apiLevel)
{
    // A string_view must not be built from a null pointer, so null is read as an empty text and
    // ends at the empty-string warning.
    const std::string_view text = source != nullptr ? std::string_view(source) : std::string_view();
    size_t tagLength = 0;
    // Assembly tags are left out, so a text starting with "!!ARBvp1.0" counts as untagged and ends
    // at the last warning below.
    const GpuProgramTag tag = FindGpuProgramTag(text, &tagLength);
    switch (tag)
    {
    case kGpuProgramTagGLES31AEP:
    case kGpuProgramTagGLES31:
    case kGpuProgramTagGLES3:
    case kGpuProgramTagGLES:
    case kGpuProgramTagGL3x:
    case kGpuProgramTagGL4x:
        // An unregistered factory and a text the renderer cannot use both give null without a
        // message.
        if (s_GlslFactory == nullptr || !IsTagUsable(tag, renderer, apiLevel))
            return nullptr;
        // The tag is cut off: "!!GLES3" has 7 characters, so the factory's view starts at
        // source[7]. It still points into the caller's string.
        return s_GlslFactory(text.substr(tagLength), output);
    case kGpuProgramTagMetal:
        if (s_MetalFactory == nullptr || renderer != kGfxRendererMetal)
            return nullptr;
        return s_MetalFactory(text, output);
    case kGpuProgramTagNone:
        break;
    default:
        return nullptr; // "!!GLSL", Direct3D and Flash texts
    }
    // Only the exact text matches; "!!error" followed by anything else gets the generic warning
    // instead.
    if (text == "!!error")
    {
        PrintConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    if (text.empty())
    {
        LogMessage("GpuProgram creation error: empty shader string", 0, __FILE__, __LINE__, kLogModeWarning);
        return nullptr;
    }
    const std::string start(text.substr(0, 10));
    const std::string message = "Failed to create a shader variant (starts with '" + start +
                                "'). You probably have precompiled shader asset from an old Orvex version.";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
    return nullptr;
}

GpuProgram* CreateGpuProgramFromSource(const char* text, CreateGpuProgramOutput* output)
{
    GfxDevice* device = GetBackEndGfxDevice();
    // Without a device the renderer is the null one, which no GL or Metal tag accepts, so tagged
    // texts give null.
    const int renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    const int level = device != nullptr ? device->GetApiLevel() : GetGraphicsCaps().apiLevel;
    return CreateGpuProgramFromSource(text, output, renderer, level);
}

// Finds each opening marker, then walks the "#if" and "#endif" positions after it until the depth
// is back at 0. For the name VERTEX, "A#ifdef VERTEX\nB#endif C" gives the section "\nB" and the
// rest "A C". An "#else" is not interpreted and stays in the body.
void ExtractDefineBlock(std::string_view name, std::string_view text, std::string& section, std::string* rest)
{
    // Both outputs are emptied before the text is read, so text must not be a view into either of
    // them.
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
        // The name must be followed by white space, or "#ifdef VERTEX" would also match "#ifdef
        // VERTEX2". A marker at the very end of the text does not count.
        while (open != std::string_view::npos &&
               (open + marker.size() >= text.size() || !IsMarkerSpace(text[open + marker.size()])))
            open = text.find(marker, open + 1);
        if (open == std::string_view::npos)
            break;
        const size_t bodyStart = open + marker.size();
        size_t position = bodyStart;
        int depth = 1;
        size_t close = std::string_view::npos;
        // The saved position may be the opening marker's own "#if" or an earlier one; counting it
        // would raise the depth once too often.
        if (nextIf != std::string_view::npos && nextIf < position)
            nextIf = text.find(kIf, position);
        while (depth > 0)
        {
            const size_t nextEndif = text.find(kEndif, position);
            if (nextEndif == std::string_view::npos)
                break;
            // "#if" is also the start of "#ifdef" and "#ifndef", so those nest too, whatever name
            // they test. It never matches inside "#endif".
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
        // Scanning resumes at the closing "#endif", which cannot match the marker, while restStart
        // already lies past it so that the directive is dropped from the rest.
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

// The result is the position in kNames, so the order of the names is part of the contract:
// "texcoord1" gives 4. Whole names are compared, so "TEXCOORD0" gives -1.
int ShaderChannelFromName(std::string_view name)
{
    static const char* const kNames[] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                         "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    std::string upper(name);
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 8; ++i)
        if (upper == kNames[i])
            return i;
    return -1;
}

GpuProgramTag FindGpuProgramTag(std::string_view text, size_t* tagLength, bool withAssembly)
{
    struct TagEntry
    {
        const char* text;
        GpuProgramTag tag;
    };
    // Compared as prefixes in this order: the longer GL ES tags first.
    static const TagEntry kTags[] = {
        {"!!GLSL", kGpuProgramTagGLSL},
        {"!!GLES31AEP", kGpuProgramTagGLES31AEP},
        {"!!GLES31", kGpuProgramTagGLES31},
        {"!!GLES3", kGpuProgramTagGLES3},
        {"!!GLES", kGpuProgramTagGLES},
        {"!!GL3x", kGpuProgramTagGL3x},
        {"!!GL4x", kGpuProgramTagGL4x},
        {"vs_2_0", kGpuProgramTagD3D},
        {"vs_3_0", kGpuProgramTagD3D},
        {"ps_2_0", kGpuProgramTagD3D},
        {"ps_3_0", kGpuProgramTagD3D},
        {"vs_4_0_level_9", kGpuProgramTagD3D},
        {"ps_4_0_level_9", kGpuProgramTagD3D},
        {"vs_dx11", kGpuProgramTagD3D},
        {"ps_dx11", kGpuProgramTagD3D},
        {"vs_4_0", kGpuProgramTagD3D},
        {"vs_5_0", kGpuProgramTagD3D},
        {"ps_4_0", kGpuProgramTagD3D},
        {"ps_5_0", kGpuProgramTagD3D},
        {"gs_4_0", kGpuProgramTagD3D},
        {"gs_5_0", kGpuProgramTagD3D},
        {"hs_5_0", kGpuProgramTagD3D},
        {"ds_5_0", kGpuProgramTagD3D},
        {"agal_vs", kGpuProgramTagFlash},
        {"agal_ps", kGpuProgramTagFlash},
        {"metal_vs", kGpuProgramTagMetal},
        {"metal_fs", kGpuProgramTagMetal},
        {"!!ARBvp1.0", kGpuProgramTagAssembly},
        {"!!ARBfp1.0", kGpuProgramTagAssembly},
        {"3.0-!!ARBvp1.0", kGpuProgramTagAssembly},
        {"3.0-!!ARBfp1.0", kGpuProgramTagAssembly},
    };
    // The first match wins, so a tag must come before its own prefixes. With "!!GLES3" ahead of
    // "!!GLES31", a 3.1 text would get the wrong tag and leave a stray "1" in the source. The same
    // order gives "vs_4_0_level_9" its full length.
    for (const TagEntry& entry : kTags)
    {
        if (entry.tag == kGpuProgramTagAssembly && !withAssembly)
            continue;
        const std::string_view tag(entry.text);
        // substr stops at the end of the text, so a text shorter than the tag simply does not
        // match.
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
