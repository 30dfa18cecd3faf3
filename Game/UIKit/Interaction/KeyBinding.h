#pragma once
// KeyBinding makes a keyboard key act on its object: press and click it as
// if touched, select it, or both. On an object with a text input field the
// key-up that follows a submit does not select the field again.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

enum class ModifierRule : int32_t
{
    AnyModifiers = 0,
    ShiftHeld = 1,
    ControlHeld = 2,
    AltHeld = 3,
    NoModifiers = 4,
};

enum class BindingAction : int32_t
{
    PressAndClick = 0,
    SelectObject = 1,
    Both = 2,
};

class KeyBinding : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(KeyBinding, OrvexEngine::ZelkorBehaviour)

    virtual void Start();
    virtual void HandleSubmit();
    virtual bool ModifiersMatch();
    virtual void Update();
    virtual void SendBindingPress(bool pressed);
    virtual void SendBindingClick();

    int32_t boundKey;
    ModifierRule modifierRule;
    BindingAction bindingAction;

private:
    // Sends one press, release or click as the controller pointer.
    void SendAsController(int32_t step);

public:
    bool ignoreNextUp;
    bool onInputField;
    bool keyHeld;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ModifierRule);
ZELKOR_ENUM(Quenmoor::BindingAction);
