#pragma once
// The project's own real-time GI kit: the data objects the engine loads for
// it, their serialised form, its aligned allocator, the stream and
// thread-group interfaces it calls, and a CPU update manager whose worker
// runs command records and a deterministic solve. It includes nothing of
// the engine; the engine implements the interfaces (stream, thread group)
// and derives the system and manager classes.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace GIKit
{
// ---------------------------------------------------------------- allocator

// Every kit object lives here: aligned, with a description and the source
// position of the request. Null when the memory cannot be had.
void* AlignedAlloc(std::size_t size, std::size_t alignment, const char* description, const char* file, int line);
// Null is ignored.
void AlignedFree(void* pointer);

// Test controls: the blocks alive now, the size a block was asked with, the
// description of the last request, and a failure injected after a number of
// further successful requests (-1: never).
std::int64_t LiveAllocationCount();
std::size_t AllocationSize(const void* pointer);
const char* LastAllocationDescription();
void FailAllocationsAfter(int successes);

#define GIKIT_ALLOC(size, alignment, description)                                                                      \
    ::GIKit::AlignedAlloc((size), (alignment), (description), __FILE__, __LINE__)

// ---------------------------------------------------------------- identifiers

// A system's or probe set's 128-bit identifier, ordered by its first then
// its second word.
struct Guid
{
    std::uint64_t a = 0;
    std::uint64_t b = 0;

    bool operator==(const Guid& other) const { return a == other.a && b == other.b; }
    bool operator!=(const Guid& other) const { return !(*this == other); }
    bool operator<(const Guid& other) const { return a != other.a ? a < other.a : b < other.b; }
};
static_assert(sizeof(Guid) == 16);

// ---------------------------------------------------------------- stream

// What the kit's readers pull bytes through. Slot order is fixed: the
// destructors, Write, Read, Tell, Seek, the end query, IsOk.
class IStream
{
public:
    virtual ~IStream() = default;
    // Both answer the number of whole elements moved.
    virtual std::size_t Write(const void* data, std::size_t size, std::size_t count) = 0;
    virtual std::size_t Read(void* data, std::size_t size, std::size_t count) = 0;
    virtual std::uint64_t Tell() const = 0;
    virtual bool Seek(std::uint64_t position) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsOk() const = 0;
};

// ---------------------------------------------------------------- data objects

constexpr std::uint32_t kObjectMagic = 0xAD105174u;

// One block of a data object: its data (null when skipped or empty), its
// length and the two words stored before the length.
struct BlockRecord
{
    void* data = nullptr;
    std::int32_t length = 0;
    std::uint16_t word0 = 0;
    std::uint16_t word1 = 0;
};

// The fixed header is kept as read. Its first word is the number of blocks
// the file holds (at most the kind's slots); the blocks past it are absent.
template <std::uint32_t Version, std::size_t HeaderSize, int Slots> struct DataObject
{
    static constexpr std::uint32_t kVersion = Version;
    static constexpr std::size_t kHeaderSize = HeaderSize;
    static constexpr int kBlockSlots = Slots;

    std::uint8_t header[HeaderSize];
    BlockRecord blocks[Slots];
};

// A system's precomputed input ("iws").
struct SystemInput : DataObject<15, 16, 6>
{
};
// A system's albedo workspace ("taw").
struct AlbedoMaterialData : DataObject<3, 16, 2>
{
};
// A system's solver core ("rsc"); header words 1 and 2 are its output width
// and height in texels.
struct SystemCore : DataObject<32, 48, 3>
{
};
// A probe set's solver core ("rpc").
struct ProbeSetCore : DataObject<27, 128, 5>
{
};

// Which blocks a reader loads: block 0 always, block i (i >= 1) when bit
// (1 << (i - 1)) is set. A probe-set core has no block that always loads:
// its five blocks stand in the file in the order of bits 1, 8, 2, 4, 16.
// Blocks are kept in file order.
constexpr std::uint32_t kSystemInputLoadMask = 4;
constexpr std::uint32_t kAlbedoMaterialLoadMask = 1;
constexpr std::uint32_t kSystemCoreLoadMask = 0;
constexpr std::uint32_t kProbeSetCoreLoadMask = 255;

// Readers: magic, version, the fixed header, then the blocks. Null (with
// nothing left allocated) for a wrong magic or version, a block count past
// the slots, a block length that is negative or passes the bytes left of
// streamLength, an allocation failure, or a stream that is not ok after
// the last block.
SystemInput* ReadSystemInput(IStream& stream, std::uint32_t mask, std::uint64_t streamLength);
AlbedoMaterialData* ReadAlbedoMaterialData(IStream& stream, std::uint32_t mask, std::uint64_t streamLength);
SystemCore* ReadSystemCore(IStream& stream, std::uint32_t mask, std::uint64_t streamLength);
ProbeSetCore* ReadProbeSetCore(IStream& stream, std::uint32_t mask, std::uint64_t streamLength);

// Frees the blocks, then the object. Null is ignored.
void ReleaseSystemInput(SystemInput* object);
void ReleaseAlbedoMaterialData(AlbedoMaterialData* object);
void ReleaseSystemCore(SystemCore* object);
void ReleaseProbeSetCore(ProbeSetCore* object);

// Output sides of a system core run from 1 to this.
constexpr int kMaxOutputSide = 4096;
// False without a core or for sides outside 1 .. kMaxOutputSide.
bool GetOutputSize(const SystemCore* core, int& width, int& height);

// ---------------------------------------------------------------- systems

// What a system is given to light its output: the albedo and emission
// buffers (output width x height RGBA8 texels each) and a scale.
struct SystemAlbedoData
{
    std::uint32_t flags = 0;
    const std::uint8_t* albedo = nullptr;
    const std::uint8_t* emission = nullptr;
    float scale = 1.0f;
};

// A system's output images: 0 irradiance, 1 directional irradiance, the
// other three the kit's own. Each output is width x height RGBA8 texels,
// rows GetOutputPitch bytes apart.
constexpr int kOutputTypeCount = 5;
constexpr int kOutputIrradiance = 0;
constexpr int kOutputDirectional = 1;

// The texel the kit writes at (x, y) of an output of a system whose last
// solve result is output: bytes R, G, B, A in memory order, alpha 255.
std::uint32_t ExpectedOutputTexel(std::uint64_t output, int type, int x, int y);

class BaseSystem
{
public:
    virtual ~BaseSystem() = default;

    // Takes the albedo data (buffers owned by the caller, kept by pointer).
    virtual void SetAlbedoData(const SystemAlbedoData& data);
    // Runs one solve of this system.
    virtual void Solve();

    // Where the kit writes an output. The kit asks for outputs 0 and 1 on
    // the thread that adds the system, before the worker has it; null means
    // the system has no memory for that output and gets none written.
    virtual void* AcquireOutput(int) { return nullptr; }
    virtual void* GetOutputAddress(int) const { return nullptr; }
    virtual int GetOutputPitch(int) const { return 0; }
    virtual void SetOutputUpdated(int type, bool flag)
    {
        if (type >= 0 && type < kOutputTypeCount)
            m_OutputUpdated[type] = flag ? 1 : 0;
    }
    // Called after an update wrote outputs: the flags set since are handed on.
    virtual void MarkUpdatedOutputs()
    {
        for (std::uint8_t& flag : m_OutputUpdated)
            flag = 0;
    }

    // One update step: a solve when the inputs changed (or never solved),
    // then every acquired output written from its result. False when
    // nothing changed.
    bool Update();

    // Stores the GUID of the system's input-lighting source; marks the system
    // changed only when it differs.
    void SetInputLightingGuid(const Guid& guid);

    Guid m_Guid;
    const SystemCore* m_Core = nullptr;
    Guid m_InputLightingGuid;
    SystemAlbedoData m_Albedo;
    bool m_Changed = false;
    std::uint32_t m_SolveCount = 0;
    // A hash of the last solve's result: the albedo, the input-lighting GUID
    // and the solve count, mixed deterministically.
    std::uint64_t m_Output = 0;
    // Per output type: written since the last MarkUpdatedOutputs.
    std::uint8_t m_OutputUpdated[kOutputTypeCount] = {};
};

class CpuSystem : public BaseSystem
{
};

class BaseProbeSet
{
public:
    virtual ~BaseProbeSet() = default;

    // Stores the GUID unconditionally (and asks for a new output).
    void SetEnvironmentGuid(const Guid& guid)
    {
        m_EnvironmentGuid = guid;
        m_Changed = true;
    }
    // Writes every probe's coefficients when anything changed; false when
    // nothing was written.
    bool Update();

    Guid m_Guid;
    const ProbeSetCore* m_Core = nullptr;
    Guid m_EnvironmentGuid;
    // Where the coefficients go: per probe, coefficientsPerChannel floats
    // for red, then green, then blue; at most outputCapacity probes.
    float* m_Output = nullptr;
    int m_CoefficientsPerChannel = 0;
    int m_OutputCapacity = 0;
    bool m_Changed = true;
};

// A probe set core's probe count: header word 1, 0 when negative.
int GetProbeCount(const ProbeSetCore* core);
// The coefficient the kit writes for coefficient c (0 .. 3 * per channel - 1)
// of probe index of a probe set.
float ExpectedProbeCoefficient(const Guid& probeSet, const Guid& environment, int probe, int coefficient);

// ---------------------------------------------------------------- threads

class Worker;

// Stops a thread's steps early: asked after each step.
class ILimiter
{
public:
    virtual ~ILimiter() = default;
    virtual void Begin() {}
    virtual bool ShouldStop() = 0;
};

// One entry per thread of a batch, consecutive in one array.
struct ThreadGroupTask
{
    void* workerObject = nullptr;
    ILimiter* limiter = nullptr;
    int threadIndex = 0;
};

// One step of a batch's work on a thread; false when no work is left.
bool WorkerStep(void* workerObject, int threadIndex);

// The threads a batch of solver work runs on. Slot order is fixed: Release,
// the destructors, Start, Stop, GetThreadCount, Run.
class IThreadGroup
{
public:
    virtual void Release() = 0;
    virtual ~IThreadGroup() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual int GetThreadCount() const = 0;
    // Runs entry i on thread i and returns when all are done.
    virtual void Run(ThreadGroupTask* entries) = 0;
};

// Starts and joins the worker's own thread.
class IThreadCreation
{
public:
    virtual ~IThreadCreation() = default;
    virtual void* Start(void (*entry)(void*), void* userData) = 0;
    virtual void Join(void* thread) = 0;
};
// Standard threads.
IThreadCreation* GetDefaultThreadCreation();

// ---------------------------------------------------------------- commands

// A record run on the worker, in enqueue order. Records are copied into the
// worker's buffer, so they hold values only.
class Command
{
public:
    virtual ~Command() = default;
    virtual void Execute(Worker& worker) = 0;
};

// Calls a member operation on the system (or probe set) of a GUID, when the
// worker holds one.
template <class Target, class Parameter> class SetParameterCommand : public Command
{
public:
    using Operation = void (Target::*)(const Parameter&);

    SetParameterCommand(const Guid& target, const Parameter& parameter, Operation operation)
        : m_Target(target), m_Parameter(parameter), m_Operation(operation)
    {
    }
    void Execute(Worker& worker) override;

    Guid m_Target;
    Parameter m_Parameter;
    Operation m_Operation;
};

// Where a system's input-lighting buffer is copied to.
struct CopyInputLightingBufferInfo
{
    Guid system;
    void* destination = nullptr;
};

// One input sample of a system: the light reaching it and where it is.
struct InputSample
{
    float lighting[3] = {};
    float position[4] = {};
    std::uint8_t extra[8] = {};
};
// What the kit copies a system's input samples into: a block it allocates
// (AlignedAlloc; the caller frees it with AlignedFree) and its count.
struct InputSampleCopy
{
    InputSample* samples = nullptr;
    int count = 0;
};
struct CopyInputSamplesInfo
{
    Guid system;
    InputSampleCopy* result = nullptr;
};
// A system's input samples: one per 4 x 4 texels of its output, at least 1.
int GetInputSampleCount(const BaseSystem& system);

template <class Parameter> class WorkerFunctionParameterCommand : public Command
{
public:
    using Operation = void (Worker::*)(Parameter*);

    WorkerFunctionParameterCommand(Operation operation, const Parameter& parameter)
        : m_Operation(operation), m_Parameter(parameter)
    {
    }
    void Execute(Worker& worker) override { (worker.*m_Operation)(&m_Parameter); }

    Operation m_Operation;
    Parameter m_Parameter;
};

// ---------------------------------------------------------------- GPU textures

// Exposes a texture's CPU-side images for the kit to fill, then pushes them.
class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() = default;
    virtual void* GetFaceData(int face) = 0;
    virtual int GetRowPitch() const = 0;
    // The kit's query; -1 when the engine has no answer.
    virtual int GetQuery() const = 0;
    virtual int GetMipCount() const = 0;
    virtual void Commit() = 0;
    virtual void NotifyUpdateBegin() = 0;
    virtual void NotifyUpdateEnd() = 0;
    virtual void NotifyReleased() = 0;
    // The kit refuses a texture whose updater does not take its format.
    virtual bool HasFormat(std::uint32_t format) const = 0;
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

// Makes the textures the kit's dynamic outputs go to; null when it cannot.
class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    virtual IGpuTexture* CreateTexture2D(int width, int height, std::uint32_t format) = 0;
    virtual IGpuTexture* CreateTexture3D(int width, int height, int depth, std::uint32_t format) = 0;
    virtual IGpuTexture* CreateCubeMapTexture(int edge, std::uint32_t format) = 0;
    virtual IGpuTexture* CreateTextureArray(int width, int height, int layers, std::uint32_t format) = 0;
};

