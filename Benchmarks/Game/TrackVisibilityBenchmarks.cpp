// The visibility walk from the runner's piece and the per-frame material
// update over 200 built pieces of 10, each with one renderer and its fade
// pair, while the camera jumps between the two ends of the track every frame
// (so pieces change state each frame), beside a plain loop that sets the
// same renderers' materials and the pieces' activity by the same distances.
// Both run on the engine of the track piece benchmarks, over copies of the
// fixture's shaded piece. Target: the walk within 2x of the plain loop.
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace gamebench
{
bool TrackRig(Quenmoor::TrackManager*& manager, Quenmoor::PieceDefinition*& straight);
} // namespace gamebench

namespace
{

namespace api = OrvexEngine;
using Quenmoor::TrackPiece;

constexpr int32_t kPieces = 200;
constexpr float kNear = 0.0f;
constexpr float kFar = 1990.0f;

// Script references live in collected lists held from this global.
struct VisibilityRig
{
    Quenmoor::TrackManager* manager = nullptr;
    System::Collections::Generic::List<zelkor::EngineRef<TrackPiece>>* pieces = nullptr;
    Quenmoor::FadeMaterialPair* pair = nullptr;
};
VisibilityRig g_Rig;
api::Vector3 g_Camera;

api::Vector3 Camera()
{
    return g_Camera;
}

TrackPiece* FirstPiece()
{
    return (*g_Rig.pieces)[0].Get();
}

VisibilityRig* StartVisibilityRig()
{
    Quenmoor::PieceDefinition* straight = nullptr;
    if (!gamebench::TrackRig(g_Rig.manager, straight))
        return nullptr;
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
    if (!prefab)
    {
        std::fprintf(stderr, "bench_game: the track fixture lacks its shaded piece\n");
        return nullptr;
    }
    auto* definition = zelkor::New<Quenmoor::PieceDefinition>();
    definition->Key = Quenmoor::PieceKey::New(1, 9, 0);
    auto* variant = zelkor::New<Quenmoor::PieceVariant>(ZSTR("Shaded"), 1, 0, true, 1);
    variant->Prefab = prefab;
    definition->Variants->Add(variant);
    definition->Prepare(nullptr);
    const bool pooled = TrackPiece::UsePool;
    TrackPiece::SetUsePool(false);
    g_Rig.pieces = System::Collections::Generic::List<zelkor::EngineRef<TrackPiece>>::New();
    g_Rig.pair = zelkor::New<Quenmoor::FadeMaterialPair>();
    for (int32_t i = 0; i < kPieces; ++i)
    {
        TrackPiece* piece = TrackPiece::Create(definition, g_Rig.manager, nullptr);
        if (!piece || !piece->Layout)
            return nullptr;
        auto* renderer = piece->get_gameObject()->GetComponent<api::Renderer>();
        if (!renderer)
        {
            std::fprintf(stderr, "bench_game: the shaded piece has no renderer\n");
            return nullptr;
        }
        if (i == 0)
        {
            // The fixture's renderer material when there is one; two copies
            // made from it stand for the opaque and the fading material.
            api::Material* shared = renderer->get_sharedMaterial();
            for (const char* name : {"Sprites/Default", "Diffuse", "Unlit/Color", "Hidden/Internal-Colored"})
                if (!shared)
                    if (api::Shader* shader = api::Shader::Find(System::String::New(name)))
                        shared = zelkor::New<api::Material>(shader);
            std::fprintf(stderr, "bench_game: the shaded piece's material %s\n", shared ? "found" : "missing");
            if (shared)
            {
                g_Rig.pair->Opaque = zelkor::New<api::Material>(shared);
                g_Rig.pair->Fade = zelkor::New<api::Material>(shared);
            }
        }
        piece->Layout->Renderers = Quenmoor::TrackPieceLayout::RendererList::New();
        piece->Layout->Renderers->Add(renderer);
        piece->FadeMaterials = TrackPiece::FadeMaterialTable::New();
        piece->FadeMaterials->Add(renderer->GetHashCode(), g_Rig.pair);
        if (i > 0)
        {
            TrackPiece* previous = (*g_Rig.pieces)[i - 1].Get();
            previous->AttachNext(0, piece);
            piece->PlaceAtExit(previous, 0);
        }
        g_Rig.pieces->Add(piece);
    }
    TrackPiece::SetUsePool(pooled);
    g_Rig.manager->PositionSource = Quenmoor::TrackManager::PositionCallback::Bind(&Camera);
    g_Rig.manager->RunnerPieceSource = Quenmoor::TrackManager::PieceCallback::Bind(&FirstPiece);
    return &g_Rig;
}

VisibilityRig* EnsureVisibilityRig()
{
    static VisibilityRig* s_Rig = StartVisibilityRig();
    return s_Rig;
}

void TrackVisibility_WalkAndMaterials200Pieces(benchmark::State& state)
{
    VisibilityRig* rig = EnsureVisibilityRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    int32_t frame = 0;
    for (auto _ : state)
    {
        g_Camera = api::Vector3(0, 0, (frame++ & 1) ? kFar : kNear);
        // The walk from the runner's piece, whose first pieces are shown by it.
        FirstPiece()->RefreshVisibility(true, true, 0, -1, false, 0);
        for (const zelkor::EngineRef<TrackPiece>& piece : *rig->pieces)
            piece->UpdateMaterials();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(TrackVisibility_WalkAndMaterials200Pieces)->Unit(benchmark::kMicrosecond);

void TrackVisibility_PlainLoopSameRenderers(benchmark::State& state)
{
    VisibilityRig* rig = EnsureVisibilityRig();
    if (!rig)
    {
        state.SkipWithError("no engine");
        return;
    }
    const float cull = rig->manager->FadeStartDistanceSq;
    const float opaque = Quenmoor::RegionRecord::kDefaultOpaqueSwitchDistance;
    int32_t frame = 0;
    for (auto _ : state)
    {
        g_Camera = api::Vector3(0, 0, (frame++ & 1) ? kFar : kNear);
        for (const zelkor::EngineRef<TrackPiece>& piece : *rig->pieces)
        {
            const api::Vector3 start = piece->get_transform()->get_position();
            const float distanceSq = (g_Camera - start).get_sqrMagnitude();
            const bool visible = distanceSq <= cull;
            piece->get_gameObject()->SetActive(visible);
            api::Renderer* renderer = (*piece->Layout->Renderers)[0].Get();
            renderer->set_enabled(visible);
            renderer->set_sharedMaterial(distanceSq >= opaque * opaque ? rig->pair->Fade.Get()
                                                                       : rig->pair->Opaque.Get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(TrackVisibility_PlainLoopSameRenderers)->Unit(benchmark::kMicrosecond);

} // namespace
