// The table layout and the wrapping list over the real engine: children of
// given sizes laid out in rows and columns, and short lists under the
// shared test views recycled as the view moves, their data indices read
// from the callback's journal.
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Interaction/WrapContent.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Tests/Game/Engine/UIKit/ScrollEngineSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::PivotPoint;
using Quenmoor::ScrollAxisMode;
using Quenmoor::UIAtlasSprite;
using Quenmoor::UIScroller;
using Quenmoor::UITableLayout;
using Quenmoor::WrapContent;

// The table moves its direct children, so tests compare the local positions of the cells and never
// those of the widgets inside them.
class TableTest : public scrollengine::Suite
{
protected:
    UITableLayout* Table(const char* name)
    {
        api::GameObject* object = Make(name, root);
        auto* table = object->AddComponent<UITableLayout>();
        return table;
    }
    // A child with a centred widget of w x h, its widget offset by (ox, oy)
    // on a grandchild when either is not 0.
    api::Transform* Cell(UITableLayout* table, const char* name, int32_t w, int32_t h, float ox = 0, float oy = 0)
    {
        api::GameObject* cell = Make(name, table->get_gameObject());
        api::GameObject* holder = cell;
        // With an offset the widget sits on a grandchild, so its bounds lie away from the cell's
        // origin while the cell is still what gets moved.
        if (ox != 0.0f || oy != 0.0f)
        {
            holder = Make("Widget", cell);
            holder->get_transform()->set_localPosition(Vector3(ox, oy, 0));
        }
        holder->AddComponent<UIAtlasSprite>()->SetSize(w, h);
        return cell->get_transform();
    }
    static Vector3 At(api::Transform* t) { return t->get_localPosition(); }
};

// Widgets are centred on their cells, so a cell lands half its size in from the corner. B, after a
// column of 120, sits at 120 + 60 / 2 = 150; E, below lines of 80 and 40, at -(120 + 30 / 2) =
// -135.
TEST_F(TableTest, TwoColumnsOfFiveCellsMakeThreeLinesEachAsWideAndTallAsItsLargestCell)
{
    UITableLayout* table = Table("Table");
    table->columnCount = 2;
    api::Transform* a = Cell(table, "A", 100, 50);
    api::Transform* b = Cell(table, "B", 60, 80);
    api::Transform* c = Cell(table, "C", 80, 40);
    api::Transform* d = Cell(table, "D", 40, 40);
    api::Transform* e = Cell(table, "E", 120, 30);
    table->LayOut();
    // Columns 120 and 60 wide, lines 80, 40 and 30 tall; top-left cells.
    EXPECT_EQ(At(a), Vector3(50, -25, 0));
    EXPECT_EQ(At(b), Vector3(150, -40, 0));
    EXPECT_EQ(At(c), Vector3(40, -100, 0));
    EXPECT_EQ(At(d), Vector3(140, -100, 0));
    EXPECT_EQ(At(e), Vector3(60, -135, 0));

    // Centred in their cells, padded by (5, 5), growing upwards.
    table->cellPivot = PivotPoint::Center;
    table->cellPadding = Vector2(5, 5);
    table->growth = Quenmoor::TableGrowth::Upward;
    table->LayOut();
    EXPECT_EQ(At(a), Vector3(65, 45, 0));
    EXPECT_EQ(At(b), Vector3(165, 45, 0));
    EXPECT_EQ(At(e), Vector3(65, 160, 0));
}

TEST_F(TableTest, CellsAwayFromTheirOriginStillReachBackToItAndWidenTheSpacing)
{
    UITableLayout* table = Table("Offset");
    // Widgets 50..150 right of their cells' origins.
    api::Transform* first = Cell(table, "First", 100, 100, 100, 0);
    api::Transform* second = Cell(table, "Second", 100, 100, 100, 0);
    table->LayOut();
    // The first cell moves to -50 so that its widget covers 0 to 100. The column is still counted
    // from the origin to the widget's far edge, 150 wide, so the second widget covers 150 to 250
    // and its cell sits at 100.
    EXPECT_EQ(At(first), Vector3(-50, -50, 0));
    EXPECT_EQ(At(second), Vector3(100, -50, 0));
}

