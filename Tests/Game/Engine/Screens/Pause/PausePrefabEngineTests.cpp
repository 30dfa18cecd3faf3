// The pause screen and the resurrection offer from their shipped prefabs on
// the OpenGL ES 3 device, headless, opened by name through the shipped
// interface's UI manager: every reference the prefabs set is found, the
// pause row is built from its panel prefabs (each with its frame and rows),
// a drag shows every panel and the snap settles on one, all on the real
// tweens with the game clock stopped as in a paused run; the offer shows its
// buttons and a decline leaves for the results; the HUD's countdown digit
// switches its sprite.
#include "Classes/EngineRegistration.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Objectives/ObjectiveLists.h"
#include "Game/Screens/Pause/PauseModes.h"
#include "Game/Screens/Pause/PausePanel.h"
#include "Game/Screens/Pause/PausePanels.h"
#include "Game/Screens/Pause/PauseScreen.h"
#include "Game/Screens/Run/ResurrectionOfferScreen.h"
#include "Game/Screens/Widgets/MenuHelpers.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
#include "Tests/Game/Engine/ScreensContent.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;

// The size given to the player at start-up. The cover test converts world points to screen points
// of this view, so another size can move its touch point off the cover it aims at.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The shipped interface, what it makes at start-up, and the two screens.
const char* const kGameSources[] = {
    "assets/uikit.assets.json",
    "shaders/UIKit-Tinted.shader",
    "shaders/UIKit-Tinted-1.shader",
    "shaders/UIKit-Tinted-2.shader",
    "shaders/UIKit-Tinted-3.shader",
    "shaders/UIKit-Tinted-MaskClip.shader",
    "assets/popups.assets.json",
    "shaders/UIKit-Text.shader",
    "shaders/UIKit-Text-1.shader",
    "resources/UI/AtlasTexture.json",
    "resources/UI/AtlasMaterial.json",
    "resources/UI/Font.json",
    "resources/UI/FontTexture.json",
    "resources/UI/FontMaterial.json",
    "resources/UI/Atlases/IconAtlas.json",
    "resources/UI/Atlases/IconAtlasExtra.json",
    "resources/UI/Models/IconModel.json",
    "resources/UI/Models/IconModelMaterial.json",
    "resources/Meshes/Box.json",
    "resources/Materials/Chaser.json",
    "resources/Clips/RewardBox/box_idle.json",
    "resources/Clips/RewardBox/box_arrive.json",
    "resources/Clips/RewardBox/box_open.json",
    "resources/Clips/RewardBox/box_reopen.json",
    "resources/Clips/RewardBox/box_opened_idle.json",
    "resources/Clips/RewardBox/chest_idle.json",
    "resources/Clips/RewardBox/chest_arrive.json",
    "resources/Clips/RewardBox/chest_open.json",
    "resources/Clips/RewardBox/chest_reopen.json",
    "resources/Clips/RewardBox/chest_opened_idle.json",
    "resources/UI/RewardRevealScreen.json",
    "resources/UI/RewardListRevealScreen.json",
    "resources/UI/RewardAtlas.json",
    "resources/UI/MessagePopup.json",
    "resources/UI/SecondMessagePopup.json",
    "resources/UI/ModalOverlay.json",
    "resources/UI/PicturePopup.json",
    "resources/UI/TextInputPopup.json",
    "resources/UI/DownloadProgress.json",
    "resources/Services/Interface.json",
    "resources/UI/Pause/PauseScreen.json",
    "resources/Effects/Materials/Spark.json",
    "resources/UI/Pause/PanelFrame.json",
    "resources/UI/Pause/StatRow.json",
    "resources/UI/Pause/Spacer.json",
    "resources/UI/Pause/RunStatsPanel.json",
    "resources/UI/Pause/LifetimeStatsPanel.json",
    "resources/UI/Pause/GoalListPanel.json",
    "resources/UI/Pause/TierPanel.json",
    "resources/UI/Pause/ChallengePanel.json",
    "resources/UI/Objectives/ObjectiveRow.json",
    "resources/UI/Challenges/ChallengeProgressWidget.json",
    "resources/UI/Challenges/GoalMarker.json",
    "resources/UI/Run/ResurrectionOffer.json",
};

