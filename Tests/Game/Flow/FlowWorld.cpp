/*
 * Builds the scene the flow tests play in and gives them the means to drive and observe it. SetUp
 * takes the controller of the runner's scene, wakes it and wires the runner, track, inputs, HUD
 * and profile into it and into the static managers that the game code looks them up through. A
 * test then puts the controller in a state, steps it with FrameAt and reads with Seen what the
 * journals recorded. The remaining helpers add what some tests need before such a step: a tutorial
 * pacing, character prefabs or more track.
 */
#include "Tests/Game/Flow/FlowWorld.h"

#include "Game/Data/SeamJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/Chaser.h"
#include "Game/Screens/Hud/HudParts.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Widgets/NumberBanner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ControllerBase.h"
#include "Game/Track/TrackManager.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

ZELKOR_REGISTER_CLASS(flowworld::TutorialStub, "", "TutorialStub", "Game") {}

namespace flowworld
{

using Quenmoor::GameRegistry;

void FlowTest::SetUp()
{
    // The base scene has to come first: it makes the runner, the track manager and the start piece
    // that the lines below and AddPieceAhead use.
    RunnerTest::SetUp();
    game = Quenmoor::QMGameRunner::Current().Get();
    game->Awake();
    game->runner = runner;
    game->trackManager = manager;
    runner->gameController = game;
    game->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    game->checkpointStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    game->levelPrefabInstance = game->cameraRig.Get();
    // The rig's wake-up needs a camera; its transform is all it moves here.
    auto* rig = zelkor::As<Quenmoor::CameraRig>(game->cameraRig.Get());
    rig->cameraTransform = rig->get_transform();
    game->spawned = Quenmoor::ControllerBase::SpawnedList::New();
    game->registered = Quenmoor::ControllerBase::ComponentList::New();
    game->playerSlots = Quenmoor::ControllerBase::ComponentList::New();
    OrvexEngine::GameObject* owner = game->get_gameObject();
    swipe = owner->AddComponent<Quenmoor::TouchInput>();
    game->swipeInput = swipe;
    input = fakehierarchy::Make("input")->AddComponent<Quenmoor::RunnerInputController>();
    input->SetUp();
    input->AttachToRunner(runner);
    game->playerSlots->Add(input);
    game->runnerInput = input;
    OrvexEngine::GameObject* ui = fakehierarchy::Make("UI");
    GameRegistry::uiManager = ui->AddComponent<Quenmoor::GameUIManager>();
    hud = ui->AddComponent<Quenmoor::RunHud>();
    // The parts the countdown and the milestones need; the rest stay unset.
    hud->countdownSprite = fakehierarchy::Make("Countdown", ui)->AddComponent<Quenmoor::UIAtlasSprite>();
    hud->milestoneDisplay = fakehierarchy::Make("Milestone", ui)->AddComponent<Quenmoor::NumberBanner>();
    Quenmoor::GameUIManager::Current()->hud = hud;
    game->hud = hud;
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    // Clearing comes last, so that Seen reports what the test caused and nothing from the wiring
    // above.
    Quenmoor::ClearSeamJournals();
    LogLines();
}

void FlowTest::FrameAt(float t)
{
    // Both clocks move to the same t before the update. The length of a frame is a separate
    // setting, which a test that needs metres or acceleration makes with SetDeltaTime.
    gameworld::SetTime(t);
    gameworld::SetRealtime(t);
    game->Update();
}

std::vector<std::string> FlowTest::Seen(const std::string& prefix)
{
    std::vector<std::string> lines;
    // Lines come out journal by journal: screens, then sounds, then data. Within one journal the
    // order is that of the calls, but the result does not tell the order of calls across two
    // journals.
    for (Quenmoor::SeamJournal* journal :
         {&Quenmoor::ScreensOneJournal(), &Quenmoor::SoundJournal(), &Quenmoor::DataManagerJournal()})
        for (const std::string& line : journal->With(prefix))
            lines.push_back(line);
    return lines;
}

void FlowTest::MakeTutorial()
{
    auto* pacing = fakehierarchy::Make("tutorial")->AddComponent<TutorialStub>();
    // The tutorial goes on top of whatever pacing is already pushed, and PopPacing brings the one
    // beneath back.
    manager->PushPacing(pacing);
}

void FlowTest::ProvideCharacterPrefabs()
{
    OrvexEngine::GameObject* body = fakehierarchy::Make("RunnerPrefab");
    body->AddComponent<Quenmoor::SpawnedObject>();
    body->AddComponent<Quenmoor::RunnerController>();
    fakehierarchy::AddResource("Characters/Runner", body);
    OrvexEngine::GameObject* chaser = fakehierarchy::Make("ChaserPrefab");
    chaser->AddComponent<Quenmoor::SpawnedObject>();
    chaser->AddComponent<Quenmoor::Chaser>();
    fakehierarchy::AddResource("Characters/Chaser", chaser);
}

Quenmoor::TrackPiece* FlowTest::AddPieceAhead()
{
    // A test that replaces the track can set lastPiece itself, and the next piece is then attached
    // there and not to the old start.
    Quenmoor::TrackPiece* previous = lastPiece ? lastPiece : piece;
    // Static, so the ids run on from 100 through all tests of the process and two added pieces do
    // not share one.
    static int32_t s_PieceId = 100;
    Quenmoor::TrackPiece* next = trackworld::MakePiece("ahead", {{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}},
                                                       trackworld::MakeDefinition(3, s_PieceId++));
    next->Owner = manager;
    // The link is made in both directions before the piece is placed, and the placement then uses
    // exit 0, the same exit the piece was attached to.
    previous->AttachNext(0, next);
    next->SetPrevious(previous);
    next->PlaceAtExit(previous, 0);
    lastPiece = next;
    return next;
}

} // namespace flowworld
