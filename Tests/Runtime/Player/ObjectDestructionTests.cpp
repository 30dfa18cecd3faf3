/*
 * Tests how objects are destroyed and what must not be left behind. DestroyObjectChecked refuses
 * what may not go, then gathers a whole hierarchy and hands it over in batches, whose sizes the
 * fixture notes in batches; a separate thread can run the destructors. Several tests damage the
 * links between transforms on purpose, or start a destruction inside another. The rest cover
 * hierarchy paths, component searches, script classes and tags through a fake script bridge, and
 * the list of objects kept across loads. Tests that need an extra class restart the engine with
 * it.
 */
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Tests/Runtime/Player/ObjectLifetimeTestSupport.h"

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>

namespace
{
using namespace lifetimetest;
using ObjectDestructionTest = LifetimeTest;

// Writes down on which thread its destructor ran.
std::atomic<bool> s_DestroyedOnMainThread{false};
// Written by destructors on the delete thread and read by the test's thread, hence atomic.
std::atomic<int> s_Destroyed{0};
std::thread::id s_MainThread;

class Tracked : public Behaviour
{
    ORVEX_OBJECT_CLASS(Tracked, Behaviour, 320)
public:
    LIFETIME_TEST_JOINS_NO_MANAGER()
    ~Tracked() override
    {
        s_DestroyedOnMainThread = std::this_thread::get_id() == s_MainThread;
        ++s_Destroyed;
    }
};

TEST_F(ObjectDestructionTest, AComponentOthersNeedStaysUnlessTwoOfItsKindArePresent)
{
    GameObject& viewer = Make("Viewer");
    Component* camera = AddComponent<Camera>(viewer);
    AddComponent<GUILayer>(viewer);
    std::string error;
    // GUILayer needs a Camera and this is the only one, so removal is refused and the reason goes
    // to the string. DestroyObjectChecked logs the same text.
    EXPECT_FALSE(CanRemoveComponent(*camera, &error));
    EXPECT_EQ(error, "Can't remove Camera because GUILayer depends on it");
    {
        ConsoleCapture console;
        DestroyObjectChecked(camera);
        EXPECT_EQ(console.CountOf("Can't remove Camera because GUILayer depends on it"), 1u);
    }
    EXPECT_EQ(viewer.FindComponentExact(Camera::kClassID), camera);

    // A second camera (made past the rules) lets either go.
    Component* second =
        static_cast<Component*>(Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // Attached directly, because the test wants two cameras whatever the usual way of adding would
    // allow.
    viewer.AddComponentInternal(second);
    // With two cameras the dependency is still met after removing one. The string is emptied on
    // success, so the earlier message does not linger.
    EXPECT_TRUE(CanRemoveComponent(*camera, &error));
    EXPECT_EQ(error, "");
    // The ID is taken beforehand because the pointer may not be used once the camera is destroyed.
    const int cameraID = camera->GetInstanceID();
    DestroyObjectChecked(camera);
    EXPECT_FALSE(IsAlive(cameraID));
    EXPECT_EQ(viewer.FindComponentExact(Camera::kClassID), second);
}

TEST_F(ObjectDestructionTest, RefusedDestructionsLogAndLeaveTheObject)
{
    GameObject& holder = Make("Holder");
    Component* probe = AddComponent<Probe>(holder);
    const struct
    {
        Object* object;
        bool disableImmediate;
        const char* message;
    } cases[] = {
        {holder.GetTransform(), false,
         "Can't destroy Transform component of 'Holder'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the transform component is not allowed."},
        {probe, true,
         "Destroying components immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead."},
        {&holder, true,
         "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead."},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        // Switched on only around the one call. Left on, it would make later destructions fail
        // with the wrong message.
        SetDisableImmediateDestruction(c.disableImmediate);
        DestroyObjectChecked(c.object);
        SetDisableImmediateDestruction(false);
        EXPECT_EQ(console.CountOf(c.message), 1u) << c.message;
    }
    // Transform and probe are both still attached after the three refusals.
    EXPECT_EQ(holder.GetComponentCount(), 2u);
    EXPECT_TRUE(IsAlive(holder.GetInstanceID()));

    AssetBundle* bundle = NewObject<AssetBundle>();
    ConsoleCapture console;
    // Refused although immediate destruction is allowed again: for an asset bundle the type alone
    // decides.
    DestroyObjectChecked(bundle);
    EXPECT_EQ(console.CountOf("Destroying AssetBundle directly is not permitted."), 1u);
    EXPECT_TRUE(IsAlive(bundle->GetInstanceID()));
}

TEST_F(ObjectDestructionTest, AHierarchyGoesInBatchesOfAtMost256ChildrenFirst)
{
    // 150 game objects with a transform each: 300 objects.
    GameObject& root = Make("Root");
    GameObject* parent = &root;
    std::vector<int> ids{root.GetInstanceID(), root.GetTransform()->GetInstanceID()};
    // Even children hang from the root and odd ones from the child made just before, so the tree
    // has branches at two depths. Number 3 goes under 2, for example, and 4 under the root again.
    for (int i = 1; i < 150; ++i)
    {
        GameObject& child = Make("Child", i % 2 == 0 ? &root : parent);
        parent = &child;
        ids.push_back(child.GetInstanceID());
    }
    GameObject& outside = Make("Outside");
    // Puts the root below an object that survives, whose child list must then lose its entry for
    // the root.
    TransformOf(root).SetParent(outside.GetTransform());

    DestroyObjectChecked(&root);
    // 300 objects fill one batch of 256 and leave 44 for the next.
    EXPECT_EQ(batches, (std::vector<uint32_t>{256, 44}));
    for (int id : ids)
        EXPECT_FALSE(IsAlive(id));
    EXPECT_EQ(TransformOf(outside).GetChildrenCount(), 0u);
}

// Loaded data can give a game object a second transform holding the
// children, or list a transform no game object holds. Nothing that
// survives may keep the address of a destroyed transform.
TEST_F(ObjectDestructionTest, DamagedLinksDoNotOutliveTheHierarchy)
{
    GameObject& root = Make("Root");
    Transform* second = NewObject<Transform>();
    second->Reset();
    root.AddComponentInternal(second);
    GameObject& left = Make("Left");
    // Left hangs from the second transform, which the game object's own GetTransform does not
    // return. It is destroyed only if the walk follows each transform component of the root.
    TransformOf(left).SetParent(second);
    const int leftID = left.GetInstanceID();
    const int leftTransformID = left.GetTransform()->GetInstanceID();

    Transform* loose = NewObject<Transform>();
    loose->Reset();
    // Puts a transform without a game object into the root's child list. It is not destroyed with
    // the hierarchy, so its parent link has to be cleared instead, and one message says so.
    root.GetTransform()->AppendClonedChild(*loose);

    ConsoleCapture console;
    DestroyObjectChecked(&root);
    EXPECT_FALSE(IsAlive(leftID)) << "children of the second transform go with it";
    EXPECT_FALSE(IsAlive(leftTransformID));
    ASSERT_TRUE(IsAlive(loose->GetInstanceID()));
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(console.CountOf("Transform is not destroyed with its parent's hierarchy"), 1u);
}

// Damaged data can leave a child naming a father that does not list it;
// destroying the father then leaves the child's link pointing at freed
// memory. Nothing may follow it: the instance-ID map tells it is gone.
TEST_F(ObjectDestructionTest, AFatherDestroyedOnItsOwnIsNeverReadAgain)
{
    GameObject& parent = Make("Parent");
    GameObject& first = Make("First", &parent);
    GameObject& second = Make("Second", &parent);
    // Removes the children from the parent's list only. They still name the parent, so the link
    // now exists on one side.
    for (GameObject* child : {&first, &second})
        TransformOf(parent).EraseChild(child->GetTransform());
    const int firstID = first.GetInstanceID();
    Transform& secondTransform = TransformOf(second);

    // The walk goes by child lists, so it does not find these two and they outlive their parent.
    DestroyObjectChecked(&parent);
    ASSERT_TRUE(IsAlive(firstID));
    // Destroying a child normally involves its parent, so this would be the first place to read
    // the freed transform.
    DestroyObjectChecked(&first);
    EXPECT_FALSE(IsAlive(firstID));
    // Checked first because GetLiveParent compares with the live objects. By the next line the
    // stored pointer is null too, and the transform counts as its own root.
    EXPECT_EQ(secondTransform.GetLiveParent(), nullptr);
    EXPECT_EQ(secondTransform.GetParent(), nullptr) << "the dead link is dropped";
    EXPECT_EQ(secondTransform.GetRoot(), &secondTransform);
}

// Child lists from data can loop back up the hierarchy.
TEST_F(ObjectDestructionTest, ALoopOfChildListsEnds)
{
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root);
    // Makes the root a child of its own child. Following the lists blindly would go round for
    // ever, or gather the root twice.
    TransformOf(child).AppendClonedChild(TransformOf(root));
    const int rootID = root.GetInstanceID();
    const int childID = child.GetInstanceID();

    ConsoleCapture console;
    DestroyObjectChecked(&root);
    EXPECT_FALSE(IsAlive(rootID));
    EXPECT_FALSE(IsAlive(childID));
}

TEST_F(ObjectDestructionTest, DestructorsRunOnTheBatchThreadAndTouchNoSharedState)
{
    s_MainThread = std::this_thread::get_id();
    s_Destroyed = 0;
    // The set of extra classes is fixed when the engine starts, so adding Tracked means stopping
    // it and starting again with the longer list.
    StopObjectEngine();
    std::vector<ExtraClass> classes = LifetimeTestClasses();
    classes.push_back(ClassOf<Tracked>());
    StartObjectEngine(classes);
    StartBatchDeleteThread();

    // Destroyed while enabled and active: its game object is in the active
    // list and the behaviour registered.
    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i)
    {
        // The children have no Tracked behaviour, so the expected number of destructor calls is
        // one per round, 40.
        GameObject& gameObject = Make("Doomed");
        AddComponent<Tracked>(gameObject);
        Make("Child", &gameObject);
        DestroyObjectChecked(&gameObject);
    }
    // Stopping comes before the checks: only then is all queued work done and the counter final.
    StopBatchDeleteThread();
    EXPECT_EQ(s_Destroyed.load(), kCount);
    EXPECT_FALSE(s_DestroyedOnMainThread.load());
    const GameObjectListNode* head = GetActiveGameObjectList(false);
    // The list is circular and starts at a head node that is no game object, so a head pointing to
    // itself means an empty list.
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->next, head) << "no destroyed game object is left in the active list";
}