// ---------------------------------------------------------------- lights and environment

// Where the kit samples a light's falloff, as a fraction of its range.
constexpr int kFalloffSampleCount = 16;
extern const float kFalloffSamplePositions[kFalloffSampleCount];

// The falloff a light's intensity follows: the engine's attenuation at the
// squares of sample positions 2 .. 14.
struct LightFalloffTable
{
    std::int32_t header[2] = {0, 0};
    float values[13] = {};
    std::int32_t reserved = 0;
};
static_assert(sizeof(LightFalloffTable) == 64);

// Light types of an input light.
constexpr std::int32_t kInputLightSpot = 0;
constexpr std::int32_t kInputLightPoint = 1;
constexpr std::int32_t kInputLightDirectional = 2;

// One direct light the kit bounces, in linear terms: prefilled with type -1,
// version 1 and zeros.
struct InputLight
{
    std::int32_t type = -1;
    std::int32_t version = 1;
    float position[4] = {};
    float direction[4] = {};
    float colour[4] = {};
    std::int32_t zero = 0;
    float range = 0.0f;
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
    const LightFalloffTable* falloff = nullptr;
    std::uint8_t reserved[64] = {};
};
static_assert(sizeof(InputLight) == 144);

struct LightUpdate
{
    Guid guid;
    InputLight light;
};

