/*
 * Steps native behaviours through frames by hand and checks which script calls follow and in what
 * order. Scripts write into a shared journal, and a Frame() adds "render" to it, so one list
 * orders script calls against rendering. Tests clear the journal just before the step they measure
 * and use ConsoleCapture where a refusal or failure must be logged. Operations are reference
 * counted, and the counts expected along the way name who still holds them. The camera tests at
 * the end replace global render-loop hooks and must put them back.
 */
#include "Platform/Net/UrlConnection.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/Player/AsyncOperation.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Zelkor/AsyncOperationBindings.h"
#include "Runtime/Zelkor/BehaviourBindings.h"
#include "Runtime/Zelkor/Coroutine.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/WWW.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/OrvexException.h"

#include <algorithm>

using namespace scriptmanagertest;

namespace
{
// Views the behaviour's script object as its C++ script class. The casts check nothing: T must be
// the class the behaviour was added with, and the pointer is stale once the instance is replaced.
template <class T> T* ScriptOf(ZelkorBehaviour* behaviour)
{
    return static_cast<T*>(reinterpret_cast<System::Object*>(behaviour->GetInstance()));
}

// Gives journal.size() for a missing entry, which sorts after every entry found. In an order check
// the earlier entry is thereby proven present, but the later one is not.
size_t IndexOf(const std::vector<std::string>& journal, const std::string& entry)
{
    return size_t(std::find(journal.begin(), journal.end(), entry) - journal.begin());
}

// Counts whole entries, not parts of them: "Derived Update" does not count as "Update".
size_t Count(const std::vector<std::string>& journal, const std::string& entry)
{
    return size_t(std::count(journal.begin(), journal.end(), entry));
}

// An operation completed by hand. Setting done alone resumes nobody; the test must also call
// InvokeCompletionCallback(), which lets it look at the state between the two.
class TestOperation final : public AsyncOperation
{
public:
    bool IsDone() const override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

// The handle holds a reference of its own, as one the engine makes does.
template <class Handle = OrvexEngine::AsyncOperation> Handle* HandleOn(AsyncOperation* operation)
{
    Handle* handle = zelkor::New<Handle>();
    // The creator keeps its own reference, so a new operation stands at 2 after this. A null
    // operation gives a handle with no native side, which one test needs.
    if (operation != nullptr)
        operation->Retain();
    handle->m_Ptr = operation;
    return handle;
}
} // namespace

TEST_F(ScriptManagerTest, LifecycleRunsAwakeEnableThenStartBeforeTheFirstUpdate)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
    ASSERT_NE(behaviour, nullptr);
    // Both calls happen inside AddScript, before a frame has run; Start waits for the first frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake", "OnEnable"}));
    Frame();
    const std::vector<std::string> frame = Journal();
    EXPECT_LT(IndexOf(frame, "Start"), IndexOf(frame, "Update"));
    EXPECT_LT(IndexOf(frame, "Update"), IndexOf(frame, "LateUpdate"));
    EXPECT_EQ(Count(frame, "Start"), 1u);
    Journal().clear();
    behaviour->SetEnabled(false);
    Frame();
    // "render" comes from Frame() itself, so the disabled script received nothing during the
    // frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnDisable", "render"}));

    // Engine messages reach scripts through their slot, disabled ones too.
    Journal().clear();
    gameObject->SendMessageToComponents(kOnApplicationQuit);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnApplicationQuit"}));
    Journal().clear();
    DestroyObjectHighLevel(gameObject);
    // No second OnDisable: the script was already disabled when its game object went.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnDestroy"}));
}

TEST_F(ScriptManagerTest, LazyStartRunsAtTheFirstDelayedPassOfModesOneTwoOrFour)
{
    struct Case
    {
        int mode;
        bool starts;
    };
    // One row per delayed-call mode. The end-of-frame pass is the one that must leave Start
    // pending.
    const Case cases[] = {
        {kModeFixedStep, true}, {kModeDynamicFrame, true}, {kModeFrameStart, true}, {kModeEndOfFrame, false}};
    for (const Case& c : cases)
    {
        // A new object for each mode, because Start runs once per behaviour and would hide the
        // result of the next row.
        GameObject* gameObject = objecttest::NewGameObject("Player");
        ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
        // Drops the Awake and OnEnable entries from AddScript.
        Journal().clear();
        GetDelayedCallManager()->Update(c.mode);
        EXPECT_EQ(behaviour->DidStart(), c.starts) << c.mode;
        EXPECT_EQ(Count(Journal(), "Start"), c.starts ? 1u : 0u) << c.mode;
        DestroyObjectHighLevel(gameObject);
    }
}

TEST_F(ScriptManagerTest, CoroutineStartRunsMainThenStartBeforeUpdate)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ASSERT_NE(AddScript(*gameObject, "CoroutineStart"), nullptr);
    Frame();
    const std::vector<std::string> first = Journal();
    // Update must be present before the order is compared, because IndexOf gives a missing entry
    // the highest index and the later check would pass without it.
    ASSERT_LT(IndexOf(first, "Update"), first.size());
    EXPECT_LT(IndexOf(first, "Main"), IndexOf(first, "Start begins"));
    EXPECT_LT(IndexOf(first, "Start begins"), IndexOf(first, "Update"));
    // Start is suspended at its co_yield; Update runs in the meantime and does not wait for the
    // rest of Start.
    EXPECT_EQ(Count(first, "Start resumed"), 0u);
    Frame();
    EXPECT_EQ(Count(Journal(), "Start resumed"), 1u);
}

TEST_F(ScriptManagerTest, DisablingInAwakePreventsOnEnable)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "AwakeDisabler");
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake"}));
    EXPECT_FALSE(behaviour->GetEnabled());
    // Not just silent: a behaviour that disables itself in Awake must not enter the update lists
    // either.
    EXPECT_FALSE(behaviour->IsAddedToManager());
}

