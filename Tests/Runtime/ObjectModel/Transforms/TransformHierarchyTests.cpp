/*
 * Builds small transform hierarchies and compares the notifications they send, the values they
 * store and the links they keep with exact expectations. Nodes created with true as the last
 * argument write to a shared journal, one line per message, with the change bits in hex. A test
 * changes a node, compares the journal, and clears it before the next step, so the order of
 * statements is part of each test. Other tests cover path lookup, sibling order, refused moves,
 * the queue of tagged change reports and the repair of damaged child lists.
 */
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Transforms/TransformChangeReports.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Transforms/TransformTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace transformtest;

namespace
{
using Strings = std::vector<std::string>;

TEST_F(TransformTest, TheScaleKindOfALocalScale)
{
    // NaN equals nothing, itself included, so three NaN components cannot pass as equal and the
    // case expects 2 rather than the uniform 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        // The kinds combine as bits: 1 is uniform, 2 non-uniform, and 4 joins 2 when an odd number
        // of axes is negative. So (-1, 1, 1) gives 2 + 4 = 6, while (-1, -1, 1) has two flips that
        // cancel and gives 2. Equal negative axes such as (-2, -2, -2) still give 6, not 1. A
        // deviation from one of 0.00005 counts as no scale at all.
        Vector3f scale;
        int kind;
    } cases[] = {
        {{2.0f, 2.0f, 2.0f}, 1}, {{-2.0f, -2.0f, -2.0f}, 6}, {{1.0f, 1.0f, 1.00005f}, 0},
        {{1.0f, 2.0f, 3.0f}, 2}, {{-1.0f, 1.0f, 1.0f}, 6},   {{-1.0f, -1.0f, 1.0f}, 2},
        {{0.0f, 0.0f, 0.0f}, 1}, {{nan, nan, nan}, 2},       {{1.0f, 1.0f, 1.0f}, 0},
    };
    Transform& t = Node("Scaled", nullptr, true);
    for (const auto& c : cases)
    {
        t.SetLocalScale(c.scale);
        EXPECT_EQ(int(t.GetScaleKind()), c.kind) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
    Journal().clear();
    // The last case of the table left the scale at (1, 1, 1), so this write repeats the stored
    // value. Adding a case after it would break this step.
    t.SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Journal().empty()) << "the stored value sends nothing";
    t.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    // 0xB is 0x8 for the scale plus 0x2 for the rotation and 0x1 for the position: an immediate
    // scale write reports all three.
    EXPECT_EQ(Journal(), Strings{"changed Scaled 0xB"});
}

TEST_F(TransformTest, RotationsAreNormalisedAndTheZeroQuaternionIsTheIdentity)
{
    Transform& t = Node("Turned", nullptr, true);
    // The length is 2, so dividing by it stores (0, 0, 1, 0). A zero quaternion has no length to
    // divide by and becomes the identity instead.
    t.SetLocalRotation(Quaternionf(0.0f, 0.0f, 2.0f, 0.0f));
    EXPECT_EQ(t.GetLocalRotation(), Quaternionf(0.0f, 0.0f, 1.0f, 0.0f));
    t.SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.GetLocalRotation(), Quaternionf::identity);
    // The comparison with the stored value uses the corrected quaternion: zero turns into the
    // identity, which is already stored. That is why three writes leave two journal entries.
    t.SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Journal(), (Strings{"changed Turned 0x2", "changed Turned 0x2"})) << "the repeat sends nothing";

    // A turn of 90 degrees about y has a half angle of 45 degrees, whose sine and cosine are both
    // the square root of 0.5; they land in y and w.
    t.SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
    ExpectNear(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)), t.GetLocalRotation(), 1e-6f);
}

