// The kit's interface sound, interface roots made from code, camera view
// points, byte files, the side anchor and the debug overlay over the real
// engine. The scene's own cameras and listeners are switched off where a
// test needs an empty scene, and switched back after it.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/UIKit/Internal/UIDebugOverlay.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/SideAnchor.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::UITools;

// The layer for tests that pass one to EnsureUiPanel or build their own camera or widgets; a mask
// of 1 << kUiLayer draws those objects and nothing else.
constexpr int32_t kUiLayer = 29;

// The engine and its scene outlive each test, so every change to an object the test did not make
// is noted in one of three lists and undone in TearDown. Objects from Make and Keep need no entry,
// as the base suite destroys them.
class UIToolsSoundTest : public uikitengine::Suite
{
protected:
    // The base goes first because it resets the game's statics and fails the test when no engine
    // runs. The screen size is read before a test can change it, so that TearDown can put it back.
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        width = GetScreenManager().GetWidth();
        height = GetScreenManager().GetHeight();
        // Both clips hold 4800 samples at 48000 per second, a tenth of a second of mono sound.
        clip = api::AudioClip::Create(ZSTR("click"), 4800, 1, 48000, false);
        other = api::AudioClip::Create(ZSTR("chime"), 4800, 1, 48000, false);
        // A stored volume outlives the statics' reset, and a leftover zero would silence the sound
        // tests, so the key goes both before and after each test.
        api::PlayerPrefs::DeleteKey(UITools::UiSoundVolumeKey());
        // The scene has no main camera of its own: the sounds' listener goes here.
        api::GameObject* ears = Make("Ears");
        ears->set_tag(ZSTR("MainCamera"));
        // With mask 0 the camera draws no layer: it can be found as the main camera without adding
        // to the picture or counting as a camera that sees an interface layer.
        ears->AddComponent<api::Camera>()->set_cullingMask(0);
    }
    // Undoes the test's changes while the objects still exist, and leaves the objects themselves
    // to the base at the end.
    void TearDown() override
    {
        // A test may have destroyed an object it switched off, so each reference is checked before
        // it is used; the two loops below do the same.
        for (auto& [behaviour, enabled] : m_Switched)
            if (api::Object::op_Implicit(behaviour.Get()))
                behaviour->set_enabled(enabled);
        m_Switched.clear();
        for (auto& component : m_Added)
            if (api::Object::op_Implicit(component.Get()))
                api::Object::DestroyNow(component.Get());
        m_Added.clear();
        for (auto& [camera, mask] : m_Masks)
            if (api::Object::op_Implicit(camera.Get()))
                camera->set_cullingMask(mask);
        m_Masks.clear();
        api::PlayerPrefs::DeleteKey(UITools::UiSoundVolumeKey());
        SetCurrentRenderingSize(width, height);
        uikitengine::Suite::TearDown();
    }
    // Notes only the behaviours that were enabled, so one the scene already kept off is not
    // switched on by TearDown. The array may be null when nothing of the type exists.
    template <class T> void SwitchOffAll()
    {
        if (System::Array<T*>* all = api::Object::FindObjectsOfType<T>())
            for (T* each : *all)
                if (each->get_enabled())
                {
                    m_Switched.emplace_back(each, true);
                    each->set_enabled(false);
                }
    }
    // Call it before EnsureUiPanel, which can take the new root's layer out of other cameras'
    // masks. Cameras made afterwards are not noted; the base destroys them with their objects.
    void KeepMasks()
    {
        if (System::Array<api::Camera*>* all = api::Object::FindObjectsOfType<api::Camera>())
            for (api::Camera* camera : *all)
                m_Masks.emplace_back(camera, camera->get_cullingMask());
    }
    static int32_t CountListeners()
    {
        System::Array<api::AudioListener*>* all = api::Object::FindObjectsOfType<api::AudioListener>();
        return all ? all->Length() : 0;
    }
    // The jump leaves out a sixtieth of a second for the frame that follows: Later(0.05f) moves
    // s_Now by about 0.0333 before Frame runs.
    void Later(float seconds)
    {
        s_Now += seconds - 1.0 / 60.0;
        Frame();
    }

    int width = 0;
    int height = 0;
    api::AudioClip* clip = nullptr;
    api::AudioClip* other = nullptr;
    std::vector<std::pair<zelkor::EngineRef<api::Behaviour>, bool>> m_Switched;
    // Components the kit put on an object, entered by the test itself as soon as it has them, so
    // that a later failed assertion still leaves them to TearDown.
    std::vector<zelkor::EngineRef<api::Component>> m_Added;
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> m_Masks;
};

