// The quality profiles over the stand-in scene: the four presets, the
// device classification, applying a profile (the engine's values, the stored
// values, the crash guard around it, its change event), the start-up choice
// after a crash or from the saved level, the settings screen's steps and the
// profile's JSON form.
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Quality/QualityProfile.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

using OrvexEngine::AnisotropicFiltering;
using OrvexEngine::BlendWeights;
using OrvexEngine::FilterMode;
using Quenmoor::DetailSwitch;
using Quenmoor::DeviceSettings;
using Quenmoor::QualityPresets;
using Quenmoor::QualityProfile;
using Quenmoor::RunnerDetailMode;
using Quenmoor::TextureLimit;
using Quenmoor::WorldDetailLevel;
using System::String;

using Handler = DeviceSettings::QualityChangedHandler;

// Both key helpers ask DeviceSettings for the key instead of spelling it out, so the lookups
// follow a key whose text changes. The UTF-8 conversion is needed because the fake's preference
// map is keyed by std::string.
std::string Target()
{
    return DeviceSettings::TargetLevelKey()->ToUtf8();
}

std::string Previous()
{
    return DeviceSettings::PreviousLevelKey()->ToUtf8();
}

class QualityProfileTest : public gameworld::GameTest
{
protected:
    qualityfake::State& Engine() { return qualityfake::Get(); }
    // One surviving key is enough to make this true, so a false result means both are gone. It
    // looks only in the int map: a guard key held in otherKinds goes unseen, and the test of
    // foreign kinds checks that set separately.
    bool HasGuardKeys() { return Engine().preferences.count(Target()) || Engine().preferences.count(Previous()); }
};

TEST_F(QualityProfileTest, ThePresetsHoldTheTableOfTheFourLevels)
{
    // The row index is the level: the loop passes it to ProfileForLevel and compares it with the
    // profile's own level. Rows therefore have to stay in ascending order, and a fifth preset
    // would need a row, a new count and a new loop bound together.
    const struct
    {
        AnisotropicFiltering anisotropic;
        TextureLimit textureLimit;
        FilterMode filter;
        int32_t pixelLights;
        BlendWeights blend;
        float lodBias;
        RunnerDetailMode runner;
        DetailSwitch effect;
        DetailSwitch track;
        WorldDetailLevel world;
        float amount;
        DetailSwitch extra;
    } rows[] = {
        {AnisotropicFiltering::Disable, TextureLimit::Quarter, FilterMode::Bilinear, 0, BlendWeights::OneBone, 0.3f,
         RunnerDetailMode::Simple, DetailSwitch::Off, DetailSwitch::Off, WorldDetailLevel::Low, 0.5f,
         DetailSwitch::Off},
        {AnisotropicFiltering::Disable, TextureLimit::Full, FilterMode::Bilinear, 1, BlendWeights::TwoBones, 1.0f,
         RunnerDetailMode::Simple, DetailSwitch::On, DetailSwitch::On, WorldDetailLevel::Medium, 1.0f,
         DetailSwitch::On},
        {AnisotropicFiltering::Disable, TextureLimit::Full, FilterMode::Bilinear, 1, BlendWeights::TwoBones, 2.0f,
         RunnerDetailMode::Full, DetailSwitch::On, DetailSwitch::On, WorldDetailLevel::High, 1.0f, DetailSwitch::On},
        {AnisotropicFiltering::ForceEnable, TextureLimit::Full, FilterMode::Trilinear, 1, BlendWeights::TwoBones, 2.0f,
         RunnerDetailMode::Full, DetailSwitch::On, DetailSwitch::On, WorldDetailLevel::High, 1.0f, DetailSwitch::On},
    };
    // A fatal check, because the loop below runs to a literal 4 and indexes a table of four rows.
    ASSERT_EQ(QualityPresets::PresetCount(), 4);
    for (int32_t level = 0; level < 4; ++level)
    {
        const auto& row = rows[level];
        QualityProfile* p = QualityPresets::ProfileForLevel(level);
        EXPECT_EQ(p->level, level);
        // Only the presence of a name is pinned, so the text can change without touching the
        // table.
        EXPECT_FALSE(String::IsNullOrEmpty(p->name)) << level;
        EXPECT_EQ(p->anisotropicFiltering, row.anisotropic) << level;
        EXPECT_EQ(p->masterTextureLimit, row.textureLimit) << level;
        EXPECT_EQ(p->textureFilterMode, row.filter) << level;
        EXPECT_EQ(p->pixelLightCount, row.pixelLights) << level;
        EXPECT_EQ(p->blendWeights, row.blend) << level;
        // Floats are compared exactly: the preset has to hold the very same 0.3f, and one that
        // arrived at its bias by arithmetic could miss it by a rounding step.
        EXPECT_EQ(p->lodBias, row.lodBias) << level;
        EXPECT_EQ(p->runnerDetailMode, row.runner) << level;
        EXPECT_EQ(p->effectDetail, row.effect) << level;
        EXPECT_EQ(p->trackDetail, row.track) << level;
        EXPECT_EQ(p->worldDetailLevel, row.world) << level;
        EXPECT_EQ(p->effectAmount, row.amount) << level;
        EXPECT_EQ(p->extraDetail, row.extra) << level;
    }
    // Levels outside 0 to 3 take the nearest preset; callers get copies and
    // the highest preset is the preset itself.
    EXPECT_EQ(QualityPresets::ProfileForLevel(-3)->level, 0);
    EXPECT_EQ(QualityPresets::ProfileForLevel(7)->level, 3);
    QualityProfile* copy = QualityPresets::ProfileForLevel(3);
    // Level 3 is also the highest preset, so if ProfileForLevel handed out the shared object, this
    // 9.0 would show up in HighestPreset, which must still read 2.0.
    copy->lodBias = 9.0f;
    EXPECT_EQ(QualityPresets::HighestPreset()->lodBias, 2.0f);
    // Pointers are compared here, not fields: two calls give the same object, so a write through
    // it would change the preset for everyone.
    EXPECT_EQ(QualityPresets::HighestPreset(), QualityPresets::HighestPreset());
    // Again by pointer: the second-tier default carries level 1 but is not the level 1 preset
    // itself.
    EXPECT_NE(QualityPresets::DefaultForSecondTier(), QualityPresets::Preset(1));
    EXPECT_EQ(QualityPresets::DefaultForSecondTier()->level, 1);
}

