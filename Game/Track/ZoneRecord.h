#pragma once
// ZoneRecord: a zone prefab's record: its ID, piece definitions, own
// materials, flags, coin set and optional tutorial.
#include "Game/Track/RegionRecord.h"

namespace Quenmoor
{

class CoinSetRecord;
class PieceDefinition;
class TutorialPacing;

class ZoneRecord : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ZoneRecord, OrvexEngine::ZelkorBehaviour)

    using DefinitionList = System::Collections::Generic::List<PieceDefinition*>;

    void Ctor();

    bool UsesMaterial(OrvexEngine::Material* material);
    bool HasTutorial();
    bool IsOpenZone() { return OpenZone; }
    // One more than the largest piece ID among the definitions' keys; 0 when
    // there is none.
    int32_t NextPieceId();
    // One of the end pieces (Kind 2), drawn from the region manager's
    // generator; null when the zone has none.
    PieceDefinition* GetRandomEndPiece();

    System::String* Name;
    int32_t ZoneId;
    DefinitionList* Definitions;
    FadeMaterialList* FadeMaterials;
    MaterialRefList* Materials;
    bool ObstaclesInFastTurn;
    bool OpenZone;
    int32_t ZoneType;
    // The fade amount the region's scenery takes in this zone.
    float FadeAmount;
    float ZoneValueB;
    float ZoneValueC;
    float ZoneValueD;
    CoinSetRecord* CoinSet;
    zelkor::EngineRef<TutorialPacing> Tutorial;

    // Built on first use.
    DefinitionList* EndPieces;
};

} // namespace Quenmoor
