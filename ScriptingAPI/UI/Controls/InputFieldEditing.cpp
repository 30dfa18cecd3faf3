// The input field's editing where there is no on-screen keyboard: the
// queued key events, the key table, caret movement, deletion, clipboard,
// typing and the character rules.
#include "ScriptingAPI/UI/Controls/InputField.h"

#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Text/TextGenerator.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"

#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <algorithm>

namespace OrvexEngine
{

using System::String;

// Turns a null composition into the empty string, so callers such as CompositionLength can read
// the length without a null test.
System::String* InputField::CompositionString()
{
    String* composition = Input::get_compositionString();
    return composition != nullptr ? composition : String::Empty();
}

int32_t InputField::CompositionLength() { return CompositionString()->Length(); }

// Ignored while a composition is open: its length is added to the stored index wherever a position
// is computed, so moving the index then would shift that base. The same holds for
// set_selectEndPosition.
void InputField::set_caretEndPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    StoreCaretIndex(value);
}

void InputField::set_selectEndPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    StoreSelectIndex(value);
}

// Drains the event queue through one reused Event, then redraws the label at most once, however
// many keys were handled. Without focus it returns before popping anything. The record, if given,
// is marked used even when no event mattered.
void InputField::ProcessSelectedTick(EventRecord* record)
{
    if (!m_Focused)
        return;
    if (s_CommandTable == nullptr)
    {
        // Shared by all fields and built on first use. The stored 0 is the value the command
        // branch below compares against.
        s_CommandTable = zelkor::New<System::Collections::Generic::Dictionary<String*, int32_t>>(1);
        s_CommandTable->Add(String::FromUtf16(kSelectAllCommand), 0);
    }
    if (m_EventBuffer == nullptr)
        m_EventBuffer = zelkor::New<Event>();
    bool consumed = false;
    while (Event::PopEvent(m_EventBuffer))
    {
        const EventType type = m_EventBuffer->get_rawType();
        if (type == EventType::KeyDown)
        {
            consumed = true;
            if (HandleKey(m_EventBuffer) == EditOutcome::EndEditing)
            {
                // Leaving the loop keeps later events in the queue. consumed is already true, so
                // the label is still refreshed after the field is deactivated.
                DeactivateField();
                break;
            }
        }
        else if (int32_t(type) == 13 || int32_t(type) == 14)
        {
            // Starts at a value no table entry has, so a failed lookup cannot pass for the
            // select-all entry, which is 0.
            int32_t value = -1;
            String* name = m_EventBuffer->get_commandName();
            if (name != nullptr && s_CommandTable->TryGetValue(name, value) && value == 0)
            {
                SelectAllText();
                consumed = true;
            }
        }
    }
    if (consumed)
        RefreshLabel();
    if (record != nullptr)
        record->Use();
}

