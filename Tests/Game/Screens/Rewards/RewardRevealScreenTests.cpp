// The reward reveal screen over the stand-in scene: delayed named calls are
// queued with their due time and fired in order by the test, each followed
// by one screen update, so the states a sequence enters can be read.
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Rewards/RewardDisplayItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/RevealClock.h"
#include "Tests/Game/Screens/Rewards/RewardSetup.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::GameObject;
using popuptests::Calls;
using Quenmoor::RevealState;
using Quenmoor::RewardDefinition;
using Quenmoor::RewardDisplayItem;
using Quenmoor::RewardKind;
using Quenmoor::RewardRevealScreen;

// The listeners of the pack catalogue's loaded event.
int32_t PackListeners(const rewardsetup::Scene& scene)
{
    // The handler list is null while nobody listens, so a null counts as zero and tests can
    // compare the result with 0 directly.
    auto* handlers = scene.catalog->PackLoaded.Get();
    return handlers ? handlers->GetInvocationCount() : 0;
}

// Fixture for the box reveal. A test registers a bundle with GiveBundle, calls Show with its key,
// then alternates input calls with RunUntilIdle; `entered` collects the states passed through and
// `calls` the callbacks run. Tweens, the model parent and animation clips stay unset here, so a
// test that depends on one assigns it itself.
class RewardRevealScreenTest : public popuptests::PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        revealclock::Reset();
        // The lambda is needed because Make is also called with a parent elsewhere, while the
        // setup template calls its argument with a name alone.
        scene = rewardsetup::Make([](const char* name) { return fakehierarchy::Make(name); });
        Quenmoor::SoundJournal().Clear();
        // The sound manager is reached through a static pointer, so TearDown has to null it again
        // or the next test would start with this test's object.
        Quenmoor::GameSoundManager::instance = fakehierarchy::Make("Sound")->AddComponent<Quenmoor::GameSoundManager>();
        root = fakehierarchy::Make("Reveal");
        screen = root->AddComponent<RewardRevealScreen>();
        screen->openButton = popuptests::MakeButton("Open", root);
        screen->continueButton = popuptests::MakeButton("Continue", root);
        screen->titleLabel = popuptests::MakeLabel("Title", root);
        screen->amountLabel = popuptests::MakeLabel("Amount", root);
        screen->detailLabelA = popuptests::MakeLabel("DetailA", root);
        screen->detailLabelB = popuptests::MakeLabel("DetailB", root);
        screen->rewardIcon = fakehierarchy::Make("Icon", root)->AddComponent<Quenmoor::UIAtlasSprite>();
        screen->rewardTexture = fakehierarchy::Make("Texture", root)->AddComponent<Quenmoor::UITextureWidget>();
        screen->rewardPanel = fakehierarchy::Make("Card", root);
        // Awake is called by hand, and last, so that the widgets assigned above are already in
        // place when it runs.
        screen->Awake();
    }
    void TearDown() override
    {
        revealclock::Reset();
        rewardsetup::Clear();
        Quenmoor::GameSoundManager::instance = nullptr;
        PopupTest::TearDown();
    }

    // A bundle of rewards of these kinds, amounts 10, 20, ...
    void GiveBundle(std::initializer_list<RewardKind> kinds)
    {
        // One list object is registered under both keys, and each table has a single entry, so the
        // roll can only give this bundle. The amount also serves as an identifier for some kinds:
        // a PackPart with amount 10 means part 10, and a CatalogueItem with amount 30 means item
        // 30.
        auto* bundle = Quenmoor::RewardManager::DefinitionList::New();
        int32_t amount = 10;
        for (RewardKind kind : kinds)
        {
            auto* definition = zelkor::New<RewardDefinition>();
            definition->kind = kind;
            definition->amount = amount;
            amount += 10;
            bundle->Add(definition);
        }
        rewardsetup::GiveTable(ZSTR("rewards.default"), bundle);
        rewardsetup::GiveTable(ZSTR("k"), bundle);
    }

    // Both helpers append to `entered` and never empty it, so a test that wants only the later
    // states clears it first.
    void Update() { revealclock::Update(screen, entered); }
    void RunUntilIdle() { revealclock::RunUntilIdle(screen, entered); }

    GameObject* root = nullptr;
    RewardRevealScreen* screen = nullptr;
    rewardsetup::Scene scene;
    Calls entered;
};

