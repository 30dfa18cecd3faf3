// The manager's small decisions for the flow and the screens: the online
// check and its offline message, the cloud store becoming available, the
// advertising set-up, owned feature keys, the result screens' four prompts
// and the settings' timed event with its stamp.
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/GameDataSettings.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Cloud/CloudKeyValueStore.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Screens/RevealClock.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Quenmoor::EventWindowRecord;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::SessionController;
using System::DateTime;
using System::String;

// The fixture puts a manager of its own behind GameDataManager::instance, so code that goes
// through the instance and calls on the manager field reach the same object. A test sets the state
// a decision reads, on the save, the profile, the scene or the event window, then asks the manager
// and compares. The fixed clock is moved through SetNow, and side effects are read from two
// journals, one for the manager and one for the screens.
class OnlineAndPromptTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        fixedclock::Install();
        manager = zelkor::New<GameDataManager>();
        // The fixture lives where the collector does not look.
        keepManager = zelkor::Handle<GameDataManager>(manager);
        GameDataManager::instance = manager;
        // Saves are counted, not written.
        manager->saveFileWritable = false;
        Quenmoor::DataManagerJournal().Clear();
        Quenmoor::ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        // The clock and the cloud store's event are static. If they stayed, later tests would run
        // at this test's time and a Raise could reach a component made here.
        DateTime::SetClock(nullptr, nullptr);
        Dravik::CloudKeyValueStoreBase::ResetForTests();
        GameTest::TearDown();
    }
    static void SetNow(const DateTime& now) { fixedclock::Ticks() = now.get_Ticks(); }
    static size_t Saves() { return Quenmoor::DataManagerJournal().With("GameDataManager.Save").size(); }
    PlayerProfile* Profile() { return manager->GetOrCreateProfile(1); }
    // Replaces the manager's current window, so the manager answers from the new one at once. The
    // stamp is passed apart from the dates because it is what MarkEventSeen stores, while the
    // reward falls due by the second date.
    EventWindowRecord* Window(const DateTime& first, const DateTime& second, const char* stamp)
    {
        auto* window = zelkor::New<EventWindowRecord>();
        window->eventTitle = ZSTR("Harvest");
        window->firstDate = first;
        window->secondDate = second;
        window->eventStamp = String::New(stamp);
        window->eventMessage = ZSTR("Gather the lanterns");
        manager->eventWindow = window;
        return window;
    }

    GameDataManager* manager = nullptr;
    zelkor::Handle<GameDataManager> keepManager;
};

