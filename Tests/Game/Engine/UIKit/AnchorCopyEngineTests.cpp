// A widget's edge anchors are stored with it: a copy made through the
// engine's serialisation (as content and prefab copies are) keeps each
// edge's target, fraction and offset.
#include "Game/UIKit/Internal/UIElement.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;

class AnchorCopyTest : public uikitengine::Suite
{
};

TEST_F(AnchorCopyTest, ACopiedWidgetKeepsItsEdgeAnchorsPointingIntoTheCopy)
{
    api::GameObject* root = Make("Root");
    api::GameObject* frame = Make("Frame", root);
    auto* widget = Make("Anchored", root)->AddComponent<Quenmoor::UIElement>();
    widget->SetAnchor(frame, 3, 4, -5, -6);
    widget->leftEdge->fraction = 0.25f;

    api::GameObject* copy = api::Object::Instantiate(root);
    Keep(copy);
    auto* copied = copy->get_transform()->Find(ZSTR("Anchored"))->GetComponent<Quenmoor::UIElement>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->leftEdge, nullptr);
    EXPECT_NE(copied->leftEdge, widget->leftEdge) << "an anchor of the copy's own";
    EXPECT_EQ(copied->leftEdge->targetTransform.Get(), copy->get_transform()->Find(ZSTR("Frame")));
    EXPECT_EQ(copied->leftEdge->fraction, 0.25f);
    EXPECT_EQ((std::vector<int32_t>{copied->leftEdge->offset, copied->bottomEdge->offset, copied->rightEdge->offset,
                                    copied->topEdge->offset}),
              (std::vector<int32_t>{3, 4, -5, -6}));
}

} // namespace
