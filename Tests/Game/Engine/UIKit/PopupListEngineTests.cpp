// The popup list over the real engine: an orthographic event camera whose
// world units are screen pixels, a trigger widget under a panel of the
// test's own, an atlas with a frame and a marker sprite and the generated
// bitmap font (glyphs 10 wide, 16 high); taps and keys come from the event
// camera's scripted sources. Then the language chooser over a list.
#include "Game/UIKit/Interaction/KeyNavigation.h"
#include "Game/UIKit/Interaction/LanguageSelection.h"
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PopupListEngineTests
{

// Keeps the last choice an older receiver was sent by name.
class ChoiceReceiver final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ChoiceReceiver, OrvexEngine::ZelkorBehaviour)

    void OnPopupChoice(System::String* value) { last = value; }
    // Holds the last value delivered. The test that uses it checks for null before reading, since
    // null would mean that no message arrived.
    System::String* last;
};

} // namespace PopupListEngineTests

// The choice reaches OnPopupChoice by name and no test calls it directly, so the method has to be
// registered under exactly this name.
ZELKOR_REGISTER_CLASS(PopupListEngineTests::ChoiceReceiver, "PopupListEngineTests", "ChoiceReceiver", "Game")
{
    using PopupListEngineTests::ChoiceReceiver;
    ZELKOR_FIELD(last, Public);
    ZELKOR_METHOD(OnPopupChoice);
}

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::EventDelegate;
using Quenmoor::PopupPlacement;
using Quenmoor::UICamera;
using Quenmoor::UILabel;
using Quenmoor::UIPopupList;
using Touch = Quenmoor::UICamera::Touch;
using Strings = std::vector<std::string>;

// Trigger, panel and event camera all sit on this layer. It is also used as a bit, 1 << 29, in the
// culling masks, so an object left on another layer would be outside the event camera's mask.
constexpr int32_t kUiLayer = 29;
// SetUp makes this the rendering size. The middle line is y = 384, which is what the placement
// test counts on: a trigger at 150 is in the lower half and one at 600 in the upper.
constexpr float kScreenW = 1024.0f;
constexpr float kScreenH = 768.0f;

// The input sources are bound as plain functions that carry no state, so what they report lives
// here. Both SetUp and TearDown empty the two lists, or a finger or key left down would reach the
// next test.
std::vector<Touch> g_Touches;
std::vector<int32_t> g_KeysDown;

int32_t ScriptedCount()
{
    return int32_t(g_Touches.size());
}
// There is no range check: i must be from 0 to ScriptedCount() - 1.
Touch ScriptedTouch(int32_t i)
{
    return g_Touches[size_t(i)];
}
// A key counts as going down in every frame in which it is listed, so Press lists it for one frame
// and then removes it.
bool ScriptedKeyDown(int32_t key)
{
    for (int32_t k : g_KeysDown)
        if (k == key)
            return true;
    return false;
}
// Serves both the key-up and the key-held query, which leaves key-down as the one keyboard signal
// a test can produce.
bool NoKey(int32_t)
{
    return false;
}
// A resting axis, so that the choice in a list moves through scripted arrow keys and not through
// stick input.
float NoAxis(System::String*)
{
    return 0.0f;
}

