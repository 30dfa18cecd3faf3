#pragma once
// Messages from native code (any thread) to the script behaviours of a game
// object named by its name or path, delivered on the main thread once a
// frame.
#include <cstdint>
#include <string>
#include <vector>

// Kinds: 2 integer, 3 float, 4 string, 5 list; any other is no value.
struct ScriptMessageValue
{
    int32_t kind = 0;
    int32_t integer = 0;
    float real = 0.0f;
    std::string text;
    std::vector<ScriptMessageValue> list;
};

struct ScriptMessage
{
    std::string objectName;
    std::string methodName;
    ScriptMessageValue value;
};

// Any thread: queues a string-valued message (integer -1, float -1).
void PostScriptMessage(const char* objectName, const char* methodName, const char* argument);

class SendMessageQueue
{
public:
    // Any thread.
    static void Post(ScriptMessage message);
    // Main thread, once a frame: delivers every queued message in order,
    // those posted meanwhile from the main thread too, then empties the queue.
    static void ProcessSendMessageQueue();
    static size_t PendingCount();
};
