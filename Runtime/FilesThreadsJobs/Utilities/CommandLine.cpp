#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"

namespace
{
int s_Argc = 0;
const char** s_Argv = nullptr;
bool s_BatchMode = false;
bool s_Automated = false;
bool s_RunUnitTests = false;

bool MatchesOption(const char* argument, const std::string& option)
{
    return StrICmp(argument, option.c_str()) == 0;
}
} // namespace

void StoreCommandLine(int argc, const char** argv)
{
    // A missing vector is an empty command line; a null element ends it.
    int count = 0;
    if (argv != nullptr)
    {
        while (count < argc && argv[count] != nullptr)
            ++count;
    }
    s_Argc = count;
    s_Argv = count > 0 ? argv : nullptr;

    s_BatchMode = HasCommandLineOption("batchmode");
    s_Automated = HasCommandLineOption("automated");
    s_RunUnitTests = HasCommandLineOption("runUnitTests");
    if (HasCommandLineOption("stackTraceLogType"))
    {
        const std::string value = GetFirstCommandLineValue("stackTraceLogType");
        if (value == "None")
            SetStackTraceLogType(kStackTraceLogNone);
        else if (value == "ScriptOnly")
            SetStackTraceLogType(kStackTraceLogScriptOnly);
        else if (value == "Full")
            SetStackTraceLogType(kStackTraceLogFull);
    }
}

bool HasCommandLineOption(const std::string& name)
{
    const std::string option = "-" + name;
    for (int i = 0; i < s_Argc; ++i)
    {
        if (MatchesOption(s_Argv[i], option))
            return true;
    }
    return false;
}

std::vector<std::string> GetCommandLineValues(const std::string& name)
{
    std::vector<std::string> values;
    values.reserve(size_t(s_Argc));
    const std::string option = "-" + name;
    int i = 0;
    while (i < s_Argc && !MatchesOption(s_Argv[i], option))
        ++i;
    for (++i; i < s_Argc && s_Argv[i][0] != '-'; ++i)
        values.emplace_back(s_Argv[i]);
    return values;
}

std::string GetFirstCommandLineValue(const std::string& name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : std::move(values.front());
}

bool IsInteractiveRun()
{
    return !s_BatchMode && !s_Automated;
}

bool IsUnitTestRun()
{
    return s_RunUnitTests;
}
