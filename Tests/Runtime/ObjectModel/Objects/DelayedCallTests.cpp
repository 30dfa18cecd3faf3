/*
 * Tests a queue of timed callbacks by driving its passes by hand against a fake platform clock.
 * Callbacks and clean-ups write into a shared journal, where call notes carry the running pass and
 * a frame number counted from the last clock reset, and tests compare it with an expected list.
 * The fixture starts the engine, sets up the time manager, zeroes the clocks and then installs the
 * call manager, because due times are counted from those clocks. The pass name, follow-up settings
 * and poll count are file-level statics, as plain function callbacks have no access to the
 * fixture.
 */
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Player/TimeManager.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

using namespace objecttest;

namespace
{
using Lines = std::vector<std::string>;

// Stands for an object that no test creates; the sweep at the end of the queue-order test also
// uses the 299 IDs after it, up to 12644.
constexpr int kUnknownID = 12345;

// The platform clock the time manager reads.
double s_Now = 0.0;
double PlatformNow()
{
    return s_Now;
}

// The pass that is running, as "<pass> <frame>".
std::string s_Pass;
// What FollowUp schedules: its mode and delay.
int s_FollowUpMode = 0;
float s_FollowUpDelay = 0.0f;
// Runs left before Poll cancels itself. Set it to at least 1 before scheduling, since Poll
// decrements before it compares with zero.
int s_PollsLeft = 0;

const char* Label(void* userData)
{
    return static_cast<const char*>(userData);
}

// The label's own pointer travels as user data, with const cast away to fit the callback
// signature. Nothing is copied here, so a label must outlive its call; the tests pass string
// literals, and the callbacks only read them.
void* UserData(const char* label)
{
    return const_cast<char*>(label);
}

// The pass name is read when the call is made, not when it is scheduled, so the note proves which
// pass ran it, as in "update 1 first".
void Record(Object*, void* userData)
{
    Note(s_Pass + " " + Label(userData));
}

void RecordOther(Object*, void* userData)
{
    Note(s_Pass + " other " + Label(userData));
}

void Cleanup(void* userData)
{
    Note("cleanup " + std::string(Label(userData)));
}

// Compares the text, because two equal string literals need not share an address.
bool SameLabel(void* userData, void* matchData)
{
    return std::string(Label(userData)) == Label(matchData);
}

// Schedules from inside a running pass. The follow-up settings are read when this callback runs,
// so a test must set them before that pass.
void FollowUp(Object* object, void* userData)
{
    Record(object, userData);
    GetDelayedCallManager()->Schedule(&Record, object->GetInstanceID(), s_FollowUpDelay, UserData("follow-up"), 0.0f,
                                      nullptr, s_FollowUpMode);
}

class DelayedCallTest : public ObjectEngineTest
{
protected:
    void SetUp() override
    {
        // The engine has to be up before managers and objects are created, and the fake clock goes
        // in before the time manager that reads it.
        ObjectEngineTest::SetUp();
        SetTimeSinceStartupSource(&PlatformNow);
        m_Time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
        ASSERT_NE(m_Time, nullptr);
        SetGameManager(kTimeManager, m_Time);
        // Quarter-second fixed steps land exactly on the frame times the
        // tests use; long frames are not clamped.
        Bytes settings = transfertest::ByteBuilder().F32(0.25f).F32(10.0f).F32(1.0f).bytes;
        // Three four-byte floats make 12 bytes, and all must be consumed; another count would mean
        // that the settings layout no longer matches these values.
        ASSERT_EQ(transfertest::ReadEntry(*m_Time, settings), settings.size());
        ResetClocks();
        s_Pass = "outside";
        m_Manager = static_cast<DelayedCallManager*>(CreateGameManager(kClassIDDelayedCallManager));
        SetGameManager(kDelayedCallManager, m_Manager);
        m_Target = NewObject<TestAsset>();
        m_Target->SetName("target");
        m_TargetID = m_Target->GetInstanceID();
    }

    void TearDown() override
    {
        SetTimeSinceStartupSource(nullptr);
        ObjectEngineTest::TearDown();
    }