// Walks the shortest complete sequence: the box waits for a tap, shows its reward, and a second
// tap goes through Advance to Finish and Close. With one reward there is nothing left to reopen
// for, so Reopen must not appear.
TEST_F(RewardRevealScreenTest, OneRewardFinishesAFrameAfterAdvanceAndNeverReopens)
{
    GiveBundle({RewardKind::Coins});
    screen->Show(ZSTR("Box"), ZSTR("rewards.default"), Record("closed"));
    RunUntilIdle();
    EXPECT_EQ(entered, (Calls{"Intro", "Settle", "Arrive", "AwaitOpen"}));
    EXPECT_TRUE(popuptests::Shown(screen->openButton.Get()));

    // The same tap entry point is used for both steps. Here the open button is up, so the tap
    // opens the box; later the continue button is up, so it advances.
    screen->OnScreenTap();
    RunUntilIdle();
    EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::ShowReward));
    EXPECT_TRUE(popuptests::Shown(screen->continueButton.Get()));
    // Drops the opening states, so the final comparison covers only what the second tap causes.
    entered.clear();

    screen->OnScreenTap();
    Update();
    // A single update enters Advance and leaves the next state waiting as a delayed call one
    // sixtieth of a second away. The expected value is a float widened to double, because 1.0 / 60
    // computed in double would differ by more than this comparison tolerates.
    EXPECT_DOUBLE_EQ(revealclock::DueOf("ApplyQueuedState"), static_cast<double>(0.016666668f));
    RunUntilIdle();
    EXPECT_EQ(entered, (Calls{"Advance", "Finish", "Close"}));
    EXPECT_EQ(calls, Calls{"closed"});
    EXPECT_FALSE(root->get_activeSelf());
    // The currency reward's sound (6), beside the box's own.
    EXPECT_EQ(Quenmoor::SoundJournal().With("GameSoundManager.PlaySound 6 "),
              Calls{"GameSoundManager.PlaySound 6 1 1"});
}

// For n rewards the box reopens n - 1 times. With three, the first two continues each give
// Advance, Reopen, ShowReward, and the third finds no further reward and gives Advance, Finish,
// Close.
TEST_F(RewardRevealScreenTest, ThreeRewardsReopenTwiceBeforeTheLastAdvanceFinishes)
{
    GiveBundle({RewardKind::Coins, RewardKind::Premium, RewardKind::Coins});
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    RunUntilIdle();
    screen->OnOpen();
    RunUntilIdle();
    // The opening sequence is covered by the one-reward test, so only the states after the first
    // continue are kept.
    entered.clear();
    for (int i = 0; i < 3; ++i)
    {
        screen->OnContinue();
        RunUntilIdle();
    }
    EXPECT_EQ(entered, (Calls{"Advance", "Reopen", "ShowReward", "Advance", "Reopen", "ShowReward", "Advance", "Finish",
                              "Close"}));
    // One reward sound per advance, the currencies' both times.
    EXPECT_EQ(Quenmoor::SoundJournal().With("GameSoundManager.PlaySound 6 "),
              Calls(3, "GameSoundManager.PlaySound 6 1 1"));
}

// Buttons are switched by hand without running the screen on, which isolates the rule that a tap
// is routed by which button is active, whatever state the screen is in.
TEST_F(RewardRevealScreenTest, TheScreenTapFollowsTheVisibleButton)
{
    GiveBundle({RewardKind::Coins});
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    Update();
    // During the intro neither button is up: nothing changes.
    screen->OnScreenTap();
    // A pending state of -1 means that no state change has been requested.
    EXPECT_EQ(screen->pendingState, -1);
    screen->openButton->get_gameObject()->SetActive(true);
    screen->OnScreenTap();
    EXPECT_EQ(screen->pendingState, static_cast<int32_t>(RevealState::Open));
    // No update runs in between to consume the Open request, so it is cleared by hand before the
    // other button is tried.
    screen->pendingState = -1;
    screen->openButton->get_gameObject()->SetActive(false);
    screen->continueButton->get_gameObject()->SetActive(true);
    screen->OnScreenTap();
    EXPECT_EQ(screen->pendingState, static_cast<int32_t>(RevealState::Advance));
}

