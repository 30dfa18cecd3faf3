// The debug menu's pages and the run's track section view from their
// shipped prefabs (Content/game/resources/UI/Debug/) over the real engine on
// the OpenGL ES 3 device, headless, compiled over the screens fixture: every
// reference the prefabs wire is there, and their buttons' entries reach the
// pages by method name when tapped.
#include "Classes/EngineRegistration.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Debug/DebugPages.h"
#include "Game/Screens/Debug/InspectorPages.h"
#include "Game/Screens/Debug/TrackSectionDebugView.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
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

// What the pages need of the game's tree.
const char* const kGameSources[] = {"assets/uikit.assets.json",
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
                                    "resources/UI/Debug/CurrencyDebugPage.json",
                                    "resources/UI/Debug/ActionDebugPage.json",
                                    "resources/UI/Debug/KeyValueRow.json",
                                    "resources/UI/Debug/ChallengeInspectorPage.json",
                                    "resources/UI/Debug/LogLevelRow.json",
                                    "resources/UI/Debug/LogLevelDebugPage.json",
                                    "resources/UI/Debug/TrackSectionDebugView.json"};

// Goes through the engine's own bool conversion rather than comparing the pointer with null, so
// the engine decides what counts as a live object. Text, Tap, Make and TearDown rely on it before
// they touch a pointer.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// A file that can't be opened gives an empty string, the same as an empty file, and no error is
// raised here. StartWithPages therefore has to test the result for emptiness.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A dead label and a label without text both read as the empty string, so comparing with a
// non-empty caption fails with a message instead of dereferencing null.
std::string Text(Quenmoor::UILabel* label)
{
    System::String* text = Alive(label) ? label->get_text() : nullptr;
    return text ? text->ToUtf8() : std::string();
}

// Runs the button's click list directly, with no touch input or hit test involved. The assertion
// returns from this helper alone, so the calling test carries on after a dead button.
void Tap(Quenmoor::UIPressButton* button)
{
    ASSERT_TRUE(Alive(button));
    Quenmoor::EventDelegate::Execute(button->onClick);
}

// Compiles the content into a temporary folder and brings the engine up to the point where a
// player can start on it. The assertions leave only this function, so the caller must look for a
// fatal failure before going on.
void StartWithPages(compiledengine::Engine& engine, const char* program, TimeSinceStartupSource clock)
{
    engine.dataRoot = new TemporaryDataRoot;
    // mkdtemp replaces the six X characters in place, which is why the template sits in a writable
    // string. Each run gets a directory of its own.
    std::string made = (fs::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    engine.root = made;
    // Static, so the array passed to RegisterEngineSubsystems still exists after this function has
    // returned.
    static const char* argv[1];
    argv[0] = program;
    RuntimeInitialize();
    RegisterEngineSubsystems(engine.root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();

    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "screens").string(), sources, &error)) << error;
    // The game's files go in after the fixture tree and are keyed by their path relative to the
    // content root, so a game file replaces a fixture file of the same path.
    for (const char* path : kGameSources)
    {
        sources[path] = ReadFile(fs::path(ORVEX_GAME_CONTENT) / path);
        ASSERT_FALSE(sources[path].empty()) << path;
    }
    ASSERT_TRUE(CompileContent(sources, {}, engine.output, &error)) << error;
    engine.data = engine.root / "Data";
    ASSERT_TRUE(WriteContentFolder(engine.output, engine.data.string(), &error)) << error;
    SetCurrentDirectory(engine.data.string());
    // The redirect is registered under the lower-case form of the built-in path and points at the
    // file in the compiled data folder. The cast matters because tolower is undefined for negative
    // char values.
    std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    for (char& c : builtIn)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    GetPersistentManager()->SetPathRedirect(builtIn, (engine.data / "orvex default resources").string());
    SetTimeSinceStartupSource(clock);
}

