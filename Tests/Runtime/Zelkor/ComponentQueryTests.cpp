/*
 * Checks that components are found alike by the general query, the fast path natives and the
 * script-side methods, and covers the game object natives and the queue that carries messages to
 * scripts. The fixture builds a query, runs it and turns the script objects that come back into
 * engine pointers, so results compare directly with what a test added. Fast path natives get the
 * address of the second word of a two-word cell and leave their answer in the first. The message
 * tests read delivered calls from the journal.
 */
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Zelkor/ComponentQueries.h"
#include "Runtime/Zelkor/GameObjectBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "Tests/Runtime/Zelkor/MessageScripts.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>
#include <thread>

using namespace scriptmanagertest;

namespace
{
ScriptingObjectPtr TypeOf(ScriptingClassPtr klass)
{
    return ToScripting(reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(klass))));
}

// F must be the native's exact signature, because the cast checks nothing.
template <class F> F* Native(const char* name)
{
    const void* function = zelkor_resolve_icall(name);
    // ASSERT macros need a function that returns void, so a name that does not resolve is only
    // recorded here and the caller gets a null pointer.
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<F*>(function);
}

std::string MessageOf(System::Exception* exception)
{
    return exception->get_Message()->ToUtf8();
}

// A List`1's items array, size and version.
struct ListState
{
    ZelkorArray* items = nullptr;
    int32_t size = 0;
    int32_t version = 0;
};
// Reads the list's private fields by name from its runtime class, so one function serves lists of
// different element types. Comparing items tells a kept array from a replaced one, and version
// shows how many changes were counted.
ListState StateOf(System::Object* list)
{
    ListState state;
    ZelkorClass* klass = zelkor_object_get_class(list);
    zelkor_field_get_value(list, zelkor_class_get_field_from_name(klass, "_items"), &state.items);
    zelkor_field_get_value(list, zelkor_class_get_field_from_name(klass, "_size"), &state.size);
    zelkor_field_get_value(list, zelkor_class_get_field_from_name(klass, "_version"), &state.version);
    return state;
}

void SetParent(GameObject& child, GameObject& parent)
{
    child.GetTransform()->SetParent(parent.GetTransform());
}

class ComponentQueryTest : public ScriptManagerTest
{
protected:
    // For array queries only: with single set the call returns one component, and with list set it
    // returns null. A null array comes back as an empty vector, so the two cannot be told apart
    // here.
    std::vector<Object*> Query(ComponentQuery query)
    {
        auto* array = reinterpret_cast<System::ArrayBase*>(ToZelkor(GetComponentsByScriptType(query)));
        std::vector<Object*> found;
        for (intptr_t i = 0; array && i < ScriptingArrayLength(array); ++i)
            found.push_back(ScriptingObjectGetCachedPtr(
                *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, i, sizeof(void*)))));
        return found;
    }
    // Sets the object and type alone. The other fields keep their defaults, under which inactive
    // objects count and the result is an array.
    ComponentQuery On(GameObject& gameObject, ScriptingClassPtr klass)
    {
        ComponentQuery query;
        query.gameObject = &gameObject;
        query.type = TypeOf(klass);
        return query;
    }
};
} // namespace

