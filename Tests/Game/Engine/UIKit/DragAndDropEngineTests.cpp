// Drag and drop of items over the real engine, through the event camera's
// scripted touches: a list laid out by a grid, a carry root, and a shelf
// that takes dropped items into a second list and writes every drop it
// hears into a journal.
#include "Game/UIKit/Interaction/DragAndDropItem.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Engine/UIKit/DragEngineSupport.h"

#include <gtest/gtest.h>

namespace DragAndDropTests
{

namespace api = OrvexEngine;

// Counts the drop notices that reach the object it sits on. The tests do not call OnDropped
// themselves, they just read the count, so a change in it comes from the drag code.
class DropJournal final : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(DropJournal, api::ZelkorBehaviour)

    void OnDropped(api::GameObject*) { ++drops; }
    int32_t drops;
};

} // namespace DragAndDropTests

ZELKOR_REGISTER_CLASS(DragAndDropTests::DropJournal, "DragAndDropTests", "DropJournal", "Game")
{
    using DragAndDropTests::DropJournal;
    ZELKOR_FIELD(drops, Public);
    ZELKOR_METHOD(OnDropped);
}

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::DragAndDropItem;
using Quenmoor::DragGate;
using Quenmoor::UICamera;
using Quenmoor::UIGridLayout;

// Builds the scene the cases share: three items in list A, a carry root, and a shelf whose
// container passes items on to list B. Shelf and list B are separate objects in different places,
// so an item's parent tells whether it was carried, put back or dropped.
class DragAndDropTest : public dragengine::Suite
{
protected:
    void SetUp() override
    {
        // The base goes first because it makes the panel object that everything below is parented
        // to.
        Suite::SetUp();
        // The active root is reached through a static, so it is cleared before this test's own
        // root is added and again in TearDown. Otherwise a root could carry over from one test to
        // the next.
        Quenmoor::DragAndDropRoot::ResetForTests();
        root = Make("CarryRoot", panelObject);
        root->AddComponent<Quenmoor::DragAndDropRoot>();
        // Three items at screen (200, 600), (350, 600) and (500, 600).
        listA = List("ListA", 200, 600);
        // Sorting by name gives an item that comes back its old cell. In sibling order it could
        // end up behind the others.
        listA->GetComponent<UIGridLayout>()->order = Quenmoor::GridOrder::ByName;
        for (int i = 0; i < 3; ++i)
        {
            // The position given here does not matter, as the grid moves the items into their
            // cells in the frame at the end of SetUp.
            api::GameObject* item = Touchable(("Item" + std::to_string(i)).c_str(), 0, 0, 100, listA);
            items.push_back(item->AddComponent<DragAndDropItem>());
        }
        listB = List("ListB", 200, 150);
        // Covers screen x 500 to 700 and y 100 to 300. The cases release at (600, 200) to hit it.
        shelf = Touchable("Shelf", 600, 200, 200);
        shelf->AddComponent<Quenmoor::DragAndDropContainer>()->dropParent = listB->get_transform();
        journal = shelf->AddComponent<DragAndDropTests::DropJournal>();
        // Lets the grids lay out their cells. Without it the items would not yet be where the
        // cases press.
        Frame();
    }
    void TearDown() override
    {
        Quenmoor::DragAndDropRoot::ResetForTests();
        Suite::TearDown();
    }
    // Makes an empty grid whose first cell lies on screen point (x, y). With cells 150 wide, list
    // A at x = 200 puts its third item at 200 + 2 * 150 = 500.
    api::GameObject* List(const char* name, float x, float y)
    {
        api::GameObject* list = Make(name, panelObject);
        list->get_transform()->set_position(World(x, y));
        auto* grid = list->AddComponent<UIGridLayout>();
        grid->cellSizeX = 150;
        return list;
    }
    api::Transform* ParentOf(DragAndDropItem* item) { return item->get_transform()->get_parent(); }
    float LocalX(DragAndDropItem* item) { return item->get_transform()->get_localPosition().x; }
    // A carried item has its collider switched off, which lets the finger find what lies beneath
    // it. The collider has to be on again after the drop, or the item could not be picked up a
    // second time.
    bool IsTouchable(DragAndDropItem* item) { return item->GetComponent<api::BoxCollider>()->get_enabled(); }

