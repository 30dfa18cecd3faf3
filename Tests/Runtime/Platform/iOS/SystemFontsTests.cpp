// System fonts over the font catalog: matches by family with the trait
// flags of what was found, the records of a listing, and descriptors
// without a file.
#include "Platform/OS/FontCatalog.h"
#include "Runtime/Platform/iOS/SystemFonts.h"
#include "Tests/Runtime/Text/TestFontCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class SystemFontsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fonttest::UseTestFontCatalog()); }
};

bool IsEmpty(const SystemFontRecord& record)
{
    return record.fontName.empty() && record.familyName.empty() && record.styleName.empty() && record.path.empty() &&
           record.bold == 0 && record.italic == 0;
}
} // namespace

TEST_F(SystemFontsTest, FamiliesMatchWithTheTraitsTheyHave)
{
    const SystemFontRecord boldItalic = FindSystemFont("Liberation Sans", true, true);
    EXPECT_EQ("Liberation Sans", boldItalic.familyName);
    EXPECT_EQ("LiberationSans-BoldItalic", boldItalic.fontName);
    EXPECT_EQ(1, boldItalic.bold);
    EXPECT_EQ(1, boldItalic.italic);
    EXPECT_NE(std::string::npos, boldItalic.path.find("LiberationSans-BoldItalic.ttf"));

    // No bold face: the best match, telling that it is not bold.
    const SystemFontRecord regular = FindSystemFont("DejaVu Sans", true, false);
    EXPECT_EQ("DejaVu Sans", regular.familyName);
    EXPECT_EQ(0, regular.bold);
    EXPECT_NE(std::string::npos, regular.path.find("DejaVuSans.ttf"));

    // A family the configuration binds as the same font answers for it.
    EXPECT_EQ("Liberation Sans", FindSystemFont("Arial", false, false).familyName);

    EXPECT_TRUE(IsEmpty(FindSystemFont("Nowhere Family", false, false)));
    EXPECT_TRUE(IsEmpty(FindSystemFont("", true, false)));
    EXPECT_TRUE(IsEmpty(FindSystemFont(nullptr, false, false)));
}

TEST_F(SystemFontsTest, TheListingHasEveryFontFamilyByFamily)
{
    const std::vector<SystemFontRecord> records = ListSystemFonts();
    ASSERT_EQ(5u, records.size());
    EXPECT_EQ("DejaVu Sans", records[0].familyName);
    for (size_t i = 1; i < records.size(); ++i)
    {
        EXPECT_EQ("Liberation Sans", records[i].familyName);
        EXPECT_FALSE(records[i].path.empty());
    }
    const auto bold = std::find_if(records.begin(), records.end(),
                                   [](const SystemFontRecord& r) { return r.fontName == "LiberationSans-Bold"; });
    ASSERT_NE(records.end(), bold);
    EXPECT_EQ(1, bold->bold);
    EXPECT_EQ(0, bold->italic);
}

TEST(SystemFonts, DescriptorsWithoutAFileOrTraits)
{
    OSFontDescriptor descriptor;
    descriptor.fontName = "Drawn";
    descriptor.familyName = "Drawn Family";
    descriptor.symbolicTraits = kOSFontTraitBold | kOSFontTraitItalic;
    SystemFontRecord record = SystemFontRecordFromDescriptor(descriptor);
    EXPECT_EQ("Drawn Family", record.familyName);
    EXPECT_TRUE(record.path.empty());
    EXPECT_EQ(0, record.bold); // no traits dictionary
    descriptor.hasTraits = true;
    descriptor.hasURL = true;
    descriptor.path = "/fonts/" + std::string(300, 'a') + ".ttf";
    record = SystemFontRecordFromDescriptor(descriptor);
    EXPECT_EQ(1, record.bold);
    EXPECT_EQ(1, record.italic);
    EXPECT_TRUE(record.path.empty()); // longer than the 255 bytes a path may take
    descriptor.path = "/fonts/a.ttf";
    EXPECT_EQ("/fonts/a.ttf", SystemFontRecordFromDescriptor(descriptor).path);
}

TEST(SystemFonts, FallbackNamesAreTheDevicesList)
{
    const char* const* names = GetFallbackSystemFontNames();
    int count = 0;
    while (names[count] != nullptr)
        ++count;
    EXPECT_EQ(9, count);
    EXPECT_STREQ(".LastResort", names[8]);
}
