// The press button and its tint over the real engine: inert tints, the
// rest colour while switched off, sprite swaps per state, interactive
// without a collider, nested clicks and states out of range; then the
// button effects: scale, offset and rotation goals, the message sender and
// selection outside the controller scheme.
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UILocalizer.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ButtonEngineTests
{

namespace api = OrvexEngine;

// Calls the event methods of press buttons, tints and button effects directly and reads back tint
// states, sprite names and the goals of the tweens they create, mostly without waiting for frames.
// The pointer is imitated through static UICamera fields, which outlive a test and are therefore
// reset after each one. Message tests attach Listener components, which append to this shared log,
// emptied before each test.
std::vector<std::string> g_Heard;

// Notes every message its object receives, with the sender's name.
class Listener final : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(Listener, api::ZelkorBehaviour)

    void Ping(api::GameObject* sender)
    {
        // Written as receiver<sender, so "Child<Sender" means that Child heard a message sent by
        // Sender.
        g_Heard.push_back(get_gameObject()->get_name()->ToUtf8() + "<" + sender->get_name()->ToUtf8());
    }
};

} // namespace ButtonEngineTests

ZELKOR_REGISTER_CLASS(ButtonEngineTests::Listener, "ButtonEngineTests", "Listener", "Game")
{
    using ButtonEngineTests::Listener;
    // Messages look up their target by text, so Ping has to be registered under its name for the
    // string "Ping" to reach it.
    ZELKOR_METHOD(Ping);
}

namespace
{

namespace api = OrvexEngine;
using ButtonEngineTests::g_Heard;
using Quenmoor::InputScheme;
using Quenmoor::TintState;
using Quenmoor::UIAtlasSprite;
using Quenmoor::UICamera;
using Quenmoor::UIPressButton;
using Quenmoor::UIPressButtonTint;

class ButtonTest : public uikitengine::Suite
{
protected:
    // The base set-up comes first, before anything is created. The log is a global and would
    // otherwise still hold the lines of the previous test.
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        g_Heard.clear();
        pointer = zelkor::New<Quenmoor::PointerState>();
    }
    void TearDown() override
    {
        // These are statics. A pointer left here would carry this test's state into the next one,
        // and a changed scheme would alter how selection and hovering behave there.
        UICamera::activePointer = nullptr;
        UICamera::pointerTarget = nullptr;
        UICamera::inputScheme = InputScheme::MouseInput;
        uikitengine::Suite::TearDown();
    }
    // A button on an atlas sprite showing "rest", with a box collider.
    UIPressButton* Button(const char* name, bool collider = true)
    {
        api::GameObject* object = Make(name);
        auto* sprite = object->AddComponent<UIAtlasSprite>();
        sprite->set_spriteName(ZSTR("rest"));
        if (collider)
            object->AddComponent<api::BoxCollider>();
        // Added last, once the sprite is named and the collider exists, so the button finds both.
        // The tests rely on "rest" being the name it goes back to.
        return object->AddComponent<UIPressButton>();
    }
    // Turns any tween that the engine's own conversion treats as missing into a plain nullptr, so
    // that tests can compare the result directly.
    static Quenmoor::TweenColor* ColourTween(api::Component* c)
    {
        auto* tween = c->GetComponent<Quenmoor::TweenColor>();
        return api::Object::op_Implicit(tween) ? tween : nullptr;
    }
    Quenmoor::PointerState* pointer = nullptr;
};

TEST_F(ButtonTest, ATintOnAnObjectWithNothingToTintStaysInertAndKeepsItsTargetEmpty)
{
    auto* tint = Make("Bare")->AddComponent<UIPressButtonTint>();
    // With no widget to colour, neither a hover nor a state change may create a tween or mark the
    // tint as initialised.
    tint->OnHovered(true);
    tint->ApplyState(TintState::Held, false);
    EXPECT_FALSE(tint->tintTarget);
    EXPECT_FALSE(tint->initialised);
    EXPECT_EQ(ColourTween(tint), nullptr);
}

