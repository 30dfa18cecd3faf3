/*
 * Checks how mesh renderers join and leave a scene, derive world bounds, sort, map materials to
 * submeshes and follow their mesh filter. A recording scene stands behind the renderer scene
 * interface, so a test drives a renderer and then reads back the nodes, dirty list and journal
 * that its calls left there. The fixture brings up the object model, installs that scene and takes
 * both down again in a fixed order. Registration is deferred, so a test that needs a scene handle
 * first runs the pending registrations. Other tests cover animation paths that address materials
 * and the loading of filter data stored under an older field name.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/RendererAnimationBinding.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Player/AddComponent.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The renderer scene as the renderers see it: nodes by handle and a journal.
class RecordingScene : public RendererSceneAccess
{
public:
    // The state pushed by renderers for one handle. The defaults are what a node holds between
    // AddRenderer and the first UpdateNode, so a layer of -1 shows that no update has arrived.
    struct Node
    {
        Renderer* renderer = nullptr;
        AABB bounds = AABB::zero;
        int layer = -1;
        bool willRender = false;
        bool boundsDirty = false;
    };

    // Hands out the next handle, or -1 when refusing. A refusal returns before the journal and the
    // counter are touched, so the next accepted renderer gets the handle that the refused one
    // would have had.
    int AddRenderer(Renderer& renderer) override
    {
        if (refuse)
            return -1;
        nodes[next] = Node{&renderer};
        journal.push_back("add " + std::to_string(next));
        return next++;
    }
    // Drops the node but leaves its entries in lodMasks and dirty, which therefore keep values for
    // handles that have gone.
    void RemoveRenderer(int handle) override
    {
        nodes.erase(handle);
        journal.push_back("remove " + std::to_string(handle));
    }
    // A full refresh, which also clears the dirty flag so that a later move is recorded again. The
    // lookup uses at(), so a stale or unknown handle throws instead of quietly creating a node.
    void UpdateNode(int handle, const AABB& bounds, int layer, bool willRender) override
    {
        Node& node = nodes.at(handle);
        node.bounds = bounds;
        node.layer = layer;
        node.willRender = willRender;
        node.boundsDirty = false;
    }
    void SetNodeLayer(int handle, int layer) override { nodes.at(handle).layer = layer; }
    void SetNodeWillRenderObject(int handle, bool value) override { nodes.at(handle).willRender = value; }
    // Records the handle only on the change from clean to dirty. Two marks with no UpdateNode
    // between them give one entry in the list.
    void MarkNodeBoundsDirty(int handle) override
    {
        Node& node = nodes.at(handle);
        if (!node.boundsDirty)
            dirty.push_back(handle);
        node.boundsDirty = true;
    }
    void SetNodeLOD(int handle, int, int, uint32_t lodMask) override { lodMasks[handle] = lodMask; }

    std::map<int, Node> nodes;
    std::map<int, uint32_t> lodMasks;
    std::vector<int> dirty;
    std::vector<std::string> journal;
    // Counts up and is not rewound on removal, so a renderer that leaves and returns gets a new
    // handle: 0 first, then 1.
    int next = 0;
    // Set by a test to make AddRenderer fail with -1.
    bool refuse = false;
};

// Shares one recording scene between the renderers of a test. The device and the mesh helpers come
// from MeshTest.
class RendererTest : public MeshTest
{
protected:
    void SetUp() override
    {
        // The device is set before the classes are initialized, and the scene is attached once
        // they exist.
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
                            ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass),
                            ClassOf<MeshFilter>(&MeshFilter::InitializeClass)});
        SetRendererSceneAccess(&scene);
    }
    void TearDown() override
    {
        // Pending registrations are worked off while the recording scene is still attached. The
        // scene is then detached before the base class tears the rest down, so later teardown does
        // not reach it through the global access pointer.
        Renderer::ProcessPendingSceneRegistrations(true);
        SetRendererSceneAccess(nullptr);
        MeshTest::TearDown();
    }
    // Builds an object through a list of component names ended by nullptr. Without the renderer
    // the filter stands alone, which lets a test add the renderer afterwards.
    GameObject* MakeObject(const char* name, bool withRenderer = true)
    {
        return withRenderer ? CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr)
                            : CreateGameObjectWithComponents(name, "Transform", "MeshFilter", nullptr);
    }
    static MeshRenderer* RendererOf(GameObject& gameObject)
    {
        // The cast is unchecked and relies on the class ID passed to the lookup. Callers use the
        // result directly, so the object must have the component.
        return static_cast<MeshRenderer*>(gameObject.FindComponent(kClassIDMeshRenderer));
    }
    static MeshFilter* FilterOf(GameObject& gameObject)
    {
        return static_cast<MeshFilter*>(gameObject.FindComponent(kClassIDMeshFilter));
    }
    RecordingScene scene;
};
} // namespace

// Entering is deferred and leaving is immediate. The layer, mesh and position are set while the
// renderer is still pending, and the node must show them all once the registrations are processed.
TEST_F(RendererTest, ARendererEntersTheSceneAtTheNextProcessingPointAndLeavesAtOnce)
{
    GameObject* gameObject = MakeObject("Box");
    gameObject->SetLayer(3);
    MeshRenderer* renderer = RendererOf(*gameObject);
    Mesh* mesh = MakeQuadMesh();
    FilterOf(*gameObject)->SetSharedMesh(PPtr<Mesh>(mesh));
    gameObject->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_TRUE(renderer->IsPendingRegistration());
    EXPECT_TRUE(scene.nodes.empty());

    Renderer::ProcessPendingSceneRegistrations(true);
    ASSERT_EQ(renderer->GetSceneHandle(), 0);
    EXPECT_FALSE(renderer->IsPendingRegistration());
    const RecordingScene::Node& node = scene.nodes.at(0);
    EXPECT_EQ(node.bounds.m_Center, Vector3f(10, 0, 0));
    // The quad reaches from -1 to 1 in x and y and is flat in z, so its half size is (1, 1, 0)
    // around the object's position.
    EXPECT_EQ(node.bounds.m_Extent, Vector3f(1, 1, 0));
    EXPECT_EQ(node.layer, 3);
    EXPECT_EQ(scene.lodMasks.at(0), 0u) << "no LOD groups";

    // Moving marks the node dirty once until the scene refreshes it.
    gameObject->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    gameObject->GetTransform()->SetPosition(Vector3f(0, 6, 0));
    // Two moves but one entry: the second finds the node already dirty, as no UpdateNode came
    // between them.
    EXPECT_EQ(scene.dirty, (std::vector<int>{0}));
    gameObject->SetLayer(7);
    EXPECT_EQ(scene.nodes.at(0).layer, 7);

    renderer->RendererBecameVisible();
    EXPECT_TRUE(renderer->m_VisibleInScene);
    // Disabling removes the node within the call, without a processing point, and also resets the
    // visibility set just above.
    renderer->SetEnabled(false);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_FALSE(renderer->m_VisibleInScene) << "leaving the scene ends visibility";
    EXPECT_FALSE(renderer->IsPendingRegistration());
    // Enabling only queues the renderer again, so the handle stays -1 until the next processing
    // call.
    renderer->SetEnabled(true);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    Renderer::ProcessPendingSceneRegistrations(false);
    // The scene counts handles upwards, so the second entry gets 1 and not the freed 0.
    EXPECT_EQ(renderer->GetSceneHandle(), 1);

    // Deactivating the object takes the renderer out at once, just as disabling the component
    // does. The journal then shows two complete add and remove pairs in order.
    gameObject->Deactivate(kDeactivateGameObject);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"add 0", "remove 0", "add 1", "remove 1"}));
}

// A refused registration leaves the handle at -1. Once the scene accepts again, a direct refresh
// registers the renderer without another processing call.
TEST_F(RendererTest, ARefusingSceneLeavesTheRendererOutUntilItsNextRefresh)
{
    GameObject* gameObject = MakeObject("Late");
    MeshRenderer* renderer = RendererOf(*gameObject);
    scene.refuse = true;
    Renderer::ProcessPendingSceneRegistrations(true);
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    scene.refuse = false;
    renderer->RefreshSceneRegistration();
    // The handle is 0 because the refused attempt did not use up a number.
    EXPECT_EQ(renderer->GetSceneHandle(), 0);
}

// The sorting key holds the layer value in its upper 16 bits and the order in its lower 16, each
// shifted up by 0x8000 so that negative values sort below positive ones in an unsigned compare.
// Layer -1 with order 5 gives 0x7FFF and 0x8005, hence 0x7FFF8005. A new renderer has layer 0 and
// order 0, which gives 0x80008000.
TEST_F(RendererTest, SortingKeysAndLightmapIndices)
{
    MeshRenderer* renderer = RendererOf(*MakeObject("Keys"));
    EXPECT_EQ(renderer->GetSortingKey(), 0x80008000u);
    struct KeyCase
    {
        int layerValue, order;
        uint32_t key;
    };
    for (const KeyCase& c : {KeyCase{-1, 5, 0x7FFF8005u}, KeyCase{0, -32768, 0x80000000u},
                             KeyCase{2, 32767, 0x8002FFFFu}, KeyCase{0, 0, 0x80008000u}})
        EXPECT_EQ(Renderer::ComputeSortingKey(c.layerValue, c.order), c.key) << c.layerValue << " " << c.order;
    renderer->SetSortingOrder(5);
    EXPECT_EQ(renderer->GetSortingKey(), 0x80008005u);

    // Indices are stored in 16 bits, with 0xFFFF standing for both -1 and 65535. A larger value
    // such as 65536 is stored as 0xFFFF too, but it also logs.
    struct IndexCase
    {
        int value;
        int stored;
        bool logs;
    };
    for (const IndexCase& c : {IndexCase{-1, 0xFFFF, false}, IndexCase{65535, 0xFFFF, false}, IndexCase{3, 3, false},
                               IndexCase{65536, 0xFFFF, true}})
    {
        // A fresh capture for each case keeps an earlier message out of the count.
        ConsoleCapture console;
        renderer->SetLightmapIndex(1, c.value);
        EXPECT_EQ(renderer->GetLightmapIndex(1), c.stored) << c.value;
        EXPECT_EQ(console.CountOf("Lightmap index must be less than 65535"), c.logs ? 1u : 0u) << c.value;
    }
}

// The subset map has one entry per material slot once it exists. Growing appends identity entries,
// and shrinking drops entries together with any custom value they held.
TEST_F(RendererTest, MaterialCountKeepsTheSubsetMapInStep)
{
    MeshRenderer* renderer = RendererOf(*MakeObject("Batched"));
    EXPECT_EQ(renderer->GetMaterialCount(), 1) << "reset gives one slot";
    renderer->SetMaterialCount(2);
    // Slot 5 does not exist with two materials, so the 9 is dropped, yet the call still creates
    // the map in its identity form.
    renderer->SetSubsetIndex(5, 9);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 1})) << "out of range: identity map only";
    renderer->SetMaterialCount(3);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 1, 2}));
    renderer->SetSubsetIndex(2, 7);
    EXPECT_EQ(renderer->GetSubsetIndex(2), 7);
    renderer->SetMaterialCount(1);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0}));
    // Slot 2 held 7 before the count went down to 1. Growing back gives 2, which shows that the
    // old value was discarded and not kept behind the end.
    renderer->SetMaterialCount(3);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 1, 2}));
    renderer->ClearSubsetIndices();
    EXPECT_FALSE(renderer->IsStaticBatched());
    // With no map a slot stands for the submesh of the same number.
    EXPECT_EQ(renderer->GetSubsetIndex(2), 2);
}

// The filter had its mesh before the renderer existed, so the renderer must fetch it when it is
// added instead of waiting for the filter's next change.
TEST_F(RendererTest, AMeshRendererAddedAfterItsFilterGetsTheMesh)
{
    GameObject* gameObject = MakeObject("Late renderer", false);
    Mesh* mesh = MakeQuadMesh();
    FilterOf(*gameObject)->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    ASSERT_NE(AddComponentByName(*gameObject, "MeshRenderer", &error), nullptr) << error;
    MeshRenderer* renderer = RendererOf(*gameObject);
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(renderer->GetMeshRuntimeID(), mesh->GetMeshID());
    // No subset indices were set, so the renderer is not static batched and reports 0.
    EXPECT_EQ(renderer->GetStaticBatchMeshID(), 0);

    // Destroying the mesh empties the renderer: it draws nothing and has
    // empty bounds.
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    EXPECT_EQ(bounds.m_Extent, Vector3f(0, 0, 0));
    VertexChannelBindings positionOnly;
    positionOnly.Bind(0, 0);
    // Nothing is checked after this call. The test passes if drawing with a null cached mesh
    // simply returns.
    renderer->Render(0, positionOnly);
}

TEST_F(RendererTest, StaticBatchedBoundsCoverTheDrawnSubmeshes)
{
    GameObject* gameObject = MakeObject("Batch");
    gameObject->GetTransform()->SetPosition(Vector3f(100, 0, 0));
    Mesh* mesh = Mesh::CreateMeshFromCode();
    // The first three vertices span -1 to 1 on each axis. The last three have the same size but
    // are centred on x = 4, so a box shows by its centre which submeshes it covers.
    const Vector3f positions[6] = {{-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, {3, -1, -1}, {5, 1, 1}, {4, 0, 0}};
    mesh->SetVertices(positions, 6);
    mesh->SetSubMeshCount(2, false);
    const uint16_t first[3] = {0, 1, 2}, second[3] = {3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(first, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    FilterOf(*gameObject)->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = RendererOf(*gameObject);
    // Both slots must exist before the indices are written, since an index for a slot past the
    // material count is not stored.
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 0);
    renderer->SetSubsetIndex(1, 1);

    // Without a static batch root the combined mesh sits in world space.
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    // The two submeshes together span x from -1 to 5, which gives centre 2 and half size 3. The
    // object's own offset of 100 is not added.
    EXPECT_EQ(bounds.m_Center, Vector3f(2, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(3, 1, 1));
    EXPECT_EQ(renderer->GetStaticBatchMeshID(), mesh->GetInstanceID());

    // With a root the combined mesh is taken as local to that transform, so the centre becomes 2 +
    // 100 = 102.
    renderer->SetStaticBatchRoot(gameObject->GetTransform());
    renderer->GetWorldAABB(bounds);
    EXPECT_EQ(bounds.m_Center, Vector3f(102, 0, 0));

    // One material: just its submesh; a stored index past the mesh is kept
    // on the last submesh.
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndex(0, 40);
    renderer->GetWorldAABB(bounds);
    // Index 40 falls back to submesh 1, whose centre is x = 4, and the root adds 100.
    EXPECT_EQ(bounds.m_Center, Vector3f(104, 0, 0));

    // Another mesh ends the static batch.
    FilterOf(*gameObject)->SetSharedMesh(PPtr<Mesh>(MakeQuadMesh()));
    EXPECT_FALSE(renderer->IsStaticBatched());
    renderer->GetWorldAABB(bounds);
    // The quad is centred on its own origin, so once batching has ended the ordinary transform
    // alone gives 100.
    EXPECT_EQ(bounds.m_Center, Vector3f(100, 0, 0));
}

// The cached matrix, type and world box are the transform's matrix and
// TransformAABB of the local box over it, to the bit.
TEST_F(RendererTest, TheWorldCacheHasTheBitsOfTheTransformAndItsBox)
{
    struct Placement
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };
    // The placements go from no rotation and unit scale, through uniform scale, to uneven scale
    // with a mirrored axis. The -0.0f matters because the checks compare bytes, which tell it
    // apart from 0.0f.
    const Placement placements[] = {
        {{100.0f, -0.0f, 3.5f}, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), {1.0f, 1.0f, 1.0f}},
        {{-1.25f, 2.0f, 1e-3f}, Quaternionf(0.2f, -0.4f, 0.1f, 0.88f), {2.0f, 2.0f, 2.0f}},
        {{3.0f, 1e5f, -7.0f}, Quaternionf(-0.6f, 0.3f, 0.5f, 0.2f), {-1.0f, 0.5f, 3.0f}},
    };
    GameObject* parent = CreateGameObjectWithComponents("Parent", "Transform", nullptr);
    // A rotated parent with uneven scale gives the children world matrices that are more than a
    // simple rotation and scale.
    parent->GetTransform()->SetLocalTRS(Vector3f(0.5f, 0.25f, -2.0f), Quaternionf(0.1f, 0.7f, -0.1f, 0.7f),
                                        Vector3f(1.0f, 3.0f, 1.0f));
    Mesh* mesh = Mesh::CreateMeshFromCode();
    const Vector3f positions[3] = {{-1.5f, -0.5f, 0.25f}, {0.75f, 2.0f, -1.0f}, {0.1f, 0.3f, 4.0f}};
    mesh->SetVertices(positions, 3);
    for (bool child : {false, true})
    {
        for (const Placement& placement : placements)
        {
            GameObject* gameObject = MakeObject("Box");
            Transform* transform = gameObject->GetTransform();
            // The parent is set first, and the local values are then written, so the placement is
            // relative to the parent in the second round.
            if (child)
                transform->SetParent(parent->GetTransform(), kLocalValuesStay);
            transform->SetLocalTRS(placement.position, placement.rotation, placement.scale);
            FilterOf(*gameObject)->SetSharedMesh(PPtr<Mesh>(mesh));
            MeshRenderer* renderer = RendererOf(*gameObject);
            AABB bounds;
            renderer->GetWorldAABB(bounds);

            Matrix4x4f matrix;
            // The expected values come from the transform itself and not from written constants,
            // so the test pins agreement between the two paths.
            const int type = transform->GetLocalToWorldMatrixAndType(matrix);
            AABB expected;
            TransformAABB(mesh->GetBounds(), matrix, expected);
            EXPECT_EQ(renderer->m_TransformType, type);
            // Comparing bytes allows no rounding difference. A cache that did the same arithmetic
            // in another order could fail here.
            EXPECT_EQ(std::memcmp(&renderer->m_WorldMatrix, &matrix, sizeof(matrix)), 0);
            EXPECT_EQ(std::memcmp(&bounds, &expected, sizeof(AABB)), 0);
            EXPECT_EQ(std::memcmp(&renderer->m_WorldAABB, &expected, sizeof(AABB)), 0);
        }
    }
}

// The first call on a filter copies the shared mesh and makes the filter refer to the copy. Later
// calls return that copy, while another filter still holds the original until it asks for its own.
TEST_F(RendererTest, TheFiltersMeshGetterMakesOneInstancePerFilter)
{
    Mesh* shared = MakeQuadMesh();
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    FilterOf(*a)->SetSharedMesh(PPtr<Mesh>(shared));
    FilterOf(*b)->SetSharedMesh(PPtr<Mesh>(shared));
    Mesh* first = FilterOf(*a)->GetInstantiatedMesh();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, shared);
    EXPECT_EQ(FilterOf(*a)->GetInstantiatedMesh(), first);
    EXPECT_EQ(FilterOf(*a)->GetSharedMesh().GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(RendererOf(*a)->GetCachedMesh(), first) << "the renderer follows the filter";
    // The second filter still refers to the original, so it gets a separate copy with the same
    // number of vertices.
    Mesh* second = FilterOf(*b)->GetInstantiatedMesh();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetVertexCount(), shared->GetVertexCount());
}

// Covers parsing a path into a slot or a packed binding, then reading and writing through that
// binding on a renderer.
TEST_F(RendererTest, AnimationPathsBindMaterialSlotsAndProperties)
{
    struct SlotCase
    {
        const char* path;
        bool binds;
        int slot;
    };
    for (const SlotCase& c :
         {SlotCase{"m_Materials.Array.data[2]", true, 2}, SlotCase{"m_Materials.Array.data[-1]", false, 0},
          SlotCase{"m_Materials.Array.data[", false, 0}, SlotCase{"m_Materials.Array.size", false, 0}})
    {
        // A starting value that no case expects, so a path that binds without writing the slot is
        // noticed.
        int slot = -5;
        EXPECT_EQ(BindMaterialSlotPath(c.path, slot), c.binds) << c.path;
        if (c.binds)
        {
            EXPECT_EQ(slot, c.slot) << c.path;
        }
    }

    // The suffix decides the kind: r to a select a colour component, x to w a vector component,
    // and no suffix means a float. The component counts from 0, so a is 3 and y is 1. A suffix of
    // several letters, an unknown letter or another prefix is refused.
    struct PropertyCase
    {
        const char* path;
        bool binds;
        int kind, component;
    };
    for (const PropertyCase& c :
         {PropertyCase{"material._Color.a", true, kMaterialPropertyColor, 3},
          PropertyCase{"material._Color.r", true, kMaterialPropertyColor, 0},
          PropertyCase{"material._Offset.y", true, kMaterialPropertyVector, 1},
          PropertyCase{"material._Glossiness", true, kMaterialPropertyFloat, 0},
          PropertyCase{"material._Color.abc", false, 0, 0}, PropertyCase{"material._Color.q", false, 0, 0},
          PropertyCase{"materials._Color", false, 0, 0}})
    {
        uint32_t binding = 0;
        ASSERT_EQ(BindMaterialPropertyPath(c.path, binding), c.binds) << c.path;
        if (!c.binds)
            continue;
        EXPECT_EQ(MaterialBindingKind(binding), c.kind) << c.path;
        EXPECT_EQ(MaterialBindingComponent(binding), c.component) << c.path;
    }
    uint32_t alpha = 0;
    ASSERT_TRUE(BindMaterialPropertyPath("material._Color.a", alpha));
    EXPECT_EQ(MaterialBindingHash(alpha), PropertyNameHash("_Color"));
    // The description keeps the top four bits of the binding and combines them with the run-time
    // ID of the property name, where the binding itself carries the name's hash.
    EXPECT_EQ(DescribeMaterialPropertyBinding(alpha),
              (alpha & 0xF0000000u) | uint32_t(GetFastPropertyNameID("_Color")));

    MeshRenderer* renderer = RendererOf(*MakeObject("Animated"));
    EXPECT_EQ(GetMaterialPropertyValue(*renderer, alpha), 0.0f) << "no material has it";
    // The value goes into the renderer's own property block, so it can be read back although no
    // material has the property.
    SetMaterialPropertyValue(*renderer, alpha, 0.25f);
    EXPECT_EQ(GetMaterialPropertyValue(*renderer, alpha), 0.25f) << "the renderer's own block first";
    uint32_t gloss = 0;
    ASSERT_TRUE(BindMaterialPropertyPath("material._Glossiness", gloss));
    SetMaterialPropertyValue(*renderer, gloss, 0.5f);
    EXPECT_EQ(GetMaterialPropertyValue(*renderer, gloss), 0.5f);
    // Writing a second property must leave the first one in the block untouched.
    EXPECT_EQ(GetMaterialPropertyValue(*renderer, alpha), 0.25f);

    EXPECT_EQ(GetMaterialSlotValue(*renderer, 3), nullptr) << "past the list";
    // The object passed does not matter here, because slot 3 lies beyond the single slot and the
    // call must not grow the list.
    SetMaterialSlotValue(*renderer, 3, renderer);
    EXPECT_EQ(renderer->GetMaterialCount(), 1) << "out-of-range slots are left alone";
}

// The filter's stored form from before its mesh field was renamed.
struct OldMeshFilter
{
    PPtr<GameObject> m_GameObject;
    PPtr<Mesh> m_LodMesh;
    // Reports the current type's name, so the stored data passes for a MeshFilter and differs just
    // in its field.
    static const char* GetTypeString() { return "MeshFilter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_GameObject);
        // The name is spelled out because it is the key that the current filter has to recognise
        // when it reads the data.
        transfer.Transfer(m_LodMesh, "m_LodMesh", 2048);
    }
};

TEST_F(RendererTest, DataWithTheOldMeshFieldNameLoadsTheMesh)
{
    Mesh* mesh = MakeQuadMesh();
    OldMeshFilter old;
    old.m_LodMesh = PPtr<Mesh>(mesh);
    auto* filter = static_cast<MeshFilter*>(Produce(kClassIDMeshFilter, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ASSERT_NE(filter, nullptr);
    // Stores the old form and reads it into the current type. The mesh reference can arrive only
    // if the filter still accepts the former field name.
    convertingtest::ConvertIntoObject(old, *filter);
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());
}
