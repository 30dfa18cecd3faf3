#pragma once
// TextInputPopup: asks the player for a line of text, with a title, a
// message, an input field and two buttons. A press (or the back key) hides
// the popup at once and then hands the field's text to that button's
// callback, so a callback may open the popup again.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

class UIInput;
class UILabel;
class UIPressButton;

class TextInputPopup : public ScreenBase
{
    ZELKOR_CLASS(TextInputPopup, ScreenBase)

    using TextCallback = System::Delegate<void(System::String*)>;

    // Keyboard kinds 0 to 7 and validation kinds 0 to 5 pass; others are 0.
    static constexpr uint32_t kKeyboardKinds = 8;
    static constexpr uint32_t kValidationKinds = 6;

    void Ctor();

    void Show(System::String* title, System::String* message, System::String* initialText, System::String* firstLabel,
              TextCallback* first, System::String* secondLabel, TextCallback* second, int32_t keyboardKind,
              int32_t validationKind);
    // Both buttons hidden, both callbacks none.
    void ResetButtons();
    void HideButtons();
    void ClearCallbacks();
    void RefreshButtonLabels();
    static int32_t ToKeyboardKind(int32_t kind);
    static int32_t ToValidationKind(int32_t kind);

    void OnFirstPressed();
    void OnSecondPressed();
    // The back key: the second button unless cancelButtonIndex is 0.
    virtual void Cancel();
    // The field's submit entry (the keyboard's return key): nothing of its
    // own, the buttons answer.
    void OnInputSubmitted();

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> messageLabel;
    zelkor::EngineRef<UIInput> textInput;
    zelkor::EngineRef<UIPressButton> firstButton;
    TextCallback* firstCallback;
    zelkor::EngineRef<UIPressButton> secondButton;
    TextCallback* secondCallback;
    int32_t cancelButtonIndex;

private:
    void Answer(TextCallback* callback);
    System::String* EnteredText();
};

} // namespace Quenmoor
