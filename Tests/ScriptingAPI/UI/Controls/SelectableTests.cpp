// The selectable base: its records, interactable state under canvas groups,
// the state machine, transitions, navigation; and the button on it.
#include "Tests/ScriptingAPI/UI/Controls/SelectableTestSupport.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Director/Director.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

#include "ScriptingAPI/Animation/Animation.h"

#include "ScriptingAPI/UI/Controls/Button.h"
#include "ScriptingAPI/UI/Controls/SpriteSwapTarget.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace UISelectableTests
{
// A graphic that can swap sprites; notes every swap.
class SwapImage final : public OrvexEngine::Graphic, public OrvexEngine::ISpriteSwapTarget
{
    ZELKOR_CLASS(SwapImage, OrvexEngine::Graphic)
    // The interface's virtual destructor wants one; the collector frees script objects.
    static void operator delete(void*) {}
    // Nothing is stored, so the getter has no sprite to give back; the journal alone tells what
    // was set.
    OrvexEngine::Sprite* GetOverrideSprite() const override { return nullptr; }
    // Notes only whether a sprite came or null did, so a clearing swap can be told from a setting
    // one without real sprites.
    void SetOverrideSprite(OrvexEngine::Sprite* sprite) override { uieventtest::Note(sprite ? "sprite" : "no sprite"); }
};
} // namespace UISelectableTests

ZELKOR_REGISTER_CLASS(UISelectableTests::SwapImage, "UISelectableTests", "SwapImage", "UIEventTests")
{
    // The swap reaches the image through this interface, so the runtime class names it besides the
    // C++ base.
    b.Implements<OrvexEngine::ISpriteSwapTarget>();
}