TEST_F(ComponentQueryTest, ScriptAndEngineBaseClassesMatchWhatDerivesFromThem)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* base = AddScript(*gameObject, "Lifecycle");
    PlainBehaviour* plain = objecttest::AddComponent<PlainBehaviour>(*gameObject);
    ZelkorBehaviour* derived = AddScript(*gameObject, "DerivedLifecycle");
    Object* transform = gameObject->GetTransform();

    // Expected results stand in the order of addition, with the transform first because the game
    // object came with it. The plain behaviour has no script, so it shows under Behaviour and
    // Component but not under ZelkorBehaviour.
    const struct
    {
        ScriptingClassPtr klass;
        std::vector<Object*> expected;
    } cases[] = {
        {TestClass("Lifecycle"), {base, derived}},
        {TestClass("DerivedLifecycle"), {derived}},
        {TestClass("Relay"), {}},
        {EngineScriptClass("Behaviour"), {base, plain, derived}},
        {EngineScriptClass("ZelkorBehaviour"), {base, derived}},
        {EngineScriptClass("Component"), {transform, base, plain, derived}},
    };
    // Each row is asked three ways. For Lifecycle the full result is base, then derived, so single
    // and the fast path must both give base; for Relay it is empty and both must give null.
    for (const auto& entry : cases)
    {
        const std::string name = ScriptingClassGetName(entry.klass);
        ComponentQuery query = On(*gameObject, entry.klass);
        EXPECT_EQ(Query(query), entry.expected) << name;
        query.single = true;
        Object* first = ScriptingObjectGetCachedPtr(GetComponentsByScriptType(query));
        EXPECT_EQ(first, entry.expected.empty() ? nullptr : entry.expected.front()) << name;
        Object* fast = ScriptingObjectGetCachedPtr(GetComponentFastPath(*gameObject, query.type));
        EXPECT_EQ(fast, first) << name;
    }

    ComponentQuery nullType = On(*gameObject, TestClass("Lifecycle"));
    nullType.type = nullptr;
    try
    {
        GetComponentsByScriptType(nullType);
        FAIL();
    }
    catch (const zelkor::Thrown<System::ArgumentException>& raised)
    {
        EXPECT_EQ(MessageOf(raised.Exception()), "Type cannot be null.");
    }
    EXPECT_THROW(GetComponentFastPath(*gameObject, nullptr), zelkor::Thrown<System::ArgumentException>);
}

TEST_F(ComponentQueryTest, FastPathCallsAnswerAsTheGeneralQueryOnEveryPathAndAfterARefill)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* script = AddScript(*gameObject, "Lifecycle");
    GameObject* other = objecttest::NewGameObject("Other");
    PlainBehaviour* plain = objecttest::AddComponent<PlainBehaviour>(*other); // no script object yet
    // Precondition for the Behaviour lookup on other below, which has to make the script object
    // itself.
    ASSERT_EQ(plain->GetCachedScriptingObject(), nullptr);
    using FastPath = ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, void*);
    FastPath* onGameObject = Native<FastPath>("OrvexEngine.GameObject::GetComponentFastPath");
    FastPath* onComponent = Native<FastPath>("OrvexEngine.Component::GetComponentFastPath");

    // Both calls from both ends of each object, against the general query; the
    // result word always holds what the call returns.
    auto expectFound = [&](GameObject& where, ScriptingClassPtr klass, Object* expected)
    {
        // The general query sets the standard first. A failed ASSERT leaves just this lambda, so
        // later expectFound calls still run.
        ComponentQuery query = On(where, klass);
        query.single = true;
        ASSERT_EQ(ScriptingObjectGetCachedPtr(GetComponentsByScriptType(query)), expected);
        const std::pair<FastPath*, ScriptingObjectPtr> calls[] = {
            {onGameObject, GetOrCreateScriptObject(&where)},
            {onComponent, GetOrCreateScriptObject(where.GetTransform())}};
        for (const auto& [call, self] : calls)
        {
            // The first word starts as 1, so a call that never wrote it could not pass for one
            // that answered null. The native is handed the second word's address and writes the
            // word before it.
            void* cell[2] = {reinterpret_cast<void*>(1), nullptr};
            ScriptingObjectPtr found = call(self, query.type, &cell[1]);
            EXPECT_EQ(ScriptingObjectGetCachedPtr(found), expected) << ScriptingClassGetName(klass);
            EXPECT_EQ(cell[0], found) << ScriptingClassGetName(klass);
        }
    };
    expectFound(*gameObject, EngineScriptClass("Transform"), gameObject->GetTransform()); // kept answer
    expectFound(*gameObject, EngineScriptClass("Component"), gameObject->GetTransform()); // a base
    expectFound(*gameObject, TestClass("Lifecycle"), script);                             // a script class
    expectFound(*gameObject, TestClass("Relay"), nullptr);
    expectFound(*other, EngineScriptClass("Behaviour"), plain); // its script object made on the way
    EXPECT_NE(plain->GetCachedScriptingObject(), nullptr);

    // A null type or an object that is no type is refused, the word left null.
    ScriptingObjectPtr self = GetOrCreateScriptObject(gameObject);
    // The string is a live object but not a type, and must fail with the same message as null.
    for (ScriptingObjectPtr notAType :
         {ScriptingObjectPtr(nullptr), ToScripting(reinterpret_cast<ZelkorObject*>(ScriptingStringNew("Transform")))})
    {
        void* cell[2] = {reinterpret_cast<void*>(1), nullptr};
        try
        {
            onGameObject(self, notAType, &cell[1]);
            FAIL();
        }
        catch (const zelkor::Thrown<System::ArgumentException>& raised)
        {
            EXPECT_EQ(MessageOf(raised.Exception()), "Type cannot be null.");
        }
        EXPECT_EQ(cell[0], nullptr);
    }

    // A kept answer of an older generation is never used, even one the new
    // tables would accept: class 341 shows as Behaviour too, and is found
    // after the script's behaviour on this object.
    ASSERT_NE(objecttest::AddComponent<PlainBehaviour>(*gameObject), nullptr);
    ScriptingClassPtr behaviourClass = EngineScriptClass("Behaviour");
    ASSERT_EQ(manager->ScriptClassForClassID(PlainBehaviour::kClassID), behaviourClass);
    // Leaves a current answer in the class's engine word. The script was added before the plain
    // behaviour, so it is the one found.
    expectFound(*gameObject, behaviourClass, script);
    const uint64_t kept = zelkor_class_get_engine_word(behaviourClass);
    {
        ConsoleCapture quiet;
        manager->FillCommonScriptTable(); // a new generation, the same tables
    }
    // Builds a tempting wrong answer: the upper half stays as read before the refill, the low half
    // becomes PlainBehaviour's class ID. Using it would lead to the plain behaviour added last,
    // while the right answer is still script.
    zelkor_class_set_engine_word(behaviourClass, (kept & ~uint64_t(0xffffffffu)) | uint32_t(PlainBehaviour::kClassID));
    expectFound(*gameObject, behaviourClass, script);
}

