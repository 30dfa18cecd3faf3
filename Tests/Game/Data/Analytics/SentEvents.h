#pragma once
// The events as the analytics plug-in received them, read from its log
// lines (the system log the game tests capture): "AnalyticsAgent.LogEvent
// name" for the bare form, "AnalyticsAgent.LogEventWithParameters name k=v
// ..." in the order the parameter text carried them. Other lines are
// dropped.
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"

#include <string>
#include <vector>

namespace sentevents
{

inline std::vector<std::string> TakeSentEvents()
{
    const std::string bare = "DravikAnalytics_LogEvent: ";
    const std::string with = "DravikAnalytics_LogEventWithParameters: ";
    std::vector<std::string> sent;
    for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
    {
        if (line.rfind(bare, 0) == 0)
            sent.push_back("AnalyticsAgent.LogEvent " + line.substr(bare.size()));
        else if (line.rfind(with, 0) == 0)
        {
            const size_t cut = line.find("\n\t");
            std::string text = "AnalyticsAgent.LogEventWithParameters " + line.substr(with.size(), cut - with.size());
            std::vector<std::string> items =
                DravikPlugins::SplitPluginList(cut == std::string::npos ? std::string() : line.substr(cut + 2));
            for (size_t i = 0; i + 1 < items.size(); i += 2)
                text += " " + items[i] + "=" + items[i + 1];
            sent.push_back(text);
        }
    }
    return sent;
}

} // namespace sentevents