// Asks the engine's own truth test for objects instead of comparing pointers. Callers pass it
// results that may be null, such as a cast to the wrong screen type, and read false as "not
// there".
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

std::string Text(Quenmoor::UILabel* label)
{
    // The && binds tighter than the ?:, so the text is converted only when the label is alive and
    // its text is not null.
    return Alive(label) && label->get_text() ? label->get_text()->ToUtf8() : std::string("<none>");
}

std::string ButtonText(Quenmoor::UIPressButton* button)
{
    if (!Alive(button))
        return "<none>";
    return Text(button->get_gameObject()->GetComponentInChildren<Quenmoor::UILabel>());
}

// The native system's live particles.
int Particles(api::ParticleSystem* system)
{
    // The leading :: picks the engine's native class over the scripting class of the same name,
    // and the cached pointer leads from one to the other. Nothing is tested for null here, so a
    // caller has to assert that the system is alive first.
    return static_cast<::ParticleSystem*>(system->GetCachedPtr())->GetParticleCount();
}

// The opacity of a panel's content, by which the tests tell a shown panel (1) from a covered one
// (0). A missing content root or widget gives -1, which equals neither, so a broken panel fails
// whichever value was expected.
float ContentAlpha(Quenmoor::PausePanel* panel)
{
    auto* root = panel->contentRoot.Get();
    auto* widget = Alive(root) ? root->GetComponent<Quenmoor::UIAnchoredRect>() : nullptr;
    return Alive(widget) ? widget->get_alpha() : -1.0f;
}

// One player and graphics device serve the whole suite, while each test gets its own copy of the
// interface, its own game data and freshly reset game statics.
class PausePrefabTest : public gameengine::Suite
{
protected:
    // The content is compiled first, then the clock source is set, then the player starts and the
    // first scene loads. A failed assertion returns early and leaves s_Started false, which makes
    // SetUp fail for each test instead of running it on a half-started player.
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        Compile();
        // A fatal failure inside Compile returns only from Compile, so it has to be looked for
        // here before the player is started on content that was not built.
        if (::testing::Test::HasFatalFailure())
            return;
        // Time since start-up is read from s_Now and not from the machine's clock. The lambda
        // reads the static at each call, so later changes to it are seen.
        SetTimeSinceStartupSource([] { return s_Now; });
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        Frame();
        // Reached only when nothing above returned early; SetUp relies on that.
        s_Started = true;
    }
    // The graphics device goes before the base suite's own teardown runs.
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        DestroyPlayerGraphicsDevice();
        Suite::TearDownTestSuite();
    }
    static void Compile()
    {
        gameengine::CompileScreensContent(s_Engine, "test_game_pause_screens_engine", kGameSources);
    }

    // The data manager and its save data are in place before the interface is instantiated, so
    // whatever runs as the interface wakes already finds them. The two frames then pass before the
    // UI manager is looked up.
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        auto* prefab =
            zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New("Services/Interface")));
        ASSERT_TRUE(Alive(prefab));
        m_Interface = api::Object::Instantiate(prefab);
        Frames(2);
        m_Ui = Quenmoor::GameUIManager::Current().Get();
        ASSERT_TRUE(Alive(m_Ui));
    }
    // Runs after a failed assertion too, so it must cope with a test that stopped halfway and undo
    // what outlives the fixture object.
    void TearDown() override
    {
        // The time scale belongs to the player, which the tests share: a test that left it at 0
        // would stop the game clock for the next one.
        api::Time::set_timeScale(1.0f);
        // SetUp may have failed before the interface was made, in which case there is nothing to
        // destroy.
        if (Alive(m_Interface))
            api::Object::DestroyNow(m_Interface);
        Frame();
        Quenmoor::UIDrawCall::ReleaseEverything();
        // Cleared last, so the data is still there while the interface is destroyed and the frame
        // after it runs.
        Quenmoor::GameDataManager::instance = nullptr;
    }
    // The particle test below counts 60 frames as a second, so by that measure the 90 frames given
    // to a snap are a second and a half.
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Gives null when the current screen is of another type, so the callers' Alive assertion
    // catches a wrong screen as well as a missing one.
    template <class Screen> Screen* Current() { return zelkor::As<Screen>(m_Ui->GetCurrent()); }

    api::GameObject* m_Interface = nullptr;
    Quenmoor::GameUIManager* m_Ui = nullptr;
};