TEST_F(TableTest, OrderInactiveChildrenAndTheBlockPivotDecideWhereCellsGo)
{
    UITableLayout* table = Table("Sorted");
    table->order = Quenmoor::TableOrder::ByName;
    api::Transform* b = Cell(table, "B", 100, 100);
    api::Transform* hidden = Cell(table, "Hidden", 100, 100);
    api::Transform* a = Cell(table, "A", 100, 100);
    // An inactive child takes no place in the rows, so B follows A directly at 150 and not at 250.
    hidden->get_gameObject()->SetActive(false);
    auto* spring = b->get_gameObject()->AddComponent<Quenmoor::SpringPosition>();
    // Disabled so that it does not move the child during the test; the table still finds it and
    // uses it.
    spring->set_enabled(false);
    table->LayOut();
    EXPECT_EQ(At(a), Vector3(50, -50, 0));
    EXPECT_EQ(At(b), Vector3(150, -50, 0));
    EXPECT_EQ(At(hidden), Vector3(0, 0, 0));

    // The block's centre on the origin: every child shifts, a sprung one
    // through its destination.
    table->alignPivot = PivotPoint::Center;
    // The block is 200 x 100 with its centre at (100, -50), so the shift is (-100, 50). A moves
    // itself; B keeps its laid-out place and the shift goes into the spring's destination. The
    // inactive child is shifted too, although it was not laid out.
    table->LayOut();
    EXPECT_EQ(At(a), Vector3(-50, 0, 0));
    EXPECT_EQ(At(b), Vector3(150, -50, 0));
    EXPECT_EQ(spring->destination, Vector3(-100, 50, 0));
    EXPECT_EQ(At(hidden), Vector3(-100, 50, 0));
}

TEST_F(TableTest, ARequestLaysOutOnceInTheNextFrameAndTheTableThenRests)
{
    UITableLayout* table = Table("Requested");
    int laidOut = 0;
    table->onLaidOut = UITableLayout::LaidOutCallback::Create([&laidOut] { ++laidOut; });
    api::Transform* only = Cell(table, "Only", 100, 100);
    Frame();
    EXPECT_EQ(laidOut, 1) << "Start lays out";
    EXPECT_FALSE(table->get_enabled());
    // Moved out of place so that the second layout has something visible to put right.
    only->set_localPosition(Vector3(7, 7, 0));
    // The request just enables the table again; the layout itself waits for the next frame, so the
    // count is still 1. The two frames below raise it once, because the table disables itself
    // after its work.
    table->set_layoutNow(true);
    EXPECT_TRUE(table->get_enabled());
    EXPECT_EQ(laidOut, 1);
    Frame();
    Frame();
    EXPECT_EQ(laidOut, 2);
    EXPECT_EQ(At(only), Vector3(50, -50, 0));
    EXPECT_FALSE(table->get_enabled());
}

// ---- wrapping content ----

class WrapTest : public scrollengine::Suite
{
protected:
    // One call of the item callback: which object was filled, its place among the list's items and
    // the data index it was given.
    struct Init
    {
        std::string item;
        int32_t position;
        int32_t index;
    };
    // A list of n items spaced 100 under a view along the mode's axis.
    WrapContent* List(UIScroller* view, int n, int32_t spacing = 100)
    {
        api::GameObject* list = Make("List", view->get_gameObject());
        for (int i = 0; i < n; ++i)
        {
            const std::string name = "Item" + std::to_string(i);
            // The items are reparented without keeping their world position, so their local
            // position of 0 carries over to the list.
            Item(view, name.c_str(), 0, 0, 80, 80)->get_transform()->SetParent(list->get_transform(), false);
        }
        auto* wrap = list->AddComponent<WrapContent>();
        wrap->itemSpacing = spacing;
        wrap->onInitItem = WrapContent::InitItemCallback::Create(
            [this](api::GameObject* item, int32_t position, int32_t index) {
                // The name is copied out as text, so the journal does not depend on the item
                // later.
                m_Inits.push_back({item->get_name()->ToUtf8(), position, index});
            });
        return wrap;
    }
    // Reading empties the journal, so a result holds just the calls since the last read. Some
    // tests call it merely to throw away the entries of the start.
    std::vector<int32_t> Indices()
    {
        std::vector<int32_t> out;
        for (const Init& i : m_Inits)
            out.push_back(i.index);
        m_Inits.clear();
        return out;
    }
    static bool Shown(WrapContent* wrap, int i)
    {
        return wrap->get_transform()->GetChild(i)->get_gameObject()->get_activeSelf();
    }

    std::vector<Init> m_Inits;
};

TEST_F(WrapTest, AVerticalListOfTenIsBoundedByMinusNineAndZeroAndSpringsBackAtItsEnd)
{
    UIScroller* view = View("Column", ScrollAxisMode::YOnly);
    WrapContent* wrap = List(view, 4);
    // Downwards is negative: the data index is the item's y divided by the spacing, so ten entries
    // run from 0 to -9.
    wrap->lowestIndex = -9;
    wrap->highestIndex = 0;
    Frame();
    // Placed at 0, -100, -200 and -300, then the first pass: the last one
    // would wrap up to data index 1, out of range, so it stays.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{0, -1, -2, -3, 0, -1, -2}));
    // An item that could not wrap means an end of the data is in view, which is when the list lets
    // the view spring back.
    EXPECT_TRUE(view->keepInView);
    EXPECT_TRUE(Shown(wrap, 0));
    EXPECT_FALSE(Shown(wrap, 2));

    // Scrolled down by 250: the first two items wrap to -4 and -5.
    view->keepInView = false;
    // The wrap pass runs within the move, with no frame needed. Four items span 400, so one wraps
    // when it is more than 200 from the view's centre: at -250 the item at 0 goes to -400, while
    // the one at -100 is 150 away and stays.
    view->MoveBy(Vector3(0, 250, 0));
    EXPECT_EQ(Indices(), (std::vector<int32_t>{-4}));
    view->MoveBy(Vector3(0, 100, 0));
    EXPECT_EQ(Indices(), (std::vector<int32_t>{-5}));
    EXPECT_FALSE(view->keepInView);
    view->MoveBy(Vector3(0, 1000, 0));
    // An item jumps one span per pass, however far the view went: -4, -5, -2 and -3 each drop by
    // 4, in child order.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{-8, -9, -6, -7}));
    EXPECT_FALSE(view->keepInView);
    // At the far end nothing wraps past -9, and the view springs back.
    view->MoveBy(Vector3(0, 100, 0));
    EXPECT_EQ(Indices(), std::vector<int32_t>{});
    EXPECT_TRUE(view->keepInView);
}

