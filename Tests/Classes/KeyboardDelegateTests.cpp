#include "Classes/UI/KeyboardDelegate.h"

#include "Platform/OS/Keyboard.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Platform/iOS/Keyboard.h"

#include <gtest/gtest.h>

namespace
{
class KeyboardDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardDelegate::Destroy();
        ResetKeyboardFunctions();
        OSResetKeyboard();
        Screen::MainScreen()->SetBounds(320, 480);
        SetKeyboardMainView(&mainView);
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        ResetKeyboardFunctions();
        SetKeyboardMainView(nullptr);
        OSResetKeyboard();
    }
    View mainView{320, 480, true};
};

TEST_F(KeyboardDelegateTest, BeforeInitializeEveryFunctionDoesNothing)
{
    // No instance exists after SetUp, so even a create followed by a show has to leave the OS
    // keyboard without a first responder.
    KeyboardCreate(0, true, false, false, false, "x", "");
    KeyboardShow();
    KeyboardSetText("y");
    EXPECT_EQ(KeyboardGetText(), "");
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(OSKeyboardFirstResponder(), nullptr);
}

TEST_F(KeyboardDelegateTest, AScriptOpeningShowsAtTheNextFrameAndTypingDoneAndCancelReadBack)
{
    KeyboardDelegate::Initialize();
    KeyboardCreate(0, true, false, false, false, "Ada", "Name");
    RequestKeyboardShow();
    // The request alone already counts as active; the field becomes first responder in
    // ShowRequestedKeyboard.
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(OSKeyboardFirstResponder(), nullptr) << "shown only before the next frame";
    ShowRequestedKeyboard();
    ASSERT_EQ(OSKeyboardFirstResponder(), &KeyboardDelegate::Instance()->textField());
    OSKeyboardType(" L.");
    EXPECT_EQ(KeyboardGetText(), "Ada L.");
    OSKeyboardPressDone();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(OSKeyboardFirstResponder(), nullptr);

    // Cancelled: the text reads back as the opening's.
    KeyboardCreate(0, true, true, false, false, "start", "");
    KeyboardShow();
    OSKeyboardType(" more");
    OSKeyboardCancel();
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(KeyboardGetText(), "start");

    // Opening while one is active first hides (finishes) the old one.
    KeyboardCreate(0, true, false, false, false, "", "");
    KeyboardShow();
    ASSERT_NE(OSKeyboardFirstResponder(), nullptr);
    KeyboardCreate(3, true, false, false, false, "", "");
    EXPECT_FALSE(KeyboardIsDone()) << "the new request starts over";
    EXPECT_EQ(OSKeyboardFirstResponder(), nullptr) << "the old one was hidden";
}

TEST_F(KeyboardDelegateTest, InputHidingSparesThePadsAndTheAreaFollowsTheKeyboard)
{
    KeyboardDelegate::Initialize();
    KeyboardDelegate* keyboard = KeyboardDelegate::Instance();
    KeyboardSetInputHidden(true);
    KeyboardCreate(4, true, false, false, false, "", "");
    EXPECT_FALSE(keyboard->inputHidden()) << "a number pad keeps its strip";
    KeyboardCreate(0, true, false, false, false, "", "");
    EXPECT_TRUE(keyboard->inputHidden());
    // No new KeyboardCreate follows, so the change has to reach the opening that is already there.
    KeyboardSetInputHidden(false);
    EXPECT_FALSE(keyboard->inputHidden()) << "applied at once while open";

    OSSetStatusBarHeight(20.7f);
    // The keyboard rises to the bottom 216 points of the 480-point screen.
    KeyboardShow();
    ASSERT_FALSE(keyboard->editView()->IsHidden());
    // The keyboard's top is at 480 - 216 = 264; taking off the 48-point strip and 20 of the 20.7
    // status bar points leaves 196.
    EXPECT_EQ(keyboard->editView()->GetOriginY(), 264.0f - 48.0f - 20.0f) << "above the keyboard, status bar off";
    const KeyboardRect united = keyboard->queryArea();
    EXPECT_EQ(united.y, 196.0f);
    // The strip starts at 196 and the keyboard ends at 480, so the area is 284 points high.
    EXPECT_EQ(united.height, 480.0f - 196.0f) << "the union of the strip and the keyboard";

    // A keyboard frame at the view's bottom hides the strip and clears the area.
    OSKeyboardMoveTo(KeyboardRect{0, 480, 320, 216});
    EXPECT_TRUE(keyboard->editView()->IsHidden());
    EXPECT_EQ(keyboard->queryArea().width, 0.0f);
    EXPECT_TRUE(KeyboardIsActive()) << "still first responder";
}
} // namespace
