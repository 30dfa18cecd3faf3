/*
 * Runs trees of playables frame by frame. A player's Play puts a root into a graph of its own, and
 * registration copies the graph's bindings into lists kept per phase. The player loop then
 * advances the graphs' clocks and runs the phases: a phase prepares the bound trees, tells a
 * player when its tree has changed, and makes the phase's callbacks, by default ProcessFrame in
 * phase 2. The lists hold raw pointers, so registered graphs and playables are freed through
 * queues that are emptied as a phase starts.
 */
#include "Runtime/Director/Director.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// Constant-time removal that does not keep the order: taking A out of [A, B, C] leaves [C, B].
template <class T, class Pred> void RemoveSwap(std::vector<T>& v, Pred pred)
{
    for (size_t i = 0; i < v.size();)
    {
        if (pred(v[i]))
        {
            // The last element now sits at i and is still untested, so i must not move on.
            v[i] = v.back();
            v.pop_back();
        }
        else
            ++i;
    }
}

// Unpacks what ProcessFrameTraversal packed: a is the player, b the output index carried as a
// pointer value, c is null.
void ProcessCallback(const DirectorFrameData& frame, Playable* node, Playable*, void* a, void* b, void* c)
{
    node->ProcessFrame(frame, a, reinterpret_cast<intptr_t>(b), c);
}
} // namespace

// Graph

void DirectorGraph::Bind(DirectorGraph* graph, Playable* root, DirectorPlayer* player, int outputIndex,
                         ScriptingObjectPtr playerData)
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
    // Marks output 0 as held by a player rather than by another playable.
    root->SetOutputConnection(kPlayerMarker, 0);
    graph->players.push_back(player);
    // players, outputIndices, playables and hashes run in parallel, and RegisterGraph reads them
    // with one index; the early returns above come before any push, so they stay aligned. An index
    // of -1 picks the last output: 3 outputs give 2.
    graph->outputIndices.push_back(outputIndex == -1 ? root->GetOutputCount() - 1 : outputIndex);
    graph->playables.push_back(root);
    graph->frame.frameCounter = 0;
    if (graph->playerDataHandle != 0)
        ScriptingGCHandleFree(graph->playerDataHandle);
    // Pinned, so the raw pointer kept next to the handle stays valid while the collector runs.
    graph->playerDataHandle = playerData != nullptr ? ScriptingGCHandleNewPinned(playerData) : 0;
    graph->playerDataObject = playerData;
    bool scriptFree = true;
    // This first hash becomes the output's lastHash, so a tree that is unchanged by its first
    // phase is not reported as changed. scriptFree later decides whether a worker or the main
    // thread prepares the graph.
    const uint64_t hash = PrepareFrameWalk(graph->frame, root, &scriptFree);
    graph->frame.scriptFree = scriptFree;
    graph->hashes.push_back(hash);
}

// Bind first: the manager copies the bindings once, here, and a root bound later would not be
// seen.
void DirectorGraph::Register(DirectorGraph* graph)
{
    if (graph->registered)
        return;
    graph->frame.playerData = graph->playerDataObject;
    // A graph of kind 3 joins no manager list, so neither the clocks nor the phases reach it. It
    // still counts as registered, and Destroy then frees it through the queue.
    if (graph->timeKind != 3)
        DirectorManager::Get().RegisterGraph(graph);
    graph->registered = true;
}

// Only queues the removal; the manager's lists keep the graph until ProcessPendingGraphRemovals
// runs.
void DirectorGraph::Unregister(DirectorGraph* graph)
{
    if (!graph->registered)
        return;
    DirectorManager::Get().QueueGraphRemoval(graph);
    graph->registered = false;
}

void DirectorGraph::Destroy(DirectorGraph* graph)
{
    // Set before the graph is queued, because the drain deletes only graphs that carry this flag.
    graph->destroyed = true;
    if (graph->playerDataHandle != 0)
        ScriptingGCHandleFree(graph->playerDataHandle);
    graph->playerDataHandle = 0;
    graph->playerDataObject = nullptr;
    // Read before Unregister clears the flag; it tells whether the queue now owns the graph.
    const bool queued = graph->registered;
    Unregister(graph);
    // Never queued, so nobody else frees it.
    if (!queued)
        delete graph;
}

