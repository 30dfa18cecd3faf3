// The "__info" texts of cache entries and of the cache itself lie on the
// device where anything may change them: any text parses to an answer, and
// an entry's file list never holds more names than the text has lines.
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const char* const seeds[] = {"-1\n1700000000\n2\nCAB-1\nCAB-1.resS\n", "-1\n0\n0\n", "2147483647\n1\n1700000000\n",
                                 "9223372036854775807\n0\n"};
    for (const char* seed : seeds)
    {
        const std::string text = seed;
        OrvexFuzzAddSeed(corpus, std::vector<uint8_t>(text.begin(), text.end()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    int64_t time = 0;
    std::vector<std::string> names;
    ParseEntryInfo(text, &time, nullptr);
    ParseEntryInfo(text, &time, &names);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    if (names.size() > lines + 1)
        std::abort();
    int64_t expiration = 0, oldest = 0;
    ParseCacheInfo(text, &expiration, &oldest);
    return 0;
}
