// The input field: settings coupled through the content kind, loaded
// settings repaired, the character rules, the key table, clipboard and
// composition, the on-screen keyboard's text, and the label window and
// caret mesh over a monospaced font.
#include "Tests/ScriptingAPI/UI/Controls/InputFieldTestSupport.h"

#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Text/TextGenerator.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <gtest/gtest.h>

namespace
{
using namespace inputfieldtest;
using api::EditOutcome;

// Adds key events and a ready-to-edit field to the fixture. Tests send keys through HandleKey
// directly, so they refresh the label or run a late update themselves where the outcome depends on
// it.
class InputFieldBehaviour : public InputFieldTest
{
protected:
    // A key code of 0 with a character stands for text input; a key code with no character stands
    // for a command key such as an arrow.
    api::Event* Key(int32_t keyCode, char16_t character = 0, int32_t modifiers = 0)
    {
        auto* event = zelkor::New<api::Event>();
        event->set_type(api::EventType::KeyDown);
        event->set_keyCode(static_cast<api::KeyCode>(keyCode));
        event->set_character(character);
        event->set_modifiers(static_cast<api::EventModifiers>(modifiers));
        return event;
    }
    // Out-of-range values as a data file may hold them; the kind goes last so
    // its coupling leaves the others as they are.
    static void ForceLoaded(InputField* field, int32_t kind, int32_t entry, int32_t line, int32_t rule)
    {
        field->set_lineMode(static_cast<LineMode>(line));
        field->set_inputType(static_cast<InputEntryKind>(entry));
        field->set_validation(static_cast<CharacterRule>(rule));
        field->set_contentKind(static_cast<InputContentKind>(kind));
    }
    void Type(InputField* field, const std::u16string& characters)
    {
        // A frame per key: the selected tick refreshes the label after its keys.
        for (char16_t c : characters)
        {
            field->HandleKey(Key(0, c));
            field->RefreshLabel();
        }
    }
    // A focused field holding text with the caret at its end.
    InputField* Editing(const char* initial, float width = 400, float height = 30)
    {
        InputField* field = NewField(width, height);
        // Set before focusing, so this is the text that a cancelled edit goes back to.
        field->set_text(String::New(initial));
        Focus(field);
        // Activation selects the whole text. Without collapsing the selection the first typed
        // character would replace it.
        field->MoveToTextEnd(false);
        return field;
    }
};

TEST_F(InputFieldBehaviour, ContentKindsForceTheirSettingsAndOtherSettersMakeTheKindUserDefined)
{
    struct Row
    {
        InputContentKind kind;
        LineMode line;
        InputEntryKind entry;
        int32_t keyboard;
        CharacterRule rule;
    };
    const Row rows[] = {
        {InputContentKind::AutoCorrectedText, LineMode::MultiLineSubmitOnEnter, InputEntryKind::AutoCorrectEntry, 0,
         CharacterRule::NoRule},
        {InputContentKind::WholeNumberText, LineMode::OneLine, InputEntryKind::OrdinaryEntry, 4,
         CharacterRule::WholeNumberRule},
        {InputContentKind::DecimalNumberText, LineMode::OneLine, InputEntryKind::OrdinaryEntry, 2,
         CharacterRule::DecimalNumberRule},
        {InputContentKind::LettersDigitsText, LineMode::OneLine, InputEntryKind::OrdinaryEntry, 1,
         CharacterRule::LettersDigitsRule},
        {InputContentKind::PersonNameText, LineMode::OneLine, InputEntryKind::OrdinaryEntry, 0,
         CharacterRule::PersonNameRule},
        {InputContentKind::EmailAddressText, LineMode::OneLine, InputEntryKind::OrdinaryEntry, 7,
         CharacterRule::EmailAddressRule},
        {InputContentKind::SecretText, LineMode::OneLine, InputEntryKind::MaskedEntry, 0, CharacterRule::NoRule},
        {InputContentKind::SecretDigitsText, LineMode::OneLine, InputEntryKind::MaskedEntry, 4,
         CharacterRule::WholeNumberRule},
    };
    for (const Row& row : rows)
    {
        InputField* field = NewField(400, 30, false);
        // Starts from a line mode other than OneLine, so the rows can show that most kinds force
        // OneLine while AutoCorrectedText leaves the mode alone.
        field->set_lineMode(LineMode::MultiLineSubmitOnEnter); // plain text keeps its kind
        ASSERT_EQ(field->get_contentKind(), InputContentKind::PlainText);
        field->set_contentKind(row.kind);
        const int kind = int(row.kind);
        EXPECT_EQ(field->get_lineMode(), row.line) << kind;
        EXPECT_EQ(field->get_inputType(), row.entry) << kind;
        EXPECT_EQ(field->get_keyboardType(), row.keyboard) << kind;
        EXPECT_EQ(field->get_validation(), row.rule) << kind;
    }

    InputField* field = NewField(400, 30, false);
    field->set_contentKind(InputContentKind::SecretDigitsText);
    // A direct change of one coupled setting makes the kind UserDefinedText and leaves the entry
    // type and rule that the former kind had set.
    field->set_keyboardType(1);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::UserDefinedText);
    EXPECT_EQ(field->get_inputType(), InputEntryKind::MaskedEntry) << "the rest stays";
    EXPECT_EQ(field->get_validation(), CharacterRule::WholeNumberRule);
    field->set_contentKind(InputContentKind::PlainText);
    // PlainText has just set NoRule, so this assigns the value already there. The coupling runs on
    // a change, not on each call.
    field->set_validation(CharacterRule::NoRule);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::PlainText) << "no change, no coupling";
    field->set_inputType(InputEntryKind::MaskedEntry);
    EXPECT_EQ(field->get_contentKind(), InputContentKind::UserDefinedText);
}

