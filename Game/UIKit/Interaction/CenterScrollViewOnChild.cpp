#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"

#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/WrapContent.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::CenterScrollViewOnChild, "", "CenterScrollViewOnChild", "Game")
{
    using Quenmoor::CenterScrollViewOnChild;
    ZELKOR_FIELD(snapStrength, Public);
    ZELKOR_FIELD(flickThreshold, Public);
    ZELKOR_FIELD(onSettled, Public).NotSerialized();
    ZELKOR_FIELD(onCentered, Public).NotSerialized();
    ZELKOR_FIELD(scroller, Private).NotSerialized();
    ZELKOR_FIELD(focusedObject, Private).NotSerialized();
    ZELKOR_FIELD(dragEndHandler, Private).NotSerialized();
    ZELKOR_METHOD(SnapToNearest);
    ZELKOR_METHOD(OnValidate);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CenterScrollViewOnClick, "", "CenterScrollViewOnClick", "Game")
{
    using Quenmoor::CenterScrollViewOnClick;
    b.Sealed();
    ZELKOR_METHOD(OnClicked);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

UIPanel* PanelOf(UIScroller* scroller)
{
    if (!Live(scroller))
        return nullptr;
    UIPanel* panel = scroller->get_ownerPanel();
    return Live(panel) ? panel : nullptr;
}

Vector3 ViewCentre(UIPanel* panel)
{
    System::Array<Vector3>* corners = panel->get_worldCornerPoints();
    return ((*corners)[0] + (*corners)[2]) * 0.5f;
}

} // namespace

void CenterScrollViewOnChild::Ctor()
{
    ZelkorBehaviour::Ctor();
    snapStrength = 8.0f;
}

void CenterScrollViewOnChild::Start()
{
    SnapToNearest();
}

void CenterScrollViewOnChild::OnEnable()
{
    if (!scroller)
        return;
    scroller->pageSnapper = this;
    SnapToNearest();
}

void CenterScrollViewOnChild::OnDisable()
{
    if (scroller)
        scroller->pageSnapper = nullptr;
}

void CenterScrollViewOnChild::OnValidate()
{
    flickThreshold = std::fabs(flickThreshold);
}

void CenterScrollViewOnChild::OnScrollerDragEnded()
{
    if (get_enabled())
        SnapToNearest();
}

void CenterScrollViewOnChild::SnapToNearest()
{
    if (!scroller)
    {
        scroller = UiKitUtil::FindInParents<UIScroller>(get_gameObject());
        if (!scroller)
        {
            OrvexEngine::Debug::LogWarningWithContext(
                ZSTR("CenterScrollViewOnChild needs a UIScroller on its object or above it"), this);
            set_enabled(false);
            return;
        }
    }
    scroller->pageSnapper = this;
    // Once only: this runs every frame of a glide, and each added copy of
    // the handler would snap again on every drag end.
    using Handler = UIScroller::Notification;
    if (!dragEndHandler)
        dragEndHandler = Handler::Bind<&CenterScrollViewOnChild::OnScrollerDragEnded>(this);
    scroller->onDragEnded = Handler::Combine(Handler::Remove(scroller->onDragEnded, dragEndHandler), dragEndHandler);

    UIPanel* panel = PanelOf(scroller.Get());
    Transform* own = get_transform();
    if (!panel || own->get_childCount() == 0)
        return;

    const Vector3 centre = ViewCentre(panel);
    Vector3 throwVelocity = scroller->velocity * scroller->glideStrength;
    const Vector3 travel = UiKitMath::DampenVelocity(throwVelocity, kThrowDamping, kThrowSeconds);
    const Vector3 pick = centre - travel * 0.01f;

    Transform* nearest = nullptr;
    float best = 0.0f;
    int32_t index = 0;
    int32_t active = 0;
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Transform* child = own->GetChild(i);
        if (!Live(child) || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        const float distance = (child->get_position() - pick).get_sqrMagnitude();
        if (!nearest || distance < best)
        {
            nearest = child;
            best = distance;
            index = active;
        }
        ++active;
    }
    if (nearest && flickThreshold > 0.0f && UICamera::activePointer && focusedObject &&
        nearest->get_gameObject() == focusedObject.Get())
        nearest = FlickStep(nearest, index);
    SnapTo(nearest, centre);
}

