// A frame rebuilding 500 dirty quad graphics (rebuild queue, layout request,
// vertex helper, SetMesh) beside filling the same helper and meshes
// directly; the graphic raycaster over 1,000 graphics beside testing the
// same rects in a plain loop and sorting by depth.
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

#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/GraphicRaycaster.h"
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <algorithm>
#include <vector>

namespace
{
namespace api = OrvexEngine;

using uiobjects::AddScript;
using uiobjects::NewRect;
using uibench::EnsureEngine;

// Pointers to one built canvas and its quads. The entries of graphics stand in creation order, so
// entry i is the quad that MakeScene placed at grid cell i.
struct Scene
{
    GameObject* canvas = nullptr;
    std::vector<api::Graphic*> graphics;
};

// One overlay canvas on an 800 x 600 screen with `count` small quads.
Scene MakeScene(int count)
{
    Scene scene;
    scene.canvas = NewRect(nullptr, 800, 600);
    // (400, 300) is half of 800 x 600, the middle of the screen area that the quads are laid over.
    scene.canvas->GetTransform()->SetPosition(Vector3f(400, 300, 0));
    AddComponentToGameObject(*scene.canvas, Canvas::kClassID);
    for (int i = 0; i < count; ++i)
    {
        GameObject* quad = NewRect(scene.canvas, 20, 20);
        // The quads form a grid of 40 columns with a step of 20, and the row wraps after 30. Quad
        // 41 lands in column 1, row 1, at (30, 30). With 1,000 quads the last row is 24, at y =
        // 490, so no two quads share a cell; that would start at 1,200.
        quad->GetTransform()->SetPosition(Vector3f(float(i % 40) * 20 + 10, float(i / 40 % 30) * 20 + 10, 0));
        AddComponentToGameObject(*quad, CanvasRenderer::kClassID);
        auto* graphic = AddScript<api::Graphic>(*quad);
        graphic->set_useLegacyMeshPath(false);
        scene.graphics.push_back(graphic);
    }
    // The first rebuild of the new quads happens here, once they are all in place, so the timed
    // loops do not pay for it. The canvas is updated after it, not before.
    api::Canvas::SendWillRenderCanvases();
    static_cast<Canvas*>(scene.canvas->FindComponent(Canvas::kClassID))->UpdateCanvas();
    return scene;
}

// Used both as the scene size and as the item count per iteration, so the reported rate stays
// right if the number changes.
constexpr int kDirtyQuads = 500;
constexpr int kRaycastGraphics = 1000;

void BM_RebuildDirtyQuads(benchmark::State& state)
{
    EnsureEngine();
    // The library may call a benchmark function several times while it looks for an iteration
    // count; the static keeps the scene from being built again. EnsureEngine has to come first,
    // because the initialiser creates engine objects. BM_FillQuadsDirectly has a static of its
    // own, so the two work on separate scenes.
    static Scene s_Scene = MakeScene(kDirtyQuads);
    for (auto _ : state)
    {
        for (api::Graphic* graphic : s_Scene.graphics)
        {
            // Marked again in each iteration, so that every flush below finds 500 quads to
            // rebuild. The cost of marking is part of the measured time.
            graphic->MarkLayoutDirty();
            graphic->MarkGeometryDirty();
        }
        api::Canvas::SendWillRenderCanvases();
    }
    state.SetItemsProcessed(state.iterations() * kDirtyQuads);
}
BENCHMARK(BM_RebuildDirtyQuads)->Unit(benchmark::kMicrosecond);

// The reference: the same quads written straight into the helper, the mesh and the renderers.
void BM_FillQuadsDirectly(benchmark::State& state)
{
    EnsureEngine();
    static Scene s_Scene = MakeScene(kDirtyQuads);
    // One helper and one mesh serve all the quads in turn, which is why each quad has to be
    // finished before the next one starts.
    api::VertexHelper* helper = api::Graphic::get_sharedVertexHelper();
    api::Mesh* mesh = api::Graphic::get_sharedMesh();
    std::vector<api::CanvasRenderer*> renderers;
    std::vector<api::Rect> rects;
    for (api::Graphic* graphic : s_Scene.graphics)
    {
        // Renderers and rects are looked up before the loop, so the reference times no component
        // queries. The stored rects stay correct as long as nothing resizes the quads.
        renderers.push_back(graphic->get_attachedCanvasRenderer());
        rects.push_back(graphic->get_attachedRectTransform()->get_rect());
    }
    const api::Color32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            const api::Rect r = rects[i];
            // Without this the earlier quads would stay in the helper, and the indices 0 to 3
            // below would still name the first quad's corners.
            helper->Clear();
            // The corners run from (x, y) up, across and down again. A rect of x = -10, y = -10
            // and size 20 x 20 gives (-10, -10), (-10, 10), (10, 10), (10, -10).
            helper->AppendVertex(api::Vector3(r.x, r.y, 0), white, api::Vector2(0, 0));
            helper->AppendVertex(api::Vector3(r.x, r.y + r.height, 0), white, api::Vector2(0, 1));
            helper->AppendVertex(api::Vector3(r.x + r.width, r.y + r.height, 0), white, api::Vector2(1, 1));
            helper->AppendVertex(api::Vector3(r.x + r.width, r.y, 0), white, api::Vector2(1, 0));
            // The two triangles share the diagonal from corner 0 to corner 2 and turn the same way
            // round.
            helper->AppendTriangle(0, 1, 2);
            helper->AppendTriangle(2, 3, 0);
            helper->WriteToMesh(mesh);
            // Handed over before the next pass of the loop writes another quad into the same mesh.
            renderers[i]->SetMesh(mesh);
        }
    }
    state.SetItemsProcessed(state.iterations() * kDirtyQuads);
}
BENCHMARK(BM_FillQuadsDirectly)->Unit(benchmark::kMicrosecond);

