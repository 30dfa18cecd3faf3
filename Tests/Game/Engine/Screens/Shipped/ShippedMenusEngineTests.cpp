// The menus the game opens by name, from their shipped prefabs through the
// shipped interface on the OpenGL ES 3 device, headless: each opens under
// the popups with its header built (and, when tabbed, a bound button a
// tab), the abilities list a row per chain whose press buys its level, the
// bank's two tabs their currency's panel with the way to the store, the
// selected item its picture, placeholder, bar and shortcut, the
// main menu's store button reaches the store, whose tabs hold the
// store lists, its daily button reaches the day's objectives, where a
// completed one is collected, its event button shows a running event and
// opens the challenges screen on its challenge page, the HUD's atlas is
// given its standard variant on a screen below the high-resolution
// requirement, a region's light mode reaches the mode component beside the
// interface's event camera, a collection set lays its parts and
// separators out in one row pitch, the run HUD's small parts are the widget
// family's and do their work, and the final card makes its challenge-friends
// panel hidden. The back key leaves every screen with a back button for the
// screen the player came from. A character store's card shows its model.
#include "Classes/EngineRegistration.h"
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Packs/CollectionCatalogue.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Runner/AxisTouchInput.h"
#include "Game/Screens/Cards/RunSummaryCard.h"
#include "Game/Screens/Characters/CharacterCard.h"
#include "Game/Screens/Challenges/ChallengeScreen.h"
#include "Game/Screens/Challenges/EventsPage.h"
#include "Game/Screens/Collections/CollectionSetScreen.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/BankScreen.h"
#include "Game/Screens/Menus/BankTabButton.h"
#include "Game/Screens/Store/StorePanelBase.h"
#include "Game/Screens/Menus/ChallengesScreen.h"
#include "Game/Screens/Menus/ContentScreen.h"
#include "Game/Screens/Menus/HomeMenuButtons.h"
#include "Game/Screens/Menus/MainMenuScreen.h"
#include "Game/Screens/Popups/ImageMessagePopup.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Popups/TextInputPopup.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Widgets/InfoPopupButton.h"
#include "Game/Screens/Widgets/MenuHelpers.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Menus/ProfileScreen.h"
#include "Game/Screens/Menus/ProfileTabs.h"
#include "Game/Screens/Menus/QualityLevelSelector.h"
#include "Game/Screens/Menus/SelectedItemScreen.h"
#include "Game/Screens/Menus/TabbedScreen.h"
#include "Game/Screens/Menus/UpgradesScreen.h"
#include "Game/Screens/Objectives/DailyObjectivePanel.h"
#include "Game/Screens/Objectives/DailyObjectivesScreen.h"
#include "Game/Screens/Settings/QualitySettingsScreen.h"
#include "Game/Screens/Store/StoreItemListView.h"
#include "Game/Screens/Widgets/FadingPanel.h"
#include "Game/Screens/Widgets/KeyedBannerSet.h"
#include "Game/Screens/Widgets/NumberBanner.h"
#include "Game/Screens/Widgets/PlaceholderBehaviourA.h"
#include "Game/Screens/Widgets/PlaceholderBehaviourB.h"
#include "Game/Screens/Widgets/PlaceholderBehaviourC.h"
#include "Game/Screens/Widgets/ThresholdButton.h"
#include "Game/Screens/Widgets/TimedBanner.h"
#include "Game/Screens/Widgets/TweenGroup.h"
#include "Game/Settings/Quality/ImageEffectMode.h"
#include "Game/Settings/Quality/QualityProfile.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/RegionLightMode.h"
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/EventTrigger.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
#include "Tests/Game/Engine/ScreensContent.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ShippedMenusTests
{
// Counts the selections its tabs ask for, and nothing else.
class CountingTabs final : public Quenmoor::TabbedScreen
{
    // Gives the class its type information with TabbedScreen as its base, which the registration
    // further down completes. The tap test depends on both, since it adds this class to an object
    // as a component.
    ZELKOR_CLASS(CountingTabs, Quenmoor::TabbedScreen)

    void OnTabSelected(Quenmoor::TabButton*) override { ++heard; }
    // The tap test compares this with 1 after one tap and never sets it beforehand, so it has to
    // start at 0 for the comparison to mean one call.
    int32_t heard;
};
} // namespace ShippedMenusTests

ZELKOR_REGISTER_CLASS(ShippedMenusTests::CountingTabs, "ShippedMenusTests", "CountingTabs", "Game")
{
    using ShippedMenusTests::CountingTabs;
    ZELKOR_FIELD(heard, Public);
    ZELKOR_METHOD(OnTabSelected);
}

namespace
{

namespace api = OrvexEngine;

// The screen is half of the interface camera's 640 x 360 view on each axis. Two kinds of test lean
// on this size: the atlas test expects the standard variant to be picked on it, and the position
// tests state their limits in view units, not in these pixels. A larger screen here can change
// which atlas is given.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The shipped interface, what it makes at start-up, and the menus.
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
    "resources/UI/AtlasTextureHD.json",
    "resources/UI/AtlasMaterialHD.json",
    "resources/UI/Font.json",
    "resources/UI/FontTexture.json",
    "resources/UI/FontMaterial.json",
    "resources/UI/Atlases/IconAtlas.json",
    "resources/UI/Atlases/IconAtlasExtra.json",
    "resources/UI/Atlases/InterfaceAtlas.json",
    "resources/UI/Atlases/InterfaceAtlasHD.json",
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
    "resources/UI/MenuHeader.json",
    "resources/UI/SpecialOfferButton.json",
    "resources/UI/Menus/MainMenu.json",
    "resources/UI/Menus/ActiveEventRow.json",
    "resources/UI/Menus/TabButton.json",
    "resources/UI/Settings/QualityLevelItem.json",
    "resources/UI/Menus/ProfileStats.json",
    "resources/UI/Menus/ProfileRecords.json",
    "resources/UI/Menus/CoinsPanel.json",
    "resources/UI/Menus/GemsPanel.json",
    "resources/UI/Menus/TabbedScreen.json",
    "resources/UI/Menus/Profile.json",
    "resources/UI/Menus/Challenges.json",
    "resources/UI/Menus/Upgrades.json",
    "resources/UI/Menus/SelectedItem.json",
    "resources/UI/UpgradeRow.json",
    "resources/UI/SelectedItemTile.json",
    "resources/UI/Bank/BankTab.json",
    "resources/UI/Bank/BankContent.json",
    "resources/UI/Store/OfferRow.json",
    "resources/UI/Store/CatalogueRow.json",
    "resources/UI/Store/CooldownRow.json",
    "resources/UI/Store/ProductRow.json",
    "resources/UI/Store/FeaturedRow.json",
    "resources/UI/Store/StoreList.json",
    "resources/UI/Store/OfferList.json",
    "resources/UI/Store/ProductList.json",
    "resources/UI/Store/StoreScreen.json",
    "resources/UI/Objectives/DailyObjectives.json",
    "resources/UI/Objectives/DailyObjectiveView.json",
    "resources/UI/Objectives/DailyBonusPanel.json",
    "resources/UI/Objectives/DailyDaySlot.json",
    "resources/UI/Objectives/DailyFooter.json",
    "resources/UI/Objectives/ObjectivesPage.json",
    "resources/UI/Objectives/ObjectiveCell.json",
    "resources/UI/Challenges/ChallengePage.json",
    "resources/UI/Challenges/TierRow.json",
    "resources/UI/Challenges/TierBadge.json",
    "resources/UI/Challenges/ConnectorDot.json",
    "resources/UI/Challenges/ProgressMarker.json",
    "resources/UI/Challenges/StartMarker.json",
    "resources/UI/Challenges/ChallengeLadderSlider.json",
    "resources/UI/Challenges/ChallengeSummaryCard.json",
    "resources/UI/Challenges/EventRow.json",
    "resources/UI/Challenges/EventsPage.json",
    "resources/UI/Challenges/ChallengeProgressWidget.json",
    "resources/UI/Challenges/GoalMarker.json",
    "resources/UI/Collections/CollectionSet.json",
    "resources/UI/Collections/CollectionPartItem.json",
    "resources/UI/Collections/CollectionSeparator.json",
    "resources/UI/Bank/BankScreen.json",
    "resources/UI/Bank/StoreEntry.json",
    "resources/UI/Store/BankEntry.json",
    "resources/UI/Hud/HeadStartButton.json",
    "resources/UI/Hud/TutorialPrompts.json",
    "resources/UI/Cards/ChallengeFriendsPanel.json",
    "resources/UI/Cards/FinalCard.json",
    "resources/UI/Settings/SettingsScreen.json",
    "resources/UI/Settings/QualitySettingsScreen.json",
    "resources/UI/Menus/Credits.json",
    "resources/UI/Menus/CreditsSectionHeader.json",
    "resources/UI/Menus/CreditsGroupHeader.json",
    "resources/UI/Menus/CreditsNameRow.json",
    "resources/UI/Menus/CreditsEntryRow.json",
    "text/credits.json",
    "resources/UI/Menus/Statistics.json",
    "resources/UI/CharacterStore.json",
    "resources/UI/CharacterCard.json",
    "text/Localization.csv",
    "text/UpgradeTable.json",
};

// Asks the engine's own conversion to bool instead of comparing the pointer with null, so the
// answer is the engine's view of the object and not merely whether a pointer is set. The tests use
// it before they follow a reference.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// Depth-first search by exact name. The root itself is never compared, and the first match in
// child order wins, even when it lies deeper than another. If root has children A and X, and A
// holds an X of its own, the X inside A is returned, because A is searched to the bottom before
// its sibling is looked at.
api::Transform* FindBelow(api::Transform* root, const std::string& name)
{
    // The null test sits in the loop condition, so a null root falls straight through to the null
    // result. Callers may therefore pass on a transform they have not checked.
    for (int32_t i = 0; root && i < root->get_childCount(); ++i)
    {
        api::Transform* child = root->GetChild(i);
        // A child is compared before its own children are, so a parent and a descendant of the
        // same name resolve to the parent.
        if (child->get_name()->ToUtf8() == name)
            return child;
        if (api::Transform* found = FindBelow(child, name))
            return found;
    }
    return nullptr;
}

