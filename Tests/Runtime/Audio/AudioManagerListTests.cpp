// The manager's source lists over the kit's manual output: scheduled starts
// sample for sample, the pause update, walks that lose entries, the device
// callback and the configuration notification.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSourceListNode.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace audiotest;

// Joins the two 32-bit halves in which the kit hands out a 64-bit clock value. The cast comes
// before the shift, since shifting a 32-bit value by 32 would be undefined.
uint64_t Delay(SoundChannelInstance* channel, AudioKit::DelayType type)
{
    uint32_t hi = 0, lo = 0;
    channel->getDelay(type, &hi, &lo);
    return static_cast<uint64_t>(hi) << 32 | lo;
}

// The reverse of Delay: the high half goes first, and the second cast keeps just the low 32 bits.
void SetDelay(SoundChannelInstance* channel, AudioKit::DelayType type, uint64_t clock)
{
    channel->setDelay(type, static_cast<uint32_t>(clock >> 32), static_cast<uint32_t>(clock));
}

// A source as the manager sees it, keeping the pause rules of the real one:
// scheduled delays move by the time spent paused.
struct TestSource final : AudioSourceListNode
{
    AudioManager* manager = nullptr;
    SoundChannel channel;
    bool ignoreListenerPause = false;
    bool scheduledEndSet = false;
    uint64_t pauseStartClock = 0;
    // Kept apart from pauseStartClock because 0 is a valid clock value: a pause may begin before
    // anything has been mixed.
    bool pauseRecorded = false;
    int updates = 0, fixedUpdates = 0, updates3D = 0, reroutes = 0;
    // Runs inside the manager's walk, which lets a test change the lists while they are being
    // walked.
    std::function<void()> onUpdate;
    std::vector<std::string>* order = nullptr;
    std::string name;

    void Update() override
    {
        ++updates;
        if (order)
            order->push_back(name);
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update3D() override { ++updates3D; }
    void ApplyGroupRouting() override { ++reroutes; }
    bool GetIgnoreListenerPause() const override { return ignoreListenerPause; }
    SoundChannelInstance* GetMainChannelInstance() override { return channel.Get(); }
    // Works on the change between paused and running. Entering a pause notes the clock; leaving it
    // adds the elapsed ticks to the delays that were set. For example, a start at 96000 with a
    // pause from clock 480 to 96480 moves by 96000 to 192000, so the source still has the same
    // time to wait.
    void ApplyPauseState() override
    {
        const bool paused = manager->IsPausedFor(*this);
        const uint64_t now = manager->GetDSPClock();
        // The recorded flag keeps a repeated call during one pause from moving the noted start
        // forward, which would make the later shift too short.
        if (paused && !pauseRecorded)
        {
            pauseStartClock = now;
            pauseRecorded = true;
        }
        if (!paused && pauseRecorded)
        {
            SoundChannelInstance* main = channel.Get();
            // Only a start that was really scheduled is moved. A delay of 0 means an immediate
            // start, and adding paused time to it would turn it into a set delay.
            if (main && m_ScheduledStartSet)
                SetDelay(main, AudioKit::DELAYTYPE_DSPCLOCK_START,
                         Delay(main, AudioKit::DELAYTYPE_DSPCLOCK_START) + now - pauseStartClock);
            if (main && scheduledEndSet)
                SetDelay(main, AudioKit::DELAYTYPE_DSPCLOCK_END,
                         Delay(main, AudioKit::DELAYTYPE_DSPCLOCK_END) + now - pauseStartClock);
            pauseStartClock = 0;
            pauseRecorded = false;
        }
        // Comes after the delays are moved, so the channel does not resume with a start or end
        // that is still out of date.
        if (SoundChannelInstance* main = channel.Get())
            main->SetPaused(paused);
    }
};

// Gives each test a manager at 48000 Hz on a manual output, where the DSP clock advances only by
// what Pull mixes. That makes clock values exact. The sounds come from a one-sample bank written
// to a temporary folder.
class AudioManagerLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLog();
        SetLogEntryHandler(CaptureLog, true);
        // A writable array and not a literal, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/orvex-audiolists-XXXXXX";
        m_Folder = ::mkdtemp(pattern);
        // Set before InitSystem so that one second is 48000 ticks in the expected values below.
        manager.m_SampleRate = 48000;
        ASSERT_TRUE(manager.InitSystem());
        kit = manager.GetFMODSystem();
        // One second of a constant level, so any started frame is non-zero.
        m_Bank.m_Source = m_Folder + "/level.bin";
        const std::vector<uint8_t> bytes =
            AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCMFloat(std::vector<float>(48000, 0.5f), 1, 48000)});
        // The temporary stream closes at the end of this statement, so the bank is complete on
        // disk before the handle is requested.
        std::ofstream(m_Bank.m_Source, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_Bank.m_Size = bytes.size();
        m_Handle = GetSoundManager()->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, 0, nullptr);
        ASSERT_FALSE(m_Handle.IsNull());
    }

    void TearDown() override
    {
        // Drops the sample before its file is removed and before the model, declared ahead of the
        // handle, goes away.
        m_Handle = SoundHandle();
        SetLogEntryHandler(nullptr, true);
        std::filesystem::remove_all(m_Folder);
    }

    // A source whose main channel was made paused, as a play leaves it.
    void Prepare(TestSource& source)
    {
        source.manager = &manager;
        source.channel = m_Handle.CreateChannel(true);
        ASSERT_TRUE(source.channel);
    }

    // Mixes the given number of frames and so moves the DSP clock by the same number. The buffer
    // holds two interleaved channels, hence twice as many floats as frames.
    std::vector<float> Pull(unsigned int frames)
    {
        std::vector<float> out(frames * 2u);
        kit->mixManual(out.data(), frames);
        return out;
    }

    // Compares with exact zero: a channel that has not started adds nothing, so even one early
    // frame at the bank's level would show.
    static bool Silent(const std::vector<float>& block)
    {
        for (float v : block)
            if (v != 0.0f)
                return false;
        return true;
    }

    AudioObjectModel model;
    // Bound to the object inside model, so model has to stay declared before it.
    AudioManager& manager = *model.manager;
    AudioKit::System* kit = nullptr;
    std::string m_Folder;
    StreamedResource m_Bank;
    SoundHandle m_Handle;
};

