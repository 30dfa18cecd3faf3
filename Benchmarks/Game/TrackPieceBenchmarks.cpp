// 10,000 pooled track pieces made with TrackPiece::Create and recycled, beside
// the same count of bare SpawnPool::Spawn and Despawn of the piece prefab
// (activated, no notification, as the pieces are spawned). The engine runs
// on the track_pieces fixture, compiled at start into a temporary folder;
// both pools hold 10,000 parked copies before the timing starts, so each
// pass reuses them. Target: create_recycle within 2x of spawn_despawn.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::TrackPiece;

constexpr int32_t kPieces = 10000;
// With pieces 10 long, a run of this length passes 10,000 of them.
constexpr float kTrackUnits = 100000.0f;
constexpr int32_t kBareWindow = 10; // pieces kept behind the newest in the bare run

// The clock handed to the engine at boot. It stands still at zero, so its readings are the same on
// every run.
double Now()
{
    return 0.0;
}

// Two pools hold copies of one prefab, so the game's path and the bare path can be timed on equal
// objects without taking copies from each other. The made and spawned lists are scratch space,
// emptied at the end of a pass.
struct Rig
{
    Dravik::SpawnPool* pieces = nullptr; // the pieces' pool
    Dravik::SpawnPool* bare = nullptr;   // the reference's pool
    api::Transform* prefab = nullptr;
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::PieceDefinition* definition = nullptr;
    std::vector<TrackPiece*> made;
    std::vector<api::Transform*> spawned;
    Quenmoor::PieceDefinition* zone[4] = {};
};

// Gives back the pool's object rather than the pool, or null if the component could not be added.
api::GameObject* MakePool(const char* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    auto* pool = object->AddComponent<Dravik::SpawnPool>();
    return pool ? object : nullptr;
}

// Builds everything the benchmarks share, and returns null if the engine, the scene's objects or
// the prefab can't be had. The order matters: statics are reset before the scene loads, and the
// prefab is finished before the pools copy it.
Rig* StartRig()
{
    namespace fs = std::filesystem;
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return nullptr;
    // The reset comes before the game statics set further down, such as the track pool and the
    // random generator, which it could otherwise undo.
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    // One pass of the player loop runs on the loaded scene before its objects are looked up by
    // name.
    PlayerLoop(false, true, nullptr);

    auto* rig = new Rig();
    api::GameObject* track = api::GameObject::Find(ZSTR("Track"));
    rig->manager = track ? track->GetComponent<Quenmoor::TrackManager>() : nullptr;
    api::GameObject* piecesPool = api::GameObject::Find(ZSTR("PiecesPool"));
    rig->pieces = piecesPool ? piecesPool->GetComponent<Dravik::SpawnPool>() : nullptr;
    api::GameObject* barePool = MakePool("BarePool");
    rig->bare = barePool ? barePool->GetComponent<Dravik::SpawnPool>() : nullptr;
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Straight")));
    if (!rig->manager || !rig->pieces || !rig->bare || !prefab)
    {
        std::fprintf(stderr, "bench_game: the track fixture lacks its manager, pool or prefab\n");
        return nullptr;
    }
    rig->prefab = prefab->get_transform();
    // The fixture's layout has no paths: one of 10 before any copy is made.
    auto* layout = prefab->GetComponent<Quenmoor::TrackPieceLayout>();
    if (!layout)
    {
        std::fprintf(stderr, "bench_game: the straight prefab has no layout\n");
        return nullptr;
    }
    // Three points on a straight line along z, 5 apart, give a path from 0 to 10. The copies
    // inherit it from the prefab, and the extension run adds up these lengths.
    auto* points = Quenmoor::PointList::New();
    points->Add(api::Vector3(0, 0, 0));
    points->Add(api::Vector3(0, 0, 5));
    points->Add(api::Vector3(0, 0, 10));
    layout->AddPath(points, 0.0f, 10.0f);
    auto* entry = zelkor::New<Dravik::PrefabInstancePool>(rig->prefab);
    // The count is set before the entry joins the pool, so that the copies are ready ahead of the
    // timing. It must cover the largest number of pieces out at once, which is kPieces in the
    // create benchmark.
    entry->preloadCount = kPieces;
    rig->pieces->AddPrefabPool(entry);
    auto* bareEntry = zelkor::New<Dravik::PrefabInstancePool>(rig->prefab);
    bareEntry->preloadCount = kPieces;
    rig->bare->AddPrefabPool(bareEntry);
    Quenmoor::PooledTrackObject::trackPool = rig->pieces;
    // The name matches the one given to the piece variants below, and the entry is the one in the
    // pieces' pool, not the bare one.
    Quenmoor::PooledTrackObject::RegisterEntry(ZSTR("Straight"), entry);
    TrackPiece::SetUsePool(true);
    rig->definition = zelkor::New<Quenmoor::PieceDefinition>();
    auto* variant = zelkor::New<Quenmoor::PieceVariant>(ZSTR("Straight"), 1, 0, true, 1);
    variant->Prefab = prefab;
    rig->definition->Variants->Add(variant);
    // Prepare comes after the variant is added, here and for the zone's definitions, so it sees
    // the full list.
    rig->definition->Prepare(nullptr);
    // The zone: plain, blocker, turn and mid-section pieces, the last three
    // with chances below one; chosen by the pacing base.
    auto* zoneRecord = zelkor::New<api::GameObject>(ZSTR("Zone"))->AddComponent<Quenmoor::ZoneRecord>();
    zoneRecord->ZoneId = 0;
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* definition = zelkor::New<Quenmoor::PieceDefinition>();
        // The index goes into the key, so the four definitions have distinct keys.
        definition->Key = Quenmoor::PieceKey::New(1, 0, i);
        // Index 0 gets none of the three marks and is the plain piece; 1 is the blocker, 2 the
        // turn and 3 the mid-section. The benchmarks rely on this order when they index the zone
        // array.
        definition->BlockerA = i == 1;
        definition->TurnA = i == 2;
        definition->MidSection = i == 3;
        definition->Chance = i == 0 ? 1.0f : 0.4f;
        auto* own = zelkor::New<Quenmoor::PieceVariant>(ZSTR("Straight"), 1, 0, true, 1);
        own->Prefab = prefab;
        definition->Variants->Add(own);
        definition->Prepare(nullptr);
        zoneRecord->Definitions->Add(definition);
        rig->zone[i] = definition;
    }
    rig->manager->Zones->Add(zoneRecord);
    auto* pacing = zelkor::New<api::GameObject>(ZSTR("Pacing"))->AddComponent<Quenmoor::PacingController>();
    rig->manager->PushPacing(pacing);
    rig->manager->SetDecoratePieces(true);
    // The generator is made once with a fixed argument and isn't renewed between passes, so a
    // later pass carries on from where the earlier one left the sequence.
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(3);
    // Room for a full pass is set aside now, so the timed loops don't pay for growing the vectors.
    rig->made.reserve(kPieces);
    rig->spawned.reserve(kPieces);
    return rig;
}

