// The sample data's "SampleController" played by a controller playable
// under a director graph: "Idle" until "moving" is set, then "Walk" once
// the transition completes, with the state messages reaching a behaviour.
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Director/Director.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"
#include "Tools/SampleData/Demo/DemoScene.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace animatortest;
using animator::AnimatorControllerPlayable;

namespace
{
// Plays its root in phase 2; the frame step is the controller's PrepareFrame.
class GraphPlayer : public DirectorPlayer
{
    // The last argument is the class ID by which the test produces the player.
    ORVEX_OBJECT_CLASS(GraphPlayer, DirectorPlayer, 351)
public:
    void GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out) override
    {
        out.push_back(DirectorPhaseRequest{&Played, 2});
    }
    // Nothing to do here, because the test looks at the playable's state and not at any output.
    static void Played(const std::vector<DirectorBindingEntry>&) {}
};

// The hooks are plain functions with no context argument, so the journal and the controller have
// to be globals.
std::vector<std::string> g_Messages;
AnimatorController* g_Controller = nullptr;

// The bridge as far as these behaviours need it: every behaviour has a
// class, shared between animators, and journals the messages it gets.
ScriptingClassPtr SomeClass(Object*)
{
    // Any non-null value will do: it says that the behaviour has a class, and nothing in these
    // hooks reads through it.
    return reinterpret_cast<ScriptingClassPtr>(uintptr_t(16));
}
bool Shared(Object*, const char*)
{
    // Answers yes for whichever attribute is asked about, which makes each behaviour shared
    // instead of cloned per animator.
    return true;
}
// Writes an entry such as "OnStateEnter Idle". The state's name comes from its hash through
// g_Controller, which must therefore be set before the first frame. A call without state info
// leaves the name empty.
int Journal(Object*, const StateMachineBehaviourCall& call)
{
    const auto* info = static_cast<const animrt::AnimatorStateInfo*>(call.stateInfo);
    g_Messages.push_back(std::string(call.methodName) + " " +
                         (info ? g_Controller->StringFromID(uint32_t(info->nameHash)).c_str() : ""));
    return kBehaviourCallRan;
}

class SampleControllerPlayableTest : public AnimatorAssetTest
{
protected:
    // The abstract controller class is listed ahead of the class derived from it, and the director
    // classes are registered before the player that builds on them.
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<RuntimeAnimatorController>());
        classes.push_back(ClassOf<AnimatorController>(&AnimatorController::InitializeClass));
        RegisterDirectorClasses();
        classes.push_back(ClassOf<GraphPlayer>());
    }
    void SetUp() override
    {
        AnimatorAssetTest::SetUp();
        RegisterBasicTypeConverters();
        animrt::InitializeAnimatorRuntime();
        // The hooks are global, so TearDown has to reset them or they would reach into the next
        // test.
        ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
        hooks.behaviourScriptClass = &SomeClass;
        hooks.behaviourClassHasAttribute = &Shared;
        hooks.invokeStateMachineBehaviourMethod = &Journal;
        // The journal outlives a test and may still hold the entries of an earlier one.
        g_Messages.clear();
    }
    void TearDown() override
    {
        // Hooks and director graphs go first, while the object system set up by the base class is
        // still there.
        ResetScriptBridgeHooks();
        DirectorManager::Get().Reset();
        AnimatorAssetTest::TearDown();
    }

    // Runs the sample data program into a temporary folder and reads the controller from the asset
    // file it writes. Returns null if the program fails, the file does not open or it holds no
    // controller.
    AnimatorController* ReadSampleController()
    {
        TemporaryDataRoot root;
        const std::string data = root.Folder() + "/Data";
        // The single quotes keep paths with spaces in one piece for the shell.
        const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + data + "' > /dev/null";
        if (std::system(command.c_str()) != 0)
            return nullptr;
        std::ifstream in(data + "/sharedassets0.assets", std::ios::binary);
        // The view reads from this buffer, so it has to stay alive until the last ReadObjectData.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SerializedFileView* view = new SerializedFileView;
        AnimatorController* controller = nullptr;
        // Zero means that the file was opened.
        if (view->OpenForReadingFromMemory(bytes.data(), bytes.size(), 0) == 0)
            for (const SerializedObjectEntry& entry : view->GetObjects())
                if (entry.classID == kClassIDAnimatorController)
                {
                    // The object is made empty first and then filled from the stored data of its
                    // entry.
                    controller = NewObject<AnimatorController>();
                    view->ReadObjectData(entry.localID, true, true, *controller);
                }
        // Done on each path after the view is made, also when opening failed. The controller is an
        // object of its own and stays usable.
        view->ReleaseReference();
        return controller;
    }

    // What the animator does after its controller pass: each state's
    // messages of the frame, from the state machine's event words.
    void SendStateMessages(AnimatorControllerPlayable& playable)
    {
        const AnimatorControllerPlayable::Memory& records = playable.GetControllerRecords();
        // Before the controller has been evaluated there are no event words to read.
        if (records.m_Memory == nullptr || records.m_Memory->m_FirstEval == 0)
            return;
        const animrt::StateMachineOutput& output = *records.m_Workspace->m_StateMachineOutput[0];
        const animrt::StateMachineMemory& memory = *records.m_Memory->m_StateMachineMemory[0];
        const uint32_t mask = animrt::kOnStateEnter | animrt::kOnStateExit | animrt::kOnStateUpdate;
        const uint32_t w1 = output.m_CurrentStateEventFlags, w2 = output.m_NextStateEventFlags;
        // An exit in the current state's word means that the transition completed in this frame
        // and the memory has already moved on. From "Idle" to "Walk", "Idle" is then the exit
        // state and "Walk" the current one, so both words must be matched to the shifted indices.
        const bool completed = (w1 & animrt::kOnStateExit) != 0;
        const auto send = [&](uint32_t word, uint32_t state)
        {
            animrt::AnimatorStateInfo info;
            // Skips a state without enter, exit or update events, and an index for which no state
            // info can be given.
            if ((word & mask) != 0 && playable.GetStateInfo(0, state, info) == 1)
                animrt::SendStateBehaviourMessage(playable.GetBehaviourHostContext(), info, 0, int(word & mask));
        };
        // The state being left gets its messages before the one being entered.
        send(w1, completed ? memory.m_ExitStateIndex : memory.m_CurrentStateIndex);
        send(w2, completed ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    }
};
} // namespace

