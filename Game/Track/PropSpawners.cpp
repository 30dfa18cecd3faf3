/*
 * Places coins and special pick-ups on track pieces through queues and takes them back when a
 * piece is hidden or recycled. QueueRequest stores what to place; ProcessRequests later takes the
 * oldest requests, gets a prop for each, lets the piece place it and records the pair in Active.
 * Recycling searches that list by piece to release the props, while coins still in flight wait in
 * Retiring. The pick-up spawner also holds the weights from which PickKind draws: Init builds the
 * base weights, ResetForRun copies them for a run. Static helpers reach the current spawner
 * through Instance, which Awake sets and OnDestroy clears.
 */
#include "Game/Track/PropSpawners.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Run/RunTuning.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Json/RecordJson.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Track/Pickup.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

// Kinds pass through the spawners as plain integers; the enum serves the JSON reading and writing
// of PickupWeight.
ZELKOR_REGISTER_ENUM(Quenmoor::PickupKind, "", "PickupKind", "Game")
{
    b.Value("None", Quenmoor::PickupKind::None);
    b.Value("TimedPowerA", Quenmoor::PickupKind::TimedPowerA);
    b.Value("DistanceBoostA", Quenmoor::PickupKind::DistanceBoostA);
    b.Value("Gems", Quenmoor::PickupKind::Gems);
    b.Value("Coins", Quenmoor::PickupKind::Coins);
    b.Value("Shield", Quenmoor::PickupKind::Shield);
    b.Value("DistanceBoostB", Quenmoor::PickupKind::DistanceBoostB);
    b.Value("ContentPack", Quenmoor::PickupKind::ContentPack);
    b.Value("Score", Quenmoor::PickupKind::Score);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PropSpawnRequest, "", "PropSpawnRequest", "Game")
{
    using Quenmoor::PropSpawnRequest;
    b.Sealed();
    ZELKOR_FIELD(Kind, Public);
    ZELKOR_FIELD(Position, Public);
    ZELKOR_FIELD(Rotation, Public);
    ZELKOR_FIELD(Height, Public);
    ZELKOR_FIELD(Piece, Public);
    ZELKOR_FIELD(Time, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveProp, "", "ActiveProp", "Game")
{
    using Quenmoor::ActiveProp;
    b.Sealed();
    ZELKOR_FIELD(Prop, Public);
    ZELKOR_FIELD(Piece, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PickupWeight, "", "PickupWeight", "Game")
{
    using Quenmoor::PickupWeight;
    b.Sealed();
    b.Serializable();
    b.Constructor<int32_t, int32_t>();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Kind, Public);
    ZELKOR_FIELD(Weight, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CoinPropSpawner, "", "CoinPropSpawner", "Game")
{
    using Quenmoor::CoinPropSpawner;
    ZELKOR_FIELD(Requests, Public).NotSerialized();
    ZELKOR_FIELD(Active, Public).NotSerialized();
    ZELKOR_FIELD(Retiring, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_STATIC_FIELD(RaycastMask, Public);
    ZELKOR_METHOD(GetRaycastMask);
    ZELKOR_METHOD(SetRaycastMask);
    ZELKOR_METHOD(ProcessRequests);
    ZELKOR_METHOD(UpdateActive);
    ZELKOR_METHOD(CleanUpRetiring);
    ZELKOR_METHOD(ClearAll);
    ZELKOR_METHOD(OnPieceRecycled);
    ZELKOR_METHOD(OnPieceHidden);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PickupPropSpawner, "", "PickupPropSpawner", "Game")
{
    using Quenmoor::PickupPropSpawner;
    ZELKOR_FIELD(BaseWeights, Public).NotSerialized();
    ZELKOR_FIELD(Weights, Public).NotSerialized();
    ZELKOR_FIELD(PickupChance, Public).NotSerialized();
    ZELKOR_FIELD(TotalWeight, Public).NotSerialized();
    ZELKOR_FIELD(Requests, Public).NotSerialized();
    ZELKOR_FIELD(Active, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(RebuildBaseWeights);
    ZELKOR_METHOD(ResetForRun);
    ZELKOR_METHOD(ResetWeights);
    ZELKOR_METHOD(SetWeight);
    ZELKOR_METHOD(RecomputeTotal);
    ZELKOR_METHOD(PickKind);
    ZELKOR_METHOD(OnPieceRecycled);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PiecePropSpawner, "", "PiecePropSpawner", "Game")
{
    using Quenmoor::PiecePropSpawner;
    b.Sealed();
    ZELKOR_STATIC_FIELD(collisionLayers, Public);
    ZELKOR_METHOD(SetUpCollisionLayers);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::GenericJson;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

zelkor::EngineRef<CoinPropSpawner> CoinPropSpawner::Instance;
// Stays 0 until SetUpCollisionLayers or another caller of SetRaycastMask supplies the layers.
int32_t CoinPropSpawner::RaycastMask = 0;
zelkor::EngineRef<PickupPropSpawner> PickupPropSpawner::Instance;
int32_t PiecePropSpawner::collisionLayers = 0;

namespace
{

// These are starting capacities, not limits; the lists grow when more is added.
constexpr int32_t kCoinRequestCapacity = 125;
constexpr int32_t kCoinActiveCapacity = 200;
constexpr int32_t kPickupCapacity = 5;
constexpr int32_t kWeightCapacity = 10;
// The run tuning's five weights belong to these kinds, in this order.
constexpr int32_t kWeightedKinds[5] = {6, 7, 3, 4, 5};

// Uses the engine's own conversion rather than a plain pointer test, since a reference kept in a
// list can outlast its engine object.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

PropSpawnRequest* MakeRequest(int32_t kind, const Vector3& position, const Quaternion& rotation, float height,
                              TrackPiece* piece, float time)
{
    auto* request = zelkor::New<PropSpawnRequest>();
    request->Kind = kind;
    request->Position = position;
    request->Rotation = rotation;
    request->Height = height;
    request->Piece = piece;
    request->Time = time;
    return request;
}

// Coins and pick-ups come from the pick-ups' pool by kind; a scene that
// registers none places the bare track object.
TrackObject* SpawnProp(int32_t kind)
{
    if (Pickup::HasPool())
        return Pickup::Spawn(kind);
    return TrackObject::Spawn(kind);
}

// Takes up to max of the oldest requests; a dropped or failed one counts too.
template <class Place> void TakeRequests(PropRequestList* requests, ActivePropList* active, int32_t max, Place place)
{
    if (requests->get_Count() == 0)
        return;
    // A max below 1 means everything queued now: with 7 requests, 0 becomes 7. The number is fixed
    // before the loop, so requests added during placing wait for a later call.
    if (max < 1)
        max = requests->get_Count();
    for (int32_t taken = 0; taken < max && requests->get_Count() > 0; ++taken)
    {
        PropSpawnRequest* request = (*requests)[0];
        // Removed before anything can fail, so a request without a piece or prop is reported once
        // and not tried again.
        requests->RemoveAt(0);
        TrackPiece* piece = request->Piece.Get();
        // The piece may have been destroyed while the request waited in the queue.
        if (!Alive(piece))
        {
            DravikLog::LogError(CoinPropSpawner::LogTag(), ZSTR("A prop of kind {0} lost its piece before it spawned"),
                                request->Kind);
            continue;
        }
        TrackObject* prop = SpawnProp(request->Kind);
        if (!Alive(prop))
        {
            DravikLog::LogError(CoinPropSpawner::LogTag(), ZSTR("The pool gave no prop of kind {0}"), request->Kind);
            continue;
        }
        // The prop is placed before it is recorded. The pair is what later leads from a recycled
        // piece to the props that must be released.
        place(piece, prop, request);
        auto* pair = zelkor::New<ActiveProp>();
        pair->Prop = prop;
        pair->Piece = piece;
        active->Add(pair);
    }
}

// Also clears out requests whose piece no longer exists. Running from the end keeps the indexes
// still to be visited valid after a removal.
void DropRequestsOf(PropRequestList* requests, TrackPiece* piece)
{
    for (int32_t i = requests->get_Count() - 1; i >= 0; --i)
    {
        TrackPiece* owner = (*requests)[i]->Piece.Get();
        if (!Alive(owner) || owner == piece)
            requests->RemoveAt(i);
    }
}

// Only takes the props off the piece's own list; releasing them is left to the caller, which finds
// them in Active. Props that do not allow early removal stay on the list.
void DropEarlyPlaced(TrackPiece* piece)
{
    auto* placed = Alive(piece) ? piece->GetPlacedObjects() : nullptr;
    if (!placed)
        return;
    for (int32_t i = placed->get_Count() - 1; i >= 0; --i)
    {
        TrackObject* prop = (*placed)[i].Get();
        if (!Alive(prop) || prop->AllowsEarlyRemoval())
            placed->RemoveAt(i);
    }
}

// Skips props that no longer exist but leaves their pairs in place; those go when the piece is
// recycled. For a Pickup the call does nothing, as it runs its own frame update.
void UpdateAll(ActivePropList* active)
{
    for (int32_t i = active->get_Count() - 1; i >= 0; --i)
        if (TrackObject* prop = (*active)[i]->Prop.Get(); Alive(prop))
            prop->UpdateProp();
}

// Only reports the replacement. The caller tests the old instance beforehand and assigns the new
// one itself.
void SetInstance(OrvexEngine::ZelkorBehaviour* self, bool taken)
{
    if (taken)
        DravikLog::LogError(CoinPropSpawner::LogTag(), ZSTR("A second {0} replaces the first"), self->get_name());
}

} // namespace

// ---- PickupWeight ------------------------------------------------------------------

void PickupWeight::Ctor()
{
    Object::Ctor();
    // SetWeight ignores kind -1, so an entry left at its defaults has no effect as an override.
    Kind = -1;
    Weight = 0;
}

void PickupWeight::Ctor(int32_t kind, int32_t weight)
{
    Object::Ctor();
    Kind = kind;
    Weight = weight;
}

// Returns whether a weight was present. Without one, the kind is still taken over and the weight
// becomes 0; a null dictionary leaves both fields as they were.
bool PickupWeight::FromDictionary(Dravik::JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    Kind = static_cast<int32_t>(GenericJson::GetEnum<PickupKind>(dictionary, KindKey(), PickupKind::None));
    Weight = RecordJson::ReadInt(dictionary, WeightKey(), 0);
    return dictionary->ContainsKey(WeightKey());
}

Dravik::JsonObject* PickupWeight::ToDictionary()
{
    Dravik::JsonObject* dictionary = Dravik::JsonObject::New();
    GenericJson::PutEnumIfChanged(dictionary, KindKey(), static_cast<PickupKind>(Kind), PickupKind::None, true);
    // Written even when 0, because FromDictionary judges success by this key.
    dictionary->Add(WeightKey(), zelkor::Box(Weight));
    return dictionary;
}

// ---- CoinPropSpawner ---------------------------------------------------------------

void CoinPropSpawner::Ctor()
{
    ZelkorBehaviour::Ctor();
    Requests = zelkor::New<PropRequestList>(kCoinRequestCapacity);
    Active = zelkor::New<ActivePropList>(kCoinActiveCapacity);
    Retiring = System::Collections::Generic::List<zelkor::EngineRef<TrackObject>>::New();
}

void CoinPropSpawner::ResetForTests()
{
    Instance = nullptr;
    RaycastMask = 0;
}

void CoinPropSpawner::Awake()
{
    // Has to look at Instance before the next line overwrites it.
    SetInstance(this, Alive(Instance.Get()));
    Instance = this;
}

void CoinPropSpawner::OnDestroy()
{
    // A spawner that has been replaced must not clear its successor when it is destroyed.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void CoinPropSpawner::RunFrame()
{
    // Finished coins go back to the pool before new ones are requested from it. A prop placed in
    // this frame gets its first UpdateProp call in the next one.
    UpdateActive();
    CleanUpRetiring();
    ProcessRequests(kPerFrame);
}

bool CoinPropSpawner::QueueRequest(int32_t kind, const Vector3& position, const Quaternion& rotation, float height,
                                   TrackPiece* piece, float time)
{
    // Without a piece nothing is queued, and false tells the caller so.
    if (!piece)
        return false;
    Requests->Add(MakeRequest(kind, position, rotation, height, piece, time));
    return true;
}

void CoinPropSpawner::ProcessRequests(int32_t max)
{
    // Coins hand their time on to the piece; the pick-up spawner's placing does not use it.
    TakeRequests(Requests, Active, max,
                 [](TrackPiece* piece, TrackObject* prop, PropSpawnRequest* request)
                 { piece->PlaceCoin(prop, request->Position, request->Rotation, request->Height, request->Time); });
}

void CoinPropSpawner::UpdateActive()
{
    UpdateAll(Active);
}

void CoinPropSpawner::CleanUpRetiring()
{
    for (int32_t i = Retiring->get_Count() - 1; i >= 0; --i)
    {
        TrackObject* prop = (*Retiring)[i].Get();
        if (!Alive(prop))
        {
            Retiring->RemoveAt(i);
            continue;
        }
        // Updates before testing, so a prop that finishes in this update is released in the same
        // frame.
        prop->UpdateProp();
        if (!prop->IsPropActive())
        {
            prop->Release();
            Retiring->RemoveAt(i);
        }
    }
}

// Releases retiring props at once, even in flight; a Pickup then counts its flight as arrived.
// Active is not touched, so placed props stay until their pieces are hidden or recycled.
void CoinPropSpawner::ClearAll()
{
    Requests->Clear();
    for (int32_t i = Retiring->get_Count() - 1; i >= 0; --i)
        if (TrackObject* prop = (*Retiring)[i].Get(); Alive(prop))
            prop->Release();
    Retiring->Clear();
}

void CoinPropSpawner::OnPieceRecycled(TrackPiece* piece)
{
    // Waiting requests have to go too. A recycled piece that still exists would pass the test in
    // TakeRequests and get coins meant for its earlier place on the track.
    DropRequestsOf(Requests, piece);
    DropEarlyPlaced(piece);
    for (int32_t i = Active->get_Count() - 1; i >= 0; --i)
    {
        ActiveProp* pair = (*Active)[i];
        if (pair->Piece.Get() != piece)
            continue;
        if (TrackObject* prop = pair->Prop.Get(); Alive(prop))
        {
            // A coin still flying off keeps going until it is done.
            if (prop->IsPropActive())
                Retiring->Add(prop);
            else
                prop->Release();
        }
        // The pair goes in every case: a flying coin now belongs to Retiring, and the others are
        // released or no longer exist.
        Active->RemoveAt(i);
    }
}

// Milder than recycling: queued requests stay, and only props that allow early removal are
// released. The rest remain in Active until the piece is recycled.
void CoinPropSpawner::OnPieceHidden(TrackPiece* piece)
{
    DropEarlyPlaced(piece);
    for (int32_t i = Active->get_Count() - 1; i >= 0; --i)
    {
        ActiveProp* pair = (*Active)[i];
        TrackObject* prop = pair->Prop.Get();
        if (pair->Piece.Get() != piece || !Alive(prop) || !prop->AllowsEarlyRemoval())
            continue;
        prop->Release();
        Active->RemoveAt(i);
    }
}

// Does nothing when no spawner exists, so callers need not check for one.
void CoinPropSpawner::ReleaseOnPiece(TrackPiece* piece)
{
    if (CoinPropSpawner* spawner = GetInstance(); Alive(spawner))
        spawner->OnPieceRecycled(piece);
}

void CoinPropSpawner::ClearCoins(TrackPiece* piece)
{
    if (CoinPropSpawner* spawner = GetInstance(); Alive(spawner))
        spawner->OnPieceHidden(piece);
}

// ---- PickupPropSpawner -------------------------------------------------------------

void PickupPropSpawner::Ctor()
{
    ZelkorBehaviour::Ctor();
    BaseWeights = zelkor::New<PickupWeightList>(kWeightCapacity);
    Weights = zelkor::New<PickupWeightList>(kWeightCapacity);
    Requests = zelkor::New<PropRequestList>(kPickupCapacity);
    Active = zelkor::New<ActivePropList>(kPickupCapacity);
}

void PickupPropSpawner::Awake()
{
    SetInstance(this, Alive(Instance.Get()));
    Instance = this;
}

void PickupPropSpawner::OnDestroy()
{
    if (Instance.Get() == this)
        Instance = nullptr;
}

void PickupPropSpawner::Update()
{
    // Keeps the coin spawner's order, without a retiring step, because pick-ups are released as
    // soon as their piece is recycled.
    UpdateActive();
    ProcessRequests(kPerFrame);
}

bool PickupPropSpawner::QueueRequest(int32_t kind, const Vector3& position, const Quaternion& rotation, float height,
                                     TrackPiece* piece, float time)
{
    if (!piece)
        return false;
    Requests->Add(MakeRequest(kind, position, rotation, height, piece, time));
    return true;
}

void PickupPropSpawner::ProcessRequests(int32_t max)
{
    TakeRequests(Requests, Active, max,
                 [](TrackPiece* piece, TrackObject* prop, PropSpawnRequest* request)
                 { piece->PlacePickup(prop, request->Position, request->Rotation, request->Height); });
}

void PickupPropSpawner::UpdateActive()
{
    UpdateAll(Active);
}

void PickupPropSpawner::OnPieceRecycled(TrackPiece* piece)
{
    DropRequestsOf(Requests, piece);
    DropEarlyPlaced(piece);
    for (int32_t i = Active->get_Count() - 1; i >= 0; --i)
    {
        ActiveProp* pair = (*Active)[i];
        if (pair->Piece.Get() != piece)
            continue;
        // Unlike a coin, a pick-up is released here without asking whether it is still active.
        if (TrackObject* prop = pair->Prop.Get(); Alive(prop))
            prop->Release();
        Active->RemoveAt(i);
    }
}

void PickupPropSpawner::ReleaseOnPiece(TrackPiece* piece)
{
    if (PickupPropSpawner* spawner = GetInstance(); Alive(spawner))
        spawner->OnPieceRecycled(piece);
}

// A result of 0 keeps pack pieces out of the draw, for instance when 3 pieces are collected and
// the limit is 3. RebuildBaseWeights then adds no entry, and ResetWeights sets the existing one to
// 0.
int32_t PickupPropSpawner::PackWeight()
{
    // Pieces while the run may still collect one and there are parts to
    // draw them as.
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    if (!catalog || catalog->piecesCollected >= catalog->pieceLimit || !catalog->GetParts() ||
        catalog->GetParts()->get_Count() == 0)
        return 0;
    RunTuning* tuning = RunTuning::GetInstance();
    return catalog->HasIncompleteFeaturedPack() ? tuning->PackWeightB : tuning->PackWeightA;
}

// The run tuning must exist by now, as it is used without a null test. ResetForRun copies the base
// weights made here and leaves PickupChance alone.
void PickupPropSpawner::Init()
{
    RebuildBaseWeights();
    PickupChance = RunTuning::GetInstance()->PickupChance;
}

void PickupPropSpawner::RebuildBaseWeights()
{
    BaseWeights->Clear();
    RunTuning* tuning = RunTuning::GetInstance();
    // Position i in the tuning belongs to kWeightedKinds[i], so the weight at index 2 is for kind
    // 3. Weights of 0 or less get no entry.
    for (int32_t i = 0; i < 5; ++i)
        if (tuning->PickupWeightAt(i) > 0)
            BaseWeights->Add(zelkor::New<PickupWeight>(kWeightedKinds[i], tuning->PickupWeightAt(i)));
    if (const int32_t pack = PackWeight(); pack >= 1)
        BaseWeights->Add(zelkor::New<PickupWeight>(kPackKind, pack));
}

// Later steps win over earlier ones: base weights, then the current pack weight, then the
// overrides. If an override kind appears twice, its last entry counts.
void PickupPropSpawner::ResetForRun(PickupWeightList* overrides)
{
    RunTuning::GetInstance()->Refresh();
    Weights->Clear();
    TotalWeight = 0;
    // Copies each entry, so that changes during the run do not reach BaseWeights.
    for (int32_t i = 0; i < BaseWeights->get_Count(); ++i)
        if (PickupWeight* base = (*BaseWeights)[i])
            Weights->Add(zelkor::New<PickupWeight>(base->Kind, base->Weight));
    if (const int32_t pack = PackWeight(); pack > 0)
        SetWeight(kPackKind, pack, true);
    if (overrides)
        for (int32_t i = 0; i < overrides->get_Count(); ++i)
            if (PickupWeight* entry = (*overrides)[i])
                SetWeight(entry->Kind, entry->Weight, true);
    // PickKind draws from this sum, so it is taken after the last change to the weights.
    RecomputeTotal();
}

// Renews only the pack weight, replacing an override of it; the other kinds keep their values for
// the run. A weight of 0 leaves the entry in the list but out of the draw.
void PickupPropSpawner::ResetWeights()
{
    SetWeight(kPackKind, PackWeight(), true);
    RecomputeTotal();
}

// Does not update TotalWeight, so RecomputeTotal must follow. The weight is stored as given;
// values of 0 or less are filtered out when summing and drawing.
void PickupPropSpawner::SetWeight(int32_t kind, int32_t weight, bool addIfMissing)
{
    if (kind == -1)
        return;
    for (int32_t i = 0; i < Weights->get_Count(); ++i)
        if (PickupWeight* entry = (*Weights)[i]; entry && entry->Kind == kind)
        {
            entry->Weight = weight;
            return;
        }
    if (addIfMissing)
        Weights->Add(zelkor::New<PickupWeight>(kind, weight));
}

void PickupPropSpawner::RecomputeTotal()
{
    // Weights come from downloads: a negative one counts as nothing, and the
    // sum saturates rather than wrapping.
    int64_t total = 0;
    for (int32_t i = 0; i < Weights->get_Count(); ++i)
        if (PickupWeight* entry = (*Weights)[i]; entry && entry->Weight > 0)
            total += entry->Weight;
    // Two weights of 2000000000 add up to 4000000000, which is stored as 2147483647.
    TotalWeight = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

int32_t PickupPropSpawner::PickKind()
{
    // Drawn before the checks, so a call uses up one random value even when nothing can be picked.
    // Calls that get past the checks use a second one.
    const float x = TrackRandom::Get()->Value();
    // The negated comparison also picks nothing if the chance is not a number.
    if (TotalWeight < 1 || Weights->get_Count() == 0 || !(x < PickupChance))
        return -1;
    int64_t r = TrackRandom::Get()->Range(0, TotalWeight);
    for (int32_t i = 0; i < Weights->get_Count(); ++i)
    {
        PickupWeight* entry = (*Weights)[i];
        if (!entry || entry->Weight <= 0)
            continue;
        // With weights 50, 30 and 20 for kinds 6, 7 and 3, r = 60 becomes 10 and then -20, so kind
        // 7 is returned. The loop skips the same entries as RecomputeTotal, which keeps the range
        // and the weights in step.
        r -= entry->Weight;
        if (r < 0)
            return entry->Kind;
    }
    // Reached when the weights have shrunk since the last RecomputeTotal: with a stored total of
    // 100 but weights of only 80, r = 90 runs past the end.
    return -1;
}

// ---- PiecePropSpawner --------------------------------------------------------------

void PiecePropSpawner::SetUpCollisionLayers(int32_t layers)
{
    collisionLayers = layers;
    // Passes the same layers on to the coin spawner, so its raycasts use the mask set here.
    CoinPropSpawner::SetRaycastMask(layers);
}

} // namespace Quenmoor
