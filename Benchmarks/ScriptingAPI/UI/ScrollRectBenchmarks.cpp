// A scroll frame with inertia over a content of 1,000 rows beside moving the
// content's anchored position by the same step directly. Both flick the
// content up and down on alternate frames, so it stays inside the view.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"
#include "Benchmarks/ScriptingAPI/UI/UIBenchmarkEngine.h"
#include "Tests/Common/VirtualFrameClock.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cmath>

namespace
{
namespace api = OrvexEngine;

using uiobjects::AddScript;
using uiobjects::NewRect;
using uiobjects::ScriptOf;

// The folder's engine, with a virtual clock whose frame is 1/60 s.
void EnsureEngine()
{
    static bool s_Ready = []
    {
        uibench::EnsureEngine();
        static VirtualFrameClock clock;
        clock.Start();
        clock.Frame(1.0 / 60.0);
        return true;
    }();
    (void)s_Ready;
}

constexpr int kRows = 1000;
constexpr float kRowHeight = 20;
constexpr float kSpeed = 600;

struct View
{
    api::ScrollRect* scroll = nullptr;
    api::RectTransform* content = nullptr;
};

// A 300 x 300 view over a column of 1,000 rows.
View& TheView()
{
    static View s_View = []
    {
        View view;
        GameObject* root = NewRect(nullptr, 300, 300);
        GameObject* content = NewRect(root, 300, kRows * kRowHeight);
        for (int i = 0; i < kRows; ++i)
        {
            GameObject* row = NewRect(content, 300, kRowHeight);
            static_cast<RectTransform*>(row->GetTransform())
                ->SetAnchoredPosition(Vector2f(0, kRows * kRowHeight * 0.5f - (float(i) + 0.5f) * kRowHeight));
        }
        view.content = ScriptOf<api::RectTransform>(content->GetTransform());
        view.scroll = AddScript<api::ScrollRect>(*root);
        view.scroll->set_content(view.content);
        view.scroll->set_horizontal(false);
        view.scroll->LateUpdate(); // the first frame brings the layout up to date
        return view;
    }();
    return s_View;
}

void BM_ScrollFrameWithInertia(benchmark::State& state)
{
    EnsureEngine();
    View& view = TheView();
    float sign = 1;
    for (auto _ : state)
    {
        view.scroll->set_velocity(api::Vector2(0, kSpeed * sign));
        view.scroll->LateUpdate();
        sign = -sign;
    }
    benchmark::DoNotOptimize(view.content->get_anchoredPosition());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollFrameWithInertia)->Unit(benchmark::kMicrosecond);

// The same step, decayed the same way, set on the content directly.
void BM_ScrollMoveContentDirectly(benchmark::State& state)
{
    EnsureEngine();
    View& view = TheView();
    const float dt = 1.0f / 60.0f;
    float sign = 1;
    for (auto _ : state)
    {
        const float speed = kSpeed * sign * std::pow(0.135f, dt);
        const api::Vector2 at = view.content->get_anchoredPosition();
        view.content->set_anchoredPosition(api::Vector2(at.x, at.y + speed * dt));
        sign = -sign;
    }
    benchmark::DoNotOptimize(view.content->get_anchoredPosition());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollMoveContentDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
