#pragma once
// Stand-ins for what the springs and tweens use of scrolling and layout
// until the scroll view and the table are built: the scroll view's bar
// refresh and the table's layout request. They keep what they are given.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace Quenmoor
{

class UIScroller final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIScroller, OrvexEngine::ZelkorBehaviour)

    // Counted; the last flag kept.
    void RefreshBars(bool recomputeBounds)
    {
        ++barRefreshes;
        lastRecomputedBounds = recomputeBounds;
    }

    int32_t barRefreshes;
    bool lastRecomputedBounds;
};

class UITableLayout final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UITableLayout, OrvexEngine::ZelkorBehaviour)

    // A layout pending; the table enabled to run it.
    void set_layoutNow(bool value);

    bool layoutPending;
    int32_t layoutRequests;
};

} // namespace Quenmoor
