// Skinned mesh renderers and their meshes come from scene files. Input = a
// byte (bits 0-1 the read kind, bit 2 the object: renderer or mesh), then
// for the converting kinds a blob-form type tree, then the object's data.
// Whatever the bytes, the renderer wakes, deforms on a null device that
// maps real memory, and draws; any bones, weights and blend-shape weights
// give a drawn, an undrawn or an unchanged mesh, never a crash.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cstdarg>
#include <map>
#include <vector>

namespace
{
using namespace fuzzobjects;

// Takes the place of the console output, so messages about malformed objects are dropped instead
// of printed for each input.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Vertex buffers are plain memory, so deformation jobs really write.
class MappingNullDevice : public GfxDeviceNull
{
public:
    VertexBuffer* CreateVertexBuffer() override
    {
        auto* buffer = new VertexBuffer();
        // Indexing the map adds an empty entry. The buffer is known from now on but has no room,
        // so a write to it gets null until UpdateVertexBuffer gives it a length.
        m_Memory[buffer];
        return buffer;
    }
    void UpdateVertexBuffer(VertexBuffer* buffer, int, int, int size, const void* data, uint32_t) override
    {
        std::vector<uint8_t>& bytes = m_Memory[buffer];
        // Either branch replaces the old contents and length. A call without data still matters:
        // it sets the zero-filled size that BeginVertexBufferWrite measures against.
        if (data != nullptr)
            bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        else
            bytes.assign(size_t(size < 0 ? 0 : size), 0);
    }
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override
    {
        std::vector<uint8_t>& bytes = m_Memory[buffer];
        // The range must lie wholly inside the buffer: with 64 bytes, offset 48 and size 16
        // succeed, size 17 gives null, and so does size 0. The pointer leads straight into the
        // vector, so it holds only until the buffer is next updated or deleted.
        return offset + size <= bytes.size() && size > 0 ? bytes.data() + offset : nullptr;
    }
    void DeleteVertexBuffer(VertexBuffer* buffer) override
    {
        // Erasing comes first and looks only at the pointer's value, so a pointer that is not in
        // the map, such as one already deleted, is ignored rather than freed again.
        if (m_Memory.erase(buffer) != 0)
            delete buffer;
    }

private:
    // The keys are the live buffers this device created or was told to update. Map entries do not
    // move when others are added, so a write pointer for one buffer stays valid while another is
    // created.
    std::map<VertexBuffer*, std::vector<uint8_t>> m_Memory;
};

MappingNullDevice* s_Device = nullptr;

// One input's scene. The renderer is a component of object and goes with it, so DestroyWorld takes
// down the object, the bones and the mesh but not the renderer by itself.
struct World
{
    GameObject* object;
    GameObject* bones[3];
    SkinnedMeshRenderer* renderer;
    Mesh* mesh;
};

Mesh* MakeSeedMesh()
{
    // The result is a unit square of two triangles with all that deformation can use: normals,
    // tangents, bone weights, bind poses and a blend-shape channel. Every per-vertex array has
    // four entries to match the positions.
    Mesh* mesh = Mesh::CreateMeshFromCode();
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 4);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 4);
    const Vector4f tangents[4] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {1, 0, 0, 1}, {1, 0, 0, -1}};
    mesh->SetTangents(tangents, 4);
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    BoneInfluence weights[4];
    for (int v = 0; v < 4; ++v)
    {
        weights[v].weight[0] = 0.75f;
        weights[v].weight[1] = 0.25f;
        // The modulo keeps indices within the three bones: vertices 0 to 3 get the pairs (0,1),
        // (1,2), (2,0) and (0,1). The two weights add up to 1.
        weights[v].boneIndex[0] = v % 3;
        weights[v].boneIndex[1] = (v + 1) % 3;
    }
    mesh->SetBoneWeights(weights, 4);
    Matrix4x4f poses[3];
    // Bind pose i shifts by -i along y, while MakeWorld places bone i at x = i. Bones 1 and 2
    // therefore really move their vertices, so skinning changes the mesh.
    for (int i = 0; i < 3; ++i)
        poses[i].SetTranslate(Vector3f(0, float(-i), 0));
    mesh->SetBindPoses(poses, 3);
    BlendShapeData& shapes = mesh->GetBlendShapeDataForWrite();
    // Frame f has a single delta, stored at position f, which moves vertex f + 1 by f + 1 along z.
    // The full weights come out as 50 and 100.
    for (int f = 0; f < 2; ++f)
    {
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 0, float(f + 1));
        delta.normal = Vector3f(0, 0.5f, 0);
        delta.tangent = Vector3f(0, 1, 0);
        delta.index = uint32_t(f + 1);
        shapes.vertices.push_back(delta);
        shapes.shapes.push_back(MeshBlendShape{uint32_t(f), 1, true, f == 1});
        shapes.fullWeights.push_back(50.0f * float(f + 1));
    }
    MeshBlendShapeChannel channel;
    // Must equal the number of shapes and full weights pushed above, here two.
    channel.frameCount = 2;
    shapes.channels.push_back(channel);
    // Comes last, once the positions it measures are set.
    mesh->RecalculateBounds();
    return mesh;
}