// Six faces of resolution x resolution texels, four floats each, copied in.
struct EnvironmentUpdate
{
    Guid guid;
    int resolution = 0;
    const float* radiance = nullptr;
};

// Writes the material's colour into every texel of the emission image that
// the albedo workspace gives the material ID (block 0: one u32 per output
// texel), as 8-bit values of colour / scale. False when the workspace does
// not fit the size or the scratch is short.
std::size_t MaterialUpdateScratchSize(int width, int height);
bool UpdateMaterialInAlbedoTextures(const AlbedoMaterialData* workspace, std::uint8_t* albedo,
                                    std::uint8_t* emission, const float scale[4], int width, int height,
                                    std::uint32_t materialId, std::uint64_t instanceMask, std::uint64_t systemMask,
                                    const float colour[4], void* scratch, std::size_t scratchSize);

// ---------------------------------------------------------------- update manager

enum SolveType
{
    kSolveFast = 0,
    kSolveHigh = 1,
};

struct UpdateManagerProperties
{
    SolveType m_SolveType = kSolveFast;
    std::uint32_t m_IrradianceFormat = 0;
    std::uint32_t m_DirectionalFormat = 0;
    bool m_BigEndian = false;
    bool m_EntireProbeSetSolver = false;
    std::uint32_t m_InputLightingWorkspaceSize = 0;
    std::uint32_t m_StatisticsProfile = 0;
    // Null: the worker runs every command on the calling thread.
    IThreadCreation* m_ThreadCreation = nullptr;
    // Null: a batch runs on the worker's own thread.
    IThreadGroup* m_ThreadGroup = nullptr;
    ILimiter* m_Limiter = nullptr;
    std::uint32_t m_WorkerThreadAffinity = 0;
    // Where dynamic cube maps would be made; kept, not owned.
    IGpuTextureAllocator* m_TextureAllocator = nullptr;
};