// A search that found nothing is answered from memory until a component
// list is written: each change below must show at the very next call, from
// the game object and from its transform alike.
TEST_F(ComponentQueryTest, FastPathCallsFindWhatArrivesAfterTheyFoundNothing)
{
    using FastPath = ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, void*);
    FastPath* onGameObject = Native<FastPath>("OrvexEngine.GameObject::GetComponentFastPath");
    FastPath* onComponent = Native<FastPath>("OrvexEngine.Component::GetComponentFastPath");
    // Asks twice through both natives, four calls per step, and each call must fill the result
    // word.
    auto askBoth = [&](GameObject& where, ScriptingClassPtr klass, Object* expected, const char* step)
    {
        for (int round = 0; round < 2; ++round) // the second answers from memory when nothing was found
            for (FastPath* call : {onGameObject, onComponent})
            {
                ScriptingObjectPtr self = call == onGameObject ? GetOrCreateScriptObject(&where)
                                                               : GetOrCreateScriptObject(where.GetTransform());
                void* cell[2] = {reinterpret_cast<void*>(1), nullptr};
                ScriptingObjectPtr found = call(self, TypeOf(klass), &cell[1]);
                EXPECT_EQ(ScriptingObjectGetCachedPtr(found), expected) << step;
                EXPECT_EQ(cell[0], found) << step;
            }
    };
    ScriptingClassPtr behaviourClass = EngineScriptClass("Behaviour");
    ScriptingClassPtr relayClass = TestClass("Relay");

    // Added through the engine, by script type, and written into the list.
    GameObject* gameObject = objecttest::NewGameObject("Button");
    // This miss has to come first; without it the next step would not show that a remembered miss
    // is dropped.
    askBoth(*gameObject, behaviourClass, nullptr, "before any behaviour");
    PlainBehaviour* plain = objecttest::AddComponent<PlainBehaviour>(*gameObject);
    askBoth(*gameObject, behaviourClass, plain, "a behaviour added");
    askBoth(*gameObject, relayClass, nullptr, "before the script");
    ZelkorBehaviour* relay = AddScript(*gameObject, "Relay");
    askBoth(*gameObject, relayClass, relay, "the script added");

    GameObject* listed = objecttest::NewGameObject("Listed");
    askBoth(*listed, behaviourClass, nullptr, "before the list is written");
    PlainBehaviour* loose = objecttest::AddComponent<PlainBehaviour>(*objecttest::NewGameObject("Elsewhere"));
    // Writes the container itself instead of going through AddComponentInternal, so the memory has
    // to notice the write and not just the usual way of adding.
    listed->GetComponentContainer().push_back(GameObject::ComponentPair{PlainBehaviour::kClassID, loose});
    askBoth(*listed, behaviourClass, loose, "an entry written into the list");

    // Removed, then back: the miss after the removal does not outlive the return.
    GameObject* removing = objecttest::NewGameObject("Removing");
    PlainBehaviour* leaving = objecttest::AddComponent<PlainBehaviour>(*removing);
    // Takes the component off the list without destroying it, so the same pointer can be added
    // again below.
    removing->RemoveComponentAtIndex(uint32_t(removing->GetComponentIndex(leaving)));
    askBoth(*removing, behaviourClass, nullptr, "the behaviour removed");
    removing->AddComponentInternal(leaving);
    askBoth(*removing, behaviourClass, leaving, "the behaviour back");

    // A behaviour without its script object is not found by script class
    // until it gains one.
    GameObject* bare = objecttest::NewGameObject("Bare");
    ZelkorBehaviour* later = objecttest::AddComponent<ZelkorBehaviour>(*bare);
    ASSERT_EQ(later->GetInstance(), nullptr);
    askBoth(*bare, relayClass, nullptr, "no script object yet");
    // No component is added here, so a remembered miss must also fall when a behaviour already in
    // the list gains its instance.
    later->SetScriptClass(relayClass);
    ASSERT_NE(later->GetInstance(), nullptr);
    askBoth(*bare, relayClass, later, "the script object made");
}

