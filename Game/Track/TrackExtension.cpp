// Extending the track ahead of the runner: the choice of each next piece (a
// piece's queue, its pacing, the active pacing), the placement of single
// pieces, definitions with their lists, repeated stretches and forks, the
// start track, zone changes and the ring of recent placement kinds.
#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;

namespace
{
constexpr float kExtensionSlack = 2.0f;
constexpr int32_t kNoCoinLaneSetting = 7;
constexpr int32_t kFinishedPieceKind = 3;
constexpr int32_t kFinishedPieceRecords = 5;
constexpr float kCoinLateralDefault = 0.85f;
constexpr float kCoinRunParameter = 0.5f;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

String* NameOf(PieceDefinition* definition)
{
    return definition && definition->Name ? definition->Name : ZSTR("null");
}

String* NameOf(TrackPiece* piece)
{
    return Alive(piece) ? piece->get_gameObject()->get_name() : ZSTR("null");
}

// A placement that made a piece but adds nothing would never use the
// distance up (a layout without points measures 0).
bool AddsLength(float length)
{
    return std::isfinite(length) && length > 0.0f;
}

int32_t ListCount(System::Collections::Generic::List<PlacementEntry*>* list)
{
    return list ? list->get_Count() : 0;
}

// Layouts and distances come from bundles: pieces a hair long or a distance
// without end would place pieces (and recurse into fork branches) without
// end. One extension, its branches' extensions included, places at most
// this many pieces.
constexpr int32_t kMostPiecesPerExtension = 1024;
thread_local int32_t t_ExtensionDepth = 0;
thread_local int32_t t_PiecesThisExtension = 0;

struct ExtensionScope
{
    ExtensionScope()
    {
        if (t_ExtensionDepth++ == 0)
            t_PiecesThisExtension = 0;
    }
    ~ExtensionScope() { --t_ExtensionDepth; }
    ExtensionScope(const ExtensionScope&) = delete;
    ExtensionScope& operator=(const ExtensionScope&) = delete;
};
} // namespace

TrackPiece* TrackManager::ExtendTrack(TrackPiece* piece, float distance)
{
    int32_t counter = 0;
    return ExtendTrack(piece, distance, 0, counter);
}

