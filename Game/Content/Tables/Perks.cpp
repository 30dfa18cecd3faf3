/*
 * Registers the perk base and its effect classes with the script runtime and fills a perk in two
 * stages. Ctor gives the fields their defaults, then LoadFromDictionary overwrites them from a
 * JSON element. The order matters, because the second stage uses the present field values as its
 * fallbacks.
 */
#include "Game/Content/Tables/Perks.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::Perk, "", "Perk", "Game")
{
    using Quenmoor::Perk;
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(unlockValue, Public);
    ZELKOR_FIELD(compatibleItemId, Public);
    ZELKOR_FIELD(price, Public);
    ZELKOR_FIELD(currency, Public);
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(title, Public);
}

// The registered name is made from the class token itself, so the two cannot drift apart.
#define QM_REGISTER_PERK_EFFECT(Name)                                                                                  \
    ZELKOR_REGISTER_CLASS(Quenmoor::Name, "", #Name, "Game")                                                           \
    {                                                                                                                  \
        b.Sealed();                                                                                                    \
    }
QM_REGISTER_PERK_EFFECT(PerkEffect3)
QM_REGISTER_PERK_EFFECT(PerkEffect4)
QM_REGISTER_PERK_EFFECT(PerkEffect5)
QM_REGISTER_PERK_EFFECT(PerkEffect6)
QM_REGISTER_PERK_EFFECT(PerkEffect7)
QM_REGISTER_PERK_EFFECT(PerkEffect8)
QM_REGISTER_PERK_EFFECT(PerkEffect10)
#undef QM_REGISTER_PERK_EFFECT

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

void Perk::Ctor()
{
    Object::Ctor();
    id = 0;
    kind = 0;
    unlockValue = 0;
    // Item and price start below 0, so an element without these keys is neither tied to item 0 nor
    // on sale for nothing.
    compatibleItemId = -1;
    price = -1;
    currency = 0;
    icon = String::Empty();
    title = String::Empty();
}

void Perk::LoadFromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return;
    // Because the fallback is the field's own value, loading a second element into the same perk
    // would keep values of the first for absent keys.
    id = JsonDict::GetInt(dictionary, ZSTR("id"), id);
    kind = JsonDict::GetInt(dictionary, ZSTR("kind"), kind);
    unlockValue = JsonDict::GetInt(dictionary, ZSTR("unlockValue"), unlockValue);
    compatibleItemId = JsonDict::GetInt(dictionary, ZSTR("compatibleItemId"), compatibleItemId);
    price = JsonDict::GetInt(dictionary, ZSTR("price"), price);
    currency = JsonDict::GetInt(dictionary, ZSTR("currency"), currency);
    icon = JsonDict::GetString(dictionary, ZSTR("icon"), icon);
    title = JsonDict::GetString(dictionary, ZSTR("title"), title);
}

} // namespace Quenmoor