// Granting belongs to Show, not to the states that display the rewards. Both currencies are
// therefore checked before the first update, and the first one again after the whole bundle has
// been displayed.
TEST_F(RewardRevealScreenTest, WhatTheBoxRevealsIsGrantedToTheProfileOnce)
{
    // The profile must be in place before Show, since that call is what pays the rewards into it.
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    GiveBundle({RewardKind::Coins, RewardKind::Premium});
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    EXPECT_EQ(profile->GetCurrencyKind0(), 10);
    EXPECT_EQ(profile->GetCurrencyKind1(), 20);
    RunUntilIdle();
    screen->OnOpen();
    RunUntilIdle();
    screen->OnContinue();
    RunUntilIdle();
    EXPECT_EQ(profile->GetCurrencyKind0(), 10) << "showing them grants nothing more";
    // The profile pointer is static and outlives the fixture, so it is put back to null for the
    // tests that follow.
    Quenmoor::GameDataManager::localProfile = nullptr;
}

// The first item is offered for equipping and the second has an index but no canEquip flag.
// Pressing equip on both shows that the flag decides what is equipped, while the reveal moves on
// either way.
TEST_F(RewardRevealScreenTest, EquipEquipsTheOfferedItemOnlyAndAlwaysAdvances)
{
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::DataManagerJournal().Clear();
    GiveBundle({RewardKind::ItemUnlock, RewardKind::ItemUnlock});
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    // Show builds the display items, so their equip data can only be set after it, and must be set
    // before the box opens because ShowReward reads it.
    screen->rewards->get_Item(0)->equipIndex = 7;
    screen->rewards->get_Item(0)->canEquip = true;
    screen->rewards->get_Item(1)->equipIndex = 9; // not offered
    RunUntilIdle();
    screen->OnOpen();
    RunUntilIdle();
    EXPECT_EQ(screen->equipItemIndex, 7);
    screen->OnEquip();
    RunUntilIdle();
    // The offer is withdrawn once the second reward is on display: its index 9 is not taken over,
    // and -1 stands for nothing to equip.
    EXPECT_EQ(screen->equipItemIndex, -1);
    EXPECT_EQ(screen->currentIndex, 1);
    // With no item offered this press equips nothing and acts as a plain continue. As this was the
    // last reward, the screen ends in Close.
    screen->OnEquip();
    RunUntilIdle();
    // The reward manager equips item 7 (its new mark goes first), never 9.
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("PlayerProfile.ClearNewMark"), Calls{"PlayerProfile.ClearNewMark 7"});
    Quenmoor::GameDataManager::localProfile = nullptr;
    EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::Close));
}

// The callback belongs to one showing. Resetting discards it without running it, so "first" never
// reaches `calls`, and closing runs "second" a single time.
TEST_F(RewardRevealScreenTest, OnlyTheLatestShowsCallbackRunsAndOnlyOnce)
{
    GiveBundle({RewardKind::Coins});
    screen->Show(ZSTR("Box"), ZSTR("k"), Record("first"));
    // Resets in the middle of a showing, before any update, so the first callback is still waiting
    // when it is dropped.
    screen->ResetView();
    EXPECT_EQ(screen->onClosed, nullptr);
    screen->Show(ZSTR("Box"), ZSTR("k"), Record("second"));
    RunUntilIdle();
    screen->OnOpen();
    RunUntilIdle();
    screen->OnContinue();
    RunUntilIdle();
    EXPECT_EQ(calls, Calls{"second"});
    // A stray update after the close runs nothing again.
    screen->Update();
    EXPECT_EQ(calls, Calls{"second"});
}

