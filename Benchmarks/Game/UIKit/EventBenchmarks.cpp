// The kit's event system over the real engine: one tap frame of 5 touches
// (each begins, then ends, over a stack of 6 overlapping widget colliders,
// one in each of 6 panels; 300 widget colliders in all) polled and
// dispatched by the primary event camera (ray casts through every collider
// under each touch, the hit-depth sort, the panel clipping tests, press,
// selection, release and click sent by name), beside the same ray casts
// sorted by hit depth with std::stable_sort and the receivers' press,
// release and click called directly. The engine runs on the track_pieces
// fixture in a child process; the child times each pass.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace EventBench
{

namespace api = OrvexEngine;

// Counts what it receives, by name or called directly.
class TapReceiver final : public api::ZelkorBehaviour
{
    ZELKOR_CLASS(TapReceiver, api::ZelkorBehaviour)

    void OnTouchPressed(bool pressed) { presses += pressed ? 1 : 0; }
    void OnClicked() { ++clicks; }
    int32_t presses;
    int32_t clicks;
};

} // namespace EventBench

ZELKOR_REGISTER_CLASS(EventBench::TapReceiver, "EventBench", "TapReceiver", "Game")
{
    using EventBench::TapReceiver;
    ZELKOR_FIELD(presses, Public);
    ZELKOR_FIELD(clicks, Public);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnClicked);
}

namespace
{

namespace api = OrvexEngine;
using EventBench::TapReceiver;
using Quenmoor::UICamera;
using Touch = Quenmoor::UICamera::Touch;

constexpr int kPanels = 6;
constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr int kTouches = 5;
constexpr int kLayer = 29;
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
UICamera* g_Camera = nullptr;
api::Camera* g_Eye = nullptr;
int32_t g_Phase = 0;

float TouchX(int t)
{
    return 100.0f + float(t) * 200.0f;
}
float TouchY()
{
    return 200.0f;
}

int32_t TouchCount()
{
    return kTouches;
}
Touch TouchAt(int32_t i)
{
    Touch touch;
    touch.touchId = i + 1;
    touch.touchPhase = g_Phase;
    touch.screenPosition = api::Vector2(TouchX(i), TouchY());
    touch.taps = 1;
    return touch;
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
    SetCurrentRenderingSize(int(kWidth), int(kHeight));
    PlayerLoop(false, true, nullptr);

    auto* eyeObject = zelkor::New<api::GameObject>(ZSTR("EventCamera"));
    eyeObject->set_layer(kLayer);
    g_Eye = eyeObject->AddComponent<api::Camera>();
    g_Eye->set_orthographic(true);
    g_Eye->set_orthographicSize(kHeight * 0.5f);
    g_Eye->set_nearClipPlane(0.1f);
    g_Eye->set_farClipPlane(100.0f);
    g_Eye->set_cullingMask(1 << kLayer);
    eyeObject->get_transform()->set_position(api::Vector3(0, 0, -50));
    g_Camera = eyeObject->AddComponent<UICamera>();
    g_Camera->acceptTouch = true;
    g_Camera->acceptMouse = false;
    g_Camera->acceptKeyboard = false;
    g_Camera->acceptController = false;
    UICamera::touchCountSource = UICamera::TouchCountQuery::Bind(&TouchCount);
    UICamera::touchSource = UICamera::TouchQuery::Bind(&TouchAt);

    for (int p = 0; p < kPanels; ++p)
    {
        auto* panelObject = zelkor::New<api::GameObject>(ZSTR("Panel"));
        panelObject->set_layer(kLayer);
        auto* panel = panelObject->AddComponent<Quenmoor::UIPanel>();
        panel->depth = p;
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            auto* object = zelkor::New<api::GameObject>(ZSTR("Widget"));
            object->set_layer(kLayer);
            object->get_transform()->SetParent(panelObject->get_transform(), false);
            const float x = 100.0f * float(i % kColumns) + 100.0f - kWidth * 0.5f;
            const float y = 100.0f * float(i / kColumns) + 200.0f - kHeight * 0.5f;
            object->get_transform()->set_position(api::Vector3(x, y, float(p)));
            auto* widget = object->AddComponent<Quenmoor::UIElement>();
            widget->SetSize(80, 80);
            widget->set_depth(i);
            object->AddComponent<api::BoxCollider>()->set_size(api::Vector3(80, 80, 0.5f));
            object->AddComponent<TapReceiver>();
        }
    }
    PlayerLoop(false, true, nullptr);
    PlayerLoop(false, true, nullptr);
    return true;
}

// The kit: touches begin (press, selection), then end (release, click).
void KitTapFrame()
{
    UICamera::activeEventCamera = g_Camera;
    g_Phase = 0;
    g_Camera->Update();
    g_Phase = 3;
    g_Camera->Update();
}

struct Hit
{
    int32_t depth;
    api::GameObject* target;
};

std::vector<Hit>& Hits()
{
    static std::vector<Hit> s_Hits;
    return s_Hits;
}

TapReceiver* FrontReceiver(int t)
{
    const api::Ray ray = g_Eye->ScreenPointToRay(api::Vector3(TouchX(t), TouchY(), 0));
    System::Array<api::RaycastHit>* found = api::Physics::RaycastAll(ray, 99.9f, 1 << kLayer);
    std::vector<Hit>& hits = Hits();
    hits.clear();
    if (found)
        for (const api::RaycastHit& hit : *found)
        {
            api::GameObject* target = hit.get_collider()->get_gameObject();
            hits.push_back(Hit{Quenmoor::UITools::GetHitDepth(target), target});
        }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
    return hits.empty() ? nullptr : hits.front().target->GetComponent<TapReceiver>();
}

// The same ray casts sorted by hit depth, the receivers called directly.
void DirectTapFrame()
{
    for (int t = 0; t < kTouches; ++t)
        if (TapReceiver* front = FrontReceiver(t))
            front->OnTouchPressed(true);
    for (int t = 0; t < kTouches; ++t)
        if (TapReceiver* front = FrontReceiver(t))
        {
            front->OnTouchPressed(false);
            front->OnClicked();
        }
}

bool StartAndSettle()
{
    if (!StartRig())
        return false;
    KitTapFrame();
    DirectTapFrame();
    TapReceiver* front = FrontReceiver(0);
    if (!front || front->clicks != 2)
    {
        std::fprintf(stderr, "bench_game: the tap frame reached no receiver\n");
        return false;
    }
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)() { return command == 'k' ? &KitTapFrame : &DirectTapFrame; });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    gamebench::RunPassesInChild(state, EnsureChild(), command, "event camera");
}

void EventCamera_TapFrame300WidgetsIn6Panels5Touches(benchmark::State& state)
{
    Run(state, 'k');
}
BENCHMARK(EventCamera_TapFrame300WidgetsIn6Panels5Touches)->UseManualTime()->Unit(benchmark::kMicrosecond);

void EventCamera_SortedAndCalledDirectly(benchmark::State& state)
{
    Run(state, 'd');
}
BENCHMARK(EventCamera_SortedAndCalledDirectly)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
