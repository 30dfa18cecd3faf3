/*
 * Turns a transform's children into a filtered, sorted list and gives each list position a cell
 * offset in local space, written at once or handed to a spring as its target. LayOut is the full
 * pass: late initialisation, the conversion of an old sort flag, placement, panel containment,
 * then the callback. Start and Update both run it and then disable the component, so a new pass
 * needs the component enabled again. Attaching or detaching a child goes straight to placement and
 * skips the containment and callback steps.
 */
#include "Game/UIKit/Interaction/UIGridLayout.h"

#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::GridFlow, "", "GridFlow", "Game")
{
    b.Value("AcrossThenDown", Quenmoor::GridFlow::AcrossThenDown);
    b.Value("DownThenAcross", Quenmoor::GridFlow::DownThenAcross);
    b.Value("SnapToCells", Quenmoor::GridFlow::SnapToCells);
}

ZELKOR_REGISTER_ENUM(Quenmoor::GridOrder, "", "GridOrder", "Game")
{
    b.Value("Unsorted", Quenmoor::GridOrder::Unsorted);
    b.Value("ByName", Quenmoor::GridOrder::ByName);
    b.Value("ByX", Quenmoor::GridOrder::ByX);
    b.Value("ByY", Quenmoor::GridOrder::ByY);
    b.Value("ByCallback", Quenmoor::GridOrder::ByCallback);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIGridLayout, "", "UIGridLayout", "Game")
{
    using Quenmoor::UIGridLayout;
    ZELKOR_FIELD(flow, Public);
    ZELKOR_FIELD(order, Public);
    ZELKOR_FIELD(alignPivot, Public);
    ZELKOR_FIELD(itemsPerLine, Public);
    ZELKOR_FIELD(cellSizeX, Public);
    ZELKOR_FIELD(cellSizeY, Public);
    ZELKOR_FIELD(springIntoPlace, Public);
    ZELKOR_FIELD(skipInactive, Public);
    ZELKOR_FIELD(constrainToPanel, Public);
    ZELKOR_FIELD(onLaidOut, Public).NotSerialized();
    ZELKOR_FIELD(customOrder, Public).NotSerialized();
    ZELKOR_FIELD(legacySorted, Public);
    // These last three fields are run-time state: the panel reference is looked up again by
    // InitGrid instead of being restored from saved data.
    ZELKOR_FIELD(layoutPending, Private).NotSerialized();
    ZELKOR_FIELD(ownerPanel, Private).NotSerialized();
    ZELKOR_FIELD(initialised, Private).NotSerialized();
    ZELKOR_METHOD(LayOut);
    ZELKOR_METHOD(OnValidate);
}

