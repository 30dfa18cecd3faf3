// Canvases and canvas groups are read from scene files: any stored bytes,
// read in either byte order or through the converting read and repaired by
// the consistency check, leave a canvas whose settings are in range, and a
// frame over it (one update, batch build and the culling and overlay
// passes on the null device) runs through with its renderer's quads.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGeometry.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdlib>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// One canvas with three image children is built on the null device and kept for the whole run.
// Each input is loaded into it three times, by a different read each time, and a frame is run
// after each load. The stored bytes go into throwaway components first, and their settings are
// copied to the canvas and group held here.
struct World
{
    GfxDeviceNull device;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Makes a component that belongs to no game object and resets it. The class is chosen by
// T::kClassID, so the cast matches what was produced. Callers end it with DestroyOneObject.
template <class T> T* NewComponent()
{
    Object* object = Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        std::abort();
    object->Reset();
    return static_cast<T*>(object);
}

// The transform is added before the object is woken and activated, and before SetParent, which
// works on the transforms of both nodes. A null parent leaves the node a root.
GameObject* Node(const char* name, GameObject* parent)
{
    auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    go->Reset();
    go->SetName(name);
    AddComponentToGameObject(*go, kClassIDRectTransform);
    go->WakeAfterLoad(kAwakeMadeInCode);
    go->Activate();
    if (parent != nullptr)
        go->GetTransform()->SetParent(parent->GetTransform());
    return go;
}

// Lays count unit squares side by side from x, with four vertices and six indices each. Square 1
// has b = 4 and the indices 4, 5, 6 and 4, 6, 7. Indices are 16 bits wide, so 16384 squares are
// the most that fit: the last one ends at 65535.
Mesh* Quads(int count, float x)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    for (int q = 0; q < count; ++q)
    {
        const uint16_t b = uint16_t(4 * q);
        const float left = x + float(q);
        positions.insert(positions.end(), {{left, 0, 0}, {left + 1, 0, 0}, {left + 1, 1, 0}, {left, 1, 0}});
        indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    return mesh;
}

// Builds the scene on the first call and returns the same one afterwards. It is never deleted, so
// the device it contains outlives the objects drawn with it.
World& GetWorld()
{
    static World* world = nullptr;
    if (world != nullptr)
        return *world;
    world = new World();
    // The device is set before the classes are brought up and before any mesh or renderer is made.
    SetGfxDevice(&world->device);
    BringUpObjectModel({ClassOf<Mesh>(), ClassOf<Camera>(&Camera::InitializeClass),
                        ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
                        ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                        ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
    InitializeIntermediateRendererPools();
    GameObject* root = Node("canvas", nullptr);
    world->canvas = static_cast<Canvas*>(AddComponentToGameObject(*root, kClassIDCanvas));
    world->group = static_cast<CanvasGroup*>(AddComponentToGameObject(*root, kClassIDCanvasGroup));
    Mesh* material = Mesh::CreateMeshFromCode(); // a live object naming the material
    for (int i = 0; i < 3; ++i)
    {
        GameObject* child = Node("image", root);
        auto* renderer = static_cast<CanvasRenderer*>(AddComponentToGameObject(*child, kClassIDCanvasRenderer));
        // The children get 2, 3 and 4 squares starting at 0, 0.5 and 1, so in mesh coordinates
        // they overlap: 0 to 2, 0.5 to 3.5 and 1 to 5. All three share one material.
        renderer->SetMesh(Quads(2 + i, float(i) * 0.5f));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
    }
    return *world;
}

// Reads into a detached copy, so a stored game-object reference never
// re-homes the component, then takes the copy's own fields.
template <class Read> void LoadCanvas(World& world, Bytes& bytes, Read read)
{
    Canvas* loaded = NewComponent<Canvas>();
    read(*loaded, bytes);
    Canvas& c = *world.canvas;
    // The canvas is off while its fields are replaced and goes back on after the consistency check
    // and the wake-up, so the frame below works on repaired values.
    c.SetEnabled(false);
    c.m_RenderMode = loaded->m_RenderMode;
    c.m_PlaneDistance = loaded->m_PlaneDistance;
    c.m_PixelPerfect = loaded->m_PixelPerfect;
    c.m_ReceivesEvents = loaded->m_ReceivesEvents;
    c.m_OverrideSorting = loaded->m_OverrideSorting;
    c.m_OverridePixelPerfect = loaded->m_OverridePixelPerfect;
    c.m_SortingLayerID = loaded->m_SortingLayerID;
    c.m_SortingOrder = loaded->m_SortingOrder;
    c.m_ScaleFactor = loaded->m_ScaleFactor;
    DestroyOneObject(loaded);

    CanvasGroup* group = NewComponent<CanvasGroup>();
    // The same bytes are read again, this time as a group, so one input drives both types and a
    // seed made for one is also input for the other.
    read(*group, bytes);
    world.group->m_Alpha = group->m_Alpha;
    world.group->m_IgnoreParentGroups = group->m_IgnoreParentGroups;
    DestroyOneObject(group);

    // The copied values are still as stored; the repair runs here, on the canvas and group that
    // the frame uses.
    c.CheckConsistency();
    world.group->CheckConsistency();
    c.WakeAfterLoad(AwakeFromLoadMode(0));
    c.SetEnabled(true);
    // A NaN scale fails this too, as the comparison is false for it.
    Check(c.m_ScaleFactor >= 0.001f);
    Check(world.group->GetAlpha() >= 0.0f && world.group->GetAlpha() <= 1.0f);
    const int mode = c.GetRenderMode();
    Check(mode >= kCanvasOverlayMode && mode <= kCanvasWorldMode);

    WillRenderCanvases();
    CullWorldCanvases();
    CullCameraCanvases();
    DrawOverlayCanvases();
    ForgetCanvasWriter(c.GetBatchData());
    int calls = 0;
    for (const CanvasBatch& batch : c.GetBatchData().batches)
        calls += batch.drawCallCount;
    // Three renderers with one material each need three draw calls at most, and merging can lower
    // that number but not raise it.
    Check(calls <= 3);
    // The scene lives on to the next load, so renderers made for one frame are cleared before it.
    ClearAllOneFrameRenderers();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GetWorld();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The object model has to be up before NewComponent can make anything; if the scene already
    // exists this call costs nothing.
    GetWorld();
    // Applies the change to a fresh canvas and stores it in plain stream form. No kind byte goes
    // in front, since the test puts each input through all the reads.
    const auto add = [&](auto change) {
        Canvas* canvas = NewComponent<Canvas>();
        change(*canvas);
        Bytes bytes = fuzzobjects::StreamWriteObject(*canvas);
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        DestroyOneObject(canvas);
    };
    add([](Canvas&) {});
    add([](Canvas& c) { c.m_RenderMode = kCanvasOverlayMode; });
    add([](Canvas& c) {
        c.m_RenderMode = kCanvasCameraMode;
        c.m_PlaneDistance = 10;
        c.m_PixelPerfect = true;
        c.m_SortingOrder = -4;
    });
    CanvasGroup* group = NewComponent<CanvasGroup>();
    group->m_Alpha = 0.5f;
    Bytes bytes = fuzzobjects::StreamWriteObject(*group);
    OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
    DestroyOneObject(group);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = GetWorld();
    Bytes bytes;
    bytes.assign(data, data + size);
    // All three loads start from the same bytes, and each overwrites the same settings of the
    // shared canvas and group. A plain seed therefore also arrives at the swapped read in the
    // wrong byte order, which gives that read odd values to repair.
    LoadCanvas(world, bytes, [](Object& o, Bytes& b) { fuzzobjects::StreamReadObject<StreamReadTransfer>(o, b); });
    LoadCanvas(world, bytes,
               [](Object& o, Bytes& b) { fuzzobjects::StreamReadObject<SwappedStreamReadTransfer>(o, b); });
    LoadCanvas(world, bytes, [](Object& o, Bytes& b) { fuzzobjects::ConvertingReadObject(o, b); });
    return 0;
}
