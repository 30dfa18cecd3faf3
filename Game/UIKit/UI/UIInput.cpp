#include "Game/UIKit/UI/UIInput.h"

#include "Game/UIKit/Interaction/KeyNavigation.h"
#include "Game/UIKit/Internal/TextFileReader.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIInputText.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Plane.h"

ZELKOR_REGISTER_ENUM(Quenmoor::EntryKind, "", "EntryKind", "Game")
{
    b.Value("PlainText", Quenmoor::EntryKind::PlainText);
    b.Value("Corrected", Quenmoor::EntryKind::Corrected);
    b.Value("Masked", Quenmoor::EntryKind::Masked);
}

ZELKOR_REGISTER_ENUM(Quenmoor::CharacterFilter, "", "CharacterFilter", "Game")
{
    b.Value("NoFilter", Quenmoor::CharacterFilter::NoFilter);
    b.Value("IntegerOnly", Quenmoor::CharacterFilter::IntegerOnly);
    b.Value("DecimalOnly", Quenmoor::CharacterFilter::DecimalOnly);
    b.Value("LettersAndDigits", Quenmoor::CharacterFilter::LettersAndDigits);
    b.Value("LowercaseHandle", Quenmoor::CharacterFilter::LowercaseHandle);
    b.Value("PersonName", Quenmoor::CharacterFilter::PersonName);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ReturnAction, "", "ReturnAction", "Game")
{
    b.Value("Automatic", Quenmoor::ReturnAction::Automatic);
    b.Value("SubmitOnly", Quenmoor::ReturnAction::SubmitOnly);
    b.Value("LineBreak", Quenmoor::ReturnAction::LineBreak);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIInput, "", "UIInput", "Game")
{
    using Quenmoor::UIInput;
    ZELKOR_FIELD(textLabel, Public);
    ZELKOR_FIELD(entryKind, Public);
    ZELKOR_FIELD(returnAction, Public);
    ZELKOR_FIELD(keyboardKind, Public);
    ZELKOR_FIELD(hideNativeInput, Public);
    ZELKOR_FIELD(selectAllOnFocus, Public);
    ZELKOR_FIELD(characterFilter, Public);
    ZELKOR_FIELD(maxCharacters, Public);
    ZELKOR_FIELD(preferenceKey, Public);
    ZELKOR_FIELD(tabTarget, Public);
    ZELKOR_FIELD(editingTextColor, Public);
    ZELKOR_FIELD(caretTint, Public);
    ZELKOR_FIELD(selectionTint, Public);
    ZELKOR_FIELD(submitCallbacks, Public);
    ZELKOR_FIELD(changeCallbacks, Public);
    ZELKOR_FIELD(characterValidator, Public).NotSerialized();
    ZELKOR_FIELD(storedValue, Protected);
    ZELKOR_FIELD(placeholderText, Protected).NotSerialized();
    ZELKOR_FIELD(placeholderColor, Protected).NotSerialized();
    ZELKOR_FIELD(labelStartX, Protected).NotSerialized();
    ZELKOR_FIELD(needsInit, Protected).NotSerialized();
    ZELKOR_FIELD(labelPivot, Protected).NotSerialized();
    ZELKOR_FIELD(loadSavedValue, Protected).NotSerialized();
    ZELKOR_FIELD(selectionAnchor, Protected).NotSerialized();
    ZELKOR_FIELD(selectionCaret, Protected).NotSerialized();
    ZELKOR_FIELD(highlightWidget, Protected).NotSerialized();
    ZELKOR_FIELD(caretWidget, Protected).NotSerialized();
    ZELKOR_FIELD(blankTexture, Protected).NotSerialized();
    ZELKOR_FIELD(nextBlinkTime, Protected).NotSerialized();
    ZELKOR_FIELD(lastLabelAlpha, Protected).NotSerialized();
    ZELKOR_FIELD(lastKeyboardText, Protected).NotSerialized();
    ZELKOR_FIELD(selectFrame, Protected).NotSerialized();
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
    ZELKOR_METHOD(get_isSelected);
    ZELKOR_METHOD(set_isSelected);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(SubmitValue);
    ZELKOR_METHOD(ReleaseFocus);
    ZELKOR_METHOD(SaveValueNow);
    ZELKOR_METHOD(LoadStoredValue);
    ZELKOR_METHOD(RefreshLabel);
    ZELKOR_METHOD(InsertText);
    ZELKOR_METHOD(Backspace);
    ZELKOR_METHOD(get_placeholder);
    ZELKOR_METHOD(set_placeholder);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Object;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using System::String;

UIInput* UIInput::activeInput = nullptr;
UIInput* UIInput::focusedInput = nullptr;
int32_t UIInput::visibleStart = 0;
String* UIInput::lastComposition = nullptr;
OrvexEngine::TouchScreenKeyboard* UIInput::screenKeyboard = nullptr;
bool UIInput::awaitingKeyboard = false;
UIInput::PlatformQuery* UIInput::platformSource = nullptr;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

int32_t EnginePlatform()
{
    return OrvexEngine::Application::get_platform();
}

String* WithLineBreaks(String* text)
{
    if (String::IsNullOrEmpty(text))
        return String::Empty();
    return text->Replace(TextFileReader::LineBreakEscape(), ZSTR("\n"));
}

int32_t LengthOf(String* s)
{
    return s ? s->get_Length() : 0;
}

} // namespace