TEST_F(QualityProfileTest, TheDeviceGenerationPicksThePreset)
{
    // Grouped by expected level, not by generation. The model text decides only within one
    // generation here: for 10002, "iPad5,1" gives 2 and "iPad5,2" gives 3, while 10001 with
    // "iPad5,1" gives 3. Values such as 0 and -1 land on the highest preset, not the lowest.
    const struct
    {
        int32_t generation;
        const char* model;
        int32_t level;
    } cases[] = {
        {1, "", 0},
        {5, "", 0},
        {9, "", 0},
        {12, "", 1},
        {10, "", 2},
        {11, "", 2},
        {14, "", 2},
        {15, "", 2},
        {16, "", 2},
        {19, "", 2},
        {20, "", 2},
        {23, "", 2},
        {28, "", 2},
        {13, "", 3},
        {17, "", 3},
        {29, "", 3},
        {0, "", 3},
        {-1, "", 3},
        {10002, "iPad5,1", 2},
        {10002, "iPad5,2", 3},
        {10001, "iPad5,1", 3},
    };
    for (const auto& c : cases)
    {
        // Both inputs are set for every case, since the fakes keep their state between iterations
        // and a model left from the case before could sway the next one.
        fakescene::Get().generation = c.generation;
        qualityfake::Get().deviceModel = c.model;
        EXPECT_EQ(QualityPresets::ClassifyDevice()->level, c.level) << c.generation << " " << c.model;
        // Automatic detection has to agree with the classifier for each row, so a rule added to
        // one and not the other fails here.
        EXPECT_EQ(QualityPresets::AutoDetect()->level, c.level) << c.generation;
    }
}