int PlayingCount(TestSource& a)
{
    return a.m_PlayingNode.IsInList() ? 1 : 0;
}
} // namespace

TEST_F(AudioManagerLists, ScheduledStartsBecomeDSPClockDelays)
{
    // Negative: from the update that takes it, sample for sample.
    Pull(1000);
    TestSource soon;
    Prepare(soon);
    // A negative time is a distance from the update that takes the source: 0.5 s is 24000 ticks,
    // and with the clock at 1000 the start falls on 25000.
    manager.ScheduleSource(soon, -0.5);
    EXPECT_TRUE(soon.m_ScheduledNode.IsInList());
    EXPECT_EQ(soon.m_ScheduledTime, -0.5);
    // The update moves the source from the scheduled list to the playing list, sets the delay,
    // refreshes its 3D state once and applies its pause state.
    manager.Update();
    EXPECT_FALSE(soon.m_ScheduledNode.IsInList());
    EXPECT_EQ(PlayingCount(soon), 1);
    EXPECT_TRUE(soon.m_ScheduledStartSet);
    EXPECT_EQ(Delay(soon.channel.Get(), AudioKit::DELAYTYPE_DSPCLOCK_START), 1000u + 24000u);
    EXPECT_EQ(soon.updates3D, 1);
    EXPECT_FALSE(soon.channel->m_Paused); // its pause state let it run
    // These frames run the clock from 1000 to 25000, all before the start, so the very next frame
    // is the first to sound.
    EXPECT_TRUE(Silent(Pull(24000)));
    EXPECT_NE(Pull(1)[0], 0.0f);

    // Positive: on the clock without paused time, so a 1 s pause moves it.
    manager.SetSystemPaused(true);
    // The clock still runs while the system is paused. These ticks count as paused time and are
    // added to positive start times afterwards.
    Pull(48000);
    manager.SetSystemPaused(false);
    TestSource later, now;
    Prepare(later);
    Prepare(now);
    manager.ScheduleSource(later, 10.0);
    manager.ScheduleSource(now, 0.0);
    manager.Update();
    // A positive time is absolute: 480000 ticks plus 48000 paused ones gives 528000, wherever the
    // clock stands now.
    EXPECT_EQ(Delay(later.channel.Get(), AudioKit::DELAYTYPE_DSPCLOCK_START), 10u * 48000u + 48000u);
    EXPECT_TRUE(later.m_ScheduledStartSet);
    // Zero: at once, no delay.
    EXPECT_EQ(Delay(now.channel.Get(), AudioKit::DELAYTYPE_DSPCLOCK_START), 0u);
    EXPECT_FALSE(now.m_ScheduledStartSet);
    EXPECT_EQ(PlayingCount(now), 1);
    // Past the clock's range a start saturates (never) rather than wrapping
    // round to soon.
    EXPECT_EQ(manager.ScheduledStartClock(1e30), UINT64_MAX);
    EXPECT_EQ(manager.ScheduledStartClock(-1e30), UINT64_MAX);
    EXPECT_EQ(manager.ScheduledStartClock(-std::numeric_limits<double>::infinity()), UINT64_MAX);
}

