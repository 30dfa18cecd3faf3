// The touch input over a touch table the tests fill: per-finger records,
// the swipe distance by screen density, taps and double taps by their
// timing, the handler chain's answers, block zones, the mouse as finger 0,
// the back key, a finger whose end was never seen, and the button map.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Input/TouchInput.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include "Tests/Game/Settings/SettingsWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using OrvexEngine::Touch;
using OrvexEngine::Vector2;
using Quenmoor::InputBlockZone;
using Quenmoor::TouchInput;
using Quenmoor::TouchResponse;
using settingsworld::MakeTouch;
using namespace Quenmoor::TouchPhases;

// Hold times below are counted in these frames: 16 of them make about 0.27 s and 20 make about
// 0.33 s.
constexpr float kFrame = 1.0f / 60.0f;

// What the gestures raised, in order.
struct Heard
{
    std::vector<std::string> events;
    // Runs parallel to events: at[i] is the place of events[i]. For a swipe it is the end point,
    // not the start.
    std::vector<Vector2> at;
};

class TouchInputTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        settingsworld::Reset();
        input = fakehierarchy::Make("Input")->AddComponent<TouchInput>();
        input->Initialize();
        input->SetTouchEnabled(true);
        // The handlers keep a pointer to the fixture's log. Tests clear the log by assigning a
        // fresh Heard to it, which leaves the object in place and the pointer valid.
        Heard* log = &heard;
        input->add_onTap(TouchInput::TapHandler::Create([log](Vector2 at) { Note(log, "tap", at); }));
        input->add_onDoubleTap(TouchInput::TapHandler::Create([log](Vector2 at) { Note(log, "double", at); }));
        input->add_onSwipe(TouchInput::SwipeHandler::Create([log](Vector2, Vector2 end) { Note(log, "swipe", end); }));
        now = 1.0f;
    }
    static void Note(Heard* log, const char* what, Vector2 at)
    {
        log->events.push_back(what);
        log->at.push_back(at);
    }
    // One frame: the clock moves on by step, the table holds the touches.
    void Frame(std::vector<Touch> touches, float step = kFrame)
    {
        // Time and step are set before ProcessInput, so the touches are judged by this frame's
        // clock. The touch table is replaced, not added to, so a finger that is not passed again
        // has vanished from it.
        now += step;
        gameworld::SetTime(now);
        gameworld::SetDeltaTime(step);
        settingsworld::Get().touches = std::move(touches);
        input->ProcessInput();
    }
    // A tap takes two frames, the press in one and the end in the next. Two taps with a pause of p
    // between them are therefore p plus two frames apart.
    void Tap(int32_t finger, float x, float y)
    {
        Frame({MakeTouch(finger, x, y, kBegan)});
        Frame({MakeTouch(finger, x, y, kEnded)});
    }
    // Three corners are enough to fix an upright rectangle. The zone is registered directly with
    // the input, so no game controller is needed.
    InputBlockZone* Zone(float left, float bottom, float right, float top)
    {
        auto* zone = fakehierarchy::Make("Zone")->AddComponent<InputBlockZone>();
        zone->bottomLeft = OrvexEngine::Vector3(left, bottom, 0.0f);
        zone->bottomRight = OrvexEngine::Vector3(right, bottom, 0.0f);
        zone->topLeft = OrvexEngine::Vector3(left, top, 0.0f);
        input->RegisterBlockZone(zone);
        return zone;
    }

    TouchInput* input = nullptr;
    Heard heard;
    float now = 0.0f;
};

