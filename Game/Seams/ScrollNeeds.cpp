/*
 * Keeps layout requests as state on the table: a true request marks a layout pending, counts it
 * and enables the component.
 */
#include "Game/Seams/ScrollNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIScroller, "", "UIScroller", "Game")
{
    using Quenmoor::UIScroller;
    b.Sealed();
    ZELKOR_FIELD(barRefreshes, Public).NotSerialized();
    ZELKOR_FIELD(lastRecomputedBounds, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::UITableLayout, "", "UITableLayout", "Game")
{
    using Quenmoor::UITableLayout;
    b.Sealed();
    ZELKOR_FIELD(layoutPending, Public).NotSerialized();
    ZELKOR_FIELD(layoutRequests, Public).NotSerialized();
}

namespace Quenmoor
{

void UITableLayout::set_layoutNow(bool value)
{
    // False cancels nothing, so an earlier request stays pending. From a count of 0, two true
    // calls leave layoutRequests at 2.
    if (!value)
        return;
    layoutPending = true;
    ++layoutRequests;
    set_enabled(true);
}

} // namespace Quenmoor