TEST_F(ComponentQueryTest, WalksChildrenDepthFirstAndParentsUpwardSkippingInactiveObjects)
{
    // Root holds Left and Right, and LeftChild sits under Left. Every object gets a script, so a
    // result spells out the path walked.
    GameObject* root = objecttest::NewGameObject("Root");
    GameObject* left = objecttest::NewGameObject("Left");
    GameObject* leftChild = objecttest::NewGameObject("LeftChild");
    GameObject* right = objecttest::NewGameObject("Right");
    SetParent(*left, *root);
    SetParent(*leftChild, *left);
    SetParent(*right, *root);
    ZelkorBehaviour* onRoot = AddScript(*root, "Lifecycle");
    ZelkorBehaviour* onLeft = AddScript(*left, "Lifecycle");
    ZelkorBehaviour* onLeftChild = AddScript(*leftChild, "Lifecycle");
    ZelkorBehaviour* onRight = AddScript(*right, "Lifecycle");
    left->SetActive(false); // LeftChild stays active itself

    ComponentQuery down = On(*root, TestClass("Lifecycle"));
    down.recursive = true;
    // Inactive objects are included by default. LeftChild comes before Right because a branch is
    // finished before the next sibling starts.
    EXPECT_EQ(Query(down), (std::vector<Object*>{onRoot, onLeft, onLeftChild, onRight}));
    down.includeInactive = false;
    // Left drops out as inactive and takes LeftChild with it, although LeftChild's own flag is
    // still set.
    EXPECT_EQ(Query(down), (std::vector<Object*>{onRoot, onRight}));

    ComponentQuery up = On(*leftChild, TestClass("Lifecycle"));
    up.recursive = true;
    up.upwards = true;
    EXPECT_EQ(Query(up), (std::vector<Object*>{onLeftChild, onLeft, onRoot}));
    up.single = true;
    EXPECT_EQ(ScriptingObjectGetCachedPtr(GetComponentsByScriptType(up)), onLeftChild);
    up.single = false;
    // Inactive objects are passed over without ending the walk, so a start on LeftChild still
    // reaches Root.
    up.includeInactive = false;
    EXPECT_EQ(Query(up), (std::vector<Object*>{onRoot})); // Left and all below it are inactive in hierarchy
    up.gameObject = right;
    EXPECT_EQ(Query(up), (std::vector<Object*>{onRight, onRoot}));
}

