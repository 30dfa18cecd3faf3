/*
 * Turns one state or state-machine message into script calls on the behaviours registered for a
 * key. The key gives a range in an index table, each entry of that table picks a slot in the
 * host's instance list, and the instance ID found there is resolved to the object to call. The
 * call record is filled once and reused for the whole range. Since any call can run script code,
 * the host is checked again before each one.
 */
#include "Runtime/Animator/StateMachineBehaviourDispatch.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

namespace animator
{

const char* BehaviourMessageMethodName(int messageCode)
{
    switch (messageCode)
    {
    case animrt::kOnStateEnter:
        return "OnStateEnter";
    case animrt::kOnStateExit:
        return "OnStateExit";
    case animrt::kOnStateUpdate:
        return "OnStateUpdate";
    case animrt::kOnStateMove:
        return "OnStateMove";
    case animrt::kOnStateIK:
        return "OnStateIK";
    case animrt::kOnStateMachineEnter:
        return "OnStateMachineEnter";
    case animrt::kOnStateMachineExit:
        return "OnStateMachineExit";
    default:
        return nullptr;
    }
}

bool DispatchBehaviourMessage(const animrt::BehaviourHostContext& context, const animrt::StateKey& key,
                              const animrt::BehaviourMessageArguments& arguments, int messageCode, int stateFlag)
{
    animrt::BehaviourHost* host = context.m_Host;
    if (host == nullptr)
        return false;
    const StateMachineBehaviourVectorDescription* description = host->GetBehaviourDescription();
    if (description == nullptr)
        return false;
    const animrt::StateRange range = animrt::FindBehaviourRange(context, key);

    StateMachineBehaviourCall call;
    call.methodName = BehaviourMessageMethodName(messageCode);
    call.animator = arguments.m_Animator;
    // State-machine messages pass null here even if the arguments hold a record.
    call.stateInfo = stateFlag == 1 ? static_cast<const void*>(arguments.m_StateInfo) : nullptr;
    call.value = arguments.m_Value;
    call.playable = context.m_Playable != nullptr ? context.m_Playable->GetScriptObject() : nullptr;
    // A state message always carries its record; one without is not called
    // with the state-machine form by mistake.
    if (stateFlag == 1 && call.stateInfo == nullptr)
        return false;

    bool ran = false;
    // A range starting at 4 with a count of 2 visits table entries 4 and 5; a count of 0 calls
    // nothing and returns false.
    for (uint32_t b = range.m_StartIndex; b < range.m_StartIndex + range.m_Count; ++b)
    {
        // A behaviour may have destroyed the animator or its controller.
        if (host->IsValid() != 1)
            break;
        // The index only grows, so once it is past the table no later entry can fit. A bad slot
        // further down is different: it skips just that behaviour.
        if (b >= description->m_StateMachineBehaviourIndices.size())
            break;
        const uint32_t d = description->m_StateMachineBehaviourIndices[b];
        const dynamic_array<int32_t>& instances = host->GetBehaviourInstances();
        if (d >= instances.size())
            continue;
        Object* behaviour = PPtr<Object>::FromInstanceID(instances[d]);
        // The bridge skips one without a script object or script cache.
        if (behaviour == nullptr)
            continue;
        if (call.methodName == nullptr)
        {
            // Tested inside the loop, so an unknown code is logged once for each behaviour that
            // resolves, and not at all for an empty range.
            LogWarning(Format("Unknow Message ID: %x", unsigned(messageCode)), arguments.m_Animator);
            continue;
        }
        if (InvokeStateMachineBehaviourMethod(behaviour, call) == kBehaviourCallRan)
            ran = true;
    }
    return ran;
}

} // namespace animator
