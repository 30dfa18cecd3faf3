/*
 * Arranges the child transforms of an object in a table whose column widths and row heights come
 * from measured widget bounds. A pass collects and sorts the children, measures them all, places
 * them, shifts the block to its pivot, confines it to the panel and then notifies. Start runs the
 * first pass; later ones come from a direct LayOut call or from set_layoutNow, which wakes
 * LateUpdate for one frame. The pending flag and the enabled state work as a pair, so an idle
 * table costs no update.
 */
#include "Game/UIKit/Interaction/UITableLayout.h"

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

#include <vector>

ZELKOR_REGISTER_ENUM(Quenmoor::TableGrowth, "", "TableGrowth", "Game")
{
    b.Value("Downward", Quenmoor::TableGrowth::Downward);
    b.Value("Upward", Quenmoor::TableGrowth::Upward);
}

ZELKOR_REGISTER_ENUM(Quenmoor::TableOrder, "", "TableOrder", "Game")
{
    b.Value("Unsorted", Quenmoor::TableOrder::Unsorted);
    b.Value("ByName", Quenmoor::TableOrder::ByName);
    b.Value("ByX", Quenmoor::TableOrder::ByX);
    b.Value("ByY", Quenmoor::TableOrder::ByY);
    b.Value("ByCallback", Quenmoor::TableOrder::ByCallback);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UITableLayout, "", "UITableLayout", "Game")
{
    using Quenmoor::UITableLayout;
    ZELKOR_FIELD(columnCount, Public);
    ZELKOR_FIELD(growth, Public);
    ZELKOR_FIELD(order, Public);
    ZELKOR_FIELD(alignPivot, Public);
    ZELKOR_FIELD(cellPivot, Public);
    ZELKOR_FIELD(skipInactive, Public);
    ZELKOR_FIELD(constrainToPanel, Public);
    ZELKOR_FIELD(cellPadding, Public);
    // The callbacks and the run-time state below are not stored with the scene; InitTable finds
    // the panel again.
    ZELKOR_FIELD(onLaidOut, Public).NotSerialized();
    ZELKOR_FIELD(customOrder, Public).NotSerialized();
    ZELKOR_FIELD(ownerPanel, Private).NotSerialized();
    ZELKOR_FIELD(initialised, Private).NotSerialized();
    ZELKOR_FIELD(layoutPending, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(LateUpdate);
    ZELKOR_METHOD(LayOut);
    ZELKOR_METHOD(OnValidate);
}

namespace Quenmoor
{

using OrvexEngine::Bounds;
using OrvexEngine::Mathf;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

void UITableLayout::Ctor()
{
    ZelkorBehaviour::Ctor();
    growth = TableGrowth::Downward;
    order = TableOrder::Unsorted;
    // With TopLeft, AlignBlock returns at once, so a default table skips the second measuring.
    alignPivot = PivotPoint::TopLeft;
    cellPivot = PivotPoint::TopLeft;
    skipInactive = true;
}

// Passing false is ignored and does not cancel a pending layout. Both steps are needed for true:
// LateUpdate runs only while the component is enabled, and lays out only when the flag is set.
void UITableLayout::set_layoutNow(bool value)
{
    if (!value)
        return;
    layoutPending = true;
    set_enabled(true);
}

// Returns a new list on every call, so sorting changes the order of the cells but not of the
// children in the hierarchy. With skipInactive off, inactive children stay in the list and take up
// a cell.
UITableLayout::TransformList* UITableLayout::GetChildList()
{
    TransformList* list = TransformList::New();
    Transform* own = get_transform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Transform* child = own->GetChild(i);
        if (skipInactive &&
            (!OrvexEngine::Object::op_Implicit(child) || !child->get_gameObject()->get_activeInHierarchy()))
            continue;
        list->Add(child);
    }
    switch (order)
    {
    case TableOrder::Unsorted:
        break;
    case TableOrder::ByName:
        list->Sort(&UIGridLayout::CompareByName);
        break;
    case TableOrder::ByX:
        list->Sort(&UIGridLayout::CompareByX);
        break;
    case TableOrder::ByY:
        list->Sort(&UIGridLayout::CompareByY);
        break;
    case TableOrder::ByCallback:
        if (customOrder)
            list->Sort([this](Transform* a, Transform* b) { return customOrder->Invoke(a, b); });
        else
            SortCustom(list);
        break;
    }
    return list;
}

// Fallback for ByCallback when no customOrder is set; a subclass can override it to supply its own
// order.
void UITableLayout::SortCustom(TransformList* list)
{
    list->Sort(&UIGridLayout::CompareByName);
}

void UITableLayout::Start()
{
    InitTable();
    LayOut();
    set_enabled(false);
}

void UITableLayout::InitTable()
{
    initialised = true;
    ownerPanel = UiKitUtil::FindInParents<UIPanel>(get_gameObject());
}

void UITableLayout::LateUpdate()
{
    if (layoutPending)
        LayOut();
    set_enabled(false);
}

// Applies edited values at once outside play mode. During play, a changed field has no effect
// until the next layout.
void UITableLayout::OnValidate()
{
    if (!OrvexEngine::Application::get_isPlaying() && UITools::GetActive(this))
        LayOut();
}

void UITableLayout::LayOut()
{
    // LayOut may be called before Start, so an active table finds its panel here on first use.
    // Outside play mode this lookup is skipped, and the panel step below runs only if ownerPanel
    // is already set.
    if (OrvexEngine::Application::get_isPlaying() && !initialised && UITools::GetActive(this))
        InitTable();
    // Cleared by direct calls too, so a request still waiting is not carried out a second time in
    // LateUpdate.
    layoutPending = false;
    TransformList* children = GetChildList();
    if (children->get_Count() > 0)
    {
        LayOutCells(children);
        AlignBlock();
    }
    if (constrainToPanel && ownerPanel)
    {
        ownerPanel->KeepInside(get_transform(), true);
        UIScroller* scroller = ownerPanel->GetComponent<UIScroller>();
        // The cells may have moved, so the scroller is told to recompute its content bounds
        // instead of using cached ones.
        if (OrvexEngine::Object::op_Implicit(scroller))
            scroller->RefreshBars(true);
    }
    // Fires even when the table has no children.
    if (onLaidOut)
        onLaidOut->Invoke();
}

void UITableLayout::LayOutCells(TransformList* children)
{
    const int32_t n = children->get_Count();
    // The division rounds down, so one line is added for a partial row: 7 children in 3 columns
    // need 7 / 3 + 1 = 3 lines. With 6 children the third line stays unused. A columnCount of zero
    // or less puts everything in one row.
    const int32_t lines = columnCount > 0 ? n / columnCount + 1 : 1;
    const int32_t slots = columnCount > 0 ? columnCount : n;
    // Every box starts empty at the origin, so rows and columns reach back
    // to it whatever their cells hold.
    const Bounds origin(Vector3(0, 0, 0), Vector3(0, 0, 0));
    std::vector<Bounds> cells(size_t(lines) * size_t(slots), origin);
    std::vector<Bounds> columns(size_t(slots), origin);
    std::vector<Bounds> rows(size_t(lines), origin);

    int32_t x = 0;
    int32_t y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* child = (*children)[i];
        Bounds b = UiKitMath::LocalWidgetBounds(child, !skipInactive);
        const Vector3 scale = child->get_localScale();
        // Scaling by the child's own scale brings the bounds into the table's units, in which
        // positions are set.
        b.SetMinMax(Vector3::Scale(b.get_min(), scale), Vector3::Scale(b.get_max(), scale));
        cells[size_t(y) * size_t(slots) + size_t(x)] = b;
        // Because the box includes the origin, a cell spanning 10 to 50 makes its column 50 wide,
        // not 40.
        columns[size_t(x)].Encapsulate(b);
        rows[size_t(y)].Encapsulate(b);
        if (++x >= columnCount && columnCount > 0)
        {
            x = 0;
            ++y;
        }
    }

    const Vector2 p = cellPadding;
    const Vector2 pivot = UiKitMath::PivotOffset(cellPivot);
    float xOff = 0.0f;
    float yOff = 0.0f;
    x = 0;
    y = 0;
    // Placement needs the final column and row sizes, hence a second pass. It must step x and y
    // exactly as the first did to find the same cells.
    for (int32_t i = 0; i < n; ++i)
    {
        Transform* child = (*children)[i];
        const Bounds& b = cells[size_t(y) * size_t(slots) + size_t(x)];
        const Bounds& column = columns[size_t(x)];
        const Bounds& row = rows[size_t(y)];
        const Vector3 size = b.get_size();
        const Vector3 columnSize = column.get_size();
        const Vector3 rowSize = row.get_size();
        Vector3 position = child->get_localPosition();
        // Extents minus center cancels the cell's own offset, and the Lerp shares out the spare
        // width. A cell spanning -30 to 30 in a column 100 wide, with pivot 0.5, padding 5 and
        // xOff 0, gets 30 + 20 + 5 = 55 and so covers 25 to 85.
        position.x = xOff + b.extents.x - b.center.x - (Mathf::Lerp(0.0f, size.x - columnSize.x, pivot.x) - p.x);
        if (growth == TableGrowth::Downward)
            position.y = -yOff - b.extents.y - b.center.y + (Mathf::Lerp(size.y - rowSize.y, 0.0f, pivot.y) - p.y);
        else
            position.y = yOff + b.extents.y - b.center.y - (Mathf::Lerp(0.0f, size.y - rowSize.y, pivot.y) - p.y);
        child->set_localPosition(position);
        xOff += columnSize.x + p.x * 2.0f;
        if (++x >= columnCount && columnCount > 0)
        {
            x = 0;
            ++y;
            xOff = 0.0f;
            // rowSize was copied before y advanced, so it is still the height of the finished row.
            yOff += rowSize.y + p.y * 2.0f;
        }
    }
}

void UITableLayout::AlignBlock()
{
    if (alignPivot == PivotPoint::TopLeft)
        return;
    Transform* own = get_transform();
    const Vector2 pivot = UiKitMath::PivotOffset(alignPivot);
    const Bounds block = UiKitMath::LocalWidgetBounds(own);
    const Vector3 size = block.get_size();
    const float fx = Mathf::Lerp(0.0f, size.x, pivot.x);
    const float fy = Mathf::Lerp(-size.y, 0.0f, pivot.y);
    // A block of 200 by 100 with pivot 0.5, 0.5 gives fx = 100 and fy = -50, so the shift is -100,
    // 50.
    const Vector3 shift(-fx, -fy, 0.0f);
    // Goes through all children, not the filtered list, so skipped inactive ones shift along with
    // the block.
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        Transform* child = own->GetChild(i);
        SpringPosition* spring = child->get_gameObject()->GetComponent<SpringPosition>();
        if (OrvexEngine::Object::op_Implicit(spring))
            spring->destination = spring->destination + shift;
        else
            child->set_localPosition(child->get_localPosition() + shift);
    }
}

} // namespace Quenmoor