TEST_F(QualityProfileTest, ApplyingSetsTheEngineInOrderStoresEveryValueAndClampsTheEffectAmount)
{
    // Five fields are moved off the level 3 preset while the level stays 3 (lights 1 to 4, LOD
    // bias 2.0 to 1.5, world detail High to Minimal). An apply that looked the preset up again by
    // level would fail the checks below.
    QualityProfile* profile = QualityPresets::ProfileForLevel(3);
    profile->masterTextureLimit = TextureLimit::Eighth;
    profile->pixelLightCount = 4;
    profile->lodBias = 1.5f;
    profile->effectAmount = 1.7f;
    profile->worldDetailLevel = WorldDetailLevel::Minimal;
    ASSERT_TRUE(DeviceSettings::ApplyQuality(profile));

    // The log holds enumerations as their numbers: ForceEnable is 2, Eighth is 3, TwoBones is 2.
    // Comparing the whole vector also catches a repeated or additional setter. The LOD bias is
    // logged without its value, so the next check reads it from the state.
    EXPECT_EQ(Engine().qualityCalls,
              (std::vector<std::string>{"set_anisotropicFiltering 2", "set_masterTextureLimit 3",
                                        "set_pixelLightCount 4", "set_blendWeights 2", "set_lodBias"}));
    EXPECT_EQ(Engine().lodBias, 1.5f);
    QualityProfile* current = DeviceSettings::GetCurrent();
    EXPECT_EQ(DeviceSettings::GetLevel(), 3);
    // 1.7 is cut to the upper end of the range, 1.0.
    EXPECT_EQ(DeviceSettings::GetEffectAmount(), 1.0f);
    EXPECT_EQ(DeviceSettings::GetTextureFilterMode(), FilterMode::Trilinear);
    EXPECT_EQ(DeviceSettings::GetWorldDetailLevel(), WorldDetailLevel::Minimal);
    EXPECT_EQ(current->masterTextureLimit, TextureLimit::Eighth);
    EXPECT_EQ(current->pixelLightCount, 4);
    EXPECT_TRUE(String::Equals(DeviceSettings::GetName(), profile->name));
    // The profile given stays the caller's: the current one is its own.
    EXPECT_NE(current, profile);
    // The clamp worked on the applied copy: the caller's profile still holds the 1.7 it was given.
    EXPECT_EQ(profile->effectAmount, 1.7f);

    // Both amounts have to end at 0. NaN is the awkward one: it is neither below 0 nor above 1, so
    // a clamp made of those two comparisons alone would let it through.
    for (float amount : {-0.5f, NAN})
    {
        profile->effectAmount = amount;
        ASSERT_TRUE(DeviceSettings::ApplyQuality(profile));
        EXPECT_EQ(DeviceSettings::GetEffectAmount(), 0.0f) << amount;
    }
    // A null profile is answered with false, and the refusal leaves no guard key behind that the
    // next start would take for a crash.
    EXPECT_FALSE(DeviceSettings::ApplyQuality(nullptr));
    EXPECT_FALSE(HasGuardKeys());
}

TEST_F(QualityProfileTest, TheGuardHoldsBothLevelsWhileListenersRunAndIsGoneAfter)
{
    // Applied before the listener is added, so it gives a known old level of 1 without adding an
    // entry to the record.
    DeviceSettings::ApplyLevel(1);
    std::vector<std::string> seen;
    // The handler is made from a lambda without captures, so it reaches the local record through a
    // static pointer. That pointer is set anew on each run because the vector lives only as long
    // as the test.
    static std::vector<std::string>* s_Seen = nullptr;
    s_Seen = &seen;
    DeviceSettings::AddQualityChangedListener(Handler::Create(
        [](QualityProfile* old, QualityProfile* fresh)
        {
            std::map<std::string, int32_t>& prefs = qualityfake::Get().preferences;
            // Traced for 1 to 2: old 1, fresh 2, target key 2, previous key 1, and GetLevel
            // already answers 2, so the current profile is replaced before listeners are told. A
            // missing key would read as 0, since the map's operator[] inserts it.
            s_Seen->push_back(std::to_string(old->level) + ">" + std::to_string(fresh->level) + " guard " +
                              std::to_string(prefs[Target()]) + "," + std::to_string(prefs[Previous()]) + " current " +
                              std::to_string(DeviceSettings::GetLevel()));
            // A nested apply is refused.
            s_Seen->push_back(DeviceSettings::ApplyQuality(fresh) ? "nested" : "refused");
        }));
    // Taken after the set-up apply, so whatever that one saved is left out of the difference.
    const int32_t savesBefore = Engine().preferenceSaves;
    ASSERT_TRUE(DeviceSettings::ApplyQuality(QualityPresets::ProfileForLevel(2)));
    // Exactly two entries: the refused nested apply did not call the listener a second time.
    EXPECT_EQ(seen, (std::vector<std::string>{"1>2 guard 2,1 current 2", "refused"}));
    EXPECT_EQ(DeviceSettings::GetLevel(), 2);
    EXPECT_FALSE(HasGuardKeys());
    // The first save matters for the crash case: a guard that never reached storage would leave
    // ChooseAtStartup nothing to find after a listener brought the game down.
    EXPECT_EQ(Engine().preferenceSaves - savesBefore, 2); // written, then cleared
    // Left true, this flag would make later applies be refused like the nested one.
    EXPECT_FALSE(DeviceSettings::applying);
}

