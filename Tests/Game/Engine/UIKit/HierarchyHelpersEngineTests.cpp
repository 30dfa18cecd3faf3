// The kit's hierarchy helpers over the real engine: activation with the
// panel hand-out, children added at the parent's origin, depth counting,
// compacting and raising, rounding and descent.
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::UIElement;
using Quenmoor::UIPanel;
using Quenmoor::UITools;

// Drives the hierarchy helpers over real engine objects and checks what they leave behind in
// active flags, transforms, layers and depths. The tests build small trees of named objects and
// put a UIPanel at the root where widgets need an owner. Widget attaches a UIElement with a chosen
// depth, and a Frame has to pass before a check that relies on the widget having started and
// joined its panel.
class HierarchyHelpersTest : public uikitengine::Suite
{
protected:
    UIElement* Widget(const char* name, api::GameObject* parent, int32_t depth)
    {
        auto* widget = Make(name, parent)->AddComponent<UIElement>();
        widget->set_depth(depth);
        return widget;
    }
};

TEST_F(HierarchyHelpersTest, SetActiveLeavesChildFlagsAloneAndHandsEveryWidgetBelowAPanel)
{
    UITools::SetActive(nullptr, true); // a missing object: nothing happens
    api::GameObject* root = Make("Root");
    root->AddComponent<UIPanel>();
    api::GameObject* screen = Make("Screen", root);
    api::GameObject* on = Make("On", screen);
    api::GameObject* off = Make("Off", screen);
    off->SetActive(false);
    UITools::SetActive(screen, false);
    EXPECT_TRUE(on->get_activeSelf()) << "deactivating touches only the object's own flag";
    EXPECT_FALSE(off->get_activeSelf());

    // With compatibility mode a level whose children are all off is switched
    // on; a level with one active child stays as it is.
    api::GameObject* grandchild = Make("Grandchild", on);
    UIElement* widget = grandchild->AddComponent<UIElement>();
    screen->SetActive(true);
    Frame(); // the widget starts
    // Together with off, which is inactive since the start, this leaves both children of screen
    // and the grandchild switched off. The call below then has to work down two levels before the
    // widget can be handed its panel.
    on->SetActive(false);
    grandchild->SetActive(false);
    screen->SetActive(false);
    UITools::SetActive(screen, true);
    EXPECT_TRUE(screen->get_activeSelf());
    EXPECT_TRUE(on->get_activeSelf());
    EXPECT_TRUE(off->get_activeSelf());
    EXPECT_TRUE(grandchild->get_activeSelf());
    EXPECT_NE(widget->panel.Get(), nullptr);

    // on is still active from the step before, so the level under screen has one active child and
    // the call must leave off as it is.
    off->SetActive(false);
    screen->SetActive(false);
    UITools::SetActive(screen, true);
    EXPECT_FALSE(off->get_activeSelf()) << "its sibling is active";
}

TEST_F(HierarchyHelpersTest, AddChildPlacesTheNewObjectAtTheParentsOriginOnItsLayer)
{
    api::GameObject* parent = Make("Parent");
    parent->set_layer(5);
    api::GameObject* prefab = Make("Prefab");
    prefab->get_transform()->set_localPosition(Vector3(7, 8, 9));
    prefab->get_transform()->set_localScale(Vector3(3, 3, 3));
    // One child is cloned from the prefab and one is made empty. The prefab's position 7, 8, 9 and
    // scale 3 must not survive the cloning, so both children are held to the same expectations.
    for (api::GameObject* child : {UITools::AddChild(parent, prefab), UITools::AddChild(parent)})
    {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->get_transform()->get_parent(), parent->get_transform());
        EXPECT_EQ(child->get_layer(), 5);
        EXPECT_EQ(child->get_transform()->get_localPosition().x, 0.0f);
        EXPECT_EQ(child->get_transform()->get_localScale().y, 1.0f);
    }
    // A null prefab yields null, while a null parent still yields an object, one that has no
    // parent.
    EXPECT_EQ(UITools::AddChild(parent, nullptr), nullptr);
    api::GameObject* loose = UITools::AddChild(nullptr);
    EXPECT_EQ(loose->get_transform()->get_parent(), nullptr);
    Keep(loose);
}

TEST_F(HierarchyHelpersTest, DepthsAreCountedCompactedAndRaisedWithinTheOwningPanel)
{
    api::GameObject* root = Make("Root");
    root->AddComponent<UIPanel>();
    api::GameObject* empty = Make("Empty", root);
    EXPECT_EQ(UITools::NextFreeDepth(empty), 0);
    api::GameObject* group = Make("Group", root);
    Widget("A", group, 3);
    Widget("B", group, 7);
    // One above the highest depth found below group: 3 and 7 give 8.
    EXPECT_EQ(UITools::NextFreeDepth(group), 8);

    UIElement* a = Widget("Five", root, 5);
    UIElement* b = Widget("FiveAgain", root, 5);
    UIElement* c = Widget("Nine", root, 9);
    UIElement* d = Widget("Twenty", root, 20);
    Frame(); // the widgets start and join the panel
    // Each distinct depth becomes its rank and equal depths stay equal: 3 is 0, both 5s are 1, 7
    // is 2, 9 is 3 and 20 is 4.
    UITools::CompactWidgetDepths(root);
    // 3, 5, 5, 7, 9, 20 in drawing order.
    const std::vector<int32_t> compacted = {a->depth, b->depth, c->depth, d->depth};
    EXPECT_EQ(compacted, (std::vector<int32_t>{1, 1, 3, 4}));

    EXPECT_EQ(UITools::ShiftDepth(Make("NoPanel"), 10), 0);
    // b still holds rank 1, so taking a away leaves no gap: ranks 0 to 4 stay occupied and a lands
    // on 5.
    UITools::RaiseToFront(a->get_gameObject());
    EXPECT_EQ(a->depth, 5) << "raised past 1000, then compacted to the top";
    EXPECT_EQ(d->depth, 4);
}

TEST_F(HierarchyHelpersTest, RoundVectorRoundsHalvesToEvenAndATransformDescendsFromItself)
{
    const Vector3 r = UITools::RoundVector(Vector3(0.5f, 1.5f, -0.5f));
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.z, 0.0f);
    // Negative zero compares equal to 0.0f, so the sign has to be checked separately.
    EXPECT_TRUE(std::signbit(r.z));
    api::GameObject* parent = Make("Parent");
    api::GameObject* child = Make("Child", parent);
    EXPECT_TRUE(UITools::IsDescendant(parent->get_transform(), parent->get_transform()));
    EXPECT_TRUE(UITools::IsDescendant(parent->get_transform(), child->get_transform()));
    EXPECT_FALSE(UITools::IsDescendant(child->get_transform(), parent->get_transform()));
    EXPECT_EQ(UITools::TopmostObject(child), parent);
    EXPECT_EQ(UITools::RandomInclusive(3, 3), 3);
}

} // namespace
