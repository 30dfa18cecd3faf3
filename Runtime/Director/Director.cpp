#include "Runtime/Director/Director.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <new>

namespace
{
template <class T, class Pred> void RemoveSwap(std::vector<T>& v, Pred pred)
{
    for (size_t i = 0; i < v.size();)
    {
        if (pred(v[i]))
        {
            v[i] = v.back();
            v.pop_back();
        }
        else
            ++i;
    }
}

void ProcessCallback(const DirectorFrameData& frame, Playable* node, Playable*, void* a, void* b, void* c)
{
    node->ProcessFrame(frame, a, reinterpret_cast<intptr_t>(b), c);
}
} // namespace

// Graph

void DirectorGraph::Bind(DirectorGraph* graph, Playable* root, DirectorPlayer* player, int outputIndex,
                         void* playerData)
{
    if (root == nullptr)
    {
        LogError("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        LogError("The player you are trying to bind is null.");
        return;
    }
    root->SetOutputConnection(kPlayerMarker, 0);
    graph->players.push_back(player);
    graph->outputIndices.push_back(outputIndex == -1 ? root->GetOutputCount() - 1 : outputIndex);
    graph->playables.push_back(root);
    graph->frame.frameCounter = 0;
    graph->playerDataHandle = playerData;
    bool scriptFree = true;
    const uint64_t hash = PrepareFrameWalk(graph->frame, root, &scriptFree);
    graph->frame.scriptFree = scriptFree;
    graph->hashes.push_back(hash);
}

void DirectorGraph::Register(DirectorGraph* graph)
{
    if (graph->registered)
        return;
    graph->frame.playerData = graph->playerDataHandle;
    if (graph->timeKind != 3)
        DirectorManager::Get().RegisterGraph(graph);
    graph->registered = true;
}

void DirectorGraph::Unregister(DirectorGraph* graph)
{
    if (!graph->registered)
        return;
    DirectorManager::Get().QueueGraphRemoval(graph);
    graph->registered = false;
}

void DirectorGraph::Destroy(DirectorGraph* graph)
{
    graph->destroyed = true;
    graph->playerDataHandle = nullptr;
    const bool queued = graph->registered;
    Unregister(graph);
    // Never queued, so nobody else frees it.
    if (!queued)
        delete graph;
}

void DirectorGraph::SetTime(DirectorGraph* graph, double t)
{
    graph->frame.time = t;
    graph->frame.tickCount = int64_t(double(graph->frame.tickRate) * t);
}

void DirectorGraph::AdvanceTime(DirectorGraph* graph, float dt)
{
    DirectorFrameData& f = graph->frame;
    f.frameFlags = 0;
    f.timeScale = GetTimeScale();
    f.frameCounter += 1;
    f.previousTime = f.time;
    f.previousTickCount = f.tickCount;
    f.previousTickRate = f.tickRate;
    f.time += double(dt);
}

uint64_t DirectorGraph::ComputeHash(DirectorGraph* graph, Playable* root)
{
    return PrepareFrameWalk(graph->frame, root, nullptr);
}

void DirectorGraph::SetGraphPhase(DirectorGraph* graph, int phase)
{
    if (!graph->registered && phase != graph->graphPhase)
        graph->graphPhase = phase;
}

void DirectorGraph::SetTimeKind(DirectorGraph* graph, int kind)
{
    if (kind == 3)
        DirectorManager::Get().UnregisterGraph(graph);
    graph->timeKind = kind;
}

void ProcessFrameTraversal(const std::vector<DirectorBindingEntry>& entries)
{
    PlayableWalk walk;
    walk.callback = &ProcessCallback;
    for (const DirectorBindingEntry& e : entries)
        TraversePlayables(walk, e.graph->frame, e.root, nullptr, e.player,
                          reinterpret_cast<void*>(intptr_t(e.outputIndex)), nullptr, 1.0f);
}

// Player

DirectorPlayer::~DirectorPlayer() = default;

void DirectorPlayer::MainThreadCleanup()
{
    DirectorManager::Get().RemovePlayer(this);
    if (m_Graph != nullptr)
        DirectorGraph::Destroy(m_Graph);
    m_Graph = nullptr;
}

void DirectorPlayer::GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out)
{
    out.push_back(DirectorPhaseRequest{&ProcessFrameTraversal, 2});
}