TEST_F(QualityProfileTest, AListenerThatFailsIsReportedAndTheApplyStillCompletes)
{
    // The raise happens in the middle of an apply, with the guard written. If it escaped
    // ApplyQuality, the keys would stay behind and the next start would revert a level that had
    // not crashed.
    DeviceSettings::AddQualityChangedListener(Handler::Create(
        [](QualityProfile*, QualityProfile*) { zelkor::Raise(zelkor::New<System::InvalidOperationException>()); }));
    EXPECT_TRUE(DeviceSettings::ApplyQuality(QualityPresets::ProfileForLevel(2)));
    EXPECT_EQ(DeviceSettings::GetLevel(), 2);
    EXPECT_FALSE(DeviceSettings::applying);
    EXPECT_FALSE(HasGuardKeys());
    // The return value stays true, so this one logged line is the only sign here that the listener
    // failed.
    EXPECT_EQ(ErrorLines().size(), 1u);
    // Later applies are not refused.
    DeviceSettings::ResetForTests();
    EXPECT_TRUE(DeviceSettings::ApplyQuality(QualityPresets::ProfileForLevel(0)));
}

TEST_F(QualityProfileTest, TheStartUpChoiceRevertsAfterACrashElseTakesTheSavedLevelOrTheDevice)
{
    // Generation 12 classifies to level 1. No row saves a level 1, so where there is no target
    // key, an applied 1 can only have come from the device.
    fakescene::Get().generation = 12;
    // The choice runs in this order: a target key means a crash and the previous level is taken,
    // or 0 if that is absent or equal to the target. Otherwise a saved level is used, clamped to 0
    // to 3 (7 gives 3, -3 gives 0). Otherwise the device decides. hasSaved is separate from the
    // number: -3 gives 0 with it and the device's 1 without it.
    const struct
    {
        int32_t target;   // -1: no key
        int32_t previous; // -1: no key
        bool hasSaved;
        int32_t saved;
        int32_t applied;
    } cases[] = {
        {3, 1, true, 3, 1},     // crashed going up from 1
        {2, 2, true, 3, 0},     // the same level: the lowest
        {2, -1, false, 0, 0},   // only the target key
        {-1, 1, true, 3, 3},    // a stray previous key is no crash
        {-1, -1, false, 0, 1},  // the device (generation 12)
        {-1, -1, false, -3, 1}, // a negative level without a saved one: the device
        {-1, -1, true, 7, 3},   {-1, -1, true, -3, 0}, {-1, -1, true, 2, 2},
    };
    for (const auto& c : cases)
    {
        // Starts each case from an empty map, so keys and values stored by the previous apply
        // cannot pass for this case's input.
        Engine().preferences.clear();
        if (c.target >= 0)
            Engine().preferences[Target()] = c.target;
        if (c.previous >= 0)
            Engine().preferences[Previous()] = c.previous;
        DeviceSettings::ChooseAtStartup(c.hasSaved, c.saved);
        EXPECT_EQ(DeviceSettings::GetLevel(), c.applied) << c.target << " " << c.previous << " " << c.saved;
        // The target key alone marks a crash, so it must be gone whichever branch ran, or the next
        // start would revert again.
        EXPECT_FALSE(Engine().preferences.count(Target())) << c.target;
    }
}

