/*
 * Finds a camera whose culling mask includes a layer, trying the main camera before it allocates
 * an array for the others.
 */
#include "Game/Seams/UIKitStaticHelpers.h"

#include "Platform/ScriptRuntime/System/Array.h"

namespace Quenmoor
{

using OrvexEngine::Camera;

Camera* UIToolsLayerSeam::FindCameraSeeingLayer(int32_t layer)
{
    // Masking keeps the shift within 0 to 31, so layer 33 tests bit 1.
    const int32_t mask = 1 << (layer & 31);
    Camera* main = Camera::get_main();
    if (OrvexEngine::Object::op_Implicit(main) && (main->get_cullingMask() & mask) != 0)
        return main;
    const int32_t count = Camera::get_allCamerasCount();
    if (count <= 0)
        return nullptr;
    auto* cameras = System::Array<Camera*>::New(count);
    const int32_t found = Camera::GetAllCameras(cameras);
    // Bounded by both numbers, so the loop reads neither unfilled slots nor past the array.
    for (int32_t i = 0; i < found && i < count; ++i)
    {
        Camera* camera = (*cameras)[i];
        if (OrvexEngine::Object::op_Implicit(camera) && camera->get_enabled() &&
            (camera->get_cullingMask() & mask) != 0)
            return camera;
    }
    return nullptr;
}

} // namespace Quenmoor
