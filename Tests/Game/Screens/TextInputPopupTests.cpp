// The text input popup: the keyboard and validation kinds it passes on,
// what its fill does to the field, the text each button hands on (hidden
// first, at once), the back key by the cancel index, and user text of any
// length and any UTF-16 passed on unchanged.
#include "Game/Screens/Popups/TextInputPopup.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::TextInputPopup;
using Quenmoor::UIInput;

// Fixture that wires a popup by hand, with two labels, an input field with its own text label, and
// two buttons, on top of the scene PopupTest sets up. Callbacks made by Take write into received
// and shownWhenRun, so a test can check both what was handed on and whether the popup was still
// active at that moment.
class TextInputPopupTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        OrvexEngine::GameObject* object = fakehierarchy::Make("TextInputPopup");
        popup = object->AddComponent<TextInputPopup>();
        popup->titleLabel = MakeLabel("Title", object);
        popup->messageLabel = MakeLabel("Message", object);
        OrvexEngine::GameObject* field = fakehierarchy::Make("Field", object);
        input = field->AddComponent<UIInput>();
        input->textLabel = MakeLabel("Text", field);
        popup->textInput = input;
        popup->firstButton = MakeButton("First", object);
        popup->secondButton = MakeButton("Second", object);
        popup->ResetButtons();
        received.clear();
    }
    // The callback captures pointers to fixture members, so it must not run after the test ends.
    // The name is kept as a bare pointer too, so pass a literal. A null text is recorded as
    // "first:<null>" and an empty one as "first:", which keeps the two apart.
    TextInputPopup::TextCallback* Take(const char* name)
    {
        Calls* into = &received;
        TextInputPopup* self = popup;
        bool* shownFlag = &shownWhenRun;
        return TextInputPopup::TextCallback::Create(
            [into, name, self, shownFlag](System::String* text)
            {
                *shownFlag = self->get_gameObject()->get_activeSelf();
                into->push_back(std::string(name) + ":" + (text ? text->ToUtf8() : "<null>"));
            });
    }
    // The first button is "Cancel" and records as "first"; the second is "OK" and records as
    // "second". "Ann" is the value the field starts with.
    void Fill(int32_t keyboard = 0, int32_t validation = 0)
    {
        popup->Show(ZSTR("Name"), ZSTR("Your name?"), ZSTR("Ann"), ZSTR("Cancel"), Take("first"), ZSTR("OK"),
                    Take("second"), keyboard, validation);
    }
    // Writes to the field's label rather than its value, because the label's text is what the
    // buttons hand on.
    void Type(System::String* text) { input->textLabel->set_text(text); }

    TextInputPopup* popup = nullptr;
    UIInput* input = nullptr;
    Calls received;
    // Starts true, so it reads false only after a callback has run with the popup already
    // inactive.
    bool shownWhenRun = true;
};

TEST_F(TextInputPopupTest, KindsOutsideTheirRangeBecomeZero)
{
    struct Case
    {
        int32_t given;
        int32_t keyboard;
        int32_t validation;
    };
    // Keyboard kinds keep 0 to 7 and validation kinds 0 to 5, so 6 and 7 pass through one function
    // and become 0 in the other.
    const Case cases[] = {{0, 0, 0}, {5, 5, 5}, {6, 6, 0}, {7, 7, 0}, {8, 0, 0}, {-1, 0, 0}, {INT32_MIN, 0, 0}};
    for (const Case& each : cases)
    {
        EXPECT_EQ(TextInputPopup::ToKeyboardKind(each.given), each.keyboard) << each.given;
        EXPECT_EQ(TextInputPopup::ToValidationKind(each.given), each.validation) << each.given;
    }
}

TEST_F(TextInputPopupTest, AFillSetsUpTheFieldAndBothButtons)
{
    Fill(7, 5);
    EXPECT_EQ(input->keyboardKind, 7);
    EXPECT_EQ(input->characterFilter, Quenmoor::CharacterFilter::PersonName);
    EXPECT_EQ(input->get_value()->ToUtf8(), "Ann");
    EXPECT_EQ(input->editingTextColor.r, 1.0f);
    EXPECT_EQ(input->editingTextColor.a, 1.0f);
    ASSERT_EQ(input->submitCallbacks->get_Count(), 1);
    EXPECT_EQ(LabelOf(popup->firstButton.Get()), "Cancel");
    EXPECT_EQ(LabelOf(popup->secondButton.Get()), "OK");

    // A refill replaces the submit entry rather than adding one.
    Fill(8, 6);
    // 8 and 6 are each one past the end of their range, so both kinds fall back to zero and the
    // name filter of the first fill is gone.
    EXPECT_EQ(input->keyboardKind, 0);
    EXPECT_EQ(input->characterFilter, Quenmoor::CharacterFilter::NoFilter);
    EXPECT_EQ(input->submitCallbacks->get_Count(), 1);
}

TEST_F(TextInputPopupTest, AButtonHidesThePopupAtOnceThenHandsOnTheLabelsText)
{
    Fill();
    Type(ZSTR("Bea"));
    Tap(popup->secondButton.Get());
    EXPECT_EQ(received, Calls{"second:Bea"});
    // The flag was taken inside the callback, so this proves the hide came before the call. The
    // next check alone would also pass if the popup hid afterwards.
    EXPECT_FALSE(shownWhenRun);
    EXPECT_FALSE(Shown(popup));

    // Empty text passes as empty.
    popup->get_gameObject()->SetActive(true);
    Fill();
    Type(System::String::Empty());
    Tap(popup->firstButton.Get());
    EXPECT_EQ(received.back(), "first:");
}

TEST_F(TextInputPopupTest, TheBackKeyActsAsTheSecondButtonUnlessTheIndexIsZero)
{
    // Only index 0 picks the first button; 5, which matches no button, still acts as the second.
    const std::pair<int32_t, const char*> cases[] = {{1, "second:x"}, {0, "first:x"}, {5, "second:x"}};
    for (const auto& [index, expected] : cases)
    {
        received.clear();
        // The previous round's Cancel left the popup hidden, so each round starts by showing it
        // again.
        popup->get_gameObject()->SetActive(true);
        Fill();
        Type(ZSTR("x"));
        popup->cancelButtonIndex = index;
        popup->Cancel();
        EXPECT_EQ(received, Calls{expected}) << index;
        EXPECT_FALSE(Shown(popup));
    }
}

TEST_F(TextInputPopupTest, LongTextAndLoneSurrogatesReachTheCallbackUnchanged)
{
    std::u16string odd = u"a";
    odd += static_cast<char16_t>(0xD800); // a lone high surrogate
    odd += u"b";
    odd += static_cast<char16_t>(0xDC00); // a lone low surrogate
    odd += std::u16string(100000, u'z');
    System::String* typed = System::String::FromUtf16(odd);
    System::String* seen = nullptr;
    System::String** out = &seen;
    Fill();
    // Replaces the callback from Fill with one that keeps the string itself. Take converts to
    // UTF-8, which has no form for a lone surrogate, so a comparison there could not prove the
    // text unchanged.
    popup->secondCallback = TextInputPopup::TextCallback::Create([out](System::String* text) { *out = text; });
    Type(typed);
    Tap(popup->secondButton.Get());
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(System::String::Equals(seen, typed));
    // Length counts UTF-16 units, and each lone surrogate is one unit: 4 + 100000 = 100004.
    EXPECT_EQ(seen->get_Length(), static_cast<int32_t>(odd.size()));
}

} // namespace
