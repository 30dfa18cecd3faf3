#pragma once
// What the track's tests over the stand-in scene add to it: positions (a
// transform's world position is its local one, TransformPoint adds it),
// materials with float properties that count their writes, and the records
// the pieces are made from: definitions, prefabs with a layout, and a track
// manager with its zones.
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Game/Support/GameWorld.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace OrvexEngine
{
class Material;
}

namespace trackworld
{

void Install();

// A material the fake material calls answer for, with the given properties.
OrvexEngine::Material* MakeMaterial(const std::map<std::string, float>& properties);
float FloatOf(OrvexEngine::Material* material, const std::string& name);
int32_t FloatWrites(OrvexEngine::Material* material);

enum Shape
{
    Plain,
    TurnA,
    ForkB,
    MidSection,
    BlockerA,
};

Quenmoor::PieceDefinition* MakeDefinition(int32_t zoneId, int32_t pieceId, Shape shape = Plain);
// A variant named name over prefab, weight 1.
Quenmoor::PieceVariant* AddVariant(Quenmoor::PieceDefinition* definition, const char* name,
                                   OrvexEngine::GameObject* prefab);
// Adds a path through the points to the layout, its length measured.
void Lay(Quenmoor::TrackPieceLayout* layout, const std::vector<OrvexEngine::Vector3>& points, float turnAngle);
// A piece object with a layout of the paths (each a list of points) and
// the piece, woken.
Quenmoor::TrackPiece* MakePiece(const char* name, std::initializer_list<std::vector<OrvexEngine::Vector3>> paths,
                                Quenmoor::PieceDefinition* definition = nullptr);
// A track manager on its own object with a zone of each ID.
Quenmoor::TrackManager* MakeManager(std::initializer_list<int32_t> zoneIds);

class TrackTest : public gameworld::GameTest
{
protected:
    void SetUp() override;
};

} // namespace trackworld