// Follows the prefab's references from the screen down to panels, frames and rows. EXPECT reports
// a bad part and goes on; ASSERT stands where a later line would dereference the pointer or index
// the list.
TEST_F(PausePrefabTest, TheInterfaceOpensThePausePrefabByNameWithEveryPartAndItsRowBuilt)
{
    m_Ui->ShowPauseScreen(true);
    auto* screen = Current<Quenmoor::PauseScreen>();
    ASSERT_TRUE(Alive(screen)) << "the interface's screen list names no pause screen";
    EXPECT_EQ(screen->name->ToUtf8(), "Pause");
    EXPECT_EQ(screen->get_transform()->get_parent()->get_name()->ToUtf8(), "Popups");
    EXPECT_TRUE(screen->get_gameObject()->get_activeInHierarchy());
    Frame(); // its Start builds the row
    // Gathered in one list so that a failure names the part by its position: "part 3" is the panel
    // container.
    const std::vector<api::Object*> parts = {
        screen->quitButton.Get(),     screen->secondActionButton.Get(), screen->firstActionButton.Get(),
        screen->panelContainer.Get(), screen->spacerPrefab.Get(),       screen->hiddenOnWake.Get(),
        screen->panelLayout.Get(),    screen->panelScroller.Get(),      screen->panelCentering.Get()};
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(Alive(parts[i])) << "part " << i;
    ASSERT_EQ(screen->panelPrefabs->get_Count(), 5);

    // The row: a spacer, the five panels, a spacer; each panel in its frame.
    ASSERT_EQ(screen->panels->get_Count(), 5);
    EXPECT_EQ(screen->panelContainer->get_transform()->get_childCount(), 7);
    const char* kinds[] = {"RunStatsPanel", "LifetimeStatsPanel", "GoalListPanel", "TierPanel", "ChallengePanel"};
    // Prefab order is part of what is tested: each slot must hold its own kind of panel. The casts
    // index the list directly, which is possible because the assertion above stops the test unless
    // it holds five.
    const bool ofItsKind[] = {zelkor::As<Quenmoor::RunStatsPanel>((*screen->panels)[0].Get()) != nullptr,
                              zelkor::As<Quenmoor::LifetimeStatsPanel>((*screen->panels)[1].Get()) != nullptr,
                              zelkor::As<Quenmoor::GoalListPanel>((*screen->panels)[2].Get()) != nullptr,
                              zelkor::As<Quenmoor::TierPanel>((*screen->panels)[3].Get()) != nullptr,
                              zelkor::As<Quenmoor::ChallengePanel>((*screen->panels)[4].Get()) != nullptr};
    for (int32_t i = 0; i < 5; ++i)
    {
        Quenmoor::PausePanel* panel = (*screen->panels)[i].Get();
        ASSERT_TRUE(Alive(panel)) << i;
        EXPECT_TRUE(ofItsKind[i]) << kinds[i];
        EXPECT_TRUE(Alive(panel->contentRoot.Get())) << kinds[i];
        // An assertion, since the next check reads the frame's label and covers through this
        // pointer.
        ASSERT_TRUE(Alive(panel->frame.Get())) << kinds[i] << " has no frame";
        EXPECT_TRUE(Alive(panel->frame->titleLabel.Get()) && Alive(panel->frame->firstCover.Get()) &&
                    Alive(panel->frame->secondCover.Get()))
            << kinds[i];
    }
    auto* runStats = zelkor::As<Quenmoor::RunStatsPanel>((*screen->panels)[0].Get());
    ASSERT_TRUE(Alive(runStats));
    EXPECT_TRUE(Alive(runStats->rowContainer.Get()) && Alive(runStats->headerLabel.Get()));
    EXPECT_TRUE(Alive(runStats->rowPrefab.Get())) << "the row prefab is found by its path";
    auto* lifetime = zelkor::As<Quenmoor::LifetimeStatsPanel>((*screen->panels)[1].Get());
    ASSERT_TRUE(Alive(lifetime));
    EXPECT_TRUE(Alive(lifetime->rowPrefab.Get()) && Alive(lifetime->firstGroupContainer.Get()) &&
                Alive(lifetime->secondGroupContainer.Get()));
    auto* tier = zelkor::As<Quenmoor::TierPanel>((*screen->panels)[3].Get());
    ASSERT_TRUE(Alive(tier));
    EXPECT_TRUE(Alive(tier->tierLabel.Get()) && Alive(tier->tierProgressBar.Get()));
    // The goal and challenge panels host the objective lists, built with
    // their rows' prefab found by its path.
    auto* goals = zelkor::As<Quenmoor::GoalListPanel>((*screen->panels)[2].Get());
    auto* challenges = zelkor::As<Quenmoor::ChallengePanel>((*screen->panels)[4].Get());
    ASSERT_TRUE(Alive(goals) && Alive(challenges));
    auto* active = zelkor::As<Quenmoor::ActiveObjectivesScreen>(goals->hostedList.Get());
    auto* completed = zelkor::As<Quenmoor::CompletedObjectivesScreen>(challenges->hostedList.Get());
    ASSERT_TRUE(Alive(active) && Alive(completed));
    // Reads the third row itself, not just the list, so the rows must have been built by now and
    // not merely be possible to build.
    EXPECT_TRUE(Alive(active->panel->rowPrefab.Get()) && Alive((*active->panel->rows)[2]));
    EXPECT_TRUE(Alive(completed->list->rowPrefab.Get()) && Alive(completed->list->grid.Get()));

    EXPECT_EQ(ButtonText(screen->firstActionButton.Get()), "Resume");
    EXPECT_EQ(ButtonText(screen->secondActionButton.Get()), "Restart");
    EXPECT_EQ(ButtonText(screen->quitButton.Get()), "Quit");
    // Exactly one handler: none would leave the button dead, and two would run its action twice
    // for a tap.
    EXPECT_EQ(screen->firstActionButton->onClick->get_Count(), 1);
    // Reads the object's own flag, so an inactive parent could not make this pass.
    EXPECT_FALSE(screen->hiddenOnWake->get_activeSelf());

    m_Ui->CloseScreen(false);
    // Passes when no screen is current and also when another one is; it fails only if the pause
    // screen is still the live current screen.
    EXPECT_FALSE(Alive(m_Ui->GetCurrent()) && m_Ui->GetCurrent() == screen);
}

