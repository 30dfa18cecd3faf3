// The upgrade table is a shipped resource behind a digest: any text is read
// as the table's document, and any payload is also read re-signed, so the
// reader sees well-signed nonsense. A refused document leaves the table that
// was loaded before; an accepted one answers every lookup. No crash, no
// failure out of the reader.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/TableDocumentFuzzing.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::UpgradeDefinition;
using Quenmoor::UpgradeTable;
using System::String;
using fuzztables::Signed;

namespace
{

const char* const kBase = R"({"items":[{"id":1,"name":"Magnet+","group":1,"stat":"Stat2","mode":"Add","value":2},)"
                          R"({"id":2,"name":"Magnet++","group":1,"price":-3,"requiredItem":-9}],"groups":{"1":[1,2]}})";

std::string Snapshot()
{
    std::string text;
    for (int32_t i = 0; i < UpgradeTable::GetCount(); ++i)
        text +=
            UpgradeTable::GetAt(i)->ToJson()->ToUtf8() + std::to_string(UpgradeTable::GetLevel(UpgradeTable::GetAt(i)));
    return text;
}

void LoadChecked(String* text)
{
    const std::string before = Snapshot();
    if (!UpgradeTable::LoadFromText(text))
    {
        if (Snapshot() != before)
            std::abort(); // a refused document must leave the live table
        return;
    }
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    for (int32_t i = -1; i <= UpgradeTable::GetCount(); ++i)
    {
        UpgradeDefinition* definition = UpgradeTable::GetAt(i);
        if ((i < 0 || i == UpgradeTable::GetCount()) != (definition == nullptr))
            std::abort();
        if (!definition)
            continue;
        UpgradeTable::GetLevel(definition);
        UpgradeTable::GetGroup(definition);
        UpgradeTable::FindByStat(definition->stat);
        if (UpgradeTable::GetRequiredItem(definition->id) < -1)
            std::abort();
        if (definition->id >= 0)
            profile->ownedUpgradeIds->Add(definition->id);
        UpgradeDefinition::FromDictionary(definition->ToDictionary());
    }
    UpgradeTable::GetLevelSummary(profile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("UpgradeTableFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (const char* text : {kBase, "[]", R"([{"id":3},7,null,{"id":"x","stat":4,"mode":"Replace"}])",
                             R"({"items":[],"groups":{"x":[1],"2":"y","3":[1.5,"-4",1e12]}})", R"({"groups":{}})"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
    // The table the compiled content ships.
    for (const std::string& text : fuzzcontent::TextAssetsNamed("UpgradeTable"))
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!UpgradeTable::LoadFromText(Signed(String::New(kBase))))
        std::abort();
    LoadChecked(text);
    if (String* signedText = Signed(text))
        LoadChecked(signedText);
    return 0;
}