    // Both clocks at 0 with the frames after a reset behind them (run at
    // scale 0, so the nominal first frame adds nothing), frame 0 next.
    void ResetClocks()
    {
        s_Now = 0.0;
        m_Time->ResetTime();
        m_Time->SetTimeScale(0.0f);
        m_Time->Update();
        m_Time->Update();
        // Uses up leftover fixed steps, so that the first fixed pass a test sees belongs to its
        // own first frame.
        while (m_Time->StepFixedTime())
        {
        }
        m_Time->SetTimeScale(1.0f);
        // RunPass subtracts this count, so the next Update is frame 1 in the journal even when a
        // test resets the clocks for each of its cases.
        m_FrameOffset = GetFrameCount();
    }

    // Object ID 0 stands for the fixture's target. The clean-up defaults to one that writes a
    // note, so a test that wants only call notes passes nullptr.
    void Schedule(const char* label, float delay, int mode, float repeatRate = 0.0f,
                  DelayedCallCleanup cleanup = &Cleanup, DelayedCallback call = &Record, int objectID = 0)
    {
        m_Manager->Schedule(call, objectID != 0 ? objectID : m_TargetID, delay, UserData(label), repeatRate, cleanup,
                            mode);
    }

    // The name is only a label for the journal; the mask decides which calls may run. "outside" is
    // put back afterwards so that a call made beyond a pass shows up as such.
    void RunPass(const char* name, int mask)
    {
        s_Pass = std::string(name) + " " + std::to_string(GetFrameCount() - m_FrameOffset);
        m_Manager->Update(mask);
        s_Pass = "outside";
    }

    // The frame advance to a frame clock of exactly frameTime (the clock
    // origin stays 0 while every frame moves on).
    void AdvanceFrameClock(double frameTime)
    {
        s_Now = frameTime;
        m_Time->Update();
        ASSERT_EQ(GetFrameClockTime(), frameTime);
    }

    // One frame in the player loop's order, a fixed pass per fixed step.
    void Frame(double frameTime)
    {
        AdvanceFrameClock(frameTime);
        RunPass("start", kModeFrameStart);
        // The number of fixed passes depends on the time gained: Frame(1.0) from 0 makes four
        // steps of 0.25, all noted as "fixed 1", while Frame(0.2) from 0 makes none.
        while (m_Time->StepFixedTime())
            RunPass("fixed", kModeFixedStep);
        RunPass("update", kModeDynamicFrame);
        RunPass("late", kModeDynamicFrame);
        RunPass("end", kModeEndOfFrame);
    }