// Each test builds its lists under one panel, drives them with Tap, Press or direct calls, and
// reads the announcements from heard. Changes to global state, such as the screen size and camera
// masks, are saved in SetUp and put back in TearDown.
class PopupListTest : public spriteengine::Suite
{
protected:
    void SetUp() override
    {
        spriteengine::Suite::SetUp();
        g_Touches.clear();
        g_KeysDown.clear();
        // The real size has to be read before the next lines replace it, because TearDown restores
        // from these two members.
        m_ScreenW = GetScreenManager().GetWidth();
        m_ScreenH = GetScreenManager().GetHeight();
        SetCurrentRenderingSize(int(kScreenW), int(kScreenH));
        const int32_t count = api::Camera::get_allCamerasCount();
        // The array gets at least one slot even when there are no cameras; found is then 0 and the
        // loop below does not run.
        auto* cameras = System::Array<api::Camera*>::New(count > 0 ? count : 1);
        const int32_t found = count > 0 ? api::Camera::GetAllCameras(cameras) : 0;
        for (int32_t i = 0; i < found; ++i)
        {
            api::Camera* camera = (*cameras)[i];
            // The mask is stored before the bit is cleared. In the other order TearDown would put
            // back a mask that has already lost the layer.
            m_Masks.emplace_back(camera, camera->get_cullingMask());
            // Takes the test layer away from the cameras that exist already, so they do not draw
            // the test's widgets. This must come before MakeEventCamera, or the new camera would
            // lose its one layer too.
            camera->set_cullingMask(camera->get_cullingMask() & ~(1 << kUiLayer));
        }
        MakeEventCamera();
        // From here on the event camera gets its touches, keys and axes from the functions above
        // and not from the device.
        UICamera::touchCountSource = UICamera::TouchCountQuery::Bind(&ScriptedCount);
        UICamera::touchSource = UICamera::TouchQuery::Bind(&ScriptedTouch);
        UICamera::keyDownQuery = UICamera::KeyStateQuery::Bind(&ScriptedKeyDown);
        UICamera::keyUpQuery = UICamera::KeyStateQuery::Bind(&NoKey);
        UICamera::keyHeldQuery = UICamera::KeyStateQuery::Bind(&NoKey);
        UICamera::axisQuery = UICamera::AxisQuery::Bind(&NoAxis);
        panelObject = Make("Panel");
        panelObject->set_layer(kUiLayer);
        panelObject->AddComponent<Quenmoor::UIPanel>();
        // Two 16 x 16 regions side by side in a 64 x 64 atlas. The names must match the
        // frameSprite and markerSprite that List sets.
        atlas = Atlas("Atlas", 64, 64,
                      {spriteengine::Record("frame", 0, 0, 16, 16), spriteengine::Record("marker", 16, 0, 16, 16)});
        font = Make("Font")->AddComponent<Quenmoor::UIFont>();
        textfont::Fill(font->get_fontData());
        // This is a static, so a font left by an earlier test would still be current here.
        Quenmoor::UIText::currentBitmapFont = nullptr;
        // One frame passes with camera and panel in place before the test body adds its first
        // list.
        Frame();
    }
    void TearDown() override
    {
        // A camera may have been destroyed during the test. The reference is checked first, so a
        // dead one is skipped and the others still get their masks back.
        for (auto& [camera, mask] : m_Masks)
            if (api::Object::op_Implicit(camera.Get()))
                camera->set_cullingMask(mask);
        m_Masks.clear();
        SetCurrentRenderingSize(m_ScreenW, m_ScreenH);
        g_Touches.clear();
        g_KeysDown.clear();
        // The base suite is torn down last, the reverse of SetUp, where it comes first.
        spriteengine::Suite::TearDown();
    }
    void MakeEventCamera()
    {
        api::GameObject* object = Make("EventCamera");
        object->set_layer(kUiLayer);
        auto* camera = object->AddComponent<api::Camera>();
        camera->set_orthographic(true);
        // The orthographic size is half the visible height: 384 units up and 384 down cover 768
        // pixels, so one unit is one pixel. World and Screen depend on this.
        camera->set_orthographicSize(kScreenH * 0.5f);
        camera->set_nearClipPlane(0.1f);
        camera->set_farClipPlane(100.0f);
        camera->set_cullingMask(1 << kUiLayer);
        // The widgets lie at z = 0, 50 units in front of the camera and so between the clip planes
        // at 0.1 and 100.
        object->get_transform()->set_position(Vector3(0, 0, -50));
        auto* ui = object->AddComponent<UICamera>();
        // Touch and keyboard are the two inputs the tests script. Mouse and controller are off so
        // that neither can add events of its own.
        ui->acceptTouch = true;
        ui->acceptMouse = false;
        ui->acceptKeyboard = true;
        ui->acceptController = false;
    }
    // The world origin is the middle of the screen: screen point (300, 500) becomes (-212, 116,
    // 0), and Screen turns that back into (300, 500).
    static Vector3 World(float x, float y) { return Vector3(x - kScreenW * 0.5f, y - kScreenH * 0.5f, 0); }
    static Vector2 Screen(Vector3 world) { return Vector2(world.x + kScreenW * 0.5f, world.y + kScreenH * 0.5f); }
    // A 100 x 30 trigger centred on screen point (x, y) carrying the list.
    UIPopupList* List(float x, float y, std::initializer_list<const char*> names = {"Easy", "Normal", "Hard"})
    {
        api::GameObject* object = Make("Trigger", panelObject);
        object->set_layer(kUiLayer);
        // The world position is set, not the local one, so the trigger lands on the screen point
        // whatever the panel's own transform is.
        object->get_transform()->set_position(World(x, y));
        auto* widget = object->AddComponent<Quenmoor::UIElement>();
        widget->SetSize(100, 30);
        // The collider has the widget's size, so a tap up to 50 pixels to the side or 15 above or
        // below the centre still hits the trigger.
        object->AddComponent<api::BoxCollider>()->set_size(Vector3(100, 30, 1));
        auto* list = object->AddComponent<UIPopupList>();
        list->spriteAtlas = atlas;
        list->labelBitmapFont = font;
        list->frameSprite = ZSTR("frame");
        list->markerSprite = ZSTR("marker");
        // With the animation off, opening and closing need no frames for a fade. The tests about
        // fading and the moving marker switch it on themselves.
        list->animateOpen = false;
        // The entries are in place before the caller's next Frame, in which the list starts and,
        // having no value yet, takes the first of them.
        for (const char* name : names)
            list->AddEntry(System::String::New(name));
        // Records each announcement in heard, which all lists of a test share, in the order they
        // arrive. The callback gets no argument and finds the list that is announcing through
        // get_current(); a missing list or a null value is written as "(none)".
        EventDelegate::Add(list->onValueChanged, EventDelegate::Callback::Create(
                                                     [this]
                                                     {
                                                         UIPopupList* current = UIPopupList::get_current();
                                                         heard.push_back(current && current->get_value()
                                                                             ? current->get_value()->ToUtf8()
                                                                             : "(none)");
                                                     }));
        return list;
    }
    // The touch id is the same every time, so the frames of a tap belong to one finger.
    static Touch At(int32_t phase, Vector2 p)
    {
        Touch t;
        t.touchId = 1;
        t.touchPhase = phase;
        t.screenPosition = p;
        return t;
    }
    // Takes three frames: phase 0, phase 3 at the same point, then no touch at all. The empty last
    // frame separates this tap from the next, so two calls in a row are two taps.
    void Tap(Vector2 p)
    {
        g_Touches = {At(0, p)};
        Frame();
        g_Touches = {At(3, p)};
        Frame();
        g_Touches.clear();
        Frame();
    }
    // The second frame, without the key, keeps two calls with the same key apart as two presses.
    void Press(int32_t key)
    {
        g_KeysDown = {key};
        Frame();
        g_KeysDown.clear();
        Frame();
    }
    // The middle of an entry's row on screen.
    static Vector2 EntryPoint(UILabel* label)
    {
        // The box centre is in the label's own space and need not be at the label's origin, so it
        // goes through the label's transform to the world and from there to the screen.
        auto* box = label->GetComponent<api::BoxCollider>();
        return Screen(label->get_transform()->TransformPoint(box->get_center()));
    }
    // The labels are made by Open, so the list must be open and i less than the number of entries
    // shown.
    static UILabel* Entry(UIPopupList* list, int32_t i) { return list->entryLabels->get_Item(i); }
    // The frame's world bottom and top.
    static std::pair<float, float> FrameSpan(UIPopupList* list)
    {
        // Corner 0 gives the lower y and corner 1 the upper, so second minus first is the height
        // of the frame.
        System::Array<Vector3>* corners = list->frameWidget->get_worldCornerPoints();
        return {(*corners)[0].y, (*corners)[1].y};
    }