TEST_F(ButtonTest, ARestColourSetWhileSwitchedOffIsStoredWithoutFadingAndShowsOnceIdle)
{
    UIPressButton* button = Button("Off");
    // The second argument asks for an instant change. The tween is still created with the inactive
    // colour as its goal, but it is left switched off.
    button->ApplyState(TintState::Inactive, true);
    Quenmoor::TweenColor* tween = ColourTween(button);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->to, button->inactiveTint);
    const api::Color red(1, 0, 0, 1);
    // While the button is inactive the new colour is only remembered. Retargeting the tween now
    // would make a switched-off button look idle.
    button->set_restColor(red);
    EXPECT_EQ(button->get_restColor(), red);
    EXPECT_EQ(tween->to, button->inactiveTint);
    EXPECT_FALSE(tween->get_enabled());
    // Passing false asks for a fade, so this time the tween is switched on and heads for the
    // colour stored above.
    button->ApplyState(TintState::Idle, false);
    EXPECT_EQ(tween->to, red);
    EXPECT_TRUE(tween->get_enabled());
}

TEST_F(ButtonTest, TheFadeRunsOnTheObjectsFirstGroupZeroColourTweenWhateverHappenedToTheLastOne)
{
    UIPressButton* button = Button("Faded");
    api::GameObject* object = button->get_gameObject();
    button->ApplyState(TintState::Hovered, false);
    Quenmoor::TweenColor* first = ColourTween(button);
    ASSERT_NE(first, nullptr);
    button->ApplyState(TintState::Idle, false);
    // A second fade reuses the same component. Adding one per state change would pile up tweens
    // that fight over the colour.
    EXPECT_EQ(ColourTween(button), first);
    EXPECT_EQ(object->GetComponents<Quenmoor::TweenColor>()->Length(), 1);

    // Moved to another group, the tween is left alone and a group-0 one made.
    first->group = 3;
    button->ApplyState(TintState::Held, false);
    System::Array<Quenmoor::TweenColor*>* all = object->GetComponents<Quenmoor::TweenColor>();
    ASSERT_EQ(all->Length(), 2);
    // Components are listed in the order they were added, so index 1 is the tween just created.
    Quenmoor::TweenColor* second = (*all)[1];
    EXPECT_EQ(second->to, button->heldTint);
    // The tween in group 3 keeps its old goal, which shows that the button does not hold on to a
    // tween that has left group 0.
    EXPECT_NE(first->to, button->heldTint);

    // Back in group 0 the first is the one found again, not the newer one.
    first->group = 0;
    button->ApplyState(TintState::Hovered, false);
    // The tween is looked up afresh on each change and the first match wins, so the newer one
    // keeps its held colour.
    EXPECT_EQ(first->to, button->hoverTint);
    EXPECT_EQ(second->to, button->heldTint);

    // Destroyed, the next first group-0 tween takes over.
    api::Object::DestroyImmediateKeepAssets(first);
    // Destruction was immediate, so this lookup no longer sees the first tween and makes no third
    // one: the length stays at 1.
    button->ApplyState(TintState::Idle, false);
    EXPECT_EQ(second->to, button->get_restColor());
    EXPECT_EQ(object->GetComponents<Quenmoor::TweenColor>()->Length(), 1);
}

TEST_F(ButtonTest, AnEmptyHeldSpriteKeepsTheHoverSpriteWhilePressedAndReleaseOffTheButtonShowsTheRestOne)
{
    UIPressButton* button = Button("Swap");
    button->hoverSpriteName = ZSTR("hover");
    button->inactiveSpriteName = ZSTR("off");
    auto* sprite = button->GetComponent<UIAtlasSprite>();
    // A fresh pointer has no object under it, which is what makes the release further down count
    // as off the button.
    UICamera::activePointer = pointer;
    button->OnHovered(true);
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "hover");
    // No held sprite was named, so the press changes the state but leaves "hover" on show.
    button->OnTouchPressed(true);
    EXPECT_EQ(button->get_tintState(), TintState::Held);
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "hover");
    // The release goes to Idle, not back to Hovered, although the last hover message said true:
    // what counts is where the pointer is now.
    button->OnTouchPressed(false);
    EXPECT_EQ(button->get_tintState(), TintState::Idle);
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "rest");
    // With a collider present, switching off disables the collider and applies the Inactive state,
    // sprite included. The test below covers the case without one.
    button->set_interactive(false);
    EXPECT_EQ(button->get_tintState(), TintState::Inactive);
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "off");
    EXPECT_FALSE(button->GetComponent<api::BoxCollider>()->get_enabled());
}

TEST_F(ButtonTest, WithoutAColliderSwitchingInteractiveOffDisablesTheButtonInsteadOfApplyingInactive)
{
    UIPressButton* button = Button("Loose", false);
    button->ApplyState(TintState::Idle, true);
    // There is no collider to disable, so the component itself is switched off and the tint state
    // stays where it was.
    button->set_interactive(false);
    EXPECT_FALSE(button->get_enabled());
    EXPECT_EQ(button->get_tintState(), TintState::Idle);
    button->set_interactive(true);
    EXPECT_TRUE(button->get_enabled());
}

