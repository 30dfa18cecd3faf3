/*
 * Tests the renderer scene and the camera cull that reads it. Renderers wait as pending
 * registrations until they are processed, directly or by a cull; the scene then keeps them in
 * dense arrays indexed by handle, where a removal moves the last node into the gap. A cull builds
 * visible lists, runs the after-cull listeners, sends visibility events and fills one record per
 * visible node. The tests edit the scene between and during these steps, and compare work on job
 * threads with the calling thread. Callbacks are plain functions, so many of them share state with
 * their test through file-level variables that must be reset.
 */
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/RenderLoops/CullingGroup.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Meshes/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

using namespace cameratest;

namespace
{
// Builds on the mesh fixture, whose null-device member and TearDown it uses, and adds the camera
// classes, the render manager and the scene. The renderers share one quad mesh, so a test sets
// them apart by position, layer or LOD group.
class RendererSceneTest : public MeshTest
{
protected:
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        // Set before the object model and the mesh, which need a device to create their graphics
        // data.
        SetGfxDevice(&device);
        std::vector<ExtraClass> classes = CameraTestClasses();
        classes.push_back(ClassOf<Mesh>());
        classes.push_back(ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass));
        classes.push_back(ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass));
        classes.push_back(ClassOf<MeshFilter>(&MeshFilter::InitializeClass));
        BringUpObjectModel(classes);
        InitializeRenderManager();
        // Installed after the render manager and removed before it in TearDown.
        InstallRendererScene();
        mesh = MakeQuadMesh();
    }
    void TearDown() override
    {
        // Registrations still waiting are worked off first, so none is left over to reach a scene
        // that has been uninstalled.
        Renderer::ProcessPendingSceneRegistrations(true);
        UninstallRendererScene();
        CleanupRenderManager();
        MeshTest::TearDown();
        SetScreenViewSize(640, 480);
    }
    MeshRenderer* MakeRenderer(const char* name, const Vector3f& position)
    {
        // The null pointer ends the variable list of component names and must stay the last
        // argument.
        GameObject* gameObject =
            CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject->GetTransform()->SetPosition(position);
        static_cast<MeshFilter*>(gameObject->FindComponent(kClassIDMeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
        auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponent(kClassIDMeshRenderer));
        // The counters belong to the fixture, which outlives TearDown, so events sent while the
        // objects are being destroyed still have a live map to write to.
        Object::AddEvent(renderer, &CountVisibility, &visibilityEvents);
        return renderer;
    }
    // Event 0: became visible; 1: became invisible.
    static void CountVisibility(void* userData, Object* object, int eventCode)
    {
        (*static_cast<std::map<std::pair<int, int>, int>*>(userData))[{object->GetInstanceID(), eventCode}]++;
    }
    // A pair that was never counted is created with 0 by the map, so asking for an event that did
    // not happen is fine.
    int Events(Renderer* renderer, int code) { return visibilityEvents[{renderer->GetInstanceID(), code}]; }
    // A camera at the origin looking down +z (the default placement).
    Camera* MakeCamera(const char* name)
    {
        GameObject* gameObject = objecttest::NewGameObject(name, false);
        auto* camera = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
        // The camera component is added before the object is activated, so it comes alive
        // complete.
        gameObject->Activate();
        return camera;
    }
    // Counts records that still have a renderer. A renderer destroyed during the cull leaves a
    // record with a null one, so this can be less than the number of records.
    static int CountVisible(const CameraCullOutput& results)
    {
        int count = 0;
        for (const VisibleNode& node : results.nodes)
            count += node.renderer != nullptr ? 1 : 0;
        return count;
    }

    Mesh* mesh = nullptr;
    std::map<std::pair<int, int>, int> visibilityEvents;
};

// A handle is an index into dense arrays, so it is valid only until the next removal: afterwards
// the node that was last may have another one.
TEST_F(RendererSceneTest, RemovalsMoveTheLastNodeAndBadHandlesAreReported)
{
    RendererScene& scene = GetRendererScene();
    MakeRenderer("A", Vector3f(0, 0, 5));
    MakeRenderer("B", Vector3f(1, 0, 5));
    MakeRenderer("C", Vector3f(2, 0, 5));
    Renderer::ProcessPendingSceneRegistrations(true);
    ASSERT_EQ(scene.GetNodeCount(), 3);
    // Looks renderers up by handle, so the test does not rely on A, B and C being stored in the
    // order they were made.
    auto rendererAt = [&scene](int handle) { return static_cast<Renderer*>(scene.GetNodes()[handle].renderer); };
    for (int handle = 0; handle < 3; ++handle)
    {
        EXPECT_EQ(rendererAt(handle)->GetSceneHandle(), handle);
        EXPECT_EQ(scene.GetBounds()[handle].m_Center,
                  rendererAt(handle)->GetGameObjectPtr()->GetTransform()->GetPosition());
    }
    Renderer* first = rendererAt(0);
    Renderer* middle = rendererAt(1);
    Renderer* last = rendererAt(2);

    // The last node: nothing moves.
    last->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 2);
    EXPECT_EQ(middle->GetSceneHandle(), 1);
    EXPECT_EQ(rendererAt(1), middle);

    // The first: the last node moves into its slot with its bounds.
    first->SetEnabled(false);
    ASSERT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(middle->GetSceneHandle(), 0);
    EXPECT_EQ(scene.GetBounds()[0].m_Center, middle->GetGameObjectPtr()->GetTransform()->GetPosition());

    // With one node left, 0 is the only good handle: -1 is below the range, 1 is just past it and
    // 99 far past it. Each is reported once and removes nothing.
    for (int bad : {-1, 1, 99})
    {
        ConsoleCapture console;
        EXPECT_EQ(scene.RemoveRendererAt(bad), nullptr);
        EXPECT_EQ(console.CountOf("Invalid SceneHandle"), 1u) << bad;
    }
    EXPECT_EQ(scene.GetNodeCount(), 1);
}

