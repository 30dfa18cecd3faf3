/*
 * Collects UI elements that need a layout or graphic rebuild and works them off when the canvases
 * are about to render. Static calls reach a single instance, whose two queues hold each element at
 * most once. A run drops destroyed elements, rebuilds layout with parents first, updates clipping
 * and then rebuilds graphics. Two flags mark the running pass, and calls that would disturb its
 * queue are refused with a logged error.
 */
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Controls/ClipRegistry.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::CanvasRebuildStage, "OrvexEngine", "CanvasRebuildStage", "OrvexEngine")
{
    using OrvexEngine::CanvasRebuildStage;
    b.Value("Prelayout", CanvasRebuildStage::Prelayout)
        .Value("Layout", CanvasRebuildStage::Layout)
        .Value("PostLayout", CanvasRebuildStage::PostLayout)
        .Value("PreRender", CanvasRebuildStage::PreRender)
        .Value("LatePreRender", CanvasRebuildStage::LatePreRender);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ICanvasRebuildTarget, "OrvexEngine", "ICanvasRebuildTarget", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::CanvasRebuildQueue, "OrvexEngine", "CanvasRebuildQueue", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_RebuildingLayout, Private);
    ZELKOR_FIELD(m_RebuildingGraphics, Private);
    ZELKOR_FIELD(m_LastGraphicRebuilds, Private);
    ZELKOR_FIELD(m_LayoutQueue, Private);
    ZELKOR_FIELD(m_GraphicQueue, Private);
    ZELKOR_STATIC_FIELD(s_Instance, Private);
    ZELKOR_METHOD(RunRebuilds);
}

