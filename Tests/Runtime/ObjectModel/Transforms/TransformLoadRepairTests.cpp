// Hierarchies read from data that are no trees: transforms listing
// themselves, father chains that loop, lists naming each other. The repair
// on load must end every walk and leave one tree.
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Transforms/TransformTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace transformtest;
using transfertest::ByteBuilder;
using transfertest::ReadEntry;

namespace
{
const char kAnotherParent[] = "CheckConsistency: Transform child has another parent";

int IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Reads the links into t as the stream read of a file without references
// stores them: the game object, the children and the father by instance ID.
void ReadLinks(Transform& t, GameObject* gameObject, std::initializer_list<Transform*> children, Transform* father)
{
    ByteBuilder data;
    data.Reference(IDOf(gameObject));
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f})
        data.F32(f);
    data.U32(uint32_t(children.size()));
    for (Transform* child : children)
        data.Reference(IDOf(child));
    data.Reference(IDOf(father));
    if (t.GetClassID() == kClassIDRectTransform)
    {
        for (float f : {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 100.0f, 100.0f, 0.5f, 0.5f})
            data.F32(f);
    }
    ASSERT_EQ(ReadEntry(t, data.bytes), data.bytes.size());
}

// A tree: every father chain ends within the number of transforms, every
// entry names a transform whose father is the list's owner, once.
void ExpectTree(const std::vector<Transform*>& transforms)
{
    for (Transform* t : transforms)
    {
        size_t steps = 0;
        for (const Transform* up = t->GetParent(); up != nullptr && steps <= transforms.size(); up = up->GetParent())
            ++steps;
        EXPECT_LE(steps, transforms.size()) << "a father chain loops";
        for (uint32_t i = 0; i < t->GetChildrenCount(); ++i)
        {
            EXPECT_EQ(t->GetChild(i)->GetParent(), t);
            for (uint32_t j = i + 1; j < t->GetChildrenCount(); ++j)
                EXPECT_NE(t->GetChild(i), t->GetChild(j));
        }
    }
}

const char kNotAChild[] = "CheckConsistency: Transform is not a child of its parent; the transform is detached from it";
const char kParentGone[] = "CheckConsistency: Transform parent can't be loaded; the transform is detached from it";

// The player's wake-up of a loaded batch: no consistency checks, only the
// wake-ups (queue by queue, ascending instance IDs).
void WakeAsLoaded(const std::vector<Object*>& objects)
{
    WakeAfterLoadQueue queue(kMemTempAlloc);
    for (Object* object : objects)
        queue.Add(*object);
    queue.SortAndWakeAll();
}

TEST_F(TransformTest, WalksUpALoopOfFathersEnd)
{
    // lead -> a -> b -> c -> a, as read from data, before any repair.
    Transform* lead = NewObject<Transform>();
    std::vector<Transform*> loop{NewObject<Transform>(), NewObject<Transform>(), NewObject<Transform>()};
    Transform* stranger = NewObject<Transform>();
    ReadLinks(*lead, nullptr, {}, loop[0]);
    for (size_t i = 0; i < loop.size(); ++i)
        ReadLinks(*loop[i], nullptr, {}, loop[(i + 1) % loop.size()]);

    EXPECT_FALSE(lead->IsChildOf(stranger));
    EXPECT_TRUE(lead->IsChildOf(loop[2]));
    EXPECT_TRUE(lead->IsChildOf(lead));
    Transform* root = lead->GetRoot();
    EXPECT_NE(std::find(loop.begin(), loop.end(), root), loop.end()) << "somewhere on the loop";
    EXPECT_GE(lead->GetAncestorCount(), 3);
    EXPECT_LE(uint32_t(lead->GetAncestorCount()), Transform::GetLiveTransformCount());
    (void)BuildTransformPath(lead, stranger);

    for (Transform* t : {lead, loop[0], loop[1], loop[2], stranger})
        DestroyOneObject(t);
}

