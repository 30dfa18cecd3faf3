/*
 * Drives script classes through the runtime's C interface and checks results, exceptions, method
 * lookup, allocation, boxing and arrays. Small classes in namespace Tests are registered by name;
 * a test then looks a method up with Find, passes a target and an array of argument pointers, and
 * inspects the result and the exception slot. A value argument travels as the address of the
 * value, an object argument as the object pointer itself. Many tests reuse one exception variable,
 * so each check of it has to come before the next call that writes it.
 */
#include "Tests/Platform/ScriptRuntime/TestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <gtest/gtest.h>

namespace Tests
{

// Counts Guard destructions over the whole run, so a test must compare with a value read
// beforehand, not with a fixed number.
int g_Released = 0;

// Stands for a C++ object with a destructor on a frame that an exception unwinds.
struct Guard
{
    ~Guard() { ++g_Released; }
};

// Offers one method for each way of calling: virtual, plain instance, static, throwing and by
// reference. The expected numbers in the tests rest on legs being 4 after the parameterless
// constructor.
class Animal : public System::Object
{
    ZELKOR_CLASS(Animal, System::Object)

    void Ctor()
    {
        Object::Ctor();
        legs = 4;
    }
    // Sets legs and nothing else, so it can also run on an object that is already constructed, as
    // one test does to change 4 into 6.
    void Ctor(int32_t count) { legs = count; }
    virtual int32_t Sound() { return 1; }
    int32_t Legs() const { return legs; }
    static int32_t Twice(int32_t value) { return value * 2; }
    void Fail(System::String* message)
    {
        // Destroyed when Raise leaves this frame, which adds one to g_Released.
        Guard guard;
        std::string text = "held by the frame";
        // The text joins the argument with a local string, so "bad bone" arrives as "bad bone,
        // held by the frame".
        zelkor::Raise(zelkor::detail::NewException(zelkor::ClassOf<System::ArgumentException>(),
                                                   (message->ToUtf8() + ", " + text).c_str()));
    }
    // The result goes back through the reference: with four legs, 1.5 becomes 6.
    void Scale(float& value) { value *= legs; }

    int32_t legs;
};

// Declares no constructor, so New<Dog>() runs the one inherited from Animal; legs becomes 4 and
// speed is left as allocated.
class Dog final : public Animal
{
    ZELKOR_CLASS(Dog, Animal)

    int32_t Sound() override { return 2; }
    // A null string counts as length 0; a count of 3 with "ball" gives 7.
    int32_t Fetch(int32_t count, System::String* what) { return count + (what ? what->Length() : 0); }

    float speed;
};

// Message methods as script classes write them: private, never listed.
class Mover : public System::Object
{
    ZELKOR_CLASS(Mover, System::Object)
    int32_t m_Updates;

private:
    void Update() { ++m_Updates; }
    System::Collections::IEnumerator* Start();
    void OnTriggerEnter(System::Object*) {}
    void OnTriggerEnter(int32_t) {} // overloaded: not found by itself
};

// Adds no members, so a message method can be found for it only through Mover, and its objects
// serve as subclass targets.
class FastMover final : public Mover
{
    ZELKOR_CLASS(FastMover, Mover)
};

// Only a constructor with a parameter: the base's parameterless one is not its own.
class Tagged final : public Animal
{
    ZELKOR_CLASS(Tagged, Animal)
    void Ctor(int32_t tag)
    {
        // Declaring a Ctor here hides Animal's overloads in C++, so the base has to be named.
        // Without this call legs would not be set to 4.
        Animal::Ctor();
        m_Tag = tag;
    }
    int32_t m_Tag;
};

// Raises whenever its constructor runs, while plain allocation still works. That lets tests see
// how a constructor's exception is reported.
class Stubborn final : public System::Object
{
    ZELKOR_CLASS(Stubborn, System::Object)
    void Ctor() { zelkor::Raise<System::InvalidOperationException>("refuses to be made"); }
};

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Animal, "Tests", "Animal", "Tests")
{
    ZELKOR_FIELD(legs, Public);
    // The constructor with a parameter is listed here and later found as ".ctor" with a count of
    // 1. The parameterless one has no entry.
    b.Constructor<int32_t>();
    ZELKOR_METHOD(Sound);
    ZELKOR_METHOD(Legs);
    ZELKOR_METHOD(Twice);
    ZELKOR_METHOD(Fail);
    ZELKOR_METHOD(Scale);
}

ZELKOR_REGISTER_CLASS(Tests::Dog, "Tests", "Dog", "Tests")
{
    // The inherited legs is not repeated: a field lookup on Dog continues into Animal.
    ZELKOR_FIELD(speed, Public);
    ZELKOR_METHOD(Sound);
    ZELKOR_METHOD(Fetch);
}

