// The pick-ups over the stand-in scene with the runner's fixture: the
// collect radii (coins, special kinds, effect 4, restricted collection), the
// values credited to the run, the coin attraction's steps under the magnet
// power-up, a coin at the pick-up point itself, the flights to the coin
// counter (one second, the device's flight level, no counter on screen), the
// power-ups the special kinds start and the device's pick-up detail.
#include "Game/Track/Pickup.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerPowerupState.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Screens/Hud/HudParts.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::Pickup;

// The attraction steps by this fixed time and not by the frame time, so the expected moves are
// speed times 0.02: at 25 units a second a coin moves 0.5, whatever length of frame the test runs.
constexpr float kFixedStep = 0.02f;
// The ids differ from one another and from -1, so a test can tell which of the three layers a
// pick-up was put on and whether the lookup succeeded at all.
constexpr int32_t kNormal = 20;
constexpr int32_t kFlying = 21;
constexpr int32_t kHidden = 22;

// A build whose tag manager names none of the pick-up layers.
bool g_NoPickupLayers = false;

// Stands in for the engine's name lookup and answers -1 for a name it doesn't know, including a
// null one, which is read as empty text. The flag overrides every name, so one test can play a
// build without the layers and the next a normal one. Whoever raises it must lower it again, since
// SetUp doesn't.
int32_t NameToLayer(System::String* name)
{
    if (g_NoPickupLayers)
        return -1;
    const std::string text = name ? name->ToUtf8() : std::string();
    if (text == "PickupLayer")
        return kNormal;
    if (text == "PickupFlyLayer")
        return kFlying;
    if (text == "PickupHiddenLayer")
        return kHidden;
    return -1;
}
float FixedDeltaTime()
{
    return kFixedStep;
}
// Local positions and rotations are handed back through a reference, and both getters read them
// from the fake hierarchy's node. Flights are checked on that same node, so what the pick-up reads
// and what the tests see can't drift apart.
void GetLocalPosition(OrvexEngine::Transform* self, Vector3& value)
{
    value = fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localPosition;
}
void GetLocalRotation(OrvexEngine::Transform* self, OrvexEngine::Quaternion& value)
{
    value = fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localRotation;
}

// Each test drives one or more pick-ups by hand: Make builds one, Frame runs a single Update on
// it, and the results are read from the run stats, the runner, the hierarchy's nodes and the sound
// journal. Since only the pick-up passed to Frame is updated, others made in the same test stay as
// they were.
class PickupTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the controller, the runner and the UI manager used
        // below are the ones it sets up.
        FlowTest::SetUp();
        zelkor_add_internal_call("OrvexEngine.LayerMask::NameToLayer", reinterpret_cast<const void*>(&NameToLayer));
        zelkor_add_internal_call("OrvexEngine.Time::get_fixedDeltaTime",
                                 reinterpret_cast<const void*>(&FixedDeltaTime));
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_get_localPosition",
                                 reinterpret_cast<const void*>(&GetLocalPosition));
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_get_localRotation",
                                 reinterpret_cast<const void*>(&GetLocalRotation));
        // The pick-ups keep static state, such as the flag that alternates flights, so it is reset
        // here for each test not to depend on the one before.
        Pickup::ResetForTests();
        Quenmoor::RunTuning::ResetForTests();
        Quenmoor::DeviceSettings::ResetForTests();
        // At level 1 every collected coin flies to the counter, which is the default the flight
        // tests rely on; tests of other levels set their own after this.
        Quenmoor::DeviceSettings::GetCurrent()->effectAmount = 1.0f;
        Quenmoor::DeviceSettings::GetCurrent()->extraDetail = Quenmoor::DetailSwitch::On;
        controller = game;
        // Picked coins count as they are; a coin bag's are multiplied.
        controller->runStats->coinMultiplier = 2;
        // A pick-up does nothing unless a run is active and not paused, so both are set here and a
        // test that wants the idle case switches one of them back.
        controller->runActive = true;
        controller->paused = false;
        runner->state = Quenmoor::RunnerState::Running;
        // The HUD's coin counter, under the UI manager's object.
        counterObject = fakehierarchy::Make("CoinCounter", Quenmoor::GameRegistry::uiManager->get_gameObject());
        // Flying coins are parented to the object that carries this component, so it has to exist
        // under the UI manager before the first coin is collected.
        counterObject->AddComponent<Quenmoor::CoinCounter>();
        counter = counterObject->get_transform();
    }
    void TearDown() override
    {
        Pickup::ResetForTests();
        Quenmoor::DeviceSettings::ResetForTests();
        RunnerTest::TearDown();
    }
    // A started pick-up of kind at position, the runner's pick-up point at
    // the origin.
    Pickup* Make(int32_t kind, Vector3 position)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make("pickup");
        Pickup* pickup = object->AddComponent<Pickup>();
        // Start runs before Initialise here, while the test of spawned pick-ups covers the
        // opposite order. The position is set last, so it is the one the next Frame measures from.
        pickup->Start();
        Pickup::Initialise(pickup, kind);
        pickup->get_transform()->set_position(position);
        return pickup;
    }
    void Frame(Pickup* pickup, float seconds = 1.0f / 60.0f)
    {
        // The frame time stays set after the call, so each Frame sets it again; a call without
        // seconds always runs a sixtieth and never inherits an earlier test step.
        gameworld::SetDeltaTime(seconds);
        pickup->Update();
    }
    bool Collected(Pickup* pickup) { return pickup->collected; }
    int32_t Coins() { return controller->runStats->coins; }
    // The one-shots the sound manager was asked for.
    std::vector<std::string> Sounds() { return Quenmoor::SoundJournal().With("GameSoundManager.PlaySound"); }

    Quenmoor::QMGameRunner* controller = nullptr;
    OrvexEngine::GameObject* counterObject = nullptr;
    OrvexEngine::Transform* counter = nullptr;
};

