/*
 * Answers how large a rect wants to be and runs the rebuilds that act on the answers. A change
 * climbs from its rect to the topmost connected layout group, which is queued as a pooled task.
 * The task then measures and applies widths, and after that heights. Measuring goes from children
 * to parents because groups add up their children's sizes, and applying goes from parents to
 * children because a child's space depends on its parent. Disabled components are left out
 * throughout.
 */
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/RectTransform.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <climits>

ZELKOR_REGISTER_CLASS(OrvexEngine::ILayoutSizeSource, "OrvexEngine", "ILayoutSizeSource", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::ILayoutDriver, "OrvexEngine", "ILayoutDriver", "OrvexEngine") {}
// Group drivers and self drivers are both registered as ILayoutDriver, so one lookup of that
// interface in ApplyPass finds either kind.
ZELKOR_REGISTER_CLASS(OrvexEngine::ILayoutGroupDriver, "OrvexEngine", "ILayoutGroupDriver", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutDriver>();
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ILayoutSelfDriver, "OrvexEngine", "ILayoutSelfDriver", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutDriver>();
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ILayoutOptOut, "OrvexEngine", "ILayoutOptOut", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::PropertySetter, "OrvexEngine", "PropertySetter", "OrvexEngine")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::LayoutQuery, "OrvexEngine", "LayoutQuery", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(GetMinWidth);
    ZELKOR_METHOD(GetPreferredWidth);
    ZELKOR_METHOD(GetFlexibleWidth);
    ZELKOR_METHOD(GetMinHeight);
    ZELKOR_METHOD(GetPreferredHeight);
    ZELKOR_METHOD(GetFlexibleHeight);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::LayoutRebuildTask, "OrvexEngine", "LayoutRebuildTask", "OrvexEngine")
{
    b.Sealed();
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    // The static constructor creates the pool, which also subscribes to the driven-property
    // callback.
    b.StaticConstructor<&OrvexEngine::LayoutRebuildTask::Cctor>();
    ZELKOR_FIELD(m_Target, Private);
    ZELKOR_FIELD(m_CachedHash, Private);
    ZELKOR_STATIC_FIELD(s_Pool, Private);
    ZELKOR_METHOD(MarkForRebuild);
    ZELKOR_METHOD(ForceRebuildNow);
}

namespace OrvexEngine
{

using ComponentList = System::Collections::Generic::List<Component*>;

namespace
{
// These small functions wrap the virtual getters as plain function pointers, so GetLayoutProperty
// can run one selection rule for all six values.
float MinWidthOf(ILayoutSizeSource* s)
{
    return s->get_minWidth();
}
float PreferredWidthOf(ILayoutSizeSource* s)
{
    return s->get_preferredWidth();
}
float FlexibleWidthOf(ILayoutSizeSource* s)
{
    return s->get_flexibleWidth();
}
float MinHeightOf(ILayoutSizeSource* s)
{
    return s->get_minHeight();
}
float PreferredHeightOf(ILayoutSizeSource* s)
{
    return s->get_preferredHeight();
}
float FlexibleHeightOf(ILayoutSizeSource* s)
{
    return s->get_flexibleHeight();
}

// A component that is not a Behaviour has no enabled state and counts as active.
bool IsDisabledBehaviour(Component* component)
{
    auto* behaviour = zelkor::As<Behaviour>(component);
    return behaviour != nullptr && !behaviour->get_isActiveAndEnabled();
}

// The pooled list goes back on every path, an exception from a component included.
struct PooledComponents
{
    ComponentList* list = UI::ListRecycler<Component*>::Get();
    PooledComponents() = default;
    PooledComponents(const PooledComponents&) = delete;
    PooledComponents& operator=(const PooledComponents&) = delete;
    ~PooledComponents() { UI::ListRecycler<Component*>::Release(list); }
};
} // namespace

// --- LayoutQuery

float LayoutQuery::GetLayoutProperty(RectTransform* rect, Selector selector, float defaultValue,
                                     ILayoutSizeSource** source)
{
    // Cleared before the first return, so the caller sees null whenever no component supplied the
    // value.
    if (source)
        *source = nullptr;
    // A missing rect gives 0, not defaultValue.
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return 0;
    float best = defaultValue;
    // Starts at the lowest priority so that negative priorities can win too.
    int32_t bestPriority = INT32_MIN;
    PooledComponents components;
    rect->GetComponentsToList<ILayoutSizeSource>(components.list);
    for (int32_t i = 0; i < components.list->Count(); ++i)
    {
        Component* component = (*components.list)[i];
        if (IsDisabledBehaviour(component))
            continue;
        ILayoutSizeSource* candidate = zelkor::As<ILayoutSizeSource>(component);
        if (candidate == nullptr)
            continue;
        const int32_t priority = candidate->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float value = selector(candidate);
        // A negative value means the component has no opinion. It does not raise bestPriority, so
        // with -1 at priority 1 and 50 at priority 0 the result is 50.
        if (value < 0)
            continue;
        // A higher priority replaces the result even with a smaller value; within one priority the
        // largest wins. Values 80 at priority 0, then 30 and 40 at priority 1, give 40.
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            if (source)
                *source = candidate;
        }
        else if (value > best)
        {
            best = value;
            if (source)
                *source = candidate;
        }
    }
    return best;
}

