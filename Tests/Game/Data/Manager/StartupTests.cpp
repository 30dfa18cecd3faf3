// The shipped start-up of the data: the boot reads the saved game (or makes
// profile 1) in place of a stand-in profile, an immediate save writes the
// file the next start reads, the event service starts on the loaded save (a
// running event survives a restart, a finished one is pruned) and every
// save text is pruned of finished events, and the selected character's
// record follows the local profile.
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Quenmoor::CharacterRecord;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;

class DataStartupTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/orvex-startup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = System::String::New(root);
        CharacterRecord::selected = nullptr;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        OrvexEngine::PlayerPrefs::DeleteKey(GameDataManager::SaveWrittenKey());
        CharacterRecord::selected = nullptr;
        System::DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // A fresh process's boot: a new manager, then the session's start-up
    // completes it.
    GameDataManager* Boot()
    {
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance->CompleteStartup();
        return GameDataManager::instance;
    }

    // A process's restart: the registry's services are made anew.
    GameDataManager* Restart()
    {
        Quenmoor::GameRegistry::ResetForTests();
        return Boot();
    }
    static System::DateTime Now()
    {
        return System::DateTime::FromTicks(fixedclock::Ticks(), System::DateTimeKind::Utc);
    }
    // An event that began an hour ago and ends `hours` from now, with the
    // local player's record of it.
    static Quenmoor::ItemRecord* AddEvent(int64_t id, double hours)
    {
        auto* definition = zelkor::New<Quenmoor::EventDefinition>(id);
        definition->version = 1;
        definition->startTime = Now().AddHours(-1.0);
        definition->endTime = Now().AddHours(hours);
        Quenmoor::GameRegistry::eventService->AddOrUpdateDefinition(definition);
        return GameDataManager::GetLocalProfile()->itemRecords->GetOrAdd(id, definition->endTime, nullptr);
    }
    static bool HasRecord(int64_t id) { return GameDataManager::GetLocalProfile()->itemRecords->Contains(id); }
    static bool HasFile(int64_t id) { return fs::exists(Quenmoor::EventManager::GetFilePath(id)->ToUtf8()); }

    std::string root;
};

TEST_F(DataStartupTest, TheBootReadsTheSavedGameThatAnImmediateSaveWrote)
{
    GameDataManager* first = Boot();
    EXPECT_TRUE(first->isInitialized);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    ASSERT_NE(profile, nullptr);
    // Profile 1 of the save, not a stand-in beside it.
    EXPECT_EQ(GameDataManager::localProfile, nullptr);
    EXPECT_EQ(profile, first->FindProfileById(1));
    EXPECT_FALSE(fs::exists(fs::path(root) / "save.json"));

    profile->currency0 = 250;
    profile->selectedItemId = 2;
    GameDataManager::SaveNow();
    ASSERT_TRUE(fs::exists(fs::path(root) / "save.json"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "save.json.tmp"));

    GameDataManager* second = Boot();
    EXPECT_TRUE(second->IsSaveFileLoaded());
    PlayerProfile* loaded = GameDataManager::GetLocalProfile();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, profile);
    EXPECT_EQ(loaded->currency0, 250);
    EXPECT_EQ(loaded->selectedItemId, 2);
    EXPECT_EQ(second->saveData->profiles->Count(), 1);
}

