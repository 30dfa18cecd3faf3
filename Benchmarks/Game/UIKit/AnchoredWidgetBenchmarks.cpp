// A steady frame of the kit's widget pass over the real engine: 500 widgets
// under one panel, anchored to a target rectangle, of which 10 move by a
// pixel each frame (transform refresh, alpha, re-projection of the moved
// ones), beside projecting only those 10 widgets' vertices into the panel's
// space with Matrix4x4::MultiplyPoint3x4 in a plain loop (target: within
// 3x). A second figure adds the anchor pass of all 500 widgets. The
// collector's allocated bytes over the timed frames give the allocations per
// steady frame (target 0). The engine runs on the track_pieces fixture in a
// child process (one engine per process; the track benchmarks start theirs
// in this one); the child times each pass and sends the nanoseconds and the
// bytes back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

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
#include "ScriptingAPI/Graphics/Renderer.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace AnchoredWidgetBench
{

namespace api = OrvexEngine;

// One quad over its rectangle with a material that has a shader.
class BenchQuad final : public Quenmoor::UIElement
{
    ZELKOR_CLASS(BenchQuad, Quenmoor::UIElement)

    api::Material* get_material() override { return material.Get(); }
    void Fill(Quenmoor::UiKitList<api::Vector3>* v, Quenmoor::UiKitList<api::Vector2>* u,
              Quenmoor::UiKitList<api::Color32>* c) override
    {
        const float x0 = -0.5f * float(width);
        const float y0 = -0.5f * float(height);
        const api::Vector3 corners[4] = {api::Vector3(x0, y0, 0), api::Vector3(x0, -y0, 0), api::Vector3(-x0, -y0, 0),
                                         api::Vector3(-x0, y0, 0)};
        for (const api::Vector3& corner : corners)
        {
            v->Add(corner);
            u->Add(api::Vector2(0, 0));
            c->Add(api::Color32(255, 255, 255, 255));
        }
    }

    zelkor::EngineRef<api::Material> material;
};

} // namespace AnchoredWidgetBench

ZELKOR_REGISTER_CLASS(AnchoredWidgetBench::BenchQuad, "AnchoredWidgetBench", "BenchQuad", "Game")
{
    ZELKOR_FIELD(material, Public);
}

namespace
{

namespace api = OrvexEngine;
using AnchoredWidgetBench::BenchQuad;
using Quenmoor::UIElement;
using Quenmoor::UIPanel;

constexpr int kWidgets = 500;
constexpr int kMoving = 10;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
UIPanel* g_Panel = nullptr;
api::GameObject* g_Root = nullptr;
std::vector<BenchQuad*>* g_Widgets = nullptr;
api::Vector3 g_Projected[kMoving * 4];
int g_Step = 0;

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
    api::GameObject* shaded = api::Object::Instantiate(prefab);
    api::Material* material = shaded->GetComponent<api::Renderer>()->get_material();
    shaded->SetActive(false);
    g_Root = zelkor::New<api::GameObject>(ZSTR("Panel"));
    g_Panel = g_Root->AddComponent<UIPanel>();
    auto* targetObject = zelkor::New<api::GameObject>(ZSTR("Target"));
    targetObject->get_transform()->SetParent(g_Root->get_transform(), false);
    auto* target = targetObject->AddComponent<UIElement>();
    target->SetSize(1000, 1000);
    g_Widgets = new std::vector<BenchQuad*>();
    for (int i = 0; i < kWidgets; ++i)
    {
        auto* object = zelkor::New<api::GameObject>(ZSTR("Widget"));
        object->get_transform()->SetParent(g_Root->get_transform(), false);
        auto* widget = object->AddComponent<BenchQuad>();
        widget->material = material;
        const int32_t x = (i % 25) * 40 - 500;
        const int32_t y = (i / 25) * 40 - 500;
        widget->SetAnchor(targetObject, x, y, x + 30 - 1000, y + 30 - 1000);
        g_Widgets->push_back(widget);
    }
    PlayerLoop(false, true, nullptr); // the widgets start and join the panel
    PlayerLoop(false, true, nullptr); // and fill
    // From here the passes run the updates themselves: the player loop
    // does not run again.
    for (BenchQuad* widget : *g_Widgets)
        if (!widget->get_hasGeometry() || widget->panel.Get() != g_Panel || widget->width != 30)
        {
            std::fprintf(stderr, "bench_game: a widget did not join its panel with its geometry\n");
            return false;
        }
    return true;
}

