/*
 * Holds three locale codes, moves them to and from JSON and compares them with another locale.
 * Each constructor empties the codes before anything is read into them, and reading passes the
 * empty string as the fallback for an absent member. Comparison treats null and empty alike and
 * ignores case; its strict flag decides whether an empty code is a value to be equalled or a
 * wildcard.
 */
#include "Game/Services/Platform/LocaleInfo.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::LocaleInfo, "Dravik", "LocaleInfo", "Game")
{
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(code1, Public);
    ZELKOR_FIELD(code2, Public);
    ZELKOR_FIELD(code3, Public);
    b.Constructor<Dravik::JsonObject*>();
    b.Constructor<System::String*>();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(AreEqual);
    ZELKOR_METHOD(Matches);
}

namespace Dravik
{

using System::String;

String* LocaleInfo::CountryKey()
{
    return ZSTR("Cc");
}

String* LocaleInfo::LanguageKey()
{
    return ZSTR("La");
}

String* LocaleInfo::IdentifierKey()
{
    return ZSTR("Id");
}

void LocaleInfo::Clear()
{
    code1 = String::Empty();
    code2 = String::Empty();
    code3 = String::Empty();
}

void LocaleInfo::Ctor()
{
    Object::Ctor();
    Clear();
}

void LocaleInfo::Ctor(JsonObject* dictionary)
{
    Object::Ctor();
    Clear();
    FromDictionary(dictionary);
}

void LocaleInfo::Ctor(String* text)
{
    Object::Ctor();
    // The codes are emptied first so that they are not null if the text sets none of them.
    Clear();
    Json::DeserializeInto(this, text);
}

bool LocaleInfo::FromDictionary(JsonObject* dictionary)
{
    zelkor::NotNull(dictionary);
    code1 = JsonDict::GetString(dictionary, CountryKey(), String::Empty());
    code2 = JsonDict::GetString(dictionary, LanguageKey(), String::Empty());
    code3 = JsonDict::GetString(dictionary, IdentifierKey(), String::Empty());
    return true;
}

JsonObject* LocaleInfo::ToDictionary()
{
    // Empty codes are left out instead of written as empty members; FromDictionary falls back to
    // empty for them, so a round trip keeps the meaning, though a null code comes back as empty.
    JsonObject* dictionary = zelkor::New<JsonObject>();
    if (!String::IsNullOrEmpty(code1))
        dictionary->Set(CountryKey(), code1);
    if (!String::IsNullOrEmpty(code2))
        dictionary->Set(LanguageKey(), code2);
    if (!String::IsNullOrEmpty(code3))
        dictionary->Set(IdentifierKey(), code3);
    return dictionary;
}

bool LocaleInfo::AreEqual(String* a, String* b)
{
    // Null and empty are equal to each other and to nothing else; "usa" and "USA" are equal as
    // well.
    if (String::IsNullOrEmpty(a))
        return String::IsNullOrEmpty(b);
    if (String::IsNullOrEmpty(b))
        return false;
    return String::Equals(a, b, System::StringComparison::InvariantCultureIgnoreCase);
}

// With codes "USA", "", "" against "USA", "ENG", "en_US", the lenient match is true, because a
// pair with an empty side is skipped, and the strict one is false, because "" differs from "ENG".
// A null other counts as having no codes to contradict: lenient accepts it, strict refuses it.
bool LocaleInfo::Matches(LocaleInfo* other, bool strict)
{
    if (!other)
        return !strict;
    String* mine[] = {code1, code2, code3};
    String* theirs[] = {other->code1, other->code2, other->code3};
    bool all = true;
    for (int i = 0; i < 3; ++i)
    {
        if (strict)
            all = AreEqual(mine[i], theirs[i]) && all; // every pair is compared
        else if (!String::IsNullOrEmpty(mine[i]) && !String::IsNullOrEmpty(theirs[i]) &&
                 !String::Equals(mine[i], theirs[i], System::StringComparison::InvariantCultureIgnoreCase))
            return false;
    }
    return all;
}

} // namespace Dravik
