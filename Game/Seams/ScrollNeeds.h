#pragma once
// Stand-ins for what the springs and tweens use of scrolling and layout
// until the scroll view and the table are built: the scroll view's bar
// refresh, the table's layout request, and the panel's clip offset (the
// panel stand-in keeps only a clip centre, which the offset moves). They
// keep what they are given.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace Quenmoor
{

class UIPanel;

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

class PanelClipSeam final
{
public:
    static OrvexEngine::Vector2 ClipOffset(UIPanel* panel);
    static void SetClipOffset(UIPanel* panel, OrvexEngine::Vector2 offset);
};

} // namespace Quenmoor
