#pragma once
// Stand-in for the position spring until springs are built: content kept
// inside a panel moves to its target at once instead of springing there,
// and there is no running spring to stop.
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

struct UIPanelSpringSeam
{
    static void Begin(OrvexEngine::GameObject* target, OrvexEngine::Vector3 localTarget, float)
    {
        if (target)
            target->get_transform()->set_localPosition(localTarget);
    }
    static void Stop(OrvexEngine::GameObject*) {}
};

} // namespace Quenmoor
