/*
 * Static helpers that switch object hierarchies on and off, clone and parent objects, renumber
 * drawing depths and fit box colliders to widgets. Most of them walk a transform tree recursively
 * or collect components below a target, then change each item in place. The depth helpers form a
 * chain: a shift moves a panel or a group of widgets by an offset, and a compaction over the
 * loaded objects then closes the gaps. Collider attachment ends in the fitting overloads, which
 * measure the widget or, without one, the bounds of its hierarchy. No state is kept here between
 * calls.
 */
#include "Game/UIKit/Internal/UITools.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <climits>

ZELKOR_REGISTER_CLASS(Quenmoor::UITools, "", "UITools", "Game")
{
    using Quenmoor::UITools;
    b.Sealed();
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Mathf;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

// Uses the engine's own object-to-bool conversion rather than a pointer comparison, so the engine
// decides what counts as existing. The other helpers rely on this for their guards.
bool Exists(OrvexEngine::Object* o)
{
    return OrvexEngine::Object::op_Implicit(o);
}

GameObject* MakeChildOf(GameObject* child, GameObject* parent)
{
    Transform* t = child->get_transform();
    // The parent is set before the local values, so that position, rotation and scale end up
    // neutral relative to the new parent. Only the child itself takes over the parent's layer; its
    // own descendants keep theirs.
    t->set_parent(parent->get_transform());
    t->set_localPosition(Vector3(0, 0, 0));
    t->set_localRotation(OrvexEngine::Quaternion(0, 0, 0, 1));
    t->set_localScale(Vector3(1, 1, 1));
    child->set_layer(parent->get_layer());
    return child;
}

// Depths made dense in the given order: equal depths stay equal, the first
// becomes 0. Returns how many were renumbered.
template <class T> int32_t Compact(System::Array<T*>* items, int32_t (*compare)(T*, T*))
{
    if (!items || items->Length() == 0)
        return 0;
    auto* list = UiKitList<T*>::New();
    for (T* item : *items)
        if (item)
            list->Add(item);
    list->SortWith([compare](T* a, T* b) { return compare(a, b); });
    int32_t counter = 0;
    int32_t previous = 0;
    for (int32_t i = 0; i < list->count; ++i)
    {
        T* item = (*list)[i];
        // The old depth is read before it is overwritten, because the next item has to be compared
        // with the value from before renumbering.
        const int32_t old = item->depth;
        // The index test keeps the first item at 0 whatever its old depth was, since the initial
        // previous value is not a real depth.
        if (i > 0 && old != previous)
            ++counter;
        previous = old;
        // Widgets are changed through their setter, whereas a panel's depth is assigned directly.
        if constexpr (std::is_same_v<T, UIElement>)
            item->set_depth(counter);
        else
            item->depth = counter;
    }
    return list->count;
}

} // namespace

void UITools::SetActive(GameObject* target, bool state, bool compatibilityMode)
{
    if (!Exists(target))
        return;
    if (!state)
    {
        target->SetActive(false);
        return;
    }
    // The hierarchy is activated before panels are looked for. Hiding returns earlier and touches
    // neither children nor panels.
    ActivateHierarchy(target->get_transform(), compatibilityMode);
    CreateWidgetPanels(target->get_transform());
}

// In compatibility mode one child that is already switched on stops the descent, so a deliberate
// mix of shown and hidden children survives. Only when all children are off are they all
// activated, each by the same rule. Without the mode just this object changes.
void UITools::ActivateHierarchy(Transform* t, bool compatibilityMode)
{
    t->get_gameObject()->SetActive(true);
    if (!compatibilityMode)
        return;
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (t->GetChild(i)->get_gameObject()->get_activeSelf())
            return;
    for (int32_t i = 0; i < count; ++i)
        ActivateHierarchy(t->GetChild(i), true);
}

void UITools::DeactivateObject(Transform* t)
{
    t->get_gameObject()->SetActive(false);
}

// Visits inactive children too, as it goes through the transforms and checks no active flag.
void UITools::CreateWidgetPanels(Transform* t)
{
    auto* widget = t->GetComponent<UIElement>();
    if (Exists(widget))
        widget->FindOrCreatePanel();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        CreateWidgetPanels(t->GetChild(i));
}

