/*
 * Fills the popup and answers its presses. The fills share one path: texts, then ResetButtons,
 * then the buttons and callbacks that the fill needs, then the label refresh. The button handlers
 * and Cancel meet in Press, which decides whether a press counts and starts the CloseAfterFrame
 * coroutine. hideOnPress and pressTaken are the state that fills and presses share.
 */
#include "Game/Screens/Popups/MessagePopup.h"

#include "Game/Screens/Popups/PopupButtons.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MessagePopup, "", "MessagePopup", "Game")
{
    using Quenmoor::MessagePopup;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(messageLabel, Public);
    ZELKOR_FIELD(singleButton, Public);
    // Callbacks belong to one fill at run time, so they are kept out of the serialized data.
    ZELKOR_FIELD(singleCallback, Public).NotSerialized();
    ZELKOR_FIELD(leftButton, Public);
    ZELKOR_FIELD(leftCallback, Public).NotSerialized();
    ZELKOR_FIELD(rightButton, Public);
    ZELKOR_FIELD(rightCallback, Public).NotSerialized();
    ZELKOR_FIELD(cancelButtonIndex, Public);
    ZELKOR_FIELD(hideOnPress, Public);
    ZELKOR_FIELD(pressTaken, Private).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(ShowChoice);
    ZELKOR_METHOD(ShowTextOnly);
    ZELKOR_METHOD(ResetButtons);
    ZELKOR_METHOD(HideButtons);
    ZELKOR_METHOD(ClearCallbacks);
    ZELKOR_METHOD(RefreshButtonLabels);
    ZELKOR_METHOD(OnSinglePressed);
    ZELKOR_METHOD(OnLeftPressed);
    ZELKOR_METHOD(OnRightPressed);
    ZELKOR_METHOD(Cancel);
    ZELKOR_METHOD(Dismiss);
}

namespace Quenmoor
{

using System::String;

void MessagePopup::Ctor()
{
    ScreenBase::Ctor();
    // With this default Cancel acts as the single button; a popup that shows a choice needs
    // kCancelLeft or kCancelRight here for the back key to run a callback.
    cancelButtonIndex = kCancelSingle;
    hideOnPress = true;
}

void MessagePopup::SetTexts(String* title, String* message)
{
    if (titleLabel)
        titleLabel->set_text(title);
    if (messageLabel)
        messageLabel->set_text(message);
}

void MessagePopup::Show(String* title, String* message, String* buttonLabel, Callback* callback, bool hide)
{
    hideOnPress = hide;
    SetTexts(title, message);
    // Has to come before singleCallback is stored, because it clears all three callbacks, and
    // before SetupButton, because it hides the buttons.
    ResetButtons();
    SetupButton(singleButton.Get(), buttonLabel, Callback::Bind<&MessagePopup::OnSinglePressed>(this), kContentText);
    singleCallback = callback;
    RefreshButtonLabels();
}

void MessagePopup::ShowChoice(String* title, String* message, String* leftLabel, Callback* left, String* rightLabel,
                              Callback* right, bool hide)
{
    hideOnPress = hide;
    SetTexts(title, message);
    ResetButtons();
    SetupButton(leftButton.Get(), leftLabel, Callback::Bind<&MessagePopup::OnLeftPressed>(this), kContentText);
    SetupButton(rightButton.Get(), rightLabel, Callback::Bind<&MessagePopup::OnRightPressed>(this), kContentText);
    // Null is accepted for either side: that press still goes through Press, and CloseAfterFrame
    // skips the call.
    leftCallback = left;
    rightCallback = right;
    RefreshButtonLabels();
}

void MessagePopup::ShowTextOnly(String* title, String* message)
{
    SetTexts(title, message);
    // No button or callback is left after this, yet Cancel can still close the popup when
    // hideOnPress is set, since Press accepts null.
    ResetButtons();
    RefreshButtonLabels();
}

void MessagePopup::ResetButtons()
{
    HideButtons();
    ClearCallbacks();
    // Every fill starts here: the new content answers a press again.
    pressTaken = false;
}

void MessagePopup::HideButtons()
{
    HideButton(singleButton.Get());
    HideButton(leftButton.Get());
    HideButton(rightButton.Get());
}

void MessagePopup::ClearCallbacks()
{
    leftCallback = nullptr;
    rightCallback = nullptr;
    singleCallback = nullptr;
}

void MessagePopup::RefreshButtonLabels()
{
    MarkButtonLabelChanged(leftButton.Get());
    MarkButtonLabelChanged(singleButton.Get());
    MarkButtonLabelChanged(rightButton.Get());
}

void MessagePopup::OnSinglePressed()
{
    Press(singleCallback);
}

void MessagePopup::OnLeftPressed()
{
    Press(leftCallback);
}

void MessagePopup::OnRightPressed()
{
    Press(rightCallback);
}

void MessagePopup::Cancel()
{
    // Goes by the index alone, not by which buttons show. After ShowChoice with index 2,
    // singleCallback is null, so the popup hides (if hideOnPress is set) and nothing is called. An
    // index such as 5 does nothing at all.
    switch (cancelButtonIndex)
    {
    case kCancelLeft:
        Press(leftCallback);
        break;
    case kCancelRight:
        Press(rightCallback);
        break;
    case kCancelSingle:
        Press(singleCallback);
        break;
    default:
        break;
    }
}

void MessagePopup::Press(Callback* callback)
{
    // A popup that hides on a press answers one press per fill: a second tap
    // (or the back key) in the frame before it hides would run the callback
    // twice, and a confirmation would spend twice.
    if (hideOnPress)
    {
        if (pressTaken)
        {
            Dravik::DravikLog::LogInfo(ZSTR("MessagePopup"), ZSTR("A second press before the popup hid was dropped"));
            return;
        }
        pressTaken = true;
    }
    // Without hideOnPress every press gets here and starts its own coroutine, so the callback runs
    // once for each press.
    StartCoroutine(CloseAfterFrame(this, callback));
}

System::Collections::IEnumerator* MessagePopup::CloseAfterFrame(MessagePopup* popup, Callback* callback)
{
    co_yield nullptr;
    // In the opposite order, a callback that reopens this same popup would have it hidden again
    // straight afterwards.
    if (popup->hideOnPress)
        UITools::SetActive(popup->get_gameObject(), false);
    if (callback)
        callback->Invoke();
}

void MessagePopup::Dismiss()
{
    // Closes at once and runs no callback; a popup filled with hide set to false stays open.
    if (hideOnPress)
        UITools::SetActive(get_gameObject(), false);
}

} // namespace Quenmoor