ZELKOR_REGISTER_CLASS(Tests::Tagged, "Tests", "Tagged", "Tests")
{
    ZELKOR_FIELD(m_Tag, Private);
    b.Constructor<int32_t>();
}

ZELKOR_REGISTER_CLASS(Tests::Stubborn, "Tests", "Stubborn", "Tests") {}

ZELKOR_REGISTER_CLASS(Tests::Mover, "Tests", "Mover", "Tests")
{
    ZELKOR_FIELD(m_Updates, Public);
}

ZELKOR_REGISTER_CLASS(Tests::FastMover, "Tests", "FastMover", "Tests") {}

System::Collections::IEnumerator* Tests::Mover::Start()
{
    // Makes the body a coroutine, so Start returns an IEnumerator although no value is ever
    // yielded.
    co_return;
}

namespace
{

using Tests::Animal;
using Tests::Dog;

// The defaults accept any parameter count and apply no filter. A null class or name is passed on
// unchanged, so tests can check how the runtime itself answers it.
ZelkorMethod* Find(ZelkorClass* klass, const char* name, int32_t count = -1, uint32_t flags = 0)
{
    return zelkor_class_get_method_from_name(klass, name, count, flags);
}

TEST(Invocation, ThrowingMethodGivesNullAndTheExceptionAndUnwindsCppFrames)
{
    Animal* animal = zelkor::New<Animal>();
    System::String* message = System::String::New("bad bone");
    void* arguments[] = {message};
    ZelkorObject* exception = nullptr;
    // Read before the call, since other tests may already have raised the counter.
    int released = Tests::g_Released;
    EXPECT_EQ(zelkor_runtime_invoke(Find(zelkor::ClassOf<Animal>(), "Fail"), animal, arguments, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), zelkor::ClassOf<System::ArgumentException>());
    EXPECT_EQ(static_cast<System::Exception*>(exception)->get_Message()->ToUtf8(), "bad bone, held by the frame");
    // One more release shows that Guard's destructor ran while the exception travelled out of
    // Fail.
    EXPECT_EQ(Tests::g_Released, released + 1);
}

TEST(Invocation, ArgumentsAndResultsCrossAsTheRuntimeExpects)
{
    Dog* dog = zelkor::New<Dog>();
    ZelkorObject* exception = nullptr;
    int32_t count = 3;
    // The count goes in by address and the string as the object itself: 3 plus the four letters of
    // "ball" gives 7.
    void* fetchArguments[] = {&count, System::String::New("ball")};
    ZelkorObject* result =
        zelkor_runtime_invoke(Find(zelkor::ClassOf<Dog>(), "Fetch", 2), dog, fetchArguments, &exception);
    EXPECT_EQ(zelkor::Unbox<int32_t>(result), 7);

    int32_t value = 21;
    void* twiceArguments[] = {&value};
    // A static method needs no target, so null is accepted here where an instance method would be
    // refused.
    result = zelkor_runtime_invoke(Find(zelkor::ClassOf<Animal>(), "Twice", 1, ZELKOR_FIND_STATIC_ONLY), nullptr,
                                   twiceArguments, &exception);
    EXPECT_EQ(zelkor::Unbox<int32_t>(result), 42);

    float scaled = 1.5f; // by reference: the method writes the caller's variable
    void* scaleArguments[] = {&scaled};
    // A void method returns null on success as well, so a null result alone does not signal
    // failure; the exception slot does.
    EXPECT_EQ(zelkor_runtime_invoke(Find(zelkor::ClassOf<Animal>(), "Scale"), dog, scaleArguments, &exception),
              nullptr);
    EXPECT_FLOAT_EQ(scaled, 6.0f); // four legs from the constructor
    EXPECT_EQ(zelkor_type_is_byref(zelkor_method_get_param(Find(zelkor::ClassOf<Animal>(), "Scale"), 0)), true);
}

// The unboxed form gives what the boxed one gives, into the caller's slot.
TEST(Invocation, InvokeIntoStoresTheResultWithoutBoxing)
{
    Dog* dog = zelkor::New<Dog>();
    ZelkorObject* exception = nullptr;
    int32_t sound = 0;
    // The method is looked up on Animal but the target is a Dog, so the call has to go through
    // virtual dispatch.
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(zelkor::ClassOf<Animal>(), "Sound"), dog, nullptr, &sound, &exception));
    EXPECT_EQ(sound, 2); // dispatched to the override
    int32_t value = 21;
    void* twiceArguments[] = {&value};
    int32_t twice = 0;
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(zelkor::ClassOf<Animal>(), "Twice", 1, ZELKOR_FIND_STATIC_ONLY),
                                           nullptr, twiceArguments, &twice, &exception));
    EXPECT_EQ(twice, 42);

    // A reference, a 64-bit value, a value type and an enum of boxed values.
    ZelkorObject* text = nullptr;
    // For a reference result the slot is an object pointer. ToString is looked up on Object and
    // reaches String's own version, which keeps the text.
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(zelkor::ClassOf<System::Object>(), "ToString"),
                                           System::String::New("itself"), nullptr, &text, &exception));
    EXPECT_EQ(static_cast<System::String*>(text)->ToUtf8(), "itself");
    ZelkorClass* span = zelkor::ClassOf<System::TimeSpan>();
    int64_t ticks = 0;
    // A value type's method takes the boxed value as its target. The slot must have the method's
    // return type, here 64 bits, because the raw value is written into it.
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(span, "get_Ticks"), zelkor::Box(System::TimeSpan::FromTicks(-5)),
                                           nullptr, &ticks, &exception));
    EXPECT_EQ(ticks, -5);
    ZelkorClass* date = zelkor::ClassOf<System::DateTime>();
    ZelkorObject* utc = zelkor::Box(System::DateTime::FromTicks(1234, System::DateTimeKind::Utc));
    System::DateTime same{};
    // The value is already marked Utc, so the conversion leaves its 1234 ticks alone.
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(date, "ToUniversalTime"), utc, nullptr, &same, &exception));
    EXPECT_EQ(same.get_Ticks(), 1234);
    System::DateTimeKind kind{};
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(date, "get_Kind"), utc, nullptr, &kind, &exception));
    EXPECT_EQ(kind, System::DateTimeKind::Utc);

    // An invoker made without the unboxed form (a generic instance's).
    auto* list = System::Collections::Generic::List<int32_t>::New();
    list->Add(1);
    list->Add(2);
    int32_t count = 0;
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(zelkor_object_get_class(list), "get_Count"), list, nullptr, &count,
                                           &exception));
    EXPECT_EQ(count, 2);

    // Void, a result nobody wants, and the failures of the boxed form.
    float scaled = 1.5f;
    void* scaleArguments[] = {&scaled};
    EXPECT_TRUE(
        zelkor_runtime_invoke_into(Find(zelkor::ClassOf<Animal>(), "Scale"), dog, scaleArguments, nullptr, &exception));
    EXPECT_FLOAT_EQ(scaled, 6.0f);
    // The return value says whether the call completed. With no slot to write to, the 4 that Legs
    // returns is dropped.
    EXPECT_TRUE(zelkor_runtime_invoke_into(Find(zelkor::ClassOf<Animal>(), "Legs"), dog, nullptr, nullptr, &exception));
    void* failArguments[] = {System::String::New("into")};
    // The same exception as in the boxed form, but here the failure also shows in the return
    // value.
    EXPECT_FALSE(
        zelkor_runtime_invoke_into(Find(zelkor::ClassOf<Animal>(), "Fail"), dog, failArguments, &sound, &exception));
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::ArgumentException>());
    // An instance method without a target fails before its body could read legs through a null
    // pointer.
    EXPECT_FALSE(
        zelkor_runtime_invoke_into(Find(zelkor::ClassOf<Animal>(), "Legs"), nullptr, nullptr, &sound, &exception));
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::NullReferenceException>());
    // A String is an object but not an Animal, so its memory must not be read as one; the class
    // check refuses it.
    EXPECT_FALSE(zelkor_runtime_invoke_into(Find(zelkor::ClassOf<Animal>(), "Legs"), System::String::New("x"), nullptr,
                                            &sound, &exception));
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::InvalidCastException>());
    // Without a method the call fails but has no exception to report. The slot still held the
    // InvalidCastException from the call before, so null here shows that it was cleared.
    EXPECT_FALSE(zelkor_runtime_invoke_into(nullptr, nullptr, nullptr, &sound, &exception));
    EXPECT_EQ(exception, nullptr);
}

