#pragma once
// The start-up's own trace: one line per step as the session controller,
// the data manager, the remote configuration and the required downloads run
// it ("GameDataManager.Initialize.1 SaveAsync true"), so the order the game
// starts in can be read back: each step is a log line ("Start-up step: ..."),
// and, while switched on (tests), a line of Lines().
#include <string>
#include <vector>

namespace Quenmoor
{

class StartupTrace
{
public:
    static void Record(std::string step);
    static std::vector<std::string>& Lines();
    static void Clear() { Lines().clear(); }
    static void SetOn(bool on) { s_On = on; }
    static bool IsOn() { return s_On; }

private:
    static inline bool s_On = false;
};

} // namespace Quenmoor
