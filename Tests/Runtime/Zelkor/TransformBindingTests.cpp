/*
 * Checks the script Transform against the engine's transform hierarchy: parenting, sibling order,
 * path lookup, movement, rotation and child enumeration. Tests build engine game objects, call
 * through their script transforms, and compare either object identity or world and local values.
 * Identity checks rely on one engine transform giving the same script object every time. A script
 * transform with no engine object behind it stands for a destroyed one, which raises when called
 * but counts as none when passed as a parent or a reference.
 */
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace bridgetest;
using namespace objecttest;
using ScriptTransform = OrvexEngine::Transform;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

namespace
{
ScriptTransform* ScriptOf(GameObject& gameObject)
{
    // Creates the script object on first use and returns that same one afterwards, so pointers
    // from separate calls can be compared.
    return static_cast<ScriptTransform*>(ToZelkor(GetOrCreateScriptObject(gameObject.GetTransform())));
}

GameObject* ChildOf(GameObject& parent, const char* name, bool active = true)
{
    GameObject* child = NewGameObject(name, active);
    TransformOf(*child).SetParent(&TransformOf(parent));
    return child;
}

// A script transform bound to no engine object: what a destroyed one looks like.
ScriptTransform* Unbound()
{
    return static_cast<ScriptTransform*>(ToZelkor(ScriptingObjectNew(zelkor::ClassOf<ScriptTransform>())));
}

// E is named by the test and F is deduced, so a caller states just the expected exception type.
template <class E, class F> std::string MessageOf(F&& call)
{
    return bridgetest::RaisedMessage<E>(std::forward<F>(call));
}

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    // Rotations go through sines, cosines and quaternions in single precision, so results such as
    // 0 or 1 are only nearly reached.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

constexpr const char* kOutOfBounds = "Transform child out of bounds";
} // namespace

TEST_F(BridgeTest, EngineTransformsGetScriptTransforms)
{
    GameObject* gameObject = NewGameObject("T");
    EXPECT_EQ(ScriptOf(*gameObject)->GetClass(), zelkor::ClassOf<ScriptTransform>());
}

