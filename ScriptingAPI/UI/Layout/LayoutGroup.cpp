/*
 * Lays out a rect's children in rows, columns or grids, one axis at a time. The horizontal compute
 * step collects the children into m_RectChildren and stores the width totals; the horizontal apply
 * step then sets widths, and the vertical pair does the same for heights. The vertical steps reuse
 * the list the horizontal step collected, so they must not run before it. Setters and engine
 * notifications place nothing themselves: they mark the rect for a rebuild, which calls these
 * steps in order.
 */
#include "ScriptingAPI/UI/Layout/LayoutGroup.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Events/ItemPool.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>
#include <climits>
#include <cmath>

using FormerName = OrvexEngine::FormerlySerializedAsAttribute;

// The rect reference, the tracker, the totals and the child list are kept out of saved data,
// because they are found again on demand or by the next rebuild. Only the padding and the
// alignment are stored.
ZELKOR_REGISTER_CLASS(OrvexEngine::LayoutGroupBase, "OrvexEngine", "LayoutGroupBase", "OrvexEngine")
{
    b.Implements<OrvexEngine::ILayoutSizeSource>();
    b.Implements<OrvexEngine::ILayoutGroupDriver>();
    b.Implements<OrvexEngine::ILayoutDriver>();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    ZELKOR_FIELD(m_Padding, Protected).Attribute<OrvexEngine::SerializeField>();
    // Data saved under the field name m_Alignment still loads into this field; without the
    // attribute its alignment would fall back to the default.
    ZELKOR_FIELD(m_ChildAlignment, Protected).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("m_Alignment");
    ZELKOR_FIELD(m_Rect, Private).NotSerialized();
    ZELKOR_FIELD(m_Tracker, Protected).NotSerialized();
    ZELKOR_FIELD(m_TotalMinSize, Private).NotSerialized();
    ZELKOR_FIELD(m_TotalPreferredSize, Private).NotSerialized();
    ZELKOR_FIELD(m_TotalFlexibleSize, Private).NotSerialized();
    ZELKOR_FIELD(m_RectChildren, Private).NotSerialized();
    ZELKOR_METHOD(get_padding);
    ZELKOR_METHOD(set_padding);
    ZELKOR_METHOD(get_childAlignment);
    ZELKOR_METHOD(set_childAlignment);
    ZELKOR_METHOD(SetDirty);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::LinearLayoutGroup, "OrvexEngine", "LinearLayoutGroup", "OrvexEngine")
{
    ZELKOR_FIELD(m_Spacing, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ChildForceExpandWidth, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ChildForceExpandHeight, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(get_spacing);
    ZELKOR_METHOD(set_spacing);
    ZELKOR_METHOD(get_childForceExpandWidth);
    ZELKOR_METHOD(set_childForceExpandWidth);
    ZELKOR_METHOD(get_childForceExpandHeight);
    ZELKOR_METHOD(set_childForceExpandHeight);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::HorizontalLayoutGroup, "OrvexEngine", "HorizontalLayoutGroup", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::VerticalLayoutGroup, "OrvexEngine", "VerticalLayoutGroup", "OrvexEngine") {}

// The numbers behind these names matter as well as the names: PlaceCellsOnAxis takes the corner
// apart with % 2 and / 2.
ZELKOR_REGISTER_ENUM(OrvexEngine::GridLayoutGroup::Corner, "OrvexEngine.GridLayoutGroup", "Corner", "OrvexEngine")
{
    using C = OrvexEngine::GridLayoutGroup::Corner;
    b.Value("UpperLeft", C::UpperLeft).Value("UpperRight", C::UpperRight).Value("LowerLeft", C::LowerLeft).Value(
        "LowerRight", C::LowerRight);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::GridLayoutGroup::Axis, "OrvexEngine.GridLayoutGroup", "Axis", "OrvexEngine")
{
    using A = OrvexEngine::GridLayoutGroup::Axis;
    b.Value("Horizontal", A::Horizontal).Value("Vertical", A::Vertical);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::GridLayoutGroup::Constraint, "OrvexEngine.GridLayoutGroup", "Constraint",
                     "OrvexEngine")
{
    using C = OrvexEngine::GridLayoutGroup::Constraint;
    b.Value("Flexible", C::Flexible).Value("FixedColumnCount", C::FixedColumnCount).Value("FixedRowCount",
                                                                                          C::FixedRowCount);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GridLayoutGroup, "OrvexEngine", "GridLayoutGroup", "OrvexEngine")
{
    ZELKOR_FIELD(m_StartCorner, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_StartAxis, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_CellSize, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Spacing, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Constraint, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_ConstraintCount, Protected).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(get_startCorner);
    ZELKOR_METHOD(set_startCorner);
    ZELKOR_METHOD(get_startAxis);
    ZELKOR_METHOD(set_startAxis);
    ZELKOR_METHOD(get_cellSize);
    ZELKOR_METHOD(set_cellSize);
    ZELKOR_METHOD(get_spacing);
    ZELKOR_METHOD(set_spacing);
    ZELKOR_METHOD(get_constraint);
    ZELKOR_METHOD(set_constraint);
    ZELKOR_METHOD(get_constraintCount);
    ZELKOR_METHOD(set_constraintCount);
}

namespace OrvexEngine
{

using ComponentList = System::Collections::Generic::List<Component*>;
using RectList = System::Collections::Generic::List<RectTransform*>;

namespace
{
// Linear and grid groups claim the same full set of transform properties on each child they place.
constexpr auto kDrivenPlacement = DrivenTransformProperties::All;

// The low bound is tested first, so a value below it gets low even when low is above high.
// PlaceChildrenOnAxis relies on this when a child's minimum is larger than the group.
float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// Float to int the way a script cast does, saturated, so a huge count cannot wrap.
int32_t ToInt(double value)
{
    // NaN is the one value that differs from itself; it becomes 0 here, since casting it to an
    // integer is undefined.
    if (!(value == value))
        return 0;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(value);
}

// Rounds before saturating, so 2.1 gives 3 and a huge quotient gives INT32_MAX.
int32_t CeilToInt(double value)
{
    return ToInt(std::ceil(value));
}

// Rounds towards minus infinity, unlike a plain cast: -0.5 gives -1. The column and row counts
// raise such results to 1 afterwards.
int32_t FloorToInt(double value)
{
    return ToInt(std::floor(value));
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

float NonNegative(float value)
{
    return value > 0 ? value : 0; // NaN too
}

// Borrows a component list for one scope and gives it back in the destructor, so early returns
// need no cleanup. Copying is deleted because two copies would release the same list twice.
struct PooledComponents
{
    ComponentList* list = UI::ListRecycler<Component*>::Get();
    PooledComponents() = default;
    PooledComponents(const PooledComponents&) = delete;
    PooledComponents& operator=(const PooledComponents&) = delete;
    ~PooledComponents() { UI::ListRecycler<Component*>::Release(list); }
};
} // namespace

// --- LayoutGroupBase

void LayoutGroupBase::Ctor()
{
    UIComponentBase::Ctor();
    // PaddingSum and StartOffsetForAxis read the padding without a null test, so a new group
    // starts with an object in place.
    m_Padding = zelkor::New<RectOffset>();
    m_ChildAlignment = TextAnchor::UpperLeft;
    m_RectChildren = zelkor::New<RectList>();
}

// Compares the four sides as well as the pointer, so a different object with equal sides is
// ignored and the group keeps its old one. Passing the object already held also returns early,
// even if its sides were edited. A null may be stored; ComputeHorizontalInput replaces it with a
// new RectOffset.
void LayoutGroupBase::set_padding(RectOffset* value)
{
    if (m_Padding == nullptr && value == nullptr)
        return;
    if (m_Padding == value)
        return;
    if (m_Padding != nullptr && value != nullptr && m_Padding->get_left() == value->get_left() &&
        m_Padding->get_right() == value->get_right() && m_Padding->get_top() == value->get_top() &&
        m_Padding->get_bottom() == value->get_bottom())
        return;
    m_Padding = value;
    SetDirty();
}

void LayoutGroupBase::set_childAlignment(TextAnchor value)
{
    SetProperty(m_ChildAlignment, value);
}

// Looks the transform up on first use and keeps it. While the stored reference compares equal to
// null, each call tries again.
RectTransform* LayoutGroupBase::get_rectTransform()
{
    if (m_Rect == nullptr)
        m_Rect = zelkor::EngineRef<RectTransform>(zelkor::As<RectTransform>(get_transform()));
    return m_Rect.Get();
}

// Reads the rect as it is now, not a stored copy. In the vertical steps the width is therefore the
// one the horizontal apply pass has just set.
float LayoutGroupBase::OwnSize(int32_t axis)
{
    const Rect rect = get_rectTransform()->get_rect();
    return axis == 0 ? rect.width : rect.height;
}

void LayoutGroupBase::RepairLoadedValues()
{
    // A padding the data left out would stop every pass at its first read.
    if (m_Padding == nullptr)
        m_Padding = zelkor::New<RectOffset>();
}

// Rebuilds the child list in sibling order, leaving out children that are inactive, have no
// RectTransform or opt out of layout. Subclasses add their width totals after it, since those are
// computed from this list.
void LayoutGroupBase::ComputeHorizontalInput()
{
    if (m_Padding == nullptr)
        m_Padding = zelkor::New<RectOffset>();
    m_RectChildren->Clear();
    RectTransform* rect = get_rectTransform();
    PooledComponents optOuts;
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = zelkor::As<RectTransform>(rect->GetChild(i));
        if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        child->GetComponentsToList<ILayoutOptOut>(optOuts.list);
        // A child without any opt-out component is laid out. With some, one that answers false to
        // get_ignoreLayout is enough to keep the child: answers of true and false keep it, true
        // and true drop it.
        bool laidOut = optOuts.list->Count() == 0;
        for (int32_t j = 0; j < optOuts.list->Count() && !laidOut; ++j)
        {
            ILayoutOptOut* optOut = zelkor::As<ILayoutOptOut>((*optOuts.list)[j]);
            laidOut = optOut != nullptr && !optOut->get_ignoreLayout();
        }
        if (laidOut)
            m_RectChildren->Add(child);
    }
    // Drops the claims of the previous pass, so a child that has left the list is no longer
    // tracked. The placement steps claim the current children again.
    m_Tracker.Clear();
}

void LayoutGroupBase::StoreAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    if (axis == 0)
    {
        m_TotalMinSize.x = totalMin;
        m_TotalPreferredSize.x = totalPreferred;
        m_TotalFlexibleSize.x = totalFlexible;
    }
    else
    {
        m_TotalMinSize.y = totalMin;
        m_TotalPreferredSize.y = totalPreferred;
        m_TotalFlexibleSize.y = totalFlexible;
    }
}

// Reads the alignment as a cell of a three by three table: the remainder is the column, the
// quotient the row, and half of either is the share of free space put before the content. Value 5
// gives 2 and 1, so factors 1 and 0.5. With size 200, padding 10 and 20 and content 100, the
// surplus is 70 and factor 0.5 starts at 45. A negative surplus moves the start back by the same
// share.
float LayoutGroupBase::StartOffsetForAxis(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float required = requiredSpaceWithoutPadding + PaddingSum(axis);
    const float surplus = OwnSize(axis) - required;
    const int32_t alignment = int32_t(m_ChildAlignment);
    const float factor = float(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
    return float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top()) + surplus * factor;
}

// The position is the distance from the parent's left edge on axis 0 and from its top edge on axis
// 1, so vertical positions grow downwards.
void LayoutGroupBase::PlaceChildOnAxis(RectTransform* child, int32_t axis, float position, float size)
{
    if (child == nullptr)
        return;
    m_Tracker.Add(this, child, kDrivenPlacement);
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Left : RectTransform::Top, position, size);
}

