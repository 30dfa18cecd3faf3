/*
 * Holds the data of one track zone and answers questions about it: which materials it uses,
 * whether it has a tutorial, which piece id is free next and which end piece to place. The answers
 * come from the lists and references filled in on the record. The end pieces are gathered from
 * Definitions on demand and kept for later calls.
 */
#include "Game/Track/ZoneRecord.h"

#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Track/CoinSetRecord.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TutorialPacing.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Material.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ZoneRecord, "", "ZoneRecord", "Game")
{
    using Quenmoor::ZoneRecord;
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(ZoneId, Public);
    ZELKOR_FIELD(Definitions, Public);
    ZELKOR_FIELD(FadeMaterials, Public);
    ZELKOR_FIELD(Materials, Public);
    ZELKOR_FIELD(ObstaclesInFastTurn, Public);
    ZELKOR_FIELD(OpenZone, Public);
    ZELKOR_FIELD(ZoneType, Public);
    ZELKOR_FIELD(FadeAmount, Public);
    ZELKOR_FIELD(ZoneValueB, Public);
    ZELKOR_FIELD(ZoneValueC, Public);
    ZELKOR_FIELD(ZoneValueD, Public);
    ZELKOR_FIELD(CoinSet, Public);
    ZELKOR_FIELD(Tutorial, Public);
    ZELKOR_FIELD(EdgeWidth, Public);
    ZELKOR_FIELD(FallThreshold, Public);
    ZELKOR_FIELD(RideType, Public);
    ZELKOR_FIELD(RideKey, Public);
    ZELKOR_FIELD(RideCameraClip, Public);
    ZELKOR_FIELD(ResumeKind, Public);
    // Derived from Definitions by GetRandomEndPiece, so it is not stored with the zone.
    ZELKOR_FIELD(EndPieces, Private).NotSerialized();
    ZELKOR_METHOD(UsesMaterial);
    ZELKOR_METHOD(HasTutorial);
    ZELKOR_METHOD(IsOpenZone);
    ZELKOR_METHOD(NextPieceId);
    ZELKOR_METHOD(GetRandomEndPiece);
}

namespace Quenmoor
{

void ZoneRecord::Ctor()
{
    ZelkorBehaviour::Ctor();
    ZoneId = -1;
    Definitions = DefinitionList::New();
    FadeMaterials = FadeMaterialList::New();
    Materials = MaterialRefList::New();
    FadeAmount = 1.0f;
    ZoneValueB = 0.1f;
    ZoneValueC = 1.1f;
    ZoneValueD = 1.0f;
    // No edge falls unless the zone asks for them.
    FallThreshold = 1.0f;
}

bool ZoneRecord::UsesMaterial(OrvexEngine::Material* material)
{
    return MaterialNamedIn(material, FadeMaterials, Materials);
}

bool ZoneRecord::HasTutorial()
{
    return OrvexEngine::Object::op_Implicit(Tutorial.Get());
}

// One above the largest id in use, so gaps are not refilled: ids 0, 1 and 5 give 6. Without any
// keyed definition the result is 0.
int32_t ZoneRecord::NextPieceId()
{
    int32_t largest = -1;
    if (Definitions)
        for (PieceDefinition* definition : *Definitions)
            if (definition && definition->Key && definition->Key->PieceId > largest)
                largest = definition->Key->PieceId;
    return largest + 1;
}

PieceDefinition* ZoneRecord::GetRandomEndPiece()
{
    // A filled list is reused, so definitions changed afterwards are not picked up; an empty one
    // is gathered again on each call.
    if (!EndPieces || EndPieces->get_Count() == 0)
    {
        EndPieces = DefinitionList::New();
        if (Definitions)
            for (PieceDefinition* definition : *Definitions)
                if (definition && definition->IsEndPiece())
                    EndPieces->Add(definition);
    }
    const int32_t count = EndPieces->get_Count();
    // Returns before a random number is drawn when the zone has no end piece, so callers must
    // expect null.
    if (count == 0)
        return nullptr;
    // The index must stay below count, which relies on Range leaving out its upper bound: three
    // end pieces give 0, 1 or 2.
    return (*EndPieces)[TrackRandom::Get()->Range(0, count)];
}

} // namespace Quenmoor
