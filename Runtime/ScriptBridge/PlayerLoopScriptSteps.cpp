// The player's steps the script bridge carries out: the script methods the
// loop invokes by name, the send-message queue and the runtime's shut-down.
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/ScriptBridge/PlayerLoopScriptSteps.h"
#include "Runtime/ScriptBridge/ScriptingInvocation.h"
#include "Runtime/ScriptBridge/ScriptingManager.h"
#include "Runtime/ScriptBridge/SendMessageQueue.h"
#include "Runtime/ScriptBridge/ZelkorManager.h"

namespace
{
// Gives callers a single null test that covers both a missing manager and a method that was not
// found. Looked up afresh on every call, so no method pointer is kept across a shut-down of the
// runtime.
ScriptingMethodPtr CommonMethodOrNull(const char* className, const char* methodName)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->CommonMethod(className, methodName) : nullptr;
}

void ProcessQueuedScriptMessages()
{
    SendMessageQueue::ProcessSendMessageQueue();
}
} // namespace

// Skips the step silently when the method is not available.
void InvokeSendMouseEvents()
{
    ScriptingMethodPtr method = CommonMethodOrNull("SendMouseEvents", "DoSendMouseEvents");
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // The player loop's own mode.
    invocation.AddInt(1);
    invocation.Invoke();
}

void InvokeNetworkStaticUpdate()
{
    ScriptingMethodPtr method = CommonMethodOrNull("NetworkIdentity", "OrvexNetStaticUpdate");
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.Invoke();
}

// The player loop reaches these functions through the step table, so each takes no arguments and
// returns nothing. A step that needs a script argument has to supply it itself, as the mouse step
// does.
void FillScriptBridgePlayerSteps()
{
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kSendMouseEvents, &InvokeSendMouseEvents, "orvex_scriptbridge");
    steps.Fill(PlayerStep::kNetworkStaticUpdate, &InvokeNetworkStaticUpdate, "orvex_scriptbridge");
    steps.Fill(PlayerStep::kSendMessageQueue, &ProcessQueuedScriptMessages, "orvex_scriptbridge");
    steps.Fill(PlayerStep::kShutdownScriptRuntime, &CleanupScriptRuntime, "orvex_scriptbridge");
}