// Applies one key press. Editing and movement keys return early; keys that break out of the switch
// go on to be treated as typed characters. EndEditing tells ProcessSelectedTick to deactivate the
// field.
EditOutcome InputField::HandleKey(Event* event)
{
    const int32_t modifiers = int32_t(event->get_modifiers());
    const bool shift = (modifiers & 1) != 0;
    const bool alt = (modifiers & 4) != 0;
    const int32_t platform = CurrentPlatform();
    // The bit that drives shortcuts and word-wise movement depends on the platform. With modifiers
    // 8, platform 0 gives a word modifier, while platform 2 tests bit 2 and does not.
    const int32_t wordBit = (platform == 0 || platform == 1 || platform == 3) ? 8 : 2;
    const bool wordModifier = (modifiers & wordBit) != 0;
    // Shift or alt turns a shortcut back into ordinary input, so a combination that yields a
    // character through alt can still be typed.
    const bool shortcut = wordModifier && !shift && !alt;

    switch (int32_t(event->get_keyCode()))
    {
    case 8:
        DeleteBackward();
        return EditOutcome::KeepEditing;
    case 127:
        DeleteForward();
        return EditOutcome::KeepEditing;
    case 278:
        MoveToTextStart(shift);
        return EditOutcome::KeepEditing;
    case 279:
        MoveToTextEnd(shift);
        return EditOutcome::KeepEditing;
    case 97:
        if (shortcut)
        {
            SelectAllText();
            return EditOutcome::KeepEditing;
        }
        break;
    case 99:
        if (shortcut)
        {
            // A masked field puts an empty string on the clipboard instead of its text, so the
            // hidden entry cannot be read by pasting it elsewhere. Cutting below follows the same
            // rule but still deletes the selection.
            set_clipboard(m_InputType == InputEntryKind::MaskedEntry ? String::Empty() : SelectedText());
            return EditOutcome::KeepEditing;
        }
        break;
    case 118:
        if (shortcut)
        {
            TypeString(get_clipboard());
            return EditOutcome::KeepEditing;
        }
        break;
    case 120:
        if (shortcut)
        {
            set_clipboard(m_InputType == InputEntryKind::MaskedEntry ? String::Empty() : SelectedText());
            DeleteSelection();
            // DeleteSelection reports nothing itself, so the change has to be announced here.
            NotifyChangeAndRefresh();
            return EditOutcome::KeepEditing;
        }
        break;
    case 276:
        MoveCaretLeft(shift, wordModifier);
        return EditOutcome::KeepEditing;
    case 275:
        MoveCaretRight(shift, wordModifier);
        return EditOutcome::KeepEditing;
    case 273:
        MoveCaretUp(shift, true);
        return EditOutcome::KeepEditing;
    case 274:
        MoveCaretDown(shift, true);
        return EditOutcome::KeepEditing;
    case 13:
    case 271:
        // In the other line modes this key finishes editing. In MultiLineNewlineOnEnter it falls
        // through to the character code, which turns a carriage return into a newline.
        if (m_LineMode != LineMode::MultiLineNewlineOnEnter)
            return EditOutcome::EndEditing;
        break;
    case 27:
        // Set before returning, so the flag is already up when ProcessSelectedTick calls
        // DeactivateField.
        m_EditCanceled = true;
        return EditOutcome::EndEditing;
    default:
        break;
    }

    char16_t c = event->get_character();
    bool glyphTest = true;
    if (!get_spansLines())
    {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\x7f')
            return EditOutcome::KeepEditing;
        if (c == u'\x03')
        {
            c = u'\n';
            glyphTest = false;
        }
    }
    else
    {
        if (c == u'\r' || c == u'\x03')
            c = u'\n';
        if (c == u'\x7f')
            return EditOutcome::KeepEditing;
    }
    bool typed = true;
    // Tabs and newlines skip the font test because they need no glyph; any other character is
    // typed only if the label's font can show it.
    if (glyphTest && c != u'\t' && c != u'\n')
    {
        CanvasText* graphic = m_TextGraphic.Get();
        Font* font = m_TextGraphic != nullptr ? graphic->get_font() : nullptr;
        typed = zelkor::EngineRef<Font>(font) != nullptr && font->HasCharacter(c);
    }
    if (typed)
        TypeCharacter(c);
    // A key event may carry no character while a composition is open. Nothing is inserted then,
    // but the label is still redrawn.
    if (c == 0 && CompositionLength() != 0)
        RefreshLabel();
    return EditOutcome::KeepEditing;
}

bool InputField::IsDrawableCharacter(char16_t c)
{
    if (c == u'\x7f')
        return false;
    // Accepted before the label and font are looked at, so these two pass even when there is no
    // label.
    if (c == u'\t' || c == u'\n')
        return true;
    if (m_TextGraphic == nullptr)
        return false;
    Font* font = m_TextGraphic->get_font();
    return zelkor::EngineRef<Font>(font) != nullptr && font->HasCharacter(c);
}

// --- Typing

char16_t InputField::FilterCharacter(String* text, int32_t index, char16_t c)
{
    // A handler replaces the built-in rule entirely: m_Validation is not consulted when one is
    // set. Either path may return a different character, or 0 to reject the input.
    if (m_OnValidateInput != nullptr)
        return m_OnValidateInput->Invoke(text, index, c);
    if (m_Validation != CharacterRule::NoRule)
        return CheckCharacter(text, index, c);
    return c;
}

void InputField::TypeCharacter(char16_t c)
{
    if (OnScreenKeyboardSupported())
        return;
    // Filtering happens before InsertCharacter removes the selection, so the rule sees the text
    // with the selected part still in it.
    c = FilterCharacter(get_text(), m_CaretIndex + CompositionLength(), c);
    if (c != 0)
        InsertCharacter(c);
}

void InputField::TypeString(String* s)
{
    if (OnScreenKeyboardSupported() || s == nullptr)
        return;
    const int32_t count = s->Length();
    for (int32_t i = 0; i < count; ++i)
    {
        const char16_t c = (*s)[i];
        if (c < u' ')
            continue;
        // Once the limit is reached and nothing is selected, the rest of a
        // paste cannot go in.
        if (m_CharacterLimit > 0 && !HasSelection() && get_text()->Length() >= m_CharacterLimit)
            break;
        // Characters go in one by one, so each is checked against the text built so far. Pasting
        // "12-3" into an empty field under WholeNumberRule, with no handler set, leaves "123": the
        // minus arrives at index 2 and is dropped.
        TypeCharacter(c);
    }
}