TEST_F(ScriptManagerTest, AnimatedEnabledSwitchesAtAThousandth)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
    // The sign does not matter, only the distance from zero: -0.5 enables, while 0.0005 and
    // -0.0009 lie below a thousandth and disable. 0.002 is just enough.
    const std::pair<float, bool> cases[] = {
        {0.0005f, false}, {-0.5f, true}, {0.0f, false}, {0.002f, true}, {-0.0009f, false}};
    for (const auto& [value, enabled] : cases)
    {
        behaviour->SetEnabledFromAnimation(value);
        EXPECT_EQ(behaviour->GetEnabled(), enabled) << value;
        // Reads back exactly 1 or 0 and not the animated value, so 0.002 comes back as 1.
        EXPECT_EQ(behaviour->GetEnabledForAnimation(), enabled ? 1.0f : 0.0f);
    }
}

TEST_F(ScriptManagerTest, WaitInstructionsResumeWhereTheyBelong)
{
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    // Gets the pending Start out of the way, so the steps below see coroutine work alone.
    Frame();
    Journal().clear();

    // Started after this frame's script update.
    DelayedCallManager& delayed = *GetDelayedCallManager();
    // From here a frame is played by hand, because the coroutines have to start between the script
    // update and the delayed calls, which Frame() leaves no room for.
    clock.Frame(1.0 / 60.0);
    GetBehaviourManager()->Update();
    EXPECT_NE(behaviour->StartCoroutineByName("EndOfFrame", nullptr), nullptr);
    EXPECT_NE(behaviour->StartCoroutineByName("NextFrame", nullptr), nullptr);
    // NextFrame was started in this same frame, so this pass must leave it waiting; its entry is
    // expected in the following Frame().
    delayed.Update(kModeDynamicFrame);
    BridgeTests::Report("render");
    delayed.Update(kModeEndOfFrame);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"render", "after end of frame"}));
    Journal().clear();
    Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"next frame", "render"}));

    Journal().clear();
    EXPECT_NE(behaviour->StartCoroutineByName("FixedStep", nullptr), nullptr);
    EXPECT_NE(behaviour->StartCoroutineByName("Seconds", nullptr), nullptr);
    // 0.03 s covers a fixed step but not the 0.05 s wait. The second frame brings the total to
    // 0.06 s and ends the wait.
    Frame(0.03);
    EXPECT_EQ(Count(Journal(), "fixed step"), 1u);
    EXPECT_EQ(Count(Journal(), "seconds passed"), 0u);
    Frame(0.03);
    EXPECT_EQ(Count(Journal(), "seconds passed"), 1u);
    // Finished coroutines leave the behaviour's list, so an empty list shows that none of the four
    // lingers.
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
}

TEST_F(ScriptManagerTest, CoroutinesAwaitingCoroutines)
{
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    Frame();
    Journal().clear();

    // One that finishes in its first step has no handle.
    EXPECT_EQ(behaviour->StartCoroutineByName("Instant", nullptr), nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"instant"}));

    // A second waiter on one coroutine is refused and never resumes.
    auto* routines = ScriptOf<BridgeTests::Routines>(behaviour);
    // The handle goes into the script field that AwaitShared yields, so it must be set before the
    // two waiters start.
    routines->shared = reinterpret_cast<OrvexEngine::Coroutine*>(behaviour->StartCoroutineByName("NextFrame", nullptr));
    ConsoleCapture console;
    behaviour->StartCoroutineByName("AwaitShared", nullptr);
    behaviour->StartCoroutineByName("AwaitShared", nullptr);
    EXPECT_EQ(console.CountOf("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                              "can wait for another coroutine!"),
              1u);
    Journal().clear();
    Frame();
    Frame();
    // The awaited coroutine runs once, however many tried to wait for it, and exactly one waiter
    // follows.
    EXPECT_EQ(Count(Journal(), "next frame"), 1u);
    EXPECT_EQ(Count(Journal(), "shared done"), 1u);
    // Nothing holds the refused waiter: it is gone with the others.
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);

    // Yielding a finished coroutine goes on at once.
    behaviour->StartCoroutineByName("AwaitFinished", nullptr);
    Journal().clear();
    // The first frame finishes the inner NextFrame, the second reports "before await" and goes
    // straight on. The third shows that nothing more is needed.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    const std::vector<std::string> awaited = Journal();
    const size_t before = IndexOf(awaited, "before await");
    // Guards the index before + 1 used below, and fails the test if "before await" was never
    // reported.
    ASSERT_LT(before + 1, awaited.size());
    EXPECT_LT(IndexOf(awaited, "next frame"), before);
    EXPECT_EQ(awaited[before + 1], "awaited");

    // A long chain unwinds in one pass, innermost first, without recursion.
    behaviour->StopAllCoroutines();
    Journal().clear();
    // The coroutine's int32_t parameter arrives as an object, so the depth is boxed. Depth 200
    // makes 201 coroutines, of which all but the innermost wait for another.
    System::Object* depth = zelkor::Box<int32_t>(200);
    behaviour->StartCoroutineByName("Chain", ToScripting(depth));
    Frame();
    std::vector<std::string> expected;
    // The bound is inclusive: levels 0 to 200 give 201 entries, all expected before the "render"
    // of one single frame.
    for (int i = 0; i <= 200; ++i)
        expected.push_back("chain " + std::to_string(i));
    expected.push_back("render");
    EXPECT_EQ(Journal(), expected);
}

