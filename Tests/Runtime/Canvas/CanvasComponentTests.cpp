// The canvas components over real game objects: renderer dirty marking and
// synchronisation, group alpha, canvas placement and ordering, and the
// manager's list and culling.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Canvas/RectTransformUtility.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <cmath>

namespace
{
using objecttest::AddComponent;

// Neither SetUp nor TearDown calls the CanvasTest version, so this fixture repeats the steps it
// needs with more classes. The inherited materialB stays null here, and the inherited batch data
// goes unused: every canvas in these tests has its own.
class CanvasComponentTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        // The device is installed before any canvas can ask for buffers, and TearDown removes it
        // last, after the objects and the pools.
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Mesh>(), ClassOf<Camera>(&Camera::InitializeClass),
                            ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
                            ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                            ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
        InitializeIntermediateRendererPools();
        // A mesh stands in for the material, since the tests pass on nothing but its instance ID.
        materialA = Mesh::CreateMeshFromCode();
        quad = MakeQuads(1);
    }
    void TearDown() override
    {
        // The culling test leaves renderers queued for the frame, so they are dropped before the
        // canvases and the pools go.
        ClearAllOneFrameRenderers();
        // Disabled while their hierarchies stand: the object model's
        // tear-down destroys transforms one by one.
        dynamic_array<Object*, alignof(Object*)> canvases;
        Object::FindObjectsOfType(kClassIDCanvas, canvases, false);
        for (Object* canvas : canvases)
            static_cast<Canvas*>(canvas)->SetEnabled(false);
        dynamic_array<Object*, alignof(Object*)> groups;
        Object::FindObjectsOfType(kClassIDCanvasGroup, groups, false);
        for (Object* group : groups)
            static_cast<CanvasGroup*>(group)->SetEnabled(false);
        TearDownObjectModel();
        CleanupIntermediateRendererPools();
        SetGfxDevice(nullptr);
    }

    // A game object with a rect transform under parent.
    GameObject* Node(const char* name, GameObject* parent = nullptr)
    {
        // The object is taken through the steps of a load by hand: reset, named, given its
        // transform, woken, activated. The parent is set last, so SetParent acts on a live object;
        // with no parent the node stays a root.
        GameObject* go = objecttest::NewObject<GameObject>();
        go->Reset();
        go->SetName(name);
        AddComponentToGameObject(*go, kClassIDRectTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        go->Activate();
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent->GetTransform());
        return go;
    }
    Canvas* MakeCanvas(GameObject* go, CanvasRenderMode mode, int order = 0)
    {
        auto* canvas = AddComponent<Canvas>(*go);
        // Mode and order are written straight to the fields while the canvas is disabled, so that
        // enabling it again lists it under its final values. If it stayed enabled, it would
        // already have been placed by its defaults.
        canvas->SetEnabled(false);
        canvas->m_RenderMode = mode;
        canvas->m_SortingOrder = int16_t(order);
        canvas->SetEnabled(true);
        return canvas;
    }
    CanvasRenderer* MakeRenderer(GameObject* go, Mesh* mesh = nullptr)
    {
        // The count has to come before the material, because an index at or beyond the count is
        // refused: with a count of 1, index 0 is the only valid one.
        auto* renderer = AddComponent<CanvasRenderer>(*go);
        renderer->SetMesh(mesh != nullptr ? mesh : quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(materialA->GetInstanceID(), 0);
        return renderer;
    }
    void Frame()
    {
        // One canvas update without any drawing. The geometry writer left on each listed canvas is
        // let go afterwards, as no draw follows that would use it.
        WillRenderCanvases();
        for (Canvas* c : GetCanvasManager().GetCanvasList())
            ForgetCanvasWriter(c->GetBatchData());
    }
    static int DrawCalls(Canvas& canvas)
    {
        // Sums over the batches, because one batch can hold several draw calls and the number of
        // batches alone would not tell.
        int calls = 0;
        for (const CanvasBatch& b : canvas.GetBatchData().batches)
            calls += b.drawCallCount;
        return calls;
    }

    // The default mesh of MakeRenderer, one unit quad of 4 vertices and 6 indices. It can be made
    // only once the object model is up.
    Mesh* quad = nullptr;
};