// ---- sound ----

TEST_F(UIToolsSoundTest, TheFirstSoundAddsAListenerAndASourceOnTheMainCameraAndLaterOnesReuseThem)
{
    // With an enabled listener left in the scene the kit could use that one, and the test would
    // not see it add its own.
    SwitchOffAll<api::AudioListener>();
    api::Camera* main = api::Camera::get_main();
    ASSERT_NE(main, nullptr);
    // Counted after the switch-off, so the scene's own listeners cancel out and the check below
    // sees just the one that was added.
    const int32_t before = CountListeners();
    api::AudioSource* source = UITools::PlayUiSound(clip, 1.0f);
    ASSERT_NE(source, nullptr);
    m_Added.emplace_back(source);
    EXPECT_EQ(source->get_gameObject(), main->get_gameObject());
    // The script class reaches the engine's listener: found, added, enabled.
    auto* listener = main->get_gameObject()->GetComponent<api::AudioListener>();
    ASSERT_NE(listener, nullptr);
    m_Added.emplace_back(listener);
    EXPECT_TRUE(listener->get_enabled());
    EXPECT_EQ(CountListeners(), before + 1);
    // The kit remembers the listener it added, which lets the second sound go without adding
    // another.
    EXPECT_EQ(UITools::audioListener.Get(), listener);
    Later(0.5f);
    EXPECT_EQ(UITools::PlayUiSound(other, 1.0f), source);
    EXPECT_EQ(CountListeners(), before + 1);
    // The second sound came from a different clip, yet the object still carries a single source.
    EXPECT_EQ(main->get_gameObject()->GetComponents<api::AudioSource>()->Length(), 1);
}

// On a clock from the first sound: clip plays at 0, is refused at 0.05 while other plays, and at
// 0.17 other plays again, 0.12 after its last time. A refused sound returns null.
TEST_F(UIToolsSoundTest, TheSameClipRepeatsOnlyAfterATenthOfASecondAndAnotherPlaysAtOnce)
{
    ASSERT_NE(UITools::PlayUiSound(clip, 1.0f), nullptr);
    Later(0.05f);
    EXPECT_EQ(UITools::PlayUiSound(clip, 1.0f), nullptr);
    EXPECT_NE(UITools::PlayUiSound(other, 1.0f), nullptr);
    Later(0.12f);
    EXPECT_NE(UITools::PlayUiSound(other, 1.0f), nullptr);
    // Plays in the same frame as other: clip last sounded 0.17 seconds ago, and the last clip
    // recorded is now other.
    EXPECT_NE(UITools::PlayUiSound(clip, 1.0f), nullptr);
}

// Each of the two volumes silences the sound by itself: first the saved effects volume is 0 with
// the interface volume at its default, then the effects volume is 0.75 and the interface volume 0.
TEST_F(UIToolsSoundTest, AtVolumeZeroNothingPlaysButTheClipIsRecorded)
{
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
    Quenmoor::GameDataManager::instance->saveData->effectsVolume = 0.0f;
    EXPECT_EQ(UITools::PlayUiSound(clip, 1.0f), nullptr);
    EXPECT_EQ(UITools::lastSoundClip, clip);
    // Kept to show that the second silent sound moves the recorded time on as well, which needs
    // the 0.2 seconds added below.
    const float recorded = UITools::lastSoundTime;
    Quenmoor::GameDataManager::instance->saveData->effectsVolume = 0.75f;
    UITools::set_uiSoundVolume(0.0f);
    Later(0.2f);
    EXPECT_EQ(UITools::PlayUiSound(other, 1.0f), nullptr);
    EXPECT_EQ(UITools::lastSoundClip, other);
    EXPECT_GT(UITools::lastSoundTime, recorded);
}

