/*
 * Turns a script value into JSON text by walking it recursively according to its runtime class.
 * Serialize makes a fresh writer and WriteValue picks the branch; lists and dictionaries call
 * WriteValue again for their contents, so one call's output lands in order in one shared builder.
 * The number, list and dictionary helpers return true once they have written the value and false
 * with nothing written, which lets WriteValue try them in turn. A value must not contain itself,
 * since the recursion ends only at values without contents.
 */
#include "Game/Services/Ads/EngineService/AdJsonWriter.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdJsonWriter, "OrvexEngine.Advertisements", "AdJsonWriter",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(builder, Private);
    ZELKOR_METHOD(Serialize);
    ZELKOR_METHOD(WriteValue);
    ZELKOR_METHOD(WriteString);
}

namespace OrvexEngine::Advertisements
{

using System::Object;
using System::String;
namespace Generic = System::Collections::Generic;

namespace
{

// Compares the exact class, so a derived class or a boxed enumeration does not match its base or
// underlying type. The value must not be null, as its class is read from the object.
template <class T> bool IsKind(Object* value)
{
    return value->GetClass() == zelkor::ClassOf<T>();
}

const char16_t kHexDigits[] = u"0123456789abcdef";

} // namespace

void AdJsonWriter::Ctor()
{
    Object::Ctor();
    builder = zelkor::New<System::Text::StringBuilder>();
}

String* AdJsonWriter::Serialize(Object* value)
{
    // A new writer for each call starts with an empty builder, so texts of separate calls cannot
    // mix.
    return zelkor::New<AdJsonWriter>()->WriteValue(value)->ToString();
}

String* AdJsonWriter::NumberFormat()
{
    // "R" asks for enough digits that parsing the text gives back the same value.
    return ZSTR("R");
}

String* AdJsonWriter::ToString()
{
    return builder->ToString();
}

// Null text becomes an empty JSON string here, unlike in WriteValue, where null becomes the word
// null. WriteMember relies on this for a null key, because a member name has to be a string.
AdJsonWriter* AdJsonWriter::WriteString(String* text)
{
    builder->Append(u'"');
    if (text)
        WriteUnits(text->View());
    builder->Append(u'"');
    return this;
}

void AdJsonWriter::WriteUnits(std::u16string_view units)
{
    for (char16_t c : units)
    {
        switch (c)
        {
        // The quote and the backslash lie inside the printable range tested below, so they have to
        // be caught first or they would go out unescaped and break the string. Each continue moves
        // on to the next unit of the loop, not just out of the switch.
        case u'"':
            builder->Append(ZSTR("\\\""));
            continue;
        case u'\\':
            builder->Append(ZSTR("\\\\"));
            continue;
        case u'\b':
            builder->Append(ZSTR("\\b"));
            continue;
        case u'\f':
            builder->Append(ZSTR("\\f"));
            continue;
        case u'\n':
            builder->Append(ZSTR("\\n"));
            continue;
        case u'\r':
            builder->Append(ZSTR("\\r"));
            continue;
        case u'\t':
            builder->Append(ZSTR("\\t"));
            continue;
        default:
            break;
        }
        if (c >= 32 && c <= 126)
        {
            builder->Append(c);
            continue;
        }
        const char16_t escape[] = {u'\\',
                                   u'u',
                                   kHexDigits[(c >> 12) & 0xF],
                                   kHexDigits[(c >> 8) & 0xF],
                                   kHexDigits[(c >> 4) & 0xF],
                                   kHexDigits[c & 0xF]};
        builder->Append(String::FromUtf16(escape, 6));
    }
}

AdJsonWriter* AdJsonWriter::WriteValue(Object* value)
{
    // Null has to be handled first, because every class test below reads from the object.
    if (!value)
    {
        builder->Append(ZSTR("null"));
        return this;
    }
    if (IsKind<String>(value))
        return WriteString(static_cast<String*>(value));
    if (IsKind<bool>(value))
    {
        builder->Append(zelkor::Unbox<bool>(value) ? ZSTR("true") : ZSTR("false"));
        return this;
    }
    if (IsKind<char16_t>(value))
    {
        // The local copy gives the one-unit view something to point at. Going through WriteUnits
        // escapes a quote or a control character just as in longer text.
        const char16_t c = zelkor::Unbox<char16_t>(value);
        builder->Append(u'"');
        WriteUnits(std::u16string_view(&c, 1));
        builder->Append(u'"');
        return this;
    }
    // The first helper that returns true ends the chain, so at most one of them writes the value.
    if (WriteNumber(value) || WriteList(value) || WriteDictionary(value))
        return this;
    // Enumeration values, value types and other objects: their text.
    return WriteString(value->ToString());
}

bool AdJsonWriter::WriteNumber(Object* value)
{
// The class test is exact, so each integer width needs its own line. An integer type missing from
// this list would fall through to WriteValue's last step and be written as a quoted string.
#define ADJSON_INTEGER(TYPE)                                                                                           \
    if (IsKind<TYPE>(value))                                                                                           \
    {                                                                                                                  \
        builder->Append(zelkor::Unbox<TYPE>(value));                                                                   \
        return true;                                                                                                   \
    }
    ADJSON_INTEGER(int32_t)
    ADJSON_INTEGER(int64_t)
    ADJSON_INTEGER(uint32_t)
    ADJSON_INTEGER(uint64_t)
    ADJSON_INTEGER(int16_t)
    ADJSON_INTEGER(uint16_t)
    ADJSON_INTEGER(int8_t)
    ADJSON_INTEGER(uint8_t)
#undef ADJSON_INTEGER
    if (IsKind<float>(value))
    {
        // Widening a float to double is exact, so WriteFloating can narrow it back without loss.
        // The flag makes it format as a float: 0.1f gives 0.1, not 0.10000000149011612.
        WriteFloating(zelkor::Unbox<float>(value), true);
        return true;
    }
    if (IsKind<double>(value))
    {
        WriteFloating(zelkor::Unbox<double>(value), false);
        return true;
    }
    return false;
}

void AdJsonWriter::WriteFloating(double value, bool isFloat)
{
    // JSON has no text for these: a record holding one would not read back
    // at all, so the value goes as null.
    if (!std::isfinite(value))
    {
        builder->Append(ZSTR("null"));
        return;
    }
    String* text = isFloat ? System::Single::ToString(static_cast<float>(value), NumberFormat())
                           : System::Double::ToString(value, NumberFormat());
    // The services' reader takes a number without a decimal point for an
    // integer, so "5E-324" would read as 0: the exponent form gets one.
    const std::u16string_view units = text->View();
    // For "5E-324" the exponent is at index 1 and there is no point, so the parts written are "5",
    // ".0" and "E-324". "1.5E+20" already has its point and goes unchanged, as does a whole value
    // such as "3", which has no exponent.
    const size_t exponent = units.find(u'E');
    if (exponent == std::u16string_view::npos || units.find(u'.') != std::u16string_view::npos)
    {
        builder->Append(text);
        return;
    }
    builder->Append(String::FromUtf16(units.substr(0, exponent)));
    builder->Append(ZSTR(".0"));
    builder->Append(String::FromUtf16(units.substr(exponent)));
}

bool AdJsonWriter::WriteList(Object* value)
{
    // Serves both lists and arrays, which share indexing but name their length differently, so the
    // caller passes the count. An empty one gives [].
    auto items = [this](const auto* list, int32_t count)
    {
        builder->Append(u'[');
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                builder->Append(u',');
            const auto& item = (*list)[i];
            // The item is a reference, for which is_pointer_v is false, so decay_t strips the
            // reference first. Object items go on as they are, null included; plain values are
            // boxed so that WriteValue can read their class.
            if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>)
                WriteValue(item);
            else
                WriteValue(zelkor::Box(item));
        }
        builder->Append(u']');
        return true;
    };
