#pragma once
// OrvexEngine.Event: the script handle of one native GUI input event (every
// value lives in the native event, reached through internal calls), with the
// current and the master event, key descriptions ("^a", "#f1") parsed into
// key events, and value equality over type, modifiers and key or position.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <cstdint>

namespace System
{
class String;
namespace Collections::Generic
{
template <class K, class V> class Dictionary;
}
} // namespace System

namespace OrvexEngine
{

enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

// The engine's key codes (the input manager's numbering). The codes between
// the listed ones (Alpha1, B, F2, Keypad1, Mouse1, ...) are named from ranges
// at registration.
enum class KeyCode : int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote = 34,
    Hash = 35,
    Dollar = 36,
    Ampersand = 38,
    Quote = 39,
    LeftParen = 40,
    RightParen = 41,
    Asterisk = 42,
    Plus = 43,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Colon = 58,
    Semicolon = 59,
    Less = 60,
    Equals = 61,
    Greater = 62,
    Question = 63,
    At = 64,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    Caret = 94,
    Underscore = 95,
    BackQuote = 96,
    A = 97,
    Z = 122,
    Delete = 127,
    Keypad0 = 256,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F15 = 296,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse6 = 329,
};

class Event final : public System::Object
{
    ZELKOR_CLASS(Event, System::Object)

    void Ctor();
    // A null other raises ArgumentException.
    void Ctor(Event* other);
    // Wraps a native event someone else owns: it is not freed with this one.
    void Ctor(void* nativeEventPtr);
    void Finalize() override;

    static Event* get_current() { return s_Current; }
    // Null makes the master event current; with no master event either,
    // NullReferenceException.
    static void set_current(Event* value);
    // Called by the engine by name.
    static void Internal_MakeMasterEventCurrent();

    EventType get_type();
    void set_type(EventType value);
    EventType get_rawType();
    EventType GetTypeForControl(int32_t controlID);
    bool get_isKeyEvent();
    bool get_isMouseEvent();

    Vector2 get_mousePosition();
    void set_mousePosition(Vector2 value);
    Vector2 get_delta();
    void set_delta(Vector2 value);
    Ray get_pointerRay() { return Ray(Vector3(0, 1, 0), Vector3(0, 1, 0)); }
    void set_pointerRay(Ray) {}

    int32_t get_button();
    void set_button(int32_t value);
    EventModifiers get_modifiers();
    void set_modifiers(EventModifiers value);
    float get_pressure();
    void set_pressure(float value);
    int32_t get_clickCount();
    void set_clickCount(int32_t value);
    char16_t get_character();
    void set_character(char16_t value);
    System::String* get_commandName();
    void set_commandName(System::String* value);
    KeyCode get_keyCode();
    void set_keyCode(KeyCode value);

    bool get_hasModifier1() { return HasModifier(1); }
    void set_hasModifier1(bool value) { SetModifier(1, value); }
    bool get_hasModifier2() { return HasModifier(2); }
    void set_hasModifier2(bool value) { SetModifier(2, value); }
    bool get_hasModifier4() { return HasModifier(4); }
    void set_hasModifier4(bool value) { SetModifier(4, value); }
    bool get_hasModifier8() { return HasModifier(8); }
    void set_hasModifier8(bool value) { SetModifier(8, value); }
    bool get_hasModifier16() { return HasModifier(16); }
    void set_hasModifier16(bool value) { SetModifier(16, value); }
    bool get_hasModifier32() { return HasModifier(32); }
    void set_hasModifier32(bool value) { SetModifier(32, value); }
    bool get_hasModifier64() { return HasModifier(64); }

    void Use();
    static bool PopEvent(Event* outEvent);
    static int32_t GetEventCount();

    // Prefix characters ^ (control), # (shift), % (command), & (alt), then a
    // key name; an unknown name raises ArgumentException.
    static Event* FromKeyDescription(System::String* description);

    bool Equals(System::Object* obj) override;
    int32_t GetHashCode() override;
    System::String* ToString() override;

    // An event never crosses to native code by value: always raises
    // NotSupportedException.
    static void MarshalByValue(Event* value);

    void* nativeEvent;
    // Made by Init or InitCopy: the finaliser frees the native event.
    bool ownsNativeEvent;

    static Event* s_Current;
    static Event* masterEvent;
    static System::Collections::Generic::Dictionary<System::String*, int32_t>* keyNameTable;

    static constexpr const char* kMarshalFailure =
        "Cannot marshal field 's_Current' of type 'Event': Reference type field marshaling is not supported.";

private:
    void Init();
    void InitCopy(Event* other);
    void InitPtr(void* ptr);
    void Cleanup();
    static void Internal_SetNativeEvent(void* ptr);
    bool HasModifier(int32_t bit) { return (int32_t(get_modifiers()) & bit) != 0; }
    void SetModifier(int32_t bit, bool value);
    static void ApplyKeyNameEntry(Event* event, int32_t entry);
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::EventType);
ZELKOR_ENUM(OrvexEngine::EventModifiers);
ZELKOR_ENUM(OrvexEngine::KeyCode);
