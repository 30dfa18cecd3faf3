#pragma once
// The numbered error messages: the table from code to message text, read from
// a shipped text resource at start-up, and the popups that show a numbered
// message through the registry's UI manager. Callers everywhere pass fixed
// codes; a code without a line shows with the generic text.
#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

class ErrorPopup final : public System::Object
{
    ZELKOR_CLASS(ErrorPopup, System::Object)

    static constexpr const char* kMessageResourceName = "error_messages";
    static constexpr const char* kMessageSeparator = "|";
    static constexpr const char* kEscapedLineBreak = "\\n";
    static constexpr const char* kLineBreak = "\n";
    static constexpr const char* kErrorTitle = "Error";
    static constexpr const char* kErrorTextFormat = "Error {0}: {1}";
    static constexpr const char* kOkButtonLabel = "OK";
    static constexpr const char* kGenericMessage = "Something went wrong. Please try again later.";

    // Reads the resource into the table; adds to and overwrites what is
    // there, never clears it. A missing, non-text or empty resource changes
    // nothing.
    static void LoadMessages();
    // The same reading over a text (what LoadMessages does with the
    // resource's text).
    static void ReadMessages(System::String* text);

    // One-button popup with the code's message; the callback runs on the
    // button (null: none).
    static void ShowForCode(int32_t code, System::Object* callback = nullptr);
    // The code's message formatted with the argument as its one argument.
    static void ShowForCodeWithArgument(int32_t code, System::Object* argument, System::Object* callback = nullptr);
    // The text of ShowForCode as a notice without buttons.
    static void ShowNoticeForCode(int32_t code);

    // The text a popup for the code shows (with the argument when
    // withArgument): never fails; a code without a message, or a message
    // whose placeholders do not fit, shows the generic text.
    static System::String* TextForCode(int32_t code, System::Object* argument, bool withArgument);
    // The table's message for the code; null when it has none.
    static System::String* FindMessage(int32_t code);
    static int32_t MessageCount();
    static void ResetForTests();
};

} // namespace Quenmoor
