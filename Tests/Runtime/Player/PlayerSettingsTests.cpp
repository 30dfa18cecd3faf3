/*
 * Pins down how PlayerSettings looks by default, in its type tree and in its stored bytes, and how
 * it corrects values that are out of range or outdated. SetUp makes a new settings object for each
 * test. The stream tests write it with WriteEntry and read the bytes into a second object from
 * CreateGameManager, not back into the source. A converting read from OldIdentifierLayout covers
 * data stored under an earlier field name.
 */
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Player/PlayerSettings.h"

#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <cstring>

using namespace playertest;

namespace
{
// targetResolution is the fourth field: the leading bool takes four bytes with its padding and the
// two fields after it the other eight.
constexpr size_t kTargetResolutionOffset = 12;

class PlayerSettingsTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        settings = &Create<PlayerSettings>(kPlayerSettings);
    }

    int32_t StoredInt(const Bytes& bytes, size_t offset)
    {
        int32_t value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }

    PlayerSettings* settings = nullptr;
};

// An old layout that still called the identifier by its first name.
struct OldIdentifierLayout
{
    int defaultScreenWidth = 640;
    std::string iPhoneBundleIdentifier = "com.example.runner";
    static const char* GetTypeString() { return "PlayerSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
        transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    }
};

TEST_F(PlayerSettingsTest, ResetGivesTheDefaults)
{
    EXPECT_EQ(settings->bundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(settings->bundleVersion, "1.0");
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
    EXPECT_EQ(settings->defaultScreenHeight, 768);
    EXPECT_EQ(settings->defaultScreenWidthWeb, 960);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 600);
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_EQ(settings->targetDevice, 2);
    EXPECT_EQ(settings->iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(settings->GetMobileRenderingPath(), 1);
    EXPECT_TRUE(settings->GetSubmitAnalytics());
    EXPECT_TRUE(settings->m_SupportedAspectRatios.m_Others);
    EXPECT_TRUE(settings->companyName.empty());
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_TRUE(settings->GetAutorotationAllowed(orientation)) << orientation;
    EXPECT_EQ(GetPlayerSettings(), settings);
}

// Valid orientations are 0 to 3, so 4 and -1 are the nearest values outside on either side. Both
// get false as well as a message.
TEST_F(PlayerSettingsTest, AnOrientationOutOfRangeIsReportedAndRefused)
{
    ConsoleCapture console;
    EXPECT_FALSE(settings->GetAutorotationAllowed(4));
    EXPECT_FALSE(settings->GetAutorotationAllowed(-1));
    EXPECT_EQ(console.CountOf("orientation out of range"), 2u);
}

TEST_F(PlayerSettingsTest, TheTypeTreeHas86FieldsInOrderAtVersion7)
{
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    std::vector<std::string> fields;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        // Depth 1 keeps the direct fields alone; the members inside AspectRatios or a vector lie
        // deeper and would shift the indices below.
        if (node.GetNode()->m_Depth == 1)
            fields.push_back(std::string(node.Name()) + " " + node.Type());
    }
    ASSERT_EQ(fields.size(), 86u);
    const std::vector<std::string> lines = TreeOf(*settings);
    EXPECT_EQ(lines[0], "0 Base PlayerSettings -1 0x8000 v7");
    EXPECT_EQ(lines[1], "1 AndroidProfiler bool 1 0x4000 v1") << "aligned after";
    // Positions count from 0, so a field inserted or removed ahead of a listed one moves it and
    // fails its check.
    const std::pair<size_t, const char*> spotChecks[] = {{0, "AndroidProfiler bool"},
                                                         {3, "targetResolution int"},
                                                         {8, "defaultCursor PPtr<Texture2D>"},
                                                         {9, "cursorHotspot Vector2f"},
                                                         {36, "Override IPod Music bool"},
                                                         {54, "xboxSpeechDB unsigned int"},
                                                         {61, "ps3SplashScreen PPtr<Texture2D>"},
                                                         {74, "m_SupportedAspectRatios AspectRatios"},
                                                         {77, "preloadedAssets vector"},
                                                         {85, "cloudEnabled bool"}};
    for (const auto& [index, expected] : spotChecks)
        EXPECT_EQ(fields[index], expected) << index;
}

