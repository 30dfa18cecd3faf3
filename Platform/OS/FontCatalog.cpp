#include "Platform/OS/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <set>

namespace
{
FcConfig* g_Config = nullptr;
std::vector<std::string> g_Journal;

FcConfig* Config()
{
    if (g_Config == nullptr)
        g_Config = FcInitLoadConfigAndFonts();
    return g_Config;
}

std::string StringOf(FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(value);
}

OSFontDescriptor DescriptorOf(FcPattern* pattern)
{
    OSFontDescriptor descriptor;
    descriptor.fontName = StringOf(pattern, FC_POSTSCRIPT_NAME);
    descriptor.familyName = StringOf(pattern, FC_FAMILY);
    descriptor.styleName = StringOf(pattern, FC_STYLE);
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
    {
        descriptor.hasURL = true;
        descriptor.path = reinterpret_cast<const char*>(file);
    }
    int weight = 0;
    int slant = 0;
    const bool hasWeight = FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch;
    const bool hasSlant = FcPatternGetInteger(pattern, FC_SLANT, 0, &slant) == FcResultMatch;
    descriptor.hasTraits = hasWeight || hasSlant;
    if (hasWeight && weight >= FC_WEIGHT_BOLD)
        descriptor.symbolicTraits |= kOSFontTraitBold;
    if (hasSlant && slant != FC_SLANT_ROMAN)
        descriptor.symbolicTraits |= kOSFontTraitItalic;
    return descriptor;
}

// Runs a listing and hands each font's pattern to visit.
template <class Visit> void ListFonts(FcPattern* pattern, Visit visit)
{
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FILE, FC_WEIGHT, FC_SLANT,
                                            static_cast<char*>(nullptr));
    FcFontSet* fonts = Config() != nullptr ? FcFontList(Config(), pattern, objects) : nullptr;
    if (fonts != nullptr)
    {
        for (int i = 0; i < fonts->nfont; ++i)
            visit(fonts->fonts[i]);
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
}
} // namespace

bool OSFontCatalogMatch(const char* family, uint32_t symbolicTraits, OSFontDescriptor& out)
{
    g_Journal.push_back(std::string("match ") + (family != nullptr ? family : "") + " " +
                        std::to_string(symbolicTraits));
    out = OSFontDescriptor();
    if (family == nullptr || *family == '\0' || Config() == nullptr)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, (symbolicTraits & kOSFontTraitBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (symbolicTraits & kOSFontTraitItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    // The family is mandatory: only the requested family and those the
    // configuration names as the same font may answer, never the generic
    // defaults fontconfig appends to every request.
    std::vector<std::string> accepted;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
        if (value.type == FcTypeString && binding != FcValueBindingWeak)
            accepted.push_back(reinterpret_cast<const char*>(value.u.s));

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    bool found = false;
    FcChar8* matchedFamily = nullptr;
    for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
        for (const std::string& name : accepted)
            if (FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(name.c_str())) == 0)
                found = true;
    if (found)
        out = DescriptorOf(match);
    FcPatternDestroy(match);
    return found;
}

std::vector<std::string> OSFontCatalogFamilyNames()
{
    g_Journal.push_back("families");
    std::set<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    ListFonts(pattern,
              [&](FcPattern* font)
              {
                  std::string family = StringOf(font, FC_FAMILY);
                  if (!family.empty())
                      names.insert(family);
              });
    FcPatternDestroy(pattern);
    return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> OSFontCatalogFontNames(const char* family)
{
    g_Journal.push_back(std::string("fonts ") + (family != nullptr ? family : ""));
    std::set<std::string> names;
    if (family == nullptr)
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    ListFonts(pattern,
              [&](FcPattern* font)
              {
                  // Only the fonts whose own family it is, not those listing it as
                  // one of several names.
                  if (StringOf(font, FC_FAMILY) != family)
                      return;
                  std::string name = StringOf(font, FC_POSTSCRIPT_NAME);
                  if (!name.empty())
                      names.insert(name);
              });
    FcPatternDestroy(pattern);
    return std::vector<std::string>(names.begin(), names.end());
}

bool OSFontCatalogDescriptorForFontName(const char* fontName, OSFontDescriptor& out)
{
    g_Journal.push_back(std::string("font ") + (fontName != nullptr ? fontName : ""));
    out = OSFontDescriptor();
    if (fontName == nullptr || *fontName == '\0')
        return false;
    bool found = false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(fontName));
    ListFonts(pattern,
              [&](FcPattern* font)
              {
                  // The same font may be listed from several files: the first wins.
                  if (!found)
                  {
                      out = DescriptorOf(font);
                      found = true;
                  }
              });
    FcPatternDestroy(pattern);
    return found;
}

bool OSFontCatalogUseConfiguration(const std::string& configurationText)
{
    FcConfig* config = nullptr;
    if (configurationText.empty())
    {
        config = FcInitLoadConfigAndFonts();
    }
    else
    {
        config = FcConfigCreate();
        if (config == nullptr)
            return false;
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(configurationText.c_str()),
                                            FcTrue) ||
            !FcConfigBuildFonts(config))
        {
            FcConfigDestroy(config);
            return false;
        }
    }
    if (config == nullptr)
        return false;
    if (g_Config != nullptr)
        FcConfigDestroy(g_Config);
    g_Config = config;
    return true;
}

const std::vector<std::string>& OSFontCatalogJournal()
{
    return g_Journal;
}

void OSFontCatalogClearJournal()
{
    g_Journal.clear();
}

void OSFontCatalogShutdown()
{
    if (g_Config != nullptr)
        FcConfigDestroy(g_Config);
    g_Config = nullptr;
    g_Journal.clear();
}