TrackPiece* TrackManager::ExtendTrack(TrackPiece* piece, float distance, int32_t exitIndex, int32_t& counter)
{
    if (!Alive(piece))
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("No piece to extend the track from"));
        return nullptr;
    }
    if (piece->IsKindTwoOrFlagged())
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("The track cannot be extended past {0} of zone {1}"),
                            NameOf(piece), piece->GetZoneId());
        return piece;
    }
    distance -= kExtensionSlack;
    TrackPiece* o = piece;
    int32_t exit = exitIndex;
    ExtensionScope scope;
    while (distance > 0.0f)
    {
        if (++t_PiecesThisExtension > kMostPiecesPerExtension)
        {
            DravikLog::LogError(RegionManager::LogTag(),
                                ZSTR("The extension stops after {0} pieces with {1} still to place"),
                                kMostPiecesPerExtension, distance);
            return o;
        }
        Selection->Clear();
        if (!Alive(o))
        {
            DravikLog::LogError(RegionManager::LogTag(), ZSTR("The extension lost the piece it extends from"));
            return nullptr;
        }
        TrackPiece* placed = nullptr;
        PieceDefinition* placedDefinition = nullptr;
        float length = 0.0f;
        bool decided = false;
        // A queued key that matches nothing falls to the pacing; the rest of
        // the queue goes on with the piece placed instead.
        TrackQueue* carriedQueue = nullptr;

        // Queue first: scripted stretches name their pieces.
        if (TrackQueue* queue = o->SourceQueue; queue && queue->get_Count() > 0)
        {
            TrackQueueEntry* entry = queue->get_Item(0);
            queue->RemoveAt(0);
            PieceDefinition* definition = nullptr;
            FindDefinition(entry ? entry->Key : nullptr, definition);
            if (queue->get_Count() == 0)
                o->SourceQueue = nullptr;
            TrackQueue* remaining = o->SourceQueue;
            if (!definition)
            {
                DravikLog::LogWarning(RegionManager::LogTag(), ZSTR("Queued piece {0} is not a definition; dropped"),
                                      entry && entry->Key ? entry->Key->ToString() : ZSTR("null"));
                zelkor::NotNull(CurrentPacing.Get())->ChooseNext(this, o, Selection);
                carriedQueue = remaining;
                exit = 0;
            }
            else if (definition->IsFork())
            {
                OpenEnds->Clear();
                TrackPiece* firstEnd = nullptr;
                int32_t branches = 0;
                placed = PlaceFork(o, definition, length, firstEnd, OpenEnds, 0, entry->VariantName, branches);
                for (int32_t i = 0; i < OpenEnds->get_Count(); ++i)
                    if (TrackPiece* end = (*OpenEnds)[i].Get(); Alive(end))
                    {
                        end->SourceQueue = i == 0 ? remaining : (remaining ? remaining->DeepCopy() : nullptr);
                        end->SourcePacing = o->SourcePacing;
                    }
                placedDefinition = definition;
                decided = true;
            }
            else
            {
                TrackPiece* entryPiece = nullptr;
                switch (entry->Placement)
                {
                case QueuePlacement::Alone:
                    placed = AttachPiece(o, definition, 0, false, kNoCoinLaneSetting, false, false, entry->VariantName);
                    entryPiece = placed;
                    length = Alive(placed) && placed != o ? placed->GetPathLength(0) : 0.0f;
                    break;
                case QueuePlacement::WithLists:
                    placed = PlaceDefinition(o, definition, length, entryPiece, 0, entry->VariantName);
                    break;
                default:
                    DravikLog::LogError(RegionManager::LogTag(), ZSTR("Queue placement {0} of {1} is not known"),
                                        static_cast<int32_t>(entry->Placement), NameOf(definition));
                    exit = 0;
                    continue;
                }
                if (Alive(placed) && placed != o)
                {
                    placed->SourceQueue = remaining;
                    placed->SourcePacing = o->SourcePacing;
                }
                if (Alive(entryPiece))
                    entryPiece->Hint = entry->Hint;
                placedDefinition = definition;
                decided = true;
            }
        }
        else
        {
            // Then the piece's own pacing, then the active one.
            if (PacingController* own = o->SourcePacing.Get(); Alive(own))
                own->ChooseNext(this, o, Selection);
            if (Selection->IsEmpty())
                zelkor::NotNull(CurrentPacing.Get())->ChooseNext(this, o, Selection);
        }

        if (!decided && Selection->QueueEntry && !Selection->Definition)
        {
            TrackQueueEntry* entry = Selection->QueueEntry;
            PieceDefinition* definition = nullptr;
            FindDefinition(entry->Key, definition);
            if (definition && !definition->IsFork())
            {
                placed = AttachPiece(o, definition, 0, false, kNoCoinLaneSetting, false, false, entry->VariantName);
                if (Alive(placed) && placed != o)
                {
                    placed->SourceQueue = Selection->Queue;
                    placed->SourcePacing = Selection->Pacing;
                    placed->Hint = entry->Hint;
                    length = placed->GetPathLength(0);
                }
                placedDefinition = definition;
                decided = true;
            }
            else
                DravikLog::LogError(RegionManager::LogTag(), ZSTR("The chosen queue entry {0} cannot be placed alone"),
                                    entry->Key ? entry->Key->ToString() : ZSTR("null"));
        }

        if (!decided)
        {
            PieceDefinition* definition = Selection->Definition;
            if (!definition)
                break;
            if (definition->CountPrefabVariants() == 0)
            {
                DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no variant with a prefab"),
                                    NameOf(definition));
                break;
            }
            PacingController* chosenPacing = Selection->Pacing.Get();
            if (definition->IsFork())
            {
                OpenEnds->Clear();
                TrackPiece* firstEnd = nullptr;
                int32_t branches = 0;
                placed = PlaceFork(o, definition, length, firstEnd, OpenEnds, exit, nullptr, branches);
                if (placed != o && !AddsLength(length))
                {
                    DravikLog::LogError(RegionManager::LogTag(),
                                        ZSTR("{0} adds no length to the track; the extension stops"),
                                        NameOf(definition));
                    return placed;
                }
                distance -= length;
                if (distance > 0.0f)
                {
                    // Each branch is extended in turn, and each extension
                    // refills OpenEnds: walk a copy.
                    PieceList* ends = PieceList::New();
                    for (const zelkor::EngineRef<TrackPiece>& end : *OpenEnds)
                        ends->Add(end);
                    TrackPiece* first = nullptr;
                    for (int32_t i = 0; i < ends->get_Count(); ++i)
                    {
                        TrackPiece* result = ExtendTrack((*ends)[i].Get(), distance, 0, counter);
                        if (i == 0)
                            first = result;
                    }
                    if (ends->get_Count() > 0)
                        placed = first;
                    distance = 0.0f;
                }
            }
            else
            {
                TrackPiece* own = nullptr;
                placed = PlaceDefinition(o, definition, length, own, exit, nullptr);
                placedDefinition = definition;
            }
            if (Alive(placed) && !placed->SourcePacing && Alive(chosenPacing))
                placed->SourcePacing = chosenPacing;
            if (Alive(placed) && placed != o && carriedQueue && !placed->SourceQueue)
                placed->SourceQueue = carriedQueue;
            counter += ListCount(definition->LeadIn) + 1 + ListCount(definition->Trailing);
            if (definition->IsFork())
            {
                o = placed;
                exit = 0;
                continue;
            }
        }

        // A failed placement has logged its error and left the track as it was.
        if (!Alive(placed) || placed == o)
            return Alive(placed) ? placed : o;
        if (!AddsLength(length))
        {
            DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} adds no length to the track; the extension stops"),
                                NameOf(placedDefinition));
            return placed;
        }
        distance -= length;
        o = placed;
        exit = 0;
    }
    return o;
}