TEST(Invocation, LookupFiltersAndSearchesBases)
{
    ZelkorClass* dog = zelkor::ClassOf<Dog>();
    ZelkorClass* animal = zelkor::ClassOf<Animal>();
    EXPECT_EQ(zelkor_method_get_class(Find(dog, "Legs")), animal); // found in the base
    // Legs belongs to Animal, so leaving out the bases hides it from Dog.
    EXPECT_EQ(Find(dog, "Legs", -1, ZELKOR_FIND_NO_BASES), nullptr);
    // The count has to match exactly: Legs takes no parameters, so asking for one finds nothing.
    EXPECT_EQ(Find(dog, "Legs", 1), nullptr);
    EXPECT_NE(Find(dog, "Legs", 0, ZELKOR_FIND_NO_PARAMETERS), nullptr);
    // Twice is static, so the instance filter hides it and the static filter in the next check
    // lets it through.
    EXPECT_EQ(Find(dog, "Twice", -1, ZELKOR_FIND_INSTANCE_ONLY), nullptr);
    EXPECT_NE(Find(dog, "Twice", -1, ZELKOR_FIND_STATIC_ONLY), nullptr);
    // A count of -1 matches any number, but the flag still rejects Fetch for its two parameters.
    EXPECT_EQ(Find(dog, "Fetch", -1, ZELKOR_FIND_NO_PARAMETERS), nullptr);
    EXPECT_EQ(Find(dog, "Missing"), nullptr);
    EXPECT_EQ(Find(nullptr, "Legs"), nullptr);
    EXPECT_EQ(Find(dog, nullptr), nullptr);
    // Own methods first: Dog's Sound before Animal's.
    EXPECT_EQ(zelkor_method_get_class(Find(dog, "Sound")), dog);
    // The flag mirrors the C++ declarations: Sound is virtual, Legs is not.
    EXPECT_TRUE(zelkor_method_get_flags(Find(animal, "Sound")) & ZELKOR_METHOD_ATTR_VIRTUAL);
    EXPECT_FALSE(zelkor_method_get_flags(Find(animal, "Legs")) & ZELKOR_METHOD_ATTR_VIRTUAL);
}

