/*
 * Checks that skinned mesh renderers deform their vertices by bones and blend shapes and put the
 * result into vertex buffers. A device that keeps buffer contents in memory lets the tests read
 * the skinned positions back and count writes and draws. The helpers build a three-vertex mesh and
 * a renderer whose bones sit at known heights, so the expected positions can be worked out by
 * hand. A frame update starts the deformation and a draw completes it, which is why positions are
 * read only after rendering. Other tests cover refused bone indices, the binding of animated
 * weights, bounds, and equal results with worker jobs.
 */
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/BlendShapeBinding.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/SkinningKernels.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Meshes/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Maps vertex buffers onto the kept contents and counts draws.
class MappingDevice : public BufferKeepingDevice
{
public:
    // A call without data sets a buffer's size. It is counted and the contents are zeroed, while
    // calls with data go to the base class uncounted.
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data,
                            uint32_t flags) override
    {
        if (data != nullptr)
        {
            BufferKeepingDevice::UpdateVertexBuffer(buffer, usage, mode, size, data, flags);
            return;
        }
        ++respecified;
        contents[buffer].assign(size_t(size), 0);
    }
    // Returns a pointer straight into the kept bytes, which stays valid until that buffer is
    // resized. A range past the end gives null and is not counted as a write. A buffer that was
    // never sized has no bytes, so a non-empty write to it fails too.
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override
    {
        std::vector<uint8_t>& bytes = contents[buffer];
        if (offset + size > bytes.size())
            return nullptr;
        ++writes;
        return bytes.data() + offset;
    }
    // Draws nothing. It counts the call and remembers the buffer bound to the first stream, or
    // null when there is no stream.
    void DrawBuffers(IndexBuffer*, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange*, int,
                     VertexDeclaration*, const ShaderInputMap&) override
    {
        ++draws;
        lastStream0 = streamCount > 0 ? streams[0].buffer : nullptr;
    }
    // Reads the position at the start of each vertex. The stride must be at least the size of a
    // Vector3f, and an incomplete vertex at the end is left out. With a stride of 12, 36 bytes
    // give three positions.
    std::vector<Vector3f> Positions(VertexBuffer* buffer, int stride)
    {
        const std::vector<uint8_t>& bytes = contents[buffer];
        std::vector<Vector3f> out;
        for (size_t at = 0; at + size_t(stride) <= bytes.size(); at += size_t(stride))
        {
            Vector3f p;
            // Copied bytewise because the buffer is plain bytes and not an array of vectors.
            std::memcpy(&p, bytes.data() + at, sizeof(p));
            out.push_back(p);
        }
        return out;
    }

    // Counts sizing calls over all buffers, so a test can tell reuse of a buffer from a new
    // specification.
    int respecified = 0;
    int writes = 0;
    int draws = 0;
    VertexBuffer* lastStream0 = nullptr;
};

