#pragma once
// OrvexEngine.TouchScreenKeyboard: opens the one on-screen keyboard with a
// text, a keyboard type, four options and a placeholder; its text, whether
// it shows, and whether the user finished or cancelled are the platform
// keyboard's. The object owns a record of what it asked for, released by
// Destroy or the finalizer; after that its getters answer "" and false.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace OrvexEngine
{

enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 20);

class TouchScreenKeyboard final : public System::Object
{
    ZELKOR_CLASS(TouchScreenKeyboard, System::Object)

    void Ctor(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
              bool secure, bool alert, System::String* textPlaceholder);
    void Finalize() override;
    void Destroy();

    static TouchScreenKeyboard* Open(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure, bool alert, System::String* textPlaceholder);
    static TouchScreenKeyboard* Open(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure);
    static TouchScreenKeyboard* Open(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline);
    static bool IsSupported();
    // Platforms with an on-screen keyboard.
    static bool IsSupportedPlatform(int32_t platform);

    System::String* get_text();
    void set_text(System::String* value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();

    void* m_Ptr;

private:
    void
    TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
                                                  System::String* text, System::String* textPlaceholder);
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::TouchScreenKeyboardType);
ZELKOR_VALUE_TYPE(OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments);