float LayoutQuery::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &MinWidthOf, 0);
}
// Minimum and preferred may come from different components, so the minimum is applied as a floor:
// minimum 60 and preferred 40 give 60. Groups rely on this when they interpolate between the two.
float LayoutQuery::GetPreferredWidth(RectTransform* rect)
{
    const float min = GetLayoutProperty(rect, &MinWidthOf, 0);
    const float preferred = GetLayoutProperty(rect, &PreferredWidthOf, 0);
    return min > preferred ? min : preferred;
}
float LayoutQuery::GetFlexibleWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &FlexibleWidthOf, 0);
}
float LayoutQuery::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &MinHeightOf, 0);
}
// Applies the same floor as GetPreferredWidth, for heights.
float LayoutQuery::GetPreferredHeight(RectTransform* rect)
{
    const float min = GetLayoutProperty(rect, &MinHeightOf, 0);
    const float preferred = GetLayoutProperty(rect, &PreferredHeightOf, 0);
    return min > preferred ? min : preferred;
}
float LayoutQuery::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &FlexibleHeightOf, 0);
}
// Axis 0 asks for the width and any other value for the height, the convention the groups use.
float LayoutQuery::GetMinSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}
float LayoutQuery::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutQuery::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

// --- LayoutRebuildTask

UI::ItemPool<LayoutRebuildTask>* LayoutRebuildTask::s_Pool;

void LayoutRebuildTask::Cctor()
{
    Pool();
}

// Creates the pool on first use. The subscription sits in the same branch, so it is made once
// however often Pool is called.
UI::ItemPool<LayoutRebuildTask>* LayoutRebuildTask::Pool()
{
    if (s_Pool == nullptr)
    {
        s_Pool = zelkor::New<UI::ItemPool<LayoutRebuildTask>>(nullptr,
                                                          UI::ItemPool<LayoutRebuildTask>::Callback::Bind(&ClearTarget));
        RectTransform::add_reapplyDrivenProperties(
            RectTransform::ReapplyDrivenPropertiesCallback::Bind(&OnReapplyDriven));
    }
    return s_Pool;
}

int32_t LayoutRebuildTask::ActiveTaskCount()
{
    return Pool()->get_countActive();
}

// Stores the hash now, so the task's identity stays the same even if the target goes away while
// the task waits. A null target gets 0.
void LayoutRebuildTask::Init(RectTransform* target)
{
    m_Target = zelkor::EngineRef<RectTransform>(target);
    m_CachedHash = target ? target->GetHashCode() : 0;
}

// Two task objects for the same rect compare equal, so a duplicate request can be recognised
// although each request takes its own task from the pool.
bool LayoutRebuildTask::Equals(System::Object* other)
{
    auto* task = zelkor::As<LayoutRebuildTask>(other);
    return task != nullptr && task->m_CachedHash == m_CachedHash;
}

System::String* LayoutRebuildTask::ToString()
{
    return System::String::Concat(ZSTR("(layout rebuild of) "), m_Target.Get());
}

Transform* LayoutRebuildTask::get_transform()
{
    return m_Target.Get();
}

// The task may be handed out again after this, so it must not be used any more. Tasks that never
// stay queued are released in QueueRoot or ForceRebuildNow instead.
void LayoutRebuildTask::LayoutDone()
{
    Pool()->Release(this);
}

// Null gives false, which ends the climb in MarkForRebuild at the top of the hierarchy.
bool LayoutRebuildTask::HasActiveGroupDriver(RectTransform* rect)
{
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return false;
    PooledComponents components;
    rect->GetComponentsToList<ILayoutGroupDriver>(components.list);
    StripDisabled(components.list);
    return components.list->Count() > 0;
}

// Also accepts self drivers such as a size fitter, which can need a rebuild without any group
// around.
bool LayoutRebuildTask::HasActiveDriver(RectTransform* rect)
{
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return false;
    PooledComponents components;
    rect->GetComponentsToList<ILayoutDriver>(components.list);
    StripDisabled(components.list);
    return components.list->Count() > 0;
}

