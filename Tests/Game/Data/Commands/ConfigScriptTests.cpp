// Whole configuration scripts through the runner over the stand-in scene:
// the line format and its conditions, keyword registration, the closing
// next-check date, the configuration commands and the gift command.
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Data/Commands/ConfigCommands.h"
#include "Game/Data/Commands/PlayerGiftCommand.h"
#include "Game/Data/GameTuningData.h"

#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Analytics/SamplingHolder.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/GameDataSettings.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/InboxItem.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Pooling/SimplePools.h"
#include "Game/Settings/Behaviours/AssetSetLoader.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/SamplingRecords.h"
#include "Game/Data/Store/StoreProduct.h"
#include "Game/Store/StoreController.h"
#include "Game/Track/RegionManager.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Platform/Net/UrlConnection.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ConfigScriptTests
{
// A command that records what reaches it.
class RecordingCommand final : public Quenmoor::ConfigScriptCommand
{
    ZELKOR_CLASS(RecordingCommand, Quenmoor::ConfigScriptCommand)

public:
    void Ctor()
    {
        // The base constructor runs first because the two Add calls below use the keywords list,
        // which nothing in this class creates.
        ConfigScriptCommand::Ctor();
        keywords->Add(ZSTR("Record"));
        // Two keywords on one command give a plain line and a conditional one that share the same
        // counter. They also mean that registering a second instance clashes twice, which the
        // keyword test counts on.
        keywords->Add(ZSTR("RecordIf"));
        errorCode = 7;
    }
    // Returns true for whatever reaches it, so a failure reported for a recording line comes from
    // the checks made before Execute, not from the command itself.
    bool Execute(int32_t, Fields* fields) override
    {
        ++calls;
        // Field 0 is the row id and field 1 the keyword with its suffix still attached, so keeping
        // field 1 shows whether the suffix was cut only for the lookup or also in what the command
        // receives.
        lastField1 = (*fields)[1];
        return true;
    }
    bool UsesConditions(System::String* word) override
    {
        // Compares the cut keyword exactly, so Record answers false. That is why "1;Record;x"
        // style lines run with three fields, while a RecordIf line has to have five.
        return System::String::Equals(CutKeyword(word), ZSTR("RecordIf"));
    }

    // Neither field is set by Ctor. The tests read calls as starting from 0 on a new object, and
    // where one command serves several lines they compare differences.
    int32_t calls;
    System::String* lastField1;
};

} // namespace ConfigScriptTests

// The namespace and class name are repeated as strings here, so a rename of the type has to be
// carried over by hand.
ZELKOR_REGISTER_CLASS(ConfigScriptTests::RecordingCommand, "ConfigScriptTests", "RecordingCommand", "Game")
{
    using ConfigScriptTests::RecordingCommand;
    b.Sealed();
    ZELKOR_FIELD(calls, Public);
    ZELKOR_FIELD(lastField1, Public);
}

namespace
{

using namespace Quenmoor;
using ConfigScriptTests::RecordingCommand;
using OrvexEngine::PlayerPrefs;
using System::String;

// Gives each test a new data manager, a profile that gift lines can address, a new sampling record
// and an initialised inbox. Tests may replace or null the owners they find here, because SetUp
// builds these again for the next one. Preferences are cleared on both sides, since they are
// reached by key and not held by the fixture.
class ConfigScriptTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because everything below builds on its world. TearDown
        // mirrors this by calling the base last.
        GameTest::SetUp();
        // The malformed line test asks ShowedError for the popup of a failing run, so the error
        // screen has to be in place before a script runs.
        gameworld::InstallErrorUi();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>();
        // The tests go on using the raw profile pointer up to their last line. This handle is the
        // fixture's own hold on the same object, apart from the static localProfile.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        // Gift lines name their player in field 2, and this is the id they are matched against.
        // The gift tests show that PLAYER-ONE matches too, while someone-else does not.
        profile->userId = ZSTR("player-one");
        GameDataManager::localProfile = profile;
        // The next-check test needs both keys unset: it expects no next check after a plain run,
        // and 24 hours when no interval is kept. A value left by another test would break either.
        PlayerPrefs::DeleteKey(ConfigScriptRunner::NextCheckKey());
        PlayerPrefs::DeleteKey(ConfigScriptRunner::RefreshIntervalKey());
        SamplingHolder::SetConfig(zelkor::New<SamplingConfig>());
        // The inbox is a component on a made-up object and is initialised by hand here, before any
        // script line delivers to it. Inbox<T>() reads its categories afterwards.
        inbox = fakehierarchy::Make("Inbox")->AddComponent<CategorizedItemStore>();
        inbox->Init();
    }
    void TearDown() override
    {
        PlayerPrefs::DeleteKey(ConfigScriptRunner::NextCheckKey());
        PlayerPrefs::DeleteKey(ConfigScriptRunner::RefreshIntervalKey());
        System::DateTime::SetClock(nullptr, nullptr);
        // The limit test lowers the memory to 512, where GameDataLimit is capped at 5. Restoring
        // 1024 here keeps that cap out of later tests.
        gameworld::TheDevice().memory = 1024;
        GameTest::TearDown();
    }
    // Returns 0 when no line failed, otherwise the code of the first failing line. Skipped lines
    // and unknown keywords count as no failure.
    static int32_t Run(const char* script) { return ConfigScriptRunner::GetInstance()->RunScript(String::New(script)); }
    static ServicesConfig* Config() { return ServicesConfig::GetInstance(); }
    static SaveData* Save() { return GameDataManager::GetSaveData(); }
    // Splits at each semicolon and keeps empty fields, so "1;RecordIf;;{};p" gives five fields
    // with field 2 empty. JSON in a test line must therefore contain no semicolon.
    static ConfigScriptCommand::Fields* FieldsOf(const char* line) { return String::New(line)->Split(u';'); }
    static size_t Journaled(const std::string& prefix) { return ConfigJournal().With(prefix).size(); }
    // The inbox's items of one type, in category order.
    template <class T> std::vector<T*> Inbox()
    {
        // The list is built anew on each call and is ordered by category first, then by place
        // within the category. An index into it is thus not the order of delivery, and a result
        // taken before a further run doesn't show what that run adds.
        std::vector<T*> found;
        for (int32_t position = 0; position < inbox->categories->Length(); ++position)
            for (QueuedPopupItem* item : *inbox->ListAt(position))
                if (auto* typed = zelkor::As<T>(item))
                    found.push_back(typed);
        return found;
    }

    CategorizedItemStore* inbox = nullptr;
    PlayerProfile* profile;
    zelkor::Handle<PlayerProfile> keepProfile;
};

// ---- Lines -------------------------------------------------------------------

TEST_F(ConfigScriptTest, AKeywordWithARequirementSuffixReachesItsCommandWithField1Intact)
{
    // The command is registered with the same runner instance that Run uses, otherwise its keyword
    // would be unknown and calls would stay 0.
    ConfigScriptRunner* runner = ConfigScriptRunner::GetInstance();
    auto* command = zelkor::New<RecordingCommand>();
    runner->Register(command);
    EXPECT_EQ(Run("1;Record#{\"mn\": -1};x"), 0);
    EXPECT_EQ(command->calls, 1);
    EXPECT_EQ(command->lastField1->ToUtf8(), "Record#{\"mn\": -1}");
}

