#include "ScriptingAPI/UI/EventSystem/EventSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/UI/EventSystem/InputModuleBase.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Renderer.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::EventSystem, "OrvexEngine", "EventSystem", "OrvexEngine")
{
    ZELKOR_FIELD(m_SystemInputModules, Protected).NotSerialized();
    ZELKOR_FIELD(m_CurrentInputModule, Protected).NotSerialized();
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
    ZELKOR_METHOD(RefreshModules);
    ZELKOR_METHOD_OVERLOAD(SetSelection, void(OrvexEngine::GameObject*, OrvexEngine::EventRecord*));
    ZELKOR_METHOD_OVERLOAD(IsPointerOverObject, bool(int32_t));
    ZELKOR_METHOD(get_currentInputModule);
    ZELKOR_METHOD(get_currentSelectedGameObject);
}

namespace OrvexEngine
{

EventSystem* EventSystem::s_Current;

void EventSystem::Ctor()
{
    UIComponentBase::Ctor();
    m_SystemInputModules = zelkor::New<System::Collections::Generic::List<InputModuleBase*>>();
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
    if (m_CurrentInputModule != nullptr)
    {
        m_CurrentInputModule->Deactivate();
        m_CurrentInputModule = nullptr;
    }
    UIComponentBase::OnDisable();
    if (s_Current == this)
        s_Current = nullptr;
}

void EventSystem::RefreshModules()
{
    m_SystemInputModules->Clear();
    GetComponentsToList<InputModuleBase>(m_SystemInputModules);
    for (int32_t i = m_SystemInputModules->get_Count() - 1; i >= 0; --i)
    {
        InputModuleBase* module = (*m_SystemInputModules)[i];
        if (!Object::op_Implicit(module) || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

EventRecord* EventSystem::SharedRecord()
{
    if (m_DummyData == nullptr)
        m_DummyData = zelkor::New<EventRecord>(this);
    return m_DummyData;
}

void EventSystem::SetSelection(GameObject* selected, EventRecord* record)
{
    if (m_SelectionGuard)
    {
        Debug::LogError(System::String::Concat(System::String::New(kSelectingPrefix), static_cast<System::Object*>(selected),
                                               ZSTR(" "), System::String::New(kSelectingSuffix)));
        return;
    }
    m_SelectionGuard = true;
    if (m_CurrentSelected == selected)
    {
        m_SelectionGuard = false;
        return;
    }
    // The guard must fall even when a receiver's failure is not caught by
    // the delivery (a record of the wrong class).
    struct Lower
    {
        bool& guard;
        ~Lower() { guard = false; }
    } lower{m_SelectionGuard};
    EventDispatch::DeliverEvent(m_CurrentSelected.Get(), record, EventDispatch::HandleDeselectEntry());
    m_CurrentSelected = selected;
    EventDispatch::DeliverEvent(m_CurrentSelected.Get(), record, EventDispatch::HandleSelectEntry());
}

bool EventSystem::IsPointerOverObject(int32_t pointerKey)
{
    return m_CurrentInputModule != nullptr && m_CurrentInputModule->IsPointerOverObject(pointerKey);
}

void EventSystem::SwitchActiveModule(InputModuleBase* module)
{
    if (m_CurrentInputModule == module)
        return;
    if (m_CurrentInputModule != nullptr)
        m_CurrentInputModule->Deactivate();
    if (module != nullptr)
        module->Activate();
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (s_Current != this)
        return;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        if (InputModuleBase* module = (*m_SystemInputModules)[i])
            module->UpdatePerFrame();

    bool changed = false;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        InputModuleBase* module = zelkor::NotNull((*m_SystemInputModules)[i]);
        if (module->IsSupported() && module->ShouldActivate())
        {
            if (m_CurrentInputModule != module)
            {
                SwitchActiveModule(module);
                changed = true;
            }
            break;
        }
    }
    if (m_CurrentInputModule == nullptr)
    {
        for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        {
            InputModuleBase* module = zelkor::NotNull((*m_SystemInputModules)[i]);
            if (module->IsSupported())
            {
                SwitchActiveModule(module);
                return;
            }
        }
    }
    if (!changed && m_CurrentInputModule != nullptr)
        m_CurrentInputModule->ProcessInput();
}

System::String* EventSystem::ToString()
{
    auto* text = zelkor::New<System::Text::StringBuilder>();
    text->Append(ZSTR("Selected:"))->Append(static_cast<System::Object*>(m_CurrentSelected.Get()))->Append(ZSTR("\n\n\n"));
    if (m_CurrentInputModule != nullptr)
        text->Append(static_cast<System::Object*>(m_CurrentInputModule));
    else
        text->Append(ZSTR("No module"));
    return text->ToString();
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
