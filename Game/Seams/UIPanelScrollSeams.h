#pragma once
// Stand-in for the scroll view a panel may carry until scroll views are
// built: asked to follow a moved clip region and to refresh its scroll bars
// after widgets joined; with no scroll view there is nothing to update.
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

struct UIPanelScrollSeam
{
    static void UpdatePosition(OrvexEngine::GameObject*) {}
    static void UpdateScrollBars(OrvexEngine::GameObject*) {}
};

} // namespace Quenmoor