// "#": only a requirement that reads, names a condition and is not met skips
// the line. ":": a version above the data version (1.0 here) skips it; the
// applied row id has no say.
TEST_F(ConfigScriptTest, ALineIsSkippedOnlyForAnUnmetRequirementOrAVersionAboveTheDataVersion)
{
    ConfigScriptRunner* runner = ConfigScriptRunner::GetInstance();
    auto* command = zelkor::New<RecordingCommand>();
    runner->Register(command);
    // The lines below all carry row id 1, which is below 7. If the applied row id held lines back,
    // none of them would run.
    Save()->HighestAppliedRowId = 7;
    struct Case
    {
        const char* field1;
        bool runs;
    };
    const Case cases[] = {
        {"Record#{\"d\": {\"av\": \"999.0:-1\"}}", false},
        {"Record#{\"d\": {\"av\": \"0.5:-1\"}}", true},
        {"Record#{\"c\": {\"k\": 4, \"e\": 1}}", false},
        // A device record outside the compound requirement names no condition.
        {"Record#{\"av\": \"999.0:-1\"}", true},
        {"Record#not json", true},
        {"Record#{}", true},
        {"Record#", true},
        {"Record:1.0", true},
        {"Record:0.9.5", true},
        {"Record:1", true},
        {"Record:1.0.0.1", false},
        {"Record:5", false},
        {"Record:two", false},
    };
    for (const Case& c : cases)
    {
        // One command serves all cases, so each case looks at the difference and not at the total.
        const int32_t before = command->calls;
        // Expects 0 in both outcomes: a skipped line is not a failed one and raises no code.
        EXPECT_EQ(Run((std::string("1;") + c.field1 + ";x").c_str()), 0) << c.field1;
        EXPECT_EQ(command->calls - before, c.runs ? 1 : 0) << c.field1;
    }
    // Without a data manager there is no data version: every version runs.
    GameDataManager::instance = nullptr;
    const int32_t before = command->calls;
    EXPECT_EQ(Run("1;Record:9.0;x"), 0);
    // With the manager in place, 9.0 would be above 1.0 and the line skipped, as with Record:5. A
    // difference of 1 shows that the comparison is not made at all. This part stays last, because
    // the cases above need the manager.
    EXPECT_EQ(command->calls - before, 1);
}

TEST_F(ConfigScriptTest, AConditionalLineOfOtherThanFiveFieldsFailsWithoutExecute)
{
    // The command isn't registered: ConfigScriptCommand::Run takes it directly, so only the checks
    // shared by the commands are exercised and not the runner's own handling of field 1. The two
    // lines have four and six fields, one on each side of five.
    auto* command = zelkor::New<RecordingCommand>();
    for (const char* line : {"1;RecordIf;{};{}", "1;RecordIf;{};{};p;q"})
        EXPECT_FALSE(ConfigScriptCommand::Run(command, 1, FieldsOf(line))) << line;
    // Still 0, so the field count is judged before Execute and a command may rely on five fields
    // once it is called for a conditional line.
    EXPECT_EQ(command->calls, 0);
    // An empty requirement and a window without dates pass.
    EXPECT_TRUE(ConfigScriptCommand::Run(command, 1, FieldsOf("1;RecordIf;;{};p")));
    EXPECT_EQ(command->calls, 1);
    // Either condition unmet fails the line, also without Execute.
    EXPECT_FALSE(ConfigScriptCommand::Run(command, 1, FieldsOf("1;RecordIf;{\"av\": \"999.0:-1\"};{};p")));
    EXPECT_FALSE(ConfigScriptCommand::Run(command, 1, FieldsOf("1;RecordIf;{};{\"e\": 1};p")));
    // The count stays at the 1 left by the passing line, so both refused lines stopped before
    // Execute.
    EXPECT_EQ(command->calls, 1);
}

TEST_F(ConfigScriptTest, TwoCommandsWithOneKeywordKeepTheEarlierAndLogOnce)
{
    ConfigScriptRunner* runner = ConfigScriptRunner::GetInstance();
    // Called only for its effect: reading the error lines also empties them, so the reads that
    // follow see just what was logged since. The read of two lines below and the later empty one
    // depend on this.
    ErrorLines();
    auto* first = zelkor::New<RecordingCommand>();
    auto* second = zelkor::New<RecordingCommand>();
    runner->Register(first);
    EXPECT_TRUE(ErrorLines().empty());
    runner->Register(second);
    // Both keywords of the second are taken.
    EXPECT_EQ(ErrorLines().size(), 2u);
    // The lookup still gives the first command, so a clash leaves the earlier registration in
    // force and doesn't replace it.
    EXPECT_EQ(runner->FindCommand(ZSTR("Record")), first);
    // The fifteen commands register without a clash.
    runner->RegisterCommands();
    EXPECT_TRUE(ErrorLines().empty());
    // The two recording commands registered above are not among the 15. A command added to the
    // runner's own set changes this number.
    EXPECT_EQ(runner->commands->get_Count(), 15);
}

TEST_F(ConfigScriptTest, TheNextCheckIsLeftWithNeitherFlagAndMovedADayWithTheScheduledOne)
{
    ConfigScriptRunner* runner = ConfigScriptRunner::GetInstance();
    // An empty script has no lines but still goes through the closing steps, which the one
    // placement reload below shows.
    Run("");
    EXPECT_EQ(PlayerPrefs::GetStringOrEmpty(ConfigScriptRunner::NextCheckKey())->get_Length(), 0);
    EXPECT_EQ(Journaled("SetPlacementTable.ReloadWithOverrides"), 1u);

    runner->scheduledFlag = true;
    // Taken before the run, so the distance to the stored date is slightly more than 24 hours. The
    // integer division drops the excess and gives exactly 24.
    System::DateTime before = System::DateTime::get_Now();
    Run("");
    // The next check is kept as the decimal text of a DateTime's binary form, so it has to be
    // parsed as a 64-bit number and passed through FromBinary before its ticks can be used.
    int64_t binary = System::Int64::Parse(PlayerPrefs::GetStringOrEmpty(ConfigScriptRunner::NextCheckKey()));
    int64_t hours =
        (System::DateTime::FromBinary(binary).get_Ticks() - before.get_Ticks()) / System::TimeSpan::kTicksPerHour;
    EXPECT_EQ(hours, 24);

    // The message command's refresh interval sets the hours.
    EXPECT_EQ(Run("1;RefreshInterval;6.5"), 0);
    EXPECT_EQ(PlayerPrefs::GetStringOrEmpty(ConfigScriptRunner::RefreshIntervalKey())->ToUtf8(), "6.5");
    binary = System::Int64::Parse(PlayerPrefs::GetStringOrEmpty(ConfigScriptRunner::NextCheckKey()));
    int64_t minutes =
        (System::DateTime::FromBinary(binary).get_Ticks() - before.get_Ticks()) / System::TimeSpan::kTicksPerMinute;
    // 6.5 hours are 390 minutes. The range of one minute to each side allows for the time passed
    // since the first run, as before was taken ahead of it.
    EXPECT_GE(minutes, 389);
    EXPECT_LE(minutes, 391);

    // An interval that is no number of hours a date can be moved by is
    // refused with its code and the kept one stays: the scheduled runs
    // after it still set their next check.
    for (const char* line : {"1;RefreshInterval;NaN", "1;RefreshInterval;1e308", "1;RefreshInterval;-1e308",
                             "1;RefreshInterval;Infinity", "1;RefreshInterval;1e17"})
    {
        SCOPED_TRACE(line);
        ErrorLines();
        // Some of these parse as ordinary numbers and still can't move a date: 1e17 hours at
        // 3.6e10 ticks an hour is 3.6e27 ticks, far above the 9.2e18 a 64-bit count holds. The
        // range has to be judged as well as the parsing.
        EXPECT_EQ(Run(line), 1227);
        EXPECT_EQ(ErrorLines().size(), 1u);
        EXPECT_EQ(PlayerPrefs::GetStringOrEmpty(ConfigScriptRunner::RefreshIntervalKey())->ToUtf8(), "6.5");
        // With scheduledFlag set earlier, this run computes a date from the kept interval. If a
        // refused value had been stored, the harm would show here and not on the line that brought
        // it.
        EXPECT_EQ(Run(""), 0);
    }
}

TEST_F(ConfigScriptTest, AMalformedLineFailsWithItsCodeAndTheRunGoesOn)
{
    // A non-number, a short line and a second failure: the first code is
    // shown, the later lines and the closing refresh still run.
    EXPECT_EQ(Run("1;AdsIntervalA;;x\n2;RewardWeighted;2;Coins;1;50\n3;AdsIntervalA;;7\n4;EventReward;Type0\n"
                  "5;RewardIds;1;2"),
              1201);
    // Row 3 uses the same keyword as the failed row 1, and its 7 is stored, so a failure does not
    // block its keyword for the rest of the script.
    EXPECT_EQ(Config()->adIntervalA, 7);
    // An entry takes four fields after the count: kind, factor, weight and key. Row 2 stops after
    // the weight, so nothing is added, not even a partial entry.
    EXPECT_EQ(Config()->weightedEntries->get_Count(), 0);
    EXPECT_EQ(Config()->rewardIdList->get_Count(), 2);
    EXPECT_EQ(Journaled("SetPlacementTable.ReloadWithOverrides"), 1u);
    // The number moves to the last row's id, 5, although rows 1, 2 and 4 failed. A failed row does
    // not hold it back.
    EXPECT_EQ(Save()->lastOfferSequence, 5);
    EXPECT_TRUE(gameworld::ShowedError("popup 1201"));
}