// Tests one item type as a list and as an array. Item types without a line here are still written
// if the value implements IList, through the slower loop below.
#define ADJSON_LIST(TYPE)                                                                                              \
    if (IsKind<Generic::List<TYPE>>(value))                                                                            \
    {                                                                                                                  \
        auto* list = static_cast<Generic::List<TYPE>*>(value);                                                         \
        return items(list, list->Count());                                                                             \
    }                                                                                                                  \
    if (IsKind<System::Array<TYPE>>(value))                                                                            \
    {                                                                                                                  \
        auto* array = static_cast<System::Array<TYPE>*>(value);                                                        \
        return items(array, array->Length());                                                                          \
    }
    ADJSON_LIST(Object*)
    ADJSON_LIST(String*)
    ADJSON_LIST(int32_t)
    ADJSON_LIST(int64_t)
    ADJSON_LIST(float)
    ADJSON_LIST(double)
    ADJSON_LIST(bool)
#undef ADJSON_LIST
    if (auto* list = zelkor::As<System::Collections::IList>(value))
    {
        builder->Append(u'[');
        // The count is read once, so the list must not change while it is being written.
        const int32_t count = list->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                builder->Append(u',');
            WriteValue(list->get_Item(i));
        }
        builder->Append(u']');
        return true;
    }
    return false;
}

