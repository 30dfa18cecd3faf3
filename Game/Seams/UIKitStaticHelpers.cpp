#include "Game/Seams/UIKitStaticHelpers.h"

#include "Game/UIKit/Internal/UIElement.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Physics/Physics.h"

namespace Quenmoor
{

using OrvexEngine::Camera;

Camera* UIToolsLayerSeam::FindCameraSeeingLayer(int32_t layer)
{
    const int32_t mask = 1 << (layer & 31);
    Camera* main = Camera::get_main();
    if (OrvexEngine::Object::op_Implicit(main) && (main->get_cullingMask() & mask) != 0)
        return main;
    const int32_t count = Camera::get_allCamerasCount();
    if (count <= 0)
        return nullptr;
    auto* cameras = System::Array<Camera*>::New(count);
    const int32_t found = Camera::GetAllCameras(cameras);
    for (int32_t i = 0; i < found && i < count; ++i)
    {
        Camera* camera = (*cameras)[i];
        if (OrvexEngine::Object::op_Implicit(camera) && camera->get_enabled() &&
            (camera->get_cullingMask() & mask) != 0)
            return camera;
    }
    return nullptr;
}

bool UIToolsLayerSeam::GetActive(OrvexEngine::Behaviour* behaviour)
{
    return OrvexEngine::Object::op_Implicit(behaviour) && behaviour->get_enabled() &&
           behaviour->get_gameObject()->get_activeInHierarchy();
}

void UIToolsLayerSeam::FitWidgetCollider(OrvexEngine::GameObject* target, bool considerInactive)
{
    if (!OrvexEngine::Object::op_Implicit(target) || (!considerInactive && !target->get_activeInHierarchy()))
        return;
    auto* box = target->GetComponent<OrvexEngine::BoxCollider>();
    auto* widget = target->GetComponent<UIElement>();
    if (!OrvexEngine::Object::op_Implicit(box) || !OrvexEngine::Object::op_Implicit(widget))
        return;
    const OrvexEngine::Vector3 mid = widget->get_localMid();
    box->set_center(mid);
    box->set_size(OrvexEngine::Vector3(float(widget->width), float(widget->height), box->get_size().z));
}

} // namespace Quenmoor
