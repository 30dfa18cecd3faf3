// The UI manager over the real engine on the OpenGL ES 3 device, headless
// (the software rasteriser): its popups and overlay made from the game's
// prefabs (Content/game/resources/UI/) with their atlas, font and shaders,
// compiled over the screens fixture. The overlay's collider spans twice the
// screen; the popups start hidden; the choice popup's frame is pinned as
// Tests/Golden/Game/Screens/choice_popup.png (ORVEX_UPDATE_GOLDEN=1 rewrites
// it), and a tap on its button hides it a frame later and runs its callback.
// Touches beside a popup land on it, and the overlay takes every touch.
// The menu base finds its header's and chooser's parts in the shipped prefabs.
// The wheel's info button tells its rules from the language table.
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/GameResourcePaths.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Menus/ModeChooserList.h"
#include "Game/Screens/Menus/PrizeWheelScreen.h"
#include "Game/Screens/Menus/WheelTuning.h"
#include "Game/Screens/Popups/ImageMessagePopup.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Popups/TextInputPopup.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/Screens/Widgets/InfoPopupButton.h"
#include "Game/Screens/Widgets/MenuHelpers.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"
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

// The golden frame is compared at this size, so a change to either number calls for a new golden
// image.
constexpr int kWidth = 200;
constexpr int kHeight = 150;
// Per channel: the rasteriser's rounding may move a value by one or two.
constexpr int kTolerance = 3;

// What the popups need of the game's tree.
const char* const kGameSources[] = {"assets/uikit.assets.json",          "shaders/UIKit-Tinted.shader",
                                    "shaders/UIKit-Tinted-1.shader",     "shaders/UIKit-Tinted-2.shader",
                                    "shaders/UIKit-Tinted-3.shader",     "shaders/UIKit-Tinted-MaskClip.shader",
                                    "assets/popups.assets.json",         "shaders/UIKit-Text.shader",
                                    "shaders/UIKit-Text-1.shader",       "resources/UI/AtlasTexture.json",
                                    "resources/UI/AtlasMaterial.json",   "resources/UI/Font.json",
                                    "resources/UI/FontTexture.json",     "resources/UI/FontMaterial.json",
                                    "resources/UI/MessagePopup.json",    "resources/UI/ModalOverlay.json",
                                    "resources/UI/PicturePopup.json",    "resources/UI/TextInputPopup.json",
                                    "resources/UI/MenuHeader.json",      "resources/UI/ModeChooser.json",
                                    "resources/UI/ModeChooserItem.json", "resources/UI/SpecialOfferButton.json",
                                    "resources/UI/UnlockPreview.json",   "resources/UI/Menus/PrizeWheel.json",
                                    "resources/UI/Menus/WheelReel.json", "text/Localization.csv"};

// Wraps the engine's conversion to bool, which the tests use for prefabs, components and parents
// that may not be there.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// A file that cannot be opened gives an empty string and no error, which is why the caller checks
// for emptiness. Binary mode keeps the bytes as they are on disk.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Brings the engine up as far as compiled content on disk; the player and the first scene are
// started by the caller. Its assertions return from this function alone, so the caller must check
// for a fatal failure before it goes on.
void StartWithGamePopups(compiledengine::Engine& engine, const char* program, TimeSinceStartupSource clock)
{
    engine.dataRoot = new TemporaryDataRoot;
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and made
    // holds the folder's real name only after the call.
    std::string made = (fs::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    engine.root = made;
    // Static, so the array is still there if the engine reads its arguments after this function
    // has returned.
    static const char* argv[1];
    argv[0] = program;
    RuntimeInitialize();
    RegisterEngineSubsystems(engine.root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();

    ContentFiles sources;
    std::string error;
    // The fixture's files are read first and the game's are added by path, so a game file with the
    // same path as a fixture file replaces it.
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "screens").string(), sources, &error)) << error;
    for (const char* path : kGameSources)
    {
        sources[path] = ReadFile(fs::path(ORVEX_GAME_CONTENT) / path);
        // Catches a path in the list that does not exist or is empty, and names it, before the
        // compiler would stumble over it.
        ASSERT_FALSE(sources[path].empty()) << path;
    }
    ASSERT_TRUE(CompileContent(sources, {}, engine.output, &error)) << error;
    engine.data = engine.root / "Data";
    ASSERT_TRUE(WriteContentFolder(engine.output, engine.data.string(), &error)) << error;
    // Changes the directory for the whole process, so a relative path used after this point is
    // taken from the compiled data folder.
    SetCurrentDirectory(engine.data.string());
    std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    // The redirect is then registered under the lower-case name.
    for (char& c : builtIn)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    GetPersistentManager()->SetPathRedirect(builtIn, (engine.data / "orvex default resources").string());
    SetTimeSinceStartupSource(clock);
}

