#pragma once
// OrvexEngine.Camera over the engine's camera.
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{

class Camera : public Behaviour
{
    ZELKOR_CLASS(Camera, Behaviour)
};

} // namespace OrvexEngine