// What a damaged file leaves: a father that does not list its child, two
// transforms naming each other as father with neither listing the other
// (one list holding a reference that did not resolve), a father destroyed
// before its child wakes. The player wakes a batch without consistency
// checks: the wake-up itself must make one tree whose links all agree.
TEST_F(TransformTest, TheLoadersWakeUpCutsLooseAChildItsFatherDoesNotHold)
{
    Transform* root = NewObject<Transform>();
    Transform* listed = NewObject<Transform>();
    Transform* unlisted = NewObject<Transform>();
    ReadLinks(*root, nullptr, {listed}, nullptr);
    ReadLinks(*listed, nullptr, {}, root);
    ReadLinks(*unlisted, nullptr, {}, root);

    Transform* p = NewObject<Transform>();
    Transform* q = NewObject<Transform>();
    ReadLinks(*p, nullptr, {nullptr}, q);
    ReadLinks(*q, nullptr, {}, p);

    Transform* orphan = NewObject<Transform>();
    Transform* gone = NewObject<Transform>();
    ReadLinks(*gone, nullptr, {orphan}, nullptr);
    ReadLinks(*orphan, nullptr, {}, gone);
    DestroyOneObject(gone);

    ConsoleCapture console;
    WakeAsLoaded({root, listed, unlisted, p, q, orphan});
    EXPECT_EQ(unlisted->GetParent(), nullptr);
    ASSERT_EQ(root->GetChildrenCount(), 1u);
    EXPECT_EQ(root->GetChild(0), listed);
    EXPECT_EQ(listed->GetParent(), root);
    EXPECT_EQ(p->GetParent(), nullptr);
    EXPECT_EQ(q->GetParent(), nullptr);
    EXPECT_EQ(p->GetChildrenCount(), 0u);
    EXPECT_EQ(orphan->GetParent(), nullptr) << "the destroyed father is dropped unread";
    ExpectTree({root, listed, unlisted, p, q, orphan});
    EXPECT_EQ(console.CountOf(kNotAChild), 2u) << "the unlisted child and one of the pair";
    EXPECT_EQ(console.CountOf(kParentGone), 1u);
    EXPECT_EQ(console.CountOf("CheckConsistency: Transform child can't be loaded"), 1u);

    // Woken again (another load of the batch), nothing is left to repair.
    Transform::HierarchyLinksChanged();
    WakeAsLoaded({root, listed, unlisted, p, q, orphan});
    EXPECT_EQ(console.CountOf("CheckConsistency:"), 4u);
    for (Transform* t : {listed, unlisted, root, p, q, orphan})
        DestroyOneObject(t);
}

TEST_F(TransformTest, AGameObjectThatDoesNotHoldALoadedTransformGetsItBackAndTakesItAlong)
{
    GameObject* holder = NewGameObject("Holder");
    Transform* loaded = NewObject<Transform>();
    ReadLinks(*loaded, holder, {}, nullptr);
    const int loadedID = loaded->GetInstanceID();
    ConsoleCapture console;
    WakeAsLoaded({loaded});
    EXPECT_GE(holder->GetComponentIndex(loaded), 0);
    EXPECT_EQ(console.CountOf("CheckConsistency: GameObject does not reference component Transform. Fixing."), 1u);
    DestroyObjectHighLevel(holder);
    EXPECT_EQ(FindLiveObject(loadedID), nullptr) << "no transform is left naming the destroyed game object";
}

TEST_F(TransformTest, ARectTransformListingItselfIsRepairedBeforeItsWakeUpWalksIt)
{
    // Its game object does not list it, so the component repair adds it and
    // wakes it: the wake-up lays out and notifies the subtree.
    GameObject* holder = NewGameObject("Holder");
    RectTransform* rect = NewObject<RectTransform>();
    ReadLinks(*rect, holder, {rect, rect}, rect);
    ConsoleCapture console;
    rect->CheckConsistency();
    EXPECT_EQ(rect->GetParent(), nullptr);
    EXPECT_EQ(rect->GetChildrenCount(), 0u);
    EXPECT_EQ(console.CountOf(kAnotherParent), 2u);
    EXPECT_EQ(console.CountOf("CheckConsistency: GameObject does not reference component RectTransform. Fixing."), 1u);
    holder->CheckConsistency();
    EXPECT_EQ(holder->GetTransform(), rect) << "merged into the RectTransform";
}

TEST_F(TransformTest, FatherChainsThatLoopAreCutWhereTheyCloseAndTheListsFollow)
{
    struct Case
    {
        const char* name;
        int length;  // transforms in the loop, each listing the one below it
        int checked; // the one whose check runs first
        int root;    // the one that ends up a root
    };
    for (const Case& c :
         {Case{"self", 1, 0, 0}, Case{"pair", 2, 0, 1}, Case{"three", 3, 0, 2}, Case{"three from the middle", 3, 1, 0}})
    {
        SCOPED_TRACE(c.name);
        // t[i]'s father is t[i + 1], the last one's is t[0]; every father
        // lists its child.
        std::vector<Transform*> t;
        for (int i = 0; i < c.length; ++i)
            t.push_back(NewObject<Transform>());
        for (int i = 0; i < c.length; ++i)
            ReadLinks(*t[size_t(i)], nullptr, {t[size_t((i + c.length - 1) % c.length)]},
                      t[size_t((i + 1) % c.length)]);
        ConsoleCapture console;
        t[size_t(c.checked)]->CheckConsistency();
        EXPECT_EQ(t[size_t(c.root)]->GetParent(), nullptr);
        EXPECT_EQ(console.CountOf(kAnotherParent), 1u) << "the cut child leaves its old father's list";
        ExpectTree(t);
        for (Transform* each : t)
            each->CheckConsistency();
        ExpectTree(t);
        EXPECT_EQ(console.CountOf(kAnotherParent), 1u);
        t[size_t(c.root)]->NotifyChanged(kPositionChanged);
        for (Transform* each : t)
            DestroyOneObject(each);
    }
}

