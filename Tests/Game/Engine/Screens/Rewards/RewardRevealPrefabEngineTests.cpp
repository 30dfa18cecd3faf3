// Both reward reveal screens from their shipped prefabs on the OpenGL ES 3
// device, headless: the timings the screens read come out of the box's clips
// and the tweens, the fallback atlas loads by path, a revealed coin reward is pinned as
// Tests/Golden/Game/Screens/reward_reveal.png (ORVEX_UPDATE_GOLDEN=1 rewrites
// it), and both screens tap through to their close.
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Pause/RenderQueueFollower.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Settings/Screens/PanelClippedRenderer.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
#include "Tests/Game/Engine/ScreensContent.h"
#include "Tests/Game/Screens/Rewards/RewardSetup.h"
#include "Tools/ContentCompiler/ContentCompiler.h"
#include "Tests/Runtime/RenderLoops/Paths/GoldenFrame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;
using Quenmoor::RevealState;
using Quenmoor::RewardDefinition;
using Quenmoor::RewardKind;

// The window the player starts with, and so the size of the captured frame. A change here changes
// the picture the golden comparison gets.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Per channel: the rasteriser's rounding may move a value by one or two.
constexpr int kTolerance = 3;

// The game's UI content the screens stand on, the item icon and the screens.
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
};

// Asks the engine's own truth test, because a non-null pointer is not enough: an object that was
// destroyed can still be pointed to. The tests assert on this before they follow a reference.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// The path is the compiled source's without the leading resources folder and the extension, so
// "UI/RewardRevealScreen" finds resources/UI/RewardRevealScreen.json. The source has to be listed
// in kGameSources to be found.
api::GameObject* Prefab(const char* path)
{
    return zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
}

// Takes a null component as not shown. It reads activeInHierarchy, so a button whose own flag is
// on still counts as hidden while a parent is switched off.
bool Shown(api::Component* component)
{
    return component && component->get_gameObject()->get_activeInHierarchy();
}

