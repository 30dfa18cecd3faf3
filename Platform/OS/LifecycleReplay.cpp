#include "Platform/OS/LifecycleReplay.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
constexpr LifecycleEvent kEvents[] = {
    LifecycleEvent::kWillResignActive,    LifecycleEvent::kDidBecomeActive,         LifecycleEvent::kDidEnterBackground,
    LifecycleEvent::kWillEnterForeground, LifecycleEvent::kDidReceiveMemoryWarning, LifecycleEvent::kWillTerminate,
};

bool ParseRefresh(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return value > 0;
}

// What a line is printed as in a message: control bytes and overlong text
// do not reach the terminal.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (const char c : text.substr(0, 64))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return shown;
}
} // namespace

const char* LifecycleEventName(LifecycleEvent event)
{
    switch (event)
    {
    case LifecycleEvent::kWillResignActive:
        return "willResignActive";
    case LifecycleEvent::kDidBecomeActive:
        return "didBecomeActive";
    case LifecycleEvent::kDidEnterBackground:
        return "didEnterBackground";
    case LifecycleEvent::kWillEnterForeground:
        return "willEnterForeground";
    case LifecycleEvent::kDidReceiveMemoryWarning:
        return "didReceiveMemoryWarning";
    case LifecycleEvent::kWillTerminate:
        return "willTerminate";
    }
    return "";
}

bool ParseLifecycleReplay(const std::string& text, const std::string& path, std::vector<LifecycleReplayEntry>& out,
                          std::string& error)
{
    out.clear();
    if (text.find('\0') != std::string::npos)
    {
        error = path + ": not a text file";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        std::string refreshText, eventText, extra;
        words >> refreshText >> eventText;
        const bool hasExtra = static_cast<bool>(words >> extra);
        LifecycleReplayEntry entry;
        if (eventText.empty() || hasExtra || !ParseRefresh(refreshText, entry.refresh))
        {
            error = path + " line " + std::to_string(number) + ": malformed line \"" + Shown(line) +
                    "\", expected \"<refresh> <event>\"";
            return false;
        }
        bool known = false;
        for (const LifecycleEvent event : kEvents)
        {
            if (eventText == LifecycleEventName(event))
            {
                entry.event = event;
                known = true;
            }
        }
        if (!known)
        {
            error = path + " line " + std::to_string(number) + ": unknown event \"" + Shown(eventText) + "\"";
            return false;
        }
        out.push_back(entry);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const LifecycleReplayEntry& a, const LifecycleReplayEntry& b)
                     { return a.refresh < b.refresh; });
    return true;
}

bool LoadLifecycleReplay(const std::string& path, std::vector<LifecycleReplayEntry>& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseLifecycleReplay(text.str(), path, out, error);
}