// Holds the device as a member, so it outlives the objects that are destroyed in TearDown.
class SkinnedMeshRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        BringUpObjectModel(
            {ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
             ClassOf<SkinnedMeshRenderer>(&SkinnedMeshRenderer::InitializeClass, &SkinnedMeshRenderer::CleanupClass)});
    }
    void TearDown() override
    {
        // The object model goes down while the device is still set, because the renderers may hold
        // vertex buffers at that point.
        TearDownObjectModel();
        SetGfxDevice(nullptr);
    }

    // Three vertices along x; vertex i follows bone i with identity poses.
    Mesh* MakeMesh(int bindPoses = 3, int32_t lastBone = 2)
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        const Vector3f positions[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        mesh->SetVertices(positions, 3);
        const uint16_t triangle[3] = {0, 1, 2};
        mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        std::vector<Matrix4x4f> poses(static_cast<size_t>(bindPoses));
        for (Matrix4x4f& pose : poses)
            pose.SetIdentity();
        mesh->SetBindPoses(poses.data(), poses.size());
        BoneInfluence skin[3];
        for (int i = 0; i < 3; ++i)
        {
            skin[i].weight[0] = 1.0f;
            // The parameter replaces the bone of the last vertex only. With three bind poses, 3 is
            // one past the end and -1 lies before the start, which gives the tests their bad
            // influences.
            skin[i].boneIndex[0] = i == 2 ? lastBone : i;
        }
        mesh->SetBoneWeights(skin, 3);
        return mesh;
    }
    // Bone i stands at y = 10 * (i + 1), so the height of a skinned vertex tells which bone moved
    // it. A count of 0 leaves the bone list empty.
    SkinnedMeshRenderer* MakeRenderer(Mesh* mesh, int bones)
    {
        GameObject* object = CreateGameObjectWithComponents("skinned", "Transform", "SkinnedMeshRenderer", nullptr);
        auto* renderer = static_cast<SkinnedMeshRenderer*>(object->FindComponent(kClassIDSkinnedMeshRenderer));
        std::vector<PPtr<Transform>> list;
        for (int i = 0; i < bones; ++i)
        {
            GameObject* bone = CreateGameObjectWithComponents("bone", "Transform", nullptr);
            bone->GetTransform()->SetLocalPosition(Vector3f(0, float(10 * (i + 1)), 0));
            list.push_back(PPtr<Transform>(bone->GetTransform()));
        }
        renderer->SetBones(list);
        // One bone per vertex is enough, as the mesh gives each vertex its full weight in the
        // first influence.
        renderer->SetQuality(1);
        renderer->SetMesh(mesh);
        // Visibility puts the renderer on the update list, and without it the frame batch would
        // pass it over.
        renderer->BecameVisible();
        return renderer;
    }
    std::vector<Vector3f> Skinned(SkinnedMeshRenderer& renderer)
    {
        // Drawing completes the frame's write.
        renderer.Render(0, VertexChannelBindings());
        // The stride of 12 bytes holds because these meshes have positions only. The draw also
        // raises the device's draw count.
        return device.Positions(renderer.GetSkinnedVertexBuffer(), 12);
    }

    MappingDevice device;
};
} // namespace

// Runs the deformation through the player's step first, then through the batch function directly,
// and follows the dirty flag, the buffer and the update list on the way.
TEST_F(SkinnedMeshRendererTest, TheFrameBatchDeformsVisibleRenderersIntoTheirBuffers)
{
    Mesh* mesh = MakeMesh();
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh, 3);
    EXPECT_TRUE(renderer->IsInUpdateList());
    EXPECT_TRUE(renderer->IsSkinDirty());
    GetPlayerSteps().Call(PlayerStep::kSkinnedMeshes);
    EXPECT_FALSE(renderer->IsSkinDirty());
    ASSERT_NE(renderer->GetSkinnedVertexBuffer(), nullptr);
    std::vector<Vector3f> positions = Skinned(*renderer);
    ASSERT_EQ(positions.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // The identity poses leave the vertices as they are and bone i adds its height, so vertex
        // 1 goes from (2, 0, 0) to (2, 20, 0).
        EXPECT_FLOAT_EQ(positions[size_t(i)].x, float(i + 1));
        EXPECT_FLOAT_EQ(positions[size_t(i)].y, float(10 * (i + 1)));
    }
    // The draw must use the deformed buffer and not the mesh's own vertices.
    EXPECT_EQ(device.lastStream0, renderer->GetSkinnedVertexBuffer());

    // A second frame rewrites the buffer without re-specifying it.
    renderer->GetBones()[0].Dereference()->SetLocalPosition(Vector3f(0, -5, 0));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    EXPECT_FLOAT_EQ(Skinned(*renderer)[0].y, -5.0f);
    // The single sizing call came from the first frame. The second one wrote into the same
    // storage.
    EXPECT_EQ(device.respecified, 1);

    // Invisible renderers leave the batch.
    renderer->BecameInvisible();
    EXPECT_FALSE(renderer->IsInUpdateList());
    // The optional list receives the renderers that the batch handled, so an empty list shows that
    // the invisible one was skipped.
    std::vector<SkinnedMeshRenderer*> processed;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &processed);
    EXPECT_TRUE(processed.empty());
}

