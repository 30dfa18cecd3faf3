/*
 * These tests pair Playable nodes with script objects and check which callbacks reach the script
 * side, and on which thread. A node made with a script class looks up a callback record for that
 * class and stores its index: positive for a record, -1 for a class without callbacks, 0 for not
 * looked up yet. The script classes append a line of text to a shared call list, which tests clear
 * before the step they measure. A graph containing a node with callbacks is kept off the job
 * workers.
 */
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Tests/Runtime/Director/DirectorScripts.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace directortest;

ScriptingClassPtr ScriptClass(const char* name)
{
    return zelkor_class_from_name(zelkor_assembly_open(zelkor_domain_get(), "DirectorTests"), "DirectorTests", name);
}

// Reads the native pointer stored directly behind the script object's header, so it depends on the
// link being the first field. Copying the bytes avoids reading the object through an unrelated
// pointer type.
void* NativeLinkOf(Playable* node)
{
    void* link = nullptr;
    std::memcpy(&link, reinterpret_cast<char*>(node->GetScriptObject()) + ZELKOR_OBJECT_HEADER_SIZE, sizeof(link));
    return link;
}

class ScriptPlayableTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        // What the bridge installs: look-ups through the bases, pinned handles.
        ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
        // Because this look-up also finds inherited methods, the manager has to tell a class's own
        // callbacks from those of its base.
        hooks.findMethod = [](ScriptingClassPtr k, const char* name, int count)
        { return zelkor_class_get_method_from_name(k, name, count, 0); };
        hooks.gcHandleNewPinned = [](ScriptingObjectPtr o)
        { return zelkor_gchandle_new(reinterpret_cast<ZelkorObject*>(o), true); };
        hooks.gcHandleFree = [](ZelkorGCHandle h) { zelkor_gchandle_free(h); };
        // The call list is shared by the whole process, so entries from an earlier test must be
        // dropped.
        DirectorScripts::Calls().clear();
    }
    void TearDown() override
    {
        // The playables' handles go while the hooks are in.
        DirectorManager::Get().Reset();
        DirectorTest::TearDown();
    }
};
} // namespace

TEST_F(ScriptPlayableTest, CallbackRecordsFollowTheMethodsAClassDeclares)
{
    DirectorManager& m = DirectorManager::Get();
    const size_t before = m.GetScriptCallbackRecordCount();

    const int timeOnly = m.GetScriptCallbacks(ScriptClass("TimeOnly"));
    ASSERT_GT(timeOnly, 0);
    EXPECT_EQ(m.GetScriptCallbackRecordCount(), before + 1);
    const ScriptCallbackRecord* record = m.GetScriptCallbackRecord(timeOnly);
    ASSERT_NE(record, nullptr);
    // The base's OnSetPlayState is not the class's own.
    const bool expected[kScriptCallbackCount] = {false, false, true, false};
    // Only entry 2 may be filled for this class. Entry 3 is the telling one, since the look-up
    // does find a method there, in the base.
    for (int c = 0; c < kScriptCallbackCount; ++c)
    {
        EXPECT_EQ(record->entries[c].method != nullptr, expected[c]) << c;
        EXPECT_EQ(record->entries[c].found != 0, expected[c]) << c;
    }

    // Asked twice because a class without callbacks must answer -1 on a repeated request too,
    // without adding a record for either.
    EXPECT_EQ(m.GetScriptCallbacks(ScriptClass("Silent")), -1);
    EXPECT_EQ(m.GetScriptCallbacks(ScriptClass("Silent")), -1);
    EXPECT_EQ(m.GetScriptCallbacks(GetScriptPlayableBaseClass()), -1);
    EXPECT_EQ(m.GetScriptCallbackRecordCount(), before + 1);
    // A known class gets its earlier index back and no second record.
    EXPECT_EQ(m.GetScriptCallbacks(ScriptClass("TimeOnly")), timeOnly);

    const int full = m.GetScriptCallbacks(ScriptClass("Full"));
    ASSERT_EQ(full, timeOnly + 1);
    record = m.GetScriptCallbackRecord(full);
    EXPECT_NE(record->entries[kScriptPrepareFrame].method, nullptr);
    EXPECT_NE(record->entries[kScriptProcessFrame].method, nullptr);
    EXPECT_EQ(record->entries[kScriptOnSetTime].method, nullptr);
    EXPECT_NE(record->entries[kScriptOnSetPlayState].method, nullptr);
    // Index 0 stands for a node not looked up yet, so it has no record, and an index past the last
    // record gives null as well.
    EXPECT_EQ(m.GetScriptCallbackRecord(0), nullptr);
    EXPECT_EQ(m.GetScriptCallbackRecord(full + 1), nullptr);

    m.Reset();
    EXPECT_EQ(m.GetScriptCallbackRecordCount(), 0u);
}

