// Key navigation and key bindings over the real engine: the nearest stop by
// screen geometry (ties, the 45-degree edge, axis limits, stops that are
// switched off or destroyed), Tab and Shift+Tab, click links, the legacy
// links; bound keys pressing, clicking and selecting their object under
// each modifier rule.
#include "Game/UIKit/Interaction/KeyBinding.h"
#include "Game/UIKit/Interaction/KeyNavigation.h"
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace KeyNavigationEngineTests
{

namespace api = OrvexEngine;

// Shared by the recorder, which appends from inside the message handlers, and the tests, which
// read it. Entries stand in the order the messages arrived, so comparing the whole list checks
// order as well as count.
std::vector<std::string> g_Heard;

// Notes the press and click messages its object receives and the input
// scheme they came under.
class PressRecorder final : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(PressRecorder, api::ZelkorBehaviour)

    static std::string Scheme()
    {
        // Read while the message is being handled, so the suffix gives the scheme in force during
        // delivery, even if the sender puts the old one back afterwards.
        return Quenmoor::UICamera::inputScheme == Quenmoor::InputScheme::ControllerInput ? "/controller" : "/other";
    }
    void OnTouchPressed(bool down) { g_Heard.push_back(std::string(down ? "press" : "release") + Scheme()); }
    void OnClicked() { g_Heard.push_back("click" + Scheme()); }
};

} // namespace KeyNavigationEngineTests

ZELKOR_REGISTER_CLASS(KeyNavigationEngineTests::PressRecorder, "KeyNavigationEngineTests", "PressRecorder", "Game")
{
    using KeyNavigationEngineTests::PressRecorder;
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnClicked);
}

namespace
{

namespace api = OrvexEngine;
using api::KeyCode;
using KeyNavigationEngineTests::g_Heard;
using Quenmoor::BindingAction;
using Quenmoor::KeyBinding;
using Quenmoor::KeyNavigation;
using Quenmoor::ModifierRule;
using Quenmoor::NavConstraint;
using Quenmoor::UICamera;

// Replaces the keyboard with three sets of key codes. The tests call the components' handlers and
// Update directly, so what a key does depends on these sets and on UICamera's static state, not on
// real input.
class KeyNavigationTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        // The list is global and outlives a test; entries left from an earlier one would break the
        // size and equality checks.
        g_Heard.clear();
        // The three queries capture this fixture by address, so they must not be called once the
        // test object is gone.
        UICamera::keyDownQuery = UICamera::KeyStateQuery::Create([this](int32_t k) { return m_Down.count(k) > 0; });
        UICamera::keyUpQuery = UICamera::KeyStateQuery::Create([this](int32_t k) { return m_Up.count(k) > 0; });
        UICamera::keyHeldQuery = UICamera::KeyStateQuery::Create([this](int32_t k) { return m_Held.count(k) > 0; });
    }
    void TearDown() override
    {
        // Selection, input scheme and key queries are static in UICamera and would otherwise carry
        // over into the next test.
        UICamera::ResetForTests();
        uikitengine::Suite::TearDown();
    }

    // A stop at (x, y) in world units; no event camera draws it, so its
    // position is its screen centre.
    KeyNavigation* Stop(const char* name, float x, float y)
    {
        api::GameObject* object = Make(name);
        object->get_transform()->set_position(api::Vector3(x, y, 0));
        return object->AddComponent<KeyNavigation>();
    }
    // One frame of the binding with these keys going down or up.
    void KeyFrame(KeyBinding* binding, std::set<int32_t> down, std::set<int32_t> up)
    {
        // m_Held is left alone here: a modifier set by a test stays held over both the down frame
        // and the up frame of a key press.
        m_Down = std::move(down);
        m_Up = std::move(up);
        binding->Update();
        // The down and up sets answer for a single Update. Without the clearing, a later query in
        // the same test would see the key change again.
        m_Down.clear();
        m_Up.clear();
    }
    static std::string Name(api::GameObject* object)
    {
        // A null object reads as "none", so a search without a result and an empty selection can
        // be compared like any name.
        return object ? object->get_name()->ToUtf8() : std::string("none");
    }
    static std::string Selected() { return Name(UICamera::get_selection()); }
    KeyBinding* Binding(const char* name, KeyCode key, BindingAction action)
    {
        api::GameObject* object = Make(name);
        // The recorder sits on the binding's own object, so g_Heard shows what the binding sends
        // to that object.
        object->AddComponent<KeyNavigationEngineTests::PressRecorder>();
        auto* binding = object->AddComponent<KeyBinding>();
        binding->boundKey = int32_t(key);
        binding->bindingAction = action;
        return binding;
    }

    std::set<int32_t> m_Down, m_Up, m_Held;
};

