// Layout groups over engine rect transforms: which children count, the
// totals they report, and where rows, columns and grid cells land.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/LayoutGroup.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UILayoutTests
{
// An opt-out component whose answer the test sets.
class OptOut final : public OrvexEngine::UIComponentBase, public OrvexEngine::ILayoutOptOut
{
    ZELKOR_CLASS(OptOut, OrvexEngine::UIComponentBase)
    bool get_ignoreLayout() override { return ignore; }
    // Set per component by the test; one object can carry several of these with different answers.
    bool ignore;
};
} // namespace UILayoutTests

ZELKOR_REGISTER_CLASS(UILayoutTests::OptOut, "UILayoutTests", "OptOut", "UIEventTests")
{
    b.Implements<OrvexEngine::ILayoutOptOut>();
    ZELKOR_FIELD(ignore, Public);
}

namespace
{
using namespace uigraphicstest;
using api::GridLayoutGroup;
using api::HorizontalLayoutGroup;
using api::LayoutRebuildTask;
using api::VerticalLayoutGroup;

class LayoutGroupTest : public UIGraphicsTest
{
protected:
    // Queued rebuilds go back to the task pool: destroy the scene here and
    // let the queue drop the dead roots with their done calls, so no task
    // outlives the test.
    void TearDown() override
    {
        dynamic_array<int> gameObjects;
        // IDs are collected instead of pointers because destroying a root also destroys its
        // children, whose entries are still ahead in the list.
        Object::FindObjectIDsOfType(kClassIDGameObject, gameObjects, false);
        for (int instanceID : gameObjects)
        {
            // Gives null for an object that went away with its parent earlier in this loop, so the
            // test below skips it. Only roots are destroyed directly.
            auto* gameObject = static_cast<GameObject*>(FindLiveObject(instanceID));
            if (gameObject && gameObject->GetTransform() && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(gameObject);
        }
        // Has to run before the base TearDown, while the queue and the engine it works on still
        // exist.
        RunRebuilds();
        UIGraphicsTest::TearDown();
    }
    api::RectTransform* Rect(GameObject* gameObject) { return ScriptOf<api::RectTransform>(gameObject->GetTransform()); }
    // A child with a layout element preferring the given size.
    GameObject* Child(const char* name, GameObject* parent, float preferredWidth, float preferredHeight = -1)
    {
        GameObject* child = NewRect(name, parent, 10, 10);
        auto* element = AddScript<api::LayoutElement>(*child);
        element->set_preferredWidth(preferredWidth);
        element->set_preferredHeight(preferredHeight);
        return child;
    }
    // The child's left edge and top edge, measured from the parent's left and top.
    float LeftOf(GameObject* child) { return Rect(child)->get_offsetMin().x; }
    // The y axis points up, so a child below the parent's top edge has a negative offset; -27
    // reads as 27 here. Offsets are measured from the anchors, so this holds for children anchored
    // to the parent's upper left corner.
    float TopOf(GameObject* child) { return -Rect(child)->get_offsetMax().y; }
    float WidthOf(GameObject* child) { return Rect(child)->get_rect().width; }
    // Rebuilds at once without going through the queue, so results can be read on the next line.
    void Layout(GameObject* root) { LayoutRebuildTask::ForceRebuildNow(Rect(root)); }
    api::RectOffset* Padding(int left, int right, int top, int bottom)
    {
        auto* padding = zelkor::New<api::RectOffset>();
        padding->set_left(left);
        padding->set_right(right);
        padding->set_top(top);
        padding->set_bottom(bottom);
        return padding;
    }
};

TEST_F(LayoutGroupTest, OnlyActiveChildrenThatDoNotOptOutAreLaidOut)
{
    GameObject* row = NewRect("row", nullptr, 400, 100);
    auto* group = AddScript<HorizontalLayoutGroup>(*row);
    GameObject* shown = Child("shown", row, 100);
    GameObject* inactive = Child("inactive", row, 100);
    inactive->Deactivate(kDeactivateGameObject);
    GameObject* ignored = NewRect("ignored", row);
    // Both components ask to be ignored, so the child is left out. On "mixed" below one of the two
    // says no, and that single answer is enough to keep the child in.
    for (int i = 0; i < 2; ++i)
        AddScript<UILayoutTests::OptOut>(*ignored)->ignore = true;
    GameObject* mixed = NewRect("mixed", row);
    AddScript<UILayoutTests::OptOut>(*mixed)->ignore = true;
    AddScript<UILayoutTests::OptOut>(*mixed)->ignore = false;
    const float ignoredLeftBefore = LeftOf(ignored);

    Layout(row);
    ASSERT_EQ(group->get_rectChildren()->Count(), 2);
    EXPECT_EQ(group->get_rectChildren()->get_Item(0), Rect(shown));
    EXPECT_EQ(group->get_rectChildren()->get_Item(1), Rect(mixed));
    // "shown" brings 100; "mixed" has no layout element and adds 0, and the default spacing and
    // padding add nothing. Counting the inactive child as well would give 200.
    EXPECT_EQ(group->get_preferredWidth(), 100);
    // A child that opted out keeps the position it had before the pass.
    EXPECT_EQ(LeftOf(ignored), ignoredLeftBefore);
}

TEST_F(LayoutGroupTest, HorizontalTotalsAndPlacement)
{
    GameObject* row = NewRect("row", nullptr, 400, 100);
    auto* group = AddScript<HorizontalLayoutGroup>(*row);
    group->set_spacing(10);
    group->set_padding(Padding(5, 5, 0, 0));
    GameObject* a = Child("a", row, 100);
    GameObject* b = Child("b", row, 100);
    GameObject* c = Child("c", row, 100);

    Layout(row);
    // Three children of 100, two gaps of 10 and 5 of padding on either side: 300 + 20 + 10 = 330.
    EXPECT_EQ(group->get_preferredWidth(), 330);
    EXPECT_EQ(group->get_minWidth(), 30); // padding and spacing only
    // No child sets a flexible width; force expand, on by default, counts each of the three as 1.
    // The row is 400 wide and 330 are taken, so every child grows by 70 / 3.
    EXPECT_EQ(group->get_flexibleWidth(), 3);
    // Force expand shares the 70 units left over.
    EXPECT_FLOAT_EQ(WidthOf(a), 100 + 70.0f / 3);

    // With force expand off nobody takes the 70 spare units, so the alignment decides where they
    // go.
    group->set_childForceExpandWidth(false);
    group->set_childAlignment(api::TextAnchor::UpperCenter);
    Layout(row);
    EXPECT_EQ(group->get_flexibleWidth(), 0);
    // Centering puts half of the 70 in front: 5 + 35 = 40. Each following child starts 100 + 10
    // further on, at 150 and 260.
    EXPECT_FLOAT_EQ(LeftOf(a), 40);
    EXPECT_FLOAT_EQ(LeftOf(b), 150);
    EXPECT_FLOAT_EQ(LeftOf(c), 260);
    EXPECT_FLOAT_EQ(WidthOf(c), 100);
}

TEST_F(LayoutGroupTest, VerticalStacksDownAndStretchesAcross)
{
    GameObject* column = NewRect("column", nullptr, 200, 500);
    auto* group = AddScript<VerticalLayoutGroup>(*column);
    // Without this the spare height of the 500 tall column would be shared out, and the children
    // would not keep their preferred 20 and 30.
    group->set_childForceExpandHeight(false);
    group->set_spacing(4);
    group->set_padding(Padding(10, 10, 3, 0));
    GameObject* a = Child("a", column, 50, 20);
    GameObject* b = Child("b", column, 50, 30);

    Layout(column);
    EXPECT_EQ(group->get_preferredHeight(), 3 + 20 + 4 + 30);
    EXPECT_EQ(group->get_preferredWidth(), 70); // the widest child plus padding
    EXPECT_FLOAT_EQ(TopOf(a), 3);
    // Top padding 3, the first child's 20 and the spacing of 4 make 27.
    EXPECT_FLOAT_EQ(TopOf(b), 27);
    EXPECT_FLOAT_EQ(Rect(b)->get_rect().height, 30);
    // Force-expand width: each child takes the inner width.
    EXPECT_FLOAT_EQ(WidthOf(a), 180);
    EXPECT_FLOAT_EQ(LeftOf(a), 10);
}

TEST_F(LayoutGroupTest, GroupSettersDirtyOnlyOnAChange)
{
    GameObject* row = NewRect("row");
    auto* group = AddScript<HorizontalLayoutGroup>(*row);
    // Adding the group may have queued the row; after this the queue is empty and the counts below
    // belong to the setters.
    RunRebuilds();
    auto queued = [] { return api::CanvasRebuildQueue::get_instance()->get_layoutQueue()->get_Count(); };
    group->set_spacing(0);
    group->set_childAlignment(api::TextAnchor::UpperLeft);
    // A new padding object with the same four numbers is no change, so the setter compares
    // contents and not references.
    group->set_padding(Padding(0, 0, 0, 0));
    EXPECT_EQ(queued(), 0);
    group->set_spacing(2);
    EXPECT_EQ(queued(), 1);
    // The row has no group above it; the nested one has the row, so it is not a top group.
    EXPECT_TRUE(group->IsTopLayoutGroup());
    GameObject* nested = NewRect("nested", row);
    EXPECT_FALSE(AddScript<VerticalLayoutGroup>(*nested)->IsTopLayoutGroup());
}

// The cells are 100 x 100 with no spacing by default, and the grid ignores the children's own 10 x
// 10. The width of 250 holds two whole columns, so seven cells take four rows.
TEST_F(LayoutGroupTest, FlexibleGridFitsColumnsToTheWidth)
{
    GameObject* grid = NewRect("grid", nullptr, 250, 600);
    auto* group = AddScript<GridLayoutGroup>(*grid);
    std::vector<GameObject*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(NewRect("cell", grid, 10, 10));

    Layout(grid);
    EXPECT_EQ(group->get_minWidth(), 100);       // one column
    // The square root of 7 is about 2.65, rounded up to 3 columns of 100. This asks for a nearly
    // square block and does not depend on the current width.
    EXPECT_EQ(group->get_preferredWidth(), 300); // ceil(sqrt(7)) columns
    EXPECT_EQ(group->get_minHeight(), 400);      // 2 columns fit: 4 rows
    EXPECT_EQ(group->get_flexibleHeight(), -1);
    EXPECT_FLOAT_EQ(LeftOf(cells[0]), 0);
    EXPECT_FLOAT_EQ(LeftOf(cells[1]), 100);
    EXPECT_FLOAT_EQ(LeftOf(cells[2]), 0);
    EXPECT_FLOAT_EQ(TopOf(cells[2]), 100);
    // Cell 6 is the first in the fourth row, so three rows of 100 lie above it.
    EXPECT_FLOAT_EQ(TopOf(cells[6]), 300);
    EXPECT_FLOAT_EQ(WidthOf(cells[6]), 100);
}

TEST_F(LayoutGroupTest, GridCornersAxesAndConstraints)
{
    struct Case
    {
        const char* what;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        GridLayoutGroup::Constraint constraint;
        int32_t count;
        float firstLeft, firstTop, secondLeft, secondTop;
    };
    using C = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    using K = GridLayoutGroup::Constraint;
    // Four cells in a 200 x 200 grid of 100 x 100 cells.
    const Case cases[] = {
        {"upper left", C::UpperLeft, A::Horizontal, K::Flexible, 2, 0, 0, 100, 0},
        {"lower right", C::LowerRight, A::Horizontal, K::Flexible, 2, 100, 100, 0, 100},
        {"vertical axis", C::UpperLeft, A::Vertical, K::Flexible, 2, 0, 0, 0, 100},
        {"one fixed column", C::UpperLeft, A::Horizontal, K::FixedColumnCount, 1, 0, 0, 0, 100},
        {"one fixed row", C::UpperRight, A::Horizontal, K::FixedRowCount, 1, 300, 0, 200, 0},
    };
    // For "lower right" the first cell goes to (100, 100) and the second to its left. "One fixed
    // row" needs four columns, 400 wide in a rect of 200: from the right corner the first cell
    // takes the last column at 300 and the second the one at 200, both outside the rect.
    for (const Case& c : cases)
    {
        GameObject* grid = NewRect(c.what, nullptr, 200, 200);
        auto* group = AddScript<GridLayoutGroup>(*grid);
        group->set_startCorner(c.corner);
        group->set_startAxis(c.axis);
        group->set_constraint(c.constraint);
        group->set_constraintCount(c.count);
        std::vector<GameObject*> cells;
        for (int i = 0; i < 4; ++i)
            cells.push_back(NewRect("cell", grid, 10, 10));
        Layout(grid);
        EXPECT_FLOAT_EQ(LeftOf(cells[0]), c.firstLeft) << c.what;
        EXPECT_FLOAT_EQ(TopOf(cells[0]), c.firstTop) << c.what;
        EXPECT_FLOAT_EQ(LeftOf(cells[1]), c.secondLeft) << c.what;
        EXPECT_FLOAT_EQ(TopOf(cells[1]), c.secondTop) << c.what;
    }
}

TEST_F(LayoutGroupTest, GridCountsNeverDivideByZero)
{
    GameObject* grid = NewRect("grid", nullptr, 250, 250);
    auto* group = AddScript<GridLayoutGroup>(*grid);
    // Zero and negative counts are raised to 1, because the count is a divisor when rows or
    // columns are worked out.
    group->set_constraintCount(0);
    EXPECT_EQ(group->get_constraintCount(), 1);
    group->set_constraintCount(-5);
    EXPECT_EQ(group->get_constraintCount(), 1);

    // Cell plus spacing of 0: unlimited columns, clamped to the children.
    group->set_cellSize(api::Vector2(0, 0));
    std::vector<GameObject*> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(NewRect("cell", grid, 10, 10));
    Layout(grid);
    // However many rows there are, each is 0 high.
    EXPECT_EQ(group->get_minHeight(), 0);
    for (GameObject* cell : cells)
    {
        // A division by the zero cell size would show here as an infinite or NaN position.
        EXPECT_TRUE(std::isfinite(LeftOf(cell)));
        EXPECT_TRUE(std::isfinite(TopOf(cell)));
    }

    // Cells far larger than the rect with a fixed column count still get
    // one cell per slot, outside the rect.
    group->set_cellSize(api::Vector2(400, 400));
    group->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    group->set_constraintCount(2);
    Layout(grid);
    // Cell 1 is the next column and cell 2 starts the second row. The test compares distances
    // between cells, so it does not depend on where the block as a whole begins.
    EXPECT_FLOAT_EQ(LeftOf(cells[1]) - LeftOf(cells[0]), 400);
    EXPECT_FLOAT_EQ(TopOf(cells[2]) - TopOf(cells[0]), 400);
}

TEST_F(LayoutGroupTest, LoadedValuesOutOfRangeAreRepaired)
{
    GameObject* host = NewRect("host");
    auto* row = AddScript<HorizontalLayoutGroup>(*host);
    row->set_spacing(-8);
    // Called by hand in place of a real load; after it a negative spacing reads 0.
    row->OnAfterDeserialize();
    EXPECT_EQ(row->get_spacing(), 0);

    GameObject* other = NewRect("other");
    auto* grid = AddScript<GridLayoutGroup>(*other);
    grid->set_spacing(api::Vector2(-1, 3));
    grid->OnAfterDeserialize();
    // Each component is repaired on its own: -1 becomes 0 while the valid 3 stays.
    EXPECT_EQ(grid->get_spacing(), api::Vector2(0, 3));
}

} // namespace