// Follows one operation from the wait to its last reference, then repeats the yield with nothing
// to wait for.
TEST_F(ScriptManagerTest, YieldedOperationsResumeWhenTheyCompleteOrTheNextFrameWhenDone)
{
    using Entries = std::vector<std::string>;
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    auto* routines = ScriptOf<BridgeTests::Routines>(behaviour);
    Frame();

    // Running: the coroutine waits, holding the operation, and goes on
    // inside its completion. The pointer is the base class's field, not the
    // request class's first one.
    auto* loading = new TestOperation;
    auto* request = HandleOn<BridgeTests::RequestHandle>(loading);
    // Puts a value into the request class's own field, next to the inherited pointer that the wait
    // has to find.
    request->extra = 7;
    routines->operation = request;
    Journal().clear();
    ASSERT_NE(behaviour->StartCoroutineByName("AwaitOperation", nullptr), nullptr);
    EXPECT_TRUE(loading->HasCompletionCallback());
    // The three holders are the test, the handle and the waiting coroutine.
    EXPECT_EQ(loading->GetReferenceCount(), 3);
    Frame();
    Frame();
    EXPECT_EQ(Journal(), (Entries{"before operation", "render", "render"}));
    Journal().clear();
    loading->done = true;
    // No frame runs here: the coroutine must resume inside this call and give back its reference,
    // which takes the count from 3 to 2.
    loading->InvokeCompletionCallback();
    EXPECT_EQ(Journal(), (Entries{"after operation"}));
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    EXPECT_EQ(loading->GetReferenceCount(), 2);
    // Drops the handle's reference. The test's own is then the last, and Release() ends the
    // operation.
    request->InternalDestroy();
    EXPECT_EQ(loading->GetReferenceCount(), 1);
    loading->Release();

    // Done already, or no native operation at all: the next frame.
    auto* finished = new TestOperation;
    finished->done = true;
    // Both cases must behave alike: an operation that is done, and a handle whose native pointer
    // is null. Neither will send a completion, so waiting for one would hang the coroutine.
    for (AsyncOperation* operation : {static_cast<AsyncOperation*>(finished), static_cast<AsyncOperation*>(nullptr)})
    {
        auto* handle = HandleOn(operation);
        routines->operation = handle;
        Journal().clear();
        ASSERT_NE(behaviour->StartCoroutineByName("AwaitOperation", nullptr), nullptr);
        // Even a finished operation costs a frame: the second entry must not appear within the
        // starting call.
        EXPECT_EQ(Journal(), (Entries{"before operation"}));
        Frame();
        EXPECT_EQ(Journal(), (Entries{"before operation", "after operation", "render"}));
        if (operation != nullptr)
            handle->InternalDestroy();
    }
    // No callback was registered on the finished operation, and both passes left its count as it
    // was: the handle's reference went with InternalDestroy, the test's remains.
    EXPECT_FALSE(finished->HasCompletionCallback());
    EXPECT_EQ(finished->GetReferenceCount(), 1);
    finished->Release();
}

// Work the preload thread does nothing for; it finishes on the main thread.
class QueuedOperation final : public PreloadManagerOperation
{
public:
    void LoadOnPreloadThread() override {}
    // Reports to the journal, so completion can be ordered against the coroutine's own entry.
    void FinishOnMainThread() override { BridgeTests::Report("finished"); }
};

TEST_F(ScriptManagerTest, AQueuedOperationResumesItsCoroutineInTheFrameItCompletes)
{
    using Entries = std::vector<std::string>;
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    auto* routines = ScriptOf<BridgeTests::Routines>(behaviour);
    Frame();

    auto* queued = new QueuedOperation;
    // The queue drives this operation, so the test sets no flag and calls no callback itself.
    GetPreloadManager().AddToQueue(queued);
    // Made the way the engine makes handles, unlike the hand-built ones from HandleOn.
    auto* handle = static_cast<OrvexEngine::AsyncOperation*>(
        ToZelkor(NewScriptOperation(zelkor::ClassOf<OrvexEngine::AsyncOperation>(), queued)));
    routines->operation = handle;
    Journal().clear();
    ASSERT_NE(behaviour->StartCoroutineByName("AwaitOperation", nullptr), nullptr);
    Frame();
    // Frame() does not run the preload step, so the operation is still open after it.
    EXPECT_FALSE(handle->get_isDone());
    // The frame's preload step completes it: the coroutine goes on there,
    // before that frame renders.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(handle->get_isDone());
    Frame();
    // "after operation" directly follows "finished" and precedes the second "render": the
    // resumption belongs to the preload step, not to the next frame.
    EXPECT_EQ(Journal(), (Entries{"before operation", "render", "finished", "after operation", "render"}));
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    // The queue and the coroutine have let go, so the handle holds the last reference;
    // InternalDestroy below gives it up and no Release() may follow.
    EXPECT_EQ(queued->GetReferenceCount(), 1);
    handle->InternalDestroy();
    // The queue was created on demand by this test and must not carry over into the next.
    DestroyPreloadManager();
}

// Goes through the ways a wait can end without a completion: refused, stopped, cancelled by the
// operation, and destroyed with its behaviour. Each must leave no callback and no extra reference.
TEST_F(ScriptManagerTest, AnOperationWaitEndsWithItsCoroutineOrItsOperation)
{
    using Entries = std::vector<std::string>;
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    auto* routines = ScriptOf<BridgeTests::Routines>(behaviour);
    Frame();

    // A second coroutine yielding the same running operation is refused and
    // goes on the next frame; the first still waits.
    auto* shared = new TestOperation;
    auto* sharedHandle = HandleOn(shared);
    routines->operation = sharedHandle;
    {
        ConsoleCapture console;
        behaviour->StartCoroutineByName("AwaitOperation", nullptr);
        // An operation has room for one waiter. This second one is treated as if it had yielded
        // nothing and resumes next frame.
        behaviour->StartCoroutineByName("AwaitOperation", nullptr);
        EXPECT_EQ(console.CountOf("This asynchronous operation is already being yielded from another coroutine. An "
                                  "asynchronous operation can only be yielded once."),
                  1u);
    }
    Journal().clear();
    Frame();
    // One "after operation", from the refused coroutine; the check after it shows the first still
    // in the list.
    EXPECT_EQ(Journal(), (Entries{"after operation", "render"}));
    ASSERT_NE(behaviour->FirstCoroutine(), nullptr);

    // Stopped: the operation forgets it and lets it go.
    Journal().clear();
    behaviour->StopCoroutineByName("AwaitOperation");
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    EXPECT_FALSE(shared->HasCompletionCallback());
    // Down from 3 to 2: stopping dropped the coroutine's reference and left those of the test and
    // the handle.
    EXPECT_EQ(shared->GetReferenceCount(), 2);
    shared->done = true;
    // A completion after the stop must find nobody; a callback left behind would reach a coroutine
    // that no longer exists.
    shared->InvokeCompletionCallback();
    EXPECT_TRUE(Journal().empty());
    sharedHandle->InternalDestroy();
    shared->Release();

    // Cancelled by the operation (the preload queue at shutdown): never
    // resumed, and nothing is left waiting.
    auto* cancelled = new TestOperation;
    auto* cancelledHandle = HandleOn(cancelled);
    routines->operation = cancelledHandle;
    behaviour->StartCoroutineByName("AwaitOperation", nullptr);
    cancelled->CancelCompletionCallback(1);
    Frame();
    // The journal was empty at this point except for the entries since the new start, so a zero
    // count means the cancelled wait was not resumed by the frame either.
    EXPECT_EQ(Count(Journal(), "after operation"), 0u);
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    EXPECT_EQ(cancelled->GetReferenceCount(), 2);

    // A behaviour that goes while its coroutine waits leaves nothing behind.
    behaviour->StartCoroutineByName("AwaitOperation", nullptr);
    // The cancelled operation accepts a new waiter, whose reference brings the count back to 3.
    EXPECT_EQ(cancelled->GetReferenceCount(), 3);
    DestroyObjectHighLevel(gameObject);
    EXPECT_FALSE(cancelled->HasCompletionCallback());
    EXPECT_EQ(cancelled->GetReferenceCount(), 2);
    cancelledHandle->InternalDestroy();
    cancelled->Release();
}