// One player, one scene and one graphics device serve all the tests here. SetUpTestSuite builds
// them once, SetUp gives each test fresh game statics and reward data, and TearDown destroys what
// the test made. Time moves only as a test runs frames, so waits are counted in frames and not
// slept.
class RewardRevealPrefabTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        Compile();
        // A fatal assertion inside Compile returns only from Compile, so the failure has to be
        // looked for here. Without this the player would start on content that was not built.
        if (::testing::Test::HasFatalFailure())
            return;
        // The source reads s_Now at each call, so engine time follows the suite's counter and not
        // the wall clock. It is set before the player starts so that the start already runs on
        // that time.
        SetTimeSinceStartupSource([] { return s_Now; });
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        // With no multisampling, the edges in the golden frame do not depend on how a device
        // places and blends its samples.
        if (QualitySettings* quality = GetQualitySettingsIfExists())
            quality->GetCurrentLevel().antiAliasing = 0;
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        // The capture folder has to be open before CapturedFrame is used. It lies under the
        // suite's own content root.
        ASSERT_TRUE(OpenFrameCapture((s_Engine.root / "frames").string()));
        Frame();
        // Set last: an assertion that fails further up returns early and leaves it unset, and then
        // SetUp fails each test at once instead of letting it run on a half-started player.
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        DestroyPlayerGraphicsDevice();
        Suite::TearDownTestSuite();
    }
    static void Compile() { gameengine::CompileScreensContent(s_Engine, "test_game_rewards_engine", kGameSources); }

    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        // The helper asks for its objects by name through this function, so each one also lands in
        // m_Made and is destroyed with the screens in TearDown.
        rewardsetup::Make(
            [this](const char* name)
            {
                auto* made = zelkor::New<api::GameObject>(System::String::New(name));
                m_Made.push_back(made);
                return made;
            });
        // The counter is static and would otherwise carry the closes of the previous test into
        // this one.
        closedCount = 0;
    }
    void TearDown() override
    {
        // The list holds plain pointers, and an object may be gone already, for instance because
        // its parent was destroyed earlier in this loop. Such entries are skipped.
        for (api::GameObject* made : m_Made)
            if (made && made->IsAlive())
                api::Object::DestroyNow(made);
        m_Made.clear();
        rewardsetup::Clear();
        // One frame runs with the objects gone, and the draw calls are released after it, so the
        // next test starts without widgets or draw calls from this one.
        Frame();
        Quenmoor::UIDrawCall::ReleaseEverything();
    }

    // The screen made from its prefab under the scene's popups, at half
    // size: the fixture's camera shows 150 units, the screens are laid out
    // on 300.
    template <class Screen> Screen* MakeScreen(const char* path)
    {
        api::GameObject* prefab = Prefab(path);
        EXPECT_TRUE(Alive(prefab)) << path;
        if (!Alive(prefab))
            return nullptr;
        // Popups is an object of the first scene, which SetUpTestSuite loaded, so this works only
        // after that.
        api::GameObject* popups = api::GameObject::Find(ZSTR("Popups"));
        api::GameObject* made = Quenmoor::UITools::AddChild(popups, prefab);
        made->get_transform()->set_localScale(api::Vector3(0.5f, 0.5f, 0.5f));
        // Listed before the component is looked up, so the object is destroyed in TearDown even
        // when GetComponent finds nothing.
        m_Made.push_back(made);
        return made->GetComponent<Screen>();
    }

    // The lambda captures nothing and counts in a static, so the callback holds no pointer to the
    // fixture.
    static Quenmoor::ScreenBase::Callback* CountClose()
    {
        return Quenmoor::ScreenBase::Callback::Create([] { ++closedCount; });
    }
    static RewardDefinition* Reward(RewardKind kind, int32_t amount, const char* image)
    {
        auto* reward = zelkor::New<RewardDefinition>(kind, amount);
        reward->imageName = System::String::New(image);
        return reward;
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Frames until the seconds have passed on the suite's 60 Hz clock.
    static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Draws one more frame, captures it and returns the path of the picture. The clock moves on by
    // that frame, so the screen should be at rest when this is called.
    static std::string CapturedFrame()
    {
        Frame();
        // Counts up over the whole suite and is not reset per test, so each capture gets a number,
        // and with it a path, of its own.
        ++s_Frame;
        ConsoleCapture console;
        EXPECT_TRUE(CaptureFrame(s_Frame)) << console.Text();
        return CapturedFramePath(s_Frame);
    }

    // What TearDown destroys: the objects rewardsetup asked for and the screens from MakeScreen.
    // An object made in any other way has to be added by hand.
    std::vector<api::GameObject*> m_Made;
    static inline int closedCount = 0;
    static inline int s_Frame = 0;
};

