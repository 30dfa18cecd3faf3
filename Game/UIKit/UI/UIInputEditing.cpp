// The input field's text editing: the character filters, inserting typed
// text at the selection, backspace and the text around the selection. The
// text is UTF-16; a surrogate pair is one character throughout.
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UIInputText.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Quenmoor
{

using System::String;

namespace
{

// ASCII only, like the two letter tests below: accented letters and other scripts' digits fail
// every filter built on them.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool IsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
bool IsLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

// The built-in filters over the text so far.
bool Holds(std::u16string_view text, char16_t c)
{
    return text.find(c) != std::u16string_view::npos;
}

// Returns the character to keep, possibly with its case changed, or 0 to reject it. AppendFiltered
// passes the text's length as position, so there the rules see only what was kept before the
// character.
char16_t FilterBuiltIn(CharacterFilter filter, std::u16string_view text, int32_t position, char16_t ch)
{
    switch (filter)
    {
    case CharacterFilter::NoFilter:
        return ch;
    case CharacterFilter::IntegerOnly:
        // A minus is kept only at the very start: "-5" stays, while "5-" becomes "5".
        if (IsDigit(ch) || (ch == u'-' && position == 0 && !Holds(text, u'-')))
            return ch;
        return 0;
    case CharacterFilter::DecimalOnly:
        // One point in the whole text: "1.2.3" becomes "1.23".
        if (IsDigit(ch) || (ch == u'-' && position == 0 && !Holds(text, u'-')) || (ch == u'.' && !Holds(text, u'.')))
            return ch;
        return 0;
    case CharacterFilter::LettersAndDigits:
        return IsUpper(ch) || IsLower(ch) || IsDigit(ch) ? ch : 0;
    case CharacterFilter::LowercaseHandle:
        if (IsUpper(ch))
            return char16_t(ch - u'A' + u'a');
        return IsLower(ch) || IsDigit(ch) ? ch : 0;
    case CharacterFilter::PersonName:
    {
        const int32_t length = int32_t(text.size());
        // Clamps the index into the text, so at the end of the text both prev and next are its
        // last character. It cannot serve empty text, hence the length tests below.
        auto at = [&](int32_t i) { return text[size_t(i < 0 ? 0 : (i > length - 1 ? length - 1 : i))]; };
        // Empty text counts as following a space, which makes the first letter a capital and
        // rejects a leading space or apostrophe.
        const char16_t prev = length == 0 ? u' ' : at(position);
        const char16_t next = length == 0 ? u'\n' : at(position + 1);
        if (IsLower(ch))
            return prev == u' ' ? char16_t(ch - u'a' + u'A') : ch;
        // A capital also survives after an apostrophe: "JOHN O'NEIL" becomes "John O'Neil", but a
        // lowercase n there would stay lowercase.
        if (IsUpper(ch))
            return prev == u' ' || prev == u'\'' ? ch : char16_t(ch - u'A' + u'a');
        if (ch == u' ')
            return prev == u' ' || prev == u'\'' || next == u'\'' || next == u' ' ? 0 : ch;
        if (ch == u'\'')
            return prev == u' ' || prev == u'\'' || next == u'\'' || Holds(text, u'\'') ? 0 : ch;
        return 0;
    }
    }
    return 0;
}

// InsertText's text as it is built, kept between keystrokes so that typing
// allocates the new value only. A call made while one is building (from a
// validator) builds in a string of its own.
class BuiltText final
{
public:
    // m_Text and m_Shared both read s_InUse before the body sets it. The first object takes the
    // kept string; one made during its life takes m_Own.
    BuiltText() : m_Text(s_InUse ? m_Own : s_Kept), m_Shared(!s_InUse) { s_InUse = true; }
    ~BuiltText()
    {
        // Only the holder of the kept string releases it; a nested object must leave the flag set
        // for the outer one.
        if (m_Shared)
            s_InUse = false;
    }
    BuiltText(const BuiltText&) = delete;
    BuiltText& operator=(const BuiltText&) = delete;
    std::u16string& Text() { return m_Text; }

private:
    // Keeps its old content as well as its capacity, so a user has to assign before appending, as
    // InsertText does.
    static inline std::u16string s_Kept;
    static inline bool s_InUse = false;
    std::u16string m_Own;
    std::u16string& m_Text;
    bool m_Shared;
};

} // namespace

// An unpaired surrogate counts as one character. A letter, a pair and a letter are four units and
// give 3.
int32_t InputText::CountCharacters(std::u16string_view s)
{
    int32_t count = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]))
            ++i;
        ++count;
    }
    return count;
}