// Stopping by name has two effects of different reach: it ends the first coroutine of that name,
// and it cancels the pending resumptions of all with that name.
TEST_F(ScriptManagerTest, StoppingByNameStopsOneButCancelsEveryResumptionOfTheName)
{
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    Frame();
    behaviour->StartCoroutineByName("Ticker", ToScripting(System::String::New("a")));
    behaviour->StartCoroutineByName("Ticker", ToScripting(System::String::New("b")));
    // Ends in the first Frame(), so it is not expected in the list at the end.
    behaviour->StartCoroutineByName("NextFrame", nullptr);
    Frame();
    EXPECT_EQ(Count(Journal(), "a"), 1u);
    Journal().clear();
    // Both tickers wait for a resumption here. The first is stopped outright; the second loses its
    // wake-up, so neither "a" nor "b" may appear again.
    behaviour->StopCoroutineByName("Ticker");
    Frame();
    Frame();
    EXPECT_EQ(Count(Journal(), "a") + Count(Journal(), "b"), 0u);
    // The second lost its only resumption with the cancel, so it ended too.
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
}

TEST_F(ScriptManagerTest, CoroutineFailuresAndDeactivationEndThem)
{
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    Frame();
    {
        ConsoleCapture console;
        behaviour->StartCoroutineByName("Throws", nullptr);
        // Throws raises after its first co_yield, so the exception surfaces here, in the engine's
        // resumption, and must be logged without escaping from the frame.
        Frame();
        EXPECT_EQ(console.CountOf("coroutine failed"), 1u);
        EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
        behaviour->StartCoroutineByName("Missing", nullptr);
        EXPECT_EQ(console.CountOf("Coroutine 'Missing' couldn't be started!"), 1u);
    }
    behaviour->StartCoroutineByName("NextFrame", nullptr);
    // Switching the game object off ends its coroutines at once, without a frame. A new start is
    // then refused with a null handle and a message.
    gameObject->SetActive(false);
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    ConsoleCapture console;
    EXPECT_EQ(behaviour->StartCoroutineByName("NextFrame", nullptr), nullptr);
    EXPECT_EQ(
        console.CountOf("Coroutine 'NextFrame' couldn't be started because the the game object 'Runner' is inactive!"),
        1u);
}

TEST_F(ScriptManagerTest, InvokeByNameOnceRepeatedAndCancelled)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
    auto* script = ScriptOf<BridgeTests::Lifecycle>(behaviour);
    Frame();
    Journal().clear();

    // A repeat rate this small is rejected by an exception, and nothing may be left scheduled. A
    // rate of exactly zero is accepted and means a single call.
    EXPECT_THROW(script->InvokeRepeating(ZSTR("Ping"), 0.0f, 0.00001f), zelkor::Thrown<OrvexEngine::OrvexException>);
    EXPECT_FALSE(script->IsInvoking(ZSTR("Ping")));
    script->InvokeRepeating(ZSTR("Ping"), 0.0f, 0.0f);
    EXPECT_TRUE(script->IsInvoking(ZSTR("Ping")));
    Frame();
    Frame();
    // Two frames, one call: with rate zero the entry removes itself after its first run.
    EXPECT_EQ(Count(Journal(), "Ping"), 1u);
    EXPECT_FALSE(script->IsInvoking(ZSTR("Ping")));

    // A method with parameters is scheduled but never called.
    script->Invoke(ZSTR("Take"), 0.0f);
    script->InvokeRepeating(ZSTR("Ping"), 0.0f, 1.0f / 60.0f);
    // Cancelling by name must leave the other scheduled method alone, which the next line checks.
    script->CancelInvoke(ZSTR("Ping"));
    EXPECT_TRUE(script->IsInvoking(ZSTR("Take")));
    Journal().clear();
    Frame();
    // "Take 0" would show a call with a made-up argument. The Update count that follows proves
    // that the frame really ran.
    EXPECT_EQ(Count(Journal(), "Ping") + Count(Journal(), "Take 0"), 0u);
    EXPECT_EQ(Count(Journal(), "Update"), 1u);
    // Without a name, the scheduled calls of the behaviour go whatever their method.
    script->CancelInvoke();
    EXPECT_FALSE(script->IsInvoking(ZSTR("Take")));
}

