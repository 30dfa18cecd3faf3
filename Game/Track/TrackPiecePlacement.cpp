// TrackPiece: where a pick-up and a coin run go on a finished piece, the
// coin lane rules, and putting a spawned prop on the piece.
#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Settings/Utilities/CollectionUtil.h"
#include "Game/Track/CoinSetRecord.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

// Sideways move, in world units, that takes a pick-up off the path's middle on a piece with
// ObstacleA or ObstacleB.
constexpr float kPickupSideShift = 0.375f;
constexpr float kMidSectionLateral = 0.8f;
constexpr float kMidSectionHeight = 3.2f;
// A mid-section's coins keep off its first 8 and last 6 points.
constexpr int32_t kMidSectionFirstPoint = 8;
constexpr int32_t kMidSectionTailPoints = 6;
constexpr float kFirstCoinDistance = 0.5f;
constexpr float kCoinSpacing = 1.0f;
constexpr float kFirstCoinYaw = -90.0f;
// Ten steps make a full turn: the first coin has yaw -90, the second -54, and the eleventh faces
// the same way as the first.
constexpr float kCoinYawStep = 36.0f;
constexpr float kShadowDrop = -0.95f;
// The downward cast starts this far above the coin, over any collider of a piece.
constexpr float kCastHeight = 100.0f;

// Pointers here may be null, so code tests them with this before it dereferences them.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Turns a lane into a multiplier for the sideways offset: lane 0 gives -1, lane 2 gives 1, and
// lane 1 or an unknown value gives 0, the path's middle.
float LaneFactor(int32_t lane)
{
    return lane == 0 ? -1.0f : lane == 2 ? 1.0f : 0.0f;
}

// Builds a rotation about the y axis from half the angle, in x, y, z, w order. For 90 degrees, y
// and w are both about 0.707.
Quaternion Yaw(float degrees)
{
    const float half = degrees * 0.5f * static_cast<float>(M_PI) / 180.0f;
    return Quaternion(0.0f, std::sin(half), 0.0f, std::cos(half));
}

// Callers rely on max being excluded: Draw(0, 2) * 2 has to give lane 0 or 2, and an included 2
// would give lane 4.
int32_t Draw(int32_t min, int32_t max)
{
    return TrackRandom::Get()->Range(min, max);
}

// The coin kind of the run's nth coin.
int32_t CoinKind(int32_t count, RunTuning* tuning)
{
    // The pattern repeats over five coins: counts 0 and 1 take CoinLaneModeA, 2 and 3 take
    // CoinLaneModeB, and 4 takes kind 0.
    const int32_t remainder = count % 5;
    if (remainder == 4)
        return 0;
    return remainder >= 2 ? tuning->CoinLaneModeB : tuning->CoinLaneModeA;
}

CoinSetRecord* CoinSetOf(ZoneRecord* zone)
{
    return Alive(zone) ? zone->CoinSet : nullptr;
}

// The devices that draw shadows at all.
bool ShadowsAllowed()
{
    return DeviceSettings::GetTrackDetail() == DetailSwitch::On;
}

} // namespace

