/*
 * Runs AdService against a controllable ad client and scene. A notification from the client
 * becomes an action queued on the callback runner, and it reaches the game's callback when the
 * runner's Update plays the frame's step, which tests trigger through Drain. When the runner
 * cannot be made, a platform that fails each show answers inside the call instead. Callbacks are
 * plain functions and record into statics, which are reset or cleared before use. The last tests
 * check how metadata is written as JSON and what the client reads back from it.
 */
#include "Game/Services/Ads/EngineService/AdJsonWriter.h"
#include "Game/Services/Ads/EngineService/AdService.h"
#include "Game/Services/Ads/EngineService/IosAdPlatform.h"
#include "Game/Services/Ads/EngineService/NullAdPlatform.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/AdClients/EngineAdClient.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Services/Ads/Manager/AdTestSupport.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Services/Pooling/FakeWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace
{

namespace ads = OrvexEngine::Advertisements;
namespace engineads = adclients::engineads;
using ads::AdService;
using ads::AdShowOutcome;
using System::String;

// What the result callbacks heard, kept outside the collected heap.
struct Heard
{
    std::vector<std::string> outcomes;
    // HearFirst alone records its thread, so one entry here stands for one call of that callback.
    std::vector<std::thread::id> threads;
};
Heard& TheHeard()
{
    static Heard s_Heard;
    return s_Heard;
}

int s_LoggedExceptions = 0;
// This is registered through an untyped pointer, so the compiler cannot check it. The parameters
// have to agree with the engine call it answers for.
void LogException(System::Exception*, OrvexEngine::Object*)
{
    ++s_LoggedExceptions;
}

void HearFirst(AdShowOutcome outcome)
{
    // The outcome is written as its number: 0 is a failed show, 1 a skipped one and 2 a completed
    // one.
    TheHeard().outcomes.push_back("first " + std::to_string(static_cast<int32_t>(outcome)));
    TheHeard().threads.push_back(std::this_thread::get_id());
}
void HearSecond(AdShowOutcome outcome)
{
    TheHeard().outcomes.push_back("second " + std::to_string(static_cast<int32_t>(outcome)));
}

// A null argument leaves the field of the request unset. An empty player is different: it is set,
// as an empty string, and one test depends on that.
ads::AdShowRequest* Request(void (*callback)(AdShowOutcome), const char* player = nullptr)
{
    auto* request = zelkor::New<ads::AdShowRequest>();
    if (callback)
        request->resultCallback = ads::AdResultCallback::Bind(callback);
    if (player)
        request->playerId = String::New(player);
    return request;
}

engineads::Value Text(const char* text)
{
    engineads::Value value;
    value.kind = engineads::Value::Kind::String;
    value.text = text;
    return value;
}

class AdServiceTest : public adtest::AdFixture
{
protected:
    void SetUp() override
    {
        AdFixture::SetUp();
        TheHeard() = Heard();
        // The engine's logging call is bound by name to the counter above, so a test can tell that
        // an exception was reported without reading the log.
        zelkor_add_internal_call("OrvexEngine.Debug::Internal_LogException",
                                 reinterpret_cast<const void*>(&LogException));
        s_LoggedExceptions = 0;
    }
    // The runner's frame step.
    void Drain() { ads::IosAdPlatform::runner->Update(); }
};

// The client is initialized once and gets one mediation and one adapter record. The second
// Initialize adds neither, or the counts would be 2 and 4.
TEST_F(AdServiceTest, InitializeTwiceInitialisesTheClientOnceAfterTheTwoRecords)
{
    AdService::Initialize(String::New("game-secret-77"), true);
    AdService::Initialize(String::New("game-secret-77"), true);
    EXPECT_TRUE(AdService::get_IsInitialized());
    EXPECT_EQ(engineads::control::Initializations(), 1);
    EXPECT_EQ(engineads::control::MetadataRecords(), 2);
    EXPECT_EQ(engineads::control::InitializedGameId(), "game-secret-77");
    EXPECT_TRUE(engineads::control::InitializedTestMode());
    EXPECT_EQ(engineads::control::Metadata("mediation"),
              (engineads::Entries{{"name", Text("Orvex")}, {"version", Text("5.0.4")}}));
    EXPECT_EQ(engineads::control::Metadata("adapter"),
              (engineads::Entries{{"name", Text("Orvex")}, {"version", Text(engineads::Version().c_str())}}));
    // The client's journal and the log are searched together, because the game identifier must
    // show up in neither. Looking for its beginning also catches an identifier that was cut short.
    std::vector<std::string> lines = engineads::Journal();
    for (const std::string& line : TakeLog())
        lines.push_back(line);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("game-secret"), std::string::npos) << line;
}

