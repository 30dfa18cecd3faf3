// The grid layout over the real engine: children of a grid under a panel of
// the test's own, laid out directly or through the behaviour's start and
// update, their local positions read back.
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/SpringPosition.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::GridFlow;
using Quenmoor::GridOrder;
using Quenmoor::PivotPoint;
using Quenmoor::UIGridLayout;

class GridTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        api::GameObject* root = Make("GridPanel");
        root->AddComponent<Quenmoor::UIPanel>();
        gridObject = Make("Grid", root);
        grid = gridObject->AddComponent<UIGridLayout>();
    }
    api::Transform* Child(const char* name, float x = 0, float y = 0)
    {
        api::Transform* t = Make(name, gridObject)->get_transform();
        t->set_localPosition(Vector3(x, y, 7));
        return t;
    }
    std::vector<api::Transform*> Children(int n)
    {
        std::vector<api::Transform*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Child(("C" + std::to_string(i)).c_str()));
        return out;
    }
    static std::string Names(UIGridLayout::ChildList* list)
    {
        std::string out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out += (i ? "," : "") + (*list)[i]->get_name()->ToUtf8();
        return out;
    }

    api::GameObject* gridObject = nullptr;
    UIGridLayout* grid = nullptr;
};

#define EXPECT_AT(t, ex, ey)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        const Vector3 at = (t)->get_localPosition();                                                                   \
        EXPECT_FLOAT_EQ(at.x, float(ex));                                                                              \
        EXPECT_FLOAT_EQ(at.y, float(ey));                                                                              \
        EXPECT_FLOAT_EQ(at.z, 7.0f);                                                                                   \
    } while (0)

TEST_F(GridTest, OneUnboundedLineRunsAcrossAndThreePerLineWrapsSevenChildrenIntoRowsOfThreeThreeAndOne)
{
    std::vector<api::Transform*> c = Children(7);
    grid->LayOut();
    for (int i = 0; i < 7; ++i)
        EXPECT_AT(c[size_t(i)], 200 * i, 0);

    grid->itemsPerLine = 3;
    grid->LayOut();
    const int rows[7][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}};
    for (int i = 0; i < 7; ++i)
        EXPECT_AT(c[size_t(i)], 200 * rows[i][0], -200 * rows[i][1]);

    // Columns: the line runs downwards, the next one to the right.
    grid->flow = GridFlow::DownThenAcross;
    grid->LayOut();
    for (int i = 0; i < 7; ++i)
        EXPECT_AT(c[size_t(i)], 200 * rows[i][1], -200 * rows[i][0]);
}

TEST_F(GridTest, TheAlignPivotShiftsTheBlockOntoTheOrigin)
{
    std::vector<api::Transform*> c = Children(3);
    grid->alignPivot = PivotPoint::Center;
    grid->LayOut();
    EXPECT_AT(c[0], -200, 0);
    EXPECT_AT(c[1], 0, 0);
    EXPECT_AT(c[2], 200, 0);

    // Two rows of two and one, bottom-right: the block's far corner sits on
    // the origin, the shift (200, -200) applied to every child.
    Child("C3");
    grid->itemsPerLine = 2;
    grid->alignPivot = PivotPoint::BottomRight;
    grid->LayOut();
    EXPECT_AT(c[0], -200, 200);
    EXPECT_AT(c[2], -200, 0);
}

TEST_F(GridTest, TheAlignShiftGoesToARunningSpringsDestinationAndAnArrivedSpringsChildMovesItself)
{
    std::vector<api::Transform*> c = Children(3);
    auto* running = Quenmoor::SpringPosition::Begin(c[0]->get_gameObject(), Vector3(0, 0, 7), 15.0f);
    auto* arrived = Quenmoor::SpringPosition::Begin(c[2]->get_gameObject(), Vector3(400, 0, 7), 15.0f);
    arrived->set_enabled(false);
    grid->alignPivot = PivotPoint::Center;
    grid->LayOut();
    EXPECT_FLOAT_EQ(running->destination.x, -200.0f);
    EXPECT_AT(c[0], 0, 0);
    EXPECT_AT(c[1], 0, 0);
    EXPECT_AT(c[2], 200, 0);
    EXPECT_FLOAT_EQ(arrived->destination.x, 400.0f);
}

