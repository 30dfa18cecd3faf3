// A region's pacing comes from zone bundles and remote tuning as JSON: any
// bytes are read as a region pacing (milestones, zone pacings, overrides,
// speed curves), pushed on a track manager over a four-definition zone of the
// track tests' stand-in scene, and the track is extended and walked for 500
// units with the pacing told of the distance each piece. What the pacing
// reads back from its own JSON is the same text again. No crash, no failure
// out of the reader, the choice or the extension.
#include "Game/GameRegistration.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionPacing.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Track/TrackShapes.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include <cstdlib>
#include <string>
#include <string_view>

using Quenmoor::PieceDefinition;
using Quenmoor::RegionPacing;
using Quenmoor::TrackManager;
using Quenmoor::TrackPiece;
using System::String;

namespace
{

constexpr float kRunLength = 500.0f;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

void SameTextOrAbort(String* first, String* second)
{
    if (!String::Equals(first, second))
        std::abort();
}

void Run(String* text)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    trackworld::Install();
    TrackManager* manager = nullptr;
    Quenmoor::PacingController* base = nullptr;
    trackshapes::SetUpShapes(manager, base);
    trackshapes::Define(manager, 3, 1, trackshapes::Straight);
    trackshapes::Define(manager, 3, 2, trackshapes::Long);
    PieceDefinition* turn = trackshapes::Define(manager, 3, 3, trackshapes::Turn, trackworld::TurnA);
    turn->Chance = 0.4f;
    PieceDefinition* blocker = trackshapes::Define(manager, 3, 4, trackshapes::Straight, trackworld::BlockerA);
    blocker->Chance = 0.5f;

    auto* pacing = fakehierarchy::Make("Pacing")->AddComponent<RegionPacing>();
    if (pacing->LoadJson(text))
    {
        String* written = nullptr;
        pacing->ToJson(written);
        auto* again = fakehierarchy::Make("Again")->AddComponent<RegionPacing>();
        if (!again->LoadJson(written))
            std::abort();
        String* rewritten = nullptr;
        again->ToJson(rewritten);
        SameTextOrAbort(written, rewritten);
    }
    manager->PushPacing(pacing);

    TrackPiece* piece = manager->BuildStartTrack(nullptr);
    if (!Alive(piece))
        return;
    manager->ExtendTrack(piece, manager->GetBuildAheadDistance());
    float distance = 0.0f;
    while (distance < kRunLength && Alive(piece))
    {
        const float length = piece->GetPathLength(0);
        pacing->OnRunUpdate(length, distance);
        distance += length;
        TrackPiece* next = manager->EnterNextPiece(piece);
        if (next == piece)
            break;
        piece = next;
    }
    manager->Reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine's clock and random generator answer as in the player.
    fuzzgame::StartGameRuntime("RegionPacingFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    for (const char* text : {
             "{}",
             R"({"milestones":[{"distance":0,"placeTurns":true,"minTurnDistance":20,"maxTurnDistance":40,)"
             R"("placeObstacles":true,"minObstacleDistance":10,"maxObstacleDistance":30,"maxBackToBack":2,)"
             R"("backToBackChance":0.5,"distanceBeforeFastTurn":150},{"distance":200,"maxDifficulty":3}],)"
             R"("fastTurnPercent":0.45,"fastTurnMinDistance":8,"fastTurnMaxDistance":20,)"
             R"("runnerSpeedCurve":[{"speedRatio":0.5,"speedIncrease":2},{"speedRatio":1,"speedIncrease":1}],)"
             R"("zonePacings":[{"region":1,"zone":3,"specialPieceSpacing":50,)"
             R"("chanceOverrides":[{"key":{"region":1,"zone":3,"piece":3},"distance":"100","chance":0.9}],)"
             R"("milestones":[{"distance":0,"placeCoins":true,"maxCoinsPerRun":10}]}]})",
             R"({"milestones":[{"distance":-5,"minTurnDistance":-1},{"distance":1e39}],"zonePacings":[{}]})",
             R"({"milestones":"none","zonePacings":3,"runnerSpeedCurve":[1,2,{}]})",
         })
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // A reader or the track throwing on bytes is a finding: nothing is caught.
    Run(String::New(std::string_view(reinterpret_cast<const char*>(data), size)));
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
