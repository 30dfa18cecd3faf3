/*
 * Exercises game objects and their components through activation, tags and layers, repair after
 * loading, queries, cloning and destruction. Objects are built by the test support helpers, and
 * Probe components write their wake, deactivate and cleanup calls to the shared journal, whose
 * order the tests compare. The repair tests instead assemble component lists by hand, in states
 * that normal adding would not produce, and then run CheckConsistency or EnsureUniqueTransform.
 * Console messages are captured and counted, since several refusals and repairs show themselves
 * there.
 */
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

using namespace objecttest;

namespace
{
using GameObjectTest = ObjectEngineTest;

// The list is circular and its head is a sentinel that belongs to no game object, so an empty list
// has head->next equal to head and counts 0. Tagged and untagged active objects are on separate
// lists.
int CountActive(bool tagged)
{
    int count = 0;
    const GameObjectListNode* head = GetActiveGameObjectList(tagged);
    for (const GameObjectListNode* node = head->next; node != head; node = node->next)
        ++count;
    return count;
}

// Runs inside the child's wake call. If components were woken during the recursive step, the
// parent would still be marked as activating here.
void ExpectParentNotActivating(Probe& probe, AwakeFromLoadMode)
{
    Transform* parent = TransformOf(probe.GetGameObject()).GetParent();
    EXPECT_FALSE(parent != nullptr && parent->GetGameObject().IsActivating())
        << "components are woken after the recursive step";
}

// A game object is active only if its own flag and those of all its parents are set. The child
// keeps its own flag while the parent is off, so activating the parent is enough to wake it.
TEST_F(GameObjectTest, AChildUnderAnInactiveParentWakesWhenTheParentActivates)
{
    GameObject* parent = NewGameObject("Parent", false);
    GameObject* child = NewGameObject("Child", true);
    TransformOf(*child).SetParent(&TransformOf(*parent));
    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(child->IsSelfActive());
    Probe* childProbe = AddComponent<Probe>(*child);
    childProbe->onWake = &ExpectParentNotActivating;
    AddComponent<Probe>(*parent);
    Journal().clear();

    parent->SetActive(true);
    EXPECT_TRUE(child->IsActive());
    // The child's step runs before the parent's components are queued; the
    // queue wakes in its own order once the recursion is over.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake Child 8", "wake Parent 8"}));
    EXPECT_EQ(CountActive(false), 2);

    Journal().clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->IsActive());
    // Deactivation also reaches the child before the parent. The trailing 0 is what the probe
    // journals for a plain SetActive(false); destruction gives other numbers further down.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactivate Child 0", "deactivate Parent 0"}));
    EXPECT_EQ(CountActive(false), 0);

    // Moving an active child under the inactive parent deactivates it.
    parent->SetActive(true);
    // Created as a root, so it is active on its own until it is moved under the parent.
    GameObject* loose = NewGameObject("Loose", true);
    AddComponent<Probe>(*loose);
    parent->SetActive(false);
    // Cleared after the parent's own deactivation, so that only the entry caused by SetParent
    // remains.
    Journal().clear();
    TransformOf(*loose).SetParent(&TransformOf(*parent));
    EXPECT_FALSE(loose->IsActive());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactivate Loose 0"}));
}

// Shared between the test and its worker thread. The worker stores its counts here and the test
// checks them after the thread has ended.
struct DeepChain
{
    std::vector<GameObject*> objects;
    std::vector<int> activeCounts;
};

// Toggles only the top object; each count shows whether the change reached the whole chain. The
// third step proves that the chain can be activated again after a full deactivation.
void* ToggleTheTopOfTheChain(void* userData)
{
    auto& chain = *static_cast<DeepChain*>(userData);
    for (bool active : {true, false, true})
    {
        chain.objects.front()->SetActive(active);
        chain.activeCounts.push_back(CountActive(false));
    }
    return nullptr;
}

// Activation walks the hierarchy and asks the parents on lists of its own:
// a chain from data may be far deeper than a worker's stack.
TEST_F(GameObjectTest, ADeepChainActivatesFromASmallStack)
{
    // The thread below gets 131072 bytes of stack, about 13 bytes for each of the 10000 levels.
    // One stack frame per level could not fit.
    constexpr int kDepth = 10000;
    DeepChain chain;
    for (int i = 0; i < kDepth; ++i)
    {
        // Only the top link starts inactive, which keeps every link attached beneath it inactive
        // while the chain is built.
        chain.objects.push_back(NewGameObject("Link", i != 0));
        if (i > 0)
            TransformOf(*chain.objects[i]).SetParent(&TransformOf(*chain.objects[i - 1]));
    }
    EXPECT_FALSE(chain.objects.back()->IsActive());
    Thread thread;
    thread.Run(&ToggleTheTopOfTheChain, &chain, 128 * 1024);
    // The chain lives on this stack, so the thread must be finished before the results are read or
    // the test returns.
    thread.WaitForExit();
    EXPECT_EQ(chain.activeCounts, (std::vector<int>{kDepth, 0, kDepth}));
    EXPECT_TRUE(chain.objects.back()->IsActive());
}