// Changes the direct children only: compatibility mode is off, so deeper objects keep their own
// flags, and no panels are created.
void UITools::SetChildrenActive(GameObject* target, bool state)
{
    Transform* t = target->get_transform();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (state)
            ActivateHierarchy(t->GetChild(i), false);
        else
            DeactivateObject(t->GetChild(i));
    }
}

void UITools::SetSelfActive(GameObject* target, bool state)
{
    target->SetActive(state);
}

bool UITools::GetActive(GameObject* target)
{
    return Exists(target) && target->get_activeInHierarchy();
}

// True needs both the component's own enabled flag and an object that is active along with its
// ancestors.
bool UITools::GetActive(OrvexEngine::Behaviour* behaviour)
{
    return Exists(behaviour) && behaviour->get_enabled() && behaviour->get_gameObject()->get_activeInHierarchy();
}

GameObject* UITools::AddChild(GameObject* parent, GameObject* prefab)
{
    // Nothing to clone gives nothing rather than an exception mid-screen.
    if (!Exists(prefab))
        return nullptr;
    GameObject* clone = OrvexEngine::Object::Instantiate(prefab);
    if (!Exists(clone))
        return nullptr;
    if (Exists(parent))
        MakeChildOf(clone, parent);
    return clone;
}

GameObject* UITools::AddChild(GameObject* parent)
{
    auto* child = zelkor::New<GameObject>(nullptr);
    if (Exists(parent))
        MakeChildOf(child, parent);
    return child;
}

void UITools::Destroy(OrvexEngine::Object* target)
{
    if (!Exists(target))
        return;
    // A transform stands for its whole object here, so the object is destroyed instead. Other
    // components are passed on as they are and are not detached below.
    if (auto* t = zelkor::As<Transform>(target))
        target = t->get_gameObject();
    if (!OrvexEngine::Application::get_isPlaying())
    {
        OrvexEngine::Object::DestroyImmediate(target, false);
        return;
    }
    // Detaching first takes the object out of its former parent's child list, so code that counts
    // or lays out children right afterwards no longer meets it.
    if (auto* go = zelkor::As<GameObject>(target))
        go->get_transform()->set_parent(nullptr);
    OrvexEngine::Object::DestroyNow(target);
}

// Hands the target over unchanged whether or not the application is playing: no detaching, and a
// transform is not swapped for its object as in Destroy.
void UITools::DestroyImmediateInEditor(OrvexEngine::Object* target)
{
    if (Exists(target))
        OrvexEngine::Object::DestroyNow(target);
}

// The walk starts at the child itself, so an object counts as its own descendant.
bool UITools::IsDescendant(Transform* parent, Transform* child)
{
    if (!Exists(parent) || !Exists(child))
        return false;
    for (Transform* t = child; t; t = t->get_parent())
        if (t == parent)
            return true;
    return false;
}

// An object without a parent is returned itself.
GameObject* UITools::TopmostObject(GameObject* target)
{
    Transform* t = target->get_transform();
    while (Transform* up = t->get_parent())
        t = up;
    return t->get_gameObject();
}

void UITools::SetLayerRecursively(GameObject* target, int32_t layer)
{
    target->set_layer(layer);
    Transform* t = target->get_transform();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SetLayerRecursively(t->GetChild(i)->get_gameObject(), layer);
}

// Unlike SetLayerRecursively, the starting object keeps its layer.
void UITools::SetDescendantsLayer(Transform* t, int32_t layer)
{
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = t->GetChild(i);
        child->get_gameObject()->set_layer(layer);
        SetDescendantsLayer(child, layer);
    }
}

// Inactive objects are left out of the search and get no notification.
void UITools::NotifyParentChanged(GameObject* target)
{
    System::Array<UIAnchoredRect*>* rects = target->GetComponentsInChildren<UIAnchoredRect>(false);
    if (!rects)
        return;
    for (UIAnchoredRect* rect : *rects)
        if (Exists(rect))
            rect->OnParentChanged();
}

Vector3 UITools::RoundVector(Vector3 v)
{
    return Vector3(Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z));
}

