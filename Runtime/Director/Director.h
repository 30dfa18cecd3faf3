#pragma once
// The director: graphs binding root playables to players, their clocks, and
// the manager that advances them and runs the seven frame phases.
#include "Runtime/Director/Playable.h"

#include <cstdint>
#include <vector>

class DirectorPlayer;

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
    void* playerData = nullptr;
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
    void* playerDataHandle = nullptr;

    static void Bind(DirectorGraph* graph, Playable* root, DirectorPlayer* player, int outputIndex, void* playerData);
    static void Register(DirectorGraph* graph);
    static void Unregister(DirectorGraph* graph);
    static void Destroy(DirectorGraph* graph);
    static void SetTime(DirectorGraph* graph, double t);
    static void AdvanceTime(DirectorGraph* graph, float dt);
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

class DirectorPlayer
{
public:
    virtual ~DirectorPlayer();
    // Main-thread clean-up: leave every graph, then drop the own one.
    virtual void MainThreadCleanup();
    virtual void GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out);
    virtual void OnGraphChanged(DirectorFrameData& frame, Playable* root, int outputIndex);
    virtual int GetTimeKind() { return 1; }
    virtual void SetTime(double t);
    virtual double GetTime() const;
    virtual void Play(Playable* root, void* playerData);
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

// Connection records recycled per size level (4, 8, 16, 32, 64 ports).
class PlayableRecordPool
{
public:
    static constexpr int kLevels = 5;
    ~PlayableRecordPool();
    PlayableRecord* Get(int level);
    void Release(PlayableRecord* record);
    PlayableRecord* Grow(PlayableRecord* record);
    void Refill();
    int GetFreeCount(int level) const { return int(m_Free[level].size()); }
    int GetInUse(int level) const { return m_InUse[level]; }

private:
    static PlayableRecord* Allocate(int level);
    static void FreeRecord(PlayableRecord* record);
    std::vector<PlayableRecord*> m_Free[kLevels];
    int m_Allocated[kLevels] = {};
    int m_InUse[kLevels] = {};
    bool m_Refill = false;
    float m_RefillFraction = 1.0f;
};

PlayableRecordPool& GetPlayableRecordPool();

class DirectorManager
{
public:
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
    void QueueGraphRemoval(DirectorGraph* graph) { m_GraphRemovals.push_back(graph); }
    void QueueCreated(Playable* p) { m_Created.push_back(p); }
    void QueueDestroyed(Playable* p) { m_Destroyed.push_back(p); }
    void ProcessPendingGraphRemovals();
    void ProcessPlayableQueues();
    void Reset();

    const std::vector<Playable*>& GetPlayables() const { return m_Playables; }
    const std::vector<DirectorGraph*>& GetFrameGraphs() const { return m_FrameGraphs; }
    const std::vector<DirectorGraph*>& GetFixedGraphs() const { return m_FixedGraphs; }
    const std::vector<DirectorOutputEntry>& GetJobOutputs(int phase) const { return m_JobOutputs[phase]; }
    const std::vector<DirectorOutputEntry>& GetMainOutputs(int phase) const { return m_MainOutputs[phase]; }

private:
    void PrepareOutput(DirectorOutputEntry& entry);

    std::vector<DirectorOutputEntry> m_JobOutputs[kDirectorPhaseCount];
    std::vector<DirectorOutputEntry> m_MainOutputs[kDirectorPhaseCount];
    std::vector<DirectorPhaseCallbackEntry> m_Callbacks[kDirectorPhaseCount];
    std::vector<DirectorGraph*> m_FrameGraphs;
    std::vector<DirectorGraph*> m_FixedGraphs;
    std::vector<Playable*> m_Playables;
    std::vector<DirectorGraph*> m_GraphRemovals;
    std::vector<Playable*> m_Created;
    std::vector<Playable*> m_Destroyed;
};

// The director module: its initialiser fills hook slots 23 to 31.
void RegisterDirectorModule();
