// The input field over the real engine: a field object with a label child
// (generated bitmap font, glyphs 10 wide) under a panel of the test's own,
// focused through the event system's selection. Typed text and composition
// come from the event camera's scripted sources; the on-screen keyboard is
// the shell's, driven through the OS keyboard's controls. Tests read the
// value, the caret, the label's text and the callback journal.
#include "Classes/UI/KeyboardDelegate.h"
#include "Game/UIKit/Interaction/KeyNavigation.h"
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/WidgetGeometry.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UILocalizer.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/OS/Keyboard.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Platform/iOS/Keyboard.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::PlayerPrefs;
using Quenmoor::CharacterFilter;
using Quenmoor::EntryKind;
using Quenmoor::EventDelegate;
using Quenmoor::LabelOverflow;
using Quenmoor::PivotPoint;
using Quenmoor::ReturnAction;
using Quenmoor::UICamera;
using Quenmoor::UIFont;
using Quenmoor::UIInput;
using Quenmoor::UILabel;
using System::String;

// Exercises UIInput from typed text to its visible results: the filter and limit, the value, the
// label, the caret and selection, the callbacks and the stored preferences. Input enters through
// the globals below, which SetUp wires into the static sources of UICamera and UIInput, and a
// Frame lets the field take it in. Field builds an object and runs its Start, Focus selects it and
// starts editing, and Type feeds text for a single frame, so tests use them in that order.
// InputKeyboardTest adds the on-screen keyboard, whose text and buttons also reach the field in
// the next Frame.
const char16_t kSmile[] = u"\U0001F600";

// The source lambdas read these globals when they are called, so a test changes the input just by
// assigning to them. They outlive a single test, which is why SetUp clears them.
std::u16string g_Typed;
std::u16string g_Composition;
int32_t g_Platform = 0;

// A null string becomes a visible word, so an assertion can tell it from an empty one.
std::string Utf8(String* s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

// Copies the UTF-16 units without converting them, for checks where the halves of a surrogate pair
// matter. Null and empty both come back empty here, unlike in Utf8.
std::u16string Units(String* s)
{
    return s ? std::u16string(s->Chars(), size_t(s->get_Length())) : std::u16string();
}

// The length counts UTF-16 units, not characters: kSmile alone is 2.
String* U16(const std::u16string& s)
{
    return String::FromUtf16(s.data(), int32_t(s.size()));
}

class InputFieldTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        g_Typed.clear();
        g_Composition.clear();
        // Zero is the platform for the tests that type directly. InputKeyboardTest replaces it
        // with the iPhone value after this set-up has run.
        g_Platform = 0;
        UICamera::typedTextSource = UICamera::TextQuery::Create([] { return U16(g_Typed); });
        UICamera::compositionSource = UICamera::TextQuery::Create([] { return U16(g_Composition); });
        UIInput::platformSource = UIInput::PlatformQuery::Create([] { return g_Platform; });
    }
    void TearDown() override
    {
        // Deselecting comes first, while the field still exists and can end its editing. The
        // preferences would outlast the test, so both keys are deleted before the base tear-down,
        // and the static state of UIInput is reset last.
        UICamera::set_selection(nullptr);
        for (const char* key : {kKey, kOtherKey})
            PlayerPrefs::DeleteKey(String::New(key));
        Suite::TearDown();
        UIInput::ResetForTests();
    }
    // Returns a plain object under the panel, without a widget component on it. The panel is made
    // by the first call, so several fields in one test share it.
    api::GameObject* Widget(const char* name)
    {
        if (!holder)
        {
            holder = Make("Panel");
            holder->AddComponent<Quenmoor::UIPanel>();
        }
        return Make(name, holder);
    }
    // One font serves the whole test, so a change to its glyphs, such as added kerning, reaches
    // each label that uses it.
    UIFont* Font()
    {
        if (!font)
        {
            font = Make("Font")->AddComponent<UIFont>();
            textfont::Fill(font->get_fontData());
        }
        return font;
    }
    // A field whose label child shows one line of up to widthChars glyphs,
    // clamped (so it scrolls), with its Start run.
    UIInput* Field(CharacterFilter filter = CharacterFilter::NoFilter, int32_t maxCharacters = 0,
                   int32_t widthChars = 20, bool withFont = true)
    {
        api::GameObject* object = Widget("Field");
        auto* label = Make("Label", object)->AddComponent<UILabel>();
        if (withFont)
            label->set_bitmapFont(Font());
        // The width sets how many glyphs fit: widthChars 5 gives a label 50 wide, enough for five
        // glyphs of 10.
        label->SetSize(widthChars * textfont::kGlyphWidth, textfont::kGlyphHeight);
        label->set_maxLines(1);
        label->set_overflowMethod(LabelOverflow::Clamp);
        // Set before Start runs, because the field takes the text it finds in its label as the
        // placeholder. Tests therefore expect "Name" whenever an unfocused field is empty.
        label->set_text(ZSTR("Name"));
        auto* field = object->AddComponent<UIInput>();
        field->textLabel = label;
        field->characterFilter = filter;
        field->maxCharacters = maxCharacters;
        // The lambda reads the value when it fires, so an entry records the value as it stood at
        // that moment, not the one at registration.
        EventDelegate::Add(field->changeCallbacks,
                           EventDelegate::Callback::Create(
                               [this, field] { journal.push_back("change " + Utf8(field->get_value())); }));
        EventDelegate::Add(field->submitCallbacks,
                           EventDelegate::Callback::Create(
                               [this, field] { journal.push_back("submit " + Utf8(field->get_value())); }));
        Frame();
        return field;
    }
    // Selected, and the frame that starts editing run.
    void Focus(UIInput* field)
    {
        UICamera::set_selection(field->get_gameObject());
        Frame();
    }
    // The text arrives as one frame's typed text.
    void Type(const std::u16string& text)
    {
        g_Typed = text;
        Frame();
        // Without the clear, the next Frame would deliver the same text again and insert it twice.
        g_Typed.clear();
    }
    static String* LabelText(UIInput* field) { return field->textLabel->get_text(); }

    static constexpr const char* kKey = "InputFieldTest.value";
    static constexpr const char* kOtherKey = "InputFieldTest.other";
    // Holds entries such as "change Ada" in the order the callbacks ran. Setting a starting value
    // also adds an entry, so tests that compare the whole journal clear it first where needed.
    std::vector<std::string> journal;
    // Null until the first Widget call. The framework builds a new fixture for each test, so
    // neither the panel nor the font carries over.
    api::GameObject* holder = nullptr;
    UIFont* font = nullptr;
};