// The cases bracket each limit from both sides. A coin's lies between 0.36 and 0.5625 and grows
// with effect 4 to between 0.5625 and 0.64; a special kind's lies between 1.5 and 1.8125 and grows
// to between 2.1875 and 2.25. The distances are squared, so 0.75 away counts as 0.5625.
TEST_F(PickupTest, TheCollectRadiusDependsOnTheKindTheAttractionAndEffectFour)
{
    struct Case
    {
        int32_t kind;
        Vector3 at; // squared distance in the comment
        bool effect4;
        bool collected;
    };
    const Case cases[] = {
        {0, {0.0f, 0.0f, 0.6f}, false, true},   // 0.36
        {0, {0.0f, 0.0f, 0.75f}, false, false}, // 0.5625
        {0, {0.0f, 0.0f, 0.75f}, true, true},   // 0.5625 within 0.625
        {2, {0.0f, 0.0f, 0.8f}, true, false},   // 0.64
        {3, {1.0f, 0.5f, 0.5f}, false, true},   // 1.5
        {3, {1.25f, 0.5f, 0.0f}, false, false}, // 1.8125
        {7, {1.25f, 0.75f, 0.25f}, true, true}, // 2.1875
        {7, {0.0f, 0.0f, 1.5f}, true, false},   // 2.25
        {-1, {1.0f, 0.5f, 0.5f}, false, true},  // uninitialised: a special kind
        {12, {1.0f, 0.5f, 0.5f}, false, true},  // out of range: a special kind
    };
    for (const Case& c : cases)
    {
        // Written for every case, false included, so a case with the effect doesn't leave it on
        // for the next.
        powerups->kind4Active = c.effect4;
        Pickup* pickup = Make(c.kind, c.at);
        // The kind is written again directly, so that -1 and 12 reach Update as they stand,
        // whatever Initialise does with a kind outside the range.
        pickup->kind = c.kind;
        Frame(pickup);
        EXPECT_EQ(Collected(pickup), c.collected) << "kind " << c.kind << " at " << c.at.get_sqrMagnitude();
    }
}

TEST_F(PickupTest, RestrictedCollectionOnTheSurfaceRideTakesOnlyAttractedPickups)
{
    runner->state = Quenmoor::RunnerState::SurfaceRide;
    runner->collectRestricted = true;
    // At a squared distance of 0.25 the pick-up is well inside a special kind's radius, so only
    // the restriction can be what refuses it.
    Pickup* special = Make(3, Vector3(0.0f, 0.0f, 0.5f));
    Frame(special);
    EXPECT_FALSE(Collected(special));

    Pickup* attracted = Make(0, Vector3(0.0f, 0.0f, 1.5f));
    // Marked by hand, without the magnet power-up. The coin is at a squared distance of 2.25,
    // beyond a plain coin's limit even with effect 4, so its collection shows both that attracted
    // coins pass the restriction and that they have a wider radius.
    attracted->magnetised = true;
    Frame(attracted);
    EXPECT_TRUE(Collected(attracted));
}

