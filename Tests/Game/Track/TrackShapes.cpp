#include "Tests/Game/Track/TrackShapes.h"

#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <vector>

namespace trackshapes
{
namespace
{
using OrvexEngine::Vector3;

// Placement at an exit moves the new piece (the world position is the
// local one here); the turn itself is not kept.
void SetPosition(OrvexEngine::Transform* self, Vector3& value)
{
    fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localPosition = value;
}

// Left empty so that the call resolves: a piece placed after a Turn gets no rotation from it, and
// expected positions must not count on one.
void RotateAroundInternal(OrvexEngine::Transform*, Vector3&, float) {}

using trackworld::Lay;

} // namespace

// Whichever of the layout and the piece is made second wakes the piece.
void WakePiece(OrvexEngine::Component* component);

// The paths come in as __VA_ARGS__ because the commas inside the braces would otherwise split them
// into separate macro arguments; a fork passes several Lay statements parted by semicolons. The
// order in Ctor matters: the base is set up first, then the paths are laid, and the piece is woken
// last so that it finds them.
#define TRACK_SHAPE(Name, ...)                                                                                         \
    class Name##Layout final : public Quenmoor::TrackPieceLayout                                                       \
    {                                                                                                                  \
        ZELKOR_CLASS(Name##Layout, Quenmoor::TrackPieceLayout)                                                         \
        void Ctor()                                                                                                    \
        {                                                                                                              \
            TrackPieceLayout::Ctor();                                                                                  \
            __VA_ARGS__;                                                                                               \
            WakePiece(this);                                                                                           \
        }                                                                                                              \
    };

// The last argument of Lay is the turn at the path's exit in degrees, and the points are local to
// the piece. Lengths are the sums of the gaps: Fork2's second path is 6 + 6 = 12, while Empty's
// single point has no gap and gives 0.
TRACK_SHAPE(Straight, Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(0, 0, 10)}, 0.0f))
TRACK_SHAPE(Long, Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 20)}, 0.0f))
TRACK_SHAPE(Turn, Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 10)}, 90.0f))
TRACK_SHAPE(Fork2, Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 10)}, 0.0f);
            Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 6), Vector3(0, 0, 12)}, 90.0f))
TRACK_SHAPE(Fork3, Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 10)}, 0.0f);
            Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 10)}, 90.0f);
            Lay(this, {Vector3(0, 0, 0), Vector3(0, 0, 10)}, -90.0f))
TRACK_SHAPE(Empty, Lay(this, {Vector3(0, 0, 0)}, 0.0f))

#undef TRACK_SHAPE

// Wakes as it is made, once its layout is there.
class ShapedPiece final : public Quenmoor::TrackPiece
{
    ZELKOR_CLASS(ShapedPiece, Quenmoor::TrackPiece)
    void Ctor()
    {
        TrackPiece::Ctor();
        // Prefab adds the layout first, so there the piece wakes here. If a piece is made before
        // its layout, this finds none and the layout's own Ctor wakes it through WakePiece.
        if (get_gameObject()->GetComponent<Quenmoor::TrackPieceLayout>())
            Awake();
    }
};

// Defined below ShapedPiece because it needs the complete type; the layouts above get by with the
// declaration. When the layout is made first there is no piece yet, so nothing happens and the
// piece isn't woken twice.
void WakePiece(OrvexEngine::Component* component)
{
    if (auto* piece = component->get_gameObject()->GetComponent<ShapedPiece>())
        piece->Awake();
}

} // namespace trackshapes

// CopyShape adds components by their runtime type, so each layout and the piece is registered as a
// class of its own. A new shape needs a line here as well as its TRACK_SHAPE, its enumerator and
// its case in Prefab.
ZELKOR_REGISTER_CLASS(trackshapes::StraightLayout, "TrackShapes", "StraightLayout", "Game") {}
ZELKOR_REGISTER_CLASS(trackshapes::LongLayout, "TrackShapes", "LongLayout", "Game") {}
ZELKOR_REGISTER_CLASS(trackshapes::TurnLayout, "TrackShapes", "TurnLayout", "Game") {}
ZELKOR_REGISTER_CLASS(trackshapes::Fork2Layout, "TrackShapes", "Fork2Layout", "Game") {}
ZELKOR_REGISTER_CLASS(trackshapes::Fork3Layout, "TrackShapes", "Fork3Layout", "Game") {}
ZELKOR_REGISTER_CLASS(trackshapes::EmptyLayout, "TrackShapes", "EmptyLayout", "Game") {}
ZELKOR_REGISTER_CLASS(trackshapes::ShapedPiece, "TrackShapes", "ShapedPiece", "Game") {}

