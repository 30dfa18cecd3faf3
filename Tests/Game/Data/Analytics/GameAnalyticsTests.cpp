// The analytics front: the caller's parameters copied and the profile's
// figures added by context level, the event table's filter and its bad
// forms, the player's consent and the application key setting, and the
// content download notifications.
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Analytics/ExperimentRecords.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "Tests/Game/Data/Analytics/SentEvents.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Quenmoor::GameAnalytics;
using Quenmoor::GameDataManager;
using System::String;
using Lines = std::vector<std::string>;

// Checks the path of an event from the game to the analytics client. Initialize reads the event
// table and, given the player's consent and a key, starts the providers; LogEvent then filters by
// name, adds figures from the profile according to the context level and sends the result. The
// tests read the client's journal to see what really left. Consent is kept in PlayerPrefs and the
// rest in static fields, so the fixture puts a test table in place and clears the stored consent
// around each test.
class GameAnalyticsTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Preferences outlive the static state, so a consent stored earlier could decide whether
        // the providers start. The key is deleted again in TearDown so that later tests are not
        // affected either.
        OrvexEngine::PlayerPrefs::DeleteKey(GameAnalytics::GetProviderPreferenceKey(GameAnalytics::kPrimaryProvider));
        GameAnalytics::eventTablePath = ZSTR("analytics_test_events");
    }
    void TearDown() override
    {
        OrvexEngine::PlayerPrefs::DeleteKey(GameAnalytics::GetProviderPreferenceKey(GameAnalytics::kPrimaryProvider));
        GameAnalytics::eventTablePath = nullptr;
        GameTest::TearDown();
    }
    static void ShipTable(const std::string& text)
    {
        fakehierarchy::AddResource("analytics_test_events",
                                   fakehierarchy::MakeTextAsset(std::vector<uint8_t>(text.begin(), text.end())));
    }
    // Taking the events also empties the journal, so each call returns just what was sent since
    // the one before.
    static Lines Sent() { return sentevents::TakeSentEvents(); }
    static GameAnalytics::Parameters* Params(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        auto* parameters = GameAnalytics::Parameters::New();
        for (const auto& [key, value] : entries)
            parameters->set_Item(String::New(key), String::New(value));
        return parameters;
    }
};

TEST_F(GameAnalyticsTest, ContextLevelsAddToACopyAndOnlyEnabledEventsAreSent)
{
    // The four entries are an enabled event, a disabled one, an enabled one for calls without
    // parameters, and one whose value is null and therefore does not count as enabled.
    ShipTable(R"({"shown": true, "off": false, "bare": true, "nulled": null})");
    auto* manager = zelkor::New<GameDataManager>();
    GameDataManager::instance = manager;
    Quenmoor::PlayerProfile* profile = manager->GetOrCreateProfile(1);
    profile->currency0 = 120;
    profile->currency1 = 7;
    profile->tallyTotal = 4;
    profile->completedMissionIds = System::Collections::Generic::List<int32_t>::New();
    for (int32_t id : {1, 2, 3, 4, 5})
        profile->completedMissionIds->Add(id);
    GameAnalytics::Initialize();
    // No consent was stored in this test, so a player who has not chosen counts as having agreed.
    ASSERT_TRUE(GameAnalytics::providersStarted);

    struct Case
    {
        const char* name;
        int32_t level;
        Lines sent;
    };
    // Level 0 adds nothing, level 1 adds the progress figures, and level 2 adds the two balances
    // on top of those. A level outside this range, such as 7, adds nothing and still sends the
    // event. For a name that is not enabled the level makes no difference.
    const std::vector<Case> cases = {
        {"shown", 0, {"AnalyticsAgent.LogEventWithParameters shown a=1"}},
        {"shown", 1, {"AnalyticsAgent.LogEventWithParameters shown a=1 statTotal3=0 tallyTotal=4 tier=3"}},
        {"shown",
         2,
         {"AnalyticsAgent.LogEventWithParameters shown a=1 statTotal3=0 tallyTotal=4 tier=3 firstBalance=120 "
          "secondBalance=7"}},
        {"shown", 7, {"AnalyticsAgent.LogEventWithParameters shown a=1"}},
        {"off", 2, {}},
        {"nulled", 0, {}},
        {"unknown", 0, {}},
    };
    // The cases share one Initialize, so they also show that figures added for one event do not
    // turn up in the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.level));
        GameAnalytics::Parameters* mine = Params({{"a", "1"}});
        GameAnalytics::LogEvent(String::New(c.name), mine, c.level);
        EXPECT_EQ(Sent(), c.sent);
        // The caller's dictionary is as it was.
        EXPECT_EQ(mine->get_Count(), 1);
    }
    // Without parameters the bare form is sent; with only added ones, the
    // parameter form.
    GameAnalytics::LogEvent(ZSTR("bare"), nullptr, 0);
    GameAnalytics::LogEventSimple(ZSTR("bare"), 0);
    EXPECT_EQ(Sent(), (Lines{"AnalyticsAgent.LogEvent bare", "AnalyticsAgent.LogEvent bare"}));
    GameAnalytics::LogEventSimple(ZSTR("bare"), 1);
    EXPECT_EQ(Sent(), (Lines{"AnalyticsAgent.LogEventWithParameters bare statTotal3=0 tallyTotal=4 tier=3"}));

    // A disabled event is sent once enabled, and the other way round.
    auto* names = System::Collections::Generic::List<String*>::New();
    names->Add(ZSTR("off"));
    // An empty name in the list is passed over: it does not become a known event, as the last
    // check of this test confirms.
    names->Add(String::Empty());
    GameAnalytics::EnableEvents(names);
    // Leaving out the level sends the bare form, so the default level adds no figures.
    GameAnalytics::LogEvent(ZSTR("off"), nullptr);
    EXPECT_EQ(Sent(), (Lines{"AnalyticsAgent.LogEvent off"}));
    GameAnalytics::DisableEvents(names);
    GameAnalytics::LogEvent(ZSTR("off"), nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(GameAnalytics::IsKnownEvent(String::Empty()));
}