TEST_F(TransformTest, LocalTRSAndTheDeferredWrites)
{
    Transform& root = Node("Root", nullptr, true);
    Transform& child = Node("Child", &root, true);
    const Vector3f one(1.0f, 1.0f, 1.0f);
    root.SetLocalTRS(Vector3f::zero, Quaternionf::identity, one);
    EXPECT_TRUE(Journal().empty()) << "all three unchanged";
    // Only the position differs here, yet the report is 0x3, position and rotation together. The
    // next call changes only the scale and reports 0xB. The child hears the same bits with 0x100
    // added, which marks a change that came from an ancestor.
    root.SetLocalTRS(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity, one);
    root.SetLocalTRS(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity, one * 2.0f);
    EXPECT_EQ(Journal(),
              (Strings{"changed Root 0x3", "changed Child 0x103", "changed Root 0xB", "changed Child 0x10B"}));
    EXPECT_EQ(root.GetScaleKind(), kUniformScaleTransform);

    Journal().clear();
    // The stored x is 1, so the difference is 0.000005, half of the tolerance, and nothing becomes
    // pending.
    root.SetLocalPositionDeferred(Vector3f(1.000005f, 0.0f, 0.0f));
    EXPECT_EQ(root.GetPendingChanges(), 0) << "within 1e-5 of the stored value";
    root.SetLocalRotationDeferred(Quaternionf(0.0f, 0.0f, 0.0f, -1.0f));
    EXPECT_EQ(root.GetPendingChanges(), 0) << "the negated quaternion is the same rotation";
    // A deferred write holds back the notification, not the value: the scale kind is already the
    // new one before any flush.
    child.SetLocalScaleDeferred(Vector3f(1.0f, 2.0f, 1.0f));
    EXPECT_EQ(child.GetScaleKind(), kNonUniformScaleTransform);
    // The root has nothing pending itself, so the flush has to look below it to find the child.
    // The child reports plain 0x8, unlike the 0xB of an immediate scale write.
    root.FlushPendingChanges();
    EXPECT_EQ(Journal(), Strings{"changed Child 0x8"}) << "the flush finds the pending child";

    Journal().clear();
    root.SetLocalPositionDeferred(Vector3f(2.0f, 0.0f, 0.0f));
    child.SetLocalRotationDeferred(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Journal().empty());
    root.FlushPendingChanges();
    // The child's 0x3 is its own pending rotation, 0x2, joined with the 0x1 it inherits from the
    // moved root. Both pending writes go out in one message per transform, the parent first.
    EXPECT_EQ(Journal(), (Strings{"changed Root 0x1", "changed Child 0x3"}))
        << "a transform with its own pending change drops the ancestor bit";
    EXPECT_EQ(child.GetPendingChanges(), 0);
}

TEST_F(TransformTest, NotificationReachesTheWholeSubtree)
{
    Transform& root = Node("Root");
    Transform& child = Node("Child", &root);
    // Grandchild is the one listener here. The silent transforms above it must pass the change on
    // even though they have nobody to tell.
    Node("Grandchild", &child, true);
    Node("Quiet", &root);
    root.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    // Turning an ancestor also moves what hangs below it, so the listener gets 0x103, with the
    // position bit beside the rotation bit.
    root.SetLocalRotation(Quaternionf(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Journal(), (Strings{"changed Grandchild 0x101", "changed Grandchild 0x103"}));

    // Loading and resetting notify as recomputed or full changes.
    Journal().clear();
    // Two wake-ups leave a single entry, so one of the two reasons is silent. 0x14B is 0x100 for
    // the ancestor, 0x40, and 0xB for position, rotation and scale.
    child.WakeAfterLoad(kAwakeMadeInCode);
    child.WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(Journal(), Strings{"changed Grandchild 0x14B"});
    Journal().clear();
    // Reset reports position, rotation and scale in one message, without the 0x40 that the wake-up
    // carries.
    root.Reset();
    EXPECT_EQ(root.GetLocalPosition(), Vector3f::zero);
    EXPECT_EQ(Journal(), Strings{"changed Grandchild 0x10B"});
}

// Deeper than the levels the walk keeps in place: a chain of listeners with
// a branch of two near the bottom hears the change in pre-order, siblings
// in order.
TEST_F(TransformTest, ADeepTreeHearsAChangeInPreOrder)
{
    constexpr int kDepth = 40;
    std::vector<std::string> names;
    Transform* top = &Node("N0", nullptr, true);
    Transform* below = top;
    // The expected list grows in step with the tree. The top comes first and without 0x100,
    // because the change is its own; everything below it carries the bit.
    Strings expected{"changed N0 0x1"};
    for (int i = 1; i < kDepth; ++i)
    {
        names.push_back("N" + std::to_string(i));
        below = &Node(names.back().c_str(), below, true);
        expected.push_back("changed " + names.back() + " 0x101");
    }
    // The two branches hang under N39. Pre-order puts LeftChild between Left and Right; a walk
    // level by level would report Right before LeftChild.
    Transform& left = Node("Left", below, true);
    Node("LeftChild", &left, true);
    Node("Right", below, true);
    for (const char* name : {"Left", "LeftChild", "Right"})
        expected.push_back(std::string("changed ") + name + " 0x101");
    top->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Journal(), expected);
    EXPECT_TRUE(left.GetHasChanged());
}

