// A replay file of life-cycle events is outside input: any bytes either
// parse into entries in refresh order that print and parse back as
// themselves, or are refused with a message naming the file.
#include "Platform/OS/LifecycleReplay.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    add("");
    add("# resign and come back\n3 willResignActive\n\n5 didBecomeActive\r\n");
    add("2 didReceiveMemoryWarning\n4 didEnterBackground\n4 willEnterForeground\n9 willTerminate\n");
    add("1 didBecomeActive extra\n");
    add("12345678901234567 didBecomeActive\n");
    // The replays the compiled content ships (their input lines refuse them).
    for (const std::vector<uint8_t>& replay : fuzzcontent::FilesEndingWith("/replay.txt"))
        OrvexFuzzAddSeed(corpus, replay);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<LifecycleReplayEntry> entries;
    std::string error;
    if (!ParseLifecycleReplay(text, "replay.txt", entries, error))
    {
        if (error.rfind("replay.txt", 0) != 0)
            std::abort();
        return 0;
    }
    std::string printed;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].refresh == 0 || (i > 0 && entries[i].refresh < entries[i - 1].refresh))
            std::abort();
        printed += std::to_string(entries[i].refresh) + " " + LifecycleEventName(entries[i].event) + "\n";
    }
    std::vector<LifecycleReplayEntry> again;
    if (!ParseLifecycleReplay(printed, "replay.txt", again, error) || again.size() != entries.size())
        std::abort();
    for (size_t i = 0; i < again.size(); ++i)
    {
        if (again[i].refresh != entries[i].refresh || again[i].event != entries[i].event)
            std::abort();
    }
    return 0;
}