TrackPiece* TrackManager::AttachPiece(TrackPiece* previous, PieceDefinition* definition, int32_t exitIndex,
                                      bool setCoinLane, int32_t coinLane, bool setPickupsAllowed, bool pickupsAllowed,
                                      String* variantName)
{
    if (!definition || definition->CountPrefabVariants() == 0)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no variant with a prefab"), NameOf(definition));
        return nullptr;
    }
    zelkor::NotNull(previous);
    if (previous->IsKindTwoOrFlagged())
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} cannot follow {1}: the track ends there"),
                            NameOf(definition), NameOf(previous));
        return previous;
    }
    TrackPiece* piece = TrackPiece::Create(definition, this, variantName);
    if (!piece)
        return nullptr;
    piece->SetTrackLayer(false);
    piece->RunnerDistance = previous->RunnerDistance + previous->GetPathLength(0);
    if (setCoinLane)
        piece->PreferredCoinLane = coinLane;
    if (setPickupsAllowed)
        piece->PickupsAllowed = pickupsAllowed;
    if (exitIndex < 0 || exitIndex >= previous->GetPathCount())
        exitIndex = 0;
    previous->AttachNext(exitIndex, piece);
    piece->PlaceAtExit(previous, exitIndex);

    // The piece two back now has its successors: it takes its pick-up and
    // coin run.
    TrackPiece* t = previous->GetPrevious();
    if (exitIndex == 0 && Alive(t))
    {
        t->UpdatePickupDistances();
        const bool pickupPlaced = t->TryPlacePickup();
        const bool coinRunPlaced = DecoratePieces && t->TryPlaceCoinRun(kCoinLateralDefault);
        for (int32_t i = 0; i < kFinishedPieceRecords; ++i)
            RecordPlacement(kFinishedPieceKind);
        const int32_t limit = RunTuning::GetInstance()->MaxCoinsPerRun;
        if (coinRunPlaced)
            previous->ContinueCoinRun(true, limit);
        t->EndCoinRun(pickupPlaced, coinRunPlaced, kCoinRunParameter);
    }
    return piece;
}

