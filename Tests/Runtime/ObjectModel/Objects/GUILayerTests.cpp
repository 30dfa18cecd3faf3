/*
 * Tests how GUI elements are registered, drawn and hit-tested through a layer component on a
 * camera object. Elements enter a shared registry by instance ID as queued changes, which a render
 * applies before it draws in z order. The test element notes its game object's name in a static
 * list, so tests can compare draw order as plain strings. The fixture restarts the engine and
 * empties that list for every test.
 */
#include "Runtime/ObjectModel/Objects/GUIElement.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace objecttest;

namespace
{
std::vector<std::string>& Drawn()
{
    static std::vector<std::string> drawn;
    return drawn;
}

// A screen rectangle in pixels that notes its draws by game-object name.
class TestGUIElement : public Component, public GUIElement
{
    ORVEX_OBJECT_CLASS(TestGUIElement, Component, 345)
public:
    Component& GetGUIElementComponent() override { return *this; }
    void RenderGUIElement(const Rectf&) override { Drawn().push_back(GetGameObject().GetName()); }
    // Ignores the rectangle passed in, so hit tests depend only on what the test stored.
    Rectf GetScreenRect(const Rectf&) override { return rect; }

    Rectf rect{0, 0, 0, 0};
};

class GUILayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(ClassOf<TestGUIElement>());
        StartObjectEngine(classes);
        Drawn().clear();
    }
    void TearDown() override { StopObjectEngine(); }

    TestGUIElement* NewElement(const char* name, float z, const Rectf& rect, int layer = 0)
    {
        GameObject* gameObject = NewGameObject(name);
        gameObject->SetLayer(layer);
        gameObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, z));
        auto* element = AddComponent<TestGUIElement>(*gameObject);
        element->rect = rect;
        // This only queues the addition, so a test renders once before it relies on the element
        // being registered.
        GUILayer::GetElementRegistry()->Add(element->GetInstanceID());
        return element;
    }
};
} // namespace

TEST_F(GUILayerTest, AnEmptyRegistryDrawsNothingAndHitsNothing)
{
    ASSERT_NE(GUILayer::GetElementRegistry(), nullptr);
    GameObject* camera = NewGameObject("Camera");
    GUILayer* layer = AddComponent<GUILayer>(*camera);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->GetClassName(), "GUILayer");

    // An ID that resolves to no element is kept but never drawn.
    GUILayer::GetElementRegistry()->pending.push_back({true, 5});
    layer->RenderGUILayer();
    EXPECT_TRUE(GUILayer::GetElementRegistry()->pending.empty());
    EXPECT_TRUE(Drawn().empty());

    // Read as x, y, width and height, this spans 10 to 110 and 20 to 70. The points lie inside, to
    // the left and on the two far edges; with no elements each gives null, as does the empty
    // rectangle below.
    const float rect[4] = {10, 20, 100, 50};
    for (const Vector2f& p : {Vector2f(50, 40), Vector2f(5, 40), Vector2f(110, 40), Vector2f(50, 70)})
        EXPECT_EQ(layer->HitTest(p, rect), nullptr);
    const float empty[4] = {0, 0, 0, 0};
    EXPECT_EQ(layer->HitTest(Vector2f(0, 0), empty), nullptr);
}

TEST_F(GUILayerTest, ElementsDrawBackToFrontAndTheFrontOneWinsTheHitTest)
{
    GUILayer* layer = AddComponent<GUILayer>(*NewGameObject("Camera"));
    // Registered front first: the order comes from z, not from the IDs.
    TestGUIElement* front = NewElement("front", 2.0f, Rectf(20, 20, 40, 40));
    TestGUIElement* back = NewElement("back", 1.0f, Rectf(0, 0, 40, 40));
    // Covers the whole camera area at the lowest z on layer 3, which the mask below leaves out. It
    // is missing from the drawing but remains a fallback for hit tests.
    NewElement("hidden", 0.5f, Rectf(0, 0, 100, 100), 3);

    layer->RenderGUILayer(~0u & ~(1u << 3), Rectf(0, 0, 100, 100));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"back", "front"}));

    const float cameraRect[4] = {0, 0, 100, 100};
    // All three rectangles contain (30, 30), and the highest z wins. "front" spans 20 to 60 with
    // the far edge excluded, so 59.5 still hits it while (60, 60) falls through to "hidden".
    EXPECT_EQ(layer->HitTest(Vector2f(30, 30), cameraRect), front) << "where they overlap";
    EXPECT_EQ(layer->HitTest(Vector2f(10, 10), cameraRect), back);
    EXPECT_EQ(layer->HitTest(Vector2f(59.5f, 59.5f), cameraRect), front);
    Object* hidden = layer->HitTest(Vector2f(60, 60), cameraRect);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(static_cast<Component*>(hidden)->GetGameObject().GetName(), std::string("hidden"))
        << "hit tests ignore the culling mask";
    EXPECT_EQ(layer->HitTest(Vector2f(150, 10), cameraRect), nullptr) << "outside the camera";
}

TEST_F(GUILayerTest, ChangesApplyInQueueOrderAtTheNextRender)
{
    GUILayer* layer = AddComponent<GUILayer>(*NewGameObject("Camera"));
    TestGUIElement* element = NewElement("element", 0.0f, Rectf(0, 0, 10, 10));
    GUIElementRegistry& registry = *GUILayer::GetElementRegistry();
    const int id = element->GetInstanceID();
    // The queue now holds add, remove, add. Applying it in order leaves the element registered;
    // handling all removals last would lose it.
    registry.Remove(id);
    registry.Add(id);
    layer->RenderGUILayer();
    EXPECT_EQ(registry.elements.count(id), 1u) << "removed and added again before the render";
    // The reverse order must end with the element absent, so this render adds no second draw note.
    registry.Add(id);
    registry.Remove(id);
    layer->RenderGUILayer();
    EXPECT_EQ(registry.elements.count(id), 0u);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"element"}));
    // A destroyed element's ID is skipped until its removal arrives.
    registry.Add(id);
    DestroyObjectHighLevel(&element->GetGameObject());
    layer->RenderGUILayer();
    // The count is still 1 from the first render, so the destroyed element was not drawn.
    EXPECT_EQ(Drawn().size(), 1u);
}