void LayoutRebuildTask::StripDisabled(ComponentList* list)
{
    list->RemoveAll([](Component* component) { return IsDisabledBehaviour(component); });
}

// Climbs while the direct parent has an active group, because a child's new size can change each
// group above it. For a rect in group B inside group A, the root is A. A parent without a group
// ends the climb, even if another group sits higher up.
void LayoutRebuildTask::MarkForRebuild(RectTransform* rect)
{
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return;
    RectTransform* root = rect;
    for (;;)
    {
        RectTransform* parent = zelkor::As<RectTransform>(root->get_parent());
        if (!HasActiveGroupDriver(parent))
            break;
        root = parent;
    }
    // If the climb went nowhere and the rect has no driver of its own, a rebuild would change
    // nothing. After a climb the root is known to hold a group.
    if (root == rect && !HasActiveDriver(rect))
        return;
    QueueRoot(root);
}

void LayoutRebuildTask::QueueRoot(RectTransform* root)
{
    LayoutRebuildTask* task = Pool()->Get();
    task->Init(root);
    // A refused task is returned at once, or it would be lost to the pool.
    if (!CanvasRebuildQueue::TryQueueLayoutRebuild(task))
        Pool()->Release(task);
}

// Rebuilds before returning and starts at exactly the rect given, without climbing to outer
// groups.
void LayoutRebuildTask::ForceRebuildNow(RectTransform* root)
{
    LayoutRebuildTask* task = Pool()->Get();
    task->Init(root);
    task->Rebuild(CanvasRebuildStage::Layout);
    Pool()->Release(task);
}

void LayoutRebuildTask::Rebuild(CanvasRebuildStage stage)
{
    if (stage != CanvasRebuildStage::Layout)
        return;
    RectTransform* target = m_Target.Get();
    // Heights can depend on final widths, as in a grid whose column count follows from its width.
    // Both horizontal passes must therefore finish before the vertical ones start.
    ComputePass(target, true);
    ApplyPass(target, true);
    ComputePass(target, false);
    ApplyPass(target, false);
}

void LayoutRebuildTask::ComputePass(RectTransform* rect, bool horizontal)
{
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return;
    // Each level of the recursion borrows its own list, since this one is still needed after the
    // children have been visited.
    PooledComponents components;
    rect->GetComponentsToList<ILayoutSizeSource>(components.list);
    StripDisabled(components.list);
    // A rect without an active size source ends the descent, so nothing below it is measured in
    // this rebuild.
    if (components.list->Count() == 0)
        return;
    const int32_t children = rect->get_childCount();
    // Children go first: a group reads their totals through LayoutQuery, and old totals there
    // would give it a wrong size.
    for (int32_t i = 0; i < children; ++i)
        ComputePass(zelkor::As<RectTransform>(rect->GetChild(i)), horizontal);
    for (int32_t i = 0; i < components.list->Count(); ++i)
    {
        ILayoutSizeSource* source = zelkor::As<ILayoutSizeSource>((*components.list)[i]);
        if (horizontal)
            source->ComputeHorizontalInput();
        else
            source->ComputeVerticalInput();
    }
}

void LayoutRebuildTask::ApplyPass(RectTransform* rect, bool horizontal)
{
    if (zelkor::EngineRef<RectTransform>(rect) == nullptr)
        return;
    PooledComponents components;
    rect->GetComponentsToList<ILayoutDriver>(components.list);
    StripDisabled(components.list);
    // The descent stops at a rect without an active driver, so layouts below such a gap need their
    // own rebuild.
    if (components.list->Count() == 0)
        return;
    auto apply = [horizontal](ILayoutDriver* driver)
    {
        if (horizontal)
            driver->ApplyHorizontalLayout();
        else
            driver->ApplyVerticalLayout();
    };
    // Self-sizing drivers first, so a group places children inside the final size.
    for (int32_t i = 0; i < components.list->Count(); ++i)
        if (zelkor::As<ILayoutSelfDriver>((*components.list)[i]) != nullptr)
            apply(zelkor::As<ILayoutDriver>((*components.list)[i]));
    // The remaining drivers, groups among them, run in a second loop, so the order of the
    // components on the object does not matter.
    for (int32_t i = 0; i < components.list->Count(); ++i)
        if (zelkor::As<ILayoutSelfDriver>((*components.list)[i]) == nullptr)
            apply(zelkor::As<ILayoutDriver>((*components.list)[i]));
    // Children come last because their own drivers read the rect that this level has just set.
    const int32_t children = rect->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        ApplyPass(zelkor::As<RectTransform>(rect->GetChild(i)), horizontal);
}

} // namespace OrvexEngine