TEST_F(SkinnedMeshRendererTest, ABoneListShorterThanTheBindPosesUsesIdentityForTheRest)
{
    SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(), 2);
    // No frame update ran before this, so the draw itself has to bring the skin up to date.
    std::vector<Vector3f> positions = Skinned(*renderer);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_FLOAT_EQ(positions[1].y, 20.0f);
    // Vertex 2 follows bone 2, which has a bind pose but no transform. It stays at (3, 0, 0).
    EXPECT_FLOAT_EQ(positions[2].x, 3.0f);
    EXPECT_FLOAT_EQ(positions[2].y, 0.0f);

    // A null bone reference counts as identity too.
    std::vector<PPtr<Transform>> bones = renderer->GetBones();
    bones[0] = PPtr<Transform>();
    renderer->SetBones(bones);
    renderer->BecameVisible();
    // With its bone in place this vertex would stand at y = 10.
    EXPECT_FLOAT_EQ(Skinned(*renderer)[0].y, 0.0f);
}

// Indices are checked before anything is written or drawn. A bad one stops the whole renderer, not
// just the vertex that carries it.
TEST_F(SkinnedMeshRendererTest, OutOfRangeInfluencesLogAndDrawNothing)
{
    // The last vertex names bone 3, while the valid bones are 0 to 2.
    SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(3, 3), 3);
    ConsoleCapture capture;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    // The draw is attempted after the batch has already failed, and it must not fall back to
    // undeformed or zeroed vertices.
    renderer->Render(0, VertexChannelBindings());
    EXPECT_NE(capture.Text().find("Bone influences do not match bones."), std::string::npos) << capture.Text();
    EXPECT_EQ(device.draws, 0);
    // The refusal comes before the buffer is mapped, so no write was started.
    EXPECT_EQ(device.writes, 0);

    // A negative index is refused the same way.
    SkinnedMeshRenderer* negative = MakeRenderer(MakeMesh(3, -1), 3);
    negative->Render(0, VertexChannelBindings());
    EXPECT_EQ(device.draws, 0);

    // Influences rewritten out of range after a drawn frame: the next frame
    // draws nothing rather than the last frame's vertices.
    Mesh* mesh = MakeMesh();
    SkinnedMeshRenderer* good = MakeRenderer(mesh, 3);
    good->Render(0, VertexChannelBindings());
    EXPECT_EQ(device.draws, 1);
    std::vector<BoneInfluence> skin(mesh->GetSkinInfluences().begin(), mesh->GetSkinInfluences().end());
    // Only the fourth index of one vertex goes bad, and the renderer uses a single bone per
    // vertex. The frame is refused all the same, so the check covers indices that this quality
    // does not use.
    skin[1].boneIndex[3] = 7;
    mesh->SetBoneWeights(skin.data(), skin.size());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    good->Render(0, VertexChannelBindings());
    // The count stays at the one good draw. The buffer still holds that frame's vertices, but they
    // must not be shown again.
    EXPECT_EQ(device.draws, 1);
}