// Told it is removed, it destroys another hierarchy: a destruction inside
// the walk of another.
class Destroyer : public Behaviour
{
    ORVEX_OBJECT_CLASS(Destroyer, Behaviour, 321)
public:
    LIFETIME_TEST_JOINS_NO_MANAGER()
    void WillDestroyComponent() override
    {
        // Clears the target before destroying it, so a further call, even one from inside the
        // destruction, finds null and does nothing.
        if (GameObject* target = std::exchange(m_Target, nullptr))
            DestroyObjectChecked(target);
    }
    GameObject* m_Target = nullptr;
};

TEST_F(ObjectDestructionTest, AHierarchyDestroyedWhileAnotherIsPreparedGoesWholeAndSoDoesTheOther)
{
    StopObjectEngine();
    std::vector<ExtraClass> classes = LifetimeTestClasses();
    classes.push_back(ClassOf<Destroyer>());
    StartObjectEngine(classes);
    StartBatchDeleteThread();

    // A root and its children, each with a transform; their IDs go to ids.
    auto makeTree = [this](const char* name, int children, std::vector<int>& ids)
    {
        GameObject& root = Make(name);
        std::vector<GameObject*> made{&root};
        for (int i = 0; i < children; ++i)
            made.push_back(&Make("Child", &root));
        // Each game object brings its transform, so a tree with n children has 2 * (n + 1)
        // objects.
        for (GameObject* gameObject : made)
        {
            ids.push_back(gameObject->GetInstanceID());
            ids.push_back(gameObject->GetTransform()->GetInstanceID());
        }
        return &root;
    };
    std::vector<int> ids;
    GameObject* other = makeTree("Other", 10, ids);
    GameObject* outer = makeTree("Outer", 20, ids);
    // The destroyer sits on the first child, so the outer walk has the
    // root and the other children still to go when it runs.
    GameObject* first = TransformOf(*outer).GetChild(0)->GetGameObjectPtr();
    // Other is not part of the outer tree, so only this pointer leads to it. It is destroyed when
    // the outer walk reaches the first child.
    AddComponent<Destroyer>(*first)->m_Target = other;

    // The other tree has 11 game objects and 11 transforms, 22 in all. The outer one has 21 of
    // each plus the destroyer, 43. If the inner walk disturbed the outer one's lists, the objects
    // would be divided differently.
    DestroyObjectChecked(outer);
    // The other goes first, from inside; then the outer, destroyer included.
    EXPECT_EQ(batches, (std::vector<uint32_t>{22, 43}));
    // Again afterwards: the kept lists hold nothing of either.
    std::vector<int> later;
    // A root and 2 children with their transforms are 6 objects. A larger batch would mean that
    // entries had been left over from the two earlier walks.
    DestroyObjectChecked(makeTree("Later", 2, later));
    EXPECT_EQ(batches.back(), 6u);
    StopBatchDeleteThread();
    for (int id : ids)
        EXPECT_FALSE(IsAlive(id));
    for (int id : later)
        EXPECT_FALSE(IsAlive(id));
}