TEST_F(InputFieldTest, TypedCharactersPassTheFieldsFilterAndLimit)
{
    const struct
    {
        CharacterFilter filter;
        // Zero means no limit. With a limit, the text on both sides of the caret counts: "abc"
        // with the caret at 1 and a limit of 5 has room for two more, so of "xyz" the z is
        // dropped.
        int32_t maxCharacters;
        std::u16string before;
        int32_t caret; // -1: everything typed over
        // Arrives as one frame's text but is judged character by character against what was kept
        // before it. In "-12-3" the first minus stands at the front and stays, the second does
        // not; in "1.2.3" the second point is dropped because one is already there.
        std::u16string typed;
        std::u16string kept;
    } rows[] = {
        {CharacterFilter::IntegerOnly, 0, u"", -1, u"-12-3", u"-123"},
        {CharacterFilter::DecimalOnly, 0, u"", -1, u"1.2.3", u"1.23"},
        {CharacterFilter::DecimalOnly, 0, u"", -1, u"4-.5", u"4.5"},
        {CharacterFilter::PersonName, 0, u"", -1, u"john  o'Neil", u"John O'Neil"},
        {CharacterFilter::PersonName, 0, u"", -1, u"JOHN", u"John"},
        {CharacterFilter::PersonName, 0, u"", -1, u"an''n", u"An'n"},
        {CharacterFilter::LettersAndDigits, 0, u"", -1, u"a-b_9Z", u"ab9Z"},
        {CharacterFilter::LowercaseHandle, 0, u"", -1, u"AbC-1", u"abc1"},
        {CharacterFilter(9), 0, u"", -1, u"abc", u""},
        // Three before the caret and two after it fill a limit of five.
        {CharacterFilter::NoFilter, 5, u"abcde", 3, u"xy", u"abcde"},
        {CharacterFilter::NoFilter, 5, u"abc", 1, u"xyz", u"axybc"},
        // A pair beyond the basic plane is one character, never half kept.
        {CharacterFilter::NoFilter, 3, u"", -1, u"a" + std::u16string(kSmile) + u"b" + kSmile,
         u"a" + std::u16string(kSmile) + u"b"},
        {CharacterFilter::NoFilter, 0, u"", -1,
         u"a\xD800"
         u"b\xDC00"
         u"c\xD83D",
         u"abc"},
        {CharacterFilter::IntegerOnly, 0, u"", -1, u"1" + std::u16string(kSmile) + u"2", u"12"},
        // Control characters and the arrow keys' private codes never insert.
        {CharacterFilter::NoFilter, 0, u"", -1,
         u"a\x01\xF700\xF703"
         u"b\xF704",
         u"ab\xF704"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE("typing " + Utf8(U16(row.typed)));
        UIInput* field = Field(row.filter, row.maxCharacters);
        // Has to be set before Focus, since the selection is made when editing starts. Rows with a
        // caret turn it off, so the text already in the field is not typed over.
        field->selectAllOnFocus = row.caret < 0;
        field->set_value(U16(row.before));
        Focus(field);
        if (row.caret >= 0)
        {
            // Both ends go to the same index, which leaves an empty selection: the typed text is
            // inserted there and replaces nothing.
            field->set_selectionStartIndex(row.caret);
            field->set_caretIndex(row.caret);
        }
        Type(row.typed);
        EXPECT_EQ(Units(field->get_value()), row.kept);
        EXPECT_EQ(Units(LabelText(field)), row.kept) << "the label shows what was kept";
        // Ends editing before the next row builds its own field under the same panel.
        UICamera::set_selection(nullptr);
    }
}

TEST_F(InputFieldTest, AValidatorTakesTheFiltersPlaceAndSeesTheTextSoFar)
{
    // The integer filter would refuse the letters typed below, so their arrival in the value shows
    // that the validator was asked instead of it.
    UIInput* field = Field(CharacterFilter::IntegerOnly);
    std::vector<int32_t> positions;
    field->characterValidator = Quenmoor::CharacterValidator::Create(
        [&positions](String* text, int32_t at, char16_t c)
        {
            positions.push_back(at);
            // Nothing stands after the caret, so the text kept so far is exactly as long as the
            // insertion index.
            EXPECT_EQ(text->get_Length(), at);
            // Returning zero drops the character; another result is inserted in its place, as the
            // capital A shows.
            return c == u'x' ? char16_t(0) : char16_t(c == u'a' ? u'A' : c);
        });
    Focus(field);
    Type(u"axb");
    EXPECT_EQ(Utf8(field->get_value()), "Ab");
    // a goes in at 0. x is offered at 1 and refused, so the index does not advance and b is
    // offered at 1 as well.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(InputFieldTest, BackspaceAndCutsNeverSplitASurrogatePair)
{
    UIInput* field = Field();
    const std::u16string smile(kSmile);
    // Three units: a at 0 and the two halves of the pair at 1 and 2. Index 2 falls between the
    // halves, index 3 is the end.
    field->set_value(U16(u"a" + smile));
    Focus(field);
    field->set_selectionStartIndex(2);
    EXPECT_EQ(field->get_selectionStartIndex(), 1) << "an index inside a pair moves to its start";
    field->set_selectionStartIndex(3);
    field->set_caretIndex(3);
    field->Backspace();
    EXPECT_EQ(Units(field->get_value()), u"a") << "both halves go";
    EXPECT_EQ(field->get_caretIndex(), 1);

    // The value is now six units: a at 0, a pair at 1 and 2, b at 3 and a pair at 4 and 5. A caret
    // set to 2 falls inside the first pair and moves back to 1, so the selection runs from 1 to 3.
    field->InsertText(U16(smile + u"b" + smile));
    field->set_selectionStartIndex(3);
    field->set_caretIndex(2);
    EXPECT_EQ(Units(field->SelectedText()), smile) << "a selection ending inside a pair keeps it whole";
    // A backspace character inside inserted text acts as the key does. The selected pair goes
    // first, which leaves the caret right after a for the second one.
    field->InsertText(U16(u"\b\b"));
    EXPECT_EQ(Units(field->get_value()), u"b" + smile) << "the first backspace takes the selection, the next 'a'";

    field->maxCharacters = 2;
    // The limit counts a pair as one character, so two pairs fit although they take four units.
    EXPECT_EQ(Units(field->FilterText(U16(smile + smile + smile))), smile + smile);
}

TEST_F(InputFieldTest, TheValueSetterFiresOnceAndSavesUnderThePreferenceKeyWhileUnfocused)
{
    UIInput* field = Field();
    field->preferenceKey = String::New(kKey);
    field->set_value(ZSTR("Ada"));
    field->set_value(ZSTR("Ada"));
    EXPECT_EQ(journal, (std::vector<std::string>{"change Ada"})) << "the same value again fires nothing";
    // The fallback "-" keeps a missing key from looking like a stored empty value.
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(String::New(kKey), ZSTR("-"))), "Ada");
    EXPECT_EQ(Utf8(LabelText(field)), "Ada");

    Focus(field);
    field->set_value(ZSTR("Bea"));
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(String::New(kKey), ZSTR("-"))), "Ada") << "kept until submitted";
    field->SubmitValue();
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(String::New(kKey), ZSTR("-"))), "Bea");
    UICamera::set_selection(nullptr);
    // The field is no longer selected, so this takes effect in the preferences at once, without a
    // submit.
    field->set_value(String::Empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(String::New(kKey))) << "an empty value deletes the key";
    EXPECT_EQ(Utf8(LabelText(field)), "Name") << "the placeholder is back";
}