TEST_F(TouchInputTest, FingersUseTheirOwnRecordsAndTouchesOutsideTheRulesAreSkipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fingers 0 and 1 are valid and the other four touches each break one rule. The negative index
    // has no record to look at, so it merely has to do no harm.
    Frame({MakeTouch(0, 10.0f, 10.0f, kBegan), MakeTouch(1, 200.0f, 300.0f, kBegan), MakeTouch(5, 50.0f, 50.0f, kBegan),
           MakeTouch(2, 60.0f, 60.0f, 7), MakeTouch(3, nan, 5.0f, kBegan), MakeTouch(-1, 5.0f, 5.0f, kBegan)});
    EXPECT_TRUE(input->FindTouchRecord(0)->isDown);
    EXPECT_TRUE(input->FindTouchRecord(1)->isDown);
    EXPECT_EQ(input->FindTouchRecord(1)->startPosition, Vector2(200.0f, 300.0f));
    EXPECT_FALSE(input->FindTouchRecord(2)->isDown); // phase 7
    EXPECT_FALSE(input->FindTouchRecord(3)->isDown); // not a finite place
    EXPECT_EQ(input->FindTouchRecord(5), nullptr);   // beyond the five records

    // Finger 1 ends while finger 0 goes on: only finger 1 taps.
    Frame({MakeTouch(0, 10.0f, 12.0f, kMoved), MakeTouch(1, 200.0f, 300.0f, kEnded)});
    EXPECT_TRUE(input->FindTouchRecord(0)->isDown);
    EXPECT_FALSE(input->FindTouchRecord(1)->isDown);
    ASSERT_EQ(heard.events, (std::vector<std::string>{"tap"}));
    EXPECT_EQ(heard.at[0], Vector2(200.0f, 300.0f));
}

TEST_F(TouchInputTest, TheSwipeDistanceFollowsTheScreensDensity)
{
    struct Case
    {
        float dpi;
        float travel;
        bool swipe;
    };
    // The distance grows with density as 25 * dpi / 160: 320 needs 50 and 160 needs 25. A density
    // of zero or below counts as 160. Reaching the distance exactly is enough, as 50.0 swipes and
    // 49.5 does not.
    const Case cases[] = {{320.0f, 49.5f, false}, {320.0f, 50.0f, true}, {0.0f, 24.5f, false},
                          {0.0f, 25.0f, true},    {160.0f, 25.0f, true}, {-3.0f, 25.0f, true}};
    for (const Case& c : cases)
    {
        // The density changes after Initialize has run, so the input has to follow it while in
        // use.
        settingsworld::Get().dpi = c.dpi;
        heard = Heard();
        input->ResetAllTouches();
        Frame({MakeTouch(0, 100.0f, 100.0f, kBegan)});
        Frame({MakeTouch(0, 100.0f, 100.0f + c.travel, kMoved)});
        EXPECT_EQ(!heard.events.empty(), c.swipe) << c.dpi << " " << c.travel;
        // The end comes after the check, so whatever it raises is dropped when the next case
        // starts with an empty log.
        Frame({MakeTouch(0, 100.0f, 100.0f + c.travel, kEnded)}, 1.0f);
    }
}

TEST_F(TouchInputTest, ALongDragSwipesOnceWhereItPassedTheDistanceAndDoesNotTap)
{
    Frame({MakeTouch(0, 100.0f, 100.0f, kBegan)});
    // The travel is 10 at the first move and 30 at the second, where the swipe is raised. The
    // moves to 160 and 220 are further still but must not raise it again, and the end must not add
    // a tap.
    for (float y : {110.0f, 130.0f, 160.0f, 220.0f})
        Frame({MakeTouch(0, 100.0f, y, kMoved)});
    Frame({MakeTouch(0, 100.0f, 230.0f, kEnded)});
    ASSERT_EQ(heard.events, (std::vector<std::string>{"swipe"}));
    EXPECT_EQ(heard.at[0], Vector2(100.0f, 130.0f));
    EXPECT_EQ(input->FindTouchRecord(0)->tapCount, 0);
}

TEST_F(TouchInputTest, TwoQuickTapsAreATapAndADoubleTapAndATapTooLateStartsOver)
{
    // The second tap comes 0.15 s plus two frames after the first, about 0.18 s, and counts as a
    // double tap. Further down the gap is about 0.33 s, which is too long, so the count starts
    // again at one.
    Tap(0, 40.0f, 40.0f);
    Frame({}, 0.15f);
    Tap(0, 42.0f, 41.0f);
    Frame({}, 0.05f);
    Tap(0, 43.0f, 41.0f); // the counter wrapped: a tap again
    EXPECT_EQ(heard.events, (std::vector<std::string>{"tap", "double", "tap"}));
    EXPECT_EQ(heard.at[1], Vector2(42.0f, 41.0f)); // where the second went down

    heard = Heard();
    Frame({}, 1.0f);
    // Finger 1 has its own record, so the taps counted on finger 0 play no part here.
    Tap(1, 40.0f, 40.0f);
    Frame({}, 0.3f);
    Tap(1, 40.0f, 40.0f);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"tap", "tap"}));
}