// Calls the script-side bindings with objects of the wrong kind and expects script exceptions
// instead of a crash, then stops a genuine coroutine through its handle.
TEST_F(ScriptManagerTest, BindingsRefuseWhatIsNoScriptBehaviourOrNoCoroutine)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    PlainBehaviour* plain = objecttest::AddComponent<PlainBehaviour>(*gameObject);
    // Builds a mismatch on purpose: the script object claims to be a ZelkorBehaviour, but the
    // native object bound to it is a plain behaviour without scripts.
    ScriptingObjectPtr wrapper = ScriptingObjectNew(EngineScriptClass("ZelkorBehaviour"));
    BindScriptObject(wrapper, plain);
    auto* impostor = reinterpret_cast<OrvexEngine::ZelkorBehaviour*>(wrapper);
    auto* routines = zelkor::New<BridgeTests::Routines>();
    try
    {
        impostor->StartCoroutine(routines->NextFrame());
        // Reached only if nothing was raised. EXPECT_THROW would not do, because the message is
        // checked as well.
        FAIL();
    }
    catch (const zelkor::Thrown<System::ArgumentException>& raised)
    {
        EXPECT_EQ(raised.Exception()->get_Message()->ToUtf8(), "Coroutines can only be started from a ZelkorBehaviour");
    }
    // The same wrapper works here, because being enabled belongs to plain behaviours too.
    EXPECT_TRUE(impostor->get_enabled());

    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    auto* script = ScriptOf<BridgeTests::Routines>(behaviour);
    try
    {
        // A handle made by hand stands for no running coroutine, so there is no native record to
        // stop.
        script->StopCoroutine(zelkor::New<OrvexEngine::Coroutine>());
        FAIL();
    }
    catch (const zelkor::Thrown<System::NullReferenceException>& raised)
    {
        EXPECT_EQ(raised.Exception()->get_Message()->ToUtf8(), "(null)");
    }
    EXPECT_THROW(script->StartCoroutine(static_cast<System::Collections::IEnumerator*>(nullptr)),
                 zelkor::Thrown<System::NullReferenceException>);

    // A handle started on the script side, stopped by handle.
    OrvexEngine::Coroutine* handle = script->StartCoroutine(ZSTR("NextFrame"));
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(behaviour->FirstCoroutine(), nullptr);
    script->StopCoroutine(handle);
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    Journal().clear();
    Frame();
    // Stopping by handle also cancels the pending resumption; an empty list alone would not show
    // that.
    EXPECT_EQ(Count(Journal(), "next frame"), 0u);
}

TEST_F(ScriptManagerTest, ScriptableObjectsByConstructorAndByName)
{
    ConsoleCapture console;
    // Using the constructor directly draws a warning but still gives a working object, with Awake
    // and OnEnable already called.
    auto* made = zelkor::New<BridgeTests::DataAsset>();
    EXPECT_EQ(console.CountOf("BridgeTests.DataAsset must be instantiated using the ScriptableObject.CreateInstance "
                              "method instead of new DataAsset."),
              1u);
    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(made));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Data Awake", "Data OnEnable"}));

    // CreateInstance by name searches the known scripts, so both classes need one first. "Nowhere"
    // has none and gets a different message from "Lifecycle", which has a script but the wrong
    // base class.
    ZelkorScript::CreateScriptForClass(TestClass("DataAsset"));
    ZelkorScript::CreateScriptForClass(TestClass("Lifecycle"));
    auto* byName = OrvexEngine::ScriptableObject::CreateInstance(ZSTR("DataAsset"));
    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(byName));
    EXPECT_EQ(OrvexEngine::ScriptableObject::CreateInstance(ZSTR("Lifecycle")), nullptr);
    EXPECT_EQ(console.CountOf("Instance of Lifecycle couldn't be created. The the script class needs to derive from "
                              "ScriptableObject."),
              1u);
    EXPECT_EQ(OrvexEngine::ScriptableObject::CreateInstance(ZSTR("Nowhere")), nullptr);
    EXPECT_EQ(console.CountOf("Instance of Nowhere couldn't be created because there is no script with that name."),
              1u);
    auto* byType = OrvexEngine::ScriptableObject::CreateInstanceFromType(System::Type::Of<BridgeTests::DataAsset>());
    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(byType));
    // Still one warning, from the direct construction above: creation by name or by type adds
    // none.
    EXPECT_EQ(console.CountOf("must be instantiated using"), 1u);
}

TEST_F(ScriptManagerTest, AddComponentByScriptType)
{
    // A null name is allowed and gives the default name; the transform comes with the object.
    GameObject* gameObject = CreateGameObjectWithName(nullptr);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "New Game Object");
    EXPECT_NE(gameObject->GetTransform(), nullptr);

    ConsoleCapture console;
    EXPECT_EQ(AddScript(*gameObject, "Scripted"), nullptr);
    EXPECT_EQ(console.CountOf("AddComponent asking for \"Scripted\" which is not a Orvex engine type."), 1u);

    // No script exists for the class until a component first asks for it; the lookups below then
    // find the one AddScript made.
    EXPECT_EQ(manager->FindScriptByClass(TestClass("Lifecycle")), nullptr);
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
    ASSERT_NE(behaviour, nullptr);
    ZelkorScript* script = manager->FindScriptByClass(TestClass("Lifecycle"));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(behaviour->GetScript(), PPtr<ZelkorScript>(script));
    EXPECT_STREQ(script->GetAssemblyName().c_str(), "ZelkorBridgeTests.dll");
    EXPECT_STREQ(script->GetNamespace().c_str(), "BridgeTests");
    EXPECT_EQ(manager->FindScriptByClassName("Lifecycle"), script);
    // A second one reuses the script.
    AddScript(*gameObject, "Lifecycle");
    // Two behaviours of one class share a single script entry.
    EXPECT_EQ(manager->GetScripts().size(), 1u);
}

