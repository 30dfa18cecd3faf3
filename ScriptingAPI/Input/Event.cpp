/*
 * Registers the event enums and the Event class with the script runtime and implements Event as a
 * thin handle over a native event. Property reads and writes go straight to the native event
 * through internal calls looked up by name, so the handle itself holds just a pointer and an
 * ownership flag. The constructors decide that flag and the finaliser acts on it. The current
 * event is kept both in a static and on the native side, and the code that changes one must tell
 * the other. Key descriptions are parsed into fresh KeyDown events by prefix characters, then a
 * name table, then single characters, then key-code names.
 */
#include "ScriptingAPI/Input/Event.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <string>
#include <utility>
#include <vector>

ZELKOR_REGISTER_ENUM(OrvexEngine::EventType, "OrvexEngine", "EventType", "OrvexEngine")
{
    using OrvexEngine::EventType;
    // All 17 enumerators, 0 to 16, are listed by hand; a new one needs a line here as well as in
    // the enum.
    b.Value("MouseDown", EventType::MouseDown)
        .Value("MouseUp", EventType::MouseUp)
        .Value("MouseMove", EventType::MouseMove)
        .Value("MouseDrag", EventType::MouseDrag)
        .Value("KeyDown", EventType::KeyDown)
        .Value("KeyUp", EventType::KeyUp)
        .Value("ScrollWheel", EventType::ScrollWheel)
        .Value("Repaint", EventType::Repaint)
        .Value("Layout", EventType::Layout)
        .Value("DragUpdated", EventType::DragUpdated)
        .Value("DragPerform", EventType::DragPerform)
        .Value("Ignore", EventType::Ignore)
        .Value("Used", EventType::Used)
        .Value("ValidateCommand", EventType::ValidateCommand)
        .Value("ExecuteCommand", EventType::ExecuteCommand)
        .Value("DragExited", EventType::DragExited)
        .Value("ContextClick", EventType::ContextClick);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::EventModifiers, "OrvexEngine", "EventModifiers", "OrvexEngine")
{
    using OrvexEngine::EventModifiers;
    // Apart from None the values are single bits, so a set of modifiers is their OR: Shift with
    // Control is 1 | 2 = 3.
    b.Value("None", EventModifiers::None)
        .Value("Shift", EventModifiers::Shift)
        .Value("Control", EventModifiers::Control)
        .Value("Alt", EventModifiers::Alt)
        .Value("Command", EventModifiers::Command)
        .Value("Numeric", EventModifiers::Numeric)
        .Value("CapsLock", EventModifiers::CapsLock)
        .Value("FunctionKey", EventModifiers::FunctionKey);
}

namespace
{
using OrvexEngine::KeyCode;

// One key code whose name is spelled out, for codes that no entry of kKeyRanges covers.
struct KeyName
{
    const char* name;
    KeyCode code;
};
// Digits, letters, keypad digits, function keys and mouse buttons are left out because kKeyRanges
// generates them; a key listed in both tables would be registered twice.
const KeyName kKeyNames[] = {
    {"None", KeyCode::None},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Clear", KeyCode::Clear},
    {"Return", KeyCode::Return},
    {"Pause", KeyCode::Pause},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Exclaim", KeyCode::Exclaim},
    {"DoubleQuote", KeyCode::DoubleQuote},
    {"Hash", KeyCode::Hash},
    {"Dollar", KeyCode::Dollar},
    {"Ampersand", KeyCode::Ampersand},
    {"Quote", KeyCode::Quote},
    {"LeftParen", KeyCode::LeftParen},
    {"RightParen", KeyCode::RightParen},
    {"Asterisk", KeyCode::Asterisk},
    {"Plus", KeyCode::Plus},
    {"Comma", KeyCode::Comma},
    {"Minus", KeyCode::Minus},
    {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash},
    {"Colon", KeyCode::Colon},
    {"Semicolon", KeyCode::Semicolon},
    {"Less", KeyCode::Less},
    {"Equals", KeyCode::Equals},
    {"Greater", KeyCode::Greater},
    {"Question", KeyCode::Question},
    {"At", KeyCode::At},
    {"LeftBracket", KeyCode::LeftBracket},
    {"Backslash", KeyCode::Backslash},
    {"RightBracket", KeyCode::RightBracket},
    {"Caret", KeyCode::Caret},
    {"Underscore", KeyCode::Underscore},
    {"BackQuote", KeyCode::BackQuote},
    {"Delete", KeyCode::Delete},
    {"KeypadPeriod", KeyCode::KeypadPeriod},
    {"KeypadDivide", KeyCode::KeypadDivide},
    {"KeypadMultiply", KeyCode::KeypadMultiply},
    {"KeypadMinus", KeyCode::KeypadMinus},
    {"KeypadPlus", KeyCode::KeypadPlus},
    {"KeypadEnter", KeyCode::KeypadEnter},
    {"KeypadEquals", KeyCode::KeypadEquals},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"Numlock", KeyCode::Numlock},
    {"CapsLock", KeyCode::CapsLock},
    {"ScrollLock", KeyCode::ScrollLock},
    {"RightShift", KeyCode::RightShift},
    {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl},
    {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt},
    {"LeftAlt", KeyCode::LeftAlt},
};