TEST_F(ButtonTest, AClickCallbackThatClicksAButtonRunsNoneOfThatButtonsCallbacks)
{
    UIPressButton* a = Button("A");
    UIPressButton* b = Button("B");
    int aRuns = 0;
    int bRuns = 0;
    UIPressButton* seen = nullptr;
    Quenmoor::EventDelegate::Add(a->onClick, Quenmoor::EventDelegate::Callback::Create(
                                                 [&]
                                                 {
                                                     ++aRuns;
                                                     seen = UIPressButton::get_current();
                                                     // Both nested clicks have to be ignored, the one on
                                                     // the other button and the one on the button itself.
                                                     // If the second ran its list, this callback would
                                                     // call itself without end.
                                                     b->OnClicked();
                                                     a->OnClicked();
                                                 }));
    Quenmoor::EventDelegate::Add(b->onClick, Quenmoor::EventDelegate::Callback::Create([&] { ++bRuns; }));
    a->OnClicked();
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 0);
    EXPECT_EQ(seen, a);
    EXPECT_EQ(UIPressButton::get_current(), nullptr);
    // The block lasts only as long as the outer click. Afterwards the other button works normally.
    b->OnClicked();
    EXPECT_EQ(bRuns, 1);
}

TEST_F(ButtonTest, AStateOutOfRangeNeitherFadesNorSwapsTheSprite)
{
    UIPressButton* button = Button("Odd");
    button->hoverSpriteName = ZSTR("hover");
    // No tween may appear and the sprite must keep its name, since no colour or sprite belongs to
    // this value.
    button->ApplyState(static_cast<TintState>(7), false);
    EXPECT_EQ(ColourTween(button), nullptr);
    EXPECT_EQ(button->GetComponent<UIAtlasSprite>()->get_spriteName()->ToUtf8(), "rest");
}

TEST_F(ButtonTest, ALocalizedSpriteBecomesTheRestSpriteOfTheButtonTintingItsObject)
{
    UIPressButton* button = Button("Localized");
    auto* sprite = button->GetComponent<UIAtlasSprite>();
    // The localizer changes the button's rest name along with the sprite. If only the sprite
    // changed, the next return to Idle would bring the old name back.
    sprite->get_gameObject()->AddComponent<Quenmoor::UILocalizer>()->set_value(ZSTR("other"));
    EXPECT_EQ(button->get_restSpriteName()->ToUtf8(), "other");
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "other");
}

// ---- the effects ----

TEST_F(ButtonTest, AScaleReleasedUnderThePointerTweensToTheHoverScaleAndOffTheButtonToTheRestScale)
{
    api::GameObject* object = Make("Scaled");
    // Goals are relative to this starting scale, so the expected numbers are 2.1 pressed, 2.2
    // hovered and 2.0 at rest.
    object->get_transform()->set_localScale(api::Vector3(2, 2, 2));
    auto* scale = object->AddComponent<Quenmoor::ButtonScale>();
    UICamera::inputScheme = InputScheme::MouseInput;
    // On release the effect looks at this field to choose its goal: the hover scale while it names
    // the object, the rest scale once it is null.
    UICamera::pointerTarget = object;
    scale->OnTouchPressed(true);
    auto* tween = object->GetComponent<Quenmoor::TweenScale>();
    ASSERT_TRUE(api::Object::op_Implicit(tween));
    EXPECT_NEAR(tween->to.x, 2.1f, 1e-5f);
    EXPECT_EQ(tween->easing, Quenmoor::TweenEasing::EaseInOut);
    scale->OnTouchPressed(false);
    EXPECT_NEAR(tween->to.x, 2.2f, 1e-5f);
    UICamera::pointerTarget = nullptr;
    scale->OnTouchPressed(false);
    EXPECT_NEAR(tween->to.x, 2.0f, 1e-5f);
}