TEST_F(ComponentQueryTest, ResultListsKeepALongEnoughArrayAndRefuseWhatTheyCannotHold)
{
    using System::Collections::Generic::List;
    GameObject* gameObject = objecttest::NewGameObject("Player");
    for (int i = 0; i < 3; ++i)
        AddScript(*gameObject, "Lifecycle");
    objecttest::AddComponent<PlainBehaviour>(*gameObject);

    // 20 is more room than needed, 3 fits exactly, 1 and 0 are too small. With 20 the items array
    // stays and the count falls from 20 to 3; with 1 a new array of exactly 3 takes its place.
    for (int capacity : {20, 3, 1, 0})
    {
        auto* list = List<OrvexEngine::Component*>::New();
        list->set_Capacity(capacity);
        for (int i = 0; i < capacity; ++i)
            list->Add(nullptr);
        // Taken after the Add calls, because they move the version as well. The whole refill must
        // then count as one change.
        const ListState before = StateOf(list);
        ComponentQuery query = On(*gameObject, TestClass("Lifecycle"));
        query.list = ToScripting(list);
        EXPECT_EQ(GetComponentsByScriptType(query), nullptr);
        EXPECT_EQ(list->get_Count(), 3) << capacity;
        const ListState after = StateOf(list);
        EXPECT_EQ(after.version, before.version + 1) << capacity;
        EXPECT_EQ(after.items == before.items, capacity >= 3) << capacity;
        EXPECT_EQ(list->get_Capacity(), std::max(capacity, 3)) << capacity;
        // Walks the full capacity, past the count: slots 0 to 2 hold components and the rest are
        // null, so with 20 that covers slots 3 to 19.
        for (int i = 0; i < list->get_Capacity(); ++i)
            EXPECT_EQ(*static_cast<void**>(ScriptingArrayElementAddress(after.items, i, sizeof(void*))) == nullptr,
                      i >= 3)
                << capacity << " " << i;
    }

    // A list of scripts cannot take the plain behaviour; nothing changes.
    auto* scripts = List<BridgeTests::Lifecycle*>::New();
    // Matches the three scripts and then the plain behaviour, which was added last. The count and
    // version of 0 checked below show that the refusal leaves no trace of the three that would
    // have fitted.
    ComponentQuery behaviours = On(*gameObject, EngineScriptClass("Behaviour"));
    behaviours.list = ToScripting(scripts);
    EXPECT_THROW(GetComponentsByScriptType(behaviours), zelkor::Thrown<System::ArgumentException>);
    EXPECT_EQ(scripts->get_Count(), 0);
    EXPECT_EQ(StateOf(scripts).version, 0);

    // A Relay is no list at all, and is refused with the same exception type.
    behaviours.list = ToScripting(zelkor::New<BridgeTests::Relay>());
    EXPECT_THROW(GetComponentsByScriptType(behaviours), zelkor::Thrown<System::ArgumentException>);
}