// The engine, its compiled content and the graphics device are built once for the suite, while
// each test gets a fresh interface, save and profile. A test may thus change the profile or the
// open screens freely, but whatever it puts into static state that TearDown does not clear, such
// as the clock or the registry, it has to take back itself.
class ShippedMenusTest : public gameengine::Suite
{
protected:
    // The order matters: content is compiled before the player starts on it, the time source is in
    // place before the first frame, and the game's statics are reset before the first scene loads.
    // The started flag is set last, so leaving early at any step keeps it false.
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        gameengine::CompileScreensContent(s_Engine, "test_game_shipped_menus_engine", kGameSources);
        // A fatal assertion inside a helper returns from that helper alone, so the failure has to
        // be looked for here. Without this the player would be started on content that did not
        // compile.
        if (::testing::Test::HasFatalFailure())
            return;
        // Engine time is read from s_Now, not from the machine. Tests that wait for a timer move
        // that value on themselves, as the HUD test does in steps of 0.5, so their outcome does
        // not hang on how fast the machine runs.
        SetTimeSinceStartupSource([] { return s_Now; });
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        Frame();
        s_Started = true;
    }
    // The graphics device is destroyed before the base suite takes the rest down, the reverse of
    // the order in which they were brought up.
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        DestroyPlayerGraphicsDevice();
        Suite::TearDownTestSuite();
    }

    // The save and the profile are put in place before the interface is instantiated, so its first
    // frames already find them. Each test therefore starts with an empty profile: the amounts it
    // later compares, such as 100 or 250, are counted from nothing.
    void SetUp() override
    {
        // When the suite's start-up stopped half way, each test fails here with one clear message
        // instead of running on an engine that is not up.
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        auto* prefab =
            zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New("Services/Interface")));
        ASSERT_TRUE(Alive(prefab));
        m_Interface = api::Object::Instantiate(prefab);
        // The manager is asked for after the new interface has had two frames, not straight after
        // the instantiation, which gives its components their start-up first.
        Frames(2);
        m_Ui = Quenmoor::GameUIManager::Current().Get();
        ASSERT_TRUE(Alive(m_Ui));
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so the interface may never have
    // been made; hence the check before it is destroyed. The statics are emptied last, after the
    // frame and the release of the draw calls, so that whatever runs while the interface goes away
    // still finds its data.
    void TearDown() override
    {
        if (Alive(m_Interface))
            api::Object::DestroyNow(m_Interface);
        // One frame passes between destroying the interface and releasing the draw calls, so the
        // engine has dealt with the destruction before the shared drawing state is dropped.
        Frame();
        Quenmoor::UIDrawCall::ReleaseEverything();
        Quenmoor::GameDataManager::instance = nullptr;
        Quenmoor::GameDataManager::localProfile = nullptr;
    }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // The instantiated root of the interface. Tests search below it for cameras and hang their own
    // loose parts on it; what is parented here goes away with it in TearDown.
    api::GameObject* m_Interface = nullptr;
    // Belongs to the interface above and is not destroyed on its own. It is valid from the end of
    // SetUp until the interface is destroyed.
    Quenmoor::GameUIManager* m_Ui = nullptr;
};

// Runs each menu through the same steps: open by name, check the place and the header, check the
// tabs if there are any, close. A fatal assertion in the loop ends the whole test, so the menus
// after a broken one are not reported on.
TEST_F(ShippedMenusTest, EveryMenuOpensByNameWithItsHeaderAndABoundButtonATab)
{
    struct Case
    {
        const char* name;
        const char* title;
        int tabs; // 0: not a tabbed screen
    };
    // The name a menu opens by and the title it shows are separate things: TabbedScreen opens
    // under the title Bank, and SelectedItem under My runner. A count of 0 turns off the tab
    // checks for that row.
    const Case cases[] = {
        {"TabbedScreen", "Bank", 2},  {"Profile", "Profile", 2},        {"Challenges", "Challenges", 3},
        {"Upgrades", "Abilities", 0}, {"SelectedItem", "My runner", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each menu gets its own empty context, so nothing one screen might write into it can
        // reach the next.
        auto* context = Dravik::JsonObject::New();
        Quenmoor::ManagedScreen* opened = m_Ui->OpenScreen(System::String::New(c.name), context);
        Frames(2);
        auto* screen = zelkor::As<Quenmoor::MenuScreenBase>(opened);
        ASSERT_TRUE(Alive(screen)) << "no menu screen opens by this name";
        // Opening returns the screen, and the manager must also hold that same object as its
        // current one. The buttons tested further down rely on this, as the tests read the screen
        // they led to from the manager.
        EXPECT_EQ(m_Ui->GetCurrent(), opened);
        EXPECT_EQ(screen->get_transform()->get_parent()->get_name()->ToUtf8(), "Popups");
        EXPECT_TRUE(screen->get_gameObject()->get_activeInHierarchy());
        ASSERT_TRUE(Alive(screen->headerTitleLabel.Get())) << "the header was not built";
        EXPECT_EQ(screen->headerTitleLabel->get_text()->ToUtf8(), c.title);
        EXPECT_TRUE(Alive(screen->headerButton1.Get()));
        // The cast stands in the initialiser and the tab count alone is the condition. A screen
        // that should have tabs but is not a tabbed screen thus still enters the block and fails
        // on the next check, where testing the cast itself would have skipped it silently.
        if (auto* tabbed = zelkor::As<Quenmoor::TabbedScreen>(screen); c.tabs > 0)
        {
            ASSERT_TRUE(Alive(tabbed));
            ASSERT_EQ(tabbed->tabButtons->get_Count(), c.tabs);
            // Counts the selected tabs instead of looking for one, so that none and two at once
            // both fail the comparison with 1.
            int selected = 0;
            for (const zelkor::EngineRef<Quenmoor::TabButton>& each : *tabbed->tabButtons)
            {
                Quenmoor::TabButton* tab = each.Get();
                ASSERT_TRUE(Alive(tab));
                EXPECT_TRUE(tab->get_gameObject()->get_activeSelf()) << "a tab without its content";
                // Exactly one handler, not at least one: a second one bound to the same button
                // would run for the same press.
                EXPECT_EQ(tab->button->onClick->get_Count(), 1);
                selected += tab->IsSelected() ? 1 : 0;
            }
            EXPECT_EQ(selected, 1);
        }
        m_Ui->HideMenus();
        Frame();
    }
}

// The shipped profile wires its tier bar: with three missions done the
// player is in tier 2, a third of the way to tier 3, and the bar's fill
// shows that third.
TEST_F(ShippedMenusTest, TheProfileShowsTheTierAndABarOfTheWayToTheNext)
{
    // Ids 0, 1 and 2 are put in before the screen opens, so the values it shows on opening already
    // include them.
    for (int32_t i = 0; i < 3; ++i)
        Quenmoor::GameDataManager::localProfile->completedMissionIds->Add(i);
    auto* profile = zelkor::As<Quenmoor::ProfileScreen>(m_Ui->OpenScreen(ZSTR("Profile"), Dravik::JsonObject::New()));
    Frames(2);
    ASSERT_TRUE(Alive(profile));
    ASSERT_TRUE(Alive(profile->tierLabel.Get()));
    EXPECT_EQ(profile->tierLabel->get_text()->ToUtf8(), "Tier 2");
    Quenmoor::UIFillBar* bar = profile->tierProgressBar.Get();
    ASSERT_TRUE(Alive(bar)) << "the profile has no tier progress bar";
    EXPECT_TRUE(bar->get_gameObject()->get_activeInHierarchy());
    EXPECT_NEAR(bar->get_value(), 1.0f / 3.0f, 1e-6f);
    ASSERT_TRUE(Alive(bar->get_fillWidget())) << "the bar fills nothing";
    // The bar's value and the region its fill widget shows are checked apart. The value can be
    // right while the drawn part still has its old size, and the drawn part is what the player
    // sees.
    EXPECT_NEAR(bar->get_fillWidget()->get_visibleRegion().z, 1.0f / 3.0f, 1e-6f);
    m_Ui->HideMenus();
    Frame();
}

// A reward sprite the tier panel's own atlas lacks is found in the shared
// reward atlas the game ships; a sprite of neither gives none.
TEST_F(ShippedMenusTest, TheTierPanelTakesARewardSpriteItsAtlasLacksFromTheSharedRewardAtlas)
{
    // The panel's own atlas is created empty, so any sprite asked for is missing from it and the
    // search has to go on to the shared one. The sprite and the atlas sit on one object, which is
    // destroyed at the end.
    auto* own = zelkor::New<api::GameObject>(ZSTR("OwnAtlas"));
    auto* source = own->AddComponent<Quenmoor::UIAtlasSprite>();
    source->set_atlas(own->AddComponent<Quenmoor::UIAtlas>());
    // This is the loaded resource itself, not an instance of it. The panel's answer can therefore
    // be compared by identity with the atlas it holds, and the test does not destroy it.
    auto* shared = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("UI/RewardAtlas")));
    ASSERT_TRUE(Alive(shared));
    Quenmoor::UIAtlas* sharedAtlas = shared->GetComponent<Quenmoor::UIAtlasSprite>()->get_atlas();
    // Made bare, without a game object, since the lookup is the one thing exercised and the atlas
    // source is the one field given to it.
    auto* panel = zelkor::New<Quenmoor::ChallengeTierPanel>();
    panel->atlasSource = source;
    EXPECT_EQ(panel->FindAtlasForSprite(ZSTR("reward_premium")), sharedAtlas);
    // A name that neither atlas holds must give null and not fall back to some atlas, which would
    // leave the caller with an atlas that cannot draw the sprite.
    EXPECT_EQ(panel->FindAtlasForSprite(ZSTR("no_such_sprite")), nullptr);
    api::Object::DestroyNow(own);
}

// The text a row's child of that name shows; "" without one.
std::string RowText(api::GameObject* row, const char* child)
{
    // Follows FindBelow's rule that the first match decides: if that child has no label the result
    // is empty, even if another child of the same name further on has one. A missing child and an
    // empty label look the same to the caller, so the tests compare with real text or ask for a
    // result that is not empty.
    api::Transform* found = FindBelow(row->get_transform(), child);
    Quenmoor::UILabel* label = found ? found->GetComponent<Quenmoor::UILabel>() : nullptr;
    return Alive(label) ? label->get_text()->ToUtf8() : "";
}

// Follows one purchase through the screen: the rows are read, the first is pressed, then the same
// row is read again. The profile and the row's labels must agree on what happened.
TEST_F(ShippedMenusTest, TheAbilitiesShowARowPerChainWhosePressBuysItsLevelAndMovesOnToTheNext)
{
    // The table is loaded before the screen opens, because the rows' names and prices are checked
    // as soon as it is up.
    ASSERT_TRUE(Quenmoor::UpgradeTable::Load());
    // 600 pays for one level at 500 and leaves 100, which is short of the 1500 the next level
    // costs. The remainder of 100 thus also shows that one level was bought and not two.
    Quenmoor::GameDataManager::localProfile->AddCurrency(0, 600, ZSTR("test"));
    auto* screen = zelkor::As<Quenmoor::UpgradesScreen>(m_Ui->OpenScreen(ZSTR("Upgrades"), Dravik::JsonObject::New()));
    Frames(2);
    ASSERT_TRUE(Alive(screen));
    ASSERT_TRUE(Alive(screen->abilityList.Get()));
    // Holds copies of the texts, since the press further down changes the labels they came from.
    struct Shown
    {
        std::string name;
        std::string value;
    };
    std::vector<Shown> shown;
    std::vector<api::GameObject*> rows;
    for (Quenmoor::UpgradeRowTag* tag :
         *screen->abilityList->get_gameObject()->GetComponentsInChildren<Quenmoor::UpgradeRowTag>(false))
    {
        // The row object is kept beside its texts, so that after the press the same row can be
        // read again to see that it moved on in place.
        rows.push_back(tag->get_gameObject());
        shown.push_back({RowText(tag->get_gameObject(), "Name"), RowText(tag->get_gameObject(), "Value")});
    }
    ASSERT_EQ(shown.size(), 4u) << "no ability rows in the prefab";
    const char* names[] = {"Magnet+", "Shield+", "Multiplier+", "Boost+"};
    // The rows are compared by position, so their order on the screen is part of what is tested,
    // not just the set of names. The size was asserted to be 4 above, which keeps the index in
    // range.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shown[i].name, names[i]);
        EXPECT_EQ(shown[i].value, "500");
    }
    // The row's press reaches the screen, which buys the level.
    auto* message = rows[0]->GetComponent<Quenmoor::ButtonMessage>();
    // The row passes its press on through this message component, so the test goes the way a click
    // takes from there and does not call the screen's purchase directly.
    ASSERT_TRUE(Alive(message));
    message->OnClicked();
    // Three effects of one press are checked: the level is recorded, its price is taken (600 - 500
    // = 100), and the row turns to the next link of its chain with the new name and price.
    EXPECT_TRUE(Quenmoor::GameDataManager::localProfile->HasIndex(1));
    EXPECT_EQ(Quenmoor::GameDataManager::localProfile->GetCurrencyKind0(), 100);
    EXPECT_EQ(RowText(rows[0], "Name"), "Magnet++");
    EXPECT_EQ(RowText(rows[0], "Value"), "1500");
    m_Ui->HideMenus();
    Frame();
}

