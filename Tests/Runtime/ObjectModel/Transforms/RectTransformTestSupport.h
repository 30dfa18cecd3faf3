/*
 * Runs each test in a freshly started object engine and builds rectangle nodes whose layout
 * messages can be read back as text. SetUp collects the class list and starts the engine with it;
 * the static handlers named in each InitializeClass then write a line to the shared journal when a
 * message reaches their component. Canvas and LayoutExample both build on RectNode and then apply
 * layout setters. All three builders end by clearing the journal, so a test must create its nodes
 * before the action whose messages it checks.
 */
#pragma once
// Game objects with a RectTransform, a component that journals the layout
// messages, and the sprite classes registered for the fixture.
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Runtime/ObjectModel/Transforms/TransformTestSupport.h"

#include <ostream>

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Vector2f rather than move into recttransformtest.
inline void PrintTo(const Vector2f& v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ")";
}

namespace recttransformtest
{
using namespace transformtest;

class RectListener : public Component
{
    ORVEX_OBJECT_CLASS(RectListener, Component, 319)
public:
    // Handlers are bound to the class and are static, so the receiver argument is what tells one
    // node's message from another's.
    static void InitializeClass()
    {
        GameObject::RegisterMessageHandler(kClassID, kOnRectTransformDimensionsChange, &OnDimensions, 0);
        GameObject::RegisterMessageHandler(kClassID, kOnRectTransformRemoved, &OnRemoved, 0);
    }

private:
    // For a node named Item the journal line is "dimensions Item", which tests compare as a whole
    // string.
    static void OnDimensions(Object* receiver, int, MessageData&) { Note("dimensions " + Describe(*receiver)); }
    static void OnRemoved(Object* receiver, int, MessageData&) { Note("removed " + Describe(*receiver)); }
};

class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(ClassOf<TransformListener>(&TransformListener::InitializeClass));
        classes.push_back(ClassOf<RectListener>(&RectListener::InitializeClass));
        classes.push_back(ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass));
        classes.push_back(ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass));
        classes.push_back(ClassOf<SpriteRenderer>(&SpriteRenderer::InitializeClass, &SpriteRenderer::CleanupClass));
        // The list must be complete by now, since the engine is started from it.
        StartObjectEngine(classes);
    }
    void TearDown() override
    {
        // Hooks and the manager slot outlive a single test, so both are cleared, and this happens
        // before the engine that holds the objects stops.
        ResetScriptBridgeHooks();
        SetGameManager(kZelkorManager, nullptr);
        StopObjectEngine();
    }

    // An active game object with a RectTransform under parent (a root for
    // null), journaling its layout messages (and, with listen, its
    // transform messages). The journal is cleared.
    static RectTransform& RectNode(const char* name, Transform* parent = nullptr, bool listen = false)
    {
        GameObject* gameObject = NewObject<GameObject>();
        gameObject->Reset();
        gameObject->SetName(name);
        AddComponentToGameObject(*gameObject, kClassIDRectTransform);
        AddComponent<RectListener>(*gameObject);
        if (listen)
            AddComponent<TransformListener>(*gameObject);
        // The listeners are already attached here, so they also hear the messages of waking and
        // parenting; the clear at the end drops those.
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        gameObject->Activate();
        RectTransform& transform = static_cast<RectTransform&>(TransformOf(*gameObject));
        if (parent != nullptr)
            transform.SetParent(parent, kLocalValuesStay);
        // Changes still pending would otherwise be delivered during the test and show up in its
        // journal.
        transform.FlushPendingChanges();
        Journal().clear();
        return transform;
    }

    // A root whose rectangle is (x, y, width, height) around its pivot at
    // the origin.
    static RectTransform& Canvas(const char* name, const Rectf& rect)
    {
        RectTransform& root = RectNode(name);
        root.SetSizeDelta(Vector2f(rect.width, rect.height));
        // The pivot is the fraction of the size lying left of and below the origin: for (-400,
        // -300, 800, 600) it is (400 / 800, 300 / 600) = (0.5, 0.5). Width and height must not be
        // zero.
        root.SetPivot(Vector2f(-rect.x / rect.width, -rect.y / rect.height));
        Journal().clear();
        return root;
    }

    // The element of the layout example: under the (-400, -300, 800, 600)
    // canvas, anchors (0.25, 0.1)-(0.75, 0.3), anchored position (10, 20),
    // size delta (30, -40), pivot (0.2, 0.8).
    static RectTransform& LayoutExample(Transform& canvas, bool listen = false)
    {
        // On x the anchors fall at -400 + 0.25 * 800 = -200 and at 200, so the width is 400 + 30 =
        // 430. The pivot's reference point is -200 + 0.2 * 400 = -120, and the anchored position
        // moves it to -110.
        RectTransform& element = RectNode("Element", &canvas, listen);
        element.SetAnchorMin(Vector2f(0.25f, 0.1f));
        element.SetAnchorMax(Vector2f(0.75f, 0.3f));
        element.SetAnchoredPosition(Vector2f(10.0f, 20.0f));
        element.SetSizeDelta(Vector2f(30.0f, -40.0f));
        element.SetPivot(Vector2f(0.2f, 0.8f));
        Journal().clear();
        return element;
    }
};

// Relies on the equality of Rectf with no tolerance of its own; a failure prints the actual
// rectangle first.
inline ::testing::AssertionResult RectIs(const Rectf& expected, const Rectf& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                         << actual.height << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.width << ", " << expected.height << ")";
}
} // namespace recttransformtest