TEST_F(ConfigScriptTest, EveryCommandFailsOrSkipsAShortLineWithoutRaising)
{
    ConfigScriptRunner* runner = ConfigScriptRunner::GetInstance();
    for (ConfigScriptCommand* command : *runner->commands)
        for (String* keyword : *command->GetKeywords())
            for (int32_t n = 0; n <= 3; ++n)
            {
                // Builds lines of two to five fields whose payload is all empty: n = 0 gives
                // "9;Keyword" and n = 3 gives "9;Keyword;;;". Commands that index into the fields
                // have to check the length first, whatever the keyword.
                std::string line = "9;" + keyword->ToUtf8();
                for (int32_t i = 0; i < n; ++i)
                    line += ";";
                bool changed = false;
                int32_t code = 0;
                // RunLine is called directly so that the closing steps don't run for each line.
                // The values it leaves in changed and code aren't compared, because some commands
                // fail such a line and others skip it.
                EXPECT_NO_THROW(runner->RunLine(String::New(line), changed, code)) << line;
            }
}

// ---- Configuration commands ------------------------------------------------------------

TEST_F(ConfigScriptTest, AdIntervalBStoresItsValueUnlessTheRequirementIsUnmet)
{
    Run("1;AdsIntervalB;;12");
    EXPECT_EQ(Config()->adIntervalB, 12);
    Run("2;AdsIntervalB;{\"av\": \"999.0:-1\"};12");
    // Here an unmet requirement doesn't leave the value alone: -1 replaces the 12 from row 1. This
    // differs from a requirement after "#" in field 1, which skips the whole line.
    EXPECT_EQ(Config()->adIntervalB, -1);
    Run("3;AdsIntervalB;{\"mn\": -1};4");
    EXPECT_EQ(Config()->adIntervalB, 4);
}

// The two interval lines are what the results' interstitial and the pause
// screen's count by; a line never run leaves the tuning's own values.
TEST_F(ConfigScriptTest, TheAdIntervalLinesSetTheIntervalsOfTheResultsAndThePauseInterstitials)
{
    // The starting values matter: both are 3, so the 5 and 0 below can only come from the lines.
    EXPECT_EQ(Quenmoor::GameTuningData::interstitialRunInterval, 3);
    EXPECT_EQ(Quenmoor::GameTuningData::pauseInterstitialInterval, 3);
    Run("1;AdsIntervalA;;5\n2;AdsIntervalB;;0");
    EXPECT_EQ(Quenmoor::GameTuningData::interstitialRunInterval, 5);
    // A 0 is stored as given and not taken for an empty field that would keep the 3.
    EXPECT_EQ(Quenmoor::GameTuningData::pauseInterstitialInterval, 0);
    Run("3;AdsIntervalB;{\"av\": \"999.0:-1\"};12\n4;AdsIntervalA;;x");
    EXPECT_EQ(Quenmoor::GameTuningData::pauseInterstitialInterval, -1);
    // Row 4 holds no number, so interval A keeps the 5 from row 1, while row 3's unmet requirement
    // has overwritten interval B.
    EXPECT_EQ(Quenmoor::GameTuningData::interstitialRunInterval, 5);
}

TEST_F(ConfigScriptTest, AMediationLineSetsTheManagerAndDefaultsTheRestOfTheNetworks)
{
    Dravik::AdMediationManager* manager = Dravik::AdMediationManager::get_Instance();
    // The keyword ends in 0, but the record says Interstitial. The limit follows the record, so
    // the interstitial limit becomes 3 and the rewarded one stays at 10.
    Run("1;AdsMediation0;{\"kind\": \"Interstitial\", \"resetLimit\": 3, "
        "\"networks\": {\"VideoZones\": {\"rewardedCap\": 5, \"rewardedWeight\": 7}}}");
    EXPECT_EQ(manager->interstitialResetLimit, 3) << "the record's kind picks the limit";
    EXPECT_EQ(manager->rewardedResetLimit, 10);
    // The record names a single network, yet all seven from 0 to 6 have settings afterwards. Code
    // that looks one up after a first line can count on an entry.
    for (int32_t network = 0; network <= 6; ++network)
        EXPECT_TRUE(manager->HasSettings(network)) << network;
    // VideoZones is network 2. The next line addresses the same entry by the text "2", so a record
    // may use either the name or the number.
    Dravik::AdNetworkSettings* zones = manager->FindSettings(2);
    EXPECT_EQ(zones->rewardedCap, 5);
    EXPECT_EQ(zones->rewardedWeight, 7);
    EXPECT_EQ(zones->rewardedAvailability, -1) << "a first record goes in as read";
    Dravik::AdNetworkSettings* spaces = manager->FindSettings(0);
    EXPECT_TRUE(spaces->rewardedOn);
    EXPECT_EQ(spaces->rewardedWeight, -1);

    // The interstitial line merges its kind's values into the entry there.
    Run("2;AdsMediation1;{\"networks\": {\"2\": {\"intCap\": 4, \"intWeight\": 9}}}");
    // zones was fetched before this line ran and still shows the new values, so the merge writes
    // into the existing entry and doesn't put another object in its place.
    EXPECT_EQ(zones->interstitialCap, 4);
    EXPECT_EQ(zones->interstitialWeight, 9);
    EXPECT_EQ(zones->interstitialAvailability, 1);
    EXPECT_EQ(zones->rewardedWeight, 7);

    // An unmet requirement or an unreadable record changes no limit.
    Run("3;AdsMediation0;{\"requirement\": {\"av\": \"999.0:-1\"}, \"resetLimit\": 1}");
    Run("4;AdsMediation0;not json");
    // Row 3 carries a limit of 1 and row 4 can't be read. The limits 10 and 3 are those left by
    // row 1, so neither row got as far as storing anything.
    EXPECT_EQ(manager->rewardedResetLimit, 10);
    EXPECT_EQ(manager->interstitialResetLimit, 3);
}

TEST_F(ConfigScriptTest, TheLimitIsCappedAtFiveOnSmallDevicesAndANonNumberChangesNothing)
{
    gameworld::TheDevice().memory = 512;
    EXPECT_EQ(Run("1;GameDataLimit;12"), 0);
    // The same 12 is stored as 5 at 512 of memory and as 12 at 1024, so the cap depends on the
    // device and not on the line.
    EXPECT_EQ(Config()->limitedCount, 5);
    gameworld::TheDevice().memory = 1024;
    Run("2;GameDataLimit;12");
    EXPECT_EQ(Config()->limitedCount, 12);
    // A value that is no number returns 0 here and keeps the 12, unlike AdsIntervalA, where it
    // fails with 1201.
    EXPECT_EQ(Run("3;GameDataLimit;many"), 0);
    EXPECT_EQ(Config()->limitedCount, 12);
}

TEST_F(ConfigScriptTest, TheEventRewardIsCappedByItsKind)
{
    // The premium kind (1) is capped at 10, kind 0 at 1000, others not; an
    // unknown name reads as kind 0.
    struct Case
    {
        const char* line;
        int32_t kind;
        int32_t amount;
    };
    // The cap is an upper limit and not a fixed amount: with Type1, 50 becomes 10 but 5 stays 5.
    // The cap goes by the kind as read, so "nothing" falls back to kind 0 and its 5000 becomes
    // 1000.
    const Case cases[] = {
        {"1;EventReward;Type1;50", 1, 10},       {"2;EventReward;Type1;5", 1, 5},
        {"3;EventReward;Type0;5000", 0, 1000},   {"4;EventReward;ProfileBonus;5000", 8, 5000},
        {"5;EventReward;nothing;5000", 0, 1000},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.line), 0) << c.line;
        EXPECT_EQ(Config()->rewardKind, c.kind) << c.line;
        EXPECT_EQ(Config()->rewardAmount, c.amount) << c.line;
    }
}

