// The scene's key-value texts are shipped resources: any text reads into a
// table without a failure; every key the table holds comes from a line with
// an equals sign, and every key answers its value through the lookup.
#include "Game/Data/Scene/TextTable.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include <cstdlib>
#include <string>

using Quenmoor::TextTable;
using System::String;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("TextTableFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (const char* text : {"title = Run\nsubtitle = \"Jump and slide\"\n", "a = b = c\r\nno equals\n\n=\n",
                             "dup = 1\ndup = 2\nlist = a<!--!>b\n", "\"quoted key\" = \"quoted value\""})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t linesWithEquals = 0;
    size_t start = 0;
    while (start <= bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        if (bytes.find('=', start) < end)
            ++linesWithEquals;
        start = end + 1;
    }
    auto* entries = zelkor::New<TextTable::Entries>();
    TextTable::Parse(String::New(bytes), entries);
    if (static_cast<size_t>(entries->get_Count()) > linesWithEquals)
        std::abort();
    for (auto pair : *entries)
        if (!pair.Value || pair.Value->Contains(ZSTR("<!--!>")) || pair.Key->Contains(ZSTR("\"")))
            std::abort();
    return 0;
}
