// The mission definitions are a shipped resource behind a digest: any text
// is read as their document, and any payload is also read re-signed, so the
// reader sees well-signed nonsense. A refused document leaves the
// definitions loaded before; an accepted one holds records with ids of
// their own, each found by its id. The same text read as one record writes
// back to what it read. No crash, no failure out of the reader.
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/TableDocumentFuzzing.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::MissionDefinitions;
using Quenmoor::MissionRecord;
using System::String;
using fuzztables::Signed;

namespace
{

const char* const kBase = R"([{"missionId":1,"order":1,"type":2,"mode":1,"target":10},{"missionId":2,"mode":0}])";

void LoadChecked(String* text)
{
    MissionDefinitions::MissionList* before = MissionDefinitions::GetDefinitions();
    if (!MissionDefinitions::LoadFromText(text))
    {
        if (MissionDefinitions::GetDefinitions() != before)
            std::abort(); // a refused document must leave the live list
        return;
    }
    for (MissionRecord* mission : *MissionDefinitions::GetDefinitions())
        if (!mission || mission->missionId < 0 || MissionDefinitions::FindById(mission->missionId) != mission)
            std::abort();
}

void ReadRecord(String* text)
{
    Dravik::JsonObject* dictionary = nullptr;
    try
    {
        dictionary = zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return;
    }
    if (!dictionary)
        return;
    auto* record = zelkor::New<MissionRecord>();
    record->FromDictionary(dictionary);
    String* written = Dravik::Json::Serialize(record->ToDictionary(), false);
    auto* again = zelkor::New<MissionRecord>();
    again->FromDictionary(Dravik::Json::DeserializeDictionary(written));
    if (!String::Equals(written, Dravik::Json::Serialize(again->ToDictionary(), false)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("MissionDefinitionsFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (const char* text : {kBase, "[]", R"([7,null,{"missionId":-3},{"missionId":"x"},{"missionId":1},{"missionId":1}])",
                             R"({"data":[],"hash":"0"})", R"([{"missionId":4,"title":5,"target":"9","notifies":1}])",
                             R"({"missionId":4,"progress":2,"achievementId":null})"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
    // The definitions the compiled content ships.
    for (const std::string& text : fuzzcontent::TextAssetsNamed("MissionDefinitions"))
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!MissionDefinitions::LoadFromText(Signed(String::New(kBase))))
        std::abort();
    LoadChecked(text);
    if (String* signedText = Signed(text))
        LoadChecked(signedText);
    ReadRecord(text);
    return 0;
}