World MakeWorld()
{
    World world;
    world.mesh = MakeSeedMesh();
    world.object = CreateGameObjectWithComponents("skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    // The cast relies on the component having just been created by name, which in turn needs the
    // classes registered by LLVMFuzzerInitialize.
    world.renderer = static_cast<SkinnedMeshRenderer*>(world.object->FindComponent(kClassIDSkinnedMeshRenderer));
    std::vector<PPtr<Transform>> bones;
    for (int i = 0; i < 3; ++i)
    {
        world.bones[i] = CreateGameObjectWithComponents("bone", "Transform", nullptr);
        world.bones[i]->GetTransform()->SetLocalPosition(Vector3f(float(i), 0, 0));
        bones.push_back(PPtr<Transform>(world.bones[i]->GetTransform()));
    }
    // Three bones, to match the mesh's three bind poses and its bone indices 0 to 2.
    world.renderer->SetBones(bones);
    world.renderer->SetRootBone(world.bones[0]->GetTransform());
    world.renderer->SetUpdateWhenOffscreen(true);
    world.renderer->SetMesh(world.mesh);
    // 75 lies halfway between the full weights 50 and 100 of channel 0, so both frames take part
    // in the blend.
    world.renderer->SetBlendShapeWeight(0, 75.0f);
    return world;
}

void DestroyWorld(World& world)
{
    // The renderer goes first, with its object, so it is no longer there when the bones and the
    // mesh it refers to are destroyed.
    DestroyObjectHighLevel(world.object);
    for (GameObject* bone : world.bones)
        DestroyObjectHighLevel(bone);
    DestroyObjectHighLevel(world.mesh);
    // Settles registrations still queued from this world, so that they do not carry over into the
    // next input.
    Renderer::ProcessPendingSceneRegistrations(true);
}

// Stored references name objects of the seed's run: point them at this
// world, keeping the stored bone count (bounded) and its null entries.
void Relink(World& world)
{
    SkinnedMeshRenderer& renderer = *world.renderer;
    if (renderer.GetMesh() == nullptr)
        renderer.SetMesh(world.mesh);
    std::vector<PPtr<Transform>> bones = renderer.GetBones();
    // The count comes from the input; the cap limits the work one input can cause.
    if (bones.size() > 256)
        bones.resize(256);
    // An entry with ID 0 stays null and one that resolves is kept. Any other gets a bone of this
    // world by position, so entry 4 gets bone 1.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].GetInstanceID() != 0 && bones[i].Dereference() == nullptr)
            bones[i] = PPtr<Transform>(world.bones[i % 3]->GetTransform());
    renderer.SetBones(bones);
    // Unlike the bones, a root that cannot be found is not replaced by one of this world: it is
    // set to null and the renderer runs without it.
    if (renderer.GetRootBone() == nullptr)
        renderer.SetRootBone(nullptr);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Installed before everything else, so start-up is quiet too.
    SetConsoleHandler(&Silent);
    s_Device = new MappingNullDevice();
    SetGfxDevice(s_Device);
    BringUpObjectModel(
        {ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
         ClassOf<SkinnedMeshRenderer>(&SkinnedMeshRenderer::InitializeClass, &SkinnedMeshRenderer::CleanupClass)});
    // The converting kinds read through a stored type tree, whose basic types may differ from the
    // object's own.
    RegisterBasicTypeConverters();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    World world = MakeWorld();
    for (int which = 0; which < 2; ++which)
        for (int kind : {kStream, kSwappedStream, kConverting, kConvertingSwapped})
        {
            Object& target = which == 0 ? static_cast<Object&>(*world.renderer) : *world.mesh;
            // The first byte is packed just as LLVMFuzzerTestOneInput unpacks it. Kind 2 for the
            // mesh gives 2 | 4 = 6, which reads back as 6 & 3 = 2 and (6 >> 2) & 1 = 1. Changing
            // one side makes the seeds start the wrong reader.
            OrvexFuzzAddSeed(corpus, ObjectSeed(target, uint8_t(kind | (which << 2)), kind));
        }
    DestroyWorld(world);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Bits 3 to 7 are ignored, so 32 values of the first byte lead to the same kind and object.
    const int kind = data[0] & 3;
    const int which = (data[0] >> 2) & 1;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // An input that cannot be split ends here, before a world exists that would need destroying.
    if (!SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    // Each input gets a new world and overwrites just one object in it; the rest keeps its seed
    // values.
    World world = MakeWorld();
    if (which == 0)
    {
        ReadObjectWithKind(*world.renderer, kind, tree, bytes);
        // Relinking has to sit between reading and waking: the stored references name objects of
        // another run, and waking should meet the ones of this world.
        Relink(world);
        world.renderer->CheckConsistency();
        world.renderer->WakeAfterLoad(kAwakeFromLoader);
    }
    else
    {
        ReadObjectWithKind(*world.mesh, kind, tree, bytes);
        world.mesh->WakeAfterLoadThreaded();
        world.mesh->WakeAfterLoad(AwakeFromLoadMode(0));
        // The renderer already holds this mesh, whose contents have changed underneath it, so it
        // is told to take them up again. No relinking is needed, as the renderer itself was not
        // read.
        world.renderer->RefreshMesh();
    }
    SkinnedMeshRenderer& renderer = *world.renderer;
    // The renderer is made visible and its transform info brought up to date before the shared
    // update deforms it and the draws follow.
    renderer.BecameVisible();
    renderer.UpdateTransformInfo();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    const VertexChannelBindings channels;
    // The material count can come from the input, so at most four are drawn.
    for (int i = 0; i < renderer.GetMaterialCount() && i < 4; ++i)
        renderer.Render(i, channels);
    // Became visible again mid-frame: drawn straight after its own deformation.
    renderer.BecameVisible();
    // Material 0 is drawn without asking the count, which also covers a renderer that was read
    // with no materials.
    renderer.Render(0, channels);
    renderer.BecameInvisible();
    DestroyWorld(world);
    return 0;
}
