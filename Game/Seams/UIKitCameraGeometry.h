#pragma once
// Stand-in for the kit's camera geometry helper until the event system's
// helpers are built: a camera's side midpoints (left, top, right, bottom)
// at a depth along its view (an orthographic camera's from its size and
// the screen's aspect, without the odd-pixel shift), in relativeTo's space
// when given. One shared array: callers copy what they keep.
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class UICameraGeometrySeam final
{
public:
    static System::Array<OrvexEngine::Vector3>* CameraSidePoints(OrvexEngine::Camera* camera, float depth,
                                                                 OrvexEngine::Transform* relativeTo);
    // At the middle of the camera's near and far planes.
    static System::Array<OrvexEngine::Vector3>* CameraSidePoints(OrvexEngine::Camera* camera,
                                                                 OrvexEngine::Transform* relativeTo);
    static void ResetForTests();
};

} // namespace Quenmoor
