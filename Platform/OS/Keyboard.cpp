/*
 * Holds the keyboard's state in one shared place: which input is first responder, who observes,
 * which strips are registered, and a journal of calls. Becoming or resigning first responder
 * changes that state and tells the observers. The OS controls then act on whichever input is first
 * responder at that moment, so they need one to have been made first. Text goes in through
 * ReplaceAll, Done and Cancel through the toolbar found for the input.
 */
#include "Platform/OS/Keyboard.h"

#include "Platform/OS/Screen.h"

#include <algorithm>
#include <map>

namespace
{
struct State
{
    TextInput* firstResponder = nullptr;
    std::vector<KeyboardObserver*> observers;
    // Keyed by the input's address, so an entry must not outlive its input; the destructor erases
    // it.
    std::map<const TextInput*, Toolbar*> strips;
    std::vector<std::string> journal;
    float statusBarHeight = 20.0f;
};

State& GetState()
{
    // Kept past exit: inputs made at any time may unregister from it.
    static State* state = new State;
    return *state;
}

// Masks by byte, not by character: a secure "abc" is journalled as "***", and a letter of two
// UTF-8 bytes gives two stars.
std::string Shown(const TextInput& input, const std::string& text)
{
    return input.secure ? std::string(text.size(), '*') : text;
}

void Journal(const std::string& line)
{
    GetState().journal.push_back(line);
}

KeyboardRect RisenFrame()
{
    const Screen* screen = Screen::MainScreen();
    const ScreenBounds bounds = screen != nullptr ? screen->GetBounds() : ScreenBounds{};
    // The keyboard sits on the bottom edge: on a screen 480 points high, y is 480 - 216 = 264.
    return KeyboardRect{0.0f, bounds.height - kOSKeyboardHeight, bounds.width, kOSKeyboardHeight};
}

template <class Call> void Notify(Call call)
{
    // A copy: an observer may go away while it is told.
    const std::vector<KeyboardObserver*> observers = GetState().observers;
    for (KeyboardObserver* observer : observers)
        call(*observer);
}

// A registered strip wins over the accessory view. The cast gives null when that view is absent or
// is no Toolbar, and Done and Cancel then do nothing, not even journal.
Toolbar* StripOf(TextInput* input)
{
    if (input == nullptr)
        return nullptr;
    const auto found = GetState().strips.find(input);
    if (found != GetState().strips.end())
        return found->second;
    return dynamic_cast<Toolbar*>(input->accessoryView);
}
} // namespace

TextInput::TextInput(bool multiline, float x, float y, float width, float height)
    : View(width, height, false), m_Multiline(multiline)
{
    SetFrame(x, y, width, height);
}

TextInput::~TextInput()
{
    // The shared state holds plain pointers to this input, so both must go before its memory does.
    State& state = GetState();
    if (state.firstResponder == this)
        state.firstResponder = nullptr;
    state.strips.erase(this);
}

void TextInput::SetText(const std::string& text)
{
    m_Text = text;
    Journal("set text \"" + Shown(*this, text) + "\"");
}

void TextInput::ReplaceAll(const std::string& text)
{
    m_Text = text;
    Journal("replace all \"" + Shown(*this, text) + "\"");
}

void TextInput::BecomeFirstResponder()
{
    State& state = GetState();
    if (state.firstResponder == this)
        return;
    // The old input resigns before the new one is recorded, so observers hear the hide before the
    // show.
    if (state.firstResponder != nullptr)
        state.firstResponder->ResignFirstResponder();
    state.firstResponder = this;
    Journal(std::string("show keyboard type ") + std::to_string(keyboardType) + (m_Multiline ? " multiline" : ""));
    const KeyboardRect frame = RisenFrame();
    Notify([&](KeyboardObserver& observer) { observer.KeyboardDidShow(frame); });
}

void TextInput::ResignFirstResponder()
{
    State& state = GetState();
    if (state.firstResponder != this)
        return;
    Journal("hide keyboard");
    // Observers are told while this input is still first responder, so IsFirstResponder() answers
    // true inside KeyboardWillHide.
    Notify([](KeyboardObserver& observer) { observer.KeyboardWillHide(); });
    state.firstResponder = nullptr;
}

bool TextInput::IsFirstResponder() const
{
    return GetState().firstResponder == this;
}

void AddKeyboardObserver(KeyboardObserver* observer)
{
    std::vector<KeyboardObserver*>& observers = GetState().observers;
    if (observer != nullptr && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void RemoveKeyboardObserver(KeyboardObserver* observer)
{
    std::erase(GetState().observers, observer);
}

float OSStatusBarHeight()
{
    return GetState().statusBarHeight;
}

void OSSetStatusBarHeight(float height)
{
    GetState().statusBarHeight = height;
}

void OSKeyboardType(const std::string& text)
{
    TextInput* input = GetState().firstResponder;
    if (input == nullptr)
        return;
    Journal("typed \"" + Shown(*input, text) + "\"");
    // ReplaceAll journals too, so typing leaves two lines: the typed part, then the whole new
    // text.
    input->ReplaceAll(input->GetText() + text);
}

void OSKeyboardPressDone()
{
    if (Toolbar* strip = StripOf(GetState().firstResponder))
    {
        Journal("done");
        strip->PressDone();
    }
}

void OSKeyboardCancel()
{
    if (Toolbar* strip = StripOf(GetState().firstResponder))
    {
        Journal("cancel");
        strip->PressCancel();
    }
}

void OSKeyboardPressReturn()
{
    TextInput* input = GetState().firstResponder;
    if (input == nullptr)
        return;
    Journal("return");
    if (input->IsMultiline())
        input->ReplaceAll(input->GetText() + "\n");
    else if (input->delegate != nullptr)
        input->delegate->TextFieldShouldReturn(*input);
}

void OSKeyboardMoveTo(const KeyboardRect& endFrame)
{
    if (GetState().firstResponder == nullptr)
        return;
    Notify([&](KeyboardObserver& observer) { observer.KeyboardDidChangeFrame(endFrame); });
}

TextInput* OSKeyboardFirstResponder()
{
    return GetState().firstResponder;
}

void OSKeyboardSetEditStrip(TextInput* input, Toolbar* strip)
{
    if (input != nullptr)
        GetState().strips[input] = strip;
}

std::vector<std::string> OSKeyboardJournal()
{
    return GetState().journal;
}

void OSResetKeyboard()
{
    // Observers and registered strips stay as they are, and no hide notification is sent.
    State& state = GetState();
    state.firstResponder = nullptr;
    state.journal.clear();
    state.statusBarHeight = 20.0f;
}
