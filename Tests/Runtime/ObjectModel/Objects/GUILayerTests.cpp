#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

using namespace objecttest;
using GUILayerTest = ObjectEngineTest;

TEST_F(GUILayerTest, DrawsNothingAndHitsNothing)
{
    ASSERT_NE(GUILayer::GetElementRegistry(), nullptr);
    GameObject* camera = NewGameObject("Camera");
    GUILayer* layer = AddComponent<GUILayer>(*camera);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->GetClassName(), "GUILayer");

    GUILayer::GetElementRegistry()->pending.push_back({true, 5});
    layer->RenderGUILayer();
    EXPECT_TRUE(GUILayer::GetElementRegistry()->pending.empty());

    const float rect[4] = {10, 20, 100, 50};
    for (const Vector2f& p : {Vector2f(50, 40), Vector2f(5, 40), Vector2f(110, 40), Vector2f(50, 70)})
        EXPECT_EQ(layer->HitTest(p, rect), nullptr);
    const float empty[4] = {0, 0, 0, 0};
    EXPECT_EQ(layer->HitTest(Vector2f(0, 0), empty), nullptr);
}
