#include "Platform/OS/Keyboard.h"

namespace
{
struct State
{
    KeyboardConfiguration configuration;
    std::string text;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool inputHidden = false;
    std::vector<std::string> journal;
};

State& GetState()
{
    static State state;
    return state;
}

std::string Shown(const std::string& text)
{
    return GetState().configuration.secure ? std::string(text.size(), '*') : text;
}

void Journal(const std::string& line)
{
    GetState().journal.push_back(line);
}
} // namespace

void KeyboardCreate(int32_t type, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& text,
                    const std::string& placeholder)
{
    State& state = GetState();
    state.configuration = KeyboardConfiguration{type, autocorrection, multiline, secure, alert, placeholder};
    state.text = text;
    state.done = false;
    state.canceled = false;
    state.active = true;
    Journal("create type " + std::to_string(type) + " autocorrection " + std::to_string(int(autocorrection)) +
            " multiline " + std::to_string(int(multiline)) + " secure " + std::to_string(int(secure)) + " alert " +
            std::to_string(int(alert)) + " text \"" + Shown(text) + "\" placeholder \"" + placeholder + "\"");
}

void KeyboardShow()
{
    State& state = GetState();
    state.active = true;
    state.done = false;
    state.canceled = false;
    Journal("show");
}

void KeyboardHide()
{
    GetState().active = false;
    Journal("hide");
}

void KeyboardSetText(const std::string& text)
{
    GetState().text = text;
    Journal("set text \"" + Shown(text) + "\"");
}

std::string KeyboardGetText()
{
    return GetState().text;
}

bool KeyboardIsActive()
{
    return GetState().active;
}

bool KeyboardIsDone()
{
    return GetState().done;
}

bool KeyboardWasCanceled()
{
    return GetState().canceled;
}

void KeyboardSetInputHidden(bool hidden)
{
    State& state = GetState();
    state.inputHidden = hidden;
    Journal(std::string("input hidden ") + (hidden ? "1" : "0") + (state.active ? " (applied)" : " (kept)"));
}

bool KeyboardIsInputHidden()
{
    return GetState().inputHidden;
}

void OSKeyboardType(const std::string& text)
{
    State& state = GetState();
    if (!state.active)
        return;
    state.text += text;
    Journal("typed \"" + Shown(text) + "\"");
}

void OSKeyboardPressDone()
{
    State& state = GetState();
    if (!state.active)
        return;
    state.done = true;
    state.active = false;
    Journal("done");
}

void OSKeyboardCancel()
{
    State& state = GetState();
    if (!state.active)
        return;
    state.canceled = true;
    state.active = false;
    Journal("cancel");
}

KeyboardConfiguration OSKeyboardGetConfiguration()
{
    return GetState().configuration;
}

std::vector<std::string> OSKeyboardJournal()
{
    return GetState().journal;
}

void OSResetKeyboard()
{
    GetState() = State{};
}
