// The screens' button wiring over the stand-in scene: click lists bound to
// a method or a callback with their parameters, label and icon content, and
// hiding.
#include "Game/Settings/Screens/ButtonIcon.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace ScreenTests
{
// A screen with click targets of both kinds: OnBuy and OnClose are looked up by name, Pressed is
// bound by pointer.
class WiredScreen : public Quenmoor::ScreenBase
{
    ZELKOR_CLASS(WiredScreen, Quenmoor::ScreenBase)

    void OnBuy(int32_t, int32_t) {}
    void OnClose() {}
    // Left out of the registration below, because Press() binds it directly and needs no name.
    void Pressed() { ++presses; }

    // Has no initializer; the tests count on it being zero when the component is added.
    int32_t presses;
};
} // namespace ScreenTests

ZELKOR_REGISTER_CLASS(ScreenTests::WiredScreen, "ScreenTests", "WiredScreen", "Game")
{
    using ScreenTests::WiredScreen;
    ZELKOR_FIELD(presses, Public).NotSerialized();
    // The names given to BindButtonMethod and SetupButton are matched against registered methods.
    // The two integers of OnBuy give its click entry two parameters.
    ZELKOR_METHOD(OnBuy);
    ZELKOR_METHOD(OnClose);
}

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::ButtonIcon;
using Quenmoor::EventDelegate;
using Quenmoor::ScreenBase;
using Quenmoor::UILabel;
using Quenmoor::UIPressButton;
using ScreenTests::WiredScreen;

// Boxes each number, since click parameters are held as objects. An empty list gives an array of
// length zero, not null.
ScreenBase::Values* Ints(std::initializer_list<int32_t> values)
{
    auto* array = ScreenBase::Values::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (int32_t value : values)
        (*array)[i++] = zelkor::Box(value);
    return array;
}

// A parameter that was never filled is null and reads as -1, so tests must not use -1 as a real
// value.
int32_t Unbox(System::Object* boxed)
{
    return boxed ? zelkor::Unbox<int32_t>(boxed) : -1;
}

class ScreenBaseTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        screen = fakehierarchy::Make("screen")->AddComponent<WiredScreen>();
        buttonObject = fakehierarchy::Make("button");
        button = buttonObject->AddComponent<UIPressButton>();
    }
    // The label is a child of the button, where the screen's functions look for it. The text "old"
    // shows later whether anything wrote to it.
    UILabel* AddLabel()
    {
        UILabel* label = fakehierarchy::Make("label", buttonObject)->AddComponent<UILabel>();
        label->set_text(ZSTR("old"));
        return label;
    }
    // The icon shows through the atlas sprite on its own object.
    Quenmoor::UIAtlasSprite* AddIcon()
    {
        GameObject* object = fakehierarchy::Make("icon", buttonObject);
        auto* sprite = object->AddComponent<Quenmoor::UIAtlasSprite>();
        // The sprite is already on the object when Awake is called by hand.
        object->AddComponent<ButtonIcon>()->Awake();
        return sprite;
    }
    // Makes a new callback on each call, bound to this test's screen so that presses counts there.
    ScreenBase::Callback* Press() { return ScreenBase::Callback::Bind<&WiredScreen::Pressed>(screen); }

    WiredScreen* screen = nullptr;
    GameObject* buttonObject = nullptr;
    UIPressButton* button = nullptr;
};

TEST_F(ScreenBaseTest, IconModeOnAButtonWithoutAnIconKeepsItsLabelButStillReplacesTheClickListAndActivatesIt)
{
    UILabel* label = AddLabel();
    // An entry from before, to show that SetupButton replaces the list instead of adding to it.
    button->onClick->Add(zelkor::New<EventDelegate>(Press()));
    buttonObject->SetActive(false);
    screen->SetupButton(button, ZSTR("coin"), ZSTR("OnClose"), ScreenBase::kContentIcon);
    EXPECT_TRUE(fakehierarchy::NodeOf(buttonObject).activeSelf);
    ASSERT_EQ(button->onClick->Count(), 1);
    EXPECT_EQ((*button->onClick)[0]->methodName->ToUtf8(), "OnClose");
    // "coin" would be a sprite name, and with no icon to take it the label must not receive it as
    // text.
    EXPECT_EQ(label->get_text()->ToUtf8(), "old");
    EXPECT_TRUE(fakescene::IsEnabled(label));
}