    api::GameObject* panelObject = nullptr;
    Quenmoor::UIAtlas* atlas = nullptr;
    Quenmoor::UIFont* font = nullptr;
    // A list announces its value at start as well, so tests that look at later choices clear this
    // after the first Frame.
    Strings heard;
    int m_ScreenW = 0;
    int m_ScreenH = 0;
    // Each camera found in SetUp with the mask it had before the layer was removed.
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> m_Masks;
};

// The choice is made when the list starts, so nothing is expected before the first Frame.
TEST_F(PopupListTest, AListWithoutAValueChoosesAndAnnouncesItsFirstEntryAtStartAndAGivenValueIsAnnounced)
{
    UIPopupList* list = List(300, 500);
    Frame();
    EXPECT_EQ(list->get_value()->ToUtf8(), "Easy");
    EXPECT_EQ(heard, Strings{"Easy"});

    UIPopupList* given = List(600, 500, {"A", "B"});
    given->set_value(ZSTR("B"));
    Frame();
    EXPECT_EQ(heard, (Strings{"Easy", "B", "B"})) << "the value set, then its announcement at start";

    // A change callback that sets the value again does not run itself again.
    EventDelegate::Add(given->onValueChanged,
                       EventDelegate::Callback::Create([given] { given->set_value(ZSTR("A")); }));
    heard.clear();
    // Setting "B" runs the recorder, which hears "B", and then the callback, which sets "A". That
    // inner set stores its value without a second round of callbacks, so heard has one item while
    // the value ends as "A". Without that guard the callback would call itself without end.
    given->set_value(ZSTR("B"));
    EXPECT_EQ(heard, Strings{"B"});
    EXPECT_EQ(given->get_value()->ToUtf8(), "A");
}