// The first reward has both a texture and a sprite and keeps its amount text; the second has only
// a sprite and no amount. Showing them one after the other also proves that each reward undoes the
// widget choices of the one before.
TEST_F(RewardRevealScreenTest, ATextureWinsOverASpriteAndTheAmountMovesTheSlideStart)
{
    auto* slide = fakehierarchy::Make("Slide", root)->AddComponent<Quenmoor::TweenPosition>();
    slide->Awake();
    screen->slideTweenA = slide;
    GiveBundle({RewardKind::Coins, RewardKind::Coins});
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    // The items are changed between Show and the first update, because the picture and amount are
    // read only when a reward is shown.
    RewardDisplayItem* first = screen->rewards->get_Item(0);
    first->spriteName = ZSTR("coins");
    first->texture = zelkor::New<OrvexEngine::Texture2D>(4, 4);
    RewardDisplayItem* second = screen->rewards->get_Item(1);
    second->spriteName = ZSTR("gems");
    second->amountText = nullptr;
    RunUntilIdle();
    screen->OnOpen();
    RunUntilIdle();
    EXPECT_TRUE(popuptests::Shown(screen->rewardTexture.Get()));
    EXPECT_FALSE(popuptests::Shown(screen->rewardIcon.Get()));
    EXPECT_TRUE(popuptests::Shown(screen->amountLabel.Get()));
    // With an amount visible the slide starts at x = -100; the second reward has none, so its
    // start goes back to 0.
    EXPECT_EQ(slide->from.x, -100.0f);

    screen->OnContinue();
    RunUntilIdle();
    EXPECT_TRUE(popuptests::Shown(screen->rewardIcon.Get()));
    EXPECT_FALSE(popuptests::Shown(screen->rewardTexture.Get()));
    EXPECT_EQ(screen->rewardIcon->get_spriteName()->ToUtf8(), "gems");
    EXPECT_FALSE(popuptests::Shown(screen->amountLabel.Get()));
    EXPECT_EQ(slide->from.x, 0.0f);
    // Shown items give up their atlas; the icon keeps its own.
    EXPECT_EQ(second->atlas, nullptr);
}

// Covers both ends of a model download: a loaded set replaces the sprite with a model, and a
// failed one replaces it with the fallback sprite. Set 3 belongs to the first item and set 4 to
// the second, so each event can be checked against the item on display.
TEST_F(RewardRevealScreenTest, AModelRewardWaitsOnItsSpriteThenTakesTheModelOrTheFallback)
{
    screen->modelParent = fakehierarchy::Make("Models", root)->get_transform();
    GameObject* prefab = fakehierarchy::Make("Character");
    GiveBundle({RewardKind::ItemUnlock, RewardKind::ItemUnlock});
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    for (int32_t i = 0; i < 2; ++i)
    {
        RewardDisplayItem* item = screen->rewards->get_Item(i);
        item->spriteName = ZSTR("silhouette");
        item->packIndex = 3 + i;
        // Only the first item gets a prefab, so the second can never produce a model.
        item->modelPrefab = i == 0 ? prefab : nullptr;
    }
    RunUntilIdle();
    screen->OnOpen();
    RunUntilIdle();
    EXPECT_EQ(screen->rewardIcon->get_spriteName()->ToUtf8(), "silhouette");
    // The first item already has its prefab, yet no model is made: the silhouette stays until the
    // set's loaded event arrives.
    EXPECT_EQ(screen->modelInstance, nullptr);

    scene.prefabs->EntryLoaded.Raise(4); // another set: nothing changes
    EXPECT_EQ(screen->modelInstance, nullptr);
    scene.prefabs->EntryLoaded.Raise(3);
    ASSERT_NE(screen->modelInstance, nullptr);
    EXPECT_FALSE(popuptests::Shown(screen->rewardIcon.Get()));
    // Exactly one child shows that the model was attached under the model parent, and that the
    // earlier event for set 4 left nothing there.
    EXPECT_EQ(fakehierarchy::NodeOf(screen->modelParent->get_gameObject()).children.size(), 1u);
    EXPECT_EQ(screen->modelInstance->get_layer(), RewardRevealScreen::kModelLayer);

    screen->OnContinue();
    RunUntilIdle();
    // Advancing must remove the first reward's model, or it would stay on screen together with the
    // second reward's sprite.
    EXPECT_EQ(screen->modelInstance, nullptr);
    // The second reward is on display now, so this time an event for set 4 concerns the visible
    // item and changes its icon.
    scene.prefabs->EntryFailed.Raise(4);
    EXPECT_TRUE(popuptests::Shown(screen->rewardIcon.Get()));
    EXPECT_EQ(screen->rewardIcon->get_spriteName()->ToUtf8(), RewardRevealScreen::FallbackSprite()->ToUtf8());
    EXPECT_FALSE(screen->rewards->get_Item(1)->assetReady);
}

