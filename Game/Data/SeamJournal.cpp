/*
 * Searches a journal's entries in the order they were recorded and formats numbers for them; both
 * searches are case-sensitive.
 */
#include "Game/Data/SeamJournal.h"

#include <algorithm>
#include <cstdio>

namespace Quenmoor
{

std::vector<std::string> SeamJournal::With(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& entry : m_Entries)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            found.push_back(entry);
    return found;
}

bool SeamJournal::Contains(const std::string& entry) const
{
    return std::find(m_Entries.begin(), m_Entries.end(), entry) != m_Entries.end();
}

std::string JournalNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    std::string written = text;
    // A finite value has three decimals at this point, so 100 is "100.000" and loses zeros only
    // down to the point. -0.0001 goes from "-0.000" to "-0", which the last line turns into "0".
    while (!written.empty() && written.back() == '0')
        written.pop_back();
    if (!written.empty() && written.back() == '.')
        written.pop_back();
    return written == "-0" ? "0" : written;
}

} // namespace Quenmoor
