/*
 * Gives the typewriter a bar sync that ignores its scroller.
 */
#include "Game/Seams/TypewriterNeeds.h"

namespace Quenmoor
{

void TypewriterNeedsSeam::SyncFromBars(UIScroller*) {}

} // namespace Quenmoor
