#pragma once

#include <cstdint>

namespace Bench
{
using OpaqueAdd = int32_t (*)(int32_t* total, int32_t value);
extern OpaqueAdd g_OpaqueAdd; // set in its own translation unit
} // namespace Bench
