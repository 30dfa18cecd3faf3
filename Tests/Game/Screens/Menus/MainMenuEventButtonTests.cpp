// The main menu's event button: shown while the event rules find an event
// (running or coming) for a player who has run, marked while the notice is
// new, hidden otherwise; refreshed by each definition download while the
// menu is open; its press opens the event screen for a player who has not
// taken part and plays the event for one who has, and a start that fails
// shows its error popup.
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/MainMenuScreen.h"
#include "Game/Screens/Store/OptionButtonLook.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Data/Events/EventWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace MainMenuEventButtonTests
{
// A screen that keeps the screen kind of each context it was entered with.
class KindScreen final : public Quenmoor::ManagedScreen
{
    ZELKOR_CLASS(KindScreen, Quenmoor::ManagedScreen)

public:
    void Enter(Dravik::JsonObject* context) override
    {
        ManagedScreen::Enter(context);
        System::Object* kind = nullptr;
        if (!kinds)
            kinds = System::Collections::Generic::List<System::String*>::New();
        if (context && context->TryGetValue(Quenmoor::EventRules::ScreenKindKey(), kind))
            kinds->Add(zelkor::As<System::String>(kind));
        else
            kinds->Add(ZSTR("-"));
    }
    System::Collections::Generic::List<System::String*>* kinds = nullptr;
};
} // namespace MainMenuEventButtonTests

ZELKOR_REGISTER_CLASS(MainMenuEventButtonTests::KindScreen, "MainMenuEventButtonTests", "KindScreen", "Game")
{
    using MainMenuEventButtonTests::KindScreen;
    b.Sealed();
    ZELKOR_FIELD(kinds, Public);
}

namespace
{

using MainMenuEventButtonTests::KindScreen;
using OrvexEngine::GameObject;
using Quenmoor::EventDefinition;
using Quenmoor::EventRules;
using Quenmoor::GameRegistry;
using Quenmoor::MainMenuScreen;

class MainMenuEventButtonTest : public eventworld::EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        GameRegistry::eventService = service;
        fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        GameRegistry::uiManager = ui;
        GameObject* prefab = fakehierarchy::Make("EventScreen");
        prefab->AddComponent<KindScreen>();
        fakehierarchy::AddResource("Screens/Event", prefab);
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(1);
        (*definitions)[0] = zelkor::New<Quenmoor::ScreenDefinition>();
        (*definitions)[0]->name = EventRules::EventScreenName();
        (*definitions)[0]->prefabPath = ZSTR("Screens/Event");
        ui->screenDefinitions = definitions;
        ui->uiRoot = fakehierarchy::Make("Screens");
        ui->Initialize();
        downloader = fakehierarchy::Make("Downloads")->AddComponent<Quenmoor::EventDownloader>();
        GameRegistry::eventDownloaderComponent = downloader;
        // The hints are on: a player who has not run yet sees no event.
        GameRegistry::sessionController = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        save->pieceHintsEnabled = true;
        const std::string csv = "KEY,English\n" + MainMenuScreen::RunningEventKey()->ToUtf8() + ",Event\n" +
                                MainMenuScreen::UpcomingEventKey()->ToUtf8() + ",Soon\n";
        auto* bytes = System::Array<uint8_t>::New(int32_t(csv.size()));
        std::copy(csv.begin(), csv.end(), bytes->Data());
        ASSERT_TRUE(Quenmoor::Localization::LoadCsv(bytes, false));

        GameObject* object = fakehierarchy::Make("MainMenu");
        menu = object->AddComponent<MainMenuScreen>();
        menu->eventButton = popuptests::MakeButton("Event", object);
        menu->eventLabel = menu->eventButton->GetComponentInChildren<Quenmoor::UILabel>();
        menu->eventBadge = fakehierarchy::Make("Badge", menu->eventButton->get_gameObject());
        menu->Awake();
        Quenmoor::ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        fakehierarchy::SetCloneHook(nullptr);
        Quenmoor::Localization::ResetForTests();
        GameRegistry::eventService = nullptr;
        GameRegistry::eventDownloaderComponent = nullptr;
        GameRegistry::uiManager = nullptr;
        EventTest::TearDown();
    }

    void HasRun() { profile->GetStatTotals()->AddStat(3, 1, -1); }
    // "hidden", or the label with "!" for the mark.
    std::string Button()
    {
        if (!popuptests::Shown(menu->eventButton.Get()))
            return "hidden";
        return menu->eventLabel->get_text()->ToUtf8() + (menu->eventBadge->get_activeSelf() ? " !" : "");
    }
    std::vector<std::string> EventScreenKinds()
    {
        std::vector<std::string> lines;
        auto* screen = zelkor::As<KindScreen>(ui->FindOpenScreen(EventRules::EventScreenName()));
        if (screen && screen->kinds)
            for (System::String* kind : *screen->kinds)
                lines.push_back(kind ? kind->ToUtf8() : "null");
        return lines;
    }

    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::EventDownloader* downloader = nullptr;
    MainMenuScreen* menu = nullptr;
};

TEST_F(MainMenuEventButtonTest, TheButtonShowsAnEventForAPlayerWhoHasRunMarkedWhileItsNoticeIsNew)
{
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "hidden") << "no event";
    Stored(2, 30.0, 96.0);
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "hidden") << "a player who has not run yet";
    HasRun();
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "Soon !") << "the coming event, never seen";

    EventDefinition* running = Stored(1, -1.0, 72.0);
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "Event !");
    Quenmoor::ItemRecord* record = profile->itemRecords->GetOrAdd(1, running->endTime, nullptr);
    record->SetSeen(true);
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "Event");
    record->SetParticipated(true);
    SetNow(At(25.0));
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "Event !") << "played, and ending within two days";

    // The running event's content is not there: the menu says nothing of it.
    auto* packs = System::Collections::Generic::List<int32_t>::New();
    packs->Add(5);
    downloader->contentIdsByEvent->set_Item(1, packs);
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "hidden");
}

