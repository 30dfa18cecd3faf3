// The credits, statistics, set preview, plain menu and empty panel screens
// from their shipped prefabs on the OpenGL ES 3 device, headless: every
// reference the prefabs set is found, the credits list is built from the
// shipped credits text through the resources, the set preview's picker
// makes its rows from its own template and offers the set its prefab lists,
// a region's item icon draws a glyph of the shipped atlas page, the about
// screen links to the how-to-play card, whose close leaves it, and the
// character store's information panel is hidden by its OK button's list.
#include "Classes/EngineRegistration.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Characters/CharacterStoreScreen.h"
#include "Game/Screens/Menus/ContentScreen.h"
#include "Game/Screens/Menus/CreditsScreen.h"
#include "Game/Screens/Menus/LeavingPanelScreen.h"
#include "Game/Screens/Menus/MinorMenuClasses.h"
#include "Game/Screens/Menus/SetPreviewTestScreen.h"
#include "Game/Screens/Menus/StatsScreen.h"
#include "Game/Screens/Widgets/ItemEntryText.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Screens/Widgets/PickerList.h"
#include "Game/Services/Core/Json.h"
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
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

// The game's UI content the screens stand on, the menu header, the credits
// text and the screens with their rows.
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
    "text/credits.json",
    "resources/UI/Menus/Credits.json",
    "resources/UI/Menus/CreditsSectionHeader.json",
    "resources/UI/Menus/CreditsEntryRow.json",
    "resources/UI/Menus/CreditsGroupHeader.json",
    "resources/UI/Menus/CreditsNameRow.json",
    "resources/UI/Menus/Statistics.json",
    "resources/UI/Menus/SetPreviewTest.json",
    "resources/UI/Menus/PlainMenu.json",
    "resources/UI/Menus/EmptyPanel.json",
    "resources/UI/CharacterStore.json",
    "resources/UI/Atlases/IconAtlas.json",
    "resources/UI/Atlases/IconAtlasExtra.json",
};

// Leaves the decision to the engine's bool conversion, so a pointer that isn't null can still be
// reported as not alive.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

std::string Text(Quenmoor::UILabel* label)
{
    return label && label->get_text() ? label->get_text()->ToUtf8() : std::string("<none>");
}

// Frame, s_Engine, s_Now and s_Started come from gameengine::Suite. The engine is shared by the
// tests of the suite, while the save data holder and the instances in m_Made are renewed for each
// test.
class MenusPrefabTest : public gameengine::Suite
{
protected:
    // Content is compiled first, then the clock is installed, the player started and the first
    // scene loaded and run for one frame. s_Started becomes true only after all of that, and SetUp
    // refuses to run a test without it.
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        Compile();
        // A fatal assertion inside Compile returns from the function it stands in, so the failure
        // has to be asked for here. Without the check the player would be started on content that
        // was not built.
        if (::testing::Test::HasFatalFailure())
            return;
        SetTimeSinceStartupSource([] { return s_Now; });
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        Frame();
        s_Started = true;
    }
    // This function hides the base class's static one of the same name, so the base version must
    // be called explicitly. The graphics device is destroyed before it runs.
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        DestroyPlayerGraphicsDevice();
        Suite::TearDownTestSuite();
    }
    static void Compile()
    {
        gameengine::CompileScreensContent(s_Engine, "test_game_menus_screens_engine", kGameSources);
    }

    // The statics are reset before the new manager is installed, so the reset can't disturb it.
    // The instance has to be in place before the save data is looked at, because the missing data
    // is written through it.
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        if (!Quenmoor::GameDataManager::GetSaveData())
            Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
    }
    // The instances are destroyed first, then one frame runs while the data manager still exists,
    // and only then are the draw calls released and the manager dropped. The IsAlive test skips
    // objects that are already gone.
    void TearDown() override
    {
        for (api::GameObject* made : m_Made)
            if (made && made->IsAlive())
                api::Object::DestroyNow(made);
        m_Made.clear();
        Frame();
        Quenmoor::UIDrawCall::ReleaseEverything();
        Quenmoor::GameDataManager::instance = nullptr;
    }
    Quenmoor::SaveData* Save() { return Quenmoor::GameDataManager::GetSaveData(); }

    // The screen made from its prefab under the scene's popups.
    template <class Screen> Screen* MakeScreen(const char* path)
    {
        // The path leaves out both the resources folder and the extension, so "UI/Menus/Credits"
        // is the entry resources/UI/Menus/Credits.json of kGameSources.
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
        EXPECT_TRUE(Alive(prefab)) << path;
        if (!Alive(prefab))
            return nullptr;
        // The instance is recorded before its component is looked up, so TearDown removes it even
        // when the prefab doesn't carry the expected screen. In that case the caller's Alive check
        // reports the problem.
        api::GameObject* made = Quenmoor::UITools::AddChild(api::GameObject::Find(ZSTR("Popups")), prefab);
        m_Made.push_back(made);
        return made->GetComponent<Screen>();
    }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Takes the base class so that different screens can share it. Both callers read the title
    // after OnLoaded.
    static Quenmoor::UILabel* HeaderTitle(Quenmoor::MenuScreenBase* screen) { return screen->headerTitleLabel.Get(); }

    std::vector<api::GameObject*> m_Made;
};