    api::GameObject* root = nullptr;
    api::GameObject* listA = nullptr;
    api::GameObject* listB = nullptr;
    api::GameObject* shelf = nullptr;
    DragAndDropTests::DropJournal* journal = nullptr;
    std::vector<DragAndDropItem*> items;
};

TEST_F(DragAndDropTest, ADropOnEmptySpaceReturnsTheItemToItsListWhoseGridClosedOverItMeanwhile)
{
    DragAndDropItem* first = items[0];
    const Vector3 start = first->get_transform()->get_position();
    // Here the step that starts the drag also moves the item by its full 60 pixels.
    Swipe(Vector2(200, 600), Vector2(260, 600), 1, false);
    EXPECT_TRUE(first->get_isDragging());
    EXPECT_EQ(ParentOf(first), root->get_transform());
    EXPECT_FALSE(IsTouchable(first));
    EXPECT_FLOAT_EQ(first->get_transform()->get_position().x, start.x + 60);
    // The grid now has two children and closes the gap: Item1 moves to 0 and Item2 to 150.
    Frame();
    EXPECT_FLOAT_EQ(LocalX(items[1]), 0.0f);
    EXPECT_FLOAT_EQ(LocalX(items[2]), 150.0f);

    // Empty space: y = 450 is above the shelf, which ends at 300, and below the items, which begin
    // at 550.
    Step({At(1, 1, 700, 450)});
    Step({At(1, 3, 700, 450)});
    EXPECT_FALSE(first->get_isDragging());
    EXPECT_EQ(ParentOf(first), listA->get_transform());
    EXPECT_TRUE(IsTouchable(first));
    Frame();
    EXPECT_FLOAT_EQ(LocalX(first), 0.0f);
    EXPECT_FLOAT_EQ(LocalX(items[1]), 150.0f);
    EXPECT_EQ(journal->drops, 0);
}

TEST_F(DragAndDropTest, ADropOnAContainerMovesTheItemIntoItsDropParentAtDepthZero)
{
    // A depth other than zero, so that the zero after the drop must come from the drop itself.
    items[1]->get_transform()->set_localPosition(Vector3(150, 0, 5));
    Swipe(Vector2(350, 600), Vector2(600, 200), 4);
    EXPECT_EQ(ParentOf(items[1]), listB->get_transform());
    EXPECT_FLOAT_EQ(items[1]->get_transform()->get_localPosition().z, 0.0f);
    EXPECT_EQ(journal->drops, 1);
    // The item is alone in list B and takes its first cell. List A keeps the other two.
    Frame();
    EXPECT_FLOAT_EQ(LocalX(items[1]), 0.0f);
    EXPECT_EQ(listA->get_transform()->get_childCount(), 2);
}

TEST_F(DragAndDropTest, HoldFirstIgnoresAQuickDragAndPicksUpAfterASecondStill)
{
    DragAndDropItem* first = items[0];
    first->dragGate = DragGate::HoldFirst;
    // The finger moves in the frame right after the press, so the hold is not completed and the
    // item stays in its list.
    Swipe(Vector2(200, 600), Vector2(260, 600), 2);
    EXPECT_EQ(ParentOf(first), listA->get_transform());
    Frame();
    EXPECT_FLOAT_EQ(LocalX(first), 0.0f);

    Step({At(1, 0, 200, 600)});
    // Frames of 1/60 s: after 59 still ones 59/60 s have passed, just short of the second. The
    // 60th reaches it, and a 61st leaves room for rounding in the summed time.
    for (int frame = 0; frame < 59; ++frame)
        Step({At(1, 2, 200, 600)});
    EXPECT_FALSE(first->get_isDragging());
    Step({At(1, 2, 200, 600)});
    Step({At(1, 2, 200, 600)});
    EXPECT_TRUE(first->get_isDragging());
    EXPECT_EQ(ParentOf(first), root->get_transform());
    // Carried on once the finger moves, dropped on the shelf.
    Step({At(1, 1, 400, 300)});
    Step({At(1, 1, 600, 200)});
    Step({At(1, 3, 600, 200)});
    EXPECT_EQ(ParentOf(first), listB->get_transform());

    // Long, uneven frames: the second counts in unscaled time.
    DragAndDropItem* second = items[1];
    second->dragGate = DragGate::HoldFirst;
    // Item0 has gone to list B, so this frame moves Item1 into the first cell at (200, 600), where
    // the next press lands.
    Frame();
    // Scaled time now stands still, so a hold measured in it would not complete.
    api::Time::set_timeScale(0.0f);
    Step({At(2, 0, 200, 600)});
    // 0.45 + 0.45 = 0.9 s is still too short. The next step of 0.2 brings it to 1.1 s and picks
    // the item up.
    Step({At(2, 2, 200, 600)}, 0.45);
    Step({At(2, 2, 200, 600)}, 0.45);
    EXPECT_FALSE(second->get_isDragging());
    Step({At(2, 2, 200, 600)}, 0.2);
    EXPECT_TRUE(second->get_isDragging());
}

