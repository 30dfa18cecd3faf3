// The info button and the support hold gesture: the hold's two thresholds
// on the real-time clock, the code entry's checks before the service is
// asked, and the code kept out of the log and the journals.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/InfoPopupButton.h"
#include "Game/Screens/Widgets/SupportHoldGesture.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Game/UIKit/Interaction/EventTrigger.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::ScreensOneJournal;

// Sets up a hold gesture beside an event trigger, a profile with a known user id and a reachable
// network. Tests work the gesture through the trigger's press lists or hand a code straight to
// OnCodeEntered, then read the journal to see which popup or screen came of it.
class SupportWidgetTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        gameworld::InstallErrorUi();
        Quenmoor::SupportTools::ResetForTests();
        // Any hold that reaches the code entry needs the network, so it is on by default; the
        // offline test sets this to 0.
        fakescene::Get().reachability = 1;
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::Handle<Quenmoor::PlayerProfile>(zelkor::New<Quenmoor::PlayerProfile>(1));
        profile->userId = ZSTR("user-42");
        Quenmoor::GameDataManager::localProfile = profile.Get();
        object = fakehierarchy::Make("Support");
        // The trigger is on the object before the gesture starts, because Hold runs only the
        // trigger's lists and the gesture must be listening on them by then.
        trigger = object->AddComponent<Quenmoor::EventTrigger>();
        gesture = object->AddComponent<Quenmoor::SupportHoldGesture>();
        gesture->Start();
        // Drops whatever the setup wrote, so a test sees only its own popups.
        ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        // The static pointers are cleared before the handle lets go of the profile, so they never
        // name one that is no longer held.
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        profile.Reset();
        PopupTest::TearDown();
    }
    // Presses at 100 seconds on the real-time clock and releases later. Starting away from zero
    // matters: a gesture that read the release time instead of the difference would see 102.99 for
    // a 2.99 second hold and pass both thresholds.
    void Hold(float seconds)
    {
        gameworld::SetRealtime(100.0f);
        Quenmoor::EventDelegate::Execute(trigger->onPressBegin);
        gameworld::SetRealtime(100.0f + seconds);
        Quenmoor::EventDelegate::Execute(trigger->onPressEnd);
    }
    // The prefix takes in message popups and text input popups alike but not OpenScreen, so an
    // unexpected popup of either kind shows up in the list.
    std::vector<std::string> Popups() { return ScreensOneJournal().With("GameUIManager.Show"); }

    zelkor::Handle<Quenmoor::PlayerProfile> profile;
    OrvexEngine::GameObject* object = nullptr;
    Quenmoor::EventTrigger* trigger = nullptr;
    Quenmoor::SupportHoldGesture* gesture = nullptr;
};

TEST_F(SupportWidgetTest, TheHoldLengthChoosesBetweenNothingTheUserIdAndTheCodeEntry)
{
    const std::string userId = "GameUIManager.ShowMessagePopup Your user id: user-42";
    const std::string entry = "GameUIManager.ShowTextInputPopup Support: Enter your support code";
    // Both thresholds belong to the longer hold: 2.99 gives nothing, 3.0 and 6.99 the user id, 7.0
    // and 30 the code entry. Each hold gives one popup at most, so a long one does not show the
    // user id on its way.
    const struct
    {
        float held;
        std::string shown;
    } cases[] = {{2.99f, ""}, {3.0f, userId}, {6.99f, userId}, {7.0f, entry}, {30.0f, entry}};
    for (const auto& each : cases)
    {
        ScreensOneJournal().Clear();
        Hold(each.held);
        std::vector<std::string> expected;
        if (!each.shown.empty())
            expected.push_back(each.shown);
        EXPECT_EQ(Popups(), expected) << each.held;
    }
}

TEST_F(SupportWidgetTest, TheHoldRunsOnTheRealTimeClockWhileTheGameIsPaused)
{
    // Set once and left alone, while Hold moves only the real-time clock; a gesture timed on game
    // time would measure zero and show nothing.
    gameworld::SetTime(5.0f); // game time stands still
    Hold(3.0f);
    EXPECT_EQ(Popups().size(), 1u);
}

