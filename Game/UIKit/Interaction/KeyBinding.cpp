/*
 * Polls one key per frame and turns it into presses, clicks or a selection of its own object.
 * Update checks text focus and modifiers first, then remembers a key-down in keyHeld so that only
 * a matching key-up completes the action. Presses and clicks go out through the event system under
 * the shared controller pointer. On an input field, HandleSubmit sets ignoreNextUp and the next
 * handled key-up clears it.
 */
#include "Game/UIKit/Interaction/KeyBinding.h"

#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIInput.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Input/Event.h"

ZELKOR_REGISTER_ENUM(Quenmoor::ModifierRule, "", "ModifierRule", "Game")
{
    using Quenmoor::ModifierRule;
    b.Value("AnyModifiers", ModifierRule::AnyModifiers);
    b.Value("ShiftHeld", ModifierRule::ShiftHeld);
    b.Value("ControlHeld", ModifierRule::ControlHeld);
    b.Value("AltHeld", ModifierRule::AltHeld);
    b.Value("NoModifiers", ModifierRule::NoModifiers);
}

ZELKOR_REGISTER_ENUM(Quenmoor::BindingAction, "", "BindingAction", "Game")
{
    using Quenmoor::BindingAction;
    b.Value("PressAndClick", BindingAction::PressAndClick);
    b.Value("SelectObject", BindingAction::SelectObject);
    b.Value("Both", BindingAction::Both);
}

ZELKOR_REGISTER_CLASS(Quenmoor::KeyBinding, "", "KeyBinding", "Game")
{
    using Quenmoor::KeyBinding;
    ZELKOR_FIELD(boundKey, Public);
    ZELKOR_FIELD(modifierRule, Public);
    ZELKOR_FIELD(bindingAction, Public);
    // These three are working state of the running component, so they are kept out of the
    // serialized data.
    ZELKOR_FIELD(ignoreNextUp, Private).NotSerialized();
    ZELKOR_FIELD(onInputField, Private).NotSerialized();
    ZELKOR_FIELD(keyHeld, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(HandleSubmit);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::KeyCode;

namespace
{

enum Step
{
    kPress,
    kRelease,
    kClick,
};

// Through the event system's key queries, which tests and the replay feed
// script.
bool KeyDown(int32_t key)
{
    // Without a query installed, the key is read from the engine's input.
    UICamera::KeyStateQuery* q = UICamera::keyDownQuery;
    return q ? q->Invoke(key) : OrvexEngine::Input::GetKeyDown(key);
}

bool KeyUp(int32_t key)
{
    UICamera::KeyStateQuery* q = UICamera::keyUpQuery;
    return q ? q->Invoke(key) : OrvexEngine::Input::GetKeyUp(key);
}

bool KeyHeld(int32_t key)
{
    UICamera::KeyStateQuery* q = UICamera::keyHeldQuery;
    return q ? q->Invoke(key) : OrvexEngine::Input::GetKey(key);
}

bool EitherHeld(KeyCode right, KeyCode left)
{
    return KeyHeld(int32_t(right)) || KeyHeld(int32_t(left));
}

} // namespace

void KeyBinding::Start()
{
    UIInput* input = GetComponent<UIInput>();
    // Remembered once, so an input field added after Start is not noticed.
    onInputField = OrvexEngine::Object::op_Implicit(input);
    if (onInputField && input->submitCallbacks)
        EventDelegate::Add(input->submitCallbacks, EventDelegate::Callback::Bind<&KeyBinding::HandleSubmit>(this));
}

void KeyBinding::HandleSubmit()
{
    // Only a submit caused by this binding's own key arms the flag; a submit from another key must
    // not swallow a later key-up.
    if (boundKey == UICamera::activeKey && ModifiersMatch())
        ignoreNextUp = true;
}

// The held rules look at their own modifier alone: Shift and Control together satisfy both
// ShiftHeld and ControlHeld. NoModifiers fails if any of the six keys is down.
bool KeyBinding::ModifiersMatch()
{
    const bool shift = EitherHeld(KeyCode::RightShift, KeyCode::LeftShift);
    const bool control = EitherHeld(KeyCode::RightControl, KeyCode::LeftControl);
    const bool alt = EitherHeld(KeyCode::RightAlt, KeyCode::LeftAlt);
    switch (modifierRule)
    {
    case ModifierRule::AnyModifiers:
        return true;
    case ModifierRule::ShiftHeld:
        return shift;
    case ModifierRule::ControlHeld:
        return control;
    case ModifierRule::AltHeld:
        return alt;
    case ModifierRule::NoModifiers:
        return !shift && !control && !alt;
    default:
        return false;
    }
}

void KeyBinding::Update()
{
    // Key 0 means no key is bound. While a text input has focus, typing must not trigger bindings,
    // and a key-down in that time is not recorded either.
    if (UICamera::textInputFocused || boundKey == 0 || !ModifiersMatch())
        return;
    const bool down = KeyDown(boundKey);
    const bool up = KeyUp(boundKey);
    // Set before the key-up is handled, so a down and up within one frame still give press,
    // release and click.
    if (down)
        keyHeld = true;
    if (bindingAction == BindingAction::PressAndClick || bindingAction == BindingAction::Both)
    {
        if (down)
            SendAsController(kPress);
        // A key-up counts only if this binding saw the key go down. A key pressed while a field
        // had focus and released afterwards sends nothing.
        if (up && keyHeld)
        {
            SendAsController(kRelease);
            SendAsController(kClick);
        }
    }
    if ((bindingAction == BindingAction::SelectObject || bindingAction == BindingAction::Both) && up)
    {
        if (onInputField)
        {
            // Focus is read again because, under Both, handlers of the click sent above may have
            // changed it.
            if (!ignoreNextUp && !UICamera::textInputFocused && keyHeld)
                UICamera::set_selection(get_gameObject());
            // Cleared whether or not it was used, so one submit suppresses one key-up at most.
            ignoreNextUp = false;
        }
        else if (keyHeld)
            UICamera::set_selection(get_gameObject());
    }
    // Reset last, because both blocks above test it for this same key-up.
    if (up)
        keyHeld = false;
}

void KeyBinding::SendAsController(int32_t step)
{
    PointerState* pointer = UICamera::controllerPointer;
    if (!pointer)
        return;
    // The pointer, scheme and target are set before sending, so handlers that read them see a
    // controller event on this object.
    UICamera::activePointer = pointer;
    UICamera::inputScheme = InputScheme::ControllerInput;
    pointer->currentTarget = get_gameObject();
    if (step == kClick)
        SendBindingClick();
    else
        SendBindingPress(step == kPress);
    // The controller pointer is shared, so the target is released once the handlers have run.
    pointer->currentTarget = nullptr;
}

void KeyBinding::SendBindingPress(bool pressed)
{
    UICamera::SendEvent(get_gameObject(), ZSTR("OnTouchPressed"), zelkor::Box(pressed));
}

void KeyBinding::SendBindingClick()
{
    UICamera::SendEvent(get_gameObject(), ZSTR("OnClicked"), nullptr);
}

} // namespace Quenmoor
