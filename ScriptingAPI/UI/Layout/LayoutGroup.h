/*
 * Declares a small hierarchy in which the base collects children and holds the totals, while the
 * subclasses decide how sizes add up and where children go. A rebuild calls the two Compute and
 * two Apply overrides, width before height, and they pass results on through the base's child list
 * and totals. A group is both a size source and a driver, so an outer group can measure it like
 * any other child before placing it. Property setters write the field and request a rebuild only
 * if the value changed.
 */
#pragma once
// OrvexEngine.UI layout groups: the shared base (padding, alignment, the
// laid-out children and the totals they add up to), rows and columns, and
// grids of fixed-size cells. Groups size their children in the compute
// passes of the layout rebuild and place them in its apply passes.
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <cstdint>

namespace OrvexEngine
{

// Leaves ComputeVerticalInput and both Apply methods to its subclasses. A new kind of group must
// store totals for both axes, because the getters below only return what was stored.
class LayoutGroupBase : public UIComponentBase,
                        public ILayoutSizeSource,
                        public ILayoutGroupDriver,
                        public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(LayoutGroupBase, UIComponentBase)

    void Ctor();

    // Hands out the object itself. Editing its sides does not mark the group, so call SetDirty
    // afterwards.
    RectOffset* get_padding() { return m_Padding; }
    void set_padding(RectOffset* value);
    TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value);

    // The child collection; subclasses call it first.
    void ComputeHorizontalInput() override;
    // These six getters are what LayoutQuery asks. They compute nothing and are as old as the last
    // compute pass.
    float get_minWidth() override { return m_TotalMinSize.x; }
    float get_preferredWidth() override { return m_TotalPreferredSize.x; }
    float get_flexibleWidth() override { return m_TotalFlexibleSize.x; }
    float get_minHeight() override { return m_TotalMinSize.y; }
    float get_preferredHeight() override { return m_TotalPreferredSize.y; }
    float get_flexibleHeight() override { return m_TotalFlexibleSize.y; }
    // Another size source on the same object with a higher priority overrides the group; at an
    // equal priority the larger value wins.
    int32_t get_layoutPriority() override { return 0; }

    // The minimum and preferred totals include the padding.
    float GetTotalMinSize(int32_t axis) { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float GetTotalPreferredSize(int32_t axis) { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float GetTotalFlexibleSize(int32_t axis) { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }

    RectTransform* get_rectTransform();
    // This is the live list, which the next ComputeHorizontalInput clears and refills.
    System::Collections::Generic::List<RectTransform*>* get_rectChildren() { return m_RectChildren; }
    // No parent, or a parent without any group driver (enabled or not).
    bool IsTopLayoutGroup();
    void SetDirty();

    // Notifications from the engine.
    void OnEnable() override;
    void OnDisable() override;
    // Animation writes the fields without going through the setters, so the change has to be
    // marked here.
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;
    virtual void OnTransformChildrenChanged() { SetDirty(); }

    // Loaded values a layout cannot use are put back in range.
    void OnBeforeSerialize() override {}
    // The virtual call lets each subclass mend its own fields; overrides call the base version
    // too, so the padding is also restored.
    void OnAfterDeserialize() override { RepairLoadedValues(); }
    virtual void RepairLoadedValues();

protected:
    // Axis 0 is width and goes to x; any other value is height and goes to y. The other methods
    // with an axis parameter follow the same rule.
    void StoreAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    float StartOffsetForAxis(int32_t axis, float requiredSpaceWithoutPadding);
    void PlaceChildOnAxis(RectTransform* child, int32_t axis, float position, float size);
    // Reads m_Padding without a null test, which is why loading and the horizontal compute step
    // both fill in a missing one.
    float PaddingSum(int32_t axis) { return float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical()); }
    float OwnSize(int32_t axis);

    // Setting an equal value costs no rebuild. A NaN never equals itself, so setting one marks the
    // group each time.
    template <class T> void SetProperty(T& current, const T& value)
    {
        if (current == value)
            return;
        current = value;
        SetDirty();
    }

    RectOffset* m_Padding;
    TextAnchor m_ChildAlignment;
    zelkor::EngineRef<RectTransform> m_Rect;
    // Records the children this group drives; cleared at each collection and when the group is
    // disabled.
    DrivenPropertyTracker m_Tracker;
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    // Filled in the horizontal compute step and read by all later steps of the same rebuild.
    System::Collections::Generic::List<RectTransform*>* m_RectChildren;
};

