// Save files and cloud copies are outside input: writer-made save documents,
// mutated, go through the JSON reader, the digest check and the save load
// into a fresh target. Nothing crashes; a failed load carries a message or
// a script error, and the live save is left as it was.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Support/OwnedItems.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::DocumentDigest;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::SaveData;
using System::String;

namespace
{

GameDataManager* Manager()
{
    static zelkor::Handle<GameDataManager> s_Manager;
    if (!s_Manager.Get())
    {
        s_Manager = zelkor::Handle<GameDataManager>(zelkor::New<GameDataManager>());
        // The shared object is the provider's, which needs a scene.
        s_Manager.Get()->sharedResource = zelkor::New<System::Object>();
    }
    GameDataManager::instance = s_Manager.Get();
    return s_Manager.Get();
}

// The document the save file holds.
std::string Written(SaveData* save)
{
    return DocumentDigest::WrapText(save->ToJsonText())->ToUtf8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The writer asks the engine for the device and its version.
    fuzzgame::StartGameRuntime("SaveDataFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Manager();
    auto* save = zelkor::New<SaveData>();
    const std::string empty = Written(save);
    OrvexFuzzAddSeed(corpus, empty.data(), empty.size());
    auto* profile = zelkor::New<PlayerProfile>(1);
    profile->currency0 = 40;
    gameworld::OwnItem(profile, 3);
    profile->completedMissionIds->Add(2);
    save->profiles->Add(profile);
    save->profiles->Add(zelkor::New<PlayerProfile>(2));
    save->seenPieces->Add(0, 1);
    save->seenPieces->Add(3, 4);
    save->pieceHintsEnabled = false;
    save->launchDates->Add(System::DateTime::Make(2026, 1, 2));
    const std::string full = Written(save);
    OrvexFuzzAddSeed(corpus, full.data(), full.size());
    for (
        const char* text :
        {R"({"hash":"0","data":{"saveVersion":7,"characters":[{"oldItemId":2,"stackCount":true,"profileId":4}],)"
         R"("profiles":[{"profileId":1},{"formatVersion":1,"firstCurrency":-3}],"legacyStreakDate":5,"legacyDailyStreak":2}})",
         R"({"hash":"0","data":{"saveVersion":7,"profiles":[],"priceLists":{"5":[1],"05":2,"x":[]},"playDates":[1.5,null]}})",
         R"({"hash":"0","data":{"saveVersion":6}})"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    GameDataManager* manager = Manager();
    SaveData* live = manager->saveData;
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(bytes), size));
    System::Object* parsed = nullptr;
    try
    {
        parsed = Json::Deserialize(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return 0;
    }
    auto* document = zelkor::As<JsonObject>(parsed);
    DocumentDigest::Verify(document);
    System::Object* data = nullptr;
    JsonObject* payload =
        document && document->TryGetValue(ZSTR("data"), data) ? zelkor::As<JsonObject>(data) : nullptr;
    const std::string before = Json::Serialize(live->ToDictionary(), false)->ToUtf8();
    auto* target = zelkor::New<SaveData>();
    String* message = nullptr;
    bool loaded = false;
    bool raised = false;
    try
    {
        loaded = SaveData::Load(target, payload, nullptr, message);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        raised = true;
    }
    // A failure says why, by its message or by the error it raised.
    if (!loaded && !raised && !message)
        std::abort();
    if (manager->saveData != live)
        std::abort();
    // The live save is never the target: reading into a fresh one leaves it as it was.
    const std::string after = Json::Serialize(live->ToDictionary(), false)->ToUtf8();
    auto stripped = [](std::string written)
    {
        const size_t at = written.find("\"savedAt\":");
        const size_t end = written.find(',', at);
        return at == std::string::npos ? written : written.erase(at, end - at);
    };
    if (stripped(before) != stripped(after))
        std::abort();
    if (loaded)
    {
        // A read profile holds one record per item, none null.
        for (PlayerProfile* profile : *target->profiles)
            if (profile && profile->ownedItems)
                for (int32_t i = 0; i < profile->ownedItems->get_Count(); ++i)
                {
                    Quenmoor::OwnedItem* record = profile->ownedItems->get_Item(i);
                    if (!record || profile->FindOwnedItem(record->itemId) != record)
                        std::abort();
                }
        Json::Serialize(target->ToDictionary(), false);
    }
    return 0;
}