TEST_F(DataStartupTest, TheEventServiceStartsOnTheLoadedSaveSoARunningEventSurvivesARestart)
{
    fixedclock::Install();
    fixedclock::Ticks() = System::DateTime::Make(2026, 12, 21, 9, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();
    Dravik::LocalNotifications::ScheduleHandler* before = Dravik::LocalNotifications::ScheduleCallback;
    Boot();
    // Its reminders wait for the session's going to the background.
    EXPECT_NE(Dravik::LocalNotifications::ScheduleCallback, before);
    Quenmoor::ItemRecord* running = AddEvent(502, 7 * 24.0);
    running->value = 40;
    running->SetParticipated(true);
    // Played and claimed, ending within the hour.
    Quenmoor::ItemRecord* ending = AddEvent(7, 0.5);
    ending->SetParticipated(true);
    ending->SetClaimed(true);
    GameDataManager::SaveNow();

    fixedclock::Ticks() += System::TimeSpan::kTicksPerHour;
    Restart();
    Quenmoor::EventManager* events = Quenmoor::GameRegistry::eventService;
    Quenmoor::EventDefinition* kept = events->FindDefinition(502);
    ASSERT_NE(kept, nullptr) << "the definition's file is read again";
    EXPECT_EQ(events->GetFirstActive(), kept);
    EXPECT_EQ(GameDataManager::GetLocalProfile()->itemRecords->GetValue(502, 0), 40);
    // The ended event every profile claimed goes at the start.
    EXPECT_EQ(events->FindDefinition(7), nullptr);
    EXPECT_FALSE(HasFile(7));
    EXPECT_FALSE(HasRecord(7));
    EXPECT_TRUE(HasFile(502));
}

TEST_F(DataStartupTest, EverySaveTextLeavesOutEventsThatEndedAndWereClaimedAndDiscardedRecords)
{
    fixedclock::Install();
    fixedclock::Ticks() = System::DateTime::Make(2026, 12, 21, 9, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();
    GameDataManager* manager = Boot();
    AddEvent(502, 24.0)->SetParticipated(true);
    Quenmoor::ItemRecord* claimed = AddEvent(7, 0.5);
    claimed->SetParticipated(true);
    claimed->SetClaimed(true);
    Quenmoor::ItemRecord* unclaimed = AddEvent(8, 0.5);
    unclaimed->SetParticipated(true);
    AddEvent(9, 24.0)->SetDiscarded(true);
    const std::string before = manager->BuildSaveJson()->ToUtf8();
    EXPECT_TRUE(HasRecord(7) && HasRecord(8) && HasRecord(502));
    EXPECT_FALSE(HasRecord(9)) << "a discarded record goes even while its event runs";
    EXPECT_EQ(manager->BuildSaveJson()->ToUtf8(), before) << "nothing more to prune";

    fixedclock::Ticks() += System::TimeSpan::kTicksPerHour;
    manager->BuildSaveJson();
    EXPECT_FALSE(HasRecord(7));
    EXPECT_FALSE(HasFile(7));
    EXPECT_EQ(Quenmoor::GameRegistry::eventService->FindDefinition(7), nullptr);
    // Still to be claimed, and still running.
    EXPECT_TRUE(HasRecord(8) && HasFile(8));
    EXPECT_TRUE(HasRecord(502) && HasFile(502));
}

TEST_F(DataStartupTest, TheSelectedCharactersRecordFollowsTheLocalProfile)
{
    EXPECT_EQ(GameDataManager::GetSelectedCharacterRecord(), nullptr); // no manager
    GameDataManager* manager = zelkor::New<GameDataManager>();
    GameDataManager::instance = manager;
    EXPECT_EQ(GameDataManager::GetSelectedCharacterRecord(), nullptr); // no profile yet

    manager->CompleteStartup();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    ASSERT_NE(profile, nullptr);
    CharacterRecord* record = GameDataManager::GetSelectedCharacterRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 0);
    EXPECT_FALSE(record->secondVoiceSet);

    // The store's equip changes the selection; the owned record gives the level.
    auto* owned = zelkor::New<Quenmoor::OwnedItem>();
    owned->itemId = 2;
    owned->level = 4;
    if (!profile->ownedItems)
        profile->ownedItems = System::Collections::Generic::List<Quenmoor::OwnedItem*>::New();
    profile->ownedItems->Add(owned);
    profile->selectedItemId = 2;
    record = GameDataManager::GetSelectedCharacterRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 2);
    EXPECT_EQ(record->level, 4);

    // A record the catalogue put in place wins.
    auto* given = zelkor::New<CharacterRecord>();
    CharacterRecord::selected = given;
    EXPECT_EQ(GameDataManager::GetSelectedCharacterRecord(), given);
}

} // namespace
