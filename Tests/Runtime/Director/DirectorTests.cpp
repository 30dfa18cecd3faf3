/*
 * These tests build small trees of Playable nodes, bind them to players through graphs, and drive
 * the DirectorManager singleton by hand. Connect writes a source's output and a target's input,
 * and PrepareFrameWalk then follows the inputs from a root, prepares nodes and returns a hash of
 * the shape. Play binds a root and walks it once, AdvanceFrameGraphsBy and AdvanceFixedGraphsBy
 * move the clocks, and RunPhase prepares, processes and calls back. Much of what is checked is
 * timing: created and destroyed nodes, and graphs stopped inside a callback, are settled when a
 * later phase starts or at Reset.
 */
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace directortest;

// Keeps its contents from one test to the next, so the tests walking with it compare hashes or
// call counts taken within a single test.
DirectorFrameData g_Frame;
} // namespace

TEST_F(DirectorTest, NewNodeHasOneOpenOutputAndNoInputs)
{
    Playable node;
    EXPECT_EQ(node.GetInputCount(), 0);
    ASSERT_EQ(node.GetOutputCount(), 1);
    EXPECT_EQ(node.GetOutput(0).target, nullptr);
    EXPECT_EQ(node.GetPlayState(), 1);
    EXPECT_TRUE(node.IsScriptFree());
}

TEST_F(DirectorTest, AppendingPastCapacityMovesToLargerRecordWithPortsIntact)
{
    Playable parent;
    std::vector<Playable*> children;
    // Input index -1 appends. Each weight is written right after its append, so weights set early
    // must survive the later moves to larger records; input 7, for example, must still read 7.5
    // after twenty appends.
    for (int i = 0; i < 20; ++i)
    {
        children.push_back(new Playable());
        ASSERT_TRUE(Playable::Connect(children.back(), &parent, 0, -1));
        Playable::SetInputWeight(&parent, i, 0.5f + float(i));
    }
    EXPECT_EQ(parent.GetRecord()->level, 3);
    ASSERT_EQ(parent.GetInputCount(), 20);
    // Both directions are checked, because moving the parent's record must neither reorder its
    // inputs nor disturb the children's outputs, which point at the node and not at the record.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(parent.GetInput(i).source, children[size_t(i)]);
        EXPECT_FLOAT_EQ(Playable::GetInputWeight(&parent, i), 0.5f + float(i));
        EXPECT_EQ(children[size_t(i)]->GetOutput(0).target, &parent);
    }
    for (Playable* c : children)
        delete c;
}

TEST_F(DirectorTest, InputReplacementRefusesThePlayerMarker)
{
    Playable parent, a, b;
    ASSERT_TRUE(parent.SetInputConnection(kPlayerMarker, -1));
    ASSERT_TRUE(parent.SetInputConnection(&a, -1));
    // Input 0 holds the marker and cannot be overwritten, while input 1 holds an ordinary node and
    // can be replaced in place.
    EXPECT_FALSE(parent.SetInputConnection(&b, 0));
    EXPECT_EQ(parent.GetInput(0).source, kPlayerMarker);
    EXPECT_TRUE(parent.SetInputConnection(&b, 1));
    EXPECT_EQ(parent.GetInput(1).source, &b);
    // With two inputs the replaceable indices are 0 and 1. Index 2 is one past the end and does
    // not append, since appending is asked for with -1; other negative values such as -2 are
    // refused as well.
    EXPECT_FALSE(parent.SetInputConnection(&b, 2));
    EXPECT_FALSE(parent.SetInputConnection(&b, -2));
}

TEST_F(DirectorTest, ConnectionErrorsAreLogged)
{
    MessageLog log;
    Playable a, b, c;
    ASSERT_TRUE(Playable::Connect(&a, &b, 0, -1));
    // Output 0 of a already leads to b, so this call fails on the output side. The input side has
    // been written by then and is not rolled back, so a false result does not mean that nothing
    // changed.
    EXPECT_FALSE(Playable::Connect(&a, &c, 0, -1));
    EXPECT_TRUE(log.Contains("Cannot connect output 0, it is already connected, the tree topology will be invalid. "
                             "Disconnect it first"));
    // The target's input keeps the source, as the message warns.
    EXPECT_EQ(c.GetInputCount(), 1);

    EXPECT_FALSE(a.SetOutputConnection(&c, 3));
    EXPECT_FALSE(a.SetOutputConnection(&c, -5));
    EXPECT_TRUE(log.Contains("attempting to explicitely set an output connection to a non-existing port"));

    // b has one input, so index 4 is rejected with the index in the message, and the valid
    // connection at input 0 stays.
    Playable::DisconnectInput(&b, 4);
    EXPECT_TRUE(log.Contains("Attempt to disconnect invalid input (4)"));
    EXPECT_EQ(b.GetInput(0).source, &a);

    // A weight read from a port that does not exist gives -1. That value stays distinguishable
    // because a negative weight is not kept: after writing -2 the input reads 1.
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(&b, 1), -1.0f);
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(&b, -1), -1.0f);
    Playable::SetInputWeight(&b, 0, -2.0f);
    EXPECT_FLOAT_EQ(Playable::GetInputWeight(&b, 0), 1.0f);
}

