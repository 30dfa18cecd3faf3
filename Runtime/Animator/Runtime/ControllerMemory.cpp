/*
 * Builds and tears down the records that one playing controller needs, sizing them from the shared
 * constant block. Each Create function has a Destroy counterpart that must be given the same
 * allocator, because the records keep no pointer to it. A null constant still gives a record with
 * default fields and zero counts, while a failed allocation of the record itself gives null. The
 * memory and workspace records copy their counts, so teardown runs without the constant block.
 * Nested records are released before the arrays that point to them, and those arrays before their
 * owner.
 */
#include "Runtime/Animator/Runtime/ControllerMemory.h"

namespace animrt
{
ControllerInput* CreateControllerInput(const ControllerConstant* constant, Allocator& allocator)
{
    ControllerInput* input = allocator.Construct<ControllerInput>();
    if (input == nullptr)
        return nullptr;
    // The input does not store this count, so code that indexes the requests has to take the layer
    // count from the same constant block.
    const uint32_t layers = constant != nullptr ? constant->m_LayerCount : 0;
    input->m_GotoStateRequests = allocator.ConstructArray<GotoStateRequest>(layers);
    return input;
}

void DestroyControllerInput(ControllerInput* input, Allocator& allocator)
{
    if (input == nullptr)
        return;
    if (input->m_GotoStateRequests != nullptr)
        allocator.Deallocate(input->m_GotoStateRequests);
    allocator.Deallocate(input);
}

// A null machine yields a record with zero motion sets and no weight array, so a slot in the
// controller's array can still be filled.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* machine, Allocator& allocator)
{
    StateMachineMemory* memory = allocator.Construct<StateMachineMemory>();
    if (memory == nullptr)
        return nullptr;
    if (machine != nullptr)
    {
        memory->m_MotionSetCount = machine->m_MotionSetCount;
        memory->m_MotionSetAutoWeightArray.Set(allocator.ConstructArray<float>(machine->m_MotionSetCount));
        // The machine begins in its default state; the next and exit state indices stay 0 until
        // something else sets them.
        memory->m_CurrentStateIndex = machine->m_DefaultState;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The weight array is reachable only through the record, so it has to be released first.
    if (float* weights = memory->m_MotionSetAutoWeightArray.Get())
        allocator.Deallocate(weights);
    allocator.Deallocate(memory);
}

// Null comes back only when the top-level record cannot be constructed. If one of the inner arrays
// is null, the tests below skip filling it and the caller gets a partly filled record, which
// DestroyControllerMemory accepts.
ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, Allocator& allocator)
{
    ControllerMemory* memory = allocator.Construct<ControllerMemory>();
    if (memory == nullptr || constant == nullptr)
        return memory;
    memory->m_LayerCount = constant->m_LayerCount;
    memory->m_StateMachineCount = constant->m_StateMachineCount;
    memory->m_StateMachineMemory.Set(
        allocator.ConstructArray<OffsetPtr<StateMachineMemory>>(constant->m_StateMachineCount));
    memory->m_LayerWeights.Set(allocator.ConstructArray<float>(constant->m_LayerCount));

    // The live values are laid out from the block's declarations and then overwritten with its
    // defaults. Without a default set they keep whatever CreateValueArray gave them.
    ValueArray* values = CreateValueArray(constant->m_Values.Get(), allocator);
    if (values != nullptr && !constant->m_DefaultValues.IsNull())
        CopyValueArray(*constant->m_DefaultValues, *values);
    memory->m_Values.Set(values);

    // The layer pointer is dereferenced directly, so every index below the layer count must have a
    // layer. A null state machine, by contrast, is accepted by the loop after this one.
    if (float* weights = memory->m_LayerWeights.Get())
        for (uint32_t i = 0; i < constant->m_LayerCount; ++i)
            weights[i] = constant->m_LayerArray[i]->m_DefaultWeight;
    if (OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get())
        for (uint32_t i = 0; i < constant->m_StateMachineCount; ++i)
            machines[i].Set(CreateStateMachineMemory(constant->m_StateMachineArray[i].Get(), allocator));
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The machine records are reached through this array, so they go first. The count comes from
    // the memory record and matches the size the array was built with.
    if (OffsetPtr<StateMachineMemory>* machines = memory->m_StateMachineMemory.Get())
    {
        for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
            DestroyStateMachineMemory(machines[i].Get(), allocator);
        allocator.Deallocate(machines);
    }
    DestroyValueArray(memory->m_Values.Get(), allocator);
    if (float* weights = memory->m_LayerWeights.Get())
        allocator.Deallocate(weights);
    allocator.Deallocate(memory);
}

// Takes the maximum rather than the sum: trees of 3, 7 and 5 nodes give 7. The result and scratch
// records exist once per motion set, not per state, so they must fit the largest tree of the
// machine. Null states and trees are skipped, and a machine without trees gives 0.
uint32_t StateMachineNodeCapacity(const StateMachineConstant& machine)
{
    uint32_t capacity = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = GetState(machine, s);
        if (state == nullptr)
            continue;
        for (uint32_t t = 0; t < state->m_BlendTreeConstantCount; ++t)
        {
            const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get();
            if (tree != nullptr && tree->m_NodeCount > capacity)
                capacity = tree->m_NodeCount;
        }
    }
    return capacity;
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* machine, uint32_t nodeCapacity,
                                                   Allocator& allocator)
{
    StateMachineWorkspace* workspace = allocator.Construct<StateMachineWorkspace>();
    if (workspace == nullptr || machine == nullptr)
        return workspace;
    const uint32_t sets = machine->m_MotionSetCount;
    // Stored before the arrays are allocated, so that teardown can walk the entries even if one of
    // the arrays came back null.
    workspace->m_MotionSetCount = sets;
    workspace->m_BlendTreeStates = allocator.ConstructArray<BlendTreeState*>(sets);
    workspace->m_BlendTreeResults = allocator.ConstructArray<BlendTreeResult*>(sets);
    workspace->m_BlendTreeScratches = allocator.ConstructArray<BlendTreeScratch*>(sets);
    for (uint32_t i = 0; i < sets; ++i)
    {
        // The three arrays are tested separately, so losing one does not stop the others from
        // being filled. Only the results and scratches depend on the node capacity.
        if (workspace->m_BlendTreeStates != nullptr)
            workspace->m_BlendTreeStates[i] = CreateBlendTreeState(allocator);
        if (workspace->m_BlendTreeResults != nullptr)
            workspace->m_BlendTreeResults[i] = CreateBlendTreeResult(nodeCapacity, allocator);
        if (workspace->m_BlendTreeScratches != nullptr)
            workspace->m_BlendTreeScratches[i] = CreateBlendTreeScratch(nodeCapacity, allocator);
    }
    return workspace;
}