// Checks the references the prefab sets, then the delays the screen worked out from them, then the
// two ways it finds an atlas. No reward is shown, so the delays have to be there as soon as the
// screen is made.
TEST_F(RewardRevealPrefabTest, TheRevealScreensTimingsComeFromTheBoxClipsAndTweens)
{
    auto* screen = MakeScreen<Quenmoor::RewardRevealScreen>("UI/RewardRevealScreen");
    ASSERT_TRUE(Alive(screen));
    const std::vector<api::Object*> parts = {
        screen->boxAnimation.Get(),  screen->burstParticles.Get(),     screen->boxRoot.Get(),
        screen->tapHint.Get(),       screen->titleLabel.Get(),         screen->amountLabel.Get(),
        screen->detailLabelA.Get(),  screen->detailLabelB.Get(),       screen->rewardPanel.Get(),
        screen->rewardIcon.Get(),    screen->continueButton.Get(),     screen->openButton.Get(),
        screen->equipButton.Get(),   screen->rewardAppearTweenA.Get(), screen->rewardAppearTweenB.Get(),
        screen->slideTweenA.Get(),   screen->slideTweenB.Get(),        screen->slideTweenC.Get(),
        screen->rewardTexture.Get(), screen->rewardTouch.Get(),        screen->introTweenA.Get(),
        screen->introTweenB.Get(),   screen->detailFadeA.Get(),        screen->detailFadeB.Get(),
        screen->modelParent.Get(),   screen->equipPanelTween.Get(),    screen->atlasProbe.Get()};
    // A failure prints the place in the list above, counted from 0: 5 is amountLabel and 26 is
    // atlasProbe.
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(Alive(parts[i])) << i;
    // The open clip runs 1.5 s, the reopen clip 1 s, the arrival 0.6 s.
    struct Timing
    {
        const char* name;
        float value;
        float expected;
    };
    // Most delays are a share of a clip's length, so the reveal comes at 1.5 * 0.53 = 0.795 s and
    // the details at 0.945 s. The reopen burst is a share of the open clip, 0.75 s, although the
    // reopen clip itself runs 1 s. A clip that changes its length moves the expected values here.
    const Timing timings[] = {
        {"burst", screen->burstDelay, 1.5f * 0.37f},
        {"reveal", screen->revealDelay, 1.5f * 0.53f},
        {"details", screen->detailsDelay, 1.5f * 0.63f},
        {"open end", screen->openEndDelay, 1.5f},
        {"arrive", screen->arriveDelay, 0.6f},
        {"reopen reveal", screen->reopenRevealDelay, 1.0f * 0.7f},
        {"reopen burst", screen->reopenBurstDelay, 1.5f * 0.5f},
        {"reopen", screen->reopenLength, 1.0f},
        {"intro", screen->introDelay, 0.2f},
        {"settle", screen->settleDelay, 0.3f},
        {"continue", screen->continueDelay, 0.4f},
        {"advance", screen->advanceDelay, 0.31f},
        {"equip panel", screen->equipPanelHideDelay, 0.2f},
    };
    for (const Timing& timing : timings)
        EXPECT_NEAR(timing.value, timing.expected, 1e-5f) << timing.name;
    // Every sprite a reward falls back to is in the atlas the screen probes.
    Quenmoor::UIAtlas* atlas = screen->atlasProbe->get_atlas();
    // Fatal, because the next lines read sprites through this pointer.
    ASSERT_TRUE(Alive(atlas));
    EXPECT_TRUE(atlas->GetSprite(Quenmoor::RewardRevealScreen::FallbackSprite()) != nullptr);
    EXPECT_EQ(screen->FindAtlasForSprite(ZSTR("reward_coins")), atlas);
    // Without the probe the atlas loaded by path answers.
    screen->atlasProbe = nullptr;
    Quenmoor::UIAtlas* loaded = screen->FindAtlasForSprite(Quenmoor::RewardRevealScreen::FallbackSprite());
    EXPECT_TRUE(Alive(loaded));
    // A different atlas object proves that the answer came from the load by path and not from the
    // probe's atlas kept somewhere.
    EXPECT_NE(loaded, atlas);
    // A name that no atlas holds gives null, even though the fallback atlas can be loaded.
    EXPECT_EQ(screen->FindAtlasForSprite(ZSTR("no_such_sprite")), nullptr);
}