namespace selectabletest
{
namespace
{
using api::Selectable;
using api::SelectionState;
using uieventtest::Journal;
using Strings = std::vector<std::string>;

// What a renderer shows in the Normal state with the default colours: a white normal colour times
// a multiplier of 1.
const api::Color kWhite(1, 1, 1, 1);

class SelectableTest : public SelectablesTest
{
};

// Pins the default values, since scenes and scripts that leave a field alone depend on them, and
// the look a control has before any event.
TEST_F(SelectableTest, DefaultRecordsAndANewSelectable)
{
    api::ColorTransitionBlock a = api::ColorTransitionBlock::get_defaultColorBlock();
    api::ColorTransitionBlock b = api::ColorTransitionBlock::get_defaultColorBlock();
    EXPECT_TRUE(a == b);
    // Changing one block must not reach the other or the defaults handed out later: each call
    // gives a block of its own.
    a.m_PressedColor = api::Color(0, 0, 0, 0);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(b == api::ColorTransitionBlock::get_defaultColorBlock());
    EXPECT_TRUE(ColorNear(b.m_NormalColor, kWhite));
    // The colours are bytes over 255: 245 / 255 = 0.9607843, 200 / 255 = 0.7843137, and the
    // disabled alpha 128 / 255 = 0.5019608.
    EXPECT_TRUE(ColorNear(b.m_HighlightedColor, api::Color(0.9607843f, 0.9607843f, 0.9607843f, 1)));
    EXPECT_TRUE(ColorNear(b.m_PressedColor, api::Color(0.7843137f, 0.7843137f, 0.7843137f, 1)));
    EXPECT_TRUE(ColorNear(b.m_DisabledColor, api::Color(0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f)));
    EXPECT_EQ(b.m_ColorMultiplier, 1.0f);
    EXPECT_EQ(b.m_FadeDuration, 0.1f);

    Selectable* selectable = NewControl<Selectable>("plain");
    EXPECT_TRUE(selectable->IsInteractable());
    EXPECT_EQ(selectable->get_navigation().m_Mode, api::NavigationMode::Automatic);
    // Compared as a number, so moving the enumerators about fails here even if the names still
    // match.
    EXPECT_EQ(static_cast<int>(selectable->get_transition()), 1);
    EXPECT_TRUE(selectable->get_colors() == b);
    auto* triggers = selectable->get_animationTriggers();
    ASSERT_NE(triggers, nullptr);
    std::vector<std::string> names{triggers->m_NormalTrigger->ToUtf8(), triggers->m_HighlightedTrigger->ToUtf8(),
                                   triggers->m_PressedTrigger->ToUtf8(), triggers->m_DisabledTrigger->ToUtf8()};
    // std::unique only drops equal neighbours, so the names are sorted first; it returns the end
    // just when all four differ. Two states sharing a trigger could not be told apart by a
    // controller.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    // Awake took the graphic of its object; enabling showed Normal at once.
    EXPECT_NE(selectable->get_targetGraphic(), nullptr);
    // No frame has run yet, so the colour can't have come from a fade.
    EXPECT_TRUE(ColorNear(Shown(selectable), kWhite));
    EXPECT_EQ(Selectable::get_allSelectables()->Count(), 1);
}

// The groups sit on two levels, canvas > top > middle > inner, so that the lower one can cut off
// the upper one.
TEST_F(SelectableTest, CanvasGroupsAboveDisableItAndAnIgnoringGroupStopsTheWalk)
{
    GameObject* top = NewRect("top", canvas);
    GameObject* middle = NewRect("middle", top);
    Selectable* selectable = NewControl<Selectable>("inner", middle);
    // Puts the control in a state other than Normal, to show below that losing interactability
    // leaves that state alone.
    selectable->OnPointerEnter(Pointer());
    ASSERT_EQ(selectable->get_currentSelectionState(), SelectionState::Highlighted);

    auto* topGroup = static_cast<CanvasGroup*>(AddComponentToGameObject(*top, CanvasGroup::kClassID));
    // Writes the field directly, so the test itself has to tell the control that a group changed.
    topGroup->m_Interactable = false;
    selectable->OnCanvasGroupChanged();
    EXPECT_FALSE(selectable->IsInteractable());
    // The selection state follows the pointer and selection flags only. Being non-interactable
    // changes the look, not this state.
    EXPECT_EQ(selectable->get_currentSelectionState(), SelectionState::Highlighted);
    // The disabled look fades in over the fade time.
    for (int i = 0; i < 10; ++i)
        Frame();
    // Ten frames of 1/60 s make about 0.167 s, past the default fade of 0.1 s, so the colour has
    // arrived.
    EXPECT_TRUE(ColorNear(Shown(selectable), selectable->get_colors().m_DisabledColor));

    auto* middleGroup = static_cast<CanvasGroup*>(AddComponentToGameObject(*middle, CanvasGroup::kClassID));
    // The top group still says no, but the walk up from the control ends at the middle group,
    // which itself allows interaction.
    middleGroup->SetIgnoreParentGroups(true);
    selectable->OnCanvasGroupChanged();
    EXPECT_TRUE(selectable->IsInteractable());
}

TEST_F(SelectableTest, OnlyTheLeftButtonPressesAndAPressSelectsUnlessNavigationIsNone)
{
    Selectable* selectable = NewControl<Selectable>("pressable");
    for (api::PointerButton button : {api::PointerButton::Right, api::PointerButton::Middle})
    {
        // A press with another button must leave no trace: neither the down flag nor a selection
        // in the event system.
        selectable->OnPointerDown(Pointer(button));
        EXPECT_FALSE(selectable->get_isPointerDown());
        EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);
    }
    selectable->OnPointerDown(Pointer());
    EXPECT_TRUE(selectable->get_isPointerDown());
    EXPECT_TRUE(selectable->get_hasSelection());

