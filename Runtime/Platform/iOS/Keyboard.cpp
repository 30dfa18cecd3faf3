#include "Runtime/Platform/iOS/Keyboard.h"

namespace
{
KeyboardBackend* s_Backend = nullptr;
bool s_PendingHidden = false;
bool s_HiddenChanged = false;
bool s_PendingShow = false;
} // namespace

void SetKeyboardBackend(KeyboardBackend* backend)
{
    s_Backend = backend;
}

KeyboardBackend* GetKeyboardBackend()
{
    return s_Backend;
}

void KeyboardCreate(int32_t type, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                    const std::string& placeholder)
{
    if (s_Backend == nullptr)
        return;
    KeyboardParams params;
    params.text = text.c_str();
    params.placeholder = placeholder.c_str();
    params.keyboardType = type;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    s_Backend->setKeyboardParams(params);
}

void KeyboardShow()
{
    if (s_Backend != nullptr)
        s_Backend->show();
}

void KeyboardHide()
{
    if (s_Backend != nullptr)
        s_Backend->hide();
}

void KeyboardSetText(const std::string& text)
{
    if (s_Backend != nullptr)
        s_Backend->setText(text);
}

std::string KeyboardGetText()
{
    return s_Backend != nullptr ? s_Backend->getText() : std::string();
}

bool KeyboardIsActive()
{
    return s_Backend != nullptr && s_Backend->active();
}

bool KeyboardIsDone()
{
    return s_Backend != nullptr && s_Backend->done();
}

bool KeyboardWasCanceled()
{
    return s_Backend != nullptr && s_Backend->canceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    s_PendingHidden = hidden;
    s_HiddenChanged = true;
    if (s_Backend != nullptr && s_Backend->active())
        s_Backend->updateInputHidden();
}

bool KeyboardPendingInputHidden()
{
    return s_PendingHidden;
}

bool TakeInputHiddenChange()
{
    const bool changed = s_HiddenChanged;
    s_HiddenChanged = false;
    return changed;
}

void RequestKeyboardShow()
{
    s_PendingShow = true;
}

void ShowRequestedKeyboard()
{
    if (!s_PendingShow)
        return;
    s_PendingShow = false;
    KeyboardShow();
}

void HideKeyboardForSceneLoad()
{
    KeyboardHide();
}

void ResetKeyboardFunctions()
{
    s_Backend = nullptr;
    s_PendingHidden = false;
    s_HiddenChanged = false;
    s_PendingShow = false;
}
