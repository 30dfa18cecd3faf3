/*
 * Drives a QualitySettings manager through reset, loading, the consistency check, the setters and
 * serialization, and reads the results back from a fake that stands in for both the textures and
 * the LOD groups. The fixture registers that fake before it creates the manager, because creation
 * already wakes the manager and applies its current level. Loading takes two steps: a read fills
 * the fields, then WakeAfterLoad picks the level and applies it. The user defaults outlive a
 * single test, so the fixture reloads them on the way in and empties them on the way out.
 */
#include "Runtime/Player/QualitySettings.h"

#include "Platform/OS/PreferencesStore.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

using namespace playertest;

namespace
{
// What applying a level hands to the textures and the LOD groups.
struct AppliedTargets final : PlayerTextures, PlayerLODGroups
{
    void SetGlobalAnisotropyMode(int mode) override { anisotropy = mode; }
    void SetGlobalTextureLimit(int limit, bool) override { textureLimit = limit; }
    void SetLODBias(float bias) override { lodBias = bias; }
    void SetMaximumLODLevel(int level) override { maximumLODLevel = level; }

    // No test expects -1 in these fields, so a value that was never applied cannot pass for one
    // that was.
    int anisotropy = -1;
    int textureLimit = -1;
    float lodBias = -1.0f;
    int maximumLODLevel = -1;
};

class QualitySettingsTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        SetPlayerTextures(&applied, "test");
        SetPlayerLODGroups(&applied, "test");
        // Has to come before Create, since waking the manager consults the stored preference when
        // it picks a level.
        GetStandardUserDefaults().Reload();
        quality = &Create<QualitySettings>(kQualitySettings);
    }
    void TearDown() override
    {
        // A preference left behind would choose the level in the next test.
        GetStandardUserDefaults().DeleteAll();
        ManagerTest::TearDown();
        // The fake is a member of this fixture, so it must be unregistered before the fixture is
        // destroyed.
        SetPlayerTextures(nullptr, nullptr);
        SetPlayerLODGroups(nullptr, nullptr);
    }

    TemporaryDataRoot root;
    AppliedTargets applied;
    QualitySettings* quality = nullptr;
};

// Version-4 data: the per-platform defaults before one current index.
struct Version4Layout
{
    // The four indices differ, so the current index after conversion tells which of them it came
    // from.
    int m_DefaultStandaloneQuality = 4;
    int m_DefaultWebPlayerQuality = 3;
    int m_DefaultMobileQuality = 1;
    int m_EditorQuality = 2;
    std::vector<QualitySetting> m_QualitySettings = std::vector<QualitySetting>(6);
    int m_StrippedMaximumLODLevel = 1;
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the data as older than the current form, which is version 5. The transfers below
        // follow the order of the old stream.
        transfer.SetVersion(4);
        TRANSFER(m_DefaultStandaloneQuality);
        TRANSFER(m_DefaultWebPlayerQuality);
        TRANSFER(m_DefaultMobileQuality);
        TRANSFER(m_EditorQuality);
        TRANSFER(m_QualitySettings);
        TRANSFER(m_StrippedMaximumLODLevel);
    }
};

TEST_F(QualitySettingsTest, ResetGivesSixLevelsFromFastestToFantastic)
{
    const std::vector<QualitySetting>& levels = quality->GetLevels();
    // Stops the test here if the count is wrong, because the loop indexes six levels without a
    // check.
    ASSERT_EQ(levels.size(), 6u);
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int budgets[] = {4, 16, 64, 256, 1024, 4096};
    const float biases[] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(levels[i].name, names[i]);
        EXPECT_EQ(levels[i].particleRaycastBudget, budgets[i]);
        // The float comparisons are exact, so the defaults must be these very values and not
        // merely close to them.
        EXPECT_EQ(levels[i].lodBias, biases[i]);
        EXPECT_EQ(levels[i].shadowCascade2Split, 0.33333334f);
        EXPECT_EQ(levels[i].shadowCascade4Split.x, 0.06666667f);
        EXPECT_EQ(levels[i].shadowCascade4Split.z, 0.46666667f);
    }
    EXPECT_EQ(levels[0].textureQuality, 1);
    EXPECT_EQ(levels[3].shadowResolution, 1);
    EXPECT_TRUE(levels[3].softVegetation);
    EXPECT_FALSE(levels[3].softParticles);
    EXPECT_EQ(levels[5].shadowCascades, 4);
    EXPECT_EQ(levels[4].antiAliasing, 2);
    // Index 5 is Fantastic, so the fake must have received that level's bias, the 2.0 at the end
    // of the table.
    EXPECT_EQ(quality->GetCurrentIndex(), 5);
    EXPECT_EQ(applied.lodBias, 2.0f) << "the wake-up applied the level";
    EXPECT_EQ(applied.anisotropy, 2);
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevelWithinTheList)
{
    struct Case
    {
        // With set true the preference wins over the stored index, otherwise the stored index
        // counts; either one is clamped to the list. With six levels, preference 9 gives 5 and -2
        // gives 0, preference 1 beats stored 4, and stored 17 without a preference gives 5.
        bool set;
        int preference;
        int stored;
        int current;
    };
    for (const Case& c :
         {Case{true, 9, 2, 5}, Case{true, -2, 2, 0}, Case{true, 1, 4, 1}, Case{false, 0, 3, 3}, Case{false, 0, 17, 5}})
    {
        if (c.set)
            GetStandardUserDefaults().SetInt(QualitySettings::kPreferenceKey, c.preference);
        else
            GetStandardUserDefaults().DeleteKey(QualitySettings::kPreferenceKey);
        Bytes bytes = WriteEntry(*quality);
        // The current index is the first field of the stream, so overwriting the first four bytes
        // plants any index, even one outside the list.
        std::memcpy(bytes.data(), &c.stored, 4);
        ASSERT_EQ(ReadEntry(*quality, bytes), bytes.size());
        quality->WakeAfterLoad(kAwakeFromLoader);
        EXPECT_EQ(quality->GetCurrentIndex(), c.current) << c.preference << " " << c.stored;
    }
}

