#pragma once
// What every plug-in shares: how it answers (a message with object name,
// method name and one string argument to a named script object, through the
// engine's send-message queue), the list separator with its split
// operations, and the string results the caller frees. Tests put a sink in
// place of the queue to read or deliver replies themselves.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DravikPlugins
{

// "<!--!>": joins the items of a plug-in list; items never contain it.
constexpr const char* kPluginListSeparator = "<!--!>";
constexpr size_t kPluginListSeparatorLength = 6;

// Any thread.
void PostReply(const std::string& objectName, const std::string& methodName, const std::string& argument);

using ReplySink =
    std::function<void(const std::string& objectName, const std::string& methodName, const std::string& argument)>;
// Null restores the send-message queue.
void SetReplySink(ReplySink sink);

// A newly allocated copy the caller frees with free() (the bridges' string
// results, fallback texts included).
char* CopyResult(const std::string& text);
// The same for a C string; null for null.
char* DuplicateCString(const char* text);
// The same for a platform string; null when there is none.
char* CopyToCString(const std::optional<std::string>& text);

// The text split at every separator, empty items kept: "" is one empty
// item. Linear in the text's length. A null text is treated as "".
std::vector<std::string> SplitPluginList(const char* text);
std::vector<std::string> SplitPluginList(const std::string& text);
// A key/value list read in pairs, the last value of a repeated key kept;
// nothing when the number of items is odd ("" included).
using PluginDictionary = std::map<std::string, std::string>;
std::optional<PluginDictionary> SplitPluginDictionary(const char* text);
// The items joined by the separator, nothing before the first or after the last.
std::string JoinPluginList(const std::vector<std::string>& items);

// What a secret (API key, vendor identifier, push token) becomes in log
// lines and journals.
constexpr const char* kMaskedSecret = "***";

} // namespace DravikPlugins
