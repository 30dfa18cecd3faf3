#include "ScriptingAPI/UI/EventSystem/Raycasters.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(OrvexEngine::RaycasterBase, "OrvexEngine", "RaycasterBase", "OrvexEngine")
{
    ZELKOR_METHOD(get_eventCamera);
    ZELKOR_METHOD(get_legacyPriority);
    ZELKOR_METHOD(get_sortOrderPriority);
    ZELKOR_METHOD(get_renderOrderPriority);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::RaycasterList, "OrvexEngine", "RaycasterList", "OrvexEngine")
{
    ZELKOR_STATIC_FIELD(s_Raycasters, Private);
    b.StaticConstructor<&OrvexEngine::RaycasterList::Cctor>();
    ZELKOR_METHOD(AddRaycaster);
    ZELKOR_METHOD(RemoveRaycaster);
    ZELKOR_METHOD(GetRaycasters);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::PhysicsRaycaster, "OrvexEngine", "PhysicsRaycaster", "OrvexEngine")
{
    ZELKOR_FIELD(m_EventCamera, Protected).NotSerialized();
    ZELKOR_FIELD(m_EventMask, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(get_cameraDepth);
    ZELKOR_METHOD(EffectiveMask);
    ZELKOR_METHOD(get_eventMask);
    ZELKOR_METHOD(set_eventMask);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Physics2DRaycaster, "OrvexEngine", "Physics2DRaycaster", "OrvexEngine") {}

namespace OrvexEngine
{
using RaycasterListType = System::Collections::Generic::List<RaycasterBase*>;

RaycasterListType* RaycasterList::s_Raycasters;

void RaycasterList::Cctor()
{
    s_Raycasters = zelkor::New<RaycasterListType>();
}

RaycasterListType* RaycasterList::GetRaycasters()
{
    if (!s_Raycasters)
        Cctor();
    return s_Raycasters;
}

void RaycasterList::AddRaycaster(RaycasterBase* raycaster)
{
    RaycasterListType* list = GetRaycasters();
    if (!list->Contains(raycaster))
        list->Add(raycaster);
}

void RaycasterList::RemoveRaycaster(RaycasterBase* raycaster)
{
    GetRaycasters()->Remove(raycaster);
}

void RaycasterBase::OnEnable()
{
    UIComponentBase::OnEnable();
    RaycasterList::AddRaycaster(this);
}

void RaycasterBase::OnDisable()
{
    RaycasterList::RemoveRaycaster(this);
    UIComponentBase::OnDisable();
}

System::String* RaycasterBase::ToString()
{
    zelkor::EngineRef<Camera> camera(get_eventCamera());
    auto* text = zelkor::New<System::Text::StringBuilder>();
    text->Append(ZSTR("Name: "))->Append(static_cast<System::Object*>(get_gameObject()))->Append(ZSTR("\n"));
    text->Append(ZSTR("eventCamera: "))->Append(camera ? camera->get_name() : ZSTR("Null"))->Append(ZSTR("\n"));
    text->Append(ZSTR("sortOrderPriority: "))->Append(get_sortOrderPriority())->Append(ZSTR("\n"));
    text->Append(ZSTR("renderOrderPriority: "))->Append(get_renderOrderPriority());
    return text->ToString();
}

void PhysicsRaycaster::Ctor()
{
    RaycasterBase::Ctor();
    m_EventMask = -1;
}

Camera* PhysicsRaycaster::get_eventCamera()
{
    if (m_EventCamera == nullptr)
        m_EventCamera = GetComponent<Camera>();
    if (m_EventCamera)
        return m_EventCamera.Get();
    return Camera::get_main();
}

int32_t PhysicsRaycaster::get_cameraDepth()
{
    zelkor::EngineRef<Camera> camera(get_eventCamera());
    return camera ? zelkor::FloatToInt<int32_t>(camera->get_depth()) : 0xFFFFFF;
}

int32_t PhysicsRaycaster::EffectiveMask()
{
    zelkor::EngineRef<Camera> camera(get_eventCamera());
    return camera ? (camera->get_cullingMask() & m_EventMask) : -1;
}

namespace
{
// The event camera's ray through the pointer, and the length between its
// clip planes; false without a camera.
bool PointerRay(PhysicsRaycaster& self, PointerEventRecord& record, Ray& ray, float& length, Camera*& eventCamera)
{
    zelkor::EngineRef<Camera> camera(self.get_eventCamera());
    if (!camera)
        return false;
    ray = camera->ScreenPointToRay(Vector3(record.screenPosition.x, record.screenPosition.y, 0.0f));
    length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    eventCamera = camera.Get();
    return true;
}
} // namespace

void PhysicsRaycaster::RaycastPass(PointerEventRecord* record, UIRaycastHitList* results)
{
    Ray ray;
    float length = 0.0f;
    Camera* camera = nullptr;
    if (!PointerRay(*this, *zelkor::NotNull(record), ray, length, camera))
        return;
    System::Array<RaycastHit>* hits = Physics::RaycastAll(ray, length, EffectiveMask());
    if (!hits || hits->Length() == 0)
        return;
    RaycastHit* first = hits->Data();
    RaycastHit* last = first + hits->Length();
    if (hits->Length() > 1)
        std::sort(first, last, [](const RaycastHit& a, const RaycastHit& b) { return a.m_Distance < b.m_Distance; });
    for (RaycastHit* hit = first; hit != last; ++hit)
    {
        UIRaycastHit entry{};
        entry.hitObject = zelkor::NotNull(hit->m_Collider)->get_gameObject();
        entry.raycaster = this;
        entry.distance = hit->m_Distance;
        entry.worldPosition = hit->m_Point;
        entry.worldNormal = hit->m_Normal;
        entry.hitScreenPosition = record->screenPosition;
        entry.index = static_cast<float>(results->get_Count());
        results->Add(entry);
    }
}

void Physics2DRaycaster::RaycastPass(PointerEventRecord* record, UIRaycastHitList* results)
{
    Ray ray;
    float length = 0.0f;
    Camera* camera = nullptr;
    if (!PointerRay(*this, *zelkor::NotNull(record), ray, length, camera))
        return;
    System::Array<RaycastHit2D>* hits = Physics2D::RaycastAll(Vector2(ray.origin), Vector2(ray.direction), length,
                                                              EffectiveMask());
    if (!hits)
        return;
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (int32_t i = 0; i < hits->Length(); ++i)
    {
        const RaycastHit2D& hit = hits->Data()[i];
        Collider2D* collider = zelkor::NotNull(hit.m_Collider);
        Renderer* renderer = collider->GetComponent<Renderer>();
        zelkor::EngineRef<Renderer> liveRenderer(renderer);
        UIRaycastHit entry{};
        entry.hitObject = collider->get_gameObject();
        entry.raycaster = this;
        entry.distance = Vector3::Distance(cameraPosition, zelkor::NotNull(hit.get_transform())->get_position());
        entry.worldPosition = Vector3(hit.m_Point.x, hit.m_Point.y, 0.0f);
        entry.worldNormal = Vector3(hit.m_Normal.x, hit.m_Normal.y, 0.0f);
        entry.hitScreenPosition = record->screenPosition;
        entry.index = static_cast<float>(results->get_Count());
        entry.sortingLayer = liveRenderer ? liveRenderer->get_sortingLayerID() : 0;
        entry.sortingOrder = liveRenderer ? liveRenderer->get_sortingOrder() : 0;
        results->Add(entry);
    }
}

} // namespace OrvexEngine
