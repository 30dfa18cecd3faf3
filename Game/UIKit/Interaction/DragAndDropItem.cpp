#include "Game/UIKit/Interaction/DragAndDropItem.h"

#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::DragGate, "", "DragGate", "Game")
{
    b.Value("Free", Quenmoor::DragGate::Free);
    b.Value("MostlyHorizontal", Quenmoor::DragGate::MostlyHorizontal);
    b.Value("MostlyVertical", Quenmoor::DragGate::MostlyVertical);
    b.Value("HoldFirst", Quenmoor::DragGate::HoldFirst);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DragAndDropItem, "", "DragAndDropItem", "Game")
{
    using Quenmoor::DragAndDropItem;
    ZELKOR_FIELD(dragGate, Public);
    ZELKOR_FIELD(dragCopy, Public);
    ZELKOR_FIELD(holdDelay, Public);
    ZELKOR_FIELD(draggable, Public);
    ZELKOR_FIELD(itemTransform, Private).NotSerialized();
    ZELKOR_FIELD(homeParent, Private).NotSerialized();
    ZELKOR_FIELD(itemCollider, Private).NotSerialized();
    ZELKOR_FIELD(itemCollider2D, Private).NotSerialized();
    ZELKOR_FIELD(itemButton, Private).NotSerialized();
    ZELKOR_FIELD(rootScaler, Private).NotSerialized();
    ZELKOR_FIELD(parentGrid, Private).NotSerialized();
    ZELKOR_FIELD(parentTable, Private).NotSerialized();
    ZELKOR_FIELD(holdUntil, Private).NotSerialized();
    ZELKOR_FIELD(itemDragScroll, Private).NotSerialized();
    ZELKOR_FIELD(held, Private).NotSerialized();
    ZELKOR_FIELD(dragging, Private).NotSerialized();
    ZELKOR_FIELD(dragTouch, Private).NotSerialized();
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnDragStart);
    ZELKOR_METHOD(OnDragEnd);
    ZELKOR_METHOD(OnTouchPressed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DragAndDropContainer, "", "DragAndDropContainer", "Game")
{
    using Quenmoor::DragAndDropContainer;
    b.Sealed();
    ZELKOR_FIELD(dropParent, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DragAndDropRoot, "", "DragAndDropRoot", "Game")
{
    using Quenmoor::DragAndDropRoot;
    b.Sealed();
    ZELKOR_STATIC_FIELD(activeRoot, Public);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

void SetLocalZ(Transform* t, float z)
{
    Vector3 p = t->get_localPosition();
    p.z = z;
    t->set_localPosition(p);
}

template <class T> void DisableOn(GameObject* object)
{
    T* component = object->GetComponent<T>();
    if (Live(component))
        component->set_enabled(false);
}

} // namespace

// ---- DragAndDropItem ----

void DragAndDropItem::Ctor()
{
    ZelkorBehaviour::Ctor();
    dragGate = DragGate::Free;
    holdDelay = 1.0f;
    draggable = true;
}

void DragAndDropItem::Start()
{
    GameObject* own = get_gameObject();
    itemTransform = get_transform();
    itemCollider = own->GetComponent<OrvexEngine::Collider>();
    itemCollider2D = own->GetComponent<OrvexEngine::Collider2D>();
    itemButton = own->GetComponent<UIPressButton>();
    itemDragScroll = own->GetComponent<DragScrollView>();
}

bool DragAndDropItem::IsDragTouch()
{
    return dragTouch && dragTouch == UICamera::activePointer;
}

void DragAndDropItem::OnTouchPressed(bool down)
{
    if (!draggable)
        return;
    if (down)
    {
        dragTouch = UICamera::activePointer;
        holdUntil = OrvexEngine::Time::get_unscaledTime() + holdDelay;
        held = true;
        return;
    }
    // Another finger's release leaves the carrying finger its item.
    if (dragTouch && !IsDragTouch())
        return;
    held = false;
    dragTouch = nullptr;
}

void DragAndDropItem::Update()
{
    if (dragGate == DragGate::HoldFirst && held && !dragging && holdUntil < OrvexEngine::Time::get_unscaledTime())
        BeginItemDrag();
}

void DragAndDropItem::OnDragStart()
{
    if (!draggable || !get_enabled() || !IsDragTouch())
        return;
    const Vector2 move = dragTouch->totalMove;
    const float ax = std::fabs(move.x);
    const float ay = std::fabs(move.y);
    if (dragGate == DragGate::HoldFirst || (dragGate == DragGate::MostlyVertical && ax > ay) ||
        (dragGate == DragGate::MostlyHorizontal && ax < ay))
        return;
    BeginItemDrag();
}

void DragAndDropItem::BeginItemDrag()
{
    if (!draggable || dragging)
        return;
    if (!dragCopy)
    {
        dragging = true;
        OnItemDragStart();
        return;
    }
    held = false;
    Transform* own = get_transform();
    Transform* parent = own->get_parent();
    GameObject* copy = UITools::AddChild(parent ? parent->get_gameObject() : nullptr, get_gameObject());
    if (!Live(copy))
        return;
    Transform* ct = copy->get_transform();
    ct->set_localPosition(own->get_localPosition());
    ct->set_localRotation(own->get_localRotation());
    ct->set_localScale(own->get_localScale());
    UIPressButtonTint* copyTint = copy->GetComponent<UIPressButtonTint>();
    UIPressButtonTint* ownTint = get_gameObject()->GetComponent<UIPressButtonTint>();
    if (Live(copyTint) && Live(ownTint))
        copyTint->set_restColor(ownTint->get_restColor());
    if (dragTouch && dragTouch->pressTarget == get_gameObject())
    {
        dragTouch->previousTarget = copy;
        dragTouch->currentTarget = copy;
        dragTouch->pressTarget = copy;
        dragTouch->dragTarget = copy;
    }
    DragAndDropItem* carried = copy->GetComponent<DragAndDropItem>();
    if (Live(carried))
    {
        carried->dragTouch = dragTouch;
        carried->held = true;
        carried->dragging = true;
        carried->Start();
        carried->OnItemDragStart();
    }
    if (!UICamera::activePointer)
        UICamera::activePointer = dragTouch;
    dragTouch = nullptr;
    UICamera::SendEvent(get_gameObject(), ZSTR("OnTouchPressed"), zelkor::Box(false));
    UICamera::SendEvent(get_gameObject(), ZSTR("OnHovered"), zelkor::Box(false));
}

void DragAndDropItem::OnDragged(Vector2 delta)
{
    if (!draggable || !dragging || !get_enabled() || !IsDragTouch())
        return;
    const float scale = rootScaler ? rootScaler->get_pixelScale() : 1.0f;
    OnItemDragMove(delta * scale);
}

void DragAndDropItem::OnDragEnd()
{
    if (!draggable || !get_enabled() || !IsDragTouch() || !dragging)
        return;
    dragging = false;
    OnItemDragRelease(UICamera::pointerTarget);
}

void DragAndDropItem::EndItemDrag(GameObject* surface)
{
    if (!dragging)
        return;
    dragging = false;
    OnItemDragRelease(surface);
}

void DragAndDropItem::SetTouchable(bool touchable)
{
    if (itemButton)
        itemButton->set_interactive(touchable);
    else if (itemCollider)
        itemCollider->set_enabled(touchable);
    else if (itemCollider2D)
        itemCollider2D->set_enabled(touchable);
}

void DragAndDropItem::FindLayouts()
{
    GameObject* home = homeParent ? homeParent->get_gameObject() : nullptr;
    parentGrid = UiKitUtil::FindInParents<UIGridLayout>(home);
    parentTable = UiKitUtil::FindInParents<UITableLayout>(home);
}

void DragAndDropItem::RequestLayouts()
{
    if (parentTable)
        parentTable->set_layoutNow(true);
    if (parentGrid)
        parentGrid->set_layoutNow(true);
}

void DragAndDropItem::OnItemDragStart()
{
    if (itemDragScroll)
        itemDragScroll->set_enabled(false);
    SetTouchable(false);
    Transform* own = itemTransform ? itemTransform.Get() : get_transform();
    homeParent = own->get_parent();
    rootScaler = UiKitUtil::FindInParents<UIRootScaler>(homeParent ? homeParent->get_gameObject() : nullptr);
    FindLayouts();
    if (Transform* root = DragAndDropRoot::get_activeRoot())
        own->set_parent(root);
    SetLocalZ(own, 0.0f);
    DisableOn<TweenPosition>(get_gameObject());
    DisableOn<SpringPosition>(get_gameObject());
    UITools::NotifyParentChanged(get_gameObject());
    RequestLayouts();
}

void DragAndDropItem::OnItemDragMove(Vector2 delta)
{
    Transform* own = itemTransform ? itemTransform.Get() : get_transform();
    own->set_localPosition(own->get_localPosition() + Vector3(delta.x, delta.y, 0));
}

void DragAndDropItem::OnItemDragRelease(GameObject* surface)
{
    if (dragCopy)
    {
        UITools::Destroy(get_gameObject());
        return;
    }
    SetTouchable(true);
    Transform* own = itemTransform ? itemTransform.Get() : get_transform();
    DragAndDropContainer* container = Live(surface) ? UiKitUtil::FindInParents<DragAndDropContainer>(surface) : nullptr;
    if (Live(container))
    {
        own->set_parent(container->dropParent ? container->dropParent.Get() : container->get_transform());
        SetLocalZ(own, 0.0f);
    }
    else
        own->set_parent(homeParent.Get());
    homeParent = own->get_parent();
    FindLayouts();
    if (itemDragScroll)
        StartCoroutine(EnableDragScrollAfterFrame(this));
    UITools::NotifyParentChanged(get_gameObject());
    RequestLayouts();
    OnItemDragEnd();
}

void DragAndDropItem::OnItemDragEnd() {}

System::Collections::IEnumerator* DragAndDropItem::EnableDragScrollAfterFrame(DragAndDropItem* self)
{
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    if (Live(self) && self->itemDragScroll)
        self->itemDragScroll->set_enabled(true);
}

void DragAndDropItem::OnDestroy()
{
    // Destroyed while carried (its screen rebuilt the list): the gesture
    // ends here, so the event system neither drags nor drops a dead object.
    if (!dragging)
        return;
    dragging = false;
    held = false;
    GameObject* own = get_gameObject();
    if (dragTouch)
    {
        if (dragTouch->pressTarget == own || dragTouch->dragTarget == own)
        {
            dragTouch->pressTarget = nullptr;
            dragTouch->dragTarget = nullptr;
            dragTouch->dragActive = false;
        }
        if (dragTouch->currentTarget == own)
            dragTouch->currentTarget = nullptr;
        if (dragTouch->previousTarget == own)
            dragTouch->previousTarget = nullptr;
    }
    dragTouch = nullptr;
}

// ---- DragAndDropContainer ----

void DragAndDropContainer::Start()
{
    if (!dropParent)
        dropParent = get_transform();
}

// ---- DragAndDropRoot ----

zelkor::EngineRef<Transform> DragAndDropRoot::activeRoot;

Transform* DragAndDropRoot::get_activeRoot()
{
    return activeRoot ? activeRoot.Get() : nullptr;
}

void DragAndDropRoot::ResetForTests()
{
    activeRoot = nullptr;
}

void DragAndDropRoot::OnEnable()
{
    activeRoot = get_transform();
}

void DragAndDropRoot::OnDisable()
{
    if (activeRoot == get_transform())
        activeRoot = nullptr;
}

} // namespace Quenmoor
