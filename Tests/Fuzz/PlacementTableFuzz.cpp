// The placement table and its override lines come from downloads: the
// input's first line is read as a table text, every further line is an
// override line applied over it. No crash, no raise out of the readers,
// memory bounded by the input (sorting a set's placements fills only narrow
// gaps), and a table the writer made reads back to the same text.
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::SetEntry;
using Quenmoor::SetPlacement;
using Quenmoor::SetPlacementTable;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

// A table made by the writer, as a text.
std::string WrittenTable()
{
    SetPlacementTable::ResetForTests();
    for (int32_t set : {-2, 0, 7, 40})
        for (int32_t character : {0, 3, 9})
        {
            auto* placement = zelkor::New<SetPlacement>(character);
            placement->scale = static_cast<float>(set + character) / 4.0f;
            placement->position = OrvexEngine::Vector3(0.5f, static_cast<float>(set), 0);
            placement->rotation = OrvexEngine::Vector3(0, 90, static_cast<float>(character));
            SetPlacementTable::Upsert(set, placement);
        }
    std::string text = Dravik::Json::SerializeObject(SetPlacementTable::Instance())->ToUtf8();
    SetPlacementTable::ResetForTests();
    return text;
}

void Run(const std::string& input)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    const size_t end = input.find('\n');
    String* table = String::New(input.substr(0, end));
    SetPlacementTable* instance = SetPlacementTable::Instance();
    try
    {
        Dravik::Json::DeserializeInto(instance, table);
    }
    catch (const zelkor::ScriptException&)
    {
        // The reader raises for a text holding no object; Reload answers false.
    }
    if (end != std::string::npos)
        for (size_t start = end + 1; start <= input.size();)
        {
            size_t next = input.find('\n', start);
            if (next == std::string::npos)
                next = input.size();
            SetPlacementTable::AddOverride(String::New(input.substr(start, next - start)));
            start = next + 1;
        }
    if (!SetPlacementTable::ApplyOverrides())
        std::abort();

    // Sorting any set's placements as an entry's own stays bounded.
    auto* entry = zelkor::New<SetEntry>();
    for (int32_t id : *SetPlacementTable::GetSortedSetIds())
    {
        entry->localPlacements = SetPlacementTable::GetPlacements(id);
        entry->SortLocalPlacements();
        if (entry->localPlacements->Count() >
            SetPlacementTable::GetPlacements(id)->Count() * (SetEntry::kMaxFilledGap + 1))
            std::abort();
    }

    // What the table writes reads back to the same text.
    String* written = Dravik::Json::SerializeObject(instance);
    SetPlacementTable::ResetForTests();
    if (!Dravik::Json::DeserializeInto(SetPlacementTable::Instance(), written))
        std::abort();
    if (!String::Equals(written, Dravik::Json::SerializeObject(SetPlacementTable::Instance())))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("PlacementTableFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string table = WrittenTable();
    Seed(corpus, table);
    const std::string doc = R"({"target": 7, "placements": [{"number": 3, "scale": 1, "position": [0, 1, 0]}, 4]})";
    Seed(corpus, table + "\n1;setPlacements;{};x;" + doc + "\n2;characterPlacements#a;{};x;" + doc);
    Seed(corpus, "{}\n1;setPlacements:v;{\"av\": \"999.0:-1\"};x;" + doc + "\n;;;;\n1;setPlacements;{};x");
    for (const char* text : {"", "[1]", R"({"12": 5, "x": [], "3": [7, null, {"number": "1", "scale": 2}]})",
                             R"({"1": [{"number": -2147483648, "scale": 1}, {"number": 2147483647, "scale": 1}]})",
                             "{}\n0;characterPlacements;{};0;{\"target\": -1, \"placements\": []}"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Run(std::string(reinterpret_cast<const char*>(data), size));
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
