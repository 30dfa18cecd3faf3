// Power-up items come from the items' JSON. Any bytes are read as that text;
// the item its type name names (or the timed power for a text without one)
// reads it, its upgrade record becomes the profile's entry for its upgrade
// key, and it is used on a runner of the track tests' stand-in scene whose
// power-up state then runs 60 frames. No failure out of the item, the
// power-up state or the run's records, and every time and distance left
// stays a number.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Store/PowerUpItem.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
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

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

constexpr int32_t kFrames = 60;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Run(const uint8_t* data, size_t size)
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
    Quenmoor::TrackPiece* start = Quenmoor::TrackPiece::Create(straight, manager, nullptr);
    manager->SetCurrentPiece(start);

    auto* game = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    game->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    game->trackManager = manager;
    Quenmoor::GameRegistry::gameController = game;
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    Quenmoor::RunnerController* runner = motionworld::PlaceRunner(manager, start);
    runner->gameController = game;
    game->runner = runner;
    Quenmoor::RunnerPowerupState* powerups = runner->GetPowerups();
    Check(powerups && powerups->GetRunner() == runner);

    // Text that is no JSON is the reader's failure, reported before any item
    // exists: the timed power then reads nothing.
    Dravik::JsonObject* dictionary = nullptr;
    try
    {
        dictionary = Dravik::Json::DeserializeDictionary(
            System::String::New(std::string_view(reinterpret_cast<const char*>(data), size)));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        dictionary = nullptr;
    }
    Quenmoor::PowerUpItem* item = Quenmoor::PowerUpItem::CreateFromJson(dictionary);
    if (!item)
    {
        item = zelkor::New<Quenmoor::PowerUpItem3>();
        item->FromJson(dictionary);
    }
    Check(item->upgrades != nullptr && !item->active);
    Check(std::isfinite(item->baseValue));
    profile->powerUpEntries->Set(item->upgradeKey, item->upgrades);
    item->Activate();
    item->ToJson();

    float now = 0.0f;
    for (int32_t frame = 0; frame < kFrames; ++frame)
    {
        now += 1.0f / 60.0f;
        gameworld::SetTime(now);
        gameworld::SetDeltaTime(1.0f / 60.0f);
        powerups->Tick(5.0f);
        if (item->active)
            item->UpdateActive();
        routinestepper::Step(1.0f / 60.0f);
        Check(std::isfinite(powerups->kind3Time) && std::isfinite(powerups->kind7Time));
        Check(std::isfinite(powerups->kind4Distance) && std::isfinite(powerups->kind8Distance));
        Check(std::isfinite(powerups->protectionTime) && std::isfinite(powerups->blinkValue));
        Check(std::isfinite(powerups->BoostSpeedChange()));
    }
    powerups->ResetAll(true);
    Check(!powerups->AnyPowerupActive() && !powerups->GetProtectionActive());
    routinestepper::Reset();
    manager->Reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("PowerUpItemFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // Each of the seven powers in its own form, some with an upgrade.
    Quenmoor::PowerUpItem* items[] = {zelkor::New<Quenmoor::PowerUpItem8>(), zelkor::New<Quenmoor::PowerUpItem4>(),
                                      zelkor::New<Quenmoor::PowerUpItem6>(), zelkor::New<Quenmoor::PowerUpItem5>(),
                                      zelkor::New<Quenmoor::PowerUpItem3>(), zelkor::New<Quenmoor::PowerUpItem10>(),
                                      zelkor::New<Quenmoor::PowerUpItem7>()};
    int32_t mode = 0;
    for (Quenmoor::PowerUpItem* item : items)
    {
        item->upgradeKey = 40 + mode;
        item->upgrades->count = 1;
        item->upgrades->upgradeMode = mode % 4;
        item->upgrades->upgradeAmount = 0.25 * (mode + 1);
        ++mode;
        const std::string text = item->ToJson()->ToUtf8();
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
    }
    const std::string plain = "{}";
    OrvexFuzzAddSeed(corpus, plain.data(), plain.size());
    OrvexFuzzAddSeed(corpus, "", 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The item or the power-up state throwing on bytes is a finding: nothing is caught.
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