TEST_F(GameAnalyticsTest, WithoutConsentNothingIsSentAllProcessAndTheKeyIsASettingNeverLogged)
{
    ShipTable(R"({"shown": true})");
    // The refusal has to be stored before Initialize, because consent is looked at when the
    // providers start.
    GameAnalytics::SetProviderEnabledByUser(GameAnalytics::kPrimaryProvider, 0);
    EXPECT_FALSE(GameAnalytics::IsProviderEnabledByUser(GameAnalytics::kPrimaryProvider));
    GameAnalytics::Initialize();
    EXPECT_FALSE(GameAnalytics::providersStarted);
    GameAnalytics::LogEvent(ZSTR("shown"), nullptr);
    // A later consent waits for the next start of the providers.
    GameAnalytics::SetProviderEnabledByUser(GameAnalytics::kPrimaryProvider, 1);
    GameAnalytics::LogEvent(ZSTR("shown"), nullptr);
    // This takes the client's whole journal, not just the events, so it also shows that no session
    // was opened.
    EXPECT_TRUE(analytics::TakeJournal().empty());

    // "All" is no provider a player consents to.
    GameAnalytics::SetProviderEnabledByUser(GameAnalytics::kAllProviders, 1);
    // The call for all providers is ignored altogether: it neither reads back as enabled nor
    // leaves a key in the preferences.
    EXPECT_FALSE(GameAnalytics::IsProviderEnabledByUser(GameAnalytics::kAllProviders));
    EXPECT_FALSE(
        OrvexEngine::PlayerPrefs::HasKey(GameAnalytics::GetProviderPreferenceKey(GameAnalytics::kAllProviders)));

    // A new process with the consent: the configured key starts the session.
    GameAnalytics::ResetForTests();
    GameAnalytics::eventTablePath = ZSTR("analytics_test_events");
    GameAnalytics::applicationKey = ZSTR("configured-key-7781");
    // Lines logged so far are taken and thrown away, so that the search below covers this start
    // alone.
    LogLines();
    GameAnalytics::Initialize();
    EXPECT_TRUE(GameAnalytics::providersStarted);
    EXPECT_EQ(analytics::control::LastSessionKey(), "configured-key-7781");
    // The client did receive the full key, as the check above shows, but its journal masks both
    // the key and the user id. The session is started before the other two calls.
    EXPECT_EQ(analytics::TakeJournal(), (Lines{"startSession ***", "setDebugLogEnabled true", "setUserID ***"}));
    const std::string deviceId = OrvexEngine::SystemInfo::get_deviceUniqueIdentifier()->ToUtf8();
    for (const std::string& line : LogLines())
    {
        EXPECT_EQ(line.find("configured-key-7781"), std::string::npos) << line;
        // Searching for an empty string succeeds at position 0, so on a platform without a device
        // identifier every line would seem to contain it; hence the test for empty first.
        EXPECT_TRUE(deviceId.empty() || line.find(deviceId) == std::string::npos) << line;
    }
    // An empty key starts nothing.
    GameAnalytics::ResetForTests();
    GameAnalytics::applicationKey = String::Empty();
    EXPECT_FALSE(GameAnalytics::StartProviders());
}

TEST_F(GameAnalyticsTest, ABadEventTableIsLoggedAndLeavesNoEventRegistered)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, "No event table at analytics_test_events"},
        {"empty", "", "The event table at analytics_test_events is empty"},
        {"a list", "[true]", "The event table is no object: [true]"},
        {"broken", "{\"shown\": tr", "The event table is no object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameAnalytics::ResetForTests();
        // Registering null under the name removes the previous case's table. The case with a null
        // text ships nothing afterwards and so finds no table at all.
        fakehierarchy::AddResource("analytics_test_events", nullptr);
        if (c.text)
            ShipTable(c.text);
        LogLines();
        GameAnalytics::Initialize();
        const Lines errors = ErrorLines();
        // Asserted and not merely expected, because the next line reads the first element.
        ASSERT_EQ(errors.size(), 1u);
        // A part of the line is enough. For the list the offending text must be quoted in full,
        // while for the broken table just the start of the message is fixed.
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        // The collection itself must still exist after a bad table, so that later lookups find it
        // empty and not null.
        EXPECT_EQ(GameAnalytics::registeredEvents->get_Count(), 0);
        GameAnalytics::LogEvent(ZSTR("shown"), nullptr);
        EXPECT_TRUE(Sent().size() == 0u);
    }
}

