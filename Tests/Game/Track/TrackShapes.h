#pragma once
// Piece prefabs for the track's extension and upkeep tests whose copies come
// out whole over the stand-in scene: each shape is a layout class that lays
// its own paths when made, and the piece on it wakes when made (the stand-in
// scene's copies get fresh components and no Awake). A fixture with a
// seeded track generator, a manager over zones 3 and 4 and the pacing base;
// the stand-in scene's clones get the shape's components through its clone
// hook.
#include "Game/Track/PacingController.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <string>

namespace trackshapes
{

enum Shape
{
    Straight, // one path, 10 long, points every 5
    Long,     // one path, 20 long
    Turn,     // one path, 10 long, turning 90 degrees at its exit
    Fork2,    // two paths, 10 and 12 long
    Fork3,    // three paths, 10 long
    Empty,    // one path of a single point: length 0
};

// A prefab object of the shape (named name) with its layout and piece.
OrvexEngine::GameObject* Prefab(Shape shape, const char* name);
// A definition of zone/piece with one variant of the shape, added to the
// manager's zone.
Quenmoor::PieceDefinition* Define(Quenmoor::TrackManager* manager, int32_t zoneId, int32_t pieceId, Shape shape,
                                  trackworld::Shape kind = trackworld::Plain);
// The definition names along the taken path from piece on, "a b c".
std::string Names(Quenmoor::TrackPiece* piece);
Quenmoor::PlacementEntry* Entry(Quenmoor::PieceDefinition* definition);

// The fixture's world without the fixture (the stand-in scene set up first):
// the clone hook, the seeded generators, the manager and its pacing.
void SetUpShapes(Quenmoor::TrackManager*& manager, Quenmoor::PacingController*& pacing);

class ShapesTest : public trackworld::TrackTest
{
protected:
    void SetUp() override;
    // A first piece of the definition, current, at runner distance 0.
    Quenmoor::TrackPiece* Start(Quenmoor::PieceDefinition* definition);

    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::PacingController* pacing = nullptr;
};

} // namespace trackshapes