TEST_F(WrapTest, AnUnboundedRowWrapsBothWaysAndGivesTheNewDataIndex)
{
    UIScroller* view = View("Row", ScrollAxisMode::XOnly);
    WrapContent* wrap = List(view, 4);
    Frame();
    Indices();
    // The last item sat wrapped at -100 since the start.
    EXPECT_EQ(wrap->get_transform()->GetChild(3)->get_localPosition(), Vector3(-100, 0, 0));
    view->MoveBy(Vector3(-200, 0, 0));
    // With the centre at 200 the item at -100 is 300 away and goes to 300, index 3. The one at 0
    // is exactly 200 away, which is not yet enough.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{3}));
    view->MoveBy(Vector3(500, 0, 0));
    // The centre is now at -300 and the four items, at 0 to 300, are all too far right, so each
    // moves back by 400.
    EXPECT_EQ(Indices(), (std::vector<int32_t>{-4, -3, -2, -1}));
    EXPECT_FALSE(view->keepInView);
}

TEST_F(WrapTest, ASpacingOfZeroNeitherWrapsNorInitialisesAndIsReportedOnce)
{
    UIScroller* view = View("Zero", ScrollAxisMode::YOnly);
    // The data index is a position divided by the spacing, so 0 would give positions and indices
    // that are not numbers.
    WrapContent* wrap = List(view, 3, 0);
    Frame();
    view->MoveBy(Vector3(0, 300, 0));
    view->MoveBy(Vector3(0, 300, 0));
    EXPECT_EQ(Indices(), std::vector<int32_t>{});
    // One start and two moves went by, but the message may not repeat with every pass.
    EXPECT_EQ(CountLogLines("item spacing other than 0"), 1);
    for (int i = 0; i < 3; ++i)
    {
        const Vector3 at = wrap->get_transform()->GetChild(i)->get_localPosition();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << i;
    }
}

TEST_F(WrapTest, AHeldItemIsNeverCulledHoweverFarTheListMoves)
{
    UIScroller* view = View("Held", ScrollAxisMode::YOnly);
    WrapContent* wrap = List(view, 4);
    // Four indices for four items: nothing has room to wrap, so the move below tests culling
    // alone.
    wrap->lowestIndex = -3;
    wrap->highestIndex = 0;
    Frame();
    Step({At(0, 0, 0)});
    // Makes sure the press landed on the first item, or the check after the move would prove
    // nothing.
    ASSERT_TRUE(Quenmoor::UICamera::IsHeldDown(wrap->get_transform()->GetChild(0)->get_gameObject()));
    view->MoveBy(Vector3(0, 1000, 0));
    EXPECT_TRUE(Shown(wrap, 0));
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(Shown(wrap, i)) << i;
    Release(0, 0);
    // Culling happens in a pass, so after the release a move of 1 is enough to run one, and the
    // item is hidden like the rest.
    view->MoveBy(Vector3(0, 1, 0));
    EXPECT_FALSE(Shown(wrap, 0));
}

// Wrapping needs one axis to work along. A view that scrolls both ways gives none, and the second
// list has no view above it; both leave their item lists empty and their children where they were.
TEST_F(WrapTest, WithoutAScrollViewOrWithAFreeOneNothingIsSortedOrWrapped)
{
    UIScroller* view = View("Free", ScrollAxisMode::XAndY);
    WrapContent* wrap = List(view, 3);
    api::GameObject* loose = Make("Loose", root);
    Make("Child", loose)->get_transform()->set_localPosition(Vector3(5, 5, 0));
    auto* lone = loose->AddComponent<WrapContent>();
    Frame();
    EXPECT_EQ(Indices(), std::vector<int32_t>{});
    EXPECT_EQ(wrap->items->get_Count(), 0);
    EXPECT_EQ(lone->items->get_Count(), 0);
    EXPECT_EQ(loose->get_transform()->GetChild(0)->get_localPosition(), Vector3(5, 5, 0));
}

} // namespace