void InputField::InsertCharacter(char16_t c)
{
    // Must come before the limit test so that replaced text does not count. With a limit of 5 and
    // "ell" selected in "hello", the text shrinks to "ho" and the new character fits. A limit of 0
    // or less means no limit.
    DeleteSelection();
    String* current = get_text();
    if (m_CharacterLimit > 0 && current->Length() >= m_CharacterLimit)
        return;
    const int32_t at = std::clamp(m_CaretIndex, 0, current->Length());
    SetTextField(current->Insert(at, String::FromUtf16(&c, 1)));
    const int32_t next = at + CompositionLength() + 1;
    // Both ends get the same index, which leaves a plain caret after the new character: with no
    // composition, inserting at 2 puts both at 3.
    StoreCaretIndex(next);
    StoreSelectIndex(next);
    NotifyValueChange();
}

// --- Deletion

void InputField::DeleteSelection()
{
    // The caret may lie on either side of the selection, so the range is ordered before removal.
    // The end that was further right is then moved onto the other: caret 1 and select 4 in
    // "abcdef" leave "aef" with both at 1. Callers must send the change notification.
    const int32_t comp = CompositionLength();
    const int32_t length = get_text()->Length();
    const int32_t a = std::clamp(m_CaretIndex + comp, 0, length);
    const int32_t b = std::clamp(m_SelectIndex + comp, 0, length);
    if (a == b)
        return;
    String* current = get_text();
    const int32_t from = std::min(a, b);
    const int32_t to = std::max(a, b);
    SetTextField(current->Remove(from, to - from));
    if (a < b)
        StoreSelectIndex(m_CaretIndex + comp);
    else
        StoreCaretIndex(m_SelectIndex + comp);
}

void InputField::DeleteBackward()
{
    const int32_t comp = CompositionLength();
    const int32_t a = m_CaretIndex + comp;
    // A selection is deleted as a whole; only a plain caret removes a neighbouring character.
    if (a != m_SelectIndex + comp)
        DeleteSelection();
    else
    {
        // Nothing lies before the caret, so it returns without a change notification.
        if (a <= 0)
            return;
        String* current = get_text();
        if (a > current->Length())
            return;
        // With the caret at 2 in "abc", this removes index 1, leaving "ac" and both ends at 1.
        SetTextField(current->Remove(a - 1, 1));
        StoreCaretIndex(a - 1);
        StoreSelectIndex(a - 1);
    }
    NotifyChangeAndRefresh();
}

void InputField::DeleteForward()
{
    const int32_t comp = CompositionLength();
    const int32_t a = m_CaretIndex + comp;
    if (a != m_SelectIndex + comp)
        DeleteSelection();
    else
    {
        String* current = get_text();
        if (a >= current->Length() || a < 0)
            return;
        // The caret stays put, since the text after it closes up to its position.
        SetTextField(current->Remove(a, 1));
    }
    NotifyChangeAndRefresh();
}

String* InputField::SelectedText()
{
    const int32_t comp = CompositionLength();
    String* current = get_text();
    const int32_t a = std::clamp(m_CaretIndex + comp, 0, current->Length());
    const int32_t b = std::clamp(m_SelectIndex + comp, 0, current->Length());
    if (a == b)
        return String::Empty();
    // The smaller index is the start whichever way the selection was made; the clamps above keep
    // the range inside the text.
    return current->Substring(std::min(a, b), std::abs(a - b));
}

// --- Movement

void InputField::SelectAllText()
{
    // The moving end goes to 0, so a later shift movement starts from the beginning of the text.
    // No redraw happens here; ProcessSelectedTick does it after the events are drained.
    StoreCaretIndex(get_text()->Length());
    StoreSelectIndex(0);
}

void InputField::MoveToTextEnd(bool shift)
{
    const int32_t p = get_text()->Length();
    // With shift the caret stays as the fixed end and only the selection end moves, which extends
    // the selection.
    if (shift)
        StoreSelectIndex(p);
    else
    {
        StoreCaretIndex(p);
        StoreSelectIndex(m_CaretIndex + CompositionLength());
    }
    RefreshLabel();
}

void InputField::MoveToTextStart(bool shift)
{
    if (shift)
        StoreSelectIndex(0);
    else
    {
        StoreCaretIndex(0);
        StoreSelectIndex(m_CaretIndex + CompositionLength());
    }
    RefreshLabel();
}