// Takes the path below the resources folder without its extension, so "UI/MenuHeader" stands for
// resources/UI/MenuHeader.json.
api::GameObject* Prefab(const char* path)
{
    return zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
}

// Engine, clock and frame counter are static and serve the whole suite, since starting the engine
// means compiling content. Each test gets its own UI manager, so what a test leaves in the shared
// scene, such as a camera component or a static setting, has to be undone by that test.
class ChoicePopupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Collects the console output of the start, which is then printed only as the message of a
        // failed player start.
        ConsoleCapture quiet;
        StartWithGamePopups(s_Engine, "test_game_screens_engine", [] { return s_Now; });
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        if (QualitySettings* quality = GetQualitySettingsIfExists())
            quality->GetCurrentLevel().antiAliasing = 0;
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        ASSERT_TRUE(OpenFrameCapture((s_Engine.root / "frames").string()));
        // One frame is run before the tests so that the freshly loaded scene has been through an
        // update. It does not count in s_Frame.
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        s_Started = true;
    }
    // The game's statics are reset before the graphics device and the engine go, while the objects
    // they refer to can still be reached.
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        Quenmoor::ResetGameStatics();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DestroyPlayerGraphicsDevice();
        compiledengine::Stop(s_Engine);
    }
    void SetUp() override
    {
        // A start that failed leaves the flag false, so each test stops here instead of running on
        // a half-started engine.
        ASSERT_TRUE(s_Started);
        api::GameObject* popups = api::GameObject::Find(ZSTR("Popups"));
        ASSERT_TRUE(Alive(popups));
        managerObject = zelkor::New<api::GameObject>(ZSTR("UI"));
        // Inactive while the scene's references are set: it starts in Awake.
        managerObject->SetActive(false);
        ui = managerObject->AddComponent<Quenmoor::GameUIManager>();
        // One scene object serves as the root and as the parent of both layers, so popups and
        // overlay end up in the same tree.
        ui->uiRoot = popups;
        ui->popupLayerParent = popups;
        ui->screenLayerParent = popups;
        ui->modalOverlayPrefab = Prefab("UI/ModalOverlay");
        ui->messagePopupPrefab = Prefab("UI/MessagePopup");
        ui->picturePopupPrefab = Prefab("UI/PicturePopup");
        ui->textInputPopupPrefab = Prefab("UI/TextInputPopup");
        // Each prefab is checked before the manager wakes, so a missing one is reported by its own
        // line and not later as a popup that was never made.
        ASSERT_TRUE(Alive(ui->modalOverlayPrefab.Get()));
        ASSERT_TRUE(Alive(ui->messagePopupPrefab.Get()));
        ASSERT_TRUE(Alive(ui->picturePopupPrefab.Get()));
        ASSERT_TRUE(Alive(ui->textInputPopupPrefab.Get()));
        ASSERT_TRUE(Alive(ui->picturePopupPrefab->GetComponent<Quenmoor::ImageMessagePopup>()));
        ASSERT_TRUE(Alive(ui->textInputPopupPrefab->GetComponent<Quenmoor::TextInputPopup>()));
        managerObject->SetActive(true);
    }
    // Also runs after a SetUp that failed part way, so ui may still be null; the nested conditions
    // turn a missing manager or popup into a null that the loop skips.
    void TearDown() override
    {
        // The draw calls are released while the widgets they were built for still exist.
        Quenmoor::UIDrawCall::ReleaseEverything();
        for (api::GameObject* object :
             {managerObject, ui ? ui->messagePopup ? ui->messagePopup->get_gameObject() : nullptr : nullptr,
              ui ? ui->modalOverlay.Get() : nullptr})
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
        // The registry is static and would otherwise keep pointing at the manager destroyed above
        // when the next test begins.
        Quenmoor::GameRegistry::uiManager = nullptr;
    }
    // The clock moves before the loop runs, so the engine sees a step of a sixtieth of a second.
    // The number returned is the one CapturedFramePath takes to find this frame's picture.
    static int Frame()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        ++s_Frame;
        ConsoleCapture console;
        EXPECT_TRUE(CaptureFrame(s_Frame)) << console.Text();
        return s_Frame;
    }

    api::GameObject* managerObject = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
    // Never reset between tests, so no two frames of a run are written under the same number.
    static inline int s_Frame = 0;
};

