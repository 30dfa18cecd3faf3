// The region lightning over the stand-in scene and a set clock: its set-up
// when the region has loaded (the bolts under the region's first object,
// the two thunder sources, the keyword by quality), the rise, peak and fade
// of a flash with its thunder, the second flash, the bolts chosen, pausing,
// following the quality level, the runner's ride pausing it, a region ready
// before its start, a failed load, its own random stream, long intervals and
// equal intensity bounds.
#include "Game/Track/RegionLightningController.h"

#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"
#include "Tests/Game/Settings/SettingsWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::DeviceSettings;
using Quenmoor::RegionLightningController;
using System::TimeSpan;

// The only source of time in these tests. It stands still until Advance moves it, so a Step
// without an Advance sees no time pass.
int64_t g_Ticks = 0;

int64_t ClockTicks()
{
    return g_Ticks;
}

// A zero offset for every instant keeps the time zone of the test machine out of the results.
int64_t NoOffset(int64_t)
{
    return 0;
}

// Tests build a scene with Placed or Ready, move the clock with Advance and then call Step
// themselves. The state therefore changes only where a test asks for it, and values in mid-flash
// can be checked exactly.
class RegionLightningTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The date itself is never checked; the tests work with the time passed since it.
        g_Ticks = System::DateTime::Make(2026, 6, 1, 12, 0, 0).get_Ticks();
        System::DateTime::SetClock(&ClockTicks, &NoOffset);
        regions = fakehierarchy::Make("Regions")->AddComponent<Quenmoor::RegionManager>();
        // Both static references get the same manager, so an event raised on it reaches the
        // controller whichever of them it used.
        Quenmoor::RegionManager::Instance = regions;
        Quenmoor::GameRegistry::regionManager = regions;
        controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        Quenmoor::GameRegistry::gameController = controller;
        GameObject* scenery = fakehierarchy::Make("Scenery");
        regions->SceneryRoot = scenery->get_transform();
        // Being the first child under the scenery root makes this the object whose children are
        // searched for bolts.
        sky = fakehierarchy::Make("Sky", scenery);
        // A level above the lowest, so the keyword is expected on unless a test picks level 0.
        DeviceSettings::ApplyLevel(2);
        settingsworld::Reset();
    }
    void TearDown() override
    {
        // The clock functions are installed globally and would go on governing later tests if they
        // were not taken out.
        System::DateTime::SetClock(nullptr, nullptr);
        GameTest::TearDown();
    }
    // A controller with `boltCount` bolts (and one object that is none) whose
    // region has loaded.
    RegionLightningController* Ready(int32_t boltCount, float chance)
    {
        RegionLightningController* lightning = Placed(boltCount, chance);
        // Start has to come before the event is raised, because that is where the controller
        // begins to listen.
        lightning->Start();
        regions->RegionLoaded.Raise(true, 0);
        return lightning;
    }
    // A controller with `boltCount` bolts, not started.
    RegionLightningController* Placed(int32_t boltCount, float chance)
    {
        // Position i in the vector matches the number in the bolt's name and the index that Shown
        // reports.
        for (int32_t i = 0; i < boltCount; ++i)
            bolts.push_back(fakehierarchy::Make(
                ("Sky" + RegionLightningController::BoltMarker()->ToUtf8() + std::to_string(i)).c_str(), sky));
        // Its name lacks the marker, so set-up has to leave it out of the bolts.
        fakehierarchy::Make("Clouds", sky);
        auto* lightning = fakehierarchy::Make("Lightning")->AddComponent<RegionLightningController>();
        // Equal bounds take the chance out of the wait and the intensity: each flash starts 2
        // seconds after it was scheduled and peaks at 0.8. The duration applies to the rise and to
        // the fade separately, 0.5 seconds each.
        lightning->minInterval = 2.0f;
        lightning->maxInterval = 2.0f;
        lightning->flashDuration = 0.5f;
        lightning->intensityA = 0.8f;
        lightning->intensityB = 0.8f;
        lightning->doubleFlashChance = chance;
        return lightning;
    }
    // Converts to whole ticks, ten million to a second, so 0.25 becomes 2,500,000. It moves the
    // clock only; the controller notices at its next Step.
    void Advance(double seconds) { g_Ticks += static_cast<int64_t>(seconds * TimeSpan::kTicksPerSecond); }
    float Flash() { return qualityfake::GlobalFloat("LightningFlash"); }
    bool KeywordOn() { return qualityfake::Get().keywords.count("QM_LIGHTNING_ON") != 0; }
    settingsworld::SourceState& Source(OrvexEngine::AudioSource* source)
    {
        return settingsworld::Get().sources[source];
    }
    std::vector<int32_t> Shown()
    {
        std::vector<int32_t> shown;
        // Reads each bolt's own active flag, so an empty result means that no bolt is switched on.
        for (size_t i = 0; i < bolts.size(); ++i)
            if (fakehierarchy::NodeOf(bolts[i]).activeSelf)
                shown.push_back(static_cast<int32_t>(i));
        return shown;
    }
    // Waits out the interval and steps through one flash to its fade's end.
    void FlashOnce(RegionLightningController* lightning)
    {
        Advance(2.0);
        lightning->Step();
        Advance(0.5);
        lightning->Step();
        Advance(0.5);
        lightning->Step();
    }

    Quenmoor::RegionManager* regions = nullptr;
    Quenmoor::QMGameRunner* controller = nullptr;
    GameObject* sky = nullptr;
    // Holds the bolts in order of creation. A test that builds a second scene and calls Shown for
    // it must clear this first, or the old bolts shift the indices.
    std::vector<GameObject*> bolts;
};