TEST_F(DirectorTest, AConnectionClosingALoopIsRefused)
{
    MessageLog log;
    Playable a, b, c;
    ASSERT_TRUE(Playable::Connect(&a, &b, 0, -1));
    ASSERT_TRUE(Playable::Connect(&b, &c, 0, -1));
    // The chain is a into b into c, so feeding c back into a would make a its own indirect source.
    // Connecting a to itself is the shortest such loop.
    EXPECT_FALSE(Playable::Connect(&c, &a, 0, -1)) << "c already takes a through b";
    EXPECT_FALSE(Playable::Connect(&a, &a, 0, -1));
    EXPECT_TRUE(log.Contains("the connection would close a loop"));
    // Unlike the occupied-output case, this refusal comes before any port is written, so a has not
    // gained an input.
    EXPECT_EQ(a.GetInputCount(), 0);
    // The walk over the refused shape ends.
    DirectorFrameData frame{};
    // The returned hash is of no interest here; the check is that the call comes back at all.
    PrepareFrameWalk(frame, &c, nullptr);
}

TEST_F(DirectorTest, DisconnectFreesBothEnds)
{
    Playable a, b;
    ASSERT_TRUE(Playable::Connect(&a, &b, 0, -1));
    Playable::SetInputWeight(&b, 0, 0.25f);
    Playable::DisconnectInput(&b, 0);
    // Disconnecting empties the port but does not remove it: the input keeps its index and its
    // weight of 0.25, so the indices of other inputs would not shift.
    EXPECT_EQ(b.GetInput(0).source, nullptr);
    EXPECT_FLOAT_EQ(b.GetInput(0).weight, 0.25f);
    EXPECT_EQ(a.GetOutput(0).target, nullptr);
    // A freed output can be connected again, as can one bound to a player.
    EXPECT_TRUE(a.SetOutputConnection(kPlayerMarker, 0));
    // Naming input 0 reuses the emptied port instead of appending a second one.
    EXPECT_TRUE(Playable::Connect(&a, &b, 0, 0));
}

TEST_F(DirectorTest, WalkHashIsStableAndFollowsInputOrder)
{
    Playable root, a, b;
    ASSERT_TRUE(Playable::Connect(&a, &root, 0, -1));
    ASSERT_TRUE(Playable::Connect(&b, &root, 0, -1));
    const uint64_t first = PrepareFrameWalk(g_Frame, &root, nullptr);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(PrepareFrameWalk(g_Frame, &root, nullptr), first);
    // Swaps the two sources in place. The root has the same two nodes as before, so a different
    // hash can come only from their order.
    ASSERT_TRUE(root.SetInputConnection(&b, 0));
    ASSERT_TRUE(root.SetInputConnection(&a, 1));
    EXPECT_NE(PrepareFrameWalk(g_Frame, &root, nullptr), first);
}

TEST_F(DirectorTest, ZeroWeightInputIsHashedButNotPrepared)
{
    CountingPlayable root, child, grandchild;
    ASSERT_TRUE(Playable::Connect(&child, &root, 0, -1));
    ASSERT_TRUE(Playable::Connect(&grandchild, &child, 0, -1));
    const uint64_t weighted = PrepareFrameWalk(g_Frame, &root, nullptr);
    EXPECT_EQ(child.prepared, 1);
    EXPECT_EQ(grandchild.prepared, 1);

    Playable::SetInputWeight(&root, 0, 0.0f);
    // The hash describes the shape and not the weights, so setting a weight to zero must not look
    // like a topology change. The walk still passes through the child to hash it but skips the
    // prepare calls, which leaves child and grandchild at 1 while the root goes to 2.
    EXPECT_EQ(PrepareFrameWalk(g_Frame, &root, nullptr), weighted);
    EXPECT_EQ(root.prepared, 2);
    EXPECT_EQ(child.prepared, 1);
    EXPECT_EQ(grandchild.prepared, 1);

    // A paused node below a zero weight is not walked at all.
    child.SetPlayState(0);
    // Setting the play state of the child also reaches the nodes feeding it.
    EXPECT_EQ(grandchild.GetPlayState(), 0);
    EXPECT_NE(PrepareFrameWalk(g_Frame, &root, nullptr), weighted);
}

