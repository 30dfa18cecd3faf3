/*
 * Tests script events from adding listeners to the order and arguments of the calls they make. An
 * event has two kinds of listeners: persistent ones, stored as data with a target, a method name
 * and an argument mode, and runtime ones, added as callbacks. Persistent entries are turned into
 * calls by name at the first Invoke and stay that way until the event is told to bind again.
 * Listener and Persist build the stored kind, the receivers write to the journal, and the tests
 * compare the journal with the expected lines.
 */
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "Tests/ScriptingAPI/Events/EventTestScripts.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace OrvexEngine::Events;
using EventsTest::Journal;
using EventsTest::MakeLive;
using EventsTest::Receiver;
using Strings = std::vector<std::string>;

namespace
{
// Builds an entry as stored data would hold it. Nothing is checked here: a null target, a missing
// name or an unknown mode is accepted and only matters when the event binds. The argument values
// stay as the constructor left them, for the caller to fill in.
PersistentListener* Listener(OrvexEngine::Object* target, const char* method, ListenerArgumentMode mode,
                             int32_t activation = 2)
{
    auto* listener = zelkor::New<PersistentListener>();
    listener->m_Target = target;
    listener->m_HandlerName = method ? System::String::New(method) : nullptr;
    listener->m_ArgumentMode = mode;
    listener->m_Activation = activation;
    return listener;
}

// Writes straight into the entry list without telling the event, so an event that has already
// bound its listeners does not notice the new entry.
template <class E> void Persist(E* event, PersistentListener* listener)
{
    event->get_persistentListeners()->m_Entries->Add(listener);
}

// Turns the outcome of a call into a string to compare: the short name of the exception's actual
// class, without its namespace, or "(nothing)" when the call returns.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<System::Exception>& thrown)
    {
        return thrown.Exception()->GetType()->get_Name()->ToUtf8();
    }
    return "(nothing)";
}

class ScriptEventTest : public ::testing::Test
{
protected:
    // The journal is shared by the whole process, so each test starts by emptying it.
    void SetUp() override { Journal().clear(); }
};
} // namespace

TEST_F(ScriptEventTest, PersistentListenersRunFirstInListOrderThenRuntimeOnes)
{
    zelkor::New<ScriptEvent<float>>()->Invoke(1.0f); // no listeners: nothing happens
    EXPECT_TRUE(Journal().empty());

    auto* event = zelkor::New<ScriptEvent<float>>();

    Receiver* a = MakeLive<Receiver>("a");
    Receiver* b = MakeLive<Receiver>("b");
    Receiver* c = MakeLive<Receiver>("c");
    // Added before the persistent ones and still expected last. The target b is stored ahead of a,
    // so list order cannot be mistaken for name order.
    event->AddListener(EventCallback<float>::Bind<&Receiver::OnFloat>(c));
    Persist(event, Listener(b, "OnFloat", ListenerArgumentMode::EventDefined));
    Persist(event, Listener(a, "OnVoid", ListenerArgumentMode::Void));
    event->Invoke(0.5f);
    EXPECT_EQ(Journal(), (Strings{"b float 0.500000", "a void", "c float 0.500000"}));

    // Runtime listeners go; persistent ones stay.
    Journal().clear();
    event->ClearRuntimeListeners();
    event->Invoke(2.0f);
    EXPECT_EQ(Journal(), (Strings{"b float 2.000000", "a void"}));
}

TEST_F(ScriptEventTest, RemoveAllListenersDropsTheRuntimeListenersAndKeepsThePersistentOnes)
{
    auto* event = zelkor::New<ScriptEvent<float>>();
    Receiver* a = MakeLive<Receiver>("a");
    Receiver* b = MakeLive<Receiver>("b");
    // The same callback twice, to show that no copy survives the removal.
    event->AddListener(EventCallback<float>::Bind<&Receiver::OnFloat>(a));
    event->AddListener(EventCallback<float>::Bind<&Receiver::OnFloat>(a));
    Persist(event, Listener(b, "OnVoid", ListenerArgumentMode::Void));
    event->RemoveAllListeners();
    event->Invoke(1.0f);
    EXPECT_EQ(Journal(), (Strings{"b void"}));
    // Listeners added afterwards are heard again.
    Journal().clear();
    event->AddListener(EventCallback<float>::Bind<&Receiver::OnFloat>(a));
    event->Invoke(3.0f);
    EXPECT_EQ(Journal(), (Strings{"b void", "a float 3.000000"}));
}

