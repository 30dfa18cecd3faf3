/*
 * Builds a piece of track from a variant, links it to its neighbours and takes it back when it is
 * no longer wanted. Create gets a game object from the pool or from a prefab copy, finds or adds
 * the piece component on it and hands it to Initialise, which clears what an earlier use may have
 * left. AttachNext and RecycleBranches keep the forward links by exit index and recycle a whole
 * subtree from its far ends inwards. Waypoint changes go out through static events shared by all
 * pieces.
 */
#include "Game/Track/TrackPiece.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Settings/Utilities/CollectionUtil.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionLightMode.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"

// The instance fields listed are all marked NotSerialized: they hold run-time state, which the
// constructor, Awake, Initialise and later calls must fill in. A new field that a reused piece
// could carry over also needs a reset in Initialise or ResetLinks.
ZELKOR_REGISTER_CLASS(Quenmoor::TrackPiece, "", "TrackPiece", "Game")
{
    using Quenmoor::TrackPiece;
    ZELKOR_FIELD(Owner, Public).NotSerialized();
    ZELKOR_FIELD(Previous, Public).NotSerialized();
    ZELKOR_FIELD(NextPieces, Public).NotSerialized();
    ZELKOR_FIELD(PlacedObjects, Public).NotSerialized();
    ZELKOR_FIELD(WorldPaths, Public).NotSerialized();
    ZELKOR_FIELD(CurrentPathIndex, Public).NotSerialized();
    ZELKOR_FIELD(Layout, Public).NotSerialized();
    ZELKOR_FIELD(CachedTransform, Public).NotSerialized();
    ZELKOR_FIELD(FadeMaterials, Public).NotSerialized();
    ZELKOR_FIELD(MaterialState, Public).NotSerialized();
    ZELKOR_FIELD(VisibilityState, Public).NotSerialized();
    ZELKOR_FIELD(ExtrasState, Public).NotSerialized();
    ZELKOR_FIELD(Heading, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceBlocker, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceTurn, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceFork, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceTurnOrFork, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceObstacle, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceSpecialKind, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSincePickup, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceCoinRun, Public).NotSerialized();
    ZELKOR_FIELD(DistanceSinceMidSection, Public).NotSerialized();
    ZELKOR_FIELD(ConsecutiveObstacles, Public).NotSerialized();
    ZELKOR_FIELD(CoinRunCount, Public).NotSerialized();
    ZELKOR_FIELD(CoinRunParameter, Public).NotSerialized();
    ZELKOR_FIELD(RunnerDistance, Public).NotSerialized();
    ZELKOR_FIELD(TriggerDirection, Public).NotSerialized();
    ZELKOR_FIELD(Flagged, Public).NotSerialized();
    ZELKOR_FIELD(Definition, Public).NotSerialized();
    ZELKOR_FIELD(Variant, Public).NotSerialized();
    ZELKOR_FIELD(PreferredCoinLane, Public).NotSerialized();
    ZELKOR_FIELD(CoinRunLane, Public).NotSerialized();
    ZELKOR_FIELD(PickupsAllowed, Public).NotSerialized();
    ZELKOR_FIELD(Serial, Public).NotSerialized();
    ZELKOR_FIELD(WaypointIndex, Public).NotSerialized();
    ZELKOR_FIELD(SourceQueue, Public).NotSerialized();
    ZELKOR_FIELD(SourcePacing, Public).NotSerialized();
    ZELKOR_FIELD(Hint, Public).NotSerialized();
    ZELKOR_FIELD(Markers, Public).NotSerialized();
    ZELKOR_FIELD(ReferencePoint, Public).NotSerialized();
    ZELKOR_FIELD(CameraOffset, Public).NotSerialized();
    ZELKOR_FIELD(CameraPoint, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(InvincibilityPathMaterial, Public);
    ZELKOR_STATIC_FIELD(CreatedCount, Public);
    ZELKOR_STATIC_FIELD(UsePool, Public);
    ZELKOR_STATIC_FIELD(CountSpecialKinds, Public);
    ZELKOR_STATIC_FIELD(ActivatedAncestors, Public);
    ZELKOR_STATIC_FIELD(WaypointReached, Public);
    ZELKOR_STATIC_FIELD(TurnWaypointReached, Public);
    ZELKOR_STATIC_FIELD(MidSectionEntered, Public);
    ZELKOR_STATIC_FIELD(MidSectionLeft, Public);
    ZELKOR_STATIC_FIELD(MarkerPredicate, Public);
    ZELKOR_METHOD(Create);
    ZELKOR_METHOD(CreateDefault);
    ZELKOR_METHOD(Initialise);
    ZELKOR_METHOD(SetWaypointIndex);
    ZELKOR_METHOD(Recycle);
    ZELKOR_METHOD(ResetLinks);
    ZELKOR_METHOD(AttachNext);
    ZELKOR_METHOD(RecycleBranches);
    ZELKOR_METHOD(OnDespawned);
    ZELKOR_METHOD(OnSpawned);
    ZELKOR_METHOD(BuildFadeMaterials);
    ZELKOR_METHOD(ApplyVisibility);
    ZELKOR_METHOD(RefreshVisibility);
    ZELKOR_METHOD(UpdateMaterials);
    ZELKOR_METHOD(UpdateTriggers);
    ZELKOR_METHOD(SetGroupActive);
    ZELKOR_METHOD(SetGroupAlternating);
    ZELKOR_METHOD(IsMarkerObject);
    ZELKOR_METHOD(TryPlacePickup);
    ZELKOR_METHOD(TryPlaceCoinRun);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackPiece::WorldPath, "", "WorldPath", "Game")
{
    using Quenmoor::TrackPiece;
    b.NestedIn<TrackPiece>();
    b.Sealed();
    ZELKOR_FIELD(Points, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using System::String;

zelkor::EngineRef<OrvexEngine::Material> TrackPiece::InvincibilityPathMaterial;
int32_t TrackPiece::CreatedCount = 0;
// While this is off, pieces are copied from their prefabs and destroyed on recycling. Create
// stores the pool entry on the piece itself, so switching this later does not change how Recycle
// treats pieces that already exist.
bool TrackPiece::UsePool = false;
bool TrackPiece::CountSpecialKinds = true;
// One list shared by all pieces; Initialise resets it whenever it is given a variant, so its
// contents do not belong to one particular piece.
System::Collections::Generic::List<bool>* TrackPiece::ActivatedAncestors = nullptr;
// These four events are static, so a handler hears from all pieces and must use the piece argument
// to tell them apart. A handler stays attached when a piece is recycled and has to be removed
// explicitly.
System::Event<void(TrackPiece*, int32_t)> TrackPiece::WaypointReached;
System::Event<void(TrackPiece*, int32_t)> TrackPiece::TurnWaypointReached;
System::Event<void(TrackPiece*, int32_t)> TrackPiece::MidSectionEntered;
System::Event<void(TrackPiece*, int32_t)> TrackPiece::MidSectionLeft;
System::Object* TrackPiece::MarkerPredicate = nullptr;

namespace
{
// Asks the engine's own conversion to bool instead of testing the pointer, and accepts null, so
// callers can pass the result of a failed lookup straight in.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// For log messages: a missing object gives the text "null" instead of a call through a null
// pointer.
String* NameOf(OrvexEngine::Object* object)
{
    return Alive(object) ? object->get_name() : ZSTR("null");
}
} // namespace

void TrackPiece::WorldPath::Ctor()
{
    Object::Ctor();
    Points = PointList::New();
}

// Sets the values a piece has before its first Initialise. Serial -1 marks a piece not yet
// numbered, since Initialise counts up from 1. The capacity of 2 only reserves room for two exits;
// the list can still grow.
void TrackPiece::Ctor()
{
    PooledTrackObject::Ctor();
    NextPieces = List<zelkor::EngineRef<TrackPiece>>::New();
    NextPieces->set_Capacity(2);
    PlacedObjects = List<zelkor::EngineRef<TrackObject>>::New();
    WorldPaths = List<WorldPath*>::New();
    CurrentPathIndex = -1;
    CoinRunParameter = kDefaultCoinRunParameter;
    TriggerDirection = 1.0f;
    CoinRunLane = kNoCoinLane;
    Serial = -1;
}

// Puts the static state back to its starting values and drops the event handlers, so one test
// cannot affect the next. Numbering restarts too: the next piece initialised gets Serial 1.
void TrackPiece::ResetForTests()
{
    InvincibilityPathMaterial = nullptr;
    CreatedCount = 0;
    UsePool = false;
    CountSpecialKinds = true;
    ActivatedAncestors = nullptr;
    WaypointReached.Set(nullptr);
    TurnWaypointReached.Set(nullptr);
    MidSectionEntered.Set(nullptr);
    MidSectionLeft.Set(nullptr);
    MarkerPredicate = nullptr;
}

// ---- Creation -------------------------------------------------------------------

GameObject* TrackPiece::Instantiate(PieceVariant* variant, TrackManager* owner)
{
    // Null is an expected input here: Create passes on whatever FindVariant returned, and the null
    // result sends it to its fallback.
    if (!variant)
        return nullptr;
    // A variant the pools took (its layout has detail points) comes from
    // them; any other is made, and destroyed when it is recycled.
    if (UsePool && PooledTrackObject::FindEntry(variant->Name))
        return PooledTrackObject::Spawn(variant->Name);
    if (!variant->Prefab)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("Variant {0} has no prefab"), variant->Name);
        return nullptr;
    }
    auto* made = zelkor::As<GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(variant->Prefab.Get()));
    // Only fresh copies are placed under the owner here; an object from the pool has already been
    // returned above with its parent untouched.
    if (Alive(made) && Alive(owner))
        made->get_transform()->set_parent(owner->get_transform());
    return Alive(made) ? made : nullptr;
}

