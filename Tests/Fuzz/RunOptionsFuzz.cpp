// Run options and their run settings come from the save and the downloaded
// catalogue. Any bytes are read as a JSON object of options (a region name,
// a load mode, a pacing prefab path, a pacing text and a settings object, a
// value of the wrong kind taking its default) and applied to a level on the
// track tests' stand-in scene, which then runs a few frames. No failure out
// of the set-up: the options give a built level (a runner on it) or ask for
// a region (the title's road), and never leave the level half built.
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Config/RunSettings.h"
#include "Game/Data/Json/RecordJson.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/MotionWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Track/TrackShapes.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include <cstdlib>
#include <string>

using Quenmoor::QMGameRunner;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The options a dictionary describes; what is absent or of another kind
// keeps the new options' default.
Quenmoor::RunOptions* ReadOptions(Dravik::JsonObject* json)
{
    namespace Read = Quenmoor::RecordJson;
    auto* options = zelkor::New<Quenmoor::RunOptions>();
    options->regionName = Read::ReadString(json, ZSTR("regionName"));
    options->regionLoadMode = Read::ReadInt(json, ZSTR("regionLoadMode"), Quenmoor::RunOptions::kFirstLoad);
    options->pacingPath = Read::ReadString(json, ZSTR("pacingPath"));
    options->pacingData = Read::ReadString(json, ZSTR("pacingData"));
    if (Dravik::JsonObject* settings = Read::ReadDictionary(json, ZSTR("settings")))
    {
        options->settings = zelkor::New<Quenmoor::RunSettings>();
        options->settings->FromDictionary(settings);
    }
    return options;
}

QMGameRunner* MakeLevel()
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    trackworld::Install();
    motionworld::Install();
    routinestepper::Reset();
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::PacingController* pacing = nullptr;
    trackshapes::SetUpShapes(manager, pacing);
    Quenmoor::PieceDefinition* straight = trackshapes::Define(manager, 3, 1, trackshapes::Straight);
    manager->SetCurrentPiece(Quenmoor::TrackPiece::Create(straight, manager, nullptr));
    Quenmoor::RegionManager::trackManager = manager;

    OrvexEngine::GameObject* owner = fakehierarchy::Make("Game");
    auto* game = owner->AddComponent<QMGameRunner>();
    Quenmoor::GameRegistry::gameController = game;
    game->Awake();
    game->trackManager = manager;
    auto* rig = fakehierarchy::Make("Camera")->AddComponent<Quenmoor::CameraRig>();
    rig->cameraTransform = rig->get_transform();
    game->levelPrefabInstance = rig;
    game->spawned = Quenmoor::ControllerBase::SpawnedList::New();
    game->registered = Quenmoor::ControllerBase::ComponentList::New();
    game->playerSlots = Quenmoor::ControllerBase::ComponentList::New();
    game->swipeInput = owner->AddComponent<Quenmoor::TouchInput>();
    OrvexEngine::GameObject* ui = fakehierarchy::Make("UI");
    Quenmoor::GameRegistry::uiManager = ui->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameUIManager::Current()->hud = ui->AddComponent<Quenmoor::RunHud>();
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    cataloguetest::SelectItemWithVariant(0);
    OrvexEngine::GameObject* body = fakehierarchy::Make("RunnerPrefab");
    body->AddComponent<Quenmoor::SpawnedObject>();
    body->AddComponent<Quenmoor::RunnerController>();
    fakehierarchy::AddResource("Characters/Runner", body);
    OrvexEngine::GameObject* chaser = fakehierarchy::Make("ChaserPrefab");
    chaser->AddComponent<Quenmoor::SpawnedObject>();
    chaser->AddComponent<Quenmoor::Chaser>();
    fakehierarchy::AddResource("Characters/Chaser", chaser);
    // The level as the region's load left it; no intro flight (its camera is
    // the engine's).
    game->playIntro = false;
    game->BuildLevel();
    return game;
}

void Run(const uint8_t* data, size_t size)
{
    QMGameRunner* game = MakeLevel();
    Check(game->GetRunner() != nullptr);
    // Text that is no JSON is the reader's failure, reported before any
    // options exist.
    Dravik::JsonObject* json = nullptr;
    try
    {
        json = zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(
            System::String::New(std::string_view(reinterpret_cast<const char*>(data), size))));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return;
    }
    if (!json)
        return;
    Quenmoor::RunOptions* options = ReadOptions(json);
    game->ApplyLevelOptions(options);
    const bool sameRegion =
        System::String::Equals(options->regionName, game->levelOptions->regionName) && game->levelOptions == options;
    if (sameRegion)
    {
        // Rebuilt here: a runner, the options' settings or the defaults.
        Check(game->GetRunner() != nullptr);
        Check(game->GetCurrentSettings() == (options->settings ? options->settings : game->defaultSettings));
        Check(game->nextState == game->readyState);
    }
    else
    {
        // Another region was asked for: the options wait for it.
        Check(game->pendingLevelOptions == options);
    }
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        gameworld::SetTime(frame / 60.0f);
        gameworld::SetDeltaTime(1.0f / 60.0f);
        game->Update();
    }
    game->TearDownLevel();
    Check(game->GetRunner() == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("RunOptionsFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto* settings = zelkor::New<Quenmoor::RunSettings>();
    settings->maxResurrections = 2;
    settings->runnerIndex = 4;
    settings->showCoinBalance = false;
    const std::string written = Dravik::Json::Serialize(settings->ToDictionary(), false)->ToUtf8();
    for (const std::string& text : {
             std::string(R"({"regionName":"region.default","settings":)") + written + "}",
             std::string(R"({"regionName":"north","regionLoadMode":2,"settings":)") + written + "}",
             std::string(R"({"regionName":"region.default","pacingPath":"Custom","pacingData":"{\"a\":1}"})"),
             std::string(R"({"regionName":7,"regionLoadMode":"two","settings":[1,2],"pacingPath":{}})"),
             std::string(R"({"settings":{"maxResurrections":"x","runnerFactor":1e999,"worldEntries":{}}})"),
             std::string("{}"),
             std::string("[]"),
         })
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The set-up throwing on options is a finding: nothing is caught.
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1000;
}
