#pragma once
// AdJsonWriter: one value as compact JSON for the ad client's metadata:
// null, strings, booleans, characters (one-character strings), lists,
// dictionaries (keys as strings, in enumeration order), integers as their
// decimal text, floats and doubles in the round-trip format, anything else
// as the string of its text. Text is kept to printable ASCII: other units
// are escaped, so the client reads back every character.
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

namespace OrvexEngine::Advertisements
{

class AdJsonWriter final : public System::Object
{
    ZELKOR_CLASS(AdJsonWriter, System::Object)

    void Ctor();

    static System::String* Serialize(System::Object* value);

    AdJsonWriter* WriteValue(System::Object* value);
    AdJsonWriter* WriteString(System::String* text);
    System::String* ToString() override;

    // The number format text of floats and doubles.
    static System::String* NumberFormat();

    System::Text::StringBuilder* builder;

private:
    void WriteUnits(std::u16string_view units);
    bool WriteNumber(System::Object* value);
    bool WriteList(System::Object* value);
    bool WriteDictionary(System::Object* value);
    void WriteMember(bool first, System::Object* key, System::Object* value);
    void WriteFloating(double value, bool isFloat);
};

} // namespace OrvexEngine::Advertisements
