// A walk through the menus headless: the UI manager with its popups, each
// popup shown through it and answered by a tap on its button or the back
// key, the screens opened and backed out of; the whole trace (the manager's
// calls, the stack, what shows and the callbacks run) is pinned. Later
// screen issues extend the walk.
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Menus/ModeChooserList.h"
#include "Game/Screens/Popups/ImageMessagePopup.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Popups/TextInputPopup.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Settings/Input/TouchInput.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/RevealClock.h"
#include "Tests/Game/Screens/Rewards/RewardSetup.h"
#include "Tests/Game/Settings/SettingsWorld.h"
#include "Tests/Game/Support/FixtureModeObject.h"

#include <gtest/gtest.h>

namespace walktests
{
// A menu screen as the later ones are: the play button set up on build.
// Its chooser is made here: clones in the stand-in scene start with empty
// fields, so the chooser prefab's list could not find its grid.
class PlayMenuScreen : public Quenmoor::MenuScreenBase
{
    ZELKOR_CLASS(PlayMenuScreen, Quenmoor::MenuScreenBase)

    void Build() override
    {
        // Set before the base build, which decides there whether to make a chooser. It is set here
        // and not on the prefab because a clone would lose the value.
        offerModeChoice = true;
        MenuScreenBase::Build();
        // Follows the base build because that is what finds playButton in the header. The button
        // stays hidden until it is set up like this.
        SetupButton(playButton.Get(), PlayLabel(), PlayMethodName(), kContentText);
    }
    void BuildModeChooser() override
    {
        // Runs from within the base build, after the play button has been found, since the chooser
        // is hung under that button.
        OrvexEngine::GameObject* object = fakehierarchy::Make("Chooser", playButton->get_gameObject());
        chooser = object;
        chooserList = object->AddComponent<Quenmoor::ModeChooserList>();
        chooserList->grid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
        // The item is a prefab and stays outside the grid. Placed inside, it would be taken for an
        // item already there.
        OrvexEngine::GameObject* item = fakehierarchy::Make("Item");
        item->AddComponent<Quenmoor::UIPressButton>();
        popuptests::MakeLabel("Name", item);
        chooserList->itemPrefab = item;
        auto* entries = zelkor::New<Quenmoor::ModeChooserList::Entries>();
        // The order of these two calls is the order of the items: index 0 is "Run" and index 1 is
        // "Event", which the test taps by its index.
        Quenmoor::ModeChooserList::AddPlayEntry(entries);
        Quenmoor::ModeChooserList::AddSecondEntry(entries);
        // Populate needs the grid and the item prefab, so both are assigned before it.
        chooserList->Populate(entries);
        chooserList->Start();
        // Hidden last, so the tap on the play button is what makes it appear.
        object->SetActive(false);
    }
};

// A screen that counts the back key reaching it (a clone starts with empty
// fields, so the count is the class's).
class BackCountingScreen : public Quenmoor::ManagedScreen
{
    ZELKOR_CLASS(BackCountingScreen, Quenmoor::ManagedScreen)

public:
    void OnBack() override { ++backs; }
    // Being static, the count outlives a test, so a test that reads it sets it to zero first.
    static inline int backs = 0;
};
} // namespace walktests

ZELKOR_REGISTER_CLASS(walktests::PlayMenuScreen, "WalkTests", "PlayMenuScreen", "Game") {}
ZELKOR_REGISTER_CLASS(walktests::BackCountingScreen, "WalkTests", "BackCountingScreen", "Game") {}

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::GameUIManager;