// Tries the named variant first and falls back to PickVariant if the name is empty, unknown or
// yields no object. For example, an unknown name makes FindVariant return null, Instantiate then
// returns null, and the second attempt runs. The result is null if that fails as well, so callers
// must check it.
TrackPiece* TrackPiece::Create(PieceDefinition* definition, TrackManager* owner, String* variantName)
{
    zelkor::NotNull(definition);
    PieceVariant* variant = nullptr;
    GameObject* made = nullptr;
    if (!String::IsNullOrEmpty(variantName))
    {
        variant = definition->FindVariant(variantName);
        made = Instantiate(variant, owner);
    }
    if (!made)
    {
        // Overwrites the named variant, so that the pool lookup and Initialise below work with the
        // variant the object was really made from.
        variant = definition->PickVariant();
        made = Instantiate(variant, owner);
    }
    if (!made)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("No piece could be made of {0} (variant {1})"),
                            definition->Name, variant ? variant->Name : ZSTR("none"));
        return nullptr;
    }
    auto* piece = made->GetComponent<TrackPiece>();
    if (!Alive(piece))
    {
        piece = made->AddComponent<TrackPiece>();
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no track piece; one was added"), NameOf(made));
    }
    // A non-null object implies a non-null variant, so the name can be read here. Both pool fields
    // are written even when there is no entry, because Recycle decides between returning and
    // destroying by them.
    Dravik::PrefabInstancePool* entry = UsePool ? PooledTrackObject::FindEntry(variant->Name) : nullptr;
    piece->pool = entry ? PooledTrackObject::trackPool.Get() : nullptr;
    piece->poolEntry = entry;
    piece->Initialise(owner, definition, variant);
    return piece;
}