TEST_F(MenusPrefabTest, TheCreditsPrefabBuildsItsListFromTheShippedText)
{
    auto* screen = MakeScreen<Quenmoor::CreditsScreen>("UI/Menus/Credits");
    ASSERT_TRUE(Alive(screen));
    ASSERT_TRUE(Alive(screen->scroller.Get()) && Alive(screen->rowTable.Get()));
    // The four row prefabs are checked before OnLoaded because the list is built from them. A
    // missing reference then shows up as a failed assertion here and not in the middle of the
    // build.
    ASSERT_TRUE(Alive(screen->sectionHeaderPrefab.Get()) && Alive(screen->entryRowPrefab.Get()) &&
                Alive(screen->groupHeaderPrefab.Get()) && Alive(screen->nameRowPrefab.Get()));
    screen->OnLoaded();
    api::Transform* rows = screen->rowTable->get_transform();
    // The count and the rows at 0, 1 and 15 follow the shipped credits text. Adding, removing or
    // moving an entry in text/credits.json means adjusting these numbers too.
    ASSERT_EQ(rows->get_childCount(), 20);
    EXPECT_EQ(Text(rows->GetChild(0)->GetComponent<Quenmoor::UILabel>()), "GAME DESIGN");
    EXPECT_EQ(Text(rows->GetChild(1)->GetComponent<Quenmoor::UILabel>()), "Mira Ostrand");
    EXPECT_EQ(Text(rows->GetChild(15)->GetComponent<Quenmoor::UILabel>()), "With thanks to");
    EXPECT_EQ(Text(HeaderTitle(screen)), "Credits");
    // Entering with a null context is a case the screen must accept. The two frames then let it
    // update, and it must still be active afterwards.
    screen->Enter(nullptr);
    Frames(2);
    EXPECT_TRUE(screen->get_gameObject()->get_activeSelf());
}

TEST_F(MenusPrefabTest, TheStatisticsPrefabSetsEveryLabel)
{
    auto* screen = MakeScreen<Quenmoor::StatsScreen>("UI/Menus/Statistics");
    ASSERT_TRUE(Alive(screen));
    EXPECT_TRUE(Alive(screen->headlineLabel.Get()) && Alive(screen->scroller.Get()));
    // Goes through the screen's indexed accessor from 0 to kStatCount - 1, so a larger kStatCount
    // extends the check by itself, and the streamed index tells which label is unset.
    for (int32_t i = 0; i < Quenmoor::StatsScreen::kStatCount; ++i)
        EXPECT_TRUE(Alive(screen->StatLabel(i))) << i;
    EXPECT_TRUE(Alive(screen->extraStatLabel.Get()) && Alive(screen->gameDataTextLabel.Get()) &&
                Alive(screen->spareLabel.Get()));
    screen->OnLoaded();
    EXPECT_EQ(Text(HeaderTitle(screen)), "Statistics");
}

