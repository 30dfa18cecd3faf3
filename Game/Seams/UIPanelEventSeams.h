#pragma once
// Stand-in for what the panel needs of the event system until it is built:
// a new interface root made at the top of a hierarchy whose widgets find no
// panel (none is made, so such widgets stay without a panel), and whether
// the event camera of a layer works on physics hits, which would give a top
// panel a kinematic body (no event camera: never).
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Camera.h"

namespace Quenmoor
{

class UIPanel;

struct UIPanelEventSeam
{
    static UIPanel* CreateInterface(OrvexEngine::GameObject*, int32_t) { return nullptr; }
    static bool UsesPhysicsEvents(OrvexEngine::Camera*) { return false; }
};

} // namespace Quenmoor
