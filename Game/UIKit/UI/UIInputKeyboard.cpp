// The focused input field's frame: opening the on-screen keyboard or
// placing the input method, reading the keyboard or the typed text and the
// composition, the caret's blink and the Return key.
#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UIInputText.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"

namespace Quenmoor
{

using OrvexEngine::Object;
using OrvexEngine::TouchScreenKeyboard;
using OrvexEngine::TouchScreenKeyboardType;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using System::String;

namespace
{

// Liveness is what the engine's Object conversion reports, so a non-null pointer alone does not
// count.
bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// A query installed on UICamera replaces the engine's input here and in KeyHeld, so both must be
// asked through these helpers.
bool KeyDown(int32_t key)
{
    return UICamera::keyDownQuery ? UICamera::keyDownQuery->Invoke(key) : OrvexEngine::Input::GetKeyDown(key);
}

bool KeyHeld(int32_t key)
{
    return UICamera::keyHeldQuery ? UICamera::keyHeldQuery->Invoke(key) : OrvexEngine::Input::GetKey(key);
}

// A one-unit string kept in the keyboard while native input is hidden, so that deleting it can be
// told apart from typing nothing.
String* Marker()
{
    return String::FromUtf16(&UIInput::kKeyboardMarker, 1);
}

// Typed keys the field never inserts: control characters and the function
// keys' private-use codes.
bool Insertable(char16_t c)
{
    // Tab (9) and newline (10) fall below 32 and are dropped on this path; the Return key's line
    // break comes from HandleReturnKey.
    return c >= 32 && !(c >= 0xF700 && c <= 0xF703);
}

} // namespace

// Runs one frame in a fixed order: wait for the keyboard, start editing, read input, then blink,
// refresh and handle Return. An unselected field leaves before any setup.
void UIInput::Update()
{
    if (!get_isSelected())
        return;
    EnsureInit();
    if (awaitingKeyboard)
    {
        // Until an opened keyboard first reports itself active, reading it would look like a close
        // and deselect the field.
        if (screenKeyboard && !screenKeyboard->get_active())
            return;
        awaitingKeyboard = false;
    }
    // Editing starts on a later frame than the selection, and StartEditingFrame resets selectFrame
    // to -1 so this happens once per selection.
    if (selectFrame != -1 && selectFrame != OrvexEngine::Time::get_frameCount())
    {
        StartEditingFrame();
        // Text already typed on the starting frame is read now instead of being lost.
        if (String::IsNullOrEmpty(UICamera::TypedText()))
            return;
    }
    if (screenKeyboard)
        ReadKeyboard();
    else
        ReadTypedText();
    // ReadKeyboard deselects the field when the keyboard closes, so the selection is tested again
    // before the caret and Return are handled.
    if (!get_isSelected())
        return;
    UITextureWidget* caret = caretWidget.Get();
    const float now = RealTimeClock::get_now();
    if (Live(caret) && nextBlinkTime < now)
    {
        nextBlinkTime = now + kBlinkSeconds;
        caret->set_enabled(!caret->get_enabled());
    }
    UILabel* label = textLabel.Get();
    if (Live(label) && label->effectiveAlpha != lastLabelAlpha)
        RefreshLabel();
    HandleReturnKey();
}

void UIInput::StartEditingFrame()
{
    selectFrame = -1;
    selectionCaret = int32_t(InputText::View(storedValue).size());
    visibleStart = 0;
    // With five stored units, selecting all gives anchor 0 and caret 5; otherwise both are 5 and
    // nothing is selected.
    selectionAnchor = selectAllOnFocus ? 0 : selectionCaret;
    UILabel* label = textLabel.Get();
    if (Live(label))
        label->set_color(editingTextColor);
    const int32_t platform = Platform();
    if (platform == kPlatformIPhone || platform == kPlatformAndroid || platform == kPlatformTouchOther)
    {
        const bool masked = entryKind == EntryKind::Masked;
        String* text;
        TouchScreenKeyboardType type = TouchScreenKeyboardType(keyboardKind);
        if (get_nativeInputHidden())
        {
            TouchScreenKeyboard::set_hideInput(true);
            text = Marker();
        }
        else
        {
            TouchScreenKeyboard::set_hideInput(false);
            text = get_value();
            // The visible native field does its own editing, so the label starts with an empty
            // selection.
            selectionAnchor = selectionCaret;
            if (masked)
                type = TouchScreenKeyboardType::Default;
        }
        awaitingKeyboard = true;
        if (masked)
            screenKeyboard = TouchScreenKeyboard::Open(text, type, false, false, true);
        else
        {
            const bool correct = entryKind == EntryKind::Corrected && !get_nativeInputHidden();
            const bool multiline = Live(label) && label->get_isMultiLine() && !hideNativeInput;
            screenKeyboard = TouchScreenKeyboard::Open(text, type, correct, multiline, false, false, placeholderText);
        }
    }
    else if (Live(label))
    {
        Vector3 corner = (*label->get_worldCornerPoints())[0];
        UICamera* events = UICamera::activeEventCamera;
        OrvexEngine::Camera* camera = Live(events) ? events->get_ownCamera() : nullptr;
        if (Live(camera))
            corner = camera->WorldToScreenPoint(corner);
        const float height = float(OrvexEngine::Screen::get_height());
        // Screen points count up from the bottom and the composition position counts down from the
        // top: with height 1080, a corner at 300 becomes 780.
        OrvexEngine::Input::set_compositionCursorPos(Vector2(corner.x, height - corner.y));
        OrvexEngine::Input::set_imeCompositionMode(OrvexEngine::IMECompositionMode::On);
    }
    RefreshLabel();
}

void UIInput::ReadKeyboard()
{
    TouchScreenKeyboard* keyboard = screenKeyboard;
    String* typed = keyboard->get_text();
    if (get_nativeInputHidden())
    {
        String* marker = Marker();
        // A changed marker means input. Empty text means the marker was deleted, so Backspace
        // runs; otherwise whatever follows the first unit is inserted. The marker is then put back
        // for the next frame.
        if (!String::Equals(typed, marker))
        {
            if (String::IsNullOrEmpty(typed))
                Backspace();
            else
                InsertText(typed->Substring(1));
            keyboard->set_text(marker);
        }
    }
    else if (!String::Equals(typed, lastKeyboardText))
    {
        // Remembering the text keeps an unchanged keyboard from setting the value again each
        // frame.
        lastKeyboardText = typed;
        set_value(typed);
    }
    if (keyboard->get_done() || !keyboard->get_active())
    {
        // A cancelled keyboard closes without submitting, but it still ends the selection below.
        if (!keyboard->get_wasCanceled())
            SubmitValue();
        screenKeyboard = nullptr;
        set_isSelected(false);
        lastKeyboardText = String::Empty();
    }
}

void UIInput::ReadTypedText()
{
    String* composition = UICamera::CompositionText();
    String* typed = UICamera::TypedText();
    // While a composition is open the typed text is left alone, because the input method still
    // owns it.
    if (String::IsNullOrEmpty(composition) && !String::IsNullOrEmpty(typed))
    {
        // One insert per character, a surrogate pair whole.
        const std::u16string_view units = InputText::View(typed);
        for (size_t i = 0; i < units.size(); ++i)
        {
            const char16_t c = units[i];
            if (!Insertable(c))
                continue;
            // A lone surrogate goes in as one unit; only a high half followed by a low half is
            // taken as two.
            size_t count = 1;
            if (InputText::IsHighSurrogate(c) && i + 1 < units.size() && InputText::IsLowSurrogate(units[i + 1]))
                count = 2;
            InsertText(String::FromUtf16(units.data() + i, int32_t(count)));
            i += count - 1;
        }
    }
    if (!String::Equals(composition, lastComposition ? lastComposition : String::Empty()))
    {
        // During composition the caret stands after the stored text plus the composition: 5 stored
        // units and 2 composed give 7. When the composition ends it returns to the anchor.
        selectionCaret = String::IsNullOrEmpty(composition)
                             ? selectionAnchor
                             : int32_t(InputText::View(storedValue).size()) + composition->get_Length();
        lastComposition = composition;
        RefreshLabel();
        RaiseChanged();
    }
}

void UIInput::HandleReturnKey()
{
    if (!KeyDown(kKeyReturn) && !KeyDown(kKeyKeypadEnter))
        return;
    UILabel* label = textLabel.Get();
    bool lineBreak = returnAction == ReturnAction::LineBreak;
    // Automatic breaks the line only in a multi-line label that is not clamped, with no character
    // filter and no Control key held; otherwise Return submits.
    if (returnAction == ReturnAction::Automatic)
        lineBreak = Live(label) && label->get_isMultiLine() && !KeyHeld(kKeyLeftControl) &&
                    !KeyHeld(kKeyRightControl) && label->get_overflowMethod() != LabelOverflow::Clamp &&
                    characterFilter == CharacterFilter::NoFilter;
    if (lineBreak)
    {
        InsertText(ZSTR("\n"));
        return;
    }
    UICamera::inputScheme = InputScheme::ControllerInput;
    // The keypad's Enter is also reported as Return, and the key is set only while SubmitValue
    // runs.
    UICamera::activeKey = kKeyReturn;
    SubmitValue();
    UICamera::activeKey = 0;
}

} // namespace Quenmoor