TEST_F(ConfigScriptTest, StreakRewardsReadWholePairsOnly)
{
    // The fields after the kind are read two at a time as amount and text, so 10;a;20;b gives two
    // rewards.
    Run("1;ChallengeStreakRewards;ProfileBonus;10;a;20;b");
    EXPECT_EQ(Config()->streakRewardKind, 8);
    ASSERT_EQ(Config()->streakRewardAmounts->get_Count(), 2);
    EXPECT_EQ(Config()->streakRewardAmounts->get_Item(1), 20);
    EXPECT_EQ(Config()->streakRewardTexts->get_Item(1)->ToUtf8(), "b");
    Run("2;ChallengeStreakRewards;ProfileBonus;10;a;20");
    // The 20 has no text after it and is dropped, which leaves one pair. The count is 1 and not 3,
    // so a new line replaces the earlier rewards and does not add to them.
    ASSERT_EQ(Config()->streakRewardAmounts->get_Count(), 1);
    EXPECT_EQ(Config()->streakRewardAmounts->get_Item(0), 10);
    EXPECT_EQ(Config()->streakRewardTexts->get_Item(0)->ToUtf8(), "a");
    // A lone amount makes no whole pair at all, and a line without any pair fails.
    EXPECT_EQ(Run("3;ChallengeStreakRewards;ProfileBonus;10"), 1211);
}

TEST_F(ConfigScriptTest, WeightedEntriesClampTheirWeightAndSkipAZeroFactor)
{
    EXPECT_EQ(Run("1;RewardWeighted;2;coins;1.5;150;first;Gems;0;50;second"), 0);
    // The line announces two entries. The first has its weight of 150 cut to 100, and the second
    // has a factor of 0 and is left out, so one remains. The lower-case "coins" still reads as
    // kind 0.
    ASSERT_EQ(Config()->weightedEntries->get_Count(), 1);
    WeightedEntry* entry = Config()->weightedEntries->get_Item(0);
    EXPECT_EQ(entry->kind, 0);
    EXPECT_EQ(entry->weight, 100);
    EXPECT_EQ(entry->key->ToUtf8(), "first");
    EXPECT_EQ(Run("2;RewardWeighted;0"), 1231);
}

TEST_F(ConfigScriptTest, UnknownKeywordsFailInAnalyticsAreLoggedInRewardEventAndInboxAndPassElsewhere)
{
    struct Case
    {
        ConfigScriptCommand* command;
        bool result;
        size_t errors;
    };
    // Execute is called directly with a keyword the command doesn't have, which the runner's
    // lookup would not hand it. Each row holds the expected return value and the number of error
    // lines. Only the analytics command returns false, and a command that passes the line silently
    // has 0 errors.
    const Case cases[] = {
        {zelkor::New<AnalyticsConfigCommand>(), false, 1}, {zelkor::New<RewardConfigCommand>(), true, 1},
        {zelkor::New<EventConfigCommand>(), true, 1},      {zelkor::New<InboxItemCommand>(), true, 1},
        {zelkor::New<AdsConfigCommand>(), true, 0},        {zelkor::New<GameDataCommand>(), true, 0},
        {zelkor::New<ChallengeConfigCommand>(), true, 0},  {zelkor::New<ContentCatalogCommand>(), true, 0},
    };
    for (const Case& c : cases)
    {
        ErrorLines();
        EXPECT_EQ(c.command->Execute(1, FieldsOf("1;NoSuchKeyword;x")), c.result);
        EXPECT_EQ(ErrorLines().size(), c.errors);
    }
}

TEST_F(ConfigScriptTest, AKeywordNoCommandHasIsKeptOnceAndTheScriptRunsOn)
{
    auto* unknown = ConfigScriptRunner::GetInstance()->unknownKeywords;
    // The list is read by index below, so it is emptied first.
    unknown->Clear();
    EXPECT_EQ(Run("1;NewerKeyword;x\n2;NewerKeyword#{}\n3;OtherKeyword;y"), 0);
    // Three rows leave two entries: the "#{}" suffix is cut before the keyword is kept, so rows 1
    // and 2 name the same one. The keywords stay in the order they were first met.
    ASSERT_EQ(unknown->get_Count(), 2);
    EXPECT_EQ(unknown->get_Item(0)->ToUtf8(), "NewerKeyword");
    EXPECT_EQ(unknown->get_Item(1)->ToUtf8(), "OtherKeyword");
}

TEST_F(ConfigScriptTest, AnalyticsLinesSetTheSamplingRecordAndTheEventSwitches)
{
    Run("1;AnalyticsSampling;{\"enabled\": true, \"max\": 50}");
    ASSERT_NE(SamplingHolder::config, nullptr);
    EXPECT_EQ(SamplingHolder::config->bucketMax, 50);
    EXPECT_TRUE(SamplingHolder::active);
    Run("2;AnalyticsEventSampling;{\"id\": 3, \"groups\": [{\"id\": 1, \"ranges\": [\"1-9\"]}]}");
    ASSERT_TRUE(SamplingHolder::eventRecords->ContainsKey(3));
    // The range "1-9" belongs to group 1 and 5 lies inside it. Reading the group back shows that
    // the range text was parsed and not just stored.
    EXPECT_EQ(SamplingHolder::eventRecords->get_Item(3)->GroupOf(5), 1);
    // The switches are the analytics service's event table.
    GameAnalytics::registeredEvents = nullptr;
    Run("3;AnalyticsEvents;{\"on\": [\"a\", \"\"], \"off\": [\"b\"]}");
    ASSERT_NE(GameAnalytics::registeredEvents, nullptr);
    EXPECT_TRUE(GameAnalytics::registeredEvents->get_Item(ZSTR("a")));
    EXPECT_FALSE(GameAnalytics::registeredEvents->get_Item(ZSTR("b")));
    // Three names go in and two come out, because the empty one in "on" is dropped.
    EXPECT_EQ(GameAnalytics::registeredEvents->get_Count(), 2);
    // "[1]" is readable JSON but a list and not an object, and it fails with the keyword's code.
    EXPECT_EQ(Run("4;AnalyticsEvents;[1]"), 1205);
}

TEST_F(ConfigScriptTest, TheMessageInboxTableAndPrefabSetLinesReachTheirOwners)
{
    auto* sets = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
    PrefabSetManager::instance = sets;
    // The four rows share one run, so a single 0 stands for all of them. The message row has an
    // empty requirement and an empty window ahead of its record, and both let it pass.
    EXPECT_EQ(Run("1;Message;{};{};{\"title\":\"Hello\",\"body\":\"News today\"}\n"
                  "2;InboxTable;{\"restartAllCooldowns\":false,\"firstLaunchHoldSeconds\":50}\n"
                  "3;PrefabSetTable;{\"name\":\"common\"}\n"
                  "4;PrefabSetTableB;{\"recordId\":2,\"title\":\"t\",\"name\":\"set2\"}"),
              0);
    EXPECT_EQ(ScreensOneJournal().With("GameUIManager.ShowMessagePopup"),
              std::vector<std::string>{"GameUIManager.ShowMessagePopup Hello: News today"});
    EXPECT_TRUE(inbox->pendingFlag) << "the message line marks the inbox";
    EXPECT_FALSE(inbox->restartAllCooldowns);
    EXPECT_EQ(inbox->firstLaunchHoldSeconds, 50);
    // The two table keywords fill different places: the first sets the one common set, the second
    // adds to the list of sets, which therefore holds only record 2.
    ASSERT_NE(sets->commonSet, nullptr);
    ASSERT_EQ(sets->sets->Count(), 1);
    EXPECT_EQ((*sets->sets)[0]->recordId, 2);
    EXPECT_EQ(Journaled("ConfigNeighbours."), 0u) << "no line ends in a stand-in log";
    // Without their owners the table lines fail with their own codes.
    PrefabSetManager::instance = nullptr;
    GameRegistry::storeItemsComponent = nullptr;
    EXPECT_EQ(Run("5;PrefabSetTableB;{\"recordId\":3,\"name\":\"set3\"}"), 1207);
    EXPECT_EQ(Run("6;InboxTable;{}"), 1238);
}