    // With navigation None the press still counts as a press; only the selecting is left out.
    Selectable* unnavigable = NewControl<Selectable>("unnavigable");
    api::Navigation none = api::Navigation::get_defaultNavigation();
    none.m_Mode = api::NavigationMode::None;
    unnavigable->set_navigation(none);
    unnavigable->OnPointerDown(Pointer());
    EXPECT_TRUE(unnavigable->get_isPointerDown());
    EXPECT_FALSE(unnavigable->get_hasSelection());
    // The second press neither took the selection nor cleared it, so the first control keeps it.
    EXPECT_EQ(system->get_currentSelectedGameObject(), selectable->get_gameObject());
}

// Follows one held press through enter, down, exit and up. The two modes differ only at the end:
// an Automatic control was selected by the press and stays Highlighted, while one with None has
// nothing left to hold it and falls back to Normal.
TEST_F(SelectableTest, PressDragOffAndRelease)
{
    struct Case
    {
        api::NavigationMode mode;
        SelectionState afterRelease;
    };
    for (Case c : {Case{api::NavigationMode::Automatic, SelectionState::Highlighted},
                   Case{api::NavigationMode::None, SelectionState::Normal}})
    {
        Selectable* selectable = NewControl<Selectable>("held");
        api::Navigation navigation = api::Navigation::get_defaultNavigation();
        navigation.m_Mode = c.mode;
        selectable->set_navigation(navigation);
        api::PointerEventRecord* pointer = Pointer();
        selectable->OnPointerEnter(pointer);
        // The record must name the control as the press target before the pointer leaves: being
        // held from outside is what keeps it Highlighted, also with None, where no selection
        // could.
        pointer->set_pressTarget(selectable->get_gameObject());
        selectable->OnPointerDown(pointer);
        EXPECT_EQ(selectable->get_currentSelectionState(), SelectionState::Pressed);
        selectable->OnPointerExit(pointer);
        EXPECT_EQ(selectable->get_currentSelectionState(), SelectionState::Highlighted);
        // By the time of the release the record no longer names a target, so only the selection
        // can decide the final state.
        pointer->set_pressTarget(nullptr);
        selectable->OnPointerUp(pointer);
        EXPECT_EQ(selectable->get_currentSelectionState(), c.afterRelease) << static_cast<int>(c.mode);
        // The event system outlives the round, so the selection is dropped before the next control
        // is made.
        system->SetSelection(nullptr);
    }
}

TEST_F(SelectableTest, FindBestInDirection)
{
    // The start edge of "from" lies at x = 25 (a 50-wide rect at the centre).
    Selectable* from = NewControl<Selectable>("from", nullptr, 50, 50);
    // Makes a small control and then moves it. Positions count from the canvas centre, where
    // "from" lies, so they can be read as offsets from it.
    auto place = [&](const char* name, float x, float y)
    {
        Selectable* s = NewControl<Selectable>(name, nullptr, 10, 10);
        RectOfComponent(s).SetAnchoredPosition(Vector2f(x, y));
        return s;
    };
    Selectable* behind = place("behind", -200, 0);
    place("on the edge line", 25, 100); // dot 0 from the right edge
    // Neither candidate lies ahead: "behind" has a negative dot product and the one on the edge
    // line has 0, which is not enough.
    EXPECT_EQ(from->FindBestInDirection(api::Vector3(1, 0, 0)), nullptr);
    Selectable* far = place("far", 400, 0);
    Selectable* nearAhead = place("near", 100, 0);
    // Measured from the edge at x = 25, "near" is 75 away and "far" 375. The nearer wins though it
    // was enabled later, so order matters only for ties.
    EXPECT_EQ(from->FindBestInDirection(api::Vector3(1, 0, 0)), nearAhead);
    EXPECT_EQ(from->FindBestInDirection(api::Vector3(-1, 0, 0)), behind);

    // Equal scores: the earlier enabled one.
    Selectable* firstTwin = place("twin a", 0, -200);
    place("twin b", 0, -200);
    EXPECT_EQ(from->FindBestInDirection(api::Vector3(0, -1, 0)), firstTwin);

    // Not interactable, navigation None and destroyed ones are never picked.
    nearAhead->set_interactable(false);
    // With "near" out, the search goes on to the next best instead of giving up.
    EXPECT_EQ(from->FindBestInDirection(api::Vector3(1, 0, 0)), far);
    api::Navigation none = api::Navigation::get_defaultNavigation();
    none.m_Mode = api::NavigationMode::None;
    far->set_navigation(none);
    // The twins don't step in: from (25, 0) they lie at (-25, -200), so their dot product with the
    // right direction is negative.
    EXPECT_EQ(from->FindBestInDirection(api::Vector3(1, 0, 0)), nullptr);
    // Made interactable again, so that being destroyed is the only reason left to pass it over.
    nearAhead->set_interactable(true);
    // The script object is still reachable by this pointer after its native object is destroyed,
    // which is the state the search has to notice.
    Selectable* dangling = nearAhead;
    DestroyObjectHighLevel(&GameObjectOf(nearAhead));
    Selectable::get_allSelectables()->Add(dangling); // as if its disable never ran
    EXPECT_EQ(from->FindBestInDirection(api::Vector3(1, 0, 0)), nullptr);
}

// Horizontal and Vertical style limits work on the search by direction, while Explicit skips the
// search and takes just the stored links.
TEST_F(SelectableTest, ModesLimitTheNeighbours)
{
    Selectable* from = NewControl<Selectable>("from", nullptr, 50, 50);
    Selectable* above = NewControl<Selectable>("above", nullptr, 10, 10);
    RectOfComponent(above).SetAnchoredPosition(Vector2f(0, 200));
    Selectable* right = NewControl<Selectable>("right", nullptr, 10, 10);
    RectOfComponent(right).SetAnchoredPosition(Vector2f(200, 0));

    api::Navigation navigation = api::Navigation::get_defaultNavigation();
    navigation.m_Mode = api::NavigationMode::Horizontal;
    from->set_navigation(navigation);
    // A control does lie straight above at (0, 200); the mode alone keeps it from being found.
    EXPECT_EQ(from->FindNeighbourUp(), nullptr);
    EXPECT_EQ(from->FindNeighbourDown(), nullptr);
    EXPECT_EQ(from->FindNeighbourRight(), right);

    navigation.m_Mode = api::NavigationMode::Explicit;
    // The link for up names the control on the right, so the answer can only come from the link
    // and not from the positions.
    navigation.m_SelectOnUp = right;
    from->set_navigation(navigation);
    EXPECT_EQ(from->FindNeighbourUp(), right);
    // No link was stored for right, and Explicit does not fall back to the search, although a
    // control lies there.
    EXPECT_EQ(from->FindNeighbourRight(), nullptr);

    // A move navigates through the event system.
    from->OnMove(Move(api::MoveDirection::Up));
    EXPECT_EQ(system->get_currentSelectedGameObject(), right->get_gameObject());
}

TEST_F(SelectableTest, DisablingClearsTheFlagsAndTintsWhiteAtOnceEvenWhenInactive)
{
    Selectable* selectable = NewControl<Selectable>("pressed");
    selectable->OnPointerEnter(Pointer());
    selectable->OnPointerDown(Pointer());
    for (int i = 0; i < 10; ++i)
        Frame();
    // Makes sure the tint really is away from white first; otherwise the white checked after the
    // disabling would prove nothing.
    ASSERT_TRUE(ColorNear(Shown(selectable), selectable->get_colors().m_PressedColor));

    // Deactivating the object disables the control with it. The pointer events that would normally
    // end the press never come, so the disabling has to clear the flags itself.
    GameObjectOf(selectable).Deactivate(kDeactivateGameObject);
    EXPECT_FALSE(selectable->get_isPointerInside());
    EXPECT_FALSE(selectable->get_isPointerDown());
    EXPECT_FALSE(selectable->get_hasSelection());
    // No frame runs between the deactivation and this check: a fade could not finish on an
    // inactive object, so white is set directly.
    EXPECT_TRUE(ColorNear(Shown(selectable), kWhite));
    EXPECT_EQ(Selectable::get_allSelectables()->Count(), 0);

    // While inactive a transition is only stored, and shows on the next refresh.
    api::ColorTransitionBlock colors = selectable->get_colors();
    colors.m_NormalColor = api::Color(1, 0, 0, 1);
    selectable->set_colors(colors);
    EXPECT_TRUE(ColorNear(Shown(selectable), kWhite));
    // Enabling refreshes the look without a fade. The flags were cleared, so the state is Normal
    // and the new red normal colour shows at once.
    GameObjectOf(selectable).Activate();
    EXPECT_TRUE(ColorNear(Shown(selectable), api::Color(1, 0, 0, 1)));
}

TEST_F(SelectableTest, SpriteSwapAndAnimationTransitions)
{
    // Built by hand, because NewControl would put a plain Graphic on the object and that one takes
    // no sprites. The Selectable is added last, so that it finds the image as its target.
    GameObject* object = NewRect("swapper", canvas);
    AddComponentToGameObject(*object, CanvasRenderer::kClassID);
    AddScript<UISelectableTests::SwapImage>(*object);
    Selectable* swapper = AddScript<Selectable>(*object);
    swapper->set_transition(api::SelectableTransition::SpriteSwap);
    // Changing the transition applies the current state at once, and Normal has no sprite of its
    // own. The single note also shows that the tint transition before it touched no sprite.
    EXPECT_EQ(Journal(), (Strings{"no sprite"}));
}

// --- button

int s_Clicks;
// A plain function bound as the callback, so the count lives in a static.
void CountClick()
{
    ++s_Clicks;
}

class ButtonTest : public SelectablesTest
{
protected:
    void SetUp() override
    {
        SelectablesTest::SetUp();
        // The static keeps its value from one test to the next, so each starts it at zero before
        // the listener is added.
        s_Clicks = 0;
        button = NewControl<api::Button>("button");
        button->get_onClick()->AddListener(api::ButtonClickCallback::Callback::Bind(&CountClick));
    }
    api::Button* button = nullptr;
};

TEST_F(ButtonTest, OnlyLeftClicksAndInteractableButtonsInvoke)
{
    button->HandleClick(Pointer(api::PointerButton::Right));
    EXPECT_EQ(s_Clicks, 0);
    button->HandleClick(Pointer());
    EXPECT_EQ(s_Clicks, 1);
    // From here on both ways in, the click and the submit, have to be refused, so the count stays
    // at 1.
    button->set_interactable(false);
    button->HandleClick(Pointer());
    button->HandleSubmit(Pointer());
    EXPECT_EQ(s_Clicks, 1);
}

// A submit has no pointer up to end it, so the button itself must show the pressed look and take
// it back after the fade time.
TEST_F(ButtonTest, SubmitShowsThePressedLookForTheFadeTime)
{
    button->HandleSubmit(Pointer());
    EXPECT_EQ(s_Clicks, 1);
    Frame();
    // One frame, 1/60 s, is inside the 0.1 s fade: the tint has left white but need not have
    // reached the pressed colour.
    EXPECT_FALSE(ColorNear(Shown(button), kWhite));
    for (int i = 0; i < 20; ++i)
        Frame();
    // Twenty more frames make about 0.33 s, enough for 0.1 s of pressed look and another 0.1 s of
    // fading back.
    EXPECT_TRUE(ColorNear(Shown(button), kWhite));
    EXPECT_EQ(button->get_currentSelectionState(), SelectionState::Normal);
}

// The callback takes no arguments, so the button to disable is handed over through this pointer;
// set it before the submit.
api::Button* s_Disabling;
void DisableTheButton()
{
    s_Disabling->set_enabled(false);
}

TEST_F(ButtonTest, AListenerDisablingTheButtonDuringSubmitStopsThePressedLook)
{
    s_Disabling = button;
    button->get_onClick()->AddListener(api::ButtonClickCallback::Callback::Bind(&DisableTheButton));
    // The click is invoked before the look changes, so the button has to check again afterwards
    // whether it is still active.
    button->HandleSubmit(Pointer());
    EXPECT_EQ(s_Clicks, 1);
    for (int i = 0; i < 3; ++i)
        Frame();
    // Three frames make 0.05 s, half of the fade time. A pressed look that had started would still
    // be visible now.
    EXPECT_TRUE(ColorNear(Shown(button), kWhite));
}

// --- animation transitions on a real Animator

// A controller with the four default triggers, Normal going to Pressed on
// the "Pressed" trigger.
class AnimatedSelectableTest : public SelectablesTest
{
protected:
    // Adds to the base class's list instead of replacing it, since the button and its graphic need
    // those classes as well.
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        SelectablesTest::AddMoreClasses(classes);
        classes.push_back(ClassOf<::AnimationClip>(&::AnimationClip::InitializeClass));
        classes.push_back(ClassOf<::RuntimeAnimatorController>());
        classes.push_back(ClassOf<::AnimatorController>(&::AnimatorController::InitializeClass));
        classes.push_back(ClassOf<::Avatar>());
        RegisterDirectorClasses();
        classes.push_back(ClassOf<::Animator>(&::Animator::InitializeClass));
    }
    void SetUp() override
    {
        SelectablesTest::SetUp();
        animrt::InitializeAnimatorRuntime();
        using namespace ctltest;
        // All four triggers are parameters, but there are only two states and one transition.
        // Highlighted and Disabled are therefore never used up by the controller, and nothing
        // leads out of Pressed again.
        Controller description;
        for (const char* name : {"Normal", "Highlighted", "Pressed", "Disabled"})
            description.params.push_back(Param{name, animrt::kTriggerType, 0});
        Machine machine;
        State normal = Named("Normal");
        normal.trees = {Leaf(0)};
        Transition toPressed;
        // An index into machine.states, where Pressed stands second; reordering the states there
        // means changing this too.
        toPressed.destination = 1;
        toPressed.conditions = {Condition{1, "Pressed", 0}};
        normal.transitions = {toPressed};
        State pressed = Named("Pressed");
        pressed.trees = {Leaf(1)};
        machine.states = {normal, pressed};
        description.machines = {machine};
        description.layers = {Layer{}};
        controller = static_cast<::AnimatorController*>(
            Produce(kClassIDAnimatorController, 0, kMemAnimation, kCreateObjectInsertLocked));
        // The clips go in the order of the leaf numbers used above: Normal first for 0, Pressed
        // second for 1.
        for (const char* name : {"Normal", "Pressed"})
        {
            auto* clip = static_cast<::AnimationClip*>(
                Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
            clip->SetName(name);
            clip->WakeAfterLoad(kAwakeMadeInCode);
            controller->GetAnimationClipsForWriting().push_back(PPtr<::AnimationClip>(clip));
        }
        controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                          { return BuildController(description, allocator); });

        button = NewControl<api::Button>("button");
        button->set_transition(api::SelectableTransition::Animation);
        // The Animator goes on the button's own object. It gets no controller here, because one
        // test needs the button without any; the others assign it first.
        animator = objecttest::AddComponent<::Animator>(GameObjectOf(button));
        script = ScriptOf<api::Animator>(animator);
        ASSERT_NE(script, nullptr);
    }
    // Graph removals are processed on both sides of the base teardown: first those the test left
    // behind, then those that destroying its objects may have queued. The director is reset only
    // after that.
    void TearDown() override
    {
        DirectorManager::Get().ProcessPendingGraphRemovals();
        SelectablesTest::TearDown();
        DirectorManager::Get().ProcessPendingGraphRemovals();
        DirectorManager::Get().Reset();
    }
    // Every trigger raised, so a reset shows.
    void RaiseAll()
    {
        // Goes through the script object, the same side a script would use; Raised reads the
        // result back from the native one.
        for (const char* name : {"Normal", "Highlighted", "Pressed", "Disabled"})
            script->SetTrigger(System::String::New(name));
    }
    // The raised triggers, in the controller's order.
    Strings Raised()
    {
        Strings raised;
        for (const char* name : {"Normal", "Highlighted", "Pressed", "Disabled"})
        {
            bool value = false;
            // A trigger is read like a bool, and counts only if the read succeeded and the value
            // is true. The playable is used unchecked, so assign a controller before calling.
            if (animator->GetControllerPlayable()->GetBool(::Animator::StringToHash(name), &value) == 1 && value)
                raised.push_back(name);
        }
        return raised;
    }