void DirectorPlayer::OnGraphChanged(DirectorFrameData&, Playable*, int) {}

void DirectorPlayer::SetTime(double t)
{
    if (m_Graph != nullptr)
        DirectorGraph::SetTime(m_Graph, t);
}

double DirectorPlayer::GetTime() const
{
    return m_Graph != nullptr ? m_Graph->frame.time : 0.0;
}

void DirectorPlayer::Play(Playable* root, void* playerData)
{
    Stop();
    m_Graph = new DirectorGraph();
    DirectorGraph::SetTimeKind(m_Graph, GetTimeKind());
    ApplyGraphPhase();
    DirectorGraph::Bind(m_Graph, root, this, -1, playerData);
    DirectorGraph::Register(m_Graph);
}

void DirectorPlayer::Stop()
{
    if (m_Graph != nullptr)
    {
        DirectorGraph::Destroy(m_Graph);
        m_Graph = nullptr;
    }
}

void DirectorPlayer::ApplyGraphPhase()
{
    if (m_Graph != nullptr)
        DirectorGraph::SetGraphPhase(m_Graph, 2);
}

// Record pool

PlayableRecordPool::~PlayableRecordPool()
{
    for (std::vector<PlayableRecord*>& free : m_Free)
        for (PlayableRecord* r : free)
            FreeRecord(r);
}

void PlayableRecordPool::FreeRecord(PlayableRecord* record)
{
    record->~PlayableRecord();
    ::operator delete(static_cast<void*>(record));
}

PlayableRecord* PlayableRecordPool::Allocate(int level)
{
    // The record and both port arrays in one block.
    const size_t capacity = size_t(4) << level;
    const size_t bytes = sizeof(PlayableRecord) + capacity * (sizeof(PlayableInput) + sizeof(PlayableOutput));
    void* block = ::operator new(bytes);
    PlayableRecord* r = new (block) PlayableRecord();
    auto* inputs = reinterpret_cast<PlayableInput*>(r + 1);
    auto* outputs = reinterpret_cast<PlayableOutput*>(inputs + capacity);
    r->inputs.Attach(inputs, capacity);
    r->outputs.Attach(outputs, capacity);
    r->level = level;
    return r;
}

PlayableRecord* PlayableRecordPool::Get(int level)
{
    PlayableRecord* r;
    if (m_Free[level].empty())
    {
        r = Allocate(level);
        ++m_Allocated[level];
        m_Refill = true;
    }
    else
    {
        r = m_Free[level].back();
        m_Free[level].pop_back();
    }
    ++m_InUse[level];
    r->inputs.clear();
    r->outputs.clear();
    return r;
}

void PlayableRecordPool::Release(PlayableRecord* record)
{
    if (record == nullptr)
        return;
    --m_InUse[record->level];
    m_Free[record->level].push_back(record);
}