void DirectorGraph::SetTime(DirectorGraph* graph, double t)
{
    graph->frame.time = t;
    // Rounds toward zero: at a tick rate of 60, 1.99 seconds gives 119 ticks.
    graph->frame.tickCount = int64_t(double(graph->frame.tickRate) * t);
}

void DirectorGraph::AdvanceTime(DirectorGraph* graph, float dt)
{
    AdvanceTime(graph, dt, GetTimeScale());
}

// Touches nothing but the graph's own frame data, which lets graphs advance in parallel. The time
// scale is recorded for the playables, not multiplied into dt.
void DirectorGraph::AdvanceTime(DirectorGraph* graph, float dt, float timeScale)
{
    DirectorFrameData& f = graph->frame;
    // Drops the topology bit that PrepareOutput set, so it lasts until the next advance.
    f.frameFlags = 0;
    f.timeScale = timeScale;
    f.frameCounter += 1;
    // The previous values must be taken before time moves.
    f.previousTime = f.time;
    f.previousTickCount = f.tickCount;
    f.previousTickRate = f.tickRate;
    f.time += double(dt);
}

// Not a pure query: this is the frame's prepare walk over the tree, and the hash is its result.
uint64_t DirectorGraph::ComputeHash(DirectorGraph* graph, Playable* root)
{
    return PrepareFrameWalk(graph->frame, root, nullptr);
}

// Ignored once registered, since the manager chose the graph's lists by the old phase.
void DirectorGraph::SetGraphPhase(DirectorGraph* graph, int phase)
{
    if (!graph->registered && phase != graph->graphPhase)
        graph->graphPhase = phase;
}

// Changing to kind 3 takes the graph off the lists at once. For a graph not listed yet, as in
// Play, that does nothing.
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

// RemovePlayer empties the lists at once, so no later phase calls into this player. It leaves the
// graph's registered flag set, so Destroy still queues the graph and the next drain frees it.
void DirectorPlayer::MainThreadCleanup()
{
    DirectorManager::Get().RemovePlayer(this);
    if (m_Graph != nullptr)
        DirectorGraph::Destroy(m_Graph);
    m_Graph = nullptr;
    Super::MainThreadCleanup();
}

// Phase 2 is also the phase ApplyGraphPhase chooses, and RunPhase prepares outputs before its
// callbacks, so ProcessFrame sees a prepared tree.
void DirectorPlayer::GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out)
{
    out.push_back(DirectorPhaseRequest{&ProcessFrameTraversal, 2});
}

// Called from PrepareOutput, which runs on a worker for script-free graphs; an override has to
// cope with that.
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

// The order matters: kind and phase decide which lists Register uses, and Bind supplies what it
// copies. The old graph is dropped first.
void DirectorPlayer::Play(Playable* root, ScriptingObjectPtr playerData)
{
    Stop();
    m_Graph = new DirectorGraph();
    DirectorGraph::SetTimeKind(m_Graph, GetTimeKind());
    ApplyGraphPhase();
    DirectorGraph::Bind(m_Graph, root, this, -1, playerData);
    DirectorGraph::Register(m_Graph);
}

// Forgets the pointer at once, as the graph may already be deleted; calling it again does nothing.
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

// Manager

DirectorManager& DirectorManager::Get()
{
    static DirectorManager manager;
    return manager;
}

DirectorManager::DirectorManager()
{
    // The pool outlives the manager, whose reset still frees playables.
    GetPlayableRecordPool();
}

DirectorManager::~DirectorManager()
{
    // Graphs go before playables, so Reset has fewer bindings to undo.
    ProcessPendingGraphRemovals();
    Reset();
}

