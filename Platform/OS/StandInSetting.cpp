/*
 * Parses one or two decimal frame counts strictly: digits only, no sign or space, and nothing left
 * over.
 */
#include "Platform/OS/StandInSetting.h"

namespace
{

bool ReadFrames(const std::string& text, size_t& at, int maximum, int& frames)
{
    const size_t from = at;
    long value = 0;
    // Six digits at most keep the value far from overflow; in "1234567" the 7 is left unread, and
    // the caller's check on what follows refuses the text.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 6)
        value = value * 10 + (text[at++] - '0');
    if (at == from || value > maximum)
        return false;
    frames = int(value);
    return true;
}

} // namespace

bool OSParseStandInFrames(const std::string& text, int maximum, int& first, int& second)
{
    size_t at = 0;
    if (!ReadFrames(text, at, maximum, first) || at >= text.size() || text[at] != ',')
        return false;
    ++at;
    return ReadFrames(text, at, maximum, second) && at == text.size();
}

bool OSParseStandInFrameCount(const std::string& text, int maximum, int& frames)
{
    size_t at = 0;
    return ReadFrames(text, at, maximum, frames) && at == text.size();
}