Transform* CenterScrollViewOnChild::FlickStep(Transform* nearest, int32_t index)
{
    const OrvexEngine::Vector2 move = UICamera::activePointer->totalMove;
    const Vector3 turned = get_transform()->get_rotation() * Vector3(move.x, move.y, 0.0f);
    float delta;
    switch (scroller->axisMode)
    {
    case ScrollAxisMode::XOnly:
        delta = turned.x;
        break;
    case ScrollAxisMode::YOnly:
        delta = turned.y;
        break;
    default:
        delta = turned.get_magnitude();
        break;
    }
    if (std::fabs(delta) <= flickThreshold)
        return nearest;
    UIGridLayout* grid = get_gameObject()->GetComponent<UIGridLayout>();
    if (!Live(grid) || grid->order == GridOrder::Unsorted)
    {
        OrvexEngine::Debug::LogWarningWithContext(
            ZSTR("CenterScrollViewOnChild: a flick steps pages only over a sorted UIGridLayout on the same object"),
            this);
        return nearest;
    }
    UIGridLayout::ChildList* pages = grid->GetChildList();
    const int32_t count = pages->get_Count();
    if (count == 0)
        return nearest;
    const bool wraps = Live(get_gameObject()->GetComponent<WrapContent>());
    if (delta > flickThreshold)
    {
        if (index > 0 && index - 1 < count)
            return (*pages)[index - 1];
        return (*pages)[wraps ? count - 1 : 0];
    }
    if (index + 1 < count)
        return (*pages)[index + 1];
    return (*pages)[wraps ? 0 : count - 1];
}

void CenterScrollViewOnChild::SnapTo(Transform* target)
{
    UIPanel* panel = PanelOf(scroller.Get());
    SnapTo(target, panel ? ViewCentre(panel) : Vector3());
}

void CenterScrollViewOnChild::SnapTo(Transform* target, Vector3 viewCentre)
{
    UIPanel* panel = PanelOf(scroller.Get());
    if (Live(target) && panel)
    {
        focusedObject = target->get_gameObject();
        Transform* t = panel->get_transform();
        Vector3 offset = t->InverseTransformPoint(target->get_position()) - t->InverseTransformPoint(viewCentre);
        if (!scroller->get_allowsX())
            offset.x = 0.0f;
        if (!scroller->get_allowsY())
            offset.y = 0.0f;
        offset.z = 0.0f;
        if (SpringPanel* spring =
                SpringPanel::Launch(panel->get_gameObject(), t->get_localPosition() - offset, snapStrength))
            spring->onFinished = onSettled;
    }
    else
        focusedObject = nullptr;
    if (onCentered)
        onCentered->Invoke(focusedObject.Get());
}

void CenterScrollViewOnClick::OnClicked()
{
    GameObject* own = get_gameObject();
    CenterScrollViewOnChild* carousel = UiKitUtil::FindInParents<CenterScrollViewOnChild>(own);
    UIPanel* panel = UiKitUtil::FindInParents<UIPanel>(own);
    if (Live(carousel))
    {
        if (carousel->get_enabled())
            carousel->SnapTo(get_transform());
        return;
    }
    if (!Live(panel) || !panel->get_hasClipping())
        return;
    Transform* pt = panel->get_transform();
    Vector3 offset = -pt->InverseTransformPoint(get_transform()->get_position());
    UIScroller* scroller = panel->get_gameObject()->GetComponent<UIScroller>();
    if (Live(scroller))
    {
        if (!scroller->get_allowsX())
            offset.x = pt->get_localPosition().x;
        if (!scroller->get_allowsY())
            offset.y = pt->get_localPosition().y;
    }
    SpringPanel::Launch(panel->get_gameObject(), offset, kPanelStrength);
}

} // namespace Quenmoor
