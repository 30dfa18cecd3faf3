/*
 * Lets a test steer players through plain fields and read counters back. DirectorTest starts the
 * object engine with TestPlayer and the classes a derived fixture adds, and NewPlayer makes
 * players in it. The overrides of CountingPlayable count and then call the base, so a graph still
 * runs as usual.
 */
#pragma once
// Players and playables that count what the director does to them, and a
// fixture with the object model up (players are behaviours).
#include "Runtime/Director/Director.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace directortest
{
struct CountingPlayable : Playable
{
    using Playable::Playable;
    int prepared = 0;
    int processed = 0;
    // Points to a counter outside the playable, because the playable is gone when a test reads it;
    // the counter must outlive it.
    int* destroyed = nullptr;
    ~CountingPlayable() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
    void PrepareFrame(const DirectorFrameData& frame) override
    {
        ++prepared;
        Playable::PrepareFrame(frame);
    }
    void ProcessFrame(const DirectorFrameData& frame, void* player, intptr_t output, void* c) override
    {
        ++processed;
        Playable::ProcessFrame(frame, player, output, c);
    }
};

class TestPlayer : public DirectorPlayer
{
    ORVEX_OBJECT_CLASS(TestPlayer, DirectorPlayer, 350)
public:
    int timeKind = 1;
    int graphPhase = 2;
    int changes = 0;
    // Replaces the ProcessFrame request when not empty.
    std::vector<DirectorPhaseRequest> phases;
    int GetTimeKind() override { return timeKind; }
    void GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out) override
    {
        // With no requests of its own the player falls back on the base's.
        if (phases.empty())
            DirectorPlayer::GetPhaseCallbacks(out);
        else
            out.insert(out.end(), phases.begin(), phases.end());
    }
    void ApplyGraphPhase() override
    {
        // Does nothing while the player has no graph.
        if (m_Graph != nullptr)
            DirectorGraph::SetGraphPhase(m_Graph, graphPhase);
    }
    void OnGraphChanged(DirectorFrameData&, Playable*, int) override { ++changes; }
};

class DirectorTest : public ::testing::Test
{
protected:
    virtual void AddClasses(std::vector<ExtraClass>& /*classes*/) {}

    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<TestPlayer>());
        // The last chance to add a class, as the engine starts with this list.
        AddClasses(classes);
        objecttest::StartObjectEngine(classes);
    }
    void TearDown() override
    {
        // The players go first: their graphs leave the lists at the next phase.
        objecttest::StopObjectEngine();
        DirectorManager& m = DirectorManager::Get();
        // Every phase runs once, so whichever one handles the leaving graphs has had its turn
        // before the reset.
        for (int p = 0; p < kDirectorPhaseCount; ++p)
            m.RunPhase(p);
        m.Reset();
    }

    // The object model owns the player, so the caller must not delete it.
    template <class T = TestPlayer> T& NewPlayer() { return *objecttest::NewObject<T>(); }
};
} // namespace directortest