TEST_F(ScreenBaseTest, TextModeSetsTheLabelAndHidesTheIconAndIconModeShowsTheIconAndDisablesTheLabel)
{
    UILabel* label = AddLabel();
    Quenmoor::UIAtlasSprite* icon = AddIcon();
    ScreenBase::SetupButton(button, ZSTR("Buy"), Press(), ScreenBase::kContentText);
    EXPECT_EQ(label->get_text()->ToUtf8(), "Buy");
    EXPECT_FALSE(fakescene::IsEnabled(icon));
    ScreenBase::SetButtonContent(button, ZSTR("gem"), ScreenBase::kContentIcon);
    EXPECT_TRUE(fakescene::IsEnabled(icon));
    EXPECT_EQ(icon->get_spriteName()->ToUtf8(), "gem");
    EXPECT_FALSE(fakescene::IsEnabled(label));
    // Icon mode only disables the label; its text survives.
    EXPECT_EQ(label->get_text()->ToUtf8(), "Buy");
    // Any other mode only activates.
    buttonObject->SetActive(false);
    // 7 is neither the text nor the icon mode, so "x" reaches neither label nor icon.
    ScreenBase::SetButtonContent(button, ZSTR("x"), 7);
    EXPECT_TRUE(fakehierarchy::NodeOf(buttonObject).activeSelf);
    EXPECT_EQ(label->get_text()->ToUtf8(), "Buy");
}

TEST_F(ScreenBaseTest, ParametersTakeTheValuesAsFarAsBothReach)
{
    // OnBuy takes two parameters, so 7 and 8 are stored and 9 is dropped.
    screen->BindButtonMethod(button, ZSTR("OnBuy"), Ints({7, 8, 9}));
    EventDelegate* entry = (*button->onClick)[0];
    ASSERT_EQ(entry->get_parameters()->Length(), 2);
    EXPECT_EQ(Unbox((*entry->get_parameters())[0]->get_value()), 7);
    EXPECT_EQ(Unbox((*entry->get_parameters())[1]->get_value()), 8);

    screen->BindButtonMethod(button, ZSTR("OnBuy"), Ints({5}));
    // Read again, because the second binding put a new entry in place of the old one.
    entry = (*button->onClick)[0];
    EXPECT_EQ(Unbox((*entry->get_parameters())[0]->get_value()), 5);
    // Only one value was given, so the second parameter stays null. The earlier 8 does not carry
    // over.
    EXPECT_EQ(Unbox((*entry->get_parameters())[1]->get_value()), -1);
    // Null entries, lists and values change nothing.
    ScreenBase::SetCallbackParameters(nullptr, Ints({1}));
    // The null list must leave the 5 in place, not clear it.
    ScreenBase::SetCallbackParameters(entry, nullptr);
    EXPECT_EQ(Unbox((*entry->get_parameters())[0]->get_value()), 5);
}

TEST_F(ScreenBaseTest, BindingReplacesEveryEarlierClickEntryAndNullButtonsAreSkipped)
{
    button->onClick->Add(zelkor::New<EventDelegate>(Press()));
    button->onClick->Add(zelkor::New<EventDelegate>(Press()));
    screen->BindButtonMethod(button, ZSTR("OnClose"), Ints({}));
    ASSERT_EQ(button->onClick->Count(), 1);
    EXPECT_EQ((*button->onClick)[0]->get_target(), screen);
    ScreenBase::BindButtonCallback(button, Press(), Ints({}));
    ASSERT_EQ(button->onClick->Count(), 1);
    // An entry that is not one-shot stays in the list after it runs, so the button can be pressed
    // again.
    EXPECT_FALSE((*button->onClick)[0]->oneShot);
    (*button->onClick)[0]->Execute();
    EXPECT_EQ(screen->presses, 1);

    screen->BindButtonMethod(nullptr, ZSTR("OnClose"), Ints({}));
    ScreenBase::SetupButton(nullptr, ZSTR("x"), Press(), 0);
    ScreenBase::HideButton(nullptr);
    // Hiding also empties the click list, so a button shown again has to be bound again.
    ScreenBase::HideButton(button);
    EXPECT_EQ(button->onClick->Count(), 0);
    EXPECT_FALSE(fakehierarchy::NodeOf(buttonObject).activeSelf);
}

} // namespace
