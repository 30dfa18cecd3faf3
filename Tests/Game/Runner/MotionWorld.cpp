#include "Tests/Game/Runner/MotionWorld.h"

#include "Game/Track/RunnerTrackParts.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

namespace motionworld
{
namespace
{

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

int32_t s_Breaks = 0;

fakehierarchy::Node& NodeOf(OrvexEngine::Transform* self)
{
    return fakehierarchy::NodeOf(fakescene::GameObjectOf(self));
}

// Answers for both the world and the local rotation, so a parent's rotation is not added in.
void GetRotation(OrvexEngine::Transform* self, Quaternion& value)
{
    value = NodeOf(self).localRotation;
}

void SetRotation(OrvexEngine::Transform* self, Quaternion& value)
{
    NodeOf(self).localRotation = value;
}

void GetLocalPosition(OrvexEngine::Transform* self, Vector3& value)
{
    value = NodeOf(self).localPosition;
}

// Stores the world position as the local one. The two are equal for an object without a parent,
// such as the runner made below.
void SetPosition(OrvexEngine::Transform* self, Vector3& value)
{
    NodeOf(self).localPosition = value;
}

void Break()
{
    ++s_Breaks;
}

template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

} // namespace

void Install()
{
    // Reset ahead of the early return, so each call starts the count afresh although the bindings
    // are made only once.
    s_Breaks = 0;
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    // Bindings outlive these tests: parents stay the stand-in hierarchy's,
    // or every later test would see its transforms without a parent.
    Add("OrvexEngine.Transform::INTERNAL_get_rotation", &GetRotation);
    Add("OrvexEngine.Transform::INTERNAL_set_rotation", &SetRotation);
    Add("OrvexEngine.Transform::INTERNAL_get_localRotation", &GetRotation);
    Add("OrvexEngine.Transform::INTERNAL_get_localPosition", &GetLocalPosition);
    Add("OrvexEngine.Transform::INTERNAL_set_position", &SetPosition);
    Add("OrvexEngine.Debug::Break", &Break);
}

OrvexEngine::GameObject* MakeChild(const char* name, OrvexEngine::GameObject* parent)
{
    return fakehierarchy::Make(name, parent);
}

int32_t Breaks()
{
    return s_Breaks;
}

Quenmoor::TrackPiece* AppendPiece(Quenmoor::TrackManager* manager, Quenmoor::TrackPiece* previous, const char* name,
                                  const std::vector<Vector3>& points, trackworld::Shape kind)
{
    // Static, so the number goes on rising from 100 across tests and no two appended pieces get
    // the same one.
    static int32_t s_PieceId = 100;
    Quenmoor::TrackPiece* piece =
        trackworld::MakePiece(name, {points}, trackworld::MakeDefinition(3, s_PieceId++, kind));
    piece->Owner = manager;
    // The link is made in both directions, and the piece is then placed at exit 0, the same exit
    // it is attached to.
    previous->AttachNext(0, piece);
    piece->SetPrevious(previous);
    piece->PlaceAtExit(previous, 0);
    return piece;
}

Quenmoor::RunnerController* PlaceRunner(Quenmoor::TrackManager* manager, Quenmoor::TrackPiece* start)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("Runner");
    // These parts go on before the controller, so they are already on the object when Awake runs.
    object->AddComponent<Quenmoor::RunnerPowerupState>();
    object->AddComponent<Quenmoor::RunnerVoice>();
    object->AddComponent<Quenmoor::RunnerEffectAttachments>();
    object->AddComponent<Quenmoor::RunnerShadowRig>();
    animationworld::AddTableSource(object);
    auto* runner = object->AddComponent<Quenmoor::RunnerController>();
    runner->Awake();
    runner->trackManager = manager;
    runner->currentPiece = start;
    // The starting values give a direction along +z should the piece leave them unchanged.
    Vector3 first(0, 0, 0);
    Vector3 second(0, 0, 1);
    start->GetWorldPoint(0, 0, first);
    start->GetWorldPoint(0, 1, second);
    // Points (0, 0, 0) and (0, 0, 10) give (0, 0, 1): only the direction counts, not the spacing.
    const Vector3 direction = (second - first).get_normalized();
    OrvexEngine::Transform* body = runner->get_transform();
    body->set_position(first);
    body->set_forward(direction);
    // All four positions start at the same point, so the first frame sees no distance covered
    // since the last one.
    runner->pathPoint = runner->trackPosition = runner->lastPosition = runner->targetPosition = first;
    runner->pathDirection = runner->trackDirection = direction;
    runner->height = first.y;
    runner->ResetSpeed();
    runner->ResetStumbleMemory();
    return runner;
}

void Subscription::Subscribe(Quenmoor::RunnerController* runner)
{
    // Subscribing again must first take the earlier handlers off, or the former runner would go on
    // hearing the track.
    Unsubscribe();
    using Handler = Quenmoor::TrackManager::WaypointHandler;
    // The handlers are kept in handles because removing them later needs the same objects that
    // were added.
    turnHandler = zelkor::Handle<Handler>(Handler::Bind<&Quenmoor::RunnerController::OnTurnPoint>(runner));
    pathHandler = zelkor::Handle<Handler>(Handler::Bind<&Quenmoor::RunnerController::OnPathPoint>(runner));
    Quenmoor::TrackManager::AddTurnWaypointHandler(turnHandler.Get());
    Quenmoor::TrackManager::AddWaypointHandler(pathHandler.Get());
}

void Subscription::Unsubscribe()
{
    // An empty handle is skipped, so this may be called before any subscription and more than
    // once.
    if (turnHandler)
        Quenmoor::TrackManager::RemoveTurnWaypointHandler(turnHandler.Get());
    if (pathHandler)
        Quenmoor::TrackManager::RemoveWaypointHandler(pathHandler.Get());
    turnHandler = {};
    pathHandler = {};
}

void MotionTest::SetUp()
{
    ShapesTest::SetUp();
    runnerworld::Install();
    Install();
    animationworld::Install();
    routinestepper::Reset();
    Quenmoor::RunnerTrackJournal().Clear();
    now = 0.0f;
    gameworld::SetTime(now);
}

void MotionTest::TearDown()
{
    // The track manager's handler lists are static and outlive the test, so the runner must be
    // taken off them before the base class clears the scene.
    subscription.Unsubscribe();
    routinestepper::Reset();
    ShapesTest::TearDown();
}

Quenmoor::TrackPiece* MotionTest::StartOn(Quenmoor::PieceDefinition* definition)
{
    Quenmoor::TrackPiece* piece = Start(definition);
    // Lays track ahead of the start piece up to the manager's own distance, so a runner has
    // somewhere to go.
    manager->ExtendTrack(piece, manager->GetBuildAheadDistance());
    return piece;
}

Quenmoor::RunnerController* MotionTest::MakeRunner(Quenmoor::TrackPiece* start)
{
    runner = PlaceRunner(manager, start);
    animationworld::GiveCharacter(runner);
    subscription.Subscribe(runner);
    return runner;
}

void MotionTest::Frame(float dt)
{
    // Clock and frame time are set before the runner updates, and the routines are stepped last,
    // so they find the runner already moved in this frame.
    now += dt;
    gameworld::SetTime(now);
    gameworld::SetDeltaTime(dt);
    runner->Update();
    routinestepper::Step(dt);
}

void MotionTest::Frames(int32_t count, float dt)
{
    for (int32_t i = 0; i < count; ++i)
        Frame(dt);
}

OrvexEngine::Vector3 MotionTest::Position()
{
    return runner->get_transform()->get_position();
}

} // namespace motionworld
