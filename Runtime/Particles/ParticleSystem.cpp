/*
 * Runs the life of a particle system component: loading, playing, simulating on demand, and the
 * per-frame stepping of the systems in one shared active list. Play and a wake put a system on the
 * list; Pause, Deactivate and destruction take it off. The frame's begin pre-updates listed
 * systems, hands out collision rays and schedules one job per system; its end waits for the jobs,
 * runs the post-updates, sends collision messages and drops finished systems. The jobs work on the
 * systems' own particles, so main-thread code calls SyncParticleJobs before it touches them.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/MinMaxCurveTransfer.h"
#include "Runtime/Particles/ParticleSupport.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// State shared by the frame functions and the systems. The pointers are not owned: a system takes
// itself off the list in its destructor.
struct ParticleSystemRegistry
{
    dynamic_array<ParticleSystem*> active;
    // Waited for at the end of the frame's begin, whereas otherJobs may run on until
    // SyncParticleJobs.
    JobFence collisionJobs;
    JobFence otherJobs;
    // Set when the frame's begin is about to schedule and cleared by SyncParticleJobs, so the
    // post-updates run once per frame however often the sync is called.
    bool jobsInFlight = false;
    float frameDeltaTime = 0.0f;
};

ParticleSystemRegistry* s_Registry = nullptr;
int s_SyncCount = 0;

ParticleSystemRegistry& Registry()
{
    // Tests that skip the class initialisation still get a list.
    if (s_Registry == nullptr)
        s_Registry = new ParticleSystemRegistry();
    return *s_Registry;
}

bool IsGameObjectActive(const ParticleSystem& system)
{
    const GameObject* go = system.GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

// Job entry point. The time step and ray budget are read from the system's fields, so the frame's
// begin must write both before it schedules.
void RunSystemJob(void* data, unsigned)
{
    ParticleSystem* system = static_cast<ParticleSystem*>(data);
    system->SimulationStep(system->m_FrameDeltaTime, false, system->m_FrameRayBudget);
}

void Schedule(JobFence& fence, std::vector<JobBatchEntry>& jobs, int flag)
{
    if (jobs.empty())
        return;
    // In this branch the fence is left untouched and the work is finished when the function
    // returns.
    if (!JobQueueExists())
    {
        // No workers (tools, tests): the jobs run here.
        for (const JobBatchEntry& job : jobs)
            job.function(job.data, 0);
        return;
    }
    ScheduleJobBatch(fence, jobs.data(), int(jobs.size()), flag);
}

class ParticleSystemInterface : public IParticleSystem
{
public:
    void SyncParticleJobs() override { ParticleSystem::SyncParticleJobs(); }
};

// Owned by this module: StartParticleModule makes it, StopParticleModule deletes it.
IParticleSystem* s_Interface = nullptr;

// Registered on objectsDidWake, it runs a full begin and end pair, so systems that have just woken
// get a step without waiting for the player loop.
void SceneLoadFrame(int, WakeAfterLoadQueue*, AwakeFromLoadMode)
{
    BeginParticleFrame();
    EndParticleFrame();
}
} // namespace

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_FrameDeltaTime(1.0f), m_LastCollisionQuality(0), m_RaycastInterval(0),
      m_RaycastCountdown(0), m_FrameRayBudget(0), m_Size(std::make_unique<SizeModule>()),
      m_Rotation(std::make_unique<RotationModule>()), m_Color(std::make_unique<ColorModule>()),
      m_UV(std::make_unique<UVModule>()), m_Velocity(std::make_unique<VelocityModule>()),
      m_Force(std::make_unique<ForceModule>()), m_ExternalForces(std::make_unique<ExternalForcesModule>()),
      m_ClampVelocity(std::make_unique<ClampVelocityModule>()), m_SizeBySpeed(std::make_unique<SizeBySpeedModule>()),
      m_RotationBySpeed(std::make_unique<RotationBySpeedModule>()),
      m_ColorBySpeed(std::make_unique<ColorBySpeedModule>()), m_Collision(std::make_unique<CollisionModule>()),
      m_Sub(std::make_unique<SubModule>()), m_ActiveIndex(-1), m_BoundsUpdates(0)
{
}

ParticleSystem::~ParticleSystem()
{
    // The registry must not keep a pointer to a dead system. Once CleanupClass has deleted the
    // registry this call returns at once, so late destruction is fine.
    RemoveFromActiveList();
    ReleaseSubEmitterTargets(m_State);
}

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.lengthInSec, "lengthInSec");
    transfer.Transfer(m_Settings.startDelay, "startDelay");
    transfer.Transfer(m_Settings.speed, "speed");
    transfer.Transfer(m_Settings.randomSeed, "randomSeed");
    transfer.Transfer(m_Settings.looping, "looping");
    transfer.Transfer(m_Settings.prewarm, "prewarm");
    transfer.Transfer(m_Settings.playOnAwake, "playOnAwake");
    transfer.Transfer(m_Settings.moveWithTransform, "moveWithTransform");
    transfer.Transfer(m_Initial, "InitialModule");
    transfer.Transfer(m_Shape, "ShapeModule");
    transfer.Transfer(m_Emission, "EmissionModule");
    transfer.Transfer(*m_Size, "SizeModule");
    transfer.Transfer(*m_Rotation, "RotationModule");
    transfer.Transfer(*m_Color, "ColorModule");
    transfer.Transfer(*m_UV, "UVModule");
    transfer.Transfer(*m_Velocity, "VelocityModule");
    transfer.Transfer(*m_Force, "ForceModule");
    transfer.Transfer(*m_ExternalForces, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocity, "ClampVelocityModule");
    transfer.Transfer(*m_SizeBySpeed, "SizeBySpeedModule");
    transfer.Transfer(*m_RotationBySpeed, "RotationBySpeedModule");
    transfer.Transfer(*m_ColorBySpeed, "ColorBySpeedModule");
    transfer.Transfer(*m_Collision, "CollisionModule");
    transfer.Transfer(*m_Sub, "SubModule");
    // Validation comes after the last transfer because it looks at several modules together to
    // decide whether the closed form can be used.
    if constexpr (TransferFunction::IsReading())
        ValidateAfterRead();
}
ORVEX_IMPLEMENT_TRANSFER(ParticleSystem)

void ParticleSystem::ValidateAfterRead()
{
    // Non-finite values are replaced before the limits are applied, since a NaN passes unchanged
    // through std::clamp and std::max.
    ReplaceNonFinite(m_Settings.lengthInSec, 5.0f);
    ReplaceNonFinite(m_Settings.startDelay, 0.0f);
    ReplaceNonFinite(m_Settings.speed, 1.0f);
    // The lower limit of 0.1 also keeps the duration usable as a divisor and as an fmod operand in
    // FastForward.
    m_Settings.lengthInSec = std::clamp(m_Settings.lengthInSec, 0.1f, 100000.0f);
    m_Settings.startDelay = std::max(m_Settings.startDelay, 0.0f);
    m_Settings.speed = std::max(m_Settings.speed, 0.0f);
    m_Initial.Validate();
    m_Shape.Validate();
    m_Emission.Validate();
    m_UV->Validate();
    m_ClampVelocity->Validate();
    m_SizeBySpeed->Validate();
    m_RotationBySpeed->Validate();
    m_ColorBySpeed->Validate();
    m_Collision->Validate();
    // Needs the validated modules, so it follows their Validate calls. The closed form then stays
    // blocked until a wake on an active object or a restarting Play clears the flag.
    m_State.closedFormCapable = ComputeClosedFormCapable();
    m_State.closedFormBlocked = true;
}

namespace
{
// The cast relies on the handler being registered for this class's ID in InitializeClass.
void OnShapeMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().BuildMeshData();
}

void OnShapeMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshDeleted();
}
} // namespace

void ParticleSystem::InitializeClass()
{
    Registry();
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnShapeMeshModified, kMessageParamNone);
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnShapeMeshDeleted, kMessageParamNone);
}

void ParticleSystem::MainThreadCleanup()
{
    m_Shape.Unlink();
    Super::MainThreadCleanup();
}

void ParticleSystem::CleanupClass()
{
    delete s_Registry;
    s_Registry = nullptr;
}

// Seed and shape mesh are set up even on an inactive object, so a later Play finds them ready.
// Mode 0 goes no further, and mode 16 skips the automatic Play but can still rejoin the list.
void ParticleSystem::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    m_Initial.ResetSeed(m_Settings);
    m_Shape.SetupMesh(*this, m_Settings);
    if (!IsGameObjectActive(*this) || int(mode) == 0)
        return;
    // The transform's matrices are read at the first pre-update, before any
    // use: reading them here costs the hierarchy's depth for every system
    // that wakes, and nothing reads them in between.
    m_State.closedFormBlocked = false;
    if (IsPlayerSimulating() && int(mode) != 16 && m_Settings.playOnAwake)
        Play(true);
    // Covers systems that were already playing or hold particles. If Play has just added the
    // system, the second add does nothing.
    if (m_Particles.Count() > 0 || m_State.playing)
        AddToActiveList();
}

void ParticleSystem::Reset()
{
    Super::Reset();
    AddRendererIfMissing();
}

void ParticleSystem::EditorReset()
{
    Super::EditorReset();
    // Adding a component resets it before attaching it: the renderer can
    // only join once the system is on its game object.
    AddRendererIfMissing();
}

// Can be called repeatedly: it does nothing while the system has no game object or when a renderer
// is already there.
void ParticleSystem::AddRendererIfMissing()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->FindComponent(kClassIDParticleSystemRenderer) != nullptr)
        return;
    std::string error;
    Component* added = AddComponentToGameObject(*go, kClassIDParticleSystemRenderer, &error);
    if (added == nullptr)
    {
        if (!error.empty())
            LogPlain(error.c_str(), this);
        return;
    }
    // A new renderer starts without a material; the content assigns one.
    auto* renderer = static_cast<Renderer*>(added);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialSlot(0, 0);
}

void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // A worker may still be stepping this system, so the jobs must end before the particles are
    // cleared.
    SyncParticleJobs();
    m_State.needsRestart = true;
    // Set before Clear, which ends playback and leaves the list only when emission is stopped.
    m_State.emissionStopped = true;
    Clear(false);
    RemoveFromActiveList();
}

void ParticleSystem::SetEnableEmission(bool value)
{
    m_Emission.enabled = value;
    // The closed form cannot be used for the changed emission; the block lasts until a wake or a
    // restarting Play lifts it.
    m_State.closedFormBlocked = true;
}

void ParticleSystem::SetStartSpeed(float value)
{
    m_Initial.startSpeed.SetScalar(value);
    m_State.closedFormBlocked = true;
}

// Starts or resumes. After Pause, needsRestart is false and the cycle goes on where it was; after
// Stop or Deactivate it is true and the cycle begins again at 0.
void ParticleSystem::Play(bool prewarmAllowed)
{
    if (!IsGameObjectActive(*this))
        return;
    // A sub-emitter just joins the list: its own delay, prewarm and cycle reset are skipped, and
    // emissionStopped keeps its value.
    if (m_State.isSubEmitter)
    {
        if (m_State.playing)
            return;
        m_State.playing = true;
        m_State.needsRestart = true;
        AddToActiveList();
        return;
    }
    m_State.emissionStopped = false;
    m_State.playing = true;
    m_State.resetEmitterPosition = true;
    if (m_State.needsRestart)
    {
        // Prewarming needs a looping system. A system with prewarm set gets no start delay here,
        // whether it loops or not.
        if (m_Settings.prewarm && m_Settings.looping && prewarmAllowed)
            Simulate(0.0f, true);
        else if (!m_Settings.prewarm)
            m_State.delayRemaining = m_Settings.startDelay;
        // Simulate leaves the system paused with its cycle time moved, so playing and the clocks
        // are set again after a prewarm.
        m_State.playing = true;
        m_State.cycleTime = 0.0f;
        m_State.loopCount = 0;
        m_State.closedFormBlocked = false;
        m_State.pendingTime = 0.0f;
        m_State.emissionSpacing = 0.0f;
        m_State.emissionRemainder = 0.0f;
    }
    // A culled system that can be evaluated in closed form goes back to being culled and stays off
    // the list, so no job is spent on it.
    if (m_State.culled && CanUseClosedForm())
    {
        Cull();
        return;
    }
    AddToActiveList();
}

// Ends emission but not playback: the system stays listed while its particles live out, and
// EndParticleFrameWithDelta removes it once the count is 0.
void ParticleSystem::Stop()
{
    m_State.needsRestart = true;
    m_State.emissionStopped = true;
}

void ParticleSystem::Pause()
{
    m_State.playing = false;
    // Makes the next Play resume instead of restarting.
    m_State.needsRestart = false;
    RemoveFromActiveList();
}

// Drops live, staged and recorded particles. A system that is still emitting keeps playing and
// refills; one whose emission is stopped also leaves the list.
void ParticleSystem::Clear(bool updateBounds)
{
    m_Particles.Clear();
    m_Staging.Clear();
    m_State.closedFormEmissions.clear();
    if (m_State.emissionStopped)
    {
        m_State.playing = false;
        RemoveFromActiveList();
    }
    if (updateBounds)
    {
        UpdateBounds();
        PostUpdate();
    }
}

// Moves the clock so that just the last lifetime before t has to be simulated; older particles
// would be dead by then. With a step of 0.25, a lifetime of 2, a duration of 5 and t = 13.1, f is
// 0.1, skip is 11, the cycle time becomes 1 and simulateTime is 2.1.
bool ParticleSystem::FastForward(float t, float& simulateTime)
{
    const float fixed = ParticleFixedDeltaTime();
    float lifetime = m_Initial.startLifetime.GetRange().second;
    const float length = m_Settings.lengthInSec;
    // A one-shot system is over once its duration and the longest lifetime have passed; Simulate
    // answers the false by clearing it.
    if (!m_Settings.looping && lifetime + length < t)
        return false;
    // Particles of sub-emitters can outlive their parent, so the simulated span has to cover the
    // whole chain.
    if (m_Sub->enabled)
        lifetime = std::max(lifetime, GetChainLifetime());
    const float f = std::fmod(t, fixed);
    float skip = t - lifetime - f;
    simulateTime = f + lifetime;
    if (!m_Settings.prewarm)
    {
        // Without prewarm nothing exists before time 0. For t = 1 and a lifetime of 2, skip would
        // be -1; it becomes 0 and just 1 second is simulated.
        skip = std::max(skip, 0.0f);
        simulateTime = std::min(simulateTime, t);
    }
    const float originalSkip = skip;
    // With prewarm the start may lie before time 0 and is moved up by whole cycles. For t = 0, a
    // lifetime of 7 and a duration of 5, skip goes from -7 to 3, and 7 seconds from there end at
    // 10, the start of a cycle.
    if (skip < 0.0f)
        skip += std::ceil(-skip / length) * length;
    const float wrapped = std::fmod(skip, length);
    m_State.cycleTime = wrapped;
    // If adding one step no longer changes the float, stepping would stand still. With a step of
    // 0.02 that happens from 524288 seconds up.
    const float end = wrapped + std::fabs(originalSkip);
    if (wrapped + fixed == wrapped || end + fixed == end)
    {
        LogError("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too "
                 "large value.",
                 this);
        return false;
    }
    // Replays emission over the skipped span for its fractional carry alone; the particle counts
    // are thrown away.
    if (m_Emission.enabled && originalSkip != 0.0f)
    {
        EmissionState emission;
        float time = wrapped;
        // Counted in whole steps: a float sum of steps stops growing long
        // before a stored duration of 100000 s is covered. Only the carry's
        // fraction is kept, so a bounded number of steps serves.
        const double steps = std::min(std::ceil(double(std::fabs(originalSkip)) / fixed), 100000.0);
        for (int step = 0; step < int(steps); ++step)
        {
            const float next = std::fmod(time + fixed, length);
            int total, fromRate;
            EmissionModule::Emit(emission, total, fromRate, m_Emission, Vector3f(0, 0, 0), time, next, fixed, length);
            time = next;
        }
        // For a start before time 0 the carry is mirrored: a remainder of 0.3 is stored as 0.7.
        m_State.emissionRemainder = originalSkip < 0.0f ? 1.0f - emission.remainder : emission.remainder;
    }
    return true;
}

// Advances on the calling thread and leaves the system paused and off the list. With restart, t
// counts from the start of the effect; otherwise it is added to the current state. A negative or
// non-finite t counts as 0.
bool ParticleSystem::Simulate(float t, bool restart)
{
    bool succeeded = true;
    if (!std::isfinite(t) || t < 0.0f)
        t = 0.0f;
    if (restart)
    {
        m_Initial.ResetSeed(m_Settings);
        m_Shape.ResetSeed(m_Settings);
        m_State.needsRestart = true;
        // Makes Clear end playback and leave the list; the Play that follows sets it back to
        // false.
        m_State.emissionStopped = true;
        Clear(true);
        // Passing false keeps Play from calling Simulate again for a prewarmed system. Play also
        // sets delayRemaining, so the delay is consumed after it.
        Play(false);
        ConsumeStartDelay(m_State.delayRemaining, t);
        float simulateTime = 0.0f;
        if (!FastForward(t, simulateTime))
        {
            m_State.needsRestart = true;
            m_State.emissionStopped = true;
            Clear(true);
            succeeded = false;
        }
        else
        {
            SynchronousUpdate(simulateTime, true, CanUseClosedForm());
        }
    }
    else
    {
        m_State.playing = true;
        SynchronousUpdate(t, true);
    }
    m_State.playing = false;
    m_State.needsRestart = false;
    RemoveFromActiveList();
    return succeeded;
}

namespace
{
// Walks the sub-emitter targets depth first and returns the system's own longest lifetime plus the
// longest branch. A system of 2 s with targets of 3 s and 1 s gives 5.
float ChainLifetimeFrom(const ParticleSystem& system, std::vector<const ParticleSystem*>& path)
{
    // Needed because the module getters have no const form; nothing is written through it.
    ParticleSystem& walked = const_cast<ParticleSystem&>(system);
    const float own = walked.GetInitialModule().startLifetime.GetRange().second;
    SubModule& sub = walked.GetSubModule();
    float longest = 0.0f;
    if (sub.enabled)
    {
        path.push_back(&system);
        for (const PPtr<ParticleSystem>& slot : sub.targets)
        {
            const ParticleSystem* target = slot.Dereference();
            if (target == nullptr || std::find(path.begin(), path.end(), target) != path.end())
                continue;
            longest = std::max(longest, ChainLifetimeFrom(*target, path));
        }
        // Removing the system on the way back lets another branch count it too; just a repeat on
        // the same path is cut off.
        path.pop_back();
    }
    return own + longest;
}
} // namespace

float ParticleSystem::GetChainLifetime() const
{
    std::vector<const ParticleSystem*> path;
    return ChainLifetimeFrom(*this, path);
}

// Lifetime times rate approximates how many particles live at once, and the largest burst window
// is added. A lifetime of 5 and a rate of 10 give 50 plus bursts, limited by maxNumParticles.
int ParticleSystem::EstimateReserve() const
{
    // With 0 as the first argument, std::max returns 0 for a NaN as well as for negative values.
    const double lifetime = std::max(0.0f, m_Initial.startLifetime.GetRange().second);
    const double rate = std::max(0.0f, m_Emission.rate.GetRange().second);
    // Stored maxima multiply: in 64 bits and capped before converting.
    double estimate = std::trunc(lifetime * rate);
    // The negated comparison also sends a NaN, such as infinity times zero, to the cap, since
    // converting one to an integer is undefined.
    if (!(estimate < 50000.0))
        estimate = 50000.0;
    std::int64_t total = std::int64_t(estimate) + m_Emission.GetLargestBurstWindow(float(lifetime));
    total = std::min<std::int64_t>(total, 50000);
    return int(std::min<std::int64_t>(total, std::max(m_Initial.maxNumParticles, 0)));
}

// Does nothing if the system is already listed. New entries go at the end, so loops that run by
// index up to the current size still reach them.
void ParticleSystem::AddToActiveList()
{
    if (m_ActiveIndex >= 0)
        return;
    ParticleSystemRegistry& registry = Registry();
    m_ActiveIndex = int(registry.active.size());
    registry.active.push_back(this);
    m_Particles.Reserve(EstimateReserve());
}

// Moves the last entry into the gap, so removal is quick but changes the order: taking A out of A,
// B, C leaves C, B. A loop that removes the entry at i must look at i again.
void ParticleSystem::RemoveFromActiveList()
{
    if (m_ActiveIndex < 0 || s_Registry == nullptr)
        return;
    dynamic_array<ParticleSystem*>& active = s_Registry->active;
    ParticleSystem* last = active.back();
    active[m_ActiveIndex] = last;
    last->m_ActiveIndex = m_ActiveIndex;
    active.pop_back();
    // Comes last because, when the system is itself the last entry, the lines above write its old
    // index back.
    m_ActiveIndex = -1;
}

void ParticleSystem::SyncParticleJobs()
{
    // Counts calls, including those that find nothing to wait for.
    ++s_SyncCount;
    if (s_Registry == nullptr || !s_Registry->jobsInFlight)
        return;
    // The collision jobs need no wait here, as the frame's begin has already waited for them.
    SyncFence(s_Registry->otherJobs);
    if (s_Registry->frameDeltaTime < 0.0001f)
        return;
    // Sub-emitter events may start targets, which join the list: by index.
    s_Registry->jobsInFlight = false;
    for (size_t i = 0; i < s_Registry->active.size(); ++i)
        s_Registry->active[i]->PostUpdate();
}

int ParticleSystem::GetSyncCount()
{
    return s_SyncCount;
}

// Quality 0 is granted its whole count outside the budget. The others get an equal share first,
// then the remainder in list order. A budget of 100 over counts 10, 50 and 80 gives 10, 33 and 33,
// then the 24 left raise them to 10, 50 and 40.
void DistributeParticleRayBudgets(ParticleRayRequest* requests, int count, int totalBudget)
{
    int sharers = 0;
    for (int i = 0; i < count; ++i)
    {
        ParticleRayRequest& request = requests[i];
        request.budget = 0;
        if (!request.qualifies)
            continue;
        if (request.quality == 0)
            request.budget = request.liveCount;
        else
            ++sharers;
    }
    // Also protects the division below from a count of zero.
    if (sharers == 0)
        return;
    int total = std::max(totalBudget, 0);
    const int share = std::max(total / sharers, 0);
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int i = 0; i < count; ++i)
        {
            ParticleRayRequest& request = requests[i];
            if (!request.qualifies || request.quality == 0)
                continue;
            const int want =
                pass == 0 ? std::min(share, request.liveCount) : std::min(request.liveCount - request.budget, total);
            // Keeps the grants within what is left of the budget and never negative.
            const int granted = std::max(std::min(want, total), 0);
            request.budget += granted;
            total -= granted;
        }
    }
}

// Order matters: pre-updates first, as they can change the particle counts, then the ray budgets
// from those counts, then the jobs that read the budgets.
void BeginParticleFrameWithDelta(float dt)
{
    ParticleSystemRenderer::ResetQuadsBuiltThisFrame();
    ParticleSystemRegistry& registry = Registry();
    registry.frameDeltaTime = dt;
    // Written so that a NaN is turned away along with zero and tiny steps; no jobs are scheduled
    // then.
    if (!(dt >= 0.0001f))
        return;
    dynamic_array<ParticleSystem*>& active = registry.active;
    for (size_t i = 0; i < active.size();)
    {
        ParticleSystem* system = active[i];
        if (!IsGameObjectActive(*system))
        {
            system->RemoveFromActiveList();
            // The removal has put another system at i, so the index stays.
            continue;
        }
        system->GetState().eventsEnabled = true;
        system->PreUpdate(dt);
        // PreUpdate never leaves the list; a removal would have moved the
        // last entry here.
        if (i < active.size() && active[i] == system)
            ++i;
    }
    registry.jobsInFlight = true;

    // World-collision rays: quality 0 casts for every particle, the others
    // share the quality level's budget; quality 2 only every fifth frame.
    std::vector<ParticleRayRequest> requests(active.size());
    for (size_t i = 0; i < active.size(); ++i)
    {
        ParticleSystem& system = *active[i];
        const CollisionModule& collision = system.GetCollisionModule();
        if (collision.quality != system.m_LastCollisionQuality)
        {
            // A countdown of 4 runs 4, 3, 2, 1, 0 and the system casts at 0, so after a change to
            // quality 2 the first rays come on the fifth frame.
            system.m_RaycastInterval = system.m_RaycastCountdown = collision.quality == 2 ? 4 : 0;
            system.m_LastCollisionQuality = collision.quality;
        }
        const bool qualifies =
            IsGameObjectActive(system) && collision.enabled && collision.type == 1 && system.m_RaycastCountdown == 0;
        requests[i] = {system.GetParticleCount(), collision.quality, qualifies, 0};
    }
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const int totalRays = quality != nullptr ? quality->GetCurrentLevel().particleRaycastBudget : 0;
    DistributeParticleRayBudgets(requests.data(), int(requests.size()), totalRays);
    for (size_t i = 0; i < active.size(); ++i)
    {
        ParticleSystem& system = *active[i];
        system.m_FrameRayBudget = requests[i].budget;
        // Updated for systems without collision too, but after the requests are built, since those
        // test for a countdown of 0.
        system.m_RaycastCountdown =
            system.m_RaycastCountdown == 0 ? system.m_RaycastInterval : system.m_RaycastCountdown - 1;
    }

    std::vector<JobBatchEntry> collisionJobs, otherJobs;
    for (ParticleSystem* system : active)
    {
        system->m_FrameDeltaTime = dt;
        JobBatchEntry entry{&RunSystemJob, system};
        (system->GetCollisionModule().enabled ? collisionJobs : otherJobs).push_back(entry);
    }
    // Big systems start first, so that a long job is less likely to begin last and hold up the
    // wait. The stable sort keeps list order among equal counts.
    auto largestFirst = [](const JobBatchEntry& a, const JobBatchEntry& b)
    {
        return static_cast<ParticleSystem*>(a.data)->GetParticleCount() >
               static_cast<ParticleSystem*>(b.data)->GetParticleCount();
    };
    std::stable_sort(collisionJobs.begin(), collisionJobs.end(), largestFirst);
    std::stable_sort(otherJobs.begin(), otherJobs.end(), largestFirst);
    Schedule(registry.collisionJobs, collisionJobs, 1);
    Schedule(registry.otherJobs, otherJobs, 0);
    // Systems with collision are finished when the begin returns; the others may still be running
    // until the next sync.
    SyncFence(registry.collisionJobs);
}

// Post-updates come first, because they and the jobs may still change particles and events;
// messages follow, and the removal of finished systems is last.
void EndParticleFrameWithDelta(float dt)
{
    ParticleSystemRegistry& registry = Registry();
    registry.frameDeltaTime = dt;
    ParticleSystem::SyncParticleJobs();
    dynamic_array<ParticleSystem*>& active = registry.active;
    // The collision events of the frame become last frame's and go out as
    // messages. Receivers' scripts may destroy systems, so the senders are
    // looked up again by ID.
    std::vector<int> senders;
    for (ParticleSystem* system : active)
        if (IsGameObjectActive(*system) && system->GetCollisionModule().enabled &&
            system->GetCollisionModule().collisionMessages)
        {
            // SendCollisionMessages reads the buffer not being filled, so the swap hands it this
            // frame's events. The swaps are done for all senders before the first message can run
            // a script.
            system->GetParticles().collisionEvents.SwapBuffers();
            senders.push_back(system->GetInstanceID());
        }
    for (int id : senders)
    {
        Object* object = InstanceIDToObject(id);
        // The system was destroyed by an earlier receiver's script.
        if (object == nullptr)
            continue;
        ParticleSystem* system = static_cast<ParticleSystem*>(object);
        if (GameObject* go = system->GetGameObjectPtr())
            SendCollisionMessages(system->GetParticles().collisionEvents, *go);
    }
    for (size_t i = 0; i < active.size();)
    {
        ParticleSystem* system = active[i];
        ParticleSystemState& state = system->GetState();
        // Removes systems that were stopped and have run out of particles. A system between bursts
        // is also empty but still emitting, so it stays.
        if (system->GetParticleCount() == 0 && state.playing && state.emissionStopped)
        {
            state.playing = false;
            system->RemoveFromActiveList();
            continue;
        }
        ++i;
    }
}

void BeginParticleFrame()
{
    BeginParticleFrameWithDelta(GetDeltaTime());
}

void EndParticleFrame()
{
    EndParticleFrameWithDelta(GetDeltaTime());
}

int GetActiveParticleSystemCount()
{
    return s_Registry != nullptr ? int(s_Registry->active.size()) : 0;
}

// The index must lie between 0 and GetActiveParticleSystemCount() - 1, which also means that the
// registry exists. Indices shift when a system is removed.
ParticleSystem* GetActiveParticleSystem(int index)
{
    return s_Registry->active[size_t(index)];
}

// Covers listed systems alone, so the particles of a paused system are not in the sum.
int CountLiveParticles()
{
    int count = 0;
    for (int i = 0; i < GetActiveParticleSystemCount(); ++i)
        count += GetActiveParticleSystem(i)->GetParticleCount();
    return count;
}

void RegisterParticleClasses()
{
    RegisterClassInitCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassWithBases,
                               &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
    RegisterParticleRendererClass();
}

// Connects the module to the engine: the sync interface, the two player-loop steps and the
// scene-load callback. An interface left from an earlier start is used again.
void StartParticleModule()
{
    if (s_Interface == nullptr)
        s_Interface = new ParticleSystemInterface();
    SetParticleSystemInterface(s_Interface);
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kParticlesBeginFrame, &BeginParticleFrame, "orvex_particles");
    steps.Fill(PlayerStep::kParticlesEndFrame, &EndParticleFrame, "orvex_particles");
    EngineCallbackLists::Get().objectsDidWake.Register(&SceneLoadFrame);
}

void StopParticleModule()
{
    // Withdrawn before the delete, so the engine is not left with a pointer to a freed object.
    SetParticleSystemInterface(nullptr);
    delete s_Interface;
    s_Interface = nullptr;
}

namespace
{
// Fills the first callback of RegisterModule, for which this module has nothing to do.
void NoParticleModuleWork() {}
} // namespace

void RegisterParticleModule()
{
    RegisterModule(&NoParticleModuleWork, &StartParticleModule, &StopParticleModule);
}