TEST_F(ShippedMenusTest, TheBanksTabsEachShowTheirCurrencyAndAWayToTheStore)
{
    auto* context = Dravik::JsonObject::New();
    // The number in the context counts from 1 while the tab list counts from 0: the 2 given here
    // must select the tab at index 1, which is what the loop below compares with.
    context->Add(ZSTR("tab"), zelkor::Box(2));
    auto* bank = zelkor::As<Quenmoor::TabbedScreen>(m_Ui->OpenScreen(ZSTR("TabbedScreen"), context));
    Frames(2);
    ASSERT_TRUE(Alive(bank));
    ASSERT_EQ(bank->tabButtons->get_Count(), 2);
    const char* headings[] = {"Coins", "Gems"};
    for (int32_t i = 0; i < 2; ++i)
    {
        Quenmoor::TabButton* tab = (*bank->tabButtons)[i].Get();
        SCOPED_TRACE(headings[i]);
        EXPECT_EQ(tab->tabName->ToUtf8(), headings[i]);
        EXPECT_EQ(tab->IsSelected(), i == 1) << "the menus open the bank on its second tab";
        // The content is asked for on both tabs, so the panel of the tab that is not selected has
        // to be built as well, not left until its first press.
        api::GameObject* panel = tab->contentInstance.Get();
        ASSERT_TRUE(Alive(panel));
        EXPECT_EQ(RowText(panel, "Heading"), headings[i]);
        EXPECT_FALSE(RowText(panel, "Line1").empty());
        api::Transform* store = FindBelow(panel->get_transform(), "Store");
        ASSERT_NE(store, nullptr);
        auto* link = store->GetComponent<Quenmoor::ScreenLinkButton>();
        ASSERT_TRUE(Alive(link));
        // The link is checked by the name of its target and not pressed here; the name has to
        // match what the manager opens screens by.
        EXPECT_EQ(link->targetScreen->ToUtf8(), "Store");
    }
    m_Ui->HideMenus();
    Frame();
}

TEST_F(ShippedMenusTest, TheSelectedItemHasItsPictureWithItsPlaceholderAndBarAndItsShortcutToTheRunners)
{
    // Opened with a null context, unlike the menus above that get an empty one; the screen has to
    // come up without any arguments.
    auto* screen = zelkor::As<Quenmoor::SelectedItemScreen>(m_Ui->OpenScreen(ZSTR("SelectedItem"), nullptr));
    Frames(2);
    ASSERT_TRUE(Alive(screen));
    EXPECT_TRUE(Alive(screen->previewTexture.Get())) << "no picture to show the item's preview in";
    ASSERT_TRUE(Alive(screen->previewPlaceholder.Get()));
    // With no failure reported, the placeholder has to exist and stay hidden. A prefab that
    // shipped it switched on would cover the picture from the start.
    EXPECT_FALSE(screen->previewPlaceholder->get_activeSelf()) << "the placeholder is for a failed download only";
    ASSERT_TRUE(Alive(screen->previewProgressBar.Get()));
    EXPECT_FALSE(screen->previewProgressBar->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(Alive(screen->shortcutButton.Get()));
    EXPECT_TRUE(screen->shortcutButton->get_gameObject()->get_activeInHierarchy());
    EXPECT_EQ(RowText(screen->shortcutButton->get_gameObject(), "Label"), "Change runner");
    EXPECT_TRUE(Alive(screen->tileBadgeLabel.Get()));
    // The count is asserted before the first tile is read, as an empty list has no element 0.
    ASSERT_EQ(screen->tiles->get_Count(), 1);
    auto* link = (*screen->tiles)[0]->GetComponent<Quenmoor::ScreenLinkButton>();
    ASSERT_TRUE(Alive(link));
    EXPECT_EQ(link->targetScreen->ToUtf8(), "Regions");
    m_Ui->HideMenus();
    Frame();
}

// Starts from the button's own click delegates, so the binding in the prefab, the screen's name
// and the manager's opening are tested as one chain.
TEST_F(ShippedMenusTest, TheMainMenusStoreButtonOpensTheStoreOverTheStoreLists)
{
    auto* menu = zelkor::As<Quenmoor::MainMenuScreen>(m_Ui->OpenScreen(ZSTR("MainMenu"), nullptr));
    Frames(2);
    ASSERT_TRUE(Alive(menu));
    ASSERT_TRUE(Alive(menu->menuButtonB.Get()));
    // Runs the bound handlers directly, without a touch. Whether a touch could land on the tabs is
    // checked apart, by their positions at the end of this test.
    Quenmoor::EventDelegate::Execute(menu->menuButtonB->onClick);
    Frames(2);
    auto* store = zelkor::As<Quenmoor::BankScreen>(m_Ui->GetCurrent());
    ASSERT_TRUE(Alive(store)) << "the store button opens no store";
    EXPECT_EQ(store->name->ToUtf8(), "Store");
    // The counts are asserted before the loops index into the lists. Tabs and contents are held in
    // two lists, so both have to be 4 long.
    ASSERT_EQ(store->tabButtons->get_Count(), 4);
    ASSERT_EQ(store->tabContents->get_Count(), 4);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(Alive(zelkor::As<Quenmoor::StoreItemListView>((*store->tabContents)[i]))) << i;
    // Each tab sits inside the UI camera's 640 x 360 view, so a touch
    // reaches it on the 320 x 180 screen.
    for (Quenmoor::BankTabButton* tab : *store->tabButtons)
    {
        ASSERT_TRUE(Alive(tab));
        // The view reaches 320 units to each side and 180 up and down from its middle. With
        // margins of 65 and 24 taken off, a tab's position may lie up to 255 across and 156 up or
        // down, which leaves room for the part of the tab around that point.
        const auto at = tab->get_transform()->get_position();
        EXPECT_LE(std::abs(at.x), 320.0f - 65.0f) << at.x;
        EXPECT_LE(std::abs(at.y), 180.0f - 24.0f) << at.y;
    }
}

// The bank sells: its coins and gems tabs list the currency packs, its
// offers tab the offers, as the store's lists do.
TEST_F(ShippedMenusTest, TheBanksCurrencyAndOfferTabsAreStoreLists)
{
    auto* bank = zelkor::As<Quenmoor::BankScreen>(m_Ui->OpenScreen(ZSTR("BankScreen"), nullptr));
    Frames(2);
    ASSERT_TRUE(Alive(bank));
    ASSERT_EQ(bank->tabContents->get_Count(), 4);
    // The loop covers the first three of the four tabs. Tabs 0 and 1 need the prefab for products,
    // and tab 2 the one for offers: i < 2 picks the first for 0 and 1 and the second for 2.
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* list = zelkor::As<Quenmoor::StoreItemListView>((*bank->tabContents)[i]);
        ASSERT_TRUE(Alive(list)) << "tab " << i << " lists nothing";
        EXPECT_TRUE(Alive(i < 2 ? list->productPrefab.Get() : list->offerPrefab.Get())) << i;
    }
    m_Ui->HideMenus();
    Frame();
}

TEST_F(ShippedMenusTest, TheMainMenusEventButtonShowsARunningEventAndOpensTheChallengesScreenOnItsChallengePage)
{
    // 2026-03-01 12:00 UTC, the hour east.
    System::DateTime::SetClock([] { return System::DateTime::Make(2026, 3, 1, 12, 0, 0).get_Ticks(); },
                               [](int64_t) { return System::TimeSpan::kTicksPerHour; });
    // The menu is first opened with no event service set, to see that the button is hidden without
    // an event and not merely shown later on.
    auto* menu = zelkor::As<Quenmoor::MainMenuScreen>(m_Ui->OpenScreen(ZSTR("MainMenu"), nullptr));
    Frames(2);
    ASSERT_TRUE(Alive(menu));
    ASSERT_TRUE(Alive(menu->eventButton.Get()));
    // Kept across the closing and opening below and looked at again afterwards, which holds
    // because the manager shows the same menu object a second time.
    api::GameObject* button = menu->eventButton->get_gameObject();
    EXPECT_FALSE(button->get_activeSelf()) << "no event, no button";

    // A running event, never seen, and a player who has run (the hints
    // setting is the session's: one that has not started answers it).
    auto* session = zelkor::New<api::GameObject>(ZSTR("Session"));
    // Switched off before the component is added, so the session controller does not start. Adding
    // it to an active object would begin a session in the middle of a menu test.
    session->SetActive(false);
    Quenmoor::GameRegistry::sessionController = session->AddComponent<Quenmoor::SessionController>();
    Quenmoor::GameDataManager::localProfile->GetStatTotals()->AddStat(3, 1, -1);
    auto* service = zelkor::New<Quenmoor::EventManager>();
    Quenmoor::GameRegistry::eventService = service;
    auto* event = zelkor::New<Quenmoor::EventDefinition>(int64_t{7});
    // The start is reckoned from the time the service itself gives for this event, so the hour's
    // offset in the clock does not matter here. It began one hour ago and lasts 72, so 71 hours
    // remain and it is running on any reading of the same clock.
    event->startTime = service->GetNowFor(event).AddHours(-1.0);
    event->endTime = event->startTime.AddHours(72.0);
    service->definitions->Add(event);
    // Closed and opened again, as the first opening took place before there was an event to show.
    m_Ui->HideMenus();
    menu = zelkor::As<Quenmoor::MainMenuScreen>(m_Ui->OpenScreen(ZSTR("MainMenu"), nullptr));
    Frames(2);
    ASSERT_TRUE(Alive(menu));
    EXPECT_TRUE(button->get_activeInHierarchy());
    EXPECT_EQ(menu->eventLabel->get_text()->ToUtf8(), "Event");
    EXPECT_TRUE(menu->eventBadge->get_activeSelf()) << "new to the player";
    // On the screen once the menu has slid in, beside the challenges button.
    Frames(40);
    // Half the view less the margins: 320 - 45 = 275 across and 180 - 14 = 166 up or down. The
    // forty frames before this matter, since the menu slides in and its first positions are not
    // its resting ones.
    const auto at = button->get_transform()->get_position();
    EXPECT_LE(std::abs(at.x), 320.0f - 45.0f) << at.x;
    EXPECT_LE(std::abs(at.y), 180.0f - 14.0f) << at.y;

    Quenmoor::EventDelegate::Execute(menu->eventButton->onClick);
    Frames(2);
    auto* challenges = zelkor::As<Quenmoor::ChallengesScreen>(m_Ui->GetCurrent());
    ASSERT_TRUE(Alive(challenges)) << "the event button opens no challenges screen";
    ASSERT_TRUE(Alive(challenges->selectedTab.Get()));
    EXPECT_EQ(challenges->selectedTab->tabName->ToUtf8(), "Challenges");
    // The tab's name alone would pass with the wrong content behind it, so the type of the content
    // is checked as well.
    EXPECT_TRUE(Alive(zelkor::As<Quenmoor::ChallengeScreen>(challenges->selectedTab->GetContent())))
        << "the selected tab is not the challenge page";
    // The event rules find the open event screen by its name.
    EXPECT_EQ(m_Ui->FindOpenScreen(Quenmoor::EventRules::EventScreenName()), challenges);

    // Closing comes before the service and the session are taken away, so the open screen never
    // has to draw a frame without them.
    m_Ui->HideMenus();
    Frame();
    // The registry lets go of the session controller before its object is destroyed, so no static
    // is left pointing at a dead component.
    Quenmoor::GameRegistry::eventService = nullptr;
    Quenmoor::GameRegistry::sessionController = nullptr;
    api::Object::DestroyNow(session);
    // The clock is shared by the whole process. Unless it is given back, the tests after this one
    // would go on living at noon on the first of March 2026.
    System::DateTime::SetClock(nullptr, nullptr);
}