// Repeated changes above an already notified subtree: whatever has happened
// below since (a matrix read, hasChanged cleared, a pending write, a new
// listener, a new child) is noticed again.
TEST_F(TransformTest, RepeatedChangesStillReachWhatChangedBelow)
{
    Transform& root = Node("Root");
    Transform& middle = Node("Middle", &root);
    Transform& leaf = Node("Leaf", &middle);
    // These two writes notify a subtree without listeners. They matter for what follows: each
    // later step changes something below and expects the next write above to notice it.
    root.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    middle.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Journal().empty());

    EXPECT_EQ(leaf.GetPosition(), Vector3f(1.0f, 1.0f, 0.0f));
    Matrix4x4f matrix;
    // Reading the matrix fills the cache below an already notified ancestor. If the next walk
    // stopped early at a settled subtree, the second read would still return x = 1 instead of 2.
    leaf.GetLocalToWorldMatrix(matrix);
    root.SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    leaf.GetLocalToWorldMatrix(matrix);
    EXPECT_EQ(matrix.GetPosition(), Vector3f(2.0f, 1.0f, 0.0f)) << "the cached matrix was dropped";

    leaf.SetHasChanged(false);
    root.SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(leaf.GetHasChanged());

    // The leaf's own write is still waiting when the root moves. The walk must pick it up, or it
    // would stay pending after the leaf was already notified.
    leaf.SetLocalPositionDeferred(Vector3f(0.0f, 0.0f, 5.0f));
    root.SetLocalPosition(Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(leaf.GetPendingChanges(), 0) << "the pending write went out with the notification";

    AddComponent<TransformListener>(leaf.GetGameObject());
    Journal().clear();
    root.SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    middle.SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Journal(), (Strings{"changed Leaf 0x101", "changed Leaf 0x101"}));

    Transform& late = Node("Late", nullptr, true);
    Transform& quiet = Node("Quiet", &root);
    // This move settles the still childless Quiet before Late joins it. Late then arrives with
    // messages disabled, so the attachment itself has to reopen the path for the next change.
    root.SetLocalPosition(Vector3f(6.0f, 0.0f, 0.0f));
    late.SetParent(&quiet, kLocalValuesStay | kDisableTransformMessages);
    Journal().clear();
    root.SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
    EXPECT_EQ(Journal(), (Strings{"changed Leaf 0x101", "changed Late 0x101"}));
}

// A walk that has sent nothing yet takes what it enters as settled. The
// first handler, further down, must find the levels still open above it
// unsettled: a change it makes there is heard, a child it gives them is
// visited, and a matrix it caches in a subtree the walk has finished is
// dropped by the next change.
std::vector<uint32_t> TakeReports(size_t capacity = 16)
{
    // Drains the report queue in batches. A full batch may have more behind it, so the loop goes
    // on until one comes back short: with a capacity of 1 and three reports it takes 1, 1, 1 and
    // then 0. The capacity must be at least 1, since a batch of nothing would count as full
    // forever.
    std::vector<uint32_t> all;
    std::vector<uint32_t> batch(capacity);
    size_t taken;
    do
    {
        taken = TakeTransformChangeReports(batch.data(), batch.size());
        all.insert(all.end(), batch.begin(), batch.begin() + std::ptrdiff_t(taken));
    } while (taken == capacity);
    return all;
}