TEST_F(KeyNavigationTest, TheNearestStopInTheDirectionWinsWithTiesToTheLaterStopAndTheFortyFiveDegreeEdgeInside)
{
    KeyNavigation* from = Stop("From", 0, 0);
    Stop("Early", 0, 50);
    Stop("Late", 0, 50);
    EXPECT_EQ(Name(from->FindUp()), "Late") << "equal distances: the stop added later";

    // The sideways offset counts twice: (30, 40) weighs 3600 + 1600, (0, 60)
    // 3600, so the straight one wins although it is farther.
    KeyNavigation* middle = Stop("Middle", 1000, 0);
    Stop("Straight", 1000, 60);
    // By plain distance this stop would win, at 50 against 60. The stops around x = 0 don't
    // interfere: from Middle they lie 1000 sideways and at most 50 up, far outside the 45 degrees.
    Stop("Slanted", 1030, 40);
    EXPECT_EQ(Name(middle->FindUp()), "Straight");

    const float rad = 3.14159265f / 180.0f;
    struct Case
    {
        // Measured from straight right, positive upwards. At 45.1 the stop lies at about (70.59,
        // 70.83), slightly more up than right, and falls outside.
        float degrees;
        bool candidate;
    } cases[] = {{45.0f, true}, {45.1f, false}, {-45.0f, true}, {-45.1f, false}, {90.0f, false}};
    for (const Case& c : cases)
    {
        // Each case puts its origin at the same place, so an Edge left from the 45 degree case
        // would still be found when 45.1 expects "none". The reset takes the earlier stops out of
        // the search.
        Quenmoor::ResetInteractionStatics();
        KeyNavigation* origin = Stop("Origin", 3000, 0);
        const float a = c.degrees * rad;
        Stop("Edge", 3000 + 100.0f * std::cos(a), 100.0f * std::sin(a));
        EXPECT_EQ(Name(origin->FindRight()), c.candidate ? "Edge" : "none") << c.degrees << " degrees off";
    }
}

TEST_F(KeyNavigationTest, AWidgetStopIsPlacedByItsCentreNotItsPosition)
{
    KeyNavigation* from = Stop("From", 0, 0);
    // Pivoted on its left edge, 200 wide at (-80, 50): its centre (20, 50)
    // lies above the start, its position far to the upper left.
    KeyNavigation* wide = Stop("Wide", -80, 50);
    auto* widget = wide->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
    widget->set_pivotNoShift(Quenmoor::PivotPoint::Left);
    widget->set_width(200);
    widget->set_height(20);
    const api::Vector3 centre = KeyNavigation::ScreenCenterOf(wide->get_gameObject());
    EXPECT_NEAR(centre.x, 20.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
    // Taken by its position, the stop would be 80 sideways and 50 up, outside the 45 degrees, and
    // the search would give "none". By its centre it is 20 sideways and 50 up.
    EXPECT_EQ(Name(from->FindUp()), "Wide");
}

TEST_F(KeyNavigationTest, AxisLimitsAndLinksDecideWhichDirectionsAreSearched)
{
    KeyNavigation* from = Stop("From", 0, 0);
    Stop("Above", 0, 50);
    Stop("Right", 50, 0);

    from->axisLimit = NavConstraint::ExplicitOnly;
    UICamera::set_selection(from->get_gameObject());
    // Tab belongs in the list because it tries all four directions in turn, and each of them must
    // come back empty.
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Tab})
    {
        from->OnKeyPressed(key);
        EXPECT_EQ(Selected(), "From") << "no links: key " << int32_t(key) << " does nothing";
    }

    from->axisLimit = NavConstraint::VerticalOnly;
    // The stop at (50, 0) is a valid candidate to the right, so "none" here comes from the limit
    // alone.
    EXPECT_EQ(Name(from->FindRight()), "none");
    EXPECT_EQ(Name(from->FindUp()), "Above");
    from->axisLimit = NavConstraint::HorizontalOnly;
    EXPECT_EQ(Name(from->FindUp()), "none");
    EXPECT_EQ(Name(from->FindRight()), "Right");

    // A link wins over geometry and constraints while its object is active.
    api::GameObject* linked = Make("Linked");
    from->upTarget = linked;
    from->axisLimit = NavConstraint::ExplicitOnly;
    from->OnKeyPressed(KeyCode::UpArrow);
    EXPECT_EQ(Selected(), "Linked");
    linked->SetActive(false);
    // An inactive link falls back to the search, which ExplicitOnly forbids; so the result is
    // "none" and not "Above".
    EXPECT_EQ(Name(from->FindUp()), "none");

    // Other keys and a switched-off stop do nothing.
    from->axisLimit = NavConstraint::Unconstrained;
    // The selection was on Linked. It goes back to From so that an unwanted move to Right or Above
    // would show.
    UICamera::set_selection(from->get_gameObject());
    from->OnKeyPressed(KeyCode::Space);
    // With no limit set and a stop at (50, 0), the right arrow would move the selection if the
    // component were enabled.
    from->set_enabled(false);
    from->OnKeyPressed(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "From");
}