TEST_F(TouchInputTest, AHeldTouchThatMovedTooLongIsNoTapButAStillOneIsHoweverLong)
{
    Frame({MakeTouch(0, 10.0f, 10.0f, kBegan)});
    // The finger drifts by 1.5 at most, far short of a swipe, so the time spent moving is what
    // rules out the tap. Further down, 120 stationary frames last 2 s but add no moving time, and
    // the tap is raised.
    for (int32_t i = 0; i < 16; ++i) // 16 frames of moving: 0.27 s
        Frame({MakeTouch(0, 10.0f, 10.0f + 0.1f * static_cast<float>(i), kMoved)});
    Frame({MakeTouch(0, 10.0f, 12.0f, kEnded)});
    EXPECT_TRUE(heard.events.empty());

    Frame({MakeTouch(1, 10.0f, 10.0f, kBegan)});
    for (int32_t i = 0; i < 120; ++i)
        Frame({MakeTouch(1, 10.0f, 10.0f, kStationary)});
    Frame({MakeTouch(1, 10.0f, 10.0f, kEnded)});
    EXPECT_EQ(heard.events, (std::vector<std::string>{"tap"}));
}

TEST_F(TouchInputTest, TheHandlersAnswersStopCancelOrPassTheTouchOn)
{
    struct Chain
    {
        TouchResponse onBegan = TouchResponse::Continue;
        TouchResponse onEnded = TouchResponse::Continue;
        std::vector<int32_t> phases;
    };
    // The handler reads its answers through a pointer to this object, so the test can change them
    // between touches. Assigning a fresh Chain puts both answers back to Continue and empties the
    // phases.
    Chain chain;
    Chain* c = &chain;
    auto* first = TouchInput::TouchHandler::Create(
        [c](int32_t, Vector2, int32_t phase)
        {
            c->phases.push_back(phase);
            return phase == kBegan ? c->onBegan : (phase == kEnded ? c->onEnded : TouchResponse::Continue);
        });
    int32_t secondCalls = 0;
    int32_t* second = &secondCalls;
    EXPECT_TRUE(input->AddTouchHandler(first));
    // The same handler is refused a second time, so it is called once per phase and a single
    // removal takes it out.
    EXPECT_FALSE(input->AddTouchHandler(first));
    input->AddTouchHandler(TouchInput::TouchHandler::Create(
        [second](int32_t, Vector2, int32_t)
        {
            ++*second;
            return TouchResponse::Continue;
        }));

    // Stop on the end: no tap, the counter back to 0, the touch not cancelled.
    Tap(0, 5.0f, 5.0f);
    ASSERT_EQ(heard.events.size(), 1u);
    chain.onEnded = TouchResponse::Stop;
    Frame({}, 0.05f);
    // This tap follows the first by less than 0.1 s and would have been a double tap if the end
    // had not been stopped.
    Tap(0, 5.0f, 5.0f);
    EXPECT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(input->FindTouchRecord(0)->tapCount, 0);
    EXPECT_FALSE(input->FindTouchRecord(0)->cancelled);
    // Two calls come from the first tap and one from the second press. The second end stops at the
    // first handler.
    EXPECT_EQ(secondCalls, 3); // the stopped end never reached it

    // Cancel on the press: no moves reach the chain, no swipe, no tap, but
    // the end is still heard.
    chain = Chain();
    chain.onBegan = TouchResponse::Cancel;
    Frame({MakeTouch(1, 5.0f, 5.0f, kBegan)}, 1.0f);
    Frame({MakeTouch(1, 5.0f, 300.0f, kMoved)});
    Frame({MakeTouch(1, 5.0f, 300.0f, kCanceled)});
    // The move to 300 would be a swipe on a live touch, and it is not reported to the chain at
    // all. The table's kCanceled reaches the handlers as kEnded, so a handler has one phase to
    // clean up on.
    EXPECT_EQ(chain.phases, (std::vector<int32_t>{kBegan, kEnded}));
    EXPECT_EQ(heard.events.size(), 1u);
    EXPECT_TRUE(input->FindTouchRecord(1)->cancelled);
    EXPECT_TRUE(input->RemoveTouchHandler(first));
    EXPECT_FALSE(input->RemoveTouchHandler(first));
}