TEST_F(DirectorTest, HooksFillTheDirectorSlots)
{
    DirectorManager::InstallHooks();
    const PlayerStep steps[] = {
        PlayerStep::kDirectorAdvanceFrame, PlayerStep::kDirectorAdvanceFixed, PlayerStep::kDirectorPhase0,
        PlayerStep::kDirectorPhase1,       PlayerStep::kDirectorPhase2,       PlayerStep::kDirectorPhase3,
        PlayerStep::kDirectorPhase4,       PlayerStep::kDirectorPhase5,       PlayerStep::kDirectorPhase6};
    for (PlayerStep step : steps)
    {
        // Each slot needs a function and also the name of the module that filled it, for the two
        // clock steps as well as for phases 0 to 6.
        EXPECT_NE(GetPlayerSteps().Get(step), nullptr);
        EXPECT_STREQ(GetPlayerSteps().GetFilledBy(step), "orvex_director");
    }
}

TEST_F(DirectorTest, FixedPhaseGraphAdvancesOnlyWithTheFixedClock)
{
    CountingPlayable root;
    TestPlayer& player = NewPlayer();
    // Has to be set before Play, because the graph takes its phase from the player when it is
    // bound. Phase 0 puts it in the fixed list instead of the frame list.
    player.graphPhase = 0;
    player.Play(&root, nullptr);
    DirectorManager& m = DirectorManager::Get();
    ASSERT_EQ(player.GetGraph()->graphPhase, 0);
    EXPECT_EQ(m.GetFixedGraphs().size(), 1u);
    EXPECT_TRUE(m.GetFrameGraphs().empty());
    m.AdvanceFrameGraphsBy(0.5f, 0.5f);
    m.AdvanceFixedGraphsBy(0.02f);
    m.AdvanceFixedGraphsBy(0.02f);
    // Two fixed steps of 0.02 give 0.04, and the 0.5 from the frame clock must not appear. The
    // comparison has a tolerance because 0.02f is not exact once widened to double.
    EXPECT_NEAR(player.GetTime(), 0.04, 1e-6);
    EXPECT_EQ(player.GetGraph()->frame.frameCounter, 2);
    // The graph's own phase prepares it.
    m.RunPhase(0);
    // One prepare comes from the walk done by Play and one from this phase; advancing the clock
    // prepares nothing.
    EXPECT_EQ(root.prepared, 2);
}

TEST_F(DirectorTest, TimeKindsPickTheirClock)
{
    CountingPlayable r0, r2, r3;
    TestPlayer& scaled = NewPlayer();
    TestPlayer& unscaled = NewPlayer();
    TestPlayer& manual = NewPlayer();
    unscaled.timeKind = 2;
    manual.timeKind = 3;
    scaled.Play(&r0, nullptr);
    unscaled.Play(&r2, nullptr);
    manual.Play(&r3, nullptr);
    DirectorManager& m = DirectorManager::Get();
    // Time scale 0: the scaled delta is 0, the unscaled one is not.
    m.AdvanceFrameGraphsBy(0.0f, 0.25f);
    EXPECT_DOUBLE_EQ(scaled.GetTime(), 0.0);
    EXPECT_DOUBLE_EQ(unscaled.GetTime(), 0.25);
    EXPECT_TRUE(manual.GetGraph()->registered);
    EXPECT_DOUBLE_EQ(manual.GetTime(), 0.0);
    // The manual graph counts as registered yet is in no frame list, which is why neither the
    // clock nor the phase reaches it.
    EXPECT_EQ(m.GetFrameGraphs().size(), 2u);
    m.RunPhase(2);
    EXPECT_EQ(r3.prepared, 1); // only the bind's walk
    EXPECT_EQ(r3.processed, 0);
    // A delta of 0 does not stop processing: the scaled graph stands still in time but its nodes
    // still run.
    EXPECT_EQ(r0.processed, 1);
}