TEST_F(ScriptManagerTest, SendMessageReachesDisabledScriptsOfActiveGameObjects)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* first = AddScript(*gameObject, "Lifecycle");
    AddScript(*gameObject, "Lifecycle");
    // One disabled and one enabled receiver: a count of 2 for "Ping" shows that the enabled state
    // does not matter to messages.
    first->SetEnabled(false);
    Journal().clear();
    EXPECT_TRUE(SendMessageToGameObject(*gameObject, "Ping", nullptr));
    EXPECT_EQ(Count(Journal(), "Ping"), 2u);
    System::Object* seven = zelkor::Box<int32_t>(7);
    EXPECT_TRUE(SendMessageToGameObject(*gameObject, "Take", ToScripting(seven)));
    EXPECT_EQ(Count(Journal(), "Take 7"), 2u);
    // The result tells whether some component had the method, so an unknown name gives false.
    EXPECT_FALSE(SendMessageToGameObject(*gameObject, "Nothing", nullptr));
    gameObject->SetActive(false);
    Journal().clear();
    // An inactive game object gives the same false, even though its scripts do have Ping.
    EXPECT_FALSE(SendMessageToGameObject(*gameObject, "Ping", nullptr));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ScriptManagerTest, ARecordReleasedByItsHandleWhileListedLeavesTheListFirst)
{
    GameObject* gameObject = objecttest::NewGameObject("Runner");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    // A record built by hand, to reach a state normal use avoids: released by its handle while
    // still linked into the behaviour's list.
    auto* record = new Coroutine;
    record->behaviour = behaviour;
    record->isReferencedByScript = true;
    LinkCoroutine(*behaviour, *record);
    ConsoleCapture console;
    ReleaseCoroutineFromScript(record);
    // The failed check is reported, and the record is taken off the list all the same, so the list
    // does not keep a pointer to it.
    EXPECT_EQ(console.CountOf("coroutine->IsInList()"), 1u);
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    // Walks the list once more; a record left linked would be touched here.
    behaviour->StopAllCoroutines();
}

TEST_F(ScriptManagerTest, ObjectModelHooksReachTheBehaviour)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
    ZelkorScript* script = manager->FindScriptByClass(TestClass("Lifecycle"));
    // The order is stored on the script and read back through the behaviour, so it is shared by
    // all behaviours of that script.
    script->SetExecutionOrder(42);
    EXPECT_EQ(GetScriptExecutionOrder(behaviour), 42);
    EXPECT_EQ(GetScriptType(behaviour), kScriptTypeZelkorBehaviour);
    // An object that is no script gives -1 and not one of the script types.
    EXPECT_EQ(GetScriptType(gameObject), -1);

    GameObject* other = objecttest::NewGameObject("Other");
    // Added by its native class, so it has no script yet. CopyScriptForClone must give it both the
    // script and an instance.
    auto* copy = static_cast<ZelkorBehaviour*>(AddComponentToGameObject(*other, ZelkorBehaviour::kClassID));
    CopyScriptForClone(*behaviour, *copy);
    EXPECT_EQ(copy->GetScript(), behaviour->GetScript());
    EXPECT_NE(copy->GetInstance(), nullptr);

    // Only scriptable objects get their disable calls before unloading.
    Journal().clear();
    // The journal stays empty for a behaviour; the data asset further down gets its OnDisable from
    // the same call.
    PrepareScriptForUnload(behaviour);
    EXPECT_TRUE(Journal().empty());
    ZelkorScript::CreateScriptForClass(TestClass("DataAsset"));
    auto* data = OrvexEngine::ScriptableObject::CreateInstance(ZSTR("DataAsset"));
    Journal().clear();
    PrepareScriptForUnload(static_cast<Object*>(data->GetCachedPtr()));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Data OnDisable"}));
}

TEST_F(ScriptManagerTest, LaterUpdatesGoTheShortWayAndReportEachExceptionAsTheFirst)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "FailingUpdate");
    ASSERT_NE(behaviour, nullptr);
    ConsoleCapture console;
    // The first frame takes the full path and prepares the call; the next two use the prepared
    // one. All three must fail in the same way.
    Frame();
    EXPECT_TRUE(behaviour->IsFrameCallPrepared(0));
    Frame();
    Frame();
    EXPECT_EQ(Count(Journal(), "Update"), 3u);
    const std::vector<ConsoleCapture::Entry> entries = console.Entries();
    // Stops here if the number differs, since entries[0] is read in the loop.
    ASSERT_EQ(entries.size(), 3u) << console.Text();
    for (const ConsoleCapture::Entry& entry : entries)
    {
        // rfind with position 0 can match only at the very start, so this tests a prefix:
        // exception type and message first, then the script method as the top stack line.
        EXPECT_EQ(entry.text.rfind("InvalidOperationException: update failed\n"
                                   "BridgeTests.FailingUpdate:Update()\n",
                                   0),
                  0u)
            << entry.text;
        EXPECT_EQ(entry.text, entries[0].text);
        EXPECT_EQ(entry.type, entries[0].type);
    }
}

// A prepared call skips the checks on the behaviour's state, so it must be dropped whenever that
// state changes: on leaving the update lists and on getting another script instance.
TEST_F(ScriptManagerTest, TheShortWayEndsWithTheListsAndTheScriptInstance)
{
    GameObject* gameObject = objecttest::NewGameObject("Player");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Lifecycle");
    ASSERT_NE(behaviour, nullptr);
    Frame();
    EXPECT_TRUE(behaviour->IsFrameCallPrepared(0));
    EXPECT_TRUE(behaviour->IsFrameCallPrepared(1));

    gameObject->SetActive(false);
    EXPECT_FALSE(behaviour->IsFrameCallPrepared(0));
    Journal().clear();
    Frame();
    EXPECT_EQ(Count(Journal(), "Update"), 0u);
    // Outside the lists a direct call makes the full checks.
    behaviour->Update();
    EXPECT_EQ(Count(Journal(), "Update"), 0u);
    gameObject->SetActive(true);
    Journal().clear();
    Frame();
    Frame();
    // One Update for each of the two frames: reactivation neither loses a call nor doubles it.
    EXPECT_EQ(Count(Journal(), "Update"), 2u);

    // A new instance of another class is called, never the old method.
    behaviour->SetScriptClass(TestClass("DerivedLifecycle"));
    EXPECT_FALSE(behaviour->IsFrameCallPrepared(0));
    Journal().clear();
    Frame();
    Frame();
    EXPECT_EQ(Count(Journal(), "Derived Update"), 2u);
    // DerivedLifecycle hides Update, so the base version must not run, while the inherited
    // LateUpdate still does.
    EXPECT_EQ(Count(Journal(), "Update"), 0u);
    EXPECT_EQ(Count(Journal(), "LateUpdate"), 2u);
}