TEST_F(RegionLightningTest, TheRegionsLoadSetsItUpOnceWithItsBoltsSourcesAndKeyword)
{
    auto* lightning = fakehierarchy::Make("Lightning")->AddComponent<RegionLightningController>();
    lightning->Start();
    regions->RegionLoaded.Raise(false, 0); // a failed load sets nothing up
    EXPECT_FALSE(lightning->sourceA);
    EXPECT_EQ(lightning->bolts->get_Count(), 0);

    fakehierarchy::Make("Bolt", fakehierarchy::Make("Elsewhere")); // not under the region's first object
    // The marker follows a single letter here and stands between "Sky" and a number in Placed, so
    // it is found inside the name and not at a fixed place.
    bolts.push_back(fakehierarchy::Make(("A" + RegionLightningController::BoltMarker()->ToUtf8()).c_str(), sky));
    // The failed load before it must not have used up the listener: this later success still does
    // the whole set-up.
    regions->RegionLoaded.Raise(true, 3);
    EXPECT_EQ(lightning->bolts->get_Count(), 1);
    // Asserted and not just expected, because the sources are dereferenced next.
    ASSERT_TRUE(lightning->sourceA);
    ASSERT_TRUE(lightning->sourceB);
    EXPECT_NE(lightning->sourceA.Get(), lightning->sourceB.Get());
    EXPECT_TRUE(KeywordOn());
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
    EXPECT_EQ(Flash(), 0.0f);
    // The set-up ran once: a later load adds nothing.
    regions->RegionLoaded.Raise(true, 3);
    EXPECT_EQ(lightning->bolts->get_Count(), 1);
}

TEST_F(RegionLightningTest, AFlashRisesPeaksWithThunderAndFadesWithoutASecondAtChanceZero)
{
    RegionLightningController* lightning = Ready(3, 0.0f);
    // Just short of the 2 second wait; the next 0.1 completes it and starts the rise.
    Advance(1.9);
    lightning->Step();
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
    Advance(0.1);
    lightning->Step();
    EXPECT_EQ(lightning->state, RegionLightningController::kRising);
    EXPECT_EQ(Shown().size(), 1u);
    // Half of the 0.5 second rise, so half of the peak: 0.8 * 0.5 = 0.4.
    Advance(0.25);
    lightning->Step();
    EXPECT_NEAR(Flash(), 0.4f, 1e-4f);
    Advance(0.25);
    lightning->Step();
    EXPECT_EQ(lightning->state, RegionLightningController::kFading);
    // The bolt is hidden at the peak, at the moment its thunder starts, and not at the end of the
    // fade.
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(Flash(), 0.8f);
    EXPECT_EQ(Source(lightning->sourceA.Get()).plays, 1);
    EXPECT_EQ(Source(lightning->sourceB.Get()).plays, 0);
    // Equal intensity bounds: t is 0, so the loudest and highest thunder.
    EXPECT_EQ(Source(lightning->sourceA.Get()).volume, 0.5f);
    EXPECT_EQ(Source(lightning->sourceA.Get()).pitch, 1.5f);
    // A quarter of the fade has passed, which leaves three quarters of the peak: 0.8 * 0.75 = 0.6.
    Advance(0.125);
    lightning->Step();
    EXPECT_NEAR(Flash(), 0.6f, 1e-4f);
    Advance(0.375);
    lightning->Step();
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
    EXPECT_FALSE(lightning->secondFlash);
    EXPECT_EQ(Flash(), 0.0f);
    // Twenty more flashes after the one above give 21 plays on the first source, and chance zero
    // must not let a single one through to the second.
    for (int32_t i = 0; i < 20; ++i)
        FlashOnce(lightning);
    EXPECT_EQ(Source(lightning->sourceB.Get()).plays, 0);
    EXPECT_EQ(Source(lightning->sourceA.Get()).plays, 21);
}