TEST_F(AdServiceTest, AnEmptyOrMissingPlacementAsksForTheDefaultOne)
{
    AdService::Initialize(String::New("g"), false);
    // The client keeps its default placement under the empty name, so null and empty both have to
    // arrive there. In the record of shows the client calls it defaultZone.
    engineads::control::SetReady("", true);
    for (String* placement : {static_cast<String*>(nullptr), String::Empty()})
    {
        EXPECT_TRUE(AdService::IsReady(placement));
        AdService::Show(placement, nullptr);
    }
    // Readiness of the default placement does not spill over to a named one.
    EXPECT_FALSE(AdService::IsReady(String::New("other")));
    EXPECT_EQ(engineads::control::Shows(), (std::vector<std::string>{"defaultZone", "defaultZone"}));
}

TEST_F(AdServiceTest, PendingCallbacksHearTheFirstFinishWhateverItsPlacementOnceOnTheMainThread)
{
    AdService::Initialize(String::New("g"), false);
    engineads::control::SetReady("a", true);
    engineads::control::SetReady("b", true);
    // Both shows wait at the same time. A finish answers whatever is waiting, even though the
    // placement it names, elsewhere, belongs to neither of them.
    AdService::Show(String::New("a"), Request(&HearFirst));
    AdService::Show(String::New("b"), Request(&HearSecond));
    engineads::control::NotifyFinished("elsewhere", engineads::kFinishCompleted);
    // A repeated finish queued before the frame's step finds both answered.
    engineads::control::NotifyFinished("elsewhere", engineads::kFinishSkipped);
    EXPECT_TRUE(TheHeard().outcomes.empty()) << "nothing runs before the frame's step";
    Drain();
    // By now nobody is waiting, so this finish changes nothing: each callback keeps its single
    // entry, with 2 for completed.
    engineads::control::NotifyFinished("b", engineads::kFinishError);
    Drain();
    EXPECT_EQ(TheHeard().outcomes, (std::vector<std::string>{"first 2", "second 2"}));
    // The size check comes first and is an ASSERT because the next line indexes into the list.
    ASSERT_EQ(TheHeard().threads.size(), 1u);
    EXPECT_EQ(TheHeard().threads[0], std::this_thread::get_id());
}

TEST_F(AdServiceTest, ANotificationWithoutListenersQueuesNothing)
{
    AdService::Initialize(String::New("g"), false);
    engineads::control::SetReady("a", true);
    AdService::Show(String::New("a"), Request(nullptr));
    // The request has no callback, so neither this nor the two notifications below has a listener.
    // The check is that no action is queued at all, not that a queued one does nothing.
    engineads::control::Play(engineads::kFinishCompleted); // started, then finished
    engineads::control::NotifyReady("a");
    engineads::control::NotifyError(5, "boom");
    EXPECT_EQ(ads::IosAdPlatform::runner->get_PendingCount(), 0);
}