TEST_F(ObjectDestructionTest, PathsDescriptionsAndSearches)
{
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root);
    Component* box = AddComponent<BoxCollider>(child);
    AddComponent<BoxCollider>(root);
    // For a component the path is that of its game object. An object outside any hierarchy, such
    // as the material, has an empty path.
    EXPECT_EQ(GetHierarchyPath(box), "Root/Child");
    EXPECT_EQ(DescribeHierarchyPath(&child), "Scene hierarchy path \"Root/Child\"");
    EXPECT_EQ(GetHierarchyPath(NewObject<Material>()), "");
    EXPECT_EQ(DescribeHierarchyPath(nullptr), "");
    EXPECT_EQ(GetObjectDescription(&child), "Child (OrvexEngine.GameObject)");
    EXPECT_EQ(GetObjectDescription(nullptr), "null");

    // This search wants the exact class, so asking for Collider does not find a BoxCollider.
    // CollectComponentsInChildren below does accept derived classes.
    EXPECT_EQ(FindComponentInSelfOrParents(child, BoxCollider::kClassID), box);
    EXPECT_EQ(FindComponentInSelfOrParents(child, Collider::kClassID), nullptr) << "exact class only";
    dynamic_array<Component*> found;
    CollectComponentsInChildren(root, false, Collider::kClassID, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1], box) << "parent before child";
    // The false passed to the search leaves out inactive objects, so only the root's collider
    // remains.
    child.SetActive(false);
    found.clear();
    CollectComponentsInChildren(root, false, Collider::kClassID, found);
    EXPECT_EQ(found.size(), 1u);

    GameObject& viewer = Make("Viewer");
    Camera* camera = AddComponent<Camera>(viewer);
    EXPECT_EQ(FindMainCamera(), nullptr);
    // Tag 5 is "MainCamera". A camera is found only while it is enabled and its object carries
    // that tag.
    viewer.SetTag(5);
    EXPECT_EQ(FindMainCamera(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr);
}