// Holds the systems and probe sets, runs the commands and the solves.
class Worker
{
public:
    explicit Worker(const UpdateManagerProperties& properties);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Whether commands run later on the worker's own thread.
    bool RunsOnOwnThread() const { return m_Thread != nullptr; }

    // The command buffer: room for a record, then commit it; the event wakes
    // the thread.
    void* ReserveCommand(std::size_t size);
    void CommitCommand();
    void SignalCommandEvent();
    // Returns once every committed command has run.
    void Flush();

    // GUID-sorted tables with parallel object pointers.
    BaseSystem* FindSystem(const Guid& guid) const;
    BaseProbeSet* FindProbeSet(const Guid& guid) const;
    int GetSystemCount() const { return int(m_SystemKeys.size()); }

    // Run on the worker (through commands).
    void AddSystem(BaseSystem* system);
    void RemoveSystem(const Guid& guid);
    void AddProbeSet(BaseProbeSet* probeSet);
    void RemoveProbeSet(const Guid& guid);
    void CopyInputLightingBuffer(CopyInputLightingBufferInfo* info);
    void CopyInputSamples(CopyInputSamplesInfo* info);
    void UpdateLight(LightUpdate* update);
    void RemoveLight(Guid* guid);
    void UpdateEnvironment(EnvironmentUpdate* update);
    void ClearEnvironment(Guid* guid);