TEST_F(QualityProfileTest, AGuardKeyOfAnotherKindCountsAsAbsent)
{
    fakescene::Get().generation = 12;
    // A target of another kind: no crash, the saved level applies.
    Engine().otherKinds.insert(Target());
    // Makes the outcomes distinct: a foreign target taken for a crash from 1 would give 1, and so
    // would the device. Only the saved level gives 2.
    Engine().preferences[Previous()] = 1;
    DeviceSettings::ChooseAtStartup(true, 2);
    EXPECT_EQ(DeviceSettings::GetLevel(), 2);
    EXPECT_FALSE(HasGuardKeys());
    // The foreign entry has to be removed as well, and HasGuardKeys does not look in this set.
    EXPECT_TRUE(Engine().otherKinds.empty());
    // A previous level of another kind: unknown, so the lowest.
    Engine().preferences[Target()] = 3;
    // With an int target of 3 this is a crash, so the saved 2 is passed over. The unreadable
    // previous level is treated like a missing one and gives 0.
    Engine().otherKinds.insert(Previous());
    DeviceSettings::ChooseAtStartup(true, 2);
    EXPECT_EQ(DeviceSettings::GetLevel(), 0);
    // Stored ints at the ends of the range still read as ints.
    Engine().preferences[Target()] = std::numeric_limits<int32_t>::min();
    // A reader that used either extreme as its mark for "absent" would miss one of these keys.
    // Read properly, the target means a crash and the previous level is clamped to 3, whereas the
    // device would have given 1.
    Engine().preferences[Previous()] = std::numeric_limits<int32_t>::max();
    DeviceSettings::ChooseAtStartup(false, 0);
    EXPECT_EQ(DeviceSettings::GetLevel(), 3);
    EXPECT_FALSE(HasGuardKeys());
}

TEST_F(QualityProfileTest, TheCrashGuardIsClearedAndSavedBeforeTheRevertedLevelApplies)
{
    Engine().preferences[Target()] = 3;
    Engine().preferences[Previous()] = 1;
    DeviceSettings::ApplyLevel(3); // what the crashed run had current
    // The apply above ended by clearing both keys, so the crashed state is planted again. Without
    // this, start-up would see no crash and take the saved 3.
    Engine().preferences[Target()] = 3;
    Engine().preferences[Previous()] = 1;
    static std::string s_Guard;
    DeviceSettings::AddQualityChangedListener(Handler::Create(
        [](QualityProfile* old, QualityProfile*)
        {
            std::map<std::string, int32_t>& prefs = qualityfake::Get().preferences;
            // The apply's own guard: the reverted level over the last one.
            s_Guard = std::to_string(prefs[Target()]) + "," + std::to_string(prefs[Previous()]) + " from " +
                      std::to_string(old->level);
        }));
    DeviceSettings::ChooseAtStartup(true, 3);
    // The keys seen by the listener are those of the reverting apply: target 1, previous 3. Left
    // over from the crashed run, they would read 3,1.
    EXPECT_EQ(s_Guard, "1,3 from 3");
    EXPECT_EQ(DeviceSettings::GetLevel(), 1);
    EXPECT_FALSE(HasGuardKeys());
}

TEST_F(QualityProfileTest, TheSettingsScreenStepsEachFieldByItsRule)
{
    using Rule = int32_t (*)(int32_t);
    // The steps are not all plain increments. The texture limit counts down (0, 3, 2, 1, 0) and
    // sends strays to 1. The filter goes 0, 1, 2 and then back to 1, never to 0. Blend weights run
    // 1, 2, 4, so 3 counts as a stray. The remaining rules wrap to 0 and send strays there too.
    const struct
    {
        const char* field;
        // The rules take and return raw ints, so values outside the enumerations can be fed in and
        // one loop can drive them all.
        Rule rule;
        std::vector<std::pair<int32_t, int32_t>> steps;
    } cases[] = {
        {"anisotropic", &QualityPresets::NextAnisotropicFiltering, {{0, 1}, {1, 2}, {2, 0}, {5, 0}, {-1, 0}}},
        {"textureLimit", &QualityPresets::NextMasterTextureLimit, {{0, 3}, {3, 2}, {2, 1}, {1, 0}, {4, 1}, {-1, 1}}},
        {"filter", &QualityPresets::NextTextureFilterMode, {{0, 1}, {1, 2}, {2, 1}, {7, 1}}},
        {"blend", &QualityPresets::NextBlendWeights, {{1, 2}, {2, 4}, {4, 1}, {3, 1}, {0, 1}}},
        {"runner", &QualityPresets::NextRunnerDetailMode, {{0, 1}, {1, 2}, {2, 0}, {3, 0}}},
        {"switch", &QualityPresets::NextSwitch, {{0, 1}, {1, 0}, {2, 0}, {-1, 0}}},
        {"world", &QualityPresets::NextWorldDetailLevel, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {-1, 0}}},
    };
    for (const auto& c : cases)
        for (const auto& [from, to] : c.steps)
            EXPECT_EQ(c.rule(from), to) << c.field << " from " << from;
}