// Listener counts are the measure here: 1 while showing, however often Show is called, and 0 after
// either way out, a reset or a completed close.
TEST_F(RewardRevealScreenTest, DownloadHandlersAreHeldOncePerOpeningAndLetGoAtCloseAndReset)
{
    GiveBundle({RewardKind::PackPart});
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    // Showing again without a reset in between must not subscribe a second time, or each download
    // event would be handled twice.
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    EXPECT_EQ(PackListeners(scene), 1);
    screen->ResetView();
    EXPECT_EQ(PackListeners(scene), 0);

    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    // Gives the item a real pack number, the one raised after the close, so the late events would
    // match it if the screen were still listening.
    screen->rewards->get_Item(0)->packIndex = 2;
    RunUntilIdle();
    screen->OnOpen();
    RunUntilIdle();
    screen->OnContinue();
    RunUntilIdle();
    EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::Close));
    EXPECT_EQ(PackListeners(scene), 0);
    // A late answer finds no listener and no item.
    scene.catalog->PackLoaded.Raise(2);
    scene.catalog->PackFailed.Raise(2);
    // Closing empties the reward list but keeps the list object, so it can still be asked for its
    // count.
    EXPECT_EQ(screen->rewards->get_Count(), 0);
}

// The bundle is the rolled entry of the set's table; a pack part waits on
// its part's pack, which is recorded and requested, and the catalogue's own
// event answers it. A part the catalogue does not know waits on nothing.
TEST_F(RewardRevealScreenTest, APackPartWaitsOnItsPartsPackAndTheCatalogueAnswersIt)
{
    // The lookup goes from the reward's amount to a part and from there to its pack: amount 10
    // finds part 10, which names pack 3. The second reward's amount, 20, matches no part.
    auto* part = zelkor::New<Quenmoor::PartDefinition>();
    part->partId = 10;
    part->packId = 3;
    scene.catalog->parts = Quenmoor::ContentPackCatalog::PartList::New();
    scene.catalog->parts->Add(part);
    auto* pack = zelkor::New<Quenmoor::ContentPack>();
    pack->packId = 3;
    scene.catalog->packs->Add(pack);
    GiveBundle({RewardKind::PackPart, RewardKind::PackPart}); // parts 10 and 20
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    // Stops the test here if an item is missing, as the next lines index both.
    ASSERT_EQ(screen->rewards->get_Count(), 2);
    RewardDisplayItem* known = screen->rewards->get_Item(0);
    RewardDisplayItem* unknown = screen->rewards->get_Item(1);
    EXPECT_EQ(known->packIndex, 3);
    // The part's key is no amount: nothing to show in the amount label.
    EXPECT_EQ(known->amountText, nullptr);
    // A pack index of -1 marks an item that waits for no pack, so no pack event can match it.
    EXPECT_EQ(unknown->packIndex, -1);
    // One pending entry for two rewards: the unknown part adds none.
    ASSERT_EQ(Quenmoor::RewardManager::pendingPackIds->get_Count(), 1);
    EXPECT_EQ(Quenmoor::RewardManager::pendingPackIds->get_Item(0), 3);
    EXPECT_NE(scene.catalog->FindRequest(scene.catalog->GetBundleName(pack, true)), nullptr);

    // The event carries pack number 3, which only the known part has, so only that item becomes
    // ready.
    scene.catalog->PackLoaded.Raise(3);
    EXPECT_TRUE(known->assetReady);
    EXPECT_FALSE(unknown->assetReady);
}

// Neither catalogue item can be resolved, so each logs one error naming its number, while the
// coins between them log nothing. The errors appear during Show, and the reveal must still reach
// the state where the box can be opened.
TEST_F(RewardRevealScreenTest, ACatalogueRewardWithoutItsObjectIsLoggedAndTheRevealGoesOn)
{
    GiveBundle({RewardKind::CatalogueItem, RewardKind::Coins, RewardKind::CatalogueItem});
    LogLines();
    screen->Show(ZSTR("Box"), ZSTR("k"), nullptr);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    // The space after the number keeps 10 from also matching a longer number such as 100.
    EXPECT_NE(errors[0].find("reward item 10 "), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("reward item 30 "), std::string::npos) << errors[1];
    RunUntilIdle();
    EXPECT_EQ(screen->currentState, static_cast<int32_t>(RevealState::AwaitOpen));
}

