#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"

#include "Runtime/Zelkor/SendMessageQueue.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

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

char* DuplicateCString(const char* text)
{
    return text ? CopyResult(text) : nullptr;
}

char* CopyToCString(const std::optional<std::string>& text)
{
    return text ? CopyResult(*text) : nullptr;
}

std::vector<std::string> SplitPluginList(const std::string& text)
{
    std::vector<std::string> items;
    const std::string_view view(text);
    const std::string_view separator(kPluginListSeparator, kPluginListSeparatorLength);
    // Each find resumes after the last match: the whole split reads the text
    // a bounded number of times, however the items and separators fall.
    size_t start = 0;
    for (size_t at = view.find(separator); at != std::string_view::npos; at = view.find(separator, start))
    {
        items.emplace_back(view.substr(start, at - start));
        start = at + separator.size();
    }
    items.emplace_back(view.substr(start));
    return items;
}

std::vector<std::string> SplitPluginList(const char* text)
{
    return SplitPluginList(std::string(text ? text : ""));
}

std::optional<PluginDictionary> SplitPluginDictionary(const char* text)
{
    std::vector<std::string> items = SplitPluginList(text);
    if (items.size() % 2 != 0)
        return std::nullopt;
    PluginDictionary dictionary;
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        dictionary[items[i]] = std::move(items[i + 1]);
    return dictionary;
}

std::string JoinPluginList(const std::vector<std::string>& items)
{
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            joined += kPluginListSeparator;
        joined += items[i];
    }
    return joined;
}

} // namespace DravikPlugins
