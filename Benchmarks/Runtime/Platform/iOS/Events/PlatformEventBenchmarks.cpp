// The platform layer's script deliveries beside what they stand for:
// 1,000 deferred Game Center callbacks delivered one per frame step beside
// the same result method invoked directly through the bridge, and a
// notification's 1,000-key user info converted into a script dictionary
// beside the same dictionary built by hand.
#include "Platform/OS/LocalNotifications.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/GameCenter/GameCenter.h"
#include "Runtime/Zelkor/GameCenterBindings.h"
#include "Runtime/Zelkor/NotificationUserInfo.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <string>

namespace
{
using OrvexEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

constexpr int kCallbacks = 1000;
constexpr int kKeys = 1000;
// Counts successful callbacks over the whole process. It gives the script callback an effect that
// can be observed, and both callback benchmarks add to it.
int64_t s_Received = 0;

int Quiet(int, const char*, va_list)
{
    return 0;
}

// Has two parts: the runtime, object model and script bridge come up once per process, while the
// reset and the callback below are redone on each call, so every benchmark entry starts from the
// same platform state.
void EnsureRig()
{
    static const bool s_Ready = []
    {
        // The collector has to be initialized before anything allocates from it, and
        // GC_allow_register_threads must come after GC_INIT. The internal calls are registered
        // before the runtime starts.
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("PlatformEventBenchmarks");
        BringUpObjectModel({});
        static ScriptingManager* s_Manager = new ScriptingManager();
        SetConsoleHandler(&Quiet); // the full common table misses most classes here
        StartScriptBridge(*s_Manager);
        SetConsoleHandler(nullptr);
        return true;
    }();
    (void)s_Ready;
    GameCenterPlatform::ResetForTests();
    // Installed after the reset, so the reset cannot disturb it. Each success adds 1 to the
    // counter; a failure adds 0.
    GameCenterPlatform::s_ScoreCallback =
        GameCenterPlatform::BoolCallback::Create([](bool success) { s_Received += success ? 1 : 0; });
}

void BM_GameCenterCallbacksOnePerFrame(benchmark::State& state)
{
    EnsureRig();
    for (auto _ : state)
    {
        // Filling the queue is kept off the clock, so the figure covers delivery alone. As many
        // answers are queued as there are frame steps below, 1,000 of each, so at one delivery per
        // step the queue is empty again when the next iteration fills it.
        state.PauseTiming();
        for (int i = 0; i < kCallbacks; ++i)
        {
            // Built anew for each entry because it is moved into the queue. The value 1 with the
            // kBool kind stands for true, so a delivered answer raises the counter.
            GameCenterAnswer answer;
            answer.method = "ScoreCallbackWrapper";
            answer.argument = GameCenterAnswer::kBool;
            answer.value = 1;
            QueueGameCenterAnswer(std::move(answer));
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kCallbacks; ++frame)
            DeliverGameCenterCallbacks();
    }
    benchmark::DoNotOptimize(s_Received);
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}
BENCHMARK(BM_GameCenterCallbacksOnePerFrame)->Unit(benchmark::kMicrosecond);

void BM_GameCenterCallbacksInvokedDirectly(benchmark::State& state)
{
    EnsureRig();
    ScriptingClassPtr platform =
        FindScriptClass("OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GameCenterPlatform");
    // The class and method are looked up once, outside the timed loop, so the loop measures
    // building and making the call and not the search by name.
    ScriptingMethodPtr method = FindMethod(platform, "ScoreCallbackWrapper", -1, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < kCallbacks; ++i)
        {
            // Arguments are added to the invocation object itself, so a fresh one is made for each
            // call rather than adding a second boolean to the first.
            ScriptingInvocation invocation(method);
            invocation.AddBoolean(true);
            invocation.Invoke();
        }
    }
    benchmark::DoNotOptimize(s_Received);
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}
BENCHMARK(BM_GameCenterCallbacksInvokedDirectly)->Unit(benchmark::kMicrosecond);

std::string Key(int i)
{
    return "key" + std::to_string(i);
}

// Builds the source dictionary both conversion benchmarks read. The value kinds rotate with i: 0
// gives the integer 0, 1 gives "value1", 2 gives the real 1.0, and 3 starts over. For 1,000 keys
// that makes 334 integers, 333 strings and 333 reals.
OSNotificationValue UserInfo()
{
    OSNotificationValue info = OSNotificationValue::Dictionary();
    for (int i = 0; i < kKeys; ++i)
    {
        OSNotificationValue value;
        switch (i % 3)
        {
        case 0:
            value = OSNotificationValue::Int32(i);
            break;
        case 1:
            value = OSNotificationValue::String("value" + std::to_string(i));
            break;
        default:
            value.kind = OSNotificationValue::kDouble;
            value.real = i * 0.5;
            break;
        }
        info.AddEntry(OSNotificationValue::String(Key(i)), value);
    }
    return info;
}

void BM_UserInfoConvertedToScript(benchmark::State& state)
{
    EnsureRig();
    // Built before the loop and then just read, so creating the platform-side values is not timed.
    const OSNotificationValue info = UserInfo();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlatformDictionaryToScript(info));
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UserInfoConvertedToScript)->Unit(benchmark::kMicrosecond);

void BM_UserInfoBuiltByHand(benchmark::State& state)
{
    EnsureRig();
    const OSNotificationValue info = UserInfo();
    for (auto _ : state)
    {
        System::Collections::Hashtable* table = System::Collections::Hashtable::New();
        // The entries lie flat in elements, a key at each even index and its value right after it,
        // so the loop moves by two. Writing the bound as i + 1 < size keeps an empty list out
        // without an unsigned underflow, and would pass over a key with no value.
        for (size_t i = 0; i + 1 < info.elements.size(); i += 2)
        {
            const OSNotificationValue& value = info.elements[i + 1];
            System::Object* converted = nullptr;
            // Mirrors the three kinds UserInfo() produces. The last branch takes whatever is left
            // as a real, so a new kind added there needs a branch of its own here.
            if (value.kind == OSNotificationValue::kInt32)
                converted = zelkor::Box(int32_t(value.integer));
            else if (value.kind == OSNotificationValue::kString)
                converted = System::String::New(value.text.c_str());
            else
                converted = zelkor::Box(value.real);
            // The key is turned into a new script string on every pass, so 1,000 key conversions
            // are part of this baseline, along with the boxed or converted values.
            table->set_Item(System::String::New(info.elements[i].text.c_str()), converted);
        }
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UserInfoBuiltByHand)->Unit(benchmark::kMicrosecond);
} // namespace