// The burst is a particle effect inside the screen's panel: its clipping
// finds that panel, sorts the burst after the panel's widgets, and is set up
// again by the screen each time the burst plays.
TEST_F(RewardRevealPrefabTest, TheBurstSortsAfterTheScreensWidgetsAndIsSetUpAgainWhenItPlays)
{
    auto* screen = MakeScreen<Quenmoor::RewardRevealScreen>("UI/RewardRevealScreen");
    ASSERT_TRUE(Alive(screen));
    auto* clipped = screen->burstParticles->GetComponent<Quenmoor::PanelClippedRenderer>();
    ASSERT_TRUE(Alive(clipped));
    // The clipping does its setup while frames run, so the panel and the material are looked at
    // only after these.
    Frames(2);
    EXPECT_FALSE(clipped->needsSetup);
    ASSERT_TRUE(Alive(clipped->panel.Get()));
    EXPECT_EQ(clipped->panel->get_gameObject(), screen->get_gameObject());
    ASSERT_TRUE(Alive(clipped->material.Get()));
    Quenmoor::UIPanel* panel = clipped->panel.Get();
    // The burst takes the first queue after the panel's draw calls: with a queueStart of 3000 and
    // four draw calls it would be 3004. A queue inside that range would put the burst among the
    // widgets.
    EXPECT_EQ(clipped->material->get_renderQueue(), panel->queueStart + panel->drawCalls->count);
    screen->PlayBurst();
    // PlayBurst raises the flag at once, and the single frame after it is enough to do the setup
    // and lower it again.
    EXPECT_TRUE(clipped->needsSetup);
    Frame();
    EXPECT_FALSE(clipped->needsSetup);
}

// Drives the screen by taps and time alone: one tap opens the box, the next one closes, since the
// table holds a single reward.
TEST_F(RewardRevealPrefabTest, ARevealedCoinRewardLooksAsItsGoldenFrameAndContinueCloses)
{
    auto* screen = MakeScreen<Quenmoor::RewardRevealScreen>("UI/RewardRevealScreen");
    ASSERT_TRUE(Alive(screen));
    auto* bundle = Quenmoor::RewardManager::DefinitionList::New();
    bundle->Add(Reward(RewardKind::Coins, 250, "reward_coins"));
    // The table is filed under the key that Show is given next, so both strings have to stay the
    // same.
    rewardsetup::GiveTable(ZSTR("rewards.daily"), bundle);
    screen->Show(ZSTR("Daily box"), ZSTR("rewards.daily"), CountClose());
    // Intro, settle and arrival: 1.1 s, then the box waits for the tap.
    Seconds(1.5);
    EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::AwaitOpen));
    EXPECT_TRUE(Shown(screen->openButton.Get()));
    EXPECT_TRUE(Shown(screen->tapHint.Get()));
    screen->OnScreenTap();
    // 120 frames outlast the 1.5 s open clip, so the reward has appeared and the box is put away
    // before the checks.
    Seconds(2.0);
    EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::ShowReward));
    EXPECT_FALSE(screen->boxRoot->get_activeInHierarchy());
    EXPECT_TRUE(Shown(screen->rewardIcon.Get()));
    EXPECT_TRUE(Shown(screen->amountLabel.Get()));
    EXPECT_TRUE(Shown(screen->continueButton.Get()));
    EXPECT_EQ(screen->amountLabel->get_text()->ToUtf8(), "x250");
    // With an amount the reward starts 100 to the left, and the open's
    // rewind keeps the prefab's way out.
    for (Quenmoor::TweenPosition* slide :
         {screen->slideTweenA.Get(), screen->slideTweenB.Get(), screen->slideTweenC.Get()})
    {
        // The appearing reward leaves from.x at -100 and to.x at -600, so sliding out carries it
        // 500 further to the left.
        EXPECT_FLOAT_EQ(slide->from.x, -100.0f);
        EXPECT_FLOAT_EQ(slide->to.x, -600.0f);
    }

    // Taken before the next tap, while the reward stands still. The tap below starts the way out
    // and would change the picture.
    const std::string frame = CapturedFrame();
    const std::string golden = std::string(ORVEX_GAME_GOLDEN) + "/Screens/reward_reveal.png";
    goldenframe::ExpectFileMatches(frame, golden, kTolerance);

    screen->OnScreenTap();
    // 60 frames, well past the 0.31 s advance delay, after which the screen has switched itself
    // off.
    Seconds(1.0);
    EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::Close));
    EXPECT_FALSE(screen->get_gameObject()->get_activeSelf());
    // Exactly one, so the callback was neither missed nor run a second time in the frames after
    // the close.
    EXPECT_EQ(closedCount, 1);
}