// The culling pass reads each node's compact copy: after every kind of
// edit it must say what the node and its box say.
TEST_F(RendererSceneTest, EachNodesCullingCopyFollowsItsNodeThroughEdits)
{
    RendererScene& scene = GetRendererScene();
    MeshRenderer* a = MakeRenderer("A", Vector3f(0, 0, 5));
    MeshRenderer* b = MakeRenderer("B", Vector3f(1, 0, 5));
    MeshRenderer* c = MakeRenderer("C", Vector3f(2, 0, 5));
    MeshRenderer* d = MakeRenderer("D", Vector3f(3, 0, 5));
    Renderer::ProcessPendingSceneRegistrations(true);
    // Builds the copy afresh from the node and its bounds and compares it with the stored one
    // field by field. The step name is printed with a failure, as one check serves several edits.
    auto expectInStep = [&scene](const char* step)
    {
        for (int i = 0; i < scene.GetNodeCount(); ++i)
        {
            const SceneCullNode expected = MakeSceneCullNode(scene.GetNodes()[i], scene.GetBounds()[i]);
            const SceneCullNode& copy = scene.GetCullNodes()[i];
            EXPECT_EQ(copy.bounds.m_Center, expected.bounds.m_Center) << step << " node " << i;
            EXPECT_EQ(copy.bounds.m_Extent, expected.bounds.m_Extent) << step << " node " << i;
            EXPECT_EQ(copy.lodMask, expected.lodMask) << step << " node " << i;
            EXPECT_EQ(copy.lodGroupIndex, expected.lodGroupIndex) << step << " node " << i;
            EXPECT_EQ(copy.layer, expected.layer) << step << " node " << i;
            EXPECT_EQ(copy.drawable, expected.drawable) << step << " node " << i;
        }
    };
    expectInStep("added");
    scene.SetNodeLayer(b->GetSceneHandle(), 7);
    scene.SetNodeLayer(c->GetSceneHandle(), 40); // outside the culling layers: layer 0
    expectInStep("layers");
    scene.SetNodeLOD(a->GetSceneHandle(), 3, 1, 0x6);
    expectInStep("LOD");
    d->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(9, 1, 12));
    // Moving the transform alone does not bring the stored bounds up to date. This call does, and
    // it has to refresh the compact copy in the same step.
    scene.UpdateDirtyBounds();
    EXPECT_EQ(scene.GetCullNodes()[d->GetSceneHandle()].bounds.m_Center, Vector3f(9, 1, 12));
    expectInStep("moved");
    scene.SetModificationLock(true);
    b->SetEnabled(false);
    // Under the lock the node keeps its slot and its handle, so the handle can still be used here.
    // Clearing the drawable flag is what hides the node until the removal is applied.
    EXPECT_EQ(scene.GetCullNodes()[b->GetSceneHandle()].drawable, 0);
    expectInStep("removal pending");
    scene.SetModificationLock(false);
    scene.ApplyPendingRemovals();
    expectInStep("removal applied");
    a->SetEnabled(false); // the last node moves into its slot
    ASSERT_EQ(scene.GetNodeCount(), 2);
    expectInStep("moved into a freed slot");
}

// What an after-cull listener does to the scene before the records are
// filled; the scene is not locked yet.
std::vector<Renderer*> s_DisableAfterCull;
// A null pointer means that nothing is moved. Tests set it before they register the listener and
// clear it afterwards, or a later test would move a transform that no longer exists.
Transform* s_MoveAfterCull = nullptr;
void EditSceneAfterCull(CameraCullOutput*)
{
    for (Renderer* renderer : s_DisableAfterCull)
        renderer->SetEnabled(false);
    if (s_MoveAfterCull != nullptr)
        s_MoveAfterCull->SetPosition(Vector3f(3, 0, 30));
}

TEST_F(RendererSceneTest, RecordsFollowTheirRenderersThroughSceneEdits)
{
    Camera* camera = MakeCamera("viewer");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 6; ++i)
        renderers.push_back(MakeRenderer("box", Vector3f(float(i) - 3.0f, 0, 10.0f + float(i))));
    // Runs one frame and returns the renderer and box centre of each record in order. Blank
    // records are kept as null entries, so positions in the results of two culls can be compared.
    auto cull = [camera]()
    {
        GetRendererScene().BeginFrameVisibility();
        CameraCullOutput results;
        camera->Cull(results);
        std::vector<std::pair<BaseRenderer*, Vector3f>> seen;
        for (const VisibleNode& node : results.nodes)
        {
            seen.emplace_back(node.renderer, node.worldAABB.m_Center);
            if (node.renderer == nullptr)
                continue;
            // Each record holds its own renderer's refreshed placement.
            const BaseRenderer& renderer = *node.renderer;
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(node.worldMatrix[i], renderer.m_WorldMatrix[i]) << i;
            EXPECT_EQ(node.worldAABB.m_Center, renderer.m_WorldAABB.m_Center);
            EXPECT_EQ(node.worldAABB.m_Extent, renderer.m_WorldAABB.m_Extent);
            EXPECT_EQ(node.localAABB.m_Extent, renderer.m_LocalAABB.m_Extent);
            EXPECT_EQ(node.transformType, renderer.m_TransformType);
            // The shared quad is centred on its origin, so the z translation of the matrix and the
            // z of the box centre must agree. A mismatch means that one of them is stale.
            EXPECT_EQ(node.worldMatrix.Get(2, 3), node.worldAABB.m_Center.z);
        }
        return seen;
    };
    ASSERT_EQ(cull().size(), 6u);

    // Between culls: a removal moves the last node into the first slot, a
    // renderer moves and one is added.
    renderers[0]->SetEnabled(false);
    renderers[2]->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(0, 2, 20));
    renderers.push_back(MakeRenderer("late", Vector3f(0, 0, 25)));
    const auto between = cull();
    ASSERT_EQ(between.size(), 6u);
    auto centerOf = [](const std::vector<std::pair<BaseRenderer*, Vector3f>>& seen, Renderer* renderer)
    {
        for (const auto& [source, center] : seen)
            if (source == static_cast<BaseRenderer*>(renderer))
                return center;
        // Stands for "not in the list". No renderer of this test is ever placed there, so it
        // cannot be mistaken for a real centre.
        return Vector3f(-1, -1, -1);
    };
    EXPECT_EQ(centerOf(between, renderers[0]), Vector3f(-1, -1, -1));
    EXPECT_EQ(centerOf(between, renderers[2]), Vector3f(0, 2, 20));
    EXPECT_EQ(centerOf(between, renderers[5]), Vector3f(2, 0, 15));
    EXPECT_EQ(centerOf(between, renderers[6]), Vector3f(0, 0, 25));

    // While the camera culls: a listener only moves a renderer, after the
    // records whose copies were current were already written.
    s_MoveAfterCull = renderers[4]->GetGameObjectPtr()->GetTransform();
    EngineCallbackLists::Get().afterCull.Register(&EditSceneAfterCull);
    // The visible list is fixed before the listener runs, so the order matches the cull before.
    // Only the moved renderer's record differs: it must show (3, 0, 30) and not the place where it
    // was culled.
    const auto moved = cull();
    EngineCallbackLists::Get().afterCull.Unregister(&EditSceneAfterCull);
    s_MoveAfterCull = nullptr;
    ASSERT_EQ(moved.size(), 6u);
    for (std::size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i].first, between[i].first) << i;
    EXPECT_EQ(centerOf(moved, renderers[4]), Vector3f(3, 0, 30));
    EXPECT_EQ(centerOf(moved, renderers[5]), Vector3f(2, 0, 15));
    // Puts the renderer back, so the listener below acts on the layout of the earlier cull.
    renderers[4]->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(1, 0, 14));
    ASSERT_EQ(cull().size(), 6u);

    // While the camera culls: a listener removes two renderers (moving
    // other nodes into their slots) and moves a third.
    s_DisableAfterCull = {renderers[5], renderers[1]};
    s_MoveAfterCull = renderers[3]->GetGameObjectPtr()->GetTransform();
    EngineCallbackLists::Get().afterCull.Register(&EditSceneAfterCull);
    const auto during = cull();
    EngineCallbackLists::Get().afterCull.Unregister(&EditSceneAfterCull);
    s_DisableAfterCull.clear();
    s_MoveAfterCull = nullptr;
    // Both disabled renderers still have their records: they were visible when the lists were made
    // and the objects are alive. The scene itself is already down to four nodes, which the next
    // cull then returns.
    ASSERT_EQ(during.size(), 6u);
    for (std::size_t i = 0; i < during.size(); ++i)
        EXPECT_EQ(during[i].first, between[i].first) << i;
    EXPECT_EQ(centerOf(during, renderers[3]), Vector3f(3, 0, 30));
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 4);
    EXPECT_EQ(cull().size(), 4u);
}

