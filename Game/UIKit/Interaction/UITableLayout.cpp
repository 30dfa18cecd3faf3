#include "Game/UIKit/Interaction/UITableLayout.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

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

void UITableLayout::Ctor()
{
    ZelkorBehaviour::Ctor();
    growth = TableGrowth::Downward;
    order = TableOrder::Unsorted;
    alignPivot = PivotPoint::TopLeft;
    cellPivot = PivotPoint::TopLeft;
    skipInactive = true;
}

void UITableLayout::set_layoutNow(bool value)
{
    if (!value)
        return;
    layoutPending = true;
    set_enabled(true);
}

UITableLayout::TransformList* UITableLayout::GetChildList()
{
    return TransformList::New();
}

void UITableLayout::SortCustom(TransformList*) {}
void UITableLayout::Start() {}
void UITableLayout::InitTable()
{
    initialised = true;
}
void UITableLayout::LateUpdate() {}
void UITableLayout::LayOut()
{
    layoutPending = false;
}
void UITableLayout::OnValidate() {}
void UITableLayout::LayOutCells(TransformList*) {}
void UITableLayout::AlignBlock() {}

} // namespace Quenmoor