// Runs the same screen object twice, once for each box, so the second round also shows that a
// closed screen can be used again. Each round takes four taps: one to open, two to move on and one
// to close.
TEST_F(RewardRevealPrefabTest, TheListScreenShowsTheBoxItWasAskedForAndTapsThroughThreeRewards)
{
    auto* screen = MakeScreen<Quenmoor::RewardListRevealScreen>("UI/RewardListRevealScreen");
    ASSERT_TRUE(Alive(screen));
    const std::vector<api::Object*> parts = {screen->primaryBoxAnimation.Get(),
                                             screen->secondaryBoxAnimation.Get(),
                                             screen->boxRoot.Get(),
                                             screen->tapHint.Get(),
                                             screen->titleLabel.Get(),
                                             screen->amountLabel.Get(),
                                             screen->detailLabelA.Get(),
                                             screen->detailLabelB.Get(),
                                             screen->rewardPanel.Get(),
                                             screen->continueButton.Get(),
                                             screen->openButton.Get(),
                                             screen->equipButton.Get(),
                                             screen->rewardAppearTweenA.Get(),
                                             screen->rewardAppearTweenB.Get(),
                                             screen->slideTween.Get(),
                                             screen->rewardTouch.Get(),
                                             screen->introTweenA.Get(),
                                             screen->introTweenB.Get(),
                                             screen->detailFadeA.Get(),
                                             screen->detailFadeB.Get(),
                                             screen->equipPanelTween.Get(),
                                             screen->secondaryBoxRenderer.Get(),
                                             screen->primaryBoxRenderer.Get(),
                                             screen->rewardView.Get()};
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(Alive(parts[i])) << i;

    for (bool primary : {false, true})
    {
        SCOPED_TRACE(primary ? "primary box" : "secondary box");
        // SetUp clears the counter only once per test, and each round expects a count of 1.
        closedCount = 0;
        // The first round ended with the screen switching itself off, so it has to be switched on
        // again before Show.
        screen->get_gameObject()->SetActive(true);
        auto* rewards = Quenmoor::RewardListRevealScreen::Rewards::New();
        // The amounts differ, so the "x900" read at the end can come only from the third reward.
        rewards->Add(Reward(RewardKind::Coins, 250, ""));
        rewards->Add(Reward(RewardKind::Premium, 5, ""));
        rewards->Add(Reward(RewardKind::Coins, 900, ""));
        screen->Show(ZSTR("Prize"), rewards, CountClose(), primary);
        // The last argument of Show picks the box, and boxAnimation then points to that box's
        // animation for the rest of the round.
        EXPECT_EQ(screen->boxAnimation.Get(),
                  primary ? screen->primaryBoxAnimation.Get() : screen->secondaryBoxAnimation.Get());
        // Both looks read the same clip lengths.
        EXPECT_NEAR(screen->revealDelay, 1.5f * 0.53f, 1e-5f);
        EXPECT_NEAR(screen->reopenRevealDelay, 0.7f, 1e-5f);
        Seconds(1.5);
        // Fatal, as are the state checks below: a tap means something different in each state, so
        // going on from a wrong one would only give misleading failures.
        ASSERT_EQ(screen->currentState, static_cast<int32_t>(RevealState::AwaitOpen));
        screen->OnScreenTap();
        Seconds(2.0);
        ASSERT_EQ(screen->currentState, static_cast<int32_t>(RevealState::ShowReward));
        EXPECT_EQ(screen->rewardView->kind, 0);
        EXPECT_TRUE(Shown(screen->continueButton.Get()));
        // The opening tap already showed reward 0, so the loop taps for 1 and 2. The fixed wait
        // covers the 1 s reopen clip and the 0.4 s continue delay.
        for (int reward = 1; reward < 3; ++reward)
        {
            screen->OnScreenTap();
            Seconds(2.0);
            ASSERT_EQ(screen->currentState, static_cast<int32_t>(RevealState::ShowReward)) << reward;
            EXPECT_EQ(screen->currentIndex, reward);
            EXPECT_TRUE(Shown(screen->continueButton.Get())) << reward;
        }
        EXPECT_EQ(screen->amountLabel->get_text()->ToUtf8(), "x900");
        // No reward is left after index 2, so this tap closes the screen instead of reopening the
        // box.
        screen->OnScreenTap();
        Seconds(1.0);
        EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::Close));
        EXPECT_FALSE(screen->get_gameObject()->get_activeSelf());
        EXPECT_EQ(closedCount, 1);
    }
}