// Clamps the index to 0..length and moves it back to the pair's start if it falls between two
// halves: index 1 in a lone pair gives 0.
int32_t InputText::SnapToCharacter(std::u16string_view s, int32_t index)
{
    const int32_t length = int32_t(s.size());
    if (index <= 0)
        return 0;
    if (index >= length)
        return length;
    if (IsLowSurrogate(s[size_t(index)]) && IsHighSurrogate(s[size_t(index - 1)]))
        return index - 1;
    return index;
}

// Start of the character that ends at index, which must not exceed the length. After a letter and
// a pair, index 3 gives 1; index 0 stays 0.
int32_t InputText::PreviousCharacter(std::u16string_view s, int32_t index)
{
    if (index <= 0)
        return 0;
    if (index >= 2 && IsLowSurrogate(s[size_t(index - 1)]) && IsHighSurrogate(s[size_t(index - 2)]))
        return index - 2;
    return index - 1;
}

void InputText::DropLastCharacter(std::u16string& s)
{
    s.resize(size_t(PreviousCharacter(s, int32_t(s.size()))));
}

// Applies the built-in filter only, without asking the validator; a disabled field passes the
// character through.
char16_t UIInput::FilterCharacter(String* text, int32_t position, char16_t ch)
{
    if (characterFilter == CharacterFilter::NoFilter || !get_enabled())
        return ch;
    return FilterBuiltIn(characterFilter, InputText::View(text), position, ch);
}

// A pair stays only when both halves come back as a pair, and a surrogate
// left alone never gets in.
bool UIInput::AppendFiltered(std::u16string& built, char16_t first, char16_t second, bool evenWhenDisabled)
{
    // A validator runs even on a disabled field; only the built-in filter depends on the enabled
    // state.
    const bool filtering =
        characterValidator || (characterFilter != CharacterFilter::NoFilter && (evenWhenDisabled || get_enabled()));
    const bool pair = second != 0;
    if (!filtering)
    {
        if (!pair && InputText::IsSurrogate(first))
            return false;
        built.push_back(first);
        if (pair)
            built.push_back(second);
        return true;
    }
    // The validator reads the text so far as a script string; the built-in
    // filters read it in place.
    String* sofar = characterValidator ? String::FromUtf16(built.data(), int32_t(built.size())) : nullptr;
    const int32_t position = int32_t(built.size());
    // Both halves of a pair are checked against the same text and position, because nothing is
    // appended until both have passed.
    auto check = [&](char16_t c) -> char16_t
    {
        if (characterValidator)
            return characterValidator->Invoke(sofar, position, c);
        return FilterBuiltIn(characterFilter, built, position, c);
    };
    const char16_t a = check(first);
    if (a == 0)
        return false;
    if (!pair)
    {
        // Tests the returned character, since a validator may put another in place of the one it
        // was given.
        if (InputText::IsSurrogate(a))
            return false;
        built.push_back(a);
        return true;
    }
    const char16_t b = check(second);
    // The built-in filters return 0 for surrogates, so under them a pair is dropped whole.
    if (!InputText::IsHighSurrogate(a) || !InputText::IsLowSurrogate(b))
        return false;
    built.push_back(a);
    built.push_back(b);
    return true;
}

String* UIInput::FilterText(String* s)
{
    return FilterText(s, false);
}

String* UIInput::FilterText(String* s, bool evenWhenDisabled)
{
    if (String::IsNullOrEmpty(s))
        return String::Empty();
    const std::u16string_view in = InputText::View(s);
    std::u16string built;
    built.reserve(in.size());
    int32_t kept = 0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        // Zero or less means no limit. Rejected characters do not count: "12a34" under IntegerOnly
        // with a limit of 3 gives "123".
        if (maxCharacters > 0 && kept >= maxCharacters)
            break;
        const char16_t c = in[i];
        char16_t second = 0;
        if (InputText::IsHighSurrogate(c) && i + 1 < in.size() && InputText::IsLowSurrogate(in[i + 1]))
            second = in[++i];
        if (AppendFiltered(built, c, second, evenWhenDisabled))
            ++kept;
    }
    // Unchanged text returns the same string object, which saves an allocation.
    if (built.size() == in.size() && built == in)
        return s;
    return String::FromUtf16(built.data(), int32_t(built.size()));
}