// The weight list starts empty and reads as 0. The first valid write sizes it to the channel
// count, and an index past the channels logs and changes nothing.
TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowOnWriteAndRefuseOutOfRange)
{
    Mesh* mesh = MakeMesh();
    BlendShapeData& shapes = mesh->GetBlendShapeDataForWrite();
    // Each channel has one frame with one delta, which moves vertex 1 along z by 1 for the first
    // channel and by 2 for the second.
    for (int c = 0; c < 2; ++c)
    {
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 0, float(c + 1));
        delta.index = 1;
        shapes.vertices.push_back(delta);
        // The first value is the start of the shape's deltas in the shared vertex list and the
        // second is their number, so channel c owns exactly delta c.
        shapes.shapes.push_back(MeshBlendShape{uint32_t(c), 1, false, false});
        shapes.fullWeights.push_back(100.0f);
        MeshBlendShapeChannel channel;
        channel.name.assign(c == 0 ? "smile" : "", kMemDefault);
        channel.nameHash = BlendShapeNameHash(c == 0 ? "smile" : "");
        channel.frameIndex = c;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
    }
    // No bones: the mesh is copied and its shapes added.
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh, 0);
    renderer->RefreshMesh();
    EXPECT_EQ(renderer->GetBlendShapeCount(), 2);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(1), 0.0f);
    {
        ConsoleCapture capture;
        // The mesh has channels 0 and 1. The message reports size 0 because the weight list has
        // not been created yet.
        renderer->SetBlendShapeWeight(2, 1.0f);
        EXPECT_NE(capture.Text().find("Array index (2) is out of bounds (size=0)"), std::string::npos)
            << capture.Text();
    }
    EXPECT_TRUE(renderer->GetBlendShapeWeights().empty());
    renderer->SetBlendShapeWeight(0, 50.0f);
    // One write to channel 0 made room for both channels.
    ASSERT_EQ(renderer->GetBlendShapeWeights().size(), 2u);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 50.0f);
    std::vector<Vector3f> positions = Skinned(*renderer);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_FLOAT_EQ(positions[1].x, 2.0f);
    // A weight of 50 against a full weight of 100 applies half of the delta: 0.5 * 1 = 0.5. The x
    // value is not touched.
    EXPECT_FLOAT_EQ(positions[1].z, 0.5f);

    // The binding: curve paths, serialized paths and the empty name.
    BlendshapePropertyBinding* binding = GetBlendShapeBinding();
    ASSERT_NE(binding, nullptr);
    BlendShapeCurveBinding bound;
    // The same path is refused when the flag is true and accepted with false further down. The
    // next line is refused for its prefix.
    EXPECT_FALSE(binding->GenerateBinding("blendShape.smile", true, bound));
    EXPECT_FALSE(binding->GenerateBinding("blend.smile", false, bound));
    ASSERT_TRUE(binding->GenerateBinding("blendShape.", false, bound));
    EXPECT_EQ(bound.attribute, 0u);
    EXPECT_EQ(binding->BindValue(*renderer, bound), kFloatValueTypeCode);
    EXPECT_EQ(bound.channel, 1);
    // Making a binding does not look at a mesh, so an unknown name succeeds here and fails only
    // when it is bound to the renderer.
    ASSERT_TRUE(binding->GenerateBinding("blendShape.frown", false, bound));
    EXPECT_EQ(binding->BindValue(*renderer, bound), -1);
    ASSERT_TRUE(binding->GenerateBinding("blendShape.smile", false, bound));
    ASSERT_EQ(binding->BindValue(*renderer, bound), kFloatValueTypeCode);
    binding->SetFloatValue(bound, 25.0f);
    EXPECT_FLOAT_EQ(binding->GetFloatValue(bound), 25.0f);
    // The path carries the channel number found by BindValue, so the binding must have been bound
    // first. The reverse direction needs the renderer to turn the number back into a name.
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[0]");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[0]"),
              "blendShape.smile");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[2]"), "");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(*renderer, "m_Materials.Array.data[0]"), "");
    EXPECT_EQ(binding->GetPPtrValue(bound), 0);
}

// A weight close to zero is left out of the prepared work, so the shape count drops to 0 while the
// bones are still processed.
TEST_F(SkinnedMeshRendererTest, TrailingNearZeroWeightsCostNothing)
{
    Mesh* mesh = MakeMesh();
    BlendShapeData& shapes = mesh->GetBlendShapeDataForWrite();
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 0, 1);
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    shapes.fullWeights.push_back(1.0f);
    MeshBlendShapeChannel channel;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    SkinnedMeshRenderer* renderer = MakeRenderer(mesh, 3);
    renderer->RefreshMesh();
    renderer->SetBlendShapeWeight(0, 0.0001f);
    // Prepares the work without a vertex buffer, which lets the test look at the counts alone. The
    // caller owns the result and hands it back through FreeSkinMeshInfo.
    SkinMeshInfo* info = renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoVertexBuffer);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->blendShapeCount, 0);
    EXPECT_EQ(info->boneCount, 3);
    FreeSkinMeshInfo(info);
    renderer->SetBlendShapeWeight(0, 0.5f);
    info = renderer->PrepareSkin(SkinnedMeshRenderer::kSkinNoVertexBuffer);
    ASSERT_NE(info, nullptr);
    // Half of the full weight of 1 is well above the cut-off, so the same shape now counts.
    EXPECT_EQ(info->blendShapeCount, 1);
    FreeSkinMeshInfo(info);
}