// A run sweeps unused assets at every region load, long before its first
// pause: the scripts only the pause prefab's behaviours use must still be
// there when it is loaded.
TEST_F(PausePrefabTest, ThePausePrefabStillHasItsScriptsAfterAnUnusedAssetSweep)
{
    // Opened before the sweep so that messages from both the sweep and the later prefab load are
    // captured; the searches below go through that text.
    ConsoleCapture log;
    UnloadUnusedAssetsImmediate(true);
    Frame();
    m_Ui->ShowPauseScreen(true);
    Frame();
    auto* screen = Current<Quenmoor::PauseScreen>();
    ASSERT_TRUE(Alive(screen));
    // The whole log is searched, but at most its first 2000 characters are printed on a failure.
    EXPECT_EQ(log.Text().find("script on this Behaviour is missing"), std::string::npos) << log.Text().substr(0, 2000);
    EXPECT_EQ(log.Text().find("is corrupted"), std::string::npos);
    EXPECT_TRUE(Alive(screen->panelCentering.Get()) && Alive(screen->panelLayout.Get()));
    EXPECT_EQ(screen->panels->get_Count(), 5);
}

// Checks both ends of the panels' fade: a drag brings all five contents to 1, and the snap leaves
// one at 1 and the others at 0.
TEST_F(PausePrefabTest, ADragShowsEveryPanelAndTheSnapSettlesOnOneWithTheGameClockStopped)
{
    m_Ui->ShowPauseScreen(true);
    auto* screen = Current<Quenmoor::PauseScreen>();
    ASSERT_TRUE(Alive(screen));
    // The frames pass with the clock still running, so the row is built and the drag handler is in
    // place before time is stopped.
    Frames(2);
    // From here the fades and the snap can finish only if they do not depend on the scaled game
    // time.
    api::Time::set_timeScale(0.0f);

    ASSERT_NE(screen->panelScroller->onDragBegan, nullptr);
    // Calls the scroller's drag handler directly; no touch is simulated and the row itself is not
    // moved.
    screen->panelScroller->onDragBegan->Invoke();
    Frames(30);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(ContentAlpha((*screen->panels)[i].Get()), 1.0f) << "panel " << i << " while dragged";

    Quenmoor::PausePanel* third = (*screen->panels)[2].Get();
    screen->panelCentering->SnapTo(third->get_transform());
    Frames(90);
    // Two records have to agree after the snap: the object the centring component holds and the
    // panel that PausePanel reports as current.
    EXPECT_EQ(screen->panelCentering->get_centeredObject(), third->get_gameObject());
    EXPECT_EQ(Quenmoor::PausePanel::GetCurrent(), third);
    // With index 2 snapped, the expected opacities are 0, 0, 1, 0, 0.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(ContentAlpha((*screen->panels)[i].Get()), i == 2 ? 1.0f : 0.0f) << "panel " << i;
}