void InputField::MoveCaretLeft(bool shift, bool byWord)
{
    const int32_t comp = CompositionLength();
    const int32_t a = m_CaretIndex + comp;
    const int32_t b = m_SelectIndex + comp;
    // Without shift, an existing selection collapses to its left edge and no step is taken: caret
    // 2 and select 5 both become 2. MoveCaretRight mirrors this with the right edge.
    if (a != b && !shift)
    {
        StoreCaretIndex(std::min(a, b));
        StoreSelectIndex(std::min(a, b));
        return;
    }
    const int32_t p = byWord ? PreviousWordStart() : b - 1;
    MoveSelectionEnd(p, shift);
}

void InputField::MoveCaretRight(bool shift, bool byWord)
{
    const int32_t comp = CompositionLength();
    const int32_t a = m_CaretIndex + comp;
    const int32_t b = m_SelectIndex + comp;
    if (a != b && !shift)
    {
        StoreCaretIndex(std::max(a, b));
        StoreSelectIndex(std::max(a, b));
        return;
    }
    const int32_t p = byWord ? NextWordStart() : b + 1;
    MoveSelectionEnd(p, shift);
}

void InputField::MoveCaretUp(bool shift, bool toFirstCharacter)
{
    const int32_t comp = CompositionLength();
    const int32_t a = m_CaretIndex + comp;
    const int32_t b = m_SelectIndex + comp;
    if (a != b && !shift)
    {
        StoreCaretIndex(std::min(a, b));
        StoreSelectIndex(std::min(a, b));
    }
    // Unlike left and right, a collapsed selection still moves on by a line, so m_SelectIndex is
    // read again instead of using b, which may be out of date. A single-line field jumps to the
    // start; MoveCaretDown jumps to the end.
    const int32_t p = get_spansLines() ? PositionOnLineAbove(m_SelectIndex + comp, toFirstCharacter) : 0;
    MoveSelectionEnd(p, shift);
}

void InputField::MoveCaretDown(bool shift, bool toLastCharacter)
{
    const int32_t comp = CompositionLength();
    const int32_t a = m_CaretIndex + comp;
    const int32_t b = m_SelectIndex + comp;
    if (a != b && !shift)
    {
        StoreCaretIndex(std::max(a, b));
        StoreSelectIndex(std::max(a, b));
    }
    const int32_t p =
        get_spansLines() ? PositionOnLineBelow(m_SelectIndex + comp, toLastCharacter) : get_text()->Length();
    MoveSelectionEnd(p, shift);
}

int32_t InputField::NextWordStart()
{
    String* current = get_text();
    const int32_t length = current->Length();
    // Searching starts one past the selection end, so a separator right at that end is skipped. If
    // space is a separator, index 0 in "ab cd" finds it at 2 and returns 3; from 3 nothing is
    // found and the result is the length, 5.
    const int32_t s = m_SelectIndex + CompositionLength() + 1;
    if (s >= length)
        return length;
    const int32_t found = current->IndexOfAny(kWordSeparators, std::max(s, 0));
    return found < 0 ? length : found + 1;
}

int32_t InputField::PreviousWordStart()
{
    String* current = get_text();
    // Starting two back steps over the separator just before a word; one back would find it again
    // and the caret would not move. With space as separator in "ab cd", 5 leads to 3, and 3 leads
    // to 0.
    const int32_t s = m_SelectIndex + CompositionLength() - 2;
    if (s < 0)
        return 0;
    for (int32_t k = std::min(s, current->Length() - 1); k >= 0; --k)
        if (kWordSeparators.find((*current)[k]) != std::u16string_view::npos)
            return k + 1;
    return 0;
}

int32_t InputField::PositionOnLineAbove(int32_t index, bool toFirstCharacter)
{
    TextGenerator* g = get_inputTextGenerator();
    if (index < 0 || index >= g->get_VisibleCharacterCount())
        return 0;
    auto* chars = g->GetCachedCharacters();
    auto* lines = g->GetCachedLines();
    if (index >= chars->Count())
        return 0;
    const float x = (*chars)[index].cursorPos.x;
    const int32_t line = LineOfCharacter(index, g);
    // There is no line above the first, so the result is either the text start or the unchanged
    // index.
    if (line <= 0)
        return toFirstCharacter ? 0 : index;
    // The last index of the line above. With lines starting at 0 and 6, end is 5: indices 0 to 4
    // are scanned for the first cursor at or right of x, and 5 is returned when the upper line is
    // too short.
    const int32_t end = (*lines)[line].startCharIdx - 1;
    for (int32_t k = (*lines)[line - 1].startCharIdx; k < end && k < chars->Count(); ++k)
        if ((*chars)[k].cursorPos.x >= x)
            return k;
    return end;
}