// The events tab lists the served events, the running one over the coming
// one, each with its title, caption and the time to its end or start; with
// none it shows its notice. An event that starts while the tab shows moves
// up once its countdown runs out.
TEST_F(ShippedMenusTest, TheChallengesEventsTabListsTheRunningEventsOverTheComingOnes)
{
    // The test's own time. It is moved on by 31 seconds later, while the page is open, to carry
    // the coming event over its start.
    int64_t now = System::DateTime::Make(2026, 3, 1, 12, 0, 0).get_Ticks();
    static int64_t* s_Clock = &now;
    System::DateTime::SetClock([] { return *s_Clock; }, [](int64_t) { return int64_t{0}; });
    auto* service = zelkor::New<Quenmoor::EventManager>();
    Quenmoor::GameRegistry::eventService = service;
    // Opens the screen straight on the events tab and gives back its page. GoogleTest's fatal
    // assertions need a function without a result, so this one uses the non-fatal kind and returns
    // null on trouble; the callers then assert on the pointer they get.
    const auto open = [this]() -> Quenmoor::EventsPage*
    {
        auto* context = Dravik::JsonObject::New();
        // The tab is chosen by its name here, while the bank's test gives a number under its own
        // key.
        context->Set(Quenmoor::TabbedScreen::TabKey(), Quenmoor::ChallengesScreen::EventsTabName());
        auto* screen = zelkor::As<Quenmoor::ChallengesScreen>(m_Ui->OpenScreen(ZSTR("Challenges"), context));
        Frames(3);
        EXPECT_TRUE(Alive(screen));
        if (!Alive(screen) || !Alive(screen->selectedTab.Get()))
            return nullptr;
        EXPECT_EQ(screen->selectedTab->tabName->ToUtf8(), "Events");
        return zelkor::As<Quenmoor::EventsPage>(screen->selectedTab->GetContent());
    };
    // The page's list may hold rows that are switched off or gone, so its length says nothing
    // about what the player sees. This keeps the visible ones, in the list's order, which the
    // checks below compare by position.
    const auto activeRows = [](Quenmoor::EventsPage* page)
    {
        std::vector<Quenmoor::EventRow*> shown;
        for (const zelkor::EngineRef<Quenmoor::EventRow>& row : *page->rows)
            if (Alive(row.Get()) && row->get_gameObject()->get_activeSelf())
                shown.push_back(row.Get());
        return shown;
    };

    Quenmoor::EventsPage* page = open();
    ASSERT_TRUE(Alive(page)) << "the events tab holds no events page";
    // First the empty case: no row is visible and the notice is. The second opening must turn both
    // round, so a notice that is simply left on is caught there.
    EXPECT_TRUE(activeRows(page).empty());
    ASSERT_TRUE(Alive(page->placeholder.Get()));
    EXPECT_TRUE(page->placeholder->get_activeSelf()) << "no event, no notice";
    m_Ui->HideMenus();
    Frame();

    // Adds an event that starts the given number of hours from now, a negative number meaning in
    // the past, and runs for 48 hours. The caption is built from the name, so a row mixing two
    // events would show it.
    const auto served = [&](int64_t id, const char* name, double startHours)
    {
        auto* event = zelkor::New<Quenmoor::EventDefinition>(id);
        event->displayName = System::String::New(name);
        event->caption = System::String::New(std::string(name) + " caption");
        event->startTime = service->GetNowFor(event).AddHours(startHours);
        event->endTime = event->startTime.AddHours(48.0);
        service->definitions->Add(event);
    };
    // 30.0 / 3600.0 hours is 30 seconds, which the row must show as a start in 30s. The coming
    // event is added first on purpose for the order: the running one has to be moved above it by
    // the page, not by the order of adding.
    served(8, "Coming", 30.0 / 3600.0);
    // Started an hour ago and 48 hours long, so 48 - 1 = 47 hours are left, the 47:00 the first
    // row shows.
    served(7, "Running", -1.0);
    page = open();
    ASSERT_TRUE(Alive(page));
    std::vector<Quenmoor::EventRow*> rows = activeRows(page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(page->placeholder->get_activeSelf());
    EXPECT_EQ(rows[0]->titleLabel->get_text()->ToUtf8(), "Running");
    EXPECT_EQ(rows[0]->descriptionLabel->get_text()->ToUtf8(), "Running caption");
    EXPECT_EQ(rows[0]->countdown->label->get_text()->ToUtf8(), "Ends in 47:00");
    EXPECT_EQ(rows[1]->titleLabel->get_text()->ToUtf8(), "Coming");
    EXPECT_EQ(rows[1]->countdown->label->get_text()->ToUtf8(), "Starts in 30s");

    // Its start passes: both run, the nearest end first.
    now += System::TimeSpan::kTicksPerSecond * 31;
    // The clock now stands 31 seconds on, one second past the second event's start. The screen is
    // not opened again: the page has to notice the start by itself within these frames.
    Frames(70);
    rows = activeRows(page);
    ASSERT_EQ(rows.size(), 2u);
    // Both run now. The first has 47 hours less 31 seconds to go and the second 48 hours less one
    // second, so ordering by the nearest end keeps the first on top.
    EXPECT_EQ(rows[0]->titleLabel->get_text()->ToUtf8(), "Running");
    EXPECT_EQ(rows[1]->titleLabel->get_text()->ToUtf8(), "Coming");
    // The order alone would look the same had nothing happened, so the row's own state is what
    // shows that the event has started.
    EXPECT_TRUE(rows[1]->running);

    m_Ui->HideMenus();
    Frame();
    Quenmoor::GameRegistry::eventService = nullptr;
    System::DateTime::SetClock(nullptr, nullptr);
}

// Each profile tab shows the profile's statistics it names: the stats tab
// the lifetime totals, the records tab the bests of a run, in the
// statistics screen's format.
TEST_F(ShippedMenusTest, TheProfilesTabsShowTheLifetimeTotalsAndTheBestsOfARun)
{
    // Different amounts go into different statistics, so a line showing its neighbour's value is
    // noticed. The last two have enough digits to show the grouping of thousands as well.
    Quenmoor::StatTotals* totals = Quenmoor::GameDataManager::localProfile->GetStatTotals();
    totals->AddStat(3, 12, -1);
    totals->AddStat(5, 12345, -1);
    totals->AddStat(12, 98765, -1);
    auto* profile = zelkor::As<Quenmoor::ProfileScreen>(m_Ui->OpenScreen(ZSTR("Profile"), Dravik::JsonObject::New()));
    Frames(2);
    ASSERT_TRUE(Alive(profile));
    // Collects a tab's lines into a map from statistic to shown text. Comparing whole maps catches
    // missing and extra statistics in one step, while the order of the lines on the screen is left
    // out of the comparison.
    const auto lines = [](Quenmoor::TabButton* tab)
    {
        std::map<int32_t, std::string> shown;
        auto* content = zelkor::As<Quenmoor::ProfileStatsTab>(tab->GetContent());
        EXPECT_TRUE(Alive(content)) << tab->tabName->ToUtf8() << " shows no statistics";
        // The failure is already recorded by the expectation above, so this check just keeps the
        // loop from following a dead content; the map then stays empty and the comparison fails
        // too.
        if (Alive(content))
            for (Quenmoor::ProfileStatLine* line :
                 *content->get_gameObject()->GetComponentsInChildren<Quenmoor::ProfileStatLine>(true))
                shown[line->stat] = line->valueLabel->get_text()->ToUtf8();
        return shown;
    };
    Quenmoor::TabButton* stats = profile->FindTab(ZSTR("Stats"));
    Quenmoor::TabButton* records = profile->FindTab(ZSTR("Records"));
    ASSERT_TRUE(Alive(stats) && Alive(records));
    EXPECT_TRUE(stats->IsSelected());
    // Statistics 3 and 5 were given values above and show them, 12345 as 12,345. Nothing was added
    // to 6 and 7, which have to show a 0 and not an empty label.
    EXPECT_EQ(lines(stats), (std::map<int32_t, std::string>{{3, "12"}, {5, "12,345"}, {6, "0"}, {7, "0"}}));
    // The selection goes through the screen's own handler, which has to switch the old tab's
    // content off as well as the new one's on.
    profile->OnTabSelected(records);
    Frame();
    EXPECT_TRUE(records->contentInstance->get_activeSelf());
    EXPECT_FALSE(stats->contentInstance->get_activeSelf());
    EXPECT_EQ(lines(records),
              (std::map<int32_t, std::string>{{12, "98,765"}, {13, "0"}, {16, "0"}, {14, "0"}, {15, "0"}}));
    m_Ui->HideMenus();
    Frame();
}

// Plays a day's objective through: shown as unfinished, completed, offered for collection, paid
// once. The panel and screen pointers are taken once and stay in use, as the screen is hidden and
// shown again and not rebuilt.
TEST_F(ShippedMenusTest, TheMainMenusDailyButtonOpensTheDaysObjectivesWhereACompletedOneIsCollected)
{
    using Quenmoor::ChallengeSchedule;
    auto* slot = zelkor::New<Quenmoor::ChallengeSlot>();
    slot->challenge->text1 = ZSTR("Warm Up");
    // Progress starts below this target, so the collect button stays hidden; later the test sets
    // the progress to the same 40, which is enough to complete it.
    slot->challenge->target = 40;
    slot->rewardAmount = 250;
    // The latest date there is, so the objective cannot run out during the test. This test does
    // not set the clock, so its result must not depend on the day it is run.
    slot->end = System::DateTime::MaxValue();
    // Added before the menu and the screen open, since the page builds its card from the schedule.
    ChallengeSchedule::GetSlots()->Add(slot);

    auto* menu = zelkor::As<Quenmoor::MainMenuScreen>(m_Ui->OpenScreen(ZSTR("MainMenu"), nullptr));
    Frames(2);
    ASSERT_TRUE(Alive(menu));
    api::Transform* entry = FindBelow(menu->get_transform(), "Objectives");
    ASSERT_NE(entry, nullptr) << "the main menu has no daily entry";
    auto* button = entry->GetComponent<Quenmoor::UIPressButton>();
    ASSERT_TRUE(Alive(button));
    Quenmoor::EventDelegate::Execute(button->onClick);
    Frames(2);
    auto* screen = zelkor::As<Quenmoor::DailyObjectivesScreen>(m_Ui->GetCurrent());
    ASSERT_TRUE(Alive(screen)) << "the daily entry opens no objectives";
    ASSERT_TRUE(Alive(screen->headerTitleLabel.Get()));
    EXPECT_EQ(screen->headerTitleLabel->get_text()->ToUtf8(), "Daily Objectives");
    ASSERT_TRUE(Alive(screen->page.Get()));
    Quenmoor::DailyObjectivePanel* panel = screen->page->panel;
    ASSERT_TRUE(Alive(panel->objectiveView.Get())) << "the page built no card";
    // One slot per day, compared with the panel's own constant, so a changed number of days does
    // not need a change here.
    EXPECT_EQ(panel->daySlots->get_Count(), Quenmoor::DailyObjectivePanel::kDayCount);
    EXPECT_EQ(panel->objectiveView->titleLabel->get_text()->ToUtf8(), "Warm Up");
    ASSERT_TRUE(Alive(screen->collectButton.Get()));
    EXPECT_FALSE(screen->collectButton->get_gameObject()->get_activeSelf()) << "nothing is done yet";

    // The run's report completes it; showing the screen again offers the collect.
    slot->challenge->progress = 40;
    m_Ui->HideMenus();
    Frame();
    // Must be the same object as before: the panel and the button read below come from the first
    // opening.
    ASSERT_EQ(m_Ui->OpenScreen(ZSTR("DailyObjectives"), nullptr), screen);
    Frames(2);
    // Fatal, because pressing a button that was never offered would make the results below
    // meaningless.
    ASSERT_TRUE(screen->collectButton->get_gameObject()->get_activeSelf());
    Quenmoor::EventDelegate::Execute(screen->collectButton->onClick);
    Frames(2);
    Quenmoor::PlayerProfile* profile = Quenmoor::GameDataManager::localProfile;
    // The profile began empty, so the balance is exactly the slot's reward. The claimed mark, the
    // streak, the button, the card and the label must all follow from that one press.
    EXPECT_EQ(profile->GetCurrencyKind0(), 250);
    EXPECT_TRUE(slot->claimed);
    EXPECT_EQ(profile->dailyStreak, 1);
    EXPECT_FALSE(screen->collectButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->objectiveView->get_gameObject()->get_activeSelf()) << "a claimed objective still shows";
    EXPECT_EQ(screen->currencyLabel0->get_text()->ToUtf8(), "250");
    // A second press pays nothing more.
    Quenmoor::EventDelegate::Execute(screen->collectButton->onClick);
    // The button is hidden by now, but running its handlers directly goes past that. The balance
    // staying at 250 shows that collecting itself refuses a claimed objective and does not merely
    // rely on the hidden button.
    EXPECT_EQ(profile->GetCurrencyKind0(), 250);
}

// The home entries as the menu ships them: the events entry opens the
// challenges on their challenge page and the offers the store; the
// leaderboard and help entries are bound to their own press; the badges
// that never show stay hidden; the daily countdown counts to the local
// midnight once today's objectives are collected, and the info button
// tells what they are in the player's language.
TEST_F(ShippedMenusTest, TheMainMenusHomeEntriesOpenTheirScreensAndItsDailyHelpersRun)
{
    // 2026-03-01 12:00 UTC, the zone UTC; today's objectives collected.
    System::DateTime::SetClock([] { return System::DateTime::Make(2026, 3, 1, 12, 0, 0).get_Ticks(); },
                               [](int64_t) { return int64_t{0}; });
    // Set after the clock is replaced, so the date of the last collection and the game's today are
    // the same day. That is the state in which the countdown at the end of the test has something
    // to count to.
    Quenmoor::GameDataManager::localProfile->lastStreakDate = System::DateTime::get_Now();
    // Closes whatever the last press opened before it shows the menu again, so each entry is
    // pressed from the same state.
    const auto openMenu = [this] {
        m_Ui->HideMenus();
        auto* menu = zelkor::As<Quenmoor::MainMenuScreen>(m_Ui->OpenScreen(ZSTR("MainMenu"), nullptr));
        Frames(2);
        return menu;
    };
    Quenmoor::MainMenuScreen* menu = openMenu();
    ASSERT_TRUE(Alive(menu));
    // Holds the menu variable by reference, so after each reopening it searches the menu that was
    // assigned last. It reports a missing entry without stopping the test; the callers assert on
    // the result before they use it.
    const auto entry = [&menu](const char* name) {
        api::Transform* found = FindBelow(menu->get_transform(), name);
        EXPECT_NE(found, nullptr) << "the main menu has no entry " << name;
        return found;
    };

    api::Transform* events = entry("Events");
    ASSERT_NE(events, nullptr);
    auto* eventsButton = events->GetComponent<Quenmoor::EventsMenuButton>();
    ASSERT_TRUE(Alive(eventsButton));
    ASSERT_TRUE(Alive(eventsButton->menuButton.Get()));
    // With no goals to count, the label's object has to be switched off altogether, not show a
    // zero.
    EXPECT_FALSE(eventsButton->badgeLabel->get_gameObject()->get_activeSelf()) << "no goals, no badge";
    Quenmoor::EventDelegate::Execute(eventsButton->menuButton->onClick);
    Frames(2);
    auto* challenges = zelkor::As<Quenmoor::ChallengesScreen>(m_Ui->GetCurrent());
    ASSERT_TRUE(Alive(challenges)) << "the events entry opens no challenges screen";
    ASSERT_TRUE(Alive(challenges->selectedTab.Get()));
    EXPECT_EQ(challenges->selectedTab->tabName->ToUtf8(), "Challenges");

    menu = openMenu();
    api::Transform* offers = entry("Offers");
    ASSERT_NE(offers, nullptr);
    EXPECT_TRUE(Alive(offers->GetComponent<Quenmoor::OfferBadge>()));
    Quenmoor::EventDelegate::Execute(offers->GetComponent<Quenmoor::UIPressButton>()->onClick);
    Frames(2);
    EXPECT_TRUE(Alive(zelkor::As<Quenmoor::BankScreen>(m_Ui->GetCurrent()))) << "the offers entry opens no store";

    menu = openMenu();
    for (const char* name : {"Leaderboard", "Help"})
    {
        api::Transform* found = entry(name);
        ASSERT_NE(found, nullptr);
        auto* press = found->GetComponent<Quenmoor::HomeMenuEntry>();
        ASSERT_TRUE(Alive(press)) << name;
        ASSERT_TRUE(Alive(press->menuButton.Get())) << name;
        // These two entries are checked by their binding and not pressed: exactly one handler, and
        // the handler's name in the line below is the entry's own method.
        ASSERT_EQ(press->menuButton->onClick->get_Count(), 1) << name;
        EXPECT_EQ((*press->menuButton->onClick)[0]->get_methodName()->ToUtf8(), "OnPressed") << name;
    }
    for (const char* name : {"Store", "Settings", "Regions"})
    {
        api::Transform* found = entry(name);
        ASSERT_NE(found, nullptr);
        auto* hider = found->GetComponent<Quenmoor::MenuBadgeHider>();
        ASSERT_TRUE(Alive(hider)) << name;
        EXPECT_FALSE(hider->badgeLabel->get_gameObject()->get_activeSelf()) << name;
    }

    ASSERT_TRUE(Alive(menu->dailyCountdown.Get()));
    // From 12:00 to midnight twelve hours remain, shown as 12:00. The clock's offset is zero here,
    // so the local midnight and the UTC one are the same.
    EXPECT_EQ(menu->dailyCountdown->label->get_text()->ToUtf8(), "12:00");

    ASSERT_TRUE(Alive(menu->infoButton.Get()));
    // Emptied right before the tap, so the count afterwards holds what the tap caused and nothing
    // from the openings above.
    Quenmoor::ScreensOneJournal().Clear();
    // A tap: the click message to the button's object opens it once.
    Quenmoor::UICamera::SendEvent(menu->infoButton->get_gameObject(), ZSTR("OnClicked"), nullptr);
    Frames(2);
    // The tap may reach the popup by more than one way, through the click message and through the
    // button's own handlers. Exactly one entry shows that a single tap does not open it twice.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowMessagePopup").size(), 1u);
    ASSERT_TRUE(Alive(m_Ui->messagePopup.Get()));
    EXPECT_TRUE(m_Ui->messagePopup->get_gameObject()->get_activeInHierarchy());
    EXPECT_EQ(m_Ui->messagePopup->titleLabel->get_text()->ToUtf8(), "Daily objectives");

    m_Ui->HideMenus();
    Frame();
    System::DateTime::SetClock(nullptr, nullptr);
}

TEST_F(ShippedMenusTest, TheHudsAtlasTakesItsStandardVariantBelowTheHighResolutionScreen)
{
    ASSERT_EQ(m_Ui->atlasVariants->Count(), 1);
    Quenmoor::AtlasVariant* variant = (*m_Ui->atlasVariants)[0];
    ASSERT_TRUE(Alive(variant->atlas.Get()));
    // The atlas the sprites refer to stays in place and passes on to a replacement. Choosing a
    // variant means setting that replacement, which is why the test looks here and not at the
    // atlas itself.
    Quenmoor::UIAtlas* given = variant->atlas->get_replacement();
    ASSERT_TRUE(Alive(given)) << "no variant was applied";
    EXPECT_EQ(given->get_gameObject()->get_name()->ToUtf8(), "InterfaceAtlas");
    EXPECT_FLOAT_EQ(given->get_pixelScale(), 1.0f);
    // The high-resolution variant loads by its path with the same cells.
    auto* hd = zelkor::As<api::GameObject>(api::Resources::LoadByPath(variant->highResolutionPath));
    ASSERT_TRUE(Alive(hd));
    auto* hdAtlas = hd->GetComponent<Quenmoor::UIAtlas>();
    ASSERT_TRUE(Alive(hdAtlas));
    EXPECT_FLOAT_EQ(hdAtlas->get_pixelScale(), 0.5f);
    // Compares the number of sprites and not their names. The scales differ, 0.5 against 1.0, but
    // a sprite missing from one of the two variants would change its count.
    EXPECT_EQ(hdAtlas->sprites->get_Count(), given->sprites->get_Count());
}

// A region's light mode reaches the mode component beside the interface's
// event camera (each of its two carries one, so the first the search finds
// has it): the game passes only the plain modes, which leave it off at
// level 0.
TEST_F(ShippedMenusTest, ARegionsLightModeSwitchesTheModeComponentBesideTheInterfacesEventCamera)
{
    // Either camera's component may be the one the search finds, so both are collected and the
    // result is looked up among them.
    std::vector<Quenmoor::ImageEffectMode*> components;
    for (const char* name : {"UICamera", "PreviewCamera"})
    {
        api::Transform* camera = FindBelow(m_Interface->get_transform(), name);
        ASSERT_NE(camera, nullptr) << name;
        ASSERT_TRUE(Alive(camera->GetComponent<Quenmoor::UICamera>())) << name;
        auto* component = camera->GetComponent<Quenmoor::ImageEffectMode>();
        ASSERT_TRUE(Alive(component)) << name << " has no mode component";
        // Switched on first, with a mode other than the expected 0. Without this, a light mode
        // that did nothing at all would leave the component off and look like a success.
        component->SetMode(4);
        ASSERT_TRUE(component->get_enabled());
        components.push_back(component);
    }

    auto* region = zelkor::New<api::GameObject>(ZSTR("Region"))->AddComponent<Quenmoor::RegionLightMode>();
    region->Mode = Quenmoor::RegionLightMode::kAlternateMode;
    region->Apply();
    // The component that applying the mode found, kept in a static. Its being set shows that the
    // search ran and met one of the interface's cameras.
    Quenmoor::ImageEffectMode* found = Quenmoor::ShaderKeywordController::componentB.Get();
    ASSERT_TRUE(Alive(found)) << "the light mode found no mode component";
    // Accepts either of the two, so the test does not depend on the order in which the engine's
    // search visits the cameras.
    EXPECT_NE(std::find(components.begin(), components.end(), found), components.end());
    EXPECT_FALSE(found->get_enabled());
    EXPECT_EQ(found->mode, 0);
    api::Object::DestroyNow(region->get_gameObject());
}

// What a tap does: the event camera sends its click to the object whose
// collider it hits. One tap on a tab or a quality level runs its handler once.
TEST_F(ShippedMenusTest, OneTapOnATabOrAQualityLevelRunsItsHandlerOnce)
{
    // The collider may sit on a child and not on the part itself, and the click goes to the object
    // that holds it. Sending the message to the part directly would hide a click that never gets
    // from the child to its handler.
    const auto hitObject = [](api::Component* part)
    {
        auto* collider = part->get_gameObject()->GetComponentInChildren<api::BoxCollider>();
        EXPECT_TRUE(Alive(collider)) << "nothing to tap";
        return Alive(collider) ? collider->get_gameObject() : nullptr;
    };
    // Makes an instance of a shipped prefab below the interface, so it runs under the interface's
    // own root. A missing prefab is reported by its path and gives null, which the callers assert
    // on.
    const auto make = [this](const char* path)
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
        EXPECT_TRUE(Alive(prefab)) << path;
        return Alive(prefab) ? Quenmoor::UITools::AddChild(m_Interface, prefab) : nullptr;
    };

    // The tab's owner is kept inactive: it only counts.
    api::GameObject* ownerObject = zelkor::New<api::GameObject>(ZSTR("Owner"));
    // Inactive before the component is added, so the tabbed screen's own start-up does not run and
    // the count is not touched by a first selection.
    ownerObject->SetActive(false);
    auto* owner = ownerObject->AddComponent<ShippedMenusTests::CountingTabs>();
    api::GameObject* tabObject = make("UI/Menus/TabButton");
    ASSERT_TRUE(Alive(tabObject));
    auto* tab = tabObject->GetComponent<Quenmoor::TabButton>();
    ASSERT_TRUE(Alive(tab));
    tab->Setup(ZSTR("Tab"), nullptr, ownerObject);
    // The tab reports its selection to this owner, so the count rises by one for each time the
    // tab's handler runs.
    tab->owner = owner;
    tabObject->SetActive(true);
    Frame();
    Quenmoor::UICamera::SendEvent(hitObject(tab), ZSTR("OnClicked"), nullptr);
    // Exactly 1: a count of 0 means the click did not reach the tab, and 2 that both the click
    // message and the button's handlers ran it.
    EXPECT_EQ(owner->heard, 1) << "a tab's tap";

    // A level tapped that is not the saved one asks once whether to change.
    api::GameObject* selectorObject = zelkor::New<api::GameObject>(ZSTR("Selector"));
    selectorObject->SetActive(false);
    auto* selector = selectorObject->AddComponent<Quenmoor::QualityLevelSelector>();
    std::vector<api::GameObject*> levels;
    // The number of levels is taken from the selector's own array, and each place is filled with a
    // shipped item set up for this selector, as the selector itself stays inactive here.
    for (int32_t i = 0; i < selector->items->get_Length(); ++i)
    {
        levels.push_back(make("UI/Settings/QualityLevelItem"));
        ASSERT_TRUE(Alive(levels.back()));
        auto* item = levels.back()->GetComponent<Quenmoor::QualityLevelItem>();
        ASSERT_TRUE(Alive(item));
        item->Setup(selector);
        (*selector->items)[i] = item;
    }
    Frame();
    // Emptied after the items are set up and have had their frame, so the journal counts the tap
    // alone.
    Quenmoor::ScreensOneJournal().Clear();
    Quenmoor::UICamera::SendEvent(hitObject((*selector->items)[2]), ZSTR("OnClicked"), nullptr);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowChoicePopup").size(), 1u) << "a level's tap";

    for (api::GameObject* made : levels)
        api::Object::DestroyNow(made);
    for (api::GameObject* made : {tabObject, ownerObject, selectorObject})
        api::Object::DestroyNow(made);
}

