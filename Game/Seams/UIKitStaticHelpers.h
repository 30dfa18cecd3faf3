#pragma once
// Stand-ins for the kit's static helpers that the widgets use until the
// helpers are built: the camera that sees a layer (the first enabled camera
// that sees it), a behaviour's active-and-enabled test and
// fitting an object's box collider to its widget (centre and size of the
// widget's rectangle, depth kept). The camera for a layer is the main
// camera when it sees the layer, else the first enabled camera that does
// (the event cameras come with the event system).
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Camera.h"

namespace Quenmoor
{

class UIToolsLayerSeam final
{
public:
    static OrvexEngine::Camera* FindCameraSeeingLayer(int32_t layer);
    static bool GetActive(OrvexEngine::Behaviour* behaviour);
    static void FitWidgetCollider(OrvexEngine::GameObject* target, bool considerInactive);
};

} // namespace Quenmoor