TEST_F(ComponentQueryTest, GameObjectNativesForTagsLayersActivityAndLookup)
{
    // The tag checks below need a tag manager, so it is put in place before any of them runs.
    SetGameManager(kTagManager, CreateGameManager(TagManager::kClassID));
    ASSERT_NE(GetTagManager(), nullptr);
    GameObject* parent = objecttest::NewGameObject("a");
    GameObject* child = objecttest::NewGameObject("b");
    SetParent(*child, *parent);
    ScriptingObjectPtr self = GetOrCreateScriptObject(child);

    auto setLayer = Native<void(ScriptingObjectPtr, int)>("OrvexEngine.GameObject::set_layer");
    auto getLayer = Native<int(ScriptingObjectPtr)>("OrvexEngine.GameObject::get_layer");
    setLayer(self, 9);
    // These are the nearest values outside 0 to 31. Each must log one error and leave the layer at
    // 9.
    for (int bad : {32, -1})
    {
        ConsoleCapture console;
        setLayer(self, bad);
        EXPECT_EQ(
            console.CountOf("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1u);
        EXPECT_EQ(getLayer(self), 9);
    }

    auto compareTag = Native<bool(ScriptingObjectPtr, ScriptingStringPtr)>("OrvexEngine.GameObject::CompareTag");
    auto setTag = Native<void(ScriptingObjectPtr, ScriptingStringPtr)>("OrvexEngine.GameObject::set_tag");
    auto getTag = Native<ScriptingStringPtr(ScriptingObjectPtr)>("OrvexEngine.GameObject::get_tag");
    EXPECT_EQ(ScriptingStringToCpp(getTag(self)), "Untagged");
    setTag(self, ScriptingStringNew("Player"));
    EXPECT_TRUE(compareTag(self, ScriptingStringNew("Player")));
    EXPECT_FALSE(compareTag(self, ScriptingStringNew("Finish")));
    try
    {
        // An undefined tag raises, whereas "Finish" is defined and simply answers false.
        compareTag(self, ScriptingStringNew("x"));
        FAIL();
    }
    catch (const zelkor::Thrown<OrvexEngine::OrvexException>& raised)
    {
        EXPECT_EQ(MessageOf(raised.Exception()), "Tag: x is not defined.");
    }
    // A null tag raises without changing anything, so the tag still reads "Player" afterwards.
    EXPECT_THROW(setTag(self, nullptr), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ(ScriptingStringToCpp(getTag(self)), "Player");
    dynamic_array<GameObject*> players;
    // The engine searches by tag number, while child got its tag by name, so finding it here ties
    // the two together.
    FindGameObjectsWithTag(6, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], child);

    // A component outside any game object has no transform.
    auto transformOf = Native<ScriptingObjectPtr(ScriptingObjectPtr)>("OrvexEngine.Component::get_transform");
    EXPECT_EQ(ScriptingObjectGetCachedPtr(transformOf(GetOrCreateScriptObject(child->GetTransform()))),
              child->GetTransform());
    // Belongs to no game object, so it can have a script object while there is no transform to
    // return.
    PlainBehaviour* loose = objecttest::NewObject<PlainBehaviour>();
    try
    {
        transformOf(GetOrCreateScriptObject(loose));
        FAIL();
    }
    catch (const zelkor::Thrown<OrvexEngine::OrvexException>& raised)
    {
        EXPECT_EQ(MessageOf(raised.Exception()), "The component is not attached to any game object!");
    }

    auto find = Native<ScriptingObjectPtr(ScriptingStringPtr)>("OrvexEngine.GameObject::Find");
    // A bare name matches below the root too, and a slash makes each part a child of the one
    // before. A leading slash ties the first part to a root, so "/b" fails because b sits under a,
    // while "/a/b" works. An empty path or an empty last part finds nothing.
    const struct
    {
        const char* path;
        GameObject* expected;
    } paths[] = {{"b", child},  {"a/b", child},   {"/a/b", child}, {"/b", nullptr},
                 {"a", parent}, {"b/a", nullptr}, {"", nullptr},   {"a/", nullptr}};
    for (const auto& entry : paths)
        EXPECT_EQ(ScriptingObjectGetCachedPtr(find(ScriptingStringNew(entry.path))), entry.expected) << entry.path;
    parent->SetActive(false);
    EXPECT_EQ(find(ScriptingStringNew("a/b")), nullptr); // only active objects are found

    auto fastPath = Native<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, void*)>(
        "OrvexEngine.GameObject::GetComponentFastPath");
    void* cell[2] = {reinterpret_cast<void*>(1), nullptr};
    // A script object with no engine object behind it, the state made is also in until create
    // runs.
    ScriptingObjectPtr dead = ScriptingObjectNew(EngineScriptClass("GameObject"));
    EXPECT_THROW(fastPath(dead, TypeOf(EngineScriptClass("Behaviour")), &cell[1]),
                 zelkor::Thrown<System::NullReferenceException>);
    // The 1 must be gone even when the call raises, or it could be taken for a component.
    EXPECT_EQ(cell[0], nullptr);

    auto create =
        Native<void(ScriptingObjectPtr, ScriptingStringPtr)>("OrvexEngine.GameObject::Internal_CreateGameObject");
    ScriptingObjectPtr made = ScriptingObjectNew(EngineScriptClass("GameObject"));
    create(made, nullptr);
    auto* engine = static_cast<GameObject*>(ScriptingObjectGetCachedPtr(made));
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(engine->GetName(), "New Game Object");
    EXPECT_NE(engine->GetTransform(), nullptr);
}

TEST_F(ComponentQueryTest, QueuedMessagesReachTheirObjectsInOrder)
{
    GameObject* gameObject = objecttest::NewGameObject("Relay");
    AddScript(*gameObject, "Relay")->SetEnabled(false); // disabled scripts still receive
    ConsoleCapture console;
    // Three outcomes in one pass: no such object, no such method, and a delivered call. The first
    // two log a message and must not stop the third.
    PostScriptMessage("Nobody", "Hear", "x");
    PostScriptMessage("Relay", "Missing", "x");
    PostScriptMessage("Relay", "Hear", "again");
    SendMessageQueue::ProcessSendMessageQueue();
    EXPECT_EQ(console.CountOf("SendMessage: object Nobody not found!\n"), 1u);
    EXPECT_EQ(console.CountOf("SendMessage: object Relay does not have receiver for function Missing!\n"), 1u);
    // Nothing in this test posts "later", so it arises while the receiver handles "again". The
    // pending count of 0 shows that one pass leaves nothing behind.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Hear again", "Hear later"}));
    EXPECT_EQ(SendMessageQueue::PendingCount(), 0u);

    Journal().clear();
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kEach; ++i)
                    PostScriptMessage("Relay", "Hear", (std::to_string(t) + " " + std::to_string(i)).c_str());
            });
    for (std::thread& thread : threads)
        thread.join();
    // Runs after the joins, so all 200 messages have been posted by then.
    SendMessageQueue::ProcessSendMessageQueue();
    ASSERT_EQ(Journal().size(), size_t(kThreads * kEach));
    // Threads may interleave freely, so only the order within each thread is checked. next[t] is
    // the index due from thread t: "Hear 2 7" passes only once thread 2 has delivered 0 to 6.
    std::vector<int> next(kThreads, 0);
    for (const std::string& entry : Journal())
    {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(entry.c_str(), "Hear %d %d", &t, &i), 2) << entry;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[size_t(t)]++) << entry;
    }
}