// Two records are kept apart: calls holds the callbacks run and the lines written by Look, in the
// order they happened, while the manager's own calls go to its journal and are read through Trace.
class MenuWalkTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // A manager left behind by another test must not be met while the new one is made.
        Quenmoor::GameRegistry::uiManager = nullptr;
        ui = fakehierarchy::Make("UI")->AddComponent<GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        // The definitions name a resource path and not an object, so a test can swap the Store
        // screen by registering another prefab under "Screens/Store" before opening it.
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(2);
        const char* names[] = {"MainMenu", "Store"};
        for (int32_t i = 0; i < 2; ++i)
        {
            GameObject* prefab = fakehierarchy::Make(names[i]);
            prefab->AddComponent<Quenmoor::ManagedScreen>();
            fakehierarchy::AddResource((std::string("Screens/") + names[i]).c_str(), prefab);
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(std::string("Screens/") + names[i]);
        }
        // In place before Awake is called, so the manager wakes with its screens known.
        ui->screenDefinitions = definitions;
        ui->Awake();
        // The popups as their prefabs hold them: labels and buttons wired.
        ui->messagePopup = MessageBox("Message");
        ui->secondMessagePopup = MessageBox("Second");
        ui->picturePopup = PictureBox();
        ui->textInputPopup = InputBox();
        // The journal is shared by the whole program. Clearing it last leaves the calls made by
        // the test itself.
        Quenmoor::ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        // The manager goes out of the registry before the base tears down the scene it lives in.
        Quenmoor::GameRegistry::uiManager = nullptr;
        PopupTest::TearDown();
    }
    Quenmoor::MessagePopup* MessageBox(const char* name)
    {
        GameObject* object = fakehierarchy::Make(name);
        auto* popup = object->AddComponent<Quenmoor::MessagePopup>();
        popup->titleLabel = MakeLabel("Title", object);
        popup->messageLabel = MakeLabel("Message", object);
        popup->singleButton = MakeButton("Single", object);
        popup->leftButton = MakeButton("Left", object);
        popup->rightButton = MakeButton("Right", object);
        // Called once the three buttons are assigned, as it works on them. The popup is then
        // switched off, so it shows only after the manager opens it.
        popup->ResetButtons();
        object->SetActive(false);
        return popup;
    }
    Quenmoor::ImageMessagePopup* PictureBox()
    {
        GameObject* object = fakehierarchy::Make("Picture");
        auto* popup = object->AddComponent<Quenmoor::ImageMessagePopup>();
        popup->titleLabel = MakeLabel("Title", object);
        popup->upperTextLabel = MakeLabel("Upper", object);
        popup->lowerTextLabel = MakeLabel("Lower", object);
        popup->imageSprite = fakehierarchy::Make("Sprite", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        popup->imageSprite->set_atlas(fakehierarchy::Make("Atlas")->AddComponent<Quenmoor::UIAtlas>());
        popup->downloadProgressBar = fakehierarchy::Make("Bar", object)->AddComponent<Quenmoor::UIFillBar>();
        popup->imageTexture = fakehierarchy::Make("Texture", object)->AddComponent<Quenmoor::UITextureWidget>();
        popup->singleButton = MakeButton("Single", object);
        popup->leftButton = MakeButton("Left", object);
        popup->rightButton = MakeButton("Right", object);
        // Wake comes after the parts are in place and while the object is still active.
        popup->Wake();
        object->SetActive(false);
        return popup;
    }
    Quenmoor::TextInputPopup* InputBox()
    {
        GameObject* object = fakehierarchy::Make("TextInput");
        auto* popup = object->AddComponent<Quenmoor::TextInputPopup>();
        popup->titleLabel = MakeLabel("Title", object);
        popup->messageLabel = MakeLabel("Message", object);
        GameObject* field = fakehierarchy::Make("Field", object);
        popup->textInput = field->AddComponent<Quenmoor::UIInput>();
        // The label stands for what the player typed: the walk sets its text and then taps a
        // button, and the callback receives that text.
        popup->textInput->textLabel = MakeLabel("Text", field);
        popup->firstButton = MakeButton("First", object);
        popup->secondButton = MakeButton("Second", object);
        popup->ResetButtons();
        object->SetActive(false);
        return popup;
    }
    // What shows now: the stack and each visible popup.
    void Look(const char* step)
    {
        // A line reads like "message: stack [MainMenu > Store] +message". Popups are added in the
        // fixed order of the table below, whatever order they were opened in.
        std::string line = std::string(step) + ": stack [" + ui->DescribeScreenStack()->ToUtf8() + "]";
        const std::pair<const char*, OrvexEngine::Component*> popups[] = {{"message", ui->messagePopup.Get()},
                                                                          {"second", ui->secondMessagePopup.Get()},
                                                                          {"picture", ui->picturePopup.Get()},
                                                                          {"input", ui->textInputPopup.Get()}};
        for (const auto& [name, popup] : popups)
            if (Shown(popup))
                line += std::string(" +") + name;
        // Written to the same list as the callbacks, so a callback that runs too early or too late
        // moves in relation to these lines and fails the comparison.
        calls.push_back(line);
    }
    // Gives the manager's calls since SetUp cleared the journal. They are not interleaved with
    // calls, so the order between the two lists is not pinned.
    Calls Trace()
    {
        Calls all;
        for (const std::string& line : Quenmoor::ScreensOneJournal().Entries())
            all.push_back(line);
        return all;
    }

    GameUIManager* ui = nullptr;
};