TEST_F(ConfigScriptTest, AtTheRunsEndTheDownloadedSetsBecomeHiddenEntriesAtTheirIndexes)
{
    auto* sets = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
    PrefabSetManager::instance = sets;
    EXPECT_EQ(Run("1;PrefabSetTableB;{\"recordId\":2,\"title\":\"t\",\"name\":\"set2\"}"), 0);
    ASSERT_EQ(sets->entries->Count(), 3) << "the none entry, a gap, the set's placeholder";
    EXPECT_EQ((*sets->entries)[1], nullptr);
    Quenmoor::SetEntry* placeholder = (*sets->entries)[2];
    ASSERT_NE(placeholder, nullptr);
    // The record id doubles as the index in the entries list, which is why id 2 makes the list
    // three long and leaves index 1 null. Code that walks the entries has to expect such gaps.
    EXPECT_EQ(placeholder->placementSetId, 2);
    EXPECT_TRUE(placeholder->hidden);
    PrefabSetManager::instance = nullptr;
}

TEST_F(ConfigScriptTest, TheDataPackAndEventTableLinesReachTheirOwners)
{
    // The data manager's downloaded line, the pack catalogue's three
    // handlers, the event definition and the store's offer line.
    auto* packs = fakehierarchy::Make("Packs")->AddComponent<ContentPackCatalog>();
    // Awake is called by hand so that the catalogue is ready before the script's pack lines look
    // for it.
    packs->Awake();
    auto* store = fakehierarchy::Make("Store")->AddComponent<StoreController>();
    GameRegistry::storeComponent = store;
    int32_t storeChanges = 0;
    // The delegate captures storeChanges by reference and is added to a static event, so it has to
    // be removed again before this function returns. Removing it straight after the run also
    // limits the count to these five lines.
    auto* changed = System::Delegate<void()>::Create([&] { ++storeChanges; });
    StoreController::StoreChanged += changed;
    EXPECT_EQ(Run("1;GameDataTable;{\"recordId\": 7}\n"
                  "2;ContentPackTable;{\"recordId\": 1}\n"
                  "3;ContentPackTableB;{\"recordId\": 2}\n"
                  "4;ContentPackTableC;{\"recordId\": 3}\n"
                  "5;EventDefinition;Spring;2026-04-01 00:00;2026-04-08 00:00;bonus"),
              0);
    StoreController::StoreChanged -= changed;
    ASSERT_NE(GameDataManager::instance->FindEntryByKey(7), nullptr);
    ASSERT_NE(packs->catalogueInfo, nullptr);
    EXPECT_EQ(packs->catalogueInfo->packId, 1);
    ASSERT_NE(packs->auxiliaryInfo, nullptr);
    EXPECT_EQ(packs->auxiliaryInfo->packId, 2);
    // The three pack keywords differ in where the record goes: the first two each set one field of
    // the catalogue, while the third's is looked up by its id.
    EXPECT_NE(packs->FindPackInfo(3), nullptr);
    PendingEventDefinition* pending = GameDataManager::instance->pendingEvent;
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->name->ToUtf8(), "Spring");
    EXPECT_EQ(pending->extraText->ToUtf8(), "bonus");
    EXPECT_LT(pending->start, pending->end);
    EXPECT_EQ(storeChanges, 1) << "the store's event items were refreshed";
    EXPECT_EQ(Journaled("ConfigNeighbours."), 0u);

    // The store's item line succeeds when its event reaches an item; an item
    // that does not read or targets nothing fails with its code.
    auto* product = zelkor::New<StoreProduct>();
    product->id = ZSTR("p");
    product->kind = StoreProductKind::Kind0;
    product->enabled = true;
    // The product is added before row 6 runs, because the line finds its target among the products
    // the store already has, by kind Kind0 and id "p".
    ASSERT_TRUE(store->AddProduct(product));
    EXPECT_EQ(Run("6;EventStoreItem;{\"eventId\": 3, \"productKind\": \"Kind0\", \"id\": \"p\", \"enabled\": true}"),
              0);
    EXPECT_EQ(store->storeOrder->Count(), 1);
    // These three failures return the same 1237, as does a line run without a store, so the code
    // alone does not tell an unreadable record from one that reaches no item.
    EXPECT_EQ(Run("6;EventStoreItem;{not json"), 1237);
    EXPECT_EQ(Run("6;EventStoreItem;{\"eventId\": 4, \"productKind\": \"Kind0\", \"id\": \"none\"}"), 1237);
    EXPECT_EQ(Run("6;EventStoreItem;{\"eventId\": 5, \"id\": \"p\"};extra"), 1237);

    // Without their owners the lines fail with their own codes.
    ContentPackCatalog::Instance = nullptr;
    EXPECT_EQ(Run("6;ContentPackTableC;{\"recordId\": 4}"), 1224);
    GameRegistry::storeComponent = nullptr;
    EXPECT_EQ(Run("7;EventStoreItem;{}"), 1237);
    // The data manager is taken away last, since the lines above still run with it in place.
    GameDataManager::instance = nullptr;
    EXPECT_EQ(Run("8;GameDataTable;{\"recordId\": 8}"), 1220);
}

// As in the shipped scene: the loader sits beside the data manager and has
// built nothing yet, so it is no loader's Instance before the line.
TEST_F(ConfigScriptTest, TheSelectionLineReachesTheLoaderOnTheDataManagersObjectAndTheSameNamesMakeNothingNew)
{
    OrvexEngine::GameObject* data = fakehierarchy::Make("GameData");
    // Replaces the fixture's manager with one on a real object, because the loader is found
    // through the object that the manager sits on.
    GameDataManager::instance = data->AddComponent<GameDataManager>();
    auto* loader = data->AddComponent<AssetSetLoader>();
    for (int32_t kind : {0, 1, 2})
    {
        auto* slot = zelkor::New<AssetSlot>();
        slot->kind = kind;
        loader->slots->Add(slot);
    }
    // The line gives only "red" and "hat". The prefabs are looked up under AssetSets/, so the
    // resources must be registered with that path before the run.
    fakehierarchy::AddResource("AssetSets/red", fakehierarchy::Make("red"));
    fakehierarchy::AddResource("AssetSets/hat", fakehierarchy::Make("hat"));
    // Asserted up front: with an Instance already set, the check after the run would pass without
    // the line having found the loader.
    ASSERT_EQ(AssetSetLoader::GetInstance(), nullptr);

    EXPECT_EQ(Run("1;RewardSelection;red;hat"), 0);
    EXPECT_EQ(AssetSetLoader::GetInstance(), loader);
    // This is the first slot, of kind 0, which takes the first name on the line. The second name
    // goes to slot 1.
    AssetSlot* runner = (*loader->slots)[0];
    EXPECT_EQ(fakehierarchy::NameOf(runner->prefab.Get()), "red");
    ASSERT_NE(runner->instance, nullptr);
    EXPECT_EQ(runner->instance->root->get_parent(), data->get_transform());
    EXPECT_NE((*loader->slots)[1]->instance, nullptr);
    // The line has two names for three slots, so the last one stays empty.
    EXPECT_EQ((*loader->slots)[2]->instance, nullptr);

    Dravik::SimpleGameObjectPool* made = runner->instance;
    EXPECT_EQ(Run("2;RewardSelection;red;hat"), 0);
    // Compares the pointers: the same name again keeps the pool already made. Building it anew
    // would leave holders of the old pool with a stale one.
    EXPECT_EQ(runner->instance, made);
}