TEST_F(PopupListTest, AValueNotAmongTheEntriesIsKeptUntilTheNextOpenClearsItAndMarksTheFirstLabel)
{
    UIPopupList* list = List(300, 500);
    Frame();
    list->set_value(ZSTR("Impossible"));
    EXPECT_EQ(list->get_value()->ToUtf8(), "Impossible");
    // The data is found through the value's place among the entries, and this value has none.
    EXPECT_EQ(list->get_selectedData(), nullptr);
    list->Open();
    ASSERT_TRUE(list->get_isShowing());
    EXPECT_EQ(list->get_value(), nullptr);
    ASSERT_EQ(list->entryLabels->get_Count(), 3);
    // With the value cleared there is no entry to mark by name, so the marker goes to row 0.
    EXPECT_EQ(list->markedLabel.Get(), Entry(list, 0));
    EXPECT_EQ(Entry(list, 2)->get_text()->ToUtf8(), "Hard");
    // An entry's object is named after its row number, not after its text.
    EXPECT_EQ(Entry(list, 1)->get_gameObject()->get_name()->ToUtf8(), "1");
}

TEST_F(PopupListTest, ArrowKeysMoveTheChoiceDownAndUpAndEscapeCloses)
{
    UIPopupList* list = List(300, 500);
    Frame();
    list->Open();
    ASSERT_TRUE(list->get_isShowing());
    EXPECT_EQ(UICamera::get_selection(), list->get_gameObject()) << "an open list holds the selection";
    heard.clear();

    // Nothing marked: up does nothing, down goes to the second entry.
    list->markedLabel = nullptr;
    Press(int32_t(api::KeyCode::UpArrow));
    EXPECT_EQ(heard, Strings{});
    // A missing mark counts as row 0 for the step down, so the first press lands on row 1,
    // "Normal".
    Press(int32_t(api::KeyCode::DownArrow));
    EXPECT_EQ(list->markedLabel.Get(), Entry(list, 1));
    // The first of these presses goes from row 1 to row 2. The second finds no row below and
    // announces nothing, so three presses down give two announcements.
    Press(int32_t(api::KeyCode::DownArrow));
    Press(int32_t(api::KeyCode::DownArrow));
    EXPECT_EQ(heard, (Strings{"Normal", "Hard"})) << "the last entry stops the walk";
    Press(int32_t(api::KeyCode::UpArrow));
    EXPECT_EQ(list->get_value()->ToUtf8(), "Normal");
    ASSERT_TRUE(list->get_isShowing());
    Press(int32_t(api::KeyCode::Escape));
    EXPECT_FALSE(list->get_isShowing());
}