TEST_F(ComponentQueryTest, QueuedValuesBecomeScriptValuesNestedUpToTenDeep)
{
    GameObject* gameObject = objecttest::NewGameObject("Relay");
    AddScript(*gameObject, "Relay");
    auto value = [](int kind)
    {
        // The scalar fields are all filled, so only kind decides what the script gets: 2 shows as
        // the integer, 3 as the real, 4 as the text and 9 as null. Kind 5 takes its content from
        // list.
        ScriptMessageValue v;
        v.kind = kind;
        v.integer = 7;
        v.real = 2.5f;
        v.text = "s";
        return v;
    };
    ScriptMessageValue list = value(5);
    list.list = {value(2), value(3), value(4), value(9)};
    ScriptMessageValue deep = value(2);
    // Each round wraps the number in one more list, so after 11 rounds it sits one level past the
    // ten that are converted.
    for (int i = 0; i < 11; ++i)
    {
        ScriptMessageValue outer = value(5);
        outer.list.push_back(deep);
        deep = outer;
    }
    for (const ScriptMessageValue& v : {list, deep})
        SendMessageQueue::Post(ScriptMessage{"Relay", "Hear", v});
    SendMessageQueue::ProcessSendMessageQueue();
    // Eleven lists deep, the number sits at depth 11 and becomes null.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Hear [i7,f2,s,null]", "Hear [[[[[[[[[[[null]]]]]]]]]]]"}));
}