void UITools::SnapToPixels(Transform* t)
{
    auto* widget = t->GetComponent<UIElement>();
    if (Exists(widget))
        widget->AlignToPixels();
    // The side anchor comes with the event system; the root scaler places
    // itself.
    if (!Exists(t->GetComponent<UIRootScaler>()))
    {
        t->set_localPosition(RoundVector(t->get_localPosition()));
        t->set_localScale(RoundVector(t->get_localScale()));
    }
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SnapToPixels(t->GetChild(i));
}

// Combines both depths into one number: a widget at depth 15 in a panel at depth 2 gives 2015.
// Panels stay apart in this number only while widget depths lie between 0 and 999. An object
// without a widget takes the lowest value found among the enabled widgets below it.
int32_t UITools::GetHitDepth(GameObject* target)
{
    auto* widget = target->GetComponent<UIElement>();
    if (Exists(widget))
    {
        // A widget that has no panel yet gets one here, so asking for the depth can change the
        // hierarchy.
        UIPanel* panel = Exists(widget->panel.Get()) ? widget->panel.Get() : widget->FindOrCreatePanel();
        return widget->depth + (Exists(panel) ? panel->depth * 1000 : 0);
    }
    System::Array<UIElement*>* widgets = target->GetComponentsInChildren<UIElement>(false);
    if (!widgets || widgets->Length() == 0)
        return 0;
    int32_t lowest = INT_MAX;
    for (UIElement* w : *widgets)
        if (Exists(w) && w->get_enabled())
        {
            const int32_t d = GetHitDepth(w->get_gameObject());
            if (d < lowest)
                lowest = d;
        }
    return lowest;
}

int32_t UITools::NextFreeDepth(GameObject* target, bool ignoreChildrenWithColliders)
{
    System::Array<UIElement*>* widgets = target->GetComponentsInChildren<UIElement>(false);
    // Starting at -1 makes the result 0 when no widget is counted; a highest depth of 7 gives 8.
    int32_t highest = -1;
    if (widgets)
        for (UIElement* w : *widgets)
        {
            if (!Exists(w))
                continue;
            // The target's own widget counts even when it has a collider; only descendants are
            // skipped.
            if (ignoreChildrenWithColliders && w->get_gameObject() != target &&
                (Exists(w->GetComponent<OrvexEngine::Collider>()) ||
                 Exists(w->GetComponent<OrvexEngine::Collider2D>())))
                continue;
            if (w->depth > highest)
                highest = w->depth;
        }
    return highest + 1;
}

int32_t UITools::ShiftDepth(GameObject* target, int32_t adjustment)
{
    if (!Exists(target))
        return 0;
    // A panel on the target itself means whole panels move, nested and inactive ones included,
    // while widget depths stay as they are.
    if (Exists(target->GetComponent<UIPanel>()))
    {
        System::Array<UIPanel*>* panels = target->GetComponentsInChildren<UIPanel>(true);
        for (UIPanel* p : *panels)
            if (Exists(p))
                p->depth += adjustment;
        return 1;
    }
    UIPanel* owner = UiKitUtil::FindInParents<UIPanel>(target);
    if (!Exists(owner))
        return 0;
    System::Array<UIElement*>* widgets = target->GetComponentsInChildren<UIElement>(true);
    // Widgets belonging to another panel nested below the target are left alone, since their
    // depths are ordered within that panel.
    for (UIElement* w : *widgets)
        if (Exists(w) && w->panel.Get() == owner)
            w->set_depth(w->depth + adjustment);
    return 2;
}

// Turns the shift code into the number of items renumbered, compacting only the kind that moved. A
// 0 passes through and nothing is compacted.
int32_t UITools::ShiftResultCompacted(int32_t shifted)
{
    if (shifted == 2)
        return CompactWidgetDepths();
    if (shifted == 1)
        return CompactPanelDepths();
    return shifted;
}

// The offset of 1000 carries the target past neighbours whose depths lie less than 1000 above it.
// With neighbours at 0 and 2, a widget at 1 goes to 1001, and compaction in ascending order leaves
// 0, 1 and 2 with the target last.
int32_t UITools::RaiseToFront(GameObject* target)
{
    return ShiftResultCompacted(ShiftDepth(target, 1000));
}

int32_t UITools::LowerToBack(GameObject* target)
{
    return ShiftResultCompacted(ShiftDepth(target, -1000));
}

void UITools::CompactDepths()
{
    CompactWidgetDepths();
    CompactPanelDepths();
}