// One engine serves the whole suite, while instances, profile and log state belong to a single
// test. A test that changes other global state has to put it back itself.
class DebugPagePrefabTest : public ::testing::Test
{
protected:
    // s_Started is set last, so a failure at any earlier step leaves it false and SetUp then stops
    // each test before its body.
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        // The clock lambda needs no capture because s_Now is static. Engine time stands still
        // unless the suite moves s_Now.
        StartWithPages(s_Engine, "test_game_debug_engine", [] { return s_Now; });
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, 200, 150)) << quiet.Text();
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        // Moves the clock from 0 to one sixtieth of a second, so the first loop sees time pass.
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        s_Started = true;
    }
    // The game's statics are reset while the engine still runs, and the graphics device goes
    // before the engine stops. The log capture and echo switches are process-wide, so they are set
    // explicitly to off and on.
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        Quenmoor::ResetGameStatics();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DestroyPlayerGraphicsDevice();
        compiledengine::Stop(s_Engine);
    }
    // A fresh profile for each test keeps one test's grants out of another's balance; the currency
    // test compares with an exact amount.
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    }
    // Objects are destroyed at once because no frame runs between tests. Instances that are
    // already dead are skipped, and the log reset drops the tag modes that the log page test sets.
    void TearDown() override
    {
        Quenmoor::UIDrawCall::ReleaseEverything();
        for (api::GameObject* object : made)
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
        Quenmoor::GameDataManager::localProfile = nullptr;
        Dravik::DravikLog::ResetForTests();
    }
    // An instance of the prefab at path under the scene's popups.
    template <class T> T* Make(const char* path)
    {
        // The path is relative to the resources folder and has no extension:
        // "UI/Debug/KeyValueRow" would name resources/UI/Debug/KeyValueRow.json. A prefab must
        // also be listed in kGameSources to be compiled in.
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
        // EXPECT instead of ASSERT, since gtest's ASSERT macros can't be used in a function that
        // returns a value. The null return passes the failure on to the caller's own check.
        EXPECT_TRUE(Alive(prefab)) << path;
        if (!Alive(prefab))
            return nullptr;
        // Depends on the first scene holding an object named Popups, which is looked up again for
        // each instance.
        api::GameObject* instance = Quenmoor::UITools::AddChild(api::GameObject::Find(ZSTR("Popups")), prefab);
        made.push_back(instance);
        return instance->GetComponent<T>();
    }

    std::vector<api::GameObject*> made;

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
};

