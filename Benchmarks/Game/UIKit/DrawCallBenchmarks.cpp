// The draw call's upload of a panel's batches over the real engine: 1,000
// quads in 4 draw calls of one material each, uploaded as a steady frame
// (same vertex counts, the buffers refilled) and as a full rebuild (draw
// calls acquired from the pool, filled and uploaded), beside writing the
// same quads into 4 meshes directly (set_vertices, set_uv, set_colors32,
// set_triangles). The collector's allocated bytes over the timed frames give
// the allocations per steady frame. The engine runs on the track_pieces
// fixture in a child process; the child times each pass and sends the
// nanoseconds and the bytes back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UIDrawCall;
using Quenmoor::UIPanel;

constexpr int kBatches = 4;
constexpr int kQuadsPerBatch = 250;
constexpr int kVertices = kQuadsPerBatch * 4;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
UIPanel* g_Panel = nullptr;
api::Material* g_Materials[kBatches] = {};
UIDrawCall* g_Calls[kBatches] = {};
api::Mesh* g_Meshes[kBatches] = {};
System::Array<api::Vector3>* g_Positions = nullptr;
System::Array<api::Vector2>* g_Uvs = nullptr;
System::Array<api::Color32>* g_Colours = nullptr;
System::Array<int32_t>* g_Triangles = nullptr;

void FillBatch(UIDrawCall* call, int batch)
{
    for (int q = 0; q < kQuadsPerBatch; ++q)
    {
        const float x = float(q % 25) * 40.0f;
        const float y = float(q / 25 + batch * 10) * 40.0f;
        call->positions->Add(api::Vector3(x, y, 0));
        call->positions->Add(api::Vector3(x, y + 30, 0));
        call->positions->Add(api::Vector3(x + 30, y + 30, 0));
        call->positions->Add(api::Vector3(x + 30, y, 0));
        for (int v = 0; v < 4; ++v)
        {
            call->texCoords->Add(api::Vector2(float(v & 1), float(v >> 1)));
            call->colours->Add(api::Color32(255, 255, 255, 255));
        }
    }
}

bool StartRig()
{
    namespace fs = std::filesystem;
    const std::string data = gamebench::BootEngineOnContent(
        (fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(), "the track fixture", &Now);
    if (data.empty())
        return false;
    // The built-in resources (the widgets' material and its shader) beside
    // the compiled files.
    const fs::path builtIns = fs::path(data) / "orvex default resources";
    if (fs::exists(builtIns))
    {
        std::string from = BuiltInResourceTable::kDefaultResourcesPath;
        for (char& c : from)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetPersistentManager()->SetPathRedirect(from, builtIns.string());
    }
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);

    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
    api::Renderer* renderer = prefab ? prefab->GetComponent<api::Renderer>() : nullptr;
    if (!renderer)
    {
        std::fprintf(stderr, "bench_game: the track fixture has no shaded piece\n");
        return false;
    }
    for (int b = 0; b < kBatches; ++b)
        g_Materials[b] = zelkor::New<api::Material>(renderer->get_sharedMaterial());
    g_Panel = zelkor::New<api::GameObject>(ZSTR("Panel"))->AddComponent<UIPanel>();
    g_Positions = System::Array<api::Vector3>::New(kVertices);
    g_Uvs = System::Array<api::Vector2>::New(kVertices);
    g_Colours = System::Array<api::Color32>::New(kVertices);
    g_Triangles = UIDrawCall::QuadIndices(kVertices, kQuadsPerBatch * 6);
    for (int b = 0; b < kBatches; ++b)
    {
        g_Meshes[b] = zelkor::New<api::Mesh>();
        g_Meshes[b]->MarkDynamic();
    }
    return true;
}

// Four batches, each refilled and uploaded into the draw calls it had.
void SteadyUpload()
{
    for (int b = 0; b < kBatches; ++b)
    {
        FillBatch(g_Calls[b], b);
        g_Calls[b]->Upload(kQuadsPerBatch);
    }
}

// The draw calls go back to the pool and come out again for the batches.
void FullRebuild()
{
    for (int b = 0; b < kBatches; ++b)
        if (g_Calls[b])
            UIDrawCall::Release(g_Calls[b]);
    for (int b = 0; b < kBatches; ++b)
    {
        UIDrawCall* call = UIDrawCall::Acquire(g_Panel, g_Materials[b], nullptr, nullptr);
        call->panel = g_Panel;
        g_Calls[b] = call;
        FillBatch(call, b);
        call->Upload(kQuadsPerBatch);
    }
}

// The same quads written into four meshes through the mesh's own setters.
void DirectMeshes()
{
    for (int b = 0; b < kBatches; ++b)
    {
        api::Vector3* p = g_Positions->Data();
        api::Vector2* u = g_Uvs->Data();
        api::Color32* c = g_Colours->Data();
        for (int q = 0; q < kQuadsPerBatch; ++q)
        {
            const float x = float(q % 25) * 40.0f;
            const float y = float(q / 25 + b * 10) * 40.0f;
            p[q * 4 + 0] = api::Vector3(x, y, 0);
            p[q * 4 + 1] = api::Vector3(x, y + 30, 0);
            p[q * 4 + 2] = api::Vector3(x + 30, y + 30, 0);
            p[q * 4 + 3] = api::Vector3(x + 30, y, 0);
            for (int v = 0; v < 4; ++v)
            {
                u[q * 4 + v] = api::Vector2(float(v & 1), float(v >> 1));
                c[q * 4 + v] = api::Color32(255, 255, 255, 255);
            }
        }
        api::Mesh* mesh = g_Meshes[b];
        mesh->set_vertices(g_Positions);
        mesh->set_uv(g_Uvs);
        mesh->set_colors32(g_Colours);
        mesh->set_triangles(g_Triangles);
        mesh->RecalculateBounds();
    }
}

// The rig, then one frame of each pass: the pool, the meshes and the storage settle.
bool StartAndSettle()
{
    if (!StartRig())
        return false;
    FullRebuild();
    SteadyUpload();
    SteadyUpload();
    DirectMeshes();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)() {
                               return command == 's' ? &SteadyUpload : command == 'r' ? &FullRebuild : &DirectMeshes;
                           });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    gamebench::RunPassesInChild(state, EnsureChild(), command, "draw call");
}

void DrawCalls_SteadyUpload1000QuadsIn4(benchmark::State& state)
{
    Run(state, 's');
}
BENCHMARK(DrawCalls_SteadyUpload1000QuadsIn4)->UseManualTime()->Unit(benchmark::kMicrosecond);

void DrawCalls_FullRebuild1000QuadsIn4(benchmark::State& state)
{
    Run(state, 'r');
}
BENCHMARK(DrawCalls_FullRebuild1000QuadsIn4)->UseManualTime()->Unit(benchmark::kMicrosecond);

void DrawCalls_Direct4Meshes1000Quads(benchmark::State& state)
{
    Run(state, 'd');
}
BENCHMARK(DrawCalls_Direct4Meshes1000Quads)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
