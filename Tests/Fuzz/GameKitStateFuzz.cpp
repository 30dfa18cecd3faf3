// The game services' kept state is a file under the data root, outside
// data once written: any bytes must read as a set of scores and finite
// progress values (lines it cannot read skipped), never crash, and what was
// read must survive being written and read again.
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/DataRoot.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
std::string ScratchRoot()
{
    return "/tmp/orvex-fuzz-gamekit-" + std::to_string(::getpid());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The layer writes its own file: two scores and a progress.
    PlatformSetDataRoot(ScratchRoot());
    gamekit::control::Reset();
    for (int i = 0; i < 3; ++i)
        gamekit::control::QueueAnswer(i < 2 ? gamekit::Request::kReportScore : gamekit::Request::kReportAchievement,
                                      gamekit::Answer());
    gamekit::ReportScore(1200, "board.main", [](const std::string&) {});
    gamekit::ReportScore(-7, "board two", [](const std::string&) {});
    gamekit::ReportAchievement("first.win", 62.5, [](const std::string&) {});
    gamekit::control::WaitIdle();
    const std::string written = ReadFile(ScratchRoot() + "/GameKit/state.txt");
    OrvexFuzzAddSeed(corpus, written.data(), written.size());
    const std::string odd = "score\tx\t99999999999999999999\nachievement\ty\tnan\nachievement\tz\t1e999\nscore\t\t1\n";
    OrvexFuzzAddSeed(corpus, odd.data(), odd.size());
    gamekit::control::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(ScratchRoot(), ignored);
    PlatformSetDataRoot("");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int64_t> scores;
    std::map<std::string, double> progress;
    gamekit::ParseState(text, scores, progress);
    for (const auto& [key, value] : progress)
        if (key.empty() || !std::isfinite(value))
            std::abort();

    // What was read, written as the layer writes it, reads back the same.
    std::string again;
    for (const auto& [key, value] : scores)
        again += "score\t" + key + "\t" + std::to_string(value) + "\n";
    for (const auto& [key, value] : progress)
    {
        char number[64];
        std::snprintf(number, sizeof(number), "%.17g", value);
        again += "achievement\t" + key + "\t" + number + "\n";
    }
    std::map<std::string, int64_t> scoresAgain;
    std::map<std::string, double> progressAgain;
    gamekit::ParseState(again, scoresAgain, progressAgain);
    if (scoresAgain != scores || progressAgain != progress)
        std::abort();
    return 0;
}
