// The small behaviours beside the game flow: the social status, remote
// override lines, the content-progress popup and its controller, the screen
// layouts and the swipe input's handler set-up.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Flow/ContentProgress.h"
#include "Game/Flow/FlowHelpers.h"
#include "Game/Flow/ScreenLayoutAdapter.h"
#include "Game/Settings/Support/FlowBases.h"
#include "Game/Track/RegionManager.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Input/TouchInput.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Track/PropSpawners.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace FlowTests
{
// The handler adds nothing to its base class: it exists to be created by name in the touch input
// test. It stands in a named namespace because that namespace is part of the name looked up.
class CountingHandler final : public Quenmoor::SwipeHandlerBase
{
    ZELKOR_CLASS(CountingHandler, Quenmoor::SwipeHandlerBase)
};
} // namespace FlowTests

// This ties the class to its namespace and name as text. Without it, "FlowTests.CountingHandler"
// would not resolve and the touch input would add no handler.
ZELKOR_REGISTER_CLASS(FlowTests::CountingHandler, "FlowTests", "CountingHandler", "Game") {}

namespace
{

using Quenmoor::ContentProgressController;
using Quenmoor::FlowHelpers;
using Quenmoor::ProgressPopup;
using Quenmoor::SocialStatus;
using System::String;

// The tests share no objects of their own. What many of them do share is static, such as the
// registry, the data manager's instance and the fake scene, so the order in which a test fills
// these matters.
class SmallBehavioursTest : public gameworld::GameTest
{
protected:
    // A popup with its label and bar, as its prefab holds them.
    ProgressPopup* MakePopup()
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make("Popup");
        auto* popup = object->AddComponent<ProgressPopup>();
        // The panel and the closing tween are left unset here. Tests that need one add it
        // afterwards, and the others show that a popup works without them.
        popup->label = fakehierarchy::Make("Label", object)->AddComponent<Quenmoor::UILabel>();
        popup->progressBar = fakehierarchy::Make("Bar", object)->AddComponent<Quenmoor::UIFillBar>();
        return popup;
    }
};

TEST_F(SmallBehavioursTest, TheSocialStatusIsOfflineFirstThenUnsupportedThenSignedIn)
{
    struct Case
    {
        bool reachable;
        bool supported;
        bool authenticated;
        int32_t status;
    };
    // The rows show which condition wins. Offline gives 0 although the service is there and signed
    // in, and a missing service gives 2 although a sign-in was made. Only then does the sign-in
    // decide between 3 and 1.
    const Case cases[] = {
        {false, true, true, 0},
        {true, false, true, 2},
        {true, true, true, 3},
        {true, true, false, 1},
    };
    for (const Case& c : cases)
    {
        fakescene::Get().reachability = c.reachable ? 1 : 0;
        // The reset comes first in each pass: it clears the sign-in of the row before, and placed
        // later it would undo the settings of this one.
        gamekit::control::Reset();
        gamekit::control::SetAvailable(c.supported);
        if (c.authenticated)
            scoreworld::SignIn();
        // The three flags are printed on failure, so "101" points to the row that is reachable,
        // unsupported and signed in.
        EXPECT_EQ(SocialStatus::GetStatus(), c.status) << c.reachable << c.supported << c.authenticated;
    }
    // The platform's service is enabled and capable whenever it is there.
    scoreworld::SignIn();
    // The last row left the service available but signed out, so the sign-in just above is what
    // turns 1 into 3 here.
    EXPECT_EQ(SocialStatus::GetStatusWithEnabled(), 3);
    EXPECT_EQ(SocialStatus::GetStatusWithCapability(), 3);
}