TEST_F(GameAnalyticsTest, AFailedDownloadIsSentWithItsKindAndDetail)
{
    ShipTable(R"({"contentDownloadFailed": true, "contentDownloadStarted": true})");
    GameAnalytics::Initialize();
    // Discards whatever Initialize itself may have sent, so that the count below is that of the
    // notifications.
    Sent();
    GameAnalytics::OnContentDownloadStarted(ZSTR("pack1"));
    GameAnalytics::OnContentDownloadFinished(ZSTR("pack1"));
    GameAnalytics::OnContentDownloadFailed(ZSTR("pack1"), ZSTR("Request timed out"));
    const Lines sent = Sent();
    // Three notifications give two events: under this table, which enables the started and failed
    // events, a finished download sends nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "AnalyticsAgent.LogEventWithParameters contentDownloadStarted bundle=pack1");
    // Calling rfind with position 0 tests for a prefix. It fixes the event, the bundle and the
    // order of the keys but leaves the text after errorMessage open.
    EXPECT_EQ(
        sent[1].rfind("AnalyticsAgent.LogEventWithParameters contentDownloadFailed bundle=pack1 errorMessage=", 0), 0u)
        << sent[1];
}

} // namespace

namespace
{

class ExperimentBucketTest : public gameworld::GameTest
{
};

TEST_F(ExperimentBucketTest, TheBucketComesFromTheIdentifiersFirstFourBytes)
{
    struct Case
    {
        const char* what;
        // Held as a std::string because one identifier contains zero bytes, at which a plain C
        // string would end.
        std::string id;
        int32_t bucket;
        size_t errors;
    };
    // The bytes of "abcd" read in little-endian order are 0x64636261, or 1684234849, and the
    // remainder by 100 is 49. The second identifier is C3 A9 C3 A9 in UTF-8, which as a signed
    // number is -1446794813; its remainder is -13 and the bucket 13. Read as unsigned it would
    // give 83. A value of zero means no bucket, -1, without an error, while fewer than four bytes
    // is logged as one.
    const std::vector<Case> cases = {
        {"little-endian, below the count", "abcd-1", 49, 0},
        {"negative: the size of the remainder", "\u00e9\u00e9", 13, 0},
        {"four zero bytes", std::string("\0\0\0\0ab", 6), -1, 0},
        {"shorter than four bytes", "abc", -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogLines();
        EXPECT_EQ(GameAnalytics::BucketOf(String::New(c.id), 100), c.bucket);
        EXPECT_EQ(ErrorLines().size(), c.errors);
    }
}

TEST_F(ExperimentBucketTest, OnlyEnabledExperimentsOfTheBucketAreActiveAndLogged)
{
    auto* settings = zelkor::New<Quenmoor::ExperimentSettings>();
    // Before any settings are given, defaults are returned and not null: experiments are off and
    // there are 100 buckets.
    EXPECT_FALSE(GameAnalytics::GetExperimentSettings()->enabled);
    EXPECT_EQ(GameAnalytics::GetExperimentSettings()->bucketCount, 100);
    GameAnalytics::SetExperimentSettings(settings, false);
    auto* experiment = zelkor::New<Quenmoor::Experiment>();
    experiment->experimentId = 4;
    auto* group = zelkor::New<Quenmoor::ExperimentGroup>();
    group->groupId = 2;
    // Bucket 49 is put in group 2, and the bucket is later set directly to match, so no device
    // identifier is involved.
    group->buckets->Add(49);
    experiment->groups->Add(group);
    // Disabled: nothing registers, nothing is active.
    GameAnalytics::RegisterExperiment(experiment);
    EXPECT_EQ(GameAnalytics::GetExperimentGroups()->get_Count(), 0);
    // Changing the object after handing it over takes effect, so the settings are held by
    // reference and not copied.
    settings->enabled = true;
    GameAnalytics::RegisterExperiment(experiment);
    GameAnalytics::experimentBucket = 49;
    ASSERT_EQ(GameAnalytics::GetActiveExperiments()->get_Count(), 1);
    // The result maps an experiment's id to the id of the group the bucket falls in, here 4 to 2.
    EXPECT_EQ(GameAnalytics::GetExperimentGroups()->get_Item(4), 2);
    EXPECT_TRUE(GameAnalytics::IsInExperimentGroup(4, 2));
    EXPECT_FALSE(GameAnalytics::IsInExperimentGroup(4, 3));
    EXPECT_FALSE(GameAnalytics::IsInExperimentGroup(5, 2));
    // No group lists bucket -1.
    GameAnalytics::experimentBucket = -1;
    // The experiment is still registered, yet changing the bucket alone makes it inactive:
    // membership is worked out from the current bucket when asked, not fixed at registration.
    EXPECT_EQ(GameAnalytics::GetActiveExperiments()->get_Count(), 0);
}

} // namespace
