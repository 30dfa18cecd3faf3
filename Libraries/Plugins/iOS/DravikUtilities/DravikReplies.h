#pragma once
// How the plug-ins answer: a message (object name, method name, one string
// argument) to a named script object, through the engine's send-message
// queue. Tests put a sink in its place to read or deliver replies themselves.
#include <functional>
#include <string>

namespace DravikPlugins
{

// "<!--!>": joins the items of a plug-in list; items never contain it.
constexpr const char* kPluginListSeparator = "<!--!>";

// Any thread.
void PostReply(const std::string& objectName, const std::string& methodName, const std::string& argument);

using ReplySink =
    std::function<void(const std::string& objectName, const std::string& methodName, const std::string& argument)>;
// Null restores the send-message queue.
void SetReplySink(ReplySink sink);

// A newly allocated copy the caller frees (the bridges' string results).
char* CopyResult(const std::string& text);

} // namespace DravikPlugins