TEST_F(KeyNavigationTest, TabWalksRightDownUpLeftAndShiftTabLeftUpDownRight)
{
    KeyNavigation* from = Stop("From", 0, 0);
    Stop("Left", -50, 0);
    Stop("Below", 0, -50);
    UICamera::set_selection(from->get_gameObject());
    from->OnKeyPressed(KeyCode::Tab);
    // Left is just as near, but Tab tries left last.
    EXPECT_EQ(Selected(), "Below") << "no stop to the right: down next";

    UICamera::set_selection(from->get_gameObject());
    m_Held = {int32_t(KeyCode::RightShift)};
    from->OnKeyPressed(KeyCode::Tab);
    EXPECT_EQ(Selected(), "Left");

    // From and Left lie straight to the left of Lone at x = 1000. Were they still listed,
    // Shift+Tab would stop at one of them before it came to right.
    Quenmoor::ResetInteractionStatics();
    KeyNavigation* lone = Stop("Lone", 1000, 0);
    Stop("Right", 1050, 0);
    UICamera::set_selection(lone->get_gameObject());
    m_Held = {int32_t(KeyCode::LeftShift)};
    lone->OnKeyPressed(KeyCode::Tab);
    EXPECT_EQ(Selected(), "Right") << "shift+tab ends with right";
}

TEST_F(KeyNavigationTest, SwitchedOffButtonsAndDestroyedStopsAreSkippedAndDestroyedOnesDropped)
{
    KeyNavigation* from = Stop("From", 0, 0);
    KeyNavigation* off = Stop("Off", 0, 10);
    // The disabled collider is what makes the button non-interactive. Off is nearer than Far, 10
    // against 100, so it would win if it counted.
    off->get_gameObject()->AddComponent<api::BoxCollider>()->set_enabled(false);
    off->get_gameObject()->AddComponent<Quenmoor::UIPressButton>();
    Stop("Far", 0, 100);
    EXPECT_EQ(Name(from->FindUp()), "Far") << "a button that is not interactive is no stop";

    // A screen unloaded without its stops switching off leaves them listed.
    KeyNavigation* gone = Stop("Gone", 0, 20);
    api::Object::DestroyImmediateKeepAssets(gone->get_gameObject());
    Quenmoor::UiKitList<KeyNavigation*>* all = KeyNavigation::get_allNavigators();
    // Whether or not destruction already took the stop off the list, it is now there exactly once,
    // which the count below relies on.
    if (!all->Contains(gone))
        all->Add(gone);
    const int32_t before = all->count;
    UICamera::set_selection(from->get_gameObject());
    from->OnKeyPressed(KeyCode::UpArrow);
    EXPECT_EQ(Selected(), "Far");
    // One entry goes, the destroyed one. Off is passed over in the same search but stays listed,
    // since it may become interactive again.
    EXPECT_EQ(all->count, before - 1);
    EXPECT_FALSE(all->Contains(gone));
}

