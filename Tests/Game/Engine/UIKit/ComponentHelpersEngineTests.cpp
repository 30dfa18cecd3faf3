// The kit's component helpers over real objects: the nearest component up
// the parents, active or not, and every loaded object of a type.
#include "Game/Seams/UIKitParts.h"
#include "Game/Settings/Utilities/UiKitUtil.h"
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
    EXPECT_EQ(UiKitUtil::FindInParents<UIPanel>(middle), rootPanel);
    EXPECT_EQ(UiKitUtil::FindInParents<UIPanel>(nullptr), nullptr);

    root->SetActive(false);
    EXPECT_EQ(UiKitUtil::FindInParents<UIPanel>(middle), rootPanel);
    EXPECT_EQ(UiKitUtil::FindInActiveParents<UIPanel>(middle->get_transform()), nullptr);
    EXPECT_EQ(UiKitUtil::FindInActiveParents<UIPanel>(nullptr), nullptr);
}

TEST_F(ComponentHelpersTest, FindInActiveParentsSkipsAnInactiveObjectForItsActiveAncestor)
{
    api::GameObject* root = Make("Root");
    api::GameObject* middle = Make("Middle", root);
    api::GameObject* leaf = Make("Leaf", middle);
    auto* rootPanel = root->AddComponent<UIPanel>();
    middle->AddComponent<UIPanel>();
    middle->SetActive(false);
    EXPECT_EQ(UiKitUtil::FindInActiveParents<UIPanel>(leaf->get_transform()), rootPanel);
    EXPECT_NE(UiKitUtil::FindInParents<UIPanel>(leaf), rootPanel);
}

TEST_F(ComponentHelpersTest, FindAllListsEveryLoadedObjectOfTheType)
{
    auto* a = Make("A")->AddComponent<UIPanel>();
    auto* b = Make("B")->AddComponent<UIPanel>();
    b->get_gameObject()->SetActive(false);
    System::Array<UIPanel*>* all = UiKitUtil::FindAll<UIPanel>();
    ASSERT_NE(all, nullptr);
    int found = 0;
    for (UIPanel* panel : *all)
        found += (panel == a) + (panel == b);
    EXPECT_EQ(found, 2);
}

} // namespace
