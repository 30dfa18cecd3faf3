/*
 * Answers which masks affect a transform, and tells the graphics below a mask that it changed. The
 * upward walks differ in reach: the stencil count goes up to the transform that FindSortingRoot
 * returns and may pass canvases on the way, while the rectangular mask walks end at the first
 * canvas they meet. Callers pass the sorting root to CountMasksAbove as its stop. Component lists
 * come from the shared pool and go back when the scope ends.
 */
#include "ScriptingAPI/UI/Controls/MaskQueries.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Controls/Mask.h"
#include "ScriptingAPI/UI/Controls/MaskingInterfaces.h"
#include "ScriptingAPI/UI/Controls/RectMask2D.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::MaskQueries, "OrvexEngine", "MaskQueries", "OrvexEngine") {}

namespace OrvexEngine
{

namespace
{
bool HasCanvas(Transform* t)
{
    return zelkor::EngineRef<Canvas>(t->GetComponent<Canvas>()) != nullptr;
}

// The caller lends the scratch list, so one pooled list serves every step of its walk up the
// hierarchy. Returns null if the transform has no active rectangular mask.
RectMask2D* FirstActiveRectMask(Transform* t, System::Collections::Generic::List<RectMask2D*>* scratch)
{
    t->GetComponentsToList<RectMask2D>(scratch);
    for (int32_t i = 0; i < scratch->Count(); ++i)
    {
        RectMask2D* mask = (*scratch)[i];
        if (zelkor::EngineRef<RectMask2D>(mask) != nullptr && mask->IsActive())
            return mask;
    }
    return nullptr;
}

// Refresh is a template argument, so one walk serves both kinds of mask: each component that
// implements Target gets the call, and the others fail the cast and are passed over.
template <class Target, void (Target::*Refresh)()> void NotifyBelow(Component* source)
{
    UI::ScopedPooledList<Component*> components;
    GameObject* own = source->get_gameObject();
    own->GetComponentsInChildrenToList<Component>(false, components.list);
    for (int32_t i = 0; i < components.list->Count(); ++i)
    {
        Component* component = (*components.list)[i];
        // The search also returns components on the mask's own object. They are skipped because a
        // mask affects what lies below it, and both kinds of target look for masks from their
        // parent upwards.
        if (zelkor::EngineRef<Component>(component) == nullptr || component->get_gameObject() == own)
            continue;
        if (auto* target = zelkor::As<Target>(component))
            (target->*Refresh)();
    }
}
} // namespace

void MaskQueries::NotifyMaskChanged(Mask* mask)
{
    NotifyBelow<IStencilTarget, &IStencilTarget::RefreshMasking>(mask);
}

void MaskQueries::NotifyRectMaskChanged(RectMask2D* rectMask)
{
    NotifyBelow<IClipTarget, &IClipTarget::RefreshClipping>(rectMask);
}

// The walk begins at start itself. The first canvas that overrides sorting ends it; otherwise
// topmost is overwritten at each canvas, so the last one met, the highest, is returned. Without a
// canvas the result is null.
Transform* MaskQueries::FindSortingRoot(Transform* start)
{
    Transform* topmost = nullptr;
    for (zelkor::EngineRef<Transform> t(start); t != nullptr; t = zelkor::EngineRef<Transform>(t->get_parent()))
    {
        zelkor::EngineRef<Canvas> canvas(t->GetComponent<Canvas>());
        if (canvas == nullptr)
            continue;
        if (canvas->get_overrideSorting())
            return t.Get();
        topmost = t.Get();
    }
    return topmost;
}

int32_t MaskQueries::CountMasksAbove(Transform* t, Transform* stop)
{
    // A mask that sits on the sorting root itself has nothing above it that counts, so its depth
    // is 0.
    if (t == stop)
        return 0;
    zelkor::EngineRef<Transform> current(zelkor::NotNull(t)->get_parent());
    if (current == nullptr)
        return 0;
    UI::ScopedPooledList<Mask*> masks;
    int32_t depth = 0;
    while (current != nullptr)
    {
        current->GetComponentsToList<Mask>(masks.list);
        for (int32_t i = 0; i < masks.list->Count(); ++i)
        {
            Mask* mask = (*masks.list)[i];
            if (zelkor::EngineRef<Mask>(mask) == nullptr || !mask->IsActive())
                continue;
            zelkor::EngineRef<Graphic> graphic(mask->get_graphic());
            if (graphic != nullptr && graphic->IsActive())
            {
                ++depth;
                // Several masks on one object count as one level, since they share one graphic.
                // With a qualifying mask on the parent and two on the grandparent, the depth is 2.
                break;
            }
        }
        // Tested after counting, so masks on stop are included. A null stop never matches, and the
        // walk runs to the top of the hierarchy.
        if (current.Get() == stop)
            break;
        current = zelkor::EngineRef<Transform>(current->get_parent());
    }
    return depth;
}

RectMask2D* MaskQueries::FindEnclosingRectMask(IClipTarget* target)
{
    zelkor::EngineRef<RectTransform> own(zelkor::NotNull(target)->get_rectTransform());
    if (own == nullptr)
        return nullptr;
    UI::ScopedPooledList<RectMask2D*> masks;
    // Starts at the parent, so a rectangular mask on the target's own object does not clip that
    // target.
    for (zelkor::EngineRef<Transform> t(own->get_parent()); t != nullptr; t = zelkor::EngineRef<Transform>(t->get_parent()))
    {
        if (RectMask2D* mask = FirstActiveRectMask(t.Get(), masks.list))
            return mask;
        // Tested after the mask lookup: a mask on the same object as the canvas still applies, but
        // one above the canvas does not.
        if (HasCanvas(t.Get()))
            break;
    }
    return nullptr;
}

// Unlike FindEnclosingRectMask, this starts at the clipper's own transform, so an active clipper
// is in its own chain. It gathers every active mask up to and including the first canvas, nearest
// object first, and drops what the list held before.
void MaskQueries::CollectRectMaskChain(RectMask2D* clipper, System::Collections::Generic::List<RectMask2D*>* list)
{
    list->Clear();
    UI::ScopedPooledList<RectMask2D*> masks;
    for (zelkor::EngineRef<Transform> t(clipper->get_transform()); t != nullptr;
         t = zelkor::EngineRef<Transform>(t->get_parent()))
    {
        t->GetComponentsToList<RectMask2D>(masks.list);
        for (int32_t i = 0; i < masks.list->Count(); ++i)
        {
            RectMask2D* mask = (*masks.list)[i];
            if (zelkor::EngineRef<RectMask2D>(mask) != nullptr && mask->IsActive())
                list->Add(mask);
        }
        if (HasCanvas(t.Get()))
            break;
    }
}

} // namespace OrvexEngine
