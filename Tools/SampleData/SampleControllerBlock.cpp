/*
 * Builds an animator controller in an allocator's memory and passes it through its stored form.
 * BuildSampleControllerConstant works from the outside in: parameters, the layer and state
 * machine, then each state with its blend tree and transitions, where PlaceRecords and PlaceArray
 * set a count and attach storage before the entries are filled. A failed allocation ends the build
 * with null. MakeSampleControllerBlock or a read fills an owner, whose pointer and size
 * WriteControllerBlock then turns into bytes.
 */
#include "Tools/SampleData/SampleControllerBlock.h"

#include <cstring>

#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Tools/SampleData/SampleBlockTransfer.h"

using namespace animrt;

namespace
{
// Makes an array of count pointers and a separately constructed T behind each. The count is stored
// before anything is allocated, so after a false return it can exceed the records that exist;
// callers give up the whole build then.
template <class T>
bool PlaceRecords(uint32_t count, uint32_t& countField, OffsetPtr<OffsetPtrRecord<T>>& array, Allocator& allocator)
{
    countField = count;
    if (count == 0)
        return true;
    OffsetPtrRecord<T>* elements = allocator.ConstructArray<OffsetPtrRecord<T>>(count);
    if (elements == nullptr)
        return false;
    array.Set(elements);
    for (uint32_t i = 0; i < count; ++i)
    {
        T* record = allocator.Construct<T>();
        if (record == nullptr)
            return false;
        elements[i].Set(record);
    }
    return true;
}

// Keeps the values side by side in one allocation, with no pointer per entry. A count of 0
// succeeds without allocating, so callers can ask for an optional array unconditionally: without
// "speed" the float defaults simply get count 0.
template <class T> bool PlaceArray(uint32_t count, uint32_t& countField, OffsetPtr<T>& array, Allocator& allocator)
{
    countField = count;
    if (count == 0)
        return true;
    T* elements = allocator.ConstructArray<T>(count);
    array.Set(elements);
    return elements != nullptr;
}

// Returns true in every case, which lets the add lambda below end with this call as its own
// result.
bool AddCondition(OffsetPtrRecord<ConditionConstant>& slot, uint32_t mode, uint32_t id)
{
    slot->m_ConditionMode = mode;
    slot->m_EventID = id;
    return true;
}
} // namespace

// With stateNames holding only "Idle", state 0 is "Idle" and state 1 is "State1". State and
// transition IDs both take their names from here, so they agree.
std::string SampleStateName(const SampleControllerShape& shape, uint32_t i)
{
    if (i < shape.stateNames.size())
        return shape.stateNames[i];
    return "State" + std::to_string(i);
}