TEST_F(RegionLightningTest, AtChanceOneEveryFlashIsFollowedByExactlyOneSecondOnSourceBWithoutABolt)
{
    RegionLightningController* lightning = Ready(3, 1.0f);
    // In each round the second flash begins rising on the very step that ends the first one's
    // fade, with no 2 second wait between them. Once it has faded the controller waits again, so a
    // second flash never leads to a third.
    for (int32_t round = 1; round <= 5; ++round)
    {
        FlashOnce(lightning);
        ASSERT_EQ(lightning->state, RegionLightningController::kRising) << round;
        EXPECT_TRUE(lightning->secondFlash);
        // Kept for comparison after the second flash, which draws no bolt of its own and so must
        // leave the index as it was.
        const int32_t first = lightning->boltIndex;
        EXPECT_TRUE(Shown().empty()) << round;
        Advance(0.5);
        lightning->Step();
        EXPECT_EQ(Source(lightning->sourceB.Get()).plays, round);
        Advance(0.5);
        lightning->Step();
        EXPECT_EQ(lightning->state, RegionLightningController::kWaiting) << round;
        EXPECT_FALSE(lightning->secondFlash);
        EXPECT_EQ(Source(lightning->sourceA.Get()).plays, round);
        EXPECT_EQ(first, lightning->boltIndex);
    }
}

TEST_F(RegionLightningTest, OfThreeBoltsOnlyTheFirstTwoStartAFlashAndASingleBoltAlwaysDoes)
{
    RegionLightningController* lightning = Ready(3, 0.0f);
    std::set<int32_t> chosen;
    // Sixty rounds make the check firm: with three equally likely bolts, the last would be missed
    // this often with a chance of about three in a hundred billion.
    for (int32_t i = 0; i < 60; ++i)
    {
        Advance(2.0);
        lightning->Step();
        ASSERT_EQ(Shown().size(), 1u);
        chosen.insert(Shown()[0]);
        // A full second is twice what the rise needs, yet a single Step still moves on by one
        // state only.
        Advance(1.0);
        lightning->Step();
        Advance(1.0);
        lightning->Step();
    }
    EXPECT_FALSE(chosen.count(2));

    // The second scene gets its own root, sky and bolt list. All three must be replaced before
    // Ready runs, since it puts the new bolt under the current sky and set-up searches below the
    // current root.
    bolts.clear();
    auto* other = fakehierarchy::Make("Other");
    regions->SceneryRoot = other->get_transform();
    sky = fakehierarchy::Make("Sky", other);
    RegionLightningController* single = Ready(1, 0.0f);
    for (int32_t i = 0; i < 5; ++i)
    {
        Advance(2.0);
        single->Step();
        // With a single bolt, index 0 has to be chosen each time.
        EXPECT_EQ(Shown(), std::vector<int32_t>{0});
        Advance(1.0);
        single->Step();
        Advance(1.0);
        single->Step();
    }
}

TEST_F(RegionLightningTest, PausesCountAndTheValueDropsToZeroOnPause)
{
    RegionLightningController* lightning = Ready(2, 0.0f);
    Advance(2.0);
    lightning->Step();
    // Halfway through the rise, so there is a value above zero for the pause to drop.
    Advance(0.25);
    lightning->Step();
    EXPECT_GT(Flash(), 0.0f);
    controller->Paused.Raise();
    controller->Paused.Raise();
    EXPECT_EQ(lightning->pauseCount, 2);
    EXPECT_EQ(Flash(), 0.0f);
    // One resume against two pauses leaves the count at 1, so the next Step must change neither
    // the value nor the state.
    controller->Resumed.Raise();
    Advance(0.1);
    lightning->Step();
    EXPECT_EQ(Flash(), 0.0f);
    EXPECT_EQ(lightning->state, RegionLightningController::kRising);
    controller->Resumed.Raise();
    // A pause does not shift the stored times: 0.25 + 0.1 + 0.2 = 0.55 seconds have passed since
    // the rise began, which is past its 0.5.
    Advance(0.2);
    lightning->Step(); // the stored times carry on: past the rise's end
    EXPECT_EQ(lightning->state, RegionLightningController::kFading);
    // A run's start resets the pauses and the wait.
    controller->Paused.Raise();
    // Raised while a pause is in force and a flash is fading, so both the count and the state have
    // something to reset.
    controller->RunStarted.Raise();
    EXPECT_EQ(lightning->pauseCount, 0);
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
}