void AdJsonWriter::WriteMember(bool first, Object* key, Object* value)
{
    // The comma goes before each member but the first, so none is left before the closing brace.
    if (!first)
        builder->Append(u',');
    // JSON member names are strings, so any other key is written as its text: an integer key 7
    // becomes "7".
    WriteString(key && IsKind<String>(key) ? static_cast<String*>(key) : key ? key->ToString() : nullptr);
    builder->Append(u':');
    WriteValue(value);
}

bool AdJsonWriter::WriteDictionary(Object* value)
{
    auto members = [this](const auto* dictionary)
    {
        builder->Append(u'{');
        bool first = true;
        for (const auto entry : *dictionary)
        {
            Object* key = nullptr;
            // The entry is a copy and decltype of its member gives the declared type, so no decay
            // is needed here, unlike in the list loop.
            if constexpr (std::is_pointer_v<decltype(entry.Key)>)
                key = entry.Key;
            else
                key = zelkor::Box(entry.Key);
            if constexpr (std::is_pointer_v<decltype(entry.Value)>)
                WriteMember(first, key, entry.Value);
            else
                WriteMember(first, key, zelkor::Box(entry.Value));
            first = false;
        }
        builder->Append(u'}');
        return true;
    };
    // AdMetadata keeps its values in exactly this type, so its records take this path.
    if (IsKind<Generic::Dictionary<String*, Object*>>(value))
        return members(static_cast<Generic::Dictionary<String*, Object*>*>(value));
    if (IsKind<Generic::Dictionary<String*, String*>>(value))
        return members(static_cast<Generic::Dictionary<String*, String*>*>(value));
    if (IsKind<Generic::Dictionary<String*, int32_t>>(value))
        return members(static_cast<Generic::Dictionary<String*, int32_t>*>(value));
    if (auto* dictionary = zelkor::As<System::Collections::IDictionary>(value))
    {
        System::Collections::IDictionaryEnumerator* entries = dictionary->GetEnumerator();
        // Returns before the brace is written. The builder is still untouched, so WriteValue can
        // fall back to the value's text.
        if (!entries)
            return false;
        builder->Append(u'{');
        // The flag is cleared in the loop's step, after the first member is out. With no entries
        // the result is {}.
        for (bool first = true; entries->MoveNext(); first = false)
            WriteMember(first, entries->get_Key(), entries->get_Value());
        builder->Append(u'}');
        return true;
    }
    return false;
}

} // namespace OrvexEngine::Advertisements