TEST_F(InputFieldBehaviour, MultiLineKeepsOnlyPlainAndAutoCorrectedKinds)
{
    for (int kind = 0; kind <= 9; ++kind)
    {
        InputField* field = NewField(400, 30, false);
        field->set_contentKind(static_cast<InputContentKind>(kind));
        field->set_lineMode(LineMode::MultiLineNewlineOnEnter);
        // Kinds 0 and 1 allow several lines and 9 is already UserDefinedText. The others, such as
        // 2, are turned into 9 rather than refusing the line mode.
        const bool keeps = kind == 0 || kind == 1 || kind == 9;
        EXPECT_EQ(int(field->get_contentKind()), keeps ? kind : 9) << kind;
        EXPECT_TRUE(field->get_spansLines());
    }
}

TEST_F(InputFieldBehaviour, HideMobileInputIsStoredOnlyOnKeyboardPlatforms)
{
    InputField* field = NewField(400, 30, false);
    // Set once under platform 1, then read under each code: 8, 11, 22 and 23 give back false,
    // while the others answer true.
    field->set_hideMobileInput(false);
    for (int platform : {0, 1, 3, 7, 8, 9, 11, 21, 22, 23, 24})
    {
        InputField::SetPlatformForTests(platform);
        const bool stored = platform == 8 || platform == 11 || platform == 22 || platform == 23;
        EXPECT_EQ(field->get_hideMobileInput(), !stored) << platform;
    }
}

TEST_F(InputFieldBehaviour, LoadedSettingsOutOfRangeAreRepaired)
{
    InputField* field = NewField(400, 30, false);
    struct Bad
    {
        int32_t kind, entry, line, rule;
    };
    // The first row is one past the end of each range, the second one below the start, the third
    // far outside. Each bad value falls back to the first choice, and the negative limit to 0.
    for (const Bad& bad : {Bad{10, 3, 3, 6}, Bad{-1, -1, -1, -1}, Bad{1 << 30, 99, 7, 12}})
    {
        ForceLoaded(field, bad.kind, bad.entry, bad.line, bad.rule);
        field->set_characterLimit(-5);
        field->OnAfterDeserialize();
        EXPECT_EQ(field->get_contentKind(), InputContentKind::PlainText);
        EXPECT_EQ(field->get_inputType(), InputEntryKind::OrdinaryEntry);
        EXPECT_EQ(field->get_lineMode(), LineMode::OneLine);
        EXPECT_EQ(field->get_validation(), CharacterRule::NoRule);
        EXPECT_EQ(field->get_characterLimit(), 0);
    }
    // The highest valid value of each setting, one below the first bad row, so a repair that is
    // off by one would change them.
    ForceLoaded(field, 9, 2, 2, 5);
    field->set_characterLimit(12);
    field->OnAfterDeserialize();
    EXPECT_EQ(field->get_contentKind(), InputContentKind::UserDefinedText) << "values in range stay";
    EXPECT_EQ(field->get_lineMode(), LineMode::MultiLineNewlineOnEnter);
    EXPECT_EQ(field->get_validation(), CharacterRule::EmailAddressRule);
    EXPECT_EQ(field->get_characterLimit(), 12);
}