PlayableRecord* PlayableRecordPool::Grow(PlayableRecord* record)
{
    if (record->level >= kLevels - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableRecord* grown = Get(record->level + 1);
    grown->inputs.CopyFrom(record->inputs);
    grown->outputs.CopyFrom(record->outputs);
    Release(record);
    return grown;
}

void PlayableRecordPool::Refill()
{
    if (!m_Refill)
        return;
    for (int level = 0; level < kLevels; ++level)
    {
        if (m_Allocated[level] == 0 || !m_Free[level].empty())
            continue;
        const int count = int(m_RefillFraction * float(m_Allocated[level]));
        for (int i = 0; i < count; ++i)
            m_Free[level].push_back(Allocate(level));
        m_Allocated[level] += count;
    }
    m_Refill = false;
}

PlayableRecordPool& GetPlayableRecordPool()
{
    static PlayableRecordPool pool;
    return pool;
}

// Manager

DirectorManager& DirectorManager::Get()
{
    static DirectorManager manager;
    return manager;
}

DirectorManager::~DirectorManager()
{
    ProcessPendingGraphRemovals();
    Reset();
}

void DirectorManager::AdvanceFrameGraphs()
{
    GetPlayableRecordPool().Refill();
    if (Get().m_FrameGraphs.empty())
        return;
    Get().AdvanceFrameGraphsBy(GetDeltaTime(), float(GetUnscaledDeltaTime()));
}

void DirectorManager::AdvanceFixedGraphs()
{
    if (Get().m_FixedGraphs.empty())
        return;
    Get().AdvanceFixedGraphsBy(GetFixedDeltaTime());
}

void DirectorManager::AdvanceFrameGraphsBy(float delta, float unscaledDelta)
{
    for (DirectorGraph* g : m_FrameGraphs)
    {
        const float d = g->timeKind == 0 || g->timeKind == 1 ? delta : g->timeKind == 2 ? unscaledDelta : 0.0f;
        DirectorGraph::AdvanceTime(g, d);
    }
}

void DirectorManager::AdvanceFixedGraphsBy(float fixedDelta)
{
    for (DirectorGraph* g : m_FixedGraphs)
        DirectorGraph::AdvanceTime(g, fixedDelta);
}

void DirectorManager::RunPhase(int phase)
{
    ProcessPendingGraphRemovals();
    ProcessPlayableQueues();
    for (DirectorOutputEntry& e : m_JobOutputs[phase])
        PrepareOutput(e);
    for (DirectorOutputEntry& e : m_MainOutputs[phase])
        PrepareOutput(e);
    // A callback may register or destroy graphs: walk a copy.
    const std::vector<DirectorPhaseCallbackEntry> callbacks = m_Callbacks[phase];
    for (const DirectorPhaseCallbackEntry& entry : callbacks)
        entry.callback(entry.bindings);
}

void DirectorManager::PrepareOutput(DirectorOutputEntry& entry)
{
    const uint64_t hash = DirectorGraph::ComputeHash(entry.graph, entry.root);
    if (hash != entry.lastHash)
    {
        entry.graph->frame.frameFlags |= 1u;
        entry.player->OnGraphChanged(entry.graph->frame, entry.root, entry.outputIndex);
        entry.lastHash = hash;
    }
}

void DirectorManager::RegisterGraph(DirectorGraph* graph)
{
    (graph->graphPhase == 0 ? m_FixedGraphs : m_FrameGraphs).push_back(graph);
    const int phase = std::clamp(graph->graphPhase, 0, kDirectorPhaseCount - 1);
    for (size_t b = 0; b < graph->players.size(); ++b)
    {
        DirectorOutputEntry out{graph, graph->players[b], graph->outputIndices[b], graph->playables[b],
                                graph->hashes[b]};
        (graph->frame.scriptFree ? m_JobOutputs[phase] : m_MainOutputs[phase]).push_back(out);
        std::vector<DirectorPhaseRequest> requests;
        graph->players[b]->GetPhaseCallbacks(requests);
        for (const DirectorPhaseRequest& r : requests)
        {
            if (r.phase < 0 || r.phase >= kDirectorPhaseCount)
                continue;
            std::vector<DirectorPhaseCallbackEntry>& list = m_Callbacks[r.phase];
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const DirectorPhaseCallbackEntry& e) { return e.callback == r.callback; });
            if (it == list.end())
            {
                list.push_back(DirectorPhaseCallbackEntry{r.callback, {}});
                it = list.end() - 1;
            }
            it->bindings.push_back(
                DirectorBindingEntry{graph, graph->players[b], graph->outputIndices[b], graph->playables[b]});
        }
    }
}

