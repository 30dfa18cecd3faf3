#pragma once
// Stand-in for what the typewriter asks of the scroll view it follows, until
// the scroll view is built: re-applying the positions of its bars. The
// stand-in scroll view has no bars, so nothing moves.
#include "Game/Seams/ScrollNeeds.h"

namespace Quenmoor
{

class TypewriterNeedsSeam final
{
public:
    static void SyncFromBars(UIScroller* scroller);
};

} // namespace Quenmoor
