#pragma once
// Stand-in for the kit's camera lookup until the event system is built: the
// camera that sees a layer is the main camera when it sees the layer, else
// the first enabled camera that does (the event cameras come with the event
// system).
#include "ScriptingAPI/Graphics/Camera.h"

namespace Quenmoor
{

class UIToolsLayerSeam final
{
public:
    static OrvexEngine::Camera* FindCameraSeeingLayer(int32_t layer);
};

} // namespace Quenmoor