TEST_F(DragAndDropTest, AHeldPickUpReleasedWithoutMovingIsPutBack)
{
    DragAndDropItem* first = items[0];
    first->dragGate = DragGate::HoldFirst;
    // 0.1 s is six frames, so the ten still frames below are well past it.
    first->holdDelay = 0.1f;
    Step({At(1, 0, 200, 600)});
    for (int frame = 0; frame < 10; ++frame)
        Step({At(1, 2, 200, 600)});
    ASSERT_TRUE(first->get_isDragging());
    // The item was picked up without any movement, so the release has to end the drag by itself:
    // parent and collider are both restored.
    Step({At(1, 3, 200, 600)});
    EXPECT_FALSE(first->get_isDragging());
    EXPECT_EQ(ParentOf(first), listA->get_transform());
    EXPECT_TRUE(IsTouchable(first));
}

TEST_F(DragAndDropTest, MostlyVerticalPicksUpOnlyADragThatStartsMoreVerticalThanHorizontal)
{
    DragAndDropItem* first = items[0];
    first->dragGate = DragGate::MostlyVertical;
    // 60 across and 10 down is mostly horizontal, so the gate refuses it. The finger is then
    // lifted, because the next case needs a press of its own.
    Swipe(Vector2(200, 600), Vector2(260, 590), 1, false);
    EXPECT_FALSE(first->get_isDragging());
    Step({At(1, 3, 260, 590)});
    // 10 across and 60 down passes the gate.
    Swipe(Vector2(200, 600), Vector2(210, 540), 1, false);
    EXPECT_TRUE(first->get_isDragging());
    Step({At(1, 3, 210, 540)});
    // Equal magnitudes pick up under either gate.
    first->dragGate = DragGate::MostlyHorizontal;
    // The last release put the item back under list A. This frame returns it to its cell at (200,
    // 600) before it is pressed again.
    Frame();
    Swipe(Vector2(200, 600), Vector2(240, 640), 1, false);
    EXPECT_TRUE(first->get_isDragging());
}