// Setting the flag on a persistent object is stored, as IsSelfActive shows, but it does not
// activate the object.
TEST_F(GameObjectTest, APersistentGameObjectIsNeverActive)
{
    GameObject* prefab = NewGameObject("Prefab", false);
    prefab->SetIsPersistent(true);
    prefab->SetActive(true);
    EXPECT_TRUE(prefab->IsSelfActive());
    EXPECT_FALSE(prefab->IsActive());
}

// Called from within SetActive(false), which makes the SetActive(true) here a nested change on the
// same object.
void ReactivateOwner(Probe& probe)
{
    probe.GetGameObject().SetActive(true);
}

// The nested call is refused with a message, but it has already stored its flag. The object
// therefore ends with its own flag set while it is inactive, and the probe is deactivated once.
TEST_F(GameObjectTest, ReentrantActivationIsRefused)
{
    GameObject* gameObject = NewGameObject("Busy");
    Probe* probe = AddComponent<Probe>(*gameObject);
    probe->onDeactivate = &ReactivateOwner;
    ConsoleCapture console;
    gameObject->SetActive(false);
    EXPECT_EQ(console.CountOf("GameObject is already being activated or deactivated."), 1u);
    // The own flag was stored, nothing was activated.
    EXPECT_TRUE(gameObject->IsSelfActive());
    EXPECT_FALSE(gameObject->IsActive());
    EXPECT_EQ(Journal().back(), "deactivate Busy 0");
}

TEST_F(GameObjectTest, LayersOutsideTheRangeAreRefused)
{
    GameObject* gameObject = NewGameObject("Layered");
    ConsoleCapture console;
    // These are the nearest values on either side of the valid range 0 to 31. A refused value
    // leaves the layer at 0 and logs one message, so two in total.
    for (int layer : {32, -1})
    {
        gameObject->SetLayer(layer);
        EXPECT_EQ(gameObject->GetLayer(), 0u);
    }
    EXPECT_EQ(console.CountOf("A game object can only be in one layer. The layer needs to be in the range [0...31]"),
              2u);
    gameObject->SetLayer(31);
    EXPECT_EQ(gameObject->GetLayer(), 31u);
}

// An active game object is on exactly one of the two lists: the untagged one for tag 0, the tagged
// one otherwise. The change of tag has to move its node at once.
TEST_F(GameObjectTest, ChangingTheTagMovesBetweenTheActiveLists)
{
    GameObject* gameObject = NewGameObject("Tagged");
    EXPECT_EQ(CountActive(false), 1);
    gameObject->SetTag(5);
    EXPECT_EQ(CountActive(true), 1);
    EXPECT_EQ(CountActive(false), 0);
    EXPECT_EQ(GetActiveGameObjectList(true)->next->owner, gameObject);
    gameObject->SetTag(0);
    EXPECT_EQ(CountActive(true), 0);
    EXPECT_EQ(CountActive(false), 1);
    // Destroying it without deactivation still leaves the lists sound.
    DestroyOneObject(gameObject);
    EXPECT_EQ(CountActive(false), 0);
}

// Merging two transforms of the same class keeps the first in the list, moves it to index 0, hands
// it the children of the other and destroys the other.
TEST_F(GameObjectTest, AGameObjectLoadedWithTwoTransformsKeepsOne)
{
    GameObject* gameObject = NewObject<GameObject>();
    gameObject->SetName("Twice");
    Probe* probe = NewObject<Probe>();
    Transform* first = NewObject<Transform>();
    Transform* second = NewObject<Transform>();
    Transform* child = NewObject<Transform>();
    // Read now, because the second transform is gone after the repair and must not be touched
    // through its pointer.
    const int secondID = second->GetInstanceID();
    child->SetParent(second);
    second->m_LocalPosition = Vector3f(1.0f, 2.0f, 3.0f);
    // The probe is added before the transforms on purpose: the repair has to move the kept
    // transform from index 1 to index 0.
    gameObject->AddComponentEntry(probe);
    gameObject->AddComponentEntry(first);
    gameObject->AddComponentEntry(second);

    ConsoleCapture console;
    gameObject->CheckConsistency();
    EXPECT_EQ(console.CountOf("GameObject has multiple Transform components! Merged into single one."), 1u);
    ASSERT_EQ(gameObject->GetComponentCount(), 2u);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(0), first) << "the kept transform comes first";
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(1), probe);
    EXPECT_EQ(InstanceIDToObject(secondID), nullptr);
    EXPECT_EQ(child->GetParent(), first) << "the children follow the kept transform";
    EXPECT_EQ(first->m_LocalPosition.x, 0.0f) << "transforms of one class merge without their values";
}