TEST_F(DirectorTest, GraphChangedRunsOnceAfterATopologyChange)
{
    CountingPlayable root, a;
    TestPlayer& player = NewPlayer();
    player.Play(&root, nullptr);
    DirectorManager& m = DirectorManager::Get();
    m.RunPhase(2);
    // The walk made by Play has already recorded this shape, so the first phase finds nothing new.
    EXPECT_EQ(player.changes, 0);
    ASSERT_TRUE(Playable::Connect(&a, &root, 0, -1));
    m.RunPhase(2);
    // Connecting a changes the hash, the next phase notices it and notifies the player once. Later
    // phases compare against the new hash, so the count stays at 1.
    EXPECT_EQ(player.changes, 1);
    EXPECT_EQ(player.GetGraph()->frame.frameFlags & 1u, 1u);
    m.RunPhase(2);
    m.RunPhase(3);
    EXPECT_EQ(player.changes, 1);
    EXPECT_EQ(a.processed, 2); // ProcessFrame runs in phase 2 only
}

namespace
{
// The phase callback is a plain function pointer without a context argument, so the player to stop
// and the run count are passed through globals.
TestPlayer* g_StopInCallback = nullptr;
int g_CallbackRuns = 0;
void StopPlayerCallback(const std::vector<DirectorBindingEntry>& entries)
{
    ++g_CallbackRuns;
    // Entries handed to a callback must refer to live graphs, even in the run after one of them
    // was stopped.
    for (const DirectorBindingEntry& e : entries)
        EXPECT_FALSE(e.graph->destroyed);
    if (g_StopInCallback != nullptr)
        g_StopInCallback->Stop();
}

} // namespace

TEST_F(DirectorTest, GraphDestroyedInItsPhaseCallbackLeavesEveryList)
{
    CountingPlayable root;
    TestPlayer& player = NewPlayer();
    player.phases = {DirectorPhaseRequest{&StopPlayerCallback, 5}};
    player.Play(&root, nullptr);
    // Saved now because the player forgets its graph on Stop, and the later check needs the
    // address.
    DirectorGraph* graph = player.GetGraph();
    DirectorManager& m = DirectorManager::Get();
    g_StopInCallback = &player;
    g_CallbackRuns = 0;
    m.RunPhase(5);
    // Cleared so that the second run of the callback only counts and does not stop the player
    // again.
    g_StopInCallback = nullptr;
    EXPECT_EQ(g_CallbackRuns, 1);
    EXPECT_EQ(player.GetGraph(), nullptr);
    // Still listed (and allocated) until the next phase starts.
    EXPECT_EQ(m.GetFrameGraphs().size(), 1u);
    EXPECT_EQ(m.GetFrameGraphs()[0], graph);
    // The stopped graph is freed as this phase starts, so the saved pointer must not be used from
    // here on.
    m.RunPhase(5);
    EXPECT_EQ(g_CallbackRuns, 2); // the entry stays, its binding list is empty
    EXPECT_TRUE(m.GetFrameGraphs().empty());
    for (int p = 0; p < kDirectorPhaseCount; ++p)
    {
        EXPECT_TRUE(m.GetJobOutputs(p).empty());
        EXPECT_TRUE(m.GetMainOutputs(p).empty());
    }
}

TEST_F(DirectorTest, ResetDestroysEveryPlayableBoundOnesToo)
{
    int destroyed = 0;
    TestPlayer& player = NewPlayer();
    auto* root = new CountingPlayable();
    auto* child = new CountingPlayable();
    root->destroyed = &destroyed;
    child->destroyed = &destroyed;
    ASSERT_TRUE(Playable::Connect(child, root, 0, -1));
    DirectorManager& m = DirectorManager::Get();
    // Queueing hands the nodes to the manager, which is why the test never deletes them. They
    // enter its list when a phase drains the queue.
    m.QueueCreated(root);
    m.QueueCreated(child);
    player.Play(root, nullptr);
    m.RunPhase(2);
    EXPECT_EQ(m.GetPlayables().size(), 2u);

    // Still bound and playing: the graph leaves every list with its root.
    m.Reset();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(m.GetPlayables().empty());
    EXPECT_TRUE(m.GetFrameGraphs().empty());
    EXPECT_TRUE(m.GetJobOutputs(2).empty());
    // The player still owns a graph object, now unregistered and without its root. Advancing,
    // running a phase and stopping must all cope with that state.
    ASSERT_NE(player.GetGraph(), nullptr);
    EXPECT_FALSE(player.GetGraph()->registered);
    m.AdvanceFrameGraphsBy(0.1f, 0.1f);
    m.RunPhase(2);
    player.Stop();
}

