// 10,000 pooled track pieces made with TrackPiece::Create and recycled, beside
// the same count of bare SpawnPool::Spawn and Despawn of the piece prefab
// (activated, no notification, as the pieces are spawned). The engine runs
// on the track_pieces fixture, compiled at start into a temporary folder;
// both pools hold 10,000 parked copies before the timing starts, so each
// pass reuses them. Target: create_recycle within 2x of spawn_despawn.
#include "Game/GameRegistration.h"
#include "Game/Seams/PooledTrackObjects.h"
#include "Game/Seams/SeamJournal.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "Classes/EngineRegistration.h"
#include "Platform/OS/DataRoot.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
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

int Quiet(int, const char*, va_list)
{
    return 0;
}

double Now()
{
    return 0.0;
}

struct Rig
{
    Dravik::SpawnPool* pieces = nullptr; // the pieces' pool
    Dravik::SpawnPool* bare = nullptr;   // the reference's pool
    api::Transform* prefab = nullptr;
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::PieceDefinition* definition = nullptr;
    std::vector<TrackPiece*> made;
    std::vector<api::Transform*> spawned;
};

api::GameObject* MakePool(const char* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    auto* pool = object->AddComponent<Dravik::SpawnPool>();
    return pool ? object : nullptr;
}

Rig* StartRig()
{
    namespace fs = std::filesystem;
    GC_INIT();
    GC_allow_register_threads();
    char pattern[] = "/tmp/bench_game-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        return nullptr;
    const fs::path root = made;
    PlatformSetDataRoot((root / "root").string());
    static const char* argv[] = {"bench_game"};
    SetConsoleHandler(&Quiet);
    RuntimeInitialize();
    RegisterEngineSubsystems(root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    ContentFiles sources;
    std::map<std::string, std::string> output;
    std::string error;
    const fs::path data = root / "Data";
    if (!ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(), sources, &error) ||
        !CompileContent(sources, {}, output, &error) || !WriteContentFolder(output, data.string(), &error))
    {
        std::fprintf(stderr, "bench_game: the track fixture did not compile: %s\n", error.c_str());
        return nullptr;
    }
    SetCurrentDirectory(data.string());
    SetTimeSinceStartupSource(&Now);
    if (!PlayerInitEngineGraphics())
        return nullptr;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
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
    auto* entry = zelkor::New<Dravik::PrefabInstancePool>(rig->prefab);
    entry->preloadCount = kPieces;
    rig->pieces->AddPrefabPool(entry);
    auto* bareEntry = zelkor::New<Dravik::PrefabInstancePool>(rig->prefab);
    bareEntry->preloadCount = kPieces;
    rig->bare->AddPrefabPool(bareEntry);
    Quenmoor::PooledPrefab::piecePool = rig->pieces;
    Quenmoor::PooledPrefab::RegisterEntry(ZSTR("Straight"), entry);
    TrackPiece::SetUsePool(true);
    rig->definition = zelkor::New<Quenmoor::PieceDefinition>();
    auto* variant = zelkor::New<Quenmoor::PieceVariant>(ZSTR("Straight"), 1, 0, true, 1);
    variant->Prefab = prefab;
    rig->definition->Variants->Add(variant);
    rig->definition->Prepare(nullptr);
    rig->made.reserve(kPieces);
    rig->spawned.reserve(kPieces);
    return rig;
}

Rig* EnsureRig()
{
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

} // namespace