TEST_F(ScriptEventTest, AListenerAddedOrRemovedDuringAnInvokeChangesOnlyTheNextOne)
{
    auto* event = zelkor::New<ScriptEvent<>>();
    Receiver* adder = MakeLive<Receiver>("adder");
    Receiver* late = MakeLive<Receiver>("late");
    // The adder's method is bound through a closure that adds the late one.
    auto* adds = EventCallback<>::Create(
        [event, adder, late]
        {
            adder->AddAnother();
            event->AddListener(EventCallback<>::Bind<&Receiver::OnVoid>(late));
        });
    event->AddListener(adds);
    event->Invoke();
    // The late listener was added while this invoke was running, so it is not heard until the
    // next.
    EXPECT_EQ(Journal(), (Strings{"adder adds"}));
    Journal().clear();
    // Removing needs the same delegate object, which is why it was kept in a variable. Without
    // this, the second invoke would add the late listener again.
    event->RemoveListener(adds);
    event->Invoke();
    EXPECT_EQ(Journal(), (Strings{"late void"}));

    // Removed while invoking: still called in that invoke.
    Journal().clear();
    auto* event2 = zelkor::New<ScriptEvent<>>();
    auto* second = EventCallback<>::Bind<&Receiver::OnVoid>(late);
    // Runs first and removes the listener behind it while the event is still going through its
    // calls.
    event2->AddListener(EventCallback<>::Create([event2, second] { event2->RemoveListener(second); }));
    event2->AddListener(second);
    event2->Invoke();
    EXPECT_EQ(Journal(), (Strings{"late void"}));
    Journal().clear();
    event2->Invoke();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ScriptEventTest, ACallbackAddedTwiceRunsTwiceAndOneRemoveTakesBoth)
{
    auto* event = zelkor::New<ScriptEvent<int32_t>>();
    Receiver* r = MakeLive<Receiver>();
    Receiver* other = MakeLive<Receiver>("o");
    // The other receiver sits between the two equal callbacks, so the journal shows that order is
    // kept and that the later removal takes both without touching it.
    event->AddListener(EventCallback<int32_t>::Bind<&Receiver::OnInt>(r));
    event->AddListener(EventCallback<int32_t>::Bind<&Receiver::OnInt>(other));
    event->AddListener(EventCallback<int32_t>::Bind<&Receiver::OnInt>(r));
    event->Invoke(3);
    EXPECT_EQ(Journal(), (Strings{"r int 3", "o int 3", "r int 3"}));
    Journal().clear();
    // Another delegate object for the same method on the same target.
    event->RemoveListener(EventCallback<int32_t>::Bind<&Receiver::OnInt>(r));
    event->Invoke(4);
    EXPECT_EQ(Journal(), (Strings{"o int 4"}));
}

TEST_F(ScriptEventTest, ActivationAndValidityDecideWhatIsBound)
{
    auto* event = zelkor::New<ScriptEvent<>>();
    Receiver* r = MakeLive<Receiver>();
    Receiver* destroyedEarly = MakeLive<Receiver>("early");
    Receiver* destroyedLater = MakeLive<Receiver>("later");
    // Eleven entries of which three get bound. Of the two that differ only in activation, 1 and 0,
    // one is expected to run. Dropped as well are the empty and the null name, the null target,
    // the unknown method, the unknown mode 9, the static method and the target destroyed before
    // the first Invoke.
    Persist(event, Listener(r, "OnVoid", ListenerArgumentMode::Void, 1));
    Persist(event, Listener(r, "OnVoid", ListenerArgumentMode::Void, 0));
    Persist(event, Listener(r, "", ListenerArgumentMode::Void));
    Persist(event, Listener(r, nullptr, ListenerArgumentMode::Void));
    Persist(event, Listener(nullptr, "OnVoid", ListenerArgumentMode::Void));
    Persist(event, Listener(r, "Missing", ListenerArgumentMode::Void));
    Persist(event, Listener(r, "OnVoid", static_cast<ListenerArgumentMode>(9)));
    Persist(event, Listener(r, "OnStatic", ListenerArgumentMode::Void));
    Persist(event, Listener(r, "OnBase", ListenerArgumentMode::Void)); // declared on the base
    Persist(event, Listener(destroyedEarly, "OnVoid", ListenerArgumentMode::Void));
    Persist(event, Listener(destroyedLater, "OnVoid", ListenerArgumentMode::Void));
    // Clearing the cached pointer is what makes an engine object count as destroyed. It happens
    // before the first Invoke, and so before binding.
    destroyedEarly->m_CachedPtr = nullptr;
    event->Invoke();
    EXPECT_EQ(Journal(), (Strings{"r void", "base", "later void"}));
    // Counts the calls that were bound, not the entries in the list.
    EXPECT_EQ(event->get_calls()->get_persistentCount(), 3);

    // Destroyed after binding: stays bound, skipped.
    Journal().clear();
    destroyedLater->m_CachedPtr = nullptr;
    event->Invoke();
    EXPECT_EQ(Journal(), (Strings{"r void", "base"}));
    // The count stays at 3 because a dead target is skipped when its call is made, not taken out
    // of the list.
    EXPECT_EQ(event->get_calls()->get_persistentCount(), 3);
}