TEST_F(RendererSceneTest, UnderTheLockAddsAreRefusedAndRemovalsWait)
{
    RendererScene& scene = GetRendererScene();
    // The renderers are registered before the lock is taken, since adding under the lock fails.
    MeshRenderer* a = MakeRenderer("A", Vector3f(0, 0, -5));
    MeshRenderer* b = MakeRenderer("B", Vector3f(1, 0, -5));
    MeshRenderer* c = MakeRenderer("C", Vector3f(2, 0, -5));
    Renderer::ProcessPendingSceneRegistrations(true);

    scene.SetModificationLock(true);
    // The return value -1 means refused. Callers must check it, because it is not a usable handle.
    EXPECT_EQ(scene.AddRenderer(*a), -1);
    // Read before the renderer is disabled, so the check below looks at its slot without relying
    // on the handle it keeps afterwards.
    const int aHandle = a->GetSceneHandle();
    a->SetEnabled(false);
    c->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 3);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 2);
    CullingParameters everything;
    // Visible from nowhere even with default parameters: a node waiting for removal must not be
    // drawn although it still takes up a slot.
    EXPECT_EQ(IsNodeVisible(scene.GetNodes()[aHandle], everything), 0);
    // Still locked: nothing applied.
    scene.ApplyPendingRemovals();
    EXPECT_EQ(scene.GetNodeCount(), 3);
    scene.SetModificationLock(false);
    // Two removals are applied together, and the moves they cause must not upset each other: b
    // ends in slot 0 wherever it started.
    scene.ApplyPendingRemovals();
    ASSERT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(scene.GetNodes()[0].renderer, static_cast<BaseRenderer*>(b));
    EXPECT_EQ(b->GetSceneHandle(), 0);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 0);
}

TEST_F(RendererSceneTest, ARegisteredNodeTakesTheLayerItsGameObjectHasNow)
{
    // Registering reads the renderer's copy of the layer: a layer set while
    // the renderer was out of the scene, with its bounds clean, must reach it.
    MeshRenderer* renderer = MakeRenderer("moved between layers", Vector3f(0, 0, 10));
    RendererScene& scene = GetRendererScene();
    Renderer::ProcessPendingSceneRegistrations(true);
    ASSERT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(scene.GetNodes()[0].layer, 0);
    scene.Clear();
    AABB bounds;
    // Asking for the world box brings the renderer's cached placement up to date. From here on
    // nothing is dirty, so no later refresh can carry the layer across by chance; the assertion in
    // the loop guards that condition.
    renderer->GetWorldAABB(bounds);
    // 31 is the highest of 32 layers, and going back to 0 shows that an old layer does not stick.
    for (int layer : {7, 31, 0})
    {
        renderer->GetGameObjectPtr()->SetLayer(layer);
        ASSERT_FALSE(renderer->m_TransformDirty || renderer->m_BoundsDirty);
        const int handle = scene.AddRenderer(*renderer);
        // The test adds the renderer directly and so stores the returned handle itself.
        renderer->SetSceneHandle(handle);
        EXPECT_EQ(scene.GetNodes()[std::size_t(handle)].layer, layer);
        scene.Clear();
    }
}

// More nodes than one word of visibility bytes, with a tail: each byte
// keeps only "seen now" as "seen before", whatever its neighbours hold.
TEST_F(RendererSceneTest, FrameStartAgesEveryVisibilityByteOnItsOwn)
{
    Camera* camera = MakeCamera("camera");
    std::vector<MeshRenderer*> renderers;
    // Positions with i % 3 == 1 lie behind the camera, so unseen bytes sit between seen ones. With
    // eight bytes to a word, 19 nodes make two full words and a tail of three.
    for (int i = 0; i < 19; ++i)
        renderers.push_back(MakeRenderer("box", Vector3f(float(i % 5) - 2.0f, 0, i % 3 == 1 ? -10.0f : 10.0f)));
    RendererScene& scene = GetRendererScene();
    scene.BeginFrameVisibility();
    {
        CameraCullOutput results;
        camera->Cull(results);
    }
    ASSERT_EQ(scene.GetNodeCount(), 19);
    // Translates the creation index into the scene handle, because the visibility bytes are
    // indexed by handle.
    auto seen = [&](int node) { return renderers[std::size_t(node)]->GetSceneHandle(); };
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(scene.GetVisibility()[seen(i)], i % 3 == 1 ? 0 : kSceneVisibleNow | kSceneBecameVisibleSent) << i;
    // The "seen now" mark becomes "seen before" and the sent mark is dropped. A node not seen
    // again by the next frame start goes to 0, and that is when its "became invisible" event is
    // sent.
    scene.BeginFrameVisibility();
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(scene.GetVisibility()[seen(i)], i % 3 == 1 ? 0 : kSceneVisibleBefore) << i;
    scene.BeginFrameVisibility();
    for (int i = 0; i < 19; ++i)
    {
        EXPECT_EQ(scene.GetVisibility()[seen(i)], 0) << i;
        EXPECT_EQ(Events(renderers[std::size_t(i)], 1), i % 3 == 1 ? 0 : 1) << i;
    }
}

