/*
 * Turns the plain descriptions a test writes into a controller block and runs that block frame by
 * frame. The Place helpers allocate an array, store its count and link it to its owner; the Fill
 * functions and BuildController then write into records that are already in place. ControllerRig
 * creates memory, workspace and input from the finished block and keeps one set of playables per
 * machine. A test changes values or calls Play, then Step evaluates the machines in index order.
 * They share one set of live values and trigger flags, so triggers are reset after the last
 * machine has run.
 */
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

#include <cmath>

namespace ctltest
{
namespace
{
// Sets the count field and the array field together so that they agree. The raw pointer is
// returned so the caller can fill the elements directly. Count 0 still goes through
// ConstructArray.
template <class T> T* PlaceArray(uint32_t count, uint32_t& countField, OffsetPtr<T>& array, Allocator& allocator)
{
    countField = count;
    T* elements = allocator.ConstructArray<T>(count);
    array.Set(elements);
    return elements;
}

// Builds an array of pointers and constructs one record behind each, so callers can dereference
// array[i] straight away. The record type is deduced from the field that is passed in.
template <class T>
void PlaceRecords(uint32_t count, uint32_t& countField, OffsetPtr<OffsetPtrRecord<T>>& array, Allocator& allocator)
{
    OffsetPtrRecord<T>* elements = PlaceArray(count, countField, array, allocator);
    for (uint32_t i = 0; i < count; ++i)
        elements[i].Set(allocator.Construct<T>());
}

// Serves state transitions and selector transitions alike, which is why the count and array fields
// come in as references. Conditions keep their listed order. A parameter is stored by its ID and
// is not looked up here, so a misspelt name goes unnoticed at this point.
void FillConditions(const std::vector<Condition>& conditions, uint32_t& count,
                    OffsetPtr<OffsetPtrRecord<ConditionConstant>>& array, Allocator& allocator)
{
    PlaceRecords(uint32_t(conditions.size()), count, array, allocator);
    for (size_t i = 0; i < conditions.size(); ++i)
    {
        array[i]->m_ConditionMode = conditions[i].mode;
        array[i]->m_EventID = ID(conditions[i].param);
        array[i]->m_EventThreshold = conditions[i].threshold;
    }
}

// Used for both any-state and ordinary state transitions. The record must already be constructed,
// and the destination is copied as a plain index without a check against the state list.
void FillTransition(const Transition& t, TransitionConstant& out, Allocator& allocator)
{
    FillConditions(t.conditions, out.m_ConditionConstantCount, out.m_ConditionConstantArray, allocator);
    out.m_DestinationState = t.destination;
    out.m_TransitionDuration = t.duration;
    out.m_TransitionOffset = t.offset;
    out.m_ExitTime = t.exitTime;
    out.m_HasExitTime = t.hasExitTime;
    out.m_HasFixedDuration = t.fixed;
    out.m_InterruptionSource = t.interruptionSource;
    out.m_OrderedInterruption = t.ordered;
    out.m_CanTransitionToSelf = t.toSelf;
}

void FillNode(const TreeNode& n, BlendTreeNodeConstant& out, Allocator& allocator)
{
    out.m_BlendType = n.type;
    // A missing name has to become kNoIndex here, because ID returns 0 for an empty string.
    out.m_BlendEventID = n.x.empty() ? kNoIndex : ID(n.x);
    out.m_BlendEventYID = n.y.empty() ? kNoIndex : ID(n.y);
    uint32_t* children = PlaceArray(uint32_t(n.children.size()), out.m_ChildCount, out.m_ChildIndices, allocator);
    for (size_t i = 0; i < n.children.size(); ++i)
        children[i] = n.children[i];
    // The data is chosen by which list is filled, not by the node type. A leaf keeps the default
    // type kBlendTree1d but has no thresholds, so it gets no 1D data.
    if (!n.thresholds.empty())
        out.m_Blend1dData.Set(Build1d(n.thresholds, allocator));
    if (!n.positions.empty())
        out.m_Blend2dData.Set(Build2d(n.positions, allocator));
    // This one goes by type, since a direct node carries the normalized setting even when its ID
    // list is empty.
    if (n.type == kBlendTreeDirect)
    {
        BlendDirectDataConstant* direct = allocator.Construct<BlendDirectDataConstant>();
        uint32_t* ids = PlaceArray(uint32_t(n.directIDs.size()), direct->m_ChildBlendEventIDCount,
                                   direct->m_ChildBlendEventIDArray, allocator);
        // An empty name still takes its slot, as kNoIndex, so the IDs after it keep their
        // positions.
        for (size_t i = 0; i < n.directIDs.size(); ++i)
            ids[i] = n.directIDs[i].empty() ? kNoIndex : ID(n.directIDs[i]);
        direct->m_NormalizedBlendValues = n.normalized;
        out.m_BlendDirectData.Set(direct);
    }
    out.m_ClipID = n.clip;
    out.m_Duration = n.duration;
    out.m_CycleOffset = n.cycleOffset;
    out.m_Mirror = n.mirror;
}
} // namespace

// Copies the thresholds in the order given, without sorting, so the caller must list them in the
// order the tree expects. Usable on its own as well as through FillNode.
Blend1dDataConstant* Build1d(const std::vector<float>& thresholds, Allocator& allocator)
{
    Blend1dDataConstant* data = allocator.Construct<Blend1dDataConstant>();
    float* t =
        PlaceArray(uint32_t(thresholds.size()), data->m_ChildThresholdCount, data->m_ChildThresholdArray, allocator);
    for (size_t i = 0; i < thresholds.size(); ++i)
        t[i] = thresholds[i];
    return data;
}

// Precomputes the tables for n positions: n magnitudes, n neighbour lists of n - 1 entries, and
// two n by n pair tables. The entry for the vector from i to j is at n * j + i. For (0,0) and
// (3,4), the vector from 0 to 1 is (3,4) at index 2, the one back is (-3,-4) at index 1, and both
// get 1 / 25 = 0.04. A single position gets an empty neighbour list.
Blend2dDataConstant* Build2d(const std::vector<Vector2f>& positions, Allocator& allocator)
{
    Blend2dDataConstant* data = allocator.Construct<Blend2dDataConstant>();
    const uint32_t n = uint32_t(positions.size());
    Vector2f* p = PlaceArray(n, data->m_ChildPositionCount, data->m_ChildPositionArray, allocator);
    float* m = PlaceArray(n, data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, allocator);
    Vector2f* v = PlaceArray(n * n, data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, allocator);
    float* s = PlaceArray(n * n, data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, allocator);
    MotionNeighborList* lists =
        PlaceArray(n, data->m_ChildNeighborListCount, data->m_ChildNeighborListArray, allocator);
    for (uint32_t i = 0; i < n; ++i)
    {
        p[i] = positions[i];
        m[i] = std::sqrt(positions[i].x * positions[i].x + positions[i].y * positions[i].y);
        // Every other child is a neighbour; the pair terms are those of the
        // cartesian kind: the vector between the two, over its squared length.
        uint32_t* neighbours = PlaceArray(n - 1, lists[i].m_NeighborCount, lists[i].m_NeighborArray, allocator);
        uint32_t k = 0;
        for (uint32_t j = 0; j < n; ++j)
        {
            // A child is not its own neighbour. Skipping it also leaves the diagonal of both pair
            // tables as ConstructArray made it.
            if (j == i)
                continue;
            neighbours[k++] = j;
            const Vector2f d{positions[j].x - positions[i].x, positions[j].y - positions[i].y};
            const float length2 = d.x * d.x + d.y * d.y;
            v[n * j + i] = d;
            // Two children at the same position have a squared length of 0; storing 0 avoids the
            // division.
            s[n * j + i] = length2 > 0 ? 1 / length2 : 0;
        }
    }
    return data;
}

// Makes the whole block from one allocator, which the returned pointer depends on. Parameters take
// two passes: the first hands out indices and counts each bank, the second writes the defaults
// once the banks have been sized.
ControllerConstant* BuildController(const Controller& d, Allocator& allocator)
{
    ControllerConstant* c = CreateControllerConstant(allocator);
    ValueArrayConstant* values = allocator.Construct<ValueArrayConstant>();
    ValueArray* defaults = allocator.Construct<ValueArray>();
    ValueConstant* declared = PlaceArray(uint32_t(d.params.size()), values->m_Count, values->m_ValueArray, allocator);
    // The counters give the next free slot in each bank, so m_Index is relative to the bank, not
    // to the parameter list. For a float, a bool, a trigger and an int, the indices are 0, 0, 1
    // and 0, and the counters end at two bools, one int and one float.
    uint32_t bools = 0, ints = 0, floats = 0;
    for (size_t i = 0; i < d.params.size(); ++i)
    {
        declared[i].m_ID = ID(d.params[i].name);
        declared[i].m_Type = d.params[i].type;
        switch (d.params[i].type)
        {
        case kBoolType:
        case kTriggerType:
            declared[i].m_Index = bools++;
            break;
        case kIntType:
            declared[i].m_Index = ints++;
            break;
        // Any type not named above counts as a float. The switch in the second pass must group the
        // types the same way, or an index from one bank would be used in another.
        default:
            declared[i].m_Index = floats++;
            break;
        }
    }
    bool* b = PlaceArray(bools, defaults->m_BoolCount, defaults->m_BoolValues, allocator);
    int32_t* n = PlaceArray(ints, defaults->m_IntCount, defaults->m_IntValues, allocator);
    float* f = PlaceArray(floats, defaults->m_FloatCount, defaults->m_FloatValues, allocator);
    for (size_t i = 0; i < d.params.size(); ++i)
    {
        switch (d.params[i].type)
        {
        case kBoolType:
        case kTriggerType:
            b[declared[i].m_Index] = d.params[i].value != 0;
            break;
        case kIntType:
            // The description holds each default as a float, so a fraction is cut towards zero:
            // 2.9 becomes 2 and -2.9 becomes -2.
            n[declared[i].m_Index] = int32_t(d.params[i].value);
            break;
        default:
            f[declared[i].m_Index] = d.params[i].value;
            break;
        }
    }
    c->m_Values.Set(values);
    c->m_DefaultValues.Set(defaults);

    // Layers refer to machines by index, so they can be filled before the machines are built.
    PlaceRecords(uint32_t(d.layers.size()), c->m_LayerCount, c->m_LayerArray, allocator);
    for (size_t i = 0; i < d.layers.size(); ++i)
    {
        c->m_LayerArray[i]->m_StateMachineIndex = d.layers[i].machine;
        c->m_LayerArray[i]->m_StateMachineMotionSetIndex = d.layers[i].motionSet;
        c->m_LayerArray[i]->m_DefaultWeight = d.layers[i].weight;
    }

    PlaceRecords(uint32_t(d.machines.size()), c->m_StateMachineCount, c->m_StateMachineArray, allocator);
    for (size_t mi = 0; mi < d.machines.size(); ++mi)
    {
        const Machine& md = d.machines[mi];
        StateMachineConstant& m = *c->m_StateMachineArray[mi];
        m.m_DefaultState = md.defaultState;
        m.m_MotionSetCount = md.motionSets;
        PlaceRecords(uint32_t(md.anyState.size()), m.m_AnyStateTransitionConstantCount,
                     m.m_AnyStateTransitionConstantArray, allocator);
        for (size_t t = 0; t < md.anyState.size(); ++t)
            FillTransition(md.anyState[t], *m.m_AnyStateTransitionConstantArray[t], allocator);
        PlaceRecords(uint32_t(md.selectors.size()), m.m_SelectorStateConstantCount, m.m_SelectorStateConstantArray,
                     allocator);
        for (size_t s = 0; s < md.selectors.size(); ++s)
        {
            SelectorStateConstant& sel = *m.m_SelectorStateConstantArray[s];
            sel.m_IsEntry = md.selectors[s].entry;
            sel.m_FullPathID = ID(md.selectors[s].name);
            PlaceRecords(uint32_t(md.selectors[s].transitions.size()), sel.m_TransitionConstantCount,
                         sel.m_TransitionConstantArray, allocator);
            for (size_t t = 0; t < md.selectors[s].transitions.size(); ++t)
            {
                SelectorTransitionConstant& st = *sel.m_TransitionConstantArray[t];
                // In the pair, first is the destination index and second the list of conditions.
                st.m_Destination = md.selectors[s].transitions[t].first;
                FillConditions(md.selectors[s].transitions[t].second, st.m_ConditionConstantCount,
                               st.m_ConditionConstantArray, allocator);
            }
        }
        PlaceRecords(uint32_t(md.states.size()), m.m_StateConstantCount, m.m_StateConstantArray, allocator);
        for (size_t si = 0; si < md.states.size(); ++si)
        {
            const State& sd = md.states[si];
            StateConstant& s = *m.m_StateConstantArray[si];
            // A state called Idle gets the IDs of "Idle", "Base.Idle" and "Layer.Base.Idle". The
            // prefixes are the same for every machine, so states of the same name in two machines
            // share their IDs.
            s.m_NameID = ID(sd.name);
            s.m_PathID = ID("Base." + sd.name);
            s.m_FullPathID = ID("Layer.Base." + sd.name);
            s.m_Speed = sd.speed;
            // Without a speed parameter this is 0, not the kNoIndex that tree nodes use for a
            // missing name.
            s.m_SpeedParamID = ID(sd.speedParam);
            s.m_IKOnFeet = sd.ikOnFeet;
            s.m_WriteDefaultValues = sd.writeDefaults;
            PlaceRecords(uint32_t(sd.transitions.size()), s.m_TransitionConstantCount, s.m_TransitionConstantArray,
                         allocator);
            for (size_t t = 0; t < sd.transitions.size(); ++t)
                FillTransition(sd.transitions[t], *s.m_TransitionConstantArray[t], allocator);
            // Trees are stored without gaps, so just the non-empty ones are counted.
            uint32_t treeCount = 0;
            for (const std::vector<TreeNode>& tree : sd.trees)
                treeCount += tree.empty() ? 0 : 1;
            // One index per listed motion set, pointing into the packed tree array. For a list of
            // empty, tree A, tree B the indices are -1, 0 and 1, with two trees stored. The length
            // follows the state's own list, which may be shorter than the machine's motion set
            // count.
            int32_t* index = PlaceArray(uint32_t(sd.trees.size()), s.m_BlendTreeConstantIndexCount,
                                        s.m_BlendTreeConstantIndexArray, allocator);
            PlaceRecords(treeCount, s.m_BlendTreeConstantCount, s.m_BlendTreeConstantArray, allocator);
            uint32_t next = 0;
            for (size_t set = 0; set < sd.trees.size(); ++set)
            {
                if (sd.trees[set].empty())
                {
                    index[set] = -1;
                    continue;
                }
                index[set] = int32_t(next);
                BlendTreeConstant& tree = *s.m_BlendTreeConstantArray[next++];
                PlaceRecords(uint32_t(sd.trees[set].size()), tree.m_NodeCount, tree.m_NodeArray, allocator);
                for (size_t k = 0; k < sd.trees[set].size(); ++k)
                    FillNode(sd.trees[set][k], *tree.m_NodeArray[k], allocator);
            }
        }
    }
    return c;
}

// The block has to come first, since the three creates below read it. It uses blockAllocator,
// while they use the counting allocator.
ControllerRig::ControllerRig(const Controller& description)
{
    constant = BuildController(description, blockAllocator);
    memory = CreateControllerMemory(constant, allocator);
    workspace = CreateControllerWorkspace(constant, allocator);
    input = CreateControllerInput(constant, allocator);
    // Starts at 1 so that m_DefaultTiming has an element 0 to write even when there are no
    // machines.
    uint32_t largest = 1;
    for (const Machine& machine : description.machines)
    {
        m_Playables.push_back(new RecordingPlayables(machine.motionSets));
        largest = machine.motionSets > largest ? machine.motionSets : largest;
    }
    // One array serves every machine, so it is as long as the largest motion set count. Machines
    // with 1 and 3 sets give the weights 1, 0, 0.
    m_DefaultTiming.assign(largest, 0);
    m_DefaultTiming[0] = 1;
}

// Hands the records back while the allocators still exist, as members are destroyed after this
// body. The block itself is not destroyed here.
ControllerRig::~ControllerRig()
{
    DestroyControllerInput(input, allocator);
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    for (RecordingPlayables* p : m_Playables)
        delete p;
}

StateMachineMemory& ControllerRig::Memory(uint32_t machine)
{
    return *memory->m_StateMachineMemory[machine];
}

StateMachineOutput& ControllerRig::Output(uint32_t machine)
{
    return *workspace->m_StateMachineOutput[machine];
}

// Builds a new input for each call; what carries over between frames is in the machine's memory,
// the live values and the playables. Trigger flags are left set, so the caller decides when to
// reset them.
void ControllerRig::EvaluateMachine(uint32_t i, float dt)
{
    const StateMachineConstant& machine = *constant->m_StateMachineArray[i];
    StateMachineWorkspace& ws = *workspace->m_StateMachineWorkspace[i];
    // The declarations and trigger flags belong to the whole controller and are lent to the
    // machine's workspace. The flags are null when there are no bool or trigger parameters.
    ws.m_ValueConstant = constant->m_Values.Get();
    ws.m_TriggerFlags = workspace->m_TriggerResetFlags;
    StateMachineOutput& out = Output(i);
    out.m_MotionSetPlayables = m_Playables[i];

    StateMachineInput in;
    in.m_DeltaTime = dt;
    in.m_Speed = speed;
    in.m_Values = memory->m_Values.Get();
    in.m_FirstEval = firstEval;
    in.m_Host = host;
    // Without weights of its own a machine times by motion set 0 alone.
    in.m_MotionSetTimingWeights = timing.empty() ? m_DefaultTiming.data() : timing.data();
    // The layer that uses motion set 0 speaks for the machine and supplies its goto request and
    // layer index. With two layers on machine 0 using sets 0 and 1, layer 0 is picked. If several
    // layers match, the last one wins; if none does, both fields keep their initial values.
    for (uint32_t layer = 0; layer < constant->m_LayerCount; ++layer)
        if (constant->m_LayerArray[layer]->m_StateMachineIndex == i &&
            constant->m_LayerArray[layer]->m_StateMachineMotionSetIndex == 0)
        {
            in.m_GotoStateRequest = &input->m_GotoStateRequests[layer];
            in.m_LayerIndex = int32_t(layer);
        }
    EvaluateStateMachine(machine, in, out, Memory(i), ws);
}

// A flag and its value share the same bool index. Both are cleared, so the value stays false until
// it is set again and the next frame starts with no flags raised.
void ControllerRig::ResetConsumedTriggers()
{
    ValueArray& values = *memory->m_Values;
    if (workspace->m_TriggerResetFlags == nullptr)
        return;
    for (uint32_t i = 0; i < values.m_BoolCount; ++i)
        if (workspace->m_TriggerResetFlags[i])
        {
            values.m_BoolValues[i] = false;
            workspace->m_TriggerResetFlags[i] = 0;
        }
}

// The reset waits for the last machine, so a trigger consumed by machine 0 can still be seen by
// machine 1 in the same frame.
void ControllerRig::Step(float dt)
{
    for (uint32_t i = 0; i < constant->m_StateMachineCount; ++i)
        EvaluateMachine(i, dt);
    ResetConsumedTriggers();
}

namespace
{
// Finds a declaration by the ID of its name. The index is used unchecked, so the name must be one
// of the description's parameters.
const ValueConstant& Declared(const ControllerConstant* c, const std::string& name)
{
    return c->m_Values->m_ValueArray[uint32_t(FindValueIndex(c->m_Values.Get(), ID(name)))];
}
} // namespace

// The setter must match the declared type, because m_Index counts within one bank. If f is the
// first float and n the first int, SetFloat on n would write to f.
void ControllerRig::SetFloat(const std::string& name, float value)
{
    memory->m_Values->m_FloatValues[Declared(constant, name).m_Index] = value;
}

// Triggers are set through this as well, since they live in the bool bank.
void ControllerRig::SetBool(const std::string& name, bool value)
{
    memory->m_Values->m_BoolValues[Declared(constant, name).m_Index] = value;
}

void ControllerRig::SetInt(const std::string& name, int32_t value)
{
    memory->m_Values->m_IntValues[Declared(constant, name).m_Index] = value;
}

// After Step, this returns false for a trigger that was consumed in that frame.
bool ControllerRig::GetBool(const std::string& name) const
{
    return memory->m_Values->m_BoolValues[Declared(constant, name).m_Index];
}

// Fills the layer's request, then raises the flag on the machine behind it. EvaluateMachine passes
// on just the request of a layer with motion set 0, so use such a layer here.
void ControllerRig::Play(uint32_t layer, const std::string& state, float normalizedTime, float duration)
{
    GotoStateRequest& request = input->m_GotoStateRequests[layer];
    request.m_StateID = ID(state);
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = duration;
    request.m_TransitionTime = 0;
    Memory(constant->m_LayerArray[layer]->m_StateMachineIndex).m_ActiveGotoState = true;
}
} // namespace ctltest