int32_t InputField::PositionOnLineBelow(int32_t index, bool toLastCharacter)
{
    TextGenerator* g = get_inputTextGenerator();
    const int32_t length = get_text()->Length();
    if (index < 0 || index >= g->get_VisibleCharacterCount())
        return length;
    auto* chars = g->GetCachedCharacters();
    auto* lines = g->GetCachedLines();
    if (index >= chars->Count())
        return length;
    const float x = (*chars)[index].cursorPos.x;
    const int32_t line = LineOfCharacter(index, g);
    // On the last line the result is the text end or the unchanged index, mirroring
    // PositionOnLineAbove.
    if (line + 1 >= lines->Count())
        return toLastCharacter ? length : index;
    const int32_t end = LineEndIndex(g, line + 1);
    for (int32_t k = (*lines)[line + 1].startCharIdx; k < end && k < chars->Count(); ++k)
        if ((*chars)[k].cursorPos.x >= x)
            return k;
    return end;
}

// --- Character rules

char16_t InputField::CheckCharacter(String* text, int32_t index, char16_t c)
{
    // Null text is checked as empty text.
    if (text == nullptr)
        return CheckCharacter(std::u16string_view(), index, c);
    return CheckCharacter(std::u16string_view(text->Chars(), size_t(text->Length())), index, c);
}

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. A disabled
// field applies no rule.
char16_t InputField::CheckCharacter(std::u16string_view text, int32_t index, char16_t c)
{
    if (m_Validation == CharacterRule::NoRule || !get_enabled())
        return c;
    const int32_t length = int32_t(text.size());
    // The clamp needs at least one character, which is why empty text is handled separately below.
    // When appending, both neighbours resolve to the last character: index 2 in "ab" gives 'b' for
    // before and after.
    const auto at = [&](int32_t i) { return text[size_t(std::clamp(i, 0, length - 1))]; };
    const char16_t before = length == 0 ? u' ' : at(index);
    const char16_t after = length == 0 ? u'\n' : at(index + 1);
    const auto contains = [&](const char16_t* what) { return text.find(what) != std::u16string_view::npos; };

    switch (m_Validation)
    {
    case CharacterRule::WholeNumberRule:
    case CharacterRule::DecimalNumberRule:
        // Nothing may be put in front of a leading minus, not even a digit.
        if (index == 0 && length > 0 && text[0] == u'-')
            return 0;
        if (c >= u'0' && c <= u'9')
            return c;
        // Minus and point both sort below '0', so everything above '9' can be refused at once.
        if (c > u'9')
            return 0;
        if (c == u'-' && index == 0)
            return c;
        if (c == u'.' && m_Validation == CharacterRule::DecimalNumberRule && !contains(kDecimalPoint))
            return c;
        return 0;
    case CharacterRule::LettersDigitsRule:
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            return c;
        return 0;
    case CharacterRule::PersonNameRule:
        if (System::Char::IsLetter(c))
        {
            // Empty text counts as preceded by a space, so a first 'a' becomes 'A'.
            if (System::Char::IsLower(c) && before == u' ')
                return System::Char::ToUpper(c);
            // Capitals inside a word are lowered, so 'N' after "An" becomes 'n'. After an
            // apostrophe the case is kept, so "O'" can be followed by 'B'.
            if (System::Char::IsUpper(c) && before != u' ' && before != u'\'')
                return System::Char::ToLower(c);
            return c;
        }
        if (c == u'\'')
        {
            if (before != u' ' && before != u'\'' && after != u'\'' && !contains(kApostrophe))
                return c;
            return 0;
        }
        if (c == u' ')
        {
            // Refuses doubled spaces, and a leading one in empty text, where before is a space.
            if (before != u' ' && before != u'\'' && after != u' ' && after != u'\'')
                return c;
            return 0;
        }
        return 0;
    case CharacterRule::EmailAddressRule:
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            return c;
        if (c == u'@' && text.find(u'@') == std::u16string_view::npos)
            return c;
        if (kEmailExtraCharacters.find(c) != std::u16string_view::npos)
            return c;
        // Keeps dots from standing side by side: appended to "a.", a dot sees '.' as its neighbour
        // and is refused.
        if (c == u'.' && before != u'.' && after != u'.')
            return c;
        return 0;
    default:
        return 0;
    }
}

} // namespace OrvexEngine
