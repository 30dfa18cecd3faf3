// The kit's component helpers over real objects: the nearest component up
// the parents, active or not, and every loaded object of a type.
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UiKitUtil;
using Quenmoor::UIPanel;

class ComponentHelpersTest : public uikitengine::Suite
{
};

TEST_F(ComponentHelpersTest, FindInParentsTakesTheObjectsOwnFirstAndReachesInactiveAncestors)
{
    api::GameObject* root = Make("Root");
    api::GameObject* middle = Make("Middle", root);
    api::GameObject* leaf = Make("Leaf", middle);
    auto* rootPanel = root->AddComponent<UIPanel>();
    auto* leafPanel = leaf->AddComponent<UIPanel>();

    EXPECT_EQ(UiKitUtil::FindInParents<UIPanel>(leaf), leafPanel);
    // Middle has no panel of its own, so the answer comes from Root, one parent further up.
    EXPECT_EQ(UiKitUtil::FindInParents<UIPanel>(middle), rootPanel);
    EXPECT_EQ(UiKitUtil::FindInParents<UIPanel>(nullptr), nullptr);

    root->SetActive(false);
    EXPECT_EQ(UiKitUtil::FindInParents<UIPanel>(middle), rootPanel);
    // Root holds the one panel at or above Middle, so switching Root off leaves the active-only
    // search with nothing to return, while the plain search just above still reports it.
    EXPECT_EQ(UiKitUtil::FindInActiveParents<UIPanel>(middle->get_transform()), nullptr);
    EXPECT_EQ(UiKitUtil::FindInActiveParents<UIPanel>(nullptr), nullptr);
}

TEST_F(ComponentHelpersTest, FindInActiveParentsSkipsAnInactiveObjectForItsActiveAncestor)
{
    api::GameObject* root = Make("Root");
    api::GameObject* middle = Make("Middle", root);
    api::GameObject* leaf = Make("Leaf", middle);
    auto* rootPanel = root->AddComponent<UIPanel>();
    // This panel is the nearest one to Leaf. It is there to be passed over, which is why its
    // pointer is not kept.
    middle->AddComponent<UIPanel>();
    middle->SetActive(false);
    EXPECT_EQ(UiKitUtil::FindInActiveParents<UIPanel>(leaf->get_transform()), rootPanel);
    EXPECT_NE(UiKitUtil::FindInParents<UIPanel>(leaf), rootPanel);
}

TEST_F(ComponentHelpersTest, FindAllListsEveryLoadedObjectOfTheType)
{
    auto* a = Make("A")->AddComponent<UIPanel>();
    auto* b = Make("B")->AddComponent<UIPanel>();
    // One of the two is switched off, so a search limited to active objects would count 1 below.
    b->get_gameObject()->SetActive(false);
    System::Array<UIPanel*>* all = UiKitUtil::FindAll<UIPanel>();
    ASSERT_NE(all, nullptr);
    // Panels that belong to neither A nor B add nothing, so the count does not depend on what else
    // is loaded.
    int found = 0;
    for (UIPanel* panel : *all)
        found += (panel == a) + (panel == b);
    EXPECT_EQ(found, 2);
}

} // namespace

namespace
{

using Quenmoor::TweenColor;

TEST_F(ComponentHelpersTest, BeginTweenAddsAGroupZeroTweenBesideAnotherGroupsAndReusesIt)
{
    api::GameObject* target = Make("Tweened");
    auto* other = target->AddComponent<TweenColor>();
    // Group 1 and the odd duration mark this tween: BeginTween works in group 0, so it must add a
    // second component and leave the 9 seconds alone.
    other->group = 1;
    other->duration = 9.0f;
    TweenColor* tween = UiKitUtil::BeginTween<TweenColor>(target, 0.5f);
    ASSERT_NE(tween, nullptr);
    EXPECT_NE(tween, other);
    EXPECT_EQ(tween->group, 0);
    EXPECT_FLOAT_EQ(other->duration, 9.0f);
    // The second call finds the group 0 tween of the first. The count of two below confirms that
    // no third component was added.
    EXPECT_EQ(UiKitUtil::BeginTween<TweenColor>(target, 0.5f), tween);
    EXPECT_EQ(target->GetComponents<TweenColor>()->Length(), 2);
}

TEST_F(ComponentHelpersTest, BeginTweenReturnsABackwardsTweenPlayingForwardsFromTheStartOnAStraightCurve)
{
    api::GameObject* target = Make("Tweened");
    auto* tween = target->AddComponent<TweenColor>();
    // Each field gets a value that differs from what BeginTween has to leave behind, so a field it
    // forgot to reset would show up in the checks.
    tween->rate = -4.0f;
    tween->factor = 0.7f;
    tween->started = true;
    tween->loopStyle = Quenmoor::TweenLoopStyle::PingPong;
    tween->finishMessage = ZSTR("Done");
    tween->set_enabled(false);
    ASSERT_EQ(UiKitUtil::BeginTween<TweenColor>(target, 0.25f), tween);
    // The sign turns from backwards to forwards, and the size fits the new duration: 1 / 0.25 = 4.
    EXPECT_FLOAT_EQ(tween->rate, 4.0f);
    EXPECT_FLOAT_EQ(tween->factor, 0.0f);
    EXPECT_FLOAT_EQ(tween->duration, 0.25f);
    EXPECT_FALSE(tween->started);
    EXPECT_EQ(tween->loopStyle, Quenmoor::TweenLoopStyle::Once);
    EXPECT_EQ(tween->finishMessage, nullptr);
    EXPECT_TRUE(tween->get_enabled());
    // Asserted and not just expected, because the samples below go through the pointer. A straight
    // line gives back its input at both ends and in the middle.
    ASSERT_NE(tween->curve, nullptr);
    EXPECT_FLOAT_EQ(tween->curve->Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(tween->curve->Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(tween->curve->Evaluate(1.0f), 1.0f);
}

TEST_F(ComponentHelpersTest, TheHierarchyPathNamesEveryParent)
{
    api::GameObject* root = Make("Root");
    // The inner Make runs first, so Leaf hangs under Middle and Middle under Root. Root was made
    // without a parent, and the path starts there with no leading slash.
    api::GameObject* leaf = Make("Leaf", Make("Middle", root));
    EXPECT_EQ(UiKitUtil::HierarchyPath(leaf)->ToUtf8(), "Root/Middle/Leaf");
}

} // namespace
