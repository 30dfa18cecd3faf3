#pragma once
// MessagePopup: the game's modal message box, a title, a message and one
// button or two. A press runs the caller's callback one frame later, after
// the popup has hidden itself (when hideOnPress is set), so a callback may
// open the popup again. The game UI manager holds two of them.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class UILabel;
class UIPressButton;

class MessagePopup : public ScreenBase
{
    ZELKOR_CLASS(MessagePopup, ScreenBase)

    // What Cancel runs: the left, right or single button's callback.
    static constexpr int32_t kCancelLeft = 0;
    static constexpr int32_t kCancelRight = 1;
    static constexpr int32_t kCancelSingle = 2;

    void Ctor();

    // Filling; the caller activates the popup first. A refill drops the
    // callbacks it replaces: they never run.
    void Show(System::String* title, System::String* message, System::String* buttonLabel, Callback* callback,
              bool hide);
    void ShowChoice(System::String* title, System::String* message, System::String* leftLabel, Callback* left,
                    System::String* rightLabel, Callback* right, bool hide);
    void ShowTextOnly(System::String* title, System::String* message);
    // The three buttons hidden, the three callbacks none.
    void ResetButtons();

    void HideButtons();
    void ClearCallbacks();
    void RefreshButtonLabels();

    void OnSinglePressed();
    void OnLeftPressed();
    void OnRightPressed();
    // The back key: the callback cancelButtonIndex names, as its press.
    virtual void Cancel();
    void Dismiss();

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> messageLabel;
    zelkor::EngineRef<UIPressButton> singleButton;
    Callback* singleCallback;
    zelkor::EngineRef<UIPressButton> leftButton;
    Callback* leftCallback;
    zelkor::EngineRef<UIPressButton> rightButton;
    Callback* rightCallback;
    int32_t cancelButtonIndex;
    bool hideOnPress;
    // Set by the press a hiding fill answers; the next fill clears it.
    bool pressTaken;

private:
    void SetTexts(System::String* title, System::String* message);
    void Press(Callback* callback);
    static System::Collections::IEnumerator* CloseAfterFrame(MessagePopup* popup, Callback* callback);
};

} // namespace Quenmoor