TEST_F(PickupTest, CoinKindsAddTheirValuesAndCountTheKind)
{
    // The three kinds are worth 30 together. Kind 1 adds 10 on its own further down and kind 0
    // gives 5 in the test without layers, which leaves 15 for kind 2. The multiplier of 2 set in
    // SetUp must not show in any of them.
    for (int32_t kind : {0, 1, 2})
        Frame(Make(kind, Vector3(0.0f, 0.0f, 0.1f)));
    // Counted coins, through the runner's streak.
    EXPECT_EQ(Coins(), 30);
    EXPECT_EQ(runner->coinStreak, 30);
    // Each coin asked for the coin sound twice: its credit and its
    // collection effect (the sound manager plays it once a frame).
    const std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "GameSoundManager.PlaySound 12 1 1"), 6);
    auto* counts = controller->runStats->pickupCounts;
    EXPECT_EQ((*counts)[0], 1);
    EXPECT_EQ((*counts)[1], 1);
    EXPECT_EQ((*counts)[2], 1);

    // A second coin of a kind already counted adds its value again: 30 + 10 = 40.
    Frame(Make(1, Vector3(0.0f, 0.0f, 0.1f)));
    EXPECT_EQ(Coins(), 40);
}

TEST_F(PickupTest, AttractedCoinsStepByThePullCappedAtTheMaximumSpeed)
{
    powerups->kind3Active = true;
    struct Case
    {
        float squared;
        float step;
    };
    // min(500 / s, 25) x the fixed step.
    for (const Case& c : {Case{20.0f, 25.0f * kFixedStep}, Case{100.0f, 5.0f * kFixedStep}})
    {
        const float distance = std::sqrt(c.squared);
        Pickup* coin = Make(0, Vector3(0.0f, 0.0f, distance));
        Frame(coin);
        // The coin lies straight ahead on z, so the whole step shows in that one coordinate: from
        // 10 it moves to 9.9.
        EXPECT_NEAR(coin->get_transform()->get_position().z, distance - c.step, 1e-4f) << c.squared;
        EXPECT_TRUE(coin->magnetised);
        EXPECT_FALSE(Collected(coin));
    }

    // Out of range, or a special kind, nothing moves.
    Pickup* far = Make(0, Vector3(0.0f, 0.0f, 40.0f));
    Frame(far);
    EXPECT_FLOAT_EQ(far->get_transform()->get_position().z, 40.0f);
    EXPECT_FALSE(far->magnetised);
    // At a squared distance of 16 this is well within the magnet's range, but outside the special
    // kinds' radius; it stays put because of its kind and isn't collected either.
    Pickup* special = Make(4, Vector3(0.0f, 0.0f, 4.0f));
    Frame(special);
    EXPECT_FLOAT_EQ(special->get_transform()->get_position().z, 4.0f);
}

TEST_F(PickupTest, ACoinAtThePickupPointItselfIsCollectedWithoutAMove)
{
    powerups->kind3Active = true;
    // Moving the runner off the origin makes sure the distance is measured from its transform;
    // coin and runner share the same point, so the offset is exactly zero.
    runner->get_transform()->set_position(Vector3(0.0f, 0.5f, 2.0f));
    Quenmoor::DeviceSettings::GetCurrent()->effectAmount = 0.0f;
    // With level 0 and the flag down the coin doesn't take off, so the test sees the collection
    // alone.
    Pickup::flyNext = false;
    Pickup* coin = Make(0, Vector3(0.0f, 0.5f, 2.0f));
    Frame(coin);
    EXPECT_TRUE(Collected(coin));
    // With no pull at all the step there would be 0 / 0.
    for (float pull : {500.0f, 0.0f})
    {
        Quenmoor::RunTuning::GetInstance()->magnetPull = pull;
        // The function is asked directly with a zero offset and a zero squared distance. A pull of
        // 500 divides to infinity and has to be capped, while a pull of 0 would give a NaN that
        // spreads into the coin's position, so both must come back as a plain zero vector.
        const Vector3 step = Pickup::AttractionStep(Vector3(0.0f, 0.0f, 0.0f), 0.0f);
        EXPECT_EQ(step.x, 0.0f) << pull;
        EXPECT_EQ(step.y, 0.0f) << pull;
        EXPECT_EQ(step.z, 0.0f) << pull;
    }
}

