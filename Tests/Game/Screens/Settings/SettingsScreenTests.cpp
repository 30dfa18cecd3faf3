// The settings screen over the stand-in scene: the tutorial switch's
// half-way point and what it stores, a showing reading the saved values into
// the controls, the header's buttons reaching the screen by name, the back
// button's save request, and the list fitted a frame after the showing.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/SettingsControls.h"
#include "Game/Screens/Settings/SettingsScreen.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace settingsscreentests
{
// A manager that notes the closes and the screens opened.
class NotingUi : public Quenmoor::GameUIManager
{
    ZELKOR_CLASS(NotingUi, Quenmoor::GameUIManager)

    void Ctor() { GameUIManager::Ctor(); }
    // Counts without calling the base, so the tests can tell that a close was asked for while no
    // stack changes.
    void CloseTopScreen(Dravik::JsonObject*) override { ++closes; }
    // Keeps the last name asked for and returns null; no screen is loaded, so the header test
    // needs no "MainMenu" prefab.
    Quenmoor::ManagedScreen* OpenScreen(System::String* screenName, Dravik::JsonObject*) override
    {
        opened = screenName;
        return nullptr;
    }

    int32_t closes;
    System::String* opened;
};

// A list of a fixed height (its content bounds as the layout would give them).
class FixedListScroller : public Quenmoor::UIScroller
{
    ZELKOR_CLASS(FixedListScroller, Quenmoor::UIScroller)

    OrvexEngine::Bounds get_contentBounds() override
    {
        // The height is read at each call, so a test can set it after the scroller's Awake and the
        // later fit still sees it.
        return OrvexEngine::Bounds(OrvexEngine::Vector3(0, 0, 0), OrvexEngine::Vector3(100.0f, contentHeight, 0));
    }

    float contentHeight;
};
} // namespace settingsscreentests

ZELKOR_REGISTER_CLASS(settingsscreentests::NotingUi, "SettingsScreenTests", "NotingUi", "Game")
{
    using settingsscreentests::NotingUi;
    ZELKOR_FIELD(closes, Public);
    ZELKOR_FIELD(opened, Public);
}

ZELKOR_REGISTER_CLASS(settingsscreentests::FixedListScroller, "SettingsScreenTests", "FixedListScroller", "Game")
{
    using settingsscreentests::FixedListScroller;
    ZELKOR_FIELD(contentHeight, Public);
}

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::GameDataManager;
using Quenmoor::GameRegistry;
using Quenmoor::SettingsScreen;
using Quenmoor::TutorialToggle;
using Quenmoor::UIFillBar;

