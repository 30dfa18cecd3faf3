#pragma once
// The engine's side of the on-screen keyboard: plain functions over the
// shell's keyboard object (Classes/UI/KeyboardDelegate), which installs
// itself when it is made. Before that every function does nothing or
// answers false. A script's opening shows the keyboard at the next frame.
// Main thread only.
#include <cstdint>
#include <string>

struct KeyboardParams
{
    const char* text = nullptr; // UTF-8 or null
    const char* placeholder = "";
    int32_t keyboardType = 0;
    int32_t autocorrectionType = 0;
    int32_t keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

// What the shell's keyboard offers the functions below.
class KeyboardBackend
{
public:
    virtual ~KeyboardBackend() = default;
    virtual void setKeyboardParams(const KeyboardParams& params) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual std::string getText() const = 0;
    virtual bool active() const = 0;
    virtual bool done() const = 0;
    virtual bool canceled() const = 0;
    virtual void updateInputHidden() = 0;
};
// The shell's keyboard (null: none yet, or gone).
void SetKeyboardBackend(KeyboardBackend* backend);
KeyboardBackend* GetKeyboardBackend();

void KeyboardCreate(int32_t type, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                    const std::string& placeholder);
void KeyboardShow();
void KeyboardHide();
void KeyboardSetText(const std::string& text);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Kept as pending (the next opening applies it) and applied at once while
// a keyboard is open.
void KeyboardSetInputHidden(bool hidden);
// The pending input-hidden value; TakeInputHiddenChange answers whether it
// changed since the last call and clears the mark.
bool KeyboardPendingInputHidden();
bool TakeInputHiddenChange();

// A script's opening: shown by ShowRequestedKeyboard before the next frame.
void RequestKeyboardShow();
void ShowRequestedKeyboard();
// Loading a scene in place of the current ones closes the keyboard.
void HideKeyboardForSceneLoad();
// Tests: no backend, nothing pending.
void ResetKeyboardFunctions();
