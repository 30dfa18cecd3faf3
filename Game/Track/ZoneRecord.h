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

    // What the runner reads of its zone. The edge fall's width and threshold:
    // with a width above 0 the open side of a piece catches a runner steering
    // towards it; else a threshold below 1 lets any steering past it fall.
    float EdgeWidth;
    float FallThreshold;
    // The ride the runner takes in this zone (0 none, 1 prop, 2 surface,
    // 3 surface-follow, 4 roll), the key of its animation table and prop,
    // the camera clip played during it (null: none) and how a resurrected
    // runner re-enters it (1 tilt, 2 to 5 the rides above, 0 not at all).
    int32_t RideType;
    int32_t RideKey;
    System::String* RideCameraClip;
    int32_t ResumeKind;

    // Built on first use.
    DefinitionList* EndPieces;
};

} // namespace Quenmoor