// The decoration beside the row: its menu particle effect holds the motes'
// system and advances it on the real clock while the game's clock stands;
// without the effect the paused motes stand still.
TEST_F(PausePrefabTest, ThePauseScreensMotesRiseOnTheRealClockWhileTheGameClockStands)
{
    // Stopped before the screen opens, so no mote counted below can come from scaled time.
    api::Time::set_timeScale(0.0f);
    m_Ui->ShowPauseScreen(true);
    auto* screen = Current<Quenmoor::PauseScreen>();
    ASSERT_TRUE(Alive(screen));
    auto* effect = screen->GetComponentInChildren<Quenmoor::MenuParticleEffect>();
    ASSERT_TRUE(Alive(effect)) << "the pause screen carries no menu particle effect";
    ASSERT_NE(effect->systems, nullptr);
    ASSERT_EQ(effect->systems->Length(), 1);
    api::ParticleSystem* motes = (*effect->systems)[0];
    ASSERT_TRUE(Alive(motes));
    EXPECT_EQ(motes->get_gameObject()->get_layer(), 5) << "the interface camera draws layer 5";
    Frames(60);
    EXPECT_GT(Particles(motes), 0) << "a second of paused menu emits nothing";

    // The second half is the control. Disabling the effect takes away its real-time advance, and
    // Clear removes the motes already alive, which would otherwise still be counted after the
    // wait.
    effect->set_enabled(false);
    motes->Clear();
    Frames(60);
    EXPECT_EQ(Particles(motes), 0) << "the paused game's clock moved the motes by itself";
}

