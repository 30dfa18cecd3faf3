#pragma once
// LocaleInfo: a locale by three codes (country, language, locale
// identifier), as the locale plug-in reports it, the save game keeps it and
// content rules match it. An empty field in a rule matches anything.
#include "Game/Services/Core/Json.h"

namespace Dravik
{

class LocaleInfo final : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(LocaleInfo, System::Object)

    void Ctor();
    void Ctor(JsonObject* dictionary);
    void Ctor(System::String* text);

    bool FromDictionary(JsonObject* dictionary) override;
    JsonObject* ToDictionary() override;

    static bool AreEqual(System::String* a, System::String* b);
    bool Matches(LocaleInfo* other, bool strict);

    // The plug-in's member names: "Cc", "La" and "Id".
    static System::String* CountryKey();
    static System::String* LanguageKey();
    static System::String* IdentifierKey();

    System::String* code1; // country
    System::String* code2; // language
    System::String* code3; // locale identifier

private:
    void Clear();
};

} // namespace Dravik