    ::AnimatorController* controller = nullptr;
    ::Animator* animator = nullptr;
    api::Animator* script = nullptr;
    api::Button* button = nullptr;
};

TEST_F(AnimatedSelectableTest, PointerDownResetsTheFourTriggersThenSetsPressedAndTheControllerFollows)
{
    animator->SetRuntimeAnimatorController(controller);
    // A step of zero time lets the controller enter its first state without moving on from it.
    script->Update(0.0f);
    EXPECT_TRUE(script->GetCurrentAnimatorStateInfo(0).IsName(System::String::New("Normal")));
    // Entering fires a trigger too, so it comes before RaiseAll and can't blur what the press
    // does.
    button->OnPointerEnter(Pointer());
    RaiseAll();
    button->OnPointerDown(Pointer());
    // Pressed was reset with the others and set after them.
    EXPECT_EQ(Raised(), (Strings{"Pressed"}));
    // Only an update lets the controller look at its triggers; until then the raised Pressed just
    // waits.
    script->Update(0.1f);
    EXPECT_TRUE(script->GetCurrentAnimatorStateInfo(0).IsName(System::String::New("Pressed")));
    EXPECT_EQ(Raised(), Strings{}); // the transition took it

    // Pointer up over the button, which the press selected: Highlighted.
    RaiseAll();
    button->OnPointerUp(Pointer());
    EXPECT_EQ(Raised(), (Strings{"Highlighted"}));
}