// The row begins and ends with a spacer, the nearest child to the centre
// when it opens: a snap onto a spacer left every panel covered. The row is
// scaled: a snap that moved it in its children's units overshot.
TEST_F(PausePrefabTest, TheRowRestsOnAPanelNeverOnASpacer)
{
    m_Ui->ShowPauseScreen(false);
    auto* screen = Current<Quenmoor::PauseScreen>();
    ASSERT_TRUE(Alive(screen));
    api::Time::set_timeScale(0.0f);
    Frames(90);
    ASSERT_EQ(screen->panels->get_Count(), 5);
    Quenmoor::PausePanel* first = (*screen->panels)[0].Get();
    EXPECT_EQ(screen->panelCentering->get_centeredObject(), first->get_gameObject()) << "on opening";
    EXPECT_EQ(Quenmoor::PausePanel::GetCurrent(), first);
    EXPECT_FLOAT_EQ(ContentAlpha(first), 1.0f);
    // The screen's root is the middle of the view.
    const api::Vector3 centre = screen->get_transform()->get_position();
    EXPECT_NEAR(first->get_transform()->get_position().x, centre.x, 0.01f) << "the first panel in the middle";

    api::Transform* row = screen->panelContainer->get_transform();
    // With 7 children the far spacer is child 6 and must give panel 4; child 0 must give panel 0.
    // The far end comes first so that the row has to travel both ways: it opens on panel 0, where
    // a snap to child 0 would hardly move it.
    const struct
    {
        int32_t spacer;
        int32_t panel;
    } cases[] = {{row->get_childCount() - 1, 4}, {0, 0}};
    for (const auto& each : cases)
    {
        // The target handed over is a spacer, yet the centred object expected below is the panel
        // beside it.
        screen->panelCentering->SnapTo(row->GetChild(each.spacer));
        Frames(90);
        Quenmoor::PausePanel* expected = (*screen->panels)[each.panel].Get();
        EXPECT_EQ(screen->panelCentering->get_centeredObject(), expected->get_gameObject()) << each.spacer;
        EXPECT_EQ(Quenmoor::PausePanel::GetCurrent(), expected) << each.spacer;
        EXPECT_NEAR(expected->get_transform()->get_position().x, centre.x, 0.01f) << each.spacer;
    }
}

// The player walks the row by its covers: a touch on the next panel's cover
// lands on it through the UI camera's cast, and its tap brings that panel to
// the middle, one panel after another to the last.
TEST_F(PausePrefabTest, ATapOnTheNextPanelsCoverBringsItToTheMiddle)
{
    m_Ui->ShowPauseScreen(false);
    auto* screen = Current<Quenmoor::PauseScreen>();
    ASSERT_TRUE(Alive(screen));
    api::Time::set_timeScale(0.0f);
    Frames(90);
    ASSERT_EQ(screen->panels->get_Count(), 5);
    // Starts at 1 because the row opens with panel 0 in the middle. Each pass depends on the one
    // before: the cover of panel 2 is within reach only after panel 1 has been centred.
    for (int32_t next = 1; next < 5; ++next)
    {
        Quenmoor::PausePanel* panel = (*screen->panels)[next].Get();
        Quenmoor::UILabel* cover = panel->frame->firstCover.Get();
        ASSERT_TRUE(Alive(cover)) << next;
        // The cover's near end: the panel's middle lies past the view's edge.
        api::Camera* camera = Quenmoor::UITools::FindCameraSeeingLayer(cover->get_gameObject()->get_layer());
        ASSERT_TRUE(Alive(camera)) << "no camera sees the cover of panel " << next;
        // The -150 is in the cover's own units, to the left of its origin. TransformPoint applies
        // the row's scale and position, and the camera that sees the cover's layer then turns the
        // result into a screen point.
        const api::Vector3 point =
            camera->WorldToScreenPoint(cover->get_transform()->TransformPoint(api::Vector3(-150.0f, 0.0f, 0.0f)));
        // The cast leaves what it hit in the static pointerTarget, so the next line has to read it
        // before another cast replaces it. A hit alone is not enough: something lying over the
        // cover would also count as one.
        ASSERT_TRUE(Quenmoor::UICamera::RaycastScreenPoint(point)) << "a tap misses panel " << next;
        ASSERT_EQ(Quenmoor::UICamera::pointerTarget, cover->get_gameObject()) << "panel " << next;
        // The tap is delivered straight to the cover's message component. The cast above shows
        // that a touch would reach the cover; this line shows what the click does.
        cover->GetComponent<Quenmoor::ButtonMessage>()->OnClicked();
        Frames(90);
        EXPECT_EQ(screen->panelCentering->get_centeredObject(), panel->get_gameObject()) << next;
        EXPECT_EQ(Quenmoor::PausePanel::GetCurrent(), panel) << next;
    }
}