TEST_F(OnlineAndPromptTest, OfflineTheCheckFailsAndShowsTheOfflineMessageOnlyWhenAsked)
{
    gameworld::InstallErrorUi();
    // A line of the table is an id, a bar and a text; id 5001 comes out in the popup below as
    // "Error 5001: No connection."
    Quenmoor::ErrorPopup::ReadMessages(ZSTR("5001|No connection.\n"));
    struct Case
    {
        int32_t reachability;
        bool supported;
        bool showError;
        bool result;
        size_t popups;
    };
    // Only the third row succeeds, with both a connection and support. The fourth asks for a popup
    // and gets none: missing support fails quietly, and only reachability 0 shows the offline
    // message.
    const Case cases[] = {
        {0, true, true, false, 1},  {0, true, false, false, 0},  {2, true, true, true, 0},
        {2, false, true, false, 0}, {1, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        Quenmoor::ScreensOneJournal().Clear();
        fakescene::Get().reachability = c.reachability;
        gamekit::control::SetAvailable(c.supported);
        EXPECT_EQ(GameDataManager::CheckOnlineServices(c.showError), c.result) << c.reachability << c.showError;
        const std::vector<std::string> shown = Quenmoor::ScreensOneJournal().With("GameUIManager.ShowError");
        ASSERT_EQ(shown.size(), c.popups) << c.reachability << c.showError;
        if (c.popups)
        {
            EXPECT_EQ(shown[0], "GameUIManager.ShowErrorPopup Error: Error 5001: No connection.");
        }
    }
}

TEST_F(OnlineAndPromptTest, TheStartedManagerAsksForAnUploadWhenTheCloudStoreBecomesAvailable)
{
    auto* component = fakehierarchy::Make("Data")->AddComponent<GameDataManager>();
    component->Start();
    // A second Start must not add a second handler. The invocation count of 1 below shows it; with
    // two, one change of availability would ask twice.
    component->Start();
    ASSERT_TRUE(Dravik::CloudKeyValueStoreBase::availabilityChanged);
    EXPECT_EQ(Dravik::CloudKeyValueStoreBase::availabilityChanged.Get()->GetInvocationCount(), 1);

    // Without a session nothing is asked of anyone.
    Dravik::CloudKeyValueStoreBase::availabilityChanged.Raise(true);
    auto* session = fakehierarchy::Make("Session")->AddComponent<SessionController>();
    Quenmoor::GameRegistry::sessionController = session;
    Dravik::CloudKeyValueStoreBase::availabilityChanged.Raise(false);
    EXPECT_EQ(session->saveRequest, SessionController::kNoSaveRequest);
    Dravik::CloudKeyValueStoreBase::availabilityChanged.Raise(true);
    EXPECT_EQ(session->saveRequest, SessionController::kSaveRequestedWithFlag);
}

TEST_F(OnlineAndPromptTest, AdvertisingIsSetUpWithItsOnePlacement)
{
    // The set-up's delayed tick goes to the test clock, never to later tests.
    revealclock::Reset();
    GameDataManager::InitAdvertising();
    Dravik::AdMediationManager* ads = Dravik::AdMediationManager::instance.Get();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(ads->locations, nullptr);
    ASSERT_EQ(ads->locations->get_Count(), 1);
    EXPECT_EQ(ads->locations->get_Item(0)->ToUtf8(), "ResultsInterstitial");
    EXPECT_EQ(Dravik::AdMediationManager::ActiveConfigSet, 0) << "the default network set";
    ASSERT_EQ(revealclock::C().pending.size(), 1u);
    EXPECT_EQ(revealclock::C().pending[0].method, "SetUpTick") << "the network set-up is started";
    revealclock::Reset();
}

TEST_F(OnlineAndPromptTest, AnEmptyFeatureKeyIsAlwaysHadAndLetterCaseDoesNotCount)
{
    manager->ownedFeatureKeys->Clear();
    EXPECT_TRUE(manager->HasFeature(String::Empty()));
    EXPECT_TRUE(manager->HasFeature(nullptr));
    EXPECT_FALSE(manager->HasFeature(ZSTR("pack.gold")));
    manager->ownedFeatureKeys->Add(ZSTR("Pack.Gold"));
    // Letter case is ignored but the whole key has to match: "pack.GOLD" finds "Pack.Gold",
    // "pack.gol" does not.
    EXPECT_TRUE(manager->HasFeature(ZSTR("pack.GOLD")));
    EXPECT_FALSE(manager->HasFeature(ZSTR("pack.gol")));
    // Without a list a real key is simply not had, while the empty key still is, so the answer for
    // the empty key must not depend on the list.
    manager->ownedFeatureKeys = nullptr;
    EXPECT_FALSE(manager->HasFeature(ZSTR("pack.gold")));
    EXPECT_TRUE(manager->HasFeature(String::Empty()));
}

TEST_F(OnlineAndPromptTest, TheTierPerkPromptUsesTheTierOfTheCompletedMissions)
{
    // Tier 2 brings perk 20, tier 3 perk 31, tier 4 the perk of id -7.
    ASSERT_TRUE(Quenmoor::PerkRegistry::LoadFromText(tabledocs::Signed(
        R"([{"type":"PerkEffect4","id":20,"kind":2,"unlockValue":2},{"type":"PerkEffect5","id":31,"kind":2,)"
        R"("unlockValue":3},{"type":"PerkEffect6","id":-7,"kind":2,"unlockValue":4}])")));
    PlayerProfile* profile = Profile();
    profile->ownedPerkIds->Add(20);
    struct Case
    {
        int32_t missions;
        bool pending;
        bool result;
    };
    // The number of missions picks the tier, and the tier picks the perk by its unlockValue: 4
    // missions make tier 2 and perk 20, 5 make tier 3 and perk 31. With 9 the perk of id -7 is
    // reached, so "no perk" can't be tested as "id below zero".
    const Case cases[] = {
        {4, true, false},                    // tier 2: perk 20 is owned
        {5, true, true},                     // tier 3: perk 31 is not
        {5, false, false}, {1, true, false}, // tier 1 has no perk
        {9, true, true},                     // another negative id counts as a perk to offer
    };
    for (const Case& c : cases)
    {
        profile->completedMissionIds->Clear();
        for (int32_t i = 0; i < c.missions; ++i)
            profile->completedMissionIds->Add(100 + i);
        manager->saveData->promptPending = c.pending;
        EXPECT_EQ(manager->CanPromptTierPerk(), c.result) << c.missions << " " << c.pending;
    }
    // promptPending is true here, so the missing list alone makes the answer false.
    profile->completedMissionIds = nullptr;
    manager->saveData->promptPending = true;
    EXPECT_FALSE(manager->CanPromptTierPerk());
}

TEST_F(OnlineAndPromptTest, ThePromptsNeedTheirFiguresAndStayQuietOnceTheirFlagsAreSet)
{
    // Set first, so that a missing promptPending can't be the reason for the four refusals below.
    manager->saveData->promptPending = true;
    EXPECT_FALSE(manager->CanPromptUpgrades());
    EXPECT_FALSE(manager->CanPromptSecondCurrency());
    EXPECT_FALSE(manager->CanPromptTierPerk());
    EXPECT_FALSE(manager->CanPromptMilestone());

    PlayerProfile* profile = Profile();
    // The amounts add to what is there, so the two calls below build up: stat 3 goes from 3 to 4
    // and stat 11 from 4 to 5. Recompute comes last, once both amounts are in.
    const auto addStats = [profile](int32_t stat3, int32_t stat11)
    {
        profile->GetStatTotals()->AddStat(3, stat3, -1);
        profile->GetStatTotals()->AddStat(11, stat11, -1);
        profile->GetStatTotals()->Recompute();
    };
    profile->currency1 = 0;
    addStats(3, 4);
    EXPECT_FALSE(manager->CanPromptSecondCurrency());
    EXPECT_FALSE(manager->CanPromptMilestone());
    // The second currency prompt needs the balance and the stat together: with a balance of 7 and
    // stat 3 at 3 it stays off, and with stat 3 at 4 it comes on.
    profile->currency1 = 7;
    EXPECT_FALSE(manager->CanPromptSecondCurrency()); // stat 3 is only 3
    addStats(1, 1);
    EXPECT_TRUE(manager->CanPromptSecondCurrency());
    EXPECT_TRUE(manager->CanPromptMilestone());
    // No upgrade table: nothing is affordable; then one level the balance pays.
    EXPECT_FALSE(manager->CanPromptUpgrades());
    ASSERT_TRUE(Quenmoor::UpgradeTable::LoadFromText(
        tabledocs::Signed(R"({"items":[{"id":1,"name":"Magnet+","group":1,"price":100}],"groups":{"1":[1]}})")));
    // The balance equals the price of 100 exactly, so an upgrade counts as affordable even when
    // paying for it leaves nothing.
    profile->currency0 = 100;
    EXPECT_TRUE(manager->CanPromptUpgrades());
    // Each flag is set alone and put back before the next, so either one by itself silences the
    // prompt while the balance would still allow it. The two loops below do the same for their
    // prompts.
    for (bool* flag : {&manager->saveData->promptFlagB, &manager->saveData->promptFlagD})
    {
        *flag = true;
        EXPECT_FALSE(manager->CanPromptUpgrades());
        *flag = false;
    }

    for (bool* flag : {&manager->saveData->promptFlagC, &manager->saveData->promptFlagE})
    {
        *flag = true;
        EXPECT_FALSE(manager->CanPromptSecondCurrency());
        *flag = false;
    }
    for (bool* flag : {&manager->saveData->promptFlagH, &manager->saveData->promptFlagI})
    {
        *flag = true;
        EXPECT_FALSE(manager->CanPromptMilestone());
        *flag = false;
    }
    EXPECT_TRUE(manager->CanPromptMilestone());
}

TEST_F(OnlineAndPromptTest, TheEventStartsAtItsFirstDateAndItsRewardIsDueFromTheSecond)
{
    const DateTime first = DateTime::Make(2026, 12, 1, 9, 0, 0);
    const DateTime second = DateTime::Make(2026, 12, 24, 18, 30, 0);
    // The clock already stands at the later date, so it is the missing window and not the time
    // that gives the answers below.
    SetNow(second);
    EXPECT_FALSE(manager->HasEventStarted());
    EXPECT_FALSE(manager->IsEventRewardDue());
    EXPECT_EQ(manager->GetEventTitle()->ToUtf8(), "");
    EXPECT_EQ(manager->GetEventMessage(), GameDataManager::defaultEventMessage());

    Window(first, second, "2026-12-25 00:00");
    EXPECT_EQ(manager->GetEventTitle()->ToUtf8(), "Harvest");
    EXPECT_EQ(manager->GetEventMessage()->ToUtf8(), "Gather the lanterns");
    struct Case
    {
        DateTime now;
        const char* stored;
        bool started;
        bool due;
    };
    // Both dates are inclusive: one tick earlier, the smallest step, the event has not started or
    // the reward is not due. The stored stamp is compared with the second date: 18:29 is before
    // 18:30 and leaves the reward due, 18:30 does not. An empty stamp counts as never seen, but
    // one that does not read as a date gives no reward.
    const Case cases[] = {
        {first.AddTicks(-1), "", false, false},
        {first, "", true, false},
        {second.AddTicks(-1), "", true, false},
        {second, "", true, true},                  // exactly at the second date, nothing stored
        {second, "2026-12-24 18:29", true, true},  // seen before this window's reward
        {second, "2026-12-24 18:30", true, false}, // seen at it
        {second, "not a date", true, false},
    };
    for (const Case& c : cases)
    {
        SetNow(c.now);
        manager->saveData->eventWindowStamp = String::New(c.stored);
        EXPECT_EQ(manager->HasEventStarted(), c.started) << c.stored;
        EXPECT_EQ(manager->IsEventRewardDue(), c.due) << c.stored;
    }
}

TEST_F(OnlineAndPromptTest, MarkingTheEventSeenStoresItsStampAndSavesOnce)
{
    manager->MarkEventSeen();
    EXPECT_EQ(Saves(), 0u);
    EventWindowRecord* window = Window(DateTime::Make(2026, 12, 1), DateTime::Make(2026, 12, 2), "2026-12-03 00:00");
    // The first call stores the stamp and saves; the second finds the same stamp already in the
    // save data and leaves the file alone.
    manager->MarkEventSeen();
    manager->MarkEventSeen();
    EXPECT_EQ(manager->saveData->eventWindowStamp->ToUtf8(), "2026-12-03 00:00");
    EXPECT_EQ(Saves(), 1u);
    // Noon on 2 December is past the second date, yet the stored stamp, 3 December, is later
    // still, so the reward counts as seen.
    SetNow(DateTime::Make(2026, 12, 2, 12, 0, 0));
    EXPECT_FALSE(manager->IsEventRewardDue());

    // A window without a stamp stores the empty one, once.
    window->eventStamp = nullptr;
    manager->MarkEventSeen();
    // The null stamp has to be compared as the empty one. Compared as it is, it would not equal
    // the stored empty text, and this call would save a third time.
    manager->MarkEventSeen();
    EXPECT_EQ(manager->saveData->eventWindowStamp->ToUtf8(), "");
    EXPECT_EQ(Saves(), 2u);
}

TEST_F(OnlineAndPromptTest, TheSettingsHandTheManagerTheirEventWindow)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("Data");
    auto* settings = object->AddComponent<Quenmoor::GameDataSettings>();
    // The settings sit on the same game object as the manager and are filled in before Start,
    // which is when the manager takes the window over. The pointers are compared, so a copy would
    // not do.
    settings->eventWindow = zelkor::New<EventWindowRecord>();
    auto* component = object->AddComponent<GameDataManager>();
    component->Start();
    EXPECT_EQ(component->eventWindow, settings->eventWindow);
}

} // namespace