TEST_F(RewardRevealScreenTest, TimingsComeFromTheTweens)
{
    auto tween = [&](const char* name, float duration)
    {
        auto* made = fakehierarchy::Make(name, root)->AddComponent<Quenmoor::TweenAlpha>();
        made->duration = duration;
        return made;
    };
    screen->introTweenA = tween("IntroA", 0.8f);
    screen->introTweenB = tween("IntroB", 0.6f);
    screen->rewardAppearTweenB = tween("AppearB", 0.25f);
    screen->equipPanelTween = tween("Equip", 0.4f);
    auto* slide = fakehierarchy::Make("Slide", root)->AddComponent<Quenmoor::TweenPosition>();
    slide->duration = 0.3f;
    screen->slideTweenA = slide;
    // Called directly because the tweens were assigned after SetUp had already run Awake.
    screen->ComputeTimings();
    EXPECT_FLOAT_EQ(screen->introDelay, 0.3f);
    EXPECT_FLOAT_EQ(screen->settleDelay, 0.8f);
    EXPECT_FLOAT_EQ(screen->continueDelay, 0.25f);
    EXPECT_FLOAT_EQ(screen->equipPanelHideDelay, 0.4f);
    EXPECT_FLOAT_EQ(screen->advanceDelay, 0.31f);
    // Without clips the clip timings are zero, never garbage.
    EXPECT_EQ(screen->revealDelay, 0.0f);
    // No animation clips are assigned in this fixture, so both delays that depend on them must
    // come out as exactly zero.
    EXPECT_EQ(screen->reopenRevealDelay, 0.0f);
}

// ---- the list screen

class RewardListRevealScreenTest : public popuptests::PopupTest
{
protected:
    using Screen = Quenmoor::RewardListRevealScreen;
    // This screen draws through an ItemIcon instead of a separate sprite and texture, and takes
    // its rewards as a list, so no reward table is filled here.
    void SetUp() override
    {
        PopupTest::SetUp();
        revealclock::Reset();
        scene = rewardsetup::Make([](const char* name) { return fakehierarchy::Make(name); });
        root = fakehierarchy::Make("ListReveal");
        screen = root->AddComponent<Screen>();
        screen->openButton = popuptests::MakeButton("Open", root);
        screen->continueButton = popuptests::MakeButton("Continue", root);
        screen->titleLabel = popuptests::MakeLabel("Title", root);
        screen->amountLabel = popuptests::MakeLabel("Amount", root);
        screen->detailLabelB = popuptests::MakeLabel("DetailB", root);
        screen->rewardPanel = fakehierarchy::Make("Card", root);
        screen->rewardView = fakehierarchy::Make("View", root)->AddComponent<Quenmoor::ItemIcon>();
        auto* panel = fakehierarchy::Make("EquipPanel", root);
        screen->equipPanelTween = panel->AddComponent<Quenmoor::TweenAlpha>();
        // The equip panel starts hidden, so finding it active later would mean that the screen
        // itself had shown it.
        panel->SetActive(false);
        screen->Awake();
    }
    void TearDown() override
    {
        revealclock::Reset();
        rewardsetup::Clear();
        PopupTest::TearDown();
    }
    // The returned list goes straight to Show. Amounts rise by 10 and double as item numbers,
    // which is how a test tells in `shown` which reward was drawn.
    Screen::Rewards* List(std::initializer_list<RewardKind> kinds)
    {
        auto* list = Screen::Rewards::New();
        int32_t amount = 10;
        for (RewardKind kind : kinds)
        {
            auto* definition = zelkor::New<RewardDefinition>();
            definition->kind = kind;
            definition->amount = amount;
            amount += 10;
            list->Add(definition);
        }
        return list;
    }
    void Update() { revealclock::Update(screen, entered); }
    void RunUntilIdle() { revealclock::RunUntilIdle(screen, entered); }
    void OpenBox()
    {
        // The box has to reach AwaitOpen first; until the open button is up, a tap does nothing.
        RunUntilIdle();
        screen->rewardView->record = nullptr;
        screen->OnScreenTap();
        RunUntilIdle();
        NoteShown();
    }
    void Continue()
    {
        // Clearing the record before the step lets NoteShown tell a fresh setup from one left by
        // the previous reward.
        screen->rewardView->record = nullptr;
        screen->OnContinue();
        RunUntilIdle();
        NoteShown();
    }
    // What the view was set up with in the last step: "<kind> <id> <size>
    // <sprite or ->", nothing when it was not set up.
    void NoteShown()
    {
        // A reward that draws nothing adds no entry, so `shown` can be shorter than the number of
        // steps. Coins with amount 10 and no sprite are noted as "0 10 200 -".
        Quenmoor::ItemIcon* view = screen->rewardView.Get();
        if (!view->record)
            return;
        System::String* sprite = view->record->spriteName;
        shown.push_back(std::to_string(view->record->kind) + " " + std::to_string(view->itemId) + " " +
                        std::to_string(view->size) + " " + (sprite ? sprite->ToUtf8() : std::string("-")));
    }

