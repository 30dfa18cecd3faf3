#pragma once
// The director: graphs binding root playables to players, their clocks, and
// the manager that advances them and runs the seven frame phases.
#include "Runtime/Director/Playable.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class DirectorPlayer;
struct DirectorLink;
template <class T> class RecordPool;
template <class T> class LockFreeStack;

constexpr int kClassIDDirectorPlayer = 320;

struct DirectorFrameData
{
    int32_t frameCounter = 0;
    double time = 0.0;
    int64_t tickCount = 0;
    int32_t tickRate = 0;
    double previousTime = 0.0;
    int64_t previousTickCount = 0;
    int32_t previousTickRate = 0;
    float timeScale = 0.0f;
    bool scriptFree = true;
    uint32_t frameFlags = 0; // bit 0: the topology changed this frame
    ScriptingObjectPtr playerData = nullptr;
};

struct DirectorGraph
{
    int32_t timeKind = 0;
    std::vector<DirectorPlayer*> players;
    std::vector<Playable*> playables;
    std::vector<uint64_t> hashes;
    std::vector<int32_t> outputIndices;
    DirectorFrameData frame;
    int32_t graphPhase = 2;
    bool registered = false;
    bool destroyed = false;
    // Keeps the player data object alive while the graph holds it.
    ZelkorGCHandle playerDataHandle = 0;
    ScriptingObjectPtr playerDataObject = nullptr;

    static void Bind(DirectorGraph* graph, Playable* root, DirectorPlayer* player, int outputIndex,
                     ScriptingObjectPtr playerData);
    static void Register(DirectorGraph* graph);
    static void Unregister(DirectorGraph* graph);
    static void Destroy(DirectorGraph* graph);
    static void SetTime(DirectorGraph* graph, double t);
    static void AdvanceTime(DirectorGraph* graph, float dt);
    // With the time scale already read (the job workers leave the time
    // manager alone).
    static void AdvanceTime(DirectorGraph* graph, float dt, float timeScale);
    static uint64_t ComputeHash(DirectorGraph* graph, Playable* root);
    static void SetGraphPhase(DirectorGraph* graph, int phase);
    static void SetTimeKind(DirectorGraph* graph, int kind);
};

struct DirectorBindingEntry
{
    DirectorGraph* graph;
    DirectorPlayer* player;
    int32_t outputIndex;
    Playable* root;
};

using DirectorPhaseCallback = void (*)(const std::vector<DirectorBindingEntry>& entries);

struct DirectorPhaseRequest
{
    DirectorPhaseCallback callback;
    int phase;
};

// Runs ProcessFrame over each entry's tree.
void ProcessFrameTraversal(const std::vector<DirectorBindingEntry>& entries);

// Plays a tree of playables through a graph of its own. Abstract: the
// animator is the player the engine makes.
class DirectorPlayer : public Behaviour
{
    ORVEX_ABSTRACT_OBJECT_CLASS(DirectorPlayer, Behaviour, kClassIDDirectorPlayer)
public:
    ~DirectorPlayer() override;
    // Leaves every graph and drops the own one, then the behaviour's part.
    void MainThreadCleanup() override;
    // A player joins no behaviour manager: the director runs it.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    virtual void GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out);
    virtual void OnGraphChanged(DirectorFrameData& frame, Playable* root, int outputIndex);
    virtual int GetTimeKind() { return 1; }
    virtual void SetTime(double t);
    virtual double GetTime() const;
    virtual void Play(Playable* root, ScriptingObjectPtr playerData);
    virtual void Stop();
    virtual void ApplyGraphPhase();

    DirectorGraph* GetGraph() const { return m_Graph; }

protected:
    DirectorGraph* m_Graph = nullptr;
};

struct DirectorOutputEntry
{
    DirectorGraph* graph;
    DirectorPlayer* player;
    int32_t outputIndex;
    Playable* root;
    uint64_t lastHash;
};

struct DirectorPhaseCallbackEntry
{
    DirectorPhaseCallback callback;
    std::vector<DirectorBindingEntry> bindings;
};

constexpr int kDirectorPhaseCount = 7;

// Items handed between threads: lock-free stacks of 16-byte links, each
// holding one item pointer (DirectorQueues.cpp).
class DirectorItemStack
{
public:
    DirectorItemStack();
    ~DirectorItemStack();
    DirectorItemStack(const DirectorItemStack&) = delete;
    DirectorItemStack& operator=(const DirectorItemStack&) = delete;
    void Push(void* item);
    // Null when empty.
    void* Pop();
    // Everything pushed so far, oldest first.
    void PopAll(std::vector<void*>& out);
    bool IsEmpty() const;

private:
    LockFreeStack<DirectorLink>* m_Stack;
};

