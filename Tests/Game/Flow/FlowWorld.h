#pragma once
// What the game flow's tests add to the runner's stand-in scene: the game
// controller that scene made, woken, with a fresh run record, its runner,
// runner input, swipe input, the UI manager with its HUD, the sound manager,
// the data manager with a profile, and a level prefab instance that is a
// camera rig, so that the level can be torn down and built again. A pacing
// controller that is a tutorial can be pushed.
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Track/PacingController.h"
#include "Tests/Game/Runner/RunnerWorld.h"

#include <string>
#include <vector>

namespace flowworld
{

// A pacing controller that reports itself a tutorial.
class TutorialStub : public Quenmoor::PacingController
{
    ZELKOR_CLASS(TutorialStub, Quenmoor::PacingController)

    bool IsTutorial() override { return true; }
};

class FlowTest : public runnerworld::RunnerTest
{
protected:
    void SetUp() override;
    // One controller frame at game time t (and real time t).
    void FrameAt(float t);
    // Journal lines of the UI manager, the HUD, the sound manager and the
    // profile that start with prefix.
    std::vector<std::string> Seen(const std::string& prefix);
    void MakeTutorial();
    // A plain piece after the last one added (the start piece at first),
    // where a resurrection puts the runner.
    Quenmoor::TrackPiece* AddPieceAhead();
    Quenmoor::TrackPiece* lastPiece = nullptr;
    // The runner and chaser prefabs the level spawns, as resources.
    void ProvideCharacterPrefabs();

    Quenmoor::QMGameRunner* game = nullptr;
    Quenmoor::RunHud* hud = nullptr;
    Quenmoor::TouchInput* swipe = nullptr;
    Quenmoor::RunnerInputController* input = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
};

} // namespace flowworld
