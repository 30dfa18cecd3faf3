#pragma once
// Every log call with its mode and context object, as the engine log sees it.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <string>
#include <utility>
#include <vector>

namespace physicstest
{
struct ModeLog
{
    static std::vector<std::pair<std::string, int>>& Entries()
    {
        static std::vector<std::pair<std::string, int>> entries;
        return entries;
    }
    // One per entry.
    static std::vector<const Object*>& Contexts()
    {
        static std::vector<const Object*> contexts;
        return contexts;
    }
    static void Capture(const char* message, std::string&, std::string&, int, std::string&, int&, int mode,
                        const Object* context)
    {
        Entries().push_back({message, mode});
        Contexts().push_back(context);
    }
    ModeLog()
    {
        Entries().clear();
        Contexts().clear();
        SetLogPreprocessor(&Capture);
    }
    ~ModeLog() { SetLogPreprocessor(nullptr); }
    ModeLog(const ModeLog&) = delete;
    ModeLog& operator=(const ModeLog&) = delete;
    int Count(const std::string& text) const
    {
        int n = 0;
        for (auto& e : Entries())
            n += e.first.find(text) != std::string::npos;
        return n;
    }
};
} // namespace physicstest