TEST_F(KeyNavigationTest, ClicksSelectTheClickTargetAndSelectOnStartTakesOnlyAnEmptySelection)
{
    KeyNavigation* from = Stop("From", 0, 0);
    from->OnClicked();
    EXPECT_EQ(Selected(), "none");
    from->clickTarget = Make("Clicked");
    from->OnClicked();
    EXPECT_EQ(Selected(), "Clicked");

    api::GameObject* object = Make("Eager");
    object->SetActive(false);
    // The flag is set while the object is inactive, so it is already in place when activation
    // enables the component.
    object->AddComponent<KeyNavigation>()->selectOnStart = true;
    object->SetActive(true);
    EXPECT_EQ(Selected(), "Clicked") << "an active selection stays";

    UICamera::set_selection(nullptr);
    // Starting from the mouse scheme makes the change to ControllerInput visible.
    UICamera::inputScheme = Quenmoor::InputScheme::MouseInput;
    // The choice is made on enabling, so the object has to be switched off and on again after the
    // selection is emptied.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(Selected(), "Eager");
    EXPECT_EQ(UICamera::inputScheme, Quenmoor::InputScheme::ControllerInput);
}

TEST_F(KeyNavigationTest, LegacyLinksMoveIntoEmptyLinksOnEnable)
{
    api::GameObject* object = Make("Legacy");
    // The links must be filled in before the component is enabled, because enabling is what moves
    // them.
    object->SetActive(false);
    auto* keys = object->AddComponent<Quenmoor::ButtonKeys>();
    auto* above = Make("Above")->AddComponent<Quenmoor::ButtonKeys>();
    auto* click = Make("Click")->AddComponent<Quenmoor::ButtonKeys>();
    api::GameObject* kept = Make("Kept");
    keys->legacyUpKeys = above;
    keys->legacyClickKeys = click;
    keys->legacyLeftKeys = above;
    keys->leftTarget = kept;
    object->SetActive(true);
    EXPECT_EQ(Name(keys->upTarget.Get()), "Above");
    EXPECT_EQ(Name(keys->clickTarget.Get()), "Click");
    EXPECT_EQ(Name(keys->leftTarget.Get()), "Kept");
    // A moved link is cleared from its old field, so enabling again has nothing left to move for
    // that direction.
    EXPECT_FALSE(keys->legacyUpKeys);
    EXPECT_TRUE(keys->legacyLeftKeys) << "a link already present stays, so the old one is kept";
    EXPECT_TRUE(KeyNavigation::get_allNavigators()->Contains(keys));
}

TEST_F(KeyNavigationTest, PressAndClickSendsPressReleaseAndClickAsTheController)
{
    KeyBinding* binding = Binding("Bound", KeyCode::Space, BindingAction::PressAndClick);
    // The scheme starts as the mouse, so the "/controller" endings below can come only from the
    // binding switching it while it sends.
    UICamera::inputScheme = Quenmoor::InputScheme::MouseInput;
    KeyFrame(binding, {int32_t(KeyCode::Space)}, {});
    KeyFrame(binding, {}, {int32_t(KeyCode::Space)});
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"press/controller", "release/controller", "click/controller"}));
    // The binding borrows the controller pointer to send its messages and must leave no target on
    // it.
    EXPECT_EQ(UICamera::controllerPointer->currentTarget, nullptr);
    EXPECT_EQ(Selected(), "none");

    g_Heard.clear();
    KeyFrame(binding, {}, {int32_t(KeyCode::Space)});
    EXPECT_TRUE(g_Heard.empty()) << "an up without its down sends nothing";
}