// Both gaps, no manager and a manager without a save, must lead to 0.75 instead of a null access.
TEST_F(UIToolsSoundTest, WithoutADataManagerOrItsSaveTheSoundPlaysAtTheDefaultEffectsVolume)
{
    Quenmoor::GameDataManager::instance = nullptr;
    EXPECT_FLOAT_EQ(UITools::SavedEffectsVolume(), 0.75f);
    EXPECT_NE(UITools::PlayUiSound(clip, 1.0f), nullptr);
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance->saveData = nullptr;
    EXPECT_FLOAT_EQ(UITools::SavedEffectsVolume(), 0.75f);
    // Without this wait the same clip would fall under the repeat limit and return null for a
    // reason that has nothing to do with the volume.
    Later(0.2f);
    EXPECT_NE(UITools::PlayUiSound(clip, 1.0f), nullptr);
}

// The volume is 1 while no preference exists, so setting 1 changes nothing and must not create the
// key; 0.5 differs and is written at once.
TEST_F(UIToolsSoundTest, SettingTheInterfaceVolumeToItsValueWritesNoPreference)
{
    EXPECT_FLOAT_EQ(UITools::get_uiSoundVolume(), 1.0f);
    UITools::set_uiSoundVolume(1.0f);
    EXPECT_FALSE(api::PlayerPrefs::HasKey(UITools::UiSoundVolumeKey()));
    UITools::set_uiSoundVolume(0.5f);
    // The fallback of 0 differs from the expected 0.5, so a missing key cannot pass for a stored
    // value.
    EXPECT_FLOAT_EQ(api::PlayerPrefs::GetFloat(UITools::UiSoundVolumeKey(), 0.0f), 0.5f);
    // A stored value is read once, on first use.
    UITools::ResetSoundForTests();
    // The reset drops the value held in memory; getting 0.5 back instead of the default 1 shows
    // that it came from the preference.
    EXPECT_FLOAT_EQ(UITools::get_uiSoundVolume(), 0.5f);
}

// ---- interface creation ----

TEST_F(UIToolsSoundTest, EnsureUiPanelBuildsARootCameraAndPanelAndFindsThemAgainByLayer)
{
    KeepMasks();
    // This also switches off the camera on Ears. With no camera left to draw behind it, the new
    // one has to clear with a colour and start at depth 0.
    SwitchOffAll<api::Camera>();
    SwitchOffAll<api::AudioListener>();
    Quenmoor::UIPanel* panel = UITools::EnsureUiPanel(false);
    ASSERT_NE(panel, nullptr);
    api::GameObject* rootObject = panel->get_gameObject();
    // Keeping the root is enough: its camera is a child and goes with it.
    Keep(rootObject);
    const int32_t uiLayer = api::LayerMask::NameToLayer(ZSTR("UI"));
    EXPECT_EQ(rootObject->get_layer(), uiLayer);
    auto* root = rootObject->GetComponent<Quenmoor::UIRootScaler>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->scalingStyle, Quenmoor::RootScaling::PixelPerfect);
    auto* eventCamera = rootObject->GetComponentInChildren<Quenmoor::UICamera>();
    ASSERT_NE(eventCamera, nullptr);
    api::Camera* camera = eventCamera->GetComponent<api::Camera>();
    EXPECT_TRUE(camera->get_orthographic());
    // An orthographic size of 1 is half the view's height, so the view is 2 units high.
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 1.0f);
    EXPECT_FLOAT_EQ(camera->get_nearClipPlane(), -10.0f);
    EXPECT_FLOAT_EQ(camera->get_farClipPlane(), 10.0f);
    EXPECT_FLOAT_EQ(camera->get_depth(), 0.0f);
    EXPECT_EQ(camera->get_clearFlags(), api::CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->get_cullingMask(), 1 << uiLayer);
    EXPECT_NE(camera->GetComponent<api::AudioListener>(), nullptr);
    // Naming the layer makes the call look for a panel there before building one. The call further
    // down names none and builds a second root although this panel exists.
    EXPECT_EQ(UITools::EnsureUiPanel(false, uiLayer), panel);

    // A camera that clears with a colour: the next root's camera clears
    // depth only, and the old camera stops drawing the root's layer.
    api::GameObject* backdrop = Make("Backdrop");
    auto* colour = backdrop->AddComponent<api::Camera>();
    colour->set_clearFlags(api::CameraClearFlags::SolidColor);
    // Mask -1 has every layer's bit set, so the bit taken out at the end of the test can be seen
    // to go.
    colour->set_cullingMask(-1);
    colour->set_depth(4);
    Quenmoor::UIPanel* second = UITools::EnsureUiPanel(false);
    ASSERT_NE(second, nullptr);
    Keep(second->get_gameObject());
    EXPECT_NE(second, panel);
    api::Camera* secondCamera = second->get_gameObject()->GetComponentInChildren<api::Camera>();
    EXPECT_EQ(secondCamera->get_clearFlags(), api::CameraClearFlags::Depth);
    // One above the deepest camera: the backdrop is at 4, so the new camera gets 5 and draws after
    // it.
    EXPECT_FLOAT_EQ(secondCamera->get_depth(), 5.0f);
    EXPECT_EQ(colour->get_cullingMask() & (1 << uiLayer), 0);
}

