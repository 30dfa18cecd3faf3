#include "ScriptingAPI/UI/EventSystem/EventSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Renderer.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::EventSystem, "OrvexEngine", "EventSystem", "OrvexEngine")
{
    ZELKOR_FIELD(m_FirstSelected, Protected)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_Selected");
    ZELKOR_FIELD(m_SendNavigation, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_DragThreshold, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_CurrentSelected, Protected).NotSerialized();
    ZELKOR_FIELD(m_SelectionGuard, Protected).NotSerialized();
    ZELKOR_FIELD(m_DummyData, Protected).NotSerialized();
    ZELKOR_STATIC_FIELD(s_Current, Public);
    ZELKOR_METHOD(get_current);
    ZELKOR_METHOD(set_current);
    ZELKOR_METHOD(RaycastAll);
    ZELKOR_METHOD(CompareHits);
}

namespace OrvexEngine
{

EventSystem* EventSystem::s_Current;

void EventSystem::Ctor()
{
    UIComponentBase::Ctor();
    m_SendNavigation = true;
    m_DragThreshold = 5;
}

EventSystem* EventSystem::get_current()
{
    return s_Current;
}

void EventSystem::set_current(EventSystem* value)
{
    s_Current = value;
}

void EventSystem::OnEnable()
{
    UIComponentBase::OnEnable();
    if (s_Current == nullptr)
        s_Current = this;
}

void EventSystem::OnDisable()
{
    UIComponentBase::OnDisable();
    if (s_Current == this)
        s_Current = nullptr;
}

void EventSystem::RaycastAll(PointerEventRecord* record, UIRaycastHitList* results)
{
    results->Clear();
    System::Collections::Generic::List<RaycasterBase*>* raycasters = RaycasterList::GetRaycasters();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
    {
        RaycasterBase* raycaster = raycasters->get_Item(i);
        if (raycaster == nullptr || !raycaster->IsActive())
            continue;
        raycaster->RaycastPass(record, results);
    }
    results->Sort(&CompareHits);
}

namespace
{
template <class T> int32_t Three(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

int32_t EventSystem::CompareHits(const UIRaycastHit& a, const UIRaycastHit& b)
{
    RaycasterBase* left = a.raycaster.Get();
    RaycasterBase* right = b.raycaster.Get();
    if (left != right)
    {
        zelkor::EngineRef<Camera> leftCamera(left ? left->get_eventCamera() : nullptr);
        zelkor::EngineRef<Camera> rightCamera(right ? right->get_eventCamera() : nullptr);
        if (leftCamera && rightCamera)
        {
            const float leftDepth = leftCamera->get_depth();
            const float rightDepth = rightCamera->get_depth();
            if (leftDepth != rightDepth)
                return leftDepth < rightDepth ? 1 : -1;
        }
        const int32_t leftSort = left ? left->get_sortOrderPriority() : 0;
        const int32_t rightSort = right ? right->get_sortOrderPriority() : 0;
        if (leftSort != rightSort)
            return Three(rightSort, leftSort);
        const int32_t leftRender = left ? left->get_renderOrderPriority() : 0;
        const int32_t rightRender = right ? right->get_renderOrderPriority() : 0;
        if (leftRender != rightRender)
            return Three(rightRender, leftRender);
    }
    if (a.sortingLayer != b.sortingLayer)
    {
        const int32_t order = Three(SortingLayer::GetLayerValueFromID(b.sortingLayer),
                                    SortingLayer::GetLayerValueFromID(a.sortingLayer));
        if (order != 0)
            return order;
    }
    if (a.sortingOrder != b.sortingOrder)
        return Three(b.sortingOrder, a.sortingOrder);
    if (a.depth != b.depth)
        return Three(b.depth, a.depth);
    if (a.distance != b.distance)
        return Three(a.distance, b.distance);
    return Three(a.index, b.index);
}

} // namespace OrvexEngine