// Chooses a pick-up kind and a spot at the middle of the first path, then queues a request with
// the spawner. True means that a request was queued, not that the prop is already on the piece.
bool TrackPiece::TryPlacePickup()
{
    TrackManager* owner = Owner.Get();
    ZoneRecord* zone = Alive(owner) ? owner->FindZone(GetZoneId()) : nullptr;
    CoinSetRecord* coinSet = CoinSetOf(zone);
    PickupPropSpawner* spawner = PickupPropSpawner::GetInstance();
    // A dead owner leaves the zone null and so the coin set null, which makes this one test enough
    // for the unguarded uses of owner below.
    if (!coinSet || !Definition || !Alive(spawner))
        return false;
    RunTuning* tuning = RunTuning::GetInstance();
    PieceDefinition* d = Definition;
    // Either the zone's coin set or the manager can lift the exclusions by piece type; it takes
    // both flags being off for them to count.
    const bool unsuitable = !coinSet->AllowsAllPiecesForPickups && !owner->PickupsOnAllPieces &&
                            (d->PickupExcluded || d->IsTurning() || d->MarkerFlag || d->ExtraFlag || d->BlockerA);
    // A forced hint skips the spacing, exclusion and PlacedObjects tests below, and works even on
    // a piece with no path points.
    const bool forced = Hint && Hint->ForcePickup && Hint->PickupKind != PlacementHint::kNoPickup;
    PointList* points = WorldPointsAt(0);
    const int32_t count = points ? points->get_Count() : 0;
    int32_t kind = PlacementHint::kNoPickup;
    if (forced)
        kind = Hint->PickupKind;
    else if (count > 0)
    {
        TrackPiece* previous = Previous.Get();
        const bool allowed = DistanceSincePickup >= tuning->MinPickupSpacing &&
                             DistanceSinceTurnOrFork >= tuning->MinTurnDistanceForPickup && !d->MidSection &&
                             DistanceSinceMidSection >= tuning->MinMidSectionDistanceForPickup && !unsuitable &&
                             PickupsAllowed && !(Alive(previous) && previous->IsBlockerA()) &&
                             PlacedObjects->get_Count() == 0 && tuning->PickupsEnabled &&
                             tuning->PickupChance > FLT_EPSILON;
        if (allowed)
            kind = spawner->PickKind();
    }
    if (kind == PlacementHint::kNoPickup)
        return false;

    // A coin set height of zero or less means that the zone has no height of its own, and the
    // general tuning applies.
    const float height = coinSet->PickupHeight > 0.0f ? coinSet->PickupHeight : tuning->PickupHeight;
    Vector3 position = count > 0 ? (*points)[count / 2] : get_transform()->get_position();
    Vector3 direction;
    Quaternion rotation = Quaternion::get_identity();
    if (count < 2)
        direction = get_transform()->get_forward();
    else
    {
        const Vector3 middle = (*points)[count / 2];
        const Vector3 before = (*points)[count / 2 - 1];
        // This points from the middle back to the point before it, against the path. With a path
        // along +z it is -z, so Cross(up, direction) is -x, the same side that lane 0 takes in
        // LayCoins. Reversing it would swap the sides of ObstacleA and ObstacleB below.
        direction = (before - middle).get_normalized();
        rotation = Quaternion::LookRotation(direction);
        // With two points, index count / 2 is the end point, so half the segment is walked back.
        // For points at z 0 and 10, the position goes from 10 to 5.
        if (count == 2)
            position = position + direction * (Vector3::Distance(before, middle) * 0.5f);
    }
    position.y += height;
    if (d->ObstacleA)
        position = position + Vector3::Cross(Vector3::get_up(), direction) * kPickupSideShift;
    else if (d->ObstacleB)
        position = position + Vector3::Cross(direction, Vector3::get_up()) * kPickupSideShift;
    // The position already includes the height. It travels separately as well because PlaceObject
    // needs it to work out how far the shadow drops.
    spawner->QueueRequest(kind, position, rotation, height, this, OrvexEngine::Time::get_time());
    return true;
}

