/*
 * Writes each step to the log and, while switched on, to one list shared by the whole process.
 */
#include "Game/Data/Manager/StartupTrace.h"

#include "Game/Services/Core/DravikLog.h"

namespace Quenmoor
{

void StartupTrace::Record(std::string step)
{
    // The log line comes first because step is moved from below.
    Dravik::DravikLog::LogInfo(ZSTR("Startup"), ZSTR("Start-up step: {0}"), System::String::New(step));
    if (s_On)
        Lines().push_back(std::move(step));
}

std::vector<std::string>& StartupTrace::Lines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

} // namespace Quenmoor
