// The game data manager: the local profile before and after the start-up,
// the value pools of each start and each new profile, the configuration
// version check of a first launch, and a profile asked for twice.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/GameDataSettings.h"
#include "Game/Data/Manager/SaveStartupJournal.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace
{

using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;

// Starts the data manager in two ways: tests of profiles and pools call CompleteStartup or
// GetOrCreateProfile on a plain manager, while the component tests run Awake and Start on a scene
// object. Both work on shared state: the static instance, player preferences, the start-up journal
// and files under the data path. SetUp therefore removes the remembered version, clears the
// journal and points the data path to a new temporary directory, and TearDown undoes what would
// reach the next test.
class GameDataManagerTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A version left from an earlier run would keep the manager from seeing a first launch.
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::configVersionKey());
        Quenmoor::SaveStartupJournal().Clear();
        // The start-up reads the save and the event files under the data root.
        char pattern[] = "/tmp/orvex-datamanager-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs the writable array
        // above. The checks stop here if no directory could be made.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        // Set before a test can call the start-up, so its files land in the temporary directory.
        Quenmoor::DeviceSettings::persistentDataPath = System::String::New(root);
        manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
    }
    void TearDown() override
    {
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::configVersionKey());
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        std::error_code ignored;
        // With an error code, remove_all reports failure without throwing, so the base class still
        // gets its turn.
        std::filesystem::remove_all(root, ignored);
        GameTest::TearDown();
    }
    std::string root;
    // Copies the list into a vector that can be compared and printed. A null list gives an empty
    // vector.
    static std::vector<int32_t> Values(System::Collections::Generic::List<int32_t>* list)
    {
        std::vector<int32_t> values;
        if (list)
            for (int32_t value : *list)
                values.push_back(value);
        return values;
    }

    GameDataManager* manager = nullptr;
};

TEST_F(GameDataManagerTest, TheLocalProfileIsNoneBeforeStartUpAndProfileOneAfter)
{
    // The instance exists already, but no profile is chosen until the start-up has completed.
    EXPECT_EQ(GameDataManager::GetLocalProfile(), nullptr);
    manager->CompleteStartup();
    PlayerProfile* local = GameDataManager::GetLocalProfile();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->profileId, 1);
    EXPECT_TRUE(manager->isInitialized);
    // The journal names the steps the start-up went through, which shows here that these two were
    // reached.
    EXPECT_TRUE(Quenmoor::SaveStartupJournal().Contains("LegacyFileHelper.Process"));
    EXPECT_TRUE(Quenmoor::SaveStartupJournal().Contains("ChallengeTracker.RegisterServiceListener"));

    GameDataManager::instance = nullptr;
    // The profile is only given out while an instance exists, even though the start-up had found
    // one.
    EXPECT_EQ(GameDataManager::GetLocalProfile(), nullptr);
}

TEST_F(GameDataManagerTest, ProfileOneIsFoundWhereverItLiesAndEmptySlotsAreSkipped)
{
    auto* profiles = manager->saveData->profiles;
    profiles->Add(zelkor::New<PlayerProfile>(4));
    // An empty slot ahead of profile 1, so a search that read each entry's id without a null check
    // would fail.
    profiles->Add(nullptr);
    auto* local = zelkor::New<PlayerProfile>(1);
    profiles->Add(local);
    manager->CompleteStartup();
    EXPECT_EQ(GameDataManager::GetLocalProfile(), local);
    // Profile 1 was found as the third entry, so none was added, and the empty slot stays in
    // place.
    EXPECT_EQ(profiles->Count(), 3);
}

TEST_F(GameDataManagerTest, EachStartAndEachNewProfileAppendsOnePairToThePools)
{
    manager->CompleteStartup();
    // The start's pair, then profile 1's.
    EXPECT_EQ(Values(manager->saveData->valuePoolA), (std::vector<int32_t>{10, 10}));
    EXPECT_EQ(Values(manager->saveData->valuePoolB), (std::vector<int32_t>{100, 100}));
    // A new profile adds one value to each pool, so the pools keep the same length.
    manager->GetOrCreateProfile(2);
    EXPECT_EQ(Values(manager->saveData->valuePoolA), (std::vector<int32_t>{10, 10, 10}));
    EXPECT_EQ(Values(manager->saveData->valuePoolB), (std::vector<int32_t>{100, 100, 100}));
}

TEST_F(GameDataManagerTest, AnExistingProfileIsLoggedAndReturned)
{
    PlayerProfile* first = manager->GetOrCreateProfile(3);
    // Discards the lines from creating the profile, so the error counted below belongs to the
    // second request.
    LogLines();
    EXPECT_EQ(manager->GetOrCreateProfile(3), first);
    EXPECT_EQ(manager->saveData->profiles->Count(), 1);
    EXPECT_EQ(ErrorLines().size(), 1u);
    // No start-up ran here, so the single entry comes from creating profile 3. The repeated
    // request added none.
    EXPECT_EQ(Values(manager->saveData->valuePoolA).size(), 1u);
}

TEST_F(GameDataManagerTest, AFirstLaunchRemembersTheConfigurationVersion)
{
    manager->configVersion = ZSTR("12");
    manager->CheckConfigVersion();
    EXPECT_TRUE(manager->isFirstLaunch);
    // A first launch counts as a change too, since there is no remembered version to match.
    EXPECT_TRUE(manager->configVersionChanged);
    EXPECT_EQ(OrvexEngine::PlayerPrefs::GetString(GameDataManager::configVersionKey(), nullptr)->ToUtf8(), "12");
}