TEST_F(PlayerSettingsTest, TheStoredTargetResolutionIsFixedUpInMemoryOnly)
{
    struct Case
    {
        int member, stored, after;
    };
    // The raw value is stored first and the object is fixed up afterwards: 1 is written as 1 and
    // becomes 6 in memory, 2 is written as 2 and becomes 0, while 3 and 6 stay. Reading the stored
    // bytes gives the same results.
    for (const Case& c : {Case{1, 1, 6}, Case{2, 2, 0}, Case{3, 3, 3}, Case{6, 6, 6}})
    {
        settings->targetResolution = c.member;
        Bytes bytes = WriteEntry(*settings);
        EXPECT_EQ(StoredInt(bytes, kTargetResolutionOffset), c.stored) << c.member;
        EXPECT_EQ(settings->targetResolution, c.after) << "the write leaves the fixed value";
        PlayerSettings& read = *static_cast<PlayerSettings*>(CreateGameManager(kClassIDPlayerSettings));
        ASSERT_EQ(ReadEntry(read, bytes), bytes.size());
        EXPECT_EQ(read.targetResolution, c.after) << c.member;
    }
}

TEST_F(PlayerSettingsTest, TheStreamFormRoundTrips)
{
    settings->companyName = "Quenmoor";
    settings->m_ActiveColorSpace = 1;
    settings->m_SupportedAspectRatios.m_5_4 = false;
    settings->preloadedAssets.resize(2);
    settings->cloudEnabled = true;
    Bytes written = WriteEntry(*settings);
    PlayerSettings& read = *static_cast<PlayerSettings*>(CreateGameManager(kClassIDPlayerSettings));
    ASSERT_EQ(ReadEntry(read, written), written.size());
    // Comparing the rewritten bytes covers all stored fields, not just those checked by name.
    EXPECT_EQ(HexOf(WriteEntry(read)), HexOf(written));
    EXPECT_EQ(read.companyName, "Quenmoor");
    EXPECT_FALSE(read.m_SupportedAspectRatios.m_5_4);
    Bytes cut = written;
    // Half the data ends inside the fields, and the read reports that with size_t(-1) instead of a
    // byte count.
    cut.resize_uninitialized(written.size() / 2);
    EXPECT_EQ(ReadEntry(read, cut), size_t(-1));
}

TEST_F(PlayerSettingsTest, TheAspectRatiosAreFiveBytesAndThreeOfPadding)
{
    AspectRatios ratios;
    ratios.m_5_4 = false;
    ratios.m_16_9 = false;
    const Bytes bytes = WriteWith([&](StreamWriteTransfer& transfer) { transfer.Transfer(ratios, "Base"); });
    // One byte per flag; the two zeros among the first five are the ratios switched off, and three
    // more bytes pad the five to the next multiple of four.
    EXPECT_EQ(HexOf(bytes), "01 00 01 00 01 00 00 00");
}

TEST_F(PlayerSettingsTest, TheOldIdentifierNameFillsTheCurrentField)
{
    OldIdentifierLayout old;
    // The layout supplies only two fields; bundleIdentifier has no entry under its own name, so
    // its new value can only come from iPhoneBundleIdentifier.
    convertingtest::ConvertIntoObject(old, *settings);
    EXPECT_EQ(settings->bundleIdentifier, "com.example.runner");
    EXPECT_EQ(settings->defaultScreenWidth, 640);
    EXPECT_EQ(settings->bundleVersion, "1.0") << "fields the data lacks keep their values";
}

TEST_F(PlayerSettingsTest, TheConsistencyCheckClampsPathAndColourSpace)
{
    struct Case
    {
        int path, space, pathAfter, spaceAfter;
    };
    // The ranges are 0 to 3 for the path and 0 to 1 for the colour space: 5 and 5 drop to 3 and 1,
    // -1 and -2 rise to 0, and 2 and 1 pass unchanged.
    for (const Case& c : {Case{5, 5, 3, 1}, Case{-1, -2, 0, 0}, Case{2, 1, 2, 1}})
    {
        settings->m_RenderingPath = c.path;
        settings->m_ActiveColorSpace = c.space;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_RenderingPath, c.pathAfter);
        EXPECT_EQ(settings->m_ActiveColorSpace, c.spaceAfter);
    }
    // The last case left m_ActiveColorSpace at 1, so the 0 comes from the device flag and not from
    // the setting.
    EXPECT_EQ(settings->GetEffectiveColorSpace(), 0) << "the device flag is off";
    EXPECT_EQ(PlayerSettings::ColorSpaceInUse(), 0);
    DestroyOneObject(settings);
    EXPECT_EQ(GetPlayerSettingsIfExists(), nullptr);
    EXPECT_EQ(PlayerSettings::ColorSpaceInUse(), -1);
}
} // namespace