TEST_F(ScriptEventTest, StoredArgumentsReachTheirMethodsWhateverTheEventPasses)
{
    auto* event = zelkor::New<ScriptEvent<float>>();
    Receiver* r = MakeLive<Receiver>();
    Receiver* stored = MakeLive<Receiver>("stored");
    auto* other = MakeLive<EventsTest::Other>();
    // Each row fills the one stored value that its mode reads; the order of the rows is the order
    // of the expected journal lines.
    struct Case
    {
        const char* method;
        ListenerArgumentMode mode;
        std::function<void(PersistentListenerArguments*)> fill;
    };
    const Case cases[] = {
        {"OnInt", ListenerArgumentMode::Int, [](PersistentListenerArguments* a) { a->m_IntValue = 7; }},
        {"OnFloat", ListenerArgumentMode::Float, [](PersistentListenerArguments* a) { a->m_FloatValue = 1.5f; }},
        {"OnText", ListenerArgumentMode::String,
         [](PersistentListenerArguments* a) { a->m_StringValue = System::String::New("hi"); }},
        {"OnBool", ListenerArgumentMode::Bool, [](PersistentListenerArguments* a) { a->m_BoolValue = true; }},
        // The expected type by its full name, completed with the engine's assembly.
        {"OnReceiver", ListenerArgumentMode::Object,
         [stored](PersistentListenerArguments* a)
         {
             a->m_ObjectValue = stored;
             a->m_ObjectTypeName = System::String::New("EventsTest.Receiver, Game");
         }},
        // A stored object of another type than the method takes: null.
        {"OnReceiver", ListenerArgumentMode::Object,
         [other](PersistentListenerArguments* a)
         {
             a->m_ObjectValue = other;
             a->m_ObjectTypeName = System::String::New("EventsTest.Receiver, Game, Version=1.2.3.4, Culture=neutral");
         }},
        // No type name: the engine Object type.
        {"OnObject", ListenerArgumentMode::Object,
         [other](PersistentListenerArguments* a) { a->m_ObjectValue = other; }},
        // An unknown type name falls back to Object, which OnReceiver does not take.
        {"OnReceiver", ListenerArgumentMode::Object,
         [](PersistentListenerArguments* a) { a->m_ObjectTypeName = System::String::New("Nowhere.Thing"); }},
        // An int method is not a float listener.
        {"OnInt", ListenerArgumentMode::Float, [](PersistentListenerArguments*) {}},
    };
    for (const Case& c : cases)
    {
        PersistentListener* listener = Listener(r, c.method, c.mode);
        c.fill(listener->m_ArgumentValues);
        Persist(event, listener);
    }
    // No listener here takes the event's own argument, so a 99 in the journal would mean it had
    // replaced a stored one.
    event->Invoke(99.0f);
    // Nine rows give seven lines. The last two rows ask for a method whose parameter does not fit
    // and are never bound.
    EXPECT_EQ(Journal(), (Strings{"r int 7", "r float 1.500000", "r text hi", "r bool true", "r receiver stored",
                                  "r receiver null", "r object set"}));
}