TEST_F(PickupTest, AFlyingCoinReachesTheCounterAfterOneSecondAndHides)
{
    Pickup* coin = Make(0, Vector3(0.0f, 0.0f, 0.1f));
    Frame(coin);
    // Asserted, since the layer, parent and position checks below mean nothing for a coin that
    // never took off. Collection and take-off happen within the same Update.
    ASSERT_TRUE(coin->IsFlying());
    EXPECT_EQ(fakehierarchy::NodeOf(coin->get_gameObject()).layer, kFlying);
    // Under the HUD's coin counter, sized for the interface.
    EXPECT_EQ(fakehierarchy::NodeOf(coin->get_gameObject()).parent, counter->get_gameObject()->m_InstanceID);
    EXPECT_EQ(fakehierarchy::NodeOf(coin->get_gameObject()).localScale.x, 100.0f);

    // Halfway to the controller's counter target, the counter's origin.
    const Vector3 start = coin->flightStart;
    Frame(coin, 0.5f);
    EXPECT_TRUE(coin->IsFlying());
    const Vector3 half = fakehierarchy::NodeOf(coin->get_gameObject()).localPosition;
    EXPECT_NEAR(half.x, start.x * 0.5f, 1e-4f);
    EXPECT_NEAR(half.y, start.y * 0.5f, 1e-4f);
    EXPECT_NEAR(half.z, start.z * 0.5f, 1e-4f);
    // The flight has now lasted exactly one second and is still going. It ends in the next frame,
    // once the time is past the second, and only then is the coin hidden and counted as arrived.
    Frame(coin, 0.5f);
    EXPECT_TRUE(coin->IsFlying());
    Frame(coin, 0.01f);
    EXPECT_FALSE(coin->IsFlying());
    EXPECT_EQ(fakehierarchy::NodeOf(coin->get_gameObject()).layer, kHidden);
    EXPECT_EQ(runner->arrivedCoins, 1);
}

// A shared flag says whether the next coin may fly. Half level turns it over with each coin, full
// level lets every coin fly, and level 0 uses up a raised flag on the first coin and then lets
// none fly.
TEST_F(PickupTest, AFlightLevelBetweenZeroAndOneAlternatesFlyingCoins)
{
    struct Case
    {
        float level;
        std::vector<bool> flies;
    };
    const Case cases[] = {{0.5f, {true, false, true, false}}, {1.0f, {true, true, true}}, {0.0f, {true, false, false}}};
    for (const Case& c : cases)
    {
        // Raised for every level, because the previous case leaves the shared flag in whatever
        // state its last coin put it.
        Pickup::flyNext = true;
        Quenmoor::DeviceSettings::GetCurrent()->effectAmount = c.level;
        std::vector<bool> flies;
        for (size_t i = 0; i < c.flies.size(); ++i)
        {
            Pickup* coin = Make(0, Vector3(0.0f, 0.0f, 0.1f));
            Frame(coin);
            flies.push_back(coin->IsFlying());
        }
        EXPECT_EQ(flies, c.flies) << "level " << c.level;
    }
}

TEST_F(PickupTest, ACoinCollectedWithNoCounterOnScreenEndsItsFlightAtOnceAndHides)
{
    // A UI manager with no coin counter under it.
    Quenmoor::GameRegistry::uiManager = fakehierarchy::Make("OtherUI")->AddComponent<Quenmoor::GameUIManager>();
    // With nowhere to fly to, the arrival must still be reported and the coin hidden in the
    // collecting frame; otherwise the runner would miss it and the coin would stay visible.
    Pickup* coin = Make(1, Vector3(0.0f, 0.0f, 0.1f));
    Frame(coin);
    EXPECT_TRUE(Collected(coin));
    EXPECT_FALSE(coin->IsFlying());
    EXPECT_EQ(fakehierarchy::NodeOf(coin->get_gameObject()).layer, kHidden);
    EXPECT_EQ(runner->arrivedCoins, 1);
}