TEST_F(ScriptPlayableTest, AScriptNodeIsLinkedHeldListedAndUnlinked)
{
    DirectorManager& m = DirectorManager::Get();
    auto* parent = new Playable(ScriptClass("TimeOnly"));
    auto* child = new Playable(ScriptClass("TimeOnly"));
    ASSERT_NE(parent->GetScriptObject(), nullptr);
    EXPECT_NE(parent->GetScriptHandle(), 0u);
    EXPECT_EQ(NativeLinkOf(parent), parent);
    EXPECT_FALSE(parent->IsScriptFree());
    EXPECT_GT(parent->GetScriptCallbackIndex(), 0);
    ASSERT_TRUE(Playable::Connect(child, parent, 0, -1));
    const size_t listed = m.GetPlayables().size();
    m.RunPhase(3);
    // Neither node was queued by the test: creating it with a script class is enough for the next
    // phase to list it.
    EXPECT_EQ(m.GetPlayables().size(), listed + 2);

    parent->SetTime(2.5);
    // The same line appears twice because the time set on the parent is passed on to the child,
    // and each node calls its own script.
    EXPECT_EQ(DirectorScripts::Calls(), (std::vector<std::string>{"OnSetTime 2.5", "OnSetTime 2.5"}));
    // No OnSetPlayState of the class's own: the base's is not called.
    DirectorScripts::Calls().clear();
    parent->SetPlayState(0);
    EXPECT_TRUE(DirectorScripts::Calls().empty());
    // The state still travels to the child even though no script was called on the way.
    EXPECT_EQ(child->GetPlayState(), 0);

    Playable::QueueDestroy(child);
    // The link is cut as soon as destruction is queued, while the node itself lives until the next
    // phase. Script code holding the object therefore cannot reach a freed node.
    EXPECT_EQ(NativeLinkOf(child), nullptr);
    m.RunPhase(3);
    EXPECT_EQ(m.GetPlayables().size(), listed + 1);
    EXPECT_EQ(parent->GetInput(0).source, nullptr);

    // A class without callbacks gives a script-free node; the manager frees
    // it with the others at its reset.
    auto* silent = new Playable(ScriptClass("Silent"));
    EXPECT_NE(silent->GetScriptObject(), nullptr);
    EXPECT_EQ(silent->GetScriptCallbackIndex(), -1);
    // What counts is having callbacks, not having a script object, so this node would not force
    // its graph onto the main thread.
    EXPECT_TRUE(silent->IsScriptFree());
    m.Reset();
    EXPECT_TRUE(m.GetPlayables().empty());
}

TEST_F(ScriptPlayableTest, ScriptGraphsArePreparedOnTheMainThreadWithTheirPlayerData)
{
    CreateJobQueue();
    DirectorManager& m = DirectorManager::Get();
    auto* root = new Playable(ScriptClass("Full"));
    TestPlayer& player = NewPlayer();
    ZelkorObject* data = zelkor_object_new(ScriptClass("PlayerData"));
    player.Play(root, reinterpret_cast<ScriptingObjectPtr>(data));
    DirectorGraph* graph = player.GetGraph();
    EXPECT_FALSE(graph->frame.scriptFree);
    EXPECT_NE(graph->playerDataHandle, 0u);
    EXPECT_EQ(graph->frame.playerData, reinterpret_cast<ScriptingObjectPtr>(data));
    // One node with callbacks is enough to place the whole graph's output in the main-thread list.
    EXPECT_EQ(m.GetMainOutputs(2).size(), 1u);
    EXPECT_TRUE(m.GetJobOutputs(2).empty());

    // Play has already walked the root, so its calls are discarded. The thread id is reset too, so
    // that the later comparison can only match an id recorded by this phase.
    DirectorScripts::Calls().clear();
    DirectorScripts::PrepareThread() = std::thread::id();
    m.AdvanceFrameGraphsBy(0.5f, 0.5f);
    m.RunPhase(2);
    ASSERT_EQ(DirectorScripts::Calls().size(), 2u);
    // Finding the prefix at position 0 is a starts-with test; the text after it is left open. The
    // 1 is the frame counter after one advance and 0.5 is the delta.
    EXPECT_EQ(DirectorScripts::Calls()[0].rfind("PrepareFrame 1 0.5 0 ", 0), 0u) << DirectorScripts::Calls()[0];
    EXPECT_EQ(DirectorScripts::Calls()[1].rfind("ProcessFrame 1 0.5 0 ", 0), 0u) << DirectorScripts::Calls()[1];
    EXPECT_NE(DirectorScripts::Calls()[1].find("with data"), std::string::npos);
    EXPECT_EQ(DirectorScripts::PrepareThread(), std::this_thread::get_id());

    DirectorScripts::Calls().clear();
    root->SetPlayState(0);
    EXPECT_EQ(DirectorScripts::Calls(), std::vector<std::string>{"OnSetPlayState 0"});
    player.Stop();
    // Stop releases the handle on the player data at once, while the graph can still be read until
    // the next phase.
    EXPECT_EQ(graph->playerDataHandle, 0u);
    m.RunPhase(2);
    DestroyJobQueue();
}

TEST_F(ScriptPlayableTest, AnUnlookedUpNodeFindsItsRecordAtItsFirstProcessFrame)
{
    auto* node = new Playable(ScriptClass("Full"));
    const int16_t index = node->GetScriptCallbackIndex();
    // Puts the node back to the state before any look-up, which the next ProcessFrame must resolve
    // by itself.
    node->SetScriptCallbackIndex(0);
    DirectorFrameData frame;
    frame.frameCounter = 7;
    node->ProcessFrame(frame, nullptr, 0, nullptr);
    // The look-up finds the record already made for the class, so the index is the same as before,
    // and the script is called within that same ProcessFrame and not one frame later.
    EXPECT_EQ(node->GetScriptCallbackIndex(), index);
    ASSERT_EQ(DirectorScripts::Calls().size(), 1u);
    EXPECT_EQ(DirectorScripts::Calls()[0].rfind("ProcessFrame 7 ", 0), 0u);
    EXPECT_NE(DirectorScripts::Calls()[0].find("without data"), std::string::npos);
}