TEST_F(QualitySettingsTest, TheConsistencyCheckClampsEveryLevel)
{
    struct Case
    {
        // Cascades and blend weights drop to the nearest of 1, 2 and 4 (3 becomes 2, 9 becomes 4),
        // with 0 raised to 1. Anti-aliasing drops to 0, 2, 4 or 8, so 6 becomes 4 and 1 becomes 0.
        // Texture quality is held to 0 to 10.
        int cascades, blendWeights, antiAliasing, textureQuality;
        float lodBias;
        int cascadesAfter, blendWeightsAfter, antiAliasingAfter, textureQualityAfter;
        float lodBiasAfter;
    };
    for (const Case& c : {Case{3, 3, 3, 12, -1.0f, 2, 2, 2, 10, 0.0f}, Case{9, 0, 6, -1, 0.0f, 4, 1, 4, 0, 0.0f},
                          Case{0, 7, 100, 5, 0.5f, 1, 4, 8, 5, 0.5f}, Case{2, 1, 1, 0, 1.0f, 2, 1, 0, 0, 1.0f}})
    {
        // Level 2 is not the current one, which is 5, so the check has to reach beyond the current
        // level. The reference stays usable because the check keeps a filled list in place.
        QualitySetting& level = quality->GetLevels()[2];
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.antiAliasing = c.antiAliasing;
        level.textureQuality = c.textureQuality;
        level.lodBias = c.lodBias;
        level.pixelLightCount = -3;
        level.shadowDistance = -1.0f;
        level.maximumLODLevel = 9;
        level.vSyncCount = -1;
        quality->CheckConsistency();
        EXPECT_EQ(level.shadowCascades, c.cascadesAfter) << c.cascades;
        EXPECT_EQ(level.blendWeights, c.blendWeightsAfter) << c.blendWeights;
        EXPECT_EQ(level.antiAliasing, c.antiAliasingAfter) << c.antiAliasing;
        EXPECT_EQ(level.textureQuality, c.textureQualityAfter);
        EXPECT_EQ(level.lodBias, c.lodBiasAfter);
        EXPECT_EQ(level.pixelLightCount, 0);
        EXPECT_EQ(level.shadowDistance, 0.0f);
        EXPECT_EQ(level.maximumLODLevel, 7);
        EXPECT_EQ(level.vSyncCount, 0);
    }
}

TEST_F(QualitySettingsTest, AnEmptyListBecomesOneGoodLevel)
{
    quality->GetLevels().clear();
    quality->CheckConsistency();
    ASSERT_EQ(quality->GetLevels().size(), 1u);
    EXPECT_EQ(quality->GetLevels()[0].name, "Good");
    // The index was 5 before the list was cleared, so the check has to bring it back into the
    // one-level list.
    EXPECT_EQ(quality->GetCurrentIndex(), 0);

    // Stored empty: the wake-up repairs the list before it selects a level.
    Bytes empty = ByteBuilder().U32(3).U32(0).U32(0).bytes;
    ASSERT_EQ(ReadEntry(*quality, empty), empty.size());
    // Reading leaves the list empty as stored; the repair belongs to the wake-up.
    EXPECT_TRUE(quality->GetLevels().empty());
    quality->WakeAfterLoad(kAwakeFromLoader);
    ASSERT_EQ(quality->GetLevels().size(), 1u);
    EXPECT_EQ(quality->GetCurrentIndex(), 0);
    // 1.0 is the bias of Good in the reset table, so the repaired level was also applied.
    EXPECT_EQ(applied.lodBias, 1.0f);
}