TEST_F(TouchInputTest, AHandlerMayTakeItselfOutOfTheChainWhileItRuns)
{
    struct Self
    {
        TouchInput* input;
        TouchInput::TouchHandler* handler;
        int32_t calls;
    };
    Self self{input, nullptr, 0};
    Self* s = &self;
    // The handler needs its own pointer to remove itself, but that exists only after Create
    // returns. It therefore captures the address of the struct, whose handler field is filled by
    // this assignment before any touch arrives.
    self.handler = TouchInput::TouchHandler::Create(
        [s](int32_t, Vector2, int32_t)
        {
            ++s->calls;
            s->input->RemoveTouchHandler(s->handler);
            return TouchResponse::Continue;
        });
    input->AddTouchHandler(self.handler);
    Tap(0, 5.0f, 5.0f);
    // The call on the press removes the handler, so the end finds the chain empty and the count
    // stays at 1. The tap is still raised.
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"tap"}));
}

TEST_F(TouchInputTest, ATouchThatWentDownInABlockZoneMakesNothingForItsWholeLife)
{
    Zone(0.0f, 0.0f, 100.0f, 100.0f);
    Frame({MakeTouch(0, 100.0f, 100.0f, kBegan)}); // bounds are inside
    // This move leaves the zone and is long enough for a swipe, but the touch is judged by where
    // it went down, so nothing is raised.
    Frame({MakeTouch(0, 100.0f, 300.0f, kMoved)});
    Frame({MakeTouch(0, 100.0f, 300.0f, kEnded)});
    EXPECT_TRUE(heard.events.empty());
    EXPECT_FALSE(input->FindTouchRecord(0)->isDown);
}

TEST_F(TouchInputTest, ATouchThatSlidesIntoABlockZoneEndsThereAndTapsWhereItStarted)
{
    Zone(0.0f, 0.0f, 100.0f, 100.0f);
    Frame({MakeTouch(0, 110.0f, 110.0f, kBegan)});
    // Entering the zone ends the touch as if the finger had lifted, so the tap is raised now, at
    // the start position. The real end that follows finds the record already up and must not tap
    // again.
    Frame({MakeTouch(0, 95.0f, 95.0f, kMoved)});
    EXPECT_FALSE(input->FindTouchRecord(0)->isDown);
    ASSERT_EQ(heard.events, (std::vector<std::string>{"tap"}));
    EXPECT_EQ(heard.at[0], Vector2(110.0f, 110.0f));
    Frame({MakeTouch(0, 95.0f, 95.0f, kEnded)});
    EXPECT_EQ(heard.events.size(), 1u);
}

TEST_F(TouchInputTest, DestroyedZonesAreSkippedAndPurgedAndAZoneRegistersOnce)
{
    InputBlockZone* gone = Zone(0.0f, 0.0f, 100.0f, 100.0f);
    InputBlockZone* kept = Zone(200.0f, 200.0f, 300.0f, 300.0f);
    input->RegisterBlockZone(kept);
    EXPECT_EQ(input->blockZones->Count(), 2);
    // The destroyed zone may stay in the list for a while, so the lookup has to skip it. The
    // single removal of the kept zone then leaves 0 and not 1, which shows that the dead entry was
    // purged along the way.
    fakescene::Destroy(gone->get_gameObject());
    EXPECT_FALSE(input->IsInBlockZone(50.0f, 50.0f));
    EXPECT_TRUE(input->IsInBlockZone(250.0f, 300.0f));
    input->RegisterBlockZone(nullptr);
    input->UnregisterBlockZone(kept);
    EXPECT_EQ(input->blockZones->Count(), 0);
    Tap(0, 50.0f, 50.0f);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"tap"}));
}