// On failure the pieces already made are not freed here; they stay with the allocator.
ControllerConstant* BuildSampleControllerConstant(Allocator& allocator, const SampleControllerShape& shape)
{
    ControllerConstant* constant = CreateControllerConstant(allocator);
    if (constant == nullptr)
        return nullptr;
    const uint32_t moving = ValueNameID("moving");
    const uint32_t speed = ValueNameID("speed");

    // Parameters: the bool "moving" and the float "speed".
    const bool withSpeed = shape.speedParameter || shape.blendTree;
    ValueArrayConstant* values = allocator.Construct<ValueArrayConstant>();
    ValueArray* defaults = allocator.Construct<ValueArray>();
    if (values == nullptr || defaults == nullptr ||
        !PlaceArray(withSpeed ? 2u : 1u, values->m_Count, values->m_ValueArray, allocator) ||
        !PlaceArray(1u, defaults->m_BoolCount, defaults->m_BoolValues, allocator) ||
        !PlaceArray(withSpeed ? 1u : 0u, defaults->m_FloatCount, defaults->m_FloatValues, allocator))
        return nullptr;
    // m_Index counts within the parameter's own type, not within this array: "moving" is entry 0
    // and bool 0, "speed" is entry 1 but float 0, matching the one bool and one float in the
    // defaults.
    values->m_ValueArray[0].m_ID = moving;
    values->m_ValueArray[0].m_Type = kBoolType;
    values->m_ValueArray[0].m_Index = 0;
    if (withSpeed)
    {
        values->m_ValueArray[1].m_ID = speed;
        values->m_ValueArray[1].m_Type = kFloatType;
        values->m_ValueArray[1].m_Index = 0;
    }
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaults);

    if (!PlaceRecords(1u, constant->m_LayerCount, constant->m_LayerArray, allocator) ||
        !PlaceRecords(1u, constant->m_StateMachineCount, constant->m_StateMachineArray, allocator))
        return nullptr;
    LayerConstant& layer = *constant->m_LayerArray[0];
    layer.m_DefaultWeight = 1;
    layer.m_IKPass = false;
    layer.m_Binding = ValueNameID("Base Layer");

    StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    const uint32_t stateCount = shape.stateCount;
    if (!PlaceRecords(stateCount, machine.m_StateConstantCount, machine.m_StateConstantArray, allocator))
        return nullptr;
    machine.m_DefaultState = 0;
    machine.m_MotionSetCount = 1;
    for (uint32_t s = 0; s < stateCount; ++s)
    {
        StateConstant& state = *machine.m_StateConstantArray[s];
        const std::string name = SampleStateName(shape, s);
        state.m_NameID = ValueNameID(name.c_str());
        // The path puts the layer's name before the state's, as in "Base Layer.State0"; the same
        // layer name gives m_Binding above.
        state.m_PathID = ValueNameID(("Base Layer." + name).c_str());
        state.m_FullPathID = state.m_PathID;
        state.m_Loop = true;
        // Only the last state can blend, and only with two or more clips; with fewer it gets a
        // single leaf like the others. Three clips need four nodes: the root at 0 and leaves at 1
        // to 3.
        const bool blend = shape.blendTree && s + 1 == stateCount && shape.clipCount > 1;
        const uint32_t nodeCount = blend ? 1 + shape.clipCount : 1;
        if (!PlaceArray(1u, state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray, allocator) ||
            !PlaceRecords(1u, state.m_BlendTreeConstantCount, state.m_BlendTreeConstantArray, allocator))
            return nullptr;
        state.m_BlendTreeConstantIndexArray[0] = 0;
        BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
        if (!PlaceRecords(nodeCount, tree.m_NodeCount, tree.m_NodeArray, allocator))
            return nullptr;
        if (blend)
        {
            BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
            root.m_BlendEventID = speed;
            Blend1dDataConstant* data = allocator.Construct<Blend1dDataConstant>();
            if (data == nullptr || !PlaceArray(shape.clipCount, root.m_ChildCount, root.m_ChildIndices, allocator) ||
                !PlaceArray(shape.clipCount, data->m_ChildThresholdCount, data->m_ChildThresholdArray, allocator))
                return nullptr;
            root.m_Blend1dData.Set(data);
            // Leaf c is node 1 + c because the root takes node 0. With three clips the child
            // indices are 1, 2, 3 and the thresholds 0, 1, 2, so a "speed" of 1 falls on clip 1.
            for (uint32_t c = 0; c < shape.clipCount; ++c)
            {
                root.m_ChildIndices[c] = 1 + c;
                data->m_ChildThresholdArray[c] = float(c);
                tree.m_NodeArray[1 + c]->m_ClipID = c;
                tree.m_NodeArray[1 + c]->m_Duration = 1;
            }
        }
        else
        {
            // Clips repeat when there are more states than clips: state 3 with two clips plays
            // clip 1. The test for 0 also keeps the remainder from dividing by zero.
            tree.m_NodeArray[0]->m_ClipID = shape.clipCount == 0 ? kNoIndex : s % shape.clipCount;
            tree.m_NodeArray[0]->m_Duration = 1;
        }

        // Forward on "moving", back when it is false.
        const uint32_t transitions = stateCount > 1 ? (s == 0 || s + 1 == stateCount ? 1u : 2u) : 0u;
        // The count must equal the number of add calls below, as each call takes the next slot.
        // Three states get 1, 2 and 1 transitions; a lone state gets none.
        if (!PlaceRecords(transitions, state.m_TransitionConstantCount, state.m_TransitionConstantArray, allocator))
            return nullptr;
        uint32_t t = 0;
        const auto add = [&](uint32_t destination, uint32_t mode)
        {
            TransitionConstant& transition = *state.m_TransitionConstantArray[t++];
            transition.m_DestinationState = destination;
            transition.m_TransitionDuration = 0.25f;
            transition.m_ID = ValueNameID((name + "->" + SampleStateName(shape, destination)).c_str());
            if (!PlaceRecords(1u, transition.m_ConditionConstantCount, transition.m_ConditionConstantArray, allocator))
                return false;
            return AddCondition(transition.m_ConditionConstantArray[0], mode, moving);
        };
        // In a middle state the forward transition is slot 0 and the backward one slot 1. Mode 1
        // goes with "moving" true, mode 2 with false.
        if (s + 1 < stateCount && !add(s + 1, 1))
            return nullptr;
        // The test for s > 0 also keeps the unsigned s - 1 from wrapping round in the first state.
        if (s > 0 && !add(s - 1, 2))
            return nullptr;
    }
    return constant;
}

// Releasing the chain first lets an owner be reused, so pointers into its earlier block must not
// be kept. The size is measured on the finished block and is 0 when the build failed.
void MakeSampleControllerBlock(ControllerBlockOwner& owner, const SampleControllerShape& shape)
{
    owner.allocator.Release();
    owner.m_Controller = BuildSampleControllerConstant(owner.allocator, shape);
    owner.m_ControllerSize = owner.m_Controller != nullptr ? MeasureControllerConstantBlock(*owner.m_Controller) : 0;
}

// Writing runs the owner's Transfer as well, so it clears lastError and sets lastReadAccepted
// anew.
std::vector<uint8_t> WriteControllerBlock(ControllerBlockOwner& owner, TypeTree* tree)
{
    return WriteSampleBlockOwner(owner, tree);
}

// A given tree decides the kind of read, and swapped then becomes an option of it. After a
// refusal, lastError and lastReadChecks hold what the transfer reported.
bool ReadControllerBlock(ControllerBlockOwner& owner, const std::vector<uint8_t>& bytes, const TypeTree* tree,
                         bool swapped)
{
    return ReadSampleBlockOwner(owner, bytes, tree, swapped);
}

// Changes the tree alone: bytes written earlier keep their layout, and only a read through this
// tree sees the new version. The type name must match exactly, and the version has to fit in 16
// bits.
void SetStoredVersion(TypeTree& tree, const char* type, int version)
{
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        if (std::strcmp(TypeTreeIterator(&tree, i).Type(), type) == 0)
            tree.GetNode(i).m_Version = int16_t(version);
    }
}
