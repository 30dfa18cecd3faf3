// The main menu: each opening restarts the title and the slide from the
// markers, listens to the offer schedule until its first change or the
// close, asks for a rating only with the save's flag; quitting asks first
// and waits for a save in flight; the promoted offer's press; each opening
// starts the next event definition's download.
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Menus/MainMenuScreen.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace homemenutests
{
namespace
{

using OrvexEngine::GameObject;
using Quenmoor::OfferSchedule;
using Quenmoor::OfferScheduleJournal;
using Quenmoor::MainMenuScreen;

// Wires a bare main menu by hand and drives it through Open, Close and its buttons. What the menu
// does is read from its tweens, from the journals and from the log.
class MainMenuScreenTest : public HomeMenuTest
{
protected:
    void SetUp() override
    {
        HomeMenuTest::SetUp();
        GameObject* object = fakehierarchy::Make("MainMenu");
        menu = object->AddComponent<MainMenuScreen>();
        menu->titleTween = fakehierarchy::Make("Title", object)->AddComponent<Quenmoor::TweenPosition>();
        menu->slideTween = fakehierarchy::Make("Slide", object)->AddComponent<Quenmoor::TweenPosition>();
        from = fakehierarchy::Make("From", object);
        to = fakehierarchy::Make("To", object);
        menu->slideFromMarker = from->get_transform();
        menu->slideToMarker = to->get_transform();
        menu->promoParent = fakehierarchy::Make("Promo", object);
        // The prefab needs both components: the last test taps the button reached through the
        // SpecialOfferButton.
        GameObject* prefab = fakehierarchy::Make("PromoButton");
        prefab->AddComponent<Quenmoor::UIPressButton>();
        prefab->AddComponent<Quenmoor::SpecialOfferButton>();
        menu->promoPrefab = prefab;
        // Awake comes after the wiring because it makes promoButton from the prefab and parent
        // given above. The last test finds that button without ever opening the menu.
        menu->Awake();
        Quenmoor::ScreensOneJournal().Clear();
    }
    void Heights(float start, float end)
    {
        // The x values, 5 and 7, are not zero on purpose of the check: a slide that copied more
        // than the height would carry them into the tween.
        fakehierarchy::NodeOf(from).localPosition = {5.0f, start, 0.0f};
        fakehierarchy::NodeOf(to).localPosition = {7.0f, end, 0.0f};
    }
    // Heights are cut to whole numbers, which gives lines such as "-300 -> 0 playing".
    std::string Slide()
    {
        Quenmoor::TweenPosition* tween = menu->slideTween.Get();
        return std::to_string(int(tween->from.y)) + " -> " + std::to_string(int(tween->to.y)) +
               (tween->get_enabled() ? " playing" : " idle");
    }

    // The quits so far: each logs its line first.
    int32_t Quits()
    {
        // The count is added to the member, so quits found by an earlier call stay in the total.
        for (const std::string& line : LogLines())
            if (line.find("Quitting") != std::string::npos)
                ++quits;
        return quits;
    }

    MainMenuScreen* menu = nullptr;
    int32_t quits = 0;
    GameObject* from = nullptr;
    GameObject* to = nullptr;
};

TEST_F(MainMenuScreenTest, EachOpeningRestartsTheTitleAndSlidesFromTheMarkersAfterAFrame)
{
    Heights(-300.0f, 0.0f);
    menu->Open(nullptr);
    EXPECT_EQ(menu->slideTween->from.y, 0.0f); // the slide waits a frame
    popuptests::NextFrame();
    EXPECT_EQ(Slide(), "-300 -> 0 playing");
    // The marker's x is 5, yet the tween's stays 0: only the height is taken from it.
    EXPECT_EQ(menu->slideTween->from.x, 0.0f);
    EXPECT_TRUE(menu->titleTween->get_enabled());

    // Moves the title well into its run, so that the progress below 0.1 after the next opening can
    // only come from a restart.
    menu->titleTween->set_progress(0.75f);
    menu->Close();
    // New heights between two openings show that the markers are read each time and not kept from
    // the first.
    Heights(-500.0f, 40.0f);
    menu->Open(nullptr);
    EXPECT_LT(menu->titleTween->get_progress(), 0.1f);
    popuptests::NextFrame();
    EXPECT_EQ(Slide(), "-500 -> 40 playing");
    EXPECT_FALSE(menu->promoButton->get_gameObject()->get_activeSelf());

    // Without a marker the slide leaves the tween alone.
    menu->slideToMarker = nullptr;
    // A value no marker holds. Had the slide run, it would have put back the From marker's -500.
    menu->slideTween->from.y = 1.0f;
    menu->Open(nullptr);
    popuptests::NextFrame();
    EXPECT_EQ(menu->slideTween->from.y, 1.0f);
}

TEST_F(MainMenuScreenTest, TheScheduleIsHeardOnceWhileOpenAndNeverAfterTheClose)
{
    // This opening writes the first Refresh and the first change writes RefreshIfDue. The second
    // change finds no listener. The next opening writes the second Refresh, and the change after
    // the close again writes nothing.
    menu->Open(nullptr);
    OfferSchedule::RaiseChanged();
    OfferSchedule::RaiseChanged();
    menu->Open(nullptr);
    menu->Close();
    OfferSchedule::RaiseChanged();
    EXPECT_EQ(
        OfferScheduleJournal().Entries(),
        (std::vector<std::string>{"OfferSchedule.Refresh", "OfferSchedule.RefreshIfDue", "OfferSchedule.Refresh"}));
    // An empty event shows that the close took the listener off, beyond merely staying silent.
    EXPECT_FALSE(OfferSchedule::changed);
}

TEST_F(MainMenuScreenTest, EachOpeningStartsTheNextEventDownload)
{
    GameObject* registry = fakehierarchy::Make("Registry");
    auto* downloader = registry->AddComponent<Quenmoor::EventDownloader>();
    Quenmoor::GameRegistry::eventDownloaderComponent = downloader;
    int32_t finished = 0;
    downloader->OnDownloadFinished +=
        Quenmoor::EventDownloader::DownloadCallback::Create([&finished] { ++finished; });
    // Nothing pending: each start ends at once, and says so.
    menu->Open(nullptr);
    // The count has already risen when Open returns, without a frame passing.
    EXPECT_EQ(finished, 1);
    menu->Close();
    menu->Open(nullptr);
    EXPECT_EQ(finished, 2);
    // The registry outlives the test, while the callback holds a reference to the local counter,
    // so the downloader must not stay reachable.
    Quenmoor::GameRegistry::eventDownloaderComponent = nullptr;
}

TEST_F(MainMenuScreenTest, TheRatingIsAskedOnlyWithTheSavesFlag)
{
    for (bool armed : {false, true})
    {
        Quenmoor::CardSequenceNeeds::rateAppPromptArmed = armed;
        // Cleared in each pass, so the count belongs to that pass's flag alone.
        Quenmoor::ScreensOneJournal().Clear();
        menu->Open(nullptr);
        menu->Close();
        EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowRatingPrompt").size(), armed ? 1u : 0u);
    }
}

TEST_F(MainMenuScreenTest, QuittingAsksFirstAndOnlyTheSecondButtonQuitsOnceTheSaveHasEnded)
{
    GameObject* popupObject = fakehierarchy::Make("Message");
    auto* popup = popupObject->AddComponent<Quenmoor::MessagePopup>();
    popup->titleLabel = popuptests::MakeLabel("Title", popupObject);
    popup->messageLabel = popuptests::MakeLabel("Message", popupObject);
    popup->singleButton = popuptests::MakeButton("Single", popupObject);
    popup->leftButton = popuptests::MakeButton("Left", popupObject);
    popup->rightButton = popuptests::MakeButton("Right", popupObject);
    // Called once all three buttons are assigned, before the manager is handed the popup.
    popup->ResetButtons();
    Quenmoor::GameUIManager::Current()->messagePopup = popup;

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array, and root is
    // copied from it only afterwards.
    char pattern[] = "/tmp/orvex-menu-quit-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    Quenmoor::DeviceSettings::persistentDataPath = System::String::New(root);
    GiveProfile(0);
    Quenmoor::GameDataManager* data = Quenmoor::GameDataManager::instance;
    data->saveFileName = ZSTR("menu_quit.json");
    data->tempSaveFileName = ZSTR("menu_quit.tmp");
    data->saveFileWritable = true;
    // Plays a save that is still running. The test ends it by hand further down, which decides
    // when the quit may go through.
    data->isSaveRunning = true;

    menu->OnQuitButton();
    EXPECT_EQ(popuptests::LabelOf(popup->leftButton.Get()), "No");
    // The left button declines, and no quit follows.
    popuptests::Tap(popup->leftButton.Get());
    EXPECT_EQ(Quits(), 0);
    menu->OnQuitButton();
    popuptests::Tap(popup->rightButton.Get());
    popuptests::NextFrame();
    // The save file is written within a frame of the confirmation, although the quit itself is
    // still held back.
    EXPECT_TRUE(std::filesystem::exists(root + "/menu_quit.json"));
    popuptests::NextFrame();
    EXPECT_EQ(Quits(), 0); // the save in flight ends first
    // A second request while the first still waits: the final count of 1 shows that the two
    // together quit once.
    menu->QuitApplication();
    data->isSaveRunning = false;
    popuptests::NextFrame();
    popuptests::NextFrame();
    EXPECT_EQ(Quits(), 1);

    // The path is static, so it is reset before the directory it names is removed.
    Quenmoor::DeviceSettings::persistentDataPath = nullptr;
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal leaves the test's result
    // alone.
    std::filesystem::remove_all(root, ignored);
}

TEST_F(MainMenuScreenTest, ThePromotedOfferLogsItsPressAndOpensTheCurrentOffer)
{
    ASSERT_TRUE(menu->promoButton);
    popuptests::Tap(menu->promoButton->button.Get());
    // The single entry also shows that no opening took place, as each one would have added a
    // Refresh.
    EXPECT_EQ(OfferScheduleJournal().Entries(), (std::vector<std::string>{"OfferSchedule.OpenCurrentOffer"}));
}

} // namespace
} // namespace homemenutests