TEST_F(PickupTest, SpecialKindsStartTheRunnersPowerUpsOrPayTheCoinBagThenHide)
{
    Quenmoor::CoinBagSettings::value = 30;
    // Kind 6 is the coin bag and kinds 3 and 7 start power-ups of their own. Kinds 8 and 9 are
    // collected and hidden like the rest, which shows that a pick-up vanishes even when it starts
    // nothing checked here.
    for (int32_t kind : {3, 7, 6, 8, 9})
    {
        Quenmoor::SoundJournal().Clear();
        // A squared distance of 1 is inside the special kinds' radius but outside a coin's, so
        // these are collected as special kinds.
        Pickup* pickup = Make(kind, Vector3(0.0f, 0.0f, 1.0f));
        Frame(pickup);
        EXPECT_TRUE(Collected(pickup)) << "kind " << kind;
        EXPECT_FALSE(pickup->IsFlying());
        EXPECT_EQ(fakehierarchy::NodeOf(pickup->get_gameObject()).layer, kHidden);
        // No coin effect (level 0); only the coin bag's coins sound.
        const std::vector<std::string> sounds = Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "GameSoundManager.PlaySound 12 1 1"), kind == 6 ? 1 : 0)
            << "kind " << kind;
    }
    EXPECT_TRUE(powerups->kind3Active);
    EXPECT_TRUE(powerups->kind7Active);
    // Kind 8 is the bought boost: no pick-up starts it.
    EXPECT_FALSE(powerups->kind8Active);
    // The bag's coins (multiplied, not counted as picked coins) also fill the meter.
    EXPECT_EQ(Coins(), 60);
    // The meter takes the bag's plain 30, while the run's coins take 30 x 2 = 60.
    EXPECT_EQ(runner->meterValue, 30);
}

TEST_F(PickupTest, NothingMovesWhilePausedOutsideARunOrHiddenAndTheRunnerDeadEndsAFlight)
{
    powerups->kind3Active = true;
    // The coin sits inside its collect radius all along, so each frame that leaves it alone does
    // so because of the one condition set just before it.
    Pickup* coin = Make(0, Vector3(0.0f, 0.0f, 0.1f));
    controller->paused = true;
    Frame(coin);
    controller->paused = false;
    controller->runActive = false;
    Frame(coin);
    controller->runActive = true;
    coin->SetLayer(kHidden);
    Frame(coin);
    EXPECT_FALSE(Collected(coin));
    coin->SetLayer(kNormal);
    // The same coin is collected as soon as nothing holds it back, which proves that the idle
    // frames before didn't spoil it.
    Frame(coin);
    ASSERT_TRUE(coin->IsFlying());

    runner->state = Quenmoor::RunnerState::Dead;
    // The frame is only a sixtieth of a second, far short of the flight's full second, so it is
    // the runner's death that ends the flight.
    Frame(coin);
    EXPECT_FALSE(coin->IsFlying());
    EXPECT_EQ(fakehierarchy::NodeOf(coin->get_gameObject()).layer, kHidden);
}

TEST_F(PickupTest, ABuildThatNamesNoPickupLayersStillCollectsItsCoins)
{
    // The three layers looked up as -1: no pick-up is on a hidden layer.
    g_NoPickupLayers = true;
    // The flag is up only while the pick-up is made, so the ids it works with are the ones looked
    // up then. If a hidden id of -1 were taken for a match, the coin would count as hidden and
    // could never be collected.
    Pickup* coin = Make(0, Vector3(0.0f, 0.0f, 0.1f));
    g_NoPickupLayers = false;
    Frame(coin);
    EXPECT_TRUE(Collected(coin));
    EXPECT_EQ(Coins(), 5);
}

