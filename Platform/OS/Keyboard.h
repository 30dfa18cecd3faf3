#pragma once
// The OS layer's on-screen keyboard: text inputs (a multi-line text view or
// a single-line text field) that raise the keyboard when they become first
// responder, toolbars with Done and Cancel items, and the keyboard's
// notifications (did show, will hide, did change frame) with its end frame
// in window points. The user's side (typing, Done, Return, Cancel, a frame
// change) is driven through the OS controls below: by tests, the headless
// replay and the windowed back end's text input. Main thread only; calls
// are journalled, a secure input's text masked.
#include "Platform/OS/Views.h"

#include <cstdint>
#include <string>
#include <vector>

struct KeyboardRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class TextInput;

// What a text input and its toolbar tell their owner.
class TextInputDelegate
{
public:
    virtual ~TextInputDelegate() = default;
    // Return on a single-line field; answers whether to accept it.
    virtual bool TextFieldShouldReturn(TextInput&) { return true; }
    virtual void TextInputDone() {}
    virtual void TextInputCancel() {}
};

class TextInput : public View
{
public:
    TextInput(bool multiline, float x, float y, float width, float height);
    ~TextInput() override;
    bool IsMultiline() const { return m_Multiline; }
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    // Replaces the whole document by the text (select all, insert).
    void ReplaceAll(const std::string& text);
    void SetPlaceholder(const std::string& text) { m_Placeholder = text; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }
    int32_t keyboardType = 0;
    int32_t autocorrectionType = 0;
    int32_t keyboardAppearance = 0;
    int32_t returnKeyType = 0;
    bool secure = false;
    float fontSize = 0.0f;
    View* accessoryView = nullptr;
    TextInputDelegate* delegate = nullptr;

    // Becoming first responder raises the keyboard; resigning lowers it.
    void BecomeFirstResponder();
    void ResignFirstResponder();
    bool IsFirstResponder() const;

private:
    bool m_Multiline;
    std::string m_Text;
    std::string m_Placeholder;
};

// A bar of items; its Done and Cancel items call the delegate.
class Toolbar : public View
{
public:
    Toolbar(float x, float y, float width, float height) : View(width, height, false) { SetFrame(x, y, width, height); }
    TextInputDelegate* delegate = nullptr;
    // The custom-view item (the text field of the edit strip), or null.
    View* customItem = nullptr;
    void PressDone()
    {
        if (delegate != nullptr)
            delegate->TextInputDone();
    }
    void PressCancel()
    {
        if (delegate != nullptr)
            delegate->TextInputCancel();
    }
};

// Observers of the keyboard's notifications.
class KeyboardObserver
{
public:
    virtual ~KeyboardObserver() = default;
    virtual void KeyboardDidShow(const KeyboardRect& endFrame) = 0;
    virtual void KeyboardWillHide() = 0;
    virtual void KeyboardDidChangeFrame(const KeyboardRect& endFrame) = 0;
};
void AddKeyboardObserver(KeyboardObserver* observer);
void RemoveKeyboardObserver(KeyboardObserver* observer);

// The keyboard's height in points when it rises (at the screen's bottom).
constexpr float kOSKeyboardHeight = 216.0f;
// The status bar's height in points (0 while hidden).
float OSStatusBarHeight();
void OSSetStatusBarHeight(float height);

// Controls: the user types into the first responder (appended), presses
// Done or Cancel on its accessory bar or edit strip, presses Return, or the
// keyboard moves. Each does nothing while no input is first responder.
void OSKeyboardType(const std::string& text);
void OSKeyboardPressDone();
void OSKeyboardCancel();
void OSKeyboardPressReturn();
void OSKeyboardMoveTo(const KeyboardRect& endFrame);
TextInput* OSKeyboardFirstResponder();
// The toolbar whose Done and Cancel the controls press (the first
// responder's accessory view, or the strip registered for it).
void OSKeyboardSetEditStrip(TextInput* input, Toolbar* strip);
std::vector<std::string> OSKeyboardJournal();
void OSResetKeyboard();