TEST_F(SupportWidgetTest, WithoutInternetTheCodeEntryShowsError5001)
{
    fakescene::Get().reachability = 0;
    Hold(7.0f);
    // The hold is long enough for the code entry, so the error takes the place of the input popup
    // rather than appearing beside it.
    EXPECT_TRUE(gameworld::ShowedError("popup 5001"));
    EXPECT_TRUE(ScreensOneJournal().With("GameUIManager.ShowTextInputPopup").empty());
}

TEST_F(SupportWidgetTest, ACodeIsTrimmedBoundedTriedByTheSupportToolsAndNeverLogged)
{
    // One character either side of the limit: 64 is accepted and 65 refused.
    const std::string longCode(65, 'a');
    const std::string widest(64, 'b');
    // The support tools hold their codes encoded, one per action.
    auto* codes = Dravik::JsonObject::New();
    codes->Set(ZSTR("supportNextCheck"), Quenmoor::SupportTools::Encode(ZSTR("SECRET1")));
    codes->Set(ZSTR("supportClearCache"), Quenmoor::SupportTools::Encode(System::String::New(widest)));
    // The 65-character code is registered as a real one, so its refusal below can only come from
    // its length and not from being unknown.
    codes->Set(ZSTR("supportMail"), Quenmoor::SupportTools::Encode(System::String::New(longCode)));
    Quenmoor::SupportTools::GetInstance()->FromDictionary(codes);
    // The first code matches only after its spaces are trimmed, and three spaces trim down to the
    // empty entry. Both empty entries end in the same error as a wrong code.
    const struct
    {
        std::string text;
        const char* confirmation; // null: the unknown-code error instead
    } cases[] = {
        {"  SECRET1  ", "GameUIManager.ShowMessagePopup Next check moved: The next check is in 25 hours."},
        {"SECRET2", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {longCode, nullptr},
        {widest, "GameUIManager.ShowMessagePopup Cache cleared: Downloaded content will load again."},
    };
    for (const auto& each : cases)
    {
        ScreensOneJournal().Clear();
        // The result is thrown away on purpose: the call empties the log, so the search below sees
        // only this case's lines.
        LogLines();
        gesture->OnCodeEntered(System::String::New(each.text));
        // Checks both directions: the error must appear for a refused code and must be absent for
        // an accepted one.
        EXPECT_EQ(gameworld::ShowedError("popup 8001"), each.confirmation == nullptr) << each.text;
        if (each.confirmation)
        {
            EXPECT_EQ(ScreensOneJournal().With("GameUIManager.ShowMessagePopup"), Calls{each.confirmation})
                << each.text;
        }
        // SECRET is the common part of the right code and the wrong one, so neither may reach the
        // log.
        for (const std::string& line : LogLines())
            EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
}

// This code opens a screen instead of confirming with a message, and it must not raise the
// unknown-code error as well.
TEST_F(SupportWidgetTest, TheDeveloperCodeOpensTheDeveloperScreen)
{
    auto* codes = Dravik::JsonObject::New();
    codes->Set(ZSTR("supportDeveloper"), Quenmoor::SupportTools::Encode(ZSTR("DEV-1")));
    Quenmoor::SupportTools::GetInstance()->FromDictionary(codes);
    gesture->OnCodeEntered(ZSTR("DEV-1"));
    EXPECT_EQ(ScreensOneJournal().With("GameUIManager.OpenScreen"), Calls{"GameUIManager.OpenScreen Developer"});
    EXPECT_FALSE(gameworld::ShowedError("popup 8001"));
}

TEST_F(SupportWidgetTest, AnInfoButtonOpensTheMessagePopupWithItsTextsOnlyWhenEnabled)
{
    OrvexEngine::GameObject* buttonObject = fakehierarchy::Make("Info");
    auto* button = buttonObject->AddComponent<Quenmoor::UIPressButton>();
    auto* info = buttonObject->AddComponent<Quenmoor::InfoPopupButton>();
    info->SetTexts(ZSTR("Title"), ZSTR("Message"), ZSTR("Got it"));
    info->Start();
    Tap(button);
    EXPECT_EQ(Popups(), std::vector<std::string>{"GameUIManager.ShowMessagePopup Title: Message"});
    ScreensOneJournal().Clear();
    // Only the info component is disabled; the press button is still tapped as before, so the
    // component has to heed its own flag when the press arrives.
    info->enabled = false;
    Tap(button);
    EXPECT_TRUE(Popups().empty());
}

} // namespace