TEST_F(DragAndDropTest, MostlyVerticalInASidewaysListScrollsTheListSidewaysAndPicksUpVertically)
{
    // A strip 400 wide at the screen's centre holding five items 150 apart.
    api::GameObject* stripObject = Make("Strip", panelObject);
    stripObject->set_layer(dragengine::kUiLayer);
    auto* strip = stripObject->AddComponent<Quenmoor::UIPanel>();
    strip->set_clipping(Quenmoor::UIPanel::ClipMode::SoftEdge);
    // The window is 400 wide. Five cells 150 apart and 100 wide span 4 * 150 + 100 = 700, so there
    // is content to scroll to.
    strip->set_baseClipRegion(api::Vector4(0, 0, 400, 150));
    stripObject->AddComponent<Quenmoor::UIScroller>();
    api::GameObject* row = Make("Row", stripObject);
    // Puts Cell0 at -150 and therefore Cell1 at 0, the middle of the screen.
    row->get_transform()->set_localPosition(Vector3(-150, 0, 0));
    auto* grid = row->AddComponent<UIGridLayout>();
    grid->cellSizeX = 150;
    grid->order = Quenmoor::GridOrder::ByName;
    std::vector<DragAndDropItem*> cells;
    for (int i = 0; i < 5; ++i)
    {
        api::GameObject* cell = Touchable(("Cell" + std::to_string(i)).c_str(), 0, 0, 100, row, 3);
        cell->AddComponent<Quenmoor::DragScrollView>();
        cells.push_back(cell->AddComponent<DragAndDropItem>());
        cells.back()->dragGate = DragGate::MostlyVertical;
    }
    Frame();
    // Cell1 sits at screen (512, 384).
    Swipe(Vector2(512, 384), Vector2(452, 394), 3);
    EXPECT_FALSE(cells[1]->get_isDragging());
    EXPECT_EQ(ParentOf(cells[1]), row->get_transform());
    // The finger went 60 left and 10 up. The strip follows it sideways, and the small climb does
    // not show in y.
    EXPECT_LT(stripObject->get_transform()->get_localPosition().x, -20.0f);
    EXPECT_FLOAT_EQ(stripObject->get_transform()->get_localPosition().y, 0.0f);
    // Four seconds for the scroller to come to rest, so that the position read next still holds
    // when the finger presses there.
    Idle(240);
    const float x = cells[1]->get_transform()->get_position().x;
    // World x counts from the screen's centre, so half the width is added to get back to pixels.
    const float screenX = x + dragengine::kScreenW * 0.5f;
    Swipe(Vector2(screenX, 384), Vector2(screenX + 5, 484), 2, false);
    EXPECT_TRUE(cells[1]->get_isDragging());
    EXPECT_EQ(ParentOf(cells[1]), root->get_transform());
    // The cell's scroll dragging is off while the cell is carried, so that one finger does not
    // carry the cell and scroll the list together. It is on again a frame after the drop.
    EXPECT_FALSE(cells[1]->GetComponent<Quenmoor::DragScrollView>()->get_enabled());
    // The release is 100 above the strip's centre and over no container, so the cell returns to
    // its row.
    Step({At(1, 3, screenX + 5, 484)});
    EXPECT_EQ(ParentOf(cells[1]), row->get_transform());
    Frame();
    EXPECT_TRUE(cells[1]->GetComponent<Quenmoor::DragScrollView>()->get_enabled());
}

TEST_F(DragAndDropTest, ASecondFingerNeitherMovesNorDropsAnItemTheOtherFingerCarries)
{
    // Lets the two touch ids act as separate pointers. The case depends on both fingers being
    // followed at once.
    cam->multiTouch = true;
    DragAndDropItem* first = items[0];
    // Both fingers press the item; the later press owns it.
    Step({At(1, 0, 200, 600), At(2, 0, 200, 600)});
    // The second finger moves 60 up while the first rests, and that picks the item up.
    Step({At(1, 2, 200, 600), At(2, 1, 200, 660)});
    ASSERT_TRUE(first->get_isDragging());
    const float y = first->get_transform()->get_position().y;
    // The first finger moves 100 down. The item must not follow, nor may it fall when that finger
    // lifts in the step after.
    Step({At(1, 1, 200, 500), At(2, 2, 200, 660)});
    EXPECT_FLOAT_EQ(first->get_transform()->get_position().y, y);
    Step({At(1, 3, 200, 500), At(2, 2, 200, 660)});
    EXPECT_TRUE(first->get_isDragging());
    Step({At(2, 1, 600, 200)});
    // The second finger went from 660 to 200, which is 460 down, and the item goes with it
    // exactly.
    EXPECT_FLOAT_EQ(first->get_transform()->get_position().y, y - 460);
    Step({At(2, 3, 600, 200)});
    EXPECT_EQ(ParentOf(first), listB->get_transform());
}