// A setter given the value already held leaves the dirty flags at 0, and a material index out of
// range is logged and otherwise ignored.
TEST_F(CanvasComponentTest, RepeatedSettersMarkNothingAndBadIndicesChangeNothing)
{
    GameObject* root = Node("root");
    MakeCanvas(root, kCanvasOverlayMode);
    CanvasRenderer* renderer = MakeRenderer(Node("image", root));
    // The depth is -1 until a frame has put the renderer into its canvas's list; as the first one
    // there it then gets 0.
    EXPECT_EQ(-1, renderer->GetAbsoluteDepth());
    const float rect[4] = {0, 0, 10, 10};
    renderer->EnableRectClipping(rect);
    Frame();
    EXPECT_EQ(0, renderer->GetAbsoluteDepth());
    // Fatal on failure, because the checks after it mean something only if the flags start out
    // clear.
    ASSERT_EQ(0, renderer->GetDirtyFlags());

    renderer->SetMaterial(materialA->GetInstanceID(), 0);
    renderer->EnableRectClipping(rect);
    EXPECT_EQ(0, renderer->GetDirtyFlags());

    ConsoleCapture console;
    // The renderer has one material slot, so index 1 is the first one out of range. It must
    // neither grow the count nor mark anything dirty.
    renderer->SetMaterial(12345, 1);
    EXPECT_EQ(1u, console.CountOf("Failed setting material. Index is out of bounds."));
    EXPECT_EQ(0, renderer->GetDirtyFlags());
    EXPECT_EQ(1, renderer->GetMaterialCount());
}