TEST_F(InputFieldTest, AStoredPreferenceIsFilteredAndLimitedBeforeItIsShown)
{
    const std::u16string stored = u"x1-2y34\xD800";
    PlayerPrefs::SetString(String::New(kKey), U16(stored));
    // Built by hand and not with Field, because the filter, limit and key must be in place before
    // Start loads the stored value.
    api::GameObject* object = Widget("Field");
    auto* label = Make("Label", object)->AddComponent<UILabel>();
    label->set_bitmapFont(Font());
    auto* field = object->AddComponent<UIInput>();
    field->textLabel = label;
    field->characterFilter = CharacterFilter::IntegerOnly;
    field->maxCharacters = 3;
    field->preferenceKey = String::New(kKey);
    Frame();
    // x and y are refused, the minus is refused because it follows a digit, and the limit of three
    // is reached at 3, so the 4 and the lone half after it are left out.
    EXPECT_EQ(Utf8(field->get_value()), "123");
    EXPECT_EQ(Utf8(label->get_text()), "123");
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(String::New(kKey), ZSTR("-"))), "123") << "written back clean";

    // A disabled field lets anything through its filter, but not a loaded value.
    PlayerPrefs::SetString(String::New(kOtherKey), U16(u"9a8" + std::u16string(u"\xDC00") + u"76"));
    // The stored text reduces to 9, 8 and 7: the letter and the lone half are dropped, and the 6
    // exceeds the limit.
    UIInput* other = Field(CharacterFilter::IntegerOnly, 3);
    other->set_enabled(false);
    other->preferenceKey = String::New(kOtherKey);
    // Called directly, because Start had already run by the time the key was set.
    other->LoadStoredValue();
    EXPECT_EQ(Utf8(other->get_value()), "987");
    // With neither filter nor limit, the removal of the lone half cannot be credited to either of
    // them.
    other->characterFilter = CharacterFilter::NoFilter;
    other->maxCharacters = 0;
    PlayerPrefs::SetString(String::New(kOtherKey), U16(u"ok\xD83D"));
    other->LoadStoredValue();
    EXPECT_EQ(Units(other->get_value()), u"ok") << "no half character from the preferences";
}