TEST_F(AdServiceTest, AFinishStateBeyondThirtyTwoBitsIsNoKnownOutcome)
{
    AdService::Initialize(String::New("g"), false);
    engineads::control::SetReady("a", true);
    AdService::Show(String::New("a"), Request(&HearFirst));
    // Cutting this down to 32 bits would drop the 1 at bit 32 and leave exactly kFinishCompleted,
    // so a reward could be granted for an unknown state. The value is clamped instead, to
    // 2147483647, which is no known outcome.
    engineads::control::NotifyFinished("a", (int64_t(1) << 32) + engineads::kFinishCompleted);
    Drain();
    EXPECT_EQ(TheHeard().outcomes, (std::vector<std::string>{"first 2147483647"}));
    // The lower end is clamped in the same way, to the smallest 32-bit number.
    EXPECT_EQ(ads::IosAdPlatform::OutcomeOf(std::numeric_limits<int64_t>::min()),
              static_cast<AdShowOutcome>(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(ads::IosAdPlatform::OutcomeOf(1), AdShowOutcome::Skipped);
}

TEST_F(AdServiceTest, APlayerIdentifierGoesAheadOfTheShowAsAPlayerRecord)
{
    // Initialize is not called here, so its own two records do not blur the count. The empty
    // player in the second show adds no record, which leaves the one for player-9.
    AdService::Show(String::New("a"), Request(nullptr, "player-9"));
    AdService::Show(String::New("a"), Request(nullptr, ""));
    EXPECT_EQ(engineads::control::MetadataRecords(), 1);
    EXPECT_EQ(engineads::control::Metadata("player"), (engineads::Entries{{"server_id", Text("player-9")}}));
}

TEST_F(AdServiceTest, TheCallbackObjectIsHiddenKeptAcrossScenesAndMadeBeforeInitialize)
{
    // Asking for the platform is enough to choose it and to make the runner. Callbacks thus have
    // somewhere to go before Initialize is called.
    ASSERT_NE(dynamic_cast<ads::IosAdPlatform*>(AdService::get_Platform()), nullptr);
    EXPECT_FALSE(AdService::get_IsInitialized());
    ads::AdCallbackRunner* runner = ads::IosAdPlatform::runner.Get();
    ASSERT_NE(runner, nullptr);
    OrvexEngine::GameObject* holder = fakescene::GameObjectOf(runner);
    EXPECT_EQ(fakescene::Get().namesByID[holder->m_InstanceID], "OrvexAdsCallbacks");
    EXPECT_EQ(fakescene::HideFlagsOf(holder), 63);
    EXPECT_TRUE(fakeworld::KeptAcrossScenes(holder));
    EXPECT_TRUE(AdService::get_IsSupported());
    // The editor is checked ahead of the client: support is switched off in the client and the
    // answer is still true once isEditor is set.
    engineads::control::SetSupported(false);
    EXPECT_FALSE(AdService::get_IsSupported());
    fakescene::Get().isEditor = true;
    EXPECT_TRUE(AdService::get_IsSupported()) << "always in the editor";
    fakescene::Get().isEditor = false;
    // The editor flag and the client's support are put back, so the platform number alone decides
    // the next two answers: 11 is supported and 2 is not, even though the client says yes.
    engineads::control::SetSupported(true);
    fakescene::Get().platform = 11;
    EXPECT_TRUE(AdService::get_IsSupported());
    fakescene::Get().platform = 2;
    EXPECT_FALSE(AdService::get_IsSupported());
}

TEST_F(AdServiceTest, WithoutTheRunnerTheStandByFailsEveryShowInsideTheCall)
{
    // The flag has to be set before the reset, because the next call chooses the platform again
    // and must fail while adding the runner.
    fakescene::Get().failAddComponent = true;
    AdService::ResetForTests(); // the manager's logging flag chose a platform already
    AdService::Show(String::New("a"), Request(&HearFirst));
    // There is no Drain: without a runner no frame step would deliver the outcome, so the callback
    // runs before Show returns.
    EXPECT_EQ(TheHeard().outcomes, (std::vector<std::string>{"first 0"})) << "before Show returned";
    EXPECT_NE(dynamic_cast<ads::NullAdPlatform*>(AdService::get_Platform()), nullptr);
    EXPECT_FALSE(AdService::get_IsSupported());
    EXPECT_FALSE(AdService::IsReady(String::New("a")));
    EXPECT_EQ(AdService::get_Version(), nullptr);
    AdService::Initialize(String::New("g"), false);
    // The client must not be started when its notifications could not be delivered.
    EXPECT_EQ(engineads::control::Initializations(), 0);
    bool logged = false;
    // rfind with position 0 matches at the start of the line alone, so the words further inside a
    // message do not count.
    for (const std::string& line : fakeworld::Logs())
        logged |= line.rfind("error: Advertisements:", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(s_LoggedExceptions, 1);
    // The one-shot listener is gone: a second show is answered alone.
    AdService::Show(String::New("b"), Request(&HearSecond));
    // If the first listener were still attached, the second show would answer it again and a third
    // line would appear here.
    EXPECT_EQ(TheHeard().outcomes, (std::vector<std::string>{"first 0", "second 0"}));
}

// ---- the runner ----------------------------------------------------------------

std::vector<std::string>& Ran()
{
    static std::vector<std::string> s_Ran;
    return s_Ran;
}

// The text is copied into a String that the action holds, because the name may be gone by the time
// the action runs. The threaded test passes the buffer of a temporary.
ads::AdCallbackRunner::Pending* Note(const char* name)
{
    std::string text = name;
    return ads::AdCallbackRunner::Pending::Create([label = String::New(text)](ads::AdCallbackRunner*)
                                                  { Ran().push_back(label->ToUtf8()); });
}

// Update takes the actions present when it starts. If one raises, the exception leaves Update, and
// the actions behind it stay queued ahead of anything posted later.
TEST_F(AdServiceTest, ARaisingActionEndsTheFrameAndTheRestRunNextFrame)
{
    Ran().clear();
    // This is called for its side effect: choosing the platform makes the runner read on the next
    // line.
    AdService::get_Platform();
    ads::AdCallbackRunner* runner = ads::IosAdPlatform::runner.Get();
    runner->Post(Note("a"));
    runner->Post(ads::AdCallbackRunner::Pending::Create(
        [](ads::AdCallbackRunner*) { zelkor::Raise<System::InvalidOperationException>("listener failed"); }));
    runner->Post(Note("c"));
    // An action that posts again: the new one waits for the next frame.
    runner->Post(
        ads::AdCallbackRunner::Pending::Create([](ads::AdCallbackRunner* self) { self->Post(Note("posted")); }));
    EXPECT_THROW(runner->Update(), zelkor::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"a"}));
    // At this point c and the action that posts are left over, and d goes behind them. The next
    // Update runs all three, and what the middle one posts waits for the Update after that.
    runner->Post(Note("d"));
    runner->Update();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"a", "c", "d"}));
    runner->Update();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"a", "c", "d", "posted"}));
    runner->Update();
    // A fourth Update adds nothing, so no action is run twice or left behind.
    EXPECT_EQ(Ran().size(), 4u);
}