// A run of consecutive key codes whose names differ just by a number or a letter.
struct KeyRange
{
    // Ignored for the letter range, whose names are built from the letter alone.
    const char* prefix;
    // Code of the first key; the key at offset i gets first + i.
    int32_t first;
    int32_t count;
    int32_t firstNumber; // -1: letters
};
// The "F" row starts numbering at 1, so 282 becomes "F1" and the last of its 15 keys, 282 + 14 =
// 296, becomes "F15". The letter row gives "A" for 97 up to "Z" for 122: upper-case names on
// lower-case character codes.
const KeyRange kKeyRanges[] = {
    {"Alpha", 48, 10, 0}, {"", 97, 26, -1}, {"Keypad", 256, 10, 0}, {"F", 282, 15, 1}, {"Mouse", 323, 7, 0},
};

// The enum's names are built once: ranges need owned text.
const std::vector<std::pair<std::string, int32_t>>& AllKeyNames()
{
    // Initialised on the first call and kept until the program ends, so references to it and the
    // c_str() pointers of its strings stay usable after the call.
    static const std::vector<std::pair<std::string, int32_t>> s_Names = []
    {
        std::vector<std::pair<std::string, int32_t>> names;
        for (const KeyName& key : kKeyNames)
            names.emplace_back(key.name, int32_t(key.code));
        // Range names follow the spelled-out ones, so the list is not sorted by code. That does no
        // harm to its users, which walk it from front to back.
        for (const KeyRange& range : kKeyRanges)
            for (int32_t i = 0; i < range.count; ++i)
                names.emplace_back(range.firstNumber < 0 ? std::string(1, char('A' + i))
                                                         : range.prefix + std::to_string(range.firstNumber + i),
                                   range.first + i);
        return names;
    }();
    return s_Names;
}
} // namespace