TEST_F(BridgeTest, GetChildRaisesOutsideTheChildren)
{
    GameObject* lone = NewGameObject("Lone");
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = ChildOf(*parent, "Child");
    ScriptTransform* script = ScriptOf(*parent);
    EXPECT_EQ(script->GetChild(0), ScriptOf(*child));
    EXPECT_EQ(script->get_childCount(), 1);
    struct Case
    {
        ScriptTransform* transform;
        int index;
    };
    // Index 1 equals the child count and is the first one past the end; -1 lies below the range,
    // and a transform without children refuses even 0.
    for (const Case& c : {Case{script, -1}, Case{script, 1}, Case{ScriptOf(*lone), 0}})
        EXPECT_EQ(MessageOf<OrvexEngine::OrvexException>([&] { c.transform->GetChild(c.index); }), kOutOfBounds)
            << c.index;
    // A missing engine object is reported as a null reference and not as a bad index.
    EXPECT_THROW(Unbound()->GetChild(0), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(Unbound()->get_position(), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(BridgeTest, SiblingOrderMovesWithinTheParent)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* a = ChildOf(*parent, "a");
    GameObject* b = ChildOf(*parent, "b");
    GameObject* c = ChildOf(*parent, "c");
    // The order runs a b c, then b c a after this call, c b a after the next, b a c after index
    // -1, and finally b c a after index 1.
    ScriptOf(*a)->SetAsLastSibling();
    EXPECT_EQ(TransformOf(*a).GetSiblingIndex(), 2);
    ScriptOf(*c)->SetAsFirstSibling();
    EXPECT_EQ(TransformOf(*c).GetSiblingIndex(), 0);
    ScriptOf(*c)->SetSiblingIndex(-1); // past the end either way
    EXPECT_EQ(TransformOf(*c).GetSiblingIndex(), 2);
    ScriptOf(*c)->SetSiblingIndex(1);
    EXPECT_EQ(ScriptOf(*parent)->GetChild(0), ScriptOf(*b));
    EXPECT_EQ(ScriptOf(*parent)->GetChild(1), ScriptOf(*c));
    GameObject* root = NewGameObject("Root");
    ScriptOf(*root)->SetAsFirstSibling(); // no parent: nothing
    EXPECT_EQ(ScriptOf(*root)->get_parent(), nullptr);
}

TEST_F(BridgeTest, FindFollowsPathsThroughInactiveChildren)
{
    GameObject* top = NewGameObject("top");
    // Inactive, so the path below has to pass through an inactive child to reach b.
    GameObject* a = ChildOf(*top, "a", false);
    GameObject* b = ChildOf(*a, "b");
    GameObject* sibling = ChildOf(*top, "s");
    ScriptTransform* script = ScriptOf(*top);
    EXPECT_EQ(script->Find(ZSTR("a/b")), ScriptOf(*b));
    // Two dots step up to the parent, from where the search goes on to the sibling.
    EXPECT_EQ(ScriptOf(*a)->Find(ZSTR("../s")), ScriptOf(*sibling));
    // A null path gives the transform itself, while a path with no match gives null.
    EXPECT_EQ(script->Find(nullptr), script);
    EXPECT_EQ(script->Find(ZSTR("a/x")), nullptr);
}

TEST_F(BridgeTest, IsChildOfWalksUpFromTheTransformItself)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = ChildOf(*parent, "Child");
    ScriptTransform* script = ScriptOf(*parent);
    // The walk begins at the transform itself, so a transform counts as a child of itself.
    EXPECT_TRUE(script->IsChildOf(script));
    EXPECT_FALSE(script->IsChildOf(ScriptOf(*child)));
    EXPECT_TRUE(ScriptOf(*child)->IsChildOf(script));
    EXPECT_THROW(script->IsChildOf(nullptr), zelkor::Thrown<System::NullReferenceException>);
    // Unlike set_parent, which takes a dead transform as no parent, this call raises for null and
    // dead arguments alike.
    EXPECT_THROW(script->IsChildOf(Unbound()), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ(ScriptOf(*child)->get_root(), script);
    EXPECT_EQ(script->get_root(), script);
}

TEST_F(BridgeTest, ReparentingKeepsWorldOrLocalValues)
{
    GameObject* parent = NewGameObject("Parent");
    TransformOf(*parent).SetPosition(Vector3f(10, 0, 0));
    GameObject* child = NewGameObject("Child");
    ScriptTransform* script = ScriptOf(*child);
    script->set_position(Vector3(1, 2, 3));

    script->set_parent(ScriptOf(*parent));
    EXPECT_EQ(script->get_parent(), ScriptOf(*parent));
    // Setting the parent property keeps the world position, so the local one becomes 1 - 10 = -9
    // along x.
    ExpectNear(script->get_position(), Vector3(1, 2, 3), "world kept");
    ExpectNear(script->get_localPosition(), Vector3(-9, 2, 3), "local follows");

    // With false the local values are kept: (-9, 2, 3) was relative to the parent and is now the
    // world position.
    script->SetParent(nullptr, false);
    ExpectNear(script->get_position(), Vector3(-9, 2, 3), "local kept");
    script->SetParent(ScriptOf(*parent));
    ExpectNear(script->get_position(), Vector3(-9, 2, 3), "world kept by default");
    // The transform has a live parent at this point, so the null parent below shows that the dead
    // one really detached it.
    script->set_parent(Unbound()); // a dead parent means none
    EXPECT_EQ(script->get_parent(), nullptr);
    ExpectNear(script->get_position(), Vector3(-9, 2, 3), "a root again");
}

TEST_F(BridgeTest, DetachChildrenLeavesEachChildWhereItWas)
{
    GameObject* parent = NewGameObject("Parent");
    TransformOf(*parent).SetPosition(Vector3f(0, 5, 0));
    TransformOf(*parent).SetLocalScale(Vector3f(2, 2, 2));
    GameObject* a = ChildOf(*parent, "a");
    GameObject* b = ChildOf(*parent, "b");
    TransformOf(*a).SetLocalPosition(Vector3f(1, 0, 0));
    TransformOf(*b).SetLocalPosition(Vector3f(0, 0, 1));
    // Taken while both are still attached: the parent's scale of 2 and offset of 5 put a at (2, 5,
    // 0) and b at (0, 5, 2).
    const Vector3 before[] = {ScriptOf(*a)->get_position(), ScriptOf(*b)->get_position()};
    ScriptOf(*parent)->DetachChildren();
    EXPECT_EQ(ScriptOf(*parent)->get_childCount(), 0);
    EXPECT_EQ(ScriptOf(*a)->get_parent(), nullptr);
    EXPECT_EQ(ScriptOf(*b)->get_parent(), nullptr);
    ExpectNear(ScriptOf(*a)->get_position(), before[0], "a");
    ExpectNear(ScriptOf(*b)->get_position(), before[1], "b");
    // With no parent left, this factor of 2 has to come from the child's own local scale.
    ExpectNear(ScriptOf(*a)->get_lossyScale(), Vector3(2, 2, 2), "scale kept");
}

TEST_F(BridgeTest, LookAtTurnsTowardsTheTargetAndKeepsTheRotationForItsOwnPosition)
{
    GameObject* gameObject = NewGameObject("Eye");
    ScriptTransform* script = ScriptOf(*gameObject);
    script->set_position(Vector3(1, 1, 1));
    const Quaternion turned = Quaternion::Euler(10, 20, 30);
    script->set_rotation(turned);
    // The target equals the position, so there is no direction to look in, and the rotation must
    // stay as it was.
    script->LookAt(Vector3(1, 1, 1));
    EXPECT_TRUE(script->get_rotation() == turned);

    // The direction is (5, 1, 1) - (1, 1, 1) = (4, 0, 0), which is +x once normalised.
    script->LookAt(Vector3(5, 1, 1));
    ExpectNear(script->get_forward(), Vector3(1, 0, 0), "forward");
    ExpectNear(script->get_up(), Vector3(0, 1, 0), "up");
    script->LookAt(Vector3(1, 9, 1)); // straight up: no frame with this up, the turn from +z
    ExpectNear(script->get_forward(), Vector3(0, 1, 0), "forward along up");
}

TEST_F(BridgeTest, ValuesCrossInBothSpaces)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = ChildOf(*parent, "Child");
    ScriptTransform* p = ScriptOf(*parent);
    ScriptTransform* c = ScriptOf(*child);
    p->set_localPosition(Vector3(0, 0, 10));
    p->set_localEulerAngles(Vector3(0, 90, 0));
    p->set_localScale(Vector3(1, 1, 2));
    c->set_localPosition(Vector3(0, 0, 1));
    // Scale, rotation and offset apply in that order: (0, 0, 1) becomes (0, 0, 2), a quarter turn
    // about y makes it (2, 0, 0), and the parent's position gives (2, 0, 10).
    ExpectNear(c->get_position(), Vector3(2, 0, 10), "child world position");
    ExpectNear(p->TransformPoint(0, 0, 1), Vector3(2, 0, 10), "point");
    ExpectNear(p->InverseTransformPoint(Vector3(2, 0, 10)), Vector3(0, 0, 1), "inverse point");
    ExpectNear(p->TransformDirection(Vector3(0, 0, 1)), Vector3(1, 0, 0), "direction ignores scale");
    ExpectNear(p->InverseTransformDirection(Vector3(1, 0, 0)), Vector3(0, 0, 1), "inverse direction");
    // A vector ignores the position but not the scale: (2, 0, 0) turns back to (0, 0, 2) and is
    // divided by 2.
    ExpectNear(p->InverseTransformVector(Vector3(2, 0, 0)), Vector3(0, 0, 1), "inverse vector");
    ExpectNear(p->get_right(), Vector3(0, 0, -1), "right");
    EXPECT_EQ(c->get_localRotation(), Quaternion::get_identity());
    // The child has no rotation of its own, so its world rotation is the parent's.
    EXPECT_TRUE(c->get_rotation() == p->get_localRotation());
    const Vector3 scale = c->get_localScale();
    EXPECT_EQ(scale.x, 1.0f);

    const OrvexEngine::Matrix4x4 toWorld = p->get_localToWorldMatrix();
    const OrvexEngine::Matrix4x4 toLocal = p->get_worldToLocalMatrix();
    Matrix4x4f engine;
    TransformOf(*parent).GetLocalToWorldMatrix(engine);
    // A byte comparison also checks that the script matrix has the same element order in memory as
    // the engine's, which an element-wise comparison through accessors could hide.
    EXPECT_EQ(std::memcmp(&toWorld, &engine, sizeof engine), 0);
    TransformOf(*parent).GetWorldToLocalMatrix(engine);
    EXPECT_EQ(std::memcmp(&toLocal, &engine, sizeof engine), 0);

    c->set_hasChanged(false);
    EXPECT_FALSE(c->get_hasChanged());
    // The flag was cleared on the child but only the parent moves, so the change has to reach the
    // child through the hierarchy.
    p->set_position(Vector3(0, 0, 0));
    EXPECT_TRUE(c->get_hasChanged());
}

TEST_F(BridgeTest, TranslateAndRotateInOwnOrWorldSpace)
{
    GameObject* gameObject = NewGameObject("Mover");
    ScriptTransform* script = ScriptOf(*gameObject);
    script->set_rotation(Quaternion::Euler(0, 90, 0)); // own +z is world +x
    struct Case
    {
        int32_t space;
        Vector3 expected;
    };
    // The value 7 is neither of the two named spaces and behaves like world space.
    for (const Case& c : {Case{ScriptTransform::kSpaceSelf, Vector3(1, 0, 0)},
                          Case{ScriptTransform::kSpaceWorld, Vector3(0, 0, 1)}, Case{7, Vector3(0, 0, 1)}})
    {
        // Put back for each case, since Translate adds to the current position.
        script->set_position(Vector3(0, 0, 0));
        script->Translate(Vector3(0, 0, 1), c.space);
        ExpectNear(script->get_position(), c.expected, "translate");
    }
    script->set_position(Vector3(0, 0, 0));
    script->Translate(0, 0, 2);
    ExpectNear(script->get_position(), Vector3(2, 0, 0), "own space by default");

    GameObject* reference = NewGameObject("Reference");
    // A turn of -90 degrees about y sends +z to -x, the opposite of the mover's own rotation, so
    // using the wrong frame would give +1 instead of -1.
    ScriptOf(*reference)->set_rotation(Quaternion::Euler(0, -90, 0));
    script->set_position(Vector3(0, 0, 0));
    script->TranslateRelativeTo(Vector3(0, 0, 1), ScriptOf(*reference));
    ExpectNear(script->get_position(), Vector3(-1, 0, 0), "relative to a live reference");
    // The position is not reset, so the plain (0, 0, 1) is added to (-1, 0, 0).
    script->TranslateRelativeTo(Vector3(0, 0, 1), Unbound());
    ExpectNear(script->get_position(), Vector3(-1, 0, 1), "a dead reference adds the plain translation");

    script->set_rotation(Quaternion::get_identity());
    script->Rotate(Vector3(0, 90, 0));
    ExpectNear(script->get_forward(), Vector3(1, 0, 0), "a quarter turn about y");
    // Forward already points along world x and cannot change; in own space the same angles would
    // have moved it.
    script->Rotate(Vector3(90, 0, 0), ScriptTransform::kSpaceWorld);
    ExpectNear(script->get_forward(), Vector3(1, 0, 0), "about world x the forward stays");
    ExpectNear(script->get_up(), Vector3(0, 0, 1), "and up turns");

    script->set_rotation(Quaternion::get_identity());
    script->set_position(Vector3(1, 0, 0));
    script->RotateAround(Vector3(0, 0, 0), Vector3(0, 1, 0), 0.0f);
    ExpectNear(script->get_position(), Vector3(1, 0, 0), "angle 0 keeps the position");
    EXPECT_TRUE(script->get_rotation() == Quaternion::get_identity());
    // A quarter turn about y takes (1, 0, 0) to (0, 0, -1). The rotation turns by the same angle,
    // so forward goes from +z to +x.
    script->RotateAround(Vector3(0, 0, 0), Vector3(0, 1, 0), 90.0f);
    ExpectNear(script->get_position(), Vector3(0, 0, -1), "moved around the point");
    ExpectNear(script->get_forward(), Vector3(1, 0, 0), "and turned");

    // The length of 3 does not matter, because only the direction is used.
    script->set_forward(Vector3(0, 0, -3));
    ExpectNear(script->get_forward(), Vector3(0, 0, -1), "forward set");
}

TEST_F(BridgeTest, TheChildEnumeratorWalksTheDirectChildren)
{
    GameObject* parent = NewGameObject("Parent");
    System::Collections::IEnumerator* empty = ScriptOf(*parent)->GetEnumerator();
    // An enumerator starts before the first child, so reading Current without a MoveNext raises
    // the same error as a bad index.
    EXPECT_EQ(MessageOf<OrvexEngine::OrvexException>([&] { empty->get_Current(); }), kOutOfBounds);
    EXPECT_FALSE(empty->MoveNext());

    GameObject* a = ChildOf(*parent, "a");
    GameObject* b = ChildOf(*parent, "b");
    // Hangs below a, so a walk that descended into the hierarchy would return it between a and b.
    ChildOf(*a, "grandchild");
    System::Collections::IEnumerator* walk = ScriptOf(*parent)->GetEnumerator();
    for (GameObject* expected : {a, b})
    {
        ASSERT_TRUE(walk->MoveNext());
        EXPECT_EQ(walk->get_Current(), ScriptOf(*expected));
    }
    GameObject* late = ChildOf(*parent, "late"); // the count is read on every step
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current(), ScriptOf(*late));
    EXPECT_FALSE(walk->MoveNext());
    // Goes back to before the first child, so another MoveNext is needed to reach a.
    walk->Reset();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current(), ScriptOf(*a));
}

TEST_F(BridgeTest, ComponentsAndGameObjectsGiveTheirTransform)
{
    GameObject* gameObject = NewGameObject("Owner");
    ScriptTransform* transform = ScriptOf(*gameObject);
    auto* scriptObject = static_cast<OrvexEngine::GameObject*>(ToZelkor(GetOrCreateScriptObject(gameObject)));
    EXPECT_EQ(scriptObject->get_transform(), transform);
    // The cast selects the property as Component declares it, which must lead back to the very
    // same transform object.
    EXPECT_EQ(static_cast<OrvexEngine::Component*>(transform)->get_transform(), transform);
    EXPECT_EQ(transform->get_gameObject(), scriptObject);
}