TEST_F(InputFieldTest, ReturnSubmitsAOneLineFieldAndBreaksTheLineOfAMultiLineOne)
{
    // Lists the keys reported as pressed. The query captures it by reference, so assigning to it
    // changes what the next Frame sees.
    std::vector<int32_t> down;
    UICamera::keyDownQuery = UICamera::KeyStateQuery::Create(
        [&down](int32_t key)
        {
            for (int32_t d : down)
                if (d == key)
                    return true;
            return false;
        });
    UIInput* field = Field();
    int32_t activeKey = -1;
    // Stores the key while the submit callbacks run, since that is when the field presents it. The
    // keypad's Enter arrives there as Return.
    EventDelegate::Add(field->submitCallbacks,
                       EventDelegate::Callback::Create([&activeKey] { activeKey = UICamera::activeKey; }));
    Focus(field);
    Type(u"ab");
    down = {UIInput::kKeyKeypadEnter};
    Frame();
    down.clear();
    EXPECT_EQ(journal.back(), "submit ab");
    EXPECT_EQ(activeKey, UIInput::kKeyReturn);
    EXPECT_EQ(UICamera::inputScheme, Quenmoor::InputScheme::ControllerInput);

    // The return action is still the default, so the field decides from its label at the moment of
    // the press. Removing the line limit and the clamping is enough to turn a submit into a line
    // break.
    field->textLabel->set_maxLines(0);
    field->textLabel->set_overflowMethod(LabelOverflow::ShrinkContent);
    // Return stays in the list until it is cleared, so each of the next three frames sees a new
    // press: the first breaks the line, the second submits and the third is forced to try a line
    // break.
    down = {UIInput::kKeyReturn};
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "ab\n") << "automatic: a free multi-line label breaks the line";
    field->characterFilter = CharacterFilter::LettersAndDigits;
    Frame();
    EXPECT_EQ(journal.back(), "submit ab\n") << "a filtered field submits";
    field->returnAction = ReturnAction::LineBreak;
    Frame();
    down.clear();
    EXPECT_EQ(Utf8(field->get_value()), "ab\n") << "the forced line break does not pass the filter";
    // One entry in total: the third press did not submit, even though its line break was refused.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "submit ab\n"), 1);
}