ZELKOR_REGISTER_ENUM(OrvexEngine::KeyCode, "OrvexEngine", "KeyCode", "OrvexEngine")
{
    // Registers from the same list that FromKeyDescription searches, so the registered names and
    // the names accepted in descriptions cannot drift apart.
    for (const auto& [name, code] : AllKeyNames())
        b.Value(name.c_str(), OrvexEngine::KeyCode(code));
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Event, "OrvexEngine", "Event", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(nativeEvent, Private);
    // Ownership belongs to this one handle, so the flag is kept out of serialized data.
    ZELKOR_FIELD(ownsNativeEvent, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_Current, Private);
    ZELKOR_STATIC_FIELD(masterEvent, Private);
    ZELKOR_STATIC_FIELD(keyNameTable, Private);
    // These two match the Ctor overloads that take an argument: copy another event, or wrap a
    // native pointer.
    b.Constructor<OrvexEngine::Event*>();
    b.Constructor<void*>();
    ZELKOR_METHOD(get_current);
    ZELKOR_METHOD(set_current);
    ZELKOR_METHOD(Internal_MakeMasterEventCurrent);
    ZELKOR_METHOD(get_type);
    ZELKOR_METHOD(set_type);
    ZELKOR_METHOD(get_rawType);
    ZELKOR_METHOD(GetTypeForControl);
    ZELKOR_METHOD(get_isKeyEvent);
    ZELKOR_METHOD(get_isMouseEvent);
    ZELKOR_METHOD(get_mousePosition);
    ZELKOR_METHOD(set_mousePosition);
    ZELKOR_METHOD(get_delta);
    ZELKOR_METHOD(set_delta);
    ZELKOR_METHOD(get_button);
    ZELKOR_METHOD(set_button);
    ZELKOR_METHOD(get_modifiers);
    ZELKOR_METHOD(set_modifiers);
    ZELKOR_METHOD(get_keyCode);
    ZELKOR_METHOD(set_keyCode);
    ZELKOR_METHOD(get_character);
    ZELKOR_METHOD(set_character);
    ZELKOR_METHOD(get_commandName);
    ZELKOR_METHOD(set_commandName);
    ZELKOR_METHOD(Use);
    ZELKOR_METHOD(PopEvent);
    ZELKOR_METHOD(GetEventCount);
    ZELKOR_METHOD(FromKeyDescription);
    ZELKOR_METHOD(ToString);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;
using KeyTable = System::Collections::Generic::Dictionary<String*, int32_t>;

// Shared by all events. The first two are set through set_current and
// Internal_MakeMasterEventCurrent, and the table is filled by the first FromKeyDescription call
// that needs it.
Event* Event::s_Current = nullptr;
Event* Event::masterEvent = nullptr;
KeyTable* Event::keyNameTable = nullptr;

namespace
{
// Same bit as EventModifiers::FunctionKey, kept as an integer because SetModifier works on
// integers.
constexpr int32_t kModifierFunctionKey = 64;

// Index = the entry number FromKeyDescription applies.
const char* const kKeyTableNames[49] = {
    "[0]",   "[1]",    "[2]",  "[3]", "[4]",    "[5]",     "[6]",     "[7]",       "[8]",       "[9]",
    "[.]",   "[/]",    "[-]",  "[+]", "=",      "[=]",     "[enter]", "up",        "down",      "left",
    "right", "insert", "home", "end", "pgdown", "page up", "pgup",    "page down", "backspace", "delete",
    "tab",   "f1",     "f2",   "f3",  "f4",     "f5",      "f6",      "f7",        "f8",        "f9",
    "f10",   "f11",    "f12",  "f13", "f14",    "f15",     "escape",  "return",    "space",
};
} // namespace

// Construction and the native event's lifetime.

void Event::Ctor()
{
    // The base part is set up before Init, which passes this object to the native side.
    Object::Ctor();
    Init();
}

void Event::Ctor(Event* other)
{
    Object::Ctor();
    // Checked before InitCopy, so a null source is never handed to the native call.
    if (other == nullptr)
        zelkor::Raise<System::ArgumentException>("Event to copy from is null.");
    InitCopy(other);
}

void Event::Ctor(void* nativeEventPtr)
{
    Object::Ctor();
    InitPtr(nativeEventPtr);
}

// Makes a new native event for this handle and takes ownership of it.
void Event::Init()
{
    // The call object is a function-local static, built on the first use and reused by later
    // calls; the other wrappers here follow the same pattern.
    static InternalCall<void(Event*)> s_Call("OrvexEngine.Event::Init", kInstanceCall);
    s_Call(this);
    // Set after the native call has returned, so if that call raises, the handle is not marked as
    // owner and Finalize does not call Cleanup.
    ownsNativeEvent = true;
}

void Event::InitCopy(Event* other)
{
    static InternalCall<void(Event*, Event*)> s_Call("OrvexEngine.Event::InitCopy", kInstanceCall);
    s_Call(this, other);
    // The copy has a native event of its own, so each of the two handles releases its own one.
    ownsNativeEvent = true;
}

// Does not write ownsNativeEvent, unlike Init and InitCopy. Finalize leaves the wrapped event
// alone because the flag is not set on this path; setting it here would release an event that
// someone else still uses.
void Event::InitPtr(void* ptr)
{
    static InternalCall<void(Event*, void*)> s_Call("OrvexEngine.Event::InitPtr", kInstanceCall);
    s_Call(this, ptr);
}

// Releases the native event. Finalize calls it for owning handles alone.
void Event::Cleanup()
{
    static InternalCall<void(Event*)> s_Call("OrvexEngine.Event::Cleanup", kInstanceCall);
    s_Call(this);
}

void Event::Finalize()
{
    // A wrapped native event belongs to whoever made it.
    try
    {
        if (ownsNativeEvent)
            Cleanup();
    }
    catch (...)
    {
        // The base finaliser has to run on both paths. This one covers a Cleanup that raises, and
        // the bare throw then passes on the same exception.
        Object::Finalize();
        throw;
    }
    Object::Finalize();
}

// Tells the native side which event is current. It takes the raw pointer, not a handle, and must
// follow each change of s_Current so that both sides agree.
void Event::Internal_SetNativeEvent(void* ptr)
{
    static InternalCall<void(void*)> s_Call("OrvexEngine.Event::Internal_SetNativeEvent", kStaticCall);
    s_Call(ptr);
}

void Event::set_current(Event* value)
{
    // The fallback is assigned before the null check below, so with neither a value nor a master
    // event s_Current is already null when the check raises, and the native side is not called.
    s_Current = value != nullptr ? value : masterEvent;
    Internal_SetNativeEvent(zelkor::NotNull(s_Current)->nativeEvent);
}

void Event::Internal_MakeMasterEventCurrent()
{
    // Created on the first call and then reused. It also becomes the fallback for
    // set_current(nullptr), which raises until a master event exists.
    if (masterEvent == nullptr)
        masterEvent = zelkor::New<Event>();
    s_Current = masterEvent;
    Internal_SetNativeEvent(masterEvent->nativeEvent);
}

void Event::MarshalByValue(Event*)
{
    zelkor::Raise<System::NotSupportedException>(kMarshalFailure);
}

// The native event's values.

#define ORVEX_EVENT_GETTER(TYPE, NAME)                                                                                 \
    TYPE Event::get_##NAME()                                                                                           \
    {                                                                                                                  \
        static InternalCall<TYPE(Event*)> s_Call("OrvexEngine.Event::get_" #NAME, kInstanceCall);                      \
        return s_Call(this);                                                                                           \
    }
// The preprocessor turns NAME into text and joins it to the prefix, so ORVEX_EVENT_SETTER(float,
// pressure) defines set_pressure bound to "OrvexEngine.Event::set_pressure". Renaming a property
// here therefore changes the native name it looks up.
#define ORVEX_EVENT_SETTER(TYPE, NAME)                                                                                 \
    void Event::set_##NAME(TYPE value)                                                                                 \
    {                                                                                                                  \
        static InternalCall<void(Event*, TYPE)> s_Call("OrvexEngine.Event::set_" #NAME, kInstanceCall);                \
        s_Call(this, value);                                                                                           \
    }
// For values that can be both read and written; a read-only value uses the getter macro alone.
#define ORVEX_EVENT_PROPERTY(TYPE, NAME)                                                                               \
    ORVEX_EVENT_GETTER(TYPE, NAME)                                                                                     \
    ORVEX_EVENT_SETTER(TYPE, NAME)

// rawType has a getter and no setter. The types must match the declarations in the class, since
// each line expands to member function definitions.
ORVEX_EVENT_PROPERTY(EventType, type)
ORVEX_EVENT_GETTER(EventType, rawType)
ORVEX_EVENT_PROPERTY(int32_t, button)
ORVEX_EVENT_PROPERTY(EventModifiers, modifiers)
ORVEX_EVENT_PROPERTY(float, pressure)
ORVEX_EVENT_PROPERTY(int32_t, clickCount)
ORVEX_EVENT_PROPERTY(char16_t, character)
ORVEX_EVENT_PROPERTY(String*, commandName)
ORVEX_EVENT_PROPERTY(KeyCode, keyCode)

#undef ORVEX_EVENT_PROPERTY
#undef ORVEX_EVENT_SETTER
#undef ORVEX_EVENT_GETTER

EventType Event::GetTypeForControl(int32_t controlID)
{
    static InternalCall<EventType(Event*, int32_t)> s_Call("OrvexEngine.Event::GetTypeForControl", kInstanceCall);
    return s_Call(this, controlID);
}

bool Event::get_isKeyEvent()
{
    // Read once into a local: each get_type is a call into native code, and both comparisons
    // should see the same value.
    const EventType type = get_type();
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

bool Event::get_isMouseEvent()
{
    const int32_t type = int32_t(get_type());
    // 0 to 3 are MouseDown, MouseUp, MouseMove and MouseDrag. ScrollWheel (6) and ContextClick
    // (16) do not count, so Equals, GetHashCode and ToString do not use their position.
    return type >= 0 && type <= 3;
}

Vector2 Event::get_mousePosition()
{
    static InternalCall<void(Event*, Vector2&)> s_Call("OrvexEngine.Event::Internal_GetMousePosition", kInstanceCall);
    // Filled in by the native call through the reference; the vector is not the call's return
    // value.
    Vector2 value;
    s_Call(this, value);
    return value;
}

void Event::set_mousePosition(Vector2 value)
{
    // Bound as a static call with the event as an ordinary first argument, unlike the matching
    // getter. The reference points at this function's own copy of value, so the caller's vector is
    // out of reach.
    static InternalCall<void(Event*, Vector2&)> s_Call("OrvexEngine.Event::INTERNAL_CALL_Internal_SetMousePosition",
                                                       kStaticCall);
    s_Call(this, value);
}

Vector2 Event::get_delta()
{
    static InternalCall<void(Event*, Vector2&)> s_Call("OrvexEngine.Event::Internal_GetMouseDelta", kInstanceCall);
    // Receives the result by reference, as in get_mousePosition.
    Vector2 value;
    s_Call(this, value);
    return value;
}

void Event::set_delta(Vector2 value)
{
    static InternalCall<void(Event*, Vector2&)> s_Call("OrvexEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta",
                                                       kStaticCall);
    s_Call(this, value);
}

// Reads, changes and writes back the native modifiers, leaving the other bits as they were. With
// modifiers 3 (Shift and Control), clearing bit 2 gives 3 & ~2 = 1, and setting bit 4 gives 3 | 4
// = 7.
void Event::SetModifier(int32_t bit, bool value)
{
    int32_t modifiers = int32_t(get_modifiers());
    modifiers = value ? (modifiers | bit) : (modifiers & ~bit);
    set_modifiers(EventModifiers(modifiers));
}

void Event::Use()
{
    static InternalCall<void(Event*)> s_Call("OrvexEngine.Event::Use", kInstanceCall);
    s_Call(this);
}

bool Event::PopEvent(Event* outEvent)
{
    static InternalCall<bool(Event*)> s_Call("OrvexEngine.Event::PopEvent", kStaticCall);
    return s_Call(outEvent);
}

int32_t Event::GetEventCount()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.Event::GetEventCount", kStaticCall);
    return s_Call();
}

// Key descriptions.

namespace
{
// What one key-table entry sets. A character is set before the key code
// unless characterAfter; the function-key bit is then added or cleared.
struct KeyEntry
{
    // 0 means the entry has no character and leaves the event's character untouched.
    char16_t character;
    int16_t keyCode;
    int8_t functionKey; // 1 add, -1 clear, 0 leave
    bool characterAfter;
};

// By entry number, in the order of kKeyTableNames.
constexpr KeyEntry kKeyEntries[49] = {
    {u'0', 256, 0, false},  // 0
    {u'1', 257, 0, false},  // 1
    {u'2', 258, 0, false},  // 2
    {u'3', 259, 0, false},  // 3
    {u'4', 260, 0, false},  // 4
    {u'5', 261, 0, false},  // 5
    {u'6', 262, 0, false},  // 6
    {u'7', 263, 0, false},  // 7
    {u'8', 264, 0, false},  // 8
    {u'9', 265, 0, false},  // 9
    {u'.', 266, 0, false},  // 10
    {u'/', 267, 0, false},  // 11
    {u'-', 269, 0, false},  // 12
    {u'+', 270, 0, false},  // 13
    {u'=', 272, 0, false},  // 14
    {u'=', 272, 0, false},  // 15
    {u'\n', 271, 0, false}, // 16
    {0, 273, 1, false},     // 17
    {0, 274, 1, false},     // 18
    {0, 276, 1, false},     // 19
    {0, 275, 1, false},     // 20
    {0, 277, 1, false},     // 21
    {0, 278, 1, false},     // 22
    {0, 279, 1, false},     // 23
    {0, 281, 1, false},     // 24
    {0, 280, 1, false},     // 25
    {0, 280, 1, false},     // 26
    {0, 281, 1, false},     // 27
    {0, 8, 1, false},       // 28
    {0, 127, 1, false},     // 29
    {0, 9, 0, false},       // 30
    {0, 282, 1, false},     // 31
    {0, 283, 1, false},     // 32
    {0, 284, 1, false},     // 33
    {0, 285, 1, false},     // 34
    {0, 286, 1, false},     // 35
    {0, 287, 1, false},     // 36
    {0, 288, 1, false},     // 37
    {0, 289, 1, false},     // 38
    {0, 290, 1, false},     // 39
    {0, 291, 1, false},     // 40
    {0, 292, 1, false},     // 41
    {0, 293, 1, false},     // 42
    {0, 294, 1, false},     // 43
    {0, 295, 1, false},     // 44
    {0, 296, 1, false},     // 45
    {0, 27, 0, false},      // 46
    {u'\n', 13, -1, false}, // 47
    {u' ', 32, -1, true},   // 48
};
} // namespace

// Applies one row of kKeyEntries; entry must be 0 to 48, as it is used as an index without a
// check. "f1" is entry 31: no character, key code 282, function-key bit added. "space" is entry
// 48: key code 32, then the character ' ', function-key bit cleared.
void Event::ApplyKeyNameEntry(Event* event, int32_t entry)
{
    const KeyEntry key = kKeyEntries[entry];
    if (key.character != 0 && !key.characterAfter)
        event->set_character(key.character);
    event->set_keyCode(KeyCode(key.keyCode));
    if (key.characterAfter)
        event->set_character(key.character);
    // 0 must skip the call: SetModifier would otherwise treat it as a request to clear the bit.
    if (key.functionKey != 0)
        event->SetModifier(kModifierFunctionKey, key.functionKey > 0);
}

Event* Event::FromKeyDescription(String* description)
{
    Event* event = zelkor::New<Event>();
    // The type is set before anything is parsed, so a null or empty description still gives a
    // KeyDown event, with no key set on it.
    event->set_type(EventType::KeyDown);
    if (String::IsNullOrEmpty(description))
        return event;

    // Ends up as the index where the key name starts. For "^#a" the loop sets bit 2, then bit 1,
    // and stops at 'a' with i = 2 and modifiers 3.
    int32_t i = 0;
    for (; i < description->get_Length(); ++i)
    {
        // Reset on each pass, because 0 also means that the character is not a prefix. The values
        // are the EventModifiers bits: Control 2, Shift 1, Command 8, Alt 4.
        int32_t bit = 0;
        switch ((*description)[i])
        {
        case u'^':
            bit = 2;
            break;
        case u'#':
            bit = 1;
            break;
        case u'%':
            bit = 8;
            break;
        case u'&':
            bit = 4;
            break;
        default:
            break;
        }
        // This break leaves the for loop, while those inside the switch leave just the switch.
        // Prefixes are consumed wherever the scan meets them, so a key name cannot begin with one.
        if (bit == 0)
            break;
        // Setting a bit twice changes nothing, so a repeated prefix as in "^^a" means the same as
        // "^a".
        event->SetModifier(bit, true);
    }
    // The table's names are lower case, so the lookup needs a lower-case key. The invariant form
    // keeps the result independent of the user's language, where "I" might otherwise not become
    // "i".
    String* name = description->Substring(i)->ToLowerInvariant();

    if (keyNameTable == nullptr)
    {
        KeyTable* table = zelkor::New<KeyTable>(49);
        // Each name maps to its position, which is also its row in kKeyEntries, so the two arrays
        // must stay in the same order and have the same length. The names must also be distinct,
        // as Add rejects a key that is already present.
        for (int32_t entry = 0; entry < 49; ++entry)
            table->Add(String::New(kKeyTableNames[entry]), entry);
        // Published after the loop, so a failure while filling leaves the static null and the next
        // call starts again instead of using a partial table.
        keyNameTable = table;
    }
    int32_t entry = 0;
    // Looked up before the one-character case, so "=" takes entry 14 with key code 272 and not its
    // own character code, 61.
    if (keyNameTable->TryGetValue(name, entry))
    {
        ApplyKeyNameEntry(event, entry);
        return event;
    }
    // A single character doubles as its key code, since letters and digits are numbered by their
    // lower-case character: "a" gives 97, which is KeyCode::A, and "5" gives 53, inside the Alpha
    // range.
    if (name->get_Length() == 1)
    {
        const char16_t c = (*name)[0];
        event->set_character(c);
        event->set_keyCode(KeyCode(int32_t(c)));
        // With a modifier held the key types no text: "^a" keeps key code 97 but has character 0,
        // while plain "a" has character 97.
        if (int32_t(event->get_modifiers()) != 0)
            event->set_character(0);
        return event;
    }
    // Key-code names ignoring case; anything else is the enum parse's failure.
    for (const auto& [keyName, code] : AllKeyNames())
    {
        // The name is already lower case and the list is in mixed case, so the comparison has to
        // ignore case: "leftarrow" finds LeftArrow, 276. This path sets neither a character nor
        // the function-key bit, whereas "left" from the table does set that bit.
        if (String::New(keyName.c_str())->Equals(name, System::StringComparison::OrdinalIgnoreCase))
        {
            event->set_keyCode(KeyCode(code));
            return event;
        }
    }
    event->set_keyCode(System::Enum::Parse<KeyCode>(name));
    return event;
}

// Value equality and text.

bool Event::Equals(System::Object* obj)
{
    if (obj == nullptr)
        return false;
    // Needed for types that are neither key nor mouse: a Repaint event equals itself, but two
    // separate Repaint events fall through to the final false.
    if (obj == this)
        return true;
    // Makes the cast below valid; Event is final, so an equal class means obj is an Event.
    if (obj->GetClass() != GetClass())
        return false;
    Event* other = static_cast<Event*>(obj);
    if (get_type() != other->get_type())
        return false;
    constexpr int32_t kIgnoredBits = 32; // caps lock
    // Masks caps lock out on both sides, so 33 (Shift with caps lock) and 1 (Shift) compare as
    // equal.
    if ((int32_t(get_modifiers()) & ~kIgnoredBits) != (int32_t(other->get_modifiers()) & ~kIgnoredBits))
        return false;
    // The types are known to be equal here, so testing this event covers both. The character is
    // not compared.
    if (get_isKeyEvent())
        return get_keyCode() == other->get_keyCode();
    if (get_isMouseEvent())
        return get_mousePosition() == other->get_mousePosition();
    return false;
}

int32_t Event::GetHashCode()
{
    // Stays 1 for events that are neither key nor mouse, which gives 37 before the modifiers are
    // added. The two tests below cannot both hold, as they accept types 4 to 5 and 0 to 3.
    int32_t hash = 1;
    if (get_isKeyEvent())
        hash = int32_t(uint16_t(get_keyCode()));
    if (get_isMouseEvent())
        hash = get_mousePosition().GetHashCode();
    return (hash * 37) | int32_t(get_modifiers());
}

String* Event::ToString()
{
    const EventType type = get_type();
    if (get_isKeyEvent())
    {
        const char16_t character = get_character();
        // Keys without text, such as arrows or "^a", get a form with no character part.
        if (character == 0)
            return String::Format(ZSTR("Event:{0}   Modifiers:{1}   KeyCode:{2}"), type, get_modifiers(),
                                  get_keyCode());
        // The character is printed as its number, so 'a' shows as 97 and a newline as 10 without
        // breaking the line.
        return String::Concat("Event:", type, "   Character:", int32_t(character), "   Modifiers:", get_modifiers(),
                              "   KeyCode:", get_keyCode());
    }
    if (get_isMouseEvent())
        return String::Format(ZSTR("Event: {0}   Position: {1} Modifiers: {2}"), type, get_mousePosition().ToString(),
                              get_modifiers());
    // Command events are told apart by their command name, so it is printed in quotes.
    if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
        return String::Format(ZSTR("Event: {0}  \"{1}\""), type, get_commandName());
    // The remaining types print just their name.
    return System::Enum::GetName(type);
}

} // namespace OrvexEngine
