#pragma once
// What a price is paid in, and what a grant adds to: 0 and 1 the profile's
// two currencies (coins and the premium one, gems), 2 the platform store, 3
// free and 4 the store's own action. Saved by name.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace Quenmoor
{

enum class CurrencyKind : int32_t
{
    Coins = 0,
    Premium = 1,
    Store = 2,
    Free = 3,
    Action = 4,
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::CurrencyKind);
