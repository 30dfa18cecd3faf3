// FindBestInDirection over 500 active selectables beside a plain loop that
// scores the same rects through the engine's transforms; a slider drag
// frame (event, value, fill and handle) beside setting the fill's two
// anchors directly.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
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

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Controls/Slider.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
namespace api = OrvexEngine;

using uiobjects::AddScript;
using uiobjects::NewRect;
using uibench::EnsureEngine;

// Counts the start control too, so the grid loop begins at 1 and adds 499 others, and both scoring
// benchmarks report 500 items for each iteration.
constexpr int kSelectables = 500;

// The start control is kept apart from the rects it is compared with, so the plain loop never
// scores the start against itself.
struct Grid
{
    api::Selectable* from = nullptr;
    std::vector<RectTransform*> rects; // the others, in enabling order
};

// 500 small selectables in rows of 25 to the right of a start control.
Grid& TheGrid()
{
    // Built on the first call and kept for the whole program, so both scoring benchmarks measure
    // the same objects. The engine must be up before that first call, because the initializer
    // creates game objects.
    static Grid s_Grid = []
    {
        Grid grid;
        GameObject* canvas = NewRect(nullptr, 800, 600);
        AddComponentToGameObject(*canvas, Canvas::kClassID);
        GameObject* start = NewRect(canvas, 20, 20);
        start->GetTransform()->SetPosition(Vector3f(10, 300, 0));
        grid.from = AddScript<api::Selectable>(*start);
        for (int i = 1; i < kSelectables; ++i)
        {
            GameObject* cell = NewRect(canvas, 20, 20);
            // Cell i sits at column i % 25 and row i / 25. Cell 1 lands at (70, 10), cell 25 at
            // (40, 39) and cell 499 at (760, 561), so the smallest x is 40 against the start
            // control's 10.
            cell->GetTransform()->SetPosition(Vector3f(float(40 + (i % 25) * 30), float(10 + (i / 25) * 29), 0));
            AddScript<api::Selectable>(*cell);
            grid.rects.push_back(static_cast<RectTransform*>(cell->GetTransform()));
        }
        return grid;
    }();
    return s_Grid;
}

void BM_FindBestInDirection(benchmark::State& state)
{
    // The engine comes before the grid, and both before the timed loop, so setup cost stays out of
    // the measurement.
    EnsureEngine();
    Grid& grid = TheGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.from->FindBestInDirection(api::Vector3(1, 0, 0)));
    state.SetItemsProcessed(state.iterations() * kSelectables);
}
BENCHMARK(BM_FindBestInDirection)->Unit(benchmark::kMicrosecond);

// The reference: the same start point and scores, straight over the
// engine's rect transforms.
void BM_PlainDirectionScores(benchmark::State& state)
{
    EnsureEngine();
    Grid& grid = TheGrid();
    // Goes from the script object back to the native one: the script game object's cached pointer
    // is the engine's GameObject, whose transform is a RectTransform because NewRect made it.
    auto* own = static_cast<RectTransform*>(
        static_cast<GameObject*>(ScriptingObjectGetCachedPtr(ToScripting(grid.from->get_gameObject())))->GetTransform());
    for (auto _ : state)
    {
        const Rectf r = own->GetRect();
        // The search starts at the middle of the right edge, the side that faces the direction (1,
        // 0, 0). A 20 x 20 rect with its corner at (-10, -10) gives the local point (10, 0), which
        // is then taken to world space.
        const Vector3f pos = own->TransformPoint(Vector3f(r.x + r.width, r.y + r.height * 0.5f, 0));
        // Starting at minus infinity lets the first candidate that lies to the right win, however
        // small its score.
        float best = -std::numeric_limits<float>::infinity();
        RectTransform* pick = nullptr;
        for (RectTransform* rect : grid.rects)
        {
            const Rectf other = rect->GetRect();
            const Vector3f centre =
                rect->TransformPoint(Vector3f(other.x + other.width * 0.5f, other.y + other.height * 0.5f, 0));
            const Vector3f v = centre - pos;
            // The dot product with (1, 0, 0) is just the x component. Skipping zero and negative
            // values also means the division below never sees a zero length.
            const float dot = v.x;
            if (dot <= 0)
                continue;
            // Dividing by the squared distance favours targets that are both near and in line: an
            // offset of (30, 0) scores 30 / 900 = 0.033, while (60, 0) and (30, 30) both score
            // 0.017.
            const float score = dot / (v.x * v.x + v.y * v.y + v.z * v.z);
            // The strict comparison keeps the earlier rect when two scores are equal.
            if (score > best)
            {
                best = score;
                pick = rect;
            }
        }
        benchmark::DoNotOptimize(pick);
    }
    state.SetItemsProcessed(state.iterations() * kSelectables);
}
BENCHMARK(BM_PlainDirectionScores)->Unit(benchmark::kMicrosecond);