TEST_F(MenuWalkTest, ThePopupsAnswerTapsAndTheBackKeyThroughTheManager)
{
    ui->OpenMainScreen(true);
    ui->OpenScreen(ZSTR("Store"));
    Look("menus");

    ui->ShowMessagePopup(ZSTR("Saved"), ZSTR("Your run is saved."), ZSTR("OK"), Record("saved ok"), true);
    Look("message");
    // The tap runs "saved ok" and closes the popup, so the next look shows the bare stack again.
    Tap(ui->messagePopup->singleButton.Get());
    NextFrame();
    Look("tapped");

    ui->ShowChoicePopup(ZSTR("Buy"), ZSTR("Spend 100 coins?"), ZSTR("No"), Record("buy no"), ZSTR("Yes"),
                        Record("buy yes"), true);
    // The first text and callback belong to the left button and the second pair to the right, so
    // this tap answers "Yes".
    Tap(ui->messagePopup->rightButton.Get());
    Tap(ui->messagePopup->rightButton.Get()); // a double tap spends once
    NextFrame();
    Look("bought");

    ui->ShowChoicePopup(ZSTR("Quit"), ZSTR("Leave the store?"), ZSTR("Stay"), Record("quit stay"), ZSTR("Go"),
                        Record("quit go"), true);
    // Neither "quit stay" nor "quit go" appears in the expected list: the back key is not an
    // answer to a choice.
    ui->HandleBack(); // the choice only closes
    NextFrame();
    Look("backed out of the choice");

    // The note uses the second popup, so it can be up without touching the one that asks and
    // confirms.
    ui->ShowInfoPopup(ZSTR("Note"), ZSTR("Gems are rare."));
    ui->HandleBack(); // the second popup never takes it: the store screen does
    NextFrame();
    Look("back with the note up");
    Tap(ui->secondMessagePopup->singleButton.Get()); // hidden: nothing wired
    // Neither the back key nor the tap took the note down, so it is hidden by hand. Otherwise
    // "+second" would appear in each look that follows.
    ui->secondMessagePopup->get_gameObject()->SetActive(false);

    ui->ShowAtlasPicturePopup(ZSTR("New hat"), nullptr, ZSTR("hat"), ZSTR("A hat."), nullptr, ZSTR("Nice"),
                              Record("hat nice"), false);
    Look("picture");
    // Unlike the choice, the picture has a single button, and the back key counts as pressing it:
    // "hat nice" is recorded.
    ui->HandleBack();
    NextFrame();
    Look("picture backed");

    // The first button gets no callback and the second gets the one that takes the text, so "OK"
    // is the answer that reports a name.
    ui->ShowTextInputPopup(ZSTR("Name"), ZSTR("Your name?"), ZSTR("Ann"), ZSTR("Cancel"), nullptr, ZSTR("OK"),
                           GameUIManager::TextCallback::Create([this](System::String* text)
                                                               { calls.push_back("name " + text->ToUtf8()); }),
                           1, 0);
    // Replaces the "Ann" the popup was opened with. The expected "name Bea" shows that the text is
    // read at the tap and not at the opening.
    ui->textInputPopup->textInput->textLabel->set_text(ZSTR("Bea"));
    Tap(ui->textInputPopup->secondButton.Get());
    Look("named");

    // The store is taken off and the main menu under it remains, which leaves a stack of one.
    ui->CloseTopScreen(nullptr);
    Look("store closed");

    EXPECT_EQ(calls, (Calls{
                         "menus: stack [MainMenu > Store]",
                         "message: stack [MainMenu > Store] +message",
                         "saved ok",
                         "tapped: stack [MainMenu > Store]",
                         "buy yes",
                         "bought: stack [MainMenu > Store]",
                         "backed out of the choice: stack [MainMenu > Store]",
                         "back with the note up: stack [MainMenu > Store] +second",
                         "picture: stack [MainMenu > Store] +picture",
                         "hat nice",
                         "picture backed: stack [MainMenu > Store]",
                         "name Bea",
                         "named: stack [MainMenu > Store]",
                         "store closed: stack [MainMenu]",
                     }));
    // OpenMainScreen is recorded as an ordinary OpenScreen of MainMenu. Taps, back keys and
    // CloseTopScreen leave no line in this journal.
    EXPECT_EQ(Trace(), (Calls{
                           "GameUIManager.OpenScreen MainMenu",
                           "GameUIManager.OpenScreen Store",
                           "GameUIManager.ShowMessagePopup Saved: Your run is saved.",
                           "GameUIManager.ShowChoicePopup Buy: Spend 100 coins?",
                           "GameUIManager.ShowChoicePopup Quit: Leave the store?",
                           "GameUIManager.ShowInfoPopup Note: Gems are rare.",
                           "GameUIManager.ShowAtlasPicturePopup New hat",
                           "GameUIManager.ShowTextInputPopup Name: Your name?",
                       }));
}