// Rebuilds the value from the text left of the selection, the typed text and the text right of it,
// so the selected part drops out by not being copied.
void UIInput::InsertText(String* text)
{
    const std::u16string_view value = InputText::View(storedValue);
    const int32_t length = int32_t(value.size());
    const int32_t from = InputText::SnapToCharacter(value, std::min(selectionAnchor, selectionCaret));
    const int32_t to = InputText::SnapToCharacter(value, std::max(selectionAnchor, selectionCaret));
    BuiltText kept;
    std::u16string& built = kept.Text();
    built.assign(value.substr(0, size_t(std::min(from, length))));
    const std::u16string_view right = to < length ? value.substr(size_t(to)) : std::u16string_view();
    // Counted only against a limit.
    const bool limited = maxCharacters > 0;
    // The right part takes its share of the limit first. With a limit of 5, typing "xy" in the
    // middle of "abcd" gives "abxcd": after x, 3 + 2 reaches 5.
    const int32_t rightCount = limited ? InputText::CountCharacters(right) : 0;
    int32_t builtCount = limited ? InputText::CountCharacters(built) : 0;
    // A backspace right after the call's start takes the selection only; any
    // later one takes the character before it.
    bool selectionPending = from != to;
    const std::u16string_view typed = InputText::View(text);
    for (size_t i = 0; i < typed.size(); ++i)
    {
        const char16_t c = typed[i];
        if (c == char16_t(kKeyBackspace))
        {
            // With "bc" selected in "abcd", one backspace gives "ad" and a second gives "d". An
            // accepted character also ends the pending state; a rejected one does not.
            if (!selectionPending && !built.empty())
            {
                InputText::DropLastCharacter(built);
                // Without a limit the count starts at 0 and may go negative, which is harmless as
                // it is read only when limited.
                --builtCount;
            }
            selectionPending = false;
            continue;
        }
        if (limited && builtCount + rightCount >= maxCharacters)
            break;
        char16_t second = 0;
        if (InputText::IsHighSurrogate(c) && i + 1 < typed.size() && InputText::IsLowSurrogate(typed[i + 1]))
            second = typed[++i];
        if (AppendFiltered(built, c, second, false))
        {
            ++builtCount;
            selectionPending = false;
        }
    }
    // Set before the right part is appended, so the caret lands just after the inserted text and
    // the selection collapses.
    selectionAnchor = selectionCaret = int32_t(built.size());
    for (size_t i = 0; i < right.size(); ++i)
    {
        const char16_t c = right[i];
        char16_t second = 0;
        if (InputText::IsHighSurrogate(c) && i + 1 < right.size() && InputText::IsLowSurrogate(right[i + 1]))
            second = right[++i];
        // The right part is filtered again because what precedes it has changed: under
        // IntegerOnly, typing 1 before "-5" gives "15", as the minus is no longer first.
        AppendFiltered(built, c, second, false);
    }
    // The value and caret must be stored before RefreshLabel, which reads both; RaiseChanged comes
    // last so that it runs with the new value in place.
    storedValue = String::FromUtf16(built.data(), int32_t(built.size()));
    RefreshLabel();
    RaiseChanged();
}

// With no selection, selects the character before the caret and replaces it with nothing through
// InsertText, so a surrogate pair goes whole. At the start of the text it returns without a
// refresh or a change notice.
void UIInput::Backspace()
{
    const std::u16string_view value = InputText::View(storedValue);
    if (value.empty())
        return;
    if (selectionAnchor == selectionCaret)
    {
        const int32_t caret = InputText::SnapToCharacter(value, selectionCaret);
        if (caret == 0)
            return;
        selectionAnchor = caret;
        selectionCaret = InputText::PreviousCharacter(value, caret);
    }
    InsertText(String::Empty());
}

String* UIInput::TextBeforeSelection()
{
    const std::u16string_view value = InputText::View(storedValue);
    if (value.empty())
        return String::Empty();
    const int32_t end = InputText::SnapToCharacter(value, std::min(selectionAnchor, selectionCaret));
    return String::FromUtf16(value.data(), end);
}

String* UIInput::TextAfterSelection()
{
    const std::u16string_view value = InputText::View(storedValue);
    const int32_t start = std::max(selectionAnchor, selectionCaret);
    if (start < 0 || start >= int32_t(value.size()))
        return String::Empty();
    // Snaps as InsertText does, so for ends inside the value the text before, selected and after
    // join up to the whole value.
    const int32_t from = InputText::SnapToCharacter(value, start);
    return String::FromUtf16(value.data() + from, int32_t(value.size()) - from);
}

String* UIInput::SelectedText()
{
    const std::u16string_view value = InputText::View(storedValue);
    const int32_t from = InputText::SnapToCharacter(value, std::min(selectionAnchor, selectionCaret));
    const int32_t to = InputText::SnapToCharacter(value, std::max(selectionAnchor, selectionCaret));
    // Covers an empty selection and also two ends that snap to the same place, such as 0 and 1
    // around the first half of a leading pair.
    if (from >= to)
        return String::Empty();
    return String::FromUtf16(value.data() + from, to - from);
}

} // namespace Quenmoor