TEST_F(ButtonTest, DisablingAnOffsetMidTweenPutsTheTargetBackOnItsCapturedPosition)
{
    api::GameObject* object = Make("Offset");
    object->get_transform()->set_localPosition(api::Vector3(10, 20, 0));
    auto* offset = object->AddComponent<Quenmoor::ButtonOffset>();
    offset->OnTouchPressed(true);
    auto* tween = object->GetComponent<Quenmoor::TweenPosition>();
    ASSERT_TRUE(api::Object::op_Implicit(tween));
    // The press moves the target by (2, -2, 0) from the captured (10, 20, 0).
    EXPECT_EQ(tween->to, api::Vector3(12, 18, 0));
    // Sampling by hand puts the object part of the way without running frames. The check after it
    // makes sure it really moved, so the restored position cannot pass by chance.
    tween->Sample(0.5f, false);
    EXPECT_NE(object->get_transform()->get_localPosition(), api::Vector3(10, 20, 0));
    // Disabling writes the captured position back and also stops the tween, which would otherwise
    // pull the object away again.
    offset->set_enabled(false);
    EXPECT_EQ(object->get_transform()->get_localPosition(), api::Vector3(10, 20, 0));
    EXPECT_FALSE(tween->get_enabled());
}

TEST_F(ButtonTest, ARotationWithBothAnglesZeroTweensToTheCapturedRotationInEveryState)
{
    api::GameObject* object = Make("Turned");
    object->get_transform()->set_localRotation(api::Quaternion::Euler(0, 0, 30));
    auto* rotation = object->AddComponent<Quenmoor::ButtonRotation>();
    // Both events run on one component in turn. The goal stays at 30 degrees the second time too,
    // so the angle is not added again.
    for (bool hover : {true, false})
    {
        if (hover)
            rotation->OnHovered(true);
        else
            rotation->OnTouchPressed(true);
        auto* tween = object->GetComponent<Quenmoor::TweenRotation>();
        ASSERT_TRUE(api::Object::op_Implicit(tween));
        EXPECT_NEAR(tween->to.z, 30.0f, 1e-3f) << hover;
    }
}

TEST_F(ButtonTest, AMessageSendsItsNameOnlyWhenNamedAndToActiveChildrenWhenAsked)
{
    api::GameObject* sender = Make("Sender");
    api::GameObject* receiver = Make("Receiver");
    receiver->AddComponent<ButtonEngineTests::Listener>();
    api::GameObject* child = Make("Child", receiver);
    child->AddComponent<ButtonEngineTests::Listener>();
    api::GameObject* hidden = Make("Hidden", receiver);
    hidden->AddComponent<ButtonEngineTests::Listener>();
    hidden->SetActive(false);
    auto* message = sender->AddComponent<Quenmoor::ButtonMessage>();
    message->receiver = receiver;
    // Without a message name a click sends nothing, even though a receiver is set.
    message->OnClicked();
    EXPECT_TRUE(g_Heard.empty());
    message->messageName = ZSTR("Ping");
    // The trigger was left at its default, which answers clicks and not hovering.
    message->OnHovered(true);
    EXPECT_TRUE(g_Heard.empty());
    message->OnClicked();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"Receiver<Sender"}));
    g_Heard.clear();
    message->toChildren = true;
    message->OnClicked();
    // The receiver hears first, then its active child. Hidden has a Listener too but is inactive,
    // so it is passed over.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"Receiver<Sender", "Child<Sender"}));
}

TEST_F(ButtonTest, OutsideTheControllerSchemeSelectingSendsNoPointerOverButDeselectingSendsPointerOut)
{
    api::GameObject* object = Make("Selectable");
    object->AddComponent<ButtonEngineTests::Listener>();
    // Neither message gets a receiver, so Ping goes to their own object, where the Listener sits.
    auto* over = object->AddComponent<Quenmoor::ButtonMessage>();
    over->messageName = ZSTR("Ping");
    over->sendOn = Quenmoor::MessageTrigger::PointerOver;
    auto* out = object->AddComponent<Quenmoor::ButtonMessage>();
    out->messageName = ZSTR("Ping");
    out->sendOn = Quenmoor::MessageTrigger::PointerOut;
    UICamera::inputScheme = InputScheme::TouchInput;
    over->OnSelected(true);
    out->OnSelected(true);
    EXPECT_TRUE(g_Heard.empty());
    // Losing the selection counts as the pointer leaving under any scheme tried here, so only the
    // second message fires and the log holds one line.
    over->OnSelected(false);
    out->OnSelected(false);
    EXPECT_EQ(g_Heard.size(), 1u);
    UICamera::inputScheme = InputScheme::ControllerInput;
    // Under the controller scheme, selection takes the place of hovering, so the same call that
    // was silent under touch now sends.
    over->OnSelected(true);
    EXPECT_EQ(g_Heard.size(), 2u);
}

} // namespace