// The separators share the part items' grid: each sits in the gap between
// two items, no separator takes a row of its own, and the three rows of a
// three-part set are all inside the UI camera's 640 x 360 view.
TEST_F(ShippedMenusTest, ACollectionSetsPartsAndTheirSeparatorsShareOneRowPitch)
{
    // Three parts, of which the player owns one, so the screen has to lay out owned and missing
    // parts together.
    auto* set = zelkor::New<Quenmoor::CollectionSetRecord>();
    set->id = 0;
    set->name = ZSTR("Relics");
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* part = zelkor::New<Quenmoor::PartDefinition>();
        part->partId = 40 + i;
        part->packId = 0;
        part->name = System::String::New("Part " + std::to_string(i));
        part->description = ZSTR("About it");
        set->parts->Add(part);
    }
    Quenmoor::PlayerProfile* profile = Quenmoor::GameDataManager::localProfile;
    // A new profile may come without this list, so it is made on demand before the owned part is
    // added.
    if (!profile->packParts)
        profile->packParts = System::Collections::Generic::List<Quenmoor::PackPart*>::New();
    // Part 40 is the first of the set's ids 40, 41 and 42, held once.
    auto* owned = zelkor::New<Quenmoor::PackPart>(40);
    owned->count = 1;
    profile->packParts->Add(owned);
    auto* context = Dravik::JsonObject::New();
    // The record itself goes into the context under the screen's key, so the set does not have to
    // exist in the game's catalogue.
    context->Set(Quenmoor::CollectionSetScreen::SetKey(), set);
    auto* screen = zelkor::As<Quenmoor::CollectionSetScreen>(m_Ui->OpenScreen(ZSTR("CollectionSet"), context));
    Frames(2);
    ASSERT_TRUE(Alive(screen));
    ASSERT_TRUE(Alive(screen->partGrid.Get()));
    api::Transform* grid = screen->partGrid->get_transform();
    // Three parts and the two separators between them make 3 + 2 = 5 children. The checks below
    // rely on this, since they tell the kinds apart by position.
    ASSERT_EQ(grid->get_childCount(), 5);
    struct Row
    {
        float y;
        float half;
    };
    std::vector<Row> rows;
    for (int32_t i = 0; i < grid->get_childCount(); ++i)
    {
        api::Transform* child = grid->GetChild(i);
        auto* widget = child->GetComponent<Quenmoor::UIAtlasSprite>();
        ASSERT_TRUE(Alive(widget)) << i;
        // Children alternate, starting with a part: indexes 0, 2 and 4 carry the part component
        // and 1 and 3 must not. The loop over the gaps uses the same pattern.
        EXPECT_EQ(Alive(child->GetComponent<Quenmoor::CollectionPartItem>()), i % 2 == 0) << i;
        rows.push_back({child->get_position().y, widget->get_height() * 0.5f});
    }
    // Visits the separators at 1 and 3, each with the part before and after it. The size is cast
    // to a signed number so that the comparison with i + 1 stays between signed values.
    for (int32_t i = 1; i + 1 < int32_t(rows.size()); i += 2)
    {
        const Row& above = rows[i - 1];
        const Row& line = rows[i];
        const Row& below = rows[i + 1];
        // Heights grow upwards, so a row's top is its position plus half its height and its bottom
        // is the position less that half. The separator's top may touch the bottom of the part
        // above but not pass it.
        EXPECT_LE(line.y + line.half, above.y - above.half) << "a separator over the part above it, " << i;
        EXPECT_GE(line.y - line.half, below.y + below.half) << "a separator over the part below it, " << i;
        // The free space between the two parts. With parts 90 high at 100 and 0, for example, it
        // is (100 - 45) - (0 + 45) = 10, well under the 45 allowed. Had the separator taken a row
        // of its own, the lower part would stand at -100 and the gap would be 110.
        const float gap = (above.y - above.half) - (below.y + below.half);
        EXPECT_LT(gap, above.half) << "a row-sized hole between two parts, " << i;
    }
    // The view ends 180 units below its middle. Since each part lies below the one before, the
    // last one is the first to leave the view, and checking it covers those above.
    EXPECT_GE(rows.back().y - rows.back().half, -180.0f) << "the last part is below the view";
    m_Ui->HideMenus();
    Frame();
}

