#pragma once
// RegionLightningController: a region's lightning. At random intervals one
// of the region's bolts shows while the flash value rises to a random
// intensity, then the bolt hides, thunder plays and the value fades out;
// sometimes a second flash follows at once. It starts when its region has
// loaded, pauses with the game and while the runner rides a prop, and turns
// the lightning keyword off on the lowest quality level. Times are 64-bit
// ticks of the local clock; its draws come from a generator of its own, so
// the track's stream never sees them.
#include "Game/Settings/Quality/QualityProfile.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class RandomUtil;
class RegionManager;

class RegionLightningController : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionLightningController, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kWaiting = 0;
    static constexpr int32_t kRising = 1;
    static constexpr int32_t kFading = 2;

    // The text a bolt object's name holds.
    static System::String* BoltMarker();
    // The seed of the effect's own generator, made again at each set-up, so
    // a region's storm is the same every time it loads.
    static constexpr int32_t kRandomSeed = 0x51A7;

    void Ctor();
    void Start();
    void Update() { Step(); }
    void OnDisable();

    // The region loaded: the one-time set-up, then the first wait.
    void OnRegionLoaded(bool success, int32_t region);
    void OnRegionFailed(int32_t) { OnRegionUnloaded(); }
    void OnRegionReady();
    void OnRegionUnloaded();
    void OnQualityChanged(QualityProfile* previous, QualityProfile* current);
    void OnRunStarted() { Reset(); }
    void Reset();
    void ScheduleNext();
    void Pause();
    void Resume();
    void Step();
    void StartFlash();
    void Peak();

    float minInterval;
    float maxInterval;
    int64_t minIntervalTicks;
    int64_t maxIntervalTicks;
    float flashDuration;
    int64_t flashDurationTicks;
    int64_t phaseEndTicks;
    float intensityA;
    float intensityB;
    float intensity;
    int64_t nextFlashTicks;
    float doubleFlashChance;
    bool secondFlash;
    zelkor::EngineRef<OrvexEngine::AudioClip> thunderClip;
    zelkor::EngineRef<OrvexEngine::AudioSource> sourceA;
    zelkor::EngineRef<OrvexEngine::AudioSource> sourceB;
    int32_t state;
    System::Collections::Generic::List<OrvexEngine::GameObject*>* bolts;
    int32_t boltIndex;
    int32_t pauseCount;
    RandomUtil* random;

private:
    using RegionLoadedHandler = System::Delegate<void(bool, int32_t)>;
    using RegionFailedHandler = System::Delegate<void(int32_t)>;
    using GameHandler = System::Delegate<void()>;
    using QualityHandler = System::Delegate<void(QualityProfile*, QualityProfile*)>;

    static int64_t Now();
    static int64_t ToTicks(float seconds);
    void SetFlashValue(float value);
    static void SetKeywordForLevel(int32_t level);
    void AddRegionHandler();
    void RemoveRegionHandler();
    void RemoveGameHandlers();
    OrvexEngine::AudioSource* MakeSource();
    RandomUtil* Draws();

    RegionLoadedHandler* regionLoadedHandler;
    RegionFailedHandler* regionFailedHandler;
    QualityHandler* qualityHandler;
    GameHandler* runHandler;
    GameHandler* resetHandler;
    GameHandler* pauseHandler;
    GameHandler* resumeHandler;
    GameHandler* rideStartedHandler;
    GameHandler* rideEndedHandler;
    bool subscribed;
};

} // namespace Quenmoor
