#pragma once
// The installed fonts as the dynamic fonts ask for them: the best match
// for a family with bold and italic wishes, every installed font, and the
// system's fallback names. Each answer names the font and the file that
// holds it; the font code loads the file itself.
#include <cstdint>
#include <string>
#include <vector>

struct OSFontDescriptor;

struct SystemFontRecord
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    // Empty when the font has no file (or its path does not fit 255 bytes).
    std::string path;
    uint8_t bold = 0;
    uint8_t italic = 0;
};

// The shared filling step: names, the file path and the two trait flags.
SystemFontRecord SystemFontRecordFromDescriptor(const OSFontDescriptor& descriptor);
// The empty record when no installed font carries the family.
SystemFontRecord FindSystemFont(const char* familyName, bool bold, bool italic);
// One record per font of every installed family, family by family.
std::vector<SystemFontRecord> ListSystemFonts();
// The device's fallback font names, null-terminated.
const char* const* GetFallbackSystemFontNames();
