#include "Runtime/Serialization/BuildSettings.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

using namespace transfertest;

namespace
{
class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectEngine({});
        settings =
            static_cast<BuildSettings*>(Produce(kClassIDBuildSettings, 0, kMemBaseObject, kCreateObjectInsertLocked));
        ASSERT_NE(settings, nullptr);
    }
    void TearDown() override { StopObjectEngine(); }

    BuildSettings* settings = nullptr;
};

Hash128 HashOf(uint8_t first, uint8_t last = 0)
{
    Hash128 hash;
    hash.hashData.bytes[0] = first;
    hash.hashData.bytes[15] = last;
    return hash;
}

ByteBuilder& AddHash(ByteBuilder& builder, const Hash128& hash)
{
    for (uint8_t byte : hash.hashData.bytes)
        builder.U8(byte);
    return builder;
}

TEST_F(BuildSettingsTest, AFreshManagerHasTheDefaultVersionAndFlags)
{
    EXPECT_EQ(settings->m_Version, "1.6.0");
    EXPECT_EQ(settings->GetDataVersionNumber(), VersionStringToNumber("1.6.0"));
    EXPECT_TRUE(settings->GetLevels().empty());
    EXPECT_TRUE(settings->hasShadows && settings->hasSoftShadows && settings->isDebugBuild &&
                settings->usesOnMouseEvents);
    EXPECT_FALSE(settings->hasClusterRendering);
    const Hash128 missing = settings->GetRuntimeClassHash(1);
    for (uint8_t byte : missing.hashData.bytes)
        EXPECT_EQ(byte, 0);
    EXPECT_EQ(settings->GetScriptHash(HashOf(7)), Hash128());
}

TEST_F(BuildSettingsTest, TheScenesGiveTheirDataFileNames)
{
    struct Case
    {
        std::vector<std::string> scenes;
        std::vector<std::string> levels;
        std::vector<std::string> scenesAfter;
    };
    const Case cases[] = {
        {{"Assets/Menu.scene", "Assets/Run.scene", "Assets/Shop.scene"},
         {"mainData", "level0", "level1"},
         {"Assets/Menu.scene", "Assets/Run.scene", "Assets/Shop.scene"}},
        {{}, {"mainData"}, {""}},
        {{"Only"}, {"mainData"}, {"Only"}},
    };
    for (const Case& c : cases)
    {
        settings->scenes = c.scenes;
        settings->m_Version = "2.3.1";
        settings->WakeAfterLoad(kAwakeFromLoader);
        EXPECT_EQ(settings->GetLevels(), c.levels);
        EXPECT_EQ(settings->scenes, c.scenesAfter);
        EXPECT_EQ(settings->GetDataVersionNumber(), VersionStringToNumber("2.3.1"));
    }
}

TEST_F(BuildSettingsTest, TheFlagsArePaddedBeforeTheVersion)
{
    settings->hasShadows = false;
    const Bytes bytes = WriteEntry(*settings);
    ByteBuilder expected;
    expected.U32(0).U32(0).U8(0).U8(1).U8(1).U8(1).U8(0).U8(0).U8(0).U8(0).Text("1.6.0").Text("");
    expected.U32(0).U32(0).U32(0);
    EXPECT_EQ(HexOf(bytes), HexOf(expected.bytes));
}

TEST_F(BuildSettingsTest, HashMapsReadOutOfOrderAreSortedForTheirLookups)
{
    ByteBuilder data;
    data.U32(1).Text("Assets/Run.scene").U32(0).U32(0x01010101).U8(1).U8(0).U8(0).U8(0);
    data.Text("1.2.3").Text("token");
    data.U32(2).U32(30);
    AddHash(data, HashOf(3));
    data.U32(5);
    AddHash(data, HashOf(1));
    // Keys compare by their first eight bytes first.
    data.U32(3);
    AddHash(data, HashOf(0, 9));
    AddHash(data, HashOf(0xA1));
    AddHash(data, HashOf(2));
    AddHash(data, HashOf(0xA2));
    AddHash(data, HashOf(0, 1));
    AddHash(data, HashOf(0xA3));
    data.U32(2).U32(11).U32(8);
    Bytes bytes = data.bytes;
    ASSERT_EQ(ReadEntry(*settings, bytes), bytes.size());
    EXPECT_EQ(settings->GetRuntimeClassHash(5), HashOf(1));
    EXPECT_EQ(settings->GetRuntimeClassHash(30), HashOf(3));
    EXPECT_EQ(settings->runtimeClassHashes.begin()->first, 5);
    EXPECT_EQ(settings->GetScriptHash(HashOf(2)), HashOf(0xA2));
    EXPECT_EQ(settings->GetScriptHash(HashOf(0, 1)), HashOf(0xA3));
    std::vector<uint8_t> keyOrder;
    for (const auto& entry : settings->scriptHashes)
        keyOrder.push_back(entry.second.hashData.bytes[0]);
    EXPECT_EQ(keyOrder, (std::vector<uint8_t>{0xA3, 0xA1, 0xA2}));
    EXPECT_EQ(settings->m_GraphicsAPIs, (std::vector<int>{11, 8}));
    EXPECT_EQ(settings->m_AuthToken, "token");

    // Written back in key order.
    BuildSettings& copy =
        *static_cast<BuildSettings*>(Produce(kClassIDBuildSettings, 0, kMemBaseObject, kCreateObjectInsertLocked));
    Bytes written = WriteEntry(*settings);
    ASSERT_EQ(ReadEntry(copy, written), written.size());
    EXPECT_EQ(HexOf(WriteEntry(copy)), HexOf(written));
    EXPECT_NE(HexOf(written), HexOf(bytes));

    Bytes cut = bytes;
    cut.resize_uninitialized(bytes.size() - 6);
    EXPECT_EQ(ReadEntry(copy, cut), size_t(-1));
}

TEST_F(BuildSettingsTest, TheTypeTreeNamesTheHashes)
{
    const std::vector<std::string> lines = TreeOf(*settings);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0 Base BuildSettings -1 0x8000 v2");
    auto contains = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(contains("1 hasClusterRendering bool 1 0x4000 v1"));
    EXPECT_TRUE(contains("1 runtimeClassHashes map -1 0x0 v1"));
    EXPECT_TRUE(contains("4 second Hash128 16 0x0 v1"));
    EXPECT_TRUE(contains("5 bytes[15] UInt8 1 0x0 v1"));
}
} // namespace