TEST_F(RendererSceneTest, CullingFindsWhatTheCameraSeesAndTwoCamerasGiveOneBecameVisible)
{
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    MeshRenderer* ahead = MakeRenderer("ahead", Vector3f(0, 0, 10));
    MeshRenderer* behind = MakeRenderer("behind", Vector3f(0, 0, -10));
    MeshRenderer* otherLayer = MakeRenderer("other layer", Vector3f(0, 0, 10));
    otherLayer->GetGameObjectPtr()->SetLayer(5);
    // Clears only bit 5, so the first camera misses the renderer on layer 5 while the second, with
    // its default mask, sees it.
    first->SetCullingMask(~(1u << 5));

    // The renderers enter the scene at the cull's processing point.
    RendererScene& scene = GetRendererScene();
    scene.BeginFrameVisibility();
    {
        CameraCullOutput results;
        first->Cull(results);
        ASSERT_TRUE(results.isValid);
        ASSERT_EQ(results.nodes.size(), 1u);
        EXPECT_EQ(results.nodes[0].renderer, static_cast<BaseRenderer*>(ahead));
        EXPECT_EQ(results.nodes[0].worldAABB.m_Center, Vector3f(0, 0, 10));
        EXPECT_EQ(results.nodes[0].worldMatrix.Get(2, 3), 10.0f);
    }
    {
        CameraCullOutput results;
        second->Cull(results);
        EXPECT_EQ(CountVisible(results), 2);
    }
    // Both cameras saw this renderer in the same frame, yet it gets one event: the mark left by
    // the first cull stops the second from sending another.
    EXPECT_EQ(Events(ahead, 0), 1);
    EXPECT_EQ(Events(otherLayer, 0), 1);
    EXPECT_EQ(Events(behind, 0), 0);

    // Next frame nobody looks: one BecameInvisible each, in the frame after.
    scene.BeginFrameVisibility();
    // Still nothing, because a camera of this frame could yet see it. Only the next frame start
    // knows that none did, and the one after that finds the mark gone and stays silent.
    EXPECT_EQ(Events(ahead, 1), 0);
    scene.BeginFrameVisibility();
    EXPECT_EQ(Events(ahead, 1), 1);
    EXPECT_EQ(Events(otherLayer, 1), 1);
    scene.BeginFrameVisibility();
    EXPECT_EQ(Events(ahead, 1), 1);

    // A moved renderer is culled where it is now.
    behind->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(0, 0, 20));
    CameraCullOutput results;
    first->Cull(results);
    // The two are the renderer ahead and the one just moved to z = 20; the one on layer 5 is still
    // masked out for this camera.
    EXPECT_EQ(CountVisible(results), 2);
    EXPECT_EQ(Events(behind, 0), 1);
}

TEST_F(RendererSceneTest, ARendererComingIntoViewAmongSeenOnesIsSentBecameVisibleOnce)
{
    // Long runs of nodes in view, as a crowd gives; a few behind.
    Camera* camera = MakeCamera("viewer");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 60; ++i)
        renderers.push_back(MakeRenderer("crowd", Vector3f(float(i % 12) - 6.0f, 0, i < 48 ? 20.0f : -20.0f)));
    auto frame = [camera]()
    {
        GetRendererScene().BeginFrameVisibility();
        CameraCullOutput results;
        camera->Cull(results);
        return results.nodes.size();
    };
    ASSERT_EQ(frame(), 48u);
    ASSERT_EQ(frame(), 48u);
    // Number 21 sits in the middle of a run of visible nodes, so its return has to be noticed
    // although its neighbours need no event.
    Transform* returning = renderers[21]->GetGameObjectPtr()->GetTransform();
    returning->SetPosition(Vector3f(0, 0, -20));
    // It is away for just this frame. The next frame start sends "became invisible" and the cull
    // after that "became visible" again, which makes two events of the first kind and one of the
    // second; the rest of the crowd keeps one and none.
    ASSERT_EQ(frame(), 47u);
    returning->SetPosition(Vector3f(0, 0, 20));
    ASSERT_EQ(frame(), 48u);
    ASSERT_EQ(frame(), 48u);
    for (int i = 0; i < 60; ++i)
    {
        EXPECT_EQ(Events(renderers[std::size_t(i)], 0), i == 21 ? 2 : i < 48 ? 1 : 0) << i;
        EXPECT_EQ(Events(renderers[std::size_t(i)], 1), i == 21 ? 1 : 0) << i;
    }
}

TEST_F(RendererSceneTest, CullingOnWorkersGivesTheRecordsAndOrderOfTheCallingThread)
{
    // Enough renderers for several culling and record jobs; every third one
    // is outside the view.
    Camera* camera = MakeCamera("camera");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 900; ++i)
        renderers.push_back(
            MakeRenderer("box", Vector3f(float(i % 30) - 15.0f, 0, i % 3 == 2 ? -5.0f : 20.0f + i / 30)));
    auto snapshot = [camera]()
    {
        GetRendererScene().BeginFrameVisibility();
        CameraCullOutput results;
        camera->Cull(results);
        std::vector<std::pair<BaseRenderer*, Vector3f>> seen;
        for (const VisibleNode& node : results.nodes)
        {
            EXPECT_EQ(node.worldMatrix.Get(2, 3), node.worldAABB.m_Center.z);
            seen.emplace_back(node.renderer, node.worldAABB.m_Center);
        }
        return seen;
    };
    // Taken before the job queue exists, so this is the result of the calling thread. Of 900
    // renderers 300 lie behind the camera, which leaves 600.
    const auto alone = snapshot();
    ASSERT_EQ(alone.size(), 600u);
    // The processor count is overridden before the queue is created, so workers are there even on
    // a machine with few cores. Passing 0 later takes the override away.
    SetProcessorCountOverride(5);
    CreateJobQueue();
    const auto onWorkers = snapshot();
    // Moved renderers reach the workers' records too.
    for (int i = 0; i < 900; i += 3)
        renderers[std::size_t(i)]->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(0, 1, 40));
    const auto moved = snapshot();
    // The queue is removed and the override cleared before the results are compared, so a failed
    // assertion below cannot leave them to the next test.
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    EXPECT_EQ(onWorkers, alone);
    ASSERT_EQ(moved.size(), 600u);
    // Records come in the scene's order, so the creation index is looked up by renderer to tell
    // which ones were moved.
    std::map<BaseRenderer*, int> index;
    for (int i = 0; i < 900; ++i)
        index[renderers[std::size_t(i)]] = i;
    for (std::size_t i = 0; i < moved.size(); ++i)
    {
        EXPECT_EQ(moved[i].first, alone[i].first) << i;
        EXPECT_EQ(moved[i].second, index[moved[i].first] % 3 == 0 ? Vector3f(0, 1, 40) : alone[i].second) << i;
    }
}

