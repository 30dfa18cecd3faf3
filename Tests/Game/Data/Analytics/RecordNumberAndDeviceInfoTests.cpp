// The two parameters the analytics front adds of its own: the save helper's
// record number (also on every profile state event) and the device's facts
// as one JSON text.
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveHelper.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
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
using Quenmoor::SaveHelper;
using System::String;

// Calls the analytics front directly and reads back what it wrote, either from a parameter
// dictionary or from the plug-in's captured log lines. The inputs are static fields on SaveHelper,
// GameAnalytics and GameDataManager, so each test sets them by hand before the call. For the same
// reason the fixture resets the save helper both before and after a test, after the base set-up
// and before the base tear-down.
class RecordNumberAndDeviceInfoTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        SaveHelper::ResetForTests();
        // Preferences are reached through static calls, not through the fixture, so an entry under
        // this key is removed before the test starts.
        OrvexEngine::PlayerPrefs::DeleteKey(GameAnalytics::GetProviderPreferenceKey(GameAnalytics::kPrimaryProvider));
    }
    void TearDown() override
    {
        SaveHelper::ResetForTests();
        // One test points this static path at a resource it adds itself; the next test must not
        // inherit the name.
        GameAnalytics::eventTablePath = nullptr;
        GameTest::TearDown();
    }
    // Gives "<absent>" both for a missing key and for a key holding null, so a failed comparison
    // prints text instead of dereferencing null.
    static std::string Value(GameAnalytics::Parameters* parameters, String* key)
    {
        String* value = nullptr;
        return parameters->TryGetValue(key, value) && value ? value->ToUtf8() : "<absent>";
    }
};

TEST_F(RecordNumberAndDeviceInfoTest, TheRecordNumberIsTheHelpersWholeNumberOnlyOnceItIsReady)
{
    struct Case
    {
        bool record;
        bool ready;
        const char* expected;
    };
    const Case cases[] = {
        {false, true, "none"},
        {true, false, "0"},
        // Past 2^53: a number that went through a double would end ...992.
        {true, true, "9007199254740993"},
    };
    for (const Case& c : cases)
    {
        // Clearing first keeps the rows independent. A missing record gives "none" even when ready
        // is true, while a record that is not ready gives "0" although its number is already set.
        SaveHelper::currentRecord = nullptr;
        if (c.record)
        {
            SaveHelper::currentRecord = zelkor::New<Quenmoor::SaveHelperRecord>();
            SaveHelper::currentRecord->number = 9007199254740993LL;
        }
        SaveHelper::ready = c.ready;
        auto* parameters = GameAnalytics::Parameters::New();
        GameAnalytics::AddRecordNumber(parameters);
        // The dictionary is new for each row, so a count of 1 shows that an entry is written even
        // when there is no number to report.
        EXPECT_EQ(parameters->get_Count(), 1);
        EXPECT_EQ(Value(parameters, GameAnalytics::recordNumberKey()), c.expected);
    }
    // Nothing is asserted here: the call only has to return when given no dictionary.
    GameAnalytics::AddRecordNumber(nullptr);
}

TEST_F(RecordNumberAndDeviceInfoTest, TheProfileStateEventCarriesTheRecordNumberWithOrWithoutAProfile)
{
    const std::string table = R"({"profileState": true})";
    fakehierarchy::AddResource("analytics_record_events",
                               fakehierarchy::MakeTextAsset(std::vector<uint8_t>(table.begin(), table.end())));
    GameAnalytics::eventTablePath = ZSTR("analytics_record_events");
    GameAnalytics::Initialize();
    // Drops whatever was logged up to the end of Initialize, so the list compared below holds just
    // the two events of this test.
    sentevents::TakeSentEvents();
    GameAnalytics::LogEventWithProfileState(ZSTR("cloudSync"), nullptr);
    SaveHelper::currentRecord = zelkor::New<Quenmoor::SaveHelperRecord>();
    SaveHelper::currentRecord->number = 42;
    SaveHelper::ready = true;
    GameAnalytics::LogEventWithProfileState(ZSTR("cloudSync"), nullptr);
    // Whole lines are compared, which also fixes the parameter order: label first, then
    // recordNumber.
    EXPECT_EQ(sentevents::TakeSentEvents(),
              (std::vector<std::string>{
                  "AnalyticsAgent.LogEventWithParameters profileState label=cloudSync recordNumber=none",
                  "AnalyticsAgent.LogEventWithParameters profileState label=cloudSync recordNumber=42"}));
}

TEST_F(RecordNumberAndDeviceInfoTest, TheDeviceInfoIsOneJsonTextOfTheDevicesFactsWithoutItsIdentifier)
{
    auto* parameters = GameAnalytics::Parameters::New();
    GameAnalytics::AddDeviceInfo(parameters);
    ASSERT_EQ(parameters->get_Count(), 1);
    Dravik::JsonObject* facts =
        Dravik::Json::DeserializeDictionary(parameters->get_Item(GameAnalytics::deviceInfoKey()));
    ASSERT_NE(facts, nullptr);
    System::Object* ignored = nullptr;
    EXPECT_FALSE(facts->TryGetValue(ZSTR("dataVersion"), ignored)); // no manager
    for (const char* key : {"deviceModel", "memory", "engineVersion"})
        EXPECT_TRUE(facts->TryGetValue(String::New(key), ignored)) << key;
    const std::string deviceId = OrvexEngine::SystemInfo::get_deviceUniqueIdentifier()->ToUtf8();
    const std::string text = parameters->get_Item(GameAnalytics::deviceInfoKey())->ToUtf8();
    // Searching the raw text finds the identifier under whatever key it might sit. An empty
    // identifier needs its own way out, because find("") succeeds at position 0 of every string.
    EXPECT_TRUE(deviceId.empty() || text.find(deviceId) == std::string::npos) << text;

    auto* manager = zelkor::New<GameDataManager>();
    GameDataManager::instance = manager;
    manager->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("3.1.4"));
    // The dictionary already holds the device text from the first call, so this call has to
    // replace the entry; otherwise dataVersion would still be absent below.
    GameAnalytics::AddDeviceInfo(parameters);
    facts = Dravik::Json::DeserializeDictionary(parameters->get_Item(GameAnalytics::deviceInfoKey()));
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(zelkor::As<String>(facts->Get(ZSTR("dataVersion")))->ToUtf8(),
              manager->dataContext->ToString()->ToUtf8());
}

} // namespace
