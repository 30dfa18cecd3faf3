/*
 * Builds enough of the engine for a queued message to reach a script method, and records what
 * arrives. EnsureWorld has to run before messages are processed. A message then finds the game
 * object and the method by their names, and the receiver stores a count and the last payload in
 * this file's variables, which the accessors read. Posting alone changes neither; delivery happens
 * when the caller processes the send-message queue.
 */
#include "Tests/Libraries/Plugins/iOS/ReplyWorld.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gc/gc.h>

#include <thread>
#include <vector>

namespace PluginReplies
{
class AlertReceiver : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AlertReceiver, OrvexEngine::ZelkorBehaviour)
    void DismissAlert(System::String* payload);
};
} // namespace PluginReplies

ZELKOR_REGISTER_CLASS(PluginReplies::AlertReceiver, "PluginReplies", "AlertReceiver", "PluginReplies")
{
    // Messages find the handler by this registered name, so it must match the method name that
    // PostAlertDismissal sends.
    ZELKOR_METHOD(DismissAlert);
}

namespace
{
int64_t s_Received = 0;
// The last payload, kept as text outside the collected heap.
std::string s_LastArgument;

// Drops console output; EnsureWorld installs it for a single step.
int Quiet(int, const char*, va_list)
{
    return 0;
}
} // namespace

void PluginReplies::AlertReceiver::DismissAlert(System::String* payload)
{
    ++s_Received;
    // A null payload leaves a visible marker, so it cannot be taken for an empty argument.
    s_LastArgument = payload ? payload->ToUtf8() : std::string("<null>");
}

namespace replyworld
{

void EnsureWorld()
{
    // The initialiser of a local static runs once, and C++ makes other threads wait for it, so
    // repeated calls cost little and build nothing twice.
    static bool s_Ready = []
    {
        GC_INIT();
        // The collector accepts threads that register themselves only after this call, which has
        // to come after its initialisation.
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("PluginReplies");
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>()});
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        auto* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        manager->SetAssemblyNames({"OrvexEngine.dll", "PluginReplies.dll"});
        SetConsoleHandler(&Quiet); // the full common table misses most classes here
        manager->WakeAfterLoad(kAwakeMadeInCode);
        SetConsoleHandler(nullptr);
        SetGameManager(kZelkorManager, manager);

        auto* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        // Messages are addressed to this name, both by PostAlertDismissal and by the alert
        // bridge's replies.
        gameObject->SetName("DravikOSAlertManager");
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        gameObject->Activate();
        // The component is added by script type, not by class ID like the transform above, so the
        // class is first turned into its runtime type object.
        ScriptingObjectPtr type = ToScripting(reinterpret_cast<ZelkorObject*>(
            zelkor_type_get_object(zelkor_class_get_type(zelkor::ClassOf<PluginReplies::AlertReceiver>()))));
        AddComponentByScriptType(*gameObject, type);
        return true;
    }();
    (void)s_Ready;
}

int64_t ReceivedCount()
{
    return s_Received;
}

std::string LastArgument()
{
    return s_LastArgument;
}

void ResetReceived()
{
    s_Received = 0;
    s_LastArgument.clear();
}

// The division drops any remainder: 10 posts over 4 threads make 2 each and 8 in all. The thread
// count must be at least 1.
void PostFromThreads(int threads, int total, const std::function<void()>& post, bool attached)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&post, attached, count = total / threads]
            {
                // An unattached run leaves this null, which also skips the detach. Both calls
                // belong on the worker itself, since they act for one thread.
                ZelkorThread* self = attached ? zelkor_thread_attach(zelkor_domain_get()) : nullptr;
                for (int i = 0; i < count; ++i)
                    post();
                if (self)
                    zelkor_thread_detach(self);
            });
    // The workers hold a reference to post, so they must all end before this function returns.
    for (std::thread& worker : workers)
        worker.join();
}

void PostAlertDismissal(const std::string& argument)
{
    ScriptMessage message;
    message.objectName = "DravikOSAlertManager";
    message.methodName = "DismissAlert";
    message.value.kind = 4;
    message.value.integer = -1;
    message.value.real = -1.0f;
    message.value.text = argument;
    SendMessageQueue::Post(std::move(message));
}

} // namespace replyworld