TEST(Invocation, OverrideOfABaseMethodIsFoundForADerivedObject)
{
    Dog* dog = zelkor::New<Dog>();
    ZelkorMethod* baseSound = Find(zelkor::ClassOf<Animal>(), "Sound", 0, ZELKOR_FIND_NO_BASES);
    // Turns the base's method into the one that the object's class supplies, here Dog's Sound with
    // the result 2.
    ZelkorMethod* used = zelkor_object_get_virtual_method(dog, baseSound);
    EXPECT_EQ(zelkor_method_get_class(used), zelkor::ClassOf<Dog>());
    ZelkorObject* exception = nullptr;
    EXPECT_EQ(zelkor::Unbox<int32_t>(zelkor_runtime_invoke(used, dog, nullptr, &exception)), 2);
    // Calling the base method on the derived object dispatches too.
    EXPECT_EQ(zelkor::Unbox<int32_t>(zelkor_runtime_invoke(baseSound, dog, nullptr, &exception)), 2);
    // A method that is not virtual stays itself.
    ZelkorMethod* legs = Find(zelkor::ClassOf<Animal>(), "Legs");
    EXPECT_EQ(zelkor_object_get_virtual_method(dog, legs), legs);
}

TEST(Invocation, MessageMethodsAreFoundWithoutBeingListed)
{
    ZelkorClass* mover = zelkor::ClassOf<Tests::Mover>();
    // Leaving out the bases proves that Update was registered for Mover itself.
    ZelkorMethod* update = Find(mover, "Update", 0, ZELKOR_FIND_NO_BASES);
    ASSERT_NE(update, nullptr);
    ZelkorMethod* start = Find(mover, "Start", 0);
    ASSERT_NE(start, nullptr);
    // The declared return type is reported, which is the interface, not the class of the coroutine
    // object behind it.
    EXPECT_EQ(zelkor_class_from_type(zelkor_method_get_return_type(start)),
              zelkor::ClassOf<System::Collections::IEnumerator>());
    EXPECT_EQ(Find(mover, "OnTriggerEnter"), nullptr); // an overload set must be listed by hand
    EXPECT_EQ(Find(mover, "LateUpdate"), nullptr);

    // A derived class uses its base's, found through the base.
    ZelkorClass* fast = zelkor::ClassOf<Tests::FastMover>();
    EXPECT_EQ(Find(fast, "Update", 0, ZELKOR_FIND_NO_BASES), nullptr);
    // The very same method object as found on Mover, so a method looked up once on the base can be
    // used for subclasses.
    EXPECT_EQ(Find(fast, "Update", 0), update);
    auto* object = zelkor::New<Tests::FastMover>();
    ZelkorObject* exception = nullptr;
    zelkor_runtime_invoke(update, object, nullptr, &exception);
    zelkor_runtime_invoke(update, object, nullptr, &exception);
    // Mover has no constructor that sets the counter, so a total of 2 also relies on new objects
    // starting zeroed.
    EXPECT_EQ(object->m_Updates, 2);
}