TrackPiece* TrackManager::PlaceDefinition(TrackPiece* previous, PieceDefinition* definition, float& length,
                                          TrackPiece*& placedPiece, int32_t exitIndex, String* variantName)
{
    length = 0.0f;
    placedPiece = nullptr;
    if (!definition || definition->CountPrefabVariants() == 0)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no variant with a prefab"), NameOf(definition));
        return nullptr;
    }
    if (definition->IsFork())
    {
        TrackPiece* firstEnd = nullptr;
        int32_t branches = 0;
        OpenEnds->Clear();
        return PlaceFork(previous, definition, length, firstEnd, OpenEnds, exitIndex, variantName, branches);
    }
    TrackPiece* current = previous;
    auto placeEntries = [&](System::Collections::Generic::List<PlacementEntry*>* entries, int32_t exit, bool leadIn)
    {
        if (!entries)
            return;
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            PlacementEntry* entry = (*entries)[i];
            PieceDefinition* found = nullptr;
            FindDefinition(entry ? entry->Key : nullptr, found);
            if (!found)
            {
                DravikLog::LogError(RegionManager::LogTag(), ZSTR("Entry {0} of {1} is not a definition"), i,
                                    NameOf(definition));
                continue;
            }
            TrackPiece* piece = AttachPiece(current, found, exit, entry->SetCoinLane, entry->CoinLane,
                                            entry->SetPickupsAllowed, entry->PickupsAllowed, nullptr);
            if (!Alive(piece) || piece == current)
                continue;
            length += piece->GetPathLength(leadIn ? exit : 0);
            current = piece;
        }
    };
    placeEntries(definition->LeadIn, exitIndex, true);
    TrackPiece* own = AttachPiece(current, definition, exitIndex, false, kNoCoinLaneSetting, false, false, variantName);
    if (!Alive(own) || own == current)
        return previous;
    placedPiece = own;
    length += own->GetPathLength(0);
    current = own;
    if (definition->IsRepeatedStretch())
    {
        // An upper bound below the lower one (from content) repeats the lower.
        const int32_t upper = std::max(definition->RepeatMin, definition->RepeatMax);
        const int32_t n = TrackRandom::Get()->Range(definition->RepeatMin, upper + 1);
        PieceDefinition* middle = nullptr;
        FindDefinition(definition->MiddleKey, middle);
        PieceDefinition* end = nullptr;
        FindDefinition(definition->EndKey, end);
        auto attach = [&](PieceDefinition* part)
        {
            if (!part)
            {
                DravikLog::LogError(RegionManager::LogTag(), ZSTR("The repeated stretch {0} lacks a piece"),
                                    NameOf(definition));
                return;
            }
            TrackPiece* piece = AttachPiece(current, part, 0, false, kNoCoinLaneSetting, false, false, nullptr);
            if (!Alive(piece) || piece == current)
                return;
            length += piece->GetPathLength(0);
            current = piece;
        };
        for (int32_t i = 0; i < n; ++i)
            attach(middle);
        attach(end);
    }
    placeEntries(definition->Trailing, 0, false);
    return current;
}