// When the classes differ, the RectTransform wins even though it is second in the list, and it
// takes over the values of the plain Transform.
TEST_F(GameObjectTest, ATransformAndARectTransformKeepTheRectTransform)
{
    GameObject* gameObject = NewObject<GameObject>();
    Transform* plain = NewObject<Transform>();
    RectTransform* rect = NewObject<RectTransform>();
    plain->m_LocalScale = Vector3f(2.0f, 2.0f, 2.0f);
    gameObject->AddComponentEntry(plain);
    gameObject->AddComponentEntry(rect);
    EXPECT_FALSE(gameObject->EnsureUniqueTransform(false, false));
    ASSERT_EQ(gameObject->GetComponentCount(), 1u);
    EXPECT_EQ(gameObject->GetTransform(), rect);
    EXPECT_EQ(rect->m_LocalScale.x, 2.0f) << "a merge of both classes takes the values";
    EXPECT_EQ(rect->GetScaleKind(), kUniformScaleTransform) << "and the cached state that goes with them";

    // The merged position is kept as the RectTransform's anchored position,
    // measured from the father's rectangle.
    GameObject* canvasObject = NewObject<GameObject>();
    RectTransform* canvas = NewObject<RectTransform>();
    canvasObject->AddComponentEntry(canvas);
    // With the canvas pivot at its centre, its rectangle runs from -400 to 400 and from -300 to
    // 300. The anchors below span x -200 to 200 and y -240 to -120, and the pivot (0.2, 0.8) picks
    // the point (-120, -144). A local position of (-110, -124) is thus an anchored position of
    // (10, 20).
    canvas->SetSizeDelta(Vector2f(800.0f, 600.0f));
    canvas->GetRect();
    GameObject* loaded = NewObject<GameObject>();
    Transform* loadedPlain = NewObject<Transform>();
    RectTransform* loadedRect = NewObject<RectTransform>();
    loadedRect->SetAnchorMin(Vector2f(0.25f, 0.1f));
    loadedRect->SetAnchorMax(Vector2f(0.75f, 0.3f));
    loadedRect->SetPivot(Vector2f(0.2f, 0.8f));
    loadedPlain->m_LocalPosition = Vector3f(-110.0f, -124.0f, 3.0f);
    loaded->AddComponentEntry(loadedPlain);
    loaded->AddComponentEntry(loadedRect);
    // The parent is set before the merge, because the anchored position can only be measured
    // against the father's rectangle.
    loadedRect->SetParent(canvas);
    EXPECT_FALSE(loaded->EnsureUniqueTransform(false, false));
    ASSERT_EQ(loaded->GetTransform(), loadedRect);
    // Computes the local position back from the anchors and the anchored position; getting the
    // plain transform's x and y again shows that the merge converted them correctly.
    const Vector3f pivotAt = loadedRect->CalculateAnchoredLocalPosition();
    EXPECT_FLOAT_EQ(pivotAt.x, -110.0f);
    EXPECT_FLOAT_EQ(pivotAt.y, -124.0f);

    // A persistent game object is left alone.
    GameObject* prefab = NewObject<GameObject>();
    // For a persistent object the duplicate is only reported, and both entries stay.
    prefab->SetIsPersistent(true);
    prefab->AddComponentEntry(NewObject<Transform>());
    prefab->AddComponentEntry(NewObject<Transform>());
    ConsoleCapture console;
    prefab->CheckConsistency();
    EXPECT_EQ(prefab->GetComponentCount(), 2u);
    EXPECT_EQ(
        console.CountOf("Prefab has multiple Transform components! Removing them automatically would not be safe."),
        1u);
}