// The fixed model the icon makes at run time comes from its prefab with a
// render-queue follower on the box: once the model's shadow widget has
// drawn, the box draws one queue after it, on a material of its own (the
// chaser's, which the box once shared, keeps its queue).
TEST_F(RewardRevealPrefabTest, TheIconsFixedModelDrawsJustAfterItsShadowOnItsOwnMaterial)
{
    auto* screen = MakeScreen<Quenmoor::RewardListRevealScreen>("UI/RewardListRevealScreen");
    ASSERT_TRUE(Alive(screen));
    screen->get_gameObject()->SetActive(true);
    // Show is not called in this test, so the panel that Show would bring up is switched on by
    // hand. The icon under it needs active parents to be drawn.
    screen->rewardPanel->SetActive(true);
    Quenmoor::ItemIcon* view = screen->rewardView.Get();
    ASSERT_TRUE(Alive(view));
    view->Setup(zelkor::New<Quenmoor::IconItemRecord>(6, 0, nullptr, nullptr, 0), 0, 128,
                Quenmoor::ItemIcon::kKeepDepth, 28, 1.0f, false, nullptr, nullptr);
    // The model does not exist until Setup makes it, so it cannot be among the prefab references
    // checked in the test above.
    ASSERT_TRUE(Alive(view->modelInstance.Get()));
    auto* follower = view->modelInstance->GetComponentInChildren<Quenmoor::RenderQueueFollower>();
    ASSERT_TRUE(Alive(follower)) << "the icon's model prefab carries no render-queue follower";
    Quenmoor::UIElement* shadow = follower->followedWidget.Get();
    ASSERT_TRUE(Alive(shadow)) << "the follower follows no widget";
    // The widget must belong to this copy of the model. Following one elsewhere would tie the box
    // to a queue that has nothing to do with its own shadow.
    EXPECT_TRUE(shadow->get_transform()->IsChildOf(view->modelInstance->get_transform()))
        << "the followed widget lies outside the model";
    // The follower can take a queue only from a shadow that has a draw call, and that takes some
    // frames. Until then targetQueue is not above 0.
    Frames(3);
    ASSERT_GT(follower->targetQueue, 0) << "the shadow never drew";
    ASSERT_NE(shadow->drawCall, nullptr);
    // A shadow drawn at queue 3005 would put the box at 3006, directly over its shadow and under
    // whatever has a later queue.
    EXPECT_EQ(follower->targetQueue, shadow->drawCall->get_renderQueue() + 1);
    auto* renderer = follower->GetComponent<api::Renderer>();
    ASSERT_TRUE(Alive(renderer));
    api::Material* own = renderer->get_sharedMaterial();
    // The renderer has to hold the follower's own material, because a queue belongs to the
    // material: set on a shared one, it would move everything else drawn with it.
    EXPECT_EQ(own, follower->ownMaterial.Get());
    EXPECT_EQ(own->get_renderQueue(), follower->targetQueue);
    auto* chaser = zelkor::As<api::Material>(api::Resources::LoadByPath(ZSTR("Materials/Chaser")));
    if (Alive(chaser))
    {
        EXPECT_NE(chaser->get_renderQueue(), follower->targetQueue);
    }
}

} // namespace