    TimeManager* m_Time = nullptr;
    int m_FrameOffset = 0;
    // Some tests destroy the manager through this pointer; Schedule and RunPass must not be used
    // after that.
    DelayedCallManager* m_Manager = nullptr;
    TestAsset* m_Target = nullptr;
    int m_TargetID = 0;
};

TEST_F(DelayedCallTest, ACallScheduledDuringAPassWaitsForALaterPass)
{
    struct Case
    {
        int followUpMode;
        const char* runsIn;
    };
    // The follow-up is due at once but is scheduled during "update 1". The late pass shares the
    // dynamic mode and takes it in the same frame, unless the next-frame flag holds it back to
    // "update 2". Frame 1's fixed pass is already over, so a fixed-step call waits for "fixed 2".
    for (const Case& c : {Case{kModeDynamicFrame, "late 1 follow-up"},
                          Case{kModeDynamicFrame | kModeNotBeforeNextFrame, "update 2 follow-up"},
                          Case{kModeFixedStep, "fixed 2 follow-up"}})
    {
        ResetClocks();
        s_FollowUpMode = c.followUpMode;
        s_FollowUpDelay = 0.0f;
        Schedule("first", 0.0f, kModeDynamicFrame, 0.0f, nullptr, &FollowUp);
        Journal().clear();
        Frame(0.25);
        Frame(0.5);
        Frame(0.75);
        // Two entries after three frames also show that a repeat rate of 0 means a single run.
        EXPECT_EQ(Journal(), (Lines{"update 1 first", c.runsIn})) << c.followUpMode;
    }
}

TEST_F(DelayedCallTest, EndOfFrameCallsRunOnlyInTheEndOfFramePass)
{
    // A negative delay is already due, yet the call still waits for its own kind of pass. The
    // other one, due at 0.3, misses frame 1 at 0.2 and runs in frame 2 at 0.4.
    Schedule("now", -1.0f, kModeEndOfFrame);
    Schedule("later", 0.3f, kModeEndOfFrame);
    Frame(0.2);
    Frame(0.4);
    Frame(0.6);
    EXPECT_EQ(Journal(), (Lines{"end 1 now", "cleanup now", "end 2 later", "cleanup later"}));
}

TEST_F(DelayedCallTest, DueCallsRunInTimeOrderAndEqualTimesInSchedulingOrder)
{
    // With two mode bits set, whichever matching pass comes first takes the call. Fixed passes
    // precede the update in a frame, so all three due calls run there and the update finds nothing
    // left to repeat.
    Schedule("last", 0.5f, kModeFixedStep | kModeDynamicFrame, 0.0f, nullptr);
    Schedule("first", 0.1f, kModeFixedStep | kModeDynamicFrame, 0.0f, nullptr);
    Schedule("second", 0.1f, kModeFixedStep | kModeDynamicFrame, 0.0f, nullptr);
    Schedule("not yet", 2.0f, kModeFixedStep | kModeDynamicFrame, 0.0f, nullptr);
    Frame(1.0);
    EXPECT_EQ(Journal(), (Lines{"fixed 1 first", "fixed 1 second", "fixed 1 last"}));
}

TEST_F(DelayedCallTest, TheModeChoosesTheClockThatTheDelayCountsFrom)
{
    // Scheduled with the fixed clock at 1.0 and the frame clock at 2.0, or
    // inside the next fixed step (fixed clock 1.25, current).
    struct Case
    {
        int mode;
        bool inFixedStep;
        double due;
    };
    // Fixed mode alone counts from the fixed clock: 1.0 + 1.5 = 2.5. Dynamic mode alone counts
    // from the frame clock even inside a fixed step: 2.0 + 1.5 = 3.5. Both bits together follow
    // the fixed clock, 1.25 + 1.5 = 2.75 inside a step. Frame-start mode takes the clock that is
    // current: 2.75 inside a step and 3.5 outside.
    const Case cases[] = {
        {kModeFixedStep, false, 2.5},
        {kModeDynamicFrame, true, 3.5},
        {kModeFixedStep | kModeDynamicFrame, false, 2.5},
        {kModeFixedStep | kModeDynamicFrame, true, 2.75},
        {kModeFrameStart, true, 2.75},
        {kModeFrameStart, false, 3.5},
    };
    for (const Case& c : cases)
    {
        ResetClocks();
        AdvanceFrameClock(1.0);
        while (m_Time->StepFixedTime())
        {
        }
        AdvanceFrameClock(2.0);
        if (c.inFixedStep)
        {
            ASSERT_TRUE(m_Time->StepFixedTime());
        }
        Schedule("due", 1.5f, c.mode, 0.0f, nullptr);
        Journal().clear();
        // One millisecond early nothing may run, even with a mask that has the low seven bits set.
        // The clock has then advanced four times, at 1.0, 2.0, just before the due time and on it,
        // hence "at 4".
        AdvanceFrameClock(c.due - 0.001);
        RunPass("before", 0x7F);
        AdvanceFrameClock(c.due);
        RunPass("at", 0x7F);
        EXPECT_EQ(Journal(), (Lines{"at 4 due"})) << c.mode << " " << c.inFixedStep;
    }
}

TEST_F(DelayedCallTest, AGoneObjectsCallIsDroppedAndItsCleanupRunsOnceWhenDue)
{
    TestAsset* victim = NewObject<TestAsset>();
    Schedule("victim", 1.0f, kModeDynamicFrame, 0.0f, &Cleanup, &Record, victim->GetInstanceID());
    Schedule("target", 1.0f, kModeDynamicFrame);
    DestroyOneObject(victim);
    Frame(0.5);
    // Destroying the object does not trigger its clean-up; the entry stays queued until its time
    // comes.
    EXPECT_TRUE(Journal().empty());
    Frame(1.0);
    Frame(2.0);
    EXPECT_EQ(Journal(), (Lines{"cleanup victim", "update 2 target", "cleanup target"}));
}

TEST_F(DelayedCallTest, CancellingAndQueryingWithAndWithoutAMatch)
{
    Schedule("tick", 0.0f, kModeDynamicFrame, 0.1f);
    Schedule("a", 5.0f, kModeDynamicFrame);
    Schedule("b", 5.0f, kModeDynamicFrame);
    Schedule("other", 5.0f, kModeDynamicFrame, 0.0f, &Cleanup, &RecordOther);
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_TargetID, &Record, &SameLabel, UserData("b")));
    EXPECT_FALSE(m_Manager->HasDelayedCall(m_TargetID, &Record, &SameLabel, UserData("c")));
    EXPECT_FALSE(m_Manager->HasDelayedCall(kUnknownID, &Record, nullptr, nullptr));

    // At 0.0625 the first run is due but the next, 0.1 later, is not, so neither this update nor
    // the late pass repeats it. No clean-up is noted until the cancel, since the call is still
    // queued.
    Frame(0.0625);
    m_Manager->CancelCallDelayed(m_TargetID, &Record, &SameLabel, UserData("tick"));
    EXPECT_FALSE(m_Manager->HasDelayedCall(m_TargetID, &Record, &SameLabel, UserData("tick")));
    Frame(1.0);
    EXPECT_EQ(Journal(), (Lines{"update 1 tick", "cleanup tick"})) << "a repeating call stops, cleaned up once";

    Journal().clear();
    m_Manager->CancelCallDelayed(m_TargetID, &Record, &SameLabel, UserData("b"));
    // The second cancel finds nothing and must not run the clean-up again.
    m_Manager->CancelCallDelayed(m_TargetID, &Record, &SameLabel, UserData("b"));
    EXPECT_EQ(Journal(), (Lines{"cleanup b"}));
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_TargetID, &Record, nullptr, nullptr));
    // This form takes two callbacks and removes calls to either one, here "a" and "other"
    // together; an ID without calls changes nothing.
    m_Manager->CancelCallDelayed2(kUnknownID, &Record, &RecordOther);
    m_Manager->CancelCallDelayed2(m_TargetID, &Record, &RecordOther);
    EXPECT_EQ(Journal(), (Lines{"cleanup b", "cleanup a", "cleanup other"}));
    EXPECT_FALSE(m_Manager->HasDelayedCall(m_TargetID, &Record, nullptr, nullptr));
}