namespace Quenmoor
{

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

// NaN sorts below every number.
int32_t CompareFloats(float a, float b)
{
    // Plain comparisons with NaN are all false, so without these tests NaN would count as equal to
    // every number and the sort would have no consistent order.
    if (std::isnan(a))
        return std::isnan(b) ? 0 : -1;
    if (std::isnan(b))
        return 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

void UIGridLayout::Ctor()
{
    ZelkorBehaviour::Ctor();
    flow = GridFlow::AcrossThenDown;
    order = GridOrder::Unsorted;
    alignPivot = PivotPoint::TopLeft;
    cellSizeX = 200.0f;
    cellSizeY = 200.0f;
}

// A true value only enables the component; the layout itself happens in the following Start or
// Update, so several requests before then cost one pass. False does not cancel a pending request.
void UIGridLayout::set_layoutNow(bool value)
{
    if (!value)
        return;
    layoutPending = true;
    set_enabled(true);
}

// Alphabetical whatever the case, the lower-case form first between names
// that differ only in case: the runtime's culture comparison is ordinal,
// which would put every capital before every small letter.
int32_t UIGridLayout::CompareByName(Transform* a, Transform* b)
{
    System::String* x = a->get_name();
    System::String* y = b->get_name();
    const int32_t folded = System::String::Compare(x, y, System::StringComparison::CurrentCultureIgnoreCase);
    return folded != 0 ? folded : -System::String::Compare(x, y, System::StringComparison::CurrentCulture);
}

int32_t UIGridLayout::CompareByX(Transform* a, Transform* b)
{
    return CompareFloats(a->get_localPosition().x, b->get_localPosition().x);
}

// The arguments are swapped so that larger y comes first, which is top to bottom: for a at 10 and
// b at -50 it compares -50 with 10 and returns -1, putting a ahead. NaN therefore ends up last
// here, but first in CompareByX.
int32_t UIGridLayout::CompareByY(Transform* a, Transform* b)
{
    return CompareFloats(b->get_localPosition().y, a->get_localPosition().y);
}

// Builds a new list on each call, so callers may change it freely, but looking children up by
// index in a loop repeats the filtering and sorting every time.
UIGridLayout::ChildList* UIGridLayout::GetChildList()
{
    Transform* own = get_transform();
    ChildList* list = ChildList::New();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Transform* child = own->GetChild(i);
        if (skipInactive && (!Live(child) || !UITools::GetActive(child->get_gameObject())))
            continue;
        list->Add(child);
    }
    // Snapping derives each child's cell from its own position, so list order would make no
    // difference to it.
    if (order == GridOrder::Unsorted || flow == GridFlow::SnapToCells)
        return list;
    switch (order)
    {
    case GridOrder::ByName:
        list->Sort(&UIGridLayout::CompareByName);
        break;
    case GridOrder::ByX:
        list->Sort(&UIGridLayout::CompareByX);
        break;
    case GridOrder::ByY:
        list->Sort(&UIGridLayout::CompareByY);
        break;
    default:
        // The delegate takes precedence over the virtual SortCustom, whose base version does
        // nothing and so leaves the children in sibling order.
        if (customOrder)
            list->Sort([this](Transform* a, Transform* b) { return customOrder->Invoke(a, b); });
        else
            SortCustom(list);
        break;
    }
    return list;
}

// The index counts positions in the filtered, sorted list, which can differ from the sibling
// index. Out-of-range values give null.
Transform* UIGridLayout::ChildAt(int32_t index)
{
    ChildList* list = GetChildList();
    return index >= 0 && index < list->get_Count() ? (*list)[index] : nullptr;
}

int32_t UIGridLayout::IndexOfChild(Transform* child)
{
    ChildList* list = GetChildList();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if ((*list)[i] == child)
            return i;
    return -1;
}

void UIGridLayout::AttachChild(Transform* child)
{
    if (!Live(child))
        return;
    // Parenting comes first so that the list built next already includes the new child.
    child->set_parent(get_transform());
    PlaceChildren(GetChildList());
}

bool UIGridLayout::DetachChild(Transform* child)
{
    ChildList* list = GetChildList();
    // Only the list entry is removed; the transform keeps its parent. A child that the filter left
    // out is not found, so nothing moves and the result is false.
    if (!list->Remove(child))
        return false;
    PlaceChildren(list);
    return true;
}

void UIGridLayout::SortCustom(ChildList*) {}

// x counts along a line and y counts lines, whichever way the lines run. With itemsPerLine 3, five
// children get (0,0), (1,0), (2,0), (0,1), (1,1), leaving maxX 2 and maxY 1.
void UIGridLayout::PlaceChildren(ChildList* list)
{
    layoutPending = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    const bool spring = springIntoPlace && OrvexEngine::Application::get_isPlaying();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Transform* child = (*list)[i];
        Vector3 p = child->get_localPosition();
        switch (flow)
        {
        case GridFlow::SnapToCells:
            // With a cell width of 200, x = 290 gives 1.45, rounds to 1 and lands on 200. A size
            // of zero or less leaves that axis alone, which also avoids dividing by zero.
            if (cellSizeX > 0.0f)
                p.x = OrvexEngine::Mathf::Round(p.x / cellSizeX) * cellSizeX;
            if (cellSizeY > 0.0f)
                p.y = OrvexEngine::Mathf::Round(p.y / cellSizeY) * cellSizeY;
            break;
        case GridFlow::DownThenAcross:
            // Lines are columns here, so the line number y moves right and the position x within
            // it moves down.
            p = Vector3(cellSizeX * float(y), -cellSizeY * float(x), p.z);
            break;
        default:
            p = Vector3(cellSizeX * float(x), -cellSizeY * float(y), p.z);
            break;
        }
        if (spring)
        {
            if (SpringPosition* sp = SpringPosition::Begin(child->get_gameObject(), p, kSpringStiffness))
            {
                sp->useUnscaledTime = true;
                sp->driveScrollView = true;
            }
        }
        else
            child->set_localPosition(p);
        maxX = OrvexEngine::Mathf::Max(maxX, x);
        maxY = OrvexEngine::Mathf::Max(maxY, y);
        // The increment has to stay on the left of the test so that x advances even when
        // itemsPerLine is 0, which means a single line without wrapping.
        if (++x >= itemsPerLine && itemsPerLine > 0)
        {
            x = 0;
            ++y;
        }
    }
    // Cells start at the origin and run right and down, so the block is already anchored at its
    // top left.
    if (alignPivot == PivotPoint::TopLeft)
        return;
    const Vector2 po = UiKitMath::PivotOffset(alignPivot);
    float fx;
    float fy;
    if (flow == GridFlow::AcrossThenDown)
    {
        // For cells of 200, maxX 2, maxY 1 and a pivot offset of (0.5, 0.5), fx is 200 and fy is
        // -100. Subtracting them moves the first cell to (-200, 100) and centres the block on the
        // origin.
        fx = OrvexEngine::Mathf::Lerp(0.0f, cellSizeX * float(maxX), po.x);
        fy = OrvexEngine::Mathf::Lerp(-float(maxY) * cellSizeY, 0.0f, po.y);
    }
    else
    {
        // In column flow the extents trade places: maxY is the last column and maxX the last row.
        fx = OrvexEngine::Mathf::Lerp(0.0f, cellSizeX * float(maxY), po.x);
        fy = OrvexEngine::Mathf::Lerp(-float(maxX) * cellSizeY, 0.0f, po.y);
    }
    Transform* own = get_transform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Transform* child = own->GetChild(i);
        // Only a running spring still has somewhere to go; an arrived one
        // (disabled) would take the shift and leave the child where it is.
        SpringPosition* sp = child->get_gameObject()->GetComponent<SpringPosition>();
        if (Live(sp) && sp->get_enabled())
        {
            sp->destination.x -= fx;
            sp->destination.y -= fy;
        }
        else
        {
            Vector3 p = child->get_localPosition();
            p.x -= fx;
            p.y -= fy;
            child->set_localPosition(p);
        }
    }
}