// Script classes as the fake bridge below answers them: Derived derives
// from Base, Other stands alone (without a namespace); a behaviour not in
// the map has no script object.
char s_Base, s_Derived, s_Other;
// The addresses of three chars serve as class pointers. They are only compared and never read
// through, so no real class object is needed.
ZelkorClass* const kBase = reinterpret_cast<ZelkorClass*>(&s_Base);
ZelkorClass* const kDerived = reinterpret_cast<ZelkorClass*>(&s_Derived);
ZelkorClass* const kOther = reinterpret_cast<ZelkorClass*>(&s_Other);
// Filled by the test and read by the hook below. It holds raw pointers to behaviours, so it is
// cleared when the test is done with them.
std::map<Object*, ZelkorClass*> s_ScriptClasses;

void InstallFakeScriptClasses()
{
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.behaviourScriptClass = [](Object* behaviour) -> ZelkorClass*
    {
        const auto found = s_ScriptClasses.find(behaviour);
        return found != s_ScriptClasses.end() ? found->second : nullptr;
    };
    // A class counts as derived from itself, so a search for exactly the attached class succeeds
    // as well.
    hooks.classDerivesFrom = [](ZelkorClass* klass, ZelkorClass* base)
    { return klass == base || (klass == kDerived && base == kBase); };
    // Only a full name gets the "Game." prefix. Other returns before that, and an unknown class
    // gives an empty name.
    hooks.scriptClassName = [](ZelkorClass* klass, bool fullName) -> std::string
    {
        if (klass == kOther)
            return "Other";
        const char* name = klass == kBase ? "Base" : klass == kDerived ? "Derived" : nullptr;
        return name == nullptr ? "" : fullName ? std::string("Game.") + name : name;
    };
}

