// The panel's fill pass over the real engine: one panel of 1,000 quad
// widgets in 4 materials (250 each, in depth order: 4 draw calls), as a
// full rebuild (every draw call back to the pool and out again, all widgets
// written and uploaded) and as a steady frame in which one widget moves a
// pixel (the widget pass over all 1,000, its draw call refilled), beside
// writing the same 1,000 quads into 4 meshes directly (set_vertices,
// set_uv, set_colors32, set_triangles). Each frame runs the panels' whole
// per-frame pass (widget states, draw calls, queues and placement). The
// collector's allocated bytes over the timed frames give the allocations
// per steady frame. The engine runs on the track_pieces fixture in a child
// process; the child times each pass and sends the nanoseconds and the
// bytes back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace PanelBench
{

namespace api = OrvexEngine;

// One 30 by 30 quad over its rectangle with a material that has a shader.
class PanelBenchQuad final : public Quenmoor::UIElement
{
    ZELKOR_CLASS(PanelBenchQuad, Quenmoor::UIElement)

    api::Material* get_material() override { return material.Get(); }
    void Fill(Quenmoor::UiKitList<api::Vector3>* v, Quenmoor::UiKitList<api::Vector2>* u,
              Quenmoor::UiKitList<api::Color32>* c) override
    {
        const float x0 = -0.5f * float(width);
        const float y0 = -0.5f * float(height);
        const api::Vector3 corners[4] = {api::Vector3(x0, y0, 0), api::Vector3(x0, -y0, 0), api::Vector3(-x0, -y0, 0),
                                         api::Vector3(-x0, y0, 0)};
        for (int i = 0; i < 4; ++i)
        {
            v->Add(corners[i]);
            u->Add(api::Vector2(float(i & 1), float(i >> 1)));
            c->Add(api::Color32(255, 255, 255, 255));
        }
    }

    zelkor::EngineRef<api::Material> material;
};

} // namespace PanelBench

ZELKOR_REGISTER_CLASS(PanelBench::PanelBenchQuad, "PanelBench", "PanelBenchQuad", "Game")
{
    ZELKOR_FIELD(material, Public);
}