TEST_F(MainMenuEventButtonTest, EachDownloadWhileTheMenuIsOpenRefreshesTheButton)
{
    HasRun();
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "hidden");
    Stored(1, -1.0, 72.0);
    downloader->OnDownloadFinished.Raise();
    EXPECT_EQ(Button(), "Event !");
    menu->Open(nullptr);
    menu->Close();
    profile->itemRecords->GetOrAdd(1, At(72.0), nullptr)->SetSeen(true);
    downloader->OnDownloadFinished.Raise();
    EXPECT_EQ(Button(), "Event !") << "closed, the menu no longer listens";
}

// The definitions come down one after another while the menu is up: each
// that arrives starts the next, but not while one runs or after a network
// failure (that waits for a later opening).
TEST_F(MainMenuEventButtonTest, WhileTheMenuIsOpenEachArrivedDefinitionStartsTheNextPendingOne)
{
    auto row = [](int64_t id, double startHours, double endHours) {
        auto* fields = System::Array<System::String*>::New(3);
        (*fields)[0] = ZSTR("events");
        (*fields)[1] = ZSTR("1");
        (*fields)[2] = System::String::New(
            "{\"id\":" + std::to_string(id) + ",\"minVersion\":1,\"start\":" +
            std::to_string(Dravik::JsonDict::ToEpochSeconds(At(startHours))) +
            ",\"end\":" + std::to_string(Dravik::JsonDict::ToEpochSeconds(At(endHours))) + "}");
        return fields;
    };
    for (int64_t id : {1, 2, 3})
        downloader->OnConfigurationRow(row(id, 24.0 * double(id - 1), 24.0 * double(id)));
    auto running = [&] {
        std::vector<int64_t> ids;
        for (Quenmoor::EventDownloadRequest* request : *downloader->requests)
            if (request->inProgress)
                ids.push_back(request->eventId);
        return ids;
    };
    auto arrive = [&](int64_t id) {
        Quenmoor::EventDownloadRequest* request = downloader->FindRequest(id);
        request->inProgress = false;
        downloader->requests->Remove(request);
        downloader->OnDownloadFinished.Raise();
    };
    menu->Open(nullptr);
    EXPECT_EQ(running(), std::vector<int64_t>{1}) << "the running event's first";
    downloader->OnDownloadFinished.Raise();
    EXPECT_EQ(running(), std::vector<int64_t>{1}) << "one download at a time";
    arrive(1);
    EXPECT_EQ(running(), std::vector<int64_t>{2});

    Quenmoor::EventDownloadRequest* second = downloader->FindRequest(2);
    downloader->OnDownloadFailed(second, ZSTR("u"), ZSTR("timeout"), false);
    downloader->OnDownloadFinished.Raise();
    EXPECT_EQ(running(), std::vector<int64_t>{}) << "a network failure waits for the next opening";

    downloader->retryDelaySeconds = 0.0;
    menu->Close();
    downloader->OnDownloadFinished.Raise();
    EXPECT_EQ(running(), std::vector<int64_t>{}) << "closed, the menu starts nothing";
}

// The menu stays open under the screens opened from it: coming back to it
// (the screen above closes, and the manager switches to the menu) shows the
// button as the events are now, an event that ended meanwhile gone.
TEST_F(MainMenuEventButtonTest, ComingBackToTheMenuRefreshesTheButton)
{
    HasRun();
    Stored(1, -1.0, 72.0);
    menu->Open(nullptr);
    EXPECT_EQ(Button(), "Event !");
    SetNow(At(73.0));
    menu->Enter(nullptr);
    EXPECT_EQ(Button(), "hidden");
}

TEST_F(MainMenuEventButtonTest, ComingBackToTheMenuRefreshesItsRunningEventsList)
{
    // The list stays enabled under the screens opened from the menu, so its
    // own enable never comes again: a row it showed is dropped on the way
    // back when no store lists the event any more.
    auto* list = fakehierarchy::Make("RunningEvents", menu->get_gameObject())->AddComponent<Quenmoor::ActiveEventList>();
    GameObject* row = fakehierarchy::Make("Row", list->get_gameObject());
    list->rows->Add(row);
    menu->Open(nullptr);
    row->SetActive(true);
    menu->Enter(nullptr);
    EXPECT_FALSE(row->get_activeSelf());
}

TEST_F(MainMenuEventButtonTest, ThePressOpensTheEventScreenUntilThePlayerTookPartThenPlaysAndReportsAFailedStart)
{
    HasRun();
    EventDefinition* running = Stored(1, -1.0, 72.0);
    menu->Open(nullptr);
    popuptests::Tap(menu->eventButton.Get());
    EXPECT_EQ(EventScreenKinds(), std::vector<std::string>{EventRules::EventScreenName()->ToUtf8()});
    EXPECT_TRUE(gameworld::ShownErrors().empty());

    // A player who took part plays at once; an entry that is no playable
    // path is refused by the event service, and the popup says so.
    profile->itemRecords->GetOrAdd(1, running->endTime, nullptr)->SetParticipated(true);
    running->entryName = ZSTR("../north");
    popuptests::Tap(menu->eventButton.Get());
    EXPECT_EQ(EventScreenKinds().size(), 1u) << "no screen opens";
    EXPECT_EQ(gameworld::ShownErrors(), std::vector<std::string>{"popup 4002"});
}

} // namespace
