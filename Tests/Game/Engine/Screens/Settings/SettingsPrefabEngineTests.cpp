// The settings, quality settings, developer and prize wheel screens from
// their shipped prefabs on the OpenGL ES 3 device, headless: every reference
// the prefabs set is found, a showing fills the controls (the quality row
// made from its item prefab as the selector enables), and the wheel's own
// tweens carry it from its fade-in through the arming to the wait for a fling.
#include "Classes/EngineRegistration.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Menus/PrizeWheelScreen.h"
#include "Game/Screens/Menus/QualityLevelSelector.h"
#include "Game/Screens/Menus/SettingsControls.h"
#include "Game/Screens/Menus/WheelTuning.h"
#include "Game/Screens/Settings/DeveloperScreen.h"
#include "Game/Screens/Settings/QualitySettingsScreen.h"
#include "Game/Screens/Settings/SettingsScreen.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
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
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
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

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The game's UI content the screens stand on, the menu header and the screens.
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
    "resources/UI/MenuHeader.json",
    "resources/UI/Settings/SettingsScreen.json",
    "resources/UI/Settings/QualityLevelItem.json",
    "resources/UI/Settings/QualitySettingsScreen.json",
    "resources/UI/Settings/DeveloperScreen.json",
    "resources/UI/Debug/TrackSectionDebugView.json",
    "resources/UI/Menus/PrizeWheel.json",
    "resources/UI/Menus/WheelReel.json",
};

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

std::string Text(Quenmoor::UILabel* label)
{
    return label && label->get_text() ? label->get_text()->ToUtf8() : std::string("<none>");
}

// Starts the player once for all the tests here and gives each test a data manager of its own. The
// screens read their values from that manager's save data, so a test writes to Save() first and
// makes its screen afterwards.
class SettingsPrefabTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        Compile();
        // Compile's fatal assertions end only Compile itself, so its failure is checked here
        // before the player starts.
        if (::testing::Test::HasFatalFailure())
            return;
        SetTimeSinceStartupSource([] { return s_Now; });
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        Frame();
        // Reached only when every step above went through. SetUp asserts on it, so a failed start
        // stops each test right away.
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        DestroyPlayerGraphicsDevice();
        Suite::TearDownTestSuite();
    }
    static void Compile()
    {
        gameengine::CompileScreensContent(s_Engine, "test_game_settings_screens_engine", kGameSources);
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        // A fresh manager per test keeps volumes or a quality level set by one test out of the
        // next. Save data is added only when the manager has none, so Save() can be used without a
        // null check.
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        if (!Quenmoor::GameDataManager::GetSaveData())
            Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
    }
    void TearDown() override
    {
        // The screens go first and a frame runs while the data manager is still in place. Only
        // then is the instance cleared, so nothing that runs during the destruction finds it
        // missing.
        for (api::GameObject* made : m_Made)
            if (made && made->IsAlive())
                api::Object::DestroyNow(made);
        m_Made.clear();
        Frame();
        Quenmoor::UIDrawCall::ReleaseEverything();
        Quenmoor::GameDataManager::instance = nullptr;
        // The wheel test adds prizes to a table shared by the whole process, and they would still
        // be there for a later test.
        Quenmoor::WheelTuning::ResetForTests();
    }
    Quenmoor::SaveData* Save() { return Quenmoor::GameDataManager::GetSaveData(); }

    // The screen made from its prefab under the scene's popups.
    template <class Screen> Screen* MakeScreen(const char* path)
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
        EXPECT_TRUE(Alive(prefab)) << path;
        if (!Alive(prefab))
            return nullptr;
        api::GameObject* made = Quenmoor::UITools::AddChild(api::GameObject::Find(ZSTR("Popups")), prefab);
        m_Made.push_back(made);
        return made->GetComponent<Screen>();
    }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    std::vector<api::GameObject*> m_Made;
};