TEST_F(MenusPrefabTest, TheSetPreviewPrefabsPickerMakesItsRowsFromItsTemplate)
{
    auto* screen = MakeScreen<Quenmoor::SetPreviewTestScreen>("UI/Menus/SetPreviewTest");
    ASSERT_TRUE(Alive(screen));
    ASSERT_TRUE(Alive(screen->returnButton.Get()) && Alive(screen->textModeRoot.Get()) &&
                Alive(screen->textScroller.Get()) && Alive(screen->textRowTable.Get()) &&
                Alive(screen->textRowPrefab.Get()) && Alive(screen->setModeRoot.Get()) &&
                Alive(screen->setPicker.Get()) && Alive(screen->previewObject.Get()));
    Quenmoor::UIPressButton* buttons[] = {screen->setButton1.Get(), screen->setButton2.Get(), screen->setButton3.Get(),
                                          screen->setButton4.Get(), screen->setButton5.Get()};
    for (Quenmoor::UIPressButton* button : buttons)
        EXPECT_TRUE(Alive(button));
    // The array is checked for null and for its length before the loop, so an empty array can't
    // pass by giving the loop nothing to visit.
    ASSERT_NE(screen->cells, nullptr);
    ASSERT_EQ(screen->cells->get_Length(), 5);
    for (api::Transform* cell : *screen->cells)
        EXPECT_TRUE(Alive(cell));

    Quenmoor::PickerList* picker = screen->setPicker.Get();
    ASSERT_TRUE(Alive(picker->rowTemplate.Get()) && Alive(picker->rowGrid.Get()) && Alive(picker->rowCenterer.Get()));
    // The template must be inactive both before and after Fill. Otherwise it would show up as an
    // extra row that belongs to no text.
    EXPECT_FALSE(picker->rowTemplate->get_activeSelf());
    auto* texts = System::Array<System::String*>::New(3);
    (*texts)[0] = ZSTR("1: Hat");
    (*texts)[1] = ZSTR("2: Cape");
    (*texts)[2] = ZSTR("3: Crown");
    // Index 1 is the chosen row: of the three texts, "2: Cape" must be highlighted and the rows at
    // 0 and 2 must not be.
    picker->Fill(texts, 1, nullptr);
    ASSERT_EQ(picker->rows->Count(), 3);
    // The rows list and the grid's children are counted separately. Exactly three children leaves
    // no room for the template or for a leftover row inside the grid.
    ASSERT_EQ(picker->rowGrid->get_transform()->get_childCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        Quenmoor::PickerListRow* row = (*picker->rows)[i].Get();
        ASSERT_TRUE(Alive(row) && Alive(row->rowLabel.Get()) && Alive(row->highlight.Get())) << i;
        EXPECT_EQ(Text(row->rowLabel.Get()), (*texts)[i]->ToUtf8());
        EXPECT_EQ(row->highlight->get_gameObject()->get_activeSelf(), i == 1) << i;
    }
    EXPECT_FALSE(picker->rowTemplate->get_activeSelf());
    Frames(2);
}

TEST_F(MenusPrefabTest, TheShippedSetPreviewOffersTheCanyonLanternInItsSetMode)
{
    auto* screen = MakeScreen<Quenmoor::SetPreviewTestScreen>("UI/Menus/SetPreviewTest");
    ASSERT_TRUE(Alive(screen));
    auto* context = Dravik::JsonObject::New();
    // The key is added with a null value, so its presence alone has to switch the screen to set
    // mode.
    context->Add(Quenmoor::SetPreviewTestScreen::SetModeKey(), nullptr);
    screen->Enter(context);
    Quenmoor::PickerList* picker = screen->setPicker.Get();
    // The single row comes from the prefab's own list of sets, since the test supplies no texts.
    // It must also be highlighted straight away, without a press.
    ASSERT_EQ(picker->rows->Count(), 1);
    Quenmoor::PickerListRow* row = (*picker->rows)[0].Get();
    ASSERT_TRUE(Alive(row));
    EXPECT_EQ(Text(row->rowLabel.Get()), "5: Canyon Lantern");
    EXPECT_TRUE(row->highlight->get_gameObject()->get_activeSelf());
    Frames(2);
}

// A region's item icon (a content catalogue entry) takes its sprite from the
// icon's second atlas; each region's sprite is a glyph of the atlas page,
// not its white cell, which would draw a white box where the icon belongs.
TEST_F(MenusPrefabTest, ARegionsItemIconDrawsAGlyphOfTheAtlasPageNotItsWhiteCell)
{
    for (int32_t region = 0; region < 4; ++region)
    {
        // The icon is built on a bare object instead of a prefab. The sprite is added before the
        // ItemIcon, so it is already there when Setup runs.
        auto* object = zelkor::New<api::GameObject>(ZSTR("RegionIcon"));
        m_Made.push_back(object);
        auto* sprite = object->AddComponent<Quenmoor::UIAtlasSprite>();
        auto* icon = object->AddComponent<Quenmoor::ItemIcon>();
        icon->Setup(zelkor::New<Quenmoor::IconItemRecord>(Quenmoor::ItemIcon::kKindCatalogueEntry, region, nullptr,
                                                          nullptr, 0),
                    region, 50, -1, 5, 1.0f, false, nullptr, nullptr);
        // Atlas and sprite name are read back from the sprite, so the checks below judge what
        // Setup chose for this region.
        Quenmoor::UIAtlas* atlas = sprite->get_atlas();
        ASSERT_TRUE(Alive(atlas)) << region;
        EXPECT_EQ(atlas->get_gameObject()->get_name()->ToUtf8(), "IconAtlasExtra") << region;
        Quenmoor::UISpriteRecord* cell = atlas->GetSprite(sprite->get_spriteName());
        ASSERT_NE(cell, nullptr) << region;
        // The white cell lies in the corner where x and y are both below 16. A cell at (0, 0)
        // fails, while one at (16, 0) or (0, 16) passes because one coordinate is enough to be
        // outside it.
        EXPECT_TRUE(cell->x >= 16 || cell->y >= 16) << region << ": the white cell";
        EXPECT_EQ(cell->width, 32) << region;
        EXPECT_EQ(cell->height, 32) << region;
    }
}

