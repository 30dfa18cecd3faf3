// A profile's stat totals come from saves: any JSON object is read as stat
// totals (legacy imports included), written, read again and written again;
// both texts must be equal, and reading the totals must not fail. No crash,
// no failure out of the reader.
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::StatTotals;
using Quenmoor::StatVector;
using System::String;

namespace
{

std::string Written(StatTotals* stats)
{
    return Dravik::Json::Serialize(stats->ToDictionary(), false)->ToUtf8();
}

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("StatTotalsFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    // Totals made by the writers: keyed amounts, a base vector, and the
    // legacy and first-format forms of older saves.
    auto* stats = zelkor::New<StatTotals>();
    stats->AddKeyed(2, 0, 5, 300, false);
    stats->AddKeyed(2, 105, 12, 9000, false);
    stats->AddKeyed(-1, 3, 6, 2147483647, false);
    stats->AddStat(8, 4, -1);
    const std::string current = Written(stats);
    Seed(corpus, current);
    Dravik::JsonObject* legacy = stats->ToDictionary();
    legacy->Remove(StatTotals::VersionKey());
    legacy->Add(StatTotals::LegacyKey(), stats->Recompute()->ToDictionary());
    Seed(corpus, Dravik::Json::Serialize(legacy, false)->ToUtf8());
    legacy->Add(StatTotals::VersionKey(), zelkor::Box(0));
    Seed(corpus, Dravik::Json::Serialize(legacy, false)->ToUtf8());
    Seed(corpus, Written(zelkor::New<StatTotals>()));
    for (const char* text : {"{}", R"({"keyed":{"01":{"1":5},"1":{"-0":{"stats":null}},"x":{}},"base":[]})",
                             R"({"rank":-7,"legacy":{"stats":{"purchasesA":1.5e10,"hits":"x"}}})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    auto* dictionary = Dravik::JsonDict::ParseObject(text);
    if (!dictionary)
        return 0;
    auto* stats = zelkor::New<StatTotals>();
    stats->FromDictionary(dictionary);
    for (int32_t stat = 0; stat <= StatVector::kCount; ++stat)
        stats->GetTotal(stat);
    const std::string written = Written(stats);
    auto* again = zelkor::New<StatTotals>();
    again->FromDictionary(Dravik::Json::DeserializeDictionary(String::New(written)));
    if (Written(again) != written)
        std::abort();
    return 0;
}
