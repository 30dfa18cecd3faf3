/*
 * Looks up which part of the behaviour list belongs to a state and layer, and sends state and
 * state-machine messages through the host's dispatch function. Both senders pack their arguments
 * and a key and pass them to Dispatch, which gives up quietly when the context has no host or no
 * dispatch function. The lookup is a binary search and depends on the ranges being sorted by key.
 */
#include "Runtime/Animator/Runtime/BehaviourMessages.h"

#include <algorithm>

namespace animrt
{

StateRange FindBehaviourRange(const std::vector<StateMachineBehaviourVectorDescription::Range>& ranges,
                              const StateKey& key)
{
    auto found = std::lower_bound(ranges.begin(), ranges.end(), key,
                                  [](const StateMachineBehaviourVectorDescription::Range& pair, const StateKey& value)
                                  { return pair.first < value; });
    // lower_bound stops at the first key not less than the wanted one, which may be a larger key.
    // With keys A and C stored, a search for B lands on C, and B < C shows that there is no entry.
    if (found == ranges.end() || key < found->first)
        return StateRange{};
    return found->second;
}

StateRange FindBehaviourRange(const BehaviourHostContext& context, const StateKey& key)
{
    if (context.m_Host == nullptr)
        return StateRange{};
    const StateMachineBehaviourVectorDescription* description = context.m_Host->GetBehaviourDescription();
    if (description == nullptr)
        return StateRange{};
    return FindBehaviourRange(description->m_StateMachineBehaviourRanges, key);
}

int BehaviourHostIsActive(const BehaviourHostContext& context)
{
    return context.m_Host != nullptr ? context.m_Host->IsValid() : 1;
}

namespace
{
bool Dispatch(const BehaviourHostContext& context, const StateKey& key, const BehaviourMessageArguments& arguments,
              int messageCode, int stateFlag)
{
    // False therefore means either that nothing could be sent or that the dispatch function itself
    // returned false.
    if (context.m_Host == nullptr || context.m_Dispatch == nullptr)
        return false;
    return context.m_Dispatch(context, key, arguments, messageCode, stateFlag);
}
} // namespace

bool SendStateBehaviourMessage(const BehaviourHostContext& context, const AnimatorStateInfo& info, int32_t layerIndex,
                               int messageCode)
{
    BehaviourMessageArguments arguments;
    arguments.m_Animator = context.m_Animator;
    // The record is passed by address and the arguments live on this stack frame, so the dispatch
    // must not keep either after it returns.
    arguments.m_StateInfo = &info;
    arguments.m_Value = layerIndex;
    StateKey key;
    key.m_StateID = uint32_t(info.fullPathHash);
    key.m_LayerIndex = layerIndex;
    return Dispatch(context, key, arguments, messageCode, 1);
}

bool SendStateMachineBehaviourMessage(const BehaviourHostContext& context, uint32_t stateMachineID, int32_t layerIndex,
                                      int messageCode)
{
    BehaviourMessageArguments arguments;
    arguments.m_Animator = context.m_Animator;
    // The value slot carries the machine's ID here, not the layer as in state messages. The layer
    // reaches the dispatch through the key alone, and m_StateInfo stays null.
    arguments.m_Value = int32_t(stateMachineID);
    StateKey key;
    key.m_StateID = stateMachineID;
    key.m_LayerIndex = layerIndex;
    return Dispatch(context, key, arguments, messageCode, 0);
}

} // namespace animrt