// The run HUD's pause highlight, milestone banner, head-start options and
// their group's animation, and its tutorial prompts are the widget family's,
// placed on the shipped interface and its prefabs and doing what the HUD
// asks of them.
TEST_F(ShippedMenusTest, TheRunHudsSmallPartsAreTheWidgetFamilysAndDoTheirWork)
{
    auto* hud = zelkor::As<Quenmoor::RunHud>(m_Ui->hud.Get());
    ASSERT_TRUE(Alive(hud));
    EXPECT_TRUE(Alive(hud->GetComponent<Quenmoor::PlaceholderBehaviourA>()));
    EXPECT_TRUE(Alive(hud->GetComponent<Quenmoor::PlaceholderBehaviourB>()));
    EXPECT_TRUE(Alive(hud->GetComponent<Quenmoor::PlaceholderBehaviourC>()));
    // Shown before its parts are tried, as a widget under a hidden parent would not be active in
    // the scene.
    hud->Show();
    Frames(2);

    // Holding the pause button fades its highlight in; letting go fades it out.
    ASSERT_TRUE(Alive(hud->pauseHighlight.Get())) << "the pause button has no highlight";
    api::GameObject* highlight = hud->pauseHighlight->get_gameObject();
    EXPECT_FALSE(highlight->get_activeSelf());
    hud->pauseTrigger->OnTouchPressed(true);
    EXPECT_TRUE(highlight->get_activeSelf());
    // Dragging off the button stands for letting go: it has to end the hold without a release ever
    // arriving.
    hud->pauseTrigger->OnDragOut(nullptr);
    // Half a second of engine time is let pass, then three frames run so that the fade sees the
    // new time and can switch its object off.
    s_Now += 0.5;
    Frames(3);
    EXPECT_FALSE(highlight->get_activeSelf());

    // A milestone shows its distance, then plays out.
    ASSERT_TRUE(Alive(hud->milestoneDisplay.Get()));
    hud->ShowMilestone(250);
    EXPECT_TRUE(hud->milestoneDisplay->get_gameObject()->get_activeSelf());
    EXPECT_EQ(hud->milestoneDisplay->textLabel->get_text()->ToUtf8(), "250 m");
    // Hides the banner at once. The check that follows would otherwise need the banner's whole
    // animation to pass first.
    hud->HideRunWidgets();
    EXPECT_FALSE(hud->milestoneDisplay->get_gameObject()->get_activeSelf());

    // Both head-start options come from their prefab with the balance's prices;
    // the group's timer ends with the offer and hides the group.
    ASSERT_TRUE(Alive(hud->headStartButton1.Get()));
    ASSERT_TRUE(Alive(hud->headStartButton2.Get()));
    EXPECT_EQ(hud->headStartButton1->value, Quenmoor::GameBalance::GetBoostedStat8());
    EXPECT_EQ(hud->headStartButton2->value, Quenmoor::GameBalance::GetBoostedStat9());
    EXPECT_TRUE(hud->headStartButton2->get_useSecondStat());
    ASSERT_TRUE(Alive(hud->headStartGroupAnimation.Get())) << "the head-start group has no animation";
    ASSERT_EQ(hud->headStartGroupAnimation->tweens->get_Length(), 1);
    // The offer is made for the sum of both prices, which is the amount that covers the two
    // options together.
    const int32_t both = hud->headStartButton1->value + hud->headStartButton2->value;
    hud->ShowHeadStartOffer(both);
    Frame();
    EXPECT_TRUE(hud->headStartOfferShown);
    EXPECT_TRUE(hud->headStartButton1->IsVisible());
    EXPECT_EQ(hud->headStartButton1->valueLabel->get_text()->ToUtf8(),
              std::to_string(Quenmoor::GameBalance::GetBoostedStat8()));
    // The timer is a tween, and the offer ends when it finishes. If it were not running here, the
    // group would stay on the screen, so this is checked before the wait.
    EXPECT_TRUE((*hud->headStartGroupAnimation->tweens)[0]->get_enabled()) << "the timer does not run";
    // Compares local positions within the group, so the order of the two options holds wherever
    // the group itself is placed.
    EXPECT_LT(hud->headStartButton1->get_transform()->get_localPosition().x,
              hud->headStartButton2->get_transform()->get_localPosition().x);
    // Waits in steps of 0.5 and stops as soon as the group is hidden. The limit of ten steps, 5
    // seconds of added time, turns a timer that never ends into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 10 && hud->headStartGroup->get_activeSelf(); ++i)
    {
        s_Now += 0.5;
        Frame();
    }
    EXPECT_FALSE(hud->headStartGroup->get_activeSelf()) << "the offer outlives its timer";

    // The tutorial prompts: one timed banner a step id, shown with the step's text.
    auto* prompts = zelkor::As<api::GameObject>(api::Resources::LoadByPath(Quenmoor::RunHud::PromptSetPath()));
    ASSERT_TRUE(Alive(prompts));
    // Made by hand under the HUD, and so also destroyed by hand at the end of the test.
    api::GameObject* made = Quenmoor::UITools::AddChild(hud->get_gameObject(), prompts);
    auto* set = made->GetComponent<Quenmoor::KeyedBannerSet>();
    ASSERT_TRUE(Alive(set));
    // Prepares the set's list of banners, which is counted and used right after; showing a step
    // comes after this call.
    set->Init();
    EXPECT_EQ(set->banners->get_Count(), 10);
    set->Show(3, ZSTR("Swipe up to jump"));
    // The set's current banner after the request must be a timed one, which is the kind that
    // carries the tween checked below.
    auto* shown = zelkor::As<Quenmoor::TimedBanner>(set->current.Get());
    ASSERT_TRUE(Alive(shown));
    EXPECT_TRUE(shown->get_gameObject()->get_activeSelf());
    EXPECT_EQ(shown->textLabel->get_text()->ToUtf8(), "Swipe up to jump");
    EXPECT_TRUE(Alive(shown->mainTween.Get())) << "a prompt that cannot play out stays for good";
    api::Object::DestroyNow(made);
    hud->Hide();
}

