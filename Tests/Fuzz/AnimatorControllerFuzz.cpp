// Controllers from outside data: input = read-kind byte, then for the
// converting kinds the stored type tree as a blob, then the controller's
// stream bytes. Any bytes give a controller without a block or one whose
// every index the evaluation follows stays inside its array.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tools/SampleData/SampleControllerBlock.h"

#include <cstdarg>
#include <cstdlib>

using namespace animrt;

namespace
{
int Silent(int, const char*, va_list)
{
    return 0;
}

// The flag makes repeated calls harmless, and each entry point that builds controllers calls this
// first. The converters are registered here, before any read that has to convert stored types.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    RegisterBasicTypeConverters();
    InitializeAnimatorRuntime();
    SetConsoleHandler(&Silent);
    BringUpObjectModel({ClassOf<AnimationClip>(&AnimationClip::InitializeClass), ClassOf<RuntimeAnimatorController>(),
                        ClassOf<AnimatorController>(&AnimatorController::InitializeClass)});
}

// The caller owns the controller and ends it with DestroyObjectHighLevel. A failed creation
// aborts, so callers need no null test.
AnimatorController* NewController()
{
    Object* object = Produce(kClassIDAnimatorController, 0, kMemAnimation, kCreateObjectInsertLocked);
    if (object == nullptr)
        std::abort();
    return static_cast<AnimatorController*>(object);
}

// Aborts by itself instead of using assert, so the checks also hold in builds that turn asserts
// off.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What the evaluation follows: layers to machines, states to their motion
// set's tree, nodes to children and clips, transitions to destinations.
void Walk(AnimatorController& controller)
{
    const ControllerConstant* constant = controller.GetControllerConstant();
    // No block is a valid outcome for bad bytes, so there is nothing to walk.
    if (constant == nullptr)
        return;
    const uint32_t clipCount = uint32_t(controller.GetAnimationClips().size());
    // Comes before the walk because the layer and machine arrays below are indexed without further
    // tests. The checks that follow then test the validator's verdict by following the indices
    // themselves.
    Check(ValidateControllerConstant(*constant, clipCount, nullptr));
    for (uint32_t l = 0; l < constant->m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant->m_LayerArray[l];
        const StateMachineConstant& machine = *constant->m_StateMachineArray[layer.m_StateMachineIndex];
        // A machine without states has no default to look up, so its default index is left
        // unchecked.
        if (machine.m_StateConstantCount > 0)
            Check(GetState(machine, machine.m_DefaultState) != nullptr);
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const StateConstant& state = *GetState(machine, s);
            uint32_t count = 0;
            const OffsetPtrRecord<TransitionConstant>* transitions = GetTransitions(machine, &state, count);
            for (uint32_t t = 0; t < count; ++t)
            {
                const uint32_t destination = transitions[t]->m_DestinationState;
                if (destination == kNoIndex)
                    continue;
                // One number holds either kind of destination. A selector's has to be decoded with
                // SelectorIndexOf first; a plain state's is used as it is.
                Check(IsSelectorDestination(destination)
                          ? GetSelectorState(machine, SelectorIndexOf(destination)) != nullptr
                          : GetState(machine, destination) != nullptr);
            }
            // The motion set comes from the layer, so layers that share a machine can reach
            // different trees of the same state. A null tree ends the loop at once.
            const BlendTreeConstant* tree = GetBlendTree(state, layer.m_StateMachineMotionSetIndex);
            for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
            {
                const BlendTreeNodeConstant& node = *GetBlendTreeNode(*tree, n);
                for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                    Check(GetBlendTreeNode(*tree, node.m_ChildIndices[c]) != nullptr);
                // A node may have no clip, marked by kNoIndex; any other value must be below the
                // number of clips the controller holds.
                if (node.m_ClipID != kNoIndex)
                    Check(node.m_ClipID < clipCount);
            }
        }
    }
    const auto* description = controller.GetStateMachineBehaviourVectorDescription();
    // Starting at 1 lets an empty or single-entry list pass. Only a step down fails: equal
    // neighbouring keys are accepted, as neither is less than the other.
    for (size_t i = 1; i < description->m_StateMachineBehaviourRanges.size(); ++i)
        Check(!(description->m_StateMachineBehaviourRanges[i].first <
                description->m_StateMachineBehaviourRanges[i - 1].first));
}