// Decides which lane this piece's coins take, from the zone's rules, the piece's obstacles and the
// run in progress. CoinRunCount below 1 means that a new run starts. The lane is written even when
// the answer is false, so use it only after true.
bool TrackPiece::ChooseCoinLane(ZoneRecord* zone, bool& transition, int32_t& lane)
{
    lane = PreferredCoinLane;
    transition = false;
    TrackManager* owner = Owner.Get();
    CoinSetRecord* coinSet = CoinSetOf(zone);
    const int32_t setType = Alive(zone) ? zone->ZoneType : 0;
    const bool flexible = (coinSet && coinSet->LaneFlexible) || (Alive(owner) && owner->CoinLanesFlexible);
    PieceDefinition* d = Definition;
    const bool obstacleA = d && d->ObstacleA;
    const bool obstacleB = d && d->ObstacleB;
    const bool obstacleC = d && d->ObstacleC;
    if (flexible)
    {
        // In flexible mode PreferredCoinLane is ignored. An obstacle fixes the lane of a new run;
        // otherwise it is drawn, and zone type 1 draws from the outer lanes 0 and 2 only.
        if (CoinRunCount < 1)
        {
            if (obstacleA)
                lane = 0;
            else if (obstacleB)
                lane = 2;
            else if (obstacleC)
                lane = 1;
            else
                lane = setType == 1 ? Draw(0, 2) * 2 : Draw(0, 3);
        }
        else
            lane = CoinRunLane;
        // A run in progress keeps its lane, so a piece whose obstacle demands another lane gets no
        // coins. Two different obstacle flags refuse whatever the lane is: with A and B set, lane
        // 0 fails the test for B.
        if ((obstacleA && lane != 0) || (obstacleB && lane != 2) || (obstacleC && lane != 1))
            return false;
        // Zone type 1 takes no middle lane, not even when ObstacleC has just chosen it.
        return !(setType == 1 && lane == 1);
    }
    // Codes 0 to 2 name one lane. Code 4 allows 0 or 1, code 5 allows 0 or 2, code 6 allows 1 or
    // 2, and code 7 allows all three. Code 3 starts no run.
    const int32_t code = PreferredCoinLane;
    if (CoinRunCount < 1)
    {
        switch (code)
        {
        case 0:
        case 1:
        case 2:
            lane = code;
            return true;
        case 4:
            lane = Draw(0, 2);
            return true;
        case 5:
            lane = Draw(0, 2) * 2;
            return true;
        case 6:
            lane = 1 + Draw(0, 2);
            return true;
        case 7:
            lane = Draw(0, 3);
            return true;
        default:
            return false;
        }
    }
    const int32_t run = CoinRunLane;
    lane = run;
    // A run may shift by one lane per piece but not straight across between 0 and 2. Codes that
    // include the run's lane leave it alone: a run in lane 0 stays there for 4, 5 and 7, moves to
    // 1 for 1 and 6, and is refused for 2 and 3.
    if (code != run)
    {
        bool refuse = false;
        switch (run)
        {
        case 0:
            if (code == 1 || code == 6)
            {
                lane = 1;
                transition = true;
            }
            else
                refuse = code == 2 || code == 3;
            break;
        case 1:
            if (code == 0 || code == 2 || code == 5)
            {
                lane = code == 5 ? Draw(0, 2) * 2 : code;
                transition = true;
            }
            else
                refuse = code == 3;
            break;
        case 2:
            if (code == 1 || code == 4)
            {
                lane = 1;
                transition = true;
            }
            else
                refuse = code == 0 || code == 3;
            break;
        default:
            refuse = true;
            break;
        }
        if (refuse)
            return false;
    }
    // A continued run also needs the manager's consent for the lane. New runs have returned above
    // without this question.
    return Alive(owner) && owner->IsPlacementRare(lane);
}

