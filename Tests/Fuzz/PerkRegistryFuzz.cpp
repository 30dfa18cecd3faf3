// The perk registry is a shipped resource behind a digest: any text is read
// as its document, and any payload is also read re-signed, so the reader
// sees well-signed nonsense. A refused document leaves the perks loaded
// before; an accepted one answers its lookups. The same text is read as an
// owned item's record too, which keeps no slot at -1 and writes back to
// what it read. No crash, no failure out of the readers.
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/TableDocumentFuzzing.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::Perk;
using Quenmoor::PerkRegistry;
using System::String;
using fuzztables::Signed;

namespace
{

const char* const kBase = R"([{"type":"PerkEffect10","id":0,"kind":4},{"type":"PerkEffect3","id":4,"kind":2}])";

void LoadChecked(String* text)
{
    PerkRegistry::PerkList* before = PerkRegistry::perks;
    const int32_t count = PerkRegistry::GetCount();
    if (!PerkRegistry::LoadFromText(text))
    {
        if (PerkRegistry::perks != before || PerkRegistry::GetCount() != count)
            std::abort(); // a refused document must leave the live list
        return;
    }
    const int32_t defaultId = PerkRegistry::GetDefaultPerkId();
    if (defaultId != -1 && !PerkRegistry::FindById(defaultId))
        std::abort();
    for (Perk* perk : *PerkRegistry::perks)
        if (!perk || PerkRegistry::FindById(perk->id)->id != perk->id)
            std::abort();
}

void ReadOwnedItem(String* text)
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
    auto* record = zelkor::New<Quenmoor::OwnedItem>();
    record->FromDictionary(dictionary);
    for (const auto& pair : *record->slotEntries)
        if (pair.Value == Quenmoor::SetEntry::GetSlotDefault())
            std::abort(); // a slot at -1 is never kept
    String* written = Dravik::Json::Serialize(record->ToDictionary(), false);
    auto* again = zelkor::New<Quenmoor::OwnedItem>();
    again->FromDictionary(Dravik::Json::DeserializeDictionary(written));
    if (!String::Equals(written, Dravik::Json::Serialize(again->ToDictionary(), false)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("PerkRegistryFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (const char* text : {kBase, "[]", R"([7,null,{"type":3},{"type":null},{"type":"PerkEffect8","id":"x"}])",
                             R"({"data":[],"hash":"0"})", R"([{"type":"PerkEffect6","id":1,"title":5,"kind":4}])",
                             R"({"id":4,"count":2,"perkId":30,"variantId":"x","levelText":7})",
                             R"({"id":4,"slots":{"PointA":3,"PointC":-1,"Head":2}})", R"({"id":4,"slots":[1]})",
                             R"({"version":0,"id":4,"slots":{"PointD":"x"}})"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
    // The table the compiled content ships.
    for (const std::string& text : fuzzcontent::TextAssetsNamed("PerkRegistry"))
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!PerkRegistry::LoadFromText(Signed(String::New(kBase))))
        std::abort();
    LoadChecked(text);
    if (String* signedText = Signed(text))
        LoadChecked(signedText);
    ReadOwnedItem(text);
    return 0;
}