// The input's back key reaches the manager: the popup on top takes the
// press, not the screen under it; with none up the screen does; unhooked,
// nothing does.
TEST_F(MenuWalkTest, TheInputsBackKeyGoesToTheTopmostPopupBeforeTheScreen)
{
    GameObject* prefab = fakehierarchy::Make("Backable");
    prefab->AddComponent<walktests::BackCountingScreen>();
    // Takes the place of the plain Store prefab from SetUp. The definition stays as it is, since
    // it holds just the path.
    fakehierarchy::AddResource("Screens/Store", prefab);
    walktests::BackCountingScreen::backs = 0;
    auto* input = fakehierarchy::Make("Input")->AddComponent<Quenmoor::TouchInput>();
    ui->HookBackKey(input, true);
    // With two handlers one press would act twice, and the look after the first press would show
    // both popups gone.
    ui->HookBackKey(input, true); // hooked twice, still one handler
    ui->OpenMainScreen(true);
    // The cast fails if the manager opened the old plain screen, and the count below would then
    // stay at zero for the wrong reason.
    ASSERT_TRUE(zelkor::As<walktests::BackCountingScreen>(ui->OpenScreen(ZSTR("Store"))));
    // One press is one check with the key down. The key is released before the frame passes, so it
    // cannot count again in the next press.
    auto press = [&]
    {
        settingsworld::Get().keysDown = {Quenmoor::TouchInput::kEscapeKey};
        input->CheckBackKey();
        settingsworld::Get().keysDown = {};
        NextFrame();
    };

    ui->ShowChoicePopup(ZSTR("Quit"), ZSTR("Leave the store?"), ZSTR("Stay"), Record("quit stay"), ZSTR("Go"),
                        Record("quit go"), true);
    ui->ShowAtlasPicturePopup(ZSTR("New hat"), nullptr, ZSTR("hat"), ZSTR("A hat."), nullptr, ZSTR("Nice"),
                              Record("hat nice"), false);
    Look("both up");
    // This press closes the choice, although the picture was shown after it, and runs neither of
    // its callbacks. The picture takes the second press and answers with "hat nice".
    press();
    Look("one press");
    EXPECT_EQ(walktests::BackCountingScreen::backs, 0) << "the popup took the key";
    press();
    Look("two presses");
    EXPECT_EQ(walktests::BackCountingScreen::backs, 0);
    press();
    EXPECT_EQ(walktests::BackCountingScreen::backs, 1) << "no popup up: the screen's back";
    // Unhooking once is enough after hooking twice, and the count staying at 1 proves it.
    ui->HookBackKey(input, false);
    press();
    EXPECT_EQ(walktests::BackCountingScreen::backs, 1) << "unhooked";
    EXPECT_EQ(calls, (Calls{
                         "both up: stack [MainMenu > Store] +message +picture",
                         "one press: stack [MainMenu > Store] +picture",
                         "hat nice",
                         "two presses: stack [MainMenu > Store]",
                     }));
}