// Frees the blend-tree records and their arrays, but not m_ValueConstant or m_TriggerFlags. Those
// two are borrowed pointers, and their owner must release them.
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        if (workspace->m_BlendTreeStates != nullptr)
            DestroyBlendTreeState(workspace->m_BlendTreeStates[i], allocator);
        if (workspace->m_BlendTreeResults != nullptr)
            DestroyBlendTreeResult(workspace->m_BlendTreeResults[i], allocator);
        if (workspace->m_BlendTreeScratches != nullptr)
            DestroyBlendTreeScratch(workspace->m_BlendTreeScratches[i], allocator);
    }
    if (workspace->m_BlendTreeStates != nullptr)
        allocator.Deallocate(workspace->m_BlendTreeStates);
    if (workspace->m_BlendTreeResults != nullptr)
        allocator.Deallocate(workspace->m_BlendTreeResults);
    if (workspace->m_BlendTreeScratches != nullptr)
        allocator.Deallocate(workspace->m_BlendTreeScratches);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(Allocator& allocator)
{
    return allocator.Construct<StateMachineOutput>();
}

// m_MotionSetPlayables is left alone here, so whoever sets it stays responsible for it.
void DestroyStateMachineOutput(StateMachineOutput* output, Allocator& allocator)
{
    if (output != nullptr)
        allocator.Deallocate(output);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.Construct<ControllerWorkspace>();
    if (workspace == nullptr || constant == nullptr)
        return workspace;
    const uint32_t machines = constant->m_StateMachineCount;
    workspace->m_StateMachineCount = machines;
    workspace->m_StateMachineWorkspace = allocator.ConstructArray<StateMachineWorkspace*>(machines);
    workspace->m_StateMachineOutput = allocator.ConstructArray<StateMachineOutput*>(machines);

    // One timing-weight buffer serves the whole controller, so it is sized for the largest machine
    // and not for the total: motion-set counts of 2, 5 and 3 give 5 floats. Its contents therefore
    // cannot be kept for two machines at once.
    uint32_t largestMotionSetCount = 0;
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant* machine = constant->m_StateMachineArray[i].Get();
        if (machine != nullptr && machine->m_MotionSetCount > largestMotionSetCount)
            largestMotionSetCount = machine->m_MotionSetCount;
    }
    workspace->m_MotionSetTimingWeights = allocator.ConstructArray<float>(largestMotionSetCount);

    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant* machine = constant->m_StateMachineArray[i].Get();
        // A null machine still receives an output and an empty workspace, which keeps both arrays
        // parallel to the block's machine indices.
        const uint32_t capacity = machine != nullptr ? StateMachineNodeCapacity(*machine) : 0;
        if (workspace->m_StateMachineOutput != nullptr)
            workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(allocator);
        if (workspace->m_StateMachineWorkspace != nullptr)
            workspace->m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(machine, capacity, allocator);
    }

    // Only bools and triggers take a flag byte. A block declaring two bools, a float and a trigger
    // needs 3 bytes, not 4, so a flag index must count within those types and not across all
    // values.
    uint32_t flagCount = 0;
    if (const ValueArrayConstant* values = constant->m_Values.Get())
        for (uint32_t i = 0; i < values->m_Count; ++i)
            if (values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType)
                ++flagCount;
    workspace->m_TriggerResetFlags = allocator.ConstructArray<uint8_t>(flagCount, 1);
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Both pointer arrays are needed to reach the nested records, so they are deallocated only
    // after this loop.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        if (workspace->m_StateMachineOutput != nullptr)
            DestroyStateMachineOutput(workspace->m_StateMachineOutput[i], allocator);
        if (workspace->m_StateMachineWorkspace != nullptr)
            DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[i], allocator);
    }
    if (workspace->m_MotionSetTimingWeights != nullptr)
        allocator.Deallocate(workspace->m_MotionSetTimingWeights);
    if (workspace->m_TriggerResetFlags != nullptr)
        allocator.Deallocate(workspace->m_TriggerResetFlags);
    if (workspace->m_StateMachineWorkspace != nullptr)
        allocator.Deallocate(workspace->m_StateMachineWorkspace);
    if (workspace->m_StateMachineOutput != nullptr)
        allocator.Deallocate(workspace->m_StateMachineOutput);
    allocator.Deallocate(workspace);
}
} // namespace animrt
