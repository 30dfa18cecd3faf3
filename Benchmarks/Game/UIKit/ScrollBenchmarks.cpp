// The kit's endless list over the real engine: a vertical list of 1,000
// data items through WrapContent with 12 live items under a clipped scroll
// view, scrolled 7 units a frame for 600 frames (each pass turns the other
// way, so the list never runs out), beside moving 12 transforms by the same
// offsets and re-indexing them in a plain loop (target: within 1.5x). One
// pass is the 600 frames; the collector's bytes over a pass give the
// allocations (target 0). The canvas ScrollRect holding 12 rows, moved by
// the same steps through its inertia, is reported beside them. The engine
// runs on the track_pieces fixture in a child process, as the other kit
// benchmarks' does.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/WrapContent.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Tests/Common/UIObjects.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UIScroller;
using Quenmoor::WrapContent;

constexpr int kItems = 12;
constexpr int kDataItems = 1000;
constexpr int kSpacing = 100;
constexpr int kFrames = 600;
constexpr float kStep = 7.0f;

double g_Now = 0.0;

double Now()
{
    return g_Now;
}

// Held from globals: the collector scans globals, not the C++ heap.
UIScroller* g_View = nullptr;
WrapContent* g_Wrap = nullptr;
std::vector<api::Transform*>* g_Plain = nullptr;
api::ScrollRect* g_Canvas = nullptr;
int32_t g_Indices[kItems];
int64_t g_Inits = 0;

void NextFrame()
{
    g_Now += 1.0 / 60.0;
    GetTimeManager()->Update();
}

void NoteIndex(api::GameObject*, int32_t position, int32_t index)
{
    g_Indices[position] = index;
    ++g_Inits;
}

// Every pass scrolls the other way, so the data never runs out.
float PassDirection(float& sign)
{
    sign = -sign;
    return sign;
}

api::GameObject* MakeList()
{
    auto* viewObject = zelkor::New<api::GameObject>(ZSTR("View"));
    auto* panel = viewObject->AddComponent<Quenmoor::UIPanel>();
    panel->set_clipping(Quenmoor::UIClipMode::SoftEdge);
    panel->set_baseClipRegion(api::Vector4(0, 0, 200, 1000));
    g_View = viewObject->AddComponent<UIScroller>();
    g_View->axisMode = Quenmoor::ScrollAxisMode::YOnly;
    g_View->keepInView = false;
    auto* list = zelkor::New<api::GameObject>(ZSTR("List"));
    list->get_transform()->SetParent(viewObject->get_transform(), false);
    for (int i = 0; i < kItems; ++i)
        zelkor::New<api::GameObject>(ZSTR("Item"))->get_transform()->SetParent(list->get_transform(), false);
    g_Wrap = list->AddComponent<WrapContent>();
    g_Wrap->itemSpacing = kSpacing;
    g_Wrap->lowestIndex = 1 - kDataItems;
    g_Wrap->highestIndex = 0;
    g_Wrap->onInitItem = WrapContent::InitItemCallback::Bind(&NoteIndex);
    return viewObject;
}

void MakePlainItems()
{
    g_Plain = new std::vector<api::Transform*>();
    auto* parent = zelkor::New<api::GameObject>(ZSTR("PlainList"));
    for (int i = 0; i < kItems; ++i)
    {
        api::Transform* item = zelkor::New<api::GameObject>(ZSTR("Item"))->get_transform();
        item->SetParent(parent->get_transform(), false);
        item->set_localPosition(api::Vector3(0, float(-i * kSpacing), 0));
        g_Plain->push_back(item);
    }
}

void MakeCanvasList()
{
    GameObject* root = uiobjects::NewRect(nullptr, 200, 1000);
    GameObject* content = uiobjects::NewRect(root, 200, float(kItems * kSpacing));
    for (int i = 0; i < kItems; ++i)
    {
        GameObject* row = uiobjects::NewRect(content, 200, float(kSpacing));
        static_cast<RectTransform*>(row->GetTransform())
            ->SetAnchoredPosition(Vector2f(0, float(kItems * kSpacing) * 0.5f - (float(i) + 0.5f) * kSpacing));
    }
    g_Canvas = uiobjects::AddScript<api::ScrollRect>(*root);
    g_Canvas->set_content(uiobjects::ScriptOf<api::RectTransform>(content->GetTransform()));
    g_Canvas->set_horizontal(false);
    g_Canvas->set_movementType(api::ScrollMovementType::Unrestricted);
    g_Canvas->LateUpdate();
}

bool StartRig()
{
    namespace fs = std::filesystem;
    const std::string data = gamebench::BootEngineOnContent(
        (fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(), "the track fixture", &Now);
    if (data.empty())
        return false;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);
    MakeList();
    MakePlainItems();
    MakeCanvasList();
    // The list sorts, places and wraps its items in its Start; from here
    // the passes move it themselves: the player loop does not run again.
    PlayerLoop(false, true, nullptr);
    PlayerLoop(false, true, nullptr);
    if (g_Wrap->items->get_Count() != kItems || g_Inits < kItems)
    {
        std::fprintf(stderr, "bench_game: the wrapping list did not start\n");
        return false;
    }
    return true;
}

void WrapFrames()
{
    static float s_Sign = -1.0f;
    const float step = kStep * PassDirection(s_Sign);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        g_View->MoveBy(api::Vector3(0, step, 0));
    }
}

// The same 12 transforms' worth of work by hand: each moved by the step,
// the one that leaves the range put at the other end and re-indexed.
void PlainFrames()
{
    static float s_Sign = -1.0f;
    static float s_Scrolled = 0.0f;
    const float step = kStep * PassDirection(s_Sign);
    const float extent = float(kItems * kSpacing) * 0.5f;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        s_Scrolled += step;
        for (int i = 0; i < kItems; ++i)
        {
            api::Transform* item = (*g_Plain)[size_t(i)];
            api::Vector3 at = item->get_localPosition();
            at.y += step;
            if (at.y < -extent || at.y > extent)
            {
                at.y += at.y < -extent ? extent * 2.0f : -extent * 2.0f;
                NoteIndex(nullptr, i, api::Mathf::RoundToInt((at.y - s_Scrolled) / float(kSpacing)));
            }
            item->set_localPosition(at);
        }
    }
}

// The canvas scroll frame moved by the same step through its inertia.
void CanvasFrames()
{
    static float s_Sign = -1.0f;
    const float speed = kStep * 60.0f * PassDirection(s_Sign);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        g_Canvas->set_velocity(api::Vector2(0, speed));
        g_Canvas->LateUpdate();
    }
}

bool StartAndSettle()
{
    if (!StartRig())
        return false;
    WrapFrames();
    PlainFrames();
    CanvasFrames();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)()
                           {
                               if (command == 'w')
                                   return &WrapFrames;
                               return command == 'c' ? &CanvasFrames : &PlainFrames;
                           });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Scroll_WrapContent1000DataItems12LiveFor600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'w', "scroll");
}
BENCHMARK(Scroll_WrapContent1000DataItems12LiveFor600Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

void Scroll_PlainMoveAndReindex12For600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'p', "scroll");
}
BENCHMARK(Scroll_PlainMoveAndReindex12For600Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

void Scroll_CanvasScrollRect12RowsFor600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'c', "scroll");
}
BENCHMARK(Scroll_CanvasScrollRect12RowsFor600Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