TEST_F(AdServiceTest, NotificationsFromManyThreadsArriveWholeAndInEachThreadsOrder)
{
    Ran().clear();
    AdService::get_Platform();
    ads::AdCallbackRunner* runner = ads::IosAdPlatform::runner.Get();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [runner, t]
            {
                // The action and its label live in the collected heap, so the thread has to be
                // attached to the runtime before it makes any and detached once it is done.
                ZelkorThread* self = zelkor_thread_attach(zelkor_domain_get());
                for (int i = 0; i < kEach; ++i)
                    runner->Post(Note((std::to_string(t) + ":" + std::to_string(i)).c_str()));
                zelkor_thread_detach(self);
            });
    // All the threads are joined before Update, so its single batch must hold the full 4 * 200 =
    // 800 actions.
    for (std::thread& thread : threads)
        thread.join();
    runner->Update();
    ASSERT_EQ(Ran().size(), size_t(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& entry : Ran())
    {
        // An entry such as 2:17 gives the thread as its first character and the count from index 2
        // on. This holds while there are at most ten threads. Threads may interleave freely, but
        // each one's counts must rise by one without a gap.
        const int t = entry[0] - '0';
        EXPECT_EQ(entry.substr(2), std::to_string(next[t]++));
    }
}

// ---- metadata as JSON --------------------------------------------------------------