void DirectorManager::UnregisterGraph(DirectorGraph* graph)
{
    auto same = [graph](DirectorGraph* g) { return g == graph; };
    RemoveSwap(m_FrameGraphs, same);
    RemoveSwap(m_FixedGraphs, same);
    // Every phase, not just the graph's own: a freed graph leaves no entry behind.
    for (int p = 0; p < kDirectorPhaseCount; ++p)
    {
        RemoveSwap(m_JobOutputs[p], [graph](const DirectorOutputEntry& e) { return e.graph == graph; });
        RemoveSwap(m_MainOutputs[p], [graph](const DirectorOutputEntry& e) { return e.graph == graph; });
        for (DirectorPhaseCallbackEntry& entry : m_Callbacks[p])
            RemoveSwap(entry.bindings, [graph](const DirectorBindingEntry& e) { return e.graph == graph; });
    }
}

void DirectorManager::RemovePlayer(DirectorPlayer* player)
{
    std::vector<DirectorGraph*> found;
    for (const std::vector<DirectorGraph*>* list : {&m_FrameGraphs, &m_FixedGraphs})
        for (DirectorGraph* g : *list)
            if (std::find(g->players.begin(), g->players.end(), player) != g->players.end())
                found.push_back(g);
    for (DirectorGraph* g : found)
        UnregisterGraph(g);
}

void DirectorManager::ProcessPendingGraphRemovals()
{
    std::vector<DirectorGraph*> removals;
    removals.swap(m_GraphRemovals);
    for (DirectorGraph* g : removals)
    {
        UnregisterGraph(g);
        if (g->destroyed)
            delete g;
    }
}

void DirectorManager::ProcessPlayableQueues()
{
    for (Playable* p : m_Created)
        m_Playables.push_back(p);
    m_Created.clear();
    std::vector<Playable*> destroyed;
    destroyed.swap(m_Destroyed);
    for (Playable* p : destroyed)
    {
        RemoveSwap(m_Playables, [p](Playable* q) { return q == p; });
        p->ReleaseScriptHandle();
        delete p;
    }
}

void DirectorManager::Reset()
{
    ProcessPlayableQueues();
    for (Playable* p : m_Playables)
        Playable::QueueDestroy(p);
    ProcessPlayableQueues();
}

namespace
{
template <int P> void RunPhaseHook()
{
    DirectorManager::Get().RunPhase(P);
}

void FillDirectorHookSlots()
{
    PlayerStepTable& steps = GetPlayerSteps();
    const char* owner = "orvex_director";
    steps.Fill(PlayerStep::kDirectorAdvanceFrame, &DirectorManager::AdvanceFrameGraphs, owner);
    steps.Fill(PlayerStep::kDirectorAdvanceFixed, &DirectorManager::AdvanceFixedGraphs, owner);
    steps.Fill(PlayerStep::kDirectorPhase0, &RunPhaseHook<0>, owner);
    steps.Fill(PlayerStep::kDirectorPhase1, &RunPhaseHook<1>, owner);
    steps.Fill(PlayerStep::kDirectorPhase2, &RunPhaseHook<2>, owner);
    steps.Fill(PlayerStep::kDirectorPhase3, &RunPhaseHook<3>, owner);
    steps.Fill(PlayerStep::kDirectorPhase4, &RunPhaseHook<4>, owner);
    steps.Fill(PlayerStep::kDirectorPhase5, &RunPhaseHook<5>, owner);
    steps.Fill(PlayerStep::kDirectorPhase6, &RunPhaseHook<6>, owner);
}

void NoModuleWork() {}
} // namespace

void DirectorManager::InstallHooks()
{
    FillDirectorHookSlots();
}

void RegisterDirectorModule()
{
    RegisterModule(&NoModuleWork, &DirectorManager::InstallHooks, &NoModuleWork);
}