// The bank's specials tab leads into the store and the store's into the bank,
// each through its entry panel's button.
TEST_F(ShippedMenusTest, EachOfTheBankAndTheStoreLeadsIntoTheOtherFromItsSpecialsTab)
{
    struct Case
    {
        const char* from;
        const char* opens;
    };
    // The two cases are each other's mirror: the name one opens is the name the other starts from,
    // so together they show that the player can go round in both directions.
    const Case cases[] = {{"BankScreen", "Store"}, {"Store", "BankScreen"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        auto* screen = zelkor::As<Quenmoor::BankScreen>(m_Ui->OpenScreen(System::String::New(c.from), nullptr));
        Frames(2);
        ASSERT_TRUE(Alive(screen));
        screen->SelectSpecialsTab();
        Frames(2);
        // Finds the panel the tab has switched on by its active state and not by an index. It
        // stays null when no content is active, which the assertion after the loop reports.
        Quenmoor::StorePanelBase* entry = nullptr;
        for (Quenmoor::StorePanelBase* content : *screen->tabContents)
            if (Alive(content) && content->get_gameObject()->get_activeSelf())
                entry = content;
        ASSERT_TRUE(Alive(entry)) << "the tab shows no content";
        api::Transform* open = FindBelow(entry->get_transform(), "Open");
        ASSERT_NE(open, nullptr) << "the entry panel has no button";
        auto* button = open->GetComponent<Quenmoor::UIPressButton>();
        ASSERT_TRUE(Alive(button));
        Quenmoor::EventDelegate::Execute(button->onClick);
        Frames(2);
        ASSERT_TRUE(Alive(m_Ui->GetCurrent()));
        EXPECT_EQ(m_Ui->GetCurrent()->name->ToUtf8(), c.opens);
        // Closes the screen the entry led to, so the second case does not start on top of the
        // first one's result.
        m_Ui->HideMenus();
        Frame();
    }
}

// The final card makes its challenge-friends panel under itself, named for
// the score service's messages and hidden, with its list area and buttons.
TEST_F(ShippedMenusTest, TheFinalCardMakesItsChallengeFriendsPanelHidden)
{
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("UI/Cards/FinalCard")));
    ASSERT_TRUE(Alive(prefab));
    // Stands outside the interface, without it as a parent, so TearDown would not remove it and
    // the test destroys it at the end. The panel goes with it, being the card's child.
    api::GameObject* card = api::Object::Instantiate(prefab);
    auto* summary = card->GetComponent<Quenmoor::RunSummaryCard>();
    ASSERT_TRUE(Alive(summary));
    // Called with no callback before the panel is read: the card has to have made its panel by the
    // end of this call even when nobody waits for its result.
    summary->SetCallback(nullptr);
    Quenmoor::ChallengeFriendsPanel* panel = summary->challengePanel.Get();
    ASSERT_TRUE(Alive(panel)) << "the final card makes no challenge-friends panel";
    EXPECT_EQ(panel->get_transform()->get_parent(), card->get_transform());
    // The messages find their receiver by this object name, so the spelling is part of the
    // contract and a rename here would cut them off.
    EXPECT_EQ(panel->get_gameObject()->get_name()->ToUtf8(), "UIPostGameViewController");
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Alive(panel->listArea.Get()));
    EXPECT_TRUE(Alive(panel->cancelButton.Get()));
    EXPECT_TRUE(Alive(panel->friendsButton.Get()));
    api::Object::DestroyNow(card);
}

// The list reveal puts its item's model on its own layer. Drawn by a camera
// before the interface's, the backdrop would cover it; the interface's own
// camera draws it in its opaque pass, so the sprites behind it fail their
// depth test, and no other camera of the interface draws it.
TEST_F(ShippedMenusTest, TheListRevealsModelLayerIsDrawnByTheInterfacesCamera)
{
    // A culling mask holds one bit per layer, so layer n is drawn by a camera whose mask has the
    // bit 1 << n. The constant comes from the screen itself, so the test follows it if the layer
    // is moved.
    const int32_t layerBit = 1 << Quenmoor::RewardListRevealScreen::kViewLayer;
    api::Transform* ui = FindBelow(m_Interface->get_transform(), "UICamera");
    ASSERT_NE(ui, nullptr);
    auto* uiCamera = ui->GetComponent<api::Camera>();
    ASSERT_TRUE(Alive(uiCamera));
    EXPECT_NE(uiCamera->get_cullingMask() & layerBit, 0);
    // Asks for inactive cameras too, so a camera that is switched off now but could be switched on
    // later must leave the layer alone as well.
    auto* cameras = m_Interface->GetComponentsInChildren<api::Camera>(true);
    for (int32_t i = 0; cameras && i < cameras->get_Length(); ++i)
    {
        api::Camera* camera = (*cameras)[i];
        // The interface's own camera is the one that should have the bit and was checked above;
        // the others must all have it clear.
        if (camera == uiCamera)
            continue;
        EXPECT_EQ(camera->get_cullingMask() & layerBit, 0) << camera->get_gameObject()->get_name()->ToUtf8();
    }
}