// A placement line's kind is its keyword: the placement table applies the
// line the script hands it only under one of its own two kinds.
TEST_F(ConfigScriptTest, APlacementLineIsAppliedByThePlacementTableAtTheRunsEnd)
{
    // The placement table is static, so it is cleared before the run and again at the end to keep
    // these rows out of other tests.
    SetPlacementTable::ResetForTests();
    EXPECT_EQ(Run("1;setPlacements;{};x;{\"target\": 9, \"placements\": [{\"number\": 1, \"scale\": 2}]}\n"
                  "2;characterPlacements;{};x;{\"target\": 4, \"placements\": [{\"number\": 6, \"scale\": 3}]}"),
              0);
    // Find takes the set first and the character second, and the keyword decides which of them the
    // target is. Under setPlacements target 9 is the set and number 1 the character. Under
    // characterPlacements target 4 is the character and number 6 the set, hence Find(6, 4) below.
    SetPlacement* bySet = SetPlacementTable::Find(9, 1);
    ASSERT_NE(bySet, nullptr);
    EXPECT_EQ(bySet->scale, 2.0f);
    SetPlacement* byCharacter = SetPlacementTable::Find(6, 4);
    ASSERT_NE(byCharacter, nullptr);
    EXPECT_EQ(byCharacter->scale, 3.0f);
    SetPlacementTable::ResetForTests();
}

// The lines whose effect is a row of the services record or a value of the
// schedule, and the reward table and catalogue entry lines' owners.
TEST_F(ConfigScriptTest, RowLinesKeepTheirRowsAndTheRemainingValueAndTableLinesReachTheirOwners)
{
    auto* catalog = zelkor::New<ContentCatalog>();
    GameRegistry::contentCatalog = catalog;
    GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.5.0.0"));
    EXPECT_EQ(Run("1;PrefabSetRow;a;b\n"
                  "2;GameDataRow;c\n"
                  "3;GameDataRowB;d\n"
                  "4;ContentPackRow;e\n"
                  "5;ConfigRowA;f\n"
                  "6;ConfigRowB;g\n"
                  "7;RewardFactors;{\"factorA\": 3, \"factorB\": 4}\n"
                  "8;ChallengeReminder1;4;Come back\n"
                  "9;ChallengeReminder2;6;Your streak\n"
                  "10;InboxItemB;{\"id\": 110, \"active\": true, \"title\": \"B\"}\n"
                  "11;RewardTable;{\"id\": \"box\", \"entries\": [{\"weight\": 1, \"rewards\": "
                  "[{\"kind\": \"Coins\", \"amount\": 5}]}], "
                  "\"minVersion\": \"1.0\", \"maxVersion\": \"3.0\"}\n"
                  "12;CatalogEntry;{\"item\": {\"id\": 9, \"name\": \"content.harbour\"}, "
                  "\"availability\": {\"title\": \"Docks\"}}"),
              0);
    // Joins the last row of a list with a bar after each field. It needs at least one row, since
    // it reads index Count() - 1.
    auto rowOf = [](System::Collections::Generic::List<System::Collections::Generic::List<String*>*>* rows)
    {
        std::string text;
        for (String* field : *(*rows)[rows->Count() - 1])
            text += field->ToUtf8() + "|";
        return text;
    };
    EXPECT_EQ(rowOf(Config()->prefabSetRows), "1|PrefabSetRow|a|b|");
    // GameDataRow and GameDataRowB go into the same list, so it holds two rows and the last one is
    // row 3. The whole line is kept, with its row id and keyword, so the first payload field is at
    // index 2.
    ASSERT_EQ(Config()->gameDataRows->Count(), 2);
    EXPECT_EQ(rowOf(Config()->gameDataRows), "3|GameDataRowB|d|");
    EXPECT_EQ(rowOf(Config()->contentPackRows), "4|ContentPackRow|e|");
    ASSERT_EQ(Config()->rowsA->Count(), 1);
    EXPECT_EQ((*(*Config()->rowsA)[0])[2]->ToUtf8(), "f");
    ASSERT_EQ(Config()->rowsB->Count(), 1);
    EXPECT_EQ((*(*Config()->rowsB)[0])[2]->ToUtf8(), "g");
    EXPECT_EQ(Config()->factorA, 3);
    EXPECT_EQ(Config()->factorB, 4);
    EXPECT_EQ(ChallengeSchedule::firstReminderDays, 4);
    EXPECT_EQ(ChallengeSchedule::firstReminderText->ToUtf8(), "Come back");
    EXPECT_EQ(ChallengeSchedule::secondReminderHours, 6);
    EXPECT_EQ(ChallengeSchedule::secondReminderText->ToUtf8(), "Your streak");
    ASSERT_EQ(Inbox<ServerMessageItem>().size(), 1u);
    EXPECT_EQ(Inbox<ServerMessageItem>()[0]->id, 110);
    EXPECT_TRUE(RewardManager::tables->ContainsKey(ZSTR("box")));
    // The title comes from the availability part of the record and not from the item's name,
    // content.harbour.
    EXPECT_EQ(catalog->GetEntryTitle(9)->ToUtf8(), "Docks");
}

// The challenge tag and slot lines, the reward tier rules and the catalogue
// order as script lines: each reaches its owner, and a line its owner refuses
// fails with the keyword's code.
TEST_F(ConfigScriptTest, TheScheduleTierRuleAndOrderLinesReachTheirOwnersOrFailWithTheirCodes)
{
    // The cases count exact numbers of tags, slots and rules in static owners, so both are cleared
    // before the first line.
    ChallengeSchedule::ResetForTests();
    RewardManager::ResetForTests();
    auto* catalog = zelkor::New<ContentCatalog>();
    GameRegistry::contentCatalog = catalog;
    auto slotsOf = [](ChallengeSlotType type)
    {
        int32_t count = 0;
        for (ChallengeSlot* slot : *ChallengeSchedule::GetSlots())
            count += slot->type == type ? 1 : 0;
        return count;
    };
    struct Case
    {
        const char* line;
        int32_t code;
        // Called right after its own line has run, so it sees the state left by that line and the
        // ones before it.
        std::function<bool()> reached;
    };
    // The order matters. Rows 1 to 5 fill the owners, and rows 6 to 10 are refused and then looked
    // at against what the first five left. Most refusals leave the earlier value in place, but the
    // refused tag line empties the tags.
    const Case cases[] = {
        {"1;ChallengeTags;{\"minVersion\": \"0.1\", \"tags\": [{\"threshold\": 3, \"text\": \"first\"}]}", 0,
         [] { return ChallengeSchedule::tags->get_Count() == 1; }},
        {"2;ChallengeDaily;Accumulate;Kind3;10;Any;Type0;50;2024-05-01 00:00;daily", 0,
         [&] { return slotsOf(ChallengeSlotType::Daily) == 1; }},
        {"3;ChallengeWeekly;Accumulate;Kind4;100;Any;Type0;5;2024-05-01 00:00;week", 0,
         [&] { return slotsOf(ChallengeSlotType::Weekly) == 1; }},
        {"4;RewardTierRules;{\"minVersion\": \"1.0\", \"entries\": [{\"rank\": 1, \"table\": \"t1\"}]}", 0,
         [] { return RewardManager::tierRules->get_Count() == 1; }},
        {"5;CatalogOrder;[\"b\", \"a\"]", 0, [&] { return catalog->displayOrder->get_Count() == 2; }},
        {"6;ChallengeTags;a;b", 1212, [] { return ChallengeSchedule::tags->get_Count() == 0; }},
        {"7;ChallengeDaily;Accumulate", 1213, [&] { return slotsOf(ChallengeSlotType::Daily) == 1; }},
        {"8;ChallengeWeekly;Accumulate", 1214, [&] { return slotsOf(ChallengeSlotType::Weekly) == 1; }},
        {"9;RewardTierRules", 1233, [] { return RewardManager::tierRules->get_Count() == 1; }},
        {"10;CatalogOrder", 1242, [&] { return catalog->displayOrder->get_Count() == 2; }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.line), c.code) << c.line;
        EXPECT_TRUE(c.reached()) << c.line;
    }
    ChallengeSchedule::ResetForTests();
    RewardManager::ResetForTests();
}