TEST_F(SmallBehavioursTest, SigningInOfflineOrUnsupportedShowsItsPopupElseAuthenticationStarts)
{
    // The error UI has to be in place before the first attempt, because the popups are read back
    // from it.
    gameworld::InstallErrorUi();
    auto* none = SocialStatus::AuthHandler::Create([] {});
    fakescene::Get().reachability = 0;
    // The results of SignIn are not the numbers of GetStatus: here 0 is offline, 1 unsupported, 2
    // started and 3 already signed in, while GetStatus uses 2 for unsupported and 1 for signed
    // out.
    EXPECT_EQ(SocialStatus::SignIn(none, none), 0);
    fakescene::Get().reachability = 1;
    gamekit::control::SetAvailable(false);
    EXPECT_EQ(SocialStatus::SignIn(none, none), 1);
    EXPECT_EQ(gameworld::ShownErrors(), (std::vector<std::string>{"popup 5001", "popup 3001"}));
    gamekit::control::SetAvailable(true);
    int signedIn = 0;
    auto* heard = SocialStatus::AuthHandler::Create([&signedIn] { ++signedIn; });
    EXPECT_EQ(SocialStatus::SignIn(heard, none), 2);
    // The single entry also shows that the two refused attempts above did not get as far as the
    // platform.
    EXPECT_EQ(gamekit::control::Journal(), std::vector<std::string>{"setAuthenticateHandler"});
    gamekit::Answer answer;
    answer.player.playerID = "G:7";
    // The answer is queued and delivered while the pump runs, so the listener's counter is checked
    // after that.
    gamekit::control::QueueAnswer(gamekit::Request::kAuthenticate, answer);
    scoreworld::Pump();
    EXPECT_EQ(signedIn, 1) << "the success listener hears the platform's answer";
    EXPECT_EQ(SocialStatus::SignIn(none, none), 3);
    // The listener holds a reference to the local signedIn. It has to be removed before the test
    // returns, or a later answer would write to a variable that is gone.
    SocialStatus::RemoveSignInListeners(heard, none);
}

TEST_F(SmallBehavioursTest, ARemoteLineNeedsFivePartsAndLoadsOnlyWhenItsRequirementsAreMet)
{
    // The line itself is well formed and loads further down. It is refused here because neither
    // the remote tuning nor the data manager exists yet.
    EXPECT_FALSE(FlowHelpers::ApplyRemoteLine(ZSTR("1;a;{};{};{\"x\":1}")));
    Quenmoor::RemoteTuning::instance = zelkor::New<Quenmoor::RemoteTuning>();
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    EXPECT_FALSE(FlowHelpers::ApplyRemoteLine(ZSTR("1;a;{};{}")));
    // The result says that the line was handled, not that it was loaded. The requirement in the
    // third part is not met, so the call returns true while lastJson stays null.
    EXPECT_TRUE(FlowHelpers::ApplyRemoteLine(ZSTR("1;a;{\"av\":\"999.0:-1\"};{};{\"x\":1}")));
    EXPECT_EQ(Quenmoor::RemoteTuning::instance->lastJson, nullptr);
    // The fourth part can hold the load back on its own, even with an empty third part.
    EXPECT_TRUE(FlowHelpers::ApplyRemoteLine(ZSTR("1;a;{};{\"e\":1};{\"x\":1}")));
    EXPECT_EQ(Quenmoor::RemoteTuning::instance->lastJson, nullptr);
    EXPECT_TRUE(FlowHelpers::ApplyRemoteLine(ZSTR("1;a;{};{};{\"x\":1}")));
    // With both requirement parts empty the fifth part is loaded, and lastJson holds its text
    // unchanged.
    EXPECT_EQ(Quenmoor::RemoteTuning::instance->lastJson->ToUtf8(), "{\"x\":1}");
    // Text that is not JSON gives false although nothing in the line forbids loading, unlike an
    // unmet requirement, which gives true.
    EXPECT_FALSE(FlowHelpers::ApplyRemoteLine(ZSTR("1;a;{};{};not json")));
}

TEST_F(SmallBehavioursTest, TwoProgressEventsOfAHalfFillTheCurrentStepOnceOver)
{
    auto* controller = fakehierarchy::Make("Progress")->AddComponent<ContentProgressController>();
    controller->popup = MakePopup();
    controller->baseProgress = 0.3f;
    controller->progressStep = 0.2f;
    // A progress value is a share of the current step, counted from the base: 0.3 + 0.2 * 0.5 =
    // 0.4. The second event sets the same place again. Were events added up, the bar would stand
    // at 0.5.
    controller->OnProgress(0.5f);
    controller->OnProgress(0.5f);
    EXPECT_FLOAT_EQ(controller->popup->GetProgress(), 0.3f + 0.1f);
}