void AddSeeds(OrvexFuzzCorpus* corpus, int version, bool behaviours, bool blendTree)
{
    AnimatorController* controller = NewController();
    controller->SetName("Seed");
    SampleControllerShape shape;
    shape.stateCount = 3;
    shape.clipCount = 2;
    shape.blendTree = blendTree;
    // Empty references are enough, since only their number counts: it has to match
    // shape.clipCount, or the clip indices in the block would lie outside the list.
    for (uint32_t c = 0; c < shape.clipCount; ++c)
        controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>::FromInstanceID(0));
    controller->SetControllerConstant([&](Allocator& allocator)
                                      { return BuildSampleControllerConstant(allocator, shape); });
    for (uint32_t s = 0; s < shape.stateCount; ++s)
    {
        const std::string name = SampleStateName(shape, s);
        controller->GetTOSForWriting()[ValueNameID(name.c_str())] = name.c_str();
    }
    if (behaviours)
    {
        auto& description = controller->GetBehaviourDescriptionForWriting();
        // Two entries name the same behaviour, number 0, the only one added below. The range's
        // count of 2 covers both.
        description.m_StateMachineBehaviourIndices.push_back(0);
        description.m_StateMachineBehaviourIndices.push_back(0);
        StateMachineBehaviourVectorDescription::Range range;
        range.first.m_StateID = ValueNameID("State1");
        range.second.m_Count = 2;
        description.m_StateMachineBehaviourRanges.push_back(range);
        controller->GetStateMachineBehavioursForWriting().push_back(PPtr<Object>::FromInstanceID(0));
    }
    TypeTree tree;
    GenerateTypeTree(*controller, tree, 0);
    // Only the root's version number changes. The nodes and the data keep the current layout, so
    // an older version sends current fields through the reader's paths for old data.
    tree.GetNode(0).m_Version = int16_t(version);
    for (int kind = 0; kind < 4; ++kind)
    {
        // The stream kinds serve only the current version.
        if (!fuzzobjects::IsConverting(kind) && version != 5)
            continue;
        // Written afresh for each kind, because the swap below changes the bytes in place.
        dynamic_array<uint8_t> data = fuzzobjects::StreamWriteObject(*controller);
        if (kind == fuzzobjects::kSwappedStream || kind == fuzzobjects::kConvertingSwapped)
            SwapStreamDataBytes(tree, data.data(), data.size());
        dynamic_array<uint8_t, 1> bytes;
        // The order is kind, tree if the kind converts, then data; SplitObjectInput takes the
        // input apart the same way.
        bytes.push_back(uint8_t(kind));
        if (fuzzobjects::IsConverting(kind))
            WriteTypeTreeBlob(tree, bytes, false);
        std::vector<uint8_t> input(bytes.begin(), bytes.end());
        input.insert(input.end(), data.begin(), data.end());
        OrvexFuzzAddSeed(corpus, input);
    }
    DestroyObjectHighLevel(controller);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 4000;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    for (int version = 1; version <= 5; ++version)
    {
        // Versions 1 to 4 pair the blend tree with behaviours, while version 5 has it in the seed
        // without them. Either way each version gets one seed set with a blend tree and one
        // without.
        AddSeeds(corpus, version, false, version == 5);
        AddSeeds(corpus, version, true, version != 5);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    if (size == 0)
        return 0;
    const int kind = data[0] % 4;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // An input that can't be split ends here, before a controller exists that would need
    // destroying.
    if (!fuzzobjects::SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    AnimatorController* controller = NewController();
    fuzzobjects::ReadObjectWithKind(*controller, kind, tree, bytes);
    Walk(*controller);
    DestroyObjectHighLevel(controller);
    return 0;
}