// The target is checked before the method runs. A missing target and one of an unrelated class
// give different exceptions, and a missing method gives none.
TEST(Invocation, WrongTargetsAreRefusedWithAnException)
{
    ZelkorObject* exception = nullptr;
    ZelkorMethod* legs = Find(zelkor::ClassOf<Animal>(), "Legs");
    EXPECT_EQ(zelkor_runtime_invoke(legs, nullptr, nullptr, &exception), nullptr);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::NullReferenceException>());
    EXPECT_EQ(zelkor_runtime_invoke(legs, System::String::New("not an animal"), nullptr, &exception), nullptr);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::InvalidCastException>());
    // The slot still holds the InvalidCastException from the call above, so the null check after
    // this also covers clearing it.
    EXPECT_EQ(zelkor_runtime_invoke(nullptr, nullptr, nullptr, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
}

// Preparing checks the method and target together and answers with a bool instead of an exception.
// The prepared call takes no arguments and gives no result, which is why methods with parameters
// are turned down even when static.
TEST(Invocation, PreparedCallsCheckTheTargetOnceAndThenRunAsInvokeDoes)
{
    ZelkorMethod* update = Find(zelkor::ClassOf<Tests::Mover>(), "Update", 0);
    ZelkorMethod* legs = Find(zelkor::ClassOf<Animal>(), "Legs");
    auto* mover = zelkor::New<Tests::FastMover>();
    struct Case
    {
        ZelkorMethod* method;
        void* target;
        bool accepted;
    };
    const Case cases[] = {
        {update, mover, true},                                      // a subclass's object
        {legs, zelkor::New<Dog>(), true},                           // likewise
        {legs, nullptr, false},                                     // no target
        {legs, mover, false},                                       // another class's object
        {Find(zelkor::ClassOf<Animal>(), "Fail"), mover, false},    // parameters
        {Find(zelkor::ClassOf<Animal>(), "Twice"), nullptr, false}, // parameters, static
        {nullptr, mover, false},                                    // no method
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelkor_method_prepare_call(c.method, c.target), c.accepted)
            << (c.method ? zelkor_method_get_name(c.method) : "null");

    // Starts out non-null on purpose: finding null after the two calls proves that a successful
    // prepared call clears the slot.
    ZelkorObject* exception = zelkor::New<System::Exception>();
    zelkor_runtime_invoke_prepared(update, mover, &exception);
    zelkor_runtime_invoke_prepared(update, mover, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(mover->m_Updates, 2);

    // An exception lands in the slot with the frame of the call in its trace.
    ZelkorObject* stubborn = zelkor_object_new(zelkor::ClassOf<Tests::Stubborn>());
    // A constructor is looked up like any method, under the name ".ctor". This one takes no
    // parameters and raises, so it passes the preparation and fails in the call.
    ZelkorMethod* ctor = Find(zelkor::ClassOf<Tests::Stubborn>(), ".ctor", 0, ZELKOR_FIND_NO_BASES);
    ASSERT_TRUE(zelkor_method_prepare_call(ctor, stubborn));
    zelkor_runtime_invoke_prepared(ctor, stubborn, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), zelkor::ClassOf<System::InvalidOperationException>());
    // A single line: the class, the method and its empty parameter list, ended by a newline.
    EXPECT_EQ(static_cast<System::Exception*>(exception)->get_StackTrace()->ToUtf8(), "Tests.Stubborn:.ctor()\n");
}

TEST(Invocation, ObjectNewAllocatesZeroedAndNewRunsTheConstructor)
{
    // Allocation alone runs no constructor, so legs reads 0 here and not the 4 that Animal's
    // constructor sets.
    ZelkorObject* raw = zelkor_object_new(zelkor::ClassOf<Dog>());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(zelkor_object_get_class(raw), zelkor::ClassOf<Dog>());
    EXPECT_EQ(static_cast<Dog*>(raw)->legs, 0);
    EXPECT_EQ(static_cast<Dog*>(raw)->speed, 0.0f);
    EXPECT_EQ(zelkor::New<Dog>()->legs, 4); // the inherited parameterless Ctor
    EXPECT_EQ(zelkor::New<Animal>(3)->legs, 3);

    ZelkorObject* exception = nullptr;
    // Constructs the object that already exists instead of making another: the same raw pointer
    // goes from 0 legs to 4.
    zelkor_runtime_object_init(raw, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<Dog*>(raw)->legs, 4);

    // A constructor taking arguments, by name.
    ZelkorMethod* ctor = Find(zelkor::ClassOf<Animal>(), ".ctor", 1);
    ASSERT_NE(ctor, nullptr);
    int32_t legs = 6;
    void* arguments[] = {&legs};
    // Animal's constructor accepts a Dog as its target. It runs on the existing object, so legs
    // changes from 4 to 6 and nothing is allocated.
    zelkor_runtime_invoke(ctor, raw, arguments, &exception);
    EXPECT_EQ(static_cast<Dog*>(raw)->legs, 6);

    EXPECT_EQ(zelkor_object_new(nullptr), nullptr);
    // An interface has no instances of its own, so allocation answers null, as it does for a
    // missing class.
    EXPECT_EQ(zelkor_object_new(zelkor::ClassOf<System::Collections::IEnumerator>()), nullptr);
    EXPECT_EQ(zelkor_object_new(zelkor::ClassOf<System::ValueType>()), nullptr); // abstract
}

TEST(Invocation, ParameterlessConstructorReportsAThrownException)
{
    // Succeeds although the constructor would raise, because allocation does not run it. The
    // exception appears in the slot at the next step.
    ZelkorObject* object = zelkor_object_new(zelkor::ClassOf<Tests::Stubborn>());
    ZelkorObject* exception = nullptr;
    zelkor_runtime_object_init(object, &exception); // does not throw
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), zelkor::ClassOf<System::InvalidOperationException>());
}

