/*
 * Fills a text prompt and hands the typed line to the pressed button's callback. Show sets the
 * texts, clears the previous fill, wires the two buttons and prepares the input field. Both button
 * handlers end in Answer, and Cancel picks one of the handlers, so every answer hides the popup
 * and reads the text in the same way.
 */
#include "Game/Screens/Popups/TextInputPopup.h"

#include "Game/Screens/Popups/PopupButtons.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Color.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TextInputPopup, "", "TextInputPopup", "Game")
{
    using Quenmoor::TextInputPopup;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(messageLabel, Public);
    ZELKOR_FIELD(textInput, Public);
    ZELKOR_FIELD(firstButton, Public);
    ZELKOR_FIELD(firstCallback, Public).NotSerialized();
    ZELKOR_FIELD(secondButton, Public);
    ZELKOR_FIELD(secondCallback, Public).NotSerialized();
    ZELKOR_FIELD(cancelButtonIndex, Public);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(ResetButtons);
    ZELKOR_METHOD(HideButtons);
    ZELKOR_METHOD(ClearCallbacks);
    ZELKOR_METHOD(RefreshButtonLabels);
    ZELKOR_METHOD(ToKeyboardKind);
    ZELKOR_METHOD(ToValidationKind);
    ZELKOR_METHOD(OnFirstPressed);
    ZELKOR_METHOD(OnSecondPressed);
    ZELKOR_METHOD(Cancel);
    ZELKOR_METHOD(OnInputSubmitted);
}

namespace Quenmoor
{

using System::String;

namespace
{
// The submit entry's method on the popup.
String* SubmitMethodName()
{
    // Show binds the submit entry by this string, so it has to match the method's name and its
    // registration above; renaming one means renaming all.
    return ZSTR("OnInputSubmitted");
}
} // namespace

void TextInputPopup::Ctor()
{
    ScreenBase::Ctor();
    // Makes the back key answer as the second button unless this is set to 0.
    cancelButtonIndex = 1;
}

int32_t TextInputPopup::ToKeyboardKind(int32_t kind)
{
    // Unsigned, so a negative kind is out of range too.
    return static_cast<uint32_t>(kind) < kKeyboardKinds ? kind : 0;
}

int32_t TextInputPopup::ToValidationKind(int32_t kind)
{
    // The same rule with a limit of 6: 5 stays 5, 6 and -1 give 0.
    return static_cast<uint32_t>(kind) < kValidationKinds ? kind : 0;
}

void TextInputPopup::Show(String* title, String* message, String* initialText, String* firstLabel, TextCallback* first,
                          String* secondLabel, TextCallback* second, int32_t keyboardKind, int32_t validationKind)
{
    if (titleLabel)
        titleLabel->set_text(title);
    if (messageLabel)
        messageLabel->set_text(message);
    // Comes before the buttons and callbacks are set, as it hides the former and nulls the latter.
    ResetButtons();
    SetupButton(firstButton.Get(), firstLabel, Callback::Bind<&TextInputPopup::OnFirstPressed>(this), kContentText);
    SetupButton(secondButton.Get(), secondLabel, Callback::Bind<&TextInputPopup::OnSecondPressed>(this), kContentText);
    firstCallback = first;
    secondCallback = second;
    if (UIInput* input = textInput.Get())
    {
        // Both kinds pass through the range checks first, so the cast to CharacterFilter below
        // only receives 0 to 5.
        input->keyboardKind = ToKeyboardKind(keyboardKind);
        input->characterFilter = static_cast<CharacterFilter>(ToValidationKind(validationKind));
        input->set_value(initialText);
        input->editingTextColor = OrvexEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        if (!input->submitCallbacks)
            input->submitCallbacks = EventDelegate::EntryList::New();
        // The list stays with the input between fills. Without the clear, each Show would add one
        // more submit entry; with it the list holds exactly one, and entries added elsewhere are
        // dropped too.
        input->submitCallbacks->Clear();
        input->submitCallbacks->Add(zelkor::New<EventDelegate>(this, SubmitMethodName()));
    }
    RefreshButtonLabels();
}

void TextInputPopup::ResetButtons()
{
    HideButtons();
    ClearCallbacks();
}

void TextInputPopup::HideButtons()
{
    HideButton(firstButton.Get());
    HideButton(secondButton.Get());
}

void TextInputPopup::ClearCallbacks()
{
    firstCallback = nullptr;
    secondCallback = nullptr;
}

void TextInputPopup::RefreshButtonLabels()
{
    MarkButtonLabelChanged(firstButton.Get());
    MarkButtonLabelChanged(secondButton.Get());
}

String* TextInputPopup::EnteredText()
{
    // Reads the label inside the input field. If the input or its label is missing, the callback
    // gets the empty string instead of null.
    UIInput* input = textInput.Get();
    UILabel* label = input ? input->textLabel.Get() : nullptr;
    return label ? label->get_text() : String::Empty();
}

void TextInputPopup::Answer(TextCallback* callback)
{
    // Hides first, so a callback that shows the popup again is not undone. The text is read before
    // the callback starts, so a refill made inside it cannot change what it was given.
    UITools::SetActive(get_gameObject(), false);
    if (callback)
        callback->Invoke(EnteredText());
}

void TextInputPopup::OnFirstPressed()
{
    Answer(firstCallback);
}

void TextInputPopup::OnSecondPressed()
{
    Answer(secondCallback);
}

void TextInputPopup::Cancel()
{
    // Any value other than 0 counts as the second button, so 1, 2 and -1 all behave alike.
    if (cancelButtonIndex != 0)
        OnSecondPressed();
    else
        OnFirstPressed();
}

// Has to exist although it is empty, because the entry added by Show refers to it by name.
// Submitting leaves the popup open and runs neither callback.
void TextInputPopup::OnInputSubmitted() {}

} // namespace Quenmoor