int32_t UITools::CompactWidgetDepths()
{
    return Compact<UIElement>(OrvexEngine::Object::FindObjectsOfType<UIElement>(), &UIElement::CompareAcrossPanels);
}

int32_t UITools::CompactWidgetDepths(GameObject* target)
{
    return Compact<UIElement>(target->GetComponentsInChildren<UIElement>(false), &UIElement::CompareAcrossPanels);
}

int32_t UITools::CompactPanelDepths()
{
    return Compact<UIPanel>(OrvexEngine::Object::FindObjectsOfType<UIPanel>(), &UIPanel::Compare);
}

void UITools::AttachWidgetCollider(GameObject* target, bool considerInactive)
{
    if (!Exists(target))
        return;
    auto* collider = target->GetComponent<OrvexEngine::Collider>();
    if (Exists(collider))
    {
        // A collider of another shape is kept as it is, and no second one is added beside it.
        if (auto* box = zelkor::As<OrvexEngine::BoxCollider>(collider))
            FitWidgetCollider(box, considerInactive);
        return;
    }
    if (auto* flat = target->GetComponent<OrvexEngine::BoxCollider2D>(); Exists(flat))
    {
        FitWidgetCollider(flat, considerInactive);
        return;
    }
    // The flat attempt comes before the 3D box, which is added only when this reports false.
    if (AttachFlatWidgetCollider(target, considerInactive))
        return;
    auto* box = target->AddComponent<OrvexEngine::BoxCollider>();
    box->set_isTrigger(true);
    auto* widget = target->GetComponent<UIElement>();
    if (Exists(widget))
        widget->fitColliderToSize = true;
    FitWidgetCollider(box, considerInactive);
}

void UITools::FitWidgetCollider(GameObject* target, bool considerInactive)
{
    if (!Exists(target))
        return;
    auto* box = target->GetComponent<OrvexEngine::BoxCollider>();
    if (Exists(box))
        FitWidgetCollider(box, considerInactive);
    else
        FitWidgetCollider(target->GetComponent<OrvexEngine::BoxCollider2D>(), considerInactive);
}

void UITools::FitWidgetCollider(OrvexEngine::BoxCollider* box, bool considerInactive)
{
    if (!Exists(box))
        return;
    GameObject* go = box->get_gameObject();
    auto* widget = go->GetComponent<UIElement>();
    Vector3 centre;
    Vector3 size;
    if (Exists(widget))
    {
        const OrvexEngine::Vector4 region = widget->get_visibleRegion();
        // The region is in fractions of the widget, so 0, 0, 1, 1 means all of it and the corner
        // points can be used. Any other region is measured from the drawn rectangle.
        if (region.x == 0 && region.y == 0 && region.z == 1 && region.w == 1)
        {
            System::Array<Vector3>* corners = widget->get_localCornerPoints();
            // Corner 2 is read below, so with fewer than three points the box keeps its old centre
            // and size.
            if (corners->Length() <= 2)
                return;
            // Corners 0 and 2 lie diagonally opposite: (-50, -20) and (50, 20) give centre (0, 0)
            // and size 100 by 40.
            const Vector3 a = (*corners)[0];
            const Vector3 c = (*corners)[2];
            centre = Vector3((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f, (a.z + c.z) * 0.5f);
            size = Vector3(c.x - a.x, c.y - a.y, c.z - a.z);
        }
        else
        {
            // Holds x0, y0, x1, y1: (0, -20, 50, 20) gives centre (25, 0) and size 50 by 40.
            const OrvexEngine::Vector4 d = widget->get_drawRect();
            centre = Vector3((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0);
            size = Vector3(d.z - d.x, d.w - d.y, 0);
        }
    }
    else
    {
        const OrvexEngine::Bounds b = UiKitMath::LocalWidgetBounds(go->get_transform(), considerInactive);
        centre = b.get_center();
        // The depth of the bounds is flattened to 0, though the centre keeps its z.
        size = Vector3(b.get_size().x, b.get_size().y, 0);
    }
    box->set_center(centre);
    box->set_size(size);
}

int32_t UITools::RandomInclusive(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    // The integer range leaves out its upper end, so 1 to 3 is requested as 1 to 4.
    return OrvexEngine::Random::Range(min, max + 1);
}

} // namespace Quenmoor
