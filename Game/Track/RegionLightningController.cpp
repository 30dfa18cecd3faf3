/*
 * Runs a region's lightning as a small state machine on the wall clock: wait, rise to a drawn
 * intensity, peak with thunder, fade, then either a second flash or a new wait. Start listens for
 * the region; OnRegionReady hooks up the game's events, converts the authored seconds to ticks,
 * collects the bolts and schedules the first flash. Step then moves the states on, with
 * phaseEndTicks and nextFlashTicks as its deadlines and a pause count that holds it still. The
 * brightness goes out as one global shader value, which OnDisable sets back to zero.
 */
#include "Game/Track/RegionLightningController.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::RegionLightningController, "", "RegionLightningController", "Game")
{
    using Quenmoor::RegionLightningController;
    ZELKOR_FIELD(minInterval, Public);
    ZELKOR_FIELD(maxInterval, Public);
    // The tick fields are worked out from the seconds in OnRegionReady, so a later change to the
    // seconds alone does not alter the timing.
    ZELKOR_FIELD(minIntervalTicks, Public).NotSerialized();
    ZELKOR_FIELD(maxIntervalTicks, Public).NotSerialized();
    ZELKOR_FIELD(flashDuration, Public);
    ZELKOR_FIELD(flashDurationTicks, Public).NotSerialized();
    ZELKOR_FIELD(phaseEndTicks, Public).NotSerialized();
    ZELKOR_FIELD(intensityA, Public);
    ZELKOR_FIELD(intensityB, Public);
    ZELKOR_FIELD(intensity, Public).NotSerialized();
    ZELKOR_FIELD(nextFlashTicks, Public).NotSerialized();
    ZELKOR_FIELD(doubleFlashChance, Public);
    ZELKOR_FIELD(secondFlash, Public).NotSerialized();
    ZELKOR_FIELD(thunderClip, Public);
    ZELKOR_FIELD(sourceA, Public).NotSerialized();
    ZELKOR_FIELD(sourceB, Public).NotSerialized();
    ZELKOR_FIELD(state, Public).NotSerialized();
    ZELKOR_FIELD(bolts, Public).NotSerialized();
    ZELKOR_FIELD(boltIndex, Public).NotSerialized();
    ZELKOR_FIELD(pauseCount, Public).NotSerialized();
    ZELKOR_FIELD(random, Public).NotSerialized();
    ZELKOR_FIELD(regionLoadedHandler, Private).NotSerialized();
    ZELKOR_FIELD(regionFailedHandler, Private).NotSerialized();
    ZELKOR_FIELD(qualityHandler, Private).NotSerialized();
    ZELKOR_FIELD(runHandler, Private).NotSerialized();
    ZELKOR_FIELD(resetHandler, Private).NotSerialized();
    ZELKOR_FIELD(pauseHandler, Private).NotSerialized();
    ZELKOR_FIELD(resumeHandler, Private).NotSerialized();
    ZELKOR_FIELD(rideStartedHandler, Private).NotSerialized();
    ZELKOR_FIELD(rideEndedHandler, Private).NotSerialized();
    ZELKOR_FIELD(subscribed, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnRegionLoaded);
    ZELKOR_METHOD(OnRegionFailed);
    ZELKOR_METHOD(OnRegionReady);
    ZELKOR_METHOD(OnRegionUnloaded);
    ZELKOR_METHOD(OnQualityChanged);
    ZELKOR_METHOD(OnRunStarted);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(Resume);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

String* RegionLightningController::BoltMarker()
{
    return ZSTR("LightningBolt");
}

void RegionLightningController::Ctor()
{
    ZelkorBehaviour::Ctor();
    bolts = System::Collections::Generic::List<GameObject*>::New();
}

int64_t RegionLightningController::Now()
{
    return System::DateTime::get_Now().get_Ticks();
}

int64_t RegionLightningController::ToTicks(float seconds)
{
    // 64-bit: intervals past the 32-bit range (about 214 s) stay positive.
    // Whatever is not a time at all is no wait.
    const double ticks = static_cast<double>(seconds) * System::TimeSpan::kTicksPerSecond;
    // Written as a negated comparison so that NaN, which compares false with everything, ends here
    // along with zero and negative times.
    if (!(ticks > 0.0))
        return 0;
    // A quarter of the 64-bit range leaves room to add the result to the current time without
    // overflow. Ordinary values are far below it: 2.5 seconds are 25,000,000 ticks.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int64_t>::max() / 4);
    return ticks >= kLimit ? static_cast<int64_t>(kLimit) : static_cast<int64_t>(ticks);
}

void RegionLightningController::SetFlashValue(float value)
{
    ShaderKeywordController::SetGlobalFloat(static_cast<ShaderGlobalName>(0), value);
}

// The keyword is off only at the level of preset 0 and on at every other level; without that
// preset it is on. The level is compared, not the preset's index.
void RegionLightningController::SetKeywordForLevel(int32_t level)
{
    QualityProfile* lowest = QualityPresets::Preset(0);
    ShaderKeywordController::SetKeyword(static_cast<ShaderKeywordName>(0), !lowest || level != lowest->level);
}

void RegionLightningController::Start()
{
    // Listening comes before the Ready check because OnRegionReady ends by removing the listeners.
    // The other way round they would outlive the setup, and a later load would run it a second
    // time.
    AddRegionHandler();
    // The region manager makes its region's scenery in the frame it reports
    // the region ready, and what the scenery holds starts a frame later:
    // such a region has been ready since before this start.
    zelkor::EngineRef<RegionManager> regions(RegionManager::Registered().Get());
    if (regions && regions->Ready)
        OnRegionReady();
}

void RegionLightningController::AddRegionHandler()
{
    RegionManager* regions = RegionManager::Registered().Get();
    zelkor::EngineRef<RegionManager> alive(regions);
    if (!alive)
        return;
    // The delegates are kept in fields so that RemoveRegionHandler can hand back the very ones
    // that were added.
    if (!regionLoadedHandler)
        regionLoadedHandler = RegionLoadedHandler::Bind<&RegionLightningController::OnRegionLoaded>(this);
    if (!regionFailedHandler)
        regionFailedHandler = RegionFailedHandler::Bind<&RegionLightningController::OnRegionFailed>(this);
    regions->AddListeners(nullptr, nullptr, regionLoadedHandler, regionFailedHandler);
}

void RegionLightningController::RemoveRegionHandler()
{
    zelkor::EngineRef<RegionManager> regions(RegionManager::Registered().Get());
    if (regions && regionLoadedHandler)
        regions->RemoveListeners(nullptr, nullptr, regionLoadedHandler, regionFailedHandler);
}

void RegionLightningController::OnRegionLoaded(bool success, int32_t)
{
    if (success)
        OnRegionReady();
}

// Without a clip the source is still made, and Peak plays it with nothing to hear.
OrvexEngine::AudioSource* RegionLightningController::MakeSource()
{
    auto* source = get_gameObject()->AddComponent<OrvexEngine::AudioSource>();
    if (source && thunderClip)
        source->set_clip(thunderClip.Get());
    return source;
}

void RegionLightningController::OnRegionReady()
{
    // The delegates bound here stay in their fields because RemoveGameHandlers needs them to
    // unsubscribe; the subscribed flag is set once they are all handed over.
    if (!qualityHandler)
        qualityHandler = QualityHandler::Bind<&RegionLightningController::OnQualityChanged>(this);
    DeviceSettings::AddQualityChangedListener(qualityHandler);
    SetKeywordForLevel(DeviceSettings::GetLevel());

    if (QMGameRunner* controller = QMGameRunner::Current().Get())
    {
        runHandler = GameHandler::Bind<&RegionLightningController::OnRunStarted>(this);
        resetHandler = GameHandler::Bind<&RegionLightningController::Reset>(this);
        pauseHandler = GameHandler::Bind<&RegionLightningController::Pause>(this);
        resumeHandler = GameHandler::Bind<&RegionLightningController::Resume>(this);
        controller->add_RunStarted(runHandler);
        controller->add_RunEnded(resetHandler);
        controller->AddPauseListeners(pauseHandler, resumeHandler);
    }
    // The runner's class-wide ride pair pauses the effect for the ride.
    rideStartedHandler = GameHandler::Bind<&RegionLightningController::Pause>(this);
    rideEndedHandler = GameHandler::Bind<&RegionLightningController::Resume>(this);
    RunnerController::add_PropRideStarted(rideStartedHandler);
    RunnerController::add_PropRideEnded(rideEndedHandler);
    subscribed = true;

    // Must come before the Reset below, whose ScheduleNext already reads the interval ticks.
    minIntervalTicks = ToTicks(minInterval);
    maxIntervalTicks = ToTicks(maxInterval);
    flashDurationTicks = ToTicks(flashDuration);

    sourceA = MakeSource();
    sourceB = MakeSource();
    random = zelkor::New<RandomUtil>(kRandomSeed);

    // Only direct children of the scenery's first child count as bolts, and only if their name
    // contains the marker. With no scenery or no match the list stays empty, and the flashes and
    // thunder run without a visible bolt.
    OrvexEngine::Transform* root = RegionManager::GetScenery();
    zelkor::EngineRef<OrvexEngine::Transform> scenery(root);
    if (scenery && scenery->get_childCount() > 0)
    {
        OrvexEngine::Transform* first = scenery->GetChild(0);
        for (int32_t i = 0; i < first->get_childCount(); ++i)
        {
            GameObject* child = first->GetChild(i)->get_gameObject();
            String* name = child->get_name();
            if (name && name->Contains(BoltMarker()))
                bolts->Add(child);
        }
    }
    // Reset hides the bolts just collected and sets the first deadline. Dropping the region
    // listeners afterwards keeps this setup to one run; a repeat would add two more audio sources,
    // the same bolts and a second set of handlers.
    Reset();
    RemoveRegionHandler();
}

void RegionLightningController::OnRegionUnloaded()
{
    set_enabled(false);
    // OnDisable handles just the game's handlers and the shader state, so the region listeners go
    // here. This matters for a region unloaded before it was ever ready, when they are still
    // registered.
    RemoveRegionHandler();
}

void RegionLightningController::RemoveGameHandlers()
{
    if (!subscribed)
        return;
    // Cleared first, so a repeated call returns at once. The controller is looked up anew and its
    // handlers are skipped if it is gone; the quality and ride handlers do not depend on it.
    subscribed = false;
    if (qualityHandler)
        DeviceSettings::RemoveQualityChangedListener(qualityHandler);
    if (rideStartedHandler)
    {
        RunnerController::remove_PropRideStarted(rideStartedHandler);
        RunnerController::remove_PropRideEnded(rideEndedHandler);
    }
    zelkor::EngineRef<QMGameRunner> controller(QMGameRunner::Current().Get());
    if (controller && runHandler)
    {
        controller->remove_RunStarted(runHandler);
        controller->remove_RunEnded(resetHandler);
        controller->RemovePauseListeners(pauseHandler, resumeHandler);
    }
}

void RegionLightningController::OnDisable()
{
    RemoveGameHandlers();
    // The flash value and the keyword are global, so a component disabled in mid-flash would
    // otherwise leave the scene lit.
    SetFlashValue(0.0f);
    ShaderKeywordController::SetKeyword(static_cast<ShaderKeywordName>(0), false);
}

void RegionLightningController::OnQualityChanged(QualityProfile*, QualityProfile* current)
{
    if (current)
        SetKeywordForLevel(current->level);
}

// Abandons a flash in progress: the bolts are hidden, all pauses are forgotten and a fresh wait
// begins. Also bound to the end of a run.
void RegionLightningController::Reset()
{
    for (int32_t i = 0; i < bolts->get_Count(); ++i)
    {
        zelkor::EngineRef<GameObject> bolt((*bolts)[i]);
        if (bolt)
            bolt->SetActive(false);
    }
    pauseCount = 0;
    ScheduleNext();
}

RandomUtil* RegionLightningController::Draws()
{
    if (!random)
        random = zelkor::New<RandomUtil>(kRandomSeed);
    return random;
}

void RegionLightningController::ScheduleNext()
{
    SetFlashValue(0.0f);
    int64_t wait = minIntervalTicks;
    // A maximum at or below the minimum makes the span zero or negative, and the wait is then
    // exactly the minimum with nothing drawn. With 4 and 10 seconds the wait is 40,000,000 ticks
    // plus a draw over 60,000,000.
    const int64_t span = maxIntervalTicks - minIntervalTicks;
    if (span > 0 && span <= std::numeric_limits<int32_t>::max())
    {
        wait += Draws()->Range(0, static_cast<int32_t>(span));
    }
    else if (span > 0)
    {
        // Past the 32-bit integer draw: a fraction of the span.
        const double drawn = std::floor(static_cast<double>(Draws()->Value()) * static_cast<double>(span));
        // The cap keeps a draw of 1, or one rounded up, inside the span. With 10 and 310 seconds
        // the span is 3,000,000,000 ticks, and a draw of 0.5 gives a wait of 160 seconds.
        wait += std::min(static_cast<int64_t>(drawn), span - 1);
    }
    nextFlashTicks = Now() + wait;
    state = kWaiting;
}

// Pauses are counted because they overlap: a pause screen opened during a ride makes 2, and Step
// stays idle until both have resumed. The light goes dark at once, since Step will not write it
// again until then.
void RegionLightningController::Pause()
{
    SetFlashValue(0.0f);
    ++pauseCount;
}

void RegionLightningController::Resume()
{
    // A run's reset clears the count under a pause still in force (a ride
    // the runner died on, a run left from the pause screen): its resume
    // would go below zero and leave the next pause without effect.
    if (pauseCount > 0)
        --pauseCount;
}

void RegionLightningController::Step()
{
    // The deadlines are not moved by a pause. A wait that ran out meanwhile flashes on the first
    // step after it, and a rise that ran out goes straight to its peak.
    if (pauseCount > 0)
        return;
    const int64_t now = Now();
    switch (state)
    {
    case kWaiting:
        if (now >= nextFlashTicks)
            StartFlash();
        break;
    case kRising:
    {
        // The share of the rise already done: with a duration of 1,000,000 ticks and 250,000 left,
        // c is 0.75 and the light stands at three quarters of the intensity. A zero duration
        // counts as finished and avoids the division.
        const float c = flashDurationTicks > 0
                            ? 1.0f - static_cast<float>(phaseEndTicks - now) / static_cast<float>(flashDurationTicks)
                            : 1.0f;
        if (c >= 1.0f)
            Peak();
        else
            SetFlashValue(OrvexEngine::Mathf::Lerp(0.0f, intensity, c));
        break;
    }
    case kFading:
    {
        // The share still left, so the light falls: 250,000 of 1,000,000 ticks left give a quarter
        // of the intensity.
        const float c = flashDurationTicks > 0
                            ? static_cast<float>(phaseEndTicks - now) / static_cast<float>(flashDurationTicks)
                            : 0.0f;
        if (c > 0.0f)
        {
            SetFlashValue(OrvexEngine::Mathf::Lerp(0.0f, intensity, c));
        }
        else if (secondFlash)
        {
            // Clearing the flag before the new wait limits a strike to two flashes and makes the
            // next one a first flash again.
            secondFlash = false;
            ScheduleNext();
        }
        else if (doubleFlashChance >= Draws()->Range(0.0f, 1.0f))
        {
            secondFlash = true;
            StartFlash();
        }
        else
        {
            ScheduleNext();
        }
        break;
    }
    default:
        break;
    }
}

void RegionLightningController::StartFlash()
{
    const int32_t count = bolts->get_Count();
    if (count > 0)
    {
        if (secondFlash)
        {
            boltIndex = boltIndex + 1 >= count ? 0 : boltIndex + 1;
        }
        else
        {
            boltIndex = Draws()->Range(0, count - 1);
            if (count == 1)
                boltIndex = 0;
            zelkor::EngineRef<GameObject> bolt((*bolts)[boltIndex]);
            if (bolt)
                bolt->SetActive(true);
        }
    }
    phaseEndTicks = Now() + flashDurationTicks;
    SetFlashValue(0.0f);
    // Drawn anew for each flash and kept in the field, because the rise, the peak, the fade and
    // the thunder must all use the same value.
    intensity = Draws()->Range(intensityA, intensityB);
    state = kRising;
}

void RegionLightningController::Peak()
{
    if (bolts->get_Count() > 0 && boltIndex >= 0 && boltIndex < bolts->get_Count())
    {
        zelkor::EngineRef<GameObject> bolt((*bolts)[boltIndex]);
        // The bolt is hidden as the light peaks, so it is visible only while the light rises.
        if (bolt)
            bolt->SetActive(false);
    }
    // The two flashes use separate sources, so the second thunder does not cut off the first if
    // that is still playing.
    zelkor::EngineRef<OrvexEngine::AudioSource> source(secondFlash ? sourceB.Get() : sourceA.Get());
    // Equal bounds leave nothing to place the intensity between: t is 0.
    const float range = intensityB - intensityA;
    const float t = range != 0.0f ? (intensityB - intensity) / range : 0.0f;
    if (source)
    {
        if (source->get_isPlaying())
            source->Stop();
        GameSoundManager* sound = GameSoundManager::GetInstance();
        const float effects = sound ? sound->effectsVolume : 1.0f;
        // At intensityB t is 0, giving volume 0.5 and pitch 1.5; at intensityA t is 1, giving 2.0
        // and 0.5. Halfway between, the volume is 1.25 and the pitch 1.0. The volume is then
        // scaled by the effects setting, or by 1 without a sound manager.
        source->set_volume(OrvexEngine::Mathf::Lerp(0.5f, 2.0f, t) * effects);
        source->set_pitch(OrvexEngine::Mathf::Lerp(1.5f, 0.5f, t));
        source->Play();
    }
    // The fade gets a full duration of its own, counted from now and not from the planned end of
    // the rise, so a late step does not shorten it.
    phaseEndTicks = Now() + flashDurationTicks;
    SetFlashValue(intensity);
    state = kFading;
}

} // namespace Quenmoor