TEST_F(GameDataManagerTest, TheOptionalFeatureIsNeverOnAndTheTrustedClockAnswersWithoutAManager)
{
    // Checked with and without an instance, as the answer must not depend on one.
    EXPECT_FALSE(GameDataManager::IsOptionalFeatureEnabled());
    GameDataManager::instance = nullptr;
    EXPECT_FALSE(GameDataManager::IsOptionalFeatureEnabled());
    // Without a manager the clock must still give a usable time, not fail or answer zero.
    EXPECT_GT(GameDataManager::GetTrustedNow().get_Ticks(), 0);
}

TEST_F(GameDataManagerTest, TheSharedResourceIsMadeOnFirstUseAndKept)
{
    EXPECT_EQ(manager->sharedResource, nullptr);
    System::Object* shared = GameDataManager::GetSharedResource();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(GameDataManager::GetSharedResource(), shared);
    GameDataManager::instance = nullptr;
    // Without an instance the answer is null; neither the earlier object nor a new one is
    // returned.
    EXPECT_EQ(GameDataManager::GetSharedResource(), nullptr);
}

TEST_F(GameDataManagerTest, TheComponentWakesAsTheInstanceAndStartsFromTheScenesSettings)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("Data");
    auto* settings = object->AddComponent<Quenmoor::GameDataSettings>();
    auto* mirror = object->AddComponent<Quenmoor::GameDataSettingsMirror>();
    settings->valueA = 4;
    settings->valueB = 9;
    // The placeholder occurs twice, so replacing only the first would leave one behind in the
    // variant addresses.
    settings->serverUrl = ZSTR("https://a/{variant}/x/{variant}");
    settings->configTextA = ZSTR("ta");
    settings->configTextB = ZSTR("tb");
    settings->configTextC = ZSTR("tc");
    settings->configVersion = ZSTR("31");
    settings->dataVersionText = ZSTR("2.5");
    settings->saveFlag = true;
    auto* component = object->AddComponent<GameDataManager>();
    // SetUp had registered its own manager. Clearing it first shows that Awake puts the component
    // there.
    GameDataManager::instance = nullptr;
    component->Awake();
    EXPECT_EQ(GameDataManager::instance, component);
    // Puts the other manager back, so the next check shows that Start claims the instance for its
    // component again.
    GameDataManager::instance = manager;
    component->Start();
    EXPECT_EQ(GameDataManager::instance, component);
    // The two values reach the mirror component on the same object, whose fields the test never
    // sets itself.
    EXPECT_EQ(mirror->valueA, 4);
    EXPECT_EQ(mirror->valueB, 9);
    EXPECT_EQ(component->saveData->configTextA->ToUtf8(), "ta");
    EXPECT_EQ(component->saveData->configTextC->ToUtf8(), "tc");
    // The setting's saveFlag arrives in the save under the name configFlag.
    EXPECT_TRUE(component->saveData->configFlag);
    // The base address keeps its placeholders; only the two variants have them filled, A with
    // "images" and B with "bundles".
    EXPECT_EQ(component->contentBaseUrl->ToUtf8(), "https://a/{variant}/x/{variant}");
    EXPECT_EQ(component->contentUrlVariantA->ToUtf8(), "https://a/images/x/images");
    EXPECT_EQ(component->contentUrlVariantB->ToUtf8(), "https://a/bundles/x/bundles");
    EXPECT_EQ(component->dataVersionText->ToUtf8(), "2.5");
    // The configuration version check runs after the settings.
    EXPECT_TRUE(component->configVersionChanged);
    EXPECT_EQ(OrvexEngine::PlayerPrefs::GetString(GameDataManager::configVersionKey(), nullptr)->ToUtf8(), "31");
}

TEST_F(GameDataManagerTest, WithoutSettingsTheStartKeepsTheDefaults)
{
    auto* component = fakehierarchy::Make("Data")->AddComponent<GameDataManager>();
    // Keeps the pointers and not the text, so even replacing a default with an equal string would
    // be noticed.
    System::String* url = component->contentBaseUrl;
    System::String* text = component->saveData->configTextA;
    component->Awake();
    component->Start();
    EXPECT_EQ(component->contentBaseUrl, url);
    EXPECT_EQ(component->saveData->configTextA, text);
    // The version check runs without settings as well, and finds no remembered version.
    EXPECT_TRUE(component->isFirstLaunch);
}

TEST_F(GameDataManagerTest, TheStartBooksTheChallengeRemindersOnceOnTheNotificationServicesEvent)
{
    auto* component = fakehierarchy::Make("Data")->AddComponent<GameDataManager>();
    component->Awake();
    component->Start();
    // The second start must not subscribe again, or one event of the notification service would
    // book the reminders twice.
    component->Start();
    auto* asks = Dravik::LocalNotifications::ScheduleCallback;
    ASSERT_NE(asks, nullptr);
    // Counts the subscribers of the static callback, so exactly one remains after two starts.
    EXPECT_EQ(asks->GetInvocationCount(), 1);
}

} // namespace