TEST_F(ChoicePopupTest, StartUpHidesThePopupAndSizesTheOverlayToTwiceTheScreen)
{
    ASSERT_TRUE(ui->messagePopup);
    EXPECT_FALSE(ui->messagePopup->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(Alive(ui->modalOverlay.Get()));
    EXPECT_FALSE(ui->modalOverlay->get_activeSelf());
    auto* box = ui->modalOverlay->GetComponent<api::BoxCollider>();
    ASSERT_TRUE(Alive(box));
    const api::Resolution screen = api::Screen::get_currentResolution();
    // On a screen of 200 by 150 the box measures 400 by 300, and its depth stays 0.
    EXPECT_EQ(box->get_size().x, 2.0f * float(screen.get_width()));
    EXPECT_EQ(box->get_size().y, 2.0f * float(screen.get_height()));
    EXPECT_EQ(box->get_size().z, 0.0f);
    ASSERT_TRUE(ui->picturePopup);
    ASSERT_TRUE(ui->textInputPopup);
    EXPECT_FALSE(ui->picturePopup->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(ui->textInputPopup->get_gameObject()->get_activeSelf());
    // The picture popup took its sprite's atlas and its bar's fade at wake-up.
    EXPECT_TRUE(ui->picturePopup->defaultAtlas);
    EXPECT_TRUE(ui->picturePopup->progressFade);
    // Not set: the slots stay null.
    EXPECT_FALSE(ui->secondMessagePopup);
    // SetUp gives the manager no prefab for these two, so a value here would mean that a slot had
    // been filled from something else.
    EXPECT_FALSE(ui->rewardRevealScreen);
}

TEST_F(ChoicePopupTest, ThePicturePopupsEdgesFollowItsTextsAndItClosesOnATap)
{
    int answered = 0;
    // The callback captures this pointer by value; the counter it points to lives in the test
    // body, which outlasts the frames that run the callback.
    int* count = &answered;
    ui->ShowAtlasPicturePopup(ZSTR("New hat"), nullptr, ZSTR("fill"), ZSTR("A fine hat."), nullptr, ZSTR("OK"),
                              Quenmoor::GameUIManager::Callback::Create([count] { ++*count; }), false);
    Quenmoor::ImageMessagePopup* popup = ui->picturePopup.Get();
    // No atlas was passed along with the sprite's name, so the popup has to fall back on the one
    // it stored at wake-up.
    EXPECT_EQ(popup->imageSprite->get_atlas(), popup->defaultAtlas.Get());
    // The frame around the body text is tied to two other parts, the upper text above and the
    // content frame below, so it follows them when the texts change.
    EXPECT_EQ(popup->bodyFrame->topEdge->targetTransform.Get(), popup->upperTextLabel->get_transform());
    EXPECT_EQ(popup->bodyFrame->bottomEdge->targetTransform.Get(), popup->contentFrame->get_transform());
    Frame();
    // Runs the button's handlers directly, without a touch or a ray cast; whether a touch reaches
    // a button is tested separately.
    Quenmoor::EventDelegate::Execute(popup->singleButton->onClick);
    // The popup answers on the frame after the press, so the counter is read only once this has
    // run.
    Frame();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
}

TEST_F(ChoicePopupTest, TheChoicePopupMatchesItsGoldenFrameAndATapAnswersIt)
{
    int answered = 0;
    int* count = &answered;
    ui->ShowChoicePopup(ZSTR("Buy the hat?"), ZSTR("It costs 100 coins."), ZSTR("No"), nullptr, ZSTR("Yes"),
                        Quenmoor::GameUIManager::Callback::Create([count] { ++*count; }), true);
    Frame();
    // The second frame is the one compared, which gives the popup a full frame to settle after
    // being shown.
    const int frame = Frame();
    const std::string golden = std::string(ORVEX_GAME_GOLDEN) + "/Screens/choice_popup.png";
    // A channel may differ from the golden image by up to 3, enough for rounding but not for a
    // changed layout or colour.
    goldenframe::ExpectFileMatches(CapturedFramePath(frame), golden, kTolerance);

    Quenmoor::EventDelegate::Execute(ui->messagePopup->rightButton->onClick);
    // The press alone must not call back. The counter stays at 0 here and is 1 after the next
    // frame, by which time the popup is hidden as well.
    EXPECT_EQ(answered, 0);
    Frame();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(ui->messagePopup->get_gameObject()->get_activeSelf());
}

// What a touch lands on, through the event cameras' ray cast.
api::GameObject* TouchedAt(api::Vector3 screenPoint)
{
    return Quenmoor::UICamera::RaycastScreenPoint(screenPoint) ? Quenmoor::UICamera::pointerTarget : nullptr;
}

// Walks up the parents, so an object counts as below itself. A null object, as TouchedAt gives for
// a miss, is below nothing.
bool Below(api::GameObject* object, api::GameObject* root)
{
    for (api::Transform* t = Alive(object) ? object->get_transform() : nullptr; Alive(t); t = t->get_parent())
        if (t == root->get_transform())
            return true;
    return false;
}

// A popup takes the touches that miss its buttons (its blocker spans the
// screen), and the modal overlay takes every touch, even one on a popup's
// button: neither passes a touch to what lies beneath.
TEST_F(ChoicePopupTest, APopupTakesTheTouchesBesideItAndTheOverlayTakesEveryTouch)
{
    // The scene's camera sends touches while this test runs.
    api::GameObject* cameraObject = api::GameObject::Find(ZSTR("UICamera"));
    ASSERT_TRUE(Alive(cameraObject));
    // Added to the scene's own camera, which later tests share, so it is removed again at the end
    // of this test.
    Quenmoor::UICamera* events = cameraObject->AddComponent<Quenmoor::UICamera>();
    ui->ShowMessagePopup(ZSTR("Saved"), ZSTR("Your run was saved."), ZSTR("OK"), nullptr, false);
    Frame();
    api::GameObject* popup = ui->messagePopup->get_gameObject();
    api::GameObject* button = ui->messagePopup->singleButton->get_gameObject();
    // Found by the button's layer, so the point is computed with the camera that really draws the
    // button.
    api::Camera* camera = Quenmoor::UITools::FindCameraSeeingLayer(button->get_layer());
    ASSERT_TRUE(Alive(camera));
    const api::Vector3 onButton = camera->WorldToScreenPoint(button->get_transform()->get_position());
    EXPECT_EQ(TouchedAt(onButton), button);
    // Two points in the lower corners and one straight under the button. With the button at (100,
    // 40) they are (2, 2), (198, 2) and (100, 8).
    for (const api::Vector3 beside : {api::Vector3(2, 2, 0), api::Vector3(onButton.x * 2 - 2, 2, 0),
                                      api::Vector3(onButton.x, onButton.y * 0.2f, 0)})
    {
        api::GameObject* touched = TouchedAt(beside);
        EXPECT_TRUE(Below(touched, popup)) << beside.x << ", " << beside.y;
        // Being below the popup is not enough, as the button is too; the touch has to land on
        // another part of it.
        EXPECT_NE(touched, button);
    }

    ui->ShowModalOverlay();
    Frame();
    // The same point that hit the button before must now give the overlay, which shows that it
    // lies in front of the popup.
    EXPECT_EQ(TouchedAt(onButton), ui->modalOverlay.Get());
    ui->HideModalOverlay();
    Frame();
    // Hiding the overlay has to give the button its touches back, with the popup still open.
    EXPECT_EQ(TouchedAt(onButton), button);
    api::Object::DestroyImmediate(events, false);
}

// Path and class must match in the same entry; a resource listed under this path with another
// class does not count.
bool InTable(const char* path)
{
    for (const Quenmoor::GameResourcePath& resource : Quenmoor::kGameResourcePaths)
        if (resource.path == path && resource.className == "GameObject")
            return true;
    return false;
}

// The menu base builds its header and chooser from the shipped prefabs: every
// part it looks for by name is there, the buttons and badges start hidden and
// the chooser takes one item per mode.
TEST_F(ChoicePopupTest, TheMenuBaseFindsEveryPartOfTheShippedHeaderAndItsChooser)
{
    EXPECT_TRUE(InTable("UI/MenuHeader"));
    EXPECT_TRUE(InTable("UI/ModeChooser"));
    EXPECT_TRUE(System::String::Equals(Quenmoor::MenuScreenBase::HeaderPrefabPath(), ZSTR("UI/MenuHeader")));
    EXPECT_TRUE(System::String::Equals(Quenmoor::MenuScreenBase::ChooserPrefabPath(), ZSTR("UI/ModeChooser")));

    // Active, as a screen is when it loads: the base looks among the active parts.
    auto* object = zelkor::New<api::GameObject>(ZSTR("Menu"));
    object->get_transform()->set_parent(api::GameObject::Find(ZSTR("Popups"))->get_transform());
    auto* menu = object->AddComponent<Quenmoor::MenuScreenBase>();
    // Set before Build, which makes the chooser only for a menu that offers the choice.
    menu->offerModeChoice = true;
    menu->Build();

    ASSERT_TRUE(menu->header);
    EXPECT_EQ(menu->header->get_transform()->get_parent(), object->get_transform());
    ASSERT_TRUE(menu->headerAnchor);
    EXPECT_EQ(menu->headerAnchor->get_gameObject(), menu->header.Get());
    ASSERT_TRUE(menu->headerTitleLabel);
    EXPECT_TRUE(System::String::Equals(menu->headerTitleLabel->get_text(), Quenmoor::MenuScreenBase::DefaultTitle()));
    EXPECT_TRUE(menu->currencyLabel0);
    EXPECT_TRUE(menu->currencyLabel1);
    // Without this, a search that found the same label twice would satisfy both checks above.
    EXPECT_NE(menu->currencyLabel0.Get(), menu->currencyLabel1.Get());
    EXPECT_TRUE(menu->headerExtraButton);
    struct Badged
    {
        Quenmoor::UIPressButton* button;
        Quenmoor::UILabel* badge;
    };
    for (const Badged& part : {Badged{menu->headerButton1.Get(), menu->headerBadge1.Get()},
                               Badged{menu->headerButton2.Get(), menu->headerBadge2.Get()},
                               Badged{menu->playButton.Get(), menu->playBadge.Get()}})
    {
        ASSERT_TRUE(Alive(part.button));
        ASSERT_TRUE(Alive(part.badge));
        // Each badge must be a direct child of its own button; a badge found under a different
        // button would fail here.
        EXPECT_EQ(part.badge->get_transform()->get_parent(), part.button->get_transform());
        EXPECT_FALSE(part.badge->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(part.button->get_gameObject()->get_activeSelf());
    }
    // The loop looks at one pair at a time and would pass if both fields held the same button.
    EXPECT_NE(menu->headerButton1.Get(), menu->headerButton2.Get());

    ASSERT_TRUE(menu->chooser);
    // The chooser hangs from the play button, not from the header, so it moves and hides together
    // with that button.
    EXPECT_EQ(menu->chooser->get_transform()->get_parent(), menu->playButton->get_transform());
    EXPECT_FALSE(menu->chooser->get_activeSelf());
    ASSERT_TRUE(menu->chooserList);
    ASSERT_TRUE(menu->chooserList->grid);
    EXPECT_TRUE(menu->chooserList->background);
    EXPECT_TRUE(menu->chooserList->closeButton);
    EXPECT_TRUE(menu->chooserList->backdrop);
    ASSERT_TRUE(menu->chooserList->entries);
    // Asserted before the loop below, which indexes the first two entries.
    ASSERT_EQ(menu->chooserList->entries->get_Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Quenmoor::ModeChooserEntry* entry = (*menu->chooserList->entries)[i];
        ASSERT_TRUE(entry->itemObject);
        EXPECT_EQ(entry->itemObject->get_transform()->get_parent(), menu->chooserList->grid->get_transform());
        // The chooser is inactive at this point, so the search is told to include inactive
        // children; without that it would find no label.
        System::Array<Quenmoor::UILabel*>* labels = entry->itemObject->GetComponentsInChildren<Quenmoor::UILabel>(true);
        ASSERT_TRUE(labels && labels->Length() > 0);
        EXPECT_TRUE(System::String::Equals((*labels)[0]->get_text(), entry->nameText));
    }
    // Takes the header and the chooser with it, as both were built beneath this object.
    api::Object::DestroyImmediate(object, false);
}

// The menu's particle effect scales its root and the active systems under
// it, and leaves a system of an inactive child alone.
TEST_F(ChoicePopupTest, TheMenuParticleEffectScalesItsRootAndItsActiveSystems)
{
    api::GameObject* root = zelkor::New<api::GameObject>(ZSTR("Sparkles"));
    // Placed off the origin, because scaling a position of zero would show nothing.
    root->get_transform()->set_localPosition(api::Vector3(2, 0, 0));
    std::vector<api::ParticleSystem*> systems;
    for (const char* name : {"Near", "Far", "Hidden"})
    {
        auto* child = zelkor::New<api::GameObject>(System::String::New(name));
        child->get_transform()->set_parent(root->get_transform());
        auto* system = child->AddComponent<api::ParticleSystem>();
        system->set_startSize(1.0f);
        system->set_startSpeed(5.0f);
        systems.push_back(system);
    }
    // Switched off before Awake is called, since that is when the effect gathers its systems.
    systems[2]->get_gameObject()->SetActive(false);
    auto* effect = zelkor::New<api::GameObject>(ZSTR("Effect"))->AddComponent<Quenmoor::MenuParticleEffect>();
    effect->root = root;
    // Called by hand once root is set, because gathering the systems needs it.
    effect->Awake();
    ASSERT_NE(effect->systems, nullptr);
    EXPECT_EQ(effect->systems->Length(), 2) << "the inactive child's system is not taken";

    // At a scale of 2 the position goes from 2 to 4, the start size from 1 to 2 and the start
    // speed from 5 to 10. The hidden system, not among those gathered, keeps its size of 1.
    effect->SetScale(2.0f);
    EXPECT_EQ(root->get_transform()->get_localScale(), api::Vector3(2, 2, 2));
    EXPECT_EQ(root->get_transform()->get_localPosition(), api::Vector3(4, 0, 0));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(systems[size_t(i)]->get_startSize(), 2.0f) << i;
        EXPECT_FLOAT_EQ(systems[size_t(i)]->get_startSpeed(), 10.0f) << i;
    }
    EXPECT_FLOAT_EQ(systems[2]->get_startSize(), 1.0f);
    effect->SetEmitting(false);
    effect->Update();
    // The effect lives on an object of its own outside the root, so the two are destroyed
    // separately.
    api::Object::DestroyImmediate(effect->get_gameObject(), false);
    api::Object::DestroyImmediate(root, false);
}

// The special-offer button's prefab is wired (its button, countdown and
// marker) and configures over the engine: hidden without an offer, shown
// with its countdown started for a running one. The unlock's preview loads.
TEST_F(ChoicePopupTest, TheShippedOfferButtonIsWiredAndCountsDownARunningOffer)
{
    EXPECT_TRUE(InTable("UI/UnlockPreview"));
    EXPECT_TRUE(Alive(Prefab("UI/UnlockPreview")));
    api::GameObject* prefab = Prefab("UI/SpecialOfferButton");
    ASSERT_TRUE(Alive(prefab));
    api::GameObject* instance = Quenmoor::UITools::AddChild(api::GameObject::Find(ZSTR("Popups")), prefab);
    auto* offerButton = instance->GetComponent<Quenmoor::SpecialOfferButton>();
    ASSERT_TRUE(Alive(offerButton));
    ASSERT_TRUE(offerButton->button);
    ASSERT_TRUE(offerButton->countdown);
    ASSERT_TRUE(offerButton->newMarker);
    // The prefab's button component sits on its topmost object, so hiding that object hides the
    // button and its countdown together.
    EXPECT_EQ(offerButton->button->get_gameObject(), instance);
    EXPECT_FALSE(offerButton->countdown->get_gameObject()->get_activeSelf());

    // The offer rules are static. They are cleared here so that no earlier offer counts, and again
    // at the end so that this one does not reach later tests.
    Quenmoor::OfferRules::ResetForTests();
    // Lifts the demand for a played profile, so that the outcome below depends on the offer alone.
    offerButton->requirePlayedProfile = false;
    offerButton->Configure(System::String::Empty());
    EXPECT_FALSE(instance->get_activeSelf());

    auto* offer = zelkor::New<Quenmoor::OfferRecord>(1, 2, ZSTR("Deal"));
    // Ten minutes ahead of the present, so the offer cannot run out while the test is going on.
    // The time is in UTC, to match the universal clock chosen on the next line.
    offer->endTime = System::DateTime::get_UtcNow().AddSeconds(600);
    offer->displayValue = Quenmoor::CountdownLabel::kUniversalClock;
    Quenmoor::OfferRules::runningOffer = offer;
    // The same instance is configured a second time, so this also shows that a button hidden for
    // lack of an offer can come back.
    offerButton->Configure(System::String::Empty());
    EXPECT_TRUE(instance->get_activeSelf());
    EXPECT_TRUE(offerButton->countdown->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(offerButton->countdown->get_enabled());
    Quenmoor::OfferRules::ResetForTests();
    api::Object::DestroyImmediate(instance, false);
}

// The prize wheel's prefab under the popups, scaled to the fixture's view
// (150 units high, the wheel's 360), with the scene camera taking touches;
// both go when it does.
struct WheelOnScreen
{
    // Leaves wheel null when the camera or the prefab is missing, and the tests assert on it
    // first. Fatal assertions cannot be used in a constructor, because they return from the
    // function.
    WheelOnScreen()
    {
        api::GameObject* cameraObject = api::GameObject::Find(ZSTR("UICamera"));
        api::GameObject* prefab = Prefab("UI/Menus/PrizeWheel");
        if (!Alive(cameraObject) || !Alive(prefab))
            return;
        events = cameraObject->AddComponent<Quenmoor::UICamera>();
        instance = Quenmoor::UITools::AddChild(api::GameObject::Find(ZSTR("Popups")), prefab);
        // At 0.4 the wheel's 360 units become 144, which just fits the 150 in view.
        instance->get_transform()->set_localScale(api::Vector3(0.4f, 0.4f, 1.0f));
        wheel = instance->GetComponent<Quenmoor::PrizeWheelScreen>();
    }
    // The constructor may have returned before making either object, so each is checked before it
    // is destroyed.
    ~WheelOnScreen()
    {
        for (api::Object* made : {static_cast<api::Object*>(instance), static_cast<api::Object*>(events)})
            if (Alive(made))
                api::Object::DestroyImmediate(made, false);
    }
    // Where the object's centre, raised by some of the wheel's units, is on
    // the screen.
    static api::Vector3 OnScreen(api::GameObject* object, float raised = 0.0f)
    {
        api::Camera* camera = Quenmoor::UITools::FindCameraSeeingLayer(object->get_layer());
        EXPECT_TRUE(Alive(camera));
        // The factor repeats the scale set in the constructor, so the two must change together:
        // raised by 14, the point moves up 5.6 units in the scene.
        return camera->WorldToScreenPoint(object->get_transform()->get_position() +
                                          api::Vector3(0, raised * 0.4f, 0));
    }

    Quenmoor::UICamera* events = nullptr;
    api::GameObject* instance = nullptr;
    Quenmoor::PrizeWheelScreen* wheel = nullptr;
};

// The wheel's reveal buttons answer a touch anywhere on them: the reel's
// drag area, drawn over the buttons' row, once took the touches on their
// upper half, so after a spin the player could neither collect nor leave.
TEST_F(ChoicePopupTest, TheWheelsRevealButtonsTakeTheTouchesOnThemAfterASpin)
{
    // Cleans up in its destructor, so the camera component and the wheel go even when an assertion
    // ends the test early.
    WheelOnScreen shown;
    Quenmoor::PrizeWheelScreen* wheel = shown.wheel;
    ASSERT_TRUE(Alive(wheel));
    // As the reveal leaves them: shown, faded in.
    wheel->buttonsGroup->get_gameObject()->SetActive(true);
    // Sets the end state by hand instead of spinning, so the test depends on neither the reel nor
    // chance.
    wheel->buttonsGroup->set_alpha(1.0f);
    Frame();
    for (Quenmoor::UIPressButton* button : {wheel->collectButton.Get(), wheel->spinAgainButton.Get()})
    {
        api::GameObject* object = button->get_gameObject();
        const api::Vector3 centre = WheelOnScreen::OnScreen(object);
        EXPECT_EQ(TouchedAt(centre), object) << object->get_name()->ToUtf8() << " " << centre.x << "," << centre.y;
        // The centre alone would not show the trouble, as only the upper part of the buttons was
        // covered; this point lies 14 units above it.
        EXPECT_EQ(TouchedAt(WheelOnScreen::OnScreen(object, 14)), object) << object->get_name()->ToUtf8();
    }
}

// Spin again without the gems for it asks whether to get some; "No" and the
// back key each close that question and leave the reveal as it was (it was
// shown with the flag that kept it up after a press).
TEST_F(ChoicePopupTest, TheWheelsNotEnoughGemsQuestionClosesByNoAndByTheBackKey)
{
    api::GameObject* prefab = Prefab("UI/Menus/PrizeWheel");
    ASSERT_TRUE(Alive(prefab));
    // Added directly and left unscaled, without the camera component, because this test sends no
    // touches.
    api::GameObject* instance = Quenmoor::UITools::AddChild(api::GameObject::Find(ZSTR("Popups")), prefab);
    auto* wheel = instance->GetComponent<Quenmoor::PrizeWheelScreen>();
    ASSERT_TRUE(Alive(wheel));
    // Puts the wheel in the state that asks the question, without spending gems to get there.
    wheel->currentState = Quenmoor::PrizeWheelScreen::kNotEnoughGemsState;
    // Both ways of closing run on the same wheel. The second round therefore also shows that the
    // question can be asked again after it was closed once.
    for (bool byBackKey : {false, true})
    {
        wheel->OnSpinAgain();
        Frame();
        Quenmoor::MessagePopup* popup = ui->messagePopup.Get();
        ASSERT_TRUE(popup->get_gameObject()->get_activeSelf());
        if (byBackKey)
            ui->HandleBack();
        else
            Quenmoor::EventDelegate::Execute(popup->leftButton->onClick);
        // Closing takes effect a frame after the press or the back key, as with the other popups.
        Frame();
        EXPECT_FALSE(popup->get_gameObject()->get_activeSelf()) << (byBackKey ? "the back key" : "No");
        // Closing the question must not move the wheel on: it stays in the state from which it can
        // be asked again.
        EXPECT_EQ(wheel->currentState, Quenmoor::PrizeWheelScreen::kNotEnoughGemsState);
    }
    api::Object::DestroyImmediate(instance, false);
}

// The wheel's info button, in its top corner clear of the reel's drag area,
// takes a touch and opens the message popup with the wheel's rules from the
// language table, the spin-again cost in them; the back key closes it.
TEST_F(ChoicePopupTest, TheWheelsInfoButtonTellsItsRulesFromTheLanguageTableUntilTheBackKey)
{
    WheelOnScreen shown;
    Quenmoor::PrizeWheelScreen* wheel = shown.wheel;
    ASSERT_TRUE(Alive(wheel));
    const int32_t shippedCost = Quenmoor::WheelTuning::spinAgainCost;
    // The cost is a static setting, so the shipped value is kept and put back at the end. It is
    // changed before the wheel opens and is the 3 expected in the message.
    Quenmoor::WheelTuning::spinAgainCost = 3;
    wheel->Open(nullptr);
    Frame();

    auto* info = shown.instance->GetComponentInChildren<Quenmoor::InfoPopupButton>();
    ASSERT_TRUE(Alive(info)) << "the wheel has no info button";
    api::GameObject* object = info->get_gameObject();
    auto* button = object->GetComponent<Quenmoor::UIPressButton>();
    ASSERT_TRUE(Alive(button));
    // Exactly one handler: with none the button would do nothing, and with two a press would run
    // more than the popup's opening.
    ASSERT_EQ(button->onClick->get_Count(), 1);
    // Relies on the icon being the button object's first child, so reordering the prefab's
    // children would break this lookup.
    auto* icon = object->get_transform()->GetChild(0)->GetComponent<Quenmoor::UIAtlasSprite>();
    ASSERT_TRUE(Alive(icon));
    // A sprite name missing from the atlas would leave the button working but without a picture,
    // which the touch check below could not reveal.
    EXPECT_NE(icon->get_atlas()->GetSprite(icon->get_spriteName()), nullptr) << "the icon is not in its atlas";
    // Tested apart from the press, because running the handlers directly would work even with
    // something lying over the button.
    EXPECT_EQ(TouchedAt(WheelOnScreen::OnScreen(object)), object);

    Quenmoor::EventDelegate::Execute(button->onClick);
    Frame();
    Quenmoor::MessagePopup* popup = ui->messagePopup.Get();
    ASSERT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(popup->titleLabel->get_text()->ToUtf8(), "Prize wheel");
    // The whole sentence is compared, so it fails if the table's text changes, if the key is not
    // found or if the cost is not filled in.
    EXPECT_EQ(popup->messageLabel->get_text()->ToUtf8(), "Swipe the reel to win a prize. Gems to spin again: 3");
    EXPECT_EQ(popup->singleButton->GetComponentInChildren<Quenmoor::UILabel>()->get_text()->ToUtf8(), "OK");
    // The popup is closed through the manager, the same way the back key closes the wheel's
    // question above.
    ui->HandleBack();
    Frame();
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    Quenmoor::WheelTuning::spinAgainCost = shippedCost;
}

} // namespace
