/*
 * Drives a PreloadManager with small test operations and checks load order, waiting, held
 * activation, budgets, stopping and callbacks. An operation is queued, loaded on the preload
 * thread, then integrated and finished from the main thread's update or wait calls. Loads and
 * finishes are noted in a shared journal, guarded by a mutex because both threads write to it. The
 * queue and the test each hold a reference to a queued operation, so the test releases its own at
 * the end.
 */
#include "Runtime/Player/PreloadManager.h"

#include "Runtime/Player/AsyncOperation.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace playertest;

namespace
{
std::mutex s_JournalMutex;
std::vector<std::string> s_Journal;

// Leaves out the "finish" entries, whose place between the loads depends on thread timing.
// Searching backwards from position 0 matches only at the start of the entry.
std::vector<std::string> Loads()
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    std::vector<std::string> loads;
    for (const std::string& entry : s_Journal)
        if (entry.rfind("load ", 0) == 0)
            loads.push_back(entry);
    return loads;
}

void Record(const std::string& entry)
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    s_Journal.push_back(entry);
}

// Returns a copy made under the lock, so the caller can compare it while the thread goes on
// recording.
std::vector<std::string> Recorded()
{
    std::lock_guard<std::mutex> lock(s_JournalMutex);
    return s_Journal;
}

// An operation steered from outside: a test sets the public fields to decide what the manager is
// told, and reads the counters to see how it was called.
class TestOperation : public PreloadManagerOperation
{
public:
    explicit TestOperation(std::string name, int priority = 0) : m_Name(std::move(name)) { SetPriority(priority); }

    void LoadOnPreloadThread() override { Record("load " + m_Name); }
    bool IntegrateWithinBudget(int budget) override
    {
        lastBudget = budget;
        ++integrations;
        return integrated;
    }
    void FinishOnMainThread() override { Record("finish " + m_Name); }
    bool MustCompleteNextFrame() override { return mustComplete; }
    bool GetAllowSceneActivation() const override { return allowActivation; }

    // Spins until the preload thread has taken the operation out of the queued state. Something
    // must have started the thread first, for instance a single update step, or this never
    // returns.
    void WaitUntilPerformed() const
    {
        while (GetStatus() == kQueued)
            std::this_thread::yield();
    }

    bool mustComplete = false;
    bool allowActivation = true;
    // While false, integration reports that it is not complete, which keeps the operation from
    // being finished.
    bool integrated = true;
    // Stays -1 until the first integration call, so it cannot be mistaken for a real budget.
    int lastBudget = -1;
    int integrations = 0;

private:
    std::string m_Name;
};

class PreloadManagerTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        std::lock_guard<std::mutex> lock(s_JournalMutex);
        // The journal is global and would otherwise carry entries over from the previous test.
        s_Journal.clear();
    }

    // Queued with the manager's reference; the test keeps the creator's.
    TestOperation* Queue(const char* name, int priority = 0)
    {
        TestOperation* operation = new TestOperation(name, priority);
        manager.AddToQueue(operation);
        return operation;
    }

    // Each test gets its own, as gtest builds a new fixture for every test. It is destroyed with
    // the fixture, after TearDown has stopped the object engine.
    PreloadManager manager;
};

TEST_F(PreloadManagerTest, TheHighestPriorityRunsFirstAndEqualOnesInArrivalOrder)
{
    struct Case
    {
        int first, second;
        std::vector<std::string> order;
    };
    // With priorities 0 and 5 the later b is loaded first; with 3 and 3 the order of queueing
    // decides. Both are queued before the wait starts the thread, so timing cannot alter the
    // result.
    const Case cases[] = {
        {0, 5, {"load b", "load a"}},
        {3, 3, {"load a", "load b"}},
    };
    for (const Case& c : cases)
    {
        // Needs no lock: no preload thread exists in the first round, and StopThread has ended it
        // before the next.
        s_Journal.clear();
        TestOperation* a = Queue("a", c.first);
        TestOperation* b = Queue("b", c.second);
        manager.WaitForAllAsyncOperationsToComplete();
        EXPECT_EQ(Loads(), c.order) << c.first << " " << c.second;
        EXPECT_TRUE(a->IsDone() && b->IsDone());
        EXPECT_EQ(a->GetReferenceCount(), 1) << "the queue's reference is dropped";
        EXPECT_EQ(manager.GetPriority(), int(kBelowNormalPriority)) << "restored after waiting";
        a->Release();
        b->Release();
        manager.StopThread();
    }
}