TEST_F(AnimatedSelectableTest, NothingFiresWithoutAControllerADisabledAnimatorOrAnEmptyTrigger)
{
    // No controller: no parameters to touch, and nothing is said.
    {
        // Lives only in this block, so it catches the output of these two events and nothing from
        // the later parts.
        ConsoleCapture console;
        button->OnPointerDown(Pointer());
        button->OnPointerUp(Pointer());
        EXPECT_EQ(console.Entries().size(), 0u);
    }
    animator->SetRuntimeAnimatorController(controller);
    script->Update(0.0f);
    RaiseAll();
    const Strings all{"Normal", "Highlighted", "Pressed", "Disabled"};

    // Three state changes follow while the animator is off. A reset alone would already show,
    // since all four triggers were raised beforehand.
    script->set_enabled(false);
    button->OnPointerEnter(Pointer());
    button->OnPointerDown(Pointer());
    button->OnPointerUp(Pointer());
    script->set_enabled(true);
    EXPECT_EQ(Raised(), all);

    // Made non-interactable with an empty disabled trigger.
    button->get_animationTriggers()->set_disabledTrigger(System::String::New(""));
    button->set_interactable(false);
    // An empty name stops the firing before the resets, not just before the set: otherwise the
    // list would be empty here.
    EXPECT_EQ(Raised(), all);
}

// With no fade time there is nothing to wait for, so both firings happen within the submit and no
// frame is run.
TEST_F(AnimatedSelectableTest, SubmitWithZeroFadeEndsOnTheNormalTrigger)
{
    api::ColorTransitionBlock colors = button->get_colors();
    colors.m_FadeDuration = 0;
    button->set_colors(colors);
    animator->SetRuntimeAnimatorController(controller);
    script->Update(0.0f);
    button->HandleSubmit(Pointer());
    // Pressed, then Normal at once: the second firing reset Pressed.
    EXPECT_EQ(Raised(), (Strings{"Normal"}));
}

} // namespace
} // namespace selectabletest