// Holds the arithmetic for rows and columns alike. It keeps no direction; the subclasses pass it
// as isVertical.
class LinearLayoutGroup : public LayoutGroupBase
{
    ZELKOR_CLASS(LinearLayoutGroup, LayoutGroupBase)

    void Ctor();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }

    void RepairLoadedValues() override;

protected:
    void ComputeAxisTotals(int32_t axis, bool isVertical);
    void PlaceChildrenOnAxis(int32_t axis, bool isVertical);

    // Applied between neighbours only, not before the first child or after the last.
    float m_Spacing;
    bool m_ChildForceExpandWidth;
    bool m_ChildForceExpandHeight;

private:
    void ChildSizes(RectTransform* child, int32_t axis, float& min, float& preferred, float& flexible);
};

class HorizontalLayoutGroup : public LinearLayoutGroup
{
    ZELKOR_CLASS(HorizontalLayoutGroup, LinearLayoutGroup)

    void ComputeHorizontalInput() override;
    // Collects no children itself; it uses the list from ComputeHorizontalInput.
    void ComputeVerticalInput() override { ComputeAxisTotals(1, false); }
    void ApplyHorizontalLayout() override { PlaceChildrenOnAxis(0, false); }
    void ApplyVerticalLayout() override { PlaceChildrenOnAxis(1, false); }
};

// Differs from the horizontal group only in passing true, which swaps the axis that sums with the
// one that takes the maximum.
class VerticalLayoutGroup : public LinearLayoutGroup
{
    ZELKOR_CLASS(VerticalLayoutGroup, LinearLayoutGroup)

    void ComputeHorizontalInput() override;
    void ComputeVerticalInput() override { ComputeAxisTotals(1, true); }
    void ApplyHorizontalLayout() override { PlaceChildrenOnAxis(0, true); }
    void ApplyVerticalLayout() override { PlaceChildrenOnAxis(1, true); }
};

// Gives each child the same cell size and never asks the children for their own layout sizes.
class GridLayoutGroup : public LayoutGroupBase
{
    ZELKOR_CLASS(GridLayoutGroup, LayoutGroupBase)

    enum class Corner : int32_t
    {
        // The values are used as numbers: odd means right, and 2 or more means lower.
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis : int32_t
    {
        // Horizontal fills a row before starting the next; Vertical fills a column first.
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        // Flexible derives the counts from the rect's size and ignores m_ConstraintCount.
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    void Ctor();

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(const Vector2& value) { SetProperty(m_CellSize, value); }
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(const Vector2& value) { SetProperty(m_Spacing, value); }
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    // The count is raised to 1 before the comparison, so setting 0 when it is already 1 causes no
    // rebuild.
    void set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, value < 1 ? 1 : value); }

    void ComputeHorizontalInput() override;
    void ComputeVerticalInput() override;
    void ApplyHorizontalLayout() override { PlaceCellsOnAxis(0); }
    void ApplyVerticalLayout() override { PlaceCellsOnAxis(1); }

    void RepairLoadedValues() override;

private:
    void PlaceCellsOnAxis(int32_t axis);

    Corner m_StartCorner;
    Axis m_StartAxis;
    Vector2 m_CellSize;
    Vector2 m_Spacing;
    Constraint m_Constraint;
    int32_t m_ConstraintCount;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::GridLayoutGroup::Corner);
ZELKOR_ENUM(OrvexEngine::GridLayoutGroup::Axis);
ZELKOR_ENUM(OrvexEngine::GridLayoutGroup::Constraint);