TEST_F(ComponentQueryTest, ScriptSideSearchesSkipWhatIsInactiveInHierarchy)
{
    using OrvexEngine::GameObject;
    auto* parent = zelkor::New<GameObject>(ZSTR("Parent"));
    auto* made = zelkor::New<GameObject>(static_cast<System::String*>(nullptr));
    // GameObject means the script class inside this test, so the engine class needs the leading
    // colons.
    auto* engineParent = static_cast<::GameObject*>(parent->GetCachedPtr());
    auto* engineChild = static_cast<::GameObject*>(made->GetCachedPtr());
    ASSERT_NE(engineChild, nullptr);
    EXPECT_STREQ(engineChild->GetName(), "New Game Object");
    SetParent(*engineChild, *engineParent);
    ZelkorBehaviour* onChild = AddScript(*engineChild, "Lifecycle");
    System::Type* lifecycle = System::Type::Of<BridgeTests::Lifecycle>();

    // Only the child has a script so far, so a search on the parent alone is empty, while the
    // search through children has to go down to find it.
    EXPECT_EQ(parent->GetComponent<BridgeTests::Lifecycle>(), nullptr);
    EXPECT_EQ(made->GetComponent<BridgeTests::Lifecycle>()->GetCachedPtr(), onChild);
    EXPECT_EQ(parent->GetComponentInChildren(lifecycle)->GetCachedPtr(), onChild);
    ZelkorBehaviour* onParent = AddScript(*engineParent, "Lifecycle");
    EXPECT_EQ(made->GetComponentInParent(lifecycle)->GetCachedPtr(), onChild); // itself first
    // The child's script is left out of the length, since this search does not descend.
    EXPECT_EQ(parent->GetComponents<BridgeTests::Lifecycle>()->Length(), 1);

    // Switching off the parent hides both scripts: made is still active itself but not in the
    // hierarchy, so neither direction finds anything.
    parent->SetActive(false);
    EXPECT_TRUE(made->get_activeSelf());
    EXPECT_FALSE(made->get_activeInHierarchy());
    EXPECT_EQ(parent->GetComponentInChildren(lifecycle), nullptr);
    EXPECT_EQ(made->GetComponentInParent(lifecycle), nullptr);
    parent->SetActive(true);
    // Now only the child is off, so the upward search passes it by and gives the parent's script.
    engineChild->SetActive(false);
    EXPECT_EQ(made->GetComponentInParent(lifecycle)->GetCachedPtr(), onParent);

    // A destroyed component raises and leaves the result cell empty.
    auto* script = reinterpret_cast<OrvexEngine::Component*>(onChild->GetInstance());
    // The script object was fetched beforehand, because onChild must not be used after this. It
    // outlives its engine object, so calls on it can still raise.
    DestroyObjectHighLevel(onChild);
    OrvexEngine::ComponentResultCell cell;
    // The marker's address plays the part of &cell[1] in the tests above, and the answer is read
    // from component.
    EXPECT_THROW(script->GetComponentFastPath(lifecycle, &cell.marker), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ(cell.component, nullptr);
    EXPECT_THROW(script->GetComponent<BridgeTests::Lifecycle>(), zelkor::Thrown<System::NullReferenceException>);
}