TEST_F(ScriptManagerTest, AGameObjectSwitchedOffEarlierInThePassMissesItsShortWayUpdate)
{
    GameObject* first = objecttest::NewGameObject("First");
    GameObject* second = objecttest::NewGameObject("Second");
    ZelkorBehaviour* deactivator = AddScript(*first, "Deactivator");
    ZelkorBehaviour* victim = AddScript(*second, "Lifecycle");
    ASSERT_NE(deactivator, nullptr);
    ASSERT_NE(victim, nullptr);
    // In this frame the deactivator has no target yet, so both scripts run normally and get their
    // calls prepared.
    Frame();
    ASSERT_TRUE(victim->IsFrameCallPrepared(0));
    // Set only now, so that the switch-off happens in a pass where the victim is already on the
    // short way.
    ScriptOf<BridgeTests::Deactivator>(deactivator)->target =
        reinterpret_cast<OrvexEngine::GameObject*>(GetOrCreateScriptObjectOf(second));
    Journal().clear();
    Frame();
    EXPECT_EQ(Count(Journal(), "Deactivator Update"), 1u);
    EXPECT_EQ(Count(Journal(), "OnDisable"), 1u);
    // The victim was in the list when the pass began, yet it must miss both this Update and the
    // LateUpdate of the same frame.
    EXPECT_EQ(Count(Journal(), "Update"), 0u);
    EXPECT_EQ(Count(Journal(), "LateUpdate"), 0u);
}

TEST_F(ScriptManagerTest, AYieldedDownloadResumesOnceItIsDone)
{
    using Entries = std::vector<std::string>;
    SetNetworkMode(NetworkMode::kLoopback);
    LoopbackHttpServer server;
    LoopbackRoute route;
    route.pieces = {"half", "rest"};
    // The pieces are held back: the client sees the beginning of the body and the rest arrives
    // after server.Release(), which keeps the download half done for as long as the test needs.
    route.gatePieces = true;
    server.Route("/file", route);
    GameObject* gameObject = objecttest::NewGameObject("Downloader");
    ZelkorBehaviour* behaviour = AddScript(*gameObject, "Routines");
    auto* routines = ScriptOf<BridgeTests::Routines>(behaviour);
    Frame();

    auto* download = zelkor::New<OrvexEngine::WWW>(System::String::New(server.Url("/file")));
    routines->download = download;
    Journal().clear();
    ASSERT_NE(behaviour->StartCoroutineByName("AwaitDownload", nullptr), nullptr);
    // Pumps the network until some data has arrived. The deadline ends the loop if nothing comes,
    // so a failure does not hang the test.
    for (PumpDeadline guard; (download->get_progress() == 0.0f) && guard.Pending();)
        NetPump(5);
    Frame();
    Frame();
    // Two frames with a partly loaded body must not resume the coroutine; progress is not
    // completion.
    EXPECT_EQ(Journal(), (Entries{"before download", "render", "render"}));
    server.Release();
    for (PumpDeadline guard; (!download->get_isDone()) && guard.Pending();)
        NetPump(5);
    ASSERT_TRUE(download->get_isDone());
    // Unlike an operation's callback, the finished download is noticed during a frame, and the
    // coroutine goes on before that frame's "render".
    Frame();
    EXPECT_EQ(Journal(), (Entries{"before download", "render", "render", "after download", "render"}));
    EXPECT_EQ(behaviour->FirstCoroutine(), nullptr);
    // The wait let its reference go: the handle holds the only one.
    EXPECT_EQ(static_cast<::WWW*>(download->m_Ptr)->GetReferenceCount(), 1);

    // A disposed download has no native side: nothing resumes the routine.
    download->Dispose();
    Journal().clear();
    behaviour->StartCoroutineByName("AwaitDownload", nullptr);
    Frame();
    Frame();
    EXPECT_EQ(Journal(), (Entries{"before download", "render", "render"}));
    // The routine would wait forever, so it is ended by hand before the network mode is reset.
    behaviour->StopAllCoroutines();
    ResetNetworkMode();
}

namespace
{
// A render loop that is only the image-filter chain.
ImageEffectChain* g_Filters = nullptr;
// Passes the filter chain off as a render loop. The hooks used here ignore the loop they are
// handed, so the pointer serves as a non-null token and is not read as a CameraRenderLoop.
CameraRenderLoop* FilterOnlyLoop(Camera&)
{
    return reinterpret_cast<CameraRenderLoop*>(g_Filters);
}
// Deletes nothing, because the chain behind the token is a local variable of the test.
void KeepLoop(CameraRenderLoop*) {}
ImageEffectChain* FiltersOf(CameraRenderLoop&)
{
    return g_Filters;
}
} // namespace

// Adds the native classes cameras need and brackets each test with the render manager, which is
// created after the base setup and cleaned up before the base teardown.
class ImageFilterScriptTest : public ScriptManagerTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass));
        classes.push_back(ClassOf<RenderTexture>());
        classes.push_back(ClassOf<Camera>(&Camera::InitializeClass));
    }
    void SetUp() override
    {
        ScriptManagerTest::SetUp();
        InitializeRenderManager();
    }
    void TearDown() override
    {
        CleanupRenderManager();
        ScriptManagerTest::TearDown();
    }
};

TEST_F(ImageFilterScriptTest, AScriptWithOnRenderImageJoinsItsCamerasFiltersWhileEnabled)
{
    ImageEffectChain filters;
    g_Filters = &filters;
    CameraRenderLoopHooks hooks;
    hooks.createRenderLoop = &FilterOnlyLoop;
    hooks.deleteRenderLoop = &KeepLoop;
    hooks.getImageFilters = &FiltersOf;
    // Installed before the camera is added, so that its loop comes from these hooks and its
    // scripts register with the local chain.
    SetCameraRenderLoopHooks(hooks);

    GameObject* gameObject = objecttest::NewGameObject("Main Camera");
    AddComponentToGameObject(*gameObject, kClassIDCamera);
    ZelkorBehaviour* filter = AddScript(*gameObject, "RenderImageFilter");
    ASSERT_NE(filter, nullptr);
    // The script joined while it was being added; having no attribute, it went to the final chain
    // and not the opaque one.
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    EXPECT_EQ(filters.GetFinalFilters()[0].behaviour, filter);
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());

    // Calls the chain entry directly, as a render would. Null textures are passed through to the
    // script, which reports them as "none none".
    filters.GetFinalFilters()[0].function(filter, nullptr, nullptr);
    EXPECT_EQ(Journal(), std::vector<std::string>{"OnRenderImage none none"});

    filter->SetEnabled(false);
    // Disabling must remove the entry at once, and enabling must add it back a single time.
    EXPECT_TRUE(filters.IsEmpty());
    filter->SetEnabled(true);
    EXPECT_EQ(filters.GetFinalFilters().size(), 1u) << "once, however often enabled";
    // Scripts without the method never join.
    AddScript(*gameObject, "Lifecycle");
    EXPECT_EQ(filters.GetFinalFilters().size(), 1u);
    DestroyObjectHighLevel(gameObject);
    EXPECT_TRUE(filters.IsEmpty());
    // The hooks and g_Filters are global and refer to the local chain, so both are reset before it
    // goes out of scope.
    SetCameraRenderLoopHooks(CameraRenderLoopHooks());
    g_Filters = nullptr;
}

