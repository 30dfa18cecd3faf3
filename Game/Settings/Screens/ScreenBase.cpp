/*
 * Wires kit buttons for screens and gives managed screens their default show and hide behaviour.
 * The SetupButton overloads first replace a button's click list, with a named method or a
 * callback, then set its label or icon through SetButtonContent. HideButton undoes both the wiring
 * and the visibility. The button helpers return quietly when the button is missing.
 * ManagedScreen's defaults turn Open, Close, Enter and Leave into activation changes and keep the
 * entered flag that the screen manager reads.
 */
#include "Game/Settings/Screens/ScreenBase.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include "Game/Settings/Screens/ButtonIcon.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Vector3.h"
#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenBase, "", "ScreenBase", "Game")
{
    using Quenmoor::ScreenBase;
    ZELKOR_METHOD(BindButtonMethod);
    ZELKOR_METHOD(BindButtonCallback);
    ZELKOR_METHOD(SetCallbackParameters);
    ZELKOR_METHOD(SetButtonContent);
    ZELKOR_METHOD(HideButton);
    ZELKOR_METHOD(AttachToParent);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ManagedScreen, "", "ManagedScreen", "Game")
{
    using Quenmoor::ManagedScreen;
    ZELKOR_FIELD(name, Public).NotSerialized();
    ZELKOR_FIELD(overlay, Public).NotSerialized();
    ZELKOR_FIELD(entered, Public).NotSerialized();
    ZELKOR_METHOD(OnLoaded);
    ZELKOR_METHOD(OnUnloaded);
    ZELKOR_METHOD(Open);
    ZELKOR_METHOD(Close);
    ZELKOR_METHOD(Enter);
    ZELKOR_METHOD(Leave);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(OnBack);
}

namespace Quenmoor
{

namespace
{
template <class T> T* FirstInChildren(UIPressButton* button)
{
    System::Array<T*>* found = zelkor::NotNull(button->get_gameObject())->GetComponentsInChildren<T>(true);
    return found && found->Length() > 0 ? (*found)[0] : nullptr;
}

// An empty array makes SetCallbackParameters copy nothing, so the entry's parameters stay as they
// were created.
ScreenBase::Values* NoValues()
{
    return ScreenBase::Values::New(0);
}
} // namespace

void ScreenBase::BindButtonMethod(UIPressButton* button, System::String* methodName, Values* values)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    EventDelegate* entry = zelkor::New<EventDelegate>(this, methodName);
    SetCallbackParameters(entry, values);
    // Cleared first, so wiring the same button again replaces its action; otherwise one click
    // would run the old and the new entry.
    button->onClick->Clear();
    button->onClick->Add(entry);
}

void ScreenBase::BindButtonCallback(UIPressButton* button, Callback* callback, Values* values)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    button->onClick->Clear();
    SetCallbackParameters(EventDelegate::Add(button->onClick, callback, false), values);
}

void ScreenBase::SetCallbackParameters(EventDelegate* entry, Values* values)
{
    System::Array<EventDelegate::Parameter*>* parameters = entry ? entry->get_parameters() : nullptr;
    if (!parameters || !values)
        return;
    // With two parameters and three values, the first two values are set and the third is ignored;
    // parameters beyond the values are left untouched.
    int32_t count = std::min(parameters->Length(), values->Length());
    for (int32_t i = 0; i < count; ++i)
        zelkor::NotNull((*parameters)[i])->set_value((*values)[i]);
}

void ScreenBase::SetupButton(UIPressButton* button, System::String* text, System::String* methodName, int32_t mode)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    BindButtonMethod(button, methodName, NoValues());
    SetButtonContent(button, text, mode);
}

void ScreenBase::SetupButton(UIPressButton* button, System::String* text, Callback* callback, int32_t mode)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    BindButtonCallback(button, callback, NoValues());
    SetButtonContent(button, text, mode);
}

void ScreenBase::SetButtonContent(UIPressButton* button, System::String* text, int32_t mode)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    // Brings back a button that HideButton had switched off, whatever the mode.
    UITools::SetActive(button->get_gameObject(), true);
    zelkor::EngineRef<UILabel> label(FirstInChildren<UILabel>(button));
    zelkor::EngineRef<ButtonIcon> icon(FirstInChildren<ButtonIcon>(button));
    // The text argument is the label's wording in this mode and the icon's sprite name in the
    // other. Any other mode leaves label and icon alone.
    if (mode == kContentText)
    {
        // Without a label the icon is not hidden, so the button does not end up blank. The icon
        // branch keeps the label in the same way.
        if (!label)
            return;
        label->set_enabled(true);
        label->set_text(text);
        if (icon)
            icon->Hide();
    }
    else if (mode == kContentIcon)
    {
        if (!icon)
            return;
        icon->Show(text);
        if (label)
            label->set_enabled(false);
    }
}

void ScreenBase::HideButton(UIPressButton* button)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    // The click entries go too, so activating the object again is not enough: the button must be
    // wired anew.
    button->onClick->Clear();
    zelkor::NotNull(button->get_gameObject())->SetActive(false);
}

void ScreenBase::AttachToParent(OrvexEngine::GameObject* child, OrvexEngine::Transform* parent)
{
    OrvexEngine::Transform* transform = zelkor::NotNull(zelkor::NotNull(child)->get_transform());
    // The false keeps the child's local values instead of its world position. Index 0 then makes
    // it the first sibling, and the scale is forced to 1 whatever it was before.
    transform->SetParent(parent, false);
    transform->SetSiblingIndex(0);
    transform->set_localScale(OrvexEngine::Vector3{1.0f, 1.0f, 1.0f});
}

void ManagedScreen::Open(Dravik::JsonObject*)
{
    Show();
}

void ManagedScreen::Close()
{
    Hide();
}

void ManagedScreen::Enter(Dravik::JsonObject*)
{
    // Set before Show, so a subclass's Show already sees the screen as entered; Leave clears the
    // flag before Hide for the same order.
    entered = true;
    Show();
}

void ManagedScreen::Leave(bool hide)
{
    entered = false;
    // The manager passes false when the next screen is an overlay, which leaves this one visible
    // beneath it.
    if (hide)
        Hide();
}

void ManagedScreen::Hide()
{
    zelkor::NotNull(get_gameObject())->SetActive(false);
}

void ManagedScreen::Show()
{
    zelkor::NotNull(get_gameObject())->SetActive(true);
}

} // namespace Quenmoor