TEST_F(InputFieldTest, TheCompositionShowsAtTheCaretAndTheInputMethodIsPlacedAtTheLabel)
{
    UIInput* field = Field();
    UIInput* other = Field();
    field->set_value(ZSTR("ab"));
    // Editing starts with the caret after "ab" and nothing selected, so the composition is added
    // to the text and does not replace it.
    field->selectAllOnFocus = false;
    Focus(field);
    EXPECT_EQ(GetInputManager()->imeCompositionMode, 1) << "composition on while editing";
    // A composition is shown but not stored. The label reads "abka" and the caret stands at 2 + 2
    // = 4, while the value that the change callback reads is still "ab".
    g_Composition = u"ka";
    Frame();
    EXPECT_EQ(Utf8(LabelText(field)), "abka");
    other->RefreshLabel();
    EXPECT_EQ(Utf8(LabelText(other)), "Name") << "another, empty field keeps its placeholder";
    EXPECT_EQ(field->get_caretIndex(), 4);
    EXPECT_EQ(journal.back(), "change ab") << "a composition change is a change";
    g_Composition.clear();
    // The composition ends and its result arrives as typed text in the same frame. It is one
    // UTF-16 unit, though three bytes in UTF-8, so the caret ends at 3.
    g_Typed = u"\u304B";
    Frame();
    g_Typed.clear();
    EXPECT_EQ(Utf8(field->get_value()), "ab\xE3\x81\x8B");
    EXPECT_EQ(field->get_caretIndex(), 3);
    UICamera::set_selection(nullptr);
    EXPECT_EQ(GetInputManager()->imeCompositionMode, 0) << "back to automatic";
}

TEST_F(InputFieldTest, AOneLineClampedLabelScrollsToKeepTheCaretInView)
{
    UIInput* field = Field(CharacterFilter::NoFilter, 0, 5);
    // Scrolling changes the label's pivot, so the original is remembered here to check that it
    // comes back.
    const PivotPoint start = field->textLabel->get_pivot();
    Focus(field);
    // Eight glyphs for a width of five: the window starts at 8 - 5 = 3.
    Type(u"abcdefgh");
    EXPECT_EQ(Utf8(LabelText(field)), "defgh") << "the five that fit, ending at the caret";
    EXPECT_EQ(UIInput::visibleStart, 3);
    // The remainder by three is the column of the pivot: 0 is left and 2 is right.
    EXPECT_EQ(int32_t(field->textLabel->get_pivot()) % 3, 2) << "pivoted right";
    // The caret moves to the left of the window's start at 3, so the start is pulled back to 1.
    // The label then receives the rest of the text from there, and its clamping cuts off what does
    // not fit.
    field->set_selectionStartIndex(1);
    field->set_caretIndex(1);
    EXPECT_EQ(UIInput::visibleStart, 1);
    EXPECT_EQ(Utf8(LabelText(field)), "bcdefgh");
    EXPECT_EQ(int32_t(field->textLabel->get_pivot()) % 3, 0) << "pivoted left";
    UICamera::set_selection(nullptr);
    EXPECT_EQ(UIInput::visibleStart, 0);
    EXPECT_EQ(Utf8(LabelText(field)), "abcdefgh");
    EXPECT_EQ(field->textLabel->get_pivot(), start) << "the label's own pivot is restored";
}

TEST_F(InputFieldTest, TheScrolledWindowIsTheLabelsOwnFitOfTheWholeTextWithKerning)
{
    // Kerned pairs change the widths: the window must still be the one the
    // label measures over the whole text.
    for (auto [code, previous, amount] : {std::tuple{'b', 'a', -4}, {'c', 'b', 3}, {'a', 'c', -2}})
    {
        Quenmoor::BitmapGlyph* glyph = Font()->get_fontData()->GetGlyph(code, false);
        // Kerning is a flat list of pairs, the previous character's code followed by the amount.
        // Here ab is adjusted by -4, bc by 3 and ca by -2.
        glyph->kerning = System::Collections::Generic::List<int32_t>::New();
        glyph->kerning->Add(previous);
        glyph->kerning->Add(amount);
    }
    UIInput* field = Field(CharacterFilter::NoFilter, 0, 7);
    Focus(field);
    // The letters cycle through a, b and c, so each one after the first forms a kerned pair with
    // its neighbour. The text soon outgrows the label, which makes the window move on while the
    // adjustments add up.
    for (int i = 0; i < 90; ++i)
    {
        Type(std::u16string(1, char16_t(u'a' + i % 3)));
        // The comparison runs after each letter and is fatal, so the message names the first
        // length at which the two starts differ.
        ASSERT_EQ(UIInput::visibleStart, field->textLabel->FitStartIndex(field->get_value())) << "after " << i + 1;
    }
}