TEST_F(SettingsPrefabTest, TheSettingsPrefabFillsItsControlsAndItsQualityRowOnShowing)
{
    // Set before the screen exists, as the controls are filled from the save data. The two volumes
    // differ, so sliders that were swapped would be noticed.
    Save()->musicVolume = 0.25f;
    Save()->effectsVolume = 0.75f;
    Save()->pieceHintsEnabled = false;
    Save()->qualityLevel = 1;
    auto* screen = MakeScreen<Quenmoor::SettingsScreen>("UI/Settings/SettingsScreen");
    ASSERT_TRUE(Alive(screen));
    // Only references the prefab itself sets. The sliders musicSlider and effectsSlider are left
    // out here and checked after OnLoaded and Enter have run.
    const std::vector<api::Object*> parts = {screen->scrollView.Get(),          screen->musicSliderObject.Get(),
                                             screen->effectsSliderObject.Get(), screen->spareObject.Get(),
                                             screen->tutorialToggle.Get(),      screen->hiddenComponent.Get(),
                                             screen->hiddenObject.Get(),        screen->serviceIcon.Get()};
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(Alive(parts[i])) << i;
    screen->OnLoaded();
    screen->Enter(nullptr);
    ASSERT_TRUE(Alive(screen->musicSlider.Get()) && Alive(screen->effectsSlider.Get()));
    EXPECT_FLOAT_EQ(screen->musicSlider->bar->get_value(), 0.25f);
    EXPECT_FLOAT_EQ(screen->effectsSlider->bar->get_value(), 0.75f);
    // Follows pieceHintsEnabled, which was saved as false. Both the state and the sprite are
    // checked, because a toggle could hold the right state and still draw the wrong picture.
    EXPECT_FALSE(screen->tutorialToggle->state);
    EXPECT_EQ(screen->tutorialToggle->stateSprite->get_spriteName()->ToUtf8(), "switch_off");
    EXPECT_FALSE(screen->hiddenObject->get_activeSelf());
    // Gives the enabled selector time to make its row before its items are read.
    Frames(2);

    // The selector made its row when it was enabled: four items, level 1 lit.
    auto* selector = screen->get_gameObject()->GetComponentInChildren<Quenmoor::QualityLevelSelector>();
    ASSERT_TRUE(Alive(selector));
    ASSERT_EQ(selector->items->get_Length(), 4);
    // Collects one digit per item, so a failure shows the whole row at once. Saved level 1 gives
    // "1100": items 0 and 1 are lit, like a bar filled up to the level.
    std::string lit;
    for (int32_t i = 0; i < 4; ++i)
    {
        Quenmoor::QualityLevelItem* item = (*selector->items)[i];
        ASSERT_TRUE(Alive(item)) << i;
        lit += item->onObject->get_activeSelf() ? '1' : '0';
    }
    EXPECT_EQ(lit, "1100");
    EXPECT_EQ(Text((*selector->items)[0]->label.Get()), "Fast");
    EXPECT_EQ(Text((*selector->items)[3]->label.Get()), "Best");
}