namespace
{

namespace api = OrvexEngine;
using PanelBench::PanelBenchQuad;
using Quenmoor::UIDrawCall;
using Quenmoor::UIPanel;

constexpr int kMaterials = 4;
constexpr int kWidgets = 1000;
constexpr int kPerMaterial = kWidgets / kMaterials;
constexpr int kVertices = kPerMaterial * 4;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
UIPanel* g_Panel = nullptr;
std::vector<PanelBenchQuad*>* g_Widgets = nullptr;
api::Mesh* g_Meshes[kMaterials] = {};
System::Array<api::Vector3>* g_Positions = nullptr;
System::Array<api::Vector2>* g_Uvs = nullptr;
System::Array<api::Color32>* g_Colours = nullptr;
System::Array<int32_t>* g_Triangles = nullptr;
int g_Step = 0;

float GridX(int i)
{
    return float(i % 25) * 40.0f - 500.0f;
}

float GridY(int i)
{
    return float(i / 25) * 40.0f - 800.0f;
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
    api::Material* materials[kMaterials];
    for (int m = 0; m < kMaterials; ++m)
        materials[m] = zelkor::New<api::Material>(renderer->get_sharedMaterial());
    auto* root = zelkor::New<api::GameObject>(ZSTR("Panel"));
    g_Panel = root->AddComponent<UIPanel>();
    g_Widgets = new std::vector<PanelBenchQuad*>();
    for (int i = 0; i < kWidgets; ++i)
    {
        auto* object = zelkor::New<api::GameObject>(ZSTR("Widget"));
        object->get_transform()->SetParent(root->get_transform(), false);
        object->get_transform()->set_localPosition(api::Vector3(GridX(i), GridY(i), 0));
        auto* widget = object->AddComponent<PanelBenchQuad>();
        widget->material = materials[i / kPerMaterial];
        widget->depth = i;
        widget->SetSize(30, 30);
        g_Widgets->push_back(widget);
    }
    PlayerLoop(false, true, nullptr); // the panel and the widgets start
    PlayerLoop(false, true, nullptr); // and fill
    if (g_Panel->drawCalls->count != kMaterials)
    {
        std::fprintf(stderr, "bench_game: the panel made %d draw calls, not %d\n", g_Panel->drawCalls->count,
                     kMaterials);
        return false;
    }
    for (int m = 0; m < kMaterials; ++m)
        if ((*g_Panel->drawCalls)[m]->batchedWidgets != kPerMaterial)
        {
            std::fprintf(stderr, "bench_game: a draw call does not hold its %d widgets\n", kPerMaterial);
            return false;
        }
    // From here the passes run the panel pass themselves: the player loop
    // does not run again.
    g_Positions = System::Array<api::Vector3>::New(kVertices);
    g_Uvs = System::Array<api::Vector2>::New(kVertices);
    g_Colours = System::Array<api::Color32>::New(kVertices);
    g_Triangles = UIDrawCall::QuadIndices(kVertices, kPerMaterial * 6);
    for (int m = 0; m < kMaterials; ++m)
    {
        g_Meshes[m] = zelkor::New<api::Mesh>();
        g_Meshes[m]->MarkDynamic();
    }
    return true;
}

// A frame's clock and its due delayed calls (the pooled draw calls'
// activations schedule some): without the player loop they would pile up
// and every deactivation would walk them all.
void NextFrame()
{
    GetTimeManager()->Update();
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(kModeFrameStart | kModeDynamicFrame | kModeEndOfFrame);
}

// Every draw call rebuilt: back to the pool, out again, all 1,000 widgets
// written and 4 uploads.
void FullRebuild()
{
    NextFrame();
    g_Panel->RequestRebuild();
    UIPanel::RunFramePass();
}

// One widget of the second material steps a pixel right or left: the widget
// pass finds it, and only its draw call is refilled.
void SteadyFrameOneMoved()
{
    NextFrame();
    PanelBenchQuad* widget = (*g_Widgets)[size_t(kPerMaterial + 7)];
    api::Transform* t = widget->get_ownTransform();
    api::Vector3 p = t->get_localPosition();
    p.x += (++g_Step & 1) ? 1.0f : -1.0f;
    t->set_localPosition(p);
    UIPanel::RunFramePass();
}

// The same quads written into four meshes through the mesh's own setters.
void DirectMeshes()
{
    for (int m = 0; m < kMaterials; ++m)
    {
        api::Vector3* p = g_Positions->Data();
        api::Vector2* u = g_Uvs->Data();
        api::Color32* c = g_Colours->Data();
        for (int q = 0; q < kPerMaterial; ++q)
        {
            const int i = m * kPerMaterial + q;
            const float x = GridX(i);
            const float y = GridY(i);
            p[q * 4 + 0] = api::Vector3(x - 15, y - 15, 0);
            p[q * 4 + 1] = api::Vector3(x - 15, y + 15, 0);
            p[q * 4 + 2] = api::Vector3(x + 15, y + 15, 0);
            p[q * 4 + 3] = api::Vector3(x + 15, y - 15, 0);
            for (int v = 0; v < 4; ++v)
            {
                u[q * 4 + v] = api::Vector2(float(v & 1), float(v >> 1));
                c[q * 4 + v] = api::Color32(255, 255, 255, 255);
            }
        }
        api::Mesh* mesh = g_Meshes[m];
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
    FullRebuild();
    SteadyFrameOneMoved();
    SteadyFrameOneMoved();
    DirectMeshes();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(
        commands, answers, &StartAndSettle,
        [](char command) -> void (*)() {
            return command == 'r' ? &FullRebuild : command == 's' ? &SteadyFrameOneMoved : &DirectMeshes;
        });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    gamebench::RunPassesInChild(state, EnsureChild(), command, "panel");
}

void Panel_FullRebuild1000WidgetsIn4Materials(benchmark::State& state)
{
    Run(state, 'r');
}
BENCHMARK(Panel_FullRebuild1000WidgetsIn4Materials)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Panel_SteadyFrame1000WidgetsOneMoved(benchmark::State& state)
{
    Run(state, 's');
}
BENCHMARK(Panel_SteadyFrame1000WidgetsOneMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Panel_Direct4Meshes1000Quads(benchmark::State& state)
{
    Run(state, 'd');
}
BENCHMARK(Panel_Direct4Meshes1000Quads)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