TEST_F(TouchInputTest, TheMouseAndFingerZeroDriveOneRecord)
{
    input->SetMouseEnabled(true);
    settingsworld::State& world = settingsworld::Get();
    world.mousePosition = OrvexEngine::Vector3(30.0f, 40.0f, 9.0f);
    // The press arrives twice in one frame, from the mouse and from finger 0, and so does the
    // release. Both sources use record 0, and the pair must count as a single tap.
    world.mouseDown = true;
    Frame({MakeTouch(0, 30.0f, 40.0f, kBegan)});
    world.mouseDown = false;
    world.mouseUp = true;
    Frame({MakeTouch(0, 30.0f, 40.0f, kEnded)});
    EXPECT_EQ(heard.events, (std::vector<std::string>{"tap"})); // one record, one tap

    // The mouse alone: a press held still counts its hold as moving time.
    input->SetTouchEnabled(false);
    heard = Heard();
    world.mouseUp = false;
    world.mouseDown = true;
    Frame({}, 1.0f);
    world.mouseDown = false;
    world.mouseHeld = true;
    // The touch table is empty during these frames, yet the record must not be ended as a lost
    // finger, because the mouse holds it down.
    for (int32_t i = 0; i < 20; ++i)
        Frame({});
    world.mouseHeld = false;
    world.mouseUp = true;
    Frame({});
    EXPECT_TRUE(heard.events.empty());
    // The 20 held frames are counted even though the mouse never moved, unlike a stationary
    // finger. The 1 s step of the press and the frame of the release are not part of the sum.
    EXPECT_NEAR(input->FindTouchRecord(0)->moveTime, 20.0f * kFrame, 1e-4f);
}

TEST_F(TouchInputTest, AFingerWhoseEndWasNeverSeenIsEndedAsCancelledAndWorksAgain)
{
    int32_t ends = 0;
    int32_t* counted = &ends;
    input->AddTouchHandler(TouchInput::TouchHandler::Create(
        [counted](int32_t, Vector2, int32_t phase)
        {
            *counted += phase == kEnded;
            return TouchResponse::Continue;
        }));
    Frame({MakeTouch(2, 10.0f, 10.0f, kBegan)});
    // Its end was published while the input did not look: the table no
    // longer carries the finger.
    Frame({});
    EXPECT_FALSE(input->FindTouchRecord(2)->isDown);
    EXPECT_TRUE(input->FindTouchRecord(2)->cancelled);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(heard.events.empty()); // no tap, no swipe
    Frame({}, 1.0f);
    Tap(2, 80.0f, 80.0f);
    ASSERT_EQ(heard.events, (std::vector<std::string>{"tap"}));
    EXPECT_EQ(heard.at[0], Vector2(80.0f, 80.0f)); // its own press, not the lost one
}