TEST_F(ObjectDestructionTest, ScriptBehavioursAreFoundAndDescribedByTheirScriptClass)
{
    GameObject& holder = Make("Holder");
    Component* camera = AddComponent<Camera>(holder);
    ZelkorBehaviour* other = AddComponent<ZelkorBehaviour>(holder);
    ZelkorBehaviour* derived = AddComponent<ZelkorBehaviour>(holder);
    ZelkorBehaviour* missing = AddComponent<ZelkorBehaviour>(holder);
    // The behaviour called missing is left out of the map on purpose and so has no script class.
    s_ScriptClasses = {{other, kOther}, {derived, kDerived}};
    InstallFakeScriptClasses();

    // The first match in component order wins. For script behaviours a null class, or one that
    // nothing derives from, finds nothing. With the plain Behaviour class the camera comes first
    // and matches, because the script class is not applied to it.
    const struct
    {
        int classID;
        ZelkorClass* script;
        Component* found;
    } searches[] = {
        {ZelkorBehaviour::kClassID, kBase, derived}, // a derived script class counts
        {ZelkorBehaviour::kClassID, kDerived, derived},
        {ZelkorBehaviour::kClassID, kOther, other},
        {ZelkorBehaviour::kClassID, nullptr, nullptr},
        {ZelkorBehaviour::kClassID, reinterpret_cast<ZelkorClass*>(&holder), nullptr},
        {kClassIDBehaviour, kDerived, camera}, // the script only narrows script behaviours
    };
    for (const auto& s : searches)
        EXPECT_EQ(FindComponentWithScriptClass(holder, s.classID, s.script), s.found);

    EXPECT_EQ(GetObjectDescription(derived), "Holder (Game.Derived)");
    EXPECT_EQ(GetObjectDescription(other), "Holder (Other)") << "no namespace";
    EXPECT_EQ(GetObjectDescription(missing), "Holder (OrvexEngine.ZelkorBehaviour)") << "no script object";
    EXPECT_EQ(GetObjectDescription(camera), "Holder (OrvexEngine.Camera)");

    // Without the script bridge nothing has a script class.
    ResetScriptBridgeHooks();
    s_ScriptClasses.clear();
    // With the hooks reset no script class can be established, so the search fails and the
    // description falls back to the engine's own class name.
    EXPECT_EQ(FindComponentWithScriptClass(holder, ZelkorBehaviour::kClassID, kBase), nullptr);
    EXPECT_EQ(GetObjectDescription(derived), "Holder (OrvexEngine.ZelkorBehaviour)");
}