// Waiting for everything steps again as soon as the thread has news, not
// only once an operation is performed: this thread cannot finish before the
// main thread has integrated what it announced.
TEST_F(PreloadManagerTest, WaitingForAllWakesForWorkTheThreadAnnounces)
{
    // Its load blocks until the main thread integrates it. A wait that slept until the load was
    // performed would therefore never end.
    class Announcing : public PreloadManagerOperation
    {
    public:
        void LoadOnPreloadThread() override
        {
            // Set before the notification, so the main thread finds it true when it wakes and
            // steps.
            announced.store(true);
            GetManager()->NotifyMainThreadWork();
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate covers spurious wake-ups as well as an integration that happened
            // before this wait began.
            condition.wait(lock, [&] { return integrated; });
        }
        bool IntegrateWithinBudget(int) override
        {
            // A step that comes before the announcement must not release the load, or the test
            // would pass without the wake-up it is about.
            if (announced.load())
            {
                std::lock_guard<std::mutex> lock(mutex);
                integrated = true;
                condition.notify_all();
            }
            return true;
        }

        std::atomic<bool> announced{false};
        std::mutex mutex;
        std::condition_variable condition;
        bool integrated = false;
    };
    Announcing* operation = new Announcing();
    manager.AddToQueue(operation);
    EXPECT_EQ(operation->GetManager(), &manager);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->integrated);
    operation->Release();
}

// Headless frames: the frame's update waits for the thread however long it
// takes (here: until the main thread has stepped the operation twice, which
// one frame step of the budgeted update never does), but not for an
// activation held back.
TEST_F(PreloadManagerTest, WithinFrameCompletionWaitsForTheThreadButNotForAHeldActivation)
{
    class Slow : public PreloadManagerOperation
    {
    public:
        void LoadOnPreloadThread() override
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Announces work once for each new value of steps: seen starts at -1, so it notifies
            // at 0, sleeps until the first step, notifies at 1, and ends when steps reaches 2 or
            // Open is called.
            for (int seen = -1; steps < 2 && !released;)
            {
                if (seen != steps)
                {
                    seen = steps;
                    // The lock is dropped around the notification because the integration it
                    // triggers takes the same mutex.
                    lock.unlock();
                    GetManager()->NotifyMainThreadWork();
                    lock.lock();
                }
                else
                    condition.wait(lock);
            }
        }
        bool IntegrateWithinBudget(int) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++steps;
            condition.notify_all();
            return true;
        }
        bool GetAllowSceneActivation() const override { return allowActivation; }
        // Ends the load without its two steps. Should the frame's update return too early, the
        // wait that follows can still complete and the test fails instead of hanging.
        void Open()
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
            condition.notify_all();
        }

        std::mutex mutex;
        std::condition_variable condition;
        int steps = 0;
        bool released = false;
        bool allowActivation = true;
    };
    // The setting is static and shared by all managers, so it is put back on whatever path the
    // test ends.
    struct Restore
    {
        ~Restore() { PreloadManager::SetCompleteWithinFrame(false); }
    } restore;
    PreloadManager::SetCompleteWithinFrame(true);

    Slow* slow = new Slow();
    manager.AddToQueue(slow);
    manager.UpdatePreloading();
    EXPECT_TRUE(slow->IsDone()) << "the frame's update returned before the thread had performed the load";
    slow->Open();
    manager.WaitForAllAsyncOperationsToComplete();
    slow->Release();

    TestOperation* held = Queue("held");
    held->allowActivation = false;
    manager.UpdatePreloading();
    // Slow writes nothing to the journal, so this is the only load in it.
    EXPECT_EQ(Loads(), std::vector<std::string>{"load held"}) << "performed within the frame";
    EXPECT_FALSE(held->IsDone()) << "a held activation stays held";
    manager.StopThread();
    held->Release();
}