namespace trackshapes
{

OrvexEngine::GameObject* Prefab(Shape shape, const char* name)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make(name);
    switch (shape)
    {
    case Straight:
        object->AddComponent<StraightLayout>();
        break;
    case Long:
        object->AddComponent<LongLayout>();
        break;
    case Turn:
        object->AddComponent<TurnLayout>();
        break;
    case Fork2:
        object->AddComponent<Fork2Layout>();
        break;
    case Fork3:
        object->AddComponent<Fork3Layout>();
        break;
    case Empty:
        object->AddComponent<EmptyLayout>();
        break;
    }
    // Added after the layout, so the prefab object itself is already awake when it is returned,
    // not just its copies.
    object->AddComponent<ShapedPiece>();
    return object;
}

Quenmoor::PieceDefinition* Define(Quenmoor::TrackManager* manager, int32_t zoneId, int32_t pieceId, Shape shape,
                                  trackworld::Shape kind)
{
    Quenmoor::PieceDefinition* definition = trackworld::MakeDefinition(zoneId, pieceId, kind);
    const std::string name = "piece " + std::to_string(pieceId);
    trackworld::AddVariant(definition, name.c_str(), Prefab(shape, name.c_str()));
    // The variant is in place before the zone sees the definition. If the manager has no such
    // zone, the definition is still returned but stands in no zone's list.
    if (Quenmoor::ZoneRecord* zone = manager->FindZone(zoneId))
        zone->Definitions->Add(definition);
    return definition;
}

// Follows the current path of each piece, so at a fork one branch is named. A null piece gives an
// empty string, and a piece without a definition shows as "?" so that its place in the sequence
// still counts.
std::string Names(Quenmoor::TrackPiece* piece)
{
    std::string text;
    for (Quenmoor::TrackPiece* at = piece; at; at = at->GetCurrentNextPiece())
    {
        if (!text.empty())
            text += " ";
        text += at->Definition ? at->Definition->Name->ToUtf8() : "?";
    }
    return text;
}

Quenmoor::PlacementEntry* Entry(Quenmoor::PieceDefinition* definition)
{
    auto* entry = zelkor::New<Quenmoor::PlacementEntry>();
    // The entry refers to the definition by key alone; its other fields keep what New gave them.
    entry->Key = definition->Key;
    return entry;
}

namespace
{
// Copies carry the shape's layout and piece, fresh (they lay and wake
// themselves).
void CopyShape(OrvexEngine::GameObject* original, OrvexEngine::GameObject* clone)
{
    System::Array<OrvexEngine::Component*>* components = original->GetComponents<OrvexEngine::Component>();
    // An object whose component array is null gets nothing copied.
    for (int32_t i = 0; components && i < components->get_Length(); ++i)
    {
        OrvexEngine::Component* component = (*components)[i];
        // Adding by type runs the component's Ctor on the clone, which lays the paths anew; no
        // field values are carried over. Either order of the two components works, since both can
        // wake the piece.
        if (zelkor::As<Quenmoor::TrackPieceLayout>(component) || zelkor::As<ShapedPiece>(component))
            clone->Internal_AddComponentWithType(component->GetType());
    }
}
} // namespace

void SetUpShapes(Quenmoor::TrackManager*& manager, Quenmoor::PacingController*& pacing)
{
    fakehierarchy::SetCloneHook(&CopyShape);
    // The two calls are registered once per process, while the hook, the frame time and the seeds
    // are set again on each call.
    static bool s_Installed = false;
    if (!s_Installed)
    {
        s_Installed = true;
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_set_position",
                                 reinterpret_cast<const void*>(&SetPosition));
        zelkor_add_internal_call("OrvexEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
                                 reinterpret_cast<const void*>(&RotateAroundInternal));
    }
    // At this frame time a speed of 60 moves the runner 60 / 60 = 1 unit a frame.
    gameworld::SetDeltaTime(1.0f / 60.0f);
    // The engine's generator and the track's own are separate, so both are seeded to make a test's
    // choices repeatable.
    OrvexEngine::Random::set_seed(5);
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(5);
    manager = trackworld::MakeManager({3, 4});
    pacing = fakehierarchy::Make("Pacing")->AddComponent<Quenmoor::PacingController>();
    manager->PushPacing(pacing);
}

void ShapesTest::SetUp()
{
    TrackTest::SetUp();
    SetUpShapes(manager, pacing);
}

Quenmoor::TrackPiece* ShapesTest::Start(Quenmoor::PieceDefinition* definition)
{
    Quenmoor::TrackPiece* piece = Quenmoor::TrackPiece::Create(definition, manager, nullptr);
    manager->SetCurrentPiece(piece);
    // Written after the piece is made current, so the distance is 0 whatever the calls before left
    // in it.
    piece->RunnerDistance = 0.0f;
    return piece;
}

} // namespace trackshapes
