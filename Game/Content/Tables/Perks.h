#pragma once
// Stand-in for the game flow's perks until they are built: a perk with what
// the registry and the profile read of it (id, kind, the unlock value, the
// item it suits, price and currency, icon and title), read from its element
// of the perk document, and the seven effect classes the document names.
// Each class reads only the common fields; the effects come with the game
// flow's perks.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class Perk : public System::Object
{
    ZELKOR_CLASS(Perk, System::Object)

    void Ctor();
    // Reads the keys named after the fields; absent keys keep the defaults.
    virtual void LoadFromDictionary(Dravik::JsonObject* dictionary);
    System::String* GetIconName() { return icon; }
    System::String* GetTitle() { return title; }

    int32_t id;
    // 1: comes with an item, 2: earned at a tier, 4: every profile owns it.
    int32_t kind;
    int32_t unlockValue;
    // Below 0: any item.
    int32_t compatibleItemId;
    // Below 0: not for sale.
    int32_t price;
    int32_t currency;
    System::String* icon;
    System::String* title;
};

#define QM_PERK_EFFECT(Name)                                                                                           \
    class Name final : public Perk                                                                                     \
    {                                                                                                                  \
        ZELKOR_CLASS(Name, Perk)                                                                                       \
        void Ctor() { Perk::Ctor(); }                                                                                  \
    };
QM_PERK_EFFECT(PerkEffect3)
QM_PERK_EFFECT(PerkEffect4)
QM_PERK_EFFECT(PerkEffect5)
QM_PERK_EFFECT(PerkEffect6)
QM_PERK_EFFECT(PerkEffect7)
QM_PERK_EFFECT(PerkEffect8)
QM_PERK_EFFECT(PerkEffect10)
#undef QM_PERK_EFFECT

} // namespace Quenmoor