TEST_F(InputFieldTest, TheCaretAndSelectionAreDrawnWhileEditingAndHiddenAfter)
{
    UIInput* field = Field();
    field->set_value(ZSTR("abc"));
    Focus(field);
    EXPECT_EQ(field->get_selectionStartIndex(), 0) << "everything selected on focus";
    EXPECT_EQ(field->get_caretIndex(), 3);
    Quenmoor::UITextureWidget* highlight = field->highlightWidget.Get();
    // Both widgets are dereferenced below, so the test has to stop here if either is missing.
    ASSERT_TRUE(highlight && field->get_caretTexture());
    EXPECT_TRUE(highlight->get_enabled());
    // Being enabled is not enough: filled geometry shows that there is something to draw.
    EXPECT_TRUE(highlight->geometry->get_hasPositions());
    EXPECT_TRUE(field->get_caretTexture()->geometry->get_hasPositions());
    // As a child of the label, the highlight lives in the label's space and moves along with it.
    EXPECT_EQ(highlight->get_gameObject()->get_transform()->get_parent(), field->textLabel->get_transform());

    // The anchor joins the caret at 3, which makes the selection empty.
    field->set_selectionStartIndex(3);
    EXPECT_FALSE(highlight->get_enabled()) << "no selection, no highlight";
    UICamera::set_selection(nullptr);
    EXPECT_FALSE(field->get_caretTexture()->get_enabled());
    EXPECT_FALSE(field->blankTexture.IsAlive());
    EXPECT_EQ(field->get_caretIndex(), 3) << "an unfocused field reads the text length";
}

TEST_F(InputFieldTest, PressAndDragPlaceTheCaretAndTheSelectionUnderThePointer)
{
    // An orthographic camera looking at the label, its world units pixels.
    const int32_t screenW = GetScreenManager().GetWidth();
    // The rendering size is shared beyond this test, so the old width and height are kept and put
    // back at the end.
    const int32_t screenH = GetScreenManager().GetHeight();
    SetCurrentRenderingSize(1024, 768);
    auto* camera = Make("Camera")->AddComponent<api::Camera>();
    camera->set_orthographic(true);
    // The orthographic size is half the visible height: 384 is half of 768, which makes one world
    // unit one pixel.
    camera->set_orthographicSize(384.0f);
    camera->get_transform()->set_position(api::Vector3(0, 0, -50));
    UIInput* field = Field();
    field->set_value(ZSTR("abcdefghij"));
    Focus(field);
    UILabel* label = field->textLabel.Get();
    auto* pointer = zelkor::New<Quenmoor::PointerState>();
    UICamera::activeCamera = camera;
    UICamera::activePointer = pointer;
    // A touch may place the caret. The last part of the test switches to a controller, which may
    // not.
    UICamera::inputScheme = Quenmoor::InputScheme::TouchInput;
    // The pointer over a point of the label's space, and the character the
    // label itself finds there.
    auto pointAt = [&](float x)
    {
        // Besides returning an index, this moves the shared pointer, so it has to be called before
        // the press or drag that is meant to happen there.
        const api::Vector3 world = label->get_transform()->TransformPoint(api::Vector3(x, 0, 0));
        const api::Vector3 screen = camera->WorldToScreenPoint(world);
        pointer->position = api::Vector2(screen.x, screen.y);
        return label->CharacterIndexAt(api::Vector2(x, 0), false);
    };
    bool shift = false;
    UICamera::keyHeldQuery = UICamera::KeyStateQuery::Create(
        [&shift](int32_t key) { return shift && (key == UIInput::kKeyLeftShift || key == UIInput::kKeyRightShift); });

    const int32_t pressed = pointAt(-12);
    field->OnTouchPressed(true);
    EXPECT_EQ(field->get_selectionStartIndex(), pressed);
    EXPECT_EQ(field->get_caretIndex(), pressed);
    const int32_t dragged = pointAt(31);
    // Makes sure that the two points fall on different characters; otherwise the drag check could
    // pass without the caret having moved.
    ASSERT_GT(dragged, pressed);
    // The delta matches the way from -12 to 31.
    field->OnDragged(api::Vector2(43, 0));
    EXPECT_EQ(field->get_selectionStartIndex(), pressed) << "a drag moves only the caret";
    EXPECT_EQ(field->get_caretIndex(), dragged);
    // The next press lands to the left of the anchor, so the selection runs backwards, with the
    // caret before its start.
    shift = true;
    const int32_t extended = pointAt(-41);
    ASSERT_LT(extended, pressed);
    field->OnTouchPressed(true);
    EXPECT_EQ(field->get_selectionStartIndex(), pressed) << "shift keeps the anchor";
    EXPECT_EQ(field->get_caretIndex(), extended);
    UICamera::inputScheme = Quenmoor::InputScheme::ControllerInput;
    // Called just to move the pointer to another place, so that an ignored press can be told from
    // one that lands on the same index.
    pointAt(40);
    field->OnTouchPressed(true);
    EXPECT_EQ(field->get_caretIndex(), extended) << "a controller press places nothing";
    // These statics refer to objects made by this test, so they are cleared before it ends.
    UICamera::activePointer = nullptr;
    UICamera::activeCamera = nullptr;
    SetCurrentRenderingSize(screenW, screenH);
}