TEST_F(AudioManagerLists, RescheduleReplacesTheWaitingStart)
{
    TestSource source;
    Prepare(source);
    manager.ScheduleSource(source, 3.0);
    // A source waits at most once, so this replaces the 3 s start, and the single removal that
    // follows leaves nothing queued.
    manager.ScheduleSource(source, -1.0);
    manager.RemoveScheduled(source);
    EXPECT_FALSE(source.m_ScheduledNode.IsInList());
    manager.ScheduleSource(source, -1.0);
    manager.Update();
    // The clock is still at 0, so a start 1 s from the update is 48000. The one 3D refresh checked
    // next shows that the replaced requests did not start the source as well.
    EXPECT_EQ(Delay(source.channel.Get(), AudioKit::DELAYTYPE_DSPCLOCK_START), 48000u);
    EXPECT_EQ(source.updates3D, 1);
    manager.RemoveSource(source);
    EXPECT_EQ(PlayingCount(source), 0);
}

TEST_F(AudioManagerLists, APauseMovesScheduledStartAndEndDelays)
{
    TestSource source;
    Prepare(source);
    manager.ScheduleSource(source, 2.0);
    manager.Update();
    // The end is set on the channel directly, so scheduledEndSet has to be raised by hand for the
    // pause code to move it.
    SetDelay(source.channel.Get(), AudioKit::DELAYTYPE_DSPCLOCK_END, 4 * 48000);
    source.scheduledEndSet = true;

    Pull(480);
    manager.SetSystemPaused(true);
    EXPECT_TRUE(source.channel->m_Paused);
    Pull(2 * 48000);
    manager.SetSystemPaused(false);
    EXPECT_FALSE(source.channel->m_Paused);
    // The pause lasts 96000 ticks, so the start goes from 96000 to 192000 and the end from 192000
    // to 288000. The 480 ticks before the pause do not count.
    EXPECT_EQ(Delay(source.channel.Get(), AudioKit::DELAYTYPE_DSPCLOCK_START), 4u * 48000u);
    EXPECT_EQ(Delay(source.channel.Get(), AudioKit::DELAYTYPE_DSPCLOCK_END), 6u * 48000u);
    EXPECT_EQ(manager.GetPausedTicks(), 2u * 48000u);
}

TEST_F(AudioManagerLists, TheListenerPauseSparesSourcesThatIgnoreIt)
{
    TestSource plain, ignoring;
    Prepare(plain);
    Prepare(ignoring);
    ignoring.ignoreListenerPause = true;
    manager.ScheduleSource(plain, 0);
    manager.ScheduleSource(ignoring, 0);
    manager.Update();
    Pull(100);

    manager.SetListenerPaused(true);
    EXPECT_TRUE(manager.IsPausedFor(plain));
    EXPECT_FALSE(manager.IsPausedFor(ignoring));
    EXPECT_TRUE(plain.channel->m_Paused);
    EXPECT_FALSE(ignoring.channel->m_Paused);
    // Still counted as paused time on the manager's clock.
    Pull(300);
    manager.SetListenerPaused(false);
    EXPECT_EQ(manager.GetPausedTicks(), 300u);

    manager.SetSystemPaused(true);
    // The ignore flag covers the listener pause alone; a system pause stops this source too.
    EXPECT_TRUE(manager.IsPausedFor(ignoring));
    EXPECT_TRUE(ignoring.channel->m_Paused);
    // Setting a flag to what it is runs no pause update.
    Pull(50);
    manager.SetSystemPaused(true);
    manager.SetSystemPaused(false);
    // The 300 ticks of the listener pause plus the 50 of this one. The repeated call neither ends
    // the running span nor begins a new one.
    EXPECT_EQ(manager.GetPausedTicks(), 350u);
}

