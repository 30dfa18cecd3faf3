#include "Game/Data/CurrencyKind.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_ENUM(Quenmoor::CurrencyKind, "", "CurrencyKind", "Game")
{
    b.Value("Coins", Quenmoor::CurrencyKind::Coins);
    b.Value("Premium", Quenmoor::CurrencyKind::Premium);
    b.Value("Store", Quenmoor::CurrencyKind::Store);
    b.Value("Free", Quenmoor::CurrencyKind::Free);
    b.Value("Action", Quenmoor::CurrencyKind::Action);
}