Rig* EnsureRig()
{
    // A failed start is remembered too: the null stays, and later calls return it without trying
    // to boot the engine again.
    static Rig* s_Rig = StartRig();
    return s_Rig;
}

void TrackPiece_CreateAndRecycle10000Pooled(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        // All 10,000 pieces are out together before the first is recycled, so a pass goes through
        // the whole preloaded stock instead of reusing one copy over and over.
        for (int32_t i = 0; i < kPieces; ++i)
            rig->made.push_back(TrackPiece::Create(rig->definition, rig->manager, nullptr));
        for (TrackPiece* piece : rig->made)
            piece->Recycle();
        rig->made.clear();
        state.PauseTiming();
        // The stand-ins journal each release; their record is not the work timed.
        Quenmoor::ClearSeamJournals();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(TrackPiece_CreateAndRecycle10000Pooled)->Unit(benchmark::kMillisecond);

void SpawnPool_SpawnAndDespawn10000(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        // Same pattern as the piece run: everything is spawned first, then everything is
        // despawned, so the pool sees the same load in both.
        for (int32_t i = 0; i < kPieces; ++i)
            rig->spawned.push_back(
                rig->bare->Spawn(rig->prefab, api::Vector3(0, 0, 0), api::Quaternion::get_identity(), true, false));
        for (api::Transform* copy : rig->spawned)
            rig->bare->Despawn(copy, nullptr, true, false);
        rig->spawned.clear();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(SpawnPool_SpawnAndDespawn10000)->Unit(benchmark::kMillisecond);

// One run of the extension: the runner enters piece after piece until it
// has run kTrackUnits; the track is then released. The pieces made.
int32_t ExtendAndRecycle(Rig* rig)
{
    Quenmoor::TrackManager* manager = rig->manager;
    // CreatedCount is a running total, so the pieces of this run are the difference between its
    // values after and before.
    const int32_t before = TrackPiece::CreatedCount;
    // The run starts on the plain definition. The piece is made current and the track built ahead
    // of it before the runner enters anything, so the loop has a next piece to go to.
    TrackPiece* piece = TrackPiece::Create(rig->zone[0], manager, nullptr);
    manager->SetCurrentPiece(piece);
    manager->ExtendTrack(piece, manager->GetBuildAheadDistance());
    float run = 0.0f;
    while (run < kTrackUnits)
    {
        TrackPiece* next = manager->EnterNextPiece(piece);
        // Getting the same piece back means the runner could not move on; without this exit the
        // loop would spin for ever, adding length without progress.
        if (next == piece)
            break;
        // Adds the piece being left, not the one entered. At 10 a piece the sum reaches 100,000
        // after 10,000 steps, and a float holds these multiples of 10 exactly.
        run += piece->GetPathLength(0);
        piece = next;
    }
    // Releases the piece the runner stands on and the track attached ahead of it. The pieces
    // already passed are kept in a separate list and are released below.
    manager->RecyclePieceTree(piece);
    manager->SetCurrentPiece(nullptr);
    // An entry may refer to a piece that no longer exists, so it is tested before use.
    for (const zelkor::EngineRef<TrackPiece>& passed : *manager->PassedPieces)
        if (passed)
            passed->Recycle();
    // The list and its length are reset together, so the next run begins with no track behind the
    // runner.
    manager->PassedPieces->Clear();
    manager->PassedLength = 0.0f;
    return TrackPiece::CreatedCount - before;
}

void TrackExtension_ExtendAndRecycle100000Units(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    int32_t made = 0;
    for (auto _ : state)
    {
        made = ExtendAndRecycle(rig);
        state.PauseTiming();
        Quenmoor::ClearSeamJournals();
        state.ResumeTiming();
    }
    state.counters["pieces"] = made;
    state.SetItemsProcessed(state.iterations() * made);
}
BENCHMARK(TrackExtension_ExtendAndRecycle100000Units)->Unit(benchmark::kMillisecond);

void TrackExtension_BareCreateAttachRecycleSameCount(benchmark::State& state)
{
    Rig* rig = EnsureRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    // As many pieces as the extension makes for its 100,000 units.
    static const int32_t s_Count = ExtendAndRecycle(rig);
    Quenmoor::ClearSeamJournals();
    std::vector<TrackPiece*> window;
    // One place more than the window keeps, because a piece is pushed before the oldest is
    // dropped.
    window.reserve(kBareWindow + 1);
    for (auto _ : state)
    {
        TrackPiece* last = nullptr;
        for (int32_t i = 0; i < s_Count; ++i)
        {
            // The four definitions are taken in turn, 0, 1, 2, 3 and round again, so no zone
            // choice or chance is involved, just creation.
            TrackPiece* piece = TrackPiece::Create(rig->zone[i % 4], rig->manager, nullptr);
            // The first piece has nothing to attach to. After that, last is the newest piece in
            // the window, so it hasn't been recycled when the next one is attached.
            if (last)
                last->AttachNext(0, piece);
            last = piece;
            window.push_back(piece);
            // The eleventh push makes the size 11, so the oldest piece is recycled and ten remain.
            // Pieces are thus released steadily during the run, not all at its end.
            if (static_cast<int32_t>(window.size()) > kBareWindow)
            {
                window.front()->Recycle();
                window.erase(window.begin());
            }
        }
        // Releases the pieces still in the window when the count is reached, at most ten, so that
        // the next pass finds them back in the pool.
        for (TrackPiece* piece : window)
            piece->Recycle();
        window.clear();
        state.PauseTiming();
        Quenmoor::ClearSeamJournals();
        state.ResumeTiming();
    }
    state.counters["pieces"] = s_Count;
    state.SetItemsProcessed(state.iterations() * s_Count);
}
BENCHMARK(TrackExtension_BareCreateAttachRecycleSameCount)->Unit(benchmark::kMillisecond);

} // namespace

namespace benchgame
{
// The engine these benchmarks start, for the region pool benchmarks.
bool EnsureTrackEngine()
{
    // The first call starts the engine; later ones just report whether that start worked.
    return EnsureRig() != nullptr;
}
} // namespace benchgame

// The engine with the fixture's manager and its straight piece of 10, for
// the program's other game benchmarks: one engine starts per program.
namespace gamebench
{
// The two references are written only on success; on false they keep the caller's values. The
// piece handed out is the separate single-variant definition, not one of the zone's four.
bool TrackRig(Quenmoor::TrackManager*& manager, Quenmoor::PieceDefinition*& straight)
{
    Rig* rig = EnsureRig();
    if (!rig)
        return false;
    manager = rig->manager;
    straight = rig->definition;
    return true;
}
} // namespace gamebench