TEST_F(TransformTest, ATaggedTransformReportsEachRiseOfItsChangedFlagOnce)
{
    using Tags = std::vector<uint32_t>;
    Transform& root = Node("Root");
    Transform& middle = Node("Middle", &root);
    Transform& leaf = Node("Leaf", &middle);
    Transform& other = Node("Other", &root);
    // The result is dropped on purpose: this empties the queue, so reports left from earlier work
    // cannot mix with the ones compared below.
    TakeReports();
    SetTransformChangeReportTag(leaf, 7);
    SetTransformChangeReportTag(other, 9);
    EXPECT_EQ(GetTransformChangeReportTag(leaf), 7u);
    EXPECT_EQ(GetTransformChangeReportTag(middle), 0u);

    root.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(TakeReports(), Tags{}) << "a flag already up does not rise";

    // Both flags are lowered first, since only a rise from false to true is reported. The root's
    // write raises both; the write to middle then finds the leaf's flag still up and adds nothing.
    leaf.SetHasChanged(false);
    other.SetHasChanged(false);
    root.SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    middle.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(TakeReports(), (Tags{7, 9})) << "a parent's writes, one report per rise, in the walk's order";

    leaf.SetHasChanged(false);
    leaf.SetLocalPosition(Vector3f(0.0f, 0.0f, 1.0f));
    other.SetHasChanged(false);
    SetTransformHasChanged(other, true);
    leaf.SetHasChanged(false);
    // Moving the middle raises the flag of the leaf below it, which gives the third report. The
    // flag was lowered just before, otherwise this move would go unreported.
    middle.SetParent(&other, kLocalValuesStay);
    EXPECT_EQ(TakeReports(1), (Tags{7, 9, 7})) << "own writes, the script's set and a new parent; taken one at a time";

    leaf.SetHasChanged(false);
    // Dropping the cached world data raises the flag as well, so the remaining 7 comes from this
    // call and not from a move.
    leaf.InvalidateWorldCache();
    SetTransformChangeReportTag(other, 0);
    other.SetHasChanged(false);
    other.SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(TakeReports(), Tags{7}) << "tag 0 stops the reports";
    SetTransformChangeReportTag(leaf, 0);
}