namespace
{
// Event order as it happens: {instance ID, event code}.
void RecordEvent(void* userData, Object* object, int eventCode)
{
    static_cast<std::vector<std::pair<int, int>>*>(userData)->emplace_back(object->GetInstanceID(), eventCode);
}

// Turns the scene's visible lists around before the scene's own listener
// reads them: lists out of rising order.
void ReverseSceneLists(CameraCullOutput* results)
{
    for (int list : {int(kCullListStatic), int(kCullListDynamic)})
        std::reverse(results->visible[list].indices, results->visible[list].indices + results->visible[list].size);
}

// Points the dynamic list's last entry past every node: the lists rise
// but for one entry the marks skip, after the rest of its range is marked.
void EndDynamicListPastTheNodes(CameraCullOutput* results)
{
    IndexList& list = results->visible[kCullListDynamic];
    // 1 << 24 is far above the 1200 nodes of the test, so the entry names no node. An empty list
    // is left alone, since it has no last entry.
    if (list.size > 0)
        list.indices[list.size - 1] = 1 << 24;
}
} // namespace

TEST_F(RendererSceneTest, CollectionAndVisibilityOnWorkersSendAndListWhatTheCallingThreadDoes)
{
    Camera* camera = MakeCamera("camera");
    std::vector<MeshRenderer*> renderers;
    std::vector<std::pair<int, int>> events;
    RendererScene& scene = GetRendererScene();
    for (int i = 0; i < 1200; ++i)
    {
        renderers.push_back(
            MakeRenderer("box", Vector3f(float(i % 30) - 15.0f, 0, i % 3 == 2 ? -5.0f : 20.0f + i / 30)));
        Object::AddEvent(renderers.back(), &RecordEvent, &events);
    }
    // The flags below are set through scene handles, so the renderers must be in the scene first.
    Renderer::ProcessPendingSceneRegistrations(true);
    for (int i = 0; i < 1200; i += 7)
        scene.SetNodeWillRenderObject(renderers[std::size_t(i)]->GetSceneHandle(), true);
    // What a cull does that others can notice: the events in the order sent, the receivers of the
    // will-render call and the renderers of the records. The defaulted comparison checks all
    // three, order included.
    struct Seen
    {
        std::vector<std::pair<int, int>> events;
        std::vector<BaseRenderer*> receivers;
        std::vector<BaseRenderer*> records;
        bool operator==(const Seen&) const = default;
    };
    // Every node starts unseen (two frame starts age its marks out); the
    // second cull of a frame sends nothing new.
    auto cull = [&]()
    {
        scene.BeginFrameVisibility();
        scene.BeginFrameVisibility();
        Seen seen;
        for (int pass = 0; pass < 2; ++pass)
        {
            // Also drops the "became invisible" events that the two frame starts above may have
            // sent, so only what the cull itself sends is counted.
            events.clear();
            CameraCullOutput results;
            camera->Cull(results);
            seen.events.insert(seen.events.end(), events.begin(), events.end());
            seen.receivers.insert(seen.receivers.end(), results.willRenderReceivers.begin(),
                                  results.willRenderReceivers.end());
            for (const VisibleNode& node : results.nodes)
                seen.records.push_back(node.renderer);
        }
        return seen;
    };
    struct Case
    {
        void (*listener)(CameraCullOutput*);
        std::size_t events;
    };
    // Lists as culled, out of order, and rising with one entry past the nodes.
    for (const Case& test : {Case{nullptr, 800}, Case{&ReverseSceneLists, 800}, Case{&EndDynamicListPastTheNodes, 799}})
    {
        if (test.listener != nullptr)
        {
            EngineCallbackLists::Get().afterCull.Register(test.listener);
            // The scene is installed again after the registration, so its own listener comes
            // behind the test's and reads the changed lists.
            InstallRendererScene();
        }
        const Seen alone = cull();
        // 800 of the 1200 renderers are in view and two passes list them twice. The count holds in
        // the third case too, because an entry past the nodes still takes up a record; it only
        // loses its event, hence 799.
        ASSERT_EQ(alone.records.size(), 1600u) << test.events;
        EXPECT_EQ(alone.events.size(), test.events);
        // Every seventh renderer is flagged, 172 in all, and 57 of those lie behind the camera.
        // That leaves 115 in each pass, and the entry lost in the third case is not one of them.
        EXPECT_EQ(alone.receivers.size(), 2u * 115u) << test.events;
        SetProcessorCountOverride(5);
        CreateJobQueue();
        const Seen onWorkers = cull();
        DestroyJobQueue();
        SetProcessorCountOverride(0);
        EXPECT_TRUE(onWorkers == alone) << test.events;
        if (test.listener != nullptr)
            EngineCallbackLists::Get().afterCull.Unregister(test.listener);
    }
    // The event list is a local of this test while the renderers live until TearDown, so the
    // handlers must go before the list does.
    for (MeshRenderer* renderer : renderers)
        Object::RemoveEvent(renderer, &RecordEvent, &events);
}