TEST_F(RegionLightningTest, OnTheLowestLevelTheKeywordIsOffAndFollowsTheQualityUntilDisabled)
{
    // Set before the controller exists, so this checks the keyword as set-up leaves it; the level
    // changes below check that it follows.
    DeviceSettings::ApplyLevel(0);
    RegionLightningController* lightning = Ready(1, 0.0f);
    EXPECT_FALSE(KeywordOn());
    DeviceSettings::ApplyLevel(1);
    EXPECT_TRUE(KeywordOn());
    DeviceSettings::ApplyLevel(0);
    EXPECT_FALSE(KeywordOn());
    DeviceSettings::ApplyLevel(3);
    EXPECT_TRUE(KeywordOn());

    // Disabling clears the keyword and the value and also drops the listeners: neither the new
    // level nor the pause after it has any effect.
    lightning->OnDisable();
    EXPECT_FALSE(KeywordOn());
    EXPECT_EQ(Flash(), 0.0f);
    DeviceSettings::ApplyLevel(2);
    EXPECT_FALSE(KeywordOn());
    controller->Paused.Raise();
    EXPECT_EQ(lightning->pauseCount, 0);
}

TEST_F(RegionLightningTest, TheRunnersRidePausesItAndAResumeAfterARunsResetLeavesTheNextPauseInForce)
{
    RegionLightningController* lightning = Ready(2, 0.0f);
    // The ride events are static on the runner's class, so no runner has to be in the scene.
    Quenmoor::RunnerController::RaisePropRideStarted();
    EXPECT_EQ(lightning->pauseCount, 1);
    // Five seconds is well past the 2 second wait, so only the pause can be holding the flash
    // back.
    Advance(5.0);
    lightning->Step();
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
    Quenmoor::RunnerController::RaisePropRideEnded();
    EXPECT_EQ(lightning->pauseCount, 0);

    // The run ends under the pause screen: the reset clears the count, so
    // the resume that follows has nothing to take back.
    controller->Paused.Raise();
    controller->RunEnded.Raise();
    // The count must stop at zero here. At -1 the next pause would only bring it back to 0, and
    // the flash would start under the pause screen; the steps below would then find it rising.
    controller->Resumed.Raise();
    EXPECT_EQ(lightning->pauseCount, 0);
    controller->Paused.Raise();
    Advance(5.0);
    lightning->Step();
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
    EXPECT_EQ(lightning->pauseCount, 1);

    // Disabled, the ride reaches it no more.
    lightning->OnDisable();
    // The count stays at the 1 left by the earlier pause: disabling does not clear it, and the
    // ride no longer adds to it.
    Quenmoor::RunnerController::RaisePropRideStarted();
    EXPECT_EQ(lightning->pauseCount, 1);
    Quenmoor::RunnerController::RaisePropRideEnded();
}

TEST_F(RegionLightningTest, ARegionReadyBeforeItsStartSetsItUpAtOnceAndAFailedLoadDisablesIt)
{
    // The scenery the manager makes as the region becomes ready starts a
    // frame after the ready report.
    regions->Ready = true;
    // Uses Placed and not Ready, because no load event may come before Start: the manager's own
    // flag has to be enough for the set-up.
    RegionLightningController* lightning = Placed(2, 0.0f);
    lightning->Start();
    EXPECT_EQ(lightning->bolts->get_Count(), 2);
    EXPECT_TRUE(lightning->sourceA);
    EXPECT_EQ(lightning->state, RegionLightningController::kWaiting);
    regions->RegionLoaded.Raise(true, 0); // the handler is gone: no second set-up
    EXPECT_EQ(lightning->bolts->get_Count(), 2);

    // Cleared again so that the second controller takes the other way and waits for the event.
    regions->Ready = false;
    auto* waiting = fakehierarchy::Make("Waiting")->AddComponent<RegionLightningController>();
    waiting->Start();
    EXPECT_FALSE(waiting->sourceA);
    // Unlike a load reported as failed, which leaves the controller listening, this event disables
    // it for good: the successful load afterwards no longer sets it up.
    regions->BundleFailed.Raise(3);
    EXPECT_FALSE(waiting->get_enabled());
    regions->RegionLoaded.Raise(true, 0);
    EXPECT_FALSE(waiting->sourceA);
}