TEST_F(InputFieldBehaviour, CharacterRulesAcceptRejectAndRecase)
{
    InputField* field = NewField(400, 30, false);
    struct Row
    {
        CharacterRule rule;
        const char* text;
        int32_t index;
        char16_t typed;
        char16_t result;
    };
    // A result of 0 means the character is refused. A minus is taken at index 0 alone, and nothing
    // may go in front of an existing one. Names turn "j" into "J" at the start of a word and "O"
    // into "o" inside one. An address takes one @ and no two dots in a row.
    const Row rows[] = {
        {CharacterRule::WholeNumberRule, "12", 0, u'-', u'-'},
        {CharacterRule::WholeNumberRule, "12", 1, u'-', 0},
        {CharacterRule::WholeNumberRule, "-12", 0, u'5', 0},
        {CharacterRule::WholeNumberRule, "-12", 3, u'5', u'5'},
        {CharacterRule::WholeNumberRule, "12", 2, u'.', 0},
        {CharacterRule::WholeNumberRule, "12", 2, u'a', 0},
        {CharacterRule::DecimalNumberRule, "12", 2, u'.', u'.'},
        {CharacterRule::DecimalNumberRule, "1.2", 3, u'.', 0},
        {CharacterRule::LettersDigitsRule, "", 0, u'Q', u'Q'},
        {CharacterRule::LettersDigitsRule, "", 0, u'_', 0},
        {CharacterRule::LettersDigitsRule, "", 0, u'\u00e9', 0},
        {CharacterRule::PersonNameRule, "", 0, u'j', u'J'},
        {CharacterRule::PersonNameRule, "J", 1, u'O', u'o'},
        {CharacterRule::PersonNameRule, "Jo ", 3, u' ', 0},
        {CharacterRule::PersonNameRule, "O", 1, u'\'', u'\''},
        {CharacterRule::PersonNameRule, "O'b", 3, u'\'', 0},
        {CharacterRule::PersonNameRule, "Jo", 2, u'3', 0},
        {CharacterRule::EmailAddressRule, "a@b", 3, u'@', 0},
        {CharacterRule::EmailAddressRule, "ab", 2, u'@', u'@'},
        {CharacterRule::EmailAddressRule, "a.", 2, u'.', 0},
        {CharacterRule::EmailAddressRule, "a", 1, u'.', u'.'},
        {CharacterRule::EmailAddressRule, "a", 1, u'+', u'+'},
        {CharacterRule::EmailAddressRule, "a", 1, u' ', 0},
    };
    for (const Row& row : rows)
    {
        field->set_validation(row.rule);
        EXPECT_EQ(int(field->CheckCharacter(String::New(row.text), row.index, row.typed)), int(row.result))
            << int(row.rule) << " '" << row.text << "' at " << row.index << " + " << int(row.typed);
    }
    field->set_validation(CharacterRule::WholeNumberRule);
    // The same letter x would be refused by the whole number rule if the field were enabled.
    field->set_enabled(false);
    EXPECT_EQ(int(field->CheckCharacter(String::New("1"), 1, u'x')), int(u'x')) << "a disabled field checks nothing";
}

TEST_F(InputFieldBehaviour, TypingANameThroughTheKeysRecasesIt)
{
    InputField* field = Editing("");
    field->set_contentKind(InputContentKind::PersonNameText);
    // The second space is refused and the first letter of each word is raised, so 11 typed
    // characters give the 10 of "John Smith" and the caret ends at 10.
    Type(field, u"john  smith");
    EXPECT_EQ(Utf8(field->get_text()), "John Smith");
    EXPECT_EQ(field->get_caretEndPosition(), 10);

    InputField* number = Editing("12");
    number->set_contentKind(InputContentKind::WholeNumberText);
    number->MoveToTextStart(false);
    Type(number, u"-");
    EXPECT_EQ(Utf8(number->get_text()), "-12");
    number->MoveToTextStart(false);
    // Both characters are refused with the caret at 0: the digit would end up before the minus,
    // and the minus would be a second one.
    Type(number, u"7-");
    EXPECT_EQ(Utf8(number->get_text()), "-12") << "nothing goes before a leading minus";
}