// Clones carry the component kinds of every object of their tree.
void CopyTreeKinds(GameObject* original, GameObject* clone)
{
    CopyComponentKinds(original, clone);
    OrvexEngine::Transform* from = original->get_transform();
    OrvexEngine::Transform* to = clone->get_transform();
    // Children are paired by index up to the smaller count, so trees of different size do not lead
    // to a bad index.
    for (int32_t i = 0; i < from->get_childCount() && i < to->get_childCount(); ++i)
        CopyTreeKinds(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

TEST_F(MenuWalkTest, ThePlayButtonOfAMenuScreenDropsTheModeChooserAndItClosesAgain)
{
    // Set before any screen opens, because the header clone must carry its label and button
    // components for the build to find them.
    fakehierarchy::SetCloneHook(&CopyTreeKinds);
    // A title and a play button are enough here: the build leaves the parts it does not find
    // empty.
    GameObject* header = fakehierarchy::Make("Header");
    MakeLabel("HeaderTitle", header);
    MakeButton("PlayButton", header);
    fakehierarchy::AddResource("UI/MenuHeader", header);
    GameObject* prefab = fakehierarchy::Make("Menu");
    prefab->AddComponent<walktests::PlayMenuScreen>();
    fakehierarchy::AddResource("Screens/Store", prefab);
    // Installed before the play button is tapped. Without a current mode entry the tap would try
    // to start a run and the chooser would stay shut.
    gameworld::FixtureModeObject::Install(zelkor::New<Quenmoor::GameModeEntry>(2, 7, false));

    ui->OpenMainScreen(true);
    auto* menu = zelkor::As<Quenmoor::MenuScreenBase>(ui->OpenScreen(ZSTR("Store")));
    ASSERT_TRUE(menu);
    Look("menu");
    calls.push_back("play label " + LabelOf(menu->playButton.Get()));
    Tap(menu->playButton.Get());
    calls.push_back(std::string("chooser ") + (menu->chooser->get_activeSelf() ? "open" : "closed"));
    // The texts are read from the items on show and not from the entries, so the loop also checks
    // that Populate wrote them.
    for (int32_t i = 0; i < menu->chooserList->entries->Count(); ++i)
        calls.push_back("entry " +
                        LabelOf((*menu->chooserList->entries)[i]->itemObject->GetComponent<Quenmoor::UIPressButton>()));
    // Index 1 is the "Event" entry. It opens the current offer here and does not start the mode,
    // as the journal line copied next shows.
    Tap((*menu->chooserList->entries)[1]->itemObject->GetComponent<Quenmoor::UIPressButton>());
    for (const std::string& line : Quenmoor::OfferScheduleJournal().Entries())
        calls.push_back(line);
    // The screen is closed without touching the chooser, so "chooser closed" on the next line
    // shows that it does not stay active after its screen.
    ui->CloseTopScreen(nullptr);
    calls.push_back(std::string("chooser ") + (menu->chooser->get_activeSelf() ? "open" : "closed"));
    Look("menu closed");

    EXPECT_EQ(calls, (Calls{
                         "menu: stack [MainMenu > Store]",
                         "play label Play",
                         "chooser open",
                         "entry Run",
                         "entry Event",
                         "OfferSchedule.OpenCurrentOffer",
                         "chooser closed",
                         "menu closed: stack [MainMenu]",
                     }));
    // The chooser and the offer do not pass through the manager, so the two openings are the whole
    // trace.
    EXPECT_EQ(Trace(), (Calls{
                           "GameUIManager.OpenScreen MainMenu",
                           "GameUIManager.OpenScreen Store",
                       }));
}

// Both reveal screens, opened through the manager with a box of three
// rewards and tapped through (open, then continue on each reward) to their
// close; the states each entered and the callbacks are pinned.
TEST_F(MenuWalkTest, BothRevealScreensOpenThroughTheManagerAndTapThroughToTheirClose)
{
    revealclock::Reset();
    rewardsetup::Make([](const char* name) { return fakehierarchy::Make(name); });
    // The same three definitions go into two containers: the box is looked up by its table name,
    // while the list is handed to the screen directly.
    auto* box = Quenmoor::RewardManager::DefinitionList::New();
    auto* list = GameUIManager::Rewards::New();
    for (Quenmoor::RewardKind kind :
         {Quenmoor::RewardKind::Coins, Quenmoor::RewardKind::Premium, Quenmoor::RewardKind::Coins})
    {
        auto* definition = zelkor::New<Quenmoor::RewardDefinition>();
        definition->kind = kind;
        definition->amount = 100;
        box->Add(definition);
        list->Add(definition);
    }
    // The name must match the one given to OpenScreenWithContext below, which is how the first
    // screen finds its rewards.
    rewardsetup::GiveTable(ZSTR("rewards.default"), box);
    // The lambda takes either screen type, as both have fields of these names. Awake is called
    // after the buttons and labels are set, and the object is then hidden so that opening it can
    // be observed.
    auto wire = [](auto* screen, GameObject* object)
    {
        screen->openButton = MakeButton("Open", object);
        screen->continueButton = MakeButton("Continue", object);
        screen->titleLabel = MakeLabel("Title", object);
        screen->amountLabel = MakeLabel("Amount", object);
        screen->Awake();
        object->SetActive(false);
    };
    GameObject* revealObject = fakehierarchy::Make("Reveal");
    ui->rewardRevealScreen = revealObject->AddComponent<Quenmoor::RewardRevealScreen>();
    wire(ui->rewardRevealScreen.Get(), revealObject);
    GameObject* listObject = fakehierarchy::Make("ListReveal");
    ui->rewardListRevealScreen = listObject->AddComponent<Quenmoor::RewardListRevealScreen>();
    wire(ui->rewardListRevealScreen.Get(), listObject);

    // Each tap is followed by a run to idle, so the screen has reached its next wait before the
    // next tap. The states entered are gathered in one list over the whole walk.
    auto tapThrough = [&](auto* screen)
    {
        Calls entered;
        revealclock::RunUntilIdle(screen, entered);
        Tap(screen->openButton.Get());
        revealclock::RunUntilIdle(screen, entered);
        // Three rounds, one for each reward in the box. Another number of rewards needs another
        // count here and another sequence below.
        for (int i = 0; i < 3; ++i)
        {
            Tap(screen->continueButton.Get());
            revealclock::RunUntilIdle(screen, entered);
        }
        return entered;
    };
    // Set against the taps: the first four states come before any tap, the open tap brings Open
    // and ShowReward, the next two taps bring Advance, Reopen and ShowReward each, and the last
    // brings Advance, Finish and Close, which makes 4 + 2 + 3 + 3 + 3 = 15.
    const Calls sequence{"Intro",      "Settle",  "Arrive", "AwaitOpen",  "Open",    "ShowReward", "Advance", "Reopen",
                         "ShowReward", "Advance", "Reopen", "ShowReward", "Advance", "Finish",     "Close"};
    ui->OpenScreenWithContext(ZSTR("Box"), ZSTR("rewards.default"), Record("reveal closed"));
    EXPECT_TRUE(revealObject->get_activeSelf());
    EXPECT_EQ(tapThrough(ui->rewardRevealScreen.Get()), sequence);
    EXPECT_FALSE(revealObject->get_activeSelf());

    // The rewards come as an argument this time, yet the states must be the same as for the box
    // found by name.
    ui->OpenPromptScreen(ZSTR("Prizes"), list, Record("list closed"), true);
    EXPECT_TRUE(listObject->get_activeSelf());
    EXPECT_EQ(tapThrough(ui->rewardListRevealScreen.Get()), sequence);
    EXPECT_FALSE(listObject->get_activeSelf());
    // Each callback ran once and belongs to its own screen. A second call or a swapped one would
    // change this list.
    EXPECT_EQ(calls, (Calls{"reveal closed", "list closed"}));
    // The reward set-up was made by this test and not by the fixture, so the test takes it down
    // itself.
    rewardsetup::Clear();
}

} // namespace