GameObject* TrackPiece::CreateDefault(PieceDefinition* definition, TrackManager* owner)
{
    TrackPiece* piece = Create(definition, owner, nullptr);
    return piece ? piece->get_gameObject() : nullptr;
}

// Prepares what depends on the object's own hierarchy and not on a particular placement: layout,
// fade materials, world paths, lightmaps and markers. Without a layout the materials and paths are
// not built here, which is why later methods test Layout before using it.
void TrackPiece::Awake()
{
    CachedTransform = get_transform();
    Layout = get_gameObject()->GetComponent<TrackPieceLayout>();
    if (!Layout)
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no layout"), NameOf(get_gameObject()));
    else
    {
        BuildFadeMaterials();
        RebuildWorldPaths();
    }
    // Pooled and instantiated copies lose their baked lightmaps; each binding
    // puts its own back, parents before their children.
    if (RegionLightMode::GetCurrentMode() != RegionLightMode::kAlternateMode)
    {
        List<zelkor::EngineRef<Transform>>* stack = List<zelkor::EngineRef<Transform>>::New();
        stack->Add(CachedTransform.Get());
        while (stack->get_Count() > 0)
        {
            Transform* node = (*stack)[stack->get_Count() - 1].Get();
            stack->RemoveAt(stack->get_Count() - 1);
            if (!Alive(node))
                continue;
            if (auto* binding = node->get_gameObject()->GetComponent<LightmapBinding>(); Alive(binding))
                binding->ApplyToRenderer();
            // Children are pushed last to first so that the first is popped first. With children A
            // and B, B is pushed, then A; A and everything below it are handled before B.
            for (int32_t i = node->get_childCount() - 1; i >= 0; --i)
                stack->Add(node->GetChild(i));
        }
    }
    // The false argument leaves out markers on inactive objects. An empty array stands in for a
    // null result, so readers can loop over Markers without a null test.
    System::Array<TrackMarker*>* found = get_gameObject()->GetComponentsInChildren<TrackMarker>(false);
    Markers = found ? found : System::Array<TrackMarker*>::New(0);
}