TEST_F(InputFieldBehaviour, ShortcutsNeedTheirModifierAloneAndFallThroughOtherwise)
{
    struct Row
    {
        int32_t platform, modifiers;
        bool selectsAll;
    };
    // shift 1, control 2, alt 4, command 8
    const Row rows[] = {{1, 8, true}, {1, 2, false}, {0, 8, true},  {3, 2, false}, {8, 2, true},
                        {9, 2, true}, {9, 8, false}, {9, 3, false}, {9, 6, false}, {1, 9, false}};
    for (const Row& row : rows)
    {
        // The field is made and focused under platform 1, as focusing under platform 8 would go
        // through the on-screen keyboard. The row's platform applies to the key press only.
        InputField::SetPlatformForTests(1);
        InputField* field = Editing("abc");
        InputField::SetPlatformForTests(row.platform);
        // When the shortcut does not match, the event is handled as ordinary typing, which turns
        // "abc" into "abca".
        EXPECT_EQ(field->HandleKey(Key(97, u'a', row.modifiers)), EditOutcome::KeepEditing);
        if (row.selectsAll)
        {
            EXPECT_EQ(Utf8(field->get_text()), "abc") << row.platform << "/" << row.modifiers;
            EXPECT_EQ(Utf8(field->SelectedText()), "abc");
        }
        else if (row.platform == 8)
            EXPECT_EQ(Utf8(field->get_text()), "abc");
        else
            EXPECT_EQ(Utf8(field->get_text()), "abca") << row.platform << "/" << row.modifiers << ": typed";
    }
}

TEST_F(InputFieldBehaviour, ClipboardCopiesCutsAndPastesThroughTheRulesAndTheLimit)
{
    InputField* field = Editing("secret");
    // A copy takes the selected part, so the whole text is selected first.
    field->SelectAllText();
    field->HandleKey(Key(99, u'c', 8));
    EXPECT_EQ(Utf8(InputField::get_clipboard()), "secret");

    field->set_inputType(InputEntryKind::MaskedEntry);
    // A marker that shows whether the copy writes at all: the masked field replaces it with an
    // empty string instead of leaving it there. It is set again below so that cut is checked on
    // its own.
    api::GUIUtility::set_systemCopyBuffer(String::New("before"));
    field->HandleKey(Key(99, u'c', 8));
    EXPECT_EQ(Utf8(InputField::get_clipboard()), "");
    api::GUIUtility::set_systemCopyBuffer(String::New("before"));
    field->HandleKey(Key(120, u'x', 8));
    EXPECT_EQ(Utf8(InputField::get_clipboard()), "") << "masked text never reaches the clipboard";
    EXPECT_EQ(Utf8(field->get_text()), "") << "cut still deletes";

    // A paste is outside input: control characters dropped, rules applied,
    // cut at the limit.
    InputField* digits = Editing("");
    digits->set_contentKind(InputContentKind::WholeNumberText);
    digits->set_characterLimit(4);
    // Traced: 1 is kept, a is refused by the rule, 2 is kept, the newline is dropped, then 3 and 4
    // reach the limit and the rest is ignored, giving "1234".
    api::GUIUtility::set_systemCopyBuffer(String::New("1a2\n3456789"));
    digits->HandleKey(Key(118, u'v', 8));
    EXPECT_EQ(Utf8(digits->get_text()), "1234");
    EXPECT_EQ(digits->get_caretEndPosition(), 4);
    // Both ends of the selection move to the end of the pasted text, so nothing stays selected.
    EXPECT_EQ(digits->get_selectEndPosition(), 4);
}

TEST_F(InputFieldBehaviour, DeletionMovementAndTheLimit)
{
    InputField* field = Editing("ab");
    // Attached after the initial text is set, so the list starts without that change.
    Listen(field);
    field->MoveToTextStart(false);
    field->HandleKey(Key(8));
    EXPECT_TRUE(events.empty()) << "backspace at 0 raises nothing";
    // Key 127 deletes forwards, so at the start of "ab" it removes "a", while backspace (8) has
    // nothing to remove.
    field->HandleKey(Key(127));
    EXPECT_EQ(Utf8(field->get_text()), "b");
    EXPECT_EQ(events, std::vector<std::string>({"change b"}));

    InputField* limited = Editing("ab");
    limited->set_characterLimit(2);
    limited->HandleKey(Key(276, 0, 1)); // shift-left selects "b"
    EXPECT_EQ(Utf8(limited->SelectedText()), "b");
    // The text is already at its limit of 2, but deleting the selected "b" first makes room for
    // "c". The "d" after it finds no selection and is refused.
    Type(limited, u"c");
    EXPECT_EQ(Utf8(limited->get_text()), "ac") << "the selection goes first";
    Type(limited, u"d");
    EXPECT_EQ(Utf8(limited->get_text()), "ac");

    // The words start at 0, 4 and 8, the comma separating words just as the space does. From the
    // end at 13, two steps left stop at 8 and 4, and one step right returns to 8.
    InputField* words = Editing("one two,three");
    words->HandleKey(Key(276, 0, 8)); // word left on platform 1
    EXPECT_EQ(words->get_caretEndPosition(), 8);
    words->HandleKey(Key(276, 0, 8));
    EXPECT_EQ(words->get_caretEndPosition(), 4);
    words->HandleKey(Key(275, 0, 8));
    EXPECT_EQ(words->get_caretEndPosition(), 8);
    // Shift with Home keeps the fixed end at 8 and moves the other to 0, which selects the first
    // eight characters.
    words->HandleKey(Key(278, 0, 1));
    EXPECT_EQ(Utf8(words->SelectedText()), "one two,");
    words->HandleKey(Key(275));
    EXPECT_EQ(words->get_caretEndPosition(), 8) << "a plain right arrow collapses to the selection's right end";
}

