// The pack catalogue and the pack descriptions are downloaded. The first byte
// picks the input: a catalogue envelope read as it is, a payload signed
// here before it is read, or a pack description handed to the three
// description handlers. A catalogue read first stays live unless the new
// one verifies. Then the run's pieces are drawn: every drawn id is an
// eligible part, every weight is at least 0. No crash, no failure out of
// the readers or the draws. The catalogue the compiled content ships is a
// seed too.
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/RegionManager.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::ContentPackCatalog;
using Quenmoor::DocumentDigest;
using Quenmoor::PartDefinition;
using System::String;

const char* const kPayload =
    R"({"part0":{"entryId":10,"name":"Shell","weight":100,"featuredWeight":50,"drawFilter":-1,"itemKind":1,)"
    R"("itemAmount":2},"part1":{"entryId":11,"weight":-5},"part2":{"entryId":12,"weight":2147483647,)"
    R"("drawFilter":0},"pack0":{"entryId":0,"bundleNameKey":"Beach","partIds":[10,11,12],"drawable":true,)"
    R"("featured":true,"entryIndex":3},"pack1":{"entryId":1,"bundleNameKey":"Cave","partIds":[12,99]},)"
    R"("bonusPack":{"entryId":7,"partIds":[10]}})";

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

String* Signed(JsonObject* payload)
{
    return Json::Serialize(DocumentDigest::Wrap(payload), false);
}

void Draw(ContentPackCatalog* catalog, int32_t pieces, int32_t drawKey)
{
    catalog->piecesCollected = pieces;
    auto* drawn = ContentPackCatalog::IdList::New();
    Check(catalog->DrawParts(drawn, drawKey) == pieces);
    Check(drawn->get_Count() <= pieces);
    for (int32_t id : *drawn)
    {
        PartDefinition* part = catalog->FindByKey(id);
        Check(part && catalog->IsPartEligible(part, drawKey));
    }
    if (catalog->GetParts())
        for (int32_t i = 0; i < catalog->GetParts()->get_Count(); ++i)
            Check(catalog->GetPartWeightAt(i, false) >= 0 && catalog->GetPartWeightAt(i, true) >= 0);
    const int32_t picked = catalog->PickPartOfPack(-1);
    Check(picked == -1 || catalog->FindByKey(picked) != nullptr);
}

void Run(const uint8_t* data, size_t size)
{
    if (size < 2)
        return;
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(data[1]);
    auto* catalog = fakehierarchy::Make("Packs")->AddComponent<ContentPackCatalog>();
    catalog->Awake();
    Check(catalog->ReadCatalogueText(Signed(Json::DeserializeDictionary(String::New(kPayload))), false));
    ContentPackCatalog::PartList* live = catalog->GetParts();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    switch (data[0] % 3)
    {
    case 0:
    {
        const bool replaced = catalog->ReadCatalogueText(text, false);
        // Definitions are replaced only by a verified envelope.
        if (!replaced)
            Check(catalog->GetParts() == live);
        else
        {
            JsonObject* document = nullptr;
            try
            {
                document = Json::DeserializeDictionary(text);
            }
            catch (const zelkor::Thrown<System::Exception>&)
            {
            }
            Check(document && DocumentDigest::Verify(document));
        }
        break;
    }
    case 1:
    {
        JsonObject* payload = nullptr;
        try
        {
            payload = Json::DeserializeDictionary(text);
        }
        catch (const zelkor::Thrown<System::Exception>&)
        {
        }
        if (!payload)
            break;
        // Re-signed here: read exactly when the envelope verifies (numbers
        // that do not write back the same fail their digest).
        String* envelope = Signed(payload);
        const bool verifies = DocumentDigest::Verify(Json::DeserializeDictionary(envelope));
        Check(catalog->ReadCatalogueText(envelope, false) == verifies);
        if (!verifies)
            Check(catalog->GetParts() == live);
        break;
    }
    default:
    {
        auto* result = ContentPackCatalog::ResultArray::New(3);
        (*result)[0] = ZSTR("pack");
        (*result)[1] = ZSTR("ok");
        (*result)[2] = text;
        Check(catalog->HandlePackData(result));
        Check(catalog->HandleCatalogueInfoData(result));
        Check(!catalog->HandleAuxiliaryInfoData(ContentPackCatalog::ResultArray::New(2)));
        catalog->GetBundleName(catalog->FindPackInfo(-1), true);
        break;
    }
    }
    Draw(catalog, 1 + data[1] % 8, data[1] % 3 - 1);
}

void Seed(OrvexFuzzCorpus* corpus, char kind, const std::string& text)
{
    const std::string seed = std::string(1, kind) + std::string(1, '\x05') + text;
    OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
}

// The catalogue texts the compiled bundles ship: a text asset's text is its
// little-endian 32-bit length and its bytes, and a catalogue's starts with
// its envelope's hash.
std::vector<std::string> ShippedCatalogues()
{
    const std::string head = R"({"hash":")";
    std::vector<std::string> out;
    for (const std::vector<uint8_t>& file : fuzzcontent::BundleFiles())
    {
        const std::string bytes(file.begin(), file.end());
        for (size_t at = bytes.find(head); at != std::string::npos; at = bytes.find(head, at + 1))
        {
            if (at < 4)
                continue;
            const uint32_t size = uint32_t(uint8_t(bytes[at - 4])) | uint32_t(uint8_t(bytes[at - 3])) << 8 |
                                  uint32_t(uint8_t(bytes[at - 2])) << 16 | uint32_t(uint8_t(bytes[at - 1])) << 24;
            if (size <= bytes.size() - at)
                out.push_back(bytes.substr(at, size));
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("PackCatalogueFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string signedText = Signed(Json::DeserializeDictionary(String::New(kPayload)))->ToUtf8();
    Seed(corpus, 0, signedText);
    Seed(corpus, 0, std::string(R"({"hash":"0","data":)") + kPayload + "}");
    Seed(corpus, 1, kPayload);
    Seed(corpus, 1,
         R"({"part0":{"entryId":1,"weight":-2147483648},"pack0":{"entryId":0,"partIds":[1,1,"x",null],)"
         R"("drawable":true},"part1":[],"pack1":{"partIds":{}}})");
    Seed(corpus, 2,
         R"({"recordId":3,"name":"Beach","kind":0,"packId":0,"manifests":"{\"count\":1,\"item0\":)"
         R"({\"version\":\"1.0\",\"revision\":2}}"})");
    Seed(corpus, 2, "not json");
    for (const std::string& text : ShippedCatalogues())
        Seed(corpus, 0, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
