#pragma once
// The installed fonts as font descriptors, over fontconfig: the best match
// for a family with symbolic traits, the families and the fonts of each.
// By default the catalog is the system's configuration; a test hands it a
// configuration text of its own (its font folders, aliases, cache folder).
// Every query is written to a journal that tests read. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

// Symbolic trait bits of a descriptor.
constexpr uint32_t kOSFontTraitItalic = 1;
constexpr uint32_t kOSFontTraitBold = 2;

struct OSFontDescriptor
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    // The font's file; absent for fonts that do not come from a file.
    bool hasURL = false;
    std::string path;
    bool hasTraits = false;
    uint32_t symbolicTraits = 0;
};

// The installed font whose family is `family` (or a family the
// configuration binds to it as the same font) closest to the traits;
// false when no installed font carries the family.
bool OSFontCatalogMatch(const char* family, uint32_t symbolicTraits, OSFontDescriptor& out);
// Family names in the catalog's order (sorted, each once).
std::vector<std::string> OSFontCatalogFamilyNames();
// The font names of one family, sorted.
std::vector<std::string> OSFontCatalogFontNames(const char* family);
// The descriptor of a font by its font name; false when unknown.
bool OSFontCatalogDescriptorForFontName(const char* fontName, OSFontDescriptor& out);

// Tests: a fontconfig configuration text replaces the system's (empty text:
// back to the system's). False when the text does not load.
bool OSFontCatalogUseConfiguration(const std::string& configurationText);
// The queries made so far ("match <family> <traits>", "families",
// "fonts <family>", "font <name>"), and clearing them.
const std::vector<std::string>& OSFontCatalogJournal();
void OSFontCatalogClearJournal();
// Releases the configuration (process end, tests).
void OSFontCatalogShutdown();