void UIInput::Ctor()
{
    ZelkorBehaviour::Ctor();
    entryKind = EntryKind::PlainText;
    returnAction = ReturnAction::Automatic;
    selectAllOnFocus = true;
    characterFilter = CharacterFilter::NoFilter;
    editingTextColor = Color(1, 1, 1, 1);
    caretTint = Color(1, 1, 1, 0.8f);
    selectionTint = Color(1, 0.8745f, 0.5529f, 0.5f);
    submitCallbacks = zelkor::New<EventDelegate::EntryList>();
    changeCallbacks = zelkor::New<EventDelegate::EntryList>();
    storedValue = String::Empty();
    placeholderText = String::Empty();
    placeholderColor = Color(1, 1, 1, 1);
    needsInit = true;
    loadSavedValue = true;
    lastKeyboardText = String::Empty();
    selectFrame = -1;
}

int32_t UIInput::Platform()
{
    return platformSource ? platformSource->Invoke() : EnginePlatform();
}

bool UIInput::HoldsInputField(OrvexEngine::GameObject* target)
{
    return Live(target) && Live(target->GetComponent<UIInput>());
}

// ---- value and state ----

String* UIInput::get_value()
{
    EnsureInit();
    return storedValue ? storedValue : String::Empty();
}

void UIInput::set_value(String* v)
{
    EnsureInit();
    visibleStart = 0;
    // That platform hands line breaks over escaped.
    if (v && Platform() == kPlatformEscaped)
        v = WithLineBreaks(v);
    v = FilterText(v);
    if (get_isSelected() && screenKeyboard && !String::Equals(lastKeyboardText, v))
    {
        screenKeyboard->set_text(v);
        lastKeyboardText = v;
    }
    if (String::Equals(v, get_value()))
        return;
    storedValue = v;
    loadSavedValue = false;
    if (get_isSelected())
        selectionAnchor = selectionCaret = LengthOf(v);
    else
        StoreValue(v);
    RefreshLabel();
    RaiseChanged();
}

bool UIInput::get_isSelected()
{
    return focusedInput == this;
}

void UIInput::set_isSelected(bool selected)
{
    if (selected)
        UICamera::set_selection(get_gameObject());
    else if (get_isSelected())
        UICamera::set_selection(nullptr);
}

String* UIInput::get_placeholder()
{
    EnsureInit();
    return placeholderText;
}

void UIInput::set_placeholder(String* text)
{
    EnsureInit();
    placeholderText = text ? text : String::Empty();
    RefreshLabel();
}

bool UIInput::get_nativeInputHidden()
{
    UILabel* label = textLabel.Get();
    return hideNativeInput && Live(label) && label->get_lineLimit() == 1 && entryKind != EntryKind::Masked;
}

// While the keyboard shows its own line, the field has no caret of its own:
// the whole text reads as selected and writes are ignored.
int32_t UIInput::get_caretIndex()
{
    const int32_t length = LengthOf(storedValue);
    if (screenKeyboard && !get_nativeInputHidden())
        return length;
    return get_isSelected() ? selectionCaret : length;
}

void UIInput::set_caretIndex(int32_t index)
{
    if (!get_isSelected() || (screenKeyboard && !get_nativeInputHidden()))
        return;
    selectionCaret = InputText::SnapToCharacter(InputText::View(storedValue), index);
    RefreshLabel();
}

int32_t UIInput::get_selectionStartIndex()
{
    const int32_t length = LengthOf(storedValue);
    if (screenKeyboard && !get_nativeInputHidden())
        return 0;
    return get_isSelected() ? selectionAnchor : length;
}

void UIInput::set_selectionStartIndex(int32_t index)
{
    if (!get_isSelected() || (screenKeyboard && !get_nativeInputHidden()))
        return;
    selectionAnchor = InputText::SnapToCharacter(InputText::View(storedValue), index);
    RefreshLabel();
}

int32_t UIInput::get_selectionEndIndex()
{
    return get_caretIndex();
}

void UIInput::set_selectionEndIndex(int32_t index)
{
    set_caretIndex(index);
}

// ---- life cycle ----

void UIInput::CaptureLabel()
{
    UILabel* label = textLabel.Get();
    if (!Live(label))
        return;
    needsInit = false;
    placeholderText = label->get_text() ? label->get_text() : String::Empty();
    placeholderColor = label->get_color();
    label->set_parseMarkup(false);
    if (label->get_lineAlignment() == LineAlignment::Justified)
    {
        label->set_lineAlignment(LineAlignment::Left);
        OrvexEngine::Debug::LogWarningWithContext(
            ZSTR("An input field's label cannot be justified; it is aligned to the left instead."), this);
    }
    labelPivot = label->get_pivot();
    labelStartX = label->get_transform()->get_localPosition().x;
    RefreshLabel();
}

