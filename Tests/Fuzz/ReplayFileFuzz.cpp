// A replay file is outside input: any bytes either parse into input events
// whose printed lines parse back as themselves, in frame order, or are
// refused with a message naming the file and nothing kept.
#include "Platform/OS/ReplayFile.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SampleData/SampleReplay.h"

#include <cstdlib>
#include <string>

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    add(SampleReplayText());
    std::string every;
    // Writes one line for each kind up to kAudioRouteChange; a kind added after that one needs
    // this bound moved to be seeded. Frames are kind + 1, so they start at 1 and rise, as the
    // target demands of parsed events.
    for (int kind = 0; kind <= int(ReplayInputKind::kAudioRouteChange); ++kind)
    {
        ReplayInputEvent event;
        event.frame = uint64_t(kind + 1);
        event.kind = ReplayInputKind(kind);
        event.index = kind % 4;
        event.phase = kind == 0 ? 1 : 0;
        event.values[0] = 0.5f;
        event.values[1] = -0.25f;
        // The text holds a two-byte UTF-8 character, so printing and parsing meet bytes above 127.
        event.text = "w\xC3\xB6rd";
        every += FormatReplayInputEvent(event) + "\n";
    }
    // The lifecycle line is written by hand, because the formatter used above takes input events
    // only.
    add(every + "3 willResignActive\n");
    // 127 is the highest touch index the target accepts, and 1e38 lies close to the largest float,
    // which strains the printing of coordinates.
    add("1 touch 127 began 1e38 -1e38\n1 touch 127 cancelled 0 0\n");
    add("# recorded small\nview 320 180\n90 touch 0 began 160 100\n");
    // The replays the compiled content ships.
    for (const std::vector<uint8_t>& replay : fuzzcontent::FilesEndingWith("/replay.txt"))
        OrvexFuzzAddSeed(corpus, replay);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReplayFile file;
    std::string error;
    if (!ParseReplayFile(text, "replay.txt", file, error))
    {
        // Searching backwards from position 0 tests for a prefix, so the message must begin with
        // the file name. A refused file must also leave no events and no view width behind.
        if (error.rfind("replay.txt", 0) != 0 || !file.input.empty() || !file.lifecycle.empty() ||
            file.view.width != 0.0f)
            std::abort();
        return 0;
    }
    // A view line's size is whole points, 1..65535 (zero without the line).
    const bool noView = file.view.width == 0.0f && file.view.height == 0.0f;
    // The range is tested before the cast, so NaN and huge values never reach the conversion to
    // int. 320 passes; 320.5 becomes 320 and fails the comparison.
    const auto whole = [](float v) { return v >= 1.0f && v <= 65535.0f && float(int(v)) == v; };
    if (!noView && (!whole(file.view.width) || !whole(file.view.height)))
        std::abort();
    std::string printed;
    for (size_t i = 0; i < file.input.size(); ++i)
    {
        const ReplayInputEvent& event = file.input[i];
        // Frame 0 is not allowed, and frames may repeat but not go back: 90 then 90 passes, 90
        // then 89 aborts.
        if (event.frame == 0 || (i > 0 && event.frame < file.input[i - 1].frame))
            std::abort();
        if (event.kind == ReplayInputKind::kTouch && (event.index < 0 || event.index > 127))
            std::abort();
        if (event.kind == ReplayInputKind::kType && (event.text.empty() || event.text.size() > kReplayTextLimit))
            std::abort();
        printed += FormatReplayInputEvent(event) + "\n";
    }
    ReplayFile again;
    // Only input events were printed, so the view and lifecycle lines take no part in this
    // comparison. The equal count is checked first, which keeps the indexing below in range.
    if (!ParseReplayFile(printed, "replay.txt", again, error) || again.input.size() != file.input.size())
        std::abort();
    for (size_t i = 0; i < again.input.size(); ++i)
        if (FormatReplayInputEvent(again.input[i]) != FormatReplayInputEvent(file.input[i]))
            std::abort();
    return 0;
}