TEST_F(ScriptEventTest, ArgumentChecksOfTypedCalls)
{
    Receiver* r = MakeLive<Receiver>();
    // This call is made directly with an argument array, without an event, so its own checks on
    // count and type are what is tested.
    auto* call = zelkor::New<ListenerCall<float>>(EventCallback<float>::Bind<&Receiver::OnFloat>(r));
    auto* two = System::Array<System::Object*>::New(2);
    auto* one = System::Array<System::Object*>::New(1);
    EXPECT_EQ(Raised([&] { call->Invoke(nullptr); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { call->Invoke(two); }), "ArgumentException");
    // The array has the right length but its element is still null, and a float cannot be null.
    EXPECT_EQ(Raised([&] { call->Invoke(one); }), "NullReferenceException"); // null for a value parameter
    // A boxed int is refused for a float parameter; no number conversion takes place.
    one->Data()[0] = zelkor::Box<int32_t>(1);
    EXPECT_EQ(Raised([&] { call->Invoke(one); }), "ArgumentException");
    one->Data()[0] = zelkor::Box(2.0f);
    call->Invoke(one);
    EXPECT_EQ(Journal(), (Strings{"r float 2.000000"}));

    // The count is checked before the target: a destroyed one still raises.
    r->m_CachedPtr = nullptr;
    EXPECT_EQ(Raised([&] { call->Invoke(two); }), "ArgumentException");
    // The arguments are in order this time, so the call gets as far as the dead target and quietly
    // does nothing. The journal keeps its single line.
    EXPECT_EQ(Raised([&] { call->Invoke(one); }), "(nothing)");
    EXPECT_EQ(Journal().size(), 1u);

    // Reference arguments: null passes, another class does not.
    Receiver* live = MakeLive<Receiver>();
    auto* text =
        zelkor::New<ListenerCall<System::String*>>(EventCallback<System::String*>::Bind<&Receiver::OnText>(live));
    one->Data()[0] = nullptr;
    text->Invoke(one);
    // A Receiver is a valid object but not a string, so the type check has to refuse it.
    one->Data()[0] = live;
    EXPECT_EQ(Raised([&] { text->Invoke(one); }), "ArgumentException");

    // The method pointer made from 1 only needs to be non-null and must not be followed: the null
    // target has to be refused first.
    EXPECT_EQ(Raised([&] { zelkor::New<ListenerCall<>>(nullptr, reinterpret_cast<ZelkorMethod*>(1)); }),
              "ArgumentNullException");
    // The reverse case, with a live target and no method.
    EXPECT_EQ(Raised([&] { zelkor::New<ListenerCall<>>(live, nullptr); }), "ArgumentNullException");
}

TEST_F(ScriptEventTest, AFailingListenerEndsTheInvokeAndLeavesTheLists)
{
    auto* event = zelkor::New<ScriptEvent<System::String*, System::String*>>();
    Receiver* r = MakeLive<Receiver>();
    // Three entries around a failure: the one before it runs, the failing one raises to the caller
    // of Invoke, and the one after it is not reached.
    Persist(event, Listener(r, "OnTwo", ListenerArgumentMode::EventDefined));
    Persist(event, Listener(r, "Fail", ListenerArgumentMode::Void));
    Persist(event, Listener(r, "OnVoid", ListenerArgumentMode::Void));
    EXPECT_EQ(Raised([&] { event->Invoke(System::String::New("x"), nullptr); }), "InvalidOperationException");
    EXPECT_EQ(Journal(), (Strings{"r two x null", "r fails"}));
    // The failure removes nothing, so the listener that was not reached is still bound.
    EXPECT_EQ(event->get_calls()->get_persistentCount(), 3);
}

TEST_F(ScriptEventTest, AfterDeserializationTheListenersAreBoundAgain)
{
    auto* event = zelkor::New<ScriptEvent<bool>>();
    Receiver* r = MakeLive<Receiver>();
    Persist(event, Listener(r, "OnBool", ListenerArgumentMode::EventDefined));
    event->Invoke(true);
    Persist(event, Listener(r, "OnVoid", ListenerArgumentMode::Void));
    event->Invoke(false); // bound once: the new entry waits for the next binding
    // Discards the earlier binding, so the next Invoke goes through the stored list again and
    // finds both entries.
    event->OnAfterDeserialize();
    event->Invoke(true);
    // The first two invokes give one line each, although the second entry was already stored for
    // the second of them; the third gives two.
    EXPECT_EQ(Journal(), (Strings{"r bool true", "r bool false", "r bool true", "r void"}));
    EXPECT_EQ(event->get_eventTypeName()->ToUtf8(),
              "OrvexEngine.Events.ScriptEvent`1[System.Boolean], OrvexEngine, Version=0.0.0.0, Culture=neutral, "
              "PublicKeyToken=null");
    // The full name, type argument included, has to lead back to the event's own class, so a
    // stored name can be resolved later.
    EXPECT_EQ(zelkor::FindClassByName(event->get_eventTypeName()), event->GetClass());
    EXPECT_EQ(zelkor_class_get_parent(event->GetClass()), zelkor::ClassOf<ScriptEventBase>());
}

TEST_F(ScriptEventTest, TrimmedTypeNamesStillResolve)
{
    auto* arguments = zelkor::New<PersistentListenerArguments>();
    arguments->m_ObjectTypeName =
        System::String::New("EventsTest.Receiver, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    arguments->OnAfterDeserialize();
    // Version, culture and key token are cut off. Class and assembly remain, which is enough to
    // find the class again.
    EXPECT_EQ(arguments->get_objectTypeName()->ToUtf8(), "EventsTest.Receiver, Game");
    EXPECT_EQ(arguments->ResolveObjectType(), zelkor::ClassOf<Receiver>());
    // A bare name with neither namespace nor assembly ends at the engine's Object.
    arguments->m_ObjectTypeName = System::String::New("Object");
    EXPECT_EQ(arguments->ResolveObjectType(), zelkor::ClassOf<OrvexEngine::Object>());
    arguments->m_ObjectTypeName = nullptr;
    // Trimming has to accept a missing name and leave it null.
    arguments->TrimTypeName();
    EXPECT_EQ(arguments->get_objectTypeName(), nullptr);
}