// Automatic placement depends on the trigger's place relative to the middle of the screen, while
// the explicit settings decide by themselves: at y = 600 the automatic list opens below, yet
// AboveTrigger still puts it above.
TEST_F(PopupListTest, AutomaticPlacementOpensAboveATriggerInTheLowerHalfAndBelowOneInTheUpperHalf)
{
    struct Case
    {
        float y;
        PopupPlacement placement;
        bool above;
    };
    for (const Case& c :
         {Case{150, PopupPlacement::Automatic, true}, Case{600, PopupPlacement::Automatic, false},
          Case{600, PopupPlacement::AboveTrigger, true}, Case{400, PopupPlacement::BelowTrigger, false}})
    {
        UIPopupList* list = List(300, c.y);
        list->placement = c.placement;
        Frame();
        list->Open();
        ASSERT_TRUE(list->get_isShowing());
        const auto [bottom, top] = FrameSpan(list);
        // The trigger is 30 high, so its edges are 15 from the centre. For y = 150 the top edge is
        // at screen 165, which is -219 in world units, and the frame's bottom must meet it.
        const float triggerTop = World(0, c.y + 15).y;
        const float triggerBottom = World(0, c.y - 15).y;
        if (c.above)
        {
            EXPECT_NEAR(bottom, triggerTop, 0.5f) << c.y;
        }
        else
        {
            EXPECT_NEAR(top, triggerBottom, 0.5f) << c.y;
        }
        EXPECT_GT(top - bottom, 3 * 16.0f) << "three rows";
        list->Close();
        // Three of the cases use the same spot or column, so each trigger is removed at once,
        // before the next one is made.
        api::Object::DestroyNow(list->get_gameObject());
        Frame();
    }
}

// Given to the panel upside down, the box of a list hanging off the bottom
// edge was never moved.
TEST_F(PopupListTest, AListOpeningPastTheBottomEdgeIsMovedBackOnScreen)
{
    // The trigger's lower edge is at 25 pixels and three rows of 16 need at least 48, so a list
    // hanging from it would end below the screen. It has to be shifted until its bottom lies at
    // world y = -384.
    UIPopupList* list = List(300, 40);
    list->placement = PopupPlacement::BelowTrigger;
    Frame();
    list->Open();
    ASSERT_TRUE(list->get_isShowing());
    const auto [bottom, top] = FrameSpan(list);
    EXPECT_NEAR(bottom, -kScreenH * 0.5f, 0.5f);
    EXPECT_GT(top, bottom);
}

TEST_F(PopupListTest, TappingAnEntryChoosesItOnceAndClosesTheList)
{
    UIPopupList* list = List(300, 600);
    Frame();
    // Drops the "Easy" announced at start, so that what follows comes from the taps alone.
    heard.clear();
    Tap(Screen(World(300, 600)));
    ASSERT_TRUE(list->get_isShowing()) << "a tap on the trigger opens";
    Tap(EntryPoint(Entry(list, 2)));
    EXPECT_EQ(heard, Strings{"Hard"});
    EXPECT_EQ(list->get_value()->ToUtf8(), "Hard");
    EXPECT_FALSE(list->get_isShowing());
    // A frame passes before the lookup, which gives the closed list time to be removed. The
    // drop-down is searched for under the trigger's parent, since it is a sibling of the trigger
    // and not its child.
    Frame();
    EXPECT_EQ(list->get_transform()->get_parent()->Find(System::String::New(UIPopupList::kDropDownName)), nullptr);
}

TEST_F(PopupListTest, AnOpenListSwitchesItsKeyNavigationOffAndClosingGivesTheKeysBack)
{
    UIPopupList* list = List(300, 600);
    // Key ownership changes hands three times here: the list has it while alone, loses it as soon
    // as a navigation component is added, and has it again while open because it disables that
    // component. Closing must enable the component again, or the trigger would stay deaf to
    // navigation keys.
    EXPECT_TRUE(list->get_ownsKeyInput()) << "no navigation component: the list owns the keys";
    auto* navigation = list->get_gameObject()->AddComponent<Quenmoor::KeyNavigation>();
    EXPECT_FALSE(list->get_ownsKeyInput());
    Frame();
    Tap(Screen(World(300, 600)));
    ASSERT_TRUE(list->get_isShowing());
    EXPECT_FALSE(navigation->get_enabled());
    EXPECT_TRUE(list->get_ownsKeyInput());
    Tap(EntryPoint(Entry(list, 1)));
    EXPECT_FALSE(list->get_isShowing());
    EXPECT_TRUE(navigation->get_enabled());
}

