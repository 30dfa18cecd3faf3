// The message popup: its one- and two-button forms and texts-only form,
// presses answered one frame later after the popup hid, the back key by
// the cancel index, refills that drop the callbacks they replace, and one
// press per fill when the popup hides on a press.
#include "Game/Screens/Popups/MessagePopup.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::MessagePopup;

class MessagePopupTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        OrvexEngine::GameObject* object = fakehierarchy::Make("MessagePopup");
        popup = object->AddComponent<MessagePopup>();
        popup->titleLabel = MakeLabel("Title", object);
        popup->messageLabel = MakeLabel("Message", object);
        popup->singleButton = MakeButton("Single", object);
        popup->leftButton = MakeButton("Left", object);
        popup->rightButton = MakeButton("Right", object);
        popup->ResetButtons();
    }
    Quenmoor::UIPressButton* Single() { return popup->singleButton.Get(); }
    Quenmoor::UIPressButton* Left() { return popup->leftButton.Get(); }
    Quenmoor::UIPressButton* Right() { return popup->rightButton.Get(); }
    void ShowOne(bool hide = true) { popup->Show(ZSTR("T"), ZSTR("M"), ZSTR("OK"), Record("single"), hide); }
    void ShowTwo(bool hide = true)
    {
        popup->ShowChoice(ZSTR("T"), ZSTR("M"), ZSTR("No"), Record("left"), ZSTR("Yes"), Record("right"), hide);
    }

    MessagePopup* popup = nullptr;
};

TEST_F(MessagePopupTest, EachFormShowsOnlyItsButtonsWithTheirLabels)
{
    ShowOne();
    EXPECT_EQ(popup->titleLabel->get_text()->ToUtf8(), "T");
    EXPECT_EQ(popup->messageLabel->get_text()->ToUtf8(), "M");
    EXPECT_TRUE(Shown(Single()));
    EXPECT_EQ(LabelOf(Single()), "OK");
    EXPECT_FALSE(Shown(Left()));
    EXPECT_FALSE(Shown(Right()));

    ShowTwo();
    EXPECT_FALSE(Shown(Single()));
    EXPECT_EQ(Single()->onClick->get_Count(), 0);
    EXPECT_EQ(popup->singleCallback, nullptr);
    EXPECT_EQ(LabelOf(Left()), "No");
    EXPECT_EQ(LabelOf(Right()), "Yes");

    popup->ShowTextOnly(ZSTR("Info"), ZSTR("Text"));
    for (Quenmoor::UIPressButton* button : {Single(), Left(), Right()})
    {
        EXPECT_FALSE(Shown(button));
        EXPECT_EQ(button->onClick->get_Count(), 0);
    }
    EXPECT_EQ(popup->leftCallback, nullptr);
    EXPECT_EQ(popup->rightCallback, nullptr);
}

TEST_F(MessagePopupTest, APressRunsTheCallbackNextFrameAfterThePopupHid)
{
    bool shownWhenRun = true;
    MessagePopup* self = popup;
    popup->Show(ZSTR("T"), ZSTR("M"), ZSTR("OK"),
                MessagePopup::Callback::Create(
                    [self, &shownWhenRun]
                    {
                        shownWhenRun = self->get_gameObject()->get_activeSelf();
                        // Opening it again from the callback is not undone.
                        self->get_gameObject()->SetActive(true);
                        self->ShowTextOnly(ZSTR("Again"), ZSTR("M"));
                    }),
                true);
    Tap(Single());
    EXPECT_TRUE(Shown(popup));
    NextFrame();
    EXPECT_FALSE(shownWhenRun);
    NextFrame();
    EXPECT_TRUE(Shown(popup));
    EXPECT_EQ(popup->titleLabel->get_text()->ToUtf8(), "Again");
}

TEST_F(MessagePopupTest, TheBackKeyRunsTheCallbackTheCancelIndexNames)
{
    struct Case
    {
        bool choice;
        int32_t index;
        Calls ran;
    };
    const Case cases[] = {
        {false, 2, {"single"}},                                       // the one button, as its press
        {true, 2, {}},                                                // a choice has no single button: it only closes
        {true, 0, {"left"}},    {true, 1, {"right"}}, {false, 3, {}}, // no such index: nothing, not even a close
    };
    for (const Case& each : cases)
    {
        calls.clear();
        popup->get_gameObject()->SetActive(true);
        each.choice ? ShowTwo() : ShowOne();
        popup->cancelButtonIndex = each.index;
        popup->Cancel();
        NextFrame();
        EXPECT_EQ(calls, each.ran) << each.choice << " " << each.index;
        EXPECT_EQ(Shown(popup), each.index == 3) << each.index;
    }
}

TEST_F(MessagePopupTest, TheBackKeyOnTextsOnlyOnlyCloses)
{
    ShowOne();
    popup->ShowTextOnly(ZSTR("Info"), ZSTR("Text"));
    popup->Cancel();
    NextFrame();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Shown(popup));
}

TEST_F(MessagePopupTest, WithoutHideOnPressThePopupStaysAndEveryPressRuns)
{
    ShowOne(false);
    Tap(Single());
    Tap(Single());
    NextFrame();
    EXPECT_EQ(calls, (Calls{"single", "single"}));
    EXPECT_TRUE(Shown(popup));
    popup->Dismiss();
    EXPECT_TRUE(Shown(popup));
}

TEST_F(MessagePopupTest, AHidingFillAnswersOnePressAndLogsTheSecond)
{
    ShowTwo();
    Tap(Right());
    Tap(Right());
    popup->Cancel();
    NextFrame();
    NextFrame();
    EXPECT_EQ(calls, Calls{"right"});
    EXPECT_EQ(LogLines().size(), 2u);
    // The next fill answers again.
    popup->get_gameObject()->SetActive(true);
    ShowOne();
    Tap(Single());
    NextFrame();
    EXPECT_EQ(calls, (Calls{"right", "single"}));
}

TEST_F(MessagePopupTest, ARefillDropsTheOldCallbackButAStartedPressKeepsItsOwn)
{
    // Refilled before any press: the one-button callback never runs.
    ShowOne();
    ShowTwo();
    Tap(Left());
    NextFrame();
    EXPECT_EQ(calls, Calls{"left"});

    // Pressed, then refilled in the same frame: the press's callback runs and
    // the hide takes the new content with it.
    calls.clear();
    popup->get_gameObject()->SetActive(true);
    ShowOne();
    Tap(Single());
    ShowTwo();
    NextFrame();
    EXPECT_EQ(calls, Calls{"single"});
    EXPECT_FALSE(Shown(popup));
}

} // namespace