TEST(Invocation, ObjectInitWithoutAParameterlessConstructorOfTheClassReportsMissingMethod)
{
    ZelkorObject* object = zelkor_object_new(zelkor::ClassOf<Tests::Tagged>());
    ASSERT_NE(object, nullptr);
    ZelkorObject* exception = nullptr;
    // Dog, which declares no constructor, can be initialised with Animal's. Tagged declares one
    // with a parameter, so the inherited parameterless one is not used in its place and the slot
    // gets a MissingMethodException.
    zelkor_runtime_object_init(object, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), zelkor::ClassOf<System::MissingMethodException>());
    EXPECT_EQ(static_cast<Tests::Tagged*>(object)->legs, 0); // Animal's constructor did not run
    // Passing the tag selects the class's own constructor, so creation works this way.
    EXPECT_EQ(zelkor::New<Tests::Tagged>(7)->m_Tag, 7);
}

TEST(Invocation, WithoutASlotTheExceptionGoesToTheDomainsHandlers)
{
    // Static, so that the lambda below can reach them without capturing anything.
    static System::Object* s_Seen;
    static System::Object* s_Sender;
    // Statics keep their value when the test runs again in one process, so an old exception must
    // not satisfy the check below.
    s_Seen = nullptr;
    auto* handler = System::UnhandledExceptionEventHandler::Create(
        [](System::Object* sender, System::UnhandledExceptionEventArgs* e)
        {
            s_Sender = sender;
            s_Seen = e->get_ExceptionObject();
        });
    System::AppDomain* domain = System::AppDomain::get_CurrentDomain();
    domain->UnhandledException += handler;
    void* arguments[] = {System::String::New("no slot")};
    // The null in the last place means that the caller offers no slot, which sends the exception
    // to the domain's event.
    zelkor_runtime_invoke(Find(zelkor::ClassOf<Animal>(), "Fail"), zelkor::New<Animal>(), arguments, nullptr);
    // Must come off before the next part: with the handler still attached, somebody would be
    // listening and the log case would not be tested.
    domain->UnhandledException -= handler;
    ASSERT_NE(s_Seen, nullptr);
    EXPECT_EQ(s_Seen->GetClass(), zelkor::ClassOf<System::ArgumentException>());
    // The event names the domain as its sender.
    EXPECT_EQ(s_Sender, domain);

    // Nobody listening: the runtime's log gets it.
    zelkortest::ClearLog();
    // The logged text joins the full class name and the message with a colon.
    zelkor_unhandled_exception(zelkor::detail::NewException(zelkor::ClassOf<System::FormatException>(), "lost"));
    EXPECT_TRUE(zelkortest::LogContains("System.FormatException: lost"));
}

TEST(Invocation, ExceptionsByNameAndRaising)
{
    ZelkorException* exception =
        zelkor_exception_from_name_msg(zelkor_get_corlib(), "System", "ArgumentException", "named");
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->get_Message()->ToUtf8(), "named");
    EXPECT_EQ(zelkor_exception_from_name_msg(zelkor_get_corlib(), "System", "NoSuchException", "x"), nullptr);
    // String exists but is no exception class, so it gives null just as the unknown name does.
    EXPECT_EQ(zelkor_exception_from_name_msg(zelkor_get_corlib(), "System", "String", "x"), nullptr);
    EXPECT_EQ(zelkor_exception_from_name_msg(nullptr, nullptr, nullptr, nullptr), nullptr);

    // The variable has the general exception type, yet the C++ type thrown follows the object's
    // actual class, so a handler for ArgumentException matches.
    EXPECT_THROW(zelkor_raise_exception(exception), zelkor::Thrown<System::ArgumentException>);
    // Raising null does not throw an empty object; a NullReferenceException takes its place.
    EXPECT_THROW(zelkor_raise_exception(nullptr), zelkor::Thrown<System::NullReferenceException>);
    try
    {
        zelkor_raise_null_reference();
    }
    catch (const zelkor::Thrown<System::SystemException>& raised) // a base class catches
    {
        EXPECT_EQ(raised.Exception()->GetClass(), zelkor::ClassOf<System::NullReferenceException>());
    }
    // Inner exceptions and the text form.
    auto* outer = zelkor::New<System::InvalidOperationException>(System::String::New("outer"),
                                                                 static_cast<System::Exception*>(exception));
    EXPECT_EQ(outer->ToString()->ToUtf8(),
              "System.InvalidOperationException: outer ---> System.ArgumentException: named");
    // Follows the inner exceptions down to the innermost one, here the ArgumentException named
    // "named".
    EXPECT_EQ(outer->GetBaseException(), exception);
    // A null message selects the default text, and the parameter's name follows on a line of its
    // own.
    EXPECT_EQ(zelkor::New<System::ArgumentNullException>(nullptr, System::String::New("key"))->get_Message()->ToUtf8(),
              "An argument is null.\nParameter: key");
}