TEST_F(RegionLightningTest, ItsDrawsComeFromAStreamOfItsOwnTheSameOnEverySetUp)
{
    // The track's generator gets a known seed, so its next draw can later be compared with the
    // first draw of a fresh generator seeded alike. One draw taken by the lightning would put the
    // two out of step.
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(7);
    // Calls ScheduleNext directly while the clock stands still, so the difference from the start
    // is the wait just drawn.
    auto schedule = [&](RegionLightningController* lightning)
    {
        std::vector<int64_t> waits;
        for (int32_t i = 0; i < 8; ++i)
        {
            const int64_t start = g_Ticks;
            lightning->ScheduleNext();
            waits.push_back(lightning->nextFlashTicks - start);
        }
        return waits;
    };
    RegionLightningController* first = Ready(3, 0.5f);
    for (int32_t i = 0; i < 10; ++i)
        FlashOnce(first);
    // Makes sure that flashes really ran, as the comparison of generators would otherwise prove
    // nothing.
    EXPECT_GT(Source(first->sourceA.Get()).plays, 0);
    // The flashes' bolts, intensities and second-flash chances: none from the
    // track's generator.
    EXPECT_EQ(Quenmoor::TrackRandom::Get()->Range(0, 1000000), zelkor::New<Quenmoor::RandomUtil>(7)->Range(0, 1000000));

    // Two set-ups wait alike, over the whole span.
    auto spread = [&](RegionLightningController* lightning)
    {
        // The tick fields are set directly, because set-up has already turned the second-based
        // fields into ticks and a change to those would come too late.
        lightning->minIntervalTicks = 2 * TimeSpan::kTicksPerSecond;
        lightning->maxIntervalTicks = 9 * TimeSpan::kTicksPerSecond;
        return schedule(lightning);
    };
    const std::vector<int64_t> waits = spread(Ready(3, 0.5f));
    // A separate controller must draw the very same eight waits, so the stream starts alike at
    // each set-up and the order of draws counts.
    EXPECT_EQ(spread(Ready(3, 0.5f)), waits);
    // More than four different values among eight rule out a stream that merely repeats a wait.
    EXPECT_GT(std::set<int64_t>(waits.begin(), waits.end()).size(), 4u);
    for (int64_t wait : waits)
    {
        EXPECT_GE(wait, 2 * TimeSpan::kTicksPerSecond);
        // The lower bound can be drawn, the upper one cannot.
        EXPECT_LT(wait, 9 * TimeSpan::kTicksPerSecond);
    }
}

TEST_F(RegionLightningTest, IntervalsBeyondThe32BitTickRangeStillWait)
{
    bolts.push_back(fakehierarchy::Make(("A" + RegionLightningController::BoltMarker()->ToUtf8()).c_str(), sky));
    auto* lightning = fakehierarchy::Make("Lightning")->AddComponent<RegionLightningController>();
    // A signed 32-bit count ends at 2,147,483,647 ticks, about 214 seconds, so both bounds lie
    // beyond it: 300 seconds is 3,000,000,000 ticks.
    lightning->minInterval = 300.0f;
    lightning->maxInterval = 600.0f;
    lightning->flashDuration = 0.5f;
    lightning->Start();
    regions->RegionLoaded.Raise(true, 0);
    EXPECT_EQ(lightning->minIntervalTicks, 3000000000LL);
    EXPECT_EQ(lightning->maxIntervalTicks, 6000000000LL);
    // Stops one second short of the shortest possible wait, so no draw allows a flash yet.
    for (int32_t second = 0; second < 299; ++second)
    {
        Advance(1.0);
        lightning->Step();
        ASSERT_EQ(lightning->state, RegionLightningController::kWaiting) << second;
    }
    // Brings the total to 299 + 301 = 600 seconds, the longest possible wait, so the flash is due
    // whatever was drawn.
    Advance(301.0);
    lightning->Step();
    EXPECT_EQ(lightning->state, RegionLightningController::kRising);
}

} // namespace