TEST_F(AudioManagerLists, WalksSurviveSourcesLeavingAndKeepAppendOrder)
{
    std::vector<std::string> order;
    TestSource a, b, c;
    for (auto [source, name] : {std::pair{&a, "a"}, {&b, "b"}, {&c, "c"}})
    {
        source->manager = &manager;
        source->name = name;
        source->order = &order;
        manager.AddPlayingSource(*source);
    }
    // Re-appending moves to the end; a source leaving in its own update
    // does not cut the walk.
    manager.AddPlayingSource(a);
    // Unlinks the node the walk is standing on, so the walk must already know how to go on without
    // it.
    b.onUpdate = [&] { manager.RemoveSource(b); };
    manager.Update();
    // Re-appending turned a, b, c into b, c, a. The source b is still called once because it
    // leaves during its own update, and a and c after it are not skipped.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
    order.clear();
    manager.Update();
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));

    manager.FixedUpdate();
    // The fixed update and the rerouting walk the same playing list, so b, which has left it, gets
    // neither.
    EXPECT_EQ(a.fixedUpdates, 1);
    EXPECT_EQ(b.fixedUpdates, 0);
    manager.RerouteAll();
    EXPECT_EQ(c.reroutes, 1);
    EXPECT_EQ(b.reroutes, 0);
    EXPECT_EQ(GetAudioPlayerStateWord(), 3);
    manager.SetSystemPaused(true);
    manager.Update();
    EXPECT_EQ(GetAudioPlayerStateWord(), 1);
}

// The calls go through the audio interface, yet the counts rise on a source added to the fixture's
// manager, which shows that the module forwards to that same manager. The pause takes effect at
// once, without another update.
TEST_F(AudioManagerLists, ThePlayerLoopReachesTheListsThroughTheModule)
{
    RunInChildProcess(
        [&]
        {
            RegisterAudioModule();
            GetModuleRegistry()->initializers.Invoke();
            IAudio* audio = GetAudioInterface();
            ASSERT_NE(audio, nullptr);
            TestSource source;
            Prepare(source);
            manager.AddPlayingSource(source);
            audio->FixedUpdate();
            audio->Update();
            EXPECT_EQ(source.fixedUpdates, 1);
            EXPECT_EQ(source.updates, 1);
            audio->SetSystemPaused(true);
            EXPECT_TRUE(source.channel->m_Paused);
            GetModuleRegistry()->cleanups.Invoke();
        });
}

TEST_F(AudioManagerLists, OffTheMainThreadTheListsStayAsTheyAre)
{
    TestSource source;
    Prepare(source);
    manager.AddPlayingSource(source);
    std::thread worker(
        [&]
        {
            manager.ScheduleSource(source, 1.0);
            manager.RemoveSource(source);
        });
    // Joining first means that the checks read the lists and the source after the worker has
    // finished.
    worker.join();
    EXPECT_FALSE(source.m_ScheduledNode.IsInList());
    EXPECT_EQ(PlayingCount(source), 1);
    // Still the initial value: the thread check turns the call away before the requested time is
    // stored. Each refused call logs its own message.
    EXPECT_EQ(source.m_ScheduledTime, 0.0);
    EXPECT_EQ(CountLogged("Function AudioManager::ScheduleSource may only be called from main thread!"), 1);
    EXPECT_EQ(CountLogged("Function AudioManager::RemoveSource may only be called from main thread!"), 1);
}

TEST_F(AudioManagerLists, WithoutASystemNothingRuns)
{
    TestSource source;
    source.manager = &manager;
    manager.ScheduleSource(source, -1.0);
    // The source is queued while the system exists and must still be waiting after it has closed:
    // updates do nothing and the clock reads 0.
    manager.CloseSystem();
    EXPECT_EQ(manager.GetDSPClock(), 0u);
    manager.Update();
    manager.FixedUpdate();
    manager.SetSystemPaused(true);
    EXPECT_TRUE(source.m_ScheduledNode.IsInList());
    EXPECT_EQ(source.updates + source.fixedUpdates + source.updates3D, 0);
}

