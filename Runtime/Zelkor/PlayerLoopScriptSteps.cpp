// The player's steps the script bridge carries out: the script methods the
// loop invokes by name, the send-message queue, the Game Center answers and
// the runtime's finalize step and its shut-down.
#include "Runtime/Zelkor/PlayerLoopScriptSteps.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Zelkor/GameCenterBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Runtime/Zelkor/ZelkorManager.h"

namespace
{
// A common-table method the loop invokes every frame, looked up again only
// when the table was filled anew.
class CachedCommonMethod
{
public:
    CachedCommonMethod(const char* className, const char* methodName) : m_ClassName(className), m_MethodName(methodName)
    {
    }
    ScriptingMethodPtr Get()
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (manager == nullptr)
            return nullptr;
        if (manager->GetGeneration() != m_Generation)
        {
            m_Method = manager->CommonMethod(m_ClassName, m_MethodName);
            m_Generation = manager->GetGeneration();
        }
        return m_Method;
    }

private:
    const char* m_ClassName;
    const char* m_MethodName;
    uint32_t m_Generation = 0;
    ScriptingMethodPtr m_Method = nullptr;
};

void ProcessQueuedScriptMessages()
{
    SendMessageQueue::ProcessSendMessageQueue();
}

// The frame's last script work: the Game Center answers, then the runtime's
// finalize step. The collector queues the finalizers of what it found
// unreachable and never runs them inside an allocation, so without this
// step once a frame every object with a finalizer (a coroutine handle, a
// web request, a layout's offsets) and its native state stayed until exit.
void EndOfFrameScriptWork()
{
    DeliverGameCenterCallbacks();
    if (zelkor_gc_finalizers_pending())
        zelkor_gc_run_finalizers();
}
} // namespace

void InvokeSendMouseEvents()
{
    static CachedCommonMethod s_Method("SendMouseEvents", "DoSendMouseEvents");
    ScriptingMethodPtr method = s_Method.Get();
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // The player loop's own mode.
    invocation.AddInt(1);
    invocation.Invoke();
}

void InvokeNetworkStaticUpdate()
{
    static CachedCommonMethod s_Method("NetworkIdentity", "OrvexNetStaticUpdate");
    ScriptingMethodPtr method = s_Method.Get();
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.Invoke();
}

void FillScriptBridgePlayerSteps()
{
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kSendMouseEvents, &InvokeSendMouseEvents, "orvex_zelkor");
    steps.Fill(PlayerStep::kNetworkStaticUpdate, &InvokeNetworkStaticUpdate, "orvex_zelkor");
    steps.Fill(PlayerStep::kSendMessageQueue, &ProcessQueuedScriptMessages, "orvex_zelkor");
    steps.Fill(PlayerStep::kGameCenterCallback, &EndOfFrameScriptWork, "orvex_zelkor");
    steps.Fill(PlayerStep::kShutdownScriptRuntime, &CleanupScriptRuntime, "orvex_zelkor");
}