TEST_F(ConfigScriptTest, AnInboxItemAlreadyDeliveredIsNotDeliveredAgainOnceItLeftTheStore)
{
    // An item counts as delivered when its id is not above this number. With 50 in place, id 40 is
    // held back and id 60 is delivered.
    Save()->lastOfferSequence = 50;
    Run("51;InboxItem;{\"id\": 40, \"active\": true, \"title\": \"old\"}");
    EXPECT_TRUE(Inbox<ServerMessageItem>().empty());
    Run("52;InboxItem;{\"id\": 60, \"active\": true, \"title\": \"new\"}");
    ASSERT_EQ(Inbox<ServerMessageItem>().size(), 1u);
    EXPECT_EQ(Inbox<ServerMessageItem>()[0]->id, 60);
    // One the store still holds is delivered again (it replaces itself); an
    // item that is not enabled never is.
    Save()->lastOfferSequence = 70;
    Run("53;InboxItem;{\"id\": 60, \"active\": true, \"title\": \"again\"}");
    // Id 60 is now below 70, but the store still holds it, so the item is replaced: there is still
    // one, with the new title.
    ASSERT_EQ(Inbox<ServerMessageItem>().size(), 1u);
    EXPECT_EQ(Inbox<ServerMessageItem>()[0]->title->ToUtf8(), "again");
    // Id 80 is above 70 and would be delivered by its number. The record has no "active", which
    // reads as off.
    Run("54;InboxItem;{\"id\": 80, \"title\": \"off\"}");
    EXPECT_EQ(Inbox<ServerMessageItem>().size(), 1u);
}

// A served message's id does not move the script's number: answered, a
// later gift line below that id is still delivered.
TEST_F(ConfigScriptTest, AnAnsweredMessageLeavesTheLaterGiftLinesBelowItsIdDeliverable)
{
    EXPECT_EQ(Run("2;InboxItem;{\"id\": 101, \"active\": true, \"title\": \"Gift\", \"messageText\": \"m\", "
                  "\"acceptText\": \"OK\"}"),
              0);
    ASSERT_EQ(Inbox<ServerMessageItem>().size(), 1u);
    Inbox<ServerMessageItem>()[0]->OnAccept();
    // The number is the row's 2 and not the message's 101. Had answering raised it to 101, the
    // gift in row 3 would count as applied and be passed over.
    EXPECT_EQ(Save()->lastOfferSequence, 2);
    EXPECT_EQ(Run("3;GiftCoins;player-one;100"), 0);
    EXPECT_EQ(profile->currency0, 100);
    EXPECT_EQ(Save()->lastOfferSequence, 3);
}

// ---- Gifts -------------------------------------------------------------------------------------

TEST_F(ConfigScriptTest, AGiftLineAlreadyAppliedDoesNothingAndSucceeds)
{
    auto* gift = zelkor::New<PlayerGiftCommand>();
    // 40 equals the row's id and 41 is above it: both count as applied. The call still returns
    // true, so a script that is run again doesn't report a failure for old gifts.
    for (int32_t last : {40, 41})
    {
        Save()->lastOfferSequence = last;
        EXPECT_TRUE(gift->Execute(40, FieldsOf("40;GiftCoins;player-one;100")));
        EXPECT_EQ(profile->currency0, 0);
    }
}

TEST_F(ConfigScriptTest, TheGiftRaisesTheAppliedIdBeforeItGrants)
{
    auto* gift = zelkor::New<PlayerGiftCommand>();
    // The command is called without the runner, so the 12 below is written by the command itself
    // and not by a run's closing steps.
    EXPECT_TRUE(gift->Execute(12, FieldsOf("12;GiftCoins;PLAYER-ONE;100")));
    EXPECT_EQ(profile->currency0, 100);
    EXPECT_EQ(Save()->lastOfferSequence, 12);
    // Another player's gift changes nothing.
    EXPECT_TRUE(gift->Execute(13, FieldsOf("13;GiftCoins;someone-else;100")));
    EXPECT_EQ(profile->currency0, 100);
}

TEST_F(ConfigScriptTest, ABundleGrantsEachPartAndOneTwoLineInboxItem)
{
    // A bundle whose amounts are all 0 succeeds but leaves no inbox item.
    EXPECT_EQ(Run("1;GiftBundle;player-one;0;0;0"), 0);
    EXPECT_TRUE(Inbox<InboxItem>().empty());
    EXPECT_EQ(Run("2;GiftBundle;player-one;100;0;3"), 0);
    EXPECT_EQ(profile->currency0, 100);
    EXPECT_EQ(profile->dailyStreak, 3);
    // The gift of 3 raises the best streak along with the current one, so the best is not left
    // below it.
    EXPECT_EQ(profile->bestDailyStreak, 3);
    ASSERT_EQ(Inbox<InboxItem>().size(), 1u);
    InboxItem* item = Inbox<InboxItem>()[0];
    EXPECT_EQ(item->id, -2);
    // The message has one line for each part that isn't 0: 100 and 3 make two lines, and the 0
    // between them adds none.
    EXPECT_EQ(item->message->Split(u'\n')->get_Length(), 2);
}

TEST_F(ConfigScriptTest, CurrencyGiftsUseSingularOrPluralTextsAndMarkGemsPremium)
{
    Run("1;GiftGems;player-one;1\n2;GiftCoins;player-one;5\n3;GiftContentPack;player-one;4");
    // Three gifts leave two items of this type: the content pack gift adds none here.
    ASSERT_EQ(Inbox<InboxItem>().size(), 2u);
    InboxItem* gem = Inbox<InboxItem>()[0];
    InboxItem* coins = Inbox<InboxItem>()[1];
    EXPECT_TRUE(gem->isPremium);
    // A gift of 1 uses a text without a number, while the 5 coins below have their amount filled
    // in.
    EXPECT_EQ(gem->message->ToUtf8(), "You received gems");
    EXPECT_FALSE(coins->isPremium);
    EXPECT_EQ(coins->message->ToUtf8(), "You received 5 coins");
    EXPECT_EQ(profile->currency1, 1);
    EXPECT_EQ(profile->currency0, 5);
}

// The gift completes the player's own record of the challenge (the one the
// profile saves and the screens show); the shipped definition stays as
// loaded, and a record already at its target is left alone.
TEST_F(ConfigScriptTest, AGiftOfAChallengeCompletesThePlayersRecordOnce)
{
    ASSERT_TRUE(ChallengeCatalog::LoadFromText(
        ZSTR(R"({"challenges": [{"key": 9, "id": "nine", "target": 5}, {"key": 3, "id": "three", "target": 4}]})")));
    // The table has to be loaded first, because this call gives the profile its records from the
    // definitions.
    ChallengeCatalog::RefreshProfileChallenges(profile);
    auto record = [&](int32_t key)
    {
        for (Quenmoor::ChallengeInfo* c : *profile->challenges)
            if (c->key == key)
                return c;
        // The cast is needed because a lambda without a written return type must deduce the same
        // type from each return, and a bare nullptr would not match the pointer above.
        return static_cast<Quenmoor::ChallengeInfo*>(nullptr);
    };
    ASSERT_NE(record(3), nullptr);
    // Puts challenge 3 at its target of 4 before the gift, so that row 1 finds it complete.
    record(3)->progress = 4;

    EXPECT_EQ(Run("1;GiftChallenge;player-one;3\n2;GiftChallenge;player-one;9\n3;GiftChallenge;player-one;9"), 0);
    EXPECT_EQ(record(9)->progress, 5);
    EXPECT_EQ(record(9)->shownProgress, 5);
    EXPECT_EQ(ChallengeCatalog::FindById(9)->progress, 0);
    // Of the three gifts only row 2 counts: 3 was already at its target, and row 3 finds 9
    // completed by row 2. So there is one completed id and one inbox item.
    ASSERT_EQ(profile->completedMissionIds->get_Count(), 1);
    EXPECT_EQ(profile->completedMissionIds->get_Item(0), 9);
    ASSERT_EQ(Inbox<InboxItem>().size(), 1u);
    EXPECT_EQ(Inbox<InboxItem>()[0]->id, -2);
    EXPECT_EQ(Inbox<InboxItem>()[0]->message->ToUtf8(), "You received nine");
}