TEST_F(MenusPrefabTest, ThePlainMenuAndTheEmptyPanelAreFoundByType)
{
    auto* plain = MakeScreen<Quenmoor::PlainMenuScreen>("UI/Menus/PlainMenu");
    ASSERT_TRUE(Alive(plain));
    plain->OnLoaded();
    EXPECT_TRUE(Alive(plain->header.Get()));
    // Finding the component by its type shows that the prefab's script reference was resolved to
    // this class.
    EXPECT_TRUE(Alive(plain->GetComponent<Quenmoor::MarkerBehaviourA>()));
    // The about screen's page: its title, and its one button leads to the
    // how-to-play card.
    EXPECT_EQ(plain->screenTitle->ToUtf8(), "About");
    auto* link = plain->GetComponentInChildren<Quenmoor::ScreenLinkButton>();
    ASSERT_TRUE(Alive(link));
    EXPECT_EQ(link->targetScreen->ToUtf8(), "HowToPlay");
    // OnLoaded is not called on the panel. What follows reads just the components and bindings
    // that the prefab itself carries.
    auto* panel = MakeScreen<Quenmoor::EmptyPanelScreen>("UI/Menus/EmptyPanel");
    ASSERT_TRUE(Alive(panel));
    EXPECT_TRUE(Alive(panel->GetComponent<Quenmoor::MarkerBehaviourA>()));
    EXPECT_TRUE(Alive(panel->GetComponentInChildren<Quenmoor::MarkerBehaviourB>()));
    // The card's close button is bound to the screen's own leave.
    auto* close = panel->GetComponentInChildren<Quenmoor::UIPressButton>();
    ASSERT_TRUE(Alive(close));
    ASSERT_NE(close->onClick, nullptr);
    ASSERT_EQ(close->onClick->get_Count(), 1);
    // The binding is inspected, not run: the target must be this instance's panel, and the method
    // name is compared as text with the name LeavingPanelScreen gives for leaving.
    Quenmoor::EventDelegate* entry = close->onClick->get_Item(0);
    EXPECT_EQ(entry->get_target(), panel);
    EXPECT_EQ(entry->get_methodName()->ToUtf8(), Quenmoor::LeavingPanelScreen::LeaveMethodName()->ToUtf8());
}

// The character store's information panel shows and hides itself for
// callback lists: its OK button's click list hides it, with no screen
// behind the press.
TEST_F(MenusPrefabTest, TheCharacterStoresInformationPanelIsHiddenByItsOkButtonsList)
{
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("UI/CharacterStore")));
    ASSERT_TRUE(Alive(prefab));
    // Instantiated without a parent, unlike in MakeScreen, so it has to be added to m_Made by hand
    // for TearDown to remove it.
    api::GameObject* made = api::Object::Instantiate(prefab);
    m_Made.push_back(made);
    // Only the panel and its button: the screen's own behaviour stays out.
    made->GetComponent<Quenmoor::CharacterStoreScreen>()->set_enabled(false);
    auto* panel = made->GetComponent<Quenmoor::CharacterStoreScreen>()->infoPanel.Get();
    ASSERT_TRUE(Alive(panel));
    auto* showHide = panel->GetComponent<Quenmoor::ShowHideBehaviour>();
    ASSERT_TRUE(Alive(showHide)) << "the information panel carries no show-hide behaviour";
    // Shown first on purpose: if the panel started out hidden, the final check would pass even
    // when the button did nothing.
    showHide->Show();
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    Quenmoor::UIPressButton* ok = made->GetComponent<Quenmoor::CharacterStoreScreen>()->infoPanelButton.Get();
    ASSERT_TRUE(Alive(ok));
    // Executes the click list directly, so hiding the panel has to come from the entries wired in
    // the prefab.
    Quenmoor::EventDelegate::Execute(ok->onClick);
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
}

} // namespace
