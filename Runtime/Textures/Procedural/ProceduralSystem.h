#pragma once
// The procedural system: the queues through which the main thread hands
// generation work to its worker, the worker's steps (link, apply inputs,
// compute through the procedural-texture kit), and the results it hands back
// (errors, generated pixels, applied data) that the main thread uploads.
//
// Threads: the main thread owns `staging`, the uploads and every object; the
// worker owns `workerQueue` while workerBusy is 1; `results` is written only
// under resultsLock, which the main thread only ever tries. Counters are
// sequentially consistent atomics: inFlight rises before a message is queued
// and falls after it was performed, so IsProcessing never sees an empty
// pipeline while a message exists.
#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/Textures/Procedural/ProceduralTypes.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

class Object;
namespace ProceduralKit
{
struct RenderContext;
struct OutputTexture;
struct ImageInput;
} // namespace ProceduralKit

// What a texture-input request found.
enum class TextureInputStatus
{
    kExtracted,
    kMissing,
    kNotInMemory,
    kCompressed,
};

// What the system asks of the procedural materials and textures, on the main
// thread only. Materials and textures are named by instance ID; `load` allows
// a material not in memory to be loaded.
class ProceduralHost
{
public:
    virtual ~ProceduralHost() = default;
    virtual bool MaterialExists(int materialID, bool load) = 0;
    virtual const Object* MaterialContext(int materialID) = 0;
    virtual std::string MaterialName(int materialID) = 0;
    virtual uint32_t MaterialFlags(int materialID) = 0;
    virtual void SetMaterialFlags(int materialID, uint32_t flags) = 0;
    virtual int LoadingBehavior(int materialID) = 0;
    virtual LinkedProceduralData* MaterialLinked(int materialID) = 0;
    virtual void LowerInFlightCount(int materialID) = 0;
    // A fresh copy of the material's data for the worker.
    virtual void CopyMaterialData(int materialID, ProceduralMaterialData& copy) = 0;
    virtual void ApplyResults(int materialID, const ProceduralMaterialData& copy) = 0;
    virtual void UpdateAnimation(int materialID, float time) = 0;
    virtual void ReleaseTextureInputs(int materialID) = 0;
    virtual bool TextureExists(int textureID) = 0;
    virtual void UploadResult(int textureID, OutputResult& result) = 0;
    // Fills the image (RGBA32, size set) from a Texture2D.
    virtual TextureInputStatus ExtractTextureInput(int textureID, ProceduralTextureInput& image) = 0;
    virtual const Object* TextureContext(int textureID) = 0;
    virtual bool IsSimulating() = 0;
    virtual float CurrentTime() = 0;
};

enum ProceduralMessageKind : uint32_t
{
    kMsgAddHandleUser = 0,
    kMsgFlushHandle = 1,
    kMsgError = 2,
    kMsgProcessLinks = 3,
    kMsgNothing = 4,
    kMsgEnableCompute = 5,
    kMsgCompute = 6,
    kMsgComputeAfterLink = 7,
    kMsgLink = 8,
    kMsgLinkedThenCompute = 9,
    kMsgReleaseKitHandle = 10,
    kMsgApplyResults = 11,
    kMsgUpload = 12,
    kMsgWaitFence = 13,
    kMsgNothingComputed = 14,
};

// One unit of work or result. The target is a copy of a material's data, a
// linked data record, an instance ID or a fence, by kind.
struct ProceduralMessage
{
    uint32_t kind = 0;
    ProceduralMaterialData* copy = nullptr;
    LinkedProceduralData* linked = nullptr;
    ProceduralKit::RenderHandle* kitHandle = nullptr;
    int32_t instanceID = 0;
    uint32_t fence = 0;
    // Errors: a fixed text and the kit's code; uploads: the texture and its result.
    const char* text = nullptr;
    uint32_t code = 0;
    int32_t textureID = 0;
    OutputResult result;
};

// A queue keeps its storage between batches unless it held more than this
// many messages.
constexpr size_t kProceduralQueueKeepLimit = 42;
// Material entries uploaded per Update.
constexpr int kProceduralUploadsPerUpdate = 40;

class ProceduralQueue
{
public:
    void Push(const ProceduralMessage& message);
    size_t Size() const { return m_Messages.size(); }
    size_t Capacity() const { return m_Messages.capacity(); }
    bool Empty() const { return m_Messages.empty(); }
    ProceduralMessage& operator[](size_t i) { return m_Messages[i]; }
    const ProceduralMessage& operator[](size_t i) const { return m_Messages[i]; }
    void Swap(ProceduralQueue& other) { m_Messages.swap(other.m_Messages); }
    // Empties the queue, freeing storage that held too many messages.
    void Reset();

private:
    std::vector<ProceduralMessage> m_Messages;
};

// The 88-byte resources record the kit takes: a byte per core 0..31 (1 off
// limits, 9 usable) and the memory budget.
void BuildProceduralResources(int processorUsage, int processorCount, uint32_t budget, uint8_t record[88]);
// Bytes of a budget index; active budgets never fall to the 1-byte minimum.
uint32_t ProceduralBudgetBytes(int index, bool active);

class ProceduralSystem
{
public:
    // Starts the worker and enables computation. The host is not owned.
    explicit ProceduralSystem(ProceduralHost& host);
    ~ProceduralSystem();
    ProceduralSystem(const ProceduralSystem&) = delete;
    ProceduralSystem& operator=(const ProceduralSystem&) = delete;

    // Main thread.
    void Update(bool fromLoading);
    bool IsProcessing() const;
    void WaitForCompletion();
    void QueueLink(int materialID);
    void QueueComputation(int materialID, bool flushHandle);
    void RegisterAnimatedMaterial(int materialID, uint32_t flags);
    void RemoveHandleUser(ProceduralKit::RenderHandle* handle, int materialID);