int32_t NextFrame()
{
    GetTimeManager()->Update();
    return api::Time::get_frameCount();
}

// The 10 moving widgets step one pixel right and back by their offsets.
void MoveTen()
{
    const int32_t d = (++g_Step & 1) ? 1 : -1;
    for (int i = 0; i < kMoving; ++i)
    {
        BenchQuad* widget = (*g_Widgets)[size_t(i * (kWidgets / kMoving))];
        api::Transform* t = widget->get_ownTransform();
        api::Vector3 p = t->get_localPosition();
        p.x += float(d);
        t->set_localPosition(p);
    }
}

void WidgetPass()
{
    const int32_t frame = NextFrame();
    MoveTen();
    g_Panel->UpdateWidgetStates(frame);
}

void AnchoredFrame()
{
    const int32_t frame = NextFrame();
    for (int i = 0; i < kMoving; ++i)
    {
        BenchQuad* widget = (*g_Widgets)[size_t(i * (kWidgets / kMoving))];
        widget->leftEdge->offset += (g_Step & 1) ? -1 : 1;
        widget->rightEdge->offset += (g_Step & 1) ? -1 : 1;
    }
    ++g_Step;
    for (BenchQuad* widget : *g_Widgets)
        widget->Update();
    g_Panel->UpdateWidgetStates(frame);
}

// What the pass must do at least once it knows which widgets moved: each
// one's widget-to-panel matrix and its four vertices through it.
void ProjectTen()
{
    NextFrame();
    MoveTen();
    const api::Matrix4x4 toPanel = g_Panel->get_ownTransform()->get_worldToLocalMatrix();
    for (int i = 0; i < kMoving; ++i)
    {
        BenchQuad* widget = (*g_Widgets)[size_t(i * (kWidgets / kMoving))];
        const api::Matrix4x4 m = toPanel * widget->get_ownTransform()->get_localToWorldMatrix();
        const api::Vector3* from = widget->geometry->positions->items->Data();
        for (int v = 0; v < 4; ++v)
            g_Projected[i * 4 + v] = m.MultiplyPoint3x4(from[v]);
    }
    benchmark::DoNotOptimize(g_Projected);
}

// What bounds the pass: the one question it must ask the engine about every
// widget, whether its transform changed, with nothing else.
void ChangedReads()
{
    NextFrame();
    MoveTen();
    int32_t changed = 0;
    for (BenchQuad* widget : *g_Widgets)
        changed += widget->get_ownTransform()->get_hasChanged();
    benchmark::DoNotOptimize(changed);
}

// The rig, then one frame of each pass: the matrices and lists settle.
bool StartAndSettle()
{
    if (!StartRig())
        return false;
    WidgetPass();
    AnchoredFrame();
    ProjectTen();
    ChangedReads();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)()
                           {
                               return command == 'w'   ? &WidgetPass
                                      : command == 'a' ? &AnchoredFrame
                                      : command == 'c' ? &ChangedReads
                                                       : &ProjectTen;
                           });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    gamebench::RunPassesInChild(state, EnsureChild(), command, "widget");
}

void AnchoredWidgets_SteadyFrame500Moving10(benchmark::State& state)
{
    Run(state, 'w');
}
BENCHMARK(AnchoredWidgets_SteadyFrame500Moving10)->UseManualTime()->Unit(benchmark::kMicrosecond);

void AnchoredWidgets_SteadyFrameWithAnchorPass500Moving10(benchmark::State& state)
{
    Run(state, 'a');
}
BENCHMARK(AnchoredWidgets_SteadyFrameWithAnchorPass500Moving10)->UseManualTime()->Unit(benchmark::kMicrosecond);

void AnchoredWidgets_HasChangedReadsOf500(benchmark::State& state)
{
    Run(state, 'c');
}
BENCHMARK(AnchoredWidgets_HasChangedReadsOf500)->UseManualTime()->Unit(benchmark::kMicrosecond);

void AnchoredWidgets_ProjectTenWidgetsVertices(benchmark::State& state)
{
    Run(state, 'p');
}
BENCHMARK(AnchoredWidgets_ProjectTenWidgetsVertices)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
