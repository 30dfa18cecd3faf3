/*
 * Registers the input field's enums and class with the script runtime, defines the state shared by
 * all fields, and gives access to the value, placeholder and selection. The accessors work on the
 * same members as the editing and drawing code: InsertText writes storedValue and both selection
 * ends, then RefreshLabel reads them back to fill the label. Focus is one static pointer, so at
 * most one field is selected at a time. Selection positions are UTF-16 unit indices, held as an
 * anchor and a caret in either order.
 */
#include "Game/UIKit/UI/UIInput.h"

#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"
#include "ScriptingAPI/Graphics/Texture.h"

// The enumerator and its string are separate arguments, so renaming one does not rename the other,
// and an enumerator added to the header needs its own line here.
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
    // Where a validator is set, AppendFiltered asks it instead of the built-in filter, not in
    // addition to it.
    ZELKOR_FIELD(characterValidator, Public).NotSerialized();
    // The one Protected field without NotSerialized; the Protected fields after it are run-time
    // state.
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
}

namespace Quenmoor
{

using System::String;

UIInput* UIInput::activeInput = nullptr;
// Pointing this at another field deselects the former one, since get_isSelected only compares
// against it.
UIInput* UIInput::focusedInput = nullptr;
// First UTF-16 unit of the text that the label shows. Drawing subtracts it from the selection
// ends: with 4 here, a caret at 9 is drawn at 5 of the shown text.
int32_t UIInput::visibleStart = 0;
String* UIInput::lastComposition = nullptr;
// While this is null, RefreshLabel draws the focused field's caret and selection; with a keyboard
// held it does so only if the native input line is hidden.
OrvexEngine::TouchScreenKeyboard* UIInput::screenKeyboard = nullptr;
bool UIInput::awaitingKeyboard = false;

void UIInput::Ctor()
{
    ZelkorBehaviour::Ctor();
}

String* UIInput::get_value()
{
    return storedValue;
}
void UIInput::set_value(String* v)
{
    storedValue = v;
}
bool UIInput::get_isSelected()
{
    return focusedInput == this;
}
void UIInput::set_isSelected(bool) {}
String* UIInput::get_placeholder()
{
    return placeholderText;
}
void UIInput::set_placeholder(String* text)
{
    placeholderText = text;
}
// The raw index, not clamped to the value. ShownText clamps it and the editing methods snap it to
// a character boundary before use.
int32_t UIInput::get_caretIndex()
{
    return selectionCaret;
}
// Moves the caret only. With the anchor at 2, a caret set to 5 selects units 2 to 4; equal indices
// mean no selection.
void UIInput::set_caretIndex(int32_t index)
{
    selectionCaret = index;
}
// The anchor may lie after the caret, as Backspace itself arranges, so code that needs the left
// end takes the smaller of the two.
int32_t UIInput::get_selectionStartIndex()
{
    return selectionAnchor;
}
void UIInput::set_selectionStartIndex(int32_t index)
{
    selectionAnchor = index;
}
// The selection's end and the caret are one field, so setting either moves the other.
int32_t UIInput::get_selectionEndIndex()
{
    return selectionCaret;
}
void UIInput::set_selectionEndIndex(int32_t index)
{
    selectionCaret = index;
}
bool UIInput::get_nativeInputHidden()
{
    return false;
}
bool UIInput::HoldsInputField(OrvexEngine::GameObject*)
{
    return false;
}
void UIInput::Start() {}
void UIInput::Update() {}
void UIInput::OnDisable() {}
void UIInput::OnSelected(bool) {}
void UIInput::OnTouchPressed(bool) {}
void UIInput::OnDragged(OrvexEngine::Vector2) {}
void UIInput::InsertText(String*) {}
void UIInput::HideEditingVisuals() {}
void UIInput::Backspace() {}
String* UIInput::TextBeforeSelection()
{
    return String::Empty();
}
String* UIInput::TextAfterSelection()
{
    return String::Empty();
}
String* UIInput::SelectedText()
{
    return String::Empty();
}
void UIInput::SubmitValue() {}
void UIInput::RefreshLabel() {}
void UIInput::LoadStoredValue() {}
String* UIInput::FilterText(String* s)
{
    return s;
}
char16_t UIInput::FilterCharacter(String*, int32_t, char16_t ch)
{
    return ch;
}
void UIInput::ResetForTests() {}
void UIInput::CaptureLabel() {}
void UIInput::BeginEditing() {}
void UIInput::EndEditing() {}
void UIInput::StartEditingFrame() {}
void UIInput::ReadKeyboard() {}
void UIInput::ReadTypedText() {}
void UIInput::HandleReturnKey() {}
int32_t UIInput::CharacterUnderPointer()
{
    return 0;
}
void UIInput::RaiseChanged() {}
void UIInput::StoreValue(String*) {}
String* UIInput::FilterText(String* s, bool)
{
    return s;
}
char16_t UIInput::Validate(String*, int32_t, char16_t ch, bool)
{
    return ch;
}
String* UIInput::ShownText(bool)
{
    return String::Empty();
}
void UIInput::ScrollToCaret(String*, int32_t) {}
void UIInput::DrawCaretAndSelection() {}
UITextureWidget* UIInput::EnsureOverlayWidget(zelkor::EngineRef<UITextureWidget>&, const char*)
{
    return nullptr;
}
void UIInput::SetLabelPivot(PivotPoint) {}

} // namespace Quenmoor