// Clones carry the component kinds of every object of their tree.
void CopyTreeKinds(GameObject* original, GameObject* clone)
{
    CopyComponentKinds(original, clone);
    OrvexEngine::Transform* from = original->get_transform();
    OrvexEngine::Transform* to = clone->get_transform();
    // Children are paired by index and the walk stops at the shorter list, so a clone with fewer
    // children is not read past its end.
    for (int32_t i = 0; i < from->get_childCount() && i < to->get_childCount(); ++i)
        CopyTreeKinds(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

// A sprite name that was never set reads as an empty string instead of being dereferenced.
std::string SpriteOf(Quenmoor::UIAtlasSprite* sprite)
{
    return sprite->get_spriteName() ? sprite->get_spriteName()->ToUtf8() : std::string();
}

class SettingsScreenTest : public PopupTest
{
protected:
    // The data manager has to exist before the save is looked up, since a missing save is created
    // on that instance. The session is registered because the tutorial switch stores nothing
    // without one.
    void SetUp() override
    {
        PopupTest::SetUp();
        ui = fakehierarchy::Make("Ui")->AddComponent<settingsscreentests::NotingUi>();
        GameRegistry::uiManager = ui;
        session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        GameRegistry::sessionController = session;
        GameDataManager::instance = zelkor::New<GameDataManager>();
        if (!GameDataManager::GetSaveData())
            GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
    }
    // Also clears the game controller, which SetUp does not set but the tutorial test does. The
    // base fixture is torn down last.
    void TearDown() override
    {
        GameDataManager::instance = nullptr;
        GameRegistry::sessionController = nullptr;
        GameRegistry::gameController = nullptr;
        GameRegistry::uiManager = nullptr;
        PopupTest::TearDown();
    }
    Quenmoor::SaveData* Save() { return GameDataManager::GetSaveData(); }
    // The parent may be null, which the tutorial test uses for a switch outside any screen. The
    // bar sits on the switch's own object and the sprite on a child.
    TutorialToggle* MakeToggle(GameObject* parent)
    {
        GameObject* object = fakehierarchy::Make("Tutorial", parent);
        auto* toggle = object->AddComponent<TutorialToggle>();
        toggle->bar = object->AddComponent<UIFillBar>();
        toggle->stateSprite = fakehierarchy::Make("State", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        return toggle;
    }
    // Hands the screen the two slider objects and not the sliders: the tests read musicSlider and
    // effectsSlider after Enter, so the screen has to fetch those components itself. No scroll
    // view is set here; a test that needs one calls GiveList before Enter.
    SettingsScreen* MakeScreen()
    {
        GameObject* root = fakehierarchy::Make("Settings");
        auto* screen = root->AddComponent<SettingsScreen>();
        GameObject* music = fakehierarchy::Make("Music", root);
        music->AddComponent<Quenmoor::MusicVolumeSlider>()->bar = music->AddComponent<UIFillBar>();
        screen->musicSliderObject = music;
        GameObject* effects = fakehierarchy::Make("Effects", root);
        effects->AddComponent<Quenmoor::EffectsVolumeSlider>()->bar = effects->AddComponent<UIFillBar>();
        screen->effectsSliderObject = effects;
        screen->tutorialToggle = MakeToggle(root);
        screen->hiddenComponent = MakeLabel("HiddenLabel", root);
        screen->hiddenObject = fakehierarchy::Make("Hidden", root);
        return screen;
    }
    // A scroll view over a panel clipping a view 300 high.
    settingsscreentests::FixedListScroller* GiveList(SettingsScreen* screen, float contentHeight)
    {
        GameObject* object = fakehierarchy::Make("List", screen->get_gameObject());
        auto* panel = object->AddComponent<Quenmoor::UIPanel>();
        panel->set_clipping(Quenmoor::UIPanel::ClipMode::SoftEdge);
        panel->set_baseClipRegion(OrvexEngine::Vector4(0.0f, 0.0f, 200.0f, 300.0f));
        auto* scroller = object->AddComponent<settingsscreentests::FixedListScroller>();
        // Awake is called by hand, before the height and the anchor are set, so whatever it does
        // cannot overwrite them.
        scroller->Awake();
        scroller->contentHeight = contentHeight;
        // Bottom is neither of the two results the fit can give in the test, so an anchor that was
        // not fitted yet is told apart from one that was.
        scroller->contentAnchor = Quenmoor::PivotPoint::Bottom;
        screen->scrollView = scroller;
        return scroller;
    }

    settingsscreentests::NotingUi* ui = nullptr;
    Quenmoor::SessionController* session = nullptr;
};

// The switch reaches the save's flag through the game controller and the
// session's setter: off records the active track pieces as seen, on forgets
// every seen piece.
TEST_F(SettingsScreenTest, TheTutorialSwitchIsOffAtHalfAndStoresTheFlagAndTheSeenPiecesOnlyWithASession)
{
    auto* track = fakehierarchy::Make("Track")->AddComponent<Quenmoor::TrackManager>();
    auto* zone = fakehierarchy::Make("Zone")->AddComponent<Quenmoor::ZoneRecord>();
    // The seen record checked below is (4, 11): this zone's id, and the last number of the piece's
    // key (0, 9, 11).
    zone->ZoneId = 4;
    track->Zones = System::Collections::Generic::List<zelkor::EngineRef<Quenmoor::ZoneRecord>>::New();
    track->Zones->Add(zone);
    // Selects the one zone in the list, which makes its id 4 the zone part of the record.
    track->CurrentZoneIndex = 0;
    auto* piece = fakehierarchy::Make("Piece")->AddComponent<Quenmoor::TrackPiece>();
    piece->Definition = zelkor::New<Quenmoor::PieceDefinition>();
    piece->Definition->Key = zelkor::New<Quenmoor::PieceKey>(0, 9, 11);
    track->CurrentPiece = piece;
    // A static that the fixture's TearDown does not touch, so the test sets it back to null itself
    // at its end.
    Quenmoor::RegionManager::trackManager = track;

    Save()->pieceHintsEnabled = true;
    TutorialToggle* toggle = MakeToggle(nullptr);
    // Start is called by hand. It takes the state from the saved flag, moves the bar and the
    // sprite to match, and attaches the release handler the steps below invoke.
    toggle->Start();
    EXPECT_TRUE(toggle->state);
    EXPECT_FLOAT_EQ(toggle->bar->get_value(), 1.0f);
    EXPECT_EQ(SpriteOf(toggle->stateSprite.Get()), "switch_on");
    ASSERT_NE(toggle->bar->onReleased, nullptr);

    // Exactly half way is off; no game controller, so no run to reset.
    toggle->bar->set_value(0.5f);
    toggle->bar->onReleased->Invoke();
    EXPECT_FALSE(toggle->state);
    EXPECT_EQ(SpriteOf(toggle->stateSprite.Get()), "switch_off");
    // Switching off both clears the flag and records the track's current piece as seen.
    EXPECT_FALSE(Save()->pieceHintsEnabled);
    EXPECT_TRUE(Save()->HasSeenPiece(4, 11));

    // On again with a game controller (one with no level: nothing to build
    // again; the reset of a built level is the game flow's test): the seen
    // pieces are forgotten.
    GameRegistry::gameController = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    // Just past half way, against 0.5 above: the switch needs more than 0.5 to count as on.
    toggle->bar->set_value(0.51f);
    toggle->bar->onReleased->Invoke();
    EXPECT_TRUE(toggle->state);
    EXPECT_TRUE(Save()->pieceHintsEnabled);
    // The same piece is still the track's current one, so the record was really forgotten and not
    // merely looked up for another piece.
    EXPECT_FALSE(Save()->HasSeenPiece(4, 11));

    // Without a session the switch only shows its state.
    GameRegistry::sessionController = nullptr;
    toggle->bar->set_value(0.0f);
    toggle->bar->onReleased->Invoke();
    EXPECT_FALSE(toggle->state);
    // The flag keeps the true of the step before, although the switch now shows off.
    EXPECT_TRUE(Save()->pieceHintsEnabled);
    Quenmoor::RegionManager::trackManager = nullptr;
}

TEST_F(SettingsScreenTest, EachShowingReadsTheSavedValuesAndBackSavesDetachesAndCloses)
{
    SettingsScreen* screen = MakeScreen();
    Save()->musicVolume = 0.25f;
    // A saved volume above the bar's range: 4.0 shows as a full bar, 1.0 in the check below.
    Save()->effectsVolume = 4.0f;
    Save()->pieceHintsEnabled = false;
    screen->Enter(nullptr);
    EXPECT_FLOAT_EQ(screen->musicSlider->bar->get_value(), 0.25f);
    EXPECT_FLOAT_EQ(screen->effectsSlider->bar->get_value(), 1.0f);
    EXPECT_FALSE(screen->tutorialToggle->state);
    EXPECT_FALSE(Shown(screen->hiddenComponent.Get()));
    EXPECT_FALSE(screen->hiddenObject->get_activeSelf());

    // A second showing reads them again.
    Save()->musicVolume = 0.75f;
    Save()->pieceHintsEnabled = true;
    // Entered again on the same screen without leaving it. The new values show, so they are read
    // at each Enter and not kept from the first.
    screen->Enter(nullptr);
    EXPECT_FLOAT_EQ(screen->musicSlider->bar->get_value(), 0.75f);
    EXPECT_TRUE(screen->tutorialToggle->state);

    // Cleared first so that the true found below can only come from the back button.
    session->savePending = false;
    screen->OnBackButton();
    EXPECT_TRUE(session->savePending);
    // The switch let go of its release handler on the way out, so a later release of this bar has
    // nothing to call.
    EXPECT_EQ(screen->tutorialToggle->bar->onReleased, nullptr);
    EXPECT_EQ(ui->closes, 1);
}

TEST_F(SettingsScreenTest, TheHeaderButtonsReachTheScreenByName)
{
    // The hook must be in place before OnLoaded, which makes the header from the resource: without
    // it the clone's buttons would lack their components.
    fakehierarchy::SetCloneHook(&CopyTreeKinds);
    GameObject* header = fakehierarchy::Make("Header");
    MakeButton("HeaderButton1", header);
    MakeButton("HeaderButton2", header);
    MakeButton("PlayButton", header);
    fakehierarchy::AddResource("UI/MenuHeader", header);
    SettingsScreen* screen = MakeScreen();
    // Set to true so that OnLoaded clearing it can be seen.
    screen->offerModeChoice = true;
    screen->OnLoaded();
    EXPECT_FALSE(screen->offerModeChoice);
    // Stops the test when a button was not found in the cloned header, since the lines below
    // dereference all three.
    ASSERT_TRUE(screen->headerButton1 && screen->headerButton2 && screen->playButton);
    EXPECT_EQ(LabelOf(screen->headerButton1.Get()), "Back");

    Tap(screen->headerButton2.Get());
    ASSERT_NE(ui->opened, nullptr);
    EXPECT_EQ(ui->opened->ToUtf8(), "MainMenu");
    Tap(screen->playButton.Get());
    // Covers both taps: the second header button opened the main menu without closing this screen,
    // and the play button closed nothing either.
    EXPECT_EQ(ui->closes, 0);
    screen->Enter(nullptr);
    Tap(screen->headerButton1.Get());
    EXPECT_EQ(ui->closes, 1);
}

TEST_F(SettingsScreenTest, AListTallerThanTheViewShowsFromItsTopAndOneThatFitsIsCentred)
{
    // The view is 300 high, so 301 is the first whole height that overflows and 300 still fits
    // exactly. The short list of 120 is centred just the same.
    const struct
    {
        float contentHeight;
        Quenmoor::PivotPoint pivot;
    } cases[] = {{301.0f, Quenmoor::PivotPoint::Top},
                 {300.0f, Quenmoor::PivotPoint::Center},
                 {120.0f, Quenmoor::PivotPoint::Center}};
    for (const auto& each : cases)
    {
        // A new screen and list for each case, so no anchor or pending fit is left from the one
        // before.
        SettingsScreen* screen = MakeScreen();
        auto* list = GiveList(screen, each.contentHeight);
        screen->Enter(nullptr);
        // Fitted a frame later, once the list laid out.
        EXPECT_EQ(list->contentAnchor, Quenmoor::PivotPoint::Bottom) << each.contentHeight;
        // Lets the delayed fit run; checked before this line, the anchor is still the Bottom given
        // by GiveList.
        NextFrame();
        EXPECT_EQ(list->contentAnchor, each.pivot) << each.contentHeight;
    }
}

} // namespace