TEST_F(SampleControllerPlayableTest, IdleUntilMovingThenWalkWithTheStateMessages)
{
    // The global is set here as well, because Journal looks up state names through it.
    AnimatorController* controller = g_Controller = ReadSampleController();
    ASSERT_NE(controller, nullptr);
    const animrt::ControllerConstant* block = controller->GetControllerConstant();
    ASSERT_NE(block, nullptr);
    const animrt::StateMachineConstant& machine = *block->m_StateMachineArray[0];

    // One behaviour on "Idle" of layer 0.
    MessageRecorder* behaviour = NewObject<MessageRecorder>();
    // The behaviours lie in one flat list. The description leads from a state to them: a range
    // keyed by the state's full path ID covers entries of the index list, and the single index 0
    // picks this behaviour.
    controller->GetStateMachineBehavioursForWriting().push_back(
        PPtr<Object>::FromInstanceID(behaviour->GetInstanceID()));
    StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescriptionForWriting();
    description.m_StateMachineBehaviourIndices = {0};
    StateMachineBehaviourVectorDescription::Range range;
    range.first.m_StateID = animrt::GetState(machine, 0)->m_FullPathID;
    range.second.m_Count = 1;
    description.m_StateMachineBehaviourRanges = {range};

    AnimatorControllerPlayable* playable = animator::CreateAnimatorControllerPlayable();
    playable->SetAnimatorController(controller);
    // The behaviours need an owning object, and any object serves for that here.
    Object* animator = NewObject<MessageRecorder>();
    playable->CreateStateMachineBehaviours(animator);
    ASSERT_EQ(playable->GetStateMachineBehaviours().size(), 1u);
    EXPECT_EQ(playable->GetStateMachineBehaviours()[0], behaviour->GetInstanceID()); // shared: not cloned

    // 351 is the class ID given in GraphPlayer's declaration.
    auto& player = *static_cast<GraphPlayer*>(Produce(351, 0, kMemBaseObject, kCreateObjectInsertLocked));
    player.Play(playable, nullptr);
    DirectorManager& manager = DirectorManager::Get();
    // One frame in the order the animator needs: advance the graphs by 0.1 seconds, run the phase,
    // send the messages while the event words of this frame are still there, and only then finish
    // the pass.
    const auto frame = [&]
    {
        manager.AdvanceFrameGraphsBy(0.1f, 0.1f);
        manager.RunPhase(2);
        SendStateMessages(*playable);
        playable->FinishFirstPass(); // as the animator ends its controller pass
    };
    const auto current = [&]
    {
        animrt::AnimatorStateInfo info;
        playable->GetLayerStateInfo(0, animator::kLayerCurrentState, info);
        return std::string(controller->StringFromID(uint32_t(info.nameHash)).c_str());
    };

    // Several frames show that "Idle" holds by itself as long as the parameter is unset.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(current(), SampleDemo::kIdleState);
    EXPECT_FALSE(playable->IsInTransition(0));

    // The return value of 1 says that the parameter was found and set.
    EXPECT_EQ(playable->SetBool(animrt::ValueNameID(SampleDemo::kMovingParameter), true), 1);
    int steps = 0;
    // Runs until the transition is over and "Walk" is current. The limit of 100 frames turns a
    // transition that never ends into a failed check instead of a hang.
    do
    {
        frame();
        ++steps;
    } while ((playable->IsInTransition(0) || current() != SampleDemo::kWalkState) && steps < 100);
    EXPECT_EQ(current(), SampleDemo::kWalkState);
    EXPECT_GT(steps, 1); // the transition took its time

    std::vector<std::string> enterExit;
    // The number of update messages depends on how many frames ran, so they are left out.
    // Searching backwards from position 0 tests for a prefix.
    for (const std::string& message : g_Messages)
        if (message.rfind("OnStateUpdate", 0) != 0)
            enterExit.push_back(message);
    // Messages are sent for "Walk" too, but the only behaviour sits on "Idle", so nothing about
    // "Walk" is journaled.
    const std::vector<std::string> expected = {"OnStateEnter Idle", "OnStateExit Idle"};
    // The expected entries spell the name out, so this check fails first if the sample's state is
    // renamed.
    EXPECT_STREQ(SampleDemo::kIdleState, "Idle");
    EXPECT_EQ(enterExit, expected);

    // The player is stopped before the playable it plays is taken apart.
    player.Stop();
    manager.RunPhase(2);
    playable->DestroyStateMachineBehaviours();
    EXPECT_TRUE(playable->GetStateMachineBehaviours().empty());
    EXPECT_NE(InstanceIDToObject(behaviour->GetInstanceID()), nullptr); // a shared one stays
    // The controller is detached before the tree is destroyed with the allocator it came from.
    playable->SetAnimatorController(nullptr);
    playable->DestroyTree(playable->GetAllocator());
}