TEST_F(SmallBehavioursTest, TheContentServicesAndTheRegionMoveTheBarStepByStep)
{
    Quenmoor::GameRegistry::uiManager = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    auto* regions = fakehierarchy::Make("Regions")->AddComponent<Quenmoor::RegionManager>();
    regions->Awake();
    Quenmoor::GameRegistry::regionManager = regions;
    auto* manager = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = manager;
    // Create fills the static Instance that is read on the next line, so the two cannot change
    // places.
    Quenmoor::RequiredContent::Create();
    Quenmoor::RequiredContent* required = Quenmoor::RequiredContent::Instance;
    auto* controller = fakehierarchy::Make("Progress")->AddComponent<ContentProgressController>();
    ProgressPopup* popup = MakePopup();
    controller->popup = popup;
    // The controller subscribes last, when the data manager, the region manager and the required
    // content it listens to are all in place.
    controller->Subscribe();

    // The data manager's own download step: one bundle, half way, then in.
    manager->BeginContentDownload(ZSTR("hero.bundle"));
    EXPECT_FLOAT_EQ(popup->GetProgress(), 0.0f);
    EXPECT_EQ(popup->label->get_text()->ToUtf8(), ContentProgressController::FirstLabel()->ToUtf8());
    manager->OnContentProgress(ZSTR("hero.bundle"), 0.5f);
    // The first step covers 0.2 of the bar, so half a bundle gives 0.2 * 0.5 = 0.1, and the
    // finished bundle fills the step to 0.2.
    EXPECT_FLOAT_EQ(popup->GetProgress(), 0.1f);
    manager->OnContentLoaded(ZSTR("hero.bundle"));
    EXPECT_FLOAT_EQ(popup->GetProgress(), 0.2f);
    // The required downloads, offline with a file missing: started is not
    // raised, finished is, and the failure waits for the region's result.
    auto* north = zelkor::New<Quenmoor::RegionContentDescriptor>();
    north->Name = ZSTR("north");
    north->Folder = ZSTR("Regions");
    north->Id = 3;
    regions->RegionEntries = Quenmoor::RegionManager::DescriptorList::New();
    regions->RegionEntries->Add(north);
    required->AddRequiredId(1000003);
    fakescene::Get().reachability = 0;
    EXPECT_EQ(required->DownloadMissing(), 0);
    ASSERT_TRUE(required->downloadFailed);
    // The end of the required downloads moves the bar on by a whole step, from 0.2 to 0.4, even
    // though the downloads failed. The failure is just remembered at this point.
    EXPECT_FLOAT_EQ(popup->GetProgress(), 0.2f + 0.2f);
    // Offline this event does not occur by itself, so it is raised by hand to check the step of
    // 0.3 that it sets.
    required->DownloadStarted.Raise();
    EXPECT_FLOAT_EQ(controller->progressStep, 0.3f);
    // A region that needs downloading gets the larger step of 0.6, which is the rest of the bar
    // after 0.4.
    regions->DownloadRequired.Raise(true);
    EXPECT_FLOAT_EQ(controller->progressStep, 0.6f);
    regions->LoadProgress.Raise(0.5f);
    // The base is 0.4 and the step 0.6, so half the region's load gives 0.4 + 0.6 * 0.5 = 0.7.
    EXPECT_FLOAT_EQ(popup->GetProgress(), 0.7f);
    regions->BundleFailed.Raise(4);
    EXPECT_EQ(popup->label->get_text()->ToUtf8(), ContentProgressController::FailedLabel()->ToUtf8());
    // After a failure the bar falls back from 0.7 to the start of the region's step, so a new
    // attempt fills the same stretch again.
    EXPECT_FLOAT_EQ(popup->GetProgress(), 0.4f);

    // The region loaded: the popup closes, the controller lets it go and the
    // required downloads' failure shows once.
    regions->BundleFailed.Raise(1);
    // The event carries a result code, and its name covers just part of its use: 4 showed the
    // failure label above, while 1 reports success and closes the popup.
    EXPECT_EQ(controller->popup.Get(), nullptr);
    EXPECT_TRUE(gameworld::ShowedError("popup 2201"));
    // The controller took the flag when it showed the popup, so asking again gives false and the
    // same failure cannot be shown twice.
    EXPECT_FALSE(required->TakeFailureFlag());
    controller->Unsubscribe();
    // An empty delegate proves that the controller's listener is gone and that no other was left
    // behind.
    EXPECT_FALSE(static_cast<bool>(regions->LoadProgress));
    EXPECT_FALSE(static_cast<bool>(required->DownloadProgress));
    // Reachability and the instance are static, so they are put back for the tests that follow.
    fakescene::Get().reachability = 1;
    Quenmoor::RequiredContent::Instance = nullptr;
}