TEST_F(PickupTest, APickupSpawnedBeforeAnyHasStartedTakesTheNamedLayersAndAnUnnamedLayerIsLeftAlone)
{
    // The spawners place the first pick-ups of a level before their Start.
    Pickup* pickup = fakehierarchy::Make("pickup")->AddComponent<Pickup>();
    // No Start has run yet, so Initialise itself has to see to the layer ids; with ids not looked
    // up the pick-up would land on a wrong layer.
    Pickup::Initialise(pickup, 3);
    EXPECT_EQ(fakehierarchy::NodeOf(pickup->get_gameObject()).layer, kNormal);
    pickup->UpdateLayer(false);
    EXPECT_EQ(fakehierarchy::NodeOf(pickup->get_gameObject()).layer, kHidden);

    // Resetting before the flag goes up makes the next pick-up look its layers up anew, instead of
    // using the ids found for the first one.
    Pickup::ResetForTests();
    g_NoPickupLayers = true;
    Pickup* unnamed = fakehierarchy::Make("unnamed")->AddComponent<Pickup>();
    // Any layer other than the three ids would do. It must survive both Initialise and the hiding,
    // because -1 is no layer an object can be put on.
    fakehierarchy::NodeOf(unnamed->get_gameObject()).layer = 3;
    Pickup::Initialise(unnamed, 4);
    unnamed->UpdateLayer(false);
    g_NoPickupLayers = false;
    EXPECT_EQ(fakehierarchy::NodeOf(unnamed->get_gameObject()).layer, 3);
}

TEST_F(PickupTest, ChildObjectsShowOnlyWhileTheDeviceAllowsPickupDetail)
{
    Pickup* coin = Make(0, Vector3(0.0f, 0.0f, 50.0f));
    coin->childTransform = fakehierarchy::Make("shadow")->get_transform();
    for (Quenmoor::DetailSwitch detail : {Quenmoor::DetailSwitch::On, Quenmoor::DetailSwitch::Off})
    {
        Quenmoor::DeviceSettings::GetCurrent()->extraDetail = detail;
        // The request is the same both times and only the device's setting differs, so the second
        // round also shows that a child already showing is switched off again.
        coin->ShowChild(true);
        EXPECT_EQ(coin->showChild, detail == Quenmoor::DetailSwitch::On);
    }
}

TEST_F(PickupTest, SpinningCoinsTurnAboutTheirUpAxisByTheFrameTimeTimesTheirOwnSpeed)
{
    Pickup* coin = Make(0, Vector3(0.0f, 0.0f, 50.0f));
    Pickup* other = Make(1, Vector3(0.0f, 0.0f, 60.0f));
    Pickup* special = Make(3, Vector3(0.0f, 0.0f, 70.0f));
    // Its own speed replaces the default for this coin alone: 120 degrees a second over 0.1 + 0.05
    // seconds gives 18 degrees. The first coin keeps the default and turns -60 degrees in 0.2
    // seconds, which is -300 a second.
    other->spinSpeed = 120.0f;
    Frame(coin, 0.1f);
    Frame(other, 0.1f);
    // The special kind gets a frame too, so its expected 0 degrees means that it doesn't spin and
    // not that it was never updated.
    Frame(special, 0.1f);
    Frame(coin, 0.1f);
    Frame(other, 0.05f);
    const struct
    {
        Pickup* pickup;
        float degrees;
    } cases[] = {{coin, -60.0f}, {other, 18.0f}, {special, 0.0f}};
    for (const auto& c : cases)
    {
        const OrvexEngine::Quaternion expected = OrvexEngine::Quaternion::Euler(Vector3(0.0f, c.degrees, 0.0f));
        const OrvexEngine::Quaternion actual = fakehierarchy::NodeOf(c.pickup->get_gameObject()).localRotation;
        // A quaternion and its negative are the same rotation, so the dot product's sign is
        // dropped; 1 means the two match.
        EXPECT_NEAR(std::fabs(OrvexEngine::Quaternion::Dot(actual, expected)), 1.0f, 1e-5f) << c.degrees;
    }
}

} // namespace

TEST_F(PickupTest, TheRunnersCoinEffectFlashesAndSoundsForCoinLevelsOnly)
{
    for (int32_t level : {-1, 0, 1, 2, 3, 4})
    {
        // Emptied for each level, so the comparison below sees only what this one call asked for.
        Quenmoor::SoundJournal().Clear();
        runner->PlayCoinEffect(level);
        const bool coin = level >= 1 && level <= 3;
        EXPECT_EQ(Sounds(), coin ? std::vector<std::string>{"GameSoundManager.PlaySound 12 1 1"}
                                 : std::vector<std::string>{})
            << "level " << level;
    }
    runner->CoinArrived();
    runner->CoinArrived();
    EXPECT_EQ(runner->arrivedCoins, 2);
}