TEST_F(QualityProfileTest, CyclingTheRunnerDetailAndTogglingTheEffectDetailApplyACopy)
{
    DeviceSettings::ApplyLevel(2);
    // Level 2 starts at Full, which wraps round to 0; the next call gives 1. The return value is
    // the new mode as a number.
    EXPECT_EQ(DeviceSettings::CycleRunnerDetailMode(), 0);
    EXPECT_EQ(DeviceSettings::CycleRunnerDetailMode(), 1);
    // GetCurrent hands out the live profile, so an out-of-range mode can be planted straight into
    // it. The next cycle recovers to 0.
    DeviceSettings::GetCurrent()->runnerDetailMode = static_cast<RunnerDetailMode>(6);
    EXPECT_EQ(DeviceSettings::CycleRunnerDetailMode(), 0);

    const DetailSwitch start = DeviceSettings::GetEffectDetail();
    // Level 2 has the effect detail on, so two toggles give 0, then 1, and end where they began.
    EXPECT_EQ(DeviceSettings::ToggleEffectDetail(), 0);
    EXPECT_EQ(DeviceSettings::ToggleEffectDetail(), 1);
    EXPECT_EQ(DeviceSettings::GetEffectDetail(), start);
    // Each went through an apply: the level and the engine values stay.
    EXPECT_EQ(DeviceSettings::GetLevel(), 2);
    EXPECT_EQ(Engine().lodBias, 2.0f);
    // The settings screen's copy is its own.
    QualityProfile* copy = DeviceSettings::GetCurrentCopy();
    // Unlike GetCurrent above, a write here must not reach the applied profile, which keeps its
    // On.
    copy->trackDetail = DetailSwitch::Off;
    EXPECT_EQ(DeviceSettings::GetTrackDetail(), DetailSwitch::On);
}

TEST_F(QualityProfileTest, AProfileReadsBackWhatItWritesAndAbsentOrForeignValuesTakeTheDefaults)
{
    QualityProfile* profile = QualityPresets::ProfileForLevel(3);
    profile->masterTextureLimit = TextureLimit::Eighth;
    profile->effectAmount = 0.25f;
    String* json = profile->ToJson();
    // Enumerations are written by member name. The reader depends on it: further down, a bare
    // number in such a field is not accepted.
    EXPECT_NE(json->ToUtf8().find("\"Eighth\""), std::string::npos) << json->ToUtf8();
    EXPECT_NE(json->ToUtf8().find("\"ForceEnable\""), std::string::npos);

    QualityProfile* read = zelkor::New<QualityProfile>(json);
    EXPECT_TRUE(read->Equals(profile));
    // Level and name are checked on their own because Equals leaves them out and would pass even
    // if both were lost.
    EXPECT_EQ(read->level, 3);
    EXPECT_TRUE(String::Equals(read->name, profile->name));

    QualityProfile* fallback = zelkor::New<QualityProfile>();
    // The read succeeds although three of the four values are unusable: a number where a name
    // belongs, an unknown name and a null. Each bad field takes its default by itself, and the
    // plain integer level is still read.
    ASSERT_TRUE(fallback->FromJson(
        ZSTR("{\"masterTextureLimit\": 2, \"blendWeights\": \"Three\", \"effectDetail\": null, \"level\": 2}")));
    QualityProfile* defaults = zelkor::New<QualityProfile>();
    EXPECT_TRUE(fallback->Equals(defaults)); // a number or an unknown name is no member
    EXPECT_EQ(fallback->level, 2);
    // Pins the default itself, since the comparison of two profiles above would also pass if both
    // shared a different one.
    EXPECT_EQ(fallback->masterTextureLimit, TextureLimit::Half);
    EXPECT_FALSE(fallback->FromJson(ZSTR("[1, 2]")));
    EXPECT_FALSE(fallback->FromJson(ZSTR("not json")));
    EXPECT_FALSE(fallback->FromJson(nullptr));
    // An array at the root, broken text and null all return false and leave the profile as it was:
    // the level read earlier is still 2.
    EXPECT_EQ(fallback->level, 2);

    // Name and level are not compared; every other field is.
    defaults->name = ZSTR("other");
    defaults->level = 3;
    EXPECT_TRUE(QualityPresets::Equals(defaults, zelkor::New<QualityProfile>()));
    // The changed name and level stay in place, so the false result below comes from this one
    // field.
    defaults->extraDetail = DetailSwitch::On;
    EXPECT_FALSE(QualityPresets::Equals(defaults, zelkor::New<QualityProfile>()));
}

} // namespace