void UIInput::Start()
{
    if (tabTarget)
    {
        if (!Live(get_gameObject()->GetComponent<KeyNavigation>()))
            get_gameObject()->AddComponent<KeyNavigation>()->downTarget = tabTarget.Get();
        tabTarget = nullptr;
    }
    if (loadSavedValue && !String::IsNullOrEmpty(preferenceKey))
        LoadStoredValue();
    else
        set_value(WithLineBreaks(storedValue));
}

void UIInput::OnSelected(bool selected)
{
    if (selected)
        BeginEditing();
    else
        EndEditing();
}

void UIInput::BeginEditing()
{
    focusedInput = this;
    EnsureInit();
    if (Live(textLabel.Get()) && get_isActiveAndEnabled())
        selectFrame = OrvexEngine::Time::get_frameCount();
}

void UIInput::EndEditing()
{
    EnsureInit();
    UILabel* label = textLabel.Get();
    if (Live(label) && get_isActiveAndEnabled())
    {
        if (screenKeyboard)
        {
            screenKeyboard->set_active(false);
            awaitingKeyboard = false;
            screenKeyboard = nullptr;
        }
        if (String::IsNullOrEmpty(storedValue))
        {
            label->set_text(placeholderText);
            label->set_color(placeholderColor);
        }
        else
            label->set_text(storedValue);
        OrvexEngine::Input::set_imeCompositionMode(OrvexEngine::IMECompositionMode::Auto);
        SetLabelPivot(labelPivot);
    }
    // Another field may have taken the focus already.
    if (focusedInput == this)
        focusedInput = nullptr;
    RefreshLabel();
}

// ---- the pointer ----

namespace
{

bool PointerScheme()
{
    return UICamera::inputScheme == InputScheme::MouseInput || UICamera::inputScheme == InputScheme::TouchInput;
}

bool KeyHeld(int32_t key)
{
    return UICamera::keyHeldQuery ? UICamera::keyHeldQuery->Invoke(key) : OrvexEngine::Input::GetKey(key);
}

} // namespace

void UIInput::OnTouchPressed(bool pressed)
{
    if (!pressed || !get_isSelected() || !Live(textLabel.Get()) || !PointerScheme())
        return;
    set_selectionEndIndex(CharacterUnderPointer());
    if (!KeyHeld(kKeyLeftShift) && !KeyHeld(kKeyRightShift))
        set_selectionStartIndex(selectionCaret);
}

void UIInput::OnDragged(Vector2)
{
    if (!Live(textLabel.Get()) || !PointerScheme())
        return;
    set_selectionEndIndex(CharacterUnderPointer());
}

int32_t UIInput::CharacterUnderPointer()
{
    UILabel* label = textLabel.Get();
    if (!Live(label))
        return 0;
    System::Array<Vector3>* corners = label->get_worldCornerPoints();
    const OrvexEngine::Plane plane((*corners)[0], (*corners)[1], (*corners)[2]);
    const OrvexEngine::Ray ray = UICamera::get_pointerRay();
    float distance = 0;
    if (!plane.Raycast(ray, distance))
        return 0;
    const Vector3 local = label->get_transform()->InverseTransformPoint(ray.GetPoint(distance));
    return visibleStart + label->CharacterIndexAt(Vector2(local.x, local.y), false);
}

// ---- callbacks and the stored value ----

void UIInput::SubmitValue()
{
    if (!get_isActiveAndEnabled())
        return;
    EnsureInit();
    if (!activeInput)
    {
        activeInput = this;
        EventDelegate::Execute(submitCallbacks);
        activeInput = nullptr;
    }
    StoreValue(storedValue);
}

void UIInput::RaiseChanged()
{
    if (activeInput || !EventDelegate::IsValid(changeCallbacks))
        return;
    activeInput = this;
    EventDelegate::Execute(changeCallbacks);
    activeInput = nullptr;
}

void UIInput::StoreValue(String* s)
{
    if (String::IsNullOrEmpty(preferenceKey) || entryKind == EntryKind::Masked)
        return;
    if (String::IsNullOrEmpty(s))
        OrvexEngine::PlayerPrefs::DeleteKey(preferenceKey);
    else
        OrvexEngine::PlayerPrefs::SetString(preferenceKey, s);
}

// The preferences are the user's to edit: what they hold passes the filter
// and the limit before the field shows or submits it, even on a disabled
// field (whose filter otherwise lets typing through).
void UIInput::LoadStoredValue()
{
    if (String::IsNullOrEmpty(preferenceKey))
        return;
    String* fallback = WithLineBreaks(storedValue);
    storedValue = String::Empty();
    String* loaded = OrvexEngine::PlayerPrefs::HasKey(preferenceKey)
                         ? OrvexEngine::PlayerPrefs::GetString(preferenceKey, String::Empty())
                         : fallback;
    set_value(FilterText(loaded, true));
}

void UIInput::ResetForTests()
{
    activeInput = nullptr;
    focusedInput = nullptr;
    visibleStart = 0;
    lastComposition = nullptr;
    screenKeyboard = nullptr;
    awaitingKeyboard = false;
    platformSource = nullptr;
}

} // namespace Quenmoor
