/*
 * Turns the OS font catalogue's descriptors into plain records for the engine. The single-font
 * search and the full listing both go through SystemFontRecordFromDescriptor, so a path or trait
 * rule changed there applies to both.
 */
#include "Runtime/Platform/iOS/SystemFonts.h"

#include "Platform/OS/FontCatalog.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"

namespace
{
// The file-system representation goes into a buffer of 256 bytes.
constexpr size_t kMaxPathBytes = 255;
} // namespace

SystemFontRecord SystemFontRecordFromDescriptor(const OSFontDescriptor& descriptor)
{
    SystemFontRecord record;
    // A path of 255 bytes is kept and one of 256 is dropped; the names and traits are filled in
    // either way.
    if (descriptor.hasURL && descriptor.path.size() <= kMaxPathBytes)
        record.path = descriptor.path;
    record.familyName = descriptor.familyName;
    record.fontName = descriptor.fontName;
    record.styleName = descriptor.styleName;
    if (descriptor.hasTraits)
    {
        record.italic = uint8_t(descriptor.symbolicTraits & kOSFontTraitItalic);
        // Shifted down one place so that a bold trait at bit 1 is stored as 1 and not 2.
        record.bold = uint8_t((descriptor.symbolicTraits & kOSFontTraitBold) >> 1);
    }
    return record;
}

SystemFontRecord FindSystemFont(const char* familyName, bool bold, bool italic)
{
    const uint32_t traits = (italic ? kOSFontTraitItalic : 0u) | (bold ? kOSFontTraitBold : 0u);
    OSFontDescriptor match;
    if (familyName == nullptr || !OSFontCatalogMatch(familyName, traits, match))
        return SystemFontRecord();
    return SystemFontRecordFromDescriptor(match);
}

std::vector<SystemFontRecord> ListSystemFonts()
{
    std::vector<SystemFontRecord> records;
    for (const std::string& family : OSFontCatalogFamilyNames())
        for (const std::string& fontName : OSFontCatalogFontNames(family.c_str()))
        {
            OSFontDescriptor descriptor;
            // A name without a descriptor is skipped, so the list can be shorter than the
            // catalogue's names.
            if (OSFontCatalogDescriptorForFontName(fontName.c_str(), descriptor))
                records.push_back(SystemFontRecordFromDescriptor(descriptor));
        }
    return records;
}

const char* const* GetFallbackSystemFontNames()
{
    return GetFallbackFontNameList();
}