// The cancel finds an object's calls among many others' from the newest
// back: its matches still leave, and clean up, in queue order, whatever
// their times, and nobody else's calls go.
TEST_F(DelayedCallTest, CancellingOneObjectsCallsAmongOthersKeepsTheQueueOrder)
{
    TestAsset* other = NewObject<TestAsset>();
    const int otherID = other->GetInstanceID();
    Schedule("late", 3.0f, kModeDynamicFrame);
    Schedule("x1", 0.5f, kModeDynamicFrame, 0.0f, &Cleanup, &Record, otherID);
    Schedule("early", 1.0f, kModeDynamicFrame);
    Schedule("kept", 2.0f, kModeDynamicFrame, 0.0f, &Cleanup, &RecordOther);
    Schedule("same1", 2.0f, kModeDynamicFrame);
    Schedule("x2", 2.0f, kModeDynamicFrame, 0.0f, &Cleanup, &Record, otherID);
    Schedule("same2", 2.0f, kModeDynamicFrame);
    Schedule("x3", 9.0f, kModeDynamicFrame, 0.0f, &Cleanup, &Record, otherID);

    // Queue order is by due time, then by scheduling: early at 1.0, same1 and same2 at 2.0, late
    // at 3.0. "kept" has the same target but another callback, and the x calls have another
    // target, so both stay.
    m_Manager->CancelCallDelayed(m_TargetID, &Record, nullptr, nullptr);
    EXPECT_EQ(Journal(), (Lines{"cleanup early", "cleanup same1", "cleanup same2", "cleanup late"}));
    EXPECT_FALSE(m_Manager->HasDelayedCall(m_TargetID, &Record, nullptr, nullptr));
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_TargetID, &RecordOther, nullptr, nullptr));
    EXPECT_TRUE(m_Manager->HasDelayedCall(otherID, &Record, &SameLabel, UserData("x3")));

    // A call that ran, repeated or not, leaves the count with it: the
    // object's calls scheduled afterwards are found as before.
    Journal().clear();
    // Calls due at 0.5 and 2.0 run in this one update. "kept" was scheduled before "x2" for the
    // same time and so goes first, while "x3", due at 9.0, is left for the cancel below.
    Frame(2.5);
    Schedule("again", 0.0f, kModeDynamicFrame);
    m_Manager->CancelCallDelayed(m_TargetID, &Record, nullptr, nullptr);
    m_Manager->CancelCallDelayed2(otherID, &Record, &RecordOther);
    EXPECT_EQ(Journal(), (Lines{"update 1 x1", "cleanup x1", "update 1 other kept", "cleanup kept", "update 1 x2",
                                "cleanup x2", "cleanup again", "cleanup x3"}));
    EXPECT_FALSE(m_Manager->HasDelayedCall(otherID, &Record, nullptr, nullptr));

    // Many objects whose calls all left, the counts they leave behind swept
    // out on the way: the ones with calls still find theirs.
    Journal().clear();
    Schedule("stays", 5.0f, kModeDynamicFrame);
    // No objects are created for these IDs, as scheduling, cancelling and querying work on the ID
    // alone.
    for (int id = kUnknownID; id < kUnknownID + 300; ++id)
    {
        Schedule("gone", 5.0f, kModeDynamicFrame, 0.0f, nullptr, &Record, id);
        m_Manager->CancelCallDelayed(id, &Record, nullptr, nullptr);
        EXPECT_FALSE(m_Manager->HasDelayedCall(id, &Record, nullptr, nullptr));
    }
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_TargetID, &Record, &SameLabel, UserData("stays")));
    m_Manager->CancelCallDelayed(m_TargetID, &Record, nullptr, nullptr);
    EXPECT_EQ(Journal(), (Lines{"cleanup stays"}));
}