namespace
{
// Lookups of the chain after the camera's loop was deleted with the camera.
bool g_LoopDeleted = false;
// Has to stay 0: a lookup after the deletion means that a script went looking for its camera too
// late.
int g_LookupsAfterDelete = 0;
void MarkLoopDeleted(CameraRenderLoop*)
{
    g_LoopDeleted = true;
}
// Returns null once the loop is marked deleted and counts the late lookup, so the mistake shows up
// as a number instead of a wild access.
ImageEffectChain* FiltersWhileTheLoopLives(CameraRenderLoop&)
{
    if (g_LoopDeleted)
        ++g_LookupsAfterDelete;
    return g_LoopDeleted ? nullptr : g_Filters;
}
} // namespace

// Three filters on one camera: the opaque attribute selects the chain, and the LDR attribute only
// sets a flag on an entry of the final chain.
TEST_F(ImageFilterScriptTest, TheFilterAttributesOfAScriptClassChooseItsChainAndItsRange)
{
    ImageEffectChain filters;
    g_Filters = &filters;
    CameraRenderLoopHooks hooks;
    hooks.createRenderLoop = &FilterOnlyLoop;
    hooks.deleteRenderLoop = &KeepLoop;
    hooks.getImageFilters = &FiltersOf;
    SetCameraRenderLoopHooks(hooks);

    GameObject* gameObject = objecttest::NewGameObject("Main Camera");
    AddComponentToGameObject(*gameObject, kClassIDCamera);
    ZelkorBehaviour* plain = AddScript(*gameObject, "RenderImageFilter");
    ZelkorBehaviour* opaque = AddScript(*gameObject, "OpaqueImageFilter");
    ZelkorBehaviour* toLDR = AddScript(*gameObject, "LDRImageFilter");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(toLDR, nullptr);

    ASSERT_EQ(filters.GetOpaqueFilters().size(), 1u);
    EXPECT_EQ(filters.GetOpaqueFilters()[0].behaviour, opaque);
    EXPECT_EQ(filters.GetOpaqueFilters()[0].afterOpaque, 1);
    EXPECT_EQ(filters.GetOpaqueFilters()[0].transformsToLDR, 0);
    // The two entries keep the order in which their scripts were added, which the indices below
    // rely on.
    ASSERT_EQ(filters.GetFinalFilters().size(), 2u);
    EXPECT_EQ(filters.GetFinalFilters()[0].behaviour, plain);
    EXPECT_EQ(filters.GetFinalFilters()[0].transformsToLDR, 0);
    EXPECT_EQ(filters.GetFinalFilters()[1].behaviour, toLDR);
    EXPECT_EQ(filters.GetFinalFilters()[1].transformsToLDR, 1);
    EXPECT_EQ(filters.GetFinalFilters()[1].afterOpaque, 0);

    DestroyObjectHighLevel(gameObject);
    EXPECT_TRUE(filters.IsEmpty());
    SetCameraRenderLoopHooks(CameraRenderLoopHooks());
    g_Filters = nullptr;
}

TEST_F(ImageFilterScriptTest, AFilterDestroyedWithItsCameraLeavesTheChainBeforeEitherIsFreed)
{
    ImageEffectChain filters;
    g_Filters = &filters;
    // Both values are global and may be left over from an earlier test.
    g_LoopDeleted = false;
    g_LookupsAfterDelete = 0;
    CameraRenderLoopHooks hooks;
    hooks.createRenderLoop = &FilterOnlyLoop;
    hooks.deleteRenderLoop = &MarkLoopDeleted;
    hooks.getImageFilters = &FiltersWhileTheLoopLives;
    SetCameraRenderLoopHooks(hooks);

    // The camera comes before the script, so one batch frees it first; the
    // script's destructor must not ask the game object for it then.
    GameObject* gameObject = objecttest::NewGameObject("Main Camera");
    AddComponentToGameObject(*gameObject, kClassIDCamera);
    ZelkorBehaviour* filter = AddScript(*gameObject, "RenderImageFilter");
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    // Camera and script go in one batch. The script must have left the chain while the loop still
    // existed, which the three checks below confirm from both sides.
    DestroyObjectHighLevel(gameObject);
    EXPECT_TRUE(filters.IsEmpty());
    EXPECT_TRUE(g_LoopDeleted);
    EXPECT_EQ(g_LookupsAfterDelete, 0);

    // Disabled, it has left already; destroying it looks for no camera.
    gameObject = objecttest::NewGameObject("Second Camera");
    // The first camera's deletion set this flag; without the reset the second camera would find no
    // chain and its filter could not join.
    g_LoopDeleted = false;
    AddComponentToGameObject(*gameObject, kClassIDCamera);
    filter = AddScript(*gameObject, "RenderImageFilter");
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    filter->SetEnabled(false);
    EXPECT_TRUE(filters.IsEmpty());
    DestroyObjectHighLevel(gameObject);
    // The counter is not cleared between the two halves, so 0 here covers both destructions.
    EXPECT_EQ(g_LookupsAfterDelete, 0);
    SetCameraRenderLoopHooks(CameraRenderLoopHooks());
    g_Filters = nullptr;
}