// What the script bridge raises, as a C++ exception; script strings are
// plain C strings here.
struct Raised
{
    std::string kind;
    std::string message;
};

TEST_F(ObjectDestructionTest, ScriptTagNamesResolveOrRaise)
{
    // The names are looked up in the tag manager, so one has to be registered before the first
    // call.
    SetGameManager(kTagManager, CreateGameManager(TagManager::kClassID));
    ASSERT_NE(GetTagManager(), nullptr);
    // Disguises a C string as a script string. The conversion hook casts it back, so these
    // pointers are valid only while that hook is installed.
    const auto script = [](const char* text) { return reinterpret_cast<ScriptingStringPtr>(const_cast<char*>(text)); };

    // Without the bridge the refusal is logged and answered with -1.
    {
        ConsoleCapture console;
        EXPECT_EQ(ScriptStringToTag(nullptr), -1);
        EXPECT_EQ(console.CountOf("Tag: tag name is null."), 1u);
    }

    // The raising hooks throw, so a refusal leaves ScriptStringToTag by exception and no tag is
    // returned.
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.scriptStringToUtf8 = [](ScriptingStringPtr string) { return std::string(reinterpret_cast<char*>(string)); };
    hooks.raiseNullReferenceException = [](const char* message) { throw Raised{"null", message}; };
    hooks.raiseEngineException = [](const char* message) { throw Raised{"engine", message}; };
    EXPECT_EQ(ScriptStringToTag(script("Untagged")), 0);
    EXPECT_EQ(ScriptStringToTag(script("MainCamera")), 5);
    EXPECT_EQ(ScriptStringToTag(script("Player")), 6);
    const struct
    {
        ScriptingStringPtr name;
        const char* kind;
        const char* message;
    } refused[] = {
        {nullptr, "null", "Tag: tag name is null."},
        {script("Nothing"), "engine", "Tag: Nothing is not defined."},
        {script(""), "engine", "Tag:  is not defined."},
    };
    for (const auto& r : refused)
    {
        try
        {
            ScriptStringToTag(r.name);
            // Reached only if nothing was raised, since the throw skips it.
            ADD_FAILURE() << r.message;
        }
        catch (const Raised& raised)
        {
            EXPECT_EQ(raised.kind, r.kind);
            EXPECT_EQ(raised.message, r.message);
        }
    }
    // The hooks are global, so they are put back for the tests that follow.
    ResetScriptBridgeHooks();
}

TEST_F(ObjectDestructionTest, DontDestroyOnLoadAppendsToTheSceneRegistrysList)
{
    GameObject& kept = Make("Kept");
    MarkDontDestroyOnLoad(&kept); // no registry yet: nothing
    CreateSceneRegistry();
    MarkDontDestroyOnLoad(&kept);
    MarkDontDestroyOnLoad(nullptr);
    // Marking the same object again appends it again, so the list holds its ID twice. The null in
    // between and the call made before the registry existed add nothing.
    MarkDontDestroyOnLoad(&kept);
    // A reference into the registry, so it has to be compared before the registry is destroyed.
    const dynamic_array<int>& list = GetSceneRegistry()->GetPendingRoots();
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()),
              (std::vector<int>{kept.GetInstanceID(), kept.GetInstanceID()}));
    DestroySceneRegistry();
}
} // namespace