namespace
{
struct AdvanceJobData
{
    DirectorGraph* const* graphs;
    float delta;
    float unscaledDelta;
    float timeScale;
};

// Kinds 0 and 1 follow the scaled clock and kind 2 the unscaled one. Any other kind gets 0: its
// frame counter rises while its time stands still.
float FrameDeltaFor(const DirectorGraph& g, const AdvanceJobData& d)
{
    return g.timeKind == 0 || g.timeKind == 1 ? d.delta : g.timeKind == 2 ? d.unscaledDelta : 0.0f;
}

void AdvanceFrameGraphJob(void* data, unsigned index)
{
    const auto& d = *static_cast<const AdvanceJobData*>(data);
    DirectorGraph* g = d.graphs[index];
    DirectorGraph::AdvanceTime(g, FrameDeltaFor(*g, d), d.timeScale);
}

// The time kind is not looked at here: a graph in the fixed list moves by the fixed step whatever
// its kind.
void AdvanceFixedGraphJob(void* data, unsigned index)
{
    const auto& d = *static_cast<const AdvanceJobData*>(data);
    DirectorGraph::AdvanceTime(d.graphs[index], d.delta, d.timeScale);
}

// One job per graph on the workers; inline when there is no job queue
// (tools, tests).
void AdvanceGraphs(const std::vector<DirectorGraph*>& graphs, JobFunc job, AdvanceJobData& data)
{
    data.graphs = graphs.data();
    if (!JobQueueExists())
    {
        for (unsigned i = 0; i < graphs.size(); ++i)
            job(&data, i);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, job, &data, int(graphs.size()), nullptr);
    // The jobs read data, which lives on the caller's stack, so they must finish before this
    // returns.
    SyncFence(fence);
}

void PrepareOutputJob(void* data, unsigned)
{
    DirectorManager::PrepareOutput(*static_cast<DirectorOutputEntry*>(data));
}
} // namespace

void DirectorManager::AdvanceFrameGraphs()
{
    // Comes before the early return so that the record pool is topped up even when no graph is
    // playing.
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
    // The time manager is read here, on the calling thread; the jobs see only these copies.
    AdvanceJobData data{nullptr, delta, unscaledDelta, GetTimeScale()};
    AdvanceGraphs(m_FrameGraphs, &AdvanceFrameGraphJob, data);
}

void DirectorManager::AdvanceFixedGraphsBy(float fixedDelta)
{
    AdvanceJobData data{nullptr, fixedDelta, fixedDelta, GetTimeScale()};
    AdvanceGraphs(m_FixedGraphs, &AdvanceFixedGraphJob, data);
}

// Removals and queued playables come first, so that the walks below meet no freed graph or node.
// Then the outputs are prepared, and last the callbacks run.
void DirectorManager::RunPhase(int phase)
{
    ProcessPendingGraphRemovals();
    ProcessPlayableQueues();
    // Script-free graphs on the workers while the main thread prepares the
    // ones with script playables.
    std::vector<DirectorOutputEntry>& jobs = m_JobOutputs[phase];
    JobFence fence;
    if (!jobs.empty() && JobQueueExists())
    {
        std::vector<JobBatchEntry> batch;
        batch.reserve(jobs.size());
        // The jobs point straight into this list, so it must not grow or shrink before the fence
        // is synced.
        for (DirectorOutputEntry& e : jobs)
            batch.push_back(JobBatchEntry{&PrepareOutputJob, &e});
        ScheduleJobBatch(fence, batch.data(), int(batch.size()));
    }
    else
    {
        for (DirectorOutputEntry& e : jobs)
            PrepareOutput(e);
    }
    for (DirectorOutputEntry& e : m_MainOutputs[phase])
        PrepareOutput(e);
    // Callbacks need every tree prepared, and may change the lists the jobs point into.
    SyncFence(fence);
    // A callback may register or destroy graphs: walk a copy.
    const std::vector<DirectorPhaseCallbackEntry> callbacks = m_Callbacks[phase];
    for (const DirectorPhaseCallbackEntry& entry : callbacks)
        entry.callback(entry.bindings);
}

// Walks the tree once and compares its hash with the last one. A difference sets bit 0 before the
// player is told, so OnGraphChanged already sees it in the frame.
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