TEST(Invocation, BoxingAndUnboxing)
{
    int32_t value = -5;
    ZelkorObject* boxed = zelkor_value_box(zelkor::ClassOf<int32_t>(), &value);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(zelkor_object_unbox(boxed)), -5);
    // The value starts directly behind the object header, so its address is the object's plus a
    // fixed offset.
    EXPECT_EQ(static_cast<char*>(zelkor_object_unbox(boxed)) - reinterpret_cast<char*>(boxed),
              ZELKOR_OBJECT_HEADER_SIZE);
    EXPECT_EQ(zelkor_value_box(nullptr, &value), nullptr);
    // String is a reference type and has no value to box. Like a missing class or a missing
    // source, it gives null and no exception.
    EXPECT_EQ(zelkor_value_box(zelkor::ClassOf<System::String>(), &value), nullptr);
    EXPECT_EQ(zelkor_value_box(zelkor::ClassOf<int32_t>(), nullptr), nullptr);
    EXPECT_TRUE(boxed->Equals(zelkor::Box<int32_t>(-5)));
    // Equality needs the same type as well as the same number: a 64-bit -5 differs from a 32-bit
    // one.
    EXPECT_FALSE(boxed->Equals(zelkor::Box<int64_t>(-5)));
    EXPECT_EQ(boxed->ToString()->ToUtf8(), "-5");
    // Unboxing demands the exact type and converts nothing, so an int is not read as a float.
    EXPECT_THROW(zelkor::Unbox<float>(boxed), zelkor::Thrown<System::InvalidCastException>);
    EXPECT_THROW(zelkor::Unbox<int32_t>(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST(Invocation, ArraysAndTheirBadInput)
{
    ZelkorClass* int32 = zelkor::ClassOf<int32_t>();
    EXPECT_EQ(zelkor_array_new(nullptr, 3), nullptr);
    // The C function answers a negative length with null, while the C++ form in the next check
    // raises an exception.
    EXPECT_EQ(zelkor_array_new(int32, -1), nullptr);
    EXPECT_THROW(System::Array<int32_t>::New(-1), zelkor::Thrown<System::OverflowException>);
    EXPECT_EQ(zelkor_array_length(nullptr), 0);

    ZelkorArray* numbers = zelkor_array_new(int32, 4);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(zelkor_array_length(numbers), 4);
    // There is one array class for each element class and rank, so comparing pointers is enough.
    EXPECT_EQ(zelkor_object_get_class(numbers), zelkor_array_class_get(int32, 1));
    EXPECT_EQ(zelkor_array_element_size(zelkor_object_get_class(numbers)), 4);
    // Index 2 with 4-byte elements lies 8 bytes past the start of the data.
    EXPECT_EQ(zelkor_array_addr(numbers, 4, 2) - reinterpret_cast<char*>(numbers), ZELKOR_ARRAY_DATA_OFFSET + 8);
    *reinterpret_cast<int32_t*>(zelkor_array_addr(numbers, 4, 2)) = 9;
    EXPECT_EQ((*static_cast<System::Array<int32_t>*>(numbers))[2], 9);
    // The valid indices are 0 to 3, so 4 is the first one refused.
    EXPECT_THROW((*static_cast<System::Array<int32_t>*>(numbers))[4], zelkor::Thrown<System::IndexOutOfRangeException>);

    ZelkorArray* texts = zelkor_array_new(zelkor::ClassOf<System::String>(), 2);
    zelkor_array_set_ref(texts, 1, System::String::New("b"));
    // The array has two elements, so index 5 is outside and the store is dropped without an
    // exception.
    zelkor_array_set_ref(texts, 5, System::String::New("ignored"));
    EXPECT_EQ(zelkor_array_get_ref(texts, 0), nullptr);
    EXPECT_EQ(static_cast<System::String*>(zelkor_array_get_ref(texts, 1))->ToUtf8(), "b");
    // A bad index reads as null, just like the unset element 0, so null does not tell the two
    // apart.
    EXPECT_EQ(zelkor_array_get_ref(texts, -1), nullptr);
    // Elements of a reference type are pointers, so the size follows the platform and not the
    // String class.
    EXPECT_EQ(zelkor_array_element_size(zelkor_object_get_class(texts)), static_cast<int32_t>(sizeof(void*)));
}

TEST(Invocation, ArraysToFillAreWholeArraysOfTheirClass)
{
    ZelkorClass* int32 = zelkor::ClassOf<int32_t>();
    EXPECT_EQ(zelkor_array_new_uncleared(nullptr, 3), nullptr);
    EXPECT_EQ(zelkor_array_new_uncleared(int32, -1), nullptr);
    EXPECT_EQ(zelkor_array_new_uncleared(int32, INT32_MAX), nullptr) << "too large: refused, not raised";
    // Small and large: past the free lists' sizes the elements are left as
    // they are, but the header is whole and the elements all writable.
    for (intptr_t length : {intptr_t(3), intptr_t(200000)})
    {
        auto* numbers = static_cast<System::Array<int32_t>*>(zelkor_array_new_uncleared(int32, length));
        ASSERT_NE(numbers, nullptr);
        EXPECT_EQ(zelkor_array_length(numbers), length);
        EXPECT_EQ(zelkor_object_get_class(numbers), zelkor_array_class_get(int32, 1));
        EXPECT_EQ(zelkor_array_element_size(zelkor_object_get_class(numbers)), 4);
        (*numbers)[int32_t(length - 1)] = 7;
        EXPECT_EQ((*numbers)[int32_t(length - 1)], 7);
        // The length in the header still bounds the access: with 3 elements, index 2 works and
        // index 3 raises.
        EXPECT_THROW((*numbers)[int32_t(length)], zelkor::Thrown<System::IndexOutOfRangeException>);
    }
    // References are never left as garbage the collector would follow.
    ZelkorArray* texts = zelkor_array_new_uncleared(zelkor::ClassOf<System::String>(), 100000);
    ASSERT_NE(texts, nullptr);
    // First and last of 100000 elements are both null, so reference arrays come cleared in spite
    // of the function's name.
    EXPECT_EQ(zelkor_array_get_ref(texts, 0), nullptr);
    EXPECT_EQ(zelkor_array_get_ref(texts, 99999), nullptr);
}

TEST(Invocation, CoreObjectsMadeWithoutTheirConstructorFailSafely)
{
    ZelkorObject* exception = nullptr;
    // Allocates an object without constructing it and invokes a parameterless method on it. The
    // exception goes into the shared variable, so it has to be checked before the next use of this
    // lambda.
    auto call = [&](const char* nameSpace, const char* className, const char* method)
    {
        ZelkorClass* klass = zelkor_class_from_name(zelkor_get_corlib(), nameSpace, className);
        ZelkorObject* raw = zelkor_object_new(klass);
        EXPECT_NE(raw, nullptr) << className;
        return zelkor_runtime_invoke(zelkor_class_get_method_from_name(klass, method, 0, 0), raw, nullptr, &exception);
    };
    // An unconstructed iterator counts as finished: false is returned, whereas the two enumerators
    // below raise.
    EXPECT_FALSE(zelkor::Unbox<bool>(call("Zelkor", "Iterator", "MoveNext")));
    EXPECT_EQ(call("System.Collections", "HashtableEnumerator", "MoveNext"), nullptr);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::InvalidOperationException>());
    EXPECT_EQ(call("System.Collections", "ArrayListEnumerator", "get_Current"), nullptr);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::InvalidOperationException>());
    auto* delegate = static_cast<System::Action<>*>(zelkor_object_new(zelkor::ClassOf<System::Action<>>()));
    // Called directly from C++, not through an invoke function, so the exception reaches the test
    // as a C++ throw and not in a slot.
    EXPECT_THROW(delegate->Invoke(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ(delegate->GetHashCode(), 0);
}

TEST(Invocation, UnknownClassesAndBadLookupsGiveNull)
{
    EXPECT_EQ(zelkor_class_from_name(nullptr, "Tests", "Cat"), nullptr);
    EXPECT_EQ(zelkor_class_from_name(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(zelkor_class_from_name(nullptr, "", ""), nullptr);
    EXPECT_EQ(zelkor_assembly_open(zelkor_domain_get(), "Missing.dll"), nullptr);
    EXPECT_EQ(zelkor_assembly_open(nullptr, "Tests"), nullptr);
    // The bare name opens the image here; the form ending in .dll works as well, as the Player
    // example does with Game.dll.
    EXPECT_EQ(zelkor_class_from_name(zelkor_assembly_open(zelkor_domain_get(), "Tests"), "Tests", "Dog"),
              zelkor::ClassOf<Dog>());
    EXPECT_EQ(zelkor_class_get_field_from_name(zelkor::ClassOf<Dog>(), nullptr), nullptr);
    EXPECT_NE(zelkor_class_get_field_from_name(zelkor::ClassOf<Dog>(), "legs"), nullptr); // from the base
    // Fetch has the parameters 0 and 1, so index 2 is past the end and gives null.
    EXPECT_EQ(zelkor_method_get_param(Find(zelkor::ClassOf<Dog>(), "Fetch"), 2), nullptr);
}

} // namespace