TEST_F(SmallBehavioursTest, AnAnimatedShowBringsThePanelToFullStrength)
{
    for (bool animate : {false, true})
    {
        ProgressPopup* popup = MakePopup();
        auto* panel = fakehierarchy::Make("Panel", popup->get_gameObject())->AddComponent<Quenmoor::UIElement>();
        // The panel starts at 0.25, a value that neither hidden nor shown would give, so it is
        // clear whether Show touched it. Without animation it stays as it was.
        panel->set_alpha(0.25f);
        popup->panel = panel;
        popup->Show(animate);
        // The animated case reaches full strength within the call itself: the test runs no frame
        // between Show and this check.
        EXPECT_FLOAT_EQ(panel->get_alpha(), animate ? 1.0f : 0.25f);
    }
}

TEST_F(SmallBehavioursTest, AClosingTweenHidesThePopupWhenItFinishes)
{
    // Showing and closing the popup switch the overlay through the registered UI manager, so it
    // has to exist first.
    Quenmoor::GameRegistry::uiManager = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    ProgressPopup* popup = MakePopup();
    auto* tween = fakehierarchy::Make("Tween")->AddComponent<Quenmoor::TweenPosition>();
    tween->useUnscaledTime = false;
    // The tween starts disabled, so finding it enabled after Close shows that Close started it.
    tween->set_enabled(false);
    popup->closeTween = tween;
    int closings = 0;
    popup->AddClosingListener(ProgressPopup::ClosingHandler::Create(
        [&closings](ProgressPopup*)
        {
            ++closings;
            return true;
        }));
    popup->Show(false);
    EXPECT_TRUE(Quenmoor::GameUIManager::Current()->overlayShown);
    popup->Close();
    EXPECT_TRUE(tween->get_enabled());
    // Close with a tween only begins the closing. Listeners are not told until the tween has
    // finished, so code that needs the popup gone must wait for them.
    EXPECT_EQ(closings, 0);
    // A duration of zero lets a single Update finish the tween, with no need to advance the clock.
    tween->duration = 0.0f;
    tween->Update();
    EXPECT_EQ(closings, 1);
    // The popup takes its callback off the tween once it has run. If it stayed, playing the tween
    // again would close the popup a second time.
    EXPECT_EQ(tween->finishedCallbacks->Count(), 0);
    EXPECT_FALSE(Quenmoor::GameUIManager::Current()->overlayShown);
}

TEST_F(SmallBehavioursTest, TheTallIPhoneGetsLayoutTwoAndOtherIPhonesLayoutThree)
{
    struct Case
    {
        int32_t generation;
        int32_t height;
        int32_t flags;
    };
    // Generation 8 is a tall phone; 18 is not.
    const Case cases[] = {{8, 1136, 0}, {18, 700, 256}};
    // The heights 1136 on the root and 700 in the layout differ on purpose. The tall phone ends
    // with the root's value and no flags, the other with the layout's value and flag 256, so the
    // result shows which rule ran.
    for (const Case& c : cases)
    {
        fakescene::Get().platform = 8;
        fakescene::Get().generation = c.generation;
        OrvexEngine::GameObject* object = fakehierarchy::Make("Layout");
        auto* adapter = object->AddComponent<Quenmoor::ScreenLayoutAdapter>();
        adapter->panel = fakehierarchy::Make("Panel", object)->AddComponent<Quenmoor::UIElement>();
        auto* root = adapter->panel->get_gameObject()->AddComponent<Quenmoor::UIRootScaler>();
        root->scalingStyle = Quenmoor::RootScaling::FixedSize;
        root->manualHeight = 1136;
        adapter->layout->height = 700;
        adapter->anchorTarget = static_cast<OrvexEngine::Component*>(adapter->panel.Get());
        adapter->Apply();
        EXPECT_EQ(adapter->panel->height, c.height) << c.generation;
        EXPECT_EQ(adapter->layout->flags, c.flags) << c.generation;
        // The aspect lock is the same in both cases: the height is set and the width follows from
        // it.
        EXPECT_EQ(adapter->panel->aspectLock, Quenmoor::AspectLock::WidthFollowsHeight);
    }
}