TEST_F(DebugPagePrefabTest, TheCurrencyPageIsWiredAndItsButtonsGrantTheirCaptionsSteps)
{
    auto* page = Make<Quenmoor::CurrencyDebugPage>("UI/Debug/CurrencyDebugPage");
    ASSERT_TRUE(Alive(page));
    ASSERT_EQ(page->amountButtons->get_Count(), 6);
    ASSERT_EQ(page->amountLabels->get_Count(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_TRUE((*page->amountButtons)[i]) << i;
        EXPECT_TRUE((*page->amountLabels)[i]) << i;
    }
    EXPECT_TRUE(page->kindIcon);
    EXPECT_TRUE(page->kindNameLabel);
    EXPECT_TRUE(page->captionLabel);
    EXPECT_TRUE(page->addToggle);
    EXPECT_TRUE(page->bigStepToggle);

    page->SetKind(Quenmoor::CurrencyKind::SecondCurrency);
    EXPECT_EQ(Text(page->kindNameLabel.Get()), "Gems");
    // Caption and effect are checked as a pair: button 4 reads "100" and tapping it must leave
    // exactly 100 in currency1.
    EXPECT_EQ(Text((*page->amountLabels)[4].Get()), "100");
    Tap((*page->amountButtons)[4].Get());
    EXPECT_EQ(Quenmoor::GameDataManager::localProfile->currency1, 100);
}

TEST_F(DebugPagePrefabTest, TheActionPagesButtonsHandThemselvesToTheirHandlers)
{
    auto* page = Make<Quenmoor::ActionDebugPage>("UI/Debug/ActionDebugPage");
    ASSERT_TRUE(Alive(page));
    ASSERT_EQ(page->buttons->get_Count(), 6);
    std::vector<std::string> ran;
    // The handler keeps a pointer to a local vector, so it must not run once the test body has
    // ended.
    auto* into = &ran;
    (*page->handlers)[3] = Quenmoor::GameObjectHandler::Create([into](api::GameObject* clicked)
                                                               { into->push_back(clicked->get_name()->ToUtf8()); });
    Tap((*page->buttons)[3].Get());
    // This test gives slot 1 no handler, so the second tap must add nothing and the list holds
    // Button3 alone.
    Tap((*page->buttons)[1].Get());
    EXPECT_EQ(ran, (std::vector<std::string>{"Button3"}));
    EXPECT_TRUE(page->ApplyDefaultTitle());
    EXPECT_EQ(Text(page->titleLabel.Get()), "Actions");
}

TEST_F(DebugPagePrefabTest, TheInspectorMakesItsThirteenRowsFromTheShippedRow)
{
    auto* page = Make<Quenmoor::ChallengeInspectorPage>("UI/Debug/ChallengeInspectorPage");
    ASSERT_TRUE(Alive(page));
    ASSERT_TRUE(page->rowGrid);
    ASSERT_TRUE(page->rowPrefab);
    EXPECT_TRUE(page->activateButton);
    // The id and the name come back in different places: 77 as the value of the first row, the
    // name as the page's title.
    auto* event = zelkor::New<Quenmoor::EventDefinition>(int64_t{77});
    event->displayName = ZSTR("Ice run");
    page->Show(event);
    EXPECT_EQ(page->rowGrid->get_transform()->get_childCount(), 13);
    Quenmoor::KeyValueRow* first = (*page->rowSlots)[0].Get();
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(Text(first->keyLabel.Get()), "Id");
    EXPECT_EQ(Text(first->valueLabel.Get()), "77");
    EXPECT_EQ(Text(page->titleLabel.Get()), "Ice run");
}

TEST_F(DebugPagePrefabTest, TheLogPageBuildsItsRowsAndItsButtonsSetEveryTag)
{
    // The modes are set before Refresh so that there are tags to list: two tags give two rows,
    // with Store, set first, in row 0.
    Dravik::DravikLog::SetTagMode(ZSTR("Store"), Dravik::LogTagMode::On);
    Dravik::DravikLog::SetTagMode(ZSTR("Ads"), Dravik::LogTagMode::Off);
    auto* page = Make<Quenmoor::LogLevelDebugPage>("UI/Debug/LogLevelDebugPage");
    ASSERT_TRUE(Alive(page));
    ASSERT_TRUE(page->rowGrid);
    ASSERT_TRUE(page->scrollView);
    page->Refresh();
    ASSERT_EQ(page->rows->get_Count(), 2);
    Quenmoor::LogLevelRow* row = (*page->rows)[0].Get();
    ASSERT_TRUE(row->levelPopup);
    EXPECT_EQ(Text(row->tagLabel.Get()), "Store");
    EXPECT_EQ(Text(row->levelLabel.Get()), "On");
    EXPECT_EQ(row->levelPopup->entries->get_Count(), 3);

    // The page is searched by child name here, so renaming AllOff in the prefab breaks this
    // lookup.
    auto* allOff = page->get_transform()->Find(ZSTR("AllOff"))->GetComponent<Quenmoor::UIPressButton>();
    Tap(allOff);
    EXPECT_EQ(Dravik::DravikLog::GetTagMode(ZSTR("Store")), Dravik::LogTagMode::Off);
    // Reads the row fetched before the tap, with no second Refresh, so the tap itself has to bring
    // that row's label up to date.
    EXPECT_EQ(Text(row->levelLabel.Get()), "Off");
}

TEST_F(DebugPagePrefabTest, TheTrackViewsCountersAndSectionButtonsAreWired)
{
    auto* view = Make<Quenmoor::TrackSectionDebugView>("UI/Debug/TrackSectionDebugView");
    ASSERT_TRUE(Alive(view));
    view->SetCounter2(12);
    EXPECT_EQ(Text(view->counterLabel2.Get()), "12");
    EXPECT_TRUE(view->counterLabel1);
    EXPECT_TRUE(view->counterLabel3);
    for (int32_t i = 0; i < 8; ++i)
    {
        std::string name = "Section" + std::to_string(i);
        auto* button = view->get_transform()->Find(System::String::New(name))->GetComponent<Quenmoor::UIPressButton>();
        ASSERT_TRUE(Alive(button)) << name;
        ASSERT_EQ(button->onClick->get_Count(), 1) << name;
        // The target must be the view of this instance. An entry still pointing at the prefab's
        // own view would fail here, although its method name would be right.
        EXPECT_EQ((*button->onClick)[0]->get_target(), view) << name;
        EXPECT_EQ(Text(button->GetComponentInChildren<Quenmoor::UILabel>()), std::to_string(i));
        // Without a track manager the switch does nothing.
        EXPECT_TRUE((*button->onClick)[0]->Execute()) << name;
    }
}

} // namespace
