#pragma once
// The shell's one on-screen keyboard: a hidden multi-line text view, a
// single-line text field and two toolbars (Done, Cancel). Opening sets the
// request's input up; showing makes its input first responder (which
// raises the keyboard) and keeps an edit strip above the keyboard; the
// keyboard's notifications give its area. The engine reaches it through
// Runtime/Platform/iOS/Keyboard.h. Main thread only.
#include "Platform/OS/Keyboard.h"
#include "Runtime/Platform/iOS/Keyboard.h"

#include <memory>
#include <string>

class KeyboardDelegate final : public KeyboardBackend, public TextInputDelegate, public KeyboardObserver
{
public:
    // Makes the singleton; a second call reports an error and keeps it.
    static void Initialize();
    static KeyboardDelegate* Instance();
    // Tests and the shell's end: the singleton goes.
    static void Destroy();
    static void StartReorientation();
    static void FinishReorientation();

    KeyboardDelegate();
    ~KeyboardDelegate() override;

    void setKeyboardParams(const KeyboardParams& params) override;
    void show() override { showUI(); }
    void hide() override;
    void setText(const std::string& text) override;
    std::string getText() const override;
    bool active() const override { return _active; }
    bool done() const override { return _done; }
    bool canceled() const override { return _canceled; }
    void updateInputHidden() override;

    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void shouldHideInput(bool hide);
    void positionInput(const KeyboardRect& rect, float x, float y);
    KeyboardRect queryArea() const;

    bool TextFieldShouldReturn(TextInput&) override;
    void TextInputDone() override { hide(); }
    void TextInputCancel() override;
    void KeyboardDidShow(const KeyboardRect& endFrame) override;
    void KeyboardWillHide() override { systemHideKeyboard(); }
    void KeyboardDidChangeFrame(const KeyboardRect& endFrame) override;

    // The views, for tests and the shell.
    TextInput& textView() { return *_textView; }
    TextInput& textField() { return *_textField; }
    Toolbar& viewToolbar() { return *_viewToolbar; }
    Toolbar& fieldToolbar() { return *_fieldToolbar; }
    View* editView() const { return _editView; }
    View* inputView() const { return _inputView; }
    bool inputHidden() const { return _inputHidden; }
    bool multiline() const { return _multiline; }

private:
    KeyboardRect ToMainView(const KeyboardRect& rect) const;

    std::unique_ptr<TextInput> _textView;
    std::unique_ptr<TextInput> _textField;
    std::unique_ptr<Toolbar> _viewToolbar;
    std::unique_ptr<Toolbar> _fieldToolbar;
    TextInput* _inputView = nullptr;
    View* _editView = nullptr;
    KeyboardRect _area;
    std::string initialText;
    int32_t keyboardType = 0;
    bool _multiline = false;
    bool _inputHidden = false;
    bool _active = false;
    bool _done = false;
    bool _canceled = false;
    bool _rotating = false;
    bool _editShown = false;
};

// The main view's points: the keyboard places its strip in them (set by
// the engine view).
void SetKeyboardMainView(View* view);