// The call is given the leaf, but it is the topmost parent that moves under the panel, so the
// hierarchy stays in one piece, and the layer reaches down to the leaf.
TEST_F(UIToolsSoundTest, EnsureUiPanelPutsAGivenHierarchyUnderThePanel)
{
    KeepMasks();
    Quenmoor::UIPanel* panel = UITools::EnsureUiPanel(false, kUiLayer);
    Keep(panel->get_gameObject());
    // Top is listed for destruction itself and also ends up under the kept panel. The panel is
    // destroyed first and takes Top along, which is why the base asks IsAlive before destroying.
    api::GameObject* top = Make("Top");
    api::GameObject* leaf = Make("Leaf", top);
    EXPECT_EQ(UITools::EnsureUiPanel(leaf->get_transform(), false, kUiLayer), panel);
    EXPECT_EQ(top->get_transform()->get_parent(), panel->get_transform());
    EXPECT_EQ(leaf->get_layer(), kUiLayer);
}

// ---- camera points ----

TEST_F(UIToolsSoundTest, SideAndCornerPointsShareOneArrayAndOddWidthsShiftTheSides)
{
    // With an odd width the middle of the screen falls inside a pixel column, and the side points
    // move by 1/1023 to the left.
    SetCurrentRenderingSize(1023, 768);
    api::GameObject* eye = Make("Eye");
    auto* camera = eye->AddComponent<api::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    camera->set_nearClipPlane(-10.0f);
    camera->set_farClipPlane(10.0f);
    System::Array<Vector3>* sides = UITools::CameraSidePoints(camera);
    // Copied by value, since the corner call below writes over the same array.
    const Vector3 left = (*sides)[0];
    const Vector3 top = (*sides)[1];
    System::Array<Vector3>* corners = UITools::CameraCornerPoints(camera);
    EXPECT_EQ(corners, sides);
    // Slot 0 held the left side's middle and now holds a corner, so its height has changed under
    // the old pointer.
    EXPECT_NE((*sides)[0].y, left.y);
    const float aspect = 1023.0f / 768.0f;
    EXPECT_FLOAT_EQ((*corners)[0].x, -aspect);
    EXPECT_FLOAT_EQ((*corners)[2].y, 1.0f);
    // The half width is 1023/768, about 1.33203, and the shift about 0.00098, which puts the left
    // side near -1.33301. The corners above have no such shift.
    EXPECT_FLOAT_EQ(left.x, -aspect - 1.0f / 1023.0f);
    EXPECT_FLOAT_EQ(top.x, -1.0f / 1023.0f);
    EXPECT_FLOAT_EQ(top.y, 1.0f);
    SetCurrentRenderingSize(1024, 768);
    // 1024 is even, so the top point is back at exactly 0.
    EXPECT_FLOAT_EQ((*UITools::CameraSidePoints(camera))[1].x, 0.0f);
}

// ---- byte files ----