// Checks whether the piece may carry coins, picks the lane, switches on the objects needed for the
// ground casts, lays the coins and switches those objects off again. The lateral default applies
// when the coin set has no positive value.
bool TrackPiece::TryPlaceCoinRun(float lateralDefault)
{
    const bool forced = Hint && Hint->ForceCoins;
    // The hint's lane is stored on the piece itself, so it stays in PreferredCoinLane even if a
    // later test gives up.
    if (forced && Hint->CoinLane != PlacementHint::kNoCoinLane)
        PreferredCoinLane = Hint->CoinLane;
    TrackManager* owner = Owner.Get();
    ZoneRecord* zone = Alive(owner) ? owner->FindZone(GetZoneId()) : nullptr;
    CoinSetRecord* coinSet = CoinSetOf(zone);
    if (!coinSet || !Definition || !Alive(CoinPropSpawner::GetInstance()))
        return false;
    RunTuning* tuning = RunTuning::GetInstance();
    PieceDefinition* d = Definition;
    bool blocked = false;
    if (!coinSet->AllowsAllPiecesForCoins && !owner->CoinsOnAllPieces)
        blocked = d->IsTurning() || d->BlockerC || d->BlockerB;
    const bool mid = d->MidSection;
    PointList* points = WorldPointsAt(0);
    const int32_t count = points ? points->get_Count() : 0;
    // Force overrides only the run spacing and the CoinsEnabled switch. A blocked piece, a missing
    // lane, fewer than two points or an object already placed still stops a forced run.
    if (count < 2 || (!mid && DistanceSinceCoinRun < tuning->MinCoinRunSpacing && !forced) || blocked ||
        PreferredCoinLane == kNoCoinLane || (!forced && !tuning->CoinsEnabled) || PlacedObjects->get_Count() > 0)
        return false;
    bool transition = false;
    int32_t lane = kNoCoinLane;
    if (!ChooseCoinLane(zone, transition, lane))
        return false;
    // The old lane is saved before it is overwritten, since a transition needs both. The new one
    // must be stored before LayCoins, which reports CoinRunLane to the manager.
    const int32_t fromLane = CoinRunLane;
    CoinRunLane = lane;

    // The coins settle by casts against the piece's colliders, which must be active.
    Transform* anchor = GetLayoutAnchor();
    CollectionUtil::ResetList(ActivatedAncestors);
    if (Alive(anchor) && !anchor->get_gameObject()->get_activeInHierarchy())
    {
        // Walks up from the anchor until it is active in the hierarchy, noting for each node
        // whether it was switched on here. An active anchor under an inactive parent gives the
        // list false, true, and RestoreAncestors replays it in that order.
        for (Transform* node = anchor; Alive(node) && !anchor->get_gameObject()->get_activeInHierarchy();
             node = node->get_parent())
        {
            const bool inactive = !node->get_gameObject()->get_activeSelf();
            if (inactive)
                node->get_gameObject()->SetActive(true);
            ActivatedAncestors->Add(inactive);
        }
        if (!anchor->get_gameObject()->get_activeInHierarchy())
        {
            RestoreAncestors(anchor);
            return false;
        }
    }

    float height = 0.0f;
    float lateral = 0.0f;
    if (mid)
    {
        lateral = kMidSectionLateral;
        height = kMidSectionHeight;
    }
    else
    {
        height = coinSet->CoinParameterA > 0.0f ? coinSet->CoinParameterA : CoinRunParameter;
        lateral = coinSet->CoinParameterB > 0.0f ? coinSet->CoinParameterB : lateralDefault;
    }
    // This replaces the mid-section height too. Such a piece gets this far only if the coin set or
    // the manager lifted the block above.
    if (d->BlockerB || d->BlockerC)
        height = tuning->BlockerCoinParameter;
    int32_t first = 0;
    int32_t last = count - 1;
    if (mid)
    {
        first = kMidSectionFirstPoint;
        // With 30 points the coins run from point 8 to point 24. With 14 or fewer, first is not
        // below last and LayCoins lays nothing.
        last = count - kMidSectionTailPoints;
    }
    float factor = LaneFactor(lane);
    // A piece that changes lanes carries its coins halfway between the two: from lane 0 to lane 1
    // the factor is (-1 + 0) * 0.5 = -0.5.
    if (transition)
        factor = (LaneFactor(fromLane) + factor) * 0.5f;
    LayCoins(first, last, factor * lateral, height, forced);
    // LayCoins does not cap a mid-section, so the run's spacing is restarted here, after the whole
    // piece is laid.
    if (mid && CoinRunCount >= tuning->MaxCoinsPerRun)
        DistanceSinceCoinRun = 0.0f;
    // Has to run however LayCoins ended; a return placed before it would leave the switched-on
    // ancestors active.
    RestoreAncestors(anchor);
    return true;
}