// The mesh has three sub-meshes throughout, while the instruction draws 2 and then 3 as the
// material count goes up. A pop instruction then draws the same mesh a second time.
TEST_F(CanvasComponentTest, SubMeshesDrawnFollowTheMaterialCountAndPopInstructionsCountTwice)
{
    Mesh* three = MakeQuads(3);
    // Quad q of MakeQuads owns vertices 4q to 4q + 3, so these are the second quad (4 to 7) and
    // the third (8 to 11), stored as sub-meshes 1 and 2. MakeQuads itself puts its indices into
    // sub-mesh 0.
    const uint16_t second[6] = {4, 5, 6, 4, 6, 7};
    const uint16_t third[6] = {8, 9, 10, 8, 10, 11};
    three->SetSubMeshCount(3, false);
    ASSERT_TRUE(three->SetIndices(second, 6, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(three->SetIndices(third, 6, 2, kPrimitiveTriangles, Mesh::kIndices16Bit));
    GameObject* root = Node("root");
    Canvas* canvas = MakeCanvas(root, kCanvasOverlayMode);
    CanvasRenderer* renderer = MakeRenderer(Node("image", root), three);
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(materialA->GetInstanceID(), 1);
    Frame();
    EXPECT_EQ(2, canvas->GetInstructions().instructions[0].subMeshCount);
    renderer->SetMaterialCount(3);
    renderer->SetMaterial(materialA->GetInstanceID(), 2);
    Frame();
    EXPECT_EQ(3, canvas->GetInstructions().instructions[0].subMeshCount);
    // Kept from before the pop is switched on, so the check below compares with the real total and
    // needs no count of the mesh's indices.
    const uint32_t single = canvas->GetInstructions().indexTotal;

    // The pop adds a second instruction to the list for the same renderer, and its indices count
    // again towards the total that sizes the index buffer.
    renderer->SetHasPopInstruction(true);
    renderer->SetPopMaterialCount(1);
    renderer->SetPopMaterial(materialA->GetInstanceID(), 0);
    Frame();
    EXPECT_EQ(2 * single, canvas->GetInstructions().indexTotal);
    EXPECT_EQ(2u, canvas->GetInstructions().instructions.size());
}

TEST_F(CanvasComponentTest, AnInactiveRendererKeepsItsChangesUnlessClearAskedOtherwise)
{
    GameObject* root = Node("root");
    Canvas* canvas = MakeCanvas(root, kCanvasOverlayMode);
    GameObject* image = Node("image", root);
    CanvasRenderer* renderer = MakeRenderer(image);
    Frame();
    // An inactive renderer is left out of synchronisation, so the colour change made next is still
    // marked dirty after a whole frame and is not lost.
    image->SetActive(false);
    const float red[4] = {1, 0, 0, 1};
    renderer->SetColour(red);
    Frame();
    EXPECT_NE(0, renderer->GetDirtyFlags() & kCanvasDirtyColour);
    // Clear lets the next frame synchronise the renderer although it is inactive: the flags drop
    // to 0, and its instruction stays in the list but has no mesh any more.
    renderer->Clear();
    Frame();
    EXPECT_EQ(0, renderer->GetDirtyFlags());
    EXPECT_EQ(nullptr, canvas->GetInstructions().instructions[0].meshData);
}

TEST_F(CanvasComponentTest, AMeshIndexOutsideItsSubMeshIsDroppedWithOneWarning)
{
    Mesh* bad = MakeQuads(2);
    // The first sub-mesh's range is its first quad; one index reaches the second.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 7};
    ASSERT_TRUE(bad->SetIndices(indices, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit | Mesh::kNoSubmeshBounds));
    SharedMeshData& shared = bad->GetSharedMeshDataForWrite();
    // The range is narrowed by hand to vertices 0 to 3. Index 7, the last corner of the second
    // quad, exists in the mesh but lies outside that range.
    shared.subMeshes[0].firstVertex = 0;
    shared.subMeshes[0].vertexCount = 4;
    GameObject* root = Node("root");
    MakeCanvas(root, kCanvasOverlayMode);
    ConsoleCapture console;
    // The capture is opened before this call, since the indices are checked while the renderer is
    // being set up. The warning carries the object's name, which is what the next line counts.
    CanvasRenderer* renderer = MakeRenderer(Node("bad image", root), bad);
    EXPECT_EQ(1u, console.CountOf("bad image"));
    EXPECT_TRUE(renderer->GetSubMeshes().empty());
}

TEST_F(CanvasComponentTest, GroupAlphaMultipliesDownTheBranch)
{
    GameObject* root = Node("root");
    MakeCanvas(root, kCanvasOverlayMode);
    GameObject* outer = Node("outer", root);
    GameObject* inner = Node("inner", outer);
    GameObject* image = Node("image", inner);
    auto* a = AddComponent<CanvasGroup>(*outer);
    auto* b = AddComponent<CanvasGroup>(*inner);
    a->SetAlpha(0.5f);
    b->SetAlpha(0.5f);
    Transform* from = image->GetTransform();
    Transform* stop = root->GetTransform();
    // The walk goes from the image up to the root and multiplies the alphas it meets: 1 * 0.5 *
    // 0.5 = 0.25.
    EXPECT_FLOAT_EQ(0.25f, GroupAlpha(from, stop, 1));
    // A group that ignores its parents still applies its own 0.5 but ends the walk there, so the
    // outer 0.5 is not multiplied in.
    b->m_IgnoreParentGroups = true;
    EXPECT_FLOAT_EQ(0.5f, GroupAlpha(from, stop, 1));
    b->m_IgnoreParentGroups = false;
    // A disabled group is passed over, which leaves the outer 0.5 alone.
    b->SetEnabled(false);
    EXPECT_FLOAT_EQ(0.5f, GroupAlpha(from, stop, 1));
    b->SetEnabled(true);
    // Only the component's own switch counts. With the group enabled on an inactive object both
    // alphas apply, and the result is 0.25 again.
    inner->SetActive(false);
    EXPECT_FLOAT_EQ(0.25f, GroupAlpha(from, stop, 1));

    // Script values are clamped; loaded ones at the consistency check.
    a->SetAlpha(1.7f);
    EXPECT_EQ(1.0f, a->GetAlpha());
    // NaN compares false with everything, so a careless clamp could let it through; here it must
    // end at 0, like the negative value.
    for (const float loaded : {-0.2f, NAN})
    {
        // Written to the field as a load would do, which bypasses the clamp in SetAlpha and leaves
        // the repair to CheckConsistency.
        a->m_Alpha = loaded;
        a->CheckConsistency();
        EXPECT_EQ(0.0f, a->GetAlpha()) << loaded;
    }
}

TEST_F(CanvasComponentTest, ReparentingAGroupTellsItsNewBranch)
{
    GameObject* root = Node("root");
    MakeCanvas(root, kCanvasOverlayMode);
    // The group starts outside any canvas, with the renderer already below it.
    GameObject* group = Node("group");
    AddComponent<CanvasGroup>(*group);
    CanvasRenderer* renderer = MakeRenderer(Node("image", group));
    // Synchronised before the move, so that the alpha flag checked at the end comes from the new
    // parent and not from the renderer's creation.
    renderer->SyncToInstructions();
    group->GetTransform()->SetParent(root->GetTransform());
    EXPECT_NE(0, renderer->GetDirtyFlags() & kCanvasDirtyAlpha);
}

TEST_F(CanvasComponentTest, CanvasSettingsAreRepaired)
{
    GameObject* root = Node("root");
    Canvas* overlay = MakeCanvas(root, kCanvasOverlayMode);
    // The setter has a floor of 0.0001, and both a negative factor and NaN land on it.
    overlay->SetScaleFactor(-5);
    EXPECT_FLOAT_EQ(0.0001f, overlay->GetScaleFactor());
    overlay->SetScaleFactor(NAN);
    EXPECT_FLOAT_EQ(0.0001f, overlay->GetScaleFactor());
    // A loaded value bypasses the setter. The consistency check has a floor of its own, 0.001,
    // which is ten times the setter's.
    overlay->m_ScaleFactor = NAN;
    overlay->CheckConsistency();
    EXPECT_FLOAT_EQ(0.001f, overlay->m_ScaleFactor);
    // An overlay canvas has no sorting layer.
    overlay->SetSortingLayerID(77);
    EXPECT_EQ(0, overlay->GetSortingLayerID());
    // A render mode outside the three draws as a world canvas.
    overlay->m_RenderMode = 9;
    EXPECT_EQ(kCanvasWorldMode, overlay->GetRenderMode());
}

TEST_F(CanvasComponentTest, ACameraCanvasWithoutItsCameraCoversTheScreen)
{
    GameObject* cameraObject = Node("camera");
    auto* camera = AddComponent<Camera>(*cameraObject);
    GameObject* root = Node("root");
    Canvas* canvas = MakeCanvas(root, kCanvasCameraMode);
    canvas->SetCamera(camera);
    EXPECT_EQ(kCanvasCameraMode, canvas->GetRenderMode());
    // GetRenderMode works out the mode in effect. Once the camera is gone it answers overlay, with
    // no setter called and no frame run in between.
    DestroyObjectHighLevel(cameraObject);
    EXPECT_EQ(kCanvasOverlayMode, canvas->GetRenderMode());
}

TEST_F(CanvasComponentTest, NestedCanvasesKeepTheirOwnRenderers)
{
    GameObject* root = Node("root");
    Canvas* outer = MakeCanvas(root, kCanvasOverlayMode);
    MakeRenderer(Node("a", root));
    // The nested object comes after "a" under the root, so its placeholder takes index 1 in the
    // outer list. The renderer "b" appears only in the nested canvas's own list.
    GameObject* nestedObject = Node("nested", root);
    Canvas* nested = MakeCanvas(nestedObject, kCanvasOverlayMode);
    MakeRenderer(Node("b", nestedObject));
    Frame();
    ASSERT_EQ(outer, nested->GetParentCanvas());
    ASSERT_EQ(1u, outer->GetChildCanvases().size());
    // The outer canvas holds its renderer and a placeholder.
    ASSERT_EQ(2u, outer->GetInstructions().instructions.size());
    EXPECT_EQ(1, outer->GetInstructions().instructions[1].isNestedCanvas);

    // Overriding sorting moves the nested canvas to the manager's list.
    nested->SetOverrideSorting(true);
    // The move happens inside the setter: both lists are right before another frame runs.
    EXPECT_TRUE(outer->GetChildCanvases().empty());
    EXPECT_EQ(2u, GetCanvasManager().GetCanvasList().size());

    // A disabled nearer canvas hides its renderers from the outer one.
    nested->SetOverrideSorting(false);
    // The placeholder goes, but the outer canvas does not take over "b". Its list shrinks to the
    // single renderer "a", which makes one draw call.
    nested->SetEnabled(false);
    Frame();
    EXPECT_EQ(1u, outer->GetInstructions().instructions.size());
    EXPECT_EQ(1, DrawCalls(*outer));
}

TEST_F(CanvasComponentTest, TheManagerListsOverlayCanvasesBySortingOrder)
{
    Canvas* five = MakeCanvas(Node("five"), kCanvasOverlayMode, 5);
    Canvas* six = MakeCanvas(Node("six"), kCanvasOverlayMode, 6);
    Canvas* another = MakeCanvas(Node("another five"), kCanvasOverlayMode, 5);
    // Equal orders keep the order in which the canvases were enabled, so the second canvas of
    // order 5 goes after the first and before 6.
    const std::vector<Canvas*> expected = {five, another, six};
    EXPECT_EQ(expected, GetCanvasManager().GetCanvasList());

    // Camera canvases are appended and move only on a re-sort.
    GameObject* cameraObject = Node("camera");
    auto* camera = AddComponent<Camera>(*cameraObject);
    // Repeats the disabled set-up of MakeCanvas, because the camera and the plane distance too
    // must be in place before the canvas is enabled.
    auto makeCameraCanvas = [&](const char* name, float distance) {
        auto* c = AddComponent<Canvas>(*Node(name));
        c->SetEnabled(false);
        c->m_RenderMode = kCanvasCameraMode;
        c->SetCamera(camera);
        c->m_PlaneDistance = distance;
        c->SetEnabled(true);
        return c;
    };
    Canvas* near = makeCameraCanvas("near", 10);
    Canvas* far = makeCameraCanvas("far", 50);
    // At the back merely because it was enabled last; a sort would put it before "near".
    EXPECT_EQ(far, GetCanvasManager().GetCanvasList().back());
    // The new order triggers the full sort. Overlay canvases come first by order (1, 5, 5), then
    // the camera canvases with the larger plane distance first, 50 before 10.
    six->SetSortingOrder(1);
    const std::vector<Canvas*> sorted = {six, five, another, far, near};
    EXPECT_EQ(sorted, GetCanvasManager().GetCanvasList());
    EXPECT_EQ(3, GetCanvasManager().IndexOf(far));
}

TEST_F(CanvasComponentTest, CullingQueuesOneRendererPerBatchWhereTheCameraDraws)
{
    GameObject* cameraObject = Node("camera");
    auto* camera = AddComponent<Camera>(*cameraObject);
    GameObject* cameraRoot = Node("camera canvas");
    Canvas* onCamera = MakeCanvas(cameraRoot, kCanvasCameraMode);
    onCamera->SetCamera(camera);
    MakeRenderer(Node("a", cameraRoot));
    GameObject* worldRoot = Node("world canvas");
    MakeCanvas(worldRoot, kCanvasWorldMode);
    MakeCanvas(Node("empty world canvas"), kCanvasWorldMode);
    MakeRenderer(Node("b", worldRoot));
    // Builds the batches that culling goes through; each canvas with a renderer gets one.
    Frame();

    CanvasManager& manager = GetCanvasManager();
    manager.CullWorldCanvases();
    // The empty world canvas adds nothing.
    EXPECT_EQ(1, manager.GetLastCullCount());
    // The count covers the latest cull alone: it reads 1 again, not 2.
    manager.CullCameraCanvases();
    EXPECT_EQ(1, manager.GetLastCullCount());
    camera->SetEnabled(false);
    manager.CullCameraCanvases();
    EXPECT_EQ(0, manager.GetLastCullCount());
    // A script render of the camera still draws it (and the world canvas).
    manager.CullCanvasesForCamera(camera);
    // One batch from the camera canvas and one from the world canvas. The disabled camera matters
    // to CullCameraCanvases but not to this call.
    EXPECT_EQ(2, manager.GetLastCullCount());
}

TEST_F(CanvasComponentTest, OverlappingQuadsOfOneMaterialDrawInOneCall)
{
    GameObject* root = Node("root");
    Canvas* canvas = MakeCanvas(root, kCanvasOverlayMode);
    MakeRenderer(Node("a", root));
    GameObject* b = Node("b", root);
    CanvasRenderer* second = MakeRenderer(b);
    // Shifted by half a unit, so the two unit quads share the square from (0.5, 0.5) to (1, 1).
    b->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    const float half[4] = {1, 1, 1, 0.5f};
    // The colour is written into the vertices, so a different alpha does not split the draw call.
    // Both quads go into one range of 2 * 4 = 8 vertices.
    second->SetColour(half);
    Frame();
    EXPECT_EQ(1, DrawCalls(*canvas));
    EXPECT_EQ(8, canvas->GetBatchData().drawCallPool[0]->range.vertexCount);

    // A group at alpha 0 empties the list.
    AddComponent<CanvasGroup>(*root)->SetAlpha(0);
    Frame();
    EXPECT_TRUE(canvas->GetBatchData().batches.empty());
}

TEST_F(CanvasComponentTest, PixelAdjustmentFollowsTheCanvasGrid)
{
    GameObject* root = Node("root");
    Canvas* canvas = MakeCanvas(root, kCanvasOverlayMode);
    canvas->SetScaleFactor(2);
    GameObject* parent = Node("parent", root);
    parent->GetTransform()->SetLocalPosition(Vector3f(10.3f, 0, 0));
    GameObject* element = Node("element", parent);
    // At scale 2 the grid step is half a unit. The parent's x of 10.3 is 20.6 pixels, which rounds
    // to 21 or 10.5 units, so the offset is 10.5 - 10.3 = 0.2.
    const Vector3f o = ParentPixelOffset(*element->GetTransform(), *canvas, 2);
    EXPECT_NEAR(0.2f, o.x, 1e-4);

    // A world canvas leaves points alone.
    Canvas* world = MakeCanvas(Node("world"), kCanvasWorldMode);
    EXPECT_EQ(Vector2f(1.3f, 2.7f), PixelAdjustPoint(Vector2f(1.3f, 2.7f), element->GetTransform(), world));

    // Without a camera an edge point is inside.
    auto* rect = static_cast<RectTransform*>(element->GetTransform());
    rect->SetSizeDelta(Vector2f(10, 10));
    const Rectf r = rect->GetRect();
    // The middle of the left edge. With a null camera the transformed x and y serve directly as
    // the screen point; half a unit further left is outside.
    const Vector3f left = rect->TransformPoint(Vector3f(r.x, r.y + r.height / 2, 0));
    EXPECT_TRUE(RectangleContainsScreenPoint(*rect, Vector2f(left.x, left.y), nullptr));
    EXPECT_FALSE(RectangleContainsScreenPoint(*rect, Vector2f(left.x - 0.5f, left.y), nullptr));
}
} // namespace