// Opens the screen without touching a control and checks that each option shows a value and has
// its handler.
TEST_F(SettingsPrefabTest, TheQualityPrefabShowsEveryOptionAndItsScaleBar)
{
    auto* screen = MakeScreen<Quenmoor::QualitySettingsScreen>("UI/Settings/QualitySettingsScreen");
    ASSERT_TRUE(Alive(screen));
    ASSERT_TRUE(Alive(screen->pixelLightBar.Get()) && Alive(screen->lodBiasBar.Get()) &&
                Alive(screen->effectAmountBar.Get()) && Alive(screen->lodBiasLabel.Get()));
    screen->Enter(nullptr);
    screen->Open(nullptr);
    Quenmoor::QualityProfile* current = Quenmoor::DeviceSettings::GetCurrent();
    Quenmoor::UIPressButton* buttons[] = {
        screen->anisotropicButton.Get(),  screen->textureLimitButton.Get(), screen->textureFilterButton.Get(),
        screen->blendWeightsButton.Get(), screen->runnerDetailButton.Get(), screen->effectDetailButton.Get(),
        screen->trackDetailButton.Get(),  screen->worldDetailButton.Get(),  screen->extraDetailButton.Get()};
    for (int32_t i = 0; i < 9; ++i)
    {
        ASSERT_TRUE(Alive(buttons[i])) << i;
        // Each option button carries its text in a child named Value. Renaming that child in the
        // prefab breaks this lookup.
        auto* value = buttons[i]->get_transform()->Find(ZSTR("Value"))->GetComponent<Quenmoor::UILabel>();
        EXPECT_NE(Text(value), "") << i;
        // Exactly one handler after both Enter and Open. A second one would make a single press
        // step the option twice.
        EXPECT_EQ(buttons[i]->onClick->get_Count(), 1) << i;
    }
    // The bar runs from 0 to 1 over a bias of 0.1 to 2.0. The 0.30 on the label stands at (0.3 -
    // 0.1) / 1.9, about 0.105, and a bias of 2.0 would fill the bar.
    EXPECT_FLOAT_EQ(screen->lodBiasBar->get_value(), (current->lodBias - 0.1f) / 1.9f);
    EXPECT_EQ(Text(screen->lodBiasLabel->label.Get()), "0.30");
    EXPECT_NE(screen->pixelLightBar->onReleased, nullptr);
}

// Works on the handlers that Enter binds, so the clicks need no input events.
TEST_F(SettingsPrefabTest, TheDeveloperPrefabBindsItsQualityButtonAndItsFourPages)
{
    auto* screen = MakeScreen<Quenmoor::DeveloperScreen>("UI/Settings/DeveloperScreen");
    ASSERT_TRUE(Alive(screen));
    screen->Enter(nullptr);
    // Runs the button's handlers directly, as a click would. The two labels are read after it.
    Quenmoor::EventDelegate::Execute(screen->qualityButton->onClick);
    // The current profile's runner detail and effect detail, by name.
    EXPECT_EQ(Text(screen->runnerDetailLabel.Get()), "None");
    EXPECT_EQ(Text(screen->effectDetailLabel.Get()), "Off");
    ASSERT_NE(screen->pageButtons, nullptr);
    ASSERT_EQ(screen->pageButtons->get_Length(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*screen->pageButtons)[i]->onClick->get_Count(), 1) << i;
}

TEST_F(SettingsPrefabTest, TheWheelPrefabFadesInAndArmsOnItsOwnTweens)
{
    // The prizes have to be in the table before the wheel is made: its slices are counted below
    // before Enter is called, one for each of the four prizes.
    auto* prizes = Quenmoor::WheelTuning::GetPrizes();
    for (int32_t kind = 0; kind < 4; ++kind)
        prizes->Add(Quenmoor::WheelPrize::Make(kind, ZSTR("Prize"), 10.0f, 1));
    auto* wheel = MakeScreen<Quenmoor::PrizeWheelScreen>("UI/Menus/PrizeWheel");
    ASSERT_TRUE(Alive(wheel));
    EXPECT_FLOAT_EQ(wheel->visibleHeight, 0.4375f);
    ASSERT_NE(wheel->slices, nullptr);
    EXPECT_EQ(wheel->slices->get_Length(), 4);
    wheel->Enter(nullptr);
    // Half a second of fade-in, half a second of arming, a frame each to
    // change state.
    Frames(75);
    EXPECT_EQ(wheel->currentState, 2);
    EXPECT_TRUE(wheel->dragHint->get_gameObject()->get_activeSelf());
    // Full alpha shows that the fade-in ran to its end and was not cut off by the change of state.
    EXPECT_FLOAT_EQ(wheel->mainPanel->get_alpha(), 1.0f);
}

} // namespace
