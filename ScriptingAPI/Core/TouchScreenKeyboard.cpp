/*
 * Registers the on-screen keyboard class with its keyboard types and argument block, and forwards
 * its operations to the engine. Open builds a new object, whose constructor packs the options into
 * a helper struct and asks the engine to create the keyboard. After that, text and status go
 * through instance calls on that object, until Destroy releases the engine side, either when
 * called directly or from the finalizer.
 */
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cstddef>

using OrvexEngine::TouchScreenKeyboardType;

ZELKOR_REGISTER_ENUM(OrvexEngine::TouchScreenKeyboardType, "OrvexEngine", "TouchScreenKeyboardType", "OrvexEngine")
{
    b.Value("Default", TouchScreenKeyboardType::Default)
        .Value("ASCIICapable", TouchScreenKeyboardType::ASCIICapable)
        .Value("NumbersAndPunctuation", TouchScreenKeyboardType::NumbersAndPunctuation)
        .Value("URL", TouchScreenKeyboardType::URL)
        .Value("NumberPad", TouchScreenKeyboardType::NumberPad)
        .Value("PhonePad", TouchScreenKeyboardType::PhonePad)
        .Value("NamePhonePad", TouchScreenKeyboardType::NamePhonePad)
        .Value("EmailAddress", TouchScreenKeyboardType::EmailAddress);
}

// This struct crosses to the engine by reference, so its fields must keep the order and types the
// engine's helper reads.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, "OrvexEngine",
                           "TouchScreenKeyboard_InternalConstructorHelperArguments", "OrvexEngine")
{
    ZELKOR_FIELD(keyboardType, Public);
    ZELKOR_FIELD(autocorrection, Public);
    ZELKOR_FIELD(multiline, Public);
    ZELKOR_FIELD(secure, Public);
    ZELKOR_FIELD(alert, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::TouchScreenKeyboard, "OrvexEngine", "TouchScreenKeyboard", "OrvexEngine")
{
    using OrvexEngine::TouchScreenKeyboard;
    using System::String;
    b.Sealed();
    ZELKOR_FIELD(m_Ptr, Private);
    // The parameter types repeat Ctor's in the same order: text, type, four flags, placeholder.
    b.Constructor<String*, TouchScreenKeyboardType, bool, bool, bool, bool, String*>();
    ZELKOR_METHOD(Destroy);
    ZELKOR_METHOD(IsSupported);
    ZELKOR_METHOD(get_text);
    ZELKOR_METHOD(set_text);
    ZELKOR_METHOD(set_hideInput);
    ZELKOR_METHOD(get_active);
    ZELKOR_METHOD(set_active);
    ZELKOR_METHOD(get_done);
    ZELKOR_METHOD(get_wasCanceled);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// Declares a static s_Call in the current function, so use it once per scope. Name must be a
// string literal, because it is joined to the class prefix at compile time. __VA_OPT__ adds the
// comma only when further types follow: "get_text" alone takes just the keyboard, while
// "set_text", String* takes the keyboard and a string.
#define ORVEX_KEYBOARD_CALL(R, Name, ...)                                                                              \
    static InternalCall<R(TouchScreenKeyboard* __VA_OPT__(, ) __VA_ARGS__)> s_Call(                                    \
        "OrvexEngine.TouchScreenKeyboard::" Name, kInstanceCall)

void TouchScreenKeyboard::Ctor(String* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                               bool secure, bool alert, String* textPlaceholder)
{
    Object::Ctor();
    // The braces zero every field first, then the options are filled in. Flags travel as integers,
    // 1 for true and 0 for false.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = uint32_t(keyboardType);
    arguments.autocorrection = autocorrection ? 1 : 0;
    arguments.multiline = multiline ? 1 : 0;
    arguments.secure = secure ? 1 : 0;
    arguments.alert = alert ? 1 : 0;
    TouchScreenKeyboard_InternalConstructorHelper(arguments, text, textPlaceholder);
}

// Destroy comes first, while the base part of the object is still intact.
void TouchScreenKeyboard::Finalize()
{
    // The base finalizer runs whatever the release does.
    try
    {
        Destroy();
    }
    catch (...)
    {
        // An exception from Destroy still gets the base finalizer run, and is then rethrown
        // unchanged. The call after the block serves the normal path, so the base finalizer is
        // entered once either way.
        Object::Finalize();
        throw;
    }
    Object::Finalize();
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, String* text, String* textPlaceholder)
{
    ORVEX_KEYBOARD_CALL(void, "TouchScreenKeyboard_InternalConstructorHelper",
                        TouchScreenKeyboard_InternalConstructorHelperArguments&, String*, String*);
    s_Call(this, arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Destroy()
{
    ORVEX_KEYBOARD_CALL(void, "Destroy");
    s_Call(this);
}

// The full form, which the shorter overloads end up in. Each call makes a new keyboard object, and
// the constructor has already asked the engine for the keyboard when it returns.
TouchScreenKeyboard* TouchScreenKeyboard::Open(String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                               bool multiline, bool secure, bool alert, String* textPlaceholder)
{
    return zelkor::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                            textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                               bool multiline, bool secure)
{
    // Fills in no alert and an empty placeholder.
    return Open(text, keyboardType, autocorrection, multiline, secure, false, String::Empty());
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                               bool multiline)
{
    // As the five-argument form, with secure also false.
    return Open(text, keyboardType, autocorrection, multiline, false, false, String::Empty());
}

bool TouchScreenKeyboard::IsSupported()
{
    // The application class's platform getter, called here by its own cell.
    static InternalCall<int32_t()> s_Platform("OrvexEngine.Application::get_platform", kStaticCall);
    // The platform number is asked for on each call, and the decision is left to the function
    // below, which depends on nothing but its argument.
    return IsSupportedPlatform(s_Platform());
}

bool TouchScreenKeyboard::IsSupportedPlatform(int32_t platform)
{
    // An allow list: 8 or 11 gives true, while 9 or any other number not named here gives false. A
    // new platform counts as unsupported until its number is added.
    switch (platform)
    {
    case 8:
    case 11:
    case 21:
    case 22:
    case 23:
    case 26:
    case 30:
        return true;
    default:
        return false;
    }
}

String* TouchScreenKeyboard::get_text()
{
    ORVEX_KEYBOARD_CALL(String*, "get_text");
    return s_Call(this);
}

void TouchScreenKeyboard::set_text(String* value)
{
    ORVEX_KEYBOARD_CALL(void, "set_text", String*);
    s_Call(this, value);
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    // Does not use the macro, which would add a keyboard parameter. This is a static call, so the
    // setting belongs to no single keyboard object.
    static InternalCall<void(bool)> s_Call("OrvexEngine.TouchScreenKeyboard::set_hideInput", kStaticCall);
    s_Call(value);
}

bool TouchScreenKeyboard::get_active()
{
    ORVEX_KEYBOARD_CALL(bool, "get_active");
    return s_Call(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    ORVEX_KEYBOARD_CALL(void, "set_active", bool);
    s_Call(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    // Asks the engine afresh on each call, so a script can poll it while the keyboard is open. The
    // cancelled state is a separate query.
    ORVEX_KEYBOARD_CALL(bool, "get_done");
    return s_Call(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    ORVEX_KEYBOARD_CALL(bool, "get_wasCanceled");
    return s_Call(this);
}

} // namespace OrvexEngine