TEST_F(PopupListTest, AChoicePlaysTheListsClickSoundsOnly)
{
    UIPopupList* list = List(300, 600);
    auto* click = api::AudioClip::Create(ZSTR("click"), 4800, 1, 48000, false);
    auto* over = api::AudioClip::Create(ZSTR("over"), 4800, 1, 48000, false);
    auto* onClick = list->get_gameObject()->AddComponent<Quenmoor::PlaySound>();
    onClick->clip = click;
    onClick->playWhen = Quenmoor::SoundTrigger::SoundOnClick;
    auto* onOver = list->get_gameObject()->AddComponent<Quenmoor::PlaySound>();
    onOver->clip = over;
    onOver->playWhen = Quenmoor::SoundTrigger::SoundOnPointerOver;
    Frame();
    Tap(Screen(World(300, 600)));
    ASSERT_TRUE(list->get_isShowing());
    // The tap that opened the list may have played the click already, so the record is cleared.
    // After the next tap it can hold a clip only if that tap played one, and the pointer-over clip
    // must not be the last.
    Quenmoor::UITools::lastSoundClip = nullptr;
    Tap(EntryPoint(Entry(list, 2)));
    EXPECT_EQ(Quenmoor::UITools::lastSoundClip, click);
}

TEST_F(PopupListTest, OpenWhileOpenClosesAndAnimatedClosingFadesThenRemovesTheList)
{
    UIPopupList* list = List(300, 600);
    list->animateOpen = true;
    Frame();
    list->Open();
    ASSERT_TRUE(list->get_isShowing());
    // The root is kept in a local so that its life can be followed after the list has closed.
    api::GameObject* root = list->dropDown.Get();
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_FLOAT_EQ(Entry(list, 0)->get_color().a, 1.0f) << "faded in";
    UILabel* first = Entry(list, 0);
    // A second Open on a showing list acts as a close.
    list->Open();
    EXPECT_FALSE(list->get_isShowing());
    EXPECT_FALSE(first->GetComponent<api::BoxCollider>()->get_enabled()) << "no entry takes a tap while fading";
    // The list reports itself closed at once, but its objects live on until the fade is over; the
    // 12 frames below are enough for that.
    EXPECT_TRUE(root->IsAlive());
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_FALSE(root->IsAlive());
}