TEST_F(TransformTest, AHandlerAfterASilentStartFindsTheOpenLevelsUnsettled)
{
    Transform& root = Node("Root");
    Transform& early = Node("Early", &root);
    Transform& earlyChild = Node("EarlyChild", &early);
    Transform& middle = Node("Middle", &root);
    Transform& leaf = Node("Leaf", &middle, true);
    Node("Below", &leaf);
    Transform& late = Node("Late", nullptr, true);
    bool once = false;
    // The hook runs while the root's walk is still under way. It captures locals by reference, so
    // it must be cleared before the test returns.
    ChangeHook() = [&](Object&)
    {
        if (once)
            return;
        // Set before the nested write, because that write notifies Leaf and enters the hook again.
        // Set afterwards, it would let the hook call itself without end.
        once = true;
        middle.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        late.SetParent(&middle, kLocalValuesStay | kDisableTransformMessages);
        Matrix4x4f matrix;
        // Early's subtree comes before Middle, so the walk has already passed it. This read caches
        // a matrix there, which the next move of the root must drop.
        earlyChild.GetLocalToWorldMatrix(matrix);
    };
    root.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // The first entry is the root's walk reaching Leaf, the second comes from the write inside the
    // hook. The third is the outer walk going on to Late, which became a child of Middle during
    // that walk.
    EXPECT_EQ(Journal(), (Strings{"changed Leaf 0x101", "changed Leaf 0x101", "changed Late 0x101"}));

    ChangeHook() = nullptr;
    Journal().clear();
    root.SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(Journal(), (Strings{"changed Leaf 0x101", "changed Late 0x101"}));
    Matrix4x4f matrix;
    earlyChild.GetLocalToWorldMatrix(matrix);
    // Early and EarlyChild have no offset of their own, so the position equals the root's. A
    // matrix kept from the hook would still show x = 1.
    EXPECT_EQ(matrix.GetPosition(), Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(early.GetHasChanged());
}

TEST_F(TransformTest, SetParentRefusesACycleAndKeepsTheWorldPoseOnRequest)
{
    Transform& a = Node("A", nullptr, true);
    Transform& b = Node("B", &a, true);
    Transform& c = Node("C", &b, true);
    // C is a grandchild of A, so the link would close a loop. Refusals return false and send
    // nothing, while naming the current father counts as success, also without messages.
    EXPECT_FALSE(a.SetParent(&c, kWorldPositionStays));
    EXPECT_FALSE(a.SetParent(&a, kWorldPositionStays));
    EXPECT_TRUE(b.SetParent(&a, kWorldPositionStays)) << "the current father";
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(a.GetChildrenCount(), 1u);

    Transform& other = Node("Other", nullptr, true);
    other.SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    other.SetLocalRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    other.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    c.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    const Vector3f worldPosition = c.GetPosition();
    const Quaternionf worldRotation = c.GetRotation();
    Journal().clear();

    // The world scale of C is 1 and the new father scales by 2, so the local scale becomes 0.5 to
    // keep the product at 1. Position and rotation are converted in the same way, within rounding.
    ASSERT_TRUE(c.SetParent(&other, kWorldPositionStays));
    ExpectNear(worldPosition, c.GetPosition(), 1e-5f);
    ExpectNear(worldRotation, c.GetRotation(), 1e-6f);
    ExpectNear(Vector3f(1.0f, 1.0f, 1.0f), c.GetLossyScale(), 1e-6f);
    ExpectNear(Vector3f(0.5f, 0.5f, 0.5f), c.GetLocalScale(), 1e-6f);
    // With the world pose kept, the change is 0x20 alone, the new parent, without position,
    // rotation or scale bits. The old father hears of its children before the new one.
    EXPECT_EQ(Journal(), (Strings{"before C", "changed C 0x20", "parent C", "children B", "children Other"}));
    EXPECT_EQ(b.GetChildrenCount(), 0u);
    EXPECT_EQ(other.GetChild(0), &c);

    // Without world-pose keeping the local values stay.
    const Vector3f local = c.GetLocalPosition();
    ASSERT_TRUE(c.SetParent(nullptr, kLocalValuesStay));
    EXPECT_EQ(c.GetLocalPosition(), local);
    EXPECT_EQ(c.GetPosition(), local);

    // Option 8: no messages and no conversion, even with option 1.
    Journal().clear();
    // The flag that disables messages also switches off the conversion, so the local position
    // stays and the world pose jumps with the new father.
    ASSERT_TRUE(c.SetParent(&other, kWorldPositionStays | kDisableTransformMessages));
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(c.GetLocalPosition(), local);
    EXPECT_EQ(c.GetParent(), &other);
}

TEST_F(TransformTest, ASubtreeHearsItsParentChange)
{
    Transform& root = Node("Root", nullptr, true);
    Transform& moved = Node("Moved", &root, true);
    Node("Below", &moved, true);
    Transform& target = Node("Target", nullptr, true);
    moved.SetParent(&target, kLocalValuesStay);
    // The whole subtree hears "before" ahead of the move; afterwards each transform gets its
    // "changed" and "parent" as a pair, top down. 0x2B is 0x20 for the parent plus 0xB, because
    // the local values stayed and the pose may differ. Below gets the same with 0x100.
    EXPECT_EQ(Journal(), (Strings{"before Moved", "before Below", "changed Moved 0x2B", "parent Moved",
                                  "changed Below 0x12B", "parent Below", "children Root", "children Target"}));
}

// The callback receives only the Probe, so the test hands it the two transforms and reads the
// outcome through these variables.
Transform* s_Mover = nullptr;
Transform* s_Destination = nullptr;
// Starts as true so that the later check for false also proves the callback ran.
bool s_MoveResult = true;

void MoveDuringDeactivation(Probe&)
{
    s_MoveResult = s_Mover->SetParent(s_Destination, kWorldPositionStays);
}

TEST_F(TransformTest, SetParentIsRefusedWhileTheParentIsActivatingOrAnObjectIsDestroyed)
{
    Transform& busy = Node("Busy");
    Transform& child = Node("Child", &busy);
    Transform& loose = Node("Loose");
    Probe* probe = AddComponent<Probe>(busy.GetGameObject());
    probe->onDeactivate = &MoveDuringDeactivation;
    s_Mover = &loose;
    s_Destination = &busy;
    {
        ConsoleCapture console;
        // Deactivating Busy runs the probe's callback in the middle of the state change, and the
        // callback tries to move Loose under Busy.
        busy.GetGameObject().SetActive(false);
        EXPECT_FALSE(s_MoveResult);
        EXPECT_EQ(console.CountOf("Cannot change GameObject hierarchy while activating or deactivating the parent."),
                  1u);
    }
    EXPECT_EQ(loose.GetParent(), nullptr);

    // From here the child's game object is marked for destruction. It can neither leave its father
    // nor take in a new child.
    child.GetGameObject().WillDestroyGameObject();
    EXPECT_FALSE(child.SetParent(nullptr, kWorldPositionStays));
    EXPECT_FALSE(loose.SetParent(&child, kWorldPositionStays));
    EXPECT_EQ(child.GetParent(), &busy);
}

TEST_F(TransformTest, DetachChildrenStepsOverAChildThatCannotMove)
{
    Transform& root = Node("Root");
    root.SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    Transform& first = Node("First", &root);
    Transform& dying = Node("Dying", &root);
    Transform& last = Node("Last", &root);
    // Dying refuses to move and sits between two that can. A loop that always took the first entry
    // would get stuck on it and never reach Last.
    dying.GetGameObject().WillDestroyGameObject();
    root.DetachChildren();
    ASSERT_EQ(root.GetChildrenCount(), 1u);
    EXPECT_EQ(root.GetChild(0), &dying);
    EXPECT_EQ(first.GetParent(), nullptr);
    EXPECT_EQ(last.GetParent(), nullptr);
    EXPECT_EQ(last.GetPosition(), Vector3f(5.0f, 0.0f, 0.0f)) << "the world pose is kept";
}

TEST_F(TransformTest, SiblingIndices)
{
    Transform& root = Node("Root");
    Transform& a = Node("A", &root, true);
    Transform& b = Node("B", &root);
    Transform& c = Node("C", &root);
    // An index past the end means the last place, here 2. The value -1 turns into the largest
    // unsigned number and is clamped the same way.
    const unsigned ends[] = {0x7FFFFFFFu, unsigned(-1)};
    for (unsigned index : ends)
    {
        // Moving A to the front first makes each round start with a real move; otherwise the
        // second round would find A already last.
        a.SetSiblingIndex(0, 1);
        a.SetSiblingIndex(index, 1);
        EXPECT_EQ(root.GetChild(2), &a);
        EXPECT_EQ(a.GetSiblingIndex(), 2);
    }
    EXPECT_EQ(root.GetChild(0), &b);
    EXPECT_EQ(root.GetChild(1), &c);
    Journal().clear();
    a.SetSiblingIndex(2, 1);
    EXPECT_TRUE(Journal().empty()) << "already in place";
    // The order goes from B, C, A to B, A, C. The change of place is reported as 0x80 and only by
    // the moved child.
    a.SetSiblingIndex(1, 1);
    EXPECT_EQ(root.GetChild(1), &a);
    EXPECT_EQ(root.GetChild(2), &c);
    EXPECT_EQ(Journal(), (Strings{"changed A 0x80", "parent A"}));
}

TEST_F(TransformTest, RemoveFromParentKeepsTheFatherLink)
{
    Transform& root = Node("Root", nullptr, true);
    Transform& a = Node("A", &root, true);
    Transform& b = Node("B", &root, true);
    // Takes A out of the father's list while A still names that father, so the two sides disagree
    // until a later SetParent. An argument of 1 sends the messages, 0 stays silent.
    a.RemoveFromParent(1);
    EXPECT_EQ(root.GetChildrenCount(), 1u);
    EXPECT_EQ(root.GetChild(0), &b);
    EXPECT_EQ(a.GetParent(), &root);
    EXPECT_EQ(Journal(), (Strings{"before A", "changed A 0x20", "parent A", "children Root"}));
    Journal().clear();
    b.RemoveFromParent(0);
    EXPECT_EQ(root.GetChildrenCount(), 0u);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(TransformTest, FindByRelativeAndAbsolutePath)
{
    Transform& root = Node("Root");
    Transform& arm = Node("Arm", &root);
    Transform& hand = Node("Hand", &arm);
    Transform& hidden = Node("Hidden", &root);
    Transform& under = Node("Under", &hidden);
    // Shares its first letters with Root, so a lookup that compared only a prefix would confuse
    // the two.
    Transform& rootX = Node("RootX");
    Transform& solo = Node("Solo", &hand);
    hidden.GetGameObject().SetActive(false);

    EXPECT_EQ(arm.Find("", false), &arm);
    EXPECT_EQ(arm.Find("..", false), &root);
    EXPECT_EQ(root.Find("..", false), nullptr);
    EXPECT_EQ(hand.Find("../../Hidden", false), &hidden);
    EXPECT_EQ(root.Find("Arm/Hand", false), &hand);
    EXPECT_EQ(root.Find("Ar", false), nullptr);
    EXPECT_EQ(root.Find("Arm/", false), &arm);
    EXPECT_EQ(root.Find("Hidden/Under", false), &under);
    EXPECT_EQ(root.Find("Hidden", true), nullptr) << "inactive children are skipped";
    EXPECT_EQ(root.Find(".", false), nullptr) << "a dot is an ordinary name";

    EXPECT_EQ(FindTransformByAbsolutePath("/Root/Arm/Hand"), &hand);
    EXPECT_EQ(arm.Find("/Root/Arm", false), &arm);
    EXPECT_EQ(FindTransformByAbsolutePath("/RootX"), &rootX);
    EXPECT_EQ(FindTransformByAbsolutePath("/Roo"), nullptr) << "a prefix of the name does not match";
    EXPECT_EQ(FindTransformByAbsolutePath("/Solo"), nullptr) << "a rooted path names a root";
    EXPECT_EQ(FindTransformByAbsolutePath("Solo"), &solo);
    EXPECT_EQ(FindTransformByAbsolutePath("Arm/Hand"), &hand);
    // Under is inactive through its father Hidden. The relative search with false found it above;
    // the absolute search does not.
    EXPECT_EQ(FindTransformByAbsolutePath("/Root/Hidden/Under"), nullptr) << "only active objects";
    EXPECT_EQ(FindTransformByAbsolutePath("/"), nullptr);

    EXPECT_EQ(BuildTransformPath(&hand, &root), "Arm/Hand");
    // With an ancestor given, its own name is left out; with null, the path starts at the root's
    // name and has no leading slash.
    EXPECT_EQ(BuildTransformPath(&hand, nullptr), "Root/Arm/Hand");
    EXPECT_EQ(BuildTransformPath(&root, &root), "");
}

std::string RepeatedPath(int components)
{
    // The path starts with one name, so the loop adds one fewer than asked: 3 gives
    // Deep/Deep/Deep.
    std::string path = "Deep";
    for (int i = 1; i < components; ++i)
        path += "/Deep";
    return path;
}

TEST_F(TransformTest, FindGivesUpBeyondTheDepthLimit)
{
    Transform& top = Node("Top");
    Transform* t = &top;
    // One level more than the limit, so the path of 2001 names leads to a transform that exists
    // and its null result comes from the limit alone.
    for (int i = 0; i < 2001; ++i)
        t = &Node("Deep", t);
    EXPECT_EQ(top.Find(RepeatedPath(2000).c_str(), false)->GetAncestorCount(), 2000);
    EXPECT_EQ(top.Find(RepeatedPath(2001).c_str(), false), nullptr);
    // A search that gave up must also unwind its depth count, or this short lookup would fail
    // after it.
    EXPECT_EQ(top.Find("Deep", false), top.GetChild(0)) << "the depth counter is back to zero";
}

TEST_F(TransformTest, TheConsistencyCheckRepairsValuesAndChildLists)
{
    Transform& root = Node("Root");
    Transform& a = Node("A", &root);
    Transform& b = Node("B", &root);
    Transform* spoiled[3] = {&Node("X", &root), &Node("Y", &root), &Node("Z", &root)};
    Transform& stranger = Node("Stranger", &Node("Elsewhere"));
    Transform* replacements[3] = {nullptr, &stranger, &a};
    // Writes straight into the child slots, past every check. The list becomes A, B, null,
    // Stranger, A, with one damage of each kind: an unresolved child, a child of another father
    // and a duplicate.
    for (int i = 0; i < 3; ++i)
        *root.FindChildSlot(spoiled[i]) = replacements[i];

    // The fields are set directly, without the setters' corrections. The check turns infinity and
    // NaN into 0, keeps the valid y, and normalises the rotation of length 2.
    root.m_LocalPosition =
        Vector3f(std::numeric_limits<float>::infinity(), 1.0f, std::numeric_limits<float>::quiet_NaN());
    root.m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 2.0f);
    ConsoleCapture console;
    root.CheckConsistency();
    EXPECT_EQ(console.CountOf("CheckConsistency: Transform child can't be loaded"), 1u);
    EXPECT_EQ(console.CountOf("CheckConsistency: Transform child has another parent"), 1u);
    EXPECT_EQ(console.CountOf("CheckConsistency: Transform child is linked multiple times to parent; removed "
                              "extraneous links from parent"),
              1u);
    ASSERT_EQ(root.GetChildrenCount(), 2u);
    EXPECT_EQ(root.GetChild(0), &a);
    EXPECT_EQ(root.GetChild(1), &b);
    // Removing the stranger from the wrong list must leave its link with its real father intact.
    EXPECT_EQ(stranger.GetParent()->GetChild(0), &stranger);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(root.GetLocalRotation(), Quaternionf::identity);

    // A child its father no longer lists is cut loose: it is a root, and
    // the father's list stays as it is.
    root.EraseChild(&b);
    b.CheckConsistency();
    EXPECT_EQ(console.CountOf("CheckConsistency: Transform is not a child of its parent; the transform is "
                              "detached from it"),
              1u);
    EXPECT_EQ(b.GetParent(), nullptr);
    ASSERT_EQ(root.GetChildrenCount(), 1u);
    EXPECT_EQ(root.GetChild(0), &a);
}

// The names of t's children in sibling order.
Strings ChildNames(const Transform& t)
{
    Strings names;
    for (uint32_t i = 0; i < t.GetChildrenCount(); ++i)
        names.push_back(t.GetChild(i)->GetGameObject().GetName());
    return names;
}

// A single child is kept in the transform, more in a block of their own:
// the order must survive every move across that boundary, both ways.
TEST_F(TransformTest, ChildOrderAcrossOneAndSeveralChildren)
{
    Transform& root = Node("Root");
    Transform& other = Node("Other");
    Transform& a = Node("A", &root);
    EXPECT_EQ(ChildNames(root), (Strings{"A"}));
    EXPECT_EQ(*root.FindChildSlot(&a), &a);
    Transform& b = Node("B", &root);
    Transform& c = Node("C", &root);
    EXPECT_EQ(ChildNames(root), (Strings{"A", "B", "C"}));
    c.SetSiblingIndex(0, 1);
    EXPECT_EQ(ChildNames(root), (Strings{"C", "A", "B"}));
    // Root shrinks from three children to one while Other grows from none to two, so both lists
    // cross the boundary in opposite directions.
    ASSERT_TRUE(a.SetParent(&other));
    ASSERT_TRUE(c.SetParent(&other));
    EXPECT_EQ(ChildNames(root), (Strings{"B"}));
    EXPECT_EQ(ChildNames(other), (Strings{"A", "C"}));
    b.RemoveFromParent(1);
    EXPECT_TRUE(ChildNames(root).empty());
    // After the removal B still names Root as its father, so this clears the link first. Without
    // it the next call would name the current father, which SetParent accepts without a message.
    ASSERT_TRUE(b.SetParent(nullptr));
    ASSERT_TRUE(b.SetParent(&root));
    ASSERT_TRUE(c.SetParent(&root));
    // Root holds B and C at this point, two again, and the move to the front gives C, B.
    c.SetSiblingIndex(0, 1);
    EXPECT_EQ(ChildNames(root), (Strings{"C", "B"}));
    EXPECT_EQ(ChildNames(other), (Strings{"A"}));
    root.DetachChildren();
    EXPECT_TRUE(ChildNames(root).empty());
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_EQ(c.GetParent(), nullptr);
    ASSERT_TRUE(a.SetParent(&root));
    EXPECT_EQ(ChildNames(root), (Strings{"A"}));
    EXPECT_TRUE(ChildNames(other).empty());
}

// A transform without children skips the walk up that refuses a cycle.
TEST_F(TransformTest, ACycleIsRefusedWhateverTheChildCount)
{
    Transform& leaf = Node("Leaf", nullptr, true);
    EXPECT_FALSE(leaf.SetParent(&leaf, kWorldPositionStays)) << "its own father";
    EXPECT_EQ(leaf.GetParent(), nullptr);

    // A chain built top down: each new link is a leaf under the last.
    std::vector<Transform*> chain{&Node("Top", nullptr, true)};
    // The chain holds 41 transforms, Top and 40 links. Tying Top to the last one is refused only
    // after a walk up the whole chain.
    for (int i = 0; i < 40; ++i)
        chain.push_back(&Node("Link", chain.back(), true));
    Journal().clear();
    EXPECT_FALSE(chain[0]->SetParent(chain.back(), kWorldPositionStays));
    EXPECT_FALSE(chain[1]->SetParent(chain[2], kLocalValuesStay)) << "one child, kept in place";
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(chain[0]->GetParent(), nullptr);
    EXPECT_EQ(chain[2]->GetParent(), chain[1]);
    // The leaf was refused as its own father before, and that refusal must not keep it from a
    // valid move. Below the last link it has 41 ancestors.
    ASSERT_TRUE(leaf.SetParent(chain.back(), kLocalValuesStay));
    EXPECT_EQ(leaf.GetAncestorCount(), 41);
    EXPECT_EQ(leaf.GetRoot(), chain[0]);
}
} // namespace