// Five entries go in, each but the first with a different defect, and two remain: the transform
// and the orphan, which is adopted.
TEST_F(GameObjectTest, LoadRepairsOfTheComponentList)
{
    GameObject* gameObject = NewObject<GameObject>();
    gameObject->SetName("Loaded");
    GameObject* other = NewObject<GameObject>();
    Transform* transform = NewObject<Transform>();
    Probe* orphan = NewObject<Probe>();
    Probe* foreign = NewObject<Probe>();
    other->AddComponentEntry(foreign);
    gameObject->AddComponentEntry(transform);
    gameObject->AddComponentEntry(transform);
    // With no component pointer, the stored class ID is all that is left to name the lost
    // component in the message.
    gameObject->GetComponentContainer().push_back(GameObject::ComponentPair{BoxCollider::kClassID, nullptr});
    // The orphan has no game object yet and is listed under the base class ID. The repair sets its
    // back reference and corrects the ID to that of Probe.
    gameObject->GetComponentContainer().push_back(GameObject::ComponentPair{kClassIDComponent, orphan});
    // This probe already belongs to the other game object, so it is dropped from this list instead
    // of being taken over.
    gameObject->GetComponentContainer().push_back(GameObject::ComponentPair{Probe::kClassID, foreign});

    ConsoleCapture console;
    gameObject->CheckConsistency();
    EXPECT_EQ(console.CountOf("Object GameObject (named 'Loaded') has multiple entries of the same Transform "
                              "component. Removing it!"),
              1u);
    EXPECT_EQ(console.CountOf("Component BoxCollider could not be loaded when loading game object. Cleaning up!"), 1u);
    EXPECT_EQ(console.CountOf("Component (Probe) has a broken GameObject reference. Fixing!"), 1u);
    EXPECT_EQ(console.CountOf("Failed to load component (Probe)! Removing it!"), 1u);
    // CountOf matches parts of messages, so the single hit is the duplicate entry message above.
    EXPECT_EQ(console.CountOf("Transform"), 1u) << "no transform repair was needed";
    ASSERT_EQ(gameObject->GetComponentCount(), 2u);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(1), orphan);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(1), Probe::kClassID) << "class IDs follow the components";
    EXPECT_EQ(orphan->GetGameObjectPtr(), gameObject);
    EXPECT_EQ(foreign->GetHideFlags(), 61);

    // A game object without a transform gets one.
    GameObject* bare = NewObject<GameObject>();
    bare->AddComponentEntry(NewObject<Probe>());
    bare->CheckConsistency();
    EXPECT_EQ(console.CountOf("Transform component could not be found on game object. Adding one!"), 1u);
    ASSERT_NE(bare->GetTransform(), nullptr);
    EXPECT_EQ(bare->GetComponentPtrAtIndex(0), bare->GetTransform());

    // A component its game object does not list is added back.
    Probe* unlisted = NewObject<Probe>();
    other->AddComponentEntry(unlisted);
    other->GetComponentContainer().pop_back();
    unlisted->CheckConsistency();
    EXPECT_EQ(console.CountOf("CheckConsistency: GameObject does not reference component Probe. Fixing."), 1u);
    // The other object holds the foreign probe at index 0 and no transform, so the returned
    // component is appended at index 1.
    EXPECT_EQ(other->GetComponentIndex(unlisted), 1);
}

TEST_F(GameObjectTest, ComponentQueriesAndTheSupportedMessages)
{
    GameObject* gameObject = NewGameObject("Queries");
    BoxCollider* box = AddComponent<BoxCollider>(*gameObject);
    SphereCollider* sphere = AddComponent<SphereCollider>(*gameObject);
    // FindComponent accepts derived classes and gives the first match in list order, here the box
    // added before the sphere. The exact search does not, so it finds nothing for the abstract
    // Collider.
    EXPECT_EQ(gameObject->FindComponent(Collider::kClassID), box);
    EXPECT_EQ(gameObject->FindComponentExact(SphereCollider::kClassID), sphere);
    EXPECT_EQ(gameObject->FindComponentExact(Collider::kClassID), nullptr);
    EXPECT_EQ(gameObject->CountDerivedComponents(Collider::kClassID), 2);
    // Counts the transform too, which sits at index 0 ahead of the box and the sphere.
    EXPECT_EQ(gameObject->CountDerivedComponents(kClassIDComponent), 3);
    EXPECT_EQ(gameObject->GetComponentIndex(sphere), 2);
    EXPECT_EQ(gameObject->FindConflictingComponent(BoxCollider::kClassID), nullptr);
    EXPECT_STREQ(box->GetName(), "Queries");
    // A component has no name of its own while attached: reading and setting both go to the game
    // object.
    box->SetName("Renamed");
    EXPECT_STREQ(gameObject->GetName(), "Renamed");

    Probe* probe = NewObject<Probe>();
    probe->supported = kSupportsTransformChanged;
    EXPECT_STREQ(probe->GetName(), "Probe") << "a detached component answers its class name";
    Journal().clear();
    // Adding the component recomputes the supported messages of the game object, and removing it
    // further down brings them back to 0.
    gameObject->AddComponentInternal(probe);
    EXPECT_EQ(gameObject->GetSupportedMessages(), uint32_t(kSupportsTransformChanged));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake Renamed 8", "mask 8"}));
    gameObject->SetHideFlags(1);
    EXPECT_EQ(probe->GetHideFlags(), 1);
    gameObject->RemoveComponentAtIndex(uint32_t(gameObject->GetComponentIndex(probe)));
    EXPECT_EQ(probe->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0u);
}