TEST_F(RendererSceneTest, LayerDistancesAndInactiveCameras)
{
    Camera* camera = MakeCamera("viewer");
    MakeRenderer("near", Vector3f(0, 0, 10));
    MeshRenderer* far = MakeRenderer("far", Vector3f(0, 0, 200));
    far->GetGameObjectPtr()->SetLayer(2);
    // The array starts at zero, which means no limit of its own for a layer. Only layer 2, with
    // the far renderer at 200, is given one.
    float distances[Camera::kLayerCount] = {};
    distances[2] = 50.0f;
    camera->SetLayerCullDistances(distances);
    struct Case
    {
        bool spherical;
        float distance;
        int visible;
    };
    // A limit of 50 hides the renderer at 200 in both modes and 0 lifts the limit again. The pairs
    // run through each mode with and without it.
    for (const Case c : {Case{false, 50, 1}, Case{true, 50, 1}, Case{true, 0, 2}, Case{false, 0, 2}})
    {
        distances[2] = c.distance;
        camera->SetLayerCullDistances(distances);
        camera->SetLayerCullSpherical(c.spherical);
        CameraCullOutput results;
        camera->Cull(results);
        EXPECT_EQ(CountVisible(results), c.visible) << c.spherical << " " << c.distance;
        EXPECT_EQ(results.parameters.layerCullMode, c.spherical ? kLayerCullSpherical : kLayerCullPlanar);
    }

    // A world-to-camera matrix set by hand culls the same way.
    distances[2] = 50.0f;
    camera->SetLayerCullDistances(distances);
    camera->SetLayerCullSpherical(false);
    // The matrix set is the one the camera already has, so the view is the same and only the way
    // it was given changes. The limit of 50 is set again above, because the loop ended with 0.
    camera->SetWorldToCameraMatrix(camera->GetWorldToCameraMatrix());
    {
        CameraCullOutput results;
        camera->Cull(results);
        EXPECT_EQ(CountVisible(results), 1);
    }

    // A disabled camera culls only when forced.
    camera->SetEnabled(false);
    CameraCullOutput skipped;
    camera->Cull(skipped);
    EXPECT_FALSE(skipped.isValid);
    CameraCullOutput forced;
    // The forced cull takes place although the camera is disabled, and it still honours the layer
    // distance: only the near renderer is left.
    camera->CullWithReplacement(nullptr, "RenderType", forced);
    EXPECT_TRUE(forced.isValid);
    EXPECT_EQ(CountVisible(forced), 1);
}

GameObject* s_DestroyOnSight = nullptr;
void DestroyWhenSeen(void*, Object*, int eventCode)
{
    // Event 0 is "became visible". The pointer is cleared after use, so the object is destroyed
    // once however often the handler is called, and a null pointer afterwards proves that the
    // handler ran.
    if (eventCode == 0 && s_DestroyOnSight != nullptr)
    {
        DestroyObjectHighLevel(s_DestroyOnSight);
        s_DestroyOnSight = nullptr;
    }
}

