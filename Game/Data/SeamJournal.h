#pragma once
// What the game's stand-ins for later subsystems were asked to do, one line
// per call ("GameUIManager.SetUp"), so tests can read the calls a flow made
// across them. Each seam file keeps its own journal.
#include <string>
#include <vector>

namespace Quenmoor
{

class SeamJournal
{
public:
    void Record(std::string entry)
    {
        if (s_Recording)
            m_Entries.push_back(std::move(entry));
    }
    const std::vector<std::string>& Entries() const { return m_Entries; }
    // Entries in order that start with the prefix ("GameUIManager.").
    std::vector<std::string> With(const std::string& prefix) const;
    bool Contains(const std::string& entry) const;
    void Clear() { m_Entries.clear(); }

    // Off in benchmarks: what the stand-ins were asked is not the work timed.
    // Callers that build their line from numbers ask first.
    static bool IsRecording() { return s_Recording; }
    static void SetRecording(bool on) { s_Recording = on; }

private:
    std::vector<std::string> m_Entries;
    static inline bool s_Recording = true;
};

// A journal's text of a number: up to three decimals, trailing zeros cut
// ("0.75", "1", "-0.5").
std::string JournalNumber(float value);

// Empties every seam file's journal (each test starts from none).
void ClearSeamJournals();

} // namespace Quenmoor