// Disabled group drivers on the parent count here, unlike in the climb of
// LayoutRebuildTask::MarkForRebuild, which strips them.
bool LayoutGroupBase::IsTopLayoutGroup()
{
    Transform* parent = get_transform()->get_parent();
    if (zelkor::EngineRef<Transform>(parent) == nullptr)
        return true;
    PooledComponents drivers;
    parent->GetComponentsToList<ILayoutGroupDriver>(drivers.list);
    return drivers.list->Count() == 0;
}

// Changes made while the group is inactive are not queued; OnEnable marks the rect once it is
// active again.
void LayoutGroupBase::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildTask::MarkForRebuild(get_rectTransform());
}

void LayoutGroupBase::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

// Calls MarkForRebuild directly because SetDirty returns early for an inactive component. A parent
// group still has to close the gap or resize after this one stops reporting sizes.
void LayoutGroupBase::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuildTask::MarkForRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    // A nested group gets its size from its parent's placement, and the same rebuild then goes on
    // into it, so only a top group needs to queue one.
    if (IsTopLayoutGroup())
        SetDirty();
}

// --- LinearLayoutGroup

void LinearLayoutGroup::Ctor()
{
    // With both expand flags on, each child has a flexible size of at least 1, so a new group
    // shares spare room out among all its children.
    LayoutGroupBase::Ctor();
    m_Spacing = 0;
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

// Negative or NaN spacing in loaded data becomes 0. The spacing setter has no such limit.
void LinearLayoutGroup::RepairLoadedValues()
{
    LayoutGroupBase::RepairLoadedValues();
    m_Spacing = NonNegative(m_Spacing);
}

// Force expand only raises the flexible size: 0 becomes 1, while 3 stays 3 and keeps its larger
// share.
void LinearLayoutGroup::ChildSizes(RectTransform* child, int32_t axis, float& min, float& preferred, float& flexible)
{
    min = LayoutQuery::GetMinSize(child, axis);
    preferred = LayoutQuery::GetPreferredSize(child, axis);
    flexible = LayoutQuery::GetFlexibleSize(child, axis);
    if (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight)
        flexible = std::max(flexible, 1.0f);
}

void LinearLayoutGroup::ComputeAxisTotals(int32_t axis, bool isVertical)
{
    const float pad = PaddingSum(axis);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    // True when the axis runs across the direction in which the children are lined up: heights in
    // a row, widths in a column.
    const bool across = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        float min, preferred, flexible;
        ChildSizes((*m_RectChildren)[i], axis, min, preferred, flexible);
        if (across)
        {
            // Across the line the children lie side by side in the same space, so the largest one
            // decides, with the padding counted once.
            totalMin = std::max(min + pad, totalMin);
            totalPreferred = std::max(preferred + pad, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            // Along the line sizes add up. With padding 20, spacing 5 and minimums 30 and 40 the
            // sum is 100, and taking off the spacing after the last child leaves 95.
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // An empty group has no trailing spacing to take off, and its totals stay at the padding.
    if (!across && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps the preferred total from falling below the minimum, so the divisor of the
    // interpolation in PlaceChildrenOnAxis is never negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    StoreAxisTotals(totalMin, totalPreferred, totalFlexible, axis);
}

// Uses the totals stored by ComputeAxisTotals for the same axis, so that must have run on the same
// child list and with the same isVertical.
void LinearLayoutGroup::PlaceChildrenOnAxis(int32_t axis, bool isVertical)
{
    const float size = OwnSize(axis);
    const bool across = isVertical != (axis == 1);
    const int32_t count = m_RectChildren->Count();
    if (across)
    {
        const float inner = size - PaddingSum(axis);
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = (*m_RectChildren)[i];
            float min, preferred, flexible;
            ChildSizes(child, axis, min, preferred, flexible);
            // With size 100 and padding 20, inner is 80. A child with minimum 10 and preferred 50
            // gets 50, or 80 if it is flexible; one with minimum 90 gets 90 and overflows the
            // padding.
            const float childSize = Clamp(inner, min, flexible > 0 ? size : preferred);
            PlaceChildOnAxis(child, axis, StartOffsetForAxis(axis, childSize), childSize);
        }
        return;
    }
    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    float pos = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    // Alignment matters only when space is left over and no child is flexible; otherwise the line
    // starts at the padding. The padding is taken off because StartOffsetForAxis adds it back.
    if (totalFlexible == 0 && totalPreferred < size)
        pos = StartOffsetForAxis(axis, totalPreferred - PaddingSum(axis));
    // The share of the way from minimum to preferred that the group can afford. Totals 100 and 200
    // in size 150 give 0.5, so a child with 40 and 80 gets 60. Equal totals skip the division by
    // zero.
    float lerp = 0;
    if (totalMin != totalPreferred)
        lerp = Clamp((size - totalMin) / (totalPreferred - totalMin), 0, 1);
    // Space per unit of flexible size beyond the preferred total: size 300, preferred 200 and
    // flexible 4 give 25, so a child with flexible 3 grows by 75.
    float extra = 0;
    if (size > totalPreferred && totalFlexible > 0)
        extra = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = (*m_RectChildren)[i];
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        const float childSize = min + (preferred - min) * lerp + flexible * extra;
        PlaceChildOnAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::ComputeHorizontalInput()
{
    // The base call must come first, or the totals would be added up from the previous pass's
    // children.
    LayoutGroupBase::ComputeHorizontalInput();
    ComputeAxisTotals(0, false);
}

void VerticalLayoutGroup::ComputeHorizontalInput()
{
    LayoutGroupBase::ComputeHorizontalInput();
    // Width runs across a column, so this stores the widest child rather than a sum.
    ComputeAxisTotals(0, true);
}

// --- GridLayoutGroup

void GridLayoutGroup::Ctor()
{
    LayoutGroupBase::Ctor();
    m_StartCorner = Corner::UpperLeft;
    m_StartAxis = Axis::Horizontal;
    m_CellSize = Vector2(100, 100);
    m_Spacing = Vector2(0, 0);
    m_Constraint = Constraint::Flexible;
    // Read only under the fixed column or fixed row constraint.
    m_ConstraintCount = 2;
}

void GridLayoutGroup::RepairLoadedValues()
{
    LayoutGroupBase::RepairLoadedValues();
    // The count is used as a divisor, so loaded data below 1 is raised to 1, the same floor the
    // setter applies.
    if (m_ConstraintCount < 1)
        m_ConstraintCount = 1;
    m_Spacing = Vector2(NonNegative(m_Spacing.x), NonNegative(m_Spacing.y));
}

void GridLayoutGroup::ComputeHorizontalInput()
{
    LayoutGroupBase::ComputeHorizontalInput();
    const int32_t n = m_RectChildren->Count();
    const int32_t constraintCount = std::max(1, m_ConstraintCount);
    // Taking 0.001 off before rounding up keeps a float error in an even division from adding a
    // column: 6 children in 3 rows stay at 2 columns, while 7 still need 3.
    int32_t minColumns, preferredColumns;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = constraintCount;
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = CeilToInt(double(float(n) / float(constraintCount) - 0.001f));
    else
    {
        minColumns = 1;
        // The preferred shape is close to a square: 10 children give a root of about 3.16, so 4
        // columns.
        preferredColumns = CeilToInt(std::sqrt(double(n)));
    }
    const float pad = PaddingSum(0);
    // Each column brings its spacing and the last one is taken off: 3 columns of 100 with spacing
    // 10 and padding 20 give 340. The flexible total of -1 is skipped by LayoutQuery, so the grid
    // asks for no extra space.
    StoreAxisTotals(pad + (m_CellSize.x + m_Spacing.x) * float(minColumns) - m_Spacing.x,
                    pad + (m_CellSize.x + m_Spacing.x) * float(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::ComputeVerticalInput()
{
    const int32_t n = m_RectChildren->Count();
    const int32_t constraintCount = std::max(1, m_ConstraintCount);
    int32_t minRows;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = CeilToInt(double(float(n) / float(constraintCount) - 0.001f));
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = constraintCount;
    else
    {
        // One spacing is added to the width because the last column needs none: 340 wide, padding
        // 20, cell 100 and spacing 10 give 330 / 110, so 3 columns. The width must be final, which
        // the earlier horizontal apply pass ensures.
        const float step = m_CellSize.x + m_Spacing.x;
        // A cell plus spacing of 0 or less fits any number of columns.
        const int32_t columns =
            step <= 0 ? INT32_MAX
                      : std::max(1, FloorToInt(double((OwnSize(0) - PaddingSum(0) + m_Spacing.x + 0.001f) / step)));
        minRows = CeilToInt(double(n) / double(columns));
    }
    const float min = PaddingSum(1) + (m_CellSize.y + m_Spacing.y) * float(minRows) - m_Spacing.y;
    StoreAxisTotals(min, min, -1, 1);
}

// The horizontal pass only sets the cell size, and the vertical pass places both axes, because a
// child's column can depend on the row count and so on the final height.
void GridLayoutGroup::PlaceCellsOnAxis(int32_t axis)
{
    const int32_t n = m_RectChildren->Count();
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform* child = (*m_RectChildren)[i];
            m_Tracker.Add(this, child, kDrivenPlacement);
            // Both anchors sit in the parent's top left corner. With equal anchors the size delta
            // is the size itself, so children have their final width before their own layout runs.
            child->set_anchorMin(Vector2(0, 1));
            child->set_anchorMax(Vector2(0, 1));
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }
    // The clamps below use n as their upper bound and 1 as their lower one, which needs at least
    // one child.
    if (n == 0)
        return;
    const float width = OwnSize(0), height = OwnSize(1);
    const int32_t constraintCount = std::max(1, m_ConstraintCount);
    int32_t countX, countY;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        countX = constraintCount;
        countY = CeilToInt(double(float(n) / float(countX) - 0.001f));
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        countY = constraintCount;
        countX = CeilToInt(double(float(n) / float(countY) - 0.001f));
    }
    else
    {
        const float stepX = m_CellSize.x + m_Spacing.x, stepY = m_CellSize.y + m_Spacing.y;
        // Must stay the same formula as in ComputeVerticalInput, or the height reported there
        // would not match the rows placed here.
        countX = stepX <= 0 ? INT32_MAX
                            : std::max(1, FloorToInt(double((width - PaddingSum(0) + m_Spacing.x + 0.001f) / stepX)));
        countY = stepY <= 0 ? INT32_MAX
                            : std::max(1, FloorToInt(double((height - PaddingSum(1) + m_Spacing.y + 0.001f) / stepY)));
    }
    // Splits the corner number into right and lower: LowerRight is 3, which gives 1 and 1 and
    // mirrors both directions.
    const int32_t cornerX = int32_t(m_StartCorner) % 2;
    const int32_t cornerY = int32_t(m_StartCorner) / 2;
    int32_t perMainAxis, actualX, actualY;
    // A count of 0 would divide by zero below: such a grid places nothing.
    if (countX <= 0 || countY <= 0)
        return;
    if (m_StartAxis == Axis::Horizontal)
    {
        perMainAxis = countX;
        // Counts the columns actually filled, so alignment works on the visible block: 3 children
        // with room for 5 columns make a block 3 wide.
        actualX = ClampInt(countX, 1, n);
        actualY = ClampInt(countY, 1, CeilToInt(double(n) / double(perMainAxis)));
    }
    else
    {
        perMainAxis = countY;
        actualY = ClampInt(countY, 1, n);
        actualX = ClampInt(countX, 1, CeilToInt(double(n) / double(perMainAxis)));
    }
    const float requiredX = float(actualX) * m_CellSize.x + float(actualX - 1) * m_Spacing.x;
    const float requiredY = float(actualY) * m_CellSize.y + float(actualY - 1) * m_Spacing.y;
    const float startX = StartOffsetForAxis(0, requiredX);
    const float startY = StartOffsetForAxis(1, requiredY);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column, row;
        if (m_StartAxis == Axis::Horizontal)
        {
            // Child 7 with 3 per row lands in column 1, row 2; with a vertical start axis the two
            // results swap.
            column = i % perMainAxis;
            row = i / perMainAxis;
        }
        else
        {
            column = i / perMainAxis;
            row = i % perMainAxis;
        }
        // Mirrors within the filled block, not the whole rect: with 3 filled columns, column 0
        // becomes 2.
        if (cornerX == 1)
            column = actualX - 1 - column;
        if (cornerY == 1)
            row = actualY - 1 - row;
        RectTransform* child = (*m_RectChildren)[i];
        PlaceChildOnAxis(child, 0, startX + (m_CellSize.x + m_Spacing.x) * float(column), m_CellSize.x);
        PlaceChildOnAxis(child, 1, startY + (m_CellSize.y + m_Spacing.y) * float(row), m_CellSize.y);
    }
}

} // namespace OrvexEngine