void UIGridLayout::LayOut()
{
    // Covers a layout requested in play mode before Start has run, so that the owning panel is
    // known by the containment step.
    if (OrvexEngine::Application::get_isPlaying() && !initialised && UITools::GetActive(get_gameObject()))
        InitGrid();
    // One-time conversion: the flag is cleared on first use, and an order other than Unsorted wins
    // over it.
    if (legacySorted)
    {
        legacySorted = false;
        if (order == GridOrder::Unsorted)
            order = GridOrder::ByName;
    }
    PlaceChildren(GetChildList());
    if (constrainToPanel)
        KeepInsidePanel();
    // Runs after placement, but with springs active the children may still be travelling to their
    // cells.
    if (onLaidOut)
        onLaidOut->Invoke();
}

void UIGridLayout::KeepInsidePanel()
{
    if (!ownerPanel)
        return;
    ownerPanel->KeepInside(get_transform(), true);
    UIScroller* scroller = ownerPanel->get_gameObject()->GetComponent<UIScroller>();
    if (Live(scroller))
        scroller->RefreshBars(true);
}

void UIGridLayout::InitGrid()
{
    initialised = true;
    ownerPanel = UiKitUtil::FindInParents<UIPanel>(get_gameObject());
}

void UIGridLayout::Start()
{
    if (!initialised)
        InitGrid();
    const bool spring = springIntoPlace;
    // Springs are switched off for the first layout so children appear directly in their cells;
    // the setting is restored for later passes.
    springIntoPlace = false;
    LayOut();
    springIntoPlace = spring;
    set_enabled(false);
}

void UIGridLayout::Update()
{
    LayOut();
    set_enabled(false);
}

void UIGridLayout::OnValidate()
{
    // Limited to edit mode, where PlaceChildren never uses springs and the new positions show
    // immediately.
    if (!OrvexEngine::Application::get_isPlaying() && UITools::GetActive(this))
        LayOut();
}

} // namespace Quenmoor