TEST_F(InputFieldBehaviour, ReturnEscapeAndControlCharactersByLineMode)
{
    InputField* one = Editing("ab");
    EXPECT_EQ(one->HandleKey(Key(0, u'\t')), EditOutcome::KeepEditing);
    EXPECT_EQ(one->HandleKey(Key(0, u'\n')), EditOutcome::KeepEditing);
    EXPECT_EQ(Utf8(one->get_text()), "ab") << "one line takes no tab or newline";
    // The Return key ends the edit in a one-line field, while a bare newline character, sent above
    // without a key code, is merely dropped.
    EXPECT_EQ(one->HandleKey(Key(13, u'\n')), EditOutcome::EndEditing);

    InputField* lines = Editing("ab", 400, 200);
    lines->set_lineMode(LineMode::MultiLineNewlineOnEnter);
    // The carriage return is stored as "\n", so the text holds a single kind of line break.
    EXPECT_EQ(lines->HandleKey(Key(13, u'\r')), EditOutcome::KeepEditing);
    EXPECT_EQ(lines->HandleKey(Key(0, u'\t')), EditOutcome::KeepEditing);
    EXPECT_EQ(Utf8(lines->get_text()), "ab\n\t");

    Listen(lines);
    // Escape returns EndEditing and marks the edit as cancelled, but the field is not deactivated
    // until the call below. By then the text is back to "ab", and listeners hear that change
    // before the submit.
    EXPECT_EQ(lines->HandleKey(Key(27)), EditOutcome::EndEditing);
    EXPECT_TRUE(lines->get_editCanceled());
    lines->DeactivateField();
    EXPECT_EQ(events, std::vector<std::string>({"change ab", "submit ab"})) << "restored before the submit";
    EXPECT_FALSE(lines->get_focused());
}

TEST_F(InputFieldBehaviour, CompositionShiftsTheEffectiveIndicesAndShowsInTheLabel)
{
    InputField* field = Editing("abcd");
    field->set_caretEndPosition(2);
    field->set_selectEndPosition(2);
    // An unfinished composition of two characters sits at the caret between "b" and "c" without
    // becoming part of the text.
    input->compositionString = "ka";
    field->set_caretEndPosition(0);
    field->set_selectEndPosition(0);
    field->set_cursorPosition(1);
    EXPECT_EQ(field->get_caretIndex(), 2) << "the setters are ignored while composing";
    // The effective position is the stored index plus the composition's length, 2 + 2 = 4, while
    // get_caretIndex gives the stored 2.
    EXPECT_EQ(field->get_caretEndPosition(), 4);
    field->RefreshLabel();
    // The label shows "ab", the composition and "cd", six characters in all, although the text
    // still has four.
    EXPECT_EQ(Label(), "abkacd");
    EXPECT_EQ(field->get_drawEnd(), 6) << "the window holds the selection end plus the composition";
    input->compositionString.clear();
}

TEST_F(InputFieldBehaviour, TheTextSetterClampsBothEndsOfTheSelection)
{
    InputField* field = Editing("abcdef");
    field->set_caretEndPosition(1);
    field->set_selectEndPosition(6);
    // The new text has three characters: the caret at 1 still fits, and the other end is pulled
    // from 6 back to 3. An index left past the end would break later reads of the selection.
    field->set_text(String::New("abc"));
    EXPECT_EQ(field->get_caretIndex(), 1);
    EXPECT_EQ(field->get_selectIndex(), 3) << "the moving end is clamped too";
    // Null is accepted and handled as empty text, which takes both ends to 0.
    field->set_text(nullptr);
    EXPECT_EQ(field->get_caretIndex(), 0);
    EXPECT_EQ(field->get_selectIndex(), 0);
    field->RefreshLabel();
    EXPECT_EQ(Label(), "");
}