    GameObject* root = nullptr;
    Screen* screen = nullptr;
    rewardsetup::Scene scene;
    Calls entered;
    Calls shown;
};

TEST_F(RewardListRevealScreenTest, OneRewardClosesAfterItsAdvanceWithTheCallbackOnceAfterHiding)
{
    // The callback notes whether the screen object is still active when it runs. "closed hidden"
    // therefore proves the order: the object is switched off first and the callback runs
    // afterwards.
    Calls* into = &calls;
    GameObject* object = root;
    screen->Show(ZSTR("Milestone"), List({RewardKind::Coins}),
                 Quenmoor::ScreenBase::Callback::Create(
                     [into, object] { into->push_back(object->get_activeSelf() ? "closed shown" : "closed hidden"); }),
                 true);
    OpenBox();
    entered.clear();
    screen->OnContinue();
    RunUntilIdle();
    EXPECT_EQ(entered, (Calls{"Advance", "Finish", "Close"}));
    EXPECT_EQ(calls, Calls{"closed hidden"});
    EXPECT_EQ(screen->onClosed, nullptr);
}

// As on the box screen, payment happens inside Show: the profile is checked without a single
// update, and one grant is kept per reward.
TEST_F(RewardListRevealScreenTest, TheGivenRewardsAreGrantedToTheProfileAsTheyAreShown)
{
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    screen->Show(ZSTR("Message"), List({RewardKind::Coins, RewardKind::Premium}), nullptr, false);
    EXPECT_EQ(profile->GetCurrencyKind0(), 10);
    EXPECT_EQ(profile->GetCurrencyKind1(), 20);
    EXPECT_EQ(screen->grants->get_Count(), 2);
    Quenmoor::GameDataManager::localProfile = nullptr;
}

TEST_F(RewardListRevealScreenTest, AServedMessagesRewardRecordsAreRevealedAndGranted)
{
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    // The message finds the screen through the registered UI manager, so both links must be set
    // before its action is performed.
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    ui->rewardListRevealScreen = screen;
    // The two string pieces join into one JSON text. It has a title and a separate rewardTitle,
    // and the screen is expected to show the latter.
    auto* message = zelkor::New<Quenmoor::ServerMessageItem>(
        ZSTR(R"({"id":5,"active":true,"title":"Gift","messageText":"For you","acceptText":"Take",)"
             R"("rewardItems":[{"kind":"Coins","amount":30},{"kind":"Premium","amount":2}],"rewardTitle":"A gift"})"));
    message->PerformAction();
    EXPECT_EQ(screen->title->ToUtf8(), "A gift");
    EXPECT_EQ(screen->rewards->get_Count(), 2);
    EXPECT_EQ(profile->GetCurrencyKind0(), 30);
    EXPECT_EQ(profile->GetCurrencyKind1(), 2);
    EXPECT_FALSE(screen->primaryBox);
    Quenmoor::GameRegistry::uiManager = nullptr;
    Quenmoor::GameDataManager::localProfile = nullptr;
}