TEST_F(DragAndDropTest, CopyModeCarriesACopyThatGoesOnReleaseWhileTheSourceStaysWithItsRestLook)
{
    DragAndDropItem* source = items[0];
    source->dragCopy = true;
    auto* button = source->get_gameObject()->AddComponent<Quenmoor::UIPressButton>();
    // The button was added after SetUp's frame, so Start is run by hand once the button is there.
    source->Start();
    Frame();
    // Read before the press, because a press can tint the button. The copy has to take over this
    // colour and not a tinted one.
    const api::Color rest = button->get_restColor();
    const Vector3 home = source->get_transform()->get_localPosition();
    Swipe(Vector2(200, 600), Vector2(260, 600), 1, false);
    EXPECT_FALSE(source->get_isDragging());
    EXPECT_EQ(ParentOf(source), listA->get_transform());
    EXPECT_EQ(source->get_transform()->get_localPosition(), home);
    EXPECT_EQ(button->get_tintState(), Quenmoor::TintState::Idle);
    // The source stays in list A, so the root's single child is the copy.
    ASSERT_EQ(root->get_transform()->get_childCount(), 1);
    api::GameObject* copy = root->get_transform()->GetChild(0)->get_gameObject();
    auto* carried = copy->GetComponent<DragAndDropItem>();
    EXPECT_TRUE(carried->get_isDragging());
    EXPECT_EQ(copy->GetComponent<Quenmoor::UIPressButton>()->get_restColor(), rest);
    const float x = copy->get_transform()->get_position().x;
    Step({At(1, 1, 300, 600)});
    // The finger moved from 260 to 300, and the copy follows those 40 pixels.
    EXPECT_FLOAT_EQ(copy->get_transform()->get_position().x, x + 40);

    // Released right over the shelf, yet list B stays empty: the copy goes away and is not handed
    // to the container. List A still has its three items.
    Step({At(1, 3, 600, 200)});
    Frame();
    EXPECT_FALSE(copy->IsAlive());
    EXPECT_EQ(root->get_transform()->get_childCount(), 0);
    EXPECT_EQ(listB->get_transform()->get_childCount(), 0);
    EXPECT_EQ(listA->get_transform()->get_childCount(), 3);
    EXPECT_TRUE(IsTouchable(source));
}

TEST_F(DragAndDropTest, WithNoRootEnabledTheItemTravelsUnderItsFormerParent)
{
    // With the one root disabled there is no active root to carry under, so the item keeps list A
    // as its parent during the drag. The drop onto the shelf works all the same.
    root->GetComponent<Quenmoor::DragAndDropRoot>()->set_enabled(false);
    EXPECT_EQ(Quenmoor::DragAndDropRoot::get_activeRoot(), nullptr);
    Swipe(Vector2(200, 600), Vector2(260, 600), 1, false);
    EXPECT_TRUE(items[0]->get_isDragging());
    EXPECT_EQ(ParentOf(items[0]), listA->get_transform());
    Step({At(1, 3, 600, 200)});
    EXPECT_EQ(ParentOf(items[0]), listB->get_transform());
}

TEST_F(DragAndDropTest, AnItemDestroyedWhileCarriedEndsTheDragWithoutADropAndLeavesNothingBehind)
{
    DragAndDropItem* first = items[0];
    Swipe(Vector2(200, 600), Vector2(260, 600), 1, false);
    ASSERT_TRUE(first->get_isDragging());
    // Destroyed at once, while the finger is still down and the pointer still has the item as its
    // target. The frame that follows must clear both targets.
    api::Object::DestroyNow(first->get_gameObject());
    Frame();
    Quenmoor::PointerState* pointer = UICamera::PointerForId(1);
    EXPECT_EQ(pointer->dragTarget, nullptr);
    EXPECT_EQ(pointer->pressTarget, nullptr);
    // The same finger goes on to the shelf and lifts there. Nothing is carried any more, so this
    // must not count as a drop.
    Step({At(1, 1, 400, 300)});
    Step({At(1, 1, 600, 200)});
    Step({At(1, 3, 600, 200)});
    EXPECT_EQ(journal->drops, 0);
    EXPECT_EQ(root->get_transform()->get_childCount(), 0);
    EXPECT_EQ(listB->get_transform()->get_childCount(), 0);
    // The finger's next press works as ever: the list closed over the gap.
    Swipe(Vector2(200, 600), Vector2(600, 200), 3);
    EXPECT_EQ(journal->drops, 1);
}

} // namespace