namespace OrvexEngine
{

CanvasRebuildQueue* CanvasRebuildQueue::s_Instance;

namespace
{
// The error texts, one placeholder each: the element.
System::String* QueueWhileRebuildingText()
{
    return ZSTR("Trying to queue {0} for graphic rebuild while the graphics are being rebuilt; "
                "this is not supported");
}
System::String* UnqueueWhileRebuildingText()
{
    return ZSTR("Trying to remove {0} from the rebuild queue while it is being rebuilt; this is not supported");
}

// The queues store plain objects, so an interface pointer is converted here on its way in and by
// TargetOf on its way out. Null stays null.
System::Object* ObjectOf(ICanvasRebuildTarget* element)
{
    return element ? element->ZelkorObjectOf() : nullptr;
}
ICanvasRebuildTarget* TargetOf(System::Object* object)
{
    return object ? zelkor::As<ICanvasRebuildTarget>(object) : nullptr;
}
} // namespace

void CanvasRebuildQueue::Ctor()
{
    Object::Ctor();
    m_LayoutQueue = zelkor::New<TargetSet>();
    m_GraphicQueue = zelkor::New<TargetSet>();
    // Creating the queue is what connects it to rendering; nothing else here calls RunRebuilds.
    Canvas::AddWillRenderListener(Canvas::WillRenderCanvases::Bind<&CanvasRebuildQueue::RunRebuilds>(this));
}

CanvasRebuildQueue* CanvasRebuildQueue::get_instance()
{
    if (s_Instance == nullptr)
        s_Instance = zelkor::New<CanvasRebuildQueue>();
    return s_Instance;
}

void CanvasRebuildQueue::ResetForTests()
{
    if (s_Instance == nullptr)
        return;
    // The listener is found by binding the same method to the same instance again, so this must
    // come before the pointer is cleared. Otherwise the old queue would go on running.
    Canvas::RemoveWillRenderListener(Canvas::WillRenderCanvases::Bind<&CanvasRebuildQueue::RunRebuilds>(s_Instance));
    s_Instance = nullptr;
}

bool CanvasRebuildQueue::TryQueueLayoutRebuild(ICanvasRebuildTarget* element)
{
    return get_instance()->AddLayout(element);
}

bool CanvasRebuildQueue::TryQueueGraphicRebuild(ICanvasRebuildTarget* element)
{
    return get_instance()->AddGraphic(element);
}

void CanvasRebuildQueue::UnqueueRebuild(ICanvasRebuildTarget* element)
{
    get_instance()->Unqueue(element);
}

// Stays open while layout is being rebuilt. An element added during the Layout stage is still
// reached in that stage and in PostLayout, but it has missed Prelayout and stands unsorted at the
// end.
bool CanvasRebuildQueue::AddLayout(ICanvasRebuildTarget* element)
{
    System::Object* object = ObjectOf(element);
    // False means that nothing was added, which includes an element that is already waiting.
    if (object == nullptr || m_LayoutQueue->Contains(object))
        return false;
    m_LayoutQueue->Add(object);
    return true;
}

bool CanvasRebuildQueue::AddGraphic(ICanvasRebuildTarget* element)
{
    // Unlike layout, the graphics queue is closed during its own pass, so a rebuild that marks
    // another graphic gets an error and false.
    if (m_RebuildingGraphics)
    {
        Debug::LogError(System::String::Format(QueueWhileRebuildingText(), ObjectOf(element)));
        return false;
    }
    System::Object* object = ObjectOf(element);
    if (object == nullptr || m_GraphicQueue->Contains(object))
        return false;
    m_GraphicQueue->Add(object);
    return true;
}

void CanvasRebuildQueue::Unqueue(ICanvasRebuildTarget* element)
{
    System::Object* object = ObjectOf(element);
    if (object == nullptr)
        return;
    // RebuildStage walks the queue by index, and a removal would shift the next element into a
    // slot already passed. The two halves are checked apart, so during layout the element can
    // still leave the graphics queue.
    if (m_RebuildingLayout)
        Debug::LogError(System::String::Format(UnqueueWhileRebuildingText(), object));
    else
    {
        // Called even if the element was not queued, so implementations must accept that.
        element->LayoutDone();
        m_LayoutQueue->Remove(object);
    }
    if (m_RebuildingGraphics)
        Debug::LogError(System::String::Format(UnqueueWhileRebuildingText(), object));
    else
    {
        element->GraphicDone();
        m_GraphicQueue->Remove(object);
    }
}

// Checks engine objects for being alive; any other object counts as live as long as it is not
// null.
bool CanvasRebuildQueue::IsLiveTarget(ICanvasRebuildTarget* element)
{
    System::Object* object = ObjectOf(element);
    if (object == nullptr)
        return false;
    auto* engineObject = dynamic_cast<zelkor::EngineObject*>(object);
    return engineObject == nullptr || engineObject->IsAlive();
}

// A root has 0 ancestors and its grandchild 2. A missing transform also counts as 0.
int32_t CanvasRebuildQueue::AncestorCount(Transform* transform)
{
    zelkor::EngineRef<Transform> current(transform);
    if (current == nullptr)
        return 0;
    int32_t count = 0;
    for (zelkor::EngineRef<Transform> parent(current->get_parent()); parent != nullptr;
         parent = zelkor::EngineRef<Transform>(parent->get_parent()))
        ++count;
    return count;
}

// A negative result puts the element nearer the root first, so parents are laid out before their
// children. Entries must not be null, which PurgeDead sees to before the sort.
int32_t CanvasRebuildQueue::CompareByDepth(System::Object* a, System::Object* b)
{
    return AncestorCount(TargetOf(a)->get_transform()) - AncestorCount(TargetOf(b)->get_transform());
}

void CanvasRebuildQueue::PurgeDead()
{
    // Runs backwards because RemoveAt shifts the later entries down, which would make a forward
    // loop skip one.
    for (int32_t i = m_LayoutQueue->get_Count() - 1; i >= 0; --i)
    {
        ICanvasRebuildTarget* element = TargetOf(m_LayoutQueue->get_Item(i));
        if (element == nullptr)
            m_LayoutQueue->RemoveAt(i);
        else if (element->IsDestroyed())
        {
            m_LayoutQueue->RemoveAt(i);
            // A destroyed element is still told that its request is over, as it would be after a
            // normal pass.
            element->LayoutDone();
        }
    }
    for (int32_t i = m_GraphicQueue->get_Count() - 1; i >= 0; --i)
    {
        ICanvasRebuildTarget* element = TargetOf(m_GraphicQueue->get_Item(i));
        if (element == nullptr)
            m_GraphicQueue->RemoveAt(i);
        else if (element->IsDestroyed())
        {
            m_GraphicQueue->RemoveAt(i);
            element->GraphicDone();
        }
    }
}

int32_t CanvasRebuildQueue::RebuildStage(TargetSet* queue, CanvasRebuildStage stage)
{
    int32_t rebuilt = 0;
    // The count is read again every step: layout may queue more during its pass.
    for (int32_t i = 0; i < queue->get_Count(); ++i)
    {
        ICanvasRebuildTarget* element = TargetOf(queue->get_Item(i));
        // Checked at every stage and not just in the purge, since an earlier rebuild in the same
        // pass may destroy an element further on.
        if (!IsLiveTarget(element))
            continue;
        // Counted before the call, so an element whose rebuild throws is included.
        ++rebuilt;
        // A script exception is logged against the element's transform and the loop goes on, so
        // one failing element does not hold up the others.
        try
        {
            element->Rebuild(stage);
        }
        catch (const zelkor::Thrown<System::Exception>& thrown)
        {
            Debug::LogException(thrown.Exception(), element->get_transform());
        }
    }
    return rebuilt;
}

void CanvasRebuildQueue::RunRebuilds()
{
    PurgeDead();

    m_RebuildingLayout = true;
    m_LayoutQueue->Sort([](System::Object* a, System::Object* b) { return CompareByDepth(a, b); });
    // A stage is finished for the whole queue before the next begins, so work in PostLayout can
    // rely on the Layout stage of all the elements.
    for (CanvasRebuildStage stage :
         {CanvasRebuildStage::Prelayout, CanvasRebuildStage::Layout, CanvasRebuildStage::PostLayout})
        RebuildStage(m_LayoutQueue, stage);
    for (int32_t i = 0; i < m_LayoutQueue->get_Count(); ++i)
        TargetOf(m_LayoutQueue->get_Item(i))->LayoutDone();
    m_LayoutQueue->Clear();
    m_RebuildingLayout = false;

    // Placed after layout, which may move or resize rects, and before the graphics are rebuilt.
    ClipRegistry::ClipAll();

    m_RebuildingGraphics = true;
    // Keeps the count of the PreRender stage alone; the second stage walks the same queue and
    // would count its elements twice.
    m_LastGraphicRebuilds = RebuildStage(m_GraphicQueue, CanvasRebuildStage::PreRender);
    RebuildStage(m_GraphicQueue, CanvasRebuildStage::LatePreRender);
    for (int32_t i = 0; i < m_GraphicQueue->get_Count(); ++i)
        TargetOf(m_GraphicQueue->get_Item(i))->GraphicDone();
    // Emptied while the flag is still set; requests are accepted again only once the old ones are
    // gone.
    m_GraphicQueue->Clear();
    m_RebuildingGraphics = false;
}

} // namespace OrvexEngine
