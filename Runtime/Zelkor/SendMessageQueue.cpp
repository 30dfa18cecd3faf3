#include "Runtime/Zelkor/SendMessageQueue.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Zelkor/GameObjectBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

#include <mutex>

namespace
{
constexpr int kMaxValueDepth = 10;

struct Queue
{
    std::recursive_mutex mutex;
    std::vector<ScriptMessage> messages;
};

// Made on the first post; a function-local static is made once even when
// two threads post first at the same time.
Queue& TheQueue()
{
    static Queue* queue = new Queue();
    return *queue;
}

ScriptingClassPtr CorlibClass(const char* name)
{
    return ScriptingClassFromName(ScriptingGetCorlib(), "System", name);
}

ScriptingObjectPtr ToScriptValue(const ScriptMessageValue& value, int depth)
{
    if (depth > kMaxValueDepth)
        return nullptr;
    switch (value.kind)
    {
    case 2:
        return ToScripting(zelkor_value_box(CorlibClass("Int32"), &value.integer));
    case 3:
        return ToScripting(zelkor_value_box(CorlibClass("Single"), &value.real));
    case 4:
        return ToScripting(
            reinterpret_cast<ZelkorObject*>(ScriptingStringNewLength(value.text.data(), uint32_t(value.text.size()))));
    case 5:
    {
        ScriptingArrayPtr array = ScriptingArrayNew(CorlibClass("Object"), intptr_t(value.list.size()));
        for (size_t i = 0; i < value.list.size(); ++i)
            ScriptingArraySetRef(array, intptr_t(i), ToScriptValue(value.list[i], depth + 1));
        return ToScripting(reinterpret_cast<ZelkorObject*>(array));
    }
    default:
        return nullptr;
    }
}

void Deliver(const ScriptMessage& message)
{
    GameObject* gameObject = FindGameObjectByPath(message.objectName);
    if (gameObject == nullptr)
    {
        PrintConsole("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    ScriptingObjectPtr argument = ToScriptValue(message.value, 0);
    if (!SendMessageToGameObject(*gameObject, message.methodName.c_str(), argument))
        PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                     message.methodName.c_str());
}
} // namespace

void PostScriptMessage(const char* objectName, const char* methodName, const char* argument)
{
    ScriptMessage message;
    message.objectName = objectName ? objectName : "";
    message.methodName = methodName ? methodName : "";
    message.value.kind = 4;
    message.value.integer = -1;
    message.value.real = -1.0f;
    message.value.text = argument ? argument : "";
    SendMessageQueue::Post(std::move(message));
}

void SendMessageQueue::Post(ScriptMessage message)
{
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.messages.push_back(std::move(message));
}

void SendMessageQueue::ProcessSendMessageQueue()
{
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    // The batch is taken out whole, so a handler posting (main thread, the
    // lock is recursive) grows the queue, not the batch being walked; what
    // it posted is the next batch of the same pass. Messages are delivered
    // in place, not copied. The lock stays held, as other threads' posts
    // wait for the next frame.
    while (!queue.messages.empty())
    {
        std::vector<ScriptMessage> batch;
        batch.swap(queue.messages);
        for (const ScriptMessage& message : batch)
            Deliver(message);
        if (queue.messages.empty())
        {
            // Keep the storage for the next frame's posts.
            batch.clear();
            queue.messages.swap(batch);
            break;
        }
    }
}

size_t SendMessageQueue::PendingCount()
{
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.messages.size();
}