struct SliderScene
{
    api::Slider* slider = nullptr;
    api::RectTransform* fill = nullptr;
    api::PointerEventRecord* pointer = nullptr;
};

SliderScene& TheSlider()
{
    // One slider serves both fill benchmarks, so what one leaves in the fill's anchors is still
    // there when the other starts.
    static SliderScene s_Scene = []
    {
        SliderScene scene;
        GameObject* canvas = NewRect(nullptr, 800, 600);
        AddComponentToGameObject(*canvas, Canvas::kClassID);
        GameObject* root = NewRect(canvas, 200, 20);
        scene.slider = AddScript<api::Slider>(*root);
        // Fill and handle each get their own 200 x 20 area under the root. The fill has no size of
        // its own, so its extent comes from its anchors within that area.
        GameObject* fill = NewRect(NewRect(root, 200, 20), 0, 0);
        GameObject* handle = NewRect(NewRect(root, 200, 20), 20, 0);
        // Fetches or creates the script wrapper of a native transform, since the slider's setters
        // take script objects.
        auto scriptRect = [](GameObject* object)
        { return reinterpret_cast<api::RectTransform*>(ToZelkor(GetOrCreateScriptObjectOf(object->GetTransform()))); };
        scene.fill = scriptRect(fill);
        scene.slider->set_fillRect(scene.fill);
        scene.slider->set_handleRect(scriptRect(handle));
        scene.pointer = zelkor::New<api::PointerEventRecord>(nullptr);
        scene.pointer->button = api::PointerButton::Left;
        return scene;
    }();
    return s_Scene;
}

void BM_SliderDragFrame(benchmark::State& state)
{
    EnsureEngine();
    SliderScene& scene = TheSlider();
    // Taken once, as the slider itself stays put during the drag; the pointer positions below are
    // offsets from this point.
    api::Vector3 centre = scene.slider->get_transform()->TransformPoint(api::Vector3(0, 0, 0));
    int step = 0;
    for (auto _ : state)
    {
        // The pointer sweeps from 90 left of the centre to 89 right of it in steps of one, then
        // jumps back at step 180. Consecutive frames thus differ in position, and no frame repeats
        // the one before it.
        scene.pointer->screenPosition = api::Vector2(centre.x - 90 + float(step++ % 180), centre.y);
        scene.slider->HandleDrag(scene.pointer);
    }
    benchmark::DoNotOptimize(scene.slider->get_value());
}
BENCHMARK(BM_SliderDragFrame)->Unit(benchmark::kMicrosecond);

// The reference: the fill's two anchors set straight from the pointer's x.
void BM_SetFillAnchorsDirectly(benchmark::State& state)
{
    EnsureEngine();
    SliderScene& scene = TheSlider();
    int step = 0;
    for (auto _ : state)
    {
        // Runs through the same 180 steps as the drag: step 90 gives 0.5, step 179 gives 0.994,
        // and step 180 starts again at 0.
        const float t = float(step++ % 180) / 180.0f;
        scene.fill->set_anchorMin(api::Vector2(0, 0));
        scene.fill->set_anchorMax(api::Vector2(t, 1));
    }
}
BENCHMARK(BM_SetFillAnchorsDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