// Files the graph under its clock, its outputs under its phase, and its players' callbacks under
// the phases they ask for, which may differ from the graph's own.
void DirectorManager::RegisterGraph(DirectorGraph* graph)
{
    (graph->graphPhase == 0 ? m_FixedGraphs : m_FrameGraphs).push_back(graph);
    // Keeps the array index in 0 to 6: a phase of 9 lands in 6.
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
            // Bindings are grouped by function: two players asking for ProcessFrameTraversal in
            // phase 2 share one entry with two bindings, and it is called once for both.
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const DirectorPhaseCallbackEntry& e) { return e.callback == r.callback; });
            if (it == list.end())
            {
                list.push_back(DirectorPhaseCallbackEntry{r.callback, {}});
                // The push may have moved the storage, which makes the old iterator invalid.
                it = list.end() - 1;
            }
            it->bindings.push_back(
                DirectorBindingEntry{graph, graph->players[b], graph->outputIndices[b], graph->playables[b]});
        }
    }
}

// Neither frees the graph nor clears its registered flag; that is up to the caller. Harmless when
// the graph is on no list. A callback entry stays even with no bindings left, and is then called
// with an empty list.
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
    // Collected first, because UnregisterGraph changes the lists being searched.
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
    std::vector<void*> removals;
    m_GraphRemovals.PopAll(removals);
    for (void* item : removals)
    {
        auto* g = static_cast<DirectorGraph*>(item);
        UnregisterGraph(g);
        // A graph that was only unregistered still belongs to its owner, who may register it
        // again.
        if (g->destroyed)
            delete g;
    }
}

void DirectorManager::UnbindDestroyedRoot(Playable* node)
{
    std::vector<DirectorGraph*> found;
    for (const std::vector<DirectorGraph*>* list : {&m_FrameGraphs, &m_FixedGraphs})
        for (DirectorGraph* g : *list)
            if (std::find(g->playables.begin(), g->playables.end(), node) != g->playables.end())
                found.push_back(g);
    for (DirectorGraph* g : found)
    {
        // Nothing is left to play; the owner may still stop or destroy it.
        UnregisterGraph(g);
        // Replaced by null, not erased, so that the graph's parallel arrays keep their indices.
        std::replace(g->playables.begin(), g->playables.end(), node, static_cast<Playable*>(nullptr));
        // With the flag cleared, a later Destroy deletes the graph directly. A destroyed graph is
        // left to the removal queue, which already holds it.
        if (!g->destroyed)
            g->registered = false;
    }
}

// Lists new playables and frees those queued for destruction. A node may be queued for destruction
// only once, as every entry is deleted.
void DirectorManager::ProcessPlayableQueues()
{
    std::vector<void*> items;
    // Created nodes are listed first, so that one created and destroyed since the last drain is
    // added and then removed in the same pass.
    m_Created.PopAll(items);
    for (void* p : items)
        m_Playables.push_back(static_cast<Playable*>(p));
    items.clear();
    m_Destroyed.PopAll(items);
    if (items.empty())
        return;
    std::unordered_set<const Playable*> gone;
    for (void* item : items)
        gone.insert(static_cast<Playable*>(item));
    RemoveSwap(m_Playables, [&gone](Playable* q) { return gone.count(q) != 0; });
    // A node freed while still connected or bound must not be walked. Every
    // link into the batch goes before any of it is freed: a node of the
    // batch may still point at another one of it.
    for (Playable* q : m_Playables)
        DropLinksInto(q, gone);
    for (void* item : items)
        DetachPlayable(static_cast<Playable*>(item));
    for (void* item : items)
    {
        auto* node = static_cast<Playable*>(item);
        // Graphs must let go of the root while its address still identifies it, before the delete.
        UnbindDestroyedRoot(node);
        node->ReleaseScriptHandle();
        delete node;
    }
}

void DirectorManager::Reset()
{
    // Cleared together, because the map holds indices into the records. Indices handed out earlier
    // no longer count.
    m_ScriptClasses.clear();
    m_CallbackRecords.clear();
    // Created ones not yet listed are live too.
    ProcessPlayableQueues();
    // Queued instead of deleted here: the drain below changes m_Playables, and it cuts the links
    // among all the nodes before freeing any.
    for (Playable* p : m_Playables)
        Playable::QueueDestroy(p);
    ProcessPlayableQueues();
}

// Script callbacks