TEST_F(GridTest, ConstrainToPanelPullsTheLaidOutBlockInsideTheClipRegion)
{
    auto* clip = gridObject->get_transform()->get_parent()->get_gameObject()->GetComponent<Quenmoor::UIPanel>();
    clip->set_clipping(Quenmoor::UIPanel::ClipMode::SoftEdge);
    clip->set_baseClipRegion(api::Vector4(0, 0, 400, 400));
    clip->set_softEdge(api::Vector2(0, 0));
    for (const char* name : {"W0", "W1"})
        Child(name)->get_gameObject()->AddComponent<Quenmoor::UIElement>()->SetSize(100, 100);
    grid->constrainToPanel = true;
    Frame();
    // The block spans -50..250 against a region reaching 200.
    EXPECT_FLOAT_EQ(gridObject->get_transform()->get_localPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(gridObject->get_transform()->get_localPosition().y, 0.0f);
}

TEST_F(GridTest, SnapToCellsRoundsEachChildToTheNearestCellHalvesToTheEvenMultiple)
{
    api::Transform* a = Child("A", 250, -310);
    api::Transform* b = Child("B", 300, 100);
    api::Transform* c = Child("C", -100, 99);
    grid->flow = GridFlow::SnapToCells;
    grid->order = GridOrder::ByName;
    grid->LayOut();
    EXPECT_AT(a, 200, -400);
    EXPECT_AT(b, 400, 0);
    EXPECT_AT(c, 0, 0);
}

TEST_F(GridTest, TheOrderingsSortTheChildListAndTheLegacySwitchTurnsOnlyUnsortedIntoByName)
{
    Child("b", 300, 10);
    Child("C", -50, 30);
    Child("a", 100, -20);
    Child("A", 200, -30);
    EXPECT_EQ(Names(grid->GetChildList()), "b,C,a,A");
    // Alphabetical whatever the case.
    grid->order = GridOrder::ByName;
    EXPECT_EQ(Names(grid->GetChildList()), "a,A,b,C");
    grid->order = GridOrder::ByX;
    EXPECT_EQ(Names(grid->GetChildList()), "C,a,A,b");
    grid->order = GridOrder::ByY;
    EXPECT_EQ(Names(grid->GetChildList()), "C,b,a,A");
    // By callback, without one the overridable sort (which keeps the order).
    grid->order = GridOrder::ByCallback;
    EXPECT_EQ(Names(grid->GetChildList()), "b,C,a,A");
    grid->customOrder = UIGridLayout::ChildComparison::Create([](api::Transform* l, api::Transform* r)
                                                              { return UIGridLayout::CompareByName(r, l); });
    EXPECT_EQ(Names(grid->GetChildList()), "C,b,A,a");

    grid->order = GridOrder::ByX;
    grid->legacySorted = true;
    grid->LayOut();
    EXPECT_EQ(grid->order, GridOrder::ByX);
    EXPECT_FALSE(grid->legacySorted);
    grid->order = GridOrder::Unsorted;
    grid->legacySorted = true;
    grid->LayOut();
    EXPECT_EQ(grid->order, GridOrder::ByName);
    grid->LayOut();
    EXPECT_EQ(grid->order, GridOrder::ByName);
}

TEST_F(GridTest, InactiveChildrenAreSkippedOnlyWhenAskedAndLookupsAnswerNoneOutsideTheList)
{
    std::vector<api::Transform*> c = Children(3);
    c[1]->get_gameObject()->SetActive(false);
    EXPECT_EQ(grid->GetChildList()->get_Count(), 3);
    grid->skipInactive = true;
    EXPECT_EQ(Names(grid->GetChildList()), "C0,C2");
    EXPECT_EQ(grid->ChildAt(1), c[2]);
    EXPECT_EQ(grid->ChildAt(2), nullptr);
    EXPECT_EQ(grid->ChildAt(-1), nullptr);
    EXPECT_EQ(grid->IndexOfChild(c[2]), 1);
    EXPECT_EQ(grid->IndexOfChild(c[1]), -1);
}

TEST_F(GridTest, ADetachedChildKeepsItsPlaceUntilTheNextLayOutAndAnAttachedOneJoinsTheEnd)
{
    std::vector<api::Transform*> c = Children(3);
    grid->LayOut();
    EXPECT_TRUE(grid->DetachChild(c[0]));
    EXPECT_AT(c[0], 0, 0);
    EXPECT_AT(c[1], 0, 0);
    EXPECT_AT(c[2], 200, 0);
    EXPECT_EQ(c[0]->get_parent(), gridObject->get_transform());
    grid->LayOut();
    EXPECT_AT(c[1], 200, 0);
    EXPECT_FALSE(grid->DetachChild(Make("Stranger")->get_transform()));

    api::GameObject* outside = Make("Outside");
    outside->get_transform()->set_localPosition(Vector3(5, 5, 7));
    grid->AttachChild(outside->get_transform());
    EXPECT_EQ(outside->get_transform()->get_parent(), gridObject->get_transform());
    EXPECT_AT(outside->get_transform(), 600, 0);
}

TEST_F(GridTest, StartLaysOutWithoutSpringsAndALayoutRequestRunsOnceInTheNextUpdate)
{
    std::vector<api::Transform*> c = Children(2);
    grid->springIntoPlace = true;
    int laidOut = 0;
    grid->onLaidOut = UIGridLayout::LaidOutCallback::Create([&] { ++laidOut; });
    Frame();
    EXPECT_EQ(laidOut, 1);
    EXPECT_AT(c[1], 200, 0);
    EXPECT_TRUE(grid->springIntoPlace);
    EXPECT_FALSE(grid->get_enabled());
    EXPECT_EQ(c[1]->get_gameObject()->GetComponent<Quenmoor::SpringPosition>(), nullptr);

    // A request springs the children on: the new child heads for its cell.
    api::Transform* late = Child("Late");
    grid->set_layoutNow(true);
    EXPECT_TRUE(grid->layoutPending);
    EXPECT_TRUE(grid->get_enabled());
    Frame();
    EXPECT_EQ(laidOut, 2);
    EXPECT_FALSE(grid->layoutPending);
    EXPECT_FALSE(grid->get_enabled());
    auto* spring = late->get_gameObject()->GetComponent<Quenmoor::SpringPosition>();
    ASSERT_NE(spring, nullptr);
    EXPECT_FLOAT_EQ(spring->destination.x, 400.0f);
    EXPECT_FLOAT_EQ(spring->stiffness, 15.0f);
    EXPECT_TRUE(spring->useUnscaledTime);
    EXPECT_TRUE(spring->driveScrollView);
    Frame();
    EXPECT_EQ(laidOut, 2);
    grid->set_layoutNow(false);
    EXPECT_FALSE(grid->get_enabled());
}

} // namespace