TEST_F(RendererSceneTest, ARendererDestroyedWhileTheCameraCullsGetsABlankRecord)
{
    Camera* camera = MakeCamera("viewer");
    MeshRenderer* first = MakeRenderer("first", Vector3f(0, 0, 10));
    MeshRenderer* doomed = MakeRenderer("doomed", Vector3f(1, 0, 12));
    MeshRenderer* last = MakeRenderer("last", Vector3f(-1, 0, 14));
    Renderer::ProcessPendingSceneRegistrations(true);
    // A full cull first, so the next one's records may reuse written memory.
    for (int pass = 0; pass < 2; ++pass)
    {
        GetRendererScene().BeginFrameVisibility();
        CameraCullOutput results;
        camera->Cull(results);
        ASSERT_EQ(results.nodes.size(), 3u);
    }
    // The first renderer's "became visible" handler destroys the second one
    // while the camera culls.
    GetRendererScene().BeginFrameVisibility();
    // Two frame starts age the marks out completely. After one alone the first renderer would
    // still count as seen before, and no "became visible" event would fire to run the handler.
    GetRendererScene().BeginFrameVisibility();
    s_DestroyOnSight = doomed->GetGameObjectPtr();
    Object::AddEvent(first, &DestroyWhenSeen, nullptr);
    CameraCullOutput results;
    camera->Cull(results);
    Object::RemoveEvent(first, &DestroyWhenSeen, nullptr);
    // The list was made before the handler ran, so it still has three entries. The destroyed
    // renderer's record is kept in place and must be blanked, since its source is gone.
    ASSERT_EQ(results.nodes.size(), 3u);
    EXPECT_EQ(s_DestroyOnSight, nullptr);
    const VisibleNode* blankRecord = nullptr;
    for (const VisibleNode& node : results.nodes)
    {
        if (node.renderer == nullptr)
            blankRecord = &node;
        else if (node.renderer == static_cast<BaseRenderer*>(first))
            EXPECT_EQ(node.worldMatrix.Get(2, 3), 10.0f);
        else
        {
            EXPECT_EQ(node.renderer, static_cast<BaseRenderer*>(last));
            EXPECT_EQ(node.worldAABB.m_Center, Vector3f(-1, 0, 14));
        }
    }
    ASSERT_NE(blankRecord, nullptr);
    // Each field is checked for zero, because the memory may hold a record from the culls above. A
    // null renderer alone would not show that the old matrix and boxes are gone.
    const VisibleNode& blank = *blankRecord;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(blank.worldMatrix[i], 0.0f) << i;
    EXPECT_EQ(blank.worldAABB.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(blank.worldAABB.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(blank.localAABB.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(blank.transformType, 0);
    EXPECT_EQ(blank.lodFade, 0.0f);
    EXPECT_EQ(CountVisible(results), 2);
}

Camera* s_NestedCamera = nullptr;
int s_NestedCulls = 0;
void CullAgain(CameraCullOutput*)
{
    ++s_NestedCulls;
    CameraCullOutput nested;
    // The outer cull of the same camera is still running here. The refusal also ends the
    // recursion: a nested cull that went ahead would call this listener again without end.
    s_NestedCamera->Cull(nested);
    EXPECT_FALSE(nested.isValid);
}

TEST_F(RendererSceneTest, CullingTheSameCameraFromItsOwnCullIsRefused)
{
    Camera* camera = MakeCamera("viewer");
    MakeRenderer("box", Vector3f(0, 0, 10));
    s_NestedCamera = camera;
    s_NestedCulls = 0;
    EngineCallbackLists::Get().afterCull.Register(&CullAgain);
    CameraCullOutput results;
    {
        ConsoleCapture console;
        camera->Cull(results);
        EXPECT_EQ(console.CountOf("Recursive culling with the same camera is not possible."), 1u);
    }
    EngineCallbackLists::Get().afterCull.Unregister(&CullAgain);
    // Exactly one call shows that the refused cull returned before it reached the listeners, and
    // the outer result stays valid and complete.
    EXPECT_EQ(s_NestedCulls, 1);
    EXPECT_TRUE(results.isValid);
    EXPECT_EQ(CountVisible(results), 1);
    // The busy mark must be cleared at the end, or the camera would refuse every later cull.
    EXPECT_FALSE(camera->IsCurrentlyCulling());
}

struct GroupEvents
{
    std::vector<CullingGroupEvent> events;
};
// The callback carries no user data, so the events are collected in a variable that the test
// empties before it starts.
GroupEvents s_GroupEvents;
void RecordGroupEvents(CullingGroup&, const CullingGroupEvent* events, int count)
{
    // Copies the events out, since the callback is only handed a pointer and a count.
    s_GroupEvents.events.insert(s_GroupEvents.events.end(), events, events + count);
}

TEST_F(RendererSceneTest, ACameraCullClassifiesItsCullingGroups)
{
    Camera* camera = MakeCamera("viewer");
    Camera* other = MakeCamera("other");
    BoundingSphere spheres[2] = {{Vector3f(0, 0, 10), 1}, {Vector3f(0, 0, -10), 1}};
    CullingGroup group;
    group.SetTargetCamera(camera);
    group.SetBoundingSpheres(spheres, 2);
    s_GroupEvents.events.clear();
    SetCullingGroupSendEvents(&RecordGroupEvents);
    // The group is tied to the first camera, so a cull by another one must not classify it or send
    // events.
    CameraCullOutput otherResults;
    other->Cull(otherResults);
    EXPECT_TRUE(s_GroupEvents.events.empty());
    CameraCullOutput results;
    camera->Cull(results);
    SetCullingGroupSendEvents(nullptr);
    // Only the sphere at z = 10 sends an event. The one behind the camera was not visible before
    // and is not now, and without a change there is nothing to report.
    ASSERT_EQ(s_GroupEvents.events.size(), 1u);
    EXPECT_EQ(s_GroupEvents.events[0].index, 0);
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_FALSE(group.IsVisible(1));
}
TEST_F(RendererSceneTest, ACanvasBatchWithoutACameraIsCulledByEveryCameraOfItsFrame)
{
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    // The box is centred on the origin, so this matrix alone carries the batch to z = 10, in front
    // of both cameras.
    Matrix4x4f ahead;
    ahead.SetIdentity();
    ahead.Get(2, 3) = 10.0f;
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The camera comes last: null puts the batch in the shared queue that each camera culls, while
    // the next one names the second camera and goes to that camera's own queue. The test never
    // frees either, because the queues hold them until the frame ends.
    CanvasBatchIntermediateRenderer* batch = CanvasBatchIntermediateRenderer::Create(
        nullptr, VertexStreamSource{nullptr, 24}, nullptr, nullptr, ahead, 0, bounds, 0, 40, 0, true, nullptr);
    ASSERT_NE(batch, nullptr);
    CanvasBatchIntermediateRenderer* own = CanvasBatchIntermediateRenderer::Create(
        nullptr, VertexStreamSource{nullptr, 24}, nullptr, nullptr, ahead, 0, bounds, 0, 0, 0, true, second);
    // Layer 40 counts as 0: a mask without layer 0 hides it.
    for (Camera* camera : {first, second})
    {
        CameraCullOutput results;
        camera->Cull(results);
        ASSERT_TRUE(results.isValid);
        std::vector<BaseRenderer*> seen;
        for (const VisibleNode& node : results.nodes)
            seen.push_back(node.renderer);
        if (camera == first)
            EXPECT_EQ(seen, (std::vector<BaseRenderer*>{batch}));
        else
            EXPECT_EQ(seen, (std::vector<BaseRenderer*>{batch, own})) << "a camera's own queue is its alone";
    }
    // Clears the bit of layer 0. The batch was made with layer 40, which counts as 0, so it
    // disappears for this camera.
    first->SetCullingMask(~1u);
    {
        CameraCullOutput results;
        first->Cull(results);
        EXPECT_EQ(CountVisible(results), 0);
    }
    first->SetCullingMask(~0u);

    // The frame ends: the next one starts without them.
    ClearAllOneFrameRenderers();
    CameraCullOutput results;
    first->Cull(results);
    EXPECT_EQ(CountVisible(results), 0);

    // A destroyed camera takes its queue with it.
    CanvasBatchIntermediateRenderer::Create(nullptr, VertexStreamSource{nullptr, 24}, nullptr, nullptr, ahead, 0,
                                            bounds, 0, 0, 0, true, second);
    // Read before the camera is destroyed: the queue is looked up by this ID, and the object
    // cannot be asked for it afterwards.
    const int secondID = second->GetInstanceID();
    EXPECT_EQ(GetCameraOneFrameRenderers(secondID).GetCount(), 1u);
    DestroyObjectHighLevel(second->GetGameObjectPtr());
    EXPECT_EQ(GetCameraOneFrameRenderers(secondID).GetCount(), 0u);
}

// What the script bridge installs, played by the test: one group whose
// choice is the mask below, and a journal of the camera's script events.
uint16_t s_LODMasks[2] = {0, 0};
// Indexed by LOD group like the masks. Entry 0 stands for "no group", so the test's group is
// number 1.
float s_LODFades[2] = {0.0f, 0.25f};
std::vector<int> s_CameraEvents;

bool TestComputeLOD(Camera&, const CullingParameters&, CameraLODSelection& selection)
{
    // The selection gets pointers to file-level arrays, so they stay valid after this function
    // returns. The count of 2 covers group 0 and group 1.
    selection.masks = s_LODMasks;
    selection.fades = s_LODFades;
    selection.count = 2;
    return true;
}

float TestRendererFade(int group, uint32_t rendererMask, const CameraLODSelection& selection)
{
    // Adds the mask to the fade so that the result shows both arguments arrived: group 1 with mask
    // 0x2 gives 0.25 + 2 = 2.25.
    return selection.fades[group] + float(rendererMask);
}

TEST_F(RendererSceneTest, TheLODChoiceDecidesWhichLevelsRenderersShowAndTheirFade)
{
    Camera* camera = MakeCamera("viewer");
    MeshRenderer* fine = MakeRenderer("fine", Vector3f(0, 0, 10));
    MeshRenderer* coarse = MakeRenderer("coarse", Vector3f(0, 0, 10));
    MeshRenderer* plain = MakeRenderer("plain", Vector3f(0, 0, 10));
    // Group 1 has two levels, bit 0 for one renderer and bit 1 for the other. A renderer shows
    // when its bits and the mask chosen for the group have one in common.
    fine->SetLODGroupMembership(1, 0x1);
    coarse->SetLODGroupMembership(1, 0x2);
    EXPECT_EQ(coarse->GetLODGroupIndex(), 1);
    plain->SetLODGroupMembership(70000, 0x1);
    EXPECT_EQ(plain->GetLODGroupIndex(), 0) << "no scene node holds that index: no group";

    CameraLODHooks hooks;
    hooks.computeLOD = &TestComputeLOD;
    hooks.rendererFade = &TestRendererFade;
    SetCameraLODHooks(hooks);
    // The plus sign turns the lambda into a plain function pointer, which works because it
    // captures nothing.
    SetCameraScriptEventHook(+[](Camera&, CameraScriptEvent event) { s_CameraEvents.push_back(int(event)); });
    s_CameraEvents.clear();
    struct Case
    {
        uint16_t mask;
        int visible;
    };
    // The ungrouped renderer shows in each case. Mask 0x1 adds the fine one, 0x2 the coarse one,
    // 0x3 both and 0x4 neither, which gives 2, 2, 3 and 1.
    for (const Case& c : {Case{0x1, 2}, Case{0x2, 2}, Case{0x3, 3}, Case{0x4, 1}})
    {
        s_LODMasks[1] = c.mask;
        CameraCullOutput results;
        camera->Cull(results);
        EXPECT_EQ(CountVisible(results), c.visible) << c.mask;
        for (const VisibleNode& node : results.nodes)
        {
            if (node.renderer == static_cast<BaseRenderer*>(coarse))
            {
                EXPECT_EQ(node.lodFade, 2.25f);
            }
            else if (node.renderer == static_cast<BaseRenderer*>(plain))
            {
                EXPECT_EQ(node.lodFade, 0.0f);
            }
        }
    }
    // Four culls give four events of the one kind, so each cull sends the pre-cull event once and
    // no other.
    EXPECT_EQ(s_CameraEvents, std::vector<int>(4, int(kCameraEventPreCull)));
    // The hooks are global, so both are taken out again; the last cull also needs them gone.
    SetCameraLODHooks(CameraLODHooks());
    SetCameraScriptEventHook(nullptr);

    // Without a LOD choice, grouped renderers are hidden and the rest shown.
    CameraCullOutput results;
    camera->Cull(results);
    EXPECT_EQ(CountVisible(results), 1);
}

// Every field of every record, byte by byte (the paddings are left out).
std::vector<unsigned char> RecordFieldBytes(const CameraCullOutput& results)
{
    std::vector<unsigned char> bytes;
    // Copies the raw bytes of one field. Appending the fields one by one skips the padding between
    // them, whose content is undefined and could differ between equal records.
    auto append = [&bytes](const auto& field)
    {
        const auto* first = reinterpret_cast<const unsigned char*>(&field);
        bytes.insert(bytes.end(), first, first + sizeof field);
    };
    for (const VisibleNode& node : results.nodes)
    {
        append(node.worldMatrix);
        append(node.worldAABB);
        append(node.localAABB);
        append(node.transformType);
        append(node.renderer);
        append(node.lodFade);
    }
    return bytes;
}

TEST_F(RendererSceneTest, RecordsWrittenPastTheCachesAreTheCachedRecordsBitForBit)
{
    // Runs of visible nodes with gaps; some renderers moved since the last
    // cull, one moved by a listener while the camera culls (refreshed on the
    // calling thread), LOD fades, and a second cull into the same output
    // (its earlier records filled again from their renderers).
    Camera* camera = MakeCamera("camera");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 900; ++i)
        renderers.push_back(MakeRenderer(
            "box", Vector3f(float(i % 30) - 15.0f, 0.25f * float(i % 7), i % 3 == 2 ? -5.0f : 20.0f + i / 30)));
    for (int i = 0; i < 900; i += 5)
        renderers[std::size_t(i)]->SetLODGroupMembership(1, 0x2);
    // Scaled ones, for transform types other than 0.
    for (int i = 0; i < 900; i += 4)
        renderers[std::size_t(i)]->GetGameObjectPtr()->GetTransform()->SetLocalScale(
            Vector3f(1, 2, i % 8 == 0 ? 1 : 2));
    CameraLODHooks hooks;
    hooks.computeLOD = &TestComputeLOD;
    hooks.rendererFade = &TestRendererFade;
    SetCameraLODHooks(hooks);
    // Allows both levels of group 1, so the grouped renderers stay in view and their records carry
    // a fade other than 0.
    s_LODMasks[1] = 0x3;
    Transform* movedInCull = renderers[301]->GetGameObjectPtr()->GetTransform();
    auto snapshot = [&]()
    {
        // Every run sets the same places again, so the runs can be compared. The -0.0f equals 0 as
        // a number but has another sign bit, which a comparison of bytes notices.
        for (int i = 0; i < 900; i += 11)
            renderers[std::size_t(i)]->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(-2, -0.0f, 25));
        // The listener moves this renderer away during the cull, so each run first puts it back to
        // the same starting place.
        movedInCull->SetPosition(Vector3f(1, 0, 21));
        GetRendererScene().BeginFrameVisibility();
        s_MoveAfterCull = movedInCull;
        EngineCallbackLists::Get().afterCull.Register(&EditSceneAfterCull);
        CameraCullOutput results;
        camera->Cull(results);
        camera->Cull(results);
        EngineCallbackLists::Get().afterCull.Unregister(&EditSceneAfterCull);
        s_MoveAfterCull = nullptr;
        return RecordFieldBytes(results);
    };
    // A limit that no amount of records reaches keeps the writes in the caches, and the 0 set
    // later streams them however few there are. The default is put back at the end, since the
    // setting is global.
    SetStreamedRecordBytes(SIZE_MAX);
    // The result is dropped. This run brings the renderers to the places they keep, so the three
    // compared runs start from the same state.
    snapshot();
    CameraCullOutput probe;
    camera->Cull(probe);
    int scaled = 0;
    for (const VisibleNode& node : probe.nodes)
        scaled += node.transformType != 0 ? 1 : 0;
    // Makes sure that the visible set really holds many transform types other than 0. Otherwise
    // the comparison would say nothing about that field.
    EXPECT_GT(scaled, 100);
    // Each run lists 627 renderers: 600 of the 900 stand in front, and of the 300 behind, 27 have
    // an index divisible by 11 and were moved into view. The second cull appends to the first,
    // which doubles the records. With 8-byte pointers one takes 128 bytes, so 1254 of them make
    // 160512.
    const std::vector<unsigned char> cached = snapshot();
    SetStreamedRecordBytes(0);
    const std::vector<unsigned char> streamed = snapshot();
    // The third run streams from several threads, so the joins between the ranges of different
    // jobs are compared as well.
    SetProcessorCountOverride(5);
    CreateJobQueue();
    const std::vector<unsigned char> streamedOnWorkers = snapshot();
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    SetStreamedRecordBytes(kDefaultStreamedRecordBytes);
    SetCameraLODHooks(CameraLODHooks());
    // 627 in view, twice.
    ASSERT_EQ(cached.size(), std::size_t(2 * 627) * (64 + 24 + 24 + 4 + sizeof(void*) + 4));
    EXPECT_TRUE(streamed == cached);
    EXPECT_TRUE(streamedOnWorkers == cached);
}
} // namespace