namespace
{
const char* const kScriptCallbackNames[kScriptCallbackCount] = {"PrepareFrame", "ProcessFrame", "OnSetTime",
                                                                "OnSetPlayState"};
} // namespace

ScriptingClassPtr GetScriptPlayableBaseClass()
{
    return zelkor_class_from_name(nullptr, "OrvexEngine.Experimental.Director", "Playable");
}

// Works out once per class which callbacks it overrides, and remembers the answer, -1 included,
// until Reset.
int DirectorManager::GetScriptCallbacks(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    auto known = m_ScriptClasses.find(klass);
    if (known != m_ScriptClasses.end())
        return known->second;
    // May be null; the filter below is then skipped and any method found counts.
    ScriptingClassPtr base = GetScriptPlayableBaseClass();
    // A generic instance shares the record of the class it was made from.
    ScriptingClassPtr plain = klass;
    while (plain != nullptr && plain != base && zelkor_class_is_generic(plain))
        plain = zelkor_class_get_parent(plain);
    if (plain != klass && plain != nullptr)
    {
        known = m_ScriptClasses.find(plain);
        // The answer is not stored under the instance itself, so its next call takes this walk
        // again.
        if (known != m_ScriptClasses.end())
            return known->second;
    }
    ScriptCallbackRecord record;
    bool any = false;
    for (int c = 0; c < kScriptCallbackCount; ++c)
    {
        ScriptingMethodPtr method = ScriptingFindMethod(klass, kScriptCallbackNames[c], -1);
        // The base class's own methods (and those above it) are no callbacks.
        if (method != nullptr && base != nullptr)
        {
            ScriptingClassPtr owner = zelkor_method_get_class(method);
            // Drops a method declared by the base or by one of the base's ancestors. A class that
            // overrides just ProcessFrame ends with found set in entry 1 alone.
            if (owner == base || zelkor_class_is_subclass_of(base, owner, false))
                method = nullptr;
        }
        record.entries[c].method = method;
        record.entries[c].found = method != nullptr ? 1 : 0;
        any = any || method != nullptr;
    }
    if (!any)
    {
        m_ScriptClasses[klass] = -1;
        return -1;
    }
    m_CallbackRecords.push_back(record);
    // Taken after the push, so the first record has index 1 and 0 never names one.
    const int index = int(m_CallbackRecords.size());
    m_ScriptClasses[klass] = index;
    return index;
}

// Index 1 gives element 0. The pointer lasts until another class adds a record or Reset runs,
// since either can invalidate the vector's storage.
const ScriptCallbackRecord* DirectorManager::GetScriptCallbackRecord(int index) const
{
    if (index < 1 || size_t(index) > m_CallbackRecords.size())
        return nullptr;
    return &m_CallbackRecords[size_t(index - 1)];
}

namespace
{
// A step slot takes a function without arguments, so the phase number is fixed at compile time.
template <int P> void RunPhaseHook()
{
    DirectorManager::Get().RunPhase(P);
}

void ResetDirector()
{
    DirectorManager::Get().Reset();
}

// Same reset with the signature of the unload list; the argument is not used.
void ResetDirectorAfterUnload(int)
{
    DirectorManager::Get().Reset();
}

// Two clock slots and one for each of the seven phases; a change to kDirectorPhaseCount needs a
// matching change here.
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
    // After a scene's objects were destroyed, and at every scene reset;
    // installing twice registers once.
    EngineCallbackLists& lists = EngineCallbackLists::Get();
    // Removed before it is added, so a repeated install does not reset twice per unload.
    lists.sceneUnloaded.Unregister(&ResetDirectorAfterUnload);
    lists.sceneUnloaded.Register(&ResetDirectorAfterUnload);
    lists.sceneReset.Unregister(&ResetDirector);
    lists.sceneReset.Register(&ResetDirector);
    GetPlayableRecordPool();
    Get();
}

// The director has work only in the middle of the three module callbacks.
void RegisterDirectorModule()
{
    RegisterModule(&NoModuleWork, &DirectorManager::InstallHooks, &NoModuleWork);
}

void RegisterDirectorClasses()
{
    RegisterClassInitCallbacks(DirectorPlayer::kClassID, &DirectorPlayer::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
}
