/*
 * Checks how anchors, anchored position, size delta and pivot turn into a rectangle and a local
 * position, and how a moved local position turns back into an anchored position. Tests build a
 * small tree, change one value and compare the results with hand-computed numbers, often together
 * with the journal, which shows who was notified and in what order. Further tests cover
 * reparenting, fitting to a sprite, removal messages and script calls, and what the class
 * registers. The journal is shared, so tests clear it right before the step they observe.
 */
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Tests/Runtime/ObjectModel/Transforms/RectTransformTestSupport.h"

#include <string>
#include <vector>

using namespace recttransformtest;

namespace
{
using Strings = std::vector<std::string>;

TEST_F(RectTransformTest, WithoutARectTransformFatherTheLayoutIsAgainstTheEmptyRectangle)
{
    // With both anchors at the same point the anchor span is zero, so the size is the size delta
    // alone: 100 by 100 around a pivot of 0.5 gives a corner at -50.
    RectTransform& t = RectNode("Alone");
    EXPECT_EQ(t.GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(t.GetAnchorMax(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(t.GetAnchoredPosition(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(t.GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_EQ(t.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_TRUE(RectIs(Rectf(-50.0f, -50.0f, 100.0f, 100.0f), t.GetRect()));
    EXPECT_EQ(t.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    // The depth is the transform's own; a plain Transform father counts as
    // no rectangle.
    GameObject* plainObject = NewGameObject("Plain");
    Transform& plain = TransformOf(*plainObject);
    t.SetParent(&plain, kLocalValuesStay);
    t.SetLocalPosition(Vector3f(0.0f, 0.0f, 5.0f));
    // Against an empty rectangle the anchors contribute nothing, so x and y equal the anchored
    // position, while the depth of 5 set before must survive the layout.
    t.SetAnchoredPosition(Vector2f(3.0f, 4.0f));
    EXPECT_EQ(t.GetLocalPosition(), Vector3f(3.0f, 4.0f, 5.0f));
    EXPECT_TRUE(RectIs(Rectf(-50.0f, -50.0f, 100.0f, 100.0f), t.GetRect()));
}

TEST_F(RectTransformTest, TheLayoutUnderAFatherRectangle)
{
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    EXPECT_TRUE(RectIs(Rectf(-400.0f, -300.0f, 800.0f, 600.0f), canvas.GetRect()));
    RectTransform& element = LayoutExample(canvas);
    // Only the depth changes; x and y are written back as they are, so the anchored position has
    // to come out unchanged.
    element.SetLocalPosition(Vector3f(element.GetLocalPosition().x, element.GetLocalPosition().y, 2.5f));

    // In the father's space the corner is the local position plus the element's own corner: -110 -
    // 86 = -196 and -124 - 64 = -188.
    EXPECT_TRUE(RectIs(Rectf(-196.0f, -188.0f, 430.0f, 80.0f), element.CalculateRectInParentSpace()));
    EXPECT_EQ(element.GetLocalPosition(), Vector3f(-110.0f, -124.0f, 2.5f));
    // The position computed from the layout values must agree with the stored one, including the
    // depth, which the layout does not derive.
    EXPECT_EQ(element.CalculateAnchoredLocalPosition(), element.GetLocalPosition());
    EXPECT_TRUE(RectIs(Rectf(-86.0f, -64.0f, 430.0f, 80.0f), element.GetRect()));
}

TEST_F(RectTransformTest, MovingTheLocalPositionReExpressesItAsAnAnchoredPosition)
{
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    RectTransform& element = LayoutExample(canvas, true);
    // The move is added to the anchored position: (10 + 7, 20 - 3) = (17, 17). The listener is
    // attached here so that a second change message, caused by the handler writing the position
    // back, would be noticed.
    element.SetLocalPosition(element.GetLocalPosition() + Vector3f(7.0f, -3.0f, 0.0f));
    EXPECT_EQ(element.GetAnchoredPosition(), Vector2f(17.0f, 17.0f));
    EXPECT_EQ(element.GetLocalPosition(), Vector3f(-103.0f, -127.0f, 0.0f)) << "the moved position stays";
    EXPECT_TRUE(RectIs(Rectf(-86.0f, -64.0f, 430.0f, 80.0f), element.GetRect()));
    EXPECT_EQ(Journal(), Strings{"changed Element 0x1"}) << "no second notification, no dimension change";
}

// The handler's mask decides: only a direct move without the recomputed and
// sibling bits is re-expressed; a parent change lays out again.
TEST_F(RectTransformTest, TheChangeMaskDecidesWhatTheHandlerDoes)
{
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    RectTransform& element = LayoutExample(canvas);
    const Vector3f laidOut = element.GetLocalPosition();
    const Vector3f moved = laidOut + Vector3f(1.0f, 2.0f, 0.0f);
    // Bit 0x01 alone, or with 0x02 or 0x100, turns the move of (1, 2) into the anchored position
    // (11, 22). Adding 0x40 or 0x80 leaves both values alone, as does 0x02 without 0x01. Bit 0x20
    // discards the move and restores the laid-out position, even when 0x40 is set with it.
    const struct
    {
        int mask;
        Vector2f anchored;
        Vector3f local;
    } cases[] = {
        {0x01, {11.0f, 22.0f}, moved},   {0x03, {11.0f, 22.0f}, moved},   {0x101, {11.0f, 22.0f}, moved},
        {0x41, {10.0f, 20.0f}, moved},   {0x81, {10.0f, 20.0f}, moved},   {0x02, {10.0f, 20.0f}, moved},
        {0x21, {10.0f, 20.0f}, laidOut}, {0x60, {10.0f, 20.0f}, laidOut},
    };
    for (const auto& c : cases)
    {
        // Undoes the (11, 22) that an earlier case may have stored, so each case starts from the
        // same anchored position.
        element.SetAnchoredPosition(Vector2f(10.0f, 20.0f));
        // Written straight to the field, because SetLocalPosition would notify the handler with
        // its own mask before the case's mask is tried.
        element.m_LocalPosition = moved;
        element.HandleTransformChanged(c.mask);
        EXPECT_EQ(element.GetAnchoredPosition(), c.anchored) << std::hex << c.mask;
        EXPECT_EQ(element.GetLocalPosition(), c.local) << std::hex << c.mask;
    }
}

TEST_F(RectTransformTest, SettersIgnoreApproximatelyEqualValues)
{
    using Setter = void (RectTransform::*)(const Vector2f&);
    using Getter = const Vector2f& (RectTransform::*)() const;
    // The five properties share one signature, so member pointers let each run through the same
    // table of values.
    const struct
    {
        Setter set;
        Getter get;
    } fields[] = {
        {&RectTransform::SetAnchorMin, &RectTransform::GetAnchorMin},
        {&RectTransform::SetAnchorMax, &RectTransform::GetAnchorMax},
        {&RectTransform::SetAnchoredPosition, &RectTransform::GetAnchoredPosition},
        {&RectTransform::SetSizeDelta, &RectTransform::GetSizeDelta},
        {&RectTransform::SetPivot, &RectTransform::GetPivot},
    };
    // (stored, offered, taken): the tolerance is 1e-6 of the larger
    // magnitude, at least 0.00008.
    const struct
    {
        // At 1000 the tolerance is 0.001, so a step of 0.0009 is ignored and 0.002 is taken. At
        // -200000 it is 0.2, so 0.1 is ignored and 0.3 is taken. Near zero the floor of 0.00008
        // decides, in either direction.
        float stored, offered;
        bool taken;
    } values[] = {
        {0.0f, 0.00007f, false},      {0.0f, 0.00009f, true},     {0.0f, -0.00009f, true},
        {1000.0f, 1000.0009f, false}, {1000.0f, 1000.002f, true}, {-2.0e5f, -200000.1f, false},
        {-2.0e5f, -200000.3f, true},
    };
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    RectTransform& t = RectNode("Item", &canvas);
    for (const auto& field : fields)
    {
        for (const auto& v : values)
        {
            (t.*field.set)(Vector2f(v.stored, 0.25f));
            Journal().clear();
            (t.*field.set)(Vector2f(v.offered, 0.25f));
            // An ignored value leaves the stored one untouched rather than moving part of the way.
            const Vector2f expected(v.taken ? v.offered : v.stored, 0.25f);
            EXPECT_EQ((t.*field.get)(), expected) << v.stored << " " << v.offered;
            (t.*field.set)(Vector2f(expected.x, 0.25f + 0.00007f));
            EXPECT_EQ((t.*field.get)(), expected) << "y compares the same way";
        }
        (t.*field.set)(Vector2f(0.5f, 0.5f));
    }
    // Both components must be within the tolerance: 0.00007 passes on each axis, while 0.0001 on y
    // alone is enough to fail.
    EXPECT_TRUE(LayoutValuesApproximatelyEqual(Vector2f(1.0f, 1.0f), Vector2f(1.00007f, 0.99993f)));
    EXPECT_FALSE(LayoutValuesApproximatelyEqual(Vector2f(1.0f, 1.0f), Vector2f(1.0f, 1.0001f)));

    // A stored value runs the layout.
    t.SetSizeDelta(Vector2f(100.0f, 100.0f));
    Journal().clear();
    // The loop left every property at (0.5, 0.5), so the anchors coincide and the new width of 120
    // is the size delta itself, with the left edge at -0.5 * 120 = -60.
    t.SetSizeDelta(Vector2f(120.0f, 100.0f));
    EXPECT_EQ(Journal(), Strings{"dimensions Item"});
    EXPECT_TRUE(RectIs(Rectf(-60.0f, -50.0f, 120.0f, 100.0f), t.GetRect()));
}

// A size change travels down the tree only through rectangles that really change, and the messages
// come out children first.
TEST_F(RectTransformTest, ChildRectanglesFollowAndUnchangedOnesStopTheDescent)
{
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    // Stretched over the canvas: follows its size.
    RectTransform& panel = RectNode("Panel", &canvas);
    panel.SetAnchorMin(Vector2f(0.0f, 0.0f));
    panel.SetAnchorMax(Vector2f(1.0f, 1.0f));
    // Stretched anchors make the size delta a margin: the panel is always 20 smaller than its
    // father on each axis.
    panel.SetSizeDelta(Vector2f(-20.0f, -20.0f));
    RectTransform& fill = RectNode("Fill", &panel);
    fill.SetAnchorMin(Vector2f(0.0f, 0.0f));
    fill.SetAnchorMax(Vector2f(1.0f, 0.5f));
    // Fixed size at the centre: its rectangle stays, so its stretched child
    // is not visited.
    RectTransform& badge = RectNode("Badge", &canvas);
    RectTransform& label = RectNode("Label", &badge);
    // The label spans the 100 by 100 badge and adds its default size delta of 100, which gives the
    // 200 by 200 rectangle checked below.
    label.SetAnchorMin(Vector2f(0.0f, 0.0f));
    label.SetAnchorMax(Vector2f(1.0f, 1.0f));
    // Back to the defaults without a layout pass: a visit would show.
    label.Reset();
    EXPECT_TRUE(RectIs(Rectf(-100.0f, -100.0f, 200.0f, 200.0f), label.GetRect()));
    Journal().clear();

    // The canvas grows from 800 to 1000, so the panel becomes 980 by 580. Fill spans its full
    // width and half its height: 980 + 100 = 1080 and 290 + 100 = 390.
    canvas.SetSizeDelta(Vector2f(1000.0f, 600.0f));
    EXPECT_EQ(Journal(), (Strings{"dimensions Fill", "dimensions Panel", "dimensions Canvas"}));
    EXPECT_TRUE(RectIs(Rectf(-490.0f, -290.0f, 980.0f, 580.0f), panel.GetRect()));
    EXPECT_TRUE(RectIs(Rectf(-540.0f, -195.0f, 1080.0f, 390.0f), fill.GetRect()));
    // Fill's anchors cover the lower half of the panel, from -290 to 0, and its pivot sits in the
    // middle of that span at -145.
    EXPECT_EQ(fill.GetLocalPosition(), Vector3f(0.0f, -145.0f, 0.0f));
    // Not visited: still the stretched rectangle.
    EXPECT_TRUE(RectIs(Rectf(-100.0f, -100.0f, 200.0f, 200.0f), label.GetRect()));

    // Nothing changed: nothing is sent.
    Journal().clear();
    // An explicit pass over an up-to-date tree must compare equal at the root and stay silent.
    canvas.UpdateRectAndChildren();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(RectTransformTest, ReparentingWithTheWorldPoseKeepsTheSizeAndThePivotInTheWorld)
{
    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    RectTransform& element = LayoutExample(canvas);
    RectTransform& other = Canvas("Other", Rectf(-100.0f, -50.0f, 200.0f, 100.0f));
    // Offset and scale make the new father's space differ from the old one, so keeping the world
    // position requires new local values.
    other.SetLocalPosition(Vector3f(30.0f, -20.0f, 0.0f));
    other.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    const Vector3f world = element.GetPosition();
    const Rectf rect = element.GetRect();

    // The anchors stay while the father shrinks to 200 by 100, so the size delta has to absorb the
    // difference: 430 - 0.5 * 200 = 330 and 80 - 0.2 * 100 = 60.
    ASSERT_TRUE(element.SetParent(&other, kWorldPositionStays));
    ExpectNear(world, element.GetPosition(), 1e-3f);
    EXPECT_NEAR(element.GetRect().width, rect.width, 1e-3f);
    EXPECT_NEAR(element.GetRect().height, rect.height, 1e-3f);
    EXPECT_EQ(element.GetAnchorMin(), Vector2f(0.25f, 0.1f)) << "the anchors stay";
    EXPECT_EQ(element.CalculateAnchoredLocalPosition(), element.GetLocalPosition()) << "laid out";

    // Keeping the local values lays out under the new father as it is.
    const Vector2f sizeDelta = element.GetSizeDelta();
    const Vector2f anchored = element.GetAnchoredPosition();
    // Here the size delta is kept instead, so the rectangle changes: under the canvas the width
    // becomes 400 + 330 = 730.
    ASSERT_TRUE(element.SetParent(&canvas, kLocalValuesStay));
    EXPECT_EQ(element.GetSizeDelta(), sizeDelta);
    EXPECT_EQ(element.GetAnchoredPosition(), anchored);
    EXPECT_EQ(element.CalculateAnchoredLocalPosition(), element.GetLocalPosition());
}

TEST_F(RectTransformTest, GetRectRecomputesOnlyAnAllZeroRectangle)
{
    RectTransform& t = RectNode("Item");
    // Moves the transform without the handler running, so the anchored position stays at zero and
    // any later layout would pull the position back to the origin. That makes a recomputation
    // visible.
    t.SetPositionSilently(Vector3f(5.0f, 5.0f, 0.0f));
    t.GetRect();
    EXPECT_EQ(t.GetLocalPosition(), Vector3f(5.0f, 5.0f, 0.0f)) << "a laid-out rectangle is returned as it is";

    // A rectangle of size zero is all zero, which GetRect cannot tell from one not yet computed,
    // so it lays out again on every call and not just the first.
    t.SetSizeDelta(Vector2f(0.0f, 0.0f));
    for (int call = 0; call < 2; ++call)
    {
        t.SetPositionSilently(Vector3f(5.0f, 5.0f, 0.0f));
        EXPECT_TRUE(RectIs(Rectf(0.0f, 0.0f, 0.0f, 0.0f), t.GetRect()));
        EXPECT_EQ(t.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f)) << "recomputed on call " << call;
    }
}

TEST_F(RectTransformTest, FittingToASpriteRenderer)
{
    RectTransform& t = RectNode("Item");
    t.EditorReset();
    EXPECT_EQ(t.GetSizeDelta(), Vector2f(100.0f, 100.0f)) << "no sprite renderer: nothing";

    GameObject& gameObject = t.GetGameObject();
    SpriteRenderer* renderer = AddComponent<SpriteRenderer>(gameObject);
    t.EditorReset();
    EXPECT_EQ(t.GetSizeDelta(), Vector2f(1.0f, 1.0f)) << "no sprite";

    // 200 x 100 pixels at 100 per unit, the pivot 50 pixels right of and
    // 25 below the centre.
    Sprite* sprite = NewObject<Sprite>();
    sprite->SetRect(Rectf(16.0f, 32.0f, 200.0f, 100.0f));
    sprite->SetOffset(Vector2f(50.0f, -25.0f));
    renderer->SetSprite(sprite);
    t.EditorReset();
    EXPECT_EQ(t.GetSizeDelta(), Vector2f(2.0f, 1.0f));
    EXPECT_EQ(t.GetPivot(), Vector2f(0.75f, 0.25f));
    EXPECT_TRUE(RectIs(Rectf(-1.5f, -0.25f, 2.0f, 1.0f), t.GetRect()));

    // A flat sprite sets the size only.
    sprite->SetRect(Rectf(0.0f, 0.0f, 0.0f, 50.0f));
    sprite->SetPixelsToUnits(50.0f);
    t.EditorReset();
    EXPECT_EQ(t.GetSizeDelta(), Vector2f(0.0f, 1.0f));
    EXPECT_EQ(t.GetPivot(), Vector2f(0.75f, 0.25f));

    AABB bounds;
    sprite->SetRect(Rectf(0.0f, 0.0f, 100.0f, 50.0f));
    sprite->SetOffset(Vector2f(0.0f, 0.0f));
    sprite->SetPixelsToUnits(100.0f);
    // With 100 by 50 pixels at 100 per unit the size is 1 by 0.5, and the extents are half of
    // that.
    sprite->GetBounds(bounds, 0.0f, 0.0f);
    EXPECT_EQ(bounds.m_Center, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.25f, 0.1f));
}

TEST_F(RectTransformTest, RemovalAndTheDrivenPropertiesCall)
{
    struct Call
    {
        std::string method;
        Object* argument;
    };
    // Static so that the capture-free lambda below can reach it, and therefore cleared first,
    // because its contents would survive a repeated run of the test.
    static std::vector<Call> calls;
    calls.clear();
    GetScriptBridgeHooks().invokeStaticMethodWithObject = (
        [](const StaticScriptMethod& method, Object* argument)
        {
            calls.push_back(Call{std::string(method.assemblyName) + " " + method.nameSpace + "." + method.className +
                                     "::" + method.methodName,
                                 argument});
        });

    RectTransform& canvas = Canvas("Canvas", Rectf(-400.0f, -300.0f, 800.0f, 600.0f));
    RectTransform& panel = RectNode("Panel", &canvas);
    RectNode("Label", &panel);
    EXPECT_TRUE(calls.empty()) << "no script manager, no call";

    // The manager is set only now, after the nodes were built and woken without one; TearDown
    // empties the slot again.
    SetGameManager(kZelkorManager, NewObject<TestManager>());
    panel.WakeAfterLoad(kAwakeFromLoader);
    panel.Deactivate(kDeactivateGameObject);
    EXPECT_TRUE(Journal().empty()) << "only a component being destroyed is removed";
    panel.Deactivate(kDeactivateDestroyingComponent);
    // Removal is told from the panel downwards, unlike dimension changes, which arrive children
    // first.
    EXPECT_EQ(Journal(), (Strings{"removed Panel", "removed Label"}));
    // The wake-up and the two deactivations together make three calls, each about the panel; its
    // child gets none, although it did receive the removal message.
    ASSERT_EQ(calls.size(), 3u);
    for (const Call& call : calls)
    {
        EXPECT_EQ(call.method, "OrvexEngine.dll OrvexEngine.RectTransform::SendReapplyDrivenProperties");
        EXPECT_EQ(call.argument, &panel);
    }

    EXPECT_EQ(panel.GetDrivingObject(), nullptr);
    panel.SetDrivingObject(&canvas);
    panel.SetDrivenPropertiesMask(0xFF);
    // Setting a driving object has no effect that can be read back.
    EXPECT_EQ(panel.GetDrivingObject(), nullptr) << "not tracked";
}

TEST_F(RectTransformTest, TheClassRegistersItsHandlerAndTheOldFieldName)
{
    // The rename holds in one direction and for this class name only, so neither the reverse nor
    // the base class may match.
    EXPECT_TRUE(IsAllowedFieldRename("RectTransform", "m_Position", "m_AnchoredPosition"));
    EXPECT_FALSE(IsAllowedFieldRename("RectTransform", "m_AnchoredPosition", "m_Position"));
    EXPECT_FALSE(IsAllowedFieldRename("Transform", "m_Position", "m_AnchoredPosition"));
    EXPECT_EQ(Object::GetSuperClassID(kClassIDRectTransform), kClassIDTransform);

    // It wants "OnTransformChanged" whatever the game object's mask says.
    RectTransform& t = RectNode("Item");
    // An empty mask would normally mean no messages are wanted; the move to x = 4 still has to
    // reach the handler and become the anchored position.
    t.SupportedMessagesDidChange(0);
    t.SetLocalPosition(Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.GetAnchoredPosition(), Vector2f(4.0f, 0.0f));
}
} // namespace