// Connection records recycled per size level (4, 8, 16, 32, 64 ports).
// Get, Release and Grow may run on any thread; Refill on the main thread
// between phases.
class PlayableRecordPool
{
public:
    static constexpr int kLevels = 5;
    PlayableRecordPool() = default;
    ~PlayableRecordPool();
    PlayableRecord* Get(int level);
    void Release(PlayableRecord* record);
    PlayableRecord* Grow(PlayableRecord* record);
    void Refill();
    // relaxed: statistics, read while nobody else changes the pool.
    int GetFreeCount(int level) const
    {
        return m_Allocated[level].load(std::memory_order_relaxed) - m_InUse[level].load(std::memory_order_relaxed);
    }
    int GetInUse(int level) const { return m_InUse[level].load(std::memory_order_relaxed); }
    int GetAllocated(int level) const { return m_Allocated[level].load(std::memory_order_relaxed); }

private:
    static PlayableRecord* Allocate(int level);
    static void FreeRecord(PlayableRecord* record);
    DirectorItemStack m_Free[kLevels];
    std::atomic<int> m_Allocated[kLevels] = {};
    std::atomic<int> m_InUse[kLevels] = {};
    std::atomic<bool> m_Refill{false};
    float m_RefillFraction = 1.0f;
};

PlayableRecordPool& GetPlayableRecordPool();

// One per script class with at least one of the callbacks, in this order.
enum ScriptPlayableCallback
{
    kScriptPrepareFrame = 0,
    kScriptProcessFrame = 1,
    kScriptOnSetTime = 2,
    kScriptOnSetPlayState = 3,
    kScriptCallbackCount = 4,
};

struct ScriptCallbackRecord
{
    struct Entry
    {
        ScriptingMethodPtr method = nullptr;
        uint8_t found = 0;
    };
    Entry entries[kScriptCallbackCount];
};

class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    static DirectorManager& Get();
    // Fills the player loop's director slots and the reset callbacks.
    static void InstallHooks();

    static void AdvanceFrameGraphs();
    static void AdvanceFixedGraphs();
    // The advances with the clocks' values already read.
    void AdvanceFrameGraphsBy(float delta, float unscaledDelta);
    void AdvanceFixedGraphsBy(float fixedDelta);
    void RunPhase(int phase);

    void RegisterGraph(DirectorGraph* graph);
    void UnregisterGraph(DirectorGraph* graph);
    void RemovePlayer(DirectorPlayer* player);
    // From any thread; drained on the main thread when a phase starts.
    void QueueGraphRemoval(DirectorGraph* graph) { m_GraphRemovals.Push(graph); }
    void QueueCreated(Playable* p) { m_Created.Push(p); }
    void QueueDestroyed(Playable* p) { m_Destroyed.Push(p); }
    void ProcessPendingGraphRemovals();
    void ProcessPlayableQueues();
    // Destroys every listed playable and forgets the script classes.
    void Reset();

    // The 1-based index of the class's callback record, -1 when the class
    // has none of the four callbacks.
    int GetScriptCallbacks(ScriptingClassPtr klass);
    // Null for an index that names no record.
    const ScriptCallbackRecord* GetScriptCallbackRecord(int index) const;
    size_t GetScriptCallbackRecordCount() const { return m_CallbackRecords.size(); }

    const std::vector<Playable*>& GetPlayables() const { return m_Playables; }
    const std::vector<DirectorGraph*>& GetFrameGraphs() const { return m_FrameGraphs; }
    const std::vector<DirectorGraph*>& GetFixedGraphs() const { return m_FixedGraphs; }
    const std::vector<DirectorOutputEntry>& GetJobOutputs(int phase) const { return m_JobOutputs[phase]; }
    const std::vector<DirectorOutputEntry>& GetMainOutputs(int phase) const { return m_MainOutputs[phase]; }

    static void PrepareOutput(DirectorOutputEntry& entry);

private:
    // Takes graphs whose root is the node off every list.
    void UnbindDestroyedRoot(Playable* node);

    std::vector<DirectorOutputEntry> m_JobOutputs[kDirectorPhaseCount];
    std::vector<DirectorOutputEntry> m_MainOutputs[kDirectorPhaseCount];
    std::vector<DirectorPhaseCallbackEntry> m_Callbacks[kDirectorPhaseCount];
    std::vector<DirectorGraph*> m_FrameGraphs;
    std::vector<DirectorGraph*> m_FixedGraphs;
    std::map<ScriptingClassPtr, int> m_ScriptClasses;
    std::vector<ScriptCallbackRecord> m_CallbackRecords;
    std::vector<Playable*> m_Playables;
    DirectorItemStack m_GraphRemovals;
    DirectorItemStack m_Created;
    DirectorItemStack m_Destroyed;
};

// The director module: its initialiser fills hook slots 23 to 31.
void RegisterDirectorModule();
// DirectorPlayer (class 320), with its base chain.
void RegisterDirectorClasses();

// The scripting API's base of script playables; null while no loaded
// assembly has it.
ScriptingClassPtr GetScriptPlayableBaseClass();
