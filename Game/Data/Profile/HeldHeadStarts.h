#pragma once
// HeldHeadStarts: head starts bought in the store wait in the local profile
// as plain bonus counters, one owner per option, until a run's start uses
// them (the store grants them, the run's head-start offers count and use
// them).
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

class PlayerProfile;

class HeldHeadStarts
{
public:
    static constexpr int32_t kOwner = 1;
    static constexpr int32_t kMegaOwner = 2;
    static constexpr int32_t kMost = 99;

    // 0 without a local profile.
    static int32_t Count(bool mega);
    // False (nothing held more) at the most, or without a local profile.
    static bool Add(bool mega);
    // Takes one held head start of the option; false when none is held.
    static bool Use(PlayerProfile* profile, bool mega);
    // The store's head-start products: one more held; false for any other id.
    static bool GrantProduct(System::String* productId);
    static System::String* ProductId() { return ZSTR("store.headstart"); }
    static System::String* MegaProductId() { return ZSTR("store.megastart"); }
};

} // namespace Quenmoor