// The local bounds must come from the bones' current places and not from the mesh at rest, which
// lies flat at y = 0.
TEST_F(SkinnedMeshRendererTest, QualityAndBoundsFollowTheBones)
{
    SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(), 3);
    renderer->UpdateTransformInfo();
    EXPECT_EQ(renderer->m_TransformType & 2, 0);
    // Bones at y 10, 20, 30 carry vertices at x 1, 2, 3.
    const AABB& bounds = renderer->GetLocalBounds();
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 2.0f);
    // The bones lift the vertices to heights from 10 to 30, hence centre 20 and half size 10. In x
    // they reach from 1 to 3 around 2.
    EXPECT_FLOAT_EQ(bounds.m_Center.y, 20.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.y, 10.0f);
    renderer->SetQuality(4);
    renderer->UpdateTransformInfo();
    // The same bit was clear at quality 1, so it follows the quality setting once the transform
    // info is updated.
    EXPECT_EQ(renderer->m_TransformType & 2, 2);
    EXPECT_EQ(renderer->GetBonesPerVertex(), 4);
    // Ties the player's step to the batch function, so calling the step runs the skinning.
    EXPECT_EQ(GetPlayerSteps().Get(PlayerStep::kSkinnedMeshes), &UpdateAllSkinnedMeshesStep);
}

// Skins the same renderers before and after a job queue is created and compares the two results.
TEST_F(SkinnedMeshRendererTest, WorkerJobsDeformAsTheMainThreadDoes)
{
    std::vector<SkinnedMeshRenderer*> renderers;
    for (int i = 0; i < 6; ++i)
    {
        renderers.push_back(MakeRenderer(MakeMesh(), 3));
        // Each renderer gets its own offset for bone 1, so results that were swapped between
        // renderers would show.
        renderers.back()->GetBones()[1].Dereference()->SetLocalPosition(Vector3f(float(i), 1, 0));
    }
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
    std::vector<std::vector<Vector3f>> alone;
    for (SkinnedMeshRenderer* renderer : renderers)
        alone.push_back(Skinned(*renderer));
    // The processor count is overridden before the queue is created, so that the queue is set up
    // for several processors whatever the machine has.
    SetProcessorCountOverride(4);
    CreateJobQueue();
    std::vector<SkinnedMeshRenderer*> processed;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &processed);
    std::vector<std::vector<Vector3f>> jobs;
    // Drawing completes each renderer's write, so all positions are read before the queue is
    // destroyed.
    for (SkinnedMeshRenderer* renderer : renderers)
        jobs.push_back(Skinned(*renderer));
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    EXPECT_EQ(processed.size(), renderers.size());
    for (size_t r = 0; r < renderers.size(); ++r)
    {
        ASSERT_EQ(jobs[r].size(), 3u);
        for (size_t v = 0; v < 3; ++v)
        {
            // Compared exactly and not within a tolerance, since both passes should do the same
            // arithmetic on the same input.
            EXPECT_EQ(jobs[r][v].x, alone[r][v].x) << r << " " << v;
            EXPECT_EQ(jobs[r][v].y, alone[r][v].y) << r << " " << v;
        }
        // Checks against a known value as well, so two passes that are wrong in the same way do
        // not pass. Vertex 1 starts at x = 2 and its bone adds r.
        EXPECT_FLOAT_EQ(jobs[r][1].x, 2.0f + float(r));
    }
}