TEST_F(PopupListTest, AListWithoutAtlasFontOrEntriesStaysClosedAndOneWithoutItsMarkerSpriteOpensEmpty)
{
    struct Case
    {
        const char* name;
        void (*spoil)(UIPopupList*);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case.
    const Case cases[] = {
        {"no atlas", [](UIPopupList* l) { l->spriteAtlas = nullptr; }},
        {"no font", [](UIPopupList* l) { l->labelBitmapFont = nullptr; }},
        {"no entries", [](UIPopupList* l) { l->ClearEntries(); }},
        {"disabled", [](UIPopupList* l) { l->set_enabled(false); }},
    };
    for (const Case& c : cases)
    {
        UIPopupList* list = List(300, 500);
        Frame();
        // The list has started normally before it is spoiled, so the refusal comes from Open and
        // not from a failed start.
        c.spoil(list);
        list->Open();
        EXPECT_FALSE(list->get_isShowing()) << c.name;
        api::Object::DestroyNow(list->get_gameObject());
    }
    UIPopupList* list = List(300, 500);
    // A missing marker sprite does not stop the list from opening, but no labels are made, so
    // Entry must not be used on such a list.
    list->markerSprite = ZSTR("missing");
    Frame();
    list->Open();
    EXPECT_TRUE(list->get_isShowing());
    EXPECT_EQ(list->entryLabels->get_Count(), 0);
}

TEST_F(PopupListTest, EntriesAndTheirDataStayInStep)
{
    // The empty braces give a list with no entries, not the default three names.
    UIPopupList* list = List(300, 500, {});
    auto* one = System::String::New("one");
    auto* two = System::String::New("two");
    list->AddEntry(ZSTR("A"), one);
    list->AddEntry(ZSTR("B"));
    list->AddEntry(ZSTR("C"), two);
    list->set_value(ZSTR("C"));
    EXPECT_EQ(list->get_selectedData(), two);
    // The lists start as A/one, B without data, C/two. Removing B takes the same row from both,
    // the unknown name changes nothing, and removing by the data "one" takes A, which leaves
    // C/two. If the rows slipped, C would be paired with other data.
    list->RemoveEntry(ZSTR("B"));
    list->RemoveEntry(ZSTR("nothing"));
    list->RemoveEntryWithData(one);
    ASSERT_EQ(list->entries->get_Count(), 1);
    EXPECT_EQ(list->entries->get_Item(0)->ToUtf8(), "C");
    EXPECT_EQ(list->entryData->get_Item(0), two);
}

TEST_F(PopupListTest, EachOpenTriggerOpensOnlyOnItsOwnInput)
{
    struct Case
    {
        Quenmoor::PopupOpenTrigger trigger;
        int32_t pointer;
        bool double_;
        bool opens;
    };
    using T = Quenmoor::PopupOpenTrigger;
    // The handlers are called directly, with the pointer id set by hand, so no touches are
    // scripted. Here -1 opens on Click and -2 on RightButton, and a double click does not count as
    // a Click.
    for (const Case& c :
         {Case{T::Click, -1, false, true}, Case{T::Click, -1, true, false}, Case{T::RightButton, -1, false, false},
          Case{T::RightButton, -2, false, true}, Case{T::DoubleTap, -1, false, false},
          Case{T::DoubleTap, -1, true, true}, Case{T::ScriptOnly, -1, false, false}})
    {
        UIPopupList* list = List(300, 500);
        list->openTrigger = c.trigger;
        Frame();
        UICamera::activePointerId = c.pointer;
        if (c.double_)
            list->OnDoubleClicked();
        else
            list->OnClicked();
        EXPECT_EQ(list->get_isShowing(), c.opens) << int(c.trigger) << " " << c.pointer << " " << c.double_;
        api::Object::DestroyNow(list->get_gameObject());
    }
    // The pointer id is static and would otherwise be carried into the next test.
    UICamera::activePointerId = UICamera::kNoPointer;
}

TEST_F(PopupListTest, HoveringAnimatesTheMarkerOntoTheEntryAndItsFollowerStopsWithTheTween)
{
    UIPopupList* list = List(300, 600);
    list->animateOpen = true;
    Frame();
    list->Open();
    for (int i = 0; i < 12; ++i)
        Frame();
    UILabel* last = Entry(list, 2);
    // The marker starts on row 0, above the last row. The mark moves to the new label at once,
    // while the marker sprite takes several frames: after one frame it is still more than a unit
    // above its goal, after 12 more it has arrived and markerMoving is false.
    list->OnEntryHover(last->get_gameObject(), true);
    EXPECT_EQ(list->markedLabel.Get(), last);
    EXPECT_EQ(list->get_value()->ToUtf8(), "Easy") << "hovering chooses nothing";
    EXPECT_TRUE(list->markerMoving);
    Frame();
    EXPECT_GT(list->markerWidget->get_transform()->get_localPosition().y,
              last->get_transform()->get_localPosition().y + 1.0f)
        << "on its way";
    for (int i = 0; i < 12; ++i)
        Frame();
    const Vector3 at = list->markerWidget->get_transform()->get_localPosition();
    const Vector3 labelAt = last->get_transform()->get_localPosition();
    EXPECT_NEAR(at.x, labelAt.x, 0.01f);
    EXPECT_NEAR(at.y, labelAt.y, 0.01f);
    EXPECT_FALSE(list->markerMoving);
}

TEST_F(PopupListTest, LocalizedEntriesShowTheirTextAndALanguageChangeAnnouncesTheValueAgain)
{
    auto* english = Quenmoor::Localization::SingleTable::New();
    english->set_Item(ZSTR("mode.easy"), ZSTR("Gentle"));
    Quenmoor::Localization::SetLanguageTable(ZSTR("English"), english);
    UIPopupList* list = List(300, 500, {"mode.easy"});
    list->localizeEntries = true;
    Frame();
    list->Open();
    EXPECT_EQ(Entry(list, 0)->get_text()->ToUtf8(), "Gentle");
    heard.clear();
    list->OnLanguageChanged();
    // The announcement carries the entry's key, not the translated text "Gentle" that the label
    // shows.
    EXPECT_EQ(heard, Strings{"mode.easy"});
    list->localizeEntries = false;
    // Without localized entries a language change is no reason to announce, so the count stays at
    // 1.
    list->OnLanguageChanged();
    EXPECT_EQ(heard.size(), 1u);
    // The stored preference and the static tables outlive the fixture, so both are cleared for the
    // tests that follow.
    api::PlayerPrefs::DeleteKey(Quenmoor::Localization::PreferenceKey());
    Quenmoor::Localization::ResetForTests();
}

TEST_F(PopupListTest, OlderFieldsMoveIntoTheCurrentOnesAndAnOlderReceiverHearsTheChoice)
{
    api::GameObject* object = Make("Old", panelObject);
    // The object stays inactive until the older fields are filled, because they are moved when it
    // becomes active.
    object->SetActive(false);
    auto* list = object->AddComponent<UIPopupList>();
    list->legacyFont = font;
    list->legacyTextScale = 2.0f;
    auto* receiver = Make("Receiver")->AddComponent<PopupListEngineTests::ChoiceReceiver>();
    list->legacyReceiver = receiver->get_gameObject();
    object->SetActive(true);
    EXPECT_EQ(list->labelBitmapFont.Get(), font);
    EXPECT_EQ(list->legacyFont.Get(), nullptr);
    // The older scale was relative to the font: 2.0 times the glyph height of 16 gives a size of
    // 32.
    EXPECT_EQ(list->labelFontSize, 2 * textfont::kGlyphHeight);
    EXPECT_FLOAT_EQ(list->get_effectiveFontScale(), 2.0f);
    list->set_value(ZSTR("Old choice"));
    ASSERT_NE(receiver->last, nullptr);
    EXPECT_EQ(receiver->last->ToUtf8(), "Old choice");
}

TEST_F(PopupListTest, TheLanguageListShowsTheLanguagesAndAPickSwitchesTheLanguage)
{
    Quenmoor::Localization::ResetForTests();
    const char* csv = "KEY,English,Deutsch\nhello,Hello,Hallo\n";
    // The length leaves out the terminating zero, so the parser sees just the text of the table.
    auto* bytes = System::Array<uint8_t>::New(int32_t(std::char_traits<char>::length(csv)));
    for (int32_t i = 0; i < bytes->Length(); ++i)
        (*bytes)[i] = uint8_t(csv[i]);
    ASSERT_TRUE(Quenmoor::Localization::LoadCsv(bytes, false));
    Quenmoor::Localization::set_language(ZSTR("English"));

    UIPopupList* list = List(300, 500, {"stale"});
    list->get_gameObject()->AddComponent<Quenmoor::LanguageSelection>();
    // Adding the component replaces "stale" with the two language columns right away; no frame has
    // run yet.
    ASSERT_EQ(list->entries->get_Count(), 2);
    EXPECT_EQ(list->entries->get_Item(1)->ToUtf8(), "Deutsch");
    EXPECT_EQ(list->get_value()->ToUtf8(), "English");
    Frame();
    list->Open();
    ASSERT_TRUE(list->get_isShowing());
    // Row 1 is "Deutsch". The pick must change the language itself, which the lookup of "hello"
    // then shows.
    Tap(EntryPoint(Entry(list, 1)));
    EXPECT_EQ(Quenmoor::Localization::get_language()->ToUtf8(), "Deutsch");
    EXPECT_EQ(Quenmoor::Localization::Get(ZSTR("hello"))->ToUtf8(), "Hallo");
    api::PlayerPrefs::DeleteKey(Quenmoor::Localization::PreferenceKey());
    Quenmoor::Localization::ResetForTests();
}

} // namespace