TEST_F(SmallBehavioursTest, TheTouchInputAddsAHandlerForEachNameThatResolves)
{
    auto* input = fakehierarchy::Make("Input")->AddComponent<Quenmoor::TouchInput>();
    // The mode is set before the handlers are added, because each handler receives it as its
    // ownerValue when it is created.
    input->inputMode = 4;
    input->handlerTypeNames = System::Collections::Generic::List<String*>::New();
    input->handlerTypeNames->Add(ZSTR("FlowTests.CountingHandler"));
    input->handlerTypeNames->Add(ZSTR("NoSuchHandler"));
    // The result of 2 matches the number of names, not of handlers. A name that does not resolve
    // is skipped and leaves no empty place in the list.
    EXPECT_EQ(input->AddHandlers(), 2);
    // This has to stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(input->handlers->Count(), 1);
    auto* handler = zelkor::As<Quenmoor::SwipeHandlerBase>((*input->handlers)[0].Get());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->ownerValue, 4);
    // The handler gets a link back to the input that made it, which together with the mode is all
    // the set-up checked here.
    EXPECT_EQ(handler->owner.Get(), input);
}

TEST_F(SmallBehavioursTest, TheSmallRecordsStartFromTheirDefaults)
{
    auto* value = zelkor::New<Quenmoor::LabelledValue>();
    // The name starts as an empty string and not as null, so it can be read without a check.
    EXPECT_EQ(value->name->ToUtf8(), "");
    EXPECT_FLOAT_EQ(value->value, 100.0f);
    auto* holder = zelkor::New<Quenmoor::PrefabHolder>();
    holder->prefabPath = ZSTR("Props/Crate");
    OrvexEngine::GameObject* crate = fakehierarchy::Make("Crate");
    // The resource is registered under the same path as the holder's prefabPath. With no prefab
    // set directly, GetPrefab has to find the crate through that path.
    fakehierarchy::AddResource("Props/Crate", crate);
    holder->SetPrefab(nullptr);
    EXPECT_EQ(holder->GetPrefab(), crate);
}

TEST_F(SmallBehavioursTest, TheSaveDataQueryAnswersWhetherAZonesTutorialIsFinished)
{
    // A missing data manager, and below it missing save data, both read as "not finished", so the
    // query can be made before anything is loaded.
    EXPECT_FALSE(FlowHelpers::QuerySaveData(1, 3)) << "no data manager";
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    EXPECT_FALSE(FlowHelpers::QuerySaveData(1, 3)) << "no save data";
    auto* save = zelkor::New<Quenmoor::SaveData>();
    Quenmoor::GameDataManager::instance->saveData = save;
    save->MarkTutorialFinished(1, 3);
    EXPECT_TRUE(FlowHelpers::QuerySaveData(1, 3));
    EXPECT_FALSE(FlowHelpers::QuerySaveData(1, 4));
    // The swapped pair has to fail. It would succeed if zone and tutorial were mixed up between
    // marking and asking.
    EXPECT_FALSE(FlowHelpers::QuerySaveData(3, 1));
}

TEST_F(SmallBehavioursTest, SetPairStoresBothValuesOfTheRecord)
{
    auto* value = zelkor::New<Quenmoor::LabelledValue>();
    // Both values differ from the defaults of an empty name and 100, so neither check can pass
    // without the call.
    value->SetPair(ZSTR("speed"), 2.5f);
    EXPECT_EQ(value->name->ToUtf8(), "speed");
    EXPECT_FLOAT_EQ(value->value, 2.5f);
}

} // namespace