TEST_F(PreloadManagerTest, AStepWithNothingQueuedStartsNoThread)
{
    // The false result means that nothing was left to do, and an idle step must not create a
    // thread as a side effect.
    EXPECT_FALSE(manager.UpdatePreloadingSingleStep(0, 4));
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, AMustCompleteOperationMakesTheFrameStepWaitForEverything)
{
    TestOperation* plain = Queue("plain");
    TestOperation* urgent = Queue("urgent");
    // Set on the second operation only, yet the plain one queued ahead of it has to be completed
    // in the same update too.
    urgent->mustComplete = true;
    manager.UpdatePreloading();
    EXPECT_TRUE(plain->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    plain->Release();
    urgent->Release();
}

TEST_F(PreloadManagerTest, HeldActivationBlocksTheHeadUntilTheThreadStops)
{
    TestOperation* held = Queue("held");
    TestOperation* behind = Queue("behind");
    held->allowActivation = false;
    EXPECT_FALSE(manager.UpdatePreloadingSingleStep(0, 4)) << "starts the thread";
    held->WaitUntilPerformed();
    // Holding the head does not stop the thread from loading what is behind it; only integration
    // and finishing wait their turn.
    behind->WaitUntilPerformed();
    for (int frame = 0; frame < 3; ++frame)
        manager.UpdatePreloading();
    // A lower bound, since the number of integration calls per update is not fixed. The operation
    // behind must have had none at all.
    EXPECT_GE(held->integrations, 3);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(behind->IsDone());
    EXPECT_EQ(behind->integrations, 0);

    // Stopping completes loaded operations even when their activation is held, so nobody is left
    // waiting for them.
    manager.StopThread();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(behind->IsDone());
    EXPECT_FALSE(manager.IsThreadRunning());
    held->Release();
    behind->Release();
}

TEST_F(PreloadManagerTest, TheFrameBudgetFollowsTheThreadPriority)
{
    // Pairs of priority and budget. Values without an entry of their own, such as 3 and 7, get 4,
    // the same as priority 1.
    const std::pair<int, int> budgets[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {7, 4}};
    for (const auto& [priority, budget] : budgets)
        EXPECT_EQ(PreloadManager::IntegrationBudgetForPriority(priority), budget) << priority;

    TestOperation* operation = Queue("timed");
    // Keeps the operation pending through the first step, so it is still there to receive the new
    // budget once the priority has changed.
    operation->integrated = false;
    manager.UpdatePreloadingSingleStep(0, 0);
    operation->WaitUntilPerformed();
    operation->integrated = true;
    manager.SetPriority(kNormalPriority);
    manager.UpdatePreloading();
    EXPECT_EQ(operation->lastBudget, 10);
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

// Passed to the callbacks as user data, so it must outlive them. Keeping the flags in a list lets
// one comparison check both how often clean-up ran and with which flag.
struct CallbackJournal
{
    int completions = 0;
    std::vector<int> cleanups;
};

void OnComplete(Object*, void* userData)
{
    ++static_cast<CallbackJournal*>(userData)->completions;
}

void OnCleanup(void* userData, int flag)
{
    static_cast<CallbackJournal*>(userData)->cleanups.push_back(flag);
}

TEST_F(PreloadManagerTest, AnOperationNeverStartedAtStopIsCancelledWithFlagOne)
{
    CallbackJournal journal;
    TestOperation* waiting = Queue("waiting");
    waiting->SetCompletionCallback(&OnComplete, nullptr, &journal, &OnCleanup);
    // No step was made, so no thread ever took the operation. Stopping still empties the queue:
    // nothing is loaded, the completion is skipped, clean-up gets flag 1 and the queue's reference
    // is dropped.
    manager.StopThread();
    EXPECT_EQ(Recorded(), std::vector<std::string>{});
    EXPECT_EQ(journal.completions, 0);
    EXPECT_EQ(journal.cleanups, std::vector<int>{1});
    EXPECT_EQ(waiting->GetReferenceCount(), 1);
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    waiting->Release();
}

TEST_F(PreloadManagerTest, CompletionCallbacksRunOnceAndSkipADestroyedObject)
{
    GameObject* bound = NewGameObject("bound");
    struct Case
    {
        bool destroyBound;
        int completions;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}})
    {
        CallbackJournal journal;
        // Lives on the stack and is never queued, so unlike the operations above it must not be
        // released.
        TestOperation operation("op");
        Object* target = c.destroyBound ? static_cast<Object*>(NewGameObject("gone")) : bound;
        operation.SetCompletionCallback(&OnComplete, target, &journal, &OnCleanup);
        // The object is destroyed after being bound, so its completion is skipped, but clean-up
        // still runs with flag 0.
        if (c.destroyBound)
            DestroyObjectHighLevel(target);
        operation.InvokeCompletionCallback();
        // Repeats the call and then cancels; the first invocation has used up the callbacks, so
        // neither adds a completion or a clean-up with flag 1.
        operation.InvokeCompletionCallback();
        operation.CancelCompletionCallback(1);
        EXPECT_EQ(journal.completions, c.completions);
        EXPECT_EQ(journal.cleanups, std::vector<int>{0}) << "one clean-up, none from the later calls";
    }
}
} // namespace