TEST_F(InputFieldBehaviour, MaskedTextShowsAsterisksAndThePlaceholderOnlyWhenEmpty)
{
    InputField* field = NewField();
    api::CanvasText* placeholder = NewGraphic<api::CanvasText>("hint", fieldObject);
    field->set_placeholderGraphic(placeholder);
    field->set_inputType(InputEntryKind::MaskedEntry);
    field->set_text(String::New("abc"));
    // One mask character per character of the text. The text setter refreshes the label itself, so
    // no RefreshLabel is needed.
    EXPECT_EQ(Label(), "***");
    EXPECT_FALSE(placeholder->get_enabled());
    field->set_asteriskChar(u'#');
    field->set_text(String::New("ab"));
    EXPECT_EQ(Label(), "##");
    // Clearing the text shows the placeholder again, which the setter had disabled while there was
    // something to display.
    field->set_text(String::Empty());
    EXPECT_TRUE(placeholder->get_enabled());
}

TEST_F(InputFieldBehaviour, OneLineWindowFollowsTheTypedEnd)
{
    InputField* field = Editing("");
    Type(field, u"a");
    // Measured from a typed character, not written as a number. The font is monospaced, so one
    // width holds for every letter.
    const float width = (*field->get_inputTextGenerator()->GetCachedCharacters())[0].charWidth;
    ASSERT_GT(width, 0.0f);

    // Room for three and a half characters.
    InputField* narrow = Editing("", width * 3.5f, 30);
    // Four letters do not fit, so the window drops the first and shows "bcd", from 1 up to but not
    // including 4. The fifth letter moves it to 2 and 5.
    Type(narrow, u"abcd");
    EXPECT_EQ(narrow->get_drawStart(), 1);
    EXPECT_EQ(Label(), "bcd");
    Type(narrow, u"e");
    EXPECT_EQ(narrow->get_drawStart(), 2) << "the 5th character shows the last three";
    EXPECT_EQ(narrow->get_drawEnd(), 5);
    EXPECT_EQ(Label(), "cde");
    // Home takes the caret out of the window on the left, so the window goes back to the start and
    // again shows the three letters that fit.
    narrow->HandleKey(Key(278));
    EXPECT_EQ(narrow->get_drawStart(), 0);
    EXPECT_EQ(Label(), "abc");
}

TEST_F(InputFieldBehaviour, CaretMeshIsAQuadWhenFocusedAndEmptyOtherwise)
{
    InputField* field = Editing("abc");
    // With no blinking the caret stays shown, so the quad does not depend on the time that has
    // passed.
    field->set_blinkRate(0);
    // Lays out the text, whose character positions place the caret, and creates the caret object
    // that is checked at the end.
    RunRebuilds();
    auto* helper = zelkor::New<api::VertexHelper>();
    field->BuildCaretQuad(helper, api::Vector2(0, 0));
    ASSERT_EQ(helper->get_currentVertCount(), 4);
    api::UIVertex left, right;
    helper->ReadVertex(left, 0);
    // Vertices 0 and 1 are neighbours along the caret's width, so their x values differ by exactly
    // that width.
    helper->ReadVertex(right, 1);
    EXPECT_FLOAT_EQ(right.position.x - left.position.x, 1.0f) << "one unit wide";
    auto* generator = text->get_cachedTextGenerator();
    // "abc" has records 0 to 2 for its letters and one more at 3 for the end. Its cursor position
    // is in the generator's pixels and has to be divided by the pixels per unit to match the mesh.
    const float endX = (*generator->GetCachedCharacters())[3].cursorPos.x / text->get_pixelsPerUnit();
    EXPECT_FLOAT_EQ(left.position.x, endX) << "at the end: the end character record's cursor";
    helper->Dispose();

    field->MoveToTextStart(false);
    field->HandleKey(Key(279, 0, 1)); // shift-end: a one-line selection
    auto* selection = zelkor::New<api::VertexHelper>();
    field->BuildSelectionRects(selection, api::Vector2(0, 0));
    // One line needs one rectangle: four vertices and two triangles, which take six indices.
    EXPECT_EQ(selection->get_currentVertCount(), 4);
    EXPECT_EQ(selection->get_currentIndexCount(), 6);
    selection->Dispose();

    field->DeactivateField();
    api::Mesh* mesh = field->get_caretMesh();
    // BuildCaretMesh must write an empty mesh here; leaving the old one alone would keep the caret
    // on screen.
    field->BuildCaretMesh(mesh);
    EXPECT_EQ(mesh->get_vertexCount(), 0) << "an unfocused field draws no caret";
    ASSERT_NE(field->get_caretRenderer(), nullptr) << "the caret object was made on the first rebuild";
    EXPECT_EQ(Utf8(field->get_caretRect()->get_gameObject()->get_name()), "field Input Caret");
}