TEST_F(GameObjectTest, ClonedStateAndDependencies)
{
    GameObject* source = NewGameObject("Original");
    source->SetLayer(4);
    source->SetTag(2);
    GameObject* copy = NewObject<GameObject>();
    GameObject::CopyStateForClone(*source, *copy);
    EXPECT_EQ(copy->GetLayer(), 4u);
    EXPECT_EQ(copy->GetTag(), 2);
    EXPECT_TRUE(copy->IsSelfActive());
    // Compares addresses, not characters as EXPECT_STREQ would, so it fails if the copy has its
    // own text.
    EXPECT_EQ(copy->GetName(), source->GetName()) << "the name text is shared";

    std::vector<Object*> marked;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the result
    // vector travels through the user data pointer instead.
    auto mark = [](Object* object, void* userData) { static_cast<std::vector<Object*>*>(userData)->push_back(object); };
    source->MarkDependencies(mark, &marked);
    source->GetTransform()->MarkDependencies(mark, &marked);
    // The game object marks its transform, and the transform marks its game object in return.
    EXPECT_EQ(marked, (std::vector<Object*>{source->GetTransform(), source}));
}

TEST_F(GameObjectTest, DestroyingAGameObjectTakesItsComponentsAndChildren)
{
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Kid");
    TransformOf(*child).SetParent(&TransformOf(*root));
    AddComponent<Probe>(*root);
    AddComponent<Probe>(*child);
    const int childID = child->GetInstanceID();
    Journal().clear();

    // While this switch is on, the destroy call logs a message and leaves everything untouched, as
    // the empty journal shows. It must be switched off again before the real destruction below.
    SetDisableImmediateDestruction(true);
    {
        ConsoleCapture console;
        DestroyObjectHighLevel(root);
        EXPECT_EQ(console.CountOf("Destroying GameObjects immediately is not permitted"), 1u);
    }
    SetDisableImmediateDestruction(false);
    EXPECT_TRUE(Journal().empty());

    dynamic_array<Object*> before;
    Object::FindObjectsOfType(kClassIDObject, before, false);
    DestroyObjectHighLevel(root);
    // Children are deactivated before their parent, as with SetActive, but with 2 in place of 0.
    // Destroying a single component gives 1.
    EXPECT_EQ(Journal().front(), "deactivate Kid 2");
    EXPECT_EQ(Journal()[1], "deactivate Root 2");
    EXPECT_EQ(InstanceIDToObject(childID), nullptr);
    dynamic_array<Object*> after;
    Object::FindObjectsOfType(kClassIDObject, after, false);
    // Two game objects, each with a transform and a probe, make six objects.
    EXPECT_EQ(before.size() - after.size(), 6u);

    GameObject* holder = NewGameObject("Holder");
    Probe* probe = AddComponent<Probe>(*holder);
    // Built beforehand because the probe's instance ID cannot be read once it is destroyed.
    const std::string cleanup = "cleanup " + std::to_string(probe->GetInstanceID());
    Journal().clear();
    DestroyObjectHighLevel(probe);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactivate Holder 1", "will destroy Holder", cleanup}));
    EXPECT_EQ(holder->GetComponentCount(), 1u);
}

// Each refusal returns null and puts its reason in the error string. The component count of 1 at
// the end is the transform alone, so no attempt left anything behind.
TEST_F(GameObjectTest, AddingComponentsRefusesWhatCannotBeAdded)
{
    GameObject* gameObject = NewGameObject("Target");
    std::string error;
    EXPECT_EQ(AddComponentToGameObject(*gameObject, TestAsset::kClassID, &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'TestAsset' is not derived from Component.");
    EXPECT_EQ(AddComponentToGameObject(*gameObject, Collider::kClassID, &error), nullptr);
    EXPECT_EQ(error, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is "
                     "derived from 'Collider' instead.");
    // Only announces the destruction. The object still exists, which lets the test see that adding
    // is refused from this moment on.
    gameObject->WillDestroyGameObject();
    EXPECT_EQ(AddComponentToGameObject(*gameObject, Probe::kClassID, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
    EXPECT_EQ(gameObject->GetComponentCount(), 1u);
}
} // namespace
