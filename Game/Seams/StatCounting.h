#pragma once
// Stand-in for counting an event in the local profile's stat totals until
// the stat totals are built: each count is journaled in
// StatCountingJournal() ("CountStatEvent key region stat amount flag").
#include "Game/Seams/SeamJournal.h"

#include <cstdint>

namespace Quenmoor
{

SeamJournal& StatCountingJournal();

void CountStatEvent(int32_t key, int32_t regionIndex, int32_t stat, int32_t amount, bool flag);

} // namespace Quenmoor