    // Only while the worker is idle.
    int GetLightCount() const { return int(m_Lights.size()); }
    const InputLight* FindLight(const Guid& guid) const;
    bool HasEnvironment() const { return !m_Environment.empty(); }
    int GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    const std::vector<float>& GetEnvironment() const { return m_Environment; }
    std::uint64_t GetEnvironmentUpdateCount() const { return m_EnvironmentUpdates; }
    std::uint64_t GetEnvironmentClearCount() const { return m_EnvironmentClears; }
    // Solves every system once, on the thread group when there is one.
    void SolveAll();
    // One update step of every system and probe set (BaseSystem::Update,
    // BaseProbeSet::Update), systems on the thread group.
    void UpdateAll();
    // Every system and probe set is brought up to date on the next update.
    void MarkAllChanged();

    // Whether every committed command has run (always, without a thread).
    bool IsIdle();
    // Whether any system or probe set would change in an update step. Only
    // while the worker is idle.
    bool AnyNeedsUpdate() const;
    void CountUpdateStep() { ++m_UpdateSteps; }

    std::uint64_t GetUpdateStepCount() const { return m_UpdateSteps.load(); }
    // Whether an update step enqueued earlier has not finished.
    bool IsUpdatePending() const { return m_PendingUpdates.load() != 0; }
    void NoteUpdateEnqueued() { ++m_PendingUpdates; }

    std::uint64_t GetSolveBatchCount() const { return m_SolveBatches; }
    IThreadGroup* GetThreadGroup() const { return m_Properties.m_ThreadGroup; }

private:
    static void ThreadEntry(void* self);
    void RunPending();

    UpdateManagerProperties m_Properties;
    std::vector<Guid> m_SystemKeys;
    std::vector<BaseSystem*> m_Systems;
    std::vector<Guid> m_ProbeSetKeys;
    std::vector<BaseProbeSet*> m_ProbeSets;
    std::vector<Guid> m_LightKeys;
    std::vector<InputLight> m_Lights;
    std::vector<float> m_Environment;
    Guid m_EnvironmentGuid;
    int m_EnvironmentResolution = 0;
    std::uint64_t m_EnvironmentUpdates = 0;
    std::uint64_t m_EnvironmentClears = 0;

    std::mutex m_Mutex;
    std::condition_variable m_Event;
    std::condition_variable m_Drained;
    std::deque<void*> m_Committed;
    void* m_Reserved = nullptr;
    std::uint64_t m_Enqueued = 0;
    std::uint64_t m_Executed = 0;
    bool m_Quit = false;
    bool m_Signalled = false;
    void* m_Thread = nullptr;
    std::uint64_t m_SolveBatches = 0;
    std::atomic<std::uint64_t> m_UpdateSteps{0};
    std::atomic<int> m_PendingUpdates{0};
};