TrackPiece* TrackManager::PlaceFork(TrackPiece* previous, PieceDefinition* definition, float& length,
                                    TrackPiece*& firstBranchEnd, PieceList* openEnds, int32_t exitIndex,
                                    String* variantName, int32_t& branchCount)
{
    length = 0.0f;
    firstBranchEnd = nullptr;
    branchCount = 0;
    TrackPiece* current = previous;
    auto attachEntry = [&](TrackPiece* after, PlacementEntry* entry, int32_t index, int32_t exit, bool entryLane,
                           float& sum) -> TrackPiece*
    {
        PieceDefinition* found = nullptr;
        FindDefinition(entry ? entry->Key : nullptr, found);
        if (!found)
        {
            DravikLog::LogError(RegionManager::LogTag(), ZSTR("Entry {0} of {1} is not a definition"), index,
                                NameOf(definition));
            return after;
        }
        TrackPiece* piece =
            AttachPiece(after, found, exit, entry->SetCoinLane, entryLane ? entry->CoinLane : kNoCoinLaneSetting,
                        entry->SetPickupsAllowed, entry->PickupsAllowed, nullptr);
        if (!Alive(piece) || piece == after)
            return after;
        sum += piece->GetPathLength(entryLane ? exit : 0);
        return piece;
    };
    if (definition && definition->LeadIn)
        for (int32_t i = 0; i < definition->LeadIn->get_Count(); ++i)
            current = attachEntry(current, (*definition->LeadIn)[i], i, exitIndex, true, length);
    if (!definition || !definition->IsFork() || definition->CountPrefabVariants() == 0)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} is no fork with a prefab"), NameOf(definition));
        return current;
    }
    TrackPiece* fork =
        AttachPiece(current, definition, exitIndex, false, kNoCoinLaneSetting, false, false, variantName);
    if (!Alive(fork) || fork == current)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("The fork {0} could not be attached"), NameOf(definition));
        return current;
    }
    length += fork->GetPathLength(0);
    const int32_t exits = fork->GetPathCount();
    if (exits < 1)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("The fork {0} has no exits"), NameOf(definition));
        firstBranchEnd = fork;
        return fork;
    }
    float shortest = 0.0f;
    System::Array<PieceBranch*>* lists = definition->Branches;
    for (int32_t i = 0; i < exits; ++i)
    {
        System::Collections::Generic::List<PlacementEntry*>* entries = definition->Trailing;
        if (lists && lists->get_Length() > 0)
        {
            PieceBranch* branch = (*lists)[i < lists->get_Length() ? i : 0];
            entries = branch ? branch->Entries : nullptr;
        }
        TrackPiece* end = fork;
        float sum = 0.0f;
        if (entries)
            for (int32_t j = 0; j < entries->get_Count(); ++j)
                end = attachEntry(end, (*entries)[j], j, j == 0 ? i : 0, false, sum);
        shortest = i == 0 ? sum : std::min(shortest, sum);
        if (end != fork && openEnds)
            openEnds->Add(end);
        if (i == 0)
            firstBranchEnd = end;
    }
    length += shortest;
    branchCount = exits;
    return firstBranchEnd;
}

void TrackManager::ExtendFromEnds(TrackPiece* piece, float distance)
{
    if (!Alive(piece))
        return;
    bool hasNext = false;
    for (int32_t i = 0; i < piece->GetNextCount(); ++i)
        if (TrackPiece* next = piece->GetNext(i))
        {
            hasNext = true;
            ExtendFromEnds(next, distance - piece->GetPathLength(0));
        }
    if (!hasNext && distance > 0.0f)
        ExtendTrack(piece, distance);
}

void TrackManager::PlaceAtEnds(TrackPiece* piece, PieceDefinition* definition)
{
    if (!Alive(piece))
        return;
    bool hasNext = false;
    for (int32_t i = 0; i < piece->GetNextCount(); ++i)
        if (TrackPiece* next = piece->GetNext(i))
        {
            hasNext = true;
            PlaceAtEnds(next, definition);
        }
    if (!hasNext)
    {
        float length = 0.0f;
        TrackPiece* own = nullptr;
        PlaceDefinition(piece, definition, length, own, 0, nullptr);
    }
}

