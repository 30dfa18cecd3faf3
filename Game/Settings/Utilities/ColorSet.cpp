/*
 * Builds, reads and writes a named, versioned set of six colours. A new set is filled with the
 * defaults first; JSON text is then parsed to a dictionary and read over them, and writing runs
 * the other way, from the fields to a dictionary to text. Both directions take their keys from the
 * same helpers, so a key changed there changes for reading and writing together.
 */
#include "Game/Settings/Utilities/ColorSet.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ColorSet, "", "ColorSet", "Game")
{
    using Quenmoor::ColorSet;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(version, Public);
    ZELKOR_FIELD(colors, Public);
    ZELKOR_METHOD(FromJson);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using OrvexEngine::Color;
using System::String;

namespace
{
// Given to new sets only: FromDictionary passes 0 as its own fallback for the version.
constexpr int32_t kDefaultVersion = 2;

String* NameKey()
{
    return ZSTR("name");
}

String* VersionKey()
{
    return ZSTR("version");
}
} // namespace

String* ColorSet::DefaultName()
{
    return ZSTR("Default");
}

Color ColorSet::DefaultColor(int32_t index)
{
    // Valid indices are 0 to 5; -1 or 6 gives opaque black instead of a read outside the table.
    static const Color kDefaults[kColorCount] = {Color(0.0f, 0.0f, 1.0f, 0.8f), Color(0.0f, 0.5f, 1.0f, 0.4f),
                                                 Color(1.0f, 1.0f, 1.0f, 0.0f), Color(1.0f, 0.7f, 0.0f, 0.2f),
                                                 Color(1.0f, 0.3f, 0.0f, 0.6f), Color(1.0f, 0.0f, 0.0f, 0.8f)};
    return index >= 0 && index < kColorCount ? kDefaults[index] : Color(0.0f, 0.0f, 0.0f, 1.0f);
}

String* ColorSet::ColorKey(int32_t index)
{
    // The index is zero-based, so the six keys run from "color0" to "color5".
    return String::Concat(ZSTR("color"), System::Int32::ToString(index));
}

void ColorSet::Ctor()
{
    System::Object::Ctor();
    name = DefaultName();
    version = kDefaultVersion;
    colors = ColorList::New();
    for (int32_t i = 0; i < kColorCount; ++i)
        colors->Add(DefaultColor(i));
}

void ColorSet::Ctor(String* json)
{
    // Must come first: it makes the list that FromDictionary clears, and its defaults are what
    // remains when the text is refused, since the result of FromJson is not looked at here.
    Ctor();
    if (!String::IsNullOrEmpty(json))
        FromJson(json);
}

bool ColorSet::FromJson(String* json)
{
    if (String::IsNullOrEmpty(json))
        return false;
    JsonObject* dictionary = nullptr;
    try
    {
        dictionary = zelkor::As<JsonObject>(Dravik::Json::Deserialize(json));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // Outside text that does not read is refused like any other.
        return false;
    }
    // Text that parses to something other than a dictionary leaves this null, and the set is then
    // untouched.
    return dictionary && FromDictionary(dictionary);
}

String* ColorSet::ToJson()
{
    String* text = Dravik::Json::SerializeWithOption(ToDictionary(), false);
    return text ? text : String::Empty();
}

JsonObject* ColorSet::ToDictionary()
{
    auto* dictionary = zelkor::New<JsonObject>();
    dictionary->Set(NameKey(), name);
    dictionary->Set(VersionKey(), zelkor::Box(version));
    // Bounded by the list as well as the constant, so a list someone shortened to four colours
    // writes "color0" to "color3" only.
    for (int32_t i = 0; i < kColorCount && i < colors->Count(); ++i)
        JsonDict::PutColor(dictionary, ColorKey(i), (*colors)[i]);
    return dictionary;
}

bool ColorSet::FromDictionary(JsonObject* dictionary)
{
    name = JsonDict::GetString(dictionary, NameKey(), DefaultName());
    version = JsonDict::GetInt(dictionary, VersionKey(), 0);
    // Emptied and refilled, so the list ends with six entries whatever it held before. A false
    // result does not mean an unchanged set: with only "color2" missing, entry 2 is its default
    // and the other five hold the values read.
    colors->Clear();
    bool all = true;
    for (int32_t i = 0; i < kColorCount; ++i)
    {
        bool found = false;
        colors->Add(JsonDict::TryGetHtmlColor(dictionary, ColorKey(i), found, DefaultColor(i)));
        // The loop goes on after a miss; stopping early would leave the list short.
        all = all && found;
    }
    return all;
}

} // namespace Quenmoor