TEST_F(UIToolsSoundTest, BytesAreSavedThroughATemporaryFileAndUnsafeNamesAreRefused)
{
    System::String* folder = api::Application::get_persistentDataPath();
    const std::filesystem::path dir(folder->ToUtf8());
    std::filesystem::create_directories(dir);
    // Null bytes mean deletion, and deleting a file that does not exist counts as success.
    EXPECT_TRUE(UITools::SaveBytes(ZSTR("kit-missing.bin"), nullptr));
    auto* bytes = System::Array<uint8_t>::New(3);
    (*bytes)[0] = 1;
    (*bytes)[1] = 2;
    (*bytes)[2] = 3;
    // Parent steps, both kinds of slash, an absolute path and an empty name are refused for saving
    // and loading alike. The last name is given its length of 3, as otherwise it would end at its
    // zero character and become a plain k.
    for (std::string_view name :
         {std::string_view("../kit.bin"), std::string_view("a/kit.bin"), std::string_view("a\\kit.bin"),
          std::string_view("/tmp/kit.bin"), std::string_view(".."), std::string_view(""), std::string_view("k\0x", 3)})
    {
        EXPECT_FALSE(UITools::SaveBytes(System::String::New(name), bytes)) << name;
        EXPECT_EQ(UITools::LoadBytes(System::String::New(name)), nullptr);
    }

    ASSERT_TRUE(UITools::SaveBytes(ZSTR("kit.bin"), bytes));
    System::Array<uint8_t>* read = UITools::LoadBytes(ZSTR("kit.bin"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Length(), 3);
    EXPECT_EQ((*read)[2], 3);
    // The temporary file must not stay behind after a successful save.
    EXPECT_FALSE(std::filesystem::exists(dir / "kit.bin.tmp"));
    // A write that fails leaves the old file whole.
    std::filesystem::create_directories(dir / "kit.bin.tmp" / "blocked");
    auto* longer = System::Array<uint8_t>::New(5);
    EXPECT_FALSE(UITools::SaveBytes(ZSTR("kit.bin"), longer));
    // Still the 3 bytes of the first save, not the 5 of the failed one.
    EXPECT_EQ(UITools::LoadBytes(ZSTR("kit.bin"))->Length(), 3);
    // Left in place, the directory would make later saves to this name fail, in this run and the
    // next.
    std::filesystem::remove_all(dir / "kit.bin.tmp");
    EXPECT_TRUE(UITools::SaveBytes(ZSTR("kit.bin"), nullptr));
    EXPECT_EQ(UITools::LoadBytes(ZSTR("kit.bin")), nullptr);
}

// ---- side anchor and overlay ----

TEST_F(UIToolsSoundTest, ARunOnceAnchorLandsOnItsCornerAndAResizeMovesItAgainWithoutEnablingIt)
{
    SetCurrentRenderingSize(1024, 768);
    KeepMasks();
    api::GameObject* eye = Make("Eye");
    eye->set_layer(kUiLayer);
    auto* camera = eye->AddComponent<api::Camera>();
    camera->set_orthographic(true);
    // 384 is half of 768, so at the first screen size one unit is one pixel.
    camera->set_orthographicSize(384.0f);
    camera->set_cullingMask(1 << kUiLayer);
    eye->get_transform()->set_position(Vector3(0, 0, -10));
    eye->AddComponent<Quenmoor::UICamera>();
    api::GameObject* pinned = Make("Pinned");
    pinned->set_layer(kUiLayer);
    auto* anchor = pinned->AddComponent<Quenmoor::SideAnchor>();
    anchor->uiCamera = camera;
    anchor->side = Quenmoor::AnchorSide::TopRight;
    anchor->pixelOffset = api::Vector2(-10, -10);
    Frame();
    Vector3 at = camera->WorldToScreenPoint(pinned->get_transform()->get_position());
    // The top right corner is (1024, 768), and the offset of -10 on each axis gives (1014, 758).
    EXPECT_NEAR(at.x, 1014.0f, 0.01f);
    EXPECT_NEAR(at.y, 758.0f, 0.01f);
    // The anchor switches itself off once it has landed, so the move after the resize cannot come
    // from its regular update.
    EXPECT_FALSE(anchor->get_enabled());
    SetCurrentRenderingSize(800, 600);
    Frame();
    Frame();
    at = camera->WorldToScreenPoint(pinned->get_transform()->get_position());
    // The offset stays in pixels although a unit is no longer one: 800 - 10 and 600 - 10.
    EXPECT_NEAR(at.x, 790.0f, 0.01f);
    EXPECT_NEAR(at.y, 590.0f, 0.01f);
    EXPECT_FALSE(anchor->get_enabled());
}

TEST_F(UIToolsSoundTest, AnAnchorOnAContainerWidgetTakesItsFractionAndOneWithNothingToFollowStaysPut)
{
    KeepMasks();
    api::GameObject* box = Make("Box");
    box->set_layer(kUiLayer);
    box->get_transform()->set_position(Vector3(50, 20, 0));
    // A panel of its own, so the widget does not make a UI root that would
    // bring a camera onto the layer.
    box->AddComponent<Quenmoor::UIPanel>();
    // Around (50, 20) the widget spans x from -50 to 150 and y from -30 to 70.
    box->AddComponent<Quenmoor::UIElement>()->SetSize(200, 100);
    api::GameObject* pinned = Make("Pinned");
    pinned->set_layer(kUiLayer);
    pinned->get_transform()->set_position(Vector3(0, 0, 7));
    auto* anchor = pinned->AddComponent<Quenmoor::SideAnchor>();
    anchor->container = box;
    anchor->side = Quenmoor::AnchorSide::Left;
    anchor->relativeOffset = api::Vector2(0.5f, 0);
    Frame();
    const Vector3 at = pinned->get_transform()->get_position();
    // The left side is at -50 and half the width of 200 adds 100, which gives 50. The height is
    // the side's middle, 20, and the depth stays the object's own 7.
    EXPECT_FLOAT_EQ(at.x, 50.0f);
    EXPECT_FLOAT_EQ(at.y, 20.0f);
    EXPECT_FLOAT_EQ(at.z, 7.0f);
    EXPECT_FALSE(anchor->get_enabled());

    // No container, and no camera sees the layer: nothing moves, the anchor
    // stays on.
    api::GameObject* lone = Make("Lone");
    lone->set_layer(kUiLayer);
    lone->get_transform()->set_position(Vector3(3, 4, 5));
    auto* idle = lone->AddComponent<Quenmoor::SideAnchor>();
    idle->side = Quenmoor::AnchorSide::TopRight;
    Frame();
    EXPECT_EQ(lone->get_transform()->get_position(), Vector3(3, 4, 5));
    // Running once ends with a placement; an anchor that has found nothing to follow has not had
    // one.
    EXPECT_TRUE(idle->get_enabled());
}

TEST_F(UIToolsSoundTest, TheOverlayKeepsTheLast21LinesAndShowsNoPointerTargetWhileItHasLines)
{
    for (int i = 0; i < 25; ++i)
        Quenmoor::UIDebugOverlay::LogLine(System::String::New(std::to_string(i).c_str()));
    auto* lines = Quenmoor::UIDebugOverlay::get_logLines();
    ASSERT_EQ(lines->get_Count(), 21);
    EXPECT_EQ(lines->get_Item(0)->ToUtf8(), "4");
    EXPECT_EQ(lines->get_Item(20)->ToUtf8(), "24");
    ASSERT_TRUE(Quenmoor::UIDebugOverlay::overlay);
    // The first logged line made this overlay object, not the test, so it has to be handed over
    // for destruction.
    Keep(Quenmoor::UIDebugOverlay::overlay->get_gameObject());
    Quenmoor::UIDebugOverlay::set_showPointerTarget(true);
    api::GameObject* hovered = Make("Hovered");
    Quenmoor::UICamera::hoverTarget = Make("Button", hovered);
    // The display is on and a target is set, but logged lines take precedence; clearing them is
    // all it takes for the text to appear.
    EXPECT_EQ(Quenmoor::UIDebugOverlay::PointerTargetText(), nullptr);
    Quenmoor::UIDebugOverlay::ClearLog();
    ASSERT_NE(Quenmoor::UIDebugOverlay::PointerTargetText(), nullptr);
    EXPECT_EQ(Quenmoor::UIDebugOverlay::PointerTargetText()->ToUtf8(), "Pointer over: Hovered/Button");
}

} // namespace