// The compiled interface's countdown digit: a sprite for each of 3, 2, 1.
TEST_F(PausePrefabTest, TheInterfacesCountdownDigitTakesASpriteForEachDigit)
{
    auto* hud = m_Interface->GetComponentInChildren<Quenmoor::RunHud>();
    ASSERT_TRUE(Alive(hud));
    Quenmoor::UIAtlasSprite* digit = hud->countdownSprite.Get();
    ASSERT_TRUE(Alive(digit));
    EXPECT_TRUE(digit->get_gameObject()->get_activeInHierarchy());
    // The digit's object stays active while its sprite component is switched off, so the checks
    // here and below read the component's enabled flag.
    EXPECT_FALSE(digit->get_enabled()) << "hidden until a countdown";
    for (int32_t n : {3, 2, 1})
    {
        hud->ShowCountdown(n);
        EXPECT_TRUE(digit->get_enabled()) << n;
        // The sprite name is built from the number, so 3 must select "countdown_3".
        EXPECT_EQ(digit->get_spriteName()->ToUtf8(), "countdown_" + std::to_string(n));
    }
    // A negative number ends the countdown and hides the digit again.
    hud->ShowCountdown(-1);
    EXPECT_FALSE(digit->get_enabled());
}

// Opens the offer through the general open-by-name call and uses the returned screen, so the cast
// covers both a name that is not listed and a screen of the wrong type.
TEST_F(PausePrefabTest, TheInterfaceShowsTheOfferByNameAndADeclineLeavesForTheResults)
{
    Quenmoor::ManagedScreen* opened = m_Ui->OpenScreen(ZSTR("ResurrectionOffer"), nullptr);
    auto* offer = zelkor::As<Quenmoor::ResurrectionOfferScreen>(opened);
    ASSERT_TRUE(Alive(offer)) << "the interface's screen list names no resurrection offer";
    const std::vector<api::Object*> parts = {offer->videoButton.Get(),   offer->payButton.Get(),
                                             offer->declineButton.Get(), offer->costLabel.Get(),
                                             offer->sliderPanel.Get(),   offer->balanceLabel.Get()};
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(Alive(parts[i])) << "part " << i;
    EXPECT_FLOAT_EQ(offer->panelTarget.y, -200.0f) << "the panel slides up by its height";
    EXPECT_TRUE(offer->payButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(offer->costLabel.Get()), "0");
    EXPECT_EQ(Text(offer->balanceLabel.Get()), "-") << "no run: no balance";
    // Checked before the decline is run below, so that running its list calls one handler once.
    for (Quenmoor::UIPressButton* button :
         {offer->payButton.Get(), offer->videoButton.Get(), offer->declineButton.Get()})
        EXPECT_EQ(button->onClick->get_Count(), 1);

    // Runs the button's handler list directly, without a touch. No frame is stepped before the
    // flags are read, so the handler has to set them itself and not leave them to a later update.
    Quenmoor::EventDelegate::Execute(offer->declineButton->onClick);
    EXPECT_TRUE(offer->declined);
    // Guards against the two buttons being crossed: a decline must not also ask for the video.
    EXPECT_FALSE(offer->videoRequested);
}

} // namespace