TEST_F(QualitySettingsTest, SettersStoreOnTheCurrentLevelAndApplyOnlyChanges)
{
    // This setter stores the raw value; the negative count lasts until the consistency check
    // raises it to 0.
    quality->SetPixelLightCount(-5);
    EXPECT_EQ(quality->GetCurrentLevel().pixelLightCount, -5);
    quality->CheckConsistency();
    EXPECT_EQ(quality->GetCurrentLevel().pixelLightCount, 0);

    // Plants a value no level holds. The current bias is already 2.0, so setting 2.0 again must
    // leave the 9 alone.
    applied.lodBias = 9.0f;
    quality->SetLODBias(2.0f);
    EXPECT_EQ(applied.lodBias, 9.0f) << "the same value applies nothing";
    quality->SetLODBias(1.25f);
    EXPECT_EQ(applied.lodBias, 1.25f);

    // Unlike the light count, these setters correct their input at once: 3 blend weights become 2
    // and anisotropic mode 7 becomes 3.
    quality->SetBlendWeights(3);
    EXPECT_EQ(quality->GetCurrentLevel().blendWeights, 2);
    quality->SetTextureQuality(3);
    EXPECT_EQ(applied.textureLimit, 3);
    quality->SetAnisotropicTextures(7);
    EXPECT_EQ(applied.anisotropy, 3);

    quality->SetShadowDistance(-4.0f);
    EXPECT_EQ(quality->GetShadowDistance(), 0.0f);
    quality->SetShadowDistance(33.0f);
    EXPECT_EQ(quality->GetShadowDistance(), 33.0f);

    quality->SetStrippedMaximumLODLevel(2);
    // Writing the field directly applies nothing, hence the explicit call below. The stripped
    // level acts as a floor: the level asks for 1 and 2 is applied.
    quality->GetCurrentLevel().maximumLODLevel = 1;
    quality->ApplyCurrentLevel();
    EXPECT_EQ(applied.maximumLODLevel, 2);
}

TEST_F(QualitySettingsTest, TheStreamFormIsTheIndexTheLevelsAndTheStrippedLevel)
{
    // The index stays 5 although one level is left, and the stream must store it unchanged.
    quality->GetLevels().resize(1);
    quality->GetLevels()[0].name = "One";
    const Bytes bytes = WriteEntry(*quality);
    // Index, count, the name (4 + 4 bytes), 80 bytes of values, stripped.
    ASSERT_EQ(bytes.size(), 4u + 4u + 8u + 80u + 4u);
    // Sixteen bytes print as 32 digits and 15 spaces, 47 characters. "One" is stored as its length
    // 3, three letters and one byte of padding.
    EXPECT_EQ(HexOf(bytes).substr(0, 47), "05 00 00 00 01 00 00 00 03 00 00 00 4f 6e 65 00");
    for (const ByteOrderCase& order : kByteOrderCases)
    {
        if (order.bigEndian)
            continue;
        Bytes copy = bytes;
        QualitySettings& read = *static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        ASSERT_EQ(order.read(read, copy, 0), copy.size());
        // Writing the new object again compares every stored field at once.
        EXPECT_EQ(HexOf(WriteEntry(read)), HexOf(bytes));
    }
    const std::vector<std::string> lines = TreeOf(*quality);
    EXPECT_EQ(lines[0], "0 Base QualitySettings -1 0x8000 v5");
    EXPECT_EQ(lines[1], "1 m_CurrentQuality int 4 0x800 v1");
    auto contains = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(contains("4 softVegetation bool 1 0x801 v1"));
    EXPECT_TRUE(contains("3 data QualitySetting -1 0x8800 v2"));
    EXPECT_TRUE(contains("1 m_StrippedMaximumLODLevel int 4 0x0 v1"));
}

TEST_F(QualitySettingsTest, Version4DataTakesTheMobileDefaultAndTheStandardNames)
{
    Version4Layout old;
    // The conversion is expected to replace these names with the standard ones.
    for (QualitySetting& level : old.m_QualitySettings)
        level.name = "renamed";
    convertingtest::ConvertIntoObject(old, *quality);
    EXPECT_EQ(quality->GetCurrentIndex(), 1);
    ASSERT_EQ(quality->GetLevels().size(), 6u);
    EXPECT_EQ(quality->GetLevels()[0].name, "Fastest");
    EXPECT_EQ(quality->GetLevels()[5].name, "Fantastic");
    EXPECT_EQ(quality->GetStrippedMaximumLODLevel(), 1);
    quality->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(quality->GetCurrentIndex(), 1) << "no preference set";
}
} // namespace