// Of five rewards four become items, numbered 10, 20, 30 and 40. Item 30 is of kind 8 and leaves
// no entry, so three drawings are noted over four steps.
TEST_F(RewardListRevealScreenTest, EachRewardIsDrawnByTheIconAsItsKindSays)
{
    // Kinds 8 and 9 draw nothing; a character without a set entry and an
    // unknown kind become -2 at size 200 and the reveal goes on.
    screen->Show(ZSTR("T"),
                 List({RewardKind::Coins, RewardKind::ItemUnlock, RewardKind::Nothing8, static_cast<RewardKind>(42),
                       RewardKind::RollTable}),
                 nullptr, false);
    Screen::ItemList* items = screen->rewards;
    ASSERT_EQ(items->get_Count(), 4); // the roll table without a table gives nothing
    OpenBox();
    // Three continues move from index 0 to index 3, the last item. It is not advanced past, so the
    // final state is still ShowReward.
    for (int i = 0; i < 3; ++i)
        Continue();
    EXPECT_EQ(shown, (Calls{"0 10 200 -", "-2 20 200 -", "-2 40 200 -"}));
    // The replacement kind is written into the item's own definition, not only passed to the icon.
    EXPECT_EQ(static_cast<int32_t>(items->get_Item(1)->definition->kind), -2);
    EXPECT_EQ(entered.back(), "ShowReward");
    // The kind-8 reward still had its card, amount and continue button.
    EXPECT_EQ(screen->currentIndex, 3);
}

// An ItemUnlock would normally be drawn as kind -2 here; the plain flag makes it kind 0 with its
// own sprite. It also has an equip index, which must not bring up the equip panel.
TEST_F(RewardListRevealScreenTest, APlainRewardIsAKindZeroIconAndNeverOffersToEquip)
{
    screen->Show(ZSTR("T"), List({RewardKind::ItemUnlock, RewardKind::Nothing9}), nullptr, true);
    RewardDisplayItem* plain = screen->rewards->get_Item(0);
    plain->plainDisplay = true;
    plain->equipIndex = 5;
    plain->spriteName = ZSTR("badge");
    screen->rewards->get_Item(1)->caption = ZSTR("Nothing here");
    // Only a currency's amount is filled in; one set on a kind 9 still shows.
    screen->rewards->get_Item(1)->amountText = ZSTR("x3");
    OpenBox();
    EXPECT_EQ(shown, Calls{"0 10 200 badge"});
    EXPECT_FALSE(screen->equipPanelTween->get_gameObject()->get_activeSelf());
    EXPECT_EQ(screen->equipItemIndex, -1);

    Continue();
    // Still one entry: the kind 9 reward sets up no icon, though its card, caption, amount and
    // continue button appear.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(popuptests::Shown(screen->amountLabel.Get()));
    EXPECT_TRUE(screen->rewardPanel->get_activeSelf());
    EXPECT_TRUE(popuptests::Shown(screen->continueButton.Get()));
    EXPECT_EQ(screen->titleLabel->get_text()->ToUtf8(), "Nothing here");
}

// Both items wait on number 1, but a pack and a prefab set are counted separately. The pack event
// marks only the pack part, and the set event only the unlock.
TEST_F(RewardListRevealScreenTest, DownloadAnswersOnlyMarkTheirRewardsAndStopAtClose)
{
    screen->Show(ZSTR("T"), List({RewardKind::PackPart, RewardKind::ItemUnlock}), nullptr, true);
    screen->rewards->get_Item(0)->packIndex = 1;
    screen->rewards->get_Item(1)->packIndex = 1;
    scene.catalog->PackLoaded.Raise(1);
    EXPECT_TRUE(screen->rewards->get_Item(0)->assetReady);
    EXPECT_FALSE(screen->rewards->get_Item(1)->assetReady);
    scene.prefabs->EntryLoaded.Raise(1);
    EXPECT_TRUE(screen->rewards->get_Item(1)->assetReady);
    // A failure after a successful load takes the ready mark away again.
    scene.prefabs->EntryFailed.Raise(1);
    EXPECT_FALSE(screen->rewards->get_Item(1)->assetReady);
    EXPECT_EQ(PackListeners(scene), 1);
    screen->ResetView();
    EXPECT_EQ(PackListeners(scene), 0);
}

} // namespace