// Both raycast benchmarks take their graphics from this one scene, so they test the same rects and
// depths. The raycaster is added after MakeScene has done its first rebuild and canvas update.
Scene& RaycastScene()
{
    static Scene s_Scene = [] {
        Scene scene = MakeScene(kRaycastGraphics);
        AddScript<api::GraphicRaycaster>(*scene.canvas);
        return scene;
    }();
    return s_Scene;
}

void BM_GraphicRaycastPass(benchmark::State& state)
{
    EnsureEngine();
    Scene& scene = RaycastScene();
    // The cast is not checked. It relies on the raycaster being the behaviour that FindComponent
    // returns for the canvas object, so another script added there could break it.
    auto* raycaster = reinterpret_cast<api::GraphicRaycaster*>(
        ToZelkor(GetOrCreateScriptObject(scene.canvas->FindComponent(ZelkorBehaviour::kClassID))));
    // The record and the hit list are made once and reused, which keeps their allocation out of
    // the loop.
    auto* record = zelkor::New<api::PointerEventRecord>(nullptr);
    auto* hits = api::UIRaycastHitList::New();
    int32_t x = 0;
    for (auto _ : state)
    {
        // The pointer sweeps x from 0 to 799 and then starts over, at a fixed y of 300. As columns
        // are 20 apart, it moves on to another column about every 20 iterations.
        record->screenPosition = api::Vector2(float(x++ % 800), 300);
        hits->Clear();
        raycaster->RaycastPass(record, hits);
        benchmark::DoNotOptimize(hits->Count());
    }
    state.SetItemsProcessed(state.iterations() * kRaycastGraphics);
}
BENCHMARK(BM_GraphicRaycastPass)->Unit(benchmark::kMicrosecond);

// The reference: the same rect tests in a plain loop, then a sort by depth.
void BM_PlainRectTestsAndDepthSort(benchmark::State& state)
{
    EnsureEngine();
    Scene& scene = RaycastScene();
    struct Entry
    {
        api::RectTransform* rect;
        int32_t depth;
    };
    std::vector<Entry> entries;
    // Depths are copied once here, so they hold only while the scene's draw order stays as it is.
    for (api::Graphic* graphic : scene.graphics)
        entries.push_back({graphic->get_attachedRectTransform(), graphic->get_drawDepth()});
    std::vector<Entry> found;
    int32_t x = 0;
    for (auto _ : state)
    {
        const api::Vector2 point(float(x++ % 800), 300);
        // clear keeps the vector's capacity, so once it has grown to the largest result the loop
        // stops allocating.
        found.clear();
        // A depth of -1 rules the graphic out before the costlier rect test is reached.
        for (const Entry& entry : entries)
            if (entry.depth != -1 && api::RectTransformUtility::RectangleContainsScreenPoint(entry.rect, point, nullptr))
                found.push_back(entry);
        // Greatest depth first: 3, 7, 5 becomes 7, 5, 3. Entries of equal depth may come out in
        // any order.
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
        benchmark::DoNotOptimize(found.size());
    }
    // Items are graphics tested, not graphics hit, the same measure as in BM_GraphicRaycastPass.
    state.SetItemsProcessed(state.iterations() * kRaycastGraphics);
}
BENCHMARK(BM_PlainRectTestsAndDepthSort)->Unit(benchmark::kMicrosecond);

} // namespace