TEST_F(InputFieldBehaviour, ASelectionOverTwoLinesDrawsTwoRectangles)
{
    InputField* field = NewField(400, 200);
    field->set_lineMode(LineMode::MultiLineNewlineOnEnter);
    field->set_text(String::New("abc\ndef"));
    Focus(field);
    // The layout has to be generated before the selection is built, because line breaks and
    // positions are read from it.
    RunRebuilds();
    field->set_caretEndPosition(1);
    // From 1 to 6 the selection covers "bc" and the line break on the first line and "de" on the
    // second, so it is split into two rectangles.
    field->set_selectEndPosition(6);
    auto* helper = zelkor::New<api::VertexHelper>();
    field->BuildSelectionRects(helper, api::Vector2(0, 0));
    ASSERT_EQ(helper->get_currentVertCount(), 8);
    api::UIVertex firstTop, secondTop;
    // Vertices 0 to 3 belong to the first rectangle and 4 to 7 to the second, so 2 and 6 are the
    // same corner of each.
    helper->ReadVertex(firstTop, 2);
    helper->ReadVertex(secondTop, 6);
    EXPECT_GT(firstTop.position.y, secondTop.position.y) << "the second rectangle is a line lower";
    helper->Dispose();
}

TEST_F(InputFieldBehaviour, BlinkRateZeroIsASteadyCaretWithoutARoutine)
{
    InputField* field = NewField();
    // Set before focusing, so the caret is shown from the start and no blink routine is started.
    field->set_blinkRate(0);
    Focus(field);
    EXPECT_TRUE(field->get_caretShown());
    EXPECT_FALSE(field->IsBlinking());
    // A new rate takes effect on a field that is already focused, without focusing it again.
    field->set_blinkRate(2);
    EXPECT_TRUE(field->IsBlinking());
}

TEST_F(InputFieldBehaviour, SubmitClickAndActivationRules)
{
    InputField* field = NewField();
    auto* record = zelkor::New<api::PointerEventRecord>(static_cast<api::EventSystem*>(nullptr));
    record->button = api::PointerButton::Right;
    field->HandleClick(record);
    // Activation waits for the late update, so without this call the check below would pass even
    // if the right click had been accepted.
    field->LateUpdate();
    EXPECT_FALSE(field->get_focused()) << "a right click does nothing";
    record->button = api::PointerButton::Left;
    field->HandleClick(record);
    field->LateUpdate();
    EXPECT_TRUE(field->get_focused());
    EXPECT_EQ(Utf8(field->SelectedText()), "") << "empty text, all of it selected";

    Listen(field);
    // A null record is accepted. The field is focused already, so no new activation and no event
    // follow.
    field->HandleSubmit(nullptr);
    field->LateUpdate();
    EXPECT_TRUE(field->get_focused());
    EXPECT_TRUE(events.empty()) << "submitting a focused field does nothing";

    InputField* fontless = NewField(400, 30, false);
    // Focus asks for activation and runs the late update as usual; the text graphic without a font
    // is what holds it back.
    Focus(fontless);
    EXPECT_FALSE(fontless->get_focused()) << "no font: no activation";
}

TEST_F(InputFieldBehaviour, APressInAFocusedFieldPutsTheCaretAtTheNearestCharacterEdge)
{
    InputField* field = Editing("abcdef");
    RunRebuilds(); // the text graphic lays its label out
    auto* chars = text->get_cachedTextGenerator()->GetCachedCharacters();
    const float perUnit = text->get_pixelsPerUnit();
    // Index 3, the "d" of "abcdef"; its left edge and width give the positions to press.
    const api::UICharInfo third = (*chars)[3];
    auto* record = zelkor::New<api::PointerEventRecord>(static_cast<api::EventSystem*>(nullptr));
    record->button = api::PointerButton::Left;
    struct Row
    {
        float localX;
        int32_t index;
    };
    const float left = third.cursorPos.x / perUnit;
    const float width = third.charWidth / perUnit;
    // A press in the left quarter of the character goes to its left edge, 3, and one at three
    // quarters goes to its right edge, 4. Presses beyond either end stop at 6 and 0.
    for (const Row& row : {Row{left + width * 0.25f, 3}, Row{left + width * 0.75f, 4}, Row{left + 500, 6},
                           Row{-500, 0}})
    {
        // Clears the used mark from the previous row, so the last check shows that this press
        // consumed the event.
        record->Reset();
        // On an overlay canvas world positions are screen pixels, so the transformed point can
        // serve as the pointer position.
        record->screenPosition = api::Vector2(text->get_transform()->TransformPoint(row.localX, 0, 0));
        field->OnPointerDown(record);
        EXPECT_EQ(field->get_caretIndex(), row.index) << row.localX;
        EXPECT_EQ(field->get_selectIndex(), row.index);
        EXPECT_TRUE(record->get_used());
    }
}

