// Local save files and cloud copies as the data manager reads them:
// mutated writer-made documents go through the document check into the live
// save (as the start-up load does) and through the cloud merge. Nothing
// crashes, a failure says why, a failed document leaves the live save as it
// was, and the merge flag is the only flag a merge leaves set.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using Dravik::Json;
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
        // No data folder: rejected documents are not kept on disk here.
        Quenmoor::DeviceSettings::persistentDataPath = System::String::Empty();
    }
    GameDataManager::instance = s_Manager.Get();
    return s_Manager.Get();
}

SaveData* SampleSave()
{
    auto* save = zelkor::New<SaveData>();
    auto* first = zelkor::New<PlayerProfile>(1);
    first->currency0 = 40;
    first->ownedUpgradeIds->Add(1);
    first->ownedUpgradeIds->Add(2);
    first->completedMissionIds->Add(2);
    save->profiles->Add(first);
    save->profiles->Add(zelkor::New<PlayerProfile>(2));
    save->seenPieces->Add(0, 1);
    save->promptFlagB = true;
    return save;
}

std::string Written(SaveData* save)
{
    return Json::Serialize(DocumentDigest::Wrap(save->ToDictionary()), false)->ToUtf8();
}

std::string Stripped(SaveData* save)
{
    std::string written = Json::Serialize(save->ToDictionary(), false)->ToUtf8();
    const size_t at = written.find("\"savedAt\":");
    const size_t end = written.find(',', at);
    return at == std::string::npos ? written : written.erase(at, end - at);
}

[[noreturn]] void Fail(const char* why)
{
    std::fprintf(stderr, "SaveLoadFuzz: %s\n", why);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("SaveLoadFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Manager();
    const std::string empty = Written(zelkor::New<SaveData>());
    OrvexFuzzAddSeed(corpus, empty.data(), empty.size());
    SaveData* save = SampleSave();
    const std::string full = Written(save);
    OrvexFuzzAddSeed(corpus, full.data(), full.size());
    save->profiles->RemoveAt(1);
    save->profiles->get_Item(0)->ownedUpgradeIds->Add(3);
    const std::string fewer = Written(save);
    OrvexFuzzAddSeed(corpus, fewer.data(), fewer.size());
    for (const char* text : {R"({"hash":"0","data":{"saveVersion":8,"profiles":[]}})", R"({"data":[1]})", "[]"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    GameDataManager* manager = Manager();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(bytes), size));

    for (bool fromCloud : {false, true})
    {
        // Into the live save itself, as the start-up load reads a local file.
        manager->saveData = SampleSave();
        SaveData* live = manager->saveData;
        const std::string before = Stripped(live);
        String* error = nullptr;
        bool damaged = false;
        bool loaded = false;
        try
        {
            loaded = manager->ParseSaveDocument(text, nullptr, fromCloud, live, error, damaged);
        }
        catch (const zelkor::Thrown<System::Exception>& thrown)
        {
            // A document that raised is one the checks let through unread.
            std::fprintf(stderr, "%s\n", thrown.Exception()->get_Message()->ToUtf8().c_str());
            Fail("a document raised");
        }
        if (manager->saveData != live)
            Fail("the live save was replaced");
        if (!loaded && String::IsNullOrEmpty(error))
            Fail("a failure without a message");
        // A document that does not parse, read or verify leaves the live
        // save as it was; one that reads but fails part way (no profiles,
        // seen pieces that do not read) keeps every other key it read.
        if (!loaded && damaged && Stripped(live) != before)
        {
            std::fprintf(stderr, "%s\n%s\n%s\n", error->ToUtf8().c_str(), before.c_str(), Stripped(live).c_str());
            Fail("a failed document changed the live save");
        }
        if (loaded && damaged)
            Fail("a damaged document loaded");
    }

    // The cloud merge into a live save of two profiles.
    manager->saveData = SampleSave();
    SaveData* live = manager->saveData;
    const std::string before = Stripped(live);
    manager->isCloudMerged = false;
    String* error = nullptr;
    const bool merged = manager->MergeCloudSave(nullptr, text, error);
    if (!manager->isCloudMerged || manager->isSaveLoaded || manager->isSaveRunning)
        Fail("merge flags");
    manager->isCloudMerged = false;
    if (manager->saveData != live)
        Fail("the live save was replaced by the merge");
    if (!merged && !String::IsNullOrEmpty(error) && Stripped(live) != before)
        Fail("a failed merge changed the save");
    // Whatever merged still writes.
    Json::Serialize(DocumentDigest::Wrap(live->ToDictionary()), false);
    return 0;
}