    // Worker side.
    void PostResult(const ProceduralMessage& message, bool lock);
    void PostError(const char* text, int materialID, uint32_t code);
    void ActivateHandle(LinkedProceduralData* linked);
    void SetMemoryBudget(LinkedProceduralData* linked, bool active);

    // Both threads.
    void ProcessMessages(ProceduralQueue& queue);

    // Called when a linked record's last reference goes.
    void DestroyLinked(LinkedProceduralData* linked);

    // Kit callbacks.
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* block);

    ProceduralKit::RenderContext* GetKitContext() const { return m_KitContext; }
    int GetProcessorUsage() const { return m_ProcessorUsage; }
    void SetProcessorUsage(int usage) { m_ProcessorUsage = usage; }
    void SetProcessorCount(int count) { m_ProcessorCount = count; }
    // Loads started while the system exists (the loading operations count them).
    void CountRunningLoad() { m_RunningLoads.fetch_add(1); }
    int GetRunningLoads() const { return m_RunningLoads.load(); }
    int GetPendingUploads() const { return m_PendingUploads.load(); }
    int GetInFlight() const { return m_InFlight.load(); }
    int GetFencesInFlight() const { return m_FencesInFlight.load(); }
    bool IsWorkerBusy() const { return m_WorkerBusy.load() != 0; }
    const ProceduralQueue& GetStaging() const { return m_Staging; }
    const std::vector<int>& GetAnimated() const { return m_Animated; }
    const std::map<ProceduralKit::RenderHandle*, std::set<int>>& GetHandleUsers() const { return m_HandleUsers; }
    void AddHandleUser(ProceduralKit::RenderHandle* handle, int materialID) { m_HandleUsers[handle].insert(materialID); }
    LinkedProceduralData* GetActiveHandle() const { return m_ActiveHandle.load(); }
    // The host whose materials this system serves.
    ProceduralHost& GetHost() { return m_Host; }
    // The copy the worker is linking (for the linker's UID callback).
    ProceduralMaterialData* linkingCopy = nullptr;

private:
    struct UploadEntry
    {
        int textureID;
        OutputResult result;
    };

    void Post(ProceduralQueue& queue, const ProceduralMessage& message);
    void TakeResultsLock();
    void ReleaseResultsLock();
    void ProcessMessage(ProceduralMessage& message);
    void ProcessPendingLinks();
    void ComputeMaterial(ProceduralMaterialData* copy);
    bool StartComputation(ProceduralMaterialData& copy);
    void ApplyInputs(ProceduralMaterialData& copy, int pass, bool& changed, std::set<uint32_t>& altered);
    void ApplyOutputs(ProceduralMaterialData& copy, int pass, bool& changed, std::set<uint32_t>& altered);
    void ServeTextureInputRequest();
    void UploadResults();
    static void* WorkerMain(void* self);
    static void OnOutputCompleted(void* user, ProceduralKit::RenderHandle* handle, uint32_t outputUID,
                                  const ProceduralKit::OutputTexture& output);
    static int OnImageInput(void* user, ProceduralKit::RenderHandle* handle, void* image,
                            ProceduralKit::ImageInput& result);

    ProceduralHost& m_Host;
    ProceduralKit::RenderContext* m_KitContext = nullptr;
    Semaphore m_WorkerWake;
    Semaphore m_ResultsWait;
    std::atomic<int> m_InFlight{0};
    std::atomic<int> m_WorkerBusy{0};
    ProceduralQueue m_Staging;
    ProceduralQueue m_WorkerQueue;
    ProceduralQueue m_Results;
    std::atomic<int> m_ResultsLock{0};
    std::atomic<int> m_ResultsWaiter{0};
    std::atomic<int> m_LinkRequests{0};
    std::vector<ProceduralMaterialData*> m_PendingLinks;
    ProceduralMaterialData* m_Computing = nullptr;
    std::map<uint32_t, const ProceduralOutputRecord*> m_OutputsByUID;
    std::map<int, OutputResult> m_ComputedOutputs;
    // Package UIDs of the outputs the current computation read from the cache.
    std::set<uint32_t> m_ReadFromCache;
    std::map<int, std::vector<UploadEntry>> m_Uploads;
    std::atomic<int> m_PendingUploads{0};
    std::atomic<int> m_RunningLoads{0};
    std::atomic<int> m_FencesInFlight{0};
    std::atomic<int> m_ComputeEnabled{0};
    struct InputRequest
    {
        int materialID = 0;
        int textureID = 0;
        ProceduralTextureInput* image = nullptr;
        std::atomic<int> flag{0};
    } m_InputRequest;
    std::vector<int> m_Animated;
    std::atomic<LinkedProceduralData*> m_ActiveHandle{nullptr};
    int m_ProcessorUsage = 2;
    int m_ProcessorCount = 1;
    bool m_Waiting = false;
    std::map<ProceduralKit::RenderHandle*, std::set<int>> m_HandleUsers;
    Thread m_Worker;
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_InputServed{false};
};

// The installed system, or null: without one every caller skips procedural work.
ProceduralSystem* GetProceduralSystem();
void SetProceduralSystem(ProceduralSystem* system);

// The player loop's procedural step: the installed system's Update, or nothing.
void ProceduralTexturesUpdate();
// Fills the player's procedural step.
void RegisterProceduralModule();

// Links the pending copies together (worker); failures set kProceduralFailed.
void PackProceduralMaterials(ProceduralSystem& system, std::vector<ProceduralMaterialData*>& pending);