namespace
{
// Stands in for the script runtime: it records each call's argument and the names looked up, and
// onCall lets a test react from inside the callback.
struct ScriptSide
{
    std::vector<bool> calls;
    std::function<void()> onCall;
    std::string className, methodName;
};
// The hooks are plain functions without a context argument, so they find the current test's record
// through this pointer. It is set only while a ScriptSideInstalled exists.
ScriptSide* g_Script = nullptr;

ScriptingClassPtr FakeFindClass(const char* assembly, const char* nameSpace, const char* className)
{
    g_Script->className = std::string(assembly) + ":" + nameSpace + "." + className;
    // The pointer serves just as a non-null token for a class that was found; the fakes do not
    // read through it. The method lookup does the same.
    return reinterpret_cast<ScriptingClassPtr>(g_Script);
}

ScriptingMethodPtr FakeFindMethod(ScriptingClassPtr, const char* name, int parameters)
{
    g_Script->methodName = std::string(name) + "/" + std::to_string(parameters);
    return reinterpret_cast<ScriptingMethodPtr>(g_Script);
}

void FakeInvoke(ZelkorMethod*, bool deviceWasChanged)
{
    // Recorded before onCall runs, so nested calls appear in the order in which they began.
    g_Script->calls.push_back(deviceWasChanged);
    if (g_Script->onCall)
        g_Script->onCall();
}

// Installs the fakes for one scope. The ScriptSide must be declared before it, so that it outlives
// the hooks that point to it.
struct ScriptSideInstalled
{
    explicit ScriptSideInstalled(ScriptSide& side)
    {
        g_Script = &side;
        GetScriptBridgeHooks().findClass = FakeFindClass;
        GetScriptBridgeHooks().findMethod = FakeFindMethod;
        AudioManager::SetConfigurationChangedInvoker(FakeInvoke);
    }
    ~ScriptSideInstalled()
    {
        // The invoker and the hooks go first, and the pointer they use is cleared last.
        AudioManager::SetConfigurationChangedInvoker(nullptr);
        ResetScriptBridgeHooks();
        g_Script = nullptr;
    }
};

constexpr const char* kRecursionMessage =
    "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been "
    "aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in "
    "response to device changes.";
} // namespace

TEST_F(AudioManagerLists, ADeviceChangeRaisesFlagsThatTheNextUpdateReports)
{
    m_Handle = SoundHandle(); // the resets below rebuild the sound manager
    ScriptSide script;
    ScriptSideInstalled installed(script);
    // Callbacks of other kinds and device lists without drivers change nothing.
    EXPECT_EQ(manager.OnSystemCallback(7), AudioKit::OK);
    // No driver is left in this state, so the device-list callback is accepted but raises no flag.
    kit->setManualDriverCaps(0, AudioKit::DriverCaps());
    EXPECT_EQ(manager.OnSystemCallback(AudioManager::kSystemCallbackDeviceListChanged), AudioKit::OK);
    EXPECT_FALSE(manager.GetConfigurationChanged());

    kit->setManualDriverCaps(1, AudioKit::DriverCaps());
    // The callback may come from a thread other than the main one. It just raises the two flags,
    // and the script call waits for the main thread's next update.
    std::thread kitThread([&] { manager.OnSystemCallback(AudioManager::kSystemCallbackDeviceListChanged); });
    kitThread.join();
    EXPECT_TRUE(manager.GetConfigurationChanged());
    EXPECT_TRUE(manager.GetDeviceWasChanged());
    EXPECT_FALSE(manager.GetResetRequested());
    EXPECT_TRUE(script.calls.empty()); // nothing runs on the kit's thread

    manager.Update();
    // The update passes on the device flag as true and then clears both flags, so a second update
    // makes no further call.
    EXPECT_EQ(script.calls, std::vector<bool>{true});
    EXPECT_EQ(script.className, "OrvexEngine.dll:OrvexEngine.AudioSettings");
    EXPECT_EQ(script.methodName, "InvokeOnAudioConfigurationChanged/1");
    EXPECT_FALSE(manager.GetConfigurationChanged());
    EXPECT_FALSE(manager.GetDeviceWasChanged());
    manager.Update();
    EXPECT_EQ(script.calls.size(), 1u);

    // A reset reports a change that is not a device change.
    manager.ReloadSystem();
    // The reload calls the script itself, without waiting for an update, and passes false.
    EXPECT_EQ(script.calls, (std::vector<bool>{true, false}));
}

TEST_F(AudioManagerLists, AConfigurationCallbackThatResetsIsCutOffAfterTwoCalls)
{
    m_Handle = SoundHandle();
    ScriptSide script;
    ScriptSideInstalled installed(script);
    // Each callback reloads again. The first reload makes call 1, its reload makes call 2, and the
    // reload inside that one is refused with the message: two calls and one log line.
    script.onCall = [&] { manager.ReloadSystem(); };
    manager.ReloadSystem();
    EXPECT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(CountLogged(kRecursionMessage), 1);
    // The counter unwound: the next change is called again.
    script.onCall = nullptr;
    // A counter left above zero would refuse this call or log again; instead the total rises from
    // 2 to 3 and the message count stays at 1.
    manager.ReloadSystem();
    EXPECT_EQ(script.calls.size(), 3u);
    EXPECT_EQ(CountLogged(kRecursionMessage), 1);
}
