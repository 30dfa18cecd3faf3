// The character line table is a shipped resource: any text loads without a
// failure, and every record it keeps is well formed (a text sprite and text
// lines) and reads back from what it writes to the same text.
#include "Game/Content/Lines/LineTable.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include <cstdlib>
#include <string>

using Quenmoor::LineRecord;
using Quenmoor::LineTable;
using System::String;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("LineTableFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    // The writer's own records, in a table.
    auto* record = zelkor::New<LineRecord>();
    record->spriteName = ZSTR("portrait");
    record->lineKind = Quenmoor::LineKind::Death;
    record->lines = zelkor::New<System::Collections::Generic::List<String*>>();
    record->lines->Add(ZSTR("Ouch"));
    const std::string written = "{\"data\": [" + record->ToJson()->ToUtf8() + ", {\"situation\": \"Idle\"}]}";
    OrvexFuzzAddSeed(corpus, written.data(), written.size());
    for (const char* text : {R"({"data": [{"sprite": 5}, "x", {"lines": ["a", 2]}, {"lines": "b"}]})",
                             R"({"data": [{"characterOverrides": {"2": {"sprite": "s", "characterLines": [1]}}}]})",
                             R"({"data": 4})", "[]"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
    // The table the compiled content ships.
    for (const std::string& text : fuzzcontent::TextAssetsNamed("CharacterLineTable"))
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    LineTable::LoadText(String::New(std::string(reinterpret_cast<const char*>(data), size)));
    if (!LineTable::records)
        std::abort();
    for (LineRecord* record : *LineTable::records)
    {
        if (!record->spriteName)
            std::abort();
        auto* again = zelkor::New<LineRecord>();
        if (!again->Read(record->ToDictionary()) || !String::Equals(again->ToJson(), record->ToJson()))
            std::abort();
        for (int32_t id = 0; id < 3; ++id)
        {
            record->GetCharacterSprite(id);
            record->GetRandomCharacterLine(id);
        }
    }
    return 0;
}