TEST_F(InputFieldTest, TheEventSystemKnowsAFieldIsSelectedAndCallbacksDoNotNest)
{
    UIInput* field = Field();
    UIInput* other = Field();
    // Sets another field's value from within a change callback. The value must be taken over, but
    // the other field's own callbacks must not run while this list is still running.
    EventDelegate::Add(field->changeCallbacks, EventDelegate::Callback::Create(
                                                   [field, other]
                                                   {
                                                       EXPECT_EQ(UIInput::get_current(), field);
                                                       other->set_value(ZSTR("set inside"));
                                                   }));
    UICamera::set_selection(field->get_gameObject());
    EXPECT_TRUE(UICamera::textInputFocused);
    EXPECT_EQ(UIInput::get_selection(), field);
    EXPECT_TRUE(field->get_isSelected());
    journal.clear();
    field->set_value(ZSTR("x"));
    EXPECT_EQ(journal, (std::vector<std::string>{"change x"})) << "the other field's change list was skipped";
    EXPECT_EQ(Utf8(other->get_value()), "set inside");
    // The panel object carries no input field, so selecting it ends text input just as an empty
    // selection does.
    UICamera::set_selection(holder);
    EXPECT_FALSE(UICamera::textInputFocused);
    EXPECT_EQ(UIInput::get_selection(), nullptr);
}

TEST_F(InputFieldTest, ALocalizedLabelOfAFieldBecomesItsPlaceholder)
{
    UIInput* field = Field();
    // Sits on the label that the field shows, so its text goes to the field as the placeholder.
    // The label displays it as long as the field is empty.
    auto* localizer = field->textLabel->get_gameObject()->AddComponent<Quenmoor::UILocalizer>();
    localizer->set_value(ZSTR("Your name"));
    EXPECT_EQ(Utf8(field->get_placeholder()), "Your name");
    EXPECT_EQ(Utf8(LabelText(field)), "Your name");
    field->set_value(ZSTR("Ada"));
    // The new placeholder does not reach the label here, because the field has a value to show.
    localizer->set_value(ZSTR("Nom"));
    EXPECT_EQ(Utf8(LabelText(field)), "Ada") << "the value stays shown";
    // Being a child of the field's object is not enough to be treated as a placeholder: this label
    // is not the field's textLabel.
    auto* stray = Make("Stray", field->get_gameObject())->AddComponent<UILabel>();
    stray->get_gameObject()->AddComponent<Quenmoor::UILocalizer>()->set_value(ZSTR("Plain"));
    EXPECT_EQ(Utf8(stray->get_text()), "Plain") << "a label the field does not show keeps the text";
}

TEST_F(InputFieldTest, ALegacyTabTargetMovesToTheNavigationStop)
{
    api::GameObject* next = Widget("Next");
    api::GameObject* object = Widget("Field");
    auto* field = object->AddComponent<UIInput>();
    field->tabTarget = next;
    api::GameObject* kept = Widget("Kept");
    api::GameObject* linked = Widget("Linked");
    // The navigation stop is added before the field's Start, which must find it and leave it
    // alone.
    auto* own = linked->AddComponent<Quenmoor::KeyNavigation>();
    auto* other = linked->AddComponent<UIInput>();
    other->tabTarget = kept;
    // Start runs for both fields and clears tabTarget on each. The first field gets a new stop
    // that takes over the target as downTarget; the second has a stop already, whose downTarget
    // stays empty.
    Frame();
    auto* stop = object->GetComponent<Quenmoor::KeyNavigation>();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->downTarget.Get(), next);
    EXPECT_FALSE(field->tabTarget.IsAlive());
    EXPECT_EQ(linked->GetComponent<Quenmoor::KeyNavigation>(), own) << "an existing stop is kept";
    EXPECT_FALSE(own->downTarget.IsAlive());
    EXPECT_FALSE(other->tabTarget.IsAlive());
}

// ---- the on-screen keyboard ----

class InputKeyboardTest : public InputFieldTest
{
protected:
    // The base set-up puts the platform back to 0, so the iPhone value has to follow it. A
    // keyboard left from earlier is destroyed and the OS side reset before the main view is
    // registered and the delegate initialized.
    void SetUp() override
    {
        InputFieldTest::SetUp();
        g_Platform = UIInput::kPlatformIPhone;
        KeyboardDelegate::Destroy();
        ResetKeyboardFunctions();
        OSResetKeyboard();
        SetKeyboardMainView(&mainView);
        KeyboardDelegate::Initialize();
    }
    // The base tear-down goes first, so the field is deselected while the keyboard delegate still
    // exists. The reverse order would remove the keyboard under a field that may still be editing.
    void TearDown() override
    {
        InputFieldTest::TearDown();
        KeyboardDelegate::Destroy();
        ResetKeyboardFunctions();
        SetKeyboardMainView(nullptr);
        OSResetKeyboard();
    }
    // Selected; the keyboard opens in the next frame and shows before the
    // one after, as the shell shows it.
    void Open(UIInput* field)
    {
        Focus(field);
        ShowRequestedKeyboard();
        ASSERT_NE(OSKeyboardFirstResponder(), nullptr);
    }
    // Registered by address, so TearDown takes it out again before the fixture is destroyed.
    View mainView{320, 480, true};
};