TEST_F(ConfigScriptTest, APrefabSetGiftNamesTheSetAScriptLineDeliveredAndAnUnknownSetOnlyUnlocks)
{
    auto* sets = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
    PrefabSetManager::instance = sets;
    // The same gift stands on both sides of the line that delivers set 4, so only the second one
    // can find the set's name. Rows run in order, and a gift does not wait for a set that comes
    // later.
    EXPECT_EQ(Run("1;GiftPrefabSet;player-one;4\n"
                  "2;PrefabSetTableB;{\"recordId\":4,\"title\":\"Lantern\",\"name\":\"set.lantern\"}\n"
                  "3;GiftPrefabSet;player-one;4"),
              0);
    ASSERT_EQ(Inbox<InboxItem>().size(), 1u) << "the set unknown at line 1 is unlocked without an item";
    InboxItem* item = Inbox<InboxItem>()[0];
    EXPECT_EQ(item->title->ToUtf8(), "New outfit");
    EXPECT_EQ(item->message->ToUtf8(), "You received set.lantern");
    // Prefab set gifts carry -3, while bundle and challenge gifts carry -2.
    EXPECT_EQ(item->id, -3);
}

TEST_F(ConfigScriptTest, AGiftLineOfAnotherFieldCountFailsWith1228)
{
    // A gift line needs exactly four fields. The three lines have too few, too many, and the right
    // number with an amount that doesn't read; each addresses the right player, so only the form
    // can refuse them.
    EXPECT_EQ(Run("1;GiftCoins;player-one"), 1228);
    EXPECT_EQ(Run("2;GiftCoins;player-one;1;2"), 1228);
    EXPECT_EQ(Run("3;GiftCoins;player-one;lots"), 1228);
    EXPECT_EQ(profile->currency0, 0);
}

// ---- The fetch ----------------------------------------------------------------

namespace fs = std::filesystem;

// A script served by a loopback content server, fetched by the runner's
// routine over the game's web layer.
class ConfigScriptFetchTest : public ConfigScriptTest
{
protected:
    void SetUp() override
    {
        // The base runs first, since it clears the refresh interval key that is set to an empty
        // text further down and makes the inbox that later hosts the routine.
        ConfigScriptTest::SetUp();
        routinestepper::Reset();
        // The process id and the test's name keep runs side by side out of each other's folder.
        // Anything left there under the same name is removed before use.
        root = fs::temp_directory_path() / ("orvex_configfetch_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // The kept copy's path follows this folder, so Kept() starts from an empty one and
        // TearDown can remove all that the runner wrote.
        DeviceSettings::persistentDataPath = String::New(root.string());
        PlayerPrefs::SetString(RegionManagerKey(), String::New(server.Url("/content")));
        PlayerPrefs::SetString(ConfigScriptRunner::ScriptPathKey(), ZSTR("config/script.txt"));
        // The stand-in scene's preferences keep a deleted text key: an
        // empty text is unset for the runner.
        PlayerPrefs::SetString(ConfigScriptRunner::RefreshIntervalKey(), String::Empty());
        done = 0;
    }
    void TearDown() override
    {
        // Routines are dropped first, so none goes on after the address and the folder it works
        // with are taken away.
        routinestepper::Reset();
        PlayerPrefs::SetString(RegionManagerKey(), String::Empty());
        PlayerPrefs::SetString(ConfigScriptRunner::ScriptPathKey(), String::Empty());
        DeviceSettings::persistentDataPath = nullptr;
        std::error_code ignored;
        // The overload with an error code doesn't throw, so a file that can't be removed doesn't
        // stop the base's TearDown below.
        fs::remove_all(root, ignored);
        ConfigScriptTest::TearDown();
    }
    // Despite its name, this is the preference key that holds the content server's address.
    static String* RegionManagerKey() { return RequiredContent::ContentServerKey(); }
    std::string Kept() const
    {
        // Opened as binary so that line ends compare byte for byte. A file that doesn't exist
        // reads as an empty text.
        std::ifstream in(ConfigScriptRunner::ScriptFilePath()->ToUtf8(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs the fetch routine until it ends.
    bool Fetch()
    {
        // Any behaviour hosts the routine, as the configuration downloader
        // does in the game.
        inbox->StartCoroutine(ConfigScriptRunner::RunWhenFetched(
            ConfigScriptRunner::BeginFetch(), ConfigScriptRunner::CompletedHandler::Create([this] { ++done; })));
        // The deadline bounds the wait: a fetch that never ends makes Fetch() return false, so the
        // caller's assertion fails and the test doesn't hang.
        for (PumpDeadline guard; guard.Pending();)
        {
            if (routinestepper::Running() == 0)
                return true;
            // Both steps are needed in each pass: the pump lets the loopback server and the
            // request make progress, and the step lets the routine notice it.
            NetPump(2);
            routinestepper::Step(0.1f);
        }
        return false;
    }
    static std::string Interval() { return PlayerPrefs::GetStringOrEmpty(ConfigScriptRunner::RefreshIntervalKey())->ToUtf8(); }

    ConsoleCapture quiet;
    LoopbackHttpServer server;
    fs::path root;
    int done = 0;
};

TEST_F(ConfigScriptFetchTest, TheScriptIsFetchedFromTheContentServerOnlyWhenAPathIsSet)
{
    EXPECT_EQ(ConfigScriptRunner::ScriptUrl()->ToUtf8(), server.Url("/content/config/script.txt"));
    // Both parts now bring a slash at the join, and before neither did. The result is the same
    // address with a single slash.
    PlayerPrefs::SetString(RegionManagerKey(), String::New(server.Url("/content/")));
    PlayerPrefs::SetString(ConfigScriptRunner::ScriptPathKey(), ZSTR("/config/script.txt"));
    EXPECT_EQ(ConfigScriptRunner::ScriptUrl()->ToUtf8(), server.Url("/content/config/script.txt"));
    PlayerPrefs::SetString(ConfigScriptRunner::ScriptPathKey(), String::Empty());
    EXPECT_EQ(ConfigScriptRunner::ScriptUrl()->get_Length(), 0) << "no path, no fetch";
    PlayerPrefs::SetString(ConfigScriptRunner::ScriptPathKey(), ZSTR("config/script.txt"));
    PlayerPrefs::SetString(RegionManagerKey(), String::Empty());
    EXPECT_EQ(ConfigScriptRunner::ScriptUrl()->get_Length(), 0) << "no content server, no fetch";
}

TEST_F(ConfigScriptFetchTest, AFetchedScriptIsKeptAndRunAndAFailedFetchRunsTheKeptCopy)
{
    server.Route("/content/config/script.txt", LoopbackRoute::Body("1;RefreshInterval;6\n"));
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Interval(), "6");
    // The copy equals the served text down to the final line break, so the text is stored as
    // received and not rebuilt from its lines.
    EXPECT_EQ(Kept(), "1;RefreshInterval;6\n");

    // The server loses the script: the copy kept from the last fetch runs.
    PlayerPrefs::SetString(ConfigScriptRunner::RefreshIntervalKey(), String::Empty());
    // The 404 answer has a body, and "gone" must neither be run as a script nor written over the
    // kept copy. The status decides, not whether text arrived.
    LoopbackRoute missing = LoopbackRoute::Body("gone");
    missing.status = 404;
    missing.reason = "Not Found";
    server.Route("/content/config/script.txt", missing);
    ASSERT_TRUE(Fetch());
    // The completion handler is called after a failed fetch too, so whoever waits for it isn't
    // left waiting.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Interval(), "6");
    EXPECT_EQ(Kept(), "1;RefreshInterval;6\n") << "a failed fetch keeps the last good copy";
}

TEST_F(ConfigScriptFetchTest, AFailedFetchWithoutAKeptCopyRunsTheShippedOne)
{
    // The stand-in scene ships no script: nothing runs and nothing is kept.
    EXPECT_EQ(ConfigScriptRunner::RunFetched(nullptr, ZSTR("404: Not Found")), -1);
    EXPECT_FALSE(fs::exists(ConfigScriptRunner::ScriptFilePath()->ToUtf8()));
    EXPECT_TRUE(Interval().empty());
    // A fetched script that holds a failing line still is the kept copy.
    EXPECT_EQ(ConfigScriptRunner::RunFetched(ZSTR("1;RefreshInterval;x"), nullptr), 1227);
    // The text is kept although its only line failed with 1227: a copy is kept because the fetch
    // succeeded, not because its lines did.
    EXPECT_EQ(Kept(), "1;RefreshInterval;x");
}

} // namespace