// Runs the field under platform 8, where editing goes through the on-screen keyboard. Tests write
// into the keyboard's text and call LateUpdate, in which the field reads it, filters it and writes
// the result back.
class InputFieldKeyboard : public InputFieldBehaviour
{
protected:
    void SetUp() override
    {
        InputFieldBehaviour::SetUp();
        SetKeyboardBackend(&keyboard);
        // Comes after the base SetUp, which sets the platform to 1.
        InputField::SetPlatformForTests(8);
    }
    void TearDown() override
    {
        // The keyboard is a member of the fixture while the backend holds a plain pointer to it,
        // so the pointer is cleared before the fixture goes away.
        SetKeyboardBackend(nullptr);
        InputFieldBehaviour::TearDown();
    }
    TestKeyboard keyboard;
};

TEST_F(InputFieldKeyboard, KeyboardTextPassesTheRulesAndTheLimit)
{
    InputField* field = NewField();
    // The kind is set before focusing because its secure flag and keyboard type are handed over
    // when the keyboard opens.
    field->set_contentKind(InputContentKind::SecretDigitsText);
    field->set_characterLimit(3);
    Focus(field);
    ASSERT_EQ(keyboard.opened, 1);
    EXPECT_TRUE(keyboard.secure);
    EXPECT_EQ(keyboard.type, 4);
    keyboard.show();
    // The x is refused by the whole number rule and the limit of 3 cuts the rest, so "1x23456"
    // becomes "123".
    keyboard.text = "1x23456";
    field->LateUpdate();
    EXPECT_EQ(Utf8(field->get_text()), "123");
    ASSERT_FALSE(keyboard.written.empty());
    EXPECT_EQ(keyboard.written.back(), "123") << "the keyboard is told the filtered text";
    EXPECT_EQ(field->get_caretIndex(), 3);

    // Plain text drops the digit rule but not the limit, so letters now pass and "abcdef" is still
    // cut to "abc".
    field->set_contentKind(InputContentKind::PlainText);
    keyboard.text = "abcdef";
    field->LateUpdate();
    EXPECT_EQ(Utf8(field->get_text()), "abc");
    EXPECT_EQ(keyboard.written.back(), "abc");
    EXPECT_TRUE(field->get_focused());
    field->TypeCharacter(u'z');
    EXPECT_EQ(Utf8(field->get_text()), "abc") << "keys are ignored under the on-screen keyboard";
}

TEST_F(InputFieldKeyboard, ReturnOnSubmitOnEnterKeepsTheTextBeforeItAndEndsEditing)
{
    InputField* field = NewField(400, 200);
    field->set_lineMode(LineMode::MultiLineSubmitOnEnter);
    Listen(field);
    Focus(field);
    keyboard.show();
    // In this line mode the carriage return counts as a submit: "ab" before it is kept, the "c"
    // after it is dropped and editing ends within the same late update.
    keyboard.text = "ab\rc";
    field->LateUpdate();
    EXPECT_FALSE(field->get_focused());
    EXPECT_EQ(Utf8(field->get_text()), "ab");
    EXPECT_EQ(keyboard.written.front(), "ab");
    EXPECT_EQ(events.back(), "submit ab");
}

TEST_F(InputFieldKeyboard, ACancelledKeyboardRestoresTheTextBeforeTheSubmit)
{
    InputField* field = NewField();
    field->set_text(String::New("old"));
    // Focusing after setting the text makes "old" the value to go back to on a cancel.
    Focus(field);
    keyboard.show();
    keyboard.text = "new";
    field->LateUpdate();
    ASSERT_EQ(Utf8(field->get_text()), "new");
    // Attached after "new" has been taken over, so the list holds what the cancel causes and
    // nothing else.
    Listen(field);
    // A cancelled keyboard reports both flags here. The late update then puts "old" back, raises
    // the change, raises the submit and hides the keyboard.
    keyboard.isDone = true;
    keyboard.isCanceled = true;
    field->LateUpdate();
    EXPECT_TRUE(field->get_editCanceled());
    EXPECT_FALSE(field->get_focused());
    EXPECT_EQ(Utf8(field->get_text()), "old");
    EXPECT_EQ(events, std::vector<std::string>({"change old", "submit old"}));
    EXPECT_FALSE(keyboard.isActive);
}

} // namespace