String* U16(std::u16string_view units)
{
    return String::FromUtf16(units);
}

TEST_F(AdServiceTest, MetadataValuesAreWrittenAsCompactJson)
{
    auto* metadata = zelkor::New<ads::AdMetadata>(String::New("custom"));
    metadata->Set(String::New("k"), String::New("v"));
    metadata->Set(String::New("n"), zelkor::Box<int32_t>(5));
    EXPECT_EQ(metadata->ToJson()->ToUtf8(), R"({"k":"v","n":5})");

    // The list mixes a boxed flag, a null and a single character, and sits inside a dictionary, so
    // one value covers nesting and three kinds of element. The character is written as a string,
    // "x".
    auto* list = zelkor::New<System::Collections::Generic::List<System::Object*>>();
    list->Add(zelkor::Box(true));
    list->Add(nullptr);
    list->Add(zelkor::Box(u'x'));
    auto* nested = zelkor::New<ads::AdMetadata::Values>();
    nested->set_Item(String::New("deep"), list);
    struct Case
    {
        System::Object* value;
        const char* json;
    };
    // Units above plain ASCII, and 7f, are escaped one UTF-16 unit at a time, so U+1F600 becomes
    // the pair d83d and de00. A slash stays bare. Floats are written as short as they read back,
    // 0.1f as 0.1, and exponents carry a sign and at least two digits. JSON has no NaN or
    // infinity, so both become null. The 64-bit limits keep each digit, which a detour through
    // double would lose.
    const Case cases[] = {
        {U16(u"\"\\\x01"), R"("\"\\\u0001")"},
        {U16(u"\b\f\n\r\t/"), R"("\b\f\n\r\t/")"},
        {U16(u"\x7f\u00e9\U0001F600"), R"("\u007f\u00e9\ud83d\ude00")"},
        {nested, R"({"deep":[true,null,"x"]})"},
        {zelkor::Box(0.1f), "0.1"},
        {zelkor::Box(-2.5), "-2.5"},
        {zelkor::Box(5e-324), "5.0E-324"},
        {zelkor::Box(1e20f), "1.0E+20"},
        {zelkor::Box(1.25e-7), "1.25E-07"},
        {zelkor::Box(std::numeric_limits<double>::quiet_NaN()), "null"},
        {zelkor::Box(std::numeric_limits<float>::infinity()), "null"},
        {zelkor::Box(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {zelkor::Box(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {nullptr, "null"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ads::AdJsonWriter::Serialize(each.value)->ToUtf8(), each.json) << each.json;
}

TEST_F(AdServiceTest, AMetadataRecordReachesTheClientAsItsEntries)
{
    auto* metadata = zelkor::New<ads::AdMetadata>(String::New("custom"));
    metadata->Set(String::New("quote"), U16(u"say \"hi\" \u00e9"));
    metadata->Set(String::New("count"), zelkor::Box<int64_t>(12));
    // Setting a key again replaces its value, so the first text with its quotes and accent does
    // not reach the client and the record has two entries, not three.
    metadata->Set(String::New("quote"), String::New("replaced"));
    AdService::SetMetadata(metadata);
    // The client holds a number as its text together with its kind, so the 12 that was set is
    // compared as "12" and must not arrive as a string.
    engineads::Value count;
    count.kind = engineads::Value::Kind::Number;
    count.text = "12";
    EXPECT_EQ(engineads::control::Metadata("custom"),
              (engineads::Entries{{"quote", Text("replaced")}, {"count", count}}));
}

} // namespace