// More matches than the cancel holds in place, some with a clean-up and some
// without: every one leaves, and only the clean-ups there are run, in queue
// order, after the last has left.
TEST_F(DelayedCallTest, CancellingManyCallsSomeWithoutACleanupRunsTheOthersInQueueOrder)
{
    const char* labels[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11"};
    // Delays fall from 12 to 1, so queue order is the reverse of scheduling order and c11 comes
    // first. Indices 1, 4, 7 and 10 get no clean-up, which leaves eight notes.
    for (int i = 0; i < 12; ++i)
        Schedule(labels[i], float(12 - i), kModeDynamicFrame, 0.0f, i % 3 == 1 ? nullptr : &Cleanup);
    m_Manager->CancelCallDelayed(m_TargetID, &Record, nullptr, nullptr);
    EXPECT_EQ(Journal(), (Lines{"cleanup c11", "cleanup c9", "cleanup c8", "cleanup c6", "cleanup c5", "cleanup c3",
                                "cleanup c2", "cleanup c0"}));
    EXPECT_FALSE(m_Manager->HasDelayedCall(m_TargetID, &Record, nullptr, nullptr));
}

TEST_F(DelayedCallTest, ARepeatingCallRunsOncePerPassAndCatchesUp)
{
    Schedule("tick", 0.0f, kModeDynamicFrame, 0.25f, nullptr);
    AdvanceFrameClock(1.0);
    // The clock stands still, so each pass makes one overdue run and moves the due time on by
    // 0.25. After the run for 1.0 the next is due at 1.25, and the sixth pass does nothing.
    for (int pass = 0; pass < 6; ++pass)
        RunPass("pass", kModeDynamicFrame);
    // Due at 0, 0.25, 0.5, 0.75 and 1.0: five passes, then it waits.
    EXPECT_EQ(Journal().size(), 5u);
}

// Cancels its own entry while it is being run, so the manager must cope with losing the current
// call and still clean it up once.
void Poll(Object* object, void* userData)
{
    Record(object, userData);
    if (--s_PollsLeft == 0)
        GetDelayedCallManager()->CancelCallDelayed(object->GetInstanceID(), &Poll, nullptr, nullptr);
}

TEST_F(DelayedCallTest, ANegativeRepeatRatePollsOncePerPassUntilItCancelsItself)
{
    s_PollsLeft = 3;
    Schedule("poll", 0.0f, kModeDynamicFrame, -1.0f, &Cleanup, &Poll);
    // Update and late are separate dynamic passes, so frame 1 polls twice and the third poll falls
    // in "update 2". The remaining passes must stay silent.
    for (int frame = 1; frame <= 4; ++frame)
        Frame(0.25 * frame);
    EXPECT_EQ(Journal(), (Lines{"update 1 poll", "late 1 poll", "update 2 poll", "cleanup poll"}));
}

void CancelB(Object* object, void* userData)
{
    Record(object, userData);
    GetDelayedCallManager()->CancelCallDelayed(object->GetInstanceID(), &Record, &SameLabel, UserData("b"));
}

// "b" is removed while the pass is under way, so the manager must not hold on to a next entry that
// a callback can delete; "c" still has to run.
TEST_F(DelayedCallTest, ACallMayCancelTheCallThatComesNext)
{
    Schedule("a", 0.0f, kModeDynamicFrame, 0.0f, nullptr, &CancelB);
    Schedule("b", 0.0f, kModeDynamicFrame);
    Schedule("c", 0.0f, kModeDynamicFrame);
    RunPass("pass", kModeDynamicFrame);
    EXPECT_EQ(Journal(), (Lines{"pass 0 a", "cleanup b", "pass 0 c", "cleanup c"}));
}

TEST_F(DelayedCallTest, DelayedDestructionRunsInFixedAndFramePassesAndOnClear)
{
    struct Case
    {
        int mask;
        bool destroyed;
    };
    for (const Case& c : {Case{kModeFrameStart, false}, Case{kModeSceneLoaded, false}, Case{kModeEndOfFrame, false},
                          Case{kModeFixedStep, true}, Case{kModeDynamicFrame, true}})
    {
        const int victim = NewObject<TestAsset>()->GetInstanceID();
        DestroyObjectDelayed(InstanceIDToObject(victim), 0.0f);
        RunPass("pass", c.mask);
        EXPECT_EQ(FindLiveObject(victim) == nullptr, c.destroyed) << c.mask;
        // Removes the survivors of the non-matching passes. Their destruction calls may still be
        // queued, but then have no live target.
        DestroyObjectByID(victim);
    }
    DestroyObjectDelayed(nullptr, 0.0f);
    RunPass("pass", kModeDynamicFrame);

    const int victim = NewObject<TestAsset>()->GetInstanceID();
    // A delay of 100 cannot have elapsed, so only the clear can destroy the object.
    DestroyObjectDelayed(InstanceIDToObject(victim), 100.0f);
    m_Manager->ClearAll();
    EXPECT_EQ(FindLiveObject(victim), nullptr) << "mode 64: made on clear";
}

// Adds a run-on-clear call while the clear is in progress. Only its clean-up is expected, with no
// "outside late" note, so the clear does not go on running new calls. The getter's result is used
// directly, which requires the manager to stay registered while its destruction clears the queue.
void ScheduleWhileClearing(Object* object, void* userData)
{
    Note("clear " + std::string(Label(userData)));
    GetDelayedCallManager()->Schedule(&Record, object->GetInstanceID(), 0.0f, UserData("late"), 0.0f, &Cleanup,
                                      kModeRunOnClear);
}

TEST_F(DelayedCallTest, ClearingCallsRunOnClearCallsOfLiveObjectsAndEveryCleanup)
{
    TestAsset* gone = NewObject<TestAsset>();
    Schedule("kept", 1.0f, kModeDynamicFrame | kModeRunOnClear, 0.0f, &Cleanup, &ScheduleWhileClearing);
    Schedule("plain", 2.0f, kModeDynamicFrame);
    Schedule("orphan", 3.0f, kModeRunOnClear, 0.0f, &Cleanup, &Record, gone->GetInstanceID());
    DestroyOneObject(gone);
    DestroyOneObject(m_Manager);
    EXPECT_EQ(GetGameManagerIfExists(kDelayedCallManager), nullptr);
    EXPECT_EQ(Journal(), (Lines{"clear kept", "cleanup kept", "cleanup plain", "cleanup orphan", "cleanup late"}));
}

TEST_F(DelayedCallTest, WithoutTheManagerDelayedDestructionLogsAnErrorAndDestroysNothing)
{
    const int victim = NewObject<TestAsset>()->GetInstanceID();
    DestroyOneObject(m_Manager);
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
    {
        // The inner scope ends this capture, so the one further down counts its errors from zero.
        // A null object logs the error too, which makes two.
        ConsoleCapture console;
        DestroyObjectDelayed(InstanceIDToObject(victim), 0.0f);
        DestroyObjectDelayed(nullptr, 1.0f);
        EXPECT_EQ(console.CountOf("DestroyObjectDelayed: there is no DelayedCallManager"), 2u);
    }
    EXPECT_NE(FindLiveObject(victim), nullptr);

    // A slot holding a manager of another class is no delayed-call manager.
    GameManager* other = CreateGameManager(kClassIDTagManager);
    SetGameManager(kDelayedCallManager, other);
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
    ConsoleCapture console;
    DestroyObjectDelayed(InstanceIDToObject(victim), 0.0f);
    EXPECT_EQ(console.CountOf("DestroyObjectDelayed: there is no DelayedCallManager"), 1u);
    EXPECT_NE(FindLiveObject(victim), nullptr);
    // Empties the slot again so that the mismatched manager is not left in it for teardown.
    SetGameManager(kDelayedCallManager, nullptr);
}
} // namespace