// Walks the path from point first to point last and queues a coin at each spacing step, offset
// sideways by lateral. False means that a ground cast found nothing; coins queued before that stay
// queued.
bool TrackPiece::LayCoins(int32_t first, int32_t last, float lateral, float height, bool forced)
{
    PointList* points = WorldPointsAt(0);
    RunTuning* tuning = RunTuning::GetInstance();
    CoinPropSpawner* spawner = CoinPropSpawner::GetInstance();
    Transform* anchor = GetLayoutAnchor();
    OrvexEngine::Collider* anchorCollider =
        Alive(anchor) ? anchor->get_gameObject()->GetComponent<OrvexEngine::Collider>() : nullptr;
    const bool level = Definition->BlockerB || Definition->BlockerC;
    const bool limited = !forced && !Definition->MidSection;
    // walked is the path length before the current segment, and nextCoin carries over the joints.
    // If the first segment is 2.2 long it takes coins at 0.5 and 1.5, and the third lies 0.3 into
    // the next one.
    float walked = 0.0f;
    float nextCoin = kFirstCoinDistance;
    float yaw = kFirstCoinYaw;
    bool haveLevel = false;
    float levelHeight = 0.0f;
    for (int32_t s = first; s < last; ++s)
    {
        const Vector3 start = (*points)[s];
        const Vector3 segment = (*points)[s + 1] - start;
        const float length = segment.get_magnitude();
        // Two equal points would otherwise divide by zero. The zero direction is not used for a
        // coin, since a segment without length fails the loop test below.
        const Vector3 direction = length > 0.0f ? segment * (1.0f / length) : Vector3(0, 0, 0);
        const Vector3 side = Vector3::Cross(Vector3::get_up(), direction) * lateral;
        while (nextCoin < walked + length)
        {
            Vector3 position = start + direction * (nextCoin - walked) + side;
            if (level)
            {
                // On a blocker piece the first coin sets the height for the rest, so the row stays
                // flat however the path rises or falls.
                if (!haveLevel)
                {
                    levelHeight = position.y + height;
                    haveLevel = true;
                }
                position.y = levelHeight;
            }
            else if (Alive(anchor))
            {
                OrvexEngine::RaycastHit hit{};
                const Vector3 origin = position + Vector3::get_up() * kCastHeight;
                if (!OrvexEngine::Physics::Raycast(origin, Vector3::get_down(), hit,
                                                   std::numeric_limits<float>::infinity(),
                                                   CoinPropSpawner::GetRaycastMask()))
                {
                    DravikLog::LogError(RegionManager::LogTag(), ZSTR("No ground under a coin of {0}"),
                                        get_gameObject()->get_name());
                    return false;
                }
                // The coin drops to the ground only if the cast met the anchor's own collider. Any
                // other collider leaves it at path height, so it does not land on top of something
                // else.
                if (hit.get_collider() == anchorCollider)
                    position = hit.get_point();
                position.y += height * 0.5f;
            }
            else
                position.y += height;
            // The kind follows the count of the whole run, not of this piece, so the pattern
            // continues over piece borders. It must be read before the count goes up.
            spawner->QueueRequest(CoinKind(CoinRunCount, tuning), position, Yaw(yaw), height, this,
                                  OrvexEngine::Time::get_time());
            yaw += kCoinYawStep;
            if (Alive(Owner.Get()))
                Owner->RecordPlacement(CoinRunLane);
            ++CoinRunCount;
            nextCoin += kCoinSpacing;
        }
        walked += length;
        // The cap is tested between segments, so a run can exceed it: with a cap of 10, nine coins
        // so far and three on this segment, it ends at 12.
        if (limited && CoinRunCount >= tuning->MaxCoinsPerRun)
        {
            DistanceSinceCoinRun = 0.0f;
            break;
        }
    }
    return true;
}

// Switches off just the nodes that TryPlaceCoinRun switched on, climbing the same parents in the
// same order, so the hierarchy must not change in between. Clearing the list makes a second call
// do nothing.
void TrackPiece::RestoreAncestors(Transform* anchor)
{
    if (!ActivatedAncestors)
        return;
    Transform* node = anchor;
    for (int32_t i = 0; i < ActivatedAncestors->get_Count() && Alive(node); ++i, node = node->get_parent())
        if ((*ActivatedAncestors)[i])
            node->get_gameObject()->SetActive(false);
    ActivatedAncestors->Clear();
}

// Common end of PlaceCoin and PlacePickup: moves the prop, sets its shadow and visibility and adds
// it to PlacedObjects. A dead object is ignored and not listed.
void TrackPiece::PlaceObject(TrackObject* object, const Vector3& position, const Quaternion& rotation, float height,
                             bool shadowOff)
{
    if (!Alive(object))
        return;
    Transform* transform = object->get_transform();
    transform->set_position(position);
    transform->set_rotation(rotation);
    if (shadowOff || !ShadowsAllowed())
        object->SetShadow(false);
    else
    {
        object->SetShadow(true);
        // The shadow drops in proportion to the prop's height: a height of 2 gives a local offset
        // of -1.9.
        object->SetLocalOffset(Vector3(0.0f, kShadowDrop * height, 0.0f));
    }
    // A prop may arrive while its piece is hidden, so it takes the piece's present state;
    // ApplyVisibility switches it later through PlacedObjects.
    object->SetVisible(VisibilityState == 1);
    PlacedObjects->Add(object);
}

void TrackPiece::PlaceCoin(TrackObject* object, const Vector3& position, const Quaternion& rotation, float height,
                           float time)
{
    if (Alive(object))
        object->StartTimer(time);
    // PlaceObject tests the object again, so a dead coin gets neither timer nor place. Coins on a
    // mid-section have no shadow.
    PlaceObject(object, position, rotation, height, Definition && Definition->MidSection);
}

void TrackPiece::PlacePickup(TrackObject* object, const Vector3& position, const Quaternion& rotation, float height)
{
    PieceDefinition* d = Definition;
    // Obstacle and blocker pieces turn the pick-up's shadow off whatever the device setting is.
    const bool shadowOff = d && (d->HasObstacleABC() || d->BlockerB || d->BlockerC);
    PlaceObject(object, position, rotation, height, shadowOff);
}

} // namespace Quenmoor