TEST_F(InputKeyboardTest, DoneSubmitsAndDeselectsWhileCancelOnlyEndsEditing)
{
    UIInput* field = Field();
    field->set_value(ZSTR("Ada"));
    // Removes the "change Ada" entry of the starting value, so the comparison below covers just
    // what the keyboard caused.
    journal.clear();
    Open(field);
    EXPECT_EQ(OSKeyboardFirstResponder()->GetText(), "Ada") << "the keyboard starts from the value";
    // The selection reads 0 to 3, the whole value, while the keyboard's line does the editing.
    EXPECT_EQ(field->get_caretIndex(), 3) << "the keyboard's own line holds the caret";
    EXPECT_EQ(field->get_selectionStartIndex(), 0);
    OSKeyboardType(" L");
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "Ada L");
    // The button acts on the keyboard at once, but the field learns of it in the next Frame, where
    // it submits, gives up the selection and lets go of the keyboard.
    OSKeyboardPressDone();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"change Ada L", "submit Ada L"}));
    EXPECT_EQ(UICamera::get_selection(), nullptr);
    EXPECT_FALSE(field->get_isSelected());
    EXPECT_EQ(UIInput::screenKeyboard, nullptr);

    journal.clear();
    Open(field);
    OSKeyboardType("x");
    Frame();
    OSKeyboardCancel();
    Frame();
    EXPECT_FALSE(field->get_isSelected()) << "editing ended";
    // A search limited to position 0 tests for a prefix, so change entries pass and an entry that
    // begins with "submit" fails.
    for (const std::string& line : journal)
        EXPECT_EQ(line.rfind("submit", 0), std::string::npos) << line;
}

TEST_F(InputKeyboardTest, WithTheNativeLineHiddenEachChangeArrivesAfterTheMarker)
{
    UIInput* field = Field();
    field->hideNativeInput = true;
    field->set_value(ZSTR("ab"));
    // With everything selected, the typed c would replace "ab" and not follow it.
    field->selectAllOnFocus = false;
    journal.clear();
    Open(field);
    TextInput* input = OSKeyboardFirstResponder();
    // With its line hidden, the keyboard holds just a marker in place of the value. Text behind
    // the marker is new input: "|c" inserts c, and the marker is then restored for the next
    // change.
    EXPECT_EQ(input->GetText(), "|");
    OSKeyboardType("c");
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "abc");
    EXPECT_EQ(input->GetText(), "|") << "the marker is put back";
    // Deleting the marker is how a backspace shows itself, since an empty line would otherwise
    // have nothing left to delete.
    input->ReplaceAll("");
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "ab") << "an empty keyboard text is one backspace";
    EXPECT_EQ(journal, (std::vector<std::string>{"change abc", "change ab"}));
    EXPECT_TRUE(field->get_caretTexture() && field->get_caretTexture()->get_enabled())
        << "the field draws its own caret";
}

TEST_F(InputKeyboardTest, AMaskedFieldShowsMasksOpensASecureKeyboardAndIsNeverStored)
{
    UIInput* field = Field();
    field->entryKind = EntryKind::Masked;
    // This keyboard type and the hidden line below are requests that masking must override: the
    // keyboard opens with type 0 and holds the full value, not the marker.
    field->keyboardKind = 4;
    field->hideNativeInput = true;
    field->preferenceKey = String::New(kKey);
    field->set_value(ZSTR("pin1"));
    // One mask for each of the four characters; the value itself stays "pin1".
    EXPECT_EQ(Utf8(LabelText(field)), "****") << "the font has an asterisk";
    EXPECT_FALSE(PlayerPrefs::HasKey(String::New(kKey)));
    Open(field);
    TextInput* input = OSKeyboardFirstResponder();
    EXPECT_TRUE(input->secure);
    EXPECT_EQ(input->keyboardType, 0) << "the default type";
    EXPECT_EQ(input->GetText(), "pin1") << "a password never hides the keyboard's line";
    OSKeyboardPressDone();
    Frame();
    EXPECT_FALSE(PlayerPrefs::HasKey(String::New(kKey))) << "not even on submit";

    // The last argument leaves the label without a font, so no asterisk can be looked up and the
    // substitute character stands in, once for each of the two letters.
    UIInput* bare = Field(CharacterFilter::NoFilter, 0, 20, false);
    bare->entryKind = EntryKind::Masked;
    bare->set_value(ZSTR("ab"));
    EXPECT_EQ(Units(LabelText(bare)), std::u16string(2, UIInput::kMaskSubstitute)) << "no font, the substitute";
}

} // namespace
