#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"

#include "Runtime/Zelkor/SendMessageQueue.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace DravikPlugins
{
namespace
{
std::mutex& SinkMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}
ReplySink& Sink()
{
    static ReplySink s_Sink;
    return s_Sink;
}
} // namespace

void PostReply(const std::string& objectName, const std::string& methodName, const std::string& argument)
{
    ReplySink sink;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        sink = Sink();
    }
    if (sink)
        sink(objectName, methodName, argument);
    else
        PostScriptMessage(objectName.c_str(), methodName.c_str(), argument.c_str());
}

void SetReplySink(ReplySink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink() = std::move(sink);
}

char* CopyResult(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace DravikPlugins