// A character's card in the shipped store shows its model: a live renderer
// standing inside the card's frame at a size the player sees, on a layer an
// interface camera draws, in front of the card's frame.
TEST_F(ShippedMenusTest, TheCharacterStoresCardShowsItsModelInsideTheCardWhereACameraDrawsIt)
{
    Quenmoor::GameDataManager* data = Quenmoor::GameDataManager::instance;
    // Marks the data as loaded by hand, with an empty catalogue and one item, in place of the real
    // loading. The store has to find its character in exactly this state.
    data->isInitialized = true;
    data->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
    auto* item = zelkor::New<Quenmoor::ContentItem>();
    // Id 0 ties the pieces together: the content item here and the catalogue object installed
    // below under the same number.
    item->contentId = 0;
    data->saveData->keyedEntries->Add(item);
    // Comes after the item has been added to the save, as the profile's default items are made
    // from the content that is known by then.
    Quenmoor::GameDataManager::localProfile->CreateDefaultOwnedItems();
    // A runner shaped as the shipped ones: a body 1.8 high standing on its pivot.
    auto* model = zelkor::New<api::GameObject>(ZSTR("Model"));
    // The body is a child and not the model itself, so the model's origin stays at its feet. A
    // centre at 0.9 with a height of 1.8 reaches from 0.9 - 0.9 = 0 to 0.9 + 0.9 = 1.8.
    auto* body = zelkor::New<api::GameObject>(ZSTR("Body"));
    body->get_transform()->SetParent(model->get_transform(), false);
    body->get_transform()->set_localPosition(api::Vector3(0, 0.9f, 0));
    body->get_transform()->set_localScale(api::Vector3(0.6f, 1.8f, 0.6f));
    body->AddComponent<api::MeshFilter>()->set_mesh(
        zelkor::As<api::Mesh>(api::Resources::LoadByPath(ZSTR("Meshes/Box"))));
    body->AddComponent<api::MeshRenderer>()->set_sharedMaterial(
        zelkor::As<api::Material>(api::Resources::LoadByPath(ZSTR("Materials/Chaser"))));
    // The source stands switched off, like a prefab, and does not appear in the scene. The card
    // has to switch its own copy on, which the visibility check below looks for.
    model->SetActive(false);
    auto* prefab = zelkor::New<api::GameObject>(ZSTR("CataloguePrefab"));
    auto* variant = zelkor::New<Quenmoor::CatalogueVariant>();
    variant->variantName = ZSTR("Plain");
    variant->variantModel = model;
    prefab->AddComponent<Quenmoor::CatalogueObject>()->variants->Add(variant);
    data->InstallCatalogueObject(0, prefab);

    Quenmoor::ManagedScreen* store = m_Ui->OpenScreen(ZSTR("CharacterStore"), nullptr);
    Frames(3);
    ASSERT_TRUE(Alive(store));
    Quenmoor::CharacterCard* card = store->GetComponentInChildren<Quenmoor::CharacterCard>();
    ASSERT_TRUE(Alive(card));
    // The card's own copy of the model. Reading the renderer from it and not from the source is
    // what makes the checks speak for what the player sees.
    ASSERT_TRUE(Alive(card->currentPreview.Get())) << "no model instantiated on the card";
    auto* renderer = card->currentPreview->GetComponentInChildren<api::Renderer>();
    ASSERT_TRUE(Alive(renderer));
    api::Transform* frame = FindBelow(card->get_transform(), "Frame");
    ASSERT_NE(frame, nullptr);
    auto* frameSprite = frame->GetComponent<Quenmoor::UIAtlasSprite>();
    // The last enabled interface camera whose mask holds the layer: what it
    // draws covers what earlier cameras drew (it clears their depth).
    auto* cameras = m_Interface->GetComponentsInChildren<api::Camera>(false);
    // Finds the camera of the greatest depth among those that are enabled and hold the layer; at
    // equal depth the first one found stays. With cameras of depth 0 and 2 both drawing the layer,
    // the one of depth 2 is returned, and null when none draws it.
    const auto drawnBy = [cameras](int32_t layer) -> api::Camera* {
        api::Camera* last = nullptr;
        for (int32_t i = 0; cameras && i < cameras->get_Length(); ++i)
        {
            api::Camera* camera = (*cameras)[i];
            if (camera->get_enabled() && (camera->get_cullingMask() & (1 << layer)) != 0 &&
                (!last || camera->get_depth() > last->get_depth()))
                last = camera;
        }
        return last;
    };
    // Used twice, once after opening and once after a redraw, on the same renderer and frame. A
    // fatal assertion in here leaves this check alone, so the second run still takes place.
    const auto expectShown = [&] {
        EXPECT_TRUE(renderer->get_gameObject()->get_activeInHierarchy());
        const api::Bounds bounds = renderer->get_bounds();
        // The world bounds are brought into the frame's own space, where its sprite's width and
        // height are measured. The limits below are thus half the width and height on each side of
        // the frame's origin, whatever scale the card has.
        const api::Vector3 low = frame->InverseTransformPoint(bounds.get_min());
        const api::Vector3 high = frame->InverseTransformPoint(bounds.get_max());
        const float halfWidth = frameSprite->get_width() * 0.5f;
        const float halfHeight = frameSprite->get_height() * 0.5f;
        // At least three tenths of the frame's height. Being inside the frame is not enough, since
        // a model shrunk to a point would pass the four limits below.
        EXPECT_GE(high.y - low.y, frameSprite->get_height() * 0.3f) << "the model is too small to see";
        EXPECT_GE(low.x, -halfWidth);
        EXPECT_LE(high.x, halfWidth);
        EXPECT_GE(low.y, -halfHeight);
        EXPECT_LE(high.y, halfHeight);
        const int32_t layer = renderer->get_gameObject()->get_layer();
        api::Camera* modelCamera = drawnBy(layer);
        // The frame's camera is looked up in the same way, since the two may be on different
        // layers and what counts is which of their cameras draws later.
        api::Camera* frameCamera = drawnBy(frame->get_gameObject()->get_layer());
        ASSERT_NE(modelCamera, nullptr) << "no interface camera draws the model's layer " << layer;
        ASSERT_NE(frameCamera, nullptr);
        // One camera keeps the model in front by the sprites' depth test.
        if (modelCamera != frameCamera)
        {
            // With two cameras the later one covers the earlier, so the model's has to have the
            // greater depth.
            EXPECT_GT(modelCamera->get_depth(), frameCamera->get_depth()) << "the card is drawn over the model";
        }
    };
    {
        SCOPED_TRACE("opened");
        expectShown();
    }
    // A redraw of the card (a purchase, a reload) puts its parts on its own
    // layers again.
    card->Refresh(false);
    // The redraw gets its frame before the second check, so the layers compared are those the card
    // ends up with.
    Frame();
    {
        SCOPED_TRACE("redrawn");
        expectShown();
    }

    m_Ui->HideMenus();
    Frame();
    // The catalogue object and its model are made outside the interface, so they are destroyed
    // here, after the menus are closed and the card has stopped showing its copy.
    api::Object::DestroyNow(prefab);
    api::Object::DestroyNow(model);
}

// The back key, from the window's Escape through the runner's input and the
// manager's hook to the current screen, leaves every screen with a back
// button as its button does: the player lands on the screen it came from.
// Edited quality settings are not left at once: the key asks, as the
// button does, and asked again it only closes the question.
TEST_F(ShippedMenusTest, TheBackKeyLeavesEachScreenWithABackButtonForTheScreenItCameFrom)
{
    // The quality level saved, as a first start does: the settings ask nothing.
    Quenmoor::GameDataManager::instance->saveData->qualityLevel = Quenmoor::QualityPresets::ClassifyDevice()->level;
    auto* inputObject = zelkor::New<api::GameObject>(ZSTR("RunnerInput"));
    auto* input = inputObject->AddComponent<Quenmoor::AxisTouchInput>();
    Frame();
    // Connects the manager to this input's back key; the call with false at the end undoes it.
    // Without the hook the key would reach the input and go no further.
    m_Ui->HookBackKey(input, true);
    // One whole press: down for one frame, then up. The release matters, since a key that stays
    // down would not count as a new press the next time, and the two frames after it let the
    // screens change.
    const auto pressBack = [] {
        GetInputManager()->SetKeyState(Quenmoor::TouchInput::kEscapeKey, true);
        Frame();
        GetInputManager()->SetKeyState(Quenmoor::TouchInput::kEscapeKey, false);
        Frames(2);
    };
    // Gives a readable word when no screen is open, so a back key that closed too much shows up in
    // the failure message instead of following a null pointer.
    const auto currentName = [this] {
        Quenmoor::ManagedScreen* current = m_Ui->GetCurrent();
        return Alive(current) ? current->name->ToUtf8() : std::string("(none)");
    };
    // Opened over the main menu and, unless it is the main menu, the screen
    // the player reaches it from.
    const auto openOver = [this](const char* from, const char* screen) {
        m_Ui->HideMenus();
        Frame();
        m_Ui->OpenScreen(ZSTR("MainMenu"), nullptr);
        if (std::string(from) != "MainMenu")
            m_Ui->OpenScreen(System::String::New(from), nullptr);
        Quenmoor::ManagedScreen* opened = m_Ui->OpenScreen(System::String::New(screen), nullptr);
        Frames(2);
        return opened;
    };
    struct Case
    {
        const char* from;
        const char* screen;
    };
    // Each pair is a screen and the one it must return to. Some lead back to the main menu and
    // others, such as Credits under Settings, to a screen in between, so a key that simply went to
    // the main menu would fail.
    const Case cases[] = {
        {"MainMenu", "Settings"},        {"Settings", "Credits"},    {"Settings", "Stats"},
        {"Settings", "Quality"},         {"MainMenu", "Profile"},    {"MainMenu", "DailyObjectives"},
        {"Store", "CharacterStore"},     {"MainMenu", "Challenges"}, {"MainMenu", "SelectedItem"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        Quenmoor::ManagedScreen* opened = openOver(c.from, c.screen);
        ASSERT_TRUE(Alive(opened));
        // Checked before the press: if the wrong screen were current, the result afterwards would
        // say nothing about the back key.
        ASSERT_EQ(currentName(), c.screen);
        // An open question would take the key for itself, and the press would close it instead of
        // leaving the screen.
        ASSERT_FALSE(m_Ui->messagePopup->get_gameObject()->get_activeInHierarchy()) << "a question over the screen";
        pressBack();
        EXPECT_EQ(currentName(), c.from) << "the back key left the player elsewhere";
        // The current name alone could be right while the old screen is still drawn on top, so its
        // object is checked as well.
        EXPECT_FALSE(opened->get_gameObject()->get_activeInHierarchy()) << "the screen is still up";
    }

    auto* quality = zelkor::As<Quenmoor::QualitySettingsScreen>(openOver("Settings", "Quality"));
    ASSERT_TRUE(Alive(quality));
    // One edit is enough to make the screen's settings differ from the saved ones, which is what
    // turns the next press into a question.
    quality->CycleTextureLimit();
    pressBack();
    Quenmoor::MessagePopup* popup = m_Ui->messagePopup.Get();
    ASSERT_TRUE(Alive(popup));
    ASSERT_TRUE(popup->get_gameObject()->get_activeInHierarchy()) << "edited settings left without the question";
    EXPECT_EQ(popup->titleLabel->get_text()->ToUtf8(), "Quality settings");
    // The question lies over the screen and does not replace it, so the manager still names the
    // quality settings as the current one.
    EXPECT_EQ(currentName(), "Quality");
    // This press goes to the question. It must close that and nothing else: the screen stays
    // current, so the player can still choose what to do with the edits.
    pressBack();
    EXPECT_FALSE(popup->get_gameObject()->get_activeInHierarchy());
    EXPECT_EQ(currentName(), "Quality") << "the question's back is neither discard nor apply";

    // Unhooked before the input's object is destroyed, so the manager is not left tied to an input
    // that is gone.
    m_Ui->HookBackKey(input, false);
    api::Object::DestroyNow(inputObject);
    m_Ui->HideMenus();
    Frame();
}

} // namespace