TEST_F(KeyNavigationTest, ModifierRulesGateTheKey)
{
    // One side of each modifier is used: left shift, right control, left alt.
    const int32_t shift = int32_t(KeyCode::LeftShift), control = int32_t(KeyCode::RightControl),
                  alt = int32_t(KeyCode::LeftAlt);
    struct Case
    {
        // The last row uses a value outside the rules tested above; such a rule refuses the key
        // even with no modifier held.
        ModifierRule rule;
        std::set<int32_t> held;
        bool acts;
    } cases[] = {
        {ModifierRule::NoModifiers, {}, true},         {ModifierRule::NoModifiers, {shift}, false},
        {ModifierRule::NoModifiers, {control}, false}, {ModifierRule::NoModifiers, {alt}, false},
        {ModifierRule::ShiftHeld, {shift}, true},      {ModifierRule::ShiftHeld, {}, false},
        {ModifierRule::ControlHeld, {control}, true},  {ModifierRule::AltHeld, {shift}, false},
        {ModifierRule::AnyModifiers, {alt}, true},     {ModifierRule(9), {}, false},
    };
    KeyBinding* binding = Binding("Gated", KeyCode::Return, BindingAction::PressAndClick);
    for (const Case& c : cases)
    {
        g_Heard.clear();
        binding->modifierRule = c.rule;
        m_Held = c.held;
        KeyFrame(binding, {int32_t(KeyCode::Return)}, {});
        KeyFrame(binding, {}, {int32_t(KeyCode::Return)});
        // An accepted key gives three entries: press, release and click. A refused one must give
        // none, not even a release for the up.
        EXPECT_EQ(g_Heard.size(), c.acts ? 3u : 0u) << "rule " << int32_t(c.rule) << " with " << c.held.size();
    }
}

TEST_F(KeyNavigationTest, SelectingBindingsSelectOnTheUpAfterTheirDown)
{
    KeyBinding* select = Binding("Selector", KeyCode::A, BindingAction::SelectObject);
    KeyFrame(select, {}, {int32_t(KeyCode::A)});
    EXPECT_EQ(Selected(), "none");
    KeyFrame(select, {int32_t(KeyCode::A)}, {});
    EXPECT_EQ(Selected(), "none") << "selection comes with the up";
    KeyFrame(select, {}, {int32_t(KeyCode::A)});
    EXPECT_EQ(Selected(), "Selector");
    // SelectObject moves the selection without sending the object any press or click.
    EXPECT_TRUE(g_Heard.empty());

    KeyBinding* both = Binding("Both", KeyCode::Z, BindingAction::Both);
    KeyFrame(both, {int32_t(KeyCode::Z)}, {});
    KeyFrame(both, {}, {int32_t(KeyCode::Z)});
    EXPECT_EQ(g_Heard.size(), 3u);
    EXPECT_EQ(Selected(), "Both");

    // Nothing while a text field holds the focus, and nothing without a key.
    UICamera::set_selection(nullptr);
    // The flag stays set over both frames, so neither the down nor the up is acted on.
    UICamera::textInputFocused = true;
    KeyFrame(select, {int32_t(KeyCode::A)}, {});
    KeyFrame(select, {}, {int32_t(KeyCode::A)});
    UICamera::textInputFocused = false;
    select->boundKey = 0;
    // The query does report key 0 as down here, so it is the binding that must treat a bound key
    // of 0 as no key.
    KeyFrame(select, {0}, {});
    KeyFrame(select, {}, {0});
    EXPECT_EQ(Selected(), "none");
}

TEST_F(KeyNavigationTest, OnAnInputFieldTheKeyUpAfterASubmitDoesNotSelectTheFieldAgain)
{
    api::GameObject* object = Make("Field");
    auto* input = object->AddComponent<Quenmoor::UIInput>();
    // The list has to exist before Start, and the test itself passes it to Execute below.
    if (!input->submitCallbacks)
        input->submitCallbacks = Quenmoor::EventDelegate::EntryList::New();
    auto* binding = object->AddComponent<KeyBinding>();
    binding->boundKey = int32_t(KeyCode::Return);
    binding->bindingAction = BindingAction::SelectObject;
    binding->Start();

    KeyFrame(binding, {int32_t(KeyCode::Return)}, {});
    // The submit runs between the key's down and up with Return as the active key, as when Return
    // itself submits the field. That is how the binding can tell that the coming up belongs to the
    // submit.
    UICamera::activeKey = int32_t(KeyCode::Return);
    Quenmoor::EventDelegate::Execute(input->submitCallbacks);
    UICamera::activeKey = 0;
    KeyFrame(binding, {}, {int32_t(KeyCode::Return)});
    EXPECT_EQ(Selected(), "none") << "the up that ends a submit";

    // The ignored up is used up by one submit: the next full press selects the field as usual.
    KeyFrame(binding, {int32_t(KeyCode::Return)}, {});
    KeyFrame(binding, {}, {int32_t(KeyCode::Return)});
    EXPECT_EQ(Selected(), "Field");
}

} // namespace
