#pragma once
// What a price is paid in, and what a grant adds to: 0 and 1 the profile's
// two currencies (coins and the premium one, gems), 2 the platform store, 3
// free and 4 the store's own action. Saved and reported by member name.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace System
{
class String;
}

namespace Quenmoor
{

enum class CurrencyKind : int32_t
{
    FirstCurrency = 0,
    SecondCurrency = 1,
    Store = 2,
    Free = 3,
    Action = 4,
};

// The member name of a kind ("FirstCurrency" for 0); a kind no member has
// gives its number as text.
System::String* CurrencyKindName(CurrencyKind kind);
// A member name, letter case ignored, as price rows name it.
bool TryParseCurrencyKind(System::String* text, CurrencyKind& kind);

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::CurrencyKind);
