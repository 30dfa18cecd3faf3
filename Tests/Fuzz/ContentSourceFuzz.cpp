// The content compiler's source reader: any bytes either parse into values
// (each with a line inside the text) or give one error naming the file and
// a line; no crash, no stack run out by nesting. The direct reader and the
// library's reader agree on every input: the same values and lines, or the
// same error.
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/ContentCompiler/ContentSource.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
void Check(const ContentValue& value, int lines, int depth)
{
    if (value.line < 1 || value.line > lines || depth > kContentMaxDepth + 1)
        std::abort();
    for (const ContentValue& item : value.items)
        Check(item, lines, depth + 1);
    for (const auto& member : value.members)
        Check(member.second, lines, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ContentValue value;
    std::string error;
    if (ParseContentSource(text, "fuzz.json", value, &error))
    {
        Check(value, ContentLineAt(text, text.size()), 0);
        if (!error.empty())
            std::abort();
    }
    else if (error.rfind("fuzz.json:", 0) != 0)
    {
        std::abort();
    }
    ContentValue library;
    std::string libraryError;
    const bool libraryParsed = ParseContentSourceThroughLibrary(text, "fuzz.json", library, &libraryError);
    if (libraryParsed != error.empty() || !(library == value) || libraryError != error)
        std::abort();
    return 0;
}

// The sources of the content fixtures, and nesting at the limit and past it.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    namespace fs = std::filesystem;
#ifdef ORVEX_FUZZ_CORPUS_DIR
    const fs::path fuzzFolder = fs::path(ORVEX_FUZZ_CORPUS_DIR) / "..";
#else
    const fs::path fuzzFolder = fs::path(__FILE__).parent_path();
#endif
    const fs::path fixtures = fuzzFolder / ".." / "Fixtures" / "Content";
    std::error_code code;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(fixtures, code), end; !code && it != end; it.increment(code))
    {
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
    }
    for (int depth : {kContentMaxDepth, kContentMaxDepth + 1})
    {
        const std::string nested = std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
        OrvexFuzzAddSeed(corpus, nested.data(), nested.size());
    }
}