TEST_F(TouchInputTest, TheBackKeyIsHeardOnlyWithListenersAndSurvivesClearingTheGestures)
{
    int32_t backs = 0;
    int32_t* counted = &backs;
    settingsworld::Get().keysDown = {TouchInput::kEscapeKey};
    // The key is down but nobody listens yet, so this check counts nothing. The total of 1 below
    // comes from the check made after the listener was added.
    input->CheckBackKey();
    input->AddBackListener(TouchInput::BackHandler::Create([counted] { ++*counted; }));
    // This drops the tap, double tap and swipe listeners but leaves the back listener, as the
    // silent tap at the end of the test confirms.
    input->ClearGestureListeners();
    input->CheckBackKey();
    EXPECT_EQ(backs, 1);
    settingsworld::Get().keysDown = {};
    input->CheckBackKey();
    EXPECT_EQ(backs, 1);
    Tap(0, 5.0f, 5.0f);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(TouchInputTest, CancelAndResetActOnRecordsInRangeOnly)
{
    Frame({MakeTouch(1, 10.0f, 10.0f, kBegan)});
    input->CancelTouch(1);
    input->CancelTouch(9);
    input->CancelTouch(-2);
    // A move of 80 would swipe on a live touch, but the record was cancelled. Indexes 9 and -2
    // have no record and are ignored.
    Frame({MakeTouch(1, 10.0f, 90.0f, kMoved)});
    EXPECT_TRUE(heard.events.empty());
    input->ResetAllTouches();
    Quenmoor::TouchRecord* record = input->FindTouchRecord(1);
    EXPECT_FALSE(record->isDown);
    EXPECT_FALSE(record->cancelled);
    // A reset clears the state of the touch but keeps the finger's number, which ties the record
    // to its finger.
    EXPECT_EQ(record->fingerIndex, 1);
    EXPECT_EQ(input->GetMaxTouches(), 5);
}

TEST_F(TouchInputTest, AZoneRegistersWithTheGameControllersInputWhileItIsEnabled)
{
    auto* zone = fakehierarchy::Make("Zone")->AddComponent<InputBlockZone>();
    // No controller yet: enabling waits for the start, which needs one.
    zone->OnEnable();
    EXPECT_THROW(zone->Register(), zelkor::Thrown<System::NullReferenceException>);
    auto* game = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    // A zone finds the input through the registry's game controller and its mainComponent, so both
    // links have to be set before enabling can register anything.
    game->mainComponent = input;
    Quenmoor::GameRegistry::gameController = game;
    zone->OnEnable();
    // Enabling twice leaves one entry, so a single disable is enough to take the zone out again.
    zone->OnEnable();
    EXPECT_EQ(input->blockZones->Count(), 1);
    zone->OnDisable();
    EXPECT_EQ(input->blockZones->Count(), 0);
    zone->OnEnable();
    // Destroying unregisters the zone by itself, without OnDisable having run first.
    zone->OnDestroy();
    EXPECT_EQ(input->blockZones->Count(), 0);
}

// ---- The button map ---------------------------------------------------------------------

TEST_F(TouchInputTest, RemovingAnUnknownButtonChangesNothingAndTheMapsPassGoesOn)
{
    auto* map = zelkor::New<Quenmoor::ButtonMap>();
    struct Calls
    {
        Quenmoor::ButtonMap* map;
        std::vector<std::string> heard;
    };
    Calls calls{map, {}};
    Calls* c = &calls;
    auto* jumpDown = Quenmoor::ButtonMap::ButtonCallback::Create(
        [c]
        {
            c->heard.push_back("jump");
            // Removing a name the map does not hold must not count as a change, or the pass would
            // end here and one of the two buttons would go unheard.
            c->map->Remove(ZSTR("never added"), nullptr, nullptr, nullptr);
        });
    auto* fireDown = Quenmoor::ButtonMap::ButtonCallback::Create([c] { c->heard.push_back("fire"); });
    map->Add(ZSTR("Jump"), jumpDown, nullptr, nullptr);
    map->Add(ZSTR("Fire"), fireDown, nullptr, nullptr);
    settingsworld::Get().buttonsDown = {{"Jump", 1}, {"Fire", 1}};
    map->Update();
    EXPECT_EQ(calls.heard.size(), 2u);
    EXPECT_EQ(map->bindings->Count(), 2);

    // A callback that changes the map ends the pass.
    calls.heard.clear();
    auto* adding = Quenmoor::ButtonMap::ButtonCallback::Create(
        [c]
        {
            c->heard.push_back("add");
            c->map->Add(ZSTR("Other"), nullptr, nullptr, nullptr);
        });
    map->Clear();
    // Both buttons share the callback, so whichever comes first in the map ends the pass. The
    // result is one entry whatever the order of iteration.
    map->Add(ZSTR("Jump"), adding, nullptr, nullptr);
    map->Add(ZSTR("Fire"), adding, nullptr, nullptr);
    map->Update();
    EXPECT_EQ(calls.heard.size(), 1u);

    // Removing every callback keeps the binding; held and up are heard.
    map->Remove(ZSTR("Jump"), adding, nullptr, nullptr);
    EXPECT_TRUE(map->bindings->ContainsKey(ZSTR("Jump")));
    int32_t held = 0;
    int32_t* h = &held;
    map->Add(ZSTR("Jump"), nullptr, nullptr, Quenmoor::ButtonMap::ButtonCallback::Create([h] { ++*h; }));
    // Replacing the whole table also releases Fire, whose callback is still bound. The value 2
    // runs the last callback given to Add, where 1 ran the first.
    settingsworld::Get().buttonsDown = {{"Jump", 2}};
    map->Update();
    EXPECT_EQ(held, 1);
}

} // namespace