void TrackPiece::OnSpawned()
{
    Dravik::GameObjectUtil::Refresh(get_gameObject());
}

// Recycle empties the list before it destroys the object, so entries found here mean the piece was
// destroyed by another route. They are logged and released, so that they do not outlive the piece
// unnoticed.
void TrackPiece::OnDestroy()
{
    if (!PlacedObjects || PlacedObjects->get_Count() == 0)
        return;
    DravikLog::LogWarning(RegionManager::LogTag(), ZSTR("{0} is destroyed with {1} placed objects"),
                          NameOf(get_gameObject()), PlacedObjects->get_Count());
    for (int32_t i = 0; i < PlacedObjects->get_Count(); ++i)
    {
        TrackObject* placed = (*PlacedObjects)[i].Get();
        if (Alive(placed))
        {
            DravikLog::LogWarning(RegionManager::LogTag(), ZSTR("Placed object {0}: kind {1}"), i, placed->kind);
            placed->Release();
        }
        else
            DravikLog::LogWarning(RegionManager::LogTag(), ZSTR("Placed object {0}"), i);
    }
    PlacedObjects->Clear();
}

// Prepares a new or reused piece for one placement. A missing argument is logged but does not stop
// the method, so the uses of owner and variant below have their own tests.
void TrackPiece::Initialise(TrackManager* owner, PieceDefinition* definition, PieceVariant* variant)
{
    if (!owner || !definition || !variant)
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} is initialised without owner, definition or variant"),
                            NameOf(get_gameObject()));
    Owner = owner;
    Previous = nullptr;
    Flagged = false;
    Heading = 0.0f;
    // A piece from the pool still holds the figures of its last placement, so the running
    // distances and counts must start again from zero.
    DistanceSinceBlocker = DistanceSinceTurn = DistanceSinceFork = DistanceSinceTurnOrFork = 0.0f;
    DistanceSinceObstacle = DistanceSinceSpecialKind = DistanceSincePickup = DistanceSinceCoinRun = 0.0f;
    DistanceSinceMidSection = 0.0f;
    ConsecutiveObstacles = 0;
    CoinRunCount = 0;
    RunnerDistance = 0.0f;
    VisibilityState = 0;
    ExtrasState = 0;
    CoinRunParameter = kDefaultCoinRunParameter;
    TriggerDirection = 1.0f;
    CurrentPathIndex = -1;
    MaterialState = 0;
    Definition = definition;
    Variant = variant;
    if (variant)
    {
        // Copied from the variant so that this placement can be given other values without
        // changing the variant, which other pieces share.
        PreferredCoinLane = variant->CoinLane;
        PickupsAllowed = variant->PickupsAllowed;
        WaypointIndex = 0;
        CollectionUtil::ResetList(ActivatedAncestors);
        // Undoes a HideToggleGroup from an earlier use of the same object.
        if (Layout && Layout->ToggleGroup)
            Layout->ToggleGroup->ActivateAll();
    }
    ReferencePoint = get_transform()->get_position();
    // Without an owner or a position callback the viewer is taken to be at the origin.
    CameraPoint = owner && owner->PositionSource ? owner->PositionSource->Invoke() : OrvexEngine::Vector3(0, 0, 0);
    CameraOffset = CameraPoint - ReferencePoint;
    // Squared lengths are compared to avoid a square root. With a fade start of 60 the limit is
    // 3600: a piece 70 away gives 4900 and starts inactive, while one exactly 60 away stays
    // active.
    if (owner && CameraOffset.get_sqrMagnitude() > owner->FadeStartDistanceSq)
        get_gameObject()->SetActive(false);
    // Counts initialisations, not objects: a pooled piece gets a new, higher number each time it
    // is used again.
    Serial = ++CreatedCount;
    Flagged = false;
}

// ---- Waypoints -------------------------------------------------------------------

void TrackPiece::SetWaypointIndex(int32_t index)
{
    // Stored before the announcement, which reads the field. Setting the same index again raises
    // the events again; Initialise writes 0 directly and so raises none.
    WaypointIndex = index;
    AnnounceWaypoint();
}

// Raises the specific events before the general one. On a piece with a mid-section, index 2 raises
// MidSectionEntered and then WaypointReached; an index with no special meaning raises only
// WaypointReached.
void TrackPiece::AnnounceWaypoint()
{
    if (Definition && Definition->IsTurning() && WaypointIndex == 1)
        TurnWaypointReached.Raise(this, 1);
    if (Definition && Definition->MidSection)
    {
        if (WaypointIndex == 2)
            MidSectionEntered.Raise(this, 2);
        else if (WaypointIndex == 3)
            MidSectionLeft.Raise(this, 3);
    }
    WaypointReached.Raise(this, WaypointIndex);
}

