#pragma once
// The one on-screen keyboard. Opening configures it (type, the four options,
// text, placeholder) and shows it; the user types into it and closes it
// with done or cancel, which the tests (and the windowed back end's keys)
// drive through the controls below. Every call is written to a journal
// tests read; a secure keyboard's text is masked there. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

struct KeyboardConfiguration
{
    int32_t type = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
};

// Configures the keyboard, takes the text and shows it; done and cancelled
// start over.
void KeyboardCreate(int32_t type, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                    const std::string& placeholder);
void KeyboardShow();
void KeyboardHide();
void KeyboardSetText(const std::string& text);
// UTF-8.
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Whether the input field above the keyboard is hidden; applied at once
// when the keyboard is showing, kept for the next showing otherwise.
void KeyboardSetInputHidden(bool hidden);
bool KeyboardIsInputHidden();

// Controls: the user types (appended to the text), finishes (done), or
// cancels; each does nothing while the keyboard is not showing.
void OSKeyboardType(const std::string& text);
void OSKeyboardPressDone();
void OSKeyboardCancel();
KeyboardConfiguration OSKeyboardGetConfiguration();
std::vector<std::string> OSKeyboardJournal();
void OSResetKeyboard();