TEST_F(DirectorTest, ADestroyedNodeLeavesItsNeighboursPorts)
{
    Playable parent, grandchild;
    auto* node = new Playable();
    ASSERT_TRUE(Playable::Connect(node, &parent, 0, -1));
    ASSERT_TRUE(Playable::Connect(&grandchild, node, 0, -1));
    Playable::QueueDestroy(node);
    // Still whole until the next phase.
    EXPECT_EQ(parent.GetInput(0).source, node);
    DirectorManager::Get().RunPhase(3);
    EXPECT_EQ(parent.GetInput(0).source, nullptr);
    EXPECT_EQ(grandchild.GetOutput(0).target, nullptr);
    // The parent's single input is now empty, so the walk meets no source and returns 0; the root
    // itself adds nothing to the hash.
    EXPECT_EQ(PrepareFrameWalk(g_Frame, &parent, nullptr), 0u);
}

TEST_F(DirectorTest, ADestroyedNodeIsDroppedFromASourceItNoLongerLists)
{
    // An input replaced in place leaves the old source's output as it was.
    DirectorManager& m = DirectorManager::Get();
    auto* source = new Playable();
    auto* node = new Playable();
    m.QueueCreated(source);
    m.QueueCreated(node);
    ASSERT_TRUE(Playable::Connect(source, node, 0, -1));
    // Writes null over input 0 and leaves the source's output alone, so the link is now one-sided.
    // DisconnectInput would have cleared both ends.
    ASSERT_TRUE(Playable::Connect(nullptr, node, 0, 0));
    EXPECT_EQ(source->GetOutput(0).target, node);
    Playable::QueueDestroy(node);
    m.RunPhase(3);
    EXPECT_EQ(source->GetOutput(0).target, nullptr);
    // Its own destruction then reaches no freed node.
    Playable::QueueDestroy(source);
    m.RunPhase(3);
    EXPECT_TRUE(m.GetPlayables().empty());
}

TEST_F(DirectorTest, TheSceneCallbacksResetTheDirector)
{
    // Installing a second time must be harmless: each scene callback below still destroys exactly
    // one node.
    DirectorManager::InstallHooks();
    DirectorManager::InstallHooks();
    int destroyed = 0;
    auto* p = new CountingPlayable();
    p->destroyed = &destroyed;
    DirectorManager::Get().QueueCreated(p);
    // No phase has run, so the node is still waiting in the creation queue, and the reset has to
    // empty that queue as well as the list.
    EngineCallbackLists::Get().sceneUnloaded.Invoke(1);
    EXPECT_EQ(destroyed, 1);
    auto* q = new CountingPlayable();
    q->destroyed = &destroyed;
    DirectorManager::Get().QueueCreated(q);
    EngineCallbackLists::Get().sceneReset.Invoke();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(DirectorTest, PlayerBindsAndReplacesItsGraph)
{
    MessageLog log;
    CountingPlayable root;
    TestPlayer& player = NewPlayer();
    EXPECT_DOUBLE_EQ(player.GetTime(), 0.0);
    // Without a graph there is no clock to write to, so the value is dropped and the time still
    // reads 0.
    player.SetTime(3.0);
    EXPECT_DOUBLE_EQ(player.GetTime(), 0.0);

    player.Play(&root, nullptr);
    DirectorGraph* first = player.GetGraph();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->outputIndices.size(), 1u);
    EXPECT_EQ(first->outputIndices[0], 0);
    EXPECT_EQ(root.GetOutput(0).target, kPlayerMarker);
    EXPECT_TRUE(first->registered);
    player.SetTime(1.5);
    EXPECT_DOUBLE_EQ(player.GetTime(), 1.5);

    player.Play(&root, nullptr);
    // Reading the old graph is valid here because it stays allocated until the next phase. For the
    // same reason the new graph cannot have been given its address.
    EXPECT_TRUE(first->destroyed); // destroyed before the new one was made
    EXPECT_NE(player.GetGraph(), first);
    DirectorManager& m = DirectorManager::Get();
    m.RunPhase(2);
    ASSERT_EQ(m.GetFrameGraphs().size(), 1u);
    EXPECT_EQ(m.GetFrameGraphs()[0], player.GetGraph());

    DirectorGraph loose;
    DirectorGraph::Bind(&loose, nullptr, &player, -1, nullptr);
    EXPECT_TRUE(log.Contains("The playable you are trying to bind is null."));
    DirectorGraph::Bind(&loose, &root, nullptr, -1, nullptr);
    EXPECT_TRUE(log.Contains("The player you are trying to bind is null."));
    // Both refused binds must leave the graph untouched, with no player half added.
    EXPECT_TRUE(loose.players.empty());
}