// ---- Recycling and links -----------------------------------------------------------

void TrackPiece::Recycle()
{
    // The spawners run first, while the piece still has its links, its owner and its list of
    // placed objects. This method does not touch the pieces that follow; call RecycleBranches
    // beforehand if they should go too.
    PickupPropSpawner::ReleaseOnPiece(this);
    CoinPropSpawner::ReleaseOnPiece(this);
    // The spawners have let go of (or retired) all of it; a pooled piece
    // keeping the list would refuse coins and pick-ups when it comes back.
    PlacedObjects->Clear();
    GameObject* own = get_gameObject();
    own->SetActive(false);
    // Worked out before ReturnToPool, so that the choice to destroy does not depend on what the
    // return does to these fields.
    const bool pooled = pool && poolEntry;
    ReturnToPool();
    ResetLinks();
    // Must stay last: the destruction is immediate and takes this component with it.
    if (!pooled)
        OrvexEngine::Object::DestroyImmediate(own, false);
}

// Clears only this piece's side of the links. The neighbours' references remain, so AttachNext and
// RecycleBranches replace the entry in the parent's list before they recycle a child.
void TrackPiece::ResetLinks()
{
    Flagged = false;
    SourceQueue = nullptr;
    SourcePacing = nullptr;
    Hint = nullptr;
    Owner = nullptr;
    Previous = nullptr;
    if (NextPieces)
        NextPieces->Clear();
}

// Recycles the subtrees behind all exits except keep. With three exits and keep 1, entries 2 and 0
// become null and the kept piece stays at index 1. With -1, or an index past the end, nothing
// matches, so everything goes and the list is cleared.
void TrackPiece::RecycleBranches(int32_t keep)
{
    const int32_t count = NextPieces->get_Count();
    for (int32_t i = count - 1; i >= 0; --i)
    {
        if (i == keep)
            continue;
        TrackPiece* next = (*NextPieces)[i].Get();
        // A recycled branch leaves a null at its exit, so the kept piece stays
        // at its index and no walk reaches the recycled one.
        NextPieces->set_Item(i, nullptr);
        if (!Alive(next))
            continue;
        // The descendants must go first: Recycle clears the child's NextPieces, and with it the
        // only way this walk has to reach them.
        next->RecycleBranches(-1);
        next->Recycle();
    }
    if (keep < 0 || keep >= count)
        NextPieces->Clear();
}

// Puts next at the given exit and recycles whatever subtree was there; a negative exit counts as
// 0. Attaching the piece that is already there recycles nothing.
void TrackPiece::AttachNext(int32_t exit, TrackPiece* next)
{
    zelkor::NotNull(next);
    if (exit < 0)
        exit = 0;
    if (exit < NextPieces->get_Count())
    {
        TrackPiece* old = (*NextPieces)[exit].Get();
        NextPieces->set_Item(exit, next);
        if (Alive(old) && old != next)
        {
            old->RecycleBranches(-1);
            old->Recycle();
        }
    }
    else
    {
        // An exit beyond the list (a fork whose earlier branch is empty)
        // keeps its index: the exits before it stay empty.
        while (NextPieces->get_Count() < exit)
            NextPieces->Add(nullptr);
        NextPieces->Add(next);
    }
    next->Previous = this;
}

// Outputs without a source are set to null, so the caller's earlier values do not survive.
void TrackPiece::GetIdentity(String*& definitionName, String*& variantName, PieceKey*& key)
{
    definitionName = Definition ? Definition->Name : nullptr;
    variantName = Variant ? Variant->Name : nullptr;
    key = Definition ? Definition->Key : nullptr;
}

Transform* TrackPiece::GetLayoutAnchor()
{
    return Layout ? Layout->Anchor.Get() : nullptr;
}

// Goes down all branches recursively, so the depth grows with the length of track ahead. The test
// skips exits that are empty or whose piece was recycled.
void TrackPiece::ClearCoinsInTree()
{
    CoinPropSpawner::ClearCoins(this);
    for (int32_t i = 0; i < NextPieces->get_Count(); ++i)
        if (TrackPiece* next = (*NextPieces)[i].Get(); Alive(next))
            next->ClearCoinsInTree();
}

// Lasts until the next Initialise with a variant, which activates the group again.
void TrackPiece::HideToggleGroup()
{
    if (Layout && Layout->ToggleGroup)
        Layout->ToggleGroup->DeactivateAll();
}

} // namespace Quenmoor
