// Cameras, mesh renderers and mesh filters come from scene files. Input =
// a byte (bits 0-1 the read kind, bits 2-3 the object: camera, mesh
// renderer, mesh filter), then for the converting kinds a blob-form type
// tree, then the object's data. Whatever the bytes, the read object wakes,
// a camera culls the scene over it, and everything is destroyed again.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>

namespace
{
using namespace fuzzobjects;

int Silent(int, const char*, va_list)
{
    return 0;
}

// Outlives each input: LLVMFuzzerInitialize hands its address to SetGfxDevice, so it has to stay
// in place for the whole process.
GfxDeviceNull s_Device;
// Null until LLVMFuzzerInitialize fills it, then shared by each world; DestroyWorld leaves it
// alone.
Mesh* s_Mesh = nullptr;

// Plain pointers into two game objects: the camera sits on viewer, the renderer and filter on box.
// All five are dead once DestroyWorld has run.
struct World
{
    GameObject* viewer;
    GameObject* box;
    Camera* camera;
    MeshRenderer* renderer;
    MeshFilter* filter;
};

World MakeWorld()
{
    World world;
    world.viewer = CreateGameObjectWithComponents("viewer", "Transform", "Camera", nullptr);
    world.box = CreateGameObjectWithComponents("box", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    world.box->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    world.camera = static_cast<Camera*>(world.viewer->FindComponent(kClassIDCamera));
    world.renderer = static_cast<MeshRenderer*>(world.box->FindComponent(kClassIDMeshRenderer));
    world.filter = static_cast<MeshFilter*>(world.box->FindComponent(kClassIDMeshFilter));
    world.filter->SetSharedMesh(PPtr<Mesh>(s_Mesh));
    // Two slots over a mesh whose indices are set for submesh 0 only; the seeds write subset index
    // 1, which needs the second slot.
    world.renderer->SetMaterialCount(2);
    return world;
}

// Destroying the objects takes their components along. The pending registrations are flushed last,
// so that the scene hears of the renderer's end before its nodes are counted.
void DestroyWorld(World& world)
{
    DestroyObjectHighLevel(world.viewer);
    DestroyObjectHighLevel(world.box);
    Renderer::ProcessPendingSceneRegistrations(true);
}

Object* Target(World& world, int which)
{
    if (which == 0)
        return world.camera;
    if (which == 1)
        return world.renderer;
    return world.filter;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    SetScreenViewSize(640, 480);
    SetGfxDevice(&s_Device);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>(),
                        ClassOf<Camera>(&Camera::InitializeClass), ClassOf<Mesh>(),
                        ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
                        ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass),
                        ClassOf<MeshFilter>(&MeshFilter::InitializeClass)});
    RegisterBasicTypeConverters();
    InitializeRenderManager();
    InstallRendererScene();
    // Comes after BringUpObjectModel, which registers the Mesh class. One triangle is enough to
    // give the box something to cull.
    s_Mesh = Mesh::CreateMeshFromCode();
    const Vector3f positions[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    s_Mesh->SetVertices(positions, 3);
    const uint16_t triangles[3] = {0, 1, 2};
    s_Mesh->SetIndices(triangles, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    return 0;
}

// Needs LLVMFuzzerInitialize to have run, since MakeWorld uses the shared mesh and the registered
// classes.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    World world = MakeWorld();
    world.camera->SetOrthographic(true);
    world.camera->SetNormalizedViewportRect(Rectf(0.25f, 0, 0.5f, 1));
    world.renderer->SetSubsetIndex(1, 0);
    // Twelve seeds, three objects by four read kinds. The first byte packs both: the filter is 2
    // << 2 = 8 plus the kind, and the test gets 2 back from the shift.
    for (int which = 0; which < 3; ++which)
        for (int kind : {kStream, kSwappedStream, kConverting, kConvertingSwapped})
            OrvexFuzzAddSeed(corpus, ObjectSeed(*Target(world, which), uint8_t(kind | (which << 2)), kind));
    DestroyWorld(world);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] & 3;
    // The upper six bits all count, folded to 0..2: byte 20 gives 5 % 3 = 2, the mesh filter.
    const int which = (data[0] >> 2) % 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // Input that does not split ends here, before a world exists that would need destroying.
    if (!SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    World world = MakeWorld();
    Object& target = *Target(world, which);
    // Only the target takes the input's data; the other components keep what MakeWorld gave them.
    // The consistency check runs between the read and the wake, so waking sees the checked fields.
    ReadObjectWithKind(target, kind, tree, bytes);
    target.CheckConsistency();
    target.WakeAfterLoad(kAwakeFromLoader);

    GetRendererScene().BeginFrameVisibility();
    CameraCullOutput results;
    world.camera->Cull(results);
    for (const VisibleNode& node : results.nodes)
        if (node.renderer != nullptr)
        {
            // The count may itself come from the input when the mesh renderer was read, so the
            // loop asks the renderer instead of assuming two. The materials are dropped; the
            // lookup is what is exercised.
            const int materials = node.renderer->GetMaterialCount();
            for (int i = 0; i < materials; ++i)
                node.renderer->GetMaterial(i);
        }
    // Holds whichever object was read: a NaN or infinity in the camera's data must be gone from
    // these four values by now.
    const Camera& camera = *world.camera;
    if (!std::isfinite(camera.GetNear()) || !std::isfinite(camera.GetFar()) || !std::isfinite(camera.GetFov()) ||
        !std::isfinite(camera.GetDepth()))
        std::abort();
    DestroyWorld(world);
    // The scene is shared between inputs, so removals still queued are applied before the count. A
    // node left over would carry this input's renderer into the next one's cull.
    GetRendererScene().ApplyPendingRemovals();
    if (GetRendererScene().GetNodeCount() != 0)
        std::abort();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1500;
}