TEST_F(TransformTest, MergingTwoTransformsOfOneBranchLeavesNoLoop)
{
    // A game object loaded with two transforms, one the grandchild of the
    // other through a transform between them; either may come first.
    for (bool upperFirst : {true, false})
    {
        SCOPED_TRACE(upperFirst ? "upper one kept" : "lower one kept");
        GameObject* gameObject = NewObject<GameObject>();
        Transform* upper = NewObject<Transform>();
        Transform* middle = NewObject<Transform>();
        Transform* lower = NewObject<Transform>();
        gameObject->AddComponentEntry(upperFirst ? upper : lower);
        gameObject->AddComponentEntry(upperFirst ? lower : upper);
        ReadLinks(*upper, gameObject, {middle}, nullptr);
        ReadLinks(*middle, nullptr, {lower}, upper);
        ReadLinks(*lower, gameObject, {}, middle);
        gameObject->CheckConsistency();
        Transform* kept = gameObject->GetTransform();
        EXPECT_EQ(kept, upperFirst ? upper : lower);
        EXPECT_EQ(middle->GetParent(), kept);
        EXPECT_EQ(kept->GetParent(), nullptr);
        ExpectTree({kept, middle});
        kept->NotifyChanged(kPositionChanged);
        DestroyObjectHighLevel(gameObject);
        DestroyOneObject(middle);
    }
}

TEST_F(TransformTest, AMergedTransformListedByAnotherGameObjectLeavesThatListToo)
{
    GameObject* first = NewObject<GameObject>();
    GameObject* second = NewObject<GameObject>();
    Transform* kept = NewObject<Transform>();
    Transform* shared = NewObject<Transform>();
    first->AddComponentEntry(kept);
    first->AddComponentEntry(shared);
    second->AddComponentEntry(shared);
    ReadLinks(*kept, first, {}, nullptr);
    ReadLinks(*shared, first, {}, nullptr);
    first->CheckConsistency();
    EXPECT_EQ(first->GetComponentCount(), 1u);
    EXPECT_EQ(second->GetComponentCount(), 0u) << "no entry names the destroyed transform";
    second->CheckConsistency();
    EXPECT_NE(second->GetTransform(), nullptr) << "it gets a transform of its own";
}

TEST_F(TransformTest, ALoadedSceneOfLoopingRectTransformsWakesAsOneTree)
{
    // Three game objects with RectTransforms, read as data: a and b name each
    // other as father and child, c names itself and lists a.
    std::vector<GameObject*> objects;
    std::vector<Transform*> rects;
    for (int i = 0; i < 3; ++i)
    {
        objects.push_back(NewObject<GameObject>());
        objects.back()->SetName(std::string(1, char('a' + i)).c_str());
        rects.push_back(NewObject<RectTransform>());
        objects.back()->AddComponentEntry(rects.back());
    }
    ReadLinks(*rects[0], objects[0], {rects[1]}, rects[1]);
    ReadLinks(*rects[1], objects[1], {rects[0]}, rects[0]);
    ReadLinks(*rects[2], objects[2], {rects[2], rects[0]}, rects[2]);

    WakeAfterLoadQueue queue(kMemTempAlloc);
    for (GameObject* gameObject : objects)
        queue.Add(*gameObject);
    for (Transform* rect : rects)
        queue.Add(*rect);
    queue.WakeAll(kAwakeFromLoader, true);
    ExpectTree(rects);
    EXPECT_EQ(rects[2]->GetChildrenCount(), 0u);
    for (GameObject* gameObject : objects)
        gameObject->Activate();
    DestroyObjectHighLevel(objects[0]);
    DestroyObjectHighLevel(objects[1]);
}
} // namespace

TEST_F(TransformTest, AStoredTransformIsRefusedUnderAChildWhoseLinkItDoesNotListYet)
{
    // Read in order: the top lists nothing, the middle names it as father;
    // until the middle's check the top does not know its child.
    Transform* top = NewObject<Transform>();
    Transform* middle = NewObject<Transform>();
    top->SetIsPersistent(true);
    middle->SetIsPersistent(true);
    ReadLinks(*top, nullptr, {}, nullptr);
    ReadLinks(*middle, nullptr, {}, top);
    Transform* leaf = NewObject<Transform>();
    ASSERT_TRUE(leaf->SetParent(middle));
    ASSERT_EQ(top->GetChildrenCount(), 0u);

    EXPECT_FALSE(top->SetParent(leaf)) << "the walk up from the leaf reaches the top";
    EXPECT_EQ(top->GetParent(), nullptr);
    ExpectTree({top, middle, leaf});
}