// What the engine tunes of the solve. The kit keeps the last record given.
struct RuntimeProperties
{
    std::int32_t mode = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float kitValue0 = 0.75f;
    float temporalCoherenceThreshold = 1.0f;
    float kitValue1 = 0.0625f;
    float kitValue2 = 1.0f;
    std::uint8_t kitFlags[5] = {0, 0, 1, 1, 1};
    std::uint8_t forcePush = 0;
};

// Test control: while set, the update manager's status query answers 1.
void ForceBusyStatus(bool busy);

// The kit's update manager over one worker. Release (the first operation)
// destroys and frees it; CreateCpuSystem makes the systems it adds.
class MultithreadCpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void* reserved = nullptr);
    virtual void Release();
    virtual ~MultithreadCpuUpdateManager();
    virtual CpuSystem* CreateCpuSystem();

    // Makes a system for the core (through CreateCpuSystem, in the kit's
    // allocator) and hands it to the worker, which owns it from then on;
    // null when it could not be made.
    BaseSystem* AddSystem(const Guid& guid, const SystemCore* core);
    void RemoveSystem(const Guid& guid);
    BaseProbeSet* AddProbeSet(const Guid& guid, const ProbeSetCore* core);
    void RemoveProbeSet(const Guid& guid);
    // A probe set that writes its coefficients to output (capacity probes
    // at most, coefficientsPerChannel of 1 .. 4 per colour channel).
    BaseProbeSet* AddProbeSet(const Guid& guid, const ProbeSetCore* core, float* output, int coefficientsPerChannel,
                              int capacity);
    // Queues one solve of every system.
    void Solve();
    // Queues one update step (Worker::UpdateAll); with the worker idle and
    // nothing changed the step is only counted, on the calling thread.
    // True when a step was queued.
    bool Update();
    // 1 while an earlier update step has not finished: the caller skips
    // its frame. 0 otherwise.
    int QueryStatus() const;
    // Keeps the properties (GetProperties) and counts the pushes.
    void SetProperties(const RuntimeProperties& properties);
    const RuntimeProperties& GetProperties() const { return m_Properties; }
    int GetPropertiesPushCount() const { return m_PropertiesPushes; }
    // Queues a forced update of every system and probe set (-1: the next
    // update step; other values are kept for the kit's statistics).
    void SetUpdateCount(int count);
    void FlushCommands() { m_Worker.Flush(); }

    // Direct lights and the environment, by GUID; the records are copied.
    // The four values after a light are the kit's update options.
    void UpdateLight(const Guid& guid, const InputLight& light, int a, int b, int c, int d);
    void RemoveLight(const Guid& guid);
    void UpdateEnvironment(const Guid& guid, int resolution, const float* radiance);
    void ClearEnvironment(const Guid& guid);
    // Every system, probe set and cube map brought up to date next update.
    void UpdateEverything() { SetUpdateCount(-1); }

    Worker& GetWorker() { return m_Worker; }

    // Queues a record (or runs it at once without a worker thread).
    template <class Record> void Enqueue(const Record& record);

private:
    Worker m_Worker;
    RuntimeProperties m_Properties;
    int m_PropertiesPushes = 0;
};

// ---------------------------------------------------------------- templates

template <class Target> Target* FindTarget(Worker& worker, const Guid& guid);
template <> inline BaseSystem* FindTarget<BaseSystem>(Worker& worker, const Guid& guid)
{
    return worker.FindSystem(guid);
}
template <> inline BaseProbeSet* FindTarget<BaseProbeSet>(Worker& worker, const Guid& guid)
{
    return worker.FindProbeSet(guid);
}

template <class Target, class Parameter> void SetParameterCommand<Target, Parameter>::Execute(Worker& worker)
{
    if (Target* target = FindTarget<Target>(worker, m_Target))
        (target->*m_Operation)(m_Parameter);
}

template <class Record> void MultithreadCpuUpdateManager::Enqueue(const Record& record)
{
    if (m_Worker.RunsOnOwnThread())
    {
        new (m_Worker.ReserveCommand(sizeof(Record))) Record(record);
        m_Worker.CommitCommand();
        m_Worker.SignalCommandEvent();
    }
    else
    {
        Record copy(record);
        copy.Execute(m_Worker);
    }
}
} // namespace GIKit