TrackPiece* TrackManager::BuildStartTrack(TrackQueue* queue)
{
    if (!queue && Region)
        queue = Region->StartTrack;
    PieceDefinition* definition = nullptr;
    TrackQueue* carried = nullptr;
    PlacementHint* hint = nullptr;
    if (!queue || queue->get_Count() == 0)
    {
        ZoneRecord* zone = Zones->get_Count() > 0 ? (*Zones)[0].Get() : nullptr;
        if (!Alive(zone) || !zone->Definitions || zone->Definitions->get_Count() == 0)
        {
            DravikLog::LogError(RegionManager::LogTag(), ZSTR("There is no definition to start the track with"));
            return nullptr;
        }
        definition = (*zone->Definitions)[0];
    }
    else
    {
        TrackQueueEntry* first = queue->get_Item(0);
        FindDefinition(first ? first->Key : nullptr, definition);
        carried = queue->DeepCopy();
        // The first piece keeps its entry's hint as every queued piece does
        // (a pick-up forced on it is placed).
        hint = carried->get_Item(0) ? carried->get_Item(0)->Hint : nullptr;
        carried->RemoveAt(0);
    }
    TrackPiece* piece = definition ? TrackPiece::Create(definition, this, nullptr) : nullptr;
    if (!piece)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("The first piece {0} could not be made"), NameOf(definition));
        return nullptr;
    }
    piece->SourceQueue = carried;
    piece->Hint = hint;
    SetCurrentPiece(piece);
    piece->RebuildWorldPaths();
    piece->RunnerDistance = 0.0f;
    if (piece->SourceQueue && piece->SourceQueue->get_Count() > 0)
        ExtendTrack(piece, BuildAheadDistance);
    return piece;
}

void TrackManager::ChangeZone(int32_t zoneId)
{
    TrackPiece* current = CurrentPiece.Get();
    if (!Alive(current) || current->GetZoneId() == zoneId)
        return;
    ZoneRecord* oldZone = FindZone(current->GetZoneId());
    ZoneRecord* newZone = FindZone(zoneId);
    auto firstOfCategory = [](ZoneRecord* zone, int32_t category) -> PieceDefinition*
    {
        if (!zone->Definitions)
            return nullptr;
        for (PieceDefinition* definition : *zone->Definitions)
            if (definition && definition->Category == category)
                return definition;
        return nullptr;
    };
    if (oldZone && newZone && !oldZone->OpenZone)
        if (PieceDefinition* exit = firstOfCategory(oldZone, PieceDefinition::kZoneExit))
            PlaceAtEnds(current, exit);
    if (newZone && !newZone->OpenZone)
        if (PieceDefinition* entry = firstOfCategory(newZone, PieceDefinition::kZoneEntry))
            PlaceAtEnds(current, entry);
}

void TrackManager::RecordPlacement(int32_t kind)
{
    if (!RecentPlacements)
        RecentPlacements = List<int32_t>::New();
    RecentPlacementIndex = RecentPlacementIndex + 1 >= kPlacementRingSize ? 0 : RecentPlacementIndex + 1;
    if (RecentPlacements->get_Count() > RecentPlacementIndex)
        RecentPlacements->set_Item(RecentPlacementIndex, kind);
    else
        RecentPlacements->Add(kind);
}

bool TrackManager::IsPlacementRare(int32_t kind)
{
    const int32_t count = RecentPlacements ? RecentPlacements->get_Count() : 0;
    if (count == 0 || RecentPlacementIndex < 0 || RecentPlacementIndex >= count)
        return true;
    const int32_t newest = RecentPlacementIndex;
    const int32_t before = newest == 0 ? count - 1 : newest - 1;
    if ((*RecentPlacements)[before] == kind)
        return true;
    int32_t examined = 0;
    for (int32_t slot = before; slot != newest; slot = slot == 0 ? count - 1 : slot - 1)
    {
        ++examined;
        if ((*RecentPlacements)[slot] == kind)
            break;
    }
    return examined > 14;
}

} // namespace Quenmoor
